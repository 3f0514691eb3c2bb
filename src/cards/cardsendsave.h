#pragma once
// The save of a card sale or renewal bill (FrmCardSend), without widgets: the checks of the
// bill and the one transaction that numbers and writes the ICCardSend row, adds or updates the
// member in MMClient, and for every card of the range brings the MMCard row into use for the
// member, writes its stored-value row (ICCardAdd 充) when the bill loads stored value, and its
// receivable (CAGathering 应收) and cash receipt (现金, when cash was taken).
//
// A card that may not be sold (or renewed) is skipped with a refusal line; numbers holding a 4
// are skipped silently when the account set forbids them. A bill that brings no card into use
// is refused whole. Each card row changes only from the state the bill expects (待售 for a
// sale, 使用 for a renewal), so two workstations never sell one card twice.
#include "cards/cardnumber.h"
#include "cards/cardsend.h"

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// A refused check: the message (an information box with the default title) and the control
// code that takes the focus (-1: none).
struct CardSendCheck {
    QString Message;
    int Focus = -1;
    bool Ok() const { return Message.isEmpty(); }
};

// Trims every box from 1 up, then checks that the serial, period, word, number, date, card
// number and card type are given and the password matches its confirmation.
CardSendCheck CheckCardSendBill(CardSendState& s);

struct CardSendSaveResult {
    bool Ok = false;
    QString Failure;      // the error box's text: the step, CR LF and the detail
    QStringList Refused;  // a committed range: one line per number refused
    QString Refusal;      // refused before anything was written (the bill's period was closed
                          // since it was begun): the information box's text
    int Written = 0;      // cards brought into use
};

// Saves a checked bill on `conn` in one transaction (TransState follows it). The serial and
// bill number of the last numbering pass go into boxes 0 and 3, whatever the outcome.
CardSendSaveResult SaveCardSendBill(db::Connection& conn, CardSendState& s, const CardNumberRules& rules,
                                    const QString& shiftId);
