/*
 * Shows the settings row of the open account set in a read-only dialog. The constructor lays out a
 * title banner, two underlined identity labels and a group of caption/value label pairs. FormLoad
 * leases the account database, checks the ZTSX right, reads the first row of MMAisSet and fills
 * the labels. StepText carries the failing step through FormLoad: empty at the end means success,
 * and anything else leads to a critical box and ERROR in AisInfoParam.Status. Both buttons only
 * close the window.
 */
#include "periods/ui/dlgaisinfo.h"

#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "periods/periodmodel.h"
#include "periods/periodwrites.h"
#include "platform/db/recordset.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/vbrt/vbrt.h"
#include "core/ui/dbconnbox.h"

#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

// Global record the opener reads. FormLoad clears its Status on success and sets ERROR on any
// failure.
AisInfoParamRecord AisInfoParam;

namespace {

// Given a width, the label gets a fixed box of that width and 270 twips high, so later setText
// calls do not resize it. Without a width, it fits its first text.
QLabel* infoLabel(const QString& text, QWidget* parent, int left, int top, int width = 0)
{
    auto* l = new QLabel(text, parent);
    if (width > 0)
        l->setGeometry(Twips(left), Twips(top), Twips(width), Twips(270));
    else {
        l->adjustSize();
        l->move(Twips(left), Twips(top));
    }
    return l;
}

// A value as the window shows it; empty for Null.
QString infoShown(const vb::Variant& v)
{
    // Null shows as empty text instead of going through CStr.
    return v.isNull() ? QString() : vb::CStr(v);
}

} // namespace

