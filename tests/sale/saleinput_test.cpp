// Moving through the sale window with Enter, Down and Up, and the check of each box when it is
// left: what it accepts, what it corrects, what it says and where the focus goes.
#include "core/ui/boundfields.h"
#include "platform/ui/windowregistry.h"
#include "sale/ui/frmsales.h"
#include "sale/salefixture.h"
#include "sale/salesparam.h"
#include "schema/accountset_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <vector>

using namespace testing_support;

namespace saleinput_t {

// Focus codes are the form's control codes; -2 stands in for the line grid, and focusCode returns
// -9 when no control is active.
constexpr int GridCode = -2;   // the line grid, which has no code of its own

// Reports where the focus is as a code the tests can compare.
int focusCode(FrmSales& w)
{
    QWidget* active = w.form.activeControl();
    if (active == w.FG)
        return GridCode;
    return active ? w.form.codeOf(active) : -9;
}

// SetFocusByCode returns nullptr on success; a non-null result fails the test and names the code.
void focusOn(FrmSales& w, int code)
{
    if (code == GridCode)
        w.FG->setFocus();
    else
        EXPECT_EQ(w.form.SetFocusByCode(code), nullptr) << "code " << code << " cannot take the focus";
}

// The codes reached by pressing `key` again and again from `start`.
std::vector<int> walk(FrmSales& w, int start, int key, std::size_t steps)
{
    focusOn(w, start);
    std::vector<int> reached;
    // One key press per step, and each press records where the focus landed, so a focus that
    // cannot move repeats its code, as in {8, 8} below.
    for (std::size_t i = 0; i < steps; ++i) {
        pressKey(&w, key);
        reached.push_back(focusCode(w));
    }
    return reached;
}

void showPoints(FrmSales& w)
{
    // Ticks 积分显示 and lays out the columns again without per-line discount.
    w.Buttons[QStringLiteral("积分显示")]->setChecked(true);
    w.LayoutDiscountColumns(false, QString());
}

void perLineDiscount(FrmSales& w)
{
    w.LayoutDiscountColumns(true, QStringLiteral("单品折扣"));
}

// What a cashier types into the box; a locked box gets it from the program.
void fill(FrmSales& w, QWidget* control, const QString& text)
{
    // A locked or hidden box is not typed into; its text is set as the program would set it. Any
    // other box is cleared and typed into, so the form's key handling runs.
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        if (VbForm::Locked(box) || !box->isVisible()) {
            box->setText(text);
            return;
        }
        box->clear();
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        // A list's edit text is cleared before typing.
        list->clearEditText();
    }
    typeText(&w, text);
}

QString textOf(QWidget* control)
{
    if (auto* box = qobject_cast<QLineEdit*>(control))
        return box->text();
    if (auto* list = qobject_cast<QComboBox*>(control))
        return list->currentText();
    return QString();
}

// A line committed from the editor as the item look-up leaves it.
bool addLine(FrmSales& w, const char* code, const char* price, const char* qty)
{
    // Opens a new line and fills the editor as the item look-up would. The code goes into
    // txtDetail[0] and txtGoods[0], the price into [1] and [5], the quantity into [2], 禁用 into
    // [10] and 启用 into [16]. CommitDetailRow then tells whether the line was committed.
    w.BeginAddRow();
    w.txtDetail[0]->setText(QString::fromUtf8(code));
    w.txtGoods[0]->setText(QString::fromUtf8(code));
    w.txtDetail[1]->setText(QString::fromUtf8(price));
    w.txtDetail[5]->setText(QString::fromUtf8(price));
    w.txtDetail[2]->setText(QString::fromUtf8(qty));
    w.txtDetail[10]->setText(QStringLiteral("禁用"));
    w.txtDetail[16]->setText(QStringLiteral("启用"));
    return w.CommitDetailRow(w.st.RowMode);
}

} // namespace saleinput_t

using namespace saleinput_t;

