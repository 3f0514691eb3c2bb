/*
 * Enters and browses the bills of a member card sale or renewal, held in ICCardSend; which kind of
 * bill is handled follows from CardSendParam.BillName. The window keeps a CardSendState (state_)
 * as its model. Gather copies the boxes, lists, check boxes and Text1 into the model, the cardsend
 * functions check, look up and save against it, and Show writes it back. Show blocks signals
 * wherever an echo would run the handlers again. FormLoad opens the database, reads the bill
 * groups and card types, binds the boxes, and then either starts a new bill or opens the requested
 * one. While a bill is being entered, each changed box is checked as it is left. saving_ keeps the
 * toolbar and a second save out while a save runs.
 */
#include "cards/ui/frmcardsend.h"

#include "cards/cardnumber.h"
#include "cards/cardbill.h"
#include "cards/cardsendsave.h"
#include "cards/ui/cardbillparts.h"
#include "core/aissettings.h"
#include "core/billno.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/boundfields.h"
#include "core/ui/periodmenu.h"
#include "core/ui/uiservices.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "printing/ui/printjobs.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <cmath>

// This is the record the window registry exchanges with the opener. Mode, BillName, Period, Group,
// Num and SerialNum go in, and Mode reads "ERROR" when loading failed.
CardSendParamRecord CardSendParam;

using namespace cardsend;

namespace {

// This text is shown in the period box when the period menu returns 0. PeriodChosen turns it back
// into "*" for the bill search.
const QString SendAllPeriods = QStringLiteral("全部");
const QString SendDisabledPaint = QStringLiteral("background: #FDFFEE;");   // colour 15663101
// A check box shows the focus colour while it holds the focus and this colour (15663101) after.
const QColor SendCheckLeftColor(253, 255, 238);

// The column each box stands for in ICCardSend ("" for the member's boxes).
const char* const SendBoxColumns[BoxCount] = {
    "FSerialNum", "FPeriod",  "FGroup",    "FNum",      "FAddDate",   "FCardNo",         "",
    "FSnprc",     "FMoney",   "FNote",     "FUserName", "FGathering", "FIntroducerNo",   "",
    "",           "FCardNo2", "FCount",    "",          "",           "",                "",
    "",           "",         "FSumAddMoney", "FCardTypeNo", "FBeginDate", "FEndDate",   "FAddFlag",
    "FSumMarkFlag", "FRebateFlag", "FConsumeAddFlag", "FCountFlag", "FDecFlag", "",
};

// Display boxes: disabled, never focused.
bool SendDisplayBox(int index)
{
    // These boxes are filled only by the program; the constructor disables them.
    return index == SerialNum || index == Period || index == Group || index == UserName || index == Count;
}

// Boxes that are never in sight: behind a list or a check box, or out of reach.
bool SendHiddenBox(int index)
{
    // The flag boxes from AddFlag to DecFlag take the "1" or "0" of the check boxes, and
    // CardTypeNo takes the type number chosen in the type list. The constructor hides all of these
    // boxes.
    return index == Sex || index == CardTypeNo || index == Password || index == PasswordAgain
           || (index >= AddFlag && index <= DecFlag);
}

bool SendEntryBox(int index)
{
    // Only entry boxes get a tab stop, and LockHeader locks and unlocks only boxes that have one.
    return !SendDisplayBox(index) && !SendHiddenBox(index);
}

QString SendToday()
{
    return vb::Date().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString SendDateText(const vb::Variant& v)
{
    // Null and Empty variants give an empty text. Any other value goes through CDate and is
    // printed as yyyy-MM-dd.
    if (v.isNull() || v.isEmpty())
        return QString();
    return vb::CDate(v).date().toString(QStringLiteral("yyyy-MM-dd"));
}

int SendAmountDecimals()
{
    const vb::Variant d = GetAisSet(QStringLiteral("FDecimalJE"));
    // Without the FDecimalJE setting, amounts get 2 decimals. Otherwise the setting's numeric
    // value is clamped to 0..4: "6" gives 4, and a non-numeric text, which Val reads as 0, gives
    // 0.
    return d.isNull() ? 2 : std::clamp(static_cast<int>(vb::Val(vb::CStr(d))), 0, 4);
}

} // namespace

FrmCardSend::FrmCardSend(QWidget* parent)
    : CardBillDialog(CardSendParam, parent)
{
    setObjectName(QStringLiteral("FrmCardSend"));
    setWindowTitle(G().AppTitle);
    setFixedSize(Twips(9900), Twips(7950));

    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar->setIconSize(QSize(16, 16));
    const struct {
        const char* key;
        const char* caption;
        const char* tip;
        QStyle::StandardPixmap image;
    } tools[] = {
        {"钱箱", " 钱箱 ", "钱箱开启", QStyle::SP_DialogOpenButton},
        {"打印", "打印", "打印会员卡销售单", QStyle::SP_DialogSaveButton},
        {"页面", "页面", "打印单据页面设置", QStyle::SP_FileDialogDetailedView},
        {"首张单", "首张单", "第一张单据", QStyle::SP_MediaSkipBackward},
        {"上一张", "上一张", "上一张单据", QStyle::SP_ArrowBack},
        {"下一张", "下一张", "下一张单据", QStyle::SP_ArrowForward},
        {"末张单", "末张单", "最后一张单据", QStyle::SP_MediaSkipForward},
        {"设置", "设置", "会员卡设置", QStyle::SP_FileDialogNewFolder},
    };
    for (const auto& t : tools) {
        const QString key = QString::fromUtf8(t.key);
        QAction* a = ToolBar->addAction(style()->standardIcon(t.image), QString::fromUtf8(t.caption));
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(t.tip));
        // Each action sends its key, the first field of its table row, to ToolClick, which tells
        // the actions apart by that key.
        connect(a, &QAction::triggered, this, [this, key] { ToolClick(key); });
        tools_.push_back(a);
    }
    // The toolbar spans the window's width and is at least 600 twips high.
    ToolBar->setGeometry(0, 0, width(), std::max(Twips(600), ToolBar->sizeHint().height()));

    LblBillName = new QLabel(this);
    QFont titleFont = LblBillName->font();
    titleFont.setPointSizeF(16);
    titleFont.setBold(true);
    LblBillName->setFont(titleFont);
    LblBillName->setAlignment(Qt::AlignCenter);
    // The bill title sits 2 pixels below the toolbar and spans the full width.
    LblBillName->setGeometry(0, ToolBar->height() + 2, width(), Twips(450));

    HiddenFrame = new QFrame(this);
    HiddenFrame->setObjectName(QStringLiteral("禁用项目"));
    // The frame lies below the window's 7950-twip height and is hidden, so controls parented to it
    // do not appear.
    HiddenFrame->setGeometry(Twips(100), Twips(8100), Twips(9400), Twips(1500));
    HiddenFrame->hide();

