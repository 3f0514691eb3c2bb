#pragma once
// A cash bill as a value, and the state every cash-bill window keeps besides its boxes. A cash
// bill is one header row: no lines, no stock. The window gathers the bill from its boxes
// (amounts as shown, always positive); the save applies the kind's direction.
#include "bills/bill.h"

#include <QString>

namespace cash {

// What each open cash-bill window keeps of its own, fixed by the kind when it opens (the
// card read and the chosen payment method change with each bill).
struct CashBillState {
    QString BillName;           // the kind as opened (a synonym taken as its kind)
    QString BillTable;          // CAGathering, CAPayment (GLIngather, GLPayout)
    QString BillType;           // the numbering's bill type: 收款单, 付款单 (收入单, 支出单)
    QString CounterpartTable;   // MMClient or MMCust
    QString KindWord;           // the word a new bill takes; "(收款)" for the settlement kinds
    int BillDirection = 1;      // the sign the save gives the amount
    bool Receipt = true;        // the client account's kinds (收款单); else the supplier's
    bool Settlement = false;    // the payment method is chosen per bill
    QString PrintSetup;         // the bill type's print settings text
    bool CardTyping = false;    // the card box takes typed numbers (读卡规则 "允许键盘输入")
    QString StepMessage;

    // The last accepted payment method and the operator who approved a free bill (免单).
    QString GatherType = QStringLiteral("现金");
    QString Approver;

    // The member card as it was read: balance, limit and whether it may hold stored value.
    QString CardMoney;
    QString CardMaxMoney;
    bool CardAddFlag = false;
    void ForgetCard()
    {
        CardMoney.clear();
        CardMaxMoney.clear();
        CardAddFlag = false;
    }
};

// The bill on the window, as its boxes hold it.
struct CashBill : Bill {
    QString SerialText;        // the serial box
    QString PeriodText;        // the period box
    QString AmountText;        // the amount box (positive; empty for none)
    QString CardNo;            // the card box
    QString CounterpartName;   // the name list's text
    QString ShiftId;           // the workstation's open shift

    // The other-income and expense bills.
    QString Type;              // the income or expense type's name
    QString DeptNo;            // the department's code
    QString DeptName;          // and name
    QString Employee;          // the handling employee's name
    QString CashText;          // the part settled in cash (empty for none)
};

} // namespace cash
