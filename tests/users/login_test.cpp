// The login window in both modes, its check over a connection, and SupervisorApproval.
#include "common/testing.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/password.h"
#include "platform/ui/windowregistry.h"
#include "schema/accountset_fixture.h"
#include "users/ui/frmlogin.h"
#include "users/login.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace testing_support;

namespace {

// Failure texts end in CR LF, so expected texts are built with it.
const QString CrLf = QStringLiteral("\r\n");

class LoginTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // LoginParam is a global result record; clearing it before and after each test keeps one
        // test's login out of the next one's elements().
        LoginParam.Clear();
        // 01 may log in to the back office, 02 only approve, 03 holds every right; 09 is staff.
        addOperator(QStringLiteral("01"), QStringLiteral("张三"), QStringLiteral("Ab12"),
                    QStringLiteral("SERVER=T,QDQX=T"));
        addOperator(QStringLiteral("02"), QStringLiteral("李四"), QStringLiteral("lisi"),
                    QStringLiteral("RYML=T,SERVER=F"));
        // Operator 03 is stored with an empty password.
        addOperator(QStringLiteral("03"), QStringLiteral("王五"), QString(), QStringLiteral("ALL=T"));
        // Operator 09 has the right to log in but a different job, so the check does not accept it
        // as an operator.
        addOperator(QStringLiteral("09"), QStringLiteral("赵六"), QStringLiteral("x"),
                    QStringLiteral("SERVER=T"), QStringLiteral("收银员"));
    }

    void TearDown() override
    {
        LoginParam.Clear();
        AccountSetTest::TearDown();
    }

    void addOperator(const QString& no, const QString& name, const QString& password,
                     const QString& rights, const QString& job = QStringLiteral("系统操作员"))
    {
        // The password column holds the stored form, never the plain text.
        exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作, 登录密码, 权限) VALUES (?, ?, ?, ?, ?)"),
             {no, name, job, storedFormOf(password), rights});
    }

    // A hash costs time on purpose: each password is hashed once for the whole suite.
    static QString storedFormOf(const QString& password)
    {
        // Static, so the cache lasts for the whole test process and each distinct password is
        // hashed once.
        static QHash<QString, QString> cache;
        auto it = cache.find(password);
        if (it == cache.end())
            it = cache.insert(password, MakeStoredPassword(password));
        return it.value();
    }

    // Reads the stored form back, to compare with what a login hands back.
    QString stored(const QString& no)
    {
        return value(QStringLiteral("SELECT 登录密码 FROM MMEmployee WHERE FNo = ?"), {no});
    }

    // The check of 确定 on a connection and operator list of the test's own.
    LoginCheck check(const QString& mode, const QString& no, const QString& password)
    {
        // A connection of the test's own on the account-set file, apart from the shared one.
        db::Connection c;
        EXPECT_TRUE(c.Open(aisFile));
        db::Recordset list;
        // An empty message means the operator list opened.
        EXPECT_EQ(OpenOperatorList(c, list), QString());
        return CheckLogin(c, list, mode, no, password);
    }

    static QString elements()
    {
        // Joins the eight result fields with '|', so an empty record reads as seven bars.
        const LoginParamRecord& p = LoginParam;
        return QStringList{p.Mode, p.OperatorName, p.Rights, p.OperatorNo, p.StorageNo, p.PettyCash,
                           p.ShiftId, p.StoredPassword}.join(u'|');
    }
};

// ---- the check on 确定 ---------------------------------------------------------------------------

