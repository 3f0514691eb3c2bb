// Moving through the sale window's boxes and checking what was typed: the control codes, the
// input chain and its run-time links, the check of each box when it is left, and the small
// handlers of the boxes (keys, focus, the client-name completion, the lists, the line grid).
#include "sale/ui/frmsales.h"

#include "cards/ui/cardswipebox.h"

#include "core/aissettings.h"
#include "core/ui/boundfields.h"
#include "core/globals.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/vbrt/vbrt.h"
#include "sale/salemoney.h"
#include "sale/salesparam.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

QString inputSetting(const char* name)
{
    return vb::CStr(GetAisSet(QString::fromUtf8(name), QStringLiteral("处理NULL=T")));
}

// The widest number a price, quantity or points box takes.
constexpr double InputValueLimit = 9e14;

bool inputIsTrue(const QLineEdit* flag)
{
    return flag->text().trimmed().toUpper() == u"TRUE";
}

// A rate written with at most two decimals and no trailing zeros ("0.##").
QString inputRateText(const QString& text)
{
    return PlainText(AmountOf(RoundedText(text, 2)));
}

int inputDecimals(const char* setting)
{
    return std::clamp(int(vb::Val(inputSetting(setting))), 0, 4);
}

// Passes the events of the window's boxes to the window.
class SaleBoxEvents : public QObject {
public:
    explicit SaleBoxEvents(FrmSales* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return window_->InputEvent(watched, event); }

private:
    FrmSales* window_;
};

} // namespace

// ---- control arrays and the chain ------------------------------------------------------------

void FrmSales::buildInput()
{
    // The boxes that only hold data for the checks and the save are never shown.
    for (int i : {0, 13, 20})
        txtField[i]->setParent(hidden);
    for (int i : {1, 2, 3})
        Combo[i]->setParent(hidden);

    form.addArray(QStringLiteral("txtField"), 0, txtField);
    form.addArray(QStringLiteral("txtDetail"), 100, txtDetail);
    form.addArray(QStringLiteral("txtClient"), 200, txtClient);
    form.addArray(QStringLiteral("txtCard"), 300, txtCard);
    form.addArray(QStringLiteral("txtGoods"), 400, txtGoods);
    form.addArray(QStringLiteral("Combo"), 500, Combo);
    form.addArray(QStringLiteral("DBCombo"), 600);   // the data list is never shown: no member
    form.addArray(QStringLiteral("Cmd"), 700, Cmd);

    // Header; card and client; the line editor and its buttons; the totals and the payments;
    // the bottom panel. Codes: txtField 0-99, txtDetail 100-, Combo 500-, Cmd 700-.
    form.setChain({
        {1, 501, -1}, {2, 3, 501}, {3, 4, 502}, {4, 14, 3},
        {19, 12, -1}, {12, 504, 19}, {504, 5, 0}, {5, 505, 504}, {505, 14, 5}, {14, 100, 505},
        {100, 101, 5}, {101, 102, 100}, {102, 103, 101}, {103, 15, 102}, {112, 15, 102}, {111, 15, 103},
        {701, 7, 103}, {702, 101, 100}, {703, 101, 100},
        {15, 26, 103}, {6, 25, 15}, {25, 26, 6}, {26, 24, 25}, {24, 7, 26},
        {7, 16, 24}, {16, 29, 7}, {29, 23, 16}, {23, 27, 29}, {27, 22, 23}, {22, 500, 27}, {30, 23, 29},
        {31, 22, 23}, {17, 9, 16},
        {9, 10, 22}, {500, 10, 9}, {10, 11, 500}, {11, 8, 10}, {8, -1, 11},
        {700, 0, 0}, {704, 0, 0},
        {0, 504, 503}, {501, 2, 502}, {502, 3, 504}, {503, 0, 19},
    });
    form.setLinks(FG, 100, 100);
    // Enter, Down and Up in the grid lead to the goods code, like everywhere else in the window.
    VbForm::SetKeptKeys(FG, VbForm::OwnKeys::None);

    form.setMover([this](QWidget* control, const QKeyEvent* e) {
        const int key = e->key();
        MoveFocus(control, key == Qt::Key_Up     ? QStringLiteral("UP")
                           : key == Qt::Key_Down ? QStringLiteral("DOWN")
                                                 : QStringLiteral("ENTER"));
    });
    // Leaving by Tab or a click checks the text boxes only while a bill is entered, and of
    // the lists only the client name.
    form.setValidator([this](QWidget* c, VbForm::Leave) {
        const QString array = form.arrayOf(c);
        if (array == u"Combo")
            return c != Combo[5] || ValidateControl(c);
        if (SalesParam.Mode != SaleModeNew || (array != u"txtField" && array != u"txtDetail"))
            return true;
        return ValidateControl(c);
    });

    Combo[5]->setCompleter(nullptr);
    Combo[5]->setInsertPolicy(QComboBox::NoInsert);
    connect(Combo[5], &QComboBox::editTextChanged, this, [this]() { clientNameChanged(); });
    for (int i : {0, 1, 4, 5})
        connect(Combo[i], &QComboBox::activated, this, [this, i]() { comboClick(i); });

    // The row reached in the grid (a filler row too) is shown in the line editor.
    connect(FG, &BillGrid::CurrentCellChanged, this, [this](int, int) {
        if (SalesParam.Mode != SaleModeBrowse && FG->currentIndex().isValid())
            LoadRowToEditor(FG->currentIndex().row() + 1);
    });
}

