/*
 * Writes a priced sale to the database inside one transaction. WriteSale builds a SaleWriter whose
 * run sets the posting key, opens the transaction and checks the period. It then calls header,
 * receipts, client and storage, card postings, card exchange and lines in that order, stopping at
 * the first false. Each step sets step_ before its writes, so a failure reports where it stopped,
 * and result() copies the posting writer's outcome_, message_ and detail_ into a SaleWriteResult.
 * The free functions read the settings, check a bill before saving, build posting notes, and look
 * up card-level offers and new-card states.
 */
#include "sale/salewrite.h"
#include "sale/cardpostings.h"
#include "sale/salepricing.h"

#include "cards/cardledger.h"
#include "core/aissettings.h"
#include "core/billno.h"
#include "core/chinesemoney.h"
#include "core/dbconn.h"
#include "goods/stockposting.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vberror.h"
#include "platform/vbrt/vbrt.h"
#include "sale/salekinds.h"
#include "sale/salemoney.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using vb::Currency;

const QString SaleBillType = QStringLiteral("销货单");

// A negative sign negates raw; a zero or positive sign keeps the amount as it is.
Currency signedBy(Currency c, int sign) { return sign < 0 ? Currency::fromRaw(-c.raw) : c; }
Currency neg(Currency c) { return Currency::fromRaw(-c.raw); }
double number(const QString& text) { return vb::Val(text); }

// A bill's date as the one stored form; a text that is no date goes in as it is.
vb::Variant dateValue(const QString& text)
{
    const QDateTime d = vb::ParseDateText(text);
    // A text that does not parse as a date is stored as the text itself.
    return d.isValid() ? vb::Variant(d) : vb::Variant(text);
}

// A balance read with the card: Null when it was not read.
vb::Variant orNull(const std::optional<Currency>& amount)
{
    return amount ? vb::Variant(*amount) : vb::Variant::null();
}

// A return word lowers the visit counts.
bool returnWord(const QString& word)
{
    return word == u"退销" || word == u"退卖" || word == u"退消";
}

class SaleWriter : private CardPostingWriter {
public:
    // The posting-writer base receives the shared connection, and conn_, step_, outcome_, message_
    // and detail_ come from it.
    SaleWriter(const SaleBill& in, const SaleWriteSettings& s) : CardPostingWriter(AisConnection()), in_(in), s_(s) {}

    SaleWriteResult run();

private:
    // Both references must outlive the writer; WriteSale keeps the bill and the settings alive for
    // the writer's whole life.
    const SaleBill& in_;
    const SaleWriteSettings& s_;
    SaleWriteResult r_;
    QString cardNo_;
    // The quantities of the count lines are summed across the line() calls, and lines() then posts
    // the total to the card.
    bills::Decimal countTotal_;

    int d() const { return in_.Direction; }
    QString firstName() const { return in_.Lines.empty() ? QString() : in_.Lines.front().Name; }
    int lineCount() const { return int(in_.Lines.size()); }
    Currency receivable() const { return in_.Receivable; }
    Currency pay(GatherRow row) const { return in_.Payments[std::size_t(row)]; }
    // A negative period is written as 0.
    qint32 period() const { return std::max(in_.Period, 0); }
    // The sign of the points on the card: the bill's direction and the points direction.
    bills::Decimal markSign() const { return bills::Decimal::fromInt(in_.MarkDirection * d()); }
    // "计次品项［code］消费次数超出范围［left］。"
    QString countRefusal(const QString& code, const QString& left) const
    {
        return QStringLiteral("计次品项［") + code + QStringLiteral("］消费次数超出范围［") + left + QStringLiteral("］。");
    }
    SaleWriteResult& result()
    {
        // Any outcome other than Saved or Refused is reported as Failed.
        r_.outcome = outcome_ == Outcome::Saved     ? SaleWriteResult::Outcome::Saved
                     : outcome_ == Outcome::Refused ? SaleWriteResult::Outcome::Refused
                                                    : SaleWriteResult::Outcome::Failed;
        r_.StepMessage = message_;
        r_.Detail = detail_;
        return r_;
    }

