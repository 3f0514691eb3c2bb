#include "schema/accountset_fixture.h"
#include "users/powerset.h"
#include "users/rightcatalog.h"

#include <QSet>

using testing_support::AccountSetTest;

namespace {

int indexOf(const char* code)
{
    const int i = FindRightCode(QString::fromUtf8(code));
    EXPECT_GE(i, 0) << code;
    return i;
}

} // namespace

// ---- the rights held for one operator and the text written back ------------------------------

TEST(RightsSelectionTest, TextWrittenBackFromWhatWasRead)
{
    struct Case {
        const char* stored;
        const char* written;
    } cases[] = {
        {"", ""},
        // granted codes come back in the catalogue's write order, whatever order they had
        {"KXF=T,QYZT=T,SP=T,POS=T,ALL=T", "SP=T,POS=T,QYZT=T,ALL=T,KXF=T"},
        // codes compare without regard to case; the catalogue's spelling is written
        {"qyzt=T,Sp-Set=T", "SP-SET=T,QYZT=T"},
        // only "T" grants; F, lower-case t and empty values are not written
        {"SP=F,DL=t,XL=,BM=T", "BM=T"},
        // hidden entries and codes that the catalogue does not know are kept, the unknown ones
        // after the catalogue's codes in the order they stood
        {"RP420=T,TD=T,NEWCODE=F,RP408=T,SP=T", "SP=T,TD=T,RP408=T,RP420=T,NEWCODE=F"},
        // a code held twice is read where the rights test reads it (after a separator) and
        // written once
        {"SP=T,SP=F", ""},
        {"SP=F,DL=T,SP=T", "SP=T,DL=T"},
        {"RP418=T,rp418=F,RP418=T", "RP418=F"},
        // items that are not code=value are nothing a rights test could find
        {"SP=T,,junk,=T", "SP=T"},
    };
    for (const Case& c : cases) {
        const RightsSelection rights(QString::fromUtf8(c.stored));
        EXPECT_EQ(rights.RightsText(), QString::fromUtf8(c.written)) << c.stored;
    }
}

TEST(RightsSelectionTest, TicksChangeOnlyTheirEntry)
{
    RightsSelection rights(QStringLiteral("QYZT=T,TD=T,POS-XH=T,RP426=T"));
    EXPECT_TRUE(rights.Granted(indexOf("QYZT")));
    EXPECT_FALSE(rights.Granted(indexOf("SERVER")));

    rights.SetGranted(indexOf("QYZT"), false);   // unticking 启用帐套
    rights.SetGranted(indexOf("SERVER"), true);  // 系统登陆： 允许
    rights.SetGranted(indexOf("KXF"), true);
    EXPECT_EQ(rights.RightsText(), QStringLiteral("SERVER=T,TD=T,POS-XH=T,KXF=T,RP426=T"));

    // nothing granted at all: the empty text
    RightsSelection none(QStringLiteral("SP=T"));
    none.SetGranted(indexOf("SP"), false);
    EXPECT_EQ(none.RightsText(), QString());
}

TEST(RightsSelectionTest, SelectAllAndNoneTouchOnlyTheBoxesStandingOnThePage)
{
    // 销货管理: the page's own boxes and its report rights, not the framed cinema group, not
    // the operator area and not the hidden entries
    RightsSelection rights(QStringLiteral("售票单=T,TD=T"));
    rights.SetPageGranted(3, true);
    EXPECT_EQ(rights.RightsText(),
              QStringLiteral("TD=T,售票单=T,RP128=T,RP122=T,RP121=T,RP120=T,RP127=T,RP126=T,XSD=T,"
                             "RP123=T,RP124=T,RP125=T,XSTH=T,KH=T,RP339=T"));
    rights.SetPageGranted(3, false);
    EXPECT_EQ(rights.RightsText(), QStringLiteral("TD=T,售票单=T"));

    // every page: no code of another page, the operator area or a hidden entry changes
    const auto& catalogue = RightCodeCatalogue();
    for (int page = 1; page <= RightPageCount; ++page) {
        RightsSelection all;
        all.SetPageGranted(page, true);
        for (int i = 0; i < int(catalogue.size()); ++i) {
            const RightCodeEntry& e = catalogue[std::size_t(i)];
            const bool onPage = e.Place == RightPlace::Page && e.Page == page && !e.InCinemaFrame;
            EXPECT_EQ(all.Granted(i), onPage) << page << " " << e.Code.toStdString();
        }
    }
}

