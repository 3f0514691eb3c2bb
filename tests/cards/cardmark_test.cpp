// The points bill's computation: the variables its expression reads and the points it gives.
#include "cards/cardmark.h"
#include "common/testing.h"

namespace {

// Builds the card as if just read from a reader. The card number, type and flags are in mixed case
// so the tests can see which variables upper-case their text. Balance is 100, consumption is
// 95.00, count is 7 and total is 1234.5, and the expected results below are traced from these.
CardMarkInputs ReadCard()
{
    CardMarkInputs in;
    in.Balance = QStringLiteral("100");
    in.Consume = QStringLiteral("95.00");
    in.CardNo = QStringLiteral("a0001");
    in.CardType = QStringLiteral("Gold");
    in.TotalCount = QStringLiteral("7");
    in.TotalConsume = QStringLiteral("1234.5");
    in.AddFlag = QStringLiteral("True");
    in.SumMarkFlag = QStringLiteral("True");
    in.RebateFlag = QStringLiteral("False");
    in.CountFlag = QStringLiteral("False");
    in.ConsumeAddFlag = QStringLiteral("True");
    return in;
}

} // namespace

// CardMarkVariable rewrites both arguments: the name comes back as the variable's type ("number"
// or "string") and ret as its value. Current points is Balance, so 100 whatever the points box
// holds. Accumulated points is Balance plus the points box: 100 + 12 = 112. An unknown name comes
// back unchanged, with an empty value.
TEST(CardMarkVariables, AnswersByName)
{
    struct Case {
        const char* name;
        const char* points;   // the points box
        const char* ret;
        const char* type;
    } cases[] = {
        {"本次积分", "12", "12", "number"},      {"当前积分", "12", "100", "number"},
        {"累计积分", "", "100", "number"},       {"累计积分", "12", "112", "number"},
        {"消费次数", "", "7", "number"},         {"消费金额", "", "1234.5", "number"},
        {"未折扣金额", "", "95", "number"},      {"应收金额", "", "95", "number"},
        {"成本金额", "", "0", "number"},         {"单品积分", "", "0", "number"},
        {"会员卡号", "", "A0001", "string"},     {"卡类型", "", "GOLD", "string"},
        {"卡储值标志", "", "TRUE", "string"},    {"卡积分标志", "", "TRUE", "string"},
        {"卡折扣标志", "", "FALSE", "string"},   {"卡计次标志", "", "FALSE", "string"},
        {"卡消费储值标志", "", "TRUE", "string"}, {"单品名称", "", "", "string"},
        {"不知道", "", "", "不知道"},
    };
    for (const Case& c : cases) {
        CardMarkInputs in = ReadCard();
        in.Points = QString::fromUtf8(c.points);
        QString no = QString::fromUtf8(c.name);
        // ret starts non-empty so that the expected empty results show the function clears it
        // rather than leaving it untouched.
        QString ret = QStringLiteral("left over");
        CardMarkVariable(in, no, ret);
        EXPECT_EQ(ret, QString::fromUtf8(c.ret)) << c.name;
        EXPECT_EQ(no, QString::fromUtf8(c.type)) << c.name;
    }
    // Before a card is read the flags are empty.
    QString no = QStringLiteral("卡积分标志");
    QString ret;
    // With default inputs the flag variable gives an empty string, not "FALSE", since nothing was
    // read to upper-case.
    CardMarkVariable(CardMarkInputs{}, no, ret);
    EXPECT_EQ(ret, QString());
}

// ComputeCardMarkPoints reads the expression in two ways. A bracketed formula is evaluated on the
// card, so 95/10 gives 9.5. A bare number is a rate times the consumption, so 0.1 × 95 gives 9.5.
// With whole set the result is floored: 9.5 gives 9, and -15 × 0.1 = -1.5 gives -2. An empty
// expression, a non-number, or an unknown variable gives 0.
TEST(CardMarkPoints, ComputedFromTheConsumption)
{
    struct Case {
        const char* expression;
        const char* consume;
        bool whole;
        const char* points;
    } cases[] = {
        {"[应收金额]/10", "95.00", false, "9.5"},
        {"[应收金额]/10", "95.00", true, "9"},
        {"0.1", "95.00", false, "9.5"},
        {" 0.1 ", "95.00", true, "9"},
        {"0.1", "-15", true, "-2"},
        {"", "95.00", false, "0"},
        {"abc", "95.00", false, "0"},
        {"[不知道]*2", "95.00", false, "0"},
        // The expression may read the card: two points per unit on a points card.
        {"IIF([卡积分标志]=\"TRUE\",2,1)", "10", false, "20"},
    };
    for (const Case& c : cases) {
        // The lambda rebuilds a fresh card for each case with only the consumption replaced, so no
        // case sees another's inputs.
        const CardMarkPoints p = ComputeCardMarkPoints(
            [&] {
                CardMarkInputs in = ReadCard();
                in.Consume = QString::fromUtf8(c.consume);
                return in;
            }(),
            QString::fromUtf8(c.expression), c.whole);
        EXPECT_EQ(p.Points, QString::fromUtf8(c.points)) << c.expression << " " << c.consume;
    }
    // A typed points value is cut to its whole part (7.8 gives 7) only when whole is set, and is
    // otherwise kept as typed.
    EXPECT_EQ(TypedCardMarkPoints(QStringLiteral("7.8"), true), QStringLiteral("7"));
    EXPECT_EQ(TypedCardMarkPoints(QStringLiteral("7.8"), false), QStringLiteral("7.8"));
}