dlgAisInfo::dlgAisInfo(QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dlgAisInfo"));
    setWindowTitle(QStringLiteral("帐套属性"));
    setFixedSize(Twips(6600), Twips(5100));

    auto* banner = new QFrame(this);
    banner->setFrameShape(QFrame::StyledPanel);
    banner->setGeometry(0, 0, Twips(6600), Twips(900));
    LabTitle = new QLabel(banner);
    LabTitle->setGeometry(Twips(240), Twips(150), Twips(6000), Twips(600));
    QFont big = LabTitle->font();
    big.setPointSize(20);
    big.setBold(true);
    LabTitle->setFont(big);
    LabTitle->setAttribute(Qt::WA_TranslucentBackground);

    QFont underlined = font();
    underlined.setUnderline(true);
    infoLabel(QStringLiteral("帐套名称："), this, 240, 1080);
    lblPrjName = infoLabel(QString(), this, 1320, 1080, 5000);
    infoLabel(QStringLiteral("文件位置："), this, 240, 1440);
    lblFileName = infoLabel(QString(), this, 1320, 1440, 5000);
    lblPrjName->setFont(underlined);
    lblFileName->setFont(underlined);

    auto* frame = new QGroupBox(QStringLiteral(" 帐套设置 "), this);
    frame->setGeometry(Twips(120), Twips(1860), Twips(6360), Twips(2400));
    // Places the caption, then a 1500-twip value label 1440 twips to its right, and returns the
    // value label for later filling.
    auto pair = [frame](const char* caption, int left, int top) {
        infoLabel(QString::fromUtf8(caption), frame, left, top);
        return infoLabel(QString(), frame, left + 1440, top, 1500);
    };
    lblVer = pair("版本：", 120, 360);
    lblType = pair("类型：", 120, 720);
    lblDesigner = pair("编制人：", 120, 1080);
    lblCtDate = pair("建立日期：", 120, 1440);
    lblPeriodNum = pair("期间个数：", 120, 1800);
    lblStartYear = pair("启用年度：", 3240, 360);
    lblCurrYear = pair("当前年度：", 3240, 720);
    lblStartPeriod = pair("启用会计期间：", 3240, 1080);
    lblCurrPeriod = pair("当前会计期间：", 3240, 1440);

    CmdOK = new QPushButton(QStringLiteral("关闭"), this);
    CmdOK->setGeometry(Twips(3720), Twips(4500), Twips(1200), Twips(400));
    CmdOK->setDefault(true);
    CmdCancel = new QPushButton(QStringLiteral("取消"), this);
    CmdCancel->setGeometry(Twips(5100), Twips(4500), Twips(1200), Twips(400));
    CmdCancel->setAutoDefault(false);
    connect(CmdOK, &QPushButton::clicked, this, [this] { close(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { close(); });
}

void dlgAisInfo::FormLoad()
{
    // The lease is tried first, then the right, then the read. The first that fails sets StepText
    // and skips the rest.
    AisLease ais;
    QString errorDescription;   // an error pending from reading the table
    const QString reason = ais.Take();
    if (!reason.isEmpty()) {
        StepText = QStringLiteral("打开帐套数据库失败！") + vb::vbCrLf + reason;
    } else if (!HasRight(QStringLiteral("ZTSX"), G().OperatorRights)) {
        StepText = QStringLiteral("您无查看“帐套属性”权限！");
    } else {
        LabTitle->setText(G().AppTitle);
        // Set before the query so that a failed read names this step. It is cleared only if the
        // lease is later released without a reason.
        StepText = QStringLiteral("操作帐套信息设置表失败！");
        db::Recordset rs;
        // A failed open and an empty table both land here. When the recordset gives no error
        // description, the step text is used as the description.
        if (!rs.Open(QStringLiteral("SELECT * FROM MMAisSet"), AisConnection()) || rs.Eof()) {
            errorDescription = rs.LastError().Description;
            if (errorDescription.isEmpty())
                errorDescription = StepText;
        } else {
            auto text = [&rs](const char* column) { return vb::CStr(NullToEmpty(rs.Fields(QString::fromUtf8(column)))); };
            // The name and file are padded with a space on each side, so the underline extends
            // beyond the text.
            lblPrjName->setText(u' ' + text("FPrjName") + u' ');
            lblFileName->setText(u' ' + text("FFileName") + u' ');
            lblVer->setText(text("FDBVersion"));
            lblType->setText(text("FType"));
            lblDesigner->setText(text("FDesigner"));
            lblCtDate->setText(text("FCtDate"));
            const vb::Variant count = rs.Fields(QStringLiteral("FPeriodsPerYear")).Value();
            // A value of -1 shows as 任意, Null shows as empty, and any other value as stored (12
            // shows as "12").
            lblPeriodNum->setText(!count.isNull() && count.toLong() == -1 ? QStringLiteral("任意") : infoShown(count));
            // Before the start the period columns hold nothing: the lines stay empty.
            auto year = [&rs](const char* column) {
                const vb::Variant v = rs.Fields(QString::fromUtf8(column)).Value();
                return v.isNull() ? QString() : infoShown(v) + QStringLiteral("年");
            };
            lblStartYear->setText(year("FStartYear"));
            lblCurrYear->setText(year("FCurrYear"));
            // The period values come from the settings cache through GetAisSet, not from rs.
            // PeriodNumberOf reduces them to a period number before 期 is appended.
            auto period = [](const char* column) {
                const vb::Variant v = GetAisSet(QString::fromUtf8(column));
                return v.isNull() ? QString() : QString::number(PeriodNumberOf(v.toLongLong())) + QStringLiteral("期");
            };
            lblStartPeriod->setText(period("FStartPeriod"));
            lblCurrPeriod->setText(period("FCurrPeriod"));
            rs.Close();
            // On success the lease is released here. Its reason becomes StepText, so a failure to
            // close is still reported below.
            const QString closeReason = ais.Release();
            StepText = closeReason;
            if (closeReason.isEmpty())
                AisInfoParam.Status.clear();
        }
    }
    // An empty StepText means the read and the release both succeeded and Status was cleared.
    if (StepText.isEmpty())
        return;
    // Every failure path passes this release before the box is shown.
    ais.Release();
    // A read error shows its description with the step text as the box title. Other failures show
    // the step text under the window title.
    if (!errorDescription.isEmpty())
        MsgBox(errorDescription, vbCritical, StepText);
    else
        MsgBox(StepText, vbCritical, windowTitle());
    AisInfoParam.Status = QStringLiteral("ERROR");
}
