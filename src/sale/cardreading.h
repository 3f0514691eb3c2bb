#pragma once
// Reading a member card and a client into the sale window's panels, as plain functions: the
// window shows the messages and fills its boxes from the result.
#include <QDate>
#include <QString>
#include <array>
#include <functional>

namespace db { class Connection; }

struct CardReading {
    enum class Status {
        Empty,      // no number: the card panel is cleared, success
        Accepted,
        Refused,    // Message says why (title "提醒"); the card panel is cleared
        Cancelled,  // the password was not confirmed: cleared, no message of its own
        Error,      // a database error: Message "操作会员卡表失败！" + CR LF + description, title "错误"
    };
    Status status = Status::Empty;
    QString Message;
    QString CardNo;                  // txtField(14)
    std::array<QString, 18> Card;    // txtCard(0..17); 1 and 2 only on a new bill
    QString ClientNo;                // the card's owner
    bool ok() const { return status == Status::Empty || status == Status::Accepted; }
};

// Reads the card `number` from the view Card. On a new bill (`newBill`) it also refuses cards
// not in use and past their validity date, and, when `passwordRule` is on, asks `verify` (the
// card holder's password for that card number; see VerifyCardPassword).
CardReading ReadCard(db::Connection& conn, const QString& number, bool newBill, const QDate& today,
                     bool passwordRule, const std::function<bool(const QString& cardNo)>& verify);

// Whether reading the card pre-selects payment by stored value.
bool DefaultCardPaymentDue(bool newBill, bool ownerRead, const QString& deductionFlag, int direction,
                           const QString& balance, const QString& defaultOption);

struct ClientReading {
    enum class Status { Empty, Found, NotFound, Error };
    Status status = Status::Empty;
    QString Message;                 // Error: the step message, CR LF and the description
    QString ClientNo;                // txtField(5)
    QString ClientName;              // Combo(5) and txtClient(0)
    std::array<QString, 5> Client;   // txtClient(0..4)
    QString TotalCount;              // txtCard(18)
    QString TotalConsume;            // txtCard(19)
    bool ok() const { return status == Status::Empty || status == Status::Found; }
};

// Reads the client whose `column` ("FClientNo" or "FClientName") equals the trimmed value from
// the view Client; the first row when several match.
ClientReading ReadClient(db::Connection& conn, const QString& column, const QString& value);
