// Text routines, and code page 936 (the ANSI code page of the Chinese Windows the system served).
#include "platform/vbrt/vbrt.h"

#include <iconv.h>

#include <array>
#include <memory>
#include <mutex>

namespace vb {

namespace {

// ---------------------------------------------------------------------------------------------
// Code page 936 tables, built once from glibc's converter.

constexpr quint16 kUnmapped = 0xFFFF;   // no code page 936 form (0xFF is never a trail byte)

// Single-byte codes and double-byte codes (lead × 256 + trail) share one 0x10000 index space
// without colliding, because lead bytes start at 0x81 and every double-byte code is at least
// 0x8140. `decodable` is kept apart from `decode` because a unit of 0 there also means "none".
struct Cp936Tables {
    std::array<quint16, 0x10000> encode;   // UTF-16 unit → byte (< 0x100) or lead × 256 + trail
    std::array<char16_t, 0x10000> decode;  // byte or double-byte code → UTF-16 unit (0 = none)
    std::array<bool, 0x10000> decodable;
};

// A converter from code page 936 to UTF-16LE.
iconv_t OpenDecoder()
{
    // Tries "CP936" first, then "GBK", and returns the first converter iconv_open accepts. When
    // neither opens, the tables keep only their ASCII part.
    for (const char* name : {"CP936", "GBK"}) {
        iconv_t cd = iconv_open("UTF-16LE", name);
        if (cd != iconv_t(-1)) return cd;
    }
    return iconv_t(-1);
}

// Decodes one code page 936 sequence; 0 when it is not a character.
char16_t DecodeOne(iconv_t cd, const char* bytes, size_t n)
{
    // Resets the converter's shift state, so a sequence that failed earlier cannot affect this
    // one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {bytes[0], n > 1 ? bytes[1] : '\0'};
    char out[8] = {};
    char* pin = in;
    char* pout = out;
    size_t inLeft = n, outLeft = sizeof out;
    // A sequence is kept only if iconv converts all of its bytes; for example, a lead byte given
    // alone is rejected.
    if (iconv(cd, &pin, &inLeft, &pout, &outLeft) == size_t(-1) || inLeft != 0) return 0;
    // Exactly two output bytes means one UTF-16 unit. No output or four bytes (a surrogate pair)
    // gives 0.
    if (sizeof out - outLeft != 2) return 0;   // outside the basic plane: not used here
    return char16_t(quint8(out[0]) | (quint8(out[1]) << 8));
}

// Builds the tables on the first call. std::call_once makes concurrent first callers wait for that
// single build, and the returned reference stays valid for the rest of the program.
const Cp936Tables& Tables()
{
    static std::unique_ptr<Cp936Tables> tables;
    static std::once_flag once;
    std::call_once(once, [] {
        // The three 64K-entry arrays take about 320 KiB together, so they live on the heap rather
        // than on the stack of the lambda.
        auto t = std::make_unique<Cp936Tables>();
        t->encode.fill(kUnmapped);
        t->decode.fill(0);
        t->decodable.fill(false);
        // ASCII maps to itself both ways, even when no converter opens.
        for (int b = 0; b < 0x80; ++b) {
            t->encode[size_t(b)] = quint16(b);
            t->decode[size_t(b)] = char16_t(b);
            t->decodable[size_t(b)] = true;
        }
        iconv_t cd = OpenDecoder();
        if (cd != iconv_t(-1)) {
            auto add = [&](quint16 code, const char* bytes, size_t n) {
                const char16_t u = DecodeOne(cd, bytes, n);
                // Drops failures (unit 0) and lone surrogate units, which cannot stand as a
                // character of their own.
                if (u == 0 || (u >= 0xD800 && u <= 0xDFFF)) return;
                t->decode[code] = u;
                t->decodable[code] = true;
                // The first code found for a unit wins. Single bytes are tried before pairs, in
                // rising order, so when several codes decode to the same unit, encoding keeps the
                // lowest one.
                if (t->encode[u] == kUnmapped) t->encode[u] = code;
            };
            for (int b = 0x80; b < 0x100; ++b) {
                const char one[1] = {char(b)};
                add(quint16(b), one, 1);
            }
            // Leads 0x81–0xFE and trails 0x40–0xFE give 126 × 191 = 24066 candidate pairs, each
            // decoded separately.
            for (int lead = 0x81; lead <= 0xFE; ++lead)
                for (int trail = 0x40; trail <= 0xFE; ++trail) {
                    const char two[2] = {char(lead), char(trail)};
                    add(quint16(lead * 256 + trail), two, 2);
                }
            iconv_close(cd);
        }
        tables = std::move(t);
    });
    return *tables;
}

// The code page 936 code of one UTF-16 unit; '?' when it has none.
quint16 EncodeUnit(char16_t u)
{
    // ASCII skips the table lookup, so pure-ASCII text never forces the tables to be built.
    if (u < 0x80) return u;
    const quint16 c = Tables().encode[u];
    return c == kUnmapped ? quint16('?') : c;
}

// For example, 0x41 takes one byte and 0xB0A1 takes two.
int BytesOf(quint16 code) { return code < 0x100 ? 1 : 2; }

// Walks `s` character by character (a surrogate pair is one character that becomes "?").
template <typename F>
void ForEachAnsiChar(const QString& s, F f)
{
    // The callback gets the index, the width in UTF-16 units and the code, and stops the walk by
    // returning false. An unpaired surrogate goes through EncodeUnit, and since the table has no
    // code for surrogate units it comes out as '?'.
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i].unicode();
        qsizetype width = 1;
        quint16 code;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
            width = 2;
            code = '?';
        } else {
            code = EncodeUnit(u);
        }
        if (!f(i, width, code)) return;
        // Skips the low half of a surrogate pair.
        i += width - 1;
    }
}

