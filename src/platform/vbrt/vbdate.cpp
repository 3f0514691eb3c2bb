// Dates: serials, date texts, DateSerial, DateAdd, DateDiff, DatePart, Weekday and the clock.
#include "platform/vbrt/vbrt.h"

#include <cmath>
#include <mutex>

namespace vb {

namespace {

// Serial 0 is this day and serial n is n days after it; the minimum and maximum serials bound
// SerialToDate to years 100 through 9999.
const QDate kSerialZero(1899, 12, 30);
constexpr double kMinSerial = -657434.0;    // 100-01-01
constexpr double kMaxSerial = 2958465.0;    // 9999-12-31
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

// Division rounded toward minus infinity rather than toward zero, so a moment just before a
// boundary lands in the earlier unit: FloorDiv(-1, 86400) is -1, where -1 / 86400 gives 0.
qint64 FloorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Seconds on one line through all dates: julian day × 86400 + seconds of the day.
qint64 TotalSeconds(const QDateTime& d)
{
    // The integer division drops milliseconds, so two times within one second give the same count.
    return d.date().toJulianDay() * 86400 + d.time().msecsSinceStartOfDay() / 1000;
}

// Flooring keeps the seconds of the day between 0 and 86399 for negative totals too: t = -1 gives
// the day before Julian day 0 at 23:59:59.
QDateTime FromTotalSeconds(qint64 t)
{
    const QDate date = QDate::fromJulianDay(FloorDiv(t, 86400));
    const qint64 secs = t - FloorDiv(t, 86400) * 86400;
    return MakeDateTime(date, QTime(0, 0).addSecs(int(secs)));
}

// A date argument that holds no date is a type mismatch, as a non-date would be in VB.
void CheckValid(const QDateTime& d)
{
    if (!d.isValid()) throw VbError(vbErrTypeMismatch);
}

void CheckYear(const QDate& d)
{
    // A result outside years 100 to 9999 is an invalid call (5), whereas SerialToDate reports
    // overflow (6) for its range.
    if (!d.isValid() || d.year() < kMinYear || d.year() > kMaxYear) throw VbError(vbErrInvalidCall);
}

// The weekday index (Monday = 0 … Sunday = 6) on which weeks start.
int FirstDayIndex(FirstDayOfWeek f)
{
    // Takes the FirstDayOfWeek numbers in VB's order, with Sunday just before Monday, so adding 5
    // modulo 7 gives Monday 0 and Sunday 6; the system setting is read as Sunday, and a value
    // outside the enum's range is an invalid call.
    if (f < vbUseSystemDayOfWeek || f > vbSaturday) throw VbError(vbErrInvalidCall);
    if (f == vbUseSystemDayOfWeek) f = vbSunday;
    return (int(f) + 5) % 7;
}

// Week counter aligned on the first day of the week.
qint64 WeekNumber(const QDate& d, FirstDayOfWeek f)
{
    // Julian day numbers divisible by 7 fall on Mondays, so subtracting the first day's index
    // before the floored division makes the counter step on that weekday.
    return FloorDiv(d.toJulianDay() - FirstDayIndex(f), 7);
}

enum class Unit { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Unit ParseInterval(const QString& interval)
{
    // Matched after trimming and lower-casing, so " YYYY " reads as "yyyy"; DateAdd adds days for
    // both "y" and "w", and DateDiff counts "y" as days.
    const QString i = interval.trimmed().toLower();
    if (i == u"yyyy") return Unit::Year;
    if (i == u"q") return Unit::Quarter;
    if (i == u"m") return Unit::Month;
    if (i == u"y") return Unit::DayOfYear;
    if (i == u"d") return Unit::Day;
    if (i == u"w") return Unit::Weekday;
    if (i == u"ww") return Unit::Week;
    if (i == u"h") return Unit::Hour;
    if (i == u"n") return Unit::Minute;
    if (i == u"s") return Unit::Second;
    throw VbError(vbErrInvalidCall);
}

// Reads 1 to maxDigits digits at s[i…]; -1 when there is none.
int ReadNumber(const QString& s, qsizetype& i, int maxDigits)
{
    // Reads at most maxDigits digits and rejects the number when another digit follows, so "123"
    // read with maxDigits 2 gives -1; i stays past the digits even on failure, and callers then
    // reject the whole text.
    int v = 0, n = 0;
    while (i < s.size() && n < maxDigits && s[i] >= u'0' && s[i] <= u'9') {
        v = v * 10 + (s[i].unicode() - u'0');
        ++i;
        ++n;
    }
    if (n == 0) return -1;
    if (i < s.size() && s[i] >= u'0' && s[i] <= u'9') return -1;   // too many digits
    return v;
}

// "hh:mm" or "hh:mm:ss" at s[i…].
bool ReadTime(const QString& s, qsizetype& i, QTime& t)
{
    // Seconds are optional; ranges are checked only after every part is read, so "24:00" fails
    // instead of wrapping.
    const int h = ReadNumber(s, i, 2);
    if (h < 0 || i >= s.size() || s[i] != u':') return false;
    ++i;
    const int m = ReadNumber(s, i, 2);
    if (m < 0) return false;
    int sec = 0;
    if (i < s.size() && s[i] == u':') {
        ++i;
        sec = ReadNumber(s, i, 2);
        if (sec < 0) return false;
    }
    if (h > 23 || m > 59 || sec > 59) return false;
    t = QTime(h, m, sec);
    return true;
}

// "yyyy-m-d" or "yyyy/m/d" at s[i…].
bool ReadDate(const QString& s, qsizetype& i, QDate& d)
{
    // The year must be exactly four digits and at least 100; month and day take one or two digits,
    // and "-" and "/" may be mixed, so "2024/3-5" is accepted.
    const qsizetype start = i;
    const int y = ReadNumber(s, i, 4);
    if (y < 0 || i - start != 4 || i >= s.size() || (s[i] != u'-' && s[i] != u'/')) return false;
    ++i;
    const int m = ReadNumber(s, i, 2);
    if (m < 0 || i >= s.size() || (s[i] != u'-' && s[i] != u'/')) return false;
    ++i;
    const int day = ReadNumber(s, i, 2);
    if (day < 0 || !QDate::isValid(y, m, day) || y < kMinYear) return false;
    d = QDate(y, m, day);
    return true;
}

bool IsDateBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Guards the clock function; ClockNow copies it under the lock and calls the copy after unlocking,
// so the clock runs without the mutex held.
std::mutex clockMutex;
ClockFunction& ClockSeam()
{
    static ClockFunction clock;
    return clock;
}

QDateTime ClockNow()
{
    ClockFunction f;
    {
        std::lock_guard<std::mutex> lock(clockMutex);
        f = ClockSeam();
    }
    const QDateTime now = f ? f() : QDateTime::currentDateTime();
    // Rebuilding from date and time drops whatever time spec the clock function's value carried.
    return MakeDateTime(now.date(), now.time());
}

} // namespace

QDateTime MakeDateTime(const QDate& d, const QTime& t)
{
    return QDateTime(d, t);
}

double DateToSerial(const QDateTime& d)
{
    // The whole part counts days from serial zero and the fraction is the time of day whatever the
    // sign, so 1899-12-29 06:00 gives -1 - 0.25 = -1.25.
    const double days = double(kSerialZero.daysTo(d.date()));
    const double frac = double(d.time().msecsSinceStartOfDay()) / 86400000.0;
    return days >= 0 ? days + frac : days - frac;
}

QDateTime SerialToDate(double serial)
{
    // The range allows one day of slack on each side for the fraction; the year check after the
    // date is built is the exact bound.
    if (!std::isfinite(serial) || serial < kMinSerial - 1.0 || serial >= kMaxSerial + 1.0)
        throw VbError(vbErrOverflow);
    qint64 days = qint64(std::trunc(serial));
    // The fraction's magnitude becomes whole seconds, and rounding up to 86400 carries one day
    // away from zero; -1.25 gives days -1 and 21600 seconds, 1899-12-29 06:00 again.
    qint64 secs = qint64(std::llround(std::fabs(serial - double(days)) * 86400.0));
    if (secs >= 86400) { secs -= 86400; days += serial < 0 ? -1 : 1; }
    const QDate date = kSerialZero.addDays(days);
    if (date.year() < kMinYear || date.year() > kMaxYear) throw VbError(vbErrOverflow);
    return MakeDateTime(date, QTime(0, 0).addSecs(int(secs)));
}

QDateTime ParseDateText(const QString& text)
{
    qsizetype i = 0, n = text.size();
    while (i < n && IsDateBlank(text[i])) ++i;
    while (n > i && IsDateBlank(text[n - 1])) --n;
    const QString s = text.mid(i, n - i);
    i = 0;
    QDate d = kSerialZero;
    QTime t(0, 0);
    // The date is tried with its own index j so that, when it fails, the time is read from the
    // start; a text holding only a time keeps serial zero's date.
    qsizetype j = 0;
    if (ReadDate(s, j, d)) {
        i = j;
        if (i < s.size()) {
            // After a date, at least one blank and then a valid time must follow, so
            // "2024-03-05T10:00" is rejected.
            if (!IsDateBlank(s[i])) return QDateTime();
            while (i < s.size() && IsDateBlank(s[i])) ++i;
            if (!ReadTime(s, i, t)) return QDateTime();
        }
    } else {
        d = kSerialZero;
        if (!ReadTime(s, i, t)) return QDateTime();
    }
    // Leftover text makes the whole parse fail with an invalid QDateTime rather than an error.
    if (i != s.size()) return QDateTime();
    return MakeDateTime(d, t);
}

QString DateToStorageText(const QDateTime& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime DateValue(const Variant& v)
{
    return MakeDateTime(CDate(v).date());
}

QDateTime TimeValue(const Variant& v)
{
    return MakeDateTime(kSerialZero, CDate(v).time());
}

QDateTime DateSerial(int year, int month, int day)
{
    // Years 0 to 29 become 2000 to 2029 and 30 to 99 become 1930 to 1999; others stay as given.
    if (year >= 0 && year <= 29) year += 2000;
    else if (year >= 30 && year <= 99) year += 1900;
    // Months outside 1 to 12 carry into the year: DateSerial(2024, 14, 1) gives m0 = 24301, y =
    // 2025, m = 2, so 2025-02-01; the day is an offset from the 1st, so DateSerial(2024, 3, 0) is
    // 2024-02-29.
    const qint64 m0 = qint64(year) * 12 + (month - 1);
    const qint64 y = FloorDiv(m0, 12);
    const int m = int(m0 - y * 12) + 1;
    if (y < kMinYear || y > kMaxYear) throw VbError(vbErrInvalidCall);
    const QDate d = QDate(int(y), m, 1).addDays(qint64(day) - 1);
    CheckYear(d);
    return MakeDateTime(d);
}

QDateTime TimeSerial(int hour, int minute, int second)
{
    const qint64 t = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    // Through a serial, values past their range carry into days: TimeSerial(25, 0, 0) is serial
    // 1.0417, 1899-12-31 01:00.
    return SerialToDate(double(t) / 86400.0);
}

QDateTime DateAdd(const QString& interval, double number, const QDateTime& date)
{
    const Unit u = ParseInterval(interval);
    CheckValid(date);
    if (!std::isfinite(number) || std::fabs(number) > 1e10) throw VbError(vbErrInvalidCall);
    // So DateAdd("d", 2.5, x) adds 2 days; magnitudes above 1e10 were rejected just before, so
    // this conversion cannot overflow.
    const qint64 n = qint64(std::nearbyint(number));   // to a whole number, half to even
    const QDate d0 = date.date();
    switch (u) {
    case Unit::Year:
    case Unit::Quarter:
    case Unit::Month: {
        const qint64 months = n * (u == Unit::Year ? 12 : u == Unit::Quarter ? 3 : 1);
        const qint64 m0 = qint64(d0.year()) * 12 + (d0.month() - 1) + months;
        const qint64 y = FloorDiv(m0, 12);
        if (y < kMinYear || y > kMaxYear) throw VbError(vbErrInvalidCall);
        const int m = int(m0 - y * 12) + 1;
        const int dim = QDate(int(y), m, 1).daysInMonth();
        // The day is clamped to the target month's length: one month after 2024-01-31 is
        // 2024-02-29.
        const QDate d(int(y), m, std::min(d0.day(), dim));
        return MakeDateTime(d, date.time());
    }
    case Unit::DayOfYear:
    case Unit::Day:
    case Unit::Weekday:
    case Unit::Week: {
        const QDate d = d0.addDays(u == Unit::Week ? n * 7 : n);
        CheckYear(d);
        return MakeDateTime(d, date.time());
    }
    case Unit::Hour:
    case Unit::Minute:
    case Unit::Second: {
        const qint64 unit = u == Unit::Hour ? 3600 : u == Unit::Minute ? 60 : 1;
        const QDateTime r = FromTotalSeconds(TotalSeconds(date) + n * unit);
        CheckYear(r.date());
        return r;
    }
    }
    return date;
}

qint64 DateDiff(const QString& interval, const QDateTime& date1, const QDateTime& date2,
                FirstDayOfWeek firstDay)
{
    const Unit u = ParseInterval(interval);
    CheckValid(date1);
    CheckValid(date2);
    const QDate a = date1.date(), b = date2.date();
    qint64 r = 0;
    // Counts boundaries crossed, not time elapsed: "yyyy" from 2023-12-31 to 2024-01-01 is 1; the
    // time of day matters only for "h", "n" and "s".
    switch (u) {
    case Unit::Year: r = b.year() - a.year(); break;
    case Unit::Quarter:
        r = (qint64(b.year()) * 4 + (b.month() - 1) / 3) - (qint64(a.year()) * 4 + (a.month() - 1) / 3);
        break;
    case Unit::Month: r = (qint64(b.year()) * 12 + b.month()) - (qint64(a.year()) * 12 + a.month()); break;
    case Unit::DayOfYear:
    case Unit::Day: r = a.daysTo(b); break;
    case Unit::Weekday: r = a.daysTo(b) / 7; break;   // whole weeks, truncated toward zero
    case Unit::Week: r = WeekNumber(b, firstDay) - WeekNumber(a, firstDay); break;
    case Unit::Hour: r = FloorDiv(TotalSeconds(date2), 3600) - FloorDiv(TotalSeconds(date1), 3600); break;
    case Unit::Minute: r = FloorDiv(TotalSeconds(date2), 60) - FloorDiv(TotalSeconds(date1), 60); break;
    case Unit::Second: r = TotalSeconds(date2) - TotalSeconds(date1); break;
    }
    // Results outside the 32-bit Long range are overflow (6), even though the return type has 64
    // bits.
    if (r < -2147483648LL || r > 2147483647LL) throw VbError(vbErrOverflow);
    return r;
}

int DatePart(const QString& interval, const QDateTime& date, FirstDayOfWeek firstDay)
{
    // The date is checked before the interval here, so an invalid date is a type mismatch (13)
    // even when the interval is unknown.
    CheckValid(date);
    const QDate d = date.date();
    switch (ParseInterval(interval)) {
    case Unit::Year: return d.year();
    case Unit::Quarter: return (d.month() - 1) / 3 + 1;
    case Unit::Month: return d.month();
    case Unit::DayOfYear: return d.dayOfYear();
    case Unit::Day: return d.day();
    case Unit::Weekday: return Weekday(date, firstDay);
    // Week counters since the week that holds January 1, plus 1, so January 1 is always in week 1.
    case Unit::Week: return int(WeekNumber(d, firstDay) - WeekNumber(QDate(d.year(), 1, 1), firstDay)) + 1;
    case Unit::Hour: return date.time().hour();
    case Unit::Minute: return date.time().minute();
    case Unit::Second: return date.time().second();
    }
    return 0;
}

int Weekday(const QDateTime& date, FirstDayOfWeek firstDay)
{
    CheckValid(date);
    const int monday0 = date.date().dayOfWeek() - 1;   // Monday = 0 … Sunday = 6
    // A Sunday with the Sunday start gives (6 - 6 + 7) % 7 + 1 = 1; with vbMonday the same Sunday
    // gives 7.
    return int((monday0 - FirstDayIndex(firstDay) + 7) % 7) + 1;
}

int Year(const QDateTime& d) { return d.date().year(); }
int Month(const QDateTime& d) { return d.date().month(); }
int Day(const QDateTime& d) { return d.date().day(); }
int Hour(const QDateTime& d) { return d.time().hour(); }
int Minute(const QDateTime& d) { return d.time().minute(); }
int Second(const QDateTime& d) { return d.time().second(); }

void SetClock(ClockFunction clock)
{
    std::lock_guard<std::mutex> lock(clockMutex);
    // A null clock makes ClockNow fall back to the system's current date and time.
    ClockSeam() = std::move(clock);
}

QDateTime Now()
{
    const QDateTime now = ClockNow();
    const QTime t = now.time();
    return MakeDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

QDateTime Date() { return MakeDateTime(ClockNow().date()); }

QDateTime Time()
{
    const QTime t = ClockNow().time();
    return MakeDateTime(kSerialZero, QTime(t.hour(), t.minute(), t.second()));
}

// Seconds since midnight with milliseconds as a fraction: 00:01:02.500 gives 62.5, whereas Now and
// Time drop the milliseconds.
double Timer() { return double(ClockNow().time().msecsSinceStartOfDay()) / 1000.0; }

ScopedClock::ScopedClock(const QDateTime& fixed) { SetClock([fixed] { return fixed; }); }
ScopedClock::ScopedClock(ClockFunction clock) { SetClock(std::move(clock)); }
// The destructor clears the seam to nullptr, not to a clock set earlier, so the system clock
// applies again.
ScopedClock::~ScopedClock() { SetClock(nullptr); }

} // namespace vb
