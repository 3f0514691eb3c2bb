/*
 * Saves an other-income or expense cash bill. CheckIncomeBill runs the refusals in the window's
 * order, and SaveIncomeBill then hands the bill to an IncomeWriter. The writer's run opens one
 * transaction and checks the period again. It writes the bill row, then the receivable or payable
 * row, then the cash row when the cash part is nonzero, and finally the used marks. Each write
 * step sets step_ from SaveSteps before it runs, so a failure report names that step. The first
 * step that returns false ends run with r_ as it stands, and Commit is never reached.
 */
#include "cash/incomesave.h"

#include "cards/cardledger.h"
#include "cash/paymentrow.h"
#include "cash/savesteps.h"
#include "core/billno.h"
#include "core/dbconn.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "stock/stockchecks.h"
#include "stock/stocknumbers.h"

namespace cash {

namespace {

qint32 whole(const QString& text)
{
    // The number the text holds, floored and then narrowed through a double: "12.7" gives 12 and
    // "-1.5" gives -2.
    return qint32(stock::ReadNumber(text).floor().toDouble());
}

// Holds references to the connection, state and bill, so all three must outlive run(). income_ is
// fixed from st.Receipt and picks the client side (receipt rows, MMClient) or the supplier side
// (payment rows, MMCust).
class IncomeWriter : SaveSteps {
public:
    IncomeWriter(db::Connection& conn, const CashBillState& st, const CashBill& bill)
        : conn_(conn), st_(st), bill_(bill), income_(st.Receipt)
    {
    }
    CashSaveResult run();

private:
    db::Error insertBill(qint32 serial, qint32 number);
    bool billRow();
    bool followUp(const QString& word, vb::Currency amount);
    bool marks();

