// Card numbers: the fill to FCardLen, the walk of a range and its count.
#include "cards/cardnumber.h"
#include "common/testing.h"
#include "schema/accountset_fixture.h"

using namespace testing_support;

namespace {

// Width 6 for both rules. Len6No4 also skips every number holding the digit 4 in any place.
const CardNumberRules Len6{6, false};
const CardNumberRules Len6No4{6, true};

TEST(CardRangeWalk, YieldsTheFilledNumbersOfTheRange)
{
    struct Case {
        const char* name;
        CardNumberRules rules;
        const char* begin;
        const char* end;
        QStringList numbers;
    };
    // Walk cases: with no 4, 000004 drops out. In 0039 to 0050, every number from 0040 to 0049
    // holds a 4 in the tens place, leaving just two. Numbers wider than the width are kept
    // unpadded, an empty begin counts as 0, width 0 pads nothing, and a begin that is not a number
    // yields nothing.
    const Case cases[] = {
        {"4 allowed", Len6, "1", "12", {"000001", "000002", "000003", "000004", "000005", "000006", "000007",
                                        "000008", "000009", "000010", "000011", "000012"}},
        {"no 4", Len6No4, "1", "12", {"000001", "000002", "000003", "000005", "000006", "000007", "000008",
                                      "000009", "000010", "000011", "000012"}},
        {"end below begin", Len6, "12", "11", {}},
        {"one number", Len6, "000007", "7", {"000007"}},
        {"the one number holds a 4", Len6No4, "14", "14", {}},
        {"a 4 in a higher place", {4, true}, "0039", "0050", {"0039", "0050"}},
        {"more digits than the width", {3, false}, "998", "1001", {"998", "999", "1000", "1001"}},
        {"empty begin counts as 0", {2, false}, "", "2", {"00", "01", "02"}},
        {"no width", {0, false}, "9", "10", {"9", "10"}},
        {"not a number", Len6, "1a", "3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList walked = CardRangeWalk(QString::fromUtf8(c.begin), QString::fromUtf8(c.end), c.rules);
        EXPECT_EQ(walked, c.numbers);
        // The count must equal the length of the walk for every case, including the empty ones.
        EXPECT_EQ(CardRangeCount(QString::fromUtf8(c.begin), QString::fromUtf8(c.end), c.rules), walked.size());
    }
}

// The count is computed without walking; it must give the walk's count for every range.
TEST(CardRangeCount, AgreesWithTheWalkOverManyRanges)
{
    // Grid of ranges on width 3, with and without the 4 rule. Begin steps by 23 and end by 37,
    // starting five below begin so that reversed ranges are covered. Negative ends are clamped to
    // 0.
    for (const CardNumberRules& rules : {CardNumberRules{3, false}, CardNumberRules{3, true}}) {
        for (int begin = 0; begin <= 460; begin += 23) {
            for (int end = begin - 5; end <= 1500; end += 37) {
                const QString b = QString::number(begin);
                const QString e = QString::number(end < 0 ? 0 : end);
                ASSERT_EQ(CardRangeCount(b, e, rules), CardRangeWalk(b, e, rules).size())
                    << b.toStdString() << " … " << e.toStdString() << (rules.No4 ? " no 4" : "");
            }
        }
    }
}

TEST(CardRangeCount, AnswersTenDigitRangesAtOnce)
{
    const CardNumberRules len10{10, false};
    const CardNumberRules len10No4{10, true};
    EXPECT_EQ(CardRangeCount("1", "9999999999", len10), 9999999999LL);
    EXPECT_EQ(CardRangeCount("1", "9999999999", len10No4), 3486784400LL);   // 9^10 - 1
    // 4000000000 itself holds a 4, so this counts numbers below it with no 4. The first digit can
    // be 0 to 3 and nine digits follow: 4 × 9^9 = 1549681956, less 0000000000, gives 1549681955.
    EXPECT_EQ(CardRangeCount("0000000001", "4000000000", len10No4), 1549681955LL);
    // Every number in this range starts with 4, so none counts.
    EXPECT_EQ(CardRangeCount("4000000000", "4999999999", len10No4), 0);
    // An end below the begin counts 0 rather than a negative number.
    EXPECT_EQ(CardRangeCount("9999999999", "1", len10), 0);
}

// Padding fills digit-only texts to the width and drops surplus leading zeros down to it: 0012345
// becomes 012345. It never cuts significant digits, so 12345678 stays. Texts that are not all
// digits, and the empty text, come back unchanged.
TEST(CardNumberPadded, FillsDigitsToTheWidthAndLeavesOtherTexts)
{
    const struct {
        const char* text;
        int len;
        const char* padded;
    } cases[] = {
        {"12345", 6, "012345"},     {"0012345", 6, "012345"},   {"12345678", 6, "12345678"},
        {"0012345678", 6, "12345678"}, {"0", 3, "000"},          {"000", 2, "00"},
        {"", 6, ""},                {"12a", 6, "12a"},          {"1;2", 6, "1;2"},
        {"12345678901234567890", 6, "12345678901234567890"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CardNumberPadded(QString::fromUtf8(c.text), c.len), QString::fromUtf8(c.padded)) << c.text;
}

class CardNumberSettings : public AccountSetTest {};

TEST_F(CardNumberSettings, OnlyTheExactTextSwitchesTheNo4RuleOn)
{
    const struct {
        const char* flag;
        bool no4;
    } cases[] = {{"不许有4", true}, {"允许有4", false}, {"不许有4 ", false}, {"", false}};
    for (const auto& c : cases) {
        exec(QStringLiteral("UPDATE MMAisSet SET FCardLen = 6, FCard4Flag = ?"), {QString::fromUtf8(c.flag)});
        ASSERT_TRUE(LoadAisSettings());
        const CardNumberRules rules = CardNumberRulesFromSettings();
        EXPECT_EQ(rules.CardLen, 6);
        EXPECT_EQ(rules.No4, c.no4) << c.flag;
    }
    // CardNumberFormat pads with the width just loaded: 42 becomes 000042.
    EXPECT_EQ(CardNumberFormat(42), QStringLiteral("000042"));
}

} // namespace
