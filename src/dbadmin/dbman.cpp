/*
 * Reads and writes the connection settings row of the workstation file's MMPosSet table, cleans
 * the dialog's box texts and tests an account-set file. ReadPosConnection takes a caller's open
 * connection, while SavePosConnection and SaveBackupPath each open the workstation file on a
 * connection of their own through OpenDatabase, run one UPDATE and close it on success and failure
 * alike. TestConnectionFile builds the path that TestAccountSetFile then opens read-only, and
 * failures become the text an error box shows.
 */
#include "dbadmin/dbman.h"

#include "core/dberrortext.h"
#include "core/dbconn.h"
#include "core/workstation.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vberror.h"
#include "platform/vbrt/vbrt.h"


// The one record through which the dialog and its caller exchange the mode and its outcome.
DBManParamRecord DBManParam;

namespace {
}

PosConnectionTexts ReadPosConnection(db::Connection& conn)
{
    db::Recordset rs;
    // A failed open leaves as a VbError carrying the recordset's own number and description.
    if (!rs.Open(QStringLiteral("MMPosSet"), conn))
        throw vb::VbError(rs.LastError().Number, rs.LastError().Description);
    // An empty table is an error, not a row of empty texts.
    if (rs.Eof())
        throw vb::VbError(3021, QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前的记录已被删除，所需的操作要求一个当前的记录。"));
    PosConnectionTexts t;
    // Only the first row is read; any later rows are ignored.
    t.Server = ColumnText(rs, QStringLiteral("FSQL_Server"));
    t.User = ColumnText(rs, QStringLiteral("FSQL_User"));
    t.Database = ColumnText(rs, QStringLiteral("FSQL_Database"));
    t.DataPath = ColumnText(rs, QStringLiteral("FDataPath"));
    t.BackupPath = ColumnText(rs, QStringLiteral("FBackupPath"));
    rs.Close();
    return t;
}

QString CleanBoxText(const QString& text)
{
    // Only the space character is trimmed, and before CR and LF go, so " a \r\n" becomes "a ": the
    // trailing loop stops at the LF and the space before it stays.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    QString cleaned = text.mid(from, to - from);
    cleaned.remove(u'\r');
    cleaned.remove(u'\n');
    return cleaned;
}

QString WithoutTrailingSeparator(const QString& folder)
{
    // Only one separator goes: "D:/x//" becomes "D:/x/".
    if (folder.endsWith(u'\\') || folder.endsWith(u'/'))
        return folder.left(folder.size() - 1);
    return folder;
}

QString SavePosConnection(const QString& posFile, PosConnectionTexts& texts)
{
    db::Connection conn;
    const QString openError = OpenDatabase(QStringLiteral("ACCESS"), conn, posFile);
    if (!openError.isEmpty())
        return QStringLiteral("打开工作端设置数据库错误。") + vb::vbCrLf + openError;

    // Written back so that the caller holds the folder exactly as it was saved.
    texts.DataPath = WithoutTrailingSeparator(texts.DataPath);
    const QString sql = QStringLiteral("UPDATE MMPosSet SET FSQL_Server = ?, FSQL_User = ?, FDataPath = ?, "
                                       "FSQL_Database = ?, FBackupPath = ''");
    QString error;
    // A row-count failure that carries no description is reported as an empty table rather than as
    // a blank reason.
    if (!db::ExecuteOneRow(conn, sql, {vb::Variant(texts.Server), vb::Variant(texts.User), vb::Variant(texts.DataPath),
                                       vb::Variant(texts.Database)})) {
        const db::Error& e = conn.LastError();
        error = QStringLiteral("更新工作端设置表失败。") + vb::vbCrLf
                + (e.Category == db::ErrorCategory::RowCount && e.Description.isEmpty()
                       ? QStringLiteral("工作端设置表中没有记录。")
                       : e.Description);
    }
    CloseDatabase(&conn);
    return error;
}

QString SaveBackupPath(const QString& posFile, const QString& target)
{
    db::Connection conn;
    const QString openError = OpenDatabase(QStringLiteral("ACCESS"), conn, posFile);
    if (!openError.isEmpty())
        return QStringLiteral("打开工作端设置数据库错误。") + vb::vbCrLf + openError;

    qint64 changed = 0;
    QString error;
    // An UPDATE over an empty table succeeds without writing, so zero changed rows counts as a
    // failure too.
    if (!conn.Execute(QStringLiteral("UPDATE MMPosSet SET  FBackupPath = ?"), {vb::Variant(target)}, &changed))
        error = QStringLiteral("更新工作端设置表失败。") + vb::vbCrLf + conn.LastError().Description;
    else if (changed < 1)
        error = QStringLiteral("更新工作端设置表失败。") + vb::vbCrLf + QStringLiteral("工作端设置表中没有记录。");
    CloseDatabase(&conn);
    return error;
}

QString TestConnectionFile(const QString& folder, const QString& database, const QString& programFolder)
{
    // Every backslash becomes "/", in the program folder as well; a folder "" with program folder
    // "C:\pos" and database "acc.db" gives "C:/pos/acc.db", while a folder ending in "/" gives a
    // doubled separator.
    QString base = folder.isEmpty() ? programFolder : folder;
    base.replace(u'\\', u'/');
    return base + u'/' + database;
}

QString TestAccountSetFile(const QString& file)
{
    // Opened read-only on a connection of its own: a missing file is not created, and the
    // file is not touched (a writing connection would switch its journal mode). Any database
    // file would open, so the test reads the account set's settings table as well.
    db::Connection conn;
    // A file locked by another connection is waited on rather than failing at once.
    conn.SetBusyTimeout(5000);
    db::Error error;
    if (!conn.OpenReadOnly(file)) {
        error = conn.LastError();
    } else {
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT TOP 1 * FROM MMAisSet"), conn))
            error = rs.LastError();
        // The recordset is closed whether or not its query succeeded; a failed open or query both
        // end in the one error.
        rs.Close();
        conn.Close();
    }
    if (!error.IsError())
        return QString();
    // The same description the other windows show for the failure, naming the file.
    const QString description = DbErrorDescription(error.SqliteCode, error.Description, file);
    // The file name is prefixed only when the description lacks it, so it appears once.
    return description.contains(file) ? description : file + QStringLiteral("：") + description;
}
