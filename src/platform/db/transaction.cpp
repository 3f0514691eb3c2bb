#include "transaction.h"

#include "dbimpl.h"

namespace db {

using namespace detail;

namespace {
constexpr const char* guardSavepoint = "acc_guard";
}

Transaction::Transaction(Connection& conn, QString* stateWord) : conn_(conn), state_(stateWord)
{
    auto d = conn_.impl();
    if (!d->db) {
        error_ = MakeError(ErrorCategory::Closed, ErrNo::Closed, QStringLiteral("连接已关闭，不能执行该操作。"));
        d->lastError = error_;
        return;
    }
    if (d->inTrans) {
        if (!d->OpenSavepoint(guardSavepoint, savepoint_, error_)) {
            d->lastError = error_;
            return;
        }
        open_ = true;
        return;
    }
    // Raising connections throw here, as their BeginTrans would.
    if (!conn_.BeginTrans()) {
        error_ = conn_.LastError();
        return;
    }
    open_ = true;
    if (state_) *state_ = QStringLiteral("BEGIN");
}

Transaction::~Transaction()
{
    if (!open_) return;
    // Never throw from here: the scope may be left by an exception already.
    auto d = conn_.impl();
    const bool raise = d->raise;
    d->raise = false;
    Rollback();
    d->raise = raise;
}

bool Transaction::Commit()
{
    if (!open_) {
        error_ = MakeError(ErrorCategory::Transaction, ErrNo::Transaction, QStringLiteral("没有已开始的事务。"));
        return false;
    }
    auto d = conn_.impl();
    if (Nested()) {
        if (!d->ReleaseSavepoint(guardSavepoint, savepoint_, error_)) {
            d->lastError = error_;
            return false;
        }
        open_ = false;
        error_.Clear();
        return true;
    }
    if (!conn_.CommitTrans()) {
        // Still open (a busy reader, a deferred constraint): the scope's end rolls it back.
        error_ = conn_.LastError();
        return false;
    }
    open_ = false;
    error_.Clear();
    if (state_) *state_ = QStringLiteral("COMMIT");
    return true;
}

bool Transaction::Rollback()
{
    if (!open_) return true;
    open_ = false;
    auto d = conn_.impl();
    if (!d->db) return true;   // closing the connection rolled it back
    if (Nested()) {
        Error err;
        if (!d->RollbackSavepoint(guardSavepoint, savepoint_, err)) {
            error_ = err;
            return false;
        }
        return true;
    }
    if (!d->inTrans) return true;   // rolled back by other means (RollbackTrans, Close)
    // The error that led here stays the connection's last error.
    const Error before = d->lastError;
    const bool done = conn_.RollbackTrans();
    if (state_) *state_ = QStringLiteral("ROLL");
    if (!done) error_ = conn_.LastError();
    else d->lastError = before;
    return done;
}

bool ExecuteOneRow(Connection& conn, const QString& sql, const Params& params)
{
    // In a savepoint of its own, so that a statement that changed several rows changes none.
    Transaction guard(conn);
    if (!guard.Ok()) return false;
    qint64 changed = 0;
    auto d = conn.impl();
    if (!conn.Execute(sql, &changed, params)) {
        const Error e = d->lastError;
        guard.Rollback();
        d->lastError = e;
        return false;
    }
    if (changed != 1) {
        guard.Rollback();
        return d->Fail(MakeError(ErrorCategory::RowCount, ErrNo::RowCount,
                                 changed == 0 ? QString()
                                              : QStringLiteral("应更新一条记录，实际更新了 %1 条。").arg(changed)));
    }
    if (!guard.Commit()) return d->Fail(guard.LastError());
    return d->Ok();
}

} // namespace db
