/*
 * Writes the two numbered ledger rows, ICCardAdd and CAGathering, each through InsertNumberedBill.
 * The callback inserts the row with the numbers it is handed and returns the connection's last
 * error rather than Execute's result, so the numbering judges the outcome itself, including
 * whether to number again.
 */
#include "cards/cardledger.h"

#include "platform/db/connection.h"

NumberedInsertResult InsertCardAddRow(db::Connection& conn, NumberedBill& bill, const CardAddRow& row)
{
    return InsertNumberedBill(bill, [&](const NumberedBill& b) {
        // The word and number come from the numbering pass b, not from the row, and FFlag is
        // written as an empty text.
        conn.Execute(QStringLiteral("Insert Into ICCardAdd (FSerialNum, FPeriod, FGroup, FNum, FCardNo, FMaxMoney, "
                                    "FMoney, FAddMoney, FGatheringMoney, FGathering, FAddDate, FUserName, FNote, "
                                    "FFlag) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                     db::Params{b.Serial, row.Period, b.Word, QString::number(b.Number), row.CardNo, row.MaxMoney,
                                row.Money, row.AddMoney, row.GatheringMoney, row.Gathering, row.Date, row.UserName,
                                row.Note});
        return conn.LastError();
    });
}

NumberedInsertResult InsertGatheringRow(db::Connection& conn, NumberedBill& bill, const GatheringRow& row)
{
    return InsertNumberedBill(bill, [&](const NumberedBill& b) {
        // Employee is bound as it stands, so an Employee set to Null puts Null into FEmployee.
        conn.Execute(QStringLiteral("Insert Into CAGathering (FSerialNum, FPeriod, FGroup, FNum, FSerialNum0, "
                                    "FPeriod0, FGroup0, FNum0, FDate, FClientNo, FAmount, FNote, F制单人, FFlag, "
                                    "FCardNo, FEmployee, 班次ID) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', "
                                    "?, ?, ?)"),
                     db::Params{b.Serial, row.Period, b.Word, QString::number(b.Number), row.Serial0, row.Period0,
                                row.Group0, row.Num0, row.Date, row.ClientNo, row.Amount, row.Note, row.Maker,
                                row.CardNo, row.Employee, row.ShiftId});
        return conn.LastError();
    });
}