TEST_F(LoginTest, CheckOfNumberAndPassword)
{
    const QString back = LoginModeBackOffice;
    const QString approve = LoginModeApproval;
    const QString notOperator = QStringLiteral("不是合法的操作员。");
    const QString noServer = QStringLiteral("您无“系统登陆”权限！");
    using O = LoginCheck::Outcome;
    // step is checked only for failures, name and operatorNo only for successful logins.
    struct Case {
        QString mode, no, password;
        O outcome;
        QString step;       // Failure
        QString name;       // Ok
        QString operatorNo; // Ok
    };
    const Case cases[] = {
        {back, "01", "Ab12", O::Ok, {}, "张三", "01"},
        {back, "01", "ab12", O::WrongPassword, {}, {}, {}},      // case matters
        {back, "01", "", O::WrongPassword, {}, {}, {}},
        {back, "99", "Ab12", O::Failure, notOperator, {}, {}},
        {back, "", "", O::Failure, notOperator, {}, {}},
        {back, "09", "x", O::Failure, notOperator, {}, {}},      // staff, not an operator
        {back, "0'1", "", O::Failure, notOperator, {}, {}},      // a quote is only text
        {back, "02", "lisi", O::Failure, noServer, {}, {}},
        {approve, "02", "lisi", O::Ok, {}, "李四", "02"},          // the caller tests the right
        {back, "02", "Lisi", O::WrongPassword, {}, {}, {}},      // password before rights
        {back, "03", "", O::Ok, {}, "王五", "03"},                 // ALL=T, empty password
        {back, "03", "x", O::WrongPassword, {}, {}, {}},
        {back, "admin", "", O::Ok, {}, "ADMIN", ""},
        {back, "Admin", "", O::Ok, {}, "ADMIN", ""},
        {back, "ADMIN", "x", O::WrongPassword, {}, {}, {}},
        {approve, "ADMIN", "", O::Failure, notOperator, {}, {}}, // not in the operator list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.mode + " " + c.no + " / " + c.password).toStdString());
        const LoginCheck r = check(c.mode, c.no, c.password);
        // ASSERT stops a case whose outcome differs, so the per-outcome fields below are never
        // read from the wrong kind of result.
        ASSERT_EQ(r.outcome, c.outcome);
        if (c.outcome == O::Failure) {
            EXPECT_EQ(r.StepText, c.step);
            EXPECT_EQ(r.Description, QString());
            // The number field gets focus only when the operator itself was not accepted, not when
            // a right is missing.
            EXPECT_EQ(r.focusOperatorNo, c.step == notOperator);
            // With no description, the failure text is the step alone followed by CR LF.
            EXPECT_EQ(LoginFailureText(r), c.step + CrLf);
        }
        if (c.outcome == O::Ok) {
            EXPECT_EQ(r.OperatorName, c.name);
            EXPECT_EQ(r.OperatorNo, c.operatorNo);
        }
    }
    // The failure box title depends on the mode alone.
    EXPECT_EQ(LoginFailureTitle(back), QStringLiteral("后台登录"));
    EXPECT_EQ(LoginFailureTitle(approve), QStringLiteral("密码检验"));
}

TEST_F(LoginTest, CheckHandsBackStoredFormOnlyAfterBackOfficeLogin)
{
    const LoginCheck login = check(LoginModeBackOffice, QStringLiteral("01"), QStringLiteral("Ab12"));
    EXPECT_EQ(login.Rights, QStringLiteral("SERVER=T,QDQX=T"));
    // A back-office login hands back the stored form from the operator row, which differs from the
    // typed password.
    EXPECT_EQ(login.StoredPassword, stored(QStringLiteral("01")));
    EXPECT_NE(login.StoredPassword, QStringLiteral("Ab12"));

    const LoginCheck approval = check(LoginModeApproval, QStringLiteral("01"), QStringLiteral("Ab12"));
    EXPECT_EQ(approval.outcome, LoginCheck::Outcome::Ok);
    // An approval hands back no stored form.
    EXPECT_EQ(approval.StoredPassword, QString());

    const LoginCheck admin = check(LoginModeBackOffice, QStringLiteral("admin"), QString());
    EXPECT_EQ(admin.Rights, QStringLiteral("ALL=T"));
    // The administrator's stored form is the empty-password mark.
    EXPECT_EQ(admin.StoredPassword, EmptyPasswordMark);
}

TEST_F(LoginTest, EmptyOrNullStoredPasswordAcceptsNothing)
{
    exec(QStringLiteral("UPDATE MMEmployee SET 登录密码 = '' WHERE FNo = '01'"));
    exec(QStringLiteral("UPDATE MMEmployee SET 登录密码 = NULL WHERE FNo = '03'"));
    exec(QStringLiteral("UPDATE DBUser SET FUserPassword = NULL"));
    // An empty or NULL stored password accepts no input, not even an empty one or the mark itself.
    for (const QString& password : {QString(), QStringLiteral("Ab12"), EmptyPasswordMark}) {
        SCOPED_TRACE(password.toStdString());
        EXPECT_EQ(check(LoginModeBackOffice, "01", password).outcome, LoginCheck::Outcome::WrongPassword);
        EXPECT_EQ(check(LoginModeBackOffice, "03", password).outcome, LoginCheck::Outcome::WrongPassword);
        EXPECT_EQ(check(LoginModeBackOffice, "ADMIN", password).outcome, LoginCheck::Outcome::WrongPassword);
    }
}

