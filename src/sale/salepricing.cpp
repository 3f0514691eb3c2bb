/*
 * Prices a sale bill in passes over its lines. The first pass totals the line amounts at the
 * undiscounted price. Then an optional whole-bill rate formula runs, followed by the per-line
 * discount pass, the effective rate, round-off, points and cash gathering. Formulas are evaluated
 * by CompStr, which asks for variables through a callback into SaleFormulaVariable bound to the
 * bill and to line_. line_ must therefore point at the line being priced while its formulas run
 * and must be reset to null afterwards. SalePricingSettings::Read gathers the settings, and
 * RecalcBill runs one Pricer over the bill.
 */
#include "sale/salepricing.h"

#include "core/aissettings.h"
#include "expr/compstr.h"
#include "platform/vbrt/vbrt.h"
#include "sale/salemoney.h"

#include <algorithm>

using bills::Decimal;

namespace {

QString pricingSetting(const char* name)
{
    // Every pricing setting is read with the "处理NULL=T" option and turned into text by CStr.
    return vb::CStr(GetAisSet(QString::fromUtf8(name), QStringLiteral("处理NULL=T")));
}

Decimal decimalOf(vb::Currency c)
{
    return Decimal::fromMoney(c);
}

// A number as a box hands it to a formula: VB's Str, a blank before a number not negative.
QString boxNumber(const Decimal& d)
{
    // "12.5" is handed over as " 12.5", while "-3" stays "-3".
    return (d.sign() < 0 ? QString() : QStringLiteral(" ")) + d.plainText();
}

// The effective rate of a per-line discount, after ÷ before × 100, as the box writes it: a whole
// number as it is, else to two decimals half away from zero with trailing zeros dropped (85.997
// is "86.").
QString effectiveRate(vb::Currency after, vb::Currency before)
{
    // A zero on either side gives "100" rather than dividing by zero.
    if (after.raw == 0 || before.raw == 0)
        return QStringLiteral("100");
    const bool negative = (after.raw < 0) != (before.raw < 0);
    // The 128-bit magnitudes keep a × 10000 from overflowing the 64-bit raw values; the sign is
    // restored separately.
    const __int128 a = after.raw < 0 ? -__int128(after.raw) : __int128(after.raw);
    const __int128 b = before.raw < 0 ? -__int128(before.raw) : __int128(before.raw);
    // Example: after 85.00 (raw 850000) and before 100.00 (raw 1000000) give 85000000 % 1000000 =
    // 0, so whole is 85 and the text is "85".
    if ((a * 100) % b == 0) {
        const __int128 whole = a * 100 / b;
        return Decimal::fromUnits(negative ? -whole : whole, 0).text();
    }
    // Example: after 1.00 (raw 10000) and before 3.00 (raw 30000) give hundredths 100000000 /
    // 30000 = 3333 with remainder 10000; 2 × 10000 is below 30000, so there is no round-up and the
    // text is "33.33".
    __int128 hundredths = a * 10000 / b;
    if (2 * (a * 10000 % b) >= b)
        ++hundredths;
    QString text = Decimal::fromUnits(negative ? -hundredths : hundredths, 2).text();
    // Only zeros are chopped, never the point, so 86.00 becomes "86.".
    while (text.endsWith(u'0'))
        text.chop(1);
    return text;
}

class Pricer {
public:
    Pricer(SaleBill& b, const SalePricingSettings& s) : b_(b), s_(s)
    {
        // The callback reads line_ when it is called, not when it is set up, so it always sees the
        // line currently being priced.
        comp_.SetGetGrid([this](QString& No, QString& Ret) { SaleFormulaVariable(b_, line_, No, Ret); });
    }
    void run();

private:
    SaleBill& b_;
    const SalePricingSettings& s_;
    // This is non-null only while a line's formulas are evaluated; with null, the line variables
    // read as zero or empty.
    const SaleLine* line_ = nullptr;
    CompStr comp_;

