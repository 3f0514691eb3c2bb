#pragma once
// Loading a saved sale: the header, the payment split and the lines read back into a SaleBill,
// with amounts, quantities and points turned back to the window's direction, so that the value
// reads as the bill the operator saw. Paging (TOP, NEXT, PREV, END) runs in saved order within
// the period and the word; shows nothing.
#include "sale/salebill.h"

#include <QString>

namespace db { class Connection; }

struct SavedSaleQuery {
    // TOP, NEXT, PREV or END (any case); any other word opens the sale of serial `Serial`;
    // empty opens the sale of `Word` and `Number` (the first sale when the word is empty too).
    QString Operation;
    QString Period;      // year × 100 + period as text; "*": every period
    QString Word;        // bounds the paging when not empty
    QString Number;
    qint32 Serial = 0;   // where NEXT and PREV step from
};

struct SaleLoadSettings {
    int Direction = 1;        // the window's: −1 shows a return's stored negatives as positive
    int MarkDirection = 1;    // −1 in the points-exchange window
    int AmountDecimals = 2;   // the line amounts' decimals (0 to 4)
    QString HeaderTable = QStringLiteral("ICSales");
    QString DetailView = QStringLiteral("SalesDetail");
};

struct SaleLoadResult {
    enum class Outcome {
        Loaded,
        NotFound,   // no such sale, or no step further
        Failed,     // StepMessage, CR LF, Detail (critical, the window's title)
    };
    Outcome outcome = Outcome::NotFound;
    QString StepMessage;
    QString Detail;
    SaleBill Bill;
    // The header was read: on a failure of the lines, Bill holds the header without lines.
    bool HeaderRead = false;
    bool ok() const { return outcome == Outcome::Loaded; }
};

SaleLoadResult LoadSale(db::Connection& conn, const SavedSaleQuery& query, const SaleLoadSettings& settings);
