// VB's Format function: number patterns, date patterns and the named formats.
#include "platform/vbrt/vbrt.h"
#include "platform/vbrt/vbrt_internal.h"

#include <cmath>
#include <vector>

namespace vb {

using namespace detail;

namespace detail {

// The regional settings of the stations: dates year first with "-", times with two-digit hours.
QString ShortDateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Year, month and day unpadded, each followed by its unit character: 2024-03-05 gives "2024年3月5日".
QString LongDateText(const QDate& d)
{
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

QString LongTimeText(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }
QString ShortTimeText(const QTime& t) { return t.toString(QStringLiteral("HH:mm")); }

// Midnight shows only the date, even on serial zero's day; any other time on 1899-12-30 shows only
// the time; an invalid date gives "".
QString GeneralDateText(const QDateTime& d)
{
    if (!d.isValid()) return QString();
    const bool noTime = d.time() == QTime(0, 0);
    const bool noDate = d.date() == QDate(1899, 12, 30);
    if (noTime) return ShortDateText(d.date());
    if (noDate) return LongTimeText(d.time());
    return ShortDateText(d.date()) + u' ' + LongTimeText(d.time());
}

} // namespace detail

namespace {

// ---------------------------------------------------------------------------------------------
// Splitting a format into sections and tokens

// Splits at ";" outside quotes and escapes.
QStringList SplitSections(const QString& f)
{
    // Quote characters, and a backslash with the character after it, stay in the section text so
    // the section's own tokenizer still treats them as literals; "0;(0)" splits into "0" and
    // "(0)", but "0\;x" stays whole.
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == u'"') quoted = !quoted;
        if (!quoted && c == u'\\' && i + 1 < f.size()) { cur += c; cur += f[++i]; continue; }
        if (!quoted && c == u';') { out << cur; cur.clear(); continue; }
        cur += c;
    }
    out << cur;
    return out;
}

// The characters of a format that are not quoted or escaped (for telling its kind).
QString PlainChars(const QString& f)
{
    // Drops quoted text with its quotes, and each backslash with the character it escapes.
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == u'"') { quoted = !quoted; continue; }
        if (quoted) continue;
        if (c == u'\\') { ++i; continue; }
        out += c;
    }
    return out;
}

enum class Kind { Number, Date, Text };

// An unescaped "0" or "#" makes a number format even when date letters are present; otherwise any
// date letter makes a date format, then "@" or "&" a text format; anything else, such as "%"
// alone, is treated as a number format.
Kind KindOf(const QString& format)
{
    const QString plain = PlainChars(format);
    if (plain.contains(u'0') || plain.contains(u'#')) return Kind::Number;
    for (QChar c : plain) {
        switch (c.toLower().unicode()) {
        case u'd': case u'm': case u'y': case u'h': case u'n': case u's': case u'w': case u'q':
        case u'c': case u't':
            return Kind::Date;
        default: break;
        }
    }
    if (plain.contains(u'@') || plain.contains(u'&')) return Kind::Text;
    return Kind::Number;
}

// ---------------------------------------------------------------------------------------------
// Numbers

enum class NTok { Zero, Hash, Point, Comma, Percent, Exp, Literal };

// One element of a number section; placeholders, point, comma and percent carry no text.
struct NumToken {
    NTok kind;
    QString text;        // Literal: the text; Exp: "+" or "-"
    int expDigits = 0;   // Exp: the digit placeholders of the exponent
};

