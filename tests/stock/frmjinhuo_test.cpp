// The purchase window as an operator uses it: opening by kind and right, the keys, the input
// chain, the header checks and the line editor.
#include "stockfixture.h"

#include "bills/billkinds.h"
#include "core/optiontext.h"
#include "platform/print/pageprinter.h"
#include "printing/printrig.h"
#include "printing/ui/dlgprnsetup.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

using namespace testing_support;

namespace {

// Turns a UTF-8 literal into a QString, so the case tables can hold plain char strings with
// Chinese text and still be compared with widget texts and box messages.
QString u8(const char* s) { return QString::fromUtf8(s); }

// ---- opening: kind and right ------------------------------------------------------------------

TEST_F(StockWindowTest, TheKindAndTheRightDecideWhatOpens)
{
    // One row per bill name and rights string. A non-empty refusal means the opening must fail
    // with exactly that message. Otherwise the other columns are what the opened window shows: the
    // label and whether it is red, the cash and warehouse captions, the stock direction (+1 for a
    // purchase, −1 for a return) and the bill word.
    struct Case {
        const char* billName;
        const char* rights;
        const char* refusal;   // "": the window opens
        const char* label;
        bool red;
        const char* cash;
        const char* storage;
        int direction;
        const char* word;
    };
    // Each kind opens under its own right and under ALL, and "all=T" in lower case is accepted
    // too. The purchase right alone refuses a return. A return right with JH=F refuses a purchase.
    // Names of other windows' kinds and the empty name fail with the naming error.
    const Case cases[] = {
        {"进货单", "JH=T", "", "进 货 单", false, "现金付款(F4)", "进货仓：", 1, "进"},
        {"进货退货单", "TH=T", "", "进货退货单", true, "现金收款(F4)", "退货仓：", -1, "退进"},
        {"进货单", "ALL=T", "", "进 货 单", false, "现金付款(F4)", "进货仓：", 1, "进"},
        {"进货退货单", "all=T", "", "进货退货单", true, "现金收款(F4)", "退货仓：", -1, "退进"},
        {"进货退货单", "JH=T", "您无“退货”权限！\r\n", "", false, "", "", 0, ""},
        {"进货单", "TH=T,JH=F", "您无“进货”权限！\r\n", "", false, "", "", 0, ""},
        // Kinds of other windows and names of no kind.
        {"入库单", "ALL=T", "制定单据名称错误！\r\n", "", false, "", "", 0, ""},
        {"销售单", "ALL=T", "制定单据名称错误！\r\n", "", false, "", "", 0, ""},
        {"", "ALL=T", "制定单据名称错误！\r\n", "", false, "", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.billName) + " " + c.rights);
        // The rights are set on the global state before each opening, because the window reads
        // them while it loads.
        G().OperatorRights = u8(c.rights);
        // The opening borrows an account-set connection. Snapshotting the count lets the test
        // check that it goes up by one while the window is open and comes back down after it
        // closes or is refused.
        const qint32 users = AisOpenCount;
        // An empty refusal string ("") means the window should open, so only the first character
        // is tested.
        if (*c.refusal) {
            Boxes().expect(u8(c.refusal));
            EXPECT_EQ(open(c.billName), OpenOutcome::Refused);
            ASSERT_EQ(Boxes().boxes().size(), 1u);
            // Titled with the bill name; a box without a title bears the application's.
            EXPECT_EQ(Boxes().last().title, *c.billName ? u8(c.billName) : G().AppTitle);
            EXPECT_EQ(Boxes().last().icon, vbCritical);
            // The refusal writes ERROR into the parameter record's Mode, which is what makes the
            // opener unload the window without showing it.
            EXPECT_EQ(JinHuoParam.Mode, u8("ERROR"));
        } else {
            // The callback runs while the window is shown modally, so every check below sees the
            // window as the operator would.
            EXPECT_EQ(open(c.billName, [&](FrmJinHuo& w) {
                EXPECT_EQ(w.LblBillName->text(), u8(c.label));
                EXPECT_EQ(w.LblBillName->palette().color(QPalette::WindowText) == QColor(Qt::red), c.red);
                EXPECT_EQ(w.lblCash->text(), u8(c.cash));
                EXPECT_EQ(w.lblStorage->text(), u8(c.storage));
                EXPECT_EQ(w.st.Direction, c.direction);
                EXPECT_EQ(w.txtField[2]->text(), u8(c.word));
                // Both kinds share the same header, line and counterpart tables and the same bill
                // type. Only the word, the direction and the captions tell them apart.
                EXPECT_EQ(w.st.HeaderTable, u8("ICJinhuo"));
                EXPECT_EQ(w.st.LineTable, u8("ICJinhuoDetail"));
                EXPECT_EQ(w.st.LineView, u8("JinhuoDetail"));
                EXPECT_EQ(w.st.CounterpartTable, u8("MMCust"));
                EXPECT_EQ(w.st.BillType, u8("进货单"));
                // The delete button's tool tip is built from the bill name, so a return window
                // reads "删除一条进货退货单明细".
                EXPECT_EQ(w.Buttons[u8("删除")]->toolTip(), u8("删除一条") + u8(c.billName) + u8("明细"));
                EXPECT_EQ(w.BillMode(), u8("开单"));
                EXPECT_EQ(w.st.RowMode, u8("增加"));
                // Inside the window the count is one higher: the window holds its connection for
                // its whole lifetime.
                EXPECT_EQ(AisOpenCount, users + 1);
            }),
                      OpenOutcome::Shown);
            EXPECT_TRUE(Boxes().boxes().empty());
        }
        // The connection is given back either way.
        EXPECT_EQ(AisOpenCount, users);
        // Clears the recorded boxes so the next case's expectations start from nothing.
        Boxes().reset();
    }
}

