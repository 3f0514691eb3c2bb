#pragma once
// Helpers shared by the runtime's source files; not for callers outside vbrt.
#include <QString>
#include <QtGlobal>
#include <string>

namespace vb::detail {

// A number as decimal digits: value = ±0.D1D2D3… × 10^point. `digits` has no leading or
// trailing zeros; empty digits is zero.
struct Decimal {
    bool neg = false;
    std::string digits;
    int point = 0;

    bool isZero() const { return digits.empty(); }
};

// `d` to `significant` digits (the way VB writes a double: 15 digits).
Decimal ToDecimal(double d, int significant = 15);

enum class RoundMode { HalfAwayFromZero, HalfToEven };
// Keeps `decimals` digits after the point (negative: rounds to tens, hundreds, …).
void RoundDecimal(Decimal& d, int decimals, RoundMode mode);

// The double nearest to `d`; throws overflow (error 6) when it is too large.
double DecimalToDouble(const Decimal& d);

// Plain decimal text with exactly `decimals` decimals (no sign); "0" before the point.
std::string FixedDigits(const Decimal& d, int decimals);

// A number text as CDbl reads it (blanks around, sign before or after, parentheses, currency
// symbol, thousands separators, exponent, &H/&O). False when the text is no number.
struct NumberText {
    bool radix = false;   // &H / &O: value in radixValue
    qint32 radixValue = 0;
    Decimal value;        // otherwise
};
bool ParseNumberText(const QString& s, NumberText& out);
double NumberTextToDouble(const NumberText& n);

// &H / &O digits to VB's integer: up to 0xFFFF a signed 16-bit value, up to 0xFFFFFFFF a
// signed 32-bit value, beyond that overflow.
qint32 RadixValue(quint64 value);

} // namespace vb::detail

#include <QDateTime>

namespace vb::detail {

// The regional forms that CStr and the named formats use for dates: short date "yyyy-mm-dd",
// long date "yyyy年m月d日", long time "hh:mm:ss", short time "hh:mm".
QString ShortDateText(const QDate& d);
QString LongDateText(const QDate& d);
QString LongTimeText(const QTime& t);
QString ShortTimeText(const QTime& t);
// CStr of a date: the date alone at midnight, the time alone on 1899-12-30, else both.
QString GeneralDateText(const QDateTime& d);

} // namespace vb::detail
