// Val, CStr of numbers, Round, CInt/CLng, Int/Fix and the stored-value rounding.
#include "vbrt_test_support.h"

using namespace vb;
using vbtest::ErrorOf;

TEST(Val, ReadsTheLeadingNumber)
{
    struct Case { const char* text; double expected; };
    // Whitespace of any kind is skipped anywhere, so "\t-4\n2" reads -42. Reading stops at the
    // first character that cannot continue the number ("1,000" is 1, "1.2.3" is 1.2). "d" works as
    // an exponent like "e", and an exponent with no digits keeps the mantissa. &H and &O values of
    // up to 16 bits read as signed 16-bit numbers (FFFF is -1). Longer ones read as 32-bit (10000
    // is 65536, FFFFFFFF is -1).
    const Case cases[] = {
        {"123", 123},          {"  1 2 3", 123},      {"1 2 . 5", 12.5},   {"\t-4\n2", -42},
        {"abc", 0},            {"", 0},               {"12abc", 12},       {"1,000", 1},
        {"1e3", 1000},         {"1E-2", 0.01},        {"2d2", 200},        {"1e", 1},
        {"1e+", 1},            {".5", 0.5},           {"-.5", -0.5},       {"1.2.3", 1.2},
        {"+7", 7},             {"--1", 0},            {"- 1", -1},         {"$1", 0},
        {"&H10", 16},          {"&h1F", 31},          {"&O10", 8},         {"&o17", 15},
        {"&HFFFF", -1},        {"&H8000", -32768},    {"&H10000", 65536},  {"&HFFFFFFFF", -1},
        {"&H", 0},             {"&HZ", 0},            {"&O9", 0},          {"0.1", 0.1},
        {"3.14159xyz", 3.14159},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(Val, TooLargeIsOverflow)
{
    EXPECT_EQ(ErrorOf([] { Val("1e400"); }), vbErrOverflow);
    // Nine hex digits need more than 32 bits, so this overflows. A tiny exponent underflows
    // quietly to 0.
    EXPECT_EQ(ErrorOf([] { Val("&H100000000"); }), vbErrOverflow);
    EXPECT_EQ(Val("1e-400"), 0.0);
}

TEST(Val, OfVariantReadsItsText)
{
    EXPECT_DOUBLE_EQ(Val(Variant(12.5)), 12.5);
    // The Variant is read through its text, and "True" has no leading number.
    EXPECT_DOUBLE_EQ(Val(Variant(true)), 0);   // "True"
    EXPECT_DOUBLE_EQ(Val(Variant()), 0);
    EXPECT_EQ(ErrorOf([] { Val(Variant::null()); }), vbErrInvalidUseOfNull);
}

TEST(CStrNumbers, FifteenDigitsAndVbForms)
{
    struct Case { double value; const char* text; };
    // Fifteen significant digits absorb binary error (0.1 + 0.2 is "0.3"), and -0.0 prints as "0".
    // 0.0001 stays plain but 0.00001 switches to E form. From 1e15 up the E form is used too, and
    // 999999999999999.9 rounds to 1E+15 at 15 digits. The exponent always has a sign and at least
    // two digits.
    const Case cases[] = {
        {10, "10"},                     {10.5, "10.5"},               {0.1 + 0.2, "0.3"},
        {-0.5, "-0.5"},                 {0, "0"},                     {-0.0, "0"},
        {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
        {0.0001, "0.0001"},             {0.00001, "1E-05"},           {0.000012345, "1.2345E-05"},
        {1e16, "1E+16"},                {1.5e16, "1.5E+16"},          {1e15, "1E+15"},
        {123456789012345, "123456789012345"},                         {999999999999999.9, "1E+15"},
        {1e100, "1E+100"},              {-1e-10, "-1E-10"},           {100, "100"},
        {1234567.125, "1234567.125"},   {99.99, "99.99"},
    };
    for (const Case& c : cases) EXPECT_EQ(CStr(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(CStrNumbers, OtherTypes)
{
    EXPECT_EQ(CStr(true), "True");
    EXPECT_EQ(CStr(false), "False");
    EXPECT_EQ(CStr(qint32(-42)), "-42");
    EXPECT_EQ(CStr(0.1f), "0.1");
    // A Single keeps 7 significant digits, so 12345678 prints as 1.234568E+07.
    EXPECT_EQ(CStr(12345678.0f), "1.234568E+07");
    EXPECT_EQ(CStr(Currency::fromRaw(15000)), "1.5");
    EXPECT_EQ(CStr(Currency::fromRaw(-1)), "-0.0001");
    // The raw value has four implied decimals, so raw 1e18 is 1e14.
    EXPECT_EQ(CStr(Currency::fromRaw(1000000000000000000LL)), "100000000000000");
}

TEST(Round, HalfToEven)
{
    struct Case { double value; int digits; double expected; };
    // Halves go to the even neighbour: 0.125 gives 0.12 and 0.375 gives 0.38, and negative halves
    // mirror positive ones.
    const Case cases[] = {
        {0.5, 0, 0},      {1.5, 0, 2},      {2.5, 0, 2},       {3.5, 0, 4},      {-2.5, 0, -2},
        {-3.5, 0, -4},    {2.4, 0, 2},      {2.6, 0, 3},       {0.125, 2, 0.12}, {0.375, 2, 0.38},
        {1.005, 2, 1},    {12.345, 1, 12.3}, {-0.125, 2, -0.12}, {1234.5678, 2, 1234.57},
        {7, 2, 7},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Round(c.value, c.digits), c.expected) << c.value << " " << c.digits;
    EXPECT_EQ(ErrorOf([] { Round(1.5, -1); }), vbErrInvalidCall);
}

TEST(Round, CurrencyIsExact)
{
    // Rounding works on the raw integer: raw 1250 at 2 decimals is 12.5 units of 100, and the even
    // 12 gives raw 1200.
    EXPECT_EQ(Round(Currency::fromRaw(1250), 2), Currency::fromRaw(1200));    // 0.125 → 0.12
    EXPECT_EQ(Round(Currency::fromRaw(1350), 2), Currency::fromRaw(1400));    // 0.135 → 0.14
    EXPECT_EQ(Round(Currency::fromRaw(-25000), 0), Currency::fromRaw(-20000));
    EXPECT_EQ(Round(Currency::fromRaw(-35000), 0), Currency::fromRaw(-40000));
    EXPECT_EQ(Round(Currency::fromRaw(12345), 4), Currency::fromRaw(12345));
}

TEST(CIntCLng, HalfToEvenAndOverflow)
{
    EXPECT_EQ(CLng(2.5), 2);
    EXPECT_EQ(CLng(3.5), 4);
    EXPECT_EQ(CLng(-2.5), -2);
    EXPECT_EQ(CLng(-2.6), -3);
    // Rounding comes before the range check. 2147483647.5 rounds to 2147483648, which overflows,
    // while -2147483648.5 rounds to the even -2147483648, which fits. CInt does the same at 16
    // bits.
    EXPECT_EQ(CLng(2147483647.4), 2147483647);
    EXPECT_EQ(CLng(-2147483648.5), -2147483648LL);
    EXPECT_EQ(ErrorOf([] { CLng(2147483647.5); }), vbErrOverflow);
    EXPECT_EQ(ErrorOf([] { CLng(-2147483649.0); }), vbErrOverflow);
    EXPECT_EQ(CInt(32767.4), 32767);
    EXPECT_EQ(CInt(-32768.5), -32768);
    EXPECT_EQ(ErrorOf([] { CInt(32767.5); }), vbErrOverflow);
    EXPECT_EQ(ErrorOf([] { CInt(40000.0); }), vbErrOverflow);
}

TEST(IntFix, FloorAndTruncate)
{
    EXPECT_EQ(Int(2.7), 2);
    // Int floors toward minus infinity and Fix truncates toward zero, so only negative fractions
    // tell them apart.
    EXPECT_EQ(Int(-2.5), -3);
    EXPECT_EQ(Int(-2.0), -2);
    EXPECT_EQ(Fix(2.7), 2);
    EXPECT_EQ(Fix(-2.5), -2);
    EXPECT_EQ(Fix(-0.1), 0);
}

TEST(RoundStored, FifteenDigitsThenHalfAwayFromZero)
{
    struct Case { double value; int decimals; double expected; const char* text; };
    // Values round first to 15 significant digits and then half away from zero. So 2.675, 1.005
    // and 1.15, stored just below their halves, still round up, unlike Round. The text pads to the
    // given decimals ("10.00") and drops the minus on a zero result.
    const Case cases[] = {
        {0.125, 2, 0.13, "0.13"},      {-0.125, 2, -0.13, "-0.13"},   {2.675, 2, 2.68, "2.68"},
        {1.005, 2, 1.01, "1.01"},      {0.1 + 0.2, 2, 0.3, "0.30"},   {2.5, 0, 3, "3"},
        {-2.5, 0, -3, "-3"},           {0.5, 0, 1, "1"},              {1.0 / 3, 4, 0.3333, "0.3333"},
        {9.995, 2, 10, "10.00"},       {123.456, 1, 123.5, "123.5"},  {0, 2, 0, "0.00"},
        {-0.001, 2, 0, "0.00"},        {1234567.891, 2, 1234567.89, "1234567.89"},
        {0.045, 2, 0.05, "0.05"},      {100, 3, 100, "100.000"},      {1.15, 1, 1.2, "1.2"},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(RoundStored(c.value, c.decimals), c.expected) << c.value;
        EXPECT_EQ(RoundStoredText(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
    }
}

TEST(Money, PriceTimesQuantityAndLineAmountAreExact)
{
    // price, quantity, the exact product (4 decimals, half to even), the line amount with 2 decimals
    struct Case { const char* price; double qty; const char* product; const char* line; };
    const Case cases[] = {
        {"1.1", 3, "3.3", "3.3"},
        {"19.99", 3, "59.97", "59.97"},
        {"0.3333", 3, "0.9999", "1"},
        {"2.5", 0.125, "0.3125", "0.31"},
        {"0.0005", 0.5, "0.0002", "0"},          // 0.00025: a half, to the even 0.0002
        {"0.0015", 0.5, "0.0008", "0"},          // 0.00075 → 0.0008
        {"12.345", 1, "12.345", "12.35"},        // half away from zero at the amount decimals
        {"-12.345", 1, "-12.345", "-12.35"},
        {"12.345", -2, "-24.69", "-24.69"},
        {"3.99", 0.1 + 0.2, "1.197", "1.2"},     // the quantity as VB writes it: 0.3
        {"100", 1e-7, "0", "0"},
        // the line amount is rounded once from the exact product, not from its 4-decimal form
        {"12.99", 1.005, "13.055", "13.05"},     // 13.05495
        {"2.0099", 0.5, "1.005", "1"},           // 1.00495
        {"-2.0099", 0.5, "-1.005", "-1"},
        {"922337203685.4775", 10000, nullptr, nullptr},   // overflow
    };
    for (const Case& c : cases) {
        const Currency price = CCur(Variant(QString::fromLatin1(c.price)));
        if (!c.product) {
            // A null product marks a price whose product is past the Currency range; times must
            // throw a VbError rather than wrap.
            EXPECT_THROW(price.times(c.qty), VbError) << c.price;
            continue;
        }
        EXPECT_EQ(CStr(price.times(c.qty)), QString::fromLatin1(c.product)) << c.price << " × " << c.qty;
        // The line amount rounds the exact product once: 12.99 × 1.005 = 13.05495 gives 13.05,
        // where rounding the 4-decimal 13.055 would give 13.06.
        EXPECT_EQ(CStr(LineAmount(price, c.qty, 2)), QString::fromLatin1(c.line)) << c.price << " × " << c.qty;
    }
}

TEST(Money, RoundedToDecimalsHalfAwayFromZero)
{
    struct Case { const char* amount; int decimals; const char* rounded; };
    // roundedTo rounds half away from zero on the exact value: 9.9999 to 2 decimals is 10, and
    // 0.0049 is 0.
    const Case cases[] = {
        {"0.125", 2, "0.13"}, {"-0.125", 2, "-0.13"}, {"2.675", 2, "2.68"}, {"2.5", 0, "3"},
        {"-2.5", 0, "-3"},    {"1.2344", 3, "1.234"}, {"1.2345", 4, "1.2345"}, {"9.9999", 2, "10"},
        {"0.0049", 2, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStr(CCur(Variant(QString::fromLatin1(c.amount))).roundedTo(c.decimals)), QString::fromLatin1(c.rounded))
            << c.amount << " to " << c.decimals;
    EXPECT_THROW(Currency::fromRaw(1).roundedTo(-1), VbError);
}
