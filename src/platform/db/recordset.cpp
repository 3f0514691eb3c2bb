/*
 * Loads a query's whole result into memory and gives cursor-style navigation, find, filter, sort
 * and single-row writes over it. Opening runs the one prepared statement to its end and stores
 * each value as a compact Cell in a CellStore, with texts in a TextArena and dates in a cache
 * keyed by PackDate. All of this lives in a RecordsetData that clones share. A view vector maps
 * visible rows to stored physical rows, so Filter and Sort only rebuild that vector and bookmarks
 * stay stable. Edits collect in a buffer that Update, or any move, writes as one INSERT or UPDATE
 * against the single table the columns come from.
 */
#include "recordset.h"

#include "dbimpl.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace db {

namespace detail {

// Row storage: one compact cell per value in fixed-size blocks, and the texts in one arena of
// large blocks. Loading a result makes no allocation per value and never copies what it has
// already stored, so a program that has run all day (with a fragmented heap) reads as fast as
// a fresh one. A value becomes a Variant only when it is read.
struct Cell {
    // Null is the first enumerator and the default, so a default-constructed Cell, which readCell
    // returns for SQL NULL, reads back as Null.
    enum Kind : quint8 { Null, Empty, Bool, Int16, Long, LongLong, Single, Double, Currency, Date, Text, Bytes };
    Kind kind = Null;
    // Only Text uses len; the characters themselves live in the TextArena at the position kept in
    // i.
    quint32 len = 0;          // Text: UTF-16 characters
    union {
        // One 8-byte slot holds either the integer payload or the floating value; kind says which
        // member was written, and valueOf reads only that one.
        qint64 i = 0;         // Bool, Int16, Long, Currency (raw), Date (packed), Text (arena position),
                              // Bytes (index into the byte arrays)
        double d;             // Single, Double
    };
};

// Grows by whole blocks and never moves a stored cell, so appending costs at most one block
// allocation, and a cell's address stays fixed while more cells are pushed.
class CellStore {
public:
    // Small enough to come from the ordinary heap (a one-row lookup allocates one block).
    static constexpr size_t kBlock = 256;   // cells per block (4 KiB)

    size_t size() const { return n_; }
    // The index splits into block and slot: with 256 cells a block, cell 300 is block 1, slot 44.
    Cell& operator[](size_t i) { return blocks_[i / kBlock][i % kBlock]; }
    const Cell& operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    void push_back(const Cell& c)
    {
        // A new block is needed only when every slot of the existing blocks is filled; its cells
        // start uninitialized and each one is assigned as it is pushed.
        if (n_ == blocks_.size() * kBlock) blocks_.push_back(std::make_unique_for_overwrite<Cell[]>(kBlock));
        (*this)[n_++] = c;
    }

private:
    std::vector<std::unique_ptr<Cell[]>> blocks_;
    size_t n_ = 0;
};

// Texts kept as UTF-16, so that reading one is a copy into its QString.
class TextArena {
public:
    static constexpr size_t kBlock = 4 * 1024;   // characters per block; a longer text has its own

    // Room for `n` characters: the place to write them.
    char16_t* reserve(size_t n, qint64& pos)
    {
        // A text that does not fit in what is left of the current block starts a new one, sized to
        // the text when that is longer than a block, so a text never spans two blocks.
        if (blocks_.empty() || used_ + n > kBlock) {
            blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(std::max(n, kBlock)));
            used_ = 0;
        }
        // The position packs the block index into the high 32 bits and the offset into the low
        // ones: offset 100 in the third block is (2 << 32) | 100, which at() splits back.
        pos = (qint64(blocks_.size() - 1) << 32) | qint64(used_);
        return blocks_.back().get() + used_;
    }
    // Marks `n` characters from the last reserve as used.
    void commit(size_t n)
    {
        used_ += n;
        // Keeps used_ within one block's size; a text longer than a block fills its own block, and
        // any later non-empty text then opens a new one.
        if (used_ > kBlock) used_ = kBlock;   // a block of its own
    }
    qint64 add(const char16_t* p, size_t n)
    {
        qint64 pos;
        char16_t* out = reserve(n, pos);
        // The copy is skipped for an empty text, which still gets a position.
        if (n) std::memcpy(out, p, n * sizeof(char16_t));
        commit(n);
        return pos;
    }
    // UTF-8 decoded into the arena; `n` characters come back.
    qint64 addUtf8(const char* p, size_t bytes, quint32& n)
    {
        qint64 pos;
        // One character of room per byte is always enough, because no UTF-8 sequence decodes to
        // more UTF-16 units than it has bytes; only the n characters actually written are
        // committed, so the rest of the room serves the next text.
        char16_t* out = reserve(bytes, pos);   // never more characters than bytes
        // The decoder is stateless, so each value decodes on its own without carrying a partial
        // sequence over from the previous one.
        QChar* end = decoder_.appendToBuffer(reinterpret_cast<QChar*>(out), QByteArrayView(p, qsizetype(bytes)));
        n = quint32(reinterpret_cast<char16_t*>(end) - out);
        commit(n);
        return pos;
    }
    const char16_t* at(qint64 pos) const { return blocks_[size_t(pos >> 32)].get() + (pos & 0xffffffff); }

private:
    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    size_t used_ = 0;
    QStringDecoder decoder_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// y-m-d h:m:s packed into one number (the key of the date cache).
qint64 PackDate(const int p[6])
{
    // Each part is scaled by the number of values the next can take (months up to 12, days up to
    // 31, hours below 24, minutes and seconds below 60), so two date-times share a key only when
    // all six parts match; fractions of a second are not part of it.
    return ((((qint64(p[0]) * 13 + p[1]) * 32 + p[2]) * 24 + p[3]) * 60 + p[4]) * 60 + p[5];
}

// Held through shared_ptr by a Recordset and its clones, so the stored rows, view, filter, sort
// and pending edit are common to all of them while each keeps its own position.
struct RecordsetData {
    QString source;           // as given to Open
    QString sql;              // the Access SQL run
    Params params;
    // Column names, declared types and origins, shared with the prepared statement that produced
    // them.
    std::shared_ptr<const ResultMeta> meta;
    std::vector<ColumnType> types;   // the declared types, expression columns decided by value
    int ncols = 0;
    const std::vector<ColumnMeta>& cols() const { return meta->cols; }

    // The cell of view row r, column c is at order[r] * ncols + c; rows are never removed from
    // here, only marked deleted.
    CellStore cells;          // row-major, by physical row
    TextArena texts;
    std::vector<QByteArray> bytes;        // the values of binary cells
    qint64 physical = 0;      // rows stored (deleted ones included)
    std::vector<char> deleted;            // by physical row
    std::vector<qint64> order;            // the rows in view (Filter, Sort) → physical row
    // Cells hold only the packed key, so every date value with the same six parts shares one
    // QDateTime here.
    QHash<qint64, QDateTime> dates;       // packed date → QDateTime, built once each
    QString filter, sort;

    // The row being edited or added.
    EditMode editMode = adEditNone;
    // The view row being edited while editMode is adEditInProgress; -1 while adding.
    qint64 editRow = -1;
    // Holds every column of the edited or new row; changed marks the ones that were set and so go
    // into the write.
    std::vector<vb::Variant> buffer;
    std::vector<char> changed;

