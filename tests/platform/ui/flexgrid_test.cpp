// The flex grid: cell addressing with fixed rows and columns, the format string, widths in
// twips, hidden columns, adding and removing rows, the current cell and the selection.
#include "common/testing.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/twips.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using namespace testing_support;

namespace {

const QString kBillFormat = QStringLiteral(
    "^NO.|<商品编码|<商品名称                   |^计量单位|单价       |数量       |金额         |<备注                  ");

Qt::Alignment horizontal(const FlexGrid& g, int row, int col)
{
    const QTableWidgetItem* it = row == 0 && g.FixedRows() > 0 ? g.horizontalHeaderItem(col)
                                                              : g.item(row - (g.FixedRows() > 0 ? 1 : 0), col);
    return it ? Qt::Alignment(it->textAlignment()) & Qt::AlignHorizontal_Mask : Qt::Alignment();
}

} // namespace

TEST(Twips, FifteenTwipsPerPixel)
{
    const std::pair<int, int> cases[] = {{0, 0}, {15, 1}, {7, 0}, {8, 1}, {1200, 80}, {1005, 67}, {-15, -1}};
    for (auto [twips, px] : cases)
        EXPECT_EQ(Twips(twips), px) << twips;
    EXPECT_EQ(ToTwips(80), 1200);
    EXPECT_GT(ScreenWidth(), 0);
    EXPECT_EQ(ScreenWidth() % 15, 0);
}

TEST(FlexGrid, NewGridAndCellAddressing)
{
    FlexGrid g;
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);

    g.SetRows(4);
    g.SetCols(3);
    g.SetTextMatrix(0, 2, "名称");    // heading
    g.SetTextMatrix(3, 0, "3");       // fixed column
    g.SetTextMatrix(3, 2, "可乐");
    EXPECT_EQ(g.TextMatrix(0, 2), "名称");
    EXPECT_EQ(g.TextMatrix(3, 0), "3");
    EXPECT_EQ(g.TextMatrix(3, 2), "可乐");
    EXPECT_EQ(g.TextMatrix(2, 2), "");
    EXPECT_EQ(g.horizontalHeaderItem(2)->text(), "名称");   // row 0 is the frozen header
    EXPECT_FALSE(g.item(2, 0)->flags() & Qt::ItemIsSelectable);

    // Outside the grid: nothing read, nothing written.
    g.SetTextMatrix(4, 0, "x");
    g.SetTextMatrix(0, 3, "x");
    EXPECT_EQ(g.TextMatrix(4, 0), "");
    EXPECT_EQ(g.TextMatrix(-1, 0), "");
    EXPECT_EQ(g.Rows(), 4);

    // Fewer rows drop the last ones; more rows come back empty.
    g.SetRows(2);
    g.SetRows(4);
    EXPECT_EQ(g.TextMatrix(3, 2), "");
    EXPECT_EQ(g.TextMatrix(0, 2), "名称");
}

