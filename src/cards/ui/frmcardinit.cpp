/*
 * Runs the window that enters and browses the bill creating a range of member cards, keeping the
 * shared record CardInitParam in step with it. The constructor lays out 24 boxes in twips, and
 * each box index maps to a bill column; flags 0–5 live both in the check boxes and in boxes 15–20,
 * and SetFlag keeps the two in step. FormLoad runs LoadSteps, which checks the database, the right
 * and the record, fills the card types, then either starts a new bill or opens the requested one.
 * modeWord_ switches between browsing with the header locked and entry with it unlocked, and
 * ConfirmAbandon guards every way out of entry. SaveBill copies the boxes into a CardInitBill,
 * checks it and hands it to SaveCardInitBill.
 */
#include "cards/ui/frmcardinit.h"

#include "cards/cardnumber.h"
#include "cards/ui/cardbillparts.h"
#include "core/aissettings.h"
#include "core/billno.h"
#include "core/ui/boundfields.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/periodmenu.h"
#include "core/ui/uiservices.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <cmath>

// The one opening record for this window, declared extern in the header; the registry binds it,
// LoadSteps normalises it, and FormLoad writes Mode "ERROR" into it when loading fails.
CardInitParamRecord CardInitParam;

namespace {

const QString BillTitle = QStringLiteral("会员卡初始化单");
// The bill table read by BindFieldTypes in LoadSteps and queried by OpenBill.
const QString BillTable = QStringLiteral("ICCardInit");
// LoadSteps forces CardInitParam.Group to this word, so OpenBill always filters saved bills by it.
const QString BillWord = QStringLiteral("初始");
// LoadSteps refuses to load unless the trimmed BillName equals this text exactly.
const QString BillNameText = QStringLiteral("初始化单");
// Only used in the refusal message; the right actually checked is "KCSH".
const QString CardInitRightName = QStringLiteral("会员卡初始化");
// Shown in box 1 when the period menu returns 0, and mapped to "*" (every period) for OpenBill.
const QString AllPeriods = QStringLiteral("全部");

// The column each box stands for ("" for the two password boxes, which are never used).
const char* const BoxColumns[24] = {
    "FSerialNum", "FPeriod",   "FGroup",       "FNum",        "FDate",    "FBeginCardNo",
    "FEndCardNo", "FCardTypeNo", "FSnprc",     "FBeginDate",  "FEndDate", "FNote",
    "F制单人",    "FCount",    "FInitMoney",   "FAddFlag",    "FSumMarkFlag", "FRebateFlag",
    "FDecFlag",   "FCountFlag", "FConsumeAddFlag", "",        "",         "FCntRemain",
};
// Same order as chkField, FlagCaptions and boxes 15–20, so flag i is column FlagColumns[i] and box
// 15 + i.
const char* const FlagColumns[6] = {"FAddFlag", "FSumMarkFlag", "FRebateFlag",
                                    "FDecFlag", "FCountFlag",   "FConsumeAddFlag"};
const char* const FlagCaptions[6] = {"充值", "积分", "折扣", "减值", "计次", "消费储值"};

// Boxes that Tab passes over; they are never edited, whatever the bill.
bool IsTabStopBox(int index)
{
    // True for boxes 3, 4, 5, 6, 8, 9, 10, 11, 14, 21, 22 and 23. The constructor locks the others
    // for good and takes them out of Tab; LockHeader toggles only the true ones. For example, box
    // 13 (count) is false, so it stays locked and only CountRangeCards fills it.
    return !(index <= 2 || index == 7 || index == 12 || index == 13 || (index >= 15 && index <= 20));
}

// Today's date in the same yyyy-MM-dd form DateText produces, so fresh and loaded dates look
// alike.
QString Today()
{
    return vb::Date().date().toString(QStringLiteral("yyyy-MM-dd"));
}

// A date column as yyyy-mm-dd; "" for Null.
QString DateText(const vb::Variant& v)
{
    // A Null or Empty column yields "" rather than going through CDate.
    if (v.isNull() || v.isEmpty())
        return QString();
    return vb::CDate(v).date().toString(QStringLiteral("yyyy-MM-dd"));
}

// A caption beside a box whose top is `top`.
QLabel* Caption(const QString& text, QWidget* parent, int left, int top)
{
    // Lowers the caption 45 twips against the box top it is given.
    return TwipsLabel(text, parent, left, top + 45);
}

} // namespace

