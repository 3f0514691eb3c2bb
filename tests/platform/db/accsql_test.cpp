// The accsql command-line tool, run as a user runs it.
#include "dbtesting.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace {

using AccsqlTest = dbtest::DbTest;

TEST_F(AccsqlTest, PrintsRowsAsTabSeparatedTextAndRecordsAffected)
{
    // The tool is looked for under tools, one level above the test binary's directory; if it is
    // not built, the test is skipped rather than failed.
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/accsql");
    if (!QFileInfo::exists(tool)) GTEST_SKIP() << "accsql is not built";
    // The fixture's connection is closed before the tool opens the same file.
    conn.Close();
    QProcess p;
    // With --header the column names come before the rows; CREATE reports 0 records affected,
    // INSERT 1, and Null prints as the word Null.
    p.start(tool, {QStringLiteral("--header"), file, QStringLiteral("CREATE TABLE T (a LONG, b TEXT(10), d DATETIME)"),
                   QStringLiteral("INSERT INTO T VALUES (1, 'x', #2024-1-2#)"),
                   QStringLiteral("SELECT a, b & '!' AS c, d, Null AS n FROM T")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
              QStringLiteral("0 records affected\n1 records affected\na\tc\td\tn\n1\tx!\t2024-01-02 00:00:00\tNull\n"));

    // Given only the file, the tool reads its statements from standard input, which
    // closeWriteChannel ends.
    p.start(tool, {file});
    p.write("SELECT * FROM Missing\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    // A failing statement gives exit code 1 and names the missing table on standard error.
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Missing")));
}

} // namespace
