// The requisition and transfer windows as an operator uses them: their kinds and rights, the
// chains through the department or the two warehouses, the line editor's cost and refusals,
// the save by F2, and paging within the window's word (requisition) or across words (transfer).
#include "stockfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace testing_support;

namespace lingliao_t {

// Converts the UTF-8 literals to QString, as every name, word and message compared below is
// Chinese text.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Both rights LL and TL are granted. D1 is a department flagged N, and D2 one flagged Y. A01 is 钢板
// at an average of 10 with 50 units worth 500, mnemonic GB. B02 is 螺丝 at 0.126 with none in stock.
class RequisitionWindowTest : public StockWindowTest {
protected:
    void SetUp() override
    {
        StockWindowTest::SetUp();
        LingliaoParam.Clear();
        G().OperatorRights = QStringLiteral("LL=T,TL=T");
        // D1 starts flagged N so the save can be seen turning it to Y.
        exec(QStringLiteral("INSERT INTO MMDept (FNo, FName, FFlag) VALUES ('D1', '车间', 'N'), ('D2', '仓管', 'Y')"));
        exec(QStringLiteral("UPDATE ICGoods_Stock SET FName = '钢板', FUnit = '块', FAvgInprc = 10, FQty = 50, "
                            "FIamt = 500, FZjCode = 'GB', FFlag = 'N' WHERE FIncode = 'A01'"));
        exec(QStringLiteral("UPDATE ICGoods_Stock SET FName = '螺丝', FAvgInprc = 0.126, FQty = 0, FIamt = 0 "
                            "WHERE FIncode = 'B02'"));
        // Quantities show two decimals, such as 5.00, and averages four, such as 9.8723 and
        // 1.2346.
        settings(QStringLiteral("FDecimalQty = 2, FDecimalAvgPrc = 4"));
    }
    void TearDown() override
    {
        LingliaoParam.Clear();
        StockWindowTest::TearDown();
    }

    // The window opens modally, so its handler must be registered before OpenWindow. The handler
    // runs `drive`. If the window is still visible, it answers Yes to the discard question when a
    // new bill has lines, then closes the window so OpenWindow can return.
    OpenOutcome openLing(const char* billName, std::function<void(FrmLingliao&)> drive = {},
                         const char* mode = "开单", const char* group = "")
    {
        Modals().expect<FrmLingliao>([drive](FrmLingliao& w) {
            if (drive)
                drive(w);
            if (w.isVisible()) {
                if (w.BillMode() == u"开单" && w.st.LineCount > 0)
                    Boxes().answer(vbYes);
                w.close();
            }
        });
        // "Mode" is named as the parameter tested with StatusTest::IsError, which is how a refused
        // open comes back as Refused.
        OpenRequest request{QStringLiteral("FrmLingliao"),
                            {{QStringLiteral("Mode"), u8(mode)},
                             {QStringLiteral("Group"), u8(group)},
                             {QStringLiteral("Period"), QStringLiteral("202603")},
                             {QStringLiteral("BillName"), u8(billName)}},
                            QStringLiteral("Mode"),
                            StatusTest::IsError,
                            ShowAs::Modal};
        const OpenOutcome outcome = OpenWindow(request, nullptr).outcome;
        // A refused window never runs the handler, so it is dropped here rather than left for a
        // later open.
        if (outcome != OpenOutcome::Shown)
            Modals().reset();
        return outcome;
    }
    // Gives the focus code of the active control, or −2 when no control is active.
    static int code(FrmLingliao& w)
    {
        QWidget* f = w.form.activeControl();
        return f ? w.form.codeOf(f) : -2;
    }
    // Code, Enter, cost (typed over what the look-up proposed unless empty), Enter, quantity, keypad "+".
    static void typeLine(FrmLingliao& w, const char* goods, const char* cost, const char* qty)
    {
        w.SetFocusByCode(100);
        typeText(&w, u8(goods));
        pressEnter(&w);
        // An empty cost keeps the average the look-up proposed. Otherwise selectAll makes the
        // typed cost replace it.
        if (*cost) {
            w.txtDetail[1]->selectAll();
            typeText(&w, u8(cost));
        }
        pressEnter(&w);
        typeText(&w, u8(qty));
        pressKeypadPlus(&w);
    }
    // `row` counts from 1, while Lines counts from 0; only cells 0 to 8 of a line are read.
    static QStringList line(FrmLingliao& w, int row)
    {
        QStringList cells;
        for (int c = 0; c < 9; ++c)
            cells << w.Lines.Text(row - 1, c);
        return cells;
    }
    static void pick(QComboBox* c, const char* text) { c->setCurrentIndex(c->findText(u8(text))); }
};

// 领料单 opens with LL=T but is refused with TL=T, and 退料单 is refused with LL=T but opens with ALL=T.
// 入库单 fails on its name even with ALL=T. Each refusal box is titled with the bill name.
TEST_F(RequisitionWindowTest, TheKindAndItsRightDecideWhatOpens)
{
    const struct {
        const char* billName;
        const char* rights;
        const char* refusal;   // "": opens
        const char* label, *word, *storage, *employee;
        // 领 is +1 and 退领 is −1.
        int direction;
    } cases[] = {
        {"领料单", "LL=T", "", "领 料 单", "领", "领料仓：", "领料人：", 1},
        {"退料单", "ALL=T", "", "退 料 单", "退领", "退进仓：", "退料人：", -1},
        {"退料单", "LL=T", "您无“退料”权限！\r\n", "", "", "", "", 0},
        {"领料单", "TL=T", "您无“领料”权限！\r\n", "", "", "", "", 0},
        {"入库单", "ALL=T", "制定单据名称错误！\r\n", "", "", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.billName) + " " + c.rights);
        G().OperatorRights = u8(c.rights);
        if (*c.refusal) {
            Boxes().expect(u8(c.refusal));
            EXPECT_EQ(openLing(c.billName), OpenOutcome::Refused);
            EXPECT_EQ(Boxes().last().title, u8(c.billName));
            continue;
        }
        // the opener's word is not the window's: the kind's own stands
        EXPECT_EQ(openLing(c.billName, [&](FrmLingliao& w) {
            // The opener's group "进" is ignored: each kind shows its own word, 领 or 退领.
            EXPECT_EQ(w.LblBillName->text(), u8(c.label));
            EXPECT_EQ(w.txtField[2]->text(), u8(c.word));
            EXPECT_EQ(w.lblStorage->text(), u8(c.storage));
            EXPECT_EQ(w.lblEmployee->text(), u8(c.employee));
            EXPECT_EQ(w.st.Direction, c.direction);
            EXPECT_EQ(w.windowTitle(), u8(c.label) + u8(" - 开单"));
            EXPECT_TRUE(w.txtField[5]->isVisibleTo(&w));
            EXPECT_TRUE(w.DBCombo[0]->isVisibleTo(&w));
            // the new bill starts in the warehouse list
            EXPECT_EQ(code(w), 503);
        }, "开单", "进"), OpenOutcome::Shown);
    }
}

