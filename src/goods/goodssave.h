#pragma once
// What the goods editor and the goods commands compute and write, without widgets: the
// number formats and stock arithmetic of the editor, and the rows an editor's save writes
// beside the goods row (stock per warehouse, further bar codes). The commands call these
// inside their one save transaction.
#include "platform/db/connection.h"
#include "platform/vbrt/variant.h"

#include <QString>
#include <QStringList>
#include <vector>

// The decimals of the account-set settings that the goods editor applies.
struct GoodsDecimals {
    int Inprc = 2;    // FDecimalInprc: purchase prices
    int Snprc = 2;    // FDecimalSnprc: sale prices
    int Qty = 2;      // FDecimalQty: quantities
    int Amount = 2;   // FDecimalJE: amounts
    int AvgPrice = 2; // FDecimalAvgPrc: average prices
};
// From the settings cache (GetAisSet).
GoodsDecimals LoadGoodsDecimals();

// The value of a typed number (its leading number; "" and text without one give 0).
double GoodsNumber(const QString& text);
// Fixed point with `decimals` places, a leading zero, no grouping; halves away from zero.
QString GoodsFixed(double value, int decimals);
// The same for an exact amount.
QString GoodsFixed(vb::Currency value, int decimals);
// An amount typed or stored as text, exactly (its leading number).
vb::Currency GoodsAmount(const QString& text);

// A number too large for the program: its absolute value exceeds 9 × 10^14.
bool GoodsNumberOutOfRange(const QString& text);

// The stock fields of the editor after a change of the quantity or of the value.
struct GoodsStockFields {
    QString Qty, Amount, Qty0, Amount0, AvgPrice;
};
// 库存数量 changed: the quantity formatted, the value = quantity × purchase price, the opening
// quantity and value follow, the average = value ÷ quantity (kept when the quantity is 0).
GoodsStockFields GoodsQtyChanged(const QString& qty, const QString& inprc, const QString& avgPrice,
                                 const GoodsDecimals& d);
// 库存金额 changed: the value formatted, the opening value follows, the average as above.
GoodsStockFields GoodsAmountChanged(const QString& qty, const QString& amount, const QString& avgPrice,
                                    const GoodsDecimals& d);
// The total of the warehouse quantities, added as exact amounts with four decimals.
QString GoodsStorageTotal(const QStringList& quantities);

// One warehouse row of the editor's grid.
struct GoodsStorageRow {
    QString StorageNo;
    QString Qty;
};

// What an editor's save writes beside the goods row.
struct GoodsEditorRows {
    bool RewriteStorage = false;          // the item is not used: its warehouse rows are replaced
    std::vector<GoodsStorageRow> Storage;
    QString AvgPrice;                     // 加权平均价 of the editor
    int AmountDecimals = 2;
    bool WriteBarCodes = false;           // the goods editor's list of further bar codes is stored
    QStringList BarCodes;                 // trimmed, not empty, no two equal, in grid order
};

// Writes `rows` for the item `code` (that was `oldCode` before an edit; "" on an add) on `conn`
// inside the caller's transaction: the item's ICStorage rows replaced by one row per warehouse
// (quantity, value = average × quantity, the same as opening stock, FFlag 'N') and every
// warehouse marked used; its ICGoods_BarCode rows replaced by the list. "" or the error.
QString WriteGoodsEditorRows(db::Connection& conn, const QString& oldCode, const QString& code,
                             const GoodsEditorRows& rows);

// Deletes the item `code` with its stock and closed-period rows, unless it is used: the used
// mark is tested in the delete itself. A period table that the account set does not have
// (yet) is passed over. Runs inside the caller's transaction.
enum class GoodsDeleteResult { Deleted, Used, Failed };
GoodsDeleteResult DeleteGoodsRows(db::Connection& conn, const QString& code, QString* error);
