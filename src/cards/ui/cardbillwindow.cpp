/*
 * Builds and runs the three card bill windows (stored value, points, counts) from one class,
 * picking each window's layout, shown columns, right, bill type and save routine from static
 * tables through ByWindow. The constructor lays out boxes in twips, registers them as control-code
 * arrays and focus chains in form_. FormLoad then reads settings and bill words and opens a new
 * bill or the requested one. Entry runs through StartNewBill, the form's validator
 * (ValidateControl, dispatching by box and window) and SaveBill, which copies the boxes into a
 * bill and passes it to ShownSave. state_ carries the mode word, direction and print setup across
 * these steps.
 */
#include "cards/ui/cardbillwindow.h"

#include "bills/decimal.h"
#include "cards/cardbillsave.h"
#include "cards/cardmark.h"
#include "cards/cardnumber.h"
#include "cards/ui/cardbillparts.h"
#include "cards/ui/frmcardpassword.h"
#include "cards/ui/cardswipebox.h"
#include "core/aissettings.h"
#include "core/billno.h"
#include "core/ui/boundfields.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/periodmenu.h"
#include "core/ui/uiservices.h"
#include "users/ui/frmlogin.h"
#include "platform/ui/modal.h"
#include "printing/ui/printjobs.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"

#include <QAction>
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

// One parameter record per window kind; registerCardBillWindows binds each window class to its
// record, so every window of one kind edits the same record.
CardAddParamRecord CardAddParam;
CardMarkParamRecord CardMarkParam;
CardCntAddParamRecord CardCntAddParam;

namespace {

// The caption shown until LoadSteps replaces it with the bill's title.
const QString DesignedCaption = QStringLiteral("Korvex软件");
// The period box shows this word for all periods; PeriodChosen turns it into "*" in the record.
const QString CardBillAllPeriods = QStringLiteral("全部");
const QString AbandonQuestion = QStringLiteral("放弃本单据的保存吗？");

// One box of a window: its index, caption, place (twips), column and whether it is a header
// box (entered while a new bill is being made). Boxes with `frame` lie in the hidden frame
// 禁用项目; boxes with `invisible` are never shown.
struct BoxDesign {
    // The slot in txtField, and the number after "txtField" in the box's object name.
    int index;
    const char* caption;
    // Twips: left is where the caption starts; a width of 0 stretches the box to the right margin.
    int left, top, width;
    const char* column;
    // Becomes the box's tab stop, which IsHeaderBox reads back so that LockHeader locks and
    // unlocks exactly these boxes.
    bool header;
    bool frame;
};

// The header: two rows above the title; the card area in two columns below it.
const int RowA = 700, RowB = 1150, Row0 = 2200, RowStep = 500, RightColumn = 5000;

// Each of the three box tables names every index 0 to 12 exactly once, so all 13 txtField slots
// are filled whichever window is built.
const BoxDesign AddBoxes[] = {
    {1, "期间：", 200, RowA, 900, "FPeriod", false, false},
    {0, "流水号：", 2600, RowA, 900, "FSerialNum", false, false},
    {2, "单字：", 5000, RowA, 900, "FGroup", false, false},
    {3, "单号：", 200, RowB, 1200, "FNum", true, false},
    {4, "日期：", 2600, RowB, 1600, "FAddDate", true, false},
    {5, "会员卡号：", 200, Row0, 2000, "FBeginCardNo", true, false},
    {6, "充值金额：", 200, Row0 + RowStep, 2000, "FAddMoney", true, false},
    {11, "实收金额：", 200, Row0 + 2 * RowStep, 2000, "FGatheringMoney", true, false},
    {8, "现金结算：", 200, Row0 + 3 * RowStep, 2000, "FGathering", true, false},
    {12, "储值金额", RightColumn, Row0 + 2 * RowStep, 1800, "FsumMark", false, false},
    {9, "备   注：", 200, Row0 + 6 * RowStep, 0, "FNote", true, false},
    {10, "制单：", 200, Row0 + 7 * RowStep, 1500, "FUserName", false, false},
    {7, "最高金额：", 200, 200, 1500, "FMaxMoney", false, true},
};
// Box 11 (积分公式, column FGatheringMoney) is a header box in the hidden frame, so LockHeader unlocks
// it although it is never in sight.
const BoxDesign MarkBoxes[] = {
    {1, "期间：", 200, RowA, 900, "FPeriod", false, false},
    {0, "流水号：", 2600, RowA, 900, "FSerialNum", false, false},
    {2, "单字：", 5000, RowA, 900, "FGroup", false, false},
    {3, "单号：", 200, RowB, 1200, "FNum", true, false},
    {4, "日期：", 2600, RowB, 1600, "FDate", true, false},
    {5, "会员卡号：", 200, Row0, 2000, "FBeginCardNo", true, false},
    {6, "消费金额：", 200, Row0 + RowStep, 2000, "FConsume", true, false},
    {8, "积 分 值：", 200, Row0 + 2 * RowStep, 2000, "FMark", true, false},
    {12, "累计积分", RightColumn, Row0 + 2 * RowStep, 1800, "FsumMark", false, false},
    {9, "备   注：", 200, Row0 + 6 * RowStep, 0, "FNote", true, false},
    {10, "制单：", 200, Row0 + 7 * RowStep, 1500, "FUserName", false, false},
    {11, "积分公式：", 200, 200, 1500, "FGatheringMoney", true, true},
    {7, "最高金额：", 4000, 200, 1500, "FMaxMoney", false, true},
};
// Box 12 has no caption and lies in the hidden frame; ShowBill fills it from FSnprc, the same
// column as the visible price box txtGoods[1].
const BoxDesign CntBoxes[] = {
    {1, "期间：", 200, RowA, 900, "FPeriod", false, false},
    {0, "流水号：", 2600, RowA, 900, "FSerialNum", false, false},
    {2, "单字：", 5000, RowA, 900, "FGroup", false, false},
    {3, "单号：", 200, RowB, 1200, "FNum", true, false},
    {4, "日期：", 2600, RowB, 1600, "FDate", true, false},
    {5, "会员卡号：", 200, Row0, 2000, "FBeginCardNo", true, false},
    {6, "编码[F3]：", 200, Row0 + RowStep, 2000, "FIncode", true, false},
    {7, "使用次数：", 200, Row0 + 2 * RowStep, 2000, "FQty", true, false},
    {11, "实收金额：", 200, Row0 + 3 * RowStep, 2000, "FGatheringMoney", true, false},
    {8, "收款金额：", 200, Row0 + 4 * RowStep, 2000, "FGathering", true, false},
    {9, "备   注：", 200, Row0 + 6 * RowStep, 0, "FNote", true, false},
    {10, "制单：", 200, Row0 + 7 * RowStep, 1500, "FUserName", false, false},
    {12, "", 200, 200, 1500, "FSnprc", false, true},
};

// A display box of the card area: shown with its caption, or in the hidden frame.
struct CardDesign {
    int index;
    const char* caption;
    int left, top;
    bool frame;
};
// Each card table names every index from 0 to its size less one exactly once, so every txtCard
// slot assigned in the constructor is filled: 5 boxes here, 13 for points, 7 for counts.
const CardDesign AddCards[] = {
    {1, "会员姓名", RightColumn, Row0, false},
    {4, "卡片类型", RightColumn, Row0 + RowStep, false},
    {0, "开户日期", RightColumn, Row0 + 3 * RowStep, false},
    {2, "截止日期：", 200, 600, true},
    {3, "会员编码：", 4000, 600, true},
};
// The hidden boxes 4 to 12 feed the points expression in ValidatePoints, which reads txtCard[4] to
// txtCard[12] directly, so they must exist even though none is shown.
const CardDesign MarkCards[] = {
    {1, "会员姓名", RightColumn, Row0, false}, {4, "类型", RightColumn, Row0 + RowStep, false},
    {0, "开户日期：", 200, 600, true},          {2, "截止日期：", 4000, 600, true},
    {3, "会员编码：", 200, 1000, true},         {5, "", 0, 0, true},
    {6, "", 0, 0, true},                        {7, "", 0, 0, true},
    {8, "", 0, 0, true},                        {9, "", 0, 0, true},
    {10, "", 0, 0, true},                       {11, "", 0, 0, true},
    {12, "", 0, 0, true},
};
const CardDesign CntCards[] = {
    {1, "会员姓名", RightColumn, Row0, false}, {0, "类型", RightColumn, Row0 + RowStep, false},
    {2, "", 0, 0, true},                        {3, "", 0, 0, true},
    {4, "", 0, 0, true},                        {5, "", 0, 0, true},
    {6, "", 0, 0, true},
};

QString CardBillToday()
{
    // Today's date as yyyy-MM-dd, the same form that ShowBill and ValidateControl give dates.
    return vb::Date().date().toString(QStringLiteral("yyyy-MM-dd"));
}

template <class T, std::size_t N>
std::vector<T> Rows(const T (&a)[N])
{
    // Copies a fixed array into a vector so that ByWindow can pick one of three differently sized
    // tables.
    return std::vector<T>(a, a + N);
}

// What a window has of its own: the points window's, the counts window's, or else the
// stored-value window's.
template <class T>
T ByWindow(const QString& window, T mark, T counts, T stored)
{
    // Any window name other than the points and count windows falls through to the stored-value
    // choice.
    if (window == CardMarkWindow)
        return mark;
    if (window == CardCntAddWindow)
        return counts;
    return stored;
}

std::vector<BoxDesign> BoxesOf(const QString& window)
{
    // All three tables are copied as arguments before ByWindow picks one; the other two are
    // discarded.
    return ByWindow(window, Rows(MarkBoxes), Rows(CntBoxes), Rows(AddBoxes));
}

std::vector<CardDesign> CardsOf(const QString& window)
{
    return ByWindow(window, Rows(MarkCards), Rows(CntCards), Rows(AddCards));
}

// The right each window asks for and the name its refusal gives.
QString RightRefusal(const QString& window)
{
    // Shown by FormLoad when the operator lacks the code that RightCode gives for the same window.
    return ByWindow(window, QStringLiteral("您无“积分单调整”权限！"), QStringLiteral("您无“计次卡充次”权限！"),
                    QStringLiteral("您无“储值卡充值”权限！"));
}

QString RightCode(const QString& window)
{
    return ByWindow(window, QStringLiteral("KJF"), QStringLiteral("KCC"), QStringLiteral("KCZ"));
}

QString BillTypeOf(const QString& window)
{
    // The bill type passed to GetBillNo and to the print setup dialog as its target.
    return ByWindow(window, QStringLiteral("卡积分单"), QStringLiteral("计次充减单"), QStringLiteral("卡充减单"));
}

QLineEdit* NewBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // Every box starts locked; LockHeader later unlocks only the header boxes and, with typing
    // allowed, the card box.
    VbForm::SetLocked(box, true);
    return box;
}

} // namespace

