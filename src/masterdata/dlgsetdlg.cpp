/*
 * Implements the record editor dialog. The constructor builds one prototype label and text box
 * plus the button frame, and registers the control arrays with VbForm, each under a base code that
 * link targets add an index to. load() must run before the dialog is shown. It reads SetDlgParam,
 * looks up the kind's EditorLayout, clones the prototype once per further field and wires the
 * focus chain. Confirm, Cancel, Fail and closeEvent all report through element 2, the same element
 * that held the kind on entry.
 */
#include "masterdata/dlgsetdlg.h"

#include "core/boundfields.h"
#include "core/globals.h"
#include "masterdata/editorrules.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/vbrt/vbrt.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The one shared parameter block: the opener fills it before load() and reads the result from it
// after the dialog closes.
SetDlgParamRecord SetDlgParam;

namespace {

// Twips geometry of the prototype label and text box. Every clone reuses these widths and heights
// and takes only its position from PlaceEditorField.
constexpr int kLabelLeft = 300, kLabelTop = 285, kLabelWidth = 900, kLabelHeight = 180;
constexpr int kTextLeft = 1290, kTextTop = 195, kTextWidth = 825, kTextHeight = 315;

// Reads the opener's top or left text (elements 3 and 4) as a number.
int leadingNumber(const QString& text)
{
    return static_cast<int>(vb::Val(text));
}

} // namespace

dlgSet_Dlg::dlgSet_Dlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSet_Dlg"));
    setWindowTitle(QStringLiteral("基础资料设置"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The prototypes of the field arrays.
    auto* label = new QLabel(QStringLiteral("编号编号："), this);
    // The prototype's label and text are placeholders: load() replaces field 0's text in step 7
    // and every label's text in step 10.
    label->setGeometry(Twips(kLabelLeft), Twips(kLabelTop), Twips(kLabelWidth), Twips(kLabelHeight));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblField.push_back(label);
    auto* box = new QLineEdit(QStringLiteral("12345678"), this);
    box->setObjectName(QStringLiteral("txtField0"));
    box->setGeometry(Twips(kTextLeft), Twips(kTextTop), Twips(kTextWidth), Twips(kTextHeight));
    VbForm::SetTag(box, QStringLiteral("202"));
    txtField.push_back(box);

    FrameButton = new QFrame(this);
    // Inside the frame, 确定 and 查询 sit at the frame's origin and 取消 below them at (30, 765) twips;
    // 查询 is hidden right after.
    FrameButton->setGeometry(Twips(3400), Twips(150), Twips(1305), Twips(1125));
    const char* captions[] = {"确定", "取消", "查询[F3]"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), FrameButton);
        b->setObjectName(QStringLiteral("Cmd%1").arg(i));
        // Without auto-default, Enter does not press a focused button; PreviewKey sends it along
        // the input chain instead.
        b->setAutoDefault(false);
        b->setGeometry(i == 1 ? Twips(30) : 0, i == 1 ? Twips(765) : 0, Twips(1275), Twips(360));
        Cmd.push_back(b);
    }
    Cmd[2]->hide();
    connect(Cmd[0], &QPushButton::clicked, this, [this] { Confirm(); });
    connect(Cmd[1], &QPushButton::clicked, this, [this] { Cancel(); });

    // Link codes are array base plus index. For example, 200 is Cmd[0] (确定), and a layout's Next
    // of 300 or 401 points into ChkField or CboField2.
    form_.addArray(QStringLiteral("txtField"), 0);
    form_.addArray(QStringLiteral("CboField"), 100);
    form_.addArray(QStringLiteral("Cmd"), 200, Cmd);
    form_.addArray(QStringLiteral("ChkField"), 300);
    form_.addArray(QStringLiteral("CboField2"), 400);
    form_.addArray(QStringLiteral("txtPassword"), 500);
    form_.addArray(QStringLiteral("txtF"), 600);
    form_.setNavigationKeys(false);
    form_.setCancelButton(Cmd[1]);
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });
    form_.setValidator([this](QWidget* c, VbForm::Leave) { return ValidateEditorControl(c); });
}

dlgSet_Dlg::~dlgSet_Dlg() = default;

// Overwrites element 2, so it may only run after load() has copied the kind out of that element.
void dlgSet_Dlg::Fail(const QString& description)
{
    MsgBox(QStringLiteral("\r\n") + description, vbCritical, windowTitle());
    SetDlgParam[2] = QStringLiteral("ERROR");
}

