/*
 * Writes money amounts in capital Chinese characters, and provides small text and unit helpers.
 * MoneyToChinese parses the text exactly with ReadAmount into ten-thousandths, then builds the
 * yuan part with IntegerToChinese and the jiao and fen with JiaoFenToChinese. FormatFixed pads or
 * cuts a formatted number to a given width. The Ansi helpers forward to the VB runtime. MmToTwips
 * and TwipsToMm convert lengths in single precision, rounded half to even and clamped to the int
 * range.
 */
#include "core/chinesemoney.h"

#include "platform/vbrt/vbrt.h"

#include <cmath>
#include <limits>

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
// The unit within a group of four digits, indexed by the position from the right minus 1, modulo
// 4.
const QString kUnits[4] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"),
                           QStringLiteral("仟")};
// The group word for every fourth position: 万 at the fifth digit, 亿 at the ninth, 兆 at the
// thirteenth.
const QString kGroups[4] = {QString(), QStringLiteral("万"), QStringLiteral("亿"),
                            QStringLiteral("兆")};

QChar CapitalDigit(QChar digit)
{
    // Only ever called with an ASCII digit; the index is the digit's offset from '0'.
    return kDigits.at(digit.unicode() - '0');
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The characters Val does not look at, wherever they stand.
bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

// The amount a text begins with, read as Val reads a number (blanks anywhere skipped; an
// optional sign, digits, one ".", an exponent "E" or "D"; reading stops at the first
// character that cannot continue the number; no number reads 0), but exactly, in decimal,
// rather than through a double: returns the magnitude in ten-thousandths, rounded half to
// even at the fourth decimal, as a money value holds it. Beyond that range: overflow.
qint64 ReadAmount(const QString& text, bool* negative)
{
    QString digits;   // mantissa digits without the point
    int pointShift = 0;  // digits after the point
    int exponent = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    *negative = false;

    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && IsBlank(text.at(i)))
            ++i;
    };
    skipBlanks();
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        *negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    for (;; ++i) {
        skipBlanks();
        if (i >= text.size())
            break;
        const QChar c = text.at(i);
        if (IsAsciiDigit(c)) {
            seenDigit = true;
            digits += c;
            if (seenPoint)
                ++pointShift;
        } else if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    // An exponent letter counts only after at least one digit. With no digits after it, the
    // exponent stays 0.
    if (seenDigit && i < text.size()
        && QStringLiteral("EeDd").contains(text.at(i))) {
        qsizetype j = i + 1;
        while (j < text.size() && IsBlank(text.at(j)))
            ++j;
        bool expNegative = false;
        if (j < text.size() && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+'))) {
            expNegative = text.at(j) == QLatin1Char('-');
            ++j;
        }
        qint64 e = 0;
        bool expDigits = false;
        for (; j < text.size(); ++j) {
            if (IsBlank(text.at(j)))
                continue;
            if (!IsAsciiDigit(text.at(j)))
                break;
            expDigits = true;
            // The exponent is capped at 100000, so a long run of digits cannot overflow e.
            e = std::min<qint64>(e * 10 + (text.at(j).unicode() - '0'), 100000);
        }
        if (expDigits)
            exponent = int(expNegative ? -e : e);
    }

    // value = digits × 10^(exponent − pointShift); we want it × 10^4.
    while (digits.size() > 1 && digits.at(0) == QLatin1Char('0'))
        digits.remove(0, 1);
    // For example, "12.345" gives digits 12345, pointShift 3 and scale 1, so whole is 123450,
    // which is 12.3450 in ten-thousandths.
    const int scale = exponent - pointShift + 4;
    QString whole = digits;
    QString dropped;
    if (scale >= 0) {
        // Zero gets no trailing zeros. The scale is capped at 40, so a huge exponent still fails
        // the length check below without building an enormous string.
        if (digits != QStringLiteral("0") && !digits.isEmpty())
            whole += QString(std::min(scale, 40), QLatin1Char('0'));
    } else {
        // A negative scale moves the digits past the fourth decimal into dropped. For example,
        // "0.00001" gives digits 1, scale −1 and keep 0, so whole is "" and dropped is "1".
        const qsizetype keep = digits.size() + scale;
        whole = keep > 0 ? digits.left(keep) : QString();
        dropped = keep > 0 ? digits.mid(keep) : QString(-keep, QLatin1Char('0')) + digits;
    }
    // More than 19 digits cannot fit in qint64. Exactly 19 still might not, so the range is
    // checked again after rounding.
    if (whole.size() > 19)
        throw vb::VbError(vb::vbErrOverflow);
    quint64 raw = 0;
    for (const QChar c : whole)
        raw = raw * 10 + quint64(c.unicode() - '0');
    // Half to even on the dropped digits.
    if (!dropped.isEmpty() && dropped.at(0) >= QLatin1Char('5')) {
        bool above = dropped.at(0) > QLatin1Char('5');
        for (qsizetype k = 1; !above && k < dropped.size(); ++k)
            above = dropped.at(k) != QLatin1Char('0');
        if (above || raw % 2 == 1)
            ++raw;
    }
    if (raw > quint64(std::numeric_limits<qint64>::max()))
        throw vb::VbError(vb::vbErrOverflow);
    return qint64(raw);
}

} // namespace

