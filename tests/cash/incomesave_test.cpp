// The save of other-income and expense bills on a fixture account set, the rows checked: the
// bill row, the receivable or payable and the cash row linked back to it, the follow-up note,
// the used marks, the checks in order, the numbers (shown, counters, maxima) and a failure at
// each write leaving nothing.
#include "cashfixture.h"

#include "cash/incomesave.h"

#include "core/dbconn.h"
#include "platform/db/transaction.h"
#include "schema/accountset_fixture.h"

using namespace testing_support;

namespace {


// These tests call `cash::SaveIncomeBill` directly on a connection, with one client, one supplier
// and one department in place.
class IncomeSaveTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName) VALUES ('C1', '王五')"));
        exec(QStringLiteral("INSERT INTO MMCust (FNO, FName) VALUES ('S1', '供货商甲')"));
        exec(QStringLiteral("INSERT INTO MMDept (FNO, FName) VALUES ('D1', '行政部')"));
    }

    // Income bills go to GLIngather against clients; expense bills go to GLPayout against
    // suppliers. `Receipt` tells the two apart.
    static cash::CashBillState stateOf(bool income)
    {
        cash::CashBillState st;
        st.BillTable = income ? QStringLiteral("GLIngather") : QStringLiteral("GLPayout");
        st.BillType = income ? u8("收入单") : u8("支出单");
        st.CounterpartTable = income ? QStringLiteral("MMClient") : QStringLiteral("MMCust");
        st.Receipt = income;
        return st;
    }
    // `amount` is the bill total and `cash` is the part paid at once. An empty `cash` means no
    // cash part.
    static cash::CashBill billOf(bool income, const char* amount, const char* cash)
    {
        cash::CashBill b;
        b.SerialText = QStringLiteral("1");
        b.PeriodText = QStringLiteral("202605");
        b.Word = income ? u8("收") : u8("支");
        b.Number = QStringLiteral("1");
        b.Date = QStringLiteral("2026-05-06");
        b.Counterpart = income ? QStringLiteral("C1") : QStringLiteral("S1");
        b.AmountText = u8(amount);
        b.CashText = u8(cash);
        b.Type = u8("租金");
        b.DeptNo = QStringLiteral("D1");
        b.DeptName = u8("行政部");
        b.Note = u8("五月房租");
        b.Operator = u8("张三");
        b.Employee = u8("李四");
        return b;
    }
    // Both fields of the rules get the same value, so "允许为空" relaxes both at once.
    cash::CashSaveResult save(bool income, const cash::CashBill& b, const char* rule = "必须输入")
    {
        cash::IncomeSaveRules rules{u8(rule), u8(rule)};
        EXPECT_EQ(OpenAisDB(), QString());
        const cash::CashSaveResult r = cash::SaveIncomeBill(AisConnection(), stateOf(income), b, rules);
        EXPECT_EQ(db::OpenWriteTransactions(), 0);
        CloseAisDB();
        return r;
    }
    // Receivable, payable and cash rows. The 0-suffixed columns link each row back to the income
    // or expense bill that raised it.
    QStringList accounts()
    {
        return rows("SELECT FSerialNum, FGroup, FNum, FAmount, FClientNo, FSerialNum0, FPeriod0, FGroup0, FNum0, FNote "
                    "FROM CAGathering ORDER BY FSerialNum")
               + rows("SELECT FSerialNum, FGroup, FNum, FAmount, FCustNo, FSerialNum0, FPeriod0, FGroup0, FNum0, FNote "
                      "FROM CAPayment ORDER BY FSerialNum");
    }
    // The bill rows of both kinds, including the cash part stored in FGathering.
    QStringList bills()
    {
        return rows("SELECT FSerialNum, FGroup, FNum, FDate, FClientNo, FType, FAmount, FGathering, FDeptNo, F经办人 "
                    "FROM GLIngather")
               + rows("SELECT FSerialNum, FGroup, FNum, FDate, FClientNo, FType, FAmount, FGathering, FDeptNo, F经办人 "
                      "FROM GLPayout");
    }
};

