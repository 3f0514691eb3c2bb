#pragma once
// dlgPeriodSelect "汇总表": the period and the comparison of a report. The year runs from the
// account set's start year to its current year, the period within the shown year from the
// start period (in the start year) or 1 to the current period (in the current year) or the
// number of periods per year. Record: PeriodSelectParam (Result, Period, Compare).
#include "periods/periodmodel.h"
#include "periods/periodparams.h"
#include "platform/ui/vbwindow.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

class dlgPeriodSelect : public VbDialog {
    Q_OBJECT
public:
    explicit dlgPeriodSelect(QWidget* parent = nullptr);

    QComboBox* Cbo1 = nullptr;
    QLineEdit* txtYear = nullptr;
    QScrollBar* VScroll2 = nullptr;   // the year's spinner
    QLineEdit* txtPeriod = nullptr;
    QScrollBar* VScroll1 = nullptr;   // the period's spinner
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;

    QString StepText;

protected:
    void FormLoad() override;

private:
    void yearChanged();
    void CmdOK_Click();

    PeriodSpan span_;
};
