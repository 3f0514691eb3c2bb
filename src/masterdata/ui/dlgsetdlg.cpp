/*
 * A modal editor for one row of master data, driven entirely through the global SetDlgParam: slot
 * 1 brings the mode, slot 2 brings the kind in and takes the result (OK, CANCEL or ERROR) out,
 * slots 3 and 4 give the top and left position, slot 5 the used flag, and slots 6 onward the field
 * values. load() copies the prototype label and text box into one pair per field of the kind's
 * EditorLayout. One kind-specific Layout method then adds companion lists, check boxes, password
 * boxes or tab pages over or beside those boxes, and each companion copies its choice into its box
 * through WriteField. The text boxes alone carry the values that Confirm returns. Focus follows
 * code links kept by VbForm, where each control's code is its array's base code plus its index,
 * and the validator checks a changed field as the focus leaves it.
 */
#include "masterdata/ui/dlgsetdlg.h"

#include "core/aissettings.h"
#include "core/ui/boundfields.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/lunar.h"
#include "core/optiontext.h"
#include "core/password.h"
#include "masterdata/editorrules.h"
#include "platform/db/recordset.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/passwordbox.h"
#include "platform/ui/windowregistry.h"
#include "platform/ui/twips.h"
#include "platform/vbrt/vbrt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>
#include <stdexcept>

// Shared with the opener, which fills it before load() and reads it once the modal loop has ended;
// this window reads slots 1 to 6 onward and writes slot 2 and the field slots.
SetDlgParamRecord SetDlgParam;

namespace {

// Twip geometry of the prototype label and text box; every copy made in load() keeps these sizes
// and takes its position from PlaceEditorField.
constexpr int kLabelLeft = 300, kLabelTop = 285, kLabelWidth = 900, kLabelHeight = 180;
constexpr int kTextLeft = 1290, kTextTop = 195, kTextWidth = 825, kTextHeight = 315;

// The number vb::Val reads from the text, truncated to int; used for the opener's position slots.
int leadingNumber(const QString& text)
{
    return static_cast<int>(vb::Val(text));
}

// The three goods kinds share LayoutServices, the class-list branch of CboField_Click and the
// emptying keys in ComboKey.
bool isGoodsKind(const QString& kind)
{
    return kind == u"MMSERVICES" || kind == u"MMTIMESERGOODS" || kind == u"MMGOODSITEM";
}

// The member and birthday-reminder kinds use the member field numbering in LayoutClient; MMCLIENT
// is the only one of the three without it.
bool isClientKind(const QString& kind)
{
    return kind == u"MMCLIENT" || kind == u"MMVIP" || kind == u"生日提醒查询";
}

// The rows of a lookup query, `columns` of each as text (Null as "").
std::vector<QStringList> readRows(const QString& sql, int columns)
{
    // An open failure becomes a std::runtime_error; load() catches it around the layout calls and
    // reports it through Fail, which ends loading with ERROR in slot 2.
    db::Recordset rs;
    if (!rs.Open(sql, AisConnection()))
        throw std::runtime_error(rs.LastError().Description.toStdString());
    std::vector<QStringList> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << vb::CStr(NullToEmpty(rs.Fields(c)));
        rows.push_back(row);
    }
    rs.Close();
    return rows;
}

// The states offered by LayoutCardState, in this fixed order; a stored state outside the list
// still shows, because the first list array is editable.
const QStringList& cardStates()
{
    static const QStringList states = {QStringLiteral("待售"), QStringLiteral("使用"), QStringLiteral("停用"),
                                       QStringLiteral("挂失"), QStringLiteral("收回")};
    return states;
}

} // namespace

dlgSet_Dlg::dlgSet_Dlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSet_Dlg"));
    setWindowTitle(QStringLiteral("基础资料设置"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The prototypes of the field arrays.
    auto* label = new QLabel(QStringLiteral("编号编号："), this);
    label->setGeometry(Twips(kLabelLeft), Twips(kLabelTop), Twips(kLabelWidth), Twips(kLabelHeight));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblField.push_back(label);
    auto* box = new QLineEdit(QStringLiteral("12345678"), this);
    box->setObjectName(QStringLiteral("txtField0"));
    box->setGeometry(Twips(kTextLeft), Twips(kTextTop), Twips(kTextWidth), Twips(kTextHeight));
    VbForm::SetTag(box, QStringLiteral("202"));
    txtField.push_back(box);

    FrameButton = new QFrame(this);
    // The button panel; load() moves it when the kind's layout has a ButtonFrame.
    FrameButton->setGeometry(Twips(3400), Twips(150), Twips(1305), Twips(1125));
    const char* captions[] = {"确定", "取消", "查询[F3]"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), FrameButton);
        b->setObjectName(QStringLiteral("Cmd%1").arg(i));
        b->setAutoDefault(false);
        // Cmd0 and the hidden Cmd2 sit at the panel's origin, and Cmd1 sits 765 twips lower;
        // load() moves Cmd1 beside Cmd0 when the layout asks for that.
        b->setGeometry(i == 1 ? Twips(30) : 0, i == 1 ? Twips(765) : 0, Twips(1275), Twips(360));
        Cmd.push_back(b);
    }
    Cmd[2]->hide();
    connect(Cmd[0], &QPushButton::clicked, this, [this] { Confirm(); });
    connect(Cmd[1], &QPushButton::clicked, this, [this] { Cancel(); });

    // A control's code is its array's base plus its index. Code 200 is Cmd0 (confirm), 101 is the
    // second CboField list, and 600 + k is eye box k. setLinks takes such codes as the next and
    // previous targets.
    form_.addArray(QStringLiteral("txtField"), 0);
    form_.addArray(QStringLiteral("CboField"), 100);
    form_.addArray(QStringLiteral("Cmd"), 200, Cmd);
    form_.addArray(QStringLiteral("ChkField"), 300);
    form_.addArray(QStringLiteral("CboField2"), 400);
    form_.addArray(QStringLiteral("txtPassword"), 500);
    form_.addArray(QStringLiteral("txtF"), 600);
    form_.setNavigationKeys(false);
    form_.setCancelButton(Cmd[1]);
    // PreviewKey sees every key before the focused control does; ValidateEditorControl decides
    // whether the focus may leave a control.
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });
    form_.setValidator([this](QWidget* c, VbForm::Leave) { return ValidateEditorControl(c); });
}

dlgSet_Dlg::~dlgSet_Dlg() = default;

// Shows the description and puts ERROR in slot 2, replacing the kind; closeEvent keeps ERROR as
// the result.
void dlgSet_Dlg::Fail(const QString& description)
{
    MsgBox(QStringLiteral("\r\n") + description, vbCritical, windowTitle());
    SetDlgParam[2] = QStringLiteral("ERROR");
}

