#pragma once
// The report designer's editing rules as plain functions over its grids (reports/designer.h):
// the condition rows (the open row, 插入, 删除, the pickers' effects), the output columns (the
// pickers' effects, the locks, the 显示 and 合计 keys, moving a column), the value editors'
// modes and the texts they write, and the choice of a condition's value editor and list.
#include "platform/db/connection.h"
#include "reports/designer.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>

namespace reports {

// ---- condition grids ------------------------------------------------------------------------

// The row where a new condition is begun in grid g.
int OpenConditionRow(const DesignState& state, int g);
// Whether a row of grid g can be edited: from the first row under the heading to the open row.
bool ConditionRowEditable(const DesignState& state, int g, int row);

// A picker of grid g closes on `row` with `text`: when the text is not blank and the row is the
// open row, the row comes into use with the link "AND", and a blank row is appended when no
// blank row is left.
void ApplyOpenRowRule(DesignState& state, int g, int row, const QString& text);
// The field picker's choice in `row`: the operator "=" and the value "<全部>".
void ConditionFieldChosen(DesignState& state, int g, int row);
// The operator picker's choice in `row`: the value "<全部>".
void ConditionOperatorChosen(DesignState& state, int g, int row);
// Backspace or Delete in the field picker, and the choice "(无)": field, operator and value
// emptied; the link stays.
void ClearConditionField(DesignState& state, int g, int row);
// 插入: a blank row in use at `row`.
void InsertCondition(DesignState& state, int g, int row);
// Whether 删除 acts on `row` (a row in use).
bool ConditionRowDeletable(const DesignState& state, int g, int row);
// 删除 (after the question): the row goes; the filler comes back below CondBlankRows rows.
void DeleteCondition(DesignState& state, int g, int row);
// The row marker: ">" in column 0 of `row`, "" elsewhere.
void MarkConditionRow(DesignGrid& grid, int row);

// ---- output grid ----------------------------------------------------------------------------

// Whether the cell (row, col) of the output grid opens locked.
bool OutputCellLocked(const DesignState& state, int row, int col);
// The field picker's choice `text` (with the entry's type code) in column `col`.
void OutputFieldChosen(DesignState& state, int col, const QString& text, qint32 typeCode);
// Empties rows 1 to 7 of column `col`.
void ClearOutputColumn(DesignState& state, int col);
// The aggregate picker's choice "(无)" empties the criterion.
void OutputAggregateChosen(DesignState& state, int col, const QString& text);
// 显示 by key: N → "数字", C → "文本", blank → "No"; any other character leaves `text`.
QString ShownByKey(const QString& text, QChar key);
// 显示 by double click: "文本"/"Yes" → "数字" → "No" → "文本" (from "No" or empty).
QString ShownByDoubleClick(const QString& text);
// 合计 by key: Y → "合计", N → ""; by double click it toggles.
QString TotalByKey(const QString& text, QChar key);
QString TotalByDoubleClick(const QString& text);
// Moves output column `from` to `to`, one neighbour at a time (rows 1 to 7 and widths).
void MoveOutputColumn(DesignState& state, int from, int to);
// The target column of an order button (0 first, 1 previous, 2 next, 3 last) from column `col`.
int OutputOrderTarget(int button, int col);
// The column headers: numbers, and "←c→" on the marked column (0: none).
void MarkOutputColumn(DesignGrid& grid, int col);

// ---- value editors ------------------------------------------------------------------------------

// The number value of a text as the editors write it: the number it begins with (0 when none),
// plain decimal text without trailing zeros ("12.50" → "12.5", "" → "0").
QString NumberValueText(const QString& text);
// Splits a range text at the first " 至 "; without one both sides are the whole text.
std::pair<QString, QString> SplitRange(const QString& text);
inline const QString RangeSeparator = QStringLiteral(" 至 ");

// The mode combos' entries.
QStringList ValueModeEntries(const QString& mode, const QString& fieldTitle);
// The starting value of a mode when "<指定>" is picked.
QString ValueModeStart(const QString& mode, const QDate& today, const QString& currentPeriod);
// The text written for "<指定>" from the inputs (two for ranges; dates as "yyyy-MM-dd", times
// as "HH:mm", date-times as "yyyy-MM-dd HH:mm").
QString ValueModeText(const QString& mode, const QString& first, const QString& second);

// Which editor a condition's value opens.
enum class ValueEditorKind { None, List, User, YesNo, Period, DateTime, Example };

struct ValueEditorChoice {
    ValueEditorKind Kind = ValueEditorKind::None;
    QString Mode;            // panel editors: the mode
    QStringList Entries;     // the combo's entries (fixed lists and the panels' modes)
    QString Sql;             // List: the query of the list, values bound
    db::Params Values;
    qint32 TypeCode = 0;     // Example: the field's type code
};

// The editor of the value cell of `row` in grid g, by the field's title, else by its type code.
// `billType` is the bill type of the current query table (for 单字).
ValueEditorChoice ChooseValueEditor(const DesignState& state, int g, int row, const QString& billType);

// The rows of a list query's first column.
bool ReadValueList(db::Connection& conn, const ValueEditorChoice& choice, QStringList& values, QString& error);

} // namespace reports
