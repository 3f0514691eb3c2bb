/*
 * A cash receipt or payment bill window built on CashBillFrame and registered as FrmGatherBill.
 * The constructor builds the controls and then wires the frame's input chain. openingSteps reads
 * the kind's marks into st and shapes the window from them: receipt or payment columns, the card
 * box or the code box, and the payment-method row for settlement kinds. Entry then either opens a
 * bill for browsing or starts a new one. While a bill is entered, ValidateControl checks each
 * changed box, and the card, counterpart and payment-method steps fill the related boxes. The
 * frame's saveAndThen path reaches SaveBill, which hands st and the header to
 * cash::SaveGatherBill.
 */
#include "cash/ui/cashbillwindow.h"
#include "cash/ui/frmjb.h"
#include "cash/ui/frmpaymentbill.h"

#include "bills/billkinds.h"
#include "cards/ui/cardswipebox.h"
#include "cards/ui/frmcardpassword.h"
#include "cash/cashlookup.h"
#include "cash/gathersave.h"
#include "core/aissettings.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/boundfields.h"
#include "core/ui/uiservices.h"
#include "platform/db/recordset.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "printing/ui/printjobs.h"
#include "stock/stockchecks.h"
#include "stock/stocknumbers.h"
#include "users/ui/frmlogin.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>

// The one parameter record of FrmGatherBill. Every window the registration creates is handed it,
// and GadgetRecord is built over it.
GatherBillParamRecord GatherBillParam;

namespace {

// Serves both as a payment method and as a bill word. When the word box holds it, the amount is
// checked against the card balance, the picker is seeded with the card number, and 往来帐 goes
// straight to the amount.
const QString StoredValue = QStringLiteral("储值卡");

} // namespace

using namespace cashui;

CashBillWindow::CashBillWindow(const cash::CashBillSpec& spec, BillParam& param, QWidget* parent)
    : CashBillFrame(spec, param, parent)
{
    // Every box must exist before wireChain collects the boxes' arrays and the chain.
    buildControls();
    wireChain();
}

// ---- layout ---------------------------------------------------------------------------------