TEST(FlexGrid, FixedRowsAndColumnsMoveWithoutLosingText)
{
    FlexGrid g;
    g.SetRows(3);
    g.SetCols(3);
    g.SetTextMatrix(0, 1, "标题");
    g.SetTextMatrix(1, 1, "字段");

    g.SetFixedRows(0);                  // row 0 becomes an ordinary row
    EXPECT_TRUE(g.horizontalHeader()->isHidden());
    EXPECT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.TextMatrix(0, 1), "标题");
    EXPECT_TRUE(g.item(0, 1)->flags() & Qt::ItemIsSelectable);

    g.SetFixedRows(2);                  // two heading rows: row 1 is a grey fixed row
    EXPECT_FALSE(g.horizontalHeader()->isHidden());
    EXPECT_EQ(g.TextMatrix(0, 1), "标题");
    EXPECT_EQ(g.TextMatrix(1, 1), "字段");
    EXPECT_FALSE(g.item(0, 1)->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(g.item(0, 1)->background().color(), g.palette().button().color());

    g.SetFixedCols(0);
    g.SetFixedRows(1);
    EXPECT_TRUE(g.item(0, 1)->flags() & Qt::ItemIsSelectable);   // row 1 is data again
    EXPECT_TRUE(g.item(1, 0)->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(g.item(0, 1)->background(), QBrush());

    // A hidden heading row (height 0) and a hidden fixed row.
    g.SetFixedRows(2);
    g.SetRowHeight(1, 0);
    EXPECT_EQ(g.RowHeight(1), 0);
    EXPECT_TRUE(g.isRowHidden(0));
    g.SetRowHeight(0, 0);
    EXPECT_TRUE(g.horizontalHeader()->isHidden());
    EXPECT_EQ(g.RowHeight(0), 0);
    g.SetRowHeight(0, 600);
    EXPECT_FALSE(g.horizontalHeader()->isHidden());
    EXPECT_EQ(g.RowHeight(0), 600);
}

TEST(FlexGrid, FormatStringSetsHeadingsAlignmentAndWidths)
{
    FlexGrid g;
    g.SetFixedCols(0);
    g.SetRows(7);
    g.SetCols(9);
    g.SetColWidth(8, 0);
    g.SetFormatString(kBillFormat);

    EXPECT_EQ(g.Cols(), 9);                       // never fewer columns than before
    EXPECT_EQ(g.FormatString(), kBillFormat);
    EXPECT_EQ(g.TextMatrix(0, 0), "NO.");
    EXPECT_EQ(g.TextMatrix(0, 2), "商品名称" + QString(19, ' '));
    EXPECT_EQ(g.TextMatrix(0, 4), "单价" + QString(7, ' '));

    struct Case {
        int col;
        FlexAlignment align;
    };
    const Case aligns[] = {{0, flexAlignCenterCenter}, {1, flexAlignLeftCenter}, {3, flexAlignCenterCenter},
                           {4, flexAlignGeneral},      {7, flexAlignLeftCenter}, {8, flexAlignGeneral}};
    for (const Case& c : aligns)
        EXPECT_EQ(g.ColAlignment(c.col), c.align) << "column " << c.col;

    // Each width is that of its segment's text, blanks included, rounded to whole pixels.
    for (int c = 0; c < 8; ++c)
        EXPECT_NEAR(g.ColWidth(c), g.SegmentWidth(g.TextMatrix(0, c)), 15) << "column " << c;
    EXPECT_GT(g.ColWidth(2), g.ColWidth(1));
    EXPECT_EQ(g.ColWidth(8), 0);                  // a column outside the string keeps its width 0
    EXPECT_TRUE(g.isColumnHidden(8));

    // Empty segments give columns of 100 twips or less; more segments add columns.
    g.SetFormatString("标志||商品编码  |品名|^单位|>计次数量  |||||");
    EXPECT_EQ(g.Cols(), 11);
    EXPECT_LE(g.ColWidth(1), 100);
    EXPECT_EQ(g.ColAlignment(5), flexAlignRightCenter);
    EXPECT_EQ(g.TextMatrix(0, 5), "计次数量  ");

    // Row headings after ";".
    FlexGrid h;
    h.SetFormatString("|<名称|>数量;|甲|乙|丙");
    EXPECT_EQ(h.Cols(), 3);
    EXPECT_EQ(h.Rows(), 4);
    EXPECT_EQ(h.TextMatrix(0, 1), "名称");
    EXPECT_EQ(h.TextMatrix(2, 0), "乙");
    EXPECT_EQ(h.TextMatrix(3, 0), "丙");
}

TEST(FlexGrid, GeneralAlignmentPutsNumbersRight)
{
    FlexGrid g;
    g.SetRows(3);
    g.SetCols(3);
    g.SetTextMatrix(1, 1, "12.50");
    g.SetTextMatrix(2, 1, "可乐");
    g.SetTextMatrix(1, 2, "-3");
    EXPECT_EQ(horizontal(g, 1, 1), Qt::AlignRight);
    EXPECT_EQ(horizontal(g, 2, 1), Qt::AlignLeft);
    g.SetColAlignment(1, flexAlignCenterCenter);
    EXPECT_EQ(horizontal(g, 1, 1), Qt::AlignHCenter);
    EXPECT_EQ(horizontal(g, 2, 1), Qt::AlignHCenter);

    // Fixed cells follow the column unless they have an alignment of their own.
    g.SetTextMatrix(0, 1, "金额");
    EXPECT_EQ(horizontal(g, 0, 1), Qt::AlignHCenter);
    g.SetFixedAlignment(1, flexAlignRightCenter);
    EXPECT_EQ(horizontal(g, 0, 1), Qt::AlignRight);
    EXPECT_EQ(horizontal(g, 2, 1), Qt::AlignHCenter);
}

TEST(FlexGrid, WidthsAndHeightsInTwips)
{
    FlexGrid g;
    g.SetRows(5);
    g.SetCols(4);
    g.SetColWidth(1, 1200);
    EXPECT_EQ(g.ColWidth(1), 1200);
    g.SetColWidth(2, 1000);
    EXPECT_EQ(g.ColWidth(2), 1005);     // whole pixels
    g.SetColWidth(3, 0);
    EXPECT_EQ(g.ColWidth(3), 0);
    g.SetTextMatrix(2, 3, "隐藏");
    EXPECT_EQ(g.TextMatrix(2, 3), "隐藏");  // a hidden column still carries its text
    g.SetColWidth(3, 600);
    EXPECT_EQ(g.ColWidth(3), 600);

    g.SetRowHeight(2, 450);
    EXPECT_EQ(g.RowHeight(2), 450);
    g.SetRowHeightMin(600);
    EXPECT_EQ(g.RowHeight(2), 600);
    EXPECT_EQ(g.RowHeight(3), 600);
    g.SetRows(7);
    EXPECT_GE(g.RowHeight(6), 600);     // new rows too
}

TEST(FlexGrid, AddItemRemoveItemAndClear)
{
    FlexGrid g;
    g.SetFixedCols(0);
    g.SetCols(3);
    g.SetFormatString("^NO.|<名称|>数量");
    g.SetTextMatrix(1, 1, "第一");

    EXPECT_TRUE(g.AddItem("2\t可乐\t3"));
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 1), "可乐");
    EXPECT_EQ(g.TextMatrix(2, 2), "3");
    EXPECT_TRUE(g.AddItem("", 1));          // inserted before the first row
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(1, 1), "");
    EXPECT_EQ(g.TextMatrix(2, 1), "第一");
    EXPECT_FALSE(g.AddItem("x", 0));        // not into the fixed rows
    EXPECT_FALSE(g.AddItem("x", 9));

    EXPECT_TRUE(g.RemoveItem(1));
    EXPECT_EQ(g.TextMatrix(1, 1), "第一");
    EXPECT_FALSE(g.RemoveItem(0));          // a fixed row
    EXPECT_TRUE(g.RemoveItem(2));
    EXPECT_FALSE(g.RemoveItem(1));          // the last row below the fixed ones stays
    EXPECT_EQ(g.Rows(), 2);

    const int width = g.ColWidth(1);
    g.SetRows(4);
    g.SetTextMatrix(3, 2, "9");
    g.Clear();
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.Cols(), 3);
    EXPECT_EQ(g.TextMatrix(0, 1), "");      // headings too
    EXPECT_EQ(g.TextMatrix(3, 2), "");
    EXPECT_EQ(g.ColWidth(1), width);
    EXPECT_EQ(g.ColAlignment(2), flexAlignRightCenter);
}

