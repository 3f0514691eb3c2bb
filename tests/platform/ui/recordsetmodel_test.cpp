// The read-only list model over a recordset and its view: cells and headings, the window's
// cursor left where it was by every read, finding rows, refreshing after the recordset changed,
// and the view keeping the cursor on the operator's row.
#include "common/testing.h"
#include "platform/db/dbtesting.h"
#include "platform/ui/recordsetmodel.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using namespace testing_support;

namespace {

// Fixture for the model and view tests. Each test gets a fresh four-row table and a recordset over
// it, and the tests rely on the rows coming back as A01, A02, b03, B04 (rows 0 to 3).
class RecordsetModelTest : public dbtest::DbTest {
protected:
    // The recordset that the model reads. Tests move its cursor directly and check with cursor()
    // that the model put it back.
    db::Recordset rs;

    void SetUp() override
    {
        DbTest::SetUp();
        // One column of each kind (text, currency, double, date and memo), so that formatting and
        // alignment can be checked per kind.
        exec("CREATE TABLE MMUnit (FNO TEXT(10) PRIMARY KEY, FName TEXT(20), FPrice CURRENCY, FQty DOUBLE, "
             "FDate DATETIME, FNote MEMO)");
        exec("INSERT INTO MMUnit VALUES ('A01', '可乐', 3.5, 12, #2024-05-01 08:30:00#, NULL)");
        exec("INSERT INTO MMUnit VALUES ('A02', '雪碧', 3, 0.25, #2024-05-02#, '冰')");
        // The lower-case FNO lets FindRow show that case is ignored. The null date and the empty
        // note both have to show as empty cells.
        exec("INSERT INTO MMUnit VALUES ('b03', 'Beer', 8, -1, NULL, '')");
        exec("INSERT INTO MMUnit VALUES ('B04', '啤酒', 6, 2, NULL, NULL)");
        ASSERT_TRUE(rs.Open("SELECT * FROM MMUnit ORDER BY FNO", conn));
    }

    // Where the window's cursor is: "BOF", "EOF" or the row's FNO.
    QString cursor()
    {
        // Bof is tested before Eof, so a cursor for which both hold reads as "BOF".
        if (rs.Bof()) return "BOF";
        if (rs.Eof()) return "EOF";
        return rs.Fields("FNO").Value().toString();
    }
};

} // namespace