TEST_F(StockWindowTest, AMissingBillTableFailsTheOpeningWithTheBindingText)
{
    // Dropping the line table makes the field binding fail while the window loads.
    exec(QStringLiteral("DROP TABLE ICJinhuoDetail"));
    // Only the start of the message is fixed; the rest comes from the database error, so the box
    // is allowed without an exact expectation.
    Boxes().allowUnexpected();
    EXPECT_EQ(open("进货单"), OpenOutcome::Refused);
    ASSERT_EQ(Boxes().boxes().size(), 1u);
    // The message starts with the binding step's text and a CRLF; the database's own error text
    // follows, and the stream output shows it if the check fails.
    EXPECT_TRUE(Boxes().last().text.startsWith(u8("获取（绑定字段）文本框字段类型->Tag,MaxLength\r\n")))
        << Boxes().last().text.toStdString();
    // Even a failed load gives its connection back.
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(StockWindowTest, TheListsAndTheNewBillAfterTheOpening)
{
    EXPECT_EQ(open("进货单", [&](FrmJinHuo& w) {
        // The employee list holds two entries and none is chosen for a new bill.
        EXPECT_EQ(w.Combo[0]->count(), 2);
        EXPECT_EQ(w.Combo[0]->currentIndex(), -1);
        // Warehouses in number order, numbers padded to three characters.
        const int first = w.Combo[3]->findText(u8("001|总库"));
        ASSERT_GE(first, 0);
        // The item right after 001 is 002, because the list is filled in number order.
        EXPECT_EQ(w.Combo[3]->itemText(first + 1), u8("002|二库"));
        EXPECT_EQ(w.DBCombo[0]->count(), 1);
        // In the purchase window the word list and the employee box are hidden. The chain test
        // below shows the walk passing over both.
        EXPECT_FALSE(w.Combo[1]->isVisibleTo(&w));
        EXPECT_FALSE(w.txtField[9]->isVisibleTo(&w));
        // The period comes from the account set, and the operator name fills the maker box.
        EXPECT_EQ(w.txtField[1]->text(), u8("202603"));
        EXPECT_EQ(w.txtField[12]->text(), u8("张三"));
        // The caption is the bill label followed by " - " and the bill mode.
        EXPECT_EQ(w.windowTitle(), u8("进 货 单 - 开单"));
        // A new bill shows seven blank grid rows and a total of 0.00.
        EXPECT_EQ(w.GridRows(), 7);
        EXPECT_EQ(w.txtField[6]->text(), u8("0.00"));
        // Choosing a warehouse puts its number into the hidden box.
        w.Combo[3]->setCurrentIndex(first + 1);
        EXPECT_EQ(w.txtField[13]->text(), u8("002"));
    }),
              OpenOutcome::Shown);
}

TEST_F(StockWindowTest, BrowsingABillThatIsNotThereRefusesWithItsWordAndNumber)
{
    // Clears pending modal expectations, since this window must never be shown.
    Modals().reset();
    // The request names the window class and its parameters, the element tested for status (Mode),
    // the test applied to it (IsError) and a modal showing. The spaces around " 浏览 " still mean
    // browsing.
    OpenRequest request{QStringLiteral("FrmJinHuo"),
                        {{QStringLiteral("Mode"), QStringLiteral(" 浏览 ")},
                         {QStringLiteral("Group"), QStringLiteral("退进")},
                         {QStringLiteral("Num"), QStringLiteral("12")},
                         {QStringLiteral("Period"), QStringLiteral("200705")},
                         {QStringLiteral("BillName"), QStringLiteral("进货单")}},
                        QStringLiteral("Mode"),
                        StatusTest::IsError,
                        ShowAs::Modal};
    // The refusal names the bill by word and number in the form "'进-12'", followed by the bill
    // name and a CRLF.
    Boxes().expect(u8("'进-12'号进货单不存在！\r\n"));
    // The request is opened with no parent; the missing bill turns it into a refusal before
    // anything is shown.
    EXPECT_EQ(OpenWindow(request, nullptr).outcome, OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().title, u8("进货单"));
    // The connection taken to look for the bill is released again.
    EXPECT_EQ(AisOpenCount, 0);
}

// ---- keys -----------------------------------------------------------------------------------

TEST_F(StockWindowTest, F1ShowsTheKeyHelp)
{
    open("进货单", [&](FrmJinHuo& w) {
        // The help text is compared character for character. That includes the full-width letters
        // and spaces and the "\n\r" line ends, so any change to the layout of the help must change
        // this text too.
        Boxes().expect(u8("Ｆ１　　　帮助　　　　　　Ｆ７　　　新增明细　　　　　　\n\r"
                          "Ｆ２　　　保存／开单　　　Ｆ８　　　修改明细\n\r"
                          "Ｆ３　　　商品资料　　　　ＤＥＬ　　删除明细\n\r"
                          "Ｆ４　　　结算　　　　　　"));
        // F1 is sent to the window itself, not to a particular box.
        pressF(&w, 1);
        EXPECT_EQ(Boxes().last().title, u8("帮助"));
        EXPECT_EQ(Boxes().last().icon, vbInformation);
    });
}

TEST_F(StockWindowTest, F4GoesToTheCashBoxOnlyWithoutModifiers)
{
    open("进货单", [&](FrmJinHuo& w) {
        // A new bill starts at the input after the serial number: the warehouse list.
        ASSERT_EQ(focusCode(w), 503);
        // F4 with Shift is ignored, so the focus stays on the warehouse list.
        pressKey(&w, Qt::Key_F4, Qt::ShiftModifier);
        EXPECT_EQ(focusCode(w), 503);
        pressF(&w, 4);
        // Plain F4 moves the focus to code 7, the cash box txtField[7].
        EXPECT_EQ(focusCode(w), 7);
    });
}

// ---- the input chain --------------------------------------------------------------------------

TEST_F(StockWindowTest, TheChainKeysWalkTheDesignedLinks)
{
    // Each case puts the focus on code `from`, presses `key` and expects the focus on code `to`.
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    // The Enter chain runs period 1, word 2, number 3, date 4, serial 0, warehouse 503, supplier
    // code 5, supplier list 600, goods code 100, price 101, quantity 102, note 103, then "＋" 701.
    // After the cash box 7 it goes to 500 (skipping the hidden box 9), then 10, 11 and 8. At
    // either end the focus stays where it is.
    const Case cases[] = {
        // Enter: the hidden word list and the hidden employee box are passed over.
        {1, Qt::Key_Return, 2}, {2, Qt::Key_Return, 3}, {3, Qt::Key_Return, 4},   {4, Qt::Key_Return, 0},
        {0, Qt::Key_Return, 503}, {503, Qt::Key_Return, 5}, {5, Qt::Key_Return, 600}, {600, Qt::Key_Return, 100},
        {100, Qt::Key_Return, 101}, {101, Qt::Key_Return, 102}, {102, Qt::Key_Return, 103},
        {103, Qt::Key_Return, 701}, {7, Qt::Key_Return, 500}, {500, Qt::Key_Return, 10},
        {10, Qt::Key_Return, 11}, {11, Qt::Key_Return, 8},
        // The end of the chain: the focus stays.
        {8, Qt::Key_Return, 8}, {1, Qt::Key_Up, 1},
        // Down follows the box's own link; in the line note that is the cash box.
        {103, Qt::Key_Down, 7}, {4, Qt::Key_Down, 0}, {500, Qt::Key_Down, 10},
        // Up: the previous links.
        {2, Qt::Key_Up, 1}, {100, Qt::Key_Up, 5}, {600, Qt::Key_Up, 503}, {7, Qt::Key_Up, 103},
        {500, Qt::Key_Up, 7}, {8, Qt::Key_Up, 11},
        // The keypad's Enter is Enter.
        {10, Qt::Key_Enter, 11},
    };
    open("进货单", [&](FrmJinHuo& w) {
        // Table-driven walk: every case starts from a focus set by code, so the cases don't depend
        // on each other.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key));
            // SetFocusByCode returns nullptr when the control actually takes the focus. The later
            // test shows that a hidden control is returned instead.
            ASSERT_EQ(w.SetFocusByCode(c.from), nullptr);
            ASSERT_EQ(focusCode(w), c.from);
            pressKey(&w, c.key);
            EXPECT_EQ(focusCode(w), c.to);
        }
        // With a modifier the chain keys do nothing.
        w.SetFocusByCode(10);
        pressKey(&w, Qt::Key_Return, Qt::ShiftModifier);
        pressKey(&w, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(focusCode(w), 10);
        // A disabled control passes the walk on along its own links.
        w.txtField[10]->setEnabled(false);
        w.SetFocusByCode(500);
        // pressEnter sends Return to the window, the same as the Return cases above.
        pressEnter(&w);
        EXPECT_EQ(focusCode(w), 11);
    });
}

// Guards the walk against endless loops through controls that can never take the focus.
TEST_F(StockWindowTest, AWalkThroughHiddenControlsStopsAfterAHundredSteps)
{
    open("进货单", [&](FrmJinHuo& w) {
        // The employee box (hidden) leads to the employee list; hidden too and led back, the
        // two make a loop that no control of it can end.
        w.Combo[0]->hide();
        // setLinks rewrites the list's up and down links on the window's form, only for this test.
        w.form.setLinks(w.Combo[0], 9, 9);
        w.SetFocusByCode(7);
        // From the cash box, Enter enters the loop. The walk gives up after its step limit and
        // leaves the focus on 7, and the window does not hang.
        pressEnter(&w);
        EXPECT_EQ(focusCode(w), 7);
    });
}

TEST_F(StockWindowTest, CodesOfNoKindSayItAndCodesPastTheArraysSayNothing)
{
    open("进货单", [&](FrmJinHuo& w) {
        // The focus is put on 100 first, so the test can show that none of the codes below move
        // it.
        w.SetFocusByCode(100);
        // These codes land past the end of their kind's control array, or on no kind at all for
        // −1; each returns nullptr silently.
        for (int code : {150, 350, 704, -1, 250})
            EXPECT_EQ(w.SetFocusByCode(code), nullptr) << code;
        EXPECT_TRUE(Boxes().boxes().empty());
        // Codes in the 800s belong to no control kind. Each one raises the "no such control kind"
        // message.
        for (int code : {800, 850}) {
            Boxes().expect(u8("不存在该控件种类!"));
            EXPECT_EQ(w.SetFocusByCode(code), nullptr);
            // That box is shown with no icon (0).
            EXPECT_EQ(Boxes().last().icon, 0);
        }
        // Neither the silent codes nor the refused ones moved the focus away from 100.
        EXPECT_EQ(focusCode(w), 100);
        // A hidden control is handed back without the focus.
        EXPECT_EQ(w.SetFocusByCode(9), w.txtField[9]);
    });
}

// ---- header checks ------------------------------------------------------------------------------

TEST_F(StockWindowTest, TheDateIsRewrittenOrRefusedWithTodayInTheBox)
{
    open("进货单", [&](FrmJinHuo& w) {
        w.SetFocusByCode(4);
        // A date typed without leading zeros, such as 2007-5-3, is accepted and rewritten as
        // 2007-05-03 on Enter. The focus then moves on to the serial box 0.
        w.txtField[4]->setText(u8("2007-5-3"));
        pressEnter(&w);
        EXPECT_EQ(w.txtField[4]->text(), u8("2007-05-03"));
        EXPECT_EQ(focusCode(w), 0);

        w.SetFocusByCode(4);
        // A text that is no date raises an information box. The box is refilled with today's date
        // and the focus stays on the date box.
        w.txtField[4]->setText(u8("abc"));
        Boxes().expect(u8("输入单据日期无效。"));
        pressEnter(&w);
        EXPECT_EQ(Boxes().last().icon, vbInformation);
        EXPECT_EQ(w.txtField[4]->text(), today());
        EXPECT_EQ(focusCode(w), 4);
        // The box is checked again, passes, and the focus moves on.
        pressEnter(&w);
        EXPECT_EQ(focusCode(w), 0);
        EXPECT_EQ(w.txtField[4]->text(), today());
    });
}

TEST_F(StockWindowTest, TheCashFollowsTheSignOfTheTotal)
{
    // The cash must not have the opposite sign to the total; a refused entry empties the box.
    // Worked cases: with a total of 100, −5 is refused and 30 becomes 30.00. A typed 0 is accepted
    // but shown empty. A zero total accepts −5 as −5.00. With a total of −100, 5 is refused and
    // −5.5 becomes −5.50.
    struct Case {
        const char* total;
        const char* typed;
        const char* shown;     // after the check
        bool refused;
    };
    const Case cases[] = {
        {"100.00", "-5", "", true},   {"100.00", "30", "30.00", false}, {"100.00", "0", "", false},
        {"0.00", "-5", "-5.00", false}, {"-100.00", "5", "", true},    {"-100.00", "-5.5", "-5.50", false},
    };
    open("进货单", [&](FrmJinHuo& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.total) + " " + c.typed);
            // The total is set directly because the box is read-only to the keyboard; setText
            // still changes it.
            w.txtField[6]->setText(u8(c.total));
            w.SetFocusByCode(7);
            // The box is emptied first so the typed text replaces the previous case's value
            // instead of adding to it.
            w.txtField[7]->clear();
            typeText(&w, u8(c.typed));
            if (c.refused)
                Boxes().expect(u8("结算金额方向与合计金额不符，请重新输入。"));
            pressEnter(&w);
            EXPECT_EQ(w.txtField[7]->text(), u8(c.shown));
            // An accepted cash entry moves on to the employee list (500), because the hidden
            // employee box is skipped.
            EXPECT_EQ(focusCode(w), c.refused ? 7 : 500);
        }
    });
}