namespace {

// One walk: the bill name, the settings to apply before opening, a setup run in the window, the
// starting code, the key, and the codes expected after each press.
struct ChainCase {
    const char* name;
    const char* bill;
    const char* settings;   // assignments to the account set's settings, or null
    std::function<void(FrmSales&)> setup;
    int start;
    int key;
    std::vector<int> reached;
};

// Each list gives the focus after each press in turn, so its length is the number of presses.
// Codes that stay put at an end repeat, like 19 going Up from the workstation.
TEST_F(SaleWindowTest, EnterDownAndUpFollowTheChainOfEachLayout)
{
    const int Enter = Qt::Key_Return, Down = Qt::Key_Down, Up = Qt::Key_Up;
    const std::vector<ChainCase> cases = {
        {"sale header: the hidden bill-word list is passed over", "销售单", nullptr, {}, 1, Enter, {2, 3, 4, 14}},
        {"sale: workstation to the line note, which ends at ＋", "销售单", nullptr, {}, 19, Enter,
         {12, 504, 5, 505, 14, 100, 101, 102, 103, 701}},
        {"sale: Down from the note goes on to the totals and payments", "销售单", nullptr, {}, 103, Down,
         {15, 26, 24, 7, 16, 23, 22, 10, 11, 8, 8}},
        {"sale: Up back from the bill note", "销售单", nullptr, {}, 8, Up,
         {11, 10, 9, 22, 23, 16, 7, 24, 26, 25, 6, 15, 103, 102, 101, 100, 5, 504, 19, 19}},
        {"sale: Up from the period stays", "销售单", nullptr, {}, 1, Up, {1}},
        {"sale: Up from the workstation stays", "销售单", nullptr, {}, 19, Up, {19}},
        {"sale: the grid leads to the goods code", "销售单", nullptr, {}, GridCode, Enter, {100}},
        {"sale: Up from the grid too", "销售单", nullptr, {}, GridCode, Up, {100}},
        {"sale: the disabled card box is passed over", "销售单", "FCardFlag = '禁用'", {}, 5, Enter, {505, 100}},
        {"sale: the hidden salesperson number is passed over going up", "销售单",
         "FSalesEmployeeOption = '列表选择'", {}, 10, Up, {500, 22}},
        {"sale: the salesperson number leads to the same box as the list", "销售单",
         "FSalesEmployeeOption = '输入编号'", {}, 22, Down, {10, 11}},
        {"return, points shown: note, line points, then ＋", "销售退货单", nullptr, showPoints, 102, Enter,
         {103, 111, 701}},
        {"return, points shown: Down from the line points to the discount", "销售退货单", nullptr, showPoints, 111,
         Down, {15}},
        {"return, points shown: Up from the discount through the line points", "销售退货单", nullptr, showPoints, 15,
         Up, {111, 103, 102}},
        {"return, points hidden: the note ends the line", "销售退货单", nullptr, {}, 102, Enter, {103, 701}},
        {"exchange: the hidden price is passed over and the note ends at ＋", "积分兑换单", nullptr, {}, 100, Enter,
         {102, 103, 701}},
        {"exchange: Down from the note to the points, then past the hidden totals", "积分兑换单", nullptr, {}, 103,
         Down, {21, 10, 11}},
        {"exchange: Up from the points to the note", "积分兑换单", nullptr, {}, 21, Up, {103, 102, 100}},
        {"per-line discount: quantity, line discount, ＋", "销售单", nullptr, perLineDiscount, 101, Enter,
         {102, 112, 701}},
        {"per-line discount: Down from the line discount to the totals", "销售单", nullptr, perLineDiscount, 112,
         Down, {15, 26}},
        {"per-line discount: Up from the bill discount past the hidden note", "销售单", nullptr, perLineDiscount, 15,
         Up, {112, 102}},
        {"per-line discount in a return with points: line discount, line points, ＋", "销售退货单", nullptr,
         [](FrmSales& w) {
             w.Buttons[QStringLiteral("积分显示")]->setChecked(true);
             perLineDiscount(w);
         },
         102, Enter, {112, 111, 701}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings are applied before the window opens. The cases that change FCardFlag or
        // FSalesEmployeeOption are then followed by a reset of both to 启用 and 输入编号 for the next
        // case.
        if (c.settings)
            settings(QString::fromUtf8(c.settings));
        // The walk runs inside the shown window, and the open must still end as Shown.
        EXPECT_EQ(open(c.bill, [&](FrmSales& w) {
                      if (c.setup)
                          c.setup(w);
                      EXPECT_EQ(walk(w, c.start, c.key, c.reached.size()), c.reached);
                  }),
                  OpenOutcome::Shown);
        if (c.settings)
            settings(QStringLiteral("FCardFlag = '启用', FSalesEmployeeOption = '输入编号'"));
    }
}

// One box check: the control code, the text typed, whether it is accepted, the message expected,
// the box's text afterwards, where the focus goes, and any further check.
struct RuleCase {
    const char* name;
    const char* bill;
    std::function<void(FrmSales&)> setup;
    int code;
    QString input;
    bool accepted;
    QString message;   // "" for none
    QString text;      // the box afterwards
    int focus;
    std::function<void(FrmSales&)> check;
};

// Enables and unlocks a box, so that fill types into it rather than setting its text.
void unlock(FrmSales&, QLineEdit* box)
{
    box->setEnabled(true);
    VbForm::SetLocked(box, false);
}

TEST_F(SaleWindowTest, EachBoxIsCheckedWhenLeft)
{
    exec(QStringLiteral("INSERT INTO MMEmployee (FNO, FName) VALUES ('E1', '李四')"));
    // FRebateLowSet 80 is the lowest rate for a sale's whole-bill discount: 70 is refused and the
    // box is set back to 80.
    settings(QStringLiteral("FRebateLowSet = 80"));
    const QString sale = QStringLiteral("销售单");
    const auto dated = [](FrmSales& w) { w.ChkDate->setChecked(true); };
    // Each helper returns a setup that prepares the boxes a case reads: the receivable in
    // txtField[24], a card's points flag and points in txtCard[6] and [2], or the card's balance,
    // FDecFlag-like and adding flags in txtCard[1], [9] and [5].
    const auto receivable = [](const char* r) {
        return [r](FrmSales& w) { w.txtField[24]->setText(QString::fromUtf8(r)); };
    };
    const auto points = [](const char* flag, const char* held) {
        return [flag, held](FrmSales& w) {
            w.txtCard[6]->setText(QString::fromUtf8(flag));
            w.txtCard[2]->setText(QString::fromUtf8(held));
        };
    };
    // Unlocks the bill discount box and sets st.RebateMode; under 单品折扣 the bill's rate is accepted
    // as typed.
    const auto discount = [](const char* mode) {
        return [mode](FrmSales& w) {
            unlock(w, w.txtField[15]);
            w.st.RebateMode = QString::fromUtf8(mode);
        };
    };
    const auto card = [](const char* receivable, const char* balance, const char* decFlag, const char* addFlag) {
        return [=](FrmSales& w) {
            unlock(w, w.txtField[16]);
            w.txtField[24]->setText(QString::fromUtf8(receivable));
            w.txtCard[1]->setText(QString::fromUtf8(balance));
            w.txtCard[9]->setText(QString::fromUtf8(decFlag));
            w.txtCard[5]->setText(QString::fromUtf8(addFlag));
        };
    };
    // Unlocks the unit price and sets the list price 10.00, the item's lowest price in
    // txtDetail[7] and its kind in txtDetail[9].
    const auto item = [](const char* lowest, const char* kind) {
        return [=](FrmSales& w) {
            unlock(w, w.txtDetail[1]);
            w.txtDetail[5]->setText(QStringLiteral("10.00"));
            w.txtDetail[7]->setText(QString::fromUtf8(lowest));
            w.txtDetail[9]->setText(QString::fromUtf8(kind));
        };
    };
    // Turns on per-line discount, unlocks the line rate and sets the item's discount expression
    // and lowest rate.
    const auto lineRate = [](const char* expression, const char* lowest) {
        return [=](FrmSales& w) {
            perLineDiscount(w);
            unlock(w, w.txtDetail[12]);
            w.txtDetail[13]->setText(QString::fromUtf8(expression));
            w.txtDetail[14]->setText(QString::fromUtf8(lowest));
        };
    };
    const auto clientShown = [](const char* label, const char* number) {
        return [=](FrmSales& w) {
            EXPECT_EQ(w.LabClientType->text(), QString::fromUtf8(label));
            EXPECT_EQ(w.txtField[5]->text(), QString::fromUtf8(number));
        };
    };
    const QString today = vb::Date().toString(QStringLiteral("yyyy-MM-dd"));
    // 10^15, beyond the range of price, quantity and points alike.
    const QString big = QStringLiteral("1000000000000000");
    // A marker, not a text: it skips the comparison of the box's text, which holds the current
    // time.
    const QString Now = QStringLiteral("<now>");
    // The look-ups show their own messages, in their own way.
    const QStringList lookupMessages = {QStringLiteral("此商品编码不存在！\r\n"), QStringLiteral("此员工不存在！"),
                                        QStringLiteral("此收款机不存在！"),
                                        QStringLiteral("此卡现在的状态为“挂失”，不能进行消费！")};
    const QString wrongWay = QStringLiteral("结算金额方向与合计金额不符，请重新输入。");
    const QString tooLow = QStringLiteral("指定折扣率超过最低折扣！");

    // Worked cases: 50 points against 30 on the card are cut to 30.00 and accepted with a message.
    // Cash of 120 against 100 receivable gives change of 20.00 in txtField[17]. A card payment of
    // 90 against a balance of 50 becomes 50, and 40 against 30 receivable becomes 30.00. A refund
    // of -90 becomes -50.00, keeping the return's sign.
    const std::vector<RuleCase> cases = {
        // client name
        {"a known client name loads the client", "销售单", {}, 505, QStringLiteral("张三"), true, {},
         QStringLiteral("张三"), 14, clientShown("［客户］", "C1")},
        {"an unknown client name stays without a client", "销售单", {}, 505, QStringLiteral("Nobody"), true, {},
         QStringLiteral("Nobody"), 14, clientShown("", "")},
        // bill date
        {"a date given by hand is written in full", "销售单", dated, 4, QStringLiteral("2026-3-5"), true, {},
         QStringLiteral("2026-03-05 00:00:00"), 14, {}},
        {"a date that is none is replaced by now", "销售单", dated, 4, QStringLiteral("2026-13-45"), false,
         QStringLiteral("输入单据日期时间无效。"), Now, 4,
         [&](FrmSales& w) { EXPECT_TRUE(w.txtField[4]->text().startsWith(today + u' ')); }},
        {"the date is not checked while the clock writes it", "销售单", {}, 4, QStringLiteral("99-99"), true, {},
         QStringLiteral("99-99"), 14, {}},
        // points exchanged
        {"points beyond the card's are cut to them", "积分兑换单", points("TRUE", "30"), 21, QStringLiteral("50"),
         true, QStringLiteral("超出会员卡累计积分！"), QStringLiteral("30.00"), 10, {}},
        {"points within the card's", "积分兑换单", points("TRUE", "30"), 21, QStringLiteral("20"), true, {},
         QStringLiteral("20.00"), 10, {}},
        {"points on a card without points", "积分兑换单", points("FALSE", "30"), 21, QStringLiteral("20"), true,
         QStringLiteral("本卡不能用于积分，其“积分”属性被禁止。"), {}, 10, {}},
        // client number
        {"a known client number", "销售单", {}, 5, QStringLiteral("C1"), true, {}, QStringLiteral("C1"), 505,
         [](FrmSales& w) {
             EXPECT_EQ(w.Combo[5]->currentText(), QStringLiteral("张三"));
             EXPECT_EQ(w.LabClientType->text(), QStringLiteral("［客户］"));
         }},
        {"an unknown client number is emptied and kept", "销售单", {}, 5, QStringLiteral("C9"), false, {}, {}, 5,
         clientShown("", "")},
        {"a client number is looked up as typed, quotes and all", "销售单", {}, 5, QStringLiteral("' OR ''='"), false,
         {}, {}, 5, clientShown("", "")},
        {"a client name with a quote", "销售单", {}, 505, QStringLiteral("O'Brien"), true, {},
         QStringLiteral("O'Brien"), 14, clientShown("", "")},
        {"while browsing a box passes unchecked", "销售单", [](FrmSales&) { SalesParam.Mode = QStringLiteral("浏览"); },
         5, QStringLiteral("C9"), true, {}, QStringLiteral("C9"), 505, {}},
        // payments
        {"cash against the receivable's sign", "销售单", receivable("100.00"), 7, QStringLiteral("-5"), false,
         wrongWay, {}, 7, {}},
        {"cash short of the receivable", "销售单", receivable("100.00"), 7, QStringLiteral("30"), true, {},
         QStringLiteral("30.00"), 16, [](FrmSales& w) { EXPECT_EQ(w.txtField[17]->text(), QString()); }},
        {"cash over the receivable gives change", "销售单", receivable("100.00"), 7, QStringLiteral("120"), true, {},
         QStringLiteral("120.00"), 16, [](FrmSales& w) { EXPECT_EQ(w.txtField[17]->text(), QStringLiteral("20.00")); }},
        {"with nothing receivable any sign passes", "销售单", receivable(""), 7, QStringLiteral("-5"), true, {},
         QStringLiteral("-5.00"), 16, {}},
        {"free of charge against the sign", "销售单",
         [](FrmSales& w) {
             // The receivable is negative, so a positive free-of-charge amount goes against its
             // sign.
             unlock(w, w.txtField[23]);
             w.txtField[24]->setText(QStringLiteral("-10.00"));
         },
         23, QStringLiteral("5"), false, wrongWay, {}, 23, {}},
        // rounding-off
        {"rounding-off in the amount format", "销售单", {}, 26, QStringLiteral("1.5"), true, {},
         QStringLiteral("1.50"), 24, {}},
        // card
        {"a lost card is refused", "销售单", {}, 14, QStringLiteral("0002"), false,
         QStringLiteral("此卡现在的状态为“挂失”，不能进行消费！"), {}, 14, clientShown("", "")},
        {"a card in use loads its owner", "销售单", {}, 14, QStringLiteral("0001"), true, {}, QStringLiteral("0001"),
         100, clientShown("［会员］", "C1")},
        {"emptying the card box clears card and client", "销售单",
         [](FrmSales& w) { w.LoadCard(QStringLiteral("0001")); }, 14, {}, true, {}, {}, 100,
         [](FrmSales& w) {
             // Emptying the card box also clears the client number, the card type and the client
             // label.
             EXPECT_EQ(w.txtField[5]->text(), QString());
             EXPECT_EQ(w.txtCard[0]->text(), QString());
             EXPECT_EQ(w.LabClientType->text(), QString());
         }},
        // whole-bill discount
        {"a sale's discount below the lowest rate", "销售单", discount("整单折扣"), 15, QStringLiteral("70"), false,
         tooLow, QStringLiteral("80"), 15, {}},
        {"a sale's discount at two places", "销售单", discount("整单折扣"), 15, QStringLiteral("85.50"), true, {},
         QStringLiteral("85.5"), 26, {}},
        {"a return has no lowest rate", "销售退货单", discount("整单折扣"), 15, QStringLiteral("70"), true, {},
         QStringLiteral("70"), 26, {}},
        {"per-line discount leaves the bill's rate alone", "销售单", discount("单品折扣"), 15, QStringLiteral("70"),
         true, {}, QStringLiteral("70"), 26, {}},
        // stored-value card
        {"card payment over the balance", "销售单", card("100.00", "50", "TRUE", "TRUE"), 16, QStringLiteral("90"),
         true, QStringLiteral("超出会员卡金额！"), QStringLiteral("50"), 23, {}},
        {"card payment over the receivable", "销售单", card("30.00", "50", "TRUE", "TRUE"), 16,
         QStringLiteral("40"), true, QStringLiteral("超出消费金额！"), QStringLiteral("30.00"), 23, {}},
        {"card payment with nothing receivable", "销售单", card("", "50", "TRUE", "TRUE"), 16, QStringLiteral("70"),
         true, {}, QStringLiteral("70"), 23, {}},
        {"card payment on a card that may not pay", "销售单", card("100.00", "50", "FALSE", "TRUE"), 16,
         QStringLiteral("10"), true, QStringLiteral("本卡不能用于结算，其“减值”属性被禁止。"), {}, 23, {}},
        {"card payment against the receivable's sign", "销售单", card("100.00", "50", "TRUE", "TRUE"), 16,
         QStringLiteral("-10"), true, wrongWay, {}, 23, {}},
        {"card refund on a card that takes no stored value", "销售退货单", card("-100.00", "50", "TRUE", "FALSE"), 16,
         QStringLiteral("-10"), true, QStringLiteral("本卡不能用于结算，其“储值”属性被禁止。"), {}, 23, {}},
        {"card refund over the balance keeps the return's sign", "销售退货单", card("-100.00", "50", "TRUE", "TRUE"),
         16, QStringLiteral("-90"), true, QStringLiteral("超出会员卡金额！"), QStringLiteral("-50.00"), 23, {}},
        // salesperson and workstation
        {"a known salesperson number", "销售单", {}, 9, QStringLiteral("E1"), true, {}, QStringLiteral("E1"), 10,
         [](FrmSales& w) { EXPECT_EQ(w.Combo[0]->currentText(), QStringLiteral("李四")); }},
        {"an unknown salesperson number", "销售单", {}, 9, QStringLiteral("E9"), false, QStringLiteral("此员工不存在！"),
         {}, 9, {}},
        {"no salesperson clears the list", "销售单",
         [](FrmSales& w) {
             // txtField[9] and the salesperson list are set, so clearing the number can be seen to
             // clear the list to index -1.
             w.txtField[9]->setText(QStringLiteral("E1"));
             w.Combo[0]->setCurrentIndex(0);
         },
         9, {}, true,
         {}, {}, 10, [](FrmSales& w) { EXPECT_EQ(w.Combo[0]->currentIndex(), -1); }},
        {"an unknown workstation", "销售单", {}, 19, QStringLiteral("99"), false, QStringLiteral("此收款机不存在！"), {},
         19, {}},
        {"a known workstation", "销售单", {}, 19, QStringLiteral("01"), true, {}, QStringLiteral("01"), 12, {}},
        // goods code
        {"an unknown goods code", "销售单", {}, 100, QStringLiteral("NOPE"), false,
         QStringLiteral("此商品编码不存在！\r\n"), {}, 100, {}},
        {"a found code skips the locked price", "销售单", {}, 100, QStringLiteral("a01"), true, {},
         QStringLiteral("A01"), 102, {}},
        {"an empty code passes", "销售单", {}, 100, {}, true, {}, {}, 101, {}},
        // unit price
        {"a price below the lowest is refused", "销售单", item("8", ""), 101, QStringLiteral("7.99"), false,
         QStringLiteral("销售单价不得低于最低价格！"), {}, 101, {}},
        {"the lowest price itself passes", "销售单", item("8", ""), 101, QStringLiteral("8"), true, {},
         QStringLiteral("8.00"), 102, {}},
        {"a price out of range", "销售单", item("8", ""), 101, big, false, QStringLiteral("销售单价超出范围。"), {}, 101,
         {}},
        {"a count-card line keeps its price", "销售单", item("8", "计次"), 101, QStringLiteral("5"), true,
         QStringLiteral("计次品项单价不能改变！"), QStringLiteral("10.00"), 102, {}},
        // quantity
        {"a quantity out of range", "销售单", {}, 102, big, false, QStringLiteral("销货数量超出范围。"), {}, 102, {}},
        {"a quantity in the quantity format", "销售单", {}, 102, QStringLiteral("2.5"), true, {},
         QStringLiteral("2.50"), 103, {}},
        {"a quantity of 0 passes", "销售单", {}, 102, QStringLiteral("0"), true, {}, QStringLiteral("0.00"), 103, {}},
        // line points
        {"line points out of range", "销售退货单", showPoints, 111, big, false, QStringLiteral("积分值超出范围。"), {},
         111, {}},
        {"line points at two places", "销售退货单", showPoints, 111, QStringLiteral("5"), true, {},
         QStringLiteral("5.00"), 701, {}},
        // line discount
        {"a line discount on an item that takes none", "销售单", lineRate("禁用", ""), 112, QStringLiteral("90"), false,
         QStringLiteral("本单品折扣禁用！"), {}, 112, {}},
        {"a line discount below the item's lowest", "销售单", lineRate("", "80"), 112, QStringLiteral("70"), false,
         tooLow, QStringLiteral("80"), 112, {}},
        {"a line discount at two places", "销售单", lineRate("", "80"), 112, QStringLiteral("85.50"), true, {},
         QStringLiteral("85.5"), 701, {}},
        {"a return's line discount has no lowest", "销售退货单", lineRate("", "80"), 112, QStringLiteral("70"), true,
         {}, QStringLiteral("70"), 701, {}},
        {"an empty line discount passes", "销售单", lineRate("禁用", "80"), 112, {}, true, {}, {}, 701, {}},
    };
    // For each case: run the setup, focus the box and fill it, then press Enter and compare the
    // message, the text, the focus and the further check. Boxes is reset after each case.
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(open(c.bill, [&](FrmSales& w) {
                      if (c.setup)
                          c.setup(w);
                      focusOn(w, c.code);
                      QWidget* control = w.form.control(c.code);
                      fill(w, control, c.input);
                      // The message is queued before Enter, since the box is shown while Enter is
                      // handled; no box may stay pending after it.
                      if (!c.message.isEmpty())
                          Boxes().expect(c.message);
                      pressEnter(&w);
                      EXPECT_EQ(Boxes().pending(), 0u);
                      // Apart from the look-ups' own messages, each message is an information box
                      // titled with the application's title.
                      if (!c.message.isEmpty() && !lookupMessages.contains(c.message)) {
                          EXPECT_EQ(Boxes().last().icon, vbInformation);
                          EXPECT_EQ(Boxes().last().title, G().AppTitle);
                      }
                      if (c.text != Now) {
                          EXPECT_EQ(textOf(control), c.text);
                      }
                      EXPECT_EQ(focusCode(w), c.focus);
                      if (!c.accepted) {
                          // A refused box stays marked as changed, so leaving it again checks it
                          // again.
                          EXPECT_TRUE(VbForm::DataChanged(control)) << "a refused box is checked again";
                      }
                      if (c.check)
                          c.check(w);
                  }),
                  OpenOutcome::Shown);
        Boxes().reset();
    }
}

TEST_F(SaleWindowTest, SpaceReversesThePaymentKindOfItsBox)
{
    EXPECT_EQ(open("销售单", [](FrmSales& w) {
                  // Puts 50.00 in txtField[6] and calculates the receivable, which is what the
                  // cash box gets back when its kind is ticked again.
                  w.txtField[6]->setText(QStringLiteral("50.00"));
                  w.CalcReceivable();
                  QLineEdit* cash = amount(w, GatherRowCash);
                  ASSERT_TRUE(kind(w, GatherRowCash)->isChecked());
                  focusOn(w, 7);
                  // Space on the cash box unticks cash, locks the box and empties it, and the
                  // focus stays. A second Space below ticks it again, unlocks it and refills
                  // 50.00.
                  pressKey(&w, Qt::Key_Space);
                  EXPECT_FALSE(kind(w, GatherRowCash)->isChecked());
                  EXPECT_TRUE(VbForm::Locked(cash));
                  EXPECT_EQ(cash->text(), QString());
                  EXPECT_EQ(focusCode(w), 7);
                  pressKey(&w, Qt::Key_Space);
                  EXPECT_TRUE(kind(w, GatherRowCash)->isChecked());
                  EXPECT_FALSE(VbForm::Locked(cash));
                  EXPECT_EQ(cash->text(), QStringLiteral("50.00"));
                  EXPECT_EQ(focusCode(w), 7);

                  // The rounding-off box with its own tick, approved by an operator who may.
                  w.AskApproval = [] { return Approval{true, QStringLiteral("李四"), QStringLiteral("RYML=T")}; };
                  focusOn(w, 26);
                  pressKey(&w, Qt::Key_Space);
                  EXPECT_TRUE(w.ChkYSOpt[0]->isChecked());
                  EXPECT_FALSE(VbForm::Locked(w.txtField[26]));
                  EXPECT_EQ(focusCode(w), 26);
                  // Unticking the rounding-off box sets it to "0" with no padding spaces.
                  pressKey(&w, Qt::Key_Space);
                  EXPECT_FALSE(w.ChkYSOpt[0]->isChecked());
                  EXPECT_EQ(w.txtField[26]->text(), QStringLiteral("0"));
                  EXPECT_FALSE(w.txtField[26]->text().contains(u' '));
              }),
              OpenOutcome::Shown);
}

// The free-of-charge box keeps its approver in its tag, yet takes only an amount.
TEST_F(SaleWindowTest, FreeOfChargeBoxTakesAnAmountWhateverItsTag)
{
    EXPECT_EQ(open("销售单", [](FrmSales& w) {
                  QLineEdit* free = w.txtField[23];
                  VbForm::SetLocked(free, false);
                  // The tag holds the approver's name; the typed "ab1.5x" keeps only the amount
                  // 1.5, and the tag is left as it was.
                  VbForm::SetTag(free, QStringLiteral("李四"));
                  focusOn(w, 23);
                  typeText(&w, QStringLiteral("ab1.5x"));
                  EXPECT_EQ(free->text(), QStringLiteral("1.5"));
                  EXPECT_EQ(VbForm::Tag(free), QStringLiteral("李四"));
              }),
              OpenOutcome::Shown);
}

TEST_F(SaleWindowTest, ClientNameIsCompletedAsItIsTyped)
{
    exec(QStringLiteral("INSERT INTO MMClient (FNO, FName) VALUES ('C2', 'Lily'), ('C3', 'Lucy')"));
    EXPECT_EQ(open("销售单", [](FrmSales& w) {
                  QComboBox* name = w.Combo[5];
                  focusOn(w, 505);
                  typeText(&w, QStringLiteral("l"));
                  EXPECT_EQ(name->currentText(), QStringLiteral("Lily"));
                  // The caret stays after the typed "l"; the completed rest of the name follows
                  // it.
                  EXPECT_EQ(name->lineEdit()->cursorPosition(), 1);
                  typeText(&w, QStringLiteral("u"));
                  EXPECT_EQ(name->currentText(), QStringLiteral("Lucy"));
                  // No client begins so: what stood right of the caret goes.
                  typeText(&w, QStringLiteral("x"));
                  EXPECT_EQ(name->currentText(), QStringLiteral("Lux"));
                  EXPECT_EQ(w.txtField[5]->text(), QString()) << "completing loads no client";
                  pressEnter(&w);
                  EXPECT_EQ(name->currentText(), QStringLiteral("Lux"));
                  EXPECT_EQ(w.LabClientType->text(), QString());
                  EXPECT_EQ(focusCode(w), 14);

                  // Left and Right step through the clients and load the one reached.
                  focusOn(w, 505);
                  // The box is emptied so "Lily" is typed from the start. Right then moves to Lucy
                  // and loads C3, and Left comes back to Lily and loads C2.
                  name->lineEdit()->clear();
                  typeText(&w, QStringLiteral("Lily"));
                  pressKey(&w, Qt::Key_Right);
                  EXPECT_EQ(name->currentText(), QStringLiteral("Lucy"));
                  EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("C3"));
                  EXPECT_EQ(w.LabClientType->text(), QStringLiteral("［客户］"));
                  pressKey(&w, Qt::Key_Left);
                  EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("C2"));
              }),
              OpenOutcome::Shown);
}