FrmCardInit::FrmCardInit(QWidget* parent)
    : CardBillDialog(CardInitParam, parent)
{
    setObjectName(QStringLiteral("FrmCardInit"));
    // A placeholder; LoadSteps and RefreshCaption replace the title with the bill title and mode
    // word.
    setWindowTitle(G().AppTitle);
    // 300 twips wider than designed: the date box ends inside the window in the application's font.
    setFixedSize(Twips(8700), Twips(4500));

    // The toolbar, in the order it is designed with; each button's key is its caption.
    ToolBar = new QToolBar(this);
    ToolBar->setGeometry(0, 0, width(), Twips(600));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar->setIconSize(QSize(16, 16));
    const struct {
        const char* key;
        const char* tip;
        QStyle::StandardPixmap image;
    } tools[] = {
        {"首张单", "第一张单据", QStyle::SP_MediaSkipBackward}, {"上一张", "上一张单据", QStyle::SP_ArrowBack},
        {"下一张", "下一张单据", QStyle::SP_ArrowForward},      {"末张单", "最后一张单据", QStyle::SP_MediaSkipForward},
        {"设置", "会员卡设置", QStyle::SP_FileDialogNewFolder}, {"打印", "打印单据", QStyle::SP_DialogSaveButton},
    };
    // Each action's object name and the key passed to ToolClick is its caption, so ToolClick
    // recognises "设置" by caption and pages for the rest.
    for (const auto& t : tools) {
        const QString key = QString::fromUtf8(t.key);
        QAction* a = ToolBar->addAction(style()->standardIcon(t.image), key);
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(t.tip));
        // The key is captured by value because the loop's QString ends with each iteration.
        connect(a, &QAction::triggered, this, [this, key] { ToolClick(key); });
        tools_.push_back(a);
    }
    // Tall enough for the captions under the pictures.
    ToolBar->resize(width(), std::max(Twips(600), ToolBar->sizeHint().height()));

    LblBillName = new QLabel(BillTitle, this);
    QFont titleFont = LblBillName->font();
    titleFont.setPointSizeF(16);
    titleFont.setBold(true);
    LblBillName->setFont(titleFont);
    LblBillName->adjustSize();
    // Centred across the window and placed under the toolbar: at 660 twips, or two pixels below a
    // taller toolbar.
    LblBillName->move((width() - LblBillName->width()) / 2, std::max(Twips(660), ToolBar->height() + 2));

    // The vectors are sized before any widget exists so the fixed indices used everywhere are
    // valid; Cmd[2] is never created and stays null.
    txtField.assign(24, nullptr);
    chkField.assign(6, nullptr);
    Combo.assign(3, nullptr);
    Cmd.assign(4, nullptr);

    // The hidden group of fields that only the code fills.
    Frame3 = new QFrame(this);
    Frame3->setObjectName(QStringLiteral("禁用控件"));
    // Placed at 4600 twips, below the 4500-twip window, and hidden as well, so nothing in it is
    // ever seen.
    Frame3->setGeometry(Twips(100), Twips(4600), Twips(8000), Twips(1200));
    Frame3->hide();
    for (int i = 0; i < 24; ++i) {
        // Boxes 9–11 and 15–23 go into the hidden frame; box 7 stays on the window but is hidden
        // at the end of the layout.
        const bool hidden = (i >= 9 && i <= 11) || i >= 15;
        txtField[i] = new QLineEdit(hidden ? static_cast<QWidget*>(Frame3) : this);
        txtField[i]->setObjectName(QStringLiteral("txtField%1").arg(i));
        // Binds the box to its column name; boxes 21 and 22 get "".
        SetDataField(txtField[i], QString::fromUtf8(BoxColumns[i]));
        if (!IsTabStopBox(i)) {
            VbForm::SetTabStop(txtField[i], false);
            VbForm::SetLocked(txtField[i], true);
        }
        // Every box gets the key filter and focus colours, hidden or not.
        InstallKeyFilter(txtField[i]);
        InstallFocusColors(txtField[i]);
    }
    for (int i = 0; i < 6; ++i) {
        chkField[i] = new QCheckBox(QString::fromUtf8(FlagCaptions[i]), Frame3);
        chkField[i]->move(Twips(100 + i * 1000), Twips(800));
        // A click routes through SetFlag so box 15 + i receives "1" or "0" to match the check box.
        connect(chkField[i], &QCheckBox::clicked, this, [this, i](bool on) { SetFlag(i, on); });
    }
    for (int i = 0; i < 3; ++i) {
        // Only Combo[2] (card types) sits on the window; Combo[0] and Combo[1] go into the hidden
        // frame, and Combo[1] is also hidden itself.
        Combo[i] = new QComboBox(i == 2 ? static_cast<QWidget*>(this) : Frame3);
        VbForm::SetKeptKeys(Combo[i], VbForm::OwnKeys::None);
    }
    Combo[1]->hide();

    // The header: serial, period, word, number, date; the range and the card type; the amounts.
    const struct {
        int box;
        const char* caption;
        int left, top, width;
    } shown[] = {
        {0, "流水号", 200, 1260, 900},      {1, "期间", 1900, 1260, 900},     {2, "单字", 3700, 1260, 600},
        {3, "单号", 4950, 1260, 900},       {4, "日期", 6650, 1260, 1300},    {5, "开始卡号", 200, 1860, 1800},
        {6, "结束卡号", 3000, 1860, 1900},  {8, "销售单价", 200, 2460, 1400}, {14, "储值金额", 3000, 2460, 1400},
        {13, "合计张数", 5850, 2460, 1000}, {12, "制单", 200, 3060, 1400},
    };
    for (const auto& s : shown) {
        // The longer four-character captions get 900 twips, the others 600. For example, box 4 at
        // left 6650 starts at 7250 and ends at 8550, inside the 8700-twip window.
        const int captionWidth = s.box == 5 || s.box == 6 || s.box == 8 || s.box == 14 || s.box == 13 ? 900 : 600;
        Caption(QString::fromUtf8(s.caption), this, s.left, s.top);
        txtField[s.box]->setGeometry(Twips(s.left + captionWidth), Twips(s.top), Twips(s.width), Twips(330));
    }
    // The card-type code box is hidden; CardTypeClick fills it from the first three characters of
    // the chosen Combo[2] item.
    txtField[7]->hide();

    CmdPeriod = new QPushButton(QStringLiteral("…"), this);
    CmdPeriod->setGeometry(Twips(3400), Twips(1260), Twips(300), Twips(330));
    CmdPeriod->setToolTip(QStringLiteral("选择期间"));
    // With no focus, the period button is skipped by Tab and never triggers ValidateControl on the
    // box being left.
    CmdPeriod->setFocusPolicy(Qt::NoFocus);
    connect(CmdPeriod, &QPushButton::clicked, this, [this] { PeriodClick(); });

    // The spinner steps the number in box 3; LockHeader enables it only while the header is
    // unlocked.
    VScroll1 = NewBillNumberSpinner(this, QRect(Twips(6450), Twips(1260), Twips(180), Twips(330)), txtField[3]);

    Caption(QStringLiteral("卡片类型"), this, 5850, 1860);
    Combo[2]->setGeometry(Twips(6750), Twips(1860), Twips(1400), Twips(330));

    const struct {
        int index;
        const char* caption;
        int left;
    } buttons[] = {{1, "保存并新增", 3700}, {3, "确定", 5250}, {0, "取消", 6750}};
    for (const auto& b : buttons) {
        Cmd[b.index] = new QPushButton(QString::fromUtf8(b.caption), this);
        Cmd[b.index]->setGeometry(Twips(b.left), Twips(3700), Twips(1300), Twips(420));
        // Neither auto-default nor default, so Enter in a box does not press a button.
        Cmd[b.index]->setAutoDefault(false);
        Cmd[b.index]->setDefault(false);
        const int index = b.index;
        // The array index is copied so each lambda calls CmdClick with its own button's index.
        connect(Cmd[b.index], &QPushButton::clicked, this, [this, index] { CmdClick(index); });
    }

    // Tab follows the designed order of the boxes that stop it.
    QWidget* previous = nullptr;
    // Tab runs number, date, first card, last card, card type, price, stored value, then the
    // save-and-new, OK and cancel buttons.
    for (QWidget* w : std::initializer_list<QWidget*>{txtField[3], txtField[4], txtField[5], txtField[6], Combo[2],
                                                      txtField[8], txtField[14], Cmd[1], Cmd[3], Cmd[0]}) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }

    // Registers each array with a base code; the chain below and SetFocusByCode (for example code
    // 5 in StartNewBill) use the same codes.
    form_.addArray(QStringLiteral("txtField"), 0, txtField);
    form_.addArray(QStringLiteral("Combo"), 500, Combo);
    form_.addArray(QStringLiteral("Cmd"), 700, Cmd);
    form_.addArray(QStringLiteral("chkField"), 800, chkField);
    // A fixed table of code triples for form_ to move focus along; −1 appears at the two ends.
    form_.setChain({
        {0, 2, 500},     {1, 501, 0},     {2, 501, 0},     {3, 4, 501},     {4, 5, 3},      {5, 6, 4},
        {6, 9, 5},       {7, 8, 6},       {8, 14, 11},     {9, 10, 6},      {10, 502, 9},   {11, 8, 502},
        {12, 8, 6},      {13, 9, 7},      {14, 800, 8},    {15, 9, 8},      {16, 9, 8},     {17, 9, 8},
        {18, 9, 8},      {19, 9, 8},      {20, 9, 8},      {21, 701, 22},   {22, 21, 805},  {23, 800, 14},
        {500, 0, -1},    {501, 3, 2},     {502, 11, 6},    {800, 801, 23},  {801, 802, 800}, {802, 803, 801},
        {803, 804, 802}, {804, 805, 803}, {805, 22, 804},  {701, 703, 8},   {703, 700, 701}, {700, -1, 703},
    });
    // form_ calls ValidateControl when a control is left; its result decides whether the check
    // passed.
    form_.setValidator([this](QWidget* c, VbForm::Leave) { return ValidateControl(c); });
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });
    form_.setCancelButton(Cmd[0]);
    // activated fires only on the operator's choice, not on setCurrentIndex, so OpenBill and
    // ClearBill selecting an item do not rerun CardTypeClick.
    connect(Combo[2], &QComboBox::activated, this, [this] { CardTypeClick(); });

    // The window opens locked, as for browsing; this needs VScroll1, which is created above.
    LockHeader(true);
}