TEST_F(StockWindowTest, PricesAndQuantitiesStopAtNineTimesTenToTheFourteenth)
{
    // The price box shows two decimals, so 12.346 becomes 12.35. The quantity box rounds to a
    // whole number, so 2.5 becomes 3. Both accept up to 900000000000000 inclusive, and a price may
    // be negative. One more than the limit is refused, the box is emptied and the focus stays.
    struct Case {
        int code;
        const char* typed;
        const char* shown;
        const char* message;   // "": accepted
    };
    const Case cases[] = {
        {101, "900000000000000", "900000000000000.00", ""},
        {101, "900000000000001", "", "进货单价超出范围。"},
        {101, "-3", "-3.00", ""},
        {101, "12.346", "12.35", ""},
        {102, "900000000000000", "900000000000000", ""},
        {102, "900000000000001", "", "进货数量超出范围。"},
        {102, "2.5", "3", ""},
    };
    open("进货单", [&](FrmJinHuo& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed));
            // The box is found by the same rule as the focus code: txtDetail[code − 100].
            QLineEdit* box = w.txtDetail[c.code - 100];
            w.SetFocusByCode(c.code);
            box->clear();
            typeText(&w, u8(c.typed));
            if (*c.message)
                Boxes().expect(u8(c.message));
            pressEnter(&w);
            EXPECT_EQ(box->text(), u8(c.shown));
            // An accepted value moves the focus to the next code, price 101 to quantity 102 and
            // quantity 102 to note 103.
            EXPECT_EQ(focusCode(w), *c.message ? c.code : c.code + 1);
        }
    });
}

TEST_F(StockWindowTest, TheHeaderIsLockedWhileBrowsingAndTheTotalAlways)
{
    open("进货单", [&](FrmJinHuo& w) {
        // A new bill: the header takes input, the total never does.
        EXPECT_FALSE(w.txtField[8]->isReadOnly());
        EXPECT_TRUE(w.txtField[6]->isReadOnly());
        EXPECT_TRUE(w.txtField[0]->isReadOnly());
        w.SetFocusByCode(6);
        // Keys typed into the total change nothing; it still reads 0.00.
        typeText(&w, u8("99"));
        EXPECT_EQ(w.txtField[6]->text(), u8("0.00"));

        // Locking the header, as for a shown bill, makes box 8 ignore typing and disables the
        // number spinner VScroll1.
        w.LockHeader(true);
        w.SetFocusByCode(8);
        typeText(&w, u8("abc"));
        EXPECT_EQ(w.txtField[8]->text(), QString());
        EXPECT_FALSE(w.VScroll1->isEnabled());
    });
}

// ---- the line editor ------------------------------------------------------------------------

QStringList line(FrmJinHuo& w, int row)
{
    // Reads every column of the line numbered `row` as the grid shows it (from 1), from the line
    // model at row − 1. The columns are number, code, name, unit, price, quantity, amount, note
    // and mark.
    QStringList cells;
    for (int c = 0; c < w.Lines.ColumnCount(); ++c)
        cells << w.Lines.Text(row - 1, c);
    return cells;
}

TEST_F(StockWindowTest, LinesAreAddedByKeysAndTheTotalFollows)
{
    open("进货单", [&](FrmJinHuo& w) {
        typeLine(w, "A01", "10", "2");
        EXPECT_EQ(w.st.LineCount, 1);
        EXPECT_EQ(line(w, 1), QStringList({u8("1"), u8("A01"), u8(""), u8(""), u8("10.00"), u8("2"), u8("20.00"),
                                           u8(""), u8("")}));
        // The next line begins at once, with an empty editor and the focus on the goods code.
        EXPECT_EQ(w.st.RowMode, u8("增加"));
        EXPECT_EQ(focusCode(w), 100);
        EXPECT_EQ(w.txtDetail[0]->text(), QString());
        EXPECT_EQ(w.txtDetail[2]->text(), QString());

        // A price proposed by the goods look-up (not rounded by the box's check) makes the
        // amount; the note goes with the line, and Enter in the note lands on "＋".
        w.SetFocusByCode(100);
        typeText(&w, u8("B02"));
        // The price is set directly, not typed, so the box's check never rounds it and 12.346 is
        // still unrounded when the line is committed.
        w.txtDetail[1]->setText(u8("12.346"));
        w.txtGoods[0]->setText(u8("雪碧"));
        w.txtGoods[2]->setText(u8("Y"));
        w.ResetDataChanged();
        w.SetFocusByCode(102);
        typeText(&w, u8("2"));
        // Enter in the quantity goes to the note, and Enter in the note goes to "＋" (701), not
        // straight to a commit.
        pressEnter(&w);
        typeText(&w, u8("note"));
        pressEnter(&w);
        EXPECT_EQ(focusCode(w), 701);
        click(w.Cmd[1]);
        EXPECT_EQ(line(w, 2), QStringList({u8("2"), u8("B02"), u8("雪碧"), u8(""), u8("12.35"), u8("2"), u8("24.69"),
                                           u8("note"), u8("Y")}));
        EXPECT_EQ(w.txtField[6]->text(), u8("44.69"));

        // A return of goods on a purchase bill: a negative quantity.
        typeLine(w, "C03", "5", "-2");
        EXPECT_EQ(line(w, 3)[6], u8("-10.00"));
        EXPECT_EQ(w.txtField[6]->text(), u8("34.69"));
        EXPECT_TRUE(Boxes().boxes().empty());
    });
}

// A box reached by Enter or Up has its whole text selected: the price the look-up proposes
// and the price typed before are typed over, not added to.
TEST_F(StockWindowTest, APriceReachedByTheKeysIsTypedOver)
{
    // Gives A01 a stored purchase price of 7.5, so the goods look-up has a price to propose.
    exec(QStringLiteral("UPDATE ICGoods_Stock SET FInprc = 7.5 WHERE FIncode = 'A01'"));
    open("进货单", [&](FrmJinHuo& w) {
        w.SetFocusByCode(100);
        typeText(&w, u8("A01"));
        // Enter on the goods code runs the look-up. The proposed 7.5 arrives in the price box with
        // all of its text selected.
        pressEnter(&w);
        ASSERT_EQ(focusCode(w), 101);
        EXPECT_EQ(w.txtDetail[1]->selectedText(), u8("7.5"));
        // The typed 8 replaces the 7.5. Enter formats it as 8.00 and moves on to the quantity.
        typeText(&w, u8("8"));
        pressEnter(&w);
        typeText(&w, u8("2"));
        // Up from the quantity returns to the price with "8.00" selected again, so the 9 typed
        // next replaces it.
        pressUp(&w);
        ASSERT_EQ(focusCode(w), 101);
        EXPECT_EQ(w.txtDetail[1]->selectedText(), u8("8.00"));
        typeText(&w, u8("9"));
        pressEnter(&w);
        // The keypad plus commits the line like "＋": 9.00 × 2 = 18.00.
        pressKeypadPlus(&w);
        EXPECT_EQ(line(w, 1).mid(4, 3), QStringList({u8("9.00"), u8("2"), u8("18.00")}));
    });
}

// A click into the price box from the quantity box selects the price typed before: the price
// typed next replaces it.
TEST_F(StockWindowTest, APriceClickedIntoIsTypedOver)
{
    open("进货单", [&](FrmJinHuo& w) {
        w.SetFocusByCode(100);
        typeText(&w, u8("A01"));
        pressEnter(&w);
        typeText(&w, u8("8"));
        pressEnter(&w);
        ASSERT_EQ(focusCode(w), 102);
        ASSERT_EQ(w.txtDetail[1]->text(), u8("8.00"));
        // Clicking into the price box from the quantity selects its whole text, just as arriving
        // by Enter or Up does.
        click(w.txtDetail[1]);
        ASSERT_EQ(focusCode(w), 101);
        EXPECT_EQ(w.txtDetail[1]->selectedText(), u8("8.00"));
        typeText(&w, u8("9"));
        // The typed 9 has replaced "8.00" and is not yet formatted, because the box is only
        // checked on leaving.
        EXPECT_EQ(w.txtDetail[1]->text(), u8("9"));
        pressEnter(&w);
        typeText(&w, u8("2"));
        pressKeypadPlus(&w);
        EXPECT_EQ(line(w, 1).mid(4, 3), QStringList({u8("9.00"), u8("2"), u8("18.00")}));
    });
}

