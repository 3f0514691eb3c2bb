// Repricing a sale from its lines: totals, whole-bill and per-line discount rates with their
// floors, count lines, line and bill points, and what the formulas see while it runs. One table
// of bills, priced as values (no window) and through the window's boxes.
#include "sale/ui/frmsales.h"
#include "sale/salefixture.h"
#include "sale/salemoney.h"
#include "sale/salekinds.h"
#include "sale/salepricing.h"

#include <QLineEdit>

using namespace testing_support;

namespace salepricing_t {

// One line as the line editor leaves it in the grid.
struct Line {
    // Each field is the text of one grid column: the window test writes mark to column 0, price 4,
    // qty 5, cost 9, list 10, stock 13, rate 14, pointsExp 16, points 17, rebateExp 18, lowest 19
    // and flag 22, and billOf reads the same texts into a SaleLine.
    const char* mark = "";
    // With these defaults a line is one unit at 10 unless the case sets other numbers.
    const char* price = "10";
    const char* qty = "1";
    const char* cost = "";
    const char* list = "";
    const char* stock = "";
    // An empty rate leaves the line's RebateRate unset in billOf; the manual per-line case shows
    // such a line priced at 100%.
    const char* rate = "";       // column 14
    const char* pointsExp = "禁用";
    const char* points = "";     // column 17
    const char* rebateExp = "";
    const char* lowest = "";
    // The cases show lines marked 禁用 keeping 100% under a whole-bill rate, and in the floor case a
    // line with an empty flag is also left at 100%.
    const char* flag = "启用";
};

// What a line shows afterwards; null: not checked.
struct LineAfter {
    // Each pointer is compared with the matching grid column or SaleLine value; a null skips that
    // check, so a case lists only what it cares about.
    const char* price = nullptr;    // column 4
    const char* amount = nullptr;   // column 6
    const char* rate = nullptr;     // column 14
    const char* charged = nullptr;  // column 15
    const char* points = nullptr;   // column 17
};

// One case of the shared table: the fields up to lines are what the bill holds before repricing,
// the rest what it must show afterwards, and a null expectation is not checked.
struct PricedBill {
    const char* name;
    // pricingSettings splits this on ", " into name = 'value' assignments and fails on any name it
    // does not know; the window test sends the text to settings() as it stands.
    const char* settings = "";      // extra assignments on top of the base settings
    const char* rule = "自动计算";   // the discount rule in force
    const char* scope = "整单折扣";
    const char* word = "销";
    // A non-empty card number also sets the points flag to True (PointsFlag in billOf, txtCard[6]
    // in the window); the case without a card expects 0 points.
    const char* card = "";          // txtField(14); with a card its points flag reads True
    // Written again before each pass, since a run replaces it: the empty bill goes from 85 back to
    // 100.
    const char* billRate = "100";   // txtField(15) before
    // The receivable left by the run before, restored each pass; with FRebateExp [应收金额] and 77
    // here, the 10 line is charged 7.7 and the bill shows 7.70.
    const char* receivable = "";    // txtField(24) before
    const char* cardPoints = "";    // txtCard(2)
    const char* pointsBefore = "";  // txtField(21) before
    std::vector<Line> lines = {};
    // Afterwards.
    const char* before = nullptr;   // txtField(18)
    const char* after = nullptr;    // txtField(6)
    const char* rateAfter = nullptr;  // txtField(15)
    const char* points = nullptr;   // txtField(21)
    const char* counted = nullptr;  // txtField(25)
    const char* cost = nullptr;     // txtField(13)
    const char* qty = nullptr;      // txtField(33)
    std::vector<LineAfter> shown = {};
};

// Every case starts from these assignments; both pricingSettings and the window test apply them
// before the case's own text, so a name the case repeats takes the case's value.
const char* const BaseSettings =
    "FSnprcType = '折扣', FDecimalJE = 2, FRebateExp = '', FRebateLowSet = 0, FMarkRule = '不积分', "
    "FMarkOption = '整单积分', FMarkExp = '', FAddMarkExp = '取整', 抹零规则 = '不抹零'";

} // namespace salepricing_t

using namespace salepricing_t;

