/*
 * Shows and edits the rights of one operator of the account set: check boxes on tab pages, plus
 * two granted/not-granted lists for system and front-desk login. Choosing an operator in cboUser
 * looks up their stored rights text, which RightsSelection parses into rights_. RefreshControls
 * pushes rights_ into every control, and each toggle or list change writes back into rights_. The
 * dialog starts in viewing mode (rights locked, operator list free); 修改 unlocks the rights and the
 * same button, now 保存, stores rights_ as text and relocks. 取消 relocks and shows heldRights_ again.
 * FormLoad needs the QXSZ right, and any failure sets PowerSetParam.Status to "ERROR".
 */
#include "users/ui/dlgpowerset.h"

#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "users/rightcatalog.h"
#include "core/ui/dbconnbox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {


// Each of the four twip values is turned into pixels on its own by Twips before the geometry is
// set.
void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
}

void Place(QWidget* w, const TwipsRect& r)
{
    Place(w, r.Left, r.Top, r.Width, r.Height);
}

QLabel* MakeLabel(const QString& text, QWidget* parent, int left, int top, int width)
{
    auto* label = new QLabel(text, parent);
    Place(label, left, top, width, 255);
    return label;
}

// Index 0 means granted and index 1 not granted; RefreshControls and ChoiceChanged both depend on
// this order.
QComboBox* MakeChoice(QWidget* parent, int left, int top)
{
    auto* choice = new QComboBox(parent);
    choice->addItem(GrantedChoice);
    choice->addItem(NotGrantedChoice);
    Place(choice, left, top, 1140, 315);
    return choice;
}

// Auto-default is switched off so Enter never presses a button that lacks the focus; PreviewKey
// gives Enter to the focused button instead.
QPushButton* MakeButton(const QString& text, QWidget* parent, const TwipsRect& r)
{
    auto* button = new QPushButton(text, parent);
    Place(button, r);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

dlgPowerSet::dlgPowerSet(QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dlgPowerSet"));
    setWindowTitle(PowerSetTitle);
    setFixedSize(Twips(10500), Twips(6360));

    // chkRight is indexed by position in the right catalogue; entries with no box stay null, so
    // every loop over it checks for null.
    const auto& catalogue = RightCodeCatalogue();
    chkRight.assign(catalogue.size(), nullptr);

    // The operator area: who, how they may log in, and every right at once.
    Frame1 = new QGroupBox(QStringLiteral("操作员信息"), this);
    Place(Frame1, 120, 60, 10260, 1140);
    lblUser = MakeLabel(QStringLiteral("用户："), Frame1, 240, 360, 600);
    cboUser = new QComboBox(Frame1);
    Place(cboUser, 840, 300, 2400, 315);
    chkAll = new QCheckBox(QStringLiteral("完全权限"), Frame1);
    Place(chkAll, 3480, 315, 1500, 285);
    lblRun = MakeLabel(QStringLiteral("运行权限设置："), Frame1, 240, 750, 1500);
    lblServer = MakeLabel(QStringLiteral("系统登陆："), Frame1, 1800, 750, 1000);
    cboServer = MakeChoice(Frame1, 2760, 690);
    lblPos = MakeLabel(QStringLiteral("前台登陆："), Frame1, 4140, 750, 1000);
    cboPos = MakeChoice(Frame1, 5100, 690);
    // chkAll is the box of the ALL code, so it is refreshed and written back like any page box.
    chkRight[std::size_t(FindRightCode(QStringLiteral("ALL")))] = chkAll;

    // The pages, each with its check boxes and its own 全选 / 取消.
    tabPages = new QTabWidget(this);
    Place(tabPages, 120, 1320, 10260, 4380);
    const auto& pages = RightPages();
    // Page, cmdSelAll and cmdSelNone are indexed by page number from 1; slot 0 stays null, and
    // LockRights loops over 1..RightPageCount only.
    Page.assign(RightPageCount + 1, nullptr);
    cmdSelAll.assign(RightPageCount + 1, nullptr);
    cmdSelNone.assign(RightPageCount + 1, nullptr);
    for (int page = 1; page <= RightPageCount; ++page) {
        QWidget* sheet = new QWidget;
        Page[page] = sheet;
        tabPages->addTab(sheet, pages[std::size_t(page - 1)].Caption);
        // tabPage_ maps a tab index to its page number; FormLoad removes entries from it together
        // with their tabs so the two stay in step.
        tabPage_.push_back(page);

        const RightPageLayout layout = PowerSetPageLayout(page);
        QGroupBox* frame = nullptr;
        // A frame is built only when the layout gives it a width; fraCinema keeps the last frame
        // built.
        if (layout.Frame.Width > 0) {
            frame = new QGroupBox(sheet);
            Place(frame, layout.Frame);
            fraCinema = frame;
        }
        for (const RightBoxPlace& place : layout.Boxes) {
            const RightCodeEntry& e = catalogue[std::size_t(place.Index)];
            auto* box = new QCheckBox(e.Caption, place.InFrame ? static_cast<QWidget*>(frame) : sheet);
            Place(box, place.Place);
            box->setObjectName(e.Code);
            chkRight[std::size_t(place.Index)] = box;
        }
        cmdSelAll[page] = MakeButton(QStringLiteral("全选"), sheet, layout.SelectAll);
        cmdSelNone[page] = MakeButton(QStringLiteral("取消"), sheet, layout.SelectNone);
        connect(cmdSelAll[page], &QPushButton::clicked, this, [this, page] { SelectPage(page, true); });
        connect(cmdSelNone[page], &QPushButton::clicked, this, [this, page] { SelectPage(page, false); });
    }

    const int buttonTop = 5820;
    cmdEdit = MakeButton(QStringLiteral("修改"), this, TwipsRect{6540, buttonTop, 1200, 375});
    cmdCancel = MakeButton(QStringLiteral("取消"), this, TwipsRect{7860, buttonTop, 1200, 375});
    cmdClose = MakeButton(QStringLiteral("关闭"), this, TwipsRect{9180, buttonTop, 1200, 375});

    for (QCheckBox* box : chkRight)
        if (box)
            connect(box, &QCheckBox::toggled, this, [this, box] { BoxToggled(box); });
    connect(cboUser, &QComboBox::currentIndexChanged, this, [this](int index) { ChooseOperator(index); });
    for (QComboBox* choice : {cboServer, cboPos})
        connect(choice, &QComboBox::currentIndexChanged, this, [this, choice] { ChoiceChanged(choice); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEditClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });

    form_.setNavigationKeys(false);
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });

    // Shows the empty rights_ and starts in viewing mode before any operator is chosen.
    RefreshControls();
    LockRights(true);
}

