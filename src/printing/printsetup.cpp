/*
 * Reads values out of a print settings text, and loads and saves that text in the database. Bill
 * print settings live in MMBillGroup under their bill type, and report print settings in OUTINI
 * under their ID with node '打印'. The number helpers parse only the leading number of a value, and
 * fall back to the caller's default when a key is missing. Both saves run inside inTransaction, so
 * a failed step rolls back and leaves its reason in `error`.
 */
#include "printing/printsetup.h"

#include "core/dbconn.h"
#include "core/optiontext.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

#include <QRegularExpression>

double LeadingNumber(const QString& text)
{
    // Only a leading decimal is taken, after optional blanks: "12.5cm" gives 12.5, ".5" gives 0.5,
    // "5." gives 5. Anything that does not start with a number, such as "abc", gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    return ok ? v : 0;
}

double SetupNumber(const QString& setupText, const QString& key, double defaultValue)
{
    // A value that cannot be the default stands for a key the text does not hold.
    static const QString absent = QStringLiteral("\x01");
    const QString value = GetLineValue(setupText, key, absent);
    if (value == absent)
        return defaultValue;
    return LeadingNumber(value);
}

int SetupWholeNumber(const QString& setupText, const QString& key, int defaultValue)
{
    const double v = SetupNumber(setupText, key, defaultValue);
    // Values outside the int range take the default, and the negated form also sends a NaN there.
    // For example, 1e10 gives defaultValue, and 12.4 is rounded to a whole number.
    if (!(v > -2147483648.0 && v < 2147483647.0))
        return defaultValue;
    return int(vb::Round(v, 0));
}

bool SetupFlag(const QString& setupText, const QString& key)
{
    // Only the exact value "T" counts as set; a missing key, lower-case "t" or any other value
    // reads as false.
    return GetLineValue(setupText, key, QString()) == QStringLiteral("T");
}

namespace {

// Runs `work` in one transaction on the connection; false (rolled back) when it fails.
template <class Work>
bool inTransaction(db::Connection& conn, QString* error, Work work)
{
    db::Transaction trans(conn, &TransState);
    if (!trans.Ok()) {
        if (error)
            *error = trans.LastError().Description;
        return false;
    }
    QString why;
    // A failure in the work or in the commit rolls back. The work's own reason wins, and the
    // connection's last error is used only when the work gave none.
    if (!work(why) || !trans.Commit()) {
        if (why.isEmpty())
            why = conn.LastError().Description;
        trans.Rollback();
        if (error)
            *error = why;
        return false;
    }
    return true;
}

} // namespace

QString LoadBillPrintSetup(db::Connection& conn, const QString& billType)
{
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT FPrnSetup FROM MMBillGroup WHERE FBillType = ?"), conn, {billType}))
        return QString();
    if (rs.Eof())
        return QString();
    return rs.Fields(0).Value().toString();
}

bool SaveBillPrintSetup(db::Connection& conn, const QString& billType, const QString& setupText,
                        QString* error)
{
    return inTransaction(conn, error, [&](QString& why) {
        qint64 changed = 0;
        if (!conn.Execute(QStringLiteral("Update MMBillGroup SET FPrnSetup = ? WHERE FBillType= ?"),
                          &changed, {setupText, billType}))
            return false;
        // An update that touches no row means the bill type has no MMBillGroup row. It is reported
        // as an error and rolled back, never taken as a silent success.
        if (changed <= 0) {
            why = QStringLiteral("单据类型“%1”不存在").arg(billType);
            return false;
        }
        return true;
    });
}

QString LoadReportPrintSetup(db::Connection& conn, qint32 reportId)
{
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT Example FROM OUTINI where Node = '打印' and ID = ?"), conn,
                 {reportId}))
        return QString();
    if (rs.Eof())
        return QString();
    return rs.Fields(0).Value().toString();
}

bool SaveReportPrintSetup(db::Connection& conn, qint32 reportId, const QString& setupText,
                          QString* error)
{
    return inTransaction(conn, error, [&](QString&) {
        // The delete and the insert replace the report's row in one transaction, so a failed
        // insert rolls back the delete and the old settings remain.
        return conn.Execute(QStringLiteral("DELETE FROM OUTINI WHERE Node='打印' and ID = ?"), {reportId})
               && conn.Execute(QStringLiteral("Insert into OUTINI (ID,Node,Example) Values (?, '打印', ?)"),
                               {reportId, setupText});
    });
}
