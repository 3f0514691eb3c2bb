#pragma once
// The report query: turns the stored definition of a report into one SELECT statement with
// bound values, and runs it into the report window's rows.
//
// BuildReportQuery reads the definition through the store: the print settings under the
// report's own ID, every other row under the ID being run; the field catalogue of its table
// code; the output rows (select list, grouping, group criteria, order, column layout), the
// condition rows (basic and general sets, their special values, AND/OR grouping, the opener's
// fixed condition), the window's period filter and the source of the table code. Every value
// of a condition or a group criterion is a bound parameter, never SQL text.
//
// RunReportQuery runs the statement once into a TEMP table of the connection, the window's
// report rows: the rows the grid shows, after the group criteria, in the statement's order.
// The grid, the totals, export and printing read that table. The statement runs read-only:
// while it runs the connection admits reads and the writing of that TEMP table only.
#include "platform/db/connection.h"
#include "reports/reportstore.h"

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace reports {

// One grid column of a report: the five items per column of the window's column layout.
struct ReportColumn {
    QString Title;
    QString ColumnName;   // the column's name in the statement and the report rows
    qint32 FieldType = 0; // ADO type code
    qint32 Width = 0;     // twips; 0: hidden
    bool Total = false;   // the totals row sums it
};

struct ReportQueryInputs {
    qint32 RunId = 0;            // the ID whose rows the run reads (the working copy after 确定)
    qint32 PrintId = 0;          // the report's own ID: its print settings
    QString ExtraWhere;          // the opener's fixed condition (SQL text of the program)
    qint32 CurrentPeriod = 0;    // year × 100 + period
    QString PeriodCompare = QStringLiteral("等于");
    QString OperatorName;
    QDate Today;                 // the clock; invalid: the system date
    int FontPoints = 9;          // the grid font's size, for default column widths
};

struct ReportQuery {
    bool Ok = false;             // a statement was built
    QString StepMessage;         // after a failure: the text of the box; "" for a silent one
    QString Sql;                 // the statement, Access dialect, "?" for each bound value
    db::Params Values;
    std::vector<ReportColumn> Columns;
    QString Title;
    QString PrintSetup;          // the 打印 row of PrintId ("" when none)
    QString Settings;            // the 设置 row
    bool HasRowHeight = false;   // a 方案 row gave the grid's title-row height
    qint32 GridRowHeight = 0;
    QString TableCode;           // the 表 row
    QString Source;              // the table or view after FROM
};

// The title of the builder's failure box.
inline const QString ReportQueryBoxTitle = QStringLiteral("查询导向");

ReportQuery BuildReportQuery(db::Connection& conn, const ReportQueryInputs& inputs);

// Whether a column's group criterion is one that BuildReportQuery takes, over the fields of
// `catalogue` (a criterion it refuses makes the report fail to run).
bool GroupCriterionAccepted(db::Connection& conn, const std::vector<CatalogueField>& catalogue, const QString& rule);

// Runs a built statement into the TEMP table `rowsTable` (replacing it). "" on success,
// otherwise the text of the builder's failure box.
QString RunReportQuery(db::Connection& conn, const ReportQuery& query, const QString& rowsTable);

// Drops the TEMP table of a window's report rows (nothing when there is none).
void DropReportRows(db::Connection& conn, const QString& rowsTable);

} // namespace reports
