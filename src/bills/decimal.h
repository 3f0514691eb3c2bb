#pragma once
// An exact decimal number, units × 10^-places, for what is not money but must not drift:
// quantities, discount rates, the price after a discount, points. Sums and products are exact;
// a value is rounded only where it is written with fewer places or becomes money.
#include "platform/vbrt/variant.h"

#include <QString>
#include <compare>

namespace bills {

class Decimal {
public:
    Decimal() = default;
    static Decimal fromUnits(__int128 units, int places);
    static Decimal fromInt(qint64 value) { return fromUnits(value, 0); }
    // The number a text begins with, as VB's Val reads it and writes it back (15 significant
    // digits, "1E-05" and "&H10" included); 0 for no number or one beyond ±10^30.
    static Decimal fromText(const QString& text);
    static Decimal fromMoney(vb::Currency amount) { return fromUnits(amount.raw, 4).trimmed(); }

    // All its places: "7.00", "-3", "0.5".
    QString text() const;
    // Without trailing zeros: "12.5", "100", "-3.1416".
    QString plainText() const;

    // Half away from zero to `places` decimals (fewer places only; more are kept as they are).
    Decimal roundedTo(int places) const;
    // Written with exactly `places` decimals, rounded half away from zero or padded with zeros.
    Decimal withPlaces(int places) const;
    // Divided by `divisor`, rounded half away from zero to `places` decimals (0 to the most
    // places kept); 0 for a divisor of 0.
    Decimal dividedBy(const Decimal& divisor, int places) const;
    // The largest whole number not above it.
    Decimal floor() const;
    // Trailing zeros dropped.
    Decimal trimmed() const;
    // Rounded half away from zero to `decimals` (0 to 4) as money; 0 beyond the money range.
    vb::Currency money(int decimals = 4) const;
    double toDouble() const;

    bool isZero() const { return units_ == 0; }
    int sign() const { return units_ < 0 ? -1 : (units_ > 0 ? 1 : 0); }
    int places() const { return places_; }

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal operator-() const { return fromUnits(-units_, places_); }
    // Divided by 10^n (a percentage is n = 2).
    Decimal shifted(int n) const { return fromUnits(units_, places_ + n); }
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    __int128 units_ = 0;
    int places_ = 0;
};

// The quantity of a bill line.
using Quantity = Decimal;

} // namespace bills