void CashBillWindow::buildControls()
{
    setFixedSize(Twips(8400), Twips(6200));
    setStyleSheet(QStringLiteral("CashBillWindow { background: #FDFFEE; }"));

    // The arrays are sized before anything is built, so the frame's builders can fill their own
    // slots. This method creates txtField 5 to 9, Combo[2], DBCombo[0] and Cmd[2] itself.
    txtField.assign(10, nullptr);
    Combo.assign(3, nullptr);
    DBCombo.assign(1, nullptr);
    Cmd.assign(4, nullptr);
    addBrowseButtons();
    addSaveButton();
    // The drawer button starts hidden. Only applyKind shows it, for kinds marked Drawer when
    // FDoorRule is 启用. F12 and the toolbar open the drawer only while the button is visible.
    addButton(QStringLiteral("钱箱"), QStringLiteral("钱箱"), QStringLiteral("钱箱开启"), QStyle::SP_DialogOpenButton)
        ->setVisible(false);
    addPrintButton();
    addButton(QStringLiteral("往来帐"), QStringLiteral("往来帐"), QStringLiteral("调阅往来帐"),
              QStyle::SP_FileDialogContentsView);
    addCloseButton();

    // Labels sit 45 twips below their row, so their text lines up with the 330-twip boxes beside
    // them.
    auto label = [this](const QString& text, int x, int y) { return TwipsLabel(text, this, x, y + 45); };
    buildNumberRows();

    // The counterpart row: the card box or the code box in one place.
    lblCode = label(QStringLiteral("客户编号："), 200, 2350);
    // The code box and the card box share one position (1200, 2350), as do their labels. applyKind
    // shows exactly one pair, chosen by marks.CardBox.
    txtField[5] = newBox(this, QStringLiteral("txtField5"), 1200, 2350, 1700);
    lblCard = label(QStringLiteral("会员卡号："), 200, 2350);
    txtField[9] = newBox(this, QStringLiteral("txtField9"), 1200, 2350, 1700);
    QFont cardFont(QStringLiteral("Arial"));
    cardFont.setPointSizeF(10.5);
    cardFont.setBold(true);
    txtField[9]->setFont(cardFont);
    lblName = label(QStringLiteral("客户名称："), 3100, 2350);
    DBCombo[0] = new QComboBox(this);
    DBCombo[0]->setObjectName(QStringLiteral("DBCombo0"));
    // NoInsert keeps typed names out of the list. A typed name is resolved by LookupCust when the
    // box is validated.
    DBCombo[0]->setEditable(true);
    DBCombo[0]->setInsertPolicy(QComboBox::NoInsert);
    DBCombo[0]->setGeometry(Twips(4100), Twips(2350), Twips(2900), Twips(330));
    Cmd[2] = new QPushButton(QStringLiteral("..."), this);
    Cmd[2]->setObjectName(QStringLiteral("Cmd2"));
    Cmd[2]->setGeometry(Twips(7050), Twips(2350), Twips(400), Twips(330));

    // The amount row, behind the payment methods for the settlement kinds.
    PayFrame = new QFrame(this);
    // The payment-method frame is shown and enabled only for settlement kinds. LoadCard checks
    // isEnabled to tell whether a card read should reset the method.
    PayFrame->setGeometry(Twips(100), Twips(2850), Twips(3000), Twips(420));
    TwipsLabel(QStringLiteral("收款方式："), PayFrame, 100, 90);
    Combo[2] = new QComboBox(PayFrame);
    Combo[2]->setObjectName(QStringLiteral("Combo2"));
    Combo[2]->addItems(cash::PaymentMethods());
    Combo[2]->setGeometry(Twips(1100), Twips(45), Twips(1500), Twips(330));
    // No method is selected until StartNewBill or OpenBill sets one.
    Combo[2]->setCurrentIndex(-1);
    // activated comes only from the user's choice. The code's own changes are wrapped in
    // QSignalBlocker and call PaymentMethodStep directly where needed.
    connect(Combo[2], &QComboBox::activated, this, [this] { PaymentMethodStep(); });
    AmountRow = new QFrame(this);
    // Placed to the right of PayFrame. applyKind moves the row to x = 100 when PayFrame is hidden.
    AmountRow->setGeometry(Twips(3100), Twips(2850), Twips(5000), Twips(420));
    lblAmount = TwipsLabel(QStringLiteral("收款金额："), AmountRow, 100, 90);
    txtField[6] = newBox(AmountRow, QStringLiteral("txtField6"), 1100, 45, 1800);
    txtField[6]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TwipsLabel(QStringLiteral("元(人民币)"), AmountRow, 3000, 90);

    label(QStringLiteral("备   注："), 200, 3400);
    txtField[7] = newBox(this, QStringLiteral("txtField7"), 1200, 3400, 6800);
    txtField[7]->setMinimumHeight(Twips(330));
    label(QStringLiteral("制单："), 200, 4300);
    txtField[8] = newBox(this, QStringLiteral("txtField8"), 1200, 4300, 1500);

    // Cmd 0, 1 and 3 are created here by the frame; Cmd[2] was already made above.
    buildButtons(5300, 3600);

    // What the window keeps out of sight.
    auto* hidden = new QFrame(this);
    // A hidden holder for the card data (txtCard 0 = balance, 1 = maximum, 2 = the add flag as
    // "True"/"False") and for the accepted payment method. The approver's name is kept in the
    // method box's tag.
    hidden->setGeometry(0, 0, 1, 1);
    hidden->hide();
    for (int i = 0; i < 3; ++i)
        txtCard.push_back(newBox(hidden, QStringLiteral("txtCard%1").arg(i), 0, 0, 100));
    txtGatherType = newBox(hidden, QStringLiteral("txtGatherType"), 0, 0, 100);
    // Cash is the accepted method until PaymentMethodStep accepts another.
    txtGatherType->setText(QStringLiteral("现金"));

    // Bound columns, and the boxes in the tab order.
    const char* const fields[] = {"FSerialNum", "FPeriod", "FGroup", "FNum", "FDate",
                                  "FClientNo",  "FAmount", "FNote",  "F制单人", "FCardNo"};
    // Column i binds txtField[i]: 0 serial, 1 period, 2 word, 3 number, 4 date, 5 counterpart
    // code, 6 amount, 7 note, 8 maker, 9 card. applyKind later rebinds 5, and 9 for payments.
    for (int i = 0; i < 10; ++i) {
        SetDataField(txtField[std::size_t(i)], QString::fromUtf8(fields[i]));
        // Serial, period, word and maker are kept out of the tab order. LockHeader only toggles
        // tab-stop boxes, so it never locks or unlocks these four.
        VbForm::SetTabStop(txtField[std::size_t(i)], i >= 3 && i != 8);
        InstallFocusColors(txtField[std::size_t(i)]);
        QLineEdit* box = txtField[std::size_t(i)];
        connect(box, &QLineEdit::textChanged, this, [box] { VbForm::SetDataChanged(box, true); });
        // The card box gets no key filter. applyKind attaches a CardSwipeBox to it instead.
        if (i != 9)
            InstallKeyFilter(box);
    }
    VbForm::SetTag(txtField[1], QStringLiteral("-3"));
    InstallFocusColors(DBCombo[0]);
    connect(DBCombo[0], &QComboBox::editTextChanged, this, [this] { VbForm::SetDataChanged(DBCombo[0], true); });
    // Choosing a name validates at once, so the code box fills without leaving the list. Nothing
    // happens while the header is locked.
    connect(DBCombo[0], &QComboBox::activated, this, [this] {
        if (VbForm::Locked(DBCombo[0]))
            return;
        VbForm::SetDataChanged(DBCombo[0], true);
        ValidateControl(DBCombo[0]);
    });
    // The hidden word list is kept locked. Because it is not a tab stop, LockHeader never unlocks
    // it.
    VbForm::SetTabStop(Combo[1], false);
    VbForm::SetLocked(Combo[1], true);
    for (QComboBox* c : {Combo[1], Combo[2], DBCombo[0]})
        VbForm::SetKeptKeys(c, VbForm::OwnKeys::None);
}

