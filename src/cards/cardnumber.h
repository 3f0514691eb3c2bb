#pragma once
// Card numbers: how a number is written (CardNumberFormat), which numbers a range of the
// card-creation bill holds (CardRangeWalk) and how many they are (CardRangeCount, the same
// count without walking, so that a range of ten-digit numbers is counted at once).
//
// Two account-set settings rule them: FCardLen, the width to which numbers are filled with
// leading zeros, and FCard4Flag, whose exact text "不许有4" leaves out every number with a 4.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

struct CardNumberRules {
    int CardLen = 0;    // FCardLen
    bool No4 = false;   // FCard4Flag is "不许有4"
};

// The rules as the account-set settings give them now.
CardNumberRules CardNumberRulesFromSettings();

// `n` in decimal, filled with "0" in front to `cardLen` characters; a number of more digits
// keeps all of them.
QString CardNumberFormat(qint64 n, int cardLen);
// The same with FCardLen from the settings.
QString CardNumberFormat(qint64 n);

// The value of a card-number text: leading zeros count for nothing, the empty text is 0.
// Nothing for a text that is not all digits, or too long to be a number.
std::optional<qint64> CardNumberValue(const QString& text);

// What a card box holds after Enter: a text of digits becomes CardNumberFormat of its value
// (12345 and 0012345 both give 012345 with the width 6); any other text (the empty one
// included) stays as it is.
QString CardNumberPadded(const QString& text, int cardLen);

// The card numbers of the range from `begin` to `end`, ascending: CardNumberFormat of every
// value from the begin value to the end value, without those holding a "4" when the rules say
// so. Empty when the end is below the begin, or either is not a number.
QStringList CardRangeWalk(const QString& begin, const QString& end, const CardNumberRules& rules);

// The number of card numbers CardRangeWalk gives for the same range, computed digit by digit.
qint64 CardRangeCount(const QString& begin, const QString& end, const CardNumberRules& rules);
