#pragma once
// The change of the logged-in operator's own login password (frmPassWord), without widgets:
// the checks of the three typed texts and the update of the operator's row.
#include <QObject>
#include <QString>

namespace db {
class Connection;
}

// The parameter record of frmPassWord, filled by the opener.
struct PassWordParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString Heading MEMBER Heading)
    Q_PROPERTY(QString Extra MEMBER Extra)
public:
    QString Mode;     // 1: in: "修改操作员密码"; out: "OK" after a stored change, "CANCEL"
    QString Heading;  // 2: the heading line, e.g. "[张三]帐户登录密码修改："
    QString Extra;    // 3: not used by the password change

    void Clear() { *this = PassWordParamRecord(); }
};
extern PassWordParamRecord PassWordParam;

inline const QString PassWordModeChange = QStringLiteral("修改操作员密码");

// The check before anything is written: the old password against the operator's stored
// password, then the new password against its confirmation (both exact, case matters).
enum class PasswordChangeCheck { Ok, OldPasswordWrong, ConfirmationDiffers };
PasswordChangeCheck CheckPasswordChange(const QString& oldPassword, const QString& newPassword,
                                        const QString& confirmation, const QString& storedPassword);

// The message of a refused check ("" for Ok).
QString PasswordChangeMessage(PasswordChangeCheck check);

// The step text of the update for an operator of `operatorLevel`.
QString PasswordStoreStep(const QString& operatorLevel);

// Writes `storedForm` as the login password of the operator: the DBUser row named
// `operatorName` for level "A", otherwise the MMEmployee row numbered `operatorNo`. Exactly
// one row must change. Returns "" on success, otherwise the failure box's text: the step's
// message, CR and the database error's description (nothing after the CR when no row was
// changed).
QString StoreOperatorPassword(db::Connection& conn, const QString& operatorLevel,
                              const QString& operatorName, const QString& operatorNo,
                              const QString& storedForm);