// The clients whose names begin as typed show in a list under the box; the box keeps the
// keyboard, Esc closes the list and a click in it takes that client.
TEST_F(SaleWindowTest, TheClientListShowsWhileTheNameIsTyped)
{
    exec(QStringLiteral("INSERT INTO MMClient (FNO, FName) VALUES ('C2', 'Lily'), ('C3', 'Lucy')"));
    EXPECT_EQ(open("销售单", [](FrmSales& w) {
                  QComboBox* name = w.Combo[5];
                  focusOn(w, 505);
                  typeText(&w, QStringLiteral("l"));
                  auto* list = w.findChild<QListWidget*>(QStringLiteral("ClientList"));
                  ASSERT_NE(list, nullptr);
                  EXPECT_TRUE(list->isVisible());
                  EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Lily"));
                  typeText(&w, QStringLiteral("u"));
                  EXPECT_EQ(name->currentText(), QStringLiteral("Lucy"));
                  EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Lucy"));
                  EXPECT_TRUE(focused(&w) == name || focused(&w) == name->lineEdit());
                  pressEsc(&w);
                  EXPECT_FALSE(list->isVisible());
                  EXPECT_EQ(name->currentText(), QStringLiteral("Lucy"));

                  // The caret is put after "L" in "Lucy", so typing "i" drops the rest and opens
                  // the list again for "Li".
                  name->lineEdit()->setCursorPosition(1);
                  typeText(&w, QStringLiteral("i"));
                  ASSERT_TRUE(list->isVisible());
                  const QListWidgetItem* lily = list->findItems(QStringLiteral("Lily"), Qt::MatchExactly).value(0);
                  ASSERT_NE(lily, nullptr);
                  // A click on Lily in the list closes it and loads client C2.
                  click(list->viewport(), list->visualItemRect(lily).center());
                  EXPECT_FALSE(list->isVisible());
                  EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("C2"));
              }),
              OpenOutcome::Shown);
}

