#pragma once
// The supplier-account row that several saves write (CAPayment, bill type 付款单): a payable
// (word 应付) or a payment (word 付), pointing back to the bill that wrote it. A numbered bill
// of its own, stored through the shared numbering on the caller's connection and inside the
// caller's transaction; the client-account row's counterpart is GatheringRow (cards/cardledger.h).
#include "core/billno.h"
#include "platform/vbrt/variant.h"

#include <QString>

namespace db {
class Connection;
}

namespace cash {

inline const QString PaymentBillType = QStringLiteral("付款单");

struct PaymentRow {
    qint32 Period = 0;
    qint32 Serial0 = 0;     // the source bill's serial (0: none)
    qint32 Period0 = 0;
    QString Group0;
    QString Num0;
    vb::Variant Date;
    QString CustNo;
    vb::Variant Amount;     // signed: a payable negative, a payment positive
    QString Note;
    QString Maker;          // F制单人
    QString ShiftId;        // 班次ID
};

// Numbers `bill` (BillType 付款单 and Word set by the caller) and inserts the row with those
// numbers; `bill` comes back with the serial and number used.
NumberedInsertResult InsertPaymentRow(db::Connection& conn, NumberedBill& bill, const PaymentRow& row);

} // namespace cash
