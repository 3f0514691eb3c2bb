/*
 * Posts bill lines to the item-wide stock rows and to the per-warehouse rows of ICStorage, keeping
 * a weighted average cost that both agree on. Quantities and values are added as exact decimals
 * and rounded to the places in StockPlaces; where it changes, the average is recomputed as value
 * over quantity, and the warehouse row is then restated at that average through restateWarehouse.
 * Each posting function reads its stock row, closes the recordset, then updates, and returns an
 * optional PostingFailure holding the step text and the database or runtime error. All of them
 * work on the caller's connection and leave the transaction to the caller.
 */
#include "goods/stockposting.h"

#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vberror.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace goods {

using bills::Decimal;
using vb::Currency;

namespace {

// A stored number (a double or money column) as an exact decimal of 15 significant digits.
Decimal stored(const vb::Variant& v)
{
    // Null or empty reads as zero. Money columns are taken exactly; a double is first printed with
    // 15 significant digits, so a stored 0.1 becomes exactly 0.1 and not its longer binary
    // expansion.
    if (v.isNull() || v.isEmpty())
        return Decimal();
    if (v.type() == vb::VarType::Currency)
        return Decimal::fromMoney(v.toCurrency());
    return Decimal::fromText(QString::number(v.toDouble(), 'g', 15));
}

// A warehouse row of `code` moved by `change`, its whole value restated at `average`; a missing
// row comes in with the change alone.
bool restateWarehouse(db::Connection& conn, const QString& code, const QString& storage, const Decimal& change,
                      Currency average, const StockPlaces& places, QString& error)
{
    // The value is not adjusted but recomputed as average × new quantity: held 10, change -4 and
    // average 2.50 give quantity 6 and value 15.00.
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT FQty FROM ICStorage WHERE FIncode = ? AND FStorageNo = ?"), conn, {code, storage})) {
        error = rs.LastError().Description;
        return false;
    }
    const bool found = !rs.Eof();
    const Decimal held = found ? stored(rs.Value(QStringLiteral("FQty"))) : Decimal();
    rs.Close();
    const Decimal left = held + change;
    const Currency value = RoundedTo15(Decimal::fromMoney(average) * left, places.Amount).money(4);
    // The update goes through db::ExecuteOneRow and the insert through Execute; a new row gets
    // opening figures 0 and FFlag 'N', and either failure leaves the connection's last error in
    // `error`.
    const bool ok = found ? db::ExecuteOneRow(conn, QStringLiteral("UPDATE ICStorage SET FIamt = ?, FQty = ? "
                                                                   "WHERE FIncode = ? AND FStorageNo = ?"),
                                              {value, left.toDouble(), code, storage})
                          : conn.Execute(QStringLiteral("Insert Into ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, "
                                                        "FIamt0, FFlag) Values (?, ?, ?, ?, 0, 0, 'N')"),
                                         {code, storage, left.toDouble(), value});
    if (!ok)
        error = conn.LastError().Description;
    return ok;
}

} // namespace

// The value is rebuilt from its plain text, then rounded to places clamped to 0..4, so places 6
// rounds to four places and -1 to a whole number.
Decimal RoundedTo15(const Decimal& value, int places)
{
    return Decimal::fromText(value.plainText()).roundedTo(std::clamp(places, 0, 4));
}

// A vb::VbError from the conversion or the rounding yields a zero amount; other exceptions are not
// caught.
Currency RoundedMoney(double value, int decimals)
{
    try {
        return Currency::fromDouble(value).roundedTo(decimals);
    } catch (const vb::VbError&) {
        return Currency{};
    }
}

// Quantities are rounded through the money type, so they keep at most four places and share its
// zero-on-error rule.
double RoundedQty(double value, int decimals) { return RoundedMoney(value, decimals).toDouble(); }

// Price × quantity rounded to `decimals`; a vb::VbError in the multiplication gives zero.
Currency LineMoney(Currency price, double quantity, int decimals)
{
    try {
        return price.timesRounded(quantity, decimals);
    } catch (const vb::VbError&) {
        return Currency{};
    }
}

// Divides in 128-bit integers: amount and quantity are both taken in ten-thousandths (the quantity
// rounded to four places first), the quotient is counted in units of the target place, and a
// remainder of at least half a unit rounds up. Example: amount 10 (raw 100000), quantity 3
// (30000), 2 places: unit 100, num 1000000000, den 3000000, 333 units with remainder 1000000,
// below half, so raw 33300, that is 3.33.
Currency AverageCost(Currency amount, double qty, int decimals)
{
    const qint64 qtyRaw = std::llround(qty * 10000.0);
    const int places = std::clamp(decimals, 0, 4);
    qint64 unit = 1;
    for (int k = places; k < 4; ++k)
        unit *= 10;
    const __int128 num = __int128(amount.raw < 0 ? -amount.raw : amount.raw) * 10000;
    const __int128 den = __int128(qtyRaw < 0 ? -qtyRaw : qtyRaw) * unit;
    __int128 units = num / den;
    if (2 * (num % den) >= den)
        ++units;
    const __int128 raw = units * unit;
    if (raw > std::numeric_limits<qint64>::max())
        throw vb::VbError(vb::vbErrOverflow);
    // The sign is applied after rounding the magnitudes, so negative results also round away from
    // zero; a raw result beyond qint64 raises the overflow error.
    return Currency::fromRaw(((amount.raw < 0) != (qtyRaw < 0)) ? -qint64(raw) : qint64(raw));
}

