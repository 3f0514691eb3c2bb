// The goods commands with the goods editor, as an operator works them: an add with opening
// stock in two warehouses, further bar codes kept and shown again, an edit of an item that
// another workstation used meanwhile, refused codes, and deletes of used and unused items.
#include "goods_fixture.h"

#include "goods/ui/dlggoodsdlg.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "core/dbconn.h"
#include "platform/db/connection.h"
#include "platform/ui/flexgrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <sqlite3.h>

using namespace testing_support;

namespace {

// Adds two helpers to the goods fixture. onRow opens the plain stocked-goods manager, moves to the
// row of a given code and hands the window to the test's steps. retype replaces a field's whole
// text the way an operator would, then leaves the field with Enter.
class GoodsCommands : public GoodsTest {
protected:
    // Opens the stocked-goods manager on the row of `code` and runs `drive`.
    void onRow(const QString& code, std::function<void(dlgGoods&)> drive)
    {
        // Kind MMGOODS with an empty mode and code opens the manager on its usual list. The
        // outcome must be Shown, because the steps run inside the window's expected modal.
        EXPECT_EQ(openGoods(QStringLiteral("MMGOODS"), QString(), QString(), [&](dlgGoods& w) {
                      // Column 1 of the grid holds the item code, the same column codes() reads.
                      w.SetRow(w.FindGridRow(code, 1));
                      // An ASSERT returns from the lambda, so the test's steps never run on a
                      // wrong row when the code is missing from the list.
                      ASSERT_EQ(w.TextMatrix(w.Row(), 1), code);
                      drive(w);
                      // The steps may already have closed the window themselves. Closing only a
                      // visible window avoids a second close.
                      if (w.isVisible())
                          w.close();
                  }),
                  OpenOutcome::Shown);
    }

