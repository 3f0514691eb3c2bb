/*
 * Runs the member sale bill window: it builds every box in code at designed twip places, reads the
 * account-set settings, the bill kind and the lists on load, and then starts a new bill or opens
 * an existing or follow-up one. Look-ups of goods, workstation, employee, card and client write
 * their results into the header, card, client and line boxes. Money is settled by copying the
 * boxes into a SettlementState, running the settlement functions and copying the texts back. The
 * payment and rounding-off check boxes confirm each tick, with a supervisor's approval where one
 * is needed, and then fill or lock their amount box. Reentry during those handlers is blocked by a
 * flag.
 */
#include "sale/ui/frmsales.h"

#include "cards/cardpassword.h"
#include "cards/ui/frmcardpassword.h"
#include "core/aissettings.h"
#include "core/ui/boundfields.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/periodmenu.h"
#include "platform/db/recordset.h"
#include "platform/ui/billtoolbar.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "sale/billnumber.h"
#include "sale/cardreading.h"
#include "sale/customerdisplay.h"
#include "sale/pricecontrols.h"
#include "sale/salelookup.h"
#include "sale/salemoney.h"
#include "sale/salesparam.h"
#include "users/ui/frmlogin.h"
#include "core/ui/dbconnbox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace {

// The option passed with every account-set setting this file reads.
const QString NullOpt = QStringLiteral("处理NULL=T");

// Every setting this window uses is read through this helper as a string, so a comparison such as
// == u"启用" is made against its text form.
QString setting(const char* name)
{
    return vb::CStr(GetAisSet(QString::fromUtf8(name), NullOpt));
}

} // namespace

// A true FClosingFlag makes StartNewBill refuse to open a new bill.
bool SaleAccountSetClosed()
{
    return vb::CBool(GetAisSet(QStringLiteral("FClosingFlag"), NullOpt));
}

// Lines is built from SaleColumns and handed to the grid in buildControls, so the grid shows this
// window's own line list.
FrmSales::FrmSales(QWidget* parent)
    : VbWindow<QWidget>(parent), Lines(SaleColumns())
{
    designedCaption_ = QStringLiteral("Korvex软件");
    setWindowTitle(designedCaption_);
    SysComp1.SetGetGrid([this](QString& No, QString& Ret) { SysComp1_GetGrid(No, Ret); });
    // The payment and rounding-off tick checks call AskApproval, which runs SupervisorApproval and
    // passes back whether it was approved, with the approving operator's name and rights.
    AskApproval = [this]() {
        const ApprovalResult r = SupervisorApproval(this);
        return Approval{r.Approved(), r.OperatorName, r.Rights};
    };
    buildControls();
}

FrmSales::~FrmSales()
{
    Release();
}

// Creates every control, places it in its panel and binds the data boxes. Its order matters: boxes
// must exist before data fields, tags and geometry are set, and buildInput, the cancel button and
// the wiring of commands come last.
void FrmSales::buildControls()
{
    auto edits = [](std::vector<QLineEdit*>& v, int n, QWidget* parent) {
        for (int i = 0; i < n; ++i)
            v.push_back(new QLineEdit(parent));
    };
    // Pic[0] holds the grid and the line editor, Pic[1] the card and client rows, and Pic[2] the
    // salesperson and note row. PicYS holds the receivable row and PicSK the payment row; the
    // hidden frame holds boxes that keep values but are never shown.
    for (int i = 0; i < 3; ++i)
        Pic.push_back(new QFrame(this));
    PicYS = new QFrame(this);
    PicSK = new QFrame(this);
    hidden = new QFrame(this);
    hidden->hide();

    buildToolbar();

    LblBillName = new QLabel(QStringLiteral("会员消费结帐单"), this);
    LabClientType = new QLabel(QStringLiteral("［会员］"), Pic[1]);
    CmdPeriod = new QPushButton(QStringLiteral("..."), this);
    ChkDate = new QCheckBox(QStringLiteral("指定时间"), this);

    // 34 header boxes are created on the window and then moved into their panels by index; boxes
    // 28 and 32 end up in the hidden frame.
    edits(txtField, 34, this);
    // The boxes of the panels.
    for (int i : {5, 14})
        txtField[i]->setParent(Pic[1]);
    for (int i : {18, 21})
        txtField[i]->setParent(Pic[0]);
    for (int i : {6, 15, 24, 25, 26})
        txtField[i]->setParent(PicYS);
    for (int i : {7, 16, 17, 22, 23, 27, 29, 30, 31})
        txtField[i]->setParent(PicSK);
    for (int i : {8, 9, 10, 11})
        txtField[i]->setParent(Pic[2]);
    txtField[33]->setParent(Pic[0]);
    for (int i : {28, 32})
        txtField[i]->setParent(hidden);
    // Of the 20 card boxes only 0, 1, 2, 8, 13 and 14 are shown on the card panel; boxes 18 and 19
    // take the client's totals in LoadClient.
    edits(txtCard, 20, hidden);
    for (int i : {0, 1, 2, 8, 13, 14})
        txtCard[i]->setParent(Pic[1]);
    edits(txtClient, 5, hidden);
    edits(txtGoods, 5, hidden);
    edits(txtDetail, 17, hidden);
    for (int i : {0, 1, 2, 3, 11, 12})
        txtDetail[i]->setParent(Pic[0]);
    // Combo[0] (salesperson) sits in the bottom panel and Combo[5] (client name, editable) in the
    // card panel; the others stay on the window.
    for (int i = 0; i < 6; ++i)
        Combo.push_back(new QComboBox(i == 0 ? Pic[2] : (i == 5 ? Pic[1] : static_cast<QWidget*>(this))));
    Combo[5]->setEditable(true);
    for (int i = 0; i < 8; ++i) {
        auto* box = new QCheckBox(PicSK);
        ChkGatherOpt.push_back(box);
    }
    ChkYSOpt.push_back(new QCheckBox(QStringLiteral("抹零"), PicYS));
    // Cmd[0] is Esc, made the cancel button later, and it closes the window; Cmd[4] is the client
    // picker in the card panel.
    for (const char* caption : {"Esc", "", "..", "F5", "..."})
        Cmd.push_back(new QPushButton(QString::fromUtf8(caption), this));
    Cmd[4]->setParent(Pic[1]);
    LabCurrMark = new QLabel(QStringLiteral("本次积分："), Pic[0]);
    LabChange = new QLabel(QStringLiteral("找零："), PicSK);
    LabCnt = new QLabel(QStringLiteral("计次金额(F5)"), PicYS);
    FG = new BillGrid(Pic[0]);
    FG->SetLines(&Lines);
    buildTotalsBar();

    // Data fields of the header and line boxes.
    const std::map<int, const char*> headerFields = {
        {0, "FSerialNum"}, {1, "FPeriod"}, {2, "FGroup"}, {3, "FNum"}, {4, "FDate"}, {5, "FClientNo"},
        {6, "FIamt"}, {7, "FCashGathering"}, {8, "FNote"}, {9, "FEmployeeNo"}, {10, "F发货人"},
        {11, "F收货人"}, {12, "F制单人"}, {13, "FInIamt"}, {14, "FCardNo"}, {15, "FRebateRate"},
        {16, "FCardGathering"}, {17, "FGiveChange"}, {18, "FSamt"}, {19, "FPosNo"}, {20, "FStorageNo"},
        {21, "FAddMark"}, {22, "FJZGathering"}, {23, "FQDGathering"}, {25, "FCntJE"}, {26, "抹零"},
        {27, "FJQGathering"}, {29, "FXYGathering"}, {30, "FZPGathering"}, {31, "FQTGathering"}};
    // Header boxes 24, 28, 32 and 33 are left unbound; 24 shows the receivable, which is worked
    // out and not stored under a field of its own here.
    for (const auto& [i, name] : headerFields)
        SetDataField(txtField[i], QString::fromUtf8(name));
    // Line boxes 5 to 10 and 13 to 16 are left unbound and receive values from LookupGoods.
    const std::map<int, const char*> detailFields = {
        {0, "FIncode"}, {1, "FSnprc"}, {2, "FQty"}, {3, "FNote"}, {4, "FInprc"}, {11, "FMark"}, {12, "FRebateRate"}};
    for (const auto& [i, name] : detailFields)
        SetDataField(txtDetail[i], QString::fromLatin1(name));

    // The payment kinds carry their amount box's index as their tag.
    for (const GatherKind& k : st.GatherKinds) {
        ChkGatherOpt[k.CheckIndex]->setText(k.Name);
        VbForm::SetTag(ChkGatherOpt[k.CheckIndex], QString::number(k.BoxIndex));
    }
    VbForm::SetTag(ChkYSOpt[0], QStringLiteral("26"));

    // Designed places (twips) of the panels and the payment row.
    setGeometry(0, 0, Twips(12000), Twips(9000));
    ToolBar->setGeometry(0, 0, Twips(12000), Twips(750));
    LblBillName->setGeometry(Twips(4000), Twips(800), Twips(4000), Twips(400));
    Pic[1]->setGeometry(0, Twips(1550), Twips(12000), Twips(900));
    Pic[0]->setGeometry(0, Twips(2450), Twips(12000), Twips(3600));
    PicYS->setGeometry(0, Twips(6050), Twips(12000), Twips(500));
    PicSK->setGeometry(0, Twips(6550), Twips(12000), Twips(850));
    Pic[2]->setGeometry(0, Twips(7400), Twips(12000), Twips(600));
    FG->setGeometry(0, 0, Twips(12000), Twips(2800));
    // These are only the designed places: row r has its check at 100 + 1450·r twips and its box at
    // 850 + 1450·r, e.g. row 2 at 3000 and 3750. LayoutGatheringOptions later moves the kinds that
    // are offered.
    for (int row = 0; row < 8; ++row) {
        const GatherKind& k = st.GatherKinds[row];
        ChkGatherOpt[k.CheckIndex]->setGeometry(Twips(100 + row * 1450), Twips(100), Twips(750), Twips(300));
        // Wide enough for an amount paid back ("-8888.88") in the application's font; the
        // offered kinds are laid out one after the other by these widths.
        QLineEdit* box = txtField[k.BoxIndex];
        // The box is widened to fit "-8888.88" plus twice the style's frame width and 4 pixels,
        // but it is never narrower than 600 twips.
        const int frame = 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) + 4;
        const int width = std::max(Twips(600), box->fontMetrics().horizontalAdvance(QStringLiteral("-8888.88")) + frame);
        box->setGeometry(Twips(850 + row * 1450), Twips(80), width, Twips(300));
    }
    layOutBoxes();

    buildInput();
    form.setCancelButton(Cmd[0]);
    connect(Cmd[0], &QPushButton::clicked, this, [this]() { close(); });

    // Both kinds of check box run their handlers on every toggle, including toggles made in code;
    // the handlers' guard flags stop reentry.
    for (int i = 0; i < 8; ++i)
        connect(ChkGatherOpt[i], &QCheckBox::toggled, this, [this, i]() { ChkGatherOpt_Click(i); });
    connect(ChkYSOpt[0], &QCheckBox::toggled, this, [this]() { ChkYSOpt_Click(0); });

    connect(CmdPeriod, &QPushButton::clicked, this, [this]() { PeriodPopup(); });

    // With interval 0, tick leaves the date box alone; StartNewBill sets 1000 ms so that the date
    // box follows the clock each second.
    Timer1 = new QTimer(this);
    Timer1->setInterval(0);
    connect(Timer1, &QTimer::timeout, this, [this]() { tick(); });

    wireCommands();
}

