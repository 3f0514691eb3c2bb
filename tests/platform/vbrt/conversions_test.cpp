// Variant and the conversions CStr, CDbl, CLng, CInt, CBool, CCur, CDate, IsNumeric, IsDate.
#include "vbrt_test_support.h"

using namespace vb;
using vbtest::DT;
using vbtest::ErrorOf;

// Null, Empty and an empty string are three distinct values. A plain int becomes Long, and
// Variant::integer is needed to get Integer. Variant(0) and Variant("0") are reported as
// different.
TEST(Variant, NullEmptyAndTypesAreDistinct)
{
    EXPECT_TRUE(Variant::null().isNull());
    EXPECT_TRUE(Variant().isEmpty());
    EXPECT_FALSE(Variant(QString()).isNull());
    EXPECT_FALSE(Variant(QString()).isEmpty());
    EXPECT_NE(Variant::null(), Variant());
    EXPECT_NE(Variant(0), Variant(QString("0")));
    EXPECT_EQ(Variant(5).type(), VarType::Long);
    EXPECT_EQ(Variant::integer(5).type(), VarType::Integer);
    EXPECT_EQ(Variant(Currency::fromRaw(1)).type(), VarType::Currency);
    EXPECT_EQ(Variant(QDate(2024, 1, 1)).type(), VarType::Date);
}