    // Types `text` over the whole text of a field and leaves it with Enter.
    static void retype(QLineEdit* box, const QString& text)
    {
        // Focus first, so the keys that typeText sends reach this field.
        box->setFocus();
        // Selecting everything makes the typed text replace the old value instead of being added
        // to it.
        box->selectAll();
        typeText(box, text);
        // Enter leaves the field, and leaving is what makes the editor act on the value. For
        // example, 12.5 typed as the sale price shows up as 12.50 in the two fields after it.
        pressEnter(box);
    }
};

// Adds C009 with a cost of 4 and opening quantities of 3 and 2.5 in the two warehouses. The test
// checks the editor's running totals, the rows written for each warehouse and for the item, and
// that both warehouses end up marked used.
TEST_F(GoodsCommands, AddWithOpeningStockInTwoWarehouses)
{
    onRow(QStringLiteral("A002"), [&](dlgGoods& w) {
        // Both editor expectations are set before cmdAdd is clicked and are met in the order set:
        // first this filled add, then the editor reopened for the next item.
        Modals().expect<dlgGoods_Dlg>([&](dlgGoods_Dlg& e) {
            EXPECT_EQ(e.windowTitle(), QStringLiteral("商品--增加"));
            EXPECT_EQ(e.Cmd[0]->text(), QStringLiteral("增加"));
            EXPECT_EQ(e.CboField[3]->currentText(), QStringLiteral("移动加权法"));
            EXPECT_EQ(e.StorageGrid->Rows(), 3);   // the header, 01 总仓, 02 分仓
            retype(e.txtField[0], QStringLiteral("C009"));
            retype(e.txtField[1], QStringLiteral("蛋糕"));
            // The sale price 12.5 is copied into fields 7 and 8 and shown with two decimal places.
            retype(e.txtField[6], QStringLiteral("12.5"));
            EXPECT_EQ(e.txtField[7]->text(), QStringLiteral("12.50"));
            EXPECT_EQ(e.txtField[8]->text(), QStringLiteral("12.50"));
            // Field 5 is the unit cost that values the warehouse quantities: 3 × 4 = 12 and 2.5 ×
            // 4 = 10, as the ICStorage rows below show.
            retype(e.txtField[5], QStringLiteral("4"));
            // Enter on 库存金额 goes to the first warehouse's quantity.
            e.txtField[15]->setFocus();
            pressEnter(e.txtField[15]);
            // If focus were not in the cell editor, the quantities typed next would land in
            // another field.
            ASSERT_EQ(focused(&e), e.txtValue);
            typeText(e.txtValue, QStringLiteral("3"));
            // Enter after 3 moves the cell editor down to warehouse 02. Enter after 2.5 on the
            // last warehouse row moves focus to the OK button instead.
            pressEnter(e.txtValue);
            typeText(e.txtValue, QStringLiteral("2.5"));
            pressEnter(e.txtValue);
            EXPECT_EQ(focused(&e), e.Cmd[0]);
            // The totals add up as 3 + 2.5 = 5.50 in quantity, 5.5 × 4 = 22.00 in amount and 22 /
            // 5.5 = 4.00 as the average cost.
            EXPECT_EQ(e.txtField[14]->text(), QStringLiteral("5.50"));
            EXPECT_EQ(e.txtField[15]->text(), QStringLiteral("22.00"));
            EXPECT_EQ(e.txtField[16]->text(), QStringLiteral("4.00"));
            click(e.Cmd[0]);
        });
        // The editor opens again for the next item, proposing the next code.
        Modals().expect<dlgGoods_Dlg>([&](dlgGoods_Dlg& e) {
            // The proposed code is C009 with its numeric tail raised by one. The name is carried
            // over and the stock total starts empty.
            EXPECT_EQ(e.txtField[0]->text(), QStringLiteral("C010"));
            EXPECT_EQ(e.txtField[1]->text(), QStringLiteral("蛋糕"));
            EXPECT_EQ(e.txtField[14]->text(), QString());
            // Cancelling the reopened editor ends the add loop without writing a second item.
            click(e.Cmd[1]);
        });
        click(w.cmdAdd);
        EXPECT_EQ(w.TextMatrix(w.Row(), 1), QStringLiteral("C009"));
        // There are four data rows: A001, A002, B001 and the new C009. S001 and T001 do not appear
        // in this list.
        EXPECT_EQ(w.DataRowCount(), 4);
    });
    // Each warehouse row holds its quantity and amount twice, once as current stock (FQty, FIamt)
    // and once as opening stock (FQty0, FIamt0), and stays unused (N).
    EXPECT_EQ(rows("SELECT FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage ORDER BY FStorageNo"),
              QStringList({"C009|01|3|12|3|12|N", "C009|02|2.5|10|2.5|10|N"}));
    EXPECT_EQ(rows("SELECT FName, FQty, FIamt, FAvgInprc, FQty0, FIamt0, FInprc, FSnprc, FSnprcCard, FFlag, FGoodsPropertyNo, "
                   "FCostOpt FROM ICGoods_Stock WHERE FIncode = 'C009'"),
              QStringList({"蛋糕|5.5|22|4|5.5|22|4|12.5|12.5|N|1|移动加权法"}));
    // The fixture seeded warehouse 02 with FFlag 'N'. After an add with stock in it, the flag
    // reads 'Y'.
    EXPECT_EQ(rows("SELECT FStorageNo, FFlag FROM MMStorage ORDER BY FStorageNo"), QStringList({"01|Y", "02|Y"}));
}

// The grid keeps its rows in view: the row an add appended, or the row the window opened on,
// is shown whole, and the rows above it are shown too as far as the page allows, so that no
// item seems to have gone under the header while empty filler rows fill the page.
TEST_F(GoodsCommands, TheCurrentRowIsShownWithTheRowsAboveIt)
{
    // Adds C009 with only a code and a name, then cancels the reopened editor. The ASSERT makes
    // sure the new row is current before any scroll position is measured.
    const auto addCake = [&](dlgGoods& w) {
        Modals().expect<dlgGoods_Dlg>([&](dlgGoods_Dlg& e) {
            retype(e.txtField[0], QStringLiteral("C009"));
            retype(e.txtField[1], QStringLiteral("蛋糕"));
            click(e.Cmd[0]);
        });
        Modals().expect<dlgGoods_Dlg>([&](dlgGoods_Dlg& e) { click(e.Cmd[1]); });
        click(w.cmdAdd);
        ASSERT_EQ(w.TextMatrix(w.Row(), 1), QStringLiteral("C009"));
    };
    const struct {
        const char* name;
        int moreGoods;      // items added to the fixture's before the window opens
        const char* code;   // the code the window opens on
        bool add;
    } cases[] = {
        {"an add in a list shorter than a page", 0, "", true},
        {"an add in a list of several pages", 40, "", true},
        {"opening on the last item of a short list", 0, "B001", false},
        {"opening on an item in the middle of a long list", 40, "M020", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again from the fixture's list, removing the M items and the C009 left
        // by an earlier case.
        exec(QStringLiteral("DELETE FROM ICGoods_Stock WHERE FIncode LIKE 'M%' OR FIncode = 'C009'"));
        // arg(i, 3, 10, '0') pads to three digits, so the codes run M001 to M040. M020 is the
        // middle item of the long case.
        for (int i = 1; i <= c.moreGoods; ++i)
            exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo) VALUES (?, '糖果', '包', 1)"),
                 {QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0'))});
        bool checked = false;
        // The adding cases open with an empty mode. The other cases pass mode 获取编码 with the case's
        // code, which makes the window start on that item.
        EXPECT_EQ(openGoods(QStringLiteral("MMGOODS"), c.add ? QString() : QStringLiteral("获取编码"),
                            QString::fromUtf8(c.code), [&](dlgGoods& w) {
                                if (c.add)
                                    addCake(w);
                                QTableView* grid = w.HFG;
                                // The viewport rect is the visible area, in the same coordinates
                                // that visualRect returns.
                                const QRect sight = grid->viewport()->rect();
                                // Model rows count from zero after the fixed header rows, so the
                                // header count is taken off the grid row.
                                const int current = w.Row() - w.FixedRows();
                                ASSERT_GE(current, 0);
                                const QRect shown = grid->visualRect(grid->model()->index(current, 1));
                                EXPECT_TRUE(sight.contains(shown)) << "the current row lies at " << shown.y()
                                                                   << ", out of the grid's " << sight.height();
                                // Every data row above the current one is in sight unless the
                                // rows from the current one on fill the page: no filler row shows
                                // while a data row above is out of sight.
                                const int top = grid->rowAt(0);
                                // rowAt at the viewport's bottom edge gives the last row in sight,
                                // or -1 when no row lies there.
                                const int bottom = grid->rowAt(sight.bottom());
                                // Either a row other than the first is at the top, or the first
                                // row is partly scrolled off (its top is below 0). In both cases
                                // data rows above are hidden, so the bottom of the view must still
                                // be a data row, not a filler row at or past DataRowCount.
                                if (top > 0 || grid->visualRect(grid->model()->index(0, 1)).top() < 0) {
                                    EXPECT_TRUE(bottom >= 0 && bottom < w.DataRowCount())
                                        << "filler rows in sight while row " << top << " is at the top";
                                }
                                EXPECT_LE(top, current);
                                // checked is set only when the lambda reaches its end. An ASSERT
                                // that fails earlier returns and leaves it false, which the check
                                // after the window shows.
                                checked = true;
                                w.close();
                            }),
                  OpenOutcome::Shown);
        EXPECT_TRUE(checked);
    }
}

TEST_F(GoodsCommands, FurtherBarCodesAreStoredAndShownAgain)
{
    onRow(QStringLiteral("A002"), [&](dlgGoods& w) {
        Modals().expect<dlgGoods_Dlg>([&](dlgGoods_Dlg& e) {
            // F2 from the code field brings up the second tab page, PicTab[1], which holds the
            // grid of further bar codes.
            pressF(e.txtField[0], 2);
            ASSERT_TRUE(e.PicTab[1]->isVisible());
            EXPECT_EQ(e.HFG_BC->Rows(), 2);   // one empty row numbered 1
            EXPECT_EQ(e.HFG_BC->TextMatrix(1, 0), QStringLiteral("1"));
            // Focusing the grid hands focus on to its cell editor, txtValue_BC, on row 1.
            e.HFG_BC->setFocus();
            ASSERT_EQ(focused(&e), e.txtValue_BC);
            typeText(e.txtValue_BC, QStringLiteral("111"));
            pressEnter(e.txtValue_BC);
            // The same code 111 typed into row 2 is refused with a message box, and row 2 stays
            // empty.
            typeText(e.txtValue_BC, QStringLiteral("111"));   // a repeat is refused
            Boxes().expect(QStringLiteral("条形码已经存在！"));
            pressEnter(e.txtValue_BC);
            EXPECT_EQ(e.HFG_BC->TextMatrix(2, 1), QString());
            // After the refusal the cell editor is reopened on row 2 before typing again.
            e.EditBarCodeCell(2);
            // The surrounding spaces are dropped: the table below holds 690002, the item's main
            // bar code from the fixture.
            typeText(e.txtValue_BC, QStringLiteral(" 690002 "));   // the main bar code is allowed here
            pressEnter(e.txtValue_BC);
            // Two codes are now kept, and the grid has grown a fresh empty row numbered 3.
            EXPECT_EQ(e.BarCodeCount(), 2);
            EXPECT_EQ(e.HFG_BC->TextMatrix(3, 0), QStringLiteral("3"));
            click(e.Cmd[0]);
        });
        click(w.cmdEdit);
    });
    // Each further code is stored in its own row, keyed by the item code.
    EXPECT_EQ(rows("SELECT FIncode, FBarCode FROM ICGoods_BarCode ORDER BY FBarCode"),
              QStringList({"A002|111", "A002|690002"}));

    // Shown again when the item is opened again; an unchanged edit of a used item writes nothing.
    exec(QStringLiteral("UPDATE ICGoods_Stock SET FFlag = 'Y' WHERE FIncode = 'A002'"));
    onRow(QStringLiteral("A002"), [&](dlgGoods& w) {
        Modals().expect<dlgGoods_Dlg>([&](dlgGoods_Dlg& e) {
            EXPECT_EQ(e.BarCodeCount(), 2);
            EXPECT_EQ(e.HFG_BC->TextMatrix(1, 1) + u',' + e.HFG_BC->TextMatrix(2, 1), QStringLiteral("111,690002"));
            click(e.Cmd[0]);
        });
        // A double-click on the code cell is a second way into the editor. cellCentre turns the
        // grid row into a model index before finding the cell's rectangle.
        doubleClick(w.HFG->viewport(), cellCentre(w, w.Row(), 1));
    });
    // The count is still 2, so the unchanged edit neither repeated nor dropped a bar code.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICGoods_BarCode"), QStringList({"2"}));
}

// Scrolling the list of further bar codes takes the focus out of an open cell editor, so the
// code typed there stays in its own row.
TEST_F(GoodsCommands, ScrollingTheBarCodesKeepsTheCodeBeingTyped)
{
    // Thirty extra codes, 801 to 830, make the grid taller than its view so that it gets a scroll
    // range.
    for (int i = 1; i <= 30; ++i)
        exec(QStringLiteral("INSERT INTO ICGoods_BarCode (FIncode, FBarCode) VALUES ('A002', '%1')").arg(800 + i));
    onRow(QStringLiteral("A002"), [&](dlgGoods& w) {
        Modals().expect<dlgGoods_Dlg>([&](dlgGoods_Dlg& e) {
            pressF(e.txtField[0], 2);
            e.HFG_BC->setFocus();
            ASSERT_EQ(focused(&e), e.txtValue_BC);
            // 999 is typed without Enter, so the cell editor is still open when the scroll
            // happens.
            typeText(e.txtValue_BC, QStringLiteral("999"));
            QScrollBar* bar = e.HFG_BC->verticalScrollBar();
            ASSERT_GT(bar->maximum(), 5);
            // Scrolling moves focus to cmdTmpFocus. That hides the cell editor and puts 999 into
            // row 1.
            bar->setValue(5);
            EXPECT_EQ(focused(&e), e.cmdTmpFocus);
            EXPECT_FALSE(e.txtValue_BC->isVisible());
            EXPECT_EQ(e.HFG_BC->TextMatrix(1, 1), QStringLiteral("999"));
            click(e.Cmd[0]);
        });
        click(w.cmdEdit);
    });
    // Exactly one of 999 and 801 is stored, so 999 replaced row 1's code instead of being kept
    // beside it.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICGoods_BarCode WHERE FBarCode IN ('999', '801')"), QStringList({"1"}));
}

TEST_F(GoodsCommands, EditAfterAnotherWorkstationUsedTheItemKeepsTheStock)
{
    // A002 is given 20 units worth 40 in warehouse 01 before the editor reads its stock.
    exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0) VALUES ('A002', '01', 20, 40, 20, 40)"));
    onRow(QStringLiteral("A002"), [&](dlgGoods& w) {
        Modals().expect<dlgGoods_Dlg>([&](dlgGoods_Dlg& e) {
            EXPECT_EQ(e.windowTitle(), QStringLiteral("商品--修改"));
            retype(e.txtField[1], QStringLiteral("苏打饼干"));
            // EditStorageCell(1) opens the cell editor on warehouse 01's quantity. Typing 99 there
            // makes the total read 99.00.
            e.EditStorageCell(1);
            typeText(e.txtValue, QStringLiteral("99"));
            pressEnter(e.txtValue);
            EXPECT_EQ(e.txtField[14]->text(), QStringLiteral("99.00"));
            // A bill on another workstation uses the item now.
            exec(QStringLiteral("UPDATE ICGoods_Stock SET FFlag = 'Y' WHERE FIncode = 'A002'"));
            // The OK click finds that the item's used flag has changed since the editor read it,
            // shows this notice and leaves the stock untouched.
            Boxes().expect(QStringLiteral("本商品库存数据已经发生改变，对库存数据的修改将被忽略。"));
            click(e.Cmd[0]);
        });
        click(w.cmdEdit);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
        EXPECT_EQ(w.TextMatrix(w.Row(), 2), QStringLiteral("苏打饼干"));
        // Column 15 still shows the old stock of 20, while column 2 already shows the new name.
        EXPECT_EQ(w.TextMatrix(w.Row(), 15), QStringLiteral("20"));
    });
    // The new name is saved. FQty keeps the fixture's 20 and FQty0 reads 0, so neither took the
    // 99.
    EXPECT_EQ(rows("SELECT FName, FQty, FQty0 FROM ICGoods_Stock WHERE FIncode = 'A002'"), QStringList({"苏打饼干|20|0"}));
    EXPECT_EQ(rows("SELECT FStorageNo, FQty, FIamt FROM ICStorage WHERE FIncode = 'A002'"), QStringList({"01|20|40"}));
}

TEST_F(GoodsCommands, RefusedCodesComeBackAsTyped)
{
    onRow(QStringLiteral("A002"), [&](dlgGoods& w) {
        const struct {
            const char* code;
            const char* bar;
            const char* message;
        } cases[] = {
            {"A002", "", "新增项目编码已经重复！"},
            {"A000", "690001", "新增项目（条形码）已经重复！"},
        };
        // Each case fills the editor and clicks OK, gets the refusal box, and then finds the
        // editor reopened with the refused values. Cancelling there ends the add loop.
        for (const auto& c : cases) {
            Modals().expect<dlgGoods_Dlg>([&](dlgGoods_Dlg& e) {
                // A002 is already in use as a code. A000 is new, but its bar code 690001 belongs
                // to A001.
                retype(e.txtField[0], QString::fromUtf8(c.code));
                retype(e.txtField[1], QStringLiteral("新品"));
                // Field 22 is the main bar code. The first case leaves it empty so that only the
                // code is repeated.
                retype(e.txtField[22], QString::fromUtf8(c.bar));
                Boxes().expect(QString::fromUtf8(c.message));
                click(e.Cmd[0]);
            });
            Modals().expect<dlgGoods_Dlg>([&](dlgGoods_Dlg& e) {
                // The reopened editor shows the code and bar code as typed, not a newly proposed
                // code.
                EXPECT_EQ(e.txtField[0]->text(), QString::fromUtf8(c.code));
                EXPECT_EQ(e.txtField[22]->text(), QString::fromUtf8(c.bar));
                click(e.Cmd[1]);
            });
            click(w.cmdAdd);
        }
    });
    // No refused item was written, and no warehouse stock was written either.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICGoods_Stock WHERE FName = '新品'"), QStringList({"0"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICStorage"), QStringList({"0"}));
}

TEST_F(GoodsCommands, DeleteRefusesUsedItemsAndTakesTheRowsOfOthers)
{
    // A002 gets rows in four related tables. The delete must remove all of them together with the
    // item, as the loop at the end checks.
    exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty) VALUES ('A002', '01', 20)"));
    exec(QStringLiteral("INSERT INTO ICGoods_BarCode (FIncode, FBarCode) VALUES ('A002', '111')"));
    exec(QStringLiteral("INSERT INTO ICStock_Period (FIncode, FPeriod, FQty) VALUES ('A002', 202601, 20)"));
    exec(QStringLiteral("INSERT INTO ICStorage_Period (FIncode, FStorageNo, FPeriod, FQty) VALUES ('A002', '01', 202601, 20)"));
    // A001 is marked used in the fixture, so its delete is refused at once, with no confirmation
    // question.
    onRow(QStringLiteral("A001"), [&](dlgGoods& w) {
        Boxes().expect(QStringLiteral("库存商品资料“A001”已经在本系统中被引用，不能删除。"));
        click(w.cmdDel);
        // The refusal box carries the window's own title.
        EXPECT_EQ(Boxes().last().title, w.windowTitle());

        // B001 was used on another workstation after the list was read.
        exec(QStringLiteral("UPDATE ICGoods_Stock SET FFlag = 'Y' WHERE FIncode = 'B001'"));
        // B001 still reads as unused in the loaded list. The confirmation is asked first, and the
        // used state is then read again from the database, which refuses the delete.
        w.SetRow(w.FindGridRow(QStringLiteral("B001"), 1));
        Boxes().expect(QStringLiteral("删除库存商品资料“O'K糖”吗？"), vbYes);
        Boxes().expect(QStringLiteral("库存商品资料“B001”已经在本系统中被引用，不能删除。"));
        w.HFG->setFocus();
        // The Delete key on the grid runs the same command as cmdDel.
        pressKey(w.HFG, Qt::Key_Delete);

        w.SetRow(w.FindGridRow(QStringLiteral("A002"), 1));
        // Answering No leaves the item in place. The second click, answered Yes, deletes it.
        Boxes().expect(QStringLiteral("删除库存商品资料“饼干”吗？"), vbNo);
        click(w.cmdDel);
        Boxes().expect(QStringLiteral("删除库存商品资料“饼干”吗？"), vbYes);
        click(w.cmdDel);
        EXPECT_EQ(codes(w), QStringList({"A001", "B001"}));
        // With two data rows the grid still holds a page of rows plus one beyond the header,
        // padded with filler rows.
        EXPECT_EQ(w.Rows(), w.FixedRows() + w.PageRows() + 1);
    });
    EXPECT_EQ(rows("SELECT FIncode FROM ICGoods_Stock WHERE FGoodsPropertyNo = 1 ORDER BY FIncode"),
              QStringList({"A001", "B001"}));
    // These tables held only A002's rows, so a count of 0 means every related row went with the
    // item.
    for (const char* table : {"ICStorage", "ICGoods_BarCode", "ICStock_Period", "ICStorage_Period"})
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), QStringList({"0"})) << table;
}

