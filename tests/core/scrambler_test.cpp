#include "core/globals.h"
#include "core/scrambler.h"

#include "common/testing.h"

#include "platform/vbrt/vberror.h"

namespace {

TEST(Scrambler, PowerMod)
{
    struct Case {
        qint32 base, exponent, modulus, expected;
    };
    const Case cases[] = {
        {5, 0, 0, 1},          // exponent 0: 1 whatever the modulus
        {5, 0, 7, 1},
        {3, -2, 7, 1},
        {3, 2, 0, 0},          // zero modulus
        {-7, 1, 5, -2},        // remainder takes the sign of the dividend
        {-2, 3, 5, -3},
        {-2, 2, 5, 4},
        {4, 13, 497, 445},
        {2, 10, 1000, 24},
        {100000, 2, 7, 0},     // the first product leaves 32 bits
        {46341, 1, 2147483647, 46341},
        {46341, 2, 2147483647, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PowerMod(c.base, c.exponent, c.modulus), c.expected)
            << c.base << "^" << c.exponent << " mod " << c.modulus;
}

TEST(Scrambler, Base64Alphabet)
{
    ResetGlobals();
    EXPECT_EQ(Base64Index(QStringLiteral("A")), 0);
    EXPECT_EQ(Base64Index(QStringLiteral("a")), 26);
    EXPECT_EQ(Base64Index(QStringLiteral("/")), 63);
    EXPECT_EQ(Base64Index(QString()), -1);
    EXPECT_EQ(Base64Index(QStringLiteral("=")), -1);
    EXPECT_EQ(Base64Char(0), QStringLiteral("A"));
    EXPECT_EQ(Base64Char(63), QStringLiteral("/"));
    EXPECT_EQ(Base64Char(-1), QString());
    EXPECT_EQ(Base64Char(64), QString());
}

TEST(Scrambler, Base64HasNoPadding)
{
    struct Case {
        const char* plain;
        const char* encoded;
    };
    const Case cases[] = {
        {"", ""},
        {"1", "MQ"},
        {"12", "MTI"},
        {"123", "MTIz"},
        {"1234", "MTIzNA"},
        {"-25301+18287", "LTI1MzAxKzE4Mjg3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64Encode(QString::fromUtf8(c.plain)), QString::fromUtf8(c.encoded)) << c.plain;
        EXPECT_EQ(Base64Decode(QString::fromUtf8(c.encoded)), QString::fromUtf8(c.plain)) << c.encoded;
    }
    // Standard padded Base64 reads the same.
    EXPECT_EQ(Base64Decode(QStringLiteral("MQ==")), QStringLiteral("1"));
    EXPECT_EQ(Base64Decode(QStringLiteral("MTI=")), QStringLiteral("12"));
    EXPECT_EQ(Base64Decode(QStringLiteral("MTIzNA==")), QStringLiteral("1234"));
}

TEST(Scrambler, ScrambledFormIsFixed)
{
    // Stored branding texts depend on this form: codes raised to the exponent, joined by "+",
    // in Base64. A Chinese character has a negative code and keeps the sign.
    ResetGlobals();
    const ScrambleKeyNumbers key = G().ScrambleKey;
    EXPECT_EQ(ScrambleText(QStringLiteral("A中1"), key.ScrambleExponent, key.Modulus),
              QStringLiteral("MTUxOTQrLTI1MzAxKzE4Mjg3"));
    EXPECT_EQ(Base64Decode(ScrambleText(QStringLiteral("A中1"), key)),
              QStringLiteral("15194+-25301+18287"));
    EXPECT_EQ(UnscrambleText(QStringLiteral("MTUxOTQrLTI1MzAxKzE4Mjg3"), key), QStringLiteral("A中1"));
}

TEST(Scrambler, RoundTrip)
{
    ResetGlobals();
    const ScrambleKeyNumbers key = G().ScrambleKey;
    const QString texts[] = {
        QString(),
        QStringLiteral("7400"),
        QStringLiteral("HYK"),
        QStringLiteral("行业管理软件"),
        QStringLiteral("会员卡 Member-Card (V4.0) ~!@#$%^&*()_+{}|:\"<>?`-=[]\\;',./"),
        QStringLiteral("上海某某商贸有限公司\r\n电话：021-12345678，地址：浙江路１２号"),
        QStringLiteral("LEFT=10,TOP=20,WIDTH=3000"),
    };
    for (const QString& text : texts) {
        const QString scrambled = ScrambleText(text, key.ScrambleExponent, key.Modulus);
        for (const QChar c : scrambled)
            EXPECT_GE(Base64Index(QString(c)), 0) << text.toStdString();
        EXPECT_EQ(UnscrambleText(scrambled, key.UnscrambleExponent, key.Modulus), text);
    }
    EXPECT_EQ(ScrambleText(QString(), key), QString());
    EXPECT_EQ(UnscrambleText(QString(), key), QString());
}

TEST(Scrambler, UnscrambleReadsEachNumberLikeVal)
{
    // With exponent 1 each number is its own character code.
    struct Case {
        const char* numberText;
        QString plain;
    };
    const Case cases[] = {
        {"65+66+67", QStringLiteral("ABC")},
        {"65+66+", QStringLiteral("AB")},             // a "+" at the end starts no piece
        {" 65+66x+ -10544", QStringLiteral("AB中")},  // spaces, a sign, reading stops at "x"
        {"+65", QString(QChar(0)) + QLatin1Char('A')},  // an empty piece reads 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnscrambleText(Base64Encode(QString::fromUtf8(c.numberText)), 1, 100000), c.plain)
            << c.numberText;
    // A number that is no character code at all, or no 32-bit number.
    struct Bad {
        const char* numberText;
        int error;
    };
    for (const Bad& b : {Bad{"70000", vb::vbErrInvalidCall}, Bad{"-40000", vb::vbErrInvalidCall},
                         Bad{"65+3000000000", vb::vbErrOverflow}}) {
        try {
            UnscrambleText(Base64Encode(QString::fromUtf8(b.numberText)), 1, 100000);
            ADD_FAILURE() << b.numberText << " gave no error";
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.number(), b.error) << b.numberText;
        }
    }
}

} // namespace
