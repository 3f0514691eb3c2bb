#include "connection.h"

#include "dbimpl.h"
#include "sqlfunctions.h"
#include "transaction.h"

#include <QFile>
#include <algorithm>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <mutex>
#include <utility>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QStringList>

namespace db {
namespace detail {

// ---- errors --------------------------------------------------------------------------------

Error MakeError(ErrorCategory cat, qint32 number, const QString& description)
{
    Error e;
    e.Category = cat;
    e.Number = number;
    e.Description = description;
    return e;
}

Error SqliteError(sqlite3* db, int rc, const QString& context)
{
    Error e;
    e.SqliteCode = rc;
    QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (!context.isEmpty()) msg = context + QStringLiteral("：") + msg;
    e.Description = msg;
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
            e.Category = ErrorCategory::DuplicateKey;
            e.Number = ErrNo::DuplicateKey;
        } else {
            e.Category = ErrorCategory::Constraint;
            e.Number = ErrNo::Constraint;
        }
        break;
    case SQLITE_BUSY:
        e.Category = ErrorCategory::Busy;
        e.Number = ErrNo::Busy;
        e.Description = BusyDescription;
        break;
    case SQLITE_LOCKED:
        // A conflict inside this connection (a table read by an open statement being dropped):
        // waiting does not help, so it is not filed as busy.
        e.Category = ErrorCategory::Locked;
        e.Number = ErrNo::Locked;
        break;
    case SQLITE_READONLY:
        e.Category = ErrorCategory::ReadOnly;
        e.Number = ErrNo::ReadOnly;
        break;
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
        e.Category = ErrorCategory::Open;
        e.Number = ErrNo::OpenFailed;
        break;
    default:
        e.Category = ErrorCategory::Other;
        e.Number = ErrNo::Other;
        break;
    }
    return e;
}

static Error PrepareError(sqlite3* db, int rc)
{
    Error e = SqliteError(db, rc);
    if ((rc & 0xff) == SQLITE_ERROR) {
        e.Category = ErrorCategory::Syntax;
        if (e.Description.startsWith(QLatin1String("no such table"))) e.Number = ErrNo::NoTable;
        else if (e.Description.startsWith(QLatin1String("no such column"))) e.Number = ErrNo::NoColumn;
        else e.Number = ErrNo::Syntax;
    }
    return e;
}

// ---- statement cache -----------------------------------------------------------------------

ConnectionImpl::~ConnectionImpl()
{
    raise = false;
    Close();
}

void ConnectionImpl::FinalizeAll()
{
    for (auto& p : lru)
        for (auto* st : p.stmts) sqlite3_finalize(st);
    lru.clear();
    cache.clear();
    nativeCache.clear();
    ++finalized;
    for (sqlite3_stmt* st : std::as_const(control)) sqlite3_finalize(st);
    control.clear();
    savepoints.clear();
}

static bool prepareAll(sqlite3* db, const QByteArray& utf8, std::vector<sqlite3_stmt*>& out, Error& err)
{
    const char* tail = utf8.constData();
    const char* end = tail + utf8.size();
    while (tail < end) {
        sqlite3_stmt* st = nullptr;
        const char* next = nullptr;
        int rc = sqlite3_prepare_v3(db, tail, int(end - tail), SQLITE_PREPARE_PERSISTENT, &st, &next);
        if (rc != SQLITE_OK) {
            err = PrepareError(db, rc);
            for (auto* s : out) sqlite3_finalize(s);
            out.clear();
            return false;
        }
        if (st) out.push_back(st);
        if (!next || next == tail) break;
        tail = next;
    }
    return true;
}

// A cached entry that a run still uses: pinned by it, or stepped and not yet reset.
static bool inUse(const Prepared& p)
{
    if (p.pins > 0) return true;
    for (sqlite3_stmt* st : p.stmts)
        if (sqlite3_stmt_busy(st)) return true;
    return false;
}

// Puts a newly prepared entry first in the cache and finalizes the least recently used ones
// beyond the cache's size.
static Prepared& keep(ConnectionImpl& d, Prepared&& p)
{
    d.lru.push_front(std::move(p));
    (d.lru.front().native ? d.nativeCache : d.cache).insert(d.lru.front().key, d.lru.begin());
    auto it = d.lru.end();
    while (d.lru.size() > size_t(ConnectionImpl::kCacheSize) && --it != d.lru.begin()) {
        if (inUse(*it)) continue;
        for (sqlite3_stmt* st : it->stmts) sqlite3_finalize(st);
        ++d.finalized;
        (it->native ? d.nativeCache : d.cache).remove(it->key);
        it = d.lru.erase(it);
    }
    return d.lru.front();
}

Prepared* ConnectionImpl::Prepare(const QString& accessSql, Error& err)
{
    auto it = cache.find(accessSql);
    if (it != cache.end()) {
        if (it.value() != lru.begin()) lru.splice(lru.begin(), lru, it.value());
        return &lru.front();
    }
    Prepared p;
    p.key = accessSql;
    p.info = TranslateAccessSqlEx(accessSql);
    if (!p.info.Error.isEmpty()) {
        err = MakeError(ErrorCategory::Syntax, ErrNo::Syntax, p.info.Error);
        return nullptr;
    }
    if (!prepareAll(db, p.info.Sql.toUtf8(), p.stmts, err)) return nullptr;
    return &keep(*this, std::move(p));
}

sqlite3_stmt* ConnectionImpl::PrepareNative(const QString& sql, Error& err)
{
    auto it = nativeCache.find(sql);
    if (it != nativeCache.end()) {
        if (it.value() != lru.begin()) lru.splice(lru.begin(), lru, it.value());
        return lru.front().stmts.empty() ? nullptr : lru.front().stmts.front();
    }
    Prepared p;
    p.key = sql;
    p.native = true;
    p.info.Sql = sql;
    if (!prepareAll(db, sql.toUtf8(), p.stmts, err)) return nullptr;
    if (p.stmts.empty()) return nullptr;
    return keep(*this, std::move(p)).stmts.front();
}