FrmCardInit::~FrmCardInit() = default;

// ---- loading and closing ------------------------------------------------------------------

void FrmCardInit::FormLoad()
{
    // LoadSteps returns refusal text, and database errors reach runtimeError either through its
    // parameter or through a thrown VbError.
    QString runtimeError;
    QString loadError;
    try {
        loadError = LoadSteps(runtimeError);
    } catch (const vb::VbError& e) {
        runtimeError = e.description();
    }
    // Nothing to report means the load succeeded and Mode keeps its value.
    if (loadError.isEmpty() && runtimeError.isEmpty())
        return;
    QString text = loadError;
    if (!runtimeError.isEmpty())
        text += QStringLiteral("\r") + runtimeError;
    MsgBox(text, vbCritical, windowTitle());
    // The caller reads "ERROR" and does not show the window.
    CardInitParam.Mode = QStringLiteral("ERROR");
}

QString FrmCardInit::LoadSteps(QString& runtimeError)
{
    // A non-empty text from the lease is taken as the failure to open the account-set database.
    const QString open = lease_.Take();
    if (!open.isEmpty())
        return QStringLiteral("打开帐套数据库失败！\r\n") + open;
    if (!HasRight(QStringLiteral("KCSH"), G().OperatorRights))
        return QStringLiteral("您无“") + CardInitRightName + QStringLiteral("”权限！");

    // The mode words are Chinese, so upper-casing affects only Latin text.
    CardInitParam.Mode = vb::Trim(CardInitParam.Mode).toUpper();
    for (QString* element : {&CardInitParam.Group, &CardInitParam.Num, &CardInitParam.Period,
                             &CardInitParam.SerialNum, &CardInitParam.BillName})
        *element = vb::Trim(*element);
    // Checked after trimming, so surrounding spaces pass but any other spelling refuses the load.
    if (CardInitParam.BillName != BillNameText)
        return QStringLiteral("制定单据名称错误！");

    title_ = BillTitle;
    // Whatever word the caller passed is replaced, so every lookup below uses BillWord.
    CardInitParam.Group = BillWord;
    setWindowTitle(title_);
    modeWord_ = CardInitModeWordBrowse;

    // The card types, each as its code in three characters, "|" and its name.
    {
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT * FROM MMCardType"), AisConnection())) {
            runtimeError = rs.LastError().Description;
            return QStringLiteral("读取卡类型失败！");
        }
        Combo[2]->clear();
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FCardTypeNo"))));
            const QString name = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FCardType"))));
            // Each item is the code cut or padded to three characters, "|" and the name. For
            // example, code "A1" with name N gives "A1 |N"; CardTypeClick and OpenBill read back
            // the first three characters trimmed, "A1".
            Combo[2]->addItem(code.left(3).leftJustified(3, QLatin1Char(' ')) + QStringLiteral("|") + name);
        }
        // No type is selected until a bill is opened or the operator chooses one.
        Combo[2]->setCurrentIndex(-1);
    }

    // Any text returned is an error and ends the load.
    const QString bound = BindFieldTypes(QStringLiteral("SELECT * FROM ") + BillTable, AisConnection(), txtField, false);
    if (!bound.isEmpty())
        return bound;
    for (int i : {3, 5, 6})
        VbForm::SetTag(txtField[static_cast<std::size_t>(i)], QStringLiteral("-3"));
    // The first- and last-card boxes accept no more characters than the configured card length.
    const int cardLen = CardNumberRulesFromSettings().CardLen;
    SetMaxLength(txtField[5], cardLen);
    SetMaxLength(txtField[6], cardLen);

    if (CardInitParam.Mode == QStringLiteral("开单")) {
        CardInitParam.Period = GetAisSet(QStringLiteral("FCurrPeriod")).toString();
        // When the closing flag is set, StartNewBill declines and the window stays locked in
        // browse mode.
        StartNewBill();
    } else if (CardInitParam.Mode == QStringLiteral("浏览")) {
        // An empty period or "*" means every period; otherwise the period is rebuilt from its
        // numeric value through CardBillWholeText.
        if (CardInitParam.Period.isEmpty() || CardInitParam.Period == QStringLiteral("*"))
            CardInitParam.Period = QStringLiteral("*");
        else
            CardInitParam.Period = CardBillWholeText(vb::Val(CardInitParam.Period));
        qint32 serial = 0;
        // This first TOP call only proves the period holds a bill with this word; the second call
        // shows the requested one.
        if (!OpenBill(QStringLiteral("TOP"), CardInitParam.Period, BillWord, QString(), serial))
            return CardInitParam.BillName + QStringLiteral("单据没有记录。");
        // Direction is "" and the word is BillWord, so OpenBill looks the bill up by word and
        // number; serial only receives the loaded serial back.
        serial = static_cast<qint32>(vb::Val(CardInitParam.SerialNum));
        if (!OpenBill(QString(), CardInitParam.Period, CardInitParam.Group, CardInitParam.Num, serial))
            return QStringLiteral("'") + CardInitParam.Group + QStringLiteral("-") + CardInitParam.Num
                   + QStringLiteral("'号单不存在！");
        // In browse mode the number spinner stays off.
        VScroll1->setEnabled(false);
    }
    RefreshCaption();
    return QString();
}

