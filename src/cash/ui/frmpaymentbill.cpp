/*
 * Builds and runs the window for other-income and expense bills on top of the cash-bill frame. The
 * constructor lays out the controls and binds each box to a column. openingSteps then fills the
 * lists and either starts a new bill or opens one for browsing. While a bill is entered,
 * ValidateControl checks each changed box or list and copies picks into the hidden code boxes.
 * OpenBill fills the boxes from a stored row, and SaveBill hands CurrentBill to the income save.
 * Text changes raise per-control change flags, so every step that fills boxes from code ends with
 * ResetDataChanged or LockHeader, which clear those flags so the filled text is not taken for
 * typing.
 */
#include "cash/ui/frmpaymentbill.h"

#include "bills/billkinds.h"
#include "cash/cashlookup.h"
#include "cash/incomesave.h"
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
#include "stock/stocknumbers.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

// The single opening record; the registered factory passes it by reference to each window it
// creates.
PaymentBillParamRecord PaymentBillParam;

namespace {

// An amount as the boxes show it: FDecimalJE places; zero shows as nothing.
QString amountText(const stock::Decimal& value)
{
    // Zero gives an empty string, so a blank box and a zero amount look the same; any other value
    // gets the number of places named by FDecimalJE.
    return value.isZero() ? QString() : stock::NumberText(value, stock::Places(QStringLiteral("FDecimalJE")));
}

stock::Decimal absolute(const stock::Decimal& v)
{
    return v.sign() < 0 ? -v : v;
}

} // namespace

using namespace cashui;

FrmPaymentBill::FrmPaymentBill(BillParam& param, QWidget* parent) : CashBillFrame(cash::PaymentBillSpec(), param, parent)
{
    buildControls();
    wireChain();
}

// ---- layout ---------------------------------------------------------------------------------

