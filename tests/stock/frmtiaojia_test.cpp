// The price-change window as an operator uses it: opening by name and right, the lines with
// the goods' stock and average cost, the new price's check, the save that revalues the stock,
// and browsing across words.
#include "stockfixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace testing_support;

namespace price_change_window {

// Every expected text in these tests goes through this helper, so the Chinese names and messages
// in the literals are read as UTF-8 before they are compared with the window's text.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Each test starts from StockWindowTest's stock environment. TiaoJiaParam is cleared both before
// and after, so a Mode of "ERROR" left by a refused open cannot carry into the next test.
class PriceChangeWindowTest : public StockWindowTest {
protected:
    void SetUp() override
    {
        StockWindowTest::SetUp();
        TiaoJiaParam.Clear();
        // The operator has only the price-change right by default; the rights test overwrites it
        // case by case.
        G().OperatorRights = QStringLiteral("CHTJ=T");
        // Two places for the average price is why a typed 3 shows as 3.00 and 2.345 as 2.35.
        settings(QStringLiteral("FDecimalAvgPrc = 2"));
        // Stock of two goods: G1 in two warehouses, G2 in none.
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FZjCode, FBarCode, FFlag, FQty, FIamt, "
                            "FAvgInprc, FInprc) VALUES "
                            "('G1', '可乐', '瓶', 'KL', '690001', 'Y', 10, 25, 2.5, 2.4), "
                            "('G2', '雪碧', '罐', 'XB', '690002', '', 4, 8, 2, 2)"));
        // G1's amount of 25 is split 15 and 10 over warehouses 001 and 002. The save test expects
        // both shares revalued, to 6 × 3 = 18 and 4 × 3 = 12. G2 has no warehouse rows.
        exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt) VALUES "
                            "('G1', '001', 6, 15), ('G1', '002', 4, 10)"));
    }

    void TearDown() override
    {
        TiaoJiaParam.Clear();
        StockWindowTest::TearDown();
    }

    // Opens the window with Mode, Period 202603 and BillName. Any extra writes are appended after
    // these three, which is how browsing adds Group and Num. The drive callback runs on the window
    // only when the outcome is Shown.
    OpenOutcome openTiaoJia(std::function<void(FrmTiaoJia&)> drive = {}, const char* mode = "开单",
                            const char* billName = "调价单", std::vector<std::pair<QString, QString>> more = {})
    {
        std::vector<std::pair<QString, QString>> writes = {{QStringLiteral("Mode"), u8(mode)},
                                                           {QStringLiteral("Period"), QStringLiteral("202603")},
                                                           {QStringLiteral("BillName"), u8(billName)}};
        writes.insert(writes.end(), more.begin(), more.end());
        return openWindow<FrmTiaoJia>(QStringLiteral("FrmTiaoJia"), std::move(writes), std::move(drive));
    }

    // A line typed as the operator does: the code, Enter to the new price, the price, "+".
    static void typeLine(FrmTiaoJia& w, const char* code, const char* price)
    {
        // ASSERT_EQ here returns from this helper only, not from the test, so later checks in the
        // caller still run.
        ASSERT_EQ(w.st.RowMode, u8("增加"));
        w.SetFocusByCode(100);
        typeText(&w, u8(code));
        pressEnter(&w);   // the quantity
        pressEnter(&w);   // the old price
        pressEnter(&w);   // the new price
        // After three Enters from the code, focus is expected at 104, the new price held in
        // txtDetail[4].
        ASSERT_EQ(focusCode(w), 104);
        // Selecting first makes the typed price replace the proposed average instead of being
        // appended to it.
        w.txtDetail[4]->selectAll();
        typeText(&w, u8(price));
        pressKeypadPlus(&w);
    }

    // Rows are counted from 1 here but Lines.Text counts from 0, hence row - 1. Only the first ten
    // of the fourteen columns are compared.
    static QStringList line(FrmTiaoJia& w, int row)
    {
        QStringList cells;
        for (int c = 0; c < 10; ++c)
            cells << w.Lines.Text(row - 1, c);
        return cells;
    }
};

