// Numbers: Val, CStr of numbers, Round, CInt/CLng, Int, Fix and the stored-value rounding.
#include "platform/vbrt/vbrt.h"
#include "platform/vbrt/vbrt_internal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vb {

// ---------------------------------------------------------------------------------------------
// Errors

QString VbErrorDescription(int number)
{
    // Maps the four error numbers to their Chinese description texts. Any other number gives an
    // empty QString, so VbError(number) then carries an empty description.
    switch (number) {
    case vbErrInvalidCall: return QStringLiteral("无效的过程调用或参数");
    case vbErrOverflow: return QStringLiteral("溢出");
    case vbErrTypeMismatch: return QStringLiteral("类型不匹配");
    case vbErrInvalidUseOfNull: return QStringLiteral("无效使用 Null");
    default: return QString();
    }
}

VbError::VbError(int number) : VbError(number, VbErrorDescription(number)) {}

// The description is kept twice: converted to std::string as the std::runtime_error message, and
// as the original QString.
VbError::VbError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number_(number), description_(description)
{
}

namespace detail {

namespace {

// Builds a Decimal from digit text and a power of ten: value = digits × 10^exp10.
Decimal MakeDecimal(bool neg, std::string digits, long exp10)
{
    // The result is 0.digits × 10^point, with no leading or trailing zeros in digits. For "00123"
    // with exp10 = -2: first = 2, point = 5 - 2 - 2 = 1, digits "123", which is 0.123 × 10^1 =
    // 1.23. All-zero text leaves digits empty but keeps neg.
    Decimal d;
    d.neg = neg;
    size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return d;   // zero
    size_t last = digits.find_last_not_of('0');
    long point = long(digits.size()) + exp10 - long(first);
    d.digits = digits.substr(first, last - first + 1);
    // Keep the point within a range that still tells "far too large" from "far too small".
    if (point > 100000) point = 100000;
    if (point < -100000) point = -100000;
    d.point = int(point);
    return d;
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// The yen sign U+00A5 and the fullwidth yen sign U+FFE5.
bool IsCurrencySymbol(QChar c) { return c == QChar(0x00A5) || c == QChar(0xFFE5); }

int HexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

// Reads &H / &O digits from s[i…]; `i` moves past them. False when there is no digit.
bool ReadRadixDigits(const QString& s, qsizetype& i, int base, quint64& value)
{
    // The 32-bit limit is checked after every digit, so "&H100000000" throws error 6 at its ninth
    // digit. With base 8, HexDigit values 8 and up end the read instead of being accepted.
    value = 0;
    bool any = false;
    while (i < s.size()) {
        int v = HexDigit(s[i]);
        if (v < 0 || v >= base) break;
        value = value * quint64(base) + quint64(v);
        if (value > 0xFFFFFFFFull) throw VbError(vbErrOverflow);
        any = true;
        ++i;
    }
    return any;
}

} // namespace

Decimal ToDecimal(double d, int significant)
{
    Decimal out;
    // Zero, NaN and both infinities all give the empty (zero) Decimal.
    if (d == 0.0 || !std::isfinite(d)) return out;
    char buf[64];
    // printf rounds to `significant` digits in d.ddde±x form. For 0.1 with 15 that is
    // "1.00000000000000e-01": 15 digits, exp10 -1, passed on as -15, so MakeDecimal gives digits
    // "1", point 0.
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(d));
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    long exp10 = (*p == 'e') ? std::strtol(p + 1, nullptr, 10) : 0;
    // buf is d.ddd × 10^exp10, that is digits × 10^(exp10 - (n - 1)).
    return MakeDecimal(d < 0, digits, exp10 - long(digits.size()) + 1);
}

void RoundDecimal(Decimal& d, int decimals, RoundMode mode)
{
    if (d.isZero()) return;
    // For 2.675 (digits "2675", point 1) at 2 decimals, keep = 3 and next is '5'. Half away from
    // zero rounds up to "268". When keep < 0 the value is below half a unit of the last kept
    // place, so it becomes zero.
    const long keep = long(d.point) + decimals;   // digits that stay
    if (keep >= long(d.digits.size())) return;
    if (keep < 0) { d.digits.clear(); d.point = 0; return; }
    const char next = d.digits[size_t(keep)];
    bool up;
    if (mode == RoundMode::HalfAwayFromZero) {
        up = next >= '5';
    } else {
        // Digits never end in '0', so a '5' in the last position is an exact half. Then the kept
        // digit decides by parity; with keep == 0 there is no kept digit and the result rounds
        // down. For 2.5 at 0 decimals: digits "25", keep 1, '2' is even, result 2.
        const bool exactHalf = next == '5' && size_t(keep) + 1 == d.digits.size();
        if (exactHalf) up = keep > 0 && ((d.digits[size_t(keep) - 1] - '0') % 2 == 1);
        else up = next >= '5';
    }
    d.digits.resize(size_t(keep));
    if (up) {
        long i = keep - 1;
        // The carry turns trailing 9s into 0s. "999" becomes "000", then a leading '1' is inserted
        // and point grows by one. The strip below then leaves "1".
        while (i >= 0 && d.digits[size_t(i)] == '9') { d.digits[size_t(i)] = '0'; --i; }
        if (i < 0) { d.digits.insert(d.digits.begin(), '1'); ++d.point; }
        else ++d.digits[size_t(i)];
    }
    // Trailing zeros are removed again so the no-trailing-zero rule holds for the next caller.
    size_t last = d.digits.find_last_not_of('0');
    if (last == std::string::npos) { d.digits.clear(); d.point = 0; }
    else d.digits.resize(last + 1);
}

double DecimalToDouble(const Decimal& d)
{
    if (d.isZero()) return 0.0;
    // The double range ends near 1.8E308, so points beyond ±400 are settled before parsing.
    // Underflow gives +0.0 and drops the sign.
    if (d.point > 400) throw VbError(vbErrOverflow);
    if (d.point < -400) return 0.0;
    std::string text = "0." + d.digits + "e" + std::to_string(d.point);
    double v = 0.0;
    // from_chars reads "0.<digits>e<point>" with correct rounding to the nearest double.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        if (d.point > 0) throw VbError(vbErrOverflow);
        return 0.0;
    }
    if (!std::isfinite(v)) throw VbError(vbErrOverflow);
    return d.neg ? -v : v;
}

