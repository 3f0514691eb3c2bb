#include "core/ui/startup.h"

#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/ui/frmsplash.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vberror.h"
#include "platform/vbrt/vbrt.h"
#include "core/ui/dbconnbox.h"
#include "core/ui/workresultbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

QString StartupStepText;

namespace {

const QString LoginClass = QStringLiteral("frmLogin");
const QString DbManClass = QStringLiteral("dlgDBMan");

StartupShell& shell()
{
    static StartupShell s;
    return s;
}

bool completed = false;

// Thrown by a step that has already ended the program (EndProgram has been called).
struct ProgramEnded {};

// Thrown by a step that takes the failure exit with StartupStepText and this description.
struct StartupFailure {
    QString Description;
};

QString loginElement(const char* element)
{
    return ReadParam(LoginClass, QString::fromUtf8(element)).value_or(QString());
}

// Opens a window of the start-up modally with its mode in the record's element "Mode"; a
// window that is not registered ends the start-up with `unavailable`.
OpenOutcome runModal(const QString& className, const QString& mode, const QString& unavailable)
{
    OpenRequest request;
    request.className = className;
    request.writes = {{QStringLiteral("Mode"), mode}};
    request.statusElement = QStringLiteral("Mode");
    request.test = StatusTest::IsError;
    request.show = ShowAs::Modal;
    const OpenResult result = OpenWindow(request, nullptr);
    if (result.outcome == OpenOutcome::NotRegistered || result.outcome == OpenOutcome::BadElement)
        throw StartupFailure{unavailable};
    return result.outcome;
}

// Opens frmLogin in back-office mode; the result word of LoginParam.Mode.
QString runLogin()
{
    runModal(LoginClass, QStringLiteral("后台登录"), QStringLiteral("登录窗口不可用。"));
    return loginElement("Mode");
}

// Opens dlgDBMan in mode "连接数据库设置"; false when its load reported "ERROR".
bool runDbDialog()
{
    return runModal(DbManClass, QStringLiteral("连接数据库设置"), QStringLiteral("数据库设置窗口不可用。"))
        == OpenOutcome::Shown;
}

// Re-reads the workstation file after the database dialog.
void rereadWorkstationFile()
{
    StartupStepText = QStringLiteral("读取工作端设置数据库失败。");
    db::Connection conn;
    if (!ShownOpenDatabase(OpenDatabase(QStringLiteral("ACCESS"), conn, PosConfigFile())).isEmpty())
        throw ProgramEnded{};
    try {
        ReadPosSetRow(conn);
    } catch (const vb::VbError& e) {
        CloseDatabase(&conn);
        throw StartupFailure{e.description()};
    }
    const QString closeError = CloseDatabase(&conn);
    if (!closeError.isEmpty()) {
        StartupStepText = closeError;
        throw StartupFailure{};
    }
}

void takeOperatorFromLogin()
{
    Globals& g = G();
    g.OperatorName = loginElement("OperatorName");
    g.OperatorLevel = g.OperatorName == u"ADMIN" ? QStringLiteral("A") : QStringLiteral("B");
    g.OperatorRights = loginElement("Rights");
    g.OperatorNo = loginElement("OperatorNo");
    g.StorageNo = loginElement("StorageNo");
    g.ShiftId = loginElement("ShiftId");
    g.OperatorPassword = loginElement("StoredPassword");
}

void takeDetourOperator()
{
    Globals& g = G();
    g.OperatorName = QStringLiteral("ADMIN");
    g.OperatorLevel = QStringLiteral("A");
    g.OperatorRights = QStringLiteral("SJYSZ=T");
    g.OperatorPassword.clear();
}

enum class LoginEnd { LoggedIn, Cancelled, Failed };

// Steps 7.1 to 7.5: the operator logged in, cancelled the login, or the passes ended
// without a usable account set (the login window has said why).
LoginEnd loginPasses()
{
    Globals& g = G();
    for (int pass = 1; pass <= 2; ++pass) {
        if (!g.SqlDatabase.isEmpty())
            g.AisDbName = g.SqlDatabase;
        g.AisKindText = AisKindTextFor(g.AppTitle);
        if (!g.AisDbName.isEmpty()) {
            const QString word = runLogin();
            if (word == u"CANCEL")
                return LoginEnd::Cancelled;
            if (word == u"OK") {
                takeOperatorFromLogin();
                return LoginEnd::LoggedIn;
            }
            // "ERROR" (or anything else): the detour.
        }
        if (pass == 2)
            return LoginEnd::Failed;
        takeDetourOperator();
        if (!runDbDialog()) {
            StartupStepText = QStringLiteral("没有完成连接数据库设置，程序将退出！");
            throw StartupFailure{};
        }
        rereadWorkstationFile();
    }
    return LoginEnd::Failed;
}

} // namespace

