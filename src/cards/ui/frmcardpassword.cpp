/*
 * Checks or changes the password of a member card, depending on the mode set in
 * CardPassWordParam.Mode before load(). Two panels occupy the same place. Pic[0] holds the card
 * number, the present password, the new password, its repeat and the buttons; Pic[1] holds a
 * single password box. load() picks one panel, then either reads the card's stored password form
 * into storedPassword_ or sets Mode to "ERROR". Pressing Enter, or leaving a changed box, runs
 * EnterInField: in the change panel it steps the focus along the boxes, and in the check panel it
 * answers TRUE or FALSE and closes. cmdOKClick checks everything again and writes the new stored
 * form, while VerifyCardPassword runs one dialog per attempt, for up to three attempts.
 */
#include "cards/ui/frmcardpassword.h"
#include "cards/ui/frmcardsend.h"

#include "cards/cardpassword.h"
#include "cards/ui/cardswipebox.h"
#include "cards/ui/frmcardinit.h"
#include "cards/ui/frmcard.h"
#include "cards/ui/frmcardmoneysql.h"
#include "core/ui/boundfields.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/password.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/passwordbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/vbform.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "core/ui/dbconnbox.h"

#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

namespace {

const QString ChangeCaption = QStringLiteral("修改会员密码");
const QString CheckCaption = QStringLiteral("核对密码");
const QString RightName = QStringLiteral("会员修改密码");
const QString StoreFailed = QStringLiteral("更新会员卡资料失败！");

// Window and panel measures are in twips. The check mode shrinks the window height to
// CheckPanelHeight + 400, which is 1990.
constexpr int WindowWidth = 4470;
constexpr int WindowHeight = 3180;
constexpr int PanelLeft = 75;
constexpr int PanelTop = 90;
constexpr int CheckPanelHeight = 1590;

} // namespace

