/*
 * Implements VB's value conversions: Currency arithmetic on a raw signed 64-bit count of
 * ten-thousandths, the lenient Variant accessors, and the strict C* functions. The to* members
 * read Null and Empty as zero, an empty string, empty bytes or an invalid date, and fall back
 * quietly when text does not parse. The C* functions throw VbError for Null (invalid use of null)
 * and for unparsable text (type mismatch), then hand the remaining cases to the to* members.
 * Currency inputs go straight to the whole-number conversions rather than through a double, so
 * they lose no precision. Any result outside its type's range throws the overflow error.
 */
#include "variant.h"

#include "platform/vbrt/vbrt.h"
#include "platform/vbrt/vbrt_internal.h"

#include <cmath>
#include <limits>

namespace vb {

using namespace detail;

namespace {

// The largest Currency magnitude, qint64's maximum divided by 10000, as a double, which cannot
// hold all of its digits.
constexpr double kCurrencyLimit = 922337203685477.5807;

// An exact decimal to Currency, half to even at the 4th decimal.
Currency DecimalToCurrency(Decimal d)
{
    // After rounding, at most four digits follow the point, so point + 4 digits make up the whole
    // raw value.
    RoundDecimal(d, 4, RoundMode::HalfToEven);
    if (d.isZero()) return Currency{};
    // Worked example: 123.45 stored as digits "12345" with point 3 gives places 7; the loop pads
    // the two missing digits with zeros, so raw is 1234500.
    const int places = d.point + 4;   // digits of the raw value
    // Twenty or more digits exceed any qint64; a 19-digit value can still be too large, which the
    // check below catches.
    if (places > 19) throw VbError(vbErrOverflow);
    quint64 raw = 0;
    for (int i = 0; i < places; ++i) {
        const int digit = i < int(d.digits.size()) ? d.digits[size_t(i)] - '0' : 0;
        raw = raw * 10 + quint64(digit);
    }
    // The magnitude is capped at qint64's maximum before the sign is applied, so the negative
    // range ends one unit short of qint64's minimum.
    if (raw > quint64(std::numeric_limits<qint64>::max())) throw VbError(vbErrOverflow);
    return Currency::fromRaw(d.neg ? -qint64(raw) : qint64(raw));
}

Currency TextToCurrency(const NumberText& n)
{
    // Text with a radix carries a whole number, which is scaled by 10000; any other text goes
    // through its exact decimal.
    return n.radix ? Currency::fromRaw(qint64(n.radixValue) * 10000) : DecimalToCurrency(n.value);
}

qint32 CurrencyToLong(Currency c)
{
    // The value is rounded to whole units first, so dividing raw by 10000 is exact.
    const Currency r = Round(c, 0);
    const qint64 whole = r.raw / 10000;
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        throw VbError(vbErrOverflow);
    return qint32(whole);
}

// "True" / "False" as CBool reads them; 0 = neither.
int BoolWord(const QString& s)
{
    // Surrounding spaces are ignored and case does not matter: " TRUE " gives 1.
    const QString t = s.trimmed();
    if (t.compare(u"True", Qt::CaseInsensitive) == 0) return 1;
    if (t.compare(u"False", Qt::CaseInsensitive) == 0) return -1;
    return 0;
}

} // namespace

namespace {

// |raw × quantity| in units of 10^-decimals, rounded once (a half to the even unit, or away
// from zero); the sign apart. Throws VbError 6 beyond the money range.
struct ScaledProduct {
    __int128 units = 0;
    bool negative = false;
};

ScaledProduct MoneyProduct(qint64 raw, double quantity, int decimals, bool halfEven)
{
    if (!std::isfinite(quantity)) throw VbError(vbErrOverflow);
    // The quantity is taken as a decimal, so a value such as 0.5 multiplies by its decimal digits
    // rather than by its binary expansion.
    const Decimal q = ToDecimal(quantity, 15);
    if (q.isZero() || raw == 0) return {};
    // raw × quantity = ±|raw| × M × 10^e × 10^-4, M the (at most 15) digits of the quantity
    __int128 m = 0;
    for (char c : q.digits) m = m * 10 + (c - '0');
    // e is the power of ten still to apply to p to reach units of 10^-decimals; a negative e means
    // a division with rounding.
    int e = q.point - int(q.digits.size()) + decimals - 4;
    __int128 p = __int128(raw < 0 ? -raw : raw) * m;   // < 9.3e18 × 1e15: fits
    const __int128 limit = __int128(std::numeric_limits<qint64>::max());
    // The product is scaled up one digit at a time, and overflow is checked at every step.
    for (; e > 0; --e) {
        p *= 10;
        if (p > limit) throw VbError(vbErrOverflow);
    }
    if (e < 0) {
        // This cut-off also keeps div at no more than 10^36, well inside __int128's range.
        if (e < -36) return {};   // below half a unit whatever the digits
        __int128 div = 1;
        for (; e < 0; ++e) div *= 10;
        __int128 whole = p / div, rest = p % div;
        // Worked example: raw 12345 (1.2345) times 0.5 gives digits "5", point 0, e = -1 and p =
        // 61725; whole is 6172 with rest 5, an exact half, and 6172 is even, so the result is
        // 0.6172.
        if (2 * rest > div || (2 * rest == div && (!halfEven || (whole % 2) != 0))) ++whole;
        p = whole;
    }
    if (p > limit) throw VbError(vbErrOverflow);
    // The result is negative exactly when one of the two factors is.
    return {p, (raw < 0) != q.neg};
}

} // namespace

Currency Currency::times(double quantity) const
{
    // The product is rounded at four decimals, half to even.
    const ScaledProduct r = MoneyProduct(raw, quantity, 4, true);
    return Currency{r.negative ? -qint64(r.units) : qint64(r.units)};
}

Currency Currency::timesRounded(double quantity, int decimals) const
{
    if (decimals < 0) throw VbError(vbErrInvalidCall);
    decimals = std::min(decimals, 4);
    // Worked example: 1.0000 × 0.125 to 2 decimals gives e = -5, p = 1250000 and div = 100000;
    // whole is 12 and the half rounds away from zero to 13, which the loop scales to 1300 (0.13).
    ScaledProduct r = MoneyProduct(raw, quantity, decimals, false);
    for (int k = decimals; k < 4; ++k) {
        r.units *= 10;
        if (r.units > __int128(std::numeric_limits<qint64>::max())) throw VbError(vbErrOverflow);
    }
    return Currency{r.negative ? -qint64(r.units) : qint64(r.units)};
}

Currency Currency::roundedTo(int decimals) const
{
    if (decimals < 0) throw VbError(vbErrInvalidCall);
    // Currency holds four decimals, so asking for four or more changes nothing.
    if (decimals >= 4) return *this;
    qint64 unit = 1;
    for (int k = decimals; k < 4; ++k) unit *= 10;
    const qint64 mag = raw < 0 ? -raw : raw;
    qint64 q = mag / unit;
    // Halves round away from zero: raw 150 (0.0150) to 2 decimals gives unit 100, q 1 and
    // remainder 50, and 100 >= 100 makes it 0.02.
    if (2 * (mag % unit) >= unit) ++q;
    return Currency{raw < 0 ? -(q * unit) : q * unit};
}

Currency Currency::fromDouble(double d)
{
    if (!std::isfinite(d) || std::fabs(d) > kCurrencyLimit) throw VbError(vbErrOverflow);
    // nearbyint uses the current floating-point rounding mode, which by default rounds ties to
    // even.
    return Currency{qint64(std::nearbyint(d * 10000.0))};
}

Variant::Variant(qint64 i)
{
    // A value that fits in 32 bits is stored as qint32, so type() reports Long rather than
    // LongLong.
    if (i >= std::numeric_limits<qint32>::min() && i <= std::numeric_limits<qint32>::max())
        v_ = qint32(i);
    else
        v_ = i;
}

VarType Variant::type() const
{
    // The indices follow the order of v_'s alternatives; 9 and any other index reach default and
    // report String.
    switch (v_.index()) {
    case 0: return VarType::Empty;
    case 1: return VarType::Null;
    case 2: return VarType::Boolean;
    case 3: return VarType::Integer;
    case 4: return VarType::Long;
    case 5: return VarType::Single;
    case 6: return VarType::Double;
    case 7: return VarType::Currency;
    case 8: return VarType::Date;
    case 10: return VarType::LongLong;
    case 11: return VarType::Bytes;
    default: return VarType::String;
    }
}

bool Variant::isNumeric() const { return IsNumeric(*this); }

QString Variant::toString() const
{
    return std::visit([](const auto& x) -> QString {
        using T = std::decay_t<decltype(x)>;
        // Null reads as an empty string here; CStr throws for it instead.
        if constexpr (std::is_same_v<T, EmptyTag> || std::is_same_v<T, NullTag>) return QString();
        else if constexpr (std::is_same_v<T, bool>) return CStr(x);
        else if constexpr (std::is_same_v<T, qint16> || std::is_same_v<T, qint32>) return CStr(qint32(x));
        else if constexpr (std::is_same_v<T, qint64>) return QString::number(x);
        else if constexpr (std::is_same_v<T, float>) return CStr(x);
        else if constexpr (std::is_same_v<T, double>) return CStr(x);
        else if constexpr (std::is_same_v<T, Currency>) return CStr(x);
        else if constexpr (std::is_same_v<T, QDateTime>) return GeneralDateText(x);
        else if constexpr (std::is_same_v<T, QByteArray>) return QString::fromUtf8(x);
        else return x;
    }, v_);
}

double Variant::toDouble() const
{
    return std::visit([](const auto& x) -> double {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, EmptyTag> || std::is_same_v<T, NullTag>) return 0.0;
        else if constexpr (std::is_same_v<T, bool>) return x ? -1.0 : 0.0;
        else if constexpr (std::is_same_v<T, Currency>) return x.toDouble();
        else if constexpr (std::is_same_v<T, QDateTime>) return x.isValid() ? DateToSerial(x) : 0.0;
        else if constexpr (std::is_same_v<T, QString>) {
            NumberText n;
            // Text that does not parse as a number falls back to Val rather than throwing.
            return ParseNumberText(x, n) ? NumberTextToDouble(n) : Val(x);
        }
        else if constexpr (std::is_same_v<T, QByteArray>) throw VbError(vbErrTypeMismatch);
        else return double(x);
    }, v_);
}

