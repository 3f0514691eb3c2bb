// The borrow/lend window as an operator uses it: opening by name alone, the words and their
// directions, the period list, the date kept within the current period, a save that fails
// until Retry, the balance list of the word over the saved bills, and printing after a save.
#include "stockfixture.h"

#include "masterdata/ui/dlgset.h"
#include "platform/print/pageprinter.h"
#include "printing/printrig.h"
#include "printing/ui/dlgprnsetup.h"
#include "stock/stockchecks.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

using namespace testing_support;

namespace borrow_lend_window {

// Qt converts the UTF-8 literal with QString::fromUtf8, so every Chinese bill name, word, label
// and message in these tests can be compared with widget text and box text.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Each test starts from StockWindowTest's database, with the current period set to March 2026 and
// A01 stocked at 10 units worth 25. JrJcParam is cleared before and after each test.
class BorrowLendWindowTest : public StockWindowTest {
protected:
    void SetUp() override
    {
        StockWindowTest::SetUp();
        // JrJcParam is where a refused open leaves Mode "ERROR". Clearing it here means that check
        // in a test only reflects that test's own open.
        JrJcParam.Clear();
        G().OperatorRights.clear();   // the window asks for no right
        // The books start in 202601 and the current period runs from 2026-03-01 to 2026-03-31. So
        // the period list offers 202601 to 202603, and a typed date must fall in March 2026.
        settings(QStringLiteral("FStartYear = 2026, FStartPeriod = 202601, FCurrYear = 2026, "
                                "FCurrBeginDate = #2026-03-01#, FCurrEndDate = #2026-03-31#"));
        // A01 starts at 10 units worth 25, an average of 2.5. A line of 2 therefore comes to 2 ×
        // 2.5 = 5.00, and lending 4 leaves 6 units worth 15.
        exec(QStringLiteral("UPDATE ICGoods_Stock SET FQty = 10, FIamt = 25, FAvgInprc = 2.5 WHERE FIncode = 'A01'"));
    }

    void TearDown() override
    {
        // The parameters are cleared before the base teardown, mirroring SetUp in reverse order.
        JrJcParam.Clear();
        StockWindowTest::TearDown();
    }

    // Opens FrmJrJc with Mode, Group, Period 202603 and BillName as its parameters. By default
    // this is a new bill (开单) of 库存变动单 with no group. The window is handed to `drive` and the open
    // is reported as Shown or Refused.
    OpenOutcome openJrJc(std::function<void(FrmJrJc&)> drive = {}, const char* mode = "开单", const char* group = "",
                         const char* billName = "库存变动单")
    {
        // The parameter names here are the keys the window reads, so a misspelt key would open the
        // window without that value.
        return openWindow<FrmJrJc>(QStringLiteral("FrmJrJc"),
                                   {{QStringLiteral("Mode"), u8(mode)},
                                    {QStringLiteral("Group"), u8(group)},
                                    {QStringLiteral("Period"), QStringLiteral("202603")},
                                    {QStringLiteral("BillName"), u8(billName)}},
                                   std::move(drive));
    }

    // Combo[1] is the word list. findText gives -1 for a word that is not listed, and
    // setCurrentIndex(-1) then clears the selection rather than failing.
    static void pickWord(FrmJrJc& w, const char* word) { w.Combo[1]->setCurrentIndex(w.Combo[1]->findText(u8(word))); }
    // Warehouse items read "code|name", so callers pass the whole text, such as "001|总库".
    static void pickWarehouse(FrmJrJc& w, const char* item) { w.Combo[3]->setCurrentIndex(w.Combo[3]->findText(u8(item))); }
    // The counterparty typed into its box.
    static void typeParty(FrmJrJc& w, const char* name)
    {
        // Focus code 5 is the counterparty box, txtField[5]. Ctrl+A selects whatever it holds, so
        // the typed name replaces it instead of being appended.
        w.SetFocusByCode(5);
        pressKey(&w, Qt::Key_A, Qt::ControlModifier);
        typeText(&w, u8(name));
    }
    // A toolbar button clicked.
    static void clickButton(FrmJrJc& w, const char* key) { click(w.ToolBar->widgetForAction(w.Buttons[u8(key)])); }

