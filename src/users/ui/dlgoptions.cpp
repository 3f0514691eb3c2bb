/*
 * Runs the options dialog: a tab bar over seven page panels, holding the text boxes, lists and
 * check boxes described by the Options catalogues, which buildPanels lays out in twips. FormLoad
 * opens the settings database and checks the operator's right. It then fills the boxes from the
 * settings row and sets the lists, check boxes, birthday days and background picture from those
 * box texts. Lists and check boxes hold no value of their own. Their changes run ValidateControl,
 * which writes the choice back into a column box, or into a key within OptionsBoxParas or
 * OptionsBoxGathering. Save writes every usable box with a column, reloads the settings and
 * updates the workstation number in its own file. An OptionsParam.Status of "ERROR" tells the
 * opener that the load failed.
 */
#include "users/ui/dlgoptions.h"

#include "core/aissettings.h"
#include "core/ui/boundfields.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "platform/db/recordset.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/fitwindow.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "schema/aissettingscatalog.h"
#include "core/ui/dbconnbox.h"
#include "core/ui/workresultbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

namespace {

// Separates the step text from the platform's error description in failureBox.
const QString Cr = QStringLiteral("\r");

// Design size of the dialog and its panels (twips).
constexpr int kWidth = 7830;
constexpr int kHeight = 6240;
// Every page panel sits at the same place below the tab bar; selectTab shows only one at a time.
constexpr int kPanelLeft = 210;
constexpr int kPanelTop = 570;
constexpr int kPanelWidth = 7380;
constexpr int kPanelHeight = 4920;
// The standard height of one field row. place() uses it by default, and makeLabel fits a 255-twip
// label inside it.
constexpr int kRowHeight = 300;

// The first field of each page, where the focus starts when the dialog opens.
const int kFirstCodeOfPanel[] = {0, 100, 103, 105, 114, 126, 129};

// Converts design twips to pixels with Twips before placing the widget.
void place(QWidget* w, int left, int top, int width, int height = kRowHeight)
{
    w->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
}

// Moves the label 30 twips down and makes it 255 high, so its text lines up with a 300-twip field
// in the same row.
QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, parent);
    place(label, left, top + 30, width, 255);
    return label;
}

// Limits a line edit to `limit` bytes of code page 936 while typing, pasting or committing
// from an input method, as VB's MaxLength does: the text the program puts in is never cut.
class ByteLimit : public QObject {
public:
    // The filter is a child of the edit, so it is deleted together with the edit, and the raw
    // pointer never outlives its target.
    ByteLimit(QLineEdit* edit, int limit) : QObject(edit), edit_(edit), limit_(limit)
    {
        edit->installEventFilter(this);
    }

protected:
    // Works out the text the event would add: the clipboard for a paste, the key text for a
    // printable key pressed without Ctrl or Alt, or the commit string of an input method. It
    // returns true, which swallows the event, when the current length plus the added length in
    // bytes would pass the limit. For example, with a limit of 1 and "3" already in the box,
    // typing "5" gives 1 + 1 = 2 > 1, so the key is dropped.
    bool eventFilter(QObject*, QEvent* e) override
    {
        QString added;
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->matches(QKeySequence::Paste))
                added = QGuiApplication::clipboard()->text();
            else if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !k->text().isEmpty()
                     && k->text().at(0).unicode() >= 32)
                added = k->text();
        } else if (e->type() == QEvent::InputMethod) {
            added = static_cast<QInputMethodEvent*>(e)->commitString();
        }
        // Events that add nothing, such as movement keys, Backspace or an empty commit, always
        // pass. So does any event while text is selected.
        if (added.isEmpty() || edit_->hasSelectedText())
            return false;
        return vb::AnsiLenB(edit_->text()) + vb::AnsiLenB(added) > limit_;
    }

private:
    QLineEdit* edit_;
    int limit_;
};

// Accepts null, because the entries of lblField, lblCbo and lblNote stay null for boxes that have
// no caption or that were never placed.
void setShown(QWidget* w, bool shown)
{
    if (w)
        w->setVisible(shown);
}

} // namespace

// ---- construction ---------------------------------------------------------------------------

