// Column types and the conversion of values between SQLite and vb::Variant.
#include "dbimpl.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstring>

namespace db::detail {

namespace {

// True when `s` begins with `p`; strncmp stops at the end of `s`, so an `s` shorter than `p` does
// not match.
bool startsWith(const char* s, const char* p)
{
    return std::strncmp(s, p, std::strlen(p)) == 0;
}

} // namespace

// Maps each column kind to the ADO data type constant reported for it; Expr, and any value outside
// the enum, give adEmpty.
DataType AdoTypeOf(ColKind k)
{
    switch (k) {
    case ColKind::Text: return adVarWChar;
    case ColKind::Memo: return adLongVarWChar;
    case ColKind::Long: return adInteger;
    case ColKind::Short: return adSmallInt;
    case ColKind::Byte: return adUnsignedTinyInt;
    case ColKind::Double: return adDouble;
    case ColKind::Single: return adSingle;
    case ColKind::Currency: return adCurrency;
    case ColKind::Date: return adDate;
    case ColKind::Bool: return adBoolean;
    case ColKind::Numeric: return adNumeric;
    case ColKind::Blob: return adLongVarBinary;
    case ColKind::BigInt: return adBigInt;
    case ColKind::Expr: return adEmpty;
    }
    return adEmpty;
}

// Matches the upper-cased declaration against known prefixes in a fixed order, and the first match
// sets kind, ADO type and size. A null, empty or unknown declaration returns the default
// ColumnType.
ColumnType TypeFromDecl(const char* decl)
{
    ColumnType t;
    if (!decl || !*decl) return t;   // an expression column
    char buf[64];
    size_t n = 0;
    // At most 63 characters are copied, so a longer declaration is matched on its first 63, and
    // only ASCII a–z are upper-cased.
    for (const char* p = decl; *p && n < sizeof buf - 1; ++p) {
        char c = *p;
        if (c >= 'a' && c <= 'z') c = char(c - 32);
        buf[n++] = c;
    }
    buf[n] = 0;
    // The size in "TEXT(20)" / "VARCHAR(20)".
    qint64 size = -1;
    // atoll reads the digits after the first '(' and stops at ')' or ',', so "VARCHAR(20)" gives
    // 20 and "DECIMAL(10,2)" gives 10. With no '(' the size stays -1.
    if (const char* open = std::strchr(buf, '(')) size = std::atoll(open + 1);
    // Sets the kind, its ADO type and the size, then returns a copy so each branch below can
    // return it directly.
    auto set = [&](ColKind k, qint64 sz) { t.kind = k; t.adoType = AdoTypeOf(k); t.size = sz; return t; };

    // Memo prefixes are tested before the text and integer ones, so LONGTEXT and LONGCHAR are not
    // taken as LONG.
    if (startsWith(buf, "LONGTEXT") || startsWith(buf, "MEMO") || startsWith(buf, "NTEXT")
        || startsWith(buf, "CLOB") || startsWith(buf, "LONGCHAR"))
        return set(ColKind::Memo, 536870910);
    // A text column without a positive size in parentheses, such as plain TEXT or TEXT(0), gets
    // 255.
    if (startsWith(buf, "TEXT") || startsWith(buf, "VARCHAR") || startsWith(buf, "CHAR")
        || startsWith(buf, "NVARCHAR") || startsWith(buf, "NCHAR") || startsWith(buf, "CHARACTER")
        || startsWith(buf, "VARYING"))
        return set(ColKind::Text, size > 0 ? size : 255);
    // These are prefixes, so INT also catches INTEGER and any other declaration that starts with
    // those letters.
    if (startsWith(buf, "INTEGER") || startsWith(buf, "LONG") || startsWith(buf, "INT")
        || startsWith(buf, "COUNTER") || startsWith(buf, "AUTOINCREMENT") || startsWith(buf, "MEDIUMINT"))
        return set(ColKind::Long, 4);
    if (startsWith(buf, "BIGINT") || startsWith(buf, "INT8"))
        return set(ColKind::BigInt, 8);
    if (startsWith(buf, "SMALLINT") || startsWith(buf, "SHORT"))
        return set(ColKind::Short, 2);
    if (startsWith(buf, "TINYINT") || startsWith(buf, "BYTE"))
        return set(ColKind::Byte, 1);
    if (startsWith(buf, "DOUBLE") || startsWith(buf, "FLOAT") || startsWith(buf, "NUMBER"))
        return set(ColKind::Double, 8);
    if (startsWith(buf, "REAL") || startsWith(buf, "SINGLE"))
        return set(ColKind::Single, 4);
    if (startsWith(buf, "CURRENCY") || startsWith(buf, "MONEY"))
        return set(ColKind::Currency, 8);
    if (startsWith(buf, "DATETIME") || startsWith(buf, "DATE") || startsWith(buf, "TIME"))
        return set(ColKind::Date, 8);
    if (startsWith(buf, "YESNO") || startsWith(buf, "BIT") || startsWith(buf, "BOOL") || startsWith(buf, "LOGICAL"))
        return set(ColKind::Bool, 2);
    if (startsWith(buf, "NUMERIC") || startsWith(buf, "DECIMAL"))
        return set(ColKind::Numeric, 19);
    if (startsWith(buf, "BLOB") || startsWith(buf, "BINARY") || startsWith(buf, "LONGBINARY"))
        return set(ColKind::Blob, 2147483647);
    // A declared type we do not know reads by its values.
    return t;
}

// Writes zero-padded "YYYY-MM-DD hh:mm:ss" text, dropping milliseconds and writing no time zone;
// ParseDateParts accepts this form, so dates bound as text read back as dates.
QString CanonicalDate(const QDateTime& d)
{
    const QDate dt = d.date();
    const QTime tm = d.time();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", dt.year(), dt.month(), dt.day(),
                  tm.hour(), tm.minute(), tm.second());
    return QString::fromLatin1(buf);
}