// Writes the magnitude with exactly `decimals` places and no sign. Digits "268" with point 1 and 2
// decimals give "2" + "." + "68". Places beyond the stored digits are filled with '0'.
std::string FixedDigits(const Decimal& d, int decimals)
{
    std::string intPart, frac;
    const long n = long(d.digits.size());
    if (d.point > 0) {
        for (long i = 0; i < d.point; ++i) intPart += i < n ? d.digits[size_t(i)] : '0';
    } else {
        intPart = "0";
    }
    for (long k = 0; k < decimals; ++k) {
        long i = long(d.point) + k;   // index of the k-th decimal in digits
        frac += (i >= 0 && i < n) ? d.digits[size_t(i)] : '0';
    }
    return decimals > 0 ? intPart + "." + frac : intPart;
}

qint32 RadixValue(quint64 value)
{
    // Up to four hex digits the value is read as signed 16-bit: 0xFFFF → -1, 0x8000 → -32768.
    // Larger values wrap to signed 32-bit: 0xFFFFFFFF → -1.
    if (value <= 0xFFFFull) return qint32(qint16(quint16(value)));
    if (value <= 0xFFFFFFFFull) return qint32(quint32(value));
    throw VbError(vbErrOverflow);
}

bool ParseNumberText(const QString& s, NumberText& out)
{
    // Strict whole-text parse; any leftover character gives false. At most one sign and one
    // currency symbol, in either order, may come before the number. A "(" means negative and needs
    // a closing ")". A sign may also come after the number if none came before.
    out = NumberText();
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto skipBlanks = [&] { while (i < n && IsBlank(s[i])) ++i; };
    skipBlanks();

    bool sign = false, neg = false, paren = false, currency = false;
    for (;;) {
        if (i >= n) break;
        QChar c = s[i];
        if (!sign && !paren && (c == u'+' || c == u'-')) { sign = true; neg = c == u'-'; ++i; }
        else if (!sign && !paren && c == u'(') { paren = true; neg = true; ++i; }
        else if (!currency && IsCurrencySymbol(c)) { currency = true; ++i; }
        else break;
    }

    // A radix number may have no sign, parenthesis or currency symbol before it, and only blanks
    // after it.
    if (i + 1 < n && s[i] == u'&' && !sign && !paren && !currency) {
        const QChar r = s[i + 1].toUpper();
        if (r == u'H' || r == u'O') {
            i += 2;
            quint64 v = 0;
            if (!ReadRadixDigits(s, i, r == u'H' ? 16 : 8, v)) return false;
            skipBlanks();
            if (i != n) return false;
            out.radix = true;
            out.radixValue = RadixValue(v);
            return true;
        }
    }

    std::string intDigits, fracDigits;
    // A comma is dropped wherever it stands after the first integer digit, so "1,234" reads 1234.
    // A leading ",5" stops the loop and fails.
    while (i < n && (IsDigit(s[i]) || (s[i] == u',' && !intDigits.empty()))) {
        if (s[i] != u',') intDigits += char(s[i].unicode());
        ++i;
    }
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && IsDigit(s[i])) fracDigits += char(s[i++].unicode());
    }
    if (intDigits.empty() && fracDigits.empty()) return false;

    long exp10 = 0;
    if (i < n) {
        const QChar e = s[i].toUpper();
        if (e == u'E' || e == u'D') {
            ++i;
            bool eneg = false;
            if (i < n && (s[i] == u'+' || s[i] == u'-')) { eneg = s[i] == u'-'; ++i; }
            if (i >= n || !IsDigit(s[i])) return false;
            while (i < n && IsDigit(s[i])) {
                // Exponent digits stop accumulating past 1000000, so a very long exponent cannot
                // overflow long. MakeDecimal clamps the point in any case.
                if (exp10 < 1000000) exp10 = exp10 * 10 + (s[i].unicode() - u'0');
                ++i;
            }
            if (eneg) exp10 = -exp10;
        }
    }

    if (i < n && !currency && IsCurrencySymbol(s[i])) { currency = true; ++i; }
    if (i < n && !sign && !paren && (s[i] == u'+' || s[i] == u'-')) {
        sign = true;
        neg = s[i] == u'-';
        ++i;
    }
    if (paren) {
        skipBlanks();
        if (i >= n || s[i] != u')') return false;
        ++i;
    }
    skipBlanks();
    if (i != n) return false;

    // "(1,234.5)" gives neg, digits "12345" and exp10 -1, which is -1234.5.
    out.value = MakeDecimal(neg, intDigits + fracDigits, exp10 - long(fracDigits.size()));
    return true;
}