dlgOptions::dlgOptions(QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // This name matches the one the window is registered and opened under in OpenOptionsWindow.
    setObjectName(QStringLiteral("dlgOptions"));
    setWindowTitle(OptionsCaption);
    setFixedSize(Twips(kWidth), Twips(kHeight));

    tbsOptions = new QTabBar(this);
    place(tbsOptions, 120, 120, kWidth - 240, 390);
    // Tabs come from OptionsTabs. A tab is linked to its panel through its caption
    // (OptionsPanelOf), not through its position.
    for (const OptionsTab& t : OptionsTabs()) {
        const int i = tbsOptions->addTab(t.Caption);
        tbsOptions->setTabToolTip(i, t.ToolTip);
    }
    // A click on the tabs validates the field being left, as a click on any control does.
    tbsOptions->setFocusPolicy(Qt::StrongFocus);

    // Seven panels, PicOptions[0] to [6]. buildPanels fills them in the same order, and
    // kFirstCodeOfPanel has one entry for each.
    for (int i = 0; i < 7; ++i) {
        auto* panel = new QWidget(this);
        place(panel, kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
        panel->hide();
        PicOptions.push_back(panel);
    }

    // The boxes, lists and check boxes, first all hidden on the dialog; buildPanels puts the
    // shown ones on their pages.
    lblField.assign(OptionsTextBoxCount, nullptr);
    // The label vectors start out full of nulls, one slot for each box or list, so a slot can be
    // addressed by the box's Index, and slots of unlabelled controls stay null.
    lblNote.assign(OptionsTextBoxCount, nullptr);
    lblCbo.assign(OptionsListCount, nullptr);
    // The rest of the dialog indexes txtField by OptionsBox::Index, so this loop relies on
    // OptionsBoxes() coming in Index order.
    for (const OptionsBox& b : OptionsBoxes()) {
        QWidget* box = nullptr;
        // Only the foot note is multi-line. Its Tab moves the focus on instead of typing a tab,
        // and BoxText and SetBoxText convert its line breaks.
        if (b.Index == OptionsBoxFootNote) {
            auto* edit = new QPlainTextEdit(this);
            edit->setTabChangesFocus(true);
            box = edit;
        } else {
            box = new QLineEdit(this);
        }
        box->setObjectName(QStringLiteral("txtField%1").arg(b.Index));
        box->hide();
        // Ties the box to its column of the settings row, which BindFieldTypes and
        // GetBoundFieldValues then use in FormLoad.
        SetDataField(box, b.Column);
        if (!b.TypeCode.isEmpty())
            VbForm::SetTag(box, b.TypeCode);
        txtField.push_back(box);
    }
    for (const OptionsList& l : OptionsLists()) {
        auto* list = new QComboBox(this);
        list->setObjectName(QStringLiteral("CboField%1").arg(l.Index));
        list->setEditable(false);
        list->addItems(l.Items);
        // A list starts with no selection. FormLoad selects the item that matches the list's
        // column box. The signals are connected only later, so nothing here runs listClick.
        list->setCurrentIndex(-1);
        list->hide();
        CboField.push_back(list);
    }
    for (const OptionsCheck& c : OptionsChecks()) {
        auto* check = new QCheckBox(c.Caption, this);
        check->setObjectName(QStringLiteral("ChkField%1").arg(c.Index));
        check->hide();
        ChkField.push_back(check);
    }
    txtDay = new QLineEdit(this);
    txtDay->setObjectName(QStringLiteral("txtDay"));
    VbForm::SetTag(txtDay, QStringLiteral("-3"));
    // The days box takes at most one byte of typed input, so a single digit.
    new ByteLimit(txtDay, 1);
    txtPicBack = new QLineEdit(this);
    txtPicBack->setObjectName(QStringLiteral("txtPicBack"));

    // The order gives the index that cmdClick acts on: 0 saves and closes, 1 closes, 2 saves and
    // stays open.
    Cmd.push_back(new QPushButton(QStringLiteral("确定"), this));
    Cmd.push_back(new QPushButton(QStringLiteral("取消"), this));
    Cmd.push_back(new QPushButton(QStringLiteral("应用"), this));
    place(Cmd[0], 3945, 5640, 1095, 375);
    place(Cmd[1], 5190, 5640, 1095, 375);
    place(Cmd[2], 6435, 5640, 1095, 375);
    CmdMark = new QPushButton(QStringLiteral("积分详细设置"), this);
    CmdRebate = new QPushButton(QStringLiteral("折扣详细设置"), this);
    CmdPic.push_back(new QPushButton(QStringLiteral("浏览选择图片"), this));

    // Must run before the buttons are collected below, so that the buttons moved onto the pages
    // are found as well.
    buildPanels();

    // No button takes Enter as the default. PreviewKey uses Enter to walk the fields instead.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // The workstation number: any character, at most 4 bytes, in bold 12-point type.
    auto* posNo = static_cast<QLineEdit*>(txtField[OptionsBoxPosNo]);
    // The workstation number's byte limit comes from the box catalogue; text set by FormLoad or
    // Save is not cut by it.
    new ByteLimit(posNo, OptionsBoxes()[OptionsBoxPosNo].MaxLength);
    QFont bold = posNo->font();
    // Falls back to the second family where the first one is not installed.
    bold.setFamilies({QStringLiteral("黑体"), QStringLiteral("WenQuanYi Zen Hei")});
    bold.setPointSize(12);
    bold.setBold(true);
    posNo->setFont(bold);

    // Every typed key goes through the key filter; boxes of txtField show the focus colour.
    for (QWidget* box : txtField) {
        InstallKeyFilter(box);
        InstallFocusColors(box);
    }
    InstallKeyFilter(txtDay);
    InstallKeyFilter(txtPicBack);

    // The arrays are registered before the links, because setLinks below finds the chain's
    // controls through form_.control.
    form_.addArray(QStringLiteral("txtField"), 0, txtField);
    form_.addArray(QStringLiteral("CboField"), 100, CboField);
    form_.addArray(QStringLiteral("Cmd"), 200, Cmd);
    form_.addArray(QStringLiteral("ChkField"), 300, ChkField);
    for (const OptionsChainLink& l : OptionsInputChain())
        form_.setLinks(form_.control(l.Code), l.Next, l.Previous);
    // txtDay, txtPicBack and the picture button belong to no array, so their links are set one by
    // one.
    form_.setLinks(txtDay, OptionsDaysLink.Next, OptionsDaysLink.Previous);
    form_.setLinks(txtPicBack, OptionsPictureLink.Next, OptionsPictureLink.Previous);
    form_.setLinks(CmdPic[0], OptionsPictureButtonLink.Next, OptionsPictureButtonLink.Previous);
    // Every field that is left goes through ValidateControl; a field that fails keeps its
    // DataChanged mark.
    form_.setValidator([this](QWidget* c, VbForm::Leave) { return ValidateControl(c); });
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });
    form_.setCancelButton(Cmd[1]);

    connect(tbsOptions, &QTabBar::currentChanged, this, [this](int i) { selectTab(i); });
    // The signal also fires on changes made by the program, such as selectListItem, so listClick
    // relies on Locked to ignore changes that must not be written back.
    for (int i = 0; i < OptionsListCount; ++i)
        connect(CboField[static_cast<std::size_t>(i)], &QComboBox::currentIndexChanged, this,
                [this, i] { listClick(i); });
    // toggled also fires when FormLoad calls setChecked, so loading a changed state writes it back
    // through ValidateControl as well.
    for (int i = 0; i < OptionsCheckCount; ++i)
        connect(ChkField[static_cast<std::size_t>(i)], &QCheckBox::toggled, this,
                [this, i] { checkClick(i); });
    // Every change of the days box, including FormLoad's setText, rewrites the birthday-days value
    // inside the OptionsBoxParas text.
    connect(txtDay, &QLineEdit::textChanged, this, [this] {
        SetBoxText(OptionsBoxParas, OptionsSetBirthdayDays(BoxText(OptionsBoxParas), txtDay->text()));
    });
    // The picture path goes into the OptionsBoxParas text in the same way; pictureClick changes it
    // only through this box.
    connect(txtPicBack, &QLineEdit::textChanged, this, [this] {
        SetBoxText(OptionsBoxParas, OptionsSetBackgroundPicture(BoxText(OptionsBoxParas), txtPicBack->text()));
    });
    for (int i = 0; i < 3; ++i)
        connect(Cmd[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { cmdClick(i); });
    connect(CmdMark, &QPushButton::clicked, this, [this] { detailsClick(QStringLiteral("积分")); });
    connect(CmdRebate, &QPushButton::clicked, this, [this] { detailsClick(QStringLiteral("折扣")); });
    connect(CmdPic[0], &QPushButton::clicked, this, [this] { pictureClick(); });
}

