// The accounting-period pop-up menu, built from the account set's settings and chosen from
// with the keyboard as an operator does.
#include "common/testing.h"
#include "core/aissettings.h"
#include "core/ui/periodmenu.h"
#include "schema/accountset_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace testing_support;

// Each case gives the expected years as (year, first period, last period). Only the last two
// digits of a start or current period count. For example, 200610 up to 200703 at 12 periods a year
// gives 2006 from 10 to 12 and 2007 from 1 to 3. A start year after the current year gives no
// years.
TEST(PeriodMenuYears, FromTheStartPeriodToTheCurrentOne)
{
    struct Case {
        // perYear is the last period of every year before the current one, 13 in the third case.
        int startYear, startPeriod, currYear, currPeriod, perYear;
        std::vector<std::array<int, 3>> years;
    };
    const Case cases[] = {
        {2006, 200610, 2007, 200703, 12, {{2006, 10, 12}, {2007, 1, 3}}},
        {2007, 200704, 2007, 200709, 12, {{2007, 4, 9}}},
        {2005, 200511, 2008, 200802, 13, {{2005, 11, 13}, {2006, 1, 13}, {2007, 1, 13}, {2008, 1, 2}}},
        {2007, 4, 2007, 6, 12, {{2007, 4, 6}}},   // only the last two digits count
        {2008, 200801, 2007, 200712, 12, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::array<int, 3>> got;
        // Each year is flattened into an array so the whole result compares at once.
        for (const PeriodMenuYear& y : PeriodMenuYears(c.startYear, c.startPeriod, c.currYear, c.currPeriod, c.perYear))
            got.push_back({y.Year, y.FirstPeriod, y.LastPeriod});
        EXPECT_EQ(got, c.years) << c.startYear << "/" << c.startPeriod;
    }
}

namespace {


// Lists each top-level item followed by its submenu items indented by two spaces, so a menu's
// whole tree compares as one flat list.
QStringList texts(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions()) {
        out << a->text();
        if (a->menu())
            for (const QAction* p : a->menu()->actions())
                out << "  " + p->text();
    }
    return out;
}

class PeriodMenuTest : public AccountSetTest {
protected:
    void setPeriods(int startYear, int startPeriod, int currYear, int currPeriod)
    {
        // The test writes the period settings straight into the table, always at 12 periods a
        // year.
        exec(QStringLiteral("UPDATE MMAisSet SET FStartYear=%1, FStartPeriod=%2, FCurrYear=%3, "
                            "FCurrPeriod=%4, FPeriodsPerYear=12")
                 .arg(startYear).arg(startPeriod).arg(currYear).arg(currPeriod));
        // The settings are loaded again so the change in the table is picked up.
        ASSERT_TRUE(LoadAisSettings());
    }
};

} // namespace

TEST_F(PeriodMenuTest, ChoosingAPeriodGivesYearTimesHundredPlusPeriod)
{
    setPeriods(2006, 200610, 2007, 200703);
    // The caller owns the menu. The first "弹出" builds it, and later calls reuse it until "释放".
    std::unique_ptr<QMenu> menu;
    // Down to 2007年度, into it, down to its second period.
    pressInPopups({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return});
    // The keys are queued before the call, because the call itself shows the menu and waits for a
    // choice. The first Down lands on 2006年度, the second on 2007年度. Right opens its 01期 and Down
    // moves to 02期, so the result is 2007 × 100 + 2 = 200702.
    EXPECT_EQ(PeriodPopupMenu("弹出", menu, -8888, -8888, false), 200702);
    ASSERT_TRUE(menu);
    EXPECT_EQ(texts(menu.get()), QStringList({"2006年度", "  10期", "  11期", "  12期",
                                              "2007年度", "  01期", "  02期", "  03期"}));

    // The menu stays built: changed settings show only after it has been released.
    setPeriods(2007, 200701, 2007, 200701);
    // The old two-year menu is still built, so Down, Right, Return choose 2006's 10期, giving
    // 200610, although the settings now say 2007.
    pressInPopups({Qt::Key_Down, Qt::Key_Right, Qt::Key_Return});
    EXPECT_EQ(PeriodPopupMenu("弹出", menu, 0, 0, false), 200610);
    // Releasing returns 0 and leaves the pointer null.
    EXPECT_EQ(PeriodPopupMenu("释放", menu, 0, 0, false), 0);
    EXPECT_FALSE(menu);
    EXPECT_EQ(PeriodPopupMenu("释放", menu, 0, 0, false), 0);   // nothing to release
    pressInPopups({Qt::Key_Down, Qt::Key_Right, Qt::Key_Return});
    // Rebuilt from the new settings, the only item is 2007's 01期, giving 200701.
    EXPECT_EQ(PeriodPopupMenu("弹出", menu, 0, 0, false), 200701);
    EXPECT_EQ(texts(menu.get()), QStringList({"2007年度", "  01期"}));
    // An unknown command gives 0 and leaves the built menu in place.
    EXPECT_EQ(PeriodPopupMenu("其它", menu, 0, 0, false), 0);
    EXPECT_TRUE(menu);
}

TEST_F(PeriodMenuTest, AllAndADismissedMenuBothGiveZero)
{
    setPeriods(2007, 200704, 2007, 200706);
    std::unique_ptr<QMenu> menu;
    // With the last argument true, "全部" is the first item. One Down reaches it, and choosing it
    // gives 0.
    pressInPopups({Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(PeriodPopupMenu("弹出", menu, -8888, -8888, true), 0);
    EXPECT_EQ(texts(menu.get()), QStringList({"全部", "2007年度", "  04期", "  05期", "  06期"}));
    pressInPopups({Qt::Key_Escape});
    EXPECT_EQ(PeriodPopupMenu("弹出", menu, -8888, -8888, true), 0);
    // Without "全部" a dismissed menu gives 0 as well, never a negative number.
    std::unique_ptr<QMenu> plain;
    pressInPopups({Qt::Key_Escape});
    EXPECT_EQ(PeriodPopupMenu("弹出", plain, -8888, -8888, false), 0);
}

TEST_F(PeriodMenuTest, OpensAtTheMouseMovedByTheOffsets)
{
    setPeriods(2007, 200704, 2007, 200706);
    QCursor::setPos(QPoint(100, 120));
    ASSERT_EQ(QCursor::pos(), QPoint(100, 120));
    struct Case {
        int x, y;
        QPoint at;
    };
    // When either offset is -8888, the menu opens at the mouse itself. Otherwise both offsets are
    // added: (100 + 20, 120 + 30) gives (120, 150).
    const Case cases[] = {{-8888, -8888, {100, 120}}, {-8888, 30, {100, 120}}, {20, 30, {120, 150}}};
    std::unique_ptr<QMenu> menu;
    for (const Case& c : cases) {
        PopupShown shown;
        // An empty choice picks no item, so each call gives 0 and only the recorded position
        // matters.
        choosePopupItem(QString(), &shown);
        EXPECT_EQ(PeriodPopupMenu("弹出", menu, c.x, c.y, false), 0);
        EXPECT_EQ(shown.At, c.at) << c.x << "," << c.y;
    }
}
