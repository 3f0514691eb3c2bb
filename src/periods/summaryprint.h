#pragma once
// The printout of the stock summary, laid out on the shared banded page report
// (printing/pagereport.h): the title centred over the table, the account set's line, a
// two-row column header that repeats the grid's headings (a group caption over its pair of
// columns) and follows the grid's widths, one framed cell per column in every row, and after
// the last row the operator and print-date lines. Fonts, heights and margins come from the
// window's print settings (report 80001); the grid's widths per point of grid font come in
// the columns' PrintWidth.
#include "periods/stocksummary.h"
#include "printing/pagecolumns.h"
#include "printing/pagereport.h"

#include <QDate>
#include <QString>
#include <vector>

// What the printout shows besides the rows.
struct SummaryPrintFacts {
    QString Title;      // the window's title
    QString Company;    // the account set's name (FPrjName)
    QString Operator;   // the logged-in operator
    QDate Today;
};

// Lays the printout out on `report` (the template DataReport1()): margins, title, account-set
// line, the column header, the detail bound to the columns of _StockJXC in model order, the
// footer lines; every section fitted to its controls. A column whose PrintWidth is below 20
// is left out. Returns the table width in twips. Throws vb::VbError when the layout needs a
// slot the template lacks.
double LayoutStockSummary(PageReport& report, const std::vector<SummaryColumn>& columns, const QString& settings,
                          const SummaryPrintFacts& facts);

// Whether the laid-out printout with its margins fits a page `pageWidth` twips wide. A
// printout wider than its paper is not printed: cut at the margin it would lose columns
// without a word.
bool SummaryFitsPage(const PageReport& report, double pageWidth);

// One cell of the column header: rectangle `rectangle` framing the cell and label `label`
// with the caption in the header font, centred in the cell when it fits, else the cell's
// width from 57 twips in (and the cell's top and height when it is too tall).
void PlaceHeaderCell(PageReport& report, double left, double top, double height, double width,
                     const QString& caption, int label, int rectangle, const PageFont& font);
