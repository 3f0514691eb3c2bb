/*
 * Runs the film ticket sale or return bill (售票单 or 退票单). build lays out a fixed, twip-based form
 * and registers its controls with VbForm; load then reads the settings, checks the bill name and
 * the operator's right, binds the boxes to the ICFilmSales columns and starts a new bill.
 * SalesParam.Mode switches the window between two states: a new bill, whose boxes are open and
 * whose time follows a timer, and browse, where OpenBill shows a saved bill locked. Leaving a
 * changed box of a new bill runs ValidateTicketControl, which reads the member card and its count
 * item, checks dates and discounts and reprices through RecalcTicketBill; GatherBill turns the
 * boxes and bill_ into the TicketBill that SaveTicketBill checks and writes. The flags
 * gatherBusy_, roundOffBusy_, recalculating_ and saving_ stop handlers from running again while
 * code changes the controls they watch.
 */
#include "tickets/ui/frmsalesfilm.h"

#include "cards/ui/cardswipebox.h"
#include "cards/ui/frmcardpassword.h"
#include "core/aissettings.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/boundfields.h"
#include "core/ui/classtree.h"
#include "core/ui/periodmenu.h"
#include "core/ui/reportrequest.h"
#include "expr/compstr.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "platform/db/recordset.h"
#include "platform/ui/billtoolbar.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "printing/ui/printjobs.h"
#include "sale/salemoney.h"
#include "sale/salesparam.h"
#include "tickets/filmtext.h"
#include "tickets/ticketcard.h"
#include "tickets/ticketsave.h"
#include "tickets/ui/dlgfilmlist.h"
#include "users/ui/frmlogin.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using bills::Decimal;
using vb::Currency;

namespace {

// Line break used inside the message box texts and the bill number prompt; the help text joins its
// lines with its own "\n\r" instead.
const QString NewLine = QStringLiteral("\r\n");

// Every position in this file is in design units that Twips converts to pixels, so the layout
// keeps its proportions; x and y are relative to the parent widget given.
void place(QWidget* w, int x, int y, int width, int height)
{
    w->setGeometry(Twips(x), Twips(y), Twips(width), Twips(height));
}

// A caption sits 40 twips below the y of the box beside it, so a 240-twip caption lines up with a
// 300-twip box. The caption is returned so that load can colour it red for returns.
QLabel* label(QWidget* parent, const QString& text, int x, int y, int width = 900)
{
    auto* l = new QLabel(text, parent);
    place(l, x, y + 40, width, 240);
    return l;
}

// A box's number: the number it shows, also where a browsed bill put the currency format
// around it ("￥30.00" reads as 30, not as a text that does not begin with a number).
Currency boxMoney(const QLineEdit* box) { return TicketNumber(ShownNumberText(box->text().trimmed())); }
// The Decimal reading of the same text, for the discount rate, the points and the ticket count,
// which are not money.
Decimal boxNumber(const QLineEdit* box) { return Decimal::fromText(ShownNumberText(box->text().trimmed())); }

// Card flags arrive as text: "true" in any letter case counts as true, and everything else, the
// empty text too, is false.
bool isTrueText(const QString& text) { return text.toUpper() == u"TRUE"; }

} // namespace

// The constructor builds every control at once; the database work waits for load, which the
// registry runs after creation.
FrmSalesFilm::FrmSalesFilm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSalesFilm"));
    setWindowTitle(QStringLiteral("Korvex软件"));
    build();
}

FrmSalesFilm::~FrmSalesFilm() = default;

