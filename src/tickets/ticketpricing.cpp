/*
 * Prices a ticket bill in place on the TicketBill, using account settings read once by
 * TicketPriceSettings::Read and formulas run through the caller's evaluator. PriceTicket runs the
 * steps in a fixed order: price, amounts and cost, the whole-bill rate, the line values, the rate
 * by rule, the half-step amount, then the rounding-off and the receivable. Each formula asks for
 * its variables through TicketVariable while the bill is still being changed. The whole-bill
 * formula runs after the new amounts but before pricing.Line is refreshed.
 * SetupTicketDiscountControls is separate: it only decides how the rate box starts on a new bill.
 */
#include "tickets/ticketpricing.h"

#include "core/aissettings.h"
#include "core/optiontext.h"
#include "expr/compstr.h"
#include "platform/vbrt/vbrt.h"
#include "sale/salemoney.h"

using bills::Decimal;
using vb::Currency;

namespace {

// A blank setting gives none, so a missing floor or rounding unit differs from a typed 0; any
// other text gives its leading number.
std::optional<Currency> optionalMoney(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return TicketNumber(text);
}

// An absent rate counts as the default Decimal, 0, so the whole-bill branch raises a missing rate
// to the item's lowest rate.
Decimal rateOf(const std::optional<Decimal>& rate) { return rate ? *rate : Decimal(); }
Decimal decimalOf(Currency c) { return Decimal::fromMoney(c); }

// The leading number of a formula's value, as a rate.
Decimal leadingRate(const QString& value) { return Decimal::fromText(value); }

} // namespace

QString TicketSetting(const char* name)
{
    return vb::CStr(GetAisSet(QString::fromUtf8(name), QStringLiteral("处理NULL=T")));
}

Currency TicketNumber(const QString& text) { return MoneyOf(text.trimmed()); }

TicketPriceSettings TicketPriceSettings::Read(const QString& ticketPrintText)
{
    TicketPriceSettings s;
    s.SnprcType = TicketSetting("FSnprcType");
    s.RebateExp = TicketSetting("FRebateExp").trimmed();
    s.RebateLowSet = optionalMoney(TicketSetting("FRebateLowSet"));
    s.RoundOffRule = TicketSetting("抹零规则");
    s.RoundOffUnit = optionalMoney(TicketSetting("抹零"));
    s.PriceFormula = GetLineValue(ticketPrintText, QStringLiteral("售票单-单价公式"), QString());
    // vb::Val turns a blank or non-numeric FDecimalJE into 0 decimals, not the struct's default of
    // 2.
    s.AmountDecimals = int(vb::Val(TicketSetting("FDecimalJE")));
    return s;
}

// Names are tried in order and the first match answers; card values come from bill.Card as text,
// the three card strings and the five card flags upper-cased, with the flags typed boolean.
bool TicketVariable(const QString& name, const TicketBill& bill, const TicketLineValues& line, QString& type,
                    QString& value)
{
    const QString number = QStringLiteral("number"), string = QStringLiteral("string"),
                  boolean = QStringLiteral("boolean");
    const TicketCardText& card = bill.Card;
    const auto answer = [&](const QString& t, const QString& v) {
        type = t;
        value = v;
        return true;
    };
    if (name == u"单价1" || name == u"单价2" || name == u"单价3")
        return answer(string, bill.Showing.Value(name).trimmed());
    if (name == u"本次积分")
        return answer(number, bill.Points.plainText());
    if (name == u"当前积分")
        return answer(number, card.Value(QStringLiteral("FSumMark")));
    // PriceTicket zeroes Points before the whole-bill and item formulas, so for those formulas
    // this equals 当前积分. The price formula still sees the previous Points.
    if (name == u"积分")
        return answer(number, (bill.Points + Decimal::fromText(card.Value(QStringLiteral("FSumMark")))).plainText());
    if (name == u"消费次数")
        return answer(number, card.Value(QStringLiteral("FTotalCount")));
    if (name == u"消费金额")
        return answer(number, card.Value(QStringLiteral("FTotalConsume")));
    if (name == u"本次消费未折扣金额")
        return answer(number, PlainText(bill.AmountBefore));
    if (name == u"本次消费成本总金额")
        return answer(number, PlainText(bill.Cost));
    static const std::pair<const char*, const char*> cardStrings[] = {
        {"卡类型号", "FCardTypeNo"}, {"卡类型", "FCardType"}, {"卡属性", "FCardProperty"}};
    for (const auto& [variable, key] : cardStrings)
        if (name == QString::fromUtf8(variable))
            return answer(string, card.Value(QString::fromLatin1(key)).toUpper());
    static const std::pair<const char*, const char*> cardFlags[] = {{"卡储值标志", "FAddFlag"},
                                                                    {"卡积分标志", "FSumMarkFlag"},
                                                                    {"卡折扣标志", "FRebateFlag"},
                                                                    {"卡计次标志", "FCountFlag"},
                                                                    {"卡消费储值标志", "FConsumeAddFlag"}};
    for (const auto& [variable, key] : cardFlags)
        if (name == QString::fromUtf8(variable))
            return answer(boolean, card.Value(QString::fromLatin1(key)).toUpper());
    if (name == u"单品数量")
        return answer(number, PlainText(line.Qty));
    if (name == u"单品金额")
        return answer(number, PlainText(line.Amount));
    if (name == u"单品积分")
        return answer(number, PlainText(line.Mark));
    if (name == u"单品编码")
        return answer(string, line.Incode);
    if (name == u"单品名称")
        return answer(string, line.Name);
    value.clear();
    return false;
}

