// The other-income and expense window as an operator uses it: opening by kind and right, a bill
// entered by keys and saved with its follow-up rows, the checks of the boxes, the chain,
// browsing and locating, closing, the closed year and the print style.
#include "cashfixture.h"

#include "cash/ui/frmpaymentbill.h"
#include "common/layoutcheck.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

using namespace testing_support;

namespace {

// Fixture for the payment window: it adds departments, income and expense types, employees and an
// input rule to the cash fixture's data, and clears PaymentBillParam on both sides of each test so
// a value left by one test cannot reach the next.
class PaymentWindowTest : public CashWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first so the tables exist before the rows below are inserted into
        // them.
        CashWindowTest::SetUp();
        PaymentBillParam.Clear();
        // There are two departments here, which is why the kind test expects two entries in the
        // department list Combo[3].
        exec(QStringLiteral("INSERT INTO MMDept (FNO, FName) VALUES ('D1', '行政部'), ('D2', '财务部')"));
        exec(QStringLiteral("INSERT INTO MMIngatherType (FName) VALUES ('租金'), ('利息')"));
        exec(QStringLiteral("INSERT INTO MMPayoutType (FName) VALUES ('水电')"));
        // There are two employees, giving Combo[4] its two entries; E1 李四 is the handler picked in
        // the entry and browse tests.
        exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName) VALUES ('E1', '李四'), ('E2', '王二')"));
        // Every test runs with FInputDeptRule set to 必须输入; the tests that save give the bill a
        // department before they save.
        settings(QStringLiteral("FInputDeptRule = '必须输入'"));
    }
    void TearDown() override
    {
        // The parameter is cleared before the base tear-down, mirroring the order in SetUp.
        PaymentBillParam.Clear();
        CashWindowTest::TearDown();
    }

    // FrmPaymentBill; a bill under entry loses amount and note before the window closes.
    OpenOutcome openPayment(const QString& billName, std::function<void(FrmPaymentBill&)> drive = {},
                            const QString& mode = QStringLiteral("开单"), const QString& group = QString(),
                            const QString& num = QString(), const QString& period = QStringLiteral("202603"))
    {
        // The clean-up step empties the amount and note boxes because closing asks a question only
        // when they hold text; with both empty, the window closes without a prompt. Mode defaults
        // to 开单 and period to 202603.
        return openAs<FrmPaymentBill>(
            QStringLiteral("FrmPaymentBill"), billName, std::move(drive),
            [](FrmPaymentBill& w) {
                w.txtField[6]->clear();
                w.txtField[7]->clear();
            },
            mode, group, num, period);
    }

    static QString focusOf(FrmPaymentBill& w)
    {
        // When no control has the focus, an empty name is returned, so the comparison fails
        // instead of dereferencing null.
        QWidget* f = w.form.activeControl();
        return f ? f->objectName() : QString();
    }
    static void pickEmployee(FrmPaymentBill& w, const char* name)
    {
        // findText gives -1 for a name not in the list, and setCurrentIndex(-1) then leaves the
        // list with no selection.
        const int at = w.Combo[4]->findText(u8(name));
        w.Combo[4]->setCurrentIndex(at);
        // The signal is emitted by hand because Qt emits activated only for user interaction, not
        // for setCurrentIndex.
        emit w.Combo[4]->activated(at);
    }

    // Three saved income bills of 202603 (serials 3, 5, 9) and an expense bill.
    void addSavedBills()
    {
        // Amount minus FGathering gives each bill's on-account part: serial 3 gives 100−100=0,
        // shown empty; serial 5 gives 40−0=40.00; serial 9 gives 80−50=30.00. Serial 11 belongs to
        // 202602 and is reached only when all periods are chosen.
        exec(QStringLiteral(
            "INSERT INTO GLIngather (FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FType, FAmount, FGathering, "
            "FDeptNo, FNote, F制单人, F经办人) VALUES "
            "(3, 202603, '收', '7', '2026-03-02', 'C1', '租金', 100, 100, 'D1', '三月', '张三', '李四'), "
            "(5, 202603, '收', '0', '2026-03-03', 'C2', '利息', 40, 0, 'D2', '', '张三', '王二'), "
            "(9, 202603, '收', '12', '2026-03-04', 'C1', '租金', 80, 50, 'D1', '', '张三', '李四'), "
            "(11, 202602, '收', '13', '2026-02-04', 'C1', '租金', 1, 1, 'D1', '', '张三', '李四')"));
        // This expense bill lies in the same period but under 支, so browsing income bills must
        // never land on serial 4.
        exec(QStringLiteral("INSERT INTO GLPayout (FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FAmount, "
                            "FGathering) VALUES (4, 202603, '支', '1', '2026-03-02', 'S1', 20, 0)"));
    }
};

