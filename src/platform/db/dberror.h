#pragma once
// Errors of the database layer, in the shape the windows know from ADO: a number, a
// description and, for the one kind the windows act on, a category.
//
// Error style (the same for Connection and Recordset): every operation returns bool (true on
// success) and leaves its error in LastError(); a success clears it. Nothing is thrown unless
// the caller turns raising on with SetRaiseErrors(true) on the Connection (recordsets opened
// on it follow), in which case a failing operation throws db::Exception after recording the
// error. One exception to the rule: asking a recordset for a field it does not have is a fault
// of the program, not of the data, and always throws (see Recordset::Fields). Typical use:
//
//     qint64 n = 0;
//     if (!conn.Execute(sql, &n)) MsgBox(conn.LastError().Description, ...);
#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace db {

enum class ErrorCategory {
    None,           // no error
    DuplicateKey,   // a UNIQUE or PRIMARY KEY constraint refused the row
    Constraint,     // NOT NULL, CHECK or FOREIGN KEY refused the row
    Syntax,         // the statement cannot be prepared: syntax, unknown table or column
    Busy,           // another connection holds the file longer than the busy timeout
    Transaction,    // BeginTrans inside a transaction, Commit/Rollback outside one
    Conflict,       // the row to update or delete was changed or removed since it was read
    Open,           // the file is missing, not a database, or cannot be opened
    Closed,         // the operation needs an open connection or recordset
    Position,       // no current record (BOF, EOF or deleted), or a bad bookmark
    Argument,       // a field name or index that does not exist, or a bad argument
    RowCount,       // a statement that must change exactly one row changed none or several
    Locked,         // a table locked by another statement of the same connection
    ReadOnly,       // a write on a connection opened read-only, or on a file that cannot be written
    Other,          // anything else SQLite reports
};

// ADO-style error numbers (signed, as VB shows Err.Number).
namespace ErrNo {
constexpr qint32 DuplicateKey = qint32(0x80004005u);   // E_FAIL: Jet's duplicate-key number
constexpr qint32 Constraint = qint32(0x80040E21u);     // errors occurred (NOT NULL, CHECK, FK)
constexpr qint32 Syntax = qint32(0x80040E14u);         // DB_E_ERRORSINCOMMAND
constexpr qint32 NoTable = qint32(0x80040E37u);        // DB_E_NOTABLE
constexpr qint32 NoColumn = qint32(0x80040E10u);       // no value given for a parameter/column
constexpr qint32 Busy = qint32(0x80040E31u);           // DB_E_ABORTLIMITREACHED: timed out
constexpr qint32 Transaction = qint32(0x8004D00Fu);    // XACT_E_...: transaction misuse
constexpr qint32 Conflict = qint32(0x80040E38u);       // DB_E_CANTFETCH...: row changed/deleted
constexpr qint32 OpenFailed = qint32(0x80040E4Du);     // cannot open the database file
constexpr qint32 Closed = qint32(0x800A0E78u);         // adErrObjectClosed (3704)
constexpr qint32 NoCurrentRecord = qint32(0x800A0BCDu);// adErrNoCurrentRecord (3021)
constexpr qint32 ItemNotFound = qint32(0x800A0CC1u);   // adErrItemNotFound (3265)
constexpr qint32 Other = qint32(0x80040E07u);          // any other SQLite failure
constexpr qint32 RowCount = qint32(0x80040E38u);       // the row to change was not found (as Conflict)
constexpr qint32 Locked = qint32(0x80040E4Eu);         // DB_E_NOTIFICATIONREJECTED... object in use
constexpr qint32 ReadOnly = qint32(0x80040E09u);       // DB_SEC_E_PERMISSIONDENIED: no write allowed
}

// The description of a busy file, whatever statement met it: the program's words, not SQLite's.
inline const QString BusyDescription = QStringLiteral("数据库正被其他工作站使用，请稍后再试。");

struct Error {
    qint32 Number = 0;
    QString Description;
    ErrorCategory Category = ErrorCategory::None;
    int SqliteCode = 0;        // the extended SQLite result code, 0 when not from SQLite

    bool IsError() const { return Category != ErrorCategory::None; }
    bool IsDuplicateKey() const { return Category == ErrorCategory::DuplicateKey; }
    void Clear() { *this = Error(); }
};

// Thrown only when raising is turned on (Connection::SetRaiseErrors).
class Exception : public std::runtime_error {
public:
    explicit Exception(Error e) : std::runtime_error(e.Description.toStdString()), error(std::move(e)) {}
    Error error;
};

} // namespace db
