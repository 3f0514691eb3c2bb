// The database tool dialog in its connection mode, driven as an operator uses it, with the
// workstation file of the test's folder.
#include "common/testing.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/workstation.h"
#include "dbadmin/dbman.h"
#include "dbadmin/ui/dlgdbman.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "schema/accountset.h"
#include "schema/workstation.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <sqlite3.h>

using namespace testing_support;

namespace {

// Tests the database tool dialog in its connection mode. It loads the settings row of the
// workstation file into the boxes, saves the cleaned box texts back, tests a connection to an
// account set, and handles Esc, movement keys and browsing. SetUp writes a row with a password, a
// remembered backup path and a padded data path. posRow reads that whole row in a fixed column
// order, so each test can see exactly which fields a command wrote. open reports failure when load
// leaves "ERROR" in DBManParam.Mode.
const QString CrLf = QStringLiteral("\r\n");

class DbManTest : public TempDirTest {
protected:
    QString home;
    std::unique_ptr<dlgDBMan> w;

    void SetUp() override
    {
        ResetGlobals();
        home = QDir::cleanPath(tmp.path());
        DbSettings().ProgramFolder = home;
        ASSERT_EQ(CreateWorkstationFile(path(QStringLiteral("POS_CONFIG.KX")), {QStringLiteral("1"), QStringLiteral("a.ais"), QString()}),
                  QString());
        // The data path has blanks and a trailing separator; the load trims it to /data/x.
        exec(QStringLiteral("UPDATE MMPosSet SET FSQL_Password = 'secret', FBackupPath = '/old/1.bk', FDataPath = '  /data/x/ '"));
    }

    void TearDown() override
    {
        w.reset();
        DbSettings().ProgramFolder.clear();
        ResetGlobals();
    }

    void exec(const QString& sql)
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(path(QStringLiteral("POS_CONFIG.KX"))));
        ASSERT_TRUE(c.Execute(sql)) << c.LastError().Description.toStdString();
        c.Close();
    }

    QString posRow()
    {
        db::Connection c;
        EXPECT_TRUE(c.Open(path(QStringLiteral("POS_CONFIG.KX"))));
        db::Recordset rs;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT * FROM MMPosSet"), c));
        QStringList v;
        // The fixed column order makes posRow's result comparable; for example
        // "1|||secret|o'hara.ais|/data/acc|" is position 1, empty server and user, the kept
        // password, the name, the folder, and an empty backup path.
        for (const char* col : {"FPosNo", "FSQL_Server", "FSQL_User", "FSQL_Password", "FSQL_Database", "FDataPath", "FBackupPath"})
            v << ColumnText(rs, QString::fromUtf8(col));
        return v.join(u'|');
    }

    // Opens the dialog in the connection mode and shows it.
    bool open()
    {
        DBManParam.Mode = DBManModeConnection;
        w = std::make_unique<dlgDBMan>();
        w->load();
        // On a load failure the dialog is not shown.
        if (DBManParam.Mode == u"ERROR")
            return false;
        showActive(w.get());
        return true;
    }
};

TEST_F(DbManTest, LoadShowsTheConnectionFrame)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(DBManParam.Mode, QString());
    EXPECT_EQ(w->LabBT->text(), QStringLiteral("连接数据库设置："));
    EXPECT_EQ(w->Cmd[0]->text(), QStringLiteral("保存连接"));
    EXPECT_EQ(w->Cmd[1]->text(), QStringLiteral("测试连接"));
    EXPECT_EQ(w->Cmd[2]->text(), QStringLiteral("退出"));
    EXPECT_FALSE(w->Cmd[3]->isVisible());
    EXPECT_TRUE(w->txtField[3]->isVisible());
    EXPECT_TRUE(w->txtField[4]->isVisible());
    EXPECT_FALSE(w->txtField[0]->isVisible());
    EXPECT_EQ(w->txtField[3]->text(), QStringLiteral("a.ais"));
    EXPECT_EQ(w->txtField[4]->text(), QStringLiteral("/data/x"));   // blanks and one separator gone
    EXPECT_EQ(w->txtField[2]->text(), QString());                   // the password is never shown
    // The load also copies the account-set name into the global settings.
    EXPECT_EQ(G().SqlDatabase, QStringLiteral("a.ais"));
}

TEST_F(DbManTest, ThePasswordBoxShowsAStarPerCharacter)
{
    ASSERT_TRUE(open());
    w->txtField[2]->setText(QStringLiteral("pw密1"));
    // "pw密1" has four characters, the CJK one included, so it shows four stars; the user box is
    // not masked.
    EXPECT_EQ(w->txtField[2]->displayText(), QStringLiteral("****"));
    w->txtField[1]->setText(QStringLiteral("sa"));
    EXPECT_EQ(w->txtField[1]->displayText(), QStringLiteral("sa"));
}

