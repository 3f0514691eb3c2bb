// A cash bill begun before another workstation closed its period: the save is refused and
// writes nothing; a bill begun afterwards goes into the new period. Both saves (the account
// bills and the income and expense bills) in both windows.
#include "cashfixture.h"

#include "cash/ui/frmpaymentbill.h"
#include "common/periodclose.h"

using namespace testing_support;

namespace cash_period_closed {

TEST_F(CashWindowTest, ACashBillBegunBeforeThePeriodWasClosedElsewhereIsRefused)
{
    exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName) VALUES ('E1', '李四')"));
    struct Case {
        const char* window;
        const char* billName;
        const char* table;
        const char* counterpart;
        const char* refusalTitle;   // the title of the window's refusals ("": the program's)
        int saveKey;                // F3 or F2
    };
    const Case cases[] = {
        {"FrmGatherBill", "现金收款单", "CAGathering", "C1", "", 3},
        {"FrmGatherBill", "现金付款单", "CAPayment", "S1", "", 3},
        {"FrmPaymentBill", "其他收入单", "GLIngather", "C1", "提示", 2},
        {"FrmPaymentBill", "费用支出单", "GLPayout", "S1", "提示", 2},
    };
    qint64 period = 202603;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.billName);
        StartAccountSetAt(conn(), period);
        const QString table = u8(c.table);
        const auto fill = [&](CashBillFrame& w) {
            w.txtField[5]->setText(u8(c.counterpart));
            w.txtField[6]->setText(QStringLiteral("100"));
            if (u8(c.window) == u8("FrmPaymentBill"))
                w.txtField[9]->setText(u8("李四"));
        };
        const auto openBill = [&](const std::function<void(CashBillFrame&)>& drive) {
            return openAs<CashBillFrame>(u8(c.window), u8(c.billName), drive,
                                         [](CashBillFrame& w) { w.txtField[6]->clear(); }, QStringLiteral("开单"),
                                         QString(), QString(), QString::number(period));
        };
        const QString serial = value(QStringLiteral("SELECT COUNT(*) + 1 FROM ") + table);

        qint64 next = 0;
        EXPECT_EQ(openBill([&](CashBillFrame& w) {
            fill(w);
            next = ClosePeriodElsewhere(conn(), period);
            ExpectClosedPeriodRefusal(conn(), *c.refusalTitle ? u8(c.refusalTitle) : G().AppTitle, next,
                                      [&] { pressF(&w, c.saveKey); });
            // the bill stays as it was typed
            EXPECT_EQ(w.BillMode(), u8("开单"));
            EXPECT_EQ(w.txtField[1]->text(), QString::number(period));
            EXPECT_EQ(w.txtField[6]->text(), u8("100"));
        }),
                  OpenOutcome::Shown);

        // A bill begun now takes the new period and is saved.
        EXPECT_EQ(openBill([&](CashBillFrame& w) {
            EXPECT_EQ(w.txtField[1]->text(), QString::number(next));
            fill(w);
            pressF(&w, c.saveKey);
            EXPECT_EQ(w.txtField[6]->text(), QString());   // saved: the next bill begins
        }),
                  OpenOutcome::Shown);
        EXPECT_EQ(value(QStringLiteral("SELECT FPeriod FROM ") + table + QStringLiteral(" WHERE FSerialNum = ?"),
                        {serial}),
                  QString::number(next));
        period = next;
    }
}

} // namespace cash_period_closed