TEST_F(RecordsetModelTest, CellsHeadingsAndAlignment)
{
    RecordsetModel m;
    m.SetRecordset(&rs);
    ASSERT_EQ(m.rowCount(), 4);
    ASSERT_EQ(m.columnCount(), 6);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "FName");

    // Replaces the default columns with the listed ones. An entry gives a field, a heading, an
    // optional alignment and an optional formatter. "fprice" still finds FPrice. Its formatter
    // turns 0 into an empty cell and 3.5 into "3.50".
    m.SetRecordset(&rs, {{"FName", "名称"},
                         {"fprice", "单价", {}, [](const vb::Variant& v) { return v.toCurrency().toDouble() == 0 ? QString() : vb::Format(v, "0.00"); }},
                         {"FQty", "数量"},
                         {"FDate", "日期"},
                         {"FNote", "备注"},
                         {"FMissing", "无此列"},
                         {"FNO", "编码", Qt::AlignHCenter}});
    // Seven entries make seven columns. FMissing names no field but still gets a column.
    EXPECT_EQ(m.columnCount(), 7);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "名称");
    EXPECT_FALSE(m.headerData(0, Qt::Vertical).isValid());
    // ColumnOf ignores case, so "fno" finds column 6. An unknown field gives -1.
    EXPECT_EQ(m.ColumnOf("fno"), 6);
    EXPECT_EQ(m.ColumnOf("FID"), -1);

    auto rowText = [&](int row) {
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c)
            cells << m.data(m.index(row, c)).toString();
        return cells.join('|');
    };
    // Row 0 traced: 3.5 through the formatter becomes "3.50", and 12 shows without decimals. The
    // date keeps its time, and the null note and the missing column stay empty.
    EXPECT_EQ(rowText(0), "可乐|3.50|12|2024-05-01 08:30:00|||A01");
    EXPECT_EQ(rowText(1), "雪碧|3.00|0.25|2024-05-02|冰||A02");
    EXPECT_EQ(rowText(3), "啤酒|6.00|2||||B04");   // Null and a missing field show empty
    EXPECT_EQ(rowText(2), "Beer|8.00|-1||||b03");

    auto align = [&](int row, int col) {
        return Qt::Alignment(m.data(m.index(row, col), Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    };
    // Alignment comes from the field's kind unless the column names its own.
    EXPECT_EQ(align(0, 0), Qt::AlignLeft);      // text
    EXPECT_EQ(align(0, 1), Qt::AlignRight);     // amount
    EXPECT_EQ(align(0, 2), Qt::AlignRight);     // quantity
    EXPECT_EQ(align(0, 3), Qt::AlignLeft);      // date
    EXPECT_EQ(align(0, 6), Qt::AlignHCenter);   // as the column says

    EXPECT_EQ(m.Value(1, "FQty").toDouble(), 0.25);
    // Row 9 is past the end, and reading it gives a null Variant instead of failing.
    EXPECT_TRUE(m.Value(9, 0).isNull());
    EXPECT_FALSE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(RecordsetModelTest, ReadingNeverMovesTheWindowsCursor)
{
    RecordsetModel m;
    m.SetRecordset(&rs);
    // The cursor wherever the window left it: on a row, before the first, after the last.
    const std::function<void()> places[] = {
        [&] { rs.MoveFirst(); rs.MoveNext(); },
        [&] { rs.MoveFirst(); rs.MovePrevious(); },
        [&] { rs.MoveLast(); rs.MoveNext(); },
        [&] { rs.MoveLast(); },
    };
    // Each placement is followed by every kind of read, a wrapping FindRow among them. The cursor
    // must come back exactly where the placement left it.
    for (const auto& place : places) {
        place();
        const QString before = cursor();
        m.data(m.index(3, 1));
        m.Value(0, "FName");
        m.Text(2, 0);
        m.FindRow(1, "啤", 0);
        m.FindRow(1, "nothing", 1, RecordsetModel::Match::Prefix, true);
        EXPECT_EQ(cursor(), before);
    }
    // The last placement left the cursor on the last row, so CurrentRow reports 3.
    EXPECT_EQ(m.CurrentRow(), 3);
    ASSERT_TRUE(m.MoveTo(1));
    EXPECT_EQ(cursor(), "A02");
    // MoveTo past the last row (4 of 0..3) fails and does not move the cursor.
    EXPECT_FALSE(m.MoveTo(4));
    EXPECT_EQ(cursor(), "A02");
}

TEST_F(RecordsetModelTest, FindRow)
{
    RecordsetModel m;
    m.SetRecordset(&rs, {{"FNO", "编码"}, {"FName", "名称"}});
    using M = RecordsetModel::Match;
    // One search: the model column, the text, the starting row, the kind of match, whether to
    // wrap, and the row expected (-1 for none).
    struct Case {
        int column;
        QString text;
        int from;
        M match;
        bool wrap;
        int row;
    } cases[] = {
        {0, "B", 0, M::Prefix, false, 2},     // without regard to case
        {0, "b0", 3, M::Prefix, false, 3},    // from a later row
        {0, "A", 2, M::Prefix, false, -1},    // nothing after it
        {0, "A", 2, M::Prefix, true, 0},      // round to the top
        {0, "A0", 0, M::Exact, false, -1},
        {0, "b04", 0, M::Exact, false, 3},
        {1, "雪", 0, M::Prefix, false, 1},
        {1, "", 1, M::Prefix, false, 1},
        {2, "A", 0, M::Prefix, false, -1},    // no such column
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.FindRow(c.column, c.text, c.from, c.match, c.wrap), c.row) << c.text.toStdString() << " from " << c.from;
}

TEST_F(RecordsetModelTest, RefreshShowsWhatTheRecordsetHoldsNow)
{
    RecordsetModel m;
    m.SetRecordset(&rs, {{"FNO", "编码"}, {"FName", "名称"}});
    EXPECT_EQ(m.Text(0, 1), "可乐");   // the row is read once and kept

    exec("UPDATE MMUnit SET FName = '百事' WHERE FNO = 'A01'");
    exec("INSERT INTO MMUnit (FNO, FName) VALUES ('A00', '新')");
    // Requery alone is not enough; the model shows the new contents only after Refresh. A00 sorts
    // first, so A01 moves down to row 1.
    ASSERT_TRUE(rs.Requery());
    m.Refresh();
    ASSERT_EQ(m.rowCount(), 5);
    EXPECT_EQ(m.Text(0, 1), "新");
    EXPECT_EQ(m.Text(1, 1), "百事");

    // MoveTo(0) puts the recordset's cursor on A00 so that Delete removes that row. After Refresh,
    // A01 is row 0 again.
    ASSERT_TRUE(m.MoveTo(0));
    ASSERT_TRUE(rs.Delete());
    m.Refresh();
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.Text(0, 0), "A01");

    // After the recordset is closed, Refresh leaves no rows and no current row.
    rs.Close();
    m.Refresh();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.CurrentRow(), -1);
}

