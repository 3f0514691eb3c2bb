// What the seven stock bill windows share, tried on each of them as an operator meets it: Enter
// walks the boxes, the toolbar, and the texts of a bill asked for that is not there.
#include "stockfixture.h"

#include "goods/goodsparam.h"
#include "goods/ui/dlggoods.h"
#include "masterdata/ui/dlgset.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QToolBar>

using namespace testing_support;

namespace stock_windows {

// Every Chinese literal in these files is UTF-8 text in a const char*. u8 turns it into a QString,
// so comparisons with window texts see the characters rather than raw bytes.
QString u8(const char* s) { return QString::fromUtf8(s); }

// One window as the dispatcher opens it.
struct Window {
    const char* name;       // registry name
    // openStock writes this text under "BillName". The trimming test builds a Window with a padded
    // copy of it to see which windows accept that.
    const char* billName;
};
// Each test loops over these constants, and SCOPED_TRACE(name) tags every failure with the window
// it came from.
const Window Purchase{"FrmJinHuo", "进货单"};
const Window Receipt{"FrmRuku", "入库单"};
const Window Requisition{"FrmLingliao", "领料单"};
const Window Transfer{"FrmDiaoBo", "调拨单"};
const Window Count{"FrmPanDian", "盘点单"};
const Window PriceChange{"FrmTiaoJia", "调价单"};
const Window BorrowLend{"FrmJrJc", "库存变动单"};

// Every test here runs with full rights, the March 2026 period settings and a stock row for A01.
// TearDown empties the seven bill records again.
class StockWindowsTest : public StockWindowTest {
protected:
    void SetUp() override
    {
        StockWindowTest::SetUp();
        // "ALL=T" grants every right. This lets the refusal tests (trimmed names, missing bills)
        // fail to open only for the reason each one sets up.
        G().OperatorRights = QStringLiteral("ALL=T");
        // The current period is March 2026, matching the "202603" that openStock writes under
        // Period and the FPeriod of every row the tests insert.
        settings(QStringLiteral("FStartYear = 2026, FStartPeriod = 202601, FCurrYear = 2026, "
                                "FCurrBeginDate = #2026-03-01#, FCurrEndDate = #2026-03-31#"));
        // This gives A01 the values later checked. 可乐 lands in txtGoods[0], 瓶 becomes the unit in
        // CurrentBill, and FInprc 2 is the price the look-up proposes in txtDetail[1].
        exec(QStringLiteral("UPDATE ICGoods_Stock SET FName = '可乐', FUnit = '瓶', FInprc = 2, FAvgInprc = 2.5, "
                            "FQty = 10, FIamt = 25 WHERE FIncode = 'A01'"));
    }
    void TearDown() override
    {
        // This runs before the base TearDown, so the global records are empty after the last
        // window of a test as well as before each open.
        clearRecords();
        StockWindowTest::TearDown();
    }
    static void clearRecords()
    {
        // Clear is called on each of the seven records through a pointer list, so no record
        // carries anything from one open to the next.
        for (BillParam* p : {&JinHuoParam, &RukuParam, &LingliaoParam, &DiaoBoParam, &PanDianParam, &TiaoJiaParam,
                             &JrJcParam})
            p->Clear();
    }

    // Opens `win` as the dispatcher does, on records left empty by any window opened before.
    OpenOutcome openStock(const Window& win, std::function<void(StockBillWindow&)> drive,
                          std::vector<std::pair<QString, QString>> more = {}, const char* mode = "开单")
    {
        // Tests open windows one after another inside a single loop, so this clear is what gives
        // each case fresh records.
        clearRecords();
        // Every open gets these three writes: Mode (default 开单), Period 202603 and the window's
        // bill name. The Group and Num writes of the browse tests come after them.
        std::vector<std::pair<QString, QString>> writes = {{QStringLiteral("Mode"), u8(mode)},
                                                           {QStringLiteral("Period"), QStringLiteral("202603")},
                                                           {QStringLiteral("BillName"), u8(win.billName)}};
        writes.insert(writes.end(), more.begin(), more.end());
        // The outcome tells Shown from Refused. drive may be empty, as in the not-found test,
        // where the window refuses and has nothing to drive.
        return openWindow<StockBillWindow>(u8(win.name), std::move(writes), std::move(drive));
    }