    // A line of `code` and `qty` at the goods' average cost, committed with the keypad "+".
    static void typeLine(FrmJrJc& w, const char* code, const char* qty)
    {
        // Lines can only be typed while the row editor is adding (增加). An ASSERT inside this void
        // helper returns only from the helper, so the calling test goes on with the failure
        // recorded.
        ASSERT_EQ(w.st.RowMode, u8("增加"));
        // Focus code 100 is the goods code box, where each line begins.
        w.SetFocusByCode(100);
        typeText(&w, u8(code));
        pressEnter(&w);   // the price box: shown, never typed
        // The second Enter leaves the read-only price box, which keeps the average cost the code
        // look-up put there, and moves to the quantity box, code 102.
        pressEnter(&w);
        ASSERT_EQ(focusCode(w), 102);
        typeText(&w, u8(qty));
        // Keypad "+" commits the editor into Lines, raising st.LineCount by one.
        pressKeypadPlus(&w);
    }
};

// Only the exact name 库存变动单 opens the window, under any group. The group picks the word: empty
// gives 借入, and 借出 and 还入 are taken as given. "进货单" and the prefix "库存变动" are both refused.
TEST_F(BorrowLendWindowTest, TheNameAloneDecidesAndTheOpenersWordStays)
{
    const struct {
        const char* billName;
        const char* group;
        // The same empty label also marks cases that expect no direction or storage label.
        const char* label;   // "": refused
        // +1 goes with the 进仓 label (goods come in) and −1 with 出仓 (goods go out).
        int direction;
        const char* storage;
    } cases[] = {
        {"库存变动单", "", "库存变动（借入）单", 1, "进仓："},
        {"库存变动单", "借出", "库存变动（借出）单", -1, "出仓："},
        {"库存变动单", "还入", "库存变动（还入）单", 1, "进仓："},
        {"进货单", "", "", 0, ""},
        {"库存变动", "", "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.billName) + " " + c.group);
        // A refused name shows one box whose title is the name that was passed. It also leaves
        // JrJcParam.Mode at "ERROR".
        if (!*c.label) {
            Boxes().expect(u8("制定单据名称错误！\r\n"));
            EXPECT_EQ(openJrJc({}, "开单", c.group, c.billName), OpenOutcome::Refused);
            EXPECT_EQ(Boxes().last().title, u8(c.billName));
            EXPECT_EQ(JrJcParam.Mode, u8("ERROR"));
        } else {
            // For a name that opens, the label and window title carry the word in brackets. The
            // word list and the word field txtField[2] agree, and the price box is read-only,
            // which is why typeLine never types a cost.
            EXPECT_EQ(openJrJc([&](FrmJrJc& w) {
                EXPECT_EQ(w.LblBillName->text(), u8(c.label));
                EXPECT_EQ(w.windowTitle(), u8(c.label) + u8(" - 开单"));
                EXPECT_EQ(w.st.Direction, c.direction);
                EXPECT_EQ(w.lblStorage->text(), u8(c.storage));
                EXPECT_EQ(w.Combo[1]->currentText(), w.txtField[2]->text());
                EXPECT_TRUE(w.Combo[1]->isVisibleTo(&w));
                EXPECT_TRUE(w.Combo[2]->isVisibleTo(&w));
                // While a bill is being entered, the period button is hidden and the period list
                // Combo[2] is shown in its place.
                EXPECT_FALSE(w.CmdPeriod->isVisibleTo(&w));
                EXPECT_TRUE(w.txtField[5]->isVisibleTo(&w));
                EXPECT_TRUE(w.txtDetail[1]->isReadOnly());
                // every new bill starts without a warehouse
                EXPECT_EQ(w.Combo[3]->currentIndex(), -1);
                EXPECT_EQ(w.Buttons[u8("往来帐")]->toolTip(), u8("调阅库存变动往来帐务"));
            }, "开单", c.group),
                      OpenOutcome::Shown);
        }
        // Boxes are reset between cases, so an expectation left over from one case cannot be used
        // up by the next.
        Boxes().reset();
    }
    // Checked only after every case, refused and shown alike, has run and closed.
    EXPECT_EQ(AisOpenCount, 0);
}

// Changing the word while a bill has lines asks whether to give up the bill. No puts the old word
// back and keeps the line. Yes starts an empty bill in the new word, numbered from that word's
// group row.
TEST_F(BorrowLendWindowTest, AnotherWordWithLinesEnteredIsTakenOnlyAfterYes)
{
    // The 还出 group's counters are set to 9 and 4, so the fresh bill taken on Yes must show serial
    // 9 and number 4.
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 9, FNumNext = 4 WHERE FBillType = '库存变动单' "
                        "AND FGroup = '还出'"));
    openJrJc([&](FrmJrJc& w) {
        typeLine(w, "A01", "2");
        ASSERT_EQ(w.st.LineCount, 1);
        // Column 4 is the unit cost: A01's average of 2.5. Column 6 is the amount: 2 × 2.5 = 5.00.
        EXPECT_EQ(w.Lines.Text(0, 4), u8("2.50"));
        EXPECT_EQ(w.Lines.Text(0, 6), u8("5.00"));

        Boxes().expect(u8("放弃本库存变动单的保存吗？"), vbNo);
        pickWord(w, "还出");
        // After No, both the list and the word field go back to 借入, and the direction stays +1.
        EXPECT_EQ(w.Combo[1]->currentText(), u8("借入"));
        EXPECT_EQ(w.txtField[2]->text(), u8("借入"));
        EXPECT_EQ(w.st.Direction, 1);
        EXPECT_EQ(w.st.LineCount, 1);

        // The same question answered Yes, so the word switch is carried through.
        Boxes().expect(u8("放弃本库存变动单的保存吗？"), vbYes);
        pickWord(w, "还出");
        EXPECT_EQ(w.LblBillName->text(), u8("库存变动（还出）单"));
        EXPECT_EQ(w.st.Direction, -1);
        EXPECT_EQ(w.lblStorage->text(), u8("出仓："));
        // The line typed under 借入 is dropped, and the new bill starts at 还出's serial 9 and number
        // 4.
        EXPECT_EQ(w.st.LineCount, 0);
        EXPECT_EQ(w.txtField[0]->text(), u8("9"));
        EXPECT_EQ(w.txtField[3]->text(), u8("4"));
        // Param.Group follows the word, so a later save or page uses 还出.
        EXPECT_EQ(w.Param.Group, u8("还出"));

        // without lines no question
        pickWord(w, "借出");
        // 借出 is outgoing like 还出, so the direction stays −1 and the label stays 出仓.
        EXPECT_EQ(w.st.Direction, -1);
        EXPECT_EQ(w.lblStorage->text(), u8("出仓："));
    });
}