CardBillWindow::CardBillWindow(const QString& window, BillParam& record, QWidget* parent)
    : CardBillDialog(record, parent), window_(window)
{
    // The window's object name is its registry name, the same string ByWindow compares.
    setObjectName(window);
    state_.Window = window;
    state_.BillType = BillTypeOf(window);
    setWindowTitle(DesignedCaption);
    setFixedSize(Twips(9600), Twips(7000));
    setStyleSheet(QStringLiteral("CardBillWindow { background: #FDFFEE; }"));
    // The count window alone has the 调阅 tool, the goods boxes, the payment-kind list and a
    // different focus chain.
    const bool counts = window == CardCntAddWindow;

    ToolBar = new QToolBar(this);
    ToolBar->setGeometry(0, 0, width(), Twips(500));
    // The buttons in their order: caption, key, tool tip, picture; an empty key is a separator.
    struct ToolDesign {
        const char* caption;
        const char* key;
        const char* tip;
        QStyle::StandardPixmap picture;
    };
    // Rows with an empty key become separators; their caption, tip and icon are not used.
    std::vector<ToolDesign> design = {
        {"", "", "", QStyle::SP_CustomBase},
        {" 钱箱 ", "钱箱", "钱箱开启", QStyle::SP_DialogOpenButton},
        {" 打印 ", "打印", "打印充值单", QStyle::SP_FileDialogDetailedView},
        {"页面", "页面", "打印单据页面设置", QStyle::SP_FileDialogInfoView},
        {"", "", "", QStyle::SP_CustomBase},
        {"首张单", "首张单", "第一张单据", QStyle::SP_MediaSkipBackward},
        {"上一张", "上一张", "上一张单据", QStyle::SP_MediaSeekBackward},
        {"下一张", "下一张", "下一张单据", QStyle::SP_MediaSeekForward},
        {"末张单", "末张单", "最后一张单据", QStyle::SP_MediaSkipForward},
        {"", "", "", QStyle::SP_CustomBase},
    };
    // 调阅 is inserted before 设置, so the order of the remaining tools is the same in all three
    // windows.
    if (counts)
        design.push_back({"调阅", "调阅", "调阅计次品项明细表", QStyle::SP_FileDialogContentsView});
    design.push_back({"设置", "设置", "会员卡设置", QStyle::SP_FileDialogNewFolder});
    design.push_back({"", "", "", QStyle::SP_CustomBase});
    for (const ToolDesign& d : design) {
        if (!*d.key) {
            ToolBar->addSeparator();
            continue;
        }
        QAction* a = ToolBar->addAction(style()->standardIcon(d.picture), QString::fromUtf8(d.caption));
        const QString key = QString::fromUtf8(d.key);
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(d.tip));
        // The key is captured by value, so ToolClick receives the object name, not the caption,
        // whose spaces differ.
        connect(a, &QAction::triggered, this, [this, key] { ToolClick(key); });
        // Only real buttons go into tools_, which ToolButton and ApplyDrawerRule search by key.
        tools_.push_back(a);
    }

    LblBillName = new QLabel(this);
    QFont titleFont = LblBillName->font();
    titleFont.setPointSizeF(16);
    titleFont.setBold(true);
    LblBillName->setFont(titleFont);
    LblBillName->setAlignment(Qt::AlignCenter);
    LblBillName->setGeometry(0, Twips(1600), width(), Twips(500));

    HiddenFrame = new QFrame(this);
    HiddenFrame->setObjectName(QStringLiteral("禁用项目"));
    // The frame lies below the window's 7000-twip height and is hidden as well; its boxes are
    // bound and filled but never seen.
    HiddenFrame->setGeometry(Twips(100), Twips(7100), Twips(9400), Twips(1500));
    HiddenFrame->hide();

    // Thirteen slots, matching indexes 0 to 12 in every box table.
    txtField.assign(13, nullptr);
    for (const BoxDesign& d : BoxesOf(window)) {
        // Frame boxes take the hidden frame as parent, so their captions are hidden with them.
        QWidget* parentOf = d.frame ? static_cast<QWidget*>(HiddenFrame) : this;
        QLineEdit* box = NewBox(parentOf, QStringLiteral("txtField%1").arg(d.index));
        txtField[static_cast<std::size_t>(d.index)] = box;
        // Binds the box to its view column; BindFieldTypes in LoadSteps later uses these bindings.
        SetDataField(box, QString::fromUtf8(d.column));
        VbForm::SetTabStop(box, d.header);
        // The caption sits 45 twips lower than its box so that the label's text lines up with the
        // text in the box.
        QLabel* caption = *d.caption ? TwipsLabel(QString::fromUtf8(d.caption), parentOf, d.left, d.top + 45) : nullptr;
        // A box with a caption starts 4 pixels right of it; a box without one starts at the
        // design's left.
        const int x = caption ? caption->geometry().right() + 4 : Twips(d.left);
        // A width of 0 runs to the right margin.
        const int w = d.width > 0 ? Twips(d.width) : width() - Twips(200) - x;
        box->setGeometry(x, Twips(d.top), w, Twips(330));
        // The captions kept here are renamed by LoadSteps and ApplyBillMode (6 and 11) or moved
        // and hidden by ApplyItemLayout.
        if (window == CardAddWindow && d.index == 6)
            AmountCaption = caption;
        if (window == CardAddWindow && d.index == 11)
            ReceivedCaption = caption;
        if (window == CardCntAddWindow && (d.index == 6 || d.index == 7))
            LabGoods.push_back(caption);
        if (window == CardCntAddWindow && d.index == 11)
            CountDueCaption = caption;
        InstallFocusColors(box);
        // Every text change, including ones made by code, marks the box changed; ResetDataChanged
        // clears the marks after code has written.
        connect(box, &QLineEdit::textChanged, this, [box] { VbForm::SetDataChanged(box, true); });
    }
    // Box 5 gets no key filter here; its keys go through the CardSwipeBox created in LoadSteps.
    for (std::size_t i = 0; i < txtField.size(); ++i)
        if (i != 5)
            InstallKeyFilter(txtField[i]);

    const std::vector<CardDesign> cards = CardsOf(window);
    txtCard.assign(cards.size(), nullptr);
    for (const CardDesign& c : cards) {
        QWidget* parentOf = c.frame ? static_cast<QWidget*>(HiddenFrame) : this;
        QLineEdit* box = NewBox(parentOf, QStringLiteral("txtCard%1").arg(c.index));
        // The slot is the design's index, so the order of the rows in a card table does not
        // matter.
        txtCard[static_cast<std::size_t>(c.index)] = box;
        QLabel* caption = *c.caption ? TwipsLabel(QString::fromUtf8(c.caption), parentOf, c.left, c.top + 45) : nullptr;
        box->setGeometry(caption ? caption->geometry().right() + 4 : Twips(c.left), Twips(c.top), Twips(1800),
                         Twips(330));
        InstallFocusColors(box);
        // The flag boxes and spare boxes of the points and count windows are never shown.
        if (c.frame && !*c.caption)
            box->hide();
    }
    if (!counts) {
        // The stored-value and points windows have one hidden password box; it is registered at
        // control codes 200 and up.
        txtPassword.push_back(NewBox(this, QStringLiteral("txtPassword0")));
        txtPassword[0]->setEchoMode(QLineEdit::Password);
        txtPassword[0]->hide();
    } else {
        txtGoods.push_back(NewBox(this, QStringLiteral("txtGoods0")));
        txtGoods.push_back(NewBox(this, QStringLiteral("txtGoods1")));
        QLabel* name = TwipsLabel(QStringLiteral("品项名称"), this, RightColumn, Row0 + 2 * RowStep + 45);
        QLabel* price = TwipsLabel(QStringLiteral("单价"), this, RightColumn, Row0 + 3 * RowStep + 45);
        txtGoods[0]->setGeometry(name->geometry().right() + 4, Twips(Row0 + 2 * RowStep), Twips(1800), Twips(330));
        txtGoods[1]->setGeometry(price->geometry().right() + 4, Twips(Row0 + 3 * RowStep), Twips(1800), Twips(330));
        // After the box loop LabGoods holds the captions of boxes 6 and 7; inserting here and
        // pushing below gives [caption 6, 品项名称, caption 7, 单价], the order ApplyItemLayout relies
        // on.
        LabGoods.insert(LabGoods.begin() + 1, name);
        LabGoods.push_back(price);
        for (QLineEdit* g : txtGoods)
            InstallFocusColors(g);
    }

    // The on-account figure stands inside "（记帐：           元）"; the points bill has none, so
    // its figure lies in the hidden frame.
    QWidget* onAccountParent = window == CardMarkWindow ? static_cast<QWidget*>(HiddenFrame) : this;
    // Text1 shows the on-account figure; it is never a tab stop and is written only by
    // ShowOnAccount and ValidateCountAmounts.
    Text1 = NewBox(onAccountParent, QStringLiteral("Text1"));
    QLabel* onAccount = TwipsLabel(QStringLiteral("（记帐："), onAccountParent, RightColumn, Row0 + 5 * RowStep + 45);
    Text1->setGeometry(onAccount->geometry().right() + 2, Twips(Row0 + 5 * RowStep), Twips(1200), Twips(330));
    // The closing label is created at 0,0 and then moved just right of Text1, on the row of the
    // opening label.
    TwipsLabel(QStringLiteral("元）"), onAccountParent, 0, 0)->move(Text1->geometry().right() + 3, onAccount->y());
    VbForm::SetTabStop(Text1, false);

    // Two lists, or three in the count window; slot 2 is then the payment-kind list.
    Combo.assign(counts ? 3 : 2, nullptr);
    // Combo[0] lies in the hidden frame and is only cleared at load.
    Combo[0] = new QComboBox(HiddenFrame);
    Combo[1] = new QComboBox(this);
    Combo[1]->setObjectName(QStringLiteral("Combo1"));
    // The word list takes the word box's exact place; ShowWordList shows one of the two.
    Combo[1]->setGeometry(txtField[2]->geometry());
    ShowWordList(false);
    VbForm::SetTabStop(Combo[1], false);
    // A selection made by key is applied by eventFilter itself, so listKeyed_ keeps this handler
    // from applying it a second time.
    connect(Combo[1], &QComboBox::activated, this, [this] {
        if (!listKeyed_)
            WordClick();
    });
    Combo[1]->installEventFilter(this);
    if (counts) {
        Combo[2] = new QComboBox(this);
        Combo[2]->setObjectName(QStringLiteral("Combo2"));
        // The payment kinds; PaymentKindClick adds checks only for 储值卡 and 免单.
        for (const char* kind : {"现金", "储值卡", "信用卡", "支票", "现金券", "免单", "其它"})
            Combo[2]->addItem(QString::fromUtf8(kind));
        QLabel* kind = TwipsLabel(QStringLiteral("收款方式："), this, RightColumn, Row0 + 4 * RowStep + 45);
        Combo[2]->setGeometry(kind->geometry().right() + 4, Twips(Row0 + 4 * RowStep), Twips(1800), Twips(330));
        connect(Combo[2], &QComboBox::activated, this, [this] {
            if (!listKeyed_)
                PaymentKindClick();
        });
        Combo[2]->installEventFilter(this);
    }
    for (QComboBox* c : Combo)
        VbForm::SetKeptKeys(c, VbForm::OwnKeys::None);

    // Four slots for control codes 700 to 703; slot 2 never receives a button.
    Cmd.assign(4, nullptr);
    const struct {
        int index;
        const char* caption;
        int left;
    } buttons[] = {{1, "保存并新增", 4600}, {3, "确定", 6200}, {0, "取消", 7800}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setGeometry(Twips(b.left), Twips(6300), Twips(1300), Twips(420));
        button->setAutoDefault(false);
        const int index = b.index;
        connect(button, &QPushButton::clicked, this, [this, index] { CmdClick(index); });
        Cmd[static_cast<std::size_t>(b.index)] = button;
    }

    CmdPeriod = new QPushButton(QStringLiteral("…"), this);
    CmdPeriod->setObjectName(QStringLiteral("CmdPeriod"));
    // The period button sits 2 pixels right of the period box, with the box's height, and never
    // takes focus.
    CmdPeriod->setGeometry(txtField[1]->geometry().right() + 2, txtField[1]->y(), 24, txtField[1]->height());
    CmdPeriod->setToolTip(QStringLiteral("选择期间"));
    CmdPeriod->setFocusPolicy(Qt::NoFocus);
    connect(CmdPeriod, &QPushButton::clicked, this, [this] { PeriodClick(); });

    const QRect number = txtField[3]->geometry();
    // The spinner steps the bill number in box 3 and sits 2 pixels right of it.
    VScroll1 = NewBillNumberSpinner(this, QRect(number.right() + 2, number.y(), 14, number.height()), txtField[3]);

    // The control codes: the hundreds pick the array. The ranges of no array in a window are
    // registered empty, so that their codes name no control without the unknown-kind message.
    form_.addArray(QStringLiteral("txtField"), 0, txtField);
    // The names "-", "--", "---" and "----" are placeholders for ranges with no array in this
    // window.
    form_.addArray(QStringLiteral("-"), 100);
    if (counts)
        form_.addArray(QStringLiteral("--"), 200);
    else
        form_.addArray(QStringLiteral("txtPassword"), 200, txtPassword);
    form_.addArray(QStringLiteral("txtCard"), 300, txtCard);
    if (counts)
        form_.addArray(QStringLiteral("txtGoods"), 400, txtGoods);
    else
        form_.addArray(QStringLiteral("---"), 400);
    form_.addArray(QStringLiteral("Combo"), 500, Combo);
    form_.addArray(QStringLiteral("----"), 600);
    form_.addArray(QStringLiteral("Cmd"), 700, Cmd);

    // Read as a control code followed by the next and the previous code, as the tables bear out:
    // the 取消 button 700 leads to 确定 703, and 确定 back to 保存并新增 701.
    const std::initializer_list<VbForm::Link> buttonsChain = {{700, -1, 703}, {701, 703, 10}, {703, 700, 701}};
    // In the stored-value chain the amount box 6 leads to the money received 11, then to the cash
    // part 8, the note 9 and the button 701.
    if (window == CardAddWindow)
        form_.setChain({{0, 2, 500},     {1, 501, -1},    {2, 3, 1},       {3, 4, 2},       {4, 5, 3},
                        {5, 6, 4},       {6, 11, 5},      {7, 12, 304},    {8, 9, 11},      {9, 701, 8},
                        {10, 701, 9},    {11, 8, 6},      {12, 8, 6},      {200, 6, 4},     {300, 302, 303},
                        {301, 304, 302}, {302, 301, 300}, {303, 300, 8},   {304, 302, 303}, {500, 0, -1},
                        {501, 3, 1}});
    else if (window == CardMarkWindow)
        form_.setChain({{0, 2, 500},     {1, 501, -1},    {2, 3, 1},       {3, 4, 2},       {4, 5, 3},
                        {5, 6, 4},       {6, 8, 5},       {7, 12, 304},    {8, 9, 6},       {9, 701, 8},
                        {10, 701, 9},    {11, 8, 6},      {12, 8, 6},      {200, 6, 4},     {300, 302, 303},
                        {301, 304, 302}, {302, 301, 300}, {303, 300, 8},   {304, 302, 303}, {305, 300, 8},
                        {306, 300, 8},   {500, 0, -1},    {501, 3, 1}});
    else
        form_.setChain({{0, 2, 500},     {1, 501, -1},    {2, 501, 0},     {3, 4, 501},     {4, 5, 3},
                        {5, 6, 4},       {6, 7, 5},       {7, 11, 6},      {8, 9, 11},      {9, 701, 8},
                        {10, 701, 9},    {11, 8, 7},      {12, 9, 7},      {300, 302, 303}, {301, 304, 302},
                        {302, 301, 300}, {303, 300, 8},   {400, 401, 100}, {401, 401, 100}, {500, 0, -1},
                        {501, 3, 2},     {502, 6, -1}});
    // The button links are added after every window's own chain.
    form_.setChain(buttonsChain);
    // While browsing every control may be left; while adding, ValidateControl decides.
    form_.setValidator([this](QWidget* c, VbForm::Leave) { return !state_.Adding() || ValidateControl(c); });
    form_.setMover([this](QWidget* c, const QKeyEvent* e) {
        MoveFocus(c, e->key() == Qt::Key_Up ? VbForm::Direction::Previous : VbForm::Direction::Next);
        // The card box's key filter sees the Enter after the move, as the reader's Enter
        // reaches it; it stays in the buffer while the focus stays in the box.
        if (c == txtField[5] && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter))
            cardBox_->TakeKey(13);
    });
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });
    // The 取消 button serves as the cancel button, so Escape acts as 取消.
    form_.setCancelButton(Cmd[0]);

    // The card box takes the card reader's bursts unless typing is allowed; which of the two
    // is read at load.
    LockHeader(true);
}