void dlgSet_Dlg::load()
{
    loading_ = true;
    // Slot 2 holds the kind only until a result replaces it, so it is read here before Fail or
    // Confirm can overwrite it.
    mode_ = SetDlgParam[1];
    kind_ = SetDlgParam[2];

    // 1. Buttons by mode.
    if (mode_ == u"增加") {
        Cmd[0]->setText(QStringLiteral("增加"));
    } else if (mode_ == u"浏览") {
        Cmd[0]->hide();
        Cmd[1]->setText(QStringLiteral("关闭"));
    }
    // 2. The code after the one the opener gives.
    if (mode_ == u"增加" && !SetDlgParam[6].isEmpty() && !keepCode_)
        SetDlgParam[6] = ProposeNextCode(SetDlgParam[6]);
    // 3. Default geometry; the opener's place.
    resize(Twips(5000), Twips(2220));
    FrameButton->move(Twips(3400), Twips(150));
    // x comes from slot 4 and y from slot 3, both counted in twips; text without a leading number
    // gives 0.
    move(Twips(leadingNumber(SetDlgParam[4])), Twips(leadingNumber(SetDlgParam[3])));

    // 5. The kind's settings.
    const EditorLayout* layout = FindEditorLayout(kind_);
    if (layout) {
        fieldCount_ = int(layout->Fields.size());
        if (layout->WindowSize)
            resize(Twips(layout->WindowSize->width()), Twips(layout->WindowSize->height()));
        if (layout->ButtonFrame)
            FrameButton->move(Twips(layout->ButtonFrame->x()), Twips(layout->ButtonFrame->y()));
        if (layout->ButtonsSideBySide) {
            // Side by side: Cmd1 moves to Cmd0's right edge plus ButtonGap twips, and the panel
            // shrinks to fit both buttons with a 30-twip margin.
            Cmd[1]->move(Cmd[0]->x() + Cmd[0]->width() + Twips(layout->ButtonGap), 0);
            FrameButton->resize(Cmd[1]->x() + Cmd[1]->width() + Twips(30), Cmd[1]->height() + Twips(30));
        }
        // 6. Caption.
        setWindowTitle(layout->Caption + QStringLiteral(" - ") + mode_);
    }
    // 7. Field 0.
    txtField[0]->setText(SetDlgParam[6]);
    // Registering the box as txtField 0 makes code 0 a valid link target, which the hidden loyalty
    // list relies on.
    form_.setMember(QStringLiteral("txtField"), 0, txtField[0]);

    // 8. The other fields, copies of field 0, in rows and columns.
    const int rowsPerColumn = layout ? layout->RowsPerColumn : 7;
    const int rowGap = layout ? layout->RowGap : 200;
    const int columnOffset = layout ? layout->ColumnOffset : 3700;
    // Field i takes its place from PlaceEditorField, using the layout's rows per column, row gap
    // and column offset (7, 200 and 3700 without a layout), and takes its value from slot 6 + i.
    for (int i = 1; i < fieldCount_; ++i) {
        const EditorFieldPlace p = PlaceEditorField(i, rowsPerColumn, rowGap, columnOffset);
        auto* label = new QLabel(LblField[0]->text(), this);
        label->setAlignment(LblField[0]->alignment());
        label->setGeometry(Twips(p.LabelLeft), Twips(p.LabelTop), Twips(kLabelWidth), Twips(kLabelHeight));
        label->show();
        LblField.push_back(label);
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtField%1").arg(i));
        box->setGeometry(Twips(p.TextLeft), Twips(p.TextTop), Twips(kTextWidth), Twips(kTextHeight));
        VbForm::SetTag(box, QStringLiteral("202"));
        box->setText(SetDlgParam[6 + i]);
        box->show();
        txtField.push_back(box);
        form_.setMember(QStringLiteral("txtField"), i, box);
        // Provisional links to the next and previous field; the last field's next link points past
        // the array here and is set again after the loop.
        form_.setLinks(box, i + 1, i - 1);
        if (mode_ == u"浏览")
            VbForm::SetLocked(box, true);
        // Tab order follows field order; each companion control is later put right after its box.
        setTabOrder(txtField[std::size_t(i - 1)], box);
    }
    // 9. The last field leads to the confirm button.
    if (fieldCount_ == 0) {
        // With no field there is nothing to link or focus, so the window reports the problem and
        // ends with ERROR.
        Fail(QStringLiteral("控件数组元素“-1”不存在"));
        return;
    }
    // Example with three fields: field 0 leads to 1, and field 2 leads to 200 (confirm) and back
    // to 1. With a single field, field 0 leads straight to confirm.
    form_.setLinks(txtField[0], fieldCount_ > 1 ? 1 : 200, 0);
    form_.setLinks(txtField[std::size_t(fieldCount_ - 1)], 200, fieldCount_ - 2 < 0 ? 0 : fieldCount_ - 2);
    setTabOrder(txtField.back(), Cmd[0]);
    setTabOrder(Cmd[0], Cmd[1]);

    // 10. The kind's fields.
    const bool used = SetDlgParam[5] == u"Y";
    // Slot 5 equal to Y marks a row already in use, which locks the fields flagged LockedWhenUsed.
    for (int i = 0; i < fieldCount_; ++i) {
        const EditorField& f = layout->Fields[std::size_t(i)];
        QLineEdit* box = txtField[std::size_t(i)];
        QLabel* label = LblField[std::size_t(i)];
        label->setText(f.Label);
        SetMaxLength(box, f.MaxLength);
        VbForm::SetTag(box, f.TypeCode);
        // The layout's width is in WidthUnit steps, rounded to the nearest twip; the height stays
        // the prototype's.
        box->resize(Twips(static_cast<int>(f.Width * WidthUnit + 0.5)), box->height());
        if (f.MoveLeft)
            box->move(box->x() - Twips(f.MoveLeft), box->y());
        // NextToLabel places the box one WidthUnit, rounded, right of its label's right edge; this
        // replaces any MoveLeft applied just before.
        if (f.NextToLabel)
            box->move(label->x() + label->width() + Twips(static_cast<int>(WidthUnit + 0.5)), box->y());
        if (f.RightAligned)
            box->setAlignment(Qt::AlignRight);
        if (f.Centred)
            box->setAlignment(Qt::AlignHCenter);
        if ((f.LockedWhenUsed && used) || f.AlwaysLocked)
            VbForm::SetLocked(box, true);
        // A field with Words is hidden because LayoutWordLists puts a list over it; the hidden box
        // still holds the returned value.
        if (f.Hidden || !f.Words.isEmpty())
            box->hide();
        if (f.LabelHidden)
            label->hide();
        // Next equal to -2 keeps the provisional next link; any other value replaces it and keeps
        // the previous link.
        if (f.Next != -2)
            form_.setLinks(box, f.Next, form_.previousCode(box));
        InstallKeyFilter(box);
        InstallFocusColors(box);
        // Every text change marks the box, including changes written by companion controls through
        // WriteField, so the validator checks the field the next time the focus leaves it.
        connect(box, &QLineEdit::textChanged, box, [box] { VbForm::SetDataChanged(box, true); });
    }
    // LayoutKind runs first, so kind-specific lists take the first CboField indexes; that is what
    // makes the codes from 100 hard-coded in the layouts correct. Word lists come after them.
    try {
        LayoutKind();
        LayoutWordLists();
    } catch (const std::exception& e) {
        // A lookup that throws ends loading here; Fail puts ERROR in slot 2.
        loading_ = false;
        Fail(QString::fromStdString(e.what()));
        return;
    }
    // 11. Only what the operator changes is checked.
    form_.ResetDataChanged();
    loading_ = false;
}

// ---- companion controls -------------------------------------------------------------------

QComboBox* dlgSet_Dlg::AddCombo(bool second, int field, double width, int next)
{
    // Both list arrays share this builder. The index is the list's place in its own array, so its
    // code is that array's base plus the index.
    std::vector<QComboBox*>& list = second ? CboField2 : CboField;
    const int index = int(list.size());
    QLineEdit* box = txtField[std::size_t(field)];
    auto* combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("%1%2").arg(second ? QStringLiteral("CboField2") : QStringLiteral("CboField")).arg(index));
    if (!second) {
        // The text may be a value the list does not hold; it is never typed.
        combo->setEditable(true);
        combo->lineEdit()->setReadOnly(true);
        // An editable list passes keys to its line edit, so the filter watches both and
        // eventFilter matches either one.
        combo->lineEdit()->installEventFilter(this);
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    // The list covers its box at the box's position and height, with its own width in WidthUnit
    // steps.
    combo->setGeometry(box->x(), box->y(), Twips(static_cast<int>(width * WidthUnit + 0.5)), box->height());
    // The tag holds the index of the field that the click handlers write; TagOf reads it back.
    VbForm::SetTag(combo, QString::number(field));
    combo->installEventFilter(this);
    list.push_back(combo);
    form_.setMember(second ? QStringLiteral("CboField2") : QStringLiteral("CboField"), index, combo);
    // Only the next link is chosen; the previous code 0 is field 0.
    form_.setLinks(combo, next, 0);
    setTabOrder(box, combo);
    if (mode_ == u"浏览")
        VbForm::SetLocked(combo, true);
    combo->show();
    // activated fires only on the operator's choice, not on setCurrentIndex, so the layouts call
    // the click handler themselves after selecting an entry in code.
    connect(combo, &QComboBox::activated, this, [this, index, second] {
        if (second)
            CboField2_Click(index);
        else
            CboField_Click(index);
    });
    return combo;
}