// ---- opening and closing --------------------------------------------------------------------

QString CashBillWindow::openingSteps()
{
    // Filled by openKind. Its return value is checked before anything reads kind.
    const BillKind* kind = nullptr;
    const QString refused = openKind(kind);
    if (!refused.isEmpty())
        return refused;
    // Nothing below checks marks for null, so Spec must hold marks for every bill name the window
    // is opened with.
    const cash::CashKindMarks* marks = Spec.Marks(Param.BillName);
    // The settlement kinds' word is the payment method; "(收款)" stands for any of them.
    st.KindWord = marks->Settlement ? SettlementWord : kind->Word;
    // Receipt is true when the header table is CAGathering. It selects FClientNo/FCardNo over
    // FCustNo, the picker's and 往来帐's kinds, the print routines and the save's counterpart rule.
    st.Receipt = kind->HeaderTable == u"CAGathering";
    st.Settlement = marks->Settlement;
    applyKind(*marks);

    // The name list.
    st.StepMessage = QStringLiteral("读取往来单位资料失败！");
    // StepMessage is set just before this step so its failure text heads the error. It is cleared
    // only after the columns are bound.
    if (const QString failed = loadNameList(); !failed.isEmpty())
        return st.StepMessage + CrLf + failed;

    if (const QString failed = readWords(); !failed.isEmpty())
        return failed;

    if (const QString bound = bindFields(); !bound.isEmpty())
        return bound;
    st.StepMessage.clear();

    // A mode other than 浏览 or 开单 loads with nothing shown.
    if (Param.Mode == ModeBrowse) {
        return openBrowsing();
    } else if (Param.Mode == ModeNew) {
        // Param.Period is set before StartNewBill, which writes the same current period into the
        // period box.
        Param.Period = vb::CStr(GetAisSet(QStringLiteral("FCurrPeriod"), QStringLiteral("处理NULL=T")));
        StartNewBill();
    }
    return QString();
}

void CashBillWindow::applyKind(const cash::CashKindMarks& marks)
{
    setWindowTitle(QStringLiteral("Korvex软件"));
    lblName->setText(marks.NameCaption);
    lblAmount->setText(marks.AmountCaption);
    Cmd[2]->setToolTip(marks.PickerTip);
    // The counterpart row: the card box for the client account, the supplier code box for the
    // supplier account.
    lblCard->setText(marks.CodeCaption);
    lblCode->setText(marks.CodeCaption);
    txtField[9]->setVisible(marks.CardBox);
    lblCard->setVisible(marks.CardBox);
    txtField[5]->setVisible(!marks.CardBox);
    lblCode->setVisible(!marks.CardBox);
    // Receipts keep the code in FClientNo and the card number in FCardNo. Payments bind both the
    // code box and the card box to FCustNo.
    SetDataField(txtField[5], st.Receipt ? QStringLiteral("FClientNo") : QStringLiteral("FCustNo"));
    if (!st.Receipt)
        SetDataField(txtField[9], QStringLiteral("FCustNo"));
    // The payment methods for the settlement kinds; the amount row moves left for the others.
    PayFrame->setVisible(marks.Settlement);
    PayFrame->setEnabled(marks.Settlement);
    // For example, a settlement keeps the amount row at x = 3100, right of the 3000-twip method
    // frame at 100. Any other kind moves it to 100 in the frame's place.
    AmountRow->move(marks.Settlement ? Twips(3100) : Twips(100), AmountRow->y());
    VbForm::SetTabStop(DBCombo[0], marks.NameInTabOrder);
    // The drawer button follows the setting for the cash receipts and settlements only.
    if (marks.Drawer) {
        // Any FDoorRule value other than 不启用 or 启用 leaves the button as built, that is hidden.
        const QString rule = Setting(QStringLiteral("FDoorRule"));
        if (rule == u"不启用")
            Buttons[QStringLiteral("钱箱")]->setVisible(false);
        else if (rule == u"启用")
            Buttons[QStringLiteral("钱箱")]->setVisible(true);
    }
    // Created once and tied to the card box with st.CardTyping.
    if (!cardBox_)
        cardBox_ = new CardSwipeBox(txtField[9], st.CardTyping);
}

int CashBillWindow::firstCode() const
{
    // Settlement bills take their word from the payment method, so entry starts at the amount
    // (code 6). Other kinds start at the number (code 3).
    return st.Settlement ? 6 : 3;
}

// ---- a new bill -----------------------------------------------------------------------------