dlgOptions::~dlgOptions()
{
    // Releases the window's resources even when it is deleted without being closed.
    Release();   // a window deleted without being closed still unloads
}

// Puts every shown control on its page, in groups as the pages are designed.
void dlgOptions::buildPanels()
{
    // Moves a text box onto its page or group and shows it. Coordinates are relative to that
    // parent. A label is made only when the catalogue gives a caption, so lblField stays null
    // otherwise.
    auto box = [this](int i, QWidget* parent, int labelLeft, int top, int labelWidth, int fieldLeft,
                      int fieldWidth, int height = kRowHeight) {
        const OptionsBox& b = OptionsBoxes()[static_cast<std::size_t>(i)];
        QWidget* field = txtField[static_cast<std::size_t>(i)];
        field->setParent(parent);
        place(field, fieldLeft, top, fieldWidth, height);
        field->show();
        if (!b.Caption.isEmpty())
            lblField[static_cast<std::size_t>(i)] = makeLabel(parent, b.Caption, labelLeft, top, labelWidth);
    };
    // A note label wraps its text only when it is given more than one line of height, that is,
    // more than 255 twips.
    auto note = [this](int i, QWidget* parent, int left, int top, int width, int height = 255) {
        auto* label = new QLabel(OptionsBoxes()[static_cast<std::size_t>(i)].Note, parent);
        label->setWordWrap(height > 255);
        place(label, left, top + 30, width, height);
        lblNote[static_cast<std::size_t>(i)] = label;
    };
    auto list = [this](int i, QWidget* parent, int labelLeft, int top, int labelWidth, int fieldLeft,
                       int fieldWidth) {
        QComboBox* field = CboField[static_cast<std::size_t>(i)];
        field->setParent(parent);
        place(field, fieldLeft, top, fieldWidth);
        field->show();
        lblCbo[static_cast<std::size_t>(i)] =
            makeLabel(parent, OptionsLists()[static_cast<std::size_t>(i)].Caption, labelLeft, top, labelWidth);
    };
    auto check = [this](int i, QWidget* parent, int left, int top, int width) {
        QCheckBox* field = ChkField[static_cast<std::size_t>(i)];
        field->setParent(parent);
        place(field, left, top, width);
        field->show();
    };
    // Children of the group are placed from the group's own top-left corner, so the rows below
    // start at top 360, under the group title.
    auto group = [](QWidget* parent, const QString& title, int left, int top, int width, int height) {
        auto* g = new QGroupBox(title, parent);
        place(g, left, top, width, height);
        return g;
    };

    // 常规
    QWidget* p = PicOptions[0];
    QWidget* g = group(p, QStringLiteral("小数位设置"), 0, 0, 3600, 1980);
    // The label starts at 120 and is 900 wide, so it ends at 1020, where the 600-wide field
    // begins.
    box(1, g, 120, 360, 900, 1020, 600);
    box(2, g, 120, 780, 900, 1020, 600);
    box(4, g, 120, 1200, 900, 1020, 600);
    box(0, g, 1800, 360, 1020, 2880, 600);
    box(3, g, 1800, 780, 1020, 2880, 600);
    box(55, g, 1800, 1200, 1020, 2880, 600);
    g = group(p, QStringLiteral(" 输入规则设置 "), 3720, 0, 3660, 1980);
    list(9, g, 120, 360, 1560, 1740, 1740);
    list(10, g, 120, 780, 1560, 1740, 1740);
    list(11, g, 120, 1200, 1560, 1740, 1740);
    list(13, g, 120, 1620, 1560, 1740, 1740);
    check(8, p, 120, 2160, 2400);
    check(9, p, 120, 2580, 2400);
    // txtDay sits in the same row as check box 9 (top 2580), to the right of its caption.
    txtDay->setParent(p);
    place(txtDay, 2580, 2580, 450);
    check(11, p, 3720, 2160, 1800);
    check(13, p, 3720, 2580, 1800);
    check(14, p, 5640, 2160, 1680);
    box(49, p, 120, 3120, 1800, 1920, 1200, 390);
    box(24, p, 120, 3660, 1800, 1920, 1800);
    note(24, p, 3840, 3660, 2400);

    // 销售
    p = PicOptions[1];
    g = group(p, QStringLiteral("销售设置"), 0, 0, 7380, 4920);
    list(0, g, 120, 360, 1800, 1920, 1680);
    list(1, g, 120, 780, 1800, 1920, 1680);
    list(2, g, 120, 1200, 1800, 1920, 1680);
    list(8, g, 120, 1620, 1800, 1920, 1680);
    list(4, g, 120, 2040, 1800, 1920, 1680);
    box(23, g, 3720, 360, 1680, 5400, 720);
    note(23, g, 6180, 360, 1080);
    list(6, g, 3720, 780, 1680, 5400, 1800);
    list(7, g, 3720, 1200, 1680, 5400, 1800);
    list(21, g, 3720, 1620, 1680, 5400, 1800);
    list(23, g, 3720, 2040, 1680, 5400, 1800);
    box(19, g, 120, 2520, 1800, 1920, 5280);
    box(18, g, 120, 2940, 1800, 1920, 5280, 1800);

    // 会员卡
    p = PicOptions[2];
    g = group(p, QStringLiteral("会员卡设置"), 0, 0, 3600, 2520);
    list(3, g, 120, 360, 1440, 1560, 1800);
    box(21, g, 120, 780, 1440, 1560, 1800);
    list(12, g, 120, 1200, 1440, 1560, 1800);
    list(28, g, 120, 1620, 1440, 1560, 1800);
    list(30, g, 120, 2040, 1440, 1560, 1800);
    g = group(p, QStringLiteral("会员管理"), 3720, 0, 3660, 2520);
    list(20, g, 120, 360, 1800, 1920, 1560);
    box(33, g, 120, 780, 1800, 1920, 1560);
    list(19, g, 120, 1200, 1800, 1920, 1560);
    box(35, g, 120, 1620, 1800, 1920, 1560);

    // 折扣
    p = PicOptions[3];
    // This page places its controls straight on the panel, not in a group, so the left margin is
    // 240.
    list(5, p, 240, 360, 1440, 1680, 2400);
    list(17, p, 240, 780, 1440, 1680, 2400);
    list(16, p, 240, 1200, 1440, 1680, 2400);
    box(26, p, 240, 1620, 1440, 1680, 5400);
    box(7, p, 240, 2040, 1440, 1680, 900);
    note(7, p, 2640, 2040, 300);
    CmdRebate->setParent(p);
    place(CmdRebate, 1680, 2700, 1800, 375);

    // 积分
    p = PicOptions[4];
    list(14, p, 240, 360, 1440, 1680, 2400);
    list(18, p, 240, 780, 1440, 1680, 2400);
    list(15, p, 240, 1200, 1440, 1680, 2400);
    box(27, p, 240, 1620, 1440, 1680, 5400);
    list(31, p, 240, 2040, 1440, 1680, 2400);
    CmdMark->setParent(p);
    place(CmdMark, 1680, 2700, 1800, 375);
    // 积分标准 as the amount per point: loaded and saved back, never shown.
    box(10, p, 240, 3300, 1440, 1680, 1200);
    note(10, p, 3000, 3300, 2400);
    txtField[OptionsBoxCardMarkLevel]->hide();
    lblField[OptionsBoxCardMarkLevel]->hide();
    lblNote[OptionsBoxCardMarkLevel]->hide();

    // 外设
    p = PicOptions[5];
    g = group(p, QStringLiteral(" 钱箱设置 "), 0, 0, 7380, 1740);
    list(26, g, 120, 360, 1440, 1560, 2400);
    list(22, g, 120, 780, 1440, 1560, 2400);
    box(39, g, 120, 1200, 1440, 1560, 5400);
    g = group(p, QStringLiteral(" 客显设置 "), 0, 1860, 7380, 1320);
    list(24, g, 120, 360, 1440, 1560, 1800);
    list(25, g, 120, 780, 1440, 1560, 1800);
    list(27, g, 3720, 360, 1440, 5160, 1800);
    box(45, g, 3720, 780, 1440, 5160, 1800);

    // 其他设置
    p = PicOptions[6];
    g = group(p, QStringLiteral("抹零设置"), 0, 0, 3600, 1440);
    list(29, g, 120, 360, 1320, 1440, 1800);
    box(48, g, 120, 780, 1320, 1440, 1800);
    note(48, g, 120, 1110, 3360);
    g = group(p, QStringLiteral("收款方式设置"), 3720, 0, 3660, 1440);
    // Eight check boxes in rows of three. Check i goes to column i % 3 and row i / 3; for example,
    // i = 4 gives left 120 + 1140 = 1260 and top 330 + 360 = 690.
    for (int i = 0; i < 8; ++i)
        check(i, g, 120 + (i % 3) * 1140, 330 + (i / 3) * 360, 1080);
    g = group(p, QStringLiteral("计次设置"), 0, 1560, 7380, 1380);
    box(53, g, 120, 360, 1560, 1680, 2400);
    note(53, g, 120, 720, 7140, 540);
    g = group(p, QStringLiteral("背景图片设置"), 0, 3060, 7380, 1020);
    // The label is not stored anywhere, because nothing shows, hides or disables it later.
    makeLabel(g, QStringLiteral("图片文件位置："), 120, 420, 1560);
    txtPicBack->setParent(g);
    place(txtPicBack, 1680, 420, 4080);
    CmdPic[0]->setParent(g);
    place(CmdPic[0], 5880, 390, 1380, 375);
}

