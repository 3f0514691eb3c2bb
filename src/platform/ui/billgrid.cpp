#include "platform/ui/billgrid.h"

#include "platform/ui/twips.h"
#include "platform/ui/vbform.h"
#include "platform/vbrt/vbrt.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>

// ---- the lines -------------------------------------------------------------------------------

namespace {

// A number text read exactly: "" and a lone "-" or "." read 0; false for anything else that
// is not a plain number.
bool parseNumber(const QString& text, vb::Currency& out)
{
    static const QRegularExpression plain(QStringLiteral("^\\s*-?\\d*\\.?\\d*\\s*$"));
    const QString t = text.trimmed();
    if (!plain.match(t).hasMatch())
        return false;
    if (t.isEmpty() || t == u"-" || t == u"." || t == u"-.") {
        out = vb::Currency{};
        return true;
    }
    try {
        out = vb::Variant(t).toCurrency();
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace

BillLines::BillLines(std::vector<BillColumn> columns) : columns_(std::move(columns)) {}

BillLines::~BillLines()
{
    changed(-2, -2);
}

int BillLines::Column(const QString& name) const
{
    for (int i = 0; i < ColumnCount(); ++i)
        if (columns_[std::size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString BillLines::Text(int line, int column) const
{
    if (line < 0 || line >= Count() || column < 0 || column >= ColumnCount())
        return QString();
    if (columns_[std::size_t(column)].kind == BillColumn::Kind::LineNumber)
        return QString::number(line + 1);
    return cells_[std::size_t(line)][std::size_t(column)];
}

QString BillLines::FormatNumber(int column, vb::Currency value) const
{
    const int decimals = column >= 0 && column < ColumnCount()
                             ? std::clamp(columns_[std::size_t(column)].decimals, 0, 4) : 2;
    const vb::Currency r = vb::Round(value, decimals);
    qint64 raw = r.raw;
    const bool negative = raw < 0;
    if (negative)
        raw = -raw;
    QString text = QString::number(raw / 10000);
    if (decimals > 0) {
        const QString fraction = QStringLiteral("%1").arg(raw % 10000, 4, 10, QLatin1Char('0'));
        text += u'.' + fraction.left(decimals);
    }
    return negative && raw != 0 ? u'-' + text : text;
}

void BillLines::SetText(int line, int column, const QString& text)
{
    if (line < 0 || line >= Count() || column < 0 || column >= ColumnCount())
        return;
    const BillColumn& c = columns_[std::size_t(column)];
    if (c.kind == BillColumn::Kind::LineNumber)
        return;
    QString value = text;
    vb::Currency n;
    if (c.kind == BillColumn::Kind::Number && !text.trimmed().isEmpty() && parseNumber(text, n))
        value = FormatNumber(column, n);
    QString& cell = cells_[std::size_t(line)][std::size_t(column)];
    if (cell == value)
        return;
    cell = value;
    changed(line, column);
}

vb::Currency BillLines::Number(int line, int column) const
{
    vb::Currency n;
    return parseNumber(Text(line, column), n) ? n : vb::Currency{};
}

int BillLines::AddLine()
{
    InsertLine(Count());
    return Count() - 1;
}

void BillLines::InsertLine(int line)
{
    line = std::clamp(line, 0, Count());
    cells_.insert(cells_.begin() + line, std::vector<QString>(columns_.size()));
    changed(-1, -1);
}

bool BillLines::RemoveLine(int line)
{
    if (line < 0 || line >= Count())
        return false;
    cells_.erase(cells_.begin() + line);
    changed(-1, -1);
    return true;
}

void BillLines::Clear()
{
    cells_.clear();
    changed(-1, -1);
}

vb::Currency BillLines::Total(int column) const
{
    vb::Currency sum;
    for (int line = 0; line < Count(); ++line)
        sum = sum + Number(line, column);
    return sum;
}

// ---- the model -------------------------------------------------------------------------------

class BillGridModel : public QAbstractTableModel {
public:
    explicit BillGridModel(BillGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    void setLines(BillLines* lines)
    {
        beginResetModel();
        if (lines_)
            lines_->SetObserver({});
        lines_ = lines;
        if (lines_)
            lines_->SetObserver([model = QPointer<BillGridModel>(this)](int line, int column) {
                if (model)
                    model->onChange(line, column);
            });
        rows_ = rowsWanted();
        endResetModel();
    }
    void setFiller(int rows)
    {
        filler_ = rows;
        onChange(-1, -1);
    }
    BillLines* lines() const { return lines_; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !lines_ ? 0 : lines_->ColumnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!lines_ || !index.isValid())
            return {};
        const BillColumn& c = lines_->Columns()[std::size_t(index.column())];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return lines_->Text(index.row(), index.column());
        case Qt::TextAlignmentRole: {
            Qt::Alignment a = c.alignment;
            if (!a)
                a = c.kind == BillColumn::Kind::Number ? Qt::AlignRight
                    : c.kind == BillColumn::Kind::LineNumber ? Qt::AlignHCenter : Qt::AlignLeft;
            return QVariant::fromValue(a | Qt::AlignVCenter);
        }
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (!lines_ || o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= lines_->ColumnCount())
            return {};
        return lines_->Columns()[std::size_t(section)].caption;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!lines_ || !index.isValid() || index.row() >= lines_->Count())
            return Qt::ItemIsEnabled;   // a filler row: drawn, never current
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (grid_->isEditable(index.row(), index.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex&, const QVariant&, int) override { return false; }   // the grid writes

private:
    int rowsWanted() const { return lines_ ? std::max(lines_->Count(), filler_) : 0; }
    void onChange(int line, int column)
    {
        if (line == -2) {
            beginResetModel();
            lines_ = nullptr;
            grid_->lines_ = nullptr;
            rows_ = 0;
            endResetModel();
            return;
        }
        if (line >= 0) {
            const QModelIndex i = index(line, column);
            emit dataChanged(i, i);
            if (lines_ && lines_->Columns()[std::size_t(column)].total)
                grid_->refreshTotals();
            return;
        }
        // Lines added or removed: the rows are told apart by nothing but their place.
        const int wanted = rowsWanted();
        if (wanted > rows_) {
            beginInsertRows({}, rows_, wanted - 1);
            rows_ = wanted;
            endInsertRows();
        } else if (wanted < rows_) {
            beginRemoveRows({}, wanted, rows_ - 1);
            rows_ = wanted;
            endRemoveRows();
        }
        if (rows_ > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
        grid_->refreshTotals();
    }

    BillGrid* grid_;
    BillLines* lines_ = nullptr;
    int filler_ = 6;
    int rows_ = 0;
};

// ---- the editors -----------------------------------------------------------------------------

class BillGridDelegate : public QStyledItemDelegate {
public:
    explicit BillGridDelegate(BillGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        const BillColumn& c = grid_->lines_->Columns()[std::size_t(index.column())];
        if (c.kind == BillColumn::Kind::Number) {
            const QString decimals = c.decimals > 0 ? QStringLiteral("(\\.\\d{0,%1})?").arg(c.decimals) : QString();
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*") + decimals), e));
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (c.maxLength > 0)
            e->setMaxLength(c.maxLength);
        if (grid_->editorHook_)
            grid_->editorHook_(e, index.column());
        grid_->editor_ = e;
        grid_->editIndex_ = index;
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* e = static_cast<QLineEdit*>(editor);
        e->setText(index.data(Qt::EditRole).toString());
        e->selectAll();
    }
    // The grid writes values itself, through its check.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && grid_->editorKey(static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::FocusOut) {
            // A click within the grid is decided by the grid's mouse press.
            QWidget* now = QApplication::focusWidget();
            if (now && (now == grid_ || grid_->isAncestorOf(now)))
                return false;
            // Leaving the grid (a click elsewhere, the window's own keys): the value is written
            // when the check takes it, otherwise the cell keeps its old value.
            if (!grid_->committing_ && !grid_->CommitEditor())
                grid_->CancelEditor();
            return false;
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    BillGrid* grid_;
};

// ---- the totals bar --------------------------------------------------------------------------

class BillGrid::TotalsBar : public QWidget {
public:
    explicit TotalsBar(BillGrid* grid) : QWidget(grid), grid_(grid) {}
    std::vector<QString> texts;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().color(QPalette::WindowText));
        QHeaderView* h = grid_->horizontalHeader();
        const int offset = grid_->viewport()->x();
        for (int c = 0; c < int(texts.size()); ++c) {
            if (texts[std::size_t(c)].isEmpty() || grid_->isColumnHidden(c))
                continue;
            const QRect cell(offset + h->sectionViewportPosition(c) + 3, 0, h->sectionSize(c) - 6, height());
            const bool number = grid_->lines_ && grid_->lines_->Columns()[std::size_t(c)].kind == BillColumn::Kind::Number;
            p.drawText(cell, Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft), texts[std::size_t(c)]);
        }
    }

private:
    BillGrid* grid_;
};

// ---- the grid --------------------------------------------------------------------------------

BillGrid::BillGrid(QWidget* parent)
    : QTableView(parent), model_(new BillGridModel(this)), totals_(new TotalsBar(this))
{
    setModel(model_);
    setItemDelegate(new BillGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    connect(horizontalHeader(), &QHeaderView::sectionResized, totals_, [this] { totals_->update(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, totals_, [this] { totals_->update(); });
    VbForm::SetKeptKeys(this, VbForm::OwnKeys::ArrowsAndEnter);
    layoutTotals();
}

// The lines may be gone already (a window's members go before its child widgets); their
// observer finds the model gone and does nothing.
BillGrid::~BillGrid() = default;

void BillGrid::SetLines(BillLines* lines)
{
    lines_ = lines;
    captions_.assign(lines ? std::size_t(lines->ColumnCount()) : 0, QString());
    model_->setLines(lines);
    applyWidths();
    refreshTotals();
}

void BillGrid::applyWidths()
{
    if (!lines_)
        return;
    for (int c = 0; c < lines_->ColumnCount(); ++c) {
        const int w = lines_->Columns()[std::size_t(c)].width;
        setColumnHidden(c, w <= 0);
        if (w > 0)
            setColumnWidth(c, Twips(w));
    }
}

void BillGrid::SetFillerRows(int rows)
{
    fillerRows_ = std::max(0, rows);
    model_->setFiller(fillerRows_);
}

void BillGrid::SetTotalsCaption(int column, const QString& caption)
{
    if (column < 0 || column >= int(captions_.size()))
        return;
    captions_[std::size_t(column)] = caption;
    refreshTotals();
}

QString BillGrid::TotalsText(int column) const
{
    return column >= 0 && column < int(totals_->texts.size()) ? totals_->texts[std::size_t(column)] : QString();
}

void BillGrid::refreshTotals()
{
    std::vector<QString> texts = captions_;
    if (lines_) {
        texts.resize(std::size_t(lines_->ColumnCount()));
        for (int c = 0; c < lines_->ColumnCount(); ++c) {
            const BillColumn& col = lines_->Columns()[std::size_t(c)];
            if (col.total && col.kind == BillColumn::Kind::Number)
                texts[std::size_t(c)] = lines_->FormatNumber(c, lines_->Total(c));
        }
    }
    if (texts == totals_->texts)
        return;
    totals_->texts = std::move(texts);
    totals_->update();
    emit TotalsChanged();
}

// The totals bar takes the room below the rows; the room above them stays the header's, as the
// table view keeps it.
void BillGrid::layoutTotals()
{
    if (placingTotals_)
        return;
    placingTotals_ = true;
    const int h = fontMetrics().height() + 8;
    const QMargins m = viewportMargins();
    if (m.bottom() != h)
        setViewportMargins(m.left(), m.top(), m.right(), h);
    const QRect vp = viewport()->geometry();
    totals_->setGeometry(frameWidth(), vp.bottom() + 1, width() - 2 * frameWidth(), h);
    placingTotals_ = false;
}

void BillGrid::updateGeometries()
{
    QTableView::updateGeometries();   // the headers' room; it gives the bottom margin back to the rows
    layoutTotals();
}

void BillGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    layoutTotals();
}

bool BillGrid::isEditable(int line, int column) const
{
    if (!lines_ || line < 0 || line >= lines_->Count() || column < 0 || column >= lines_->ColumnCount())
        return false;
    const BillColumn& c = lines_->Columns()[std::size_t(column)];
    return c.editable && c.width > 0 && c.kind != BillColumn::Kind::LineNumber && !VbForm::Locked(this);
}

int BillGrid::CurrentLine() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() && lines_ && i.row() < lines_->Count() ? i.row() : -1;
}

int BillGrid::CurrentColumn() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void BillGrid::SetCurrentCell(int line, int column)
{
    if (!lines_ || line < 0 || line >= lines_->Count() || column < 0 || column >= lines_->ColumnCount()) {
        setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex i = model_->index(line, column);
    setCurrentIndex(i);
    scrollTo(i);
}

QLineEdit* BillGrid::Editor() const
{
    return editor_;
}

QLineEdit* BillGrid::Edit()
{
    if (QLineEdit* e = Editor())
        return e;
    const QModelIndex i = currentIndex();
    if (!i.isValid() || !isEditable(i.row(), i.column()))
        return nullptr;
    edit(i);
    return Editor();
}

bool BillGrid::CommitEditor()
{
    QLineEdit* e = Editor();
    if (!e || committing_)
        return true;
    const QModelIndex i = editIndex_;
    QString text = e->text();
    committing_ = true;
    const bool ok = !i.isValid() || !check_ || check_(i.row(), i.column(), text);
    if (!ok) {
        // The editor stays on its cell, whatever moved the current cell away.
        if (currentIndex() != i)
            setCurrentIndex(i);
        e->setFocus();
        e->selectAll();
        committing_ = false;
        return false;
    }
    editor_ = nullptr;
    QTableView::closeEditor(e, QAbstractItemDelegate::NoHint);
    committing_ = false;
    if (!i.isValid())
        return true;
    const QString before = lines_->Text(i.row(), i.column());
    setFocus();
    lines_->SetText(i.row(), i.column(), text);
    if (lines_->Text(i.row(), i.column()) != before)
        emit CellChanged(i.row(), i.column());
    return true;
}

void BillGrid::CancelEditor()
{
    if (QLineEdit* e = Editor()) {
        editor_ = nullptr;
        committing_ = true;
        QTableView::closeEditor(e, QAbstractItemDelegate::RevertModelCache);
        committing_ = false;
        setFocus();
    }
}

void BillGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Qt closes editors on its own occasions (a click on another cell); the value goes through
    // the check first, and stays in the editor when refused.
    if (!committing_ && editor == editor_) {
        if (hint == QAbstractItemDelegate::RevertModelCache)
            CancelEditor();
        else
            CommitEditor();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

int BillGrid::nextEditable(int column, int line, int step) const
{
    for (int c = column + step; c >= 0 && c < lines_->ColumnCount(); c += step)
        if (isEditable(line, c))
            return c;
    return -1;
}

void BillGrid::moveNext()
{
    const int line = CurrentLine();
    if (line < 0)
        return;
    int c = nextEditable(CurrentColumn(), line, 1);
    if (c >= 0) {
        SetCurrentCell(line, c);
        Edit();
        return;
    }
    int next = line + 1;
    if (next >= lines_->Count()) {
        if (!appends_)
            return;
        AddLine();
        return;
    }
    c = nextEditable(-1, next, 1);
    if (c >= 0) {
        SetCurrentCell(next, c);
        Edit();
    }
}

void BillGrid::moveLine(int step)
{
    const int line = CurrentLine();
    const int target = line + step;
    if (line < 0 || target < 0 || target >= lines_->Count())
        return;
    SetCurrentCell(target, CurrentColumn());
}

int BillGrid::AddLine()
{
    if (!lines_ || !CommitEditor())
        return -1;
    const int line = lines_->AddLine();
    emit LineAdded(line);
    const int c = nextEditable(-1, line, 1);
    SetCurrentCell(line, c >= 0 ? c : 0);
    if (c >= 0 && hasFocus())
        Edit();
    return line;
}

bool BillGrid::DeleteLine()
{
    const int line = CurrentLine();
    if (line < 0)
        return false;
    CancelEditor();
    const int column = CurrentColumn();
    lines_->RemoveLine(line);
    emit LineDeleted(line);
    SetCurrentCell(std::min(line, lines_->Count() - 1), column);
    return true;
}

bool BillGrid::editorKey(QKeyEvent* e)
{
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods != Qt::NoModifier)
        return false;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (CommitEditor())
            moveNext();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (CommitEditor())
            moveLine(e->key() == Qt::Key_Up ? -1 : 1);
        return true;
    case Qt::Key_Escape:
        CancelEditor();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab leaves the grid; the value must pass first.
        return !CommitEditor();
    default:
        return false;
    }
}

void BillGrid::keyPressEvent(QKeyEvent* e)
{
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::NoModifier && lines_) {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const int line = CurrentLine();
            if (line >= 0 && isEditable(line, CurrentColumn()))
                Edit();
            else
                moveNext();
            return;
        }
        case Qt::Key_Up:
        case Qt::Key_Down:
            moveLine(e->key() == Qt::Key_Up ? -1 : 1);
            return;
        case Qt::Key_Delete:
            DeleteLine();
            return;
        default:
            break;
        }
        // A typed character opens the editor with that character as its text.
        const QString t = e->text();
        if (!t.isEmpty() && t.at(0).isPrint() && isEditable(CurrentLine(), CurrentColumn())) {
            QLineEdit* ed = Edit();
            if (ed) {
                ed->clear();
                QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text());
                QApplication::sendEvent(ed, &copy);
            }
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void BillGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current != previous)
        emit CurrentCellChanged(CurrentLine(), CurrentColumn());
}

void BillGrid::mousePressEvent(QMouseEvent* event)
{
    // A click on another cell first writes the open editor's value; a refused value keeps the
    // editor and the click is lost.
    if (editor_ && indexAt(event->position().toPoint()) != QModelIndex(editIndex_) && !CommitEditor())
        return;
    QTableView::mousePressEvent(event);
}
