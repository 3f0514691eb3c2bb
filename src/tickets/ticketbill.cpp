/*
 * Turns the ticket bill and its card, client and count-item snapshots into key=value texts and
 * database rows. Each snapshot's Items lists its pairs in a fixed order, Value searches them
 * through find without case, and Text joins them through join with DefaultListSep. TicketBillRow
 * lays a bill out in the 42 TicketBillColumns positions with signed amounts, and TicketBillFromRow
 * reads a row back by the same indices, so all three must change together. Null or Empty database
 * values read as zero, empty text or no rate.
 */
#include "tickets/ticketbill.h"

#include "core/globals.h"

#include <QStringList>

namespace {

// Yes/no items are written as the texts "True" or "False".
QString yesNo(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
QString money(vb::Currency c) { return vb::Variant(c).toString(); }
QString number(const bills::Decimal& d) { return d.plainText(); }

QString find(const TicketItems& items, const QString& key)
{
    // Linear search; the first key equal without regard to case wins, and a missing key gives an
    // empty string.
    for (const auto& [k, v] : items)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    return QString();
}

QString join(const TicketItems& items, bool leadingSeparator)
{
    QStringList parts;
    for (const auto& [k, v] : items)
        parts << k + QLatin1Char('=') + v;
    // No items give an empty text, without even the leading separator.
    if (parts.isEmpty())
        return QString();
    const QString sep = G().DefaultListSep;
    // The card's text starts with the separator before its first item (sep, FMoney=10, sep,
    // FSumMark=2); client and item texts start directly with their first item.
    return (leadingSeparator ? sep : QString()) + parts.join(sep);
}

// Null and Empty both count as absent: zero money, empty text or a default Decimal.
vb::Currency currencyOf(const vb::Variant& v) { return v.isNull() || v.isEmpty() ? vb::Currency() : v.toCurrency(); }
QString textOf(const vb::Variant& v) { return v.isNull() || v.isEmpty() ? QString() : v.toString(); }
bills::Decimal decimalOf(const vb::Variant& v)
{
    return v.isNull() || v.isEmpty() ? bills::Decimal() : bills::Decimal::fromText(v.toString());
}

// A negative sign negates by subtracting from a zero Currency, so a return stores 30 as −30; a
// sign of 0 or more keeps the value.
vb::Currency signedMoney(vb::Currency c, int sign) { return sign < 0 ? vb::Currency() - c : c; }
bills::Decimal signedDecimal(const bills::Decimal& d, int sign) { return sign < 0 ? -d : d; }
// A stored amount is a number; a Decimal goes to the row as its double (DOUBLE columns).
vb::Variant dbl(const bills::Decimal& d) { return vb::Variant(d.toDouble()); }

} // namespace

TicketItems TicketCardText::Items() const
{
    TicketItems t;
    // opt adds an item when its value was set, or always once a card has been read, then with an
    // empty value when unset.
    auto opt = [&](const char* key, const QString& value, bool present) {
        if (present || Read)
            t.emplace_back(QString::fromLatin1(key), value);
    };
    // With no card read only the balances that were set appear (FMoney, FSumMark, FCntRemain);
    // every other key, card number and type included, reads "".
    if (Read) {
        t.emplace_back(QStringLiteral("FCardNo"), CardNo);
        t.emplace_back(QStringLiteral("FCardType"), CardType);
    }
    opt("FMoney", Money ? money(*Money) : QString(), Money.has_value());
    opt("FSumMark", SumMark ? number(*SumMark) : QString(), SumMark.has_value());
    opt("FCntRemain", CntRemain ? number(*CntRemain) : QString(), CntRemain.has_value());
    if (!Read)
        return t;
    t.emplace_back(QStringLiteral("FClientNo"), ClientNo);
    t.emplace_back(QStringLiteral("FClientName"), ClientName);
    t.emplace_back(QStringLiteral("FCardProperty"), CardProperty);
    t.emplace_back(QStringLiteral("FCardTypeNo"), CardTypeNo);
    t.emplace_back(QStringLiteral("FCardState"), CardState);
    // FmaxMoney keeps its lower-case m, harmless since find ignores case.
    t.emplace_back(QStringLiteral("FmaxMoney"), MaxMoney ? money(*MaxMoney) : QString());
    t.emplace_back(QStringLiteral("FTotalCount"), number(TotalCount));
    t.emplace_back(QStringLiteral("FTotalConsume"), money(TotalConsume));
    t.emplace_back(QStringLiteral("FFlag"), Flag);
    t.emplace_back(QStringLiteral("FAddFlag"), yesNo(AddFlag));
    t.emplace_back(QStringLiteral("FSumMarkFlag"), yesNo(SumMarkFlag));
    t.emplace_back(QStringLiteral("FRebateFlag"), yesNo(RebateFlag));
    t.emplace_back(QStringLiteral("FDecFlag"), yesNo(DecFlag));
    t.emplace_back(QStringLiteral("FCountFlag"), yesNo(CountFlag));
    t.emplace_back(QStringLiteral("FConsumeAddFlag"), yesNo(ConsumeAddFlag));
    return t;
}
QString TicketCardText::Value(const QString& key) const { return find(Items(), key); }
QString TicketCardText::Text() const { return join(Items(), true); }

TicketItems TicketClientText::Items() const
{
    // An unread client has no items at all, so every Value is "" and Text is empty.
    if (!Read)
        return {};
    return {
        {QStringLiteral("FClientNo"), ClientNo},       {QStringLiteral("FClientName"), ClientName},
        {QStringLiteral("FTel"), Tel},                 {QStringLiteral("FMt"), Mt},
        {QStringLiteral("FAddress"), Address},         {QStringLiteral("FBirthDay"), BirthDay},
        {QStringLiteral("FSFZ"), SFZ},                 {QStringLiteral("FLevel"), Level},
        {QStringLiteral("FIntroducerNo"), IntroducerNo}, {QStringLiteral("FMember"), Member},
        {QStringLiteral("FTotalCount"), number(TotalCount)}, {QStringLiteral("FTotalConsume"), money(TotalConsume)},
        {QStringLiteral("FJZFlag"), yesNo(JZFlag)},    {QStringLiteral("FFlag"), Flag},
        {QStringLiteral("FNote"), Note},
    };
}
QString TicketClientText::Value(const QString& key) const { return find(Items(), key); }
QString TicketClientText::Text() const { return join(Items(), false); }

TicketItems TicketItemText::Items() const
{
    if (!Read)
        return {};
    TicketItems t = {
        {QStringLiteral("FIncode"), Incode},         {QStringLiteral("FName"), Name},
        {QStringLiteral("FUnit"), Unit},             {QStringLiteral("FFlag"), Flag},
        {QStringLiteral("FCostOpt"), CostOpt},       {QStringLiteral("FCostRebate"), number(CostRebate)},
        {QStringLiteral("FAvgInprc"), money(AvgInprc)}, {QStringLiteral("FSnprc"), money(Snprc)},
        {QStringLiteral("FSnprcCard"), money(SnprcCard)}, {QStringLiteral("FSnprcLow"), money(SnprcLow)},
        {QStringLiteral("FStockFlag"), yesNo(StockFlag)}, {QStringLiteral("FEditSnprcFlag"), yesNo(EditSnprcFlag)},
        {QStringLiteral("FMarkExp"), MarkExp},       {QStringLiteral("FMarkFlag"), MarkFlag},
        {QStringLiteral("FRebateExp"), RebateExp},   {QStringLiteral("FRebateLowSet"), number(RebateLowSet)},
        {QStringLiteral("FRebateFlag"), RebateFlag},
    };
    // The card's count items appear only when CardNo is set, and can still be empty when CntSnprc
    // or CntQty is unset.
    if (CardNo) {
        t.emplace_back(QStringLiteral("FCardNo"), *CardNo);
        t.emplace_back(QStringLiteral("FCntSnprc"), CntSnprc ? money(*CntSnprc) : QString());
        t.emplace_back(QStringLiteral("FCntQty"), CntQty ? number(*CntQty) : QString());
    }
    return t;
}
QString TicketItemText::Value(const QString& key) const { return find(Items(), key); }
QString TicketItemText::Text() const { return join(Items(), false); }

QString TicketBill::DiscountOption() const
{
    return PerItemDiscount ? QStringLiteral("单品折扣") : QStringLiteral("整单折扣");
}

const QStringList& TicketBillColumns()
{
    // The names are one literal split on spaces, so no name may contain a space; each name's
    // position is the index that TicketBillRow and TicketBillFromRow use.
    static const QStringList columns = QString::fromUtf8(
        "FSerialNum FPeriod FGroup FNum FDate FStorageNo FClientNo FIamt FInIamt FCashGathering FNote "
        "FEmployeeNo F业务员 F发货人 F收货人 F制单人 FFlag FPosNo FCardNo FCardMoney FSamt FRebateRate "
        "FCardGathering FGiveChange FAddMark FSumMark FRebateOption FCntJE 抹零 班次ID FQDGathering FJZGathering "
        "FJQGathering FXYGathering FZPGathering FQTGathering FFilmName FFilmSnprc FFilmTime FFilmRoom FFilmQty "
        "FCardCntRemain").split(QLatin1Char(' '));
    return columns;
}

db::Params TicketBillRow(const TicketBill& b)
{
    // d is −1 for a return; m applies it to each signed amount.
    const int d = b.AmountSign();
    auto m = [d](vb::Currency c) { return vb::Variant(signedMoney(c, d)); };
    // Values follow TicketBillColumns one by one: FCashGathering (index 9) stores Cash plus
    // CountAmount, e.g. a return with cash 50 and count amount 10 stores −60; FFlag (16) is always
    // an empty text; FCardMoney, FSumMark and FCardCntRemain go unsigned while FFilmSnprc is
    // signed.
    return {
        vb::Variant(b.Serial), vb::Variant(b.Period), b.Word, b.Number, b.Date, b.StorageNo, b.Counterpart,
        m(b.Amount), m(b.Cost), m(b.Cash + b.CountAmount), b.Note, b.EmployeeNo, b.Salesperson, b.Issuer,
        b.Receiver, b.Operator, QString(), b.PosNo, b.CardNo, vb::Variant(b.CardMoney), m(b.AmountBefore),
        b.RebateRate ? dbl(*b.RebateRate) : vb::Variant(-1.0), m(b.CardPay), m(b.Change),
        dbl(signedDecimal(b.Points, d)), dbl(b.CardSumMark), vb::Variant(b.PerItemDiscount ? 1 : 0),
        m(b.CountAmount), m(b.RoundOff), b.ShiftId, m(b.Free), m(b.OnAccount), m(b.Coupon), m(b.CreditCard),
        m(b.Cheque), m(b.Other), b.FilmName, m(b.FilmPrice), b.FilmTime, b.FilmRoom,
        dbl(signedDecimal(b.FilmQty, d)), dbl(b.CardCntRemain),
    };
}

TicketBill TicketBillFromRow(const db::Params& row, int sign)
{
    // Any negative sign counts as −1 and anything else as 1.
    const int d = sign < 0 ? -1 : 1;
    // A short row is read without failing: an index past its end gives an empty Variant, hence
    // zero or empty.
    auto at = [&row](int i) { return i < row.size() ? row[i] : vb::Variant(); };
    auto m = [&](int i) { return signedMoney(currencyOf(at(i)), d); };
    auto t = [&](int i) { return textOf(at(i)); };

    TicketBill b;
    b.Direction = d;
    b.Serial = at(0).isNull() || at(0).isEmpty() ? 0 : at(0).toLong();
    // A missing period reads as −1, a missing serial as 0.
    b.Period = at(1).isNull() || at(1).isEmpty() ? -1 : at(1).toLong();
    b.Word = t(2);
    b.Number = t(3);
    b.Date = t(4);
    b.StorageNo = t(5);
    b.Counterpart = t(6);
    b.Amount = m(7);
    b.Cost = m(8);
    // CountAmount is read before Cash because Cash is derived from it: stored 60 with FCntJE 10
    // gives a cash box of 50.
    b.CountAmount = m(27);
    // The stored cash includes the count-card amount; the cash box does not.
    b.Cash = m(9) - b.CountAmount;
    b.Note = t(10);
    b.EmployeeNo = t(11);
    b.Salesperson = t(12);
    b.Issuer = t(13);
    b.Receiver = t(14);
    b.Operator = t(15);
    // Index 16, FFlag, is not read back.
    b.PosNo = t(17);
    b.CardNo = t(18);
    b.CardMoney = currencyOf(at(19));
    b.AmountBefore = m(20);
    const bills::Decimal rate = decimalOf(at(21));
    // Only a present value other than −1 sets a rate; −1 is what TicketBillRow stores for none.
    if (!(at(21).isNull() || at(21).isEmpty()) && rate != bills::Decimal::fromInt(-1))
        b.RebateRate = rate;
    b.CardPay = m(22);
    b.Change = m(23);
    b.Points = signedDecimal(decimalOf(at(24)), d);
    b.CardSumMark = decimalOf(at(25));
    // A missing FRebateOption or any value other than 1 means 整单折扣.
    b.PerItemDiscount = !(at(26).isNull() || at(26).isEmpty()) && at(26).toLong() == 1;
    b.RoundOff = m(28);
    b.ShiftId = t(29);
    b.Free = m(30);
    b.OnAccount = m(31);
    b.Coupon = m(32);
    b.CreditCard = m(33);
    b.Cheque = m(34);
    b.Other = m(35);
    b.FilmName = t(36);
    // The price is shown unsigned.
    b.FilmPrice = currencyOf(at(37));
    // A negative stored price, as on a return row, is made positive whatever sign is passed, so
    // the price never follows d.
    if (b.FilmPrice < vb::Currency())
        b.FilmPrice = vb::Currency() - b.FilmPrice;
    b.FilmTime = t(38);
    b.FilmRoom = t(39);
    b.FilmQty = signedDecimal(decimalOf(at(40)), d);
    b.CardCntRemain = decimalOf(at(41));

    // The ticks follow from nonzero amounts after signing, so a return row ticks them as well.
    b.CountCardTicked = b.CountAmount.raw != 0;
    b.StoredValueTicked = b.CardPay.raw != 0;
    b.RoundOffTicked = b.RoundOff.raw != 0;
    // The card's balances as the bill saved them.
    b.Card.Money = b.CardMoney;
    b.Card.SumMark = b.CardSumMark;
    b.Card.CntRemain = b.CardCntRemain;
    return b;
}