frmCardPassWord::frmCardPassWord(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCardPassWord"));
    setWindowTitle(ChangeCaption);
    setFixedSize(Twips(WindowWidth), Twips(WindowHeight));

    // Pic[0] and Pic[1] are placed at the same spot, and load() shows only one of them.
    Pic.assign(2, nullptr);
    txtField.assign(5, nullptr);

    // The change panel: a frame with the card box and the three password boxes, the buttons
    // below it.
    Pic[0] = new QFrame(this);
    Pic[0]->setGeometry(Twips(PanelLeft), Twips(PanelTop), Twips(4305), Twips(3030));
    auto* frame0 = new QFrame(Pic[0]);
    frame0->setFrameShape(QFrame::Box);
    frame0->setFrameShadow(QFrame::Sunken);
    frame0->setGeometry(Twips(105), Twips(60), Twips(4095), Twips(2235));
    const QString captions[] = {QStringLiteral("会员卡号："), QStringLiteral("原密码："), QStringLiteral("新密码："),
                                QStringLiteral("确认密码：")};
    for (int i = 0; i <= 3; ++i) {
        // The rows start at 285, 765, 1245 and 1725 twips for boxes 0 to 3. Each label sits 45
        // twips lower than its box.
        const int top = 285 + i * 480;
        TwipsLabel(captions[i], frame0, 240, top + 45);
        txtField[i] = new QLineEdit(frame0);
        txtField[i]->setGeometry(Twips(1320), Twips(top), Twips(1710), Twips(330));
        // Boxes 1 to 3 hide what is typed and take at most 6 characters, as box 4 does below.
        if (i > 0) {
            SetPasswordBox(txtField[i]);
            txtField[i]->setMaxLength(6);
        }
    }
    QFont cardFont = txtField[0]->font();
    cardFont.setFamilies({QStringLiteral("Arial"), cardFont.family()});
    cardFont.setPointSizeF(10.5);
    cardFont.setBold(true);
    txtField[0]->setFont(cardFont);
    lblHint = TwipsLabel(QStringLiteral("（请刷卡）"), frame0, 3090, 330);

    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), Pic[0]);
    cmdOK->setGeometry(Twips(600), Twips(2475), Twips(1335), Twips(390));
    cmdCancel = new QPushButton(QStringLiteral("取消"), Pic[0]);
    cmdCancel->setGeometry(Twips(2370), Twips(2475), Twips(1335), Twips(390));
    // With no default button, Enter stays with the focused box and goes through PreviewKey.
    for (QPushButton* b : {cmdOK, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // The check panel: one password box.
    Pic[1] = new QFrame(this);
    Pic[1]->setGeometry(Twips(PanelLeft), Twips(PanelTop), Twips(4260), Twips(CheckPanelHeight));
    auto* frame1 = new QFrame(Pic[1]);
    frame1->setFrameShape(QFrame::Box);
    frame1->setFrameShadow(QFrame::Sunken);
    frame1->setGeometry(Twips(105), Twips(60), Twips(4050), Twips(1410));
    TwipsLabel(QStringLiteral("请输入密码："), frame1, 240, 585);
    txtField[4] = new QLineEdit(frame1);
    txtField[4]->setGeometry(Twips(1560), Twips(540), Twips(1950), Twips(330));
    SetPasswordBox(txtField[4]);
    txtField[4]->setMaxLength(6);
    // The check panel is shown only by load(), in the check mode.
    Pic[1]->hide();

    setTabOrder(txtField[0], txtField[1]);
    setTabOrder(txtField[1], txtField[2]);
    setTabOrder(txtField[2], txtField[3]);
    setTabOrder(txtField[3], cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    // Boxes 1 to 4 get the key filter; box 0 is left to the CardSwipeBox created in load().
    for (int i = 1; i <= 4; ++i)
        InstallKeyFilter(txtField[i]);

    form_.addArray(QStringLiteral("txtField"), 0, txtField);
    form_.setNavigationKeys(false);
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });
    // A changed box that loses the focus does what Enter does there. Tab has then made its
    // move; a click goes on to the control clicked.
    form_.setValidator([this](QWidget* c, VbForm::Leave how) {
        return VbForm::LeaveInFields(c, how, txtField, [this](int i) { EnterInField(i); });
    });
    // The form's cancel action goes to cmdCancel, whose click sets Mode to "CANCEL".
    form_.setCancelButton(cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
}

void frmCardPassWord::load()
{
    // The card box is created in both modes, but only the change mode reads a card through box 0.
    cardBox = new CardSwipeBox(txtField[0], CardKeyboardEntryAllowed());

    if (CardPassWordParam.Mode == CardPassWordModeChange) {
        // Without the right KXGMM, the change mode sets Mode to "ERROR" before any panel is shown,
        // so the opener does not show the dialog.
        if (!HasRight(QStringLiteral("KXGMM"), G().OperatorRights)) {
            MsgBox(QStringLiteral("您无“") + RightName + QStringLiteral("”权限！"), vbCritical, RightName);
            CardPassWordParam.Mode = QStringLiteral("ERROR");
            return;
        }
        Pic[1]->hide();
        Pic[0]->show();
    } else if (CardPassWordParam.Mode == CardPassWordModeCheck) {
        setWindowTitle(CheckCaption);
        Pic[1]->show();
        // The change panel stands out of view; nothing in it takes the focus, so that Enter in
        // the password box and Esc are the only actions.
        Pic[0]->move(Twips(WindowWidth + 1000), Pic[0]->y());
        for (QWidget* w : std::initializer_list<QWidget*>{txtField[0], txtField[1], txtField[2], txtField[3],
                                                          cmdOK, cmdCancel})
            w->setFocusPolicy(Qt::NoFocus);
        // Only the height of the check panel is kept.
        setFixedSize(Twips(WindowWidth), Twips(CheckPanelHeight + 400));

        // The card's stored password, read by the number the caller gives.
        AisLease ais;
        // A failed open has already shown its own message.
        const QString open = ShownOpenAisDB(ais.Take());
        if (!open.isEmpty()) {
            CardPassWordParam.Mode = QStringLiteral("ERROR");
            return;
        }
        const CardPasswordRead read = ReadCardPassword(AisConnection(), CardPassWordParam.CardNo);
        // The connection is closed on every path before the result is examined.
        ShownCloseDatabase(ais.Release());
        // A read error and an uninitialised card both end the check with "ERROR", which
        // VerifyCardPassword treats as a refusal without asking again.
        if (!read.Error.isEmpty()) {
            MsgBox(QStringLiteral("读取会员卡资料失败！\r\n") + read.Error, vbCritical, windowTitle());
            CardPassWordParam.Mode = QStringLiteral("ERROR");
        } else if (!read.Found) {
            MsgBox(QStringLiteral("此卡没有初始化！"), vbInformation);
            CardPassWordParam.Mode = QStringLiteral("ERROR");
        } else {
            storedPassword_ = read.Stored;
        }
    }
    // The dialog starts with no box marked as changed.
    form_.ResetDataChanged();
}

void frmCardPassWord::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (activated_)
        return;
    activated_ = true;
    // The first show focuses the box of whichever panel is active.
    if (CardPassWordParam.Mode == CardPassWordModeCheck)
        txtField[4]->setFocus(Qt::OtherFocusReason);
    else
        txtField[0]->setFocus(Qt::OtherFocusReason);
}