TEST_F(PaymentWindowTest, TheKindAndTheRightDecideWhatOpens)
{
    // Each case has a bill name, a rights string, the expected refusal text, and the label
    // captions, type tip and group word the opened window should show.
    struct Case {
        const char* billName;
        const char* rights;
        const char* refusal;   // "": the window opens
        const char* code;
        const char* name;
        const char* amount;
        const char* type;
        const char* typeTip;
        const char* word;
    };
    const Case cases[] = {
        {"其他收入单", "QTSR=T", "", "客户编号：", "客户名称：", "收入金额：", "收入类型：", "收入类型设置", "收"},
        {"费用支出单", "FYZC=T", "", "服务商码：", "服务商名：", "支出金额：", "支出类型：", "支出类型设置", "支"},
        {"其他收入单", "FYZC=T", "您无“其它收入”权限！", "", "", "", "", "", ""},
        {"费用支出单", "QTSR=T", "您无“费用支出”权限！", "", "", "", "", "", ""},
        {"现金收款单", "ALL=T", "制定单据名称错误！", "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.billName) + " " + c.rights);
        G().OperatorRights = u8(c.rights);
        // A non-empty refusal means the window must not open; the refusal comes as a critical box
        // titled Korvex软件.
        if (*c.refusal) {
            Boxes().expect(u8(c.refusal));
            EXPECT_EQ(openPayment(u8(c.billName)), OpenOutcome::Refused);
            EXPECT_EQ(Boxes().last().icon, vbCritical);
            EXPECT_EQ(Boxes().last().title, u8("Korvex软件"));
        } else {
            // Whatever word the opener passes, the kind's own is taken.
            EXPECT_EQ(openPayment(
                          u8(c.billName),
                          [&](FrmPaymentBill& w) {
                              // The title joins the bill name and the mode, here " - 开单".
                              EXPECT_EQ(w.windowTitle(), u8(c.billName) + u8(" - 开单"));
                              EXPECT_EQ(w.lblDW_no->text(), u8(c.code));
                              EXPECT_EQ(w.lblDW_name->text(), u8(c.name));
                              EXPECT_EQ(w.lblJE->text(), u8(c.amount));
                              EXPECT_EQ(w.LblType->text(), u8(c.type));
                              EXPECT_EQ(w.Cmd[4]->toolTip(), u8(c.typeTip));
                              // The opener passes 应收, yet both the word box and Param.Group hold 收
                              // or 支.
                              EXPECT_EQ(w.txtField[2]->text(), u8(c.word));
                              EXPECT_EQ(w.Param.Group, u8(c.word));
                              EXPECT_EQ(w.Buttons[u8("保存")]->text(), u8("保存(F2)"));
                              EXPECT_EQ(w.Buttons[u8("定位")]->text(), u8("定位单据"));
                              // While a bill is being entered, the employee list is shown and the
                              // handler text box txtField[9] is hidden; browsing shows the
                              // reverse.
                              EXPECT_TRUE(w.Combo[4]->isVisible());
                              EXPECT_FALSE(w.txtField[9]->isVisible());
                              EXPECT_EQ(w.Combo[4]->count(), 2);
                              EXPECT_EQ(w.Combo[3]->count(), 2);
                          },
                          QStringLiteral("开单"), QStringLiteral("应收")),
                      OpenOutcome::Shown);
        }
        // Resetting the boxes keeps one case's expected messages and answers from being consumed
        // by the next case.
        Boxes().reset();
    }
    // Names that cannot be read fail the opening with the error's description alone.
    G().OperatorRights = QStringLiteral("ALL=T");
    // Dropping MMClient makes the name look-up fail while the window loads, so the window is
    // refused instead of shown.
    exec(QStringLiteral("DROP TABLE MMClient"));
    Boxes().answer(vbOK);
    EXPECT_EQ(openPayment(u8("其他收入单")), OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    // The text begins with a carriage return followed by the database error, which names the
    // missing table.
    EXPECT_TRUE(Boxes().last().text.startsWith(u'\r')) << Boxes().last().text.toStdString();
    EXPECT_TRUE(Boxes().last().text.contains(QStringLiteral("MMClient"))) << Boxes().last().text.toStdString();
    // After the refused opening, AisOpenCount is back to 0.
    EXPECT_EQ(AisOpenCount, 0);
}

// Both kinds open in a fixed window of 8355 × 4875 twips with every box and button inside it,
// reading whole.
TEST_F(PaymentWindowTest, AFixedWindowWithItsButtonsInside)
{
    for (const char* kind : {"其他收入单", "费用支出单"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(openPayment(u8(kind), [](FrmPaymentBill& w) {
                      // The window size in pixels must equal the Twips conversion of 8355 × 4875.
                      EXPECT_EQ(w.size(), QSize(Twips(8355), Twips(4875)));
                      // Equal minimum and maximum sizes mean the window cannot be resized.
                      EXPECT_EQ(w.minimumSize(), w.maximumSize());
                      // Only visible buttons are checked; each is mapped into window coordinates
                      // and must lie entirely inside the window rectangle.
                      for (QPushButton* b : w.findChildren<QPushButton*>()) {
                          if (!b->isVisible())
                              continue;
                          SCOPED_TRACE(b->text().toStdString());
                          EXPECT_TRUE(w.rect().contains(QRect(b->mapTo(&w, QPoint(0, 0)), b->size())));
                      }
                      // Cmd[1], Cmd[3] and Cmd[0] share one row, and that row lies below the
                      // bottom edge of txtField[8].
                      for (int i : {1, 3, 0})
                          EXPECT_EQ(w.Cmd[std::size_t(i)]->y(), w.Cmd[1]->y());
                      EXPECT_GT(w.Cmd[1]->y(), w.txtField[8]->geometry().bottom());
                      EXPECT_EQ(LayoutFaults(&w), QStringList());
                  }),
                  OpenOutcome::Shown);
    }
}

// An income bill typed box by box and saved with F2: the bill row, the receivable and the cash
// received linked back to it, the used marks; the next bill keeps date and employee and
// proposes the next numbers.
TEST_F(PaymentWindowTest, AnIncomeBillEnteredByKeysIsSavedWithItsAccountRows)
{
    // Setting the next serial to 4 and the next number to 8 makes the new bill show 4 and 8, and
    // the bill after the save show 5 and 9.
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 4, FNumNext = 8 WHERE FBillType = '收入单' AND FGroup = '收'"));
    openPayment(u8("其他收入单"), [&](FrmPaymentBill& w) {
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("4"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("8"));
        // The date is typed with slashes; Enter normalises it to 2026-03-06 and moves the focus
        // back up to the serial box.
        w.txtField[4]->setText(QStringLiteral("2026/3/6"));
        w.SetFocusByCode(4);
        pressEnter(&w);
        EXPECT_EQ(w.txtField[4]->text(), QStringLiteral("2026-03-06"));
        EXPECT_EQ(focusOf(w), u8("txtField0"));
        pressEnter(&w);
        // Typing C1 into the code box and pressing Enter fills the name list with that client's
        // name, 王五.
        typeText(&w, QStringLiteral("C1"));
        pressEnter(&w);
        EXPECT_EQ(w.DBCombo[0]->currentText(), u8("王五"));
        EXPECT_EQ(focusOf(w), u8("DBCombo0"));
        pressEnter(&w);
        EXPECT_EQ(focusOf(w), u8("Combo2"));
        typeText(&w, u8("租金"));
        pressEnter(&w);
        EXPECT_EQ(focusOf(w), u8("Combo3"));
        // Entering the department name puts its code, D1, into the hidden code box txtField[12].
        typeText(&w, u8("行政部"));
        pressEnter(&w);
        EXPECT_EQ(w.txtField[12]->text(), QStringLiteral("D1"));
        EXPECT_EQ(focusOf(w), u8("txtField6"));
        // The amount 500 is shown as 500.00 and copied into the cash part; 500−500 leaves nothing
        // on account, so Text1 stays empty.
        typeText(&w, QStringLiteral("500"));
        pressEnter(&w);
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("500.00"));
        EXPECT_EQ(w.txtField[11]->text(), QStringLiteral("500.00"));
        EXPECT_EQ(w.Text1->text(), QString());
        pressEnter(&w);
        typeText(&w, u8("五月房租"));
        // The handler's text box is passed over while a bill is entered.
        pressEnter(&w);
        EXPECT_EQ(focusOf(w), u8("Combo4"));
        // After the employee is picked, Enter moves the focus to the save button Cmd1, and F2
        // saves the bill.
        pickEmployee(w, "李四");
        pressEnter(&w);
        EXPECT_EQ(focusOf(w), u8("Cmd1"));
        pressF(&w, 2);

        // After the save the window stays in 开单. It advances the serial to 5 and the number to 9,
        // keeps the date and the employee, mirrors the employee into txtField[9], and empties the
        // other boxes; txtField[8] keeps 张三.
        EXPECT_EQ(w.BillMode(), u8("开单"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("5"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("9"));
        EXPECT_EQ(w.txtField[4]->text(), QStringLiteral("2026-03-06"));
        EXPECT_EQ(w.Combo[4]->currentText(), u8("李四"));
        EXPECT_EQ(w.txtField[9]->text(), u8("李四"));
        for (int i : {5, 6, 7, 10, 11, 12})
            EXPECT_EQ(w.txtField[std::size_t(i)]->text(), QString()) << i;
        EXPECT_EQ(w.DBCombo[0]->currentText(), QString());
        EXPECT_EQ(w.Combo[2]->currentText(), QString());
        EXPECT_EQ(w.Combo[3]->currentText(), QString());
        EXPECT_EQ(w.txtField[8]->text(), u8("张三"));
    });
    // The bill row holds amount and FGathering 500, the maker 张三 from txtField[8], and the handler
    // 李四.
    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FType, FAmount, FGathering, FDeptNo, "
                   "FNote, F制单人, F经办人 FROM GLIngather"),
              QStringList({u8("4|202603|收|8|2026-03-06 00:00:00|C1|租金|500|500|D1|五月房租|张三|李四")}));
    // Two rows link back to the bill through FSerialNum0, FPeriod0, FGroup0 and FNum0: 应收 +500 and
    // 现金 −500. The note is "(department\type)", two spaces, then the typed note.
    EXPECT_EQ(rows("SELECT FGroup, FAmount, FClientNo, FSerialNum0, FPeriod0, FGroup0, FNum0, FNote FROM CAGathering "
                   "ORDER BY FSerialNum"),
              QStringList({u8("应收|500|C1|4|202603|收|8|(行政部\\租金)  五月房租"),
                           u8("现金|-500|C1|4|202603|收|8|(行政部\\租金)  五月房租")}));
    // Both the client and the department used by the saved bill are marked Y.
    EXPECT_EQ(rows("SELECT FFlag FROM MMClient WHERE FNO = 'C1'"), QStringList({"Y"}));
    EXPECT_EQ(rows("SELECT FFlag FROM MMDept WHERE FNO = 'D1'"), QStringList({"Y"}));
}

// The boxes' checks while a bill is entered: amount, cash part and the part left on account,
// the date, the department and the counterpart.
TEST_F(PaymentWindowTest, TheBoxesCheckWhatIsTyped)
{
    // Each case names a box index, an amount typed into box 6 first (empty for none), the text
    // typed, the text expected afterwards, the expected on-account part and any expected message.
    struct Case {
        int box;
        const char* amount;   // typed into the amount box first ("" none)
        const char* typed;
        const char* shown;
        const char* onAccount;
        const char* message;
    };
    // For an amount of 80, a cash part of 50 leaves 30.00 on account; 80 leaves nothing; 100 also
    // leaves nothing; −50 shows −50.00 and leaves 30.00. An amount of 0 or abc empties the box
    // without any message.
    const Case cases[] = {
        {6, "", "1234.5", "1234.50", "", ""},
        {6, "", "0", "", "", ""},
        {6, "", "abc", "", "", ""},
        {11, "80", "50", "50.00", "30.00", ""},
        {11, "80", "80", "80.00", "", ""},
        {11, "80", "100", "100.00", "", ""},
        {11, "80", "-50", "-50.00", "30.00", ""},
        {4, "", "2007/5/14", "2007-05-14", "", ""},
        {4, "", "2007-02-30", "", "", "输入单据日期无效。"},
    };
    openPayment(u8("费用支出单"), [&](FrmPaymentBill& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " into " + std::to_string(c.box));
            // The amount is validated first so that the cash-part case has an amount to subtract
            // from.
            if (*c.amount) {
                w.txtField[6]->setText(u8(c.amount));
                EXPECT_TRUE(w.ValidateControl(w.txtField[6]));
            }
            w.txtField[std::size_t(c.box)]->setText(u8(c.typed));
            if (*c.message)
                Boxes().expect(u8(c.message));
            // ValidateControl returns false exactly when a message is expected.
            EXPECT_EQ(w.ValidateControl(w.txtField[std::size_t(c.box)]), !*c.message);
            // A refused date is replaced by today's date rather than left as typed.
            EXPECT_EQ(w.txtField[std::size_t(c.box)]->text(), *c.message ? today() : u8(c.shown));
            // A valid amount is copied into the cash-part box txtField[11], and an empty one
            // empties it.
            if (c.box == 6) {
                EXPECT_EQ(w.txtField[11]->text(), u8(c.shown));
            }
            if (c.box != 4) {
                EXPECT_EQ(w.Text1->text(), u8(c.onAccount));
            }
        }
        // A department found by name gives its code; an unknown one empties both.
        w.Combo[3]->setEditText(u8("财务部"));
        EXPECT_TRUE(w.ValidateControl(w.Combo[3]));
        EXPECT_EQ(w.txtField[12]->text(), QStringLiteral("D2"));
        w.Combo[3]->setEditText(u8("后勤部"));
        Boxes().expect(u8("没有此部门！"));
        EXPECT_FALSE(w.ValidateControl(w.Combo[3]));
        EXPECT_EQ(Boxes().last().title, u8("提示"));
        EXPECT_EQ(w.txtField[12]->text(), QString());
        // Even after the refusal, the department box still counts as changed data.
        EXPECT_TRUE(VbForm::DataChanged(w.Combo[3]));
        // The expense's counterpart is a supplier.
        w.DBCombo[0]->setEditText(u8("供货商甲"));
        EXPECT_TRUE(w.ValidateControl(w.DBCombo[0]));
        // In the expense window, the supplier name 供货商甲 resolves to the code S1.
        EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("S1"));
        // C1 is a client code, so the expense window refuses it as a supplier.
        w.txtField[5]->setText(QStringLiteral("C1"));
        Boxes().expect(u8("没有此供应商！"));
        EXPECT_FALSE(w.ValidateControl(w.txtField[5]));
    });
}

