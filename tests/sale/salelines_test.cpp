// The sale's line editor: committing, changing and deleting lines, their checks and messages,
// the cost of a line by its item's cost method, the count-card limits and the totals.
#include "sale/ui/frmsales.h"
#include "common/layoutcheck.h"
#include "sale/salefixture.h"
#include "sale/salemoney.h"
#include "sale/salesparam.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

using namespace testing_support;

namespace salelines_t {

// A line typed into the editor as the item look-up leaves it.
struct Typed {
    const char* code = "A01";
    const char* price = "10";
    const char* qty = "1";
    const char* mark = "";        // txtDetail(9)
    const char* limit = "";       // txtDetail(15)
    const char* method = "";      // txtGoods(3)
    const char* deduction = "";   // txtGoods(4)
    const char* cost = "6.5";     // txtDetail(4)
};

void fill(FrmSales& w, const Typed& t)
{
    w.txtDetail[0]->setText(QString::fromUtf8(t.code));
    w.txtGoods[0]->setText(QStringLiteral("品名"));
    w.txtDetail[1]->setText(QString::fromUtf8(t.price));
    w.txtDetail[2]->setText(QString::fromUtf8(t.qty));
    w.txtDetail[9]->setText(QString::fromUtf8(t.mark));
    w.txtDetail[15]->setText(QString::fromUtf8(t.limit));
    w.txtDetail[5]->setText(QString::fromUtf8(t.price));
    w.txtDetail[16]->setText(QStringLiteral("启用"));
    w.txtDetail[10]->setText(QStringLiteral("禁用"));
    w.txtGoods[3]->setText(QString::fromUtf8(t.method));
    w.txtGoods[4]->setText(QString::fromUtf8(t.deduction));
    w.txtDetail[4]->setText(QString::fromUtf8(t.cost));
}

// Adds a line as typed; true when it was committed.
bool add(FrmSales& w, const Typed& t)
{
    w.BeginAddRow();
    fill(w, t);
    return w.CommitDetailRow(w.st.RowMode);
}

// Loads grid row `row` into the editor, lets `change` alter it and commits the change.
bool change(FrmSales& w, int row, const std::function<void(FrmSales&)>& alter)
{
    if (!w.LoadRowToEditor(row))
        return false;
    w.BeginEditRow();
    alter(w);
    return w.CommitDetailRow(w.st.RowMode);
}


int gridRows(FrmSales& w)
{
    return w.FG->model()->rowCount();
}

} // namespace salelines_t

using namespace salelines_t;

// A line keeps its own item's cost method: changed later, after another item was looked up, its
// cost still follows its own method.
TEST_F(SaleWindowTest, ChangedLineIsCostedByItsOwnItemsMethod)
{
    settings(QStringLiteral("FSnprcType = '变价', FDecimalAvgPrc = 2"));
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FSnprcCard, FGoodsPropertyNo, "
                        "FCostOpt, FCostRebate, FAvgInprc) VALUES "
                        "('P01', '毛巾', '条', 20, 20, 1, '售价扣点法', '10%', 6), "
                        "('M01', '香皂', '块', 10, 10, 1, '移动加权法', '', 7)"));
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        const auto lookUp = [&](const char* code, const char* qty) {
            w.BeginAddRow();
            w.form.SetFocusByCode(100);
            typeText(&w, QString::fromUtf8(code));
            pressEnter(&w);
            w.txtDetail[2]->setText(QString::fromUtf8(qty));
            return w.CommitDetailRow(w.st.RowMode);
        };
        ASSERT_TRUE(lookUp("P01", "1"));
        EXPECT_EQ(w.Lines.Text(0, 9), QStringLiteral("18.00"));   // 20 less 10 per cent
        ASSERT_TRUE(lookUp("M01", "2"));
        EXPECT_EQ(AmountOf(w.Lines.Text(1, 9)), AmountOf(QStringLiteral("7")));
        EXPECT_EQ(w.txtGoods[3]->text(), QStringLiteral("移动加权法"));   // the last look-up's method

        // The first line repriced without looking its item up again.
        ASSERT_TRUE(change(w, 1, [](FrmSales& f) { f.txtDetail[1]->setText(QStringLiteral("30")); }));
        EXPECT_EQ(w.Lines.Text(0, 4), QStringLiteral("30"));
        EXPECT_EQ(w.Lines.Text(0, 9), QStringLiteral("27.00"));
        EXPECT_EQ(w.txtField[13]->text(), QStringLiteral("41.00"));   // 27 + 2 × 7
        // The second keeps its average cost whatever its price.
        ASSERT_TRUE(change(w, 2, [](FrmSales& f) { f.txtDetail[1]->setText(QStringLiteral("12")); }));
        EXPECT_EQ(AmountOf(w.Lines.Text(1, 9)), AmountOf(QStringLiteral("7")));
        EXPECT_EQ(w.st.LineCount, 2);
        EXPECT_EQ(w.st.RowMode, QStringLiteral("修改"));   // a committed change stays in 修改
        w.InitGrid(QStringLiteral("INIT"));
    }), OpenOutcome::Shown);
}