// A list of several pages: 查找 finds items near its end by index, another workstation's item
// added meanwhile shows up when a command holds the rows in place, and a delete near the end
// takes out just its row.
TEST_F(GoodsCommands, LongListsFindByIndexAndKeepTheirRowsThroughADelete)
{
    // Wrapping the 400 inserts in one transaction writes them in a single commit.
    ASSERT_TRUE(conn().BeginTrans());
    // For i = 350 the padded arguments give code G0350, name 货350, mnemonic ZJ350 and bar code
    // 770350.
    for (int i = 0; i < 400; ++i)
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FZjCode, FBarCode, FGoodsPropertyNo, FFlag) "
                            "VALUES (?, ?, ?, ?, 1, 'N')"),
             {QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("货%1").arg(i), QStringLiteral("ZJ%1").arg(i),
              QStringLiteral("77%1").arg(i, 4, 10, QLatin1Char('0'))});
    // Two bar codes that differ only in case, each found by its own letters.
    exec(QStringLiteral("UPDATE ICGoods_Stock SET FBarCode = 'xy01' WHERE FIncode = 'G0380'"));
    // Bar codes xy01 and XY01 now differ only in case, which lets the search cases test
    // case-sensitive matching.
    exec(QStringLiteral("UPDATE ICGoods_Stock SET FBarCode = 'XY01' WHERE FIncode = 'G0360'"));
    ASSERT_TRUE(conn().CommitTrans());
    EXPECT_EQ(openGoods(QStringLiteral("MMGOODS"), QString(), QString(), [&](dlgGoods& w) {
                  // 403 rows are the 400 G items plus A001, A002 and B001.
                  ASSERT_EQ(w.DataRowCount(), 403);
                  // The G codes sort after A and B, so the last data row, at offset 402, is G0399.
                  EXPECT_EQ(w.TextMatrix(w.FixedRows() + 402, 1), QStringLiteral("G0399"));
                  const struct {
                      const char* answer;
                      const char* found;
                  } cases[] = {{"770350", "G0350"}, {"ZJ398", "G0398"}, {"G0390", "G0390"}, {"g0390", nullptr},
                               {"zj398", nullptr}, {"xy01", "G0380"}, {"XY01", "G0360"}, {"Xy01", nullptr}};
                  // Each case is matched against the bar code, the mnemonic or the code, with
                  // letter case counting. So g0390, zj398 and Xy01 find nothing.
                  for (const auto& c : cases) {
                      SCOPED_TRACE(c.answer);
                      // Every search starts from the first data row, so a search that finds
                      // nothing leaves A001 current.
                      w.SetRow(w.FixedRows());
                      // The answer fills the input box that 查找 opens.
                      Boxes().answerInput(QString::fromUtf8(c.answer));
                      if (!c.found)
                          Boxes().expect(QStringLiteral("指定的［编码/条码/助记码］不存在。"));
                      click(w.CmdFind);
                      EXPECT_EQ(w.TextMatrix(w.Row(), 1), QString::fromUtf8(c.found ? c.found : "A001"));
                  }
                  // An item added on another workstation after the list was read.
                  exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo) VALUES ('G0000A', '新货', 1)"));
                  w.SetRow(w.FindGridRow(QStringLiteral("G0300"), 1));
                  Boxes().expect(QStringLiteral("删除库存商品资料“货300”吗？"), vbYes);
                  click(w.cmdDel);
                  const QStringList shown = codes(w);
                  ASSERT_EQ(shown.size(), 403);
                  // After the delete the list is read again in code order, so G0000A now sits
                  // between G0000 and G0001. Offsets 0 to 2 are A001, A002 and B001.
                  EXPECT_EQ(shown.mid(3, 3), QStringList({"G0000", "G0000A", "G0001"}));
                  // G0000A pushes every later item down by one: G0298 sits at offset 3 + 298 + 1 =
                  // 302, and G0301 follows G0299 because G0300 is gone.
                  EXPECT_EQ(shown.mid(302, 3), QStringList({"G0298", "G0299", "G0301"}));
                  EXPECT_EQ(shown.last(), QStringLiteral("G0399"));
                  // The row after the deleted one becomes current.
                  EXPECT_EQ(w.TextMatrix(w.Row(), 1), QStringLiteral("G0301"));
                  w.close();
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICGoods_Stock WHERE FIncode LIKE 'G*'"), QStringList({"400"}));
    // Only G0300 was removed from the database.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICGoods_Stock WHERE FIncode = 'G0300'"), QStringList({"0"}));
}

TEST_F(GoodsCommands, CommandsNeedTheMaintainRight)
{
    // SP=T does not carry the maintain right that the commands check.
    G().OperatorRights = QStringLiteral("SP=T");
    EXPECT_EQ(openGoods(QStringLiteral("MMGOODS"), QString(), QString(), [&](dlgGoods& w) {
                  // The Delete key reaches the command in browse mode too.
                  w.HFG->setFocus();
                  Boxes().expect(QStringLiteral("您无“商品维护”权限！"));
                  pressKey(w.HFG, Qt::Key_Delete);
                  // The refusal box is titled 权限检测, not with the window's title.
                  EXPECT_EQ(Boxes().last().title, QStringLiteral("权限检测"));
                  w.close();
              }),
              OpenOutcome::Shown);
    // All five fixture items remain.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICGoods_Stock"), QStringList({"5"}));
}

} // namespace