QCheckBox* dlgSet_Dlg::AddCheck(int field, int next)
{
    // The check covers its box exactly; the box keeps the value as text.
    const int index = int(ChkField.size());
    QLineEdit* box = txtField[std::size_t(field)];
    auto* check = new QCheckBox(this);
    check->setObjectName(QStringLiteral("ChkField%1").arg(index));
    check->setGeometry(box->geometry());
    VbForm::SetTag(check, QString::number(field));
    ChkField.push_back(check);
    form_.setMember(QStringLiteral("ChkField"), index, check);
    form_.setLinks(check, next, 0);
    setTabOrder(box, check);
    check->installEventFilter(this);
    check->show();
    // toggled also fires on setChecked, so a layout that ticks a check writes the field through
    // ChkField_Click; calling setChecked(false) on an unticked box writes nothing.
    connect(check, &QCheckBox::toggled, this, [this, index] { ChkField_Click(index); });
    return check;
}

QLineEdit* dlgSet_Dlg::AddPassword(int field, int next)
{
    const int index = int(txtPassword.size());
    QLineEdit* box = txtField[std::size_t(field)];
    auto* password = new QLineEdit(this);
    password->setObjectName(QStringLiteral("txtPassword%1").arg(index));
    password->setGeometry(box->geometry());
    SetPasswordBox(password);
    VbForm::SetTag(password, QString::number(field));
    txtPassword.push_back(password);
    // One flag per password box, kept in step with txtPassword. textEdited fires only when the
    // operator types, so text set in code never raises the flag that Confirm reads.
    passwordTyped_.push_back(false);
    form_.setMember(QStringLiteral("txtPassword"), index, password);
    form_.setLinks(password, next, 0);
    setTabOrder(box, password);
    if (mode_ == u"浏览")
        VbForm::SetLocked(password, true);
    password->show();
    // The typed password stays in its box: the field keeps the stored form until confirming.
    connect(password, &QLineEdit::textEdited, this, [this, index] { passwordTyped_[std::size_t(index)] = true; });
    return password;
}

// Bold 11-point text, 50 twips right of the box and 40 twips down. The label joins LblField after
// the field labels, so LayoutClient moves it onto the first page with them.
QLabel* dlgSet_Dlg::AddLabelAfter(QWidget* box, const QString& text)
{
    auto* label = new QLabel(text, this);
    QFont font = label->font();
    font.setPointSize(11);
    font.setBold(true);
    label->setFont(font);
    label->adjustSize();
    label->move(box->x() + box->width() + Twips(50), box->y() + Twips(40));
    label->show();
    LblField.push_back(label);
    return label;
}

// Companion controls keep their field index in the tag; a tag without a leading number reads as 0.
int dlgSet_Dlg::TagOf(const QWidget* control) const
{
    return static_cast<int>(vb::Val(VbForm::Tag(control)));
}

// Indexes outside the fields are ignored; this covers levelNoIndex_ being -1 for MMCLIENT.
void dlgSet_Dlg::WriteField(int index, const QString& text)
{
    if (index >= 0 && index < int(txtField.size()))
        txtField[std::size_t(index)]->setText(text);
}

// Gives an empty string for an index outside the fields.
QString dlgSet_Dlg::FieldText(int index) const
{
    return index >= 0 && index < int(txtField.size()) ? txtField[std::size_t(index)]->text() : QString();
}

void dlgSet_Dlg::CboField_Click(int k)
{
    if (k < 0 || k >= int(CboField.size()))
        return;
    QComboBox* combo = CboField[std::size_t(k)];
    // bound is the field the list stands over; for most kinds the chosen text is copied there
    // unchanged.
    const int bound = TagOf(combo);
    const QString text = combo->currentText();
    // MMCLASS2 always writes field 2, the big class, whatever the list's tag says.
    if (kind_ == u"MMCLASS2") {
        WriteField(2, text);
    } else if (isClientKind(kind_)) {
        // Lists 0 and 1 are client type and sex; list 2, the member level, exists only for the
        // member kinds.
        if (k <= 1) {
            WriteField(bound, text);
        } else if (k == 2) {
            // The member level: its name into the field, its one-character code aside.
            WriteField(bound, text.mid(2).trimmed());
            // Example: an entry A|Name built by LayoutClient writes Name (from the third
            // character, trimmed) into field 10 and A into field 18.
            WriteField(levelNoIndex_, text.left(1).trimmed());
        }
    } else if (kind_ == u"修改卡状态") {
        // CheckCardStateChange compares the state in field 0 with the chosen one. A message means
        // the change is refused: the list goes back to the Kept state, and that state is what gets
        // written.
        const CardStateChange change = CheckCardStateChange(FieldText(0), text);
        if (!change.Message.isEmpty()) {
            MsgBox(change.Message, vbInformation, QStringLiteral("提醒"));
            combo->setCurrentIndex(combo->findText(change.Kept));
            combo->setCurrentText(change.Kept);
        }
        WriteField(bound, combo->currentText());
    } else if (isGoodsKind(kind_)) {
        // The big class list (0) reloads the small classes, which writes both class fields; every
        // other goods list copies its text.
        if (k == 0)
            LoadSmallClasses();
        else
            WriteField(bound, text);
    } else if (kind_ == u"POS") {
        // Only the warehouse list acts. Example: an entry NNN|Name writes its first three
        // characters, trimmed, into field 3 and everything from the fifth character on into field
        // 2; other lists write nothing.
        if (k == 0) {
            WriteField(bound, text.left(3).trimmed());
            WriteField(bound - 1, text.mid(4).trimmed());
        }
    } else {
        WriteField(bound, text);
    }
}

void dlgSet_Dlg::CboField2_Click(int k)
{
    if (k < 0 || k >= int(CboField2.size()))
        return;
    QComboBox* combo = CboField2[std::size_t(k)];
    const int bound = TagOf(combo);
    // A card type entry writes only its first three characters, trimmed, which is the number; a
    // goods property writes its item data, the property number. No selection writes an empty
    // field.
    if (kind_ == u"MMCARD_EDIT" && k == 0)
        WriteField(bound, combo->currentIndex() < 0 ? QString() : combo->currentText().left(3).trimmed());
    else if (isGoodsKind(kind_) && k == 0)
        WriteField(bound, combo->currentIndex() < 0 ? QString() : combo->currentData().toString());
    else
        WriteField(bound, combo->currentText());
    // The time unit of timed services: an hour lasts 60 minutes; the length of a 钟 is typed.
    if (kind_ == u"MMTIMESERGOODS" && k == 1 && bound + 1 < int(txtField.size())) {
        QLineEdit* minutes = txtField[std::size_t(bound + 1)];
        // Example: choosing 小时 fills the minutes field with 60, disables it, and links the unit
        // list to code 100, the big class list, so the minutes are skipped. Choosing 钟 enables the
        // field and links the list to it.
        if (combo->currentText() != u"钟") {
            minutes->setEnabled(false);
            minutes->setText(QStringLiteral("60"));
            form_.setLinks(combo, 100, form_.previousCode(combo));
        } else {
            minutes->setEnabled(true);
            form_.setLinks(combo, bound + 1, form_.previousCode(combo));
        }
    }
}

void dlgSet_Dlg::ChkField_Click(int k)
{
    if (k < 0 || k >= int(ChkField.size()))
        return;
    QCheckBox* check = ChkField[std::size_t(k)];
    const bool ticked = check->isChecked();
    // Most checks write Yes or an empty string; report settings and MMSTORAGE write True or False
    // instead.
    const QString yes = ticked ? QStringLiteral("Yes") : QString();
    // MMCARDTYPE and MMCARD_EDIT write by check index, matching LayoutCardFlags: its five checks
    // cover fields 4 to 8 for the first kind and 6 to 10 for the second.
    if (kind_ == u"报表定义-设置")
        WriteField(TagOf(check), ticked ? QStringLiteral("True") : QStringLiteral("False"));
    else if (kind_ == u"MMSTORAGE")
        WriteField(2, ticked ? QStringLiteral("True") : QStringLiteral("False"));
    else if (kind_ == u"MMCARDTYPE")
        WriteField(4 + k, yes);
    else if (kind_ == u"MMCARD_EDIT")
        WriteField(6 + k, yes);
    else
        WriteField(TagOf(check), yes);
}

// ---- the layouts beyond labels and limits -------------------------------------------------