// ---- load -----------------------------------------------------------------------------------

void dlgOptions::FormLoad()
{
    // StepText names the step in progress, and failureBox shows it if that step fails.
    StepText = OptionsStepOpenDb;
    // An empty text from ShownOpenAisDB means the database opened; any text is a failure.
    if (!ShownOpenAisDB(ais_.Take()).isEmpty()) {
        loadFailed();
        return;
    }

    // Without OptionsRight in the operator's rights, the load stops, with the no-right text as the
    // step.
    if (!HasRight(OptionsRight, G().OperatorRights)) {
        StepText = OptionsNoRightText();
        loadFailed();
        return;
    }

    // When FClosingFlag is set, the title gets the read-only mark; LockFields later locks the
    // fields for the same flag.
    setWindowTitle(GetAisSet(QStringLiteral("FClosingFlag")).toBool() ? OptionsCaption + OptionsReadOnlyMark
                                                                      : OptionsCaption);
    CentreOnScreen(this);

    // Turns the opener's StartTab into a number, which is used as the 1-based tab further down.
    OptionsParam.StartTab = QString::number(OptionsStartTab(OptionsParam.StartTab));

    // The list for the POS flag, and its label, only stay visible for the series "POS".
    if (G().SeriesCode != QLatin1String("POS")) {
        CboField[OptionsListPosFlag]->hide();
        lblCbo[OptionsListPosFlag]->hide();
    }

    StepText = OptionsStepOpenTable;
    if (!BindFieldTypes(OptionsSettingsSql, AisConnection(), txtField, false).isEmpty()) {
        loadFailed();
        return;
    }
    {
        // The recordset lives only inside this block and is closed before the box texts are worked
        // on.
        db::Recordset rs;
        if (!rs.Open(OptionsSettingsSql, AisConnection())) {
            loadFailed(rs.LastError().Description);
            return;
        }
        const QString error = GetBoundFieldValues(rs, txtField, false);
        rs.Close();
        if (!error.isEmpty()) {
            loadFailed();
            return;
        }
    }
    // Line breaks of the foot note as the box shows them.
    SetBoxText(OptionsBoxFootNote, BoxText(OptionsBoxFootNote));

    // The workstation number comes from the global settings, not from the settings row; Save
    // writes it to its own file.
    SetBoxText(OptionsBoxPosNo, G().PosNo);

    // A box counts as invalid when it shows OptionsInvalidText and is disabled. Such boxes get no
    // key lookup, their lists are disabled, and Save leaves them out.
    auto invalid = [this](int i) {
        QWidget* b = txtField[static_cast<std::size_t>(i)];
        return BoxText(i) == OptionsInvalidText && !b->isEnabled();
    };
    for (int i = 0; i < OptionsTextBoxCount; ++i)
        if (invalid(i) && lblField[static_cast<std::size_t>(i)])
            lblField[static_cast<std::size_t>(i)]->setEnabled(false);

    // A box with a key shows the key's value; a missing key shows what the readers of the key
    // take for it (应收小数位: 2), so that saving the dialog unchanged changes nothing.
    for (const OptionsBox& b : OptionsBoxes()) {
        if (b.Key.isEmpty() || invalid(b.Index))
            continue;
        QString readerDefault;
        // When several keys match, the last one wins; when none does, the default is an empty
        // string.
        for (const AisParamKey& k : AisParasKeys())
            if (k.Key == b.Key)
                readerDefault = k.ReaderDefault.value_or(QString());
        // From here on, a box with a key holds only that key's value; Save passes the key along
        // with the value.
        SetBoxText(b.Index, GetLineValue(BoxText(b.Index), b.Key, readerDefault));
    }

    for (const OptionsCheck& c : OptionsChecks()) {
        // BoxLink names the index of the box that holds the check box's flag text, so it must be a
        // number.
        if (!vb::IsNumeric(vb::Variant(c.BoxLink))) {
            StepText = QStringLiteral("Bug：ChkField(%1).Tag 不是数字类型，无法关联txtField！").arg(c.Index);
            loadFailed();
            return;
        }
        const QString text = BoxText(static_cast<int>(vb::Val(c.BoxLink)));
        // Checks before OptionsFirstFlagCheck read comma-separated parameters; the others read key
        // lines. A missing key gives "F", so only "T" ticks the box.
        const QString value = c.Index < OptionsFirstFlagCheck
            ? GetParamValue(text, c.Key, QStringLiteral("F"), QStringLiteral(","))
            : GetLineValue(text, c.Key, QStringLiteral("F"));
        ChkField[static_cast<std::size_t>(c.Index)]->setChecked(value == QLatin1String("T"));
    }

    for (const OptionsList& l : OptionsLists()) {
        QComboBox* cbo = CboField[static_cast<std::size_t>(l.Index)];
        // The signals are blocked while the list is emptied, so clearing it runs no listClick.
        // selectListItem then finds the one invalid item, because the box holds the same text, so
        // the disabled list shows it.
        if (invalid(l.Box)) {
            const QSignalBlocker block(cbo);
            cbo->clear();
            cbo->addItem(OptionsInvalidText);
            cbo->setCurrentIndex(-1);
            cbo->setEnabled(false);
            if (lblCbo[static_cast<std::size_t>(l.Index)])
                lblCbo[static_cast<std::size_t>(l.Index)]->setEnabled(false);
        }
        selectListItem(l.Index);
    }

    // A missing birthday-days value shows as "0", and a missing picture path as empty.
    txtDay->setText(GetLineValue(BoxText(OptionsBoxParas), QStringLiteral("生日提醒天数"), QStringLiteral("0")));
    txtPicBack->setText(GetLineValue(BoxText(OptionsBoxParas), QStringLiteral("背景图片"), QString()));

    // These run after the lists are selected, because they decide what to show from the lists' box
    // texts.
    ShowPointsFields();
    ShowDiscountFields();
    // The texts written back while loading are not edits, so the boxes' DataChanged marks are
    // cleared here.
    ResetDataChanged();
    // Unlocks the fields unless FClosingFlag is set.
    LockFields(false);

    // StartTab is 1-based. If the tab is already current, as tab 0 is after construction when
    // StartTab is "1", currentChanged would not fire, so selectTab is called directly.
    const int tab = OptionsParam.StartTab.toInt() - 1;
    if (tbsOptions->currentIndex() == tab)
        selectTab(tab);
    else
        tbsOptions->setCurrentIndex(tab);

    // An empty Status tells the opener that the load succeeded.
    StepText.clear();
    OptionsParam.Status.clear();
}