// With 指定时间 ticked the date box takes a date and a time of day.
TEST_F(SaleWindowTest, AGivenBillTimeKeepsItsTimeOfDay)
{
    EXPECT_EQ(open("销售单", [](FrmSales& w) {
                  EXPECT_EQ(w.ChkDate->text(), QStringLiteral("指定时间"));
                  w.ChkDate->setChecked(true);
                  focusOn(w, 4);
                  w.txtField[4]->selectAll();
                  // With the tick, a full date and time typed in is kept unchanged after Enter.
                  typeText(&w, QStringLiteral("2026-03-05 14:30:15"));
                  pressEnter(&w);
                  EXPECT_EQ(w.txtField[4]->text(), QStringLiteral("2026-03-05 14:30:15"));
              }),
              OpenOutcome::Shown);
}

TEST_F(SaleWindowTest, CardReaderOnlyTakesAWholeSwipe)
{
    // Under 只允许刷卡 the box takes only a whole swipe.
    settings(QStringLiteral("读卡规则 = '只允许刷卡'"));
    EXPECT_EQ(open("销售单", [](FrmSales& w) {
                  focusOn(w, 14);
                  typeText(&w, QStringLiteral(";0001?"));
                  // The swipe keeps only the card number, without the framing characters.
                  EXPECT_EQ(w.txtField[14]->text(), QStringLiteral("0001"));
                  pressEnter(&w);
                  EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("C1"));
                  EXPECT_EQ(w.LabClientType->text(), QStringLiteral("［会员］"));
                  EXPECT_EQ(focusCode(w), 100);

                  focusOn(w, 14);
                  Boxes().expect(QStringLiteral("请使用读卡器读取会员卡号！"));
                  // A single key typed by hand is refused with the message, and the box keeps
                  // 0001.
                  typeText(&w, QStringLiteral("7"));
                  EXPECT_EQ(w.txtField[14]->text(), QStringLiteral("0001"));
              }),
              OpenOutcome::Shown);
}

