/*
 * The login dialog exchanges everything with its opener through the shared LoginParam record.
 * load() takes the mode from the record, empties it, and opens a connection of the dialog's own
 * plus the operator list. The buttons and closing write Mode back, and a successful login also
 * writes the operator's name, number, rights and stored password. Leaving a field trims it and
 * rejects operator numbers missing from the list, while the number-and-password check itself is
 * CheckLogin's. OpenLoginWindow registers the windows on first use and runs the modal opening;
 * SupervisorApproval reads the approving operator back out of LoginParam.
 */
#include "users/ui/frmlogin.h"
#include "platform/vbrt/vbrt.h"

#include "core/ui/boundfields.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "platform/ui/fitwindow.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/passwordbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "users/ui/frmpassword.h"
#include "core/ui/dbconnbox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace {


} // namespace

// CustomizeWindowHint with only WindowTitleHint gives a title bar without the system close,
// minimise or maximise buttons.
frmLogin::frmLogin(QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setFixedSize(Twips(4590), Twips(2280));

    Image1 = new QLabel(this);
    Image1->setGeometry(Twips(375), Twips(255), Twips(480), Twips(480));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));

    Lab.push_back(TwipsLabel(QStringLiteral("操作员号："), this, 1515, 355));
    Lab.push_back(TwipsLabel(QStringLiteral("密    码："), this, 1515, 890));

    txtField.push_back(new QLineEdit(this));
    txtField[0]->setGeometry(Twips(2580), Twips(295), Twips(1200), Twips(300));
    // A placeholder length; FormLoad sets the real one, 10 or 4, by mode.
    txtField[0]->setMaxLength(10);
    txtField.push_back(new QLineEdit(this));
    txtField[1]->setGeometry(Twips(2580), Twips(815), Twips(1200), Twips(300));
    SetPasswordBox(txtField[1]);
    txtField[1]->setMaxLength(12);

    LabHelp = new QLabel(this);
    LabHelp->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LabHelp->setGeometry(Twips(660), Twips(1485), Twips(3240), Twips(255));
    QPalette help = LabHelp->palette();
    help.setColor(QPalette::WindowText, QColor(192, 64, 0));
    LabHelp->setPalette(help);

    cmd.push_back(new QPushButton(QStringLiteral("确定"), this));
    cmd[0]->setGeometry(Twips(810), Twips(1770), Twips(1100), Twips(370));
    cmd.push_back(new QPushButton(QStringLiteral("取消"), this));
    cmd[1]->setGeometry(Twips(2655), Twips(1770), Twips(1100), Twips(370));
    // No button is default or auto-default, so Enter never clicks one; what Enter does is left to
    // the form's key handling.
    for (QPushButton* b : cmd) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Every typed character goes through the key filter, which holds the fields to their
    // length in bytes; Enter never reaches them (the form moves the focus instead).
    for (QLineEdit* field : txtField)
        InstallKeyFilter(field);
    setTabOrder(txtField[0], txtField[1]);
    setTabOrder(txtField[1], cmd[0]);
    setTabOrder(cmd[0], cmd[1]);

    // The second argument is the id base: txtField[0] and [1] become ids 0 and 1, cmd[0] and [1]
    // become 200 and 201, and the chain below names controls by these ids.
    form_.addArray(QStringLiteral("txtField"), 0, txtField);
    form_.addArray(QStringLiteral("cmd"), 200, cmd);
    form_.setChain({{0, 1, -1}, {1, 200, 0}, {200, 0, 1}, {201, 0, 0}});
    // The validator runs when the form reports a control being left; its result decides whether
    // the leave is accepted.
    form_.setValidator([this](QWidget* c, VbForm::Leave) { return ValidateControl(c); });
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });
    form_.setCancelButton(cmd[1]);

    connect(cmd[0], &QPushButton::clicked, this, [this] { cmdClick(0); });
    connect(cmd[1], &QPushButton::clicked, this, [this] { cmdClick(1); });
}

frmLogin::~frmLogin()
{
    Release();   // a window deleted without being closed still unloads
}

void frmLogin::FormLoad()
{
    // The mode must be read before Clear, which empties LoginParam, Mode included.
    mode_ = vb::Trim(LoginParam.Mode);
    LoginParam.Clear();

    const bool backOffice = mode_ == LoginModeBackOffice;
    setWindowTitle(backOffice ? QStringLiteral("系统登录") : QStringLiteral("获取权限"));
    LabHelp->setText(backOffice ? QStringLiteral("【Admin】为系统管理员，初始密码为 空") : QString());
    // A back-office operator number may have 10 characters; in approval mode only 4.
    txtField[0]->setMaxLength(backOffice ? 10 : 4);

    // The dialog opens its own connection to the account-set file and never the shared one; it is
    // closed on each failure below and in FormUnload.
    const QString error = OpenDatabase(QStringLiteral("ACCESS"), conn_, AisDbPath());
    if (!error.isEmpty()) {
        const QString text = backOffice
            ? QStringLiteral("打开帐套数据库失败。请使用［连接数据库设置］程序重新配置！") + vb::vbCrLf + vb::vbCrLf
                  + QStringLiteral("错误原因：") + error
            : QStringLiteral("打开默认帐套数据库失败。") + vb::vbCrLf + error;
        MsgBox(text, vbCritical, G().AppTitle);
        CloseDatabase(&conn_);
        // "ERROR" tells the opener not to show the window.
        LoginParam.Mode = QStringLiteral("ERROR");
        return;
    }

    // StepText heads the message if the list fails to open and is cleared once it opens.
    StepText = QStringLiteral("程序打开操作员表失败！");
    const QString listError = OpenOperatorList(conn_, OperatorList);
    if (!listError.isEmpty()) {
        MsgBox(StepText + vb::vbCrLf + listError, vbCritical, G().AppTitle);
        CloseDatabase(&conn_);
        LoginParam.Mode = QStringLiteral("ERROR");
        return;
    }
    StepText.clear();
    // The fields start out unchanged, so nothing is validated before the operator types.
    form_.ResetDataChanged();
}

