/*
 * Checks a gathered cash bill and writes it in one transaction. SaveGatherBill runs
 * CheckGatherBill first, and only on a pass hands the bill to a GatherWriter. The writer opens the
 * transaction, confirms the period is current, inserts the numbered header row and marks the
 * counterpart as used. For the word 储值卡 it also adds a deduction row and lowers the card balance
 * before committing. Each step sets step_ before its work, so a failure message names that step;
 * every early return leaves without Commit.
 */
#include "cash/gathersave.h"

#include "cards/cardledger.h"
#include "cash/paymentrow.h"
#include "cash/savesteps.h"
#include "core/billno.h"
#include "core/billperiod.h"
#include "core/dbconn.h"
#include "platform/db/connection.h"
#include "platform/db/datatype.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vbrt.h"
#include "stock/stockchecks.h"
#include "stock/stocknumbers.h"

namespace cash {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString StoredValueWord = QStringLiteral("储值卡");
const QString CardDeductWord = QStringLiteral("减");

// Applies the kind's sign to the raw currency value: 150.00 with direction -1 becomes -150.00, and
// direction 1 leaves it unchanged.
vb::Currency signedMoney(vb::Currency amount, int direction)
{
    return vb::Currency::fromRaw(amount.raw * direction);
}

class GatherWriter : SaveSteps {
public:
    GatherWriter(db::Connection& conn, const CashBillState& st, const CashBill& bill)
        : conn_(conn), st_(st), bill_(bill)
    {
    }

    CashSaveResult run();

private:
    bool failDb() { return fail(conn_.LastError().Description); }
    bool header();
    bool usedMark();
    bool storedValue();

