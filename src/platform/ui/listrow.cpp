/*
 * Selects a whole row of a table view and scrolls it as near the top as the data rows allow.
 */
#include "platform/ui/listrow.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

void SelectListRow(QTableView* view, int row, int dataRows)
{
    QAbstractItemModel* model = view->model();
    if (row < 0 || row >= model->rowCount()) {
        view->setCurrentIndex(QModelIndex());
        view->clearSelection();
        return;
    }
    const int columns = model->columnCount();
    // Column 0 is skipped. The current cell goes on the first shown column from 1 on, or on 0 when
    // all of them are hidden.
    int column = 1;
    while (column < columns && view->isColumnHidden(column))
        ++column;
    const QModelIndex index = model->index(row, column < columns ? column : 0);
    view->setCurrentIndex(index);
    view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const int fullRows = std::max(1, view->viewport()->height() / std::max(1, view->rowHeight(index.row())));
    // With a 200-pixel viewport and 20-pixel rows, 10 rows fit. With 25 data rows, row 22 scrolls
    // to top row 15, so rows 15 to 24 fill the page, while row 3 goes to the top.
    const int top = std::min(index.row(), std::max(0, dataRows - fullRows));
    view->scrollTo(model->index(top, index.column()), QAbstractItemView::PositionAtTop);
}