// Builds the fixed layout and ties every control to the VbForm helper: codes, focus chain, bound
// columns, locks and tab stops. Order matters here: the boxes must exist before the sections place
// them, and the toolbar buttons before their menus are hung on them.
void FrmSalesFilm::build()
{
    resize(Twips(10830), Twips(7305));
    ToolBar = new QToolBar(this);
    ToolBar->setGeometry(0, 0, Twips(10830), Twips(500));
    struct Button {
        const char* key;
        const char* caption;
        const char* tip;
    };
    // Each entry gives the button's key (also its action data and its key in buttons), its caption
    // and its tip; a click sends the key to ToolBar_ButtonClick. load renames 调阅 for returns, so
    // buttons must be looked up by key, never by position.
    const Button design[] = {
        {"上一张", "上一张", "指向上一张单据"},         {"下一张", "下一张", "指向下一张单据"},
        {"定位", "定位", "快速定位单据"},               {"保存", " 保存 ", "保存单据[F2]"},
        {"打印", " 打印 ", "打印单据"},                 {"钱箱", "钱箱", "钱箱开启[F12]"},
        {"调阅", "调阅", "调阅会员消费记录[F11]"},      {"设置", "设置", "设置"},
        {"积分显示", "积分显", ""},                     {"增加", "增加", "增加单据明细[F6]"},
        {"修改", "修改", "修改单据明细[F8]"},           {"删除", "删除", "删除一条单据明细"},
        {"取消", "取消", "取消增加/修改单据明细[ESC]"}, {"帮助", "帮助", ""},
        {"关闭", "关闭", "关闭"},
    };
    for (const Button& b : design) {
        QAction* a = ToolBar->addAction(QString::fromUtf8(b.caption));
        a->setToolTip(QString::fromUtf8(b.tip));
        a->setData(QString::fromUtf8(b.key));
        buttons[QString::fromUtf8(b.key)] = a;
        connect(a, &QAction::triggered, this, [this, a] { ToolBar_ButtonClick(a->data().toString()); });
    }
    // Hangs a drop-down menu on a button made above. An item whose text is "-" becomes a
    // separator; every other item sends its key to ToolBar_ButtonMenuClick.
    const auto addMenu = [this](const char* key, std::initializer_list<std::pair<const char*, const char*>> items) {
        auto* menu = new QMenu(this);
        for (const auto& [itemKey, text] : items) {
            if (QString::fromUtf8(text) == u"-") {
                menu->addSeparator();
                continue;
            }
            QAction* item = menu->addAction(QString::fromUtf8(text));
            item->setData(QString::fromUtf8(itemKey));
            connect(item, &QAction::triggered, this, [this, item] { ToolBar_ButtonMenuClick(item->data().toString()); });
        }
        buttons[QString::fromUtf8(key)]->setMenu(menu);
    };
    addMenu("定位", {{"首张单", "首张单"}, {"末张单", "末张单"}, {"-", "-"}, {"指定单号", "指定单号"}, {"帐单浏览", "帐单浏览"}});
    addMenu("打印", {{"打印", "单据打印"}, {"页面", "页面设置"}});

    LblBillName = new QLabel(this);
    LblBillName->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("宋体"), 18);
    big.setBold(true);
    LblBillName->setFont(big);
    place(LblBillName, 3500, 560, 3800, 450);

    // The 37 boxes txtField0 to txtField36 start hidden, and the index is the bill column bound
    // further down. The sections below reparent and show the boxes they place; the others stay
    // hidden on the window but still carry bill values such as cash, cost or warehouse.
    for (int i = 0; i <= 36; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtField%1").arg(i));
        box->hide();
        txtField.push_back(box);
    }
    // Three areas: the card strip, the film panel (with FmSK, the stored-value payment frame,
    // inside it) and the bottom strip. FmSK starts disabled and follows the stored-value option
    // through EnableCardPayPanel.
    auto* card = new QWidget(this);
    place(card, 105, 1560, 10605, 765);
    auto* film = PicFilm = new QWidget(this);
    place(film, 105, 2340, 10605, 4320);
    auto* bottom = Pic2 = new QWidget(this);
    place(bottom, 105, 6750, 10635, 480);
    FmSK = new QWidget(film);
    place(FmSK, 120, 3030, 4455, 1170);
    FmSK->setEnabled(false);

    // Header boxes.
    const auto header = [this](int index, const char* caption, int x, int y, int width) {
        label(this, QString::fromUtf8(caption), x - 800, y);
        txtField[index]->setParent(this);
        place(txtField[index], x, y, width, 300);
        txtField[index]->show();
    };
    // Each header caption stands 800 twips left of its box. Serial, period and word get no tab
    // stop and are filled by the window itself.
    header(19, "工作端：", 900, 1100, 900);
    header(12, "操作员：", 2700, 1100, 950);
    header(0, "流水号：", 900, 620, 1300);
    header(1, "期  间：", 4500, 1100, 800);
    header(2, "单字：", 6500, 1100, 600);
    header(3, "单据号：", 8000, 620, 1300);
    header(4, "时间：", 8000, 1100, 2200);
    CmdPeriod = new QPushButton(QStringLiteral("…"), this);
    CmdPeriod->setToolTip(QStringLiteral("选择期间"));
    place(CmdPeriod, 5320, 1100, 300, 300);
    ChkDate = new QCheckBox(this);
    ChkDate->setToolTip(QStringLiteral("指定时间"));
    place(ChkDate, 10250, 1120, 300, 260);
    // A nudge for the bill number: each step changes the number in box 3 by the step, and the bar
    // snaps back to 0 (VScroll1_Change). Its Tag holds the offset, kept at 0.
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setRange(-32767, 32767);
    VScroll1->setValue(0);
    place(VScroll1, 9320, 620, 240, 300);
    VScroll1->setProperty("Tag", QStringLiteral("0"));
    connect(VScroll1, &QScrollBar::valueChanged, this, &FrmSalesFilm::VScroll1_Change);

    // The card strip.
    label(card, QStringLiteral("卡号(＋)："), 60, 60);
    txtField[14]->setParent(card);
    place(txtField[14], 900, 60, 1800, 300);
    txtField[14]->show();
    // Seven read-only boxes showing the card's client and balances, four on the first row and
    // three on the second: x = 2800 + (i % 4) × 1950, so i = 5 lands at x 4750, y 420. Their order
    // is the key order in ShowTicketCard.
    const char* looks[] = {"客户名称：", "消费次数：", "消费金额：", "卡片类型：", "储值金额：", "累计积分：", "计次总数："};
    for (int i = 0; i < 7; ++i) {
        const int x = 2800 + (i % 4) * 1950, y = i < 4 ? 60 : 420;
        label(card, QString::fromUtf8(looks[i]), x, y);
        auto* look = new QLineEdit(card);
        look->setReadOnly(true);
        look->setObjectName(QStringLiteral("txtLook%1").arg(i));
        place(look, x + 900, y, 1000, 300);
        txtLook.push_back(look);
    }

    // The film panel.
    const auto filmBox = [&](int index, const char* caption, int y) {
        QLabel* l = label(film, QString::fromUtf8(caption), 120, y);
        txtField[index]->setParent(film);
        place(txtField[index], 1100, y, 3400, 300);
        txtField[index]->show();
        return l;
    };
    // The film boxes are filled from the selected showing (TakeSelectedShowing). The captions for
    // count and amount go into returnCaptions_ for the red look of returns.
    filmBox(32, "影片名称：", 100);
    filmBox(33, "票    价：", 500);
    filmBox(34, "场次时间：", 900);
    filmBox(35, "放 映 厅：", 1300);
    returnCaptions_ = {filmBox(36, "购票数量：", 1700), filmBox(18, "金额：", 2100)};
    payLabel_ = label(film, QStringLiteral("结算方式："), 120, 2550);
    // Nine payment kinds, of which only 0 (stored-value card) and 8 (count card) are shown. The
    // others stay hidden on the window but are still ticked when a saved bill is opened. The index
    // is the one ChkGatherOpt_Click uses, and focus codes 400 and 408 (F2, F3) reach the two shown
    // options.
    for (int i = 0; i <= 8; ++i) {
        static const char* captions[] = {"储值卡(F2)", "现金", "挂帐", "本店", "现金券", "信用卡", "支  票", "其它", "计次卡(F3)"};
        auto* chk = new QCheckBox(QString::fromUtf8(captions[i]), i == 0 || i == 8 ? film : this);
        chk->setObjectName(QStringLiteral("ChkGatherOpt%1").arg(i));
        if (i == 0)
            place(chk, 1100, 2780, 1400, 260);
        else if (i == 8)
            place(chk, 2700, 2780, 1400, 260);
        else
            chk->hide();
        ChkGatherOpt.push_back(chk);
        connect(chk, &QCheckBox::clicked, this, [this, i] { ChkGatherOpt_Click(i); });
    }
    // The payment frame holds the discount rate, the amount after discount, the round-off and the
    // card amount; their captions turn red in returns.
    returnCaptions_.push_back(label(FmSK, QStringLiteral("折扣(F4)"), 60, 60, 800));
    txtField[15]->setParent(FmSK);
    place(txtField[15], 900, 60, 800, 300);
    returnCaptions_.push_back(label(FmSK, QStringLiteral("％"), 1720, 60, 200));
    returnCaptions_.push_back(label(FmSK, QStringLiteral("折后金额"), 2100, 60, 800));
    txtField[6]->setParent(FmSK);
    place(txtField[6], 2950, 60, 1300, 300);
    // Only option 0 (抹零, round-off) is shown, in the frame; option 1 stays hidden and out of the
    // focus walk.
    for (int i = 0; i <= 1; ++i) {
        auto* chk = new QCheckBox(i == 0 ? QStringLiteral("抹零") : QStringLiteral("免浴资"), i == 0 ? FmSK : this);
        if (i == 0)
            place(chk, 60, 500, 800, 260);
        else
            chk->hide();
        ChkYSOpt.push_back(chk);
        connect(chk, &QCheckBox::clicked, this, [this, i] { ChkYSOpt_Click(i); });
    }
    txtField[26]->setParent(FmSK);
    place(txtField[26], 900, 500, 800, 300);
    returnCaptions_.push_back(label(FmSK, QStringLiteral("刷卡金额"), 2100, 500, 800));
    txtField[16]->setParent(FmSK);
    place(txtField[16], 2950, 500, 1300, 300);
    for (int i : {15, 6, 26, 16})
        txtField[i]->show();
    // The showings tree of ICFILMLIST, filled by LoadClassTree. TakeSelectedShowing reads a child
    // node's parent text as the film and the child's text as the showing.
    tvwCls = new QTreeWidget(film);
    tvwCls->setHeaderHidden(true);
    // a double click takes the node and expands it (the view's own toggle would close it again)
    tvwCls->setExpandsOnDoubleClick(false);
    place(tvwCls, 5670, 0, 4875, 3930);
    treeTitle_ = new QLabel(QStringLiteral("片次设置列表↑"), film);
    place(treeTitle_, 5670, 4020, 2000, 240);
    // Opens dlgFilmList; the tree reloads afterwards only when the list reports a change.
    CmdFilmList = new QPushButton(QStringLiteral("片次设置>>"), film);
    place(CmdFilmList, 9200, 3980, 1300, 300);
    connect(CmdFilmList, &QPushButton::clicked, this, &FrmSalesFilm::CmdFilmList_Click);
    // TakeSelectedShowing does nothing outside a new bill, so browsing a saved bill keeps its film
    // values; a null item is simply not expanded.
    connect(tvwCls, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        TakeSelectedShowing();
        if (item)
            item->setExpanded(true);
    });
    connect(CmdPeriod, &QPushButton::clicked, this, &FrmSalesFilm::CmdPeriod_Click);

    // The bottom strip.
    for (int i = 0; i <= 5; ++i) {
        // Six lists: 0 (employees) is shown in the bottom strip, the others stay hidden on the
        // window. 1 holds bill words, 3 cash registers and 4 warehouses; 5 is still checked on
        // leave (FieldLeave).
        auto* combo = new QComboBox(i == 0 ? bottom : this);
        combo->setObjectName(QStringLiteral("Combo%1").arg(i));
        if (i != 0)
            combo->hide();
        Combo.push_back(combo);
    }
    label(bottom, QStringLiteral("业务："), 60, 60, 600);
    place(Combo[0], 650, 60, 1500, 300);
    // The employee number box shares the list's place; load shows one of the two according to
    // FSalesEmployeeOption.
    txtField[9]->setParent(bottom);
    place(txtField[9], 650, 60, 1500, 300);
    const auto strip = [&](int index, const char* caption, int x, int width) {
        label(bottom, QString::fromUtf8(caption), x, 60, 600);
        txtField[index]->setParent(bottom);
        place(txtField[index], x + 600, 60, width, 300);
        txtField[index]->show();
    };
    strip(10, "发货：", 2300, 1200);
    strip(11, "审核：", 4200, 1200);
    strip(8, "备注：", 6100, 3800);
    // Picking a name looks the employee up by name, which writes the number into box 9; a cleared
    // pick clears the number.
    connect(Combo[0], qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index < 0)
            txtField[9]->clear();
        else
            LoadTicketEmployee(QStringLiteral("FNAME"), Combo[0]->itemText(index));
    });
    // Picking a word puts it into box 2 and proposes the serial and the number for that word.
    connect(Combo[1], qOverload<int>(&QComboBox::activated), this, [this](int index) {
        txtField[2]->setText(index < 0 ? QString() : Combo[1]->itemText(index));
        ProposeNumber(txtField[2]->text());
    });
    // The warehouse of the bill follows the list, also where the window selects the entry. No
    // entry selected leaves the warehouse as it is: one the list has no entry for (its number is
    // cut to three characters there) stays the bill's.
    connect(Combo[4], &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            txtField[20]->setText(Combo[4]->itemText(index).left(3).trimmed());
    });

    // Started with one-second ticks by StartNewBill and stopped by SetBrowseMode and on close; it
    // keeps the time box current.
    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &FrmSalesFilm::Timer1_Timer);

    // Codes, chain and changed marks.
    form_.addArray(QStringLiteral("txtField"), 0, txtField);
    // Codes: txtField n is n, txtLook n is 100 + n, ChkGatherOpt n is 400 + n and Combo n is 500 +
    // n. SetTicketFocusByCode and the chain use these codes, with 8888 standing for the tree.
    form_.addArray(QStringLiteral("txtLook"), 100, txtLook);
    form_.addArray(QStringLiteral("ChkGatherOpt"), 400, ChkGatherOpt);
    form_.addArray(QStringLiteral("Combo"), 500, Combo);
    // From the tree the walk goes on to the count box (36) and back to the serial (0), as
    // MoveTicketFocus also does.
    form_.setLinks(tvwCls, 36, 0);
    form_.setLinks(ChkYSOpt[0], 26, 0);
    // Each triple is a code, the code after it and the code before it, with -1 ending the walk.
    // The card box 14 leads to the film name 32, then through 33 to 36, the two card options 400
    // and 408, the employee list 500 and on to the note 8.
    form_.setChain({{1, 501, -1},   {501, -1, -1}, {2, 3, 501},   {502, -1, -1},  {3, 4, 502},   {4, 14, 3},
                    {14, 32, 505},  {32, 33, 14},  {33, 34, 32},  {34, 35, 33},   {35, 36, 34},  {36, 400, 35},
                    {400, 408, 36}, {408, 500, 400}, {500, 10, 408}, {10, 11, 500}, {11, 8, 10},  {8, -1, 11},
                    {15, 6, 36},    {6, 26, 15},   {26, 16, 6},   {16, 29, 26},   {18, 400, 36}, {24, 7, 26},
                    {17, 9, 16},    {9, 9, 22},    {19, 12, -1},  {12, 504, 19},  {0, 504, 503}, {100, 101, 14},
                    {101, 102, 100}, {102, 103, 101}, {103, 104, 102}, {104, 105, 103}, {105, 106, 104},
                    {106, 32, 105}});
    // Boxes and lists outside the focus walk: -1 in both directions.
    for (int i : {5, 7, 13, 20, 21, 22, 23, 25, 27, 28, 29, 30, 31})
        form_.setLinks(txtField[std::size_t(i)], -1, -1);
    for (int i = 1; i <= 5; ++i)
        form_.setLinks(Combo[std::size_t(i)], -1, -1);
    form_.setLinks(ChkGatherOpt[6], -1, -1);
    form_.setLinks(ChkYSOpt[1], -1, -1);
    VbForm::SetKeptKeys(tvwCls, VbForm::OwnKeys::None);
    // The columns of ICFilmSales the boxes are bound to: the opening takes each box's input
    // type and length from its column.
    const std::pair<int, const char*> fields[] = {
        {0, "FSerialNum"}, {1, "FPeriod"}, {2, "FGroup"}, {3, "FNum"}, {4, "FDate"}, {5, "FClientNo"},
        {6, "FIamt"}, {7, "FCashGathering"}, {8, "FNote"}, {9, "FEmployeeNo"}, {10, "F发货人"},
        {11, "F收货人"}, {12, "F制单人"}, {13, "FInIamt"}, {14, "FCardNo"}, {15, "FRebateRate"},
        {16, "FCardGathering"}, {17, "FGiveChange"}, {18, "FSamt"}, {19, "FPosNo"}, {20, "FStorageNo"},
        {21, "FAddMark"}, {22, "FJZGathering"}, {23, "FQDGathering"}, {25, "FCntJE"}, {26, "抹零"},
        {27, "FJQGathering"}, {28, "免浴资"}, {29, "FXYGathering"}, {30, "FZPGathering"}, {31, "FQTGathering"},
        {32, "FFilmName"}, {33, "FFilmSnprc"}, {34, "FFilmTime"}, {35, "FFilmRoom"}, {36, "FFilmQty"}};
    // Box 24, the receivable, has no column; CalcTicketReceivable always computes it.
    for (const auto& [i, name] : fields)
        SetDataField(txtField[std::size_t(i)], QString::fromUtf8(name));
    VbForm::SetTag(txtField[14], QStringLiteral("-3"));
    // Every box starts locked, and typing marks it changed, which makes leaving it run
    // ValidateTicketControl. The card box gets no key filter because CardSwipeBox takes its keys.
    for (QLineEdit* box : txtField) {
        VbForm::SetLocked(box, true);
        connect(box, &QLineEdit::textEdited, this, [box] { VbForm::SetDataChanged(box, true); });
        // The card box takes its keys through the card reader rule (load).
        if (box != txtField[14])
            InstallKeyFilter(box);
        InstallFocusColors(box);
    }
    VbForm::SetLocked(txtField[15], false);
    // LockTicketFields only unlocks boxes that have a tab stop, so these lists decide which boxes
    // a new bill opens for typing. Discount 15 gets none here, but SetupTicketDiscountControls may
    // give it one.
    for (int i : {3, 4, 14, 32, 33, 34, 35, 36, 9, 10, 11, 8})
        VbForm::SetTabStop(txtField[std::size_t(i)], true);
    for (int i : {19, 12, 0, 1, 2, 18, 15, 6, 26, 16})
        VbForm::SetTabStop(txtField[std::size_t(i)], false);
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });
    // Up and Down move back and forward along the chain; any other moving key counts as Enter.
    form_.setMover([this](QWidget* control, const QKeyEvent* e) {
        MoveTicketFocus(control, e->key() == Qt::Key_Up     ? QStringLiteral("UP")
                                 : e->key() == Qt::Key_Down ? QStringLiteral("DOWN")
                                                            : QStringLiteral("ENTER"));
    });
    form_.setValidator([this](QWidget* control, VbForm::Leave how) { return FieldLeave(control, how); });
}

// ---- opening --------------------------------------------------------------------------------