namespace salepricing_t {

// Built once on the first call and shared, so the value test and the window test price the very
// same cases.
const std::vector<PricedBill>& pricedBills()
{
    static const std::vector<PricedBill> bills = {
        {.name = "empty bill, per-line discounts",
         .scope = "单品折扣",
         .billRate = "85",
         .before = "0.00",
         .after = "0.00",
         .rateAfter = "100",
         .points = "0",
         .counted = "0.00",
         .cost = "0.00",
         .qty = "0.00"},
        {.name = "whole-bill formula below its floor; the floor's own text; flags",
         .settings = "FRebateExp = '50', FRebateLowSet = 80",
         .lines = {{.price = "10", .qty = "3", .cost = "3.333", .stock = "True"},
                   {.price = "5", .qty = "2", .flag = "禁用"},
                   {.price = "4", .qty = "1", .flag = ""},
                   {.price = "20", .qty = "1", .lowest = "90"}},
         .before = "64.00",
         .after = "56.00",
         .rateAfter = "80",
         .cost = "10.00",   // 3.333 × 3 rounded per line
         .qty = "7.00",
         .shown = {{.rate = "80%", .charged = "8"},
                   {.rate = "100%", .charged = "5"},
                   {.rate = "100%", .charged = "4"},
                   {.rate = "90%", .charged = "18"}}},
        {.name = "whole-bill formula above 100 sees this run's amount",
         .settings = "FRebateExp = '[未折扣金额] + 90'",
         .lines = {{.price = "10", .qty = "3"}},
         .before = "30.00",
         .after = "30.00",
         .rateAfter = "100",
         .shown = {{.amount = "30.00", .rate = "100%", .charged = "10"}}},
        {.name = "whole-bill formula sees the receivable of the run before",
         .settings = "FRebateExp = '[应收金额]'",
         .receivable = "77",
         .lines = {{.price = "10", .qty = "1"}},
         .after = "7.70",
         .rateAfter = "77",
         .shown = {{.rate = "77%", .charged = "7.7"}}},
        {.name = "manual whole-bill rate applies to the enabled lines",
         .rule = "手工输入",
         .billRate = "85",
         .lines = {{.price = "9.99", .qty = "3"}, {.price = "10", .qty = "1", .flag = "禁用"}},
         .before = "39.97",
         .after = "35.47",   // 8.4915 × 3 = 25.4745 → 25.47, + 10
         .rateAfter = "85",
         .shown = {{.rate = "85%", .charged = "8.4915"}, {.rate = "100%"}}},
        {.name = "automatic per-line rates: line variables, floor, above 100, disabled",
         .scope = "单品折扣",
         .lines = {{.price = "10", .qty = "9", .rebateExp = "[单品数量] * 10"},
                   {.price = "10", .qty = "1", .rebateExp = "50", .lowest = "70"},
                   {.price = "10", .qty = "1", .rebateExp = "120"},
                   {.price = "10", .qty = "1", .rebateExp = "50", .flag = "禁用"},
                   {.price = "10", .qty = "1", .rebateExp = ""}},
         .before = "130.00",
         .after = "120.00",
         .rateAfter = "92.31",   // 120 ÷ 130, at most two decimals
         .shown = {{.rate = "90%", .charged = "9"},
                   {.rate = "70%", .charged = "7"},
                   {.rate = "120%", .charged = "12"},
                   {.rate = "100%"},
                   {.rate = "100%"}}},
        {.name = "manual per-line rates: an empty rate is 100; an effective rate of 85.997 shows as 86.",
         .rule = "手工输入",
         .scope = "单品折扣",
         .lines = {{.price = "100", .qty = "1", .rate = ""}, {.price = "200", .qty = "1", .rate = "78.995%"}},
         .before = "300.00",
         .after = "257.99",
         .rateAfter = "86.",
         .shown = {{.rate = "100%", .charged = "100"}, {.rate = "78.995%", .charged = "157.99"}}},
        {.name = "manual per-line rates on a sale are raised to the line's floor",
         .rule = "手工输入",
         .scope = "单品折扣",
         .lines = {{.price = "10", .qty = "1", .rate = "80%", .lowest = "90"}},
         .after = "9.00",
         .rateAfter = "90",
         .shown = {{.rate = "90%", .charged = "9"}}},
        {.name = "manual per-line rates on a return keep a rate below the floor",
         .rule = "手工输入",
         .scope = "单品折扣",
         .word = "退销",
         .lines = {{.price = "10", .qty = "1", .rate = "80%", .lowest = "90"}},
         .after = "8.00",
         .rateAfter = "80",
         .shown = {{.rate = "80%", .charged = "8"}}},
        {.name = "变价: no line discounts",
         .settings = "FSnprcType = '变价'",
         .lines = {{.price = "12.5", .qty = "2", .rate = "80%"}},
         .after = "25.00",
         .rateAfter = "100",
         .shown = {{.rate = "", .charged = "12.5"}}},
        {.name = "line amounts and costs are the exact products, rounded once",
         .rule = "不折扣",
         .lines = {{.price = "2.0099", .qty = "0.5", .cost = "2.0099"},   // 1.00495
                   {.price = "0.335", .qty = "2.99999999999999"}},         // 1.00499999999999665
         .before = "2.00",
         .after = "2.00",
         .cost = "1.00",
         .shown = {{.amount = "1.00"}, {.amount = "1.00"}}},
        {.name = "a rate with all its digits: 45 × 33.3333333333333 % × 0.333 is 4.99499…, not 5.00",
         .scope = "单品折扣",
         .lines = {{.price = "45", .qty = "0.333", .rebateExp = "100 / 3"}},
         .before = "14.99",
         .after = "4.99",
         .rateAfter = "33.29",
         .shown = {{.rate = "33.3333333333333%", .charged = "14.999999999999985"}}},
        {.name = "line points with all their digits: 0.45 × 0.0333333333333333 is 0.01499…, not 0.02",
         .settings = "FMarkRule = '自动计算', FMarkOption = '单品积分', FAddMarkExp = '不取整'",
         .card = "0001",
         .lines = {{.price = "0.45", .qty = "1", .pointsExp = "1 / 30"}},
         .points = "0.01",
         .shown = {{.points = "0.014999999999999985"}}},
        {.name = "不折扣: no line discounts",
         .rule = "不折扣",
         .billRate = "70",
         .lines = {{.price = "12.5", .qty = "2"}},
         .after = "25.00",
         .rateAfter = "70",
         .shown = {{.rate = "", .charged = "12.5"}}},
        {.name = "count lines take their list price and settle by card",
         .rule = "手工输入",
         .billRate = "50",
         .lines = {{.mark = "计次", .price = "99", .qty = "2", .list = "15", .flag = "禁用"},
                   {.price = "10", .qty = "1"}},
         .before = "40.00",
         .after = "35.00",
         .counted = "30.00",
         .shown = {{.price = "15", .amount = "30.00", .rate = "100%", .charged = "15"}, {.rate = "50%"}}},
        {.name = "line points on a sale: 单品金额 formulas and rates per amount; 取整",
         .settings = "FMarkRule = '自动计算', FMarkOption = '单品积分'",
         .card = "0001",
         .lines = {{.price = "25", .qty = "1", .pointsExp = "[单品金额] / 10"},
                   {.price = "10", .qty = "1", .pointsExp = "0.5"},
                   {.mark = "计次", .price = "5", .qty = "1", .list = "5", .pointsExp = "禁用", .points = "9"},
                   {.price = "10", .qty = "1", .pointsExp = "禁用"}},
         .points = "7.00",
         .shown = {{.points = "2.5"}, {.points = "5"}, {.points = "9"}, {.points = "0"}}},
        {.name = "line points see the points of the lines before them; 不取整",
         .settings = "FMarkRule = '手工输入', FMarkOption = '单品积分', FAddMarkExp = '不取整'",
         .card = "0001",
         .lines = {{.price = "10", .qty = "1", .pointsExp = "[单品金额] * 0 + [本次积分] + 1.25"},
                   {.price = "10", .qty = "1", .pointsExp = "[单品金额] * 0 + [本次积分] + 1.25"}},
         .points = "3.75",
         .shown = {{.points = "1.25"}, {.points = "2.5"}}},
        {.name = "line points on a return are kept and summed",
         .settings = "FMarkRule = '自动计算', FMarkOption = '单品积分'",
         .word = "退销",
         .card = "0001",
         .lines = {{.price = "10", .qty = "1", .pointsExp = "0.5", .points = "3"}},
         .points = "3.00",
         .shown = {{.points = "3"}}},
        {.name = "bill points from the receivable; 取整 of a negative",
         .settings = "FMarkRule = '自动计算', FMarkExp = ' [应收金额] * 0 - 2.5 '",
         .card = "0001",
         .lines = {{.price = "10", .qty = "1"}},
         .points = "-3.00"},
        {.name = "bill points per unit of the eligible amount less count amount",
         .settings = "FMarkRule = '自动计算', FMarkExp = '0.1', FAddMarkExp = '不取整'",
         .rule = "不折扣",
         .card = "0001",
         .lines = {{.price = "100", .qty = "1", .pointsExp = ""},
                   {.price = "29", .qty = "1", .pointsExp = "禁用"},
                   {.mark = "计次", .price = "0", .qty = "1", .list = "20", .pointsExp = ""}},
         .points = "10.00",   // (100 + 20 − 20) × 0.1
         .counted = "20.00"},
        {.name = "bill points formula sees 0 points and the fresh receivable",
         .settings = "FMarkRule = '自动计算', FMarkExp = '[应收金额] + [累计积分]', FAddMarkExp = '不取整'",
         .card = "0001",
         .receivable = "5",
         .cardPoints = "100",
         .pointsBefore = "40",
         .lines = {{.price = "10", .qty = "1.5"}},
         .points = "115.00"},
        {.name = "a card without the points flag earns none",
         .settings = "FMarkRule = '自动计算', FMarkExp = '1'",
         .lines = {{.price = "10", .qty = "1"}},
         .points = "0"},
        {.name = "the exchange bill keeps its points box",
         .settings = "FMarkRule = '自动计算', FMarkExp = '1'",
         .word = "兑",
         .card = "0001",
         .pointsBefore = "300",
         .lines = {{.price = "0", .qty = "2"}},
         .before = "0.00",
         .after = "0.00",
         .points = "300",
         .qty = "2.00"},
    };
    return bills;
}

} // namespace salepricing_t

