// The tool tips of a bill window's toolbar name the bill; keys outside the set keep theirs.
#include "common/testing.h"
#include "platform/ui/billtoolbar.h"

#include <QAction>
#include <QToolBar>

namespace {

struct TipCase {
    const char* key;
    const char* tip;   // for the bill name "采购单"
};

TEST(BillToolBar, EveryTipNamesTheBill)
{
    const TipCase cases[] = {
        {"上一张", "指向上一张采购单"}, {"下一张", "指向下一张采购单"}, {"定位", "快速定位采购单"},
        {"打印", "打印采购单"},         {"增加", "增加采购单明细"},     {"修改", "修改采购单明细"},
        {"删除", "删除一条采购单明细"}, {"保存", "as before"},
    };
    QToolBar bar;
    std::map<QString, QAction*> buttons;
    for (const TipCase& c : cases) {
        QAction* a = bar.addAction(QString::fromUtf8(c.key));
        a->setToolTip(QStringLiteral("as before"));
        buttons[QString::fromUtf8(c.key)] = a;
    }
    SetBillToolTips(buttons, QStringLiteral("采购单"));
    for (const TipCase& c : cases)
        EXPECT_EQ(buttons.at(QString::fromUtf8(c.key))->toolTip(), QString::fromUtf8(c.tip)) << c.key;
}

} // namespace
