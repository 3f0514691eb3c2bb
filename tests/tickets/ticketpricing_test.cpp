// Pricing a ticket bill on the value: price formula, discount rules, half steps, rounding-off,
// and the formula variables the ticket window answers.
#include "expr/compstr.h"
#include "tickets/filmtext.h"
#include "tickets/ticketpricing.h"

#include <gtest/gtest.h>

#include <functional>

namespace ticket_pricing {

// Money parsed from decimal text through Decimal, so amounts like "12.5" keep their places.
vb::Currency M(const char* text) { return bills::Decimal::fromText(QString::fromUtf8(text)).money(); }
bills::Decimal D(const char* text) { return bills::Decimal::fromText(QString::fromUtf8(text)); }
// Prints currency with exactly two places, which is why the expectations below are written as
// "35.00".
QString money(vb::Currency c) { return bills::Decimal::fromMoney(c).withPlaces(2).text(); }

// A sale of one ticket at 35, priced by hand under whole-bill discounting, with the ticket's
// goods item open to discounts.
struct Fixture {
    TicketBill bill;
    TicketPricing pricing;
    TicketPriceSettings settings;
    // Stored value is ticked so every case can check that the card pays the amount due; the item's
    // average cost of 12.5 is what the cost test multiplies.
    Fixture()
    {
        bill.Word = QStringLiteral("销");
        bill.FilmPrice = M("35");
        bill.FilmQty = D("1");
        bill.RebateRate = D("100");   // a new bill shows 100 in the rate box
        bill.StoredValueTicked = true;
        bill.Item.Read = true;
        bill.Item.Incode = QStringLiteral("T01");
        bill.Item.Name = QStringLiteral("电影票");
        bill.Item.RebateFlag = QStringLiteral("启用");
        bill.Item.AvgInprc = M("12.5");
        pricing.RebateRule = QStringLiteral("手工输入");
        pricing.RebateOption = QStringLiteral("整单折扣");
        settings.SnprcType = QStringLiteral("变价+折扣");
        settings.RoundOffRule = QStringLiteral("不抹零");
    }
    void price()
    {
        // A fresh CompStr is built on each call, but the same bill and pricing are passed in, so
        // formula variables read the values the calculation is writing. Line values persist in
        // pricing between calls.
        CompStr comp;
        PriceTicket(bill, pricing, settings, TicketFormulaEvaluator(comp, bill, pricing));
    }
};

// One row of expected results after pricing, all as two-place money text except the rate.
struct PriceCase {
    const char* name;
    std::function<void(Fixture&)> arrange;
    const char* price;
    const char* before;
    const char* rate;    // "" for no rate
    const char* after;
    const char* roundOff;
    const char* due;
};

TEST(TicketPricing, PricesDiscountsAndRoundsOnTheValue)
{
    // Half steps: a fractional part under .30 drops to .00, .30 to .79 becomes .50, and .80 or
    // more goes up to the next whole, as 35.29, 35.3, 35.79 and 35.8 show. 17.95 × 2 = 35.90,
    // which becomes 36.
    const PriceCase cases[] = {
        {"35.2 drops to the half step below", [](Fixture& f) { f.bill.FilmPrice = M("35.2"); }, "35.20", "35.20",
         "100", "35.00", "0.00", "35.00"},
        {"35.4 goes up to the next half step", [](Fixture& f) { f.bill.FilmPrice = M("35.4"); }, "35.40", "35.40",
         "100", "35.50", "0.00", "35.50"},
        {"17.95 × 2", [](Fixture& f) { f.bill.FilmPrice = M("17.95"); f.bill.FilmQty = D("2"); }, "17.95", "35.90",
         "100", "36.00", "0.00", "36.00"},
        {"a remainder of exactly 0.30 goes up", [](Fixture& f) { f.bill.FilmPrice = M("35.3"); }, "35.30", "35.30",
         "100", "35.50", "0.00", "35.50"},
        {"0.29 is dropped", [](Fixture& f) { f.bill.FilmPrice = M("35.29"); }, "35.29", "35.29", "100", "35.00",
         "0.00", "35.00"},
        {"x.80 goes up to the whole", [](Fixture& f) { f.bill.FilmPrice = M("35.8"); }, "35.80", "35.80", "100",
         "36.00", "0.00", "36.00"},
        {"x.79 stays at the half", [](Fixture& f) { f.bill.FilmPrice = M("35.79"); }, "35.79", "35.79", "100",
         "35.50", "0.00", "35.50"},
        {"a formula of -5 gives price 0",
         [](Fixture& f) { f.settings.PriceFormula = QStringLiteral("0-5"); }, "0.00", "0.00", "100", "0.00", "0.00",
         "0.00"},
        {"[单价2] takes the second price",
         [](Fixture& f) {
             // A showing path carrying prices 35 and 45, so [单价2] evaluates to 45.
             f.bill.Showing = ShowingText::FromPath(
                 FilmNodePath(FilmNodeText(QStringLiteral("片"), QStringLiteral("35"), QStringLiteral("45")),
                              ShowingNodeText(QStringLiteral("19:30"), QStringLiteral("2号厅"))));
             f.settings.PriceFormula = QStringLiteral("[单价2]");
         },
         "45.00", "45.00", "100", "45.00", "0.00", "45.00"},
        {"变价: rate 100, the amount in half steps",
         [](Fixture& f) {
             // Under 变价 the 50 in the rate box is replaced by 100, and only the half-step rounding
             // changes the amount: 35.35 becomes 35.50.
             f.settings.SnprcType = QStringLiteral("变价");
             f.bill.RebateRate = D("50");
             f.bill.FilmPrice = M("35.35");
         },
         "35.35", "35.35", "100", "35.50", "0.00", "35.50"},
        {"不折扣: rate 100 whatever the box held",
         [](Fixture& f) {
             // 不折扣 resets the rate to 100 whatever was typed.
             f.pricing.RebateRule = QStringLiteral("不折扣");
             f.bill.RebateRate = D("50");
         },
         "35.00", "35.00", "100", "35.00", "0.00", "35.00"},
        {"whole bill formula 120 is capped at 100",
         [](Fixture& f) {
             // An automatic formula above 100 is capped at 100, even with a floor set.
             f.pricing.RebateRule = QStringLiteral("自动计算");
             f.settings.RebateExp = QStringLiteral("120");
             f.settings.RebateLowSet = M("80");
         },
         "35.00", "35.00", "100", "35.00", "0.00", "35.00"},
        {"whole bill formula 60 with floor 80",
         [](Fixture& f) {
             // The formula's 60 is raised to the floor of 80, so a price of 100 becomes 80.00.
             f.pricing.RebateRule = QStringLiteral("自动计算");
             f.settings.RebateExp = QStringLiteral("60");
             f.settings.RebateLowSet = M("80");
             f.bill.FilmPrice = M("100");
         },
         "100.00", "100.00", "80", "80.00", "0.00", "80.00"},
        {"an empty floor is no floor",
         [](Fixture& f) {
             // With no floor set, the formula's 60 stands.
             f.pricing.RebateRule = QStringLiteral("自动计算");
             f.settings.RebateExp = QStringLiteral("60");
             f.bill.FilmPrice = M("100");
         },
         "100.00", "100.00", "60", "60.00", "0.00", "60.00"},
        {"an item switch other than 启用 gives 100",
         [](Fixture& f) {
             // The item's switch must be 启用 for the formula to apply.
             f.pricing.RebateRule = QStringLiteral("自动计算");
             f.settings.RebateExp = QStringLiteral("60");
             f.bill.Item.RebateFlag = QStringLiteral("禁用");
         },
         "35.00", "35.00", "100", "35.00", "0.00", "35.00"},
        {"by hand 85 under whole-bill", [](Fixture& f) { f.bill.RebateRate = D("85"); f.bill.FilmPrice = M("100"); },
         "100.00", "100.00", "85", "85.00", "0.00", "85.00"},
        {"per item by hand 50 with item floor 80 on a sale",
         [](Fixture& f) {
             // Per-item discounting uses the item's floor, so the typed 50 is raised to 80 on a
             // sale.
             f.pricing.RebateOption = QStringLiteral("单品折扣");
             f.bill.Item.RebateLowSet = D("80");
             f.bill.RebateRate = D("50");
             f.bill.FilmPrice = M("100");
         },
         "100.00", "100.00", "80", "80.00", "0.00", "80.00"},
        {"per item by hand 50 with item floor 80 on a return",
         [](Fixture& f) {
             f.pricing.RebateOption = QStringLiteral("单品折扣");
             // On a return the item floor is not applied, and 50 stands.
             f.bill.Word = QStringLiteral("退销");
             f.bill.Item.RebateLowSet = D("80");
             f.bill.RebateRate = D("50");
             f.bill.FilmPrice = M("100");
         },
         "100.00", "100.00", "50", "50.00", "0.00", "50.00"},
        {"per item automatic: the item's formula, floored",
         [](Fixture& f) {
             // Per-item automatic takes the item's own formula, 70, then raises it to the item
             // floor of 75.
             f.pricing.RebateOption = QStringLiteral("单品折扣");
             f.pricing.RebateRule = QStringLiteral("自动计算");
             f.bill.Item.RebateExp = QStringLiteral("70");
             f.bill.Item.RebateLowSet = D("75");
             f.bill.FilmPrice = M("100");
         },
         "100.00", "100.00", "75", "75.00", "0.00", "75.00"},
        {"no item read: no cost, rate 100 under whole-bill",
         [](Fixture& f) {
             // A blank item under whole-bill discounting turns the typed 50 into 100.
             f.bill.Item = TicketItemText();
             f.bill.RebateRate = D("50");
         },
         "35.00", "35.00", "100", "35.00", "0.00", "35.00"},
        {"no item read: a typed per-item rate has no floor",
         [](Fixture& f) {
             // Per-item with a blank item: the typed 50 stands, since there is no item floor.
             f.bill.Item = TicketItemText();
             f.pricing.RebateOption = QStringLiteral("单品折扣");
             f.bill.RebateRate = D("50");
             f.bill.FilmPrice = M("100");
         },
         "100.00", "100.00", "50", "50.00", "0.00", "50.00"},
        {"rounding-off unit 0",
         [](Fixture& f) {
             // A unit of 0 rounds nothing off.
             f.settings.RoundOffRule = QStringLiteral("自动抹零");
             f.settings.RoundOffUnit = M("0");
             f.bill.FilmPrice = M("35.5");
         },
         "35.50", "35.50", "100", "35.50", "0.00", "35.50"},
        {"rounding-off unit 1",
         [](Fixture& f) {
             // 35.5 to a unit of 1 drops 0.50, leaving 35 due.
             f.settings.RoundOffRule = QStringLiteral("自动抹零");
             f.settings.RoundOffUnit = M("1");
             f.bill.FilmPrice = M("35.5");
         },
         "35.50", "35.50", "100", "35.50", "0.50", "35.00"},
        {"rounding-off unit 5",
         [](Fixture& f) {
             // 37.5 to a unit of 5 drops 2.50, leaving 35 due.
             f.settings.RoundOffRule = QStringLiteral("自动抹零");
             f.settings.RoundOffUnit = M("5");
             f.bill.FilmPrice = M("37.5");
         },
         "37.50", "37.50", "100", "37.50", "2.50", "35.00"},
        {"rounding-off unit 10",
         [](Fixture& f) {
             // 35 to a unit of 10 drops 5, leaving 30 due.
             f.settings.RoundOffRule = QStringLiteral("自动抹零");
             f.settings.RoundOffUnit = M("10");
         },
         "35.00", "35.00", "100", "35.00", "5.00", "30.00"},
        {"2.00 typed under 抹零 stays",
         [](Fixture& f) {
             // A ticked, typed round-off of 2 is kept instead of the 5 the unit would give: 35 − 2
             // = 33.
             f.settings.RoundOffRule = QStringLiteral("自动抹零");
             f.settings.RoundOffUnit = M("10");
             f.bill.RoundOffTicked = true;
             f.bill.RoundOff = M("2");
         },
         "35.00", "35.00", "100", "35.00", "2.00", "33.00"},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Every case starts from a fresh fixture; arrange changes only what that case needs.
        c.arrange(f);
        f.price();
        EXPECT_EQ(money(f.bill.FilmPrice), QString::fromUtf8(c.price));
        EXPECT_EQ(money(f.bill.AmountBefore), QString::fromUtf8(c.before));
        // A rate that is absent after pricing compares as the empty string, although every case
        // here expects one.
        EXPECT_EQ(f.bill.RebateRate ? f.bill.RebateRate->plainText() : QString(), QString::fromUtf8(c.rate));
        EXPECT_EQ(money(f.bill.Amount), QString::fromUtf8(c.after));
        EXPECT_EQ(money(f.bill.RoundOff), QString::fromUtf8(c.roundOff));
        EXPECT_EQ(money(f.bill.AmountDue()), QString::fromUtf8(c.due));
        // 储值卡 is ticked: the card pays what is due, nothing is counted.
        EXPECT_EQ(f.bill.CardPay, f.bill.AmountDue());
        EXPECT_EQ(f.bill.CountAmount, vb::Currency());
    }
}

TEST(TicketPricing, CostPointsAndLineValuesFollowTheCalculation)
{
    Fixture f;
    // Two tickets, with points set beforehand; pricing resets them to zero.
    f.bill.FilmQty = D("2");
    f.bill.Points = D("9");
    // The formula reads the line amount kept in pricing, which is 0 before any calculation.
    f.settings.PriceFormula = QStringLiteral("[单品金额] + 1");
    f.price();
    // The price formula saw the line values of no earlier calculation (0).
    EXPECT_EQ(money(f.bill.FilmPrice), QStringLiteral("1.00"));
    // 25.00 matches the average cost of 12.5 × 2 tickets.
    EXPECT_EQ(money(f.bill.Cost), QStringLiteral("25.00"));
    EXPECT_TRUE(f.bill.Points.isZero());
    // The line amount 2.00 is the price of 1.00 times two tickets.
    EXPECT_EQ(money(f.pricing.Line.Amount), QStringLiteral("2.00"));
    // The second calculation's formula sees the first one's line amount.
    f.price();
    // Second pass: 2 + 1 = 3, because pricing kept the first pass's line values.
    EXPECT_EQ(money(f.bill.FilmPrice), QStringLiteral("3.00"));
}

TEST(TicketPricing, TheTickedOptionTakesTheAmountDue)
{
    Fixture f;
    // Only the count card is ticked, so the amount due goes to CountAmount and nothing to the
    // card.
    f.bill.StoredValueTicked = false;
    f.bill.CountCardTicked = true;
    f.price();
    EXPECT_EQ(f.bill.CardPay, vb::Currency());
    EXPECT_EQ(money(f.bill.CountAmount), QStringLiteral("35.00"));
    f.bill.CountCardTicked = false;
    // Recalculating only the receivable after unticking clears the count amount.
    CalcTicketReceivable(f.bill);
    EXPECT_EQ(f.bill.CountAmount, vb::Currency());
}

TEST(TicketPricing, DiscountControlsByPriceType)
{
    struct Case {
        const char* type;
        const char* word;
        const char* rule;
        bool right;
        bool changes;
        bool enabled;
        int editable;   // −1 unchanged
        const char* ruleAfter;
    };
    // 折扣 makes the rate editable only with the right, and 变价+折扣 on automatic stays read-only. A
    // return under automatic switches the rule to 手工输入 and opens the box. 变价 disables the control
    // and leaves editability alone. Any other type changes nothing.
    const Case cases[] = {
        {"折扣", "销", "手工输入", true, true, true, 1, "手工输入"},
        {"折扣", "销", "手工输入", false, true, true, 0, "手工输入"},
        {"变价+折扣", "销", "自动计算", true, true, true, 0, "自动计算"},
        {"折扣", "退销", "自动计算", true, true, true, 1, "手工输入"},
        {"变价", "销", "手工输入", true, true, false, -1, ""},
        {"其他", "销", "手工输入", true, false, false, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.word + " " + c.rule);
        const auto d = SetupTicketDiscountControls(QString::fromUtf8(c.type), QString::fromUtf8(c.word),
                                                   QString::fromUtf8(c.rule), QStringLiteral("整单折扣"), c.right);
        ASSERT_EQ(d.has_value(), c.changes);
        if (!d)
            continue;
        EXPECT_EQ(d->Enabled, c.enabled);
        // Editable is optional; -1 stands for left unchanged.
        EXPECT_EQ(d->Editable.has_value() ? int(*d->Editable) : -1, c.editable);
        EXPECT_EQ(d->RebateRule, QString::fromUtf8(c.ruleAfter));
        // The rate box is emptied exactly when the control is disabled.
        EXPECT_EQ(d->RateEmpty, !c.enabled);
    }
}

TEST(TicketPricing, VariablesAnswerFromTheBillWhenAsked)
{
    // A bill with 8 points, and a read card holding 100 points, the stored-value flag and the type
    // "gold".
    TicketBill bill;
    bill.Points = D("8");
    bill.Card.Read = true;
    bill.Card.SumMark = D("100");
    bill.Card.AddFlag = true;
    bill.Card.CardType = QStringLiteral("gold");
    TicketLineValues line;
    struct Case {
        const char* name;
        bool known;
        const char* type;
        const char* value;
    };
    // 积分 adds the bill's 8 to the card's 100. Booleans and strings come back upper-case, and 单价3
    // is empty without a showing. An unknown name returns false, keeps the name as its type and
    // clears the value.
    const Case cases[] = {
        {"积分", true, "number", "108"},       {"当前积分", true, "number", "100"},
        {"卡储值标志", true, "boolean", "TRUE"}, {"卡计次标志", true, "boolean", "FALSE"},
        {"卡类型", true, "string", "GOLD"},    {"单价3", true, "string", ""},
        {"单品积分", true, "number", "0"},     {"会员卡号", false, "会员卡号", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Type and value are in-out; seeding them with the name and "old" shows what the function
        // overwrites.
        QString type = QString::fromUtf8(c.name), value = QStringLiteral("old");
        EXPECT_EQ(TicketVariable(QString::fromUtf8(c.name), bill, line, type, value), c.known);
        EXPECT_EQ(type, QString::fromUtf8(c.type));
        EXPECT_EQ(value, QString::fromUtf8(c.value));
    }
    // Through the evaluator: [积分] is a number.
    CompStr comp;
    TicketPricing pricing;
    // The number type lets the evaluator add: 108 + 1 = 109.
    EXPECT_EQ(TicketFormulaEvaluator(comp, bill, pricing)(QStringLiteral("[积分] + 1")), QStringLiteral("109"));
}

} // namespace ticket_pricing