// The places (twips) of the boxes of the header and the panels, each with its caption.
void FrmSales::layOutBoxes()
{
    // Places a control in twips; the height defaults to 300, the height of a box.
    const auto place = [](QWidget* w, int left, int top, int width, int height = 300) {
        w->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    };
    // Captions sit 30 twips lower and are 270 high, so that their text lines up with the 300-high
    // box beside them.
    const auto caption = [&](QWidget* parent, const char* text, int left, int top, int width) {
        auto* label = new QLabel(QString::fromUtf8(text), parent);
        place(label, left, top + 30, width, 270);
        return label;
    };
    // Header: period, word and number, date, workstation, operator, warehouse; Esc at the right.
    caption(this, "期间：", 100, 1200, 600);
    place(txtField[1], 700, 1200, 800);
    place(CmdPeriod, 1500, 1200, 300);
    caption(this, "单号：", 1900, 1200, 600);
    place(txtField[2], 2500, 1200, 500);
    place(txtField[3], 3000, 1200, 2200);
    caption(this, "日期：", 5300, 1200, 600);
    // 指定时间 beside the date; the workstation and operator move right to make room for it.
    place(ChkDate, 5900, 1200, 1050);
    place(txtField[4], 6950, 1200, 2000);
    caption(this, "收银台：", 9050, 1200, 800);
    place(txtField[19], 9850, 1200, 500);
    place(txtField[12], 10400, 1200, 900);
    lblStorage = caption(this, "仓库：", 8250, 800, 600);
    place(Combo[4], 8850, 800, 1650);
    place(Cmd[0], 11000, 800, 800);

    // Card and client.
    caption(Pic[1], "卡号(F8)：", 100, 80, 900);
    place(txtField[14], 1000, 80, 1500);
    caption(Pic[1], "卡片类型：", 2600, 80, 900);
    place(txtCard[0], 3500, 80, 1000);
    caption(Pic[1], "储值金额：", 4600, 80, 900);
    place(txtCard[1], 5500, 80, 1000);
    caption(Pic[1], "累计积分：", 6600, 80, 900);
    place(txtCard[2], 7500, 80, 1000);
    caption(Pic[1], "计次总数：", 8600, 80, 900);
    place(txtCard[8], 9500, 80, 800);
    place(LabClientType, 100, 480, 900, 300);
    place(txtField[5], 1000, 480, 1500);
    place(Combo[5], 2600, 480, 1900);
    place(Cmd[4], 4500, 480, 300);
    caption(Pic[1], "消费次数：", 4900, 480, 900);
    place(txtCard[13], 5800, 480, 800);
    caption(Pic[1], "消费金额：", 6700, 480, 900);
    place(txtCard[14], 7600, 480, 1000);

    // The line editor under the grid and its totals row.
    for (int i = 1; i <= 3; ++i)
        Cmd[std::size_t(i)]->setParent(Pic[0]);
    caption(Pic[0], "编码(F3)", 100, 3250, 800);
    place(txtDetail[0], 900, 3250, 1500);
    place(Cmd[2], 2400, 3250, 300);
    place(Cmd[3], 2700, 3250, 400);
    caption(Pic[0], "单价", 3200, 3250, 450);
    place(txtDetail[1], 3650, 3250, 1000);
    caption(Pic[0], "数量", 4750, 3250, 450);
    place(txtDetail[2], 5200, 3250, 900);
    caption(Pic[0], "备注", 6200, 3250, 450);
    place(txtDetail[3], 6650, 3250, 2400);
    // The line discount box takes exactly the note box's rectangle, so LayoutDiscountColumns'
    // visibility flags decide which of the two is seen.
    txtDetail[12]->setGeometry(txtDetail[3]->geometry());
    place(txtDetail[11], 9150, 3250, 1000);
    place(Cmd[1], 10250, 3250, 500);

    // Receivable: rounding-off, count amount, discount, amount due.
    place(ChkYSOpt[0], 100, 100, 700);
    place(txtField[26], 850, 100, 850);   // clear of the 抹零 check box's caption
    place(LabCnt, 1800, 130, 1200, 270);
    place(txtField[25], 3000, 100, 900);
    caption(PicYS, "折扣(F6)", 4000, 100, 800);
    place(txtField[15], 4800, 100, 700);
    caption(PicYS, "金额：", 5600, 100, 600);
    place(txtField[6], 6200, 100, 1200);
    caption(PicYS, "应收金额：", 7500, 100, 1000);
    place(txtField[24], 8500, 100, 1500);

    // The totals row right under the grid.
    for (QLabel* bar : LabHJ_Bar)
        bar->move(bar->x(), FG->y() + FG->height());

    // Change, on the payment panel's second row.
    place(LabChange, 100, 480, 600, 270);
    place(txtField[17], 700, 450, 1200);

    // Bottom: salesperson, issuer, receiver, note.
    caption(Pic[2], "业务员：", 100, 100, 700);
    place(Combo[0], 800, 100, 1300);
    place(txtField[9], 2150, 100, 700);
    caption(Pic[2], "发货人：", 2950, 100, 700);
    place(txtField[10], 3650, 100, 1000);
    caption(Pic[2], "收货人：", 4750, 100, 700);
    place(txtField[11], 5450, 100, 1000);
    caption(Pic[2], "备注：", 6550, 100, 600);
    place(txtField[8], 7150, 100, 4700);
}