// Steps a statement without parameters to its end and resets it; SQLite's result code.
static int stepThrough(sqlite3* db, sqlite3_stmt* st, Error& err)
{
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) err = SqliteError(db, sqlite3_extended_errcode(db));
    sqlite3_reset(st);
    return rc;
}

int ConnectionImpl::Step(const QString& sql, Error& err)
{
    sqlite3_stmt* st = PrepareNative(sql, err);
    if (!st) return SQLITE_ERROR;
    return stepThrough(db, st, err);
}

int ConnectionImpl::StepControl(const QString& sql, Error& err)
{
    sqlite3_stmt* st = control.value(sql);
    if (!st) {
        std::vector<sqlite3_stmt*> one;
        if (!prepareAll(db, sql.toUtf8(), one, err)) return SQLITE_ERROR;
        if (one.size() != 1) {
            for (sqlite3_stmt* s : one) sqlite3_finalize(s);
            err = MakeError(ErrorCategory::Syntax, ErrNo::Syntax, sql);
            return SQLITE_ERROR;
        }
        st = one.front();
        control.insert(sql, st);
    }
    return stepThrough(db, st, err);
}

static QString savepointName(const char* prefix, int depth)
{
    return QLatin1String(prefix) + u'_' + QString::number(depth);
}

bool ConnectionImpl::OpenSavepoint(const char* prefix, Savepoint& sp, Error& err)
{
    sp.depth = int(savepoints.size()) + 1;
    sp.serial = ++savepointSerial;
    if (StepControl(QStringLiteral("SAVEPOINT ") + savepointName(prefix, sp.depth), err) != SQLITE_DONE) return false;
    savepoints.push_back(sp.serial);
    return true;
}

// The savepoint is still open: neither it nor one around it was released or rolled back, and
// the transaction did not end.
static bool stillOpen(const ConnectionImpl& d, const Savepoint& sp, Error& err)
{
    if (sp.depth >= 1 && sp.depth <= int(d.savepoints.size()) && d.savepoints[size_t(sp.depth - 1)] == sp.serial)
        return true;
    err = MakeError(ErrorCategory::Transaction, ErrNo::Transaction, QStringLiteral("没有已开始的事务。"));
    return false;
}

bool ConnectionImpl::ReleaseSavepoint(const char* prefix, const Savepoint& sp, Error& err)
{
    if (!stillOpen(*this, sp, err)) return false;
    if (StepControl(QStringLiteral("RELEASE ") + savepointName(prefix, sp.depth), err) != SQLITE_DONE) return false;
    savepoints.resize(size_t(sp.depth - 1));
    return true;
}

bool ConnectionImpl::RollbackSavepoint(const char* prefix, const Savepoint& sp, Error& err)
{
    if (!stillOpen(*this, sp, err)) return false;
    const QString name = savepointName(prefix, sp.depth);
    const bool undone = StepControl(QStringLiteral("ROLLBACK TO ") + name, err) == SQLITE_DONE;
    Error releaseErr;
    if (StepControl(QStringLiteral("RELEASE ") + name, releaseErr) != SQLITE_DONE) {
        if (undone) err = releaseErr;
        return false;
    }
    savepoints.resize(size_t(sp.depth - 1));
    return undone;
}

namespace {
std::atomic<int> g_openWrites{0};
}

void CountWriteTransaction(int delta) { g_openWrites += delta; }

} // namespace detail

int OpenWriteTransactions() { return detail::g_openWrites.load(); }

namespace detail {

bool ConnectionImpl::Fail(const Error& e)
{
    lastError = e;
    if (raise) throw Exception(e);
    return false;
}

bool ConnectionImpl::ExecNative(const QString& sql, const QList<vb::Variant>& params, Error& err, qint64* changes)
{
    sqlite3_stmt* st = PrepareNative(sql, err);
    if (!st) return false;
    for (int i = 0; i < params.size(); ++i) BindVariant(st, i + 1, params[i]);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) err = SqliteError(db, sqlite3_extended_errcode(db));
    else if (changes) *changes = sqlite3_changes64(db);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
}

// The storage rules are plain SQL: the file stays usable in any SQLite tool (the sqlite3 shell
// can insert into a table with a date column and gets the stored form).

// CURRENCY: `x` × 10000 to the nearest whole number, a half to the even one, ÷ 10000: the
// rounding of vb::Currency::fromDouble, step for step in the same double arithmetic.
QString CurrencyRuleSql(const QString& x)
{
    return QStringLiteral("(SELECT (t + CASE WHEN r > 0.5 OR (r = 0.5 AND t % 2 <> 0) THEN 1 "
                          "WHEN r < -0.5 OR (r = -0.5 AND t % 2 <> 0) THEN -1 ELSE 0 END) / 10000.0 "
                          "FROM (SELECT t, s - t AS r FROM (SELECT s, CAST(s AS INTEGER) AS t "
                          "FROM (SELECT %1 * 10000.0 AS s))))").arg(x);
}