// A database error in a look-up says so and leaves the code and the name as they are.
TEST_F(PaymentWindowTest, ALookupThatFailsLeavesTheBoxesAsTheyAre)
{
    openPayment(u8("其他收入单"), [&](FrmPaymentBill& w) {
        // Both look-ups first succeed, giving D2/财务部 and C1/王五, before the tables are dropped.
        w.Combo[3]->setEditText(u8("财务部"));
        ASSERT_TRUE(w.ValidateControl(w.Combo[3]));
        w.txtField[5]->setText(QStringLiteral("C1"));
        ASSERT_TRUE(w.ValidateControl(w.txtField[5]));
        exec(QStringLiteral("DROP TABLE MMDept"));
        exec(QStringLiteral("DROP TABLE MMClient"));
        struct Case {
            QWidget* box;
            QLineEdit* code;
            QComboBox* name;
            QString typedName;   // into the name list, else "C2" into the code box
            QString code0;
            QString name0;
        };
        // After the failed look-ups, the department case keeps the old code D2 while the list
        // shows the typed 行政部; the client case keeps the typed C2 while the name list keeps 王五.
        const Case cases[] = {
            {w.Combo[3], w.txtField[12], w.Combo[3], u8("行政部"), QStringLiteral("D2"), u8("行政部")},
            {w.txtField[5], w.txtField[5], w.DBCombo[0], QString(), QStringLiteral("C2"), u8("王五")},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.box->objectName().toStdString());
            if (c.typedName.isEmpty())
                w.txtField[5]->setText(QStringLiteral("C2"));
            else
                c.name->setEditText(c.typedName);
            // The error box is answered with OK; it is titled 提示 and the check returns false.
            Boxes().answer(vbOK);
            EXPECT_FALSE(w.ValidateControl(c.box));
            EXPECT_EQ(Boxes().last().title, u8("提示"));
            EXPECT_EQ(c.code->text(), c.code0);
            EXPECT_EQ(c.name->currentText(), c.name0);
        }
    });
}