// ---- load and unload ---------------------------------------------------------------------

void FrmSales::refuse(const QString& description)
{
    // Shows the current step message, then a line break and the description, and marks the
    // window's mode as ERROR.
    MsgBox(st.StepMessage + QStringLiteral("\r\n") + description, vbCritical, SalesParam.BillName);
    SalesParam.Mode = QStringLiteral("ERROR");
}

// Runs the load in a fixed order: the database lease, the parameters, the settings, the bill kind,
// the binding of fields to the tables, the lists, the customer display, and last the start by
// mode. Every failure before the start goes through refuse and ends the load.
void FrmSales::FormLoad()
{
    const QString opened = lease_.Take();
    if (!opened.isEmpty()) {
        st.StepMessage = QStringLiteral("打开帐套数据库失败！\r\n") + opened;
        refuse();
        return;
    }
    // The parameters are trimmed, and the mode is upper-cased, before any of them is compared.
    for (QString* e : {&SalesParam.Mode, &SalesParam.Group, &SalesParam.Num, &SalesParam.Period,
                       &SalesParam.SerialNum, &SalesParam.BillName})
        *e = e->trimmed();
    SalesParam.Mode = SalesParam.Mode.toUpper();

    // Without keyboard entry LockHeader keeps the card number box locked, so a card can only be
    // entered by reading it.
    st.CardKeyboardEntry = setting("读卡规则") == u"允许键盘输入";
    const QString mode = SalesParam.Mode;
    // Only these three modes count as follow-ups; any other mode leaves FollowUpMode empty.
    st.FollowUpMode = (mode == u"反结帐" || mode == u"消费退单" || mode == u"销售退单") ? mode : QString();
    st.LineCount = 0;
    st.NominalRowHeight = 250;
    st.VisibleRows = 7;
    st.RowMode = QStringLiteral("浏览");
    st.CurrencyFormat = setting("FCurrencyFormat");
    // The decimals setting is read as a number: "2" gives 2 decimals.
    st.AmountDecimals = int(vb::Val(setting("FDecimalJE")));
    const QString paras = setting("FPARAS");
    st.ReceivableDecimals = ReceivableDecimalsOf(paras);
    LabClientType->setText(QString());

    // Entry aids.
    Cmd[2]->show();
    txtDetail[0]->setToolTip(QStringLiteral("F3 - 商品资料, F5计次品项列表"));
    Cmd[3]->show();
    txtField[25]->show();
    LabCnt->show();

    const QString n = SalesParam.BillName;
    SetBillToolTips(Buttons, n);
    Buttons[QStringLiteral("取消")]->setToolTip(QStringLiteral("取消增加/修改") + n + QStringLiteral("明细"));
    Buttons[QStringLiteral("设置")]->setEnabled(G().OperatorLevel == u"A");
    const QString door = setting("FDoorRule");
    // Any other door rule leaves the cash-drawer button as it already was.
    if (door == u"不启用")
        Buttons[QStringLiteral("钱箱")]->setVisible(false);
    else if (door == u"启用")
        Buttons[QStringLiteral("钱箱")]->setVisible(true);
    Buttons[QStringLiteral("积分显示")]->setVisible(true);
    const QString employeeOption = setting("FSalesEmployeeOption");
    // The salesperson is entered by number or picked from the list; for any other value both
    // controls keep their state.
    if (employeeOption == u"输入编号") {
        txtField[9]->show();
        Combo[0]->hide();
    } else if (employeeOption == u"列表选择") {
        txtField[9]->hide();
        Combo[0]->show();
    }
    st.BillDirection = 1;
    st.MarkSign = 1;

    // Payment kinds.
    const QWidget* cash = ChkGatherOpt[1];
    st.GatherChkTop = ToTwips(cash->y());
    st.GatherChkLeft = ToTwips(cash->x());
    st.GatherBoxTop = ToTwips(txtField[7]->y());
    st.GatherGap = GatherGapTwips;
    st.GatherKinds = MakeGatherKinds(setting("FGatheringOpt"));

    // The bill kind.
    const QString refusal = SaleKindRefusal(n, G().OperatorRights);
    if (!refusal.isEmpty()) {
        st.StepMessage = refusal;
        refuse();
        return;
    }
    applyKind(*FindSaleBillKind(n));
    txtField[2]->setText(SalesParam.Group);
    InitGrid(QStringLiteral("INIT"));

    // applyKind has already set the header and line tables that these queries bind against, so
    // their order matters.
    st.StepMessage = BindFieldTypes(QStringLiteral("SELECT * FROM ") + st.HeaderTable, AisConnection(), txtField, false);
    if (!st.StepMessage.isEmpty())
        return refuse();
    VbForm::SetTag(txtField[4], QStringLiteral("7"));
    // The date box takes a time of day too ("yyyy-MM-dd HH:mm:ss"), not only the column's date.
    SetMaxLength(txtField[4], 19);
    VbForm::SetTag(txtField[14], QStringLiteral("-3"));
    st.StepMessage = BindFieldTypes(QStringLiteral("SELECT * FROM ") + st.DetailTable, AisConnection(), txtDetail, false);
    if (!st.StepMessage.isEmpty())
        return refuse();
    txtDetail[0]->setMaxLength(20);
    installBoxKeys();

    // loadLists reports its own failure through refuse, so nothing more is shown here.
    if (!loadLists())
        return;

    // Customer display.
    const DisplaySetup display = MakeDisplaySetup(setting("FClientLED_Rule"), setting("FClientLED_Port"),
                                                  setting("FClientLED_Baud"),
                                                  GetAisSet(QStringLiteral("FClientLED_Bit"), NullOpt));
    st.LedSettings.clear();
    if (display.On) {
        st.LedPort = display.Port;
        st.LedBits = display.Digits;
        if (display.InvalidPort)
            MsgBox(QStringLiteral("顾客显示屏连接串型端口无效！"), vbCritical, windowTitle());
        else
            st.LedSettings = display.Settings;
    }
    st.StepMessage.clear();

    // Start by mode.
    if (mode == SaleModeNew) {
        SalesParam.Period = setting("FCurrPeriod");
        StartNewBill();
    } else if (mode == SaleModeBrowse || !st.FollowUpMode.isEmpty()) {
        // A follow-up loads the source sale with its own signs, then turns it into a return.
        if (!st.FollowUpMode.isEmpty()) {
            SalesParam.Group = QStringLiteral("销");
            st.BillDirection = -st.BillDirection;
        }
        // Empty means every period ("*"); any other period is normalised through Val, so "05"
        // becomes "5".
        if (SalesParam.Period.isEmpty())
            SalesParam.Period = QStringLiteral("*");
        else if (SalesParam.Period != u"*")
            SalesParam.Period = vb::CStr(vb::Val(SalesParam.Period));
        // A named bill that cannot be opened is a refusal; without a number the top bill of the
        // period is opened, or the window is cleared when there is none.
        if (!SalesParam.Num.isEmpty()) {
            if (!OpenBill(QString(), SalesParam.Period, SalesParam.Group, SalesParam.Num,
                          qint32(vb::Val(SalesParam.SerialNum)))) {
                st.StepMessage = u'\'' + SalesParam.Group + u'-' + SalesParam.Num + QStringLiteral("'号")
                                 + SalesParam.BillName + QStringLiteral("不存在！");
                return refuse();
            }
        } else if (!OpenBill(QStringLiteral("TOP"), SalesParam.Period, SalesParam.Group, QString(), 0)) {
            ClearBill();
        }
        EndRowEdit();
        if (!st.FollowUpMode.isEmpty()) {
            StartReturnFromLoadedSale();
            st.BillDirection = -st.BillDirection;
        }
    }
}