TEST_F(StockWindowTest, ARefusedLineChangesNothingAndSendsTheFocusToTheBoxAtFault)
{
    // A refused commit leaves the line count, the total and the add mode untouched and moves the
    // focus to the box at fault. An empty or blank code sends it to 100. An empty or zero quantity
    // sends it to 102. So does an amount over the limit: 1,000,000 × 900,000,001 =
    // 900,000,001,000,000 is past 9E14.
    struct Case {
        const char* code;
        const char* price;
        const char* qty;
        const char* message;
        int focus;   // −1: stays on the box the "+" was pressed in (the quantity)
    };
    const Case cases[] = {
        {"", "10", "2", "没有指定商品！", 100},
        {"   ", "10", "2", "没有指定商品！", 100},
        {"A01", "10", "", "数量不能为零。", 102},
        {"A01", "10", "0", "数量不能为零。", 102},
        {"A01", "1000000", "900000001", "进货金额超出范围。", 102},
    };
    open("进货单", [&](FrmJinHuo& w) {
        // One committed line, 1 × 1 = 1.00, gives a fixed line count and total to compare against
        // after each refusal.
        typeLine(w, "Z9", "1", "1");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.code) + "/" + c.qty);
            w.txtDetail[0]->setText(u8(c.code));
            w.txtDetail[1]->setText(u8(c.price));
            // The code and price are set directly, then the window's changed-data mark is cleared
            // before the quantity is typed.
            w.ResetDataChanged();
            w.SetFocusByCode(102);
            w.txtDetail[2]->clear();
            typeText(&w, u8(c.qty));
            Boxes().expect(u8(c.message));
            pressKeypadPlus(&w);
            // Every refusal box in this test is titled "提示".
            EXPECT_EQ(Boxes().last().title, u8("提示"));
            EXPECT_EQ(focusCode(w), c.focus);
            EXPECT_EQ(w.st.LineCount, 1);
            EXPECT_EQ(w.txtField[6]->text(), u8("1.00"));
            EXPECT_EQ(w.st.RowMode, u8("增加"));
            // No "+" was typed into the box.
            EXPECT_FALSE(w.txtDetail[2]->text().contains(u'+'));
        }
        // Exactly 9E14 passes.
        w.txtDetail[0]->setText(u8("A01"));
        w.txtDetail[1]->setText(u8("1000000"));
        w.txtDetail[2]->setText(u8("900000000"));
        w.ResetDataChanged();
        w.SetFocusByCode(102);
        pressKeypadPlus(&w);
        EXPECT_EQ(w.st.LineCount, 2);
        EXPECT_EQ(line(w, 2)[6], u8("900000000000000.00"));
    });
}

TEST_F(StockWindowTest, MoreLinesThanRowsAndDeletingThemAgain)
{
    open("进货单", [&](FrmJinHuo& w) {
        // Seven lines of A01 at 1 with quantities 1 to 7 give amounts 1 to 7 and a total of 28.00.
        // The grid grows to eight rows, so one blank row follows the seventh line.
        for (int i = 1; i <= 7; ++i)
            typeLine(w, "A01", "1", QByteArray::number(i).constData());
        EXPECT_EQ(w.st.LineCount, 7);
        EXPECT_EQ(w.GridRows(), 8);
        EXPECT_EQ(w.txtField[6]->text(), u8("28.00"));

        // DEL on line 2: the lines below move up and are numbered again; the editor shows the
        // line now in its place; the total drops by its amount.
        w.FG->SetCurrentCell(1, 1);
        w.FG->setFocus();
        pressKey(w.FG, Qt::Key_Delete);
        EXPECT_EQ(w.st.LineCount, 6);
        EXPECT_EQ(w.GridRows(), 7);
        EXPECT_EQ(w.txtField[6]->text(), u8("26.00"));
        for (int r = 1; r <= 6; ++r)
            EXPECT_EQ(w.Lines.Text(r - 1, 0), QString::number(r));
        EXPECT_EQ(line(w, 2)[5], u8("3"));
        EXPECT_EQ(w.txtDetail[2]->text(), u8("3"));
        EXPECT_EQ(w.st.RowMode, u8("增加"));

        // DEL on the last line: the editor shows the new last line.
        w.FG->SetCurrentCell(5, 1);
        w.FG->setFocus();
        pressKey(w.FG, Qt::Key_Delete);
        EXPECT_EQ(w.st.LineCount, 5);
        EXPECT_EQ(w.GridRows(), 7);
        EXPECT_EQ(w.txtDetail[2]->text(), u8("6"));
        EXPECT_EQ(w.txtField[6]->text(), u8("19.00"));

        // DEL on a blank row does nothing.
        w.FG->setCurrentIndex(w.FG->model()->index(5, 1));
        w.FG->setFocus();
        pressKey(w.FG, Qt::Key_Delete);
        EXPECT_EQ(w.st.LineCount, 5);
        EXPECT_EQ(w.txtField[6]->text(), u8("19.00"));
    });
}

TEST_F(StockWindowTest, DeletingTheOnlyLineEmptiesTheEditorAndTheTotal)
{
    open("进货单", [&](FrmJinHuo& w) {
        // A single line of 2.5 × 4 = 10.00 is deleted. The count returns to zero, the total to
        // 0.00, the editor empties and the grid keeps seven rows.
        typeLine(w, "A01", "2.5", "4");
        w.FG->SetCurrentCell(0, 1);
        w.FG->setFocus();
        pressKey(w.FG, Qt::Key_Delete);
        EXPECT_EQ(w.st.LineCount, 0);
        EXPECT_EQ(w.txtField[6]->text(), u8("0.00"));
        EXPECT_EQ(w.txtDetail[0]->text(), QString());
        EXPECT_EQ(w.GridRows(), 7);
    });
}

TEST_F(StockWindowTest, ALineIsChangedInPlaceAndEscLeavesItAsCommitted)
{
    open("进货单", [&](FrmJinHuo& w) {
        typeLine(w, "A01", "10", "1");
        typeLine(w, "B02", "20", "1");
        // F8 on line 1: the line comes back into the editor, the focus to the goods code.
        w.FG->SetCurrentCell(0, 1);
        pressF(&w, 8);
        EXPECT_EQ(w.st.RowMode, u8("修改"));
        EXPECT_EQ(focusCode(w), 100);
        EXPECT_EQ(w.txtDetail[0]->text(), u8("A01"));
        w.SetFocusByCode(102);
        w.txtDetail[2]->selectAll();
        typeText(&w, u8("3"));
        pressKeypadPlus(&w);
        EXPECT_EQ(w.st.LineCount, 2);
        EXPECT_EQ(line(w, 1)[0], u8("1"));
        EXPECT_EQ(line(w, 1)[5], u8("3"));
        EXPECT_EQ(line(w, 1)[6], u8("30.00"));
        EXPECT_EQ(w.txtField[6]->text(), u8("50.00"));
        EXPECT_EQ(w.st.RowMode, u8("修改"));
        EXPECT_EQ(w.txtDetail[2]->text(), u8("3"));
        EXPECT_EQ(focusCode(w), 100);

        // Changed again but not committed: Esc ends the change, the grid keeps the line as
        // committed, the editor shows the change read-only, the focus goes to the cash box.
        w.SetFocusByCode(102);
        w.txtDetail[2]->selectAll();
        typeText(&w, u8("9"));
        // Esc during an uncommitted change ends it. The grid keeps the committed 3, the editor
        // shows the uncommitted 9 read-only, Cmd[2] is disabled and the focus goes to the cash
        // box. The window stays open.
        pressEsc(&w);
        EXPECT_EQ(w.st.RowMode, u8("浏览"));
        EXPECT_EQ(line(w, 1)[5], u8("3"));
        EXPECT_EQ(w.txtDetail[2]->text(), u8("9"));
        EXPECT_TRUE(w.txtDetail[2]->isReadOnly());
        EXPECT_FALSE(w.Cmd[2]->isEnabled());
        EXPECT_EQ(focusCode(w), 7);
        EXPECT_TRUE(w.isVisible());

        // F7 starts a new line again.
        pressF(&w, 7);
        EXPECT_EQ(w.st.RowMode, u8("增加"));
        EXPECT_EQ(focusCode(w), 100);
        EXPECT_FALSE(w.txtDetail[2]->isReadOnly());
    });
}

