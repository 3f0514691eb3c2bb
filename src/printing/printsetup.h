#pragma once
// The print settings text of a bill type or a report: "key=value" lines separated by CR LF,
// read with GetLineValue and written with SetLineValue (core/optiontext.h). Every reader gives
// its own default for a key the text does not hold; a key that stands with an empty value
// reads as the empty text.
//
// Where the texts are kept:
//   a bill type   MMBillGroup.FPrnSetup, the same text in every row (every bill word) of the type
//   a report      the OUTINI row with Node "打印" and the report's ID, column Example
//                 (the stock summary window keeps its text under ID 80001)
#include <QString>

namespace db { class Connection; }

// The printer name that stands for the default printer.
inline const QString DefaultPrinterName = QStringLiteral("<系统默认打印机>");

// The number a text begins with (blanks before it allowed, a sign, digits, one "."); 0 when
// the text begins with no number: "98.6" → 98.6, "15mm" → 15, "abc" → 0.
double LeadingNumber(const QString& text);

// The leading number of a key's value; `defaultValue` when the text does not hold the key.
double SetupNumber(const QString& setupText, const QString& key, double defaultValue);
// The same rounded to a whole number, halves to even (COPIES, KHS).
int SetupWholeNumber(const QString& setupText, const QString& key, int defaultValue);
// A flag: on only when the value is exactly "T".
bool SetupFlag(const QString& setupText, const QString& key);

// The text of a bill type: the first row's FPrnSetup; "" when the type has no row or the
// column is Null. Reading failures give "" too.
QString LoadBillPrintSetup(db::Connection& conn, const QString& billType);
// Writes the text into every row of the bill type, in one transaction. False, with the
// reason in `error`, when the statement fails or the type has no row.
bool SaveBillPrintSetup(db::Connection& conn, const QString& billType, const QString& setupText,
                        QString* error = nullptr);

// The text of a report (its "打印" row of OUTINI); "" when it has none.
QString LoadReportPrintSetup(db::Connection& conn, qint32 reportId);
// Replaces the report's "打印" row: the old one is deleted and the new one inserted in one
// transaction, so that a failure leaves the old text in place.
bool SaveReportPrintSetup(db::Connection& conn, qint32 reportId, const QString& setupText,
                          QString* error = nullptr);
