/*
 * Lets the user pick one period and a comparison word for a report, exchanged through
 * PeriodSelectParam. FormLoad copies the start year and period, the current year and period, and
 * the periods per year into span_. It takes the period to show from PeriodSelectParam.Period, or
 * the current period when that is blank, and rejects it if it falls outside span_. It then sets
 * the year spinner and lets yearChanged fit the period spinner to the shown year. CmdOK_Click
 * writes back the spinners' period code and the comparison with Result "OK". Any other way out
 * leaves Result as FormLoad set it.
 */
#include "periods/ui/dlgperiodselect.h"

#include "core/aissettings.h"
#include "periods/ui/reversedspinner.h"
#include "periods/ui/placedlabel.h"
#include "platform/ui/fitwindow.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

// Global record: Period and Compare go in before the dialog opens and come back changed, and
// Result holds "CANCEL", "ERROR" or "OK".
PeriodSelectParamRecord PeriodSelectParam;

dlgPeriodSelect::dlgPeriodSelect(QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dlgPeriodSelect"));
    setWindowTitle(QStringLiteral("汇总表"));
    setFixedSize(Twips(5400), Twips(2100));

    auto* heading = PlacedLabel(QStringLiteral("定义报表范围："), this, 240, 180);
    QFont underlined = heading->font();
    underlined.setUnderline(true);
    heading->setFont(underlined);
    PlacedLabel(QStringLiteral("指定会计期间："), this, 240, 720);

    Cbo1 = new QComboBox(this);
    // Editable, so Compare may hold text that is not one of the five listed words; FormLoad shows
    // whatever was passed.
    Cbo1->setEditable(true);
    Cbo1->addItems({QStringLiteral("等于"), QStringLiteral("大于"), QStringLiteral("大于等于"), QStringLiteral("小于"),
                    QStringLiteral("小于等于")});
    Cbo1->setGeometry(Twips(1680), Twips(690), Twips(1140), Twips(300));

    txtYear = new QLineEdit(this);
    txtYear->setGeometry(Twips(2940), Twips(690), Twips(600), Twips(300));
    VScroll2 = new QScrollBar(Qt::Vertical, this);
    VScroll2->setGeometry(Twips(3540), Twips(690), Twips(240), Twips(300));
    PlacedLabel(QStringLiteral("年度"), this, 3810, 720);
    txtPeriod = new QLineEdit(this);
    txtPeriod->setGeometry(Twips(4290), Twips(690), Twips(360), Twips(300));
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setGeometry(Twips(4650), Twips(690), Twips(240), Twips(300));
    PlacedLabel(QStringLiteral("期"), this, 4920, 720);
    // The boxes are read-only and change only through the spinners beside them.
    for (QLineEdit* t : {txtYear, txtPeriod}) {
        t->setReadOnly(true);
        t->setAlignment(Qt::AlignRight);
    }
    // A year change goes through yearChanged so the period range follows the year; a period change
    // only mirrors the spinner's number into its box.
    connect(VScroll2, &QScrollBar::valueChanged, this, [this] { yearChanged(); });
    connect(VScroll1, &QScrollBar::valueChanged, this,
            [this] { txtPeriod->setText(QString::number(SpinnerNumber(VScroll1))); });

    CmdOK = new QPushButton(QStringLiteral("确定"), this);
    CmdOK->setGeometry(Twips(2700), Twips(1440), Twips(1140), Twips(400));
    CmdOK->setDefault(true);
    CmdCancel = new QPushButton(QStringLiteral("取消"), this);
    CmdCancel->setGeometry(Twips(3960), Twips(1440), Twips(1140), Twips(400));
    CmdCancel->setAutoDefault(false);
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { close(); });
}

void dlgPeriodSelect::FormLoad()
{
    // Set before anything else so that closing through 取消 or the title bar reports a cancel.
    PeriodSelectParam.Result = QStringLiteral("CANCEL");
    CentreOnScreen(this);

    span_.StartYear = GetAisSet(QStringLiteral("FStartYear")).toLong();
    span_.StartPeriod = GetAisSet(QStringLiteral("FStartPeriod")).toLongLong();
    span_.CurrYear = GetAisSet(QStringLiteral("FCurrYear")).toLong();
    span_.CurrPeriod = GetAisSet(QStringLiteral("FCurrPeriod")).toLongLong();
    span_.PeriodsPerYear = GetAisSet(QStringLiteral("FPeriodsPerYear")).toLong();

    const QString passed = PeriodSelectParam.Period.trimmed();
    // A passed period is parsed as a number and truncated; the year is its code divided by 100, so
    // "202403" gives code 202403 and year 2024. A blank passed period uses the current year and
    // period from the settings instead.
    const qint64 code = passed.isEmpty() ? span_.CurrPeriod : qint64(passed.toDouble());
    const int year = passed.isEmpty() ? span_.CurrYear : int(code / 100);
    const int period = PeriodNumberOf(code);

    // An account set without a start or a current year, and a period outside its years and
    // periods, cannot be shown.
    bool ok = span_.StartYear > 0 && span_.CurrYear > 0 && span_.years().contains(year)
              && span_.years().Min <= span_.years().Max;
    if (ok) {
        const PeriodRange periods = span_.periodsOf(year);
        ok = periods.Min <= periods.Max && periods.contains(period);
    }
    if (!ok) {
        // Shows whatever StepText holds, marks the result "ERROR" and leaves the spinners unset.
        MsgBox(StepText, vbCritical, QStringLiteral("期间选择"));
        PeriodSelectParam.Result = QStringLiteral("ERROR");
        return;
    }

    // The year goes in first. yearChanged then reads the still-empty period box as 0, finds it
    // outside the range and shows the year's first period. The next two lines then replace that
    // with the passed period.
    SetSpinnerRange(VScroll2, span_.years().Min, span_.years().Max, year);
    yearChanged();
    SetSpinnerNumber(VScroll1, period);
    txtPeriod->setText(QString::number(period));
    Cbo1->setCurrentText(PeriodSelectParam.Compare);
    StepText.clear();
}

void dlgPeriodSelect::yearChanged()
{
    // The spinner is the source of truth for the year; the text box only mirrors it.
    const int year = SpinnerNumber(VScroll2);
    txtYear->setText(QString::number(year));
    const PeriodRange range = span_.periodsOf(year);
    int period = txtPeriod->text().toInt();
    // The shown period survives a year change only if it lies in the new year's range. Otherwise
    // it becomes that year's first period: for example, moving to the start year whose range
    // begins at period 4 turns period 2 into 4.
    if (!range.contains(period))
        period = range.Min;
    SetSpinnerRange(VScroll1, range.Min, range.Max, period);
    txtPeriod->setText(QString::number(period));
}

void dlgPeriodSelect::CmdOK_Click()
{
    // The period code is built from the spinners, not from the text boxes.
    PeriodSelectParam.Period = QString::number(PeriodCode(SpinnerNumber(VScroll2), SpinnerNumber(VScroll1)));
    PeriodSelectParam.Compare = Cbo1->currentText();
    PeriodSelectParam.Result = QStringLiteral("OK");
    close();
}