// IsNumeric accepts text that reads wholly as a number: outer spaces, thousands commas, exponents,
// a sign in parentheses or a trailing minus, &H and &O prefixes, and the yuan sign. It rejects
// partial numbers, exponents that overflow ("1e999") and date text. Empty counts as numeric; Null
// and Date do not.
TEST(IsNumeric, TextThatReadsWhollyAsANumber)
{
    struct Case { const char* text; bool numeric; };
    const Case cases[] = {
        {"12", true},      {" 12 ", true},    {"-1.5", true},    {"+3", true},     {"1,000.5", true},
        {"1e3", true},     {"1E-2", true},    {".5", true},      {"5.", true},     {"(12)", true},
        {"12-", true},     {"&H1F", true},    {"&O17", true},    {"¥12.5", true},
        {"", false},       {" ", false},      {"abc", false},    {"12abc", false}, {"1e", false},
        {"1.2.3", false},  {"-", false},      {".", false},      {"1 2", false},   {"--1", false},
        {"(12", false},    {"2024-01-05", false},                {"1e999", false}, {"&HG", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNumeric(Variant(QString::fromUtf8(c.text))), c.numeric) << c.text;
    EXPECT_TRUE(IsNumeric(Variant()));
    EXPECT_TRUE(IsNumeric(Variant(true)));
    EXPECT_TRUE(IsNumeric(Variant(1.5)));
    EXPECT_FALSE(IsNumeric(Variant::null()));
    EXPECT_FALSE(IsNumeric(Variant(DT(2024, 1, 1))));
}

// CDbl is strict: text must read wholly as a number, or it raises type mismatch, and Null raises
// invalid use of Null. A date becomes a day count. For example, 2024-01-01 12:00 is 45292 whole
// days plus 0.5 for noon.
TEST(CDbl, StrictAndLenient)
{
    EXPECT_DOUBLE_EQ(CDbl(Variant("1,234.5")), 1234.5);
    EXPECT_DOUBLE_EQ(CDbl(Variant(" -2.5 ")), -2.5);
    EXPECT_DOUBLE_EQ(CDbl(Variant("(3)")), -3);
    EXPECT_DOUBLE_EQ(CDbl(Variant("4-")), -4);
    EXPECT_DOUBLE_EQ(CDbl(Variant("&H10")), 16);
    EXPECT_DOUBLE_EQ(CDbl(Variant(true)), -1);
    EXPECT_DOUBLE_EQ(CDbl(Variant()), 0);
    EXPECT_DOUBLE_EQ(CDbl(Variant(DT(2024, 1, 1, 12))), 45292.5);
    EXPECT_EQ(ErrorOf([] { CDbl(Variant("abc")); }), vbErrTypeMismatch);
    EXPECT_EQ(ErrorOf([] { CDbl(Variant("12abc")); }), vbErrTypeMismatch);
    EXPECT_EQ(ErrorOf([] { CDbl(Variant("")); }), vbErrTypeMismatch);
    EXPECT_EQ(ErrorOf([] { CDbl(Variant::null()); }), vbErrInvalidUseOfNull);

    // The member reads what CDbl reads, and anything else as Val does.
    EXPECT_DOUBLE_EQ(Variant("1,234.5").toDouble(), 1234.5);
    // The lenient member reads the leading number, so "12abc" gives 12, and it gives 0 where CDbl
    // would raise.
    EXPECT_DOUBLE_EQ(Variant("12abc").toDouble(), 12);
    EXPECT_DOUBLE_EQ(Variant("abc").toDouble(), 0);
    EXPECT_DOUBLE_EQ(Variant::null().toDouble(), 0);
}

// CLng rounds halves to even: 2.5 gives 2 and 3.5 gives 4. Currency raw 25000 is 2.5, as CCur
// stores four implied decimals. CLng overflows past the 32-bit range and CInt past the 16-bit
// range.
TEST(CLngCInt, FromVariants)
{
    EXPECT_EQ(CLng(Variant("2.5")), 2);
    EXPECT_EQ(CLng(Variant("3.5")), 4);
    EXPECT_EQ(CLng(Variant(Currency::fromRaw(25000))), 2);
    EXPECT_EQ(CLng(Variant(Currency::fromRaw(35000))), 4);
    EXPECT_EQ(CLng(Variant(true)), -1);
    EXPECT_EQ(CInt(Variant(" 12 ")), 12);
    EXPECT_EQ(ErrorOf([] { CLng(Variant("3000000000")); }), vbErrOverflow);
    EXPECT_EQ(ErrorOf([] { CInt(Variant(40000)); }), vbErrOverflow);
    EXPECT_EQ(ErrorOf([] { CLng(Variant("x")); }), vbErrTypeMismatch);
    EXPECT_EQ(Variant(2.5).toLong(), 2);
    // toLong also rounds halves to even (7.5 gives 8), and text that is not a number gives 0.
    EXPECT_EQ(Variant("7.5").toLong(), 8);
    EXPECT_EQ(Variant("abc").toLong(), 0);
}

// Values outside the 32-bit range take the LongLong type, and values inside it stay Long.
// 9007199254740993 is 2^53+1, which no double holds exactly, so CStr printing every digit shows
// that no double is used on the way.
TEST(Variant, WholeNumbersBeyondLongKeepEveryDigit)
{
    struct Case { qint64 value; VarType type; const char* text; };
    const Case cases[] = {
        {2147483647LL, VarType::Long, "2147483647"},
        {-2147483648LL, VarType::Long, "-2147483648"},
        {2147483648LL, VarType::LongLong, "2147483648"},
        {-2147483649LL, VarType::LongLong, "-2147483649"},
        {9007199254740993LL, VarType::LongLong, "9007199254740993"},   // not a double
        {std::numeric_limits<qint64>::max(), VarType::LongLong, "9223372036854775807"},
        {std::numeric_limits<qint64>::min(), VarType::LongLong, "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        const Variant v(c.value);
        EXPECT_EQ(v.type(), c.type) << c.text;
        EXPECT_EQ(v.toLongLong(), c.value) << c.text;
        EXPECT_EQ(CStr(v), QString::fromLatin1(c.text));
        EXPECT_TRUE(IsNumeric(v)) << c.text;
    }
    // A 64-bit 7 fits in Long, so it compares equal to Variant(7).
    EXPECT_EQ(Variant(qint64(7)), Variant(7));
    EXPECT_EQ(ErrorOf([] { CLng(Variant(qint64(1) << 40)); }), vbErrOverflow);
    EXPECT_EQ(Variant(Currency::fromRaw(25000)).toLongLong(), 2);
    // Currency -3.5 is a tie and goes to the even -4.
    EXPECT_EQ(Variant(Currency::fromRaw(-35000)).toLongLong(), -4);
    EXPECT_EQ(Variant("12.5").toLongLong(), 12);
    EXPECT_EQ(ErrorOf([] { Variant(1e30).toLongLong(); }), vbErrOverflow);
}

// CBool trims spaces and reads True and False in any case. Numeric text is true when it is not
// zero, so "0.5" is true. "yes" raises type mismatch, while toBool returns false for it.
TEST(CBool, NumbersAndWords)
{
    EXPECT_TRUE(CBool(Variant("True")));
    EXPECT_TRUE(CBool(Variant(" true ")));
    EXPECT_FALSE(CBool(Variant("FALSE")));
    EXPECT_TRUE(CBool(Variant("-1")));
    EXPECT_TRUE(CBool(Variant("0.5")));
    EXPECT_FALSE(CBool(Variant("0")));
    EXPECT_TRUE(CBool(Variant(2)));
    EXPECT_FALSE(CBool(Variant()));
    EXPECT_EQ(ErrorOf([] { CBool(Variant("yes")); }), vbErrTypeMismatch);
    EXPECT_FALSE(Variant("yes").toBool());
    EXPECT_TRUE(Variant("True").toBool());
}

// raw is the value times 10000, rounded half to even. "0.00005" is 0.5 raw and goes to 0;
// "0.00015" is 1.5 and goes to 2. The largest raw value is the qint64 maximum, so
// "922337203685478" overflows.
TEST(CCur, HalfToEvenAtFourDecimals)
{
    EXPECT_EQ(CCur(Variant("0.00005")).raw, 0);        // exact text: a tie, goes to even
    EXPECT_EQ(CCur(Variant("0.00015")).raw, 2);
    EXPECT_EQ(CCur(Variant("0.000151")).raw, 2);
    EXPECT_EQ(CCur(Variant("-1.23456")).raw, -12346);
    EXPECT_EQ(CCur(Variant("1,234.5")).raw, 12345000);
    EXPECT_EQ(CCur(Variant(1.5)).raw, 15000);
    // The double 0.1+0.2 still gives exactly 3000, because rounding to four decimals removes its
    // tiny error.
    EXPECT_EQ(CCur(Variant(0.1 + 0.2)).raw, 3000);
    EXPECT_EQ(CCur(Variant("922337203685477.5807")).raw, 9223372036854775807LL);
    EXPECT_EQ(ErrorOf([] { CCur(Variant("922337203685478")); }), vbErrOverflow);
    EXPECT_EQ(ErrorOf([] { CCur(Variant(1e16)); }), vbErrOverflow);
    EXPECT_EQ(ErrorOf([] { CCur(Variant("x")); }), vbErrTypeMismatch);
    // 12.34567 is 123456.7 raw, which rounds to 123457.
    EXPECT_EQ(Variant("12.34567").toCurrency().raw, 123457);
}

// CStr prints a double as "0.3", not as its full binary expansion, and prints a whole double with
// no decimals. A date prints as yyyy-MM-dd, with the time added when it is not midnight. On the
// 1899-12-30 zero date only the time is printed.
TEST(CStr, OfVariants)
{
    EXPECT_EQ(CStr(Variant(0.1 + 0.2)), "0.3");
    EXPECT_EQ(CStr(Variant(10.0)), "10");
    EXPECT_EQ(CStr(Variant(true)), "True");
    EXPECT_EQ(CStr(Variant()), "");
    EXPECT_EQ(CStr(Variant::integer(-3)), "-3");
    EXPECT_EQ(CStr(Variant::single(0.1f)), "0.1");
    EXPECT_EQ(CStr(Variant(DT(2024, 3, 5))), "2024-03-05");
    EXPECT_EQ(CStr(Variant(DT(2024, 3, 5, 9, 7, 3))), "2024-03-05 09:07:03");
    EXPECT_EQ(CStr(Variant(DT(1899, 12, 30, 9, 7, 3))), "09:07:03");
    // Null raises here, but toString gives an empty string.
    EXPECT_EQ(ErrorOf([] { CStr(Variant::null()); }), vbErrInvalidUseOfNull);
    EXPECT_EQ(Variant::null().toString(), "");
}

// CDate accepts - or / as separators, unpadded fields, outer spaces and an optional time. A time
// alone falls on 1899-12-30.
TEST(CDate, TextsNumbersAndErrors)
{
    struct Case { const char* text; QDateTime expected; };
    const Case cases[] = {
        {"2024-01-05", DT(2024, 1, 5)},                 {"2024-1-5", DT(2024, 1, 5)},
        {"2024/01/05", DT(2024, 1, 5)},                 {" 2024-1-5 ", DT(2024, 1, 5)},
        {"2024-01-05 13:04", DT(2024, 1, 5, 13, 4)},    {"2024-01-05 13:04:59", DT(2024, 1, 5, 13, 4, 59)},
        {"2024/1/5 8:05:09", DT(2024, 1, 5, 8, 5, 9)},  {"13:04:05", DT(1899, 12, 30, 13, 4, 5)},
        {"2024-02-29", DT(2024, 2, 29)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDate(Variant(QString::fromUtf8(c.text))), c.expected) << c.text;
        EXPECT_TRUE(IsDate(Variant(QString::fromUtf8(c.text)))) << c.text;
    }
    // Impossible dates, compact digit text, hours past 23, minutes past 59, trailing text and
    // plain numeric text are all rejected. CDate raises type mismatch for them and toDate gives an
    // invalid value.
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-01-32", "abc", "", "20240105",
                            "2024-01-05 25:00", "2024-01-05 10:60", "2024-01-05x", "45292"}) {
        EXPECT_FALSE(IsDate(Variant(QString::fromUtf8(bad)))) << bad;
        EXPECT_EQ(ErrorOf([&] { CDate(Variant(QString::fromUtf8(bad))); }), vbErrTypeMismatch) << bad;
        EXPECT_FALSE(Variant(QString::fromUtf8(bad)).toDate().isValid()) << bad;
    }
    // The whole part counts days from 1899-12-30 and the fraction is the time of day, so 45292.25
    // is 2024-01-01 06:00. For -1.5 the result is 1899-12-29 12:00: the fraction still counts
    // forward from that day's midnight.
    EXPECT_EQ(CDate(Variant(45292.25)), DT(2024, 1, 1, 6));
    EXPECT_EQ(CDate(Variant(-1.5)), DT(1899, 12, 29, 12));
    EXPECT_EQ(CDate(Variant()), DT(1899, 12, 30));
    // IsDate is true only for date text or a Date value, never for a plain number.
    EXPECT_FALSE(IsDate(Variant(45292)));
    EXPECT_TRUE(IsDate(Variant(DT(2024, 1, 1))));
    EXPECT_EQ(ErrorOf([] { CDate(Variant::null()); }), vbErrInvalidUseOfNull);
    EXPECT_FALSE(Variant::null().toDate().isValid());
}

// Overflow raises VbError number 6, and its description is the text kept for that number.
// VbError(13) carries the type mismatch text.
TEST(VbError, CarriesVbNumberAndDescription)
{
    try {
        CLng(1e10);
        FAIL();
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 6);
        EXPECT_EQ(e.description(), QStringLiteral("溢出"));
    }
    EXPECT_EQ(VbError(13).description(), QStringLiteral("类型不匹配"));
}