// PeriodListItems runs from the start period when the year shown is the start year, otherwise from
// period 01 of that year, in both cases up to the current period. For example, start 200703 with
// current 200802 gives only 200801 and 200802.
TEST_F(BorrowLendWindowTest, ThePeriodListRunsFromTheFirstPeriodOfTheYearShown)
{
    struct Case {
        qint32 startYear, startPeriod, currYear, currPeriod;
        QStringList items;
    };
    const Case cases[] = {
        {2007, 200703, 2007, 200705, {"200703", "200704", "200705"}},
        {2007, 200703, 2008, 200802, {"200801", "200802"}},
        {2007, 200703, 2007, 200703, {"200703"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stock::PeriodListItems(c.startYear, c.startPeriod, c.currYear, c.currPeriod), c.items);

    // Two saved bills: serial 1, a 借出 bill in 202602 with amount −5, and serial 2, a 还入 bill in
    // 202603 with amount 2. Outgoing amounts and quantities are stored negative.
    exec(QStringLiteral("INSERT INTO ICJrjc (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt) VALUES "
                        "(1, 202602, '借出', '1', '2026-02-03', -5), (2, 202603, '还入', '1', '2026-03-03', 2)"));
    exec(QStringLiteral("INSERT INTO ICJrjcDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt) VALUES "
                        "(1, 202602, '借出', '1', 'A01', 2.5, -2, -5), (1, 202603, '还入', '1', 'A01', 2, 1, 2)"));
    openJrJc([&](FrmJrJc& w) {
        QStringList items;
        for (int i = 0; i < w.Combo[2]->count(); ++i)
            items << w.Combo[2]->itemText(i);
        // 全部 comes first, then 202601 to 202603, because the start period 202601 lies in the
        // current year 2026.
        EXPECT_EQ(items, QStringList({u8("全部"), "202601", "202602", "202603"}));
        EXPECT_EQ(w.Combo[2]->currentText(), u8("202603"));
        // The period cannot be changed while a new bill is being entered.
        EXPECT_TRUE(VbForm::Locked(w.Combo[2]));   // locked while a bill is entered

        // 首张单 switches to browsing, which unlocks the period list.
        w.ToolBar_ButtonMenuClick(u8("首张单"));
        ASSERT_EQ(w.BillMode(), u8("浏览"));
        EXPECT_FALSE(VbForm::Locked(w.Combo[2]));
        // browsing: a period's first bill in any word, then every period's
        w.Combo[2]->setCurrentIndex(w.Combo[2]->findText(u8("202602")));
        EXPECT_EQ(w.txtField[0]->text(), u8("1"));
        EXPECT_EQ(w.LblBillName->text(), u8("库存变动（借出）单"));
        // The stored −5 is shown as 5.00, and the detail quantity −2 as 2.
        EXPECT_EQ(w.txtField[6]->text(), u8("5.00"));   // shown without its sign
        EXPECT_EQ(w.Lines.Text(0, 5), u8("2"));
        w.Combo[2]->setCurrentIndex(w.Combo[2]->findText(u8("202603")));
        EXPECT_EQ(w.txtField[0]->text(), u8("2"));
        EXPECT_EQ(w.LblBillName->text(), u8("库存变动（还入）单"));
        EXPECT_EQ(w.txtField[6]->text(), u8("2.00"));
        // Index 0, 全部, sets Param.Period to "*" and shows the first bill across all periods:
        // serial 1 again.
        w.Combo[2]->setCurrentIndex(0);
        EXPECT_EQ(w.Param.Period, u8("*"));
        EXPECT_EQ(w.txtField[0]->text(), u8("1"));
        // paging stays within the word of the bill shown
        w.ToolBar_ButtonClick(u8("下一张"));
        EXPECT_EQ(w.txtField[0]->text(), u8("1"));
    });
}

TEST_F(BorrowLendWindowTest, TheDateStaysWithinTheCurrentPeriod)
{
    // MovedIntoPeriod clamps a date to the period: 02-27 becomes 03-01, 04-02 becomes 03-31, and
    // 03-09 is kept.
    const QDate begin(2026, 3, 1), end(2026, 3, 31);
    EXPECT_EQ(stock::MovedIntoPeriod(QDate(2026, 2, 27), begin, end), begin);
    EXPECT_EQ(stock::MovedIntoPeriod(QDate(2026, 4, 2), begin, end), end);
    EXPECT_EQ(stock::MovedIntoPeriod(QDate(2026, 3, 9), begin, end), QDate(2026, 3, 9));
    // The expected new-bill date is computed from today, so the test holds on whatever day it
    // runs.
    const QString moved = stock::MovedIntoPeriod(QDate::currentDate(), begin, end).toString(QStringLiteral("yyyy-MM-dd"));

    openJrJc([&](FrmJrJc& w) {
        // A new bill opens dated today, clamped into March 2026.
        EXPECT_EQ(w.txtField[4]->text(), moved);   // today, moved into the period
        const struct {
            const char* typed;
            const char* message;   // "": taken
            const char* shown;     // "": today moved into the period
        } cases[] = {
            {"2026-3-9", "", "2026-03-09"},
            {"2026-02-28", "日期范围必须在本会计期间的日期界定范围内。", ""},
            {"2026-04-01", "日期范围必须在本会计期间的日期界定范围内。", ""},
            {"abc", "输入单据日期无效。", ""},
        };
        // A date inside the period is taken and rewritten as yyyy-MM-dd, and Enter moves the focus
        // to code 0. A date outside the period, or one that does not parse, shows its box,
        // restores the clamped date and leaves the focus on the date box, code 4.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            w.SetFocusByCode(4);
            // The text is set directly; only the following Enter validates it.
            w.txtField[4]->setText(u8(c.typed));
            if (*c.message)
                Boxes().expect(u8(c.message));
            pressEnter(&w);
            EXPECT_EQ(w.txtField[4]->text(), *c.shown ? u8(c.shown) : moved);
            EXPECT_EQ(focusCode(w), *c.message ? 4 : 0);
        }
        // a new bill keeps a date of the period
        w.txtField[4]->setText(u8("2026-03-20"));
        w.StartNewBill();
        EXPECT_EQ(w.txtField[4]->text(), u8("2026-03-20"));
    });
}

// A detail insert that fails shows a Retry/Cancel box. Retry runs the whole save again and Cancel
// leaves the bill on screen with nothing written. Once the fault is gone, the same bill saves.
TEST_F(BorrowLendWindowTest, AFailedSaveAsksRetryOrCancelAndKeepsTheBill)
{
    openJrJc([&](FrmJrJc& w) {
        // The bill is a 借出 of 4 A01 from warehouse 002 to 邻店: 4 × 2.5 = 10, stored as −10.
        pickWord(w, "借出");
        w.Combo[3]->setCurrentIndex(w.Combo[3]->findText(u8("002|二库")));
        w.txtField[5]->setText(u8("邻店"));
        typeLine(w, "A01", "4");
        // a fault on the window's own connection
        ASSERT_TRUE(AisConnection().Execute(
            QStringLiteral("CREATE TEMP TRIGGER t BEFORE INSERT ON ICJrjcDetail BEGIN SELECT RAISE(ABORT, 'no'); END")));
        // Retry saves the whole bill again (failing again here), Cancel keeps it on screen
        Boxes().answer(vbRetry);
        Boxes().answer(vbCancel);
        pressF(&w, 2);
        ASSERT_EQ(Boxes().boxes().size(), 2u);
        for (const RecordedBox& box : Boxes().boxes()) {
            EXPECT_EQ(box.title, u8("存储库存变动单明细表失败！"));
            EXPECT_EQ(box.buttons, vbRetryCancel);
            // The box text carries the error number and then the error message, separated by three
            // spaces.
            EXPECT_TRUE(box.text.startsWith(u8("错误号："))) << box.text.toStdString();
            EXPECT_TRUE(box.text.contains(u8("   错误信息："))) << box.text.toStdString();
        }
        // After Cancel, neither a header row nor a stock change remains, and the line stays on
        // screen for another try.
        EXPECT_EQ(w.st.LineCount, 1);
        EXPECT_EQ(w.BillMode(), u8("开单"));
        EXPECT_EQ(value("SELECT COUNT(*) FROM ICJrjc"), "0");
        EXPECT_EQ(value("SELECT FQty FROM Stock WHERE FIncode = 'A01'"), "10");
        // the fault gone, the same bill saves
        ASSERT_TRUE(AisConnection().Execute(QStringLiteral("DROP TRIGGER temp.t")));
        Boxes().expect(u8("［库存变动单］保存成功！"));
        pressF(&w, 2);
        // The save starts a new empty bill but keeps the word 借出.
        EXPECT_EQ(w.st.LineCount, 0);
        EXPECT_EQ(w.txtField[2]->text(), u8("借出"));
    });
    // The header stores the warehouse, the counterparty and the signed total: −(4 × 2.5) = −10.
    EXPECT_EQ(rows("SELECT FGroup, FStorageNo, FCACorp, FIamt FROM ICJrjc"), QStringList({u8("借出|002|邻店|-10")}));
    EXPECT_EQ(rows("SELECT FIncode, FInprc, FQty, FIamt FROM ICJrjcDetail"), QStringList({"A01|2.5|-4|-10"}));
    // Stock: 10 − 4 = 6 units, 25 − 10 = 15 in value, and the average 15 / 6 = 2.5 is unchanged.
    EXPECT_EQ(value("SELECT FQty, FIamt, FAvgInprc FROM Stock WHERE FIncode = 'A01'"), "6|15|2.5");
    // The warehouse 002 row ends at −4 units and −10.
    EXPECT_EQ(value("SELECT FQty, FIamt FROM ICStorage WHERE FIncode = 'A01' AND FStorageNo = '002'"), "-4|-10");
}

TEST_F(BorrowLendWindowTest, TheNameIsCheckedBeforeTheConnectionWhoseFailureIsAnInitialisationError)
{
    // The database name is kept so it can be restored once the connection failure has been tested.
    const QString database = G().AisDbName;
    G().AisDbName = QStringLiteral("missing.ais");
    // A wrong name says so alone: the connection is not tried.
    Boxes().expect(u8("制定单据名称错误！\r\n"));
    EXPECT_EQ(openJrJc({}, "开单", "", "进货单"), OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().title, u8("进货单"));
    Boxes().reset();
    // The right name: the connection's own box, then the window's.
    Boxes().allowUnexpected();
    // With the right name, two boxes appear in order: the connection's box, titled 打开帐套数据库, then
    // the window's critical initialisation box, titled with the bill name. Mode is left at
    // "ERROR".
    EXPECT_EQ(openJrJc(), OpenOutcome::Refused);
    ASSERT_EQ(Boxes().boxes().size(), 2u);
    EXPECT_EQ(Boxes().boxes()[0].title, u8("打开帐套数据库"));
    EXPECT_FALSE(Boxes().boxes()[0].text.isEmpty());
    EXPECT_EQ(Boxes().boxes()[1].text, u8("程序在初始化数据库时发生错误。\r\n"));
    EXPECT_EQ(Boxes().boxes()[1].title, u8("库存变动单"));
    EXPECT_EQ(Boxes().boxes()[1].icon, vbCritical);
    EXPECT_EQ(JrJcParam.Mode, u8("ERROR"));
    EXPECT_EQ(AisOpenCount, 0);
    // Restored before the next part, so only the dropped table can make the open fail there.
    G().AisDbName = database;
    // A list that cannot be read: the same step, with the error's description.
    Boxes().reset();
    Boxes().allowUnexpected();
    // Without MMEmployee, a list read while opening fails. This gives a single box: the
    // initialisation message followed by the error's description, hence longer than the message
    // alone.
    exec(QStringLiteral("DROP TABLE MMEmployee"));
    EXPECT_EQ(openJrJc(), OpenOutcome::Refused);
    ASSERT_EQ(Boxes().boxes().size(), 1u);
    EXPECT_TRUE(Boxes().last().text.startsWith(u8("程序在初始化数据库时发生错误。\r\n"))) << Boxes().last().text.toStdString();
    EXPECT_GT(Boxes().last().text.size(), u8("程序在初始化数据库时发生错误。\r\n").size());
    EXPECT_EQ(AisOpenCount, 0);
}

// When the header insert into ICJrjc fails, the box is titled for the table itself, not for the
// detail table. Cancel leaves no row.
TEST_F(BorrowLendWindowTest, AFailedHeaderRowNamesTheBorrowLendTable)
{
    openJrJc([&](FrmJrJc& w) {
        pickWarehouse(w, "001|总库");
        typeLine(w, "A01", "1");
        ASSERT_TRUE(AisConnection().Execute(
            QStringLiteral("CREATE TEMP TRIGGER t BEFORE INSERT ON ICJrjc BEGIN SELECT RAISE(ABORT, 'no'); END")));
        Boxes().answer(vbCancel);
        pressF(&w, 2);
        EXPECT_EQ(Boxes().last().title, u8("存入库存变动单表失败！"));
        ASSERT_TRUE(AisConnection().Execute(QStringLiteral("DROP TRIGGER temp.t")));
    });
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICJrjc"), "0");
}

TEST_F(BorrowLendWindowTest, TheBalanceButtonListsWhatIsOwedForTheWordOnTheBillsCounterparty)
{
    // Registers dlgSet, so the 往来帐 button can open it as a modal list.
    registerMasterDataWindows();
    // B02 is set to an average of 4, so one borrowed B02 is worth 4 in the list.
    exec(QStringLiteral("UPDATE ICGoods_Stock SET FQty = 10, FIamt = 40, FAvgInprc = 4 WHERE FIncode = 'B02'"));
    // borrowed in: 5 A01 from 甲店 and 1 B02 from 乙店; 2 A01 given back to 甲店; 3 A01 lent to 乙店
    openJrJc([&](FrmJrJc& w) {
        const struct {
            const char* word;
            const char* party;
            const char* code;
            const char* qty;
        } bills[] = {
            {"借入", "甲店", "A01", "5"}, {"借入", "乙店", "B02", "1"}, {"还出", "甲店", "A01", "2"}, {"借出", "乙店", "A01", "3"},
        };
        // Saves the four bills one by one, each under its word, in warehouse 001 and with its
        // counterparty. Each save expects its success box.
        for (const auto& b : bills) {
            SCOPED_TRACE(std::string(b.word) + " " + b.party);
            pickWord(w, b.word);
            pickWarehouse(w, "001|总库");
            typeParty(w, b.party);
            typeLine(w, b.code, b.qty);
            Boxes().expect(u8("［库存变动单］保存成功！"));
            pressF(&w, 2);
        }
        ASSERT_EQ(value("SELECT COUNT(*) FROM ICJrjc"), "4");

        // the list of the word's kind, opened on the first row of the counterparty in the box
        const QStringList borrowed({u8("乙店|B02|||1|4"), u8("甲店|A01|||3|7.5")});
        const QStringList lent({u8("乙店|A01|||3|7.5")});
        const struct {
            const char* word;
            const char* party;
            const char* kind;
            const char* title;
            QStringList rows;
            // For example, 甲店 is the second data row of the borrowed list, so current is 2. 甲店 has
            // no row in the lent list, so current is 0 and Row() is 0.
            int current;   // the data row made current; 0: none (the kind is as the list takes it)
        } cases[] = {
            {"借入", "甲店", "JRGROUP", "借入还出汇总表管理", borrowed, 2},
            {"还出", "乙店", "JRGROUP", "借入还出汇总表管理", borrowed, 1},
            {"借出", "乙店", "JCGROUP", "借出还入汇总表管理", lent, 1},
            {"还入", "甲店", "JCGROUP", "借出还入汇总表管理", lent, 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.word) + " " + c.party);
            pickWord(w, c.word);
            typeParty(w, c.party);
            // The handler is registered before the click. It checks that the window passed the
            // kind for the word's pair, the mode 获取编码 and the counterparty as Col1.
            Modals().expect<dlgSet>([&](dlgSet& list) {
                EXPECT_EQ(SetParam.Kind, QLatin1String(c.kind));
                EXPECT_EQ(SetParam.Mode, u8("获取编码"));
                EXPECT_EQ(SetParam.Col1, u8(c.party));
                EXPECT_EQ(list.windowTitle(), u8(c.title));
                QStringList shown;
                // Data rows are read from FixedRows() until IsDataRow is false, skipping column 0,
                // and each row is joined with "|".
                for (int r = list.FixedRows(); list.IsDataRow(r); ++r) {
                    QStringList cells;
                    for (int col = 1; col < list.Cols(); ++col)
                        cells << list.TextMatrix(r, col);
                    shown << cells.join(u'|');
                }
                EXPECT_EQ(shown, c.rows);
                // The expected row is FixedRows() + current − 1. For 甲店 with current 2, that is
                // FixedRows() + 1.
                EXPECT_EQ(list.Row(), c.current ? list.FixedRows() + c.current - 1 : 0);
                pressEsc(&list);
            });
            clickButton(w, "往来帐");
            // No handler is left pending, which proves the list really opened.
            EXPECT_EQ(Modals().pending(), 0u);
            // the bill being entered stays as it was
            EXPECT_EQ(w.txtField[2]->text(), u8(c.word));
            EXPECT_EQ(w.txtField[5]->text(), u8(c.party));
            EXPECT_EQ(w.BillMode(), u8("开单"));
        }

        // browsing a saved bill: the list of its word and its counterparty
        pickWord(w, "还出");
        w.ToolBar_ButtonMenuClick(u8("首张单"));
        ASSERT_EQ(w.BillMode(), u8("浏览"));
        ASSERT_EQ(w.txtField[5]->text(), u8("甲店"));
        Modals().expect<dlgSet>([&](dlgSet& list) {
            EXPECT_EQ(SetParam.Kind, QStringLiteral("JRGROUP"));
            EXPECT_EQ(SetParam.Col1, u8("甲店"));
            // 甲店 is the second data row of the JRGROUP list.
            EXPECT_EQ(list.Row(), list.FixedRows() + 1);
            pressEsc(&list);
        });
        clickButton(w, "往来帐");
    });
}