TEST_F(PaymentWindowTest, UpFromTheCounterpartReachesTheSerialThenTheDate)
{
    openPayment(u8("其他收入单"), [&](FrmPaymentBill& w) {
        // F1 shows the key list in a box titled 帮助.
        Boxes().expect(u8("F1        帮助         \r\n\r\nF2        保存         \r\n\r\nF4        资料设置     "));
        pressF(&w, 1);
        EXPECT_EQ(Boxes().last().title, u8("帮助"));
        // From the counterpart code box, Up reaches the serial box first and then the date box.
        w.SetFocusByCode(5);
        pressUp(&w);
        EXPECT_EQ(focusOf(w), u8("txtField0"));
        pressUp(&w);
        EXPECT_EQ(focusOf(w), u8("txtField4"));
        // The spinner steps the number, never below 0.
        w.txtField[3]->setText(QStringLiteral("0"));
        // A step to −1 would go below 0, so the number stays at 0; a step to 1 sets it to 1.
        w.VScroll1->setValue(-1);
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("0"));
        w.VScroll1->setValue(1);
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("1"));
    });
}

// Browsing inside the period and the kind's word by serial; the on-account part of the bill
// shown; locate by the number's value.
TEST_F(PaymentWindowTest, BrowsingWalksTheSerialsOfTheKindAndLocatesByNumber)
{
    addSavedBills();
    // A drill-down that passes another word still looks under 收.
    EXPECT_EQ(openPayment(
                  u8("其他收入单"),
                  [&](FrmPaymentBill& w) {
                      // Opening in browse mode with the number 12 shows serial 9, whose on-account
                      // part is 80−50=30.00.
                      EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("9"));
                      EXPECT_EQ(w.windowTitle(), u8("其他收入单 - 浏览"));
                      EXPECT_EQ(w.Text1->text(), QStringLiteral("30.00"));
                      EXPECT_EQ(w.DBCombo[0]->currentText(), u8("王五"));
                      EXPECT_EQ(w.Combo[3]->currentText(), u8("行政部"));
                      EXPECT_EQ(w.Combo[2]->currentText(), u8("租金"));
                      // In browse mode the handler is shown as text, the spinner is disabled, and
                      // the save button's caption becomes 开单.
                      EXPECT_TRUE(w.txtField[9]->isVisible());
                      EXPECT_EQ(w.txtField[9]->text(), u8("李四"));
                      EXPECT_FALSE(w.VScroll1->isEnabled());
                      EXPECT_EQ(w.Buttons[u8("保存")]->text(), u8("开单"));
                      // serialAfter clicks a toolbar key, or a menu entry when menu is true, and
                      // returns the serial that is shown afterwards.
                      auto serialAfter = [&](const char* key, bool menu = false) {
                          if (menu)
                              w.ToolBar_ButtonMenuClick(u8(key));
                          else
                              w.ToolBar_ButtonClick(u8(key));
                          return w.txtField[0]->text();
                      };
                      EXPECT_EQ(serialAfter("下一张"), QStringLiteral("9"));   // the last: stays, no box
                      // Serial 5 shows 40.00 on account; serial 3, fully paid, shows nothing.
                      EXPECT_EQ(serialAfter("上一张"), QStringLiteral("5"));
                      EXPECT_EQ(w.Text1->text(), QStringLiteral("40.00"));
                      EXPECT_EQ(serialAfter("上一张"), QStringLiteral("3"));
                      EXPECT_EQ(w.Text1->text(), QString());
                      // At the first serial, 上一张 stays on 3.
                      EXPECT_EQ(serialAfter("上一张"), QStringLiteral("3"));
                      // The last serial in 202603 under 收 is 9; serial 11 lies in another period.
                      EXPECT_EQ(serialAfter("末张单", true), QStringLiteral("9"));
                      EXPECT_EQ(serialAfter("首张单", true), QStringLiteral("3"));
                      EXPECT_EQ(serialAfter("下一张"), QStringLiteral("5"));

                      const struct {
                          const char* answer;
                          const char* serial;
                      } locates[] = {{"007", "3"}, {"abc", "5"}, {" 12 ", "9"}};
                      for (const auto& l : locates) {
                          Boxes().answerInput(u8(l.answer));
                          EXPECT_EQ(serialAfter("定位"), u8(l.serial)) << l.answer;
                          EXPECT_EQ(Boxes().last().title, u8("查找指定其他收入单"));
                      }
                      // Number 13 exists only in 202602, so locating it within 202603 reports that
                      // it does not exist.
                      Boxes().answerInput(QStringLiteral("13"));   // another period's
                      Boxes().expect(u8("指定的其他收入单不存在。"));
                      w.ToolBar_ButtonMenuClick(u8("指定单号"));
                      // An empty answer to 定位 is given with no message expected.
                      Boxes().answerInput(QString());
                      w.ToolBar_ButtonClick(u8("定位"));
                      // All periods.
                      w.PeriodChosen(0);
                      // With all periods chosen, the first bill shown is serial 3, and the last
                      // reached is serial 11 from 202602.
                      EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("3"));
                      EXPECT_EQ(serialAfter("末张单", true), QStringLiteral("11"));
                  },
                  QStringLiteral("浏览"), u8("支"), QStringLiteral("12")),
              OpenOutcome::Shown);

    // A drill-down to a number that does not exist refuses the window with an information box that
    // names the group and number.
    Boxes().expect(u8("'收-99'号单不存在！"));
    EXPECT_EQ(openPayment(u8("其他收入单"), {}, QStringLiteral("浏览"), u8("收"), QStringLiteral("99")),
              OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().icon, vbInformation);
    // Period 202601 has no expense bills, so the browse opening is refused.
    Boxes().expect(u8("费用支出单单据没有记录。"));
    EXPECT_EQ(openPayment(u8("费用支出单"), {}, QStringLiteral("浏览"), u8("支"), QStringLiteral("1"),
                          QStringLiteral("202601")),
              OpenOutcome::Refused);
    EXPECT_EQ(AisOpenCount, 0);
}

