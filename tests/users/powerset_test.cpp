/*
 * Tests the operator rights editor at four levels. RightsSelection parses an operator's code=T
 * rights text, changes single entries or whole pages, and writes the text back in catalogue order.
 * Start-page and page-layout helpers are checked on their own. The database functions list
 * operators, read report titles, and look up or store one operator's rights. The dlgPowerSet
 * window is driven by clicks and keys: each window test loads a dialog from PowerSetParam,
 * registers a driving lambda, shows the dialog modally, then checks the MMEmployee rows and that
 * the shared account-set connection count is back to zero.
 */
#include "schema/accountset_fixture.h"
#include "platform/ui/windowregistry.h"
#include "users/ui/dlgpowerset.h"
#include "users/powerset.h"
#include "users/rightcatalog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>

using testing_support::AccountSetTest;

namespace {

// Catalogue index of a right code; if FindRightCode gives a negative index, the test records a
// failure naming the code and still returns the index.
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
    // Each case pairs the text as read from the rights column with what RightsText gives back
    // after parsing it, with no tick changed.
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
    // Worked: QYZT is dropped, SERVER and KXF are added, and TD, POS-XH and RP426 are kept; all
    // five come out in catalogue order, not in the order they were ticked.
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
    // Page 3 is 销货管理. Granting it adds its thirteen document and report rights, while TD and 售票单,
    // held before, stay where the catalogue puts them.
    rights.SetPageGranted(3, true);
    EXPECT_EQ(rights.RightsText(),
              QStringLiteral("TD=T,售票单=T,RP128=T,RP122=T,RP121=T,RP120=T,RP127=T,RP126=T,XSD=T,"
                             "RP123=T,RP124=T,RP125=T,XSTH=T,KH=T,RP339=T"));
    // Taking the page away removes those thirteen again and leaves exactly the two codes held
    // before.
    rights.SetPageGranted(3, false);
    EXPECT_EQ(rights.RightsText(), QStringLiteral("TD=T,售票单=T"));

