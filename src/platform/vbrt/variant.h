#pragma once
// A VB-style Variant: the value type of database fields and of the VB built-ins.
//
// Null and Empty are distinct from each other and from "" and 0, as in VB: a field that
// holds NULL reads as Null, a variable never assigned is Empty.
#include "platform/vbrt/vberror.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <variant>

namespace vb {

// VB's VarType numbers.
enum class VarType {
    Empty = 0,
    Null = 1,
    Integer = 2,   // 16-bit
    Long = 3,      // 32-bit
    Single = 4,
    Double = 5,
    Currency = 6,  // fixed point, 4 decimals
    Date = 7,
    String = 8,
    Boolean = 11,
    LongLong = 20, // 64-bit: a whole number beyond Long's range (row ids, sums of counts)
    Bytes = 8209,  // vbArray + vbByte: the bytes of a binary column (pictures)
};

// Exact fixed-point money with four decimals, stored as value × 10000.
//
// The one money rounding of the program: a number becomes money as CCur makes it, by taking
// the number × 10000 (in double arithmetic) to the nearest whole number, a half to the even
// one. The database's storage rule for CURRENCY columns computes the same in SQL, and an
// amount already rounded to at most four decimals (RoundStored) passes both unchanged, so an
// amount is the same whichever way it reached the file.
struct Currency {
    qint64 raw = 0;

    static Currency fromRaw(qint64 r) { return Currency{r}; }
    static Currency fromDouble(double d);   // the money rounding above; out of range (or not a
                                            // number) throws VbError 6
    double toDouble() const { return double(raw) / 10000.0; }

    // Price × quantity, exact: the quantity is taken as VB writes it (15 significant digits)
    // and the product is rounded once, to four decimals, half to even. Overflow throws VbError 6.
    Currency times(double quantity) const;
    // Price × quantity rounded once to `decimals` places (0 to 4), half away from zero: the
    // amount of a line as the settings' decimals write it. Overflow throws VbError 6.
    Currency timesRounded(double quantity, int decimals) const;
    // Rounded to `decimals` places (0 to 4) half away from zero, as amounts are written with the
    // decimals of the settings; 4 or more leaves the amount as it is.
    Currency roundedTo(int decimals) const;

    friend bool operator==(Currency a, Currency b) { return a.raw == b.raw; }
    friend auto operator<=>(Currency a, Currency b) { return a.raw <=> b.raw; }
    friend Currency operator+(Currency a, Currency b) { return Currency{a.raw + b.raw}; }
    friend Currency operator-(Currency a, Currency b) { return Currency{a.raw - b.raw}; }
};

struct NullTag {
    friend bool operator==(NullTag, NullTag) { return true; }
};
struct EmptyTag {
    friend bool operator==(EmptyTag, EmptyTag) { return true; }
};

class Variant {
public:
    Variant() = default;                       // Empty
    Variant(bool b) : v_(b) {}
    Variant(int i) : v_(qint32(i)) {}          // Long
    Variant(qint64 i);                         // Long when it fits, else LongLong
    Variant(double d) : v_(d) {}
    Variant(Currency c) : v_(c) {}
    Variant(const QDateTime& d) : v_(d) {}     // Date; the time spec is ignored (local, naive)
    Variant(const QDate& d) : v_(QDateTime(d, QTime(0, 0))) {}
    Variant(const QString& s) : v_(s) {}
    Variant(const char* s) : v_(QString::fromUtf8(s)) {}
    Variant(const QByteArray& b) : v_(b) {}    // a byte array (binary columns)

    static Variant null() { Variant v; v.v_ = NullTag{}; return v; }
    static Variant empty() { return Variant(); }
    static Variant integer(qint16 i) { Variant v; v.v_ = i; return v; }
    static Variant single(float f) { Variant v; v.v_ = f; return v; }

    VarType type() const;
    bool isNull() const { return std::holds_alternative<NullTag>(v_); }
    bool isEmpty() const { return std::holds_alternative<EmptyTag>(v_); }
    bool isString() const { return std::holds_alternative<QString>(v_); }
    bool isDate() const { return std::holds_alternative<QDateTime>(v_); }
    bool isBytes() const { return std::holds_alternative<QByteArray>(v_); }
    // VB's IsNumeric: numbers, booleans, Empty, and text that reads wholly as a number.
    bool isNumeric() const;

    // Conversions with VB's rules, lenient where VB would stop with "type mismatch": Null and
    // Empty convert to "" / 0 / false here; callers that must tell Null apart test isNull()
    // first (as the windows do through NullToEmpty). The strict conversions, with VB's errors,
    // are vb::CStr, vb::CDbl, vb::CLng, vb::CBool, vb::CCur and vb::CDate in vbrt.h.
    QString toString() const;          // CStr (a date as "yyyy-mm-dd", "hh:mm:ss" or both)
    double toDouble() const;           // CDbl; text CDbl cannot read goes through Val ("abc" → 0);
                                       // a date gives its serial; overflow throws VbError 6
    qint32 toLong() const;             // CLng: rounds half to even; out of range throws VbError 6
    qint64 toLongLong() const;         // a whole number exactly (LongLong, Long, Integer, Boolean);
                                       // other values round as CLng does, to 64 bits
    bool toBool() const;               // CBool; text neither "True"/"False" nor a number → false
    Currency toCurrency() const;       // CCur: half to even at the 4th decimal (text exactly)
    QDateTime toDate() const;          // CDate; an invalid QDateTime when not a date (Null, Empty,
                                       // text that is no date)
    QByteArray toBytes() const;        // a byte array as it is; a text as its UTF-8 bytes; Null and
                                       // Empty as no bytes; any other value throws VbError 13
    // A byte array is no number, no date and no yes/no: toDouble, toLong, toLongLong, toBool,
    // toCurrency throw VbError 13 (type mismatch) for it, toDate gives an invalid date, and
    // toString reads its bytes as UTF-8.

    // Raw access for code that switches on the type.
    const auto& raw() const { return v_; }

    friend bool operator==(const Variant& a, const Variant& b) { return a.v_ == b.v_; }

private:
    std::variant<EmptyTag, NullTag, bool, qint16, qint32, float, double, Currency, QDateTime, QString, qint64, QByteArray> v_;
};

} // namespace vb
