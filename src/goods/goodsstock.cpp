/*
 * Posts stock movements to the per-warehouse stock table and tests a goods item's code, mnemonic
 * and bar code against the rows already in ICGoods_Stock. Both run queries on the caller's
 * connection and report errors as text instead of throwing. The one-code-many-goods option is read
 * from the option text by OneCodeManyGoods, and its result is passed to FindGoodsClash.
 */
#include "goods/goodsstock.h"

#include "core/optiontext.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

QString PostStorageMovement(db::Connection& conn, const QString& code, const QString& storageNo, double qty,
                            vb::Currency amount)
{
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT FQty, FIamt FROM ICStorage WHERE FIncode = ? AND FStorageNo = ?"), conn,
                 db::Params{code, storageNo}))
        return rs.LastError().Description;
    // No row yet: the movement becomes the whole stock of the warehouse.
    if (rs.Eof()) {
        if (!conn.Execute(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) "
                                         "VALUES (?, ?, ?, ?, 0, 0, 'N')"),
                          db::Params{code, storageNo, qty, amount}))
            return conn.LastError().Description;
        return QString();
    }
    const vb::Variant oldQty = rs.Value(QStringLiteral("FQty"));
    const vb::Variant oldAmount = rs.Value(QStringLiteral("FIamt"));
    // A null stored quantity or value counts as 0 before the movement is added; the recordset is
    // closed before the update of the same row.
    const double newQty = (oldQty.isNull() ? 0.0 : oldQty.toDouble()) + qty;
    const vb::Currency newAmount = (oldAmount.isNull() ? vb::Currency{} : oldAmount.toCurrency()) + amount;
    rs.Close();
    qint64 n = 0;
    if (!conn.Execute(QStringLiteral("UPDATE ICStorage SET FQty = ?, FIamt = ? WHERE FIncode = ? AND FStorageNo = ?"),
                      db::Params{newQty, newAmount, code, storageNo}, &n))
        return conn.LastError().Description;
    // One changed row is required; any other count is reported as the row having been deleted
    // between the read and the update.
    if (n != 1)
        return QStringLiteral("仓库库存记录已被删除。");
    return QString();
}

bool OneCodeManyGoods(const QString& paras)
{
    // Only an explicit "F", or a missing key that takes the default "F", turns the option off.
    return GetLineValue(paras, QStringLiteral("一码多品"), QStringLiteral("F")) != u"F";
}

namespace {

// True when some row of the goods table has `value` in `column`; the error in `error`.
bool occurs(db::Connection& conn, const char* column, const QString& value, QString& error)
{
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT FIncode FROM ICGoods_Stock WHERE %1 = ?").arg(QLatin1String(column)), conn,
                 db::Params{value})) {
        error = rs.LastError().Description;
        return false;
    }
    // Any matching row counts, including the row being edited, which is why FindGoodsClash skips
    // values that did not change.
    return !rs.Eof();
}

} // namespace

GoodsClashResult FindGoodsClash(db::Connection& conn, const GoodsKeys& keys, bool oneCodeManyGoods,
                                const GoodsKeys* before)
{
    GoodsClashResult result;
    // On an add the code is always tested, on an edit only when it changed. A clash or a failed
    // query ends all testing at once, so Failed names the first test that could not run.
    if (!before || keys.Code != before->Code) {
        if (occurs(conn, "FIncode", keys.Code, result.Error))
            result.Clash = GoodsClash::Code;
        if (!result.Error.isEmpty())
            result.Failed = GoodsClash::Code;
        if (result.Clash != GoodsClash::None || !result.Error.isEmpty())
            return result;
    }
    // With the option on, mnemonics and bar codes may repeat and only the code is tested.
    if (oneCodeManyGoods)
        return result;
    const struct {
        const char* column;
        QString value, old;
        GoodsClash clash;
    } tests[] = {
        {"FZjCode", vb::Trim(keys.Mnemonic), before ? vb::Trim(before->Mnemonic) : QString(), GoodsClash::Mnemonic},
        {"FBarCode", vb::Trim(keys.BarCode), before ? vb::Trim(before->BarCode) : QString(), GoodsClash::BarCode},
    };
    for (const auto& t : tests) {
        // Blank values are never tested, so any number of items may have an empty mnemonic or bar
        // code.
        if (t.value.isEmpty() || (before && t.value == t.old))
            continue;
        if (occurs(conn, t.column, t.value, result.Error))
            result.Clash = t.clash;
        if (!result.Error.isEmpty())
            result.Failed = t.clash;
        if (result.Clash != GoodsClash::None || !result.Error.isEmpty())
            return result;
    }
    return result;
}