void dlgSet_Dlg::LayoutKind()
{
    // Only the first matching branch runs. A kind that matches none keeps its text boxes plus any
    // word lists; the batch loyalty kinds reach LayoutLoyalty through the prefix tests.
    if (kind_ == u"POS")
        LayoutPos();
    else if (kind_ == u"MMCLASS2")
        LayoutClass2();
    else if (kind_ == u"报表定义-设置")
        LayoutReportSetting();
    else if (kind_ == u"MMCARDTYPE")
        LayoutCardFlags(4);
    else if (kind_ == u"MMCARD_EDIT")
        LayoutCardEdit();
    else if (kind_ == u"修改卡状态")
        LayoutCardState();
    else if (kind_ == u"影片设置")
        LayoutFilm();
    else if (kind_ == u"场次设置")
        LayoutShowing();
    else if (kind_ == u"MMEMPLOYEE" || kind_ == u"GY_SYSTEM" || kind_ == u"GY_QT")
        LayoutStaff();
    else if (isClientKind(kind_))
        LayoutClient();
    else if (kind_.startsWith(QStringLiteral("品项积分详细设置")) || kind_.startsWith(QStringLiteral("品项折扣详细设置")))
        LayoutLoyalty();
    else if (kind_ == u"售票单-单价公式")
        LayoutFormulaBox(0, 28);
    else if (isGoodsKind(kind_))
        LayoutServices();
}

void dlgSet_Dlg::LayoutServices()
{
    // The timed kind has its clock length after the unit: every later field one place on.
    const bool timed = kind_ == u"MMTIMESERGOODS";
    // Example: for MMTIMESERGOODS t is 1, so the classes are fields 5 and 6, the property is 7 and
    // the open-price flag is 13; the other goods kinds use 4, 5, 6 and 12.
    const int t = timed ? 1 : 0;
    const int classField = 4 + t;
    const int propertyField = 6 + t;
    const int openPriceField = 12 + t;

    // Big and small class from their lists; the small classes follow the big one.
    QComboBox* big = AddCombo(false, classField, 16, 101);
    // The big list leads to code 101, the small list, and the small list leads to the field after
    // the property.
    QComboBox* small = AddCombo(false, classField + 1, 16, propertyField + 1);
    for (const QStringList& row : readRows(QStringLiteral("SELECT FClass1 FROM MMClass1 ORDER BY FClass1No"), 1))
        big->addItem(row[0]);
    // findText selects a matching item; setCurrentText then shows the stored text even when the
    // list lacks it, because the list is editable.
    big->setCurrentIndex(big->findText(FieldText(classField)));
    big->setCurrentText(FieldText(classField));
    small->setCurrentText(FieldText(classField + 1));
    // Fills the small list for the big class now shown and writes both class fields from what the
    // lists show.
    LoadSmallClasses();

    // The goods property: that of the kind (timed services 3, the others 2), shown in a list the
    // operator cannot change; goods items do not show it.
    const QString ownProperty = timed ? QStringLiteral("3") : QStringLiteral("2");
    // The property list is CboField2 0. It is locked and taken out of the tab chain, so only the
    // loop below sets it.
    QComboBox* property = AddCombo(true, propertyField, 16, propertyField + 1);
    VbForm::SetLocked(property, true);
    VbForm::SetTabStop(property, false);
    property->setStyleSheet(QStringLiteral("color: #0000C0;"));
    for (const QStringList& row : readRows(QStringLiteral("SELECT FGoodsPropertyNo, FGoodsProperty FROM MMGoodsProperty ORDER BY rowid"), 2)) {
        property->addItem(row[1], row[0]);
        // Selecting the kind's own property and running the click writes its number into the
        // field. After that the field differs from it only when the table lacks that property, and
        // only then is the selection cleared.
        if (row[0] == ownProperty) {
            property->setCurrentIndex(property->count() - 1);
            CboField2_Click(0);
        }
    }
    if (FieldText(propertyField) != ownProperty)
        property->setCurrentIndex(-1);
    if (kind_ == u"MMGOODSITEM")
        property->hide();

    // The time unit: 小时 or 钟; a unit that is neither starts as 小时.
    if (timed) {
        // The unit list is CboField2 1, standing over field 2 and leading to code 100; its click
        // sets the minutes field and the list's next link.
        QComboBox* unit = AddCombo(true, 2, 10, 100);
        unit->addItems({QStringLiteral("小时"), QStringLiteral("钟")});
        const int at = unit->findText(FieldText(2));
        unit->setCurrentIndex(at < 0 ? 0 : at);
        CboField2_Click(1);
    }

    // The open-price flag.
    txtField[std::size_t(openPriceField)]->setText(SetDlgParam[6 + openPriceField] == u"Yes" ? QStringLiteral("Yes") : QString());
    QCheckBox* openPrice = AddCheck(openPriceField, openPriceField + 1);
    openPrice->setChecked(txtField[std::size_t(openPriceField)]->text().toUpper() == u"YES");
}

// The small classes of the chosen big class; the record keeps its small class only when it
// belongs to that big class.
void dlgSet_Dlg::LoadSmallClasses()
{
    // Relies on the goods layout's order: CboField 0 is the big class list and CboField 1 the
    // small class list.
    QComboBox* big = CboField[0];
    QComboBox* small = CboField[1];
    // The current small class is read from its field before clear(), because clearing empties the
    // editable list's text.
    const QString current = FieldText(TagOf(small));
    small->clear();
    db::Recordset rs;
    // A failed query leaves the small list empty without any message.
    if (rs.Open(QStringLiteral("SELECT FClass2 FROM MMClass2 WHERE FClass1 = ? ORDER BY FClass2No"), AisConnection(),
                {vb::Variant(big->currentText())})) {
        for (; !rs.Eof(); rs.MoveNext())
            small->addItem(vb::CStr(NullToEmpty(rs.Fields(0))));
        rs.Close();
    }
    // findText gives -1 when the kept class is not under the big class; that clears the editable
    // list's text, so the field is emptied by the write that follows.
    small->setCurrentIndex(small->findText(current));
    WriteField(TagOf(big), big->currentText());
    WriteField(TagOf(small), small->currentText());
}

// A field chosen from a fixed list of words: the list stands over the hidden box and takes its
// place in the input chain. A value that is not one of the words is shown as it is.
void dlgSet_Dlg::LayoutWordLists()
{
    const EditorLayout* layout = FindEditorLayout(kind_);
    for (int i = 0; layout && i < fieldCount_; ++i) {
        const EditorField& f = layout->Fields[std::size_t(i)];
        if (f.Words.isEmpty())
            continue;
        QLineEdit* box = txtField[std::size_t(i)];
        // The code of the list about to be added, worked out before AddCombo appends it; word
        // lists follow any kind-specific lists.
        const int code = 100 + int(CboField.size());
        // The list inherits the box's next link. The hidden box's next is then pointed at the
        // list, keeping its previous link, so a chain that reaches the box reaches the list.
        QComboBox* list = AddCombo(false, i, f.Width, form_.nextCode(box));
        list->addItems(f.Words);
        list->setCurrentIndex(list->findText(box->text()));
        list->setCurrentText(box->text());
        form_.setLinks(box, code, form_.previousCode(box));
    }
}


// A formula box three rows high, with the names a formula may refer to below it.
void dlgSet_Dlg::LayoutFormulaBox(int field, double width)
{
    QLineEdit* box = txtField[std::size_t(field)];
    // The box grows to three text heights and the given width in WidthUnit steps. The caption goes
    // 100 twips below it, and the list sits 50 twips above the caption's top so the two line up.
    box->resize(Twips(static_cast<int>(width * WidthUnit + 0.5)), 3 * Twips(kTextHeight));
    // LabH and CboH are single members; each layout calls this at most once, so each window has
    // one formula box at most.
    LabH = new QLabel(QStringLiteral("可引用字段："), box->parentWidget());
    LabH->adjustSize();
    LabH->move(LblField[std::size_t(field)]->x(), box->y() + box->height() + Twips(100));
    CboH = new QComboBox(box->parentWidget());
    CboH->setObjectName(QStringLiteral("CboH"));
    VbForm::SetTag(CboH, QString::number(field));
    CboH->addItems({QStringLiteral("本次积分"), QStringLiteral("当前积分"), QStringLiteral("累计积分"),
                    QStringLiteral("消费次数"), QStringLiteral("消费金额"), QStringLiteral("未折扣金额"),
                    QStringLiteral("应收金额"), QStringLiteral("成本金额"), QStringLiteral("会员卡号"),
                    QStringLiteral("卡类型"), QStringLiteral("累计储值金额"), QStringLiteral("卡储值标志"),
                    QStringLiteral("卡积分标志"), QStringLiteral("卡折扣标志"), QStringLiteral("卡计次标志"),
                    QStringLiteral("卡消费储值标志")});
    CboH->move(box->x(), LabH->y() - Twips(50));
    // Both stay hidden when the formula box was hidden by its layout.
    LabH->setVisible(!box->isHidden());
    CboH->setVisible(!box->isHidden());
}

