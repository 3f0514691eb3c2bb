// The Chinese descriptions of database failures.
#include "common/testing.h"
#include "core/dberrortext.h"

#include <QFile>
#include <sqlite3.h>

using namespace testing_support;

namespace {
// Fixture from the shared testing support; its path() and tmp name files inside one folder.
class DbErrorTextTest : public TempDirTest {};
} // namespace

TEST_F(DbErrorTextTest, SqliteFailuresGetTheirChineseDescription)
{
    // Creates an empty file, closed at the end of the block. With it, the same SQLITE_CANTOPEN
    // reads as "not found" for the missing name and as "cannot open" for this existing one.
    const QString there = path(QStringLiteral("a.KX"));
    {
        QFile f(there);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString missing = path(QStringLiteral("none.KX"));
    struct Case {
        int code;
        const char* text;
        QString file;
        QString expected;
    };
    // The description depends on the code, the SQLite text (a table or column name is taken from
    // it, and other SQLITE_ERROR texts are appended unchanged) and the file, which only some codes
    // mention.
    const Case cases[] = {
        {SQLITE_NOTADB, "file is not a database", there, "文件“" + there + "”不是数据库。"},
        {SQLITE_CANTOPEN, "unable to open database file", missing, "找不到文件“" + missing + "”。"},
        {SQLITE_CANTOPEN, "unable to open database file", there, "无法打开文件“" + there + "”。"},
        {SQLITE_CANTOPEN_ISDIR, "unable to open database file", tmp.path(), "无法打开文件“" + tmp.path() + "”。"},
        {SQLITE_BUSY, "database is locked", there, "数据库正被其他工作站使用，请稍后再试。"},
        {SQLITE_CORRUPT, "database disk image is malformed", QString(), "数据库文件已损坏。"},
        {SQLITE_NOMEM, "out of memory", QString(), "内存不足。"},
        {SQLITE_ERROR, "no such table: MMAisSet", there, "找不到表“MMAisSet”。"},
        {SQLITE_ERROR, "no such column: FName", QString(), "找不到字段“FName”。"},
        {SQLITE_ERROR, "near \"x\": syntax error", QString(), "数据库语句错误：near \"x\": syntax error"},
        // The database layer's own descriptions are Chinese already.
        {0, "连接已关闭，不能执行该操作。", there, "连接已关闭，不能执行该操作。"},
    };
    for (const Case& c : cases) {
        // Puts the failing case's SQLite text in the report.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DbErrorDescription(c.code, QString::fromUtf8(c.text), c.file), c.expected);
    }
}
