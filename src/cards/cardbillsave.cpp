/*
 * Checks and saves the three member-card bills: stored value, points and count uses. Each Check
 * function trims its boxes, runs the shared header check and then its own amount checks, and
 * returns the first failing message together with the control that should take the focus. Each
 * Save function creates a CardBillSaver and hands run() a lambda. run() opens the transaction,
 * checks the period, calls the lambda and commits. The lambda writes its rows in order and sets
 * the step text before each write, so a failure names the write that broke. Box texts are parsed
 * as decimals and kept to four places as money, and Direction flips the sign of every amount for a
 * 减 bill.
 */
#include "cards/cardbillsave.h"

#include "bills/decimal.h"
#include "cards/cardledger.h"
#include "core/billno.h"
#include "core/billperiod.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vberror.h"
#include "platform/vbrt/vbrt.h"

namespace {

using vb::Currency;

const QString MemberCardStep = QStringLiteral("存入会员卡表失败！");
// Shared refusal for every negative-amount check; only the focus differs from box to box.
const QString NegativeAmount = QStringLiteral("金额不能小于零！");

// The number a box begins with, exactly.
bills::Decimal BoxNumber(const QString& text)
{
    return bills::Decimal::fromText(text);
}

Currency BoxMoney(const QString& text)
{
    // money(4) keeps four decimal places, so every box amount reaches the database as a four-place
    // Currency.
    return BoxNumber(text).money(4);
}

Currency SignedBy(Currency c, int direction)
{
    // The sign is flipped through the raw integer, and only a negative direction flips it:
    // SignedBy(5.00, -1) is -5.00, while SignedBy(5.00, 0) stays 5.00.
    return direction < 0 ? Currency::fromRaw(-c.raw) : c;
}

// A bill's date as the one stored form; a text that is no date goes in as it is.
vb::Variant StoredDate(const QString& text)
{
    const QDateTime d = vb::ParseDateText(text);
    // An unparsable date is not refused here; its text is passed on to the insert as it is.
    return d.isValid() ? vb::Variant(d) : vb::Variant(text);
}

// Trims the header's boxes (the serial box stays as it is) and checks that each is given, in
// the windows' order.
CardBillCheck CheckHeader(CardBillHeader& bill)
{
    // SerialNum is left out of the trim, so it is checked below exactly as the save wrote it.
    for (QString* box : {&bill.Period, &bill.Group, &bill.Num, &bill.Date, &bill.CardNo, &bill.Note, &bill.UserName})
        *box = vb::Trim(*box);
    // The first empty entry wins, so a bill that lacks both Group and Date reports the group, with
    // focus 2. The period has focus -1, so no control takes the focus.
    const struct {
        const QString& text;
        const char* message;
        int focus;
    } required[] = {
        {bill.SerialNum, "单据流水号未指定！", 0}, {bill.Period, "单据期间未指定！", -1},
        {bill.Group, "单据字未指定！", 2},         {bill.Num, "单据号未指定！", 3},
        {bill.Date, "单据日期未指定！", 4},        {bill.CardNo, "会员卡号不能为空！", 5},
    };
    for (const auto& r : required)
        if (r.text.isEmpty())
            return CardBillCheck{QString::fromUtf8(r.message), r.focus};
    // An empty Message makes Ok() true.
    return CardBillCheck{};
}

// One save: the step in progress and how it ended.
class CardBillSaver {
public:
    // conn_ is a reference to the shared connection, so every write of this save goes through that
    // one connection.
    CardBillSaver() : conn_(AisConnection()) {}

    db::Connection& conn() { return conn_; }
    CardBillSaveResult& result() { return r_; }
    // fail() copies this text into StepMessage, so it must be set before each write; otherwise a
    // failure would report the previous step.
    void step(const QString& message) { step_ = message; }