TEST_F(PriceChangeWindowTest, TheNameAndThenTheRightDecideWhetherItOpens)
{
    const struct {
        const char* billName;
        const char* rights;
        const char* refusal;   // "": opens
    } cases[] = {
        {"调价单", "CHTJ=T", ""},
        {"调价单", "ALL=T", ""},
        {"调价单", "JH=T", "您无“存货调价”权限！\r\n"},
        {"调价", "ALL=T", "制定单据名称错误！\r\n"},
        {"库存货品调价单", "", "制定单据名称错误！\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.billName) + " " + c.rights);
        G().OperatorRights = u8(c.rights);
        // A non-empty refusal text means the open must fail with exactly that box.
        if (*c.refusal) {
            Boxes().expect(u8(c.refusal));
            EXPECT_EQ(openTiaoJia({}, "开单", c.billName), OpenOutcome::Refused);
            // The box is titled with the name as passed in, not with the display name.
            EXPECT_EQ(Boxes().last().title, u8(c.billName));
            EXPECT_EQ(Boxes().last().icon, vbCritical);
            // Any refusal also marks the parameters with Mode "ERROR".
            EXPECT_EQ(TiaoJiaParam.Mode, u8("ERROR"));
        } else {
            EXPECT_EQ(openTiaoJia([&](FrmTiaoJia& w) {
                EXPECT_EQ(w.LblBillName->text(), u8("库存货品调价单"));
                EXPECT_EQ(w.windowTitle(), u8("库存货品调价单 - 开单"));
                EXPECT_EQ(w.txtField[2]->text(), u8("调价"));
                EXPECT_EQ(w.Buttons[u8("上一张")]->toolTip(), u8("指向上一张调价单"));
                // no warehouse and no employee list; the approver is typed, the maker shown
                EXPECT_FALSE(w.Combo[3]->isVisibleTo(&w));
                EXPECT_FALSE(w.Combo[0]->isVisibleTo(&w));
                EXPECT_TRUE(w.txtField[9]->isVisibleTo(&w));
                EXPECT_FALSE(w.txtField[9]->isReadOnly());
                EXPECT_EQ(w.txtField[10]->text(), u8("张三"));
                EXPECT_TRUE(w.txtField[13]->text().isEmpty());
                // seven line rows, fourteen columns, the new bill at the goods code
                EXPECT_EQ(w.GridRows(), 8);
                EXPECT_EQ(w.Lines.ColumnCount(), 14);
                EXPECT_EQ(focusCode(w), 100);
                EXPECT_TRUE(w.txtDetail[1]->isReadOnly());
                EXPECT_TRUE(w.txtDetail[2]->isReadOnly());
                EXPECT_FALSE(w.txtDetail[4]->isReadOnly());
            }),
                      OpenOutcome::Shown);
        }
        Boxes().reset();
    }
    // None of the five cases, opened or refused, leaves this count above zero.
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(PriceChangeWindowTest, ALineShowsTheStockAndOldAverageAndTakesTheNewPrice)
{
    openTiaoJia([&](FrmTiaoJia& w) {
        w.SetFocusByCode(100);
        typeText(&w, u8("KL"));   // by mnemonic
        // Enter resolves the mnemonic KL to G1 and fills in its stock of 10 and its average of
        // 2.5.
        pressEnter(&w);
        EXPECT_EQ(w.txtDetail[0]->text(), u8("G1"));
        EXPECT_EQ(w.txtGoods[0]->text(), u8("可乐"));
        EXPECT_EQ(w.txtDetail[1]->text(), u8("10"));
        EXPECT_EQ(w.txtDetail[2]->text(), u8("2.5"));
        EXPECT_EQ(w.txtDetail[4]->text(), u8("2.5"));   // the average proposed
        EXPECT_EQ(focusCode(w), 101);
        pressEnter(&w);
        pressEnter(&w);
        ASSERT_EQ(focusCode(w), 104);
        w.txtDetail[4]->selectAll();
        typeText(&w, u8("3"));
        pressEnter(&w);
        // The price is rewritten with the two average places, and Enter moves focus from the price
        // (104) to the note (103).
        EXPECT_EQ(w.txtDetail[4]->text(), u8("3.00"));
        EXPECT_EQ(focusCode(w), 103);
        typeText(&w, u8("换季"));
        pressEnter(&w);
        EXPECT_EQ(focusCode(w), 701);
        click(w.Cmd[1]);
        // The amount is (3.00 − 2.5) × 10 = 5.00, and the bill total in txtField[6] equals it. The
        // last cell matches G1's FFlag of 'Y'.
        EXPECT_EQ(line(w, 1), QStringList({"1", "G1", u8("可乐"), u8("瓶"), "10", "2.5", "3.00", "5.00", u8("换季"), "Y"}));
        EXPECT_EQ(w.txtField[6]->text(), u8("5.00"));

        // a price below the average: a negative amount, summed into the total
        typeLine(w, "690002", "1.5");
        // Barcode 690002 finds G2: (1.50 − 2) × 4 = −2.00, and the total becomes 5.00 − 2.00 =
        // 3.00.
        EXPECT_EQ(line(w, 2), QStringList({"2", "G2", u8("雪碧"), u8("罐"), "4", "2", "1.50", "-2.00", "", ""}));
        EXPECT_EQ(w.txtField[6]->text(), u8("3.00"));
        EXPECT_TRUE(Boxes().boxes().empty());
    });
}

TEST_F(PriceChangeWindowTest, AGoodsItemStandsOnTheBillOnceHoweverItIsTyped)
{
    openTiaoJia([&](FrmTiaoJia& w) {
        typeLine(w, "G1", "3");
        ASSERT_EQ(w.st.LineCount, 1);
        // The code, the mnemonic and the barcode all resolve to G1, so each attempt is refused as
        // a duplicate. Focus returns to the code and the line count stays at 1.
        for (const char* again : {"G1", "KL", "690001"}) {
            SCOPED_TRACE(again);
            Boxes().expect(u8("商品编码已经存在！"));
            typeLine(w, again, "4");
            EXPECT_EQ(Boxes().last().icon, vbInformation);
            EXPECT_EQ(w.st.LineCount, 1);
            EXPECT_EQ(focusCode(w), 100);
        }
        // an empty code
        w.txtDetail[0]->clear();
        Boxes().expect(u8("没有指定商品！"));
        // Committing with an empty code is refused before any lookup, and no line is added.
        w.Cmd_Click(1);
        EXPECT_EQ(w.st.LineCount, 1);

        // a line changed in place keeps its own code
        w.SetCurrentRow(1);
        w.ToolBar_ButtonClick(u8("修改"));
        ASSERT_EQ(w.st.RowMode, u8("修改"));
        EXPECT_EQ(w.txtDetail[4]->text(), u8("3.00"));
        w.txtDetail[4]->setText(u8("2"));
        // In 修改 mode the line's own G1 is not counted as a duplicate. The amount becomes (2 − 2.5)
        // × 10 = −5.00.
        w.Cmd_Click(1);
        EXPECT_EQ(w.st.LineCount, 1);
        EXPECT_EQ(line(w, 1)[7], u8("-5.00"));
        EXPECT_EQ(w.txtField[6]->text(), u8("-5.00"));
    });
}

TEST_F(PriceChangeWindowTest, TheNewPriceIsKeptWithinRangeAndWrittenWithTheAveragePlaces)
{
    const struct {
        const char* typed;
        const char* shown;   // "": refused and emptied
    } cases[] = {
        {"900000000000000", "900000000000000.00"},
        {"900000000000001", ""},
        {"-5", "-5.00"},
        {"0", "0.00"},
        {"2.345", "2.35"},
    };
    openTiaoJia([&](FrmTiaoJia& w) {
        w.SetFocusByCode(100);
        typeText(&w, u8("G1"));
        pressEnter(&w);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            // Focus is put back on the price before every case, because an accepted price moves it
            // on to 103.
            w.SetFocusByCode(104);
            w.txtDetail[4]->setText(u8(c.typed));
            if (!*c.shown)
                Boxes().expect(u8("调价单价超出范围。"));
            pressEnter(&w);
            EXPECT_EQ(w.txtDetail[4]->text(), u8(c.shown));
            // A refused price is emptied and keeps focus at 104.
            EXPECT_EQ(focusCode(w), *c.shown ? 103 : 104);
        }
    });
}

TEST_F(PriceChangeWindowTest, F2SavesTheRevaluationAndAFailureShowsTheReasonBeforeTheStep)
{
    openTiaoJia([&](FrmTiaoJia& w) {
        Boxes().expect(u8("没有调价明细！"));
        // Saving with no lines shows a "提示" box and sends focus back to the goods code.
        pressF(&w, 2);
        EXPECT_EQ(Boxes().last().title, u8("提示"));
        EXPECT_EQ(focusCode(w), 100);

        w.txtField[4]->setText(u8("2026-03-05"));
        w.txtField[9]->setText(u8("王五"));
        typeLine(w, "G1", "3");
        typeLine(w, "G2", "2");
        // G1 revalues to 3. G2's new price of 2 equals its average, so its line amount is 0 and
        // the header total is 5 + 0 = 5.
        Boxes().expect(u8("［调价单］保存成功！"));
        pressF(&w, 2);
        // the next bill keeps the date, takes the next numbers and starts at the goods code
        EXPECT_EQ(w.txtField[0]->text(), u8("2"));
        EXPECT_EQ(w.txtField[4]->text(), u8("2026-03-05"));
        EXPECT_EQ(w.st.LineCount, 0);
        EXPECT_EQ(focusCode(w), 100);

        // goods gone from the stock since the line was typed: the whole bill is refused
        typeLine(w, "G2", "9");
        // FGoodsPropertyNo = 2 is enough for the save to treat G2 as missing from stock.
        exec(QStringLiteral("UPDATE ICGoods_Stock SET FGoodsPropertyNo = 2 WHERE FIncode = 'G2'"));
        Boxes().expect(u8("\r\n库存商品编码不存在！"));
        pressF(&w, 2);
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(Boxes().last().title, G().AppTitle);
        // After the refusal the typed line is still on the bill.
        EXPECT_EQ(w.st.LineCount, 1);
    });
    // Only the first bill has a header row, so the refused save wrote nothing.
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum, FIamt, F审核人, F制单人 FROM ICTiaojia"),
              QStringList({u8("1|调价|1|5|王五|张三")}));
    EXPECT_EQ(rows("SELECT FSerialNum, FIncode, FQty, FAvgInprc0, FAvgInprc, FIamt FROM ICTiaojiaDetail ORDER BY FSerialNum"),
              QStringList({"1|G1|10|2.5|3|5", "2|G2|4|2|2|0"}));
    // G1's amount becomes 10 × 3 = 30, with the average and FInprc both set to 3. G2's flag
    // changes from '' to 'Y' even though its price is unchanged. G2 was not revalued to 9 because
    // that save was refused.
    EXPECT_EQ(rows("SELECT FIncode, FQty, FIamt, FAvgInprc, FInprc, FFlag FROM ICGoods_Stock WHERE FIncode LIKE 'G%' ORDER BY FIncode"),
              QStringList({"G1|10|30|3|3|Y", "G2|4|8|2|2|Y"}));
    EXPECT_EQ(rows("SELECT FStorageNo, FIamt FROM ICStorage ORDER BY FStorageNo"), QStringList({"001|18", "002|12"}));
}

