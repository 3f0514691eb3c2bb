// A stock bill begun before another workstation closed its period: the save is refused and
// writes nothing; a bill begun afterwards goes into the new period.
#include "stockfixture.h"

#include "common/periodclose.h"

#include <QComboBox>

using namespace testing_support;

namespace stock_period_closed {

QString u8(const char* s) { return QString::fromUtf8(s); }

TEST_F(StockWindowTest, APurchaseBegunBeforeThePeriodWasClosedElsewhereIsRefused)
{
    StartAccountSetAt(conn(), 202603);
    open("进货单", [&](FrmJinHuo& w) {
        typeLine(w, "A01", "10", "2");
        w.Combo[3]->setCurrentIndex(w.Combo[3]->findText(u8("002|二库")));
        EXPECT_EQ(ClosePeriodElsewhere(conn(), 202603), 202604);
        // refused; this workstation now knows the new period
        ExpectClosedPeriodRefusal(conn(), u8("提示"), 202604, [&] { pressF(&w, 2); });
        // the bill stays as it was typed
        EXPECT_EQ(w.BillMode(), u8("开单"));
        EXPECT_EQ(w.st.LineCount, 1);
        EXPECT_EQ(w.txtField[1]->text(), u8("202603"));
        EXPECT_EQ(w.txtField[0]->text(), u8("1"));
        EXPECT_EQ(w.txtField[3]->text(), u8("1"));
        Boxes().answer(vbYes);   // the bill is abandoned when the window closes
        w.close();
    });

    // A bill begun now takes the new period and is saved.
    open("进货单", [&](FrmJinHuo& w) {
        EXPECT_EQ(w.txtField[1]->text(), u8("202604"));
        typeLine(w, "A01", "10", "2");
        w.Combo[3]->setCurrentIndex(w.Combo[3]->findText(u8("002|二库")));
        Boxes().expect(u8("［进货单］保存成功！"));
        pressF(&w, 2);
    });
    EXPECT_EQ(rows("SELECT FPeriod, FSerialNum, FNum FROM ICJinhuo"), QStringList({u8("202604|1|1")}));
    EXPECT_EQ(rows("SELECT FPeriod FROM ICJinhuoDetail"), QStringList({u8("202604")}));
}

} // namespace stock_period_closed
