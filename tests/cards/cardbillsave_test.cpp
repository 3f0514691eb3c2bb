// The saves of the card bills without their windows: the checks, the rows one save writes
// column by column, the numbering, failures at each step, and several workstations deducting
// from one card at once.
#include "cards/cardbillsave.h"
#include "common/testing.h"
#include "common/workstations.h"
#include "core/dbconn.h"
#include "schema/accountset_fixture.h"

#include <QCoreApplication>
#include <algorithm>
#include <map>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <cstdlib>

using namespace testing_support;

namespace cardbillsave_t {

// Fixture for the card bill saves: every test starts from one card, 000001 of client C1, with
// balance 120.5, paid-in total 20 and 30 points, and with the database opened for the save code.
// Each static builder returns a bill that passes its check until a test changes one of its boxes.
class CardBillSaveTest : public AccountSetTest {
public:
    void SetUp() override
    {
        // The base set-up runs first, so the rows below go into the database it prepares.
        AccountSetTest::SetUp();
        exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('1', '金卡')"));
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName) VALUES ('C1', '王五')"));
        // card() reads back FMoney 120.5 and FSumAddMoney 20 as "120.5|20" before any save; a
        // top-up of 100 with 100 received moves them to "220.5|120". The points tests start from
        // FSumMark 30.
        exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardTypeNo, FClientNo, FCardState, FMaxMoney, FMoney, "
                            "FSumAddMoney, FSumMark, FAddFlag, FSumMarkFlag, FCountFlag) VALUES "
                            "('000001', '1', 'C1', '使用', 500, 120.5, 20, 30, -1, -1, -1)"));
        // An empty string means the database opened. Any text stops the test with that text shown.
        ASSERT_EQ(OpenAisDB(), QString());
    }

    // Builds a stored-value bill. Its serial and number of 1 are only what the bill carries; the
    // save replaces them with numbers from the counters.
    static CardAddBill addBill(const char* word, const char* amount, const char* received, const char* cash)
    {
        CardAddBill b;
        b.SerialNum = QStringLiteral("1");
        b.Period = QStringLiteral("202603");
        b.Group = QString::fromUtf8(word);
        b.Num = QStringLiteral("1");
        b.Date = QStringLiteral("2026-03-05");
        b.CardNo = QStringLiteral("000001");
        b.Amount = QString::fromUtf8(amount);
        b.Received = QString::fromUtf8(received);
        b.Cash = QString::fromUtf8(cash);
        b.MaxMoney = QStringLiteral("500");
        b.Money = QStringLiteral("120.5");
        b.Note = QStringLiteral("备注");
        b.UserName = QStringLiteral("张三");
        b.ClientNo = QStringLiteral("C1");
        // The direction is -1 only for the word 减; 充 and 增 both give 1.
        b.Direction = b.Group == QStringLiteral("减") ? -1 : 1;
        return b;
    }

    // Builds a points bill on the same card, with the same header values as the stored-value bill.
    static CardMarkBill markBill(const char* word, const char* consume, const char* mark)
    {
        CardMarkBill b;
        b.SerialNum = QStringLiteral("1");
        b.Period = QStringLiteral("202603");
        b.Group = QString::fromUtf8(word);
        b.Num = QStringLiteral("1");
        b.Date = QStringLiteral("2026-03-05");
        // The leading space is deliberate: the saved points rows show the card as "000001", so the
        // save must find the card despite it.
        b.CardNo = QStringLiteral(" 000001");
        b.Consume = QString::fromUtf8(consume);
        b.Mark = QString::fromUtf8(mark);
        // The apostrophe in the note is stored intact in ICCardMark, which shows the note reaches
        // SQL without breaking the quoting.
        b.Note = QStringLiteral("它's");
        b.UserName = QStringLiteral("张三");
        b.Direction = b.Group == QStringLiteral("减") ? -1 : 1;
        return b;
    }

    // Builds a count-card bill for item A01 at 12.5. `kind` is the gathering type: 现金 pays in
    // cash, while 储值卡 takes the payment from the card's stored value and writes a stored-value
    // row.
    static CardCntAddBill countBill(const char* word, const char* qty, const char* due, const char* received,
                                    const char* kind)
    {
        CardCntAddBill b;
        b.SerialNum = QStringLiteral("1");
        b.Period = QStringLiteral("202603");
        b.Group = QString::fromUtf8(word);
        b.Num = QStringLiteral("1");
        b.Date = QStringLiteral("2026-03-05");
        b.CardNo = QStringLiteral("000001");
        b.Incode = QStringLiteral("A01");
        b.Qty = QString::fromUtf8(qty);
        b.Due = QString::fromUtf8(due);
        b.Received = QString::fromUtf8(received);
        b.Price = QStringLiteral("12.5");
        b.Note = QStringLiteral("次卡");
        b.UserName = QStringLiteral("张三");
        b.ClientNo = QStringLiteral("C1");
        b.Money = QStringLiteral("120.5");
        b.GatherType = QString::fromUtf8(kind);
        b.Direction = b.Group == QStringLiteral("减") ? -1 : 1;
        return b;
    }

    // Balance and paid-in total as "FMoney|FSumAddMoney", for example "120.5|20" right after
    // set-up.
    QString card() { return value(QStringLiteral("SELECT FMoney || '|' || FSumAddMoney FROM MMCard WHERE FCardNo = '000001'")); }

    // What a save leaves in the four tables it writes.
    QStringList written()
    {
        // Each table is ordered by serial so a comparison does not depend on insert order.
        QStringList all = rows(QStringLiteral("SELECT * FROM ICCardAdd ORDER BY FSerialNum"));
        all << rows(QStringLiteral("SELECT * FROM CAGathering ORDER BY FSerialNum"));
        all << card();
        // One counter row per word of the two bill types, in the form type|word|next serial|next
        // number.
        all << rows(QStringLiteral("SELECT FBillType, FGroup, FSerialNumNext, FNumNext FROM MMBillGroup "
                                   "WHERE FBillType IN ('卡充减单', '收款单') ORDER BY FBillType, FGroup"));
        return all;
    }
};

