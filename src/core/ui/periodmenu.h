#pragma once
// The accounting-period pop-up menu that windows open from a small button next to a period
// box: one sub-menu per accounting year of the account set ("2007年度") and one item per
// period ("03期"); the choice comes back as year × 100 + period, the form of FPeriod.
//
//   std::unique_ptr<QMenu> periodMenu;                   // the window's menu, built once
//   qint32 p = PeriodPopupMenu("弹出", periodMenu, -8888, -8888, true);
//   txtPeriod->setText(p == 0 ? "全部" : QString::number(p));   // 0: "全部" or dismissed
//   ...
//   PeriodPopupMenu("释放", periodMenu, 0, 0, false);    // when the window closes
#include <QMenu>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

// One year of the menu and its periods, first to last.
struct PeriodMenuYear {
    int Year = 0;
    int FirstPeriod = 0;
    int LastPeriod = 0;
};

// The years from the start year to the current year: the start year from the period part
// (the last two digits) of `startPeriod`, the current year up to that of `currPeriod`, the
// years between with all `periodsPerYear` periods.
std::vector<PeriodMenuYear> PeriodMenuYears(int startYear, int startPeriod, int currYear,
                                            int currPeriod, int periodsPerYear);

// "弹出": builds the menu into `menu` when it is empty (from FStartYear, FStartPeriod,
// FCurrYear, FCurrPeriod and FPeriodsPerYear of the account-set settings; with the item
// "全部" first when `withAll`), shows it at the mouse position moved by the offsets (not
// moved when either is −8888) and waits for the operator. Returns year × 100 + period for a
// period, and 0 for "全部" and for a menu dismissed without a choice (no period is 0). A menu
// already built is shown again as it is.
// "释放": removes the menu and returns 0. Any other action does nothing and returns 0.
qint32 PeriodPopupMenu(const QString& action, std::unique_ptr<QMenu>& menu, int xOffset,
                       int yOffset, bool withAll);

// "弹出" from the small period button `button`: the menu's top left corner 75 pixels left of the
// button and 17 below its top, wherever the pointer is on it.
qint32 PeriodPopupMenuBeside(const QWidget* button, std::unique_ptr<QMenu>& menu, bool withAll);