    bool header();
    bool receipts();
    bool clientAndStorage();
    bool cardPostings();
    bool cardExchange();
    bool lines();
    bool line(int index, const SaleLine& l);
};

bool SaleWriter::header()
{
    NumberedBill bill;
    bill.BillType = SaleBillType;
    bill.Word = in_.Word;
    bill.Options = QStringLiteral("FSN=T,FNUM=F");
    bill.AdvanceNumber = false;
    bill.NumberText = in_.Number;
    const int dir = d();
    // Option 1 is stored only for a per-line scope when the rule is not "不折扣"; everything else
    // stores 0.
    const int rebateOption = s_.RebateRule == u"不折扣" ? 0 : (in_.PerLineDiscount ? 1 : 0);
    // An empty rate is stored as -1.
    const double rebateRate = in_.RebateRate.isEmpty() ? -1.0 : number(in_.RebateRate);
    const Currency cardMoney = in_.Card.Money.value_or(Currency{});
    // Header amounts are signed by the direction, so a return stores negative amounts.
    const auto money = [dir](Currency amount) { return vb::Variant(signedBy(amount, dir)); };
    const bool ok = numbered(bill, QStringLiteral("存入主") + SaleBillType + QStringLiteral("表失败！"),
                             [&](const NumberedBill& b) {
        // The serial that numbered hands to the callback is recorded in the result.
        r_.Serial = b.Serial;
        conn_.Execute(
            QStringLiteral("Insert Into ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FClientNo, "
                           "FIamt, FInIamt, FCashGathering, FNote, FEmployeeNo, F业务员, F发货人, F收货人, F制单人, "
                           "FFlag, FPosNo, FCardNo, FCardMoney, FSamt, FRebateRate, FCardGathering, FGiveChange, "
                           "FAddMark, FSumMark, FRebateOption, FCntJE, 抹零, 班次ID, FQDGathering, FJZGathering, "
                           "FJQGathering, FXYGathering, FZPGathering, FQTGathering) Values (?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            db::Params{b.Serial, period(), in_.Word, in_.Number, dateValue(in_.Date), in_.StorageNo,
                       in_.Counterpart, money(in_.Amount), money(in_.Cost), money(pay(GatherRowCash)), in_.Note,
                       in_.EmployeeNo, in_.Salesperson, in_.Issuer, in_.Receiver, in_.Operator, in_.PosNo, in_.CardNo,
                       cardMoney, money(in_.AmountBefore), rebateRate, money(pay(GatherRowCard)),
                       money(in_.Change.value_or(Currency{})), (in_.Points * markSign()).toDouble(),
                       in_.Card.SumMark.toDouble(), vb::Variant::integer(qint16(rebateOption)),
                       money(in_.CountAmount), money(in_.RoundOff), in_.ShiftId, money(pay(GatherRowFree)),
                       money(pay(GatherRowAccount)), money(pay(GatherRowVoucher)), money(pay(GatherRowCredit)),
                       money(pay(GatherRowCheque)), money(pay(GatherRowOther))});
        // Returning the connection's last error lets numbered decide whether the insert succeeded.
        return conn_.LastError();
    });
    if (!ok)
        return false;

    step_ = QStringLiteral("更新POS设置表失败！");
    // After the header, the POS row records this bill's number.
    return exec(QStringLiteral("Update MMPos SET FBillNo = ? WHERE FPosNo= ?"), {in_.Number, in_.PosNo});
}

