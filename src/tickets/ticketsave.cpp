/*
 * Checks a ticket bill, builds its confirmation and note texts, and saves it in one database
 * transaction. The save writes the header with a newly numbered serial, the receipt rows when
 * stored value pays, and the owner's flag. It then writes the card's stored-value, credit, points
 * and totals postings, and finally the count-card deduction. WriteTicketBill creates a
 * TicketWriter whose run() calls these steps in order and stops at the first failure, so nothing
 * is committed. The writer uses the connection and the step, outcome and message state of its
 * private CardPostingWriter base, and result() turns that state into a TicketWriteResult. The card
 * and receipt postings take their direction from the bill's AmountSign.
 */
#include "tickets/ticketsave.h"
#include "tickets/ticketpricing.h"

#include "cards/cardledger.h"
#include "core/aissettings.h"
#include "core/billno.h"
#include "core/billperiod.h"
#include "core/chinesemoney.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vberror.h"
#include "platform/vbrt/vbrt.h"
#include "sale/cardpostings.h"
#include "sale/salemoney.h"

using bills::Decimal;
using vb::Currency;

namespace {

const QString TicketBillType = QStringLiteral("售票单");

// A negative sign negates the amount; any other sign, 0 included, leaves it as it is.
Currency signedAmount(Currency c, int sign) { return sign < 0 ? Currency::fromRaw(-c.raw) : c; }
bool blank(const QString& text) { return text.trimmed().isEmpty(); }
// An absent card balance is written as Null, not 0.
vb::Variant balanceOrNull(const std::optional<Currency>& amount)
{
    return amount ? vb::Variant(*amount) : vb::Variant::null();
}

// A bill's date in the one stored form (a date alone at 00:00:00); a text that is no date goes
// in as it is.
vb::Variant storedDate(const QString& text)
{
    const QDateTime d = vb::ParseDateText(text);
    return d.isValid() ? vb::Variant(d) : vb::Variant(text);
}

bool isReturnWord(const QString& word) { return word == u"退销" || word == u"退卖" || word == u"退消"; }

class TicketWriter : private CardPostingWriter {
public:
    TicketWriter(const TicketBill& in, const TicketWriteSettings& s)
        : CardPostingWriter(AisConnection()), in_(in), s_(s)
    {
    }
    TicketWriteResult run();

private:
    // The writer holds the caller's bill and settings by reference, so it must not outlive them.
    const TicketBill& in_;
    const TicketWriteSettings& s_;
    TicketWriteResult r_;
    QString filmText_;
    QString number_;   // the header's number