    Decimal evaluate(const QString& formula)
    {
        // The evaluator works on a local copy, so the caller's formula text is left as it was.
        QString copy = formula;
        try {
            // A formula that fails to evaluate gives a default Decimal instead of an error.
            return Decimal::fromText(comp_.GetExp(copy));
        } catch (const CompStrError&) {
            return {};
        }
    }
    QString evaluateText(const QString& formula)
    {
        QString copy = formula;
        try {
            return comp_.GetExp(copy);
        } catch (const CompStrError&) {
            return QString();
        }
    }
    Decimal lineRate(const SaleLine& l, bool lineDiscounts);
    void points(const Decimal& eligible);
    // The points box takes each value the pricing gives it, written as the pricing writes it.
    void setPoints(const Decimal& p)
    {
        b_.Points = p;
        b_.PointsText = p.text();
    }
};

Decimal Pricer::lineRate(const SaleLine& l, bool lineDiscounts)
{
    const QString& rule = s_.RebateRule;
    const Decimal hundred = Decimal::fromInt(100);
    // The checks run in this order: no line discounts, counted lines, whole-bill scope, the
    // automatic rule, and finally the typed rate; each earlier case returns 100 or its own rate
    // before the later ones are reached.
    if (!lineDiscounts)
        return hundred;
    if (l.Counted())
        return hundred;
    if (s_.RebateMode == u"整单折扣") {
        if (l.DiscountFlag != u"启用")
            return hundred;
        const Decimal billRate = Decimal::fromText(b_.RebateRate);
        // The higher of the line floor and the bill rate wins: a floor of 90 against a bill rate
        // of 85 gives 90.
        return l.LowestRate > billRate ? l.LowestRate : billRate;
    }
    if (rule == u"自动计算") {
        if (l.DiscountFlag == u"禁用" || l.RebateExp.isEmpty())
            return hundred;
        const Decimal v = evaluate(l.RebateExp);
        return l.LowestRate > v ? l.LowestRate : v;
    }
    // Under a manual rule, a missing typed rate counts as 100, and the line floor is enforced only
    // on "销" bills.
    const Decimal typed = l.RebateRate.value_or(hundred);
    if (l.LowestRate > typed && b_.Word == u"销")
        return l.LowestRate;
    return typed;
}

void Pricer::points(const Decimal& eligible)
{
    if (b_.Word == u"兑")
        return;   // the exchange bill keeps the points typed
    const QString& markRule = s_.MarkRule;
    // When there is no card number, the card's points flag is not "TRUE", or the rule is neither
    // of the two, the points become zero and nothing else is computed.
    if (b_.CardNo.trimmed().isEmpty() || b_.Card.PointsFlag.toUpper() != u"TRUE"
        || (markRule != u"自动计算" && markRule != u"手工输入")) {
        setPoints(Decimal::fromInt(0));
        return;
    }
    // The points are reset first so the box shows zero when no line or formula contributes.
    setPoints(Decimal::fromInt(0));
    if (s_.MarkOption == u"单品积分") {
        Decimal sum;
        for (SaleLine& l : b_.Lines) {
            if (l.Counted())
                continue;
            line_ = &l;
            if (b_.Word == u"销") {
                const Decimal v = evaluate(l.PointsExp);
                // When the formula names [单品金额], its value is taken as the line's points;
                // otherwise the value is a rate on the line amount, so an amount of 20 with a
                // value of 0.1 gives 2. On bills other than "销", the line keeps the points it
                // already has.
                l.Points = l.PointsExp.contains(QStringLiteral("[单品金额]")) ? v : decimalOf(l.Amount) * v;
            }
            sum = sum + l.Points;
            // The box is updated after each line, so a later line's formula that reads 本次积分 sees
            // the running sum.
            setPoints(sum.trimmed());
        }
        line_ = nullptr;
    } else {
        const QString formula = s_.MarkExp.trimmed();
        if (!formula.isEmpty()) {
            const Decimal v = evaluate(formula);
            // A formula naming [应收金额] gives the points directly; any other whole-bill formula is a
            // rate multiplied by the base below.
            if (formula.contains(QStringLiteral("[应收金额]"))) {
                setPoints(v);
            } else {
                // The base is the eligible amount less the counted amount and the round-off,
                // rounded to the receivable decimals.
                const vb::Currency base = eligible.money() - b_.CountAmount - b_.RoundOff;
                const int rd = std::clamp(s_.Settle.ReceivableDecimals, 0, 4);
                setPoints(decimalOf(base.roundedTo(rd)) * v);
            }
        }
    }
    Decimal p = b_.Points;
    // With "取整" the points are floored, and they are then always set to two places.
    if (s_.AddMarkExp == u"取整")
        p = p.floor();
    setPoints(p.withPlaces(2));
}

void Pricer::run()
{
    const int d = std::clamp(s_.AmountDecimals, 0, 4);
    const QString& rule = s_.RebateRule;
    const QString& scope = s_.RebateMode;

    // Totals pass: the line amounts at the price before discount.
    b_.HasStockLines = false;
    b_.AmountBefore = b_.Cost = vb::Currency{};
    b_.TotalQty = Decimal();
    vb::Currency before, cost, counted;
    Decimal quantity;
    for (SaleLine& l : b_.Lines) {
        // Counted lines are always priced at their list price.
        if (l.Counted())
            l.Price = l.ListPrice;
        // Each line is rounded to d places before it is added, so the totals equal the sum of the
        // rounded lines.
        l.Amount = (decimalOf(l.Price) * l.Qty).money(d);
        before = before + l.Amount;
        cost = cost + (decimalOf(l.Cost) * l.Qty).money(d);
        quantity = quantity + l.Qty;
        if (l.Counted())
            counted = counted + l.Amount;
        if (l.Stocked)
            b_.HasStockLines = true;
    }
    b_.AmountBefore = before;
    b_.Cost = cost;
    b_.TotalQty = quantity.withPlaces(d);
    b_.CountAmount = counted;

    // The whole-bill rate from its formula, between its floor and 100.
    if (scope == u"整单折扣" && rule == u"自动计算" && !s_.RebateExp.isEmpty()) {
        const Decimal v = Decimal::fromText(evaluateText(s_.RebateExp));
        // The bill rate is written here, before the line pass, because lineRate reads it in
        // whole-bill scope.
        b_.RebateRate = v.plainText();
        // The result is kept between the floor and 100: with a floor of "80", a value of 75 stores
        // "80" exactly as the setting writes it.
        if (v <= Decimal::fromText(s_.RebateLowSet))
            b_.RebateRate = s_.RebateLowSet;
        else if (v > Decimal::fromInt(100))
            b_.RebateRate = QStringLiteral("100");
    }

    // After-discount pass.
    const bool lineDiscounts = s_.SnprcType.contains(u"折扣") && rule != u"不折扣";
    b_.Amount = vb::Currency{};
    vb::Currency after;
    Decimal eligible;
    for (SaleLine& l : b_.Lines) {
        line_ = &l;
        if (lineDiscounts) {
            const Decimal rate = lineRate(l, true);
            l.RebateRate = rate.trimmed();
            // The rate is a percentage, so a price of 10.00 at a rate of 85 gives a net price of
            // 8.50.
            l.NetPrice = (decimalOf(l.Price) * rate).shifted(2).trimmed();
        } else {
            l.RebateRate.reset();
            l.NetPrice = decimalOf(l.Price);
        }
        const vb::Currency a = (l.NetPrice * l.Qty).money(d);
        after = after + a;
        b_.Amount = after;
        // Lines whose points formula is "禁用" add nothing to the amount that whole-bill points are
        // earned on.
        if (l.PointsExp != u"禁用")
            eligible = eligible + decimalOf(a);
    }
    line_ = nullptr;

    // The effective rate of per-line discounts.
    if (rule != u"不折扣" && scope == u"单品折扣" && s_.SnprcType.contains(u"折扣"))
        b_.RebateRate = effectiveRate(b_.Amount, b_.AmountBefore);

    // This order is required: round-off needs the final amount, points subtract the round-off, and
    // cash gathering comes last.
    CalcRoundOff(b_, s_.Settle);
    points(eligible);
    CalcCashGathering(b_, s_.Settle);
}

} // namespace