TEST_F(StockWindowTest, BrowsingWithoutABillOpensAnEmptyWindowThatTakesNoLines)
{
    // Opening in browse mode without a word or number shows an empty window. The period still
    // comes from the account set, and the line editor is read-only.
    EXPECT_EQ(open("进货单", [&](FrmJinHuo& w) {
        EXPECT_EQ(w.BillMode(), u8("浏览"));
        EXPECT_EQ(w.st.RowMode, u8("浏览"));
        EXPECT_EQ(JinHuoParam.Period, u8("202603"));
        EXPECT_TRUE(w.txtDetail[0]->isReadOnly());
        EXPECT_FALSE(w.Cmd[2]->isEnabled());
        // F7 and "＋" do nothing while browsing; Esc closes the window without a question.
        pressF(&w, 7);
        EXPECT_EQ(w.st.RowMode, u8("浏览"));
        w.Cmd[1]->click();
        EXPECT_EQ(w.st.LineCount, 0);
        // Esc closes the browsing window at once; no box is expected, so an abandon question would
        // fail the test.
        pressEsc(&w);
        EXPECT_FALSE(w.isVisible());
    }, "浏览"),
              OpenOutcome::Shown);
    // Once the window is closed its connection has been given back.
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(StockWindowTest, AnotherModeOpensTheListsAndNoBill)
{
    // A mode that is neither opening a bill nor browsing, given with surrounding spaces, is read
    // as "其他". The window fills its lists, shows no bill and takes a fixed caption instead of the
    // bill name and mode.
    EXPECT_EQ(open("进货退货单", [&](FrmJinHuo& w) {
        EXPECT_EQ(w.BillMode(), u8("其他"));
        EXPECT_EQ(w.windowTitle(), u8("Korvex软件"));
        EXPECT_EQ(w.txtField[2]->text(), u8("退进"));
        EXPECT_EQ(w.Combo[0]->count(), 2);
        EXPECT_EQ(w.st.RowMode, u8("浏览"));
    }, " 其他 "),
              OpenOutcome::Shown);
}

TEST_F(StockWindowTest, TheKeypadPlusInARefusedBoxCommitsNothing)
{
    // Typing a price over the limit and pressing the keypad plus runs the price check first. The
    // refusal empties the box and keeps the focus on 101, and no line is committed.
    open("进货单", [&](FrmJinHuo& w) {
        w.SetFocusByCode(100);
        typeText(&w, u8("A01"));
        pressEnter(&w);
        typeText(&w, u8("900000000000001"));
        Boxes().expect(u8("进货单价超出范围。"));
        pressKeypadPlus(&w);
        EXPECT_EQ(w.st.LineCount, 0);
        EXPECT_EQ(focusCode(w), 101);
        EXPECT_EQ(w.txtDetail[1]->text(), QString());
        // The window still records the keypad plus as its last key, as code 107.
        EXPECT_EQ(w.st.LastKeyCode, 107);
    });
}

TEST_F(StockWindowTest, WhileChangingALineTheEditorFollowsTheGrid)
{
    open("进货单", [&](FrmJinHuo& w) {
        typeLine(w, "A01", "10", "1");
        typeLine(w, "B02", "20", "2");
        w.FG->SetCurrentCell(0, 1);
        pressF(&w, 8);
        // Choosing line 2 in the grid brings it into the editor; "＋" then writes line 2.
        w.FG->SetCurrentCell(1, 1);
        EXPECT_EQ(w.txtDetail[0]->text(), u8("B02"));
        w.SetFocusByCode(102);
        w.txtDetail[2]->selectAll();
        typeText(&w, u8("5"));
        pressKeypadPlus(&w);
        EXPECT_EQ(line(w, 1)[5], u8("1"));
        EXPECT_EQ(line(w, 2)[5], u8("5"));
        EXPECT_EQ(w.txtField[6]->text(), u8("110.00"));
    });
}

TEST_F(StockWindowTest, TheBillShownIsAValueOfItsBoxesAndLines)
{
    // A return bill is built through the keyboard. The date gets its zero padding, the warehouse
    // is 002, the cash is 20 and the shipper box holds the typed name.
    open("进货退货单", [&](FrmJinHuo& w) {
        w.SetFocusByCode(4);
        w.txtField[4]->setText(u8("2026-3-9"));
        pressEnter(&w);
        w.Combo[3]->setCurrentIndex(w.Combo[3]->findText(u8("002|二库")));
        typeLine(w, "A01", "12.5", "3");
        // The price 0.333 goes through the box's check, so the line keeps 0.33 and its amount is
        // 0.33 × −1 = −0.33.
        typeLine(w, "B02", "0.333", "-1");
        w.SetFocusByCode(7);
        typeText(&w, u8("20"));
        pressEnter(&w);
        w.SetFocusByCode(10);
        typeText(&w, u8("老李"));
        // CurrentBill gathers the header boxes and the grid lines into one value. The word and
        // direction come from the return kind, and the period is read as a number.
        const stock::StockBill b = w.CurrentBill();
        EXPECT_EQ(b.BillName, u8("进货退货单"));
        EXPECT_EQ(b.Word, u8("退进"));
        EXPECT_EQ(b.Direction, -1);
        EXPECT_EQ(b.Period, 202603);
        EXPECT_EQ(b.Date, u8("2026-03-09"));
        EXPECT_EQ(b.StorageNo, u8("002"));
        EXPECT_EQ(b.Operator, u8("张三"));
        EXPECT_EQ(b.Shipper, u8("老李"));
        // The raw currency value is in ten-thousandths, so 200000 is 20.00.
        EXPECT_EQ(b.Cash, vb::Currency::fromRaw(200000));
        // 37.50 − 0.33: the lines as the grid shows them, the total their sum.
        EXPECT_EQ(b.Amount, vb::Currency::fromRaw(371700));
        ASSERT_EQ(b.Lines.size(), 2u);
        EXPECT_EQ(b.Lines[1].Code, u8("B02"));
        EXPECT_EQ(b.Lines[1].Price, vb::Currency::fromRaw(3300));
        EXPECT_EQ(b.Lines[1].Qty, bills::Decimal::fromInt(-1));
        EXPECT_EQ(b.Lines[1].Amount, vb::Currency::fromRaw(-3300));
    });
}

TEST_F(StockWindowTest, AShownBillIsNotCheckedAndItsEditorDoesNotFollowTheGrid)
{
    open("进货单", [&](FrmJinHuo& w) {
        typeLine(w, "A01", "10", "1");
        typeLine(w, "B02", "20", "1");
        // As a saved bill is shown: browse mode, header locked, no line open.
        w.Param.Mode = u8("浏览");
        w.LockHeader(true);
        w.EndRowEdit();
        w.LoadRowToEditor(2);
        // Choosing line 1 leaves the editor on line 2.
        w.FG->SetCurrentCell(0, 1);
        EXPECT_EQ(w.txtDetail[0]->text(), u8("B02"));
        // Leaving a box by Tab checks nothing while browsing.
        w.SetFocusByCode(4);
        w.txtField[4]->setText(u8("abc"));
        // Tab out of the date box runs no check while browsing. The invalid text stays and no box
        // appears.
        pressTab(&w);
        EXPECT_NE(focusCode(w), 4);
        EXPECT_EQ(w.txtField[4]->text(), u8("abc"));
        // DEL still takes a line out of the window, and the total follows.
        w.FG->SetCurrentCell(0, 1);
        w.FG->setFocus();
        pressKey(w.FG, Qt::Key_Delete);
        EXPECT_EQ(w.st.LineCount, 1);
        EXPECT_EQ(w.txtField[6]->text(), u8("20.00"));
        EXPECT_TRUE(Boxes().boxes().empty());
    });
}

TEST_F(StockWindowTest, AnAccountSetWithoutACurrentPeriodStillOpensANewBill)
{
    // With no current period in the account set, the period box reads 0 and the window still
    // starts a new bill.
    settings(QStringLiteral("FCurrPeriod = NULL"));
    EXPECT_EQ(open("进货单", [&](FrmJinHuo& w) {
        EXPECT_EQ(w.txtField[1]->text(), u8("0"));
        EXPECT_EQ(w.st.RowMode, u8("增加"));
    }),
              OpenOutcome::Shown);
}

// ---- look-ups --------------------------------------------------------------------------------

TEST_F(StockWindowTest, TheGoodsLookUpFindsCodeMnemonicOrBarCodeAndClearsAnUnknownItem)
{
    // Adds K1, reachable by its code, its mnemonic KL and its bar code 6901, with an unrounded
    // price. It also adds a goods code containing a quote, to check that the look-up matches
    // quoted text literally.
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FZjCode, FBarCode, FFlag, FInprc) VALUES "
                        "('K1', '可乐', '瓶', 'KL', '6901', 'Y', 2.3456), ('K''2', '雪碧', '听', '', '', 'N', 3)"));
    struct Case {
        const char* typed;
        bool found;
        const char* editor;   // code|price|name|unit|mark|quantity|note afterwards
    };
    // The editor fields are listed as code, price, name, unit, mark, quantity and note. A hit
    // fills the first five, keeping the look-up's price unrounded. A blank text returns true but
    // empties those five. A text that matches nothing returns false with a message and empties
    // them too. The quantity 5 and the note n survive every case.
    const Case cases[] = {
        {"K1", true, "K1|2.3456|可乐|瓶|Y|5|n"},
        {"  KL ", true, "K1|2.3456|可乐|瓶|Y|5|n"},
        {"6901", true, "K1|2.3456|可乐|瓶|Y|5|n"},
        {"K'2", true, "K'2|3|雪碧|听|N|5|n"},
        {"  ", true, "|||||5|n"},
        {"nothing' OR '1'='1", false, "|||||5|n"},
    };
    open("进货单", [&](FrmJinHuo& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            // Each case starts from the same filled editor, so the cases show which fields the
            // look-up overwrites and which it leaves alone.
            w.txtDetail[1]->setText(u8("9"));
            w.txtGoods[0]->setText(u8("old"));
            w.txtDetail[2]->setText(u8("5"));
            w.txtDetail[3]->setText(u8("n"));
            if (!c.found)
                Boxes().expect(u8("此商品没有入库！"));
            EXPECT_EQ(w.LookupGoods(u8(c.typed)), c.found);
            const QStringList editor = {w.txtDetail[0]->text(), w.txtDetail[1]->text(), w.txtGoods[0]->text(),
                                  w.txtGoods[1]->text(), w.txtGoods[2]->text(), w.txtDetail[2]->text(),
                                  w.txtDetail[3]->text()};
            EXPECT_EQ(editor.join(u'|'), u8(c.editor));
        }
    });
}

