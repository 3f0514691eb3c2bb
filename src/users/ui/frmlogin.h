#pragma once
// frmLogin: the login window. In mode "后台登录" the start-up logs an operator in to the back
// office; in mode "获取权限" a bill window has a supervisor lend a right (SupervisorApproval).
// The window works on a connection of its own to the account-set file, never on the shared
// one. Its check lives in users/login.h; the window gathers the two fields and shows results.
//
// Opening (every opener): LoginParam.Mode = the mode; construct; load(); unless LoginParam.Mode
// is "ERROR" show it with ShowModal; then delete it and read LoginParam. OpenLoginWindow does
// exactly that.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"
#include "users/login.h"

#include <QDialog>
#include <QString>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public VbDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;


    QLabel* Image1 = nullptr;
    std::vector<QLabel*> Lab;            // 0: "操作员号：", 1: "密    码："
    std::vector<QLineEdit*> txtField;    // 0: operator number, 1: password
    QLabel* LabHelp = nullptr;
    std::vector<QPushButton*> cmd;       // 0: 确定, 1: 取消

protected:
    // load(): reads the mode, empties LoginParam, opens the connection and the operator list;
    // on a failure shows its message and sets LoginParam.Mode to "ERROR".
    void FormLoad() override;
    void FormActivate() override;
    // Closing, or hiding the dialog by its result (reject, Esc): "CANCEL" unless a result
    // was written, and the connection closed.
    void FormUnload() override;

private:
    bool ValidateControl(QWidget* control);
    VbForm::Key PreviewKey(QKeyEvent* event);
    void cmdClick(int index);

    VbForm form_{this};
    QString mode_;
    db::Connection conn_;
    db::Recordset OperatorList;
    QString StepText;
};

// Runs the opening steps for `mode` with `owner` as the window's owner and leaves the result
// in LoginParam.
void OpenLoginWindow(const QString& mode, QWidget* owner = nullptr);

// What an approval hands back to the bill window that asked for it.
struct ApprovalResult {
    QString Result;         // "OK", "CANCEL" or "ERROR"
    QString OperatorName;   // the approving operator's name
    QString OperatorNo;     // and number
    QString Rights;         // and rights text, on which the caller tests the right it needs
    bool Approved() const { return Result == QLatin1String("OK"); }
};

// A supervisor lends a right: opens frmLogin in mode "获取权限" over `owner`. "OK" means only
// that number and password matched; the caller tests the right on Rights with HasRight and
// shows its own refusal. The logged-in operator does not change.
ApprovalResult SupervisorApproval(QWidget* owner = nullptr);

// Registers frmLogin (record LoginParam) and frmPassWord (record PassWordParam) in the
// window registry.
void registerLoginWindows();