// The checks of the three bills in their order: the header, then each bill's own boxes; the
// amounts, points and counts are typed without sign.
TEST_F(CardBillSaveTest, ChecksInOrderPerBill)
{
    // A case with an empty message and focus -1 expects the bill to pass. The focus is the index
    // of the box the check points at; the period box fails with focus -1 while the other header
    // boxes give 0 to 5.
    struct Case {
        char bill;         // 'a' stored value, 'm' points, 'c' counts
        const char* box;   // the box changed, "" for none
        const char* text;
        const char* message;
        int focus;
    } cases[] = {
        {'a', "serial", "", "单据流水号未指定！", 0}, {'a', "period", " ", "单据期间未指定！", -1},
        {'a', "word", "", "单据字未指定！", 2},        {'a', "num", "", "单据号未指定！", 3},
        {'a', "date", "", "单据日期未指定！", 4},      {'a', "card", "  ", "会员卡号不能为空！", 5},
        {'a', "amount", "0.00", "充值金额不能为零！", 6}, {'a', "amount", "abc", "充值金额不能为零！", 6},
        {'a', "amount", "-5", "金额不能小于零！", 6},  {'a', "received", "-1", "金额不能小于零！", 11},
        {'a', "cash", "-0.01", "金额不能小于零！", 8}, {'a', "", "", "", -1},
        {'m', "period", "", "单据期间未指定！", -1},   {'m', "card", "", "会员卡号不能为空！", 5},
        {'m', "consume", "-1", "金额不能小于零！", 6}, {'m', "mark", "-0.5", "积分不能小于零！", 8},
        // Empty or zero points are a bill.
        {'m', "mark", "", "", -1},
        {'c', "word", "", "单据字未指定！", 2},        {'c', "item", " ", "商品编码不能为空！", 6},
        {'c', "qty", "", "数量不能为零！", 7},         {'c', "qty", "0.00", "数量不能为零！", 7},
        {'c', "qty", "-1", "数量不能小于零！", 7},     {'c', "", "", "", -1},
    };
    for (const Case& c : cases) {
        // Names the bill kind, the box and the text, so a failing case can be found in the output.
        SCOPED_TRACE(std::string(1, c.bill) + " " + c.box + " " + c.text);
        // Three fresh bills are built for every case, and each passes as built. The amount " 10 "
        // still passes the check despite its spaces.
        CardAddBill add = addBill("减", " 10 ", "10", "");
        CardMarkBill mark = markBill("增", "95", "9");
        CardCntAddBill count = countBill("充", "2", "25", "25", "现金");
        // `header` refers to whichever bill the case checks, so the header boxes in the map change
        // only that bill. The bill-specific boxes always point into add, mark or count.
        CardBillHeader& header = c.bill == 'a' ? static_cast<CardBillHeader&>(add)
                                 : c.bill == 'm' ? static_cast<CardBillHeader&>(mark)
                                                 : static_cast<CardBillHeader&>(count);
        const std::map<std::string, QString*> boxes = {
            {"serial", &header.SerialNum}, {"period", &header.Period},  {"word", &header.Group},
            {"num", &header.Num},          {"date", &header.Date},      {"card", &header.CardNo},
            {"amount", &add.Amount},       {"received", &add.Received}, {"cash", &add.Cash},
            {"consume", &mark.Consume},    {"mark", &mark.Mark},        {"item", &count.Incode},
            {"qty", &count.Qty},
        };
        // An empty box name leaves the bill unchanged, and that bill must pass.
        if (*c.box)
            *boxes.at(c.box) = QString::fromUtf8(c.text);
        // Only the check for the case's bill kind runs; the other two bills are ignored.
        const CardBillCheck check = c.bill == 'a'   ? CheckCardAddBill(add)
                                    : c.bill == 'm' ? CheckCardMarkBill(mark)
                                                    : CheckCardCntAddBill(count);
        EXPECT_EQ(check.Message, QString::fromUtf8(c.message));
        EXPECT_EQ(check.Focus, c.focus);
    }
}