bool CashBillWindow::StartNewBill()
{
    // When the frame refuses a new bill, the boxes keep what they hold.
    if (!startNewFrame())
        return false;
    txtField[0]->clear();
    txtField[1]->setText(vb::CStr(GetAisSet(QStringLiteral("FCurrPeriod"), QStringLiteral("处理NULL=T"))));
    // Settlement bills start with cash as their word. PaymentMethodStep below then confirms it,
    // records it in st.GatherType and proposes a number.
    txtField[2]->setText(st.Settlement ? QStringLiteral("现金") : st.KindWord);
    if (st.Settlement) {
        const QSignalBlocker quiet(Combo[2]);
        Combo[2]->setCurrentText(QStringLiteral("现金"));
        PaymentMethodStep();
    }
    // The date is left alone here because the frame's startNewFrame sets it.
    for (int i : {3, 5, 6, 7, 9})
        txtField[std::size_t(i)]->clear();
    txtField[8]->setText(G().OperatorName);
    DBCombo[0]->setCurrentIndex(-1);
    DBCombo[0]->setEditText(QString());
    clearCard();
    // Numbers are proposed per word, so the word box must be set first.
    ProposeBillNumber(st.BillType, txtField[2]->text());
    // Unlocking also clears every changed flag, so the prefilled values are not validated as if
    // typed.
    LockHeader(false);
    return true;
}

void CashBillWindow::clearCard()
{
    for (QLineEdit* c : txtCard)
        c->clear();
    st.ForgetCard();
}

bool CashBillWindow::ConfirmAbandon()
{
    if (BillMode() == ModeNew) {
        // A bill counts as entered only with an amount plus a card or a code. For example, an
        // amount with no counterpart is dropped without asking.
        const bool entered = !txtField[6]->text().isEmpty()
                             && (!txtField[9]->text().trimmed().isEmpty() || !txtField[5]->text().trimmed().isEmpty());
        // Answering No keeps the bill in entry mode and reports false, so browsing keeps the bill
        // on screen.
        if (entered && MsgBox(QStringLiteral("放弃本单据的保存吗？"), vbYesNo + vbQuestion, QStringLiteral("提示")) == vbNo)
            return false;
        // After clearing, the window is in browse mode with the header locked. In browse mode this
        // method changes nothing and reports true.
        ClearBill();
        Param.Mode = ModeBrowse;
        LockHeader(true);
    }
    return true;
}

void CashBillWindow::ClearBill()
{
    txtField[0]->clear();
    // The period box (1) is kept, since browsing still needs the period.
    for (int i = 2; i <= 9; ++i)
        txtField[std::size_t(i)]->clear();
    clearCard();
    DBCombo[0]->setCurrentIndex(-1);
    DBCombo[0]->setEditText(QString());
}

void CashBillWindow::LockHeader(bool locked)
{
    for (QLineEdit* e : txtField)
        if (VbForm::TabStop(e))
            VbForm::SetLocked(e, locked);
    // Without card typing (st.CardTyping false), the card box stays locked even during entry.
    if (!st.CardTyping)
        VbForm::SetLocked(txtField[9], true);
    if (VbForm::TabStop(Combo[1]))
        VbForm::SetLocked(Combo[1], locked);
    // The method list is locked and unlocked with every header, whatever its tab stop.
    VbForm::SetLocked(Combo[2], locked);
    if (VbForm::TabStop(DBCombo[0]))
        VbForm::SetLocked(DBCombo[0], locked);
    VScroll1->setEnabled(!locked);
    // Flags are cleared so that locking or unlocking does not itself trigger validation.
    ResetDataChanged();
}

void CashBillWindow::ResetDataChanged()
{
    for (QLineEdit* e : txtField)
        VbForm::SetDataChanged(e, false);
    VbForm::SetDataChanged(DBCombo[0], false);
}

// ---- the chain and the checks ---------------------------------------------------------------

bool CashBillWindow::ValidateControl(QWidget* control)
{
    const QString array = form.arrayOf(control);
    // Only the three box arrays are checked. Any other control, and any unchanged box, passes.
    if (!control || (array != u"txtField" && array != u"DBCombo" && array != u"Combo"))
        return true;
    if (!VbForm::DataChanged(control))
        return true;
    bool ok = true;
    QString message;
    if (control == DBCombo[0]) {
        // A new name or code invalidates any card read, so the card box is emptied before the
        // look-up.
        txtField[9]->clear();
        ok = LookupCust(QStringLiteral("FName"), DBCombo[0]->currentText().trimmed());
    } else if (control == txtField[4]) {
        // A valid date is rewritten in its normal text. An invalid one is replaced by today and
        // fails the check.
        if (const std::optional<QString> d = stock::DateText(txtField[4]->text())) {
            txtField[4]->setText(*d);
        } else {
            message = QStringLiteral("输入单据日期无效。");
            txtField[4]->setText(Today());
            ok = false;
        }
    } else if (control == txtField[5]) {
        txtField[9]->clear();
        ok = LookupCust(QStringLiteral("FNO"), txtField[5]->text());
    } else if (control == txtField[6]) {
        // The amount is shown with FDecimalJE places, and a zero amount empties the box. Only
        // stored-value bills are checked further. For example, with a balance of 50, typing 80
        // reports that 50 cannot be overdrawn and empties the amount.
        const stock::Decimal value = stock::ReadNumber(txtField[6]->text());
        const QString shown = stock::NumberText(value, stock::Places(QStringLiteral("FDecimalJE")));
        if (value.sign() == 0) {
            txtField[6]->clear();
        } else {
            txtField[6]->setText(shown);
            if (txtField[2]->text() == StoredValue) {
                if (value.sign() < 0)
                    message = QStringLiteral("金额不能小于零！");
                else if (value > stock::ReadNumber(txtCard[0]->text()))
                    message = QStringLiteral("会员卡储值金额为：") + txtCard[0]->text() + QStringLiteral(", 不能透支！");
                if (!message.isEmpty()) {
                    txtField[6]->clear();
                    ok = false;
                }
            }
        }
    } else if (control == txtField[9]) {
        ok = LoadCard(txtField[9]->text());
    }
    if (!message.isEmpty())
        MsgBox(message, vbInformation);
    // All changed flags are cleared. A failed box is marked changed again, so its next validation
    // runs the check once more.
    ResetDataChanged();
    if (!ok)
        VbForm::SetDataChanged(control, true);
    return ok;
}

