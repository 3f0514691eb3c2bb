#pragma once
// RecordsetModel: a read-only table model over a Recordset, for the list and picker windows
// (master data, goods, cards, reports). Cells are read from the recordset when the view paints
// them, so a list of a million rows opens without an item per cell.
//
// The model does not own the recordset: the window keeps it (it runs Requery, Filter and
// Sort on it, as VB windows do on their Adodc) and calls Refresh() afterwards. Reading a cell
// never moves the window's cursor: it is put back where it was (BOF and EOF included).
//
// RecordsetView: the table view that shows such a model as the DataGrid did: whole rows
// selected, the current row kept in step with the recordset's cursor (so that the window reads
// rs.Fields(...) of the row the operator is on), Up/Down/PgUp/PgDn moving in the list itself.
#include <QAbstractTableModel>
#include <QTableView>

#include <functional>
#include <vector>

#include "platform/vbrt/variant.h"

namespace db { class Recordset; }

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // One shown column: a field of the recordset with its heading. `format` gives the cell's
    // text (by default the value as CStr writes it; Null shows as empty). Alignment 0: numbers
    // right, everything else left.
    struct Column {
        QString field;
        QString caption;
        Qt::Alignment alignment = {};
        std::function<QString(const vb::Variant&)> format = {};
    };

    explicit RecordsetModel(QObject* parent = nullptr);
    ~RecordsetModel() override;

    // Shows `rs` (null: nothing) with the given columns; no columns: every field under its name.
    // A column naming no field shows empty cells.
    void SetRecordset(db::Recordset* rs, std::vector<Column> columns = {});
    db::Recordset* Recordset() const { return rs_; }
    // Counts the rows again after the recordset has changed (Requery, Filter, Sort, Delete).
    void Refresh();

    const std::vector<Column>& Columns() const { return columns_; }
    int ColumnOf(const QString& field) const;                 // −1 when no column shows it

    // The value in `row` (0-based) of a shown column or of any field of the recordset; Null
    // outside the rows.
    vb::Variant Value(int row, int column) const;
    vb::Variant Value(int row, const QString& field) const;
    QString Text(int row, int column) const;                  // as the cell shows it

    // The first row from `from` on (wrapping round when `wrap`) whose text in `column` starts
    // with `text` (exact: equals it), without regard to case; −1 when none does. The cursor
    // stays where it was.
    enum class Match { Prefix, Exact };
    int FindRow(int column, const QString& text, int from = 0, Match match = Match::Prefix, bool wrap = false) const;

    // The row of the recordset's cursor, −1 at BOF or EOF; MoveTo puts the cursor on a row.
    int CurrentRow() const;
    bool MoveTo(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    class Reader;
    void bindColumns();
    QString textOf(int column, const vb::Variant& v) const;

    db::Recordset* rs_ = nullptr;
    std::vector<Column> columns_;
    std::vector<int> fieldIndex_;      // per column: the recordset's field index, −1 when missing
    int rows_ = 0;
    // The last row read, so that painting a row reads the recordset once.
    mutable int cachedRow_ = -1;
    mutable std::vector<vb::Variant> cache_;
    bool readRow(int row) const;
};

class RecordsetView : public QTableView {
    Q_OBJECT
public:
    explicit RecordsetView(QWidget* parent = nullptr);

    RecordsetModel* Model() const { return model_; }
    // Shows `rs` and puts the current row on its cursor (the first row when it is at BOF/EOF).
    void SetRecordset(db::Recordset* rs, std::vector<RecordsetModel::Column> columns = {});
    // After the window has changed the recordset: counts the rows again and follows the cursor.
    void Refresh();

    // Column widths in twips; 0 hides the column (its values stay readable through the model).
    void SetColWidth(int column, int twips);

    // Moves the current row (and the cursor) to the first row from the current one on whose
    // text in `column` starts with `text`; false (nothing moved) when none does.
    bool FindAndSelect(int column, const QString& text);

    int CurrentRow() const;
    void SetCurrentRow(int row);

signals:
    void RowColChange();   // the current row moved (the cursor is on it)
    void DblClick();       // a double click on a row

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void followCursor();
    RecordsetModel* model_;
};