// Each step puts the focus on one code, presses one key and checks the code that receives it. For
// example, Enter runs 0 → 503 → 5 → 600 → 0, and Up runs 100 → 5 and 0 → 4.
TEST_F(RequisitionWindowTest, TheChainRunsThroughTheDepartmentAndTheLineEditor)
{
    openLing("领料单", [&](FrmLingliao& w) {
        const struct {
            int from;
            Qt::Key key;
            int to;
        } steps[] = {
            {0, Qt::Key_Return, 503}, {503, Qt::Key_Return, 5}, {5, Qt::Key_Return, 600}, {600, Qt::Key_Return, 0},
            {1, Qt::Key_Return, 2},   {4, Qt::Key_Return, 0},    {100, Qt::Key_Up, 5},     {503, Qt::Key_Up, 0},
            {0, Qt::Key_Up, 4},
            {101, Qt::Key_Return, 102}, {103, Qt::Key_Down, 500}, {500, Qt::Key_Return, 10}, {10, Qt::Key_Return, 11},
            {11, Qt::Key_Return, 8},  {500, Qt::Key_Up, 103},    {8, Qt::Key_Return, 8},
        };
        for (const auto& s : steps) {
            SCOPED_TRACE(std::to_string(s.from) + " → " + std::to_string(s.to));
            w.SetFocusByCode(s.from);
            pressKey(&w, s.key);
            EXPECT_EQ(code(w), s.to);
        }
        // Enter in the line note goes to "＋"; the button leads nowhere visible
        w.SetFocusByCode(103);
        pressEnter(&w);
        EXPECT_EQ(code(w), 701);
        EXPECT_TRUE(Boxes().boxes().empty());
    });
}

// A department number typed in box 5 fills the name list DBCombo[0] and the flag in txtParty[1],
// then moves on to 600. An unknown number shows a 提示 box and empties the box, the list and
// txtParty[0].
TEST_F(RequisitionWindowTest, TheDepartmentIsLookedUpByNumberOrName)
{
    openLing("领料单", [&](FrmLingliao& w) {
        w.SetFocusByCode(5);
        typeText(&w, u8("D1"));
        pressEnter(&w);
        EXPECT_EQ(w.DBCombo[0]->currentText(), u8("车间"));
        EXPECT_EQ(w.txtParty[1]->text(), u8("N"));
        EXPECT_EQ(code(w), 600);
        w.SetFocusByCode(5);
        w.txtField[5]->selectAll();
        typeText(&w, u8("D9"));
        Boxes().expect(u8("没有此部门！"));
        pressEnter(&w);
        EXPECT_EQ(Boxes().last().title, u8("提示"));
        EXPECT_EQ(w.txtField[5]->text(), QString());
        EXPECT_EQ(w.DBCombo[0]->currentText(), QString());
        EXPECT_EQ(w.txtParty[0]->text(), QString());
    });
}

