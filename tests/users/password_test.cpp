// The password dialog: the checks, the update of the operator's row, and what the file holds.
#include "common/testing.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/password.h"
#include "platform/ui/windowregistry.h"
#include "schema/accountset_fixture.h"
#include "users/ui/frmlogin.h"
#include "users/ui/frmpassword.h"
#include "users/login.h"
#include "users/loginpassword.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace testing_support;

namespace {

// Failure messages from the dialog end in a carriage return, so expected texts append this to
// match the box text exactly; the success message has none.
const QString Cr = QStringLiteral("\r");
// The dialog's title, which every message box it raises also carries, as the tests check after
// each box.
const QString Caption = QStringLiteral("修改密码");

// Each test starts with one operator row, number 01 at level B, holding the stored form of a known
// password, with G() set as if that operator had logged in. The parameter blocks are cleared at
// both ends so a Mode left by one test cannot make the next one pass.
class PasswordTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        PassWordParam.Clear();
        // The password column gets the form made by MakeStoredPassword, so the dialog's
        // old-password check and PasswordMatches work on the same form a real row holds.
        exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作, 登录密码, 权限) "
                            "VALUES ('01', '张三', '系统操作员', ?, 'SERVER=T')"),
             {MakeStoredPassword(QStringLiteral("old1"))});
        // Must follow the insert: logInAs reads the operator's stored password back from the row
        // just written.
        logInAs(QStringLiteral("01"));
    }

    void TearDown() override
    {
        PassWordParam.Clear();
        LoginParam.Clear();
        AccountSetTest::TearDown();
    }

    // The logged-in operator, as the start-up takes it from the login's result.
    void logInAs(const QString& no)
    {
        // An empty number stands for the administrator: name ADMIN, level A, and a password read
        // from DBUser instead of MMEmployee.
        const bool admin = no.isEmpty();
        G().OperatorName = admin ? QStringLiteral("ADMIN") : QStringLiteral("张三");
        G().OperatorNo = no;
        G().OperatorLevel = admin ? QStringLiteral("A") : QStringLiteral("B");
        G().OperatorPassword = admin ? value(QStringLiteral("SELECT FUserPassword FROM DBUser"))
                                     : stored(no);
    }

    // Reads one operator row's stored password, by default the row made in SetUp; comparing it
    // before and after a dialog shows whether anything was written.
    QString stored(const QString& no = QStringLiteral("01"))
    {
        return value(QStringLiteral("SELECT 登录密码 FROM MMEmployee WHERE FNo = ?"), {no});
    }

    // The dispatcher's way of opening the dialog.
    void openDialog()
    {
        PassWordParam.Mode = PassWordModeChange;
        // The heading wraps the operator's name, so for 张三 it reads "[张三]帐户登录密码修改：", as the first
        // test checks.
        PassWordParam.Heading = QStringLiteral("[") + G().OperatorName + QStringLiteral("]帐户登录密码修改：");
        // A QPointer goes null if the dialog deletes itself while shown; the delete below then
        // deletes nullptr and does nothing.
        QPointer<frmPassWord> w = new frmPassWord;
        // load() reads PassWordParam, so Mode and Heading must be set before it.
        w->load();
        ShowModal(w);
        delete w.data();
    }

    // Types the three fields, each closed with Enter, and presses 确定 with Enter.
    static void change(frmPassWord& w, const QString& oldPassword, const QString& newPassword,
                       const QString& confirmation)
    {
        // Fields 1 to 3 are the old password, the new one and its confirmation; clearing them lets
        // one dialog take several attempts in a row, as the refusal tests do.
        for (int i = 1; i <= 3; ++i)
            w.txtField[i]->clear();
        // Typing goes to the focused field, so focus is set back to the old password whatever a
        // failed attempt left focused.
        w.txtField[1]->setFocus();
        typeText(&w, oldPassword);
        pressEnter(&w);
        typeText(&w, newPassword);
        pressEnter(&w);
        typeText(&w, confirmation);
        pressEnter(&w);
        // Checking focus here makes a wrong focus fail at this point, not later as a missing box
        // after the last Enter.
        EXPECT_EQ(focused(&w), w.cmdOK);
        pressEnter(&w);
    }
};