std::optional<PostingFailure> PostStockLine(db::Connection& conn, const StockMovement& line, const StockPlaces& places)
{
    const QString code = line.Code.trimmed();
    // Direction multiplies both quantity and amount, so a direction of -1 posts a movement out.
    const Decimal moved = line.Qty * Decimal::fromInt(line.Direction);
    const Decimal movedAmount = Decimal::fromMoney(line.Amount) * Decimal::fromInt(line.Direction);

    // The company-wide row: quantity and value move by the line, the average follows them.
    PostingFailure failure{QStringLiteral("更新商品库存库失败！"), QString()};
    try {
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT FQty, FIamt, FAvgInprc, FFlag FROM Stock WHERE FIncode = ?"), conn, {code}))
            return PostingFailure{failure.Step, rs.LastError().Description};
        if (rs.Eof())
            return PostingFailure{QStringLiteral("库存商品编码不存在！"), QString()};
        // Stored figures plus the line, each rounded to its places. Example: 10 held worth 25.00
        // plus 5 worth 15.00 gives 15 and 40.00, average 2.67 with 2 places; at quantity 0 the
        // previous average stays, or zero when there is none.
        const Decimal qty = RoundedTo15(stored(rs.Value(QStringLiteral("FQty"))) + moved, places.Qty);
        const Currency value =
            RoundedTo15(stored(rs.Value(QStringLiteral("FIamt"))) + movedAmount, places.Amount).money(4);
        const vb::Variant oldAverage = rs.Value(QStringLiteral("FAvgInprc"));
        rs.Close();
        const Currency average = !qty.isZero() ? AverageCost(value, qty.toDouble(), places.AvgPrice)
                                 : oldAverage.isNull() ? Currency{}
                                                       : stored(oldAverage).money(4);
        // UsedMark "Y" means the row is already marked used, so the FFlag assignment is left out;
        // any other value adds it to the update.
        const QString usedMark = line.UsedMark == u"Y" ? QString() : QStringLiteral(", FFlag = 'Y'");
        // FInprc is set to the line's price along with the new quantity, value and average.
        if (!db::ExecuteOneRow(conn, QStringLiteral("UPDATE Stock SET FQty = ?, FIamt = ?, FAvgInprc = ?, FInprc = ?")
                                         + usedMark + QStringLiteral(" WHERE FIncode = ?"),
                               {qty.toDouble(), value, average, line.Price.toDouble(), code}))
            return PostingFailure{failure.Step, conn.LastError().Description};

        // The warehouse's row: its quantity moves, its value is restated at the new average.
        failure.Step = QStringLiteral("发生错误，存储仓库库存失败！");
        QString error;
        // The warehouse is restated only after the Stock update succeeded, at the average just
        // written, so both tables use the same unit cost.
        if (!restateWarehouse(conn, code, line.StorageNo, moved, average, places, error))
            return PostingFailure{failure.Step, error};
    } catch (const vb::VbError& e) {
        // Runtime errors from rounding, conversions or an AverageCost overflow are reported under
        // whichever step was running.
        return PostingFailure{failure.Step, e.description()};
    }
    return std::nullopt;
}

