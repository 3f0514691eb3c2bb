#include "core/password.h"

#include "common/testing.h"

namespace {

// The test main makes hashes at the lowest cost; this puts the program's own cost back for the
// length of a test.
class ProgramHashCost {
public:
    ProgramHashCost() : saved_(CurrentPasswordHashCost()) { SetPasswordHashCost(DefaultPasswordHashCost()); }
    ~ProgramHashCost() { SetPasswordHashCost(saved_); }
    ProgramHashCost(const ProgramHashCost&) = delete;
    ProgramHashCost& operator=(const ProgramHashCost&) = delete;

private:
    PasswordHashCost saved_;
};

TEST(Password, ProgramHashesAtTheInteractiveCost)
{
    // libsodium's interactive limits: two passes over 64 MiB.
    const PasswordHashCost program = DefaultPasswordHashCost();
    EXPECT_EQ(program.Passes, 2u);
    EXPECT_EQ(program.MemoryBytes, std::size_t(64) * 1024 * 1024);

    // A hash made at the tests' low cost records that cost, and is checked like any other.
    const QString cheap = MakeStoredPassword(QStringLiteral("abc123"));
    EXPECT_TRUE(cheap.contains(QStringLiteral("m=8,t=1,"))) << cheap.toStdString();
    EXPECT_TRUE(PasswordMatches(QStringLiteral("abc123"), cheap));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("abc124"), cheap));

    // With the program's cost put back, new hashes are made at it again; both kinds match.
    const ProgramHashCost real;
    const QString stored = MakeStoredPassword(QStringLiteral("abc123"));
    EXPECT_TRUE(stored.contains(QStringLiteral("m=65536,t=2,"))) << stored.toStdString();
    EXPECT_TRUE(PasswordMatches(QStringLiteral("abc123"), stored));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("abc123"), cheap));
}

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
    const ProgramHashCost real;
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
