#pragma once
// The saves of the member-card bills without their windows: the checks of the boxes and the
// one transaction that numbers the bill, writes its rows and moves the card. Nothing here shows
// a box: the windows show what these return.
#include <QString>

// A refused check: the message (an information box) and the control code that takes the
// focus (−1: none).
struct CardBillCheck {
    QString Message;
    int Focus = -1;
    bool Ok() const { return Message.isEmpty(); }
};

struct CardBillSaveResult {
    enum class Outcome {
        Saved,
        Failed,    // the failure box: StepMessage, CR LF, Detail
        Refused,   // a deduction beyond what the card holds, or the bill's period closed since it
                   // was begun: StepMessage alone, rolled back
    };
    Outcome outcome = Outcome::Failed;
    QString StepMessage;
    QString Detail;
    bool Ok() const { return outcome == Outcome::Saved; }
    QString FailureText() const { return StepMessage + QStringLiteral("\r\n") + Detail; }
};

// What every card bill's boxes hold of its header (texts).
struct CardBillHeader {
    QString SerialNum;   // box 0; the save writes the serial it took
    QString Period;      // 1
    QString Group;       // 2, the word: 充 or 减 (增 or 减 for points)
    QString Num;         // 3; the save writes the number it took
    QString Date;        // 4, yyyy-mm-dd
    QString CardNo;      // 5
    QString Note;        // 9
    QString UserName;    // 10
    int Direction = 1;   // +1, or −1 for the word 减
};

// The stored-value bill as its window's boxes hold it (texts).
struct CardAddBill : CardBillHeader {
    QString Amount;      // 6, the stored value added or deducted
    QString MaxMoney;    // 7, the card's highest amount as read; empty: none
    QString Cash;        // 8, the part settled in cash
    QString Received;    // 11, the money received or refunded
    QString Money;       // 12, the card's balance as read
    QString ClientNo;    // the owner's client number (card box 3)
};

// Trims boxes 1 to 12 and checks them in the window's order; amounts are typed without sign,
// so a negative amount, received or cash is refused as well.
CardBillCheck CheckCardAddBill(CardAddBill& bill);

// Saves a checked bill on the shared connection in one transaction (TransState follows it): the ICCardAdd
// row, the card's balance and paid-in total, and the receivable and cash rows of the client
// account. A deduction beyond the card's balance is refused with "超出会员卡金额！" and leaves
// nothing. The serial and number of the last numbering pass go into the bill.
CardBillSaveResult SaveCardAddBill(CardAddBill& bill);

// The points bill as its window's boxes hold it (texts).
struct CardMarkBill : CardBillHeader {
    QString Consume;     // 6, the consumption that earned the points
    QString Mark;        // 8, the points
};

// Trims boxes 1 to 12 and checks the header in the window's order; consumption and points are
// typed without sign, so a negative one is refused.
CardBillCheck CheckCardMarkBill(CardMarkBill& bill);

// Saves a checked points bill in one transaction: the ICCardMark row and the card's points. A
// deduction beyond the card's points is refused with "超出会员卡累计积分！" and leaves nothing.
CardBillSaveResult SaveCardMarkBill(CardMarkBill& bill);

// The count-card bill as its window's boxes hold it (texts).
struct CardCntAddBill : CardBillHeader {
    QString Incode;      // 6, the counted goods item
    QString Qty;         // 7, the uses
    QString Received;    // 8, the amount received now in the payment kind
    QString Due;         // 11, the amount due for the uses
    QString Price;       // the item's unit price (goods box 1)
    QString ClientNo;    // the owner's client number (card box 3)
    QString Money;       // the card's stored value as read (card box 4)
    QString GatherType;  // the payment kind: 现金, 储值卡, 信用卡, 支票, 现金券, 免单 or 其它
};

// The decimal places the count bill rounds to (FDecimalQty, FDecimalJE, FDecimalAvgPrc).
struct CardCntPlaces {
    int Qty = 4;
    int Amount = 2;
    int AveragePrice = 4;
    static CardCntPlaces Read();
};

// Trims boxes 1 to 12 and checks the bill in the window's order; a negative count is refused.
CardBillCheck CheckCardCntAddBill(CardCntAddBill& bill);

// Saves a checked count-card bill in one transaction: the bill row, the card's remaining uses,
// the receivable and the receipt under the payment kind, for 储值卡 the stored-value row and the
// card's balance (never below zero), and the card's count-item record with its average price.
// A 减 bill taking back more uses than are left is refused and leaves nothing.
CardBillSaveResult SaveCardCntAddBill(CardCntAddBill& bill, const CardCntPlaces& places);