namespace salepricing_t {

// The settings of a case, from its text of assignments ("FMarkRule = '自动计算', FDecimalJE = 2").
SalePricingSettings pricingSettings(const PricedBill& b)
{
    // Rule and scope come from the case's own fields, not from the assignment text.
    SalePricingSettings s;
    s.RebateRule = QString::fromUtf8(b.rule);
    s.RebateMode = QString::fromUtf8(b.scope);
    // The settlement's amount and receivable decimals are fixed at 2; FDecimalJE, parsed below,
    // sets AmountDecimals on the settings themselves.
    s.Settle.AmountDecimals = s.Settle.ReceivableDecimals = 2;
    // BaseSettings first and the case's text second, so FRebateExp '' is replaced by the case's
    // '50' when both give it.
    for (const char* text : {BaseSettings, b.settings}) {
        // A value must not itself contain ", "; SkipEmptyParts makes an empty case text add
        // nothing.
        for (const QString& part : QString::fromUtf8(text).split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            // A part with no '=' gives -1 here, so the name becomes the whole part and it is
            // reported as an unknown setting.
            const qsizetype eq = part.indexOf(u'=');
            const QString name = part.left(eq).trimmed();
            QString value = part.mid(eq + 1).trimmed();
            // Trimming happens before one quote is taken off each end, so ' [应收金额] * 0 - 2.5 '
            // keeps its inner blanks for the formula.
            if (value.startsWith(u'\''))
                value = value.mid(1, value.size() - 2);
            // Each known name sets one field; toInt gives 0 for a non-number, and an unknown name
            // fails the test without stopping the loop.
            if (name == u"FSnprcType") s.SnprcType = value;
            else if (name == u"FDecimalJE") s.AmountDecimals = value.toInt();
            else if (name == u"FRebateExp") s.RebateExp = value;
            else if (name == u"FRebateLowSet") s.RebateLowSet = value;
            else if (name == u"FMarkRule") s.MarkRule = value;
            else if (name == u"FMarkOption") s.MarkOption = value;
            else if (name == u"FMarkExp") s.MarkExp = value;
            else if (name == u"FAddMarkExp") s.AddMarkExp = value;
            else if (name == u"抹零规则") s.Settle.RoundOffRule = value;
            else ADD_FAILURE() << "unknown setting " << name.toStdString();
        }
    }
    return s;
}

// Builds the value-level bill from a case the way the window test fills the grid; rate,
// receivable, points and round-off are left to the test, which sets them before each pass.
SaleBill billOf(const PricedBill& b)
{
    const auto u8 = [](const char* t) { return QString::fromUtf8(t); };
    SaleBill bill;
    bill.Word = u8(b.word);
    bill.CardNo = u8(b.card);
    // As in the window test, any card number means points flag True and no card means an empty
    // flag.
    bill.Card.PointsFlag = *b.card ? QStringLiteral("True") : QString();
    bill.Card.SumMark = bills::Decimal::fromText(u8(b.cardPoints));
    for (const Line& l : b.lines) {
        SaleLine line;
        line.Mark = u8(l.mark);
        // Every line carries the same goods code and name; only the numbers in the case differ.
        line.Code = QStringLiteral("A01");
        line.Name = QStringLiteral("可乐");
        line.Price = AmountOf(u8(l.price));
        line.Qty = bills::Decimal::fromText(u8(l.qty));
        line.Cost = AmountOf(u8(l.cost));
        line.ListPrice = AmountOf(u8(l.list));
        // Any mix of cases of TRUE counts as stocked; empty or other text does not.
        line.Stocked = u8(l.stock).toUpper() == u"TRUE";
        // With the % taken off, '78.995%' becomes 78.995; without a rate the check below reads the
        // line as showing no rate.
        if (*l.rate)
            line.RebateRate = bills::Decimal::fromText(u8(l.rate).remove(u'%'));
        line.PointsExp = u8(l.pointsExp);
        line.Points = bills::Decimal::fromText(u8(l.points));
        line.RebateExp = u8(l.rebateExp);
        line.LowestRate = bills::Decimal::fromText(u8(l.lowest));
        line.DiscountFlag = u8(l.flag);
        bill.Lines.push_back(line);
    }
    return bill;
}

} // namespace salepricing_t