    // Always returns false, so the work can end with `return s.fail(...)`; run() then returns
    // without committing.
    bool fail(const QString& detail)
    {
        r_.outcome = CardBillSaveResult::Outcome::Failed;
        r_.StepMessage = step_;
        r_.Detail = detail;
        return false;
    }
    // The detail is the connection's last error description.
    bool failDb() { return fail(conn_.LastError().Description); }
    // A refusal reports only the given message; the step in force is ignored and Detail is
    // cleared.
    bool refuse(const QString& message)
    {
        r_.outcome = CardBillSaveResult::Outcome::Refused;
        r_.StepMessage = message;
        r_.Detail.clear();
        return false;
    }
    bool saved()
    {
        r_.outcome = CardBillSaveResult::Outcome::Saved;
        r_.StepMessage.clear();
        r_.Detail.clear();
        return true;
    }

    // The outcome of one numbered insert under the step in force; a failure of the numbering
    // itself shows the numbering's own text as the step.
    bool settled(const NumberedInsertResult& done)
    {
        if (done.Ok)
            return true;
        // The numbering text splits at its first CR LF: the part before it becomes the step and
        // the part after it becomes the detail. "A\r\nB" gives step "A" and detail "B". A text
        // without CR LF becomes the whole step, with an empty detail.
        if (!done.NumberingText.isEmpty()) {
            const qsizetype cut = done.NumberingText.indexOf(vb::vbCrLf);
            step_ = cut < 0 ? done.NumberingText : done.NumberingText.left(cut);
            return fail(cut < 0 ? QString() : done.NumberingText.mid(cut + 2));
        }
        // When the numbering text is empty, the insert itself failed: the step in force stays, and
        // the detail comes from the insert.
        return fail(done.Detail);
    }

    // An update of the card's row that must change it; `refusal` is the refusal when the row
    // is there but its condition held it back.
    bool cardUpdate(const QString& sql, const db::Params& params, const QString& cardNo, const QString& refusal)
    {
        qint64 changed = 0;
        if (!conn_.Execute(sql, params, &changed))
            return failDb();
        // Exactly one changed row is success. Any other count means the card row is missing or the
        // extra AND condition held the row back, and the count below tells the two apart.
        if (changed == 1)
            return true;
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT COUNT(*) FROM MMCard WHERE FCardNo = ?"), conn_, {cardNo}))
            return fail(rs.LastError().Description);
        // With no refusal text, or no card row, this is a plain failure under the current step
        // with an empty detail. Only a card that exists, together with a refusal text, gives a
        // refusal.
        if (refusal.isEmpty() || rs.Fields(0).Value().toLong() == 0)
            return fail(QString());
        return refuse(refusal);
    }

    // Runs `work` in one transaction on the shared connection; any way out but a commit rolls
    // it back. A bill whose period (the period box) was closed since it was begun is refused
    // before anything is written.
    template <class Work>
    CardBillSaveResult run(const QString& period, Work work)
    {
        try {
            // Starts with no step, so a failure to open the transaction reports an empty step
            // line.
            step_.clear();
            AisTransaction trans;
            if (!trans.Ok()) {
                fail(trans.LastError().Description);
                return r_;
            }
            // The period box is turned into a number with Val and checked on the same connection
            // before any write.
            if (const BillPeriodCheck check = CheckBillPeriod(conn_, qint32(vb::Val(period))); !check.current()) {
                // A period that is now closed gives the fixed refusal. Any other non-current
                // answer is a failure, with the check's own message as the step.
                if (check.closed()) {
                    refuse(PeriodClosedText);
                    return r_;
                }
                step_ = check.Message;
                fail(check.Description);
                return r_;
            }
            // A false from the work means r_ was already set by fail() or refuse(). Returning here
            // skips the commit.
            if (!work())
                return r_;
            // The step is cleared so that a failed commit does not report the last write's step.
            step_.clear();
            if (!trans.Commit()) {
                fail(trans.LastError().Description);
                return r_;
            }
            saved();
        } catch (const vb::VbError& e) {
            fail(e.description());
        }
        return r_;
    }

private:
    db::Connection& conn_;
    // Starts as Failed by its default, so only saved() makes Ok() true.
    CardBillSaveResult r_;
    QString step_;
};

} // namespace