double NumberTextToDouble(const NumberText& n)
{
    return n.radix ? double(n.radixValue) : DecimalToDouble(n.value);
}

} // namespace detail

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Val

double Val(const QString& s)
{
    // Blanks, tabs and line feeds are not looked at, wherever they stand.
    QString t;
    t.reserve(s.size());
    // Only space, tab and line feed are removed; a carriage return ends the number. The read then
    // stops at the first character that does not fit, and "12abc" gives 12.
    for (QChar c : s)
        if (c != u' ' && c != u'\t' && c != u'\n') t += c;

    qsizetype i = 0;
    const qsizetype n = t.size();
    if (n >= 2 && t[0] == u'&') {
        const QChar r = t[1].toUpper();
        if (r == u'H' || r == u'O') {
            i = 2;
            quint64 v = 0;
            // In Val a sign may not come before "&", and characters after the radix digits are
            // ignored.
            if (!ReadRadixDigits(t, i, r == u'H' ? 16 : 8, v)) return 0.0;
            return double(RadixValue(v));
        }
    }

    bool neg = false;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) { neg = t[i] == u'-'; ++i; }
    std::string intDigits, fracDigits;
    while (i < n && IsDigit(t[i])) intDigits += char(t[i++].unicode());
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && IsDigit(t[i])) fracDigits += char(t[i++].unicode());
    }
    if (intDigits.empty() && fracDigits.empty()) return 0.0;

    long exp10 = 0;
    if (i < n && (t[i].toUpper() == u'E' || t[i].toUpper() == u'D')) {
        qsizetype j = i + 1;
        bool eneg = false;
        if (j < n && (t[j] == u'+' || t[j] == u'-')) { eneg = t[j] == u'-'; ++j; }
        // An "E" or "D" with no digits after it is ignored: "1E" reads 1.
        if (j < n && IsDigit(t[j])) {
            while (j < n && IsDigit(t[j])) {
                if (exp10 < 1000000) exp10 = exp10 * 10 + (t[j].unicode() - u'0');
                ++j;
            }
            if (eneg) exp10 = -exp10;
        }
    }
    // A huge value such as "1E400" throws error 6 from DecimalToDouble.
    return DecimalToDouble(MakeDecimal(neg, intDigits + fracDigits, exp10 - long(fracDigits.size())));
}

double Val(const Variant& v)
{
    return Val(CStr(v));
}

// ---------------------------------------------------------------------------------------------
// CStr of numbers

namespace {

QString GeneralText(double d, int significant)
{
    if (std::isnan(d)) return QStringLiteral("-1.#IND");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("1.#INF") : QStringLiteral("-1.#INF");
    const Decimal dec = ToDecimal(d, significant);
    if (dec.isZero()) return QStringLiteral("0");
    std::string out = dec.neg ? "-" : "";
    // 0.00001 is digits "1" with point -4, so e = -5 and the text is "1E-05". 1.5E16 has point 17,
    // so e = 16 ≥ 15 and the exponent form is used.
    const int e = dec.point - 1;   // scientific exponent
    const std::string& g = dec.digits;
    if (e < -4 || e >= significant) {
        out += g[0];
        if (g.size() > 1) out += "." + g.substr(1);
        char buf[16];
        std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
        out += buf;
    } else if (dec.point <= 0) {
        // 0.001 has point -2, which writes "0." + "00" + "1".
        out += "0." + std::string(size_t(-dec.point), '0') + g;
    } else if (g.size() <= size_t(dec.point)) {
        // 1200 is digits "12" with point 4, padded with two zeros.
        out += g + std::string(size_t(dec.point) - g.size(), '0');
    } else {
        out += g.substr(0, size_t(dec.point)) + "." + g.substr(size_t(dec.point));
    }
    return QString::fromLatin1(out);
}

} // namespace