// ---- the card and the counterpart ----------------------------------------------------------

bool CashBillWindow::LoadCard(const QString& number)
{
    // A card read under entry of a settlement sets the payment method back to cash.
    if (BillMode() != ModeBrowse && PayFrame->isEnabled() && st.Settlement) {
        // Setting the method back to cash through PaymentMethodStep also writes 现金 into the word
        // box and proposes a new number.
        const QSignalBlocker quiet(Combo[2]);
        Combo[2]->setCurrentText(QStringLiteral("现金"));
        PaymentMethodStep();
    }
    // Every failure path, and an empty number, empties the card, the code, the name and the card
    // data together, so no half-filled counterpart remains.
    auto clear = [this] {
        txtField[9]->clear();
        clearCard();
        txtField[5]->clear();
        DBCombo[0]->setCurrentIndex(-1);
        DBCombo[0]->setEditText(QString());
        ResetDataChanged();
    };
    if (number.trimmed().isEmpty()) {
        clear();
        return true;
    }
    // The read gets the bill's word, whether the window is browsing, and whether FCardPwdRule is
    // 启用. It returns a database error, a refusal, or the card with a flag asking for its password.
    const cash::CashCardRead card =
        cash::ReadCashCard(AisConnection(), number, txtField[2]->text(), BillMode() == ModeBrowse,
                           Setting(QStringLiteral("FCardPwdRule")) == u"启用");
    if (!card.Error.isEmpty()) {
        ShowErrMsg(QString(), 1, card.Error, QStringLiteral("提示"));
        clear();
        return false;
    }
    if (!card.Refusal.isEmpty()) {
        MsgBox(card.Refusal, vbInformation);
        clear();
        return false;
    }
    if (card.AskPassword && !VerifyCardPassword(card.CardNo)) {
        clear();
        return false;
    }
    // The card number is taken from the read. The balance, maximum and add flag go both into the
    // hidden boxes and into st; the amount check and PaymentMethodStep read them from there.
    txtField[9]->setText(card.CardNo);
    txtCard[0]->setText(card.Money);
    txtCard[1]->setText(card.MaxMoney);
    txtCard[2]->setText(card.AddFlag ? QStringLiteral("True") : QStringLiteral("False"));
    st.CardMoney = card.Money;
    st.CardMaxMoney = card.MaxMoney;
    st.CardAddFlag = card.AddFlag;
    txtField[5]->setText(card.ClientNo);
    {
        // The name is set with signals blocked, and flags are cleared afterwards, so filling the
        // name does not start a name look-up.
        const QSignalBlocker quiet(DBCombo[0]);
        DBCombo[0]->setEditText(card.ClientName);
    }
    ResetDataChanged();
    return true;
}

// ---- the payment method, the picker and the period -------------------------------------------

void CashBillWindow::PaymentMethodStep()
{
    // A second call while one runs returns at once. Its message boxes and approval window run
    // their own event loops.
    if (stepping_)
        return;
    stepping_ = true;
    const QString m = Combo[2]->currentText();
    bool accepted = true;
    // Stored value needs a card in the card box and a card whose add flag is set. The card's
    // password is also required when FCardPwdRule is 启用.
    if (m == StoredValue) {
        if (txtField[9]->text().isEmpty()) {
            MsgBox(QStringLiteral("没有指定储值卡号！"), vbInformation);
            accepted = false;
        } else if (!st.CardAddFlag) {
            MsgBox(QStringLiteral("指定会员卡不能用于结算！"), vbInformation);
            accepted = false;
        } else if (Setting(QStringLiteral("FCardPwdRule")) == u"启用") {
            accepted = VerifyCardPassword(txtField[9]->text().trimmed());
        }
    } else if (m == u"免单") {
        // 免单 is accepted only when a supervisor approves and holds the QDQX right. That
        // supervisor's name becomes st.Approver.
        const ApprovalResult approval = SupervisorApproval(this);
        accepted = false;
        if (approval.Approved()) {
            if (HasRight(QStringLiteral("QDQX"), approval.Rights)) {
                st.Approver = approval.OperatorName;
                VbForm::SetTag(txtGatherType, approval.OperatorName);
                accepted = true;
            } else {
                MsgBox(QStringLiteral("操作员“") + approval.OperatorName + QStringLiteral("”没有免单权限！"), vbInformation,
                       QStringLiteral("提示"));
            }
        }
    }
    // An accepted method becomes the bill's word, so a new number is proposed for it.
    if (accepted) {
        txtField[2]->setText(m);
        txtGatherType->setText(m);
        st.GatherType = m;
        ProposeBillNumber(st.BillType, m);
    }
    {
        const QSignalBlocker quiet(Combo[2]);
        // The list is set back to the accepted method. For example, choosing 储值卡 with no card
        // shows the message and the list returns to the previous method.
        Combo[2]->setCurrentText(txtGatherType->text());
    }
    // While loading, the window is not yet visible, so focus is moved only once it is shown.
    if (isVisible())
        SetFocusByCode(6);
    stepping_ = false;
}

