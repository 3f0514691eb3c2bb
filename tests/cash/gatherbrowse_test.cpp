// Browsing saved current-account bills: the amount shown by the kind's direction, the word
// filter of the settlement kinds, paging past the ends, the bill under entry kept on No, the
// drill-down's refusals, locating a bill by word and number, and the print style.
#include "cashfixture.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

using namespace testing_support;

namespace {


class GatherBrowseTest : public CashWindowTest {
protected:
    void SetUp() override
    {
        CashWindowTest::SetUp();
        exec(QStringLiteral(
            "INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FAmount, FNote, F制单人) VALUES "
            "(3, 202603, '现金', '12', '2026-03-02 00:00:00', 'C1', -100, '三月', '张三'), "
            "(5, 202603, '应收', '12', '2026-03-03 00:00:00', 'C1', 100, '', '张三'), "
            "(9, 202603, '信用卡', '4', '2026-03-04 00:00:00', 'C9', -60, '', '李四'), "
            "(11, 202602, '现金', '13', '2026-02-04 00:00:00', 'C2', -7.5, '', '李四')"));
        exec(QStringLiteral("INSERT INTO CAPayment (FSerialNum, FPeriod, FGroup, FNum, FDate, FCustNo, FAmount) VALUES "
                            "(2, 202603, '付', '1', '2026-03-02', 'S1', 100), (4, 202603, '应付', '1', '2026-03-02', 'S1', -100)"));
    }