    // A line of `code` and `qty` at the price the look-up proposes, committed with the keypad "+".
    static void typeLine(StockBillWindow& w, const char* code, const char* qty)
    {
        // Enter in box 100 runs the goods look-up. The bar-code test shows it fills the name and
        // the proposed price before the quantity goes into box 102.
        w.SetFocusByCode(100);
        typeText(&w, u8(code));
        pressEnter(&w);
        w.SetFocusByCode(102);
        typeText(&w, u8(qty));
        // Keypad "+" commits the line. Two calls leave LineCount at 2 in the borrow-lend test.
        pressKeypadPlus(&w);
    }
};

// ---- Enter walks the boxes ----------------------------------------------------------------------

TEST_F(StockWindowsTest, EnterWalksEveryBoxOfTheChainAndCommitsOrRefusesNothing)
{
    // A single chain of Enter presses does not cover every box. Where a chain stops, the rest is
    // walked again from a new start box.
    struct Walk {
        int from;
        std::vector<int> to;   // the focus after each Enter
    };
    struct Case {
        Window window;
        std::vector<Walk> walks;
        // After a whole line is typed, focus is set on box 701 and Enter is pressed. The test then
        // checks the focus lands here while nothing is committed.
        int afterPlus;   // where Enter on "＋" goes
    };
    // Purchase ends with 8, 8, so Enter on box 8 keeps the focus there. Requisition needs three
    // walks: its chain from 1 stops on 0 after 600, and its line boxes are walked from 100 (ending
    // 701, 701) and from 500.
    const std::vector<Case> cases = {
        {Purchase, {{1, {2, 3, 4, 0, 503, 5, 600, 100, 101, 102, 103, 701, 7, 500, 10, 11, 8, 8}}}, 7},
        {Receipt, {{1, {501, 3, 4, 0, 503, 100, 101, 102, 103, 701, 500, 10, 11, 8, 8}}}, 500},
        {Requisition,
         {{1, {2, 3, 4, 0, 503, 5, 600, 0}}, {100, {101, 102, 103, 701, 701}}, {500, {10, 11, 8, 8}}},
         701},
        {Transfer, {{1, {2, 3, 4, 0, 504, 503, 100, 101, 102, 103, 701, 0}}, {500, {10, 11, 8, 8}}}, 0},
        {Count, {{1, {2, 3, 4, 0, 503, 100, 101, 102, 103, 701, 0}}, {500, {11, 8, 8}}}, 0},
        {PriceChange, {{1, {2, 3, 4, 0, 100, 101, 102, 104, 103, 701, 0}}, {9, {8, 8}}}, 0},
        {BorrowLend, {{502, {501, 3, 4, 0, 503, 5, 100, 101, 102, 103, 701, 500, 10, 11, 8, 8}}}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.name);
        EXPECT_EQ(openStock(c.window, [&](StockBillWindow& w) {
            for (const Walk& walk : c.walks) {
                // A start box is accepted only when SetFocusByCode returns null. The ASSERT inside
                // the lambda leaves just the lambda, so the outcome check below still runs.
                ASSERT_EQ(w.SetFocusByCode(walk.from), nullptr);
                std::vector<int> seen;
                for (std::size_t i = 0; i < walk.to.size(); ++i) {
                    pressEnter(&w);
                    // Every step is recorded, so a mismatch prints the whole chain seen against
                    // the expected one instead of stopping at the first wrong focus.
                    seen.push_back(focusCode(w));
                }
                EXPECT_EQ(seen, walk.to) << "from " << walk.from;
            }
            // A whole line in the editor: Enter on "＋" walks on and commits nothing.
            w.SetFocusByCode(100);
            typeText(&w, u8("A01"));
            pressEnter(&w);
            // The quantity is typed only where txtDetail[2] accepts input. Either way, the checks
            // below must hold.
            if (!w.txtDetail[2]->isReadOnly()) {
                w.SetFocusByCode(102);
                typeText(&w, u8("2"));
            }
            w.SetFocusByCode(701);
            pressEnter(&w);
            EXPECT_EQ(focusCode(w), c.afterPlus);
            // Enter on "＋" must move the focus without committing. LineCount stays 0 while the
            // code stays in the editor and the row mode stays 增加.
            EXPECT_EQ(w.st.LineCount, 0);
            EXPECT_EQ(w.txtDetail[0]->text(), u8("A01"));
            EXPECT_EQ(w.st.RowMode, u8("增加"));
            // An empty box list shows Enter on "＋" raised no refusal either.
            EXPECT_TRUE(Boxes().boxes().empty());
        }),
                  OpenOutcome::Shown);
    }
}


// ---- the toolbar --------------------------------------------------------------------------------

TEST_F(StockWindowsTest, TheToolbarHasItsCaptionsSeparatorsAndThePairThatF7AndF8Press)
{
    // Requisition, Transfer and Count share this bar, with 取消 and 系统设置 hidden. Purchase and
    // Receipt lack both. BorrowLend shows them, adds 往来帐 and starts without a separator. Spaces
    // inside captions are compared exactly.
    const QString frame = u8("-| 上一张 |下一张|定位单据|-|保存(F2)| 打印 |(调阅)|-| 增加(F7) |修改(F8)|删除(DEL)|(取消)|-|"
                             "(系统设置)|关闭");
    const struct {
        Window window;
        QString bar;   // "-" a separator, "(caption)" a hidden button
    } cases[] = {
        {Purchase, u8("-| 上一张 |下一张|定位单据|-|保存(F2)| 打印 |(调阅)|-| 增加(F7) |修改(F8)|删除(DEL)|-|关闭")},
        {Receipt, u8("-| 上一张 |下一张|定位单据|-|保存(F2)| 打印 |(调阅)|-| 增加(F7) |修改(F8)|删除(DEL)|-|关闭")},
        {Requisition, frame},
        {Transfer, frame},
        {Count, frame},
        {PriceChange, QString(frame).replace(u8(" 增加(F7) "), u8("增加(F7)"))},
        {BorrowLend, u8(" 上一张 |下一张|定位单据|-|保存(F2)| 打印 |(调阅)|-| 增加(F7) |修改(F8)|删除(DEL)|取消|-|往来帐|"
                        "系统设置|关闭")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.name);
        openStock(c.window, [&](StockBillWindow& w) {
            QStringList bar;
            for (QAction* a : w.ToolBar->actions())
                bar << (a->isSeparator() ? u8("-") : a->isVisible() ? a->text() : u8("(") + a->text() + u8(")"));
            EXPECT_EQ(bar.join(u'|'), c.bar);
            // 增加 is pressed with the new bill; F8 and F7 press one of the pair and release the other.
            QAction* add = w.Buttons.at(u8("增加"));
            QAction* edit = w.Buttons.at(u8("修改"));
            // A new bill starts with 增加 checked. F8 then F7 must swap the check and RowMode each
            // time, never leaving both actions checked.
            EXPECT_TRUE(add->isChecked());
            EXPECT_FALSE(edit->isChecked());
            pressF(&w, 8);
            EXPECT_TRUE(edit->isChecked());
            EXPECT_FALSE(add->isChecked());
            EXPECT_EQ(w.st.RowMode, u8("修改"));
            pressF(&w, 7);
            EXPECT_TRUE(add->isChecked());
            EXPECT_FALSE(edit->isChecked());
            EXPECT_EQ(w.st.RowMode, u8("增加"));
        });
    }
}

TEST_F(StockWindowsTest, TheBorrowLendSpareButtonsAreShownAndDoNothing)
{
    openStock(BorrowLend, [&](StockBillWindow& w) {
        // The tooltips are compared as whole strings, so any change to their wording fails here.
        EXPECT_EQ(w.Buttons.at(u8("取消"))->toolTip(), u8("取消增加/修改库存变动单明细"));
        EXPECT_EQ(w.Buttons.at(u8("设置"))->toolTip(), u8("系统设置"));
        // The whole bar fits the window: none of its buttons is pushed into an overflow menu.
        for (const auto& [key, button] : w.Buttons)
            EXPECT_EQ(w.ToolBar->widgetForAction(button)->isVisible(), key != u"调阅") << key.toStdString();
        // Clicking each spare button must leave bill mode 开单 and row mode 增加, and show no box.
        for (const char* key : {"取消", "设置"}) {
            click(w.ToolBar->widgetForAction(w.Buttons.at(u8(key))));
            EXPECT_EQ(w.BillMode(), u8("开单"));
            EXPECT_EQ(w.st.RowMode, u8("增加"));
        }
        EXPECT_TRUE(Boxes().boxes().empty());
    });
}


// ---- a bill asked for that is not there ---------------------------------------------------------

TEST_F(StockWindowsTest, TheNotFoundTextNamesTheNumberAsTheOpeningLeftIt)
{
    // word goes in as Group and Num is always "0007". Purchase then reports '进-7', so the number
    // loses its leading zeros. Receipt and BorrowLend keep "0007". The expected texts also differ
    // in a trailing \r\n, the icon and the title.
    const struct {
        Window window;
        const char* word;
        const char* text;
        int icon;
        const char* title;
    } cases[] = {
        {Purchase, "进", "'进-7'号进货单不存在！\r\n", vbCritical, "进货单"},
        {Requisition, "领", "'领-7'号领料单不存在！\r\n", vbCritical, "领料单"},
        {Transfer, "调", "'调-7'号调拨单不存在！\r\n", vbCritical, "调拨单"},
        {Count, "盘点", "'盘点-7'号盘点单不存在！\r\n", vbCritical, "盘点单"},
        {PriceChange, "调价", "'调价-7'号调价单不存在！", vbInformation, "库存货品调价单 - 浏览"},
        // These two windows keep the record's number as the opener gave it.
        {Receipt, "入", "'入-0007'号入库单不存在！", vbInformation, "产品入库单 - 浏览"},
        {BorrowLend, "借出", "'借出-0007'号库存变动单不存在！\r\n", vbCritical, "库存变动单"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.name);
        // The expected text is queued before the open. The window must then refuse in browse mode
        // 浏览, showing exactly one box.
        Boxes().expect(u8(c.text));
        EXPECT_EQ(openStock(c.window, {}, {{QStringLiteral("Group"), u8(c.word)}, {QStringLiteral("Num"), u8("0007")}},
                            "浏览"),
                  OpenOutcome::Refused);
        ASSERT_EQ(Boxes().boxes().size(), 1u);
        EXPECT_EQ(Boxes().last().icon, c.icon);
        EXPECT_EQ(Boxes().last().title, u8(c.title));
        EXPECT_EQ(AisOpenCount, 0);
        // The collected boxes are reset so the next case starts counting from zero.
        Boxes().reset();
    }
}

// The requested number " 0012 " carries spaces and leading zeros, yet it must find the bill stored
// as '12'. Both the number box txtField[3] and JinHuoParam.Num end up holding "12".
TEST_F(StockWindowsTest, ThePurchaseRecordTakesTheNumberOfTheBillItOpened)
{
    exec(QStringLiteral("INSERT INTO ICJinhuo (FSerialNum, FPeriod, FGroup, FNum, FIamt) VALUES (1, 202603, '进', '12', 5)"));
    exec(QStringLiteral("INSERT INTO ICJinhuoDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FIamt) "
                        "VALUES (1, 202603, '进', '12', 'A01', 1, 5)"));
    openStock(Purchase, [&](StockBillWindow& w) {
        EXPECT_EQ(w.txtField[3]->text(), u8("12"));
        EXPECT_EQ(JinHuoParam.Num, u8("12"));
    }, {{QStringLiteral("Group"), u8("进")}, {QStringLiteral("Num"), u8(" 0012 ")}}, "浏览");
}


// ---- pickers and look-ups -------------------------------------------------------------------------

TEST_F(StockWindowsTest, TheGoodsPickerLeavesTheFocusOnThePriceOrTheQuantity)
{
    // The goods windows are registered so that F3 can open dlgGoods as a modal.
    registerGoodsWindows();
    const struct {
        Window window;
        int focus;
    } cases[] = {{Purchase, 101}, {Receipt, 102}, {Requisition, 102}, {Transfer, 102}, {Count, 102},
                 {PriceChange, 104}, {BorrowLend, 102}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.name);
        openStock(c.window, [&](StockBillWindow& w) {
            w.SetFocusByCode(100);
            typeText(&w, u8("A01"));
            // The handler is queued before F3 so it is ready when the picker opens. It checks the
            // mode 获取编码 and closes with Esc.
            Modals().expect<dlgGoods>([](dlgGoods& picker) {
                EXPECT_EQ(GoodsParam.Mode, u8("获取编码"));
                pressEsc(&picker);
            });
            pressF(&w, 3);
            // After Esc, the A01 typed earlier is still resolved to 可乐. The focus lands on 101 for
            // Purchase, 104 for PriceChange and 102 for the others.
            EXPECT_EQ(w.txtGoods[0]->text(), u8("可乐"));
            EXPECT_EQ(focusCode(w), c.focus);
        });
    }
}

