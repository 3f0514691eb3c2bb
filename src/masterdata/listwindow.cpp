/*
 * The list window's layout and bookkeeping, computed in twips without touching any widget.
 * ResizeListWindow derives every placement from one input struct. FillerGridRows and
 * WritePickColumns decide the grid's padding and the pick return. GroupCountRows builds the
 * statistics grid's text rows with a total added as a currency sum.
 */
#include "masterdata/listwindow.h"

#include "platform/vbrt/vbrt.h"

#include <cmath>

void AppendResultWord(QString& result, const QString& word)
{
    // A plain substring test, so adding "OK" twice leaves one "OK"; the words are simply
    // concatenated, e.g. "CANCEL" then "OK" gives "CANCELOK".
    if (!result.contains(word))
        result += word;
}

ListResizeResult ResizeListWindow(const ListResizeInput& in)
{
    ListResizeResult r;
    r.TabWidth = in.InnerWidth - 2 * in.TabLeft;
    r.TabHeight = in.InnerHeight - in.TabTop - 100;
    r.FrameWidth = in.StatsVisible ? std::max(in.StatsWidth, in.FrameWidth) : in.FrameWidth;
    // A tall tab area pushes the grid and panel down, e.g. a design top of 510 becomes 663 once
    // TabHeight exceeds 5000.
    r.FrameTop = r.TabHeight > 5000 ? static_cast<int>(in.GridDesignTop * 1.3) : in.GridDesignTop;
    r.StatsTop = r.FrameTop + in.FrameHeight + 100;
    r.FrameLeft = r.TabWidth + in.TabLeft - r.FrameWidth - 100;
    r.GridTop = r.FrameTop;
    r.GridWidth = r.FrameLeft - in.GridLeft - 200;
    r.GridHeight = r.TabHeight + in.TabTop - 50 - r.GridTop;
    if (in.RowHeight > 0) {
        // One row more than fits below the fixed rows, e.g. GridHeight 4990, RowHeight 300,
        // FixedRows 2 gives 16 − 2 + 1 = 15; GridRows stays −1 when the data rows already fill
        // them.
        r.VisibleRows = r.GridHeight / in.RowHeight - in.FixedRows + 1;
        if (in.RowCount < r.VisibleRows)
            r.GridRows = r.VisibleRows + in.FixedRows + 1;
    }
    r.StatsLeft = r.FrameLeft;
    r.StatsHeight = r.GridHeight - in.FrameHeight - 200;
    r.RefreshLeft = r.FrameLeft;
    return r;
}

int FillerGridRows(int rowCount, int visibleRows, int fixedRows)
{
    return rowCount < visibleRows ? fixedRows + visibleRows + 1 : -1;
}

void WritePickColumns(bool dataRow, const QStringList& rowTexts, int columns, QString* cols[4])
{
    for (int i = 0; i < 4; ++i) {
        // Element 0 is written for every data row; element i (1 to 3) only when the grid has
        // column i + 1, e.g. a 2-column grid writes Col1 and Col2 only.
        if (!dataRow)
            *cols[i] = QString();
        else if (i == 0 || columns > i + 1)
            *cols[i] = rowTexts.value(i + 1);
    }
}

QStringList GroupCountRows(const std::vector<std::pair<QString, QString>>& counts)
{
    QStringList out;
    vb::Currency sum;
    for (const auto& [group, count] : counts) {
        out << group + u'\t' + count;
        // Summed as vb::Currency rather than double, so the total carries the fixed decimals of
        // that type.
        sum = sum + vb::Currency::fromDouble(vb::Val(count));
    }
    out << QString();
    out << QStringLiteral("合计\t") + vb::CStr(vb::Variant(sum));
    return out;
}