    txtField.assign(BoxCount, nullptr);
    for (int i = 0; i < BoxCount; ++i) {
        // The two password boxes and the DecFlag box are placed in the hidden frame; every other
        // box is a direct child of the window.
        const bool outOfReach = i == Password || i == PasswordAgain || i == DecFlag;
        auto* box = new QLineEdit(outOfReach ? static_cast<QWidget*>(HiddenFrame) : this);
        box->setObjectName(QStringLiteral("txtField%1").arg(i));
        // Binds the box to its ICCardSend column. Boxes with an empty column name hold member
        // data.
        SetDataField(box, QString::fromUtf8(SendBoxColumns[i]));
        if (SendHiddenBox(i))
            box->hide();
        if (SendDisplayBox(i))
            box->setEnabled(false);
        VbForm::SetTabStop(box, SendEntryBox(i));
        InstallKeyFilter(box);
        InstallFocusColors(box);
        // Every text change marks the box as changed, including changes made by the program.
        // SetBox and the ResetDataChanged calls after Show stop such marks from persisting.
        connect(box, &QLineEdit::textChanged, this, [box] { VbForm::SetDataChanged(box, true); });
        txtField[static_cast<std::size_t>(i)] = box;
    }
    // The password boxes echo no text.
    txtField[Password]->setEchoMode(QLineEdit::Password);
    txtField[PasswordAgain]->setEchoMode(QLineEdit::Password);
    // The amount boxes are right-aligned.
    for (int i : {Snprc, Money, Gathering, SumAddMoney})
        txtField[static_cast<std::size_t>(i)]->setAlignment(Qt::AlignRight);

    txtCard.assign(4, nullptr);
    for (int i = 0; i < 4; ++i) {
        // Only txtCard[2], the card state, sits on the window. It is locked and then disabled, so
        // it only displays.
        auto* box = new QLineEdit(i == 2 ? static_cast<QWidget*>(this) : HiddenFrame);
        box->setObjectName(QStringLiteral("txtCard%1").arg(i));
        VbForm::SetLocked(box, true);
        InstallFocusColors(box);
        txtCard[static_cast<std::size_t>(i)] = box;
    }
    txtCard[2]->setEnabled(false);
    txtCard[2]->setAlignment(Qt::AlignCenter);

