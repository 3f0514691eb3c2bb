/*
 * Keeps an exact decimal as a 128-bit count of units and a count of places, never more than 18.
 * fromUnits is the one constructor: it turns negative places into whole units and rounds anything
 * past 18 places. Sums, differences and comparisons first bring both values to the larger place
 * count. Every rounding step goes through roundUnits, which rounds half away from zero. fromText
 * lets VB's Val and CStr read the text first, then scans the written result for its digits and
 * exponent.
 */
#include "bills/decimal.h"

#include "platform/vbrt/vberror.h"
#include "platform/vbrt/vbrt.h"

#include <limits>

namespace bills {

namespace {

// fromUnits rounds anything written with more places down to this many, so places_ stays between 0
// and 18.
constexpr int MaxPlaces = 18;

// 10^n by repeated multiplication; n of 0 or less gives 1.
__int128 pow10(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Half away from zero: units × 10^-from as units × 10^-to, to < from.
__int128 roundUnits(__int128 units, int from, int to)
{
    if (to >= from)
        return units * pow10(to - from);
    const int drop = from - to;
    // Beyond 37 dropped places the result is 0, and 10^drop is never computed.
    if (drop > 37)
        return 0;
    const __int128 d = pow10(drop);
    const bool negative = units < 0;
    const __int128 mag = negative ? -units : units;
    __int128 q = mag / d;
    // Rounding works on the magnitude, so halves go away from zero: 125 units from 2 places to 1
    // gives q 12 and remainder 5, and 2×5 ≥ 10 makes 13 (1.25 → 1.3, and −1.25 → −1.3).
    if (2 * (mag % d) >= d)
        ++q;
    return negative ? -q : q;
}

// Builds the decimal digits of the magnitude from the lowest end and then puts the sign in front.
QString unitsText(__int128 units)
{
    if (units == 0)
        return QStringLiteral("0");
    const bool negative = units < 0;
    QString digits;
    for (__int128 m = negative ? -units : units; m > 0; m /= 10)
        digits.prepend(QChar(u'0' + int(m % 10)));
    return negative ? u'-' + digits : digits;
}

} // namespace

Decimal Decimal::fromUnits(__int128 units, int places)
{
    Decimal d;
    // Negative places stand for a power of ten: fromUnits(15, −3) becomes 15000 units with 0
    // places.
    if (places < 0) {
        d.units_ = units * pow10(-places);
        d.places_ = 0;
    } else if (places > MaxPlaces) {
        // For example, 20 places are rounded half away from zero to 18, and two digits are lost.
        d.units_ = roundUnits(units, places, MaxPlaces);
        d.places_ = MaxPlaces;
    } else {
        d.units_ = units;
        d.places_ = places;
    }
    return d;
}

Decimal Decimal::fromText(const QString& text)
{
    QString s;
    try {
        // CStr(Val(text)) gives the number in VB's own written form: sign, digits, point and an
        // "E" exponent. If Val or CStr throws, the result is 0.
        s = vb::CStr(vb::Val(text));   // "12.5", "-0.003", "1E-05", "1.5E+16"
    } catch (const vb::VbError&) {
        return {};
    }
    // Each digit goes into the mantissa, each digit after the point lowers the exponent by one,
    // and the E part adds its own exponent. "1.5E+16" gives mantissa 15 and exponent −1 + 16 = 15;
    // "1E-05" gives mantissa 1 and exponent −5.
    __int128 mantissa = 0;
    int exponent = 0;
    bool negative = false, afterPoint = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'-') {
            negative = true;
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u'E') {
            exponent += s.mid(i + 1).toInt();
            break;
        } else if (c.isDigit()) {
            mantissa = mantissa * 10 + c.digitValue();
            if (afterPoint)
                --exponent;
        }
    }
    // A mantissa has at most 15 digits: beyond 10^30 the number is out of every range here.
    if (exponent > 15 || -exponent > 15 + MaxPlaces)
        return {};
    // A negative exponent becomes places and a positive one becomes whole units: "1E-05" turns
    // into 1 unit at 5 places, 0.00001.
    return fromUnits(negative ? -mantissa : mantissa, -exponent).trimmed();
}