    db::Connection& conn_;
    const CashBillState& st_;
    const CashBill& bill_;
    const bool income_;
    qint32 period_ = 0;
    vb::Variant date_;
    qint32 serial_ = 0;
    qint32 number_ = 0;
};

db::Error IncomeWriter::insertBill(qint32 serial, qint32 number)
{
    // The tried numbers go into r_ before the insert, so even a failed attempt leaves the serial
    // and number boxes showing the last numbers tried.
    r_.Numbered = true;
    r_.Serial = serial;
    r_.Number = number;
    // FGroup takes the word and FNum the number as text. FAmount is the whole amount, FGathering
    // the cash part, and FFlag is written empty.
    conn_.Execute(QStringLiteral("Insert Into ") + st_.BillTable
                      + QStringLiteral(" (FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FType, FAmount, FGathering, "
                                       "FDeptNo, FNote, F制单人, F经办人, FFlag) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                  {serial, period_, bill_.Word, QString::number(number), date_, bill_.Counterpart, bill_.Type,
                   stock::Money(bill_.AmountText), stock::Money(bill_.CashText), bill_.DeptNo, bill_.Note,
                   bill_.Operator, bill_.Employee});
    // Returns the connection's last error rather than Execute's result, so the caller can tell a
    // duplicate key from other errors.
    return conn_.LastError();
}

bool IncomeWriter::billRow()
{
    step_ = QStringLiteral("存入") + st_.BillType + QStringLiteral("表失败！");
    // First the numbers the window shows.
    const qint32 shownSerial = whole(bill_.SerialText);
    const qint32 shownNumber = whole(bill_.Number);
    // A clash on the shown numbers is not final: only a duplicate-key error leads on to the
    // numbering below.
    const db::Error first = insertBill(shownSerial, shownNumber);
    if (!first.IsError()) {
        serial_ = shownSerial;
        number_ = shownNumber;
        // The counters move past the numbers used, so that the next bill does not meet them.
        const QString raised = UpdateBillNo(st_.BillType, bill_.Word, qint64(serial_) + 1, qint64(number_) + 1);
        // A non-empty text from UpdateBillNo is the failure report itself, CR LF added, without
        // step_ in front.
        if (!raised.isEmpty()) {
            r_.outcome = CashSaveResult::Outcome::Failed;
            r_.Message = raised + QStringLiteral("\r\n");
            return false;
        }
        return true;
    }
    // Any error other than a duplicate key fails with step_ and the error's description.
    if (!first.IsDuplicateKey())
        return fail(first.Description);
    // Taken meanwhile: the word's counters, then the table's maxima.
    NumberedBill nb;
    nb.BillType = st_.BillType;
    nb.Word = bill_.Word;
    // InsertNumberedBill calls the lambda with candidate numbers and leaves the ones it used in
    // nb.
    const NumberedInsertResult done = InsertNumberedBill(nb, [&](const NumberedBill& b) {
        return insertBill(b.Serial, b.Number);
    });
    // Copied whatever the outcome; followUp reads them only when numbered() reported success.
    serial_ = nb.Serial;
    number_ = nb.Number;
    return numbered(done);
}

// Writes one account row, numbered as a bill of its own under the receipt or payment bill type
// with the given word. Serial0, Period0, Group0 and Num0 point back to the bill row, so this must
// run after billRow has set serial_ and number_.
bool IncomeWriter::followUp(const QString& word, vb::Currency amount)
{
    NumberedBill nb;
    nb.BillType = income_ ? ReceiptBillType : PaymentBillType;
    nb.Word = word;
    step_ = QStringLiteral("存入") + nb.BillType + QStringLiteral("表失败！");
    // The same cut note goes on both follow-up rows of one save.
    const QString note = FollowUpNote(bill_);
    if (income_) {
        GatheringRow row;
        row.Period = period_;
        row.Serial0 = serial_;
        row.Period0 = period_;
        row.Group0 = bill_.Word;
        row.Num0 = QString::number(number_);
        row.Date = date_;
        row.ClientNo = bill_.Counterpart;
        row.Amount = amount;
        row.Note = note;
        row.Maker = bill_.Operator;
        return numbered(InsertGatheringRow(conn_, nb, row));
    }
    PaymentRow row;
    row.Period = period_;
    row.Serial0 = serial_;
    row.Period0 = period_;
    row.Group0 = bill_.Word;
    row.Num0 = QString::number(number_);
    row.Date = date_;
    row.CustNo = bill_.Counterpart;
    row.Amount = amount;
    row.Note = note;
    row.Maker = bill_.Operator;
    return numbered(InsertPaymentRow(conn_, nb, row));
}

// Sets FFlag to 'Y' on the counterpart and on the department. The WHERE leaves rows already marked
// alone, so saving a second bill for them changes nothing.
bool IncomeWriter::marks()
{
    step_ = QStringLiteral("更新客户/供应商表失败！");
    const QString table = income_ ? QStringLiteral("MMClient") : QStringLiteral("MMCust");
    if (!conn_.Execute(QStringLiteral("Update ") + table
                           + QStringLiteral(" SET FFlag = 'Y' WHERE FNO = ? AND (FFlag IS NULL OR FFlag <> 'Y')"),
                       {bill_.Counterpart}))
        return fail(conn_.LastError().Description);
    step_ = QStringLiteral("更新部门表失败！");
    if (!conn_.Execute(QStringLiteral("Update MMDept SET FFlag = 'Y' WHERE FNO = ? AND (FFlag IS NULL OR FFlag <> 'Y')"),
                       {bill_.DeptNo}))
        return fail(conn_.LastError().Description);
    return true;
}

CashSaveResult IncomeWriter::run()
{
    // Period and date are read from the boxes before the transaction begins, and every row of the
    // save uses them.
    period_ = whole(bill_.PeriodText);
    date_ = StoredDate(bill_.Date);
    step_ = QStringLiteral("开始事务失败！");
    db::Transaction trans(conn_, &TransState);
    if (!trans.Ok()) {
        fail(trans.LastError().Description);
        return r_;
    }
    // A refusal here returns r_ as periodCurrent built it, before any row is written.
    if (!periodCurrent(conn_, bill_.PeriodText))
        return r_;
    const vb::Currency amount = stock::Money(bill_.AmountText);
    const vb::Currency cash = stock::Money(bill_.CashText);
    const vb::Currency zero;
    // Income: the receivable raised, the cash received against it; expense: the payable and the
    // cash paid.
    const QString owedWord = income_ ? QStringLiteral("应收") : QStringLiteral("应付");
    const QString cashWord = income_ ? QStringLiteral("现金") : QStringLiteral("付");
    // Worked example: income with amount 100 and cash 60 writes 应收 +100 and 现金 −60. An expense
    // with the same numbers writes 应付 −100 and 付 +60.
    const vb::Currency owed = income_ ? amount : zero - amount;
    const vb::Currency settled = income_ ? zero - cash : cash;
    if (!billRow() || !followUp(owedWord, owed))
        return r_;
    // A zero cash part writes no settlement row, leaving only the receivable or payable.
    if (cash != zero && !followUp(cashWord, settled))
        return r_;
    if (!marks())
        return r_;
    step_ = QStringLiteral("提交事务失败！");
    if (!trans.Commit()) {
        fail(trans.LastError().Description);
        return r_;
    }
    // Message is cleared so a successful save carries no leftover text from the steps.
    r_.outcome = CashSaveResult::Outcome::Saved;
    r_.Message.clear();
    return r_;
}

} // namespace

QString FollowUpNote(const CashBill& bill)
{
    // For example, department 销售部, type 房租 and note x give "(销售部\房租)  x".
    const QString note = u'(' + bill.DeptName + u'\\' + bill.Type + QStringLiteral(")  ") + bill.Note;
    // The limit counts UTF-16 units. If the 30th unit opens a surrogate pair, the cut stops at 29
    // so the pair is not split.
    qsizetype cut = std::min<qsizetype>(30, note.size());
    if (cut < note.size() && cut > 0 && note.at(cut - 1).isHighSurrogate())
        --cut;
    return note.left(cut);
}

// The first failing check wins. Focus codes follow the window's chain: 0–8 are txtField boxes, 503
// and 504 are Combo[3] and Combo[4], 600 is DBCombo[0], and −1 leaves the focus where it is.
CashSaveResult CheckIncomeBill(const CashBillState& st, const CashBill& bill, const IncomeSaveRules& rules)
{
    // Only the serial is trimmed here; the other texts are expected trimmed already.
    if (bill.SerialText.trimmed().isEmpty())
        return Refusal(QStringLiteral("单据流水号未指定！"), 0);
    if (bill.PeriodText.isEmpty())
        return Refusal(QStringLiteral("单据期间未指定！"), -1);
    if (bill.Word.isEmpty())
        return Refusal(QStringLiteral("单据字未指定！"), 2);
    if (bill.Number.isEmpty())
        return Refusal(QStringLiteral("单据号未指定！"), 3);
    if (bill.Date.isEmpty())
        return Refusal(QStringLiteral("单据日期未指定！"), 4);
    if (rules.DeptRule == u"必须输入" && bill.DeptNo.isEmpty())
        return Refusal(QStringLiteral("部门没有指定！"), 503);
    // An empty amount and an amount that reads as zero are refused alike.
    if (bill.AmountText.isEmpty() || stock::ReadNumber(bill.AmountText).isZero())
        return Refusal(QStringLiteral("金额不能为零！"), 6);
    if (bill.Operator.isEmpty())
        return Refusal(QStringLiteral("制单人不能为空！"), 8);
    if (bill.Employee.isEmpty())
        return Refusal(QStringLiteral("经办人不能为空！"), 504);
    // The client rule applies only to receipt bills; an expense bill may have no counterpart.
    if (st.Receipt && bill.Counterpart.isEmpty() && rules.ClientRule == u"必须输入")
        return Refusal(QStringLiteral("单据客户未指定！"), 600);
    return Passed();
}

CashSaveResult SaveIncomeBill(db::Connection& conn, const CashBillState& st, const CashBill& bill,
                              const IncomeSaveRules& rules)
{
    // A refusal returns before the connection is touched.
    const CashSaveResult checked = CheckIncomeBill(st, bill, rules);
    if (!checked.Ok())
        return checked;
    IncomeWriter writer(conn, st, bill);
    return writer.run();
}

} // namespace cash