    qint64 count() const { return qint64(order.size()); }
    // A bookmark is the physical row plus one, so it survives Filter and Sort and never equals the
    // 0 that Bookmark returns on failure.
    qint64 bookmarkOf(qint64 row) const { return order[size_t(row)] + 1; }

    Cell cellOf(const vb::Variant& v)
    {
        Cell c;
        switch (v.type()) {
        case vb::VarType::Empty: c.kind = Cell::Empty; break;
        case vb::VarType::Null: c.kind = Cell::Null; break;
        case vb::VarType::Boolean: c.kind = Cell::Bool; c.i = std::get<bool>(v.raw()); break;
        case vb::VarType::Integer: c.kind = Cell::Int16; c.i = std::get<qint16>(v.raw()); break;
        case vb::VarType::Long: c.kind = Cell::Long; c.i = std::get<qint32>(v.raw()); break;
        case vb::VarType::LongLong: c.kind = Cell::LongLong; c.i = std::get<qint64>(v.raw()); break;
        case vb::VarType::Single: c.kind = Cell::Single; c.d = std::get<float>(v.raw()); break;
        case vb::VarType::Double: c.kind = Cell::Double; c.d = std::get<double>(v.raw()); break;
        case vb::VarType::Currency: c.kind = Cell::Currency; c.i = std::get<vb::Currency>(v.raw()).raw; break;
        // The time is rebuilt from hours, minutes and seconds only, so milliseconds are dropped
        // and the cached value matches its key; the first QDateTime stored for a key is kept.
        case vb::VarType::Date: {
            const QDateTime& t = std::get<QDateTime>(v.raw());
            const int p[6] = {t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(), t.time().second()};
            c.kind = Cell::Date;
            c.i = PackDate(p);
            if (!dates.contains(c.i)) dates.insert(c.i, QDateTime(t.date(), QTime(p[3], p[4], p[5])));
            break;
        }
        case vb::VarType::Bytes:
            c.kind = Cell::Bytes;
            c.i = qint64(bytes.size());
            // The byte array is appended to the bytes vector, and the cell keeps its index there.
            bytes.push_back(std::get<QByteArray>(v.raw()));
            break;
        case vb::VarType::String: {
            const QString& t = std::get<QString>(v.raw());
            c.kind = Cell::Text;
            c.len = quint32(t.size());
            // The string's UTF-16 units are copied into the arena; len keeps their count.
            c.i = texts.add(reinterpret_cast<const char16_t*>(t.utf16()), size_t(t.size()));
            break;
        }
        }
        return c;
    }

    vb::Variant valueOf(const Cell& c) const
    {
        switch (c.kind) {
        case Cell::Null: return vb::Variant::null();
        case Cell::Empty: return vb::Variant();
        case Cell::Bool: return vb::Variant(c.i != 0);
        case Cell::Int16: return vb::Variant::integer(qint16(c.i));
        case Cell::Long: return vb::Variant(int(c.i));
        case Cell::LongLong: return vb::Variant(qint64(c.i));
        case Cell::Single: return vb::Variant::single(float(c.d));
        case Cell::Double: return vb::Variant(c.d);
        case Cell::Currency: return vb::Variant(vb::Currency::fromRaw(c.i));
        // A date reads back as the cached QDateTime for its key.
        case Cell::Date: return vb::Variant(dates.value(c.i));
        case Cell::Text: return vb::Variant(QString(reinterpret_cast<const QChar*>(texts.at(c.i)), qsizetype(c.len)));
        case Cell::Bytes: return vb::Variant(bytes[size_t(c.i)]);
        }
        return vb::Variant::null();
    }

    // By stored row, for Filter and Sort, which work over every stored row; cell, at and set below
    // go through the view instead.
    vb::Variant atPhysical(qint64 prow, int col) const { return valueOf(cells[size_t(prow * ncols + col)]); }
    const Cell& cell(qint64 row, int col) const { return cells[size_t(order[size_t(row)] * ncols + col)]; }
    vb::Variant at(qint64 row, int col) const { return valueOf(cell(row, col)); }
    // Replaces the cell in place; Update calls it only after the database write succeeded.
    void set(qint64 row, int col, const vb::Variant& v) { cells[size_t(order[size_t(row)] * ncols + col)] = cellOf(v); }

    // Stores a new row at the end of the view.
    void appendRow(const std::vector<vb::Variant>& row)
    {
        // The new row's cells go after all stored rows, so its physical number is the old count
        // and it appears at the end of the view whatever the filter or sort.
        for (const vb::Variant& v : row) cells.push_back(cellOf(v));
        deleted.push_back(0);
        order.push_back(physical++);
    }
    void eraseRow(qint64 row)
    {
        // The stored cells stay; only the mark and the view entry change, so other rows' bookmarks
        // still hold and later filters skip this row.
        deleted[size_t(order[size_t(row)])] = 1;
        order.erase(order.begin() + row);
    }

    // The cell of column `col` of the current result row; texts and plain numbers without
    // building a Variant, everything else as the column reading gives it.
    Cell readCell(sqlite3_stmt* st, int col, ColKind kind)
    {
        // The storage class of the actual value picks the fast path, since SQLite may store a
        // value in a class other than the declared type.
        const int storage = sqlite3_column_type(st, col);
        Cell c;
        // SQL NULL becomes the default Null cell without reading further.
        if (storage == SQLITE_NULL) return c;
        switch (kind) {
        case ColKind::Text:
        case ColKind::Memo:
        case ColKind::Expr:
            // Text stored as text goes straight from the statement's UTF-8 into the arena.
            if (storage == SQLITE_TEXT) {
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
                c.kind = Cell::Text;
                c.i = texts.addUtf8(p, size_t(sqlite3_column_bytes(st, col)), c.len);
                return c;
            }
            break;
        case ColKind::Double:
        case ColKind::Numeric:
            // Integer storage in a Double or Numeric column is read as a double, so the column
            // keeps one cell kind.
            if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
                c.kind = Cell::Double;
                c.d = sqlite3_column_double(st, col);
                return c;
            }
            break;
        case ColKind::Long:
            if (storage == SQLITE_INTEGER) {
                const sqlite3_int64 i = sqlite3_column_int64(st, col);
                // A value outside 32 bits becomes LongLong rather than being cut: 3000000000 is
                // stored as LongLong.
                c.kind = (i >= INT32_MIN && i <= INT32_MAX) ? Cell::Long : Cell::LongLong;
                c.i = i;
                return c;
            }
            break;
        case ColKind::Date:
            if (storage == SQLITE_TEXT) {
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
                const int n = sqlite3_column_bytes(st, col);
                int parts[6];
                // The text is split into parts first; the full QDateTime is parsed only the first
                // time its key turns up.
                if (ParseDateParts(p, n, parts)) {
                    const qint64 key = PackDate(parts);
                    auto it = dates.constFind(key);
                    if (it == dates.constEnd()) {
                        const QDateTime d = ParseDateText(p, n);
                        // A text that does not give a valid date leaves the switch and falls back
                        // to the generic reading below.
                        if (!d.isValid()) break;
                        dates.insert(key, d);
                    }
                    c.kind = Cell::Date;
                    c.i = key;
                    return c;
                }
            }
            break;
        default:
            break;
        }
        // Every case not handled above, whether another kind or a value stored in an unexpected
        // class, goes through ColumnValue and cellOf.
        return cellOf(ColumnValue(st, col, kind));
    }
};