TEST_F(SaleWindowTest, KeypadPlusNeverTypesIntoTheLineEditor)
{
    EXPECT_EQ(open("销售单", [](FrmSales& w) {
                  focusOn(w, 103);
                  typeText(&w, QStringLiteral("ab"));
                  // The plus commits the line, which has no item yet.
                  Boxes().expect(QStringLiteral("没有指定销售项！"));
                  // The keypad plus commits the line. With no item, the commit is refused with the
                  // message, and the note keeps "ab" without a plus.
                  pressKeypadPlus(&w);
                  EXPECT_EQ(w.txtDetail[3]->text(), QStringLiteral("ab"));
                  focusOn(w, 103);
                  pressKey(&w, Qt::Key_End);
                  typeText(&w, QStringLiteral("+"));
                  EXPECT_EQ(w.txtDetail[3]->text(), QStringLiteral("ab+")) << "the main keyboard's plus is a character";
              }),
              OpenOutcome::Shown);
}

TEST_F(SaleWindowTest, LeavingByTabChecksOnlyWhileABillIsEntered)
{
    EXPECT_EQ(open("销售单", [](FrmSales& w) {
                  focusOn(w, 5);
                  typeText(&w, QStringLiteral("C9"));
                  // On a bill being entered, Tab checks the box: the unknown C9 is emptied and the
                  // focus stays.
                  pressTab(&w);
                  EXPECT_EQ(focusCode(w), 5);
                  EXPECT_EQ(w.txtField[5]->text(), QString());

                  typeText(&w, QStringLiteral("C9"));
                  // Once the mode is 浏览, Tab leaves C9 unchecked and moves on.
                  SalesParam.Mode = QStringLiteral("浏览");
                  pressTab(&w);
                  EXPECT_NE(focusCode(w), 5);
                  EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("C9"));
              }),
              OpenOutcome::Shown);
}