void dlgOptions::FormActivate()
{
    // Walks the focus from the first field listed for the current tab's page; a tab that matches
    // no page moves nothing.
    const int panel = OptionsPanelOf(tbsOptions->tabText(tbsOptions->currentIndex()));
    if (panel >= 0)
        form_.Walk(kFirstCodeOfPanel[panel], VbForm::Direction::Next);
}

// The failure box of the load and the save: the step text, and after a carriage return the
// description of an error the platform raised.
void dlgOptions::failureBox(const QString& description)
{
    // With StepText "X" and description "Y", the box shows "X\rY"; with no description, it shows
    // "X" only.
    MsgBox(description.isEmpty() ? StepText : StepText + Cr + description, vbCritical, OptionsFailureTitle);
}

// A failed load: the box, and "ERROR" for the opener.
void dlgOptions::loadFailed(const QString& description)
{
    // Marks the failure with "ERROR" in OptionsParam.Status, so the opener learns the load failed.
    failureBox(description);
    OptionsParam.Status = QStringLiteral("ERROR");
}

// ---- boxes, lists and check boxes -----------------------------------------------------------

QString dlgOptions::BoxText(int index) const
{
    // Gives the foot note's text with its line breaks as CRLF, so "a\nb" reads as "a\r\nb". Line
    // edits give their text unchanged.
    QWidget* b = txtField[static_cast<std::size_t>(index)];
    if (auto* p = qobject_cast<QPlainTextEdit*>(b)) {
        QString text = p->toPlainText();
        text.replace(QChar::ParagraphSeparator, u'\n');
        return text.replace(QStringLiteral("\n"), vb::vbCrLf);
    }
    return static_cast<QLineEdit*>(b)->text();
}

