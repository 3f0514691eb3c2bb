#pragma once
// The ticket window's reads of the account set, without windows: the member card and its
// owner, the count-card goods item, saved ticket bills for paging, the proposed numbers, and
// the customer display's commands. Each read binds its values and returns what it found, or
// the message the window shows.
#include "tickets/ticketbill.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace db { class Connection; }

struct TicketCardReading {
    enum class Status {
        Empty,       // no number: success, both texts empty
        Accepted,
        Refused,     // Message, title "提醒", information icon
        Cancelled,   // the password was not confirmed: no message of its own
        Error,       // Message: step message, CR LF, description; title Title, critical icon
    };
    Status status = Status::Empty;
    QString Message;
    QString Title;
    TicketCardText Card;
    TicketClientText Client;
    bool ok() const { return status == Status::Empty || status == Status::Accepted; }
};

// Reads the card `number` (trimmed) from the view Card and its owner from the view Client. On
// a new bill (`newBill`) the card must be in use and within its validity date, and with
// `passwordRule` `verify` confirms the holder's password; the balances come from the card.
// On a shown bill the balances are those of `shownBalances` (the bill's saved ones).
TicketCardReading ReadTicketCard(db::Connection& conn, const QString& number, bool newBill, const QDate& today,
                                 bool passwordRule, const std::function<bool(const QString& cardNo)>& verify,
                                 const TicketCardText& shownBalances = {});

struct TicketItemReading {
    bool Found = false;      // the item and the card's counts of it (or no code)
    QString Message;         // a database error: step message, CR LF, description (title "读取商品")
    TicketItemText Item;
};
// The count-card goods item `code` (view Goods_Stock) and the card's counts of it (CardCnt).
TicketItemReading ReadTicketCountItem(db::Connection& conn, const QString& code, const QString& cardNo);

// The summary of what a card can settle with, and which option to tick: counts first.
struct TicketCardSettlement {
    QString Summary;          // "计次卡=3, 储值卡=50"
    bool CountOpen = false;   // 计次卡 offered
    bool StoredOpen = false;  // 储值卡 offered
    enum class Tick { None, Count, Stored } tick = Tick::None;
    // The refusal when the card cannot settle the bill ("" when it can).
    QString Refusal;
};
TicketCardSettlement SettleTicketCard(const TicketCardText& card, const TicketItemText& item);

// ---- saved bills ----------------------------------------------------------------------------

// Finds a saved ticket bill: by direction (TOP, NEXT, PREV, END from `serial`, within the
// period — "*" for all — and the word when given), or with an empty direction by word and
// number. None when there is no such bill.
struct TicketBillFound {
    std::optional<db::Params> Row;   // the row in TicketBillColumns order
    QString Error;                   // a database failure
};
TicketBillFound FindTicketBill(db::Connection& conn, const QString& direction, const QString& period,
                               const QString& word, const QString& number, qint32 serial);

// The next serial and number of bill type 售票单 in `word` from the word's counters; none
// when the word has no counters or the read fails.
std::optional<std::pair<qint32, qint32>> ProposeTicketBillNumber(const QString& word);

// ---- customer display -----------------------------------------------------------------------

// The four writes that show `amount` with `lamp` on a display of `digits` digits: CAN; ESC "l"
// and the position; ESC "QA" amount CR; ESC "s" lamp.
QList<QByteArray> TicketDisplayCommands(int digits, vb::Currency amount, int lamp);
// Sends them on serial port `port` (1 to 4) with `settings` ("9600,N,8,1"), processing no
// window events while the bytes drain; "" when sent, otherwise the reason.
QString SendTicketDisplay(int port, const QString& settings, int digits, vb::Currency amount, int lamp);

// The display's settings from the account set: port 1 to 4 and "speed,N,8,1"; Settings empty
// when the display is off; Invalid when it is on with a port outside 1 to 4.
struct TicketDisplaySettings {
    int Port = 0;
    QString Settings;
    int Digits = 0;
    bool Invalid = false;
    static TicketDisplaySettings Read();
};
