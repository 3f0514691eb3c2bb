#include "cash/ui/cashbillwindow.h"
#include "cash/ui/frmjb.h"

#include "bills/billkinds.h"
#include "cards/ui/cardswipebox.h"
#include "cards/ui/frmcardpassword.h"
#include "cash/cashlookup.h"
#include "cash/gathersave.h"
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
#include "printing/ui/printjobs.h"
#include "stock/stockchecks.h"
#include "stock/stocknumbers.h"
#include "users/ui/frmlogin.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

GatherBillParamRecord GatherBillParam;

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString ModeNew = QStringLiteral("开单");
const QString ModeBrowse = QStringLiteral("浏览");
const QString SettlementWord = QStringLiteral("(收款)");
const QString StoredValue = QStringLiteral("储值卡");
const QString AllPeriods = QStringLiteral("全部");

QString today()
{
    return vb::Date().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString setting(const QString& name)
{
    const vb::Variant v = GetAisSet(name);
    return v.isNull() ? QString() : vb::CStr(v);
}

// The text of a number's value ("007" → "7", "abc" → "0").
QString valueText(const QString& text)
{
    return stock::ReadNumber(text).plainText();
}

qint32 wholeValue(const QString& text)
{
    return qint32(stock::ReadNumber(text).floor().toDouble());
}

QLineEdit* newBox(QWidget* parent, const QString& name, int x, int y, int w)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(Twips(x), Twips(y), Twips(w), Twips(330));
    VbForm::SetLocked(e, true);
    return e;
}

} // namespace

