#pragma once
// The ticket bill as a value: one showing of one film, a number of tickets, the member card and
// the split of the amount over the payment kinds. The window holds it and shows it; the engine
// prices, checks and saves it. Amounts are unsigned as the window shows them; AmountSign turns
// them into the signed values that ICFilmSales stores (negative on a return).
//
// The card, its owner and the count-card item are kept as typed snapshots of what was read; the
// window's other steps still ask them by key (Value, case-insensitive, "" for a key they do not
// carry), with yes/no answered as "True" or "False".
#include "bills/bill.h"
#include "bills/decimal.h"
#include "platform/db/connection.h"
#include "tickets/filmtext.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

using TicketItems = std::vector<std::pair<QString, QString>>;

// The member card as read (view Card).
struct TicketCardText {
    QString CardNo, CardType;
    std::optional<vb::Currency> Money;     // stored value; none: not read
    std::optional<bills::Decimal> SumMark; // points
    std::optional<bills::Decimal> CntRemain;
    QString ClientNo, ClientName, CardProperty, CardTypeNo, CardState;
    std::optional<vb::Currency> MaxMoney;
    bills::Decimal TotalCount;
    vb::Currency TotalConsume;
    QString Flag;
    bool AddFlag = false, SumMarkFlag = false, RebateFlag = false, DecFlag = false, CountFlag = false,
         ConsumeAddFlag = false;
    bool Read = false;                     // false: no card read (every key reads "")

    TicketItems Items() const;
    QString Value(const QString& key) const;
    // The key=value text, each item after DefaultListSep.
    QString Text() const;
};

// The card's owner (view Client).
struct TicketClientText {
    QString ClientNo, ClientName, Tel, Mt, Address, BirthDay, SFZ, Level, IntroducerNo, Member;
    bills::Decimal TotalCount;
    vb::Currency TotalConsume;
    bool JZFlag = false;
    QString Flag, Note;
    bool Read = false;

    TicketItems Items() const;
    QString Value(const QString& key) const;
    QString Text() const;    // items joined by DefaultListSep
};

// The count-card goods item (view Goods_Stock) and the card's counts of it (view CardCnt).
struct TicketItemText {
    QString Incode, Name, Unit, Flag, CostOpt;
    bills::Decimal CostRebate;
    vb::Currency AvgInprc, Snprc, SnprcCard, SnprcLow;
    bool StockFlag = false, EditSnprcFlag = false;
    QString MarkExp;
    QString MarkFlag;       // 启用 or 禁用 (the goods' text)
    QString RebateExp;
    bills::Decimal RebateLowSet;
    QString RebateFlag;     // 启用 or 禁用
    // Present only when the card holds counts of the item.
    std::optional<QString> CardNo;
    std::optional<vb::Currency> CntSnprc;
    std::optional<bills::Decimal> CntQty;
    bool Read = false;

    TicketItems Items() const;
    QString Value(const QString& key) const;
    QString Text() const;
};

struct TicketBill : Bill {
    // Bill: Word (FGroup), Number (FNum), Serial, Period, Date, Counterpart (FClientNo),
    // Operator (F制单人), Note, Amount (FIamt, after discount), Direction (AmountSign).
    QString StorageNo, EmployeeNo, Salesperson, Issuer, Receiver, PosNo, CardNo, ShiftId;

    vb::Currency Cost;             // FInIamt
    vb::Currency AmountBefore;     // FSamt: at the ticket price
    vb::Currency Cash;             // the cash box (the count-card amount is stored with it)
    vb::Currency CardPay;          // FCardGathering: from the stored value
    vb::Currency Change;           // FGiveChange
    vb::Currency CountAmount;      // FCntJE
    vb::Currency RoundOff;         // 抹零
    // The payment kinds the ticket window keeps hidden.
    vb::Currency OnAccount, Free, Coupon, CreditCard, Cheque, Other;
    std::optional<bills::Decimal> RebateRate;   // none: no rate given (stored −1)
    bills::Decimal Points;         // FAddMark: earned by the bill
    bool PerItemDiscount = false;  // FRebateOption 1: 单品折扣

    QString FilmName, FilmTime, FilmRoom;
    vb::Currency FilmPrice;
    bills::Decimal FilmQty;        // the number of tickets

    // The card's balances as the bill saved them.
    vb::Currency CardMoney;
    bills::Decimal CardSumMark, CardCntRemain;

    bool StoredValueTicked = false;   // 储值卡
    bool CountCardTicked = false;     // 计次卡
    bool RoundOffTicked = false;      // 抹零

    TicketCardText Card;
    TicketClientText Client;
    TicketItemText Item;
    ShowingText Showing;              // the chosen showing; a new bill keeps it

    int AmountSign() const { return Direction < 0 ? -1 : 1; }
    // The amount due that the window shows: the amount after discount less the rounding-off.
    vb::Currency AmountDue() const { return Amount - RoundOff; }
    // What the receivable row books: the amount due less the count-card amount.
    vb::Currency Receivable() const { return Amount - CountAmount - RoundOff; }
    // "单品折扣" or "整单折扣".
    QString DiscountOption() const;
};

// The 42 columns of ICFilmSales in the order the save inserts them.
const QStringList& TicketBillColumns();

// The bill as the 42 values of its row: amounts, points and counts × AmountSign, the rate
// unsigned (−1 when none), the card's balances unsigned.
db::Params TicketBillRow(const TicketBill& bill);

// The bill of a stored row (values in TicketBillColumns order) as the window of `sign` shows
// it: signed values × sign, Null read as 0 or empty, rate −1 read as none, FRebateOption 1 as
// 单品折扣; the count-card amount ticks 计次卡.
TicketBill TicketBillFromRow(const db::Params& row, int sign);