// Top-ups and deductions with cash below, equal to and without the money received: every
// column of the bill row and the two client-account rows, the card and the counters.
TEST_F(CardBillSaveTest, StoredValueRowsColumnByColumn)
{
    // `rows` holds, in order: the bill row, the receivable and cash receipt rows, card(), the two
    // stored-value counters and the two receipt counters that are kept.
    struct Case {
        const char* word;
        const char* amount;
        const char* received;
        const char* cash;
        QStringList rows;
    } cases[] = {
        {"充", "100.00", "100.00", "60.00",
         {"1|202603|充|1|000001|500|120.5|100|100|60|2026-03-05 00:00:00|张三|备注|",
          "1|202603|应收|1|1|202603|充|1|2026-03-05 00:00:00|C1|100|卡充值额：100.00,实收金额：100|张三||000001||",
          "2|202603|现金|1|1|202603|充|1|2026-03-05 00:00:00|C1|-60|卡充值额：100.00,现金结算：60|张三||000001||",
          "220.5|120", "卡充减单|充|2|2", "卡充减单|减|2|1", "收款单|应收|3|2", "收款单|现金|3|2"}},
        // A deduction refunds the money: the receivable is negative, the cash row positive.
        {"减", "20.50", "20.5", "20.5",
         {"1|202603|减|1|000001|500|120.5|-20.5|-20.5|-20.5|2026-03-05 00:00:00|张三|备注|",
          "1|202603|应收|1|1|202603|减|1|2026-03-05 00:00:00|C1|-20.5|卡减值额：20.50,实退金额：20.5|张三||000001||",
          "2|202603|现金|1|1|202603|减|1|2026-03-05 00:00:00|C1|20.5|卡减值额：20.50,现金结算：20.5|张三||000001||",
          "100|-0.5", "卡充减单|充|2|1", "卡充减单|减|2|2", "收款单|应收|3|2", "收款单|现金|3|2"}},
        // No cash: the cash row is written with 0 and all stays on account; a free top-up
        // leaves the paid-in total.
        {"充", "50", "0", "",
         {"1|202603|充|1|000001|500|120.5|50|0|0|2026-03-05 00:00:00|张三|备注|",
          "1|202603|应收|1|1|202603|充|1|2026-03-05 00:00:00|C1|0|卡充值额：50,实收金额：0|张三||000001||",
          "2|202603|现金|1|1|202603|充|1|2026-03-05 00:00:00|C1|0|卡充值额：50,现金结算：0|张三||000001||",
          "170.5|20", "卡充减单|充|2|2", "卡充减单|减|2|1", "收款单|应收|3|2", "收款单|现金|3|2"}},
    };
    // Every case clears the rows, resets the balance and resets the counters to 1, so each case
    // expects serial 1 and number 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        exec(QStringLiteral("DELETE FROM ICCardAdd"));
        exec(QStringLiteral("DELETE FROM CAGathering"));
        exec(QStringLiteral("UPDATE MMCard SET FMoney = 120.5, FSumAddMoney = 20"));
        exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 1, FNumNext = 1 WHERE FBillType IN ('卡充减单', '收款单')"));
        CardAddBill b = addBill(c.word, c.amount, c.received, c.cash);
        // The save is only exercised on a bill its check accepts.
        ASSERT_TRUE(CheckCardAddBill(b).Ok());
        const CardBillSaveResult r = SaveCardAddBill(b);
        ASSERT_TRUE(r.Ok()) << r.FailureText().toStdString();
        // TransState reads "COMMIT" after a saved bill and "ROLL" after a refusal or failure.
        EXPECT_EQ(TransState, QStringLiteral("COMMIT"));
        // The save writes the serial and number it used back into the bill.
        EXPECT_EQ(b.SerialNum, QStringLiteral("1"));
        EXPECT_EQ(b.Num, QStringLiteral("1"));
        QStringList all = written();
        // Only the receipt words the bill uses are compared.
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [](const QString& s) {
                                     // Keeps the receipt counters only for the 应收 and 现金 words.
                                     // Rows for the other receipt words are dropped before
                                     // comparing.
                                     return s.startsWith(QStringLiteral("收款单|"))
                                            && !s.startsWith(QStringLiteral("收款单|应收"))
                                            && !s.startsWith(QStringLiteral("收款单|现金|"));
                                 }),
                  all.end());
        // First case: the balance goes 120.5 + 100 = 220.5 and the paid-in total 20 + 100 = 120;
        // the receivable row is 100 and the cash row -60. The next serial becomes 2 for both
        // words, while the number moves to 2 only for 充, so serials are shared by a bill type and
        // numbers are kept per word.
        EXPECT_EQ(all, c.rows);
    }
}

