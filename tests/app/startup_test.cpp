// The start-up from the splash window to the shown main window, run with the real windows:
// the workstation file and the account set in the test's folder, the login window and the
// database dialog driven through the modal seam, the end of the program through the exit seam.
#include "app/inithome.h"
#include "app/startupshell.h"
#include "app/windows.h"
#include "common/testing.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/ui/frmsplash.h"
#include "core/globals.h"
#include "core/scrambler.h"
#include "core/ui/startup.h"
#include "dbadmin/ui/dlgdbman.h"
#include "platform/db/connection.h"
#include "platform/device/registry.h"
#include "schema/accountset.h"
#include "schema/workstation.h"
#include "shell/ui/frmmain.h"
#include "shell/permittedmenu.h"
#include "users/ui/frmlogin.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

using namespace testing_support;

namespace {

const QString CrLf = QStringLiteral("\r\n");

class StartupTest : public TempDirTest {
protected:
    QString home;

    void SetUp() override
    {
        ResetGlobals();
        ResetAisConnection();
        ResetAisSettingsCache();
        ResetPermittedMenu();
        home = QDir::cleanPath(tmp.path());
        DbSettings().ProgramFolder = home;
        device::Registry::SetFolder(path(QStringLiteral("registry")));
        registerAllWindows();
        InstallStartupShell();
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

    // A workstation file naming `database` and, unless it is empty, that account set with
    // the workstation's row.
    // A home branded with a product title of its own, as homes made before new workstation
    // files took the program's default title are; the tests see where that title is read.
    static WorkstationBranding branded()
    {
        WorkstationBranding b;
        b.ProductName = QStringLiteral("会员管理软件");
        return b;
    }

    void makeHome(const QString& database = QStringLiteral("a.ais"), const WorkstationBranding& branding = branded())
    {
        if (!database.isEmpty())
            makeAccountSet(database);
        ASSERT_EQ(CreateWorkstationFile(path(QStringLiteral("POS_CONFIG.KX")), {QStringLiteral("1"), database, QString()},
                                        branding),
                  QString());
    }

    void makeAccountSet(const QString& name)
    {
        ASSERT_EQ(CreateAccountSet(path(name), AccountSetInfo{QStringLiteral("HYK"), {}, {}}), QString());
        execIn(name, QStringLiteral("INSERT INTO MMPos (FPosNo, FName) VALUES ('1', '本机')"));
    }

    void execIn(const QString& file, const QString& sql)
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(path(file))) << c.LastError().Description.toStdString();
        ASSERT_TRUE(c.Execute(sql)) << c.LastError().Description.toStdString();
        c.Close();
    }

    static void loginAs(const QString& operatorNo)
    {
        Modals().expect<frmLogin>([operatorNo](frmLogin& w) {
            typeText(w.txtField[0], operatorNo);
            click(w.cmd[0]);
        });
    }
};

TEST_F(StartupTest, NormalStartLogsInAndShowsTheMainWindow)
{
    makeHome();
    loginAs(QStringLiteral("ADMIN"));
    Main();

    ASSERT_TRUE(StartupCompleted());
    ASSERT_NE(TheMainForm(), nullptr);
    EXPECT_TRUE(TheMainForm()->isVisible());
    EXPECT_EQ(Exits().count(), 0);
    EXPECT_EQ(G().AppTitle, QStringLiteral("会员管理软件"));
    EXPECT_EQ(G().SeriesCode, QStringLiteral("HYK"));
    EXPECT_EQ(G().SeriesId, QStringLiteral("HYK7400"));
    EXPECT_EQ(G().AisKindText, QStringLiteral("会员管理帐务"));
    EXPECT_EQ(G().AisDbName, QStringLiteral("a.ais"));
    EXPECT_EQ(G().DataPath, home);   // an empty FDataPath is the program folder
    EXPECT_EQ(G().OperatorName, QStringLiteral("ADMIN"));
    EXPECT_EQ(G().OperatorLevel, QStringLiteral("A"));
    EXPECT_FALSE(G().OperatorPassword.isEmpty());   // the stored form of the empty password
    EXPECT_EQ(QDir::currentPath(), home);
    EXPECT_EQ(StartupStepText, QString());
    // The splash window has gone.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == u"frmSplash" && w->isVisible());
}

