#pragma once
// The save of a card-creation bill (FrmCardInit), without widgets: the checks of the header
// and the one transaction that numbers the bill, writes its ICCardInit row, raises the
// bill-word counters, marks the card type used and creates one blank card ("待售") for every
// number of the range. Card numbers that exist already are skipped; any other failure rolls
// the whole bill back.
#include "cards/cardnumber.h"

#include <QString>
#include <array>

namespace db {
class Connection;
}

inline const QString CardInitBillType = QStringLiteral("卡初始单");

// The most cards one bill may create; a longer range is refused before anything is written.
inline constexpr qint64 MaxCardsPerBill = 100000;

// The header of the bill being entered, as the window's boxes hold it (texts).
struct CardInitBill {
    QString SerialNum;     // box 0; the save writes the number it took
    QString Period;        // 1
    QString Group;         // 2, the bill word
    QString Num;           // 3; the save writes the number it took
    QString Date;          // 4, yyyy-mm-dd
    QString BeginCardNo;   // 5
    QString EndCardNo;     // 6
    QString CardTypeNo;    // 7
    QString Snprc;         // 8, sale price of each card; empty: none
    QString BeginDate;     // 9, validity start; empty: none
    QString EndDate;       // 10, validity end; empty: none
    QString Note;          // 11
    QString Maker;         // 12, F制单人
    QString Count;         // 13, the count of the range as shown
    QString InitMoney;     // 14, stored value of each card; empty: none
    std::array<QString, 6> Flags;   // 15 … 20: FAddFlag, FSumMarkFlag, FRebateFlag, FDecFlag,
                                    // FCountFlag, FConsumeAddFlag; a number, not 0 is on
    QString CntRemain;     // 23, remaining uses of each card; empty: 0
};

// A refused check: the message (an information box with the default title) and the box that
// takes the focus (-1: none).
struct CardInitCheck {
    QString Message;
    int FocusBox = -1;
    bool Ok() const { return Message.isEmpty(); }
};

// Trims boxes 1 to 23 and checks the header in the window's order: serial, period, word,
// number, date, begin and end number must be given, and the range may hold at most
// MaxCardsPerBill numbers (counted, not walked).
CardInitCheck CheckCardInitBill(CardInitBill& bill, const CardNumberRules& rules);

struct CardInitSaveResult {
    bool Ok = false;
    QString Failure;   // the error box's text: the step, CR LF and the detail
    QString Refusal;   // refused before anything was written (the bill's period was closed
                       // since it was begun): the information box's text
    int Created = 0;   // cards created
    int Skipped = 0;   // numbers that existed already
};

// Saves a checked bill on `conn` in one transaction (TransState follows it). The serial and
// bill number of the last numbering pass go into the bill, whatever the outcome.
CardInitSaveResult SaveCardInitBill(db::Connection& conn, CardInitBill& bill, const CardNumberRules& rules);
