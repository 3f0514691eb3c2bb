#pragma once
// ADO-like connection to an account-set or workstation database (an SQLite file).
//
// SQL text is written in the Access dialect (see accesssql.h) and translated once per distinct
// text; the prepared statement is kept per connection. Errors follow dberror.h: every call
// returns true on success, LastError() holds the failure, nothing is thrown unless
// SetRaiseErrors(true).
//
// Set-up of every opened file: WAL journal, synchronous=FULL, a busy wait (default 10 s, in
// short turns) so that workstations sharing a file wait for each other, foreign keys enforced as the schema
// declares them, and writes outside BeginTrans run in their own IMMEDIATE transaction.
#include "platform/db/dberror.h"
#include "platform/vbrt/variant.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

struct sqlite3;

namespace db {

namespace detail { struct ConnectionImpl; }

// Whether `file` is a database file that a connection of this process has open, or the WAL or
// shared-memory file beside one, under whatever name. Such a file is read only through SQLite:
// closing any other descriptor of it drops every lock the process holds on it. A file whose
// close failed stays open until SQLite lets it go (see Connection::Close).
bool IsOpenDatabaseFile(const QString& file);

// A database file still open after CloseAllConnections, and why its close did not finish.
struct UnclosedFile {
    QString file;
    QString error;   // "关闭数据库时还有未完成的语句：<the statements>"
};

// Closes every connection of this process that is open, as Close does each (the program's end
// calls it, so that every file it opened is whole on its own). Returns the files that are still
// open afterwards, held by statements prepared past their connections: those whose close failed
// now and those whose close failed before; empty when every file is closed.
std::vector<UnclosedFile> CloseAllConnections();

// Values for the "?" placeholders of a statement, in order.
using Params = QList<vb::Variant>;

// ADO's ObjectStateEnum.
enum ObjectState { adStateClosed = 0, adStateOpen = 1 };

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing database file. `source` is a file path or a connection text with
    // "Data Source=<path>;". A missing file is an error (nothing is created); a file that is
    // not an SQLite database is an error here, not at the first statement. An open connection
    // is closed first.
    bool Open(const QString& source);
    // Opens an existing database file for reading only, as Open does otherwise: nothing in the
    // file or beside it changes (its journal mode stays as it is), and a statement that would
    // write fails with the category ReadOnly. A file that is not a database fails here.
    bool OpenReadOnly(const QString& source);
    bool IsReadOnly() const;   // open read-only
    // Creates a new, empty database file and opens it; an error when the file exists.
    bool Create(const QString& file);
    // Closes the file, rolling back a transaction still open. Recordsets keep the rows they read;
    // a recordset's or a paged list's later use of the connection fails as on a closed one. As
    // the last connection on the file it writes SQLite's log back into the file and removes it.
    // False when a statement prepared on Handle() and not finalized kept the file open: the
    // error names it, the connection is closed all the same (closing it again does nothing),
    // and the file closes when the last such statement is finalized; till then the file is
    // listed as open (IsOpenDatabaseFile).
    bool Close();
    ObjectState State() const;
    // "Provider=SQLite;Data Source=<path>" while open, the last one used when closed.
    QString ConnectionString() const;
    QString FilePath() const;

    // Runs one or more statements (separated by ";"). recordsAffected receives the rows
    // changed by INSERT/UPDATE/DELETE (a view with INSTEAD OF triggers included), -1 after a
    // SELECT and 0 after other statements.
    bool Execute(const QString& sql, qint64* recordsAffected = nullptr, const Params& params = {});
    bool Execute(const QString& sql, const Params& params, qint64* recordsAffected = nullptr)
    {
        return Execute(sql, recordsAffected, params);
    }

    // One transaction at a time: BeginTrans inside a transaction is an error, as are
    // CommitTrans and RollbackTrans outside one. Write transactions start IMMEDIATE.
    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();
    bool InTransaction() const;

    const Error& LastError() const;
    void ClearError();
    void SetRaiseErrors(bool on);
    bool RaiseErrors() const;

    // Milliseconds to wait for a file that another connection is writing.
    void SetBusyTimeout(int ms);

    // The structure version the file records (SQLite's user_version): 0 for a file that
    // records none, -1 (with LastError) when it cannot be read.
    int StructureVersion();
    bool SetStructureVersion(int version);

    // The rowid of the last row inserted on this connection.
    qint64 LastInsertRowId() const;

    // The SQLite handle (backup API and other low-level work); null when closed.
    sqlite3* Handle() const;

    std::shared_ptr<detail::ConnectionImpl> impl() const { return d_; }

private:
    std::shared_ptr<detail::ConnectionImpl> d_;
    bool open(const QString& source, bool readOnly);
};

// The journal mode for a file on a file system of type `fileSystemType` (statfs f_type): "WAL"
// on a local disk, "DELETE" (the rollback journal) on NFS and SMB/CIFS, where WAL cannot work
// between computers.
const char* JournalModeFor(qint64 fileSystemType);

// (Re)writes the storage-rule triggers of `table` (CURRENCY kept to 4 decimals, dates in the
// stored form, yes/no as -1/0). CREATE TABLE and ALTER TABLE through Execute do this already;
// an upgrade uses it for tables made by an older program.
bool ApplyStorageRules(Connection& conn, const QString& table);

// Gives `column` of the existing `table` the default `value` (an SQL literal such as -1 or
// 'N') in place of the one it has; SQLite cannot alter a column, so the table's stored
// definition is rewritten as SQLite documents it for a change of default, which leaves the rows
// as they are. Meant for an upgrade step inside its transaction. A column without a DEFAULT is
// refused.
bool SetColumnDefault(Connection& conn, const QString& table, const QString& column, const QString& value);

} // namespace db