TEST_F(StockWindowsTest, TheGoodsLookUpFindsAnItemByAnyOfItsBarCodes)
{
    // A01 gets main bar code 6901 and an extra code 6902. 6903 belongs to B02. Both of A01's codes
    // must resolve to A01.
    exec(QStringLiteral("UPDATE ICGoods_Stock SET FBarCode = '6901' WHERE FIncode = 'A01'"));
    exec(QStringLiteral("INSERT INTO ICGoods_BarCode (FIncode, FBarCode) VALUES ('A01', '6902'), ('B02', '6903')"));
    openStock(Purchase, [&](StockBillWindow& w) {
        for (const char* code : {"6901", "6902"}) {
            SCOPED_TRACE(code);
            w.SetFocusByCode(100);
            // Clearing stops the second code from being typed after the first look-up's A01.
            w.txtDetail[0]->clear();
            typeText(&w, u8(code));
            pressEnter(&w);
            EXPECT_EQ(w.txtDetail[0]->text(), u8("A01"));
            EXPECT_EQ(w.txtGoods[0]->text(), u8("可乐"));
            // The look-up proposes A01's FInprc of 2 from SetUp, then moves the focus to 101.
            EXPECT_EQ(w.txtDetail[1]->text(), u8("2"));
            EXPECT_EQ(focusCode(w), 101);
        }
        // A bar code of no item is still unknown.
        w.SetFocusByCode(100);
        typeText(&w, u8("6999"));
        // 6999 is in neither table. The box must appear and the focus must stay on box 100.
        Boxes().expect(u8("此商品没有入库！"));
        pressEnter(&w);
        EXPECT_EQ(focusCode(w), 100);
    });
}