// Closing or browsing away asks only when amount or note holds text; No keeps the bill.
TEST_F(PaymentWindowTest, ABillUnderEntryIsDroppedOnlyWhenTheOperatorAgrees)
{
    addSavedBills();
    // The next serial is 10 and the next number is 14, so the new bill follows the saved ones.
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 10, FNumNext = 14 WHERE FBillType = '收入单' AND FGroup = '收'"));
    openPayment(u8("其他收入单"), [&](FrmPaymentBill& w) {
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("10"));
        w.txtField[5]->setText(QStringLiteral("C1"));
        // Neither amount nor note: browsing drops the bill without a question.
        w.ToolBar_ButtonClick(u8("上一张"));
        EXPECT_EQ(w.BillMode(), u8("浏览"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("9"));
        // Leaving 开单 mode hides the employee list.
        EXPECT_FALSE(w.Combo[4]->isVisible());

        // In browse mode the 保存 key starts a new bill, dated today.
        w.ToolBar_ButtonClick(u8("保存"));
        EXPECT_EQ(w.BillMode(), u8("开单"));
        EXPECT_EQ(w.txtField[4]->text(), today());
        // A note made only of text padded with spaces still counts as text and triggers the
        // question.
        w.txtField[7]->setText(u8("  备注  "));
        // Answering No keeps the window open and the note unchanged.
        Boxes().expect(u8("放弃本单据的保存吗？"), vbNo);
        w.close();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.txtField[7]->text(), u8("  备注  "));
        Boxes().expect(u8("放弃本单据的保存吗？"), vbYes);
        w.close();
        EXPECT_FALSE(w.isVisible());
    });
}