TicketEvaluator TicketFormulaEvaluator(CompStr& comp, const TicketBill& bill, const TicketPricing& pricing)
{
    // The callback stays set on comp and holds bill and pricing by reference, so it reads their
    // current state on each lookup. The evaluator must not be used once comp, bill or pricing are
    // gone.
    comp.SetGetGrid([&bill, &pricing](QString& No, QString& Ret) {
        Ret.clear();
        QString type = No;
        // On a known name the callback gives the type word back in No and the value in Ret. On an
        // unknown name No keeps the name and Ret stays empty.
        if (TicketVariable(No, bill, pricing.Line, type, Ret))
            No = type;
    });
    return [&comp](const QString& formula) {
        QString text = formula;
        try {
            // A CompStrError yields an empty value instead of stopping the calculation.
            return comp.GetExp(text);
        } catch (const CompStrError&) {
            return QString();
        }
    };
}

// 12.29 is raw 122900, plus 2000 is 124900: 24 steps, so 12.00. 12.30 gives 125000: 25 steps, so
// 12.50. 12.80 gives 130000: 26 steps, so 13.00.
Currency TicketHalfStep(Currency amount)
{
    // Int(w / 0.5 + 0.4) × 0.5 in units of 0.0001: floor((raw + 2000) / 5000) × 5000.
    const qint64 shifted = amount.raw + 2000;
    qint64 steps = shifted / 5000;
    // Integer division truncates toward zero, so a negative value with a remainder takes one more
    // step down to reach the floor. For −0.30, shifted is −1000 and gives 0 steps, then −1, so the
    // result is −0.50.
    if (shifted % 5000 != 0 && shifted < 0)
        --steps;
    return Currency::fromRaw(steps * 5000);
}

void CalcTicketRoundOff(TicketBill& bill, const TicketPriceSettings& s)
{
    // A ticked 抹零 keeps the amount already in RoundOff. Otherwise the amount is recomputed, and it
    // is 0 unless a unit is set and the rule is 自动抹零.
    if (!bill.RoundOffTicked) {
        Currency r;
        if (s.RoundOffUnit && s.RoundOffRule == u"自动抹零") {
            const Decimal a = decimalOf(bill.Amount);
            const Decimal u = decimalOf(*s.RoundOffUnit);
            if (u.isZero())
                r = Currency{};
            else if (u == Decimal::fromInt(1))
                r = (a - a.floor()).money();
            else {
                // a − u × Int(a / u): the whole units of u that a holds, exactly.
                const Decimal whole = Decimal::fromUnits(bill.Amount.raw / s.RoundOffUnit->raw, 0);
                // When the division leaves a remainder and the signs differ, the truncated
                // quotient is turned into a floor. For −12.50 with unit 5 the quotient −2 becomes
                // −3, and r = −12.50 + 15 = 2.50.
                const Decimal wholeFloor = (bill.Amount.raw % s.RoundOffUnit->raw != 0
                                            && ((bill.Amount.raw < 0) != (s.RoundOffUnit->raw < 0)))
                                               ? whole - Decimal::fromInt(1)
                                               : whole;
                r = (a - u * wholeFloor).money();
            }
        }
        bill.RoundOff = r;
    }
}

void CalcTicketReceivable(TicketBill& bill)
{
    const Currency due = bill.AmountDue();
    // Each ticked option takes the whole amount due. With both ticked both would take it, a case
    // CheckTicketBill refuses.
    bill.CardPay = bill.StoredValueTicked ? due : Currency{};
    bill.CountAmount = bill.CountCardTicked ? due : Currency{};
}