TEST_F(StartupTest, MissingWorkstationFileEndsWithItsMessage)
{
    Boxes().answer(vbOK);
    Exits().expectEnd();
    Main();

    EXPECT_FALSE(StartupCompleted());
    ASSERT_EQ(Boxes().boxes().size(), 1u);
    EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("打开工作端设置数据库错误。") + CrLf)) << Boxes().last().text.toStdString();
    EXPECT_GT(Boxes().last().text.size(), QStringLiteral("打开工作端设置数据库错误。\r\n").size());
    EXPECT_EQ(Boxes().last().title, QStringLiteral("行业管理软件"));
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_EQ(Exits().count(), 1);
    EXPECT_EQ(Exits().status(), 1);   // a failed start
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("POS_CONFIG.KX"))));   // never created
}

// A new workstation file brands the program with its default title, the one the boxes shown
// before the splash carry: the main window and the boxes after the start say the same.
TEST_F(StartupTest, NewWorkstationFileCarriesTheDefaultTitle)
{
    makeHome(QStringLiteral("a.ais"), WorkstationBranding());
    loginAs(QStringLiteral("ADMIN"));
    Main();

    ASSERT_TRUE(StartupCompleted());
    ASSERT_NE(TheMainForm(), nullptr);
    EXPECT_EQ(G().AppTitle, MsgBoxDefaultTitle());
    EXPECT_EQ(G().AppTitle, QStringLiteral("行业管理软件"));
    EXPECT_TRUE(TheMainForm()->windowTitle().startsWith(QStringLiteral("行业管理软件 V")))
        << TheMainForm()->windowTitle().toStdString();
}