TEST_F(PasswordTest, OperatorChangesOwnPassword)
{
    // Registered before openDialog because ShowModal blocks until the dialog closes; the lambda
    // runs inside that modal run.
    Modals().expect<frmPassWord>([&](frmPassWord& w) {
        EXPECT_EQ(w.windowTitle(), Caption);
        EXPECT_EQ(w.LabBT->text(), QStringLiteral("[张三]帐户登录密码修改："));
        EXPECT_EQ(focused(&w), w.txtField[1]);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(w.txtField[i]->maxLength(), 6);
            EXPECT_EQ(w.txtField[i]->echoMode(), QLineEdit::Password);
        }
        Boxes().expect(QStringLiteral("密码更新成功！"));
        // Surrounding spaces are dropped from all three fields: the old entry matches the row, and
        // both new entries reduce to the same four characters, which is the value stored.
        change(w, QStringLiteral(" old1 "), QStringLiteral("New2  "), QStringLiteral("  New2"));
        EXPECT_EQ(Boxes().last().title, Caption);
        EXPECT_EQ(Boxes().last().icon, vbInformation);
    });
    openDialog();
    // A saved change leaves Mode as OK; closing without one leaves CANCEL, as the next tests show.
    EXPECT_EQ(PassWordParam.Mode, QStringLiteral("OK"));
    const QString row = stored();
    EXPECT_TRUE(PasswordMatches(QStringLiteral("New2"), row));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("old1"), row));
    // The in-memory password follows the row, so a later change in the same run is checked against
    // the new value.
    EXPECT_EQ(G().OperatorPassword, row);
    EXPECT_EQ(AisOpenCount, 0);
    EXPECT_EQ(AisConnection().State(), db::adStateClosed);

    // The next login takes the new password.
    Modals().expect<frmLogin>([&](frmLogin& w) {
        // Number, Enter, password, Enter to move on, and a third Enter on 确定.
        typeText(&w, QStringLiteral("01"));
        pressEnter(&w);
        typeText(&w, QStringLiteral("New2"));
        pressEnter(&w);
        pressEnter(&w);
    });
    OpenLoginWindow(LoginModeBackOffice);
    EXPECT_EQ(LoginParam.Mode, QStringLiteral("OK"));
    EXPECT_EQ(LoginParam.StoredPassword, row);
}