// The state list over a field: 启用 or 禁用, the first when the field is empty.
QComboBox* dlgSet_Dlg::AddStateList(int field, int next)
{
    QLineEdit* box = txtField[std::size_t(field)];
    QComboBox* states = AddCombo(false, field, 10, next);
    states->resize(box->width(), states->height());
    states->addItems({QStringLiteral("启用"), QStringLiteral("禁用")});
    states->setCurrentIndex(states->findText(box->text()));
    states->setCurrentText(box->text());
    // An empty field selects 启用 and writes it through the click; the new list is the last entry in
    // CboField.
    if (states->currentText().isEmpty()) {
        states->setCurrentIndex(0);
        CboField_Click(int(CboField.size()) - 1);
    }
    return states;
}

void dlgSet_Dlg::LayoutLoyalty()
{
    // The batch kinds have a dash and an action after the prefix. Each gets one control on field
    // 0; as a state list, that control leads straight to confirm.
    const bool batch = kind_.contains(u'-');
    if (batch) {
        if (kind_.endsWith(QStringLiteral("批量修改状态")))
            AddStateList(0, 200);
        else if (kind_.endsWith(QStringLiteral("批量修改最低折扣率")))
            AddLabelAfter(txtField[0], QStringLiteral("％"));
        else
            LayoutFormulaBox(0, 24);
        return;
    }
    const bool discount = kind_ == u"品项折扣详细设置";
    // Fields 0 to 4 start right after their labels.
    for (int i = 0; i <= 4; ++i) {
        QLabel* label = LblField[std::size_t(i)];
        txtField[std::size_t(i)]->move(label->x() + label->width(), txtField[std::size_t(i)]->y());
    }
    // The state list becomes CboField 0 over field 3, and code 101 is the list added next.
    AddStateList(3, 101);
    // The list behind the state list's next code stays hidden and leads back to field 0.
    QComboBox* unused = AddCombo(false, 4, 10, 0);
    unused->hide();
    // Field 4 is overwritten on every load, whatever value was stored.
    txtField[4]->setText(QStringLiteral("单品级"));
    // The formula in field 4's row, its reference list under it, the lowest discount below.
    txtField[5]->move(txtField[5]->x(), txtField[4]->y());
    LblField[5]->move(LblField[5]->x(), LblField[4]->y());
    LayoutFormulaBox(5, 24);
    if (discount) {
        // The lowest-discount row moves down one text height plus 300 twips, which clears the
        // formula box and its reference list.
        const int down = Twips(kTextHeight) + Twips(300);
        txtField[6]->move(txtField[6]->x(), txtField[6]->y() + down);
        LblField[6]->move(LblField[6]->x(), LblField[6]->y() + down);
        AddLabelAfter(txtField[6], QStringLiteral("％"));
    }
}

// Key k names the value in eye box k, both when LayoutClient fills the boxes and when Confirm
// packs them; the list order is the box order.
const QStringList& dlgSet_Dlg::EyeDataKeys()
{
    static const QStringList keys = {
        "近左-球镜", "近右-球镜", "远左-球镜", "远右-球镜", "近左-柱镜", "远右-柱镜", "远左-柱镜",
        "近右-柱镜", "近左-光轴", "远右-光轴", "远左-光轴", "近右-光轴", "近左-棱镜", "远右-棱镜",
        "远左-棱镜", "近右-棱镜", "近左-基底", "远右-基底", "远左-基底", "近右-基底", "近左-视力",
        "远右-视力", "远左-视力", "近右-视力", "近左-瞳距", "远右-瞳距", "远左-瞳距", "近右-瞳距",
        "下光",      "高低位",    "原光",      "足光",      "验光师"};
    return keys;
}

void dlgSet_Dlg::LayoutClient()
{
    // member holds for MMVIP and 生日提醒查询. Those kinds have extra leading fields, which shift the
    // indexes set below.
    const bool member = kind_ != u"MMCLIENT";
    const int number = member ? 2 : 0;
    if (mode_ == u"浏览")
        VbForm::SetLocked(txtField[std::size_t(number)], true);
    // These indexes are read by CheckField, CboField_Click and Confirm. levelNoIndex_ is -1 for
    // MMCLIENT, which has no level list.
    birthDateIndex_ = member ? 9 : 8;
    lunarDateIndex_ = member ? 19 : 18;
    levelNoIndex_ = member ? 18 : -1;
    eyeDataIndex_ = member ? 20 : 19;

    // Client type and sex are chosen from lists that show the stored text.
    const int typeField = member ? 7 : 6;
    auto list = [this](int field, double width, int next, const QStringList& items) {
        QComboBox* combo = AddCombo(false, field, width, next);
        combo->addItems(items);
        const QString text = FieldText(field);
        combo->setCurrentIndex(combo->findText(text));
        combo->setCurrentText(text);
        return combo;
    };
    // The type list leads to 101, the sex list, and the sex list leads to the field after it.
    list(typeField, 10, 101, {QStringLiteral("个人"), QStringLiteral("单位")});
    list(typeField + 1, 6, typeField + 2, {QStringLiteral("女"), QStringLiteral("男")});
    if (member) {
        QComboBox* levels = AddCombo(false, 10, 14, 11);
        const QString code = FieldText(levelNoIndex_);
        int selected = -1;
        for (const QStringList& row : readRows(QStringLiteral("SELECT FLevel, FLevelName FROM MMVipLevel ORDER BY rowid"), 2)) {
            // The level code is cut to one character with FixedWidth, the same single character
            // CboField_Click takes back; the stored code is compared in that form.
            const QString levelCode = FixedWidth(row[0], 1);
            levels->addItem(levelCode + u'|' + row[1]);
            if (selected < 0 && levelCode == code) {
                selected = levels->count() - 1;
                levels->setCurrentIndex(selected);
                // The first level with the stored code is selected and written into fields 10 and
                // 18. When no level matches, the list shows nothing and the fields keep their
                // values.
                CboField_Click(2);
            }
        }
        if (selected < 0)
            levels->setCurrentIndex(-1);
    } else {
        // Credit allowed: a check box over field 15.
        txtField[15]->setText(SetDlgParam[21] == u"Yes" ? QStringLiteral("Yes") : QString());
        // Slot 21 is field 15's slot (6 + 15); only exactly Yes ticks the credit check.
        QCheckBox* credit = AddCheck(15, 16);
        credit->setChecked(txtField[15]->text().toUpper() == u"YES");
    }

    // The pages: the fields on the first, the eye data on the second.
    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions->addTab(QStringLiteral("基本资料"));
    tbsOptions->addTab(QStringLiteral("眼睛资料"));
    // The strip spans the window minus a 105-twip margin on each side, starting 90 twips down.
    const int margin = 105;
    const int stripTop = 90;
    tbsOptions->setGeometry(Twips(margin), Twips(stripTop), width() - 2 * Twips(margin), tbsOptions->sizeHint().height());
    // The space from the strip's top down to 100 twips above the button panel, never below 0; each
    // page is 400 twips shorter than that.
    const int stripHeight = std::max(0, FrameButton->y() - Twips(100) - Twips(stripTop));
    for (const char* tag : {"基本资料", "眼睛资料"}) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("PicOptions%1").arg(PicOptions.size()));
        // Under the tabs, which the application's font makes taller than designed.
        page->setGeometry(Twips(margin + 50), std::max(Twips(stripTop + 300), tbsOptions->geometry().bottom() + 1),
                          tbsOptions->width() - Twips(100), std::max(0, stripHeight - Twips(400)));
        // The tag equals the tab's text, which is how ShowPage picks the page.
        VbForm::SetTag(page, QString::fromUtf8(tag));
        PicOptions.push_back(page);
    }
    // Labels, text boxes, first lists and checks move to the first page; the eye boxes do not
    // exist yet.
    std::vector<QWidget*> onFirstPage;
    for (QLabel* l : LblField)
        onFirstPage.push_back(l);
    for (QLineEdit* t : txtField)
        onFirstPage.push_back(t);
    for (QComboBox* c : CboField)
        onFirstPage.push_back(c);
    for (QCheckBox* c : ChkField)
        onFirstPage.push_back(c);
    for (QWidget* w : onFirstPage) {
        const bool shown = !w->isHidden();
        const QPoint at = w->pos();
        // setParent hides a widget, so the explicit visibility is saved first and restored after.
        // The same coordinates now count from the page's corner.
        w->setParent(PicOptions[0]);
        w->move(at);
        w->setVisible(shown);
    }

    // The eye-data boxes: seven columns of four rows, then the single values.
    QWidget* eyes = PicOptions[1];
    const char* columns[] = {"球镜", "柱镜", "光轴", "棱镜", "基底", "视力", "瞳距"};
    const char* rows[] = {"近用   左", "右", "远用   左", "右"};
    auto label = [eyes](const char* text, int left, int top) {
        auto* l = new QLabel(QString::fromUtf8(text), eyes);
        l->adjustSize();
        l->move(Twips(left), Twips(top));
    };
    // Column captions sit 885 twips apart starting at 1125, and row captions 285 apart starting at
    // 525, in line with the boxes.
    for (int c = 0; c < 7; ++c)
        label(columns[c], 1125 + c * 885, 195);
    for (int r = 0; r < 4; ++r)
        label(rows[r], 135, 480 + r * 285 + 45);
    label("下光", 135, 1665);
    label("高低位", 2010, 1665);
    label("原光", 3780, 1665);
    label("足光", 5550, 1665);
    label("验光师：", 225, 2145);
    const QString eyeText = FieldText(eyeDataIndex_);
    const QStringList& keys = EyeDataKeys();
    // Example: box 9 sits in column 9 / 4 = 2 and row 9 % 4 = 1, at 1125 + 2 × 885 = 2895 and 480
    // + 285 = 765 twips. Boxes 28 to 31 form one row at 1620, spaced 1770 apart, and box 32 is the
    // wide box at 2100.
    for (int k = 0; k < 33; ++k) {
        auto* box = new QLineEdit(eyes);
        box->setObjectName(QStringLiteral("txtF%1").arg(k));
        if (k < 28)
            box->setGeometry(Twips(1125 + (k / 4) * 885), Twips(480 + (k % 4) * 285), Twips(900), Twips(300));
        else if (k < 32)
            box->setGeometry(Twips(1125 + (k - 28) * 1770), Twips(1620), Twips(900), Twips(300));
        else
            box->setGeometry(Twips(1125), Twips(2100), Twips(1785), Twips(300));
        SetMaxLength(box, k < 28 && k % 4 == 2 ? 255 : 0);
        // Each box starts with its key's value taken from the packed field text, or empty when the
        // key is absent.
        box->setText(GetParamValue(eyeText, keys[k], QString(), G().DefaultListSep));
        txtF.push_back(box);
        form_.setMember(QStringLiteral("txtF"), k, box);
        // The boxes chain through codes 600 + k; the first box's previous link and the last box's
        // next link get -1.
        form_.setLinks(box, k < 32 ? 600 + k + 1 : -1, k > 0 ? 600 + k - 1 : -1);
        InstallKeyFilter(box);
        InstallFocusColors(box);
        connect(box, &QLineEdit::textChanged, box, [box] { VbForm::SetDataChanged(box, true); });
    }
    connect(tbsOptions, &QTabBar::currentChanged, this, [this](int tab) { ShowPage(tab); });
    // Opens on the first page, with the eye data hidden.
    ShowPage(0);
}