CardBillCheck CheckCardAddBill(CardAddBill& bill)
{
    // MaxMoney and Money are trimmed too, although only the amount, received and cash boxes are
    // checked below.
    for (QString* box : {&bill.Amount, &bill.MaxMoney, &bill.Cash, &bill.Received, &bill.Money})
        *box = vb::Trim(*box);
    if (CardBillCheck header = CheckHeader(bill); !header.Ok())
        return header;
    const bills::Decimal amount = BoxNumber(bill.Amount);
    // A zero amount is refused before the sign check, with focus on the amount box 6.
    if (amount.isZero())
        return CardBillCheck{QStringLiteral("充值金额不能为零！"), 6};
    // The boxes are checked in window order: when both received and cash are negative, the focus
    // goes to 11.
    const struct {
        const QString& text;
        int focus;
    } unsigned_[] = {{bill.Amount, 6}, {bill.Received, 11}, {bill.Cash, 8}};
    for (const auto& u : unsigned_)
        if (BoxNumber(u.text).sign() < 0)
            return CardBillCheck{NegativeAmount, u.focus};
    return CardBillCheck{};
}

CardBillSaveResult SaveCardAddBill(CardAddBill& bill)
{
    CardBillSaver s;
    return s.run(bill.Period, [&] {
        db::Connection& conn = s.conn();
        // Any Direction below zero counts as -1; zero and positive values count as +1.
        const int dir = bill.Direction < 0 ? -1 : 1;
        const Currency amount = BoxMoney(bill.Amount);
        const Currency received = BoxMoney(bill.Received);
        const Currency cash = BoxMoney(bill.Cash);
        const qint32 period = qint32(vb::Val(bill.Period));
        const vb::Variant date = StoredDate(bill.Date);

        // The bill row.
        NumberedBill numbered;
        numbered.BillType = StoredValueBillType;
        numbered.Word = bill.Group;
        CardAddRow row;
        row.Period = period;
        row.CardNo = bill.CardNo;
        // An empty MaxMoney box is stored as Null rather than zero.
        row.MaxMoney = bill.MaxMoney.isEmpty() ? vb::Variant::null() : vb::Variant(BoxMoney(bill.MaxMoney));
        row.Money = BoxMoney(bill.Money);
        // A 减 bill of 50 stores AddMoney -50; received money is signed the same way.
        row.AddMoney = SignedBy(amount, dir);
        row.GatheringMoney = SignedBy(received, dir);
        // The column is a text: the signed cash part in plain form.
        row.Gathering = bills::Decimal::fromMoney(SignedBy(cash, dir)).plainText();
        row.Date = date;
        row.UserName = bill.UserName;
        row.Note = bill.Note;
        s.step(QStringLiteral("存入") + StoredValueBillType + QStringLiteral("表失败！"));
        const NumberedInsertResult inserted = InsertCardAddRow(conn, numbered, row);
        // The serial and number are copied before the outcome is checked, so the bill holds what
        // the numbering took even when the insert failed. The receipt rows below link to them.
        bill.SerialNum = QString::number(numbered.Serial);
        bill.Num = QString::number(numbered.Number);
        if (!s.settled(inserted))
            return false;

        // The card: a deduction never takes the balance below zero.
        s.step(MemberCardStep);
        QString sql = QStringLiteral("UPDATE MMCard SET FMoney = IIF(ISNULL(FMoney), 0, FMoney) + ?, "
                                     "FSumAddMoney = IIF(ISNULL(FSumAddMoney), 0, FSumAddMoney) + ? WHERE FCardNo = ?");
        // The parameters follow the placeholders in order: the signed amount, the signed received
        // money, then the card number. The optional floor value is appended last.
        db::Params params{SignedBy(amount, dir), SignedBy(received, dir), bill.CardNo};
        // out is the money leaving the card, and it is positive only for 减: a 减 of 30 gives out
        // 30, while a 充 gives -30 and adds no condition.
        const Currency out = SignedBy(amount, -dir);
        if (out > Currency{}) {
            // With a balance of 20 and a deduction of 30, the condition 20 >= 30 fails and no row
            // changes. cardUpdate then finds the card and refuses with the balance message.
            sql += QStringLiteral(" AND IIF(ISNULL(FMoney), 0, FMoney) >= ?");
            params << out;
        }
        if (!s.cardUpdate(sql, params, bill.CardNo, QStringLiteral("超出会员卡金额！")))
            return false;

        // The receivable and the cash part in the client account, pointing back to the bill.
        const QString amountText = vb::Trim(bill.Amount);
        // Both notes begin with this head, built from the word and the trimmed amount text.
        const QString head = QStringLiteral("卡") + bill.Group + QStringLiteral("值额：") + amountText;
        // The receivable keeps the bill's sign and the cash row takes the opposite sign. A 充 of
        // 100 received and paid in cash writes +100 and -100. The note says 收 for 充 and 退
        // otherwise.
        const struct {
            const char* word;
            Currency amount;
            QString note;
        } rows[] = {
            {"应收", SignedBy(received, dir),
             head + QStringLiteral(",实") + (bill.Group == QStringLiteral("充") ? QStringLiteral("收") : QStringLiteral("退"))
                 + QStringLiteral("金额：") + BoxNumber(bill.Received).plainText()},
            {"现金", SignedBy(cash, -dir), head + QStringLiteral(",现金结算：") + BoxNumber(bill.Cash).plainText()},
        };
        // Each row is numbered as its own receipt bill under its word. Serial0, Period0, Group0
        // and Num0 point back to the card bill.
        for (const auto& r : rows) {
            NumberedBill receipt;
            receipt.BillType = ReceiptBillType;
            receipt.Word = QString::fromUtf8(r.word);
            GatheringRow g;
            g.Period = period;
            g.Serial0 = numbered.Serial;
            g.Period0 = period;
            g.Group0 = bill.Group;
            g.Num0 = bill.Num;
            g.Date = date;
            g.ClientNo = bill.ClientNo;
            g.Amount = r.amount;
            g.Note = r.note;
            g.Maker = bill.UserName;
            g.CardNo = bill.CardNo;
            s.step(ReceiptRowStep);
            // The first failing receipt ends the work, so the transaction rolls back everything
            // written so far, the card update included.
            if (!s.settled(InsertGatheringRow(conn, receipt, g)))
                return false;
        }
        return true;
    });
}