TEST_F(LoginTest, MissingAdministratorIsRecreatedWithEmptyPasswordAndAllRights)
{
    exec(QStringLiteral("DELETE FROM DBUser"));
    // With the administrator row gone, logging in as ADMIN with an empty password re-creates it
    // with the mark, level A and every right.
    const LoginCheck r = check(LoginModeBackOffice, QStringLiteral("ADMIN"), QString());
    ASSERT_EQ(r.outcome, LoginCheck::Outcome::Ok);
    EXPECT_EQ(r.OperatorName, QStringLiteral("ADMIN"));
    EXPECT_EQ(r.Rights, QStringLiteral("ALL=T"));
    EXPECT_EQ(rows(QStringLiteral("SELECT FUserName, FUserPassword, FUserLevel, FAttrib, FPOWER FROM DBUser")),
              QStringList({QStringLiteral("ADMIN|") + EmptyPasswordMark + QStringLiteral("|A|1|ALL=T")}));
}

TEST_F(LoginTest, AdministratorTableFailuresNameTheirStep)
{
    // No table at all: the read fails.
    exec(QStringLiteral("DROP TABLE DBUser"));
    // With the table dropped, the read fails and the failure carries the database's reason as its
    // description.
    LoginCheck r = check(LoginModeBackOffice, QStringLiteral("ADMIN"), QString());
    ASSERT_EQ(r.outcome, LoginCheck::Outcome::Failure);
    EXPECT_EQ(r.StepText, QStringLiteral("打开系统超级管理员表失败！"));
    EXPECT_FALSE(r.Description.isEmpty());
    // The description follows the step after CR LF.
    EXPECT_TRUE(LoginFailureText(r).startsWith(r.StepText + CrLf + r.Description));

    // Something that reads as the table but takes no row: the re-creation fails.
    exec(QStringLiteral("CREATE VIEW DBUser AS SELECT FNo AS FUserName, 登录密码 AS FUserPassword, "
                        "工作 AS FUserLevel, 折扣 AS FAttrib, 权限 AS FPOWER FROM MMEmployee WHERE 1 = 0"));
    // A view with no rows reads like an empty table, but SQLite refuses an insert into a view, so
    // re-creating the administrator fails.
    r = check(LoginModeBackOffice, QStringLiteral("ADMIN"), QString());
    ASSERT_EQ(r.outcome, LoginCheck::Outcome::Failure);
    EXPECT_EQ(r.StepText, QStringLiteral("系统超级管理员表记录丢失，同时恢复失败！"));
    EXPECT_FALSE(r.Description.isEmpty());
}

// ---- the window ----------------------------------------------------------------------------------

TEST_F(LoginTest, BackOfficeLoginWithKeys)
{
    // A marker that must survive, since the login window returns its result in LoginParam and
    // leaves the global operator alone.
    G().OperatorName = QStringLiteral("untouched");
    // The handler runs while the modal window is shown; OpenLoginWindow returns once it closes.
    Modals().expect<frmLogin>([&](frmLogin& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("系统登录"));
        EXPECT_EQ(w.LabHelp->text(), QStringLiteral("【Admin】为系统管理员，初始密码为 空"));
        EXPECT_EQ(w.txtField[0]->maxLength(), 10);
        EXPECT_EQ(w.txtField[1]->maxLength(), 12);
        EXPECT_EQ(w.txtField[1]->echoMode(), QLineEdit::Password);
        EXPECT_EQ(focused(&w), w.txtField[0]);
        EXPECT_EQ(elements(), QStringLiteral("|||||||"));   // emptied while loading

        // Surrounding spaces are trimmed when leaving each field; Enter moves from number to
        // password to the OK button, where it presses OK.
        typeText(&w, QStringLiteral(" 01 "));
        pressEnter(&w);
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("01"));
        EXPECT_EQ(focused(&w), w.txtField[1]);
        typeText(&w, QStringLiteral("  Ab12 "));
        pressEnter(&w);
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("Ab12"));
        EXPECT_EQ(focused(&w), w.cmd[0]);
        pressEnter(&w);
    });
    OpenLoginWindow(LoginModeBackOffice);
    // Storage, petty cash and shift stay empty; the stored form of operator 01 comes last.
    EXPECT_EQ(elements(), QStringLiteral("OK|张三|SERVER=T,QDQX=T|01||||") + stored(QStringLiteral("01")));
    EXPECT_EQ(G().OperatorName, QStringLiteral("untouched"));
    // A successful login shows no message box.
    EXPECT_TRUE(Boxes().boxes().empty());
}

