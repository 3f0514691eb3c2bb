#include "sqlfunctions.h"

#include "dbimpl.h"
#include "platform/vbrt/vbrt.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace db::detail {

namespace {

using vb::Variant;

Variant arg(sqlite3_value** a, int i) { return ValueOf(a[i]); }

bool anyNull(int n, sqlite3_value** a)
{
    for (int i = 0; i < n; ++i)
        if (sqlite3_value_type(a[i]) == SQLITE_NULL) return true;
    return false;
}

void resultText(sqlite3_context* c, const QString& s)
{
    QByteArray b = s.toUtf8();
    sqlite3_result_text(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void resultDate(sqlite3_context* c, const QDateTime& d)
{
    if (!d.isValid()) { sqlite3_result_null(c); return; }
    resultText(c, vb::DateToStorageText(d));
}

// A double that is whole comes back as an integer, so that it reads and joins as VB writes it.
void resultNumber(sqlite3_context* c, double d)
{
    if (d == std::floor(d) && std::fabs(d) < 9.0e15) sqlite3_result_int64(c, sqlite3_int64(d));
    else sqlite3_result_double(c, d);
}

QString str(sqlite3_value** a, int i) { return vb::CStr(arg(a, i)); }
int lng(sqlite3_value** a, int i) { return vb::CLng(arg(a, i)); }
QDateTime date(sqlite3_value** a, int i) { return vb::CDate(arg(a, i)); }

// Wraps a body: VB's errors become the statement's error; a Null argument gives Null unless
// the function takes Null itself.
template <typename F>
void call(sqlite3_context* c, int n, sqlite3_value** a, bool nullInNullOut, F&& body)
{
    if (nullInNullOut && anyNull(n, a)) { sqlite3_result_null(c); return; }
    try {
        body();
    } catch (const vb::VbError& e) {
        resultText(c, QString());
        QByteArray b = e.description().toUtf8();
        sqlite3_result_error(c, b.constData(), int(b.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(c, e.what(), -1);
    }
}

#define ACC_FN(name) void name(sqlite3_context* c, int n, sqlite3_value** a)

// x & y: Null is "", other values as CStr writes them.
ACC_FN(fnStr)
{
    call(c, n, a, false, [&] {
        switch (sqlite3_value_type(a[0])) {
        case SQLITE_NULL: sqlite3_result_text(c, "", 0, SQLITE_STATIC); break;
        case SQLITE_TEXT: sqlite3_result_value(c, a[0]); break;
        default: resultText(c, vb::CStr(arg(a, 0)));
        }
    });
}

ACC_FN(fnVal) { call(c, n, a, true, [&] { resultNumber(c, vb::Val(str(a, 0))); }); }
ACC_FN(fnMid)
{
    call(c, n, a, true, [&] {
        resultText(c, n >= 3 ? vb::Mid(str(a, 0), lng(a, 1), lng(a, 2)) : vb::Mid(str(a, 0), lng(a, 1)));
    });
}
ACC_FN(fnLeft) { call(c, n, a, true, [&] { resultText(c, vb::Left(str(a, 0), lng(a, 1))); }); }
ACC_FN(fnRight) { call(c, n, a, true, [&] { resultText(c, vb::Right(str(a, 0), lng(a, 1))); }); }
ACC_FN(fnLen) { call(c, n, a, true, [&] { sqlite3_result_int(c, vb::Len(str(a, 0))); }); }
// InStr([start,] s1, s2[, compare]); text compares without regard to case unless 0 is given.
ACC_FN(fnInStr)
{
    call(c, n, a, true, [&] {
        if (n == 2) { sqlite3_result_int(c, vb::InStr(str(a, 0), str(a, 1), vb::vbTextCompare)); return; }
        auto cmp = n >= 4 ? vb::CompareMethod(lng(a, 3)) : vb::vbTextCompare;
        sqlite3_result_int(c, vb::InStr(lng(a, 0), str(a, 1), str(a, 2), cmp));
    });
}
ACC_FN(fnFormat)
{
    call(c, n, a, false, [&] { resultText(c, vb::Format(arg(a, 0), n >= 2 ? str(a, 1) : QString())); });
}
ACC_FN(fnCStr) { call(c, n, a, true, [&] { resultText(c, vb::CStr(arg(a, 0))); }); }
ACC_FN(fnCInt) { call(c, n, a, true, [&] { sqlite3_result_int(c, vb::CInt(arg(a, 0))); }); }
ACC_FN(fnCLng) { call(c, n, a, true, [&] { sqlite3_result_int(c, vb::CLng(arg(a, 0))); }); }
ACC_FN(fnCDbl) { call(c, n, a, true, [&] { sqlite3_result_double(c, vb::CDbl(arg(a, 0))); }); }
ACC_FN(fnCCur) { call(c, n, a, true, [&] { sqlite3_result_double(c, vb::CCur(arg(a, 0)).toDouble()); }); }
ACC_FN(fnCDate) { call(c, n, a, true, [&] { resultDate(c, vb::CDate(arg(a, 0))); }); }
ACC_FN(fnDateValue) { call(c, n, a, true, [&] { resultDate(c, vb::DateValue(arg(a, 0))); }); }
ACC_FN(fnInt)
{
    call(c, n, a, true, [&] {
        if (sqlite3_value_type(a[0]) == SQLITE_INTEGER) sqlite3_result_value(c, a[0]);
        else resultNumber(c, vb::Int(vb::CDbl(arg(a, 0))));
    });
}
ACC_FN(fnFix)
{
    call(c, n, a, true, [&] {
        if (sqlite3_value_type(a[0]) == SQLITE_INTEGER) sqlite3_result_value(c, a[0]);
        else resultNumber(c, vb::Fix(vb::CDbl(arg(a, 0))));
    });
}
ACC_FN(fnRound)
{
    call(c, n, a, true, [&] {
        double r = vb::Round(vb::CDbl(arg(a, 0)), n >= 2 ? lng(a, 1) : 0);
        if (n < 2 || lng(a, 1) == 0) resultNumber(c, r);
        else sqlite3_result_double(c, r);
    });
}
ACC_FN(fnAsc) { call(c, n, a, true, [&] { sqlite3_result_int(c, vb::Asc(str(a, 0))); }); }
ACC_FN(fnChr) { call(c, n, a, true, [&] { resultText(c, vb::Chr(lng(a, 0))); }); }
ACC_FN(fnNow) { call(c, n, a, false, [&] { resultDate(c, vb::Now()); }); }
ACC_FN(fnDate) { call(c, n, a, false, [&] { resultDate(c, vb::Date()); }); }
ACC_FN(fnYear) { call(c, n, a, true, [&] { sqlite3_result_int(c, vb::Year(date(a, 0))); }); }
ACC_FN(fnMonth) { call(c, n, a, true, [&] { sqlite3_result_int(c, vb::Month(date(a, 0))); }); }
ACC_FN(fnDay) { call(c, n, a, true, [&] { sqlite3_result_int(c, vb::Day(date(a, 0))); }); }
ACC_FN(fnDateAdd)
{
    call(c, n, a, true, [&] { resultDate(c, vb::DateAdd(str(a, 0), vb::CDbl(arg(a, 1)), date(a, 2))); });
}
ACC_FN(fnDateDiff)
{
    call(c, n, a, true, [&] {
        auto first = n >= 4 ? vb::FirstDayOfWeek(lng(a, 3)) : vb::vbSunday;
        sqlite3_result_int64(c, vb::DateDiff(str(a, 0), date(a, 1), date(a, 2), first));
    });
}
ACC_FN(fnDateSerial)
{
    call(c, n, a, true, [&] { resultDate(c, vb::DateSerial(lng(a, 0), lng(a, 1), lng(a, 2))); });
}

// a Mod b and a \ b: both operands rounded to whole numbers first, as VB does.
ACC_FN(fnMod)
{
    call(c, n, a, true, [&] {
        qint64 x = vb::CLng(arg(a, 0)), y = vb::CLng(arg(a, 1));
        if (y == 0) throw vb::VbError(11, QStringLiteral("除数为零"));
        sqlite3_result_int64(c, x % y);
    });
}
ACC_FN(fnIDiv)
{
    call(c, n, a, true, [&] {
        qint64 x = vb::CLng(arg(a, 0)), y = vb::CLng(arg(a, 1));
        if (y == 0) throw vb::VbError(11, QStringLiteral("除数为零"));
        sqlite3_result_int64(c, x / y);
    });
}

// Date columns keep one text form; a date serial or another date text is rewritten to it.
ACC_FN(fnDateNorm)
{
    (void)n;
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_TEXT: {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(a[0]));
        int len = sqlite3_value_bytes(a[0]);
        QDateTime d = ParseDateText(p, len);
        if (d.isValid()) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.date().year(), d.date().month(),
                          d.date().day(), d.time().hour(), d.time().minute(), d.time().second());
            if (len == 19 && std::memcmp(buf, p, 19) == 0) sqlite3_result_value(c, a[0]);
            else sqlite3_result_text(c, buf, -1, SQLITE_TRANSIENT);
        } else {
            sqlite3_result_value(c, a[0]);
        }
        break;
    }
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        try {
            resultDate(c, vb::SerialToDate(sqlite3_value_double(a[0])));
        } catch (...) {
            sqlite3_result_value(c, a[0]);
        }
        break;
    default:
        sqlite3_result_value(c, a[0]);
    }
}

// Called by the INSTEAD OF triggers of writable views: counts the rows written through them.
void fnRowChanged(sqlite3_context* c, int, sqlite3_value**)
{
    ++(*static_cast<std::shared_ptr<HandleState>*>(sqlite3_user_data(c)))->viewRows;
    sqlite3_result_null(c);
}

// Date columns compare as dates: "2024-05-31" equals "2024-05-31 00:00:00", as Jet compares a
// date with a date text. Stored values are already in the stored form (19 characters); the
// other side of a comparison is a bound or written date text met again on every row, so the
// last few such texts are kept with their stored form and parsed only the first time.
struct DateTextMemo {
    static constexpr int kSlots = 4;   // a range (">= a AND < b") alternates two texts
    struct Slot {
        std::string text;
        char stored[20];
        int len = -2;                  // -2: empty slot; -1: the text is no date
    };
    Slot entries[kSlots];
    int next = 0;

