#pragma once
// What the list window writes when it adds, edits or deletes a row of master data: the values
// of the row as bound parameters by the columns' type codes, the table written, the keys that
// find a row in the grid and in the table, and the statements of a delete. Nothing here shows
// a window; dlgSet runs these statements in its transaction guard (dlgset.h).
#include "masterdata/listdefinition.h"
#include "platform/vbrt/variant.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// The values of one row as the record editor returns them: element k + 5 of its parameter
// record holds list column k (element 5 the used mark).
using RowElements = std::array<QString, 41>;

struct ColumnValue {
    QString Column;      // the table column written
    vb::Variant Value;   // bound as a parameter
};

// The columns and values of list columns `firstColumn` .. last, by type code: "" and any
// other text a text ("" writes the FieldExpression, another text names the column itself),
// "N" the number the text starts with, "D" a date (Null for an empty text; the element is
// rewritten as yyyy-MM-dd), "L" yes/no (YES, TRUE, 使用 and 是 are yes); "NOUPDATE" is left
// out. Nullopt when a date element is no date.
std::optional<std::vector<ColumnValue>> BuildColumnValues(const std::vector<ListColumn>& columns, int firstColumn,
                                                          RowElements& elements);

// The table that adding and editing write for a kind (views that SQLite cannot write go to
// their table) and the one that deleting removes from.
QString WriteTable(const QString& kind);

// The key of a row in the grid: the columns compared (the second −1 when one), and the key
// of the values as the editor returned them.
struct GridKey {
    int Column = 1;
    int Column2 = -1;
};
GridKey GridKeyOf(const QString& kind);
QString NewGridKey(const QString& kind, const RowElements& elements);

// The WHERE clause that finds a row by its grid texts (`cells`: grid column c is cells[c]),
// with "?" for the values in `params`.
QString RowWhere(const QString& kind, const QStringList& cells, QList<vb::Variant>& params);

// Whether a delete of the kind is refused for a used row (column 0 "Y").
bool DeleteNeedsUnusedRow(const QString& kind);

// The statements of a delete, in order; the first removes the row itself. For the kinds that
// refuse used rows, the first statement removes only an unused row.
struct Statement {
    QString Sql;
    QList<vb::Variant> Params;
};
std::vector<Statement> DeleteStatements(const QString& kind, const QStringList& cells);