TEST_F(SaleWindowTest, LineCostByMethodAndDeduction)
{
    settings(QStringLiteral("FDecimalAvgPrc = 2"));
    const struct {
        const char* method;
        const char* deduction;
        const char* price;
        const char* cost;
    } cases[] = {
        {"售价扣点法", "5", "20", "15.00"},
        {"售价扣点法", " 5% ", "20", "19.00"},
        {"售价扣点法", "3%", "9.99", "9.69"},     // 9.6903
        {"售价扣点法", "2.345", "10", "7.66"},    // 7.655, half away from zero
        {"售价扣点法", "", "20", "20.00"},
        {"移动加权法", "5", "20", "6.5"},
        {"", "5%", "20", "6.5"},
    };
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.method) + "/" + c.deduction + "/" + c.price);
            ASSERT_TRUE(add(w, {.price = c.price, .method = c.method, .deduction = c.deduction}));
            EXPECT_EQ(w.Lines.Text(w.st.LineCount - 1, 9), QString::fromUtf8(c.cost));
        }
        w.InitGrid(QStringLiteral("INIT"));
    }), OpenOutcome::Shown);
}

// Refused lines say why and leave the grid as it was; a committed line's amount is rounded
// half away from zero to the amount decimals.
TEST_F(SaleWindowTest, LineChecksAndAmountRounding)
{
    const struct {
        const char* decimals;
        Typed typed;
        const char* message;   // null: committed
        int focus;             // control code after a refusal, −1 unchanged
        const char* amount;
    } cases[] = {
        {"2", {.code = ""}, "没有指定销售项！", 100, nullptr},
        {"2", {.code = "  "}, "没有指定销售项！", 100, nullptr},
        {"2", {.qty = "0"}, "数量不能为零。", 102, nullptr},
        {"2", {.qty = "abc"}, "数量不能为零。", 102, nullptr},
        {"2", {.price = "900000000000000", .qty = "1.0001"}, "销货金额超出范围。", -1, nullptr},
        {"2", {.price = "-450000000000000", .qty = "2.0001"}, "销货金额超出范围。", -1, nullptr},
        {"2", {.price = "450000000000000", .qty = "2"}, nullptr, 0, "900000000000000.00"},
        {"2", {.price = "3.335", .qty = "3"}, nullptr, 0, "10.01"},
        {"2", {.price = "10", .qty = "0.333"}, nullptr, 0, "3.33"},
        {"2", {.price = "2.0099", .qty = "0.5"}, nullptr, 0, "1.00"},    // 1.00495 rounded once
        {"4", {.price = "1.0001", .qty = "0.5"}, nullptr, 0, "0.5001"},  // 0.50005, half away from zero
        // A price is money: beyond four decimals it is read exactly and rounded half away from
        // zero to four (0.00005 is 0.0001, 0.00015 is 0.0002, where a double read gave 0.0001);
        // the amount is that price × the quantity, as the line is stored.
        {"2", {.price = "0.00005", .qty = "100"}, nullptr, 0, "0.01"},
        {"2", {.price = "0.00015", .qty = "100"}, nullptr, 0, "0.02"},
        {"2", {.code = "A01\r\n", .price = "10", .qty = "-2"}, nullptr, 0, "-20.00"},
        {"0", {.price = "2.5", .qty = "1"}, nullptr, 0, "3"},
        {"0", {.price = "-2.5", .qty = "1"}, nullptr, 0, "-3"},
    };
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.typed.code) + " " + c.typed.price + " × " + c.typed.qty);
            settings(QStringLiteral("FDecimalJE = ") + QString::fromUtf8(c.decimals));
            w.st.AmountDecimals = int(vb::Val(QString::fromUtf8(c.decimals)));
            w.InitGrid(QStringLiteral("INIT"));
            w.form.SetFocusByCode(103);
            QWidget* before = focused(&w);
            if (c.message)
                Boxes().expect(QString::fromUtf8(c.message));
            EXPECT_EQ(add(w, c.typed), c.message == nullptr);
            if (c.message) {
                EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
                EXPECT_EQ(Boxes().last().icon, vbInformation);
                EXPECT_EQ(w.st.LineCount, 0);
                EXPECT_EQ(w.Lines.Count(), 0);
                EXPECT_EQ(focused(&w), c.focus < 0 ? before : w.form.control(c.focus));
                continue;
            }
            EXPECT_EQ(w.st.LineCount, 1);
            EXPECT_EQ(w.Lines.Text(0, 1), QStringLiteral("A01"));
            EXPECT_EQ(w.Lines.Text(0, 6), QString::fromUtf8(c.amount));
            EXPECT_EQ(w.txtField[18]->text(), QString::fromUtf8(c.amount));
        }
        w.InitGrid(QStringLiteral("INIT"));
    }), OpenOutcome::Shown);
}