    // every page: no code of another page, the operator area or a hidden entry changes
    const auto& catalogue = RightCodeCatalogue();
    for (int page = 1; page <= RightPageCount; ++page) {
        // Starting from nothing, granting one page must tick exactly the entries placed on that
        // page outside the cinema frame, and nothing else.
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
    // Worked: " 3 " is trimmed to page 3; "9" is shown with nine pages but falls back to 1 with
    // eight; zero, negatives, letters and fractions all fall back to page 1.
    for (const Case& c : cases)
        EXPECT_EQ(StartPageNumber(QString::fromUtf8(c.startTab), c.pages), c.shown) << c.startTab;
}

TEST(PowerSetTest, PagesLayOutEveryBoxOnceWithoutOverlap)
{
    // Rectangles are in twips; inside means starting at or after the origin and ending within the
    // given width and height.
    auto inside = [](const TwipsRect& r, int width, int height) {
        return r.Left >= 0 && r.Top >= 0 && r.Left + r.Width <= width && r.Top + r.Height <= height;
    };
    // Strict comparisons, so boxes that only share an edge do not count as overlapping.
    auto overlap = [](const TwipsRect& a, const TwipsRect& b) {
        return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height
            && b.Top < a.Top + a.Height;
    };
    // Collects catalogue indexes across all pages, so a right placed on two pages fails as well.
    QSet<int> placed;
    for (int page = 1; page <= RightPageCount; ++page) {
        const RightPageLayout layout = PowerSetPageLayout(page);
        EXPECT_EQ(layout.Boxes.size(), RightPageEntries(page).size()) << page;
        // The page's select-all and select-none buttons, and its frame when it has one, take room
        // on the page like the boxes.
        std::vector<TwipsRect> onPage{layout.SelectAll, layout.SelectNone};
        if (layout.Frame.Width > 0)
            onPage.push_back(layout.Frame);
        for (const RightBoxPlace& box : layout.Boxes) {
            EXPECT_FALSE(placed.contains(box.Index));
            placed.insert(box.Index);
            // Framed boxes are placed relative to the frame, so they are checked against the
            // frame's size and not compared with the page's own boxes.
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
        // A null QVariant becomes SQL Null in the row, so tests can cover a missing name or
        // missing rights text.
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
    // Only rows whose job is 系统操作员 are listed, so the cashier 002 is left out; numbers sort as
    // text, putting 0015 between 001 and 003, and a Null name reads as empty.
    EXPECT_EQ(got, QStringList({"001|张三", "0015|", "003|王五"}));
}

TEST_F(PowerSetDbTest, ReportTitlesFromTheHeadRowsOfReports100To417)
{
    exec("DELETE FROM OUTINI");
    // Only head rows (Node 方案) with IDs 100 to 417 count: 99 and 418 fall outside, and the 字段 row
    // for 100 is ignored.
    exec("INSERT INTO OUTINI (ID, Node, Example) VALUES (99, '方案', '太小'), (100, '字段', '不是方案'), "
         "(100, '方案', '销售日报'), (160, '方案', Null), (417, '方案', '最后一张'), (418, '方案', '太大')");

    QHash<int, QString> titles;
    ASSERT_EQ(ReadReportTitles(conn(), titles), QString());
    EXPECT_EQ(ReportRightCaption(titles, 100), QStringLiteral("销售日报"));
    EXPECT_EQ(ReportRightCaption(titles, 160), QString());           // a Null title: empty caption
    EXPECT_EQ(ReportRightCaption(titles, 417), QStringLiteral("最后一张"));
    // A report with no head row at all is captioned "<未使用>", unlike 160, whose head row exists
    // with a Null title.
    EXPECT_EQ(ReportRightCaption(titles, 161), QStringLiteral("<未使用>"));
    EXPECT_EQ(ReportRightCaption(titles, 99), QStringLiteral("<未使用>"));
    EXPECT_EQ(titles.size(), 3);
}

TEST_F(PowerSetDbTest, LookupByNumber)
{
    addEmployee("001", "张三", "系统操作员", "SP=T,QXSZ=T");
    addEmployee("002", "张三", "系统操作员", QVariant());
    addEmployee("O'1", "O'Brien", "系统操作员", "DL=T");

    // Looked up by number, so the second 张三 is found even though the first has the same name.
    OperatorLookup found = LookupOperatorRights(conn(), "002");
    EXPECT_EQ(found.outcome, OperatorLookup::Outcome::Found);
    EXPECT_EQ(found.Name, QStringLiteral("张三"));
    EXPECT_EQ(found.Rights, QString());  // Null reads as no rights
    EXPECT_EQ(found.Message(), QString());

    // The quote inside the number does not break the query; the row is found and its rights read.
    found = LookupOperatorRights(conn(), "O'1");
    EXPECT_EQ(found.outcome, OperatorLookup::Outcome::Found);
    EXPECT_EQ(found.Name, QStringLiteral("O'Brien"));
    EXPECT_EQ(found.Rights, QStringLiteral("DL=T"));

    const OperatorLookup missing = LookupOperatorRights(conn(), "009");
    EXPECT_EQ(missing.outcome, OperatorLookup::Outcome::Missing);
    EXPECT_EQ(missing.Name, QString());
    EXPECT_EQ(missing.Rights, QString());
    EXPECT_EQ(missing.Message(), QStringLiteral("用户不存在！\r\n"));

    // An empty number is no lookup at all: the outcome is None, not Missing.
    EXPECT_EQ(LookupOperatorRights(conn(), QString()).outcome, OperatorLookup::Outcome::None);
}

TEST_F(PowerSetDbTest, StoreWritesTheOneRowOfTheNumber)
{
    addEmployee("001", "张三", "系统操作员", "SP=T");
    addEmployee("002", "张三", "系统操作员", "DL=T");
    addEmployee("O'1", "O'Brien", "系统操作员", QVariant());

    EXPECT_EQ(StoreOperatorRights(conn(), "002", "XL=T,RP418=T"), QString());
    EXPECT_EQ(StoreOperatorRights(conn(), "O'1", "QXSZ=T"), QString());
    // rows() gives each row's columns joined by "|"; only rows 002 and O'1 changed.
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
    // With these objects gone, each of the four functions below meets a database error and must
    // hand back its description instead of an empty result.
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
    // A failed lookup's message is a line break followed by the description.
    EXPECT_EQ(failed.Message(), QStringLiteral("\r\n") + failed.Description);

    const QString stored = StoreOperatorRights(conn(), "001", "SP=T");
    EXPECT_TRUE(stored.startsWith(QStringLiteral("更新用户权限失败！\r")));
    EXPECT_GT(stored.size(), QStringLiteral("更新用户权限失败！\r").size());
}

// ---- the window ------------------------------------------------------------------------------

namespace {

using testing_support::Boxes;
using testing_support::Modals;
using testing_support::click;
using testing_support::pressEsc;
using testing_support::pressKey;

QCheckBox* box(dlgPowerSet& w, const char* code)
{
    // chkRight is indexed by catalogue position, the same index the RightsSelection tests use.
    QCheckBox* b = w.chkRight[std::size_t(indexOf(code))];
    EXPECT_NE(b, nullptr) << code;
    return b;
}

// Clicks a check box on its square, as the operator ticks it (a click beside a short
// caption misses the box).
void tick(QCheckBox* b)
{
    // Eight pixels in from the left edge, at mid height.
    click(b, QPoint(8, b->height() / 2));
}

// Clicks the tab of page caption `caption`, as the operator picks a page.
void clickTab(dlgPowerSet& w, const QString& caption)
{
    QTabBar* bar = w.tabPages->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i) == caption) {
            // A click at the tab's centre changes the page through the tab bar, as the mouse does,
            // instead of setting the index directly.
            click(bar, bar->tabRect(i).center());
            return;
        }
    }
    ADD_FAILURE() << "no tab " << caption.toStdString();
}

// Moves the selection of a list with Right / Left as the operator does with the keys.
void pickWithKeys(QComboBox* list, int index)
{
    list->setFocus(Qt::OtherFocusReason);
    // Stops when a key leaves the index unchanged, as on a locked list or at its end, so the loop
    // cannot run forever; the caller's own index check then shows the miss.
    while (list->currentIndex() < index) {
        const int before = list->currentIndex();
        pressKey(list, Qt::Key_Right);
        if (list->currentIndex() == before)
            break;
    }
    while (list->currentIndex() > index) {
        const int before = list->currentIndex();
        pressKey(list, Qt::Key_Left);
        if (list->currentIndex() == before)
            break;
    }
}

QStringList tabCaptions(const dlgPowerSet& w)
{
    QStringList captions;
    for (int i = 0; i < w.tabPages->count(); ++i)
        captions << w.tabPages->tabText(i);
    return captions;
}

} // namespace