TEST_F(StockWindowsTest, TheSupplierPickerOpensOnTheBillsSupplierAndItsChangesReachTheNameList)
{
    // The master-data windows are registered so clicking Cmd[3] can open the dlgSet list.
    registerMasterDataWindows();
    exec(QStringLiteral("INSERT INTO MMCust (FNo, FName, FFlag) VALUES ('S2', '供货商乙', 'N')"));
    openStock(Purchase, [&](StockBillWindow& w) {
        // The combo starts with two suppliers: S2, inserted here, and the fixture's 供货商甲, whose
        // number S1 the later checks show.
        ASSERT_EQ(w.DBCombo[0]->count(), 2);
        w.SetFocusByCode(5);
        typeText(&w, u8("S2"));
        pressEnter(&w);
        ASSERT_EQ(w.DBCombo[0]->currentText(), u8("供货商乙"));
        // The list opens positioned on the bill's supplier S2. Inside it, S2 is deleted with a Yes
        // answer and S1 is made current before Esc.
        Modals().expect<dlgSet>([](dlgSet& list) {
            EXPECT_EQ(SetParam.Col1, u8("S2"));
            ASSERT_TRUE(list.IsDataRow(list.Row()));
            EXPECT_EQ(list.TextMatrix(list.Row(), 1), u8("S2"));
            // S2 deleted in the list; S1 chosen.
            Boxes().answerInput(u8("Yes"));
            click(list.CmdDel);
            // The data rows from FixedRows on are scanned, and the row whose column 1 reads S1
            // becomes current.
            for (int r = list.FixedRows(); list.IsDataRow(r); ++r)
                if (list.TextMatrix(r, 1) == u"S1")
                    list.SetRow(r);
            pressEsc(&list);
        });
        // After the list closes, the window shows S1 in box 5, and the focus returns there. The
        // combo drops to one entry and no longer holds 供货商乙, so the deletion reached the name
        // list.
        click(w.Cmd[3]);
        EXPECT_EQ(w.txtField[5]->text(), u8("S1"));
        EXPECT_EQ(w.DBCombo[0]->currentText(), u8("供货商甲"));
        EXPECT_EQ(focusCode(w), 5);
        EXPECT_EQ(w.DBCombo[0]->count(), 1);
        EXPECT_EQ(w.DBCombo[0]->findText(u8("供货商乙")), -1);
    });
}


