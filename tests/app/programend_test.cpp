// Ending the program folds the day into the account-set file. On every way the operator ends
// the program, and when the account set is closed for a restore, every database file the
// program opened is closed with nothing prepared, so that SQLite writes its log back into the
// file and removes it: no log with content is left beside the files of the home, and a copy of
// the account-set file alone, opened by a bare SQLite connection, holds the day's row.
//
// The ways out differ in the code that ends the program: the main window's 退出 (the menu item,
// the toolbar button and the close box all go through the window's close), the login cancelled
// and a start-up that refuses. A report is open at the main window's end, its list over the
// account set still alive.
#include "app/endtoend_fixture.h"
#include "common/filealone.h"
#include "dbadmin/ui/dlgdbman.h"
#include "platform/device/registry.h"
#include "reports/ui/frmreport.h"

#include <QFile>
#include <QScopeGuard>
#include <QTableView>
#include <cstdlib>
#include <sqlite3.h>

using namespace testing_support;

namespace programend_t {

const QString CrLf = QStringLiteral("\r\n");

struct WayOut;

class ProgramEndTest : public EndToEndTest, public ::testing::WithParamInterface<WayOut> {
public:
    using EndToEndTest::exec;
    // The account set's shared connection as a window holds it.
    AisLease window;

    void SetUp() override
    {
        EndToEndTest::SetUp();
        device::Registry::SetFolder(path(QStringLiteral("registry")));
    }

    void TearDown() override
    {
        window.Release();
        EndToEndTest::TearDown();
        device::Registry::SetFolder(QString());
    }

    // The day's row, saved through the program's shared connection as a window saves; with
    // `keepHeld` the window still holds the connection afterwards.
    void writeDayRow(bool keepHeld)
    {
        ASSERT_EQ(window.Take(), QString());
        ASSERT_TRUE(AisConnection().Execute(QStringLiteral("INSERT INTO MMClient (FNO, FName) VALUES (?, ?)"),
                                            {QStringLiteral("C99"), QStringLiteral("日结客户")}))
            << AisConnection().LastError().Description.toStdString();
        if (!keepHeld) {
            ASSERT_EQ(window.Release(), QString());
        }
    }

    // Opens the report 客户资料 in the main window: its list, read a page at a time from the
    // account set, shows the day's client.
    static void openClientReport()
    {
        TheMainForm()->subGNs(QStringLiteral("报表中心"), QStringLiteral("302"));
        const auto opened = TheMainForm()->findChildren<reports::FrmReport*>();
        ASSERT_EQ(opened.size(), 1);
        const QAbstractItemModel* list = opened.front()->Grid()->model();
        QStringList names;
        for (int r = 0; r < list->rowCount(); ++r)
            for (int c = 0; c < list->columnCount(); ++c)
                names << list->index(r, c).data().toString();
        EXPECT_TRUE(names.contains(QStringLiteral("日结客户"))) << names.join(u',').toStdString();
    }
};

struct WayOut {
    const char* name;
    std::function<void(ProgramEndTest&)> run;   // writes the day's row and ends the program
};
void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }

const WayOut WaysOut[] = {
    {"MainWindowExitWithAReportOpen",
     [](ProgramEndTest& t) {
         startAsAdmin();
         t.writeDayRow(false);
         ProgramEndTest::openClientReport();
         Boxes().expect(QStringLiteral("是否确认退出本系统？"), vbYes);
         Exits().expectEnd();
         TheMainForm()->mnuFile[7]->trigger();   // 文件 → 退出系统
         EXPECT_EQ(Exits().count(), 1);
         EXPECT_EQ(Exits().status(), 0);
     }},
    {"LoginCancelled",
     [](ProgramEndTest& t) {
         Modals().expect<frmLogin>([&t](frmLogin& w) {
             t.writeDayRow(true);
             click(w.cmd[1]);
         });
         Exits().expectEnd();
         Main();
         EXPECT_EQ(Exits().status(), 0);
     }},
    {"StartRefused",
     [](ProgramEndTest& t) {
         t.exec(QStringLiteral("DELETE FROM MMAisSet"));
         Modals().expect<frmLogin>([&t](frmLogin& w) {
             t.writeDayRow(true);
             QTest::keyClicks(w.txtField[0], QStringLiteral("ADMIN"));
             click(w.cmd[0]);
         });
         Boxes().allowUnexpected();
         Exits().expectEnd();
         Main();
         EXPECT_EQ(Exits().status(), 1);
         ASSERT_FALSE(Boxes().boxes().empty());
         EXPECT_EQ(Boxes().last().text, QStringLiteral("调入帐套设置信息失败！") + CrLf);
     }},
    // Not an end: the account set closed for 文件 → 恢复, the restore dialog then left with 退出.
    {"AccountSetClosedForRestore",
     [](ProgramEndTest& t) {
         startAsAdmin();
         t.writeDayRow(false);
         ProgramEndTest::openClientReport();
         Boxes().expect(QStringLiteral("在恢复帐套数据前将关闭所有子窗口。") + CrLf + QStringLiteral("是否继续？"), vbYes);
         Modals().expect<dlgDBMan>([](dlgDBMan& d) { click(d.Cmd[1]); });
         TheMainForm()->mnuFile[3]->trigger();   // 文件 → 恢复
     }},
};

TEST_P(ProgramEndTest, LeavesTheDayInTheAccountSetFile)
{
    GetParam().run(*this);
    const QString accountSet = home + u'/' + InitialAccountSetName;
    EXPECT_EQ(LogBeside(accountSet), 0);
    EXPECT_EQ(LogBeside(home + QStringLiteral("/POS_CONFIG.KX")), 0);
    EXPECT_EQ(RowsInCopyAlone(accountSet, "SELECT FName FROM MMClient WHERE FNO = 'C99'"), QStringList{"日结客户"});
}

// A statement prepared past the account set's connection keeps the file from closing at the
// real end: the end says so on standard error, naming the file and the statement, and the
// program ends all the same with its status. The end runs in a process of its own started
// afresh (a forked copy of this one would wait for the painting threads it has not got); its
// home is made inside this test's folder, which is removed with it.
using ProgramEndDeathTest = ProgramEndTest;

TEST_F(ProgramEndDeathTest, AFileAStatementKeepsOpenIsSaidAndTheProgramEndsAllTheSame)
{
    const QByteArray tmpdir = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&tmpdir] { qputenv("TMPDIR", tmpdir); });
    qputenv("TMPDIR", QFile::encodeName(path(QString())));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetExitHook({});
            startAsAdmin();
            writeDayRow(true);
            sqlite3_stmt* kept = nullptr;
            if (sqlite3_prepare_v2(AisConnection().Handle(), "SELECT FName FROM MMClient", -1, &kept, nullptr) != SQLITE_OK)
                std::_Exit(3);
            Boxes().expect(QStringLiteral("是否确认退出本系统？"), vbYes);
            TheMainForm()->mnuFile[7]->trigger();   // 文件 → 退出系统
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(0),
        ::testing::ContainsRegex(
            (QStringLiteral("数据库文件“[^”]*/") + InitialAccountSetName
             + QStringLiteral("”没有关闭：关闭数据库时还有未完成的语句：SELECT FName FROM MMClient\n"))
                .toStdString()));
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ProgramEndTest, ::testing::ValuesIn(WaysOut),
                         [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

} // namespace programend_t
