/*
 * Runs the cash-bill window that several bill kinds share. It builds the toolbar, number rows and
 * buttons, wires the focus chain from Spec.Chain, and opens the kind named in Param. It then
 * either browses stored bills through findBill or starts a new one. Param.Mode switches between
 * new and browse; this changes the save button's face and action, and whether boxes check
 * themselves on leaving. A save collects the trimmed boxes into a CashBill, and showSaved then
 * displays the numbers and the outcome. saving_ stops a second save from starting while one is
 * running.
 */
#include "cash/ui/cashbillframe.h"

#include "bills/billkinds.h"
#include "cash/cashlookup.h"
#include "core/aissettings.h"
#include "core/billno.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/boundfields.h"
#include "core/ui/dbconnbox.h"
#include "core/ui/periodmenu.h"
#include "core/ui/uiservices.h"
#include "platform/db/recordset.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "platform/vbrt/vberror.h"
#include "stock/stockchecks.h"
#include "stock/stocknumbers.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

namespace cashui {

QString Setting(const QString& name)
{
    // A setting that is absent or null reads as empty text, so comparisons with a rule text simply
    // fail.
    const vb::Variant v = GetAisSet(name);
    return v.isNull() ? QString() : vb::CStr(v);
}

QString ValueText(const QString& text)
{
    // The number the text holds in plain form, used wherever a period or bill number is compared
    // or bound as text.
    return stock::ReadNumber(text).plainText();
}

qint32 WholeValue(const QString& text)
{
    // Floored, then narrowed through a double: "3.9" gives 3.
    return qint32(stock::ReadNumber(text).floor().toDouble());
}

QString Today()
{
    // Today's date in the yyyy-MM-dd form that the date box and dateText both use.
    return vb::Date().date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace cashui

namespace {

// Shown in the period box when the menu's choice is not positive, while Param.Period holds "*" for
// the same choice.
const QString AllPeriodsText = QStringLiteral("全部");

} // namespace

using namespace cashui;

CashBillFrame::CashBillFrame(const cash::CashBillSpec& spec, BillParam& param, QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Spec(spec), Param(param)
{
    setObjectName(spec.Window);
    setWindowTitle(QStringLiteral("Korvex软件"));
}

CashBillFrame::~CashBillFrame()
{
    Release();
}

// ---- building -------------------------------------------------------------------------------

QLineEdit* CashBillFrame::newBox(QWidget* parent, const QString& name, int x, int y, int w)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // Every box is 330 twips high and starts locked; the mode decides later which boxes are opened
    // for typing.
    e->setGeometry(Twips(x), Twips(y), Twips(w), Twips(330));
    VbForm::SetLocked(e, true);
    return e;
}

QAction* CashBillFrame::addButton(const QString& caption, const QString& key, const QString& tip,
                                  QStyle::StandardPixmap icon)
{
    QAction* a = ToolBar->addAction(style()->standardIcon(icon), caption);
    a->setObjectName(key);
    a->setToolTip(tip);
    // Buttons is keyed by key, not caption, so setSaveButton can change the caption without
    // changing how clicks are dispatched.
    Buttons[key] = a;
    connect(a, &QAction::triggered, this, [this, key] { ToolBar_ButtonClick(key); });
    return a;
}

void CashBillFrame::addMenuItem(QMenu* menu, const QString& text, const QString& key)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(key);
    // The "menu:" prefix keeps a menu item from overwriting a toolbar button with the same key, as
    // with 打印.
    Buttons[QStringLiteral("menu:") + key] = a;
    connect(a, &QAction::triggered, this, [this, key] { ToolBar_ButtonMenuClick(key); });
}

void CashBillFrame::addBrowseButtons()
{
    // The toolbar is created only here, and the other add* methods use it unchecked, so this must
    // run before them.
    if (!ToolBar) {
        ToolBar = new QToolBar(this);
        ToolBar->setGeometry(0, 0, width(), Twips(600));
        ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    addButton(QStringLiteral("上一张"), QStringLiteral("上一张"), QStringLiteral("指向上一张单据"), QStyle::SP_ArrowBack);
    addButton(QStringLiteral("下一张"), QStringLiteral("下一张"), QStringLiteral("指向下一张单据"), QStyle::SP_ArrowForward);
    QAction* locate = addButton(QStringLiteral("定位"), QStringLiteral("定位"), QStringLiteral("快速定位单据"),
                                QStyle::SP_FileDialogContentsView);
    auto* menu = new QMenu(this);
    // Each menu key equals its caption, and ToolBar_ButtonMenuClick compares against these texts.
    for (const char* item : {"首张单", "末张单", "指定单号"})
        addMenuItem(menu, QString::fromUtf8(item), QString::fromUtf8(item));
    locate->setMenu(menu);
    // MenuButtonPopup lets a click on the button run 定位 itself while its arrow opens the menu.
    if (auto* tb = qobject_cast<QToolButton*>(ToolBar->widgetForAction(locate)))
        tb->setPopupMode(QToolButton::MenuButtonPopup);
    ToolBar->addSeparator();
}

void CashBillFrame::addSaveButton()
{
    addButton(Spec.SaveButtonCaption, QStringLiteral("保存"),
              QStringLiteral("保存单据"), QStyle::SP_DialogSaveButton);
}

void CashBillFrame::addPrintButton()
{
    QAction* print = addButton(QStringLiteral(" 打印 "), QStringLiteral("打印"), QStringLiteral("打印单据"),
                               QStyle::SP_FileIcon);
    auto* menu = new QMenu(this);
    addMenuItem(menu, QStringLiteral("单据打印"), QStringLiteral("打印"));
    addMenuItem(menu, QStringLiteral("页面设置"), QStringLiteral("页面"));
    print->setMenu(menu);
    if (auto* tb = qobject_cast<QToolButton*>(ToolBar->widgetForAction(print)))
        tb->setPopupMode(QToolButton::MenuButtonPopup);
}

void CashBillFrame::addCloseButton()
{
    ToolBar->addSeparator();
    addButton(QStringLiteral("关闭"), QStringLiteral("关闭"), QStringLiteral("关闭"), QStyle::SP_DialogCloseButton);
}

void CashBillFrame::buildNumberRows()
{
    // The 45-twip drop lines each label's text up with the box beside it.
    auto label = [this](const QString& text, int x, int y) { return TwipsLabel(text, this, x, y + 45); };
    label(QStringLiteral("期间："), 200, 700);
    txtField[1] = newBox(this, QStringLiteral("txtField1"), 800, 700, 900);
    txtField[1]->setAlignment(Qt::AlignCenter);
    CmdPeriod = new QPushButton(QStringLiteral("…"), this);
    CmdPeriod->setGeometry(txtField[1]->geometry().right() + 2, Twips(700), Twips(300), Twips(330));
    CmdPeriod->setToolTip(QStringLiteral("选择期间"));
    // NoFocus keeps the chain from ever stopping on the period button.
    CmdPeriod->setFocusPolicy(Qt::NoFocus);
    connect(CmdPeriod, &QPushButton::clicked, this, [this] {
        PeriodChosen(PeriodPopupMenuBeside(CmdPeriod, periodMenu_, true));
    });
    label(QStringLiteral("流水号："), 2500, 700);
    txtField[0] = newBox(this, QStringLiteral("txtField0"), 3300, 700, 1100);
    label(QStringLiteral("单字："), 4700, 700);
    txtField[2] = newBox(this, QStringLiteral("txtField2"), 5300, 700, 900);
    for (int i : {0, 2}) {
        QPalette grey = txtField[std::size_t(i)]->palette();
        grey.setColor(QPalette::Text, Qt::darkGray);
        txtField[std::size_t(i)]->setPalette(grey);
    }
    // Combo1 takes the word box's exact place and starts hidden; openKind hides it again for each
    // kind.
    Combo[1] = new QComboBox(this);
    Combo[1]->setObjectName(QStringLiteral("Combo1"));
    Combo[1]->setGeometry(txtField[2]->geometry());
    Combo[1]->hide();

    LblBillName = new QLabel(this);
    QFont big(QStringLiteral("宋体"));
    big.setPointSize(18);
    big.setBold(true);
    LblBillName->setFont(big);
    LblBillName->setAlignment(Qt::AlignCenter);
    LblBillName->setGeometry(0, Twips(1150), width(), Twips(520));

    label(QStringLiteral("单号："), 200, 1800);
    txtField[3] = newBox(this, QStringLiteral("txtField3"), 800, 1800, 1200);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setGeometry(txtField[3]->geometry().right() + 2, Twips(1800), Twips(220), Twips(330));
    // The value returns to 0 after every step, so each arrow click arrives as ±1 and the large
    // range is never reached.
    VScroll1->setRange(-32767, 32767);
    VScroll1->setValue(0);
    VScroll1->setFocusPolicy(Qt::NoFocus);
    VbForm::SetTag(VScroll1, QStringLiteral("0"));
    // The reset to 0 runs under a signal blocker, so the handler does not run a second time for
    // its own reset.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        if (value == 0)
            return;
        // The upper arrow lowers the number by one, the lower raises it; never below 0.
        const qint64 number = qint64(vb::Val(txtField[3]->text())) + value - qint64(vb::Val(VbForm::Tag(VScroll1)));
        // For example, number 7 with the lower arrow becomes 8; at 0, the upper arrow leaves 0.
        txtField[3]->setText(QString::number(std::max<qint64>(0, number)));
        VbForm::SetTag(VScroll1, QStringLiteral("0"));
        const QSignalBlocker quiet(VScroll1);
        VScroll1->setValue(0);
    });
    label(QStringLiteral("日期："), 4700, 1800);
    txtField[4] = newBox(this, QStringLiteral("txtField4"), 5300, 1800, 1400);
}