// Adjacent literal characters merge into one token; an unclosed quote runs to the end. Only the
// first "." is the point; after an exponent, "0", "#", "," and "." become literal, and an "E"
// without a following sign is literal too.
std::vector<NumToken> TokenizeNumber(const QString& f)
{
    std::vector<NumToken> toks;
    bool seenPoint = false, seenExp = false;
    auto literal = [&](const QString& s) {
        if (!toks.empty() && toks.back().kind == NTok::Literal) toks.back().text += s;
        else toks.push_back({NTok::Literal, s});
    };
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == u'"') {
            const qsizetype end = f.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? f.size() : end;
            literal(f.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == u'\\') {
            if (i + 1 < f.size()) literal(QString(f[++i]));
        } else if (c == u'0' && !seenExp) {
            toks.push_back({NTok::Zero, {}});
        } else if (c == u'#' && !seenExp) {
            toks.push_back({NTok::Hash, {}});
        } else if (c == u'.' && !seenPoint && !seenExp) {
            seenPoint = true;
            toks.push_back({NTok::Point, {}});
        } else if (c == u',' && !seenExp) {
            toks.push_back({NTok::Comma, {}});
        } else if (c == u'%') {
            toks.push_back({NTok::Percent, {}});
        } else if ((c == u'E' || c == u'e') && !seenExp && i + 1 < f.size() &&
                   (f[i + 1] == u'+' || f[i + 1] == u'-')) {
            seenExp = true;
            NumToken t{NTok::Exp, QString(f[i + 1])};
            t.text.prepend(c);
            i += 2;
            // The exponent's placeholders follow its sign directly; the decrement leaves i on the
            // last one for the for loop's increment.
            while (i < f.size() && (f[i] == u'0' || f[i] == u'#')) { ++t.expDigits; ++i; }
            --i;
            toks.push_back(t);
        } else {
            literal(QString(c));
        }
    }
    return toks;
}

bool IsDigitTok(const NumToken& t) { return t.kind == NTok::Zero || t.kind == NTok::Hash; }

