/*
 * Tests for the right-code catalogue: its size, uniqueness and write order, how entries split
 * across numbered pages, page 0 and hidden entries, exact captions, and report rights. Every check
 * goes through RightCodeCatalogue, FindRightCode, RightPages and RightPageEntries, so a change to
 * the catalogue's data shows up here as a count or order mismatch.
 */
#include "common/testing.h"
#include "users/rightcatalog.h"

#include <QSet>
#include <QStringList>

namespace {

// Collects each entry's Code in the order given, so a page's sequence can be compared as one list.
QStringList codes(const std::vector<const RightCodeEntry*>& entries)
{
    QStringList list;
    for (const RightCodeEntry* e : entries)
        list << e->Code;
    return list;
}

TEST(RightCodeCatalogue, HoldsEveryCodeOnce)
{
    const auto& all = RightCodeCatalogue();
    ASSERT_EQ(all.size(), 162u);
    QSet<QString> seen;
    for (const RightCodeEntry& e : all) {
        EXPECT_FALSE(e.Code.isEmpty());
        // Codes are compared upper-cased because FindRightCode matches without regard to case
        // ("kxf" finds KXF), so two codes differing only in case would clash.
        EXPECT_FALSE(seen.contains(e.Code.toUpper())) << e.Code.toStdString();
        seen.insert(e.Code.toUpper());
    }
}

TEST(RightCodeCatalogue, WriteOrder)
{
    QStringList order;
    for (const RightCodeEntry& e : RightCodeCatalogue())
        order << e.Code;
    EXPECT_EQ(order.mid(0, 6).join(QLatin1Char(',')), QStringLiteral("SP,POS,SERVER,DL,XL,GYS"));
    EXPECT_EQ(order.mid(96, 3).join(QLatin1Char(',')), QStringLiteral("退票单,售票单,RP342"));
    EXPECT_EQ(order.mid(156).join(QLatin1Char(',')), QStringLiteral("YMSZ,RK,KCBD,ZKQX,JFDH,KXF"));
    // KXF is the last of the 162 entries, so its index is 161.
    EXPECT_EQ(FindRightCode(QStringLiteral("kxf")), 161);
    EXPECT_EQ(FindRightCode(QStringLiteral("SP")), 0);
    // A code absent from the catalogue yields -1 rather than an index.
    EXPECT_EQ(FindRightCode(QStringLiteral("RP418")), -1);
}

TEST(RightCodeCatalogue, PagesAndTheirEntries)
{
    const auto& pages = RightPages();
    ASSERT_EQ(int(pages.size()), RightPageCount);
    // Expected entry counts for pages 1 to 9, indexed by p - 1; only page 9 is marked PosOnly.
    const int counts[RightPageCount] = {12, 21, 17, 12, 18, 16, 17, 17, 6};
    int onPages = 0;
    for (int p = 1; p <= RightPageCount; ++p) {
        const auto entries = RightPageEntries(p);
        EXPECT_EQ(int(entries.size()), counts[p - 1]) << pages[p - 1].Caption.toStdString();
        EXPECT_EQ(pages[p - 1].PosOnly, p == 9);
        for (const RightCodeEntry* e : entries) {
            EXPECT_EQ(e->PosOnly, p == 9) << e->Code.toStdString();
        }
        onPages += int(entries.size());
    }
    EXPECT_EQ(pages[8].Caption, QStringLiteral("前台收银"));

    // Page 0 holds the area controls (SERVER, POS, ALL), which are not counted among pages 1 to 9.
    const auto area = RightPageEntries(0);
    EXPECT_EQ(codes(area), QStringList({"SERVER", "POS", "ALL"}));
    EXPECT_EQ(area[0]->Control, RightControl::Choice);
    EXPECT_EQ(area[1]->Control, RightControl::Choice);
    EXPECT_TRUE(area[1]->PosOnly);
    EXPECT_EQ(area[2]->Control, RightControl::CheckBox);

    int hidden = 0;
    for (const RightCodeEntry& e : RightCodeCatalogue())
        if (e.Place == RightPlace::Hidden) {
            ++hidden;
            EXPECT_EQ(e.Control, RightControl::None);
        }
    EXPECT_EQ(hidden, 23);
    // Every entry sits in exactly one place: 136 on pages 1 to 9 (12+21+17+12+18+16+17+17+6), plus
    // 3 on page 0, plus 23 hidden, gives 162.
    EXPECT_EQ(onPages + int(area.size()) + hidden, 162);
}

TEST(RightCodeCatalogue, OrderOnAPageIsTheListedOrder)
{
    const QStringList page2 = codes(RightPageEntries(2));
    EXPECT_EQ(page2.first(), QStringLiteral("HYCZYECX"));
    EXPECT_EQ(page2.last(), QStringLiteral("RP168"));
    const QStringList page3 = codes(RightPageEntries(3));
    EXPECT_EQ(page3.mid(0, 7).join(QLatin1Char(',')), QStringLiteral("XSD,XSTH,KH,退票单,售票单,片次设置,放映厅设置"));
    EXPECT_EQ(page3.last(), QStringLiteral("RP339"));
}

TEST(RightCodeCatalogue, CaptionsKeepTheirBlanks)
{
    struct Case { const char* code; const char* caption; };
    const Case cases[] = {
        {"BM", "部  门"}, {"YG", "员  工"}, {"CK", "仓  库"}, {"HF", "恢    复"}, {"BF", "备    份"},
        {"KH", "客户资料"}, {"SERVER", "系统登陆："}, {"ALL", "完全权限"},
    };
    for (const Case& c : cases) {
        const int i = FindRightCode(QString::fromUtf8(c.code));
        ASSERT_GE(i, 0) << c.code;
        EXPECT_EQ(RightCodeCatalogue()[i].Caption, QString::fromUtf8(c.caption)) << c.code;
    }
    // HF's caption holds four blanks, checking that its inner spacing is stored as written and not
    // collapsed.
    EXPECT_EQ(RightCodeCatalogue()[FindRightCode(QStringLiteral("HF"))].Caption.count(QLatin1Char(' ')), 4);
}

TEST(RightCodeCatalogue, ReportRightsAndTheCinemaFrame)
{
    QStringList cinema;
    for (const RightCodeEntry& e : RightCodeCatalogue()) {
        if (e.InCinemaFrame)
            cinema << e.Code;
        // Report rights carry no caption, and every other entry reports id 0.
        if (e.IsReportRight()) {
            EXPECT_TRUE(e.Caption.isEmpty()) << e.Code.toStdString();
        } else {
            EXPECT_EQ(e.ReportId(), 0);
        }
    }
    EXPECT_EQ(cinema.join(QLatin1Char(',')), QStringLiteral("退票单,售票单,片次设置,放映厅设置"));

    // Page 7 runs from report 400 to 417 but skips 408, which is hidden.
    const auto reports = RightPageEntries(7);
    EXPECT_EQ(reports.front()->ReportId(), 400);
    EXPECT_EQ(reports.back()->ReportId(), 417);
    for (const RightCodeEntry* e : reports) {
        EXPECT_NE(e->ReportId(), 408);
    }
    const RightCodeEntry& hidden408 = RightCodeCatalogue()[FindRightCode(QStringLiteral("RP408"))];
    EXPECT_EQ(hidden408.Place, RightPlace::Hidden);
    EXPECT_FALSE(RightCodeCatalogue()[FindRightCode(QStringLiteral("SP-SET"))].IsReportRight());
}

} // namespace