void CashBillWindow::PickerClick()
{
    const QString word = txtField[2]->text();
    // The picker lists suppliers (MMCust) for 应付/付 words, or for an empty word on a payment kind.
    // Otherwise it lists cards.
    const bool supplier = word == u"应付" || word == u"付" || (word.isEmpty() && !st.Receipt);
    const QString kind = supplier ? QStringLiteral("MMCust") : QStringLiteral("Card");
    const QString col1 = word == StoredValue ? txtField[9]->text() : txtField[5]->text();
    OpenRequest request{QStringLiteral("dlgSet"),
                        {{QStringLiteral("Result"), QString()},
                         {QStringLiteral("Kind"), kind},
                         {QStringLiteral("Mode"), QStringLiteral("获取编码")},
                         {QStringLiteral("Col1"), col1},
                         {QStringLiteral("Col2"), QString()}},
                        QStringLiteral("Result"),
                        StatusTest::ContainsError,
                        ShowAs::Modal};
    // Nothing is read back when the dialog is not registered.
    if (OpenWindow(request, this).outcome == OpenOutcome::NotRegistered)
        return;
    const QString result = ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Result")).value_or(QString());
    const QString picked1 = ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Col1")).value_or(QString());
    const QString picked2 = ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Col2")).value_or(QString());
    // A supplier is looked up by its code. For cards, a picked card number is read as a card;
    // failing that, Col2 is taken as a client code.
    if (result.contains(QStringLiteral("OK"))) {
        if (supplier)
            LookupCust(QStringLiteral("FNO"), picked1);
        else if (!picked1.isEmpty())
            LoadCard(picked1);
        else if (!picked2.isEmpty())
            LookupCust(QStringLiteral("FNO"), picked2);
        SetFocusByCode(6);
    }
    // UPDATE means the counterpart data changed, so the name list is reloaded. It can come
    // together with OK.
    if (result.contains(QStringLiteral("UPDATE")))
        loadNameList();
}

// ---- browsing -------------------------------------------------------------------------------

CashBillWindow::Opened CashBillWindow::OpenBill(const QString& direction, const QString& period, const QString& word,
                                                const QString& number, qint32 serial)
{
    // When the bill in entry is kept, nothing is fetched.
    if (!enterBrowsing())
        return Opened::Kept;
    db::Recordset rs;
    const Opened found = findBill(direction, period, word, number, serial, rs);
    // NotFound and Kept return before any box is touched, so the current boxes stay as they were.
    if (found != Opened::Shown)
        return found;
    auto text = [&rs](const QString& column) { return vb::CStr(NullToEmpty(rs.Fields(column))); };
    txtField[0]->setText(text(QStringLiteral("FSerialNum")));
    txtField[1]->setText(text(QStringLiteral("FPeriod")));
    txtField[2]->setText(text(QStringLiteral("FGroup")));
    txtField[3]->setText(text(QStringLiteral("FNum")));
    txtField[4]->setText(dateText(rs));
    if (st.Receipt) {
        txtField[5]->setText(text(QStringLiteral("FClientNo")));
        txtField[9]->setText(text(QStringLiteral("FCardNo")));
    } else {
        txtField[5]->setText(text(QStringLiteral("FCustNo")));
    }
    const stock::Decimal amount = stock::ReadNumber(text(QStringLiteral("FAmount")));
    // The stored amount is multiplied by st.BillDirection. For example, a stored −100 with
    // direction −1 is shown as 100.
    txtField[6]->setText((amount * stock::Decimal::fromInt(st.BillDirection)).plainText());
    txtField[7]->setText(text(QStringLiteral("FNote")));
    txtField[8]->setText(text(QStringLiteral("F制单人")));
    if (st.Settlement) {
        const QSignalBlocker quiet(Combo[2]);
        // When the word is not in the method list, findText gives −1, and the word still shows as
        // the edit text.
        Combo[2]->setCurrentIndex(Combo[2]->findText(txtField[2]->text()));
        Combo[2]->setEditText(txtField[2]->text());
    }
    rs.Close();
    // The name is filled from the code. Flags are then cleared, so browsing shows no pending
    // edits.
    LookupCust(QStringLiteral("FNO"), txtField[5]->text());
    ResetDataChanged();
    return Opened::Shown;
}