// Converts CRLF back to \n for the foot note. It only calls setPlainText when the text differs,
// which keeps the cursor and undo history through repeated round trips.
void dlgOptions::SetBoxText(int index, const QString& text)
{
    QWidget* b = txtField[static_cast<std::size_t>(index)];
    if (auto* p = qobject_cast<QPlainTextEdit*>(b)) {
        QString plain = text;
        plain.replace(vb::vbCrLf, QStringLiteral("\n"));
        if (plain != p->toPlainText())
            p->setPlainText(plain);
        return;
    }
    static_cast<QLineEdit*>(b)->setText(text);
}

// Selects the item of the list that equals its column box's text exactly; none when no item
// does. A change of the selection runs the list's click handling.
void dlgOptions::selectListItem(int index)
{
    QComboBox* cbo = CboField[static_cast<std::size_t>(index)];
    const QString text = BoxText(OptionsLists()[static_cast<std::size_t>(index)].Box);
    // findText returns -1 when nothing matches, which clears the selection. An empty box text
    // therefore leaves the list with no item selected.
    cbo->setCurrentIndex(cbo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// A locked list ignores changes: locked by FClosingFlag, or while ShowPointsFields and
// ShowDiscountFields rebuild a level list. So none of those changes reach its column box.
void dlgOptions::listClick(int index)
{
    QComboBox* cbo = CboField[static_cast<std::size_t>(index)];
    if (VbForm::Locked(cbo))
        return;
    VbForm::SetDataChanged(cbo, true);
    ValidateControl(cbo);
}

// A disabled check box writes nothing back.
void dlgOptions::checkClick(int index)
{
    QCheckBox* chk = ChkField[static_cast<std::size_t>(index)];
    if (!chk->isEnabled())
        return;
    VbForm::SetDataChanged(chk, true);
    ValidateControl(chk);
}

bool dlgOptions::ValidateControl(QWidget* control)
{
    // Only the three field arrays are checked; buttons and the other controls always pass.
    const QString array = form_.arrayOf(control);
    const int index = form_.indexOf(control);
    if (array != QLatin1String("txtField") && array != QLatin1String("CboField")
        && array != QLatin1String("ChkField"))
        return true;
    // A field that is left without an edit passes without any check.
    if (!VbForm::DataChanged(control))
        return true;

    bool passed = true;
    if (array == QLatin1String("txtField")) {
        // A non-empty OptionsLimitMessage means the box's text breaks its limit. The user is told,
        // and the focus is meant to stay in the box.
        const QString message = OptionsLimitMessage(index, BoxText(index));
        if (!message.isEmpty()) {
            MsgBox(message, vbInformation, windowTitle());
            passed = false;
        }
    } else if (array == QLatin1String("CboField")) {
        QComboBox* cbo = CboField[static_cast<std::size_t>(index)];
        // The list's choice becomes the text of its column box, or an empty text when nothing is
        // selected. A change to the points or discount lists then shows or hides the fields that
        // depend on them.
        SetBoxText(OptionsLists()[static_cast<std::size_t>(index)].Box,
                   cbo->currentIndex() < 0 ? QString() : cbo->currentText());
        if (index == OptionsListMarkRule || index == OptionsListMarkOption || index == OptionsListMarkLevel)
            ShowPointsFields();
        else if (index == OptionsListRebateRule || index == OptionsListRebateOption
                 || index == OptionsListRebateLevel)
            ShowDiscountFields();
    } else if (index < OptionsFirstFlagCheck) {
        // Counts the ticked payment check boxes, this one included. With AisMaxGatheringKinds
        // already ticked, ticking one more gives max + 1, so the box is unticked again.
        int ticked = 0;
        for (int i = 0; i < OptionsFirstFlagCheck; ++i)
            ticked += ChkField[static_cast<std::size_t>(i)]->isChecked() ? 1 : 0;
        QCheckBox* chk = ChkField[static_cast<std::size_t>(index)];
        if (ticked <= AisMaxGatheringKinds) {
            const OptionsCheck& c = OptionsChecks()[static_cast<std::size_t>(index)];
            SetBoxText(OptionsBoxGathering,
                       SetParamValue(BoxText(OptionsBoxGathering), c.Key,
                                     chk->isChecked() ? QStringLiteral("T") : QStringLiteral("F"),
                                     QStringLiteral(",")));
        } else {
            chk->setChecked(false);   // its click handling writes "F"
            MsgBox(AisGatheringLimitMessage(), vbInformation, QStringLiteral("提示"));
        }
    } else {
        // A flag check writes its key as "T" or "F" into the OptionsBoxParas text.
        const OptionsCheck& c = OptionsChecks()[static_cast<std::size_t>(index)];
        SetBoxText(OptionsBoxParas,
                   SetLineValue(BoxText(OptionsBoxParas), c.Key,
                                ChkField[static_cast<std::size_t>(index)]->isChecked() ? QStringLiteral("T")
                                                                                       : QStringLiteral("F")));
    }

    // Clears the DataChanged mark of every text box, not just this control. A control that failed
    // is marked again, so leaving it next time checks it again.
    ResetDataChanged();
    if (!passed)
        VbForm::SetDataChanged(control, true);
    return passed;
}

void dlgOptions::ResetDataChanged()
{
    for (QWidget* box : txtField)
        VbForm::SetDataChanged(box, false);
}

void dlgOptions::ShowPointsFields()
{
    // Passes the three column-box texts to OptionsPointsFields. When that returns no state, the
    // fields stay as they are.
    const auto box = [this](int list) { return BoxText(OptionsLists()[static_cast<std::size_t>(list)].Box); };
    const auto state = OptionsPointsFields(box(OptionsListMarkRule), box(OptionsListMarkOption),
                                           box(OptionsListMarkLevel));
    if (!state)
        return;
    CmdMark->setEnabled(state->DetailsEnabled);
    setShown(CboField[OptionsListMarkOption], state->OptionShown);
    setShown(lblCbo[OptionsListMarkOption], state->OptionShown);
    setShown(CboField[OptionsListMarkLevel], state->LevelShown);
    setShown(lblCbo[OptionsListMarkLevel], state->LevelShown);
    if (state->LevelItems) {
        QComboBox* level = CboField[OptionsListMarkLevel];
        // The list is locked while it is rebuilt, so that the selection runs no handling; a
        // list locked before (a closed year) stays locked.
        const bool wasLocked = VbForm::Locked(level);
        VbForm::SetLocked(level, true);
        level->clear();
        level->addItems(*state->LevelItems);
        // Sets the level box to the new level before selecting it, so the box and the list agree,
        // even when the level is missing from the new items and no item is selected.
        SetBoxText(OptionsLists()[OptionsListMarkLevel].Box, state->Level);
        level->setCurrentIndex(level->findText(state->Level, Qt::MatchExactly | Qt::MatchCaseSensitive));
        VbForm::SetLocked(level, wasLocked);
    }
    setShown(txtField[OptionsBoxMarkExp], state->ExpressionShown);
    setShown(lblField[OptionsBoxMarkExp], state->ExpressionShown);
    setShown(CboField[OptionsListAddMark], state->ExtraShown);
    setShown(lblCbo[OptionsListAddMark], state->ExtraShown);
}

void dlgOptions::ShowDiscountFields()
{
    // Works the same way as ShowPointsFields, but for the discount lists, the discount detail
    // button and the lower-limit box with its note.
    const auto box = [this](int list) { return BoxText(OptionsLists()[static_cast<std::size_t>(list)].Box); };
    const auto state = OptionsDiscountFields(box(OptionsListRebateRule), box(OptionsListRebateOption),
                                             box(OptionsListRebateLevel));
    if (!state)
        return;
    CmdRebate->setEnabled(state->DetailsEnabled);
    setShown(CboField[OptionsListRebateOption], state->OptionShown);
    setShown(lblCbo[OptionsListRebateOption], state->OptionShown);
    setShown(CboField[OptionsListRebateLevel], state->LevelShown);
    setShown(lblCbo[OptionsListRebateLevel], state->LevelShown);
    if (state->LevelItems) {
        QComboBox* level = CboField[OptionsListRebateLevel];
        const bool wasLocked = VbForm::Locked(level);
        VbForm::SetLocked(level, true);
        level->clear();
        level->addItems(*state->LevelItems);
        SetBoxText(OptionsLists()[OptionsListRebateLevel].Box, state->Level);
        level->setCurrentIndex(level->findText(state->Level, Qt::MatchExactly | Qt::MatchCaseSensitive));
        VbForm::SetLocked(level, wasLocked);
    }
    setShown(txtField[OptionsBoxRebateExp], state->ExpressionShown);
    setShown(lblField[OptionsBoxRebateExp], state->ExpressionShown);
    setShown(txtField[OptionsBoxRebateLowSet], state->ExtraShown);
    setShown(lblField[OptionsBoxRebateLowSet], state->ExtraShown);
    setShown(lblNote[OptionsBoxRebateLowSet], state->ExtraShown);
}

void dlgOptions::LockFields(bool lock)
{
    // FClosingFlag locks the fields even when lock is false. The check boxes are not locked here.
    const bool locked = lock || GetAisSet(QStringLiteral("FClosingFlag")).toBool();
    for (QWidget* box : txtField)
        VbForm::SetLocked(box, locked);
    for (QComboBox* cbo : CboField)
        VbForm::SetLocked(cbo, locked);
}

// ---- tabs and keys --------------------------------------------------------------------------

void dlgOptions::selectTab(int index)
{
    // Hides every panel first, so a tab that matches no page leaves them all hidden.
    for (QWidget* panel : PicOptions)
        panel->hide();
    const int panel = OptionsPanelOf(tbsOptions->tabText(index));
    if (panel < 0)
        return;
    QWidget* shown = PicOptions[static_cast<std::size_t>(panel)];
    // Puts the panel back at its design position before showing it.
    shown->move(Twips(kPanelLeft), Twips(kPanelTop));
    shown->show();
}

VbForm::Key dlgOptions::PreviewKey(QKeyEvent* event)
{
    const int key = event->key();
    const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);

    // F5 and F6 with no modifier move the focus forward or back along the chain from the active
    // control.
    if ((key == Qt::Key_F5 || key == Qt::Key_F6) && mods == Qt::NoModifier) {
        if (QWidget* active = form_.activeControl())
            form_.MoveFocus(active, key == Qt::Key_F5 ? VbForm::Direction::Next : VbForm::Direction::Previous);
        return VbForm::Key::Used;
    }
    if (key == Qt::Key_Tab && mods == Qt::ControlModifier) {
        // Ctrl+Tab moves to the next tab and wraps from the last tab to the first: with seven
        // tabs, index 6 goes to (6 + 1) % 7 = 0.
        tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count());
        return VbForm::Key::Used;
    }

    QWidget* focus = focusWidget();
    const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier;
    // Enter in the foot note goes to the box itself, which starts a new line there.
    if (enter && focus == txtField[OptionsBoxFootNote])
        return VbForm::Key::ToControl;   // a new line in the foot note

    // Enter is the key that walks the fields here, on the buttons of the chain as well (确定 →
    // 取消 → 应用 → 进价): an operator pressing Enter through the page never saves by it. Space
    // or a click presses a button.
    if (enter && qobject_cast<QPushButton*>(focus) && form_.activeControl() == focus) {
        // Enter on a button of the chain moves the focus on instead of pressing the button.
        form_.MoveFocus(focus, VbForm::Direction::Next);
        return VbForm::Key::Used;
    }

    if (auto* cbo = qobject_cast<QComboBox*>(focus); cbo && form_.arrayOf(cbo) == QLatin1String("CboField")) {
        // A list keeps Backspace and Delete, steps through its items with Left and Right, and
        // takes no other key; the window's own keys (Enter, Up, Down, Tab, Esc) go on.
        if ((key == Qt::Key_Left || key == Qt::Key_Right) && mods == Qt::NoModifier) {
            if (!VbForm::Locked(cbo)) {
                // Left and Right stop at the first and last item and do nothing in a locked list.
                // Either way, the key is used up.
                const int next = cbo->currentIndex() + (key == Qt::Key_Right ? 1 : -1);
                if (next >= 0 && next < cbo->count())
                    cbo->setCurrentIndex(next);
            }
            return VbForm::Key::Used;
        }
        if (VbForm::isChainKey(event) || key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab
            || key == Qt::Key_Backspace || key == Qt::Key_Delete)
            return VbForm::Key::Default;
        // Any other key is swallowed, so typing cannot pick an item by its first letter.
        return VbForm::Key::Used;
    }
    return VbForm::Key::Default;
}