bool SaleWriter::receipts()
{
    struct Row {
        QString word;
        Currency amount;
        QString infix;
        bool card;
        QString approver;
    };
    const int dir = d();
    // The receivable: the three boxes it is made of; when the receivable is rounded to fewer
    // decimals than the amounts, the rounded box, which is what the payments settle.
    Currency due = in_.Amount - in_.CountAmount - in_.RoundOff;
    // With receivable decimals of 0 and amount decimals of 2, the rounded receivable box is posted
    // instead of the three-box sum.
    if (s_.ReceivableDecimals < s_.AmountDecimals)
        due = receivable();
    const QString approverInfix = QStringLiteral("-(") + in_.FreeApprover + QStringLiteral(")免单：");
    // Payments are negated against the signed due, and the change row is not, so with due 98.50,
    // cash 100 and change 1.50 the rows total zero. The change row is the only one without the
    // card number.
    const std::vector<Row> rows = {
        {QStringLiteral("应收"), signedBy(due, dir), QStringLiteral("："), true, QString()},
        {QStringLiteral("现金"), neg(signedBy(pay(GatherRowCash), dir)), QStringLiteral("-现金收款："), true, QString()},
        {QStringLiteral("现金"), signedBy(in_.Change.value_or(Currency{}), dir), QStringLiteral("-找零："), false, QString()},
        {QStringLiteral("储值卡"), neg(signedBy(pay(GatherRowCard), dir)), QStringLiteral("-卡收款："), true, QString()},
        {QStringLiteral("免单"), neg(signedBy(pay(GatherRowFree), dir)), approverInfix, true, in_.FreeApprover},
        {QStringLiteral("现金券"), neg(signedBy(pay(GatherRowVoucher), dir)), QStringLiteral("-现金券收款："), true, QString()},
        {QStringLiteral("信用卡"), neg(signedBy(pay(GatherRowCredit), dir)), QStringLiteral("-信用卡收款："), true, QString()},
        {QStringLiteral("支票"), neg(signedBy(pay(GatherRowCheque), dir)), QStringLiteral("-支票收款："), true, QString()},
        {QStringLiteral("其它"), neg(signedBy(pay(GatherRowOther), dir)), QStringLiteral("-其它收款："), true, QString()},
    };
    const vb::Variant date = dateValue(in_.Date);
    const qint32 period = std::max(in_.Period, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // Zero payment rows are skipped, but the receivable row is always written, even at zero.
        if (i > 0 && row.amount == Currency{})
            continue;
        NumberedBill bill;
        bill.BillType = ReceiptBillType;
        bill.Word = row.word;
        const QString note = PostingNote(QString(), in_.Word, row.infix, firstName(), lineCount(), in_.Note);
        GatheringRow gathering;
        gathering.Period = period;
        gathering.Period0 = period;
        gathering.Group0 = in_.Word;
        gathering.Num0 = in_.Number;
        gathering.Date = date;
        gathering.ClientNo = in_.Counterpart;
        gathering.Amount = row.amount;
        gathering.Note = note;
        gathering.Maker = in_.Operator;
        // The card number is taken from cardNo_ as it stands when this step runs, before
        // cardExchange.
        gathering.CardNo = row.card ? cardNo_ : QString();
        gathering.Employee = row.approver;
        gathering.ShiftId = in_.ShiftId;
        step_ = ReceiptRowStep;
        if (!settled(InsertGatheringRow(conn_, bill, gathering)))
            return false;
    }
    return true;
}

bool SaleWriter::clientAndStorage()
{
    if (!in_.Counterpart.isEmpty()) {
        step_ = QStringLiteral("更新客户信息表失败！");
        // Return words subtract a visit and all other words add one; the total consumed grows by
        // the signed receivable.
        const QString visits = returnWord(in_.Word) ? QStringLiteral(" - 1") : QStringLiteral(" + 1");
        if (!exec(QStringLiteral("Update MMClient SET FTotalCount=IIF(ISNULL(FTotalCount),0,FTotalCount)") + visits
                      + QStringLiteral(",FTotalConsume=IIF(ISNULL(FTotalConsume),0,FTotalConsume)+?,FFlag='Y' "
                                       "WHERE FNO = ?"),
                  {signedBy(receivable(), d()), in_.Counterpart.trimmed()}))
            return false;
    }
    step_ = QStringLiteral("更新仓库信息表失败！");
    // The storage flag is written only where it is not already 'Y'.
    return exec(QStringLiteral("Update MMStorage SET FFlag= 'Y' WHERE FStorageNo = ? and FFlag <> 'Y'"),
                {in_.StorageNo.trimmed()});
}

