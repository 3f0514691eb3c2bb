#pragma once
// A stock bill as a value: the bill model's header and lines with what the stock bills add —
// the warehouse, the people on the bill, the cash paid or received, and per line the goods'
// used mark (the unit is the bill line's own). The window gathers it from its boxes and grid;
// quantities and amounts are as shown (the save multiplies them by the direction).
#include "bills/bill.h"

#include <vector>

namespace stock {

struct StockLine : BillLine {
    QString UsedMark;   // the goods item's used mark when it was looked up
    vb::Currency OldPrice;   // a price change: the average cost when the line was entered
};

struct StockBill : Bill {
    QString BillName;
    QString StorageNo;
    QString Employee;
    QString Shipper;
    QString Receiver;
    QString Approver;
    vb::Currency Cash;   // cash paid (received on a return) at once; 0 for none
    QString PartyUsedMark;   // the counterpart's used mark as its look-up found it
    std::vector<StockLine> Lines;
};

} // namespace stock