namespace {

// Reads up to `max` digits; false when there is none.
bool digits(const char*& p, const char* end, int max, int& out)
{
    int v = 0, n = 0;
    // Stops at the first non-digit or after `max` digits and leaves `p` on the next character;
    // `out` is written even when no digit was read.
    while (p < end && n < max && *p >= '0' && *p <= '9') { v = v * 10 + (*p - '0'); ++p; ++n; }
    out = v;
    return n > 0;
}

} // namespace

// Splits date text into year, month, day, hour, minute and second without checking their ranges,
// which makeDate does. Leading and trailing spaces, '-' or '/' between date parts, and a time
// after spaces or 'T' with optional seconds and an ignored fraction are accepted; anything else
// makes it return false.
bool ParseDateParts(const char* s, int n, int parts[6])
{
    const char* p = s;
    const char* end = s + n;
    while (p < end && *p == ' ') ++p;
    int& y = parts[0];
    int& mo = parts[1];
    int& d = parts[2];
    int& h = parts[3];
    int& mi = parts[4];
    int& se = parts[5];
    // Time parts start at zero, so a date alone, or one followed only by separators, means
    // midnight.
    h = mi = se = 0;
    // The year takes at most four digits, so a fifth digit sits where a separator is needed and
    // the text fails.
    if (!digits(p, end, 4, y)) return false;
    if (p >= end || (*p != '-' && *p != '/')) return false;
    ++p;
    if (!digits(p, end, 2, mo)) return false;
    if (p >= end || (*p != '-' && *p != '/')) return false;
    ++p;
    if (!digits(p, end, 2, d)) return false;
    if (p < end && (*p == ' ' || *p == 'T')) {
        while (p < end && (*p == ' ' || *p == 'T')) ++p;
        if (p < end) {
            if (!digits(p, end, 2, h)) return false;
            if (p >= end || *p != ':') return false;
            ++p;
            if (!digits(p, end, 2, mi)) return false;
            if (p < end && *p == ':') {
                ++p;
                if (!digits(p, end, 2, se)) return false;
                // Up to nine fraction digits are consumed and discarded, and a '.' with no digits
                // after it is also accepted.
                if (p < end && *p == '.') { ++p; int frac; digits(p, end, 9, frac); }
            }
        }
    }
    while (p < end && *p == ' ') ++p;
    // Any character left over, such as a zone suffix, makes the parse fail.
    return p == end;
}