QString CStr(double d) { return GeneralText(d, 15); }
QString CStr(float f) { return GeneralText(double(f), 7); }
QString CStr(qint32 i) { return QString::number(i); }
QString CStr(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

QString CStr(Currency c)
{
    // raw counts ten-thousandths. Negating in unsigned arithmetic also covers the most negative
    // raw value. raw -12500 gives "1", fraction "2500" trimmed to "25", result "-1.25".
    const bool neg = c.raw < 0;
    const quint64 mag = neg ? quint64(0) - quint64(c.raw) : quint64(c.raw);
    QString s = QString::number(mag / 10000);
    quint64 frac = mag % 10000;
    if (frac) {
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0')) f.chop(1);
        s += u'.' + f;
    }
    return neg ? u'-' + s : s;
}

// ---------------------------------------------------------------------------------------------
// Rounding

double Round(double x, int digits)
{
    if (digits < 0) throw VbError(vbErrInvalidCall);
    if (!std::isfinite(x)) return x;
    // 10^22 is the largest power of ten a double holds exactly.
    if (digits > 22) return x;
    const double scale = std::pow(10.0, digits);
    const double scaled = x * scale;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return x;   // 2^52: no fraction
    // The binary product is what gets rounded: 2.5 → 2 and 3.5 → 4.
    return std::nearbyint(scaled) / scale;   // the default rounding mode ties to even
}

Currency Round(Currency x, int digits)
{
    if (digits < 0) throw VbError(vbErrInvalidCall);
    if (digits >= 4) return x;
    qint64 unit = 1;
    // At digits 2, unit = 100. raw 12350 (1.235) gives q 123, r 50, twice == unit, q odd, so the
    // result is 12400 = 1.24. raw 12250 stays 1.22. Division truncates toward zero, so negatives
    // step by -1.
    for (int k = digits; k < 4; ++k) unit *= 10;
    qint64 q = x.raw / unit, r = x.raw % unit;   // r has the sign of raw
    const qint64 twice = 2 * (r < 0 ? -r : r);
    if (twice > unit || (twice == unit && (q % 2 != 0))) q += (x.raw < 0 ? -1 : 1);
    return Currency::fromRaw(q * unit);
}

qint32 CLng(double x)
{
    if (std::isnan(x)) throw VbError(vbErrOverflow);
    const double r = std::nearbyint(x);
    // The range is checked after rounding, so 2147483647.5 rounds to 2147483648 and fails.
    // Infinities also fail here.
    if (r < -2147483648.0 || r > 2147483647.0) throw VbError(vbErrOverflow);
    return qint32(r);
}

qint16 CInt(double x)
{
    if (std::isnan(x)) throw VbError(vbErrOverflow);
    const double r = std::nearbyint(x);
    // 32767.5 rounds to 32768, which is error 6. -32768.5 rounds to the even -32768 and passes.
    if (r < -32768.0 || r > 32767.0) throw VbError(vbErrOverflow);
    return qint16(r);
}

double Int(double x) { return std::floor(x); }
double Fix(double x) { return std::trunc(x); }

double RoundStored(double value, int decimals)
{
    if (!std::isfinite(value)) return value;
    // Taking 15 digits first removes binary noise. 1.005 is held as 1.00499999…, becomes digits
    // "1005", then rounds away from zero to 1.01.
    Decimal d = ToDecimal(value, 15);
    RoundDecimal(d, decimals, RoundMode::HalfAwayFromZero);
    return DecimalToDouble(d);
}

QString RoundStoredText(double value, int decimals)
{
    // Negative decimals count as 0, and non-finite values are written as zero.
    if (decimals < 0) decimals = 0;
    Decimal d = ToDecimal(std::isfinite(value) ? value : 0.0, 15);
    RoundDecimal(d, decimals, RoundMode::HalfAwayFromZero);
    std::string s = FixedDigits(d, decimals);
    // -0.004 at 2 decimals rounds to empty digits, so the text is "0.00" without a "-".
    if (d.neg && !d.isZero()) s.insert(s.begin(), '-');
    return QString::fromLatin1(s);
}

} // namespace vb
