// Closing a connection leaves its file whole on its own: with nothing prepared, the last
// connection on the file writes SQLite's log back into it and removes it, whatever recordset or
// paged list still uses the connection; a statement prepared past the connection is named.
#include "common/filealone.h"
#include "dbtesting.h"
#include "platform/db/pagedquery.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <functional>
#include <optional>
#include <utility>

using namespace testing_support;

namespace {

class ClosingTest : public dbtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE G (FCode TEXT(10) PRIMARY KEY, FName TEXT(20))"));
        // More rows than a page of a paged list.
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                            "INSERT INTO G SELECT printf('K%03d', i), printf('货%03d', i) FROM n"));
        ASSERT_GT(LogBeside(file), 0);
    }

    // The rows of G in a copy of the file alone, and the name of the last one.
    QStringList countInCopy()
    {
        return RowsInCopyAlone(file, "SELECT COUNT(*), (SELECT FName FROM G WHERE FCode = 'K300') FROM G");
    }
};

TEST_F(ClosingTest, CloseFoldsTheLogBackWhileARecordsetAndAPagedListStillUseTheConnection)
{
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FCode FROM G ORDER BY FCode"), conn));
    db::PagedQuery list;
    ASSERT_TRUE(list.Open(QStringLiteral("SELECT FCode, FName FROM G ORDER BY FCode"), conn, {}, QStringLiteral("FCode")));
    EXPECT_EQ(dbtest::show(list.Value(0, 1)), QStringLiteral("货001"));
    EXPECT_EQ(list.RowOfKey(QStringLiteral("K150")), 149);   // its look-ups kept prepared
    EXPECT_EQ(list.RowsWhere(QStringLiteral("FName"), QStringLiteral("货200"), 5), std::vector<int>{199});

    ASSERT_TRUE(conn.Close()) << conn.LastError().Description.toStdString();
    EXPECT_EQ(LogBeside(file), 0);
    EXPECT_EQ(countInCopy(), QStringList{"300|货300"});

    // What they read stays; what they would read now fails as on a closed connection.
    rs.MoveLast();
    EXPECT_EQ(dbtest::show(rs.Fields(0).Value()), QStringLiteral("K300"));
    EXPECT_FALSE(rs.Requery());
    EXPECT_EQ(rs.LastError().Category, db::ErrorCategory::Closed);
    EXPECT_EQ(dbtest::show(list.Value(0, 1)), QStringLiteral("货001"));
    EXPECT_TRUE(list.Value(250, 1).isNull());
    EXPECT_EQ(list.LastError().Category, db::ErrorCategory::Closed);
    EXPECT_EQ(list.RowOfKey(QStringLiteral("K150")), -1);
    EXPECT_EQ(list.LastError().Description, QStringLiteral("连接已关闭，不能执行该操作。"));

    // Opened again, the list prepares its look-ups anew.
    ASSERT_TRUE(conn.Open(file));
    EXPECT_EQ(list.RowOfKey(QStringLiteral("K150")), 149);
    EXPECT_EQ(dbtest::show(list.Value(250, 1)), QStringLiteral("货251"));
    ASSERT_TRUE(conn.Close());
    EXPECT_EQ(LogBeside(file), 0);
}

TEST_F(ClosingTest, AStatementPreparedPastTheConnectionIsNamedAndTheFileClosesWhenItGoes)
{
    sqlite3_stmt* kept = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(conn.Handle(), "SELECT FName FROM G", -1, &kept, nullptr), SQLITE_OK);
    EXPECT_FALSE(conn.Close());
    EXPECT_EQ(conn.LastError().Description, QStringLiteral("关闭数据库时还有未完成的语句：SELECT FName FROM G"));
    EXPECT_EQ(conn.State(), db::adStateClosed);
    EXPECT_GT(LogBeside(file), 0);   // still open through the statement
    sqlite3_finalize(kept);
    EXPECT_EQ(LogBeside(file), 0);
    EXPECT_EQ(countInCopy(), QStringList{"300|货300"});
}