// ---- browsing saved bills ------------------------------------------------------------------------

TEST_F(StockWindowsTest, ASavedBillShowsItsPriceAndAFailedQueryItsMessage)
{
    const struct {
        Window window;
        const char* header;    // a saved bill's header row
        const char* line;      // its line, at the price 12.5; "": the window has no price column
        const char* view;      // the line view the window reads
        const char* price;     // the price column as the window shows it
        const char* failure;   // the box when the line view cannot be read
    } cases[] = {
        {Purchase, "INSERT INTO ICJinhuo (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 202603, '进', '1')",
         "INSERT INTO ICJinhuoDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt) "
         "VALUES (1, 202603, '进', '1', 'A01', 12.5, 1, 12.5)",
         "JinhuoDetail", "12.50", "程序在执行打开指定单号明细表操作时发生错误。\r\nno such table: JinhuoDetail"},
        {Receipt, "INSERT INTO ICRuku (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 202603, '入', '1')",
         "INSERT INTO ICRukuDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt) "
         "VALUES (1, 202603, '入', '1', 'A01', 12.5, 1, 12.5)",
         "RukuDetail", "12.5", "程序在执行打开指定单号明细表操作时发生错误。"},
        {Requisition, "INSERT INTO ICLing (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 202603, '领', '1')",
         "INSERT INTO ICLingDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FInIamt) "
         "VALUES (1, 202603, '领', '1', 'A01', 12.5, 1, 12.5)",
         "LingDetail", "12.5", "程序在执行打开指定单号明细表操作时发生错误。"},
        {Transfer,
         "INSERT INTO ICDiaobo (FSerialNum, FPeriod, FGroup, FNum, FStorageNo, FStorageNo2) "
         "VALUES (1, 202603, '调', '1', '001', '002')",
         "INSERT INTO ICDiaoboDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FInIamt) "
         "VALUES (1, 202603, '调', '1', 'A01', 12.5, 1, 12.5)",
         "DiaoboDetail", "12.50", "程序在执行打开指定单号明细表操作时发生错误。"},
        {Count, "INSERT INTO ICPandian (FSerialNum, FPeriod, FGroup, FNum, FStorageNo) VALUES (1, 202603, '盘点', '1', '001')",
         "INSERT INTO ICPandianDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FInIamt) "
         "VALUES (1, 202603, '盘点', '1', 'A01', 12.5, 1, 12.5)",
         "PandianDetail", "12.5", "程序在执行打开指定单号明细表操作时发生错误。"},
        {PriceChange, "INSERT INTO ICTiaojia (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 202603, '调价', '1')", "",
         "TiaojiaDetail", "", "程序在执行打开指定单号明细表操作时发生错误。"},
        {BorrowLend, "INSERT INTO ICJrjc (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 202603, '借入', '1')",
         "INSERT INTO ICJrjcDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt) "
         "VALUES (1, 202603, '借入', '1', 'A01', 12.5, 1, 12.5)",
         "JrjcDetail", "12.5", "程序在执行打开指定单号明细表操作时发生错误。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.name);
        exec(u8(c.header));
        // An empty line text, as for PriceChange, means no line row is inserted and no price is
        // checked.
        if (*c.line)
            exec(u8(c.line));
        openStock(c.window, [&](StockBillWindow& w) {
            if (*c.line) {
                w.ToolBar_ButtonMenuClick(u8("首张单"));
                ASSERT_EQ(w.st.LineCount, 1);
                EXPECT_EQ(w.Lines.Text(0, 4), u8(c.price));
            }
            // Dropping the window's line view makes the next 首张单 fail. Only Purchase's expected
            // message also carries the driver's "no such table" text.
            exec(QStringLiteral("DROP VIEW ") + u8(c.view));
            Boxes().expect(u8(c.failure));
            w.ToolBar_ButtonMenuClick(u8("首张单"));
            // The failure box is titled with the bill name followed by 查询, with a critical icon.
            EXPECT_EQ(Boxes().last().title, u8(c.window.billName) + u8("查询"));
            EXPECT_EQ(Boxes().last().icon, vbCritical);
        });
    }
}


// ---- titles ----------------------------------------------------------------------------------------

TEST_F(StockWindowsTest, BoxesWithoutATitleOfTheirOwnCarryTheProgramsTitleOrTheApplicationsWhereTheWindowSaysSo)
{
    // AppTitle is saved and set to a distinct value so three titles can be told apart: 提示, the
    // application's and MsgBoxDefaultTitle(). ASSERT_NE guarantees the last two differ.
    const QString appTitle = G().AppTitle;
    G().AppTitle = u8("某某店务");
    const QString program = MsgBoxDefaultTitle();
    ASSERT_NE(program, G().AppTitle);
    // Purchase commits under 提示 but reports the missing employee under the application title, and
    // Receipt does the reverse. Purchase names its employee column F业务员; the others use FEmployee.
    const struct {
        Window window;
        const char* noGoods;       // a line committed without goods
        QString commitTitle;
        const char* header;        // a saved bill whose employee is no longer there; "": none
        QString employeeTitle;
    } cases[] = {
        {Purchase, "没有指定商品！", u8("提示"),
         "INSERT INTO ICJinhuo (FSerialNum, FPeriod, FGroup, FNum, F业务员) VALUES (1, 202603, '进', '1', '走了')",
         G().AppTitle},
        {Receipt, "没有指定商品！", G().AppTitle,
         "INSERT INTO ICRuku (FSerialNum, FPeriod, FGroup, FNum, FEmployee) VALUES (1, 202603, '入', '1', '走了')",
         u8("提示")},
        {Requisition, "没有指定领料项！", program,
         "INSERT INTO ICLing (FSerialNum, FPeriod, FGroup, FNum, FEmployee) VALUES (1, 202603, '领', '1', '走了')",
         program},
        {Transfer, "没有指定商品！", u8("提示"),
         "INSERT INTO ICDiaobo (FSerialNum, FPeriod, FGroup, FNum, FStorageNo, FStorageNo2, FEmployee) "
         "VALUES (1, 202603, '调', '1', '001', '002', '走了')",
         program},
        {Count, "没有指定商品！", program,
         "INSERT INTO ICPandian (FSerialNum, FPeriod, FGroup, FNum, FStorageNo, FEmployee) "
         "VALUES (1, 202603, '盘点', '1', '001', '走了')",
         program},
        {PriceChange, "没有指定商品！", program, "", QString()},
        {BorrowLend, "没有指定商品！", program,
         "INSERT INTO ICJrjc (FSerialNum, FPeriod, FGroup, FNum, FEmployee) VALUES (1, 202603, '借入', '1', '走了')",
         program},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.name);
        if (*c.header)
            exec(u8(c.header));
        openStock(c.window, [&](StockBillWindow& w) {
            w.SetFocusByCode(100);
            Boxes().expect(u8(c.noGoods));
            // Keypad "+" on an empty box 100 commits a line without goods, raising the noGoods
            // box.
            pressKeypadPlus(&w);
            EXPECT_EQ(Boxes().last().title, c.commitTitle);
            if (*c.header) {
                Boxes().expect(u8("此员工不存在！"));
                // 首张单 loads the inserted bill, whose employee 走了 is absent.
                w.ToolBar_ButtonMenuClick(u8("首张单"));
                EXPECT_EQ(Boxes().last().title, c.employeeTitle);
            }
        });
    }
    // This restore runs only if the loop finishes. A fatal assertion in a case would leave the
    // test title set.
    G().AppTitle = appTitle;
}