TEST_F(PasswordTest, RefusedChecksWriteNothingAndKeepTheDialogOpen)
{
    const QString before = stored();
    Modals().expect<frmPassWord>([&](frmPassWord& w) {
        Boxes().expect(QStringLiteral("输入原密码错误！") + Cr);
        // The old-password check compares exactly, so a change of case fails; the box is critical
        // and focus returns to the old-password field.
        change(w, QStringLiteral("OLD1"), QStringLiteral("a"), QStringLiteral("a"));   // case matters
        EXPECT_EQ(Boxes().last().title, Caption);
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(focused(&w), w.txtField[1]);

        Boxes().expect(QStringLiteral("新输入密码与新确认密码核对错误！") + Cr);
        // Here the old password is right but the new entry and its confirmation differ only in
        // case, and focus goes back to the new-password field instead.
        change(w, QStringLiteral("old1"), QStringLiteral("abc"), QStringLiteral("Abc"));
        EXPECT_EQ(Boxes().last().title, Caption);
        EXPECT_EQ(focused(&w), w.txtField[2]);
        EXPECT_TRUE(w.isVisible());
        pressEsc(&w);
    });
    openDialog();
    EXPECT_EQ(PassWordParam.Mode, QStringLiteral("CANCEL"));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(PasswordTest, MissingRowIsAFailureNotASuccess)
{
    const QString before = G().OperatorPassword;
    // With the row gone the update changes no row, and the dialog treats that as a failure: no
    // success box, the dialog stays open, and G().OperatorPassword keeps its value.
    exec(QStringLiteral("DELETE FROM MMEmployee WHERE FNo = '01'"));
    Modals().expect<frmPassWord>([&](frmPassWord& w) {
        Boxes().expect(QStringLiteral("更新系统操作员登录密码失败！") + Cr);
        change(w, QStringLiteral("old1"), QStringLiteral("n"), QStringLiteral("n"));
        EXPECT_EQ(Boxes().last().title, Caption);
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_TRUE(w.isVisible());
        click(w.cmdCancel);
    });
    openDialog();
    EXPECT_EQ(PassWordParam.Mode, QStringLiteral("CANCEL"));
    EXPECT_EQ(G().OperatorPassword, before);
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(PasswordTest, StoreReportsTheDatabaseError)
{
    // Dropping the administrator's table makes the update fail; the returned text is the fixed
    // message and a carriage return followed by the database's own description, so it is longer
    // than the prefix.
    exec(QStringLiteral("DROP TABLE DBUser"));
    db::Connection c;
    ASSERT_TRUE(c.Open(aisFile));
    const QString failure = StoreOperatorPassword(c, QStringLiteral("A"), QStringLiteral("ADMIN"), QString(),
                                                  EmptyPasswordMark);
    EXPECT_TRUE(failure.startsWith(QStringLiteral("更新超级管理员登录密码失败！") + Cr));
    EXPECT_GT(failure.size(), QStringLiteral("更新超级管理员登录密码失败！\r").size());
}

TEST_F(PasswordTest, SharedConnectionThatCannotOpenWritesNothing)
{
    const QString before = stored();
    // A database name with no file makes the shared connection fail to open when 确定 is pressed.
    G().AisDbName = QStringLiteral("missing.ais");
    Modals().expect<frmPassWord>([&](frmPassWord& w) {
        // The box text comes from the connection and cannot be known beforehand, so any box is
        // answered with OK and its text is checked afterwards.
        Boxes().answer(vbOK);
        change(w, QStringLiteral("old1"), QStringLiteral("n"), QStringLiteral("n"));
        const RecordedBox box = Boxes().last();
        EXPECT_TRUE(box.text.endsWith(Cr));
        EXPECT_GT(box.text.size(), 1);      // the connection's error text
        EXPECT_EQ(box.title, Caption);
        EXPECT_TRUE(w.isVisible());
        pressEsc(&w);
    });
    openDialog();
    EXPECT_EQ(AisOpenCount, 0);
    EXPECT_EQ(stored(), before);
}

TEST_F(PasswordTest, AdministratorEmptiesThenSetsPasswordTwiceInOneRun)
{
    logInAs(QString());
    ASSERT_EQ(G().OperatorPassword, EmptyPasswordMark);
    const QString adminRow = QStringLiteral("SELECT FUserPassword FROM DBUser WHERE FUserName = 'ADMIN'");

    // The empty password: the old field stays empty.
    Modals().expect<frmPassWord>([&](frmPassWord& w) {
        Boxes().expect(QStringLiteral("密码更新成功！"));
        // The old field stays empty: an empty entry matches the empty-password mark the
        // administrator starts with.
        change(w, QString(), QStringLiteral("adm1"), QStringLiteral("adm1"));
    });
    openDialog();
    const QString first = value(adminRow);
    EXPECT_TRUE(PasswordMatches(QStringLiteral("adm1"), first));
    EXPECT_EQ(G().OperatorPassword, first);

    // The second change checks against the first one, and empties the password again.
    Modals().expect<frmPassWord>([&](frmPassWord& w) {
        // The old password is now the one just set, so an empty old field is refused.
        Boxes().expect(QStringLiteral("输入原密码错误！") + Cr);
        change(w, QString(), QString(), QString());
        Boxes().expect(QStringLiteral("密码更新成功！"));
        // Empty new and confirmation entries store the mark itself rather than a hashed form,
        // which is what the checks below read back.
        change(w, QStringLiteral("adm1"), QString(), QString());
    });
    openDialog();
    EXPECT_EQ(value(adminRow), EmptyPasswordMark);
    EXPECT_EQ(G().OperatorPassword, EmptyPasswordMark);
    EXPECT_TRUE(PasswordMatches(QStringLiteral("old1"), stored()));   // the operator row is untouched

    // The next login as ADMIN takes the empty password.
    Modals().expect<frmLogin>([&](frmLogin& w) {
        typeText(&w, QStringLiteral("ADMIN"));
        pressEnter(&w);
        // The password field is left empty; this Enter moves on and the next one presses 确定.
        pressEnter(&w);
        pressEnter(&w);
    });
    OpenLoginWindow(LoginModeBackOffice);
    EXPECT_EQ(LoginParam.Mode, QStringLiteral("OK"));
}

TEST_F(PasswordTest, TabAndClickTrimTheFieldBeingLeft)
{
    Modals().expect<frmPassWord>([&](frmPassWord& w) {
        typeText(&w, QStringLiteral(" old1"));
        pressTab(&w);
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("old1"));
        EXPECT_EQ(focused(&w), w.txtField[2]);
        typeText(&w, QStringLiteral("ab "));
        // A click on another field trims the field being left, just as Tab does.
        click(w.txtField[3]);
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("ab"));
        typeText(&w, QStringLiteral(" ab"));
        Boxes().expect(QStringLiteral("密码更新成功！"));
        // Field 3 still holds a leading space when 确定 is clicked, yet the change succeeds and the
        // stored password matches the trimmed text.
        click(w.cmdOK);
    });
    openDialog();
    EXPECT_EQ(PassWordParam.Mode, QStringLiteral("OK"));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("ab"), stored()));
}

