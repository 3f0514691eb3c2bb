#pragma once
// The save of a current-account cash bill: one row of the client account CAGathering or the
// supplier account CAPayment, signed by the kind's direction; for the word 储值卡 also a
// deduction row in ICCardAdd (卡充减单, word 减) and the card's balance lowered, never below
// zero. Everything runs in one transaction on `conn`; nothing here shows a box.
#include "cash/cashbill.h"

#include <QString>

namespace db {
class Connection;
}

namespace cash {

struct CashSaveResult {
    enum class Outcome {
        Saved,
        Refused,   // a check refused the bill: Message is the information box, FocusCode where
                   // the focus goes (−1: it stays)
        Failed,    // a write failed and all was rolled back: Message is the error box
                   // (step message, CR LF, the description or the duplicate text)
    };
    Outcome outcome = Outcome::Refused;
    QString Message;
    int FocusCode = -1;
    // The numbers of the last attempt, which the serial and number boxes show afterwards.
    bool Numbered = false;
    qint32 Serial = 0;
    qint32 Number = 0;
    bool Ok() const { return outcome == Outcome::Saved; }
};

// The settings the save reads: the counterpart rule of the kind's account ("必须输入" refuses a
// bill without counterpart).
struct GatherSaveRules {
    QString CounterpartRule;
};

// The checks before anything is written, in the window's order; the amount and the card are
// checked again for the word 储值卡, since word and card may have changed after the amount
// box was left.
CashSaveResult CheckGatherBill(const CashBillState& st, const CashBill& bill, const GatherSaveRules& rules);

// Checks, then writes the bill. `bill` holds trimmed texts.
CashSaveResult SaveGatherBill(db::Connection& conn, const CashBillState& st, const CashBill& bill,
                              const GatherSaveRules& rules);

} // namespace cash