// The key filter of every box first, then the window's own handling of the boxes' keys in
// front of it (a later filter sees the key first).
void FrmSales::installBoxKeys()
{
    for (QLineEdit* box : txtField)
        if (box != txtField[14] && box != txtField[23])
            InstallKeyFilter(box);
    for (QLineEdit* box : txtDetail)
        InstallKeyFilter(box);
    txtField[14]->setAttribute(Qt::WA_InputMethodEnabled, false);
    txtField[23]->setAttribute(Qt::WA_InputMethodEnabled, false);
    if (!boxEvents_)
        boxEvents_ = new SaleBoxEvents(this);
    for (QLineEdit* box : txtField) {
        box->installEventFilter(boxEvents_);
        InstallFocusColors(box);
    }
    for (QLineEdit* box : txtDetail) {
        box->installEventFilter(boxEvents_);
        InstallFocusColors(box);
    }
    Combo[5]->installEventFilter(boxEvents_);
    InstallFocusColors(Combo[5]);
    FG->installEventFilter(boxEvents_);
}

// ---- moving ------------------------------------------------------------------------------------

void FrmSales::MoveFocus(QWidget* control, const QString& how)
{
    if (!control)
        return;
    // A swipe after an Enter in the card box starts afresh.
    if (control == txtField[14] && !st.CardKeyboardEntry)
        cardSwipe_.Reset();
    if (!ValidateControl(control))
        return;
    // Read after the check: a found goods code changes the link of its box.
    int next = form.nextCode(control);
    const int previous = form.previousCode(control);
    const QString word = how.toUpper();
    if (word == u"ENTER" && form.arrayOf(control) == u"txtDetail") {
        // Enter on the last box of a line goes to the ＋ button, which commits it.
        const int index = form.indexOf(control);
        const QString billWord = txtField[2]->text();
        const bool pointsShown = Buttons[QStringLiteral("积分显示")]->isChecked();
        const bool noteOrRate = index == 3 || index == 12;
        if ((billWord == u"销" && noteOrRate) || (billWord == u"退销" && ((noteOrRate && !pointsShown) || index == 11))
            || (billWord == u"兑" && index == 3))
            next = 701;
    }
    if (word == u"ENTER" || word == u"DOWN")
        form.Walk(next, VbForm::Direction::Next);
    else if (word == u"UP")
        form.Walk(previous, VbForm::Direction::Previous);
}

// ---- checking a box ------------------------------------------------------------------------------

void FrmSales::showInputMessage(const QString& text)
{
    MsgBox(text, vbInformation, G().AppTitle);
}