TEST(FlexGrid, CurrentCellSelectionAndClicks)
{
    FlexGrid g;
    g.SetFixedCols(0);
    g.SetRows(6);
    g.SetCols(4);
    g.resize(400, 300);
    showActive(&g);

    g.SetRow(3);
    g.SetCol(1);
    EXPECT_EQ(g.currentRow(), 2);
    EXPECT_EQ(g.RowSel(), 3);
    g.SetRowSel(4);
    g.SetColSel(2);
    ASSERT_EQ(g.selectedRanges().size(), 1);
    EXPECT_EQ(g.selectedRanges().front().topRow(), 2);
    EXPECT_EQ(g.selectedRanges().front().bottomRow(), 3);
    EXPECT_EQ(g.selectedRanges().front().columnCount(), 2);

    // The whole row, as the report and list windows select it.
    g.SetRow(2);
    g.SetCol(0);
    g.SetRowSel(2);
    g.SetColSel(g.Cols() - 1);
    EXPECT_EQ(g.selectedRanges().front().columnCount(), 4);

    // A click moves the current cell.
    QSignalSpy moved(&g, &FlexGrid::RowColChange);
    QSignalSpy clicked(&g, &FlexGrid::Click);
    const QRect r = g.visualRect(g.model()->index(4, 2));   // grid row 5, below the heading
    click(g.viewport(), r.center());
    EXPECT_EQ(g.Row(), 5);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.RowSel(), 5);
    EXPECT_GE(moved.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
}

namespace {

// A grid headed like a summary: two marker/code columns over both heading rows, then two
// groups of 数量 and 金额.
void headSummaryGrid(FlexGrid& g)
{
    g.resize(600, 300);
    g.SetCols(6);
    g.SetRows(12);
    g.SetFixedRows(2);
    const char* top[] = {"标志", "编号", "期初", "期初", "本期", "本期"};
    const char* second[] = {"标志", "编号", "数量", "金额", "数量", "金额"};
    for (int c = 0; c < 6; ++c) {
        g.SetTextMatrix(0, c, top[c]);
        g.SetTextMatrix(1, c, second[c]);
        g.SetColWidth(c, 1200);
    }
    for (int r = 2; r < 12; ++r)
        g.SetTextMatrix(r, 1, "A01");   // equal data cells never merge
    g.SetMergeRow(0, true);
    g.SetMergeCol(0, true);
    g.SetMergeCol(1, true);
}

} // namespace

