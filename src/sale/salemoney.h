#pragma once
// Amounts as the sale window keeps them: texts in boxes and grid cells, read and written
// through the exact money type.
#include "platform/vbrt/variant.h"

#include <QString>

// The number of a text: its leading decimal number ("." as the point), 0 for an empty or
// non-numeric text, exact to four decimals.
vb::Currency AmountOf(const QString& text);

// The money a text reads as, exactly: its leading decimal number as VB's Val reads it, rounded
// half away from zero to four decimals without passing through a double (0.00015 is 0.0002).
vb::Currency MoneyOf(const QString& text);

// The amount rounded half away from zero to `decimals` places (0 to 4), written with exactly
// that many decimals, "0" before the point, "-" for negatives and no thousands separator.
QString RoundedText(vb::Currency amount, int decimals);
// The same for the number of a text (1.005 with 2 decimals → "1.01").
inline QString RoundedText(const QString& text, int decimals) { return RoundedText(AmountOf(text), decimals); }

// The number an amount box shows, whatever the currency format put around it ("￥12.50",
// "1,234.00"): its digits, sign and point; a format may write a negative in parentheses
// ("(￥12.50)" reads as "-12.50").
QString ShownNumberText(const QString& shown);
// The amount of such a text (AmountOf its number).
vb::Currency ShownAmountOf(const QString& shown);

// Plain decimal text without trailing zeros: 12.5, 100, -3.1416, 0.5 (the format "0.##…").
QString PlainText(vb::Currency amount);