// Hides every page, then shows the first page whose tag equals the tab's text; a tab without a
// matching page leaves all pages hidden.
void dlgSet_Dlg::ShowPage(int tab)
{
    for (QWidget* page : PicOptions)
        page->hide();
    for (QWidget* page : PicOptions) {
        if (VbForm::Tag(page) == tbsOptions->tabText(tab)) {
            page->show();
            break;
        }
    }
}

void dlgSet_Dlg::LayoutPos()
{
    // The warehouse list stands in field 2's place, moved up to row 1.
    QLineEdit* name = txtField[2];
    // The name field and its label move up to row 1's height; the warehouse list then covers that
    // place, although it writes field 3.
    name->move(name->x(), txtField[1]->y());
    LblField[2]->move(LblField[2]->x(), LblField[1]->y());
    QComboBox* combo = AddCombo(false, 3, 16, 200);
    combo->move(name->pos());
    // Slot 9 is field 3's slot, holding the stored warehouse number; it is compared with the
    // table's number before padding.
    const QString storageNo = SetDlgParam[9];
    int selected = -1;
    for (const QStringList& row : readRows(QStringLiteral("SELECT FStorageNo, FName FROM MMStorage ORDER BY rowid"), 2)) {
        combo->addItem(FixedWidth(row[0], 3) + u'|' + row[1]);
        if (row[0] == storageNo) {
            selected = combo->count() - 1;
            combo->setCurrentIndex(selected);
            CboField_Click(0);
        }
    }
    if (selected < 0)
        combo->setCurrentIndex(-1);
    // The click writes the padded number trimmed; this write puts the stored text back into field
    // 3 exactly as it came, including when no row matched.
    WriteField(3, storageNo);
}

void dlgSet_Dlg::LayoutClass2()
{
    // The big class list over field 2, filled from MMClass1; slot 8 is field 2's stored value.
    QComboBox* combo = AddCombo(false, 2, 16, 200);
    for (const QStringList& row : readRows(QStringLiteral("SELECT FClass1 FROM MMClass1 ORDER BY rowid"), 1))
        combo->addItem(row[0]);
    combo->setCurrentIndex(combo->findText(SetDlgParam[8]));
    combo->setCurrentText(SetDlgParam[8]);
}

void dlgSet_Dlg::LayoutReportSetting()
{
    // The label and box get fixed places. An empty slot 6 starts as False, so the check starts
    // unticked.
    LblField[0]->move(LblField[0]->x(), Twips(485));
    QLineEdit* box = txtField[0];
    if (SetDlgParam[6].isEmpty())
        box->setText(QStringLiteral("False"));
    box->move(Twips(1200), Twips(395));
    QCheckBox* check = AddCheck(0, 200);
    // Ticking it here writes the field as a click does.
    check->setChecked(box->text().toUpper() == u"TRUE");
}

// Five checks over fields firstField to firstField + 4; each leads to the next check by code 301 +
// j, and the last leads to confirm. Example: with firstField 4, checks 0 to 4 cover fields 4 to 8.
void dlgSet_Dlg::LayoutCardFlags(int firstField)
{
    for (int j = 0; j < 5; ++j) {
        const int field = firstField + j;
        QLineEdit* box = txtField[std::size_t(field)];
        // Only exactly Yes in the slot ticks the check, and the tick writes Yes back through
        // ChkField_Click.
        box->setText(SetDlgParam[6 + field] == u"Yes" ? QStringLiteral("Yes") : QString());
        QCheckBox* check = AddCheck(field, j < 4 ? 301 + j : 200);
        check->setChecked(box->text().toUpper() == u"YES");
    }
}

void dlgSet_Dlg::LayoutCardEdit()
{
    for (int field : {0, 2}) {
        QLineEdit* box = txtField[std::size_t(field)];
        // Fields 0 and 2 lose their frame and take the window colour; they are moved 30 twips
        // lower and made 250 twips high, so they read as plain text.
        box->setGeometry(box->x(), box->y() + Twips(30), box->width(), Twips(250));
        box->setFrame(false);
        box->setStyleSheet(QStringLiteral("background-color: palette(window);"));
    }
    // The card type list over field 1, leading to field 2; the stored number is compared with each
    // row's raw number.
    QComboBox* types = AddCombo(true, 1, 16, 2);
    const QString current = txtField[1]->text();
    for (const QStringList& row : readRows(QStringLiteral("Select FCardTypeNo, FCardType From MMCardType ORDER BY FCardTypeNo"), 2)) {
        types->addItem(FixedWidth(row[0], 3) + u'|' + row[1]);
        if (row[0] == current) {
            types->setCurrentIndex(types->count() - 1);
            CboField2_Click(0);
        }
    }
    // Filling a non-editable list selects its first entry. When that entry's number is not the
    // stored one, the selection is cleared; an empty table skips this step.
    if (types->count() && types->currentText().left(3).trimmed() != current)
        types->setCurrentIndex(-1);
    LayoutCardFlags(6);
}

