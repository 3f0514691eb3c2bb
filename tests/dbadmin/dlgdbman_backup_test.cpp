// The database tool in its backup and restore modes, driven as an operator uses it: the
// account set and the workstation file lie in the test's folder.
#include "common/testing.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/workstation.h"
#include "dbadmin/dbfile.h"
#include "dbadmin/dbman.h"
#include "dbadmin/ui/dlgdbman.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "schema/accountset.h"
#include "schema/workstation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using namespace testing_support;

namespace {

// Tests the database tool dialog's backup and restore commands through its buttons, with an
// account set a.ais that holds a one-row probe table and a workstation file in the test's folder.
// Each test opens the dialog by putting a mode in the global DBManParam.Mode, queues the expected
// message boxes, and clicks Cmd[0] or CmdBrowse. It then checks the files on disk, the target
// remembered in MMPosSet.FBackupPath, and that the dialog has returned to rest. A wrapper
// message-box handler, installed in SetUp and removed in TearDown, logs what the status panel
// showed whenever a box appeared.
const QString BackupCrLf = QStringLiteral("\r\n");

class DbManCopyTest : public TempDirTest {
protected:
    QString home;
    QString db;
    std::unique_ptr<dlgDBMan> w;
    // What the status panel showed while each box was up.
    QStringList panelAtBox;
    // Holds what SetMsgBoxHandler returned in SetUp; the wrapper forwards each request to it, and
    // TearDown installs it again.
    MsgBoxHandler recorder;

    void SetUp() override
    {
        // The globals and the shared account-set connection are reset at both ends, so no state
        // carries from one test to the next.
        ResetGlobals();
        ResetAisConnection();
        home = QDir::cleanPath(tmp.path());
        DbSettings().ProgramFolder = home;
        db = home + QStringLiteral("/a.ais");
        // An empty returned string means the account set was created.
        ASSERT_EQ(CreateAccountSet(db, AccountSetInfo{QStringLiteral("HYK"), {}, {}}), QString());
        execute(db, QStringLiteral("CREATE TABLE BackupProbe (FNo LONG)"));
        execute(db, QStringLiteral("INSERT INTO BackupProbe (FNo) VALUES (1)"));
        ASSERT_EQ(CreateWorkstationFile(path(QStringLiteral("POS_CONFIG.KX")), {QStringLiteral("1"), QStringLiteral("a.ais"), QString()}),
                  QString());
        // The data path ends in a separator, which the dialog strips, so the folder box shows
        // home. The restore test expects /old/1.bk to be loaded as the initial target.
        execute(path(QStringLiteral("POS_CONFIG.KX")),
                QStringLiteral("UPDATE MMPosSet SET FBackupPath = '/old/1.bk', FDataPath = '") + home + QStringLiteral("/'"));
        recorder = SetMsgBoxHandler([this](const MsgBoxRequest& r) {
            // Logs "-" when there is no dialog yet or its panel is hidden; otherwise it logs the
            // panel's label.
            panelAtBox << (w && w->PicState->isVisible() ? w->LabState->text() : QStringLiteral("-"));
            return recorder(r);
        });
    }

    void TearDown() override
    {
        // The handler is restored before the dialog is destroyed, so no later box reaches a
        // wrapper that points at a freed dialog.
        SetMsgBoxHandler(recorder);
        w.reset();
        DbSettings().ProgramFolder.clear();
        ResetAisConnection();
        ResetGlobals();
    }

    // Each statement gets its own connection, which is closed afterwards, so the dialog sees the
    // change; a failed ASSERT here returns only from this helper.
    static void execute(const QString& file, const QString& sql)
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(file)) << c.LastError().Description.toStdString();
        ASSERT_TRUE(c.Execute(sql)) << c.LastError().Description.toStdString();
        c.Close();
    }

    // Joins the first column of every row with commas; the single probe row with FNo 1 gives "1".
    static QString rows(const QString& file, const QString& sql)
    {
        db::Connection c;
        EXPECT_TRUE(c.Open(file));
        db::Recordset rs;
        EXPECT_TRUE(rs.Open(sql, c));
        QStringList v;
        for (; !rs.Eof(); rs.MoveNext())
            v << ColumnText(rs, rs.Fields(0).Name());
        return v.join(u',');
    }

    QString backupPath() { return rows(path(QStringLiteral("POS_CONFIG.KX")), QStringLiteral("SELECT FBackupPath FROM MMPosSet")); }

    void open(const QString& mode)
    {
        DBManParam.Mode = mode;
        w = std::make_unique<dlgDBMan>();
        w->load();
        // A successful load consumes the mode and leaves it empty.
        ASSERT_EQ(DBManParam.Mode, QString());
        showActive(w.get());
    }

    // The dialog is back at rest after a command.
    void expectIdle()
    {
        EXPECT_FALSE(w->PicState->isVisible());
        EXPECT_EQ(w->LabState->text(), QString());
        EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(w->isVisible());
    }
};