// ---- entry of a new bill ------------------------------------------------------------------

bool FrmCardInit::StartNewBill()
{
    // No new bill while the closing flag is set, or for any period but the current one; both leave
    // the window as it was.
    if (GetAisSet(QStringLiteral("FClosingFlag")).toBool())
        return false;
    const QString current = GetAisSet(QStringLiteral("FCurrPeriod")).toString();
    if (CardInitParam.Period != current)
        return false;

    // Box 4 is not cleared here because the date rule below may keep it.
    for (int i : {0, 3, 5, 6, 7, 8, 10, 11, 14, 21, 22, 23})
        SetBox(i, QString());
    SetBox(1, current);
    SetBox(2, CardInitParam.Group);
    // Box 9, the validity start, begins at today.
    SetBox(9, Today());
    SetBox(12, G().OperatorName);
    SetBox(13, QStringLiteral("0"));
    // Through SetFlag, so the check boxes and boxes 15–20 are cleared together.
    for (int i = 0; i < 6; ++i)
        SetFlag(i, false);
    Combo[2]->setCurrentIndex(-1);

    // Given the bill type and the word, it proposes the number for the new bill.
    ProposeBillNumber(CardInitBillType, CardInitParam.Group);

    // A bill that follows a saved one keeps its date.
    if (modeWord_ != CardInitModeWordAdd || vb::Trim(Box(4)).isEmpty())
        SetBox(4, Today());
    else if (vb::IsDate(vb::Variant(Box(4))))
        SetBox(4, DateText(vb::Variant(Box(4))));

    modeWord_ = CardInitModeWordAdd;
    LockHeader(false);
    RefreshCaption();
    // Code 5 is the first-card box, where entry starts.
    form_.SetFocusByCode(5);
    return true;
}