// Count-card lines of one item are tested together against the counts left on the card.
TEST_F(SaleWindowTest, CountCardLimitsOverSeveralLinesAndOnChange)
{
    const QString refusal = QStringLiteral("计次品项［C01］消费次数超出范围［3］。");
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        const Typed counted{.code = "C01", .price = "15", .qty = "2", .mark = "计次", .limit = "3"};
        ASSERT_TRUE(add(w, counted));
        Typed more = counted;
        Boxes().expect(refusal);
        EXPECT_FALSE(add(w, more));
        EXPECT_EQ(focused(&w), w.txtDetail[2]);
        EXPECT_EQ(w.st.LineCount, 1);
        more.qty = "1";
        ASSERT_TRUE(add(w, more));
        // Another item's count lines and ordinary lines of the same code do not count.
        ASSERT_TRUE(add(w, {.code = "C02", .qty = "1", .mark = "计次", .limit = "1"}));
        ASSERT_TRUE(add(w, {.code = "C01", .qty = "9"}));
        EXPECT_EQ(w.st.LineCount, 4);

        // A change is tested without its own old quantity.
        EXPECT_TRUE(change(w, 1, [](FrmSales& f) { f.txtDetail[2]->setText(QStringLiteral("2")); }));
        Boxes().expect(refusal);
        EXPECT_FALSE(change(w, 1, [](FrmSales& f) { f.txtDetail[2]->setText(QStringLiteral("3")); }));
        EXPECT_EQ(w.Lines.Text(0, 5), QStringLiteral("2"));
        EXPECT_EQ(w.txtField[25]->text(), QStringLiteral("55.00"));   // C01 (2 + 1) at 15, C02 1 at 10

        // A return gives counts back.
        w.st.BillDirection = -1;
        Typed back = counted;
        back.qty = "5";
        EXPECT_TRUE(add(w, back));
        w.st.BillDirection = 1;
        w.InitGrid(QStringLiteral("INIT"));
    }), OpenOutcome::Shown);
}

