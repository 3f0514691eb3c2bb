#pragma once
// The report window's work without widgets, shared by both report windows: loading (right,
// working slot, rows table name), refresh and requery with the totals row, unloading, and what
// the drill-down and the bill pick make of a row.
//
// The report's rows live in the window's TEMP table (ReportViewName); the grid reads the rows
// it shows from there a page at a time (RowsSql), and the totals sum the same rows, so the
// totals match the rows shown. Which columns the totals row sums (TotalFlags) is kept apart
// from what it shows (TotalsShown), so every refresh sums the same columns.
#include "platform/db/connection.h"
#include "reports/reportquery.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

// The parameter record of the report windows.
struct ReportParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString ReportId MEMBER ReportId)
    Q_PROPERTY(QString Table1 MEMBER Table1)
    Q_PROPERTY(QString Table2 MEMBER Table2)
    Q_PROPERTY(QString ExtraWhere MEMBER ExtraWhere)
    Q_PROPERTY(QString Special MEMBER Special)
    Q_PROPERTY(QString SpecialArg MEMBER SpecialArg)
public:
    QString Mode;        // in: "BROWSER" or "SETUP"; out: "ERROR" after a failed load
    QString ReportId;    // the report's number
    QString Table1;      // handed on to the designer
    QString Table2;
    QString ExtraWhere;  // a fixed condition every run adds; emptied by the load
    QString Special;     // "选择单据": the window picks a bill
    QString SpecialArg;  // with 选择单据: the text after the title; out: the picked bill's key
};
extern ReportParamRecord ReportParam;

namespace reports {

inline const QString PickBillWord = QStringLiteral("选择单据");

// The state of one report window.
struct ReportState {
    QString StepMessage;
    qint32 SourceReportId = 0;
    qint32 WorkReportId = 0;     // 1001 to 1010; 0 before the load took one, -1 when none was free
    qint32 CurrentReportId = 0;
    QString ReportViewName;      // the window's TEMP table of report rows
    std::vector<ReportColumn> ReportColumns;
    std::vector<bool> TotalFlags;   // per column: the totals row sums it
    QStringList TotalsShown;        // per column: what the totals row shows
    bool HasTotalsRow = false;
    QString ReportTitle;
    QString ReportSql;
    db::Params ReportValues;
    QString ReportTable;
    QString ReportPrintSetup;
    QString ReportSettings;
    qint32 GridRowHeight = 0;
    qint32 DataRowCount = 0;
    qint32 CurrentPeriod = 0;
    QString PeriodCompare = QStringLiteral("等于");
    QString ExtraWhere;
    QString SpecialCaption;
    // copies taken at load
    QString Mode;
    QString Special;
    QString Table1;
    QString Table2;
};

// Which reports need the operator's right "RP" + ID: every report in the MDI report window;
// only 9999 and 8888 in the modal one.
enum class ReportRightRule { EveryReport, OnlyReserved };

// What the drill-down opens for a row.
struct DrillTarget {
    QString WindowClass;     // "" when nothing is opened
    bool IsShift = false;    // frmJB: Mode and ShiftId
    QString ShiftId;
    QString Group;
    QString Num;
    qint32 Period = 0;
    bool WriteSerialNum = false;   // SerialNum := ""
    QString BillName;              // always written; "" for a word the table does not list
};

// The bill window, record and bill name for a table code, a word and the series code.
DrillTarget DrillTargetOf(const QString& tableCode, const QString& word, const QString& seriesCode);

class ReportEngine {
public:
    explicit ReportEngine(db::Connection& conn);
    ~ReportEngine();

    ReportState& State() { return state_; }
    const ReportState& State() const { return state_; }

    // The load's checks and set-up: copies the record (normalising Mode and ReportId and
    // emptying ExtraWhere), the right "RP" + ID, a working slot, the rows table name, the
    // period. "" or the text of the failure box (without the connection step).
    QString Load(ReportParamRecord& param, const QString& rights, const QString& posNo,
                 ReportRightRule rule = ReportRightRule::EveryReport);

    // Builds and runs the report (the caller shows `error` in the "查询导向" box when not
    // empty). false when the build failed: the rows and the layout keep what they held.
    bool Refresh(QString& error);
    // Runs the last statement again and sums anew; false with `error` on a failure.
    bool Requery(QString& error);
    bool Building() const { return building_; }

    // The title shown: the report's title ("综合查询" when empty) and the special caption.
    QString Caption() const;

    // The statement the grid pages through: the shown columns of the rows table in order.
    QString RowsSql() const;
    // The value of data row `row` (0-based) and column `column`.
    vb::Variant Value(qint32 row, int column);

    // The picked bill's key text of data row `row`, or "" when the report lacks the period,
    // word or number column.
    QString PickText(qint32 row);
    // The bill behind data row `row`.
    DrillTarget DrillTargetFor(qint32 row, const QString& seriesCode);

    // Frees the slot, drops the rows table and deletes the working copy, when the window took
    // a slot.
    void Unload();

private:
    bool fill(QString& error);
    struct BillKey {
        bool HasPeriod = false, HasGroup = false, HasNum = false;
        qint32 Period = 0;
        QString Group, Num;
    };
    BillKey billKey(qint32 row);

    db::Connection& conn_;
    ReportState state_;
    bool building_ = false;
};

} // namespace reports