    Combo.assign(4, nullptr);
    for (int i = 0; i < 4; ++i) {
        // Combo[0] and Combo[1] start in the hidden frame, while Combo[2] and Combo[3] are on the
        // window.
        Combo[static_cast<std::size_t>(i)] = new QComboBox(i >= 2 ? static_cast<QWidget*>(this) : HiddenFrame);
        Combo[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Combo%1").arg(i));
        VbForm::SetKeptKeys(Combo[static_cast<std::size_t>(i)], VbForm::OwnKeys::None);
    }
    // Combo[1] is disabled and has no tab stop, so LockHeader never unlocks it.
    Combo[1]->setEnabled(false);
    VbForm::SetTabStop(Combo[1], false);
    Combo[2]->addItems({QStringLiteral("男"), QStringLiteral("女")});
    Combo[2]->setCurrentIndex(-1);
    // The tag is the index of the box into which ComboChange writes the list's selection.
    VbForm::SetTag(Combo[2], QStringLiteral("17"));
    VbForm::SetTag(Combo[3], QStringLiteral("24"));
    // currentIndexChanged fires on every unblocked selection change, so the holder box follows the
    // list for program changes as well as user changes.
    for (int i : {2, 3})
        connect(Combo[static_cast<std::size_t>(i)], &QComboBox::currentIndexChanged, this, [this, i] { ComboChange(i); });
    // activated fires only when the user makes a choice; it runs the card type lookup in
    // CardTypeClick.
    connect(Combo[3], &QComboBox::activated, this, [this] { CardTypeClick(); });
    for (QComboBox* c : Combo)
        c->installEventFilter(this);

    chkField.assign(6, nullptr);
    const char* const checkCaptions[6] = {"储值：", "积分：", "折扣：", "减值：", "计次：", "消费储值："};
    for (int i = 0; i < 6; ++i) {
        // chkField[3] is placed in the hidden frame; the other five check boxes stand in one row
        // on the window.
        auto* check = new QCheckBox(QString::fromUtf8(checkCaptions[i]), i == 3 ? static_cast<QWidget*>(HiddenFrame) : this);
        check->setObjectName(QStringLiteral("chkField%1").arg(i));
        // Right-to-left layout puts the caption before the check box.
        check->setLayoutDirection(Qt::RightToLeft);
        // The tag is the index of the flag box that this check box writes to.
        VbForm::SetTag(check, QString::number(CardSendFlagHolder(i)));
        connect(check, &QCheckBox::toggled, this, [this, i](bool on) {
            // A toggle writes "1" or "0" into the holder box and records the check in the state,
            // so the check box and its flag box stay equal.
            SetBox(CardSendFlagHolder(i), on ? QStringLiteral("1") : QStringLiteral("0"));
            state_.SetChecked(i, on);
        });
        // Background filling is needed for the focus colours that eventFilter sets in the palette
        // to be painted.
        check->setAutoFillBackground(true);
        check->installEventFilter(this);
        chkField[static_cast<std::size_t>(i)] = check;
    }

    // The header rows and the card and member areas.
    const struct {
        int box;
        const char* caption;
        int left, top, width;
    } shown[] = {
        {SerialNum, "流水号：", 200, 1300, 900},   {Period, "期间：", 2000, 1300, 900},
        {Group, "单字：", 4100, 1300, 700},        {Num, "单号：", 5400, 1300, 900},
        {AddDate, "日期：", 7250, 1300, 1300},     {CardNo, "会员卡号：", 200, 1800, 1700},
        {Count, "合计张数：", 5100, 1800, 700},    {BeginDate, "开始日期：", 4000, 2250, 1300},
        {EndDate, "结束日期：", 4000, 2700, 1300}, {Note, "卡片说明：", 200, 3150, 3400},
        {Introducer, "介 绍 人：", 4800, 3150, 1700}, {ClientNo, "会员编号：", 200, 3600, 1200},
        {MemberName, "会员姓名：", 3300, 3600, 1500}, {Birthday, "出生日期：", 6300, 3600, 1300},
        {Tel, "电    话：", 3300, 4050, 1500},    {Mt, "手    机：", 6300, 4050, 1500},
        {SFZ, "身 份 证：", 200, 4500, 2400},     {Member, "概    况：", 3900, 4500, 3900},
        {Money, "储值金额：", 200, 5400, 1300},   {SumAddMoney, "累计储值：", 3300, 5400, 1300},
        {Snprc, "销售价格：", 200, 5850, 1300},   {Gathering, "现金结算：", 3300, 5850, 1300},
        {UserName, "制单：", 200, 6350, 1300},
    };
    for (const auto& s : shown) {
        // Each caption sits 45 twips below its box's top edge. The box starts 4 pixels to the
        // right of the caption's right edge, so boxes follow their captions whatever the caption
        // width.
        QLabel* caption = TwipsLabel(QString::fromUtf8(s.caption), this, s.left, s.top + 45);
        caption->setObjectName(QStringLiteral("Caption%1").arg(s.box));
        txtField[static_cast<std::size_t>(s.box)]->setGeometry(caption->geometry().right() + 4, Twips(s.top),
                                                               Twips(s.width), Twips(330));
    }
    const QRect first = txtField[CardNo]->geometry();
    // The end card number box takes the card number box's size and row, 100 twips to its right.
    txtField[EndCardNo]->setGeometry(first.right() + Twips(100), first.y(), first.width(), first.height());
    TwipsLabel(QStringLiteral("卡片状态："), this, 6900, 1845);
    txtCard[2]->setGeometry(Twips(7900), Twips(1800), Twips(1300), Twips(330));
    TwipsLabel(QStringLiteral("卡片类型："), this, 200, 2295);
    Combo[3]->setGeometry(Twips(1200), Twips(2250), Twips(2500), Twips(330));
    TwipsLabel(QStringLiteral("性    别："), this, 200, 4095);
    Combo[2]->setGeometry(Twips(1200), Twips(4050), Twips(1600), Twips(330));
    LabBeginDate0 = TwipsLabel(QStringLiteral("原开始日期"), this, 0, 0);
    // The original begin and end dates are shown 8 pixels to the right of their boxes; Show fills
    // them from BeginDate0 and EndDate0.
    LabBeginDate0->move(txtField[BeginDate]->geometry().right() + 8, txtField[BeginDate]->y() + 3);
    LabEndDate0 = TwipsLabel(QStringLiteral("原结束日期"), this, 0, 0);
    LabEndDate0->move(txtField[EndDate]->geometry().right() + 8, txtField[EndDate]->y() + 3);
    LabClientAdd = TwipsLabel(NewMemberCaption, this, 0, 0);
    LabClientAdd->move(txtField[ClientNo]->geometry().right() + 3, txtField[ClientNo]->y() + 3);
    LabClientAdd->setStyleSheet(QStringLiteral("color: red;"));
    // The new-member label is made visible only by Show, for a sale with a new member.
    LabClientAdd->hide();
    TwipsLabel(QStringLiteral("（已有会员转入本系统时已经累计储值金额）"), this, 5900, 5445)
        ->setObjectName(QStringLiteral("SumAddNote"));
    // Because chkField[3] is hidden, the boxes after it shift one slot left. Boxes 0, 1 and 2
    // start at 200, 1900 and 3600 twips, and boxes 4 and 5 start at 5300 and 7000.
    for (int i = 0; i < 6; ++i)
        if (i != 3)
            chkField[static_cast<std::size_t>(i)]->setGeometry(Twips(200 + (i > 3 ? i - 1 : i) * 1700), Twips(4950),
                                                               Twips(1500), Twips(330));
    // The on-account figure stands inside "（挂帐：          元）".
    QLabel* onAccount = TwipsLabel(QStringLiteral("（挂帐："), this, 6300, 5895);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(onAccount->geometry().right() + 2, Twips(5850), Twips(1000), Twips(330));
    Text1->setStyleSheet(QStringLiteral("color: red;"));
    TwipsLabel(QStringLiteral("元）"), this, 0, 0)->move(Text1->geometry().right() + 2, onAccount->y());
    // Text1 only displays the on-account figure, which OpenBill computes through
    // CardSendOnAccount.
    Text1->setEnabled(false);

    CmdPeriod = new QPushButton(QStringLiteral("…"), this);
    CmdPeriod->setObjectName(QStringLiteral("CmdPeriod"));
    const QRect period = txtField[Period]->geometry();
    CmdPeriod->setGeometry(period.right() + 2, period.y(), 24, period.height());
    CmdPeriod->setToolTip(QStringLiteral("选择期间"));
    // The button takes no focus; the period is chosen only by clicking it, through PeriodClick.
    CmdPeriod->setFocusPolicy(Qt::NoFocus);
    connect(CmdPeriod, &QPushButton::clicked, this, [this] { PeriodClick(); });
    // Combo[1] covers the group box. LoadSteps fills it with the bill groups and then hides it.
    Combo[1]->setGeometry(txtField[Group]->geometry());

    const QRect number = txtField[Num]->geometry();
    // The spinner beside the number box steps txtField[Num]. LockHeader enables it only while the
    // header is unlocked.
    VScroll1 = NewBillNumberSpinner(this, QRect(number.right() + 2, number.y(), 14, number.height()), txtField[Num]);

    Cmd.assign(5, nullptr);
    const struct {
        int index;
        const char* caption;
        const char* tip;
        int left, top;
    } buttons[] = {
        {2, "会员[F3]", "浏览会员资料", 4800, 6350}, {4, "更多...", "浏览会员资料", 6300, 6350},
        {1, "保存并新增", nullptr, 4800, 7050},       {3, "确定", nullptr, 6300, 7050},
        {0, "取消", nullptr, 7800, 7050},
    };
    // Each button is stored in Cmd and reported to CmdClick by its index, not by its place in this
    // table. For example, "保存并新增" is Cmd[1], which F2 also triggers.
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QStringLiteral("Cmd%1").arg(b.index));
        button->setGeometry(Twips(b.left), Twips(b.top), Twips(1400), Twips(420));
        button->setAutoDefault(false);
        if (b.tip)
            button->setToolTip(QString::fromUtf8(b.tip));
        const int index = b.index;
        connect(button, &QPushButton::clicked, this, [this, index] { CmdClick(index); });
        Cmd[static_cast<std::size_t>(b.index)] = button;
    }

    // Tab follows the entry order.
    QWidget* previous = nullptr;
    // chkField[3] and Combo[1] are left out of the tab order.
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtField[Num], txtField[AddDate], txtField[CardNo], txtField[EndCardNo], Combo[3], txtField[BeginDate],
             txtField[EndDate], txtField[Note], txtField[Introducer], txtField[ClientNo], txtField[MemberName],
             txtField[Birthday], Combo[2], txtField[Tel], txtField[Mt], txtField[SFZ], txtField[Member],
             chkField[0], chkField[1], chkField[2], chkField[4], chkField[5], txtField[Money],
             txtField[SumAddMoney], txtField[Snprc], txtField[Gathering], Cmd[2], Cmd[4], Cmd[1], Cmd[3], Cmd[0]}) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }

    // The control codes; the ranges of no array here name no control.
    form_.addArray(QStringLiteral("txtField"), 0, txtField);
    form_.addArray(QStringLiteral("-"), 100, 299, 100);
    form_.addArray(QStringLiteral("txtCard"), 300, txtCard);
    form_.addArray(QStringLiteral("--"), 400);
    // An array's codes are its base plus the index, so Combo[3] is 503, Cmd[1] is 701 and
    // chkField[5] is 805. These are the codes used in the chain below.
    form_.addArray(QStringLiteral("Combo"), 500, Combo);
    form_.addArray(QStringLiteral("---"), 600);
    form_.addArray(QStringLiteral("Cmd"), 700, Cmd);
    form_.addArray(QStringLiteral("chkField"), 800, chkField);
    // The entries name controls by these codes, for example 503 for the card type list and 800 to
    // 805 for the check boxes.
    form_.setChain({
        {0, 3, -1},      {1, 3, 0},       {2, 3, 1},       {501, 3, 2},     {3, 4, 501},     {4, 5, 3},
        {5, 503, 4},     {15, 21, 5},     {503, 25, 5},    {25, 26, 503},   {26, 9, 25},     {9, 12, 26},
        {12, 21, 9},     {21, 6, 9},      {6, 22, 21},     {22, 502, 6},    {502, 18, 22},   {18, 19, 502},
        {19, 33, 18},    {33, 20, 19},    {20, 8, 33},     {8, 7, 20},      {23, 7, 8},      {7, 11, 8},
        {11, 701, 7},    {701, 703, 11},  {703, 700, 701}, {700, -1, 703},  {702, 6, 600},   {704, 6, 600},
        {800, 801, 23},  {801, 802, 800}, {802, 803, 801}, {803, 804, 802}, {804, 805, 803}, {805, 22, 804},
    });
    // Checks run only while a bill is being entered. In browse mode, leaving any control passes.
    form_.setValidator([this](QWidget* c, VbForm::Leave) { return !state_.Entering() || ValidateControl(c); });
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });
    form_.setCancelButton(Cmd[0]);

    // The window starts with its header locked.
    LockHeader(true);
}