TEST_F(CardBillSaveTest, ADeductionBeyondTheBalanceIsRefusedWithNothingWritten)
{
    // Snapshot taken before the refused save, to prove that nothing changed.
    const QStringList before = written();
    // Asks to deduct 120.51 from a balance of 120.5, just one cent more than the card holds.
    CardAddBill b = addBill("减", "120.51", "0", "");
    ASSERT_TRUE(CheckCardAddBill(b).Ok());
    const CardBillSaveResult r = SaveCardAddBill(b);
    EXPECT_EQ(r.outcome, CardBillSaveResult::Outcome::Refused);
    EXPECT_EQ(r.StepMessage, QStringLiteral("超出会员卡金额！"));
    EXPECT_EQ(TransState, QStringLiteral("ROLL"));
    EXPECT_EQ(written(), before);
    // The whole balance may go.
    b = addBill("减", "120.5", "0", "");
    // Deducting exactly 120.5 is allowed and leaves the balance at 0, while the paid-in total
    // stays 20 because nothing was received.
    ASSERT_TRUE(SaveCardAddBill(b).Ok());
    EXPECT_EQ(card(), QStringLiteral("0|20"));
}

// A serial taken by another workstation since the counters were read: the second pass takes
// the table's highest numbers.
TEST_F(CardBillSaveTest, ACollisionInTheFirstPassIsSavedInTheSecond)
{
    // Rows already sit at serial 1 in both tables while the counters still say 1, so the first
    // pass collides. The second pass takes one above the highest serial, giving bill 2 and
    // receipts 2 and 3, and the next number per word: 应收 gets 2 because number 1 is taken, while 充
    // and 现金 get 1.
    exec(QStringLiteral("INSERT INTO ICCardAdd (FSerialNum, FPeriod, FGroup, FNum, FCardNo) VALUES (1, 202603, '减', '7', 'X')"));
    exec(QStringLiteral("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 202603, '应收', '1')"));
    CardAddBill b = addBill("充", "10", "10", "10");
    const CardBillSaveResult r = SaveCardAddBill(b);
    ASSERT_TRUE(r.Ok()) << r.FailureText().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FGroup, FNum FROM ICCardAdd ORDER BY FSerialNum")),
              QStringList({"1|减|7", "2|充|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FGroup, FNum, FSerialNum0, FNum0 FROM CAGathering ORDER BY FSerialNum")),
              QStringList({"1|应收|1|0|Null", "2|应收|2|2|1", "3|现金|1|2|1"}));
    // The bill carries the serial of the second pass, not the 1 it was built with.
    EXPECT_EQ(b.SerialNum, QStringLiteral("2"));
}