namespace {

// Runs a prepared write, inside its own IMMEDIATE transaction when none is open.
bool runWrite(ConnectionImpl& c, sqlite3_stmt* st, qint64& changes, Error& err)
{
    // Autocommit on means no transaction is open; the write then opens and ends its own, while
    // inside a caller's transaction it leaves commit or rollback to the caller.
    const bool own = sqlite3_get_autocommit(c.db);
    // BEGIN IMMEDIATE takes the write lock up front, so a busy database fails here before the
    // statement runs.
    if (own && sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        err = SqliteError(c.db, sqlite3_extended_errcode(c.db));
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return false;
    }
    int rc;
    // Any rows a write returns are stepped past until it finishes.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) err = SqliteError(c.db, sqlite3_extended_errcode(c.db));
    // The count of rows the statement changed; Update and Delete demand exactly one.
    changes = sqlite3_changes64(c.db);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (own) {
        if (rc == SQLITE_DONE) {
            if (sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
                err = SqliteError(c.db, sqlite3_extended_errcode(c.db));
                // A failed commit is rolled back, so the connection returns to autocommit.
                sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
        } else {
            sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    return rc == SQLITE_DONE;
}

// The primary-key columns of a table, in key order, with the declared kinds of all columns.
struct TableInfo {
    QStringList pk;
    QHash<QString, ColKind> kinds;   // upper-cased column → kind
};

bool tableInfo(ConnectionImpl& c, const QString& db, const QString& table, TableInfo& out, Error& err)
{
    // table_info gives one row per column: column 1 is its name, 2 its declared type, 5 its place
    // in the primary key (0 when not part of it).
    const QString sql = QStringLiteral("PRAGMA ") + QuoteName(db) + QStringLiteral(".table_info(") + QuoteName(table) + u')';
    sqlite3_stmt* st = nullptr;
    QByteArray q = sql.toUtf8();
    // Prepared directly and finalized below, outside the connection's statement cache.
    if (sqlite3_prepare_v2(c.db, q.constData(), -1, &st, nullptr) != SQLITE_OK) {
        err = SqliteError(c.db, sqlite3_extended_errcode(c.db));
        return false;
    }
    // Keyed by key position, so values() gives the key columns in key order: B at position 2 and A
    // at 1 come out as A, B.
    QMap<int, QString> pk;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        out.kinds.insert(name.toUpper(), TypeFromDecl(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))).kind);
        int k = sqlite3_column_int(st, 5);
        if (k > 0) pk.insert(k, name);
    }
    sqlite3_finalize(st);
    out.pk = pk.values();
    return true;
}

Error notUpdatable()
{
    return MakeError(ErrorCategory::Other, ErrNo::Other, QStringLiteral("该记录集不能更新：字段不是来自同一个表。"));
}

Error noCurrent()
{
    return MakeError(ErrorCategory::Position, ErrNo::NoCurrentRecord, QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除，所需的操作要求一个当前的记录。"));
}

Error closedError()
{
    return MakeError(ErrorCategory::Closed, ErrNo::Closed, QStringLiteral("对象关闭时，不允许操作。"));
}

} // namespace
} // namespace detail

using namespace detail;

// ---- Field ---------------------------------------------------------------------------------

QString Field::Name() const { return rs_ && rs_->d_ ? rs_->d_->cols()[size_t(index_)].name : QString(); }
DataType Field::Type() const { return rs_ && rs_->d_ ? rs_->d_->types[size_t(index_)].adoType : adEmpty; }
qint64 Field::DefinedSize() const { return rs_ && rs_->d_ ? rs_->d_->types[size_t(index_)].size : 0; }

vb::Variant Field::Value() const
{
    if (!rs_) return vb::Variant::null();
    // A Field of a closed recordset reports the closed error, throwing when the connection raises,
    // and reads Null.
    if (!rs_->d_) { rs_->fail(closedError()); return vb::Variant::null(); }
    RecordsetData& d = *rs_->d_;
    // While a row is being added, or the current row is being edited, the typed value shows
    // instead of the stored one.
    if (d.editMode == adEditAdd || (d.editMode == adEditInProgress && d.editRow == rs_->pos_))
        return d.buffer[size_t(index_)];
    if (!rs_->hasRow()) { rs_->fail(noCurrent()); return vb::Variant::null(); }
    return d.at(rs_->pos_, index_);
}

bool Field::SetValue(const vb::Variant& v)
{
    if (!rs_) return false;
    if (!rs_->d_) return rs_->fail(closedError());
    RecordsetData& d = *rs_->d_;
    // The first SetValue on a row begins an edit; an edit pending on another row is written first
    // by Update, and a failure there stops this call.
    if (d.editMode == adEditNone || (d.editMode == adEditInProgress && d.editRow != rs_->pos_)) {
        if (d.editMode != adEditNone && !rs_->flushEdit()) return false;
        if (!rs_->hasRow()) return rs_->fail(noCurrent());
        d.editMode = adEditInProgress;
        d.editRow = rs_->pos_;
        d.buffer.clear();
        // The buffer starts as a copy of the whole current row, so Update writes only the columns
        // marked changed while Value still sees the rest.
        for (int i = 0; i < d.ncols; ++i) d.buffer.push_back(d.at(rs_->pos_, i));
        d.changed.assign(size_t(d.ncols), 0);
    }
    // In add mode the buffer already exists and the value goes straight into it.
    d.buffer[size_t(index_)] = v;
    d.changed[size_t(index_)] = 1;
    return rs_->ok();
}

// ---- Recordset -----------------------------------------------------------------------------

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

// Records the error; on a connection set to raise it throws instead, so a returned false is seen
// only on a non-raising connection.
bool Recordset::fail(const Error& e) const
{
    // The cast lets const readers such as Bookmark and Field::Value report errors.
    auto* self = const_cast<Recordset*>(this);
    self->error_ = e;
    if (conn_ && conn_->raise) throw Exception(e);
    return false;
}

// Unlike fail, throws whatever the connection's setting, for calls that cannot return an error,
// such as Fields.
void Recordset::raise(const Error& e) const
{
    const_cast<Recordset*>(this)->error_ = e;
    throw Exception(e);
}

// Every successful call clears the last error.
bool Recordset::ok() const
{
    const_cast<Recordset*>(this)->error_.Clear();
    return true;
}

bool Recordset::hasRow() const
{
    // After a Delete, pos_ already points at the row that followed the deleted one; deletedHere_
    // keeps that row from counting as current until the next move.
    return d_ && pos_ >= 0 && pos_ < d_->count() && !deletedHere_;
}

const Error& Recordset::LastError() const { return error_; }
QString Recordset::Source() const { return d_ ? d_->sql : QString(); }
ObjectState Recordset::State() const { return d_ ? adStateOpen : adStateClosed; }

