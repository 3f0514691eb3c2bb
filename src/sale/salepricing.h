#pragma once
// The arithmetic of a sale line's amounts.
#include "platform/vbrt/variant.h"

#include <QString>

// The product of the numbers two texts begin with (each taken as VB writes a number, to 15
// significant digits), rounded half away from zero to `decimals` places (0 to 4). Exact: the
// product is rounded once and never passes through a double. 0 when it lies beyond the money
// range.
vb::Currency RoundedProduct(const QString& a, const QString& b, int decimals);
