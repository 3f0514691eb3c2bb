#pragma once
// The one save of every stock bill: its checks, then one transaction holding the numbered
// header row, the follow-up rows (the supplier account rows of a purchase), the used marks of
// the counterpart and the warehouse, and per line the stock posting and the detail row; then
// the commit. What differs between the bills comes from the window's StockBillSpec and the
// bill kind's tables. Nothing here shows a box: the window shows the result.
#include "stock/stockbill.h"
#include "stock/stockbillspec.h"

#include <QString>

namespace stock {

// The settings the save reads, once per save.
struct StockSaveSettings {
    QString PartyRule;       // the spec's party rule setting ("必须输入" requires a counterpart)
    QString EmployeeRule;    // FInputEmployeeRule
    bool ClosedYear = false; // FClosingFlag: the account set is a closed earlier year
    int QtyPlaces = 2, AmountPlaces = 2, AvgPricePlaces = 4;
    static StockSaveSettings Read(const StockBillSpec& spec);
};

struct StockSaveResult {
    enum class Outcome { Saved, Refused, Failed } outcome = Outcome::Failed;
    // Refused: the message (box titled "提示") and the control code of the focus (−1: as it
    // is). Failed: the step message and the reason (box titled AppTitle).
    QString Message;
    QString Detail;
    long long ErrorNumber = 0;   // Failed: the database error's number (0 when there was none)
    int Focus = -1;
    // The numbers of the last numbering pass (also after a failure): the window shows them.
    qint32 Serial = 0;
    QString Number;
};

// The checks before the transaction, in order; Refused with the first failed check's message,
// otherwise Saved (nothing is written).
StockSaveResult CheckStockBill(const StockBill& bill, const StockBillSpec& spec, const StockSaveSettings& settings);

// Checks and saves `bill` on AisConnection, which the caller holds open. The bill total and the
// account rows come from the lines, not from the total box. A bill whose period was closed since
// it was begun is refused with PeriodClosedText (core/billperiod.h) and leaves nothing.
StockSaveResult SaveStockBill(const StockBill& bill, const StockBillSpec& spec, const StockSaveSettings& settings);

// The note of a purchase's account rows: "(word：first goods name[等...])  note", cut to 30
// characters.
QString AccountRowNote(const StockBill& bill);

// The bill total: the sum of the line amounts.
vb::Currency LinesTotal(const StockBill& bill);

} // namespace stock
