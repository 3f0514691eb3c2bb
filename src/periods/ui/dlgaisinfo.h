#pragma once
// dlgAisInfo "帐套属性": shows, read-only, the identity of the open account set (name, file,
// version, type, creator, creation date) and its period state (periods per year, first and
// current year and period). Needs the right ZTSX. Opened without waiting; writes nothing.
// Result in AisInfoParam.Status.
#include "periods/periodparams.h"
#include "platform/ui/vbwindow.h"

#include <QString>

class QLabel;
class QPushButton;

class dlgAisInfo : public VbDialog {
    Q_OBJECT
public:
    explicit dlgAisInfo(QWidget* parent = nullptr);

    QLabel* LabTitle = nullptr;
    QLabel* lblPrjName = nullptr;
    QLabel* lblFileName = nullptr;
    QLabel* lblVer = nullptr;
    QLabel* lblType = nullptr;
    QLabel* lblDesigner = nullptr;
    QLabel* lblCtDate = nullptr;
    QLabel* lblPeriodNum = nullptr;
    QLabel* lblStartYear = nullptr;
    QLabel* lblCurrYear = nullptr;
    QLabel* lblStartPeriod = nullptr;
    QLabel* lblCurrPeriod = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;

    QString StepText;

protected:
    void FormLoad() override;
};