    int d() const { return in_.AmountSign(); }
    // prefix + word + "：" + bill name + ") " + film text + note
    QString postingNote(const QString& prefix) const
    {
        return prefix + in_.Word + QStringLiteral("：") + s_.BillName + QStringLiteral(") ") + filmText_ + in_.Note;
    }
    bool header();
    bool receipts();
    bool owner();
    bool cardPostings();
    bool counts();
    TicketWriteResult& result();
};

TicketWriteResult& TicketWriter::result()
{
    // Any outcome other than Saved or Refused maps to Failed. A refusal's focus follows
    // CheckTicketBill's for the same message: 16 for the stored-value excess, −1 for a closed
    // period, and 36 for any other refusal, such as the count excess.
    r_.outcome = outcome_ == Outcome::Saved     ? TicketWriteResult::Outcome::Saved
                 : outcome_ == Outcome::Refused ? TicketWriteResult::Outcome::Refused
                                                : TicketWriteResult::Outcome::Failed;
    r_.StepMessage = message_;
    r_.Detail = detail_;
    if (r_.outcome == TicketWriteResult::Outcome::Refused)
        r_.Focus = message_ == u"超出储值卡金额！" ? 16 : message_ == PeriodClosedText ? -1 : 36;
    return r_;
}

bool TicketWriter::header()
{
    NumberedBill bill;
    bill.BillType = TicketBillType;
    bill.Word = in_.Word;
    // The copy carries the discount flag and the serial and number the row needs, leaving the
    // caller's bill untouched. Absent card balances are stored as 0.
    TicketBill row = in_;
    row.PerItemDiscount = s_.RebateRule != u"不折扣" && s_.RebateOption == u"单品折扣";
    row.CardMoney = in_.Card.Money.value_or(Currency{});
    row.CardSumMark = in_.Card.SumMark.value_or(Decimal());
    row.CardCntRemain = in_.Card.CntRemain.value_or(Decimal());
    const QString columns = TicketBillColumns().join(QStringLiteral(", "));
    QStringList marks;
    // The insert has one placeholder per column, so TicketBillRow's values must follow the
    // TicketBillColumns order.
    for (qsizetype i = 0; i < TicketBillColumns().size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("Insert Into ICFilmSales (") + columns + QStringLiteral(") Values (")
                        + marks.join(QStringLiteral(", ")) + u')';
    // numbered allocates the serial and number and runs the callback with them. The callback
    // returns the connection's last error after the insert.
    return numbered(bill, QStringLiteral("存入主") + TicketBillType + QStringLiteral("表失败！"),
                    [&](const NumberedBill& b) {
        r_.Serial = b.Serial;
        r_.Number = QString::number(b.Number);
        // number_ is kept for the receipt rows, which is why header() runs before receipts().
        number_ = r_.Number;
        row.Serial = b.Serial;
        row.Number = number_;
        db::Params values = TicketBillRow(row);
        // The fifth value is replaced with the stored date form, so a parseable date goes in as a
        // date.
        values[4] = storedDate(in_.Date);
        conn_.Execute(sql, values);
        return conn_.LastError();
    });
}

bool TicketWriter::receipts()
{
    // Receipt rows are written only when the stored value pays something.
    if (in_.CardPay == Currency{})
        return true;
    struct Row {
        QString word;
        Currency amount;
        QString note;
    };
    // With sign 1 the 应收 row carries +receivable and the 储值卡 row carries −CardPay; a negative sign
    // swaps both. Each row is numbered under ReceiptBillType with its own word and points back to
    // this bill through Period0, Group0 and Num0.
    const Row rows[] = {
        {QStringLiteral("应收"), signedAmount(in_.Receivable(), d()),
         u'(' + in_.Word + u':' + s_.BillName + QStringLiteral(") ") + filmText_ + in_.Note},
        {QStringLiteral("储值卡"), signedAmount(in_.CardPay, -d()),
         u'(' + in_.Word + QStringLiteral("-储值卡：") + s_.BillName + QStringLiteral(") ") + filmText_ + in_.Note},
    };
    for (const Row& row : rows) {
        NumberedBill bill;
        bill.BillType = ReceiptBillType;
        bill.Word = row.word;
        GatheringRow gathering;
        gathering.Period = in_.Period;
        gathering.Period0 = in_.Period;
        gathering.Group0 = in_.Word;
        gathering.Num0 = number_;
        gathering.Date = storedDate(in_.Date);
        gathering.ClientNo = in_.Counterpart;
        gathering.Amount = row.amount;
        gathering.Note = LeftAnsiBytes(row.note, 60);
        gathering.Maker = in_.Operator;
        gathering.CardNo = in_.CardNo;
        gathering.ShiftId = in_.ShiftId;
        step_ = ReceiptRowStep;
        if (!settled(InsertGatheringRow(conn_, bill, gathering)))
            return false;
    }
    return true;
}

bool TicketWriter::owner()
{
    // The step is set before the early return so a failed update reports it. Only an owner whose
    // FFlag is exactly N is changed, to Y.
    step_ = QStringLiteral("更新客户信息表失败！");
    if (in_.Client.Value(QStringLiteral("FFlag")) != u"N")
        return true;
    return exec(QStringLiteral("Update MMClient SET FFlag='Y' WHERE FNO = ?"), {in_.Counterpart.trimmed()});
}

bool TicketWriter::cardPostings()
{
    const int dir = d();
    const QString cardNo = in_.CardNo;
    // The card pays only when CardPay is nonzero and a card number is given. net is Amount signed
    // by direction and drives the credit and totals postings.
    const bool cardPays = in_.CardPay != Currency{} && !blank(cardNo);
    const Currency net = signedAmount(in_.Amount, dir);
    const QString up = QStringLiteral("充"), down = QStringLiteral("减");

    // 1. The stored value paid.
    if (cardPays
        && !storedValueRow(dir == 1 ? down : up, cardNo, balanceOrNull(in_.Card.MaxMoney), balanceOrNull(in_.Card.Money),
                           signedAmount(in_.CardPay, -dir), LeftAnsiBytes(postingNote(QStringLiteral("(")), 60)))
        return false;
    // 2. The consumption credit.
    const bool consumeCredit =
        s_.ConsumeAddRule == u"启用" && CardFlagSet(in_.Card.Value(QStringLiteral("FConsumeAddFlag")));
    // The credit follows net, so its amount is negative on a reversed bill, where the row is 减.
    const Currency consumeAmount = consumeCredit ? net.times(s_.ConsumeAddRate) : Currency{};
    if (consumeCredit
        && !storedValueRow(dir == 1 ? up : down, cardNo, balanceOrNull(in_.Card.MaxMoney), balanceOrNull(in_.Card.Money),
                           consumeAmount, LeftAnsiBytes(postingNote(QStringLiteral("[消费储值](")), 60)))
        return false;
    // 3. The introducer's credit; the row carries the bill card's balances.
    const QString introducer = in_.Client.Value(QStringLiteral("FIntroducerNo"));
    // The introducer credit needs only the rule and a nonempty FIntroducerNo on the owner; the
    // card's flag is not consulted.
    const bool introducerCredit = s_.IntroducerAddRule == u"启用" && !introducer.isEmpty();
    const Currency introducerAmount = introducerCredit ? net.times(s_.IntroducerAddRate) : Currency{};
    if (introducerCredit
        && !storedValueRow(dir == 1 ? up : down, introducer, balanceOrNull(in_.Card.MaxMoney), balanceOrNull(in_.Card.Money),
                           introducerAmount, LeftAnsiBytes(postingNote(QStringLiteral("[介绍储值](")), 60)))
        return false;
    // 4. The points.
    const bool points = !in_.Points.isZero();
    // The mark change is Points times the sign: 增 with sign 1, 减 otherwise.
    const double markChange = (in_.Points * Decimal::fromInt(dir)).toDouble();
    if (points
        && !pointsRow(dir == 1 ? QStringLiteral("增") : down, cardNo, in_.Amount, s_.CardMarkLevel, markChange,
                      LeftAnsiBytes(postingNote(QStringLiteral("(")), 60)))
        return false;
    // 5. The card's totals; the stored value paid never takes the balance below zero.
    CardTotals t;
    t.CardNo = cardNo;
    t.ReturnWord = isReturnWord(in_.Word);
    // The totals move by the signed net. MoneyOut is set only when the card pays, and MarkChange
    // only when points were posted.
    t.Consume = t.TotalConsume = net;
    if (cardPays)
        t.MoneyOut = signedAmount(in_.CardPay, dir);
    if (points)
        t.MarkChange = markChange;
    t.GuardMoney = true;
    if (!cardTotals(t, QStringLiteral("超出储值卡金额！"), QStringLiteral("超出储值卡金额！")))
        return false;
    // 6. The consumption credit on the balance: the card must take it.
    if (consumeCredit && !creditBalance(cardNo, consumeAmount, true))
        return false;
    // 7. The introducer's credit: no such card changes nothing.
    if (introducerCredit) {
        step_ = QStringLiteral("存入介绍人会员卡表失败！");
        if (!creditBalance(introducer, introducerAmount, false))
            return false;
    }
    // The count postings run last, after the card totals and in the same transaction.
    return counts();
}

bool TicketWriter::counts()
{
    // Nothing is posted for a count amount of 0.
    if (in_.CountAmount == Currency{})
        return true;
    const int dir = d();
    const QString cardNo = in_.CardNo;
    const Decimal qty = in_.FilmQty.roundedTo(4);
    // The quantity is rounded to 4 places and negated for sign 1, so 2 tickets deduct −2 counts
    // and a reversed bill restores +2.
    const double q = (qty * Decimal::fromInt(-dir)).toDouble();
    const auto exceeds = [](const QString&) { return QStringLiteral("超出计次卡计次数量！"); };
    // The three postings stop at the first failure through &&, and the count total is skipped for
    // a zero quantity. The note is cut to 30 characters with left(), unlike the 60-byte cut of the
    // stored-value notes.
    return countRow(dir == 1 ? QStringLiteral("减") : QStringLiteral("充"), cardNo, s_.CountItemCode,
                    TicketNumber(in_.Item.Value(QStringLiteral("FCntSnprc"))), q,
                    postingNote(QStringLiteral("(")).left(30))
           && countItem(cardNo, s_.CountItemCode, q, exceeds)
           && (qty.isZero() || cardCountTotal(cardNo, q, exceeds));
}

TicketWriteResult TicketWriter::run()
{
    setPostingKey(in_.Period, storedDate(in_.Date), in_.Operator);
    step_ = QStringLiteral("存入主") + TicketBillType + QStringLiteral("表失败！");
    db::Transaction trans(conn_, &TransState);
    if (!trans.Ok()) {
        fail(trans.LastError().Description);
        return result();
    }
    // When periodCurrent returns false nothing has been written yet.
    if (!periodCurrent(in_.Period))
        return result();
    // The film text is built once before the steps, because the receipt and posting notes all
    // append it.
    filmText_ = TicketFilmText(in_, s_.AmountDecimals);
    try {
        // cardPostings() ends with counts(), so this one chain covers every write. A VbError
        // thrown by any step is reported like a step failure.
        if (!header() || !receipts() || !owner() || !cardPostings())
            return result();   // the guard rolls everything back
    } catch (const vb::VbError& e) {
        fail(e.description());
        return result();
    }
    // The step changes only now, so a commit failure reads differently from any step failure.
    step_ = QStringLiteral("销售单保存事物完成失败！");
    if (!trans.Commit()) {
        fail(trans.LastError().Description);
        return result();
    }
    // On success, message and detail are cleared so no step text is left in the result.
    outcome_ = Outcome::Saved;
    message_.clear();
    detail_.clear();
    return result();
}

} // namespace

TicketCheckSettings TicketCheckSettings::Read()
{
    TicketCheckSettings s;
    s.EmployeeRequired = TicketSetting("FSalesEmployeeRule") == u"必须输入";
    return s;
}

// The checks run in a fixed order and the first failure is returned with the focus the window
// moves to. An empty TicketRefusal lets the bill be saved.
TicketRefusal CheckTicketBill(const TicketBill& b, const TicketCheckSettings& s)
{
    const auto refused = [](const char* message, int focus) { return TicketRefusal{QString::fromUtf8(message), focus}; };
    const int dir = b.AmountSign();
    if (blank(b.CardNo))
        return refused("请刷卡！", 14);
    if (b.Serial == 0)
        return refused("单据流水号未指定！", 0);
    if (b.Period < 0)
        return refused("单据期间未指定！", -1);
    if (blank(b.Word))
        return refused("单据字未指定！", -1);
    if (blank(b.Number))
        return refused("单据号未指定！", 3);
    if (blank(b.Date))
        return refused("单据日期未指定！", 4);
    if (s.EmployeeRequired && blank(b.EmployeeNo))
        return refused("业务员未指定！", -1);
    if (b.StoredValueTicked && b.CountCardTicked)
        return refused("不能同时使用储值卡和计次卡来结算！", -1);
    // The balance is compared with CardPay times the sign, so with a negative sign any balance of
    // at least −CardPay passes. An absent balance counts as 0.
    if (b.StoredValueTicked && b.Card.Money.value_or(Currency{}) < signedAmount(b.CardPay, dir))
        return refused("超出储值卡金额！", 16);
    // The item's FCntQty is compared with the quantity times the sign in the same way.
    if (b.CountCardTicked
        && Decimal::fromText(b.Item.Value(QStringLiteral("FCntQty"))) < b.FilmQty * Decimal::fromInt(dir))
        return refused("超出计次卡计次数量！", 36);
    // Any difference between the amount due and CardPay refuses, whether CardPay is larger or
    // smaller.
    if (b.StoredValueTicked && b.AmountDue() != b.CardPay)
        return refused("储值卡收款金额不能小于应收金额！", -1);
    // The boxes hold unsigned amounts: a negative one would turn a deduction into a credit.
    if (b.FilmQty.sign() < 0)
        return refused("数量不能小于零！", 36);
    if (b.CardPay < Currency{} || b.CountAmount < Currency{})
        return refused("金额不能小于零！", b.CardPay < Currency{} ? 16 : -1);
    // A bill with neither option ticked passes only when nothing is due.
    if (!b.StoredValueTicked && !b.CountCardTicked && b.AmountDue() != Currency{})
        return refused("没有指定结算方式！", 400);
    return {};
}

QString TicketFilmText(const TicketBill& b, int amountDecimals)
{
    return QStringLiteral("《") + b.FilmName + QStringLiteral("》 ￥:") + RoundedText(b.FilmPrice, amountDecimals)
           + QStringLiteral("张/元  ") + b.FilmTime + QStringLiteral(" （") + b.FilmRoom + QStringLiteral("）");
}

// 结算方式 reads 储值卡 when stored value is ticked and 计次卡 otherwise, even with neither ticked. The
// quantity label is 购票数量 only for sign 1.
QString TicketConfirmText(const TicketBill& b, int decimals)
{
    const QString tab = QStringLiteral("\t");
    const QStringList lines = {
        QStringLiteral("会员卡号：") + b.CardNo + tab + QStringLiteral("卡片类型：")
            + b.Card.Value(QStringLiteral("FCardType")) + QString(20, u' '),
        QString(),
        QStringLiteral("影片名称：《") + b.FilmName + QStringLiteral("》"),
        QString(),
        QStringLiteral("放映时间：") + b.FilmTime + tab + tab + QStringLiteral("放 映 厅：") + b.FilmRoom,
        QString(),
        QStringLiteral("票　　价：") + RoundedText(b.FilmPrice, decimals) + tab + tab
            + (b.AmountSign() == 1 ? QStringLiteral("购票数量：") : QStringLiteral("退票数量："))
            + b.FilmQty.plainText(),
        QString(),
        QStringLiteral("原价金额：") + RoundedText(b.AmountBefore, decimals) + tab + tab + QStringLiteral("折后金额：")
            + RoundedText(b.Amount, decimals),
        QString(),
        QStringLiteral("结算方式：") + (b.StoredValueTicked ? QStringLiteral("储值卡") : QStringLiteral("计次卡")),
        QString(),
        QString(),
        QStringLiteral("确认要保存吗？"),
    };
    // The lines are joined with CR LF, and one more CR LF ends the text.
    return lines.join(vb::vbCrLf) + vb::vbCrLf;
}

TicketWriteSettings TicketWriteSettings::Read(const QString& billName)
{
    TicketWriteSettings s;
    s.BillName = billName;
    s.RebateRule = TicketSetting("FRebateRule");
    s.RebateOption = TicketSetting("FRebateOption");
    s.ConsumeAddRule = TicketSetting("FConsumeAddRule");
    s.ConsumeAddRate = vb::Val(TicketSetting("FConsumeAddRate"));
    s.IntroducerAddRule = TicketSetting("FIntroducerAddRule");
    s.IntroducerAddRate = vb::Val(TicketSetting("FIntroducerAddRate"));
    const QString level = TicketSetting("FCardMarkLevel").trimmed();
    // A blank FCardMarkLevel is passed on as Null; any other text goes through vb::Val.
    s.CardMarkLevel = level.isEmpty() ? vb::Variant::null() : vb::Variant(vb::Val(level));
    s.CountItemCode = TicketSetting("FCntIncode").trimmed();
    // vb::Val turns a blank setting into 0 decimals.
    s.AmountDecimals = int(vb::Val(TicketSetting("FDecimalJE")));
    return s;
}

TicketWriteResult WriteTicketBill(const TicketBill& bill, const TicketWriteSettings& settings)
{
    // Each save gets a new writer, so the result and number state never carry over from one save
    // to the next.
    TicketWriter writer(bill, settings);
    return writer.run();
}