// A failure forced at each step rolls the whole bill back and names the step.
TEST_F(CardBillSaveTest, AFailureAtEachStepLeavesNothing)
{
    // An empty trigger with `missingCard` false would mean no failure, so every case sets one or
    // the other.
    struct Case {
        const char* trigger;   // SQL of a trigger that fails the step, or "" with `missingCard`
        bool missingCard;
        const char* step;
        const char* detail;
    } cases[] = {
        {"CREATE TRIGGER f BEFORE INSERT ON ICCardAdd BEGIN SELECT RAISE(ABORT, 'no bill'); END", false,
         "存入卡充减单表失败！", "no bill"},
        {"CREATE TRIGGER f BEFORE UPDATE ON MMCard BEGIN SELECT RAISE(ABORT, 'no card'); END", false,
         "存入会员卡表失败！", "no card"},
        {"", true, "存入会员卡表失败！", ""},
        {"CREATE TRIGGER f BEFORE INSERT ON CAGathering WHEN NEW.FGroup = '应收' BEGIN SELECT RAISE(ABORT, 'no due'); END",
         false, "保存［收款单］表失败！", "no due"},
        {"CREATE TRIGGER f BEFORE INSERT ON CAGathering WHEN NEW.FGroup = '现金' BEGIN SELECT RAISE(ABORT, 'no cash'); END",
         false, "保存［收款单］表失败！", "no cash"},
        {"CREATE TRIGGER f BEFORE UPDATE ON MMBillGroup WHEN NEW.FGroup = '现金' BEGIN SELECT RAISE(ABORT, 'no counter'); END",
         false, "更新单据号失败！", "no counter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step + std::string(" ") + c.detail);
        // Each trigger is created before the snapshot and dropped after the case, so only one step
        // fails at a time. All triggers share the name f.
        if (*c.trigger)
            exec(QString::fromUtf8(c.trigger));
        const QStringList before = written();
        CardAddBill b = addBill("充", "10", "10", "5");
        // No trigger here: with an unknown card number the card step still fails, with no driver
        // text in the detail.
        if (c.missingCard)
            b.CardNo = QStringLiteral("999999");
        const CardBillSaveResult r = SaveCardAddBill(b);
        EXPECT_EQ(r.outcome, CardBillSaveResult::Outcome::Failed);
        EXPECT_EQ(r.StepMessage, QString::fromUtf8(c.step));
        // Detail carries the RAISE text of the trigger. The empty detail of the missing-card case
        // matches any text.
        EXPECT_TRUE(r.Detail.contains(QString::fromUtf8(c.detail))) << r.Detail.toStdString();
        EXPECT_EQ(TransState, QStringLiteral("ROLL"));
        // Steps that succeeded before the failing one are rolled back too, so all four tables and
        // the counters match the snapshot.
        EXPECT_EQ(written(), before);
        if (*c.trigger)
            exec(QStringLiteral("DROP TRIGGER f"));
    }
}

// ---- several workstations at once ---------------------------------------------------------

constexpr int ChildDeductions = 15;

// A deduction bill's head: number 1 of 2026-03-05 on card 000001.
template <typename Bill>
Bill deductionFromCard()
{
    // One template for both the stored-value and the points bill. The serial and number of 1 are
    // replaced by the save from the counters.
    Bill b;
    b.SerialNum = b.Num = QStringLiteral("1");
    b.Period = QStringLiteral("202603");
    b.Group = QStringLiteral("减");
    b.Date = QStringLiteral("2026-03-05");
    b.CardNo = QStringLiteral("000001");
    b.Direction = -1;
    return b;
}

// One deduction of 1 from card 000001 of the kind.
CardBillSaveResult deductOne(const QString& kind)
{
    // Any kind other than "add" or "cnt" is saved as a points deduction.
    if (kind == u"add") {
        auto b = deductionFromCard<CardAddBill>();
        // Deducts 1 from the balance, with 1 received and 1 in cash.
        b.Amount = b.Received = b.Cash = QStringLiteral("1");
        b.Money = QStringLiteral("0");
        return SaveCardAddBill(b);
    }
    if (kind == u"cnt") {
        // A 充 count bill for one use at 1, paid from the stored value. Each save therefore takes 1
        // from FMoney and writes one ICCardAdd row, which the concurrency test counts.
        CardCntAddBill b = CardBillSaveTest::countBill("充", "1", "1", "1", "储值卡");
        return SaveCardCntAddBill(b, CardCntPlaces{0, 2, 2});
    }
    // Deducts 1 from the card's points.
    auto b = deductionFromCard<CardMarkBill>();
    b.Mark = QStringLiteral("1");
    return SaveCardMarkBill(b);
}

// What a child process does: `count` deductions of 1 from card 000001, of stored value
// ("add"), of points ("mark") or by a count bill paid from the card ("cnt"). One refused as
// busy after the whole wait is made again.
int childDeductions(const QString& file, const QString& kind, int count)
{
    // The child points the global paths at the parent's database file, then opens it before any
    // save.
    QFileInfo info(file);
    G().DataPath = info.absolutePath();
    G().AisDbName = info.fileName();
    // Exit code 2 means the database did not open, 1 means a save failed for a reason other than
    // refusal, and 0 means all deductions ended. The parent accepts only 0.
    if (!OpenAisDB().isEmpty())
        return 2;
    for (int i = 0; i < count; ++i) {
        // The second function turns a result into failure text, empty for a saved bill;
        // SaveAgainAfterTheWholeWait uses it as it retries each deduction.
        const CardBillSaveResult r = SaveAgainAfterTheWholeWait(
            [&] { return deductOne(kind); },
            [](const CardBillSaveResult& r) { return r.Ok() ? QString() : r.FailureText(); });
        // A refusal is an accepted outcome. Three children try 3 × 15 = 45 deductions against 30,
        // so 15 must be refused once the card is empty.
        if (!r.Ok() && r.outcome != CardBillSaveResult::Outcome::Refused) {
            std::fprintf(stderr, "%s\n", qPrintable(r.FailureText()));
            return 1;
        }
    }
    return 0;
}

// Runs only as a child, when the parent sets CARDBILL_CHILD_FILE. In a normal run it is skipped.
TEST(CardBillSaveChild, Deducts)
{
    const QString file = qEnvironmentVariable("CARDBILL_CHILD_FILE");
    if (file.isEmpty())
        GTEST_SKIP() << "only as a child process";
    // stdout is flushed by hand, since _Exit need not flush streams.
    std::fflush(stdout);
    // _Exit ends the process at once, without gtest's teardown, so the exit code is exactly
    // childDeductions' result.
    std::_Exit(childDeductions(file, qEnvironmentVariable("CARDBILL_CHILD_KIND"), ChildDeductions));
}

// Three workstations take 15 × 1 each from a card holding 30, of stored value and of points:
// exactly 30 deductions are saved, whole, with no number twice, and the card ends at 0.
TEST_F(CardBillSaveTest, WorkstationsDeductingFromOneCardNeverGoBelowZero)
{
    // `column` is the card column the kind deducts from, and `table` is where its bill rows go.
    struct Case {
        const char* kind;
        const char* table;
        const char* column;
        int receipts;   // client-account rows per bill
    } cases[] = {{"add", "ICCardAdd", "FMoney", 2}, {"mark", "ICCardMark", "FSumMark", 0}, {"cnt", "ICCardCntAdd", "FMoney", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Balance and points are both set to 30, so whichever column the kind uses holds exactly
        // 30 deductions of 1.
        exec(QStringLiteral("UPDATE MMCard SET FMoney = 30, FSumMark = 30 WHERE FCardNo = '000001'"));
        // Clearing all five tables each case lets the counts below cover only this kind's saves.
        for (const char* table : {"ICCardAdd", "ICCardMark", "ICCardCntAdd", "ICCardCnt", "CAGathering"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // The parent drops its own connections before the children start writing; the reads below
        // come only after all children end.
        closeOwn();
        ResetAisConnection();
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < 3; ++i) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("CARDBILL_CHILD_FILE"), aisFile);
            env.insert(QStringLiteral("CARDBILL_CHILD_KIND"), QString::fromUtf8(c.kind));
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Relaunches this same test binary, filtered to the child test; the environment tells
            // it which file and kind to use.
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CardBillSaveChild.Deducts")});
            ASSERT_TRUE(p->waitForStarted());
            children.push_back(std::move(p));
        }
        for (auto& p : children) {
            // The wait is sized by ChildRoomMs from the number of children and deductions.
            ASSERT_TRUE(p->waitForFinished(ChildRoomMs(3, ChildDeductions)));
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0);
        }
        const QString table = QString::fromUtf8(c.table);
        // The column ends at exactly 0: 30 saves of 1 went through and the rest were refused.
        EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM MMCard WHERE FCardNo = '000001'").arg(QLatin1String(c.column))),
                  QStringLiteral("0"));
        // 30 bill rows, and 2 receipt rows for each bill of the kinds that write them.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QStringLiteral("30"));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CAGathering")), QString::number(30 * c.receipts));
        for (const QString& t : {table, QStringLiteral("CAGathering")}) {
            // No serial and no word-and-number pair was handed out twice across the workstations.
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT FSerialNum) FROM %1").arg(t)),
                      QStringLiteral("0"));
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT FGroup || '|' || FNum) FROM %1").arg(t)),
                      QStringLiteral("0"));
        }
        // Every receipt row points back to a saved bill.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CAGathering g WHERE NOT EXISTS (SELECT 1 FROM %1 b "
                                       "WHERE b.FSerialNum = g.FSerialNum0 AND b.FNum = g.FNum0)").arg(table)),
                  QStringLiteral("0"));
    }
    // The count bills paid from the card: one stored-value row each, and the uses all there.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICCardAdd")), QStringLiteral("30"));
    // These checks rely on the cnt case running last, since each case clears the tables. A01 has
    // one row holding its 30 uses.
    EXPECT_EQ(value(QStringLiteral("SELECT FQty FROM ICCardCnt")), QStringLiteral("30"));
}