void FrmSalesFilm::load()
{
    // Takes the shared account-set connection for the window's life; a non-empty text is the error
    // from opening it. closeEvent releases it.
    const QString error = ais_.Take();
    // A refusal shows the text and leaves "ERROR" in SalesParam.Mode for the opener to read.
    const auto refuse = [this](const QString& text) {
        MsgBox(text + NewLine, vbCritical, SalesParam.BillName);
        SalesParam.Mode = QStringLiteral("ERROR");
    };
    if (!error.isEmpty())
        return refuse(QStringLiteral("打开帐套数据库失败！") + NewLine + error);
    comp_ = std::make_unique<CompStr>();
    // The parameters are trimmed once here; Mode is upper-cased, though StartNewBill overwrites it
    // anyway.
    SalesParam.Mode = SalesParam.Mode.trimmed().toUpper();
    SalesParam.Group = SalesParam.Group.trimmed();
    SalesParam.Num = SalesParam.Num.trimmed();
    SalesParam.Period = SalesParam.Period.trimmed();
    SalesParam.SerialNum = SalesParam.SerialNum.trimmed();
    SalesParam.BillName = SalesParam.BillName.trimmed();

    // Settings for the window's life.
    amountDecimals_ = int(vb::Val(TicketSetting("FDecimalJE")));
    moneyFormat_ = TicketSetting("FCurrencyFormat");
    countItemCode_ = TicketSetting("FCntIncode").trimmed();
    // Only this exact rule text allows typing a card number; otherwise the card box stays locked
    // in new bills and numbers come through the reader.
    cardKeyboard_ = TicketSetting("读卡规则") == u"允许键盘输入";
    const TicketDisplaySettings display = TicketDisplaySettings::Read();
    // An invalid display port is reported but does not stop the opening.
    if (display.Invalid)
        MsgBox(QStringLiteral("顾客显示屏连接串型端口无效！"), vbCritical, windowTitle());
    displayPort_ = display.Port;
    displaySettings_ = display.Settings;
    displayDigits_ = display.Digits;
    const QString door = TicketSetting("FDoorRule");
    // Any other door rule leaves the drawer button as it was built.
    if (door == u"不启用")
        buttons[QStringLiteral("钱箱")]->setVisible(false);
    else if (door == u"启用")
        buttons[QStringLiteral("钱箱")]->setVisible(true);

    const QString name = SalesParam.BillName;
    // Only these two bill names are accepted, and the name decides between sale and return.
    if (name != u"售票单" && name != u"退票单")
        return refuse(QStringLiteral("制定单据名称错误！"));
    if (!HasRight(name, G().OperatorRights))
        return refuse(QStringLiteral("您无“") + name + QStringLiteral("”权限！"));
    // A return turns the amounts negative through amountSign_, uses the word 退销, shows the money
    // boxes and their captions in red, and turns 调阅 into 引入. That button is filed again under 引入单据
    // so that F11 and ToolBar_ButtonClick find it.
    const bool returns = name == u"退票单";
    amountSign_ = returns ? -1 : 1;
    SalesParam.Group = returns ? QStringLiteral("退销") : QStringLiteral("销");
    LblBillName->setText(name);
    if (returns) {
        QPalette red = palette();
        red.setColor(QPalette::WindowText, QColor(255, 0, 0));
        red.setColor(QPalette::Text, QColor(255, 0, 0));
        for (int i : {36, 18, 15, 26, 6, 16})
            txtField[std::size_t(i)]->setPalette(red);
        for (QLabel* caption : returnCaptions_)
            caption->setPalette(red);
        ChkYSOpt[0]->setPalette(red);
        LblBillName->setPalette(red);
        QAction* pick = buttons[QStringLiteral("调阅")];
        pick->setText(QStringLiteral("引入"));
        pick->setToolTip(QStringLiteral("选择要退单的结帐单"));
        pick->setData(QStringLiteral("引入单据"));
        buttons.erase(QStringLiteral("调阅"));
        buttons[QStringLiteral("引入单据")] = pick;
    }
    SetBillToolTips(buttons, name);
    buttons[QStringLiteral("取消")]->setToolTip(QStringLiteral("取消增加/修改") + name + QStringLiteral("明细"));
    buttons[QStringLiteral("删除")]->setToolTip(QStringLiteral("删除一条") + name + QStringLiteral("明细"));
    // The settings button (the price formula) is enabled only for level A operators.
    buttons[QStringLiteral("设置")]->setEnabled(G().OperatorLevel == u"A");
    txtField[2]->setText(SalesParam.Group);
    const QString employeeOption = TicketSetting("FSalesEmployeeOption");
    // Any other option leaves the list shown and the number box hidden, as built.
    if (employeeOption == u"输入编号") {
        txtField[9]->show();
        Combo[0]->hide();
    } else if (employeeOption == u"列表选择") {
        txtField[9]->hide();
        Combo[0]->show();
    }
    // Binds each box to its ICFilmSales column for input type and length; a non-empty result is
    // the error text.
    const QString bound = BindFieldTypes(QStringLiteral("SELECT * FROM ICFilmSales"), AisConnection(), txtField, false);
    if (!bound.isEmpty())
        return refuse(bound);
    VbForm::SetTag(txtField[3], QStringLiteral("3"));
    VbForm::SetTag(txtField[4], QStringLiteral("7"));
    // The date box takes a time of day too ("yyyy-MM-dd HH:mm:ss"), not only the column's date.
    SetMaxLength(txtField[4], 19);
    VbForm::SetTag(txtField[14], QStringLiteral("-3"));
    cardBox_ = new CardSwipeBox(txtField[14], cardKeyboard_);
    LoadLists();
    // The window takes the account set's current period, then opens a new bill.
    SalesParam.Period = vb::CStr(GetAisSet(QStringLiteral("FCurrPeriod"), QStringLiteral("处理NULL=T")));
    StartNewBill();
}

void FrmSalesFilm::LoadLists()
{
    db::Connection& conn = AisConnection();
    db::Recordset rs;
    Combo[4]->clear();
    VbForm::SetTag(Combo[4], QStringLiteral("-1"));
    // Entries read "number|name", with the number padded or cut to three characters: "5" becomes
    // "5  |…" and "1234" becomes "123|…". The tag keeps the index of the operator's warehouse (-1
    // when there is none), which StartNewBill selects.
    if (rs.Open(QStringLiteral("SELECT FStorageNo, FName FROM MMStorage ORDER BY FStorageNo"), conn)) {
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString no = vb::CStr(NullToEmpty(rs.Fields(0))).leftJustified(3, u' ', true);
            Combo[4]->addItem(no + u'|' + vb::CStr(NullToEmpty(rs.Fields(1))));
            if (no.trimmed() == G().StorageNo)
                VbForm::SetTag(Combo[4], QString::number(Combo[4]->count() - 1));
        }
        rs.Close();
    }
    Combo[0]->clear();
    // Employee names in number order, with none selected.
    if (rs.Open(QStringLiteral("SELECT FName FROM MMEmployee ORDER BY FNO"), conn)) {
        for (; !rs.Eof(); rs.MoveNext())
            Combo[0]->addItem(vb::CStr(NullToEmpty(rs.Fields(0))));
        rs.Close();
    }
    Combo[0]->setCurrentIndex(-1);
    Combo[1]->clear();
    // The bill words of 售票单. printText_ keeps the print setup of the last row read, and the row
    // whose word equals SalesParam.Group puts its code into the tag of box 2.
    if (rs.Open(QStringLiteral("SELECT FGroup, FPrnSetup, FCode FROM MMBillGroup WHERE FBillType = '售票单' ORDER BY "
                               "FOrder"),
                conn)) {
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString word = vb::CStr(NullToEmpty(rs.Fields(0)));
            Combo[1]->addItem(word);
            printText_ = vb::CStr(NullToEmpty(rs.Fields(1)));
            if (word == SalesParam.Group)
                VbForm::SetTag(txtField[2], vb::CStr(NullToEmpty(rs.Fields(2))));
        }
        rs.Close();
    }
    Combo[1]->setCurrentIndex(-1);
    // The showings tree is read afresh.
    tvwCls->clear();
    LoadClassTree(tvwCls, QStringLiteral("ICFILMLIST"), QString());
}

// ---- bill states ----------------------------------------------------------------------------

bool FrmSalesFilm::Browsing() const { return SalesParam.Mode == SaleModeBrowse; }
// These are the two states; anything else in Mode (an opening error, or CANCEL on close) is
// neither.
bool FrmSalesFilm::NewBill() const { return SalesParam.Mode == SaleModeNew; }

// Fmt gives a plain number rounded to the amount decimals, for the boxes the window computes;
// Shown applies the currency format, for a saved bill.
QString FrmSalesFilm::Fmt(Currency amount) const { return RoundedText(amount, amountDecimals_); }
QString FrmSalesFilm::Shown(Currency amount) const { return vb::Format(vb::Variant(amount), moneyFormat_); }

bool FrmSalesFilm::StartNewBill()
{
    // A closed account set refuses new bills, and the false result leaves the window as it was.
    const vb::Variant closed = GetAisSet(QStringLiteral("FClosingFlag"));
    if (!closed.isNull() && !closed.isEmpty() && closed.toBool()) {
        MsgBox(QStringLiteral("本帐套为往年数据，不能进行销货退货操作。"), vbInformation);
        return false;
    }
    const QDate today = vb::Date().date();
    // The date of the new bill: a new bill that already shows a date keeps it, so a chosen day
    // carries on to the next bill, and an unreadable date clears the box. Today's date also gets
    // the current time, another day only its date. Coming from browse, the bill is today's.
    QDate base = today;
    if (NewBill() && !txtField[4]->text().trimmed().isEmpty()) {
        const QDateTime shown = vb::ParseDateText(txtField[4]->text().trimmed());
        base = shown.isValid() ? shown.date() : QDate();
    }
    setWindowTitle(LblBillName->text() + QStringLiteral(" - 开单"));
    SalesParam.Mode = SaleModeNew;
    CmdPeriod->setEnabled(false);
    QAction* save = buttons[QStringLiteral("保存")];
    save->setText(QStringLiteral("保存"));
    save->setToolTip(QStringLiteral("保存") + SalesParam.BillName);
    Timer1->start(1000);
    const QString period = vb::CStr(GetAisSet(QStringLiteral("FCurrPeriod"), QStringLiteral("处理NULL=T")));
    // An import (ImportSale) keeps the boxes of the sale just opened and only renews period, word,
    // date, operator and register.
    if (!importMark_.isEmpty()) {
        txtField[1]->setText(period);
        if (!SalesParam.Group.isEmpty())
            txtField[2]->setText(SalesParam.Group);
        txtField[4]->setText(base.toString(QStringLiteral("yyyy-MM-dd")));
        txtField[12]->setText(G().OperatorName);
        txtField[19]->setText(G().PosNo);
    } else {
        // A plain new bill sets up the discount controls and clears the boxes, then fills the
        // defaults: operator, register, the operator's warehouse, discount 100 when the price type
        // names 折扣, and count 1.
        SetupTicketDiscountControls();
        ClearTicketBill();
        txtField[0]->clear();
        txtField[1]->setText(period);
        if (!SalesParam.Group.isEmpty())
            txtField[2]->setText(SalesParam.Group);
        if (!base.isValid())
            txtField[4]->clear();
        else if (base == today)
            txtField[4]->setText(base.toString(QStringLiteral("yyyy-MM-dd ")) + vb::Now().toString(QStringLiteral("HH:mm:ss")));
        else
            txtField[4]->setText(base.toString(QStringLiteral("yyyy-MM-dd")));
        Combo[0]->setCurrentIndex(-1);
        txtField[12]->setText(G().OperatorName);
        txtField[19]->setText(G().PosNo);
        txtField[20]->setText(G().StorageNo);
        Combo[4]->setCurrentIndex(VbForm::Tag(Combo[4]).toInt());
        txtField[15]->setText(TicketSetting("FSnprcType").contains(u"折扣") ? QStringLiteral("100") : QString());
        txtField[36]->setText(QStringLiteral("1"));
    }
    // Proposing needs the word. Unlocking clears every changed mark, so nothing is checked until
    // something is typed.
    ProposeNumber(txtField[2]->text());
    LockTicketFields(false);
    SetTicketFocusByCode(14);
    UpdateToolbar();
    return true;
}

