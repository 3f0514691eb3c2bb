/*
 * Runs a four-page wizard that either rebuilds the account data or clears it up to a chosen
 * period. The constructor builds all pages. FormLoad checks the ZT-INIT right, enables the
 * clearing only when AisKindText is set and FInitFlag is true, and seeds the year and period
 * spinners from the cached settings. The operation picked on page 1 decides which panel page 2
 * shows: the period panel with the business tables to keep, or the master-data panel. finish turns
 * the checks and spinners into an AisInitChoice for RunAisInit, records the result in
 * AisInitParam.Status and, with Reopen set to TRUE, reopens the account set in the main window.
 */
#include "periods/ui/dlgaisinit.h"

#include "core/aissettings.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/uiservices.h"
#include "core/ui/workresultbox.h"
#include "periods/aisinit.h"
#include "periods/ui/placedlabel.h"
#include "periods/ui/reversedspinner.h"
#include "periods/ui/wizardpicture.h"
#include "platform/ui/fitwindow.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "shell/ui/frmmain.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

AisInitParamRecord AisInitParam;

namespace {

// Indexed by the operation radio's index, so the order must match the operations array in the
// constructor.
const char* const kExplanations[] = {
    "说明：重建帐务将删除所有的帐务数据及基础资料数据，并将帐务设置为‘未开帐’状态。请谨慎使用！！！！！！",
    "说明：清理帐务将删除指定[帐务期间]及其之前帐务期间的全部帐务数据。请谨慎使用！！！",
    "说明：清理基础资料将删除选定基础资料全部‘未引用’的记录。请谨慎使用！",
};

// Pairs a check box caption with the table name that goes into the choice when the box is checked.
struct Box {
    const char* Caption;
    const char* Table;
};
// The order matches Chk2: finish maps check i to kBusiness[i].Table.
const Box kBusiness[] = {{"收款明细帐", "CAGathering"}, {"付款明细帐", "CAPayment"}, {"会员卡初始化记录", "ICCardInit"},
                         {"会员卡充减值记录", "ICCardAdd"}, {"会员卡积分记录", "ICCardMark"}, {"会员卡销售记录", "ICCardSend"}};
// The order matches ChkJCZL. In the JXC series, entry 10's caption is reset and entry 11 is hidden
// and unchecked.
const Box kMaster[] = {{"商    品", "ICGoods_Stock"}, {"大类设置", "MMClass1"},     {"小类设置", "MMClass2"},
                       {"员    工", "MMEmployee"},    {"仓    库", "MMStorage"},    {"工 作 端", "MMPos"},
                       {"供 应 商", "MMCust"},        {"部    门", "MMDept"},       {"收入类型设置", "MMIngatherType"},
                       {"支出类型设置", "MMPayoutType"}, {"客户资料", "MMClient"}, {"会员卡", "MMCard"}};

void redText(QLabel* label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(p);
}

} // namespace