TEST(PowerSetTest, StartPage)
{
    struct Case {
        const char* startTab;
        int pages;
        int shown;
    } cases[] = {
        {"", 9, 1}, {" 3 ", 9, 3}, {"9", 9, 9}, {"9", 8, 1}, {"0", 9, 1},
        {"-2", 9, 1}, {"abc", 9, 1}, {"2.5", 9, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartPageNumber(QString::fromUtf8(c.startTab), c.pages), c.shown) << c.startTab;
}

TEST(PowerSetTest, PagesLayOutEveryBoxOnceWithoutOverlap)
{
    auto inside = [](const TwipsRect& r, int width, int height) {
        return r.Left >= 0 && r.Top >= 0 && r.Left + r.Width <= width && r.Top + r.Height <= height;
    };
    auto overlap = [](const TwipsRect& a, const TwipsRect& b) {
        return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height
            && b.Top < a.Top + a.Height;
    };
    QSet<int> placed;
    for (int page = 1; page <= RightPageCount; ++page) {
        const RightPageLayout layout = PowerSetPageLayout(page);
        EXPECT_EQ(layout.Boxes.size(), RightPageEntries(page).size()) << page;
        std::vector<TwipsRect> onPage{layout.SelectAll, layout.SelectNone};
        if (layout.Frame.Width > 0)
            onPage.push_back(layout.Frame);
        for (const RightBoxPlace& box : layout.Boxes) {
            EXPECT_FALSE(placed.contains(box.Index));
            placed.insert(box.Index);
            if (box.InFrame)
                EXPECT_TRUE(inside(box.Place, layout.Frame.Width, layout.Frame.Height)) << page;
            else
                onPage.push_back(box.Place);
        }
        for (std::size_t a = 0; a < onPage.size(); ++a) {
            EXPECT_TRUE(inside(onPage[a], PowerSetPageWidth, PowerSetPageHeight)) << page;
            for (std::size_t b = a + 1; b < onPage.size(); ++b)
                EXPECT_FALSE(overlap(onPage[a], onPage[b])) << "page " << page << ": " << a << ", " << b;
        }
    }
    // the framed group is exactly the four cinema rights
    int framed = 0;
    for (const RightBoxPlace& box : PowerSetPageLayout(3).Boxes)
        framed += box.InFrame ? 1 : 0;
    EXPECT_EQ(framed, 4);
}

// ---- the database work -------------------------------------------------------------------------

class PowerSetDbTest : public AccountSetTest {
protected:
    void addEmployee(const QString& no, const QVariant& name, const QString& job, const QVariant& rights)
    {
        auto v = [](const QVariant& x) { return x.isNull() ? vb::Variant::null() : vb::Variant(x.toString()); };
        exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作, 权限) VALUES (?, ?, ?, ?)"),
             {vb::Variant(no), v(name), vb::Variant(job), v(rights)});
    }
};

TEST_F(PowerSetDbTest, OperatorListHoldsTheOperatorsInNumberOrder)
{
    addEmployee("003", "王五", "系统操作员", "SP=T");
    addEmployee("001", "张三", "系统操作员", QVariant());
    addEmployee("002", "李四", "收银员", QVariant());
    addEmployee("0015", QVariant(), "系统操作员", QVariant());

    std::vector<OperatorListEntry> operators;
    ASSERT_EQ(ReadOperatorList(conn(), operators), QString());
    QStringList got;
    for (const OperatorListEntry& op : operators)
        got << op.No + "|" + op.Name;
    EXPECT_EQ(got, QStringList({"001|张三", "0015|", "003|王五"}));
}

TEST_F(PowerSetDbTest, ReportTitlesFromTheHeadRowsOfReports100To417)
{
    exec("DELETE FROM OUTINI");
    exec("INSERT INTO OUTINI (ID, Node, Example) VALUES (99, '方案', '太小'), (100, '字段', '不是方案'), "
         "(100, '方案', '销售日报'), (160, '方案', Null), (417, '方案', '最后一张'), (418, '方案', '太大')");

    QHash<int, QString> titles;
    ASSERT_EQ(ReadReportTitles(conn(), titles), QString());
    EXPECT_EQ(ReportRightCaption(titles, 100), QStringLiteral("销售日报"));
    EXPECT_EQ(ReportRightCaption(titles, 160), QString());           // a Null title: empty caption
    EXPECT_EQ(ReportRightCaption(titles, 417), QStringLiteral("最后一张"));
    EXPECT_EQ(ReportRightCaption(titles, 161), QStringLiteral("<未使用>"));
    EXPECT_EQ(ReportRightCaption(titles, 99), QStringLiteral("<未使用>"));
    EXPECT_EQ(titles.size(), 3);
}