TEST_F(DbManCopyTest, BackupCommand)
{
    open(DBManModeBackup);
    ASSERT_EQ(w->Cmd[0]->text(), QStringLiteral("开始备份"));

    // No target: the message, nothing else.
    w->txtField[5]->setText(QStringLiteral("  \r\n"));
    // The text "  \r\n" cleans to empty, so it counts as no target.
    Boxes().expect(QStringLiteral("备份目标文件未指定！"));
    click(w->Cmd[0]);
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_EQ(Boxes().last().title, G().AppTitle);
    // The panel was not shown when the message appeared, so no backup was started.
    EXPECT_EQ(panelAtBox, QStringList{"-"});
    expectIdle();

    // A target with another extension and a quote; the backup goes to the ".bk" name, the
    // target is remembered as typed, and the folder loses its final separator.
    const QString target = home + QStringLiteral("/bak/o'day.mdb");
    // The surrounding blank and the CR LF are removed, so what is remembered is exactly target.
    w->txtField[5]->setText(QStringLiteral(" ") + target + QStringLiteral("\r\n"));
    panelAtBox.clear();
    // The bak folder does not exist yet; answering yes creates it.
    Boxes().expect(QStringLiteral("备份数据库文件存放路径不存在，是否建立？"), vbYes);
    Boxes().expect(QStringLiteral("备份数据库成功！"));
    click(w->Cmd[0]);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
    EXPECT_EQ(Boxes().last().icon, vbInformation);
    // The panel showed the account set's name while the overwrite question was up, and it was
    // hidden again by the time the success box appeared.
    EXPECT_EQ(panelAtBox, (QStringList{"正在备份数据库［a.ais］，请稍等......", "-"}));
    EXPECT_EQ(rows(home + QStringLiteral("/bak/o'day.bk"), QStringLiteral("SELECT FNo FROM BackupProbe")), QStringLiteral("1"));
    EXPECT_EQ(backupPath(), target);
    EXPECT_EQ(w->txtField[4]->text(), home);
    expectIdle();

    // Declining to replace that backup (the same ".bk" name) keeps the remembered target.
    w->txtField[5]->setText(home + QStringLiteral("/bak/o'day.KX"));
    // o'day.KX maps to the same o'day.bk, so the overwrite question comes up; answering no cancels
    // the backup.
    Boxes().expect(QStringLiteral("文件“") + home + QStringLiteral("/bak/o'day.bk”已经存在，是否覆盖？"), vbNo);
    click(w->Cmd[0]);
    EXPECT_EQ(backupPath(), target);
    expectIdle();

    // The workstation file gone: the backup is made, the target cannot be remembered.
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("POS_CONFIG.KX")), path(QStringLiteral("gone.KX"))));
    // A target without an extension gets ".bk" appended, giving second.bk.
    w->txtField[5]->setText(home + QStringLiteral("/second"));
    Boxes().answer(vbOK);
    click(w->Cmd[0]);
    // The message is the fixed text, CR LF, and then the reason.
    EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("打开工作端设置数据库错误。") + BackupCrLf)) << Boxes().last().text.toStdString();
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/second.bk")));
    expectIdle();
}