TEST_F(StartupTest, UnreadableWorkstationRowsEndWithTheStepMessage)
{
    struct Case {
        const char* sql;
        const char* message;
        const char* title;
    };
    const Case cases[] = {
        {"DELETE FROM MMPosSet", "读取工作端设置信息失败。", "行业管理软件"},
        {"DROP TABLE MMOemSet", "读取软件设置信息失败。", "行业管理软件"},
        // The title has been read when the maker line is found missing.
        {"ALTER TABLE MMOemSet DROP COLUMN FCorpName", "读取工作端设置数据库失败。", "会员管理软件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        QFile::remove(path(QStringLiteral("POS_CONFIG.KX")));
        makeHome(QString());
        execIn(QStringLiteral("POS_CONFIG.KX"), QString::fromUtf8(c.sql));
        Boxes().reset();
        Exits().reset();
        Boxes().expect(QString::fromUtf8(c.message));
        Exits().expectEnd();
        Main();
        EXPECT_EQ(Exits().count(), 1);
        EXPECT_EQ(Exits().status(), 1);   // a failed start
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(Boxes().last().title, QString::fromUtf8(c.title));
    }
}

TEST_F(StartupTest, SeriesCodeOutsideTheThreeEndsTheStart)
{
    const char* settings[] = {
        "PDX=桌台",                  // no series code
        "PRG_XL0=hyk",               // lower case is refused
        "PRG_XL0=ABC,VER_Major=5",
    };
    for (const char* s : settings) {
        SCOPED_TRACE(s);
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        WorkstationBranding branding = branded();
        branding.ZConSet = QString::fromUtf8(s);
        makeHome(QStringLiteral("a.ais"), branding);
        Boxes().reset();
        Exits().reset();
        Boxes().expect(QStringLiteral("程序系列标识指定错误。"));
        Exits().expectEnd();
        Main();
        EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(Exits().count(), 1);
        EXPECT_EQ(Exits().status(), 1);   // a failed start
        EXPECT_EQ(Modals().shown().size(), 0);   // no login window
    }
}

TEST_F(StartupTest, LoginCancelledEndsWithoutAMessage)
{
    makeHome();
    Modals().expect<frmLogin>([](frmLogin& w) { click(w.cmd[1]); });
    Exits().expectEnd();
    Main();
    EXPECT_EQ(Exits().count(), 1);
    EXPECT_EQ(Exits().status(), 0);   // the operator's choice, not a failure
    EXPECT_TRUE(Boxes().boxes().empty());
    EXPECT_EQ(TheMainForm(), nullptr);
}

TEST_F(StartupTest, NoDatabaseNameGoesThroughTheDialogClosedWithoutSaving)
{
    makeHome(QString());
    Modals().expect<dlgDBMan>([](dlgDBMan& w) {
        EXPECT_EQ(G().OperatorName, QStringLiteral("ADMIN"));
        EXPECT_EQ(G().OperatorRights, QStringLiteral("SJYSZ=T"));
        click(w.Cmd[2]);   // 退出
    });
    Exits().expectEnd();
    Main();
    EXPECT_EQ(Exits().count(), 1);
    EXPECT_EQ(Exits().status(), 1);   // a failed start
    EXPECT_TRUE(Boxes().boxes().empty());
    EXPECT_EQ(Modals().shown().size(), 1);   // no login window on either pass
}

TEST_F(StartupTest, NoDatabaseNameSavedInTheDialogLogsInOnTheSecondPass)
{
    makeHome(QString());
    makeAccountSet(QStringLiteral("b.ais"));
    Modals().expect<dlgDBMan>([](dlgDBMan& w) {
        w.txtField[3]->setFocus();
        typeText(w.txtField[3], QStringLiteral("  b.ais "));
        click(w.Cmd[0]);   // 保存连接
        click(w.Cmd[2]);   // 退出
    });
    loginAs(QStringLiteral("admin"));
    Main();
    ASSERT_TRUE(StartupCompleted());
    EXPECT_EQ(G().AisDbName, QStringLiteral("b.ais"));
    // The login as another operator replaces the detour's values.
    EXPECT_EQ(G().OperatorName, QStringLiteral("ADMIN"));
    EXPECT_NE(G().OperatorRights, QStringLiteral("SJYSZ=T"));
    EXPECT_TRUE(TheMainForm()->isVisible());
}

TEST_F(StartupTest, LoginThatCannotOpenTheDatabaseTakesTheDetourOnce)
{
    makeHome(QString());
    execIn(QStringLiteral("POS_CONFIG.KX"), QStringLiteral("UPDATE MMPosSet SET FSQL_Database = 'missing.ais'"));
    Boxes().answer(vbOK);   // the login window's own message on pass 1
    Modals().expect<dlgDBMan>([](dlgDBMan& w) { click(w.Cmd[2]); });
    Boxes().answer(vbOK);   // and on pass 2
    Exits().expectEnd();
    Main();
    EXPECT_EQ(Exits().count(), 1);
    EXPECT_EQ(Exits().status(), 1);   // a failed start
    ASSERT_EQ(Boxes().boxes().size(), 2u);
    EXPECT_TRUE(Boxes().boxes()[0].text.startsWith(QStringLiteral("打开帐套数据库失败。")));
    EXPECT_TRUE(Boxes().boxes()[1].text.startsWith(QStringLiteral("打开帐套数据库失败。")));
}

TEST_F(StartupTest, DialogThatCannotLoadEndsWithTheStepMessage)
{
    makeHome(QString());
    execIn(QStringLiteral("POS_CONFIG.KX"), QStringLiteral("ALTER TABLE MMPosSet DROP COLUMN FBackupPath"));
    Boxes().answer(vbOK);   // the dialog's own message
    Boxes().expect(QStringLiteral("没有完成连接数据库设置，程序将退出！") + CrLf);
    Exits().expectEnd();
    Main();
    EXPECT_TRUE(Boxes().boxes()[0].text.startsWith(QStringLiteral("读取工作端设置表失败。") + CrLf));
    EXPECT_EQ(Boxes().last().title, QStringLiteral("会员管理软件"));
    EXPECT_EQ(Exits().count(), 1);
    EXPECT_EQ(Exits().status(), 1);   // a failed start
}

TEST_F(StartupTest, SettingsThatFailToLoadEndTheStart)
{
    makeHome();
    execIn(QStringLiteral("a.ais"), QStringLiteral("DELETE FROM MMAisSet"));
    loginAs(QStringLiteral("ADMIN"));
    Boxes().allowUnexpected();
    Exits().expectEnd();
    Main();
    EXPECT_EQ(Exits().count(), 1);
    EXPECT_EQ(Exits().status(), 1);   // a failed start
    ASSERT_FALSE(Boxes().boxes().empty());
    EXPECT_EQ(Boxes().last().text, QStringLiteral("调入帐套设置信息失败！") + CrLf);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("会员管理软件"));
    EXPECT_EQ(TheMainForm(), nullptr);
}