// The look-up replaces the mnemonic GB with A01 and proposes A01's average of 10. A typed cost is
// kept exactly, while amounts round to two places: 3 × 0.126 = 0.378 shows as 0.38, and the total
// is 50 + 0.38 = 50.38.
TEST_F(RequisitionWindowTest, TheLineEditorTakesTheCostAsTypedAndRefusesWhatCannotBeALine)
{
    openLing("领料单", [&](FrmLingliao& w) {
        // the average proposed, a mnemonic replaced by the code
        typeLine(w, "GB", "", "5");
        EXPECT_EQ(line(w, 1), QStringList({"1", "A01", u8("钢板"), u8("块"), "10", "5.00", "50.00", "", "N"}));
        // a cost typed over it stays as typed; 3 × 0.126 is 0.38
        typeLine(w, "B02", "0.126", "3");
        EXPECT_EQ(line(w, 2)[4], u8("0.126"));
        EXPECT_EQ(line(w, 2)[6], u8("0.38"));
        EXPECT_EQ(w.txtField[6]->text(), u8("50.38"));
        // Lines holds 14 columns, although line() reads only the first nine.
        EXPECT_EQ(w.Lines.ColumnCount(), 14);

        // an unknown code, then the commit refusals
        w.SetFocusByCode(100);
        typeText(&w, u8("NOPE"));
        Boxes().expect(u8("此商品编码不存在！"));
        pressEnter(&w);
        EXPECT_EQ(Boxes().last().title, u8("查找商品"));
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(code(w), 100);
        // Each refusal fills the editor directly. A missing goods code returns the focus to 100,
        // and a zero quantity to 102. A cost of 9E14 × 2 breaks the amount bound, and its focus is
        // not checked (−1).
        const struct {
            const char* goods, *cost, *qty;
            const char* message;
            int focus;
        } refusals[] = {
            {"", "", "1", "没有指定领料项！", 100},
            {"A01", "", "0", "数量不能为零。", 102},
            {"A01", "900000000000000", "2", "领料金额超出范围。", -1},
        };
        for (const auto& r : refusals) {
            SCOPED_TRACE(r.message);
            for (QLineEdit* e : w.txtDetail)
                e->clear();
            w.ResetDataChanged();
            if (*r.goods) {
                w.txtDetail[0]->setText(u8(r.goods));
                // LookupGoods is called on the code directly, in place of the Enter that typeLine
                // uses.
                w.LookupGoods(w.txtDetail[0]->text());
            }
            if (*r.cost)
                w.txtDetail[1]->setText(u8(r.cost));
            w.txtDetail[2]->setText(u8(r.qty));
            w.ResetDataChanged();
            w.SetFocusByCode(103);
            Boxes().expect(u8(r.message));
            pressKeypadPlus(&w);
            if (r.focus >= 0) {
                EXPECT_EQ(code(w), r.focus);
            }
        }
        // None of the three refusals added a line, so the two good lines remain.
        EXPECT_EQ(w.st.LineCount, 2);
        // a quantity past 9E14 is refused by its own box
        w.SetFocusByCode(102);
        w.txtDetail[2]->selectAll();
        typeText(&w, u8("900000000000001"));
        Boxes().expect(u8("领料数量超出范围。"));
        pressEnter(&w);
        EXPECT_EQ(w.txtDetail[2]->text(), QString());
        EXPECT_EQ(code(w), 102);
    });
}

TEST_F(RequisitionWindowTest, F2SavesTheRequisitionAndEscInAChangeGoesBackToTheGrid)
{
    // The bill is A01 at a typed cost of 12 × 3 = 36, plus B02 at 0.126 × 2 = 0.252, shown as
    // 0.25. The header total is 36.25.
    openLing("领料单", [&](FrmLingliao& w) {
        w.txtField[4]->setText(u8("2026-03-09"));
        pick(w.Combo[3], "001|总库");
        pick(w.Combo[0], "李四");
        w.SetFocusByCode(5);
        typeText(&w, u8("D1"));
        pressEnter(&w);
        typeLine(w, "A01", "12", "3");
        typeLine(w, "B02", "", "2");
        // changing the first line, then Esc: back in the grid, the line as committed
        w.LoadRowToEditor(1);
        pressF(&w, 8);
        w.txtDetail[2]->setText(u8("9"));
        pressEsc(&w);
        EXPECT_EQ(w.st.RowMode, u8("浏览"));
        EXPECT_TRUE(w.FG->hasFocus());
        EXPECT_EQ(line(w, 1)[5], u8("3.00"));
        EXPECT_TRUE(w.isVisible());

        Boxes().expect(u8("［领料单］保存成功！"));
        pressF(&w, 2);
        // After the save, the next bill has serial 2, keeps the typed date and has no lines.
        EXPECT_EQ(w.txtField[0]->text(), u8("2"));
        EXPECT_EQ(w.txtField[4]->text(), u8("2026-03-09"));
        EXPECT_EQ(w.st.LineCount, 0);

        // the next bill with a line is given up only on Yes
        typeLine(w, "A01", "", "1");
        // No keeps the window open. The handler in openLing later answers Yes to close it.
        Boxes().expect(u8("放弃正在编辑领料单的保存吗？"), vbNo);
        pressEsc(&w);
        EXPECT_TRUE(w.isVisible());
    });
    // F制单人 is stored as 张三, alongside the employee 李四 picked in Combo[0].
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum, FDate, FStorageNo, FDeptNo, FInIamt, FEmployee, F制单人 FROM ICLing"),
              QStringList({u8("1|领|1|2026-03-09 00:00:00|001|D1|36.25|李四|张三")}));
    EXPECT_EQ(rows("SELECT FSerialNum, FIncode, FInprc, FQty, FInIamt FROM ICLingDetail ORDER BY FSerialNum2"),
              QStringList({"1|A01|12|3|36", "2|B02|0.126|2|0.25"}));
    // A01: 50 − 3 = 47 units and 500 − 36 = 464 in value, so 464 / 47 = 9.87234, stored as 9.8723.
    // B02: −2 units and −0.25, so −0.25 / −2 = 0.125.
    EXPECT_EQ(rows("SELECT FIncode, FQty, FIamt, FAvgInprc FROM Stock WHERE FIncode IN ('A01', 'B02') ORDER BY FIncode"),
              QStringList({"A01|47|464|9.8723", "B02|-2|-0.25|0.125"}));
    // Saving a requisition for D1 sets D1's flag from N to Y.
    EXPECT_EQ(rows("SELECT FNo, FFlag FROM MMDept ORDER BY FNo"), QStringList({"D1|Y", "D2|Y"}));
}