TEST_F(PowerSetDbTest, LookupByNumber)
{
    addEmployee("001", "张三", "系统操作员", "SP=T,QXSZ=T");
    addEmployee("002", "张三", "系统操作员", QVariant());
    addEmployee("O'1", "O'Brien", "系统操作员", "DL=T");

    OperatorLookup found = LookupOperatorRights(conn(), "002");
    EXPECT_EQ(found.outcome, OperatorLookup::Outcome::Found);
    EXPECT_EQ(found.Name, QStringLiteral("张三"));
    EXPECT_EQ(found.Rights, QString());  // Null reads as no rights
    EXPECT_EQ(found.Message(), QString());

    found = LookupOperatorRights(conn(), "O'1");
    EXPECT_EQ(found.outcome, OperatorLookup::Outcome::Found);
    EXPECT_EQ(found.Name, QStringLiteral("O'Brien"));
    EXPECT_EQ(found.Rights, QStringLiteral("DL=T"));

    const OperatorLookup missing = LookupOperatorRights(conn(), "009");
    EXPECT_EQ(missing.outcome, OperatorLookup::Outcome::Missing);
    EXPECT_EQ(missing.Name, QString());
    EXPECT_EQ(missing.Rights, QString());
    EXPECT_EQ(missing.Message(), QStringLiteral("用户不存在！\r\n"));

    EXPECT_EQ(LookupOperatorRights(conn(), QString()).outcome, OperatorLookup::Outcome::None);
}

TEST_F(PowerSetDbTest, StoreWritesTheOneRowOfTheNumber)
{
    addEmployee("001", "张三", "系统操作员", "SP=T");
    addEmployee("002", "张三", "系统操作员", "DL=T");
    addEmployee("O'1", "O'Brien", "系统操作员", QVariant());

    EXPECT_EQ(StoreOperatorRights(conn(), "002", "XL=T,RP418=T"), QString());
    EXPECT_EQ(StoreOperatorRights(conn(), "O'1", "QXSZ=T"), QString());
    EXPECT_EQ(rows("SELECT FNo, 权限 FROM MMEmployee ORDER BY FNo"),
              QStringList({"001|SP=T", "002|XL=T,RP418=T", "O'1|QXSZ=T"}));

    // nothing granted stores the empty text
    EXPECT_EQ(StoreOperatorRights(conn(), "001", ""), QString());
    EXPECT_EQ(value("SELECT 权限 FROM MMEmployee WHERE FNo = '001'"), QString());

    // the operator is gone: no row changed is a failure
    EXPECT_EQ(StoreOperatorRights(conn(), "009", "SP=T"), QStringLiteral("更新用户权限失败！\r"));
}

TEST_F(PowerSetDbTest, DatabaseErrorsGiveTheirDescription)
{
    exec("DROP VIEW GY_SYSTEM");
    exec("DROP TABLE OUTINI");
    exec("ALTER TABLE MMEmployee RENAME TO MMEmployeeGone");

    std::vector<OperatorListEntry> operators;
    EXPECT_FALSE(ReadOperatorList(conn(), operators).isEmpty());
    QHash<int, QString> titles;
    EXPECT_FALSE(ReadReportTitles(conn(), titles).isEmpty());

    const OperatorLookup failed = LookupOperatorRights(conn(), "001");
    EXPECT_EQ(failed.outcome, OperatorLookup::Outcome::Failed);
    EXPECT_FALSE(failed.Description.isEmpty());
    EXPECT_EQ(failed.Message(), QStringLiteral("\r\n") + failed.Description);

    const QString stored = StoreOperatorRights(conn(), "001", "SP=T");
    EXPECT_TRUE(stored.startsWith(QStringLiteral("更新用户权限失败！\r")));
    EXPECT_GT(stored.size(), QStringLiteral("更新用户权限失败！\r").size());
}