// Totals follow every added, changed and deleted line; the grid grows beyond its visible rows.
TEST_F(SaleWindowTest, TotalsAfterAddChangeAndDelete)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        w.InitGrid(QStringLiteral("INIT"));
        const int visible = w.st.VisibleRows;
        ASSERT_GT(visible, 1);
        EXPECT_EQ(gridRows(w), visible + 1);
        ASSERT_TRUE(add(w, {.price = "10", .qty = "2"}));
        EXPECT_EQ(w.Lines.Text(0, 1), QStringLiteral("A01"));
        ASSERT_TRUE(add(w, {.code = "B02", .price = "2.5", .qty = "1.5"}));
        EXPECT_EQ(w.txtField[18]->text(), QStringLiteral("23.75"));
        EXPECT_EQ(w.txtField[33]->text(), QStringLiteral("3.50"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("23.75"));
        EXPECT_EQ(w.txtField[24]->text(), QStringLiteral("23.75"));

        ASSERT_TRUE(change(w, 1, [](FrmSales& f) { f.txtDetail[2]->setText(QStringLiteral("3")); }));
        EXPECT_EQ(w.txtField[18]->text(), QStringLiteral("33.75"));
        EXPECT_EQ(w.txtField[33]->text(), QStringLiteral("4.50"));
        // A change of a row below the lines writes nothing.
        EXPECT_TRUE(w.LoadRowToEditor(3));
        w.txtDetail[0]->setText(QStringLiteral("A01"));
        w.txtDetail[2]->setText(QStringLiteral("1"));
        EXPECT_FALSE(w.CommitDetailRow(QStringLiteral("修改")));
        EXPECT_EQ(w.st.LineCount, 2);

        // Deleting the first line loads the line now in its place.
        w.LoadRowToEditor(1);
        EXPECT_TRUE(w.DeleteDetailRow());
        EXPECT_EQ(w.st.LineCount, 1);
        EXPECT_EQ(w.txtDetail[0]->text(), QStringLiteral("B02"));
        EXPECT_EQ(w.txtField[18]->text(), QStringLiteral("3.75"));
        EXPECT_EQ(gridRows(w), visible);
        // Deleting the only line empties the editor.
        EXPECT_TRUE(w.DeleteDetailRow());
        EXPECT_EQ(w.st.LineCount, 0);
        EXPECT_TRUE(w.txtDetail[0]->text().isEmpty());
        EXPECT_EQ(w.txtField[18]->text(), QStringLiteral("0.00"));
        EXPECT_FALSE(w.DeleteDetailRow());   // no line left

        // One row more for every line beyond the visible rows.
        w.InitGrid(QStringLiteral("INIT"));
        for (int i = 0; i < visible; ++i)
            ASSERT_TRUE(add(w, {}));
        EXPECT_EQ(gridRows(w), visible + 1);
        ASSERT_TRUE(add(w, {}));
        EXPECT_EQ(gridRows(w), visible + 2);
        ASSERT_TRUE(add(w, {}));
        EXPECT_EQ(gridRows(w), visible + 3);
        EXPECT_EQ(w.txtField[18]->text(), QString::number((visible + 2) * 10) + QStringLiteral(".00"));

        // Browsing a saved sale deletes nothing.
        SalesParam.Mode = QStringLiteral("浏览");
        w.LoadRowToEditor(1);
        EXPECT_FALSE(w.DeleteDetailRow());
        EXPECT_EQ(w.st.LineCount, visible + 2);
        SalesParam.Mode = QStringLiteral("开单");
        w.InitGrid(QStringLiteral("INIT"));
    }), OpenOutcome::Shown);
}

