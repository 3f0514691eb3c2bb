// The borrow/lend window as an operator uses it: opening by name alone, the words and their
// directions, the period list, the date kept within the current period, and a save that fails
// until Retry.
#include "stockfixture.h"

#include "stock/stockchecks.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace testing_support;

namespace borrow_lend_window {

QString u8(const char* s) { return QString::fromUtf8(s); }

class BorrowLendWindowTest : public StockWindowTest {
protected:
    void SetUp() override
    {
        StockWindowTest::SetUp();
        JrJcParam.Clear();
        G().OperatorRights.clear();   // the window asks for no right
        settings(QStringLiteral("FStartYear = 2026, FStartPeriod = 202601, FCurrYear = 2026, "
                                "FCurrBeginDate = #2026-03-01#, FCurrEndDate = #2026-03-31#"));
        exec(QStringLiteral("UPDATE ICGoods_Stock SET FQty = 10, FIamt = 25, FAvgInprc = 2.5 WHERE FIncode = 'A01'"));
    }

    void TearDown() override
    {
        JrJcParam.Clear();
        StockWindowTest::TearDown();
    }

    OpenOutcome openJrJc(std::function<void(FrmJrJc&)> drive = {}, const char* mode = "开单", const char* group = "",
                         const char* billName = "库存变动单")
    {
        return openWindow<FrmJrJc>(QStringLiteral("FrmJrJc"),
                                   {{QStringLiteral("Mode"), u8(mode)},
                                    {QStringLiteral("Group"), u8(group)},
                                    {QStringLiteral("Period"), QStringLiteral("202603")},
                                    {QStringLiteral("BillName"), u8(billName)}},
                                   std::move(drive));
    }

    static void pickWord(FrmJrJc& w, const char* word) { w.Combo[1]->setCurrentIndex(w.Combo[1]->findText(u8(word))); }

