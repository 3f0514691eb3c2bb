/*
 * Converts between amount texts and the exact vb::Currency type, which holds ten-thousandths in
 * raw. AmountOf reads a text through Val, and ShownAmountOf first strips a box's currency
 * formatting with ShownNumberText. RoundedText writes an amount back from raw at a chosen number
 * of decimals, and PlainText builds on it by dropping trailing zeros.
 */
#include "sale/salemoney.h"

#include "bills/decimal.h"

#include "platform/vbrt/vberror.h"
#include "platform/vbrt/vbrt.h"

#include <algorithm>

vb::Currency AmountOf(const QString& text)
{
    const double v = vb::Val(text);
    try {
        // A value outside the Currency range throws VbError, and such a value reads as zero.
        return vb::Currency::fromDouble(v);
    } catch (const vb::VbError&) {
        return vb::Currency{};
    }
}

QString ShownNumberText(const QString& shown)
{
    QString digits;
    for (QChar c : shown)
        if (c.isDigit() || c == u'.' || c == u'-')
            digits += c;
    // Parentheses make the number negative only when no minus was kept: "(12.50)" gives "-12.50".
    if (shown.contains(u'(') && shown.contains(u')') && !digits.contains(u'-'))
        digits.prepend(u'-');
    return digits;
}

vb::Currency ShownAmountOf(const QString& shown)
{
    return AmountOf(ShownNumberText(shown));
}

vb::Currency MoneyOf(const QString& text)
{
    return bills::Decimal::fromText(text).money(4);
}

QString RoundedText(vb::Currency amount, int decimals)
{
    decimals = std::clamp(decimals, 0, 4);
    // Rounding comes first, so 12.3456 at 2 decimals becomes raw 123500, giving units 12 and
    // fraction 3500/100 = 35, written "12.35".
    const vb::Currency r = amount.roundedTo(decimals);
    qint64 raw = r.raw;
    const bool negative = raw < 0;
    if (negative)
        raw = -raw;
    qint64 scale = 1;
    for (int i = 0; i < 4 - decimals; ++i)
        scale *= 10;
    const qint64 units = raw / 10000;
    const qint64 fraction = (raw % 10000) / scale;
    QString text = QString::number(units);
    if (decimals > 0)
        text += u'.' + QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
    if (negative && raw != 0)
        text.prepend(u'-');
    return text;
}

QString PlainText(vb::Currency amount)
{
    QString text = RoundedText(amount, 4);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}