    // Opens a window in browse mode on the bill `group`-`num` and runs `drive`.
    OpenOutcome browse(const char* billName, const char* group, const char* num, std::function<void(CashBillWindow&)> drive,
                       const QString& period = QStringLiteral("202603"))
    {
        return open(u8(billName), std::move(drive), QStringLiteral("浏览"), u8(group), u8(num), period);
    }
};

TEST_F(GatherBrowseTest, ASavedBillShowsItsPositiveAmount)
{
    struct Case {
        const char* billName;
        const char* group;
        const char* num;
        const char* amount;
        const char* code;
    };
    const Case cases[] = {
        {"现金收款单", "现金", "12", "100", "C1"},
        {"应收帐款单", "应收", "12", "100", "C1"},
        {"现金付款单", "付", "1", "100", "S1"},
        {"应付帐款单", "应付", "1", "100", "S1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.billName);
        EXPECT_EQ(browse(c.billName, c.group, c.num, [&](CashBillWindow& w) {
            EXPECT_EQ(w.txtField[6]->text(), u8(c.amount));
            EXPECT_EQ(w.txtField[5]->text(), u8(c.code));
            EXPECT_EQ(w.windowTitle(), w.LblBillName->text() + u8(" - 浏览"));
            EXPECT_EQ(w.Buttons[u8("保存")]->text(), u8("开单"));
            EXPECT_TRUE(VbForm::Locked(w.txtField[6]));
            EXPECT_FALSE(w.VScroll1->isEnabled());
            EXPECT_TRUE(w.CmdPeriod->isEnabled());
        }),
                  OpenOutcome::Shown);
    }
}

TEST_F(GatherBrowseTest, TheDrillDownRefusesAnEmptyPeriodAndAMissingBill)
{
    Boxes().expect(u8("现金付款单单据没有记录。"));
    EXPECT_EQ(browse("现金付款单", "付", "1", {}, QStringLiteral("202601")), OpenOutcome::Refused);
    Boxes().expect(u8("'现金-99'号单不存在！"));
    EXPECT_EQ(browse("现金收款单", "现金", "99", {}), OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_EQ(AisOpenCount, 0);
}

// Paging by serial within the kind's word (the settlement kinds: every word but 应收) and the
// period filter ("*" all periods).
TEST_F(GatherBrowseTest, PagingFollowsTheKindsWordAndPeriod)
{
    browse("挂帐结算单", "现金", "12", [&](CashBillWindow& w) {
        auto serial = [&w] { return w.txtField[0]->text(); };
        EXPECT_EQ(serial(), u8("3"));
        EXPECT_EQ(w.Combo[2]->currentText(), u8("现金"));
        Boxes().expect(u8("没有此客户！"));
        w.ToolBar_ButtonClick(u8("下一张"));
        EXPECT_EQ(serial(), u8("9"));   // 5 is a receivable
        EXPECT_EQ(w.Combo[2]->currentText(), u8("信用卡"));
        // A counterpart that is gone: the not-found box, an empty code.
        EXPECT_EQ(w.txtField[5]->text(), QString());
        w.ToolBar_ButtonClick(u8("上一张"));
        EXPECT_EQ(serial(), u8("3"));
        w.ToolBar_ButtonClick(u8("上一张"));   // on the first: nothing, no box
        EXPECT_EQ(serial(), u8("3"));
        w.PeriodChosen(0);
        EXPECT_EQ(w.Param.Period, u8("*"));
        w.ToolBar_ButtonMenuClick(u8("末张单"));
        EXPECT_EQ(serial(), u8("11"));
        // Past the last: a new bill.
        w.ToolBar_ButtonClick(u8("下一张"));
        EXPECT_EQ(w.BillMode(), u8("开单"));
        EXPECT_EQ(w.txtField[2]->text(), u8("现金"));
    });
}

TEST_F(GatherBrowseTest, NoToAbandoningKeepsTheBillUnderEntry)
{
    open(u8("现金收款单"), [&](CashBillWindow& w) {
        w.txtField[5]->setText(QStringLiteral("C1"));
        w.txtField[6]->setText(QStringLiteral("80"));
        for (const char* key : {"上一张", "下一张"}) {
            Boxes().expect(u8("放弃本单据的保存吗？"), vbNo);
            w.ToolBar_ButtonClick(u8(key));
            EXPECT_EQ(w.BillMode(), u8("开单"));
            EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("80"));
        }
        Boxes().answerInput(QStringLiteral("12"));
        Boxes().expect(u8("放弃本单据的保存吗？"), vbNo);
        w.ToolBar_ButtonMenuClick(u8("指定单号"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("80"));
        Boxes().expect(u8("放弃本单据的保存吗？"), vbYes);
        w.ToolBar_ButtonMenuClick(u8("首张单"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("3"));
    });
}

// The answer to 指定单号 × kind → the bill opened or the refusal.
TEST_F(GatherBrowseTest, LocatingABillByWordAndNumber)
{
    struct Case {
        const char* billName;
        const char* answer;
        const char* message;   // "": bill 3 (现金-12) is shown
    };
    const Case cases[] = {
        {"现金收款单", "12", ""},
        {"现金收款单", "现金-12", ""},
        {"现金收款单", "应收-12", "指定的‘单字’不是现金收款单的有效单字。"},
        {"现金收款单", "13", "指定的现金收款单不存在。"},
        {"挂帐结算单", "12", "没有指定‘单字’！"},
        {"挂帐结算单", "现金-12", ""},
        {"挂帐结算单", "应收-12", "指定的‘单字’不是挂帐结算单的有效单字。"},
        {"挂帐结算单", "信用卡-12", "指定的‘单字’不是收款单的有效单字。"},
        {"现金付款单", "应付-1", "指定的‘单字’不是现金付款单的有效单字。"},
        {"现金付款单", "现金-1", "指定的‘单字’不是付款单的有效单字。"},
    };
    // Paging in the settlement kinds passes a bill whose client is gone; its box is not the point.
    Boxes().allowUnexpected();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.billName) + " " + c.answer);
        browse(c.billName, "", "", [&](CashBillWindow& w) {
            w.ToolBar_ButtonMenuClick(u8("末张单"));
            const QString before = w.txtField[0]->text();
            Boxes().answerInput(u8(c.answer));
            if (*c.message)
                Boxes().expect(u8(c.message));
            w.ToolBar_ButtonClick(u8("定位"));
            EXPECT_EQ(w.txtField[0]->text(), *c.message ? before : u8("3"));
        });
    }
}

// The print style of the bill type's settings: "普通" a page, the slip widths a slip, anything
// else refused.
TEST_F(GatherBrowseTest, AnUnknownPrintStyleIsRefused)
{
    exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = 'DR=80mm' WHERE FBillType = '收款单'"));
    browse("现金收款单", "现金", "12", [&](CashBillWindow& w) {
        EXPECT_EQ(w.st.PrintSetup, QStringLiteral("DR=80mm"));
        Boxes().expect(u8("指定打印模式不存在！"));
        w.ToolBar_ButtonClick(u8("打印"));
        EXPECT_EQ(Boxes().last().title, u8("单据打印"));
    });
}

} // namespace
