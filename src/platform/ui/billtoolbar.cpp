/*
 * Sets the tool tips of a bill window's seven toolbar buttons, each joining a fixed wording with
 * the bill's name.
 */
#include "platform/ui/billtoolbar.h"

#include <QAction>

// std::map::at throws std::out_of_range when a key is missing, so the map must hold all seven
// keys.
void SetBillToolTips(const std::map<QString, QAction*>& buttons, const QString& billName)
{
    const QString& n = billName;
    const QString lines = QStringLiteral("明细");
    buttons.at(QStringLiteral("上一张"))->setToolTip(QStringLiteral("指向上一张") + n);
    buttons.at(QStringLiteral("下一张"))->setToolTip(QStringLiteral("指向下一张") + n);
    buttons.at(QStringLiteral("定位"))->setToolTip(QStringLiteral("快速定位") + n);
    buttons.at(QStringLiteral("打印"))->setToolTip(QStringLiteral("打印") + n);
    buttons.at(QStringLiteral("增加"))->setToolTip(QStringLiteral("增加") + n + lines);
    buttons.at(QStringLiteral("修改"))->setToolTip(QStringLiteral("修改") + n + lines);
    buttons.at(QStringLiteral("删除"))->setToolTip(QStringLiteral("删除一条") + n + lines);
}