TEST_F(DbManCopyTest, RestoreCommand)
{
    // The backup holds FNo 1 and the live set is changed to 2, so a restore shows up as 1 again.
    ASSERT_EQ(BackupDatabase(db, home + QStringLiteral("/day.bk")), QString());
    execute(db, QStringLiteral("UPDATE BackupProbe SET FNo = 2"));
    open(DBManModeRestore);
    ASSERT_EQ(w->Cmd[0]->text(), QStringLiteral("开始恢复"));
    EXPECT_EQ(w->txtField[5]->text(), QStringLiteral("/old/1.bk"));

    w->txtField[5]->clear();
    Boxes().expect(QStringLiteral("恢复备份目标文件未指定！"));
    click(w->Cmd[0]);
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    expectIdle();

    // Refusals: the routine's message only; the account set and the remembered target stay.
    const QString foreign = home + QStringLiteral("/foreign.bk");
    {
        db::Connection c;
        // A database without the account-set tables, used to check that a backup that is not an
        // account set is refused.
        ASSERT_TRUE(c.Create(foreign));
        ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE t (x LONG)")));
    }
    struct Case {
        QString target;
        QString message;
        bool holdOpen;
    };
    // The name "foreign" resolves to foreign.bk, and day.mdb resolves to day.bk; the second case
    // fails only because another connection holds the account set open.
    const Case cases[] = {
        {home + QStringLiteral("/foreign"), QStringLiteral("恢复数据库失败！\r\n备份文件不是本程序的帐套数据库。"), false},
        {home + QStringLiteral("/day.mdb"), QStringLiteral("恢复数据库失败！\r\n") + InUseReason(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // Declared inside the loop, so each case starts with its own connection, and only the
        // holdOpen case opens it.
        db::Connection other;
        if (c.holdOpen) {
            ASSERT_TRUE(other.Open(db));
        }
        w->txtField[5]->setText(c.target);
        Boxes().expect(c.message);
        click(w->Cmd[0]);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("恢复数据库"));
        EXPECT_EQ(rows(db, QStringLiteral("SELECT FNo FROM BackupProbe")), QStringLiteral("2"));
        EXPECT_EQ(backupPath(), QStringLiteral("/old/1.bk"));
        expectIdle();
    }

    // The restore: the rows of the backup, the target remembered, the account set closed.
    w->txtField[5]->setText(home + QStringLiteral("/day.mdb"));
    panelAtBox.clear();
    Boxes().expect(QStringLiteral("文件“") + db + QStringLiteral("”已经存在，是否覆盖？"), vbYes);
    Boxes().expect(QStringLiteral("恢复数据库成功！"));
    click(w->Cmd[0]);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
    EXPECT_EQ(panelAtBox, (QStringList{"正在恢复数据库［a.ais］，请稍等......", "-"}));
    // A successful restore leaves the shared account-set connection closed.
    EXPECT_EQ(AisConnection().State(), db::adStateClosed);
    EXPECT_EQ(rows(db, QStringLiteral("SELECT FNo FROM BackupProbe")), QStringLiteral("1"));
    EXPECT_EQ(backupPath(), home + QStringLiteral("/day.mdb"));
    expectIdle();
}

TEST_F(DbManCopyTest, BrowseOffersBackupFiles)
{
    // Both modes use the same browse handling; only the dialog title differs.
    for (const QString& mode : {DBManModeBackup, DBManModeRestore}) {
        SCOPED_TRACE(mode.toStdString());
        open(mode);
        const QString folder = home + QStringLiteral("/bak");
        ASSERT_TRUE(QDir().mkpath(folder));
        w->txtField[5]->setText(folder + QStringLiteral("/day.bk"));
        FileDialogShown shown;
        // Queues the path the file dialog will return and captures how it was shown.
        expectFileDialog(folder + QStringLiteral("/2006.bk"), &shown);
        click(w->CmdBrowse);
        EXPECT_EQ(shown.Title, mode == DBManModeBackup ? QStringLiteral("指定目标备份文件") : QStringLiteral("选择恢复文件"));
        EXPECT_EQ(shown.Filters, QStringList({QStringLiteral("数据库备份文件 (*.BK)")}));
        // The dialog opens in the folder and on the name of the current target.
        EXPECT_EQ(shown.Folder, folder);
        EXPECT_EQ(shown.Name, QStringLiteral("day.bk"));
        EXPECT_FALSE(shown.ExistingOnly);   // a backup target is a new file
        EXPECT_EQ(w->txtField[5]->text(), folder + QStringLiteral("/2006.bk"));
        EXPECT_EQ(focused(w.get()), w->txtField[5]);
        EXPECT_EQ(w->txtField[5]->selectedText(), folder + QStringLiteral("/2006.bk"));
    }
}

} // namespace