QString Decimal::text() const
{
    const bool negative = units_ < 0;
    QString digits = unitsText(negative ? -units_ : units_);
    if (places_ > 0) {
        // Leading zeros are added so that one digit stays before the point: 5 units at 3 places
        // becomes "0005", then "0.005".
        if (digits.size() <= places_)
            digits.prepend(QString(places_ - digits.size() + 1, u'0'));
        digits.insert(digits.size() - places_, u'.');
    }
    return negative ? u'-' + digits : digits;
}

QString Decimal::plainText() const
{
    return trimmed().text();
}

Decimal Decimal::roundedTo(int places) const
{
    // Negative places count as 0. Asking for as many places or more returns the value unchanged,
    // whereas withPlaces pads it with zeros.
    places = std::max(places, 0);
    if (places >= places_)
        return *this;
    return fromUnits(roundUnits(units_, places_, places), places);
}

Decimal Decimal::withPlaces(int places) const
{
    places = std::clamp(places, 0, MaxPlaces);
    // 2.5 with 3 places becomes 2500 units at 3 places, which text() writes as "2.500".
    return fromUnits(roundUnits(units_, places_, places), places);
}

Decimal Decimal::dividedBy(const Decimal& divisor, int places) const
{
    places = std::clamp(places, 0, MaxPlaces);
    if (divisor.units_ == 0)
        return Decimal();
    // (a / 10^pa) / (b / 10^pb) in units of 10^-places: a × 10^(pb + places − pa) / b.
    __int128 num = units_;
    __int128 den = divisor.units_;
    // 1 ÷ 3 to 2 places: shift = 0 + 2 − 0 = 2, so num is 100 and q is 33 with remainder 1; 2 < 3,
    // so the result is 0.33. A negative shift scales the divisor instead, so nothing is divided
    // early.
    const int shift = divisor.places_ + places - places_;
    if (shift >= 0)
        num *= pow10(shift);
    else
        den *= pow10(-shift);
    // The sign is set aside and rounding is done on the magnitudes, so halves round away from
    // zero.
    const bool negative = (num < 0) != (den < 0);
    if (num < 0)
        num = -num;
    if (den < 0)
        den = -den;
    __int128 q = num / den;
    if (2 * (num % den) >= den)
        ++q;
    return fromUnits(negative ? -q : q, places);
}

Decimal Decimal::floor() const
{
    if (places_ == 0)
        return *this;
    const __int128 d = pow10(places_);
    __int128 q = units_ / d;
    // Integer division truncates toward zero, so a negative value with a fraction goes one lower:
    // −2.5 is −25 units, and −25 / 10 = −2 with a nonzero remainder, giving −3.
    if (units_ % d != 0 && units_ < 0)
        --q;
    return fromUnits(q, 0);
}

Decimal Decimal::trimmed() const
{
    Decimal d = *this;
    // 1.500 becomes 1.5; a zero written with 3 places becomes 0 with 0 places.
    while (d.places_ > 0 && d.units_ % 10 == 0) {
        d.units_ /= 10;
        --d.places_;
    }
    return d;
}

vb::Currency Decimal::money(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    // Currency's raw value counts ten-thousandths. 12.345 to 2 decimals rounds to 1235, and ×100
    // gives raw 123500.
    const __int128 units = roundUnits(units_, places_, decimals) * pow10(4 - decimals);
    constexpr __int128 limit = std::numeric_limits<qint64>::max();
    if (units > limit || units < -limit)
        return {};
    return vb::Currency::fromRaw(qint64(units));
}

double Decimal::toDouble() const
{
    // The value goes through its written text and Val, so the double is what VB would read from
    // that text.
    return vb::Val(text());
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    // Both values are aligned to the larger place count: 1.5 + 0.25 is 150 + 25 units at 2 places,
    // which is 1.75.
    const int p = std::max(a.places_, b.places_);
    return Decimal::fromUnits(a.units_ * pow10(p - a.places_) + b.units_ * pow10(p - b.places_), p);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    return a + (-b);
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    // Trimming first keeps the place count small: 1.50 × 2.0 becomes 15 × 2 at 1 place (3.0), not
    // 150 × 20 at 3 places.
    const Decimal x = a.trimmed(), y = b.trimmed();
    return Decimal::fromUnits(x.units_ * y.units_, x.places_ + y.places_);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    // Both values are compared at a common place count, so 1.5 and 1.50 compare equal.
    const int p = std::max(a.places_, b.places_);
    return a.units_ * pow10(p - a.places_) <=> b.units_ * pow10(p - b.places_);
}

} // namespace bills
