#pragma once
// The printed page of a report, the same for both report windows: laid out on the shared
// banded page report (printing/pagereport.h) as a title, the company line with the page
// numbers, one header row, one framed detail row per record of the report's rows, the totals
// row after the last record when the report has one, and the operator and print-date lines.
// Plain arithmetic on the settings text and the grid's widths; the window prints or previews
// the result.
#include "printing/pagereport.h"

#include <QDate>
#include <QString>
#include <vector>

// One output column as the print reads it.
struct ReportPrintColumn {
    QString Title;
    qint32 FieldType = 0;
    double Width = 0;     // in: the grid's width in twips per point of grid font; out: twips
    QString Total;        // the column's cell of the grid's totals row
};

// What the page shows besides the rows.
struct ReportPrintFacts {
    QString Title;         // the title as the window shows it
    QString Company;       // FSalesPrintCorp
    QString Operator;
    QDate Today;
    qint32 GridRowHeight = 0;   // the report's row height in twips, 0: none
};

// The only print style that prints: any other DR refuses with "指定报表打印模式不存在！".
bool ReportPrintStyleKnown(const QString& settings);

// Lays the page out on `report` (the template DataReport1()): margins, title, company line,
// page numbers, the header, the detail bound to field i − 1 for column i, the totals row
// when the first column's Total is "合计", the footer lines; the bands fitted. Each column's
// Width becomes its print width (a ratio below 20 prints nothing: 0). Returns the table
// width. Throws vb::VbError when a shown column lies beyond the template's 30 slots.
double LayoutReportPage(PageReport& report, std::vector<ReportPrintColumn>& columns, const QString& settings,
                        const ReportPrintFacts& facts);