bool SaleWriter::cardPostings()
{
    const int dir = d();
    const Currency cardPay = pay(GatherRowCard);
    const bool earnsOrSpends = !in_.Points.isZero();
    const bool hasCard = !cardNo_.trimmed().isEmpty();
    const auto note = [&](const QString& prefix) {
        return PostingNote(prefix, in_.Word, QStringLiteral("："), firstName(), lineCount(), in_.Note);
    };

    // 1. The card payment.
    if (cardPay != Currency{} && hasCard
        && !storedValueRow(dir == -1 ? QStringLiteral("充") : QStringLiteral("减"), cardNo_,
                           orNull(in_.Card.MaxMoney), orNull(in_.Card.Money), neg(signedBy(cardPay, dir)),
                           note(QString())))
        return false;

    // 2. The consumption credit.
    const Currency signedDue = signedBy(receivable(), dir);
    // The credit requires both the setting to be "启用" and the card's own consume flag.
    const bool consumeCredit = s_.ConsumeAddRule == u"启用" && CardFlagSet(in_.Card.ConsumeAddFlag);
    // Example: a receivable of 200 at rate 0.05 credits 10; on a return signedDue is negative, so
    // the credit is negative and the row reads "减".
    const Currency consumeAmount = consumeCredit ? signedDue.times(s_.ConsumeAddRate) : Currency{};
    if (consumeCredit
        && !storedValueRow(dir == 1 ? QStringLiteral("充") : QStringLiteral("减"), cardNo_,
                           orNull(in_.Card.MaxMoney), orNull(in_.Card.Money), consumeAmount,
                           note(QStringLiteral("[消费储值]"))))
        return false;

    // 3. The introducer credit; the row records the introducer card's own balances.
    const bool introducerCredit = s_.IntroducerAddRule == u"启用" && !in_.IntroducerNo.isEmpty();
    const Currency introducerAmount = introducerCredit ? signedDue.times(s_.IntroducerAddRate) : Currency{};
    if (introducerCredit) {
        step_ = QStringLiteral("保存［卡充减单］表失败！");
        vb::Variant maxMoney = vb::Variant::null(), money = vb::Variant::null();
        db::Recordset rs;
        // The introducer card's balances are read inside the transaction; when no row is found
        // they stay Null.
        if (!rs.Open(QStringLiteral("SELECT FMaxMoney, FMoney FROM MMCard WHERE FCardNo = ?"), conn_,
                     {in_.IntroducerNo}))
            return fail(rs.LastError().Description);
        if (!rs.Eof()) {
            maxMoney = rs.Fields(0).Value();
            money = rs.Fields(1).Value();
        }
        rs.Close();
        if (!storedValueRow(dir == 1 ? QStringLiteral("充") : QStringLiteral("减"), in_.IntroducerNo, maxMoney, money,
                            introducerAmount, note(QStringLiteral("[介绍储值]"))))
            return false;
    }

    // 4. The points.
    const bills::Decimal markChangeExact = in_.Points * markSign();
    const double markChange = markChangeExact.toDouble();
    // The row reads "减" when the points direction times the bill direction is -1, and "增"
    // otherwise.
    if (earnsOrSpends && hasCard
        && !pointsRow(in_.MarkDirection * dir == -1 ? QStringLiteral("减") : QStringLiteral("增"), cardNo_,
                      receivable(), s_.CardMarkLevel, markChange, note(QString())))
        return false;

    // 5. The member's card: counts, totals, and what the member spends. Paying with stored
    // value and redeeming points are deductions: they never take the card below zero.
    step_ = QStringLiteral("更新会员卡表（MMCard）失败！");
    if (hasCard) {
        CardTotals t;
        t.CardNo = cardNo_;
        t.ReturnWord = returnWord(in_.Word);
        t.Consume = signedBy(in_.Amount, dir);
        t.TotalConsume = signedDue;
        if (cardPay != Currency{})
            t.MoneyOut = signedBy(cardPay, dir);
        if (earnsOrSpends)
            t.MarkChange = markChange;
        // The money is always guarded, while points are guarded only when they are spent (a points
        // direction of -1).
        t.GuardMoney = true;
        t.GuardMarks = in_.MarkDirection == -1;
        if (!cardTotals(t, QStringLiteral("超出会员卡金额！"), QStringLiteral("超出会员卡累计积分！")))
            return false;
    }

    // 6. The consumption credit on the member's balance (taken back on a return, whatever it
    // leaves).
    if (consumeCredit && !creditBalance(cardNo_, consumeAmount, false))
        return false;

    // 7. The introducer credit on the introducer's balance; no such card changes nothing.
    if (introducerCredit) {
        step_ = QStringLiteral("存入介绍人会员卡表失败！");
        if (!creditBalance(in_.IntroducerNo, introducerAmount, false))
            return false;
    }
    return true;
}