bool Recordset::Open(const QString& source, Connection& conn, const Params& params)
{
    return openOn(source, conn.impl(), params);
}

bool Recordset::openOn(const QString& source, std::shared_ptr<ConnectionImpl> conn, const Params& params)
{
    // Any previous result is dropped first, so a failed open leaves the recordset closed.
    d_.reset();
    conn_ = std::move(conn);
    pos_ = 0;
    deletedHere_ = false;
    if (!conn_->db) return fail(closedError());

    QString sql = source.trimmed();
    // A bare table name, bracketed or free of spaces, quotes, brackets, parentheses, commas and
    // semicolons, opens the whole table; the word SELECT on its own is left as it is.
    static const QRegularExpression plainName(QStringLiteral(R"(^(\[[^\]]+\]|[^\s\[\]'"(),;]+)$)"));
    if (plainName.match(sql).hasMatch() && sql.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) != 0)
        sql = QStringLiteral("SELECT * FROM ") + sql;

    Error err;
    // The connection prepares the text and may hand back statements it prepared before; a source
    // made of several statements is refused.
    Prepared* p = conn_->Prepare(sql, err);
    if (!p) return fail(err);
    if (p->stmts.size() != 1)
        return fail(MakeError(ErrorCategory::Syntax, ErrNo::Syntax, QStringLiteral("记录集只能打开一条查询语句。")));
    sqlite3_stmt* st = p->stmts.front();

    auto d = std::make_shared<RecordsetData>();
    d->source = source;
    d->sql = sql;
    d->params = params;
    const int np = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= np; ++i) {
        // Parameters bind by position; missing ones bind NULL and extra ones are ignored.
        if (i - 1 < params.size()) BindVariant(st, i, params[i - 1]);
        else sqlite3_bind_null(st, i);
    }
    const int n = sqlite3_column_count(st);
    // The reprepare count changes when SQLite recompiles the statement, for example after a schema
    // change that may alter its columns; the metadata is rebuilt then, or when the column count
    // differs, and otherwise reused from the cached statement.
    const int stamp = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (!p->meta || p->metaStamp != stamp || int(p->meta->cols.size()) != n) {
        auto meta = std::make_shared<ResultMeta>();
        meta->cols.resize(size_t(n));
        meta->kinds.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            ColumnMeta& m = meta->cols[size_t(i)];
            m.name = QString::fromUtf8(sqlite3_column_name(st, i));
            m.type = TypeFromDecl(sqlite3_column_decltype(st, i));
            if (const char* t = sqlite3_column_table_name(st, i)) m.originTable = QString::fromUtf8(t);
            if (const char* o = sqlite3_column_origin_name(st, i)) m.originColumn = QString::fromUtf8(o);
            if (const char* b = sqlite3_column_database_name(st, i)) m.originDb = QString::fromUtf8(b);
            meta->kinds[size_t(i)] = m.type.kind;
            const QString up = m.name.toUpper();
            // A repeated column name maps to its first column.
            if (!meta->byName.contains(up)) meta->byName.insert(up, i);
        }
        p->meta = std::move(meta);
        p->metaStamp = stamp;
    }
    d->meta = p->meta;
    d->ncols = n;
    const std::vector<ColKind>& kinds = d->meta->kinds;
    int rc;
    // The whole result is read now; from here on the recordset works without the statement.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) d->cells.push_back(d->readCell(st, i, kinds[size_t(i)]));
        d->order.push_back(d->physical++);
    }
    // Sized once after loading, when the row count is known.
    d->deleted.assign(size_t(d->physical), 0);
    // On a failed step the statement is still reset and unbound for its next user, and d is
    // dropped, so the recordset stays closed.
    if (rc != SQLITE_DONE) {
        Error e = SqliteError(conn_->db, sqlite3_extended_errcode(conn_->db));
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return fail(e);
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    // An expression column takes the type of its first value.
    const qint64 rows = d->count();
    d->types.resize(size_t(n));
    // Expression columns have no declared type, so the first non-NULL value decides: first values
    // NULL then 3 give adInteger of size 4, while text, or NULL in every row, leaves adVarWChar of
    // 255.
    for (int i = 0; i < n; ++i) {
        ColumnType& t = d->types[size_t(i)];
        t = d->cols()[size_t(i)].type;
        if (t.kind != ColKind::Expr) continue;
        t.adoType = adVarWChar;
        t.size = 255;
        for (qint64 r = 0; r < rows; ++r) {
            const Cell& c = d->cell(r, i);
            if (c.kind == Cell::Null) continue;
            switch (c.kind) {
            case Cell::Long: t.adoType = adInteger; t.size = 4; break;
            case Cell::LongLong: t.adoType = adBigInt; t.size = 8; break;
            case Cell::Double: t.adoType = adDouble; t.size = 8; break;
            case Cell::Date: t.adoType = adDate; t.size = 8; break;
            case Cell::Bytes: t.adoType = adLongVarBinary; t.size = 2147483647; break;
            default: break;
            }
            // This break ends the row loop at the first non-NULL value.
            break;
        }
    }
    d_ = std::move(d);
    return ok();
}

bool Recordset::Close()
{
    // Closing a recordset that is already closed is reported as an error.
    if (!d_) return fail(closedError());
    d_.reset();
    pos_ = 0;
    deletedHere_ = false;
    return ok();
}

bool Recordset::Requery()
{
    if (!d_ || !conn_) return fail(closedError());
    if (!flushEdit()) return false;
    // Copied because openOn drops d_, which holds them, before it uses them.
    const QString source = d_->source;
    const Params params = d_->params;
    return openOn(source, conn_, params);
}

// pos_ runs from -1 (before the first row) to count (after the last); an empty recordset is at
// both ends.
bool Recordset::Eof() const { return !d_ || pos_ >= d_->count(); }
bool Recordset::Bof() const { return !d_ || pos_ < 0 || d_->count() == 0; }

bool Recordset::flushEdit()
{
    if (!d_ || d_->editMode == adEditNone) return true;
    return Update();
}

bool Recordset::MoveFirst()
{
    if (!d_) return fail(closedError());
    if (!flushEdit()) return false;
    pos_ = 0;
    deletedHere_ = false;
    return ok();
}

bool Recordset::MoveLast()
{
    if (!d_) return fail(closedError());
    if (!flushEdit()) return false;
    // An empty recordset stays at 0, which is both BOF and EOF.
    pos_ = d_->count() == 0 ? 0 : d_->count() - 1;
    deletedHere_ = false;
    return ok();
}

bool Recordset::MoveNext()
{
    if (!d_) return fail(closedError());
    if (!flushEdit()) return false;
    if (Eof()) return fail(noCurrent());
    // After a Delete the following row already sits at pos_, so MoveNext only makes it current.
    if (deletedHere_) deletedHere_ = false;
    else ++pos_;
    return ok();
}

bool Recordset::MovePrevious()
{
    if (!d_) return fail(closedError());
    if (!flushEdit()) return false;
    if (Bof()) return fail(noCurrent());
    // From a deleted position, pos_ - 1 is the row before the deleted one, since erasing it
    // shifted nothing before it.
    --pos_;
    deletedHere_ = false;
    return ok();
}