// ---- small steps ---------------------------------------------------------------------------------

TEST_F(StockWindowsTest, LeavingANewBillForNoSavedOneEmptiesEveryHeaderBoxFromTheNumberOn)
{
    for (const Window& win : {Purchase, Receipt, Requisition, Transfer, Count, PriceChange, BorrowLend}) {
        SCOPED_TRACE(win.name);
        openStock(win, [&](StockBillWindow& w) {
            // Box MakerBox holds 张三 on a new bill, and box 8 gets a remark so the test can see it
            // emptied.
            ASSERT_EQ(w.txtField[w.Spec.MakerBox]->text(), u8("张三"));
            w.txtField[8]->setText(u8("备注"));
            // After this call, every box from 3 to the last must be empty except box 6.
            w.ToolBar_ButtonMenuClick(u8("首张单"));   // no bill saved: the window stands empty
            ASSERT_EQ(w.BillMode(), u8("浏览"));
            // The total (box 6) shows the emptied grid's 0.
            for (int i = 3; i < int(w.txtField.size()); ++i)
                EXPECT_EQ(w.txtField[i]->text(), i == 6 ? w.txtField[6]->text() : QString()) << "box " << i;
            // Box 6 must read "0.00", the emptied grid's total.
            EXPECT_EQ(w.txtField[6]->text(), u8("0.00"));
        });
    }
}