CardBillWindow::~CardBillWindow() = default;

// The word list lies where the word box is: one of the two is in sight.
void CardBillWindow::ShowWordList(bool shown)
{
    // Exactly one of the word list and the word box is visible at any time.
    Combo[1]->setVisible(shown);
    txtField[2]->setVisible(!shown);
}

bool CardBillWindow::IsHeaderBox(int index) const
{
    // The tab stop set from the design's header flag marks a header box.
    return VbForm::TabStop(txtField[static_cast<std::size_t>(index)]);
}

// ---- loading and closing ------------------------------------------------------------------

void CardBillWindow::FormLoad()
{
    // `failure` carries a refusal returned by a step; `runtimeError` carries a thrown runtime
    // error.
    QString failure;
    QString runtimeError;
    try {
        failure = LoadSteps();
    } catch (const vb::VbError& e) {
        runtimeError = e.description();
        // In the stored-value and points windows a thrown error is dropped: no message is shown
        // and Mode is not set to ERROR.
        if (window_ != CardCntAddWindow)
            return;   // the stored-value and points windows open as far as loading got
    }
    if (failure.isEmpty() && runtimeError.isEmpty())
        return;
    QString text = failure;
    if (window_ == CardCntAddWindow)
        text += QStringLiteral("\r\n") + runtimeError;
    MsgBox(text, vbCritical, windowTitle());
    // Mode "ERROR" is left in the shared record after the message.
    record_.Mode = QStringLiteral("ERROR");
}

