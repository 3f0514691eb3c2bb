/*
 * Shows the type, stored value, points and remaining count of a member card whose number is
 * entered in txtField[0], and writes nothing. The constructor builds the boxes and buttons, and
 * load() must follow it: load() creates the CardSwipeBox that EnterInField(0) hands the number to,
 * and it checks the operator's right. Pressing Enter in box 0, or leaving it after a change, runs
 * CardNumberCompletion, which passes the number to ShowCardBalance. ShowCardBalance reads the
 * card, may ask for its password through VerifyCardPassword, and then fills boxes 1, 2, 3 and 5.
 * The buttons report through the shared CardMoneySQLParam.Status.
 */
#include "cards/ui/frmcardmoneysql.h"

#include "cards/cardbalance.h"
#include "cards/cardpassword.h"
#include "cards/ui/frmcardpassword.h"
#include "cards/ui/cardswipebox.h"
#include "core/aissettings.h"
#include "core/ui/boundfields.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/vbform.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "core/ui/dbconnbox.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CardMoneySQLParamRecord CardMoneySQLParam;

namespace {

const QString BalanceCaption = QStringLiteral("会员储值余额查询");
const QString BalanceRightTitle = QStringLiteral("会员卡储值余额查询");

} // namespace

frmCardMoneySQL::frmCardMoneySQL(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCardMoneySQL"));
    setWindowTitle(BalanceCaption);
    // Sizes are given in twips and turned into pixels by Twips(); the dialog has a fixed size.
    setFixedSize(Twips(4785), Twips(3285));

    // There are six slots so that the indexes match the header's numbering. No box is made for
    // slot 4, so it stays null.
    txtField.assign(6, nullptr);
    const struct {
        int index;
        const char16_t* caption;
    } boxes[] = {{0, u"会员卡号："}, {1, u"会员卡类型："}, {2, u"储值余额："}, {3, u"累计积分："}, {5, u"计次合计："}};
    // Each row sits 420 twips below the one before it: 240, 660, 1080, 1500 and 1920 for boxes 0,
    // 1, 2, 3 and 5.
    int top = 240;
    for (const auto& b : boxes) {
        QLabel* label = TwipsLabel(QString::fromUtf16(b.caption), this, 240, top + 45);
        auto* box = new QLineEdit(this);
        box->setGeometry(Twips(1440), Twips(top), Twips(1950), Twips(330));
        // Only the card number box is typed into. The other boxes are read-only, take the focus
        // only by a click, and all but the card type (index 1) are right-aligned.
        if (b.index != 0) {
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::ClickFocus);
            if (b.index != 1)
                box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            InstallKeyFilter(box);
        }
        txtField[b.index] = box;
        // The label of box 5 is kept so that SetCountControls can enable and disable it together
        // with the box.
        if (b.index == 5)
            lblCntRemain = label;
        top += 420;
    }
    QFont cardFont = txtField[0]->font();
    cardFont.setFamilies({QStringLiteral("Arial"), cardFont.family()});
    cardFont.setPointSizeF(10.5);
    cardFont.setBold(true);
    txtField[0]->setFont(cardFont);
    // The card number box accepts at most 10 characters.
    txtField[0]->setMaxLength(10);
    VbForm::SetTag(txtField[0], QStringLiteral("-3"));
    TwipsLabel(QStringLiteral("（请刷卡）"), this, 3450, 285);

    CmdCnt = new QPushButton(QStringLiteral("计次查询[F4]"), this);
    CmdCnt->setToolTip(QStringLiteral("会员卡计次情况查询"));
    CmdCnt->setGeometry(Twips(240), Twips(2400), Twips(1335), Twips(390));
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOK->setGeometry(Twips(1680), Twips(2400), Twips(1335), Twips(390));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setGeometry(Twips(3120), Twips(2400), Twips(1335), Twips(390));
    // No button answers Enter on its own, so Enter pressed in a box reaches PreviewKey.
    for (QPushButton* b : {CmdCnt, cmdOK, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Counting stays disabled until a card with the count flag has been shown.
    SetCountControls(false);

    setTabOrder(txtField[0], CmdCnt);
    setTabOrder(CmdCnt, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    form_.addArray(QStringLiteral("txtField"), 0, txtField);
    form_.setNavigationKeys(false);
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });
    form_.setValidator([this](QWidget* c, VbForm::Leave how) {
        // Leaving a changed box runs the same EnterInField step that Enter runs in it.
        return VbForm::LeaveInFields(c, how, txtField, [this](int i) { EnterInField(i); });
    });
    form_.setCancelButton(cmdCancel);

    connect(CmdCnt, &QPushButton::clicked, this, [this] { CmdCntClick(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // The caller reads Status after the dialog has closed.
        CardMoneySQLParam.Status = QStringLiteral("OK");
        close();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        CardMoneySQLParam.Status = QStringLiteral("CANCEL");
        close();
    });
}

void frmCardMoneySQL::load()
{
    // The card box is created here rather than in the constructor. EnterInField(0) dereferences
    // it, so load() has to run before any entry.
    cardBox = new CardSwipeBox(txtField[0], CardKeyboardEntryAllowed());
    // Without the right HYCZYECX, Status becomes "ERROR" and the form is left as built; the opener
    // then does not show it.
    if (!HasRight(QStringLiteral("HYCZYECX"), G().OperatorRights)) {
        MsgBox(QStringLiteral("您无“") + BalanceCaption + QStringLiteral("”权限！"), vbCritical, BalanceRightTitle);
        CardMoneySQLParam.Status = QStringLiteral("ERROR");
        return;
    }
    form_.ResetDataChanged();
}

void frmCardMoneySQL::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show puts the focus on the card number box.
    if (activated_)
        return;
    activated_ = true;
    txtField[0]->setFocus(Qt::OtherFocusReason);
}