qint32 Variant::toLong() const
{
    if (const Currency* c = std::get_if<Currency>(&v_)) return CurrencyToLong(*c);
    return CLng(toDouble());
}

qint64 Variant::toLongLong() const
{
    if (const qint64* l = std::get_if<qint64>(&v_)) return *l;
    if (const Currency* c = std::get_if<Currency>(&v_)) {
        // Whole units, a half to the even one.
        qint64 q = c->raw / 10000, r = c->raw % 10000;
        // C++ division truncates toward zero; this turns q into the floor and keeps r in 0..9999.
        // For example, raw -25000 (-2.5) gives q -3 and r 5000, and since -3 is odd, q becomes -2.
        if (r < 0) { r += 10000; --q; }
        if (r > 5000 || (r == 5000 && (q & 1))) ++q;
        return q;
    }
    if (isNull() || isEmpty()) return 0;
    // Booleans and small integers go through toLong, so True gives -1.
    if (std::holds_alternative<bool>(v_) || std::holds_alternative<qint16>(v_) || std::holds_alternative<qint32>(v_))
        return toLong();
    const double d = toDouble();
    // 2^63 is exactly representable as a double, so this bound rejects every double that cannot
    // convert to qint64.
    if (!std::isfinite(d) || std::fabs(d) >= 9223372036854775808.0) throw VbError(vbErrOverflow);
    return qint64(std::nearbyint(d));
}

