#pragma once
// The login check of frmLogin, without widgets: the operator list, the lookup of an operator
// number, the check of number and password on 确定, and the parameter record the window hands
// back to its opener.
//
// Passwords are only ever compared (PasswordMatches) against their stored form; a typed
// password is never kept, and what goes back to the opener is the stored form only.
#include <QObject>
#include <QString>

namespace db {
class Connection;
class Recordset;
}

// The two modes of the login window.
inline const QString LoginModeBackOffice = QStringLiteral("后台登录");   // start-up login
inline const QString LoginModeApproval = QStringLiteral("获取权限");     // a supervisor lends a right

// The parameter record of frmLogin. The opener writes Mode; the window empties every element
// when it loads and writes elements 2 to 8 only on success, immediately before Mode = "OK".
struct LoginParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString OperatorName MEMBER OperatorName)
    Q_PROPERTY(QString Rights MEMBER Rights)
    Q_PROPERTY(QString OperatorNo MEMBER OperatorNo)
    Q_PROPERTY(QString StorageNo MEMBER StorageNo)
    Q_PROPERTY(QString PettyCash MEMBER PettyCash)
    Q_PROPERTY(QString ShiftId MEMBER ShiftId)
    Q_PROPERTY(QString StoredPassword MEMBER StoredPassword)
public:
    QString Mode;            // 1: in: the mode; out: "OK", "CANCEL" or "ERROR"
    QString OperatorName;    // 2: FName, or FUserName for ADMIN
    QString Rights;          // 3: the operator's rights text
    QString OperatorNo;      // 4: FNO; empty for ADMIN
    QString StorageNo;       // 5: always empty
    QString PettyCash;       // 6: always empty
    QString ShiftId;         // 7: always empty
    QString StoredPassword;  // 8: the password's stored form (back-office login only)

    void Clear() { *this = LoginParamRecord(); }
};
extern LoginParamRecord LoginParam;

// The statement of the operator list.
inline const QString OperatorListSql =
    QStringLiteral("Select FNO,Fname, 登录密码, 权限 From GY_SYSTEM");

// Opens the operator list on `conn`. "" on success, otherwise the error's description.
QString OpenOperatorList(db::Connection& conn, db::Recordset& operatorList);

// Moves the operator list to the row whose FNO is `operatorNo` (compared as the database
// compares text, without regard to case). False, with the list past its end, when there is
// no such row or the list is empty.
bool FindOperator(db::Recordset& operatorList, const QString& operatorNo);

// The result of pressing 确定.
struct LoginCheck {
    enum class Outcome {
        Ok,             // the values below go into LoginParam; the window closes with "OK"
        WrongPassword,  // "密码错误，再试一次！"; the focus goes to the password field
        Failure,        // failure box: StepText and Description (LoginFailureText)
    };
    Outcome outcome = Outcome::Failure;
    QString StepText;        // Failure: the step that failed
    QString Description;     // Failure: the database error's description, "" for a refusal
    bool focusOperatorNo = false;   // Failure: the focus goes to the operator number first

    QString OperatorName;
    QString Rights;
    QString OperatorNo;
    QString StoredPassword;  // empty after an approval
};

// The check of 确定. `mode` is the window's mode, `operatorNo` and `password` the texts of the
// two fields as they stand. In back-office mode the number ADMIN (any case) checks the DBUser
// row, re-creating it with the empty password and all rights when it is missing; every other
// number, and ADMIN in approval mode, is looked up in `operatorList`. In back-office mode an
// operator also needs the right SERVER.
LoginCheck CheckLogin(db::Connection& conn, db::Recordset& operatorList, const QString& mode,
                      const QString& operatorNo, const QString& password);

// The text of a failure box: the step, CR LF, the database error's description (if any).
QString LoginFailureText(const LoginCheck& check);
// The title of a failure box: the mode itself when it ends in "登录", else "密码检验".
QString LoginFailureTitle(const QString& mode);