TEST_F(DbManTest, LoadFailures)
{
    struct Case {
        const char* sql;       // nullptr: the file is removed
        const char* prefix;
    };
    const Case cases[] = {
        {nullptr, "打开设置数据库错误。\r\n"},
        {"DELETE FROM MMPosSet", "读取工作端设置表失败。\r\n"},
        {"ALTER TABLE MMPosSet DROP COLUMN FDataPath", "读取工作端设置表失败。\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        if (c.sql)
            exec(QString::fromUtf8(c.sql));
        else
            QFile::rename(path(QStringLiteral("POS_CONFIG.KX")), path(QStringLiteral("other.KX")));
        // The box log is cleared so that last() is this case's message.
        Boxes().reset();
        Boxes().answer(vbOK);
        EXPECT_FALSE(open());
        EXPECT_TRUE(Boxes().last().text.startsWith(QString::fromUtf8(c.prefix))) << Boxes().last().text.toStdString();
        // A reason follows the prefix.
        EXPECT_GT(Boxes().last().text.size(), QString::fromUtf8(c.prefix).size());
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("行业管理软件"));
        if (!c.sql)
            QFile::rename(path(QStringLiteral("other.KX")), path(QStringLiteral("POS_CONFIG.KX")));
        else
            break;   // the file is damaged from here on
    }
}

TEST_F(DbManTest, SaveWritesTheCleanedTextsAndEmptiesTheBackupPath)
{
    ASSERT_TRUE(open());
    // Blanks at the ends and the CR LF go, and the quote is kept: the name is saved as o'hara.ais.
    w->txtField[3]->setText(QStringLiteral(" o'hara.ais\r\n "));
    w->txtField[4]->setText(QStringLiteral("  /data/acc/ "));
    click(w->Cmd[0]);
    EXPECT_TRUE(Boxes().boxes().empty());   // no success message
    EXPECT_TRUE(w->isVisible());
    // The server and user are saved empty, the stored password is kept because the box is empty,
    // and the backup path is cleared.
    EXPECT_EQ(posRow(), QStringLiteral("1|||secret|o'hara.ais|/data/acc|"));
    EXPECT_EQ(w->txtField[4]->text(), QStringLiteral("/data/acc"));
    EXPECT_EQ(w->txtField[3]->text(), QStringLiteral("o'hara.ais"));
    EXPECT_EQ(G().SqlDatabase, QStringLiteral("o'hara.ais"));

    // An empty name is saved as empty.
    w->txtField[3]->clear();
    click(w->Cmd[0]);
    EXPECT_EQ(posRow(), QStringLiteral("1|||secret||/data/acc|"));
}

TEST_F(DbManTest, SaveWithoutTheFileReportsAndWritesNothing)
{
    ASSERT_TRUE(open());
    // The workstation file is moved away before saving.
    QFile::rename(path(QStringLiteral("POS_CONFIG.KX")), path(QStringLiteral("other.KX")));
    Boxes().answer(vbOK);
    click(w->Cmd[0]);
    EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("打开工作端设置数据库错误。") + CrLf));
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    // The failed save does not create a new workstation file.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("POS_CONFIG.KX"))));
}