VbForm::Key frmCardPassWord::PreviewKey(QKeyEvent* event)
{
    // Enter in a txtField box is routed to EnterInField along with the box's index.
    return VbForm::EnterInFields(event, focusWidget(), txtField, [this](int i) { EnterInField(i); });
}

void frmCardPassWord::Inform(const QString& message)
{
    MsgBox(message, vbInformation, windowTitle());
}

void frmCardPassWord::EnterInField(int index)
{
    QLineEdit* field = txtField[index];
    // Surrounding spaces are removed, and the box is rewritten only when there were any.
    const QString trimmed = vb::Trim(field->text());
    if (trimmed != field->text())
        field->setText(trimmed);

    switch (index) {
    case 0: {
        // Whatever the card read returns, the three password boxes are emptied, so no password
        // typed for one card carries over to the next. The focus moves on only when the card was
        // found.
        const bool found =
            cardBox->CardNumberCompletion([this](const QString& number) { return LoadCardPassword(number); });
        if (found)
            txtField[1]->setFocus(Qt::OtherFocusReason);
        for (int i = 1; i <= 3; ++i)
            txtField[i]->clear();
        break;
    }
    case 1:
        // The typed present password is compared with the stored form kept from the last card
        // read. On a mismatch the box is emptied and the focus stays there.
        if (!CardPasswordMatches(field->text(), storedPassword_)) {
            Inform(QStringLiteral("原密码核对错误！"));
            field->clear();
        } else {
            txtField[2]->setFocus(Qt::OtherFocusReason);
        }
        break;
    case 2:
        txtField[3]->setFocus(Qt::OtherFocusReason);
        break;
    case 3:
        // The repeat must equal the new password exactly. Otherwise only the repeat box is
        // emptied.
        if (field->text() != txtField[2]->text()) {
            Inform(QStringLiteral("确认核对错误！"));
            field->clear();
        } else {
            cmdOK->setFocus(Qt::OtherFocusReason);
        }
        break;
    case 4:
        // Each dialog allows one try: TRUE or FALSE is set, the box is emptied, and its change
        // mark is cleared before close(). Mode is therefore the only answer VerifyCardPassword
        // reads.
        if (CardPasswordMatches(field->text(), storedPassword_)) {
            CardPassWordParam.Mode = QStringLiteral("TRUE");
        } else {
            Inform(QStringLiteral("输入密码错误！"));
            CardPassWordParam.Mode = QStringLiteral("FALSE");
        }
        field->clear();
        VbForm::SetDataChanged(field, false);
        close();
        return;
    }
    // Clearing the change mark keeps the leave of this box from repeating the same step.
    VbForm::SetDataChanged(field, false);
}

bool frmCardPassWord::LoadCardPassword(const QString& number)
{
    // The stored form is emptied first, so a failed read leaves no earlier card's password for
    // cmdOKClick to compare against.
    storedPassword_.clear();
    AisLease ais;
    const QString open = ShownOpenAisDB(ais.Take());
    if (!open.isEmpty())
        return false;
    const CardPasswordRead read = ReadCardPassword(AisConnection(), number);
    ShownCloseDatabase(ais.Release());
    if (!read.Error.isEmpty()) {
        MsgBox(QStringLiteral("读取会员卡资料失败！\r\n") + read.Error, vbCritical, windowTitle());
        return false;
    }
    if (!read.Found) {
        MsgBox(QStringLiteral("此卡没有初始化！"), vbInformation);
        return false;
    }
    storedPassword_ = read.Stored;
    return true;
}