TEST_F(RecordsetModelTest, AnOpenEditIsNeitherWrittenNorLost)
{
    RecordsetModel m;
    m.SetRecordset(&rs, {{"FNO", "编码"}, {"FName", "名称"}});
    ASSERT_TRUE(m.MoveTo(1));
    // Assigning a field starts an edit on A02. The reads that follow must neither save it nor drop
    // it, and the cursor must stay on A02 for CancelUpdate.
    rs.Fields("FName") = vb::Variant(QStringLiteral("改过"));
    m.Text(3, 1);
    m.FindRow(1, "啤");
    EXPECT_EQ(rs.GetEditMode(), db::adEditInProgress);
    EXPECT_EQ(dbtest::rows(conn, "SELECT FName FROM MMUnit WHERE FNO = 'A02'"), QStringList{"雪碧"});
    ASSERT_TRUE(rs.CancelUpdate());
    EXPECT_EQ(cursor(), "A02");
}

TEST_F(RecordsetModelTest, ViewKeepsTheCursorOnTheOperatorsRow)
{
    RecordsetView v;
    v.resize(400, 300);
    // The cursor is on the last row before the view is given the recordset, so the view starts on
    // row 3.
    rs.MoveLast();
    v.SetRecordset(&rs, {{"FNO", "编码"}, {"FName", "名称"}, {"FNote", "备注"}});
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    EXPECT_EQ(v.CurrentRow(), 3);   // where the window's cursor was

    // Up and Ctrl+Home each move the cursor once, so RowColChange fires twice.
    QSignalSpy moved(&v, &RecordsetView::RowColChange);
    v.setFocus();
    QTest::keyClick(&v, Qt::Key_Up);
    EXPECT_EQ(cursor(), "b03");
    QTest::keyClick(&v, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(cursor(), "A01");
    EXPECT_EQ(moved.count(), 2);

    // A successful search moves the window's cursor to the found row. A failed search leaves it
    // where it was.
    ASSERT_TRUE(v.FindAndSelect(1, "啤"));
    EXPECT_EQ(cursor(), "B04");
    EXPECT_FALSE(v.FindAndSelect(1, "没有"));
    EXPECT_EQ(cursor(), "B04");

    // Width 0 hides the column. 1500 is shown at a fifteenth of that, 100.
    v.SetColWidth(2, 0);
    EXPECT_TRUE(v.isColumnHidden(2));
    v.SetColWidth(1, 1500);
    EXPECT_EQ(v.columnWidth(1), 100);

    // A double click on row 1 is reported once and also moves the cursor to A02.
    QSignalSpy picked(&v, &RecordsetView::DblClick);
    const QRect cell = v.visualRect(v.Model()->index(1, 0));
    QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(cursor(), "A02");

    // A new recordset whose cursor is at BOF starts on the first row.
    db::Recordset empty;
    // The query matches nothing, so the view has no current row.
    ASSERT_TRUE(empty.Open("SELECT * FROM MMUnit WHERE FNO = 'none'", conn));
    v.SetRecordset(&empty);
    EXPECT_EQ(v.CurrentRow(), -1);
    v.SetRecordset(&rs);
    // The cursor is put before the first row. Refresh then puts the view on row 0 and moves the
    // window's cursor to A01 to match.
    rs.MoveFirst();
    rs.MovePrevious();
    v.Refresh();
    EXPECT_EQ(v.CurrentRow(), 0);
    EXPECT_EQ(cursor(), "A01");
}