void frmLogin::FormActivate()
{
    // Centred on the screen; the back-office login stands 450 twips lower.
    CentreOnScreen(this);
    if (mode_ == LoginModeBackOffice)
        setGeometry(geometry().translated(0, Twips(450)));
    txtField[0]->setFocus(Qt::OtherFocusReason);
}

// Every key is left to the form's default handling.
VbForm::Key frmLogin::PreviewKey(QKeyEvent* /*event*/)
{
    return VbForm::Key::Default;
}

bool frmLogin::ValidateControl(QWidget* control)
{
    bool passed = true;
    if (control == txtField[0]) {
        const QString no = vb::Trim(txtField[0]->text());
        // The text is written back only when trimming actually changed it.
        if (no != txtField[0]->text())
            txtField[0]->setText(no);
        // An empty number, or ADMIN in any case (for example "admin"), passes without a lookup;
        // any other number must be found in OperatorList.
        if (!no.isEmpty() && no.toUpper() != QLatin1String("ADMIN") && !FindOperator(OperatorList, no)) {
            MsgBox(QStringLiteral("指定操作员不存在！"), vbInformation, QStringLiteral("密码检验"));
            txtField[0]->clear();
            passed = false;
        }
    } else if (control == txtField[1]) {
        const QString password = vb::Trim(txtField[1]->text());
        if (password != txtField[1]->text())
            txtField[1]->setText(password);
    }
    // All change marks are cleared; on failure only the rejected control is marked changed again
    // and gets the focus back.
    form_.ResetDataChanged();
    if (!passed) {
        VbForm::SetDataChanged(control, true);
        control->setFocus(Qt::OtherFocusReason);
    }
    return passed;
}

void frmLogin::cmdClick(int index)
{
    // Index 1 is 取消: the result is CANCEL whatever was typed.
    if (index == 1) {
        LoginParam.Mode = QStringLiteral("CANCEL");
        close();
        return;
    }

    const LoginCheck check = CheckLogin(conn_, OperatorList, mode_, txtField[0]->text(), txtField[1]->text());
    switch (check.outcome) {
    case LoginCheck::Outcome::Ok:
        LoginParam.OperatorName = check.OperatorName;
        LoginParam.Rights = check.Rights;
        LoginParam.OperatorNo = check.OperatorNo;
        LoginParam.StoredPassword = check.StoredPassword;
        OperatorList.Close();
        // Mode is set before close(), so FormUnload keeps "OK" instead of writing "CANCEL".
        LoginParam.Mode = QStringLiteral("OK");
        close();
        return;
    // A wrong password leaves the dialog open with the focus on the password field for another
    // try.
    case LoginCheck::Outcome::WrongPassword:
        MsgBox(QStringLiteral("密码错误，再试一次！"), vbInformation, QStringLiteral("登录"));
        txtField[1]->setFocus(Qt::OtherFocusReason);
        return;
    case LoginCheck::Outcome::Failure:
        // The focus is moved before the message box, so it is already in place when the box
        // closes.
        if (check.focusOperatorNo)
            txtField[0]->setFocus(Qt::OtherFocusReason);
        MsgBox(LoginFailureText(check), vbCritical, LoginFailureTitle(mode_));
        return;
    }
}

void frmLogin::FormUnload()
{
    // A close with no result written, such as Esc or reject, counts as CANCEL; an "ERROR" or "OK"
    // already written stays.
    if (LoginParam.Mode.isEmpty())
        LoginParam.Mode = QStringLiteral("CANCEL");
    OperatorList.Close();
    ShownCloseDatabase(CloseDatabase(&conn_));
}


// ---- openers -------------------------------------------------------------------------------

void OpenLoginWindow(const QString& mode, QWidget* owner)
{
    // The windows are registered on first use only.
    if (!IsWindowRegistered(QStringLiteral("frmLogin")))
        registerLoginWindows();
    OpenModalWindow(QStringLiteral("frmLogin"), {{QStringLiteral("Mode"), mode}}, QStringLiteral("Mode"), owner);
}

ApprovalResult SupervisorApproval(QWidget* owner)
{
    OpenLoginWindow(LoginModeApproval, owner);
    ApprovalResult result;
    // Result is whatever Mode the closed window left: "OK", "CANCEL" or "ERROR".
    result.Result = LoginParam.Mode;
    // The operator fields are copied only on "OK"; otherwise they stay empty.
    if (result.Approved()) {
        result.OperatorName = LoginParam.OperatorName;
        result.OperatorNo = LoginParam.OperatorNo;
        result.Rights = LoginParam.Rights;
    }
    return result;
}

void registerLoginWindows()
{
    // Neither window has a registry load step; each exchanges data through its record.
    RegisterWindow(QStringLiteral("frmLogin"), WindowClass{
        .create = CreateWindow<frmLogin>,
        .load = {},
        .record = GadgetRecord(LoginParam),
    });
    RegisterWindow(QStringLiteral("frmPassWord"), WindowClass{
        .create = CreateWindow<frmPassWord>,
        .load = {},
        .record = GadgetRecord(PassWordParam),
    });
}