void frmCardPassWord::cmdOKClick()
{
    // Every condition is checked again here, because OK can be clicked without Enter having run in
    // each box.
    const QString cardNo = txtField[0]->text();
    if (cardNo.isEmpty()) {
        Inform(QStringLiteral("会员卡号为空！"));
        return;
    }
    // The present password is compared against the stored form kept from the last card read, as in
    // EnterInField(1).
    if (!CardPasswordMatches(txtField[1]->text(), storedPassword_)) {
        Inform(QStringLiteral("原密码核对错误！"));
        return;
    }
    // The new password and its repeat must match exactly before anything is written.
    if (txtField[3]->text() != txtField[2]->text()) {
        Inform(QStringLiteral("新密码核对错误！"));
        return;
    }

    QString storedForm;
    // MakeStoredPassword reports failure by throwing std::runtime_error, and its text is shown
    // under StoreFailed.
    try {
        storedForm = MakeStoredPassword(txtField[2]->text());
    } catch (const std::runtime_error& e) {
        MsgBox(StoreFailed + QStringLiteral("\r\n") + QString::fromUtf8(e.what()), vbCritical, windowTitle());
        return;
    }
    AisLease ais;
    // The lease is opened with Take() directly, so its failure text is shown here under
    // StoreFailed.
    const QString open = ais.Take();
    if (!open.isEmpty()) {
        MsgBox(StoreFailed + QStringLiteral("\r\n") + open, vbCritical, windowTitle());
        return;
    }
    // StoreCardPassword returns an empty string on success and otherwise the message to show.
    const QString failure = StoreCardPassword(AisConnection(), cardNo, storedForm);
    ShownCloseDatabase(ais.Release());
    if (!failure.isEmpty()) {
        MsgBox(failure, vbCritical, windowTitle());
        return;
    }
    // The kept stored form is updated so that the dialog's state matches what was written.
    storedPassword_ = storedForm;
    Inform(QStringLiteral("密码更新成功！"));
    CardPassWordParam.Mode = QStringLiteral("OK");
    close();
}

void frmCardPassWord::cmdCancelClick()
{
    CardPassWordParam.Mode = QStringLiteral("CANCEL");
    close();
}

void registerCardWindows()
{
    RegisterWindow(QStringLiteral("frmCardPassWord"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new frmCardPassWord(owner); },
        .load = [](QWidget& w) { static_cast<frmCardPassWord&>(w).load(); },
        .record = GadgetRecord(CardPassWordParam),
    });
    // The other card windows are registered in the same call.
    registerCardInitWindow();
    registerCardMoneySQLWindow();
    registerCardFileWindow();
    registerCardSendWindow();
}

bool VerifyCardPassword(const QString& cardNo)
{
    // Each attempt uses a fresh dialog. For example, the answers FALSE, FALSE, TRUE return true in
    // the third round, while three FALSE answers leave the loop and return false.
    for (int round = 0; round < 3; ++round) {
        // Mode and CardNo are set again every round, because the previous dialog overwrote Mode
        // with its answer.
        CardPassWordParam.Mode = CardPassWordModeCheck;
        CardPassWordParam.CardNo = cardNo;
        // The dialog is held through a QPointer, so the delete below sees null if the dialog has
        // already been destroyed.
        QPointer<frmCardPassWord> dialog = new frmCardPassWord;
        dialog->load();
        // A dialog that failed in load() is closed without being shown, and its "ERROR" ends the
        // loop below.
        if (CardPassWordParam.Mode.contains(QStringLiteral("ERROR")))
            dialog->close();
        else
            ShowModal(dialog);
        delete dialog.data();
        const QString answer = CardPassWordParam.Mode;
        // CANCEL and ERROR end the loop at once. Any answer other than TRUE, such as FALSE, leads
        // to another round.
        if (answer == QStringLiteral("CANCEL") || answer == QStringLiteral("ERROR"))
            return false;
        if (answer == QStringLiteral("TRUE"))
            return true;
    }
    return false;
}
