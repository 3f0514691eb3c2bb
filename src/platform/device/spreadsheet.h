#pragma once
// A spreadsheet file (.xlsx) with one worksheet, written through libxlsxwriter.
//
//   device::Spreadsheet book;
//   if (!book.Create(path)) ...
//   book.SetCell(1, 1, "编码", true);        // row 1, column 1 (A1), bold
//   book.SetCell(2, 1, vb::Variant(12.5));   // A2, a number
//   if (!book.Save()) MsgBox(book.LastError().Description, ...);
//
// Rows and columns count from 1, as the spreadsheet's own Cells(row, column) do. Cells are
// written row by row: once a row below has been written, the rows above are final (the
// worksheet is streamed to disk, so a large export needs little memory).
//
// Values by type: text as text; Integer, Long, Single, Double and Currency as numbers;
// Boolean as TRUE/FALSE; Date as a date cell ("yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss" when it has a
// time of day, "hh:mm:ss" for a time alone); Null and Empty leave the cell blank.
//
// Save writes the whole file beside the target and then puts it in the target's place, so an
// existing file there is replaced only by a complete new one.
#include "platform/vbrt/variant.h"

#include <QString>
#include <memory>

namespace device {

// Horizontal alignment of cells; Centred also centres the text vertically.
enum class CellAlign { General, Left, Centred, Right };

struct SpreadsheetError {
    int Number = 0;            // 0 for none
    QString Description;
};

class Spreadsheet {
public:
    Spreadsheet();
    ~Spreadsheet();            // a workbook not saved is discarded
    Spreadsheet(const Spreadsheet&) = delete;
    Spreadsheet& operator=(const Spreadsheet&) = delete;

    // Starts a new workbook with one worksheet that Save will write to `path`. A workbook
    // in progress is discarded.
    // `sheetName` names the worksheet ("" for the default name). A streamed workbook writes
    // row by row (see above); one that is not keeps every cell until Save, in any order, and
    // only it can merge cells.
    bool Create(const QString& path, const QString& sheetName = QString(), bool streamed = true);
    // Writes one cell (see the value rules above), aligned as its column says unless `align`
    // is given.
    bool SetCell(int row, int column, const vb::Variant& value, bool bold = false,
                 CellAlign align = CellAlign::General);
    // Writes a number cell shown with `decimals` places after the point (number format "0.00"
    // for 2, "0" for 0), aligned as its column says.
    bool SetNumber(int row, int column, double value, int decimals);
    // The alignment of the cells written into `column` from now on.
    void SetColumnAlign(int column, CellAlign align);
    // Merges the cells from (row, column) to (lastRow, lastColumn) into one that shows `value`,
    // written as SetCell writes the first of them. Only in a workbook that is not streamed.
    bool MergeCells(int row, int column, int lastRow, int lastColumn, const vb::Variant& value, bool bold = false,
                    CellAlign align = CellAlign::General);
    // Writes the file to the path given to Create, replacing a file of that name; the
    // workbook is finished either way.
    bool Save();

    const SpreadsheetError& LastError() const { return error_; }

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    SpreadsheetError error_;

    bool setCell(int row, int column, const vb::Variant& value, bool bold, CellAlign align, const char* numberFormat);
    bool fail(int number, const QString& description);
    bool failLxw(int lxwError);
};

} // namespace device
