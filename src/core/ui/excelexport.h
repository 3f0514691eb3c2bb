#pragma once
// Export of a query result to a spreadsheet file.
#include <QString>
#include <QStringList>

namespace db { class Recordset; }

// Writes the rows of `rs` into a new spreadsheet file (.xlsx) at `filePath`, replacing a file
// of that name: row 1 holds the headings in bold, one per field, the heading of field i being
// the element 5 × i of `columnList` (five values per output column, the heading first); the
// rows follow from A2 on, fields in their order, numbers as numbers and dates as dates. In a
// money column (type 6, the element 5 × i + 2 of the list) a text that reads as a plain number,
// as a statement's Format(…,'0.00') gives it, is written as a number shown with its decimals;
// every other text stays text.
// The caller's recordset keeps its current row. On a failure (the file cannot be written, the
// column list is too short, …) a message box shows the error's description followed directly
// by its number, titled with the program's title, and the result is false.
bool ExportToExcel(const QString& filePath, db::Recordset& rs, const QStringList& columnList);
