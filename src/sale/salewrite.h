#pragma once
// Writing a sale: the bill as the window holds it, gathered into a plain record, and the one
// transaction that posts it (header, receipts, client and warehouse marks, stored value,
// points, the card exchange chosen beforehand, the lines with their stock and count cards).
//
// The window checks the bill and asks every question before it calls WriteSale; WriteSale
// shows nothing and asks nothing. It runs on AisConnection() (the numbering reads and raises the
// bill words there) inside one db::Transaction that keeps TransState, and either commits
// everything or leaves nothing.
#include "platform/vbrt/variant.h"

#include <QString>
#include <vector>

namespace db { class Connection; }

// One grid line, by the meanings of its columns.
struct SaleLine {
    QString Mark;         // 0: "计次" for a line taken from the card's count items
    QString Code;         // 1
    QString Name;         // 2
    QString Price;        // 4: unit price before the line discount
    QString Qty;          // 5
    QString Note;         // 7
    QString UsedMark;     // 8: "Y" when the goods item was already used
    QString Cost;         // 9: unit cost
    QString StockFlag;    // 13
    QString RebateRate;   // 14: "85%" or empty
    QString NetPrice;     // 15: unit price after the line discount
    QString Points;       // 17
};

// The bill as the window shows it: the header boxes as their texts (already trimmed).
struct SaleInput {
    QString Serial;        // txtField(0): proposed; WriteSale puts the serial used here
    QString Period, Word, Number, Date;
    QString ClientNo, Note, EmployeeNo, Salesperson, Issuer, Receiver, Maker;
    QString PosNo, CardNo, StorageNo;
    QString Iamt, InIamt, Samt, RebateRate, AddMark, CntJE, RoundOff, Receivable;
    // The payment boxes.
    QString Cash, CardPay, Change, OnAccount, Free, Voucher, CreditCard, Cheque, Other;
    QString FreeApprover;  // who approved the free bill (免单)

    // The card as it was read with the bill, and the client's introducer.
    QString CardMoney;          // txtCard(1): stored value
    QString CardSumMark;        // txtCard(2): points
    QString CardMaxMoney;       // txtCard(4)
    QString CardConsumeAddFlag; // txtCard(11): "True"/"False"
    QString CardTypeNo;         // txtCard(12)
    QString CardValveMark;      // txtCard(17): the points threshold of the card's type
    QString IntroducerNo;       // txtClient(1)

    int BillDirection = 1;      // −1 for the return kinds
    int MarkDirection = 1;      // −1 for the points-redemption bill
    bool PerLineDiscount = false;
    QString ShiftId;
    std::vector<SaleLine> Lines;

    // The card exchange the operator chose before the save (empty: none).
    QString NewCardNo;
    QString NewCardTypeNo;
};

// The settings the save reads.
struct SaleWriteSettings {
    QString RebateRule;            // FRebateRule
    QString ConsumeAddRule;        // FConsumeAddRule
    double ConsumeAddRate = 0;
    QString IntroducerAddRule;     // FIntroducerAddRule
    double IntroducerAddRate = 0;
    vb::Variant CardMarkLevel;     // FCardMarkLevel as stored
    int DecimalQty = 4;
    int DecimalAvgPrc = 4;
    int AmountDecimals = 2;
    int ReceivableDecimals = 2;

    // From the account set's settings (GetAisSet).
    static SaleWriteSettings Read();
};

struct SaleWriteResult {
    enum class Outcome {
        Saved,
        Failed,    // the error box: StepMessage, CR LF, Detail (critical, the application title)
        Refused,   // a deduction beyond the card's balance, points or counts: StepMessage alone
                   // (information, "提示")
    };
    Outcome outcome = Outcome::Failed;
    QString StepMessage;
    QString Detail;
    bool ok() const { return outcome == Outcome::Saved; }
};

// "(" + word + infix + first goods name + ("等..." when there are more lines) + ")  " + bill
// note, after `prefix`, cut to 60 bytes of code page 936.
QString PostingNote(const QString& prefix, const QString& word, const QString& infix, const QString& firstName,
                    int lineCount, const QString& note);

// Posts the sale in one transaction. On success the input's Serial holds the serial number.
SaleWriteResult WriteSale(SaleInput& input, const SaleWriteSettings& settings);

// The level a sale takes the card to: the highest card type whose points threshold the points
// after the bill reach, above the card's own type (only for a sale of word 销 earning points).
struct CardLevelOffer {
    bool Found = false;
    QString TypeNo, TypeName;
    QString Error;   // "打开卡类型表失败！", CR LF, the description
};
CardLevelOffer FindCardLevel(db::Connection& conn, const SaleInput& input);

// Whether a card number may take a member's card in an exchange: a blank card (state 待售).
struct NewCardCheck {
    enum class Status { Blank, NotInFile, NotBlank, Error };
    Status status = Status::Error;
    QString State;
    QString Message;   // what the operator is told ("此卡没有初始化。", "此卡现在的状态为…"), or the error
};
NewCardCheck CheckNewCard(db::Connection& conn, const QString& cardNo);