void FrmSalesFilm::SetBrowseMode()
{
    // The save button becomes 开单 (start a bill) and is disabled; callers that found a bill enable
    // it. The timer stops so the browsed date stays as saved.
    setWindowTitle(LblBillName->text() + QStringLiteral(" - 浏览"));
    SalesParam.Mode = SaleModeBrowse;
    CmdPeriod->setEnabled(true);
    QAction* save = buttons[QStringLiteral("保存")];
    save->setText(QStringLiteral("开单"));
    save->setToolTip(SalesParam.BillName + QStringLiteral("开单"));
    save->setEnabled(false);
    LockTicketFields(true);
    Timer1->stop();
}

// Clears an unsaved new bill without asking, and returns true.
bool FrmSalesFilm::ConfirmAbandon()
{
    if (NewBill())
        ClearTicketBill();
    return true;
}

bool FrmSalesFilm::OpenBill(QString direction, const QString& period, QString word, const QString& number,
                            qint32 serial)
{
    // The window switches to browse before the search; when nothing is found it stays in browse.
    if (!ConfirmAbandon())
        return false;
    SetBrowseMode();
    buttons[QStringLiteral("保存")]->setEnabled(true);
    // Direction and word are normalized; a search with neither starts at the first bill.
    direction = direction.trimmed().toUpper();
    word = word.trimmed();
    SalesParam.Group = word;
    if (direction.isEmpty() && word.isEmpty())
        direction = QStringLiteral("TOP");
    // The search gives an error text, a row, or neither (no such bill). The last case returns
    // false without a message, so callers word their own.
    const TicketBillFound found = FindTicketBill(AisConnection(), direction, period, word, number, serial);
    if (!found.Error.isEmpty()) {
        MsgBox(found.Error, vbCritical, SalesParam.BillName);
        return false;
    }
    if (!found.Row)
        return false;
    // The row is read with the window's amount sign.
    const TicketBill saved = TicketBillFromRow(*found.Row, amountSign_);
    ClearTicketBill();
    // Kept set while the saved values go in; ChkGatherOpt_Click returns at once while it is set.
    gatherBusy_ = true;
    ShowBill(saved);
    // The employee is found by the saved number, or else by the saved name.
    if (!LoadTicketEmployee(QStringLiteral("FNO"), saved.EmployeeNo))
        LoadTicketEmployee(QStringLiteral("FNAME"), saved.Salesperson);
    pricing_.RebateOption = saved.DiscountOption();
    // The card balances as the bill saved them; ReadTicketCard is handed them and shows the card
    // in the look boxes.
    bill_.Card = saved.Card;   // the balances the bill saved
    ReadTicketCard(QStringLiteral("读取/更新控件"), saved.CardNo);
    // Selects the warehouse entry whose first three characters, trimmed, equal the bill's; when
    // none matches, no entry stays selected.
    Combo[4]->setCurrentIndex(-1);
    for (int i = 0; i < Combo[4]->count(); ++i)
        if (Combo[4]->itemText(i).left(3).trimmed() == saved.StorageNo) {
            Combo[4]->setCurrentIndex(i);
            break;
        }
    // Every kind with a non-zero amount gets a tick, so a bill paid partly by card and partly in
    // cash shows both ticks.
    ChkYSOpt[0]->setChecked(saved.RoundOff.raw != 0);
    // Each payment kind the bill was paid in is ticked, the hidden ones too.
    const std::pair<int, Currency> paid[] = {{0, saved.CardPay},  {1, saved.Cash},       {2, saved.OnAccount},
                                             {3, saved.Free},     {4, saved.Coupon},     {5, saved.CreditCard},
                                             {6, saved.Cheque},   {7, saved.Other},      {8, saved.CountAmount}};
    for (const auto& [i, amount] : paid)
        ChkGatherOpt[std::size_t(i)]->setChecked(amount.raw != 0);
    gatherBusy_ = false;
    LockTicketFields(true);
    return true;
}

// The saved bill in the boxes: amounts in the currency format (a payment kind empty when
// nothing was paid in it), the cost as a plain number, the points with two decimals.
void FrmSalesFilm::ShowBill(const TicketBill& b)
{
    // A zero payment shows as an empty box.
    const auto money = [this](Currency c) { return c.raw == 0 ? QString() : Shown(c); };
    txtField[0]->setText(b.Serial ? QString::number(b.Serial) : QString());
    // Period -1 stands for a bill without a period, as GatherBill writes it for an empty box.
    txtField[1]->setText(b.Period >= 0 ? QString::number(b.Period) : QString());
    txtField[2]->setText(b.Word);
    txtField[3]->setText(b.Number);
    txtField[4]->setText(b.Date);
    txtField[5]->setText(b.Counterpart);
    txtField[6]->setText(Shown(b.Amount));
    txtField[7]->setText(money(b.Cash));
    txtField[8]->setText(b.Note);
    txtField[9]->setText(b.EmployeeNo);
    txtField[10]->setText(b.Issuer);
    txtField[11]->setText(b.Receiver);
    txtField[12]->setText(b.Operator);
    txtField[13]->setText(PlainText(b.Cost));
    txtField[14]->setText(b.CardNo);
    txtField[15]->setText(b.RebateRate ? b.RebateRate->plainText() : QString());
    txtField[16]->setText(money(b.CardPay));
    txtField[17]->setText(money(b.Change));
    txtField[18]->setText(Shown(b.AmountBefore));
    txtField[19]->setText(b.PosNo);
    txtField[20]->setText(b.StorageNo);
    const Decimal points = b.Points.withPlaces(2);
    txtField[21]->setText(points.isZero() ? QString() : points.text());
    txtField[22]->setText(money(b.OnAccount));
    txtField[23]->setText(money(b.Free));
    // The receivable is the amount less the count-card part less the round-off, e.g. 90.00 − 0 −
    // 0.50 = 89.50.
    txtField[24]->setText(Shown(b.Amount - b.CountAmount - b.RoundOff));
    txtField[25]->setText(money(b.CountAmount));
    txtField[26]->setText(money(b.RoundOff));
    txtField[27]->setText(money(b.Coupon));
    txtField[29]->setText(money(b.CreditCard));
    txtField[30]->setText(money(b.Cheque));
    txtField[31]->setText(money(b.Other));
    txtField[32]->setText(b.FilmName);
    txtField[33]->setText(Shown(b.FilmPrice));
    txtField[34]->setText(b.FilmTime);
    txtField[35]->setText(b.FilmRoom);
    // The count goes through money with 4 places and then the currency format.
    txtField[36]->setText(Shown(b.FilmQty.money(4)));
}

void FrmSalesFilm::ClearTicketBill()
{
    // Boxes 0 to 2 (serial, period, word) are kept, and StartNewBill renews them. The changed
    // marks are cleared so the emptied boxes are not checked on leave.
    for (int i = 3; i <= 36; ++i) {
        txtField[std::size_t(i)]->clear();
        VbForm::SetDataChanged(txtField[std::size_t(i)], false);
    }
    for (QLineEdit* look : txtLook)
        look->clear();
    // The caller's busy flag comes back afterwards, so a caller that was guarded stays guarded.
    const bool busy = gatherBusy_;
    gatherBusy_ = true;
    for (QCheckBox* chk : ChkGatherOpt)
        chk->setChecked(false);
    ChkYSOpt[0]->setChecked(false);
    gatherBusy_ = busy;
    Combo[4]->setCurrentIndex(-1);
    // Both card options are disabled and unticked until a card is read; card, client and count
    // item are emptied too.
    SetCardPayOption(QStringLiteral("计次卡"), QStringLiteral("禁用"));
    SetCardPayOption(QStringLiteral("储值卡"), QStringLiteral("禁用"));
    bill_.Card = TicketCardText();
    bill_.Client = TicketClientText();
    bill_.Item = TicketItemText();
}

void FrmSalesFilm::ProposeNumber(const QString& word)
{
    // An empty result clears both the serial and the number.
    const auto numbers = ProposeTicketBillNumber(word);
    txtField[0]->setText(numbers ? QString::number(numbers->first) : QString());
    txtField[3]->setText(numbers ? QString::number(numbers->second) : QString());
}

void FrmSalesFilm::VScroll1_Change(int value)
{
    // Snapping the bar back to 0 below runs this again with 0, which returns here.
    if (value == 0)
        return;
    // New number = number + step − Tag; with Tag 0, a step of 1 turns 12 into 13, and the result
    // never goes below 0.
    qint64 number = qint64(vb::Val(txtField[3]->text())) + value - qint64(vb::Val(VbForm::Tag(VScroll1)));
    VScroll1->setProperty("Tag", QStringLiteral("0"));
    VScroll1->setValue(0);
    txtField[3]->setText(QString::number(number < 0 ? 0 : number));
}

void FrmSalesFilm::LockTicketFields(bool locked)
{
    // Only boxes with a tab stop change their lock, but every box loses its changed mark.
    for (int i = 1; i <= 36; ++i) {
        QLineEdit* box = txtField[std::size_t(i)];
        if (VbForm::TabStop(box))
            VbForm::SetLocked(box, locked);
        VbForm::SetDataChanged(box, false);
    }
    // When unlocking, the card box follows the reader rule, and the round-off box opens only while
    // 抹零 is ticked.
    if (!locked) {
        // The card box takes its numbers through the card reader rule.
        VbForm::SetLocked(txtField[14], !cardKeyboard_);
        VbForm::SetLocked(txtField[26], !ChkYSOpt[0]->isChecked());
    }
    VbForm::SetLocked(Combo[0], locked);
    VScroll1->setEnabled(!locked);
    // Locking disables both card options and 抹零; unlocking leaves them to ShowTicketCard and
    // SetCardPayOption.
    if (locked) {
        ChkGatherOpt[0]->setEnabled(false);
        ChkGatherOpt[8]->setEnabled(false);
        ChkYSOpt[0]->setEnabled(false);
    }
}

void FrmSalesFilm::ResetTicketDataChanged()
{
    for (QLineEdit* box : txtField)
        VbForm::SetDataChanged(box, false);
}

// ---- the card and the count item --------------------------------------------------------------

bool FrmSalesFilm::ReadTicketCard(const QString& mode, const QString& number)
{
    // In the mode words, 更新控件 puts the read card into bill_ and the look boxes, and 更新客户 (only
    // together with it) also the client; without them the card is only checked. The result says
    // whether the card passed.
    const bool update = mode.contains(u"更新控件"), client = update && mode.contains(u"更新客户");
    const bool passwordRule = TicketSetting("FCardPwdRule") == u"启用";
    const TicketCardReading r = ::ReadTicketCard(AisConnection(), number, NewBill(), vb::Date().date(), passwordRule,
                                                 [](const QString& cardNo) { return VerifyCardPassword(cardNo); },
                                                 bill_.Card);
    // Refusals are shown as information and errors as critical; both still update the controls
    // when asked.
    if (r.status == TicketCardReading::Status::Refused)
        MsgBox(r.Message, vbInformation, r.Title);
    else if (r.status == TicketCardReading::Status::Error)
        MsgBox(r.Message, vbCritical, r.Title);
    if (update) {
        bill_.Card = r.Card;
        if (client) {
            bill_.Client = r.Client;
            txtField[5]->setText(r.Client.ClientNo);
            VbForm::SetDataChanged(txtField[5], false);
        }
        ShowTicketCard();
    }
    return r.ok();
}