QString CardBillWindow::LoadSteps()
{
    // An empty text means the account-set database was opened.
    const QString open = lease_.Take();
    if (!open.isEmpty())
        return QStringLiteral("打开帐套数据库失败！\r\n") + open;
    if (!HasRight(RightCode(window_), G().OperatorRights))
        return RightRefusal(window_);

    const vb::Variant rule = GetAisSet(CardReadRuleSetting);
    // Typing is allowed only when the setting holds exactly 允许键盘输入; a Null setting means swipes
    // only.
    state_.KeyboardEntry = !rule.isNull() && vb::CStr(rule) == CardReadRuleKeyboard;
    ShowWordList(false);

    // Sets the state's title, view and word rules for this window and record; a non-empty text
    // stops the load.
    const QString kind = TakeCardBillKind(window_, record_, state_);
    if (!kind.isEmpty())
        return kind;
    LblBillName->setText(state_.Title);
    // The word list is a tab stop, and so unlocked by LockHeader, only when the bill kind allows a
    // free choice of word.
    VbForm::SetTabStop(Combo[1], state_.FreeWord());
    if (state_.FreeWord())
        ShowWordList(true);
    if (window_ == CardAddWindow) {
        // A bill name other than 充值单 or 减值单 keeps the design's captions until ApplyBillMode sets
        // them from the word.
        if (record_.BillName == QStringLiteral("充值单")) {
            AmountCaption->setText(QStringLiteral("充值金额："));
            ReceivedCaption->setText(QStringLiteral("实收金额"));
        } else if (record_.BillName == QStringLiteral("减值单")) {
            AmountCaption->setText(QStringLiteral("减值金额："));
            ReceivedCaption->setText(QStringLiteral("实退金额"));
        }
    }
    setWindowTitle(state_.Title);

    // Only the stored-value and count windows apply FDoorRule to the drawer button.
    if (window_ != CardMarkWindow)
        ApplyDrawerRule();
    state_.ModeWord = CardBillModeBrowse;
    if (window_ == CardCntAddWindow) {
        const vb::Variant item = GetAisSet(QStringLiteral("FCntIncode"));
        // The fixed count item, trimmed; an empty value leaves the item row for the operator to
        // fill.
        state_.CountItem = item.isNull() ? QString() : vb::Trim(vb::CStr(item));
        // A count bill starts out paid in cash.
        GatherType = QStringLiteral("现金");
    }

    // The card box: the card reader's bursts, or typed digits when the account set allows.
    cardBox_ = new CardSwipeBox(txtField[5], state_.KeyboardEntry, CardSwipeBox::Completion::KeepsBurst);

    // The last argument is true when the record names no word, so that every word may be offered.
    const CardBillWords words = ReadCardBillWords(AisConnection(), state_.BillType, record_.Group.isEmpty());
    if (!words.Error.isEmpty())
        throw vb::VbError(0, words.Error);
    state_.PrintSetup = words.PrintSetup;
    Combo[1]->clear();
    Combo[1]->addItems(words.Words);
    Combo[1]->setCurrentIndex(-1);
    // With a default word the box and the list show it, and WordClick starts a new bill under it.
    if (words.DefaultIndex >= 0) {
        SetBox(2, words.Words[words.DefaultIndex]);
        Combo[1]->setCurrentIndex(words.DefaultIndex);
        WordClick();
    }
    Combo[0]->clear();

    // Types the bound boxes from the columns of the window's view.
    const QString bound = BindFieldTypes(QStringLiteral("SELECT * FROM ") + state_.View, AisConnection(), txtField, false);
    if (!bound.isEmpty())
        return bound;
    VbForm::SetTag(txtField[3], QStringLiteral("-3"));
    VbForm::SetTag(txtField[5], QStringLiteral("-3"));
    // The rule's card length limits the card box; std::max keeps the limit at 1 or more when the
    // rule gives 0 or less.
    SetMaxLength(txtField[5], CardNumberRulesFromSettings().CardLen);
    txtField[5]->setMaxLength(std::max(1, CardNumberRulesFromSettings().CardLen));

    // A new bill starts in the current period; with no current period the record's period becomes
    // empty and NewBillPeriod refuses the bill.
    if (record_.Mode == QStringLiteral("开单")) {
        const qint64 current = CardBillCurrentPeriod();
        record_.Period = current < 0 ? QString() : QString::number(current);
        StartNewBill();
    } else if (record_.Mode == QStringLiteral("浏览")) {
        NormaliseBrowseScope(record_);
        QString word = record_.Group;
        QString number;
        if (!OpenBill(QStringLiteral("TOP"), record_.Period, word, number, 0))
            return record_.BillName + QStringLiteral("单据没有记录。");
        word = record_.Group;
        number = record_.Num;
        if (!OpenBill(QString(), record_.Period, word, number,
                      static_cast<qint32>(vb::Val(record_.SerialNum)))) {
            // The record keeps the word and number that the failed search left behind, so the
            // message names them.
            record_.Group = word;
            record_.Num = number;
            return QStringLiteral("'") + word + QStringLiteral("-") + number + QStringLiteral("'号单不存在！");
        }
        ShowWordList(false);
        // A browsed bill cannot be renumbered with the spinner.
        VScroll1->setEnabled(false);
    }
    return QString();
}

bool CardBillWindow::OpenBill(const QString& move, const QString& period, QString& word, QString& number,
                              qint32 serial)
{
    // A refusal at the abandon question returns false before any search, leaving the bill being
    // entered unchanged.
    if (!ConfirmAbandon())
        return false;
    // The mode is browse before the search, so a failed search leaves the old boxes in browse
    // mode.
    state_.ModeWord = CardBillModeBrowse;
    const CardBillFound found = FindCardBill(AisConnection(), state_.View, move, period, word, number, serial);
    if (!found.Error.isEmpty()) {
        MsgBox(found.StepMessage + QStringLiteral("\r\n") + found.Error, vbCritical, windowTitle());
        return false;
    }
    if (!found.Found)
        return false;
    ShowBill(found);
    // A freshly shown bill has no changed boxes, so no validation runs on it.
    ResetDataChanged();
    return true;
}

namespace {

// One box that a saved bill fills: txtField, txtCard or txtGoods by `array`, and how the
// column is shown.
struct ShownColumn {
    // Selects the array that ShowBill writes into.
    char array;   // 'f' txtField, 'c' txtCard, 'g' txtGoods
    int index;
    const char* column;
    // How ShownText turns the column value into text; the kinds are listed there.
    enum Kind { AsIs, Text, Date, NullEmpty, Signed, Balance } kind;
};

// The card number comes from FCardNo, not from FBeginCardNo, the column the box is bound to.
const ShownColumn AddShown[] = {
    {'f', 0, "FSerialNum", ShownColumn::AsIs},      {'f', 1, "FPeriod", ShownColumn::AsIs},
    {'f', 2, "FGroup", ShownColumn::AsIs},          {'f', 3, "FNum", ShownColumn::AsIs},
    {'f', 4, "FAddDate", ShownColumn::Date},        {'f', 5, "FCardNo", ShownColumn::Text},
    {'f', 6, "FAddMoney", ShownColumn::Signed},     {'f', 7, "FMaxMoney", ShownColumn::NullEmpty},
    {'f', 8, "FGathering", ShownColumn::Signed},    {'f', 9, "FNote", ShownColumn::Text},
    {'f', 10, "FUserName", ShownColumn::Text},      {'f', 11, "FGatheringMoney", ShownColumn::Signed},
    {'f', 12, "FMoney", ShownColumn::Balance},      {'c', 1, "FClientName", ShownColumn::Text},
    {'c', 0, "FBeginDate", ShownColumn::Text},      {'c', 2, "FEndDate", ShownColumn::Text},
    {'c', 3, "FClientNo", ShownColumn::Text},       {'c', 4, "FCardType", ShownColumn::Text},
};
// The points bill reads its maker from F制单人, the other two from FUserName; it fills no txtCard[0]
// or txtCard[2].
const ShownColumn MarkShown[] = {
    {'f', 0, "FSerialNum", ShownColumn::AsIs},   {'f', 1, "FPeriod", ShownColumn::AsIs},
    {'f', 2, "FGroup", ShownColumn::AsIs},       {'f', 3, "FNum", ShownColumn::AsIs},
    {'f', 4, "FDate", ShownColumn::Date},        {'f', 5, "FCardNo", ShownColumn::Text},
    {'f', 6, "FConsume", ShownColumn::Signed},   {'f', 8, "FMark", ShownColumn::Signed},
    {'f', 9, "FNote", ShownColumn::Text},        {'f', 10, "F制单人", ShownColumn::Text},
    {'c', 1, "FClientName", ShownColumn::Text},  {'c', 3, "FClientNo", ShownColumn::Text},
    {'c', 4, "FCardType", ShownColumn::Text},    {'f', 12, "FsumMark", ShownColumn::Balance},
};
// FSnprc fills both the hidden box 12 and the visible price txtGoods[1].
const ShownColumn CntShown[] = {
    {'f', 0, "FSerialNum", ShownColumn::AsIs},        {'f', 1, "FPeriod", ShownColumn::AsIs},
    {'f', 2, "FGroup", ShownColumn::AsIs},            {'f', 3, "FNum", ShownColumn::AsIs},
    {'f', 4, "FDate", ShownColumn::Date},             {'f', 5, "FCardNo", ShownColumn::Text},
    {'f', 6, "FIncode", ShownColumn::Text},           {'f', 7, "FQty", ShownColumn::Signed},
    {'f', 8, "FGathering", ShownColumn::Signed},      {'f', 9, "FNote", ShownColumn::Text},
    {'f', 10, "FUserName", ShownColumn::Text},        {'f', 11, "FGatheringMoney", ShownColumn::Signed},
    {'f', 12, "FSnprc", ShownColumn::Text},           {'c', 1, "FClientName", ShownColumn::Text},
    {'c', 0, "FCardType", ShownColumn::Text},         {'g', 0, "FName", ShownColumn::Text},
    {'g', 1, "FSnprc", ShownColumn::Text},
};

// Null gives empty text for every kind except Balance, which gives "0".
QString ShownText(const vb::Variant& v, ShownColumn::Kind kind, int direction)
{
    switch (kind) {
    case ShownColumn::AsIs:
        return v.isNull() ? QString() : vb::CStr(v);
    case ShownColumn::NullEmpty:
        return v.isNull() ? QString() : vb::CStr(v);
    case ShownColumn::Date:
        // A value that is not a date is shown as it is.
        if (v.isNull() || !vb::IsDate(v))
            return v.isNull() ? QString() : vb::CStr(v);
        return vb::CDate(v).date().toString(QStringLiteral("yyyy-MM-dd"));
    case ShownColumn::Signed: {
        // Signed amounts are negated when the bill's direction is negative, so a stored 50 shows
        // as minus 50 on a bill of the other direction.
        const bills::Decimal d = bills::Decimal::fromText(v.isNull() ? QString() : vb::CStr(v));
        return (direction < 0 ? -d : d).plainText();
    }
    case ShownColumn::Balance:
        // A balance never set reads as none: 0.
        return v.isNull() ? QStringLiteral("0") : vb::CStr(v);
    case ShownColumn::Text:
        break;
    }
    return v.isNull() ? QString() : vb::CStr(v);
}

} // namespace