// The report list of step 9 as the start meets it: the account set that cannot be opened
// at that moment shows the connection's box, keeps the old list and the start goes on; a
// query that fails ends the start with its description.
TEST_F(StartupTest, ReportListThatCannotBeLoadedKeepsTheOldListAndTheStartGoesOn)
{
    makeHome();
    loginAs(QStringLiteral("ADMIN"));
    ReportList = {ReportEntry{}, ReportEntry{410, QStringLiteral("旧报表")}};
    const StartupShell real = SetStartupShell({});
    StartupShell moved = real;
    moved.BuildMenus = [&] {
        ASSERT_TRUE(QFile::rename(path(QStringLiteral("a.ais")), path(QStringLiteral("away.ais"))));
        real.BuildMenus();
        ASSERT_TRUE(QFile::rename(path(QStringLiteral("away.ais")), path(QStringLiteral("a.ais"))));
    };
    SetStartupShell(moved);
    Boxes().answer(vbOK);
    Main();
    SetStartupShell(real);

    ASSERT_TRUE(StartupCompleted());
    EXPECT_EQ(Exits().count(), 0);
    ASSERT_EQ(Boxes().boxes().size(), 1u);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("打开帐套数据库"));
    ASSERT_EQ(ReportList.size(), 2u);
    EXPECT_EQ(ReportList[1].Title, QStringLiteral("旧报表"));
    EXPECT_TRUE(TheMainForm()->isVisible());
}

TEST_F(StartupTest, ReportListQueryThatFailsEndsTheStart)
{
    makeHome();
    execIn(QStringLiteral("a.ais"), QStringLiteral("DROP TABLE OUTINI"));
    loginAs(QStringLiteral("ADMIN"));
    Boxes().answer(vbOK);
    Exits().expectEnd();
    Main();
    EXPECT_FALSE(StartupCompleted());
    EXPECT_EQ(Exits().count(), 1);
    EXPECT_EQ(Exits().status(), 1);   // a failed start
    ASSERT_EQ(Boxes().boxes().size(), 1u);
    EXPECT_TRUE(Boxes().last().text.contains(QStringLiteral("OUTINI"))) << Boxes().last().text.toStdString();
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_EQ(TheMainForm(), nullptr);
}

TEST_F(StartupTest, InitializedHomeStartsToTheMainWindow)
{
    const QString dir = path(QStringLiteral("new/home"));
    ASSERT_EQ(InitHome(dir), QString());
    // A second set-up refuses and leaves the files alone.
    const QFileInfo before(dir + u'/' + InitialAccountSetName);
    EXPECT_NE(InitHome(dir), QString());
    EXPECT_EQ(QFileInfo(dir + u'/' + InitialAccountSetName).lastModified(), before.lastModified());

    DbSettings().ProgramFolder = dir;
    loginAs(QStringLiteral("ADMIN"));
    Main();
    ASSERT_TRUE(StartupCompleted());
    EXPECT_TRUE(Boxes().boxes().empty());   // the workstation's row is there: no complaint
    EXPECT_EQ(G().PosNo, QStringLiteral("1"));
    EXPECT_EQ(G().AisDbName, InitialAccountSetName);
    EXPECT_TRUE(TheMainForm()->isVisible());
}