bool FrmSales::ValidateControl(QWidget* control)
{
    const QString kind = form.arrayOf(control).toUpper();
    static const QStringList checked = {QStringLiteral("COMBO"),    QStringLiteral("DBCOMBO"),
                                        QStringLiteral("TXTFIELD"), QStringLiteral("TXTDETAIL"),
                                        QStringLiteral("TXTCARD"),  QStringLiteral("TXTCLIENT"),
                                        QStringLiteral("TXTGOODS")};
    if (!checked.contains(kind))
        return true;
    if (!VbForm::DataChanged(control) || SalesParam.Mode == SaleModeBrowse)
        return true;

    auto* box = qobject_cast<QLineEdit*>(control);
    const QString text = box ? box->text() : QString();
    const auto amountText = [this](vb::Currency v, bool blankWhenZero) {
        return blankWhenZero && v == vb::Currency() ? QString() : RoundedText(v, st.AmountDecimals);
    };
    const auto untickAccount = [this]() { ChkGatherOpt[2]->setChecked(false); };
    const auto clientTotals = [this]() {
        txtCard[13]->setText(txtCard[18]->text());
        txtCard[14]->setText(txtCard[19]->text());
    };
    bool ok = true;
    switch (form.codeOf(control)) {
    case 505: {   // client name
        const QString name = Combo[5]->currentText();
        LoadCard(QString());
        if (LoadClient(QStringLiteral("FClientName"), name)) {
            LabClientType->setText(QStringLiteral("［客户］"));
            clientTotals();
        } else {
            LabClientType->clear();
            setComboTextLocked(Combo[5], name);
            VbForm::SetDataChanged(Combo[5], false);
        }
        untickAccount();
        break;
    }
    case 4: {   // bill date, when given by hand
        if (!ChkDate->isChecked())
            break;
        const QDateTime when = vb::ParseDateText(text.trimmed());
        if (when.isValid()) {
            box->setText(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        } else {
            showInputMessage(QStringLiteral("输入单据日期时间无效。"));
            box->setText(vb::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            ok = false;
        }
        break;
    }
    case 21: {   // points of the bill
        const vb::Currency v = AmountOf(text);
        // Points redeemed on an exchange are taken off the card: fewer than none would add to it.
        if (st.MarkSign < 0 && st.BillDirection > 0 && v < vb::Currency()) {
            box->clear();
            showInputMessage(QStringLiteral("积分不能小于零！"));
            ok = false;
            break;
        }
        QString message;
        if (v != vb::Currency()) {
            if (!inputIsTrue(txtCard[6])) {
                box->clear();
                message = QStringLiteral("本卡不能用于积分，其“积分”属性被禁止。");
            } else if (AmountOf(txtCard[2]->text()) < v) {
                message = QStringLiteral("超出会员卡累计积分！");
                box->setText(txtCard[2]->text());
            }
        }
        if (!message.isEmpty())
            showInputMessage(message);
        box->setText(amountText(AmountOf(box->text()), true));
        break;
    }
    case 5: {   // client number
        LoadCard(QString());
        ok = LoadClient(QStringLiteral("FClientNo"), txtField[5]->text());
        if (ok)
            clientTotals();
        LabClientType->setText(txtField[5]->text().trimmed().isEmpty() ? QString() : QStringLiteral("［客户］"));
        untickAccount();
        break;
    }
    case 7:
    case 29:
    case 27:
    case 22:
    case 23:
    case 30:
    case 31: {   // payments
        const vb::Currency a = AmountOf(text);
        const vb::Currency r = AmountOf(txtField[24]->text());
        const vb::Currency zero;
        if ((r < zero && a > zero) || (r > zero && a < zero)) {
            box->clear();
            showInputMessage(QStringLiteral("结算金额方向与合计金额不符，请重新输入。"));
            ok = false;
        } else {
            box->setText(amountText(a, true));
            CalcGiveChange();
        }
        break;
    }
    case 26:   // rounding-off
        box->setText(amountText(AmountOf(text), true));
        CalcReceivable();
        break;
    case 14: {   // card number, as typed or read
        LabClientType->clear();
        ok = LoadCard(text);
        if (!txtField[14]->text().isEmpty()) {
            if (!txtField[5]->text().isEmpty())
                LabClientType->setText(QStringLiteral("［会员］"));
        } else {
            LoadClient(QStringLiteral("FClientName"), QString());
        }
        untickAccount();
        RecalcBill();
        form.SetFocusByCode(14);
        break;
    }
    case 15: {   // whole-bill discount rate
        if (st.RebateMode != u"单品折扣") {
            const QString low = vb::CStr(GetAisSet(QStringLiteral("FRebateLowSet"), QStringLiteral("处理NULL=T")));
            if (txtField[2]->text() == u"销" && vb::Val(text) < vb::Val(low)) {
                showInputMessage(QStringLiteral("指定折扣率超过最低折扣！"));
                box->setText(low);
                ok = false;
            } else if (text.contains(u'.')) {
                box->setText(inputRateText(text));
            }
        }
        RecalcBill();
        break;
    }
    case 16:   // stored-value card payment
        ok = validateStoredValue();
        break;
    case 9:   // salesperson number
        if (text.isEmpty())
            Combo[0]->setCurrentIndex(-1);
        else
            ok = LookupEmployee(QStringLiteral("FNO"), text);
        break;
    case 19:   // workstation
        if (!text.isEmpty())
            ok = LoadPos(QStringLiteral("FPosNo"), text);
        else
            Combo[3]->setCurrentIndex(-1);
        break;
    case 100: {   // goods code: code, mnemonic or bar code
        QString code = text;
        code.remove(u'\r').remove(u'\n');
        if (code != text)
            box->setText(code);
        if (!code.isEmpty()) {
            ok = LookupGoods(code, QString(), QString());
            if (ok)
                form.setLinks(box, VbForm::Locked(txtDetail[1]) ? 102 : 101, form.previousCode(box));
        }
        break;
    }
    case 101: {   // unit price
        const double v = vb::Val(text);
        if (txtDetail[9]->text() == u"计次") {
            box->setText(txtDetail[5]->text());
            showInputMessage(QStringLiteral("计次品项单价不能改变！"));
        } else if (std::fabs(v) > InputValueLimit) {
            box->clear();
            showInputMessage(SalesParam.BillName + QStringLiteral("价超出范围。"));
            ok = false;
        } else if (AmountOf(txtDetail[7]->text()) > AmountOf(text) && inputSetting("FChangeFlag") == u"限价") {
            box->clear();
            showInputMessage(SalesParam.BillName + QStringLiteral("价不得低于最低价格！"));
            ok = false;
        } else {
            box->setText(RoundedText(text, inputDecimals("FDecimalSnprc")));
        }
        break;
    }
    case 102:   // quantity
        if (std::fabs(vb::Val(text)) > InputValueLimit) {
            box->clear();
            showInputMessage(QStringLiteral("销货数量超出范围。"));
            ok = false;
        } else {
            box->setText(RoundedText(text, inputDecimals("FDecimalQty")));
        }
        break;
    case 111:   // line points
        if (std::fabs(vb::Val(text)) > InputValueLimit) {
            box->clear();
            showInputMessage(QStringLiteral("积分值超出范围。"));
            ok = false;
        } else {
            box->setText(RoundedText(text, 2));
        }
        break;
    case 112: {   // line discount rate
        if (text.isEmpty())
            break;
        if (txtDetail[13]->text() == u"禁用") {
            showInputMessage(QStringLiteral("本单品折扣禁用！"));
            box->clear();
            ok = false;
        } else if (txtField[2]->text() == u"销" && AmountOf(txtDetail[14]->text()) > AmountOf(text)) {
            showInputMessage(QStringLiteral("指定折扣率超过最低折扣！"));
            box->setText(txtDetail[14]->text());
            ok = false;
        } else if (text.contains(u'.')) {
            box->setText(inputRateText(text));
        }
        break;
    }
    default:
        break;
    }
    ResetDataChanged();
    if (!ok)
        VbForm::SetDataChanged(control, true);
    return ok;
}

// The stored-value payment may not run against the bill, nor exceed what is due or what the
// card holds; the box is corrected and the move goes on.
bool FrmSales::validateStoredValue()
{
    QLineEdit* box = txtField[16];
    const vb::Currency zero;
    const vb::Currency a = AmountOf(box->text());
    const vb::Currency r = AmountOf(txtField[24]->text());
    const vb::Currency b = AmountOf(txtCard[1]->text());
    const int d = st.BillDirection < 0 ? -1 : 1;
    const vb::Currency ad = d < 0 ? zero - a : a;   // the amounts in the bill's own direction
    const vb::Currency rd = d < 0 ? zero - r : r;
    // Stored value paid on a sale is taken off the card: less than nothing would add to it.
    // (Against a receivable above zero the wrong direction is the message.)
    if (d == 1 && a < zero && r <= zero) {
        box->clear();
        showInputMessage(QStringLiteral("金额不能小于零！"));
        CalcReceivable();
        return false;
    }
    QString message;
    if (a != zero) {
        if (d == 1 && !inputIsTrue(txtCard[9])) {
            box->clear();
            message = QStringLiteral("本卡不能用于结算，其“减值”属性被禁止。");
        } else if (d == -1 && !inputIsTrue(txtCard[5])) {
            box->clear();
            message = QStringLiteral("本卡不能用于结算，其“储值”属性被禁止。");
        } else if ((r < zero && a > zero) || (r > zero && a < zero)) {
            box->clear();
            showInputMessage(QStringLiteral("结算金额方向与合计金额不符，请重新输入。"));
        } else if (ad > zero && rd > zero && rd < b) {
            if (ad > rd) {
                message = QStringLiteral("超出消费金额！");
                box->setText(txtField[24]->text());
            }
        } else if (ad < zero && rd < zero) {
            if (ad < rd) {
                message = QStringLiteral("超出消费金额！");
                box->setText(txtField[24]->text());
            }
        } else if (ad > zero && rd > zero && rd >= b) {
            if (ad > b) {
                message = QStringLiteral("超出会员卡金额！");
                // The balance in the bill's direction: a return's amounts run negative.
                box->setText(d < 0 ? RoundedText(zero - b, st.AmountDecimals) : txtCard[1]->text());
            }
        }
    }
    if (!message.isEmpty())
        showInputMessage(message);
    CalcReceivable();
    return true;
}

// ---- the boxes' events -----------------------------------------------------------------------------

bool FrmSales::InputEvent(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return boxKey(control, static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        if (control == FG && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            DeleteDetailRow();
            return true;
        }
        return false;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (control == txtField[14] && !st.CardKeyboardEntry)
            cardSwipe_.Reset();
        if (control == Combo[5] && event->type() == QEvent::FocusOut)
            hideClientList();
        return false;
    case QEvent::InputMethod:
        // Nothing composes into the card box or the free-of-charge amount.
        return control == txtField[14] || control == txtField[23];
    default:
        return false;
    }
}

bool FrmSales::boxKey(QWidget* control, QKeyEvent* e)
{
    if (control == FG)
        return e->key() == Qt::Key_Delete;   // the row goes when the key is let go
    if (control == Combo[5])
        return clientNameKey(e);
    const QString array = form.arrayOf(control);
    const int keyAscii = KeyAsciiOf(e);
    if (array == u"txtDetail") {
        // The keypad plus commits the line; it never types a "+".
        return keyAscii != 0 && (st.LastKeyCode == 107 || VbForm::isKeypadPlus(e));
    }
    if (array != u"txtField")
        return false;
    const int index = form.indexOf(control);
    if (index == 14)
        return cardBoxKey(e);
    if (keyAscii == ' ') {
        // Space in a payment box or the rounding-off box reverses the tick of its kind.
        QCheckBox* check = index == 26 ? ChkYSOpt[0] : nullptr;
        for (const GatherKind& k : st.GatherKinds)
            if (k.BoxIndex == index)
                check = ChkGatherOpt[k.CheckIndex];
        if (check) {
            if (check->isEnabled() && check->isVisibleTo(this)) {
                check->setFocus(Qt::OtherFocusReason);
                check->setChecked(!check->isChecked());
            }
            return true;
        }
    }
    if (index == 23 && keyAscii != 0) {
        // The free-of-charge amount always takes a currency number, whatever its own tag.
        const QString own = VbForm::Tag(control);
        VbForm::SetTag(control, QStringLiteral("6"));
        const int key = FilterKeyAscii(control, keyAscii);
        VbForm::SetTag(control, own);
        return key == 0;
    }
    return false;
}

bool FrmSales::cardBoxKey(QKeyEvent* e)
{
    QLineEdit* box = txtField[14];
    const int keyAscii = KeyAsciiOf(e);
    if (keyAscii == 0)
        return false;
    if (st.CardKeyboardEntry)
        return FilterKeyAscii(box, keyAscii) == 0;
    // Card reader only: the box is locked and takes a number only as a whole swipe.
    TakeSwipeKey(cardSwipe_, box, keyAscii);
    FilterKeyAscii(box, keyAscii);
    return true;
}

// ---- the client name -------------------------------------------------------------------------------

bool FrmSales::clientNameKey(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    case Qt::Key_Escape:
        Combo[5]->hidePopup();
        return false;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!VbForm::Locked(Combo[5]))
            stepClientName(e->key() == Qt::Key_Left ? -1 : 1);
        return true;
    default:
        // Typed characters arrive; every other key does nothing here.
        return KeyAsciiOf(e) == 0;
    }
}