TEST_F(DbManTest, TestConnection)
{
    ASSERT_EQ(CreateAccountSet(path(QStringLiteral("good.ais")), AccountSetInfo{QStringLiteral("HYK"), {}, {}}), QString());
    {
        // Another program's database, in SQLite's default journal mode.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(path(QStringLiteral("foreign.db")).toUtf8().constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, "CREATE TABLE t (x INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    }
    {
        QFile text(path(QStringLiteral("notes.ais")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a database, only some text that is long enough to be read as a header");
    }
    ASSERT_TRUE(open());
    const QString before = posRow();
    // An unreadable file gives empty bytes.
    auto bytes = [this](const char* name) {
        QFile f(path(QString::fromUtf8(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray foreignBefore = bytes("foreign.db");

    struct Case {
        const char* folder;
        const char* name;
        bool ok;
        const char* reason;              // in Chinese, %1 the file
    };
    const Case cases[] = {
        {"", "good.ais", true, ""},      // empty folder: the program folder
        {"HOME", "good.ais", true, ""},
        {"", "missing.ais", false, "找不到文件“%1”。"},   // not created by the test
        {"", "foreign.db", false, "%1：找不到表“MMAisSet”。"},   // a database, but no account set
        {"", "notes.ais", false, "文件“%1”不是数据库。"},
    };
    QStringList failures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "HOME" stands for the test folder itself; an empty folder box falls back to the program
        // folder, which is the same folder.
        w->txtField[4]->setText(QString::fromUtf8(c.folder) == u"HOME" ? home : QString());
        w->txtField[3]->setText(QString::fromUtf8(c.name));
        Boxes().reset();
        if (c.ok)
            Boxes().expect(QStringLiteral("测试连接成功！"));
        else
            Boxes().answer(vbOK);
        click(w->Cmd[1]);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("测试连接"));
        // Success and failure both use the information icon.
        EXPECT_EQ(Boxes().last().icon, vbInformation);
        if (!c.ok) {
            const QString file = home + u'/' + QString::fromUtf8(c.name);
            // %1 becomes the full path; for missing.ais it is home + "/missing.ais".
            EXPECT_EQ(Boxes().last().text, QStringLiteral("测试连接失败！\r\n\r\n错误原因：")
                                               + QString::fromUtf8(c.reason).arg(file));
            failures << Boxes().last().text;
        }
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing.ais"))));
    // The login opens an account set through OpenDatabase: the same words for the same failure.
    for (const char* name : {"missing.ais", "notes.ais"}) {
        db::Connection c;
        const QString file = home + u'/' + QString::fromUtf8(name);
        const QString login = OpenDatabase(QStringLiteral("ACCESS"), c, file);
        // Each login message must match exactly one of the recorded failure texts.
        EXPECT_EQ(failures.filter(login).size(), 1) << login.toStdString();
    }
    EXPECT_EQ(bytes("foreign.db"), foreignBefore);   // opened read-only
    EXPECT_EQ(posRow(), before);   // the test writes nothing

    w->txtField[3]->clear();
    Boxes().reset();
    // With an empty name the dialog reports this and opens nothing.
    Boxes().expect(QStringLiteral("帐务数据库名称没有指定！"));
    click(w->Cmd[1]);
    EXPECT_EQ(Boxes().last().icon, vbCritical);
}

TEST_F(DbManTest, ExitAndEscWriteOkAndSaveNothing)
{
    ASSERT_TRUE(open());
    const QString before = posRow();
    w->txtField[3]->setText(QStringLiteral("changed.ais"));
    // Esc closes the dialog, leaves "OK" in the mode, and drops the edited name without saving it.
    pressEsc(w->txtField[3]);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(DBManParam.Mode, QStringLiteral("OK"));
    EXPECT_EQ(posRow(), before);
}

TEST_F(DbManTest, MovementKeys)
{
    ASSERT_TRUE(open());
    w->txtField[4]->setFocus();
    pressEnter(w->txtField[4]);
    EXPECT_EQ(focused(w.get()), w->txtField[3]);   // over the hidden server boxes
    pressEnter(w->txtField[3]);
    // Enter on the name box, the last box, keeps focus there.
    EXPECT_EQ(focused(w.get()), w->txtField[3]);
    pressUp(w->txtField[3]);
    // Up from the name box also stays there.
    EXPECT_EQ(focused(w.get()), w->txtField[3]);
    w->Cmd[2]->setFocus();
    pressDown(w->Cmd[2]);
    // Down from the exit button wraps to the name box.
    EXPECT_EQ(focused(w.get()), w->txtField[3]);
}

TEST_F(DbManTest, BrowseSplitsTheChosenFile)
{
    ASSERT_TRUE(open());
    // With the folder box empty, the file dialog opens in the program folder.
    w->txtField[4]->clear();
    w->txtField[3]->setText(QStringLiteral("a.KX"));
    FileDialogShown shown;
    expectFileDialog(QStringLiteral("/acc/2006.KX"), &shown);
    click(w->CmdBrowse);
    EXPECT_EQ(shown.Title, QStringLiteral("指定帐务数据库文件"));
    EXPECT_EQ(shown.Filters, QStringList({QStringLiteral("数据库文件 (*.KX)")}));
    EXPECT_EQ(shown.Folder, home);
    EXPECT_EQ(shown.Name, QStringLiteral("a.KX"));
    // The chosen path is split at its last separator into folder and name, and focus moves to the
    // folder box.
    EXPECT_EQ(w->txtField[4]->text(), QStringLiteral("/acc"));
    EXPECT_EQ(w->txtField[3]->text(), QStringLiteral("2006.KX"));
    EXPECT_EQ(focused(w.get()), w->txtField[4]);

    expectFileDialog(QStringLiteral("/x.KX"));   // a file at the top keeps its separator
    click(w->CmdBrowse);
    EXPECT_EQ(w->txtField[4]->text(), QStringLiteral("/"));
    EXPECT_EQ(w->txtField[3]->text(), QStringLiteral("x.KX"));

    expectFileDialog(QString());   // cancelled: nothing changes
    click(w->CmdBrowse);
    EXPECT_EQ(w->txtField[3]->text(), QStringLiteral("x.KX"));
}

TEST(DbManText, CleanBoxText)
{
    // Blanks at the ends are trimmed and CR and LF removed, so "  a\r\n " becomes "a".
    EXPECT_EQ(CleanBoxText(QStringLiteral("  a\r\n ")), QStringLiteral("a\r\n").remove(u'\r').remove(u'\n'));
    // Trimming comes first, so blanks next to a line break stay.
    EXPECT_EQ(CleanBoxText(QStringLiteral(" a \r\nb ")), QStringLiteral("a b"));
    // The leading line break is not trimmed away; it is removed afterwards, so the blank after it
    // stays and the result is " a".
    EXPECT_EQ(CleanBoxText(QStringLiteral("\r\n a")), QStringLiteral(" a"));
}

} // namespace
