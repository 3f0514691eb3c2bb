#pragma once
// CellOverlay: one editor at a time laid over a cell of a FlexGrid, as the windows that edit a
// grid through a picker or a text box over the current cell do.
//
// The overlay keeps the grid and the cell it was opened for and writes back there when the focus
// leaves the editor's own controls (a pop-up menu or list that holds it for a while does not
// count), whatever cell is current by then. Scrolling a watched grid
// sends the focus to a sink control, so that an open editor writes back before its cell moves
// away. A window enters a cell with EnterCell, which lets pending events run first, so that an
// editor that is closing writes back before the next one opens.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

#include "platform/ui/flexgrid.h"
class QWidget;

class CellOverlay : public QObject {
public:
    // Writes the editor's value back into (grid, row, col).
    using WriteBack = std::function<void(FlexGrid* grid, int row, int col)>;

    explicit CellOverlay(QObject* parent = nullptr);
    ~CellOverlay() override;

    // Lays `editor` over cell (row, col) of `grid` (its own height kept when `keepHeight`), shows
    // it and gives the focus to `focus` (the editor itself when null). `controls` are the editor's
    // own controls besides `editor` and its children: the focus may move among them.
    void Open(QWidget* editor, FlexGrid* grid, int row, int col, WriteBack writeBack, bool keepHeight = true,
              std::vector<QWidget*> controls = {}, QWidget* focus = nullptr);
    // Writes back and hides the open editor now.
    void Close();
    bool IsOpen() const { return editor_ != nullptr; }
    QWidget* Editor() const { return editor_; }
    FlexGrid* Grid() const { return grid_; }
    int Row() const { return row_; }
    int Col() const { return col_; }

    // Scrolling `grid` moves the focus to `sink`.
    void WatchScroll(FlexGrid* grid, QWidget* sink);

    // The place of a cell in the coordinates of the grid's parent: the cell's left, top, width
    // and height.
    static QRect CellRect(FlexGrid* grid, int row, int col);

    // Lets pending events run, then calls `enter`.
    static void EnterCell(const std::function<void()>& enter);

private:
    void focusChanged(QWidget* old, QWidget* now);
    bool owns(QWidget* w) const;

    QPointer<QWidget> editor_;
    std::vector<QPointer<QWidget>> controls_;
    QPointer<FlexGrid> grid_;
    int row_ = -1;
    int col_ = -1;
    WriteBack writeBack_;
    bool closing_ = false;
};