// Every kind uses the same sales tables; the kind itself sets the direction, the sign of points,
// the caption and its colour, and the bill word.
void FrmSales::applyKind(const SaleBillKind& kind)
{
    st.HeaderTable = QStringLiteral("ICSales");
    st.DetailTable = QStringLiteral("ICSalesDetail");
    st.DetailView = QStringLiteral("SalesDetail");
    st.ClientTable = QStringLiteral("MMClient");
    st.BillTypeName = QStringLiteral("销货单");
    st.BillDirection = kind.Direction;
    st.MarkSign = kind.MarkSign;
    LblBillName->setText(kind.BillName);
    QPalette pal = LblBillName->palette();
    pal.setColor(QPalette::WindowText, kind.Red ? QColor(Qt::red) : palette().color(QPalette::ButtonText));
    LblBillName->setPalette(pal);
    SalesParam.Group = kind.Word;
    VbForm::SetTabStop(Combo[1], false);
    // A red kind shows the cash box (7) and the card payment box (16) in red.
    if (kind.Red) {
        for (int i : {7, 16}) {
            QPalette p = txtField[i]->palette();
            p.setColor(QPalette::Text, Qt::red);
            txtField[i]->setPalette(p);
        }
    }
    // The action is moved from the key 调阅 to 引入单据, so any later lookup made under 调阅 no longer
    // finds it.
    if (kind.ImportButton) {
        QAction* a = Buttons[QStringLiteral("调阅")];
        a->setText(QStringLiteral("引入"));
        a->setToolTip(QStringLiteral("选择要退单的结帐单"));
        Buttons.erase(QStringLiteral("调阅"));
        Buttons[QStringLiteral("引入单据")] = a;
    }
    // An exchange bill takes no payment: the receivable panel collapses to zero height, and every
    // payment check and box is hidden. The points box moves to the place of the cash check box as
    // the entry for the points exchanged.
    if (kind.Exchange) {
        Buttons[QStringLiteral("设置")]->setEnabled(false);
        for (const char* key : {"钱箱", "积分显示", "调阅", "Sep调阅"})
            Buttons[QString::fromUtf8(key)]->setVisible(false);
        for (QWidget* w : std::initializer_list<QWidget*>{txtField[5], Combo[5]}) {
            VbForm::SetLocked(w, true);
            VbForm::SetTabStop(w, false);
        }
        Cmd[4]->setEnabled(false);
        PicYS->setFixedHeight(0);
        PicYS->hide();
        txtField[18]->hide();
        for (QCheckBox* c : ChkGatherOpt)
            c->hide();
        for (int i : {7, 16, 29, 23, 22, 17})
            txtField[i]->hide();
        // No payment is taken: the kinds added to the panel later go too.
        for (int i : {27, 30, 31})
            txtField[i]->hide();
        LabChange->hide();
        LabCurrMark->setParent(PicSK);
        LabCurrMark->setText(QStringLiteral("兑换积分(F6)："));
        LabCurrMark->move(ChkGatherOpt[1]->pos());
        LabCurrMark->show();
        txtField[21]->setParent(PicSK);
        txtField[21]->setFrame(true);   // typed here, like the payment boxes beside it
        txtField[21]->setGeometry(LabCurrMark->x() + LabCurrMark->width() + Twips(50), LabCurrMark->y() - Twips(50),
                                  Twips(2000), Twips(300));
        txtField[21]->show();
        VbForm::SetTabStop(txtField[21], true);
        form.setLinks(txtField[21], 15, 103);
        txtDetail[1]->hide();
        VbForm::SetLocked(txtDetail[1], false);
        VbForm::SetTabStop(txtDetail[1], false);
        // The narrower note box leaves room on the line for the points box.
        txtDetail[3]->resize(Twips(1900), txtDetail[3]->height());
        form.setLinks(txtDetail[3], 21, form.previousCode(txtDetail[3]));
        Cmd[3]->setEnabled(true);
        Cmd[3]->show();
    }
}

// Fills the client, warehouse, salesperson and bill word lists. Any open that fails goes through
// refuse with the driver's description and returns false.
bool FrmSales::loadLists()
{
    db::Connection& conn = AisConnection();
    db::Recordset rs;
    VbForm::SetLocked(Combo[5], true);
    Combo[5]->clear();
    // The step message is set before each read so that refuse can name the table that failed.
    st.StepMessage = QStringLiteral("打开客户表失败！");
    if (!rs.Open(QStringLiteral("SELECT FName FROM MMClient ORDER BY FNO"), conn)) {
        refuse(rs.LastError().Description);
        return false;
    }
    st.StepMessage = QStringLiteral("读取客户表失败！");
    for (; !rs.Eof(); rs.MoveNext())
        Combo[5]->addItem(vb::CStr(NullToEmpty(rs.Fields(0))));
    rs.Close();
    Combo[2]->clear();

    // The warehouse list's tag holds the index of the operator's own warehouse, or -1;
    // StartNewBill selects it by this tag when warehouses are chosen automatically.
    VbForm::SetTag(Combo[4], QStringLiteral("-1"));
    Combo[4]->clear();
    const bool autoStorage = GetLineValue(setting("FPARAS"), QStringLiteral("仓库自动选择"), QStringLiteral("F")) == u"T";
    auto failed = [&]() {
        refuse(rs.LastError().Description);
        return false;
    };
    if (!rs.Open(QStringLiteral("SELECT * FROM MMStorage ORDER BY FStorageNo"), conn))
        return failed();
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString no = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FStorageNo"))));
        // Each item is the number padded or cut to 3 characters, then "|" and the name, e.g. "01"
        // and "Main" give "01 |Main".
        const QString item = no.leftJustified(3, u' ', true) + u'|' + vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FName"))));
        Combo[4]->addItem(item);
        if (no.leftJustified(3, u' ', true).trimmed() == G().StorageNo && !G().StorageNo.isEmpty()) {
            VbForm::SetTag(Combo[4], QString::number(Combo[4]->count() - 1));
            if (autoStorage)
                Combo[4]->setCurrentIndex(Combo[4]->count() - 1);
        }
    }
    rs.Close();
    if (!autoStorage && VbForm::Tag(Combo[4]) == u"-1")
        Combo[4]->setCurrentIndex(-1);
    else if (!autoStorage)
        Combo[4]->setCurrentIndex(-1);

    Combo[0]->clear();
    if (!rs.Open(QStringLiteral("SELECT * FROM MMEmployee ORDER BY FNO"), conn))
        return failed();
    for (; !rs.Eof(); rs.MoveNext())
        Combo[0]->addItem(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FName")))));
    rs.Close();
    Combo[0]->setCurrentIndex(-1);

    Combo[1]->clear();
    if (!rs.Open(QStringLiteral("Select * From MMBillGroup Where FBillType= ? ORDER BY FOrder "), conn,
                 {vb::Variant(st.BillTypeName)}))
        return failed();
    // Box 2's tag takes the FCode of the word in use, which MakeBillNumber passes on;
    // SalesPrintSetup keeps the FPrnSetup of the last row read.
    for (; !rs.Eof(); rs.MoveNext()) {
        st.SalesPrintSetup = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FPrnSetup"))));
        const QString word = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FGroup"))));
        Combo[1]->addItem(word);
        if (word == SalesParam.Group)
            VbForm::SetTag(txtField[2], vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FCode")))));
    }
    rs.Close();
    return true;
}

// The first shown size becomes the width that is kept and the minimum height that resizeEvent
// enforces.
void FrmSales::FormActivate()
{
    st.FirstWidth = width();
    st.FirstHeight = height();
    // A new bill started while the window was loading takes the focus now that it is shown.
    if (SalesParam.Mode == SaleModeNew && !txtField[3]->text().isEmpty())
        form.SetFocusByCode(setting("FCardFlag") == u"启用" ? 14 : 5);
}

// Only a new bill in a visible window asks before closing; when the change is given up, the mode
// becomes CANCEL.
bool FrmSales::QueryUnload()
{
    if (isVisible() && SalesParam.Mode == SaleModeNew) {
        if (!ConfirmAbandon())
            return false;
        SalesParam.Mode = QStringLiteral("CANCEL");
    }
    return true;
}

// The timer stops first, so that tick no longer writes into boxes while the window is torn down.
void FrmSales::FormUnload()
{
    Timer1->stop();
    ShownCloseDatabase(lease_.Release());
    PeriodPopupMenu(QStringLiteral("释放"), periodMenu_, -8888, -8888, false);
}

// The question is asked only when a new bill has lines; a new bill is cleared once the operator
// agrees or when it has no lines.
bool FrmSales::ConfirmAbandon()
{
    if (SalesParam.Mode == SaleModeNew && st.LineCount > 0) {
        if (MsgBox(QStringLiteral("放弃正在编辑") + SalesParam.BillName + QStringLiteral("的保存吗？"),
                   vbQuestion + vbYesNo, QStringLiteral("提示"))
            == vbNo)
            return false;
    }
    if (SalesParam.Mode == SaleModeNew)
        ClearBill();
    return true;
}

// The width stays fixed and the height never falls below the first: any other size is corrected
// and the handler returns, then runs again for the corrected size.
void FrmSales::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized() || st.FirstWidth == 0)
        return;
    if (height() < st.FirstHeight || width() != st.FirstWidth) {
        resize(st.FirstWidth, std::max(height(), st.FirstHeight));
        return;
    }
    // The bottom panels are stacked up from the bottom edge and the grid panel takes what is left.
    // For example, with a height of 600 and panel heights 40, 57 and 33, they sit at 560, 503 and
    // 470, and a grid panel at y 163 gets height 307.
    Pic[2]->move(Pic[2]->x(), height() - Pic[2]->height());
    PicSK->move(PicSK->x(), Pic[2]->y() - PicSK->height());
    PicYS->move(PicYS->x(), PicSK->y() - PicYS->height());
    Pic[0]->resize(Pic[0]->width(), std::max(0, PicYS->y() - Pic[0]->y()));
    InitGrid(QString());
}

