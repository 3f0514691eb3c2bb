/*
 * The logged-in operator changes their own password in this dialog. Three masked six-character
 * fields sit inside a frame. Enter, or leaving a changed field, trims that field and moves the
 * focus on: old to new, new to confirmation, confirmation to 确定. 确定 runs CheckPasswordChange
 * against the stored OperatorPassword, then takes the shared connection only for writing the new
 * stored form, and gives it back at once. OperatorPassword is replaced and PassWordParam.Mode set
 * to "OK" only after that write succeeds; 取消 sets "CANCEL".
 */
#include "users/ui/frmpassword.h"
#include "platform/vbrt/vbrt.h"

#include "core/dbconn.h"
#include "core/globals.h"
#include "core/password.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/passwordbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/vbform.h"
#include "core/ui/dbconnbox.h"

#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

namespace {

// Serves both as the window title and as the title of every message box the dialog shows.
const QString Caption = QStringLiteral("修改密码");

// The frame around the fields; the controls inside stand at their places in the dialog.
constexpr int PasswordFrameLeft = 300;
// Positions below are given in dialog twips and shifted by the frame's origin; for example the
// old-password label at dialog (585, 840) lands at (285, 285) inside Frame1.
constexpr int FrameTop = 555;

} // namespace

frmPassWord::frmPassWord(QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmPassWord"));
    setWindowTitle(Caption);
    setFixedSize(Twips(4470), Twips(3060));

    LabBT = new QLabel(this);
    QFont heading = font();
    heading.setFamilies({QStringLiteral("宋体"), heading.family()});
    heading.setPointSizeF(10.5);
    heading.setBold(true);
    LabBT->setFont(heading);
    LabBT->move(Twips(180), Twips(135));

    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Sunken);
    Frame1->setGeometry(Twips(PasswordFrameLeft), Twips(FrameTop), Twips(3870), Twips(1725));

    const QString captions[] = {QString(), QStringLiteral("原密码："), QStringLiteral("新密码："),
                                QStringLiteral("确认密码：")};
    // Index 0 is unused in both position tables, matching Lab and txtField.
    const int labelTops[] = {0, 840, 1320, 1845};
    const int fieldTops[] = {0, 765, 1275, 1770};
    Lab.assign(4, nullptr);
    txtField.assign(4, nullptr);
    for (int i = 1; i <= 3; ++i) {
        Lab[i] = new QLabel(captions[i], Frame1);
        Lab[i]->adjustSize();
        Lab[i]->move(Twips(585 - PasswordFrameLeft), Twips(labelTops[i] - FrameTop));
        txtField[i] = new QLineEdit(Frame1);
        txtField[i]->setGeometry(Twips(1500 - PasswordFrameLeft), Twips(fieldTops[i] - FrameTop), Twips(2010), Twips(300));
        SetPasswordBox(txtField[i]);
        txtField[i]->setMaxLength(6);
    }

    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setGeometry(Twips(675), Twips(2520), Twips(1335), Twips(390));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setGeometry(Twips(2550), Twips(2520), Twips(1335), Twips(390));
    for (QPushButton* b : {cmdOK, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(txtField[1], txtField[2]);
    setTabOrder(txtField[2], txtField[3]);
    setTabOrder(txtField[3], cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    form_.addArray(QStringLiteral("txtField"), 0, txtField);
    // Arrow-key navigation between fields is turned off here, so focus moves only as Enter,
    // leaving a field and Tab dictate.
    form_.setNavigationKeys(false);
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });
    // A changed field that loses the focus does what Enter does there: it is trimmed and the
    // focus moves on to the next field. Tab and Shift+Tab have then made their move; a click
    // goes on to the control clicked, so that 确定 and 取消 answer the first click.
    form_.setValidator([this](QWidget* c, VbForm::Leave how) {
        return VbForm::LeaveInFields(c, how, txtField, [this](int i) { EnterInField(i); });
    });
    form_.setCancelButton(cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
}

void frmPassWord::FormLoad()
{
    LabBT->setText(PassWordParam.Heading);
    LabBT->adjustSize();
    form_.ResetDataChanged();
}

void frmPassWord::FormActivate()
{
    txtField[1]->setFocus(Qt::OtherFocusReason);
}

VbForm::Key frmPassWord::PreviewKey(QKeyEvent* event)
{
    // Enter in one of the three fields runs EnterInField with that field's index.
    return VbForm::EnterInFields(event, focusWidget(), txtField, [this](int i) { EnterInField(i); });
}

void frmPassWord::EnterInField(int index)
{
    QLineEdit* field = txtField[index];
    const QString trimmed = vb::Trim(field->text());
    if (trimmed != field->text())
        field->setText(trimmed);
    // Field 1 moves on to 2, field 2 to 3, and field 3 hands the focus to 确定.
    if (index < 3)
        txtField[index + 1]->setFocus(Qt::OtherFocusReason);
    else
        cmdOK->setFocus(Qt::OtherFocusReason);
    // Clearing the change mark after the focus move keeps the leave it just caused from running
    // EnterInField a second time.
    VbForm::SetDataChanged(field, false);
}

void frmPassWord::Failure(const QString& message, QWidget* focus)
{
    // The focus is moved first, so the failed field is ready when the message box closes.
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    MsgBox(message + QLatin1Char('\r'), vbCritical, Caption);
}

void frmPassWord::cmdOKClick()
{
    const QString newPassword = txtField[2]->text();
    const PasswordChangeCheck check = CheckPasswordChange(txtField[1]->text(), newPassword,
                                                          txtField[3]->text(), G().OperatorPassword);
    // Only these two outcomes stop here; every other result of the check goes on to the store.
    if (check == PasswordChangeCheck::OldPasswordWrong) {
        Failure(PasswordChangeMessage(check), txtField[1]);
        return;
    }
    if (check == PasswordChangeCheck::ConfirmationDiffers) {
        Failure(PasswordChangeMessage(check), txtField[2]);
        return;
    }

    // The shared connection is held only for the write and is released whether the write succeeded
    // or failed.
    AisLease ais;
    const QString open = ais.Take();
    if (!open.isEmpty()) {
        Failure(open);
        return;
    }
    QString failure;
    QString storedForm;
    try {
        // The stored form is computed once, so the operator's row and OperatorPassword end up
        // holding the same value.
        storedForm = MakeStoredPassword(newPassword);
        failure = StoreOperatorPassword(AisConnection(), G().OperatorLevel, G().OperatorName,
                                        G().OperatorNo, storedForm);
    } catch (const std::runtime_error& e) {
        // An exception from either call becomes the step text for the operator's level followed by
        // the exception's own text.
        failure = PasswordStoreStep(G().OperatorLevel) + QLatin1Char('\r') + QString::fromUtf8(e.what());
    }
    // The connection is given back before any message is shown.
    ShownCloseDatabase(ais.Release());
    if (!failure.isEmpty()) {
        MsgBox(failure, vbCritical, Caption);
        return;
    }

    // OperatorPassword changes only after the row was written.
    G().OperatorPassword = storedForm;
    MsgBox(QStringLiteral("密码更新成功！"), vbInformation, Caption);
    // Mode is set before close() so the opener reads "OK".
    PassWordParam.Mode = QStringLiteral("OK");
    close();
}

void frmPassWord::cmdCancelClick()
{
    PassWordParam.Mode = QStringLiteral("CANCEL");
    close();
}
