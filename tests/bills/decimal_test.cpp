// The exact decimal of quantities, rates and points: reading as VB reads a number, writing, the
// roundings, and sums and products that never drift.
#include "bills/decimal.h"

#include <gtest/gtest.h>

using bills::Decimal;

namespace decimal_t {

Decimal d(const char* text) { return Decimal::fromText(QString::fromUtf8(text)); }

} // namespace decimal_t

using namespace decimal_t;

TEST(Decimal, ReadsAndWritesAsVbReadsANumber)
{
    const struct {
        const char* text;
        const char* plain;
    } cases[] = {
        {"12.50", "12.5"},  {"  -0.003abc", "-0.003"}, {"1E-05", "0.00001"}, {"1.5E+3", "1500"},
        {"&H10", "16"},     {"", "0"},                  {"abc", "0"},         {"85%", "85"},
        {"1.23456789012345678", "1.23456789012346"},   // 15 significant digits, as Val keeps them
        {"1E+40", "0"},                                 // beyond every range here
    };
    for (const auto& c : cases)
        EXPECT_EQ(d(c.text).plainText(), QString::fromUtf8(c.plain)) << c.text;
}

TEST(Decimal, RoundsHalfAwayFromZeroOnlyWhereAsked)
{
    const struct {
        const char* value;
        int places;
        const char* rounded;    // roundedTo
        const char* written;    // withPlaces
        const char* floor;
    } cases[] = {
        {"2.675", 2, "2.68", "2.68", "2"},
        {"-2.675", 2, "-2.68", "-2.68", "-3"},
        {"0.0149999999999999", 2, "0.01", "0.01", "0"},
        {"7", 2, "7", "7.00", "7"},
        {"-0.5", 0, "-1", "-1", "-1"},
        {"99.995", 2, "100.00", "100.00", "99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(d(c.value).roundedTo(c.places).text(), QString::fromUtf8(c.rounded));
        EXPECT_EQ(d(c.value).withPlaces(c.places).text(), QString::fromUtf8(c.written));
        EXPECT_EQ(d(c.value).floor().text(), QString::fromUtf8(c.floor));
    }
}

TEST(Decimal, SumsProductsAndMoneyAreExact)
{
    // A tenth a thousand times is 100, not 99.9999999999986.
    Decimal sum;
    for (int i = 0; i < 1000; ++i)
        sum = sum + d("0.1");
    EXPECT_EQ(sum, Decimal::fromInt(100));
    EXPECT_EQ(sum.floor().text(), QStringLiteral("100"));

    // 19.99 at 95 %: 18.9905 exactly; × 3 is 56.9715, money of two places 56.97.
    const Decimal net = (d("19.99") * d("95")).shifted(2);
    EXPECT_EQ(net.plainText(), QStringLiteral("18.9905"));
    EXPECT_EQ((net * d("3")).money(2).raw, 569700);
    // 1.015 is 1.02 at two places; a double of it rounds to 1.01.
    EXPECT_EQ(d("1.015").money(2).raw, 10200);
    EXPECT_EQ(d("-1.015").money(2).raw, -10200);
    // Beyond the money range: 0.
    EXPECT_EQ(d("1E+15").money(4).raw, 0);
    EXPECT_EQ(Decimal::fromMoney(vb::Currency::fromRaw(123400)).text(), QStringLiteral("12.34"));

    EXPECT_LT(d("-0.01"), d("0"));
    EXPECT_EQ(d("1.50"), d("1.5"));
    EXPECT_GT(d("100.0001"), d("100"));
}

TEST(Decimal, DividesRoundingHalfAwayFromZero)
{
    struct Case {
        const char* a;
        const char* b;
        int places;
        const char* quotient;
    } cases[] = {
        {"58", "12", 2, "4.83"},   {"1", "8", 2, "0.13"},     {"-1", "8", 2, "-0.13"},
        {"1", "-8", 2, "-0.13"},   {"37.5", "3", 4, "12.5"},  {"2.5", "0.5", 0, "5"},
        {"10", "3", 4, "3.3333"},  {"5", "0", 2, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bills::Decimal::fromText(QString::fromUtf8(c.a))
                      .dividedBy(bills::Decimal::fromText(QString::fromUtf8(c.b)), c.places)
                      .plainText(),
                  QString::fromUtf8(c.quotient))
            << c.a << " / " << c.b;
}