// Only vbTextCompare ignores case; any other value compares case-sensitively.
Qt::CaseSensitivity Cs(CompareMethod c) { return c == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Trimming and case

QString LTrim(const QString& s)
{
    // Only U+0020 is trimmed; tabs and other blanks stay.
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    return s.mid(i);
}

QString RTrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
}

QString Trim(const QString& s) { return LTrim(RTrim(s)); }
QString UCase(const QString& s) { return s.toUpper(); }
QString LCase(const QString& s) { return s.toLower(); }

// ---------------------------------------------------------------------------------------------
// Pieces and searching

int Len(const QString& s) { return int(s.size()); }

// A length past the end returns the whole string, because QString::left clips it.
QString Left(const QString& s, int length)
{
    if (length < 0) throw VbError(vbErrInvalidCall);
    return s.left(length);
}

QString Right(const QString& s, int length)
{
    if (length < 0) throw VbError(vbErrInvalidCall);
    return length >= s.size() ? s : s.right(length);
}

// `start` is 1-based. A start past the end gives an empty string rather than an error, e.g.
// Mid("abc", 4) → "".
QString Mid(const QString& s, int start)
{
    if (start < 1) throw VbError(vbErrInvalidCall);
    return start > s.size() ? QString() : s.mid(start - 1);
}

QString Mid(const QString& s, int start, int length)
{
    if (start < 1 || length < 0) throw VbError(vbErrInvalidCall);
    return start > s.size() ? QString() : s.mid(start - 1, length);
}

int InStr(const QString& s1, const QString& s2, CompareMethod compare)
{
    return InStr(1, s1, s2, compare);
}

int InStr(int start, const QString& s1, const QString& s2, CompareMethod compare)
{
    if (start < 1) throw VbError(vbErrInvalidCall);
    // The empty-s1 test comes before the empty-s2 test, so InStr("", "") is 0, while InStr(2,
    // "abc", "") is 2.
    if (s1.isEmpty() || start > s1.size()) return 0;
    if (s2.isEmpty()) return start;
    // indexOf returns -1 on a miss, and adding 1 makes that 0; a hit becomes 1-based.
    return int(s1.indexOf(s2, start - 1, Cs(compare))) + 1;
}

int InStrRev(const QString& s1, const QString& s2, int start, CompareMethod compare)
{
    // -1 means "from the end"; 0 and anything below -1 are invalid calls.
    if (start == 0 || start < -1) throw VbError(vbErrInvalidCall);
    if (start == -1) start = int(s1.size());
    if (start > s1.size()) return 0;
    if (s2.isEmpty()) return start;
    if (s1.isEmpty()) return 0;
    // The match must end at or before `start`.
    const qsizetype from = qsizetype(start) - s2.size();
    if (from < 0) return 0;
    return int(s1.lastIndexOf(s2, from, Cs(compare))) + 1;
}

QString Space(int n)
{
    if (n < 0) throw VbError(vbErrInvalidCall);
    return QString(n, u' ');
}

QString String(int n, const QString& character)
{
    if (n < 0 || character.isEmpty()) throw VbError(vbErrInvalidCall);
    // Only the first character of `character` is used, so String(3, "ab") is "aaa".
    return QString(n, character[0]);
}

QString String(int n, int charCode)
{
    if (n < 0) throw VbError(vbErrInvalidCall);
    // As VB does, a code above 255 is taken modulo 256.
    return Chr(charCode > 255 ? charCode % 256 : charCode).repeated(n);
}

QString Replace(const QString& expression, const QString& find, const QString& replaceWith,
                int start, int count, CompareMethod compare)
{
    if (start < 1 || count < -1) throw VbError(vbErrInvalidCall);
    // The result begins at `start`, and earlier characters are dropped: Replace("abcabc", "a",
    // "x", 3) gives "cxbc".
    if (start > expression.size()) return QString();
    QString rest = expression.mid(start - 1);
    // Even with nothing to replace, the text is still cut at `start`.
    if (find.isEmpty() || count == 0) return rest;
    QString out;
    qsizetype pos = 0;
    int done = 0;
    const Qt::CaseSensitivity cs = Cs(compare);
    while (count == -1 || done < count) {
        const qsizetype hit = rest.indexOf(find, pos, cs);
        if (hit < 0) break;
        out += QStringView(rest).mid(pos, hit - pos);
        out += replaceWith;
        // The search resumes after the match, so replacement text is never searched again and
        // overlapping matches count once: "aaa" with find "aa" gives one replacement.
        pos = hit + find.size();
        ++done;
    }
    out += QStringView(rest).mid(pos);
    return out;
}