// Bills of two words in the period and one in another period: paging passes over every word.
TEST_F(PriceChangeWindowTest, PagingWalksEveryWordAndAMissingBillIsAnInformationBox)
{
    // Bills 1–3 in period 202603 mix the groups 调价 and 其他. Bill 4 is in period 202602.
    exec(QStringLiteral("INSERT INTO ICTiaojia (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt, FNote, F审核人, F制单人) "
                        "VALUES (1, 202603, '调价', '7', '2026-03-01', 12.3456, 'n', '王五', '张三'), "
                        "(2, 202603, '其他', '1', '2026-03-02', NULL, '', '', '张三'), "
                        "(3, 202603, '调价', '8', '2026-03-03', 12, '', '', '李四'), "
                        "(4, 202602, '调价', '9', '2026-02-03', 1, '', '', '张三')"));
    exec(QStringLiteral("INSERT INTO ICTiaojiaDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FAvgInprc0, "
                        "FAvgInprc, FIamt, FNote, FFlag) VALUES "
                        "(1, 202603, '调价', '7', 'G1', 10, 2.5, 3.7346, 12.3456, 'x', ''), "
                        "(1, 202603, '其他', '1', 'G2', 4, 2, 2, 0, '', ''), "
                        "(1, 202603, '调价', '8', 'G2', 4, 2, 5, 12, '', ''), "
                        "(1, 202602, '调价', '9', 'G1', 1, 1, 2, 1, '', '')"));
    openTiaoJia([&](FrmTiaoJia& w) {
        const auto shown = [&] { return w.txtField[0]->text() + u'|' + w.txtField[2]->text() + u'|' + w.txtField[3]->text(); };
        // Asked for group 其他 and number 0007, the window opens on serial 1, which is 调价 7.
        EXPECT_EQ(shown(), u8("1|调价|7"));
        EXPECT_EQ(w.windowTitle(), u8("库存货品调价单 - 浏览"));
        // A stored total of 12.3456 is shown with all its places, while 12 below is padded to
        // 12.00.
        EXPECT_EQ(w.txtField[6]->text(), u8("12.3456"));
        EXPECT_EQ(w.txtField[9]->text(), u8("王五"));
        EXPECT_EQ(w.txtField[10]->text(), u8("张三"));
        // Only the detail row with group 调价 and number 7 appears as a line.
        EXPECT_EQ(line(w, 1), QStringList({"1", "G1", u8("可乐"), u8("瓶"), "10", "2.5", "3.7346", "12.3456", "x", ""}));
        w.ToolBar_ButtonClick(u8("下一张"));
        // Paging follows serial numbers across groups, so it reaches the 其他 bill.
        EXPECT_EQ(shown(), u8("2|其他|1"));
        EXPECT_EQ(w.txtField[6]->text(), u8("0.00"));   // a total of Null
        w.ToolBar_ButtonClick(u8("下一张"));
        EXPECT_EQ(shown(), u8("3|调价|8"));
        EXPECT_EQ(w.txtField[6]->text(), u8("12.00"));
        w.ToolBar_ButtonClick(u8("下一张"));
        // Bill 4 of period 202602 is never reached; at serial 3 a further 下一张 leaves the bill as
        // it is.
        EXPECT_EQ(shown(), u8("3|调价|8"));   // the last of the period: nothing changes
        w.ToolBar_ButtonClick(u8("上一张"));
        EXPECT_EQ(shown(), u8("2|其他|1"));
        EXPECT_TRUE(Boxes().boxes().empty());
    }, "浏览", "调价单", {{QStringLiteral("Group"), u8("其他")}, {QStringLiteral("Num"), u8("0007")}});

    // a number that no bill has: one information box, titled with the caption; not shown
    Modals().reset();
    // The message joins the requested group and number as given, here '调价-70'.
    Boxes().expect(u8("'调价-70'号调价单不存在！"));
    EXPECT_EQ(openTiaoJia({}, "浏览", "调价单", {{QStringLiteral("Group"), u8("调价")}, {QStringLiteral("Num"), u8("70")}}),
              OpenOutcome::Refused);
    ASSERT_EQ(Boxes().boxes().size(), 1u);
    EXPECT_EQ(Boxes().last().icon, vbInformation);
    // This box is titled with the window caption, unlike the refusals in the first test, which
    // were titled with the bill name.
    EXPECT_EQ(Boxes().last().title, u8("库存货品调价单 - 浏览"));
    EXPECT_EQ(TiaoJiaParam.Mode, u8("ERROR"));
    EXPECT_EQ(AisOpenCount, 0);
}

} // namespace price_change_window