class PowerSetWindowTest : public PowerSetDbTest {
protected:
    void SetUp() override
    {
        PowerSetDbTest::SetUp();
        // QXSZ lets the dialog pass its rights check; the operator list is expected to hold 001,
        // 002 and 003 but not the cashier 010.
        G().OperatorRights = QStringLiteral("QXSZ=T");
        // Two operators share a name; a cashier who is no operator; an operator with
        // rights the catalogue does not know and hidden ones.
        addEmployee("001", "张三", "系统操作员", "SP=T,QYZT=T");
        addEmployee("002", "张三", "系统操作员", "RP420=T,QYZT=T,TD=T,SP=T");
        addEmployee("003", "李四", "系统操作员", QVariant());
        addEmployee("010", "王五", "收银员", QVariant());
        // Report 160 has a title, 161 a head row with a Null title, and 162 no head row, which
        // gives three different captions.
        exec("DELETE FROM OUTINI");
        exec("INSERT INTO OUTINI (ID, Node, Example) VALUES (160, '方案', '会员消费汇总'), "
             "(160, '字段', '金额'), (161, '方案', Null)");
    }

    // Loads a new dialog as the dispatcher does.
    std::unique_ptr<dlgPowerSet> load(const QString& startTab = QString())
    {
        // Cleared first so a Status left by an earlier load cannot pass for this one.
        PowerSetParam.Clear();
        PowerSetParam.StartTab = startTab;
        auto w = std::make_unique<dlgPowerSet>();
        // load() runs the rights check and opens the shared connection; on a refusal it raises a
        // box and sets Status to ERROR.
        w->load();
        return w;
    }