// The account set of a new home is among the files that the database dialog's 浏览... offers.
TEST_F(StartupTest, NewHomesAccountSetPassesTheDatabaseDialogsBrowseFilter)
{
    ASSERT_EQ(InitHome(home), QString());
    DBManParam.Mode = DBManModeConnection;
    dlgDBMan w;
    w.load();
    ASSERT_EQ(DBManParam.Mode, QString());
    showActive(&w);
    FileDialogShown shown;
    expectFileDialog(QString(), &shown);
    click(w.CmdBrowse);
    ASSERT_EQ(shown.Filters.size(), 1);
    const QString filter = shown.Filters.first();
    // The patterns between the brackets, matched with case as the file dialog matches them.
    const QStringList patterns = filter.section(u'(', 1).section(u')', 0, 0).split(u' ');
    const QStringList offered = QDir(home).entryList(patterns, QDir::Files | QDir::CaseSensitive);
    EXPECT_TRUE(offered.contains(w.txtField[3]->text())) << filter.toStdString() << " / "
                                                         << w.txtField[3]->text().toStdString();
}

TEST_F(StartupTest, SplashSizeFromTheBrandingRowCentred)
{
    makeHome();
    struct Case {
        const char* setting;   // nullptr: the column is dropped
        QSize size;
    };
    const Case cases[] = {
        {"宽=640,高=400", QSize(640, 400)},
        {"宽=abc", QSize(0, 320)},
        {nullptr, QSize(480, 320)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "no column");
        if (c.setting) {
            db::Connection conn;
            ASSERT_TRUE(conn.Open(path(QStringLiteral("POS_CONFIG.KX"))));
            ASSERT_TRUE(conn.Execute(QStringLiteral("UPDATE MMOemSet SET FStartSet = ?"),
                                     {vb::Variant(ScrambleText(QString::fromUtf8(c.setting), G().ScrambleKey))}));
        } else {
            execIn(QStringLiteral("POS_CONFIG.KX"), QStringLiteral("ALTER TABLE MMOemSet DROP COLUMN FStartSet"));
        }
        G().SeriesCode.clear();
        frmSplash splash;
        ASSERT_TRUE(splash.load());
        EXPECT_EQ(splash.size(), c.size);
        // Centred on the screen, whatever its size.
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        EXPECT_LE((splash.geometry().center() - centre).manhattanLength(), 1);
        EXPECT_EQ(G().SeriesCode, QStringLiteral("HYK"));
    }
}

TEST(StartupValues, AisKindTextByTitle)
{
    const std::pair<const char*, const char*> cases[] = {
        {"会员进销存", "进销存帐务"}, {"行业管理软件", "管理帐务"}, {"商业POS", "商业POS帐务"},
        {"美容美发店", "美容美发管理帐务"}, {"汽车维修", "维修服务帐务"}, {"", "管理帐务"},
    };
    for (const auto& [title, kind] : cases)
        EXPECT_EQ(AisKindTextFor(QString::fromUtf8(title)), QString::fromUtf8(kind)) << title;
}

TEST_F(StartupTest, SplashReadsVersionsAndKeepsBlanks)
{
    WorkstationBranding branding = branded();
    branding.ZConSet = QStringLiteral("PRG_XL0=POS,VER_Major=7.5,VER_Minor=6.5");
    makeHome(QStringLiteral("a.ais"), branding);
    execIn(QStringLiteral("POS_CONFIG.KX"),
           QStringLiteral("UPDATE MMPosSet SET FPosNo = '1 ', FSQL_Database = '  a.ais ', FDataPath = '   '"));
    Modals().expect<frmLogin>([](frmLogin& w) { click(w.cmd[1]); });
    Exits().expectEnd();
    Main();
    EXPECT_EQ(G().VersionMajor, 8);
    EXPECT_EQ(G().VersionMinor, 6);
    EXPECT_EQ(G().VersionRevision, 0);
    EXPECT_EQ(G().PosNo, QStringLiteral("1 "));
    EXPECT_EQ(G().SqlDatabase, QStringLiteral("a.ais"));
    EXPECT_EQ(G().DataPath, home);
}

} // namespace
