/*
 * Checks and stores a change of the logged-in operator's own password. CheckPasswordChange must
 * pass before StoreOperatorPassword runs. PasswordChangeMessage turns a refusal into its box text,
 * and PasswordStoreStep names the update that StoreOperatorPassword reports when it fails.
 */
#include "users/loginpassword.h"

#include "core/dbconn.h"
#include "core/password.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

PassWordParamRecord PassWordParam;

PasswordChangeCheck CheckPasswordChange(const QString& oldPassword, const QString& newPassword,
                                        const QString& confirmation, const QString& storedPassword)
{
    // The old password is checked first, so it is the refusal shown even when the new password and
    // its confirmation also differ.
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
    // Level "A" keys the DBuser row by operator name and any other level keys the MMEmployee row
    // by number; the argument the level does not use is ignored.
    const bool admin = operatorLevel == QLatin1String("A");
    const QString sql = admin ? QStringLiteral("Update DBuser SET FUserPassword=? WHERE FUserName=?")
                              : QStringLiteral("Update MMEmployee SET 登录密码=? WHERE FNO=?");
    // A statement that found no row has stored nothing: that is a failure, not a change (the
    // layer's error then has no description).
    if (!db::ExecuteOneRow(conn, sql, {vb::Variant(storedForm), vb::Variant(admin ? operatorName : operatorNo)}))
        return step + QLatin1Char('\r') + conn.LastError().Description;
    return QString();
}