QString IntegerToChinese(const QString& digits)
{
    // Surrounding blanks are trimmed; otherwise only ASCII digits are accepted. An empty text, a
    // sign or a point is a type mismatch.
    QString text = digits.trimmed();
    if (text.isEmpty())
        throw vb::VbError(vb::vbErrTypeMismatch);
    for (const QChar c : text)
        if (!IsAsciiDigit(c))
            throw vb::VbError(vb::vbErrTypeMismatch);
    // Leading zeros are stripped, keeping a single one when the number is zero.
    while (text.size() > 1 && text.at(0) == QLatin1Char('0'))
        text.remove(0, 1);

    const int n = int(text.size());
    QString out;
    for (int i = 0; i < n; ++i) {
        const int p = n - i;  // position from the right, 1 for the ones digit
        const QChar digit = text.at(i);
        // A nonzero digit, or a lone 0, writes its capital and its unit. Positions beyond the
        // sixteenth get no unit.
        if (digit != QLatin1Char('0') || n == 1) {
            out += CapitalDigit(digit);
            if (p <= 16)
                out += kUnits[(p - 1) % 4];
        } else if ((p % 4) != 1 && text.at(i + 1) != QLatin1Char('0')) {
            out += kDigits.at(0);
        }
        // At the last digit of each group, up to the 兆 group, the group word follows unless the
        // whole group is zeros. For example, 100000000 gives 壹亿 with no 万.
        if (p % 4 == 1 && p <= 13) {
            // No group word for a group of four zeros.
            const int groupStart = std::max(0, i - 3);
            const QString group = text.mid(groupStart, i - groupStart + 1);
            if (group.count(QLatin1Char('0')) != group.size() || n == 1)
                out += kGroups[(p - 1) / 4];
        }
    }
    return out;
}

QString JiaoFenToChinese(const QString& decimals)
{
    // Places that are missing or not a digit read as 0.
    const auto digitAt = [&](int k) {
        return k < decimals.size() && IsAsciiDigit(decimals.at(k)) ? decimals.at(k)
                                                                     : QLatin1Char('0');
    };
    QString out;
    // A zero jiao is left out, and a zero fen ends the text with 整. So "05" gives 伍分, "50" gives
    // 伍角整 and "00" gives 整.
    if (digitAt(0) != QLatin1Char('0'))
        out += CapitalDigit(digitAt(0)) + QStringLiteral("角");
    if (digitAt(1) == QLatin1Char('0'))
        out += QStringLiteral("整");
    else
        out += CapitalDigit(digitAt(1)) + QStringLiteral("分");
    return out;
}

QString MoneyToChinese(const QString& amountText)
{
    bool negative = false;
    const qint64 raw = ReadAmount(amountText, &negative);  // magnitude in ten-thousandths
    // A whole yuan amount skips the fen rounding. Zero never gets 负, so "-0" reads 零元整.
    if (raw % 10000 == 0) {
        const QString sign = negative && raw != 0 ? QStringLiteral("负") : QString();
        return sign + IntegerToChinese(QString::number(raw / 10000)) + QStringLiteral("元整");
    }
    // Round half up to the fen.
    const quint64 fen = (quint64(raw) + 50) / 100;
    // The sign test uses the rounded fen, so an amount under half a fen reads without 负.
    const QString sign = negative && fen != 0 ? QStringLiteral("负") : QString();
    return sign + IntegerToChinese(QString::number(fen / 100)) + QStringLiteral("元")
           + JiaoFenToChinese(QStringLiteral("%1").arg(fen % 100, 2, 10, QLatin1Char('0')));
}

QString FormatFixed(double number, int width, const QString& format)
{
    // A format of "F", in any letter case, means two decimals; any other text is passed to Format
    // as its pattern.
    const bool fixed = format.compare(QStringLiteral("F"), Qt::CaseInsensitive) == 0;
    const QString text = vb::Format(vb::Variant(number), fixed ? QStringLiteral("0.00") : format);
    if (width < 0)
        width = 0;
    // Shorter text is right-aligned by padding with spaces on the left. Longer text is cut to its
    // first `width` characters, so "1234.50" at width 5 gives "1234.". A negative width acts as 0
    // and gives "".
    if (text.size() < width)
        return QString(width - text.size(), QLatin1Char(' ')) + text;
    if (text.size() > width)
        return text.left(width);
    return text;
}

QString LeftAnsiBytes(const QString& text, int byteCount)
{
    return vb::LeftAnsiBytes(text, byteCount);
}

int AnsiByteLen(const QString& text)
{
    return vb::AnsiLenB(text);
}

namespace {

int RoundToInt(float value)
{
    const float r = std::nearbyint(value);  // the default rounding mode: half to even
    // Values at or beyond the int range clamp to its ends instead of overflowing the conversion.
    if (r >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (r < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return int(r);
}

} // namespace

int MmToTwips(double millimetres)
{
    // There are 1440 twips and 25.4 mm to the inch, and the arithmetic is done in float. For
    // example, 10 mm gives 566.93, which rounds to 567.
    return RoundToInt(float(millimetres) * 1440.0f / 25.4f);
}

int TwipsToMm(double twips)
{
    // Results are whole millimetres. For example, 567 twips gives 10.001, which rounds to 10.
    return RoundToInt(float(twips) * 25.4f / 1440.0f);
}
