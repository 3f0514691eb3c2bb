#include "stock/stocknumbers.h"

#include "core/aissettings.h"
#include "platform/vbrt/vbrt.h"

#include <algorithm>

namespace stock {

Decimal ReadNumber(const QString& text)
{
    QString t = text;
    t.remove(u' ');
    return Decimal::fromText(t);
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