TEST_F(SaleWindowTest, LoadingRowsIntoTheEditor)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        ASSERT_TRUE(add(w, {.code = "A01", .price = "10", .qty = "2"}));
        w.Lines.SetText(0, 14, QStringLiteral("85%"));
        w.Lines.SetText(0, 7, QStringLiteral("少冰"));
        EXPECT_TRUE(w.LoadRowToEditor(1));
        EXPECT_EQ(w.txtDetail[0]->text(), QStringLiteral("A01"));
        EXPECT_EQ(w.txtDetail[2]->text(), QStringLiteral("2"));
        EXPECT_EQ(w.txtDetail[3]->text(), QStringLiteral("少冰"));
        EXPECT_EQ(w.txtDetail[12]->text(), QStringLiteral("85"));
        EXPECT_EQ(w.FG->currentIndex().row(), 0);
        // A blank row of the grid loads empty boxes.
        EXPECT_TRUE(w.LoadRowToEditor(2));
        EXPECT_TRUE(w.txtDetail[0]->text().isEmpty());
        EXPECT_EQ(w.txtDetail[12]->text(), QStringLiteral("0"));
        // The heading row and rows beyond the grid load nothing and empty the editor.
        w.LoadRowToEditor(1);
        EXPECT_FALSE(w.LoadRowToEditor(0));
        EXPECT_TRUE(w.txtDetail[0]->text().isEmpty());
        EXPECT_TRUE(w.txtGoods[0]->text().isEmpty());
        w.LoadRowToEditor(1);
        EXPECT_FALSE(w.LoadRowToEditor(gridRows(w) + 1));
        EXPECT_TRUE(w.txtDetail[2]->text().isEmpty());
        // A new line starts empty with a quantity of 1 on the last line's row.
        w.LoadRowToEditor(1);
        EXPECT_TRUE(w.BeginAddRow());
        EXPECT_TRUE(w.txtDetail[0]->text().isEmpty());
        EXPECT_EQ(w.txtDetail[2]->text(), QStringLiteral("1"));
        EXPECT_EQ(w.st.RowMode, QStringLiteral("增加"));
        w.EndRowEdit();
        EXPECT_EQ(w.st.RowMode, QStringLiteral("浏览"));
        EXPECT_TRUE(VbForm::Locked(w.txtDetail[0]));
        w.InitGrid(QStringLiteral("INIT"));
    }), OpenOutcome::Shown);
}

// The exchange bill takes lines at no price and shows neither price nor amount.
TEST_F(SaleWindowTest, ExchangeBillLinesHaveNoPrice)
{
    EXPECT_EQ(open("积分兑换单", [&](FrmSales& w) {
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("兑"));
        EXPECT_TRUE(w.FG->isColumnHidden(4));
        EXPECT_TRUE(w.FG->isColumnHidden(6));
        EXPECT_FALSE(w.FG->isColumnHidden(5));
        ASSERT_TRUE(add(w, {.price = "10", .qty = "2"}));
        EXPECT_EQ(w.Lines.Text(0, 4), QStringLiteral("0"));
        EXPECT_EQ(w.Lines.Text(0, 6), QStringLiteral("0.00"));
        EXPECT_EQ(w.txtDetail[1]->text(), QStringLiteral("0"));
        w.InitGrid(QStringLiteral("INIT"));
    }), OpenOutcome::Shown);
}