// ---- the points bill ------------------------------------------------------------------------


TEST_F(CardBillSaveTest, PointsRowsAndTheCard)
{
    // The counters are set to serial 4 and number 9, which shows the save takes its numbers from
    // the counters and not from the bill's 1.
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 4, FNumNext = 9 WHERE FBillType = '卡积分单'"));
    CardMarkBill b = markBill("增", "95.00", "9.5");
    ASSERT_TRUE(CheckCardMarkBill(b).Ok());
    CardBillSaveResult r = SaveCardMarkBill(b);
    ASSERT_TRUE(r.Ok()) << r.FailureText().toStdString();
    // A 减 bill with no consume amount: consume is stored as 0 and points as -30, so the points go
    // 30 + 9.5 - 30 = 9.5.
    b = markBill("减", "", "30");
    ASSERT_TRUE(CheckCardMarkBill(b).Ok());
    r = SaveCardMarkBill(b);
    ASSERT_TRUE(r.Ok()) << r.FailureText().toStdString();
    // Serial 5 follows the shared serial counter moved by the first bill. Number 9 is the 减 word's
    // own counter, which was still at 9.
    EXPECT_EQ(b.SerialNum + u'/' + b.Num, QStringLiteral("5/9"));
    // FMark carries the direction's sign, the card number is stored without its space, and the
    // note keeps its apostrophe.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM ICCardMark ORDER BY FSerialNum")),
              QStringList({"4|202603|增|9|000001|95|Null|9.5|2026-03-05 00:00:00|张三|它's|",
                           "5|202603|减|9|000001|0|Null|-30|2026-03-05 00:00:00|张三|它's|"}));
    EXPECT_EQ(value(QStringLiteral("SELECT FSumMark || '|' || FMoney FROM MMCard WHERE FCardNo = '000001'")),
              QStringLiteral("9.5|120.5"));
    // Points bills write no receipt rows.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CAGathering")), QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FSerialNumNext, FNumNext FROM MMBillGroup WHERE FBillType = '卡积分单' "
                                  "ORDER BY FGroup")),
              QStringList({"减|6|10", "增|6|10"}));

    // Beyond the points left: refused, nothing written; a missing card or a failing insert
    // names its step.
    const QStringList before = rows(QStringLiteral("SELECT * FROM ICCardMark"));
    // Asks for 9.51 points when only 9.5 are left.
    b = markBill("减", "", "9.51");
    ASSERT_TRUE(CheckCardMarkBill(b).Ok());
    r = SaveCardMarkBill(b);
    EXPECT_EQ(r.outcome, CardBillSaveResult::Outcome::Refused);
    EXPECT_EQ(r.StepMessage, QStringLiteral("超出会员卡累计积分！"));
    b = markBill("增", "", "1");
    // An unknown card fails at the card step. The failure text is the step message, CRLF, and an
    // empty detail.
    b.CardNo = QStringLiteral("999999");
    ASSERT_TRUE(CheckCardMarkBill(b).Ok());
    r = SaveCardMarkBill(b);
    EXPECT_EQ(r.FailureText(), QStringLiteral("存入会员卡表失败！\r\n"));
    // The trigger is never dropped, since the test ends after this case.
    exec(QStringLiteral("CREATE TRIGGER f BEFORE INSERT ON ICCardMark BEGIN SELECT RAISE(ABORT, 'no mark'); END"));
    b = markBill("增", "", "1");
    ASSERT_TRUE(CheckCardMarkBill(b).Ok());
    r = SaveCardMarkBill(b);
    // FailureText joins the step message and the detail with CRLF.
    EXPECT_EQ(r.FailureText(), QStringLiteral("存入卡积分单表失败！\r\nno mark"));
    // None of the three refused or failed bills left a row, and the points are unchanged.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM ICCardMark")), before);
    EXPECT_EQ(value(QStringLiteral("SELECT FSumMark FROM MMCard WHERE FCardNo = '000001'")), QStringLiteral("9.5"));
}

