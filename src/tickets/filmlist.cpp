/*
 * Adds, renames, deletes and reorders the nodes of a list table in which each row has a key
 * (FClsKey), a parent key (FParentClsKey), a name (FClsName) and a position among its siblings
 * (FOrder). Each public function opens a transaction on the connection, runs its reads and writes
 * inside it, and commits only when every step succeeded. Any error makes it return early, before
 * Commit, with a FilmListChange that carries the failed step's message and the database's
 * description. The table name is spliced into the SQL text, while every value goes in as a
 * parameter.
 */
#include "tickets/filmlist.h"

#include "platform/db/recordset.h"
#include "platform/db/transaction.h"

namespace {

// A duplicate-key error becomes KeyExists and every other error becomes Failed, so callers can
// tell a key clash from other failures.
FilmListChange failed(const QString& step, const db::Error& error)
{
    FilmListChange c;
    c.outcome = error.IsDuplicateKey() ? FilmListChange::KeyExists : FilmListChange::Failed;
    c.Step = step;
    c.Description = error.Description;
    return c;
}

// The first column of the first row as a whole number; Null and no row count 0.
bool readNumber(db::Connection& conn, const QString& sql, const db::Params& params, qint64& value, db::Error& error)
{
    db::Recordset rs;
    if (!rs.Open(sql, conn, params)) {
        error = rs.LastError();
        return false;
    }
    value = 0;
    if (!rs.Eof()) {
        const vb::Variant v = rs.Fields(0).Value();
        if (!v.isNull() && !v.isEmpty())
            value = v.toLongLong();
    }
    return true;
}

// True when a row other than `self` under `parent` holds `text` (compared as the table
// compares text).
bool textTaken(db::Connection& conn, const QString& table, qint32 parent, const QString& text, qint32 self,
               bool& taken, db::Error& error)
{
    qint64 count = 0;
    if (!readNumber(conn,
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FParentClsKey=? AND FClsName=? AND FClsKey<>?").arg(table),
                    {parent, text, self}, count, error))
        return false;
    taken = count > 0;
    return true;
}

} // namespace

FilmListChange AddFilmNode(db::Connection& conn, const QString& table, qint32 parent, const QString& text,
                           const QString& kind, const QString& title)
{
    const QString insertStep = QStringLiteral("新增『") + title + QStringLiteral("』") + kind + QStringLiteral("失败！");
    db::Transaction trans(conn);
    if (!trans.Ok())
        return failed(insertStep, trans.LastError());
    db::Error error;

    bool taken = false;
    const QString checkStep = QStringLiteral("打开［") + title + QStringLiteral("］进行唯一性检测失败!");
    // Passing −1 as `self` means no existing row is left out of the name check.
    if (!textTaken(conn, table, parent, text, -1, taken, error))
        return failed(checkStep, error);
    // A name clash returns TextExists with no step, description or key.
    if (taken) {
        FilmListChange c;
        c.outcome = FilmListChange::TextExists;
        return c;
    }

    qint64 key = 0;
    if (!readNumber(conn, QStringLiteral("SELECT MAX(FClsKey) AS FClsKey FROM %1").arg(table), {}, key, error))
        return failed(QStringLiteral("打开［") + title + QStringLiteral("］获取") + kind + QStringLiteral("KEY失败!"), error);
    // Example: an empty table reads MAX as Null, which counts as 0, so the new key is max(1, 10) =
    // 10; if the current maximum is 57, the new key is 58. This step never issues a key below 10.
    key = std::max<qint64>(key + 1, 10);

    qint64 order = 0;
    if (!readNumber(conn, QStringLiteral("SELECT MAX(FOrder) as FOrder FROM %1 WHERE FParentClsKey=?").arg(table), {parent},
                    order, error))
        return failed(QStringLiteral("打开［") + title + QStringLiteral("］获取新") + kind + QStringLiteral("ORDER失败!"),
                      error);
    // The new node goes after its last sibling; with no siblings under `parent`, the maximum reads
    // as 0 and the order becomes 1.
    ++order;

    // The new row is given an empty FFlag.
    if (!conn.Execute(QStringLiteral("Insert into %1 (FClsKey, FClsName, FParentClsKey, FOrder, FFlag) Values (?, ?, ?, ?, '')")
                          .arg(table),
                      {qint64(key), text, parent, qint64(order)}))
        return failed(insertStep, conn.LastError());
    if (!trans.Commit())
        return failed(insertStep, trans.LastError());

    FilmListChange c;
    c.outcome = FilmListChange::Done;
    c.Key = static_cast<qint32>(key);
    c.Order = static_cast<qint32>(order);
    return c;
}

