/*
 * A spreadsheet-style grid on QTableWidget, addressed by grid row and column, in which the first
 * fixed row lives in the horizontal header's items and every other row is a table row. The row
 * count, the current cell (row_, col_) and the far corner of the selection (rowSel_, colSel_) are
 * kept here and pushed into Qt by syncCurrent and applySelection. The table's own signals write
 * them back unless syncing_ is set. Alignment is recomputed from each cell's text, and with merged
 * headings FlexHeader draws every fixed row as a band of the header while the table rows that hold
 * their texts stay hidden.
 */
#include "platform/ui/flexgrid.h"

#include "platform/ui/twips.h"
#include "platform/vbrt/variant.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QtDebug>

#include <algorithm>

namespace {

// Blank pixels left and right of a cell's text.
constexpr int kCellMargin = 2;

// Nine fixed positions, plus General, which depends on the text: "12.5" gives right and vertically
// centred, "abc" gives left and vertically centred.
Qt::Alignment toQt(FlexAlignment a, bool numeric)
{
    Qt::Alignment h = Qt::AlignLeft;
    Qt::Alignment v = Qt::AlignVCenter;
    switch (a) {
    case flexAlignLeftTop: v = Qt::AlignTop; break;
    case flexAlignLeftCenter: break;
    case flexAlignLeftBottom: v = Qt::AlignBottom; break;
    case flexAlignCenterTop: h = Qt::AlignHCenter; v = Qt::AlignTop; break;
    case flexAlignCenterCenter: h = Qt::AlignHCenter; break;
    case flexAlignCenterBottom: h = Qt::AlignHCenter; v = Qt::AlignBottom; break;
    case flexAlignRightTop: h = Qt::AlignRight; v = Qt::AlignTop; break;
    case flexAlignRightCenter: h = Qt::AlignRight; break;
    case flexAlignRightBottom: h = Qt::AlignRight; v = Qt::AlignBottom; break;
    case flexAlignGeneral: h = numeric ? Qt::AlignRight : Qt::AlignLeft; break;
    }
    return h | v;
}

} // namespace

// The column header of a FlexGrid. With merged headings it draws every heading row, one band
// each, and a merged cell once over all its columns: each column paints its own strip of the
// whole cell, so the caption stays centred over the cell and no border shows inside it.
class FlexHeader : public QHeaderView {
public:
    // The header reads the grid's private row count, height and cell geometry, so it holds the
    // grid it was built for.
    explicit FlexHeader(FlexGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid)
    {
        // A merged caption spans several sections: a section resized moves text drawn by
        // its neighbours.
        connect(this, &QHeaderView::sectionResized, this, [this] { viewport()->update(); });
    }

    // With merged headings the header is one band per heading row. For example, a header row
    // height of 300 twips over 3 heading rows gives Twips(300) * 3 pixels. A height that is not
    // positive uses Qt's own height as one band.
    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        if (grid_->mergedHeadings()) {
            const int band = grid_->headerHeight_ > 0 ? Twips(grid_->headerHeight_) : size.height();
            size.setHeight(band * grid_->headerRows());
        }
        return size;
    }

    // Top and bottom (exclusive) of heading row `row`'s band.
    int bandTop(int row) const { return height() * row / std::max(1, grid_->headerRows()); }

