/*
 * Decides whether a typed operator number and password may log in, and returns a LoginCheck
 * instead of touching widgets. CheckLogin sends the back-office number ADMIN to
 * CheckAdministrator, which reads the DBUser row and restores it if it is missing. It looks up
 * every other number with FindOperator, over the operator list that OpenOperatorList must already
 * have opened. Passwords are compared with PasswordMatches against the stored text, and Failure
 * and WrongPassword build the two refusal shapes.
 */
#include "users/login.h"

#include "core/dbconn.h"
#include "core/optiontext.h"
#include "core/password.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

LoginParamRecord LoginParam;

namespace {


// A text column's value; Null reads as the empty text.
QString LoginText(db::Recordset& rs, const QString& name)
{
    return NullToEmpty(rs.Fields(name)).toString();
}

// Builds a refusal; leaving the description empty marks a refusal that came from no database
// error.
LoginCheck Failure(const QString& step, const QString& description = QString())
{
    LoginCheck check;
    check.outcome = LoginCheck::Outcome::Failure;
    check.StepText = step;
    check.Description = description;
    return check;
}

LoginCheck WrongPassword()
{
    LoginCheck check;
    check.outcome = LoginCheck::Outcome::WrongPassword;
    return check;
}

// The built-in administrator, from its DBUser row.
LoginCheck CheckAdministrator(db::Connection& conn, const QString& password)
{
    const QString stepOpen = QStringLiteral("打开系统超级管理员表失败！");
    const QString sql = QStringLiteral("SELECT * FROM DBUser WHERE FUserName='ADMIN'");
    db::Recordset row;
    if (!row.Open(sql, conn))
        return Failure(stepOpen, row.LastError().Description);

    if (row.Eof()) {
        // The row is gone: put it back with the empty password and every right.
        const QString stepRestore = QStringLiteral("系统超级管理员表记录丢失，同时恢复失败！");
        // Closed first so that the same recordset can be reopened with the same statement once the
        // row exists.
        row.Close();
        const QString insert = QStringLiteral("Insert Into DBUser (FUserName,FUserPassword,FUserLevel,FAttrib,FPOWER) ")
            + QStringLiteral(" Values ('ADMIN','") + EmptyPasswordMark + QStringLiteral("','A',1,'")
            + QStringLiteral("ALL=T") + QStringLiteral("')");
        db::Transaction trans(conn);
        if (!trans.Ok())
            return Failure(stepRestore, trans.LastError().Description);
        if (!conn.Execute(insert) || !trans.Commit())
            return Failure(stepRestore, conn.LastError().Description);
        // Reopened so the restored row is read the same way as one found at once; if there is
        // still no row, the result is a Failure with an empty description.
        if (!row.Open(sql, conn))
            return Failure(stepRestore, row.LastError().Description);
        if (row.Eof())
            return Failure(stepRestore);
    }

    const QString stored = LoginText(row, QStringLiteral("FUserPassword"));
    if (!PasswordMatches(password, stored))
        return WrongPassword();

    LoginCheck check;
    check.outcome = LoginCheck::Outcome::Ok;
    check.OperatorName = LoginText(row, QStringLiteral("FUserName"));
    check.Rights = LoginText(row, QStringLiteral("FPOWER"));
    // Reached only in back-office mode, so ADMIN always gets its stored form back, while
    // OperatorNo stays empty.
    check.StoredPassword = stored;
    return check;
}

} // namespace

QString OpenOperatorList(db::Connection& conn, db::Recordset& operatorList)
{
    if (!operatorList.Open(OperatorListSql, conn))
        return operatorList.LastError().Description;
    return QString();
}

bool FindOperator(db::Recordset& operatorList, const QString& operatorNo)
{
    // A closed or empty list answers false before any move.
    if (operatorList.State() != db::adStateOpen || operatorList.RecordCount() <= 0)
        return false;
    // Find searches from the current row onward, so the list is rewound first to search every row.
    operatorList.MoveFirst();
    operatorList.Find(QStringLiteral("FNO='") + SqlQuote(operatorNo) + QStringLiteral("'"));
    return !operatorList.Eof();
}

LoginCheck CheckLogin(db::Connection& conn, db::Recordset& operatorList, const QString& mode,
                      const QString& operatorNo, const QString& password)
{
    const bool backOffice = mode == LoginModeBackOffice;
    // Only in back-office mode; in approval mode ADMIN is an ordinary number and is looked up in
    // the list.
    if (backOffice && operatorNo.toUpper() == QLatin1String("ADMIN"))
        return CheckAdministrator(conn, password);

    // focusOperatorNo lets the window put the cursor back on the number field.
    if (!FindOperator(operatorList, operatorNo)) {
        LoginCheck check = Failure(QStringLiteral("不是合法的操作员。"));
        check.focusOperatorNo = true;
        return check;
    }

    const QString stored = LoginText(operatorList, QStringLiteral("登录密码"));
    if (!PasswordMatches(password, stored))
        return WrongPassword();

    const QString rights = LoginText(operatorList, QStringLiteral("权限"));
    // Checked after the password, so a wrong password is reported before a missing SERVER right.
    if (backOffice && !HasRight(QStringLiteral("SERVER"), rights))
        return Failure(QStringLiteral("您无“") + QStringLiteral("系统登陆") + QStringLiteral("”权限！"));

    LoginCheck check;
    check.outcome = LoginCheck::Outcome::Ok;
    check.OperatorName = LoginText(operatorList, QStringLiteral("FName"));
    check.Rights = rights;
    check.OperatorNo = LoginText(operatorList, QStringLiteral("FNO"));
    // Approval mode leaves StoredPassword empty.
    if (backOffice)
        check.StoredPassword = stored;
    return check;
}

QString LoginFailureText(const LoginCheck& check)
{
    return check.StepText + vb::vbCrLf + check.Description;
}

QString LoginFailureTitle(const QString& mode)
{
    // For example, "后台登录" ends in "登录" and is its own title, while "获取权限" gets "密码检验".
    return mode.endsWith(QStringLiteral("登录")) ? mode : QStringLiteral("密码检验");
}