bool SaleWriter::cardExchange()
{
    // Nothing is done when no new card was chosen or the bill has no card.
    if (in_.NewCardNo.isEmpty() || cardNo_.isEmpty())
        return true;
    // The operator chose the card before the save: it must still be blank now.
    step_ = QStringLiteral("检测指定卡片失败！");
    // The card is checked again because its state may have changed since the operator's prompt.
    const NewCardCheck check = CheckNewCard(conn_, in_.NewCardNo);
    if (check.status != NewCardCheck::Status::Blank)
        return fail(check.Message);

    step_ = QStringLiteral("进行换卡操作败！");
    // The swap goes through a temporary number: the new card's row takes the temporary number, the
    // old row takes the new number and type, and the temporary row then takes the old number and
    // type with the state "收回".
    const QString temporary = QString(QChar(255)) + u',' + QChar(255);
    const auto one = [&](const QString& sql, const db::Params& params) {
        // A false return from ExecuteOneRow becomes the writer's failure through failDb.
        return db::ExecuteOneRow(conn_, sql, params) || failDb();
    };
    if (!one(QStringLiteral("Update MMCard SET FCardNo = ? WHERE FCardNo = ?"), {temporary, in_.NewCardNo})
        || !one(QStringLiteral("Update MMCard SET FCardNo = ?, FCardTypeNo = ? WHERE FCardNo = ?"),
                {in_.NewCardNo, in_.NewCardTypeNo, cardNo_})
        || !one(QStringLiteral("Update MMCard SET FCardNo = ?, FCardTypeNo = ?, FCardState = '收回' WHERE FCardNo = ?"),
                {cardNo_, in_.Card.TypeNo, temporary}))
        return false;

    step_ = QStringLiteral("进行有关帐单进行修改败！");
    // Rows in these seven tables that carry the old number are moved to the new one.
    for (const char* table : {"CAGathering", "ICCardAdd", "ICCardCnt", "ICCardCntAdd", "ICCardMark", "ICCardSend",
                              "ICSales"})
        if (!exec(QStringLiteral("Update %1 SET FCardNo = ? WHERE FCardNo = ?").arg(QLatin1String(table)),
                  {in_.NewCardNo, cardNo_}))
            return false;
    // Later steps, including the count postings in lines(), post under the new number.
    cardNo_ = in_.NewCardNo;
    return true;
}

