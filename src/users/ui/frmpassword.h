#pragma once
// frmPassWord: the logged-in operator changes their own login password (mode "修改操作员密码").
// The old password is checked against OperatorPassword (its stored form), the new one typed
// twice; its stored form goes into the operator's row on the shared connection and becomes
// OperatorPassword. The checks and the update live in users/loginpassword.h.
//
// Opening: PassWordParam.Mode and .Heading set; construct; load(); ShowModal; delete.
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"
#include "users/loginpassword.h"

#include <QDialog>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmPassWord : public VbDialog {
    Q_OBJECT
public:
    explicit frmPassWord(QWidget* parent = nullptr);

    QLabel* LabBT = nullptr;
    QFrame* Frame1 = nullptr;
    std::vector<QLabel*> Lab;           // 1 to 3; 0 unused
    std::vector<QLineEdit*> txtField;   // 1: old, 2: new, 3: confirmation; 0 unused
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void FormLoad() override;       // load(): shows the heading line of PassWordParam
    void FormActivate() override;   // the focus to the old password

private:
    VbForm::Key PreviewKey(QKeyEvent* event);
    void EnterInField(int index);
    void cmdOKClick();
    void cmdCancelClick();
    void Failure(const QString& message, QWidget* focus = nullptr);

    VbForm form_{this};
};
