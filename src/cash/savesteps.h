#pragma once
// What the cash-bill saves share: the refusal of a check, the stored form of a date box, and
// the failure report of a write step (the step message, CR LF, the description or duplicate
// text; the numbering's own text as it stands).
#include "cash/gathersave.h"
#include "core/billno.h"
#include "platform/db/connection.h"
#include "platform/vbrt/variant.h"

#include <QString>

namespace cash {

CashSaveResult Refusal(const QString& message, int focusCode);
// The checks' answer when they let the bill through.
CashSaveResult Passed();

// The date box as the stored date (its day, at midnight); a text that reads as no date as it is.
vb::Variant StoredDate(const QString& text);

// The outcome of a save under way: the step message and the result being built.
class SaveSteps {
protected:
    CashSaveResult r_;
    QString step_;

    bool fail(const QString& detail);
    // The outcome of one numbered row.
    bool numbered(const NumberedInsertResult& done);
    // The period box read again against the current period inside the transaction: a period
    // closed since the bill was begun refuses the save with PeriodClosedText (core/billperiod.h).
    bool periodCurrent(db::Connection& conn, const QString& periodText);
};

} // namespace cash