// Changes the price of an item without moving its quantity: the value becomes the current quantity
// × price, and the price becomes both FAvgInprc and FInprc.
std::optional<PostingFailure> RevalueStockLine(db::Connection& conn, const QString& code, Currency price,
                                               const QString& usedMark, const StockPlaces& places)
{
    const QString item = code.trimmed();
    const QString step = QStringLiteral("更新商品库存库失败！");
    try {
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT FQty FROM Stock WHERE FIncode = ?"), conn, {item}))
            return PostingFailure{step, rs.LastError().Description};
        if (rs.Eof())
            return PostingFailure{QStringLiteral("库存商品编码不存在！"), QString()};
        // The quantity as it stands now, which may differ from the one the line shows.
        const Decimal qty = stored(rs.Value(QStringLiteral("FQty"))).roundedTo(4);
        rs.Close();
        // Example: quantity 6 at price 2.50 gives value 15.00, rounded to the amount places.
        const Currency value = RoundedTo15(qty * Decimal::fromMoney(price), places.Amount).money(4);
        const QString mark = usedMark == u"Y" ? QString() : QStringLiteral(", FFlag = 'Y'");
        if (!db::ExecuteOneRow(conn, QStringLiteral("UPDATE Stock SET FQty = ?, FIamt = ?, FAvgInprc = ?, FInprc = ?")
                                         + mark + QStringLiteral(" WHERE FIncode = ?"),
                               {qty.toDouble(), value, price, price.toDouble(), item}))
            return PostingFailure{step, conn.LastError().Description};
    } catch (const vb::VbError& e) {
        return PostingFailure{step, e.description()};
    }
    // Every warehouse of the item: its own quantity at the new price, as the database computes it.
    if (!conn.Execute(QStringLiteral("UPDATE ICStorage SET FIamt = FQty * ? WHERE FIncode = ?"), {price.toDouble(), item}))
        return PostingFailure{QStringLiteral("存储仓库库存失败！"), conn.LastError().Description};
    return std::nullopt;
}

// Moves quantity between two warehouses of one item; the item-wide quantity and value stay as they
// are, and only its used mark may change.
std::optional<PostingFailure> PostTransferLine(db::Connection& conn, const TransferMovement& line,
                                               const StockPlaces& places)
{
    const QString code = line.Code.trimmed();
    QString step = QStringLiteral("更新商品库存表失败！");
    Currency average;
    try {
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT FAvgInprc FROM Stock WHERE FIncode = ?"), conn, {code}))
            return PostingFailure{step, rs.LastError().Description};
        if (rs.Eof())
            return PostingFailure{QStringLiteral("库存商品编码不存在！"), QString()};
        // Both warehouses are restated at the stored average, so value leaves one and enters the
        // other at the same unit cost.
        average = stored(rs.Value(QStringLiteral("FAvgInprc"))).money(4);
        rs.Close();
        if (line.UsedMark != u"Y"
            && !conn.Execute(QStringLiteral("UPDATE Stock SET FFlag = 'Y' WHERE FIncode = ?"), {code}))
            return PostingFailure{step, conn.LastError().Description};

        step = QStringLiteral("更新商品仓库库存表失败！");
        const Decimal moved = line.Qty * Decimal::fromInt(line.Direction);
        QString error;
        // The source takes the negated movement and the destination the movement: moving 3 from A
        // holding 10 to B holding 2 at average 2.00 gives A 7 worth 14.00 and B 5 worth 10.00.
        // When the first call fails, the second is not made.
        if (!restateWarehouse(conn, code, line.From, Decimal() - moved, average, places, error)
            || !restateWarehouse(conn, code, line.To, moved, average, places, error))
            return PostingFailure{step, error};
    } catch (const vb::VbError& e) {
        return PostingFailure{step, e.description()};
    }
    return std::nullopt;
}

// Works like PostStockLine except that the average is left as stored: FAvgInprc and FInprc are not
// written, and the warehouse row is restated at the unchanged average.
std::optional<PostingFailure> PostCountLine(db::Connection& conn, const StockMovement& line, const StockPlaces& places)
{
    const QString code = line.Code.trimmed();
    QString step = QStringLiteral("更新商品库存库失败！");
    try {
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT FQty, FIamt, FAvgInprc FROM Stock WHERE FIncode = ?"), conn, {code}))
            return PostingFailure{step, rs.LastError().Description};
        if (rs.Eof())
            return PostingFailure{QStringLiteral("库存商品编码不存在！"), QString()};
        const Decimal moved = line.Qty * Decimal::fromInt(line.Direction);
        const Decimal qty = RoundedTo15(stored(rs.Value(QStringLiteral("FQty"))) + moved, places.Qty);
        const Currency value = RoundedTo15(stored(rs.Value(QStringLiteral("FIamt")))
                                               + Decimal::fromMoney(line.Amount) * Decimal::fromInt(line.Direction),
                                           places.Amount)
                                   .money(4);
        const Currency average = stored(rs.Value(QStringLiteral("FAvgInprc"))).money(4);
        rs.Close();
        const QString usedMark = line.UsedMark == u"Y" ? QString() : QStringLiteral(", FFlag = 'Y'");
        if (!db::ExecuteOneRow(conn, QStringLiteral("UPDATE Stock SET FQty = ?, FIamt = ?") + usedMark
                                         + QStringLiteral(" WHERE FIncode = ?"),
                               {qty.toDouble(), value, code}))
            return PostingFailure{step, conn.LastError().Description};

        step = QStringLiteral("存储仓库库存失败！");
        QString error;
        if (!restateWarehouse(conn, code, line.StorageNo, moved, average, places, error))
            return PostingFailure{step, error};
    } catch (const vb::VbError& e) {
        return PostingFailure{step, e.description()};
    }
    return std::nullopt;
}

