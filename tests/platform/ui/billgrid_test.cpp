// The bill grid: the lines' number texts and exact totals, and the grid driven by keys in a
// window's input chain — typing into cells, Enter and the arrows across editable, read-only
// and hidden columns, a refused value keeping the focus, lines added and deleted, the totals
// following.
#include "common/testing.h"
#include "platform/ui/billgrid.h"
#include "platform/ui/vbform.h"
#include "platform/vbrt/vbrt.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testing_support;

namespace {

enum Col { cNo, cCode, cName, cPrice, cQty, cAmount, cFlag, cNote };

std::vector<BillColumn> billColumns()
{
    using K = BillColumn::Kind;
    return {
        {"NO", "NO.", 500, K::LineNumber},
        {"FIncode", "商品编码", 1500, K::Text, 0, true, false, {}, 20},
        {"FName", "商品名称", 2000},
        {"FPrice", "单价", 1000, K::Number, 2, true},
        {"FQty", "数量", 900, K::Number, 0, true},
        {"FAmount", "金额", 1200, K::Number, 2, false, true},
        {"FFlag", "", 0, K::Text, 0, true},   // hidden, though editable: never reached
        {"FNote", "备注", 1500, K::Text, 0, true},
    };
}

// A bill window in miniature: a header box, the grid and a button in one input chain; the
// window's checks and its line arithmetic answer the grid's events.
class BillWindow : public QDialog {
public:
    VbForm form{this};
    BillLines lines{billColumns()};
    std::vector<QLineEdit*> txtField;
    std::vector<BillGrid*> grid;
    std::vector<QPushButton*> cmd;

    BillWindow()
    {
        resize(900, 400);
        txtField.push_back(new QLineEdit(this));
        txtField[0]->setGeometry(10, 10, 120, 24);
        grid.push_back(new BillGrid(this));
        grid[0]->setGeometry(10, 40, 860, 300);
        grid[0]->SetLines(&lines);
        grid[0]->SetTotalsCaption(cName, "合    计");
        cmd.push_back(new QPushButton("保存", this));
        cmd[0]->setGeometry(10, 350, 80, 28);
        form.addArray("txtField", 0, txtField);
        form.addArray("FG", 100, grid);
        form.addArray("cmd", 200, cmd);
        form.setChain({{0, 100, -1}, {100, 200, 0}, {200, 0, 100}});

        grid[0]->SetCellCheck([this](int line, int column, QString& text) {
            if (column == cCode) {
                if (text.trimmed().isEmpty()) {
                    MsgBox("没有指定商品！", vbInformation, "提示");
                    return false;
                }
                text = text.trimmed().toUpper();
                lines.SetText(line, cName, "商品" + text);
                lines.SetText(line, cFlag, "Y");
            }
            if (column == cQty && vb::Val(text) == 0) {
                MsgBox("数量不能为零。", vbInformation, "提示");
                return false;
            }
            return true;
        });
        QObject::connect(grid[0], &BillGrid::CellChanged, this, [this](int line, int column) {
            if (column != cPrice && column != cQty)
                return;
            // price × quantity exactly, from the cells' exact numbers
            const __int128 raw = __int128(lines.Number(line, cPrice).raw) * lines.Number(line, cQty).raw / 10000;
            lines.SetText(line, cAmount, lines.FormatNumber(cAmount, vb::Currency::fromRaw(qint64(raw))));
        });
        grid[0]->AddLine();   // a new bill starts with its first line open
    }
};

class BillGridTest : public ::testing::Test {
protected:
    BillWindow w;
    BillGrid& g = *w.grid[0];
    void SetUp() override
    {
        showActive(&w);
        w.txtField[0]->setFocus();
    }
    QWidget* focus() { return focused(&w); }
    QString line(int l)
    {
        QStringList cells;
        for (int c = 0; c < w.lines.ColumnCount(); ++c)
            cells << w.lines.Text(l, c);
        return cells.join('|');
    }
    std::pair<int, int> cell() { return {g.CurrentLine(), g.CurrentColumn()}; }
    // Types into the cell and presses Enter.
    void enter(const QString& text)
    {
        typeText(&w, text);
        pressEnter(&w);
    }
};

} // namespace

