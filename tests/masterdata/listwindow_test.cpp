// The list window's rules without widgets: result words, the pick return, the statistics
// rows and the resize arithmetic.
#include "masterdata/listwindow.h"

#include "common/testing.h"

namespace {

// A word already present is skipped, so the result keeps the order of first appearance: CANCEL,
// UPDATE, ADD, OK.
TEST(ResultWords, EachWordIsAppendedOnce)
{
    QString result;
    for (const char* word : {"CANCEL", "UPDATE", "ADD", "UPDATE", "ADD", "OK", "OK"})
        AppendResultWord(result, QString::fromUtf8(word));
    EXPECT_EQ(result, QStringLiteral("CANCELUPDATEADDOK"));
}

// Entry 0 of texts is the flag and is never written, and grid columns 1 to 4 fill out[0] to
// out[3]. With 3 columns only A and B are written and the rest keep their old text. A row that is
// not a data row clears all four whatever the column count.
TEST(PickReturn, DataRowsFillTheColumnsTheGridHasAndOtherRowsClearAll)
{
    struct Case {
        bool dataRow;
        int columns;
        QStringList expected;
    };
    const QStringList texts = {"flag", "A", "B", "C", "D"};
    const std::vector<Case> cases = {
        {true, 5, {"A", "B", "C", "D"}},
        {true, 21, {"A", "B", "C", "D"}},
        {true, 3, {"A", "B", "old3", "old4"}},
        {true, 2, {"A", "old2", "old3", "old4"}},
        {false, 5, {"", "", "", ""}},
        {false, 2, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        QString cols[4] = {"old1", "old2", "old3", "old4"};
        QString* out[4] = {&cols[0], &cols[1], &cols[2], &cols[3]};
        WritePickColumns(c.dataRow, texts.mid(0, std::min<int>(5, c.columns)), c.columns, out);
        EXPECT_EQ(QStringList(std::begin(cols), std::end(cols)), c.expected);
    }
}

// Each group becomes "name\tcount", followed by an empty line and 合计 with the sum: 3 + 12 + 1 =
// 16. Empty input still gives the empty line and 合计 0.
TEST(GroupCounts, TotalFollowsAnEmptyRow)
{
    EXPECT_EQ(GroupCountRows({{"其他人员", "3"}, {"系统操作员", "12"}, {"", "1"}}),
              QStringList({"其他人员\t3", "系统操作员\t12", "\t1", "", "合计\t16"}));
    EXPECT_EQ(GroupCountRows({}), QStringList({"", "合计\t0"}));
}

TEST(FillerRows, FewDataRowsAreFilledUpToTheVisibleHeight)
{
    // Fewer data rows than the 9 visible give 12 grid rows, three more than visible. At or above
    // the visible count the result is -1, which leaves the grid's rows alone.
    EXPECT_EQ(FillerGridRows(0, 9, 2), 12);
    EXPECT_EQ(FillerGridRows(8, 9, 2), 12);
    EXPECT_EQ(FillerGridRows(9, 9, 2), -1);
    EXPECT_EQ(FillerGridRows(40, 16, 2), -1);
}

TEST(Resize, PanelAndGridFollowTheTabStrip)
{
    ListResizeInput in;
    in.InnerWidth = 10000;
    in.InnerHeight = 6000;
    in.TabLeft = 105;
    in.TabTop = 90;
    in.FrameWidth = 1275;
    in.FrameHeight = 2475;
    in.GridDesignTop = 510;
    in.GridLeft = 225;
    in.RowHeight = 300;
    in.RowCount = 3;
    ListResizeResult r = ResizeListWindow(in);
    EXPECT_EQ(r.TabWidth, 9790);
    EXPECT_EQ(r.TabHeight, 5810);
    // The tall strip's top is 510 × 1.3 = 663.
    EXPECT_EQ(r.FrameTop, 663);                       // a tall strip lowers the panel by 1.3
    EXPECT_EQ(r.FrameLeft, 9790 + 105 - 1275 - 100);
    EXPECT_EQ(r.GridTop, 663);
    EXPECT_EQ(r.GridWidth, r.FrameLeft - 225 - 200);
    EXPECT_EQ(r.GridHeight, 5810 + 90 - 50 - 663);
    // The grid height is 5810 + 90 - 50 - 663 = 5187. Dividing by 300 gives 17 in integer
    // division, and 17 - 2 + 1 gives 16 visible rows.
    EXPECT_EQ(r.VisibleRows, (5810 + 90 - 50 - 663) / 300 - 2 + 1);
    EXPECT_EQ(r.GridRows, r.VisibleRows + 3);
    EXPECT_EQ(r.RefreshLeft, r.FrameLeft);

    // A short strip keeps the designed top; many rows leave the grid's rows alone; the
    // statistics grid widens the panel and stands below it.
    in.InnerHeight = 4000;
    in.RowCount = 100;
    in.StatsVisible = true;
    in.StatsWidth = 1560;
    r = ResizeListWindow(in);
    // With an inner height of 4000 the strip counts as short, so the panel stays at its designed
    // top of 510.
    EXPECT_EQ(r.FrameTop, 510);
    EXPECT_EQ(r.GridRows, -1);
    EXPECT_EQ(r.FrameWidth, 1560);
    EXPECT_EQ(r.FrameLeft, 9790 + 105 - 1560 - 100);
    EXPECT_EQ(r.StatsLeft, r.FrameLeft);
    // The statistics grid starts 100 below the panel's bottom: 510 + 2475 + 100 = 3085.
    EXPECT_EQ(r.StatsTop, 510 + 2475 + 100);
    EXPECT_EQ(r.StatsHeight, r.GridHeight - 2475 - 200);
}

} // namespace
