#pragma once
// The reads behind a cash-bill window's card box and counterpart boxes, without widgets: the
// member card with its checks, and the client or supplier by code or name. Each returns what
// the boxes are to show, or the refusal text, or the database error; the window shows them.
#include <QString>

namespace db {
class Connection;
}

namespace cash {

// A member card read for a cash bill.
struct CashCardRead {
    QString Error;             // the database error's description; nothing else is set then
    QString Refusal;           // the information box that refuses the card
    bool AskPassword = false;  // the card is taken only after its holder's password
    // The card as the boxes take it over.
    QString CardNo;
    QString Money;             // balance, as written into the hidden balance box (200, 170.5)
    QString MaxMoney;
    bool AddFlag = false;      // the card may hold stored value
    QString ClientNo;
    QString ClientName;
    bool Taken() const { return Error.isEmpty() && Refusal.isEmpty(); }
};

// Reads the card `number` (trimmed) from the view Card. While browsing the card is taken as it
// is; otherwise a card that cannot hold stored value is refused under the word 储值卡 and a card
// not in use is refused always; under 储值卡 with the card password rule on the password is
// asked for (AskPassword).
CashCardRead ReadCashCard(db::Connection& conn, const QString& number, const QString& word, bool browsing,
                          bool passwordRule);

// A client (MMClient), supplier (MMCust) or department (MMDept) found by code ("FNO") or name
// ("FName").
struct CounterpartRead {
    QString Error;
    bool Found = false;
    QString No;
    QString Name;
};
CounterpartRead ReadCounterpart(db::Connection& conn, const QString& table, const QString& column,
                                const QString& value);

// "没有此客户！" or, for the supplier table MMCust, "没有此供应商！".
QString CounterpartMissingText(const QString& table);

} // namespace cash