void FrmCardInit::RefreshCaption()
{
    // For example "会员卡初始化单 — 增加" during entry.
    setWindowTitle((title_.isEmpty() ? BillTitle : title_) + QStringLiteral(" — ") + modeWord_);
    // The card type can be changed only during entry.
    VbForm::SetLocked(Combo[2], modeWord_ != CardInitModeWordAdd);
}

void FrmCardInit::CountRangeCards()
{
    const QString begin = vb::Trim(Box(5));
    const QString end = vb::Trim(Box(6));
    // With either end empty, the count is 0 rather than a call to CardRangeCount.
    if (begin.isEmpty() || end.isEmpty()) {
        SetBox(13, QStringLiteral("0"));
        return;
    }
    // Counted with the current card-number rules, so a change in settings changes the count.
    SetBox(13, QString::number(CardRangeCount(begin, end, CardNumberRulesFromSettings())));
}

bool FrmCardInit::CheckCardFree(const QString& cardNo)
{
    const QString number = vb::Trim(cardNo);
    // An empty number counts as free, so a cleared box never raises a message here.
    if (number.isEmpty())
        return true;
    db::Recordset rs;
    // The number is bound as a parameter. A failed read shows the error and counts as not free.
    if (!rs.Open(QStringLiteral("SELECT FCardNo FROM MMCard WHERE FCardNo = ?"), AisConnection(), {number})) {
        ShowErrMsg(QStringLiteral("读取会员卡资料失败！"), rs.LastError(), windowTitle());
        return false;
    }
    // Free only when MMCard has no row with this number; an existing row means the card was
    // already initialised.
    if (rs.Eof())
        return true;
    MsgBox(QStringLiteral("此卡已经初始化！"), vbInformation);
    return false;
}

void FrmCardInit::SetFlag(int index, bool on)
{
    chkField[static_cast<std::size_t>(index)]->setChecked(on);
    // The box holds "1" or "0", which SaveBill copies into bill.Flags.
    SetBox(15 + index, on ? QStringLiteral("1") : QStringLiteral("0"));
}