TEST(BillLines, NumberTextsAndExactTotals)
{
    BillLines lines(billColumns());
    struct Case {
        int column;
        QString typed;
        QString stored;
    } cases[] = {
        {cPrice, "12.346", "12.35"}, {cPrice, "12.345", "12.34"},   // half to even, as Round
        {cPrice, ".5", "0.50"},      {cPrice, "-0.004", "0.00"},
        {cPrice, "-2", "-2.00"},     {cQty, "2.6", "3"},
        {cQty, "", ""},              {cNote, "  备注 ", "  备注 "},
        {cNo, "9", "1"},             // the line number is never written
    };
    lines.AddLine();
    for (const Case& c : cases) {
        lines.SetText(0, c.column, c.typed);
        EXPECT_EQ(lines.Text(0, c.column), c.stored) << c.typed.toStdString();
    }

    // Ten lines of 0.10 and one of 0.01: an exact sum, which a sum of doubles is not.
    lines.Clear();
    for (int i = 0; i < 10; ++i)
        lines.SetText(lines.AddLine(), cAmount, "0.1");
    lines.SetText(lines.AddLine(), cAmount, "0.01");
    EXPECT_EQ(lines.Total(cAmount).raw, 10100);
    EXPECT_EQ(lines.FormatNumber(cAmount, lines.Total(cAmount)), "1.01");
    lines.SetText(lines.AddLine(), cAmount, "-3");
    EXPECT_EQ(lines.FormatNumber(cAmount, lines.Total(cAmount)), "-1.99");

    lines.InsertLine(0);
    lines.SetText(0, "fincode", "A");
    EXPECT_EQ(lines.Text(0, cNo), "1");
    EXPECT_EQ(lines.Text(1, cNo), "2");
    EXPECT_TRUE(lines.RemoveLine(0));
    EXPECT_FALSE(lines.RemoveLine(lines.Count()));
    EXPECT_EQ(lines.Text(0, cCode), "");
    EXPECT_EQ(lines.Column("FQTY"), cQty);
    EXPECT_EQ(lines.Column("FNone"), -1);
}

TEST_F(BillGridTest, TypingAcrossCellsWithEnterSkipsReadOnlyAndHiddenColumns)
{
    pressEnter(&w);   // the chain: header box → grid
    ASSERT_EQ(focus()->parentWidget() == g.viewport() ? static_cast<QWidget*>(&g) : focus(), &g);
    EXPECT_EQ(cell(), std::make_pair(0, int(cCode)));

    enter("a01");   // typing opens the editor; Enter writes through the check and moves on
    EXPECT_EQ(cell(), std::make_pair(0, int(cPrice)));   // past the read-only name
    ASSERT_NE(g.Editor(), nullptr);                     // the next editable cell is open
    typeText(&w, "12.346");             // the third decimal is refused
    pressEnter(&w);
    enter("2");
    EXPECT_EQ(cell(), std::make_pair(0, int(cNote)));    // past the amount and the hidden column
    enter("冰镇");
    EXPECT_EQ(line(0), "1|A01|商品A01|12.34|2|24.68|Y|冰镇");
    EXPECT_EQ(cell(), std::make_pair(1, int(cCode)));    // Enter after the last cell: a new line
    EXPECT_EQ(w.lines.Count(), 2);

    enter("b02");
    enter("5");
    enter("-2");
    EXPECT_EQ(line(1), "2|B02|商品B02|5.00|-2|-10.00|Y|");
    EXPECT_EQ(g.TotalsText(cAmount), "14.68");
    EXPECT_EQ(g.TotalsText(cName), "合    计");
    EXPECT_EQ(g.TotalsText(cQty), "");   // not a totalled column
    EXPECT_TRUE(Boxes().boxes().empty());

    // The number editors take only numbers of their decimals.
    pressEsc(&w);                       // leaves the note unchanged
    EXPECT_EQ(g.Editor(), nullptr);
    g.SetCurrentCell(1, cQty);
    typeText(&w, "x1.5");
    ASSERT_NE(g.Editor(), nullptr);
    EXPECT_EQ(g.Editor()->text(), "15");
    pressEsc(&w);                       // Esc restores the cell
    EXPECT_EQ(w.lines.Text(1, cQty), "-2");
    EXPECT_EQ(focus(), &g);
}

TEST_F(BillGridTest, RefusedValueKeepsTheEditorAndTheFocus)
{
    pressEnter(&w);
    Boxes().expect("没有指定商品！");
    pressEnter(&w);                     // Enter on the empty code: opens the editor
    pressEnter(&w);                     // and writes nothing: refused
    ASSERT_NE(g.Editor(), nullptr);
    EXPECT_EQ(focus(), g.Editor());
    EXPECT_EQ(cell(), std::make_pair(0, int(cCode)));

    enter("c03");
    enter("1");
    Boxes().expect("数量不能为零。");
    enter("0");
    EXPECT_EQ(focus(), g.Editor());
    EXPECT_EQ(cell(), std::make_pair(0, int(cQty)));
    EXPECT_EQ(w.lines.Text(0, cQty), "");

    // The arrows do not get past a refused value either, nor does a click on another cell.
    Boxes().expect("数量不能为零。");
    pressUp(&w);
    EXPECT_EQ(cell(), std::make_pair(0, int(cQty)));
    Boxes().expect("数量不能为零。");
    click(g.viewport(), g.visualRect(g.model()->index(0, cCode)).center());
    EXPECT_EQ(cell(), std::make_pair(0, int(cQty)));
    EXPECT_EQ(focus(), g.Editor());

    enter("3");
    EXPECT_EQ(line(0), "1|C03|商品C03|1.00|3|3.00|Y|");
}

