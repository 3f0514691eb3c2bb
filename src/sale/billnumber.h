#pragma once
// The sale number of the sale window, PosBillNumber: the bill word's code, "-", the
// workstation number, "-", the system date as yyyymmdd and a sequence per workstation and day
// ("0001" first), continued from the workstation's last saved number (MMPos.FBillNo).
#include <QString>

namespace db { class Connection; }

// The date-and-sequence part that follows `last` (the workstation's last saved number) on the
// day `today` (yyyymmdd). The date is read from the part after the number's last "-"; on the
// same day the sequence goes up by one, written with leading zeros to at least four digits, so
// that past 9999 it grows to five digits instead of running into the date.
QString NextPosSequence(const QString& last, const QString& today);

// code + "-" + workstation + "-" + sequence part.
QString PosBillNumber(const QString& wordCode, const QString& posNo, const QString& sequence);

// MakeBillNumber's work on the database: the proposed serial (from the word's counters; empty
// when it cannot be had) and the number.
struct BillNumberProposal {
    QString Serial;        // "" when GetBillNo failed
    QString Number;        // the PosBillNumber; or GetBillNo's number (or "") when no number could be made
    bool Made = false;     // Number is a PosBillNumber
    // When not made: the step message and the error's description for the box.
    QString Message;
    QString Description;
};
BillNumberProposal ProposeBillNumber(db::Connection& conn, const QString& billType, const QString& word,
                                     const QString& wordCode, const QString& posNo, const QString& today);