// Left and Right step through the list of clients and load the client reached.
bool FrmSales::stepClientName(int step)
{
    QComboBox* box = Combo[5];
    if (box->count() == 0)
        return false;
    int index = box->findText(box->currentText(), Qt::MatchFixedString);
    index = index < 0 ? (step > 0 ? 0 : box->count() - 1) : std::clamp(index + step, 0, box->count() - 1);
    VbForm::SetLocked(box, true);
    box->setCurrentIndex(index);
    box->setEditText(box->itemText(index));
    VbForm::SetLocked(box, false);
    comboClick(5);
    return true;
}

// Typing a client's name completes it with the first client whose name begins with what
// stands left of the caret.
void FrmSales::clientNameChanged()
{
    QComboBox* box = Combo[5];
    QLineEdit* edit = box->lineEdit();
    if (!VbForm::Locked(box) && edit) {
        VbForm::SetLocked(box, true);
        const int caret = edit->cursorPosition();
        const QString prefix = edit->text().left(caret);
        int found = -1;
        for (int i = 0; i < box->count() && found < 0; ++i)
            if (box->itemText(i).startsWith(prefix, Qt::CaseInsensitive))
                found = i;
        if (found >= 0) {
            box->setCurrentIndex(found);
            if (box->currentText() != box->itemText(found))
                box->setEditText(box->itemText(found));
        } else if (edit->text() != prefix) {
            edit->setText(prefix);
        }
        edit->setCursorPosition(caret);
        VbForm::SetLocked(box, false);
        // The list opens on the entry found while the operator types on in the box.
        if (found >= 0 && !prefix.isEmpty() && box->hasFocus())
            showClientList(found);
        else
            hideClientList();
    }
    VbForm::SetDataChanged(box, true);
}