void dlgSet_Dlg::load()
{
    // Mode and kind are copied first because element 2 doubles as the result slot, which Fail and
    // the buttons overwrite.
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
    if (mode_ == u"增加" && !SetDlgParam[6].isEmpty())
        SetDlgParam[6] = ProposeNextCode(SetDlgParam[6]);
    // 3. Default geometry; the opener's place.
    resize(Twips(5000), Twips(2220));
    // This 5000 × 2220 twips window and the frame at (3400, 150) stay for kinds whose layout
    // leaves WindowSize or ButtonFrame unset.
    FrameButton->move(Twips(3400), Twips(150));
    // Element 4 (left) becomes x and element 3 (top) becomes y.
    move(Twips(leadingNumber(SetDlgParam[4])), Twips(leadingNumber(SetDlgParam[3])));

    // 5. The kind's settings.
    const EditorLayout* layout = FindEditorLayout(kind_);
    if (layout) {
        // fieldCount_ changes only for a known kind. For an unknown kind it stays 0, and step 9
        // fails.
        fieldCount_ = int(layout->Fields.size());
        if (layout->WindowSize)
            resize(Twips(layout->WindowSize->width()), Twips(layout->WindowSize->height()));
        if (layout->ButtonFrame)
            FrameButton->move(Twips(layout->ButtonFrame->x()), Twips(layout->ButtonFrame->y()));
        // 6. Caption.
        setWindowTitle(layout->Caption + QStringLiteral(" - ") + mode_);
    }
    // 7. Field 0.
    txtField[0]->setText(SetDlgParam[6]);
    form_.setMember(QStringLiteral("txtField"), 0, txtField[0]);

    // 8. The other fields, copies of field 0, in rows and columns.
    const int rowsPerColumn = layout ? layout->RowsPerColumn : 7;
    const int rowGap = layout ? layout->RowGap : 200;
    const int columnOffset = layout ? layout->ColumnOffset : 3700;
    // Field k is cloned with next link k + 1 and previous link k − 1; step 9 rewrites the last
    // field's next link. Field 0 is the prototype and is not in this loop.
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
        // Element 6 + i carries field i's starting value.
        box->setText(SetDlgParam[6 + i]);
        box->show();
        txtField.push_back(box);
        form_.setMember(QStringLiteral("txtField"), i, box);
        form_.setLinks(box, i + 1, i - 1);
        if (mode_ == u"浏览")
            VbForm::SetLocked(box, true);
        setTabOrder(txtField[std::size_t(i - 1)], box);
    }
    // 9. The last field leads to the confirm button.
    if (fieldCount_ == 0) {
        // This check comes only after cloning because fieldCount_ is 0 exactly when no layout was
        // found. Every use of layout below relies on this return.
        Fail(QStringLiteral("控件数组元素“-1”不存在"));
        return;
    }
    // With three fields, field 0 links to 1 and back to itself, and field 2 to 200 (确定) and back
    // to 1. A single field leads straight to 200.
    form_.setLinks(txtField[0], fieldCount_ > 1 ? 1 : 200, 0);
    form_.setLinks(txtField[std::size_t(fieldCount_ - 1)], 200, fieldCount_ - 2 < 0 ? 0 : fieldCount_ - 2);
    setTabOrder(txtField.back(), Cmd[0]);
    setTabOrder(Cmd[0], Cmd[1]);

    // 10. The kind's fields.
    const bool used = SetDlgParam[5] == u"Y";
    for (int i = 0; i < fieldCount_; ++i) {
        const EditorField& f = layout->Fields[std::size_t(i)];
        QLineEdit* box = txtField[std::size_t(i)];
        LblField[std::size_t(i)]->setText(f.Label);
        SetMaxLength(box, f.MaxLength);
        VbForm::SetTag(box, f.TypeCode);
        // Width is in layout units times WidthUnit, rounded to the nearest twip by adding 0.5
        // before truncating.
        box->resize(Twips(static_cast<int>(f.Width * WidthUnit + 0.5)), box->height());
        if (f.MoveLeft)
            box->move(box->x() - Twips(f.MoveLeft), box->y());
        if (f.RightAligned)
            box->setAlignment(Qt::AlignRight);
        // Element 5 = "Y" marks a row already in use, and fields such as its code then become
        // read-only even in 修改 mode.
        if (f.LockedWhenUsed && used)
            VbForm::SetLocked(box, true);
        InstallKeyFilter(box);
        InstallFocusColors(box);
        // Any later change, whether typed or set by code, marks the field as changed for the
        // validator.
        connect(box, &QLineEdit::textChanged, box, [box] { VbForm::SetDataChanged(box, true); });
    }
    // 11. Only what the operator changes is checked.
    form_.ResetDataChanged();
}

void dlgSet_Dlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Each time the dialog becomes active, field 0 takes the focus with its trimmed text selected.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FocusEditorField(0);
}