void CardBillWindow::ShowBill(const CardBillFound& found)
{
    // The direction follows the word of the bill just found; Signed columns use it.
    state_.Direction = CardBillDirection(window_, vb::CStr(found.Value(QStringLiteral("FGroup"))), state_.Direction);
    const std::vector<ShownColumn> shown = ByWindow(window_, Rows(MarkShown), Rows(CntShown), Rows(AddShown));
    for (const ShownColumn& c : shown) {
        std::vector<QLineEdit*>& array = c.array == 'c' ? txtCard : (c.array == 'g' ? txtGoods : txtField);
        // Columns whose slot is missing or empty in this window are skipped.
        if (static_cast<std::size_t>(c.index) < array.size() && array[static_cast<std::size_t>(c.index)])
            array[static_cast<std::size_t>(c.index)]->setText(
                ShownText(found.Value(QString::fromUtf8(c.column)), c.kind, state_.Direction));
    }
    if (window_ == CardCntAddWindow) {
        const QString code = Box(6);
        // The single-item layout is used only when the bill's item is the fixed count item.
        ApplyItemLayout(!state_.CountItem.isEmpty() && code == state_.CountItem ? QStringLiteral("单品") : QString());
        Combo[2]->setCurrentIndex(-1);
        // A browsed count bill shows no payment kind, and GatherType is emptied with it.
        GatherType.clear();
    }
    if (window_ != CardMarkWindow)
        ShowOnAccount();
}

// The on-account figure: what is received beyond the cash part (the count window: the amount
// due beyond what is received).
void CardBillWindow::ShowOnAccount()
{
    const bills::Decimal cash = bills::Decimal::fromText(Box(8));
    // The on-account figure is the cash part's absolute value less the money received: cash 30
    // against 50 received gives -20, shown as 20 with two places; cash of 50 or more shows
    // nothing.
    const bills::Decimal d = ((cash.sign() < 0 ? -cash : cash) - bills::Decimal::fromText(Box(11))).roundedTo(4);
    Text1->setText(d.sign() < 0 ? (-d).withPlaces(2).text() : QString());
}

// ---- entry of a new bill ------------------------------------------------------------------

bool CardBillWindow::StartNewBill()
{
    // -1 means no new bill may start, and nothing is cleared then.
    const qint64 current = NewBillPeriod();
    if (current < 0)
        return false;

    const bool counts = window_ == CardCntAddWindow;
    SetBox(0, QString());
    SetBox(1, QString::number(current));
    // A word fixed by the record wins over the word list.
    SetBox(2, !record_.Group.isEmpty() ? record_.Group : Combo[1]->currentText());
    for (int i : {3, 5, 7, 8, 9, 11, 12})
        SetBox(i, QString());
    if (counts) {
        SetBox(4, QString());
        // A count bill starts with the fixed item code, which is then looked up below.
        SetBox(6, state_.CountItem);
        for (QLineEdit* g : txtGoods)
            g->clear();
    } else {
        SetBox(6, QString());
    }
    for (QLineEdit* c : txtCard)
        c->clear();
    SetBox(10, G().OperatorName);
    Text1->clear();

    if (counts) {
        if (!state_.CountItem.isEmpty()) {
            // An unknown fixed item stops the bill before the mode changes.
            if (!LookupGoods(Box(6))) {
                MsgBox(QStringLiteral("您在[系统设置]中设置的“计次商品编码”无效，不能开单！"), vbOKOnly);
                return false;
            }
            ApplyItemLayout(QStringLiteral("单品"));
        } else {
            ApplyItemLayout(QString());
        }
    }

    state_.Direction = CardBillDirection(window_, Box(2), state_.Direction);
    // Proposes the serial and number for the word now in box 2.
    ProposeBillNumber(state_.BillType, Box(2));

    // Still in browse mode here, the date is always today; starting again while adding keeps a
    // typed date, except in the count window, which empties box 4 above.
    if (!state_.Adding() || vb::Trim(Box(4)).isEmpty())
        SetBox(4, CardBillToday());
    const vb::Variant date(Box(4));
    // A valid date is rewritten as yyyy-MM-dd.
    if (vb::IsDate(date))
        SetBox(4, vb::CDate(date).date().toString(QStringLiteral("yyyy-MM-dd")));

    state_.ModeWord = CardBillModeAdd;
    // Unlocks the header boxes and the spinner, and clears the change marks left by the writes
    // above.
    LockHeader(false);
    ApplyBillMode();
    // Entry begins at the card box.
    SetFocusByCode(5);
    return true;
}

void CardBillWindow::WordClick()
{
    // Stops a word choice from running again inside itself while the new bill is being set up.
    if (wordClicking_)
        return;
    wordClicking_ = true;
    StartNewBill();
    // StartNewBill puts the record's word first; the word chosen in the list replaces it, and the
    // direction and number are proposed again for that word.
    SetBox(2, Combo[1]->currentIndex() < 0 ? QString() : Combo[1]->currentText());
    state_.Direction = CardBillDirection(window_, Box(2), state_.Direction);
    ProposeBillNumber(state_.BillType, Box(2));
    ResetDataChanged();
    ApplyBillMode();
    wordClicking_ = false;
}

bool CardBillWindow::ConfirmAbandon()
{
    if (state_.ModeWord != CardBillModeBrowse) {
        // Only a typed card number, or an amount in box 6 outside the count window, counts as
        // typed; the count window's box 6 holds the preset item code.
        const bool typed = !vb::Trim(Box(5)).isEmpty()
                           || (window_ != CardCntAddWindow && !vb::Trim(Box(6)).isEmpty());
        if (typed && MsgBox(AbandonQuestion, vbYesNo + vbQuestion, QStringLiteral("提示")) != vbYes)
            return false;
    }
    // Even when nothing was typed, the window returns to browse with the header locked.
    state_.ModeWord = CardBillModeBrowse;
    LockHeader(true);
    return true;
}

void CardBillWindow::ClearBill()
{
    // The period box keeps its value.
    SetBox(0, QString());
    for (std::size_t i = 2; i < txtField.size(); ++i)
        txtField[i]->clear();
    for (QLineEdit* c : txtCard)
        c->clear();
    for (QLineEdit* g : txtGoods)
        g->clear();
}

void CardBillWindow::LockHeader(bool locked)
{
    for (std::size_t i = 0; i < txtField.size(); ++i)
        if (IsHeaderBox(static_cast<int>(i)))
            VbForm::SetLocked(txtField[i], locked);
    // Unless typing is allowed, the card box stays locked whatever `locked` is.
    if (!state_.KeyboardEntry)
        VbForm::SetLocked(txtField[5], true);
    // The word list follows the header only when it is a tab stop, that is when the word is free.
    if (VbForm::TabStop(Combo[1]))
        VbForm::SetLocked(Combo[1], locked);
    VScroll1->setEnabled(!locked);
    ResetDataChanged();
}

void CardBillWindow::ResetDataChanged()
{
    // Only the txtField boxes are reset; txtCard and txtGoods marks are left as they are.
    form_.ResetDataChanged({QStringLiteral("txtField")});
}

void CardBillWindow::ApplyBillMode()
{
    // The caption shows the title and the mode word.
    setWindowTitle(state_.Title + QStringLiteral(" — ") + state_.ModeWord);
    if (state_.ModeWord == CardBillModeBrowse) {
        ShowWordList(false);
        // A browsed points bill keeps its captions and boxes as they are.
        if (window_ == CardMarkWindow)
            return;
    } else if (record_.Group.isEmpty()) {
        ShowWordList(true);
    }
    const QString word = Box(2);
    if (window_ == CardAddWindow) {
        // The caption joins the word with 值金额: "充" gives 充值金额 and "减" gives 减值金额.
        AmountCaption->setText(word + QStringLiteral("值金额："));
        if (word == QStringLiteral("减"))
            ReceivedCaption->setText(QStringLiteral("实退金额"));
        else if (word == QStringLiteral("充"))
            ReceivedCaption->setText(QStringLiteral("实收金额"));
    } else if (window_ == CardMarkWindow) {
        const QString paint = QStringLiteral("background: #FDFFEE;");
        // On a points bill whose word is not 增 the consumption box is locked; with 增 and any rule
        // other than 手工输入 the points box is locked, since ValidatePoints computes the points from
        // the consumption.
        if (word != QStringLiteral("增")) {
            VbForm::SetLocked(txtField[6], true);
            txtField[6]->setStyleSheet(paint);
        } else {
            const vb::Variant markRule = GetAisSet(QStringLiteral("FMarkRule"));
            if (markRule.isNull() || vb::CStr(markRule) != QStringLiteral("手工输入")) {
                VbForm::SetLocked(txtField[8], true);
                txtField[8]->setStyleSheet(paint);
            }
        }
    }
}