void FrmSales::showClientList(int current)
{
    QComboBox* box = Combo[5];
    if (!clientList_) {
        // A window that never takes the focus or the keyboard: the name box keeps both.
        clientList_ = new QListWidget(this);
        clientList_->setObjectName(QStringLiteral("ClientList"));
        clientList_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        clientList_->setAttribute(Qt::WA_ShowWithoutActivating);
        clientList_->setFocusPolicy(Qt::NoFocus);
        connect(clientList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            const int row = clientList_->row(item);
            hideClientList();
            QComboBox* names = Combo[5];
            if (row < 0 || row >= names->count() || VbForm::Locked(names))
                return;
            VbForm::SetLocked(names, true);
            names->setCurrentIndex(row);
            names->setEditText(names->itemText(row));
            VbForm::SetLocked(names, false);
            comboClick(5);
        });
    }
    if (clientList_->count() != box->count()) {
        clientList_->clear();
        for (int i = 0; i < box->count(); ++i)
            clientList_->addItem(box->itemText(i));
    }
    clientList_->setCurrentRow(current);
    clientList_->scrollToItem(clientList_->currentItem());
    const int rows = std::min(8, std::max(1, clientList_->count()));
    clientList_->setGeometry(QRect(box->mapToGlobal(QPoint(0, box->height())),
                                   QSize(box->width(), rows * clientList_->sizeHintForRow(0) + 2 * clientList_->frameWidth())));
    clientList_->show();
}

void FrmSales::hideClientList()
{
    if (clientList_)
        clientList_->hide();
}

// What picking an entry of a list does.
void FrmSales::comboClick(int index)
{
    QComboBox* box = Combo[index];
    const QString picked = box->currentIndex() >= 0 ? box->currentText() : QString();
    switch (index) {
    case 0:
        if (box->currentIndex() >= 0)
            LookupEmployee(QStringLiteral("FNAME"), picked);
        else
            txtField[9]->clear();
        break;
    case 1:
        txtField[2]->setText(picked);
        MakeBillNumber(QStringLiteral("销货单"), picked);
        break;
    case 4:
        txtField[20]->setText(picked.left(3).remove(u' '));
        break;
    case 5: {
        if (VbForm::Locked(box))
            break;
        const QString name = box->currentText();
        LoadCard(QString());
        if (LoadClient(QStringLiteral("FClientName"), name)) {
            LabClientType->setText(QStringLiteral("［客户］"));
            txtCard[13]->setText(txtCard[18]->text());
            txtCard[14]->setText(txtCard[19]->text());
        } else {
            LabClientType->clear();
            setComboTextLocked(box, name);
            VbForm::SetDataChanged(box, false);
        }
        break;
    }
    default:
        break;
    }
}
