// The goods window as openers and operators use it: the picker's return on every close, the
// kinds and rights, the filters and the search, 查找, browse mode, the low-stock alert and the
// dispatcher's entries.
#include "goods_fixture.h"

#include "shell/ui/functable.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

using namespace testing_support;

namespace {

// A subclass of the GoodsTest fixture, giving these tests their own suite name.
class GoodsWindow : public GoodsTest {};

// Opens the picker in 获取编码 mode with a kind written in lower case with spaces, asking for " A002
// ". Each close below must leave the current row's code and name in GoodsParam, and a filler row
// leaves both empty.
TEST_F(GoodsWindow, PickerReturnsTheCurrentRowOnEveryClose)
{
    // One way to close: a label, the action taken on the open window, and the code and name it
    // must leave behind.
    struct Case {
        const char* name;
        std::function<void(dlgGoods&)> act;
        const char* code;
        const char* name2;
    };
    // Enter after moving down lands on B001, the row after A002 in code order. The filler row is
    // the first one past the data rows.
    const std::vector<Case> cases = {
        {"Esc on the preselected row", [](dlgGoods& w) { pressEsc(w.HFG); }, "A002", "饼干"},
        {"关闭", [](dlgGoods& w) { click(w.cmdClose); }, "A002", "饼干"},
        {"Enter after moving down", [](dlgGoods& w) { w.HFG->setFocus(); pressDown(w.HFG); pressEnter(w.HFG); }, "B001", "O'K糖"},
        {"double click on the first row", [](dlgGoods& w) { w.HFG->scrollToTop(); doubleClick(w.HFG->viewport(), cellCentre(w, 2, 1)); }, "A001", "可乐"},
        {"double click on a filler row", [](dlgGoods& w) { doubleClick(w.HFG->viewport(), cellCentre(w, w.FixedRows() + w.DataRowCount(), 1)); }, "", ""},
        {"the close box", [](dlgGoods& w) { w.close(); }, "A002", "饼干"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so the code and name checked after closing come from this open alone.
        GoodsParam.Clear();
        bool checked = false;
        // openGoods takes the kind, the mode and a code to preselect. It runs the lambda while the
        // window is shown and returns how the open ended.
        EXPECT_EQ(openGoods(QStringLiteral(" goods "), QStringLiteral("获取编码"), QStringLiteral(" A002 "),
                            [&](dlgGoods& w) {
                                // The code found and current; the search box shows it, the list is
                                // not filtered by it; the record holds the first tab's kind.
                                EXPECT_EQ(w.TextMatrix(w.Row(), 1), QStringLiteral("A002"));
                                EXPECT_EQ(w.txtSearchKey->text(), QStringLiteral("A002"));
                                EXPECT_EQ(GoodsParam.Code, QString());
                                EXPECT_EQ(GoodsParam.Kind, QStringLiteral("GOODS_STOCK"));
                                EXPECT_GT(w.DataRowCount(), 1);
                                checked = true;
                                c.act(w);
                            }),
                  OpenOutcome::Shown);
        // checked proves the lambda ran, so the close action was actually taken.
        EXPECT_TRUE(checked);
        EXPECT_EQ(GoodsParam.Code, QString::fromUtf8(c.code));
        EXPECT_EQ(GoodsParam.Name, QString::fromUtf8(c.name2));
    }
}

// The all-goods kind shows three tabs, with adding off on the all-goods tab and on for 商品.
// Changing tabs resets the class boxes and updates GoodsParam.Kind and the title. Esc on the
// service tab returns S001, its one row.
TEST_F(GoodsWindow, AllGoodsTabsAndTheirLists)
{
    EXPECT_EQ(openGoods(QStringLiteral("GOODS"), QString(), QString(), [&](dlgGoods& w) {
                  ASSERT_EQ(w.tbsOptions->count(), 3);
                  EXPECT_EQ(w.tbsOptions->tabText(0), QStringLiteral("全部商品资料"));
                  EXPECT_EQ(w.tbsOptions->tabText(1), QStringLiteral("商品"));
                  EXPECT_EQ(w.tbsOptions->tabText(2), QStringLiteral("服务项目"));
                  EXPECT_EQ(codes(w), QStringList({"A001", "A002", "B001", "S001", "T001"}));
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("全部商品资料 - 基础资料"));
                  EXPECT_EQ(w.WindowMode(), QStringLiteral("更新"));
                  EXPECT_TRUE(w.Pic[2]->isVisible());
                  EXPECT_FALSE(w.cmdAdd->isEnabled());

                  // A class chosen, then another tab: the class boxes go back to <全部>.
                  w.Cbo[0]->setFocus();
                  pressKey(w.Cbo[0], Qt::Key_Right);   // < 无 >
                  // < 无 > lists the goods with no class, which here are B001, S001 and T001.
                  EXPECT_EQ(codes(w), QStringList({"B001", "S001", "T001"}));
                  w.tbsOptions->setCurrentIndex(1);
                  EXPECT_EQ(w.Cbo[0]->currentText(), QStringLiteral("<全部>"));
                  EXPECT_EQ(codes(w), QStringList({"A001", "A002", "B001"}));
                  EXPECT_EQ(GoodsParam.Kind, QStringLiteral("MMGOODS"));
                  EXPECT_TRUE(w.cmdAdd->isEnabled());
                  w.tbsOptions->setCurrentIndex(2);
                  EXPECT_EQ(codes(w), QStringList({"S001"}));
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("服务项目 - 基础资料"));
                  pressEsc(w.HFG);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(GoodsParam.Code, QStringLiteral("S001"));
}

// The class box lists <全部>, < 无 > and then the classes, and choosing a class fills the subclass
// box. A subclass with no goods in it still pads the grid to a page of rows.
TEST_F(GoodsWindow, ClassSubclassAndSearchFilterTheList)
{
    EXPECT_EQ(openGoods(QStringLiteral("MMGoods"), QString(), QString(), [&](dlgGoods& w) {
                  ASSERT_EQ(w.Cbo[0]->count(), 4);   // <全部>, < 无 >, then the classes by their number
                  EXPECT_EQ(w.Cbo[0]->itemText(2), QStringLiteral("食品"));
                  w.Cbo[0]->setFocus();
                  pressKey(w.Cbo[0], Qt::Key_Right);
                  pressKey(w.Cbo[0], Qt::Key_Right);   // 食品
                  EXPECT_EQ(w.Cbo[0]->currentText(), QStringLiteral("食品"));
                  EXPECT_EQ(codes(w), QStringList({"A002"}));
                  EXPECT_EQ(w.Cbo[1]->itemText(2), QStringLiteral("饼干"));

                  // The subclass 面包 is kept when the class changes to one that has it too.
                  chooseItem(w.Cbo[1], QStringLiteral("面包"));
                  w.Cbo_Click(1);
                  EXPECT_EQ(codes(w), QStringList());
                  EXPECT_EQ(w.DataRowCount(), 0);
                  // An empty list still has the fixed rows, a page of filler rows and one more.
                  EXPECT_EQ(w.Rows(), w.FixedRows() + w.PageRows() + 1);
                  pressKey(w.Cbo[0], Qt::Key_Right);   // 饮料
                  EXPECT_EQ(w.Cbo[1]->currentText(), QStringLiteral("面包"));

                  // Backspace empties the class (and subclass) and lists everything.
                  w.Cbo[0]->setFocus();
                  pressKey(w.Cbo[0], Qt::Key_Backspace);
                  EXPECT_EQ(w.Cbo[0]->currentText(), QString());
                  EXPECT_EQ(codes(w), QStringList({"A001", "A002", "B001"}));

                  // A search key with an apostrophe, then Enter.
                  w.txtSearchKey->setFocus();
                  typeText(w.txtSearchKey, QStringLiteral(" o'k "));
                  pressEnter(w.txtSearchKey);
                  // The key is trimmed before the search.
                  EXPECT_EQ(w.txtSearchKey->text(), QStringLiteral("o'k"));
                  EXPECT_EQ(codes(w), QStringList({"B001"}));
                  // The key goes in as a parameter behind FName Like ?, so its apostrophe does not
                  // enter the SQL text.
                  EXPECT_TRUE(w.LastSql().contains(QStringLiteral("FName Like ?")));
                  EXPECT_FALSE(w.LastSql().contains(QStringLiteral("o'k")));

                  // Choosing a class empties the search box.
                  w.Cbo[0]->setFocus();
                  pressKey(w.Cbo[0], Qt::Key_Left);
                  EXPECT_EQ(w.Cbo[0]->currentText(), QStringLiteral("食品"));
                  EXPECT_EQ(w.txtSearchKey->text(), QString());
                  EXPECT_EQ(codes(w), QStringList({"A002"}));
                  pressEsc(w.HFG);
              }),
              OpenOutcome::Shown);
}

// 查找 takes one answer and tries it as a code, then a bar code, then a mnemonic; the code and bar
// code must match whole. A miss shows a message and leaves the current row where it was.
TEST_F(GoodsWindow, FindLooksForCodeThenBarCodeThenMnemonic)
{
    EXPECT_EQ(openGoods(QStringLiteral("MMGOODS"), QString(), QString(), [&](dlgGoods& w) {
                  const struct {
                      const char* answer;
                      const char* found;
                  } cases[] = {
                      {" A002 ", "A002"},
                      {"690001", "A001"},
                      {"BG", "A002"},
                      {"a002", nullptr},   // the code column compares case and all
                      {"69000", nullptr},  // exact, not a prefix
                  };
                  for (const auto& c : cases) {
                      SCOPED_TRACE(c.answer);
                      // Each try starts on the third data row, B001 in code order, so a miss can
                      // be seen leaving the row unmoved.
                      w.SetRow(w.FixedRows() + 2);
                      // The input box's answer is queued before the click that shows the box, and
                      // the miss message is expected ahead of time.
                      Boxes().answerInput(QString::fromUtf8(c.answer));
                      if (!c.found)
                          Boxes().expect(QStringLiteral("指定的［编码/条码/助记码］不存在。"));
                      click(w.CmdFind);
                      EXPECT_EQ(Boxes().boxes().front().title, QStringLiteral("按编号查找"));
                      EXPECT_EQ(w.TextMatrix(w.Row(), 1), QString::fromUtf8(c.found ? c.found : "B001"));
                  }
                  // A cancelled box does nothing.
                  Boxes().answerInput(QString());
                  click(w.CmdFind);
                  EXPECT_EQ(w.TextMatrix(w.Row(), 1), QStringLiteral("B001"));
                  pressEsc(w.HFG);
              }),
              OpenOutcome::Shown);
}

// With SP but not SP-SET, the window opens in 浏览: the maintenance buttons and 查找 are hidden, and
// F3 on the grid moves the focus to the search box. Timed service items open in 更新 but with the
// buttons still hidden, column 4 headed 钟长度 and the cost column 12 hidden.
TEST_F(GoodsWindow, BrowseModeWithoutTheMaintainRight)
{
    G().OperatorRights = QStringLiteral("SP=T");
    EXPECT_EQ(openGoods(QStringLiteral("MMGOODS"), QString(), QString(), [&](dlgGoods& w) {
                  EXPECT_EQ(w.WindowMode(), QStringLiteral("浏览"));
                  EXPECT_FALSE(w.Pic[2]->isVisible());
                  EXPECT_FALSE(w.CmdFind->isVisible());
                  pressF(w.HFG, 3);
                  EXPECT_EQ(focused(&w), w.txtSearchKey);
                  pressEsc(w.txtSearchKey);
              }),
              OpenOutcome::Shown);
    // The timed service items never show the buttons, whatever the rights.
    G().OperatorRights = QStringLiteral("SP-SET=T");
    EXPECT_EQ(openGoods(QStringLiteral("MMTIMESERGOODS"), QString(), QString(), [&](dlgGoods& w) {
                  EXPECT_EQ(w.WindowMode(), QStringLiteral("更新"));
                  EXPECT_FALSE(w.Pic[2]->isVisible());
                  EXPECT_EQ(codes(w), QStringList({"T001"}));
                  EXPECT_EQ(w.TextMatrix(0, 4), QStringLiteral("钟长度"));
                  EXPECT_TRUE(w.HFG->isColumnHidden(12));   // 成本价: hidden without the buttons
                  w.close();
              }),
              OpenOutcome::Shown);
}

// A missing right or an unknown kind is refused before the window shows. The refusal brings a
// critical box titled 商品管理, sets GoodsParam.Mode to ERROR and returns Refused. Stock needs a right
// that SP does not give, MMGOODS needs one that KCCX does not give, and XYZ fails even with ALL=T.
TEST_F(GoodsWindow, RefusalsLeaveTheOpenerWithError)
{
    const struct {
        const char* kind;
        const char* rights;
        const char* message;
    } cases[] = {
        {"Stock", "SP=T", "您无“商品库存查询”权限！"},
        {"MMGOODS", "KCCX=T", "您无“商品编码查询”权限！"},
        {"XYZ", "ALL=T", "未指定选项"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        G().OperatorRights = QString::fromUtf8(c.rights);
        // Expected before opening, since the box appears during the open.
        Boxes().expect(QString::fromUtf8(c.message));
        EXPECT_EQ(openGoods(QString::fromUtf8(c.kind), QString(), QString()), OpenOutcome::Refused);
        EXPECT_EQ(GoodsParam.Mode, QStringLiteral("ERROR"));
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("商品管理"));
    }
}

// Opened for low stock, the list holds only A001. Once A001's alert is 0 and B001 holds 2, no item
// qualifies, so the window is not shown and an information box titled 提示 appears instead.
TEST_F(GoodsWindow, LowStockListsOnlyGoodsAtOrUnderTheirAlert)
{
    EXPECT_EQ(openGoods(QStringLiteral("GET_QTYLOW"), QStringLiteral("获取编码"), QString(), [&](dlgGoods& w) {
                  EXPECT_EQ(codes(w), QStringList({"A001"}));
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("警戒库存查询"));
                  // A filter reload lists every stocked item that matches the filters.
                  w.cmdGO_Click();
                  EXPECT_EQ(codes(w), QStringList({"A001", "A002", "B001"}));
                  pressEsc(w.HFG);
              }),
              OpenOutcome::Shown);
    exec(QStringLiteral("UPDATE ICGoods_Stock SET FQtyLow = 0 WHERE FIncode = 'A001'"));
    exec(QStringLiteral("UPDATE ICGoods_Stock SET FQty = 2 WHERE FIncode = 'B001'"));
    Boxes().expect(QStringLiteral("无超过警戒库存的商品！"));
    EXPECT_EQ(openGoods(QStringLiteral("GET_QTYLOW"), QStringLiteral("获取编码"), QString()), OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
    EXPECT_EQ(Boxes().last().icon, vbInformation);
}

TEST_F(GoodsWindow, StockQueryByWarehouseAfterAReload)
{
    // A second warehouse row, 02 with 7 of A002, gives the warehouse filter something to tell
    // apart.
    exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt) VALUES ('A002', '02', 7, 14)"));
    // The trailing "02" preselects that warehouse. cmdGO applies it and shows A002 with 7 in
    // column 5, and Delete sets the box back to index 0.
    EXPECT_EQ(openGoods(QStringLiteral("STOCK"), QString(), QString(), [&](dlgGoods& w) {
                  EXPECT_TRUE(w.Pic[3]->isVisible());
                  EXPECT_EQ(w.Cbo[2]->currentText(), QStringLiteral("02 |分仓"));
                  EXPECT_EQ(w.Cbo[2]->itemText(0), QStringLiteral("   |全部仓库"));
                  // The first list is company-wide although a warehouse is chosen.
                  EXPECT_EQ(codes(w), QStringList({"A001", "A002", "B001"}));
                  w.cmdGO_Click();
                  EXPECT_EQ(codes(w), QStringList({"A002"}));
                  EXPECT_EQ(w.TextMatrix(w.FixedRows(), 5), QStringLiteral("7"));
                  // Delete in the warehouse box goes back to all warehouses.
                  w.Cbo[2]->setFocus();
                  pressKey(w.Cbo[2], Qt::Key_Delete);
                  EXPECT_EQ(w.Cbo[2]->currentIndex(), 0);
                  EXPECT_EQ(codes(w), QStringList({"A001", "A002", "B001"}));
                  w.close();
              }, QStringLiteral("02")),
              OpenOutcome::Shown);
}

// The goods entries in the function table must match their elements. Each function named below
// must open dlgGoods on the tab given, with its short list padded by empty filler rows to a full
// page plus one.
TEST_F(GoodsWindow, ShortListsFillAPageAndTheDispatcherOpensTheWindow)
{
    registerGoodsWindows();
    EXPECT_EQ(FunctionElementMismatches(), QStringList());
    const struct {
        const char* function;
        const char* tab;
    } cases[] = {
        {"商　　品", "全部商品资料"},
        {"库存查询", "库存商品查询"},
        {"警戒库存查询", "警戒库存查询"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        const FuncTableEntry* e = FindFunction(QString::fromUtf8(c.function));
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->Window, QStringLiteral("dlgGoods"));
        // The request is built from the table entry: window class, element writes and status
        // element.
        OpenRequest request;
        request.className = e->Window;
        for (const ElementWrite& write : e->Writes)
            request.writes.emplace_back(write.Element, write.Text);
        request.statusElement = e->StatusElement;
        // The handler runs when dlgGoods is shown modally and closes it, so the modal open ends.
        Modals().expect<dlgGoods>([&](dlgGoods& w) {
            EXPECT_EQ(w.tbsOptions->tabText(0), QString::fromUtf8(c.tab));
            EXPECT_LT(w.DataRowCount(), w.PageRows());
            EXPECT_EQ(w.Rows(), w.FixedRows() + w.PageRows() + 1);
            // The last row is filler, so its code cell is empty.
            EXPECT_EQ(w.TextMatrix(w.Rows() - 1, 1), QString());
            w.close();
        });
        EXPECT_EQ(OpenWindow(request, nullptr).outcome, OpenOutcome::Shown);
    }
}

} // namespace
