// The transaction guard, texts of several statements, the one-row rule, and the test seam that
// refuses a message box while a write transaction is open.
#include "dbtesting.h"

#include "platform/db/dbimpl.h"
#include "platform/db/pagedquery.h"
#include "platform/db/transaction.h"
#include "platform/ui/msgbox.h"

#include <gtest/gtest-spi.h>
#include <sqlite3.h>

#include <map>
#include <memory>

using dbtest::rows;

namespace {

class TransactionTest : public dbtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE Bill (FNum LONG PRIMARY KEY, FAmount CURRENCY)"));
    }
    QStringList bills() { return rows(conn, QStringLiteral("SELECT FNum FROM Bill ORDER BY FNum")); }
    bool insert(int num) { return conn.Execute(QStringLiteral("INSERT INTO Bill (FNum) VALUES (?)"), {num}); }
};

TEST_F(TransactionTest, GuardCommitsExplicitlyAndRollsBackOnEveryOtherWayOut)
{
    QString state;
    {
        db::Transaction t(conn, &state);
        ASSERT_TRUE(t.Ok());
        EXPECT_EQ(state, QStringLiteral("BEGIN"));
        EXPECT_EQ(db::OpenWriteTransactions(), 1);
        ASSERT_TRUE(insert(1));
        ASSERT_TRUE(t.Commit());
        EXPECT_EQ(state, QStringLiteral("COMMIT"));
    }
    {
        db::Transaction t(conn, &state);
        ASSERT_TRUE(insert(2));
    }   // left without Commit
    EXPECT_EQ(state, QStringLiteral("ROLL"));
    // an exception through the scope of a raising connection rolls back too
    conn.SetRaiseErrors(true);
    try {
        db::Transaction t(conn, &state);
        insert(3);
        insert(1);   // duplicate: throws
        t.Commit();
        ADD_FAILURE() << "no exception";
    } catch (const db::Exception& e) {
        EXPECT_TRUE(e.error.IsDuplicateKey());
    }
    conn.SetRaiseErrors(false);
    EXPECT_EQ(state, QStringLiteral("ROLL"));
    EXPECT_EQ(bills(), QStringList{"1"});
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_EQ(db::OpenWriteTransactions(), 0);
    // the failing statement's error stays the connection's error after the rollback
    {
        db::Transaction t(conn);
        EXPECT_FALSE(insert(1));
    }
    EXPECT_TRUE(conn.LastError().IsDuplicateKey());
}

TEST_F(TransactionTest, InsideAnOpenTransactionAGuardIsASavepoint)
{
    QString state;
    db::Transaction outer(conn, &state);
    ASSERT_TRUE(insert(1));
    {
        db::Transaction inner(conn, &state);
        ASSERT_TRUE(inner.Nested());
        ASSERT_TRUE(insert(2));
    }   // undoes only bill 2
    {
        db::Transaction inner(conn, &state);
        ASSERT_TRUE(insert(3));
        ASSERT_TRUE(inner.Commit());
    }
    EXPECT_EQ(state, QStringLiteral("BEGIN"));   // the outer transaction is still open
    EXPECT_EQ(bills(), (QStringList{"1", "3"}));
    ASSERT_TRUE(outer.Rollback());
    EXPECT_EQ(state, QStringLiteral("ROLL"));
    EXPECT_EQ(bills(), QStringList{});
    // a guard inside BeginTrans is a savepoint as well; the outer rollback takes all
    ASSERT_TRUE(conn.BeginTrans());
    {
        db::Transaction inner(conn);
        ASSERT_TRUE(insert(4));
        ASSERT_TRUE(inner.Commit());
    }
    ASSERT_TRUE(conn.RollbackTrans());
    EXPECT_EQ(bills(), QStringList{});
}

