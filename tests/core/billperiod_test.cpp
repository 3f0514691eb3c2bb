// The period check of a bill save: the current period read from the table, not the cache.
#include "schema/accountset_fixture.h"

#include "core/aissettings.h"
#include "core/billperiod.h"

using testing_support::AccountSetTest;

namespace billperiod_t {

// Inherits the account-set fixture, which supplies exec and conn against a test database that
// holds the MMAisSet table.
class BillPeriod : public AccountSetTest {};

TEST_F(BillPeriod, OnlyABillOfAnotherPeriodThanTheStoredOneIsRefused)
{
    // The stored value is pasted into the SQL as text, so "Null" clears the column. With a Null
    // period, a bill of 0 or -1 passes. Once a period is stored, a bill of period 0 is refused.
    const struct {
        const char* name;
        const char* stored;   // FCurrPeriod in the table
        qint64 bill;
        BillPeriodCheck::Outcome outcome;
    } cases[] = {
        {"the current period", "202603", 202603, BillPeriodCheck::Outcome::Current},
        {"a period closed since", "202604", 202603, BillPeriodCheck::Outcome::Closed},
        {"an account set not started: 0", "Null", 0, BillPeriodCheck::Outcome::Current},
        {"an account set not started: no period", "Null", -1, BillPeriodCheck::Outcome::Current},
        {"a bill of no period in a started set", "202603", 0, BillPeriodCheck::Outcome::Closed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first puts both the table and the cache at 202603. It then writes the case's
        // period straight to the table, so the two disagree and only a check that reads the table
        // sees the new value.
        exec(QStringLiteral("UPDATE MMAisSet SET FCurrPeriod = 202603"));
        ResetAisSettingsCache();
        ASSERT_TRUE(LoadAisSettings());
        exec(QStringLiteral("UPDATE MMAisSet SET FCurrPeriod = ") + QString::fromUtf8(c.stored));
        const BillPeriodCheck check = CheckBillPeriod(conn(), c.bill);
        EXPECT_EQ(check.outcome, c.outcome);
        // The cache is loaded again only for a refused bill, so that the next bill takes the period.
        const vb::Variant cached = GetAisSet(QStringLiteral("FCurrPeriod"));
        // For a Closed outcome the cache must now hold the stored period, for example 202604.
        // Otherwise it still holds the 202603 loaded at the start of the case.
        if (c.outcome == BillPeriodCheck::Outcome::Closed)
            EXPECT_EQ(cached.toLongLong(), QString::fromUtf8(c.stored).toLongLong());
        else
            EXPECT_EQ(cached.toLongLong(), 202603);
    }
}

TEST_F(BillPeriod, ASettingsRowThatCannotBeReadFailsTheSave)
{
    // An empty table fails when the row is read, and a dropped table fails when the table is
    // opened. Each gives its own message, and only the second is checked for a non-empty
    // Description.
    exec(QStringLiteral("DELETE FROM MMAisSet"));
    BillPeriodCheck check = CheckBillPeriod(conn(), 202603);
    EXPECT_EQ(check.outcome, BillPeriodCheck::Outcome::Failed);
    EXPECT_EQ(check.Message, QStringLiteral("访问帐套信息设置表记录失败！"));

    exec(QStringLiteral("DROP TABLE MMAisSet"));
    check = CheckBillPeriod(conn(), 202603);
    EXPECT_EQ(check.outcome, BillPeriodCheck::Outcome::Failed);
    EXPECT_EQ(check.Message, QStringLiteral("打开帐套信息设置表失败！"));
    EXPECT_FALSE(check.Description.isEmpty());
}

} // namespace billperiod_t
