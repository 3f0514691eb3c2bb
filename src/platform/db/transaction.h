#pragma once
// The one transaction guard of the program: every save runs inside one.
//
//     db::Transaction trans(conn, &TransState);
//     if (!trans.Ok()) return fail(trans.LastError());
//     … statements …
//     if (!trans.Commit()) return fail(trans.LastError());
//
// The guard begins a write transaction when it is made (IMMEDIATE, so the file is reserved at
// once) and rolls it back when it goes out of scope without Commit, whatever way the scope is
// left (an early return, an exception). When a transaction is already open on the connection
// (BeginTrans, or an outer guard) it opens a savepoint instead: its Commit releases the
// savepoint and its rollback undoes only the work since the guard was made; the outer
// transaction decides what reaches the file.
//
// An optional state word is kept as the windows' error paths read it: "BEGIN" once the
// transaction is open, "COMMIT" after Commit and "ROLL" after a rollback. Only the outermost
// guard sets it (a savepoint is part of the transaction the word already describes).
#include "platform/db/connection.h"
#include "platform/db/dberror.h"

#include <QString>

namespace db {

namespace detail {
// A savepoint opened by a guard or a text of several statements. Savepoints are named after their
// depth (acc_guard_1, acc_guard_2, …), so that a few names, each prepared once, serve every save;
// `serial` tells whether the savepoint of that depth is still the one opened here.
struct Savepoint {
    int depth = 0;
    quint64 serial = 0;
};
} // namespace detail

class Transaction {
public:
    explicit Transaction(Connection& conn, QString* stateWord = nullptr);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // The transaction (or savepoint) is open.
    bool Ok() const { return open_; }
    // True when this guard opened a savepoint inside a transaction that was already open.
    bool Nested() const { return savepoint_.depth != 0; }

    bool Commit();
    // Rolls back now (the destructor does the same for a guard left open).
    bool Rollback();

    const Error& LastError() const { return error_; }

private:
    Connection& conn_;
    QString* state_ = nullptr;
    detail::Savepoint savepoint_;   // when nested; depth 0 for the outermost transaction
    bool open_ = false;
    Error error_;
};

// The number of write transactions open on all connections of this process (BeginTrans and
// guards; a statement's own short transaction is not counted). The test seams use it: no
// message box may wait for the operator while one is open.
int OpenWriteTransactions();

// Runs a statement that must change exactly one row (a settings row, an operator's password or
// rights, a card balance). Any other count is a failure: LastError() of the connection then
// has the category RowCount and says how many rows changed; a statement error is reported
// as usual.
bool ExecuteOneRow(Connection& conn, const QString& sql, const Params& params = {});

} // namespace db
