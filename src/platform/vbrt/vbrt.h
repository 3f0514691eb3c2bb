#pragma once
// The VB built-ins the windows rely on, with VB's exact results.
//
// Every routine is a plain function over QString / double / QDateTime / Variant and keeps no
// state, except the clock that Now, Date, Time and Timer read (SetClock), so the database layer
// can register the same code as SQL functions.
//
// Errors are thrown as vb::VbError with VB's numbers: 5 invalid argument, 6 overflow,
// 13 type mismatch, 94 invalid use of Null.
//
// Dates are naive local date-times (QDateTime in local time); the VB date serial
// (days since 1899-12-30, the time as the fraction) converts with DateToSerial/SerialToDate.
#include "platform/vbrt/variant.h"
#include "platform/vbrt/vberror.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>

namespace vb {

// VB's line break constant.
inline const QString vbCrLf = QStringLiteral("\r\n");

// ---------------------------------------------------------------------------------------------
// Conversions with VB's rules (and its errors). The Variant members are the lenient twins.

QString CStr(const Variant& v);        // Null → error 94
double CDbl(const Variant& v);         // text must read wholly as a number, else error 13
float CSng(const Variant& v);
qint32 CLng(const Variant& v);         // half to even; out of range → error 6
qint16 CInt(const Variant& v);         // half to even; out of range → error 6
bool CBool(const Variant& v);          // numbers ≠ 0; "True"/"False" or numeric text
Currency CCur(const Variant& v);       // half to even at the 4th decimal
QDateTime CDate(const Variant& v);     // dates, date serials, date texts

bool IsNumeric(const Variant& v);
bool IsDate(const Variant& v);
inline bool IsNull(const Variant& v) { return v.isNull(); }
inline bool IsEmpty(const Variant& v) { return v.isEmpty(); }

// ---------------------------------------------------------------------------------------------
// Numbers

// The number a text begins with: blanks, tabs and line feeds anywhere are skipped; an optional
// sign, digits, one ".", an exponent "E"/"D"; "&H…" hex and "&O…" octal (four hex digits read
// as a signed 16-bit value: Val("&HFFFF") is -1). "abc" → 0. A number too large → error 6.
double Val(const QString& s);
double Val(const Variant& v);          // the value's CStr text; Null → error 94
inline double Val(const char* s) { return Val(QString::fromUtf8(s)); }

// The text of a number as CStr writes it: at most 15 significant digits, no trailing zeros,
// exponent form "1E-05" / "1.5E+16" for magnitudes below 1E-4 or from 1E15 on.
QString CStr(double d);
QString CStr(float f);                 // Single: 7 significant digits
QString CStr(qint32 i);
QString CStr(Currency c);
QString CStr(bool b);                  // "True" / "False"
inline QString CStr(const QString& s) { return s; }
inline QString CStr(const char* s) { return QString::fromUtf8(s); }

// The amount of a bill line: unit price × quantity, written with the amount decimals of the
// settings (half away from zero). Exact: no double is summed or rounded on the way.
inline Currency LineAmount(Currency price, double quantity, int decimals)
{
    return price.timesRounded(quantity, decimals);
}

// Round: half to even at `digits` decimals (digits < 0 → error 5).
double Round(double x, int digits = 0);
Currency Round(Currency x, int digits = 0);

// CLng / CInt of a number: half to even, out of range → error 6.
qint32 CLng(double x);
qint16 CInt(double x);

double Int(double x);                  // floor: Int(-2.5) = -3
double Fix(double x);                  // truncate: Fix(-2.5) = -2

// The rounding used when numbers are stored and shown with a fixed number of decimals: take
// the number to 15 significant digits, then round half away from zero at `decimals` places.
// 0.125 → 0.13, -0.125 → -0.13, 2.675 → 2.68, 1.005 → 1.01 (decimals = 2).
double RoundStored(double value, int decimals);
// The same value as text with exactly `decimals` decimals, "0" before the point, "-" for
// negatives (not for a value that rounds to zero), no thousands separators.
QString RoundStoredText(double value, int decimals);

// ---------------------------------------------------------------------------------------------
// Text. Positions are 1-based and count UTF-16 characters, as VB's do.

enum CompareMethod { vbBinaryCompare = 0, vbTextCompare = 1 };

QString Trim(const QString& s);        // spaces only, not tabs
QString LTrim(const QString& s);
QString RTrim(const QString& s);
QString UCase(const QString& s);
QString LCase(const QString& s);
int Len(const QString& s);
QString Left(const QString& s, int length);          // length < 0 → error 5
QString Right(const QString& s, int length);         // length < 0 → error 5
QString Mid(const QString& s, int start);            // start < 1 → error 5
QString Mid(const QString& s, int start, int length);
int InStr(const QString& s1, const QString& s2, CompareMethod compare = vbBinaryCompare);
int InStr(int start, const QString& s1, const QString& s2, CompareMethod compare = vbBinaryCompare);
int InStrRev(const QString& s1, const QString& s2, int start = -1,
             CompareMethod compare = vbBinaryCompare);
QString Space(int n);
QString String(int n, const QString& character);     // the first character, n times
QString String(int n, int charCode);                 // Chr(charCode), n times
// VB's Replace: the result begins at `start`; count -1 replaces all.
QString Replace(const QString& expression, const QString& find, const QString& replaceWith,
                int start = 1, int count = -1, CompareMethod compare = vbBinaryCompare);
int StrComp(const QString& a, const QString& b, CompareMethod compare = vbBinaryCompare);
QString StrReverse(const QString& s);

// Code page 936 (the system's ANSI code page). A double-byte character's code is
// lead × 256 + trail read as a signed 16-bit number: Asc("中") = -10544, Chr(-10544) = "中".
// A character the code page cannot show becomes "?" (one byte).
int Asc(const QString& s);                           // "" → error 5
QString Chr(int code);                               // outside -32768..65535 → error 5
int AscW(const QString& s);                          // UTF-16 code, signed 16-bit
QString ChrW(int code);
QByteArray StrConvFromUnicode(const QString& s);     // StrConv(s, vbFromUnicode)
QString StrConvToUnicode(const QByteArray& bytes);   // StrConv(b, vbUnicode)
inline int LenB(const QByteArray& bytes) { return int(bytes.size()); }
int AnsiLenB(const QString& s);                      // LenB(StrConv(s, vbFromUnicode))
// The longest start of `s` that takes at most `n` bytes in code page 936; a double-byte
// character is never split.
QString LeftAnsiBytes(const QString& s, int n);

// ---------------------------------------------------------------------------------------------
// Dates

enum FirstDayOfWeek {
    vbUseSystemDayOfWeek = 0, vbSunday = 1, vbMonday = 2, vbTuesday = 3, vbWednesday = 4,
    vbThursday = 5, vbFriday = 6, vbSaturday = 7
};

// A naive local date-time from its parts (the one way dates are built here).
QDateTime MakeDateTime(const QDate& d, const QTime& t = QTime(0, 0));
double DateToSerial(const QDateTime& d);             // 2024-01-01 → 45292
QDateTime SerialToDate(double serial);               // to the nearest second; error 6 out of range
// The date texts the windows use: "yyyy-mm-dd", "yyyy-m-d", "yyyy/mm/dd", optionally followed by
// "hh:mm" or "hh:mm:ss"; or a time alone (on 1899-12-30). Invalid QDateTime when not a date.
QDateTime ParseDateText(const QString& s);
// The canonical text of a stored date: "yyyy-MM-dd HH:mm:ss".
QString DateToStorageText(const QDateTime& d);

QDateTime DateValue(const Variant& v);               // the date part (time 00:00)
QDateTime TimeValue(const Variant& v);               // the time part on 1899-12-30
// Years 0–99 mean 1930–2029; months and days beyond their range roll over:
// DateSerial(2023, 2, 29) = 2023-03-01, DateSerial(2023, 13, 0) = 2023-12-31.
QDateTime DateSerial(int year, int month, int day);
QDateTime TimeSerial(int hour, int minute, int second);
// Intervals "yyyy" "q" "m" "y" "d" "w" "ww" "h" "n" "s" (any case); unknown → error 5.
// A month added to Jan 31 gives the last day of February. A number with a fraction is rounded
// to a whole number first (half to even).
QDateTime DateAdd(const QString& interval, double number, const QDateTime& date);
// Counts the boundaries crossed: DateDiff("yyyy", 2023-12-31, 2024-01-01) = 1.
qint64 DateDiff(const QString& interval, const QDateTime& date1, const QDateTime& date2,
                FirstDayOfWeek firstDay = vbSunday);
int DatePart(const QString& interval, const QDateTime& date, FirstDayOfWeek firstDay = vbSunday);
int Weekday(const QDateTime& date, FirstDayOfWeek firstDay = vbSunday);
int Year(const QDateTime& d);
int Month(const QDateTime& d);
int Day(const QDateTime& d);
int Hour(const QDateTime& d);
int Minute(const QDateTime& d);
int Second(const QDateTime& d);

// The clock: Now, Date, Time and Timer read it. Tests set it; an empty function restores the
// system clock.
using ClockFunction = std::function<QDateTime()>;
void SetClock(ClockFunction clock);
QDateTime Now();                                     // whole seconds
QDateTime Date();                                    // today, 00:00
QDateTime Time();                                    // the time of day on 1899-12-30
double Timer();                                      // seconds since midnight, with fraction

// Sets a fixed clock for the life of the object (tests).
class ScopedClock {
public:
    explicit ScopedClock(const QDateTime& fixed);
    explicit ScopedClock(ClockFunction clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

// ---------------------------------------------------------------------------------------------
// Format

// VB's Format. Numbers: "0", "0.00", "0.##" (1 → "1."), "#,##0.00", "00", "0%", "0.00E+00",
// sections "pos;neg;zero;null", literals, "\x" and "…" quoting; rounding half away from zero
// after taking the number to 15 significant digits. Dates: "yyyy-mm-dd hh:mm:ss", "yyyymmdd",
// "yyyy年mm月dd日", "hh:mm", … ("m"/"mm" right after "h"/"hh" is minutes). Named formats:
// "General Number", "Fixed", "Standard", "Percent", "Currency", "Scientific", "Yes/No",
// "True/False", "On/Off", "General Date", "Long Date", "Medium Date", "Short Date",
// "Long Time", "Medium Time", "Short Time". Text that is neither a number nor a date comes back
// unchanged; Null and Empty give "" (or the fourth section for Null). An empty format is CStr.
QString Format(const Variant& value, const QString& format = QString());

} // namespace vb