TEST_F(TransactionTest, ALongSaveReusesItsSavepointsAndKeepsTheStatementCacheBounded)
{
    exec(QStringLiteral("INSERT INTO Bill (FNum, FAmount) VALUES (1, 0)"));
    constexpr int updates = 300;   // more than the cache holds
    constexpr int missing = 6;     // every 50th update finds no row and is rolled back
    db::Transaction t(conn);
    for (int i = 0; i < updates; ++i) {
        const bool found = i % (updates / missing) != 0;
        ASSERT_EQ(db::ExecuteOneRow(conn, QStringLiteral("UPDATE Bill SET FAmount = FAmount + ? WHERE FNum = ?"),
                                    {i, found ? 1 : 2}),
                  found) << i;
    }
    {
        db::Transaction inner(conn);   // one level deeper: the next name
        ASSERT_TRUE(db::ExecuteOneRow(conn, QStringLiteral("UPDATE Bill SET FAmount = FAmount + ? WHERE FNum = ?"), {1, 1}));
        ASSERT_TRUE(inner.Commit());
    }
    // As many different texts on each prepare path: Access texts, then native ones.
    for (int i = 0; i < updates; ++i)
        ASSERT_EQ(rows(conn, QStringLiteral("SELECT FNum FROM Bill WHERE FNum <> %1").arg(-i)), QStringList{"1"});
    for (int i = 0; i < updates; ++i) {
        db::PagedQuery q;   // its count is a native statement
        ASSERT_TRUE(q.Open(QStringLiteral("SELECT FNum FROM Bill WHERE FNum <> %1").arg(-i), conn));
        ASSERT_EQ(q.RecordCount(), 1);
    }
    ASSERT_TRUE(t.Commit());

    // Every statement the connection holds: the transaction's own by text, the rest counted.
    std::map<QString, std::vector<int>> control;   // text → the runs of each statement of that text
    int cached = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(conn.Handle(), nullptr); st; st = sqlite3_next_stmt(conn.Handle(), st)) {
        const QString sql = QString::fromUtf8(sqlite3_sql(st));
        if (sql.startsWith(QLatin1String("SAVEPOINT")) || sql.startsWith(QLatin1String("RELEASE"))
            || sql.startsWith(QLatin1String("ROLLBACK")) || sql.startsWith(QLatin1String("BEGIN"))
            || sql.startsWith(QLatin1String("COMMIT")))
            control[sql].push_back(sqlite3_stmt_status(st, SQLITE_STMTSTATUS_RUN, 0));
        else
            ++cached;
    }
    EXPECT_LE(cached, db::detail::ConnectionImpl::kCacheSize);
    for (const char* ends : {"BEGIN IMMEDIATE", "COMMIT"})   // prepared once, whatever ran before
        EXPECT_EQ(control[ends].size(), 1u) << ends;
    control.erase("BEGIN IMMEDIATE");
    control.erase("COMMIT");
    const std::map<QString, std::vector<int>> expected = {
        {"SAVEPOINT acc_guard_1", {updates + 1}},   // the inner guard's as well
        {"RELEASE acc_guard_1", {updates + 1}},
        {"ROLLBACK TO acc_guard_1", {missing}},
        {"SAVEPOINT acc_guard_2", {1}},
        {"RELEASE acc_guard_2", {1}},
    };
    EXPECT_EQ(control, expected);
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT FAmount FROM Bill")),
              QStringList{QString::number(updates * (updates - 1) / 2 - (0 + 50 + 100 + 150 + 200 + 250) + 1)});
}

TEST_F(TransactionTest, AGuardWhoseSavepointWasReleasedAroundItLeavesTheNextOneAtItsDepthAlone)
{
    db::Transaction t(conn);
    auto outer = std::make_unique<db::Transaction>(conn);
    ASSERT_TRUE(insert(1));
    auto inner = std::make_unique<db::Transaction>(conn);
    ASSERT_TRUE(insert(2));
    ASSERT_TRUE(outer->Commit());   // takes the inner savepoint with it
    db::Transaction next(conn);
    ASSERT_TRUE(insert(3));
    db::Transaction nextInner(conn);   // at the depth the inner guard had
    ASSERT_TRUE(insert(4));
    EXPECT_FALSE(inner->Commit());
    EXPECT_EQ(inner->LastError().Category, db::ErrorCategory::Transaction);
    inner.reset();   // its rollback must not undo bill 4
    EXPECT_TRUE(nextInner.Commit());
    EXPECT_TRUE(next.Commit());
    ASSERT_TRUE(t.Commit());
    EXPECT_EQ(bills(), (QStringList{"1", "2", "3", "4"}));
}