TEST_F(SaleWindowTest, AMoveStopsAtAnUnknownKindOrAnEndlessRunOfHiddenBoxes)
{
    EXPECT_EQ(open("销售单", [](FrmSales& w) {
                  // Links box 8 to code 800, which no kind of control has. The move shows a box
                  // with icon 0 and the focus stays on 8.
                  w.form.setLinks(w.txtField[8], 800, 11);
                  focusOn(w, 8);
                  Boxes().expect(QStringLiteral("不存在该控件种类!"));
                  pressEnter(&w);
                  EXPECT_EQ(Boxes().last().icon, 0);
                  EXPECT_EQ(focusCode(w), 8);

                  // Two hidden boxes that lead to each other: the move gives up.
                  w.txtField[10]->hide();
                  w.txtField[11]->hide();
                  w.form.setLinks(w.txtField[10], 11, 11);
                  w.form.setLinks(w.txtField[11], 10, 10);
                  // Boxes 10 and 11 are hidden and link to each other, so moving Up from 8 would
                  // go round for ever; the move gives up and the focus stays on 8.
                  pressUp(&w);
                  EXPECT_EQ(focusCode(w), 8);
              }),
              OpenOutcome::Shown);
}

TEST_F(SaleWindowTest, TheGridShowsTheRowReachedAndDeletesOneLineOnDelete)
{
    EXPECT_EQ(open("销售单", [](FrmSales& w) {
                  ASSERT_TRUE(addLine(w, "A01", "10", "2"));
                  ASSERT_TRUE(addLine(w, "B02", "2.5", "1"));
                  ASSERT_EQ(w.st.LineCount, 2);
                  // A click on column 1 of the first row loads that line into the editor.
                  const QRect first = w.FG->visualRect(w.FG->model()->index(0, 1));
                  click(w.FG->viewport(), first.center());
                  EXPECT_EQ(w.txtDetail[0]->text(), QStringLiteral("A01"));
                  EXPECT_EQ(w.txtDetail[2]->text(), QStringLiteral("2"));

                  // Delete removes only the current line; B02 moves to row 0 and is loaded into
                  // the editor.
                  pressKey(&w, Qt::Key_Delete);
                  EXPECT_EQ(w.st.LineCount, 1);
                  EXPECT_EQ(w.Lines.Text(0, 1), QStringLiteral("B02"));
                  EXPECT_EQ(w.txtDetail[0]->text(), QStringLiteral("B02"));

                  // Enter in the grid leads to the goods code.
                  pressEnter(&w);
                  EXPECT_EQ(focusCode(w), 100);
                  // Queued for the close after drive: the window asks whether to leave the bill
                  // unsaved, and Yes lets it close.
                  Boxes().expect(QStringLiteral("放弃正在编辑销售单的保存吗？"), vbYes);
              }),
              OpenOutcome::Shown);
}

