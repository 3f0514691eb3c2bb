#pragma once
// dlgEndPeriod "本期结帐": closes the current period. Loading checks the right QMJZ, that the
// account set is not one of an earlier year and that one is open, and proposes the next period;
// "继续 >" closes the period (periods/periodwrites.h), reloads the settings and has the main
// window reopen the account set. Result in EndPeriodParam.Status.
#include "periods/periodparams.h"
#include "platform/ui/vbwindow.h"

#include <QString>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

class dlgEndPeriod : public VbDialog {
    Q_OBJECT
public:
    explicit dlgEndPeriod(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;         // the picture at the left
    std::vector<QLineEdit*> txtCnt;   // 1 the next period's number, 2 its year
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    QString StepText;

protected:
    void FormLoad() override;

private:
    void OKButton_Click();
    bool closing_ = false;
};