// ---- the input chain ----------------------------------------------------------------------

QWidget* CardBillWindow::SetFocusByCode(int code)
{
    return form_.SetFocusByCode(code);
}

void CardBillWindow::MoveFocus(QWidget* control, VbForm::Direction direction)
{
    form_.MoveFocus(control, direction);
}

// ---- the card -----------------------------------------------------------------------------

bool CardBillWindow::LoadCard(const QString& number)
{
    // A card read for a count bill starts its payment over in cash.
    if (window_ == CardCntAddWindow) {
        // Reading a card on a count bill first puts the payment back to cash through the normal
        // choice path.
        Combo[2]->setCurrentIndex(Combo[2]->findText(QStringLiteral("现金")));
        PaymentKindClick();
    }
    const CardBillCard card = ReadCardForBill(AisConnection(), window_, number, Box(2));
    // Starts from whether the card may be used; a failed password check turns it to false.
    bool ok = card.Usable();
    if (card.Error.IsError())
        ShowErrMsg(QStringLiteral("读取会员卡资料失败！"), card.Error, windowTitle());
    else if (!card.Refusal.isEmpty())
        MsgBox(card.Refusal, window_ == CardMarkWindow ? vbInformation : vbCritical);
    else if (card.AskPassword && !VerifyCardPassword(vb::Trim(number)))
        ok = false;
    for (const CardBillBox& b : card.Display) {
        std::vector<QLineEdit*>& array = b.Card ? txtCard : txtField;
        if (b.Index >= 0 && static_cast<std::size_t>(b.Index) < array.size() && array[static_cast<std::size_t>(b.Index)])
            array[static_cast<std::size_t>(b.Index)]->setText(ok ? b.Text : QString());
    }
    ResetDataChanged();
    return ok;
}

bool CardBillWindow::ValidateControl(QWidget* control)
{
    // Boxes outside txtField, and unchanged boxes, are always accepted.
    if (form_.arrayOf(control) != QStringLiteral("txtField") || !VbForm::DataChanged(control))
        return true;
    const int index = form_.indexOf(control);
    bool ok = true;
    // The box's number written with two decimal places.
    const auto money = [this](int box) { return bills::Decimal::fromText(Box(box)).withPlaces(2).text(); };
    if (index == 4) {
        const vb::Variant date(Box(4));
        // An invalid date is replaced with today and the box is refused.
        if (vb::IsDate(date)) {
            SetBox(4, vb::CDate(date).date().toString(QStringLiteral("yyyy-MM-dd")));
        } else {
            MsgBox(QStringLiteral("输入单据日期无效。"), vbInformation);
            SetBox(4, CardBillToday());
            ok = false;
        }
    } else if (index == 5) {
        // CardSwipeBox decides what the box holds and calls LoadCard with the number to load.
        ok = cardBox_->CardNumberCompletion([this](const QString& n) { return LoadCard(n); });
    } else if (window_ == CardAddWindow && (index == 6 || index == 11)) {
        // The amount carries over to the money received and the cash part, the money received
        // to the cash part.
        const QString text = money(index);
        SetBox(index, text);
        if (index == 6)
            SetBox(11, text);
        SetBox(8, text);
    } else if (window_ == CardCntAddWindow && (index == 7 || index == 8 || index == 11)) {
        // The count, amount due and money received of a count bill are handled in
        // ValidateCountAmounts.
        ok = ValidateCountAmounts(index);
    } else if (window_ == CardMarkWindow && (index == 6 || index == 8)) {
        ok = ValidatePoints(index);
    } else if (window_ == CardAddWindow && index == 8) {
        // In the stored-value window the cash box is checked here, after boxes 6 and 11 were taken
        // by the branch above: the on-account figure is shown and a zero cash part is blanked.
        ShowOnAccount();
        SetBox(8, bills::Decimal::fromText(Box(8)).isZero() ? QString() : money(8));
    } else if (index == 6 && window_ == CardCntAddWindow) {
        QString code = Box(6);
        code.remove(QLatin1Char('\r'));
        code.remove(QLatin1Char('\n'));
        // The count window's item code is accepted when blank or found in the goods.
        ok = vb::Trim(code).isEmpty() || LookupGoods(code);
    }
    ResetDataChanged();
    // After the reset, a refused box is marked changed again so that it is validated the next time
    // it is left.
    if (!ok)
        VbForm::SetDataChanged(control, true);
    return ok;
}

// The points window's consumption and points boxes: entered without sign; leaving the
// consumption computes the points by the account set's expression.
bool CardBillWindow::ValidatePoints(int index)
{
    const vb::Variant wholeSetting = GetAisSet(QStringLiteral("FAddMarkExp"));
    // Points are rounded to whole numbers only when FAddMarkExp is exactly 取整.
    const bool whole = !wholeSetting.isNull() && vb::CStr(wholeSetting) == QStringLiteral("取整");
    // Negative consumption or points are refused with a message that names the box.
    if (bills::Decimal::fromText(Box(index)).sign() < 0) {
        MsgBox(index == 6 ? QStringLiteral("金额不能小于零！") : QStringLiteral("积分不能小于零！"), vbInformation);
        return false;
    }
    if (index == 8) {
        // Typed points are normalised by TypedCardMarkPoints; no expression runs.
        SetBox(8, TypedCardMarkPoints(Box(8), whole));
        return true;
    }
    if (!vb::Trim(Box(6)).isEmpty())
        SetBox(6, bills::Decimal::fromText(Box(6)).withPlaces(2).text());
    // The inputs come from boxes 8, 12, 6 and 5 and from hidden card boxes filled when the card
    // was read.
    const CardMarkInputs inputs{Box(8),
                                Box(12),
                                Box(6),
                                Box(5),
                                txtCard[4]->text(),
                                txtCard[5]->text(),
                                txtCard[6]->text(),
                                txtCard[12]->text(),
                                txtCard[10]->text(),
                                txtCard[8]->text(),
                                txtCard[7]->text(),
                                txtCard[11]->text()};
    const vb::Variant exp = GetAisSet(QStringLiteral("FMarkExp"));
    const CardMarkPoints points = ComputeCardMarkPoints(inputs, exp.isNull() ? QString() : vb::CStr(exp), whole);
    if (!points.Error.isEmpty())
        MsgBox(points.Error, vbInformation);
    SetBox(8, points.Points);
    return true;
}

// The count window's count, amount due and amount received; paying from the card, what is
// received never exceeds the card's balance.
bool CardBillWindow::ValidateCountAmounts(int index)
{
    using bills::Decimal;
    // The decimal places for counts and amounts are read each time this runs.
    const CardCntPlaces places = CardCntPlaces::Read();
    const bool fromCard = GatherType == QStringLiteral("储值卡");
    const Decimal balance = Decimal::fromText(txtCard[4]->text());
    // The amount received for an amount due: all of it, or what the card holds.
    const auto receive = [&](const QString& due) {
        // Paying from the card, with a balance of 30 and 50 due, box 8 receives 30; otherwise it
        // receives the whole amount due.
        SetBox(8, fromCard && balance < Decimal::fromText(due) ? balance.plainText() : due);
        Text1->clear();
    };
    if (index == 7) {
        const Decimal count = Decimal::fromText(Box(7));
        // A count whose absolute value exceeds 900000000000000 is emptied and refused.
        if ((count.sign() < 0 ? -count : count) > Decimal::fromInt(900000000000000)) {
            SetBox(7, QString());
            MsgBox(QStringLiteral("数量超出范围。"), vbInformation);
            return false;
        }
        const Decimal written = count.withPlaces(places.Qty);
        SetBox(7, written.text());
        // The amount due is the price times the rounded count at the amount places: a price of
        // 12.5 and a count of 3 give 37.5.
        SetBox(11, (Decimal::fromText(txtGoods[1]->text()) * written).withPlaces(places.Amount).text());
        receive(Box(11));
        return true;
    }
    if (index == 11) {
        SetBox(11, Decimal::fromText(Box(11)).withPlaces(2).text());
        receive(Box(11));
        return true;
    }
    // A card payment above the balance is lowered to the balance after the message.
    if (fromCard && balance < Decimal::fromText(Box(8))) {
        MsgBox(QStringLiteral("储值卡不能透支！"), vbInformation);
        SetBox(8, balance.plainText());
    }
    const Decimal received = Decimal::fromText(Box(8));
    const Decimal due = Decimal::fromText(Box(11));
    // Received 60 against 50 due gives 10: box 8 is cut to 50. Received 40 gives -10: box 8 stays
    // 40 and Text1 shows 10 with two places.
    const Decimal d = ((received.sign() < 0 ? -received : received) - due).roundedTo(4);
    Text1->clear();
    if (d.sign() > 0)
        SetBox(8, due.plainText());
    else if (d.sign() < 0)
        Text1->setText((-d).withPlaces(2).text());
    const Decimal shown = Decimal::fromText(Box(8));
    // Zero received leaves box 8 blank.
    SetBox(8, shown.isZero() ? QString() : shown.withPlaces(2).text());
    return true;
}