// The table priced as values: no window, no account set.
TEST(SalePricing, RepricingBillsAsValues)
{
    // Each case gets its own bill and settings, priced twice.
    for (const PricedBill& b : pricedBills()) {
        SCOPED_TRACE(b.name);
        const SalePricingSettings settings = pricingSettings(b);
        SaleBill bill = billOf(b);
        // Twice over the same value: nothing a run leaves behind changes the next.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            // The inputs a run overwrites are restored before each pass, so the second pass starts
            // from the same values and must give the same results.
            bill.RebateRate = QString::fromUtf8(b.billRate);
            bill.Receivable = AmountOf(QString::fromUtf8(b.receivable));
            bill.Points = bills::Decimal::fromText(QString::fromUtf8(b.pointsBefore));
            // The round-off is reset each pass so nothing from the first run reaches the second.
            bill.RoundOff = vb::Currency{};
            RecalcBill(bill, settings);
            // A null expectation skips the check; the third argument names the field in a failure.
            const auto check = [](const char* want, const QString& got, const char* what) {
                if (want) {
                    EXPECT_EQ(got, QString::fromUtf8(want)) << what;
                }
            };
            // Amounts are compared as text rounded to two places: 9.99 × 3 + 10 is 39.97.
            check(b.before, RoundedText(bill.AmountBefore, 2), "before discount");
            check(b.after, RoundedText(bill.Amount, 2), "after discount");
            // The bill rate is text: in the automatic per-line case 81 + 7 + 12 + 10 + 10 is 120
            // after out of 130 before, so 120 ÷ 130 = 0.92307… shows as 92.31.
            check(b.rateAfter, bill.RebateRate, "bill rate");
            // Points are compared as Decimal text: -2.5 under 取整 gives -3.00 in the bill-points
            // case.
            check(b.points, bill.Points.text(), "points");
            check(b.counted, RoundedText(bill.CountAmount, 2), "count amount");
            check(b.cost, RoundedText(bill.Cost, 2), "cost");
            check(b.qty, bill.TotalQty.text(), "quantity");
            for (std::size_t i = 0; i < b.shown.size(); ++i) {
                SCOPED_TRACE(i + 1);
                const LineAfter& s = b.shown[i];
                const SaleLine& l = bill.Lines[i];
                check(s.price, PlainText(l.Price), "price");
                check(s.amount, RoundedText(l.Amount, 2), "amount");
                // A line without a RebateRate reads as empty text, as 变价 and 不折扣 expect; otherwise
                // its plain digits with a % added.
                check(s.rate, l.RebateRate ? l.RebateRate->plainText() + u'%' : QString(), "line rate");
                // NetPrice keeps all its digits: 45 at 100 / 3 per cent is 14.999999999999985 a
                // unit, and × 0.333 is 4.99499…, which rounds to 4.99, not 5.00.
                check(s.charged, l.NetPrice.plainText(), "charged");
                check(s.points, l.Points.plainText(), "line points");
            }
            // Checked for every case: the receivable is the amount after discount less the count
            // amount, e.g. 35 − 30 = 5 in the count case.
            EXPECT_EQ(bill.Receivable, bill.Amount - bill.CountAmount);
        }
    }
}

