#include "writableview.h"

#include "dbimpl.h"

namespace db {

using namespace detail;

bool CreateWritableViewTriggers(Connection& conn, const QString& view, const QString& table,
                                const QStringList& keyColumns)
{
    auto d = conn.impl();
    if (!d->db) return d->Fail(MakeError(ErrorCategory::Closed, ErrNo::Closed, QStringLiteral("连接已关闭，不能执行该操作。")));

    // Table columns: defaults and the primary key.
    QHash<QString, QString> defaults;
    QMap<int, QString> pk;
    {
        sqlite3_stmt* st = nullptr;
        QByteArray q = (QStringLiteral("PRAGMA table_info(") + QuoteName(table) + u')').toUtf8();
        if (sqlite3_prepare_v2(d->db, q.constData(), -1, &st, nullptr) != SQLITE_OK)
            return d->Fail(SqliteError(d->db, sqlite3_extended_errcode(d->db)));
        while (sqlite3_step(st) == SQLITE_ROW) {
            QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            // Defaults are kept as the SQL expression text that table_info reports, keyed by
            // upper-cased column name for case-blind lookup.
            if (sqlite3_column_type(st, 4) != SQLITE_NULL)
                defaults.insert(name.toUpper(), QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 4))));
            // The pk field is the column's 1-based position in the primary key, or 0. The QMap
            // keeps positions sorted, so PRIMARY KEY (b, a) yields keys b then a.
            if (int k = sqlite3_column_int(st, 5)) pk.insert(k, name);
        }
        sqlite3_finalize(st);
        // A table with neither key nor defaults also reaches this check; preparing a query on it
        // fails only when the table does not exist.
        if (pk.isEmpty() && defaults.isEmpty()) {
            // table_info gives nothing for a table that does not exist
            sqlite3_stmt* chk = nullptr;
            QByteArray c = (QStringLiteral("SELECT 1 FROM ") + QuoteName(table) + QStringLiteral(" LIMIT 0")).toUtf8();
            int rc = sqlite3_prepare_v2(d->db, c.constData(), -1, &chk, nullptr);
            sqlite3_finalize(chk);
            if (rc != SQLITE_OK) return d->Fail(SqliteError(d->db, sqlite3_extended_errcode(d->db)));
        }
    }
    const QStringList keys = keyColumns.isEmpty() ? pk.values() : keyColumns;
    if (keys.isEmpty())
        return d->Fail(MakeError(ErrorCategory::Argument, ErrNo::Other, QStringLiteral("表 %1 没有主键，需要指定查找行的字段。").arg(table)));

    // View column → table column, for the columns that come straight from the table.
    QStringList viewCols, tableCols;
    {
        sqlite3_stmt* st = nullptr;
        QByteArray q = (QStringLiteral("SELECT * FROM ") + QuoteName(view) + QStringLiteral(" LIMIT 0")).toUtf8();
        if (sqlite3_prepare_v2(d->db, q.constData(), -1, &st, nullptr) != SQLITE_OK)
            return d->Fail(SqliteError(d->db, sqlite3_extended_errcode(d->db)));
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // Column metadata names a source table and column only for a result column read
            // straight from a table. Expressions give null and are skipped, and a table column
            // seen twice keeps its first view name.
            const char* t = sqlite3_column_table_name(st, i);
            const char* o = sqlite3_column_origin_name(st, i);
            if (!t || !o || QString::fromUtf8(t).compare(table, Qt::CaseInsensitive) != 0) continue;
            const QString tc = QString::fromUtf8(o);
            if (tableCols.contains(tc, Qt::CaseInsensitive)) continue;
            viewCols << QString::fromUtf8(sqlite3_column_name(st, i));
            tableCols << tc;
        }
        sqlite3_finalize(st);
    }
    QStringList where;
    for (const QString& k : keys) {
        int i = -1;
        // Keys are matched case-insensitively against the mapped table columns, so each key must
        // appear in the view.
        for (int j = 0; j < tableCols.size() && i < 0; ++j)
            if (tableCols[j].compare(k, Qt::CaseInsensitive) == 0) i = j;
        if (i < 0)
            return d->Fail(MakeError(ErrorCategory::Argument, ErrNo::Other,
                                     QStringLiteral("视图 %1 中没有字段 %2。").arg(view, k)));
        where << QuoteName(tableCols[i]) + QStringLiteral(" = OLD.") + QuoteName(viewCols[i]);
    }

    QStringList insCols, insVals, sets;
    for (int i = 0; i < viewCols.size(); ++i) {
        const QString tc = QuoteName(tableCols[i]);
        const QString nv = QStringLiteral("NEW.") + QuoteName(viewCols[i]);
        insCols << tc;
        auto def = defaults.constFind(tableCols[i].toUpper());
        // COALESCE applies the default whenever NEW holds NULL, which is also what an omitted
        // column gives, so an explicit NULL takes the default too.
        insVals << (def == defaults.constEnd() ? nv : QStringLiteral("COALESCE(") + nv + QStringLiteral(", ") + *def + u')');
        sets << tc + QStringLiteral(" = ") + nv;
    }
    const QString qv = QuoteName(view), qt = QuoteName(table);
    const QString base = QStringLiteral("acc_view_") + view;
    const QString ins = QuoteName(base + QStringLiteral("_ins"));
    const QString upd = QuoteName(base + QStringLiteral("_upd"));
    const QString del = QuoteName(base + QStringLiteral("_del"));
    // TEMP views get TEMP triggers.
    QString sql;
    sql += QStringLiteral("DROP TRIGGER IF EXISTS ") + ins + QStringLiteral("; DROP TRIGGER IF EXISTS ") + upd
           + QStringLiteral("; DROP TRIGGER IF EXISTS ") + del + u';';
    // The update and delete triggers call acc_rowchanged only when their statement changed a row;
    // the insert trigger always calls it.
    sql += QStringLiteral(" CREATE TRIGGER ") + ins + QStringLiteral(" INSTEAD OF INSERT ON ") + qv + QStringLiteral(" BEGIN INSERT INTO ")
           + qt + QStringLiteral(" (") + insCols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + insVals.join(QStringLiteral(", "))
           + QStringLiteral("); SELECT acc_rowchanged(); END;");
    sql += QStringLiteral(" CREATE TRIGGER ") + upd + QStringLiteral(" INSTEAD OF UPDATE ON ") + qv + QStringLiteral(" BEGIN UPDATE ")
           + qt + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))
           + QStringLiteral("; SELECT acc_rowchanged() WHERE changes() > 0; END;");
    sql += QStringLiteral(" CREATE TRIGGER ") + del + QStringLiteral(" INSTEAD OF DELETE ON ") + qv + QStringLiteral(" BEGIN DELETE FROM ")
           + qt + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))
           + QStringLiteral("; SELECT acc_rowchanged() WHERE changes() > 0; END;");
    char* msg = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first error, leaving the earlier
    // ones done. Its message is freed, and the error is rebuilt from the connection.
    int rc = sqlite3_exec(d->db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK) return d->Fail(SqliteError(d->db, sqlite3_extended_errcode(d->db)));
    return d->Ok();
}

} // namespace db
