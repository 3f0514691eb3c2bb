/*
 * Turns schema steps into statements and runs them, and builds a new database file from them. A
 * step holds either a statement with its parameters, which goes through the connection's Execute,
 * or a function on the connection, which RunSchemaSteps runs instead whenever it is set. The first
 * failing step stops the run, and its label or statement heads the error text. CreateDatabaseFile
 * runs each area's steps in turn inside one transaction on a scratch file, records the structure
 * version, commits, closes, and only then renames the file into place.
 */
#include "schema/schemasteps.h"

#include "platform/db/transaction.h"
#include "platform/db/writableview.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <sqlite3.h>

SchemaStep SqlStep(const QString& sql, const db::Params& params)
{
    SchemaStep step;
    step.Sql = sql;
    step.Params = params;
    return step;
}

SchemaStep CodeStep(const QString& label, std::function<QString(db::Connection&)> run)
{
    SchemaStep step;
    step.Label = label;
    step.Run = std::move(run);
    return step;
}

SchemaStep NativeSqlStep(const QString& sql)
{
    return CodeStep(sql, [sql](db::Connection& conn) {
        char* message = nullptr;
        // sqlite3_exec on the raw handle skips the connection's dialect translation; the message
        // is freed on every path, and when SQLite gave none the code's generic text is used.
        const int rc = sqlite3_exec(conn.Handle(), sql.toUtf8().constData(), nullptr, nullptr, &message);
        QString error;
        if (rc != SQLITE_OK)
            error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        return error;
    });
}

QString MoneySumSql(MoneySum how, const QString& sum)
{
    switch (how) {
    case MoneySum::AsStored: return sum;
    case MoneySum::Currency: return QStringLiteral("CCur(") + sum + u')';
    // ROUND keeps the sign of a negative residue (-0.0); adding 0 gives the plain 0 that CCur gave.
    case MoneySum::Rounded: return QStringLiteral("ROUND(") + sum + QStringLiteral(", 4) + 0");
    }
    return sum;
}

SchemaStep MoneySumStep(MoneySum how, const QString& sql)
{
    return how == MoneySum::Rounded ? NativeSqlStep(sql) : SqlStep(sql);
}

SchemaStep WritableViewStep(const QString& view, const QString& table, const QStringList& keyColumns)
{
    return CodeStep(view + QStringLiteral(" → ") + table, [=](db::Connection& conn) {
        if (db::CreateWritableViewTriggers(conn, view, table, keyColumns))
            return QString();
        return conn.LastError().Description;
    });
}

QString RunSchemaSteps(db::Connection& conn, const SchemaSteps& steps)
{
    for (const SchemaStep& step : steps) {
        QString error;
        if (step.Run) {
            error = step.Run(conn);
        } else if (!conn.Execute(step.Sql, step.Params)) {
            error = conn.LastError().Description;
            // A failed Execute with an empty description still yields a non-empty error, otherwise
            // the loop would treat the step as succeeded and go on.
            if (error.isEmpty())
                error = QStringLiteral("?");
        }
        if (!error.isEmpty())
            return (step.Run ? step.Label : step.Sql) + QStringLiteral("\r\n") + error;
    }
    return QString();
}

namespace {

// A file name beside `path` that does not exist yet.
QString scratchPath(const QString& path)
{
    for (;;) {
        // A random 32-bit number in hex is appended to the path, for example path plus
        // ".new-9c0e1f", and a new one is drawn while that name exists.
        const QString candidate = path + QStringLiteral(".new-")
                                  + QString::number(QRandomGenerator::global()->generate(), 16);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

void removeDatabaseFiles(const QString& file)
{
    // SQLite may leave journal and WAL side files next to the database, so these are removed along
    // with it.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

} // namespace

QString SetDatabaseStructureVersion(db::Connection& conn, int version)
{
    return conn.SetStructureVersion(version) ? QString() : conn.LastError().Description;
}

QString CreateDatabaseFile(const QString& path, const std::vector<NamedSteps>& areas, int structureVersion)
{
    if (QFileInfo::exists(path))
        return QStringLiteral("文件“") + path + QStringLiteral("”已经存在。");

    const QString scratch = scratchPath(path);
    QString error;
    {
        db::Connection conn;
        if (!conn.Create(scratch)) {
            error = conn.LastError().Description;
        } else {
            db::Transaction trans(conn);
            if (!trans.Ok()) {
                error = trans.LastError().Description;
            } else {
                for (const NamedSteps& area : areas) {
                    error = RunSchemaSteps(conn, area.Steps);
                    if (!error.isEmpty()) {
                        error = area.Name + QStringLiteral("：") + error;
                        break;
                    }
                }
                // The version is written inside the same transaction, so it is committed together
                // with the structure or not at all.
                if (error.isEmpty())
                    error = SetDatabaseStructureVersion(conn, structureVersion);
                if (error.isEmpty() && !trans.Commit())
                    error = trans.LastError().Description;
            }
        }
        // Close runs even after a failure, but its error is reported only when nothing failed
        // before it.
        if (!conn.Close() && error.isEmpty())
            error = conn.LastError().Description;
    }
    // rename never replaces a file that appeared at `path` in the meantime.
    if (error.isEmpty() && !QFile::rename(scratch, path))
        error = QStringLiteral("不能建立文件“") + path + QStringLiteral("”。");
    if (!error.isEmpty())
        removeDatabaseFiles(scratch);
    return error;
}

int DatabaseStructureVersion(db::Connection& conn)
{
    // A closed connection reads as version 0, and a negative stored value is clamped to 0.
    if (conn.State() != db::adStateOpen)
        return 0;
    return std::max(0, conn.StructureVersion());
}
