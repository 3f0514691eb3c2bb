#include "users/loginpassword.h"

#include "core/password.h"
#include "platform/db/connection.h"

PassWordParamRecord PassWordParam;

namespace {

// Single quotes doubled, for a value inside '…' in SQL text.
QString Quote(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return quoted;
}

} // namespace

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

QString StoreOperatorPassword(db::Connection& conn, const QString& operatorLevel,
                              const QString& operatorName, const QString& operatorNo,
                              const QString& storedForm)
{
    QString step;
    QString sql;
    if (operatorLevel == QLatin1String("A")) {
        step = QStringLiteral("更新超级管理员登录密码失败！");
        sql = QStringLiteral("Update DBuser SET FUserPassword='") + Quote(storedForm)
            + QStringLiteral("' WHERE FUserName='") + Quote(operatorName) + QStringLiteral("'");
    } else {
        step = QStringLiteral("更新系统操作员登录密码失败！");
        sql = QStringLiteral("Update MMEmployee SET 登录密码='") + Quote(storedForm)
            + QStringLiteral("' WHERE FNO='") + Quote(operatorNo) + QStringLiteral("'");
    }
    qint64 changed = 0;
    if (!conn.Execute(sql, &changed))
        return step + QLatin1Char('\r') + conn.LastError().Description;
    // A statement that found no row has stored nothing: that is a failure, not a change.
    if (changed != 1)
        return step + QLatin1Char('\r');
    return QString();
}