void CashBillFrame::buildButtons(int top, int left)
{
    const struct {
        int index;
        const char* caption;
        int offset;
    } buttons[] = {{1, "保存并新增", 0}, {3, "确定", 1600}, {0, "取消", 3200}};
    for (const auto& b : buttons) {
        auto* push = new QPushButton(QString::fromUtf8(b.caption), this);
        push->setGeometry(Twips(left + b.offset), Twips(top), Twips(1300), Twips(420));
        // Without auto-default, a focused button does not become the dialog's default button for
        // Enter.
        push->setAutoDefault(false);
        push->setObjectName(QStringLiteral("Cmd%1").arg(b.index));
        Cmd[std::size_t(b.index)] = push;
    }
    for (int i = 0; i < int(Cmd.size()); ++i)
        if (Cmd[std::size_t(i)])
            connect(Cmd[std::size_t(i)], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
}

void CashBillFrame::wireChain()
{
    // Chain codes map to controls: txtField from 0, Combo from 500, DBCombo from 600, Cmd from
    // 700. So refusal code 503 is Combo[3] and 600 is the counterpart name list.
    form.addArray(QStringLiteral("txtField"), 0, txtField);
    // Codes 100–499 name no control of these windows.
    form.addArray(QStringLiteral("-"), 100, 499, 100);
    form.addArray(QStringLiteral("Combo"), 500, Combo);
    form.addArray(QStringLiteral("DBCombo"), 600, DBCombo);
    form.addArray(QStringLiteral("Cmd"), 700, Cmd);
    // A chain entry whose code names no control is skipped.
    for (const stock::ChainLink& l : Spec.Chain)
        if (QWidget* c = form.control(l.Code))
            form.setLinks(c, l.Next, l.Previous);
    form.setValidator([this](QWidget* c, VbForm::Leave how) {
        // The boxes check themselves only while a new bill is entered; the name list and the
        // chain keys always.
        if (how != VbForm::Leave::Move && BillMode() != ModeNew && c != DBCombo[0])
            return true;
        return ValidateControl(c);
    });
    form.setKeyPreview([this](QKeyEvent* e) { return Form_KeyDown(e); });
    form.setMover([this](QWidget* c, const QKeyEvent* e) {
        const int key = e->key();
        MoveFocus(c, key == Qt::Key_Up ? QStringLiteral("UP")
                     : key == Qt::Key_Down ? QStringLiteral("DOWN")
                                           : QStringLiteral("ENTER"));
    });
    form.setCancelButton(Cmd[0]);
}

// ---- opening and closing --------------------------------------------------------------------

void CashBillFrame::FormLoad()
{
    QString failure;
    QString description;
    try {
        // openingSteps returns an empty text on success or a failure text for the box.
        failure = openingSteps();
    } catch (const vb::VbError& e) {
        // A VbError that arrives before any step message is set is not reported.
        if (st.StepMessage.isEmpty())
            return;   // the window opens as far as the opening got
        failure = st.StepMessage;
        description = e.description();
    }
    if (failure.isEmpty())
        return;
    // Step and description are joined with a bare CR, and the opener learns of the failure from
    // Param.Mode "ERROR".
    MsgBox(description.isEmpty() ? failure : failure + u'\r' + description, vbCritical, windowTitle());
    Param.Mode = QStringLiteral("ERROR");
}

QString CashBillFrame::openKind(const BillKind*& kind)
{
    // Cleared first, so every failure return leaves kind null.
    kind = nullptr;
    const QString opened = lease_.Take();
    if (!opened.isEmpty())
        return QStringLiteral("打开帐套数据库失败！") + CrLf + opened;
    // The mode is compared later in trimmed upper case, and the other parameters are trimmed so
    // lookups ignore stray spaces.
    Param.Mode = Param.Mode.trimmed().toUpper();
    for (QString* e : {&Param.Group, &Param.Num, &Param.Period, &Param.SerialNum, &Param.BillName})
        *e = e->trimmed();
    st.CardTyping = Setting(QStringLiteral("读卡规则")) == u"允许键盘输入";
    // A neutral direction stands until a kind is found and supplies its own.
    st.BillDirection = 1;
    Combo[1]->hide();

    // The kind, and the right it asks for.
    const cash::CashKindMarks* marks = Spec.Marks(Param.BillName);
    const BillKind* found = marks ? BillKinds::Find(Spec.Window, Param.BillName) : nullptr;
    // The window needs both its own marks for the name and a registered kind of the same name.
    if (!marks || !found)
        return QStringLiteral("制定单据名称错误！");
    if (!HasRight(found->Right, G().OperatorRights))
        return QStringLiteral("您无“") + found->RefusalName + QStringLiteral("”权限！");
    st.BillName = Param.BillName;
    st.BillTable = found->HeaderTable;
    st.BillType = found->BillType;
    st.CounterpartTable = found->CounterpartTable;
    st.BillDirection = found->Direction;
    LblBillName->setText(found->Title);
    kind = found;
    return QString();
}

QString CashBillFrame::loadNameList()
{
    // The result is dereferenced unchecked, so this may run only after openKind has succeeded for
    // st.BillName.
    const cash::CashKindMarks* marks = Spec.Marks(st.BillName);
    db::Recordset rs;
    if (!rs.Open(marks->NameSource, AisConnection()))
        return rs.LastError().Description;
    // The signal blocker keeps refilling the list from firing its change handlers.
    const QSignalBlocker quiet(DBCombo[0]);
    DBCombo[0]->clear();
    for (; !rs.Eof(); rs.MoveNext())
        DBCombo[0]->addItem(vb::CStr(NullToEmpty(rs.Fields(marks->NameColumn))));
    // The list starts with nothing selected and no text shown.
    DBCombo[0]->setCurrentIndex(-1);
    DBCombo[0]->setEditText(QString());
    return QString();
}

QString CashBillFrame::readWords()
{
    // The words of the bill type and their print settings (the last row's stand).
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("Select * From MMBillGroup Where FBillType= ? ORDER BY FOrder "), AisConnection(),
                 {st.BillType}))
        return rs.LastError().Description;
    const QSignalBlocker quiet(Combo[1]);
    Combo[1]->clear();
    for (; !rs.Eof(); rs.MoveNext()) {
        Combo[1]->addItem(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FGroup")))));
        st.PrintSetup = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FPrnSetup"))));
    }
    // No word is preselected; the word box keeps its own text.
    Combo[1]->setCurrentIndex(-1);
    return QString();
}

