/*
 * Scrambles text one character at a time. Each character's code-page code (vb::Asc) goes through
 * PowerMod. The resulting numbers are joined with "+" and encoded in a Base64 built on
 * G().Base64Alphabet. Unscrambling decodes the Base64, splits the number text at "+", reads each
 * piece with ReadPiece and applies PowerMod with the other exponent. vb::Chr then turns each
 * result back into a character. The overloads that take ScrambleKeyNumbers only pick which
 * exponent goes with the modulus.
 */
#include "core/scrambler.h"

#include "platform/vbrt/vbrt.h"

#include <QStringList>
#include <limits>

namespace {

// A character's code in code page 936, and the character of a code.
int AnsiCode(QChar c)
{
    return vb::Asc(QString(c));
}

QString AnsiChar(int code)
{
    return vb::Chr(code);
}

// The number at the start of one piece of a number text: spaces skipped, an optional sign,
// digits up to the first other character; no digits reads 0.
qint32 ReadPiece(const QString& piece)
{
    qsizetype i = 0;
    while (i < piece.size() && piece.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece.at(i) == QLatin1Char('-') || piece.at(i) == QLatin1Char('+'))) {
        negative = piece.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    // Only ASCII digits count, because QChar::isDigit alone would also accept other scripts'
    // digits. Example: "  -12x" reads -12.
    for (; i < piece.size() && piece.at(i).isDigit() && piece.at(i).unicode() < 128; ++i) {
        value = value * 10 + (piece.at(i).unicode() - '0');
        // Stopping once the value passes 2147483648 keeps the 64-bit sum from overflowing.
        // 2147483648 itself is let through because, negated, it is the smallest qint32.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            throw vb::VbError(vb::vbErrOverflow);
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        throw vb::VbError(vb::vbErrOverflow);
    return qint32(value);
}

} // namespace

qint32 PowerMod(qint32 base, qint32 exponent, qint32 modulus)
{
    if (exponent <= 0)
        return 1;
    if (modulus == 0)
        return 0;
    // Each product is formed in 64 bits; one that leaves the 32-bit range ends the routine.
    const auto mulMod = [modulus](qint64 a, qint64 b, bool* overflow) {
        const qint64 product = a * b;
        if (product > std::numeric_limits<qint32>::max()
            || product < std::numeric_limits<qint32>::min()) {
            *overflow = true;
            return qint64(0);
        }
        // % truncates, so a negative product gives a negative remainder (the sign of the
        // dividend).
        return product % modulus;
    };
    qint64 result = 1;
    qint64 b = base;
    bool overflow = false;
    while (exponent > 0) {
        // Square-and-multiply. Example PowerMod(3,5,7): exponent 5 gives result 3 and exponent 4,
        // then b becomes 2 and then 4 while the exponent halves to 1, and result becomes 12 % 7 =
        // 5, which is 243 mod 7.
        while (exponent % 2 == 0) {
            b = mulMod(b, b, &overflow);
            if (overflow)
                return 0;
            exponent /= 2;
        }
        result = mulMod(result, b, &overflow);
        if (overflow)
            return 0;
        --exponent;
    }
    return qint32(result);
}

QString Base64Char(int value)
{
    if (value < 0 || value > 63)
        return QString();
    return G().Base64Alphabet.mid(value, 1);
}

int Base64Index(const QString& character)
{
    if (character.isEmpty())
        return -1;
    return int(G().Base64Alphabet.indexOf(character.at(0), 0, Qt::CaseSensitive));
}

QString Base64Encode(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); i += 3) {
        const qsizetype left = text.size() - i;
        const int a = AnsiCode(text.at(i));
        const int b = left > 1 ? AnsiCode(text.at(i + 1)) : 0;
        const int c = left > 2 ? AnsiCode(text.at(i + 2)) : 0;
        // Three codes give four 6-bit values. Example "12" (codes 49, 50): 49/4=12,
        // (49%4)*16+50/16=19, (50%16)*4=8, so three characters and no padding.
        out += Base64Char(a / 4);
        out += Base64Char((a % 4) * 16 + b / 16);
        if (left > 1)
            out += Base64Char((b % 16) * 4 + c / 64);
        if (left > 2)
            out += Base64Char(c % 64);
    }
    return out;
}

QString Base64Decode(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); i += 4) {
        int w[4];
        for (int k = 0; k < 4; ++k)
            w[k] = i + k < text.size() ? Base64Index(text.mid(i + k, 1)) : -1;
        // A byte is written only when the 6-bit value that completes it is present. & 0xFF keeps
        // the low eight bits of the combined value.
        if (w[1] >= 0)
            out += AnsiChar((w[0] * 4 + w[1] / 16) & 0xFF);
        if (w[2] >= 0)
            out += AnsiChar((w[1] * 16 + w[2] / 4) & 0xFF);
        if (w[3] >= 0)
            out += AnsiChar((w[2] * 64 + w[3]) & 0xFF);
    }
    return out;
}

QString ScrambleText(const QString& text, qint32 exponent, qint32 modulus)
{
    if (text.isEmpty())
        return QString();
    QStringList numbers;
    numbers.reserve(text.size());
    for (const QChar c : text)
        numbers.append(QString::number(PowerMod(AnsiCode(c), exponent, modulus)));
    return Base64Encode(numbers.join(QLatin1Char('+')));
}

QString UnscrambleText(const QString& text, qint32 exponent, qint32 modulus)
{
    const QString numberText = Base64Decode(text);
    QString out;
    qsizetype from = 0;
    while (from < numberText.size()) {
        // A piece runs to the next "+" or to the end of the text. An empty piece, as between the
        // "+" signs of "1++2", reads 0.
        qsizetype plus = numberText.indexOf(QLatin1Char('+'), from);
        if (plus < 0)
            plus = numberText.size();
        out += AnsiChar(PowerMod(ReadPiece(numberText.mid(from, plus - from)), exponent, modulus));
        from = plus + 1;
    }
    return out;
}

QString ScrambleText(const QString& text, const ScrambleKeyNumbers& key)
{
    return ScrambleText(text, key.ScrambleExponent, key.Modulus);
}

QString UnscrambleText(const QString& text, const ScrambleKeyNumbers& key)
{
    return UnscrambleText(text, key.UnscrambleExponent, key.Modulus);
}