bool SaleWriter::line(int index, const SaleLine& l)
{
    const int dir = d();
    // The quantity is rounded to four places before it becomes a double for the stock and detail
    // writes.
    const double q = l.Qty.roundedTo(4).toDouble();
    const QString code = l.Code.trimmed();
    const Currency cost = l.Cost;

    // The goods item's stock and its warehouse's row, at the moving average.
    const goods::IssueMovement movement{code, in_.StorageNo.trimmed(), dir, q, cost, l.UsedMark};
    // A stock failure carries its own step text, which replaces step_.
    if (const auto failure = goods::PostIssueLine(conn_, movement, {s_.DecimalQty, s_.AmountDecimals, s_.DecimalAvgPrc})) {
        step_ = failure->Step;
        return fail(failure->Description);
    }

    // The line row.
    step_ = QStringLiteral("更新销售明细表失败！");
    const Currency netPrice = l.NetPrice.money();
    if (!exec(QStringLiteral("Insert Into ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, "
                             "FIamt, FInprc, FNote, FFlag, FSnprcOriginal, FMark, FRebateRate, FBJ) Values (?, ?, ?, ?, "
                             "?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?)"),
              {index + 1, period(), in_.Word, in_.Number, code, netPrice, dir * q,
               signedBy((l.NetPrice * l.Qty).money(s_.AmountDecimals), dir), cost, l.Note.trimmed(), l.Price,
               (l.Points * bills::Decimal::fromInt(dir)).toDouble(), l.RebateRate ? l.RebateRate->toDouble() : -1.0,
               l.Mark}))
        return false;

    // Only lines marked "计次" go on to the count-card postings.
    if (l.Mark != u"计次")
        return true;

    // A count line: the count-card bill row, then the item's remaining counts on the card.
    if (!cardNo_.trimmed().isEmpty() && q != 0) {
        const QString note = (QStringLiteral("(") + in_.Word + QStringLiteral("：") + firstName()
                              + QStringLiteral(")  ") + in_.Note)
                                 .left(30);
        // The note is cut to its first 30 characters.
        if (!countRow(dir == 1 ? QStringLiteral("减") : QStringLiteral("充"), cardNo_, l.Code, l.Price, -dir * q,
                      note))
            return false;
    }
    if (!countItem(cardNo_, l.Code, -dir * q, [&](const QString& left) { return countRefusal(code, left); }))
        return false;
    // The exact quantity is added to the total, not the rounded double.
    countTotal_ = countTotal_ + l.Qty;
    return true;
}

bool SaleWriter::lines()
{
    for (int i = 0; i < lineCount(); ++i)
        if (!line(i, in_.Lines[std::size_t(i)]))
            return false;
    // When the count lines total zero, there is no card-total posting.
    if (countTotal_.isZero())
        return true;
    // The card's total remaining counts; a deduction never takes it below zero.
    QString firstCount;
    // A refusal on the card total names the code of the first count line.
    for (const SaleLine& l : in_.Lines)
        if (l.Mark == u"计次") {
            firstCount = l.Code.trimmed();
            break;
        }
    return cardCountTotal(cardNo_, -d() * countTotal_.roundedTo(4).toDouble(),
                          [&](const QString& left) { return countRefusal(firstCount, left); });
}

SaleWriteResult SaleWriter::run()
{
    cardNo_ = in_.CardNo;
    // The posting key is set before the transaction, so every row shares the same period, date and
    // operator.
    setPostingKey(period(), dateValue(in_.Date), in_.Operator);
    // The transaction reserves the file for the header row's write at once: a file that stays
    // busy fails that step.
    step_ = QStringLiteral("存入主") + SaleBillType + QStringLiteral("表失败！");
    db::Transaction trans(conn_, &TransState);
    if (!trans.Ok()) {
        fail(trans.LastError().Description);
        return result();
    }
    // When the period check fails, the outcome it set is returned as it is.
    if (!periodCurrent(period()))
        return result();
    // A VbError thrown in any step becomes a failure carrying its description.
    try {
        if (!header() || !receipts() || !clientAndStorage() || !cardPostings() || !cardExchange() || !lines())
            return result();   // the guard rolls everything back
    } catch (const vb::VbError& e) {
        fail(e.description());
        return result();
    }
    step_ = QStringLiteral("销售单保存事物完成失败！");
    if (!trans.Commit()) {
        fail(trans.LastError().Description);
        return result();
    }
    // The outcome becomes Saved only after the commit succeeds, and any earlier message is then
    // cleared.
    outcome_ = Outcome::Saved;
    message_.clear();
    detail_.clear();
    return result();
}

} // namespace