    db::Connection& conn_;
    const CashBillState& st_;
    const CashBill& bill_;
    vb::Currency amount_;
    vb::Variant date_;
};

bool GatherWriter::header()
{
    NumberedBill nb;
    nb.BillType = st_.BillType;
    nb.Word = bill_.Word;
    // The period box is read as a number and floored, so 3.9 gives period 3.
    const qint32 period = qint32(stock::ReadNumber(bill_.PeriodText).floor().toDouble());
    const vb::Currency amount = signedMoney(amount_, st_.BillDirection);
    step_ = QStringLiteral("存入") + st_.BillType + QStringLiteral("表失败！");
    NumberedInsertResult done;
    if (st_.Receipt) {
        GatheringRow row;
        row.Period = period;
        row.Date = date_;
        row.ClientNo = bill_.Counterpart;
        row.Amount = amount;
        row.Note = bill_.Note;
        row.Maker = bill_.Operator;
        row.CardNo = bill_.CardNo;
        // Only a 免单 bill records the approving operator as the employee; every other word leaves
        // this field empty.
        row.Employee = bill_.Word == u"免单" ? st_.Approver : QString();
        row.ShiftId = bill_.ShiftId;
        done = InsertGatheringRow(conn_, nb, row);
    } else {
        PaymentRow row;
        row.Period = period;
        row.Date = date_;
        row.CustNo = bill_.Counterpart;
        row.Amount = amount;
        row.Note = bill_.Note;
        row.Maker = bill_.Operator;
        row.ShiftId = bill_.ShiftId;
        done = InsertPaymentRow(conn_, nb, row);
    }
    // The boxes show the numbers of the last attempt, good or not.
    r_.Numbered = nb.Serial != 0 || nb.Number != 0;
    r_.Serial = nb.Serial;
    r_.Number = nb.Number;
    return numbered(done);
}

bool GatherWriter::usedMark()
{
    step_ = QStringLiteral("更新供应商/客户信息表失败！");
    // Receipt kinds update the client table and the rest update the supplier table. The FFlag
    // condition skips rows that are already marked, and an unknown or empty code changes no row.
    const QString table = st_.Receipt ? QStringLiteral("MMClient") : QStringLiteral("MMCust");
    return conn_.Execute(QStringLiteral("UPDATE ") + table
                             + QStringLiteral(" SET FFlag = 'Y' WHERE FNO = ? AND (FFlag IS NULL OR FFlag <> 'Y')"),
                         {bill_.Counterpart.trimmed()})
           || failDb();
}

bool GatherWriter::storedValue()
{
    // The card as it stands now, inside the transaction: the deduction row records the balance
    // before it.
    step_ = QStringLiteral("更新会员卡表（MMCard）失败！");
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT FMoney, FMaxMoney FROM MMCard WHERE FCardNo = ?"), conn_, {bill_.CardNo}))
        return fail(rs.LastError().Description);
    // A missing card fails with an empty detail, so the message is the step text alone.
    if (rs.Eof())
        return fail(QString());
    const vb::Variant money = rs.Value(QStringLiteral("FMoney"));
    const vb::Variant maxMoney = rs.Value(QStringLiteral("FMaxMoney"));
    rs.Close();

    NumberedBill nb;
    nb.BillType = StoredValueBillType;
    nb.Word = CardDeductWord;
    CardAddRow row;
    row.Period = qint32(stock::ReadNumber(bill_.PeriodText).floor().toDouble());
    row.CardNo = bill_.CardNo;
    row.MaxMoney = maxMoney;
    row.Money = money;
    // AddMoney carries the kind's direction, while the balance update below subtracts the unsigned
    // amount_.
    row.AddMoney = signedMoney(amount_, st_.BillDirection);
    row.Date = date_;
    row.UserName = bill_.Operator;
    row.Note = QStringLiteral("客户：") + bill_.CounterpartName + QStringLiteral("/卡收款");
    step_ = StoredValueRowStep;
    if (!numbered(InsertCardAddRow(conn_, nb, row)))
        return false;

    // The balance never goes below zero: the deduction changes the card only while it covers
    // the amount.
    step_ = QStringLiteral("更新会员卡表（MMCard）失败！");
    qint64 changed = 0;
    // With a balance of 80 and an amount of 100, the guard matches no row and changed is 0. The
    // bill is then refused with focus 6 (the amount code in CheckGatherBill) and the transaction
    // is never committed, even though the deduction row was already inserted inside it.
    if (!conn_.Execute(QStringLiteral("UPDATE MMCard SET FMoney = FMoney - ? WHERE FCardNo = ? AND FMoney >= ?"),
                       {amount_, bill_.CardNo, amount_}, &changed))
        return failDb();
    if (changed != 1) {
        r_.outcome = CashSaveResult::Outcome::Refused;
        r_.Message = QStringLiteral("会员卡储值金额为：") + vb::CStr(NullToEmpty(money, db::adCurrency))
                     + QStringLiteral(", 不能透支！");
        r_.FocusCode = 6;
        return false;
    }
    return true;
}

CashSaveResult GatherWriter::run()
{
    // Amount and date are read before the transaction opens.
    amount_ = stock::Money(bill_.AmountText);
    date_ = StoredDate(bill_.Date);
    step_ = QStringLiteral("开始事务失败！");
    db::Transaction trans(conn_, &TransState);
    if (!trans.Ok()) {
        fail(trans.LastError().Description);
        return r_;
    }
    if (!periodCurrent(conn_, bill_.PeriodText))
        return r_;
    if (!header() || !usedMark())
        return r_;
    if (bill_.Word == StoredValueWord && !storedValue())
        return r_;
    step_ = QStringLiteral("提交事务失败！");
    if (!trans.Commit()) {
        fail(trans.LastError().Description);
        return r_;
    }
    r_.outcome = CashSaveResult::Outcome::Saved;
    r_.Message.clear();
    return r_;
}

} // namespace

// Builds a refusal before any database write. FocusCode carries the field code chosen by the check
// that failed.
CashSaveResult Refusal(const QString& message, int focusCode)
{
    CashSaveResult r;
    r.outcome = CashSaveResult::Outcome::Refused;
    r.Message = message;
    r.FocusCode = focusCode;
    return r;
}