TEST(FlexGrid, MergedHeadingsSpanEqualNeighbours)
{
    FlexGrid g;
    headSummaryGrid(g);
    g.show();
    QHeaderView* header = g.horizontalHeader();
    const int band = header->height() / 2;
    ASSERT_GT(band, 0);

    struct Case {
        int row, col;
        int firstRow, firstCol, lastRow, lastCol;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 0},   // down both heading rows
        {1, 1, 0, 1, 1, 1},
        {0, 2, 0, 2, 0, 3}, {0, 3, 0, 2, 0, 3},   // across the group
        {0, 5, 0, 4, 0, 5},
        {1, 2, 1, 2, 1, 2}, {1, 4, 1, 4, 1, 4},   // equal 数量 texts apart: no merging
    };
    for (const Case& k : cases) {
        const FlexGrid::HeadingCell cell = g.HeadingCellAt(k.row, k.col);
        const auto where = testing::Message() << k.row << "," << k.col;
        EXPECT_EQ(cell.Row, k.firstRow) << where;
        EXPECT_EQ(cell.Col, k.firstCol) << where;
        EXPECT_EQ(cell.LastRow, k.lastRow) << where;
        EXPECT_EQ(cell.LastCol, k.lastCol) << where;
        int width = 0;
        for (int c = k.firstCol; c <= k.lastCol; ++c)
            width += g.columnWidth(c);
        EXPECT_EQ(cell.Rect, QRect(header->sectionViewportPosition(k.firstCol), k.firstRow * band, width,
                                   (k.lastRow - k.firstRow + 1) * band))
            << where;
    }
    // The second heading row is drawn by the header, so it stays in sight over the scrolled rows.
    EXPECT_TRUE(g.isRowHidden(0));
    EXPECT_EQ(g.TextMatrix(1, 2), "数量");
    g.scrollToBottom();
    EXPECT_EQ(g.HeadingCellAt(1, 2).Rect.top(), band);

    // A hidden column leaves its group: the caption spans what shows.
    g.SetColWidth(3, 0);
    EXPECT_EQ(g.HeadingCellAt(0, 2).Rect.width(), g.columnWidth(2));
    g.SetColWidth(2, 0);
    EXPECT_TRUE(g.HeadingCellAt(0, 2).Rect.isEmpty());
    EXPECT_EQ(g.HeadingCellAt(0, 4).Rect.left(), g.HeadingCellAt(0, 1).Rect.right() + 1);
    g.SetColWidth(2, 1200);
    g.SetColWidth(3, 1200);

    // Changed texts change the spans; merging off gives the heading row back to the table.
    g.SetTextMatrix(0, 3, "期末");
    EXPECT_EQ(g.HeadingCellAt(0, 2).LastCol, 2);
    g.SetMergeRow(0, false);
    g.SetMergeCol(0, false);
    EXPECT_EQ(g.HeadingCellAt(0, 5).Col, 5);   // cells of their own
    EXPECT_EQ(g.HeadingCellAt(1, 1).Row, 0);   // column 1 still merges
    g.SetMergeCol(1, true);
    g.SetMergeCol(1, false);
    EXPECT_FALSE(g.isRowHidden(0));
    EXPECT_TRUE(g.HeadingCellAt(1, 2).Rect.isEmpty());   // row 1 is a table row again
}

TEST(FlexGrid, MergedHeadingShowsNoBorderInsideItsCells)
{
    FlexGrid g;
    headSummaryGrid(g);
    g.show();
    QHeaderView* header = g.horizontalHeader();
    const QImage image = header->grab().toImage();
    const int band = header->height() / 2;
    // The border inside 期初 shows only in the 数量|金额 row; the border after the group in both.
    const auto border = [&](int col, int y) {
        const int x = header->sectionViewportPosition(col) - 1;
        return image.pixel(x, y) != image.pixel(x - 4, y);
    };
    EXPECT_FALSE(border(3, 2));
    EXPECT_TRUE(border(3, band + 2));
    EXPECT_TRUE(border(4, 2));
    EXPECT_TRUE(border(4, band + 2));
}
