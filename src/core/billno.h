#pragma once
// Bill numbering.
//
// Every bill carries a serial number, unique in its bill table, and a number within its bill
// word. Both come from the counters of the word's row in MMBillGroup (GetBillNo, mode
// "单据字"); when two workstations take the same numbers, the second insert is refused by the
// bill table's unique key and the save takes the highest numbers stored in the table instead
// (mode "单据帐"). UpdateBillNo raises the counters after a good insert, never lowers them.
// InsertNumberedBill runs that whole protocol for one numbered row.
//
// Everything runs on AisConnection, which the caller holds open, inside the caller's
// transaction. Nothing here shows a message box or rolls back: the caller does both.
#include "platform/db/dberror.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

// One bill type and the table that holds its bills.
struct BillTypeEntry {
    QString BillType;   // 进货单, 收款单, …
    QString Table;      // ICJinhuo, CAGathering, …
};

// The bill types that numbering knows, with their tables.
const std::vector<BillTypeEntry>& BillTypeCatalogue();

// The bill table of `billType`; empty for a type that is not in the catalogue.
QString BillTableOf(const QString& billType);

// Numbers for a new bill of `billType` in the word `word`.
//   mode "单据字" (or ""): from the word's counters in MMBillGroup; `options` comes back as the
//                          word's code (FCode).
//   mode "单据帐":         from the highest serial of the bill table and the highest number of
//                          the word's rows, each plus 1; `options` comes back empty.
// `options` in: "FSN" and "FNUM" items ("," separated), each asked unless its value is other
// than "T"; "" asks for both. A number not asked for keeps the caller's value.
// Result: "" on success, otherwise the step message, CR LF and the error's description
// (CR LF alone when the word has no row).
QString GetBillNo(const QString& mode, const QString& billType, const QString& word, qint32& serial,
                  qint32& number, QString& options);

// Raises FSerialNumNext of every row of `billType` to at least `nextSerial`, FNumNext of the
// word's row to at least `nextNumber`, and marks the rows used. "" or "更新单据号失败！", CR LF
// and the error's description.
QString UpdateBillNo(const QString& billType, const QString& word, qint64 nextSerial, qint64 nextNumber);

// "［<word> - <number>］号单据已经存在！"
QString DuplicateBillText(const QString& word, const QString& number);

// One numbered row to insert (a bill header, or a follow-up row that is a bill of its own).
struct NumberedBill {
    QString BillType;
    QString Word;
    QString Options;             // "" for both numbers; "FSN=T,FNUM=F" for the serial alone
    bool AdvanceNumber = true;   // UpdateBillNo gets Number + 1; false: Number as it is
    QString NumberText;          // the number the duplicate text names; empty: Number in digits

    // Out: the numbers the row was inserted with (a number not asked for keeps its value), and
    // the word's code from pass 1.
    qint32 Serial = 0;
    qint32 Number = 0;
    QString Code;
};

// Inserts the row with the numbers of `bill`; returns the database error (none on success).
using NumberedInsert = std::function<db::Error(const NumberedBill& bill)>;

struct NumberedInsertResult {
    bool Ok = false;
    // Set when GetBillNo or UpdateBillNo failed: their text, which the window shows as its step
    // message (with an empty second line).
    QString NumberingText;
    // Set when the insert failed: the error, and the line the window shows under its own step
    // message: the duplicate text for a duplicate key, otherwise the error's description.
    db::Error InsertError;
    QString Detail;
};

// The numbering protocol of a save: numbers from the word's counters and the insert; after a
// duplicate key a second pass with the table's maxima; then UpdateBillNo. Only a real
// duplicate key leads to the second pass; any other error ends at once.
NumberedInsertResult InsertNumberedBill(NumberedBill& bill, const NumberedInsert& insert);