namespace {

// The item lists add through the record editor, opened by its registered name. A stand-in
// under that name plays the operator's part: it checks what it was given and hands values back.
class ItemCommands : public GoodsCommands {
protected:
    // Registers dlgSet_Dlg as a plain QDialog whose record is bound to SetDlgParam. The editor
    // helper's steps read and write those parameters while it is open.
    void SetUp() override
    {
        GoodsCommands::SetUp();
        RegisterWindow(QStringLiteral("dlgSet_Dlg"), WindowClass{
            .create = [](QWidget* owner) -> QWidget* { return new QDialog(owner); },
            .load = {},
            .record = GadgetRecord(SetDlgParam),
        });
    }
    // Removing the registration keeps it from reaching any other test.
    void TearDown() override
    {
        UnregisterWindow(QStringLiteral("dlgSet_Dlg"));
        GoodsCommands::TearDown();
    }
    // Expects a modal of any widget type, runs the given steps while it is shown, then closes it.
    static void editor(std::function<void()> act)
    {
        Modals().expect([act](QWidget& w) {
            act();
            w.close();
        });
    }
};

TEST_F(ItemCommands, AddLoopThroughTheRecordEditor)
{
    EXPECT_EQ(openGoods(QStringLiteral("MMServices"), QString(), QString(), [&](dlgGoods& w) {
                  w.Cbo[0]->setFocus();
                  pressKey(w.Cbo[0], Qt::Key_Right);
                  // Two presses of Right on the class box select 食品, with the subclass left at
                  // <全部>.
                  pressKey(w.Cbo[0], Qt::Key_Right);   // 食品, subclass <全部>
                  editor([] {
                      // Slot 1 holds the command, slot 2 the list kind in capitals, and slots 10
                      // and 11 the selected class and subclass. An empty subclass stands for <全部>.
                      EXPECT_EQ(SetDlgParam[1], QStringLiteral("增加"));
                      EXPECT_EQ(SetDlgParam[2], QStringLiteral("MMSERVICES"));
                      EXPECT_EQ(SetDlgParam[5], QStringLiteral("N"));
                      EXPECT_EQ(SetDlgParam[10], QStringLiteral("食品"));   // FClass1
                      EXPECT_EQ(SetDlgParam[11], QString());               // FClass2
                      SetDlgParam[6] = QStringLiteral("S001");              // a repeat
                      SetDlgParam[7] = QStringLiteral("打蜡");
                      // OK in slot 2 makes the list accept the values as an add.
                      SetDlgParam[2] = QStringLiteral("OK");
                  });
                  // The repeat is refused only after the first editor has closed.
                  Boxes().expect(QStringLiteral("新增项目编码已经重复！"));
                  editor([] {
                      // Lowered, so that the editor's own raise shows the typed code again.
                      EXPECT_EQ(SetDlgParam[6], QStringLiteral("S000"));
                      EXPECT_EQ(SetDlgParam[7], QStringLiteral("打蜡"));
                      // The second pass sets the mnemonic (9), property 2 (12), sale price 8.5
                      // (13), average cost 3 (16) and price-edit flag Yes (18).
                      SetDlgParam[6] = QStringLiteral("S002");
                      SetDlgParam[9] = QStringLiteral("DL");
                      SetDlgParam[12] = QStringLiteral("2");
                      SetDlgParam[13] = QStringLiteral("8.5");
                      SetDlgParam[16] = QStringLiteral("3");
                      SetDlgParam[18] = QStringLiteral("Yes");
                      SetDlgParam[2] = QStringLiteral("OK");
                  });
                  editor([] {
                      // The next item starts from the one saved.
                      EXPECT_EQ(SetDlgParam[6], QStringLiteral("S002"));
                      EXPECT_EQ(SetDlgParam[9], QStringLiteral("DL"));
                      // The sale price is cleared for the next item, while the mnemonic and cost
                      // are carried over.
                      EXPECT_EQ(SetDlgParam[13], QString());
                      EXPECT_EQ(SetDlgParam[16], QStringLiteral("3"));
                      // CANCEL in slot 2 ends the add loop.
                      SetDlgParam[2] = QStringLiteral("CANCEL");
                  });
                  click(w.cmdAdd);
                  EXPECT_EQ(w.TextMatrix(w.Row(), 1), QStringLiteral("S002"));
                  EXPECT_EQ(w.TextMatrix(w.Row(), 13), QStringLiteral("Yes"));
                  w.close();
              }),
              OpenOutcome::Shown);
    // The values from the second pass land in the columns FGoodsPropertyNo = 2, FSnprc = 8.5,
    // FAvgInprc = 3 and FEditSnprcFlag = True. The new item is not yet used (N).
    EXPECT_EQ(rows("SELECT FIncode, FName, FZjCode, FClass1, FClass2, FGoodsPropertyNo, FSnprc, FAvgInprc, FEditSnprcFlag, FFlag "
                   "FROM ICGoods_Stock WHERE FIncode = 'S002'"),
              QStringList({"S002|打蜡|DL|食品||2|8.5|3|True|N"}));
    // Adding an item under 食品 marks that class as used.
    EXPECT_EQ(rows("SELECT FFlag FROM MMClass1 WHERE FClass1 = '食品'"), QStringList({"Y"}));
}

// A uniqueness query that fails is reported under its own step: the mnemonic's and the bar
// code's are not the code's. The database refuses to read the one column for the test.
TEST_F(ItemCommands, AFailedUniquenessQueryIsReportedUnderItsOwnStep)
{
    const struct {
        const char* column;
        const char* step;
    } cases[] = {
        {"FIncode", "打开［服务项目资料］进行新增项目商品编码唯一性检测失败!"},
        {"FZjCode", "打开［服务项目资料］进行新增项目（助记码）唯一性检测失败!"},
        {"FBarCode", "打开［服务项目资料］进行新增项目（条形码）唯一性检测失败!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(openGoods(QStringLiteral("MMServices"), QString(), QString(), [&](dlgGoods& w) {
                      editor([&] {
                          // A new code, mnemonic and bar code, so every uniqueness query runs and
                          // only the denied one fails.
                          SetDlgParam[6] = QStringLiteral("S009");
                          SetDlgParam[7] = QStringLiteral("打蜡");
                          SetDlgParam[9] = QStringLiteral("DL");
                          SetDlgParam[20] = QStringLiteral("69009");
                          SetDlgParam[2] = QStringLiteral("OK");
                          // The authorizer is installed inside the editor, after the window has
                          // read its list, so only the add's own queries meet it. The column name
                          // is handed to the callback through its user-data pointer.
                          sqlite3_set_authorizer(
                              AisConnection().Handle(),
                              [](void* column, int action, const char* table, const char* name, const char*, const char*) {
                                  // The table and column names are compared without letter case,
                                  // because the names arrive as they are written in the SQL.
                                  // Denying a read makes that statement fail.
                                  return action == SQLITE_READ && table && name
                                                 && QString::fromUtf8(table).compare(u"ICGoods_Stock", Qt::CaseInsensitive) == 0
                                                 && QString::fromUtf8(name).compare(QString::fromUtf8(static_cast<const char*>(column)),
                                                                                    Qt::CaseInsensitive) == 0
                                             ? SQLITE_DENY
                                             : SQLITE_OK;
                              },
                              const_cast<char*>(c.column));
                      });
                      // The OK answer closes the error box.
                      Boxes().answer(vbOK);
                      click(w.cmdAdd);
                      // Removing the authorizer straight away lets the checks that follow read
                      // every column again.
                      sqlite3_set_authorizer(AisConnection().Handle(), nullptr, nullptr);
                      // The message starts with the failed step's own text, followed by CRLF.
                      EXPECT_TRUE(Boxes().last().text.startsWith(QString::fromUtf8(c.step) + QStringLiteral("\r\n")))
                          << Boxes().last().text.toStdString();
                      w.close();
                  }),
                  OpenOutcome::Shown);
        // A failed check writes nothing.
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ICGoods_Stock WHERE FIncode = 'S009'"), QStringList({"0"}));
    }
}

// An editor that refuses while loading (its status "ERROR") is not shown and adds nothing.
TEST_F(ItemCommands, AnEditorRefusingToLoadIsNotShownAndAddsNothing)
{
    // Replaces the registration made in SetUp with one whose load sets the status ERROR. TearDown
    // still unregisters the name.
    RegisterWindow(QStringLiteral("dlgSet_Dlg"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new QDialog(owner); },
        .load = [](QWidget&) { SetDlgParam[2] = QStringLiteral("ERROR"); },
        .record = GadgetRecord(SetDlgParam),
    });
    // A snapshot of the codes, compared after the add to show that nothing changed.
    const QStringList before = rows("SELECT FIncode FROM ICGoods_Stock ORDER BY FIncode");
    EXPECT_EQ(openGoods(QStringLiteral("MMServices"), QString(), QString(), [&](dlgGoods& w) {
                  click(w.cmdAdd);   // no modal is expected: the refusing editor stays unseen
                  w.close();
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(rows("SELECT FIncode FROM ICGoods_Stock ORDER BY FIncode"), before);
}

} // namespace