// A statement left stepping past its connection calls the program's functions on a handle that
// its connection has given up: once the connection is gone, they reach only what the handle
// itself keeps, never the memory the connection had. Run plainly, this test sees the statement go
// on giving its rows and the other connections count their own rows; a function that reached the
// memory of the connection that is gone would upset those only by chance. The run under the memory
// checker (the platform_db_memcheck test) is the one that sees such a reach, as a read or write of
// freed memory.
TEST_F(ClosingTest, AStatementLeftSteppingOutlivesItsConnectionSafely)
{
    ASSERT_TRUE(conn.Close());
    std::optional<db::Connection> c(std::in_place);
    ASSERT_TRUE(c->Open(file));
    sqlite3_stmt* kept = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(c->Handle(), "SELECT acc_rowchanged(), acc_mid(FName, 2) FROM G ORDER BY FCode",
                                 -1, &kept, nullptr),
              SQLITE_OK);
    const auto finalize = qScopeGuard([&kept] { sqlite3_finalize(std::exchange(kept, nullptr)); });
    ASSERT_EQ(sqlite3_step(kept), SQLITE_ROW);
    EXPECT_FALSE(c->Close());

    // The connection gone, its memory taken by others that count rows through their own views.
    c.reset();
    std::vector<db::Connection> others(4);
    for (db::Connection& other : others) {
        ASSERT_TRUE(other.Open(file));
        ASSERT_TRUE(other.Execute(QStringLiteral("CREATE TEMP VIEW V AS SELECT FCode FROM G")));
        ASSERT_TRUE(other.Execute(QStringLiteral("CREATE TEMP TRIGGER V_del INSTEAD OF DELETE ON V "
                                                 "BEGIN SELECT acc_rowchanged(); END")));
    }
    int rows = 1;
    int rc;
    while ((rc = sqlite3_step(kept)) == SQLITE_ROW) {
        EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(kept, 1))),
                  QStringLiteral("%1").arg(rows + 1, 3, 10, QLatin1Char('0')));
        ++rows;
    }
    EXPECT_EQ(rc, SQLITE_DONE);
    EXPECT_EQ(rows, 300);
    for (db::Connection& other : others) {
        qint64 affected = -1;
        ASSERT_TRUE(other.Execute(QStringLiteral("DELETE FROM V WHERE FCode <= 'K002'"), &affected));
        EXPECT_EQ(affected, 2);
    }

    sqlite3_finalize(std::exchange(kept, nullptr));
    others.clear();
    EXPECT_FALSE(db::IsOpenDatabaseFile(file));
    EXPECT_EQ(LogBeside(file), 0);
    EXPECT_EQ(countInCopy(), QStringList{"300|货300"});
}

TEST_F(ClosingTest, CloseAllConnectionsClosesEveryOpenConnectionAndFoldsEveryLogBack)
{
    // A second file, and the first one open a second time for reading only, after the writer: a
    // reader closed last could not write the log back.
    const QString other = path(QStringLiteral("other.db"));
    db::Connection second;
    ASSERT_TRUE(second.Create(other));
    ASSERT_TRUE(second.Execute(QStringLiteral("CREATE TABLE T (a LONG)")));
    ASSERT_TRUE(second.Execute(QStringLiteral("INSERT INTO T VALUES (7)")));
    db::Connection reader;
    ASSERT_TRUE(reader.OpenReadOnly(file));
    ASSERT_EQ(dbtest::rows(reader, QStringLiteral("SELECT COUNT(*) FROM G")), QStringList{"300"});
    // A transaction left open is rolled back, not half kept.
    exec(QStringLiteral("UPDATE G SET FName = '改' WHERE FCode = 'K300'"));
    ASSERT_TRUE(second.BeginTrans());
    ASSERT_TRUE(second.Execute(QStringLiteral("INSERT INTO T VALUES (8)")));

    EXPECT_TRUE(db::CloseAllConnections().empty());
    for (db::Connection* c : {&conn, &second, &reader})
        EXPECT_EQ(c->State(), db::adStateClosed);
    EXPECT_EQ(LogBeside(file), 0);
    EXPECT_EQ(LogBeside(other), 0);
    EXPECT_EQ(countInCopy(), QStringList{"300|改"});
    EXPECT_EQ(RowsInCopyAlone(other, "SELECT a FROM T"), QStringList{"7"});
    EXPECT_FALSE(db::IsOpenDatabaseFile(file));
    EXPECT_TRUE(db::CloseAllConnections().empty());   // nothing left
}

