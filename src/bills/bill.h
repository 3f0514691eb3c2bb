#pragma once
// A bill as a value: its key, header and typed lines. Money is vb::Currency, quantities and
// rates exact decimals, codes and names text. Each kind of bill extends it with its own fields
// (SaleBill for the sale); windows edit it from their boxes, the engine prices, checks and saves it.
#include "bills/decimal.h"
#include "platform/vbrt/variant.h"

#include <QString>

struct BillLine {
    QString Code;
    QString Name;
    QString Unit;
    vb::Currency Price;      // unit price
    bills::Quantity Qty;
    vb::Currency Amount;     // price × quantity as the line shows it
    QString Note;
};

struct Bill {
    // The key: word, number and serial (0 until the save gives one).
    QString Word;
    QString Number;
    qint32 Serial = 0;
    qint32 Period = -1;      // year × 100 + period (0 in a new account set); −1: not given
    QString Date;            // as entered; stored in the one date form when it reads as a date
    QString Counterpart;     // the client's (or supplier's) number
    QString Operator;        // who made the bill
    QString Note;
    vb::Currency Amount;     // the bill's amount (after any discount)
    int Direction = 1;       // −1 for a return
};