void PriceTicket(TicketBill& bill, TicketPricing& pricing, const TicketPriceSettings& s,
                 const TicketEvaluator& evaluate)
{
    const int decimals = s.AmountDecimals;
    // 1, 2: the price formula, below 0 taken as 0; without one the price stays.
    if (!s.PriceFormula.isEmpty()) {
        // An evaluation failure gives empty text, which TicketNumber reads as 0, so the price
        // becomes 0.
        const Currency price = TicketNumber(evaluate(s.PriceFormula));
        bill.FilmPrice = price < Currency{} ? Currency{} : price;
    }
    // 3, 4, 5: amounts, cost, points.
    bill.AmountBefore = (decimalOf(bill.FilmPrice) * bill.FilmQty).money(decimals);
    const Currency avgCost = TicketNumber(bill.Item.Value(QStringLiteral("FAvgInprc")));
    bill.Cost = (bill.FilmQty * decimalOf(avgCost)).money(decimals);
    bill.Points = Decimal();
    // 6: the whole-bill automatic discount.
    if (pricing.RebateRule == u"自动计算" && pricing.RebateOption == u"整单折扣" && !s.RebateExp.isEmpty()) {
        Decimal rate = leadingRate(evaluate(s.RebateExp));
        // A rate at or below the account floor becomes the floor; only a rate above the floor is
        // capped at 100. With floor 80, 75 becomes 80 and 130 becomes 100.
        if (s.RebateLowSet && rate <= decimalOf(*s.RebateLowSet))
            rate = decimalOf(*s.RebateLowSet);
        else if (rate > Decimal::fromInt(100))
            rate = Decimal::fromInt(100);
        bill.RebateRate = rate;
    }
    // 7, 8: the item's discount settings and the line values.
    bill.Amount = Currency{};
    const QString itemSwitch = bill.Item.Value(QStringLiteral("FRebateFlag")).trimmed();
    const QString itemFormula = bill.Item.Value(QStringLiteral("FRebateExp")).trimmed();
    const Decimal itemLow = decimalOf(TicketNumber(bill.Item.Value(QStringLiteral("FRebateLowSet"))));
    // Line is refreshed only here, after steps 1 to 6, so the item formula in step 9 is the only
    // formula that sees this bill's line. Mark starts at 0.
    pricing.Line.Incode = bill.Item.Value(QStringLiteral("FIncode"));
    pricing.Line.Name = bill.Item.Value(QStringLiteral("FName"));
    pricing.Line.Qty = bill.FilmQty.money();
    pricing.Line.Amount = bill.AmountBefore;
    pricing.Line.Mark = Currency{};
    // 9: the rate by rule, first match wins.
    const Decimal hundred = Decimal::fromInt(100);
    // A price type without 折扣 in it, or the rule 不折扣, forces 100, the rate that leaves the amount
    // whole, before the option is looked at.
    if (!s.SnprcType.contains(u"折扣") || pricing.RebateRule == u"不折扣") {
        bill.RebateRate = hundred;
    } else if (pricing.RebateOption == u"整单折扣") {
        // The whole-bill option needs the item switch to read exactly 启用. The rate from step 6, or
        // the one the bill already had, is then raised to the item's lowest rate.
        if (itemSwitch != u"启用")
            bill.RebateRate = hundred;
        else if (rateOf(bill.RebateRate) < itemLow)
            bill.RebateRate = itemLow;
    } else if (pricing.RebateOption == u"单品折扣" && pricing.RebateRule != u"自动计算") {
        // The manual per-item branch keeps a typed rate and fills an absent one with 100. It
        // raises the rate to the item's floor only for the word 销, so other words may stay below
        // the floor.
        if (!bill.RebateRate)
            bill.RebateRate = hundred;
        if (*bill.RebateRate < itemLow && bill.Word == u"销")
            bill.RebateRate = itemLow;
    } else if (pricing.RebateOption == u"单品折扣") {
        // The automatic per-item branch runs the item's formula unless the switch reads 禁用; any
        // other value, blank included, allows it. Without a formula the rate is 100. An option
        // matching no branch leaves the rate as it stands.
        if (itemSwitch != u"禁用" && !itemFormula.isEmpty()) {
            Decimal rate = leadingRate(evaluate(itemFormula));
            if (rate < itemLow)
                rate = itemLow;
            bill.RebateRate = rate;
        } else {
            bill.RebateRate = hundred;
        }
    }
    // 10, 11: the amount after discount, in half steps.
    const Currency discounted = (rateOf(bill.RebateRate) * decimalOf(bill.AmountBefore)).shifted(2).money(decimals);
    bill.Amount = TicketHalfStep(discounted).roundedTo(decimals);
    // 12, 14: rounding-off and receivable (the window sends the amount due to the display).
    CalcTicketRoundOff(bill, s);
    CalcTicketReceivable(bill);
}

std::optional<TicketDiscountSetup> SetupTicketDiscountControls(const QString& snprcType, const QString& word,
                                                               const QString& rebateRule,
                                                               const QString& rebateOption, bool discountRight)
{
    TicketDiscountSetup d;
    // Only the two price types with a discount enable the box. Return words force 手工输入 whatever
    // the account's rule is. Editable always gets a value here, true only under 手工输入 with the
    // discount right.
    if (snprcType == u"折扣" || snprcType == u"变价+折扣") {
        d.Enabled = true;
        d.RebateRule = (word == u"退消" || word == u"退卖" || word == u"退销") ? QStringLiteral("手工输入") : rebateRule;
        d.Editable = d.RebateRule == u"手工输入" && discountRight;
        d.RebateOption = rebateOption;
        return d;
    }
    // 变价 empties the box and leaves it disabled, with Editable absent and the rule and option
    // empty.
    if (snprcType == u"变价") {
        d.RateEmpty = true;
        return d;
    }
    return std::nullopt;
}