    // Shows the loaded dialog modally; `drive` works it and closes it.
    void show(dlgPowerSet& w, std::function<void(dlgPowerSet&)> drive)
    {
        // Registered before ShowModal, which blocks until the dialog closes; drive runs inside
        // that modal run and must close the dialog.
        Modals().expect<dlgPowerSet>(std::move(drive));
        ShowModal(&w);
    }

    QString rightsOf(const char* no)
    {
        // The number is put into the query text, so this helper is only used with the fixed
        // numbers of these tests.
        return value(QStringLiteral("SELECT 权限 FROM MMEmployee WHERE FNo = '%1'").arg(QString::fromUtf8(no)));
    }
};

TEST_F(PowerSetWindowTest, OpensOnlyForQxszOrAll)
{
    struct Case {
        const char* rights;
        bool opens;
    } cases[] = {{"QXSZ=T", true}, {"ALL=T", true}, {"SP=T,QXSZ=F", false}, {"", false}};
    // Only QXSZ=T or ALL=T opens the dialog; QXSZ=F and an empty rights text are refused with the
    // 权限设置 box.
    for (const Case& c : cases) {
        G().OperatorRights = QString::fromUtf8(c.rights);
        if (!c.opens)
            Boxes().expect(QStringLiteral("您无“权限设置”权限！\r\n"));
        auto w = load();
        EXPECT_EQ(PowerSetParam.Status, c.opens ? QString() : QStringLiteral("ERROR")) << c.rights;
        if (!c.opens) {
            EXPECT_EQ(Boxes().last().title, QStringLiteral("权限设置"));
            EXPECT_EQ(Boxes().last().icon, vbCritical);
        }
        w.reset();
        EXPECT_EQ(AisOpenCount, 0) << c.rights;  // the shared connection is given back
    }
}