// ---- the count-card bill --------------------------------------------------------------------


// 充 and 减 bills, in cash and from the card's stored value, the first count of an item and a
// later one: the five tables.
TEST_F(CardBillSaveTest, CountBillsPostToFiveTables)
{
    // Starts the card at 10 remaining uses, with item B02 holding 10 uses at 5 each.
    exec(QStringLiteral("UPDATE MMCard SET FCntRemain = 10"));
    exec(QStringLiteral("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty, FSnprc) VALUES ('000001', 'B02', 10, 5)"));
    const CardCntPlaces places{0, 2, 2};
    // Takes the bill by value and returns it, so the caller sees the serial and number the save
    // wrote back.
    const auto save = [&](CardCntAddBill b) {
        const CardBillCheck check = CheckCardCntAddBill(b);
        EXPECT_TRUE(check.Ok()) << check.Message.toStdString();
        const CardBillSaveResult r = SaveCardCntAddBill(b, places);
        EXPECT_TRUE(r.Ok()) << r.FailureText().toStdString();
        return b;
    };
    // 10 uses at 5.00 and 2 more for 8: 12 uses worth 58.00, 4.83 each.
    CardCntAddBill cash = countBill("充", "2", "8", "8", "现金");
    // Item B02 at price 5. Its row then holds (10 × 5 + 8) / 12 = 58 / 12 ≈ 4.833, stored as 4.83
    // over 12 uses.
    cash.Incode = QStringLiteral("B02");
    cash.Price = QStringLiteral("5");
    cash = save(cash);
    // The first count of A01, paid partly from the stored value.
    const CardCntAddBill stored = save(countBill("充", "3", "37.5", "20", "储值卡"));
    // One use of A01 taken back, refunded to the stored value.
    const CardCntAddBill back = save(countBill("减", "1", "12.5", "12.5", "储值卡"));
    // Serials 1, 2 and 3 run across both words. Numbers are per word: 充 1 and 2, 减 1.
    EXPECT_EQ(cash.SerialNum + u'/' + stored.SerialNum + u'/' + back.SerialNum, QStringLiteral("1/2/3"));

    // Quantity and amounts carry the direction: the 减 bill stores -1 and -12.5.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM ICCardCntAdd ORDER BY FSerialNum")),
              QStringList({"1|202603|充|1|2026-03-05 00:00:00|000001|B02|5|2|张三|次卡||8|8",
                           "2|202603|充|2|2026-03-05 00:00:00|000001|A01|12.5|3|张三|次卡||37.5|20",
                           "3|202603|减|1|2026-03-05 00:00:00|000001|A01|12.5|-1|张三|次卡||-12.5|-12.5"}));
    // Each payment is a receivable row and a settlement row of the opposite sign, both pointing
    // back to the bill through FSerialNum0, FGroup0 and FNum0. The 减 bill reverses both signs.
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FNum, FSerialNum0, FGroup0, FNum0, FClientNo, FCardNo, FAmount, FNote "
                                  "FROM CAGathering ORDER BY FSerialNum")),
              QStringList({"应收|1|1|充|1|C1|000001|8|计次充次单： 实收金额：8",
                           "现金|1|1|充|1|C1|000001|-8|计次充次单： 现金收款：8",
                           "应收|2|2|充|2|C1|000001|37.5|计次充次单： 实收金额：37.5",
                           "储值卡|1|2|充|2|C1|000001|-20|计次充次单： 储值卡收款：20",
                           "应收|3|3|减|1|C1|000001|-12.5|计次减次单： 实退金额：12.5",
                           "储值卡|2|3|减|1|C1|000001|12.5|计次减次单： 储值卡收款：12.5"}));
    // Only the two bills paid from the stored value write ICCardAdd rows, both under 减. FAddMoney
    // is -20 when the card pays and +12.5 when it is refunded, and FMoney shows the bill's Money
    // of 120.5.
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FCardNo, FMaxMoney, FMoney, FAddMoney, FNote FROM ICCardAdd "
                                  "ORDER BY FSerialNum")),
              QStringList({"减|000001|0|120.5|-20|充次卡结算", "减|000001|0|120.5|12.5|充次卡结算"}));
    // Balance 120.5 - 20 + 12.5 = 113. Remaining uses 10 + 2 + 3 - 1 = 14.
    EXPECT_EQ(value(QStringLiteral("SELECT FMoney || '|' || FCntRemain FROM MMCard WHERE FCardNo = '000001'")),
              QStringLiteral("113|14"));
    // A01 holds 3 - 1 = 2 uses at 12.5. B02 holds 12 uses at 4.83.
    EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, FQty, FSnprc FROM ICCardCnt ORDER BY FIncode")),
              QStringList({"A01|2|12.5", "B02|12|4.83"}));
}