FrmCardSend::~FrmCardSend() = default;

void FrmCardSend::SetBox(int index, const QString& text)
{
    QLineEdit* box = txtField[static_cast<std::size_t>(index)];
    // A text is assigned only when it differs, so an unchanged value raises no textChanged and
    // sets no change mark.
    if (box->text() != text)
        box->setText(text);
}

// ---- the boxes and the state ---------------------------------------------------------------

void FrmCardSend::Gather()
{
    // Every step that hands the bill to cardsend code calls Gather first, so the model matches
    // what is on screen.
    for (int i = 0; i < BoxCount; ++i)
        state_[i] = Box(i);
    for (int i = 0; i < 4; ++i)
        state_.Card[static_cast<std::size_t>(i)] = txtCard[static_cast<std::size_t>(i)]->text();
    state_.Text1 = Text1->text();
    state_.CardTypeIndex = Combo[3]->currentIndex();
}

void FrmCardSend::Show()
{
    for (int i = 0; i < BoxCount; ++i)
        SetBox(i, state_[i]);
    for (int i = 0; i < 4; ++i)
        txtCard[static_cast<std::size_t>(i)]->setText(state_.Card[static_cast<std::size_t>(i)]);
    Text1->setText(state_.Text1);
    LabBeginDate0->setText(state_.BeginDate0);
    LabEndDate0->setText(state_.EndDate0);
    // The list is set with signals blocked, which keeps ComboChange from overwriting the card type
    // number.
    if (Combo[3]->currentIndex() != state_.CardTypeIndex) {
        // The state already holds the type number that goes with its selection.
        const QSignalBlocker block(Combo[3]);
        Combo[3]->setCurrentIndex(state_.CardTypeIndex);
    }
    // findText returns -1 for a sex text that is not in the list, which leaves the list
    // unselected.
    const int sex = Combo[2]->findText(state_[Sex]);
    if (Combo[2]->currentIndex() != sex) {
        const QSignalBlocker block(Combo[2]);
        Combo[2]->setCurrentIndex(sex);
    }
    for (int i = 0; i < 6; ++i) {
        QCheckBox* check = chkField[static_cast<std::size_t>(i)];
        // Signals are blocked so that setChecked does not write the flag box or the state again.
        const QSignalBlocker block(check);
        check->setChecked(state_.Checked(i));
        check->setEnabled(state_.FlagEnabled[static_cast<std::size_t>(i)]);
    }
    // The sale shows its new member; the renewal keeps the label out of sight.
    LabClientAdd->setVisible(state_.Sale() && state_.NewMemberShown);
    // MemberBoxFixed is a one-time request from the cardsend code. It is applied once here and
    // then reset, so later Show calls leave the member box as it is. A box that is not fixed is
    // unlocked only while a bill is being entered.
    if (state_.Renewal() && state_.MemberBoxFixed) {
        const bool fixed = *state_.MemberBoxFixed;
        QLineEdit* member = txtField[ClientNo];
        VbForm::SetTabStop(member, !fixed);
        member->setStyleSheet(fixed ? SendDisabledPaint : QString());
        if (fixed)
            VbForm::SetLocked(member, true);
        else if (state_.Entering())
            VbForm::SetLocked(member, false);
        state_.MemberBoxFixed.reset();
    }
}

const CardSendState& FrmCardSend::State()
{
    // State() gathers first, so callers see the controls as they are now.
    Gather();
    return state_;
}

// These functions are handed to cardsend so that its checks can inform, ask Yes/No questions and
// show database errors without touching the widgets.
CardSendPrompts FrmCardSend::Prompts()
{
    CardSendPrompts p;
    p.Inform = [](const QString& text) { MsgBox(text, vbInformation); };
    p.Ask = [](const QString& question) {
        return MsgBox(question, vbYesNo + vbQuestion, QStringLiteral("提示")) == vbYes;
    };
    p.Error = [](const QString& step, const db::Error& error) { ShowErrMsg(step, error, QStringLiteral("提示")); };
    return p;
}

// ---- loading and closing ------------------------------------------------------------------

void FrmCardSend::FormLoad()
{
    QString runtimeError;
    QString failure;
    try {
        // LoadSteps returns a failure message, or an empty text when the window may open. The
        // empty text also covers browse paths that have already shown their own message and set
        // Mode to "ERROR".
        failure = LoadSteps(runtimeError);
    } catch (const vb::VbError& e) {
        runtimeError = e.description();
        if (failure.isEmpty())
            return;   // the window opens as far as loading got
    }
    if (failure.isEmpty())
        return;
    QString text = failure;
    if (!runtimeError.isEmpty())
        text += QStringLiteral("\r\n") + runtimeError;
    MsgBox(text, vbCritical, windowTitle());
    // "ERROR" tells the opener not to show the window.
    CardSendParam.Mode = QStringLiteral("ERROR");
}