// The period menu stays within the window's word, and a new bill after it is a requisition with
// a requisition's signs.
TEST_F(RequisitionWindowTest, ThePeriodMenuAndTheNextBillStayInTheWindowsWord)
{
    // Serial 1 is a 退领 bill worth −20 and serial 2 a 领 bill worth 10, both in 202603.
    for (const auto& [serial, word, qty] : {std::tuple{1, "退领", -2}, {2, "领", 1}}) {
        exec(QStringLiteral("INSERT INTO ICLing (FSerialNum, FPeriod, FGroup, FNum, FStorageNo, FInIamt) "
                            "VALUES (?, 202603, ?, '1', '001', ?)"),
             {serial, u8(word), qty * 10});
        exec(QStringLiteral("INSERT INTO ICLingDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FInIamt) "
                            "VALUES (1, 202603, ?, '1', 'A01', 10, ?, ?)"),
             {u8(word), qty, qty * 10});
    }
    // The next bill of 领料单 is numbered with serial 3 and number 2.
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 3, FNumNext = 2 WHERE FBillType = '领料单'"));
    openLing("领料单", [&](FrmLingliao& w) {
        // 上一张 from the new bill reaches serial 2, the 领 bill.
        w.ToolBar_ButtonClick(u8("上一张"));
        ASSERT_EQ(w.txtField[0]->text(), u8("2"));
        // The keys are queued before the click, so the popup that CmdPeriod opens takes Down and
        // Return.
        pressInPopups({Qt::Key_Down, Qt::Key_Return});   // 全部
        click(w.CmdPeriod);
        EXPECT_EQ(w.Param.Period, u8("*"));
        EXPECT_EQ(w.txtField[0]->text() + w.txtField[2]->text(), u8("2领"));
        // F2 while browsing starts a new bill, in the window's word 领.
        pressF(&w, 2);   // 开单
        EXPECT_EQ(w.txtField[2]->text(), u8("领"));
        pick(w.Combo[3], "001|总库");
        typeLine(w, "A01", "", "3");
        Boxes().expect(u8("［领料单］保存成功！"));
        pressF(&w, 2);
    });
    // Serial 3 took number 2, with 3 × 10 = 30. Stock shows 50 − 3 = 47, because the bills
    // inserted directly did not move it.
    EXPECT_EQ(rows("SELECT FGroup, FNum, FInIamt FROM ICLing WHERE FSerialNum = 3"), QStringList({u8("领|2|30")}));
    EXPECT_EQ(rows("SELECT FGroup, FQty FROM ICLingDetail WHERE FNum = '2'"), QStringList({u8("领|3")}));
    EXPECT_EQ(rows("SELECT FQty FROM Stock WHERE FIncode = 'A01'"), QStringList({"47"}));
}