bool Recordset::Move(qint64 n)
{
    if (!d_) return fail(closedError());
    if (!flushEdit()) return false;
    // A move of zero is allowed anywhere; a move toward an end the recordset already stands at
    // fails.
    if (n != 0 && ((n > 0 && Eof()) || (n < 0 && Bof()))) return fail(noCurrent());
    // After a Delete, pos_ already counts as one step forward: with view row 3 deleted, Move(1)
    // lands on pos_ 3, the row that followed it; overshooting is held at -1 or count, BOF or EOF.
    qint64 target = pos_ + n - ((deletedHere_ && n > 0) ? 1 : 0);
    deletedHere_ = false;
    if (target < 0) target = -1;
    if (target > d_->count()) target = d_->count();
    pos_ = target;
    return ok();
}

qint64 Recordset::RecordCount() const { return d_ ? d_->count() : -1; }

qint64 Recordset::AbsolutePosition() const
{
    // adPosBOF also covers an empty recordset.
    if (!d_ || d_->count() == 0 || pos_ < 0) return adPosBOF;
    if (pos_ >= d_->count()) return adPosEOF;
    return pos_ + 1;
}

bool Recordset::SetAbsolutePosition(qint64 p)
{
    if (!d_) return fail(closedError());
    // Checked before flushing, so an out-of-range position leaves a pending edit unwritten.
    if (p < 1 || p > d_->count())
        return fail(MakeError(ErrorCategory::Argument, ErrNo::ItemNotFound, QStringLiteral("记录位置超出范围。")));
    if (!flushEdit()) return false;
    pos_ = p - 1;
    deletedHere_ = false;
    return ok();
}

qint64 Recordset::Bookmark() const
{
    // Without a current row it reports the error and returns 0, which no bookmark takes.
    if (!hasRow()) { fail(noCurrent()); return 0; }
    return d_->bookmarkOf(pos_);
}

bool Recordset::SetBookmark(qint64 bm)
{
    if (!d_) return fail(closedError());
    // A linear search of the view; the bookmark of a deleted row or one hidden by the filter is
    // not found.
    for (size_t i = 0; i < d_->order.size(); ++i) {
        if (d_->order[i] + 1 == bm) {
            if (!flushEdit()) return false;
            pos_ = qint64(i);
            deletedHere_ = false;
            return ok();
        }
    }
    return fail(MakeError(ErrorCategory::Position, ErrNo::NoCurrentRecord, QStringLiteral("书签无效。")));
}

int Recordset::FieldCount() const { return d_ ? d_->ncols : 0; }

Field Recordset::Fields(int index)
{
    // Fields throws rather than returning, since a Field cannot carry the error.
    if (!d_) raise(closedError());
    if (index < 0 || index >= d_->ncols)
        raise(MakeError(ErrorCategory::Argument, ErrNo::ItemNotFound,
                        QStringLiteral("在对应所需名称或序数的集合中，未找到项目。（%1）").arg(index)));
    return Field(this, index);
}

Field Recordset::Fields(const QString& name)
{
    if (!d_) raise(closedError());
    const int i = FieldIndex(name);
    if (i < 0)
        raise(MakeError(ErrorCategory::Argument, ErrNo::ItemNotFound,
                        QStringLiteral("在对应所需名称或序数的集合中，未找到项目。（%1）").arg(name)));
    return Field(this, i);
}

int Recordset::FieldIndex(const QString& name) const
{
    if (!d_) return -1;
    // Names are trimmed and compared upper-cased; a repeated name finds its first column.
    return d_->meta->byName.value(name.trimmed().toUpper(), -1);
}

bool Recordset::HasField(const QString& name) const { return FieldIndex(name) >= 0; }

QStringList Recordset::FieldNames() const
{
    QStringList r;
    if (d_)
        for (const auto& c : d_->cols()) r << c.name;
    return r;
}

EditMode Recordset::GetEditMode() const { return d_ ? d_->editMode : adEditNone; }

// The clone shares the stored rows, view and pending edit, and starts at the first row with its
// own position.
Recordset Recordset::Clone()
{
    Recordset r;
    if (!d_) { fail(closedError()); return r; }
    r.d_ = d_;
    r.conn_ = conn_;
    r.pos_ = 0;
    return r;
}

// ---- Find ----------------------------------------------------------------------------------