bool Variant::toBool() const
{
    if (const QString* s = std::get_if<QString>(&v_)) {
        if (int w = BoolWord(*s)) return w > 0;
        NumberText n;
        // Text that is neither word nor a number reads as False rather than throwing.
        return ParseNumberText(*s, n) && NumberTextToDouble(n) != 0.0;
    }
    return toDouble() != 0.0;
}

Currency Variant::toCurrency() const
{
    if (const Currency* c = std::get_if<Currency>(&v_)) return *c;
    if (const QString* s = std::get_if<QString>(&v_)) {
        NumberText n;
        if (ParseNumberText(*s, n)) return TextToCurrency(n);
    }
    return Currency::fromDouble(toDouble());
}

QByteArray Variant::toBytes() const
{
    if (const QByteArray* b = std::get_if<QByteArray>(&v_)) return *b;
    if (const QString* s = std::get_if<QString>(&v_)) return s->toUtf8();
    if (isNull() || isEmpty()) return QByteArray();
    throw VbError(vbErrTypeMismatch);
}

QDateTime Variant::toDate() const
{
    // Null and Empty give an invalid QDateTime, as does any number that SerialToDate rejects.
    if (isNull() || isEmpty()) return QDateTime();
    if (const QDateTime* d = std::get_if<QDateTime>(&v_)) return *d;
    if (const QString* s = std::get_if<QString>(&v_)) return ParseDateText(*s);
    try {
        return SerialToDate(toDouble());
    } catch (const VbError&) {
        return QDateTime();
    }
}

