#include "cards/cardnumber.h"

#include "core/aissettings.h"
#include "platform/vbrt/vbrt.h"

namespace {

// Eighteen digits always fit in a qint64.
constexpr int MaxDigits = 18;

bool AllDigits(const QString& text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// How many of the numbers 0 … n have no digit 4 (n ≥ 0).
qint64 CountWithout4UpTo(qint64 n)
{
    const QString digits = QString::number(n);
    qint64 count = 0;
    for (int i = 0; i < digits.size(); ++i) {
        const int d = digits[i].digitValue();
        // Numbers that agree with n before this place and have a smaller digit here, other than
        // 4, followed by any of the nine digits other than 4 in every later place.
        qint64 rest = 1;
        for (int k = i + 1; k < digits.size(); ++k)
            rest *= 9;
        count += qint64(d > 4 ? d - 1 : d) * rest;
        if (d == 4)
            return count;   // every number with this prefix holds a 4, n itself included
    }
    return count + 1;       // n itself
}

} // namespace

CardNumberRules CardNumberRulesFromSettings()
{
    CardNumberRules rules;
    const vb::Variant len = GetAisSet(QStringLiteral("FCardLen"), QStringLiteral("处理NULL=T"));
    rules.CardLen = len.isNull() || len.isEmpty() ? 0 : int(vb::Val(len));
    const vb::Variant flag = GetAisSet(QStringLiteral("FCard4Flag"), QStringLiteral("处理NULL=T"));
    rules.No4 = !flag.isNull() && vb::CStr(flag) == QStringLiteral("不许有4");
    return rules;
}

QString CardNumberFormat(qint64 n, int cardLen)
{
    const QString digits = QString::number(n);
    return digits.size() >= cardLen ? digits : QString(cardLen - digits.size(), QLatin1Char('0')) + digits;
}

QString CardNumberFormat(qint64 n)
{
    return CardNumberFormat(n, CardNumberRulesFromSettings().CardLen);
}

std::optional<qint64> CardNumberValue(const QString& text)
{
    if (!AllDigits(text))
        return std::nullopt;
    int first = 0;
    while (first < text.size() && text[first] == QLatin1Char('0'))
        ++first;
    const QString significant = text.mid(first);
    if (significant.isEmpty())
        return 0;
    if (significant.size() > MaxDigits)
        return std::nullopt;
    return significant.toLongLong();
}

QString CardNumberPadded(const QString& text, int cardLen)
{
    if (text.isEmpty() || !AllDigits(text))
        return text;
    int first = 0;
    while (first < text.size() - 1 && text[first] == QLatin1Char('0'))
        ++first;
    const QString significant = text.mid(first);
    return significant.size() >= cardLen ? significant
                                         : QString(cardLen - significant.size(), QLatin1Char('0')) + significant;
}

QStringList CardRangeWalk(const QString& begin, const QString& end, const CardNumberRules& rules)
{
    QStringList numbers;
    const std::optional<qint64> from = CardNumberValue(begin);
    const std::optional<qint64> to = CardNumberValue(end);
    if (!from || !to)
        return numbers;
    for (qint64 n = *from; n <= *to; ++n) {
        const QString number = CardNumberFormat(n, rules.CardLen);
        if (rules.No4 && number.contains(QLatin1Char('4')))
            continue;
        numbers << number;
    }
    return numbers;
}

qint64 CardRangeCount(const QString& begin, const QString& end, const CardNumberRules& rules)
{
    const std::optional<qint64> from = CardNumberValue(begin);
    const std::optional<qint64> to = CardNumberValue(end);
    if (!from || !to || *to < *from)
        return 0;
    if (!rules.No4)
        return *to - *from + 1;
    // The filling zeros hold no 4, so only the digits of the value count.
    return CountWithout4UpTo(*to) - (*from == 0 ? 0 : CountWithout4UpTo(*from - 1));
}