bool FrmCardInit::ApplyCardTypeDefaults(const QString& column, const QString& value)
{
    // An empty code runs no query: result stays true but the defaults below are cleared.
    const QString code = vb::Trim(value);
    bool found = false;
    bool result = true;
    QString kind;
    if (!code.isEmpty()) {
        db::Recordset rs;
        // The column is one of this window's own names, never typed by the operator.
        if (!rs.Open(QStringLiteral("SELECT * FROM MMCardType WHERE ") + column + QStringLiteral(" = ?"),
                     AisConnection(), {code})) {
            // A failed query and a missing row both return false; the caller CardTypeClick ignores
            // the result.
            ShowErrMsg(QStringLiteral("没有此类型！"), rs.LastError(), QStringLiteral("提示"));
            result = false;
        } else if (!rs.Eof()) {
            found = true;
            SetBox(8, vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FSnprc")))));
            SetBox(14, vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FInitMoney")))));
            for (int i = 0; i < 6; ++i)
                SetFlag(i, NullToEmpty(rs.Fields(QString::fromUtf8(FlagColumns[i]))).toBool());
            kind = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FCardProperty"))));
        } else {
            MsgBox(QStringLiteral("没有此类型！"), vbCritical, QStringLiteral("提示"));
            result = false;
        }
    }
    // Any case without a row clears price, stored value and all flags, so no previous type's
    // values remain.
    if (!found) {
        SetBox(8, QString());
        SetBox(14, QString());
        for (int i = 0; i < 6; ++i)
            SetFlag(i, false);
    }
    // The values set here are marked unchanged, so ValidateControl does not treat them as typed
    // input.
    VbForm::SetDataChanged(txtField[8], false);
    VbForm::SetDataChanged(txtField[14], false);
    VbForm::SetDataChanged(Combo[2], false);

    // The kind of card decides which flags it may carry.
    if (kind == QStringLiteral("会员卡")) {
        for (QCheckBox* c : chkField)
            c->setEnabled(true);
    } else if (kind == QStringLiteral("代币卡") || kind == QStringLiteral("计次卡")) {
        const int keep = kind == QStringLiteral("代币卡") ? 3 : 4;
        for (int i = 0; i < 6; ++i)
            chkField[static_cast<std::size_t>(i)]->setEnabled(i == keep);
    }
    return result;
}

void FrmCardInit::CardTypeClick()
{
    // Outside entry the choice is not applied, and Combo[2] is locked there anyway.
    if (modeWord_ == CardInitModeWordAdd) {
        const int index = Combo[2]->currentIndex();
        // Index −1 (nothing chosen) leaves the code box empty, which clears the defaults.
        SetBox(7, index < 0 ? QString() : vb::Trim(Combo[2]->itemText(index).left(3)));
        ApplyCardTypeDefaults(QStringLiteral("FCardTypeNo"), Box(7));
    }
    RefreshCaption();
}

// ---- saving -------------------------------------------------------------------------------

bool FrmCardInit::SaveBill()
{
    // Guards against a second save starting while one runs, for example F3 pressed during a save;
    // ToolClick checks the same flag.
    if (saving_)
        return false;
    saving_ = true;

    CardInitBill bill;
    bill.SerialNum = Box(0);
    // Indexed like the boxes; slot 0 is null because the serial is copied separately above.
    QString* fields[] = {nullptr,          &bill.Period,    &bill.Group,  &bill.Num,       &bill.Date,
                         &bill.BeginCardNo, &bill.EndCardNo, &bill.CardTypeNo, &bill.Snprc, &bill.BeginDate,
                         &bill.EndDate,    &bill.Note,      &bill.Maker,  &bill.Count,     &bill.InitMoney};
    for (int i = 1; i < 15; ++i)
        *fields[i] = Box(i);
    for (int i = 0; i < 6; ++i)
        bill.Flags[static_cast<std::size_t>(i)] = Box(15 + i);
    bill.CntRemain = Box(23);

    const CardNumberRules rules = CardNumberRulesFromSettings();
    // The check may trim the bill's texts; the loops below write them back into the boxes.
    const CardInitCheck check = CheckCardInitBill(bill, rules);
    // The boxes show what is saved: trimmed.
    for (int i = 1; i < 15; ++i)
        SetBox(i, *fields[i]);
    for (int i = 0; i < 6; ++i)
        SetBox(15 + i, bill.Flags[static_cast<std::size_t>(i)]);
    SetBox(23, bill.CntRemain);
    for (int i : {21, 22})
        SetBox(i, vb::Trim(Box(i)));
    // The write-back is not an edit, so the changed marks are reset.
    form_.ResetDataChanged();
    if (!check.Ok()) {
        MsgBox(check.Message, vbInformation);
        // FocusBox is a form code, −1 when no box is to blame.
        if (check.FocusBox >= 0)
            form_.SetFocusByCode(check.FocusBox);
        // The flag is cleared on every return path so the next save can run.
        saving_ = false;
        return false;
    }

    SetStatusText(QStringLiteral("正在进行会员卡的初始化操作，请稍等....."), this, vbHourglass);
    // The save runs with the card-number rules read above, the same rules used by the check.
    const CardInitSaveResult result = SaveCardInitBill(AisConnection(), bill, rules);
    // The save may assign the serial and number, so they are shown even when it fails.
    SetBox(0, bill.SerialNum);
    SetBox(3, bill.Num);
    form_.ResetDataChanged();
    // A refusal is shown as information and takes precedence over a failure message.
    if (!result.Refusal.isEmpty())
        MsgBox(result.Refusal, vbInformation);
    else if (!result.Ok)
        MsgBox(result.Failure, vbCritical, G().AppTitle);
    SetStatusText(QStringLiteral("就绪"), this, vbDefault);
    saving_ = false;
    return result.Ok;
}

// ---- buttons, keys and the period ---------------------------------------------------------

void FrmCardInit::TakeCurrentPeriod()
{
    const QString current = GetAisSet(QStringLiteral("FCurrPeriod")).toString();
    // The period is copied as text, only when it differs.
    if (CardInitParam.Period != current)
        CardInitParam.Period = current;
}

VbForm::Key FrmCardInit::PreviewKey(QKeyEvent* event)
{
    // F5 and F6 act only when Shift, Ctrl and Alt are all up.
    const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    switch (event->key()) {
    case Qt::Key_F1:
        // F4 is listed in the help but not handled here, so it goes to default handling.
        MsgBox(QStringLiteral("F1       帮助   \n\rF3       存盘\n\rF4       选择窗口\n\rF5       向下\n\r"
                              "F6       向上"),
               vbInformation, QStringLiteral("帮助"));
        return VbForm::Key::Used;
    case Qt::Key_F2:
        // F2 is swallowed with no action.
        return VbForm::Key::Used;
    case Qt::Key_F3:
        // F3 acts as the save-and-new button.
        CmdClick(1);
        return VbForm::Key::Used;
    case Qt::Key_F5:
    case Qt::Key_F6:
        if (!plain)
            return VbForm::Key::Default;
        if (QWidget* active = form_.activeControl())
            form_.MoveFocus(active, event->key() == Qt::Key_F5 ? VbForm::Direction::Next
                                                              : VbForm::Direction::Previous);
        return VbForm::Key::Used;
    default:
        return VbForm::Key::Default;
    }
}

void FrmCardInit::PeriodClick()
{
    // The menu is shown before the abandon question, so a refusal discards the chosen period.
    const qint32 chosen = PeriodPopupMenuBeside(CmdPeriod, periodMenu_, true);
    if (modeWord_ != CardInitModeWordBrowse && !ConfirmAbandon())
        return;
    // 0 selects every period; otherwise the number itself goes into box 1.
    SetBox(1, chosen == 0 ? AllPeriods : QString::number(chosen));
    modeWord_ = CardInitModeWordBrowse;
    CardInitParam.Period = Box(1) == AllPeriods ? QStringLiteral("*") : Box(1);
    qint32 serial = 0;
    // OpenBill asks nothing more because the mode is already browse; with no bill in the period
    // the boxes are emptied.
    if (!OpenBill(QStringLiteral("TOP"), CardInitParam.Period, BillWord, QString(), serial))
        ClearBill();
    RefreshCaption();
}

// ---- browsing -----------------------------------------------------------------------------

bool FrmCardInit::ConfirmAbandon()
{
    // Only an entry with a first card or card type filled in asks the question; an untouched new
    // bill is dropped silently.
    if (modeWord_ != CardInitModeWordBrowse
        && (!vb::Trim(Box(5)).isEmpty() || !vb::Trim(Box(7)).isEmpty())) {
        if (MsgBox(QStringLiteral("放弃本单据的保存吗？"), vbYesNo + vbQuestion, QStringLiteral("提示")) != vbYes)
            return false;
    }
    modeWord_ = CardInitModeWordBrowse;
    // Both the Yes path and the unasked path relock the header, which also resets the changed
    // marks.
    LockHeader(true);
    return true;
}

bool FrmCardInit::OpenBill(QString direction, const QString& period, QString word, QString number, qint32& serial)
{
    // Set when the operator refused to abandon, so callers can tell that case from "no bill
    // found".
    abandonRefused_ = false;
    if (!ConfirmAbandon()) {
        abandonRefused_ = true;
        return false;
    }
    modeWord_ = CardInitModeWordBrowse;
    direction = vb::Trim(direction).toUpper();
    word = vb::Trim(word);
    number = CardBillWholeText(vb::Val(number));
    // With neither a direction nor a word, the first bill is opened.
    if (direction.isEmpty() && word.isEmpty())
        direction = QStringLiteral("TOP");

    // The period and word conditions, their values bound.
    QString where = QStringLiteral(" WHERE FPeriod");
    db::Params params;
    if (period == QStringLiteral("*")) {
        where += QStringLiteral(" > -1");
    } else {
        where += QStringLiteral(" = ?");
        params << static_cast<qint32>(vb::Val(period));
    }
    QString step = QStringLiteral("程序在执行OPTION操作时发生错误。");
    db::Recordset rs;
    const auto failed = [&] {
        MsgBox(step + QStringLiteral("\r\n") + rs.LastError().Description, vbCritical, windowTitle());
        return false;
    };
    // Directed moves find a serial first. For example, with serials 5, 8 and 12 and serial 8, NEXT
    // finds 12, PREV finds 5, TOP finds 5 and END finds 12.
    const bool directed = direction == QStringLiteral("TOP") || direction == QStringLiteral("NEXT")
                          || direction == QStringLiteral("PREV") || direction == QStringLiteral("END");
    if (directed) {
        const bool lowest = direction == QStringLiteral("TOP") || direction == QStringLiteral("NEXT");
        // Both queries name the result Min_SerialNum, so one field read serves MIN and MAX.
        QString sql = (lowest ? QStringLiteral("SELECT MIN(FSerialNum) AS Min_SerialNum FROM ")
                              : QStringLiteral("SELECT MAX(FSerialNum) AS Min_SerialNum FROM "))
                      + BillTable + where;
        db::Params p = params;
        if (direction == QStringLiteral("NEXT") || direction == QStringLiteral("PREV")) {
            sql += direction == QStringLiteral("NEXT") ? QStringLiteral(" AND FSerialNum > ?")
                                                       : QStringLiteral(" AND FSerialNum < ?");
            p << serial;
        }
        if (!word.isEmpty()) {
            sql += QStringLiteral(" AND FGroup = ?");
            p << word;
        }
        if (!rs.Open(sql, AisConnection(), p))
            return failed();
        const vb::Variant found = rs.Eof() ? vb::Variant::null() : rs.Value(QStringLiteral("Min_SerialNum"));
        rs.Close();
        // MIN or MAX over no rows is Null: no such bill, and the boxes keep what they show.
        if (found.isNull())
            return false;
        serial = static_cast<qint32>(vb::Val(found));
    }

    step = QStringLiteral("程序在执行打开指定单号操作时发生错误。");
    db::Params p = params;
    QString sql = QStringLiteral("SELECT * FROM ") + BillTable + where;
    // Any non-empty direction, even one not listed above, looks up the serial exactly as passed
    // in.
    if (!direction.isEmpty()) {
        sql += QStringLiteral(" AND FSerialNum = ?");
        p << serial;
    } else {
        sql += QStringLiteral(" AND FGroup = ? AND FNum = ?");
        // Without a direction the bill is found by word and number, which was normalised through
        // CardBillWholeText above.
        p << word << number;
    }
    if (!rs.Open(sql, AisConnection(), p))
        return failed();
    if (rs.Eof())
        return false;

    const auto text = [&rs](const char* column) { return vb::CStr(NullToEmpty(rs.Fields(QString::fromUtf8(column)))); };
    // serial is in/out: it returns the serial of the bill loaded.
    serial = static_cast<qint32>(vb::Val(rs.Value(QStringLiteral("FSerialNum"))));
    SetBox(0, text("FSerialNum"));
    SetBox(1, text("FPeriod"));
    SetBox(2, text("FGroup"));
    SetBox(3, text("FNum"));
    SetBox(4, DateText(rs.Value(QStringLiteral("FDate"))));
    SetBox(5, text("FBeginCardNo"));
    SetBox(6, text("FEndCardNo"));
    SetBox(7, text("FCardTypeNo"));
    SetBox(8, text("FSnprc"));
    SetBox(9, DateText(rs.Value(QStringLiteral("FBeginDate"))));
    SetBox(10, DateText(rs.Value(QStringLiteral("FEndDate"))));
    SetBox(11, text("FNote"));
    SetBox(12, text("F制单人"));
    SetBox(13, text("FCount"));
    SetBox(14, text("FInitMoney"));
    // Through SetFlag, so the check boxes follow the stored flags.
    for (int i = 0; i < 6; ++i)
        SetFlag(i, NullToEmpty(rs.Fields(QString::fromUtf8(FlagColumns[i]))).toBool());
    // The type list is matched on the same first three characters that CardTypeClick reads.
    for (int i = 0; i < Combo[2]->count(); ++i) {
        if (vb::Trim(Combo[2]->itemText(i).left(3)) == Box(7)) {
            Combo[2]->setCurrentIndex(i);
            break;
        }
    }
    rs.Close();
    // Loading is not an edit; without this reset, leaving a box would run the entry checks on
    // loaded values.
    form_.ResetDataChanged();
    return true;
}

void FrmCardInit::ToolClick(const QString& key)
{
    // Toolbar clicks are ignored while a save runs.
    if (saving_)
        return;
    if (key == QStringLiteral("设置")) {
        OpenCardSettings();
        // Settings may change the card length, so the limits and the count are reapplied.
        SetMaxLength(txtField[5], CardNumberRulesFromSettings().CardLen);
        SetMaxLength(txtField[6], CardNumberRulesFromSettings().CardLen);
        CountRangeCards();
    } else {
        // The caption serves as the paging key.
        PageBills(key);
    }
    RefreshCaption();
}

void FrmCardInit::ClearBill()
{
    SetBox(0, QString());
    // Box 1 is left alone, so the period just chosen stays shown.
    for (int i = 2; i < 24; ++i)
        SetBox(i, QString());
    Combo[2]->setCurrentIndex(-1);
}

void FrmCardInit::LockHeader(bool locked)
{
    // Only Tab-stop boxes toggle; the others stay locked in every mode.
    for (int i = 0; i < 24; ++i)
        if (IsTabStopBox(i))
            VbForm::SetLocked(txtField[static_cast<std::size_t>(i)], locked);
    VbForm::SetLocked(Combo[2], locked);
    VScroll1->setEnabled(!locked);
    // Unlocking enables every flag again, overriding any restriction set by ApplyCardTypeDefaults.
    for (QCheckBox* c : chkField)
        c->setEnabled(!locked);
    form_.ResetDataChanged();
}

// ---- the check of a box when it is left ---------------------------------------------------

bool FrmCardInit::ValidateControl(QWidget* control)
{
    // Only txtField controls get an index; others fall to the default case.
    const int index = form_.arrayOf(control) == QStringLiteral("txtField") ? form_.indexOf(control) : -1;
    bool ok = true;
    // Checks run only during entry and only on a changed control, so browsing or just passing
    // through a box checks nothing.
    if (modeWord_ == CardInitModeWordAdd && VbForm::DataChanged(control)) {
        const int cardLen = CardNumberRulesFromSettings().CardLen;
        switch (index) {
        case 4: {
            const vb::Variant typed(Box(4));
            if (vb::IsDate(typed)) {
                SetBox(4, DateText(typed));
            } else {
                MsgBox(QStringLiteral("输入单据日期无效。"), vbInformation);
                SetBox(4, Today());
                ok = false;
            }
            break;
        }
        case 5:
            // The first card is padded to the card length before the lookup, so the stored form is
            // what gets checked.
            SetBox(5, CardNumberPadded(Box(5), cardLen));
            if (!CheckCardFree(Box(5))) {
                SetBox(5, QString());
                ok = false;
            }
            // The last card follows the first, so the default range is one card.
            SetBox(6, Box(5));
            CountRangeCards();
            break;
        case 6:
            // A taken last card is cleared, but validation still passes.
            if (!CheckCardFree(Box(6))) {
                SetBox(6, QString());
            } else if (vb::Trim(Box(6)).isEmpty() || vb::Val(Box(6)) < vb::Val(Box(5))) {
                MsgBox(QStringLiteral("结束卡号不能小于开始卡号！"), vbInformation);
                SetBox(6, Box(5));
                ok = false;
            } else {
                SetBox(6, CardNumberPadded(Box(6), cardLen));
            }
            CountRangeCards();
            break;
        default:
            break;
        }
    }
    form_.ResetDataChanged();
    // A failed control is re-marked changed so leaving it again repeats the check.
    if (!ok)
        VbForm::SetDataChanged(control, true);
    return ok;
}

void registerCardInitWindow()
{
    // The registry creates the window itself, needs no extra load hook, and binds the record to
    // CardInitParam.
    RegisterWindow(QStringLiteral("FrmCardInit"), WindowClass{
        .create = CreateWindow<FrmCardInit>,
        .load = {},
        .record = GadgetRecord(CardInitParam),
    });
}