// A thousand lines at 95 % of 19.99 with 0.1 points per unit: every cent and point exact.
TEST(SalePricing, AThousandLinesAreExact)
{
    // Manual whole-bill discount with per-line points and no rounding of points or of the
    // round-off.
    SalePricingSettings s;
    s.SnprcType = QStringLiteral("折扣");
    s.RebateRule = QStringLiteral("手工输入");
    s.RebateMode = QStringLiteral("整单折扣");
    s.MarkRule = QStringLiteral("自动计算");
    s.MarkOption = QStringLiteral("单品积分");
    s.AddMarkExp = QStringLiteral("不取整");
    s.Settle.RoundOffRule = QStringLiteral("不抹零");
    SaleBill bill;
    bill.Word = QStringLiteral("销");
    bill.CardNo = QStringLiteral("0001");
    bill.Card.PointsFlag = QStringLiteral("True");
    // All lines are 启用, so the manual rate of 95 applies to each of them.
    bill.RebateRate = QStringLiteral("95");
    for (int i = 0; i < 1000; ++i) {
        SaleLine l;
        l.Code = QStringLiteral("A01");
        l.Price = MoneyOf(QStringLiteral("19.99"));
        l.Qty = bills::Decimal::fromInt(i % 2 ? 3 : 1);   // 500 lines of 1, 500 of 3
        l.DiscountFlag = QStringLiteral("启用");
        // 0.1 points a unit, the amount term adding nothing: 500 × 0.1 + 500 × 0.3 = 200 points.
        l.PointsExp = QStringLiteral("[单品数量] * 0.1 + [单品金额] * 0");
        bill.Lines.push_back(l);
    }
    // Cash is ticked with a zero amount; the check below expects the run to fill it with the whole
    // receivable of 37,980.00.
    bill.Payments[GatherRowCash] = vb::Currency{};
    bill.CashTicked = true;
    RecalcBill(bill, s);
    // 2000 units: 39,980.00 before; a line of 1 is 18.9905 → 18.99, of 3 is 56.9715 → 56.97.
    EXPECT_EQ(RoundedText(bill.AmountBefore, 2), QStringLiteral("39980.00"));
    // 500 × 18.99 + 500 × 56.97 = 9,495 + 28,485 = 37,980, line amounts each rounded once.
    EXPECT_EQ(RoundedText(bill.Amount, 2), QStringLiteral("37980.00"));
    // The charged price keeps its four places: 19.99 × 95% is 18.9905.
    EXPECT_EQ(bill.Lines[0].NetPrice.plainText(), QStringLiteral("18.9905"));
    EXPECT_EQ(RoundedText(bill.Receivable, 2), QStringLiteral("37980.00"));
    EXPECT_EQ(RoundedText(bill.Payments[GatherRowCash], 2), QStringLiteral("37980.00"));
    EXPECT_EQ(bill.TotalQty.text(), QStringLiteral("2000.00"));
    EXPECT_EQ(bill.Points.text(), QStringLiteral("200.00"));
    // A manual rate is kept as it was typed.
    EXPECT_EQ(bill.RebateRate, QStringLiteral("95"));

    // The whole-bill points of 0.1 per unit of money on the same lines.
    s.MarkOption = QStringLiteral("整单积分");
    // With 整单积分 the bill earns 0.1 a unit of money: 37,980 × 0.1 = 3,798, not rounded under 不取整.
    s.MarkExp = QStringLiteral("0.1");
    // Repriced on the same bill, so the lines and payments from the first run are its input.
    RecalcBill(bill, s);
    EXPECT_EQ(bill.Points.text(), QStringLiteral("3798.00"));
}