// DATETIME: a date text in any form the program reads (yyyy-m-d or yyyy/m/d, then optionally
// h:mm, h:mm:ss or h:mm:ss.fff after a space or "T") becomes yyyy-MM-dd HH:mm:ss; a number is
// a day serial (days since 1899-12-30); any other text stays as it is.
QString DateRuleSql(const QString& x)
{
    auto digits = [](const char* v, int max) {
        return QStringLiteral("(%1 <> '' AND length(%1) <= %2 AND %1 NOT GLOB '*[^0-9]*')").arg(QLatin1String(v)).arg(max);
    };
    const QString valid = QStringLiteral("p1 > 0 AND p2 > 0 AND ") + digits("y", 4) + QStringLiteral(" AND CAST(y AS INTEGER) > 0 AND ")
        + digits("mo", 2) + QStringLiteral(" AND ") + digits("d", 2)
        + QStringLiteral(" AND (tm = '' OR (p4 > 0 AND ") + digits("h", 2) + QStringLiteral(" AND ") + digits("mi", 2)
        + QStringLiteral(" AND (p5 = 0 OR (") + digits("se", 2)
        + QStringLiteral(" AND (p6 = 0 OR (length(fr) <= 9 AND fr NOT GLOB '*[^0-9]*')))))) AND strftime('%Y-%m-%d %H:%M:%S', canon, '+0 seconds') IS canon");
    const QString text =
        QStringLiteral("(SELECT CASE WHEN ") + valid + QStringLiteral(" THEN canon ELSE v END FROM ("
        "SELECT *, printf('%04d-%02d-%02d %02d:%02d:%02d', y, mo, d, h, mi, se) AS canon FROM ("
        "SELECT *, substr(r5, 1, instr(r5 || '.', '.') - 1) AS se, substr(r5, instr(r5 || '.', '.') + 1) AS fr, instr(r5, '.') AS p6 FROM ("
        "SELECT *, substr(r4, 1, instr(r4 || ':', ':') - 1) AS mi, substr(r4, instr(r4 || ':', ':') + 1) AS r5, instr(r4, ':') AS p5 FROM ("
        "SELECT *, substr(tm, 1, instr(tm, ':') - 1) AS h, substr(tm, instr(tm, ':') + 1) AS r4, instr(tm, ':') AS p4 FROM ("
        "SELECT v, p1, p2, y, mo, substr(r2, 1, q - 1) AS d, rtrim(ltrim(substr(r2, q), ' T'), ' ') AS tm FROM ("
        "SELECT *, CASE WHEN instr(r2, 'T') > 0 AND (instr(r2, ' ') = 0 OR instr(r2, 'T') < instr(r2, ' ')) "
        "THEN instr(r2, 'T') ELSE instr(r2 || ' ', ' ') END AS q FROM ("
        "SELECT v, p1, y, instr(r1, '-') AS p2, substr(r1, 1, instr(r1, '-') - 1) AS mo, substr(r1, instr(r1, '-') + 1) AS r2 FROM ("
        "SELECT v, p1, substr(s, 1, p1 - 1) AS y, substr(s, p1 + 1) AS r1 FROM ("
        "SELECT v, s, instr(s, '-') AS p1 FROM ("
        "SELECT v, replace(ltrim(v, ' '), '/', '-') AS s FROM (SELECT %1 COLLATE BINARY AS v))))))))))))").arg(x);
    return QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real') THEN "
                          "strftime('%Y-%m-%d %H:%M:%S', CAST(round((%1 - 25569) * 86400) AS INTEGER), 'unixepoch') "
                          "WHEN typeof(%1) = 'text' THEN %2 ELSE %1 END").arg(x, text);
}

bool ConnectionImpl::ApplyStorageRules(const QString& table, Error& err)
{
    const QString qt = QuoteName(table);
    QStringList sets, whens, cols;
    {
        sqlite3_stmt* st = nullptr;
        QByteArray q = (QStringLiteral("PRAGMA table_info(") + qt + u')').toUtf8();
        if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) != SQLITE_OK) {
            err = PrepareError(db, sqlite3_extended_errcode(db));
            return false;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            ColumnType ct = TypeFromDecl(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
            const QString c = QuoteName(name);
            const QString n = QStringLiteral("NEW.") + c;
            if (ct.kind == ColKind::Currency) {
                // Beyond the range of money a value is left alone (it reads as a double).
                const QString when = QStringLiteral("typeof(") + n + QStringLiteral(") = 'real' AND abs(") + n
                                     + QStringLiteral(") < 922337203685477");
                sets << c + QStringLiteral(" = CASE WHEN ") + when + QStringLiteral(" THEN ") + CurrencyRuleSql(n)
                            + QStringLiteral(" ELSE ") + n + QStringLiteral(" END");
                whens << u'(' + when + QStringLiteral(" AND ") + n + QStringLiteral(" <> ") + CurrencyRuleSql(n) + u')';
            } else if (ct.kind == ColKind::Date) {
                sets << c + QStringLiteral(" = ") + DateRuleSql(n);
                // A text already in the stored form is left alone without parsing it.
                whens << QStringLiteral("(typeof(") + n + QStringLiteral(") IN ('integer', 'real') OR (typeof(") + n
                             + QStringLiteral(") = 'text' AND ") + n
                             + QStringLiteral(" NOT GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'))");
            } else if (ct.kind == ColKind::Bool) {
                sets << c + QStringLiteral(" = CASE WHEN ") + c + QStringLiteral(" IS NULL THEN NULL WHEN ") + c + QStringLiteral(" THEN -1 ELSE 0 END");
                whens << QStringLiteral("(NEW.") + c + QStringLiteral(" NOT IN (-1, 0))");
            } else {
                continue;
            }
            cols << c;
        }
        sqlite3_finalize(st);
    }
    const QString base = QStringLiteral("acc_rules_") + table;
    const QString ins = QuoteName(base + QStringLiteral("_ins"));
    const QString upd = QuoteName(base + QStringLiteral("_upd"));
    QString sql = QStringLiteral("DROP TRIGGER IF EXISTS ") + ins + QStringLiteral("; DROP TRIGGER IF EXISTS ") + upd + u';';
    if (!sets.isEmpty()) {
        const QString body = QStringLiteral(" BEGIN UPDATE ") + qt + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                             + QStringLiteral(" WHERE rowid = NEW.rowid; END;");
        const QString when = QStringLiteral(" WHEN ") + whens.join(QStringLiteral(" OR "));
        sql += QStringLiteral(" CREATE TRIGGER ") + ins + QStringLiteral(" AFTER INSERT ON ") + qt + u' ' + when + body;
        sql += QStringLiteral(" CREATE TRIGGER ") + upd + QStringLiteral(" AFTER UPDATE OF ") + cols.join(QStringLiteral(", "))
               + QStringLiteral(" ON ") + qt + u' ' + when + body;
    }
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK) {
        err = SqliteError(db, sqlite3_extended_errcode(db));
        return false;
    }
    return true;
}

} // namespace detail