SaleWriteSettings SaleWriteSettings::Read()
{
    const QString nullOpt = QStringLiteral("处理NULL=T");
    const auto text = [&](const char* name) { return vb::CStr(GetAisSet(QString::fromUtf8(name), nullOpt)); };
    SaleWriteSettings s;
    s.RebateRule = text("FRebateRule");
    s.ConsumeAddRule = text("FConsumeAddRule");
    // A missing rate reads as 0 through Val.
    s.ConsumeAddRate = vb::Val(text("FConsumeAddRate"));
    s.IntroducerAddRule = text("FIntroducerAddRule");
    s.IntroducerAddRate = vb::Val(text("FIntroducerAddRate"));
    const QString level = text("FCardMarkLevel").trimmed();
    // An empty level is stored as Null, not as 0.
    s.CardMarkLevel = level.isEmpty() ? vb::Variant::null() : vb::Variant(vb::Val(level));
    s.DecimalQty = int(vb::Val(text("FDecimalQty")));
    s.DecimalAvgPrc = int(vb::Val(text("FDecimalAvgPrc")));
    s.AmountDecimals = int(vb::Val(text("FDecimalJE")));
    s.ReceivableDecimals = ReceivableDecimalsOf(text("FPARAS"));
    return s;
}

SaleCheckSettings SaleCheckSettings::Read()
{
    const auto text = [](const char* name) {
        return vb::CStr(GetAisSet(QString::fromUtf8(name), QStringLiteral("处理NULL=T")));
    };
    SaleCheckSettings s;
    s.ClientRequired = text("FInputClientRule") == u"必须输入";
    s.EmployeeRequired = text("FSalesEmployeeRule") == u"必须输入";
    return s;
}

// The same checks that SaveBill applies to the boxes are applied to a SaleBill here, and the first
// failing check decides the result. A default SaleRefusal means the bill passes. Focus 100 points
// at the lines, -1 means no focus, and any other number is a box code.
SaleRefusal CheckSale(const SaleBill& b, const SaleCheckSettings& s)
{
    const auto empty = [](const QString& t) { return t.trimmed().isEmpty(); };
    const auto refused = [](const QString& message, int focus) { return SaleRefusal{message, focus}; };
    const bool exchange = b.Word == u"兑";
    if (exchange && empty(b.CardNo))
        return refused(QStringLiteral("没有指定会员卡号！"), 14);
    if (exchange && b.Lines.empty())
        return refused(QStringLiteral("没有兑换明细！"), 100);
    if (b.Lines.empty())
        return refused(QStringLiteral("没有销售明细！"), 100);
    // A serial of 0 counts as unspecified, as does a negative period.
    if (b.Serial == 0)
        return refused(QStringLiteral("单据流水号未指定！"), -1);
    if (b.Period < 0)
        return refused(QStringLiteral("单据期间未指定！"), -1);
    if (empty(b.Word))
        return refused(QStringLiteral("单据字未指定！"), -1);
    if (empty(b.Number))
        return refused(QStringLiteral("单据号未指定！"), 3);
    if (empty(b.Date))
        return refused(QStringLiteral("单据日期未指定！"), -1);
    if (s.ClientRequired && empty(b.Counterpart))
        return refused(QStringLiteral("单据客户未指定！"), -1);
    if (s.EmployeeRequired && empty(b.EmployeeNo))
        return refused(QStringLiteral("业务员未指定！"), -1);
    bool stockLines = false;
    for (const SaleLine& l : b.Lines)
        stockLines = stockLines || l.Stocked;
    if (stockLines && empty(b.StorageNo))
        return refused(QStringLiteral("仓库未指定！"), -1);
    const Currency cardPay = b.Payments[GatherRowCard];
    // What a member spends on a sale is never below nothing (a return keeps its own rule).
    if (b.Direction > 0 && cardPay < Currency{})
        return refused(QStringLiteral("金额不能小于零！"), 16);
    if (b.Direction > 0 && b.MarkDirection < 0 && b.Points.sign() < 0)
        return refused(QStringLiteral("积分不能小于零！"), 21);
    const Currency signedCardPay = signedBy(cardPay, b.Direction);
    if (!empty(b.CardNo) && signedCardPay > Currency{} && b.Card.Money.value_or(Currency{}) < signedCardPay)
        return refused(QStringLiteral("超出会员卡金额！"), -1);
    Currency paid;
    // Every payment row, the card included, is summed, and the change is then taken off.
    for (const Currency& p : b.Payments)
        paid = paid + p;
    paid = paid - b.Change.value_or(Currency{});
    if (paid < b.Receivable)
        return refused(QStringLiteral("收款金额［") + PlainText(paid) + QStringLiteral("］不能小于应收金额［")
                           + PlainText(b.Receivable) + QStringLiteral("］"),
                       -1);
    if (paid > b.Receivable)
        return refused(QStringLiteral("收款金额［") + PlainText(paid) + QStringLiteral("］不能大于应收金额［")
                           + PlainText(b.Receivable) + QStringLiteral("］"),
                       -1);
    return {};
}