CashBillWindow::CashBillWindow(const cash::CashBillSpec& spec, BillParam& param, QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Spec(spec), Param(param)
{
    setObjectName(spec.Window);
    setWindowTitle(QStringLiteral("Korvex软件"));
    buildControls();
    wireChain();
}

CashBillWindow::~CashBillWindow()
{
    Release();
}

// ---- layout ---------------------------------------------------------------------------------

void CashBillWindow::buildControls()
{
    setFixedSize(Twips(8400), Twips(6200));
    setStyleSheet(QStringLiteral("CashBillWindow { background: #FDFFEE; }"));

    ToolBar = new QToolBar(this);
    ToolBar->setGeometry(0, 0, width(), Twips(600));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto button = [this](const QString& caption, const QString& key, const QString& tip, QStyle::StandardPixmap icon) {
        QAction* a = ToolBar->addAction(style()->standardIcon(icon), caption);
        a->setObjectName(key);
        a->setToolTip(tip);
        Buttons[key] = a;
        connect(a, &QAction::triggered, this, [this, key] { ToolBar_ButtonClick(key); });
        return a;
    };
    auto menuItem = [this](QMenu* menu, const QString& text, const QString& key) {
        QAction* a = menu->addAction(text);
        a->setObjectName(key);
        Buttons[QStringLiteral("menu:") + key] = a;
        connect(a, &QAction::triggered, this, [this, key] { ToolBar_ButtonMenuClick(key); });
    };
    button(QStringLiteral("上一张"), QStringLiteral("上一张"), QStringLiteral("指向上一张单据"), QStyle::SP_ArrowBack);
    button(QStringLiteral("下一张"), QStringLiteral("下一张"), QStringLiteral("指向下一张单据"), QStyle::SP_ArrowForward);
    QAction* locateButton = button(QStringLiteral("定位"), QStringLiteral("定位"), QStringLiteral("快速定位单据"),
                                   QStyle::SP_FileDialogContentsView);
    auto* locateMenu = new QMenu(this);
    for (const char* item : {"首张单", "末张单", "指定单号"})
        menuItem(locateMenu, QString::fromUtf8(item), QString::fromUtf8(item));
    locateButton->setMenu(locateMenu);
    ToolBar->addSeparator();
    button(QStringLiteral(" 保存 "), QStringLiteral("保存"), QStringLiteral("保存单据"), QStyle::SP_DialogSaveButton);
    button(QStringLiteral("钱箱"), QStringLiteral("钱箱"), QStringLiteral("钱箱开启"), QStyle::SP_DialogOpenButton)
        ->setVisible(false);
    QAction* printButton = button(QStringLiteral(" 打印 "), QStringLiteral("打印"), QStringLiteral("打印单据"),
                                  QStyle::SP_FileIcon);
    auto* printMenu = new QMenu(this);
    menuItem(printMenu, QStringLiteral("单据打印"), QStringLiteral("打印"));
    menuItem(printMenu, QStringLiteral("页面设置"), QStringLiteral("页面"));
    printButton->setMenu(printMenu);
    button(QStringLiteral("往来帐"), QStringLiteral("往来帐"), QStringLiteral("调阅往来帐"),
           QStyle::SP_FileDialogContentsView);
    ToolBar->addSeparator();
    button(QStringLiteral("关闭"), QStringLiteral("关闭"), QStringLiteral("关闭"), QStyle::SP_DialogCloseButton);
    for (QAction* a : {locateButton, printButton})
        if (auto* tb = qobject_cast<QToolButton*>(ToolBar->widgetForAction(a)))
            tb->setPopupMode(QToolButton::MenuButtonPopup);

    auto label = [this](const QString& text, int x, int y) { return TwipsLabel(text, this, x, y + 45); };
    txtField.assign(10, nullptr);

    // The numbering rows.
    label(QStringLiteral("期间："), 200, 700);
    txtField[1] = newBox(this, QStringLiteral("txtField1"), 800, 700, 900);
    txtField[1]->setAlignment(Qt::AlignCenter);
    CmdPeriod = new QPushButton(QStringLiteral("…"), this);
    CmdPeriod->setGeometry(txtField[1]->geometry().right() + 2, Twips(700), Twips(300), Twips(330));
    CmdPeriod->setToolTip(QStringLiteral("选择期间"));
    CmdPeriod->setFocusPolicy(Qt::NoFocus);
    connect(CmdPeriod, &QPushButton::clicked, this, [this] {
        const QPoint corner = CmdPeriod->mapToGlobal(QPoint(-75, 17));
        const QPoint offset = corner - QCursor::pos();
        PeriodChosen(PeriodPopupMenu(QStringLiteral("弹出"), periodMenu_, offset.x(), offset.y(), true));
    });
    label(QStringLiteral("流水号："), 2500, 700);
    txtField[0] = newBox(this, QStringLiteral("txtField0"), 3300, 700, 1100);
    label(QStringLiteral("单字："), 4700, 700);
    txtField[2] = newBox(this, QStringLiteral("txtField2"), 5300, 700, 900);
    for (int i : {0, 2}) {
        QPalette grey = txtField[i]->palette();
        grey.setColor(QPalette::Text, Qt::darkGray);
        txtField[i]->setPalette(grey);
    }
    Combo.assign(3, nullptr);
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
    VScroll1->setRange(-32767, 32767);
    VScroll1->setValue(0);
    VScroll1->setFocusPolicy(Qt::NoFocus);
    VbForm::SetTag(VScroll1, QStringLiteral("0"));
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        if (value == 0)
            return;
        // The upper arrow lowers the number by one, the lower raises it; never below 0.
        const qint64 number = qint64(vb::Val(txtField[3]->text())) + value - qint64(vb::Val(VbForm::Tag(VScroll1)));
        txtField[3]->setText(QString::number(std::max<qint64>(0, number)));
        VbForm::SetTag(VScroll1, QStringLiteral("0"));
        const QSignalBlocker quiet(VScroll1);
        VScroll1->setValue(0);
    });
    label(QStringLiteral("日期："), 4700, 1800);
    txtField[4] = newBox(this, QStringLiteral("txtField4"), 5300, 1800, 1400);

    // The counterpart row: the card box or the code box in one place.
    lblCode = label(QStringLiteral("客户编号："), 200, 2350);
    txtField[5] = newBox(this, QStringLiteral("txtField5"), 1200, 2350, 1700);
    lblCard = label(QStringLiteral("会员卡号："), 200, 2350);
    txtField[9] = newBox(this, QStringLiteral("txtField9"), 1200, 2350, 1700);
    QFont cardFont(QStringLiteral("Arial"));
    cardFont.setPointSizeF(10.5);
    cardFont.setBold(true);
    txtField[9]->setFont(cardFont);
    lblName = label(QStringLiteral("客户名称："), 3100, 2350);
    DBCombo.assign(1, nullptr);
    DBCombo[0] = new QComboBox(this);
    DBCombo[0]->setObjectName(QStringLiteral("DBCombo0"));
    DBCombo[0]->setEditable(true);
    DBCombo[0]->setInsertPolicy(QComboBox::NoInsert);
    DBCombo[0]->setGeometry(Twips(4100), Twips(2350), Twips(2900), Twips(330));
    Cmd.assign(4, nullptr);
    Cmd[2] = new QPushButton(QStringLiteral("..."), this);
    Cmd[2]->setObjectName(QStringLiteral("Cmd2"));
    Cmd[2]->setGeometry(Twips(7050), Twips(2350), Twips(400), Twips(330));

    // The amount row, behind the payment methods for the settlement kinds.
    PayFrame = new QFrame(this);
    PayFrame->setGeometry(Twips(100), Twips(2850), Twips(3000), Twips(420));
    TwipsLabel(QStringLiteral("收款方式："), PayFrame, 100, 90);
    Combo[2] = new QComboBox(PayFrame);
    Combo[2]->setObjectName(QStringLiteral("Combo2"));
    Combo[2]->addItems(cash::PaymentMethods());
    Combo[2]->setGeometry(Twips(1100), Twips(45), Twips(1500), Twips(330));
    Combo[2]->setCurrentIndex(-1);
    connect(Combo[2], &QComboBox::activated, this, [this] { PaymentMethodStep(); });
    AmountRow = new QFrame(this);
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

    const struct {
        int index;
        const char* caption;
        int left;
    } buttons[] = {{1, "保存并新增", 3600}, {3, "确定", 5200}, {0, "取消", 6800}};
    for (const auto& b : buttons) {
        auto* push = new QPushButton(QString::fromUtf8(b.caption), this);
        push->setGeometry(Twips(b.left), Twips(5300), Twips(1300), Twips(420));
        push->setAutoDefault(false);
        push->setObjectName(QStringLiteral("Cmd%1").arg(b.index));
        Cmd[std::size_t(b.index)] = push;
    }
    for (int i = 0; i < 4; ++i)
        connect(Cmd[std::size_t(i)], &QPushButton::clicked, this, [this, i] {
            if (i == 2)
                PickerClick();
            else
                Cmd_Click(i);
        });

    // What the window keeps out of sight.
    auto* hidden = new QFrame(this);
    hidden->setGeometry(0, 0, 1, 1);
    hidden->hide();
    for (int i = 0; i < 3; ++i)
        txtCard.push_back(newBox(hidden, QStringLiteral("txtCard%1").arg(i), 0, 0, 100));
    txtGatherType = newBox(hidden, QStringLiteral("txtGatherType"), 0, 0, 100);
    txtGatherType->setText(QStringLiteral("现金"));

    // Bound columns, and the boxes in the tab order.
    const char* const fields[] = {"FSerialNum", "FPeriod", "FGroup", "FNum", "FDate",
                                  "FClientNo",  "FAmount", "FNote",  "F制单人", "FCardNo"};
    for (int i = 0; i < 10; ++i) {
        SetDataField(txtField[std::size_t(i)], QString::fromUtf8(fields[i]));
        VbForm::SetTabStop(txtField[std::size_t(i)], i >= 3 && i != 8);
        InstallFocusColors(txtField[std::size_t(i)]);
        QLineEdit* box = txtField[std::size_t(i)];
        connect(box, &QLineEdit::textChanged, this, [box] { VbForm::SetDataChanged(box, true); });
        if (i != 9)
            InstallKeyFilter(box);
    }
    VbForm::SetTag(txtField[1], QStringLiteral("-3"));
    InstallFocusColors(DBCombo[0]);
    connect(DBCombo[0], &QComboBox::editTextChanged, this, [this] { VbForm::SetDataChanged(DBCombo[0], true); });
    connect(DBCombo[0], &QComboBox::activated, this, [this] {
        if (VbForm::Locked(DBCombo[0]))
            return;
        VbForm::SetDataChanged(DBCombo[0], true);
        ValidateControl(DBCombo[0]);
    });
    VbForm::SetTabStop(Combo[1], false);
    VbForm::SetLocked(Combo[1], true);
    for (QComboBox* c : {Combo[1], Combo[2], DBCombo[0]})
        VbForm::SetKeptKeys(c, VbForm::OwnKeys::None);
}