using namespace detail;

namespace {

QString sourceToPath(const QString& source)
{
    static const QRegularExpression re(QStringLiteral("Data Source\\s*=\\s*([^;]*)"), QRegularExpression::CaseInsensitiveOption);
    auto m = re.match(source);
    if (m.hasMatch()) return m.captured(1).trimmed();
    return source;
}

bool isDml(StatementKind k)
{
    return k == StatementKind::Insert || k == StatementKind::Update || k == StatementKind::Delete;
}

// Splits "a, 'x,y', f(1, 2)" at its top-level commas, minding quotes and parentheses.
QStringList splitTopLevel(const QString& s)
{
    QStringList parts;
    int depth = 0, start = 0;
    QChar quote;
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (!quote.isNull()) { if (c == quote) quote = QChar(); continue; }
        if (c == u'\'' || c == u'"') quote = c;
        else if (c == u'(') ++depth;
        else if (c == u')') --depth;
        else if (c == u',' && depth == 0) { parts << s.mid(start, i - start).trimmed(); start = i + 1; }
    }
    parts << s.mid(start).trimmed();
    return parts;
}

// The text inside the parentheses that open at `open`, or empty.
QString parenthesised(const QString& s, int open, int* close = nullptr)
{
    int depth = 0;
    QChar quote;
    for (int i = open; i < s.size(); ++i) {
        QChar c = s[i];
        if (!quote.isNull()) { if (c == quote) quote = QChar(); continue; }
        if (c == u'\'' || c == u'"') quote = c;
        else if (c == u'(') ++depth;
        else if (c == u')' && --depth == 0) { if (close) *close = i; return s.mid(open + 1, i - open - 1); }
    }
    return {};
}

QString unquoteName(QString n)
{
    n = n.trimmed();
    if (n.size() >= 2 && n.startsWith(u'"') && n.endsWith(u'"')) n = n.mid(1, n.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return n;
}

} // namespace

namespace detail {

// "UNIQUE constraint failed: T.a, T.b" turned into a description that names the duplicated
// values, found again from an INSERT … (columns) VALUES (…) where possible.
QString DuplicateDescription(ConnectionImpl& d, const TranslatedSql& info, const Params& params, const QString& sqliteMsg)
{
    QString table;
    QStringList cols;
    int colon = sqliteMsg.indexOf(u':');
    for (const QString& tc : sqliteMsg.mid(colon + 1).split(u',', Qt::SkipEmptyParts)) {
        QString x = tc.trimmed();
        int dot = x.indexOf(u'.');
        if (dot > 0) { table = x.left(dot); x = x.mid(dot + 1); }
        cols << x;
    }
    QStringList shown;
    if (info.Kind == StatementKind::Insert) {
        const QString& sql = info.Sql;
        static const QRegularExpression valuesRe(QStringLiteral("\\bVALUES\\s*\\("), QRegularExpression::CaseInsensitiveOption);
        int open = sql.indexOf(u'(');
        auto m = valuesRe.match(sql);
        if (open > 0 && m.hasMatch()) {
            QStringList names;
            if (open < m.capturedStart()) {
                names = splitTopLevel(parenthesised(sql, open));
            } else {
                // INSERT INTO t VALUES (…): the table's columns in order
                sqlite3_stmt* ti = nullptr;
                QByteArray q = (QStringLiteral("PRAGMA table_info(") + QuoteName(table) + u')').toUtf8();
                if (sqlite3_prepare_v2(d.db, q.constData(), -1, &ti, nullptr) == SQLITE_OK)
                    while (sqlite3_step(ti) == SQLITE_ROW)
                        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(ti, 1)));
                sqlite3_finalize(ti);
            }
            int vclose = 0;
            QStringList values = splitTopLevel(parenthesised(sql, m.capturedEnd() - 1, &vclose));
            const bool singleRow = !sql.mid(vclose + 1).trimmed().startsWith(u',');
            if (singleRow && names.size() == values.size()) {
                Error err;
                QList<vb::Variant> row;
                sqlite3_stmt* st = nullptr;
                QByteArray q = (QStringLiteral("SELECT ") + values.join(u',')).toUtf8();
                if (sqlite3_prepare_v2(d.db, q.constData(), -1, &st, nullptr) == SQLITE_OK) {
                    for (int i = 0; i < params.size() && i < sqlite3_bind_parameter_count(st); ++i) BindVariant(st, i + 1, params[i]);
                    if (sqlite3_step(st) == SQLITE_ROW)
                        for (int i = 0; i < names.size(); ++i) row << ColumnValue(st, i, ColKind::Expr);
                }
                sqlite3_finalize(st);
                for (const QString& c : cols)
                    for (int i = 0; i < names.size() && i < row.size(); ++i)
                        if (unquoteName(names[i]).compare(c, Qt::CaseInsensitive) == 0)
                            shown << c + QStringLiteral(" = ") + (row[i].isNull() ? QStringLiteral("Null") : row[i].toString());
            }
        }
    }
    if (shown.size() == cols.size() && !shown.isEmpty())
        return QStringLiteral("表 %1 中已有 %2 的记录，不能有重复的键值。").arg(table, shown.join(QStringLiteral(", ")));
    return QStringLiteral("表 %1 的 %2 中不能有重复的值。").arg(table, cols.join(QStringLiteral(", ")));
}

} // namespace detail