// ---- the save -------------------------------------------------------------------------------

cash::CashBill CashBillWindow::CurrentBill() const
{
    cash::CashBill b = headerBill();
    b.CardNo = txtField[9]->text().trimmed();
    b.ShiftId = G().ShiftId;
    return b;
}

bool CashBillWindow::SaveBill()
{
    // The boxes are trimmed in place first, so after the save they show exactly what was stored.
    for (int i = 1; i <= 9; ++i)
        txtField[std::size_t(i)]->setText(txtField[std::size_t(i)]->text().trimmed());
    cash::GatherSaveRules rules;
    // Receipts follow FInputClientRule and payments follow FInputCustRule for whether a
    // counterpart is required.
    rules.CounterpartRule = Setting(st.Receipt ? QStringLiteral("FInputClientRule") : QStringLiteral("FInputCustRule"));
    return showSaved(cash::SaveGatherBill(AisConnection(), st, CurrentBill(), rules), QString());
}

void CashBillWindow::PrintBill()
{
    // The DR line picks the style, 58mm when absent. 普通 prints a page; the three slip widths print
    // a slip on the PL device, L when absent.
    const QString style = GetLineValue(st.PrintSetup, QStringLiteral("DR"), QStringLiteral("58mm"));
    const qint32 serial = WholeValue(txtField[0]->text());
    if (style == u"普通") {
        if (st.Receipt)
            PrintGatherPage(serial, st.PrintSetup);
        else
            PrintPaymentPage(serial, st.PrintSetup);
    } else if (style == u"58mm" || style == u"75mm" || style == u"120mm") {
        const QString device = GetLineValue(st.PrintSetup, QStringLiteral("PL"), QStringLiteral("L"));
        if (st.Receipt)
            PrintGatherSlip(serial, st.PrintSetup, device, style);
        else
            PrintPaymentSlip(serial, st.PrintSetup, device, style);
    } else {
        MsgBox(QStringLiteral("指定打印模式不存在！"), vbInformation, QStringLiteral("单据打印"));
    }
}

// ---- buttons and keys -----------------------------------------------------------------------

void CashBillWindow::pickerClick(int index)
{
    // Only Cmd[2] ("...") is a picker in this window.
    if (index == 2)
        PickerClick();
}

VbForm::Key CashBillWindow::Form_KeyDown(QKeyEvent* e)
{
    const bool plain = !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    QWidget* active = form.activeControl();
    switch (e->key()) {
    case Qt::Key_F1:
        MsgBox(Spec.HelpLines.join(CrLf), vbInformation, QStringLiteral("帮助"));
        return VbForm::Key::Used;
    // F2 is taken and does nothing.
    case Qt::Key_F2:
        return VbForm::Key::Used;
    case Qt::Key_F3:
        // F3 acts as 保存并新增.
        Cmd_Click(1);
        return VbForm::Key::Used;
    case Qt::Key_F4:
        if (Cmd[2]->isEnabled())
            PickerClick();
        return VbForm::Key::Used;
    case Qt::Key_F5:
    case Qt::Key_F6:
        // Only an unmodified F5 or F6 moves the focus, down or up from the active control. With
        // Shift, Ctrl or Alt the key goes on to default handling.
        if (!plain)
            return VbForm::Key::Default;
        if (active)
            MoveFocus(active, e->key() == Qt::Key_F5 ? QStringLiteral("DOWN") : QStringLiteral("UP"));
        return VbForm::Key::Used;
    case Qt::Key_F12:
        if (!plain)
            return VbForm::Key::Default;
        // Goes through the toolbar handler, so the drawer opens only while its button is visible.
        ToolBar_ButtonClick(QStringLiteral("钱箱"));
        return VbForm::Key::Used;
    default:
        break;
    }
    return VbForm::Key::Default;
}

// ---- the toolbar ----------------------------------------------------------------------------

void CashBillWindow::ToolBar_ButtonClick(const QString& key)
{
    if (key == u"保存") {
        saveOrBrowse(key);
    } else if (key == u"钱箱") {
        if (Buttons[key]->isVisible()) {
            QString setup = st.PrintSetup;
            // A copy is passed, so whatever OpenCashBox does to its argument stays off
            // st.PrintSetup.
            OpenCashBox(Setting(QStringLiteral("FDoorIO")), setup);
        }
    } else if (key == u"打印") {
        ToolBar_ButtonMenuClick(key);
    } else if (key == u"往来帐") {
        balances();
    } else if (key == u"定位") {
        locate();
    } else if (key == u"下一张") {
        // Moving past the last bill starts a new one. 上一张 at the first bill just stays.
        if (OpenBill(QStringLiteral("NEXT"), Param.Period, st.KindWord, QString(), WholeValue(txtField[0]->text()))
            == Opened::NotFound)
            StartNewBill();
    } else if (key == u"上一张") {
        OpenBill(QStringLiteral("PREV"), Param.Period, st.KindWord, QString(), WholeValue(txtField[0]->text()));
    } else if (key == u"关闭") {
        close();
    }
}