// Formats |value| with one section's tokens; `negative` puts a "-" in front when the rounded
// value is not zero.
QString FormatNumberSection(double value, const QString& section, bool negative)
{
    // The section's placeholders are counted, |value| is scaled and rounded once to the fraction
    // places, and its digits are then laid into the placeholders with literals kept in place.
    std::vector<NumToken> toks = TokenizeNumber(section);

    // Where the parts are: integer placeholders before the point (or the exponent), fraction
    // placeholders after it.
    qsizetype pointAt = -1, expAt = -1;
    for (size_t k = 0; k < toks.size(); ++k) {
        if (toks[k].kind == NTok::Point && pointAt < 0) pointAt = qsizetype(k);
        if (toks[k].kind == NTok::Exp && expAt < 0) expAt = qsizetype(k);
    }
    // Without a point the integer part runs to the exponent or the end; without an exponent the
    // fraction runs to the end.
    const qsizetype intEnd = pointAt >= 0 ? pointAt : (expAt >= 0 ? expAt : qsizetype(toks.size()));
    const qsizetype fracEnd = expAt >= 0 ? expAt : qsizetype(toks.size());

    int shift = 0;           // powers of ten applied by "%" and scaling commas
    bool grouping = false;
    int intPlaces = 0, minIntDigits = 0, fracPlaces = 0;
    for (qsizetype k = 0; k < intEnd; ++k) {
        if (IsDigitTok(toks[size_t(k)])) ++intPlaces;
    }
    {
        // Counting placeholders from the right, minIntDigits ends at the position of the leftmost
        // "0": "#,##0" gives 1, "000.##" gives 3, so 5 with "000" prints "005".
        int fromRight = 0;
        for (qsizetype k = intEnd - 1; k >= 0; --k) {
            const NumToken& t = toks[size_t(k)];
            if (!IsDigitTok(t)) continue;
            ++fromRight;
            if (t.kind == NTok::Zero) minIntDigits = fromRight;
        }
    }
    // A comma with integer placeholders on both sides turns on grouping wherever it stands; a
    // comma with placeholders only before it divides by a thousand, so 12345 with "0," is 12.345,
    // rounded to "12". A comma token itself is never printed.
    for (qsizetype k = 0; k < intEnd; ++k) {
        if (toks[size_t(k)].kind != NTok::Comma) continue;
        bool digitBefore = false, digitAfter = false;
        for (qsizetype j = 0; j < k; ++j) digitBefore |= IsDigitTok(toks[size_t(j)]);
        for (qsizetype j = k + 1; j < intEnd; ++j) digitAfter |= IsDigitTok(toks[size_t(j)]);
        if (digitBefore && digitAfter) grouping = true;
        else if (digitBefore) shift -= 3;   // "0," and "0,." scale by a thousand
    }
    for (qsizetype k = pointAt + 1; pointAt >= 0 && k < fracEnd; ++k)
        if (IsDigitTok(toks[size_t(k)])) ++fracPlaces;
    // Each "%" multiplies by 100 wherever it stands: 0.125 with "0.00%" gives "12.50%".
    for (const NumToken& t : toks)
        if (t.kind == NTok::Percent) shift += 2;

    // Fifteen significant digits, as VB writes a double; the shift moves only the decimal point,
    // so scaling adds no binary error, and zero stays zero.
    Decimal dec = ToDecimal(std::fabs(value), 15);
    if (!dec.isZero()) dec.point += shift;

    int exponent = 0;
    const NumToken* expTok = expAt >= 0 ? &toks[size_t(expAt)] : nullptr;
    // Taking point as the count of digits before the decimal point, the exponent leaves exactly
    // intPlaces digits there: 12345 with "0.00E+00" gives exponent 4 and mantissa 1.2345, rounded
    // to 1.23, so "1.23E+04".
    if (expTok) {
        if (!dec.isZero()) {
            exponent = dec.point - intPlaces;
            Decimal m = dec;
            m.point -= exponent;
            RoundDecimal(m, fracPlaces, RoundMode::HalfAwayFromZero);
            // When rounding adds a digit, the exponent grows by one and the mantissa is taken
            // again from the unrounded digits, so the value is rounded only once.
            if (!m.isZero() && m.point > std::max(intPlaces, 1) && intPlaces > 0) {
                ++exponent;   // 9.999 became 10.00
                m = dec;
                m.point -= exponent;
                RoundDecimal(m, fracPlaces, RoundMode::HalfAwayFromZero);
            }
            dec = m;
        }
    } else {
        // Half away from zero, unlike CCur's half to even: 2.5 with "0" gives "3".
        RoundDecimal(dec, fracPlaces, RoundMode::HalfAwayFromZero);
    }

    const std::string fixed = FixedDigits(dec, fracPlaces);
    const size_t dot = fixed.find('.');
    std::string intDigits = fixed.substr(0, dot);
    const std::string fracDigits = dot == std::string::npos ? std::string() : fixed.substr(dot + 1);
    // A lone integer zero is dropped so "#" placeholders print nothing for it, and "0"
    // placeholders pad back to minIntDigits: 0.5 gives ".5" with "#.##" but "0.5" with "0.##".
    if (intDigits == "0") intDigits.clear();
    if (int(intDigits.size()) < minIntDigits)
        intDigits.insert(0, size_t(minIntDigits) - intDigits.size(), '0');

    // Integer part, right to left: each placeholder takes one digit, the leftmost takes the rest.
    QString intOut;
    {
        // 1234567 with "#,##0": the "0" and the two "#" beside it take 7, 6 and 5, the comma token
        // is skipped, and the leftmost "#" takes 4, 3, 2 and 1; grouping puts a comma before every
        // fourth digit emitted, giving "1,234,567".
        qsizetype remaining = qsizetype(intDigits.size());
        int emitted = 0;
        auto emitDigit = [&] {
            if (grouping && emitted > 0 && emitted % 3 == 0) intOut.prepend(u',');
            intOut.prepend(QChar(char16_t(intDigits[size_t(--remaining)])));
            ++emitted;
        };
        int placesLeft = intPlaces;
        for (qsizetype k = intEnd - 1; k >= 0; --k) {
            const NumToken& t = toks[size_t(k)];
            if (IsDigitTok(t)) {
                --placesLeft;
                if (placesLeft == 0) { while (remaining > 0) emitDigit(); }
                else if (remaining > 0) emitDigit();
            } else if (t.kind == NTok::Literal) {
                intOut.prepend(t.text);
            } else if (t.kind == NTok::Percent) {
                intOut.prepend(u'%');
            }
        }
        // Digits that no placeholder holds follow any literal or "%" of the integer part: 5.25
        // with ".00" gives "5.25".
        if (intPlaces == 0 && remaining > 0) {
            // No integer placeholder ("%" alone, ".00"): the digits stand before the point.
            QString digits;
            while (remaining > 0) digits.prepend(QChar(char16_t(intDigits[size_t(--remaining)])));
            intOut += digits;
        }
    }

    // Fraction part, left to right; "#" drops trailing zeros.
    QString fracOut;
    if (pointAt >= 0) {
        // A "0" always prints its digit and a "#" only while significant digits remain, so 1.5
        // gives "1.5" with "0.0#" and "1.50" with "0.00"; the point is written whenever the
        // section has one.
        size_t significant = fracDigits.find_last_not_of('0');
        significant = significant == std::string::npos ? 0 : significant + 1;
        size_t pos = 0;
        fracOut += u'.';
        for (qsizetype k = pointAt + 1; k < fracEnd; ++k) {
            const NumToken& t = toks[size_t(k)];
            if (IsDigitTok(t)) {
                if (t.kind == NTok::Zero || pos < significant) fracOut += QChar(char16_t(fracDigits[pos]));
                ++pos;
            } else if (t.kind == NTok::Literal) {
                fracOut += t.text;
            } else if (t.kind == NTok::Percent) {
                fracOut += u'%';
            }
        }
    }

    QString out = intOut + fracOut;
    if (expTok) {
        // Exponent digits are zero-padded to the placeholder count; "-" shows for a negative
        // exponent and "+" only in the "E+" style, so 0.0123 with "0.00E+00" gives "1.23E-02".
        // Literals and "%" after the exponent follow it.
        QString e = QString::number(std::abs(exponent)).rightJustified(std::max(expTok->expDigits, 1), u'0');
        QString sign = exponent < 0 ? QStringLiteral("-") : (expTok->text[1] == u'+' ? QStringLiteral("+") : QString());
        out += expTok->text[0] + sign + e;
        for (size_t k = size_t(expAt) + 1; k < toks.size(); ++k) {
            if (toks[k].kind == NTok::Literal) out += toks[k].text;
            else if (toks[k].kind == NTok::Percent) out += u'%';
        }
    }
    // The sign follows the rounded value, so -0.001 with "0.00" gives "0.00", not "-0.00".
    if (negative && !dec.isZero()) out.prepend(u'-');
    return out;
}