// The same table through the window: its boxes and grid in, the priced bill shown.
TEST_F(SaleWindowTest, RepricingBillsWithTheirFormulas)
{
    // The window is opened once and each case runs on it in turn, so a case rewrites everything
    // the run reads: settings, rule, scope, header boxes and the whole grid.
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        for (const PricedBill& b : pricedBills()) {
            SCOPED_TRACE(b.name);
            // BaseSettings first undoes whatever the previous case set; the case's own assignments
            // go on top.
            settings(QString::fromUtf8(BaseSettings));
            if (*b.settings)
                settings(QString::fromUtf8(b.settings));
            // Rule and scope go straight into the window's state rather than through settings().
            w.st.RebateRuleInForce = QString::fromUtf8(b.rule);
            w.st.RebateMode = QString::fromUtf8(b.scope);
            w.txtField[2]->setText(QString::fromUtf8(b.word));
            w.txtField[14]->setText(QString::fromUtf8(b.card));
            // The card's points flag box follows the card number, as PointsFlag does in billOf.
            w.txtCard[6]->setText(*b.card ? QStringLiteral("True") : QString());
            w.txtCard[2]->setText(QString::fromUtf8(b.cardPoints));
            // The previous case's lines are dropped before this case's are added.
            w.Lines.Clear();
            for (const Line& l : b.lines) {
                const int i = w.Lines.AddLine();
                // Column numbers pair with the Line fields as the struct notes; cells left at
                // their defaults are written too.
                const std::pair<int, const char*> cells[] = {
                    {0, l.mark},   {1, "A01"},       {2, "可乐"},     {4, l.price},       {5, l.qty},
                    {9, l.cost},   {10, l.list},     {13, l.stock},   {14, l.rate},       {16, l.pointsExp},
                    {17, l.points}, {18, l.rebateExp}, {19, l.lowest}, {22, l.flag}};
                for (const auto& [column, text] : cells)
                    w.Lines.SetText(i, column, QString::fromUtf8(text));
            }
            // The state's line count is set by hand to match the grid once filled, and set back to
            // 0 with the grid at the end.
            w.st.LineCount = w.Lines.Count();
            // Twice over the same lines: a formula is never used up by its evaluation, and nothing drifts.
            for (int pass = 0; pass < 2; ++pass) {
                SCOPED_TRACE(pass);
                // The boxes a run overwrites are restored before each pass, as in the value test.
                w.txtField[15]->setText(QString::fromUtf8(b.billRate));
                w.txtField[24]->setText(QString::fromUtf8(b.receivable));
                w.txtField[21]->setText(QString::fromUtf8(b.pointsBefore));
                // The round-off box is set to 0 each pass.
                w.txtField[26]->setText(QStringLiteral("0"));
                // Reads the boxes and grid, reprices, and writes the results back into them; the
                // checks below read only the boxes and grid.
                w.RecalcBill();
                const auto check = [](const char* want, const QString& got, const char* what) {
                    if (want) {
                        EXPECT_EQ(got, QString::fromUtf8(want)) << what;
                    }
                };
                check(b.before, w.txtField[18]->text(), "before discount");
                check(b.after, w.txtField[6]->text(), "after discount");
                check(b.rateAfter, w.txtField[15]->text(), "bill rate");
                check(b.points, w.txtField[21]->text(), "points");
                check(b.counted, w.txtField[25]->text(), "count amount");
                check(b.cost, w.txtField[13]->text(), "cost");
                check(b.qty, w.txtField[33]->text(), "quantity");
                for (std::size_t i = 0; i < b.shown.size(); ++i) {
                    SCOPED_TRACE(i + 1);
                    const LineAfter& s = b.shown[i];
                    // Grid cells are read as the texts the window shows, in the columns the Line
                    // struct names.
                    check(s.price, w.Lines.Text(int(i), 4), "price");
                    check(s.amount, w.Lines.Text(int(i), 6), "amount");
                    check(s.rate, w.Lines.Text(int(i), 14), "line rate");
                    check(s.charged, w.Lines.Text(int(i), 15), "charged");
                    check(s.points, w.Lines.Text(int(i), 17), "line points");
                }
                // The receivable and the cash follow: the amount after discount less the count amount.
                EXPECT_EQ(AmountOf(w.txtField[24]->text()),
                          AmountOf(w.txtField[6]->text()) - AmountOf(w.txtField[25]->text()));
            }
        }
        // The window is left with an empty grid and a zero line count.
        w.Lines.Clear();
        w.st.LineCount = 0;
    }), OpenOutcome::Shown);
}