// A choice in the payment-kind list: 储值卡 pays from the bill's own card (its flag and, where
// the account set asks, its password), 免单 needs a supervisor holding QDQX each time; a
// refused choice shows the kind in force again.
// Every key the word list or the payment-kind list gets runs its choice anew, as a choice with
// the mouse does: the list takes the key first, then the word or kind it shows is applied once
// (the word list thus starts the bill afresh). A locked list takes no key.
bool CardBillWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool words = watched == Combo[1];
    const bool kinds = Combo.size() > 2 && watched == Combo[2];
    // Only key presses on an unlocked word list or payment-kind list are taken over here.
    if ((words || kinds) && event->type() == QEvent::KeyPress && !VbForm::Locked(static_cast<QWidget*>(watched))) {
        listKeyed_ = true;
        // The list handles the key first so that its current text already reflects the key;
        // listKeyed_ stops its activated signal from applying the choice too.
        watched->event(event);
        listKeyed_ = false;
        if (words)
            WordClick();
        else
            PaymentKindClick();
        // True keeps the key from being delivered to the list a second time.
        return true;
    }
    return VbDialog::eventFilter(watched, event);
}

void CardBillWindow::PaymentKindClick()
{
    const QString kind = Combo[2]->currentText();
    bool accepted = true;
    if (kind == QStringLiteral("储值卡")) {
        const vb::Variant rule = GetAisSet(QStringLiteral("FCardPwdRule"));
        if (vb::Trim(Box(5)).isEmpty()) {
            MsgBox(QStringLiteral("没有指定储值卡号！"), vbInformation);
            accepted = false;
        } else if (txtCard[5]->text().toUpper() != QStringLiteral("TRUE")) {
            MsgBox(QStringLiteral("指定会员卡不能用于结算！"), vbInformation);
            accepted = false;
        } else if (!rule.isNull() && vb::CStr(rule) == QStringLiteral("启用")) {
            // The password is asked only when FCardPwdRule is exactly 启用.
            accepted = VerifyCardPassword(vb::Trim(Box(5)));
        }
    } else if (kind == QStringLiteral("免单")) {
        const ApprovalResult approval = SupervisorApproval(this);
        // A cancelled approval is refused silently; an approval by an operator without QDQX is
        // refused with a message naming that operator.
        accepted = approval.Approved() && HasRight(QStringLiteral("QDQX"), approval.Rights);
        if (approval.Approved() && !accepted)
            MsgBox(QStringLiteral("操作员“") + approval.OperatorName + QStringLiteral("”没有免单结帐权限！"), vbInformation,
                   QStringLiteral("提示"));
    }
    if (accepted) {
        GatherType = kind;
        // Box 8 is zeroed and recomputed for the new kind: with 50 due it ends blank, and Text1
        // shows 50 on account.
        SetBox(8, QStringLiteral("0"));
        ValidateCountAmounts(8);
    }
    // The list shows GatherType again, so a refused choice puts back the kind in force before it.
    Combo[2]->setCurrentIndex(Combo[2]->findText(GatherType));
    SetFocusByCode(8);
    ApplyBillMode();
}

bool CardBillWindow::LookupGoods(const QString& code)
{
    // A blank code empties the item and goods boxes and counts as found.
    if (vb::Trim(code).isEmpty()) {
        SetBox(6, QString());
        for (QLineEdit* g : txtGoods)
            g->clear();
        VbForm::SetDataChanged(txtField[6], false);
        return true;
    }
    const CountGoods goods = ReadCountGoods(AisConnection(), code);
    // A read error is shown and the boxes are left unchanged.
    if (goods.Error.IsError()) {
        ShowErrMsg(QString(), goods.Error, QStringLiteral("提示"));
        return false;
    }
    // The boxes are filled even when the goods were not found; the result is false then.
    SetBox(6, goods.Code);
    txtGoods[0]->setText(goods.Name);
    txtGoods[1]->setText(goods.Price);
    if (!goods.Found)
        ShowErrMsg(QStringLiteral("此商品不存在！"), 0, QString(), QStringLiteral("提示"));
    // Box 6 is marked unchanged so that the validator does not look the code up again.
    VbForm::SetDataChanged(txtField[6], false);
    return goods.Found;
}

void CardBillWindow::ApplyItemLayout(const QString& layout)
{
    // With one fixed item the item row is hidden (the chain passes over it) and the count
    // with its amount due moves up into its place; the hidden price still prices the count.
    const bool single = layout == QStringLiteral("单品");
    // Hides or shows the item caption and code, the goods name with its caption, and the price
    // with its caption.
    for (QWidget* w : {static_cast<QWidget*>(LabGoods[0]), static_cast<QWidget*>(txtField[6]),
                       static_cast<QWidget*>(LabGoods[1]), static_cast<QWidget*>(txtGoods[0]),
                       static_cast<QWidget*>(LabGoods[3]), static_cast<QWidget*>(txtGoods[1])})
        w->setVisible(!single);
    const int up = single ? RowStep : 0;
    const auto place = [](QLabel* caption, QLineEdit* box, int top) {
        caption->move(caption->x(), Twips(top + 45));
        box->move(box->x(), Twips(top));
    };
    // The count row and the amount-due row move up by one row step in the single-item layout and
    // return to their places otherwise.
    place(LabGoods[2], txtField[7], Row0 + 2 * RowStep - up);
    place(CountDueCaption, txtField[11], Row0 + 3 * RowStep - up);
}

// ---- buttons, keys and the period ---------------------------------------------------------

void CardBillWindow::EndEntering()
{
    // Only the mode word changes; the header stays as it was.
    state_.ModeWord = CardBillModeBrowse;
}

bool CardBillWindow::SaveBill()
{
    // Re-entry returns false, so a nested caller treats it as a refused save.
    if (saving_)
        return false;
    saving_ = true;
    bool saved = false;
    if (window_ == CardAddWindow)
        saved = SaveStoredValue();
    else if (window_ == CardMarkWindow)
        saved = SavePoints();
    else
        saved = SaveCounts();
    // saving_ is cleared after the window's save returns, whatever its result.
    saving_ = false;
    return saved;
}

namespace {

// The header of the bill being entered, from the window's boxes.
void TakeHeader(CardBillWindow& w, CardBillHeader& bill)
{
    const auto box = [&w](int i) { return w.txtField[static_cast<std::size_t>(i)]->text(); };
    bill.SerialNum = box(0);
    bill.Period = box(1);
    bill.Group = box(2);
    bill.Num = box(3);
    bill.Date = box(4);
    bill.CardNo = box(5);
    bill.Note = box(9);
    bill.UserName = box(10);
    // The direction comes from the state, taken from the word when the bill was started or shown.
    bill.Direction = w.State().Direction;
}

// Checks and saves a bill as the card bills do: the boxes trimmed (the serial box kept), a
// refused check shown with the focus on its box, a refusal or failure of the save in its box,
// and the serial and number the save took written back. True when saved.
template <class Bill, class Check, class Save>
bool ShownSave(CardBillWindow& w, Bill& bill, Check check, Save save, int failureIcon)
{
    // The check runs on the values copied into the bill before the boxes are trimmed; the trimming
    // below changes only the boxes.
    const CardBillCheck checked = check(bill);
    // Trimming starts at box 1, so the serial in box 0 is kept as it is.
    for (std::size_t i = 1; i < w.txtField.size(); ++i)
        w.txtField[i]->setText(vb::Trim(w.txtField[i]->text()));
    if (!checked.Ok()) {
        MsgBox(checked.Message, vbInformation);
        if (checked.Focus >= 0)
            w.SetFocusByCode(checked.Focus);
        return false;
    }
    const CardBillSaveResult r = save(bill);
    // The serial and number are written back whatever the outcome, since a failed save may already
    // have numbered the bill.
    w.txtField[0]->setText(bill.SerialNum);
    w.txtField[3]->setText(bill.Num);
    // A refusal is shown as information titled 提示; any other failure uses the caller's icon and
    // the application's title.
    if (r.outcome == CardBillSaveResult::Outcome::Refused)
        MsgBox(r.StepMessage, vbInformation, QStringLiteral("提示"));
    else if (!r.Ok())
        MsgBox(r.FailureText(), failureIcon, G().AppTitle);
    return r.Ok();
}

} // namespace

bool CardBillWindow::SaveStoredValue()
{
    CardAddBill bill;
    TakeHeader(*this, bill);
    // The stored-value bill takes the amount, the maximum, the cash part, the money received, the
    // balance and the member code.
    bill.Amount = Box(6);
    bill.MaxMoney = Box(7);
    bill.Cash = Box(8);
    bill.Received = Box(11);
    bill.Money = Box(12);
    bill.ClientNo = txtCard[3]->text();
    return ShownSave(*this, bill, CheckCardAddBill, SaveCardAddBill, vbCritical);
}

bool CardBillWindow::SavePoints()
{
    CardMarkBill bill;
    TakeHeader(*this, bill);
    bill.Consume = Box(6);
    bill.Mark = Box(8);
    // A failed points save is shown with the information icon rather than the critical one.
    return ShownSave(*this, bill, CheckCardMarkBill, SaveCardMarkBill, vbInformation);
}

bool CardBillWindow::SaveCounts()
{
    CardCntAddBill bill;
    TakeHeader(*this, bill);
    bill.Incode = Box(6);
    bill.Qty = Box(7);
    bill.Received = Box(8);
    bill.Due = Box(11);
    bill.Price = txtGoods[1]->text();
    bill.ClientNo = txtCard[3]->text();
    bill.Money = txtCard[4]->text();
    bill.GatherType = GatherType;
    return ShownSave(
        *this, bill, CheckCardCntAddBill,
        [](CardCntAddBill& b) { return SaveCardCntAddBill(b, CardCntPlaces::Read()); }, vbCritical);
}

// ---- the toolbar and printing -------------------------------------------------------------