namespace {

// The database files this process has open, one entry for each SQLite handle. An entry is
// made when a connection opens and goes when SQLite frees the handle: at once when the
// connection closes, or, when a statement prepared past the connection kept the close from
// finishing, when the last such statement is finalized, which is when SQLite lets go of the
// file. A sentinel function registered on the handle tells: SQLite calls its destructor as it
// frees the handle, after closing the file.
struct OpenConnection {
    sqlite3* handle;
    ConnectionImpl* impl;   // null once its connection has given the handle up
    QString file;
    QString error;          // why the close did not finish
};
std::mutex g_openFilesMutex;
std::vector<OpenConnection> g_openFiles;

void noteReleased(void* handle)
{
    const std::lock_guard<std::mutex> lock(g_openFilesMutex);
    std::erase_if(g_openFiles, [handle](const OpenConnection& o) { return o.handle == handle; });
}

void sentinel(sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_null(c); }

// Registers on a new handle what unlists its file when SQLite frees it (before the handle is
// listed, so that a handle closed on a failed set-up has nothing to unlist).
int watchRelease(sqlite3* handle)
{
    return sqlite3_create_function_v2(handle, "shopdesk_file_held", 0, SQLITE_UTF8, handle, &sentinel, nullptr,
                                      nullptr, &noteReleased);
}

void noteOpen(ConnectionImpl& d)
{
    const std::lock_guard<std::mutex> lock(g_openFilesMutex);
    g_openFiles.push_back({d.db, &d, d.file, QString()});
}

// The connection gives up a handle whose close did not finish: the file stays listed, with the
// reason, until SQLite frees the handle.
void noteGivenUp(sqlite3* handle, const QString& error)
{
    const std::lock_guard<std::mutex> lock(g_openFilesMutex);
    for (OpenConnection& o : g_openFiles)
        if (o.handle == handle) {
            o.impl = nullptr;
            o.error = error;
        }
}

bool sameFile(const struct stat& a, const QString& b)
{
    struct stat other {};
    return ::stat(QFile::encodeName(b).constData(), &other) == 0 && other.st_dev == a.st_dev && other.st_ino == a.st_ino;
}

} // namespace

bool IsOpenDatabaseFile(const QString& file)
{
    struct stat st {};
    if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &st) != 0)
        return false;
    const std::lock_guard<std::mutex> lock(g_openFilesMutex);
    for (const OpenConnection& open : g_openFiles)
        for (const char* suffix : {"", "-wal", "-shm"})
            if (sameFile(st, open.file + QLatin1String(suffix)))
                return true;
    return false;
}

Connection::Connection() : d_(std::make_shared<ConnectionImpl>()) {}

Connection::~Connection()
{
    // Recordsets opened on this connection keep their rows; the file is released now.
    d_->raise = false;
    Close();
}

const char* JournalModeFor(qint64 fileSystemType)
{
    switch (quint32(fileSystemType)) {
    case 0x6969u:       // NFS
    case 0x517Bu:       // SMB
    case 0xFF534D42u:   // CIFS
    case 0xFE534D42u:   // SMB2
        // WAL keeps its index in shared memory, which only processes of one computer share:
        // on a network file system the workstations take turns through the rollback journal.
        return "DELETE";
    default:
        return "WAL";
    }
}

static const char* journalModeOf(const QString& file)
{
    struct statfs fs {};
    const QByteArray dir = QFileInfo(file).absolutePath().toUtf8();
    if (statfs(dir.constData(), &fs) != 0) return "WAL";
    return JournalModeFor(qint64(fs.f_type));
}

// How a connection waits for a file that another holds. SQLite's own wait sleeps ever longer
// between tries (up to a tenth of a second), so a workstation that has waited long looks
// rarely while newcomers look often, and with several saving at once one may wait past the
// timeout while the others take turns. Short waits of slightly different lengths give every
// waiting workstation the same chance each time the file comes free.
static int BusyWait(void* context, int count)
{
    auto& d = *static_cast<HandleState*>(context);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) d.busySince = now;
    if (now - d.busySince >= std::chrono::milliseconds(d.busyMs)) return 0;
    thread_local std::minstd_rand jitter(std::random_device{}());
    std::this_thread::sleep_for(std::chrono::microseconds(500 + jitter() % 1500));
    return 1;
}

static bool setUp(ConnectionImpl& d, Error& err)
{
    // Reading a date builds a local date-time, for which the C library looks up the zone. With
    // TZ unset it checks /etc/localtime on every lookup; naming that same file once spares it.
    static const bool tzSet = [] {
        if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
            qputenv("TZ", ":/etc/localtime");
        return true;
    }();
    (void)tzSet;
    sqlite3_extended_result_codes(d.db, 1);
    d.handleState = std::make_shared<HandleState>();
    d.handleState->busyMs = d.busyMs;
    int registered = RegisterSqlFunctions(d.db, d.handleState);
    if (registered == SQLITE_OK) {
        sqlite3_busy_handler(d.db, &BusyWait, d.handleState.get());
        registered = watchRelease(d.db);
    }
    if (const int rc = registered; rc != SQLITE_OK) {
        err = SqliteError(d.db, rc);
        err.Category = ErrorCategory::Open;
        err.Number = ErrNo::OpenFailed;
        return false;
    }
    // Reading the schema here makes a file that is not a database fail at Open. A read-only
    // connection leaves the journal mode as the file has it.
    const QByteArray setup = d.readOnly
        ? QByteArray("SELECT count(*) FROM sqlite_master;PRAGMA query_only=ON;")
        : QByteArray("SELECT count(*) FROM sqlite_master;PRAGMA journal_mode=")
              + journalModeOf(d.file) + ";PRAGMA synchronous=FULL;PRAGMA foreign_keys=ON;";
    char* msg = nullptr;
    int rc = sqlite3_exec(d.db, setup.constData(), nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK) {
        err = SqliteError(d.db, sqlite3_extended_errcode(d.db));
        err.Category = ErrorCategory::Open;
        err.Number = ErrNo::OpenFailed;
        return false;
    }
    return true;
}