TEST_F(RequisitionWindowTest, EachKindPagesThroughItsOwnWord)
{
    // 领 bills 1 and 3, a 退领 bill 2 between them, all in 202603
    for (const auto& [serial, word, num, qty] : {std::tuple{1, "领", "1", 1}, {2, "退领", "1", -2}, {3, "领", "2", 3}}) {
        exec(QStringLiteral("INSERT INTO ICLing (FSerialNum, FPeriod, FGroup, FNum, FStorageNo, FDeptNo, FInIamt) "
                            "VALUES (?, 202603, ?, ?, '001', 'D1', ?)"),
             {serial, u8(word), u8(num), qty * 10});
        exec(QStringLiteral("INSERT INTO ICLingDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FInIamt) "
                            "VALUES (1, 202603, ?, ?, 'A01', 10, ?, ?)"),
             {u8(word), u8(num), qty, qty * 10});
    }
    // 领料单 pages over serials 1 and 3, skipping the 退领 bill 2, and stops at either end. 退料单 finds
    // only serial 2.
    const struct {
        const char* billName;
        std::vector<std::pair<const char*, int>> walk;   // toolbar key, serial shown after it
    } cases[] = {
        {"领料单", {{"末张单", 3}, {"上一张", 1}, {"上一张", 1}, {"下一张", 3}, {"下一张", 3}}},
        {"退料单", {{"首张单", 2}, {"下一张", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.billName);
        openLing(c.billName, [&](FrmLingliao& w) {
            for (const auto& [key, serial] : c.walk) {
                SCOPED_TRACE(key);
                // 首张单 and 末张单 are menu items, while 上一张 and 下一张 are buttons.
                if (u8(key) == u"首张单" || u8(key) == u"末张单")
                    w.ToolBar_ButtonMenuClick(u8(key));
                else
                    w.ToolBar_ButtonClick(u8(key));
                EXPECT_EQ(w.BillMode(), u8("浏览"));
                EXPECT_EQ(w.txtField[0]->text(), QString::number(serial));
                EXPECT_EQ(w.txtField[2]->text(), u8(c.billName) == u"领料单" ? u8("领") : u8("退领"));
            }
            // quantities and amounts of a return show positive
            EXPECT_FALSE(w.Lines.Text(0, 5).startsWith(u'-'));
            EXPECT_FALSE(w.txtField[6]->text().startsWith(u'-'));
            EXPECT_EQ(w.DBCombo[0]->currentText(), u8("车间"));
        });
    }
}


// ---- the transfer window -------------------------------------------------------------------------

class TransferWindowTest : public RequisitionWindowTest {
protected:
    // Builds on the requisition fixture's data, with only the transfer right CKDB granted.
    void SetUp() override
    {
        RequisitionWindowTest::SetUp();
        DiaoBoParam.Clear();
        G().OperatorRights = QStringLiteral("CKDB=T");
    }
    void TearDown() override
    {
        DiaoBoParam.Clear();
        RequisitionWindowTest::TearDown();
    }
    // Follows the same modal pattern as openLing, without a Group parameter.
    OpenOutcome openDiaoBo(const char* billName, std::function<void(FrmDiaoBo&)> drive = {}, const char* mode = "开单")
    {
        Modals().expect<FrmDiaoBo>([drive](FrmDiaoBo& w) {
            if (drive)
                drive(w);
            if (w.isVisible()) {
                if (w.BillMode() == u"开单" && w.st.LineCount > 0)
                    Boxes().answer(vbYes);
                w.close();
            }
        });
        OpenRequest request{QStringLiteral("FrmDiaoBo"),
                            {{QStringLiteral("Mode"), u8(mode)},
                             {QStringLiteral("Period"), QStringLiteral("202603")},
                             {QStringLiteral("BillName"), u8(billName)}},
                            QStringLiteral("Mode"),
                            StatusTest::IsError,
                            ShowAs::Modal};
        const OpenOutcome outcome = OpenWindow(request, nullptr).outcome;
        if (outcome != OpenOutcome::Shown)
            Modals().reset();
        return outcome;
    }
    static int code(FrmDiaoBo& w)
    {
        QWidget* f = w.form.activeControl();
        return f ? w.form.codeOf(f) : -2;
    }
    // The cost is never typed, so each line keeps the proposed average.
    static void typeLine(FrmDiaoBo& w, const char* goods, const char* qty)
    {
        w.SetFocusByCode(100);
        typeText(&w, u8(goods));
        pressEnter(&w);
        pressEnter(&w);
        typeText(&w, u8(qty));
        pressKeypadPlus(&w);
    }
};

// The right is checked before the name: 盘点单 under LL=T is refused for the right, and only with
// CKDB=T does its name fail.
TEST_F(TransferWindowTest, TheRightComesBeforeTheBillName)
{
    const struct {
        const char* billName;
        const char* rights;
        const char* refusal;
    } cases[] = {
        {"调拨单", "LL=T", "您无“仓库调拨”权限！\r\n"},
        {"盘点单", "LL=T", "您无“仓库调拨”权限！\r\n"},
        {"盘点单", "CKDB=T", "制定单据名称错误！\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.billName) + " " + c.rights);
        G().OperatorRights = u8(c.rights);
        Boxes().expect(u8(c.refusal));
        EXPECT_EQ(openDiaoBo(c.billName), OpenOutcome::Refused);
        EXPECT_EQ(Boxes().last().title, u8(c.billName));
    }
    G().OperatorRights = QStringLiteral("CKDB=T");
    EXPECT_EQ(openDiaoBo("调拨单", [&](FrmDiaoBo& w) {
        EXPECT_EQ(w.windowTitle(), u8("仓库调拨单 - 开单"));
        EXPECT_EQ(w.lblStorage->text(), u8("调出仓："));
        EXPECT_EQ(w.lblEmployee->text(), u8("经办人："));
        EXPECT_EQ(w.txtField[2]->text(), u8("调"));
        // both lists hold every warehouse; a new bill leaves both without a choice
        ASSERT_EQ(w.Combo.size(), 5u);
        EXPECT_EQ(w.Combo[4]->count(), w.Combo[3]->count());
        EXPECT_EQ(w.Combo[4]->itemText(0), u8("001|总库"));
        EXPECT_EQ(w.Combo[4]->currentIndex(), -1);
        EXPECT_EQ(w.Combo[3]->currentIndex(), -1);
        EXPECT_EQ(code(w), 504);
    }), OpenOutcome::Shown);
}

// Each step places the focus on a code, presses a key and checks where the focus lands. Enter runs
// 0 → 504 → 503 → 100, and Up runs 503 → 504 → 0.
TEST_F(TransferWindowTest, TheChainRunsThroughBothWarehouses)
{
    openDiaoBo("调拨单", [&](FrmDiaoBo& w) {
        const struct {
            int from;
            Qt::Key key;
            int to;
        } steps[] = {
            {0, Qt::Key_Return, 504}, {504, Qt::Key_Return, 503}, {503, Qt::Key_Return, 100}, {100, Qt::Key_Up, 0},
            {503, Qt::Key_Up, 504},   {504, Qt::Key_Up, 0},       {103, Qt::Key_Down, 500},
            {500, Qt::Key_Up, 103},   {500, Qt::Key_Return, 10},  {11, Qt::Key_Return, 8},
        };
        for (const auto& st : steps) {
            SCOPED_TRACE(std::to_string(st.from) + " → " + std::to_string(st.to));
            w.SetFocusByCode(st.from);
            pressKey(&w, st.key);
            EXPECT_EQ(code(w), st.to);
        }
    });
}

TEST_F(TransferWindowTest, LinesTakeAnyAmountAndF2SavesBetweenTwoDifferentWarehouses)
{
    openDiaoBo("调拨单", [&](FrmDiaoBo& w) {
        w.txtField[4]->setText(u8("2026-03-09"));
        // an empty code, titled 提示
        w.SetFocusByCode(103);
        Boxes().expect(u8("没有指定商品！"));
        pressKeypadPlus(&w);
        EXPECT_EQ(Boxes().last().title, u8("提示"));
        EXPECT_EQ(code(w), 100);
        typeLine(w, "A01", "3");
        // A01 at its average of 10 × 3 gives 30.00.
        EXPECT_EQ(w.Lines.Text(0, 4), u8("10"));
        EXPECT_EQ(w.Lines.Text(0, 6), u8("30.00"));
        // the amount is not bounded
        typeLine(w, "B02", "900000000000000");
        EXPECT_EQ(w.st.LineCount, 2);
        // Delete removes a line only when the grid has the focus.
        pressKey(&w, Qt::Key_Delete);   // nothing: the editor has the focus
        w.FG->setFocus();
        w.SetCurrentRow(2);
        pressKey(&w, Qt::Key_Delete);
        EXPECT_EQ(w.st.LineCount, 1);
        // BeginAddRow returns the editor to adding after the deletion.
        w.BeginAddRow();

        // With the same warehouse in both lists, F2 refuses the save and puts the focus on 503,
        // Combo[3].
        w.Combo[4]->setCurrentIndex(w.Combo[4]->findText(u8("002|二库")));
        w.Combo[3]->setCurrentIndex(w.Combo[3]->findText(u8("002|二库")));
        Boxes().expect(u8("不能在同一个仓库中调拨商品！"));
        pressF(&w, 2);
        EXPECT_EQ(code(w), 503);
        w.Combo[3]->setCurrentIndex(w.Combo[3]->findText(u8("001|总库")));
        Boxes().expect(u8("［调拨单］保存成功！"));
        pressF(&w, 2);
        EXPECT_EQ(w.txtField[2]->text(), u8("调"));
        EXPECT_EQ(w.txtField[0]->text(), u8("2"));
    });
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum, FStorageNo, FStorageNo2, FInIamt FROM ICDiaobo"),
              QStringList({u8("1|调|1|002|001|30")}));
    // Combo[4] is stored as FStorageNo and Combo[3] as FStorageNo2. Warehouse 001 gains 3 units
    // worth 30 and 002 loses them, while the overall Stock stays at 50 and 500.
    EXPECT_EQ(rows("SELECT FIncode, FStorageNo, FQty, FIamt FROM ICStorage ORDER BY FStorageNo"),
              QStringList({"A01|001|3|30", "A01|002|-3|-30"}));
    EXPECT_EQ(rows("SELECT FQty, FIamt FROM Stock WHERE FIncode = 'A01'"), QStringList({"50|500"}));
}

TEST_F(TransferWindowTest, PagingRunsThroughEveryWordAndAnUnreadableHeaderStopsAtItsLines)
{
    // 调 bills 1 and 3 and a 退调 bill 2; bill 4 has no in-warehouse
    for (const auto& [serial, word, num] : {std::tuple{1, "调", "1"}, {2, "退调", "1"}, {3, "调", "2"}, {4, "调", "3"}}) {
        exec(QStringLiteral("INSERT INTO ICDiaobo (FSerialNum, FPeriod, FGroup, FNum, FStorageNo, FStorageNo2, FInIamt) "
                            "VALUES (?, 202603, ?, ?, '001', ?, 10)"),
             {serial, u8(word), u8(num), serial == 4 ? vb::Variant() : vb::Variant(QStringLiteral("002"))});
        exec(QStringLiteral("INSERT INTO ICDiaoboDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FInIamt) "
                            "VALUES (1, 202603, ?, ?, 'A01', 1.23456, 1, 10)"),
             {u8(word), u8(num)});
    }
    openDiaoBo("调拨单", [&](FrmDiaoBo& w) {
        const struct {
            const char* key;
            int serial;
            const char* word;
        } walk[] = {{"首张单", 1, "调"}, {"下一张", 2, "退调"}, {"下一张", 3, "调"}, {"上一张", 2, "退调"}};
        for (const auto& step : walk) {
            SCOPED_TRACE(step.key);
            if (u8(step.key) == u"首张单")
                w.ToolBar_ButtonMenuClick(u8(step.key));
            else
                w.ToolBar_ButtonClick(u8(step.key));
            EXPECT_EQ(w.txtField[0]->text(), QString::number(step.serial));
            EXPECT_EQ(w.txtField[2]->text(), u8(step.word));
            EXPECT_EQ(w.Combo[4]->currentText(), u8("001|总库"));
            EXPECT_EQ(w.Combo[3]->currentText(), u8("002|二库"));
            // The stored cost 1.23456 is shown with four decimals: 1.2346.
            EXPECT_EQ(w.Lines.Text(0, 4), u8("1.2346"));
        }
        // a new bill, begun on the 退调 bill shown, is a transfer in the window's word and direction
        w.ToolBar_ButtonClick(u8("保存"));
        EXPECT_EQ(w.BillMode(), u8("开单"));
        EXPECT_EQ(w.txtField[2]->text(), u8("调"));
        EXPECT_EQ(w.st.Direction, 1);
        // the last bill: its header shows, its missing in-warehouse stops the lines
        Boxes().expect(u8("程序在执行打开指定单号明细表操作时发生错误。"));
        w.ToolBar_ButtonMenuClick(u8("末张单"));
        EXPECT_EQ(Boxes().last().title, u8("调拨单查询"));
        EXPECT_EQ(w.txtField[0]->text(), u8("4"));
        EXPECT_EQ(w.st.LineCount, 0);
    });
}

// ---- the stock count window ----------------------------------------------------------------------

class CountWindowTest : public RequisitionWindowTest {
protected:
    // Builds on the requisition fixture's data, with only the count right CKPD granted.
    void SetUp() override
    {
        RequisitionWindowTest::SetUp();
        PanDianParam.Clear();
        G().OperatorRights = QStringLiteral("CKPD=T");
    }
    void TearDown() override
    {
        PanDianParam.Clear();
        RequisitionWindowTest::TearDown();
    }
    // Always opens a new bill with the group "X", which the window's word 盘点 replaces.
    OpenOutcome openPanDian(const char* billName, std::function<void(FrmPanDian&)> drive = {})
    {
        Modals().expect<FrmPanDian>([drive](FrmPanDian& w) {
            if (drive)
                drive(w);
            if (w.isVisible()) {
                if (w.BillMode() == u"开单" && w.st.LineCount > 0)
                    Boxes().answer(vbYes);
                w.close();
            }
        });
        OpenRequest request{QStringLiteral("FrmPanDian"),
                            {{QStringLiteral("Mode"), QStringLiteral("开单")},
                             {QStringLiteral("Group"), QStringLiteral("X")},
                             {QStringLiteral("Period"), QStringLiteral("202603")},
                             {QStringLiteral("BillName"), u8(billName)}},
                            QStringLiteral("Mode"),
                            StatusTest::IsError,
                            ShowAs::Modal};
        const OpenOutcome outcome = OpenWindow(request, nullptr).outcome;
        if (outcome != OpenOutcome::Shown)
            Modals().reset();
        return outcome;
    }
    static int code(FrmPanDian& w)
    {
        QWidget* f = w.form.activeControl();
        return f ? w.form.codeOf(f) : -2;
    }
    static void typeLine(FrmPanDian& w, const char* goods, const char* cost, const char* qty)
    {
        w.SetFocusByCode(100);
        typeText(&w, u8(goods));
        pressEnter(&w);
        if (*cost) {
            w.txtDetail[1]->selectAll();
            typeText(&w, u8(cost));
        }
        pressEnter(&w);
        typeText(&w, u8(qty));
        pressKeypadPlus(&w);
    }
};

// The right is checked first. A name with a trailing space, "盘点单 ", is refused as a wrong name
// even with CKPD, so the name is not trimmed.
TEST_F(CountWindowTest, TheRightComesFirstAndTheNameIsTakenAsPassed)
{
    const struct {
        const char* billName;
        const char* rights;
        const char* refusal;
    } cases[] = {
        {"调拨单", "LL=T", "您无“仓库盘点”权限！\r\n"},
        {"盘点单 ", "CKPD=T", "制定单据名称错误！\r\n"},
        {"盘点单", "CKDB=T", "您无“仓库盘点”权限！\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.billName) + " " + c.rights);
        G().OperatorRights = u8(c.rights);
        Boxes().expect(u8(c.refusal));
        EXPECT_EQ(openPanDian(c.billName), OpenOutcome::Refused);
        EXPECT_EQ(Boxes().last().title, u8(c.billName));
    }
    G().OperatorRights = QStringLiteral("CKPD=T");
    EXPECT_EQ(openPanDian("盘点单", [&](FrmPanDian& w) {
        EXPECT_EQ(w.windowTitle(), u8("库存盘点单 - 开单"));
        EXPECT_EQ(w.txtField[2]->text(), u8("盘点"));
        EXPECT_EQ(w.lblStorage->text(), u8("盘点仓："));
        EXPECT_EQ(w.lblEmployee->text(), u8("盘点人："));
        // Grid column 5 is headed 盈亏数量, and box 10 is hidden.
        EXPECT_EQ(w.FG->model()->headerData(5, Qt::Horizontal).toString(), u8("盈亏数量"));
        EXPECT_FALSE(w.txtField[10]->isVisibleTo(&w));
        EXPECT_EQ(code(w), 503);
        // the chain: warehouse → code; Up from the code passes the hidden box 5 to the serial
        pressEnter(&w);
        EXPECT_EQ(code(w), 100);
        pressUp(&w);
        EXPECT_EQ(code(w), 0);
        w.SetFocusByCode(500);
        pressEnter(&w);
        // From 500, Enter runs to 11 and then to 8.
        EXPECT_EQ(code(w), 11);
        pressEnter(&w);
        EXPECT_EQ(code(w), 8);
    }), OpenOutcome::Shown);
}

TEST_F(CountWindowTest, LinesOfAnyQuantityAndTheSave)
{
    openPanDian("盘点单", [&](FrmPanDian& w) {
        w.txtField[4]->setText(u8("2026-03-09"));
        // A count line may have a negative or zero quantity. B02 at a typed 2.5 × −3 gives −7.50,
        // so the total is 10 − 7.5 = 2.50. Only a line without goods is refused, in a box titled
        // with G().AppTitle.
        const struct {
            const char* goods, *cost, *qty;
            const char* amount;   // nullptr: refused
            const char* total;
        } lines[] = {
            {"A01", "", "1", "10.00", "10.00"},
            {"B02", "2.5", "-3", "-7.50", "2.50"},
            {"A01", "", "0", "0.00", "2.50"},
            {"", "", "1", nullptr, "2.50"},
        };
        for (const auto& l : lines) {
            SCOPED_TRACE(std::string(l.goods) + " " + l.qty);
            const int before = w.st.LineCount;
            if (!l.amount)
                Boxes().expect(u8("没有指定商品！"));
            typeLine(w, l.goods, l.cost, l.qty);
            if (l.amount) {
                EXPECT_EQ(w.st.LineCount, before + 1);
                EXPECT_EQ(w.Lines.Text(before, 6), u8(l.amount));
            } else {
                EXPECT_EQ(w.st.LineCount, before);
                EXPECT_EQ(Boxes().last().title, G().AppTitle);
                EXPECT_EQ(code(w), 100);
            }
            EXPECT_EQ(w.txtField[6]->text(), u8(l.total));
        }
        // a quantity past 9E14 either way is refused by its box
        w.SetFocusByCode(102);
        typeText(&w, u8("-900000000000001"));
        Boxes().expect(u8("盘点数量超出范围。"));
        pressEnter(&w);
        EXPECT_EQ(w.txtDetail[2]->text(), QString());
        // The code box is emptied and the changed state reset before F2.
        w.txtDetail[0]->clear();
        w.ResetDataChanged();

        // Without a warehouse, the save is refused and the focus goes to the warehouse list, 503.
        Boxes().expect(u8("仓库未指定！"));
        pressF(&w, 2);
        EXPECT_EQ(code(w), 503);
        w.Combo[3]->setCurrentIndex(w.Combo[3]->findText(u8("001|总库")));
        Boxes().expect(u8("［盘点单］保存成功！"));
        pressF(&w, 2);
        EXPECT_EQ(w.txtField[0]->text(), u8("2"));
    });
    // The header holds the signed total 2.5. The details keep all three lines, including the zero
    // quantity line.
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FStorageNo, FInIamt, F制单人 FROM ICPandian"),
              QStringList({u8("1|盘点|001|2.5|张三")}));
    EXPECT_EQ(rows("SELECT FIncode, FInprc, FQty, FInIamt FROM ICPandianDetail ORDER BY FSerialNum2"),
              QStringList({"A01|10|1|10", "B02|2.5|-3|-7.5", "A01|10|0|0"}));
    // A01: 50 + 1 + 0 = 51 units and 500 + 10 = 510 in value, average 10. B02 takes −3 and −7.5
    // from the typed cost, while its average stays 0.126.
    EXPECT_EQ(rows("SELECT FIncode, FQty, FIamt, FAvgInprc FROM Stock WHERE FIncode IN ('A01', 'B02') ORDER BY FIncode"),
              QStringList({"A01|51|510|10", "B02|-3|-7.5|0.126"}));
    // In the warehouse table, B02's amount is −0.38, which is −3 × 0.126 rounded to two places.
    EXPECT_EQ(rows("SELECT FIncode, FQty, FIamt FROM ICStorage ORDER BY FIncode"),
              QStringList({"A01|1|10", "B02|-3|-0.38"}));
}

} // namespace lingliao_t
