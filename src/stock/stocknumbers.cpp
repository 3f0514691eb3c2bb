#include "stock/stocknumbers.h"

#include "core/aissettings.h"
#include "platform/vbrt/vbrt.h"

#include <algorithm>

namespace stock {

Decimal ReadNumber(const QString& text)
{
    // An optional sign, digits and one point, blanks ignored; read exactly (no rounding), so
    // that the limit check sees what was typed. Past 18 places the further digits are
    // dropped; past 18 digits before the point (far beyond every limit) the number is read
    // to 15 significant digits instead.
    __int128 units = 0;
    int places = 0;
    int whole = 0;
    bool negative = false, point = false, any = false;
    int i = 0;
    const int n = int(text.size());
    auto skipBlanks = [&] {
        while (i < n && text[i] == u' ')
            ++i;
    };
    skipBlanks();
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == u' ')
            continue;
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        any = true;
        if (point) {
            if (places >= 18)
                continue;
            ++places;
        } else if (units == 0 && c == u'0') {
            continue;
        } else if (++whole > 18) {
            QString t = text;
            t.remove(u' ');
            return Decimal::fromText(t);
        }
        units = units * 10 + (c.unicode() - u'0');
    }
    if (!any)
        return Decimal();
    return Decimal::fromUnits(negative ? -units : units, places);
}

QString NumberText(const Decimal& value, int places)
{
    // Through the text once: fromText keeps 15 significant digits, as the boxes hold them.
    return Decimal::fromText(value.plainText()).withPlaces(std::clamp(places, 0, 4)).text();
}

QString NumberText(const QString& text, int places)
{
    return NumberText(ReadNumber(text), places);
}

bool WithinLimit(const Decimal& value)
{
    static const Decimal limit = Decimal::fromInt(900000000000000LL);
    return (value.sign() < 0 ? -value : value) <= limit;
}

int Places(const QString& setting)
{
    return std::clamp(int(vb::Val(vb::CStr(GetAisSet(setting, QStringLiteral("处理NULL=T"))))), 0, 4);
}

vb::Currency Money(const QString& text)
{
    return ReadNumber(text).money(4);
}

} // namespace stock
