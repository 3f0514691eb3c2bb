#pragma once
// Internals shared by Connection and Recordset; not for use outside platform/db.
#include "platform/db/accesssql.h"
#include "platform/db/datatype.h"
#include "platform/db/dberror.h"
#include "platform/vbrt/variant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <chrono>
#include <list>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace db::detail {

// How a column's values are read and written, from its declared type.
enum class ColKind { Text, Memo, Long, Short, Byte, Double, Single, Currency, Date, Bool, Numeric, Blob, BigInt, Expr };

struct ColumnType {
    ColKind kind = ColKind::Expr;
    DataType adoType = adEmpty; // adEmpty for an expression column until a value decides
    qint64 size = 0;
};

ColumnType TypeFromDecl(const char* decl);
DataType AdoTypeOf(ColKind k);

// Dates read while a result is loaded: the same text gives the same QDateTime without building
// it again (building a local date-time asks the C library for the zone offset).
struct DateCache {
    QHash<qint64, QDateTime> map;
    QDateTime Get(const char* s, int n);
};

// The Variant of column `col` of the current row.
vb::Variant ColumnValue(sqlite3_stmt* st, int col, ColKind kind, DateCache* dates = nullptr);
// The Variant of a single SQLite value (user functions).
vb::Variant ValueOf(sqlite3_value* v);
// Binds `v` to parameter `idx` (1-based), converted for a column of kind `kind`.
int BindVariant(sqlite3_stmt* st, int idx, const vb::Variant& v, ColKind kind = ColKind::Expr);

// Date text in the one stored form, yyyy-MM-dd HH:mm:ss.
QString CanonicalDate(const QDateTime& d);
// Reads a stored or typed date text; invalid when the text is not a date.
QDateTime ParseDateText(const char* s, int n);
bool ParseDateParts(const char* s, int n, int parts[6]);
QDateTime ParseDateText(const QString& s);

Error SqliteError(sqlite3* db, int rc, const QString& context = QString());
// Counts the write transactions open in this process (see OpenWriteTransactions).
void CountWriteTransaction(int delta);
Error MakeError(ErrorCategory cat, qint32 number, const QString& description);

// The columns of a query's result, worked out once per prepared statement.
struct ColumnMeta {
    QString name;
    ColumnType type;          // from the declared type
    QString originTable;      // empty for an expression column
    QString originColumn;
    QString originDb;
};

struct ResultMeta {
    std::vector<ColumnMeta> cols;
    std::vector<ColKind> kinds;
    QHash<QString, int> byName;   // upper-cased name → index (first wins)
};

struct Prepared {
    QString key;
    TranslatedSql info;
    std::vector<sqlite3_stmt*> stmts;
    std::shared_ptr<const ResultMeta> meta;   // of stmts[0]; rebuilt when SQLite re-prepares it
    int metaStamp = -1;
    int pins = 0;   // runs that still use its statements (the cache keeps it while there are any)
    bool native = false;   // a SQLite text (its key in nativeCache), else an Access text
};

struct Savepoint;   // transaction.h

// What SQLite calls back into on a handle: its busy wait and the function that counts rows
// written through views. The handle owns it with its connection (SQLite lets go of it as it
// frees the handle), so a handle that outlives its connection, after a close held up by a
// statement prepared past the cache, never reaches a connection that is gone.
struct HandleState {
    int busyMs = 10000;
    std::chrono::steady_clock::time_point busySince;   // when the present wait for the file began
    qint64 viewRows = 0;   // rows written through INSTEAD OF triggers by the running statement
};

struct ConnectionImpl {
    sqlite3* db = nullptr;
    QString file;
    QString lastFile;
    bool inTrans = false;
    bool readOnly = false;
    std::vector<quint64> savepoints;   // the serials of the savepoints open now, innermost last
    quint64 savepointSerial = 0;
    bool raise = false;
    int busyMs = 10000;   // how long a statement waits for a file that another holds
    std::shared_ptr<HandleState> handleState;   // of the open handle
    Error lastError;

    // The statement cache, Access texts and native texts alike: at most kCacheSize entries, the
    // least recently used finalized first, except those a run still uses (pinned, or stepped
    // and not yet reset).
    std::list<Prepared> lru;                       // most recently used first
    QHash<QString, std::list<Prepared>::iterator> cache;         // by Access text
    QHash<QString, std::list<Prepared>::iterator> nativeCache;   // by SQLite text
    // Counts the cache's finalizations: a statement handle kept from it is still valid while
    // the count stays what it was.
    quint64 finalized = 0;
    static constexpr int kCacheSize = 256;
    // The statements of transaction control (BEGIN, COMMIT, ROLLBACK and the savepoints' by
    // name), kept apart from the cache: an open transaction can always be finished without
    // preparing anything. Their texts are few, as savepoint names repeat by depth.
    QHash<QString, sqlite3_stmt*> control;

    ~ConnectionImpl();

    // The prepared statements of an Access SQL text (translated and prepared once).
    Prepared* Prepare(const QString& accessSql, Error& err);
    // A statement of SQLite text, prepared once (internal statements).
    sqlite3_stmt* PrepareNative(const QString& sql, Error& err);
    void FinalizeAll();
    // Closes the file: a transaction still open is rolled back, every statement of the cache is
    // finalized; false (with the error recorded) when something kept the file from closing.
    bool Close();

    // Opens a savepoint named `prefix` and its depth inside the open transaction.
    bool OpenSavepoint(const char* prefix, Savepoint& sp, Error& err);
    // Releases it (with any savepoint opened after it), or rolls back to it and releases it.
    bool ReleaseSavepoint(const char* prefix, const Savepoint& sp, Error& err);
    bool RollbackSavepoint(const char* prefix, const Savepoint& sp, Error& err);
    // The transaction ended: no savepoint is open.
    void ForgetSavepoints() { savepoints.clear(); }

    bool Fail(const Error& e);      // records e, raises when asked, returns false
    bool Ok() { lastError.Clear(); return true; }

    // Runs a native statement without parameters through the statement cache; SQLite's
    // result code.
    int Step(const QString& sql, Error& err);
    // Runs a statement of transaction control (prepared once, never evicted); SQLite's result
    // code.
    int StepControl(const QString& sql, Error& err);

    // Runs a native statement with parameters to completion.
    bool ExecNative(const QString& sql, const QList<vb::Variant>& params, Error& err, qint64* changes = nullptr);
    // Sets up storage rules (triggers) for a table with CURRENCY, DATETIME or YESNO columns.
    bool ApplyStorageRules(const QString& table, Error& err);
};

QString DuplicateDescription(ConnectionImpl& d, const TranslatedSql& info, const QList<vb::Variant>& params,
                             const QString& sqliteMsg);

} // namespace db::detail