TEST_F(LoginTest, AdminInAnyCaseNeedsNoLookupAndReturnsNoNumber)
{
    Modals().expect<frmLogin>([&](frmLogin& w) {
        typeText(&w, QStringLiteral("aDmin"));
        pressEnter(&w);                           // no "指定操作员不存在！"
        EXPECT_EQ(focused(&w), w.txtField[1]);
        pressEnter(&w);
        pressEnter(&w);
    });
    OpenLoginWindow(LoginModeBackOffice);
    EXPECT_EQ(elements(), QStringLiteral("OK|ADMIN|ALL=T|||||") + EmptyPasswordMark);
}

TEST_F(LoginTest, UnknownNumberIsEmptiedOnLeavingTheField)
{
    Modals().expect<frmLogin>([&](frmLogin& w) {
        typeText(&w, QStringLiteral("77"));
        // Each expected box is registered before the key or click that should show it.
        Boxes().expect(QStringLiteral("指定操作员不存在！"));
        pressEnter(&w);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("密码检验"));
        EXPECT_EQ(Boxes().last().icon, vbInformation);
        EXPECT_EQ(w.txtField[0]->text(), QString());
        EXPECT_EQ(focused(&w), w.txtField[0]);

        // The same on a click elsewhere; the click does not reach the button.
        typeText(&w, QStringLiteral("77"));
        Boxes().expect(QStringLiteral("指定操作员不存在！"));
        // The click takes focus from the number field, whose lookup fails; focus returns to the
        // number and OK is not run, since only two boxes were shown.
        click(w.cmd[0]);
        EXPECT_EQ(focused(&w), w.txtField[0]);
        EXPECT_EQ(Boxes().boxes().size(), 2u);

        // An empty number is not looked up on leaving, and fails on 确定.
        pressEnter(&w);
        EXPECT_EQ(focused(&w), w.txtField[1]);
        Boxes().expect(QStringLiteral("不是合法的操作员。") + CrLf);
        // The number was left empty, so OK runs the full check, which fails with the back-office
        // title and a critical icon and returns focus to the number.
        click(w.cmd[0]);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("后台登录"));
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(focused(&w), w.txtField[0]);
        // Esc closes the window as cancelled.
        pressEsc(&w);
    });
    OpenLoginWindow(LoginModeBackOffice);
    EXPECT_EQ(elements(), QStringLiteral("CANCEL|||||||"));
}

TEST_F(LoginTest, WrongPasswordKeepsTheWindowOpenForAnotherTry)
{
    Modals().expect<frmLogin>([&](frmLogin& w) {
        typeText(&w, QStringLiteral("01"));
        pressEnter(&w);
        typeText(&w, QStringLiteral("AB12"));
        pressEnter(&w);
        // A wrong password shows its own box with its own title, keeps the typed text and leaves
        // the result empty, so the window stays open.
        Boxes().expect(QStringLiteral("密码错误，再试一次！"));
        pressEnter(&w);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("登录"));
        EXPECT_EQ(Boxes().last().icon, vbInformation);
        EXPECT_EQ(focused(&w), w.txtField[1]);
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("AB12"));   // not cleared
        EXPECT_EQ(LoginParam.Mode, QString());

        // Selected first, so the typing replaces the wrong password.
        w.txtField[1]->selectAll();
        typeText(&w, QStringLiteral("Ab12"));
        click(w.cmd[0]);
    });
    OpenLoginWindow(LoginModeBackOffice);
    EXPECT_EQ(LoginParam.Mode, QStringLiteral("OK"));
    EXPECT_EQ(LoginParam.OperatorNo, QStringLiteral("01"));
}