QString CashBillFrame::bindFields()
{
    // Binds the bill table's column types to the boxes; a failure text is passed back unchanged.
    const QString bound = BindFieldTypes(QStringLiteral("SELECT * FROM ") + st.BillTable, AisConnection(), txtField, false);
    if (!bound.isEmpty())
        return bound;
    VbForm::SetTag(txtField[3], QStringLiteral("-3"));
    return QString();
}

QString CashBillFrame::openBrowsing()
{
    // No period means all periods ("*"); any other text except "*" is normalised as a number.
    if (Param.Period.isEmpty())
        Param.Period = QStringLiteral("*");
    else if (Param.Period != u"*")
        Param.Period = ValueText(Param.Period);
    // With no word the number is dropped. findBill then treats the empty direction and word as
    // TOP, so the second open shows the first bill.
    if (Param.Group.isEmpty())
        Param.Num.clear();
    // The first open only proves that any bill exists in that period and word.
    if (OpenBill(QStringLiteral("TOP"), Param.Period, Param.Group, QString(), 0) != Opened::Shown)
        return Param.BillName + QStringLiteral("单据没有记录。");
    if (OpenBill(QString(), Param.Period, Param.Group, Param.Num, WholeValue(Param.SerialNum)) != Opened::Shown)
        return u'\'' + Param.Group + u'-' + Param.Num + QStringLiteral("'号单不存在！");
    // The number arrows are disabled while browsing.
    VScroll1->setEnabled(false);
    return QString();
}