void CashBillWindow::wireChain()
{
    form.addArray(QStringLiteral("txtField"), 0, txtField);
    // Codes 100–499 name no control of this window.
    form.addArray(QStringLiteral("-"), 100, 499, 100);
    form.addArray(QStringLiteral("Combo"), 500, Combo);
    form.addArray(QStringLiteral("DBCombo"), 600, DBCombo);
    form.addArray(QStringLiteral("Cmd"), 700, Cmd);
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

void CashBillWindow::FormLoad()
{
    QString failure;
    QString description;
    try {
        failure = openingSteps();
    } catch (const vb::VbError& e) {
        if (st.StepMessage.isEmpty())
            return;   // the window opens as far as the opening got
        failure = st.StepMessage;
        description = e.description();
    }
    if (failure.isEmpty())
        return;
    MsgBox(description.isEmpty() ? failure : failure + u'\r' + description, vbCritical, windowTitle());
    Param.Mode = QStringLiteral("ERROR");
}

QString CashBillWindow::openingSteps()
{
    const QString opened = lease_.Take();
    if (!opened.isEmpty())
        return QStringLiteral("打开帐套数据库失败！") + CrLf + opened;
    Param.Mode = Param.Mode.trimmed().toUpper();
    for (QString* e : {&Param.Group, &Param.Num, &Param.Period, &Param.SerialNum, &Param.BillName})
        *e = e->trimmed();
    st.CardTyping = setting(QStringLiteral("读卡规则")) == u"允许键盘输入";
    st.BillDirection = 1;
    Combo[1]->hide();

    // The kind, and the right it asks for.
    const cash::CashKindMarks* marks = Spec.Marks(Param.BillName);
    const BillKind* kind = marks ? BillKinds::Find(Spec.Window, Param.BillName) : nullptr;
    if (!marks || !kind)
        return QStringLiteral("制定单据名称错误！");
    if (!HasRight(kind->Right, G().OperatorRights))
        return QStringLiteral("您无“") + kind->RefusalName + QStringLiteral("”权限！");
    st.BillName = Param.BillName;
    st.BillTable = kind->HeaderTable;
    st.BillType = kind->BillType;
    st.CounterpartTable = kind->CounterpartTable;
    st.BillDirection = kind->Direction;
    // The settlement kinds' word is the payment method; "(收款)" stands for any of them.
    st.KindWord = marks->Settlement ? SettlementWord : kind->Word;
    st.Receipt = kind->HeaderTable == u"CAGathering";
    st.Settlement = marks->Settlement;
    LblBillName->setText(kind->Title);
    applyKind(*marks);

    // The name list.
    st.StepMessage = QStringLiteral("读取往来单位资料失败！");
    if (!loadNameList())
        return st.StepMessage + CrLf + AisConnection().LastError().Description;

    // The words of the bill type and their print settings (the last row's stand).
    {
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
        Combo[1]->setCurrentIndex(-1);
    }

    const QString bound = BindFieldTypes(QStringLiteral("SELECT * FROM ") + st.BillTable, AisConnection(), txtField, false);
    if (!bound.isEmpty())
        return bound;
    VbForm::SetTag(txtField[3], QStringLiteral("-3"));
    st.StepMessage.clear();

    if (Param.Mode == ModeBrowse) {
        if (Param.Period.isEmpty())
            Param.Period = QStringLiteral("*");
        else if (Param.Period != u"*")
            Param.Period = valueText(Param.Period);
        if (Param.Group.isEmpty())
            Param.Num.clear();
        if (OpenBill(QStringLiteral("TOP"), Param.Period, Param.Group, QString(), 0) != Opened::Shown)
            return Param.BillName + QStringLiteral("单据没有记录。");
        if (OpenBill(QString(), Param.Period, Param.Group, Param.Num, wholeValue(Param.SerialNum)) != Opened::Shown)
            return u'\'' + Param.Group + u'-' + Param.Num + QStringLiteral("'号单不存在！");
        VScroll1->setEnabled(false);
    } else if (Param.Mode == ModeNew) {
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
    SetDataField(txtField[5], st.Receipt ? QStringLiteral("FClientNo") : QStringLiteral("FCustNo"));
    if (!st.Receipt)
        SetDataField(txtField[9], QStringLiteral("FCustNo"));
    // The payment methods for the settlement kinds; the amount row moves left for the others.
    PayFrame->setVisible(marks.Settlement);
    PayFrame->setEnabled(marks.Settlement);
    AmountRow->move(marks.Settlement ? Twips(3100) : Twips(100), AmountRow->y());
    VbForm::SetTabStop(DBCombo[0], marks.NameInTabOrder);
    // The drawer button follows the setting for the cash receipts and settlements only.
    if (marks.Drawer) {
        const QString rule = setting(QStringLiteral("FDoorRule"));
        if (rule == u"不启用")
            Buttons[QStringLiteral("钱箱")]->setVisible(false);
        else if (rule == u"启用")
            Buttons[QStringLiteral("钱箱")]->setVisible(true);
    }
    if (!cardBox_)
        cardBox_ = new CardSwipeBox(txtField[9], st.CardTyping);
}

bool CashBillWindow::loadNameList()
{
    const cash::CashKindMarks* marks = Spec.Marks(st.BillName);
    db::Recordset rs;
    if (!rs.Open(marks->NameSource, AisConnection()))
        return false;
    const QSignalBlocker quiet(DBCombo[0]);
    DBCombo[0]->clear();
    for (; !rs.Eof(); rs.MoveNext())
        DBCombo[0]->addItem(vb::CStr(NullToEmpty(rs.Fields(marks->NameColumn))));
    DBCombo[0]->setCurrentIndex(-1);
    DBCombo[0]->setEditText(QString());
    return true;
}

void CashBillWindow::FormActivate()
{
    if (BillMode() == ModeNew)
        SetFocusByCode(st.Settlement ? 6 : 3);
}

bool CashBillWindow::QueryUnload()
{
    return !isVisible() || ConfirmAbandon();
}

void CashBillWindow::FormUnload()
{
    ShownCloseDatabase(lease_.Release());
    PeriodPopupMenu(QStringLiteral("释放"), periodMenu_, -8888, -8888, false);
}

// ---- a new bill -----------------------------------------------------------------------------

void CashBillWindow::setSaveButton(bool browsing)
{
    QAction* save = Buttons[QStringLiteral("保存")];
    if (browsing) {
        save->setText(QStringLiteral("开单"));
        save->setToolTip(Param.BillName + QStringLiteral("开单"));
        save->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    } else {
        save->setText(QStringLiteral("保存"));
        save->setToolTip(QStringLiteral("保存") + Param.BillName);
        save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    }
}

bool CashBillWindow::StartNewBill()
{
    const vb::Variant closing = GetAisSet(QStringLiteral("FClosingFlag"));
    if (!closing.isNull() && !closing.isEmpty() && vb::CBool(closing)) {
        MsgBox(Spec.ClosedYearMessage, vbInformation);
        return false;
    }
    if (BillMode() != ModeNew || txtField[4]->text().trimmed().isEmpty())
        txtField[4]->setText(today());
    if (const std::optional<QString> d = stock::DateText(txtField[4]->text()))
        txtField[4]->setText(*d);
    setWindowTitle(LblBillName->text() + QStringLiteral(" - 开单"));
    Param.Mode = ModeNew;
    CmdPeriod->setEnabled(false);
    setSaveButton(false);
    txtField[0]->clear();
    txtField[1]->setText(vb::CStr(GetAisSet(QStringLiteral("FCurrPeriod"), QStringLiteral("处理NULL=T"))));
    txtField[2]->setText(st.Settlement ? QStringLiteral("现金") : st.KindWord);
    if (st.Settlement) {
        const QSignalBlocker quiet(Combo[2]);
        Combo[2]->setCurrentText(QStringLiteral("现金"));
        PaymentMethodStep();
    }
    for (int i : {3, 5, 6, 7, 9})
        txtField[std::size_t(i)]->clear();
    txtField[8]->setText(G().OperatorName);
    DBCombo[0]->setCurrentIndex(-1);
    DBCombo[0]->setEditText(QString());
    clearCard();
    ProposeBillNumber(st.BillType, txtField[2]->text());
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
        const bool entered = Spec.Abandon == cash::AbandonRule::AmountAndCounterpart
                                 ? !txtField[6]->text().isEmpty()
                                       && (!txtField[9]->text().trimmed().isEmpty()
                                           || !txtField[5]->text().trimmed().isEmpty())
                                 : !txtField[6]->text().isEmpty() || !txtField[7]->text().isEmpty();
        if (entered && MsgBox(QStringLiteral("放弃本单据的保存吗？"), vbYesNo + vbQuestion, QStringLiteral("提示")) == vbNo)
            return false;
        ClearBill();
        Param.Mode = ModeBrowse;
        LockHeader(true);
    }
    return true;
}

void CashBillWindow::ProposeBillNumber(const QString& billType, const QString& word)
{
    qint32 serial = 0;
    qint32 number = 0;
    QString options;
    const QString error = GetBillNo(QString(), billType, word, serial, number, options);
    txtField[0]->setText(error.isEmpty() ? QString::number(serial) : QString());
    txtField[3]->setText(error.isEmpty() ? QString::number(number) : QString());
}

void CashBillWindow::ClearBill()
{
    txtField[0]->clear();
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
    if (!st.CardTyping)
        VbForm::SetLocked(txtField[9], true);
    if (VbForm::TabStop(Combo[1]))
        VbForm::SetLocked(Combo[1], locked);
    VbForm::SetLocked(Combo[2], locked);
    if (VbForm::TabStop(DBCombo[0]))
        VbForm::SetLocked(DBCombo[0], locked);
    VScroll1->setEnabled(!locked);
    ResetDataChanged();
}

void CashBillWindow::ResetDataChanged()
{
    for (QLineEdit* e : txtField)
        VbForm::SetDataChanged(e, false);
    VbForm::SetDataChanged(DBCombo[0], false);
}

// ---- the chain and the checks ---------------------------------------------------------------

QWidget* CashBillWindow::SetFocusByCode(int code)
{
    return form.SetFocusByCode(code);
}

void CashBillWindow::MoveFocus(QWidget* control, const QString& how)
{
    if (how == u"UP" || how == u"ENTER" || how == u"DOWN")
        form.MoveFocus(control, how == u"UP" ? VbForm::Direction::Previous : VbForm::Direction::Next);
}

bool CashBillWindow::ValidateControl(QWidget* control)
{
    const QString array = form.arrayOf(control);
    if (!control || (array != u"txtField" && array != u"DBCombo" && array != u"Combo"))
        return true;
    if (!VbForm::DataChanged(control))
        return true;
    bool ok = true;
    QString message;
    if (control == DBCombo[0]) {
        txtField[9]->clear();
        ok = LookupCust(QStringLiteral("FName"), DBCombo[0]->currentText().trimmed());
    } else if (control == txtField[4]) {
        if (const std::optional<QString> d = stock::DateText(txtField[4]->text())) {
            txtField[4]->setText(*d);
        } else {
            message = QStringLiteral("输入单据日期无效。");
            txtField[4]->setText(today());
            ok = false;
        }
    } else if (control == txtField[5]) {
        txtField[9]->clear();
        ok = LookupCust(QStringLiteral("FNO"), txtField[5]->text());
    } else if (control == txtField[6]) {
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
        const QSignalBlocker quiet(Combo[2]);
        Combo[2]->setCurrentText(QStringLiteral("现金"));
        PaymentMethodStep();
    }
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
    const cash::CashCardRead card =
        cash::ReadCashCard(AisConnection(), number, txtField[2]->text(), BillMode() == ModeBrowse,
                           setting(QStringLiteral("FCardPwdRule")) == u"启用");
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
    txtField[9]->setText(card.CardNo);
    txtCard[0]->setText(card.Money);
    txtCard[1]->setText(card.MaxMoney);
    txtCard[2]->setText(card.AddFlag ? QStringLiteral("True") : QStringLiteral("False"));
    st.CardMoney = card.Money;
    st.CardMaxMoney = card.MaxMoney;
    st.CardAddFlag = card.AddFlag;
    txtField[5]->setText(card.ClientNo);
    {
        const QSignalBlocker quiet(DBCombo[0]);
        DBCombo[0]->setEditText(card.ClientName);
    }
    ResetDataChanged();
    return true;
}

bool CashBillWindow::LookupCust(const QString& column, const QString& value)
{
    auto setName = [this](const QString& name) {
        const QSignalBlocker quiet(DBCombo[0]);
        const int at = DBCombo[0]->findText(name);
        DBCombo[0]->setCurrentIndex(name.isEmpty() ? -1 : at);
        DBCombo[0]->setEditText(name);
    };
    bool ok = true;
    if (value.trimmed().isEmpty()) {
        setName(QString());
        txtField[5]->clear();
    } else {
        const cash::CounterpartRead found = cash::ReadCounterpart(AisConnection(), st.CounterpartTable, column, value);
        if (!found.Error.isEmpty()) {
            ShowErrMsg(QString(), 1, found.Error, QStringLiteral("提示"));
            ok = false;
        } else if (!found.Found) {
            ShowErrMsg(cash::CounterpartMissingText(st.CounterpartTable), 0, QString(), QStringLiteral("提示"));
            ok = false;
        } else {
            if (found.No != txtField[5]->text())
                txtField[5]->setText(found.No);
            if (found.Name != DBCombo[0]->currentText())
                setName(found.Name);
        }
        if (!ok) {
            setName(QString());
            txtField[5]->clear();
        }
    }
    VbForm::SetDataChanged(txtField[5], false);
    VbForm::SetDataChanged(DBCombo[0], false);
    return ok;
}

// ---- the payment method, the picker and the period -------------------------------------------

void CashBillWindow::PaymentMethodStep()
{
    if (stepping_)
        return;
    stepping_ = true;
    const QString m = Combo[2]->currentText();
    bool accepted = true;
    if (m == StoredValue) {
        if (txtField[9]->text().isEmpty()) {
            MsgBox(QStringLiteral("没有指定储值卡号！"), vbInformation);
            accepted = false;
        } else if (!st.CardAddFlag) {
            MsgBox(QStringLiteral("指定会员卡不能用于结算！"), vbInformation);
            accepted = false;
        } else if (setting(QStringLiteral("FCardPwdRule")) == u"启用") {
            accepted = VerifyCardPassword(txtField[9]->text().trimmed());
        }
    } else if (m == u"免单") {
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
    if (accepted) {
        txtField[2]->setText(m);
        txtGatherType->setText(m);
        st.GatherType = m;
        ProposeBillNumber(st.BillType, m);
    }
    {
        const QSignalBlocker quiet(Combo[2]);
        Combo[2]->setCurrentText(txtGatherType->text());
    }
    if (isVisible())
        SetFocusByCode(6);
    stepping_ = false;
}

void CashBillWindow::PickerClick()
{
    const QString word = txtField[2]->text();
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
    if (OpenWindow(request, this).outcome == OpenOutcome::NotRegistered)
        return;
    const QString result = ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Result")).value_or(QString());
    const QString picked1 = ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Col1")).value_or(QString());
    const QString picked2 = ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Col2")).value_or(QString());
    if (result.contains(QStringLiteral("OK"))) {
        if (supplier)
            LookupCust(QStringLiteral("FNO"), picked1);
        else if (!picked1.isEmpty())
            LoadCard(picked1);
        else if (!picked2.isEmpty())
            LookupCust(QStringLiteral("FNO"), picked2);
        SetFocusByCode(6);
    }
    if (result.contains(QStringLiteral("UPDATE")))
        loadNameList();
}

void CashBillWindow::PeriodChosen(qint32 chosen)
{
    txtField[1]->setText(chosen > 0 ? QString::number(chosen) : AllPeriods);
    Param.Period = txtField[1]->text() == AllPeriods ? QStringLiteral("*") : txtField[1]->text();
    if (BillMode() == ModeBrowse
        && OpenBill(QStringLiteral("TOP"), Param.Period, st.KindWord, QString(), 0) == Opened::NotFound)
        ClearBill();
}

// ---- browsing -------------------------------------------------------------------------------

CashBillWindow::Opened CashBillWindow::OpenBill(const QString& direction, const QString& period, const QString& word,
                                                const QString& number, qint32 serial)
{
    if (!ConfirmAbandon())
        return Opened::Kept;
    setWindowTitle(LblBillName->text() + QStringLiteral(" - 浏览"));
    Param.Mode = ModeBrowse;
    CmdPeriod->setEnabled(true);
    setSaveButton(true);
    LockHeader(true);

    QString move = direction.trimmed().toUpper();
    const QString w = word.trimmed();
    const QString num = valueText(number).trimmed();
    if (move.isEmpty() && w.isEmpty())
        move = QStringLiteral("TOP");

    db::Params params;
    QString where = QStringLiteral(" WHERE FPeriod");
    if (period == u"*") {
        where += QStringLiteral("> -1");
    } else {
        where += QStringLiteral("= ?");
        params << qint32(stock::ReadNumber(period).floor().toDouble());
    }
    QString wordFilter;
    db::Params wordParams;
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
        const bool max = move == u"PREV" || move == u"END";
        QString sql = QStringLiteral("SELECT ") + (max ? QStringLiteral("MAX") : QStringLiteral("MIN"))
                      + QStringLiteral("(FSerialNum) AS Min_SerialNum FROM ") + st.BillTable + where;
        db::Params p = params;
        if (move == u"NEXT" || move == u"PREV") {
            sql += move == u"NEXT" ? QStringLiteral(" and FSerialNum > ?") : QStringLiteral(" and FSerialNum < ?");
            p << serial;
        }
        sql += wordFilter;
        p += wordParams;
        db::Recordset rs;
        if (!rs.Open(sql, conn, p))
            return failed(step, rs.LastError().Description);
        const vb::Variant v = rs.Fields(0).Value();
        if (v.isNull())
            return Opened::NotFound;
        found = qint32(vb::Val(v));
    }

    const QString step = QStringLiteral("程序在执行打开指定单号操作时发生错误。");
    db::Recordset rs;
    db::Params p = params;
    QString sql = QStringLiteral("Select * From ") + st.BillTable + where;
    if (!move.isEmpty()) {
        sql += QStringLiteral(" and FSerialNum= ?");
        p << found;
    } else {
        sql += QStringLiteral(" and FGroup= ? and FNum= ?");
        p << w << num;
    }
    if (!rs.Open(sql, conn, p))
        return failed(step, rs.LastError().Description);
    if (rs.Eof())
        return Opened::NotFound;
    auto text = [&rs](const QString& column) { return vb::CStr(NullToEmpty(rs.Fields(column))); };
    txtField[0]->setText(text(QStringLiteral("FSerialNum")));
    txtField[1]->setText(text(QStringLiteral("FPeriod")));
    txtField[2]->setText(text(QStringLiteral("FGroup")));
    txtField[3]->setText(text(QStringLiteral("FNum")));
    const vb::Variant date = rs.Value(QStringLiteral("FDate"));
    txtField[4]->setText(vb::IsDate(date) ? vb::CDate(date).date().toString(QStringLiteral("yyyy-MM-dd")) : QString());
    if (st.Receipt) {
        txtField[5]->setText(text(QStringLiteral("FClientNo")));
        txtField[9]->setText(text(QStringLiteral("FCardNo")));
    } else {
        txtField[5]->setText(text(QStringLiteral("FCustNo")));
    }
    const stock::Decimal amount = stock::ReadNumber(text(QStringLiteral("FAmount")));
    txtField[6]->setText((amount * stock::Decimal::fromInt(st.BillDirection)).plainText());
    txtField[7]->setText(text(QStringLiteral("FNote")));
    txtField[8]->setText(text(QStringLiteral("F制单人")));
    if (st.Settlement) {
        const QSignalBlocker quiet(Combo[2]);
        Combo[2]->setCurrentIndex(Combo[2]->findText(txtField[2]->text()));
        Combo[2]->setEditText(txtField[2]->text());
    }
    rs.Close();
    LookupCust(QStringLiteral("FNO"), txtField[5]->text());
    ResetDataChanged();
    return Opened::Shown;
}

// ---- the save -------------------------------------------------------------------------------

cash::CashBill CashBillWindow::CurrentBill() const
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
    b.CardNo = txtField[9]->text().trimmed();
    b.CounterpartName = DBCombo[0]->currentText();
    b.ShiftId = G().ShiftId;
    b.Serial = wholeValue(b.SerialText);
    b.Period = wholeValue(b.PeriodText);
    b.Amount = stock::Money(b.AmountText);
    b.Direction = st.BillDirection;
    return b;
}