int StrComp(const QString& a, const QString& b, CompareMethod compare)
{
    // QString::compare orders by numeric Unicode values, not by locale. The result is reduced to
    // -1, 0 or 1.
    const int c = QString::compare(a, b, Cs(compare));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

QString StrReverse(const QString& s)
{
    QString r(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) r[s.size() - 1 - i] = s[i];
    return r;
}

// ---------------------------------------------------------------------------------------------
// Code page 936

int Asc(const QString& s)
{
    // Only the first character's code is taken, because the callback stops the walk after it.
    if (s.isEmpty()) throw VbError(vbErrInvalidCall);
    int result = '?';
    ForEachAnsiChar(s, [&](qsizetype, qsizetype, quint16 code) {
        // A double-byte code is read as a signed 16-bit value, so it comes out negative: 0xB0A1 →
        // -20319.
        result = code < 0x100 ? int(code) : int(qint16(code));
        return false;
    });
    return result;
}

QString Chr(int code)
{
    // Accepts both the signed and the unsigned 16-bit form of a code.
    if (code < -32768 || code > 65535) throw VbError(vbErrInvalidCall);
    if (code >= 0 && code < 0x80) return QString(QChar(char16_t(code)));
    // A negative code is masked back to 16 bits, the inverse of Asc: -20319 & 0xFFFF = 0xB0A1.
    // Codes 0x80–0xFF are looked up as single bytes.
    const quint16 c = code >= 0 && code < 0x100 ? quint16(code) : quint16(code & 0xFFFF);
    const Cp936Tables& t = Tables();
    if (!t.decodable[c]) return QStringLiteral("?");
    return QString(QChar(t.decode[c]));
}

int AscW(const QString& s)
{
    if (s.isEmpty()) throw VbError(vbErrInvalidCall);
    // Units above 0x7FFF come out negative, e.g. U+FFFF → -1.
    return int(qint16(s[0].unicode()));
}

QString ChrW(int code)
{
    if (code < -32768 || code > 65535) throw VbError(vbErrInvalidCall);
    // A negative code wraps to 16 bits: ChrW(-1) is U+FFFF.
    return QString(QChar(char16_t(code & 0xFFFF)));
}

QByteArray StrConvFromUnicode(const QString& s)
{
    QByteArray out;
    // Reserves two bytes per UTF-16 unit, the most any unit can take.
    out.reserve(s.size() * 2);
    ForEachAnsiChar(s, [&](qsizetype, qsizetype, quint16 code) {
        if (code < 0x100) {
            out += char(code);
        } else {
            // Writes the lead byte first, then the trail byte.
            out += char(code >> 8);
            out += char(code & 0xFF);
        }
        return true;
    });
    return out;
}

QString StrConvToUnicode(const QByteArray& bytes)
{
    const Cp936Tables& t = Tables();
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint8 b = quint8(bytes[i]);
        if (b < 0x80) { out += QChar(char16_t(b)); continue; }
        // A possible lead byte followed by another byte is tried as a pair first. If the pair is
        // not decodable, the byte is taken alone and the next byte is handled on its own pass.
        if (i + 1 < bytes.size() && b >= 0x81 && b <= 0xFE) {
            const quint16 code = quint16(b * 256 + quint8(bytes[i + 1]));
            if (t.decodable[code]) { out += QChar(t.decode[code]); ++i; continue; }
        }
        // A high byte that does not decode alone, such as 0x80 or 0xFF, becomes '?'.
        out += t.decodable[b] ? QChar(t.decode[b]) : QChar(u'?');
    }
    return out;
}

// Counts the bytes of the code page 936 form. An unmapped character or a surrogate pair counts as
// one byte, the size of its '?'.
int AnsiLenB(const QString& s)
{
    int n = 0;
    ForEachAnsiChar(s, [&](qsizetype, qsizetype, quint16 code) {
        n += BytesOf(code);
        return true;
    });
    return n;
}

QString LeftAnsiBytes(const QString& s, int n)
{
    qsizetype end = 0;
    int used = 0;
    // Stops at the first character that would pass `n`, so a two-byte character is never split:
    // "a" plus a two-byte character with n = 2 gives "a". An n of zero or less gives "".
    ForEachAnsiChar(s, [&](qsizetype i, qsizetype width, quint16 code) {
        if (used + BytesOf(code) > n) return false;
        used += BytesOf(code);
        end = i + width;
        return true;
    });
    return s.left(end);
}

} // namespace vb
