/*
 * Writes a CAPayment row through InsertNumberedBill. The lambda receives each candidate numbering
 * in b and inserts the row with b's serial, word and number, while the remaining fields come from
 * row unchanged. It returns the connection's last error so the numbering can tell a duplicate key
 * from other failures. `bill` comes back holding the numbers actually used.
 */
#include "cash/paymentrow.h"

#include "platform/db/connection.h"

namespace cash {

NumberedInsertResult InsertPaymentRow(db::Connection& conn, NumberedBill& bill, const PaymentRow& row)
{
    return InsertNumberedBill(bill, [&](const NumberedBill& b) {
        conn.Execute(QStringLiteral("Insert Into CAPayment (FSerialNum, FPeriod, FGroup, FNum, FSerialNum0, FPeriod0, "
                                    "FGroup0, FNum0, FDate, FCustNo, FAmount, FNote, F制单人, FFlag, 班次ID) "
                                    "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?)"),
                     db::Params{b.Serial, row.Period, b.Word, QString::number(b.Number), row.Serial0, row.Period0,
                                row.Group0, row.Num0, row.Date, row.CustNo, row.Amount, row.Note, row.Maker,
                                row.ShiftId});
        return conn.LastError();
    });
}

} // namespace cash
