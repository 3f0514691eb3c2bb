/*
 * Builds a popup of accounting periods from the account settings. PeriodMenuYears turns the start
 * and current year and period into one period range per year. build makes a submenu per year whose
 * items carry year × 100 + period. PeriodPopupMenu builds the menu once into the caller's
 * unique_ptr and reuses it until the "释放" action drops it.
 */
#include "core/ui/periodmenu.h"

#include "core/aissettings.h"
#include "platform/vbrt/vbrt.h"

#include <QAction>
#include <QCursor>

namespace {

// An offset with this value means the popup opens at the cursor itself.
constexpr int KeepPosition = -8888;

int setting(const char* name)
{
    // A setting that does not convert to a number counts as 0.
    const vb::Variant v = GetAisSet(QString::fromLatin1(name), QStringLiteral("处理NULL=T"));
    try {
        return int(v.toLong());
    } catch (const vb::VbError&) {
        return 0;
    }
}

void build(QMenu& menu, bool withAll)
{
    if (withAll)
        menu.addAction(QStringLiteral("全部"))->setData(0);
    const auto years = PeriodMenuYears(setting("FStartYear"), setting("FStartPeriod"),
                                       setting("FCurrYear"), setting("FCurrPeriod"),
                                       setting("FPeriodsPerYear"));
    for (const PeriodMenuYear& y : years) {
        QMenu* sub = menu.addMenu(QStringLiteral("%1年度").arg(y.Year));
        for (int p = y.FirstPeriod; p <= y.LastPeriod; ++p)
            sub->addAction(QStringLiteral("%1期").arg(p, 2, 10, QLatin1Char('0')))->setData(y.Year * 100 + p);
    }
}

} // namespace

std::vector<PeriodMenuYear> PeriodMenuYears(int startYear, int startPeriod, int currYear,
                                            int currPeriod, int periodsPerYear)
{
    std::vector<PeriodMenuYear> years;
    for (int y = startYear; y <= currYear; ++y) {
        PeriodMenuYear year;
        year.Year = y;
        // The modulo takes the period part of a value such as 202203. For example, with a start of
        // 2022 period 3, a current 2024 period 6 and 12 periods per year, the result is 2022:
        // 3–12, 2023: 1–12 and 2024: 1–6. A start year after the current year gives no years.
        year.FirstPeriod = y > startYear ? 1 : startPeriod % 100;
        year.LastPeriod = y < currYear ? periodsPerYear : currPeriod % 100;
        years.push_back(year);
    }
    return years;
}

qint32 PeriodPopupMenu(const QString& action, std::unique_ptr<QMenu>& menu, int xOffset,
                       int yOffset, bool withAll)
{
    if (action == QStringLiteral("释放")) {
        menu.reset();
        return 0;
    }
    if (action != QStringLiteral("弹出"))
        return 0;

    // The menu is built on the first pop-up only, so withAll on later calls is ignored until "释放".
    if (!menu) {
        menu = std::make_unique<QMenu>();
        build(*menu, withAll);
    }
    QPoint at = QCursor::pos();
    // Both offsets must differ from the marker for the shift to apply.
    if (xOffset != KeepPosition && yOffset != KeepPosition)
        at += QPoint(xOffset, yOffset);
    const QAction* chosen = menu->exec(at);
    return chosen ? chosen->data().toInt() : 0;
}

qint32 PeriodPopupMenuBeside(const QWidget* button, std::unique_ptr<QMenu>& menu, bool withAll)
{
    // The offset is measured from the cursor, so adding it back puts the popup at (-75, 17)
    // relative to the button's top left.
    const QPoint offset = button->mapToGlobal(QPoint(-75, 17)) - QCursor::pos();
    return PeriodPopupMenu(QStringLiteral("弹出"), menu, offset.x(), offset.y(), withAll);
}
