#pragma once
// The number texts of the stock bills. A box or grid cell holds a number written with the
// places of its setting (FDecimalInprc for unit prices, FDecimalQty for quantities, FDecimalJE
// for amounts): taken to 15 significant digits, then rounded half away from zero, "." as the
// point, "0" before the point below 1, a leading "-" and no separators. A text is read as the
// number it begins with (0 when it begins with none). All of it is exact: no doubles.
#include "bills/decimal.h"
#include "platform/vbrt/variant.h"

#include <QString>

namespace stock {

using bills::Decimal;

// The number `text` begins with (blanks ignored), to 15 significant digits; 0 for none.
Decimal ReadNumber(const QString& text);
// `value` taken to 15 significant digits and written with exactly `places` decimals.
QString NumberText(const Decimal& value, int places);
// The text read as a number and written again with `places` decimals.
QString NumberText(const QString& text, int places);

// The largest magnitude a unit price, a quantity or a line amount may have: 9E14.
bool WithinLimit(const Decimal& value);

// The places of a setting ("FDecimalInprc", "FDecimalQty", "FDecimalJE", "FDecimalAvgPrc"),
// read anew from the account set's settings; 0 to 4.
int Places(const QString& setting);

// An amount text as money (rounded to 4 places).
vb::Currency Money(const QString& text);

} // namespace stock