TEST_F(IncomeSaveTest, AnIncomeBillRaisesTheReceivableAndTakesTheCash)
{
    const cash::CashSaveResult r = save(true, billOf(true, "500.00", "500.00"));
    ASSERT_TRUE(r.Ok()) << r.Message.toStdString();
    EXPECT_EQ(bills(), QStringList({u8("1|收|1|2026-05-06 00:00:00|C1|租金|500|500|D1|李四")}));
    // The follow-up note is "(department\type)", then two spaces, then the bill's note.
    const QString note = u8("(行政部\\租金)  五月房租");
    // The receivable takes +500 and the cash row −500, each with its own serial. Both point back
    // to bill serial 1 of period 202605, word 收, number 1.
    EXPECT_EQ(accounts(), QStringList({u8("1|应收|1|500|C1|1|202605|收|1|") + note,
                                       u8("2|现金|1|-500|C1|1|202605|收|1|") + note}));
    EXPECT_EQ(value(QStringLiteral("SELECT FFlag FROM MMClient")), QStringLiteral("Y"));
    EXPECT_EQ(value(QStringLiteral("SELECT FFlag FROM MMDept")), QStringLiteral("Y"));
    // The next bill is proposed past the numbers used.
    EXPECT_EQ(value(QStringLiteral("SELECT FSerialNumNext || '/' || FNumNext FROM MMBillGroup WHERE FBillType = '收入单'")),
              QStringLiteral("2/2"));
}

TEST_F(IncomeSaveTest, OnlyACashPartWritesACashRow)
{
    // With no cash part only the receivable is written, and the bill stores 0 as its cash part.
    ASSERT_TRUE(save(true, billOf(true, "500", "")).Ok());
    EXPECT_EQ(rows("SELECT FGroup, FAmount FROM CAGathering"), QStringList({u8("应收|500")}));
    EXPECT_EQ(rows("SELECT FGathering FROM GLIngather"), QStringList({"0"}));

    cash::CashBill expense = billOf(false, "300", "100");
    ASSERT_TRUE(save(false, expense).Ok());
    // The payable is stored at −300 and the payment at +100, both linked to word 支, so together
    // they sum to −200.
    EXPECT_EQ(rows("SELECT FGroup, FAmount, FCustNo, FGroup0 FROM CAPayment ORDER BY FSerialNum"),
              QStringList({u8("应付|-300|S1|支"), u8("付|100|S1|支")}));
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(FAmount) FROM CAPayment")), QStringLiteral("-200"));
}

TEST_F(IncomeSaveTest, ABillWithoutCounterpartOrDepartmentIsSavedWhereAllowed)
{
    cash::CashBill b = billOf(false, "80", "80");
    b.Counterpart.clear();
    b.DeptNo.clear();
    b.DeptName.clear();
    b.Note = u8("他说'明天再来'，这笔钱先记下来吧，一共八十块钱整");
    ASSERT_TRUE(save(false, b, "允许为空").Ok());
    // With no department the prefix is "(\租金)  ". The whole note is cut to 30 characters, and the
    // embedded quotes are kept.
    const QString note = u8("(\\租金)  他说'明天再来'，这笔钱先记下来吧，一共八十块");
    ASSERT_EQ(note.size(), 30);
    EXPECT_EQ(rows("SELECT FCustNo, FNote FROM CAPayment ORDER BY FSerialNum"),
              QStringList({u8("|") + note, u8("|") + note}));
    // Without a department, no department is marked used.
    EXPECT_EQ(value(QStringLiteral("SELECT FFlag FROM MMDept")), QStringLiteral("N"));
}