VbForm::Key frmCardMoneySQL::PreviewKey(QKeyEvent* event)
{
    // F4 is consumed even when the count button is hidden or disabled, so the key never reaches a
    // box.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        if (CmdCnt->isVisible() && CmdCnt->isEnabled())
            CmdCnt->click();
        return VbForm::Key::Used;
    }
    return VbForm::EnterInFields(event, focusWidget(), txtField, [this](int i) { EnterInField(i); });
}

void frmCardMoneySQL::EnterInField(int index)
{
    if (index == 0) {
        // The swipe box completes the typed or read number and passes it to ShowCardBalance.
        cardBox->CardNumberCompletion([this](const QString& number) { return ShowCardBalance(number); });
        return;
    }
    // The other boxes are read-only. Clearing their change mark stops a later leave from running
    // this step again.
    VbForm::SetDataChanged(txtField[index], false);
}

void frmCardMoneySQL::SetCountControls(bool on)
{
    // Box 5, its label and the count button are switched on and off together.
    txtField[5]->setEnabled(on);
    lblCntRemain->setEnabled(on);
    CmdCnt->setEnabled(on);
}

void frmCardMoneySQL::ClearDisplay()
{
    // The card number is kept; only the result boxes are emptied.
    for (int i : {1, 2, 3, 5})
        txtField[i]->clear();
    SetCountControls(false);
}

bool frmCardMoneySQL::ShowCardBalance(const QString& number)
{
    // An empty number clears the results and counts as success.
    if (number.isEmpty()) {
        ClearDisplay();
        return true;
    }
    AisLease ais;
    // A failed open has already shown its own message, so this path only returns false.
    if (!ShownOpenAisDB(ais.Take()).isEmpty())
        return false;
    const CardBalance card = ReadCardBalance(AisConnection(), number);
    if (!card.Error.isEmpty()) {
        // The lease is handed back before the message box appears.
        ShownCloseDatabase(ais.Release());
        MsgBox(QStringLiteral("\r\n") + card.Error, vbCritical, windowTitle());
        ClearDisplay();
        return false;
    }
    if (!card.Found) {
        MsgBox(QStringLiteral("此卡没有初始化！\r\n"), vbCritical, windowTitle());
        ClearDisplay();
        return false;
    }
    if (card.State == CardStateForSale) {
        MsgBox(QStringLiteral("此卡现在的状态为“") + card.State + QStringLiteral("”，无资料！\r\n"), vbCritical,
               windowTitle());
        ClearDisplay();
        return false;
    }
    // The connection is released before the password check, because the password dialog opens its
    // own connection in its load().
    ShownCloseDatabase(ais.Release());
    // The password is asked for only when the FCardPwdRule setting reads "启用". When
    // VerifyCardPassword returns false, the display is cleared.
    if (vb::CStr(GetAisSet(QStringLiteral("FCardPwdRule"), QStringLiteral("处理NULL=T"))) == QStringLiteral("启用")
        && !VerifyCardPassword(vb::Trim(number))) {
        ClearDisplay();
        return false;
    }
    txtField[1]->setText(card.CardType);
    txtField[2]->setText(card.Money);
    txtField[3]->setText(card.SumMark);
    txtField[5]->setText(card.CntRemain);
    // The count controls are enabled only for a card whose CountFlag is set.
    SetCountControls(card.CountFlag);
    return true;
}

void frmCardMoneySQL::CmdCntClick()
{
    // The count list is a separate window, dlgSet, opened modally over this one with Kind set to
    // CardCnt and the card number as Col1. Its Result element is the status, and it is tested for
    // an error.
    OpenRequest request;
    request.className = QStringLiteral("dlgSet");
    request.writes = {{QStringLiteral("Kind"), QStringLiteral("CardCnt")},
                      {QStringLiteral("Mode"), QStringLiteral("获取编码")},
                      {QStringLiteral("Col1"), txtField[0]->text()},
                      {QStringLiteral("Col2"), QString()},
                      {QStringLiteral("Result"), QString()}};
    request.statusElement = QStringLiteral("Result");
    request.test = StatusTest::ContainsError;
    request.show = ShowAs::ModalOwned;
    OpenWindow(request, this);
}

void registerCardMoneySQLWindow()
{
    // create builds the dialog, load runs load(), and record exposes CardMoneySQLParam to the
    // registry.
    RegisterWindow(QStringLiteral("frmCardMoneySQL"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new frmCardMoneySQL(owner); },
        .load = [](QWidget& w) { static_cast<frmCardMoneySQL&>(w).load(); },
        .record = GadgetRecord(CardMoneySQLParam),
    });
}