bool Connection::Open(const QString& source) { return open(source, false); }
bool Connection::OpenReadOnly(const QString& source) { return open(source, true); }
bool Connection::IsReadOnly() const { return d_->db && d_->readOnly; }

bool Connection::open(const QString& source, bool readOnly)
{
    if (d_->db) Close();
    const QString path = sourceToPath(source);
    d_->lastFile = path;
    QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists() || !fi.isFile())
        return d_->Fail(MakeError(ErrorCategory::Open, ErrNo::OpenFailed,
                                  QStringLiteral("找不到文件“%1”。").arg(path)));
    if (fi.size() == 0)
        return d_->Fail(MakeError(ErrorCategory::Open, ErrNo::OpenFailed,
                                  QStringLiteral("文件“%1”不是数据库。").arg(path)));
    sqlite3* h = nullptr;
    int rc = readOnly
        ? sqlite3_open_v2((QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=ro")).toUtf8().constData(),
                          &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
        : sqlite3_open_v2(fi.absoluteFilePath().toUtf8().constData(), &h,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Error e = SqliteError(h, rc, path);
        e.Category = ErrorCategory::Open;
        e.Number = ErrNo::OpenFailed;
        sqlite3_close_v2(h);
        return d_->Fail(e);
    }
    d_->db = h;
    d_->file = fi.absoluteFilePath();
    d_->readOnly = readOnly;
    Error err;
    if (!setUp(*d_, err)) {
        sqlite3_close_v2(h);
        d_->db = nullptr;
        d_->handleState.reset();
        d_->file.clear();
        if (err.Description.contains(QLatin1String("not a database")))
            err.Description = QStringLiteral("文件“%1”不是数据库。").arg(path);
        return d_->Fail(err);
    }
    d_->inTrans = false;
    noteOpen(*d_);
    return d_->Ok();
}

bool Connection::Create(const QString& file)
{
    if (d_->db) Close();
    d_->lastFile = file;
    if (QFileInfo::exists(file))
        return d_->Fail(MakeError(ErrorCategory::Open, ErrNo::OpenFailed,
                                  QStringLiteral("文件“%1”已经存在。").arg(file)));
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &h,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Error e = SqliteError(h, rc, file);
        e.Category = ErrorCategory::Open;
        e.Number = ErrNo::OpenFailed;
        sqlite3_close_v2(h);
        return d_->Fail(e);
    }
    d_->db = h;
    d_->file = QFileInfo(file).absoluteFilePath();
    d_->readOnly = false;
    Error err;
    if (!setUp(*d_, err)) {
        sqlite3_close_v2(h);
        d_->db = nullptr;
        d_->handleState.reset();
        QFile::remove(file);
        return d_->Fail(err);
    }
    d_->inTrans = false;
    noteOpen(*d_);
    return d_->Ok();
}

bool Connection::Close() { return d_->Close(); }

namespace detail {

bool ConnectionImpl::Close()
{
    if (!db) return Ok();
    if (inTrans) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        CountWriteTransaction(-1);
    }
    inTrans = false;
    // Every statement prepared on the connection is in its cache (a recordset, a paged list and
    // a kept look-up prepare through it), so none is left to keep the file open; one that is
    // used afterwards finds the connection closed.
    FinalizeAll();
    // What the connection's queries taught SQLite about the indexes it lacks statistics for is
    // kept now, as SQLite advises on closing. Never waiting: a file that another workstation
    // is writing is left for the next close.
    if (!readOnly) {
        handleState->busyMs = 0;
        sqlite3_exec(db, "PRAGMA optimize", nullptr, nullptr, nullptr);
        handleState->busyMs = busyMs;
    }
    // Closed with nothing prepared, the last connection on the file writes the log back into it
    // and removes it (and SQLite frees the handle, which unlists the file). A statement prepared
    // past the cache would keep the file open: it is named in the error, and the handle is left
    // to SQLite, which closes the file once the statement is finalized; till then the file is
    // listed as open. What the handle calls back into is its own (HandleState), so the
    // connection may be gone by then.
    sqlite3* const handle = std::exchange(db, nullptr);
    handleState.reset();
    file.clear();
    const int rc = sqlite3_close(handle);
    if (rc == SQLITE_OK) return Ok();
    Error err;
    if (rc == SQLITE_BUSY) {
        QStringList open;
        for (sqlite3_stmt* st = sqlite3_next_stmt(handle, nullptr); st; st = sqlite3_next_stmt(handle, st))
            open << QString::fromUtf8(sqlite3_sql(st));
        err = MakeError(ErrorCategory::Other, ErrNo::Other,
                        QStringLiteral("关闭数据库时还有未完成的语句：") + open.join(QStringLiteral("；")));
    } else {
        err = SqliteError(handle, rc);
    }
    noteGivenUp(handle, err.Description);
    sqlite3_close_v2(handle);
    return Fail(err);
}

} // namespace detail

std::vector<UnclosedFile> CloseAllConnections()
{
    std::vector<ConnectionImpl*> open;
    {
        const std::lock_guard<std::mutex> lock(g_openFilesMutex);
        for (const OpenConnection& o : g_openFiles)
            if (o.impl) open.push_back(o.impl);
    }
    // Read-only connections first: the last connection on a file writes its log back, which
    // one that may not write cannot do.
    std::stable_partition(open.begin(), open.end(), [](const ConnectionImpl* d) { return d->readOnly; });
    for (ConnectionImpl* d : open) {
        const bool raise = std::exchange(d->raise, false);
        d->Close();
        d->raise = raise;
    }
    // What is still listed is held by statements prepared past their connections, closed now
    // or before.
    std::vector<UnclosedFile> unclosed;
    const std::lock_guard<std::mutex> lock(g_openFilesMutex);
    for (const OpenConnection& o : g_openFiles)
        unclosed.push_back({o.file, o.error});
    return unclosed;
}