    // A line of `code` and `qty` at the goods' average cost, committed with the keypad "+".
    static void typeLine(FrmJrJc& w, const char* code, const char* qty)
    {
        ASSERT_EQ(w.st.RowMode, u8("增加"));
        w.SetFocusByCode(100);
        typeText(&w, u8(code));
        pressEnter(&w);   // the price box: shown, never typed
        pressEnter(&w);
        ASSERT_EQ(focusCode(w), 102);
        typeText(&w, u8(qty));
        pressKeypadPlus(&w);
    }
};

TEST_F(BorrowLendWindowTest, TheNameAloneDecidesAndTheOpenersWordStays)
{
    const struct {
        const char* billName;
        const char* group;
        const char* label;   // "": refused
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
        if (!*c.label) {
            Boxes().expect(u8("制定单据名称错误！\r\n"));
            EXPECT_EQ(openJrJc({}, "开单", c.group, c.billName), OpenOutcome::Refused);
            EXPECT_EQ(Boxes().last().title, u8(c.billName));
            EXPECT_EQ(JrJcParam.Mode, u8("ERROR"));
        } else {
            EXPECT_EQ(openJrJc([&](FrmJrJc& w) {
                EXPECT_EQ(w.LblBillName->text(), u8(c.label));
                EXPECT_EQ(w.windowTitle(), u8(c.label) + u8(" - 开单"));
                EXPECT_EQ(w.st.Direction, c.direction);
                EXPECT_EQ(w.lblStorage->text(), u8(c.storage));
                EXPECT_EQ(w.Combo[1]->currentText(), w.txtField[2]->text());
                EXPECT_TRUE(w.Combo[1]->isVisibleTo(&w));
                EXPECT_TRUE(w.Combo[2]->isVisibleTo(&w));
                EXPECT_FALSE(w.CmdPeriod->isVisibleTo(&w));
                EXPECT_TRUE(w.txtField[5]->isVisibleTo(&w));
                EXPECT_TRUE(w.txtDetail[1]->isReadOnly());
                // every new bill starts without a warehouse
                EXPECT_EQ(w.Combo[3]->currentIndex(), -1);
                EXPECT_EQ(w.Buttons[u8("往来帐")]->toolTip(), u8("调阅库存变动往来帐务"));
            }, "开单", c.group),
                      OpenOutcome::Shown);
        }
        Boxes().reset();
    }
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(BorrowLendWindowTest, AnotherWordWithLinesEnteredIsTakenOnlyAfterYes)
{
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 9, FNumNext = 4 WHERE FBillType = '库存变动单' "
                        "AND FGroup = '还出'"));
    openJrJc([&](FrmJrJc& w) {
        typeLine(w, "A01", "2");
        ASSERT_EQ(w.st.LineCount, 1);
        EXPECT_EQ(w.Lines.Text(0, 4), u8("2.50"));
        EXPECT_EQ(w.Lines.Text(0, 6), u8("5.00"));

        Boxes().expect(u8("放弃本库存变动单的保存吗？"), vbNo);
        pickWord(w, "还出");
        EXPECT_EQ(w.Combo[1]->currentText(), u8("借入"));
        EXPECT_EQ(w.txtField[2]->text(), u8("借入"));
        EXPECT_EQ(w.st.Direction, 1);
        EXPECT_EQ(w.st.LineCount, 1);

        Boxes().expect(u8("放弃本库存变动单的保存吗？"), vbYes);
        pickWord(w, "还出");
        EXPECT_EQ(w.LblBillName->text(), u8("库存变动（还出）单"));
        EXPECT_EQ(w.st.Direction, -1);
        EXPECT_EQ(w.lblStorage->text(), u8("出仓："));
        EXPECT_EQ(w.st.LineCount, 0);
        EXPECT_EQ(w.txtField[0]->text(), u8("9"));
        EXPECT_EQ(w.txtField[3]->text(), u8("4"));
        EXPECT_EQ(w.Param.Group, u8("还出"));

        // without lines no question
        pickWord(w, "借出");
        EXPECT_EQ(w.st.Direction, -1);
        EXPECT_EQ(w.lblStorage->text(), u8("出仓："));
    });
}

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

    exec(QStringLiteral("INSERT INTO ICJrjc (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt) VALUES "
                        "(1, 202602, '借出', '1', '2026-02-03', -5), (2, 202603, '还入', '1', '2026-03-03', 2)"));
    exec(QStringLiteral("INSERT INTO ICJrjcDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt) VALUES "
                        "(1, 202602, '借出', '1', 'A01', 2.5, -2, -5), (1, 202603, '还入', '1', 'A01', 2, 1, 2)"));
    openJrJc([&](FrmJrJc& w) {
        QStringList items;
        for (int i = 0; i < w.Combo[2]->count(); ++i)
            items << w.Combo[2]->itemText(i);
        EXPECT_EQ(items, QStringList({u8("全部"), "202601", "202602", "202603"}));
        EXPECT_EQ(w.Combo[2]->currentText(), u8("202603"));
        EXPECT_TRUE(VbForm::Locked(w.Combo[2]));   // locked while a bill is entered

        w.ToolBar_ButtonMenuClick(u8("首张单"));
        ASSERT_EQ(w.BillMode(), u8("浏览"));
        EXPECT_FALSE(VbForm::Locked(w.Combo[2]));
        // browsing: a period's first bill in any word, then every period's
        w.Combo[2]->setCurrentIndex(w.Combo[2]->findText(u8("202602")));
        EXPECT_EQ(w.txtField[0]->text(), u8("1"));
        EXPECT_EQ(w.LblBillName->text(), u8("库存变动（借出）单"));
        EXPECT_EQ(w.txtField[6]->text(), u8("5.00"));   // shown without its sign
        EXPECT_EQ(w.Lines.Text(0, 5), u8("2"));
        w.Combo[2]->setCurrentIndex(w.Combo[2]->findText(u8("202603")));
        EXPECT_EQ(w.txtField[0]->text(), u8("2"));
        EXPECT_EQ(w.LblBillName->text(), u8("库存变动（还入）单"));
        EXPECT_EQ(w.txtField[6]->text(), u8("2.00"));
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
    const QDate begin(2026, 3, 1), end(2026, 3, 31);
    EXPECT_EQ(stock::MovedIntoPeriod(QDate(2026, 2, 27), begin, end), begin);
    EXPECT_EQ(stock::MovedIntoPeriod(QDate(2026, 4, 2), begin, end), end);
    EXPECT_EQ(stock::MovedIntoPeriod(QDate(2026, 3, 9), begin, end), QDate(2026, 3, 9));
    const QString moved = stock::MovedIntoPeriod(QDate::currentDate(), begin, end).toString(QStringLiteral("yyyy-MM-dd"));

    openJrJc([&](FrmJrJc& w) {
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
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            w.SetFocusByCode(4);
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

TEST_F(BorrowLendWindowTest, AFailedSaveAsksRetryOrCancelAndKeepsTheBill)
{
    openJrJc([&](FrmJrJc& w) {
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
            EXPECT_TRUE(box.text.startsWith(u8("错误号："))) << box.text.toStdString();
            EXPECT_TRUE(box.text.contains(u8("   错误信息："))) << box.text.toStdString();
        }
        EXPECT_EQ(w.st.LineCount, 1);
        EXPECT_EQ(w.BillMode(), u8("开单"));
        EXPECT_EQ(value("SELECT COUNT(*) FROM ICJrjc"), "0");
        EXPECT_EQ(value("SELECT FQty FROM Stock WHERE FIncode = 'A01'"), "10");
        // the fault gone, the same bill saves
        ASSERT_TRUE(AisConnection().Execute(QStringLiteral("DROP TRIGGER temp.t")));
        Boxes().expect(u8("［库存变动单］保存成功！"));
        pressF(&w, 2);
        EXPECT_EQ(w.st.LineCount, 0);
        EXPECT_EQ(w.txtField[2]->text(), u8("借出"));
    });
    EXPECT_EQ(rows("SELECT FGroup, FStorageNo, FCACorp, FIamt FROM ICJrjc"), QStringList({u8("借出|002|邻店|-10")}));
    EXPECT_EQ(rows("SELECT FIncode, FInprc, FQty, FIamt FROM ICJrjcDetail"), QStringList({"A01|2.5|-4|-10"}));
    EXPECT_EQ(value("SELECT FQty, FIamt, FAvgInprc FROM Stock WHERE FIncode = 'A01'"), "6|15|2.5");
    EXPECT_EQ(value("SELECT FQty, FIamt FROM ICStorage WHERE FIncode = 'A01' AND FStorageNo = '002'"), "-4|-10");
}

} // namespace borrow_lend_window