// The totals bar stands under columns 0 to 7, its totals inside it on their columns, whole in
// sight; a resize keeps the lines.
TEST_F(SaleWindowTest, TotalsBarUnderTheColumns)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        ASSERT_EQ(w.LabHJ_Bar.size(), 8u);
        EXPECT_EQ(w.LabHJ_Bar[2]->text(), QStringLiteral("合    计"));
        EXPECT_LT(w.LabHJ_Bar[4]->x(), w.LabHJ_Bar[5]->x());
        ASSERT_TRUE(add(w, {.price = "1234.5", .qty = "12.5"}));
        EXPECT_EQ(w.txtField[33]->text(), QStringLiteral("12.50"));
        EXPECT_EQ(w.txtField[18]->text(), QStringLiteral("15431.25"));
        const QRect grid = w.FG->geometry();
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            const QRect bar = w.LabHJ_Bar[std::size_t(i)]->geometry();
            EXPECT_EQ(bar.top(), grid.bottom() + 1);   // right under the grid
            const int column = w.FG->columnViewportPosition(i) + grid.x() + w.FG->frameWidth();
            if (!w.FG->isColumnHidden(i)) {
                EXPECT_LE(std::abs(bar.x() - column), 2);   // under its column
            }
        }
        struct OnBar {
            QWidget* shown;
            int bar;
        };
        const auto standOnTheirBars = [&](std::initializer_list<OnBar> onBars) {
            for (const auto& o : onBars) {
                SCOPED_TRACE(o.bar);
                ASSERT_TRUE(o.shown->isVisible());
                const QRect bar = w.LabHJ_Bar[std::size_t(o.bar)]->geometry();
                EXPECT_TRUE(bar.contains(o.shown->geometry()))
                    << o.shown->geometry().x() << ',' << o.shown->geometry().y() << ' ' << o.shown->width() << 'x'
                    << o.shown->height() << " on " << bar.x() << ',' << bar.y() << ' ' << bar.width() << 'x'
                    << bar.height();
            }
        };
        standOnTheirBars({{w.txtField[33], 5}, {w.txtField[18], 6}, {w.LabCurrMark, 7}});
        // 积分显示 gives the points column part of the note column's room: the points label and
        // box stay inside the narrower bar 7.
        click(w.ToolBar->widgetForAction(w.Buttons[QStringLiteral("积分显示")]));
        ASSERT_FALSE(w.FG->isColumnHidden(17));
        standOnTheirBars({{w.txtField[33], 5}, {w.txtField[18], 6}, {w.LabCurrMark, 7}, {w.txtField[21], 7}});
        click(w.ToolBar->widgetForAction(w.Buttons[QStringLiteral("积分显示")]));
        // The totals read whole where they stand: wider than their text, nothing lying over them.
        for (QLineEdit* total : {w.txtField[33], w.txtField[18]}) {
            EXPECT_GE(total->width(), total->fontMetrics().horizontalAdvance(total->text()) + 4) << total->text().toStdString();
            const QPoint at = total->mapTo(&w, QPoint(0, 0));
            const QString named = DescribeControl(total) + QStringLiteral(" at (%1,%2 ").arg(at.x()).arg(at.y());
            for (const QString& fault : LayoutFaults(&w))
                EXPECT_FALSE(fault.startsWith(named)) << fault.toStdString();
        }

        // A taller grid after a resize shows more rows and keeps the lines.
        const int visible = w.st.VisibleRows;
        w.FG->resize(w.FG->width(), w.FG->height() * 2);
        w.InitGrid(QString());
        EXPECT_GT(w.st.VisibleRows, visible);
        EXPECT_EQ(gridRows(w), w.st.VisibleRows + 1);
        EXPECT_EQ(w.st.LineCount, 1);
        EXPECT_EQ(w.Lines.Text(0, 1), QStringLiteral("A01"));
        w.InitGrid(QStringLiteral("INIT"));
    }), OpenOutcome::Shown);
}

// A new line shows its unit price on the customer display; a changed line does not.
TEST_F(SaleWindowTest, NewLineShowsItsUnitPriceOnTheDisplay)
{
    DisplayPort port;
    ASSERT_FALSE(port.device().isEmpty());
    device::SetSerialDevice(2, port.device());
    settings(QStringLiteral("FClientLED_Rule = '启用', FClientLED_Port = 'COM2', FClientLED_Baud = '9600'"));
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        port.read();   // the 0 of the new sale
        ASSERT_TRUE(add(w, {.price = "8", .qty = "2"}));
        EXPECT_EQ(port.read(), QByteArray("\x18\x1bQA8\r\x1bs1"));
        ASSERT_TRUE(change(w, 1, [](FrmSales& f) { f.txtDetail[1]->setText(QStringLiteral("9")); }));
        EXPECT_TRUE(port.read().isEmpty());
        w.InitGrid(QStringLiteral("INIT"));
    }), OpenOutcome::Shown);
}