TEST_F(SaleWindowTest, StockLinesAreNotedAndFormulaErrorsCountAsZero)
{
    // One enabled line at 10 under automatic per-line rates, its stock cell in mixed case.
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        settings(QString::fromUtf8(BaseSettings));
        w.st.RebateRuleInForce = QStringLiteral("自动计算");
        w.st.RebateMode = QStringLiteral("单品折扣");
        const int i = w.Lines.AddLine();
        w.Lines.SetText(i, 4, QStringLiteral("10"));
        w.Lines.SetText(i, 5, QStringLiteral("1"));
        // Mixed-case tRUE still counts as a stock line.
        w.Lines.SetText(i, 13, QStringLiteral("tRUE"));
        w.Lines.SetText(i, 22, QStringLiteral("启用"));
        // LEFT with a negative count stops the evaluation: the line is priced at 0 per cent.
        w.Lines.SetText(i, 18, QStringLiteral("LEFT('a', -1)"));
        w.st.LineCount = 1;
        w.RecalcBill();
        EXPECT_TRUE(w.st.HasStockLines);
        // The failed formula counts as 0, so the line shows 0% and the amount after discount is
        // 0.00.
        EXPECT_EQ(w.Lines.Text(i, 14), QStringLiteral("0%"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("0.00"));
        // Setting False and repricing clears the flag, so each run works it out afresh rather than
        // keeping an earlier true.
        w.Lines.SetText(i, 13, QStringLiteral("False"));
        w.RecalcBill();
        EXPECT_FALSE(w.st.HasStockLines);
        w.Lines.Clear();
        w.st.LineCount = 0;
    }), OpenOutcome::Shown);
}

// Box numbers reach the formulas with all their digits, as VB's Str writes them (an amount with
// the four places money keeps); the line's values are those of the line being priced.
TEST_F(SaleWindowTest, FormulaVariablesKeepTheirDigits)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        const struct {
            QLineEdit* box;
            const char* text;
            const char* formula;
            const char* value;
        } cases[] = {
            {w.txtField[18], "1234.5678", "[未折扣金额]", " 1234.5678"},
            {w.txtField[18], "1234.56789", "[未折扣金额]", " 1234.5679"},
            {w.txtField[13], "abc", "[成本金额]", " 0"},
            {w.txtCard[13], "-0.5", "[消费次数]", "-0.5"},
            {w.txtCard[11], "True", "[卡消费储值标志]", "TRUE"},
        };
        // Each box is set and its variable expanded: a positive number gets a leading blank and a
        // negative none, an amount is rounded to four places (1234.56789 to 1234.5679), a
        // non-number reads as 0, and True as TRUE.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.formula);
            c.box->setText(QString::fromUtf8(c.text));
            QString formula = QString::fromUtf8(c.formula);
            EXPECT_EQ(w.SysComp1.GetExp(formula), QString::fromUtf8(c.value));
        }
    }), OpenOutcome::Shown);
}