vb::Currency RoundedProduct(const QString& a, const QString& b, int decimals)
{
    // The product is computed exactly and rounded only once.
    return (Decimal::fromText(a) * Decimal::fromText(b)).money(decimals);
}

SalePricingSettings SalePricingSettings::Read(const QString& ruleInForce, const QString& scope,
                                              const SettleSettings& settle)
{
    SalePricingSettings s;
    s.SnprcType = pricingSetting("FSnprcType");
    // A missing or non-numeric setting reads as 0 here; run later clamps the value to the range 0
    // to 4.
    s.AmountDecimals = int(vb::Val(pricingSetting("FDecimalJE")));
    s.RebateRule = ruleInForce;
    s.RebateMode = scope;
    s.RebateExp = pricingSetting("FRebateExp");
    s.RebateLowSet = pricingSetting("FRebateLowSet");
    s.MarkRule = pricingSetting("FMarkRule");
    s.MarkOption = pricingSetting("FMarkOption");
    s.MarkExp = pricingSetting("FMarkExp");
    s.AddMarkExp = pricingSetting("FAddMarkExp");
    s.Settle = settle;
    return s;
}

void RecalcBill(SaleBill& bill, const SalePricingSettings& settings)
{
    // A new Pricer is built for each call, so no line_ or evaluator state carries over from one
    // bill to the next.
    Pricer(bill, settings).run();
}