// Leaving a changed field by a key moves on as Enter does, whichever way the key points.
TEST_F(PasswordTest, LeavingAChangedFieldByKeyMovesOnAsEnterDoes)
{
    Modals().expect<frmPassWord>([&](frmPassWord& w) {
        typeText(&w, QStringLiteral("old1"));
        // Shift+Tab from the changed old field still moves forward to the new field, as Enter
        // would.
        pressKey(&w, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(&w), w.txtField[2]);
        typeText(&w, QStringLiteral(" new1 "));
        pressKey(&w, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("new1"));
        EXPECT_EQ(focused(&w), w.txtField[3]);
        // An unchanged field is left where the key points.
        pressKey(&w, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(&w), w.txtField[2]);
        // A click on 取消 from a changed field answers at once.
        typeText(&w, QStringLiteral("x"));
        click(w.cmdCancel);
    });
    openDialog();
    EXPECT_EQ(PassWordParam.Mode, QStringLiteral("CANCEL"));
}

TEST_F(PasswordTest, RegisteredDialogOpensThroughTheRegistry)
{
    registerLoginWindows();
    Modals().expect<frmPassWord>([&](frmPassWord& w) {
        EXPECT_EQ(w.LabBT->text(), QStringLiteral("[张三]帐户登录密码修改："));
        pressEsc(&w);
    });
    // The request names the dialog, the parameters it is loaded with, and Mode as the parameter to
    // report back; Esc makes that CANCEL, which ReadParam reads back.
    const OpenResult r = OpenWindow({QStringLiteral("frmPassWord"),
                                     {{QStringLiteral("Mode"), PassWordModeChange},
                                      {QStringLiteral("Heading"), QStringLiteral("[张三]帐户登录密码修改：")}},
                                     QStringLiteral("Mode")}, nullptr);
    EXPECT_EQ(r.outcome, OpenOutcome::Shown);
    EXPECT_EQ(ReadParam(QStringLiteral("frmPassWord"), QStringLiteral("Mode")), QStringLiteral("CANCEL"));
}