dlgPowerSet::~dlgPowerSet() = default;

void dlgPowerSet::FormLoad()
{
    PowerSetParam.Status.clear();

    // Take returns an empty string on success, or the text of the failure.
    const QString opened = ais_.Take();
    if (!opened.isEmpty()) {
        Fail(QStringLiteral("打开帐套数据库失败！") + vb::vbCrLf + opened, QString());
        return;
    }

    if (!HasRight(QStringLiteral("QXSZ"), G().OperatorRights)) {
        Fail(QStringLiteral("您无“") + PowerSetTitle + QStringLiteral("”权限！"), QString());
        return;
    }
    const QString startTab = vb::Trim(PowerSetParam.StartTab);

    std::vector<OperatorListEntry> operators;
    QString error = ReadOperatorList(AisConnection(), operators);
    if (!error.isEmpty()) {
        Fail(QStringLiteral("程序打开系统操作员表失败"), error);
        return;
    }
    // filling_ keeps ChooseOperator from running on each addItem and on the reset to -1. No
    // operator is then chosen, so operatorNo_ stays empty and 修改 refuses until the user picks one.
    filling_ = true;
    cboUser->clear();
    for (const OperatorListEntry& op : operators)
        cboUser->addItem(op.Name, op.No);
    cboUser->setCurrentIndex(-1);
    filling_ = false;

    QHash<int, QString> titles;
    error = ReadReportTitles(AisConnection(), titles);
    if (!error.isEmpty()) {
        Fail(QStringLiteral("打开OUTINI表失败！"), error);
        return;
    }
    const auto& catalogue = RightCodeCatalogue();
    // Report rights take their captions from the OUTINI titles, looked up by report id.
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        if (chkRight[i] && catalogue[i].IsReportRight())
            chkRight[i]->setText(ReportRightCaption(titles, catalogue[i].ReportId()));

    // Other series have no front desk: its page and login choice go, their values stay.
    if (G().SeriesCode != QLatin1String("POS")) {
        // Tabs are walked backwards so that removing one never shifts a tab not yet visited. For
        // example, with front-desk pages on tabs 2 and 4, removing tab 4 first leaves tab 2 at the
        // same index. Those rights stay in rights_ and are still saved.
        for (int tab = int(tabPage_.size()) - 1; tab >= 0; --tab) {
            if (RightPages()[std::size_t(tabPage_[std::size_t(tab)] - 1)].PosOnly) {
                tabPages->removeTab(tab);
                tabPage_.erase(tabPage_.begin() + tab);
            }
        }
        lblPos->hide();
        cboPos->hide();
    }

    LockRights(true);
    // StartPageNumber gives a 1-based page among the remaining tabs, and the minus one turns it
    // into a tab index.
    tabPages->setCurrentIndex(StartPageNumber(startTab, tabPages->count()) - 1);
    PowerSetParam.Status.clear();
}