void dlgSet_Dlg::FocusEditorField(int index)
{
    // Out-of-range, hidden or disabled fields are ignored, so callers need not check the layout
    // first.
    if (index < 0 || index >= int(txtField.size()))
        return;
    QLineEdit* box = txtField[std::size_t(index)];
    if (box->isHidden() || !box->isEnabled())
        return;
    box->setFocus();
    box->setSelection(0, box->text().trimmed().size());
}

VbForm::Key dlgSet_Dlg::PreviewKey(QKeyEvent* event)
{
    const int key = event->key();
    // F1 and F3 are swallowed; 查询[F3] is never shown.
    if (key == Qt::Key_F1 || key == Qt::Key_F3)
        return VbForm::Key::Used;
    // In 浏览 mode 确定 is hidden, so F2 does nothing there.
    if (key == Qt::Key_F2) {
        if (Cmd[0]->isVisible() && Cmd[0]->isEnabled())
            Confirm();
        return VbForm::Key::Used;
    }
    // The numeric pad's *, + and / type nothing into the fields.
    if ((event->modifiers() & Qt::KeypadModifier)
        && (key == Qt::Key_Asterisk || key == Qt::Key_Plus || key == Qt::Key_Slash))
        return VbForm::Key::Used;
    // Up goes back along the chain and every other chain key goes forward. With no active control,
    // the walk starts from 确定.
    if (VbForm::isChainKey(event)) {
        QWidget* active = form_.activeControl();
        if (!active)
            active = Cmd[0];
        form_.MoveFocus(active, key == Qt::Key_Up ? VbForm::Direction::Previous : VbForm::Direction::Next);
        return VbForm::Key::Used;
    }
    return VbForm::Key::Default;
}

bool dlgSet_Dlg::ValidateEditorControl(QWidget* control)
{
    // The kinds laid out so far have no check of typed values; a change is only noted.
    if (!VbForm::DataChanged(control))
        return true;
    form_.ResetDataChanged();
    return true;
}

bool dlgSet_Dlg::CheckRequiredFields()
{
    for (QLineEdit* box : txtField)
        box->setText(box->text().trimmed());
    // Fields are trimmed first, so a field of spaces counts as empty and Confirm copies trimmed
    // texts back. An index at or beyond the field count counts as missing.
    auto missing = [this](int field, const QString& message) {
        if (field < int(txtField.size()) && !txtField[std::size_t(field)]->text().isEmpty())
            return false;
        MsgBox(message, vbInformation, G().AppTitle);
        return true;
    };
    const QString empty = QStringLiteral("数据项不能为空。");
    // These kinds have nothing required, not even field 0.
    if (kind_ == u"售票单-单价公式" || kind_ == u"报表定义-设置" || kind_.startsWith(QStringLiteral("品项积分详细设置"))
        || kind_.startsWith(QStringLiteral("品项折扣详细设置")))
        return true;
    if (missing(0, empty))
        return false;
    // Income and payout types have a single field, so they must stop here before the generic field
    // 1 check, which would always fail for them.
    if (kind_ == u"影片设置" || kind_ == u"场次设置" || kind_ == u"MMINGATHERTYPE" || kind_ == u"MMPAYOUTTYPE")
        return true;
    if (kind_ == u"MMCARDTYPE")
        return !missing(1, QStringLiteral("卡片类型名称不能为空。"));
    if (kind_ == u"POS")
        return !missing(2, QStringLiteral("工作端所属部门不能为空。"));
    if (kind_ == u"MMCLASS2")
        return !missing(1, QStringLiteral("小类名称不能为空。")) && !missing(2, QStringLiteral("所属大类不能为空。"));
    // Every kind not named above needs fields 0 and 1.
    return !missing(1, empty);
}

void dlgSet_Dlg::Confirm()
{
    // Focus returns to field 0, not to the missing field.
    if (!CheckRequiredFields()) {
        FocusEditorField(0);
        return;
    }
    // Elements 6 .. 5 + fieldCount_ receive the fields; any elements beyond keep what the opener
    // put there.
    for (int i = 0; i < fieldCount_; ++i)
        SetDlgParam[6 + i] = txtField[std::size_t(i)]->text();
    SetDlgParam[2] = QStringLiteral("OK");
    close();
}

void dlgSet_Dlg::Cancel()
{
    SetDlgParam[2] = QStringLiteral("CANCEL");
    close();
}

void dlgSet_Dlg::closeEvent(QCloseEvent* event)
{
    const QString& result = SetDlgParam[2];
    // A close through the title bar or any other path leaves element 2 still holding the kind; any
    // value without OK, CANCEL or ERROR becomes CANCEL.
    if (!result.contains(QStringLiteral("OK")) && !result.contains(QStringLiteral("CANCEL"))
        && !result.contains(QStringLiteral("ERROR")))
        SetDlgParam[2] = QStringLiteral("CANCEL");
    QDialog::closeEvent(event);
}