// An impossible date or time, such as month 13 or hour 24, gives an invalid QDateTime.
static QDateTime makeDate(const int parts[6])
{
    QDate date(parts[0], parts[1], parts[2]);
    QTime time(parts[3], parts[4], parts[5]);
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time);
}

QDateTime ParseDateText(const char* s, int n)
{
    int parts[6];
    if (!ParseDateParts(s, n, parts)) return {};
    return makeDate(parts);
}

// Memoizes the building of dates from repeated texts. The text is still parsed on every call; only
// the QDate and QTime construction is skipped.
QDateTime DateCache::Get(const char* s, int n)
{
    int parts[6];
    if (!ParseDateParts(s, n, parts)) return {};
    // Packs the parts in mixed radix: month takes 13 slots (0–12), day 32 (0–31), hour 24, minute
    // and second 60 each, so parts within those ranges give distinct keys. For example, month 12
    // and day 31 contribute 12*32+31 = 415 before the time factors.
    const qint64 key = ((((qint64(parts[0]) * 13 + parts[1]) * 32 + parts[2]) * 24 + parts[3]) * 60 + parts[4]) * 60 + parts[5];
    auto it = map.constFind(key);
    if (it != map.constEnd()) return *it;
    QDateTime d = makeDate(parts);
    // Invalid results are cached as well. Once 4096 entries are stored, new texts are computed
    // each time and nothing is evicted.
    if (map.size() < 4096) map.insert(key, d);
    return d;
}

QDateTime ParseDateText(const QString& s)
{
    // toLatin1 turns characters outside Latin-1 into '?', which is neither a digit nor a
    // separator, so such text fails to parse.
    QByteArray b = s.toLatin1();
    return ParseDateText(b.constData(), int(b.size()));
}

namespace {

// Access keeps dates as days since 1899-12-30; a number stored in a date column reads so.
QDateTime oleDate(double v)
{
    static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    // floor takes whole days toward minus infinity, and the fraction becomes seconds after
    // midnight. For example, 1.25 gives one day after the base plus round(0.25*86400) = 21600 s,
    // that is 06:00.
    double days = std::floor(v);
    double frac = std::fabs(v - days);
    qint64 secs = qint64(std::llround(frac * 86400.0));
    return base.addDays(qint64(days)).addSecs(secs);
}

vb::Variant fromInteger(sqlite3_int64 i)
{
    return vb::Variant(qint64(i));   // Long when it fits, else LongLong: never cut
}

QString textOf(sqlite3_stmt* st, int col)
{
    // The byte count is taken after sqlite3_column_text, the order SQLite needs for the count to
    // describe the UTF-8 text just produced.
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return QString::fromUtf8(p, sqlite3_column_bytes(st, col));
}

} // namespace