std::optional<PostingFailure> PostIssueLine(db::Connection& conn, const IssueMovement& line, const StockPlaces& places)
{
    // Here a positive Direction takes stock out: quantity and value fall by dir × q and dir × cost
    // × q.
    const int dir = line.Direction;
    const double q = line.Qty;
    const QString& code = line.Code;
    const Currency cost = line.Cost;
    const auto signedBy = [](Currency c, int sign) { return sign < 0 ? Currency::fromRaw(-c.raw) : c; };
    const auto failed = [&](const QString& step) { return PostingFailure{step, conn.LastError().Description}; };

    QString step = line.StockedOnly ? QStringLiteral("更新商品库存库失败！") : QStringLiteral("更新库存商品表失败！");
    db::Recordset rs;
    // With StockedOnly the item must also have a Stock row before Goods_Stock is read; a missing
    // one gives its own message.
    if (line.StockedOnly) {
        if (!rs.Open(QStringLiteral("SELECT FIncode FROM Stock WHERE FIncode = ?"), conn, {code}))
            return PostingFailure{step, rs.LastError().Description};
        if (rs.Eof())
            return PostingFailure{QStringLiteral("商品编码不存在！"), QString()};
        rs.Close();
    }
    if (!rs.Open(QStringLiteral("SELECT FStockFlag, FQty, FIamt FROM Goods_Stock WHERE FIncode = ?"), conn, {code}))
        return PostingFailure{step, rs.LastError().Description};
    if (rs.Eof())
        return PostingFailure{QStringLiteral("编码不存在！"), QString()};
    const vb::Variant stockFlag = rs.Fields(0).Value();
    const double stockQty = rs.Fields(1).Value().isNull() ? 0.0 : rs.Fields(1).Value().toDouble();
    const Currency stockAmount = rs.Fields(2).Value().isNull() ? Currency{} : rs.Fields(2).Value().toCurrency();
    rs.Close();
    const QString usedMark = line.UsedMark == u"Y" ? QString() : QStringLiteral(", FFlag = 'Y'");
    // A null FStockFlag counts as stocked. An unstocked item only receives its used mark, with no
    // quantity, value or warehouse change.
    const bool stocked = stockFlag.isNull() || stockFlag.toBool();
    if (!stocked) {
        if (!usedMark.isEmpty()
            && !conn.Execute(QStringLiteral("UPDATE Goods_Stock SET FFlag = 'Y' WHERE FIncode = ?"), {code}))
            return failed(step);
        return std::nullopt;
    }
    const double newQty = RoundedQty(stockQty - dir * q, places.Qty);
    // Example: 10 held worth 30.00, issuing 4 at cost 3.00 with direction 1, gives quantity 6,
    // value 18.00 and average 3.00; when the quantity reaches zero the line's cost becomes the
    // average.
    const Currency newAmount = (stockAmount - signedBy(cost.times(q), dir)).roundedTo(places.Amount);
    const Currency average = newQty != 0 ? AverageCost(newAmount, newQty, places.AvgPrice) : cost;
    if (!conn.Execute(QStringLiteral("UPDATE Goods_Stock SET FQty = ?, FIamt = ?, FAvgInprc = ?") + usedMark
                          + QStringLiteral(" WHERE FIncode = ?"),
                      {newQty, newAmount, average, code}))
        return failed(step);

    // The warehouse's row, revalued at the new average.
    step = QStringLiteral("发生错误，存储仓库库存失败！");
    if (!rs.Open(QStringLiteral("SELECT FQty FROM ICStorage WHERE FIncode = ? AND FStorageNo = ?"), conn,
                 {code, line.StorageNo}))
        return PostingFailure{step, rs.LastError().Description};
    const bool found = !rs.Eof();
    // A null stored quantity counts as 0; the new quantity is held minus dir × q and its value is
    // average × that quantity rounded to the amount places.
    const double held = found && !rs.Fields(0).Value().isNull() ? rs.Fields(0).Value().toDouble() : 0.0;
    rs.Close();
    // A missing row is inserted with -dir × q, so an issue from a warehouse without a row leaves
    // negative stock with zero opening figures.
    if (!found) {
        if (!conn.Execute(QStringLiteral("Insert Into ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) "
                                         "Values (?, ?, ?, ?, 0, 0, 'N')"),
                          {code, line.StorageNo, -dir * q, LineMoney(average, -dir * q, places.Amount)}))
            return failed(step);
    } else {
        const double left = held - dir * q;
        if (!conn.Execute(QStringLiteral("UPDATE ICStorage SET FIamt = ?, FQty = ? WHERE FIncode = ? AND FStorageNo = ?"),
                          {LineMoney(average, left, places.Amount), left, code, line.StorageNo}))
            return failed(step);
    }
    return std::nullopt;
}

} // namespace goods
