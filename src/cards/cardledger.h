#pragma once
// The member-card ledger rows that several saves write: a stored-value row (ICCardAdd, bill
// type 卡充减单) and a client-account row (CAGathering, bill type 收款单). Each is a numbered
// bill of its own, stored through the shared numbering (InsertNumberedBill), on the caller's
// connection and inside the caller's transaction. Nothing here shows a box or rolls back.
#include "core/billno.h"
#include "platform/vbrt/variant.h"

#include <QString>

namespace db {
class Connection;
}

inline const QString StoredValueBillType = QStringLiteral("卡充减单");
inline const QString ReceiptBillType = QStringLiteral("收款单");

// The step messages of the two inserts as the bills that write them as follow-up rows show them.
inline const QString StoredValueRowStep = QStringLiteral("保存［卡充减单］表失败！");
inline const QString ReceiptRowStep = QStringLiteral("保存［收款单］表失败！");

// One ICCardAdd row; its serial, word and number come from the numbering.
struct CardAddRow {
    qint32 Period = 0;
    QString CardNo;
    vb::Variant MaxMoney = vb::Variant::null();        // the card's highest amount as read; Null: none
    vb::Variant Money = vb::Variant::null();           // the card's balance before the row, as read
    vb::Variant AddMoney;                              // the signed change of the balance
    vb::Variant GatheringMoney = vb::Variant::null();  // the signed money received; Null: none
    vb::Variant Gathering = vb::Variant::null();       // the signed cash part; Null: none
    vb::Variant Date;
    QString UserName;
    QString Note;
};

// One CAGathering row (a receivable 应收, or a receipt under its payment word), pointing back
// to the bill that wrote it; its serial, word and number come from the numbering.
struct GatheringRow {
    qint32 Period = 0;
    qint32 Serial0 = 0;     // the source bill's serial (0: not linked by serial)
    qint32 Period0 = 0;
    QString Group0;
    QString Num0;
    vb::Variant Date;
    QString ClientNo;
    vb::Variant Amount;     // signed
    QString Note;
    QString Maker;          // F制单人
    QString CardNo;
    vb::Variant Employee = QString();   // FEmployee; Null: not written
    QString ShiftId;        // 班次ID
};

// Numbers `bill` (its BillType 卡充减单 or 收款单 and Word set by the caller) and inserts the
// row with those numbers. `bill` comes back with the serial and number used.
NumberedInsertResult InsertCardAddRow(db::Connection& conn, NumberedBill& bill, const CardAddRow& row);
NumberedInsertResult InsertGatheringRow(db::Connection& conn, NumberedBill& bill, const GatheringRow& row);