// The declared kind picks the target type, and the stored SQLite type picks the branch inside each
// kind. Storage that does not suit the kind falls back to text or to a plain number. `dates` may
// be null, and then each date text is parsed without caching.
vb::Variant ColumnValue(sqlite3_stmt* st, int col, ColKind kind, DateCache* dates)
{
    const int storage = sqlite3_column_type(st, col);
    if (storage == SQLITE_NULL) return vb::Variant::null();
    // Bytes stay bytes whatever the column claims, and a binary column gives bytes whatever
    // was stored in it.
    if (storage == SQLITE_BLOB || kind == ColKind::Blob) {
        const char* p = static_cast<const char*>(sqlite3_column_blob(st, col));
        return vb::Variant(QByteArray(p, sqlite3_column_bytes(st, col)));
    }
    switch (kind) {
    case ColKind::Text:
    case ColKind::Memo:
        if (storage == SQLITE_TEXT) return vb::Variant(textOf(st, col));
        // Numbers stored in a text column come back as text: an integer in decimal, a real with up
        // to 15 significant digits, so 0.1 gives "0.1".
        if (storage == SQLITE_INTEGER) return vb::Variant(QString::number(sqlite3_column_int64(st, col)));
        if (storage == SQLITE_FLOAT) return vb::Variant(QString::number(sqlite3_column_double(st, col), 'g', 15));
        return vb::Variant(textOf(st, col));
    case ColKind::Long:
    case ColKind::Byte:
    case ColKind::BigInt:
        if (storage == SQLITE_INTEGER) return fromInteger(sqlite3_column_int64(st, col));
        if (storage == SQLITE_FLOAT) {
            double v = sqlite3_column_double(st, col);
            // A whole real inside the 32-bit range becomes a Long, so 3.0 gives 3, while 3.5 or
            // 3e10 stay Double.
            if (v == std::floor(v) && std::fabs(v) < 2147483648.0) return vb::Variant(int(v));
            return vb::Variant(v);
        }
        return vb::Variant(textOf(st, col));
    case ColKind::Short:
        if (storage == SQLITE_INTEGER) {
            sqlite3_int64 i = sqlite3_column_int64(st, col);
            // Values outside the 16-bit range, such as 40000, are not cut but widened through
            // fromInteger.
            if (i >= -32768 && i <= 32767) return vb::Variant::integer(qint16(i));
            return fromInteger(i);
        }
        if (storage == SQLITE_FLOAT) return vb::Variant(sqlite3_column_double(st, col));
        return vb::Variant(textOf(st, col));
    case ColKind::Double:
    case ColKind::Numeric:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return vb::Variant(sqlite3_column_double(st, col));
        return vb::Variant(textOf(st, col));
    case ColKind::Single:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return vb::Variant::single(float(sqlite3_column_double(st, col)));
        return vb::Variant(textOf(st, col));
    case ColKind::Currency:
        // Currency raw values count ten-thousandths, so a stored integer 5 becomes raw 50000.
        if (storage == SQLITE_INTEGER) return vb::Variant(vb::Currency::fromRaw(qint64(sqlite3_column_int64(st, col)) * 10000));
        if (storage == SQLITE_FLOAT) {
            const double v = sqlite3_column_double(st, col);
            // Reals of magnitude 9.2e14 and above come back as a plain Double instead of Currency.
            if (std::fabs(v) < 9.2e14) return vb::Variant(vb::Currency::fromDouble(v));
            return vb::Variant(v);
        }
        return vb::Variant(textOf(st, col));
    case ColKind::Date:
        if (storage == SQLITE_TEXT) {
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            const int len = sqlite3_column_bytes(st, col);
            // Text that does not parse as a date is returned unchanged as a string.
            QDateTime d = dates ? dates->Get(p, len) : ParseDateText(p, len);
            if (d.isValid()) return vb::Variant(d);
            return vb::Variant(textOf(st, col));
        }
        // Integer and real storage both go through oleDate's day-count conversion.
        return vb::Variant(oleDate(sqlite3_column_double(st, col)));
    case ColKind::Bool:
        // Any nonzero number reads as true. Text is a Boolean only when it spells True or False in
        // any case.
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return vb::Variant(sqlite3_column_double(st, col) != 0.0);
        {
            QString s = textOf(st, col);
            if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return vb::Variant(true);
            if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return vb::Variant(false);
            return vb::Variant(s);
        }
    case ColKind::Blob:
    // Blob never gets here because it returned above; Expr uses the stored type alone, as does any
    // kind outside this switch.
    case ColKind::Expr:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER: return fromInteger(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT: return vb::Variant(sqlite3_column_double(st, col));
    default: return vb::Variant(textOf(st, col));
    }
}

// Converts an sqlite3_value by its stored type alone, with no column kind, by the same rules as
// the fallback at the end of ColumnValue.
vb::Variant ValueOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return vb::Variant::null();
    case SQLITE_INTEGER: return fromInteger(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return vb::Variant(sqlite3_value_double(v));
    case SQLITE_BLOB: {
        const char* p = static_cast<const char*>(sqlite3_value_blob(v));
        return vb::Variant(QByteArray(p, sqlite3_value_bytes(v)));
    }
    default: {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return vb::Variant(QString::fromUtf8(p, sqlite3_value_bytes(v)));
    }
    }
}