// A negative value with a non-empty second section prints from it without "-", the section
// supplying its own marks (-5 with "0;(0)" gives "(5)"); zero with a non-empty third section uses
// that; all else uses the first section, with "-" for negatives.
QString FormatNumber(double value, const QString& format)
{
    const QStringList sections = SplitSections(format);
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return FormatNumberSection(value, sections[1], false);
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return FormatNumberSection(value, sections[2], false);
    return FormatNumberSection(value, sections[0], value < 0);
}

// ---------------------------------------------------------------------------------------------
// Dates

const char16_t* const kMonthNames[12] = {u"一月", u"二月", u"三月", u"四月", u"五月", u"六月",
                                         u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};
// Indexed with Sunday as 0, as sunday1 in FormatDate is.
const char16_t* const kDayNames[7] = {u"星期日", u"星期一", u"星期二", u"星期三",
                                       u"星期四", u"星期五", u"星期六"};
const char16_t* const kDayAbbrev[7] = {u"周日", u"周一", u"周二", u"周三", u"周四", u"周五", u"周六"};

bool StartsWithCI(const QString& s, qsizetype i, const char16_t* word)
{
    return QStringView(s).mid(i).startsWith(QStringView(word), Qt::CaseInsensitive);
}

QString Two(int v) { return QString::number(v).rightJustified(2, u'0'); }

