#include "variant.h"

#include <cmath>

namespace vb {

Currency Currency::fromDouble(double d)
{
    return Currency{qint64(std::nearbyint(d * 10000.0))};
}

VarType Variant::type() const
{
    switch (v_.index()) {
    case 0: return VarType::Empty;
    case 1: return VarType::Null;
    case 2: return VarType::Boolean;
    case 3: return VarType::Integer;
    case 4: return VarType::Long;
    case 5: return VarType::Single;
    case 6: return VarType::Double;
    case 7: return VarType::Currency;
    case 8: return VarType::Date;
    default: return VarType::String;
    }
}

// Provisional conversions; the runtime routines give these their exact VB rules.
bool Variant::isNumeric() const
{
    if (isNull() || isDate()) return false;
    if (isString()) { bool ok; std::get<QString>(v_).trimmed().toDouble(&ok); return ok; }
    return true;
}

QString Variant::toString() const
{
    return std::visit([](const auto& x) -> QString {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, EmptyTag> || std::is_same_v<T, NullTag>) return QString();
        else if constexpr (std::is_same_v<T, bool>) return x ? QStringLiteral("True") : QStringLiteral("False");
        else if constexpr (std::is_same_v<T, Currency>) return QString::number(x.toDouble(), 'g', 15);
        else if constexpr (std::is_same_v<T, QDateTime>) return x.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else if constexpr (std::is_same_v<T, QString>) return x;
        else return QString::number(double(x), 'g', 15);
    }, v_);
}

double Variant::toDouble() const
{
    return std::visit([](const auto& x) -> double {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, EmptyTag> || std::is_same_v<T, NullTag>) return 0.0;
        else if constexpr (std::is_same_v<T, bool>) return x ? -1.0 : 0.0;
        else if constexpr (std::is_same_v<T, Currency>) return x.toDouble();
        else if constexpr (std::is_same_v<T, QDateTime>) return 0.0;
        else if constexpr (std::is_same_v<T, QString>) return x.trimmed().toDouble();
        else return double(x);
    }, v_);
}

qint32 Variant::toLong() const { return qint32(std::nearbyint(toDouble())); }
bool Variant::toBool() const { return isString() ? std::get<QString>(v_).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || toDouble() != 0.0 : toDouble() != 0.0; }
Currency Variant::toCurrency() const { return std::holds_alternative<Currency>(v_) ? std::get<Currency>(v_) : Currency::fromDouble(toDouble()); }
QDateTime Variant::toDate() const { return isDate() ? std::get<QDateTime>(v_) : QDateTime(); }

} // namespace vb
