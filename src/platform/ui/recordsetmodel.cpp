/*
 * Keeps a read-only table model in step with a recordset the window owns, and a table view that
 * shows it. Setting a recordset or calling Refresh counts the rows once into rows_ and maps each
 * column to a field index. Cell reads then go through a Reader, which seeks by absolute position,
 * caches one whole row and restores the cursor. The view alone moves the real cursor: each change
 * of its current index calls MoveTo.
 */
#include "platform/ui/recordsetmodel.h"

#include "platform/db/recordset.h"
#include "platform/ui/twips.h"
#include "platform/vbrt/vbrt.h"

#include <QHeaderView>
#include <QMouseEvent>

// Reads rows through the recordset's own cursor and puts the cursor back afterwards. A row is
// reached by its absolute position, which the static cursor answers without database work.
// While the window has an edit open on the recordset nothing is read: moving would write it.
class RecordsetModel::Reader {
public:
    explicit Reader(db::Recordset* rs) : rs_(rs)
    {
        // A closed recordset or an open edit leaves the reader unusable, so seek fails and every
        // cell reads as Null or empty text.
        if (!rs_ || rs_->State() != db::adStateOpen || rs_->GetEditMode() != db::adEditNone)
            return;
        usable_ = true;
        saved_ = rs_->AbsolutePosition();
    }
    ~Reader()
    {
        // The cursor is restored only if it was moved. A saved position below 1 is BOF or EOF, and
        // each is reached again by stepping just past the first or last row.
        if (!usable_ || !moved_)
            return;
        if (saved_ >= 1) {
            rs_->SetAbsolutePosition(saved_);
        } else if (saved_ == db::adPosBOF) {
            rs_->MoveFirst();
            rs_->MovePrevious();
        } else {
            rs_->MoveLast();
            rs_->MoveNext();
        }
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool usable() const { return usable_; }
    // Puts the cursor on `row` (0-based); false outside the rows.
    bool seek(qint64 row)
    {
        // Positions are 1-based, so row 0 is position 1; a row at or past RecordCount fails rather
        // than moving to EOF.
        if (!usable_ || row < 0 || row >= rs_->RecordCount())
            return false;
        moved_ = true;
        return rs_->SetAbsolutePosition(row + 1);
    }
    bool next()
    {
        moved_ = true;
        // At the last row, MoveNext lands on EOF, and that counts as failure too.
        return rs_->MoveNext() && !rs_->Eof();
    }
    // A column whose field is missing has index −1 and always reads Null, without touching the
    // recordset.
    vb::Variant value(int field) { return field < 0 ? vb::Variant::null() : rs_->Fields(field).Value(); }

private:
    db::Recordset* rs_;
    bool usable_ = false;
    bool moved_ = false;
    qint64 saved_ = 0;
};

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

RecordsetModel::~RecordsetModel() = default;

void RecordsetModel::SetRecordset(db::Recordset* rs, std::vector<Column> columns)
{
    beginResetModel();
    rs_ = rs;
    columns_ = std::move(columns);
    // An empty column list shows every field, with the field name as both field and caption.
    if (columns_.empty() && rs_) {
        for (const QString& name : rs_->FieldNames())
            columns_.push_back(Column{name, name});
    }
    bindColumns();
    endResetModel();
}

void RecordsetModel::bindColumns()
{
    fieldIndex_.clear();
    for (const Column& c : columns_)
        fieldIndex_.push_back(rs_ ? rs_->FieldIndex(c.field) : -1);
    // A negative RecordCount counts as 0 rows. Dropping the cached row matters after a Requery or
    // Sort, since the same row number may now hold another record.
    rows_ = rs_ && rs_->State() == db::adStateOpen ? int(std::max<qint64>(0, rs_->RecordCount())) : 0;
    cachedRow_ = -1;
}

void RecordsetModel::Refresh()
{
    beginResetModel();
    bindColumns();
    endResetModel();
}

int RecordsetModel::ColumnOf(const QString& field) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool RecordsetModel::readRow(int row) const
{
    // The view asks for each cell of a row in turn; only the first of them seeks, and the others
    // come from this cache.
    if (row == cachedRow_)
        return true;
    Reader r(rs_);
    if (!r.seek(row))
        return false;
    cache_.clear();
    for (int f : fieldIndex_)
        cache_.push_back(r.value(f));
    cachedRow_ = row;
    return true;
}

vb::Variant RecordsetModel::Value(int row, int column) const
{
    if (column < 0 || column >= int(columns_.size()) || !readRow(row))
        return vb::Variant::null();
    return cache_[std::size_t(column)];
}

vb::Variant RecordsetModel::Value(int row, const QString& field) const
{
    if (!rs_)
        return vb::Variant::null();
    // Any field can be read here, shown or not. It reads past the row cache with a fresh reader,
    // so the cursor is still put back.
    Reader r(rs_);
    if (!r.seek(row))
        return vb::Variant::null();
    return r.value(rs_->FieldIndex(field));
}

QString RecordsetModel::textOf(int column, const vb::Variant& v) const
{
    const Column& c = columns_[std::size_t(column)];
    // A format function also receives Null and Empty values, so it decides how they show.
    if (c.format)
        return c.format(v);
    if (v.isNull() || v.isEmpty())
        return QString();
    return vb::CStr(v);
}

QString RecordsetModel::Text(int row, int column) const
{
    if (column < 0 || column >= int(columns_.size()) || !readRow(row))
        return QString();
    return textOf(column, cache_[std::size_t(column)]);
}

int RecordsetModel::FindRow(int column, const QString& text, int from, Match match, bool wrap) const
{
    if (column < 0 || column >= int(columns_.size()) || rows_ == 0)
        return -1;
    const int field = fieldIndex_[std::size_t(column)];
    // A start past the end is pulled back to the last row; for example, from 15 with 10 rows
    // starts at row 9.
    from = std::clamp(from, 0, rows_ - 1);
    auto hit = [&](const vb::Variant& v) {
        const QString t = textOf(column, v);
        return match == Match::Exact ? t.compare(text, Qt::CaseInsensitive) == 0
                                     : t.startsWith(text, Qt::CaseInsensitive);
    };
    // One pass with the cursor moving row by row, the way a person's search reads the list.
    auto scan = [&](int first, int end) -> int {
        Reader r(rs_);
        if (first >= end || !r.seek(first))
            return -1;
        for (int row = first;; ++row) {
            if (hit(r.value(field)))
                return row;
            // The scan stops at `end` before moving further, so the wrapped pass never reads rows
            // the first pass already covered.
            if (row + 1 >= end || !r.next())
                return -1;
        }
    };
    // With wrap, the search covers every row once; for example, from 4 with 10 rows it scans 4 to
    // 9, then 0 to 3.
    int found = scan(from, rows_);
    if (found < 0 && wrap)
        found = scan(0, from);
    return found;
}

int RecordsetModel::CurrentRow() const
{
    if (!rs_ || rs_->State() != db::adStateOpen)
        return -1;
    const qint64 p = rs_->AbsolutePosition();
    // A position beyond rows_, such as a record added since the last Refresh, also gives −1.
    return p >= 1 && p <= rows_ ? int(p - 1) : -1;
}

bool RecordsetModel::MoveTo(int row)
{
    if (!rs_ || row < 0 || row >= rows_ || rs_->State() != db::adStateOpen)
        return false;
    // Unlike the Reader, this moves the window's cursor for good; RecordsetView calls it whenever
    // the current index changes.
    return rs_->SetAbsolutePosition(row + 1);
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Text(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const Column& c = columns_[std::size_t(index.column())];
        if (c.alignment)
            return QVariant::fromValue(c.alignment | Qt::AlignVCenter);
        const vb::Variant v = Value(index.row(), index.column());
        // Strings and dates stay left-aligned even when they look numeric; only true numbers go to
        // the right.
        const bool number = !v.isNull() && !v.isEmpty() && !v.isString() && !v.isDate() && v.isNumeric();
        return QVariant::fromValue((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return {};
    if (role == Qt::DisplayRole)
        return columns_[std::size_t(section)].caption;
    return {};
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---- the view --------------------------------------------------------------------------------

RecordsetView::RecordsetView(QWidget* parent) : QTableView(parent), model_(new RecordsetModel(this))
{
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    // Every row has the same height: the view never asks a million rows for their size.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The extra 6 pixels leave room around the text in each fixed-height row.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
}

void RecordsetView::SetRecordset(db::Recordset* rs, std::vector<RecordsetModel::Column> columns)
{
    model_->SetRecordset(rs, std::move(columns));
    followCursor();
}

void RecordsetView::Refresh()
{
    model_->Refresh();
    followCursor();
}

void RecordsetView::followCursor()
{
    int row = model_->CurrentRow();
    // A cursor at BOF or EOF is not left there: the first row is selected, which also moves the
    // cursor onto it.
    if (row < 0 && model_->rowCount() > 0)
        row = 0;
    SetCurrentRow(row);
}

void RecordsetView::SetColWidth(int column, int twips)
{
    if (column < 0 || column >= model_->columnCount())
        return;
    // A hidden column keeps its index, so column numbers used with the model do not shift.
    setColumnHidden(column, twips <= 0);
    if (twips > 0)
        setColumnWidth(column, Twips(twips));
}

bool RecordsetView::FindAndSelect(int column, const QString& text)
{
    // The search starts at the current row itself, so the current row matches when its text
    // already fits. It wraps round to the rows above it.
    const int row = model_->FindRow(column, text, std::max(0, CurrentRow()), RecordsetModel::Match::Prefix, true);
    if (row < 0)
        return false;
    SetCurrentRow(row);
    return true;
}

int RecordsetView::CurrentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void RecordsetView::SetCurrentRow(int row)
{
    if (row < 0 || row >= model_->rowCount()) {
        setCurrentIndex(QModelIndex());
        return;
    }
    // The current column is kept, but a hidden one moves right to the next visible column. If
    // every column to its right is hidden, the last column is used anyway.
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < model_->columnCount() - 1 && isColumnHidden(column))
        ++column;
    const QModelIndex index = model_->index(row, column);
    setCurrentIndex(index);
    scrollTo(index);
}

void RecordsetView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // This keeps the recordset's cursor on the operator's row. An invalid index leaves the cursor
    // where it was, but its row of −1 still signals a change.
    if (current.isValid())
        model_->MoveTo(current.row());
    if (current.row() != previous.row())
        emit RowColChange();
}

void RecordsetView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // A double click on empty space below the rows emits nothing.
    if (indexAt(event->position().toPoint()).isValid())
        emit DblClick();
}