CashSaveResult Passed()
{
    CashSaveResult r;
    r.outcome = CashSaveResult::Outcome::Saved;
    return r;
}

// Text that stock::DateText accepts becomes that day at midnight; any other text is passed on
// unchanged as a string Variant.
vb::Variant StoredDate(const QString& text)
{
    const std::optional<QString> d = stock::DateText(text);
    if (!d)
        return vb::Variant(text);
    return vb::Variant(QDateTime(QDate::fromString(*d, QStringLiteral("yyyy-MM-dd")), QTime(0, 0)));
}

bool SaveSteps::fail(const QString& detail)
{
    r_.outcome = CashSaveResult::Outcome::Failed;
    // The message is the current step text, then a CRLF, then the detail, so step_ must be set
    // before the work it describes.
    r_.Message = step_ + QStringLiteral("\r\n") + detail;
    return false;
}

bool SaveSteps::periodCurrent(db::Connection& conn, const QString& periodText)
{
    const BillPeriodCheck check = CheckBillPeriod(conn, qint32(stock::ReadNumber(periodText).floor().toDouble()));
    if (check.current())
        return true;
    // A closed period is a refusal rather than a failure. Any other non-current result replaces
    // the step text with the check's own message.
    if (check.closed()) {
        r_ = Refusal(PeriodClosedText, -1);
        return false;
    }
    step_ = check.Message;
    return fail(check.Description);
}

bool SaveSteps::numbered(const NumberedInsertResult& done)
{
    if (done.Ok)
        return true;
    // A numbering failure reports its own text without the step prefix; other insert failures go
    // through fail with the step.
    if (!done.NumberingText.isEmpty()) {
        r_.outcome = CashSaveResult::Outcome::Failed;
        r_.Message = done.NumberingText + QStringLiteral("\r\n");
        return false;
    }
    return fail(done.Detail);
}

CashSaveResult CheckGatherBill(const CashBillState& st, const CashBill& bill, const GatherSaveRules& rules)
{
    // The checks run in this fixed order and the first miss wins, each with its field's focus
    // code. Note that an empty amount box is reported as zero.
    if (bill.SerialText.isEmpty())
        return Refusal(QStringLiteral("单据流水号未指定！"), 0);
    if (bill.PeriodText.isEmpty())
        return Refusal(QStringLiteral("单据期间未指定！"), -1);
    if (bill.Word.isEmpty())
        return Refusal(QStringLiteral("单据字未指定！"), 2);
    if (bill.Number.isEmpty())
        return Refusal(QStringLiteral("单据号未指定！"), 3);
    if (bill.Date.isEmpty())
        return Refusal(QStringLiteral("单据日期未指定！"), 4);
    if (bill.AmountText.isEmpty())
        return Refusal(QStringLiteral("金额不能为零！"), 6);
    // The counterpart is required only when the rule reads 必须输入.
    if (bill.Counterpart.trimmed().isEmpty() && rules.CounterpartRule == u"必须输入")
        return Refusal(QStringLiteral("单据") + (st.Receipt ? QStringLiteral("客户") : QStringLiteral("供应商"))
                           + QStringLiteral("未指定！"),
                       600);
    if (bill.Word == StoredValueWord) {
        if (bill.CardNo.isEmpty())
            return Refusal(QStringLiteral("没有指定储值卡号！"), 9);
        // Only the 储值卡 word needs a card number and refuses a negative amount such as -20.
        if (stock::ReadNumber(bill.AmountText).sign() < 0)
            return Refusal(QStringLiteral("金额不能小于零！"), 6);
    }
    return Passed();
}

CashSaveResult SaveGatherBill(db::Connection& conn, const CashBillState& st, const CashBill& bill,
                              const GatherSaveRules& rules)
{
    // Nothing touches the database unless these checks pass.
    const CashSaveResult checked = CheckGatherBill(st, bill, rules);
    if (!checked.Ok())
        return checked;
    GatherWriter writer(conn, st, bill);
    return writer.run();
}

} // namespace cash
