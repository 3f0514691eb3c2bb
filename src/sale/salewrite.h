#pragma once
// Writing a sale: the one transaction that posts the bill (header, receipts, client and warehouse marks, stored value,
// points, the card exchange chosen beforehand, the lines with their stock and count cards).
//
// The window checks the bill and asks every question before it calls WriteSale; WriteSale
// shows nothing and asks nothing. It runs on AisConnection() (the numbering reads and raises the
// bill words there) inside one db::Transaction that keeps TransState, and either commits
// everything or leaves nothing.
#include "platform/vbrt/variant.h"
#include "sale/salebill.h"

#include <QString>
#include <vector>

namespace db { class Connection; }

// The checks of a bill before it is saved: the first failed check's message and the control
// code of the box that takes the focus (−1: none, 100: the grid). Empty message: it passes.
struct SaleCheckSettings {
    bool ClientRequired = false;     // FInputClientRule 必须输入
    bool EmployeeRequired = false;   // FSalesEmployeeRule 必须输入
    static SaleCheckSettings Read();
};
struct SaleRefusal {
    QString Message;
    int Focus = -1;
    bool passed() const { return Message.isEmpty(); }
};
SaleRefusal CheckSale(const SaleBill& bill, const SaleCheckSettings& settings);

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
        Refused,   // a deduction beyond the card's balance, points or counts, or the bill's
                   // period closed since it was begun: StepMessage alone (information, "提示")
    };
    Outcome outcome = Outcome::Failed;
    QString StepMessage;
    QString Detail;
    qint32 Serial = 0;   // the serial number the sale was saved under
    bool ok() const { return outcome == Outcome::Saved; }
};

// "(" + word + infix + first goods name + ("等..." when there are more lines) + ")  " + bill
// note, after `prefix`, cut to 60 bytes of code page 936.
QString PostingNote(const QString& prefix, const QString& word, const QString& infix, const QString& firstName,
                    int lineCount, const QString& note);

// Posts the sale in one transaction; the result carries the serial number it took.
SaleWriteResult WriteSale(const SaleBill& bill, const SaleWriteSettings& settings);

// The level a sale takes the card to: the highest card type whose points threshold the points
// after the bill reach, above the card's own type (only for a sale of word 销 earning points).
struct CardLevelOffer {
    bool Found = false;
    QString TypeNo, TypeName;
    QString Error;   // "打开卡类型表失败！", CR LF, the description
};
CardLevelOffer FindCardLevel(db::Connection& conn, const SaleBill& bill);

// Whether a card number may take a member's card in an exchange: a blank card (state 待售).
struct NewCardCheck {
    enum class Status { Blank, NotInFile, NotBlank, Error };
    Status status = Status::Error;
    QString State;
    QString Message;   // what the operator is told ("此卡没有初始化。", "此卡现在的状态为…"), or the error
};
NewCardCheck CheckNewCard(db::Connection& conn, const QString& cardNo);