TEST_F(LoginTest, OperatorWithoutServerRightCannotLogInButCanApprove)
{
    Modals().expect<frmLogin>([&](frmLogin& w) {
        typeText(&w, QStringLiteral("02"));
        pressEnter(&w);
        typeText(&w, QStringLiteral("lisi"));
        pressEnter(&w);
        Boxes().expect(QStringLiteral("您无“系统登陆”权限！") + CrLf);
        pressEnter(&w);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("后台登录"));
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_TRUE(w.isVisible());
        // The second button cancels the window.
        click(w.cmd[1]);
    });
    OpenLoginWindow(LoginModeBackOffice);
    EXPECT_EQ(elements(), QStringLiteral("CANCEL|||||||"));

    // Set so the test can prove the approval leaves the current operator unchanged.
    G().OperatorName = QStringLiteral("张三");
    G().OperatorNo = QStringLiteral("01");
    G().OperatorRights = QStringLiteral("SERVER=T");
    Modals().expect<frmLogin>([&](frmLogin& w) {
        // In approval mode the window has its own title and no help text.
        EXPECT_EQ(w.windowTitle(), QStringLiteral("获取权限"));
        EXPECT_EQ(w.LabHelp->text(), QString());
        typeText(&w, QStringLiteral("02"));
        pressEnter(&w);
        typeText(&w, QStringLiteral("lisi"));
        pressEnter(&w);
        pressEnter(&w);
    });
    // Operator 02 approves although its rights say SERVER=F: this mode leaves the rights test to
    // the caller.
    const ApprovalResult r = SupervisorApproval();
    EXPECT_TRUE(r.Approved());
    EXPECT_EQ(r.OperatorName, QStringLiteral("李四"));
    EXPECT_EQ(r.OperatorNo, QStringLiteral("02"));
    EXPECT_EQ(r.Rights, QStringLiteral("RYML=T,SERVER=F"));
    EXPECT_EQ(elements(), QStringLiteral("OK|李四|RYML=T,SERVER=F|02||||"));   // no password
    EXPECT_EQ(G().OperatorName, QStringLiteral("张三"));
    EXPECT_EQ(G().OperatorNo, QStringLiteral("01"));
    EXPECT_EQ(G().OperatorRights, QStringLiteral("SERVER=T"));
}

TEST_F(LoginTest, ApprovalNumberTakesFourCharactersSoAdminCannotApprove)
{
    Modals().expect<frmLogin>([&](frmLogin& w) {
        EXPECT_EQ(w.txtField[0]->maxLength(), 4);
        // The limit of 4 counts bytes, two per Chinese character, so the trailing 1 is dropped.
        typeText(&w, QStringLiteral("张三1"));          // counted in bytes: two per character
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("张三"));
        w.txtField[0]->clear();
        typeText(&w, QStringLiteral("ADMIN"));
        // Typing ADMIN keeps only ADMI, which no operator has, so the administrator cannot approve
        // through this window.
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("ADMI"));
        Boxes().expect(QStringLiteral("指定操作员不存在！"));
        pressEnter(&w);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("密码检验"));
        EXPECT_EQ(w.txtField[0]->text(), QString());

        // A failure on 确定 in this mode is titled 密码检验.
        pressEnter(&w);
        Boxes().expect(QStringLiteral("不是合法的操作员。") + CrLf);
        click(w.cmd[0]);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("密码检验"));
        pressEsc(&w);
    });
    // Cancelling the approval returns CANCEL with no operator.
    const ApprovalResult r = SupervisorApproval();
    EXPECT_EQ(r.Result, QStringLiteral("CANCEL"));
    EXPECT_FALSE(r.Approved());
    EXPECT_EQ(r.OperatorName, QString());
    EXPECT_EQ(elements(), QStringLiteral("CANCEL|||||||"));
}