protected:
    // Qt calls this once per column. For each heading row it draws the merged cell that covers
    // this column, and skips a row whose cell started higher up or has no rectangle.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!grid_->mergedHeadings()) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        for (int row = 0; row < grid_->headerRows(); ++row) {
            const FlexGrid::HeadingCell cell = grid_->HeadingCellAt(row, logicalIndex);
            if (cell.Row != row || cell.Rect.isEmpty())
                continue;   // drawn with the row it starts in
            QStyleOptionHeader opt;
            initStyleOption(&opt);
            opt.rect = cell.Rect;
            opt.section = logicalIndex;
            opt.text = grid_->TextMatrix(cell.Row, cell.Col);
            opt.textAlignment = grid_->alignmentFor(cell.Row, cell.Col, opt.text);
            opt.position = QStyleOptionHeader::Middle;
            if (isEnabled())
                opt.state |= QStyle::State_Enabled;
            if (window()->isActiveWindow())
                opt.state |= QStyle::State_Active;
            painter->save();
            // Only this column's strip of the cell, across the cell's band, is painted, so the
            // neighbouring columns paint the rest of the same rectangle and the caption lines up
            // across them.
            painter->setClipRect(QRect(rect.left(), cell.Rect.top(), rect.width(), cell.Rect.height()),
                                 Qt::IntersectClip);
            style()->drawControl(QStyle::CE_Header, &opt, painter, this);
            painter->restore();
        }
    }

private:
    FlexGrid* grid_;
};

// Starts as a 2 x 2 grid with one fixed row and column and the current cell at (1, 1). SetRows
// must come before SetFixedRows, which clamps to rows_, and SetFixedRows(1) is what moves row 0
// into the header.
FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent)
{
    setHorizontalHeader(new FlexHeader(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(std::max(Twips(240), fontMetrics().height() + 4));
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(Twips(960));
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);

    SetCols(2);
    SetRows(2);
    SetFixedRows(1);
    SetFixedCols(1);
    SetRow(1);
    SetCol(1);

    // A table row is one less than its grid row while row 0 is in the header. Moving the current
    // cell also collapses the selection corner onto it.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int r, int c, int, int) {
        if (syncing_ || r < 0 || c < 0)
            return;
        row_ = rowSel_ = r + (hasHeaderRow() ? 1 : 0);
        col_ = colSel_ = c;
        emit RowColChange();
    });
    // The corner is the end of the single selected range that is not the current cell. For
    // example, current table row 2 and a range over rows 2..5 give far 5, which is grid row 6 with
    // a header. Several ranges leave the corner as it was.
    connect(this, &QTableWidget::itemSelectionChanged, this, [this] {
        if (syncing_)
            return;
        const auto ranges = selectedRanges();
        if (ranges.size() != 1)
            return;
        const auto& r = ranges.front();
        const int cur = tableRow(row_);
        const int far = r.topRow() == cur ? r.bottomRow() : r.topRow();
        rowSel_ = far + (hasHeaderRow() ? 1 : 0);
        colSel_ = r.leftColumn() == col_ ? r.rightColumn() : r.leftColumn();
    });
    connect(this, &QTableWidget::cellClicked, this, [this](int, int) { emit Click(); });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int, int) { emit DblClick(); });
}

// ---- size ------------------------------------------------------------------------------------

void FlexGrid::SetRows(int n)
{
    // When fewer rows than fixed ones remain, the fixed rows shrink first. If that brings row 0
    // back out of the header, the table count below takes it into account. For example, SetRows(5)
    // with one fixed row leaves 4 table rows.
    if (n < 0)
        return;
    if (n < fixedRows_)
        SetFixedRows(n);
    rows_ = n;
    setRowCount(n - (hasHeaderRow() ? 1 : 0));
    restyleFixed(fixedRows_, fixedCols_);
    applyMergedHeadings();
    if (row_ >= rows_)
        row_ = std::max(0, rows_ - 1);
    rowSel_ = std::min(rowSel_, std::max(0, rows_ - 1));
    syncCurrent();
}

// New columns get General alignment, -1 as their fixed alignment (meaning the column's own), and
// an empty header item for row 0 to write into.
void FlexGrid::SetCols(int n)
{
    if (n < 0)
        return;
    if (n < fixedCols_)
        fixedCols_ = n;
    const int old = columnCount();
    setColumnCount(n);
    colAlign_.resize(static_cast<std::size_t>(n), flexAlignGeneral);
    fixedAlign_.resize(static_cast<std::size_t>(n), -1);
    for (int c = old; c < n; ++c)
        setHorizontalHeaderItem(c, new QTableWidgetItem);
    restyleFixed(fixedRows_, fixedCols_);
    if (col_ >= n)
        col_ = std::max(0, n - 1);
    colSel_ = std::min(colSel_, std::max(0, n - 1));
    syncCurrent();
}