void FrmPaymentBill::buildControls()
{
    setFixedSize(Twips(8355), Twips(4875));
    setStyleSheet(QStringLiteral("FrmPaymentBill { background: #FDFFEE; }"));
    // Sizes the arrays as txtField 0–12, Combo 0–4, DBCombo 0 and Cmd 0–4. txtField 0–4 and
    // Combo[1] are not created in this function, yet the binding loop below dereferences every
    // txtField and Combo[1] is used after it. So they must be non-null by then.
    txtField.assign(13, nullptr);
    Combo.assign(5, nullptr);
    DBCombo.assign(1, nullptr);
    Cmd.assign(5, nullptr);

    ToolBar = nullptr;
    addBrowseButtons();
    // Only the caption changes; the key stays 定位, which ToolBar_ButtonClick matches.
    Buttons[QStringLiteral("定位")]->setText(QStringLiteral("定位单据"));
    addSaveButton();
    addPrintButton();
    // The key 类型 is routed by ToolBar_ButtonClick to typePicker(true).
    addButton(QStringLiteral("类型"), QStringLiteral("类型"), QStringLiteral("类型设置"), QStyle::SP_FileDialogNewFolder);
    addCloseButton();
    buildNumberRows();

    // Adding 45 twips lowers each caption so it lines up with the text of the 330-twip box on the
    // same row.
    auto label = [this](const QString& text, int x, int y) { return TwipsLabel(text, this, x, y + 45); };
    // NoInsert keeps typed text from being added to an editable list as a new item. Each list is
    // stored in Combo at its index.
    auto list = [this](int index, int x, int y, int w, bool editable) {
        auto* c = new QComboBox(this);
        c->setObjectName(QStringLiteral("Combo%1").arg(index));
        c->setEditable(editable);
        if (editable)
            c->setInsertPolicy(QComboBox::NoInsert);
        c->setGeometry(Twips(x), Twips(y), Twips(w), Twips(330));
        Combo[std::size_t(index)] = c;
        return c;
    };
    // With autoDefault off, pressing Enter in a box does not press a "..." button.
    auto picker = [this](int index, int x, int y) {
        Cmd[std::size_t(index)] = new QPushButton(QStringLiteral("..."), this);
        Cmd[std::size_t(index)]->setObjectName(QStringLiteral("Cmd%1").arg(index));
        Cmd[std::size_t(index)]->setGeometry(Twips(x), Twips(y), Twips(400), Twips(330));
        Cmd[std::size_t(index)]->setAutoDefault(false);
    };

    // The counterpart row.
    lblDW_no = label(QStringLiteral("客户编号："), 200, 2230);
    txtField[5] = newBox(this, QStringLiteral("txtField5"), 1200, 2230, 1500);
    lblDW_name = label(QStringLiteral("客户名称："), 3000, 2230);
    DBCombo[0] = new QComboBox(this);
    DBCombo[0]->setObjectName(QStringLiteral("DBCombo0"));
    DBCombo[0]->setEditable(true);
    DBCombo[0]->setInsertPolicy(QComboBox::NoInsert);
    DBCombo[0]->setGeometry(Twips(4000), Twips(2230), Twips(2800), Twips(330));
    // pickerClick routes index 2 to counterpartPicker.
    picker(2, 6850, 2230);

    // The type and the department.
    LblType = label(QStringLiteral("收入类型："), 200, 2630);
    list(2, 1200, 2630, 2000, true);
    // pickerClick routes index 4 to typePicker(false).
    picker(4, 3250, 2630);
    label(QStringLiteral("部    门："), 4000, 2630);
    // The department list shows names. LookupDept keeps the matching code in the hidden
    // txtField[12].
    list(3, 5000, 2630, 2250, true);

    // The amount, the cash part and the part left on account.
    QFont figures = font();
    figures.setPointSize(12);
    figures.setBold(true);
    lblJE = label(QStringLiteral("收入金额："), 200, 3030);
    txtField[6] = newBox(this, QStringLiteral("txtField6"), 1200, 3030, 1600);
    label(QStringLiteral("现金结算："), 3000, 3030);
    txtField[11] = newBox(this, QStringLiteral("txtField11"), 4000, 3030, 1600);
    for (int i : {6, 11}) {
        txtField[std::size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        txtField[std::size_t(i)]->setFont(figures);
    }
    label(QStringLiteral("挂帐"), 5800, 3030);
    // Text1 is red, read-only and takes no focus, so it sits outside the tab order. Only onAccount
    // writes to it.
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(Twips(6300), Twips(3030), Twips(1500), Twips(330));
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette red = Text1->palette();
    red.setColor(QPalette::Text, Qt::red);
    Text1->setPalette(red);

    label(QStringLiteral("备    注："), 200, 3430);
    txtField[7] = newBox(this, QStringLiteral("txtField7"), 1200, 3430, 6600);
    label(QStringLiteral("制单"), 200, 3830);
    txtField[8] = newBox(this, QStringLiteral("txtField8"), 1200, 3830, 1500);
    label(QStringLiteral("经办人"), 3000, 3830);
    txtField[9] = newBox(this, QStringLiteral("txtField9"), 4000, 3830, 1800);
    // The employee list covers the same spot as txtField[9]. showEmployeeList shows the list only
    // while a new bill is entered, and a pick is copied into the box.
    list(4, 4000, 3830, 1800, false);
    Combo[4]->hide();

    // The buttons stand inside the window's 4875 twips, under the rows.
    buildButtons(4330, 3400);

    // What the window keeps out of sight.
    auto* hidden = new QFrame(this);
    hidden->setGeometry(0, 0, 1, 1);
    hidden->hide();
    txtField[10] = newBox(hidden, QStringLiteral("txtField10"), 0, 0, 100);
    txtField[12] = newBox(hidden, QStringLiteral("txtField12"), 0, 0, 100);
    Combo[0] = new QComboBox(hidden);
    Combo[0]->setObjectName(QStringLiteral("Combo0"));

    // Bound columns, and the boxes in the tab order.
    const char* const fields[] = {"FSerialNum", "FPeriod", "FGroup",  "FNum",  "FDate",      "FClientNo", "FAmount",
                                  "FNote",      "F制单人", "F经办人", "FType", "FGathering", "FDeptNo"};
    // Box i is bound to fields[i]. Only boxes 3–7 and 10–12 are tab stops, so serial, period,
    // group, maker and employee are never reached by Tab and are left alone by LockHeader. Every
    // textChanged, including setText from code, raises the change flag.
    for (int i = 0; i < 13; ++i) {
        QLineEdit* box = txtField[std::size_t(i)];
        SetDataField(box, QString::fromUtf8(fields[i]));
        VbForm::SetTabStop(box, i >= 3 && i != 8 && i != 9);
        InstallFocusColors(box);
        connect(box, &QLineEdit::textChanged, this, [box] { VbForm::SetDataChanged(box, true); });
        InstallKeyFilter(box);
    }
    InstallFocusColors(DBCombo[0]);
    InstallFocusColors(Combo[2]);
    InstallFocusColors(Combo[3]);
    // A pick from DBCombo[0] is checked at once unless the list is locked; typing only raises the
    // flag.
    connect(DBCombo[0], &QComboBox::editTextChanged, this, [this] { VbForm::SetDataChanged(DBCombo[0], true); });
    connect(DBCombo[0], &QComboBox::activated, this, [this] {
        if (VbForm::Locked(DBCombo[0]))
            return;
        VbForm::SetDataChanged(DBCombo[0], true);
        ValidateControl(DBCombo[0]);
    });
    for (int i : {2, 3, 4}) {
        QComboBox* c = Combo[std::size_t(i)];
        connect(c, &QComboBox::editTextChanged, this, [c] { VbForm::SetDataChanged(c, true); });
        // A pick from the list is taken at once.
        connect(c, &QComboBox::activated, this, [this, c] {
            if (VbForm::Locked(c))
                return;
            VbForm::SetDataChanged(c, true);
            ValidateControl(c);
        });
    }
    // Combo[1] is locked and off the tab order, but ValidateControl still handles it when its flag
    // is raised.
    VbForm::SetTabStop(Combo[1], false);
    VbForm::SetLocked(Combo[1], true);
    for (QComboBox* c : {Combo[1], Combo[2], Combo[3], Combo[4], DBCombo[0]})
        VbForm::SetKeptKeys(c, VbForm::OwnKeys::None);
}

// ---- opening --------------------------------------------------------------------------------

bool FrmPaymentBill::fillList(QComboBox* list, const QString& sql)
{
    // If the query fails, the function returns false and the list is left as it was.
    db::Recordset rs;
    if (!rs.Open(sql, AisConnection()))
        return false;
    // The blocker keeps clear and addItem from firing editTextChanged, which would raise the
    // list's change flag.
    const QSignalBlocker quiet(list);
    list->clear();
    // Adds one item per row, taken from FName, with a null shown as an empty string.
    for (; !rs.Eof(); rs.MoveNext())
        list->addItem(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FName")))));
    // The list ends with nothing picked and empty edit text, so no row is chosen for the user.
    list->setCurrentIndex(-1);
    if (list->isEditable())
        list->setEditText(QString());
    return true;
}

// Returns an empty string on success, or the text to show on failure. The steps run in order:
// kind, captions, name list, words, the three lists, binding, then the mode step.
QString FrmPaymentBill::openingSteps()
{
    const BillKind* kind = nullptr;
    if (const QString refused = openKind(kind); !refused.isEmpty())
        return refused;
    // The marks are assumed to exist for Param.BillName; they are dereferenced without a check.
    const cash::CashKindMarks* marks = Spec.Marks(Param.BillName);
    st.KindWord = kind->Word;
    // Receipt is true only when the kind's header table is GLIngather.
    st.Receipt = kind->HeaderTable == u"GLIngather";
    Param.Group = kind->Word;   // whatever the opener passed
    lblDW_no->setText(marks->CodeCaption);
    lblDW_name->setText(marks->NameCaption);
    lblJE->setText(marks->AmountCaption);
    LblType->setText(marks->TypeCaption);
    Cmd[4]->setToolTip(marks->TypeTip);
    Cmd[2]->setToolTip(marks->PickerTip);

    // A failed read of the names has no step text of its own: the box shows the error alone.
    if (const QString failed = loadNameList(); !failed.isEmpty())
        return u'\r' + failed;
    if (const QString failed = readWords(); !failed.isEmpty())
        return failed;
    // Fills the type, department and employee lists in that order. The first failed query stops
    // the opening with the connection's last error text.
    for (const auto& [list, sql] : {std::pair{Combo[2], QStringLiteral("Select * From ") + marks->TypeTable},
                                    std::pair{Combo[3], QStringLiteral("Select * From MMDept ORDER BY FNo ")},
                                    std::pair{Combo[4], QStringLiteral("Select * From MMEmployee")}})
        if (!fillList(list, sql))
            return AisConnection().LastError().Description;
    if (const QString bound = bindFields(); !bound.isEmpty())
        return bound;

    // In new mode the period is taken from the FCurrPeriod setting before StartNewBill. Other
    // modes load no bill here.
    if (Param.Mode == ModeNew) {
        Param.Period = vb::CStr(GetAisSet(QStringLiteral("FCurrPeriod"), QStringLiteral("处理NULL=T")));
        StartNewBill();
    } else if (Param.Mode == ModeBrowse) {
        // A browse that finds nothing shows the message and sets Mode to "ERROR", which the opener
        // reads to skip showing the window. The function still returns an empty string because the
        // message is already shown.
        if (const QString missing = openBrowsing(); !missing.isEmpty()) {
            MsgBox(missing, vbInformation, windowTitle());
            Param.Mode = QStringLiteral("ERROR");
        }
    }
    return QString();
}

// ---- a new bill -----------------------------------------------------------------------------

void FrmPaymentBill::showEmployeeList(bool entering)
{
    txtField[9]->setVisible(!entering);
    Combo[4]->setVisible(entering);
}

// Returns false and changes nothing when the frame refuses to start a new bill.
bool FrmPaymentBill::StartNewBill()
{
    if (!startNewFrame())
        return false;
    showEmployeeList(true);
    // Leaves period, group, date, maker and employee uncleared. Period, group and maker are
    // written just below.
    for (int i : {0, 3, 5, 6, 7, 10, 11, 12})
        txtField[std::size_t(i)]->clear();
    // Blocked, so emptying the lists raises no change flag.
    for (QComboBox* c : {DBCombo[0], Combo[2], Combo[3]}) {
        const QSignalBlocker quiet(c);
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    Text1->clear();
    txtField[1]->setText(vb::CStr(GetAisSet(QStringLiteral("FCurrPeriod"), QStringLiteral("处理NULL=T"))));
    txtField[2]->setText(Param.Group);
    txtField[8]->setText(G().OperatorName);
    // The proposed number depends on the group text just set.
    ProposeBillNumber(st.BillType, txtField[2]->text());
    // LockHeader(false) also clears the change flags raised by the texts set above.
    LockHeader(false);
    return true;
}

// Returns true at once outside new mode. In new mode the user is asked only when the amount or
// note holds non-blank text, and answering No returns false with the entry kept.
bool FrmPaymentBill::ConfirmAbandon()
{
    if (BillMode() != ModeNew)
        return true;
    if ((!txtField[6]->text().trimmed().isEmpty() || !txtField[7]->text().trimmed().isEmpty())
        && MsgBox(QStringLiteral("放弃本单据的保存吗？"), vbYesNo + vbQuestion, QStringLiteral("提示")) == vbNo)
        return false;
    // Abandoning leaves the window in browse mode with the employee box back, the header locked
    // and the flags cleared.
    ClearBill();
    Param.Mode = ModeBrowse;
    showEmployeeList(false);
    LockHeader(true);
    return true;
}

// Keeps the period in txtField[1] and the hidden Combo[0]. The cleared boxes raise their change
// flags; ConfirmAbandon follows with LockHeader, which clears them.
void FrmPaymentBill::ClearBill()
{
    txtField[0]->clear();
    for (std::size_t i = 2; i < txtField.size(); ++i)
        txtField[i]->clear();
    for (std::size_t i = 1; i < Combo.size(); ++i) {
        const QSignalBlocker quiet(Combo[i]);
        Combo[i]->setCurrentIndex(-1);
        if (Combo[i]->isEditable())
            Combo[i]->setEditText(QString());
    }
    const QSignalBlocker quiet(DBCombo[0]);
    DBCombo[0]->setCurrentIndex(-1);
    DBCombo[0]->setEditText(QString());
}

void FrmPaymentBill::LockHeader(bool locked)
{
    // Locks or unlocks only tab-stop controls, so the serial, period, group, maker and employee
    // boxes and Combo[1] keep their state.
    for (QLineEdit* e : txtField)
        if (VbForm::TabStop(e))
            VbForm::SetLocked(e, locked);
    for (std::size_t i = 1; i < Combo.size(); ++i)
        if (VbForm::TabStop(Combo[i]))
            VbForm::SetLocked(Combo[i], locked);
    if (VbForm::TabStop(DBCombo[0]))
        VbForm::SetLocked(DBCombo[0], locked);
    VScroll1->setEnabled(!locked);
    ResetDataChanged();
}

void FrmPaymentBill::ResetDataChanged()
{
    for (QLineEdit* e : txtField)
        VbForm::SetDataChanged(e, false);
    for (QComboBox* c : Combo)
        VbForm::SetDataChanged(c, false);
    VbForm::SetDataChanged(DBCombo[0], false);
}

// ---- the checks -----------------------------------------------------------------------------

// The part of the amount that the cash part leaves on account, shown beside it; nothing when
// the cash covers it all.
void FrmPaymentBill::onAccount()
{
    const stock::Decimal left = absolute(stock::ReadNumber(txtField[11]->text())) - stock::ReadNumber(txtField[6]->text());
    Text1->setText(left.sign() < 0 ? amountText(absolute(left)) : QString());
}

bool FrmPaymentBill::ValidateControl(QWidget* control)
{
    // Only txtField, DBCombo and Combo controls are checked, and a control whose flag is down
    // returns true with no work.
    const QString array = form.arrayOf(control);
    if (!control || (array != u"txtField" && array != u"DBCombo" && array != u"Combo"))
        return true;
    if (!VbForm::DataChanged(control))
        return true;
    bool ok = true;
    if (control == DBCombo[0]) {
        ok = LookupCust(QStringLiteral("FName"), DBCombo[0]->currentText().trimmed());
    } else if (control == txtField[4]) {
        // A date that DateText accepts is written back in its normalized form. Any other text is
        // replaced by today's date, with a message, and the check fails.
        if (const std::optional<QString> d = stock::DateText(txtField[4]->text())) {
            txtField[4]->setText(*d);
        } else {
            MsgBox(QStringLiteral("输入单据日期无效。"), vbInformation, G().AppTitle);
            txtField[4]->setText(Today());
            ok = false;
        }
    } else if (control == txtField[5]) {
        ok = LookupCust(QStringLiteral("FNO"), txtField[5]->text());
    } else if (control == txtField[6]) {
        // Reformats the amount and copies it into the cash box, so the cash covers it all and
        // onAccount clears Text1 for a positive amount.
        txtField[6]->setText(amountText(stock::ReadNumber(txtField[6]->text())));
        txtField[11]->setText(txtField[6]->text());
        // The cash part now covers the amount: nothing is left on account.
        onAccount();
    } else if (control == txtField[11]) {
        // onAccount reads the cash text before it is reformatted; ReadNumber parses it either way.
        onAccount();
        txtField[11]->setText(amountText(stock::ReadNumber(txtField[11]->text())));
    } else if (control == Combo[1]) {
        // With nothing picked, the group becomes empty, and the number is proposed again for the
        // new group.
        txtField[2]->setText(Combo[1]->currentIndex() >= 0 ? Combo[1]->currentText() : QString());
        ProposeBillNumber(st.BillType, txtField[2]->text());
    } else if (control == Combo[2]) {
        txtField[10]->setText(Combo[2]->currentText());
    } else if (control == Combo[3]) {
        ok = LookupDept(QStringLiteral("FName"), Combo[3]->currentText());
    } else if (control == Combo[4]) {
        txtField[9]->setText(Combo[4]->currentText());
    }
    // Clears every control's flag, not just this one's, including the flags raised by the setText
    // calls above. A failed control gets its flag back so it is checked again.
    ResetDataChanged();
    if (!ok)
        VbForm::SetDataChanged(control, true);
    return ok;
}

bool FrmPaymentBill::LookupDept(const QString& column, const QString& value)
{
    // Looks the department up in MMDept by FName or FNO, filling the code box txtField[12] and the
    // name list Combo[3]; it fails with 没有此部门！ when no row matches.
    return LookupCodeAndName(QStringLiteral("MMDept"), txtField[12], Combo[3], QStringLiteral("没有此部门！"), column, value);
}

// ---- browsing -------------------------------------------------------------------------------

FrmPaymentBill::Opened FrmPaymentBill::OpenBill(const QString& direction, const QString& period, const QString& word,
                                                const QString& number, qint32 serial)
{
    // When browsing cannot be entered, Kept is returned and the boxes are untouched. A findBill
    // result other than Shown is passed on as it is.
    if (!enterBrowsing())
        return Opened::Kept;
    db::Recordset rs;
    const Opened found = findBill(direction, period, word, number, serial, rs);
    if (found != Opened::Shown)
        return found;
    auto text = [&rs](const QString& column) { return vb::CStr(NullToEmpty(rs.Fields(column))); };
    const struct {
        int box;
        const char* column;
    } columns[] = {{0, "FSerialNum"}, {1, "FPeriod"},  {2, "FGroup"}, {3, "FNum"},      {5, "FClientNo"},
                   {7, "FNote"},      {8, "F制单人"}, {9, "F经办人"}, {10, "FType"}, {12, "FDeptNo"}};
    for (const auto& c : columns)
        txtField[std::size_t(c.box)]->setText(text(QString::fromUtf8(c.column)));
    txtField[4]->setText(dateText(rs));
    const stock::Decimal amount = stock::ReadNumber(text(QStringLiteral("FAmount")));
    // The stored amount is multiplied by the bill direction and shown as plain text, not through
    // amountText.
    txtField[6]->setText((amount * stock::Decimal::fromInt(st.BillDirection)).plainText());
    txtField[11]->setText(stock::ReadNumber(text(QStringLiteral("FGathering"))).plainText());
    {
        const QSignalBlocker quiet(Combo[2]);
        // findText gives -1 for a type name missing from the list, but the edit text is set
        // anyway, so the name still shows.
        Combo[2]->setCurrentIndex(Combo[2]->findText(txtField[10]->text()));
        Combo[2]->setEditText(txtField[10]->text());
    }
    // The row is closed before the lookups below.
    rs.Close();
    // The part left on account of the bill shown, not of the one shown before.
    onAccount();
    // The lookups fill the name list and department list from the codes just loaded.
    // ResetDataChanged then clears the flags the loading raised.
    LookupCust(QStringLiteral("FNO"), txtField[5]->text());
    LookupDept(QStringLiteral("FNO"), txtField[12]->text());
    ResetDataChanged();
    return Opened::Shown;
}

// ---- the save and the print -----------------------------------------------------------------

cash::CashBill FrmPaymentBill::CurrentBill() const
{
    // The frame's header part comes first; this window adds employee, type, cash, department code
    // and department name. The department name is read untrimmed.
    cash::CashBill b = headerBill();
    b.Employee = txtField[9]->text().trimmed();
    b.Type = txtField[10]->text().trimmed();
    b.CashText = txtField[11]->text().trimmed();
    b.DeptNo = txtField[12]->text().trimmed();
    b.DeptName = Combo[3]->currentText();
    return b;
}

bool FrmPaymentBill::SaveBill()
{
    // Trims every box except the serial. Trimming raises change flags, which the save does not
    // read.
    for (std::size_t i = 1; i < txtField.size(); ++i)
        txtField[i]->setText(txtField[i]->text().trimmed());
    // The department and client input rules come from the FInputDeptRule and FInputClientRule
    // settings.
    const cash::IncomeSaveRules rules{Setting(QStringLiteral("FInputDeptRule")),
                                      Setting(QStringLiteral("FInputClientRule"))};
    return showSaved(cash::SaveIncomeBill(AisConnection(), st, CurrentBill(), rules), QStringLiteral("提示"));
}

void FrmPaymentBill::PrintBill()
{
    // The style is read from the DR line of the print settings, defaulting to 普通. 58mm, 75mm and
    // 120mm print a slip whose PL line defaults to L; any other style only shows a message.
    const QString style = GetLineValue(st.PrintSetup, QStringLiteral("DR"), QStringLiteral("普通"));
    const qint32 serial = WholeValue(txtField[0]->text());
    if (style == u"普通") {
        PrintGLBillPage(st.BillType, serial, st.PrintSetup);
    } else if (style == u"58mm" || style == u"75mm" || style == u"120mm") {
        PrintGLBillSlip(st.BillType, serial, st.PrintSetup, GetLineValue(st.PrintSetup, QStringLiteral("PL"), QStringLiteral("L")),
                        style);
    } else {
        MsgBox(QStringLiteral("指定打印模式不存在！"), vbInformation, QStringLiteral("单据打印"));
    }
}

// ---- keys, buttons and the toolbar ----------------------------------------------------------

VbForm::Key FrmPaymentBill::Form_KeyDown(QKeyEvent* e)
{
    // F2 acts as button 1, and F4 acts as button 2 only while it is enabled. Other keys return
    // Default and get the normal handling.
    switch (e->key()) {
    case Qt::Key_F1:
        MsgBox(Spec.HelpLines.join(CrLf), vbInformation, QStringLiteral("帮助"));
        return VbForm::Key::Used;
    case Qt::Key_F2:
        Cmd_Click(1);
        return VbForm::Key::Used;
    case Qt::Key_F4:
        if (Cmd[2]->isEnabled())
            Cmd_Click(2);
        return VbForm::Key::Used;
    default:
        return VbForm::Key::Default;
    }
}

void FrmPaymentBill::pickerClick(int index)
{
    // Indexes other than 2 and 4 do nothing.
    if (index == 2)
        counterpartPicker();
    else if (index == 4)
        typePicker(false);
}

void FrmPaymentBill::counterpartPicker()
{
    // Opens dlgSet modally on the counterpart table with the current code in Col1. Its Result is
    // treated as failed when it contains an error.
    OpenRequest request{QStringLiteral("dlgSet"),
                        {{QStringLiteral("Result"), QString()},
                         {QStringLiteral("Kind"), st.CounterpartTable},
                         {QStringLiteral("Mode"), QStringLiteral("获取编码")},
                         {QStringLiteral("Col1"), txtField[5]->text()}},
                        QStringLiteral("Result"),
                        StatusTest::ContainsError,
                        ShowAs::Modal};
    if (OpenWindow(request, this).outcome == OpenOutcome::NotRegistered)
        return;
    const QString result = ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Result")).value_or(QString());
    // OK loads the counterpart by the returned code. UPDATE, checked separately, reloads the name
    // list, so one result can do both.
    if (result.contains(QStringLiteral("OK"))) {
        LookupCust(QStringLiteral("FNO"), ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Col1")).value_or(QString()));
        SetFocusByCode(502);
    }
    if (result.contains(QStringLiteral("UPDATE")))
        loadNameList();
}

// The type picker of the "..." beside the type list and of the toolbar's 类型.
void FrmPaymentBill::typePicker(bool fromToolbar)
{
    // From the toolbar the table name is passed upper-cased; that is the only difference in the
    // request.
    const QString table = Spec.Marks(st.BillName)->TypeTable;
    OpenRequest request{QStringLiteral("dlgSet"),
                        {{QStringLiteral("Result"), QString()},
                         {QStringLiteral("Kind"), fromToolbar ? table.toUpper() : table},
                         {QStringLiteral("Mode"), QStringLiteral("获取编码")},
                         {QStringLiteral("Col1"), txtField[10]->text()}},
                        QStringLiteral("Result"),
                        StatusTest::ContainsError,
                        ShowAs::Modal};
    if (OpenWindow(request, this).outcome == OpenOutcome::NotRegistered)
        return;
    const QString result = ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Result")).value_or(QString());
    const QString picked = ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Col1")).value_or(QString());
    // From the toolbar, only OK in new mode takes the pick. The type box and list flags are
    // lowered so the pick is not validated again. An UPDATE result does not refill the list on
    // this path.
    if (fromToolbar) {
        // A type picked while browsing changes nothing.
        if (result.contains(QStringLiteral("OK")) && BillMode() == ModeNew) {
            txtField[10]->setText(picked);
            {
                const QSignalBlocker quiet(Combo[2]);
                Combo[2]->setEditText(picked);
            }
            VbForm::SetDataChanged(txtField[10], false);
            VbForm::SetDataChanged(Combo[2], false);
            SetFocusByCode(503);
        } else {
            SetFocusByCode(502);
        }
        return;
    }
    // The refill runs before OK sets the text, because fillList empties the edit text. The
    // unblocked setEditText raises the list's flag, so its next validation copies the name into
    // txtField[10].
    if (result.contains(QStringLiteral("UPDATE")))
        fillList(Combo[2], QStringLiteral("Select * From ") + table);
    if (result.contains(QStringLiteral("OK"))) {
        Combo[2]->setEditText(picked);
        SetFocusByCode(502);
    }
}

void FrmPaymentBill::ToolBar_ButtonClick(const QString& key)
{
    if (key == u"保存") {
        saveOrBrowse(key);
    } else if (key == u"打印") {
        ToolBar_ButtonMenuClick(key);
    } else if (key == u"定位") {
        ToolBar_ButtonMenuClick(QStringLiteral("指定单号"));
    } else if (key == u"上一张" || key == u"下一张") {
        // Steps from the serial of the bill shown, within the current period and group.
        OpenBill(key == u"上一张" ? QStringLiteral("PREV") : QStringLiteral("NEXT"), Param.Period, Param.Group, QString(),
                 WholeValue(txtField[0]->text()));
    } else if (key == u"类型") {
        typePicker(true);
    } else if (key == u"关闭") {
        close();
    }
}

void FrmPaymentBill::locate()
{
    const QString name = Param.BillName;
    // The prompt uses the bill name from Param, so it reads the same for income and expense bills.
    const QString prompt = CrLf + QStringLiteral(" 请在下面的输入框中输入") + name + QStringLiteral("号码。") + u'\r' + u'\n'
                           + u'\n' + QStringLiteral("（注意：") + name + QStringLiteral("号码为数字格式）");
    const QString answer = askLocate(prompt, QStringLiteral("查找指定") + name);
    if (answer.isEmpty())
        return;
    // An empty answer returns earlier. Only NotFound shows a message; Kept, when browsing cannot
    // be entered, is silent.
    if (OpenBill(QString(), Param.Period, Param.Group, answer, 0) == Opened::NotFound)
        MsgBox(QStringLiteral("指定的") + name + QStringLiteral("不存在。"), vbInformation, G().AppTitle);
}

// ---- registration ---------------------------------------------------------------------------

void registerPaymentWindow()
{
    // The factory builds every window on the global PaymentBillParam. No load hook is given, and
    // the record is exposed through GadgetRecord.
    RegisterWindow(QStringLiteral("FrmPaymentBill"),
                   WindowClass{
                       .create = [](QWidget* owner) -> QWidget* { return new FrmPaymentBill(PaymentBillParam, owner); },
                       .load = {},
                       .record = GadgetRecord(PaymentBillParam),
                   });
}