// Gives the connection back before the box is shown, then marks the record so the caller can tell
// the load failed.
void dlgPowerSet::Fail(const QString& step, const QString& description)
{
    ShownCloseDatabase(ais_.Release());
    MsgBox(step + vb::vbCrLf + description, vbCritical, PowerSetTitle);
    PowerSetParam.Status = QStringLiteral("ERROR");
}

void dlgPowerSet::FormUnload()
{
    ShownCloseDatabase(ais_.Release());
}

// Returns the page number of the current tab, or 0 when no tab is current.
int dlgPowerSet::PageShown() const
{
    const int tab = tabPages->currentIndex();
    return tab >= 0 && tab < int(tabPage_.size()) ? tabPage_[std::size_t(tab)] : 0;
}

// ---- showing and changing the rights -----------------------------------------------------------

void dlgPowerSet::ShowRights(const QString& rightsText)
{
    rights_ = RightsSelection(rightsText);
    RefreshControls();
}

void dlgPowerSet::RefreshControls()
{
    // While refreshing_ is set, the toggled and currentIndexChanged signals raised by setChecked
    // and setCurrentIndex do not write back into rights_.
    refreshing_ = true;
    for (std::size_t i = 0; i < chkRight.size(); ++i)
        if (chkRight[i])
            chkRight[i]->setChecked(rights_.Granted(int(i)));
    cboServer->setCurrentIndex(rights_.Granted(FindRightCode(QStringLiteral("SERVER"))) ? 0 : 1);
    cboPos->setCurrentIndex(rights_.Granted(FindRightCode(QStringLiteral("POS"))) ? 0 : 1);
    refreshing_ = false;
}

// Used on chain keys to replay the focused control's present state into rights_; it never refuses.
bool dlgPowerSet::ValidateControl(QWidget* control)
{
    if (auto* box = qobject_cast<QCheckBox*>(control))
        BoxToggled(box);
    else if (control == cboServer || control == cboPos)
        ChoiceChanged(static_cast<QComboBox*>(control));
    return true;
}

void dlgPowerSet::BoxToggled(QCheckBox* box)
{
    if (refreshing_)
        return;
    // Scans for the box's catalogue index and stores its check state under that index.
    for (std::size_t i = 0; i < chkRight.size(); ++i)
        if (chkRight[i] == box)
            rights_.SetGranted(int(i), box->isChecked());
}

void dlgPowerSet::ChoiceChanged(QComboBox* choice)
{
    if (refreshing_)
        return;
    // While viewing, a list change is undone by redrawing from rights_. For example, picking 不授权
    // on cboServer snaps back to 授权 if SERVER is granted.
    if (!editing_) {
        RefreshControls();  // a choice takes no new value while viewing
        return;
    }
    const QString code = choice == cboServer ? QStringLiteral("SERVER") : QStringLiteral("POS");
    rights_.SetGranted(FindRightCode(code), choice->currentIndex() == 0);
}

void dlgPowerSet::SelectPage(int page, bool granted)
{
    // Page-wide 全选 / 取消 act only in editing mode, then redraw every control from rights_.
    if (!editing_)
        return;
    rights_.SetPageGranted(page, granted);
    RefreshControls();
}

// ---- the operator ------------------------------------------------------------------------------

bool dlgPowerSet::FindOperator(const QString& operatorNo, QString& name, QString& rights)
{
    // Name and rights are copied out whatever the outcome. A box appears only for Missing or
    // Failed, and only Found counts as success.
    const OperatorLookup found = LookupOperatorRights(AisConnection(), operatorNo);
    name = found.Name;
    rights = found.Rights;
    if (found.outcome == OperatorLookup::Outcome::Missing || found.outcome == OperatorLookup::Outcome::Failed)
        MsgBox(found.Message(), vbCritical, FindOperatorTitle);
    return found.outcome == OperatorLookup::Outcome::Found;
}