void dlgSet_Dlg::LayoutCardState()
{
    // One visible row, 200 twips below the hidden field 0.
    QLabel* label = LblField[1];
    QLineEdit* box = txtField[1];
    // The label moves to 200 twips below field 0's label, and the box moves to field 0's height
    // plus 200 twips, one WidthUnit right of its label.
    label->move(LblField[0]->x(), LblField[0]->y() + Twips(200));
    box->move(label->x() + label->width() + Twips(static_cast<int>(WidthUnit + 0.5)), txtField[0]->y() + Twips(200));
    QComboBox* combo = AddCombo(false, 1, 10, 200);
    combo->addItems(cardStates());
    combo->setCurrentIndex(combo->findText(box->text()));
    combo->setCurrentText(box->text());
}

void dlgSet_Dlg::LayoutFilm()
{
    AddLabelAfter(txtField[1], QStringLiteral("元"));
    AddLabelAfter(txtField[2], QStringLiteral("元"));
}

void dlgSet_Dlg::LayoutShowing()
{
    // A format hint after field 0; CheckField normalises the time when the focus leaves the field.
    AddLabelAfter(txtField[0], QStringLiteral("（格式12:00）"));
    QComboBox* rooms = AddCombo(false, 1, 21, 200);
    for (const QStringList& row : readRows(QStringLiteral("SELECT FRoom FROM ICFilmRoom ORDER BY FOrder"), 1))
        rooms->addItem(row[0]);
    // Slot 7 is field 1's stored room; a room missing from the table still shows.
    rooms->setCurrentIndex(rooms->findText(SetDlgParam[7]));
    rooms->setCurrentText(SetDlgParam[7]);
}

void dlgSet_Dlg::LayoutStaff()
{
    // GY_SYSTEM keeps the job in field 8; GY_QT and MMEMPLOYEE keep it in field 9.
    const bool operators = kind_ == u"GY_SYSTEM";
    if (mode_ == u"浏览")
        VbForm::SetLocked(txtField[0], true);
    const int jobField = operators ? 8 : 9;
    QLineEdit* state = txtField[10];
    state->setStyleSheet(QStringLiteral("background-color: palette(button);"));

    // The job is chosen from a list that the operator cannot change; a new row takes the job
    // of its tab.
    QComboBox* jobs = AddCombo(false, jobField, 16, jobField + 1);
    VbForm::SetLocked(jobs, true);
    jobs->lineEdit()->setStyleSheet(QStringLiteral("color: #0000C0;"));
    jobs->addItems({QStringLiteral("系统操作员"), QStringLiteral("其他人员")});
    // A stored job is kept. An empty one takes the job of its tab for GY_SYSTEM and GY_QT, while
    // MMEMPLOYEE leaves it empty.
    QString job = SetDlgParam[6 + jobField];
    if (job.isEmpty() && kind_ != u"MMEMPLOYEE")
        job = operators ? QStringLiteral("系统操作员") : QStringLiteral("其他人员");
    jobs->setCurrentIndex(jobs->findText(job));
    // A job that is not in the list shows empty and is not written; a matched job is written by
    // the click.
    jobs->setCurrentText(jobs->currentIndex() < 0 ? QString() : job);
    if (jobs->currentIndex() >= 0)
        CboField_Click(0);

    // Only operators get a password box, and it covers the last field.
    if (operators) {
        // The password box starts empty: the hidden field keeps the stored form, which only
        // changes when a password is typed (Confirm).
        AddPassword(fieldCount_ - 1, 200);
    }
}

// ---- window events ------------------------------------------------------------------------

void dlgSet_Dlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The window's first activation puts the focus into field 0. Coming back from a message
    // box is no new activation: the focus stays in the field the box was about.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
        activated_ = true;
        FocusEditorField(0);
    }
}

void dlgSet_Dlg::FocusEditorField(int index)
{
    if (index < 0 || index >= int(txtField.size()))
        return;
    QLineEdit* box = txtField[std::size_t(index)];
    // Hidden or disabled fields are skipped without notice; Confirm's refocus therefore does
    // nothing when field 0 is hidden.
    if (box->isHidden() || !box->isEnabled())
        return;
    box->setFocus();
    VbForm::SelectForTyping(box);
}

VbForm::Key dlgSet_Dlg::PreviewKey(QKeyEvent* event)
{
    const int key = event->key();
    // F1 and F3 are swallowed; the 查询[F3] button stays hidden.
    if (key == Qt::Key_F1 || key == Qt::Key_F3)
        return VbForm::Key::Used;
    if (key == Qt::Key_F2) {
        // F2 confirms only while Cmd0 is shown and enabled, so browse mode, which hides Cmd0,
        // cannot confirm by key.
        if (Cmd[0]->isVisible() && Cmd[0]->isEnabled())
            Confirm();
        return VbForm::Key::Used;
    }
    // The numeric pad's *, + and / type nothing into the fields.
    if ((event->modifiers() & Qt::KeypadModifier)
        && (key == Qt::Key_Asterisk || key == Qt::Key_Plus || key == Qt::Key_Slash))
        return VbForm::Key::Used;
    // Chain keys move along the code links: Up goes back and every other chain key goes forward.
    // With no active control the move starts from Cmd0.
    if (VbForm::isChainKey(event)) {
        QWidget* active = form_.activeControl();
        if (!active)
            active = Cmd[0];
        form_.MoveFocus(active, key == Qt::Key_Up ? VbForm::Direction::Previous : VbForm::Direction::Next);
        return VbForm::Key::Used;
    }
    return VbForm::Key::Default;
}