void CashBillFrame::FormActivate()
{
    if (BillMode() == ModeNew)
        SetFocusByCode(firstCode());
}

bool CashBillFrame::QueryUnload()
{
    // A hidden window closes without asking; a visible one asks whether an unsaved bill may be
    // dropped.
    return !isVisible() || ConfirmAbandon();
}

void CashBillFrame::FormUnload()
{
    // The connection lease is handed back, and the period menu is released.
    ShownCloseDatabase(lease_.Release());
    PeriodPopupMenu(QStringLiteral("释放"), periodMenu_, -8888, -8888, false);
}

// ---- a new bill and the browse state ----------------------------------------------------------

void CashBillFrame::setSaveButton(bool browsing)
{
    QAction* save = Buttons[QStringLiteral("保存")];
    // In browse mode the same action reads 开单, and saveOrBrowse turns its click into starting a
    // new bill.
    if (browsing) {
        save->setText(QStringLiteral("开单"));
        save->setToolTip(Param.BillName + QStringLiteral("开单"));
        save->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    } else {
        save->setText(Spec.SaveCaption);
        save->setToolTip(QStringLiteral("保存") + Param.BillName);
        save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    }
}

bool CashBillFrame::startNewFrame()
{
    const vb::Variant closing = GetAisSet(QStringLiteral("FClosingFlag"));
    // A null or empty closing flag counts as not closed; a true one refuses every new bill.
    if (!closing.isNull() && !closing.isEmpty() && vb::CBool(closing)) {
        MsgBox(Spec.ClosedYearMessage, vbInformation);
        return false;
    }
    // The date is kept only when already in new mode with a date typed; otherwise today is filled
    // in.
    if (BillMode() != ModeNew || txtField[4]->text().trimmed().isEmpty())
        txtField[4]->setText(Today());
    // A text that DateText cannot read stays as it is.
    if (const std::optional<QString> d = stock::DateText(txtField[4]->text()))
        txtField[4]->setText(*d);
    setWindowTitle(LblBillName->text() + QStringLiteral(" - 开单"));
    Param.Mode = ModeNew;
    CmdPeriod->setEnabled(false);
    setSaveButton(false);
    return true;
}