void dlgPowerSet::ChooseOperator(int index)
{
    // The chosen operator cannot change while editing, so a save always goes to the operator whose
    // rights are shown. When the lookup fails, operatorNo_ is cleared and 修改 refuses.
    if (filling_ || editing_)
        return;
    const QString no = index >= 0 ? cboUser->itemData(index).toString() : QString();
    QString name;
    QString rights;
    const bool found = FindOperator(no, name, rights);
    operatorNo_ = found ? no : QString();
    operatorName_ = name;
    heldRights_ = rights;
    ShowRights(rights);
}

// ---- modes, saving -----------------------------------------------------------------------------

void dlgPowerSet::LockRights(bool locked)
{
    // editing_ is simply the inverse of the lock. The operator list is locked the opposite way
    // round.
    editing_ = !locked;
    for (QCheckBox* box : chkRight)
        if (box)
            box->setEnabled(!locked);
    for (int page = 1; page <= RightPageCount; ++page) {
        cmdSelAll[std::size_t(page)]->setEnabled(!locked);
        cmdSelNone[std::size_t(page)]->setEnabled(!locked);
    }
    VbForm::SetLocked(cboServer, locked);
    VbForm::SetLocked(cboPos, locked);
    VbForm::SetLocked(cboUser, !locked);
    // One button serves both steps: 修改 enters editing, and 保存 stores the rights.
    cmdEdit->setText(locked ? QStringLiteral("修改") : QStringLiteral("保存"));
    cmdCancel->setEnabled(!locked);
}

void dlgPowerSet::cmdEditClick()
{
    // A click is ignored while a save is running.
    if (saving_)
        return;
    if (operatorNo_.isEmpty()) {
        MsgBox(QStringLiteral("没有选择操作员！\r"), vbCritical, PowerSetTitle);
        return;
    }
    if (!editing_) {
        LockRights(false);
        return;
    }

    // On failure the dialog stays in editing mode with rights_ unchanged, so the user can try
    // again or cancel.
    saving_ = true;
    const QString text = rights_.RightsText();
    const QString failure = StoreOperatorRights(AisConnection(), operatorNo_, text);
    saving_ = false;
    if (!failure.isEmpty()) {
        MsgBox(failure, vbCritical, PowerSetTitle);
        return;
    }
    // heldRights_ becomes the saved text, so a later 取消 returns to what is now stored.
    heldRights_ = text;
    LockRights(true);
}

void dlgPowerSet::cmdCancelClick()
{
    // Drops the edits in rights_ by parsing the last held text again.
    LockRights(true);
    ShowRights(heldRights_);
}

// ---- keys --------------------------------------------------------------------------------------

VbForm::Key dlgPowerSet::PreviewKey(QKeyEvent* event)
{
    const int key = event->key();
    const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);

    // Escape cancels an edit, or closes the dialog while viewing.
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        if (editing_)
            cmdCancel->click();
        else
            cmdClose->click();
        return VbForm::Key::Used;
    }
    // Ctrl+Tab cycles through the tabs with wrap-around: with 5 tabs and tab 4 current, (4+1)%5
    // gives 0.
    if (key == Qt::Key_Tab && mods == Qt::ControlModifier) {
        if (tabPages->count() > 0)
            tabPages->setCurrentIndex((tabPages->currentIndex() + 1) % tabPages->count());
        return VbForm::Key::Used;
    }

    QWidget* focus = focusWidget();
    // Before focus moves on, the focused control's value is written into rights_.
    if (VbForm::isChainKey(event))
        ValidateControl(focus);

    // In the three lists, Left and Right step one item and stop at either end. Every key but
    // Backspace, Delete, Tab and Backtab is swallowed, so typing never changes a list. On a locked
    // list the arrows are swallowed with no effect.
    if (focus == cboUser || focus == cboServer || focus == cboPos) {
        auto* list = static_cast<QComboBox*>(focus);
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (!VbForm::Locked(list)) {
                const int next = list->currentIndex() + (key == Qt::Key_Left ? -1 : 1);
                if (next >= 0 && next < list->count())
                    list->setCurrentIndex(next);
            }
            return VbForm::Key::Used;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VbForm::Key::Default;
        default:
            return VbForm::Key::Used;
        }
    }

    // Enter presses the button that has the focus.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // Enter on a disabled focused button is swallowed without a click.
        if (auto* button = qobject_cast<QPushButton*>(focus)) {
            if (button->isEnabled())
                button->click();
            return VbForm::Key::Used;
        }
    }
    return VbForm::Key::Default;
}

void registerPowerSetWindow()
{
    // Registered with no load step; the window record is PowerSetParam.
    RegisterWindow(QStringLiteral("dlgPowerSet"), WindowClass{
        .create = CreateWindow<dlgPowerSet>,
        .load = {},
        .record = GadgetRecord(PowerSetParam),
    });
}