bool CashBillWindow::SaveBill()
{
    for (int i = 1; i <= 9; ++i)
        txtField[std::size_t(i)]->setText(txtField[std::size_t(i)]->text().trimmed());
    cash::GatherSaveRules rules;
    rules.CounterpartRule = setting(st.Receipt ? QStringLiteral("FInputClientRule") : QStringLiteral("FInputCustRule"));
    const cash::CashSaveResult r = cash::SaveGatherBill(AisConnection(), st, CurrentBill(), rules);
    if (r.Numbered) {
        txtField[0]->setText(QString::number(r.Serial));
        txtField[3]->setText(QString::number(r.Number));
    }
    switch (r.outcome) {
    case cash::CashSaveResult::Outcome::Saved:
        ResetDataChanged();
        return true;
    case cash::CashSaveResult::Outcome::Refused:
        MsgBox(r.Message, vbInformation);
        if (r.FocusCode >= 0)
            SetFocusByCode(r.FocusCode);
        break;
    case cash::CashSaveResult::Outcome::Failed:
        MsgBox(r.Message, vbCritical, G().AppTitle);
        break;
    }
    ResetDataChanged();
    return false;
}

// Saves once, however often the keys and buttons that start a save come while it runs.
bool CashBillWindow::saveAndThen(const QString& trigger)
{
    if (saving_)
        return false;
    saving_ = true;
    const bool saved = SaveBill();
    saving_ = false;
    if (!saved)
        return false;
    if (trigger == u"保存") {
        if (setting(QStringLiteral("FSalesPrintFlag")) == u"保存后打印")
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

void CashBillWindow::PrintBill()
{
    const QString style = GetLineValue(st.PrintSetup, QStringLiteral("DR"), QStringLiteral("58mm"));
    const qint32 serial = wholeValue(txtField[0]->text());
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

void CashBillWindow::Cmd_Click(int index)
{
    if (index == 0) {
        close();
    } else if (index == 1) {
        if (BillMode() == ModeBrowse)
            StartNewBill();
        else if (BillMode() == ModeNew)
            saveAndThen(QStringLiteral("保存并新增"));
    } else if (index == 3) {
        if (BillMode() == ModeNew) {
            if (saving_ || !saveAndThen(QStringLiteral("确定")))
                return;
            Param.Mode = ModeBrowse;
        }
        close();
    }
}

VbForm::Key CashBillWindow::Form_KeyDown(QKeyEvent* e)
{
    const bool plain = !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    QWidget* active = form.activeControl();
    switch (e->key()) {
    case Qt::Key_F1:
        MsgBox(Spec.HelpLines.join(CrLf), vbInformation, QStringLiteral("帮助"));
        return VbForm::Key::Used;
    case Qt::Key_F2:
        return VbForm::Key::Used;
    case Qt::Key_F3:
        Cmd_Click(1);
        return VbForm::Key::Used;
    case Qt::Key_F4:
        if (Cmd[2]->isEnabled())
            PickerClick();
        return VbForm::Key::Used;
    case Qt::Key_F5:
    case Qt::Key_F6:
        if (!plain)
            return VbForm::Key::Default;
        if (active)
            MoveFocus(active, e->key() == Qt::Key_F5 ? QStringLiteral("DOWN") : QStringLiteral("UP"));
        return VbForm::Key::Used;
    case Qt::Key_F12:
        if (!plain)
            return VbForm::Key::Default;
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
        if (BillMode() == ModeNew)
            saveAndThen(key);
        else if (!saving_)
            StartNewBill();
    } else if (key == u"钱箱") {
        if (Buttons[key]->isVisible()) {
            QString setup = st.PrintSetup;
            OpenCashBox(setting(QStringLiteral("FDoorIO")), setup);
        }
    } else if (key == u"打印") {
        ToolBar_ButtonMenuClick(key);
    } else if (key == u"往来帐") {
        balances();
    } else if (key == u"定位") {
        locate();
    } else if (key == u"下一张") {
        if (OpenBill(QStringLiteral("NEXT"), Param.Period, st.KindWord, QString(), wholeValue(txtField[0]->text()))
            == Opened::NotFound)
            StartNewBill();
    } else if (key == u"上一张") {
        OpenBill(QStringLiteral("PREV"), Param.Period, st.KindWord, QString(), wholeValue(txtField[0]->text()));
    } else if (key == u"关闭") {
        close();
    }
}

void CashBillWindow::ToolBar_ButtonMenuClick(const QString& key)
{
    if (key == u"打印") {
        if (BillMode() == ModeNew)
            saveAndThen(key);
        else if (!saving_)
            PrintBill();
    } else if (key == u"页面") {
        OpenRequest request{QStringLiteral("dlgPrnSetup"),
                            {{QStringLiteral("Result"), QString()},
                             {QStringLiteral("StartTab"), QString()},
                             {QStringLiteral("SetupText"), st.PrintSetup},
                             {QStringLiteral("Target"), st.BillType}},
                            QStringLiteral("Result"),
                            StatusTest::IsError,
                            ShowAs::Modal};
        if (OpenWindow(request, this).outcome != OpenOutcome::NotRegistered)
            st.PrintSetup = ReadParam(QStringLiteral("dlgPrnSetup"), QStringLiteral("SetupText")).value_or(st.PrintSetup);
    } else if (key == u"首张单" || key == u"末张单") {
        OpenBill(key == u"首张单" ? QStringLiteral("TOP") : QStringLiteral("END"), Param.Period, st.KindWord, QString(), 0);
    } else if (key == u"指定单号") {
        locate();
    }
}

void CashBillWindow::locate()
{
    const QString name = Param.BillName;
    const bool settlement = st.KindWord == SettlementWord;
    const QString prompt = settlement
        ? CrLf + QStringLiteral(" 请输入") + name + QStringLiteral("‘单字-单号’。") + CrLf + u'\n'
              + QStringLiteral("（注意：输入格式=单字-单号，例如：现金-123）")
        : CrLf + QStringLiteral(" 请输入") + name + QStringLiteral("‘") + st.KindWord + QStringLiteral("’单号。") + CrLf
              + u'\n' + QStringLiteral("（注意：输入格式=单号，例如：123）");
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    const QString answer = InputBox(prompt, QStringLiteral("查找指定") + name, QString(),
                                    screen.width() * TwipsPerPixel / 3, screen.height() * TwipsPerPixel / 2)
                               .trimmed();
    if (answer.isEmpty())
        return;
    QString word;
    QString number;
    const qsizetype dash = answer.indexOf(u'-');
    if (dash >= 0) {
        word = answer.left(dash);
        number = valueText(answer.mid(dash + 1));
    } else if (settlement) {
        MsgBox(QStringLiteral("没有指定‘单字’！"), vbInformation);
        return;
    } else {
        word = st.KindWord;
        number = valueText(answer);
    }
    auto refuse = [](const QString& what) {
        MsgBox(QStringLiteral("指定的‘单字’不是") + what + QStringLiteral("的有效单字。"), vbInformation);
    };
    if (st.Receipt) {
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
    if (txtField[2]->text() == StoredValue) {
        SetFocusByCode(6);
        return;
    }
    const QString result = ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Result")).value_or(QString());
    if (!result.contains(QStringLiteral("OK"))) {
        SetFocusByCode(5);
        return;
    }
    if (BillMode() == ModeBrowse)
        StartNewBill();
    txtField[5]->setText(ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Col1")).value_or(QString()));
    {
        const QSignalBlocker quiet(DBCombo[0]);
        DBCombo[0]->setEditText(ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Col2")).value_or(QString()));
    }
    VbForm::SetDataChanged(txtField[5], false);
    VbForm::SetDataChanged(DBCombo[0], false);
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
                           return new CashBillWindow(cash::GatherBillSpec(), GatherBillParam, owner);
                       },
                       .load = {},
                       .record = GadgetRecord(GatherBillParam),
                   });
    registerShiftWindow();
}
