#pragma once
// Amounts kept to four decimals whose sum in binary floating point is not what they add up to:
// summed as stored they leave a residue (10.10 + 20.20 - 30.30 gives -3.5527136788005E-15,
// 110.40 + 28.80 - 139.20 gives 2.8421709430404E-14) or miss their total (10.10 + 20.20 gives
// 30.299999999999997). Every sum of money that is compared, shown or stored must come out as
// the case's Sum, exactly.
#include "platform/vbrt/variant.h"

#include <QString>
#include <vector>

namespace testing_support {

struct MoneySumCase {
    const char* Name;
    std::vector<double> Amounts;   // in the order they are written
    double Sum;                    // what they add up to
};

inline const std::vector<MoneySumCase>& MoneySumCases()
{
    static const std::vector<MoneySumCase> cases = {
        {"10.10 + 20.20 - 30.30", {10.10, 20.20, -30.30}, 0},
        {"0.1 x 3 - 0.3", {0.1, 0.1, 0.1, -0.3}, 0},
        {"110.40 + 28.80 - 139.20", {110.40, 28.80, -139.20}, 0},
        {"10.10 + 20.20", {10.10, 20.20}, 30.30},
    };
    return cases;
}

// A number to the last bit, so that 30.299999999999997 is not taken for 30.3.
inline QString ExactNumber(double d) { return QString::number(d, 'g', 17); }
inline QString ExactNumber(const vb::Variant& v)
{
    return v.isNull() ? QStringLiteral("Null") : ExactNumber(v.toDouble());
}

} // namespace testing_support