StartupShell SetStartupShell(StartupShell s)
{
    return std::exchange(shell(), std::move(s));
}

bool StartupCompleted()
{
    return completed;
}

namespace {
void runMain(QPointer<frmSplash>& splash);
}

void Main()
{
    completed = false;
    QPointer<frmSplash> splash;
    runMain(splash);
    // Under test the program goes on after EndProgram(); a splash left over goes.
    if (!completed && splash)
        delete splash.data();
}

namespace {
void runMain(QPointer<frmSplash>& splash)
{
    Globals& g = G();

    // 1. Constants and the open count.
    StartupStepText.clear();
    const Globals defaults;
    g.Base64Alphabet = defaults.Base64Alphabet;
    g.DefaultListSep = defaults.DefaultListSep;
    g.ServiceItemText = defaults.ServiceItemText;
    g.SqlTrue = defaults.SqlTrue;
    g.SqlFalse = defaults.SqlFalse;
    AisOpenCount = 0;

    // 2. The program folder becomes the current folder.
    QDir::setCurrent(ProgramHome());

    // 3. The branding defaults.
    g.AppTitle = defaults.AppTitle;
    g.MakerLine = defaults.MakerLine;
    g.SeriesNo = defaults.SeriesNo;
    g.SeriesCode = defaults.SeriesCode;
    g.DeskTerm = defaults.DeskTerm;
    g.VersionMajor = defaults.VersionMajor;
    g.VersionMinor = defaults.VersionMinor;
    g.VersionRevision = defaults.VersionRevision;

    // 4. The splash window reads the workstation file.
    splash = new frmSplash();
    splash->setAttribute(Qt::WA_DeleteOnClose);
    if (!splash->load())
        return;
    splash->show();

    auto failureExit = [&](const QString& description) {
        MsgBox(StartupStepText + vb::vbCrLf + description, vbCritical, G().AppTitle);
        EndProgram(1);
    };

    try {
        // 5. The series values.
        g.UpdateSeriesValues();

        // 6. The series check.
        if (!SeriesCodeAccepted(g.SeriesCode)) {
            MsgBox(QStringLiteral("程序系列标识指定错误。"), vbCritical, QStringLiteral("提示"));
            EndProgram(1);
            return;
        }

        // 7. The login, with at most one detour through the database dialog.
        // A cancelled login is the operator's choice, not a failure.
        if (const LoginEnd end = loginPasses(); end != LoginEnd::LoggedIn) {
            EndProgram(end == LoginEnd::Cancelled ? 0 : 1);
            return;
        }

        // 8. The account-set settings.
        if (!ShowWorkResult(LoadAisSettings())) {
            StartupStepText = QStringLiteral("调入帐套设置信息失败！");
            failureExit(QString());
            return;
        }

        // 9. The catalogue, the permitted menu and the report list.
        if (shell().BuildMenus)
            shell().BuildMenus();

        // 10. The main window.
        if (!shell().LoadMainWindow)
            throw StartupFailure{QStringLiteral("主窗口不可用。")};
        shell().LoadMainWindow();
        if (splash)
            splash->close();
        if (g.MainForm)
            g.MainForm->show();
        StartupStepText.clear();
        completed = true;
    } catch (const ProgramEnded&) {
        EndProgram(1);
    } catch (const StartupFailure& f) {
        failureExit(f.Description);
    } catch (const vb::VbError& e) {
        failureExit(e.description());
    } catch (const std::exception& e) {
        failureExit(QString::fromLocal8Bit(e.what()));
    }
}
} // namespace