void CashBillWindow::locate()
{
    const QString name = Param.BillName;
    const bool settlement = st.KindWord == SettlementWord;
    // Settlement kinds need word and number ("现金-123"). Other kinds need only the number and use
    // the kind's word.
    const QString prompt = settlement
        ? CrLf + QStringLiteral(" 请输入") + name + QStringLiteral("‘单字-单号’。") + CrLf + u'\n'
              + QStringLiteral("（注意：输入格式=单字-单号，例如：现金-123）")
        : CrLf + QStringLiteral(" 请输入") + name + QStringLiteral("‘") + st.KindWord + QStringLiteral("’单号。") + CrLf
              + u'\n' + QStringLiteral("（注意：输入格式=单号，例如：123）");
    const QString answer = askLocate(prompt, QStringLiteral("查找指定") + name);
    if (answer.isEmpty())
        return;
    QString word;
    QString number;
    const qsizetype dash = answer.indexOf(u'-');
    if (dash >= 0) {
        word = answer.left(dash);
        // Everything before the first dash is the word. The rest is passed through ValueText, so
        // "现金-007" asks for 现金 number 7.
        number = ValueText(answer.mid(dash + 1));
    } else if (settlement) {
        MsgBox(QStringLiteral("没有指定‘单字’！"), vbInformation);
        return;
    } else {
        word = st.KindWord;
        number = ValueText(answer);
    }
    auto refuse = [](const QString& what) {
        MsgBox(QStringLiteral("指定的‘单字’不是") + what + QStringLiteral("的有效单字。"), vbInformation);
    };
    if (st.Receipt) {
        // A receipt word must be one of the five receipt words. A non-settlement kind must match
        // its own word, and a settlement kind refuses 应收.
        if (word != u"应收" && word != u"现金" && word != StoredValue && word != u"现金券" && word != u"免单")
            return refuse(QStringLiteral("收款单"));
        if ((!settlement && word != st.KindWord) || (settlement && word == u"应收"))
            return refuse(name);
    } else {
        if (word != u"应付" && word != u"付")
            return refuse(QStringLiteral("付款单"));
        if (word != st.KindWord)
            return refuse(name);
    }
    // The empty direction and serial 0 ask for the bill by word and number. Kept (the user kept
    // the entry) stays silent.
    if (OpenBill(QString(), Param.Period, word, number, 0) == Opened::NotFound)
        MsgBox(QStringLiteral("指定的") + name + QStringLiteral("不存在。"), vbInformation);
}

void CashBillWindow::balances()
{
    OpenRequest request{QStringLiteral("dlgSet"),
                        {{QStringLiteral("Result"), QString()},
                         {QStringLiteral("Kind"), st.Receipt ? QStringLiteral("GatheringGroup") : QStringLiteral("PaymentGroup")},
                         {QStringLiteral("Mode"), QStringLiteral("获取编码")},
                         {QStringLiteral("Col1"), txtField[5]->text()}},
                        QStringLiteral("Result"),
                        StatusTest::ContainsError,
                        ShowAs::Modal};
    if (OpenWindow(request, this).outcome == OpenOutcome::NotRegistered)
        return;
    // For stored-value bills, the dialog's answer is ignored and focus goes to the amount.
    if (txtField[2]->text() == StoredValue) {
        SetFocusByCode(6);
        return;
    }
    const QString result = ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Result")).value_or(QString());
    if (!result.contains(QStringLiteral("OK"))) {
        SetFocusByCode(5);
        return;
    }
    // Starting a new bill clears the boxes before they are filled. The code and name flags are
    // then cleared, so no look-up overwrites the dialog's values.
    if (BillMode() == ModeBrowse)
        StartNewBill();
    txtField[5]->setText(ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Col1")).value_or(QString()));
    {
        const QSignalBlocker quiet(DBCombo[0]);
        DBCombo[0]->setEditText(ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Col2")).value_or(QString()));
    }
    VbForm::SetDataChanged(txtField[5], false);
    VbForm::SetDataChanged(DBCombo[0], false);
    // The amount is Col3 made positive. For example, −250.5 becomes 250.5.
    stock::Decimal owed = stock::ReadNumber(ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Col3")).value_or(QString()));
    if (owed.sign() < 0)
        owed = owed * stock::Decimal::fromInt(-1);
    txtField[6]->setText(owed.plainText());
    SetFocusByCode(6);
}

// ---- registration ---------------------------------------------------------------------------

void registerCashWindows()
{
    RegisterWindow(QStringLiteral("FrmGatherBill"),
                   WindowClass{
                       .create = [](QWidget* owner) -> QWidget* {
                           // Every instance shares GatherBillParam, with GatherBillSpec describing
                           // what differs.
                           return new CashBillWindow(cash::GatherBillSpec(), GatherBillParam, owner);
                       },
                       .load = {},
                       .record = GadgetRecord(GatherBillParam),
                   });
    // The shift and payment windows are registered along with this one.
    registerShiftWindow();
    registerPaymentWindow();
}