dlgAisInit::dlgAisInit(QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dlgAisInit"));
    setWindowTitle(QStringLiteral("帐务数据初始化 - 导向"));
    setFixedSize(Twips(7200), Twips(4800));

    Image1 = NewWizardPictureBox(this, QRect(Twips(120), Twips(120), Twips(1800), Twips(3840)));

    // All four frames start hidden, and showPage shows the one at page_.
    for (int i = 0; i < 4; ++i) {
        Frame[size_t(i)] = new QFrame(this);
        Frame[size_t(i)]->setGeometry(Twips(2040), Twips(120), Twips(5040), Twips(3840));
        Frame[size_t(i)]->hide();
    }
    Lab[0] = new QLabel(Frame[0]);
    Lab[0]->setWordWrap(true);
    Lab[0]->setGeometry(0, Twips(120), Twips(4920), Twips(1800));
    Lab[1] = new QLabel(QStringLiteral("注意：本功能将删除数据，请谨慎使用。"), Frame[0]);
    Lab[1]->setGeometry(0, Twips(2400), Twips(4920), Twips(300));
    redText(Lab[1]);

    Lab[2] = PlacedLabel(QStringLiteral("请选择操作："), Frame[1], 0, 120);
    const char* operations[] = {"重新建立帐务", "清理帐务数据", "清理基础资料"};
    for (int i = 0; i < 3; ++i) {
        OptDO[size_t(i)] = new QRadioButton(QString::fromUtf8(operations[i]), Frame[1]);
        OptDO[size_t(i)]->move(Twips(480), Twips(600 + i * 420));
        OptDO[size_t(i)]->adjustSize();
        connect(OptDO[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptDO_Click(i); });
    }
    // The third operation is never enabled here, so only the rebuild and, for a started set, the
    // clearing can be chosen.
    OptDO[2]->setEnabled(false);
    Lab[3] = new QLabel(Frame[1]);
    Lab[3]->setWordWrap(true);
    Lab[3]->setGeometry(0, Twips(2040), Twips(4920), Twips(900));
    redText(Lab[3]);

    // The period panel of the clearing.
    Pic2[0] = new QWidget(Frame[2]);
    Pic2[0]->setGeometry(0, 0, Twips(5040), Twips(3840));
    PlacedLabel(QStringLiteral("请指定帐务期间："), Pic2[0], 0, 150);
    txtYear = new QLineEdit(Pic2[0]);
    txtYear->setGeometry(Twips(1560), Twips(120), Twips(600), Twips(300));
    VScroll2 = new QScrollBar(Qt::Vertical, Pic2[0]);
    VScroll2->setGeometry(Twips(2160), Twips(120), Twips(240), Twips(300));
    PlacedLabel(QStringLiteral("年度"), Pic2[0], 2460, 150);
    txtPeriod = new QLineEdit(Pic2[0]);
    txtPeriod->setGeometry(Twips(3060), Twips(120), Twips(400), Twips(300));
    VScroll1 = new QScrollBar(Qt::Vertical, Pic2[0]);
    VScroll1->setGeometry(Twips(3460), Twips(120), Twips(240), Twips(300));
    PlacedLabel(QStringLiteral("期"), Pic2[0], 3760, 150);
    // Both number boxes are read-only, so only the spinners change them.
    for (QLineEdit* box : {txtYear, txtPeriod}) {
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
    }
    auto* keep = new QFrame(Pic2[0]);
    keep->setFrameShape(QFrame::StyledPanel);
    keep->setGeometry(0, Twips(600), Twips(4920), Twips(2400));
    PlacedLabel(QStringLiteral("保留以下数据："), keep, 120, 60);
    // Two columns of three check boxes. All six business tables are kept unless unchecked.
    for (int i = 0; i < 6; ++i) {
        Chk2[size_t(i)] = new QCheckBox(QString::fromUtf8(kBusiness[i].Caption), keep);
        Chk2[size_t(i)]->move(Twips(240 + (i % 2) * 2400), Twips(420 + (i / 2) * 480));
        Chk2[size_t(i)]->adjustSize();
        Chk2[size_t(i)]->setChecked(true);
    }
    // The year spinner refits the period range, while the period spinner only copies its value.
    connect(VScroll2, &QScrollBar::valueChanged, this, [this] { VScroll2_Change(); });
    connect(VScroll1, &QScrollBar::valueChanged, this,
            [this] { txtPeriod->setText(QString::number(SpinnerNumber(VScroll1))); });

    // The master-data panel of the rebuild.
    Pic2[1] = new QWidget(Frame[2]);
    Pic2[1]->setGeometry(0, 0, Twips(5040), Twips(3840));
    Lab[5] = new QLabel(Pic2[1]);
    Lab[5]->setGeometry(0, Twips(120), Twips(4920), Twips(300));
    auto* rectangle = new QFrame(Pic2[1]);
    rectangle->setFrameShape(QFrame::StyledPanel);
    rectangle->setGeometry(0, Twips(480), Twips(4920), Twips(3000));
    for (int i = 0; i < 12; ++i) {
        ChkJCZL[size_t(i)] = new QCheckBox(QString::fromUtf8(kMaster[i].Caption), rectangle);
        ChkJCZL[size_t(i)]->move(Twips(240 + (i % 2) * 2400), Twips(180 + (i / 2) * 460));
        ChkJCZL[size_t(i)]->adjustSize();
    }
    // Entries 4 and 5 start checked, and the other master tables start unchecked.
    ChkJCZL[4]->setChecked(true);
    ChkJCZL[5]->setChecked(true);

    Lab[6] = new QLabel(QStringLiteral("您已经回答了帐务数据维护的有关问题，单击“完成”将进行初始化工作。"), Frame[3]);
    Lab[6]->setWordWrap(true);
    Lab[6]->setGeometry(0, Twips(120), Twips(4920), Twips(900));
    // This label gets no text and stays hidden.
    Lab[4] = new QLabel(Frame[3]);
    Lab[4]->hide();

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(Twips(120), Twips(4050), Twips(6960), Twips(30));
    const char* captions[] = {"上一步(&P)", "下一步(&N)", "取消"};
    for (int i = 0; i < 3; ++i) {
        Cmd[size_t(i)] = new QPushButton(QString::fromUtf8(captions[i]), this);
        Cmd[size_t(i)]->setGeometry(Twips(3240 + i * 1320), Twips(4200), Twips(1200), Twips(400));
        Cmd[size_t(i)]->setAutoDefault(false);
        connect(Cmd[size_t(i)], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
    }
    Cmd[1]->setDefault(true);
}

void dlgAisInit::FormLoad()
{
    if (!HasRight(QStringLiteral("ZT-INIT"), G().OperatorRights)) {
        MsgBox(QStringLiteral("您无“帐务数据初始化”权限！\r\n"), vbCritical, AisInitTitle);
        AisInitParam.Status = QStringLiteral("ERROR");
        return;
    }
    CentreOnScreen(this);
    Lab[0]->setText(QStringLiteral("在信息化不断发展的今天，《") + G().AppTitle
                    + QStringLiteral("》是您理想的进行业务管理工作的好帮手。\r\n［帐务数据初始化］功能将允许您对帐务进行重新的建立或者进行帐务数据清理。"));
    operation_.clear();

    // When the set is not started, the clearing stays disabled and the spinners and boxes keep
    // their constructed, unset state.
    const bool started = !G().AisKindText.isEmpty() && GetAisSet(QStringLiteral("FInitFlag")).toBool();
    OptDO[1]->setEnabled(started);
    if (started) {
        span_.StartYear = GetAisSet(QStringLiteral("FStartYear")).toLong();
        span_.StartPeriod = GetAisSet(QStringLiteral("FStartPeriod")).toLongLong();
        span_.CurrYear = GetAisSet(QStringLiteral("FCurrYear")).toLong();
        span_.CurrPeriod = GetAisSet(QStringLiteral("FCurrPeriod")).toLongLong();
        span_.PeriodsPerYear = GetAisSet(QStringLiteral("FPeriodsPerYear")).toLong();
        // The year spinner spans the years that span_ reports. The period spinner spans the
        // current year's periods and starts at the current period's number from PeriodNumberOf.
        SetSpinnerRange(VScroll2, span_.years().Min, span_.years().Max, span_.CurrYear);
        txtYear->setText(QString::number(span_.CurrYear));
        const int period = PeriodNumberOf(span_.CurrPeriod);
        const PeriodRange range = span_.periodsOf(span_.CurrYear);
        SetSpinnerRange(VScroll1, range.Min, range.Max, period);
        txtPeriod->setText(QString::number(period));
    }
    // The JXC series relabels entry 10 and drops entry 11, so finish never keeps entry 11's table.
    if (G().SeriesCode == QStringLiteral("JXC")) {
        ChkJCZL[10]->setText(QStringLiteral("客户资料"));
        ChkJCZL[11]->hide();
        ChkJCZL[11]->setChecked(false);
    }
    stepText_.clear();
    // Every opening restarts at page 0, with no operation chosen.
    page_ = 0;
    showPage();
}

// Back is off only on page 0, and the next button reads as finish only on page 3.
void dlgAisInit::showPage()
{
    for (int i = 0; i < 4; ++i)
        Frame[size_t(i)]->setVisible(i == page_);
    Cmd[0]->setEnabled(page_ != 0);
    if (page_ == 3) {
        Cmd[1]->setText(QStringLiteral("完成(&S)"));
        Cmd[1]->setFocus();
    } else {
        Cmd[1]->setText(QStringLiteral("下一步(&N)"));
    }
}

// After a year change, the period is kept if it lies in that year's range and otherwise drops to
// the range's minimum: a period of 10 in a year whose range is 1..6 becomes 1.
void dlgAisInit::VScroll2_Change()
{
    const int year = SpinnerNumber(VScroll2);
    txtYear->setText(QString::number(year));
    const PeriodRange range = span_.periodsOf(year);
    int period = txtPeriod->text().toInt();
    if (!range.contains(period))
        period = range.Min;
    SetSpinnerRange(VScroll1, range.Min, range.Max, period);
    txtPeriod->setText(QString::number(period));
}

// operation_ holds the radio caption, which Cmd_Click compares with AisRebuildOperation and
// AisClearOperation, so the captions must equal those texts.
void dlgAisInit::OptDO_Click(int index)
{
    if (OptDO[size_t(index)]->isChecked()) {
        Lab[3]->setText(QString::fromUtf8(kExplanations[index]));
        operation_ = OptDO[size_t(index)]->text();
    } else {
        Lab[3]->clear();
        operation_.clear();
    }
}

// Back stops at page 0 and next stops at page 3. Only leaving page 1 is checked: it needs a chosen
// operation, which also picks the panel page 2 shows.
void dlgAisInit::Cmd_Click(int index)
{
    switch (index) {
    case 0:
        if (page_ > 0)
            --page_;
        showPage();
        break;
    case 1:
        if (page_ == 3)
            return finish();
        if (page_ == 1) {
            if (operation_ == AisRebuildOperation) {
                Pic2[0]->hide();
                Pic2[1]->show();
                Lab[5]->setText(QStringLiteral("请选择保留[基础资料]："));
            } else if (operation_ == AisClearOperation) {
                Pic2[0]->show();
                Pic2[1]->hide();
            } else {
                MsgBox(QStringLiteral("请选择操作方式？"), vbInformation, AisInitTitle);
                return;
            }
        }
        page_ = qMin(page_ + 1, 3);
        showPage();
        break;
    case 2:
        AisInitParam.Status = QStringLiteral("CANCEL");
        close();
        break;
    default: break;
    }
}

void dlgAisInit::finish()
{
    // Both kept lists and the year and period are filled whatever the operation. When the set is
    // not started, the empty boxes give a year and period of 0.
    AisInitChoice choice;
    choice.Operation = operation_;
    for (int i = 0; i < 12; ++i)
        if (ChkJCZL[size_t(i)]->isChecked())
            choice.KeptMaster << QString::fromUtf8(kMaster[i].Table);
    for (int i = 0; i < 6; ++i)
        if (Chk2[size_t(i)]->isChecked())
            choice.KeptBusiness << QString::fromUtf8(kBusiness[i].Table);
    choice.Year = txtYear->text().toInt();
    choice.Period = txtPeriod->text().toInt();

    // The status text is restored to ready before the outcome is examined, on success and on
    // failure alike.
    SetStatusText(QStringLiteral("正在进行清理数据....."), this, vbHourglass);
    const AisInitOutcome outcome = RunAisInit(choice);
    SetStatusText(QStringLiteral("就绪"), this, vbDefault);
    if (!outcome.Ok) {
        // The transaction has been rolled back: nothing of the run stays.
        MsgBox(outcome.boxText(), vbCritical, AisInitTitle);
        AisInitParam.Status = QStringLiteral("ERROR");
        return;
    }
    AisInitParam.Status = QStringLiteral("OK");
    // Unless Reopen is TRUE, the dialog just closes. Otherwise it hides, shows the reloaded
    // settings, closes, and the main window reopens the set named by the globals.
    if (AisInitParam.Reopen != QStringLiteral("TRUE")) {
        close();
        return;
    }
    hide();
    ShowWorkResult(LoadAisSettings());
    close();
    if (auto* main = qobject_cast<frmMain*>(G().MainForm.data()))
        main->OpenAis(G().AisKindText, G().AisDbName);
}