TEST_F(StockWindowTest, TheSupplierAndEmployeeLookUpsFillTheirBoxes)
{
    open("进货单", [&](FrmJinHuo& w) {
        // A supplier found by name, with the spaces around it trimmed, puts its code S1 into box 5
        // and its mark into txtParty[1].
        EXPECT_TRUE(w.LookupParty(QStringLiteral("FName"), u8(" 供货商甲 ")));
        EXPECT_EQ(w.txtField[5]->text(), u8("S1"));
        EXPECT_EQ(w.txtParty[1]->text(), u8("N"));
        Boxes().expect(u8("没有此供应商！"));
        // An unknown supplier number raises a message and empties both the code box and the
        // supplier list.
        EXPECT_FALSE(w.LookupParty(QStringLiteral("FNO"), u8("S9")));
        EXPECT_EQ(w.txtField[5]->text(), QString());
        EXPECT_EQ(w.DBCombo[0]->currentText(), QString());

        // An employee found by number fills the hidden box and selects the name in the list. An
        // unknown number containing a quote raises a message, empties the box and leaves the list
        // with nothing chosen.
        EXPECT_TRUE(w.LookupEmployee(QStringLiteral("FNO"), u8("E1")));
        EXPECT_EQ(w.txtField[9]->text(), u8("王五"));
        EXPECT_EQ(w.Combo[0]->currentText(), u8("王五"));
        Boxes().expect(u8("此员工不存在！"));
        EXPECT_FALSE(w.LookupEmployee(QStringLiteral("FNO"), u8("E'9")));
        EXPECT_EQ(w.txtField[9]->text(), QString());
        EXPECT_EQ(w.Combo[0]->currentIndex(), -1);
    });
}

// ---- saved bills ------------------------------------------------------------------------------

TEST_F(StockWindowTest, PagingWalksTheBillsOfTheWordAndPeriodAndStopsAtBothEnds)
{
    // Four saved bills: serials 1 and 3 are purchases in 202603, serial 2 is a return in the same
    // period, and serial 4 is purchase number 12 in 202602.
    exec(QStringLiteral("INSERT INTO ICJinhuo (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FCustNo, FIamt, "
                        "FPayment, F业务员, F制单人) VALUES "
                        "(1, 202603, '进', '1', '2026-03-01', '002', 'S1', 20, 5, '王五', '张三'), "
                        "(2, 202603, '退进', '1', '2026-03-02', '001', '', -30, 0, '', '张三'), "
                        "(3, 202603, '进', '2', '2026-03-03', '001', '', 11, 0, '', '张三'), "
                        "(4, 202602, '进', '12', '2026-02-03', '001', '', 7, 0, '', '张三')"));
    exec(QStringLiteral("INSERT INTO ICJinhuoDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt, FFlag) "
                        "VALUES (1, 202603, '进', '1', 'A01', 10, 2, 20, ''), (1, 202603, '退进', '1', 'B02', 10, -3, -30, ''), "
                        "(1, 202603, '进', '2', 'A01', 5.5, 2, 11, ''), (1, 202602, '进', '12', 'A01', 7, 1, 7, '')"));
    // The counters are raised past the saved bills, so a new bill proposes serial 5.
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 5, FNumNext = 13 WHERE FBillType = '进货单'"));
    open("进货单", [&](FrmJinHuo& w) {
        EXPECT_EQ(w.txtField[0]->text(), u8("5"));   // the proposed serial of a new bill
        // Shows a bill as serial|number, enough to tell which saved bill is on screen.
        const auto shown = [&] { return w.txtField[0]->text() + u'|' + w.txtField[3]->text(); };
        // from a new bill both steps go to the latest bill before it
        w.ToolBar_ButtonClick(u8("下一张"));
        EXPECT_EQ(w.BillMode(), u8("浏览"));
        EXPECT_EQ(shown(), u8("3|2"));
        // There is no bill after the last one, so the step changes nothing and shows no box.
        w.ToolBar_ButtonClick(u8("下一张"));
        EXPECT_EQ(shown(), u8("3|2"));   // no bill after the last: nothing changes, no box
        w.ToolBar_ButtonClick(u8("上一张"));
        EXPECT_EQ(shown(), u8("1|1"));
        EXPECT_EQ(w.txtField[6]->text(), u8("20.00"));
        EXPECT_EQ(w.txtField[7]->text(), u8("5.00"));
        EXPECT_EQ(w.DBCombo[0]->currentText(), u8("供货商甲"));
        EXPECT_EQ(w.Combo[0]->currentText(), u8("王五"));
        EXPECT_EQ(w.Combo[3]->currentText(), u8("002|二库"));
        EXPECT_EQ(line(w, 1), QStringList({"1", "A01", "", "", "10.00", "2", "20.00", "", ""}));
        w.ToolBar_ButtonClick(u8("上一张"));
        EXPECT_EQ(shown(), u8("1|1"));
        // The last-bill and first-bill menu entries jump to serials 3 and 1.
        w.ToolBar_ButtonMenuClick(u8("末张单"));
        EXPECT_EQ(shown(), u8("3|2"));
        w.ToolBar_ButtonMenuClick(u8("首张单"));
        EXPECT_EQ(shown(), u8("1|1"));
        // by number: another period's bill is not found within this one
        Boxes().answerInput(u8(" 0012 "));
        Boxes().expect(u8("指定的进货单不存在。"));
        w.ToolBar_ButtonClick(u8("定位"));
        EXPECT_EQ(Boxes().boxes().front().title, u8("查找指定进货单"));
        // A period of "*" searches every period, so the same number now finds serial 4.
        w.Param.Period = u8("*");
        Boxes().answerInput(u8("0012"));
        w.ToolBar_ButtonClick(u8("定位"));
        EXPECT_EQ(shown(), u8("4|12"));
        // 开单 begins a new bill again
        w.ToolBar_ButtonClick(u8("保存"));
        EXPECT_EQ(w.BillMode(), u8("开单"));
        EXPECT_EQ(w.txtField[0]->text(), u8("5"));
    });
    // a return bill shows its stored negative figures without signs
    open("进货退货单", [&](FrmJinHuo& w) {
        // The return window's first bill is serial 2. Its stored −30 total and −3 quantity are
        // shown as 30.00 and 3.
        w.ToolBar_ButtonMenuClick(u8("首张单"));
        EXPECT_EQ(w.txtField[0]->text(), u8("2"));
        EXPECT_EQ(w.txtField[6]->text(), u8("30.00"));
        EXPECT_EQ(line(w, 1)[5], u8("3"));
        EXPECT_EQ(line(w, 1)[6], u8("30.00"));
    });
}

TEST_F(StockWindowTest, TheSpinnerStepsTheNumberAndThePeriodMenuOpensItsFirstBill)
{
    // Bill 1 is in 202602, and bills 2 (return) and 3 (purchase) are in 202603.
    exec(QStringLiteral("INSERT INTO ICJinhuo (FSerialNum, FPeriod, FGroup, FNum, FIamt) VALUES "
                        "(1, 202602, '进', '1', 1), (2, 202603, '退进', '1', -2), (3, 202603, '进', '2', 3)"));
    exec(QStringLiteral("INSERT INTO ICJinhuoDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FIamt) VALUES "
                        "(1, 202602, '进', '1', 'A01', 1, 1), (1, 202603, '退进', '1', 'A01', -1, -2), "
                        "(1, 202603, '进', '2', 'A01', 1, 3)"));
    open("进货单", [&](FrmJinHuo& w) {
        w.txtField[3]->setText(u8("1"));
        // Pushing the spinner to 1 raises the number from 1 to 2, and the bar returns to 0 so the
        // next push is another step.
        w.VScroll1->setValue(1);
        EXPECT_EQ(w.txtField[3]->text(), u8("2"));
        EXPECT_EQ(w.VScroll1->value(), 0);
        // Three steps down from 2 give 1, then 0, then 0 again: the number does not go below zero.
        for (int i = 0; i < 3; ++i)
            w.VScroll1->setValue(-1);
        EXPECT_EQ(w.txtField[3]->text(), u8("0"));

        // while a new bill is entered the menu only shows the choice
        w.PeriodChosen(202603);
        EXPECT_EQ(w.BillMode(), u8("开单"));
        EXPECT_EQ(w.txtField[1]->text(), u8("202603"));
        w.ToolBar_ButtonMenuClick(u8("首张单"));
        ASSERT_EQ(w.BillMode(), u8("浏览"));
        // browsing: the first bill of the period in any word, or of all periods
        w.PeriodChosen(202603);
        EXPECT_EQ(w.txtField[0]->text(), u8("2"));
        // Period 0 means all periods. Param.Period becomes "*" and the first bill overall, serial
        // 1, is shown.
        w.PeriodChosen(0);
        EXPECT_EQ(w.Param.Period, u8("*"));
        EXPECT_EQ(w.txtField[0]->text(), u8("1"));
        // a period without bills empties the window
        w.PeriodChosen(202512);
        EXPECT_EQ(w.st.LineCount, 0);
        EXPECT_EQ(w.txtField[3]->text(), QString());
    });
}

