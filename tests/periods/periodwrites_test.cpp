// The start of the account set and the period close as transactions: what they write, that a
// failure at any step leaves every table as it was, and that a period is closed only once.
#include "periods_fixture.h"

#include "periods/periodwrites.h"

using namespace testing_support;

namespace {

class PeriodWritesTest : public PeriodsTest {
protected:
    AisBeginChoice choice(int count, int year, int period, const QString& date)
    {
        return AisBeginChoice{count, year, period, QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd"))};
    }
};

TEST_F(PeriodWritesTest, StartWritesThePeriodModelAndTakesTheOpeningStockOfStock)
{
    // Year 2007 and period 99 are stored as 200799 (year × 100 + period) for both the start and
    // the current period, the count 99 becomes the periods per year, and the one date fills the
    // year's begin date and both bounds of the current period.
    const PeriodWriteResult r = StartAccountSet(conn(), choice(99, 2007, 99, QStringLiteral("2007-05-01")));
    // ASSERT rather than EXPECT, so the table checks below never run against a start that failed;
    // the message and description are streamed to show why it failed.
    ASSERT_TRUE(r.ok()) << r.Message.toStdString() << r.Description.toStdString();
    EXPECT_EQ(value("SELECT FInitFlag, FStartYear, FStartPeriod, FCurrYear, FCurrPeriod, FPeriodsPerYear, "
                    "FAcctYearBeginDate, FCurrBeginDate, FCurrEndDate FROM MMAisSet"),
              "True|2007|200799|2007|200799|99|2007-05-01 00:00:00|2007-05-01 00:00:00|2007-05-01 00:00:00");
    // Stocked goods take their present stock as the opening stock; the service and the
    // warehouses keep theirs (the close rolls the warehouses).
    EXPECT_EQ(rows("SELECT FIncode, FQty0, FIamt0 FROM ICGoods_Stock ORDER BY FIncode"),
              QStringList({"A01|10|100.5", "A02|5|25.25", "S01|0|0"}));
    // The warehouse rows keep the opening columns they had before the start; for example, A01 in
    // warehouse 02 still shows 1 and 2.
    EXPECT_EQ(rows("SELECT FIncode, FStorageNo, FQty0, FIamt0 FROM ICStorage ORDER BY FIncode, FStorageNo"),
              QStringList({"A01|01|0|0", "A01|02|1|2", "A02|01|0|0"}));
    // The fixture's TransState records how the write's transaction ended: COMMIT here, and ROLL in
    // the failure tests.
    EXPECT_EQ(TransState, QStringLiteral("COMMIT"));
}

TEST_F(PeriodWritesTest, StartedAccountSetIsNotStartedAgain)
{
    started(2007, 200705);
    // The whole database is snapshotted before the call, so the refusal can be shown to write
    // nothing at all.
    const QStringList before = snapshot();
    const PeriodWriteResult r = StartAccountSet(conn(), choice(12, 2008, 1, QStringLiteral("2008-01-01")));
    // Refused, not Failed: an account set that has already been started is turned away before
    // anything is written.
    EXPECT_EQ(r.Result, PeriodWriteResult::Outcome::Refused);
    EXPECT_EQ(r.Message, QStringLiteral("帐套已经启用，不能重复启用！"));
    EXPECT_EQ(snapshot(), before);
}

// A trigger that makes one statement of the write fail.
struct ForcedFailure {
    // SQL that creates a trigger named forced, which aborts one statement with the text 强制失败.
    const char* trigger;
    // The message the write must report when the trigger stops that statement.
    const char* step;
};

TEST_F(PeriodWritesTest, StartFailingAtAnyStepLeavesEveryTableAsItWas)
{
    // The first case aborts the settings update and the second aborts the opening-stock update of
    // the goods table.
    const ForcedFailure cases[] = {
        {"CREATE TRIGGER forced BEFORE UPDATE ON MMAisSet BEGIN SELECT RAISE(ABORT, '强制失败'); END",
         "更新帐套设置表失败！"},
        {"CREATE TRIGGER forced BEFORE UPDATE OF FQty0 ON ICGoods_Stock BEGIN SELECT RAISE(ABORT, '强制失败'); END",
         "程序更新帐套库存表失败。"},
    };
    for (const ForcedFailure& c : cases) {
        SCOPED_TRACE(c.step);
        // The trigger is created before the snapshot is taken, so the comparison below covers only
        // what the write itself did.
        native(c.trigger);
        const QStringList before = snapshot();
        const PeriodWriteResult r = StartAccountSet(conn(), choice(12, 2007, 5, QStringLiteral("2007-05-01")));
        EXPECT_EQ(r.Result, PeriodWriteResult::Outcome::Failed);
        EXPECT_EQ(r.Message, QString::fromUtf8(c.step));
        // The description carries the database's error text, which includes the trigger's RAISE
        // message.
        EXPECT_TRUE(r.Description.contains(QStringLiteral("强制失败"))) << r.Description.toStdString();
        EXPECT_EQ(TransState, QStringLiteral("ROLL"));
        EXPECT_EQ(snapshot(), before);
        // Each trigger is named forced, so dropping it here lets the next case create its own.
        native("DROP TRIGGER forced");
    }
}

TEST_F(PeriodWritesTest, CloseKeepsThePeriodsStockRollsTheOpeningColumnsAndMovesThePeriod)
{
    started(2007, 200712);
    // The arguments are the period being closed (200712), then the year and period that become
    // current (2008, 200801).
    const PeriodWriteResult r = ClosePeriod(conn(), 200712, 2008, 200801);
    ASSERT_TRUE(r.ok()) << r.Message.toStdString() << r.Description.toStdString();
    // Each stocked item's period row holds its current quantity and amount together with the
    // opening columns it had, and the service item S01 gets no row.
    EXPECT_EQ(rows("SELECT FPeriod, FIncode, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStock_Period ORDER BY FIncode"),
              QStringList({"200712|A01|10|100.5|1|2|Y", "200712|A02|5|25.25|0|0|"}));
    EXPECT_EQ(rows("SELECT FPeriod, FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage_Period "
                   "ORDER BY FIncode, FStorageNo"),
              QStringList({"200712|A01|01|6|60.3|0|0|Y", "200712|A01|02|4|40.2|1|2|Y", "200712|A02|01|5|25.25|0|0|N"}));
    EXPECT_EQ(rows("SELECT FIncode, FQty0, FIamt0 FROM ICGoods_Stock ORDER BY FIncode"),
              QStringList({"A01|10|100.5", "A02|5|25.25", "S01|0|0"}));
    // The warehouse opening columns take the closed period's closing stock; for example, A01 in
    // warehouse 01 closes at 6 and 60.3 and opens the next period at 6 and 60.3.
    EXPECT_EQ(rows("SELECT FIncode, FStorageNo, FQty0, FIamt0 FROM ICStorage ORDER BY FIncode, FStorageNo"),
              QStringList({"A01|01|6|60.3", "A01|02|4|40.2", "A02|01|5|25.25"}));
    // The current year and period move to 2008 and 200801, the start period stays 200712, and the
    // current begin date is cleared to Null.
    EXPECT_EQ(value("SELECT FCurrYear, FCurrPeriod, FStartPeriod, FCurrBeginDate FROM MMAisSet"), "2008|200801|200712|Null");

    // The closed period reads through the views with the goods data.
    EXPECT_EQ(rows("SELECT FIncode, FName, FUnit, FQty, FIamt FROM Stock_Period WHERE FPeriod = 200712 ORDER BY FIncode"),
              QStringList({"A01|可乐|瓶|10|100.5", "A02|雪碧|瓶|5|25.25"}));
    // The warehouse view is filtered by FStorageNo, which gives A01's 4 in warehouse 02.
    EXPECT_EQ(rows("SELECT FIncode, FName, FQty FROM Storage_Period WHERE FPeriod = 200712 AND FStorageNo = '02'"),
              QStringList({"A01|可乐|4"}));
}

TEST_F(PeriodWritesTest, CloseFailingAtAnyStepLeavesEveryTableAsItWas)
{
    const ForcedFailure cases[] = {
        {"CREATE TRIGGER forced BEFORE INSERT ON ICStock_Period BEGIN SELECT RAISE(ABORT, '强制失败'); END",
         "程序生成本期间库存数据失败！"},
        {"CREATE TRIGGER forced BEFORE INSERT ON ICStorage_Period BEGIN SELECT RAISE(ABORT, '强制失败'); END",
         "程序生成本期间库存数据失败！"},
        {"CREATE TRIGGER forced BEFORE UPDATE OF FQty0 ON ICGoods_Stock BEGIN SELECT RAISE(ABORT, '强制失败'); END",
         "更新本期间库存数据失败！"},
        {"CREATE TRIGGER forced BEFORE UPDATE OF FQty0 ON ICStorage BEGIN SELECT RAISE(ABORT, '强制失败'); END",
         "更新本期间库存数据失败！"},
        {"CREATE TRIGGER forced BEFORE UPDATE OF FCurrPeriod ON MMAisSet BEGIN SELECT RAISE(ABORT, '强制失败'); END",
         "更新帐套设置表失败！"},
    };
    started(2007, 200705);
    for (const ForcedFailure& c : cases) {
        SCOPED_TRACE(c.step);
        native(c.trigger);
        const QStringList before = snapshot();
        const PeriodWriteResult r = ClosePeriod(conn(), 200705, 2007, 200706);
        EXPECT_EQ(r.Result, PeriodWriteResult::Outcome::Failed);
        EXPECT_EQ(r.Message, QString::fromUtf8(c.step));
        EXPECT_TRUE(r.Description.contains(QStringLiteral("强制失败"))) << r.Description.toStdString();
        EXPECT_EQ(TransState, QStringLiteral("ROLL"));
        EXPECT_EQ(snapshot(), before);
        native("DROP TRIGGER forced");
    }
}

TEST_F(PeriodWritesTest, TwoWorkstationsClosingOnePeriodCloseItOnce)
{
    started(2007, 200705);
    // Both workstations loaded their settings while 200705 was current.
    db::Connection other;
    // A second connection to the same file stands in for another workstation.
    ASSERT_TRUE(other.Open(aisFile));
    ASSERT_TRUE(ClosePeriod(other, 200705, 2007, 200706).ok());
    const QStringList afterFirst = snapshot();

    // This connection still passes 200705 as the period to close, as though its settings were
    // stale; the close must refuse rather than write a second copy.
    const PeriodWriteResult second = ClosePeriod(conn(), 200705, 2007, 200706);
    EXPECT_EQ(second.Result, PeriodWriteResult::Outcome::Refused);
    EXPECT_EQ(second.Message, QStringLiteral("本期间已经结帐，不能重复结帐！"));
    EXPECT_EQ(snapshot(), afterFirst);
    // The period tables still hold one close's rows: 2 goods rows and 3 warehouse rows.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICStock_Period WHERE FPeriod = 200705"), "2");
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICStorage_Period WHERE FPeriod = 200705"), "3");

    // Rows of a period that the settings row still names (written by some other tool) also
    // stop a close; the keys refuse a second copy in any case.
    exec("UPDATE MMAisSet SET FCurrPeriod = 200705");
    // Even with the settings naming 200705 again, the rows already written for 200705 make the
    // close refuse.
    EXPECT_EQ(ClosePeriod(conn(), 200705, 2007, 200706).Result, PeriodWriteResult::Outcome::Refused);
    EXPECT_FALSE(conn().Execute("INSERT INTO ICStock_Period (FPeriod, FIncode) VALUES (200705, 'A01')"));
    // The insert fails on the table's key and not on some other error.
    EXPECT_TRUE(conn().LastError().IsDuplicateKey());
}

} // namespace