// ---- buttons --------------------------------------------------------------------------------

void dlgOptions::detailsClick(const QString& kind)
{
    // Opens the points or discount detail window as a modal child, passing the kind. Anything but
    // Shown leaves the fields as they are.
    OpenRequest request;
    request.className = MarkRebateSetClass;
    request.writes = {{MarkRebateSetKindElement, kind}};
    request.statusElement = MarkRebateSetStatusElement;
    request.test = StatusTest::IsError;
    request.show = ShowAs::ModalOwned;
    const OpenResult result = OpenWindow(request, this);
    if (result.outcome != OpenOutcome::Shown)
        return;

    // The detail window may have changed the settings; the fields show the loaded ones again.
    const auto reread = [this](int box) {
        // A null value reads as an empty text.
        const vb::Variant v = GetAisSet(OptionsBoxes()[static_cast<std::size_t>(box)].Column);
        SetBoxText(box, v.isNull() ? QString() : v.toString());
    };
    const auto listBox = [](int list) { return OptionsLists()[static_cast<std::size_t>(list)].Box; };
    if (kind == QStringLiteral("积分")) {
        reread(listBox(OptionsListMarkRule));
        reread(listBox(OptionsListMarkLevel));
        reread(OptionsBoxMarkExp);
        // Selecting the lists again from the re-read boxes runs their click handling, which also
        // shows or hides the fields that depend on them.
        for (int i = OptionsListMarkRule; i <= OptionsListMarkLevel; ++i)
            selectListItem(i);
    } else {
        reread(listBox(OptionsListRebateRule));
        reread(listBox(OptionsListRebateOption));
        reread(listBox(OptionsListRebateLevel));
        reread(OptionsBoxRebateLowSet);
        reread(OptionsBoxRebateExp);
        for (int i = OptionsListRebateRule; i <= OptionsListRebateOption; ++i)
            selectListItem(i);
    }
}