// A refused save shows the check's box titled 提示 and puts the focus where the bill lacks.
TEST_F(PaymentWindowTest, ARefusedSaveLeavesTheBillOnScreenWithTheFocusOnWhatLacks)
{
    openPayment(u8("其他收入单"), [&](FrmPaymentBill& w) {
        // The department is given first, so the save checks reach the amount.
        w.Combo[3]->setEditText(u8("行政部"));
        w.ValidateControl(w.Combo[3]);
        w.txtField[7]->setText(u8("房租"));
        Boxes().expect(u8("金额不能为零！"));
        // Cmd_Click(3) attempts the save; a zero amount is refused and the focus moves to the
        // amount box.
        w.Cmd_Click(3);
        EXPECT_EQ(Boxes().last().title, u8("提示"));
        EXPECT_EQ(focusOf(w), u8("txtField6"));
        w.txtField[6]->setText(QStringLiteral("10"));
        // With an amount given, the next refusal is the missing handler, and the focus moves to
        // the employee list.
        Boxes().expect(u8("经办人不能为空！"));
        w.Cmd_Click(3);
        EXPECT_EQ(focusOf(w), u8("Combo4"));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.txtField[7]->text(), u8("房租"));
    });
    // Neither refused save wrote a bill row.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GLIngather"), QStringList({"0"}));
}

