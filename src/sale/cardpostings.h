#pragma once
// The member-card postings that a save writes inside its one transaction, shared by every bill
// paid or credited with a member card (the sale, the ticket bill): the numbered rows of stored
// value (ICCardAdd), points (ICCardMark) and counts (ICCardCntAdd), the card's totals with the
// stored value it pays, the credits to a balance, and the counts a count card uses.
//
// A deduction (stored value paid, points redeemed, counts used) is a conditional update that
// never takes the card below zero: when the condition fails, the save is refused with the
// caller's "exceeds" text. A missing card or count row fails with the step message alone.
// Each posting sets its step message; a failure leaves the step message and the description
// for the caller's error box, and the caller's transaction guard rolls everything back.
#include "cards/cardledger.h"
#include "core/billno.h"
#include "platform/db/connection.h"
#include "platform/vbrt/variant.h"

#include <QString>
#include <functional>
#include <optional>

class CardPostingWriter {
public:
    enum class Outcome { Saved, Failed, Refused };

protected:
    explicit CardPostingWriter(db::Connection& conn) : conn_(conn) {}

    // The key that every posting row carries: the bill's period, date and operator.
    void setPostingKey(qint32 period, const vb::Variant& date, const QString& operatorName)
    {
        postPeriod_ = period;
        postDate_ = date;
        postOperator_ = operatorName;
    }

    bool fail(const QString& detail);
    bool failDb();
    bool refuse(const QString& message);
    // The bill's period read again inside the transaction: a period closed since the bill was
    // begun refuses the save with PeriodClosedText (core/billperiod.h).
    bool periodCurrent(qint32 period);
    bool exec(const QString& sql, const db::Params& params, qint64* changed = nullptr);
    // One numbered row through the shared numbering; `stepMessage` is the insert's step.
    bool numbered(NumberedBill& bill, const QString& stepMessage, const NumberedInsert& insert);
    // The outcome of one numbered insert under the step message in force.
    bool settled(const NumberedInsertResult& done);

    // A stored-value row (卡充减单) of `change` on `cardNo`, with the balances read with the card.
    bool storedValueRow(const QString& word, const QString& cardNo, const vb::Variant& maxMoney,
                        const vb::Variant& money, vb::Currency change, const QString& note);
    // A points row (卡积分单).
    bool pointsRow(const QString& word, const QString& cardNo, const vb::Variant& consume,
                   const vb::Variant& markLevel, double mark, const QString& note);
    // A count-card row (计次充减单) of `qty` counts of `incode` at `price`.
    bool countRow(const QString& word, const QString& cardNo, const QString& incode, const vb::Variant& price,
                  double qty, const QString& note);

    // The card's visits, spend, stored value paid and points, in one update of its MMCard row.
    struct CardTotals {
        QString CardNo;
        bool ReturnWord = false;                // a return lowers the visit counts
        vb::Currency Consume, TotalConsume;      // signed
        std::optional<vb::Currency> MoneyOut;    // what leaves the stored value (signed)
        std::optional<double> MarkChange;        // points added (signed)
        bool GuardMoney = false;                 // MoneyOut is a deduction: FMoney must cover it
        bool GuardMarks = false;                 // points redeemed: FSumMark must cover them
    };
    // The row must exist (else a failure with the step message); a deduction the card cannot
    // cover is refused with `moneyRefusal` or `marksRefusal`.
    bool cardTotals(const CardTotals& t, const QString& moneyRefusal, const QString& marksRefusal);
    // FMoney and FSumAddMoney of `cardNo` raised by `amount`; with `mustChange` a card that is
    // not there fails with the current step message, otherwise it changes nothing.
    bool creditBalance(const QString& cardNo, vb::Currency amount, bool mustChange);
    // The card's counts of `incode` changed by `change`; a use beyond them is refused with
    // refusal(counts left), a missing row fails.
    bool countItem(const QString& cardNo, const QString& incode, double change,
                   const std::function<QString(const QString& left)>& refusal);
    // The card's total remaining counts changed by `change`, likewise.
    bool cardCountTotal(const QString& cardNo, double change,
                        const std::function<QString(const QString& left)>& refusal);

    db::Connection& conn_;
    QString step_;
    Outcome outcome_ = Outcome::Failed;
    QString message_;   // the step message (or the refusal) of the outcome
    QString detail_;

private:
    qint32 postPeriod_ = 0;
    vb::Variant postDate_;
    QString postOperator_;
};

// A card flag read from a card text: set when it reads "TRUE" in any letter case.
bool CardFlagSet(const QString& flag);

// The bill types of the points and count rows (the stored-value row's is the card ledger's).
inline const QString PointsBillType = QStringLiteral("卡积分单");
inline const QString CountBillType = QStringLiteral("计次充减单");