void FrmSalesFilm::ShowTicketCard()
{
    const TicketCardText& c = bill_.Card;
    // A new bill first disables both card options, then opens them for a card in use (使用). The
    // count card opens for a return or when the remaining count is above 0, the stored-value card
    // for a return or when the balance is above 0. A sale with FCntRemain "0" keeps the count card
    // closed.
    if (NewBill()) {
        SetCardPayOption(QStringLiteral("计次卡"), QStringLiteral("禁用"));
        SetCardPayOption(QStringLiteral("储值卡"), QStringLiteral("禁用"));
        if (c.CardState == u"使用") {
            const bool sale = amountSign_ == 1;
            if (c.CountFlag && (!sale || Decimal::fromText(c.Value(QStringLiteral("FCntRemain"))).sign() > 0))
                SetCardPayOption(QStringLiteral("计次卡"), QStringLiteral("可用"));
            if (c.AddFlag && (!sale || c.Money.value_or(Currency{}) > Currency{}))
                SetCardPayOption(QStringLiteral("储值卡"), QStringLiteral("可用"));
        }
    }
    // The client number and the seven look boxes, in the order of the keys below.
    txtField[5]->setText(c.ClientNo);
    const char* keys[] = {"FClientName", "FTotalCount", "FTotalConsume", "FCardType", "FMoney", "FSumMark", "FCntRemain"};
    for (int i = 0; i < 7; ++i)
        txtLook[std::size_t(i)]->setText(c.Value(QString::fromLatin1(keys[i])));
    VbForm::SetDataChanged(txtField[5], false);
}

// ---- payment options ------------------------------------------------------------------------

void FrmSalesFilm::SetCardPayOption(const QString& kind, const QString& action)
{
    // 可用 and 禁用 enable or disable the option and untick it (stored value also clears the card
    // amount); 置位 enables and ticks it. 清位 unticks it, and for stored value also resets the
    // discount (unless automatic), puts the amount back to the amount before discount, and clears
    // the card amount and the round-off.
    const bool busy = gatherBusy_;
    gatherBusy_ = true;
    if (kind == u"储值卡") {
        QCheckBox* box = ChkGatherOpt[0];
        if (action == u"可用" || action == u"禁用") {
            box->setEnabled(action == u"可用");
            box->setChecked(false);
            txtField[16]->clear();
        } else if (action == u"置位") {
            box->setEnabled(true);
            box->setChecked(true);
        } else if (action == u"清位") {
            box->setChecked(false);
            if (pricing_.RebateRule != u"自动计算")
                txtField[15]->setText(QStringLiteral("100"));
            txtField[6]->setText(txtField[18]->text());
            txtField[16]->clear();
            txtField[26]->clear();
            ChkYSOpt[0]->setChecked(false);
        }
    } else if (kind == u"计次卡") {
        QCheckBox* box = ChkGatherOpt[8];
        if (action == u"可用" || action == u"禁用") {
            box->setEnabled(action == u"可用");
            box->setChecked(false);
        } else if (action == u"置位") {
            box->setEnabled(true);
            box->setChecked(true);
        } else if (action == u"清位") {
            box->setChecked(false);
        }
    }
    // Afterwards the frame follows the stored-value tick, the receivable is computed again, and
    // the caller's busy flag comes back.
    EnableCardPayPanel();
    CalcTicketReceivable();
    gatherBusy_ = busy;
}

void FrmSalesFilm::ChkGatherOpt_Click(int index)
{
    QCheckBox* box = ChkGatherOpt[std::size_t(index)];
    // Runs only for a click on a shown, enabled option in a new bill, and not while other code is
    // setting the options.
    if (Browsing() || gatherBusy_ || !box->isEnabled() || !box->isVisible())
        return;
    gatherBusy_ = true;
    // Ticking a card option needs a card number and the card's flag (FAddFlag or FCountFlag)
    // reading TRUE; otherwise a message appears and the tick is taken back.
    if (index == 0 || index == 8) {
        const QString flag = bill_.Card.Value(index == 0 ? QStringLiteral("FAddFlag") : QStringLiteral("FCountFlag"));
        if (box->isChecked() && (txtField[14]->text().trimmed().isEmpty() || !isTrueText(flag))) {
            MsgBox(index == 0 ? QStringLiteral("没有指定会员卡或者不是储值卡！") : QStringLiteral("没有指定会员卡或者不是计次卡！"),
                   vbInformation, QStringLiteral("提示"));
            box->setChecked(false);
        }
    }
    // Stored value and count card exclude each other: ticking one clears the other. Unticking
    // stored value resets the frame the way 清位 does.
    if (index == 0) {
        if (box->isChecked()) {
            SetCardPayOption(QStringLiteral("计次卡"), QStringLiteral("清位"));
        } else {
            if (pricing_.RebateRule != u"自动计算")
                txtField[15]->setText(QStringLiteral("100"));
            txtField[6]->setText(txtField[18]->text());
            txtField[16]->clear();
            txtField[26]->clear();
            ChkYSOpt[0]->setChecked(false);
        }
        EnableCardPayPanel();
    } else if (index == 8 && box->isChecked()) {
        SetCardPayOption(QStringLiteral("储值卡"), QStringLiteral("清位"));
    }
    CalcTicketReceivable();
    gatherBusy_ = false;
}

void FrmSalesFilm::ChkYSOpt_Click(int index)
{
    // Only the round-off option runs this rule; the flag stops a nested run while the tick is
    // changed below.
    if (Browsing() || roundOffBusy_ || index != 0)
        return;
    roundOffBusy_ = true;
    QCheckBox* box = ChkYSOpt[0];
    // Without the RYML right a supervisor must approve, and the approver's rights must hold RYML;
    // otherwise the tick is taken back.
    if (box->isChecked() && !HasRight(QStringLiteral("RYML"), G().OperatorRights)) {
        const ApprovalResult approval = SupervisorApproval(this);
        if (!approval.Approved()) {
            box->setChecked(false);
        } else if (!HasRight(QStringLiteral("RYML"), approval.Rights)) {
            MsgBox(QStringLiteral("操作员“") + approval.OperatorName + QStringLiteral("”没有抹零权限！"), vbInformation,
                   QStringLiteral("提示"));
            box->setChecked(false);
        }
    }
    // The round-off box opens with the tick, and unticking clears the amount.
    VbForm::SetLocked(txtField[26], !box->isChecked());
    if (!box->isChecked())
        txtField[26]->clear();
    SetTicketFocusByCode(26);
    CalcTicketReceivable();
    roundOffBusy_ = false;
}

void FrmSalesFilm::EnableCardPayPanel()
{
    // The payment frame, its four boxes and 抹零 are usable only while stored value is ticked.
    const bool on = ChkGatherOpt[0]->isChecked();
    FmSK->setEnabled(on);
    for (int i : {15, 6, 26, 16})
        txtField[std::size_t(i)]->setEnabled(on);
    ChkYSOpt[0]->setEnabled(on);
}

// ---- pricing ----------------------------------------------------------------------------------

TicketBill FrmSalesFilm::GatherBill() const
{
    // Starts from bill_, so the card, client, count item and showing read earlier stay; each box
    // then overrides its own field.
    TicketBill b = bill_;
    const auto t = [this](int i) { return txtField[std::size_t(i)]->text().trimmed(); };
    // Money is read through boxMoney, so a box in currency format still reads as its number.
    const auto m = [this](int i) { return boxMoney(txtField[std::size_t(i)]); };
    b.Direction = amountSign_;
    b.Serial = qint32(vb::Val(t(0)));
    // An empty period box gives -1.
    b.Period = t(1).isEmpty() ? -1 : qint32(vb::Val(t(1)));
    b.Word = t(2);
    b.Number = t(3);
    b.Date = t(4);
    b.Counterpart = t(5);
    b.Amount = m(6);
    b.Cash = m(7);
    b.Note = t(8);
    b.EmployeeNo = t(9);
    b.Issuer = t(10);
    b.Receiver = t(11);
    b.Operator = t(12);
    b.Cost = m(13);
    b.CardNo = t(14);
    // An empty rate box means no rate at all, not a rate of 0.
    b.RebateRate = t(15).isEmpty() ? std::nullopt : std::optional<Decimal>(boxNumber(txtField[15]));
    b.CardPay = m(16);
    b.Change = m(17);
    b.AmountBefore = m(18);
    b.PosNo = t(19);
    b.StorageNo = t(20);
    b.Points = boxNumber(txtField[21]);
    b.OnAccount = m(22);
    b.Free = m(23);
    b.CountAmount = m(25);
    b.RoundOff = m(26);
    b.Coupon = m(27);
    b.CreditCard = m(29);
    b.Cheque = m(30);
    b.Other = m(31);
    b.FilmName = t(32);
    b.FilmPrice = m(33);
    b.FilmTime = t(34);
    b.FilmRoom = t(35);
    b.FilmQty = boxNumber(txtField[36]);
    // The salesperson is taken as the list shows it.
    b.Salesperson = Combo[0]->currentText();
    b.StoredValueTicked = ChkGatherOpt[0]->isChecked();
    b.CountCardTicked = ChkGatherOpt[8]->isChecked();
    b.RoundOffTicked = ChkYSOpt[0]->isChecked();
    b.PerItemDiscount = pricing_.RebateOption == u"单品折扣";
    return b;
}

void FrmSalesFilm::ShowAmounts(bool priceFromFormula)
{
    // A price from the formula replaces the price in the box.
    if (priceFromFormula)
        txtField[33]->setText(PlainText(bill_.FilmPrice));
    txtField[18]->setText(Fmt(bill_.AmountBefore));
    txtField[13]->setText(Fmt(bill_.Cost));
    // The points box is set to 0.
    txtField[21]->setText(QStringLiteral("0"));
    txtField[15]->setText(bill_.RebateRate ? bill_.RebateRate->plainText() : QString());
    txtField[6]->setText(Fmt(bill_.Amount));
    txtField[26]->setText(bill_.RoundOff.raw == 0 ? QString() : Fmt(bill_.RoundOff));
    CalcTicketReceivable();
}

void FrmSalesFilm::RecalcTicketBill()
{
    // Guards against nested runs; browse never reprices.
    if (recalculating_ || Browsing())
        return;
    recalculating_ = true;
    // Reads the boxes as they stand. The price settings are read anew from printText_ on every
    // run, so a formula edited under 设置 applies at once.
    bill_ = GatherBill();
    priceSettings_ = TicketPriceSettings::Read(printText_);
    priceSettings_.AmountDecimals = amountDecimals_;
    // PriceTicket changes bill_ in place, and the formula evaluator reads the same bill_ and
    // pricing_.
    PriceTicket(bill_, pricing_, priceSettings_, TicketFormulaEvaluator(*comp_, bill_, pricing_));
    ShowAmounts(!priceSettings_.PriceFormula.isEmpty());
    // The new receivable goes to the customer display.
    ShowDisplayAmount(QStringLiteral("实收金额"));
    recalculating_ = false;
}

void FrmSalesFilm::CalcTicketReceivable()
{
    // Receivable = amount after discount − round-off, e.g. 45.00 − 0.50 = 44.50. The same sum
    // becomes the card amount when stored value is ticked, and the count-card amount when that is
    // ticked.
    const Currency due = boxMoney(txtField[6]) - boxMoney(txtField[26]);
    txtField[24]->setText(Fmt(due));
    txtField[16]->setText(ChkGatherOpt[0]->isChecked() ? Fmt(due) : QString());
    txtField[25]->setText(ChkGatherOpt[8]->isChecked() ? Fmt(due) : QString());
}