// The period menu pages into a bill of the other kind; the window's own kind stays for the new
// bill: its word, its signs on the stock and on the supplier's account.
TEST_F(StockWindowTest, AfterThePeriodMenuShowedAReturnANewBillIsAPurchase)
{
    // Only a return exists, and the purchase counter proposes serial 2 for the next bill.
    exec(QStringLiteral("INSERT INTO ICJinhuo (FSerialNum, FPeriod, FGroup, FNum, FStorageNo, FIamt) VALUES "
                        "(1, 202603, '退进', '1', '001', -10)"));
    exec(QStringLiteral("INSERT INTO ICJinhuoDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt) "
                        "VALUES (1, 202603, '退进', '1', 'B02', 10, -1, -10)"));
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 2 WHERE FBillType = '进货单'"));
    open("进货单", [&](FrmJinHuo& w) {
        w.ToolBar_ButtonMenuClick(u8("首张单"));   // no purchase yet: browsing, nothing shown
        ASSERT_TRUE(w.CmdPeriod->isEnabled());
        // Queues Down then Return for the period popup opened by the next click, choosing its
        // second entry.
        pressInPopups({Qt::Key_Down, Qt::Key_Return});   // 全部
        click(w.CmdPeriod);
        // The shown bill is the return with its word 退进, while the window's own group stays 进.
        ASSERT_EQ(w.txtField[2]->text(), u8("退进"));
        EXPECT_EQ(w.Param.Group, u8("进"));
        // F2 while browsing starts a new bill with the window's own word 进 and direction +1, not
        // those of the return shown before.
        pressF(&w, 2);   // 开单
        EXPECT_EQ(w.txtField[2]->text(), u8("进"));
        EXPECT_EQ(w.st.Direction, 1);
        w.Combo[3]->setCurrentIndex(w.Combo[3]->findText(u8("001|总库")));
        typeLine(w, "A01", "10", "2");
        Boxes().expect(u8("［进货单］保存成功！"));
        pressF(&w, 2);
    });
    // The saved header, its line, the supplier payment row (−20) and the stock (2 units worth 20)
    // all carry the purchase signs.
    EXPECT_EQ(rows("SELECT FGroup, FIamt FROM ICJinhuo WHERE FSerialNum = 2"), QStringList({u8("进|20")}));
    EXPECT_EQ(rows("SELECT FGroup, FQty, FIamt FROM ICJinhuoDetail WHERE FIncode = 'A01'"), QStringList({u8("进|2|20")}));
    EXPECT_EQ(rows("SELECT FGroup0, FAmount FROM CAPayment"), QStringList({u8("进|-20")}));
    EXPECT_EQ(rows("SELECT FQty, FIamt FROM Stock WHERE FIncode = 'A01'"), QStringList({"2|20"}));
}

// ---- the save ------------------------------------------------------------------------------

TEST_F(StockWindowTest, F2SavesTheBillAndBeginsTheNextWithItsNumbersAndDate)
{
    open("进货单", [&](FrmJinHuo& w) {
        // the numbers proposed from the word's counters
        EXPECT_EQ(w.txtField[0]->text(), u8("1"));
        EXPECT_EQ(w.txtField[3]->text(), u8("1"));
        w.txtField[4]->setText(u8("2026-03-09"));
        w.Combo[3]->setCurrentIndex(w.Combo[3]->findText(u8("002|二库")));
        // without lines the bill is refused and the focus goes to the serial box
        Boxes().expect(u8("没有进货明细！"));
        pressF(&w, 2);
        EXPECT_EQ(focusCode(w), 0);
        typeLine(w, "A01", "10", "2");
        Boxes().expect(u8("［进货单］保存成功！"));
        pressF(&w, 2);
        // The success box is titled "提示".
        EXPECT_EQ(Boxes().boxes().back().title, u8("提示"));
        // the next bill: numbers raised, the date kept, no lines
        EXPECT_EQ(w.txtField[0]->text(), u8("2"));
        EXPECT_EQ(w.txtField[3]->text(), u8("2"));
        EXPECT_EQ(w.txtField[4]->text(), u8("2026-03-09"));
        EXPECT_EQ(w.st.LineCount, 0);
        EXPECT_EQ(w.BillMode(), u8("开单"));

        // goods gone since the line was typed fail the save, roll it back and keep the bill
        typeLine(w, "B02", "1", "1");
        exec(QStringLiteral("DELETE FROM ICGoods_Stock WHERE FIncode = 'B02'"));
        w.Combo[3]->setCurrentIndex(w.Combo[3]->findText(u8("002|二库")));
        Boxes().expect(u8("库存商品编码不存在！\r\n"));
        pressF(&w, 2);
        EXPECT_EQ(Boxes().boxes().back().icon, vbCritical);
        EXPECT_EQ(w.st.LineCount, 1);
    });
    // Only the first bill reached the tables. The date is stored with a time, the supplier's
    // account row is −20 and the stock average price is 20 / 2 = 10.
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum, FDate, FStorageNo, FIamt, F制单人 FROM ICJinhuo"),
              QStringList({u8("1|进|1|2026-03-09 00:00:00|002|20|张三")}));
    EXPECT_EQ(rows("SELECT FIncode, FInprc, FQty, FIamt FROM ICJinhuoDetail"), QStringList({"A01|10|2|20"}));
    EXPECT_EQ(rows("SELECT FGroup, FAmount FROM CAPayment"), QStringList({u8("应付|-20")}));
    EXPECT_EQ(rows("SELECT FQty, FIamt, FAvgInprc FROM Stock WHERE FIncode = 'A01'"), QStringList({"2|20|10"}));
}

// ---- the production receipt window -----------------------------------------------------------

TEST_F(StockWindowTest, TheReceiptWindowSwitchesItsKindByTheWordListOnlyWithTheRight)
{
    // The receipt right alone, and the receipt right together with the return right.
    const struct {
        const char* rights;
        bool switched;
    } cases[] = {{"RK=T", false}, {"RK=T,RKTR=T", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights);
        G().OperatorRights = u8(c.rights);
        // The receipt parameters are cleared so nothing from an earlier test reaches this window.
        RukuParam.Clear();
        // In the receipt window the word list is visible and starts on 入, the price box is
        // read-only and there are three command buttons.
        Modals().expect<FrmRuku>([&](FrmRuku& w) {
            EXPECT_EQ(w.LblBillName->text(), u8("产品入库单"));
            EXPECT_TRUE(w.Combo[1]->isVisibleTo(&w));
            EXPECT_EQ(w.Combo[1]->currentText(), u8("入"));
            EXPECT_TRUE(w.txtDetail[1]->isReadOnly());
            EXPECT_EQ(w.Cmd.size(), 3u);
            // Without the return right, choosing 退入 raises a message and the window stays a
            // receipt on word 入.
            if (!c.switched)
                Boxes().expect(u8("您无“产品入库退入”权限！"));
            w.Combo[1]->setCurrentIndex(w.Combo[1]->findText(u8("退入")));
            // With the right, the same choice switches the label, the direction to −1, the word
            // box and the list, and the bill stays in opening mode.
            EXPECT_EQ(w.LblBillName->text(), c.switched ? u8("入库退入单") : u8("产品入库单"));
            EXPECT_EQ(w.st.Direction, c.switched ? -1 : 1);
            EXPECT_EQ(w.txtField[2]->text(), c.switched ? u8("退入") : u8("入"));
            EXPECT_EQ(w.Combo[1]->currentText(), c.switched ? u8("退入") : u8("入"));
            EXPECT_EQ(w.BillMode(), u8("开单"));
            // Closing the window inside the callback lets the modal OpenWindow call return with
            // Shown.
            w.close();
        });
        // The receipt is opened by its kind name 入库单 in opening mode for 202603.
        const OpenRequest request{QStringLiteral("FrmRuku"),
                                  {{QStringLiteral("Mode"), QStringLiteral("开单")},
                                   {QStringLiteral("Period"), QStringLiteral("202603")},
                                   {QStringLiteral("BillName"), u8("入库单")}},
                                  QStringLiteral("Mode"),
                                  StatusTest::IsError,
                                  ShowAs::Modal};
        EXPECT_EQ(OpenWindow(request, nullptr).outcome, OpenOutcome::Shown);
    }
    RukuParam.Clear();
}