void CardBillWindow::ToolClick(const QString& key)
{
    if (key == QStringLiteral("钱箱")) {
        DrawerClick();
    } else if (key == QStringLiteral("打印")) {
        // Printing waits while a save runs; a browsed bill is printed at once, a bill being
        // entered is saved, printed and followed by a new bill.
        if (saving_)
            return;
        if (!state_.Adding()) {
            PrintBill();
        } else if (SaveBill()) {
            PrintBill();
            StartNewBill();
        }
    } else if (key == QStringLiteral("页面")) {
        OpenModalWindow(QStringLiteral("dlgPrnSetup"),
                        {{QStringLiteral("Tag"), QString()},
                         {QStringLiteral("Result"), QString()},
                         {QStringLiteral("StartTab"), QString()},
                         {QStringLiteral("SetupText"), state_.PrintSetup},
                         {QStringLiteral("Target"), state_.BillType}},
                        QStringLiteral("Result"), this);
        // The setup text is read back from the dialog's record; the old text stays when none is
        // there.
        state_.PrintSetup = ReadParam(QStringLiteral("dlgPrnSetup"), QStringLiteral("SetupText")).value_or(state_.PrintSetup);
    } else if (key == QStringLiteral("设置")) {
        OpenModalWindow(QStringLiteral("dlgOptions"),
                        {{QStringLiteral("Status"), QString()}, {QStringLiteral("StartTab"), QStringLiteral("3")}},
                        QStringLiteral("Status"), this);
    } else if (key == QStringLiteral("首张单") || key == QStringLiteral("上一张") || key == QStringLiteral("下一张")
               || key == QStringLiteral("末张单")) {
        const bool stepping = key == QStringLiteral("上一张") || key == QStringLiteral("下一张");
        const QString move = key == QStringLiteral("首张单")   ? QStringLiteral("TOP")
                             : key == QStringLiteral("上一张") ? QStringLiteral("PREV")
                             : key == QStringLiteral("下一张") ? QStringLiteral("NEXT")
                                                               : QStringLiteral("END");
        // The serial is truncated, so a box reading 12.7 gives 12.
        const qint32 serial = stepping ? static_cast<qint32>(std::trunc(vb::Val(Box(0)))) : 0;
        QString word = record_.Group;
        QString number;
        // Past the last bill 下一张 starts a new one, unless the operator kept the bill being
        // entered (the window is then still adding).
        if (!OpenBill(move, record_.Period, word, number, serial) && key == QStringLiteral("下一张")
            && !state_.Adding())
            StartNewBill();
    } else if (key == QStringLiteral("调阅")) {
        // 调阅 needs a card number in box 5.
        if (vb::Trim(Box(5)).isEmpty()) {
            MsgBox(QStringLiteral("没有指定会员卡！"), vbInformation, QStringLiteral("提示"));
            return;
        }
        OpenModalWindow(QStringLiteral("dlgSet"),
                        {{QStringLiteral("Kind"), QStringLiteral("CardCnt")},
                         {QStringLiteral("Mode"), QStringLiteral("获取编码")},
                         {QStringLiteral("Col1"), vb::Trim(Box(5))},
                         {QStringLiteral("Col2"), vb::Trim(Box(6))}},
                        QStringLiteral("Result"), this);
    }
    // The caption and word boxes are reapplied after every tool, including ones that did nothing.
    ApplyBillMode();
}

void CardBillWindow::PrintBill()
{
    // The print style comes from the DR entry of the setup, 58mm when absent.
    const QString style = GetLineValue(state_.PrintSetup, QStringLiteral("DR"), QStringLiteral("58mm"));
    const qint32 serial = static_cast<qint32>(std::trunc(vb::Val(Box(0))));
    // Only 58mm, 75mm and 120mm print as a slip and only 普通 as a page; any other style is refused.
    const bool slip = style == QStringLiteral("58mm") || style == QStringLiteral("75mm") || style == QStringLiteral("120mm");
    const bool page = style == QStringLiteral("普通");
    if (!slip && !page) {
        MsgBox(QStringLiteral("指定打印模式不存在！"), vbInformation, QStringLiteral("单据打印"));
        return;
    }
    // The device comes from the PL entry, "L" when absent.
    const QString device = GetLineValue(state_.PrintSetup, QStringLiteral("PL"), QStringLiteral("L"));
    // The count window always prints a slip, even in page style.
    if (window_ == CardCntAddWindow)
        PrintCardCntAddSlip(serial, state_.PrintSetup, device, style);
    else if (window_ == CardAddWindow && page)
        PrintCardAddPage(serial, state_.PrintSetup);
    else if (window_ == CardAddWindow)
        PrintCardAddSlip(serial, state_.PrintSetup, device, style);
    else if (page)
        PrintCardMarkPage(serial, state_.PrintSetup);
    else
        PrintCardMarkSlip(serial, state_.PrintSetup, device, style);
}

VbForm::Key CardBillWindow::PreviewKey(QKeyEvent* event)
{
    // True when no Shift, Control or Alt is held.
    const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    const bool counts = window_ == CardCntAddWindow;
    switch (event->key()) {
    case Qt::Key_F1:
        if (counts)
            MsgBox(QStringLiteral("F1       帮助   \n\rF2       存盘\n\rF3       选择商品\n\rF4       调阅\r\n"
                                  "F12     开钱箱"),
                   vbInformation, QStringLiteral("帮助"));
        else
            MsgBox(QStringLiteral("F1       帮助   \n\rF3       存盘\n\rF4       选择窗口\n\rF5       向下\n\r"
                                  "F6       向上\r\nF12      开钱箱"),
                   vbInformation, QStringLiteral("帮助"));
        return VbForm::Key::Used;
    case Qt::Key_F2:
        // F2 saves only in the count window; in the other windows F3 saves, while in the count
        // window F3 opens the goods picker.
        if (counts)
            CmdClick(1);
        return VbForm::Key::Used;
    case Qt::Key_F3:
        if (counts)
            GoodsPicker();
        else
            CmdClick(1);
        return VbForm::Key::Used;
    case Qt::Key_F4:
        if (counts)
            if (QAction* a = ToolButton(QStringLiteral("调阅")))
                a->trigger();
        return VbForm::Key::Used;
    case Qt::Key_F5:
    case Qt::Key_F6:
        // With a modifier held, F5 and F6 go on as ordinary keys.
        if (!plain)
            return VbForm::Key::Default;
        if (QWidget* active = form_.activeControl())
            MoveFocus(active, event->key() == Qt::Key_F5 ? VbForm::Direction::Next : VbForm::Direction::Previous);
        return VbForm::Key::Used;
    case Qt::Key_F12:
        if (!plain)
            return VbForm::Key::Default;
        DrawerClick();
        return VbForm::Key::Used;
    default:
        return VbForm::Key::Default;
    }
}

void CardBillWindow::DrawerClick()
{
    QAction* drawer = ToolButton(QStringLiteral("钱箱"));
    // A hidden drawer button disables F12 as well, so FDoorRule 不启用 stops both.
    if (!drawer || !drawer->isVisible())
        return;
    const vb::Variant io = GetAisSet(QStringLiteral("FDoorIO"));
    // The drawer is opened through the FDoorIO setting, empty when Null, and the print setup.
    OpenCashBox(io.isNull() ? QString() : vb::CStr(io), state_.PrintSetup);
}

void CardBillWindow::GoodsPicker()
{
    // Line breaks are removed from the code before it is written back and passed to the picker.
    QString code = Box(6);
    code.remove(QLatin1Char('\r'));
    code.remove(QLatin1Char('\n'));
    SetBox(6, code);
    // The goods picker opens through the registry; it leaves the picked code in its record.
    OpenModalWindow(QStringLiteral("dlgGoods"),
                    {{QStringLiteral("Mode"), QStringLiteral("获取编码")},
                     {QStringLiteral("Kind"), QStringLiteral("GOODS")},
                     {QStringLiteral("Code"), vb::Trim(code)},
                     {QStringLiteral("StorageNo"), QString()}},
                    QStringLiteral("Mode"), this);
    // The picked code is looked up, filling the goods boxes; an empty result clears them.
    LookupGoods(ReadParam(QStringLiteral("dlgGoods"), QStringLiteral("Code")).value_or(QString()));
    // Focus goes to the count box after picking.
    SetFocusByCode(7);
}

void CardBillWindow::PeriodClick()
{
    PeriodChosen(PeriodPopupMenuBeside(CmdPeriod, periodMenu_, true));
}

void CardBillWindow::PeriodChosen(qint32 chosen)
{
    // While entering, a refusal at the abandon question leaves everything as it was.
    if (state_.ModeWord != CardBillModeBrowse && !ConfirmAbandon())
        return;
    // Choice 0 means all periods.
    SetBox(1, chosen == 0 ? CardBillAllPeriods : QString::number(chosen));
    state_.ModeWord = CardBillModeBrowse;
    // The record takes "*" for all periods, the number otherwise.
    record_.Period = Box(1) == CardBillAllPeriods ? QStringLiteral("*") : Box(1);
    QString word = record_.Group;
    QString number;
    if (!OpenBill(QStringLiteral("TOP"), record_.Period, word, number, 0))
        ClearBill();
    ApplyBillMode();
}

// ---- registration -------------------------------------------------------------------------

namespace {

template <class Record>
void RegisterCardBill(const QString& window, Record& record)
{
    // The create function captures the record by reference, so every window of one kind shares its
    // single parameter record.
    RegisterWindow(window, WindowClass{
        .create = [window, &record](QWidget* owner) -> QWidget* { return new CardBillWindow(window, record, owner); },
        .load = {},
        .record = GadgetRecord(record),
    });
}

} // namespace

void registerCardBillWindows()
{
    // Binds each window name to its own global parameter record.
    RegisterCardBill(CardAddWindow, CardAddParam);
    RegisterCardBill(CardMarkWindow, CardMarkParam);
    RegisterCardBill(CardCntAddWindow, CardCntAddParam);
}