void FrmSalesFilm::SetupTicketDiscountControls()
{
    // The discount box setup depends on the price type, the word, the rule, the option and the
    // ZKQX right; no result leaves everything as it is.
    const auto setup = ::SetupTicketDiscountControls(TicketSetting("FSnprcType"), txtField[2]->text(),
                                                     TicketSetting("FRebateRule"), TicketSetting("FRebateOption"),
                                                     HasRight(QStringLiteral("ZKQX"), G().OperatorRights));
    if (!setup)
        return;
    txtField[15]->setEnabled(setup->Enabled);
    txtField[15]->setText(setup->RateEmpty ? QString() : QStringLiteral("100"));
    // With no editable answer the box gets no tab stop and its lock stays unchanged.
    VbForm::SetTabStop(txtField[15], setup->Editable.value_or(false));
    if (setup->Editable)
        VbForm::SetLocked(txtField[15], !*setup->Editable);
    pricing_.RebateRule = setup->RebateRule;
    pricing_.RebateOption = setup->RebateOption;
}

QString FrmSalesFilm::TakeSelectedShowing()
{
    // Only a new bill takes a showing; otherwise the result is an empty text.
    if (!NewBill())
        return QString();
    QTreeWidgetItem* node = tvwCls->currentItem();
    QString path;
    // A child node gives a path of film and showing, a top node only the film. With no selection
    // the path is empty, and so are the film boxes.
    if (node)
        path = node->parent() ? FilmNodePath(node->parent()->text(0), node->text(0)) : FilmNodePath(node->text(0));
    const ShowingText showing = ShowingText::FromPath(path);
    txtField[32]->setText(showing.Value(QStringLiteral("片名")));
    txtField[33]->setText(showing.Value(QStringLiteral("单价1")));
    txtField[34]->setText(showing.Value(QStringLiteral("时间")));
    txtField[35]->setText(showing.Value(QStringLiteral("放映厅")));
    // bill_ keeps the showing for pricing before the bill is repriced.
    bill_.Showing = showing;
    RecalcTicketBill();
    return showing.Text();
}

// ---- the customer display ---------------------------------------------------------------------

void FrmSalesFilm::ShowDisplayAmount(const QString& caption)
{
    Currency amount;
    int lamp = 0;
    // The caption picks the amount and the display lamp: 实收金额 sends the receivable with lamp 3, 找零
    // the change with lamp 4. Any other caption is itself read as the number, with lamp 0.
    if (caption == u"实收金额") {
        amount = boxMoney(txtField[24]);
        lamp = 3;
    } else if (caption == u"找零") {
        amount = boxMoney(txtField[17]);
        lamp = 4;
    } else {
        amount = TicketNumber(caption);
    }
    // Without display settings nothing is sent.
    if (displaySettings_.isEmpty())
        return;
    // The send waits for the bytes without processing window events.
    const QString failure = SendTicketDisplay(displayPort_, displaySettings_, displayDigits_, amount, lamp);
    if (!failure.isEmpty())
        MsgBox(QStringLiteral("发送失败！") + NewLine + failure, vbCritical, QStringLiteral("检测"));
}

// ---- focus, chain and checks ------------------------------------------------------------------

QWidget* FrmSalesFilm::SetTicketFocusByCode(int code)
{
    // 8888 stands for the tree, which always takes the focus.
    if (code == 8888) {
        tvwCls->setFocus();
        return nullptr;
    }
    // Codes outside the arrays (200 to 399, and 600 and up) only give an error message.
    if ((code >= 200 && code < 400) || code >= 600) {
        MsgBox(QStringLiteral("不存在该控件种类!"), vbOKOnly);
        return nullptr;
    }
    // A non-null result is a control that did not take the focus, and MoveTicketFocus goes on from
    // it.
    return form_.SetFocusByCode(code);
}

void FrmSalesFilm::MoveTicketFocus(QWidget* control, const QString& key)
{
    // The control being left must pass its check before the focus moves.
    if (!ValidateTicketControl(control))
        return;
    const bool up = key == u"UP";
    // From the tree, Up goes to the serial (0) and any other key to the count (36); Enter in the
    // card box goes to the tree.
    int next = control == tvwCls ? (up ? 0 : 36) : (up ? form_.previousCode(control) : form_.nextCode(control));
    if (key == u"ENTER" && control == txtField[14])
        next = 8888;
    // Skips controls that refuse the focus, for at most 100 hops, and stops where the chain ends
    // (-1).
    for (int hops = 0; next != -1 && hops < 100; ++hops) {
        QWidget* refused = SetTicketFocusByCode(next);
        if (!refused)
            return;
        next = up ? form_.previousCode(refused) : form_.nextCode(refused);
    }
}

bool FrmSalesFilm::FieldLeave(QWidget* control, VbForm::Leave)
{
    // Boxes are checked on leave only in a new bill, and list 5 always is; leaving anything else
    // just drops the changed marks.
    if (control == Combo[5] || (NewBill() && form_.arrayOf(control) == u"txtField"))
        return ValidateTicketControl(control);
    ResetTicketDataChanged();
    return true;
}