bool CashBillFrame::enterBrowsing()
{
    // When the user keeps the unsaved bill, the mode does not change.
    if (!ConfirmAbandon())
        return false;
    setWindowTitle(LblBillName->text() + QStringLiteral(" - 浏览"));
    Param.Mode = ModeBrowse;
    CmdPeriod->setEnabled(true);
    setSaveButton(true);
    LockHeader(true);
    return true;
}

void CashBillFrame::ProposeBillNumber(const QString& billType, const QString& word)
{
    qint32 serial = 0;
    qint32 number = 0;
    QString options;
    const QString error = GetBillNo(QString(), billType, word, serial, number, options);
    // When the counters cannot be read, both boxes are emptied, which the save's checks then
    // refuse.
    txtField[0]->setText(error.isEmpty() ? QString::number(serial) : QString());
    txtField[3]->setText(error.isEmpty() ? QString::number(number) : QString());
}

// ---- the chain and the counterpart ------------------------------------------------------------

QWidget* CashBillFrame::SetFocusByCode(int code)
{
    return form.SetFocusByCode(code);
}

void CashBillFrame::MoveFocus(QWidget* control, const QString& how)
{
    // ENTER and DOWN both move to the next control; any other text is ignored.
    if (how == u"UP" || how == u"ENTER" || how == u"DOWN")
        form.MoveFocus(control, how == u"UP" ? VbForm::Direction::Previous : VbForm::Direction::Next);
}