void SaleFormulaVariable(const SaleBill& b, const SaleLine* line, QString& No, QString& Ret)
{
    // Ret is cleared first, so an unknown name returns an empty value while No keeps the name.
    Ret.clear();
    const auto number = [&](const Decimal& d) {
        No = QStringLiteral("number");
        Ret = boxNumber(d);
    };
    const auto lineNumber = [&](const Decimal& d) {
        No = QStringLiteral("number");
        // Line values are rounded to four places and carry no leading blank, unlike the bill
        // numbers.
        Ret = d.roundedTo(4).plainText();
    };
    const auto text = [&](const QString& t) {
        No = QStringLiteral("string");
        // Text values are always handed over in upper case.
        Ret = t.toUpper();
    };
    // The name is copied because the helpers overwrite No with the type word.
    const QString name = No;
    if (name == u"本次积分") {
        No = QStringLiteral("number");
        // The points text is returned as the box holds it, without the blank that boxNumber would
        // add.
        Ret = b.PointsText;
    } else if (name == u"当前积分")
        number(b.Card.SumMark);
    else if (name == u"累计积分")
        number(b.Points + b.Card.SumMark);
    else if (name == u"消费次数")
        number(b.Card.VisitCount);
    else if (name == u"消费金额")
        number(b.Card.ConsumeTotal);
    else if (name == u"未折扣金额")
        number(decimalOf(b.AmountBefore));
    else if (name == u"应收金额")
        number(decimalOf(b.Receivable));
    else if (name == u"成本金额")
        number(decimalOf(b.Cost));
    else if (name == u"会员卡号")
        text(b.CardNo);
    else if (name == u"卡类型")
        text(b.Card.TypeName);
    else if (name == u"卡储值标志")
        text(b.Card.StoredValueFlag);
    else if (name == u"卡积分标志")
        text(b.Card.PointsFlag);
    else if (name == u"卡折扣标志")
        text(b.Card.DiscountFlag);
    else if (name == u"卡计次标志")
        text(b.Card.CountFlag);
    else if (name == u"卡消费储值标志")
        text(b.Card.ConsumeAddFlag);
    else if (name == u"单品数量")
        lineNumber(line ? line->Qty : Decimal());
    else if (name == u"单品金额")
        lineNumber(line ? decimalOf(line->Amount) : Decimal());
    else if (name == u"单品编码" || name == u"单品名称") {
        No = QStringLiteral("string");
        // When no line is being priced, both names give an empty string.
        Ret = !line ? QString() : name == u"单品编码" ? line->Code : line->Name;
    } else if (name == u"单品积分")
        lineNumber(line ? line->Points : Decimal());
}