void FrmSales::tick()
{
    // Once ticked, 指定时间 keeps the typed date from being overwritten.
    if (Timer1->interval() != 0 && !ChkDate->isChecked())
        txtField[4]->setText(vb::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// A negative result means the menu was closed without a choice; 0 stands for every period, shown
// as 全部 and kept as "*".
void FrmSales::PeriodPopup()
{
    const qint32 r = PeriodPopupMenu(QStringLiteral("弹出"), periodMenu_, -8888, -8888, true);
    if (r < 0)
        return;
    txtField[1]->setText(r == 0 ? QStringLiteral("全部") : QString::number(r));
    SalesParam.Period = txtField[1]->text() == u"全部" ? QStringLiteral("*") : txtField[1]->text();
    // In browse mode a new period opens its top bill at once, or clears the window when that
    // period has none.
    if (SalesParam.Mode == SaleModeBrowse) {
        if (OpenBill(QStringLiteral("TOP"), SalesParam.Period, SalesParam.Group, QString(), 0))
            EndRowEdit();
        else
            ClearBill();
    }
    UpdateToolbar();
}

// ---- a new bill ---------------------------------------------------------------------------

bool FrmSales::StartNewBill()
{
    // A closed account set gets no new bill; nothing has changed on the window when this returns
    // false.
    if (SaleAccountSetClosed()) {
        MsgBox(QStringLiteral("本帐套为往年数据，不能进行销货退货操作。"), vbInformation, windowTitle());
        return false;
    }
    // The date is today's unless a new bill already had a date typed; a typed date that cannot be
    // parsed gives an invalid date, which empties the date box.
    QDate date = vb::Date().date();
    if (SalesParam.Mode == SaleModeNew && !txtField[4]->text().isEmpty()) {
        const QDateTime typed = vb::ParseDateText(txtField[4]->text());
        date = typed.isValid() ? typed.date() : QDate();
    }
    const QString dateText = date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();

    setWindowTitle(LblBillName->text() + QStringLiteral(" - 开单"));
    SalesParam.Mode = SaleModeNew;
    CmdPeriod->setEnabled(false);
    QAction* save = Buttons[QStringLiteral("保存")];
    save->setText(QStringLiteral("保存(F2)"));
    save->setToolTip(QStringLiteral("保存") + SalesParam.BillName);
    Timer1->setInterval(1000);
    Timer1->start();

    const QString cardFlag = setting("FCardFlag");
    // A follow-up keeps the loaded lines and payments and resets only the period, word, date,
    // operator and workstation; a plain new bill clears everything first.
    if (st.FollowUpMode.isEmpty()) {
        ChkGatherOpt[0]->setChecked(false);
        if (cardFlag == u"禁用")
            txtField[14]->setEnabled(false);
        SetupPriceTypeControls();
    }
    const QString currPeriod = setting("FCurrPeriod");
    if (!st.FollowUpMode.isEmpty()) {
        txtField[1]->setText(currPeriod);
        if (!SalesParam.Group.isEmpty())
            txtField[2]->setText(SalesParam.Group);
        txtField[4]->setText(dateText);
        txtField[12]->setText(G().OperatorName);
        txtField[19]->setText(G().PosNo);
    } else {
        InitGrid(QStringLiteral("INIT"));
        ClearBill();
        txtField[0]->clear();
        txtField[1]->setText(currPeriod);
        if (!SalesParam.Group.isEmpty())
            txtField[2]->setText(SalesParam.Group);
        txtField[3]->clear();
        if (!date.isValid())
            txtField[4]->clear();
        else if (date == vb::Date().date())
            txtField[4]->setText(dateText + u' ' + vb::Now().toString(QStringLiteral("HH:mm:ss")));
        else
            txtField[4]->setText(dateText);
        Combo[0]->setCurrentIndex(-1);
        txtField[12]->setText(G().OperatorName);
        txtField[15]->setText(setting("FSnprcType").contains(u"折扣") ? QStringLiteral("100") : QString());
        txtField[19]->setText(G().PosNo);
        if (GetLineValue(setting("FPARAS"), QStringLiteral("仓库自动选择"), QStringLiteral("F")) == u"T") {
            txtField[20]->setText(G().StorageNo);
            Combo[4]->setCurrentIndex(VbForm::Tag(Combo[4]).toInt());
        }
    }
    // The exchange bill keeps its payment panel hidden, so it is not laid out.
    if (SalesParam.BillName != u"积分兑换单")
        LayoutGatheringOptions(QStringLiteral("新增"));
    MakeBillNumber(st.BillTypeName, txtField[2]->text());
    LockHeader(false);
    if (st.FollowUpMode.isEmpty()) {
        Buttons[QStringLiteral("增加")]->setChecked(true);
        Buttons[QStringLiteral("修改")]->setChecked(false);
        // The first line opens for entry (an empty editor, quantity 1).
        ToolBar_ButtonClick(QStringLiteral("增加"));
        if (setting("FDefauleSK_Opt") == u"现金")
            ChkGatherOpt[1]->setChecked(true);
    }
    form.SetFocusByCode(cardFlag == u"启用" ? 14 : 5);
    UpdateToolbar();
    ClientLED_Show(QString(), vb::Currency{});
    return true;
}

// The serial and number are shown even when the proposal fails. A failure whose message starts
// with 没有找到 still returns true, after its message is shown.
bool FrmSales::MakeBillNumber(const QString& billType, const QString& word)
{
    const BillNumberProposal p = ProposeBillNumber(AisConnection(), billType, word, VbForm::Tag(txtField[2]),
                                                   txtField[19]->text(), vb::Date().toString(QStringLiteral("yyyyMMdd")));
    txtField[0]->setText(p.Serial);
    txtField[3]->setText(p.Number);
    st.StepMessage.clear();
    if (!p.Made) {
        MsgBox(p.Message + QStringLiteral("\r\n") + p.Description, vbCritical, windowTitle());
        return p.Message.startsWith(u"没有找到");
    }
    return true;
}

// Boxes 0 to 2 (serial, period, word) survive, so a cleared window still names its place. The
// cleared tag of box 23 is where the approver of the free payment kind is kept.
void FrmSales::ClearBill()
{
    for (std::size_t i = 3; i < txtField.size(); ++i)
        txtField[i]->clear();
    for (auto* v : {&txtDetail, &txtClient, &txtCard, &txtGoods})
        for (QLineEdit* box : *v)
            box->clear();
    for (QCheckBox* c : ChkGatherOpt)
        c->setChecked(false);
    Combo[4]->setCurrentIndex(-1);
    setComboTextLocked(Combo[5], QString());
    InitGrid(QStringLiteral("INIT"));
    VbForm::SetTag(txtField[23], QString());
}

// The combo is locked while its text is set, and afterwards its locked state goes back to what it
// was.
void FrmSales::setComboTextLocked(QComboBox* box, const QString& text)
{
    const bool wasLocked = VbForm::Locked(box);
    VbForm::SetLocked(box, true);
    box->setEditText(text);
    VbForm::SetLocked(box, wasLocked);
}

// Only boxes that take the tab are locked or unlocked, and every data-changed flag is reset. Box 0
// is never touched, and the card box stays locked when the card cannot be typed.
void FrmSales::LockHeader(bool locked)
{
    for (std::size_t i = 1; i < txtField.size(); ++i) {
        if (VbForm::TabStop(txtField[i]))
            VbForm::SetLocked(txtField[i], locked);
        VbForm::SetDataChanged(txtField[i], false);
    }
    if (!st.CardKeyboardEntry)
        VbForm::SetLocked(txtField[14], true);
    for (int i : {0, 1, 3, 4, 5})
        if (VbForm::TabStop(Combo[i]))
            VbForm::SetLocked(Combo[i], locked);
    for (QCheckBox* c : ChkGatherOpt)
        c->setEnabled(!locked);
    ChkYSOpt[0]->setEnabled(!locked);
}

void FrmSales::LockDetail(bool locked)
{
    for (QLineEdit* box : txtDetail) {
        if (VbForm::TabStop(box))
            VbForm::SetLocked(box, locked);
        VbForm::SetDataChanged(box, false);
    }
    Cmd[2]->setEnabled(!locked);
    Cmd[3]->setEnabled(!locked);
}

// ---- look-ups ------------------------------------------------------------------------------

bool FrmSales::LookupGoods(const QString& code, const QString& mark, const QString& cardNo)
{
    // Found goods fill the goods boxes and the line boxes other than quantity, note, points and
    // line discount, so what the operator typed there stays. An empty code counts as success, a
    // missing one does not, and either way the editor is cleared to quantity 1.
    GoodsLookupContext c;
    c.ReadSettings();
    c.CardEntered = !txtField[14]->text().trimmed().isEmpty();
    c.CardPointsFlag = txtCard[6]->text();
    c.CardRebateFlag = txtCard[7]->text();
    c.PriceEditable = st.PriceEditable;
    const GoodsLookupResult r = ::LookupGoods(AisConnection(), code, mark, cardNo, c);
    const QString title = QStringLiteral("查找") + mark + QStringLiteral("商品");
    bool ok = false;
    switch (r.status) {
    case GoodsLookupResult::Status::Found:
        for (int i = 0; i < 5; ++i)
            txtGoods[i]->setText(r.Goods[i]);
        for (int i = 0; i < 17; ++i)
            if (i != 2 && i != 3 && i != 11 && i != 12)
                txtDetail[i]->setText(r.Detail[i]);
        VbForm::SetLocked(txtDetail[1], r.PriceLocked);
        ok = true;
        break;
    case GoodsLookupResult::Status::Empty:
    case GoodsLookupResult::Status::NotFound:
        for (QLineEdit* box : txtGoods)
            box->clear();
        for (QLineEdit* box : txtDetail)
            box->clear();
        txtDetail[2]->setText(QStringLiteral("1"));
        ok = r.status == GoodsLookupResult::Status::Empty;
        if (!ok)
            MsgBox(QStringLiteral("此商品编码不存在！\r\n"), vbCritical, title);
        break;
    case GoodsLookupResult::Status::Error:
        MsgBox(QStringLiteral("\r\n") + r.Error, vbCritical, title);
        break;
    }
    // The first four line boxes are marked unchanged, so filling them here does not count as the
    // operator's edit.
    for (int i = 0; i < 4; ++i)
        VbForm::SetDataChanged(txtDetail[i], false);
    return ok;
}

// A workstation that is not found clears the number box; only a non-blank value is reported.
bool FrmSales::LoadPos(const QString& field, const QString& value)
{
    const MasterLookup m = LookupPos(AisConnection(), field, value);
    if (!m.Error.isEmpty()) {
        MsgBox(st.StepMessage + QStringLiteral("\r\n") + m.Error, vbCritical, windowTitle());
        return false;
    }
    if (!m.Found) {
        if (!value.trimmed().isEmpty())
            MsgBox(QStringLiteral("此收款机不存在！"), vbInformation, G().AppTitle);
        txtField[19]->clear();
        return false;
    }
    if (m.No != txtField[19]->text())
        txtField[19]->setText(m.No);
    if (m.Name != Combo[3]->currentText()) {
        const int i = Combo[3]->findText(m.Name);
        if (i >= 0)
            Combo[3]->setCurrentIndex(i);
    }
    return true;
}

// Like LoadPos, but in browse mode a missing employee is cleared without a message.
bool FrmSales::LookupEmployee(const QString& field, const QString& value)
{
    const MasterLookup m = LookupEmployeeRow(AisConnection(), field, value);
    if (!m.Error.isEmpty()) {
        MsgBox(st.StepMessage + QStringLiteral("\r\n") + m.Error, vbCritical, windowTitle());
        return false;
    }
    if (!m.Found) {
        if (!value.trimmed().isEmpty() && SalesParam.Mode != SaleModeBrowse)
            MsgBox(QStringLiteral("此员工不存在！"), vbInformation, G().AppTitle);
        txtField[9]->clear();
        Combo[0]->setCurrentIndex(-1);
        return false;
    }
    if (m.No != txtField[9]->text())
        txtField[9]->setText(m.No);
    if (m.Name != Combo[0]->currentText()) {
        const int i = Combo[0]->findText(m.Name);
        if (i >= 0)
            Combo[0]->setCurrentIndex(i);
    }
    return true;
}

// ---- card and client -------------------------------------------------------------------------

void FrmSales::clearCardPanel()
{
    // Card boxes 18 and 19 belong to the client reading and are left to LoadClient.
    txtClient[0]->clear();
    txtClient[3]->clear();
    txtField[14]->clear();
    for (int i = 0; i < 18; ++i)
        txtCard[i]->clear();
    VbForm::SetDataChanged(txtField[14], false);
}

// Every outcome other than Accepted clears the card panel; Empty still returns true, because no
// card is a valid choice.
bool FrmSales::LoadCard(const QString& number)
{
    const bool newBill = SalesParam.Mode == SaleModeNew;
    const CardReading r = ReadCard(AisConnection(), number, newBill, vb::Date().date(),
                                   setting("FCardPwdRule") == u"启用",
                                   [](const QString& cardNo) { return VerifyCardPassword(cardNo); });
    switch (r.status) {
    case CardReading::Status::Empty:
        clearCardPanel();
        return true;
    case CardReading::Status::Refused:
        MsgBox(r.Message, vbInformation, QStringLiteral("提醒"));
        clearCardPanel();
        return false;
    case CardReading::Status::Error:
        MsgBox(r.Message, vbInformation, QStringLiteral("错误"));
        clearCardPanel();
        return false;
    case CardReading::Status::Cancelled:
        clearCardPanel();
        return false;
    case CardReading::Status::Accepted:
        break;
    }
    txtField[14]->setText(r.CardNo);
    txtCard[0]->setText(r.Card[0]);
    // Stored value and points are refreshed only on a new bill; an opened bill keeps the values it
    // was loaded with.
    if (newBill) {
        txtCard[1]->setText(r.Card[1]);
        txtCard[2]->setText(r.Card[2]);
    }
    for (int i = 3; i < 18; ++i)
        txtCard[i]->setText(r.Card[i]);
    const bool ownerRead = LoadClient(QStringLiteral("FClientNo"), r.ClientNo);
    // Ticking the stored-value box runs its handling once, which fills it with what is unpaid;
    // a box already ticked for the card read before runs it too, for the card just read.
    if (DefaultCardPaymentDue(newBill, ownerRead, txtCard[9]->text(), st.BillDirection, txtCard[1]->text(),
                              setting("FDefauleSK_Opt"))) {
        if (ChkGatherOpt[0]->isChecked())
            ChkGatherOpt_Click(0);
        else
            ChkGatherOpt[0]->setChecked(true);
    }
    return true;
}

// A client that is not found clears the client boxes and totals. Only an error shows a message,
// and the result is what r.ok() reports.
bool FrmSales::LoadClient(const QString& column, const QString& value)
{
    const ClientReading r = ReadClient(AisConnection(), column, value);
    if (r.status == ClientReading::Status::Error) {
        MsgBox(r.Message, vbCritical, QStringLiteral("提示"));
        return false;
    }
    if (r.status == ClientReading::Status::Found) {
        if (txtField[5]->text() != r.ClientNo)
            txtField[5]->setText(r.ClientNo);
        if (Combo[5]->currentText() != r.ClientName)
            setComboTextLocked(Combo[5], r.ClientName);
        for (int i = 0; i < 5; ++i)
            txtClient[i]->setText(r.Client[i]);
        txtCard[18]->setText(r.TotalCount);
        txtCard[19]->setText(r.TotalConsume);
    } else {
        txtField[5]->clear();
        setComboTextLocked(Combo[5], QString());
        for (QLineEdit* box : txtClient)
            box->clear();
        txtCard[18]->clear();
        txtCard[19]->clear();
    }
    VbForm::SetDataChanged(txtField[5], false);
    VbForm::SetDataChanged(Combo[5], false);
    return r.ok();
}

// ---- settlement ------------------------------------------------------------------------------

SettlementState FrmSales::Settlement() const
{
    SettlementState s;
    s.Iamt = txtField[6]->text();
    s.CntJE = txtField[25]->text();
    s.RoundOff = txtField[26]->text();
    s.Receivable = txtField[24]->text();
    s.Change = txtField[17]->text();
    for (int row = 0; row < 8; ++row)
        s.Payments[row] = txtField[st.GatherKinds[row].BoxIndex]->text();
    s.RoundOffByHand = ChkYSOpt[0]->isChecked();
    s.CashTicked = ChkGatherOpt[1]->isChecked();
    s.AmountDecimals = st.AmountDecimals;
    s.ReceivableDecimals = st.ReceivableDecimals;
    s.RoundOffRule = setting("抹零规则");
    // The unit is set only for a non-null, non-empty setting; without it AutoRoundOff is false and
    // the rounding-off stays 0.
    const vb::Variant unit = GetAisSet(QStringLiteral("抹零"));
    if (!unit.isNull() && !unit.isEmpty())
        s.RoundOffUnit = AmountOf(vb::CStr(unit));
    return s;
}

// Every settlement box is written back, including payments that the step did not change, which get
// the same text again.
void FrmSales::ApplySettlement(const SettlementState& s)
{
    txtField[26]->setText(s.RoundOff);
    txtField[24]->setText(s.Receivable);
    txtField[17]->setText(s.Change);
    for (int row = 0; row < 8; ++row)
        txtField[st.GatherKinds[row].BoxIndex]->setText(s.Payments[row]);
}

void FrmSales::CalcRoundOff()
{
    SettlementState s = Settlement();
    ::CalcRoundOff(s);
    ApplySettlement(s);
}

void FrmSales::CalcReceivable()
{
    SettlementState s = Settlement();
    ::CalcReceivable(s);
    ApplySettlement(s);
}

void FrmSales::CalcCashGathering()
{
    SettlementState s = Settlement();
    ::CalcCashGathering(s);
    ApplySettlement(s);
}

void FrmSales::CalcGiveChange()
{
    SettlementState s = Settlement();
    ::CalcGiveChange(s);
    ApplySettlement(s);
}

// Only the receivable box is refreshed; the unpaid amount goes back to the caller.
vb::Currency FrmSales::GetUnpaidAmount()
{
    SettlementState s = Settlement();
    const vb::Currency v = ::GetUnpaidAmount(s);
    txtField[24]->setText(s.Receivable);
    return v;
}

void FrmSales::ResetDataChanged()
{
    for (auto* v : {&txtField, &txtClient, &txtCard, &txtDetail, &txtGoods})
        for (QLineEdit* box : *v)
            VbForm::SetDataChanged(box, false);
}

// ---- payment panel -----------------------------------------------------------------------------

int FrmSales::gatherRowOfCheck(int checkIndex) const
{
    for (int row = 0; row < 8; ++row)
        if (st.GatherKinds[row].CheckIndex == checkIndex)
            return row;
    return -1;
}

// 清除 hides every kind and marks it unused. 新增 and 浏览 lay out the kinds, and any other mode is
// reported and changes nothing.
void FrmSales::LayoutGatheringOptions(const QString& mode)
{
    if (mode == u"清除") {
        for (GatherKind& k : st.GatherKinds) {
            k.Used = false;
            ChkGatherOpt[k.CheckIndex]->hide();
            txtField[k.BoxIndex]->hide();
        }
        return;
    }
    if (mode != u"新增" && mode != u"浏览") {
        MsgBox(QStringLiteral("入口参数不存在！"), vbOKOnly, G().AppTitle);
        return;
    }
    std::array<int, 8> checkWidths{}, boxWidths{};
    for (int row = 0; row < 8; ++row) {
        // A kind's check box is as wide as its caption needs, its amount box right after it.
        QCheckBox* check = ChkGatherOpt[st.GatherKinds[row].CheckIndex];
        // A check box is only ever widened to fit its caption, never narrowed, before the widths
        // are handed to LayoutGathering in twips.
        check->resize(std::max(check->width(), check->sizeHint().width()), check->height());
        checkWidths[row] = ToTwips(check->width());
        boxWidths[row] = ToTwips(txtField[st.GatherKinds[row].BoxIndex]->width());
    }
    const GatherLayout layout = LayoutGathering(st.GatherKinds, mode == u"浏览", st.GatherChkTop, st.GatherChkLeft,
                                                st.GatherBoxTop, checkWidths, boxWidths, st.GatherGap);
    for (int row = 0; row < 8; ++row) {
        const GatherKind& k = st.GatherKinds[row];
        const GatherPlacement& p = layout.Rows[row];
        QCheckBox* check = ChkGatherOpt[k.CheckIndex];
        QLineEdit* box = txtField[k.BoxIndex];
        if (!p.Visible) {
            check->hide();
            box->hide();
            continue;
        }
        check->move(Twips(p.CheckLeft), Twips(p.CheckTop));
        box->move(Twips(p.BoxLeft), Twips(p.BoxTop));
        check->show();
        box->show();
    }
    // The tab order is relinked around the kinds left visible: only the next or the previous link
    // of each named control changes.
    for (const auto& [code, next] : layout.Next)
        if (QWidget* c = form.control(code))
            form.setLinks(c, next, form.previousCode(c));
    for (const auto& [code, previous] : layout.Previous)
        if (QWidget* c = form.control(code))
            form.setLinks(c, form.nextCode(c), previous);
}

void FrmSales::ChkGatherOpt_Click(int index)
{
    // The guard stops reentry when this handler unticks its own box, and browse mode never reacts
    // to ticks.
    if (SalesParam.Mode == SaleModeBrowse || gatherGuard_)
        return;
    gatherGuard_ = true;
    const int row = gatherRowOfCheck(index);
    QCheckBox* check = ChkGatherOpt[index];
    QLineEdit* box = txtField[VbForm::Tag(check).toInt()];
    if (check->isChecked()) {
        const TickCheck t = CheckGatherTick(row, TickContext{txtField[14]->text(), txtCard[9]->text(),
                                                              txtField[5]->text(), txtClient[2]->text()},
                                            AskApproval);
        // The tick check may refuse, in which case the box is unticked again. For the free kind,
        // the approver it names is kept in box 23's tag and cleared whenever that kind is
        // unticked.
        if (!t.Message.isEmpty())
            MsgBox(t.Message, vbInformation, QStringLiteral("提示"));
        if (!t.Keep)
            check->setChecked(false);
        else if (row == GatherRowFree)
            VbForm::SetTag(txtField[23], t.Approver);
    }
    if (row == GatherRowFree && !check->isChecked())
        VbForm::SetTag(txtField[23], QString());
    // The amount box is emptied before GetUnpaidAmount reads the payments, so its old amount does
    // not count: with receivable 100 and card 30 it gets 70.
    if (check->isChecked()) {
        VbForm::SetLocked(box, false);
        box->clear();
        box->setText(RoundedText(GetUnpaidAmount(), st.AmountDecimals));
    } else {
        VbForm::SetLocked(box, true);
        box->clear();
    }
    form.SetFocusByCode(VbForm::Tag(check).toInt());
    CalcReceivable();
    gatherGuard_ = false;
}

void FrmSales::ChkYSOpt_Click(int)
{
    if (SalesParam.Mode == SaleModeBrowse || roundOffGuard_)
        return;
    roundOffGuard_ = true;
    QCheckBox* check = ChkYSOpt[0];
    // Ticking needs CheckRoundOffTick's consent; unticking locks the rounding-off box and sets it
    // to 0 before the receivable is worked out again.
    if (check->isChecked()) {
        const TickCheck t = CheckRoundOffTick(G().OperatorRights, AskApproval);
        if (!t.Message.isEmpty())
            MsgBox(t.Message, vbInformation, QStringLiteral("提示"));
        if (!t.Keep)
            check->setChecked(false);
    }
    if (check->isChecked()) {
        VbForm::SetLocked(txtField[26], false);
    } else {
        VbForm::SetLocked(txtField[26], true);
        txtField[26]->setText(QStringLiteral("0"));
    }
    form.SetFocusByCode(26);
    CalcReceivable();
    roundOffGuard_ = false;
}

void FrmSales::SetupPriceTypeControls()
{
    const PriceTypeSetup s = SetupPriceType(setting("FSnprcType"), setting("FRebateRule"), txtField[2]->text(),
                                            G().OperatorRights);
    // A price type that is not recognised leaves every price and discount control as it was.
    if (!s.Recognised)
        return;
    QLineEdit* price = txtDetail[1];
    QPalette pal = palette();
    if (s.PriceGrey) {
        pal.setColor(QPalette::Text, QColor(128, 128, 128));
        pal.setColor(QPalette::Base, QColor(253, 255, 238));
    }
    price->setPalette(pal);
    VbForm::SetTabStop(price, !s.PriceGrey);
    // The price box stays locked while the row is only browsed, even when the price type allows
    // editing.
    VbForm::SetLocked(price, s.PriceLockedAlways || st.RowMode == u"浏览");
    st.PriceEditable = s.PriceEditable;
    txtField[15]->setEnabled(s.BillDiscountEnabled);
    VbForm::SetTabStop(txtField[15], s.BillDiscountTabStop);
    if (s.BillDiscountText)
        txtField[15]->setText(*s.BillDiscountText);
    st.RebateRuleInForce = s.DiscountRule;
    st.RebateMode = s.DiscountScope;
    // Without discount labels, the bill and line discount boxes keep their locked and tab states.
    if (!s.DiscountLabelsEnabled)
        return;
    for (QLineEdit* box : {txtField[15], txtDetail[12]}) {
        VbForm::SetLocked(box, !s.DiscountBoxesEditable);
        VbForm::SetTabStop(box, s.DiscountBoxesEditable);
    }
}

void FrmSales::LayoutDiscountColumns(bool discounting, const QString& scope)
{
    const DiscountLayout l = LayoutDiscount(discounting, scope, Buttons[QStringLiteral("积分显示")]->isChecked(),
                                            IsReturnWord(txtField[2]->text()));
    // A width of 0 hides a column; a hidden column is shown again when it gets a width.
    const auto setWidth = [this](int column, int twips) {
        FG->setColumnHidden(column, twips <= 0);
        if (twips > 0)
            FG->setColumnWidth(column, Twips(twips));
    };
    setWidth(7, l.NoteColumnWidth);
    setWidth(14, l.DiscountColumnWidth);
    setWidth(17, l.PointsColumnWidth);
    // The note column, or the discount column in its place, takes what is left of the grid's
    // width, so that the columns span the grid as the totals bar does.
    const int stretch = !FG->isColumnHidden(7) ? 7 : !FG->isColumnHidden(14) ? 14 : -1;
    if (stretch >= 0) {
        const int scrollBar = FG->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                                  ? 0
                                  : FG->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FG);
        int room = FG->width() - 2 * FG->frameWidth() - scrollBar;
        for (int c = 0; c < FG->model()->columnCount(); ++c)
            if (c != stretch && !FG->isColumnHidden(c))
                room -= FG->columnWidth(c);
        if (room > FG->columnWidth(stretch))
            FG->setColumnWidth(stretch, room);
        // The totals label under the note column follows its new width, with 8 twips added.
        if (stretch == 7)
            LabHJ_Bar[7]->resize(FG->columnWidth(7) + Twips(8), LabHJ_Bar[7]->height());
    }
    if (txtField[2]->text() != u"兑")
        placePointsBox();   // the exchange bill keeps its points box in the payment panel
    txtDetail[3]->setVisible(l.NoteBoxVisible);
    txtDetail[12]->setVisible(l.LineDiscountVisible);
    txtDetail[11]->setVisible(l.LinePointsVisible);
    txtField[21]->setVisible(l.PointsBoxVisible);
    if (l.BillDiscountLocked) {
        VbForm::SetLocked(txtField[15], true);
        VbForm::SetTabStop(txtField[15], false);
    }
    for (const auto& [code, next] : l.Next)
        if (QWidget* c = form.control(code))
            form.setLinks(c, next, form.previousCode(c));
    for (const auto& [code, previous] : l.Previous)
        if (QWidget* c = form.control(code))
            form.setLinks(c, form.nextCode(c), previous);
}

// ---- customer display ---------------------------------------------------------------------------

void FrmSales::ClientLED_Show(const QString& caption, vb::Currency amount)
{
    // Empty settings mean the display is off or its port was invalid, and nothing is sent.
    if (st.LedSettings.isEmpty())
        return;
    const QString failure = CommSend_Out(st.LedPort, st.LedSettings, st.LedBits, amount, DisplayLamp(caption));
    if (!failure.isEmpty())
        MsgBox(failure, vbCritical, QStringLiteral("提示"));
}

// ---- registration ----------------------------------------------------------------------------------

void registerSaleWindows()
{
    // Registers the window under "FrmSales", created from the FrmSales class, with SalesParam as
    // its record.
    RegisterWindow(QStringLiteral("FrmSales"), WindowClass{
        .create = CreateWindow<FrmSales>,
        .load = {},
        .record = GadgetRecord(SalesParam),
    });
}