bool CashBillFrame::LookupCust(const QString& column, const QString& value)
{
    // The counterpart's code box is txtField[5] and its name list is DBCombo[0].
    return LookupCodeAndName(st.CounterpartTable, txtField[5], DBCombo[0], cash::CounterpartMissingText(st.CounterpartTable),
                             column, value);
}

bool CashBillFrame::LookupCodeAndName(const QString& table, QLineEdit* code, QComboBox* name, const QString& missing,
                                      const QString& column, const QString& value)
{
    auto setName = [name](const QString& text) {
        const QSignalBlocker quiet(name);
        // A name not in the list gives index −1, but the edit text still shows it.
        name->setCurrentIndex(text.isEmpty() ? -1 : name->findText(text));
        name->setEditText(text);
    };
    // Outcomes: an empty value clears both boxes and passes; a hit sets the stored code and name;
    // a miss shows the message, clears both boxes and fails; a database error shows it, keeps the
    // boxes and fails.
    bool ok = true;
    bool empty = value.trimmed().isEmpty();
    if (!empty) {
        const cash::CounterpartRead found = cash::ReadCounterpart(AisConnection(), table, column, value);
        if (!found.Error.isEmpty()) {
            // A database error leaves both boxes as they are.
            ShowErrMsg(QString(), 1, found.Error, QStringLiteral("提示"));
            ok = false;
        } else if (!found.Found) {
            ShowErrMsg(missing, 0, QString(), QStringLiteral("提示"));
            ok = false;
            empty = true;
        } else {
            if (found.No != code->text())
                code->setText(found.No);
            if (found.Name != name->currentText())
                setName(found.Name);
        }
    }
    if (empty) {
        setName(QString());
        code->clear();
    }
    // The changed marks are reset in every case, so leaving the boxes does not check them again.
    VbForm::SetDataChanged(code, false);
    VbForm::SetDataChanged(name, false);
    return ok;
}

void CashBillFrame::PeriodChosen(qint32 chosen)
{
    // For example, 3 shows "3", while 0 or less shows 全部 and stores "*".
    txtField[1]->setText(chosen > 0 ? QString::number(chosen) : AllPeriodsText);
    Param.Period = txtField[1]->text() == AllPeriodsText ? QStringLiteral("*") : txtField[1]->text();
    // In browse mode the first bill of the kind's word in the new period opens; when there is
    // none, the window is cleared.
    if (BillMode() == ModeBrowse
        && OpenBill(QStringLiteral("TOP"), Param.Period, st.KindWord, QString(), 0) == Opened::NotFound)
        ClearBill();
}

// ---- browsing -------------------------------------------------------------------------------