// Walks the pattern left to right, each letter run taking as many repeats as its token allows;
// quoted and escaped text is copied, and unknown characters are literal.
QString FormatDate(const QDateTime& dt, const QString& f)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Qt numbers Monday 1 to Sunday 7, so modulo 7 puts Sunday at 0 for the name tables.
    const int sunday1 = d.dayOfWeek() % 7;   // Sunday = 0
    // 12-hour clock when the pattern has an AM/PM marker.
    const QString plain = PlainChars(f);
    // An AM/PM marker anywhere in the unquoted pattern puts every hour in it on the 12-hour clock,
    // with 0 and 12 shown as 12.
    const bool twelve = plain.contains(u"AM/PM", Qt::CaseInsensitive) ||
                        plain.contains(u"A/P", Qt::CaseInsensitive) ||
                        plain.contains(u"AMPM", Qt::CaseInsensitive);
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    const int hour = twelve ? hour12 : t.hour();

    QString out;
    // Set only by "h" and cleared by every letter token, while literals keep it, so in "hh:mm" the
    // "mm" reads as minutes.
    bool afterHour = false;   // the last date/time token was h or hh
    qsizetype i = 0;
    auto run = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < f.size() && f[i + n].toLower() == c) ++n;
        return n;
    };
    while (i < f.size()) {
        const QChar c = f[i];
        const QChar lc = c.toLower();
        if (c == u'"') {
            const qsizetype end = f.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? f.size() : end;
            out += f.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < f.size()) out += f[i + 1];
            i += 2;
            continue;
        }
        // The marker's case follows its first letter: "AM/PM" prints "PM", "am/pm" prints "pm".
        if (StartsWithCI(f, i, u"AM/PM")) {
            const bool upper = f[i] == u'A';
            QString s = t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            out += upper ? s : s.toLower();
            i += 5;
            continue;
        }
        if (StartsWithCI(f, i, u"A/P")) {
            const bool upper = f[i] == u'A';
            QString s = t.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
            out += upper ? s : s.toLower();
            i += 3;
            continue;
        }
        // Prints the Chinese words for morning and afternoon.
        if (StartsWithCI(f, i, u"AMPM")) {
            out += t.hour() < 12 ? QStringLiteral("上午") : QStringLiteral("下午");
            i += 4;
            continue;
        }
        qsizetype n = 0;
        switch (lc.unicode()) {
        case u'c':
            out += GeneralDateText(dt);
            ++i;
            afterHour = false;
            continue;
        case u'd':
            // One to six d's: day, two-digit day, short weekday name, full weekday name, short
            // date, long date; a seventh "d" starts a new run.
            n = std::min<qsizetype>(run(lc), 6);
            if (n == 1) out += QString::number(d.day());
            else if (n == 2) out += Two(d.day());
            else if (n == 3) out += QString::fromUtf16(kDayAbbrev[sunday1]);
            else if (n == 4) out += QString::fromUtf16(kDayNames[sunday1]);
            else if (n == 5) out += ShortDateText(d);
            else out += LongDateText(d);
            break;
        case u'w':
            n = std::min<qsizetype>(run(lc), 2);
            // "w" is the weekday number and "ww" the week of the year, both with the default first
            // day of the week.
            out += QString::number(n == 2 ? DatePart(QStringLiteral("ww"), dt) : Weekday(dt));
            break;
        case u'm':
            n = std::min<qsizetype>(run(lc), 4);
            // Right after an hour token "m" and "mm" are minutes; otherwise the month, and three
            // or four m's give the month's name.
            if (n <= 2 && afterHour) out += n == 1 ? QString::number(t.minute()) : Two(t.minute());
            else if (n == 1) out += QString::number(d.month());
            else if (n == 2) out += Two(d.month());
            else out += QString::fromUtf16(kMonthNames[d.month() - 1]);
            break;
        case u'q':
            // "q" consumes one character, so "qq" prints the quarter twice.
            n = 1;
            out += QString::number((d.month() - 1) / 3 + 1);
            break;
        case u'y':
            // Four or more y's use four for the year and leave the rest to the next token; two or
            // three use two; a single "y" is the day of the year.
            n = run(lc);
            if (n >= 4) { n = 4; out += QString::number(d.year()).rightJustified(4, u'0'); }
            else if (n >= 2) { n = 2; out += Two(d.year() % 100); }
            else out += QString::number(d.dayOfYear());
            break;
        case u'h':
            // Advances i itself and sets afterHour, bypassing the common step that clears it.
            n = std::min<qsizetype>(run(lc), 2);
            out += n == 1 ? QString::number(hour) : Two(hour);
            ++i;
            i += n - 1;
            afterHour = true;
            continue;
        case u'n':
            n = std::min<qsizetype>(run(lc), 2);
            out += n == 1 ? QString::number(t.minute()) : Two(t.minute());
            break;
        case u's':
            n = std::min<qsizetype>(run(lc), 2);
            out += n == 1 ? QString::number(t.second()) : Two(t.second());
            break;
        case u't':
            // Five t's print the long time; fewer are copied as literal text.
            if (run(lc) >= 5) {
                n = 5;
                out += LongTimeText(t);
                break;
            }
            out += c;
            ++i;
            continue;
        default:
            out += c;   // separators and other literals, "年", "月", "日" among them
            ++i;
            continue;
        }
        // So a date or minute token between an hour and an "m" makes that "m" a month again.
        i += n;
        afterHour = false;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The value as a number or as a date, the way Format takes it.