// Returns SQLite's result code; `kind` is the target column's kind and changes only how reals and
// strings are stored. Every buffer is bound with SQLITE_TRANSIENT, so SQLite copies it before the
// local byte arrays go away.
int BindVariant(sqlite3_stmt* st, int idx, const vb::Variant& v, ColKind kind)
{
    switch (v.type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null:
        return sqlite3_bind_null(st, idx);
    case vb::VarType::Boolean:
        // True is stored as -1, which ColumnValue reads back as true because any nonzero number
        // does.
        return sqlite3_bind_int(st, idx, std::get<bool>(v.raw()) ? -1 : 0);
    case vb::VarType::Integer:
        return sqlite3_bind_int(st, idx, std::get<qint16>(v.raw()));
    case vb::VarType::Long:
        return sqlite3_bind_int(st, idx, std::get<qint32>(v.raw()));
    case vb::VarType::LongLong:
        return sqlite3_bind_int64(st, idx, std::get<qint64>(v.raw()));
    case vb::VarType::Single:
    case vb::VarType::Double: {
        double d = v.type() == vb::VarType::Single ? double(std::get<float>(v.raw())) : std::get<double>(v.raw());
        // For a currency column the real is first rounded through Currency, so the stored value
        // has currency precision.
        if (kind == ColKind::Currency) d = vb::Currency::fromDouble(d).toDouble();
        return sqlite3_bind_double(st, idx, d);
    }
    case vb::VarType::Currency:
        return sqlite3_bind_double(st, idx, std::get<vb::Currency>(v.raw()).toDouble());
    case vb::VarType::Date: {
        // Dates are stored as canonical text, which a Date column parses back in ColumnValue.
        QByteArray b = CanonicalDate(std::get<QDateTime>(v.raw())).toLatin1();
        return sqlite3_bind_text(st, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case vb::VarType::Bytes: {
        const QByteArray& b = std::get<QByteArray>(v.raw());
        // A zero-length blob, not Null: bind_blob takes a null pointer for Null.
        return sqlite3_bind_blob(st, idx, b.isEmpty() ? "" : b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case vb::VarType::String: {
        const QString& s = std::get<QString>(v.raw());
        // A string bound to a binary column is stored as its UTF-8 bytes, and an empty string
        // still gives a zero-length blob.
        if (kind == ColKind::Blob) {
            const QByteArray b = s.toUtf8();
            return sqlite3_bind_blob(st, idx, b.isEmpty() ? "" : b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        // Date text that parses is rewritten in the canonical form; otherwise it falls through and
        // is stored as given.
        if (kind == ColKind::Date) {
            QDateTime d = ParseDateText(s);
            if (d.isValid()) {
                QByteArray b = CanonicalDate(d).toLatin1();
                return sqlite3_bind_text(st, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
        }
        QByteArray b = s.toUtf8();
        return sqlite3_bind_text(st, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
    // A variant type with no case above is bound as Null.
    return sqlite3_bind_null(st, idx);
}

} // namespace db::detail