QString FrmCardSend::LoadSteps(QString& runtimeError)
{
    // The window's own lease opens the database before anything reads from it.
    const QString open = lease_.Take();
    if (!open.isEmpty())
        return QStringLiteral("打开帐套数据库失败！\r\n") + open;

    // Mode is trimmed and upper-cased before it is compared with "开单" and "浏览".
    CardSendParam.Mode = vb::Trim(CardSendParam.Mode).toUpper();
    for (QString* element : {&CardSendParam.Group, &CardSendParam.Num, &CardSendParam.Period,
                             &CardSendParam.SerialNum, &CardSendParam.BillName})
        *element = vb::Trim(*element);
    Combo[1]->hide();

    // The bill name selects the kind, which supplies the right, the title and the group word; the
    // group word replaces CardSendParam.Group.
    const std::optional<CardSendKind> kind = CardSendKindOf(CardSendParam.BillName);
    if (!kind)
        return QStringLiteral("制定单据名称错误！");
    if (!HasRight(kind->Right, G().OperatorRights))
        return QStringLiteral("您无“") + kind->RightName + QStringLiteral("”权限！");
    state_.BillName = kind->BillName;
    LblBillName->setText(kind->Title);
    CardSendParam.Group = kind->Word;
    // A renewal hides the member button, skips the member number box, disables the amount boxes
    // with their captions, and moves the new-member label off the window.
    if (state_.Renewal()) {
        Cmd[2]->hide();
        VbForm::SetTabStop(txtField[ClientNo], false);
        txtField[ClientNo]->setStyleSheet(SendDisabledPaint);
        LabClientAdd->move(LabClientAdd->x(), -1000);
        for (int box : {Money, SumAddMoney}) {
            txtField[static_cast<std::size_t>(box)]->setEnabled(false);
            if (QLabel* caption = findChild<QLabel*>(QStringLiteral("Caption%1").arg(box)))
                caption->setEnabled(false);
        }
        if (QLabel* note = findChild<QLabel*>(QStringLiteral("SumAddNote")))
            note->setEnabled(false);
    }
    setWindowTitle(kind->Title);

    ApplyDrawerRule();

    state_.BillMode = CardSendModeBrowse;
    state_.NewMember = true;
    LabBeginDate0->clear();
    LabEndDate0->clear();

    {
        db::Recordset rs;
        // The groups arrive in FOrder order, and printSetup_ keeps the FPrnSetup of the last row
        // read.
        if (!rs.Open(QStringLiteral("SELECT * FROM MMBillGroup WHERE FBillType = ? ORDER BY FOrder"), AisConnection(),
                     {CardSendBillType})) {
            runtimeError = rs.LastError().Description;
            return QStringLiteral("读取单据字失败！");
        }
        Combo[1]->clear();
        for (; !rs.Eof(); rs.MoveNext()) {
            Combo[1]->addItem(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FGroup")))));
            printSetup_ = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FPrnSetup"))));
        }
    }
    {
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT * FROM MMCardType"), AisConnection())) {
            runtimeError = rs.LastError().Description;
            return QStringLiteral("读取卡类型失败！");
        }
        state_.CardTypes.clear();
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FCardTypeNo"))));
            const QString name = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FCardType"))));
            // Each item is the type code cut or padded to three characters, followed by "|" and
            // the name. For example, code "A1" with name "Gold" gives "A1 |Gold", and code "A123"
            // gives "A12|…". ComboChange and OpenBill read the code back from these three
            // characters.
            state_.CardTypes << code.left(3).leftJustified(3, QLatin1Char(' ')) + QStringLiteral("|") + name;
        }
        // Signals are blocked so that clearing and refilling the list does not run ComboChange.
        const QSignalBlocker block(Combo[3]);
        Combo[3]->clear();
        Combo[3]->addItems(state_.CardTypes);
        Combo[3]->setCurrentIndex(-1);
    }

    // The boxes take the column types of the bill table. A non-empty result is a failure message.
    const QString bound = BindFieldTypes(QStringLiteral("SELECT * FROM ") + CardSendTable, AisConnection(), txtField, false);
    if (!bound.isEmpty())
        return bound;
    for (int i : {Num, CardNo, EndCardNo})
        VbForm::SetTag(txtField[static_cast<std::size_t>(i)], QStringLiteral("-3"));
    // Both card number boxes are limited to the card length from the number rules.
    const int cardLen = CardNumberRulesFromSettings().CardLen;
    SetMaxLength(txtField[CardNo], cardLen);
    SetMaxLength(txtField[EndCardNo], cardLen);

    if (CardSendParam.Mode == QStringLiteral("开单")) {
        const qint64 current = CardBillCurrentPeriod();
        // A negative current period leaves Period empty before StartNewBill runs.
        CardSendParam.Period = current < 0 ? QString() : QString::number(current);
        StartNewBill();
    } else if (CardSendParam.Mode == QStringLiteral("浏览")) {
        // An empty Period or "*" means all periods; any other value is converted through
        // CardBillWholeText.
        if (CardSendParam.Period.isEmpty() || CardSendParam.Period == QStringLiteral("*"))
            CardSendParam.Period = QStringLiteral("*");
        else
            CardSendParam.Period = CardBillWholeText(vb::Val(CardSendParam.Period));
        qint32 serial = 0;
        // This first search only confirms that any bill exists. If none does, a message is shown
        // and loading ends with Mode set to "ERROR".
        if (!OpenBill(QStringLiteral("TOP"), CardSendParam.Period, CardSendParam.Group, QString(), serial)) {
            MsgBox(CardSendParam.BillName + QStringLiteral("单据没有记录。"), vbInformation, windowTitle());
            CardSendParam.Mode = QStringLiteral("ERROR");
            return QString();
        }
        serial = static_cast<qint32>(vb::Val(CardSendParam.SerialNum));
        // The requested bill is then opened by its serial number and number.
        if (!OpenBill(QString(), CardSendParam.Period, CardSendParam.Group, CardSendParam.Num, serial)) {
            MsgBox(QStringLiteral("'") + CardSendParam.Group + QStringLiteral("-") + CardSendParam.Num
                       + QStringLiteral("'号单不存在！"),
                   vbInformation, windowTitle());
            CardSendParam.Mode = QStringLiteral("ERROR");
            return QString();
        }
        Combo[1]->hide();
        // The number spinner stays disabled while browsing an opened bill.
        VScroll1->setEnabled(false);
    }
    UpdateCaption();
    return QString();
}

// ---- entry of a new bill ------------------------------------------------------------------

bool FrmCardSend::StartNewBill()
{
    // When NewBillPeriod gives a negative value, no bill is started and nothing changes.
    const qint64 current = NewBillPeriod();
    if (current < 0)
        return false;

    Cmd[2]->setEnabled(true);
    // Gather runs first, so boxes that are not cleared below carry their current values into the
    // new bill.
    Gather();
    state_[SerialNum].clear();
    state_[Period] = QString::number(current);
    state_[Group] = CardSendParam.Group;
    for (int i : {Num, CardNo, MemberName, Snprc, Money, Note})
        state_[i].clear();
    // Every box index from Gathering to CardTypeNo is emptied.
    for (int i = Gathering; i <= CardTypeNo; ++i)
        state_[i].clear();
    state_[UserName] = G().OperatorName;
    state_.CardTypeIndex = -1;
    // A sale begins today; a renewal's begin date starts empty.
    state_[BeginDate] = state_.Sale() ? SendToday() : QString();
    state_[EndDate].clear();
    // All flags start at "0", so Show unchecks every check box.
    for (int i = AddFlag; i <= DecFlag; ++i)
        state_[i] = QStringLiteral("0");
    state_[SFZ].clear();
    state_.NewMember = false;
    state_.NewMemberShown = false;
    state_.BeginDate0.clear();
    state_.EndDate0.clear();
    state_.Text1.clear();
    for (QString& c : state_.Card)
        c.clear();
    for (QString& d : state_.MemberDetails)
        d.clear();
    Show();

    // The bill number is proposed after Show, so it uses the group now in the box.
    ProposeBillNumber(CardSendBillType, Box(Group));

    // A typed date is kept only when the window is already adding a bill and the date is not
    // blank; in every other case today's date is set.
    if (state_.BillMode != CardSendModeAdd || vb::Trim(Box(AddDate)).isEmpty())
        SetBox(AddDate, SendToday());
    const vb::Variant date(Box(AddDate));
    // A valid date is rewritten as yyyy-MM-dd.
    if (vb::IsDate(date))
        SetBox(AddDate, SendDateText(date));

    // Add mode is set here, after which the header is unlocked, change marks are cleared and the
    // focus goes to the card number.
    state_.BillMode = CardSendModeAdd;
    LockHeader(false);
    UpdateCaption();
    SetFocusByCode(CardNo);
    return true;
}

void FrmCardSend::LockHeader(bool locked)
{
    for (int i = 0; i < BoxCount; ++i) {
        QLineEdit* box = txtField[static_cast<std::size_t>(i)];
        // Only boxes with a tab stop are locked or unlocked, so display and hidden boxes keep
        // their state.
        if (VbForm::TabStop(box))
            VbForm::SetLocked(box, locked);
    }
    for (int i = 1; i <= 3; ++i)
        if (VbForm::TabStop(Combo[static_cast<std::size_t>(i)]))
            VbForm::SetLocked(Combo[static_cast<std::size_t>(i)], locked);
    VScroll1->setEnabled(!locked);
    // The flags' enabled state follows the lock, so a later Show enables or disables the check
    // boxes to match.
    state_.FlagEnabled.fill(!locked);
    for (QCheckBox* c : chkField)
        c->setEnabled(!locked);
    // Locking or unlocking clears every change mark, so nothing is checked until the user types
    // again.
    ResetDataChanged();
}

void FrmCardSend::ResetDataChanged()
{
    // Only the txtField array carries change marks that matter here.
    form_.ResetDataChanged({QStringLiteral("txtField")});
}

