/*
 * Turns editor text into numbers and fixed-point strings, recomputes the editor's stock fields
 * when its quantity or value changes, and writes or deletes the rows a goods save or delete
 * touches beside the goods row. Typed text enters through GoodsNumber and GoodsAmount, which turn
 * conversion errors into zero, and leaves as text through GoodsFixed with the decimals
 * LoadGoodsDecimals reads from the settings. WriteGoodsEditorRows and DeleteGoodsRows only issue
 * statements on the connection they are given and stop at the first failed one, leaving commit or
 * rollback to the caller.
 */
#include "goods/goodssave.h"

#include "core/aissettings.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

#include <cmath>

GoodsDecimals LoadGoodsDecimals()
{
    // A setting that is null, empty or fails to convert falls back to 2; one that converts is
    // clamped to 0..4, so 6 gives 4 and -1 gives 0.
    auto read = [](const char* name, int fallback) {
        const vb::Variant v = GetAisSet(QString::fromLatin1(name));
        if (v.isNull() || v.isEmpty())
            return fallback;
        try {
            return std::clamp(int(vb::Val(v)), 0, 4);
        } catch (...) {
            return fallback;
        }
    };
    GoodsDecimals d;
    d.Inprc = read("FDecimalInprc", 2);
    d.Snprc = read("FDecimalSnprc", 2);
    d.Qty = read("FDecimalQty", 2);
    d.Amount = read("FDecimalJE", 2);
    d.AvgPrice = read("FDecimalAvgPrc", 2);
    return d;
}

// Spaces around the text are removed first, and any exception from vb::Val becomes 0, so callers
// never see an exception from typed text.
double GoodsNumber(const QString& text)
{
    try {
        return vb::Val(text.trimmed());
    } catch (...) {
        return 0;
    }
}

// Uses the value GoodsNumber gives, so text without a leading number counts as 0 and is never out
// of range.
bool GoodsNumberOutOfRange(const QString& text)
{
    return std::fabs(GoodsNumber(text)) > 9e14;
}

// A failed parse already gives 0, and any exception from the conversion to Currency also yields a
// zero amount.
vb::Currency GoodsAmount(const QString& text)
{
    try {
        return vb::Currency::fromDouble(GoodsNumber(text));
    } catch (...) {
        return vb::Currency{};
    }
}

// Formats from the raw integer, which holds the amount times 10000: 12.3456 rounded to 2 places is
// raw 123500, giving "12" and the four digits "3500" cut to "35", so "12.35". The minus sign is
// added only when the rounded value is not zero, so nothing shows as "-0.00".
QString GoodsFixed(vb::Currency value, int decimals)
{
    const vb::Currency r = value.roundedTo(decimals);
    const qint64 raw = r.raw;
    const bool negative = raw < 0;
    const qint64 abs = negative ? -raw : raw;
    QString text = QString::number(abs / 10000);
    if (decimals > 0)
        text += u'.' + QString::number(abs % 10000).rightJustified(4, u'0').left(decimals);
    return (negative && abs != 0 ? QStringLiteral("-") : QString()) + text;
}

// Magnitudes below 9e14 take the exact Currency path so rounding is decimal; larger values, or any
// whose conversion throws, are formatted from the double by QString::number.
QString GoodsFixed(double value, int decimals)
{
    if (std::fabs(value) < 9e14) {
        try {
            return GoodsFixed(vb::Currency::fromDouble(value), decimals);
        } catch (...) {
        }
    }
    return QString::number(value, 'f', decimals);
}

namespace {

// Value divided by quantity; when the quantity is 0 the current average text is reformatted
// instead, so no division by zero happens. Example: value 25.00 and quantity 4 with 2 average
// places give "6.25".
QString averageOf(vb::Currency amount, const QString& qty, const QString& avgPrice, const GoodsDecimals& d)
{
    const double q = GoodsNumber(qty);
    if (q == 0)
        return GoodsFixed(GoodsNumber(avgPrice), d.AvgPrice);
    return GoodsFixed(amount.toDouble() / q, d.AvgPrice);
}

} // namespace

// The quantity is rounded to its places first and the value is computed from that rounded text, so
// quantity 2.5 with 0 quantity places becomes "3" and the value is price × 3.
GoodsStockFields GoodsQtyChanged(const QString& qty, const QString& inprc, const QString& avgPrice,
                                 const GoodsDecimals& d)
{
    GoodsStockFields f;
    f.Qty = GoodsFixed(GoodsNumber(qty), d.Qty);
    f.Qty0 = f.Qty;
    const vb::Currency amount = vb::LineAmount(GoodsAmount(inprc), GoodsNumber(f.Qty), d.Amount);
    f.Amount = GoodsFixed(amount, d.Amount);
    f.Amount0 = f.Amount;
    f.AvgPrice = averageOf(amount, f.Qty, avgPrice, d);
    return f;
}