FilmListChange EditFilmNode(db::Connection& conn, const QString& table, qint32 key, qint32 parent,
                            const QString& text, const QString& kind, const QString& title)
{
    const QString updateStep = QStringLiteral("更新『") + title + QStringLiteral("』") + kind + QStringLiteral("失败！");
    db::Transaction trans(conn);
    if (!trans.Ok())
        return failed(updateStep, trans.LastError());
    db::Error error;
    bool taken = false;
    // Leaving the node's own key out of the check lets a node keep its current name without
    // counting as a clash.
    if (!textTaken(conn, table, parent, text, key, taken, error))
        return failed(QStringLiteral("打开［") + title + QStringLiteral("］进行") + kind + QStringLiteral("唯一性检测失败!"),
                      error);
    if (taken) {
        FilmListChange c;
        c.outcome = FilmListChange::TextExists;
        return c;
    }
    // Only the name changes; `parent` is used only to scope the uniqueness check above.
    if (!conn.Execute(QStringLiteral("UPDATE %1 SET FClsName=? WHERE FClsKey=?").arg(table), {text, key}))
        return failed(updateStep, conn.LastError());
    if (!trans.Commit())
        return failed(updateStep, trans.LastError());
    FilmListChange c;
    c.outcome = FilmListChange::Done;
    c.Key = key;
    return c;
}

FilmListChange DeleteFilmNode(db::Connection& conn, const QString& table, qint32 key)
{
    const QString step = QStringLiteral("删除失败！");
    db::Transaction trans(conn);
    if (!trans.Ok())
        return failed(step, trans.LastError());
    // The statement deletes the node and the rows whose parent is the node itself; rows further
    // down the tree do not match it.
    if (!conn.Execute(QStringLiteral("DELETE FROM %1 WHERE FClsKey=? OR FParentClsKey=?").arg(table), {key, key}))
        return failed(step, conn.LastError());
    if (!trans.Commit())
        return failed(step, trans.LastError());
    FilmListChange c;
    c.outcome = FilmListChange::Done;
    c.Key = key;
    return c;
}

FilmListChange SwapFilmOrder(db::Connection& conn, const QString& table, qint32 key, qint32 other,
                             const QString& kind, const QString& title)
{
    const QString readStep = QStringLiteral("打开［") + title + QStringLiteral("］获取") + kind + QStringLiteral("ORDER失败!");
    const QString sortStep = QStringLiteral("排序『") + title + QStringLiteral("』") + kind + QStringLiteral("失败！");
    db::Transaction trans(conn);
    if (!trans.Ok())
        return failed(sortStep, trans.LastError());
    db::Error error;
    qint64 own = 0, theirs = 0;
    const QString read = QStringLiteral("SELECT FOrder FROM %1 WHERE FClsKey=?").arg(table);
    // A key with no row reads as order 0. Both reads share one `error`, so the step reports
    // whichever read failed.
    if (!readNumber(conn, read, {key}, own, error) || !readNumber(conn, read, {other}, theirs, error))
        return failed(readStep, error);
    const QString write = QStringLiteral("UPDATE %1 SET FOrder=? WHERE FClsKey=?").arg(table);
    // Each row takes the other's former order. If the first write fails, the second is not
    // attempted, and the connection's last error is reported.
    if (!conn.Execute(write, {qint64(theirs), key}) || !conn.Execute(write, {qint64(own), other}))
        return failed(sortStep, conn.LastError());
    if (!trans.Commit())
        return failed(sortStep, trans.LastError());
    FilmListChange c;
    c.outcome = FilmListChange::Done;
    return c;
}