CardBillCheck CheckCardMarkBill(CardMarkBill& bill)
{
    for (QString* box : {&bill.Consume, &bill.Mark})
        *box = vb::Trim(*box);
    if (CardBillCheck header = CheckHeader(bill); !header.Ok())
        return header;
    // Zero consumption and zero points both pass; only a negative value is refused.
    if (BoxNumber(bill.Consume).sign() < 0)
        return CardBillCheck{NegativeAmount, 6};
    if (BoxNumber(bill.Mark).sign() < 0)
        return CardBillCheck{QStringLiteral("积分不能小于零！"), 8};
    return CardBillCheck{};
}

CardBillSaveResult SaveCardMarkBill(CardMarkBill& bill)
{
    CardBillSaver s;
    return s.run(bill.Period, [&] {
        db::Connection& conn = s.conn();
        const int dir = bill.Direction < 0 ? -1 : 1;
        const bills::Decimal sign = bills::Decimal::fromInt(dir);
        // The points are signed through the decimal type before becoming a double: Mark 12.5 on a
        // 减 bill gives -12.5.
        const double mark = (BoxNumber(bill.Mark) * sign).toDouble();

        NumberedBill numbered;
        numbered.BillType = QStringLiteral("卡积分单");
        numbered.Word = bill.Group;
        s.step(QStringLiteral("存入卡积分单表失败！"));
        // InsertNumberedBill hands each numbering pass to this lambda. The lambda copies that
        // pass's serial and number into the bill, so the last pass wins, and returns the
        // connection's last error as the result of the attempt.
        const NumberedInsertResult inserted = InsertNumberedBill(numbered, [&](const NumberedBill& b) {
            bill.SerialNum = QString::number(b.Serial);
            bill.Num = QString::number(b.Number);
            // Consume is stored as signed money, the points as a double, and FFlag as an empty
            // text.
            conn.Execute(QStringLiteral("INSERT INTO ICCardMark (FSerialNum, FPeriod, FGroup, FNum, FDate, FCardNo, "
                                        "FConsume, FMark, FNote, F制单人, FFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                         db::Params{b.Serial, qint32(vb::Val(bill.Period)), b.Word, bill.Num, StoredDate(bill.Date),
                                    bill.CardNo, SignedBy(BoxMoney(bill.Consume), dir), mark, bill.Note,
                                    bill.UserName});
            return conn.LastError();
        });
        if (!s.settled(inserted))
            return false;

        // The card's points: a deduction never takes them below zero.
        s.step(MemberCardStep);
        QString sql = QStringLiteral("UPDATE MMCard SET FSumMark = IIF(ISNULL(FSumMark), 0, FSumMark) + ? WHERE FCardNo = ?");
        db::Params params{mark, bill.CardNo};
        // Only a deduction adds the floor: with 10 points and a deduction of 12, the condition 10
        // >= 12 fails, no row changes and the bill is refused.
        if (mark < 0) {
            sql += QStringLiteral(" AND IIF(ISNULL(FSumMark), 0, FSumMark) >= ?");
            params << -mark;
        }
        // The outcome of the card update is the outcome of the whole work.
        return s.cardUpdate(sql, params, bill.CardNo, QStringLiteral("超出会员卡累计积分！"));
    });
}