TEST_F(CardBillSaveTest, CountRefusalsAndFailuresLeaveNothing)
{
    // Starts the card with a balance of 10 and 5 remaining uses; item A01 holds 3 uses at 10.
    exec(QStringLiteral("UPDATE MMCard SET FCntRemain = 5, FMoney = 10"));
    exec(QStringLiteral("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty, FSnprc) VALUES ('000001', 'A01', 3, 10)"));
    // Collects every table a count save writes, plus the card, so the state before and after each
    // case can be compared.
    const auto tables = [&] {
        QStringList all;
        for (const char* t : {"ICCardCntAdd", "CAGathering", "ICCardAdd", "ICCardCnt"})
            all << rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
        all << value(QStringLiteral("SELECT FMoney || '|' || FCntRemain FROM MMCard WHERE FCardNo = '000001'"));
        return all;
    };
    const QStringList before = tables();
    struct Case {
        const char* word;
        const char* qty;
        const char* received;
        const char* kind;
        const char* item;
        const char* trigger;
        bool refused;
        const char* text;
    } cases[] = {
        // Taking back more than the item row holds (the card holds more).
        {"减", "4", "0", "现金", "A01", "", true, "计次品项［A01］消费次数超出范围［3］。"},
        {"减", "1", "0", "现金", "B02", "", false, "更新计次品项明细表失败！\r\n"},
        {"充", "1", "10.01", "储值卡", "A01", "", true, "储值卡不能透支！"},
        {"充", "1", "1", "现金", "A01", "CREATE TRIGGER f BEFORE INSERT ON ICCardCntAdd BEGIN SELECT RAISE(ABORT, 'x'); END",
         false, "存入计次充减单表失败！\r\nx"},
        {"充", "1", "1", "现金", "A01", "CREATE TRIGGER f BEFORE UPDATE ON MMCard BEGIN SELECT RAISE(ABORT, 'x'); END",
         false, "存入会员卡表失败！\r\nx"},
        {"充", "1", "1", "储值卡", "A01",
         "CREATE TRIGGER f BEFORE INSERT ON CAGathering WHEN NEW.FGroup = '储值卡' BEGIN SELECT RAISE(ABORT, 'x'); END",
         false, "保存［收款单］表失败！\r\nx"},
        {"充", "1", "1", "储值卡", "A01", "CREATE TRIGGER f BEFORE INSERT ON ICCardAdd BEGIN SELECT RAISE(ABORT, 'x'); END",
         false, "保存［卡充减单］表失败！\r\nx"},
        {"充", "1", "1", "储值卡", "A01",
         "CREATE TRIGGER f BEFORE UPDATE OF FMoney ON MMCard BEGIN SELECT RAISE(ABORT, 'x'); END", false,
         "更新会员卡表（MMCard）失败！\r\nx"},
        {"充", "1", "1", "现金", "A01", "CREATE TRIGGER f BEFORE UPDATE ON ICCardCnt BEGIN SELECT RAISE(ABORT, 'x'); END",
         false, "更新计次品项明细表失败！\r\nx"},
    };
    // First case: 4 uses taken back exceed the 3 in A01's row, so the save refuses. B02 has no
    // row, so the item update fails with no detail. 10.01 from a balance of 10 is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (*c.trigger)
            exec(QString::fromUtf8(c.trigger));
        // The received amount is passed as both the due and the received amount.
        CardCntAddBill b = countBill(c.word, c.qty, c.received, c.received, c.kind);
        b.Incode = QString::fromUtf8(c.item);
        ASSERT_TRUE(CheckCardCntAddBill(b).Ok());
        const CardBillSaveResult r = SaveCardCntAddBill(b, CardCntPlaces{0, 2, 2});
        EXPECT_EQ(r.outcome, c.refused ? CardBillSaveResult::Outcome::Refused : CardBillSaveResult::Outcome::Failed);
        // A refusal is compared by its step message alone. A failure is compared by the full
        // "step, CRLF, detail" text.
        EXPECT_EQ(c.refused ? r.StepMessage : r.FailureText(), QString::fromUtf8(c.text));
        EXPECT_EQ(TransState, QStringLiteral("ROLL"));
        // Each refusal or failure rolls everything back to the state before the first case.
        EXPECT_EQ(tables(), before);
        if (*c.trigger)
            exec(QStringLiteral("DROP TRIGGER f"));
    }
}

} // namespace cardbillsave_t