// The quantity text is kept exactly as given; only the value is rounded to the amount places, and
// the average is that rounded value over the quantity.
GoodsStockFields GoodsAmountChanged(const QString& qty, const QString& amount, const QString& avgPrice,
                                    const GoodsDecimals& d)
{
    GoodsStockFields f;
    f.Qty = qty;
    f.Qty0 = qty;
    const vb::Currency a = GoodsAmount(amount).roundedTo(d.Amount);
    f.Amount = GoodsFixed(a, d.Amount);
    f.Amount0 = f.Amount;
    f.AvgPrice = averageOf(a, qty, avgPrice, d);
    return f;
}

// Adding exact amounts avoids double drift: "0.1" and "0.2" total "0.3000", and text without a
// number adds 0.
QString GoodsStorageTotal(const QStringList& quantities)
{
    vb::Currency total;
    for (const QString& q : quantities)
        total = total + GoodsAmount(q);
    return GoodsFixed(total, 4);
}

// Rows are deleted under the new code and, after a code change, under the old one too, so nothing
// stays behind under the former code; new rows are written under the new code only.
QString WriteGoodsEditorRows(db::Connection& conn, const QString& oldCode, const QString& code,
                             const GoodsEditorRows& rows)
{
    QStringList codes = {code};
    if (!oldCode.isEmpty() && oldCode != code)
        codes << oldCode;
    if (rows.RewriteStorage) {
        for (const QString& c : codes)
            if (!conn.Execute(QStringLiteral("DELETE FROM ICStorage WHERE FIncode=?"), nullptr, db::Params{c}))
                return conn.LastError().Description;
        // Every warehouse row is valued at the same average, value = average × quantity rounded to
        // AmountDecimals, and its opening quantity and value are set equal to these.
        const vb::Currency avg = GoodsAmount(rows.AvgPrice);
        for (const GoodsStorageRow& r : rows.Storage) {
            const double q = GoodsNumber(r.Qty);
            const vb::Currency a = vb::LineAmount(avg, q, rows.AmountDecimals);
            if (!conn.Execute(QStringLiteral("Insert into ICStorage (FIncode,FStorageNo,FQty,FIamt,FQty0,FIamt0,FFlag) "
                                             " Values (?,?,?,?,?,?,'N' )"),
                              nullptr, db::Params{code, r.StorageNo, q, a, q, a}))
                return conn.LastError().Description;
            // The warehouse is marked used as soon as it holds a row for this item.
            if (!conn.Execute(QStringLiteral("UPDATE MMStorage SET FFlag='Y' WHERE FStorageNo=?"), nullptr,
                              db::Params{r.StorageNo}))
                return conn.LastError().Description;
        }
    }
    // The list replaces the stored bar codes entirely; an empty list only deletes the item's rows
    // under both codes.
    if (rows.WriteBarCodes) {
        for (const QString& c : codes)
            if (!conn.Execute(QStringLiteral("DELETE FROM ICGoods_BarCode WHERE FIncode=?"), nullptr, db::Params{c}))
                return conn.LastError().Description;
        for (const QString& b : rows.BarCodes)
            if (!conn.Execute(QStringLiteral("INSERT INTO ICGoods_BarCode (FIncode, FBarCode) VALUES (?, ?)"), nullptr,
                              db::Params{code, b}))
                return conn.LastError().Description;
    }
    return QString();
}

// The delete of the goods row is itself the used test: a row whose FFlag is 'Y' does not match, so
// zero affected rows is reported as Used and no other table is touched.
GoodsDeleteResult DeleteGoodsRows(db::Connection& conn, const QString& code, QString* error)
{
    qint64 n = 0;
    if (!conn.Execute(QStringLiteral("Delete from ICGoods_Stock Where FIncode=? AND (FFlag IS NULL OR FFlag <> 'Y')"), &n,
                      db::Params{code})) {
        *error = conn.LastError().Description;
        return GoodsDeleteResult::Failed;
    }
    if (n == 0)
        return GoodsDeleteResult::Used;
    // The dependent tables are cleared only after the goods row is gone; the first failure stops
    // the loop and its description goes to `error`.
    for (const char* table : {"ICStock_Period", "ICStorage", "ICStorage_Period", "ICGoods_BarCode"}) {
        if (!conn.Execute(QStringLiteral("Delete from %1 Where FIncode=?").arg(QLatin1String(table)), nullptr,
                          db::Params{code})) {
            *error = conn.LastError().Description;
            return GoodsDeleteResult::Failed;
        }
    }
    return GoodsDeleteResult::Deleted;
}