bool AsNumber(const Variant& v, double& out)
{
    if (v.isString()) {
        if (IsNumeric(v)) { out = CDbl(v); return true; }
        const QDateTime d = ParseDateText(std::get<QString>(v.raw()));
        if (d.isValid()) { out = DateToSerial(d); return true; }
        return false;
    }
    out = v.toDouble();
    return true;
}

bool AsDate(const Variant& v, QDateTime& out)
{
    // An invalid Date is no date; a text tries date text first, then a numeric text as a serial;
    // other values go through SerialToDate, which throws overflow outside the serial range.
    if (v.isDate()) { out = std::get<QDateTime>(v.raw()); return out.isValid(); }
    if (v.isString()) {
        out = ParseDateText(std::get<QString>(v.raw()));
        if (out.isValid()) return true;
        if (!IsNumeric(v)) return false;
    }
    out = SerialToDate(v.toDouble());
    return true;
}

} // namespace

QString Format(const Variant& value, const QString& format)
{
    // Null uses the fourth section, formatted as zero, and gives "" when there are fewer than four
    // sections.
    if (value.isNull()) {
        const QStringList sections = SplitSections(format);
        return sections.size() >= 4 ? FormatNumberSection(0, sections[3], false) : QString();
    }
    if (value.isEmpty()) return QString();
    if (format.isEmpty()) return value.toString();

    // A named format must be the whole format, matched case-insensitively; a value that cannot be
    // read as a number or date falls back to its own text.
    const QString name = format.toLower();
    double x = 0;
    QDateTime d;
    if (name == u"general number") return AsNumber(value, x) ? CStr(x) : value.toString();
    // Negative amounts take the second section: -1234.5 gives "¥-1,234.50".
    if (name == u"currency") return AsNumber(value, x) ? FormatNumber(x, QStringLiteral("¥#,##0.00;¥-#,##0.00")) : value.toString();
    if (name == u"fixed") return AsNumber(value, x) ? FormatNumber(x, QStringLiteral("0.00")) : value.toString();
    if (name == u"standard") return AsNumber(value, x) ? FormatNumber(x, QStringLiteral("#,##0.00")) : value.toString();
    if (name == u"percent") return AsNumber(value, x) ? FormatNumber(x, QStringLiteral("0.00%")) : value.toString();
    if (name == u"scientific") return AsNumber(value, x) ? FormatNumber(x, QStringLiteral("0.00E+00")) : value.toString();
    if (name == u"yes/no") return AsNumber(value, x) ? (x != 0 ? QStringLiteral("Yes") : QStringLiteral("No")) : value.toString();
    if (name == u"true/false") return AsNumber(value, x) ? (x != 0 ? QStringLiteral("True") : QStringLiteral("False")) : value.toString();
    if (name == u"on/off") return AsNumber(value, x) ? (x != 0 ? QStringLiteral("On") : QStringLiteral("Off")) : value.toString();
    if (name == u"general date") return AsDate(value, d) ? GeneralDateText(d) : value.toString();
    if (name == u"long date") return AsDate(value, d) ? LongDateText(d.date()) : value.toString();
    // 2024-03-05 gives "24-03-05".
    if (name == u"medium date") return AsDate(value, d) ? FormatDate(d, QStringLiteral("yy-mm-dd")) : value.toString();
    if (name == u"short date") return AsDate(value, d) ? ShortDateText(d.date()) : value.toString();
    if (name == u"long time") return AsDate(value, d) ? LongTimeText(d.time()) : value.toString();
    // 14:05 gives "02:05 下午", the "AMPM" marker turning on the 12-hour clock.
    if (name == u"medium time") return AsDate(value, d) ? FormatDate(d, QStringLiteral("hh:mm AMPM")) : value.toString();
    if (name == u"short time") return AsDate(value, d) ? ShortTimeText(d.time()) : value.toString();

    switch (KindOf(format)) {
    case Kind::Number:
        return AsNumber(value, x) ? FormatNumber(x, format) : value.toString();
    case Kind::Date:
        // A date pattern uses only its first section; a text pattern, or a value not readable in
        // the pattern's kind, gives the value's own text.
        return AsDate(value, d) ? FormatDate(d, SplitSections(format).first()) : value.toString();
    case Kind::Text:
        break;
    }
    return value.toString();
}

} // namespace vb