void FrmCardSend::UpdateCaption()
{
    // The title is the bill name followed by the current mode.
    setWindowTitle(LblBillName->text() + QStringLiteral(" — ") + state_.BillMode);
}

// ---- the input chain and the checks -------------------------------------------------------

QWidget* FrmCardSend::SetFocusByCode(int code)
{
    return form_.SetFocusByCode(code);
}

void FrmCardSend::MoveFocus(QWidget* control, VbForm::Direction direction)
{
    form_.MoveFocus(control, direction);
}

bool FrmCardSend::ValidateControl(QWidget* control)
{
    // Only changed txtField boxes are checked; every other control passes.
    if (form_.arrayOf(control) != QStringLiteral("txtField") || !VbForm::DataChanged(control))
        return true;
    const int index = form_.indexOf(control);
    Gather();
    // The check sees the whole bill, and it may change other boxes, which Show then displays.
    const bool ok = ValidateCardSendBox(AisConnection(), state_, index, CardNumberRulesFromSettings(),
                                        SendAmountDecimals(), Prompts());
    Show();
    // All change marks are cleared, and then the failing box is marked again, so leaving it again
    // repeats the check.
    ResetDataChanged();
    if (!ok)
        VbForm::SetDataChanged(control, true);
    return ok;
}

void FrmCardSend::ComboChange(int index)
{
    QComboBox* list = Combo[static_cast<std::size_t>(index)];
    const int holder = VbForm::Tag(list).toInt();
    // With no selection, the holder box is emptied.
    QString text = list->currentIndex() < 0 ? QString() : list->currentText();
    // The card type's box holds the type number, the first three characters of the item.
    if (list == Combo[3])
        text = vb::Trim(text.left(3));
    SetBox(holder, text);
    // Both the box and the state are updated, so a following Gather agrees with them.
    state_[holder] = text;
}

void FrmCardSend::CardTypeClick()
{
    // Outside entry mode a type choice only updates the caption.
    if (state_.Entering()) {
        Gather();
        const int index = Combo[3]->currentIndex();
        // The type number is taken from the item, so "A1 |Gold" gives "A1".
        state_[CardTypeNo] = index < 0 ? QString() : vb::Trim(Combo[3]->itemText(index).left(3));
        const CardSendLookup type = LookupCardType(AisConnection(), state_, state_[CardTypeNo]);
        Show();
        // The lookup fills the price and the stored amount. Clearing their marks stops those
        // values from being checked as if the user had typed them.
        for (int box : {Snprc, Money})
            VbForm::SetDataChanged(txtField[static_cast<std::size_t>(box)], false);
        // A message or a database error from the lookup is shown, and the state is kept as
        // displayed.
        if (!type.Message.isEmpty() || type.Error.IsError())
            ShowErrMsg(type.Message, type.Error, QStringLiteral("提示"));
    }
    UpdateCaption();
}

// ---- buttons and keys ---------------------------------------------------------------------

// The lists are chosen, never typed into: Backspace and Delete unselect, Left and Right step
// to the previous and next item, every other key that reaches the list is dropped.
bool FrmCardSend::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* check = qobject_cast<QCheckBox*>(watched)) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            QPalette p = check->palette();
            // A check box takes the focus colour on FocusIn and the fixed colour on FocusOut.
            p.setColor(check->backgroundRole(), event->type() == QEvent::FocusIn ? FocusColor() : SendCheckLeftColor);
            check->setPalette(p);
        }
        return VbDialog::eventFilter(watched, event);
    }
    auto* list = qobject_cast<QComboBox*>(watched);
    if (!list || event->type() != QEvent::KeyPress)
        return VbDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Tab and Backtab go on to normal focus handling.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    // A locked list swallows every other key.
    if (VbForm::Locked(list))
        return true;
    int index = list->currentIndex();
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        index = -1;
        break;
    case Qt::Key_Left:
        // From no selection (index -1), both Left and Right select item 0. Right on the last item
        // stays there, and in an empty list Right gives -1, so nothing changes.
        index = std::max(0, index - 1);
        break;
    case Qt::Key_Right:
        index = std::min(list->count() - 1, index + 1);
        break;
    default:
        return true;
    }
    if (index != list->currentIndex()) {
        list->setCurrentIndex(index);
        // A type changed by key runs CardTypeClick, as a click would.
        if (list == Combo[3])
            CardTypeClick();
    }
    return true;
}

void FrmCardSend::OtherButton(int index)
{
    // Only buttons 2 and 4 are handled here; any other index returns without updating the caption.
    if (index == 2)
        MemberPicker();
    else if (index == 4)
        MoreDetails();
    else
        return;
    UpdateCaption();
}

void FrmCardSend::MemberPicker()
{
    // The window's top-left corner in screen pixels.
    const QPoint at = mapToGlobal(QPoint(0, 0));
    OpenRequest request;
    request.className = QStringLiteral("dlgSet");
    request.writes = {{QStringLiteral("Kind"), QStringLiteral("MMVIP")},
                      {QStringLiteral("Mode"), QStringLiteral("获取编码")},
                      {QStringLiteral("Col1"), Box(CardNo)},
                      {QStringLiteral("Col2"), Box(MemberName)},
                      {QStringLiteral("Col3"), Box(ClientNo)}};
    request.statusElement = QStringLiteral("Result");
    request.test = StatusTest::ContainsError;
    request.show = ShowAs::ModalOwned;
    // The picker is placed 1100 twips below and 800 twips to the right of this window's corner,
    // with pixels converted to twips by TwipsPerPixel.
    WriteParam(QStringLiteral("dlgSet_Dlg"), QStringLiteral("Top"), QString::number(at.y() * TwipsPerPixel + 1100));
    WriteParam(QStringLiteral("dlgSet_Dlg"), QStringLiteral("Left"), QString::number(at.x() * TwipsPerPixel + 800));
    // Value0 and Value1 are emptied before the picker opens.
    WriteParam(QStringLiteral("dlgSet_Dlg"), QStringLiteral("Value0"), QString());
    WriteParam(QStringLiteral("dlgSet_Dlg"), QStringLiteral("Value1"), QString());
    // If the picker was not shown, nothing changes.
    if (OpenWindow(request, this).outcome != OpenOutcome::Shown)
        return;
    // Col3 holds the picked member number; when it is missing, an empty number is looked up.
    const QString picked = ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Col3")).value_or(QString());
    Gather();
    // The member is looked up by FClientNo, and the lookup fills the member boxes in the state.
    const CardSendLookup member = LookupMember(AisConnection(), state_, QString(), QStringLiteral("FClientNo"), picked);
    if (member.Error.IsError())
        ShowErrMsg(QString(), member.Error, QStringLiteral("提示"));
    // A member who is not found counts as new, and the new-member label is shown for them.
    state_.NewMember = !member.Found;
    state_.NewMemberShown = state_.NewMember;
    Show();
    ResetDataChanged();
}