TEST_F(PowerSetWindowTest, NoAccountSetFile)
{
    G().AisDbName = QStringLiteral("missing.ais");
    // The failure text carries the connection's own error and cannot be known in advance, so any
    // box is accepted and checked afterwards.
    Boxes().allowUnexpected();
    auto w = load();
    EXPECT_EQ(PowerSetParam.Status, QStringLiteral("ERROR"));
    ASSERT_EQ(Boxes().boxes().size(), 1u);
    const QString text = Boxes().last().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("打开帐套数据库失败！\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    EXPECT_GT(text.size(), QStringLiteral("打开帐套数据库失败！\r\n\r\n").size());
}

TEST_F(PowerSetWindowTest, LoadShowsOperatorsPagesAndReportTitles)
{
    auto w = load(QStringLiteral(" 3 "));
    ASSERT_EQ(PowerSetParam.Status, QString());
    QStringList names;
    for (int i = 0; i < w->cboUser->count(); ++i)
        names << w->cboUser->itemText(i);
    EXPECT_EQ(names, QStringList({"张三", "张三", "李四"}));
    // No operator is chosen at load, so no rights are ticked until one is picked.
    EXPECT_EQ(w->cboUser->currentIndex(), -1);
    EXPECT_EQ(tabCaptions(*w), QStringList({"基础资料", "会员管理", "销货管理", "进货管理", "仓库管理",
                                             "财务管理", "报表中心", "系统维护", "前台收银"}));
    EXPECT_EQ(w->PageShown(), 3);
    EXPECT_EQ(box(*w, "RP160")->text(), QStringLiteral("会员消费汇总"));
    EXPECT_EQ(box(*w, "RP161")->text(), QString());
    EXPECT_EQ(box(*w, "RP162")->text(), QStringLiteral("<未使用>"));
    EXPECT_EQ(box(*w, "QYZT")->text(), QStringLiteral("启用帐套"));
    EXPECT_TRUE(w->cboPos->isVisibleTo(w.get()));
    EXPECT_EQ(w->cboServer->currentText(), QStringLiteral("不允许"));
    // The shared connection stays open while the dialog is loaded and is given back when it
    // closes.
    EXPECT_EQ(AisOpenCount, 1);

    show(*w, [](dlgPowerSet& d) {
        // viewing mode: nothing ticked, nothing can be ticked
        EXPECT_EQ(d.cmdEdit->text(), QStringLiteral("修改"));
        tick(box(d, "XSD"));
        EXPECT_FALSE(box(d, "XSD")->isChecked());
        // Ctrl+Tab walks the pages and starts over after the last
        for (int i = 0; i < 6; ++i)
            pressKey(&d, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(d.PageShown(), 9);
        pressKey(&d, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(d.PageShown(), 1);
        // 修改 with no operator chosen
        Boxes().expect(QStringLiteral("没有选择操作员！\r"));
        click(d.cmdEdit);
        EXPECT_FALSE(d.Editing());
        pressEsc(&d);  // 关闭
    });
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(PowerSetWindowTest, GrantOnSeveralPagesAndSave)
{
    auto w = load();
    ASSERT_EQ(PowerSetParam.Status, QString());
    show(*w, [this](dlgPowerSet& d) {
        // the second 张三 shows their own rights, not the first one's
        pickWithKeys(d.cboUser, 1);
        EXPECT_EQ(d.OperatorNo(), QStringLiteral("002"));
        EXPECT_TRUE(box(d, "SP")->isChecked());
        EXPECT_TRUE(box(d, "QYZT")->isChecked());

        click(d.cmdEdit);
        ASSERT_TRUE(d.Editing());
        EXPECT_EQ(d.cmdEdit->text(), QStringLiteral("保存"));

        tick(box(d, "DL"));                         // 基础资料: 大类设置
        clickTab(d, QStringLiteral("会员管理"));
        tick(box(d, "KXF"));                        // 会员卡续费
        tick(box(d, "RP162"));                      // a report with no definition yet
        clickTab(d, QStringLiteral("系统维护"));
        tick(box(d, "QYZT"));                       // 启用帐套 taken away
        // Index 0 of the server choice is 允许, which is saved as SERVER=T.
        pickWithKeys(d.cboServer, 0);                // 系统登陆： 允许
        EXPECT_EQ(d.cboServer->currentText(), QStringLiteral("允许"));
        // the locked operator list ignores the keys while editing
        d.cboUser->setFocus(Qt::OtherFocusReason);
        // In viewing mode Left steps the list back; while editing the list is locked.
        pressKey(&d, Qt::Key_Left);
        EXPECT_EQ(d.cboUser->currentIndex(), 1);

        click(d.cmdEdit);                            // 保存
        EXPECT_FALSE(d.Editing());
        EXPECT_EQ(d.cmdEdit->text(), QStringLiteral("修改"));
        EXPECT_TRUE(box(d, "DL")->isChecked());
        click(d.cmdClose);
    });
    // Worked: 002 held RP420, QYZT, TD and SP. QYZT was taken away, and SERVER, DL, KXF and RP162
    // were added. The text comes out in catalogue order with the hidden RP420 kept.
    EXPECT_EQ(rightsOf("002"), QStringLiteral("SP=T,SERVER=T,DL=T,TD=T,RP162=T,KXF=T,RP420=T"));
    EXPECT_EQ(rightsOf("001"), QStringLiteral("SP=T,QYZT=T"));   // the other 张三 keeps theirs
    // Saving another operator's rights leaves the signed-in operator's own rights text alone.
    EXPECT_EQ(G().OperatorRights, QStringLiteral("QXSZ=T"));
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(PowerSetWindowTest, OtherSeriesHaveNoFrontDeskButKeepItsRights)
{
    G().SeriesCode = QStringLiteral("JXC");
    exec("UPDATE MMEmployee SET 权限 = 'POS=T,POS-XH=T,SP=T,RP330=T' WHERE FNo = '003'");
    // Start tab 9 is beyond the eight pages this series shows, so the dialog opens on page 1.
    auto w = load(QStringLiteral("9"));
    ASSERT_EQ(PowerSetParam.Status, QString());
    EXPECT_EQ(tabCaptions(*w), QStringList({"基础资料", "会员管理", "销货管理", "进货管理", "仓库管理",
                                             "财务管理", "报表中心", "系统维护"}));
    EXPECT_EQ(w->PageShown(), 1);
    show(*w, [](dlgPowerSet& d) {
        EXPECT_FALSE(d.cboPos->isVisible());
        EXPECT_FALSE(d.lblPos->isVisible());
        EXPECT_TRUE(d.cboServer->isVisible());
        pickWithKeys(d.cboUser, 2);
        EXPECT_EQ(d.OperatorName(), QStringLiteral("李四"));
        click(d.cmdEdit);
        tick(box(d, "SP"));
        click(d.cmdEdit);
        click(d.cmdClose);
    });
    // SP is taken away, while POS, POS-XH and RP330 survive even though no front-desk page is
    // shown.
    EXPECT_EQ(rightsOf("003"), QStringLiteral("POS=T,RP330=T,POS-XH=T"));
}

TEST_F(PowerSetWindowTest, SelectAllAndNoneOnThePageShown)
{
    exec("UPDATE MMEmployee SET 权限 = '退票单=T' WHERE FNo = '003'");
    auto w = load(QStringLiteral("3"));
    show(*w, [](dlgPowerSet& d) {
        pickWithKeys(d.cboUser, 2);
        click(d.cmdEdit);
        // cmdSelAll and cmdSelNone are indexed by page number; page 3 is 销货管理.
        click(d.cmdSelAll[3]);
        EXPECT_TRUE(box(d, "XSD")->isChecked());
        EXPECT_TRUE(box(d, "RP339")->isChecked());
        EXPECT_FALSE(box(d, "售票单")->isChecked());   // the cinema frame is not the page
        EXPECT_TRUE(box(d, "退票单")->isChecked());
        EXPECT_FALSE(d.chkAll->isChecked());
        EXPECT_FALSE(box(d, "SP")->isChecked());      // another page
        click(d.cmdSelNone[3]);
        EXPECT_FALSE(box(d, "XSD")->isChecked());
        // Select-none leaves the framed 退票单 alone too.
        EXPECT_TRUE(box(d, "退票单")->isChecked());
        click(d.cmdSelAll[3]);
        click(d.cmdEdit);
        click(d.cmdClose);
    });
    EXPECT_EQ(rightsOf("003"), QStringLiteral("退票单=T,RP128=T,RP122=T,RP121=T,RP120=T,RP127=T,RP126=T,XSD=T,"
                                              "RP123=T,RP124=T,RP125=T,XSTH=T,KH=T,RP339=T"));
}

TEST_F(PowerSetWindowTest, CancelAndEscUndoUnsavedTicks)
{
    auto w = load();
    show(*w, [](dlgPowerSet& d) {
        pickWithKeys(d.cboUser, 0);
        click(d.cmdEdit);
        tick(box(d, "SP"));          // untick
        tick(box(d, "DL"));          // tick
        tick(d.chkAll);
        // 取消 restores every tick to what the row held, the ALL box included.
        click(d.cmdCancel);           // 取消 beside 修改
        EXPECT_FALSE(d.Editing());
        EXPECT_TRUE(box(d, "SP")->isChecked());
        EXPECT_FALSE(box(d, "DL")->isChecked());
        EXPECT_FALSE(d.chkAll->isChecked());

        click(d.cmdEdit);
        tick(box(d, "XL"));
        pressEsc(&d);                 // Esc while editing: 取消
        EXPECT_FALSE(d.Editing());
        EXPECT_FALSE(box(d, "XL")->isChecked());
        // The first Esc only leaves editing, and the dialog stays shown.
        EXPECT_TRUE(d.isVisible());
        pressEsc(&d);                 // Esc while viewing: 关闭
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(rightsOf("001"), QStringLiteral("SP=T,QYZT=T"));
}

TEST_F(PowerSetWindowTest, OperatorListTakesOnlyLeftAndRight)
{
    auto w = load();
    show(*w, [](dlgPowerSet& d) {
        d.cboUser->setFocus(Qt::OtherFocusReason);
        // From no selection, Right picks the first operator.
        pressKey(&d, Qt::Key_Right);
        EXPECT_EQ(d.cboUser->currentIndex(), 0);
        for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_PageDown, Qt::Key_L})
            pressKey(&d, key);
        EXPECT_EQ(d.cboUser->currentIndex(), 0);
        pressKey(&d, Qt::Key_Right);
        pressKey(&d, Qt::Key_Right);
        // Right moves from index 0 to 1, then to 2, and the third press stays on the last
        // operator.
        pressKey(&d, Qt::Key_Right);   // past the last: stays
        EXPECT_EQ(d.cboUser->currentIndex(), 2);
        EXPECT_EQ(d.OperatorNo(), QStringLiteral("003"));
        pressKey(&d, Qt::Key_Left);
        EXPECT_EQ(d.OperatorNo(), QStringLiteral("002"));
        // the choices take no value while viewing
        d.cboServer->setFocus(Qt::OtherFocusReason);
        pressKey(&d, Qt::Key_Left);
        // The server choice ignores Left while viewing and keeps 不允许.
        EXPECT_EQ(d.cboServer->currentText(), QStringLiteral("不允许"));
        click(d.cmdClose);
    });
}

TEST_F(PowerSetWindowTest, OperatorGoneMeanwhile)
{
    auto w = load();
    show(*w, [this](dlgPowerSet& d) {
        // removed by another workstation before it was chosen
        exec("DELETE FROM MMEmployee WHERE FNo = '003'");
        Boxes().expect(QStringLiteral("用户不存在！\r\n"));
        pickWithKeys(d.cboUser, 2);
        // The missing operator is reported under the 查找用户 title and nothing stays chosen, so no
        // box is ticked and 修改 is refused.
        EXPECT_EQ(Boxes().last().title, QStringLiteral("查找用户"));
        EXPECT_EQ(d.OperatorNo(), QString());
        EXPECT_FALSE(box(d, "SP")->isChecked());
        Boxes().expect(QStringLiteral("没有选择操作员！\r"));
        click(d.cmdEdit);
        EXPECT_FALSE(d.Editing());

        // removed while being edited: the save fails and editing goes on
        pickWithKeys(d.cboUser, 0);
        click(d.cmdEdit);
        tick(box(d, "DL"));
        exec("DELETE FROM MMEmployee WHERE FNo = '001'");
        // The save finds no row to change and reports it; editing goes on with the ticks intact.
        Boxes().expect(QStringLiteral("更新用户权限失败！\r"));
        click(d.cmdEdit);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("权限设置"));
        EXPECT_TRUE(d.Editing());
        EXPECT_TRUE(box(d, "DL")->isChecked());
        // The first Esc cancels editing and the second one closes the dialog.
        pressEsc(&d);
        pressEsc(&d);
    });
    // Only the two deletes made by the test changed the table; the failed save wrote nothing.
    EXPECT_EQ(rows("SELECT FNo FROM MMEmployee ORDER BY FNo"), QStringList({"002", "010"}));
}

TEST_F(PowerSetWindowTest, OpensThroughTheWindowRegistry)
{
    registerPowerSetWindow();
    // The request names the dialog, passes StartTab 8 and asks for Status back.
    const OpenRequest request{QStringLiteral("dlgPowerSet"), {{QStringLiteral("StartTab"), QStringLiteral("8")}},
                              QStringLiteral("Status")};

    Modals().expect<dlgPowerSet>([](dlgPowerSet& d) {
        EXPECT_EQ(d.PageShown(), 8);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("权限设置"));
        click(d.cmdClose);
    });
    EXPECT_EQ(OpenWindow(request, nullptr).outcome, OpenOutcome::Shown);
    EXPECT_EQ(AisOpenCount, 0);

    G().OperatorRights = QStringLiteral("SP=T");
    Boxes().expect(QStringLiteral("您无“权限设置”权限！\r\n"));
    // Without QXSZ or ALL the registry reports Refused after the box, and the connection count is
    // still zero.
    EXPECT_EQ(OpenWindow(request, nullptr).outcome, OpenOutcome::Refused);
    EXPECT_EQ(AisOpenCount, 0);
}