TEST_F(IncomeSaveTest, TheChecksRefuseInTheirOrder)
{
    struct Case {
        const char* field;
        const char* to;
        const char* message;
        int focus;
    };
    // Department is checked before amount, and operator before employee and client. Both an empty
    // amount and 0.00 count as zero.
    const Case cases[] = {
        {"serial", "", "单据流水号未指定！", 0},     {"period", "", "单据期间未指定！", -1},
        {"word", "", "单据字未指定！", 2},           {"number", "", "单据号未指定！", 3},
        {"date", "", "单据日期未指定！", 4},         {"dept", "", "部门没有指定！", 503},
        {"amount", "", "金额不能为零！", 6},         {"amount", "0.00", "金额不能为零！", 6},
        {"maker", "", "制单人不能为空！", 8},        {"employee", "", "经办人不能为空！", 504},
        {"client", "", "单据客户未指定！", 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // An income bill with no cash part, so each case differs from a savable bill only in its
        // one field.
        cash::CashBill b = billOf(true, "500", "");
        const std::string f = c.field;
        const QString to = u8(c.to);
        if (f == "serial") b.SerialText = to;
        if (f == "period") b.PeriodText = to;
        if (f == "word") b.Word = to;
        if (f == "number") b.Number = to;
        if (f == "date") b.Date = to;
        if (f == "dept") b.DeptNo = to;
        if (f == "amount") b.AmountText = to;
        if (f == "maker") b.Operator = to;
        if (f == "employee") b.Employee = to;
        if (f == "client") b.Counterpart = to;
        const cash::CashSaveResult r = save(true, b);
        EXPECT_EQ(r.outcome, cash::CashSaveResult::Outcome::Refused);
        EXPECT_EQ(r.Message, u8(c.message));
        EXPECT_EQ(r.FocusCode, c.focus);
    }
    // An expense bill needs no supplier.
    cash::CashBill expense = billOf(false, "5", "");
    expense.Counterpart.clear();
    // An expense bill without a supplier is saved even under must-enter. The empty income table
    // shows that every refused case above wrote nothing.
    EXPECT_TRUE(save(false, expense).Ok());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GLIngather"), QStringList({"0"}));
}

// The numbers shown, taken meanwhile, give way to the word's counters and then to the table's
// maxima; the counters end above every number used.
TEST_F(IncomeSaveTest, NumbersTakenMeanwhileMoveOn)
{
    // Shown 1/1 is taken, and the counters 6/9 are taken too. Only the maxima plus one (6+1 = 7,
    // 9+1 = 10) are free.
    exec(QStringLiteral("INSERT INTO GLIngather (FSerialNum, FGroup, FNum) VALUES (1, '收', '1'), (6, '收', '9')"));
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 6, FNumNext = 9 WHERE FBillType = '收入单'"));
    const cash::CashSaveResult r = save(true, billOf(true, "10", ""));
    ASSERT_TRUE(r.Ok()) << r.Message.toStdString();
    EXPECT_EQ(r.Serial, 7);
    EXPECT_EQ(r.Number, 10);
    EXPECT_EQ(rows("SELECT FSerialNum0, FNum0 FROM CAGathering"), QStringList({"7|10"}));
    // The counters end above every number used: 8/11.
    EXPECT_EQ(value(QStringLiteral("SELECT FSerialNumNext || '/' || FNumNext FROM MMBillGroup WHERE FBillType = '收入单'")),
              QStringLiteral("8/11"));

    // All three passes colliding (each number taken just before): nothing saved, the duplicate
    // text of the last pass.
    exec(QStringLiteral("CREATE TRIGGER clash BEFORE INSERT ON GLIngather BEGIN INSERT INTO GLIngather "
                        "(FSerialNum, FGroup, FNum) VALUES (NEW.FSerialNum, '收', 'x' || NEW.FNum); END"));
    // With every insert clashing, all three passes fail. The message quotes the last pass's
    // number, 11.
    const cash::CashSaveResult all = save(true, billOf(true, "10", ""));
    EXPECT_EQ(all.outcome, cash::CashSaveResult::Outcome::Failed);
    EXPECT_EQ(all.Message, u8("存入收入单表失败！\r\n［收 - 11］号单据已经存在！"));
    // Only the first save's receivable remains; the failed bill left no receivable behind.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM CAGathering"), QStringList({"1"}));
}

TEST_F(IncomeSaveTest, AFailureAtAnyWriteLeavesNothing)
{
    struct Case {
        const char* trigger;
        const char* step;
    };
    const Case cases[] = {
        {"BEFORE INSERT ON GLIngather", "存入收入单表失败！"},
        {"BEFORE INSERT ON CAGathering WHEN NEW.FGroup = '应收'", "存入收款单表失败！"},
        {"BEFORE INSERT ON CAGathering WHEN NEW.FGroup = '现金'", "存入收款单表失败！"},
        {"BEFORE UPDATE ON MMClient", "更新客户/供应商表失败！"},
        {"BEFORE UPDATE ON MMDept", "更新部门表失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        exec(QStringLiteral("CREATE TRIGGER boom ") + u8(c.trigger) + QStringLiteral(" BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
        // With 500 of which 200 is cash, both the receivable and the cash insert run, so each
        // trigger's step is reached.
        const cash::CashSaveResult r = save(true, billOf(true, "500", "200"));
        EXPECT_EQ(r.outcome, cash::CashSaveResult::Outcome::Failed);
        EXPECT_EQ(r.Message, u8(c.step) + u8("\r\n磁盘已满"));
        EXPECT_EQ(bills(), QStringList());
        EXPECT_EQ(accounts(), QStringList());
        EXPECT_EQ(value(QStringLiteral("SELECT FFlag FROM MMClient")), QStringLiteral("N"));
        // The serial counter is still 1, so a failed save does not consume numbers.
        EXPECT_EQ(value(QStringLiteral("SELECT FSerialNumNext FROM MMBillGroup WHERE FBillType = '收入单'")),
                  QStringLiteral("1"));
        exec(QStringLiteral("DROP TRIGGER boom"));
    }
}

} // namespace