TEST_F(TransactionTest, TextOfSeveralStatementsIsAllOrNothing)
{
    const QString text = QStringLiteral("INSERT INTO Bill (FNum) VALUES (10); INSERT INTO Bill (FNum) VALUES (11); "
                                        "INSERT INTO Bill (FNum) VALUES (10)");
    // on its own
    EXPECT_FALSE(conn.Execute(text));
    EXPECT_TRUE(conn.LastError().IsDuplicateKey());
    EXPECT_EQ(bills(), QStringList{});
    EXPECT_FALSE(conn.InTransaction());
    // inside a transaction: the text is undone, the work before it stays
    db::Transaction t(conn);
    ASSERT_TRUE(insert(1));
    EXPECT_FALSE(conn.Execute(text));
    ASSERT_TRUE(t.Commit());
    EXPECT_EQ(bills(), QStringList{"1"});
    qint64 n = 0;
    ASSERT_TRUE(conn.Execute(QStringLiteral("INSERT INTO Bill (FNum) VALUES (20); INSERT INTO Bill (FNum) VALUES (21)"), &n));
    EXPECT_EQ(n, 2);
}

TEST_F(TransactionTest, OneRowRuleRefusesNoneAndSeveral)
{
    exec(QStringLiteral("INSERT INTO Bill (FNum, FAmount) VALUES (1, 5); INSERT INTO Bill (FNum, FAmount) VALUES (2, 5)"));
    struct Case { const char* where; bool ok; const char* description; };
    const Case cases[] = {
        {"FNum = 1", true, ""},
        {"FNum = 9", false, ""},
        {"FAmount > 0", false, "应更新一条记录，实际更新了 2 条。"},
    };
    for (const Case& c : cases) {
        const bool ok = db::ExecuteOneRow(conn, QStringLiteral("UPDATE Bill SET FAmount = FAmount + 1 WHERE ") + QLatin1String(c.where));
        EXPECT_EQ(ok, c.ok) << c.where;
        if (!c.ok) {
            EXPECT_EQ(conn.LastError().Category, db::ErrorCategory::RowCount) << c.where;
            EXPECT_EQ(conn.LastError().Description, QString::fromUtf8(c.description)) << c.where;
        }
    }
    // the statement that changed two rows changed none
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT FNum, FAmount FROM Bill ORDER BY FNum")), (QStringList{"1|6", "2|5"}));
    // a statement error is reported as itself
    EXPECT_FALSE(db::ExecuteOneRow(conn, QStringLiteral("UPDATE Bill SET FNum = 2 WHERE FNum = 1")));
    EXPECT_TRUE(conn.LastError().IsDuplicateKey());
}

TEST_F(TransactionTest, MessageBoxWhileAWriteTransactionIsOpenFailsTheTest)
{
    testing_support::Boxes().answer(vbOK);
    {
        db::Transaction t(conn);
        EXPECT_NONFATAL_FAILURE(MsgBox(QStringLiteral("保存失败！"), vbCritical, QStringLiteral("t")),
                                "shown while a write transaction is open");
    }
    testing_support::Boxes().answer(vbOK);
    MsgBox(QStringLiteral("保存失败！"), vbCritical, QStringLiteral("t"));   // after the rollback: fine
}

TEST_F(TransactionTest, LockedIsNotBusy)
{
    // Dropping a table while a statement of the same connection still reads it.
    exec(QStringLiteral("INSERT INTO Bill (FNum) VALUES (1); INSERT INTO Bill (FNum) VALUES (2)"));
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(conn.Handle(), "SELECT * FROM Bill", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_FALSE(conn.Execute(QStringLiteral("DROP TABLE Bill")));
    EXPECT_EQ(conn.LastError().Category, db::ErrorCategory::Locked);
    sqlite3_finalize(st);
}

} // namespace