// The rows hidden for merged headings are unhidden first, because hiddenHeadings_ counts table
// rows and those shift by one when row 0 moves in or out of the header.
void FlexGrid::SetFixedRows(int n)
{
    n = std::clamp(n, 0, rows_);
    const int old = fixedRows_;
    // Heading rows hidden for the header come back before the rows move.
    for (int tr = 0; tr < std::min(hiddenHeadings_, rowCount()); ++tr)
        setRowHidden(tr, false);
    hiddenHeadings_ = 0;
    // Only the texts move into the header items. The alignment is set again by the loop below.
    if (old == 0 && n > 0 && rows_ > 0) {
        // Row 0 moves from the table into the header.
        for (int c = 0; c < Cols(); ++c) {
            QTableWidgetItem* t = item(0, c);
            auto* h = new QTableWidgetItem(t ? t->text() : QString());
            setHorizontalHeaderItem(c, h);
        }
        removeRow(0);
    } else if (old > 0 && n == 0) {
        // And back.
        insertRow(0);
        for (int c = 0; c < Cols(); ++c) {
            QTableWidgetItem* h = horizontalHeaderItem(c);
            setItem(0, c, new QTableWidgetItem(h ? h->text() : QString()));
            setHorizontalHeaderItem(c, new QTableWidgetItem);
        }
        // A header height of 0 hides the returned row, and a positive height is applied. A
        // negative height leaves the table's default.
        if (headerHeight_ == 0)
            hideRow(0);
        else if (headerHeight_ > 0)
            setRowHeight(0, Twips(headerHeight_));
    }
    fixedRows_ = n;
    // The header shows only while there is a fixed row and its height has not been set to 0.
    horizontalHeader()->setVisible(n > 0 && headerHeight_ != 0);
    restyleFixed(old, fixedCols_);
    for (int c = 0; c < Cols(); ++c)
        applyColumnAlignment(c);
    applyMergedHeadings();
}

// Restyling covers the larger of the old and new fixed counts, so that columns which stop being
// fixed lose their button look.
void FlexGrid::SetFixedCols(int n)
{
    n = std::clamp(n, 0, Cols());
    const int old = fixedCols_;
    fixedCols_ = n;
    restyleFixed(fixedRows_, old);
}

// ---- cells -----------------------------------------------------------------------------------

const QTableWidgetItem* FlexGrid::cell(int row, int col) const
{
    if (!validCell(row, col))
        return nullptr;
    // Row 0 in the header is read from its header item. Every other row goes through its table
    // row.
    if (row == 0 && hasHeaderRow())
        return horizontalHeaderItem(col);
    return item(tableRow(row), col);
}

QTableWidgetItem* FlexGrid::cell(int row, int col, bool create)
{
    if (!validCell(row, col))
        return nullptr;
    if (row == 0 && hasHeaderRow()) {
        QTableWidgetItem* h = horizontalHeaderItem(col);
        // Header items are created without styleCell: the header draws them itself.
        if (!h && create) {
            h = new QTableWidgetItem;
            setHorizontalHeaderItem(col, h);
        }
        return h;
    }
    QTableWidgetItem* it = item(tableRow(row), col);
    // A table cell is styled when it is created, so a fixed cell gets its background and loses
    // selectability at once.
    if (!it && create) {
        it = new QTableWidgetItem;
        styleCell(it, row, col);
        setItem(tableRow(row), col, it);
    }
    return it;
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem* it = cell(row, col);
    // A cell outside the grid, or one never written, reads as an empty string.
    return it ? it->text() : QString();
}

