// Every file dialog of the program, shown for real over the account set's folder while the
// program has the account set open, then cancelled: the program keeps its locks on the file, so
// that another connection opening and closing the file (the sqlite3 shell, a second
// workstation) leaves the WAL alone and the rows the program writes afterwards reach the file.
#include "app/endtoend_fixture.h"
#include "app/inithome.h"
#include "app/startupshell.h"
#include "app/windows.h"
#include "common/testing.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/startup.h"
#include "dbadmin/ui/dlgdbman.h"
#include "platform/db/connection.h"
#include "shell/ui/frmmain.h"
#include "shell/permittedmenu.h"
#include "users/ui/dlgoptions.h"
#include "users/ui/frmlogin.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <functional>

using namespace testing_support;

namespace filedialoglocks_t {

// The button of `window` with the caption `text`.
QPushButton* button(QWidget& window, const QString& text)
{
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible())
            return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

class FileDialogLocksTest : public TempDirTest {
protected:
    QString home;
    QString aisFile;
    QString posFile;

    void SetUp() override
    {
        ResetGlobals();
        ResetAisConnection();
        ResetAisSettingsCache();
        ResetPermittedMenu();
        home = QDir::cleanPath(tmp.path());
        DbSettings().ProgramFolder = home;
        registerAllWindows();
        InstallStartupShell();
        ASSERT_EQ(InitHome(home), QString());
        aisFile = home + u'/' + InitialAccountSetName;
        posFile = home + QStringLiteral("/POS_CONFIG.KX");
        // A file dialog given no folder starts in the last folder a file dialog showed, else in
        // the current folder: both are the account set's.
        QDir::setCurrent(home);
        QFileDialog(nullptr, QString(), home).setDirectory(home);
    }

    void TearDown() override
    {
        delete G().MainForm.data();
        QApplication::closeAllWindows();
        ResetAisConnection();
        ResetAisSettingsCache();
        ResetGlobals();
        DbSettings().ProgramFolder.clear();
        QDir::setCurrent(QDir::tempPath());
    }

    void login()
    {
        ASSERT_NO_FATAL_FAILURE(startAsAdmin());
    }

    // A warehouse written through the program's own connection to the account set.
    void writeWarehouse(const QString& number)
    {
        ASSERT_EQ(OpenAisDB(), QString());
        EXPECT_TRUE(AisConnection().Execute(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES (?, ?)"),
                                            {number, QStringLiteral("库") + number}))
            << AisConnection().LastError().Description.toStdString();
        CloseAisDB();
    }

    // What the sqlite3 shell, another process, prints for `sql` on the account set.
    QString sqliteShell(const QString& sql)
    {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {aisFile, sql});
        if (!shell.waitForFinished(10000)) {
            ADD_FAILURE() << "sqlite3 did not run: scripts/setup installs it";
            return QString();
        }
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        return QString::fromUtf8(shell.readAllStandardOutput());
    }

    // The locks the process holds on the account set and the workstation file.
    QStringList locks() const { return processLocks(aisFile) + processLocks(posFile); }
};

// One file dialog of the program: how the operator brings it up and leaves its window.
struct Dialog {
    const char* name;       // of the test case
    const char* function;   // what the operator chooses in the main window
    const char* button;     // the button of the window that shows the file dialog
    // Shows the file dialog inside `browse` and leaves the window as the operator does.
    void (*drive)(QWidget& window, const std::function<void()>& browse);
};

void driveDbMan(QWidget& window, const std::function<void()>& browse)
{
    browse();
    if (QPushButton* exit = button(dynamic_cast<dlgDBMan&>(window), QStringLiteral("退出")))
        click(exit);
}

void driveOptions(QWidget& window, const std::function<void()>& browse)
{
    auto& w = dynamic_cast<dlgOptions&>(window);
    for (int i = 0; i < w.tbsOptions->count(); ++i)
        if (w.tbsOptions->tabText(i) == QStringLiteral("其他设置"))
            click(w.tbsOptions, w.tbsOptions->tabRect(i).center());
    browse();
    if (QPushButton* cancel = button(w, QStringLiteral("取消")))
        click(cancel);
}

const Dialog Dialogs[] = {
    {"DatabaseFile", "连接数据库设置", "浏览...", driveDbMan},
    {"BackupTarget", "备份", "浏览...", driveDbMan},
    {"BackgroundPicture", "选项", "浏览选择图片", driveOptions},
};

class EveryFileDialog : public FileDialogLocksTest, public ::testing::WithParamInterface<Dialog> {};

TEST_P(EveryFileDialog, LeavesTheProgramsLocksOnTheAccountSet)
{
    const Dialog& d = GetParam();
    login();
    if (HasFatalFailure())
        return;
    writeWarehouse(QStringLiteral("B"));

    QStringList locksBefore;
    QStringList locksAfter;
    QString listed;
    Modals().expect([&](QWidget& window) {
        d.drive(window, [&] {
            locksBefore = locks();
            listed = cancelRealFileDialog([&] {
                if (QPushButton* browse = button(window, QString::fromUtf8(d.button)))
                    click(browse);
            });
            locksAfter = locks();
        });
    });
    TheMainForm()->subGNs(QString::fromUtf8(d.function));

    EXPECT_EQ(listed, home) << "the dialog did not list the account set's folder";
    EXPECT_FALSE(locksBefore.isEmpty()) << "the program held no lock on the account set";
    EXPECT_EQ(locksAfter, locksBefore);

    // The shell opens the file and closes it again. Had it found no lock of the program's, it
    // would have taken itself for the file's last user and removed the WAL the program writes to.
    EXPECT_EQ(sqliteShell(QStringLiteral("SELECT count(*) > 0 FROM MMStorage;")), QStringLiteral("1\n"));
    EXPECT_TRUE(QFileInfo::exists(aisFile + QStringLiteral("-wal")));

    // The program goes on writing, and another process finds both rows in the file.
    writeWarehouse(QStringLiteral("A"));
    EXPECT_EQ(sqliteShell(QStringLiteral("SELECT FStorageNo FROM MMStorage WHERE FStorageNo IN ('A', 'B') ORDER BY 1;")),
              QStringLiteral("A\nB\n"));
}

INSTANTIATE_TEST_SUITE_P(Windows, EveryFileDialog, ::testing::ValuesIn(Dialogs),
                         [](const ::testing::TestParamInfo<Dialog>& info) { return std::string(info.param.name); });

// The picture chosen under "All files" was the account set itself: the main window starts with
// its plain background, and the program keeps its locks and its WAL.
TEST_F(FileDialogLocksTest, AnAccountSetChosenAsTheBackgroundPictureIsNotRead)
{
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(aisFile));
        ASSERT_TRUE(c.Execute(QStringLiteral("UPDATE MMAisSet SET FPARAS = ?"),
                              {SetLineValue(QString(), QStringLiteral("背景图片"), aisFile)}));
        c.Close();
    }
    login();
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(processLocks(aisFile).isEmpty()) << "the program lost its locks on the account set";
    EXPECT_EQ(sqliteShell(QStringLiteral("SELECT count(*) > 0 FROM MMStorage;")), QStringLiteral("1\n"));
    EXPECT_TRUE(QFileInfo::exists(aisFile + QStringLiteral("-wal")));
    writeWarehouse(QStringLiteral("A"));
    EXPECT_EQ(sqliteShell(QStringLiteral("SELECT FStorageNo FROM MMStorage WHERE FStorageNo = 'A';")), QStringLiteral("A\n"));
}

} // namespace filedialoglocks_t