TEST_F(PaymentWindowTest, AClosedYearStartsNoBill)
{
    // With FClosingFlag set, the opening reports the year as past data and starts no bill, so the
    // serial stays empty.
    settings(QStringLiteral("FClosingFlag = 1"));
    Boxes().expect(u8("本帐套为往年数据，不能进行付款操作。"));
    openPayment(u8("费用支出单"), [&](FrmPaymentBill& w) {
        EXPECT_EQ(w.txtField[0]->text(), QString());
        // No bill was started, so the save button keeps its caption as built.
        EXPECT_EQ(w.Buttons[u8("保存")]->text(), u8("保存(F2)"));
        // With no serial, an F2 save is refused with a message about the missing serial.
        Boxes().expect(u8("单据流水号未指定！"));
        pressF(&w, 2);
    });
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GLPayout"), QStringList({"0"}));
}

// What follows a good save by trigger, seen through a print style that only answers with its
// box: the toolbar's 保存 prints by FSalesPrintFlag, the menu's 打印 always; an unknown style
// says so, and a print-settings text without DR prints the page.
TEST_F(PaymentWindowTest, PrintingAfterASaveFollowsTheTrigger)
{
    // The print setup names a style the print cannot find, so each print shows only its 指定打印模式不存在
    // box.
    exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = 'DR=58mm(单品多行打印)' WHERE FBillType = '支出单'"));
    // The department code and handler are set directly in their boxes, skipping the look-ups, so
    // the save checks pass.
    auto fill = [](FrmPaymentBill& w) {
        w.txtField[6]->setText(QStringLiteral("30"));
        w.txtField[12]->setText(QStringLiteral("D1"));
        w.txtField[9]->setText(u8("李四"));
    };
    struct Case {
        const char* flag;
        bool menu;
        bool prints;
    };
    // With 保存后打印 the toolbar save prints; with 不打印 it does not; the menu's 打印 prints even under
    // 不打印.
    const Case cases[] = {{"保存后打印", false, true}, {"不打印", false, false}, {"不打印", true, true}};
    // Each case saves one bill, so the row count rises to 1, 2 and then 3.
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + (c.menu ? " menu" : " button"));
        settings(QStringLiteral("FSalesPrintFlag = '") + u8(c.flag) + u'\'');
        openPayment(u8("费用支出单"), [&](FrmPaymentBill& w) {
            fill(w);
            if (c.prints)
                Boxes().expect(u8("指定打印模式不存在！"));
            if (c.menu)
                w.ToolBar_ButtonMenuClick(u8("打印"));
            else
                w.ToolBar_ButtonClick(u8("保存"));
            if (c.prints) {
                EXPECT_EQ(Boxes().last().title, u8("单据打印"));
            }
            // After the save, the window shows a new empty bill whether or not it printed.
            EXPECT_EQ(w.txtField[6]->text(), QString());   // the next bill
        });
        EXPECT_EQ(rows("SELECT COUNT(*) FROM GLPayout"), QStringList({QString::number(++saved)}));
    }
}

} // namespace
