#pragma once
// The report designer's state and its work without widgets: the list of query tables, loading a
// definition into the designer's grids, the field list of a query table, the checks of a
// definition and the rows it is saved as.
//
// The designer window (reports/ui/dlgctsql.h) shows a DesignState and writes the operator's
// edits into it; everything it computes or writes goes through the functions below, which the
// tests call on a state they fill themselves.
#include "platform/db/connection.h"
#include "reports/reportstore.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace reports {

// The start of the box shown when the stored reports cannot be read or written.
inline const QString OutiniError = QStringLiteral("程序在打开OUTINI表时发生错误。");

// ---- query tables ---------------------------------------------------------------------------

// The Chinese names of the query tables offered to the operator, in the order offered.
const QStringList& QueryTableNames();

// The one translation between the query tables' names, codes and bill types, by operation:
// "LOAD" gives "" (the caller fills its list from QueryTableNames), "取表名" the code of a name,
// "取表索引" the name of a code, "取单字类型" the bill type of a name; "" for anything outside the
// catalogue and for any other operation. The text is compared in upper case, untrimmed.
QString QueryTableList(const QString& text, const QString& operation);

// ---- the grids --------------------------------------------------------------------------------

// One grid of the designer as text cells, with MSFlexGrid's addressing: rows and columns count
// from 0 and include the fixed ones. Sizes in twips.
struct DesignGrid {
    int FixedRows = 1;
    int FixedCols = 1;
    std::vector<QStringList> Cells;   // Rows() rows of Cols cells
    int Cols = 0;
    std::vector<int> ColWidths;       // per column; -1: the window's own
    std::vector<int> RowHeights;      // per row; -1: the window's own

    int Rows() const { return int(Cells.size()); }
    void SetRows(int n);              // new rows are blank
    void SetCols(int n);
    QString Text(int row, int col) const;
    void SetText(int row, int col, const QString& text);   // out of range: nothing
    void AppendRow();
    void InsertRow(int at);           // a blank row at `at`; rows from `at` move down
    void RemoveRow(int row);
    void ClearCells();
};

// The condition grids' columns.
enum CondColumn { CondMarker = 0, CondField = 1, CondOperator = 2, CondValue = 3, CondLink = 4 };
// The output grid's rows.
enum OutRow { OutTitle = 1, OutField = 2, OutAggregate = 3, OutSort = 4, OutShown = 5, OutTotal = 6, OutCriterion = 7 };
inline constexpr int OutputColumns = 29;

// The designer's parameters and what it has loaded, one per window.
struct DesignState {
    qint32 SourceId = 0;          // the ID loaded last
    qint32 WorkId = 0;            // 确定 saves here
    qint32 OpenedId = 0;          // 保存 saves here
    QString DefaultTable;         // taken when a definition has no 表 row
    bool ConditionMode = false;
    QString Title;
    QString TableCode;
    QString TableName;
    QString PrintText;
    QString SettingsText;
    std::array<int, 2> CondRows{0, 0};
    int CondBlankRows = 3;
    QStringList TableFields;      // four texts per field: title, field name, expression, type code
    int TableFieldCount = 0;
    std::array<DesignGrid, 2> Cond;   // 0 basic, 1 general
    DesignGrid Output;
};

// Returns a grid to its empty layout: "基本条件" the basic condition grid, "条件" the general one,
// "字段" the output grid; any other word does nothing.
void ClearDesignGrid(DesignState& state, const QString& word);

// A new state: the parameters given, every grid cleared.
DesignState NewDesignState(qint32 sourceId, qint32 workId, qint32 openedId, const QString& defaultTable,
                           bool conditionMode);

// The outcome of a step that may fail: "" or the error's description.
struct DesignLoad {
    bool Ok = true;
    QString Error;           // LoadDefinition: the description of what stopped it
    QString FieldsError;     // the field list could not be read (the load still succeeds)
};

// Loads definition `id` into the state, the field list of its table last. On a failure it stops
// where it is: what it loaded before stays.
DesignLoad LoadDefinition(DesignState& state, db::Connection& conn, qint32 id);

// Loads the fields of the query table named `tableName` and sets the table code from the name;
// "" or the error's description (the fields read before stay).
QString LoadTableFields(DesignState& state, db::Connection& conn, const QString& tableName);

// The catalogue entries of the state's field list.
std::vector<CatalogueField> DesignFields(const DesignState& state);
// The type code of the field titled `title`; nullopt for a title outside the field list.
std::optional<qint32> DesignFieldType(const DesignState& state, const QString& title);

// The checks before a save: "" when the definition may be saved, else the text of the box.
// `conn` serves the check of the group criteria.
QString CheckDefinition(const DesignState& state, db::Connection& conn);

// The rows the state is saved as, in the order 方案, 表, 打印, 设置, basic and general
// conditions, output columns.
std::vector<OutiniRow> DefinitionRows(const DesignState& state);

// Checks and saves the state under `id` in one transaction. `message` receives the text of the
// box to show on a failed check or write ("" on success).
bool SaveDefinition(const DesignState& state, db::Connection& conn, qint32 id, QString& message);

} // namespace reports
