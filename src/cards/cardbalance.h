#pragma once
// The stored value, points and remaining uses of one member card, read from the view Card for
// the balance query (frmCardMoneySQL). Reading changes nothing.
#include <QString>

namespace db {
class Connection;
}

inline const QString CardStateForSale = QStringLiteral("待售");

struct CardBalance {
    bool Found = false;
    QString State;       // FCardState; "" for Null
    QString CardType;    // FCardType, the type's name
    QString Money;       // FMoney as plain text
    QString SumMark;     // FSumMark
    QString CntRemain;   // FCntRemain
    bool CountFlag = false;
    QString Error;       // the database error's description; empty when the read worked
};

// The card `cardNo` (trimmed) as the view Card shows it; Found false when no card has that number.
CardBalance ReadCardBalance(db::Connection& conn, const QString& cardNo);
