/*
 * Turns a report's state and grid into printed, previewed or exported output. GridPrintColumns
 * reads the on-screen widths. PrintReportByStyle checks the stored print style and passes on to
 * PrintReportPage, which begins a print job, lays out rows fetched page by page from a paged
 * query, and shows the page range the setup asks for. ExportReport asks for a file, shows the wait
 * panel and writes every column of the rows to an Excel file. Once these routines have set a busy
 * status, they reset it to 就绪 on every exit.
 */
#include "reports/ui/reportprinting.h"

#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/excelexport.h"
#include "core/ui/uiservices.h"
#include "platform/db/pagedquery.h"
#include "platform/db/recordset.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/vbrt/vberror.h"
#include "platform/vbrt/vbrt.h"
#include "printing/printsetup.h"
#include "printing/ui/printjobs.h"
#include "printing/ui/reportpreview.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>

namespace reports {

namespace {

const QString PrintFailed = QStringLiteral("报表打印失败！");
const QString PrintTitle = QStringLiteral("报表打印");
const QString ExportTitle = QStringLiteral("报表导出");

} // namespace

// Width is grid pixels converted to twips and divided by the grid font's point size. The size is
// floored at 1, because pointSize is -1 for a pixel-sized font. Example: a 120 px column at 10 pt
// gives ToTwips(120)/10. Hidden columns get width 0, and the totals cell is empty when the report
// has no totals row.
std::vector<ReportPrintColumn> GridPrintColumns(const ReportState& state, const QTableView* grid)
{
    std::vector<ReportPrintColumn> columns;
    const double points = std::max(1, grid->font().pointSize());
    for (size_t i = 0; i < state.ReportColumns.size(); ++i) {
        const ReportColumn& c = state.ReportColumns[i];
        ReportPrintColumn p;
        p.Title = c.Title;
        p.FieldType = c.FieldType;
        const int px = grid->isColumnHidden(int(i)) ? 0 : grid->columnWidth(int(i));
        p.Width = ToTwips(px) / points;
        p.Total = state.HasTotalsRow ? state.TotalsShown.value(qsizetype(i)) : QString();
        columns.push_back(p);
    }
    return columns;
}

void PrintReportByStyle(const QString& action, std::vector<ReportPrintColumn>& columns, ReportEngine& engine,
                        const QString& shownTitle, QWidget* window)
{
    if (!ReportPrintStyleKnown(engine.State().ReportPrintSetup)) {
        MsgBox(QStringLiteral("指定报表打印模式不存在！"), vbInformation, PrintTitle);
        return;
    }
    PrintReportPage(action, columns, engine, shownTitle, window);
}

void PrintReportPage(const QString& action, std::vector<ReportPrintColumn>& columns, ReportEngine& engine,
                     const QString& shownTitle, QWidget* window)
{
    ReportState& s = engine.State();
    const QString settings = s.ReportPrintSetup;
    // StepMessage is preset to the failure text, so the boxes below show it whichever step fails.
    s.StepMessage = PrintFailed;
    const auto ready = [window] { SetStatusText(QStringLiteral("就绪"), window, vbDefault); };
    SetStatusText(QStringLiteral("正在生成打印数据....."), window, vbHourglass);
    PrnJob job;
    // When the job fails to begin, this returns before any rows are read.
    if (!PrnBegin(QStringLiteral("P"), job, settings, QStringLiteral("报表"))) {
        MsgBox(s.StepMessage + vb::vbCrLf, vbInformation, QStringLiteral("报表"));
        return ready();
    }

    // the rows are read from the window's rows table a page at a time as they print
    db::PagedQuery rows;
    PageReport report = DataReport1();
    try {
        // A query that fails to open is thrown as a VbError, so it ends in the same catch as
        // errors from the layout.
        if (!rows.Open(engine.RowsSql(), AisConnection()))
            throw vb::VbError(0, QStringLiteral("报表数据没有打开"));
        // The callbacks capture the local query by reference; it lives until this function
        // returns, after ShowPageReport.
        report.Rows.Count = [&rows] { return rows.RecordCount(); };
        report.Rows.Text = [&rows](int row, int field) {
            const vb::Variant v = rows.Value(row, field);
            return v.isNull() ? QString() : v.toString();
        };
        // The company name comes from the FSalesPrintCorp setting, and NULL prints as empty.
        const vb::Variant company = GetAisSet(QStringLiteral("FSalesPrintCorp"), QStringLiteral("处理NULL=T"));
        ReportPrintFacts facts{shownTitle, company.isNull() ? QString() : company.toString(), G().OperatorName,
                               QDate::currentDate(), s.GridRowHeight};
        LayoutReportPage(report, columns, settings, facts);
    } catch (const vb::VbError& e) {
        MsgBox(s.StepMessage + vb::vbCrLf + e.description(), vbInformation, QStringLiteral("报表"));
        return ready();
    }
    ready();

    // With SCOPE equal to ALL every page from 1 up to INT_MAX is shown; otherwise the FROM and TO
    // settings bound the pages.
    const bool all = GetLineValue(settings, QStringLiteral("SCOPE"), QStringLiteral("ALL")) == QStringLiteral("ALL");
    const int from = all ? 1 : SetupWholeNumber(settings, QStringLiteral("FROM"), 1);
    const int to = all ? std::numeric_limits<int>::max() : SetupWholeNumber(settings, QStringLiteral("TO"), 999);
    QString error;
    if (!ShowPageReport(action, report, from, to, window, &error))
        MsgBox(PrintFailed + vb::vbCrLf + error, vbInformation, PrintTitle);
    ready();
}

// Example: "A/B:C|D" becomes "A_BC_D".
QString ExportFileName(const QString& title)
{
    QString name = title;
    name.replace(u'\\', u'-').replace(u'/', u'_');
    for (QChar c : {u':', u'*', u'?', u'<', u'>'})
        name.remove(c);
    return name.replace(u'|', u'_');
}

// Example: "out" becomes "out.xlsx", while "out.csv" is kept as it is.
QString ExportFilePath(const QString& chosen)
{
    return QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".xlsx") : chosen;
}