// ---------------------------------------------------------------------------------------------
// The strict conversions

QString CStr(const Variant& v)
{
    if (v.isNull()) throw VbError(vbErrInvalidUseOfNull);
    return v.toString();
}

double CDbl(const Variant& v)
{
    if (v.isNull()) throw VbError(vbErrInvalidUseOfNull);
    if (v.isString()) {
        NumberText n;
        if (!ParseNumberText(std::get<QString>(v.raw()), n)) throw VbError(vbErrTypeMismatch);
        return NumberTextToDouble(n);
    }
    return v.toDouble();
}

float CSng(const Variant& v)
{
    const double d = CDbl(v);
    // Magnitudes beyond float's range throw instead of turning into infinity.
    if (std::fabs(d) > double(std::numeric_limits<float>::max())) throw VbError(vbErrOverflow);
    return float(d);
}

qint32 CLng(const Variant& v)
{
    if (v.isNull()) throw VbError(vbErrInvalidUseOfNull);
    // A Currency is rounded directly from its raw value rather than through a double.
    if (const Currency* c = std::get_if<Currency>(&v.raw())) return CurrencyToLong(*c);
    return CLng(CDbl(v));
}

qint16 CInt(const Variant& v)
{
    if (v.isNull()) throw VbError(vbErrInvalidUseOfNull);
    if (const Currency* c = std::get_if<Currency>(&v.raw())) {
        const qint32 l = CurrencyToLong(*c);
        if (l < -32768 || l > 32767) throw VbError(vbErrOverflow);
        return qint16(l);
    }
    return CInt(CDbl(v));
}

bool CBool(const Variant& v)
{
    if (v.isNull()) throw VbError(vbErrInvalidUseOfNull);
    if (v.isString()) {
        const QString& s = std::get<QString>(v.raw());
        // "True" and "False" are accepted in any case; any other text must parse as a number, and
        // is True when nonzero.
        if (int w = BoolWord(s)) return w > 0;
        NumberText n;
        if (!ParseNumberText(s, n)) throw VbError(vbErrTypeMismatch);
        return NumberTextToDouble(n) != 0.0;
    }
    return v.toDouble() != 0.0;
}

Currency CCur(const Variant& v)
{
    if (v.isNull()) throw VbError(vbErrInvalidUseOfNull);
    if (v.isString()) {
        NumberText n;
        if (!ParseNumberText(std::get<QString>(v.raw()), n)) throw VbError(vbErrTypeMismatch);
        return TextToCurrency(n);
    }
    return v.toCurrency();
}

QDateTime CDate(const Variant& v)
{
    if (v.isNull()) throw VbError(vbErrInvalidUseOfNull);
    if (v.isDate()) return std::get<QDateTime>(v.raw());
    if (v.isString()) {
        const QDateTime d = ParseDateText(std::get<QString>(v.raw()));
        if (!d.isValid()) throw VbError(vbErrTypeMismatch);
        return d;
    }
    return SerialToDate(v.toDouble());
}

bool IsNumeric(const Variant& v)
{
    // Empty, Boolean and every numeric type reach default and count as numeric.
    switch (v.type()) {
    case VarType::Null:
    case VarType::Date:
    case VarType::Bytes:
        return false;
    case VarType::String: {
        NumberText n;
        try {
            // A VbError from the conversion counts as "not numeric" rather than propagating; a
            // parse that yields infinity also counts as not numeric.
            return ParseNumberText(std::get<QString>(v.raw()), n) && std::isfinite(NumberTextToDouble(n));
        } catch (const VbError&) {
            return false;
        }
    }
    default:
        return true;
    }
}

bool IsDate(const Variant& v)
{
    if (v.isDate()) return std::get<QDateTime>(v.raw()).isValid();
    // A string counts as a date only when ParseDateText yields a valid date; numbers never count
    // as dates here.
    if (v.isString()) return ParseDateText(std::get<QString>(v.raw())).isValid();
    return false;
}

} // namespace vb
