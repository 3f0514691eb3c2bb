/*
 * Reads, checks and stores member-card passwords on a caller's connection, and defines the shared
 * parameter record of the password dialog. ReadCardPassword fetches a card's stored form.
 * CardPasswordMatches compares typed text against that stored form. StoreCardPassword writes a new
 * stored form inside its own transaction and reports failures as text.
 */
#include "cards/cardpassword.h"

#include "core/dbconn.h"
#include "core/password.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vbrt.h"


CardPassWordParamRecord CardPassWordParam;

CardPasswordRead ReadCardPassword(db::Connection& conn, const QString& cardNo)
{
    CardPasswordRead read;
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT FPassWord FROM Card WHERE FCardNo = ?"), conn, {vb::Trim(cardNo)})) {
        read.Error = rs.LastError().Description;
        return read;
    }
    // With no row, Found stays false and Error stays empty, so a caller tells a missing card from
    // a failed read by Error alone.
    if (rs.Eof())
        return read;
    read.Found = true;
    const vb::Variant stored = rs.Fields(0).Value();
    read.Stored = stored.isNull() ? QString() : vb::CStr(stored);
    rs.Close();
    return read;
}

bool CardPasswordMatches(const QString& typed, const QString& stored)
{
    // An empty stored form, which is also how a Null column arrives, is replaced by
    // EmptyPasswordMark before the comparison.
    return PasswordMatches(typed, stored.isEmpty() ? EmptyPasswordMark : stored);
}

QString StoreCardPassword(db::Connection& conn, const QString& cardNo, const QString& storedForm)
{
    const QString step = QStringLiteral("更新会员卡资料失败！\r\n");
    db::Transaction trans(conn, &TransState);
    if (!trans.Ok())
        return step + trans.LastError().Description;
    // Exactly one card must take the new password; none (a card deleted meanwhile) is a failure.
    if (!db::ExecuteOneRow(conn, QStringLiteral("UPDATE MMCard SET FPassWord = ? WHERE FCardNo = ?"),
                           {storedForm, cardNo}))
        return step + conn.LastError().Description;
    if (!trans.Commit())
        return step + trans.LastError().Description;
    return QString();
}
