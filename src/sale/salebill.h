#pragma once
// SaleBill: the sale as a value. What the window shows in its boxes and grid, typed; the pricing
// (RecalcBill), the settlement and the save (WriteSale) work on it.
#include "bills/bill.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

// One sale line, by the meanings of the grid's columns.
struct SaleLine : BillLine {
    QString Mark;                 // 0: "计次" for a line taken from the card's count items
    QString UsedMark;             // 8: "Y" when the goods item was already used
    vb::Currency Cost;            // 9: unit cost
    vb::Currency ListPrice;       // 10: a count line's price
    bool Stocked = false;         // 13: the line moves stock
    std::optional<bills::Decimal> RebateRate;   // 14: per cent; none: no line discount
    bills::Decimal NetPrice;      // 15: unit price after the line discount, exact
    QString PointsExp;            // 16: the line's points formula, "禁用" for none
    bills::Decimal Points;        // 17
    QString RebateExp;            // 18: the line's discount formula
    bills::Decimal LowestRate;    // 19: the line's lowest rate
    QString DiscountFlag;         // 22: "启用", "禁用" or empty

    bool Counted() const { return Mark == u"计次"; }
};

// The card as it was read with the bill.
struct SaleCard {
    QString TypeName;                       // txtCard(0)
    std::optional<vb::Currency> Money;      // txtCard(1): stored value; none when not read
    bills::Decimal SumMark;                 // txtCard(2): points
    std::optional<vb::Currency> MaxMoney;   // txtCard(4)
    QString StoredValueFlag;                // txtCard(5)
    QString PointsFlag;                     // txtCard(6): "True" when the card earns points
    QString DiscountFlag;                   // txtCard(7)
    QString CountFlag;                      // txtCard(10)
    QString ConsumeAddFlag;                 // txtCard(11): "True" for the consumption credit
    QString TypeNo;                         // txtCard(12)
    bills::Decimal VisitCount;              // txtCard(13)
    bills::Decimal ConsumeTotal;            // txtCard(14)
    bills::Decimal ValveMark;               // txtCard(17): the points threshold of its type
};

// Rows of the payment table: 现金 0, 储值卡 1, 信用卡 2, 支票 3, 现金券 4, 免单 5, 其它 6, 挂帐 7.
using SalePayments = std::array<vb::Currency, 8>;

struct SaleBill : Bill {
    QString EmployeeNo, Salesperson, Issuer, Receiver;
    QString PosNo, CardNo, StorageNo;
    int MarkDirection = 1;        // −1 for the points-redemption bill
    bool PerLineDiscount = false; // the discount scope is 单品折扣
    QString ShiftId;

    // Totals (Bill::Amount is the amount after discount).
    vb::Currency AmountBefore;    // before discount
    vb::Currency Cost;            // cost of the lines
    bills::Quantity TotalQty;
    vb::Currency CountAmount;     // settled by count card
    QString RebateRate;           // the bill's rate as shown ("85", "92.31", "86."); empty: none
    bills::Decimal Points;        // earned (or, on the exchange bill, redeemed)
    QString PointsText;           // the points box as it reads: what the formulas get as 本次积分
    bool HasStockLines = false;   // some line moves stock

    // Settlement.
    vb::Currency RoundOff;
    vb::Currency Receivable;
    SalePayments Payments{};
    std::optional<vb::Currency> Change;   // none when the payments fall short
    QString FreeApprover;                 // who approved the free bill (免单)
    bool RoundOffByHand = false;          // the rounding-off was typed
    bool CashTicked = false;              // cash takes what the other kinds leave

    SaleCard Card;
    QString IntroducerNo;         // the client's introducer's card

    // The card exchange the operator chose before the save (empty: none).
    QString NewCardNo;
    QString NewCardTypeNo;

    std::vector<SaleLine> Lines;
};