void FrmCardSend::MoreDetails()
{
    Gather();
    // MemberDetails has 41 slots, of which slots 6 to 40 are exchanged with the details dialog.
    std::array<QString, 41>& d = state_.MemberDetails;
    d[6] = Box(ClientNo);
    d[7] = Box(MemberName);
    d[8] = Box(Tel);
    d[9] = Box(Mt);
    d[13] = Box(Sex);
    d[14] = Box(Birthday);
    d[18] = Box(Member);
    d[23] = Box(SFZ);
    OpenRequest request;
    request.className = QStringLiteral("dlgSet_Dlg");
    request.writes = {{QStringLiteral("Mode"), QStringLiteral("修改")}, {QStringLiteral("Kind"), QStringLiteral("MMCLIENT")},
                      {QStringLiteral("Top"), QString()},          {QStringLiteral("Left"), QString()},
                      {QStringLiteral("UsedFlag"), QStringLiteral("Y")}};
    // Slot i goes out as Value(i-6), so d[6] is Value0 and d[40] is Value34; the same mapping is
    // used when reading back.
    for (int i = 6; i <= 40; ++i)
        request.writes.emplace_back(QStringLiteral("Value%1").arg(i - 6), d[static_cast<std::size_t>(i)]);
    // The dialog's Kind element is its status, tested for an error.
    request.statusElement = QStringLiteral("Kind");
    request.test = StatusTest::IsError;
    request.show = ShowAs::ModalOwned;
    if (OpenWindow(request, this).outcome != OpenOutcome::Shown)
        return;
    const QString result = ReadParam(QStringLiteral("dlgSet_Dlg"), QStringLiteral("Kind")).value_or(QString());
    // A cancelled or failed details dialog leaves everything unchanged.
    if (result == QStringLiteral("CANCEL") || result == QStringLiteral("ERROR"))
        return;
    for (int i = 6; i <= 40; ++i)
        d[static_cast<std::size_t>(i)] =
            ReadParam(QStringLiteral("dlgSet_Dlg"), QStringLiteral("Value%1").arg(i - 6)).value_or(QString());
    state_[ClientNo] = d[6];
    state_[MemberName] = d[7];
    state_[Tel] = d[8];
    state_[Mt] = d[9];
    state_[Sex] = d[13];
    state_[Birthday] = d[14];
    state_[Member] = d[18];
    Show();
    ResetDataChanged();
    // SetBox raises textChanged, which marks the ID box as changed, so ValidateControl really
    // checks it.
    if (d[23] != Box(SFZ)) {
        SetBox(SFZ, d[23]);
        ValidateControl(txtField[SFZ]);
    }
}

VbForm::Key FrmCardSend::PreviewKey(QKeyEvent* event)
{
    // F5, F6 and F12 act only without Shift, Ctrl or Alt.
    const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    switch (event->key()) {
    case Qt::Key_F1:
        MsgBox(QStringLiteral("F1       帮助   \n\rF2       存盘\n\rF3       会员资料\n\rF5       向下\n\rF6       向上"),
               vbInformation, QStringLiteral("帮助"));
        return VbForm::Key::Used;
    case Qt::Key_F2:
        CmdClick(1);
        return VbForm::Key::Used;
    case Qt::Key_F3:
        // F3 acts only while the member button is visible and enabled; a renewal hides it.
        if (!Cmd[2]->isHidden() && Cmd[2]->isEnabled())
            CmdClick(2);
        return VbForm::Key::Used;
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F12:
        if (!plain)
            return VbForm::Key::Default;
        // F12 opens the cash drawer, F5 moves the focus forward along the chain, and F6 moves it
        // back.
        if (event->key() == Qt::Key_F12)
            ToolClick(QStringLiteral("钱箱"));
        else if (QWidget* active = form_.activeControl())
            MoveFocus(active, event->key() == Qt::Key_F5 ? VbForm::Direction::Next : VbForm::Direction::Previous);
        return VbForm::Key::Used;
    default:
        return VbForm::Key::Default;
    }
}

// ---- saving, browsing, the toolbar and printing -------------------------------------------

bool FrmCardSend::SaveBill()
{
    // A save cannot start twice, nor anything else of the window while it runs.
    if (saving_)
        return false;
    // saving_ is cleared on both return paths below.
    saving_ = true;
    Gather();
    const CardSendCheck check = CheckCardSendBill(state_);
    Show();
    ResetDataChanged();
    // A failed check shows its message and, when check.Focus is 0 or more, moves the focus to that
    // control code.
    if (!check.Ok()) {
        MsgBox(check.Message, vbInformation);
        if (check.Focus >= 0)
            SetFocusByCode(check.Focus);
        saving_ = false;
        return false;
    }
    // An hourglass status is shown while the save runs.
    SetStatusText(QStringLiteral("正在进行保存操作，请稍等....."), this, vbHourglass);
    const CardSendSaveResult result =
        SaveCardSendBill(AisConnection(), state_, CardNumberRulesFromSettings(), G().ShiftId);
    // The save may assign the serial number, the bill number and the count, so these are copied
    // back to their boxes.
    SetBox(SerialNum, state_[SerialNum]);
    SetBox(Num, state_[Num]);
    SetBox(Count, state_[Count]);
    ResetDataChanged();
    // A refusal is shown as information and a failure as critical.
    if (!result.Refusal.isEmpty())
        MsgBox(result.Refusal, vbInformation);
    else if (!result.Ok)
        MsgBox(result.Failure, vbCritical, G().AppTitle);
    SetStatusText(QStringLiteral("就绪"), this, vbDefault);
    // The refused items are listed only after a successful save, once the status is back to ready.
    if (result.Ok && !result.Refused.isEmpty())
        MsgBox(result.Refused.join(QStringLiteral("\r\n")), vbInformation);
    saving_ = false;
    return result.Ok;
}

bool FrmCardSend::ConfirmAbandon()
{
    // The question is asked only when a bill is being entered and has a card number or member
    // name.
    if (state_.BillMode != CardSendModeBrowse
        && (!vb::Trim(Box(CardNo)).isEmpty() || !vb::Trim(Box(MemberName)).isEmpty())) {
        if (MsgBox(QStringLiteral("放弃本单据的保存吗？"), vbYesNo + vbQuestion, QStringLiteral("提示")) != vbYes)
            return false;
    }
    // Even without a question, the window returns to browse mode with the header locked.
    state_.BillMode = CardSendModeBrowse;
    LockHeader(true);
    return true;
}

