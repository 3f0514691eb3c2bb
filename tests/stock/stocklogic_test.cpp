// The stock bills' number texts and checks, on values.
#include "stock/stockbillspec.h"
#include "stock/stockchecks.h"

#include <gtest/gtest.h>

using namespace stock;

namespace {

// Turns a UTF-8 literal into a QString, so the Chinese texts compare equal to what the functions
// return.
QString txt(const char* s) { return QString::fromUtf8(s); }

TEST(StockNumbers, WrittenWithThePlacesHalfAwayFromZero)
{
    struct Case {
        const char* text;
        int places;
        const char* written;
    };
    // Blanks inside the text are dropped (" 1 2.5" gives 12.5). Reading stops at the first
    // character that is not part of a number ("30abc" gives 30.00). Text without digits reads as
    // zero. Halves go away from zero in either sign, so -0.125 gives -0.13.
    const Case cases[] = {
        {"0.125", 2, "0.13"},   {"-0.125", 2, "-0.13"}, {"2.675", 2, "2.68"},  {"12.346", 2, "12.35"},
        {".5", 2, "0.50"},      {"-3", 2, "-3.00"},     {"0.5", 0, "1"},       {"abc", 2, "0.00"},
        {"-", 0, "0"},          {"", 2, "0.00"},        {" 1 2.5", 1, "12.5"}, {"30abc", 2, "30.00"},
        {"900000000000000", 2, "900000000000000.00"},
        // Taken to 15 significant digits before the rounding: 2.674999… becomes 2.675.
        {"2.67499999999999999", 2, "2.68"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberText(QString::fromUtf8(c.text), c.places), txt(c.written)) << c.text << " " << c.places;
}

TEST(StockNumbers, TheLimitIsNineTimesTenToTheFourteenthEitherWay)
{
    // The bound is inclusive in both directions: one unit more, or half a unit past it below zero,
    // fails.
    EXPECT_TRUE(WithinLimit(ReadNumber(txt("900000000000000"))));
    EXPECT_TRUE(WithinLimit(ReadNumber(txt("-900000000000000"))));
    EXPECT_FALSE(WithinLimit(ReadNumber(txt("900000000000001"))));
    EXPECT_FALSE(WithinLimit(ReadNumber(txt("-900000000000000.5"))));
    // 1,000,000 × 900,000,001 = 900,000,001,000,000, which is past the bound although each factor
    // is within it.
    EXPECT_FALSE(WithinLimit(ReadNumber(txt("1000000")) * ReadNumber(txt("900000001"))));
}

TEST(StockChecks, DatesAreRewrittenOrRefused)
{
    // Month and day are padded to two digits; a date that cannot exist and a null string give no
    // text.
    EXPECT_EQ(DateText(txt("2007-5-3")), txt("2007-05-03"));
    EXPECT_EQ(DateText(txt("2007-05-03")), txt("2007-05-03"));
    EXPECT_EQ(DateText(txt("abc")), std::nullopt);
    EXPECT_EQ(DateText(txt("2007-02-30")), std::nullopt);
    EXPECT_EQ(DateText(QString()), std::nullopt);
}

TEST(StockChecks, CashMustNotRunAgainstTheTotal)
{
    struct Case {
        const char* cash;
        const char* total;
        bool allowed;
    };
    // Cash is refused only when it and the total are both non-zero with opposite signs; a zero on
    // either side always passes.
    const Case cases[] = {
        {"-5", "100", false}, {"5", "-100", false}, {"30", "100", true}, {"-5", "-100", true},
        {"0", "100", true},   {"0", "-100", true},  {"-5", "0", true},   {"5", "0", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CashSignAllowed(ReadNumber(txt(c.cash)), ReadNumber(txt(c.total))), c.allowed) << c.cash << " " << c.total;
    EXPECT_EQ(CashText(txt("30"), 2), txt("30.00"));
    // An amount that writes as zero at the places gives empty text, as 0.001 does at two places.
    EXPECT_EQ(CashText(txt("0"), 2), QString());
    EXPECT_EQ(CashText(txt("0.001"), 2), QString());
}

TEST(StockLines, RefusedLinesSayWhyAndWhereTheFocusGoes)
{
    struct Case {
        const char* code;
        const char* price;
        const char* qty;
        const char* message;   // "" : the line may be written
        int focus;
    };
    // A code of only blanks or CR LF counts as empty (focus 100). A quantity reading as zero, such
    // as "-" or "x2", goes to 102. An amount past the limit keeps the focus (-1). 1,000,000 ×
    // 900,000,000 is exactly the limit and passes, and an empty price is no refusal.
    const Case cases[] = {
        {"", "1", "1", "没有指定商品！", 100},
        {"  ", "1", "1", "没有指定商品！", 100},
        {"\r\n", "1", "1", "没有指定商品！", 100},
        {"A01", "1", "", "数量不能为零。", 102},
        {"A01", "1", "0", "数量不能为零。", 102},
        {"A01", "1", "-", "数量不能为零。", 102},
        {"A01", "1", "x2", "数量不能为零。", 102},
        {"A01", "1000000", "900000000", "", -1},
        {"A01", "1000000", "900000001", "进货金额超出范围。", -1},
        {"A01", "-1000000", "900000001", "进货金额超出范围。", -1},
        {"A01", "", "5", "", -1},
    };
    for (const Case& c : cases) {
        LineEntry line;
        line.Code = txt(c.code);
        line.Price = txt(c.price);
        line.Qty = txt(c.qty);
        const std::optional<LineRefusal> r = CheckLine(line, txt("进货金额超出范围。"));
        // An empty expected message marks a line that must pass.
        if (!*c.message) {
            EXPECT_FALSE(r) << c.code << " " << c.price << " " << c.qty;
            continue;
        }
        ASSERT_TRUE(r) << c.code << " " << c.price << " " << c.qty;
        EXPECT_EQ(r->Message, txt(c.message));
        EXPECT_EQ(r->FocusCode, c.focus);
    }
}

TEST(StockLines, TheAmountComesFromTheUnroundedBoxesAndTheTotalFromTheRoundedCells)
{
    // CR and LF are removed anywhere in the code. The amount is 12.346 × 2 = 24.692, so 24.69,
    // whereas the rounded price cell would give 12.35 × 2 = 24.70.
    LineEntry line{txt("A0\r1\n"), txt("可乐"), txt("瓶"), txt("12.346"), txt("2"), txt("赠品"), txt("Y")};
    const QStringList cells = LineCells(3, line, LinePlaces{2, 0, 2});
    EXPECT_EQ(cells, QStringList({txt("3"), txt("A01"), txt("可乐"), txt("瓶"), txt("12.35"), txt("2"), txt("24.69"),
                                  txt("赠品"), txt("Y")}));
    LineEntry back{txt("B"), {}, {}, txt("5"), txt("-2"), {}, {}};
    EXPECT_EQ(LineCells(1, back, LinePlaces{2, 0, 2})[6], txt("-10.00"));

    // The cells are added as written, so a negative line subtracts: 24.69 − 10.00 = 14.69.
    EXPECT_EQ(TotalText({txt("24.69"), txt("10.00")}, 2), txt("34.69"));
    EXPECT_EQ(TotalText({txt("24.69"), txt("-10.00")}, 2), txt("14.69"));
    EXPECT_EQ(TotalText({}, 2), txt("0.00"));
    // Three places in the cells, two in the total: rounded once more at the end.
    EXPECT_EQ(TotalText({txt("0.125"), txt("0.125")}, 2), txt("0.25"));
}

TEST(StockLines, APriceChangeLineTakesEachGoodsItemOnceAndItsRevaluation)
{
    const std::vector<QString> codes = {QStringLiteral("A01"), QStringLiteral("B02")};
    struct Case {
        const char* name;
        const char* code;
        int ownLine;
        const char* message;   // nullptr: committed
    };
    const Case cases[] = {
        {"a new item", "C03", 0, nullptr},
        {"an empty code", " \r\n", 0, "没有指定商品！"},
        {"an item already on the bill", "B02", 0, "商品编码已经存在！"},
        {"the code read with CR LF", "B02\r\n", 0, "商品编码已经存在！"},
        {"a line changed keeping its own code", "B02", 2, nullptr},
        {"a line changed to another line's code", "A01", 2, "商品编码已经存在！"},
        {"a different case is another code", "a01", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refusal = CheckPriceChangeLine(QString::fromUtf8(c.code), codes, c.ownLine);
        if (!c.message) {
            EXPECT_FALSE(refusal);
            continue;
        }
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->Message, QString::fromUtf8(c.message));
        EXPECT_EQ(refusal->FocusCode, 100);
    }
    // The entry's fourth field (Y) goes to the last cell and the note (n) before it. Prices are
    // written as entered, and the revaluation (1.5 − 1.3333) × 3 = 0.5001 is written 0.50.
    const PriceChangeEntry up{"G1\r\n", "可乐", "瓶", "Y", "3", "1.3333", "1.5", "n"};
    EXPECT_EQ(PriceChangeCells(4, up, 2), QStringList({"4", "G1", "可乐", "瓶", "3", "1.3333", "1.5", "0.50", "n", "Y"}));
    const PriceChangeEntry down{"G2", "", "", "", "-2", "10", "-5.00", ""};
    EXPECT_EQ(PriceChangeCells(1, down, 2)[7], "30.00");
    const PriceChangeEntry half{"G3", "", "", "", "1", "0.005", "0", ""};
    // (0 − 0.005) × 1 = -0.005, which goes away from zero to -0.01.
    EXPECT_EQ(PriceChangeCells(1, half, 2)[7], "-0.01");
}

TEST(StockChecks, TheOnAccountAmountIsTheTotalNotPaidInCashByTheWord)
{
    struct Case {
        const char* word;
        const char* total;
        const char* cash;
        const char* kept;
        const char* shown;
    };
    // For 进 the result is total minus cash, empty at zero, with the kept value ignored and an
    // empty cash read as zero. 退进 shows the negation: -(100 − 30) = -70.00. For 入 only the kept
    // value shows, written 12.50, or nothing when it is empty.
    const Case cases[] = {
        {"进", "100.00", "30.00", "", "70.00"},      {"进", "100.00", "100.00", "9", ""},
        {"进", "12.3456", "", "", "12.3456"},        {"进", "0.00", "5.00", "", "-5.00"},
        {"退进", "100.00", "30.00", "", "-70.00"},   {"退进", "-40.00", "-10.00", "", "30.00"},
        {"入", "100.00", "30.00", "12.5", "12.50"},  {"入", "100.00", "30.00", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnAccountText(txt(c.word), txt(c.total), txt(c.cash), txt(c.kept)), txt(c.shown))
            << c.word << " " << c.total << " " << c.cash;
}

TEST(StockBillSpecs, TheFormatStringGivesHeadingsAlignmentsAndWidths)
{
    const std::vector<GridHeading> h = ParseGridFormat(JinHuoSpec().GridFormat);
    ASSERT_EQ(h.size(), 8u);
    const char* captions[] = {"NO.", "商品编码", "商品名称", "计量单位", "单价", "数量", "金额", "备注"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(h[i].Caption, txt(captions[i]));
    EXPECT_EQ(h[0].Alignment, GridHeading::Align::Centre);
    EXPECT_EQ(h[2].Alignment, GridHeading::Align::Left);
    EXPECT_EQ(h[4].Alignment, GridHeading::Align::Default);
    // The trailing blanks count: 商品名称 and 19 blanks, 单价 and 7.
    EXPECT_EQ(h[2].Characters, 8 + 19);
    EXPECT_EQ(h[4].Characters, 4 + 7);
    EXPECT_EQ(h[7].Characters, 4 + 18);
}

} // namespace