TEST_F(SaleWindowTest, TheBoxWithTheFocusShowsTheFocusColour)
{
    EXPECT_EQ(open("销售单", [](FrmSales& w) {
                  const auto back = [](QWidget* c) { return c->palette().color(QPalette::Base); };
                  const QColor own = back(w.txtDetail[3]);
                  focusOn(w, 103);
                  // The focused box takes FocusColor as its base colour, and leaving it with Down
                  // restores its own colour; the client list gets the same colour.
                  EXPECT_EQ(back(w.txtDetail[3]), FocusColor());
                  pressDown(&w);
                  EXPECT_EQ(back(w.txtDetail[3]), own);
                  focusOn(w, 505);
                  EXPECT_EQ(back(w.Combo[5]), FocusColor());
              }),
              OpenOutcome::Shown);
}

TEST_F(SaleWindowTest, PickingFromAListFillsItsBox)
{
    exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('001', '前仓'), ('002', '后仓')"));
    exec(QStringLiteral("INSERT INTO MMEmployee (FNO, FName) VALUES ('E1', 'Wang')"));
    settings(QStringLiteral("FSalesEmployeeOption = '列表选择'"));
    EXPECT_EQ(open("销售单", [](FrmSales& w) {
                  focusOn(w, 504);
                  // Both storages begin with "0", so each "0" typed moves to the next one, 001 and
                  // then 002, and txtField[20] follows the choice.
                  typeText(&w, QStringLiteral("0"));
                  EXPECT_EQ(w.txtField[20]->text(), QStringLiteral("001"));
                  typeText(&w, QStringLiteral("0"));
                  EXPECT_EQ(w.txtField[20]->text(), QStringLiteral("002"));

                  focusOn(w, 500);
                  // Typing "W" in the salesperson list picks Wang and puts E1 in txtField[9].
                  typeText(&w, QStringLiteral("W"));
                  EXPECT_EQ(w.txtField[9]->text(), QStringLiteral("E1"));
              }),
              OpenOutcome::Shown);
}

} // namespace