TEST_F(BorrowLendWindowTest, ASavedBillIsPrintedWhenTheSettingSaysSoOrWhenPrintSavedIt)
{
    // Registers the print setup windows the print path may open.
    registerPrintingWindows();
    // A file printer named 小票 stands in as the bill's printer, and the recorder captures every
    // document printed through print::Printer().
    PrinterRig rig(path(QStringLiteral("rig")));
    rig.addFilePrinter(QStringLiteral("小票"));
    print::PageRecording rec;
    print::Printer().SetRecorder(&rec);
    // The bill group's print setup reads PRN=小票 and MRPRN=T, joined by a CR LF built with char(13,
    // 10).
    exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = 'PRN=小票' || char(13, 10) || 'MRPRN=T' "
                        "WHERE FBillType = '库存变动单'"));
    const struct {
        const char* flag;
        bool fromPrintMenu;   // 打印 in the print menu rather than F2
        int pages;            // pages of the saved bill printed
    } cases[] = {
        {"保存后打印", false, 1},
        {"保存后不打印", false, 0},
        {"", false, 0},
        {"保存后不打印", true, 1},
    };
    // A running count of saved bills across cases. Case n saves number n, and the next bill then
    // shows n + 1, that is saved + 2 before the increment.
    int saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + (c.fromPrintMenu ? " 打印" : " F2"));
        // Only this case's documents are counted.
        rec.clear();
        settings(QStringLiteral("FSalesPrintFlag = '%1'").arg(u8(c.flag)));
        openJrJc([&](FrmJrJc& w) {
            pickWord(w, "借出");
            pickWarehouse(w, "002|二库");
            typeParty(w, "邻店");
            typeLine(w, "A01", "1");
            Boxes().expect(u8("［库存变动单］保存成功！"));
            if (c.fromPrintMenu)
                w.ToolBar_ButtonMenuClick(u8("打印"));
            else
                pressF(&w, 2);
            // saved, then the next bill
            EXPECT_EQ(w.BillMode(), u8("开单"));
            EXPECT_EQ(w.st.LineCount, 0);
            // For example, in the first case saved is 0: the bill saved is number 1 and the next
            // bill shows 2.
            EXPECT_EQ(w.txtField[3]->text(), QString::number(saved + 2));
        });
        ++saved;
        EXPECT_EQ(value("SELECT COUNT(*) FROM ICJrjc"), QString::number(saved));
        // the saved bill's page, once
        int pages = 0;
        // Counts documents whose first page carries this case's bill number, such as 单号：借出-1. A
        // page repeated or missing changes the count.
        for (int d = 1; d <= rec.documents; ++d)
            pages += rec.texts(1, d).contains(u8("单号：借出-%1").arg(saved)) ? 1 : 0;
        EXPECT_EQ(pages, c.pages);
        Boxes().reset();
    }
    // Undoes SetRecorder, so later tests print without the local recorder.
    print::ResetPrinter();
}

} // namespace borrow_lend_window
