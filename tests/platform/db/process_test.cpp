// Several processes on one file, and a process killed inside a transaction. The child side runs
// in this same executable (the disabled test below, started with its own filter).
#include "dbtesting.h"

#include "common/workstations.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdio>

using dbtest::rows;

namespace {

constexpr int Inserts = 500;   // by each of two processes

// Starts this same executable again with only DbChild.DISABLED_Run selected, and passes the mode,
// database file and worker number through environment variables that the child test reads. The
// caller owns the returned process and must wait for it. Separate channels keep the child's stderr
// out of stdout, so the parent can scan stdout for READY.
QProcess* startChild(const QString& mode, const QString& file, int worker)
{
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SHOPDESK_DB_CHILD"), mode);
    env.insert(QStringLiteral("SHOPDESK_DB_FILE"), file);
    env.insert(QStringLiteral("SHOPDESK_DB_WORKER"), QString::number(worker));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::SeparateChannels);
    // The disabled-tests flag is needed because gtest skips a DISABLED_ test even when the filter
    // names it.
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=DbChild.DISABLED_Run")});
    return p;
}

// Takes the next number as the highest stored + 1, inserts it in a transaction, and on a
// duplicate (another process took it first) rolls back and tries again. A transaction refused
// as busy after the whole wait is begun again.
void insertNumbered(db::Connection& c, int worker, int count)
{
    for (int k = 1; k <= count; ++k) {
        for (int attempt = 0;; ++attempt) {
            // Caps each row at 1000 attempts, so endless collisions fail the test instead of
            // hanging it.
            ASSERT_LT(attempt, 1000);
            db::Recordset rs;
            ASSERT_TRUE(rs.Open(QStringLiteral("SELECT MAX(FNum) AS m FROM Numbered"), c)) << rs.LastError().Description.toStdString();
            // On an empty table MAX is Null and the first number is 1; with 41 stored, the next is
            // 42.
            const int next = rs.Fields("m").Value().isNull() ? 1 : rs.Fields("m").Value().toLong() + 1;
            rs.Close();
            // The MAX read happens before the transaction, so both processes can pick the same
            // number. The primary key on FNum turns that race into a duplicate-key failure on the
            // insert, which the loop then retries.
            const bool begun = testing_support::SaveAgainAfterTheWholeWait(
                [&] { return c.BeginTrans(); }, [&](bool ok) { return ok ? QString() : c.LastError().Description; });
            ASSERT_TRUE(begun) << c.LastError().Description.toStdString();
            if (c.Execute(QStringLiteral("INSERT INTO Numbered (FNum, FWorker, FSeq) VALUES (?, ?, ?)"), {next, worker, k})) {
                ASSERT_TRUE(c.CommitTrans()) << c.LastError().Description.toStdString();
                break;
            }
            // The insert's error is copied before RollbackTrans, so the check below looks at the
            // insert's failure.
            const db::Error e = c.LastError();
            ASSERT_TRUE(c.RollbackTrans());
            // Only a duplicate key is retried; any other failed insert fails the child.
            ASSERT_TRUE(e.IsDuplicateKey()) << e.Description.toStdString();
        }
    }
}

// In "insert" mode the child adds its share of numbered rows. In "kill" mode it begins a
// transaction, inserts ten rows, signals the parent, and sleeps so it dies with those rows
// uncommitted.
TEST(DbChild, DISABLED_Run)
{
    const QString mode = qEnvironmentVariable("SHOPDESK_DB_CHILD");
    const QString file = qEnvironmentVariable("SHOPDESK_DB_FILE");
    const int worker = qEnvironmentVariableIntValue("SHOPDESK_DB_WORKER");
    db::Connection c;
    ASSERT_TRUE(c.Open(file)) << c.LastError().Description.toStdString();
    if (mode == u"insert") {
        insertNumbered(c, worker, Inserts);
    } else if (mode == u"kill") {
        ASSERT_TRUE(c.BeginTrans());
        const QString filler(200, u'货');
        for (int i = 1; i <= 20; ++i) {
            // The keys start at 1001, so they never meet the parent's row 1, and worker 9 marks
            // the rows as the child's.
            ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO Numbered (FNum, FWorker, FSeq, FText) VALUES (?, 9, ?, ?)"), {1000 + i, i, filler}));
            if (i == 10) {
                // half-way: tell the parent and wait to be killed
                std::printf("READY\n");
                // Stdout to a pipe is buffered, so without the flush the parent would not see
                // READY before its wait runs out.
                std::fflush(stdout);
                // If no kill arrives within the sleep, the loop goes on and commits, and the
                // parent's row count then shows it.
                QThread::sleep(30);
            }
        }
        c.CommitTrans();
    }
}

class ProcessTest : public dbtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Every test starts from a fresh Numbered table. The primary key on FNum is what catches
        // two processes that pick the same number.
        exec(QStringLiteral("CREATE TABLE Numbered (FNum LONG PRIMARY KEY, FWorker LONG, FSeq LONG, FText MEMO)"));
    }
};

TEST_F(ProcessTest, TwoProcessesInsertingWithRetryLoseNoRow)
{
    std::unique_ptr<QProcess> a(startChild(QStringLiteral("insert"), file, 1));
    std::unique_ptr<QProcess> b(startChild(QStringLiteral("insert"), file, 2));
    for (QProcess* p : {a.get(), b.get()}) {
        // The children are waited for one after the other, each with a time budget from
        // ChildRoomMs for two processes of Inserts rows each.
        ASSERT_TRUE(p->waitForFinished(testing_support::ChildRoomMs(2, Inserts)));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        // On failure this prints the child's stdout, which holds its gtest report.
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }
    // A count of 1000 with a minimum of 1 and a maximum of 1000 means the numbers have no gap and
    // no repeat.
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT COUNT(*), MIN(FNum), MAX(FNum) FROM Numbered")), QStringList{"1000|1|1000"});
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT FWorker, COUNT(*), COUNT(DISTINCT FSeq), MIN(FSeq), MAX(FSeq) FROM Numbered GROUP BY FWorker")),
              (QStringList{"1|500|500|1|500", "2|500|500|1|500"}));
}

TEST_F(ProcessTest, KilledInsideATransactionLeavesNoTrace)
{
    exec(QStringLiteral("INSERT INTO Numbered (FNum, FWorker, FSeq) VALUES (1, 0, 1)"));
    // The parent holds no connection while the child writes and is killed.
    conn.Close();
    std::unique_ptr<QProcess> p(startChild(QStringLiteral("kill"), file, 9));
    QByteArray out;
    // Polls up to 300 times 100 ms, about the child's 30 s sleep. Output is collected because
    // READY can arrive split over several reads.
    for (int i = 0; i < 300 && !out.contains("READY"); ++i) {
        p->waitForReadyRead(100);
        out += p->readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("READY")) << out.toStdString() << p->readAllStandardError().toStdString();
    p->kill();   // SIGKILL
    ASSERT_TRUE(p->waitForFinished(10000));
    // CrashExit shows that the child died from the kill and did not run to its commit.
    EXPECT_EQ(p->exitStatus(), QProcess::CrashExit);

    ASSERT_TRUE(conn.Open(file)) << conn.LastError().Description.toStdString();
    // Only the parent's row 1 is left, so the ten uncommitted inserts were rolled back.
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT COUNT(*), MAX(FNum) FROM Numbered")), QStringList{"1|1"});
    EXPECT_EQ(rows(conn, QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
    // the file takes writes again at once
    exec(QStringLiteral("INSERT INTO Numbered (FNum, FWorker, FSeq) VALUES (2, 0, 2)"));
}

} // namespace