bool dlgSet_Dlg::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are routed here; lists, checks and password boxes get their own handling,
    // and everything else goes to QDialog.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    for (QComboBox* combo : CboField)
        if (watched == combo || watched == combo->lineEdit())
            return ComboKey(combo, false, key);
    for (QComboBox* combo : CboField2)
        if (watched == combo)
            return ComboKey(combo, true, key);
    for (QCheckBox* check : ChkField) {
        // Enter on a check or a password box moves to its next code and is consumed there.
        if (watched == check && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            form_.SetFocusByCode(form_.nextCode(check));
            return true;
        }
    }
    for (QLineEdit* password : txtPassword) {
        if (watched == password && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            form_.SetFocusByCode(form_.nextCode(password));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The keys of the lists: entries are chosen, never typed; Left and Right step through the list.
bool dlgSet_Dlg::ComboKey(QComboBox* combo, bool second, QKeyEvent* event)
{
    const int key = event->key();
    // These keys are passed on without handling: tabbing, Escape and the chain keys that
    // PreviewKey moves by.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape || VbForm::isChainKey(event))
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
        form_.SetFocusByCode(form_.nextCode(combo));
        return true;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        // A locked list swallows the arrows and does not step.
        if (VbForm::Locked(combo))
            return true;
        const int step = key == Qt::Key_Left ? -1 : 1;
        // Example: in a list of two entries, Right on entry 1 clamps to 1, so nothing changes and
        // no click runs. Left selects entry 0 and calls that list's click handler, since activated
        // would not fire.
        const int index = std::clamp(combo->currentIndex() + step, 0, combo->count() - 1);
        if (combo->count() && index != combo->currentIndex()) {
            combo->setCurrentIndex(index);
            const int k = second ? int(std::find(CboField2.begin(), CboField2.end(), combo) - CboField2.begin())
                                 : int(std::find(CboField.begin(), CboField.end(), combo) - CboField.begin());
            if (second)
                CboField2_Click(k);
            else
                CboField_Click(k);
        }
        return true;
    }
    // Backspace and Delete reach the second lists unhandled.
    if (second && (key == Qt::Key_Backspace || key == Qt::Key_Delete))
        return false;
    if (!second && isGoodsKind(kind_) && (key == Qt::Key_Backspace || key == Qt::Key_Delete) && !VbForm::Locked(combo)) {
        // The class lists of goods can be emptied; emptying the big class empties the small one.
        const int k = int(std::find(CboField.begin(), CboField.end(), combo) - CboField.begin());
        // Only the two class lists can be emptied; on any other goods list these keys are
        // swallowed.
        if (k <= 1) {
            combo->setCurrentIndex(-1);
            combo->setCurrentText(QString());
            WriteField(TagOf(combo), QString());
            if (k == 0 && CboField.size() > 1) {
                CboField[1]->clear();
                CboField[1]->setCurrentText(QString());
                WriteField(TagOf(CboField[1]), QString());
            }
        }
        return true;
    }
    // Every other key is swallowed, so no text is ever typed into a list.
    return true;
}

bool dlgSet_Dlg::ValidateEditorControl(QWidget* control)
{
    // Unchanged controls pass without a check, so the focus moves freely until something is
    // edited.
    if (!VbForm::DataChanged(control))
        return true;
    const QString array = form_.arrayOf(control);
    bool ok = true;
    if (array == u"txtField")
        ok = CheckField(form_.indexOf(control));
    // ResetDataChanged clears every mark, including those that WriteField set on other fields. A
    // failing control is marked again so its check repeats on the next leave.
    form_.ResetDataChanged();
    if (!ok)
        VbForm::SetDataChanged(control, true);
    return ok;
}

// The kind's check of a changed field as the focus leaves it.
bool dlgSet_Dlg::CheckField(int index)
{
    if (kind_ == u"影片设置" && index == 1) {
        // The decimal places come from the FDecimalSnprc setting; ComputeTicketPrices derives both
        // price fields from field 1.
        const int decimals = static_cast<int>(vb::Val(vb::CStr(GetAisSet(QStringLiteral("FDecimalSnprc"), QStringLiteral("处理NULL=T")))));
        const TicketPrices prices = ComputeTicketPrices(txtField[1]->text(), decimals);
        txtField[1]->setText(prices.Price1);
        txtField[2]->setText(prices.Price2);
        return true;
    }
    if (isClientKind(kind_) && index == birthDateIndex_) {
        QLineEdit* box = txtField[std::size_t(index)];
        const QString text = box->text();
        QString message;
        if (vb::IsDate(vb::Variant(text))) {
            const QDate date = vb::CDate(vb::Variant(text)).date();
            // A date in range is rewritten as yyyy-MM-dd. A date out of range, or text that is no
            // date, shows the message, empties the field and returns false.
            if (date < QDate(1753, 1, 1) || date > QDate(9999, 12, 31))
                message = QStringLiteral("输入出生日期超出范围。");
            else
                box->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
        } else {
            message = QStringLiteral("输入出生日期无效。");
        }
        if (!message.isEmpty()) {
            MsgBox(message, vbInformation, G().AppTitle);
            box->clear();
        }
        // The lunar birthday follows: lunar month × 100 + lunar day.
        QString lunar;
        if (!box->text().isEmpty()) {
            const QString code = SolarToLunarCode(box->text());
            // Example: a code whose first two characters are 08 and whose fourth and fifth are 15
            // gives 8 × 100 + 15 = 815. A blank code gives 0, and an empty birth date leaves the
            // lunar field empty.
            lunar = code.trimmed().isEmpty()
                        ? QStringLiteral("0")
                        : QString::number(int(vb::Val(code.left(2))) * 100 + int(vb::Val(code.mid(3, 2))));
        }
        WriteField(lunarDateIndex_, lunar);
        return message.isEmpty();
    }
    if (kind_ == u"场次设置" && index == 0) {
        const std::optional<QString> time = NormaliseShowingTime(txtField[0]->text(), QDate::currentDate());
        if (time) {
            txtField[0]->setText(*time);
        } else {
            MsgBox(QStringLiteral("时间格式错误，请重新输入！"), vbOKOnly, G().AppTitle);
            txtField[0]->clear();
        }
        // A bad time is emptied, but true lets the focus leave; the required check at Confirm then
        // stops an empty field 0.
        return true;
    }
    return true;
}

bool dlgSet_Dlg::CheckRequiredFields()
{
    // Every field is trimmed first, even for kinds that need nothing, and Confirm returns the
    // trimmed text.
    for (QLineEdit* box : txtField)
        box->setText(box->text().trimmed());
    auto missing = [this](int field, const QString& message) {
        // A field index past the last field counts as missing and shows the message.
        if (field < int(txtField.size()) && !txtField[std::size_t(field)]->text().isEmpty())
            return false;
        MsgBox(message, vbInformation, G().AppTitle);
        return true;
    };
    const QString empty = QStringLiteral("数据项不能为空。");
    // Order matters. Kinds that need nothing return before field 0 is checked, the next group
    // needs only field 0, and the rest need field 0 and one more. Example: MMCLASS2 needs fields
    // 0, 1 and 2 filled.
    if (const EditorLayout* layout = FindEditorLayout(kind_); layout && layout->NothingRequired)
        return true;
    if (kind_ == u"售票单-单价公式" || kind_ == u"报表定义-设置" || kind_.startsWith(QStringLiteral("品项积分详细设置-"))
        || kind_.startsWith(QStringLiteral("品项折扣详细设置-")))
        return true;
    if (missing(0, empty))
        return false;
    if (kind_ == u"影片设置" || kind_ == u"场次设置" || kind_ == u"MMINGATHERTYPE" || kind_ == u"MMPAYOUTTYPE")
        return true;
    if (kind_ == u"MMCARDTYPE")
        return !missing(1, QStringLiteral("卡片类型名称不能为空。"));
    if (kind_ == u"POS")
        return !missing(2, QStringLiteral("工作端所属部门不能为空。"));
    if (kind_ == u"MMCLASS2")
        return !missing(1, QStringLiteral("小类名称不能为空。")) && !missing(2, QStringLiteral("所属大类不能为空。"));
    return !missing(1, empty);
}

void dlgSet_Dlg::Confirm()
{
    if (!CheckRequiredFields()) {
        FocusEditorField(0);
        return;
    }
    // The eye data goes back packed into its text, box by box under its key.
    if (eyeDataIndex_ >= 0 && !txtF.empty()) {
        // Each eye box's text replaces its key's value in the packed text; a disabled box showing
        // <无效> keeps the stored value.
        QString text = FieldText(eyeDataIndex_);
        for (std::size_t k = 0; k < txtF.size(); ++k) {
            if (txtF[k]->text() == u"<无效>" && !txtF[k]->isEnabled())
                continue;
            text = SetParamValue(text, EyeDataKeys()[int(k)], txtF[k]->text(), G().DefaultListSep);
        }
        WriteField(eyeDataIndex_, text);
    }
    // A password the operator typed goes back in its stored form. An untouched box leaves its
    // field as it came: empty on an edit, where the list keeps the stored password, and the
    // form made before when a refused add comes back; a new operator without one gets the
    // empty password's form.
    for (std::size_t k = 0; k < txtPassword.size(); ++k) {
        // MakeStoredPassword may throw. In that case the message shows and the window stays open,
        // with no result and no field slot written.
        const int field = TagOf(txtPassword[k]);
        if (!passwordTyped_[k] && (!FieldText(field).isEmpty() || mode_ != u"增加"))
            continue;
        try {
            WriteField(field, MakeStoredPassword(passwordTyped_[k] ? txtPassword[k]->text().trimmed() : QString()));
        } catch (const std::exception& e) {
            MsgBox(QString::fromStdString(e.what()), vbCritical, windowTitle());
            return;
        }
    }
    // Only the layout's fields go back, into slots 6 onward; companion controls have already
    // written their choices into those fields.
    for (int i = 0; i < fieldCount_; ++i)
        SetDlgParam[6 + i] = txtField[std::size_t(i)]->text();
    // OK replaces the kind in slot 2 only here, after every check has passed.
    SetDlgParam[2] = QStringLiteral("OK");
    close();
}

void dlgSet_Dlg::Cancel()
{
    // Only slot 2 is set; the field slots are not written.
    SetDlgParam[2] = QStringLiteral("CANCEL");
    close();
}

void dlgSet_Dlg::closeEvent(QCloseEvent* event)
{
    const QString& result = SetDlgParam[2];
    // Any other way of closing, such as the title bar, finds the kind still in slot 2 and turns it
    // into CANCEL, so the opener never gets the kind back as a result.
    if (result != u"OK" && result != u"CANCEL" && result != u"ERROR")
        SetDlgParam[2] = QStringLiteral("CANCEL");
    QDialog::closeEvent(event);
}

void registerRecordEditorWindow()
{
    // The registry creates the window, runs load() and exposes SetDlgParam as the window's record.
    RegisterWindow(QStringLiteral("dlgSet_Dlg"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new dlgSet_Dlg(owner); },
        .load = [](QWidget& w) { static_cast<dlgSet_Dlg&>(w).load(); },
        .record = GadgetRecord(SetDlgParam),
    });
}
