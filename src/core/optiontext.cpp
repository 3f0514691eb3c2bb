/*
 * Reads and writes key=value items inside a single text, and splits texts into arrays numbered
 * from 1. FindValue locates a key's value span, and GetValue and SetValue read or replace it. The
 * public functions only choose the separator: CR LF for lines, the caller's for parameters, and
 * DefaultListSep when GetParaValue gets none. SplitKeyValues builds on SplitToArray, and HasRight
 * reads a comma-separated rights text through GetParamValue.
 */
#include "core/optiontext.h"

#include "core/globals.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Where a key's value lies in the text: [start, end). start is -1 when the key is absent.
struct ValueSpan {
    qsizetype start = -1;
    qsizetype end = -1;
};

ValueSpan FindValue(const QString& text, const QString& key, const QString& separator)
{
    const QString keyEq = key + QLatin1Char('=');
    ValueSpan span;
    // The separator in front of the key stops "A=" from matching inside "XA=": in "XA=1\r\nA=2"
    // the search finds "\r\nA=" and the value is "2".
    const qsizetype at = text.indexOf(separator + keyEq, 0, Qt::CaseInsensitive);
    if (at >= 0)
        span.start = at + separator.size() + keyEq.size();
    else if (text.startsWith(keyEq, Qt::CaseInsensitive))
        span.start = keyEq.size();
    else
        return span;

    // With an empty separator the value runs to the end of the text. The separator search ignores
    // case, like the key search.
    const qsizetype sepAt = separator.isEmpty()
                                ? -1
                                : text.indexOf(separator, span.start, Qt::CaseInsensitive);
    span.end = sepAt >= 0 ? sepAt : text.size();
    return span;
}

QString GetValue(const QString& text, const QString& key, const QString& defaultValue,
                 const QString& separator)
{
    const ValueSpan span = FindValue(text, key, separator);
    if (span.start < 0)
        return defaultValue;
    return text.mid(span.start, span.end - span.start);
}

// Only the space character is trimmed: CR, LF and tabs at either end stay.
QString TrimSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString SetValue(const QString& text, const QString& key, const QString& value,
                 const QString& separator)
{
    // Spaces are trimmed before the search, so the span's offsets refer to the trimmed text, which
    // is also the text returned.
    QString trimmed = TrimSpaces(text);
    const ValueSpan span = FindValue(trimmed, key, separator);
    if (span.start >= 0)
        return trimmed.replace(span.start, span.end - span.start, value);
    // An empty or all-space text gets no separator in front: setting A to 1 in "" gives "A=1",
    // while in "B=2" it gives "B=2\r\nA=1".
    if (trimmed.isEmpty())
        return key + QLatin1Char('=') + value;
    return trimmed + separator + key + QLatin1Char('=') + value;
}

bool OnlySpaces(const QString& text)
{
    for (const QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

} // namespace

QString GetLineValue(const QString& text, const QString& key, const QString& defaultValue)
{
    return GetValue(text, key, defaultValue, kCrLf);
}

QString SetLineValue(const QString& text, const QString& key, const QString& value)
{
    return SetValue(text, key, value, kCrLf);
}

QString GetParamValue(const QString& text, const QString& key, const QString& defaultValue,
                      const QString& separator)
{
    return GetValue(text, key, defaultValue, separator);
}

QString SetParamValue(const QString& text, const QString& key, const QString& value,
                      const QString& separator)
{
    return SetValue(text, key, value, separator);
}

QString GetParaValue(const QString& text, const QString& key, const QString& defaultValue,
                     const QString& separator)
{
    return GetValue(text, key, defaultValue,
                    separator.isEmpty() ? G().DefaultListSep : separator);
}

int SplitToArray(const QString& text, const QString& separator, QStringList& items)
{
    items.clear();
    items.append(QString());  // items are numbered from 1
    if (OnlySpaces(text))
        return 0;

    qsizetype from = 0;
    // An empty separator skips the loop and yields the whole text as item 1.
    while (!separator.isEmpty()) {
        const qsizetype at = text.indexOf(separator, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        items.append(text.mid(from, at - from));
        from = at + separator.size();
    }
    // The rest after the last separator is always an item, so a trailing separator adds an empty
    // last item: "a,b," split at "," gives 3 items.
    items.append(text.mid(from));
    return int(items.size() - 1);
}

int SplitKeyValues(const QString& text, const QString& separator, const QString& mode,
                   std::vector<KeyValueRow>& table)
{
    QStringList items;
    const int count = SplitToArray(text, separator, items);
    // The table gets count + 1 rows, all empty at first, so the row of an item without "=" stays
    // empty.
    table.assign(size_t(count) + 1, KeyValueRow{});

    const bool typed = mode == QStringLiteral("类型,值");
    for (int k = 1; k <= count; ++k) {
        const QString& item = items.at(k);
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        KeyValueRow& row = table[size_t(k)];
        row[0] = item.left(eq).toUpper();
        if (typed) {
            // In typed mode "K=N,12" gives type "N" and value "12". The character two places after
            // "=" is skipped without being read.
            row[1] = item.mid(eq + 1, 1);
            row[2] = item.mid(eq + 3);
        } else {
            row[1] = item.mid(eq + 1);
        }
    }
    return count;
}

bool HasRight(const QString& code, const QString& rightsText)
{
    const QString comma = QStringLiteral(",");
    const QString granted = QStringLiteral("T");
    // ALL=T grants every code before the code itself is looked up. An absent item reads as "F",
    // and any value other than exactly "T", such as "t", denies.
    if (GetParamValue(rightsText, QStringLiteral("ALL"), QStringLiteral("F"), comma) == granted)
        return true;
    return GetParamValue(rightsText, code, QStringLiteral("F"), comma) == granted;
}
