/*
 * Tests the money and text helpers. Amounts become Chinese capital-figure text in yuan, jiao and
 * fen, and digit strings become Chinese numbers with units. Numbers are formatted to a fixed
 * width, strings are measured and cut by byte width with two bytes per Chinese or full-width
 * character, and millimetres and twips are converted. Each test runs a table of inputs through one
 * function. Bad or out-of-range input must throw vb::VbError with the overflow or type-mismatch
 * number.
 */
#include "core/chinesemoney.h"

#include "common/testing.h"

#include "platform/vbrt/vberror.h"

namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

TEST(ChineseMoney, MoneyToChinese)
{
    // Rounding is half up on the decimal digits to the fen: 12.345 gives 3 jiao 5 fen, and 9.995
    // carries to 10 yuan. Empty or non-numeric text reads as zero. A zero jiao before a fen is
    // left out (1.05), and an amount with no fen ends with 整.
    const TextCase cases[] = {
        {"0", "零元整"},
        {"0.5", "零元伍角整"},
        {"1.05", "壹元伍分"},
        {"12.345", "壹拾贰元叁角伍分"},  // half up to the fen
        {"12.344", "壹拾贰元叁角肆分"},
        {"-3.2", "负叁元贰角整"},
        {"100.1", "壹佰元壹角整"},
        {"9.995", "壹拾元整"},
        {"9.996", "壹拾元整"},
        {"1234567.89", "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
        {"abc", "零元整"},
        {"", "零元整"},
        {"12", "壹拾贰元整"},
        {"12.00", "壹拾贰元整"},
        {" 1 2.5元", "壹拾贰元伍角整"},   // blanks skipped, reading stops at 元
        {"1.5e2", "壹佰伍拾元整"},
        {"0.01", "零元壹分"},
        {"0.004", "零元整"},
        {"2.675", "贰元陆角捌分"},        // exact: no binary rounding on the way
        {"1.005", "壹元壹分"},
        {"0.99999", "壹元整"},            // four decimals first (1.0000), then a whole number
        {"-0.004", "零元整"},             // rounds to nothing: no minus word
        {"-1234.56", "负壹仟贰佰叁拾肆元伍角陆分"},
        {"100000000", "壹亿元整"},
        {"100000001.01", "壹亿零壹元壹分"},
        {"123456789012345.67", "壹佰贰拾叁兆肆仟伍佰陆拾柒亿捌仟玖佰零壹万贰仟叁佰肆拾伍元陆角柒分"},
        {"922337203685477.5807", "玖佰贰拾贰兆叁仟叁佰柒拾贰亿零叁佰陆拾捌万伍仟肆佰柒拾柒元伍角捌分"},
        {"-922337203685477.5807", "负玖佰贰拾贰兆叁仟叁佰柒拾贰亿零叁佰陆拾捌万伍仟肆佰柒拾柒元伍角捌分"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(MoneyToChinese(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
            << c.input;
}

TEST(ChineseMoney, AmountsBeyondTheMoneyRangeFail)
{
    // The largest amount accepted is 922337203685477.5807; one more decimal digit, the next whole
    // number, or -1e20 throws overflow.
    for (const char* amount : {"922337203685477.58075", "922337203685478", "-1e20"}) {
        try {
            MoneyToChinese(QString::fromUtf8(amount));
            ADD_FAILURE() << amount << " gave no error";
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.number(), vb::vbErrOverflow) << amount;
        }
    }
}

TEST(ChineseMoney, IntegerToChinese)
{
    // Groups of four digits take 万, 亿 and 兆. A run of zeros inside a number reads as one 零, and
    // trailing zeros are dropped (1010 gives 壹仟零壹拾). Leading zeros are ignored. A seventeenth
    // digit gets no unit, so 1 followed by 16 zeros reads as a bare 壹.
    const TextCase cases[] = {
        {"0", "零"},
        {"000", "零"},
        {"7", "柒"},
        {"10", "壹拾"},
        {"15", "壹拾伍"},
        {"101", "壹佰零壹"},
        {"1010", "壹仟零壹拾"},
        {"1001", "壹仟零壹"},
        {"10000", "壹万"},
        {"10001", "壹万零壹"},
        {"100010", "壹拾万零壹拾"},
        {"10010000", "壹仟零壹万"},
        {"20304050", "贰仟零叁拾万肆仟零伍拾"},
        {"100000001", "壹亿零壹"},
        {"100001000", "壹亿壹仟"},
        {"0012", "壹拾贰"},
        {"1000000000000", "壹兆"},
        {"10000000000000000", "壹"},          // position 17: no unit, no group word
        {"12345678901234567", "壹贰仟叁佰肆拾伍兆陆仟柒佰捌拾玖亿零壹佰贰拾叁万肆仟伍佰陆拾柒"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(IntegerToChinese(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
            << c.input;
    // Empty text, a letter, a sign or a point all throw type mismatch.
    for (const char* bad : {"", "12a", "-5", "1.5"}) {
        try {
            IntegerToChinese(QString::fromUtf8(bad));
            ADD_FAILURE() << bad << " gave no error";
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.number(), vb::vbErrTypeMismatch) << bad;
        }
    }
}

TEST(ChineseMoney, JiaoFenToChinese)
{
    // Only the first two digits count, as jiao then fen, so "359" reads like "35". A zero jiao
    // before a fen is left out ("05"), and no fen gives 整.
    const TextCase cases[] = {
        {"", "整"}, {"0", "整"}, {"00", "整"}, {"3", "叁角整"}, {"30", "叁角整"},
        {"05", "伍分"}, {"35", "叁角伍分"}, {"359", "叁角伍分"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(JiaoFenToChinese(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
            << c.input;
}

TEST(ChineseMoney, FormatFixed)
{
    struct Case {
        double number;
        int width;
        const char* format;
        const char* expected;
    };
    // "F" or "f" gives two decimals, rounded half away from zero, and pads on the left to the
    // width. A longer result is cut to the width from the left ("1234567." at 8), and one exactly
    // as wide is unpadded. Any other format string is used as a format pattern and then padded.
    const Case cases[] = {
        {12.5, 8, "F", "   12.50"},
        {-1.5, 6, "f", " -1.50"},
        {1234567.891, 8, "F", "1234567."},
        {1234.5, 12, "F", "     1234.50"},
        {12.5, 5, "F", "12.50"},
        {2.675, 6, "F", "  2.68"},      // half away from zero on the decimal value
        {-0.125, 6, "F", " -0.13"},
        {0, 4, "F", "0.00"},
        {12345678901.25, 12, "F", "12345678901."},
        {1234.5, 10, "#,##0.00", "  1,234.50"},  // any other format is a Format pattern
        {0.5, 3, "0%", "50%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed(c.number, c.width, QString::fromUtf8(c.format)),
                  QString::fromUtf8(c.expected))
            << c.number << " width " << c.width;
}

TEST(ChineseMoney, AnsiByteWidths)
{
    // Three Chinese characters at two bytes each plus one letter: 7.
    EXPECT_EQ(AnsiByteLen(QStringLiteral("会员卡A")), 7);
    EXPECT_EQ(AnsiByteLen(QString()), 0);
    EXPECT_EQ(AnsiByteLen(QStringLiteral("（１２）")), 8);   // full-width forms take two bytes

    struct Case {
        const char* text;
        int count;
        const char* expected;
    };
    // LeftAnsiBytes never splits a two-byte character. Five bytes of 会员卡A give 会员 (4 bytes) and
    // one byte gives nothing; a count of zero or below gives empty, and a count past the end gives
    // the whole text.
    const Case cases[] = {
        {"会员卡A", 5, "会员"},
        {"会员卡A", 6, "会员卡"},
        {"会员卡A", 7, "会员卡A"},
        {"会员卡A", 100, "会员卡A"},
        {"会员卡A", 0, ""},
        {"会员卡A", -3, ""},
        {"会员卡A", 1, ""},
        {"ab会员", 3, "ab"},
        {"ab会员", 4, "ab会"},
        {"", 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeftAnsiBytes(QString::fromUtf8(c.text), c.count), QString::fromUtf8(c.expected))
            << c.text << " " << c.count;
}

TEST(ChineseMoney, MillimetresAndTwips)
{
    // At 1440 twips to 25.4 mm, 10 mm is 566.9 and rounds to 567, and 1 mm is 56.7 and rounds to
    // 57.
    EXPECT_EQ(MmToTwips(10), 567);
    EXPECT_EQ(MmToTwips(1), 57);
    EXPECT_EQ(MmToTwips(0), 0);
    EXPECT_EQ(MmToTwips(-10), -567);
    EXPECT_EQ(MmToTwips(25.4), 1440);
    // exactly half-way between two twips: to the even one, up or down
    const struct {
        double mm;
        int twips;
    } halves[] = {{0.079375, 4}, {0.238125, 14}, {0.396875, 22}, {1.190625, 68}, {-0.079375, -4}};
    for (const auto& h : halves)
        EXPECT_EQ(MmToTwips(h.mm), h.twips) << h.mm;
    // The result is whole millimetres: 1000 twips is about 17.6 and gives 18, and 28 twips about
    // 0.49 and gives 0.
    EXPECT_EQ(TwipsToMm(567), 10);
    EXPECT_EQ(TwipsToMm(1440), 25);
    EXPECT_EQ(TwipsToMm(1000), 18);
    EXPECT_EQ(TwipsToMm(28), 0);
    EXPECT_EQ(MmToTwips(1.5), 85);
    EXPECT_EQ(TwipsToMm(-567), -10);
}

} // namespace
