#include "users/loginpassword.h"

#include "core/dbconn.h"
#include "core/password.h"
#include "platform/db/connection.h"

PassWordParamRecord PassWordParam;

PasswordChangeCheck CheckPasswordChange(const QString& oldPassword, const QString& newPassword,
                                        const QString& confirmation, const QString& storedPassword)
{
    if (!PasswordMatches(oldPassword, storedPassword))
        return PasswordChangeCheck::OldPasswordWrong;
    if (newPassword != confirmation)
        return PasswordChangeCheck::ConfirmationDiffers;
    return PasswordChangeCheck::Ok;
}

QString PasswordChangeMessage(PasswordChangeCheck check)
{
    switch (check) {
    case PasswordChangeCheck::OldPasswordWrong:
        return QStringLiteral("输入原密码错误！");
    case PasswordChangeCheck::ConfirmationDiffers:
        return QStringLiteral("新输入密码与新确认密码核对错误！");
    case PasswordChangeCheck::Ok:
        break;
    }
    return QString();
}

QString PasswordStoreStep(const QString& operatorLevel)
{
    return operatorLevel == QLatin1String("A") ? QStringLiteral("更新超级管理员登录密码失败！")
                                               : QStringLiteral("更新系统操作员登录密码失败！");
}

QString StoreOperatorPassword(db::Connection& conn, const QString& operatorLevel,
                              const QString& operatorName, const QString& operatorNo,
                              const QString& storedForm)
{
    const QString step = PasswordStoreStep(operatorLevel);
    QString sql;
    if (operatorLevel == QLatin1String("A")) {
        sql = QStringLiteral("Update DBuser SET FUserPassword='") + SqlQuote(storedForm)
            + QStringLiteral("' WHERE FUserName='") + SqlQuote(operatorName) + QStringLiteral("'");
    } else {
        sql = QStringLiteral("Update MMEmployee SET 登录密码='") + SqlQuote(storedForm)
            + QStringLiteral("' WHERE FNO='") + SqlQuote(operatorNo) + QStringLiteral("'");
    }
    qint64 changed = 0;
    if (!conn.Execute(sql, &changed))
        return step + QLatin1Char('\r') + conn.LastError().Description;
    // A statement that found no row has stored nothing: that is a failure, not a change.
    if (changed != 1)
        return step + QLatin1Char('\r');
    return QString();
}
