#pragma once
// The editable line grid of the bill windows.
//
// BillLines is the bill's lines as the window keeps them: one text per cell, addressed by line
// (0-based) and column. Tests and the window fill it directly; the grid follows every change.
// Number columns hold their numbers as text with the column's decimals ("12.35", "-2",
// "0.50"); their totals are summed exactly (vb::Currency), never as doubles.
//
// BillGrid shows the lines in a QTableView:
//   - hidden data columns (width 0) carry values the operator never sees or reaches;
//   - filler rows: at least FillerRows() rows are drawn, blank below the last line;
//   - a totals bar beneath the rows, lined up with the columns: the caption under its column and
//     the total of every column marked `total`;
//   - cell editors: a line edit per cell; number columns accept only a number with at most the
//     column's decimals (a QValidator); the window can add the key filter of its boxes
//     through SetEditorHook;
//   - its own movement: Enter commits the cell and moves to the next editable cell of the line,
//     then to the first editable cell of the next line, appending a line after the last one;
//     Up/Down commit and move between lines; Left/Right move between cells when no editor is
//     open; typing or F2 opens the editor; Esc in an editor restores the cell; Del removes the
//     current line.
//   - A cell check (SetCellCheck) sees every value before it is written; a refused value keeps
//     the editor open with the focus on it.
// In the window's input chain the grid is one control: the chain never takes Enter or the
// arrows from it (VbForm::OwnKeys::ArrowsAndEnter); Tab leaves it.
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <vector>

#include "platform/vbrt/variant.h"

class QLineEdit;

struct BillColumn {
    enum class Kind {
        Text,
        Number,       // a number with `decimals` places
        LineNumber,   // the line's number, 1, 2, … (never edited)
    };
    QString name;          // the window's name for the column, e.g. "FQty"
    QString caption;
    int width = 1200;      // twips; 0 hides the column
    Kind kind = Kind::Text;
    int decimals = 2;      // Number: 0 to 4
    bool editable = false;
    bool total = false;    // Number: summed in the totals bar
    Qt::Alignment alignment = {};   // 0: numbers right, text left, line numbers centred
    int maxLength = 0;     // characters an editor takes; 0: no limit
};

class BillLines {
public:
    explicit BillLines(std::vector<BillColumn> columns = {});
    ~BillLines();   // a grid still showing the lines then shows none
    BillLines(const BillLines&) = delete;
    BillLines& operator=(const BillLines&) = delete;

    const std::vector<BillColumn>& Columns() const { return columns_; }
    int ColumnCount() const { return int(columns_.size()); }
    int Column(const QString& name) const;     // −1 when there is none

    int Count() const { return int(cells_.size()); }
    QString Text(int line, int column) const;  // "" outside the lines; LineNumber: line + 1
    QString Text(int line, const QString& column) const { return Text(line, Column(column)); }
    // Writes a cell; a Number column stores the text's number with its decimals ("" stays "").
    void SetText(int line, int column, const QString& text);
    void SetText(int line, const QString& column, const QString& text) { SetText(line, Column(column), text); }
    // The cell read as a number (exact); 0 for an empty cell.
    vb::Currency Number(int line, int column) const;

    int AddLine();                  // appends an empty line; returns its index
    void InsertLine(int line);      // an empty line at `line` (0 … Count)
    bool RemoveLine(int line);
    void Clear();

    // The exact sum of a number column over every line.
    vb::Currency Total(int column) const;
    // The number written as the column writes it.
    QString FormatNumber(int column, vb::Currency value) const;

    // Who is told of changes (the grid's model). `line` −1: lines were added or removed;
    // −2: the lines are going away.
    using Observer = std::function<void(int line, int column)>;
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

private:
    void changed(int line, int column) const
    {
        if (observer_)
            observer_(line, column);
    }
    std::vector<BillColumn> columns_;
    std::vector<std::vector<QString>> cells_;
    Observer observer_;
};

class BillGridModel;

class BillGrid : public QTableView {
    Q_OBJECT
public:
    explicit BillGrid(QWidget* parent = nullptr);
    ~BillGrid() override;

    // The lines shown; the grid does not own them (the window's bill state does).
    void SetLines(BillLines* lines);
    BillLines* Lines() const { return lines_; }

    int FillerRows() const { return fillerRows_; }
    void SetFillerRows(int rows);
    // What the totals bar writes under `column` besides the totals (e.g. "合    计").
    void SetTotalsCaption(int column, const QString& caption);
    QString TotalsText(int column) const;          // as the bar shows it
    bool AppendsLines() const { return appends_; }
    void SetAppendsLines(bool on) { appends_ = on; }   // Enter after the last line adds one

    // The check of a value about to be written into (line, column). It may rewrite `text`.
    // False refuses it: nothing is written and the editor keeps the focus (the check shows its
    // own message).
    using CellCheck = std::function<bool(int line, int column, QString& text)>;
    void SetCellCheck(CellCheck check) { check_ = std::move(check); }
    // Called with every editor the grid opens (to install the window's key filter, colours…).
    using EditorHook = std::function<void(QLineEdit* editor, int column)>;
    void SetEditorHook(EditorHook hook) { editorHook_ = std::move(hook); }

    // The current cell: line (−1 on a filler row) and column.
    int CurrentLine() const;
    int CurrentColumn() const;
    void SetCurrentCell(int line, int column);
    // Opens the editor on the current cell when it is editable; the open editor or null.
    QLineEdit* Edit();
    QLineEdit* Editor() const;
    // Writes the open editor's value through the check; true when written (or nothing open).
    bool CommitEditor();
    void CancelEditor();

    // Appends a line and puts the current cell on its first editable column.
    int AddLine();
    // Removes the current line; false on a filler row.
    bool DeleteLine();

signals:
    void CellChanged(int line, int column);   // a value was written by the operator
    void LineAdded(int line);
    void LineDeleted(int line);
    void TotalsChanged();
    void CurrentCellChanged(int line, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class BillGridDelegate;
    friend class BillGridModel;
    class TotalsBar;
    bool editorKey(QKeyEvent* event);
    bool isEditable(int line, int column) const;
    int nextEditable(int column, int from, int step) const;   // −1 when none
    void moveNext();
    void moveLine(int step);
    void layoutTotals();
    void refreshTotals();
    void applyWidths();

    BillLines* lines_ = nullptr;
    BillGridModel* model_;
    TotalsBar* totals_;
    int fillerRows_ = 6;
    bool appends_ = true;
    bool committing_ = false;
    bool placingTotals_ = false;
    QPointer<QLineEdit> editor_;
    QPersistentModelIndex editIndex_;
    CellCheck check_;
    EditorHook editorHook_;
    std::vector<QString> captions_;
};