QString PostingNote(const QString& prefix, const QString& word, const QString& infix, const QString& firstName,
                    int lineCount, const QString& note)
{
    // Example: an empty prefix, word "销", infix "：", name "Tea", 3 lines and note "x" give
    // "(销：Tea等...)  x", which LeftAnsiBytes then limits to 60.
    const QString text = prefix + u'(' + word + infix + firstName + (lineCount > 1 ? QStringLiteral("等...") : QString())
                         + QStringLiteral(")  ") + note;
    return LeftAnsiBytes(text, 60);
}

SaleWriteResult WriteSale(const SaleBill& bill, const SaleWriteSettings& settings)
{
    SaleWriter writer(bill, settings);
    return writer.run();
}

CardLevelOffer FindCardLevel(db::Connection& conn, const SaleBill& bill)
{
    CardLevelOffer offer;
    // An offer is looked for only on "销" bills that earn positive points and have a card.
    if (bill.Word != u"销" || bill.Points.sign() <= 0 || bill.CardNo.trimmed().isEmpty())
        return offer;
    // Matching types lie above the card's current threshold and at or below the points after this
    // sale, excluding the current type and thresholds of -1; the highest threshold comes first,
    // and only that row is used.
    const bills::Decimal after = bill.Card.SumMark + bill.Points;
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT FCardTypeNo, FCardType FROM MMCardType WHERE FValveMark <> -1 AND "
                                "FCardTypeNo <> ? AND FValveMark > ? AND FValveMark <= ? ORDER BY FValveMark DESC"),
                 conn, {bill.Card.TypeNo, bill.Card.ValveMark.toDouble(), after.toDouble()})) {
        // An open failure sets Error and leaves Found false.
        offer.Error = QStringLiteral("打开卡类型表失败！") + vb::vbCrLf + rs.LastError().Description;
        return offer;
    }
    if (rs.Eof())
        return offer;
    offer.Found = true;
    offer.TypeNo = vb::CStr(NullToEmpty(rs.Fields(0)));
    offer.TypeName = vb::CStr(NullToEmpty(rs.Fields(1)));
    return offer;
}

NewCardCheck CheckNewCard(db::Connection& conn, const QString& cardNo)
{
    NewCardCheck check;
    db::Recordset rs;
    // An open failure leaves status at its default and puts the database error in Message.
    if (!rs.Open(QStringLiteral("SELECT FCardState FROM Card WHERE FCardNo = ?"), conn, {cardNo})) {
        check.Message = rs.LastError().Description;
        return check;
    }
    if (rs.Eof()) {
        check.status = NewCardCheck::Status::NotInFile;
        check.Message = QStringLiteral("此卡没有初始化。");
        return check;
    }
    check.State = vb::CStr(NullToEmpty(rs.Fields(0)));
    // Only the state "待售" counts as blank.
    if (check.State != u"待售") {
        check.status = NewCardCheck::Status::NotBlank;
        check.Message = QStringLiteral("此卡现在的状态为“") + check.State + QStringLiteral("”，不能使用！");
        return check;
    }
    check.status = NewCardCheck::Status::Blank;
    return check;
}