ObjectState Connection::State() const { return d_->db ? adStateOpen : adStateClosed; }

QString Connection::ConnectionString() const
{
    return QStringLiteral("Provider=SQLite;Data Source=") + (d_->db ? d_->file : d_->lastFile);
}

QString Connection::FilePath() const { return d_->file; }

bool Connection::Execute(const QString& sql, qint64* recordsAffected, const Params& params)
{
    if (recordsAffected) *recordsAffected = 0;
    if (!d_->db)
        return d_->Fail(MakeError(ErrorCategory::Closed, ErrNo::Closed, QStringLiteral("连接已关闭，不能执行该操作。")));
    Error err;
    Prepared* p = d_->Prepare(sql, err);
    if (!p) return d_->Fail(err);
    // The entry stays in the cache while its statements run (those below prepare others).
    struct Pin {
        Prepared& entry;
        explicit Pin(Prepared& e) : entry(e) { ++entry.pins; }
        ~Pin() { --entry.pins; }
    } pin(*p);
    const TranslatedSql& info = p->info;
    const std::vector<sqlite3_stmt*>& stmts = p->stmts;

    // A text of several statements that writes is all or nothing: it runs in one transaction
    // of its own, or in a savepoint of the transaction that is open.
    bool anyWrite = false;
    for (sqlite3_stmt* st : stmts)
        if (!sqlite3_stmt_readonly(st)) anyWrite = true;
    enum class Wrap { None, Own, Savepoint } wrap = Wrap::None;
    static constexpr const char* textSavepoint = "acc_text";
    Savepoint savepoint;
    if (anyWrite && stmts.size() > 1) {
        if (sqlite3_get_autocommit(d_->db)) {
            if (d_->StepControl(QStringLiteral("BEGIN IMMEDIATE"), err) != SQLITE_DONE) return d_->Fail(err);
            wrap = Wrap::Own;
        } else {
            if (!d_->OpenSavepoint(textSavepoint, savepoint, err)) return d_->Fail(err);
            wrap = Wrap::Savepoint;
        }
    }
    auto undoWrap = [&] {
        Error ignored;
        if (wrap == Wrap::Own) {
            if (!sqlite3_get_autocommit(d_->db)) d_->StepControl(QStringLiteral("ROLLBACK"), ignored);
        } else if (wrap == Wrap::Savepoint) {
            d_->RollbackSavepoint(textSavepoint, savepoint, ignored);
        }
    };

    int nextParam = 0;
    qint64 affected = 0;
    bool anySelect = false;
    for (sqlite3_stmt* st : stmts) {
        const int np = sqlite3_bind_parameter_count(st);
        for (int i = 1; i <= np; ++i) {
            if (nextParam < params.size()) BindVariant(st, i, params[nextParam]);
            else sqlite3_bind_null(st, i);
            ++nextParam;
        }
        const bool readOnly = sqlite3_stmt_readonly(st);
        const bool ownTrans = wrap == Wrap::None && !readOnly && sqlite3_get_autocommit(d_->db);
        if (ownTrans && d_->StepControl(QStringLiteral("BEGIN IMMEDIATE"), err) != SQLITE_DONE) {
            sqlite3_clear_bindings(st);
            return d_->Fail(err);
        }
        d_->handleState->viewRows = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) anySelect = true;
        if (rc != SQLITE_DONE) {
            Error e = SqliteError(d_->db, sqlite3_extended_errcode(d_->db));
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            if (ownTrans && !sqlite3_get_autocommit(d_->db)) sqlite3_exec(d_->db, "ROLLBACK", nullptr, nullptr, nullptr);
            undoWrap();
            if (e.IsDuplicateKey()) e.Description = DuplicateDescription(*d_, info, params, e.Description);
            return d_->Fail(e);
        }
        if (sqlite3_column_count(st) > 0) anySelect = true;
        qint64 ch = sqlite3_changes64(d_->db);
        if (ch == 0) ch = d_->handleState->viewRows;
        affected += ch;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (ownTrans && d_->StepControl(QStringLiteral("COMMIT"), err) != SQLITE_DONE) {
            if (!sqlite3_get_autocommit(d_->db)) sqlite3_exec(d_->db, "ROLLBACK", nullptr, nullptr, nullptr);
            return d_->Fail(err);
        }
    }
    if (wrap != Wrap::None) {
        const bool finished = wrap == Wrap::Own ? d_->StepControl(QStringLiteral("COMMIT"), err) == SQLITE_DONE
                                                : d_->ReleaseSavepoint(textSavepoint, savepoint, err);
        if (!finished) {
            undoWrap();
            return d_->Fail(err);
        }
    }
    if ((info.Kind == StatementKind::CreateTable || info.Kind == StatementKind::AlterTable) && !info.Table.isEmpty()) {
        if (!d_->ApplyStorageRules(info.Table, err)) return d_->Fail(err);
    }
    if (recordsAffected) *recordsAffected = isDml(info.Kind) ? affected : (anySelect ? -1 : 0);
    return d_->Ok();
}

bool Connection::BeginTrans()
{
    if (!d_->db)
        return d_->Fail(MakeError(ErrorCategory::Closed, ErrNo::Closed, QStringLiteral("连接已关闭，不能执行该操作。")));
    if (d_->inTrans)
        return d_->Fail(MakeError(ErrorCategory::Transaction, ErrNo::Transaction, QStringLiteral("事务已经开始，不能嵌套事务。")));
    Error err;
    if (d_->StepControl(QStringLiteral("BEGIN IMMEDIATE"), err) != SQLITE_DONE) return d_->Fail(err);
    d_->ForgetSavepoints();
    d_->inTrans = true;
    CountWriteTransaction(+1);
    return d_->Ok();
}