TEST_F(StockWindowTest, TheOnAccountAmountShowsWhatCashLeavesUnpaid)
{
    open("进货单", [&](FrmJinHuo& w) {
        // Before any line the on-account box is hidden.
        EXPECT_FALSE(w.txtKeep->isVisibleTo(&w));
        typeLine(w, "A01", "10", "2");
        // With a 20.00 total and no cash, all 20.00 is left on account and the box appears with
        // its label.
        EXPECT_EQ(w.txtKeep->text(), u8("20.00"));
        EXPECT_TRUE(w.txtKeep->isVisibleTo(&w));
        EXPECT_TRUE(w.lblKeep->isVisibleTo(&w));
        const struct {
            const char* cash;
            const char* kept;   // "": hidden
        } cases[] = {{"5", "15.00"}, {"20", ""}, {"0", "20.00"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.cash);
            w.SetFocusByCode(7);
            w.txtField[7]->setText(u8(c.cash));
            pressEnter(&w);
            EXPECT_EQ(w.txtKeep->text(), u8(c.kept));
            EXPECT_EQ(w.txtKeep->isVisibleTo(&w), *c.kept != 0);
        }
        // a new bill starts without it
        Boxes().expect(u8("放弃本进货单的保存吗？"), vbYes);
        w.ToolBar_ButtonMenuClick(u8("首张单"));
        w.ToolBar_ButtonClick(u8("保存"));
        EXPECT_EQ(w.txtKeep->text(), QString());
        EXPECT_FALSE(w.txtKeep->isVisibleTo(&w));
    });
}

TEST_F(StockWindowTest, ASavedBillIsPrintedAsItsPrintSettingsSay)
{
    registerPrintingWindows();
    // The test sets up a file printer named 小票 and records every page printed through the printer.
    PrinterRig rig(path(QStringLiteral("rig")));
    rig.addFilePrinter(QStringLiteral("小票"));
    print::PageRecording rec;
    print::Printer().SetRecorder(&rec);
    struct Case {
        const char* setup;
        int documents;   // pages of the saved bill printed
        bool unknownMode;
    };
    // The print settings are CRLF-separated key=value lines. SAVE&PRINT=T prints the saved bill
    // once, with or without the ordinary mode. SAVE&PRINT=F or no SAVE&PRINT prints nothing. An
    // unknown DR mode prints nothing and adds a box titled "单据打印".
    const Case cases[] = {
        {"SAVE&PRINT=T\r\nPRN=小票\r\nMRPRN=T", 1, false},
        {"SAVE&PRINT=T\r\nDR=普通\r\nPRN=小票\r\nMRPRN=T", 1, false},
        {"SAVE&PRINT=F\r\nPRN=小票\r\nMRPRN=T", 0, false},
        {"PRN=小票\r\nMRPRN=T", 0, false},
        {"SAVE&PRINT=T\r\nDR=58mm\r\nPRN=小票\r\nMRPRN=T", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        rec.clear();
        // The settings are stored per bill type through a bound parameter, and the window reads
        // them when it opens.
        exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = ? WHERE FBillType = '进货单'"), {u8(c.setup)});
        open("进货单", [&](FrmJinHuo& w) {
            w.Combo[3]->setCurrentIndex(w.Combo[3]->findText(u8("001|总库")));
            typeLine(w, "A01", "10", "2");
            Boxes().expect(u8("［进货单］保存成功！"));
            if (c.unknownMode)
                Boxes().expect(u8("指定打印模式不存在！"));
            pressF(&w, 2);
            if (c.unknownMode) {
                EXPECT_EQ(Boxes().last().title, u8("单据打印"));
            }
            // Whether or not it printed, the save is followed by a new empty bill.
            EXPECT_EQ(w.BillMode(), u8("开单"));
            EXPECT_EQ(w.st.LineCount, 0);
        });
        // the saved bill's page, once
        int pages = 0;
        // Counts the recorded documents whose first page mentions the bill name, which must match
        // the expected number of printed pages.
        for (int d = 1; d <= rec.documents; ++d)
            pages += rec.texts(1, d).contains(u8("进货单")) ? 1 : 0;
        EXPECT_EQ(pages, c.documents);
        Boxes().reset();
    }
    // Detaches the page recorder so later tests print normally.
    print::ResetPrinter();
}

TEST_F(StockWindowTest, PageSettingsHandTheirTextBackToTheWindow)
{
    registerPrintingWindows();
    G().OperatorRights = QStringLiteral("JH=T,YMSZ=T");
    exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = 'DR=普通' WHERE FBillType = '进货单'"));
    open("进货单", [&](FrmJinHuo& w) {
        // The window loads its print settings text from the bill group when it opens.
        EXPECT_EQ(w.st.PrintSetup, u8("DR=普通"));
        // The settings dialog receives the bill name as its target and the current text, from
        // which GetLineValue reads DR. It replaces the text and confirms with Cmd[1].
        Modals().expect<dlgPrnSetup>([](dlgPrnSetup& d) {
            EXPECT_EQ(PrnSetupParam.Target, u8("进货单"));
            EXPECT_EQ(GetLineValue(PrnSetupParam.SetupText, QStringLiteral("DR"), QString()), u8("普通"));
            PrnSetupParam.SetupText = u8("DR=普通\r\nSAVE&PRINT=T");
            click(d.Cmd[1]);
        });
        w.ToolBar_ButtonMenuClick(u8("页面"));
        // The window takes back exactly the text the dialog left in its parameters.
        EXPECT_EQ(w.st.PrintSetup, PrnSetupParam.SetupText);
    });
}

// ---- the production receipt window: its chain and a missing bill ------------------------------

TEST_F(StockWindowTest, TheReceiptWindowsChainKeysWalkItsOwnLinks)
{
    G().OperatorRights = QStringLiteral("RK=T");
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    // In the receipt window the word list 501 starts the chain, the warehouse leads straight to
    // the goods code and Down from the note goes to the employee list 500. There is no supplier or
    // cash step.
    const Case cases[] = {
        // Enter from the word list to the warehouse, the goods, over the price box it never types
        {501, Qt::Key_Return, 3}, {3, Qt::Key_Return, 4}, {4, Qt::Key_Return, 0}, {0, Qt::Key_Return, 503},
        {503, Qt::Key_Return, 100}, {100, Qt::Key_Return, 101}, {102, Qt::Key_Return, 103},
        {103, Qt::Key_Return, 701}, {103, Qt::Key_Down, 500}, {500, Qt::Key_Return, 10},
        {11, Qt::Key_Return, 8}, {8, Qt::Key_Return, 8},
        // Up
        {3, Qt::Key_Up, 501}, {100, Qt::Key_Up, 503}, {500, Qt::Key_Up, 103}, {8, Qt::Key_Up, 11},
    };
    RukuParam.Clear();
    // openWindow opens the receipt modally and runs the checks while it is shown.
    const OpenOutcome opened = openWindow<FrmRuku>(QStringLiteral("FrmRuku"),
                                                   {{QStringLiteral("Mode"), QStringLiteral("开单")},
                                                    {QStringLiteral("Period"), QStringLiteral("202603")},
                                                    {QStringLiteral("BillName"), u8("入库单")}},
                                                   [&](FrmRuku& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(c.key));
            // Each case starts from a focus that must actually be taken, so a hidden starting
            // control would fail here.
            ASSERT_EQ(w.SetFocusByCode(c.from), nullptr);
            pressKey(&w, c.key);
            EXPECT_EQ(focusCode(w), c.to);
        }
        // F4 goes to the hidden cash box: nothing moves
        w.SetFocusByCode(10);
        // The receipt's cash box is hidden, so F4 leaves the focus on 10.
        pressF(&w, 4);
        EXPECT_EQ(focusCode(w), 10);
    });
    EXPECT_EQ(opened, OpenOutcome::Shown);
    RukuParam.Clear();
}

TEST_F(StockWindowTest, AReceiptAskedForThatIsNotThereIsAnInformationBoxTitledWithTheCaption)
{
    G().OperatorRights = QStringLiteral("RK=T");
    RukuParam.Clear();
    // Browsing a receipt that does not exist refuses with the word and number, just as the
    // purchase window does.
    Boxes().expect(u8("'入-12'号入库单不存在！"));
    EXPECT_EQ(openWindow<FrmRuku>(QStringLiteral("FrmRuku"),
                                  {{QStringLiteral("Mode"), QStringLiteral("浏览")},
                                   {QStringLiteral("Group"), u8("入")},
                                   {QStringLiteral("Num"), QStringLiteral("12")},
                                   {QStringLiteral("Period"), QStringLiteral("202603")},
                                   {QStringLiteral("BillName"), u8("入库单")}}),
              OpenOutcome::Refused);
    ASSERT_EQ(Boxes().boxes().size(), 1u);
    // This box is an information box titled with the window's caption, bill label plus mode,
    // rather than the bill name.
    EXPECT_EQ(Boxes().last().icon, vbInformation);
    EXPECT_EQ(Boxes().last().title, u8("产品入库单 - 浏览"));
    EXPECT_EQ(AisOpenCount, 0);
    RukuParam.Clear();
}

TEST_F(StockWindowTest, EscWhileAddingClosesAfterTheAbandonQuestion)
{
    open("进货单", [&](FrmJinHuo& w) {
        typeLine(w, "A01", "10", "1");
        // Esc while adding a bill with a line asks first. No keeps the window and its line, and
        // yes closes the window.
        Boxes().expect(u8("放弃本进货单的保存吗？"), vbNo);
        pressEsc(&w);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.st.LineCount, 1);
        Boxes().expect(u8("放弃本进货单的保存吗？"), vbYes);
        pressEsc(&w);
        EXPECT_FALSE(w.isVisible());
    });
    // After the window closes through Esc, the connection count is back to zero.
    EXPECT_EQ(AisOpenCount, 0);
}

} // namespace
