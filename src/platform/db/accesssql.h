#pragma once
// Translation of SQL text in the Access (Jet 4.0) dialect into SQLite's dialect.
//
// The translator reads the statement as tokens and rewrites only what SQLite reads
// differently: `&` concatenation (Null as empty text), #date# literals, True/False, the VBA
// functions (to the acc_* functions every Connection registers), Mod, `\`, `/` on whole
// numbers, TOP n, SELECT … INTO, [bracketed] names and [a]![b], LIKE with * and ?,
// DELETE * FROM, DISTINCTROW and the Access column types of CREATE TABLE / ALTER TABLE.
// Everything else is copied as written, blanks included.
//
// A Connection translates each distinct statement text once and keeps the result.
#include <QString>
#include <QStringList>

namespace db {

enum class StatementKind {
    Select, Insert, Update, Delete, CreateTable, AlterTable, SelectInto, CreateView,
    DropView, DropTable, Other,
};

struct TranslatedSql {
    QString Sql;              // the SQLite text
    StatementKind Kind = StatementKind::Other;
    QString Table;            // the table that CREATE TABLE / ALTER TABLE / SELECT INTO names
    QString Error;            // non-empty when the text cannot be translated
};

TranslatedSql TranslateAccessSqlEx(const QString& accessSql);

// The SQLite text alone (the input unchanged when it cannot be translated: SQLite then
// reports the fault).
QString TranslateAccessSql(const QString& accessSql);

// The SQLite declared type for an Access column type ("TEXT(20)", "LONG", "CURRENCY", …),
// with the collation the storage rules ask for; empty for a type that is not known.
QString TranslateAccessType(const QString& typeName, int size = -1, bool* isCounter = nullptr);

// Quotes a name for SQLite ("name", with inner quotes doubled).
QString QuoteName(const QString& name);

} // namespace db