TEST_F(StockWindowsTest, TheRequisitionAndTransferTakeTheirBillNameTrimmed)
{
    // Requisition and Transfer accept padded names and keep them trimmed. Count and Purchase
    // refuse a padded name with the box queued at 478.
    const struct {
        Window window;
        const char* name;
        bool opens;
    } cases[] = {{Requisition, " 领料单 ", true}, {Transfer, "调拨单 ", true}, {Count, " 盘点单", false},
                 {Purchase, "进货单 ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The window's registry name is kept while its bill name is swapped for the padded text.
        const Window named{c.window.name, c.name};
        if (!c.opens)
            Boxes().expect(u8("制定单据名称错误！\r\n"));
        EXPECT_EQ(openStock(named, [&](StockBillWindow& w) { EXPECT_EQ(w.Param.BillName, u8(c.name).trimmed()); }),
                  c.opens ? OpenOutcome::Shown : OpenOutcome::Refused);
    }
}

TEST_F(StockWindowsTest, TheReceiptWordListShowsItsKindsWordFromTheOpening)
{
    // Receipt is opened once in 浏览 and once in 其他. Combo[1] must show 入 both times, and BillMode
    // must report the mode given.
    for (const char* mode : {"浏览", "其他"}) {
        SCOPED_TRACE(mode);
        openStock(Receipt, [&](StockBillWindow& w) {
            EXPECT_EQ(w.Combo[1]->currentText(), u8("入"));
            EXPECT_EQ(w.BillMode(), u8(mode));
        }, {}, mode);
    }
}

TEST_F(StockWindowsTest, TheBorrowLendEditorLeavesTheLinesUsedMarkBehind)
{
    // A01 is marked FFlag Y and B02 N. Typing B02 before A01 puts A01 on line index 1, whose
    // column 8 shows the Y.
    exec(QStringLiteral("UPDATE ICGoods_Stock SET FFlag = 'Y' WHERE FIncode = 'A01'"));
    exec(QStringLiteral("UPDATE ICGoods_Stock SET FName = '雪碧', FAvgInprc = 1, FFlag = 'N' WHERE FIncode = 'B02'"));
    openStock(BorrowLend, [&](StockBillWindow& w) {
        for (const char* code : {"B02", "A01"})
            typeLine(w, code, "1");
        ASSERT_EQ(w.st.LineCount, 2);
        EXPECT_EQ(w.Lines.Text(1, 8), u8("Y"));
        // Line 2 (A01, used) changed: its mark is not taken into the editor, nor written back.
        w.FG->SetCurrentCell(1, 1);
        pressF(&w, 8);
        EXPECT_EQ(w.txtDetail[0]->text(), u8("A01"));
        EXPECT_EQ(w.txtGoods[2]->text(), QString());
        w.SetFocusByCode(102);
        // selectAll makes the typed "2" replace the quantity instead of being added to it.
        w.txtDetail[2]->selectAll();
        typeText(&w, u8("2"));
        pressKeypadPlus(&w);
        EXPECT_EQ(w.Lines.Text(1, 5), u8("2"));
        EXPECT_EQ(w.Lines.Text(1, 8), QString());
    });
}


// ---- the bill as a value ---------------------------------------------------------------------------

TEST_F(StockWindowsTest, AStockLineReadAsABillLineHasItsUnit)
{
    openStock(Purchase, [&](StockBillWindow& w) {
        typeLine(w, "A01", "3");
        // CurrentBill must carry A01's unit and name from the stock row set in SetUp.
        const stock::StockBill bill = w.CurrentBill();
        ASSERT_EQ(bill.Lines.size(), 1u);
        const BillLine& line = bill.Lines.front();
        EXPECT_EQ(line.Unit, u8("瓶"));
        EXPECT_EQ(line.Name, u8("可乐"));
    });
}

} // namespace stock_windows