CashBillFrame::Opened CashBillFrame::findBill(const QString& direction, const QString& period, const QString& word,
                                              const QString& number, qint32 serial, db::Recordset& rs)
{
    QString move = direction.trimmed().toUpper();
    const QString w = word.trimmed();
    const QString num = ValueText(number).trimmed();
    // No direction and no word mean TOP; a direction outside the four named below opens the given
    // serial directly.
    if (move.isEmpty() && w.isEmpty())
        move = QStringLiteral("TOP");

    db::Params params;
    QString where = QStringLiteral(" WHERE FPeriod");
    if (period == u"*") {
        where += QStringLiteral("> -1");
    } else {
        where += QStringLiteral("= ?");
        params << WholeValue(period);
    }
    QString wordFilter;
    db::Params wordParams;
    // The settlement word matches every word except 应收, instead of one word.
    if (w == SettlementWord) {
        wordFilter = QStringLiteral(" and FGroup <> '应收'");
    } else if (!w.isEmpty()) {
        wordFilter = QStringLiteral(" and FGroup = ?");
        wordParams << w;
    }
    db::Connection& conn = AisConnection();
    auto failed = [this](const QString& step, const QString& description) {
        MsgBox(step + u'\r' + description, vbCritical, windowTitle());
        return Opened::NotFound;
    };

    qint32 found = serial;
    if (move == u"TOP" || move == u"NEXT" || move == u"PREV" || move == u"END") {
        const QString step = QStringLiteral("程序在执行OPTION操作时发生错误。");
        // For example, NEXT from serial 120 asks for the MIN serial above 120, PREV for the MAX
        // below it, TOP for the MIN and END for the MAX, all within the period and word filter.
        const bool max = move == u"PREV" || move == u"END";
        QString sql = QStringLiteral("SELECT ") + (max ? QStringLiteral("MAX") : QStringLiteral("MIN"))
                      + QStringLiteral("(FSerialNum) AS Min_SerialNum FROM ") + st.BillTable + where;
        db::Params p = params;
        if (move == u"NEXT" || move == u"PREV") {
            sql += move == u"NEXT" ? QStringLiteral(" and FSerialNum > ?") : QStringLiteral(" and FSerialNum < ?");
            // Parameters are added in the SQL's order: period, then serial, then word.
            p << serial;
        }
        sql += wordFilter;
        p += wordParams;
        db::Recordset max_;
        if (!max_.Open(sql, conn, p))
            return failed(step, max_.LastError().Description);
        const vb::Variant v = max_.Fields(0).Value();
        // No bill in that direction returns NotFound without a message.
        if (v.isNull())
            return Opened::NotFound;
        found = qint32(vb::Val(v));
    }

    const QString step = QStringLiteral("程序在执行打开指定单号操作时发生错误。");
    db::Params p = params;
    QString sql = QStringLiteral("Select * From ") + st.BillTable + where;
    if (!move.isEmpty()) {
        sql += QStringLiteral(" and FSerialNum= ?");
        p << found;
    } else {
        // The lookup by word and number skips the word filter and ignores the serial argument.
        sql += QStringLiteral(" and FGroup= ? and FNum= ?");
        p << w << num;
    }
    if (!rs.Open(sql, conn, p))
        return failed(step, rs.LastError().Description);
    if (rs.Eof())
        return Opened::NotFound;
    return Opened::Shown;
}

