#pragma once
// The list window's arithmetic and bookkeeping, without widgets: the result words of SetParam,
// the resize rules, the pick return and the statistics grid's rows.
#include <QString>
#include <QStringList>
#include <vector>

// Appends `word` to the result text unless the text holds it already.
void AppendResultWord(QString& result, const QString& word);

// The list window's layout for a size, in twips (Resize).
struct ListResizeInput {
    int InnerWidth = 0, InnerHeight = 0;   // the window's client area
    int TabLeft = 0, TabTop = 0;           // tbsOptions keeps its left and top
    int FrameWidth = 0, FrameHeight = 0;   // Frame1, the button panel
    bool StatsVisible = false;             // HFG_TJ shown
    int StatsWidth = 0;
    int GridDesignTop = 0;                 // HFG's top as designed
    int GridLeft = 0;
    int RowHeight = 0;                     // height of one data row
    int FixedRows = 2;
    int RowCount = 0;                      // data rows
};

struct ListResizeResult {
    int TabWidth = 0, TabHeight = 0;
    int FrameLeft = 0, FrameTop = 0, FrameWidth = 0;
    int GridTop = 0, GridWidth = 0, GridHeight = 0;
    int VisibleRows = 0;
    int GridRows = -1;                     // the grid's new row count; -1: unchanged
    int StatsLeft = 0, StatsTop = 0, StatsHeight = 0;
    int RefreshLeft = 0;
};

ListResizeResult ResizeListWindow(const ListResizeInput& in);

// The grid's row count after binding: filler rows fill the visible area when the data rows
// are fewer (FormatListGrid). -1: the grid keeps the rows it has.
int FillerGridRows(int rowCount, int visibleRows, int fixedRows);

// Col1 to Col4 of the pick return from the texts of the current row's columns 1 to 4, for a
// grid of `columns` columns: a column the grid lacks leaves its element as it was; when the
// current row is no data row all four are cleared.
void WritePickColumns(bool dataRow, const QStringList& rowTexts, int columns, QString* cols[4]);

// The statistics grid's rows after its query's rows (each "<group>\t<count>"): an empty row
// and "合计\t<sum>", the sum of the counts' numeric values written as a plain number.
QStringList GroupCountRows(const std::vector<std::pair<QString, QString>>& counts);
