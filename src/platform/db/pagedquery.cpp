#include "pagedquery.h"

#include "connection.h"
#include "dbimpl.h"
#include "platform/vbrt/vbrt.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace db {

using namespace detail;

namespace {

constexpr int kPageRows = 128;
constexpr std::size_t kPagesKept = 64;

// Where the query's own ORDER BY begins (at the top level, as its last clause), −1 when it has
// none; whether it ends in a LIMIT of its own.
struct Tail {
    qsizetype orderBy = -1;
    bool limit = false;
};

Tail tailOf(const QString& sql)
{
    Tail t;
    int depth = 0;
    QChar quote;
    const auto wordAt = [&sql](qsizetype i, QLatin1StringView w) {
        if (i > 0 && (sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_')) return false;
        const qsizetype end = i + w.size();
        if (end > sql.size() || QStringView(sql).mid(i, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
        return end == sql.size() || !(sql[end].isLetterOrNumber() || sql[end] == u'_');
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') quote = c;
        else if (c == u'[') quote = u']';
        else if (c == u'(') ++depth;
        else if (c == u')') --depth;
        else if (depth == 0 && wordAt(i, QLatin1StringView("ORDER"))) t.orderBy = i;
        else if (depth == 0 && wordAt(i, QLatin1StringView("LIMIT"))) t.limit = true;
        else if (depth == 0 && (wordAt(i, QLatin1StringView("UNION")) || wordAt(i, QLatin1StringView("EXCEPT"))
                                || wordAt(i, QLatin1StringView("INTERSECT")))) {
            t.orderBy = -1;   // an ORDER BY before it belongs to a part of the compound
            t.limit = true;   // taken whole
        }
    }
    if (t.limit) t.orderBy = -1;
    return t;
}

} // namespace

struct PagedQuery::Data {
    std::shared_ptr<ConnectionImpl> conn;
    Params params;
    QString base;            // the SQLite text of the query
    QString rowsOf;          // its rows in any order: without its ORDER BY where it ends in one
    bool ownLimit = false;   // it has a LIMIT of its own (or is a compound)
    // The look-ups: their texts, made once, and their statements as the cache last gave them,
    // used again without looking the text up while the cache has finalized nothing since.
    struct LookUp {
        QString sql;
        sqlite3_stmt* st = nullptr;
        quint64 finalized = 0;   // the connection's count of finalized statements then
    };
    mutable LookUp fromKey, beforeKey;
    mutable QHash<QString, LookUp> where;   // by column, as the caller names it
    int paramCount = 0;      // its parameters (?1 … ?n)
    QStringList names;
    std::vector<ColKind> kinds;
    QHash<QString, int> byName;   // upper-cased name → column
    mutable QString lastField;    // the name FieldIndex was last asked for, and its answer
    mutable int lastFieldIndex = -1;
    int key = -1;            // the order key's column
    QString quotedKey;
    int rows = 0;
    bool opened = false;
    bool frozen = false;
    std::vector<vb::Variant> frozenKeys;          // frozen with a key: every row's key
    std::vector<std::vector<vb::Variant>> all;    // frozen without a key: every row
    // Pages read, and when each was last used.
    struct Page {
        std::vector<std::vector<vb::Variant>> rows;
        quint64 used = 0;
    };
    mutable std::map<int, Page> pages;
    mutable std::map<int, vb::Variant> lastKeys;  // page → the key of its last row
    mutable quint64 clock = 0;
    mutable int rowsRead = 0;   // rows read from the database since the query was opened
    mutable Error error;
    mutable DateCache dates;

    QString extra(int k) const { return QStringLiteral("?%1").arg(paramCount + k); }

    bool open() const
    {
        if (conn && conn->db) return true;
        error = MakeError(ErrorCategory::Closed, ErrNo::Closed, QStringLiteral("连接已关闭，不能执行该操作。"));
        return false;
    }

    // Runs `sql` (the query's parameters first, then `extras`), handing each row to `row`.
    template <class F>
    bool run(const QString& sql, const Params& extras, F&& row) const
    {
        if (!open()) return false;
        Error err;
        sqlite3_stmt* st = conn->PrepareNative(sql, err);
        if (!st) {
            error = err;
            return false;
        }
        return step(st, extras, row);
    }
    // The same for a look-up, through its kept statement while that is still valid.
    template <class F>
    bool run(LookUp& look, const Params& extras, F&& row) const
    {
        if (!open()) return false;
        if (!look.st || look.finalized != conn->finalized) {
            Error err;
            look.st = conn->PrepareNative(look.sql, err);
            look.finalized = conn->finalized;
            if (!look.st) {
                error = err;
                return false;
            }
        }
        return step(look.st, extras, row);
    }
    template <class F>
    bool step(sqlite3_stmt* st, const Params& extras, F&& row) const
    {
        int i = 1;
        for (const vb::Variant& v : params) {
            if (i > paramCount) break;
            BindVariant(st, i++, v);
        }
        for (; i <= paramCount; ++i) sqlite3_bind_null(st, i);
        for (const vb::Variant& v : extras) BindVariant(st, i++, v);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (!row(st)) break;
        const bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
        if (!ok) error = SqliteError(conn->db, sqlite3_extended_errcode(conn->db));
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return ok;
    }

    std::vector<vb::Variant> readRow(sqlite3_stmt* st) const
    {
        ++rowsRead;
        std::vector<vb::Variant> r(kinds.size());
        for (std::size_t c = 0; c < kinds.size(); ++c) r[c] = ColumnValue(st, int(c), kinds[c], &dates);
        return r;
    }

    bool readPage(int page, Page& out) const;
    const Page* pageOf(int row) const;
};

bool PagedQuery::Data::readPage(int page, Page& out) const
{
    const int first = page * kPageRows;
    const int count = std::min(kPageRows, rows - first);
    out.rows.clear();
    if (count <= 0) return true;
    auto take = [&](sqlite3_stmt* st) {
        out.rows.push_back(readRow(st));
        return int(out.rows.size()) < count;
    };
    bool ok;
    if (frozen && key >= 0) {
        // The rows of the frozen keys, each put where its key stood; a row deleted since
        // stays empty, and one added since between them is passed over.
        out.rows.assign(std::size_t(count), std::vector<vb::Variant>(kinds.size(), vb::Variant::null()));
        QHash<QString, int> place;
        for (int i = 0; i < count; ++i) place.insert(vb::CStr(frozenKeys[std::size_t(first + i)]), i);
        ok = run(QStringLiteral("SELECT * FROM (") + rowsOf + QStringLiteral(") WHERE ") + quotedKey + QStringLiteral(" >= ")
                     + extra(1) + QStringLiteral(" AND ") + quotedKey + QStringLiteral(" <= ") + extra(2)
                     + QStringLiteral(" ORDER BY ") + quotedKey,
                 {frozenKeys[std::size_t(first)], frozenKeys[std::size_t(first + count - 1)]}, [&](sqlite3_stmt* st) {
                     std::vector<vb::Variant> r = readRow(st);
                     const auto it = place.constFind(vb::CStr(r[std::size_t(key)]));
                     if (it != place.constEnd()) out.rows[std::size_t(*it)] = std::move(r);
                     return true;
                 });
        return ok;
    }
    const auto before = lastKeys.find(page - 1);
    if (key >= 0 && before != lastKeys.end()) {
        // Straight on from the page before, by index, instead of counting the rows before it.
        ok = run(QStringLiteral("SELECT * FROM (") + rowsOf + QStringLiteral(") WHERE ") + quotedKey + QStringLiteral(" > ")
                     + extra(1) + QStringLiteral(" ORDER BY ") + quotedKey + QStringLiteral(" LIMIT ") + extra(2),
                 {before->second, count}, take);
    } else if (key >= 0 && 2 * first > rows) {
        // In the second half (a jump to the end, a row found near it): counted off from the
        // end through the key's index instead of from the start, then put back in list order.
        ok = run(QStringLiteral("SELECT * FROM (") + rowsOf + QStringLiteral(") ORDER BY ") + quotedKey
                     + QStringLiteral(" DESC LIMIT ") + extra(1) + QStringLiteral(" OFFSET ") + extra(2),
                 {count, rows - first - count}, take);
        std::reverse(out.rows.begin(), out.rows.end());
        if (int(out.rows.size()) < count) {
            // Rows deleted since the count: the page is read again from the start's side, so
            // that its rows stand at their places from the top.
            out.rows.clear();
            const QString limit = QStringLiteral(" LIMIT ") + extra(1) + QStringLiteral(" OFFSET ") + extra(2);
            ok = run(ownLimit ? QStringLiteral("SELECT * FROM (") + base + u')' + limit : base + limit, {count, first}, take);
        }
    } else {
        const QString limit = QStringLiteral(" LIMIT ") + extra(1) + QStringLiteral(" OFFSET ") + extra(2);
        ok = run(ownLimit ? QStringLiteral("SELECT * FROM (") + base + u')' + limit : base + limit, {count, first}, take);
    }
    // Rows deleted since the count leave the page short: it ends in empty rows.
    out.rows.resize(std::size_t(count), std::vector<vb::Variant>(kinds.size(), vb::Variant::null()));
    return ok;
}

const PagedQuery::Data::Page* PagedQuery::Data::pageOf(int row) const
{
    if (row < 0 || row >= rows) return nullptr;
    const int page = row / kPageRows;
    auto it = pages.find(page);
    if (it == pages.end()) {
        Page p;
        if (!readPage(page, p)) return nullptr;
        if (pages.size() >= kPagesKept) {
            auto oldest = pages.begin();
            for (auto i = pages.begin(); i != pages.end(); ++i)
                if (i->second.used < oldest->second.used) oldest = i;
            pages.erase(oldest);
        }
        it = pages.emplace(page, std::move(p)).first;
        const auto& last = it->second.rows.back();
        if (key >= 0 && !last[std::size_t(key)].isNull()) lastKeys[page] = last[std::size_t(key)];
    }
    it->second.used = ++clock;
    return &it->second;
}

PagedQuery::PagedQuery() = default;
PagedQuery::~PagedQuery() = default;

bool PagedQuery::Open(const QString& accessSql, Connection& conn, const Params& params, const QString& orderKey)
{
    Close();
    auto d = std::make_unique<Data>();
    d->conn = conn.impl();
    d->params = params;
    const TranslatedSql t = TranslateAccessSqlEx(accessSql);
    if (!t.Error.isEmpty() || t.Kind != StatementKind::Select) {
        d->error = MakeError(ErrorCategory::Syntax, ErrNo::Syntax,
                             t.Error.isEmpty() ? QStringLiteral("只能分页读取一条查询语句。") : t.Error);
        d_ = std::move(d);
        return false;
    }
    QString base = t.Sql.trimmed();
    while (base.endsWith(u';')) base = base.chopped(1).trimmed();
    d->base = base;
    const Tail tail = tailOf(base);
    d->ownLimit = tail.limit;
    d->rowsOf = tail.orderBy > 0 ? base.left(tail.orderBy).trimmed() : base;
    Error err;
    sqlite3_stmt* probe = d->conn->db ? d->conn->PrepareNative(base, err) : nullptr;
    if (!probe) {
        d->error = d->conn->db ? err : MakeError(ErrorCategory::Closed, ErrNo::Closed, QStringLiteral("连接已关闭，不能执行该操作。"));
        d_ = std::move(d);
        return false;
    }
    d->paramCount = sqlite3_bind_parameter_count(probe);
    const int n = sqlite3_column_count(probe);
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(probe, i));
        d->names << name;
        d->kinds.push_back(TypeFromDecl(sqlite3_column_decltype(probe, i)).kind);
        if (!d->byName.contains(name.toUpper())) d->byName.insert(name.toUpper(), i);
    }
    if (!orderKey.isEmpty()) {
        d->key = d->byName.value(orderKey.toUpper(), -1);
        d->quotedKey = QuoteName(orderKey);
    }
    qint64 count = 0;
    if (!d->run(QStringLiteral("SELECT COUNT(*) FROM (") + d->rowsOf + u')', {}, [&](sqlite3_stmt* st) {
            count = sqlite3_column_int64(st, 0);
            return false;
        })) {
        d_ = std::move(d);
        return false;
    }
    d->rows = int(std::min<qint64>(count, std::numeric_limits<int>::max()));
    d->opened = true;
    d_ = std::move(d);
    return true;
}

void PagedQuery::Close() { d_.reset(); }
bool PagedQuery::IsOpen() const { return d_ && d_->opened; }
int PagedQuery::RecordCount() const { return d_ ? d_->rows : 0; }

int PagedQuery::RowsRead() const { return d_ ? d_->rowsRead : 0; }
QStringList PagedQuery::FieldNames() const { return d_ ? d_->names : QStringList(); }
int PagedQuery::FieldIndex(const QString& name) const
{
    if (!d_) return -1;
    // A search asks for the same column again and again: the last answer serves without
    // upper-casing the name once more.
    if (name != d_->lastField) {
        d_->lastField = name;
        d_->lastFieldIndex = d_->byName.value(name.toUpper(), -1);
    }
    return d_->lastFieldIndex;
}
bool PagedQuery::Frozen() const { return d_ && d_->frozen; }

const Error& PagedQuery::LastError() const
{
    static const Error none;
    return d_ ? d_->error : none;
}

vb::Variant PagedQuery::Value(int row, int field) const
{
    if (!d_ || field < 0 || field >= int(d_->kinds.size()) || row < 0 || row >= d_->rows) return vb::Variant::null();
    if (d_->frozen && d_->key < 0) return d_->all[std::size_t(row)][std::size_t(field)];
    const Data::Page* p = d_->pageOf(row);
    if (!p) return vb::Variant::null();
    return p->rows[std::size_t(row % kPageRows)][std::size_t(field)];
}

bool PagedQuery::ValueAtHand(int row, int field, vb::Variant& value) const
{
    if (!d_ || field < 0 || field >= int(d_->kinds.size()) || row < 0 || row >= d_->rows) return false;
    if (d_->frozen && d_->key < 0) {
        value = d_->all[std::size_t(row)][std::size_t(field)];
        return true;
    }
    const auto it = d_->pages.find(row / kPageRows);
    if (it == d_->pages.end()) return false;
    value = it->second.rows[std::size_t(row % kPageRows)][std::size_t(field)];
    return true;
}

bool PagedQuery::Freeze()
{
    if (!d_ || d_->frozen) return d_ != nullptr;
    Data& d = *d_;
    if (d.key >= 0) {
        std::vector<vb::Variant> keys;
        keys.reserve(std::size_t(d.rows));
        const bool ok = d.run(QStringLiteral("SELECT ") + d.quotedKey + QStringLiteral(" FROM (") + d.rowsOf
                                  + QStringLiteral(") ORDER BY ") + d.quotedKey,
                              {},
                              [&](sqlite3_stmt* st) {
                                  keys.push_back(ColumnValue(st, 0, d.kinds[std::size_t(d.key)]));
                                  return true;
                              });
        if (!ok) return false;
        // The rows as they stand now: added or deleted since the count.
        d.rows = int(keys.size());
        d.frozenKeys = std::move(keys);
    } else {
        std::vector<std::vector<vb::Variant>> all;
        const bool ok = d.run(d.base, {}, [&](sqlite3_stmt* st) {
            all.push_back(d.readRow(st));
            return true;
        });
        if (!ok) return false;
        d.rows = int(all.size());
        d.all = std::move(all);
    }
    d.pages.clear();
    d.lastKeys.clear();
    d.frozen = true;
    return true;
}

int PagedQuery::RowOfKey(const vb::Variant& key) const
{
    if (!d_ || d_->key < 0 || key.isNull()) return -1;
    Data& d = *d_;
    if (d.frozen) {
        const QString text = vb::CStr(key);
        for (std::size_t i = 0; i < d.frozenKeys.size(); ++i)
            if (vb::CStr(d.frozenKeys[i]).compare(text, Qt::CaseInsensitive) == 0) return int(i);
        return -1;
    }
    // Its place: the rows from it on counted through the index that orders them, as far as half
    // the list, else the rows before it (one look either way, however long the list).
    if (d.fromKey.sql.isEmpty()) {
        d.fromKey.sql = QStringLiteral("SELECT COUNT(*), MAX(k = ") + d.extra(1) + QStringLiteral(") FROM (SELECT ") + d.quotedKey
                       + QStringLiteral(" AS k FROM (") + d.rowsOf + QStringLiteral(") WHERE ") + d.quotedKey + QStringLiteral(" >= ")
                       + d.extra(1) + QStringLiteral(" ORDER BY ") + d.quotedKey + QStringLiteral(" LIMIT ") + d.extra(2) + u')';
        d.beforeKey.sql = QStringLiteral("SELECT COUNT(*) FROM (") + d.rowsOf + QStringLiteral(") WHERE ") + d.quotedKey
                         + QStringLiteral(" < ") + d.extra(1);
    }
    const int half = d.rows / 2 + 1;
    qint64 from = 0;
    bool there = false;
    if (!d.run(d.fromKey, {key, half}, [&](sqlite3_stmt* st) {
            from = sqlite3_column_int64(st, 0);
            there = sqlite3_column_int(st, 1) == 1;
            return false;
        }))
        return -1;
    if (!there) return -1;
    if (from < half) return from <= d.rows ? int(d.rows - from) : -1;
    qint64 before = 0;
    if (!d.run(d.beforeKey, {key}, [&](sqlite3_stmt* st) {
            before = sqlite3_column_int64(st, 0);
            return false;
        }))
        return -1;
    return before < d.rows ? int(before) : -1;
}

bool PagedQuery::ScanRows(int from, const std::function<bool(int, const std::vector<vb::Variant>&)>& row) const
{
    if (!d_ || !d_->opened) return false;
    const Data& d = *d_;
    from = std::max(0, from);
    if (from >= d.rows) return true;
    if (d.frozen && d.key < 0) {
        for (int r = from; r < d.rows; ++r)
            if (!row(r, d.all[std::size_t(r)])) break;
        return true;
    }
    if (d.frozen) {
        for (int r = from; r < d.rows; ++r) {
            const Data::Page* p = d.pageOf(r);
            if (!p) return false;
            if (!row(r, p->rows[std::size_t(r % kPageRows)])) break;
        }
        return true;
    }
    int r = from;
    const QString limit = QStringLiteral(" LIMIT -1 OFFSET ") + d.extra(1);
    return d.run(d.ownLimit ? QStringLiteral("SELECT * FROM (") + d.base + u')' + limit : d.base + limit, {from},
                 [&](sqlite3_stmt* st) { return r < d.rows && row(r++, d.readRow(st)); });
}

std::vector<int> PagedQuery::RowsWhere(const QString& field, const vb::Variant& value, int limit,
                                      std::vector<vb::Variant>* values) const
{
    std::vector<int> out;
    if (values) values->clear();
    const int column = FieldIndex(field);
    if (!d_ || d_->key < 0 || column < 0 || limit <= 0) return out;
    Data& d = *d_;
    std::vector<std::pair<vb::Variant, vb::Variant>> found;   // key, field
    // By the column's own index where it has one (asking for the list's order here would have
    // SQLite walk the list in that order instead); put in list order afterwards.
    Data::LookUp& look = d.where[field];
    QString& sql = look.sql;
    if (sql.isEmpty())
        sql = QStringLiteral("SELECT ") + d.quotedKey + QStringLiteral(", ") + QuoteName(field) + QStringLiteral(" FROM (")
              + d.rowsOf + QStringLiteral(") WHERE ") + QuoteName(field) + QStringLiteral(" = ") + d.extra(1)
              + QStringLiteral(" LIMIT ") + d.extra(2);
    if (!d.run(look, {value, limit}, [&](sqlite3_stmt* st) {
                   found.emplace_back(ColumnValue(st, 0, d.kinds[std::size_t(d.key)]),
                                      ColumnValue(st, 1, d.kinds[std::size_t(column)], &d.dates));
                   return true;
               }))
        return out;
    std::vector<std::pair<int, std::size_t>> rows;   // row, index into found
    for (std::size_t i = 0; i < found.size(); ++i) {
        const int row = RowOfKey(found[i].first);
        if (row >= 0) rows.emplace_back(row, i);
    }
    std::sort(rows.begin(), rows.end());
    for (const auto& [row, i] : rows) {
        out.push_back(row);
        if (values) values->push_back(found[i].second);
    }
    return out;
}

} // namespace db