void FlexGrid::SetTextMatrix(int row, int col, const QString& text)
{
    QTableWidgetItem* it = cell(row, col, true);
    if (!it) {
        qWarning("FlexGrid::SetTextMatrix(%d, %d) outside %d x %d", row, col, rows_, Cols());
        return;
    }
    it->setText(text);
    // Alignment is recomputed for every text, because General alignment depends on whether the
    // text is numeric.
    it->setTextAlignment(alignmentFor(row, col, text));
    // Merged headings are painted by the header from TextMatrix, including the hidden rows, so the
    // header must repaint when a fixed cell changes.
    if (row < fixedRows_ && mergedHeadings())
        horizontalHeader()->viewport()->update();
}

void FlexGrid::styleCell(QTableWidgetItem* it, int row, int col)
{
    // Fixed cells take the button colour and can be neither selected nor made current by a click.
    // Other cells are plain and selectable.
    if (isFixed(row, col)) {
        it->setBackground(palette().button());
        it->setFlags(Qt::ItemIsEnabled);
    } else {
        it->setBackground(QBrush());
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    it->setTextAlignment(alignmentFor(row, col, it->text()));
}

// Rows inside the larger fixed count are restyled across every column, and rows below them only in
// the fixed columns. Cells are created only where they are fixed. For example, with fixed rows
// going 1 to 2, one fixed column, 5 rows and 4 columns, row 1 is done across all 4 columns and
// rows 2..4 only in column 0.
void FlexGrid::restyleFixed(int oldFixedRows, int oldFixedCols)
{
    const int first = hasHeaderRow() ? 1 : 0;
    const int rowsToDo = std::min(rows_, std::max(oldFixedRows, fixedRows_));
    const int colsToDo = std::min(Cols(), std::max(oldFixedCols, fixedCols_));
    for (int r = first; r < rows_; ++r) {
        const int cEnd = r < rowsToDo ? Cols() : colsToDo;
        for (int c = 0; c < cEnd; ++c) {
            if (QTableWidgetItem* it = cell(r, c, isFixed(r, c)))
                styleCell(it, r, c);
        }
    }
}

Qt::Alignment FlexGrid::alignmentFor(int row, int col, const QString& text) const
{
    if (col < 0 || col >= Cols())
        return toQt(flexAlignGeneral, false);
    const auto c = static_cast<std::size_t>(col);
    FlexAlignment a = colAlign_[c];
    // A fixed cell uses the column's fixed alignment once one has been set (it is not -1), and
    // otherwise the column's own.
    if (isFixed(row, col) && fixedAlign_[c] >= 0)
        a = static_cast<FlexAlignment>(fixedAlign_[c]);
    // Only General alignment looks at the text, which is numeric when vb::Variant takes it to be.
    const bool numeric = a == flexAlignGeneral && !text.isEmpty() && vb::Variant(text).isNumeric();
    return toQt(a, numeric);
}

void FlexGrid::applyColumnAlignment(int col)
{
    // Only cells that exist are realigned. A cell created later is aligned as it is written.
    for (int r = 0; r < rows_; ++r) {
        if (QTableWidgetItem* it = cell(r, col, false))
            it->setTextAlignment(alignmentFor(r, col, it->text()));
    }
}

FlexAlignment FlexGrid::ColAlignment(int col) const
{
    return col >= 0 && col < Cols() ? colAlign_[static_cast<std::size_t>(col)] : flexAlignGeneral;
}

void FlexGrid::SetColAlignment(int col, FlexAlignment a)
{
    if (col < 0 || col >= Cols())
        return;
    colAlign_[static_cast<std::size_t>(col)] = a;
    applyColumnAlignment(col);
}

FlexAlignment FlexGrid::FixedAlignment(int col) const
{
    if (col < 0 || col >= Cols())
        return flexAlignGeneral;
    const int f = fixedAlign_[static_cast<std::size_t>(col)];
    // -1 means no fixed alignment was set, so the column's own alignment is reported.
    return f >= 0 ? static_cast<FlexAlignment>(f) : ColAlignment(col);
}

void FlexGrid::SetFixedAlignment(int col, FlexAlignment a)
{
    if (col < 0 || col >= Cols())
        return;
    fixedAlign_[static_cast<std::size_t>(col)] = a;
    applyColumnAlignment(col);
}

// ---- current cell and selection --------------------------------------------------------------

void FlexGrid::SetRow(int row)
{
    // Setting the current row collapses the selection onto the current cell.
    if (row < 0 || row >= rows_)
        return;
    row_ = rowSel_ = row;
    syncCurrent();
}

void FlexGrid::SetCol(int col)
{
    if (col < 0 || col >= Cols())
        return;
    col_ = colSel_ = col;
    syncCurrent();
}

// Only the far corner moves, so the selection stretches from the current cell to it.
void FlexGrid::SetRowSel(int row)
{
    if (row < 0 || row >= rows_)
        return;
    rowSel_ = row;
    applySelection();
}

void FlexGrid::SetColSel(int col)
{
    if (col < 0 || col >= Cols())
        return;
    colSel_ = col;
    applySelection();
}

// The current cell and corner are kept, and the range is rebuilt in the new behaviour.
void FlexGrid::SetSelectionMode(FlexSelectionMode mode)
{
    switch (mode) {
    case flexSelectionFree: setSelectionBehavior(QAbstractItemView::SelectItems); break;
    case flexSelectionByRow: setSelectionBehavior(QAbstractItemView::SelectRows); break;
    case flexSelectionByColumn: setSelectionBehavior(QAbstractItemView::SelectColumns); break;
    }
    applySelection();
}

// NoUpdate keeps setCurrentCell from changing the selection, and syncing_ keeps the signal
// handlers from writing it back. A current cell on the header row has no table row and is not set
// in Qt.
void FlexGrid::syncCurrent()
{
    syncing_ = true;
    const int tr = tableRow(row_);
    if (tr >= 0 && tr < rowCount() && col_ < Cols())
        setCurrentCell(tr, col_, QItemSelectionModel::NoUpdate);
    syncing_ = false;
    applySelection();
}

// The rectangle runs between the current cell and the corner, with its top clamped at table row 0
// so that a corner on the header row still selects from the first table row. For example, with a
// header, row_ 1, rowSel_ 3, col_ 2 and colSel_ 1, table rows 0..2 and columns 1..2 are selected.
// Selecting by rows spans every column.
void FlexGrid::applySelection()
{
    syncing_ = true;
    clearSelection();
    const int top = std::max(0, tableRow(std::min(row_, rowSel_)));
    const int bottom = tableRow(std::max(row_, rowSel_));
    int left = std::min(col_, colSel_);
    int right = std::max(col_, colSel_);
    if (selectionBehavior() == QAbstractItemView::SelectRows) {
        left = 0;
        right = Cols() - 1;
    }
    if (bottom >= top && bottom < rowCount() && right >= 0 && right < Cols())
        setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
    syncing_ = false;
}

// ---- widths and heights ----------------------------------------------------------------------

int FlexGrid::ColWidth(int col) const
{
    // A hidden column reads as 0 twips wide.
    if (col < 0 || col >= Cols() || isColumnHidden(col))
        return 0;
    return ToTwips(columnWidth(col));
}

void FlexGrid::SetColWidth(int col, int twips)
{
    if (col < 0 || col >= Cols())
        return;
    // A width of 0 hides the column, and a negative width restores the default width.
    if (twips == 0) {
        setColumnHidden(col, true);
        return;
    }
    setColumnHidden(col, false);
    setColumnWidth(col, twips < 0 ? horizontalHeader()->defaultSectionSize() : Twips(twips));
}

int FlexGrid::RowHeight(int row) const
{
    if (row < 0 || row >= rows_)
        return 0;
    // The header row reports the height set for it. Until one is set, it reports the header's
    // height divided among its bands.
    if (row == 0 && hasHeaderRow()) {
        if (headerHeight_ >= 0)
            return headerHeight_;
        return ToTwips(horizontalHeader()->sizeHint().height() / std::max(1, headerRows()));
    }
    // Heading rows drawn as header bands share row 0's height.
    if (row < fixedRows_ && mergedHeadings())
        return RowHeight(0);   // one band of the header
    const int tr = tableRow(row);
    return isRowHidden(tr) ? 0 : ToTwips(rowHeight(tr));
}

void FlexGrid::SetRowHeight(int row, int twips)
{
    if (row < 0 || row >= rows_)
        return;
    if (row == 0 && hasHeaderRow()) {
        // The header row's height is only stored and applied to the header. A value of 0 hides the
        // whole header.
        headerHeight_ = twips;
        horizontalHeader()->setVisible(twips != 0);
        horizontalHeader()->setMinimumHeight(twips > 0 ? Twips(twips) : 0);
        return;
    }
    if (row < fixedRows_ && mergedHeadings())
        return;   // the header's bands share row 0's height
    const int tr = tableRow(row);
    if (twips == 0) {
        setRowHidden(tr, true);
        return;
    }
    setRowHidden(tr, false);
    // A negative height becomes 0 and is then raised to the minimum, as is any height below the
    // minimum.
    setRowHeight(tr, std::max(Twips(std::max(twips, 0)), Twips(rowHeightMin_)));
}

void FlexGrid::SetRowHeightMin(int twips)
{
    // Raising the minimum lifts shorter visible rows and the default row height. Lowering it
    // shrinks nothing.
    rowHeightMin_ = std::max(0, twips);
    const int px = Twips(rowHeightMin_);
    verticalHeader()->setMinimumSectionSize(px);
    if (verticalHeader()->defaultSectionSize() < px)
        verticalHeader()->setDefaultSectionSize(px);
    for (int r = 0; r < rowCount(); ++r) {
        if (!isRowHidden(r) && rowHeight(r) < px)
            setRowHeight(r, px);
    }
    if (hasHeaderRow() && headerHeight_ != 0)
        horizontalHeader()->setMinimumHeight(std::max(px, headerHeight_ > 0 ? Twips(headerHeight_) : 0));
}

// ---- format string ---------------------------------------------------------------------------

int FlexGrid::SegmentWidth(const QString& text) const
{
    // The text's pixel width plus the cell margins on both sides, given back in twips.
    return ToTwips(fontMetrics().horizontalAdvance(text) + 2 * kCellMargin);
}

// The text before ';' lists the column headings, separated by '|' and each optionally led by '<',
// '^' or '>' for left, centre or right. The text after it lists the row headings written down
// column 0. For example, "<Name|>Price" gives two columns, aligned left and right, each as wide as
// its heading.
void FlexGrid::SetFormatString(const QString& format)
{
    formatString_ = format;
    const int semi = format.indexOf(QLatin1Char(';'));
    const QString colPart = semi < 0 ? format : format.left(semi);
    const QString rowPart = semi < 0 ? QString() : format.mid(semi + 1);

    auto split = [](const QString& seg, FlexAlignment* align) {
        if (!seg.isEmpty()) {
            switch (seg.at(0).unicode()) {
            case '<': *align = flexAlignLeftCenter; return seg.mid(1);
            case '^': *align = flexAlignCenterCenter; return seg.mid(1);
            case '>': *align = flexAlignRightCenter; return seg.mid(1);
            default: break;
            }
        }
        *align = flexAlignGeneral;
        return seg;
    };

    // A format that starts with ';' has no column part and leaves the columns as they are.
    if (semi != 0) {
        const QStringList cols = colPart.split(QLatin1Char('|'));
        if (Cols() < cols.size())
            SetCols(static_cast<int>(cols.size()));
        if (rows_ < 1)
            SetRows(1);
        for (int c = 0; c < cols.size(); ++c) {
            FlexAlignment a;
            const QString text = split(cols.at(c), &a);
            colAlign_[static_cast<std::size_t>(c)] = a;
            SetTextMatrix(0, c, text);
            applyColumnAlignment(c);
            // Each column is sized to its heading text, whatever width it had.
            SetColWidth(c, SegmentWidth(text));
        }
    }
    if (semi >= 0) {
        const QStringList rows = rowPart.split(QLatin1Char('|'));
        if (rows_ < rows.size())
            SetRows(static_cast<int>(rows.size()));
        if (Cols() < 1)
            SetCols(1);
        for (int r = 0; r < rows.size(); ++r) {
            FlexAlignment ignored;
            const QString text = split(rows.at(r), &ignored);
            // An empty first row segment is not written, so it does not wipe out the heading that
            // the column part put in cell (0, 0).
            if (r > 0 || !text.isEmpty())
                SetTextMatrix(r, 0, text);
        }
    }
}

// ---- rows ------------------------------------------------------------------------------------

bool FlexGrid::AddItem(const QString& itemText, int index)
{
    // An index of -1 appends. Rows can be inserted only from the first non-fixed row to the end,
    // and any other index returns false.
    const int at = index < 0 ? rows_ : index;
    if (at < fixedRows_ || at > rows_)
        return false;
    insertRow(tableRow(at));
    ++rows_;
    // The fixed cells of the new row are created at once, so they are styled even when left empty.
    for (int c = 0; c < fixedCols_; ++c)
        cell(at, c, true);
    const QStringList texts = itemText.split(QLatin1Char('\t'));
    for (int c = 0; c < texts.size() && c < Cols(); ++c) {
        // The texts are separated by tabs. An empty text is skipped in a non-fixed column. For
        // example, "A\t\tC" writes columns 0 and 2 only. Texts beyond the last column are dropped.
        if (!texts.at(c).isEmpty() || c < fixedCols_)
            SetTextMatrix(at, c, texts.at(c));
    }
    return true;
}

bool FlexGrid::RemoveItem(int index)
{
    // At least one non-fixed row always remains, so removing the last one returns false.
    if (index < fixedRows_ || index >= rows_ || rows_ - fixedRows_ <= 1)
        return false;
    removeRow(tableRow(index));
    --rows_;
    if (row_ >= rows_)
        SetRow(rows_ - 1);
    rowSel_ = std::min(rowSel_, rows_ - 1);
    return true;
}

// Texts are emptied and restyled, but the cells, sizes and row count stay.
void FlexGrid::Clear()
{
    for (int c = 0; c < Cols(); ++c) {
        if (QTableWidgetItem* h = horizontalHeaderItem(c))
            h->setText(QString());
    }
    const int first = hasHeaderRow() ? 1 : 0;
    for (int r = first; r < rows_; ++r) {
        for (int c = 0; c < Cols(); ++c) {
            if (QTableWidgetItem* it = cell(r, c, false)) {
                it->setText(QString());
                styleCell(it, r, c);
            }
        }
    }
    horizontalHeader()->viewport()->update();
}

// ---- merged headings -------------------------------------------------------------------------

bool FlexGrid::MergeRow(int row) const
{
    return std::find(mergeRows_.begin(), mergeRows_.end(), row) != mergeRows_.end();
}

bool FlexGrid::MergeCol(int col) const
{
    return std::find(mergeCols_.begin(), mergeCols_.end(), col) != mergeCols_.end();
}

namespace {
// The vector is used as a set: adding a present value or removing an absent one does nothing, so
// no duplicate is ever stored.
void setMember(std::vector<int>& set, int value, bool on)
{
    const auto at = std::find(set.begin(), set.end(), value);
    if (on && at == set.end())
        set.push_back(value);
    else if (!on && at != set.end())
        set.erase(at);
}
} // namespace

void FlexGrid::SetMergeRow(int row, bool on)
{
    if (row < 0)
        return;
    setMember(mergeRows_, row, on);
    applyMergedHeadings();
}

void FlexGrid::SetMergeCol(int col, bool on)
{
    if (col < 0)
        return;
    setMember(mergeCols_, col, on);
    applyMergedHeadings();
}

// Merged headings need at least one fixed row, and either a merged column or a merged row among
// the fixed rows.
bool FlexGrid::mergedHeadings() const
{
    if (fixedRows_ == 0)
        return false;
    return !mergeCols_.empty()
           || std::any_of(mergeRows_.begin(), mergeRows_.end(), [this](int r) { return r < fixedRows_; });
}

int FlexGrid::headerRows() const
{
    if (fixedRows_ == 0)
        return 0;
    return mergedHeadings() ? fixedRows_ : 1;
}

// While merging is on, the table rows for grid rows 1 to fixedRows_ - 1 are hidden. For example, 3
// fixed rows hide table rows 0 and 1. Rows hidden before but beyond the new count are shown again.
void FlexGrid::applyMergedHeadings()
{
    // The heading rows below row 0 are drawn by the header while merging is on; their table
    // rows keep the texts, out of sight.
    const int hide = mergedHeadings() ? std::min(fixedRows_ - 1, rowCount()) : 0;
    for (int tr = hide; tr < std::min(hiddenHeadings_, rowCount()); ++tr)
        setRowHidden(tr, false);
    for (int tr = 0; tr < hide; ++tr)
        setRowHidden(tr, true);
    hiddenHeadings_ = hide;
    horizontalHeader()->updateGeometry();
    updateGeometries();
    horizontalHeader()->viewport()->update();
}

// First and last heading row of the cell (row, col) down its column.
std::pair<int, int> FlexGrid::mergedDown(int row, int col) const
{
    int top = row;
    int bottom = row;
    if (MergeCol(col)) {
        const QString text = TextMatrix(row, col);
        // In a merged column, equal texts directly above and below join the cell. For example,
        // "Sales", "Sales", "Q1" in rows 0..2, asked at row 1, give rows 0..1. The search downward
        // stops at the last fixed row.
        while (top > 0 && TextMatrix(top - 1, col) == text)
            --top;
        while (bottom + 1 < fixedRows_ && TextMatrix(bottom + 1, col) == text)
            ++bottom;
    }
    return {top, bottom};
}

FlexGrid::HeadingCell FlexGrid::HeadingCellAt(int row, int col) const
{
    // By default the cell covers only itself and has an empty rectangle.
    HeadingCell cell{row, col, row, col, QRect()};
    if (row < 0 || row >= fixedRows_ || col < 0 || col >= Cols())
        return cell;
    const auto rows = mergedDown(row, col);
    cell.Row = rows.first;
    cell.LastRow = rows.second;
    if (MergeRow(cell.Row)) {
        const QString text = TextMatrix(cell.Row, col);
        // In a merged row, a neighbour joins when it has the same text and spans the same heading
        // rows down its own column.
        const auto joins = [&](int c) { return TextMatrix(cell.Row, c) == text && mergedDown(cell.Row, c) == rows; };
        while (cell.Col > 0 && joins(cell.Col - 1))
            --cell.Col;
        while (cell.LastCol + 1 < Cols() && joins(cell.LastCol + 1))
            ++cell.LastCol;
    }
    // A cell that reaches below the header's bands has no rectangle, and the header skips it.
    if (cell.LastRow >= headerRows())
        return cell;
    const auto* header = static_cast<const FlexHeader*>(horizontalHeader());
    int left = -1;
    int right = -1;
    // The rectangle spans the visible columns of the cell. For example, sections at x 80 and x
    // 140, each 60 wide, give left 80 and right 200, so the cell is 120 wide.
    for (int c = cell.Col; c <= cell.LastCol; ++c) {
        if (header->isSectionHidden(c))
            continue;
        const int x = header->sectionViewportPosition(c);
        left = left < 0 ? x : std::min(left, x);
        right = std::max(right, x + header->sectionSize(c));
    }
    if (left >= 0 && right > left)
        cell.Rect = QRect(left, header->bandTop(cell.Row), right - left,
                          header->bandTop(cell.LastRow + 1) - header->bandTop(cell.Row));
    return cell;
}