bool FrmCardSend::OpenBill(QString direction, const QString& period, QString word, QString number, qint32& serial)
{
    // abandonRefused_ tells callers whether a false result came from the user keeping the bill.
    abandonRefused_ = false;
    if (!ConfirmAbandon()) {
        abandonRefused_ = true;
        return false;
    }
    state_.BillMode = CardSendModeBrowse;
    // The member button is disabled while browsing.
    Cmd[2]->setEnabled(false);
    const CardBillFound found = FindCardBill(AisConnection(), CardSendView, direction, period, word, number, serial);
    if (!found.Error.isEmpty()) {
        MsgBox(found.StepMessage + QStringLiteral("\r\n") + found.Error, vbCritical, windowTitle());
        return false;
    }
    // When no bill is found, false is returned with no message.
    if (!found.Found)
        return false;
    const auto failed = [this](const QString& description) {
        MsgBox(QStringLiteral("程序在执行打开指定单号操作时发生错误。\r\n") + description, vbCritical, windowTitle());
        return false;
    };
    try {
        // Null columns give an empty text.
        const auto text = [&found](const char* column) {
            const vb::Variant v = found.Value(QString::fromUtf8(column));
            return v.isNull() ? QString() : vb::CStr(v);
        };
        const auto date = [&found](const char* column) { return SendDateText(found.Value(QString::fromUtf8(column))); };
        Gather();
        const struct {
            int box;
            const char* column;
            bool isDate;
        } columns[] = {
            {SerialNum, "FSerialNum", false}, {Period, "FPeriod", false},     {Group, "FGroup", false},
            {Num, "FNum", false},             {AddDate, "FAddDate", true},    {CardNo, "FCardNo", false},
            {EndCardNo, "FEndCardNo", false}, {Count, "FCount", false},       {CardTypeNo, "FCardTypeNo", false},
            {BeginDate, "FBeginDate", true},  {EndDate, "FEndDate", true},    {Snprc, "FSnprc", false},
            {Money, "FMoney", false},         {SumAddMoney, "FSumAddMoney", false}, {Gathering, "FGathering", false},
            {UserName, "FUserName", false},   {Introducer, "FIntroducerNo", false}, {ClientNo, "FClientNo", false},
            {Note, "FNote", false},           {Sex, "FSex", false},           {Tel, "FTel", false},
            {Mt, "FMt", false},               {Member, "FMember", false},     {Birthday, "FBirthday", true},
            {SFZ, "FSFZ", false},
        };
        for (const auto& c : columns)
            state_[c.box] = c.isDate ? date(c.column) : text(c.column);
        for (int i = 0; i < 6; ++i) {
            const vb::Variant flag = found.Value(CardSendFlagColumn(i));
            // A null flag column leaves its check box unchecked.
            state_.SetChecked(i, !flag.isNull() && flag.toBool());
        }
        state_.CardTypeIndex = -1;
        // The list selection is the first type whose three-character code equals the bill's
        // CardTypeNo, or -1 if none matches.
        for (int i = 0; i < state_.CardTypes.size(); ++i)
            if (vb::Trim(state_.CardTypes[i].left(3)) == state_[CardTypeNo]) {
                state_.CardTypeIndex = i;
                break;
            }
        // The on-account figure is derived from the sale price and the cash paid.
        state_.Text1 = CardSendOnAccount(state_[Snprc], state_[Gathering]);
        state_.BeginDate0.clear();
        state_.EndDate0.clear();

        // The member name shows the card's present owner.
        QString owner;
        const CardSendLookup card = LoadCard(AisConnection(), state_, state_[CardNo], CardSendModeBrowse, owner, true);
        if (card.Error.IsError())
            return failed(card.Error.Description);
        // The card lookup's code gives the owner's name. Uninitialised, not-used and init codes
        // give no name; otherwise the name is the code with CardCodeSend removed.
        state_[MemberName] = card.Code == CardCodeInit || card.Code.startsWith(CardCodeNoInit)
                                 || card.Code.startsWith(CardCodeNotUsed)
                                 ? QString()
                                 : QString(card.Code).remove(CardCodeSend);
        state_.NewMemberShown = false;
        Show();
        // An opened bill never shows the new-member label.
        LabClientAdd->hide();
        ResetDataChanged();
        return true;
    } catch (const vb::VbError& e) {
        return failed(e.description());
    }
}

void FrmCardSend::ClearBill()
{
    SetBox(SerialNum, QString());
    // The serial number and every box from Group onward are emptied.
    for (int i = Group; i < BoxCount; ++i)
        SetBox(i, QString());
    // These list changes are not blocked, so ComboChange also empties their holder boxes.
    Combo[3]->setCurrentIndex(-1);
    Combo[2]->setCurrentIndex(-1);
}

void FrmCardSend::PrintBill()
{
    // The DR line of the print setup picks the style, defaulting to 58mm.
    const QString style = GetLineValue(printSetup_, QStringLiteral("DR"), QStringLiteral("58mm"));
    // The serial number is taken from the box's numeric value, rounded.
    const qint32 serial = static_cast<qint32>(std::llround(vb::Val(Box(SerialNum))));
    if (style == QStringLiteral("普通")) {
        PrintCardSendPage(serial, printSetup_);
    } else if (style == QStringLiteral("58mm") || style == QStringLiteral("75mm") || style == QStringLiteral("120mm")) {
        // Slip styles use the PL line of the setup as the device, defaulting to L.
        const QString device = GetLineValue(printSetup_, QStringLiteral("PL"), QStringLiteral("L"));
        PrintCardSendSlip(serial, printSetup_, device, style);
    } else {
        MsgBox(QStringLiteral("指定打印模式不存在！"), vbInformation, QStringLiteral("单据打印"));
    }
}

void FrmCardSend::DrawerClick()
{
    const vb::Variant door = GetAisSet(QStringLiteral("FDoorIO"));
    // A missing FDoorIO setting passes an empty text.
    OpenCashBox(door.isNull() ? QString() : vb::CStr(door), printSetup_);
}

void FrmCardSend::ToolClick(const QString& key)
{
    // Toolbar actions are ignored while a save runs.
    if (saving_)
        return;
    if (key == QStringLiteral("钱箱")) {
        // The drawer opens only while its toolbar button is visible.
        if (ToolButton(key)->isVisible())
            DrawerClick();
    } else if (key == QStringLiteral("打印")) {
        // In entry mode, printing saves first, then prints and starts a new bill; nothing is
        // printed when the save fails.
        if (state_.Entering()) {
            if (SaveBill()) {
                PrintBill();
                StartNewBill();
            }
        } else {
            PrintBill();
        }
    } else if (key == QStringLiteral("页面")) {
        OpenRequest request;
        request.className = QStringLiteral("dlgPrnSetup");
        request.writes = {{QStringLiteral("Result"), QString()},
                          {QStringLiteral("StartTab"), QString()},
                          {QStringLiteral("SetupText"), printSetup_},
                          {QStringLiteral("Target"), CardSendBillType}};
        request.statusElement = QStringLiteral("Result");
        request.test = StatusTest::IsError;
        request.show = ShowAs::ModalOwned;
        // The print setup is replaced only if the dialog was shown; a missing SetupText keeps the
        // old setup.
        if (OpenWindow(request, this).outcome == OpenOutcome::Shown)
            printSetup_ = ReadParam(QStringLiteral("dlgPrnSetup"), QStringLiteral("SetupText")).value_or(printSetup_);
    } else if (key == QStringLiteral("设置")) {
        OpenCardSettings();
    } else {
        // The remaining keys are the bill navigation actions.
        PageBills(key);
    }
    // The caption is refreshed after every toolbar action that is not blocked by a running save.
    UpdateCaption();
}

void FrmCardSend::PeriodClick()
{
    const qint32 chosen = PeriodPopupMenuBeside(CmdPeriod, periodMenu_, true);
    // A negative result means nothing was chosen.
    if (chosen < 0)
        return;
    PeriodChosen(chosen);
}

void FrmCardSend::PeriodChosen(qint32 chosen)
{
    // While a bill is being entered, choosing a period first requires the user to abandon it.
    if (state_.Entering() && !ConfirmAbandon())
        return;
    SetBox(Period, chosen == 0 ? SendAllPeriods : QString::number(chosen));
    state_.BillMode = CardSendModeBrowse;
    // "全部" is searched as "*", meaning all periods.
    CardSendParam.Period = Box(Period) == SendAllPeriods ? QStringLiteral("*") : Box(Period);
    qint32 serial = 0;
    // When the period has no bill, the boxes are cleared.
    if (!OpenBill(QStringLiteral("TOP"), CardSendParam.Period, CardSendParam.Group, QString(), serial))
        ClearBill();
    UpdateCaption();
}

void registerCardSendWindow()
{
    // No load step is registered for this window, only its creation and its record.
    RegisterWindow(QStringLiteral("FrmCardSend"), WindowClass{
        .create = CreateWindow<FrmCardSend>,
        .load = {},
        .record = GadgetRecord(CardSendParam),
    });
}