TEST_F(BillGridTest, ArrowsStayInTheGridAndMoveBetweenLinesAndVisibleCells)
{
    for (const char* code : {"a", "b", "c"}) {
        w.lines.SetText(w.lines.Count() - 1, cCode, code);
        w.lines.SetText(w.lines.Count() - 1, cQty, "1");
        if (w.lines.Count() < 3)
            w.lines.AddLine();
    }
    g.setFocus();
    g.SetCurrentCell(0, cQty);
    pressDown(&w);
    pressDown(&w);
    pressDown(&w);                      // no line below the last: it stays
    EXPECT_EQ(cell(), std::make_pair(2, int(cQty)));
    pressUp(&w);
    EXPECT_EQ(cell(), std::make_pair(1, int(cQty)));
    EXPECT_EQ(focus(), &g);             // the chain never took the arrows

    pressKey(&w, Qt::Key_Right);
    pressKey(&w, Qt::Key_Right);
    EXPECT_EQ(cell(), std::make_pair(1, int(cNote)));   // over the hidden column
    pressKey(&w, Qt::Key_Left);
    EXPECT_EQ(cell(), std::make_pair(1, int(cAmount)));

    // Up and Down from an open editor write its value and move.
    g.SetCurrentCell(1, cQty);
    typeText(&w, "7");
    pressDown(&w);
    EXPECT_EQ(w.lines.Text(1, cQty), "7");
    EXPECT_EQ(cell(), std::make_pair(2, int(cQty)));
    EXPECT_EQ(g.Editor(), nullptr);

    // Tab leaves the grid for the next control.
    pressTab(&w);
    EXPECT_NE(focus(), &g);
}

TEST_F(BillGridTest, LinesAddedAndDeletedWithFillerRowsAndTotals)
{
    EXPECT_EQ(g.model()->rowCount(), 6);           // one line and five blank rows
    EXPECT_FALSE(g.model()->flags(g.model()->index(3, cCode)) & Qt::ItemIsSelectable);
    for (int i = 0; i < 7; ++i) {
        const int l = i == 0 ? 0 : g.AddLine();
        w.lines.SetText(l, cCode, QString("G%1").arg(i));
        w.lines.SetText(l, cAmount, QString::number(i + 1));
    }
    EXPECT_EQ(g.model()->rowCount(), 7);           // more lines than filler rows
    EXPECT_EQ(g.TotalsText(cAmount), "28.00");

    g.setFocus();
    g.SetCurrentCell(1, cCode);
    pressKey(&w, Qt::Key_Delete);
    EXPECT_EQ(w.lines.Count(), 6);
    EXPECT_EQ(line(1), "2|G2||||3.00||");          // renumbered
    EXPECT_EQ(g.TotalsText(cAmount), "26.00");
    EXPECT_EQ(cell(), std::make_pair(1, int(cCode)));

    g.SetCurrentCell(5, cCode);
    pressKey(&w, Qt::Key_Delete);                  // the last line: the one above becomes current
    EXPECT_EQ(cell(), std::make_pair(4, int(cCode)));
    EXPECT_EQ(g.model()->rowCount(), 6);

    // A click on a blank row neither selects it nor deletes anything with Del.
    w.lines.Clear();
    EXPECT_EQ(g.TotalsText(cAmount), "0.00");
    click(g.viewport(), g.visualRect(g.model()->index(2, cCode)).center());
    EXPECT_EQ(g.CurrentLine(), -1);
    pressKey(&w, Qt::Key_Delete);
    EXPECT_EQ(w.lines.Count(), 0);

    // A locked grid opens no editor.
    VbForm::SetLocked(&g, true);
    g.AddLine();
    g.SetCurrentCell(0, cCode);
    typeText(&w, "z");
    EXPECT_EQ(g.Editor(), nullptr);
    EXPECT_EQ(w.lines.Text(0, cCode), "");
}

TEST_F(BillGridTest, TheHeadingRowStaysAboveTheLinesAndTheTotalsBeneath)
{
    // Resized and with a taller heading row, as a window sets it: the first line is drawn
    // under the headings, not over them.
    for (int headingHeight : {0, 30}) {
        if (headingHeight)
            g.horizontalHeader()->setFixedHeight(headingHeight);
        g.resize(g.width() - 20, g.height() - 40);
        QApplication::processEvents();
        const QHeaderView* h = g.horizontalHeader();
        ASSERT_TRUE(h->isVisible());
        EXPECT_GE(g.viewport()->geometry().top(), h->geometry().bottom()) << headingHeight;
        EXPECT_GT(h->height(), 0);
        EXPECT_GE(h->geometry().top(), 0) << headingHeight;   // inside the grid, not above it
        EXPECT_LT(g.viewport()->geometry().bottom(), g.height() - g.fontMetrics().height()) << headingHeight;
    }
}