bool FrmSalesFilm::ValidateTicketControl(QWidget* control)
{
    // Only the three arrays are checked, and only controls that changed outside browse. Lists and
    // look boxes pass once the marks are cleared.
    const QString array = form_.arrayOf(control);
    if (array != u"txtField" && array != u"txtLook" && array != u"Combo")
        return true;
    if (Browsing() || !VbForm::DataChanged(control))
        return true;
    bool ok = true;
    const int index = form_.indexOf(control);
    if (array == u"txtField") {
        QLineEdit* box = txtField[std::size_t(index)];
        const QString text = box->text().trimmed();
        switch (index) {
        case 14: {
            // The completed number is read as a card, together with its client; a failed read
            // empties the card box and reprices.
            ok = cardBox_->CardNumberCompletion([this](const QString& number) {
                return ReadTicketCard(QStringLiteral("读取/更新控件/更新客户"), number);
            });
            if (!ok) {
                box->clear();
                RecalcTicketBill();
                break;
            }
            // An empty card box needs nothing more.
            if (box->text().trimmed().isEmpty())
                break;
            // The count item is looked up with the card number and the count item code. A failure
            // is reported, but the settlement still runs.
            const TicketItemReading item = ::ReadTicketCountItem(AisConnection(), countItemCode_, box->text());
            if (!item.Message.isEmpty())
                MsgBox(item.Message, vbCritical, QStringLiteral("读取商品"));
            bill_.Item = item.Item;
            // The settlement may open both card options and tick one. A refusal ends in a fresh
            // bill and returns false.
            const TicketCardSettlement s = SettleTicketCard(bill_.Card, bill_.Item);
            if (s.CountOpen)
                SetCardPayOption(QStringLiteral("计次卡"), QStringLiteral("可用"));
            if (s.StoredOpen)
                SetCardPayOption(QStringLiteral("储值卡"), QStringLiteral("可用"));
            if (s.tick == TicketCardSettlement::Tick::Count)
                SetCardPayOption(QStringLiteral("计次卡"), QStringLiteral("置位"));
            else if (s.tick == TicketCardSettlement::Tick::Stored)
                SetCardPayOption(QStringLiteral("储值卡"), QStringLiteral("置位"));
            if (!s.Refusal.isEmpty()) {
                MsgBox(s.Refusal, vbInformation, G().AppTitle);
                StartNewBill();
                ok = false;
                break;
            }
            RecalcTicketBill();
            break;
        }
        case 4:
            // Only a chosen date (ChkDate) is checked here; otherwise the timer rewrites the box
            // every second. An unreadable date becomes the current time and returns false.
            if (ChkDate->isChecked()) {
                const QDateTime d = vb::ParseDateText(text);
                if (d.isValid()) {
                    box->setText(d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                } else {
                    MsgBox(QStringLiteral("输入单据日期时间无效。"), vbInformation, G().AppTitle);
                    box->setText(vb::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                    ok = false;
                }
            }
            break;
        case 26: {
            // The round-off is normalized: "0.5" becomes "0.50" with two decimals, and zero
            // becomes empty; then the receivable follows.
            const Currency v = boxMoney(box);
            box->setText(v.raw == 0 ? QString() : Fmt(v));
            CalcTicketReceivable();
            break;
        }
        case 15: {
            // The lowest rate FRebateLowSet applies only to whole-bill discounts on sales (word
            // 销), and only when it is set: with a floor of 80, 70 becomes 80 and false is
            // returned. A rate typed with decimals is rounded to two places, so 85.456 becomes
            // 85.46.
            const Decimal rate = boxNumber(box);
            const QString lowText = TicketSetting("FRebateLowSet");
            if (TicketSetting("FRebateOption") != u"单品折扣" && txtField[2]->text().trimmed() == u"销"
                && !lowText.trimmed().isEmpty() && rate < Decimal::fromText(lowText)) {
                MsgBox(QStringLiteral("指定折扣率超过最低折扣！"), vbInformation, G().AppTitle);
                box->setText(Decimal::fromText(lowText).plainText());
                ok = false;
            } else if (text.contains(u'.')) {
                box->setText(rate.roundedTo(2).plainText());
            }
            RecalcTicketBill();
            break;
        }
        case 9:
            // An empty number clears the list pick; otherwise the employee must exist.
            if (text.isEmpty())
                Combo[0]->setCurrentIndex(-1);
            else
                ok = LoadTicketEmployee(QStringLiteral("FNO"), text);
            break;
        case 19:
            if (text.isEmpty())
                Combo[3]->setCurrentIndex(-1);
            else
                ok = LoadTicketPos(QStringLiteral("FPosNo"), text);
            break;
        case 36:
            // Amount before discount = price × count, rounded to the amount decimals: 35 × 2 gives
            // 70.00 with two decimals.
            txtField[18]->setText(
                Fmt((Decimal::fromMoney(boxMoney(txtField[33])) * boxNumber(box)).money(amountDecimals_)));
            RecalcTicketBill();
            break;
        default:
            break;
        }
    }
    // The marks are cleared on every box, then the failing control is marked again so that its
    // next leave checks it once more.
    ResetTicketDataChanged();
    if (!ok)
        VbForm::SetDataChanged(control, true);
    return ok;
}

bool FrmSalesFilm::LoadTicketEmployee(const QString& field, const QString& value)
{
    db::Recordset rs;
    // FNAME in any case searches names, every other field searches numbers; the value is bound as
    // a parameter.
    const QString column = field.compare(QStringLiteral("FNAME"), Qt::CaseInsensitive) == 0 ? QStringLiteral("FName")
                                                                                            : QStringLiteral("FNo");
    const bool found = rs.Open(QStringLiteral("SELECT FNo, FName FROM MMEmployee WHERE ") + column
                                   + QStringLiteral(" = ?"),
                               AisConnection(), {value.trimmed()})
                       && !rs.Eof();
    // When no employee is found there is a message, except for an empty value or in browse, and
    // the number and the list pick are cleared.
    if (!found) {
        if (!value.trimmed().isEmpty() && !Browsing())
            MsgBox(QStringLiteral("此员工不存在！"), vbInformation, G().AppTitle);
        txtField[9]->clear();
        Combo[0]->setCurrentIndex(-1);
        return false;
    }
    txtField[9]->setText(vb::CStr(NullToEmpty(rs.Fields(0))));
    // A name missing from the list leaves the list pick as it is.
    const int at = Combo[0]->findText(vb::CStr(NullToEmpty(rs.Fields(1))));
    if (at >= 0)
        Combo[0]->setCurrentIndex(at);
    return true;
}

bool FrmSalesFilm::LoadTicketPos(const QString& field, const QString& value)
{
    db::Recordset rs;
    // Only FPosNo lookups are made; any other field counts as not found and clears the register
    // box.
    const bool found = field.compare(QStringLiteral("FPosNo"), Qt::CaseInsensitive) == 0
                       && rs.Open(QStringLiteral("SELECT FPosNo, FName FROM MMPos WHERE FPosNo = ?"), AisConnection(),
                                  {value.trimmed()})
                       && !rs.Eof();
    if (!found) {
        if (!value.trimmed().isEmpty())
            MsgBox(QStringLiteral("此收款机不存在！"), vbInformation, G().AppTitle);
        txtField[19]->clear();
        return false;
    }
    txtField[19]->setText(vb::CStr(NullToEmpty(rs.Fields(0))));
    const int at = Combo[3]->findText(vb::CStr(NullToEmpty(rs.Fields(1))));
    if (at >= 0)
        Combo[3]->setCurrentIndex(at);
    return true;
}

// ---- keys ------------------------------------------------------------------------------------

QString FrmSalesFilm::HelpText() const
{
    // The help lines are joined with "\n\r".
    const QString lfcr = QStringLiteral("\n\r");
    return QStringList{
        QStringLiteral("[Ｆ１]　　帮助　　　　　　　　[Ｆ６　]　　存盘／开单　　　　　　　　　"),
        QStringLiteral("[Ｆ２]　　储值卡　　　　　　　[Ｆ７　]　　存盘／开单"),
        QStringLiteral("[Ｆ３]　　计次卡　　　　　　　[Ｆ１１]　　调阅[") + LblBillName->text() + QStringLiteral("]记录"),
        QStringLiteral("[Ｆ４]　　折扣　　　　　　　　[Ｆ１２]　　开钱箱"),
        QStringLiteral("[Ｆ５]　　抹零　　　　　　　　[ＥＳＣ]　　退出"),
        QStringLiteral("[＋　]　　会员卡　　　　　　　"),
    }.join(lfcr);
}

VbForm::Key FrmSalesFilm::PreviewKey(QKeyEvent* e)
{
    // Plain means no Shift, Ctrl or Alt; the keypad flag does not count.
    const bool plain = (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    QWidget* focus = focusWidget();
    const bool inBox = form_.arrayOf(focus) == u"txtField";
    // The numeric pad's "*" and "/" type nothing into the boxes (its "+" moves the focus, below).
    if (inBox && (e->modifiers() & Qt::KeypadModifier) && (e->key() == Qt::Key_Asterisk || e->key() == Qt::Key_Slash))
        return VbForm::Key::Used;
    // Space in the rounding-off amount switches 抹零, which then runs its rule.
    if (focus == txtField[26] && e->key() == Qt::Key_Space && ChkYSOpt[0]->isEnabled()
        && ChkYSOpt[0]->isVisibleTo(this)) {
        ChkYSOpt[0]->setFocus(Qt::OtherFocusReason);
        ChkYSOpt[0]->click();
        return VbForm::Key::Used;
    }
    // Keypad + toggles the focus between the card box and the tree.
    if (VbForm::isKeypadPlus(e)) {
        if (focusWidget() == txtField[14])
            SetTicketFocusByCode(8888);
        else
            SetTicketFocusByCode(14);
        return VbForm::Key::Used;
    }
    // These keys act with any modifier; the keys in the switch further down only act without one.
    switch (e->key()) {
    case Qt::Key_F1:
        MsgBox(HelpText(), vbInformation, QStringLiteral("帮助"));
        return VbForm::Key::Used;
    case Qt::Key_F6:
    case Qt::Key_F7:
        // F6 and F7 save a new bill when saving is enabled, and start a new bill in browse.
        if (!Browsing() && buttons[QStringLiteral("保存")]->isEnabled())
            ToolBar_ButtonClick(QStringLiteral("保存"));
        else if (Browsing())
            StartNewBill();
        return VbForm::Key::Used;
    case Qt::Key_Escape:
        close();
        return VbForm::Key::Used;
    default:
        break;
    }
    if (!plain)
        return VbForm::Key::Default;
    switch (e->key()) {
    // F2 to F5 move the focus: to the stored-value option (400), the count card (408), the
    // discount (15) and the round-off (26).
    case Qt::Key_F2:
        SetTicketFocusByCode(400);
        return VbForm::Key::Used;
    case Qt::Key_F3:
        SetTicketFocusByCode(408);
        return VbForm::Key::Used;
    case Qt::Key_F4:
        SetTicketFocusByCode(15);
        return VbForm::Key::Used;
    case Qt::Key_F5:
        SetTicketFocusByCode(26);
        return VbForm::Key::Used;
    case Qt::Key_F11:
        // F11 imports in returns and opens the member records in sales, matching the renamed
        // button.
        ToolBar_ButtonClick(amountSign_ == -1 ? QStringLiteral("引入单据") : QStringLiteral("调阅"));
        return VbForm::Key::Used;
    case Qt::Key_F12:
        ToolBar_ButtonClick(QStringLiteral("钱箱"));
        return VbForm::Key::Used;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in the tree takes the showing and moves on to the count box.
        if (focusWidget() == tvwCls) {
            TakeSelectedShowing();
            MoveTicketFocus(tvwCls, QStringLiteral("ENTER"));
            return VbForm::Key::Used;
        }
        break;
    case Qt::Key_Space:
        if (focusWidget() == tvwCls) {
            TakeSelectedShowing();
            return VbForm::Key::Used;
        }
        break;
    default:
        break;
    }
    return VbForm::Key::Default;
}

// ---- toolbar ---------------------------------------------------------------------------------

void FrmSalesFilm::UpdateToolbar()
{
    const auto set = [this](const char* key, bool on) { buttons[QString::fromUtf8(key)]->setEnabled(on); };
    // In a new bill the save button keeps its state; in browse it starts a new bill, and the
    // detail buttons are off.
    if (NewBill()) {
        set("打印", true);
        set("增加", true);
        set("修改", true);
        set("删除", true);
        set("取消", false);
    } else if (Browsing()) {
        set("保存", true);
        for (const char* key : {"打印", "增加", "修改", "删除", "取消"})
            set(key, false);
    }
}

void FrmSalesFilm::ToolBar_ButtonClick(const QString& key)
{
    // Saving a new bill, on success, prints when FSalesPrintFlag says so and then starts a new
    // bill; in browse the button reads 开单 and starts one.
    if (key == u"保存") {
        if (NewBill()) {
            if (SaveTicketBill()) {
                if (TicketSetting("FSalesPrintFlag") == u"保存后打印")
                    PrintBill();
                StartNewBill();
            }
        } else if (Browsing()) {
            StartNewBill();
        }
    } else if (key == u"钱箱") {
        OpenDrawer();
    } else if (key == u"打印") {
        // Print and locate go to their menu items, which update the toolbar themselves.
        ToolBar_ButtonMenuClick(QStringLiteral("打印"));
        return;
    } else if (key == u"调阅") {
        // Report 380, filtered to the card number in the card box.
        OpenReport(QStringLiteral("380"), QStringLiteral("FCardNo='") + SqlQuote(txtField[14]->text()).trimmed()
                                               + u'\'',
                   QString(), QString());
    } else if (key == u"引入单据") {
        ImportSale();
    } else if (key == u"设置") {
        EditPriceFormula();
    } else if (key == u"帮助") {
        MsgBox(HelpText(), vbInformation, QStringLiteral("帮助"));
    } else if (key == u"关闭") {
        close();
        return;
    } else if (key == u"定位") {
        ToolBar_ButtonMenuClick(QStringLiteral("指定单号"));
        return;
    } else if (key == u"上一张") {
        // With no serial shown, "previous" goes to the last bill.
        Page(txtField[0]->text().trimmed().isEmpty() ? QStringLiteral("END") : QStringLiteral("PREV"));
    } else if (key == u"下一张") {
        // "Next" from a new bill, or with no serial, goes to the last bill.
        if (txtField[0]->text().trimmed().isEmpty() || NewBill())
            Page(QStringLiteral("END"));
        else if (Browsing())
            Page(QStringLiteral("NEXT"));
    }
    UpdateToolbar();
}

void FrmSalesFilm::PrintBill()
{
    // The bill shown (a saved bill: the save has written its serial into the box), read again
    // from the account set by the print routine.
    const QString style = GetLineValue(printText_, QStringLiteral("DR"), QStringLiteral("58mm"));
    const qint32 serial = qint32(std::llround(vb::Val(txtField[0]->text())));
    // 普通 prints a page, the three widths print a slip using the PL line (L by default), and any
    // other style is refused.
    if (style == u"普通")
        ::PrintFilmPage(serial, printText_);
    else if (style == u"58mm" || style == u"75mm" || style == u"120mm")
        ::PrintFilmSlip(serial, printText_, GetLineValue(printText_, QStringLiteral("PL"), QStringLiteral("L")), style);
    else
        MsgBox(QStringLiteral("指定打印模式不存在！"), vbInformation, QStringLiteral("单据打印"));
}

void FrmSalesFilm::Page(const QString& direction)
{
    // Pages relative to the serial and number shown, within the current period and word.
    const qint32 serial = qint32(std::llround(vb::Val(txtField[0]->text())));
    if (OpenBill(direction, SalesParam.Period, SalesParam.Group, txtField[3]->text(), serial))
        SetBrowseMode();
}

void FrmSalesFilm::ToolBar_ButtonMenuClick(const QString& key)
{
    const QString name = SalesParam.BillName;
    if (key == u"打印") {
        // Printing needs the save button enabled. A new bill is saved first, then printed, then a
        // new bill starts; a browsed bill is printed as it is.
        if (buttons[QStringLiteral("保存")]->isEnabled()) {
            if (NewBill()) {
                if (SaveTicketBill()) {
                    PrintBill();
                    StartNewBill();
                }
            } else if (Browsing()) {
                PrintBill();
            }
        }
    } else if (key == u"首张单" || key == u"末张单") {
        if (OpenBill(key == u"首张单" ? QStringLiteral("TOP") : QStringLiteral("END"), SalesParam.Period,
                     SalesParam.Group, QString(), 0))
            SetBrowseMode();
    } else if (key == u"指定单号") {
        // Asks for a bill number; an empty answer does nothing.
        const QString answer = InputBox(NewLine + QStringLiteral(" 请在下面的输入框中输入") + name + QStringLiteral("号码。")
                                            + NewLine + QStringLiteral("\n（注意：") + name + QStringLiteral("号码为数字格式）"),
                                        QStringLiteral("查找指定") + name)
                                   .trimmed();
        if (answer.isEmpty())
            return;
        if (OpenBill(QString(), SalesParam.Period, SalesParam.Group, answer, 0))
            SetBrowseMode();
        else
            MsgBox(QStringLiteral("指定的") + name + QStringLiteral("不存在。"), vbInformation);
    } else if (key == u"帐单浏览") {
        BrowseBills();
    } else if (key == u"页面") {
        // Page setup: dlgPrnSetup gets the setup text, and its answer replaces printText_ (no
        // answer keeps it). Nothing is written to the database here.
        OpenRequest request;
        request.className = QStringLiteral("dlgPrnSetup");
        request.writes = {{QStringLiteral("SetupText"), printText_}, {QStringLiteral("Target"), QStringLiteral("售票单")}};
        request.statusElement = QStringLiteral("Result");
        request.test = StatusTest::IsError;
        request.show = ShowAs::ModalOwned;
        OpenWindow(request, this);
        printText_ = ReadParam(QStringLiteral("dlgPrnSetup"), QStringLiteral("SetupText")).value_or(printText_);
    }
    UpdateToolbar();
}

bool FrmSalesFilm::OpenReport(const QString& reportId, const QString& extraWhere, const QString& special,
                              const QString& specialArg)
{
    // The report window opens 2000 twips right of and 400 below this window, 1000 twips larger
    // both ways; the result is true only when it was shown.
    const OpenRequest request =
        ReportWindowRequest(reportId, QStringLiteral("FILMSALES"), extraWhere, special, specialArg);
    const QRect mine = geometry();
    return OpenWindow(request, this, [mine](QWidget& report) {
               report.setGeometry(mine.left() + Twips(2000), mine.top() + Twips(400), report.width() + Twips(1000),
                                  report.height() + Twips(1000));
           }).outcome == OpenOutcome::Shown;
}

void FrmSalesFilm::ImportSale()
{
    // Report 381 lists sales (word 销) to pick the one to return.
    if (!OpenReport(QStringLiteral("381"), QStringLiteral("FGroup='销'"), QStringLiteral("选择单据"),
                    QStringLiteral("浏览会员售票单记录")))
        return;
    // During the import the mark makes StartNewBill keep the opened sale, and the sign is flipped
    // to the sale's so its amounts read as saved. Both are undone at the end, whether or not a
    // bill was found.
    importMark_ = QStringLiteral("引入单据");
    amountSign_ = -amountSign_;
    const QString arg = ReadParam(QStringLiteral("FrmReportClone"), QStringLiteral("SpecialArg")).value_or(QString());
    // The picked bill arrives in SpecialArg as the lines FPeriod, FGroup and FNum.
    if (OpenBill(QString(), GetLineValue(arg, QStringLiteral("FPeriod"), QStringLiteral("0")),
                 GetLineValue(arg, QStringLiteral("FGroup"), QStringLiteral("销")),
                 GetLineValue(arg, QStringLiteral("FNum"), QString()), 0)) {
        SetBrowseMode();
        SalesParam.Group = QStringLiteral("退销");
        // Whether the sale used stored value or the count card decides the ticks of the return.
        const bool stored = boxMoney(txtField[16]).raw != 0, counted = boxMoney(txtField[25]).raw != 0;
        // Started from the browse state, the return is dated today, not on the sale's day.
        if (StartNewBill()) {
            // The card is read again as the card box reads it, with its owner and count item, so
            // that the return carries them.
            bill_.Card = TicketCardText();
            ReadTicketCard(QStringLiteral("读取/更新控件/更新客户"), txtField[14]->text());
            const TicketItemReading item = ::ReadTicketCountItem(AisConnection(), countItemCode_, txtField[14]->text());
            bill_.Item = item.Item;
            // the browse step disabled 保存; the return is a new bill to save
            buttons[QStringLiteral("保存")]->setEnabled(true);
            // The ticks are set under the busy flag, then the frame and the receivable follow
            // them.
            gatherBusy_ = true;
            ChkGatherOpt[0]->setChecked(stored);
            ChkGatherOpt[8]->setChecked(counted);
            gatherBusy_ = false;
            EnableCardPayPanel();
            CalcTicketReceivable();
        }
    }
    amountSign_ = -amountSign_;
    importMark_.clear();
}

void FrmSalesFilm::BrowseBills()
{
    // Report 382 of this window's word. While an import is in progress, the picked bill is not
    // opened.
    if (!OpenReport(QStringLiteral("382"), QStringLiteral("FGroup='") + SqlQuote(SalesParam.Group) + u'\'',
                    QStringLiteral("选择单据"), QStringLiteral("浏览") + SalesParam.BillName + QStringLiteral("记录")))
        return;
    if (!importMark_.isEmpty())
        return;
    const QString arg = ReadParam(QStringLiteral("FrmReportClone"), QStringLiteral("SpecialArg")).value_or(QString());
    if (OpenBill(QString(), GetLineValue(arg, QStringLiteral("FPeriod"), QStringLiteral("0")),
                 GetLineValue(arg, QStringLiteral("FGroup"), QStringLiteral("销")),
                 GetLineValue(arg, QStringLiteral("FNum"), QString()), 0))
        SetBrowseMode();
}

void FrmSalesFilm::EditPriceFormula()
{
    // SetDlgParam slots for the editor: 1 the mode, 2 the item, 5 "N", 6 the formula text. After
    // the dialog, slot 2 holds CANCEL or ERROR on failure and slot 6 the new formula.
    SetDlgParam[1] = QStringLiteral("修改");
    SetDlgParam[2] = QStringLiteral("售票单-单价公式");
    SetDlgParam[5] = QStringLiteral("N");
    SetDlgParam[6] = GetLineValue(printText_, QStringLiteral("售票单-单价公式"), QString());
    OpenRequest request;
    request.className = QStringLiteral("dlgSet_Dlg");
    request.statusElement = QStringLiteral("Kind");
    request.test = StatusTest::IsError;
    request.show = ShowAs::ModalOwned;
    if (OpenWindow(request, this).outcome != OpenOutcome::Shown)
        return;
    if (SetDlgParam[2] == u"CANCEL" || SetDlgParam[2] == u"ERROR")
        return;
    // The formula goes into printText_ and into every 售票单 row of MMBillGroup; a failed update, or
    // one that changed no row, is reported.
    printText_ = SetLineValue(printText_, QStringLiteral("售票单-单价公式"), SetDlgParam[6]);
    qint64 changed = 0;
    db::Connection& conn = AisConnection();
    if (!conn.Execute(QStringLiteral("Update MMBillGroup SET FPrnSetup = ? WHERE FBillType= '售票单'"),
                      {printText_}, &changed)
        || changed < 1) {
        MsgBox(QStringLiteral("更新单据设置表失败！") + NewLine + conn.LastError().Description, vbCritical,
               SalesParam.BillName);
        UpdateToolbar();
    }
}

void FrmSalesFilm::OpenDrawer()
{
    // The change goes to the display first; the drawer opens only when its button is shown
    // (FDoorRule).
    ShowDisplayAmount(QStringLiteral("找零"));
    if (buttons[QStringLiteral("钱箱")]->isVisible())
        OpenCashBox(TicketSetting("FDoorIO"), printText_);
}

// ---- the save --------------------------------------------------------------------------------

bool FrmSalesFilm::SaveTicketBill()
{
    // saving_ stops a second save while one runs, and Done clears it on every return.
    if (saving_)
        return false;
    saving_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{saving_};
    // The boxes are trimmed in place, so the gathered values and the shown values agree.
    for (int i = 1; i <= 36; ++i)
        txtField[std::size_t(i)]->setText(txtField[std::size_t(i)]->text().trimmed());
    const TicketBill b = GatherBill();
    // A refusal carries a message and a focus code (-1 for none).
    const TicketRefusal refusal = CheckTicketBill(b, TicketCheckSettings::Read());
    if (!refusal.passed()) {
        MsgBox(refusal.Message, vbInformation);
        if (refusal.Focus >= 0)
            SetTicketFocusByCode(refusal.Focus);
        return false;
    }
    // The save goes ahead only after a yes to the confirmation with the totals.
    if (MsgBox(TicketConfirmText(b, amountDecimals_), vbYesNo | vbQuestion, SalesParam.BillName) != vbYes)
        return false;
    ShowDisplayAmount(QStringLiteral("找零"));
    const TicketWriteResult r = WriteTicketBill(b, TicketWriteSettings::Read(SalesParam.BillName));
    // The serial and the number are shown even when the write stops later.
    if (r.Serial) {
        txtField[0]->setText(QString::number(r.Serial));
        txtField[3]->setText(r.Number);
    }
    // A refusal is a rule stop shown as information; any other failure is critical and shows the
    // detail.
    if (r.outcome == TicketWriteResult::Outcome::Refused) {
        MsgBox(r.StepMessage, vbInformation);
        if (r.Focus >= 0)
            SetTicketFocusByCode(r.Focus);
        return false;
    }
    if (!r.ok()) {
        MsgBox(r.StepMessage + NewLine + r.Detail, vbCritical, G().AppTitle);
        return false;
    }
    return true;
}

// ---- other events -----------------------------------------------------------------------------

void FrmSalesFilm::CmdFilmList_Click()
{
    // The list window starts from fresh parameters and writes its answer into them.
    FilmListParam = FilmListParamRecord();
    FilmListParam.Table = QStringLiteral("ICFilmList");
    OpenRequest request;
    request.className = QStringLiteral("dlgFilmList");
    request.statusElement = QStringLiteral("Mode");
    request.test = StatusTest::IsError;
    request.show = ShowAs::ModalOwned;
    OpenWindow(request, this);
    // The tree is reloaded only when the list window reports UPDATE.
    if (FilmListParam.Mode.contains(u"UPDATE")) {
        tvwCls->clear();
        LoadClassTree(tvwCls, QStringLiteral("ICFILMLIST"), QString());
    }
    tvwCls->setFocus();
}

void FrmSalesFilm::CmdPeriod_Click()
{
    // 0 from the period menu means all periods: the box shows 全部 and the parameter becomes "*".
    const qint32 period = PeriodPopupMenuBeside(CmdPeriod, periodMenu_, true);
    txtField[1]->setText(period == 0 ? QStringLiteral("全部") : QString::number(period));
    SalesParam.Period = period == 0 ? QStringLiteral("*") : txtField[1]->text();
    // In browse the window reopens the first bill of the chosen period; when there is none, the
    // boxes are cleared.
    if (Browsing()) {
        if (OpenBill(QStringLiteral("TOP"), SalesParam.Period, SalesParam.Group, QString(), 0))
            SetBrowseMode();
        else
            ClearTicketBill();
    }
    UpdateToolbar();
}

void FrmSalesFilm::Timer1_Timer()
{
    // The date follows the clock unless a date has been chosen.
    if (Timer1->isActive() && !ChkDate->isChecked())
        txtField[4]->setText(vb::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void FrmSalesFilm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The size at the first showing becomes the fixed width and the smallest height.
    if (!activated_) {
        activated_ = true;
        minimum_ = size();
    }
}

void FrmSalesFilm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Skipped while minimized, and before build has made the bottom strip.
    if (isMinimized() || !Pic2)
        return;
    // The width stays fixed and the height never goes below the first size.
    if (activated_ && (height() < minimum_.height() || width() != minimum_.width())) {
        resize(minimum_.width(), std::max(height(), minimum_.height()));
        return;   // the resize comes back here with the size it keeps
    }
    // The bottom strip keeps to the bottom edge; the film panel, its tree and the payment frame
    // take up the height in between.
    Pic2->move(Pic2->x(), height() - Pic2->height() - Twips(100));
    // Panel height = top of the strip − top of the panel, never below 0.
    PicFilm->resize(PicFilm->width(), std::max(0, Pic2->y() - PicFilm->y()));
    const int filmHeight = PicFilm->height();
    tvwCls->resize(tvwCls->width(), std::max(0, filmHeight - Twips(350)));
    treeTitle_->move(treeTitle_->x(), filmHeight - Twips(300));
    CmdFilmList->move(CmdFilmList->x(), filmHeight - Twips(340));
    FmSK->move(FmSK->x(), filmHeight - FmSK->height() - Twips(200));
    // the caption stands clear above the two payment options (it is a line taller than they)
    payLabel_->move(payLabel_->x(), FmSK->y() - Twips(440));
    for (QCheckBox* option : {ChkGatherOpt[0], ChkGatherOpt[8]})
        option->move(option->x(), FmSK->y() - Twips(250));
}

void FrmSalesFilm::closeEvent(QCloseEvent* event)
{
    // Closing an unsaved new bill clears it and reports CANCEL to the opener.
    if (isVisible() && NewBill()) {
        if (!ConfirmAbandon()) {
            event->ignore();
            return;
        }
        SalesParam.Mode = QStringLiteral("CANCEL");
    }
    Timer1->stop();
    // Releases the period menu and the connection lease; an error is reported, but the window
    // still closes.
    PeriodPopupMenu(QStringLiteral("释放"), periodMenu_, -8888, -8888, false);
    const QString error = ais_.Release();
    if (!error.isEmpty())
        MsgBox(error, vbCritical, QStringLiteral("关闭数据库"));
    QDialog::closeEvent(event);
}

void RegisterFrmSalesFilm()
{
    // The opener writes and reads SalesParam as this window's record, and load runs after
    // creation.
    RegisterWindow(QStringLiteral("FrmSalesFilm"), WindowClass{
        .create = CreateWindow<FrmSalesFilm>,
        .load = [](QWidget& w) { static_cast<FrmSalesFilm&>(w).load(); },
        .record = GadgetRecord(SalesParam),
    });
}