bool Connection::CommitTrans()
{
    if (!d_->db)
        return d_->Fail(MakeError(ErrorCategory::Closed, ErrNo::Closed, QStringLiteral("连接已关闭，不能执行该操作。")));
    if (!d_->inTrans)
        return d_->Fail(MakeError(ErrorCategory::Transaction, ErrNo::Transaction, QStringLiteral("没有已开始的事务。")));
    Error err;
    if (d_->StepControl(QStringLiteral("COMMIT"), err) != SQLITE_DONE) return d_->Fail(err);
    d_->ForgetSavepoints();
    d_->inTrans = false;
    CountWriteTransaction(-1);
    return d_->Ok();
}

bool Connection::RollbackTrans()
{
    if (!d_->db)
        return d_->Fail(MakeError(ErrorCategory::Closed, ErrNo::Closed, QStringLiteral("连接已关闭，不能执行该操作。")));
    if (!d_->inTrans)
        return d_->Fail(MakeError(ErrorCategory::Transaction, ErrNo::Transaction, QStringLiteral("没有已开始的事务。")));
    Error err;
    const int rc = d_->StepControl(QStringLiteral("ROLLBACK"), err);
    d_->ForgetSavepoints();
    d_->inTrans = false;
    CountWriteTransaction(-1);
    if (rc != SQLITE_DONE && !sqlite3_get_autocommit(d_->db)) return d_->Fail(err);
    return d_->Ok();
}

bool Connection::InTransaction() const { return d_->inTrans; }
const Error& Connection::LastError() const { return d_->lastError; }
void Connection::ClearError() { d_->lastError.Clear(); }
void Connection::SetRaiseErrors(bool on) { d_->raise = on; }
bool Connection::RaiseErrors() const { return d_->raise; }

void Connection::SetBusyTimeout(int ms)
{
    d_->busyMs = ms;
    if (d_->handleState) d_->handleState->busyMs = ms;
}

bool ApplyStorageRules(Connection& conn, const QString& table)
{
    auto d = conn.impl();
    if (!d->db)
        return d->Fail(MakeError(ErrorCategory::Closed, ErrNo::Closed, QStringLiteral("连接已关闭，不能执行该操作。")));
    Error err;
    if (!d->ApplyStorageRules(table, err)) return d->Fail(err);
    return d->Ok();
}

bool SetColumnDefault(Connection& conn, const QString& table, const QString& column, const QString& value)
{
    auto d = conn.impl();
    if (!d->db)
        return d->Fail(MakeError(ErrorCategory::Closed, ErrNo::Closed, QStringLiteral("连接已关闭，不能执行该操作。")));
    // One statement with its texts bound; `out` takes the first column of its first row.
    const auto run = [&](const char* sql, const QStringList& bound, QString* out) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(d->db, sql, -1, &st, nullptr) != SQLITE_OK)
            return false;
        for (int i = 0; i < bound.size(); ++i) {
            const QByteArray b = bound[i].toUtf8();
            sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW && out)
            *out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };
    QString definition, version;
    if (!run("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", {table}, &definition)
        || !run("PRAGMA schema_version", {}, &version))
        return d->Fail(SqliteError(d->db, sqlite3_extended_errcode(d->db)));
    // The column's definition runs from the comma (or parenthesis) before its name to the next
    // comma; the schema's types take no comma of their own.
    const QRegularExpression re(QStringLiteral("[(,]\\s*") + QRegularExpression::escape(column)
                                    + QStringLiteral("\\s[^,]*?\\bDEFAULT\\s+(-?[0-9.]+|'[^']*'|NULL)"),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(definition);
    if (!m.hasMatch())
        return d->Fail(MakeError(ErrorCategory::Argument, ErrNo::ItemNotFound,
                                 table + u'.' + column + QStringLiteral(" 没有默认值，不能更改。")));
    definition.replace(m.capturedStart(1), m.capturedLength(1), value);
    // The new version number makes every connection read the changed definition again.
    const QByteArray bump = "PRAGMA schema_version = " + QByteArray::number(version.toLongLong() + 1);
    bool ok = sqlite3_exec(d->db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr) == SQLITE_OK
              && run("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?", {definition, table}, nullptr)
              && sqlite3_exec(d->db, bump.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    const Error err = ok ? Error() : SqliteError(d->db, sqlite3_extended_errcode(d->db));
    sqlite3_exec(d->db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
    return ok ? d->Ok() : d->Fail(err);
}

int Connection::StructureVersion()
{
    if (!d_->db) {
        d_->Fail(MakeError(ErrorCategory::Closed, ErrNo::Closed, QStringLiteral("对象关闭时，不允许操作。")));
        return -1;
    }
    Error err;
    sqlite3_stmt* st = d_->PrepareNative(QStringLiteral("PRAGMA user_version"), err);
    int version = -1;
    if (st) {
        if (sqlite3_step(st) == SQLITE_ROW) version = sqlite3_column_int(st, 0);
        else err = SqliteError(d_->db, sqlite3_extended_errcode(d_->db));
        sqlite3_reset(st);
    }
    if (version < 0) {
        d_->Fail(err);
        return -1;
    }
    d_->Ok();
    return version;
}

bool Connection::SetStructureVersion(int version)
{
    if (!d_->db) return d_->Fail(MakeError(ErrorCategory::Closed, ErrNo::Closed, QStringLiteral("对象关闭时，不允许操作。")));
    Error err;
    if (d_->Step(QStringLiteral("PRAGMA user_version = %1").arg(version), err) != SQLITE_DONE) return d_->Fail(err);
    return d_->Ok();
}

qint64 Connection::LastInsertRowId() const { return d_->db ? sqlite3_last_insert_rowid(d_->db) : 0; }
sqlite3* Connection::Handle() const { return d_->db; }

} // namespace db
