#pragma once
// Printing, preview and export of a report window's report, shared by both report windows:
// the toolbar gathers the grid's widths and the settings, these routines lay out, show or
// print, export, and show what went wrong.
#include "reports/reportengine.h"
#include "reports/reportprint.h"

#include <QString>
#include <vector>

class QTableView;
class QWidget;

namespace reports {

// The report's columns as the print takes them: the titles and types of the report, the
// widths of the grid in twips per point of grid font, and the totals row's cells.
std::vector<ReportPrintColumn> GridPrintColumns(const ReportState& state, const QTableView* grid);

// The print entry of the toolbar: refuses a print style other than 普通报表, else prints
// (`action` "打印") or previews ("预览") the report's rows.
void PrintReportByStyle(const QString& action, std::vector<ReportPrintColumn>& columns, ReportEngine& engine,
                        const QString& shownTitle, QWidget* window);
void PrintReportPage(const QString& action, std::vector<ReportPrintColumn>& columns, ReportEngine& engine,
                     const QString& shownTitle, QWidget* window);

// The file name proposed for an export: the title with "\" → "-", "/" → "_", ":", "*", "?",
// "<" and ">" removed, and "|" → "_".
QString ExportFileName(const QString& title);
// The chosen name with ".xlsx" added when it has no extension.
QString ExportFilePath(const QString& chosen);

// 导出: asks for the file and writes the report's rows (every column, no totals row) under
// the titles in bold. `waitPanel` shows while it writes.
void ExportReport(ReportEngine& engine, QWidget* window, QWidget* waitPanel);

} // namespace reports