CardCntPlaces CardCntPlaces::Read()
{
    const auto places = [](const char* name, int fallback) {
        const vb::Variant v = GetAisSet(QString::fromUtf8(name));
        // A missing setting keeps the default. Any other value is read with Val and clamped to
        // 0..4, so "6" gives 4 and "-1" gives 0.
        return v.isNull() ? fallback : std::clamp(int(vb::Val(vb::CStr(v))), 0, 4);
    };
    CardCntPlaces p;
    // The fallbacks are the struct's defaults: 4 places for quantities, 2 for amounts and 4 for
    // the average price.
    p.Qty = places("FDecimalQty", p.Qty);
    p.Amount = places("FDecimalJE", p.Amount);
    p.AveragePrice = places("FDecimalAvgPrc", p.AveragePrice);
    return p;
}

CardBillCheck CheckCardCntAddBill(CardCntAddBill& bill)
{
    // Price is neither trimmed nor checked, and Received and Due are not checked for sign.
    for (QString* box : {&bill.Incode, &bill.Qty, &bill.Received, &bill.Due})
        *box = vb::Trim(*box);
    if (CardBillCheck header = CheckHeader(bill); !header.Ok())
        return header;
    if (bill.Incode.isEmpty())
        return CardBillCheck{QStringLiteral("商品编码不能为空！"), 6};
    const bills::Decimal qty = BoxNumber(bill.Qty);
    // A zero quantity is refused before a negative one; both put the focus on box 7.
    if (qty.isZero())
        return CardBillCheck{QStringLiteral("数量不能为零！"), 7};
    if (qty.sign() < 0)
        return CardBillCheck{QStringLiteral("数量不能小于零！"), 7};
    return CardBillCheck{};
}