// A file whose close a statement kept from finishing is still open: it stays listed as open,
// whatever its connection does meanwhile, and the program's end names it with the statement,
// until the statement is finalized and SQLite lets the file go.
struct AfterFailedClose {
    const char* name;
    std::function<void(std::optional<db::Connection>& c, const QString& file)> meanwhile;
};
void PrintTo(const AfterFailedClose& a, std::ostream* os) { *os << a.name; }

class FailedCloseTest : public ClosingTest, public ::testing::WithParamInterface<AfterFailedClose> {};

TEST_P(FailedCloseTest, KeepsTheFileListedAsOpenUntilTheStatementGoes)
{
    ASSERT_TRUE(conn.Close());
    std::optional<db::Connection> c(std::in_place);
    ASSERT_TRUE(c->Open(file));
    ASSERT_TRUE(c->Execute(QStringLiteral("UPDATE G SET FName = '改' WHERE FCode = 'K300'")));
    sqlite3_stmt* kept = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(c->Handle(), "SELECT FName FROM G", -1, &kept, nullptr), SQLITE_OK);
    // Finalized however the test ends, so that no handle outlives it.
    const auto finalize = qScopeGuard([&kept] { sqlite3_finalize(std::exchange(kept, nullptr)); });
    const QString named = QStringLiteral("关闭数据库时还有未完成的语句：SELECT FName FROM G");

    EXPECT_FALSE(c->Close());
    EXPECT_EQ(c->LastError().Description, named);
    GetParam().meanwhile(c, file);

    EXPECT_TRUE(db::IsOpenDatabaseFile(file));
    EXPECT_TRUE(db::IsOpenDatabaseFile(file + QStringLiteral("-wal")));
    EXPECT_GT(LogBeside(file), 0);
    for (int end = 0; end < 2; ++end) {   // said at every end, as the file stays open
        const std::vector<db::UnclosedFile> unclosed = db::CloseAllConnections();
        ASSERT_EQ(unclosed.size(), 1u);
        EXPECT_EQ(unclosed[0].file, QFileInfo(file).absoluteFilePath());
        EXPECT_EQ(unclosed[0].error, named);
    }
    EXPECT_TRUE(db::IsOpenDatabaseFile(file));

    sqlite3_finalize(std::exchange(kept, nullptr));
    EXPECT_FALSE(db::IsOpenDatabaseFile(file));
    EXPECT_TRUE(db::CloseAllConnections().empty());
    EXPECT_EQ(LogBeside(file), 0);
    EXPECT_EQ(countInCopy(), QStringList{"300|改"});
}

const AfterFailedClose AfterFailedCloses[] = {
    {"LeftAsItIs", [](std::optional<db::Connection>&, const QString&) {}},
    {"ClosedAgain",
     [](std::optional<db::Connection>& c, const QString&) {
         EXPECT_TRUE(c->Close());
         EXPECT_EQ(c->State(), db::adStateClosed);
     }},
    // The file opened and closed again through the same connection: the new handle's close
    // unlists only itself.
    {"OpenedAndClosedAgain",
     [](std::optional<db::Connection>& c, const QString& file) {
         ASSERT_TRUE(c->Open(file));
         EXPECT_EQ(dbtest::rows(*c, QStringLiteral("SELECT COUNT(*) FROM G")), QStringList{"300"});
         EXPECT_TRUE(c->Close());
     }},
    // The connection gone, and another made in its place.
    {"Gone",
     [](std::optional<db::Connection>& c, const QString& file) {
         c.reset();
         c.emplace();
         ASSERT_TRUE(c->Open(file));
         EXPECT_TRUE(c->Close());
     }},
};

INSTANTIATE_TEST_SUITE_P(Meanwhile, FailedCloseTest, ::testing::ValuesIn(AfterFailedCloses),
                         [](const ::testing::TestParamInfo<AfterFailedClose>& info) { return std::string(info.param.name); });

} // namespace
