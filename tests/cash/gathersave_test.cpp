// The save of a current-account cash bill on a fixture account set, the rows checked: each
// kind's sign, the stored-value deduction and its overdraft guard, the free bill's approver,
// the counterpart rule, the numbering's second pass, and a failure at each write leaving nothing.
// The window's triggers: 保存并新增, 确定 and the toolbar.
#include "cashfixture.h"

#include "bills/billkinds.h"
#include "cash/gathersave.h"
#include "platform/db/transaction.h"

#include <QAction>

using namespace testing_support;

namespace {


// Each test saves through `cash::SaveGatherBill` on a freshly opened account connection and then
// reads the tables back, so the window itself is only driven in the last test.
class GatherSaveTest : public CashWindowTest {
protected:
    // The state a window of `billName` keeps, as its opening sets it.
    static cash::CashBillState stateOf(const char* billName) { return KindState("FrmGatherBill", billName); }
    // Builds a complete, valid bill: serial 1, period 202603, number 1, dated 2026-03-05, shift
    // B7, client C1 by default and no card. Each test then breaks or changes only the field it is
    // about.
    static cash::CashBill billOf(const char* word, const char* amount, const char* counterpart = "C1",
                                 const char* card = "")
    {
        cash::CashBill b;
        b.SerialText = QStringLiteral("1");
        b.PeriodText = QStringLiteral("202603");
        b.Word = u8(word);
        b.Number = QStringLiteral("1");
        b.Date = QStringLiteral("2026-03-05");
        b.Counterpart = u8(counterpart);
        b.CounterpartName = u8("王五");
        b.AmountText = u8(amount);
        b.Note = u8("上月欠款");
        b.Operator = u8("张三");
        b.CardNo = u8(card);
        b.ShiftId = QStringLiteral("B7");
        return b;
    }
    // Opens the account database, saves under the given counterpart rule and closes it again.
    // Every save, refused or failed, must leave no write transaction open.
    cash::CashSaveResult save(const cash::CashBillState& st, const cash::CashBill& b,
                              const QString& rule = QStringLiteral("必须输入"))
    {
        cash::GatherSaveRules rules;
        rules.CounterpartRule = rule;
        EXPECT_EQ(OpenAisDB(), QString());
        const cash::CashSaveResult r = cash::SaveGatherBill(AisConnection(), st, b, rules);
        EXPECT_EQ(db::OpenWriteTransactions(), 0);
        CloseAisDB();
        return r;
    }
    // All rows the save can touch, from the receipt, payment and card top-up/deduction tables in
    // serial order. An empty list means nothing of a bill was kept.
    QStringList written()
    {
        return rows("SELECT FGroup, FAmount, FClientNo, FCardNo, FEmployee, 班次ID, FDate FROM CAGathering "
                    "ORDER BY FSerialNum")
               + rows("SELECT FGroup, FAmount, FCustNo, 班次ID FROM CAPayment ORDER BY FSerialNum")
               + rows("SELECT FGroup, FMoney, FMaxMoney, FAddMoney, FNote FROM ICCardAdd ORDER BY FSerialNum");
    }
};

TEST_F(GatherSaveTest, EachKindSignsItsAmount)
{
    struct Case {
        const char* billName;
        const char* word;
        const char* counterpart;
        QStringList rows;
    };
    // Receipt-side kinds store a cash or settlement amount as negative and a receivable as
    // positive. On the payment side a payable is stored negative and a payment positive, so the
    // same 100.00 appears with four different signs. Payment rows have four columns.
    const Case cases[] = {
        {"现金收款单", "现金", "C1", {"现金|-100|C1|||B7|2026-03-05 00:00:00"}},
        {"应收帐款单", "应收", "C1", {"应收|100|C1|||B7|2026-03-05 00:00:00"}},
        {"应付帐款单", "应付", "S1", {"应付|-100|S1|B7"}},
        {"现金付款单", "付", "S1", {"付|100|S1|B7"}},
        {"挂帐结算单", "信用卡", "C1", {"信用卡|-100|C1|||B7|2026-03-05 00:00:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.billName);
        // Each case starts from empty bill tables and unused marks. Suppliers start with a NULL
        // mark, so the "marked used" check also covers a NULL being replaced.
        exec(QStringLiteral("DELETE FROM CAGathering"));
        exec(QStringLiteral("DELETE FROM CAPayment"));
        exec(QStringLiteral("UPDATE MMClient SET FFlag = 'N'"));
        exec(QStringLiteral("UPDATE MMCust SET FFlag = NULL"));
        const cash::CashSaveResult r = save(stateOf(c.billName), billOf(c.word, "100.00", c.counterpart));
        EXPECT_TRUE(r.Ok()) << r.Message.toStdString();
        EXPECT_EQ(written(), c.rows);
        // The counterpart is marked used, a Null mark included.
        const bool client = *c.counterpart == 'C';
        EXPECT_EQ(value(client ? QStringLiteral("SELECT FFlag FROM MMClient WHERE FNO = 'C1'")
                               : QStringLiteral("SELECT FFlag FROM MMCust WHERE FNO = 'S1'")),
                  QStringLiteral("Y"));
    }
}

TEST_F(GatherSaveTest, AStoredValueReceiptDeductsTheCardOnce)
{
    // Both the stored-value receipt and the settlement bill must deduct a card through the same
    // path.
    for (const char* billName : {"储值卡收款单", "挂帐结算单"}) {
        SCOPED_TRACE(billName);
        // The balance is reset to 200 on each pass, so each kind's deduction is checked on its
        // own: 200 − 30 = 170.
        exec(QStringLiteral("UPDATE MMCard SET FMoney = 200 WHERE FCardNo = '000001'"));
        exec(QStringLiteral("DELETE FROM CAGathering"));
        exec(QStringLiteral("DELETE FROM ICCardAdd"));
        const cash::CashSaveResult r = save(stateOf(billName), billOf("储值卡", "30", "C1", "000001"));
        EXPECT_TRUE(r.Ok()) << r.Message.toStdString();
        // The deduction row records the balance before the deduction (200) and the change (−30).
        // The card row itself ends at 170.
        EXPECT_EQ(written(), QStringList({"储值卡|-30|C1|000001||B7|2026-03-05 00:00:00",
                                          "减|200|500|-30|客户：王五/卡收款"}));
        EXPECT_EQ(value(QStringLiteral("SELECT FMoney FROM MMCard WHERE FCardNo = '000001'")), QStringLiteral("170"));
    }
}

TEST_F(GatherSaveTest, AFreeBillKeepsItsApproverAndTouchesNoCard)
{
    // The approver lives on the window state, not on the bill, so both saves below share it.
    cash::CashBillState st = stateOf("挂帐结算单");
    st.Approver = u8("孙八");
    // A free bill names a card, yet it is stored with the approver and moves no money. The cash
    // bill that follows stores an empty approver from the same state.
    EXPECT_TRUE(save(st, billOf("免单", "40", "C1", "000001")).Ok());
    EXPECT_TRUE(save(st, billOf("现金", "10", "C1")).Ok());
    EXPECT_EQ(rows("SELECT FGroup, FEmployee FROM CAGathering ORDER BY FSerialNum"),
              QStringList({"免单|孙八", "现金|"}));
    EXPECT_EQ(value(QStringLiteral("SELECT FMoney FROM MMCard WHERE FCardNo = '000001'")), QStringLiteral("200"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICCardAdd")), QStringLiteral("0"));
}

// The checks in their order; nothing is written by a refused bill.
TEST_F(GatherSaveTest, TheChecksRefuseInTheirOrder)
{
    struct Case {
        const char* field;   // the box emptied or changed
        const char* to;
        const char* word;
        const char* rule;
        const char* message;
        int focus;
    };
    const Case cases[] = {
        {"serial", "", "现金", "必须输入", "单据流水号未指定！", 0},
        {"period", "", "现金", "必须输入", "单据期间未指定！", -1},
        {"word", "", "", "必须输入", "单据字未指定！", 2},
        {"number", "", "现金", "必须输入", "单据号未指定！", 3},
        {"date", "", "现金", "必须输入", "单据日期未指定！", 4},
        {"amount", "", "现金", "必须输入", "金额不能为零！", 6},
        {"counterpart", "", "现金", "必须输入", "单据客户未指定！", 600},
        {"card", "", "储值卡", "必须输入", "没有指定储值卡号！", 9},
        {"amount", "-5", "储值卡", "必须输入", "金额不能小于零！", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The word case passes its empty word through `billOf`, not through the field switch. The
        // card cases use the stored-value word so that the card checks are reached.
        cash::CashBill b = billOf(c.word, "30", "C1", "000001");
        const QString to = u8(c.to);
        const std::string f = c.field;
        if (f == "serial") b.SerialText = to;
        if (f == "period") b.PeriodText = to;
        if (f == "number") b.Number = to;
        if (f == "date") b.Date = to;
        if (f == "amount") b.AmountText = to;
        if (f == "counterpart") b.Counterpart = to;
        if (f == "card") b.CardNo = to;
        // Every case is saved as a settlement bill under the must-enter rule, and each case breaks
        // exactly one check.
        const cash::CashSaveResult r = save(stateOf("挂帐结算单"), b, u8(c.rule));
        EXPECT_EQ(r.outcome, cash::CashSaveResult::Outcome::Refused);
        EXPECT_EQ(r.Message, u8(c.message));
        EXPECT_EQ(r.FocusCode, c.focus);
    }
    // After all the refusals, not a single row exists.
    EXPECT_EQ(written(), QStringList());
    // A supplier bill names the supplier; under "允许为空" a bill without counterpart is saved.
    EXPECT_EQ(save(stateOf("现金付款单"), billOf("付", "5", "")).Message, u8("单据供应商未指定！"));
    // The same supplier-less payment is saved once the rule allows an empty counterpart, and its
    // supplier column is stored empty.
    EXPECT_TRUE(save(stateOf("现金付款单"), billOf("付", "5", ""), u8("允许为空")).Ok());
    EXPECT_EQ(rows("SELECT FCustNo, FAmount FROM CAPayment"), QStringList({"|5"}));
}

// Card 200: a stored-value amount above the balance is refused at the save, whatever the window
// checked before, and nothing of the bill stays; a balance lowered by another workstation since
// the card was read is the one that counts.
TEST_F(GatherSaveTest, TheBalanceNeverGoesBelowZero)
{
    const cash::CashSaveResult over = save(stateOf("挂帐结算单"), billOf("储值卡", "500", "C1", "000001"));
    EXPECT_EQ(over.outcome, cash::CashSaveResult::Outcome::Refused);
    EXPECT_EQ(over.Message, u8("会员卡储值金额为：200, 不能透支！"));
    // The balance is lowered straight in the table, standing for another workstation. 180 exceeds
    // the fresh 170.5, and the message quotes 170.5.
    exec(QStringLiteral("UPDATE MMCard SET FMoney = 170.5 WHERE FCardNo = '000001'"));
    EXPECT_EQ(save(stateOf("储值卡收款单"), billOf("储值卡", "180", "C1", "000001")).Message,
              u8("会员卡储值金额为：170.5, 不能透支！"));
    EXPECT_EQ(written(), QStringList());
    // A refused save leaves the client mark at N and the word's number counter at 1.
    EXPECT_EQ(value(QStringLiteral("SELECT FFlag FROM MMClient WHERE FNO = 'C1'")), QStringLiteral("N"));
    EXPECT_EQ(value(QStringLiteral("SELECT FNumNext FROM MMBillGroup WHERE FBillType = '收款单' AND FGroup = '储值卡'")),
              QStringLiteral("1"));
    // A card that is gone fails with the step's message.
    const cash::CashSaveResult gone = save(stateOf("储值卡收款单"), billOf("储值卡", "1", "C1", "000009"));
    EXPECT_EQ(gone.outcome, cash::CashSaveResult::Outcome::Failed);
    EXPECT_EQ(gone.Message, u8("更新会员卡表（MMCard）失败！\r\n"));
    EXPECT_EQ(written(), QStringList());
}

TEST_F(GatherSaveTest, NumbersTakenByAnotherWorkstationMoveToTheTableMaxima)
{
    // The counters propose serial 1 and number 1, and both are taken. The second pass uses the
    // table maxima plus one: serial 8+1 = 9 and number 4+1 = 5. The counters then move past them
    // to 10/6.
    exec(QStringLiteral("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FAmount) VALUES (1, 202603, '现金', '1', -5), "
                        "(8, 202603, '现金', '4', -5)"));
    const cash::CashSaveResult r = save(stateOf("现金收款单"), billOf("现金", "100", "C1"));
    EXPECT_TRUE(r.Ok()) << r.Message.toStdString();
    EXPECT_EQ(r.Serial, 9);
    EXPECT_EQ(r.Number, 5);
    EXPECT_EQ(value(QStringLiteral("SELECT FSerialNumNext || '/' || FNumNext FROM MMBillGroup WHERE FBillType = '收款单' "
                                   "AND FGroup = '现金'")),
              QStringLiteral("10/6"));

    // Both passes colliding: nothing is saved and the duplicate text names the second pass.
    exec(QStringLiteral("CREATE TRIGGER clash BEFORE INSERT ON CAGathering BEGIN INSERT INTO CAGathering "
                        "(FSerialNum, FGroup, FNum) VALUES (NEW.FSerialNum, '现金', 'x' || NEW.FNum); END"));
    // The trigger gives every insert a clashing serial, so both passes fail. The message names
    // number 6 from the second pass, and the result still carries serial 10.
    const cash::CashSaveResult both = save(stateOf("现金收款单"), billOf("现金", "100", "C1"));
    EXPECT_EQ(both.outcome, cash::CashSaveResult::Outcome::Failed);
    EXPECT_EQ(both.Message, u8("存入收款单表失败！\r\n［现金 - 6］号单据已经存在！"));
    EXPECT_EQ(both.Serial, 10);
    // Three rows remain: the two inserted above plus the first save. Neither the clashing bill nor
    // the trigger's own rows stay.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CAGathering")), QStringLiteral("3"));
}

// A failure forced at each write leaves nothing of the bill.
TEST_F(GatherSaveTest, AFailureAtAnyWriteLeavesNothing)
{
    struct Case {
        const char* trigger;
        const char* step;
    };
    const Case cases[] = {
        {"BEFORE INSERT ON CAGathering", "存入收款单表失败！"},
        {"BEFORE UPDATE ON MMClient", "更新供应商/客户信息表失败！"},
        {"BEFORE INSERT ON ICCardAdd", "保存［卡充减单］表失败！"},
        {"BEFORE UPDATE ON MMCard", "更新会员卡表（MMCard）失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        // RAISE(ABORT) fails exactly one write step with the text 磁盘已满. A stored-value receipt
        // reaches all four writes.
        exec(QStringLiteral("CREATE TRIGGER boom ") + u8(c.trigger) + QStringLiteral(" BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
        const cash::CashSaveResult r = save(stateOf("储值卡收款单"), billOf("储值卡", "30", "C1", "000001"));
        EXPECT_EQ(r.outcome, cash::CashSaveResult::Outcome::Failed);
        // The failure message is the step's own text, then CRLF, then the database's error text.
        EXPECT_EQ(r.Message, u8(c.step) + u8("\r\n磁盘已满"));
        EXPECT_EQ(written(), QStringList());
        // The card balance and the client mark are back to their starting values, so the earlier
        // writes of the same save were undone too.
        EXPECT_EQ(value(QStringLiteral("SELECT FMoney FROM MMCard WHERE FCardNo = '000001'")), QStringLiteral("200"));
        EXPECT_EQ(value(QStringLiteral("SELECT FFlag FROM MMClient WHERE FNO = 'C1'")), QStringLiteral("N"));
        // The trigger is dropped so that the next case fails only at its own step.
        exec(QStringLiteral("DROP TRIGGER boom"));
    }
}

// Through the window: 保存并新增 saves, keeps the date and starts the next bill with no message;
// 确定 saves and closes; a refused save keeps the bill on screen.
TEST_F(GatherSaveTest, TheWindowSavesByItsButtons)
{
    open(u8("现金收款单"), [&](CashBillWindow& w) {
        w.txtField[4]->setText(QStringLiteral("2026-03-07"));
        // Code 9 is the focus code the checks give the card number.
        w.SetFocusByCode(9);
        typeText(&w, QStringLiteral("000001"));
        pressEnter(&w);
        typeText(&w, QStringLiteral("100"));
        pressEnter(&w);
        // F3 saves and starts the next bill. It keeps the date, clears the amount and advances the
        // serial and number to 2.
        pressF(&w, 3);
        EXPECT_EQ(w.txtField[4]->text(), QStringLiteral("2026-03-07"));
        EXPECT_EQ(w.txtField[6]->text(), QString());
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("2"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("2"));
        // Nothing to save: refused, the bill stays.
        Boxes().expect(u8("金额不能为零！"));
        // The empty amount refuses the save. The window stays open and focus goes to the amount
        // box.
        click(w.Cmd[3]);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(focusName(w), u8("txtField6"));
        w.SetFocusByCode(9);
        typeText(&w, QStringLiteral("000001"));
        pressEnter(&w);
        typeText(&w, QStringLiteral("20.5"));
        pressEnter(&w);
        // This save succeeds, so the window closes.
        click(w.Cmd[3]);
        EXPECT_FALSE(w.isVisible());
    });
    // After the window closes, the shared receipt parameters are back in browse mode.
    EXPECT_EQ(GatherBillParam.Mode, u8("浏览"));
    // Both cash bills keep the card that was typed in, and each amount is stored negative.
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum, FClientNo, FCardNo, FAmount, FDate FROM CAGathering ORDER BY FSerialNum"),
              QStringList({"1|现金|1|C1|000001|-100|2026-03-07 00:00:00", "2|现金|2|C1|000001|-20.5|2026-03-07 00:00:00"}));
}

} // namespace
