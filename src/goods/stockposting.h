#pragma once
// Stock posting: the one place where a bill line moves the company-wide stock of its goods item
// (the view Stock: quantity, value, moving-average cost) and the item's stock in the bill's
// warehouse (ICStorage). Every bill that moves stock posts its lines here, inside its own save's
// transaction; the posting neither begins nor ends one.
//
// Receipts (purchases, production receipts and their returns) follow PostStockLine: the
// company-wide value takes the line amount at the entered price, the average is value ÷ quantity
// after each line, and the warehouse's value is restated as its new quantity × that average.
// The rounding helpers below are shared with the sale's own posting.
#include "bills/decimal.h"
#include "platform/db/connection.h"
#include "platform/vbrt/variant.h"

#include <QString>
#include <optional>

namespace goods {

// Decimal places of quantities, amounts and average costs (0 to 4), as the settings give them.
struct StockPlaces {
    int Qty = 2;
    int Amount = 2;
    int AvgPrice = 4;
};

// One line's movement as the bill shows it: quantity, amount and price without sign, the
// direction giving the sign (+1 into stock, −1 out).
struct StockMovement {
    QString Code;
    QString StorageNo;
    int Direction = 1;
    bills::Decimal Qty;
    vb::Currency Amount;
    vb::Currency Price;
    QString UsedMark;   // the goods item's used mark as the line holds it; "Y": already used
};

// Why a posting failed: the step under way and the database error's description (empty for
// a goods code without a Stock row).
struct PostingFailure {
    QString Step;
    QString Description;
};

// Posts one receipt line (see above). Nothing on success.
std::optional<PostingFailure> PostStockLine(db::Connection& conn, const StockMovement& line,
                                            const StockPlaces& places);

// One issued line (the sale's lines, and every bill that takes goods out at their cost): the
// item leaves stock by −direction × quantity at `Cost` per unit, so a return (−1) brings it back.
struct IssueMovement {
    QString Code;
    QString StorageNo;
    int Direction = 1;
    double Qty = 0;     // to four places
    vb::Currency Cost;  // the unit cost the line carries
    QString UsedMark;
    // A stock bill's line: only a stocked goods item (a row of Stock) can be issued, and the
    // company-wide step is the stock bills' own.
    bool StockedOnly = false;
};

// Posts one issued line through Goods_Stock: an item that is not stocked (FStockFlag off) only
// gets its used mark; a stocked one moves its quantity and value (cost × quantity), its average
// follows (the line's cost when the quantity comes to 0), and its warehouse row is restated at
// the new average. The steps are "更新库存商品表失败！" and "发生错误，存储仓库库存失败！";
// a code without a row fails as "编码不存在！". A stock bill's line (StockedOnly) fails as
// "商品编码不存在！" without a Stock row, and its first step is "更新商品库存库失败！". Nothing on
// success.
std::optional<PostingFailure> PostIssueLine(db::Connection& conn, const IssueMovement& line,
                                            const StockPlaces& places);

// One transferred line: `Qty` (as typed, never rounded) leaves `From` and enters `To`; a
// reversal (−1) moves it back.
struct TransferMovement {
    QString Code;
    QString From;
    QString To;
    int Direction = 1;
    bills::Decimal Qty;
    QString UsedMark;
};

// Posts one transfer line: the company-wide stock keeps its quantity and value (it is only
// marked used unless `UsedMark` is "Y"); its average, taken to four places, restates both
// warehouse rows, the out-warehouse's at its quantity − d × q and the in-warehouse's at its
// quantity + d × q, a missing row coming in with that quantity. The steps are
// "更新商品库存表失败！" and "更新商品仓库库存表失败！"; a code without a Stock row fails as
// "库存商品编码不存在！". Nothing on success.
std::optional<PostingFailure> PostTransferLine(db::Connection& conn, const TransferMovement& line,
                                               const StockPlaces& places);

// Posts one counted line (a surplus, or a shortage with a negative quantity and amount): the
// company-wide quantity and value move by the line, rounded to their places, the average is
// never recomputed, and the warehouse row is restated at it; the item is marked used unless
// `UsedMark` is "Y". The steps are "更新商品库存库失败！" and "存储仓库库存失败！"; a code
// without a Stock row fails as "库存商品编码不存在！". Nothing on success.
std::optional<PostingFailure> PostCountLine(db::Connection& conn, const StockMovement& line, const StockPlaces& places);

// Revalues one goods item to `price` (a price-change line): the company-wide row keeps its
// quantity, its value becomes quantity × price rounded to the amount places, its average and
// purchase price become the price, and it is marked used unless `usedMark` is "Y"; every
// warehouse row's value becomes its own quantity × price. The steps are "更新商品库存库失败！"
// and "存储仓库库存失败！"; a code without a Stock row fails as "库存商品编码不存在！".
std::optional<PostingFailure> RevalueStockLine(db::Connection& conn, const QString& code, vb::Currency price,
                                               const QString& usedMark, const StockPlaces& places);

// R(x, n): x taken to 15 significant digits and rounded half away from zero to n places.
bills::Decimal RoundedTo15(const bills::Decimal& value, int places);

// A double amount rounded half away from zero to `decimals` places as money; 0 beyond the
// money range.
vb::Currency RoundedMoney(double value, int decimals);
// A quantity rounded half away from zero to `decimals` places (0 to 4).
double RoundedQty(double value, int decimals);
// Price × quantity rounded once to `decimals` places; 0 beyond the money range.
vb::Currency LineMoney(vb::Currency price, double quantity, int decimals);
// The moving average: a stock value over a quantity of at most four decimals, rounded once to
// `decimals` places, half away from zero (2.004975… is 2.00 at two places, not 2.005 first).
// Overflow throws VbError 6.
vb::Currency AverageCost(vb::Currency amount, double qty, int decimals);

} // namespace goods