void dlgOptions::pictureClick()
{
    const QString chosen = GetFileName(
        {QStringLiteral("打开"), OptionsPictureFilter(), QString(), FileDialogMode::ExistingFile, QStringLiteral("JPEG")}, this);
    // A cancelled dialog returns an empty name and leaves the path as it is. A chosen path goes
    // through txtPicBack's textChanged into the OptionsBoxParas text.
    if (!chosen.isEmpty())
        txtPicBack->setText(chosen);
}

void dlgOptions::cmdClick(int index)
{
    // Clicks that come in while Save is running, for example while one of its message boxes is
    // open, are ignored.
    if (saving_)
        return;
    if (index == 1) {
        close();
        return;
    }
    // 应用 (index 2) saves and leaves the window open; 确定 closes it only when Save returns true.
    if (Save() && index == 0)
        close();
}

// Saves the settings row and, when it was changed, the workstation number. False when the
// window is to stay as it is (a failed settings reload) or has been closed after a failure.
bool dlgOptions::Save()
{
    saving_ = true;
    // Clears saving_ on every return from Save, including the early ones.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{saving_};

    StepText = OptionsStepSave;
    std::vector<OptionsBoxValue> boxes;
    for (const OptionsBox& b : OptionsBoxes()) {
        if (b.Column.isEmpty())
            continue;
        // Boxes with no column, and invalid boxes, are left out of the save.
        if (BoxText(b.Index) == OptionsInvalidText && !txtField[static_cast<std::size_t>(b.Index)]->isEnabled())
            continue;
        boxes.push_back({b.Column, b.Key, BoxText(b.Index)});
    }
    const OptionsSaveResult saved = SaveOptionsRow(AisConnection(), boxes);
    // A failed write shows the step text and the error, and then closes the window.
    if (!saved.Ok) {
        failureBox(saved.Description);
        close();
        return false;
    }

    // Reloads the settings after the write. If the reload fails, the window stays open and the
    // workstation number is not written.
    if (!ShowWorkResult(LoadAisSettings()))
        return false;

    const QString posNo = BoxText(OptionsBoxPosNo);
    // The workstation file is only opened when the number differs from the global setting.
    if (posNo != G().PosNo) {
        StepText = OptionsStepOpenPosFile;
        db::Connection pos;
        if (!ShownOpenDatabase(OpenDatabase(QStringLiteral("ACCESS"), pos, WorkstationFilePath())).isEmpty()) {
            failureBox();
            close();
            return false;
        }
        StepText = OptionsStepUpdatePos;
        // The global number is only updated once the write to the file has succeeded, so a failure
        // keeps the old number for later comparisons.
        const OptionsSaveResult updated = UpdateWorkstationNumber(pos, posNo);
        if (!updated.Ok) {
            CloseDatabase(&pos);
            failureBox(updated.Description);
            close();
            return false;
        }
        CloseDatabase(&pos);
        G().PosNo = posNo;
    }
    StepText.clear();
    return true;
}

// ---- unload ---------------------------------------------------------------------------------

void dlgOptions::FormUnload()
{
    // Only a connection this window took is given back.
    ShownCloseDatabase(ais_.Release());
}

// ---- openers --------------------------------------------------------------------------------

void OpenOptionsWindow(const QString& startTab, QWidget* owner)
{
    // The window is registered the first time it is opened.
    if (!IsWindowRegistered(QStringLiteral("dlgOptions")))
        registerOptionsWindow();
    // Passes StartTab to the window and reads Status back: "ERROR" after a failed load, empty
    // otherwise.
    OpenModalWindow(QStringLiteral("dlgOptions"), {{QStringLiteral("StartTab"), startTab}}, QStringLiteral("Status"), owner);
}

void registerOptionsWindow()
{
    // The window is created as a dlgOptions, and its parameters are read from and written to
    // OptionsParam.
    RegisterWindow(QStringLiteral("dlgOptions"), WindowClass{
        .create = CreateWindow<dlgOptions>,
        .load = {},
        .record = GadgetRecord(OptionsParam),
    });
}