CardBillSaveResult SaveCardCntAddBill(CardCntAddBill& bill, const CardCntPlaces& places)
{
    CardBillSaver s;
    return s.run(bill.Period, [&] {
        db::Connection& conn = s.conn();
        const int dir = bill.Direction < 0 ? -1 : 1;
        const bills::Decimal d = bills::Decimal::fromInt(dir);
        const bills::Decimal q = BoxNumber(bill.Qty);
        const bills::Decimal m = BoxNumber(bill.Due);
        const bills::Decimal r = BoxNumber(bill.Received);
        const bills::Decimal p = BoxNumber(bill.Price);
        const qint32 period = qint32(vb::Val(bill.Period));
        const vb::Variant date = StoredDate(bill.Date);
        // This step is used twice: first when the item is read, then when it is written at the
        // end.
        const QString countItemStep = QStringLiteral("更新计次品项明细表失败！");

        // The bill row.
        NumberedBill numbered;
        numbered.BillType = QStringLiteral("计次充减单");
        numbered.Word = bill.Group;
        s.step(QStringLiteral("存入计次充减单表失败！"));
        const NumberedInsertResult inserted = InsertNumberedBill(numbered, [&](const NumberedBill& b) {
            bill.SerialNum = QString::number(b.Serial);
            bill.Num = QString::number(b.Number);
            // The unit price is stored unsigned. The quantity and the amount due are signed, and
            // the received amount is stored as signed plain text.
            conn.Execute(QStringLiteral("INSERT INTO ICCardCntAdd (FSerialNum, FPeriod, FGroup, FNum, FDate, FCardNo, "
                                        "FIncode, FSnprc, FQty, FGatheringMoney, FGathering, FNote, FUserName, FFlag) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                         db::Params{b.Serial, period, b.Word, bill.Num, date, bill.CardNo, bill.Incode, p.money(4),
                                    (q * d).toDouble(), (m * d).money(4), (r * d).plainText(), bill.Note,
                                    bill.UserName});
            return conn.LastError();
        });
        if (!s.settled(inserted))
            return false;

        // The count-item record as it stands; a 减 bill takes back at most the uses left on the
        // card and on the item.
        s.step(countItemStep);
        db::Recordset item;
        // The item's quantity and price are read before the card changes. Null fields are read as
        // empty text, and a missing row leaves both values as default Decimals.
        if (!item.Open(QStringLiteral("SELECT FQty, FSnprc FROM ICCardCnt WHERE FCardNo = ? AND FIncode = ?"), conn,
                       {bill.CardNo, bill.Incode}))
            return s.fail(item.LastError().Description);
        const bool itemFound = !item.Eof();
        const bills::Decimal q0 = itemFound ? BoxNumber(vb::CStr(NullToEmpty(item.Fields(0)))) : bills::Decimal();
        const bills::Decimal p0 = itemFound ? BoxNumber(vb::CStr(NullToEmpty(item.Fields(1)))) : bills::Decimal();
        item.Close();
        // Only a 减 bill checks limits. A missing item, or a missing card, is a failure with an
        // empty detail.
        if (dir < 0) {
            if (!itemFound)
                return s.fail(QString());
            db::Recordset card;
            s.step(MemberCardStep);
            if (!card.Open(QStringLiteral("SELECT FCntRemain FROM MMCard WHERE FCardNo = ?"), conn, {bill.CardNo}))
                return s.fail(card.LastError().Description);
            if (card.Eof())
                return s.fail(QString());
            const bills::Decimal remain = BoxNumber(vb::CStr(NullToEmpty(card.Fields(0))));
            card.Close();
            // left is the smaller of the card's remaining uses and the item's quantity. With
            // remain 5, item 3 and a request of 4, left is 3 and the bill is refused with the
            // limit 3 in the message.
            const bills::Decimal left = remain < q0 ? remain : q0;
            if (q > left)
                return s.refuse(QStringLiteral("计次品项［") + bill.Incode + QStringLiteral("］消费次数超出范围［")
                                + left.plainText() + QStringLiteral("］。"));
        }

        // The card's remaining uses.
        s.step(MemberCardStep);
        // No refusal text is given, so an update that changes no row is a plain failure. No floor
        // condition is added, because the check above already capped deductions.
        if (!s.cardUpdate(QStringLiteral("UPDATE MMCard SET FCntRemain = IIF(ISNULL(FCntRemain), 0, FCntRemain) + ? "
                                         "WHERE FCardNo = ?"),
                          {(q * d).toDouble(), bill.CardNo}, bill.CardNo, QString()))
            return false;

        // The receivable and the receipt under the payment kind.
        const QString head = QStringLiteral("计次") + bill.Group + QStringLiteral("次单： ");
        // The receivable takes the signed amount due, and the receipt under the payment kind takes
        // the opposite sign of the received amount. A 充 with 200 due and 150 paid writes +200 and
        // -150.
        const struct {
            QString word;
            bills::Decimal amount;
            QString note;
        } receipts[] = {
            {QStringLiteral("应收"), m * d,
             head + QStringLiteral("实") + (bill.Group == QStringLiteral("充") ? QStringLiteral("收") : QStringLiteral("退"))
                 + QStringLiteral("金额：") + m.plainText()},
            {bill.GatherType, -(r * d), head + bill.GatherType + QStringLiteral("收款：") + r.plainText()},
        };
        for (const auto& row : receipts) {
            NumberedBill receipt;
            receipt.BillType = ReceiptBillType;
            receipt.Word = row.word;
            GatheringRow g;
            g.Period = period;
            g.Serial0 = numbered.Serial;
            g.Period0 = period;
            g.Group0 = bill.Group;
            g.Num0 = bill.Num;
            g.Date = date;
            g.ClientNo = bill.ClientNo;
            g.Amount = row.amount.money(4);
            g.Note = row.note;
            g.Maker = bill.UserName;
            g.CardNo = bill.CardNo;
            // These receipt rows also carry the current shift from the globals.
            g.ShiftId = G().ShiftId;
            s.step(ReceiptRowStep);
            if (!s.settled(InsertGatheringRow(conn, receipt, g)))
                return false;
        }

        // Paid from the card's stored value: a deduction row and the balance, never below zero.
        if (bill.GatherType == QStringLiteral("储值卡")) {
            // The change leaves the card on a 充 (150 paid gives -150) and goes back onto it on a
            // 减.
            const Currency change = (-(r * d)).money(4);
            NumberedBill stored;
            stored.BillType = StoredValueBillType;
            stored.Word = QStringLiteral("减");
            CardAddRow row;
            row.Period = period;
            row.CardNo = bill.CardNo;
            // MaxMoney is written as zero here, not as Null, and Money is the balance as read from
            // the box.
            row.MaxMoney = Currency{};
            row.Money = BoxMoney(bill.Money);
            row.AddMoney = change;
            row.Date = date;
            row.UserName = bill.UserName;
            row.Note = QStringLiteral("充次卡结算");
            s.step(StoredValueRowStep);
            if (!s.settled(InsertCardAddRow(conn, stored, row)))
                return false;
            s.step(QStringLiteral("更新会员卡表（MMCard）失败！"));
            QString sql = QStringLiteral("UPDATE MMCard SET FMoney = IIF(ISNULL(FMoney), 0, FMoney) + ? WHERE FCardNo = ?");
            db::Params params{change, bill.CardNo};
            // The floor applies only when money leaves the card: with a balance of 100 and a
            // change of -150, no row changes and the bill is refused.
            if (change < Currency{}) {
                sql += QStringLiteral(" AND IIF(ISNULL(FMoney), 0, FMoney) >= ?");
                params << Currency::fromRaw(-change.raw);
            }
            if (!s.cardUpdate(sql, params, bill.CardNo, QStringLiteral("储值卡不能透支！")))
                return false;
        }

        // The count-item record: uses left and the average price of one use.
        s.step(countItemStep);
        // These values apply to a new item, which can only come from a 充 bill, since a 减 bill
        // without an item has already failed.
        bills::Decimal q1 = (q * d).roundedTo(4);
        bills::Decimal v1 = (m * d).roundedTo(4);
        bills::Decimal p1 = p.roundedTo(4);
        if (itemFound) {
            // An existing item adds the signed uses and the value of the signed amount due to the
            // old value q0*p0, each rounded to its configured places.
            q1 = (q0 + q * d).withPlaces(places.Qty);
            v1 = (q0 * p0 + m * d).withPlaces(places.Amount);
            p1 = p0;
        }
        // The average price is the value over the quantity: 10 uses at 5 plus a 充 of 10 uses for
        // 70 gives 120/20 = 6. When the quantity falls to zero, the old price is kept.
        if (!q1.isZero())
            p1 = v1.dividedBy(q1, places.AveragePrice);
        // Both statements take their parameters in the same order, so one parameter list serves
        // the update and the insert.
        const QString sql = itemFound ? QStringLiteral("UPDATE ICCardCnt SET FQty = ?, FSnprc = ? WHERE FCardNo = ? AND FIncode = ?")
                                      : QStringLiteral("INSERT INTO ICCardCnt (FQty, FSnprc, FCardNo, FIncode) VALUES (?, ?, ?, ?)");
        // A false from ExecuteOneRow is reported with the connection's last error under the item
        // step.
        if (!db::ExecuteOneRow(conn, sql, {q1.toDouble(), p1.money(4), bill.CardNo, bill.Incode}))
            return s.failDb();
        return true;
    });
}
