#include "core/password.h"

#include "common/testing.h"

namespace {

TEST(Password, EmptyPasswordHasItsOwnStoredForm)
{
    EXPECT_EQ(MakeStoredPassword(QString()), EmptyPasswordMark);
    EXPECT_FALSE(EmptyPasswordMark.isEmpty());
    EXPECT_FALSE(EmptyPasswordMark.contains(QLatin1Char('\'')));

    EXPECT_TRUE(PasswordMatches(QString(), EmptyPasswordMark));
    // A stored empty text (or a Null read as empty) accepts no password at all.
    EXPECT_FALSE(PasswordMatches(QString(), QString()));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("x"), QString()));
    // The mark is no hash of anything.
    EXPECT_FALSE(PasswordMatches(QStringLiteral("x"), EmptyPasswordMark));
    EXPECT_FALSE(PasswordMatches(EmptyPasswordMark, EmptyPasswordMark));
}

TEST(Password, StoredFormIsASaltedArgon2idHash)
{
    const QString plain = QStringLiteral("abc123");
    const QString stored = MakeStoredPassword(plain);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(stored.contains(QStringLiteral("m=65536,t=2,")));  // the interactive limits
    EXPECT_FALSE(stored.contains(plain));
    EXPECT_FALSE(stored.contains(QLatin1Char('\'')));
    EXPECT_LT(stored.size(), 128);
    EXPECT_NE(MakeStoredPassword(plain), stored);  // a fresh salt each time

    struct Case {
        QString typed;
        bool matches;
    };
    const Case cases[] = {
        {QStringLiteral("abc123"), true},
        {QStringLiteral("ABC123"), false},  // case matters
        {QStringLiteral("abc123 "), false},
        {QStringLiteral("abc12"), false},
        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordMatches(c.typed, stored), c.matches) << c.typed.toStdString();
}

TEST(Password, ChinesePasswordsAndForeignStoredValues)
{
    const QString stored = MakeStoredPassword(QStringLiteral("密码８８"));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("密码８８"), stored));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("密码88"), stored));
    // A value left from an older store (or damaged) is never taken as a match.
    EXPECT_FALSE(PasswordMatches(QStringLiteral("MTIz"), QStringLiteral("MTIz")));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("abc"), QStringLiteral("$argon2id$v=19$broken")));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("abc"), stored.left(stored.size() - 1)));
}

} // namespace