QString CashBillFrame::dateText(db::Recordset& rs)
{
    const vb::Variant date = rs.Value(QStringLiteral("FDate"));
    // A field that is not a date shows as an empty box.
    return vb::IsDate(date) ? vb::CDate(date).date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

void CashBillFrame::pageSetup()
{
    OpenRequest request{QStringLiteral("dlgPrnSetup"),
                        {{QStringLiteral("Result"), QString()},
                         {QStringLiteral("StartTab"), QString()},
                         {QStringLiteral("SetupText"), st.PrintSetup},
                         {QStringLiteral("Target"), st.BillType}},
                        QStringLiteral("Result"),
                        StatusTest::IsError,
                        ShowAs::Modal};
    // The settings are read back only when the dialog is registered, and they stay as they were
    // when the dialog returns no SetupText.
    if (OpenWindow(request, this).outcome != OpenOutcome::NotRegistered)
        st.PrintSetup = ReadParam(QStringLiteral("dlgPrnSetup"), QStringLiteral("SetupText")).value_or(st.PrintSetup);
}

QString CashBillFrame::askLocate(const QString& prompt, const QString& title)
{
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    // The input box sits at a third of the screen's width and half its height, in twips; without a
    // primary screen it sits at 0, 0.
    return InputBox(prompt, title, QString(), screen.width() * TwipsPerPixel / 3, screen.height() * TwipsPerPixel / 2)
        .trimmed();
}

// ---- the save and the buttons -----------------------------------------------------------------

cash::CashBill CashBillFrame::headerBill() const
{
    cash::CashBill b;
    b.SerialText = txtField[0]->text().trimmed();
    b.PeriodText = txtField[1]->text().trimmed();
    b.Word = txtField[2]->text().trimmed();
    b.Number = txtField[3]->text().trimmed();
    b.Date = txtField[4]->text().trimmed();
    b.Counterpart = txtField[5]->text().trimmed();
    b.AmountText = txtField[6]->text().trimmed();
    b.Note = txtField[7]->text().trimmed();
    b.Operator = txtField[8]->text().trimmed();
    // The name is taken as the list shows it, untrimmed.
    b.CounterpartName = DBCombo[0]->currentText();
    b.Serial = WholeValue(b.SerialText);
    b.Period = WholeValue(b.PeriodText);
    b.Amount = stock::Money(b.AmountText);
    b.Direction = st.BillDirection;
    return b;
}

bool CashBillFrame::showSaved(const cash::CashSaveResult& r, const QString& refusalTitle)
{
    // The numbers of the last attempt are shown even when the save failed.
    if (r.Numbered) {
        txtField[0]->setText(QString::number(r.Serial));
        txtField[3]->setText(QString::number(r.Number));
    }
    switch (r.outcome) {
    case cash::CashSaveResult::Outcome::Saved:
        ResetDataChanged();
        return true;
    case cash::CashSaveResult::Outcome::Refused:
        MsgBox(r.Message, vbInformation, refusalTitle);
        // Focus code −1 leaves the focus where it was.
        if (r.FocusCode >= 0)
            SetFocusByCode(r.FocusCode);
        break;
    case cash::CashSaveResult::Outcome::Failed:
        MsgBox(r.Message, vbCritical, G().AppTitle);
        break;
    }
    // Changed marks are reset after a refusal or failure too, so closing the message does not
    // trigger a second check.
    ResetDataChanged();
    return false;
}

void CashBillFrame::saveOrBrowse(const QString& trigger)
{
    // In new mode every trigger saves first. In browse mode 保存 (showing 开单) starts a bill and any
    // other trigger prints.
    if (BillMode() == ModeNew)
        saveAndThen(trigger);
    else if (saving_)
        return;
    else if (trigger == u"保存")
        StartNewBill();
    else
        PrintBill();
}

bool CashBillFrame::saveAndThen(const QString& trigger)
{
    // saving_ blocks a click that arrives again while SaveBill is still running.
    if (saving_)
        return false;
    saving_ = true;
    const bool saved = SaveBill();
    saving_ = false;
    if (!saved)
        return false;
    if (trigger == u"保存") {
        // 保存 prints only when the sales print flag says 保存后打印; 保存并新增 prints when the print setup's
        // SAVE&PRINT line is T (default F); 确定 only saves.
        if (Setting(QStringLiteral("FSalesPrintFlag")) == u"保存后打印")
            PrintBill();
        StartNewBill();
    } else if (trigger == u"打印") {
        PrintBill();
        StartNewBill();
    } else if (trigger == u"保存并新增") {
        if (GetLineValue(st.PrintSetup, QStringLiteral("SAVE&PRINT"), QStringLiteral("F")) == u"T")
            PrintBill();
        StartNewBill();
    }
    return true;
}

void CashBillFrame::Cmd_Click(int index)
{
    if (index == 0) {
        // Closing still passes through QueryUnload, which may ask before dropping an unsaved bill.
        close();
    } else if (index == 1) {
        if (BillMode() == ModeBrowse)
            StartNewBill();
        else if (BillMode() == ModeNew)
            saveAndThen(QStringLiteral("保存并新增"));
    } else if (index == 3) {
        if (BillMode() == ModeNew) {
            // The window closes only after a successful save, and Param.Mode becomes browse before
            // it does.
            if (saving_ || !saveAndThen(QStringLiteral("确定")))
                return;
            Param.Mode = ModeBrowse;
        }
        close();
    } else {
        // Any other index goes to pickerClick.
        pickerClick(index);
    }
}

void CashBillFrame::ToolBar_ButtonMenuClick(const QString& key)
{
    if (key == u"打印") {
        saveOrBrowse(key);
    } else if (key == u"页面") {
        pageSetup();
    } else if (key == u"首张单" || key == u"末张单") {
        // The first or last bill is chosen within the current period and the kind's word.
        OpenBill(key == u"首张单" ? QStringLiteral("TOP") : QStringLiteral("END"), Param.Period, st.KindWord, QString(), 0);
    } else if (key == u"指定单号") {
        locate();
    }
}