TEST_F(LoginTest, KeysFollowTheInputChain)
{
    Modals().expect<frmLogin>([&](frmLogin& w) {
        // Down and Up move along number, password and OK; Up on the number stays there.
        pressDown(&w);
        EXPECT_EQ(focused(&w), w.txtField[1]);
        pressUp(&w);
        EXPECT_EQ(focused(&w), w.txtField[0]);
        pressUp(&w);                              // nothing before the number
        EXPECT_EQ(focused(&w), w.txtField[0]);
        pressEnter(&w);
        pressEnter(&w);
        EXPECT_EQ(focused(&w), w.cmd[0]);
        pressUp(&w);
        EXPECT_EQ(focused(&w), w.txtField[1]);
        pressEnter(&w);
        pressDown(&w);                            // Down on a button: to the number
        EXPECT_EQ(focused(&w), w.txtField[0]);
        // From the cancel button, Up also goes back to the number.
        w.cmd[1]->setFocus();
        pressUp(&w);
        EXPECT_EQ(focused(&w), w.txtField[0]);
        w.close();                                // closed any other way
    });
    OpenLoginWindow(LoginModeBackOffice);
    EXPECT_EQ(elements(), QStringLiteral("CANCEL|||||||"));
}

TEST_F(LoginTest, LoadFailuresReportErrorAndShowNothing)
{
    struct Case {
        QString mode;
        QString prefix;
    };
    const Case cases[] = {
        {LoginModeBackOffice, QStringLiteral("打开帐套数据库失败。请使用［连接数据库设置］程序重新配置！") + CrLf + CrLf
                                  + QStringLiteral("错误原因：")},
        {LoginModeApproval, QStringLiteral("打开默认帐套数据库失败。") + CrLf},
    };
    // No such file, so the load fails in both modes, each mode with its own message prefix.
    G().AisDbName = QStringLiteral("missing.ais");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        // The answer is set in advance for the error box, which is shown before any window.
        Boxes().answer(vbOK);
        OpenLoginWindow(c.mode);
        EXPECT_EQ(elements(), QStringLiteral("ERROR|||||||"));
        const RecordedBox box = Boxes().last();
        EXPECT_TRUE(box.text.startsWith(c.prefix)) << box.text.toStdString();
        // The text is longer than the prefix, so a reason follows it.
        EXPECT_GT(box.text.size(), c.prefix.size());   // the reason follows
        EXPECT_EQ(box.title, QStringLiteral("行业管理软件"));
        EXPECT_EQ(box.icon, vbCritical);
    }
    EXPECT_TRUE(Modals().shown().isEmpty());

    // With the file back, dropping GY_SYSTEM makes opening the operator list fail instead.
    G().AisDbName = aisName;
    exec(QStringLiteral("DROP VIEW GY_SYSTEM"));
    Boxes().answer(vbOK);
    OpenLoginWindow(LoginModeBackOffice);
    EXPECT_EQ(LoginParam.Mode, QStringLiteral("ERROR"));
    EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("程序打开操作员表失败！") + CrLf));
    EXPECT_TRUE(Modals().shown().isEmpty());
}

TEST_F(LoginTest, OwnConnectionLeavesTheSharedOneAlone)
{
    Modals().expect<frmLogin>([&](frmLogin& w) {
        // The window works on a connection of its own; the shared one stays closed and is never
        // counted as opened, during the window and after it.
        EXPECT_EQ(AisOpenCount, 0);
        EXPECT_EQ(AisConnection().State(), db::adStateClosed);
        pressEsc(&w);
    });
    OpenLoginWindow(LoginModeBackOffice);
    EXPECT_EQ(AisOpenCount, 0);
    EXPECT_EQ(AisConnection().State(), db::adStateClosed);
}

TEST_F(LoginTest, RegisteredWindowOpensThroughTheRegistry)
{
    // After registration, the window can be opened by name with its parameters.
    registerLoginWindows();
    Modals().expect<frmLogin>([&](frmLogin& w) {
        // Operator 03 has an empty password, so three Enters give number, password and OK.
        typeText(&w, QStringLiteral("03"));
        pressEnter(&w);
        pressEnter(&w);
        pressEnter(&w);
    });
    const OpenResult r = OpenWindow({QStringLiteral("frmLogin"), {{QStringLiteral("Mode"), LoginModeBackOffice}},
                                     QStringLiteral("Mode")}, nullptr);
    EXPECT_EQ(r.outcome, OpenOutcome::Shown);
    // After the window closes, its results are read back by parameter name.
    EXPECT_EQ(ReadParam(QStringLiteral("frmLogin"), QStringLiteral("OperatorName")), QStringLiteral("王五"));
    EXPECT_EQ(ReadParam(QStringLiteral("frmLogin"), QStringLiteral("Mode")), QStringLiteral("OK"));
}

} // namespace