    // The stored form of `p` (n bytes): its length in `out`, or -1 when it is no date.
    int get(const char* p, int n, const char*& out)
    {
        for (const Slot& s : entries)
            if (s.len != -2 && int(s.text.size()) == n && std::memcmp(s.text.data(), p, size_t(n)) == 0) {
                out = s.stored;
                return s.len;
            }
        Slot& s = entries[next];
        next = (next + 1) % kSlots;
        s.text.assign(p, size_t(n));
        const QDateTime d = ParseDateText(p, n);
        if (!d.isValid()) {
            s.len = -1;
        } else {
            std::snprintf(s.stored, sizeof s.stored, "%04d-%02d-%02d %02d:%02d:%02d", d.date().year(), d.date().month(),
                          d.date().day(), d.time().hour(), d.time().minute(), d.time().second());
            s.len = 19;
        }
        out = s.stored;
        return s.len;
    }
};

int dateCollation(void*, int n1, const void* p1, int n2, const void* p2)
{
    // SQLite calls a collation on the thread that runs the statement.
    thread_local DateTextMemo memo;
    auto norm = [&](const char* p, int n) -> std::pair<const char*, int> {
        if (n == 19) return {p, 19};
        const char* stored = nullptr;
        const int len = memo.get(p, n, stored);
        return len < 0 ? std::pair<const char*, int>{p, n} : std::pair<const char*, int>{stored, len};
    };
    const auto [x, la] = norm(static_cast<const char*>(p1), n1);
    const auto [y, lb] = norm(static_cast<const char*>(p2), n2);
    int r = std::memcmp(x, y, size_t(std::min(la, lb)));
    if (r != 0) return r;
    return la - lb;
}

struct FnDef {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

const FnDef kFunctions[] = {
    {"acc_str", 1, fnStr, true},
    {"acc_val", 1, fnVal, true},
    {"acc_mid", 2, fnMid, true},
    {"acc_mid", 3, fnMid, true},
    {"acc_left", 2, fnLeft, true},
    {"acc_right", 2, fnRight, true},
    {"acc_len", 1, fnLen, true},
    {"acc_instr", 2, fnInStr, true},
    {"acc_instr", 3, fnInStr, true},
    {"acc_instr", 4, fnInStr, true},
    {"acc_format", 1, fnFormat, true},
    {"acc_format", 2, fnFormat, true},
    {"acc_cstr", 1, fnCStr, true},
    {"acc_cint", 1, fnCInt, true},
    {"acc_clng", 1, fnCLng, true},
    {"acc_cdbl", 1, fnCDbl, true},
    {"acc_ccur", 1, fnCCur, true},
    {"acc_cdate", 1, fnCDate, true},
    {"acc_datevalue", 1, fnDateValue, true},
    {"acc_int", 1, fnInt, true},
    {"acc_fix", 1, fnFix, true},
    {"acc_round", 1, fnRound, true},
    {"acc_round", 2, fnRound, true},
    {"acc_asc", 1, fnAsc, true},
    {"acc_chr", 1, fnChr, true},
    {"acc_now", 0, fnNow, false},
    {"acc_date", 0, fnDate, false},
    {"acc_year", 1, fnYear, true},
    {"acc_month", 1, fnMonth, true},
    {"acc_day", 1, fnDay, true},
    {"acc_dateadd", 3, fnDateAdd, true},
    {"acc_datediff", 3, fnDateDiff, true},
    {"acc_datediff", 4, fnDateDiff, true},
    {"acc_dateserial", 3, fnDateSerial, true},
    {"acc_mod", 2, fnMod, true},
    {"acc_idiv", 2, fnIDiv, true},
    {"acc_datenorm", 1, fnDateNorm, true},
};

} // namespace

int RegisterSqlFunctions(sqlite3* db, const std::shared_ptr<HandleState>& state)
{
    for (const FnDef& f : kFunctions) {
        int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (const int rc = sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
            rc != SQLITE_OK)
            return rc;
    }
    // The handle's share of the state, dropped by SQLite as it frees the handle (or at once when
    // the registration fails).
    auto* held = new std::shared_ptr<HandleState>(state);
    if (const int rc = sqlite3_create_function_v2(
            db, "acc_rowchanged", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, held, fnRowChanged, nullptr, nullptr,
            [](void* p) { delete static_cast<std::shared_ptr<HandleState>*>(p); });
        rc != SQLITE_OK)
        return rc;
    return sqlite3_create_collation_v2(db, "ACCDATE", SQLITE_UTF8, nullptr, dateCollation, nullptr);
}

} // namespace db::detail
