#pragma once
// Saving a ticket bill: the checks before it, the confirmation text, and the one transaction
// that writes the header (ICFilmSales), the receipts of a stored-value payment (CAGathering),
// the owner's used mark and the member-card postings shared with the sale. Nothing here asks
// or shows anything: the window checks, asks, then calls WriteTicketBill.
#include "tickets/ticketbill.h"

#include <QString>

struct TicketRefusal {
    QString Message;
    int Focus = -1;   // the control code that takes the focus; −1 none
    bool passed() const { return Message.isEmpty(); }
};

struct TicketCheckSettings {
    bool EmployeeRequired = false;   // FSalesEmployeeRule 必须输入
    static TicketCheckSettings Read();
};

// The checks in their order; the first that fails gives its message and focus. The bill's
// texts are taken as the tidy step leaves them (trimmed).
TicketRefusal CheckTicketBill(const TicketBill& bill, const TicketCheckSettings& settings);

// The confirmation's text (asked with Yes and No, titled with the bill name). Amounts as the
// boxes show them, with `amountDecimals`.
QString TicketConfirmText(const TicketBill& bill, int amountDecimals);

// 《film》 ￥:price张/元  time （room）
QString TicketFilmText(const TicketBill& bill, int amountDecimals);

struct TicketWriteSettings {
    QString BillName;              // 售票单 or 退票单: part of the notes
    QString RebateRule;            // FRebateRule
    QString RebateOption;          // FRebateOption (the account set's)
    QString ConsumeAddRule;
    double ConsumeAddRate = 0;
    QString IntroducerAddRule;
    double IntroducerAddRate = 0;
    vb::Variant CardMarkLevel;
    QString CountItemCode;         // FCntIncode
    int AmountDecimals = 2;

    static TicketWriteSettings Read(const QString& billName);
};

struct TicketWriteResult {
    enum class Outcome {
        Saved,
        Failed,    // the error box: StepMessage, CR LF, Detail
        Refused,   // a deduction beyond the card, or the bill's period closed since it was
                   // begun: StepMessage alone (the checks' box)
    };
    Outcome outcome = Outcome::Failed;
    QString StepMessage;
    QString Detail;
    int Focus = -1;
    // The numbers of the header's last numbering pass (kept on the screen after a failure).
    qint32 Serial = 0;
    QString Number;
    bool ok() const { return outcome == Outcome::Saved; }
};

// Writes the bill in one transaction on the shared account-set connection.
TicketWriteResult WriteTicketBill(const TicketBill& bill, const TicketWriteSettings& settings);