void ExportReport(ReportEngine& engine, QWidget* window, QWidget* waitPanel)
{
    ReportState& s = engine.State();
    // done hides the wait panel and resets the status on every exit, including when the file
    // dialog is cancelled.
    const auto done = [&] {
        SetStatusText(QStringLiteral("就绪"), window, vbDefault);
        if (waitPanel)
            waitPanel->hide();
    };
    // Both the query and the view name are required; either one empty means no report is open.
    if (s.ReportSql.isEmpty() || s.ReportViewName.isEmpty()) {
        MsgBox(QStringLiteral("报表没有打开！") + vb::vbCrLf, vbCritical, ExportTitle);
        return done();
    }
    FileDialogRequest request;
    request.Title = QStringLiteral("另存为");
    request.Filter = QStringLiteral("EXCEL文件 (*.XLSX)");
    request.Initial = QDir::home().filePath(ExportFileName(s.ReportTitle));
    request.Mode = FileDialogMode::SaveFile;
    const QString chosen = GetFileName(request, window);
    if (chosen.isEmpty())
        return done();
    SetStatusText(QStringLiteral("正在报表导出数据....."), window, vbHourglass);
    if (waitPanel) {
        // The panel is centred on its parent, then shown and raised above the grid.
        if (QWidget* over = waitPanel->parentWidget())
            waitPanel->move((over->width() - waitPanel->width()) / 2, (over->height() - waitPanel->height()) / 2);
        waitPanel->show();
        waitPanel->raise();
    }
    // every column of the report's rows, hidden ones too, without the totals row
    db::Recordset rows;
    QStringList columnList;
    // columnList holds five entries per column, in this order: title, column name, type, width,
    // and T or F for the total flag.
    for (const ReportColumn& c : s.ReportColumns)
        columnList << c.Title << c.ColumnName << QString::number(c.FieldType) << QString::number(c.Width)
                   << (c.Total ? QStringLiteral("T") : QStringLiteral("F"));
    if (!rows.Open(engine.RowsSql(), AisConnection())) {
        MsgBox(QStringLiteral("报表没有打开！") + vb::vbCrLf + rows.LastError().Description, vbCritical, ExportTitle);
        return done();
    }
    // On success the panel is hidden before the completion box, so it does not sit over the window
    // while the box waits; a failed write shows no box here.
    if (ExportToExcel(ExportFilePath(chosen), rows, columnList)) {
        if (waitPanel)
            waitPanel->hide();
        MsgBox(QStringLiteral("报表导出完成。"), vbOKOnly, G().AppTitle);
    }
    done();
}

} // namespace reports
