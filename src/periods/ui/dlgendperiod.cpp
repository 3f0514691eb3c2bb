/*
 * Closes the current accounting period and proposes the next one. The constructor builds a
 * fixed-size page with a red warning and two read-only boxes for the next period's year and
 * number. FormLoad refuses the close when a check fails, writing "ERROR" to EndPeriodParam.Status;
 * otherwise it fills the boxes and clears the status. OKButton_Click turns the boxes into a period
 * code and opens the database. It calls ClosePeriod, records OK or ERROR and reports any message,
 * then releases the connection. Unless the close failed, it shuts the dialog, reloads the settings
 * and has the main window reopen the same account set.
 */
#include "periods/ui/dlgendperiod.h"

#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "periods/periodmodel.h"
#include "periods/periodwrites.h"
#include "periods/ui/wizardpicture.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/vbrt/vbrt.h"
#include "shell/ui/frmmain.h"
#include "core/ui/dbconnbox.h"
#include "core/ui/workresultbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

// Global record through which the caller reads the outcome: "ERROR" after a refused load or an
// unsuccessful close, empty after a good load, "OK" after a close that succeeded.
EndPeriodParamRecord EndPeriodParam;

namespace {

const QString EndPeriodLoadTitle = QStringLiteral("本期结帐导向");

// Makes a label sized to its text at a position given in twips, and returns it so the caller can
// style it further.
QLabel* endLabel(const QString& text, QWidget* parent, int left, int top)
{
    auto* l = new QLabel(text, parent);
    l->adjustSize();
    l->move(Twips(left), Twips(top));
    return l;
}

} // namespace

dlgEndPeriod::dlgEndPeriod(QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dlgEndPeriod"));
    setWindowTitle(EndPeriodCaption);
    setFixedSize(Twips(6600), Twips(3300));

    Image1 = NewWizardPictureBox(this, QRect(Twips(120), Twips(120), Twips(1500), Twips(3000)));

    auto* warning = endLabel(QStringLiteral("注意：在结帐之前，请认真检查一下本期数据是否已经准确输入及打印。结帐之后，数据不能再修改！！！"),
                          this, 1800, 180);
    // Word wrap is turned on after endLabel has already sized the label on one line, so the width
    // is fixed first and adjustSize runs again to get the wrapped height.
    warning->setWordWrap(true);
    warning->setFixedWidth(Twips(4600));
    warning->adjustSize();
    QPalette red = warning->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    warning->setPalette(red);

    // Three slots so the boxes can use indexes 1 and 2 as the header describes; slot 0 stays null.
    txtCnt.assign(3, nullptr);
    endLabel(QStringLiteral("下一会计期间："), this, 1800, 1260);
    txtCnt[2] = new QLineEdit(this);
    txtCnt[2]->setGeometry(Twips(3300), Twips(1230), Twips(720), Twips(300));
    endLabel(QStringLiteral("年"), this, 4080, 1260);
    // Starts at "1", and the year box starts empty; both keep these values when FormLoad gets no
    // proposal.
    txtCnt[1] = new QLineEdit(QStringLiteral("1"), this);
    txtCnt[1]->setGeometry(Twips(4380), Twips(1230), Twips(480), Twips(300));
    endLabel(QStringLiteral("期"), this, 4920, 1260);
    for (QLineEdit* t : {txtCnt[1], txtCnt[2]}) {
        t->setReadOnly(true);
        t->setAlignment(Qt::AlignRight);
    }
    endLabel(QStringLiteral("按继续按钮开始结帐，并生成下期数据。"), this, 1800, 1860);

    OKButton = new QPushButton(QStringLiteral("继续 >"), this);
    OKButton->setGeometry(Twips(3600), Twips(2640), Twips(1260), Twips(400));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("取消"), this);
    CancelButton->setGeometry(Twips(5040), Twips(2640), Twips(1260), Twips(400));
    CancelButton->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { close(); });
}

void dlgEndPeriod::FormLoad()
{
    // The checks run in this order and only the first failing one sets StepText: rights, then the
    // earlier-year flag, then an open account set.
    if (!HasRight(QStringLiteral("QMJZ"), G().OperatorRights))
        StepText = QStringLiteral("您无“月末结帐”权限！");
    else if (GetAisSet(QStringLiteral("FClosingFlag")).toBool())
        StepText = QStringLiteral("本帐套为往年数据，不能进行结帐。");
    else if (G().AisClosed || G().AisDbName.isEmpty() || G().AisKindText.isEmpty())
        StepText = QStringLiteral("没有打开的帐套，不能进行结帐。");
    if (!StepText.isEmpty()) {
        // As every failure of the load: the step, a line break and the description (none here).
        MsgBox(StepText + QStringLiteral("\r\n"), vbCritical, EndPeriodLoadTitle);
        EndPeriodParam.Status = QStringLiteral("ERROR");
        return;
    }

    // The proposal is worked out from the periods per year and the current year and period code in
    // the settings. When it is empty, the boxes are left as the constructor made them.
    const std::optional<YearPeriod> next = NextPeriodProposal(GetAisSet(QStringLiteral("FPeriodsPerYear")).toLong(),
                                                              GetAisSet(QStringLiteral("FCurrYear")).toLong(),
                                                              GetAisSet(QStringLiteral("FCurrPeriod")).toLongLong());
    if (next) {
        txtCnt[2]->setText(QString::number(next->Year));
        txtCnt[1]->setText(QString::number(next->Period));
    }
    EndPeriodParam.Status.clear();
    StepText.clear();
}

void dlgEndPeriod::OKButton_Click()
{
    // closing_ blocks a second run while the first is still busy, for example while one of its
    // message boxes is showing.
    if (closing_)
        return;
    closing_ = true;

    // An empty or non-numeric year box reads as 0 and becomes 1000; "99" would become 1099.
    int year = txtCnt[2]->text().toInt();
    if (year < 1000)
        year += 1000;
    const qint64 code = PeriodCode(year, txtCnt[1]->text().toInt());

    AisLease ais;
    // A non-empty return means the database did not open. The flag is reset so that the button
    // works again.
    if (!ShownOpenAisDB(ais.Take()).isEmpty()) {
        closing_ = false;
        return;
    }
    // The period being closed comes from the settings, not from the boxes; the boxes only describe
    // the period that follows it.
    const qint64 closingPeriod = GetAisSet(QStringLiteral("FCurrPeriod")).toLongLong();
    const PeriodWriteResult result = ClosePeriod(AisConnection(), closingPeriod, year, code);
    EndPeriodParam.Status = result.ok() ? QStringLiteral("OK") : QStringLiteral("ERROR");
    if (result.Result == PeriodWriteResult::Outcome::Failed)
        MsgBox(result.Message + vb::vbCrLf + result.Description, vbCritical, EndPeriodCaption);
    else if (result.Result == PeriodWriteResult::Outcome::Refused)
        MsgBox(result.Message, vbExclamation, EndPeriodCaption);
    // The connection is released before the dialog closes and before the main window reopens the
    // account set.
    ShownCloseDatabase(ais.Release());
    closing_ = false;

    if (result.Result == PeriodWriteResult::Outcome::Failed)
        return;
    // Closed here, or by another workstation meanwhile: either way this workstation's
    // settings name a period that is no longer current.
    hide();
    close();
    ShowWorkResult(LoadAisSettings());
    // If the main form is not a frmMain or no longer exists, the cast yields null and nothing is
    // reopened.
    if (auto* main = qobject_cast<frmMain*>(G().MainForm.data()))
        main->OpenAis(G().AisKindText, G().AisDbName);
}
