/*
 * Lays one editor widget at a time over a FlexGrid cell and writes its value back to the cell it
 * was opened for. Open records the grid, cell, write-back and the editor's extra controls. The
 * application's focusChanged signal closes the editor once the focus lands on a widget that owns
 * does not accept. WatchScroll and EnterCell both feed that focus path, so the open editor writes
 * back before its cell moves or the next one opens.
 */
#include "platform/ui/celloverlay.h"

#include "platform/ui/flexgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QWidget>

CellOverlay::CellOverlay(QObject* parent) : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, &CellOverlay::focusChanged);
}

CellOverlay::~CellOverlay() = default;

QRect CellOverlay::CellRect(FlexGrid* grid, int row, int col)
{
    // row 0 of a grid with a heading row is its header; the table's rows follow it
    const int tableRow = row - (grid->FixedRows() > 0 ? 1 : 0);
    // With a heading row, row 0 gives tableRow −1, which is clamped to 0, so the header gets the
    // first table row's rectangle.
    QRect cell = grid->visualRect(grid->model()->index(std::max(tableRow, 0), col));
    const QPoint origin = grid->viewport()->mapTo(grid->parentWidget(), QPoint(0, 0));
    return cell.translated(origin);
}

void CellOverlay::Open(QWidget* editor, FlexGrid* grid, int row, int col, WriteBack writeBack, bool keepHeight,
                       std::vector<QWidget*> controls, QWidget* focus)
{
    // Opening the same editor again only moves it; a different editor first writes back and is
    // hidden.
    if (editor_ && editor_ != editor)
        Close();
    const QRect cell = CellRect(grid, row, col);
    // When the editor has another parent, the cell's corner is carried through the grid's window
    // coordinates into the editor's parent.
    const QPoint at = grid->parentWidget() == editor->parentWidget()
                          ? cell.topLeft()
                          : editor->parentWidget()->mapFrom(grid->window(), grid->parentWidget()->mapTo(grid->window(), cell.topLeft()));
    editor->setGeometry(at.x(), at.y(), cell.width(), keepHeight ? editor->height() : cell.height());
    editor_ = editor;
    grid_ = grid;
    row_ = row;
    col_ = col;
    writeBack_ = std::move(writeBack);
    controls_.clear();
    for (QWidget* c : controls)
        controls_.emplace_back(c);
    editor->show();
    editor->raise();
    (focus ? focus : editor)->setFocus(Qt::OtherFocusReason);
}

bool CellOverlay::owns(QWidget* w) const
{
    if (!w || !editor_)
        return false;
    if (w == editor_ || editor_->isAncestorOf(w))
        return true;
    for (const QPointer<QWidget>& c : controls_)
        if (c && (w == c || c->isAncestorOf(w)))
            return true;
    // a drop-down list of a combo box of the editor
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p->isWindow() && p != editor_->window() && p->parentWidget() && owns(p->parentWidget()))
            return true;
    return false;
}

void CellOverlay::Close()
{
    if (!editor_ || closing_)
        return;
    closing_ = true;
    QPointer<QWidget> editor = editor_;
    WriteBack writeBack = writeBack_;
    FlexGrid* grid = grid_;
    const int row = row_, col = col_;
    // The state is cleared before the write-back runs, so a focus change it causes finds no open
    // editor, and closing_ stops a nested Close meanwhile.
    editor_ = nullptr;
    writeBack_ = {};
    if (writeBack && grid)
        writeBack(grid, row, col);
    if (editor)
        editor->hide();
    closing_ = false;
}

void CellOverlay::focusChanged(QWidget*, QWidget* now)
{
    // a pop-up (a menu that an editor's button opens, a drop-down list) holds the focus only
    // while it is up and gives it back when it closes: the editor stays open meanwhile
    if (now && (now->window()->windowType() == Qt::Popup))
        return;
    if (editor_ && now && !owns(now))
        Close();
}

void CellOverlay::WatchScroll(FlexGrid* grid, QWidget* sink)
{
    // A change of either scroll bar moves the focus to sink, which makes focusChanged close an
    // open editor and write it back.
    for (QScrollBar* bar : {grid->verticalScrollBar(), grid->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [sink] {
            if (sink)
                sink->setFocus(Qt::OtherFocusReason);
        });
}

void CellOverlay::EnterCell(const std::function<void()>& enter)
{
    QCoreApplication::processEvents();
    enter();
}