// After logins and changes, nothing in the account set gives a password back: no column holds
// one, and no byte of the database files spells one.
TEST_F(PasswordTest, AccountSetHoldsNoRecoverablePassword)
{
    // The first is the operator's starting password; the other two are set below for the operator
    // and for the administrator.
    const QString secrets[] = {QStringLiteral("old1"), QStringLiteral("Zq9xW7"), QStringLiteral("Adm5Kp")};
    Modals().expect<frmPassWord>([&](frmPassWord& w) {
        Boxes().expect(QStringLiteral("密码更新成功！"));
        change(w, secrets[0], secrets[1], secrets[1]);
    });
    openDialog();
    logInAs(QString());
    Modals().expect<frmPassWord>([&](frmPassWord& w) {
        Boxes().expect(QStringLiteral("密码更新成功！"));
        change(w, QString(), secrets[2], secrets[2]);
    });
    openDialog();
    for (const QString& who : {QStringLiteral("01"), QStringLiteral("ADMIN")}) {
        Modals().expect<frmLogin>([&](frmLogin& w) {
            typeText(&w, who);
            pressEnter(&w);
            // Each login uses the new password, so the login reads the stored form, which must
            // contain none of the plain texts.
            typeText(&w, who == QLatin1String("01") ? secrets[1] : secrets[2]);
            pressEnter(&w);
            pressEnter(&w);
        });
        OpenLoginWindow(LoginModeBackOffice);
        EXPECT_EQ(LoginParam.Mode, QStringLiteral("OK"));
        for (const QString& s : secrets)
            EXPECT_FALSE(LoginParam.StoredPassword.contains(s));
    }

    const QStringList passwords = rows(QStringLiteral("SELECT 登录密码 FROM MMEmployee UNION ALL "
                                                      "SELECT FUserPassword FROM DBUser"));
    ASSERT_EQ(passwords.size(), 2);
    for (const QString& p : passwords) {
        // Both stored forms are Argon2id encoded strings, so the administrator's row no longer
        // holds the empty-password mark either.
        EXPECT_TRUE(p.startsWith(QStringLiteral("$argon2id$"))) << p.toStdString();
        for (const QString& s : secrets)
            EXPECT_FALSE(p.contains(s));
    }

    // Both connections are closed so the database files are complete on disk before their bytes
    // are read.
    conn().Close();
    ResetAisConnection();
    QDirIterator files(tmp.path(), QDir::Files);
    int read = 0;
    while (files.hasNext()) {
        QFile f(files.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ++read;
        for (const QString& s : secrets) {
            EXPECT_FALSE(bytes.contains(s.toUtf8())) << f.fileName().toStdString();
            // Also searches for each text as UTF-16 code units in the machine's byte order, a
            // second way text can be kept in a file.
            EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2)));
        }
    }
    // At least one file must have been read, or the loop could pass without checking anything.
    EXPECT_GE(read, 1);
}

} // namespace

// Every password box of the login and of the password dialog shows one "*" per character,
// not the platform's own mark.
TEST_F(PasswordTest, PasswordBoxesShowAStarPerCharacter)
{
    frmLogin login;
    frmPassWord dialog;
    const std::vector<QLineEdit*> boxes = {login.txtField[1], dialog.txtField[1], dialog.txtField[2],
                                           dialog.txtField[3]};
    for (QLineEdit* box : boxes) {
        box->setText(QStringLiteral("Ab1密"));
        // Four characters, the CJK one included, give exactly four stars: one per character, not
        // one per byte.
        EXPECT_EQ(box->displayText(), QStringLiteral("****"));
        EXPECT_EQ(box->text(), QStringLiteral("Ab1密"));
    }
    EXPECT_EQ(login.txtField[0]->displayText(), QString());   // the operator number is plain text
    login.txtField[0]->setText(QStringLiteral("01"));
    EXPECT_EQ(login.txtField[0]->displayText(), QStringLiteral("01"));
}
