#pragma once
// FlexGrid: the read-only text grid that the windows fill cell by cell, with the addressing of
// VB's MSFlexGrid. Rows and columns count from 0 and include the fixed (heading) ones:
// TextMatrix(0, c) is the heading of column c when FixedRows >= 1.
//
// Row 0 of a grid with fixed rows is shown as the table's column header, so that the headings
// stay in sight while the rows scroll; further fixed rows and the fixed columns are grey cells
// that cannot be selected. Sizes are in twips. The QTableWidget underneath is an
// implementation detail: windows use the members below (its rowCount() does not count the
// heading row).
#include <QColor>
#include <QRect>
#include <QString>
#include <QTableWidget>
#include <utility>
#include <vector>

// Cell alignments (MSFlexGrid's values).
enum FlexAlignment {
    flexAlignLeftTop = 0,
    flexAlignLeftCenter = 1,
    flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3,
    flexAlignCenterCenter = 4,
    flexAlignCenterBottom = 5,
    flexAlignRightTop = 6,
    flexAlignRightCenter = 7,
    flexAlignRightBottom = 8,
    flexAlignGeneral = 9,   // text left, numbers right
};

enum FlexSelectionMode {
    flexSelectionFree = 0,
    flexSelectionByRow = 1,
    flexSelectionByColumn = 2,
};

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    // Size. New grids have 2 rows, 2 columns, 1 fixed row and 1 fixed column.
    int Rows() const { return rows_; }
    void SetRows(int n);
    int Cols() const { return columnCount(); }
    void SetCols(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);              // at most Rows
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);              // at most Cols

    // Cells. Out-of-range addresses read "" and are not written.
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    QString Text() const { return TextMatrix(row_, col_); }   // the current cell
    void SetText(const QString& text) { SetTextMatrix(row_, col_, text); }

    // The current cell and the selection, which runs from (Row, Col) to (RowSel, ColSel).
    // Setting Row or Col also sets RowSel or ColSel to it.
    int Row() const { return row_; }
    void SetRow(int row);
    int Col() const { return col_; }
    void SetCol(int col);
    int RowSel() const { return rowSel_; }
    void SetRowSel(int row);
    int ColSel() const { return colSel_; }
    void SetColSel(int col);
    void SetSelectionMode(FlexSelectionMode mode);

    // Widths and heights in twips. Width 0 hides a column, height 0 hides a row.
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int twips);
    int RowHeightMin() const { return rowHeightMin_; }
    void SetRowHeightMin(int twips);

    // Alignment of a column's cells; FixedAlignment that of its fixed cells (by default the
    // column's own).
    FlexAlignment ColAlignment(int col) const;
    void SetColAlignment(int col, FlexAlignment a);
    FlexAlignment FixedAlignment(int col) const;
    void SetFixedAlignment(int col, FlexAlignment a);

    // "<^>" marks and "|"-separated column segments, then after ";" the row headings:
    // each column segment sets the heading in row 0, the alignment and the width (the drawn
    // width of its text, blanks included); each row segment j the text of (j, 0). Cols and
    // Rows grow to hold the segments and never shrink.
    QString FormatString() const { return formatString_; }
    void SetFormatString(const QString& format);

    // Rows. AddItem inserts a row at `index` (at the end when -1) with the tab-separated
    // texts of its cells; RemoveItem removes a non-fixed row, except the last one (false when
    // it cannot). Clear empties every cell, the headings included, keeping the layout.
    bool AddItem(const QString& item, int index = -1);
    bool RemoveItem(int index);
    void Clear();

    // Merged headings. Equal neighbouring heading cells show as one cell: across the columns
    // of a heading row set by SetMergeRow, down the heading rows of a column set by
    // SetMergeCol. Only heading (fixed) rows merge. With any merging on, the column header
    // draws all heading rows, so that they all stay in sight while the rows scroll.
    bool MergeRow(int row) const;
    void SetMergeRow(int row, bool on);
    bool MergeCol(int col) const;
    void SetMergeCol(int col, bool on);

    // The heading cell that covers (row, col): its first and last row and column, and the
    // rectangle the column header draws it in (header coordinates; empty when all its columns
    // are hidden or the row is not drawn in the header).
    struct HeadingCell {
        int Row = 0, Col = 0, LastRow = 0, LastCol = 0;
        QRect Rect;
    };
    HeadingCell HeadingCellAt(int row, int col) const;

    // Drawing on or off while many cells change.
    void SetRedraw(bool on) { setUpdatesEnabled(on); }

    // The width in twips that a heading text gives its column (text width plus the margins).
    int SegmentWidth(const QString& text) const;

signals:
    void RowColChange();   // the current cell moved
    void Click();
    void DblClick();

private:
    friend class FlexHeader;
    // Heading rows the column header draws: 0 without fixed rows, all of them with merging on,
    // else 1.
    int headerRows() const;
    bool mergedHeadings() const;
    void applyMergedHeadings();
    std::pair<int, int> mergedDown(int row, int col) const;
    bool hasHeaderRow() const { return fixedRows_ > 0; }
    int tableRow(int row) const { return row - (hasHeaderRow() ? 1 : 0); }
    bool validCell(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < Cols(); }
    bool isFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
    QTableWidgetItem* cell(int row, int col, bool create);
    const QTableWidgetItem* cell(int row, int col) const;
    void styleCell(QTableWidgetItem* item, int row, int col);
    void restyleFixed(int oldFixedRows, int oldFixedCols);
    Qt::Alignment alignmentFor(int row, int col, const QString& text) const;
    void applyColumnAlignment(int col);
    void syncCurrent();
    void applySelection();

    int rows_ = 0;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int row_ = 0, col_ = 0, rowSel_ = 0, colSel_ = 0;
    int rowHeightMin_ = 0;
    int headerHeight_ = -1;        // twips set for row 0 while it is the header; -1: natural
    bool syncing_ = false;
    QString formatString_;
    std::vector<FlexAlignment> colAlign_;
    std::vector<int> fixedAlign_;   // -1: as the column
    std::vector<int> mergeRows_;    // heading rows that merge across columns
    std::vector<int> mergeCols_;    // columns whose heading cells merge down
    int hiddenHeadings_ = 0;        // table rows hidden while the header draws them
};