namespace {

struct Criterion {
    // op is upper-cased, one of =, <>, <, >, <=, >= or LIKE; like holds the compiled pattern only
    // for LIKE.
    int col = -1;
    QString op;
    vb::Variant value;
    QRegularExpression like;
};

bool parseCriterion(const QString& text, Recordset& rs, Criterion& c, QString& err)
{
    // The field name is bracketed or runs up to a space or operator character; two-character
    // operators are tried first, so "<=" is not read as "<"; the value is the rest, trimmed.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\[[^\]]+\]|[^\s=<>!]+)\s*(<=|>=|<>|=|<|>|\bLIKE\b)\s*(.*?)\s*$)"), QRegularExpression::CaseInsensitiveOption);
    auto m = re.match(text);
    if (!m.hasMatch()) { err = QStringLiteral("查找条件格式错误：%1").arg(text); return false; }
    QString name = m.captured(1);
    if (name.startsWith(u'[')) name = name.mid(1, name.size() - 2);
    c.col = rs.FieldIndex(name);
    if (c.col < 0) { err = QStringLiteral("在对应所需名称或序数的集合中，未找到项目。（%1）").arg(name); return false; }
    c.op = m.captured(2).toUpper();
    QString v = m.captured(3);
    // Quoted with ' or ", where a doubled quote stands for one: 'it''s' gives it's.
    if (v.size() >= 2 && (v.startsWith(u'\'') || v.startsWith(u'"')) && v.endsWith(v[0])) {
        QChar q = v[0];
        v = v.mid(1, v.size() - 2);
        v.replace(QString(2, q), QString(q));
        c.value = vb::Variant(v);
    } else if (v.size() >= 2 && v.startsWith(u'#') && v.endsWith(u'#')) {
        // A date text between # signs that does not parse is an error, not a string.
        QDateTime d = ParseDateText(v.mid(1, v.size() - 2).trimmed());
        if (!d.isValid()) { err = QStringLiteral("查找条件中的日期错误：%1").arg(v); return false; }
        c.value = vb::Variant(d);
    } else if (v.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0) {
        c.value = vb::Variant::null();
    } else {
        bool ok = false;
        // Anything else must be a number; bare words other than Null are rejected.
        double x = v.toDouble(&ok);
        if (!ok) { err = QStringLiteral("查找条件中的值错误：%1").arg(v); return false; }
        c.value = vb::Variant(x);
    }
    // * or % match any run, ? or _ one character, and everything else stands for itself; the
    // pattern must cover the whole value, ignoring case, so 'ab*' matches "ABC" but not "cab".
    if (c.op == u"LIKE") {
        QString pat = c.value.toString();
        QString rx;
        for (QChar ch : pat) {
            if (ch == u'*' || ch == u'%') rx += QStringLiteral(".*");
            else if (ch == u'?' || ch == u'_') rx += u'.';
            else rx += QRegularExpression::escape(QString(ch));
        }
        c.like = QRegularExpression(QRegularExpression::anchoredPattern(rx), QRegularExpression::CaseInsensitiveOption);
    }
    return true;
}

// -1, 0, 1 comparing a field value with the criterion's value; 2 when they do not compare.
int compareValues(const vb::Variant& field, const vb::Variant& crit)
{
    // NULL compares with nothing; only the Null checks in matches can select it.
    if (field.isNull() || crit.isNull()) return 2;
    if (field.isBytes() || crit.isBytes()) {
        // Bytes compare only with bytes.
        if (!field.isBytes() || !crit.isBytes()) return 2;
        const int r = field.toBytes().compare(crit.toBytes());
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    if (field.isDate() || crit.isDate()) {
        // A date on either side makes the other side be read as date text; text that does not
        // parse gives 2.
        QDateTime a = field.isDate() ? field.toDate() : ParseDateText(field.toString());
        QDateTime b = crit.isDate() ? crit.toDate() : ParseDateText(crit.toString());
        if (!a.isValid() || !b.isValid()) return 2;
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (field.isString() || crit.isString()) {
        if (field.isString() && crit.isString()) {
            // Two texts compare without regard to case.
            int r = field.toString().compare(crit.toString(), Qt::CaseInsensitive);
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        bool ok1 = true, ok2 = true;
        // Text against a number is read as a number where it can be: "10" against 9 gives 1, while
        // "abc" against 9 falls back to comparing the texts "abc" and "9".
        double a = field.isString() ? field.toString().trimmed().toDouble(&ok1) : field.toDouble();
        double b = crit.isString() ? crit.toString().trimmed().toDouble(&ok2) : crit.toDouble();
        if (!ok1 || !ok2) {
            int r = field.toString().compare(crit.toString(), Qt::CaseInsensitive);
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    // Remaining kinds, such as numbers, booleans and currency, compare as doubles.
    double a = field.toDouble(), b = crit.toDouble();
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool matches(const Criterion& c, const vb::Variant& v)
{
    // LIKE never matches NULL; the field value is matched as text.
    if (c.op == u"LIKE") return !v.isNull() && c.like.match(v.toString()).hasMatch();
    // A Null criterion: "= Null" finds NULL fields, "<> Null" non-NULL ones, and any other
    // operator finds nothing.
    if (c.value.isNull()) return c.op == u"=" ? v.isNull() : (c.op == u"<>" ? !v.isNull() : false);
    int r = compareValues(v, c.value);
    // Values that do not compare never match, for <> too.
    if (r == 2) return false;
    if (c.op == u"=") return r == 0;
    if (c.op == u"<>") return r != 0;
    if (c.op == u"<") return r < 0;
    if (c.op == u">") return r > 0;
    if (c.op == u"<=") return r <= 0;
    // Only >= is left.
    return r >= 0;
}

} // namespace

bool Recordset::Find(const QString& criteria, qint64 skip, SearchDirection dir)
{
    if (!d_) return fail(closedError());
    if (!flushEdit()) return false;
    Criterion c;
    QString err;
    if (!parseCriterion(criteria, *this, c, err))
        return fail(MakeError(ErrorCategory::Argument, ErrNo::Syntax, err));
    const qint64 n = d_->count();
    // The search starts skip rows from the current one in its direction, the current row included
    // when skip is 0.
    qint64 i = pos_ + (dir == adSearchForward ? skip : -skip);
    // After a Delete, pos_ already holds the following row, so a backward search steps back one
    // more to start at the row before the deleted one.
    if (deletedHere_ && dir == adSearchBackward) --i;
    deletedHere_ = false;
    if (dir == adSearchForward) {
        if (i < 0) i = 0;
        for (; i < n; ++i)
            if (matches(c, d_->at(i, c.col))) { pos_ = i; return ok(); }
        // No match is not an error: the position moves past the end (EOF), or before the start
        // (BOF) below, and the call succeeds.
        pos_ = n;
    } else {
        if (i >= n) i = n - 1;
        for (; i >= 0; --i)
            if (matches(c, d_->at(i, c.col))) { pos_ = i; return ok(); }
        pos_ = -1;
    }
    return ok();
}

// ---- Filter and Sort ---------------------------------------------------------------------

namespace {

// Splits `text` at the word `word` (AND, OR) standing outside quotes, dates and brackets.
QStringList splitAtWord(const QString& text, QLatin1String word)
{
    QStringList parts;
    QChar quote;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        // Quotes, #dates# and [names] are skipped whole, so a word inside them does not split.
        if (c == u'\'' || c == u'"' || c == u'#') { quote = c; continue; }
        if (c == u'[') { quote = u']'; continue; }
        // The word must stand between whitespace on both sides: "A = 1 AND B = 2" splits into "A =
        // 1" and " B = 2", while "BAND" or a trailing "AND" does not split; parts keep their
        // spaces, which parseCriterion allows.
        if (c.isSpace() && text.mid(i + 1, word.size()).compare(word, Qt::CaseInsensitive) == 0
            && i + 1 + word.size() < text.size() && text[i + 1 + word.size()].isSpace()) {
            parts << text.mid(start, i - start);
            start = i + 1 + int(word.size());
            i = start - 1;
        }
    }
    parts << text.mid(start);
    return parts;
}

struct SortKey {
    int col = -1;
    bool desc = false;
};

} // namespace

vb::Variant Recordset::Value(qint64 row, int field) const
{
    // Reads straight through the view, with no current row, edit buffer or error involved;
    // out-of-range arguments give Null.
    if (!d_ || row < 0 || row >= d_->count() || field < 0 || field >= d_->ncols) return vb::Variant::null();
    return d_->at(row, field);
}

QString Recordset::Filter() const { return d_ ? d_->filter : QString(); }
QString Recordset::Sort() const { return d_ ? d_->sort : QString(); }

bool Recordset::SetFilter(const QString& criteria)
{
    if (!d_) return fail(closedError());
    // Filter and sort are rebuilt together; each setter passes the other's current text.
    return rebuildView(criteria.trimmed(), d_->sort);
}

bool Recordset::SetSort(const QString& keys)
{
    if (!d_) return fail(closedError());
    return rebuildView(d_->filter, keys.trimmed());
}

bool Recordset::rebuildView(const QString& filter, const QString& sort)
{
    if (!flushEdit()) return false;
    // The filter: OR of groups, each an AND of criteria.
    std::vector<std::vector<Criterion>> groups;
    if (!filter.isEmpty()) {
        // OR binds more loosely than AND: "A = 1 AND B = 2 OR C = 3" keeps rows matching both of
        // the first two, or the third.
        for (const QString& g : splitAtWord(filter, QLatin1String("OR"))) {
            std::vector<Criterion> group;
            for (const QString& text : splitAtWord(g, QLatin1String("AND"))) {
                Criterion c;
                QString err;
                // A bad criterion, or a bad sort column below, returns before the view is touched,
                // so the old filter, sort and position remain.
                if (!parseCriterion(text, *this, c, err))
                    return fail(MakeError(ErrorCategory::Argument, ErrNo::Syntax, err));
                group.push_back(std::move(c));
            }
            groups.push_back(std::move(group));
        }
    }
    std::vector<SortKey> keys;
    if (!sort.isEmpty()) {
        for (QString part : sort.split(u',')) {
            part = part.trimmed();
            SortKey k;
            // Each key may end in DESC or ASC: "[Price] DESC" sorts on Price from high to low.
            if (part.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) { k.desc = true; part.chop(5); }
            else if (part.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) part.chop(4);
            part = part.trimmed();
            if (part.startsWith(u'[') && part.endsWith(u']')) part = part.mid(1, part.size() - 2);
            k.col = FieldIndex(part);
            if (k.col < 0)
                return fail(MakeError(ErrorCategory::Argument, ErrNo::ItemNotFound,
                                      QStringLiteral("在对应所需名称或序数的集合中，未找到项目。（%1）").arg(part)));
            keys.push_back(k);
        }
    }
    RecordsetData& d = *d_;
    std::vector<qint64> order;
    // The view is rebuilt from every stored row not deleted, so added rows and rows an earlier
    // filter hid are judged afresh.
    for (qint64 r = 0; r < d.physical; ++r) {
        if (d.deleted[size_t(r)]) continue;
        // An empty filter keeps every row; otherwise a row stays when every criterion of at least
        // one group matches.
        bool keep = groups.empty();
        for (const auto& group : groups) {
            bool all = true;
            for (const Criterion& c : group)
                if (!matches(c, d.atPhysical(r, c.col))) { all = false; break; }
            if (all) { keep = true; break; }
        }
        if (keep) order.push_back(r);
    }
    if (!keys.empty()) {
        // Stable, so rows equal on every key keep their stored order.
        std::stable_sort(order.begin(), order.end(), [&](qint64 a, qint64 b) {
            for (const SortKey& k : keys) {
                const vb::Variant va = d.atPhysical(a, k.col), vb_ = d.atPhysical(b, k.col);
                int r;
                // NULL sorts before any value ascending and after all of them descending; values
                // that do not compare count as equal.
                if (va.isNull() || vb_.isNull()) r = va.isNull() == vb_.isNull() ? 0 : (va.isNull() ? -1 : 1);
                else r = compareValues(va, vb_);
                if (r == 2) r = 0;
                if (r != 0) return k.desc ? r > 0 : r < 0;
            }
            return false;
        });
    }
    d.order = std::move(order);
    d.filter = filter;
    d.sort = sort;
    // A new view always starts at its first row.
    pos_ = 0;
    deletedHere_ = false;
    return ok();
}

// ---- changes -------------------------------------------------------------------------------

bool Recordset::AddNew()
{
    if (!d_) return fail(closedError());
    if (!flushEdit()) return false;
    d_->editMode = adEditAdd;
    d_->editRow = -1;
    // Every column starts Null with nothing marked changed; Update inserts only the columns set
    // after this.
    d_->buffer.assign(size_t(d_->ncols), vb::Variant::null());
    d_->changed.assign(size_t(d_->ncols), 0);
    return ok();
}

bool Recordset::CancelUpdate()
{
    if (!d_) return fail(closedError());
    // Drops the buffer without writing; Update also calls it to clear the edit state after a
    // successful write.
    d_->editMode = adEditNone;
    d_->editRow = -1;
    d_->buffer.clear();
    d_->changed.clear();
    return ok();
}

namespace {

// The one table that the given columns come from; empty (and an error) when none or several.
bool targetTable(const RecordsetData& d, const std::vector<int>& cols, QString& db, QString& table)
{
    table.clear();
    for (int i : cols) {
        const ColumnMeta& m = d.cols()[size_t(i)];
        // Columns with no origin table, such as expressions, do not decide the table.
        if (m.originTable.isEmpty()) continue;
        if (table.isEmpty()) { table = m.originTable; db = m.originDb; }
        else if (m.originTable.compare(table, Qt::CaseInsensitive) != 0) return false;
    }
    // False also when every column is an expression.
    return !table.isEmpty();
}

// WHERE text and values that find the row `row` (its values as read) in `table`.
void rowCriteria(RecordsetData& d, qint64 row, const QString& db, const QString& table, const TableInfo& ti,
                 QString& where, Params& values)
{
    // By primary key when the result holds every key column.
    QList<int> keyCols;
    // The primary key is used only when every key column appears in the result from this table; a
    // table with no declared key, or a result missing one key column, falls through to matching by
    // values.
    for (const QString& k : ti.pk) {
        int found = -1;
        for (int i = 0; i < d.ncols; ++i) {
            const ColumnMeta& m = d.cols()[size_t(i)];
            if (m.originTable.compare(table, Qt::CaseInsensitive) == 0 && m.originColumn.compare(k, Qt::CaseInsensitive) == 0) { found = i; break; }
        }
        if (found < 0) { keyCols.clear(); break; }
        keyCols << found;
    }
    QStringList parts;
    if (!keyCols.isEmpty()) {
        for (int i : keyCols) {
            // IS rather than = so that a NULL key value matches a NULL stored value.
            parts << QuoteName(d.cols()[size_t(i)].originColumn) + QStringLiteral(" IS ?");
            // Values come from the stored row, not the edit buffer, so the row is found as it was
            // read.
            values << d.at(row, i);
        }
        where = parts.join(QStringLiteral(" AND "));
        return;
    }
    // Otherwise by the values read, one row only.
    QSet<QString> seen;
    // Each column of the table in the result is matched once, even when the result shows it twice;
    // the LIMIT 1 sub-select picks a single rowid, so when several table rows hold the same values
    // only one of them is written.
    for (int i = 0; i < d.ncols; ++i) {
        const ColumnMeta& m = d.cols()[size_t(i)];
        if (m.originTable.compare(table, Qt::CaseInsensitive) != 0) continue;
        if (seen.contains(m.originColumn.toUpper())) continue;
        seen.insert(m.originColumn.toUpper());
        parts << QuoteName(m.originColumn) + QStringLiteral(" IS ?");
        values << d.at(row, i);
    }
    where = QStringLiteral("rowid = (SELECT rowid FROM ") + QuoteName(db) + u'.' + QuoteName(table)
            + QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1)");
}

Error conflict()
{
    return MakeError(ErrorCategory::Conflict, ErrNo::Conflict,
                     QStringLiteral("无法为更新定位行。一些值可能已在最后一次读取后已更改。"));
}

} // namespace

bool Recordset::Update()
{
    if (!d_) return fail(closedError());
    RecordsetData& d = *d_;
    // Nothing pending counts as success.
    if (d.editMode == adEditNone) return ok();
    std::vector<int> changedCols;
    for (int i = 0; i < d.ncols; ++i)
        if (d.changed[size_t(i)]) changedCols.push_back(i);
    // An edit that changed no column ends as a cancel without touching the database.
    if (d.editMode == adEditInProgress && changedCols.empty()) return CancelUpdate();
    if (!conn_->db) return fail(closedError());

    QString dbName, table;
    std::vector<int> scope = changedCols;
    // A new row with no column set still needs a table: every column is considered, and the row is
    // inserted with DEFAULT VALUES.
    if (scope.empty()) for (int i = 0; i < d.ncols; ++i) scope.push_back(i);
    // The changed columns must all come from one table.
    if (!targetTable(d, scope, dbName, table)) return fail(notUpdatable());
    TableInfo ti;
    Error err;
    if (!tableInfo(*conn_, dbName, table, ti, err)) return fail(err);
    const QString qtable = QuoteName(dbName) + u'.' + QuoteName(table);

    // Only columns of the target table are written; the others keep what was typed.
    QStringList setCols;
    Params values;
    for (int i : changedCols) {
        const ColumnMeta& m = d.cols()[size_t(i)];
        if (m.originTable.compare(table, Qt::CaseInsensitive) != 0) continue;
        setCols << QuoteName(m.originColumn);
        values << d.buffer[size_t(i)];
    }
    auto bindAll = [&](sqlite3_stmt* st, const Params& vals, const std::vector<ColKind>& hints) {
        for (int i = 0; i < vals.size(); ++i)
            BindVariant(st, i + 1, vals[i], i < int(hints.size()) ? hints[size_t(i)] : ColKind::Expr);
    };
    std::vector<ColKind> hints;
    for (int i : changedCols) {
        const ColumnMeta& m = d.cols()[size_t(i)];
        if (m.originTable.compare(table, Qt::CaseInsensitive) != 0) continue;
        // Binding follows the table's declared type where table_info names the column, else the
        // result column's kind.
        hints.push_back(ti.kinds.value(m.originColumn.toUpper(), m.type.kind));
    }

    if (d.editMode == adEditAdd) {
        // One placeholder per column: "(A, B) VALUES (?, ?)".
        QString sql = setCols.isEmpty()
            ? QStringLiteral("INSERT INTO ") + qtable + QStringLiteral(" DEFAULT VALUES")
            : QStringLiteral("INSERT INTO ") + qtable + QStringLiteral(" (") + setCols.join(QStringLiteral(", "))
                  + QStringLiteral(") VALUES (") + QStringList(QList<QString>(setCols.size(), QStringLiteral("?"))).join(QStringLiteral(", ")) + u')';
        sqlite3_stmt* st = conn_->PrepareNative(sql, err);
        if (!st) return fail(err);
        bindAll(st, values, hints);
        qint64 ch = 0;
        if (!runWrite(*conn_, st, ch, err)) {
            // A duplicate key error gets a description naming the table and the values tried.
            if (err.IsDuplicateKey()) {
                QStringList shown;
                for (int i = 0; i < setCols.size(); ++i) shown << setCols[i] + QStringLiteral(" = ") + values[i].toString();
                err.Description = QStringLiteral("表 %1 中已有重复的键值：%2").arg(table, shown.join(QStringLiteral(", ")));
            }
            return fail(err);
        }
        // Read the new row back: defaults and the auto-numbered column.
        const qint64 rowid = sqlite3_last_insert_rowid(conn_->db);
        // The stored row starts as the buffer, so other tables' columns keep what was typed; the
        // target table's columns are then overwritten by what the table holds for the inserted
        // rowid, and if that read cannot be prepared or finds no row the typed values stay.
        std::vector<vb::Variant> row = d.buffer;
        QStringList readCols;
        std::vector<int> readIdx;
        for (int i = 0; i < d.ncols; ++i) {
            const ColumnMeta& m = d.cols()[size_t(i)];
            if (m.originTable.compare(table, Qt::CaseInsensitive) != 0) continue;
            readCols << QuoteName(m.originColumn);
            readIdx.push_back(i);
        }
        if (!readCols.isEmpty()) {
            sqlite3_stmt* rd = conn_->PrepareNative(QStringLiteral("SELECT ") + readCols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                                        + qtable + QStringLiteral(" WHERE rowid = ?"), err);
            if (rd) {
                sqlite3_bind_int64(rd, 1, rowid);
                if (sqlite3_step(rd) == SQLITE_ROW)
                    for (size_t k = 0; k < readIdx.size(); ++k)
                        row[size_t(readIdx[k])] = ColumnValue(rd, int(k), d.cols()[size_t(readIdx[k])].type.kind);
                sqlite3_reset(rd);
                sqlite3_clear_bindings(rd);
            }
        }
        // The new row joins the end of the view, whatever the filter or sort, and becomes current.
        d.appendRow(row);
        pos_ = d.count() - 1;
        deletedHere_ = false;
        CancelUpdate();
        return ok();
    }

    // Changes to an existing row.
    QString where;
    Params keyValues;
    // The row is found by its values as read, before this edit.
    rowCriteria(d, d.editRow, dbName, table, ti, where, keyValues);
    QStringList sets;
    for (const QString& c : setCols) sets << c + QStringLiteral(" = ?");
    QString sql = QStringLiteral("UPDATE ") + qtable + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where;
    sqlite3_stmt* st = conn_->PrepareNative(sql, err);
    if (!st) return fail(err);
    // Parameters run SET values first, then WHERE values; the hints cover only the SET values, so
    // the WHERE values bind as Expr.
    bindAll(st, values + keyValues, hints);
    qint64 ch = 0;
    if (!runWrite(*conn_, st, ch, err)) return fail(err);
    // Anything but exactly one changed row means the row was not found as it was read; the stored
    // row and the pending edit stay unchanged.
    if (ch != 1) return fail(conflict());
    // The stored row takes every changed column, those from other tables included.
    for (int i : changedCols) d.set(d.editRow, i, d.buffer[size_t(i)]);
    CancelUpdate();
    return ok();
}

bool Recordset::Delete()
{
    if (!d_) return fail(closedError());
    RecordsetData& d = *d_;
    // Delete during AddNew discards the new row; nothing is written.
    if (d.editMode == adEditAdd) return CancelUpdate();
    if (!hasRow()) return fail(noCurrent());
    // A pending edit of the current row is dropped, not written.
    CancelUpdate();
    std::vector<int> all;
    for (int i = 0; i < d.ncols; ++i) all.push_back(i);
    QString dbName, table;
    // Unlike Update, every column decides the table, so a result joining two tables cannot delete.
    if (!targetTable(d, all, dbName, table)) return fail(notUpdatable());
    TableInfo ti;
    Error err;
    if (!tableInfo(*conn_, dbName, table, ti, err)) return fail(err);
    QString where;
    Params keyValues;
    rowCriteria(d, pos_, dbName, table, ti, where, keyValues);
    sqlite3_stmt* st = conn_->PrepareNative(QStringLiteral("DELETE FROM ") + QuoteName(dbName) + u'.' + QuoteName(table)
                                                + QStringLiteral(" WHERE ") + where, err);
    if (!st) return fail(err);
    for (int i = 0; i < keyValues.size(); ++i) BindVariant(st, i + 1, keyValues[i]);
    qint64 ch = 0;
    if (!runWrite(*conn_, st, ch, err)) return fail(err);
    if (ch != 1) return fail(conflict());
    // Erasing from the view leaves the following row at pos_; deletedHere_ keeps it from being
    // current until a move.
    d.eraseRow(pos_);
    deletedHere_ = true;
    return ok();
}

} // namespace db
