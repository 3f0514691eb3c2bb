// Saving a sale: the rows one save writes (header, receipts, card rows, stock, lines, count
// cards), the refusals of deductions beyond the card, a failure forced at every step, the
// window's checks and the card exchange, and several workstations saving at once.
#include "core/dbconn.h"
#include "platform/db/transaction.h"
#include "sale/salemoney.h"
#include "sale/salewrite.h"
#include "salefixture.h"

#include "common/periodclose.h"
#include "common/workstations.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include <sqlite3.h>

namespace salesave_t {

using testing_support::SaleWindowTest;
using namespace testing_support;

// The header columns in this order; rows() gives each row as these values joined by '|', so every
// expected HeadQ string in the case tables follows this order and shifts if a column is added or
// moved.
const char* const HeadQ = "SELECT FSerialNum, FGroup, FNum, FDate, FClientNo, FIamt, FCashGathering, FCardGathering, "
                          "FGiveChange, FQDGathering, FJZGathering, FAddMark, FCardMoney, FSumMark, FRebateRate, "
                          "FRebateOption, FCardNo FROM ICSales";
// Ordered by serial, so the expected receipt rows read in the order the save numbered them: the
// receivable row first, then each payment row, then any change row.
const char* const GatherQ = "SELECT FGroup, FNum, FAmount, FClientNo, FCardNo, FEmployee, FNote, FSerialNum0, FGroup0, "
                            "FNum0 FROM CAGathering ORDER BY FSerialNum";
// Card top-up and deduction rows, one per card touched; the fourth and fifth columns carry the
// card's limit and the balance the row was written against.
const char* const AddQ = "SELECT FGroup, FNum, FCardNo, FMaxMoney, FMoney, FAddMoney, FNote FROM ICCardAdd ORDER BY FSerialNum";
// No ORDER BY: the cases that check it expect a single points row.
const char* const MarkQ = "SELECT FGroup, FCardNo, FMark, FConsume, FNote FROM ICCardMark";
// Ordered by card number, so the arranged card 0002 appears in every CardQ expectation even when
// only 0001 or 0009 changes.
const char* const CardQ = "SELECT FCardNo, FMoney, FSumMark, FCount, FConsume, FTotalConsume, FSumAddMoney, FCntRemain, "
                          "FCardTypeNo, FCardState, FClientNo FROM MMCard ORDER BY FCardNo";
// Both arranged goods appear; S01 stays at 0|0|0 in every case because its lines never move stock.
const char* const StockQ = "SELECT FIncode, FQty, FIamt, FAvgInprc, FFlag FROM ICGoods_Stock ORDER BY FIncode";
// No ORDER BY: the cases expect at most one warehouse row, for A01 in warehouse 001.
const char* const StorageQ = "SELECT FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage";
// Ordered by the line's second serial, so a two-line bill reads in line order; the first column
// runs 1, 2 over such a bill in the expectations.
const char* const LinesQ = "SELECT FSerialNum, FIncode, FSnprc, FQty, FIamt, FInprc, FSnprcOriginal, FMark, FRebateRate, "
                           "FBJ FROM ICSalesDetail ORDER BY FSerialNum2";
// Count bill rows, one per count line, each with a negative quantity on a sale.
const char* const CountQ = "SELECT FGroup, FNum, FCardNo, FIncode, FSnprc, FQty, FNote FROM ICCardCntAdd ORDER BY FSerialNum";
// Remaining uses per card and item; the arrangement starts 0001 with five uses of S01.
const char* const CountItemQ = "SELECT FCardNo, FIncode, FQty FROM ICCardCnt";
// Client totals: the first count moves by one visit per sale and back by one per return.
const char* const ClientQ = "SELECT FNO, FTotalCount, FTotalConsume, FFlag FROM MMClient ORDER BY FNO";

// Every table a save writes, for "nothing was left".
const char* const Everything[] = {HeadQ, GatherQ, AddQ, MarkQ, CardQ, StockQ, StorageQ, LinesQ, CountQ, CountItemQ,
                                  ClientQ, "SELECT FPosNo, FBillNo FROM MMPos",
                                  "SELECT FBillType, FGroup, FSerialNumNext, FNumNext, FFlag FROM MMBillGroup",
                                  "SELECT FStorageNo, FFlag FROM MMStorage"};

// Amounts are written as text in the case tables; AmountOf turns "20.4" into the currency value
// the bill fields hold.
vb::Currency M(const char* text) { return AmountOf(QString::fromUtf8(text)); }
// Decimal counterpart of M for quantities, prices and points, which keep more places than
// currency.
bills::Decimal D(const char* text) { return bills::Decimal::fromText(QString::fromUtf8(text)); }

// A stocked goods line at its list price: the same text fills Price and NetPrice, so the line has
// no discount and its amount is price × quantity.
SaleLine goodsLine(const char* code, const char* name, const char* price, const char* qty, const char* cost)
{
    SaleLine l;
    l.Code = QString::fromUtf8(code);
    l.Name = QString::fromUtf8(name);
    l.Price = M(price);
    l.NetPrice = D(price);
    l.Qty = D(qty);
    l.Cost = M(cost);
    // Stocked lines move ICGoods_Stock and ICStorage; service and count lines in the cases set
    // this to false and leave stock untouched.
    l.Stocked = true;
    return l;
}

// A sale of 2 可乐 at 10 (cost 5) for 20, paid in cash, by client C1 without a card.
SaleBill plainSale()
{
    SaleBill in;
    in.Serial = 1;
    in.Period = 202603;
    in.Word = QStringLiteral("销");
    in.Number = QStringLiteral("XS-01-202603140001");
    in.Date = QStringLiteral("2026-03-14 10:20:30");
    in.Counterpart = QStringLiteral("C1");
    in.Operator = QStringLiteral("张三");
    in.PosNo = QStringLiteral("01");
    in.StorageNo = QStringLiteral("001");
    // One figure fills the amount, the amount before, the receivable and the cash payment, so the
    // plain bill balances with no change: 20 owed, 20 paid.
    in.Amount = in.AmountBefore = in.Receivable = in.Payments[GatherRowCash] = M("20");
    // Cost 10 is the line's two units at a cost of 5.
    in.Cost = M("10");
    in.Lines = {goodsLine("A01", "可乐", "10", "2", "5")};
    return in;
}

// The same sale on card 0001 as the card reading left it (50 stored, 800 points).
SaleBill cardSale()
{
    // Card fields describe the card as read when the bill was made; the save checks them against
    // the table, so cases lower the table's values to make the read values stale.
    SaleBill in = plainSale();
    in.CardNo = QStringLiteral("0001");
    in.Card.Money = M("50");
    in.Card.SumMark = D("800");
    in.Card.MaxMoney = M("1000");
    in.Card.TypeNo = QStringLiteral("1");
    in.Card.ValveMark = D("-1");
    // Text, not a bool; the credits cases set "True" to let the sale earn stored value on the
    // member's card.
    in.Card.ConsumeAddFlag = QStringLiteral("False");
    return in;
}

// Turns a bill into a return: its own word and number, and Direction -1, which the expected rows
// show flipping the sign of amounts, quantities, stock and client totals.
void asReturn(SaleBill& in)
{
    in.Word = QStringLiteral("退销");
    in.Number = QStringLiteral("TX-01-202603140001");
    in.Direction = -1;
}

// Fixture that writes bills through WriteSale without the window, and keeps a copy of the arranged
// file so each case of a table starts from identical rows.
class SaleSaveTest : public SaleWindowTest {
protected:
    // Settings passed to WriteSale; start() resets them every time the file is reopened, so a case
    // that changes rules does not carry them into the next.
    SaleWriteSettings settings;

    void SetUp() override
    {
        SaleWindowTest::SetUp();
        // If the base setup failed there is no arranged file worth copying; returning keeps the
        // copy from masking the first failure.
        if (HasFatalFailure())
            return;
        // The arranged file, for the next case of a table.
        closeOwn();
        // QFile::copy does not overwrite an existing target, so a copy left by an earlier test is
        // removed first.
        QFile::remove(pristine());
        ASSERT_TRUE(QFile::copy(aisFile, pristine()));
        start();
    }

    QString arrangement() const override { return QStringLiteral("sale save"); }
    void arrangeRows() override
    {
        SaleWindowTest::arrangeRows();
        // Warehouse 001 starts with flag 'N'; the cash case expects 'Y' after a save, so this
        // marks the warehouse as used.
        exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('001', '总仓', 'N')"));
        // A01 starts at 10 units worth 50, average 5: selling two leaves 8 worth 40, as the cash
        // case expects.
        exec(QStringLiteral("UPDATE ICGoods_Stock SET FQty = 10, FIamt = 50, FAvgInprc = 5, FFlag = 'N'"));
        // S01 is the service item used by the free-of-charge and count cases; it has no stock and
        // keeps none.
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FGoodsPropertyNo, FFlag) "
                            "VALUES ('S01', '洗车', '次', 30, 2, 'Y')"));
        // Card 0001 gets a limit of 1000, 800 points and five count uses, the figures cardSale()
        // claims were read.
        exec(QStringLiteral("UPDATE MMCard SET FMaxMoney = 1000, FSumMark = 800, FCntRemain = 5 WHERE FCardNo = '0001'"));
        // Five uses of S01 on card 0001; the count case takes three, leaving 2.
        exec(QStringLiteral("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty) VALUES ('0001', 'S01', 5)"));
    }

    void TearDown() override
    {
        // The shared connection is dropped before the base teardown.
        ResetAisConnection();
        SaleWindowTest::TearDown();
    }

    // All rows of every Everything query, keyed by the query text; two equal snapshots show a
    // refused or failed save left no row behind.
    std::map<QString, QStringList> snapshot()
    {
        std::map<QString, QStringList> s;
        for (const char* q : Everything)
            s[QString::fromUtf8(q)] = rows(QString::fromUtf8(q));
        return s;
    }

    // Takes the bill by value and uses the fixture's current settings.
    SaleWriteResult save(SaleBill in) { return WriteSale(in, settings); }

public:
    // For the arrangements of the case tables.
    void run(const char* sql) { exec(QString::fromUtf8(sql)); }

protected:

    // The account set as SetUp arranged it, for the next case of a table.
    void fresh()
    {
        // The shared connection is dropped first so the file can be replaced under it.
        ResetAisConnection();
        closeOwn();
        // SQLite's write-ahead log and shared-memory files sit beside the main file; left over,
        // they would be read as belonging to the restored copy and bring back the previous case's
        // writes.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(aisFile + QLatin1String(suffix));
        // Restores the file as SetUp arranged it, before reopening.
        ASSERT_TRUE(QFile::copy(pristine(), aisFile));
        start();
    }

private:
    QString pristine() const { return aisFile + QStringLiteral(".pristine"); }
    void start()
    {
        // OpenAisDB reports success with an empty message.
        ASSERT_EQ(OpenAisDB(), QString());
        settings = SaleWriteSettings();
        // Two decimals for quantity, average price, amount and receivable; the rounding cases are
        // built on these, and one lowers ReceivableDecimals to 1.
        settings.DecimalQty = 2;
        settings.DecimalAvgPrc = 2;
        settings.AmountDecimals = 2;
        settings.ReceivableDecimals = 2;
    }
};

// ---- the rows of one save ------------------------------------------------------------------

struct RowsCase {
    const char* name;
    // Gets the bill, the settings and the fixture, so a case can also change rows with run()
    // before the save.
    std::function<void(SaleBill&, SaleWriteSettings&, SaleSaveTest&)> arrange;
    // Only the queries listed here are compared; tables a case does not name are not checked for
    // it.
    std::map<const char*, QStringList> expected;   // query → its rows
};

// Each case starts from plainSale() on a restored file; its expectations are the rows after one
// save with serial 1.
std::vector<RowsCase> rowCases()
{
    return {
        {"cash with change: receivable, cash and the change row balance out",
         [](SaleBill& in, SaleWriteSettings&, SaleSaveTest&) {
             // Cash 50 against 20 owed with 30 change: the receivable row is +20, cash -50, change
             // +30, which sum to 0; the header shows 50 gathered and 30 given back.
             in.Payments[GatherRowCash] = M("50");
             in.Change = M("30");
         },
         {{HeadQ, {"1|销|XS-01-202603140001|2026-03-14 10:20:30|C1|20|50|0|30|0|0|0|0|0|-1|0|"}},
          {GatherQ,
           {"应收|1|20|C1|||(销：可乐)  |0|销|XS-01-202603140001",
            "现金|1|-50|C1|||(销-现金收款：可乐)  |0|销|XS-01-202603140001",
            "现金|2|30|C1|||(销-找零：可乐)  |0|销|XS-01-202603140001"}},
          {StockQ, {"A01|8|40|5|Y", "S01|0|0|0|Y"}},
          {StorageQ, {"A01|001|-2|-10|0|0|N"}},
          {LinesQ, {"1|A01|10|2|20|5|10|0|-1|"}},
          {ClientQ, {"C1|1|20|Y"}},
          {"SELECT FBillNo FROM MMPos", {"XS-01-202603140001"}},
          {"SELECT FFlag FROM MMStorage WHERE FStorageNo = '001'", {"Y"}}}},
        {"a return turns every sign, gives the stock back and lowers the visits",
         [](SaleBill& in, SaleWriteSettings&, SaleSaveTest&) { asReturn(in); },
         {{HeadQ, {"1|退销|TX-01-202603140001|2026-03-14 10:20:30|C1|-20|-20|0|0|0|0|0|0|0|-1|0|"}},
          {GatherQ,
           {"应收|1|-20|C1|||(退销：可乐)  |0|退销|TX-01-202603140001",
            "现金|1|20|C1|||(退销-现金收款：可乐)  |0|退销|TX-01-202603140001"}},
          {StockQ, {"A01|12|60|5|Y", "S01|0|0|0|Y"}},
          {StorageQ, {"A01|001|2|10|0|0|N"}},
          {LinesQ, {"1|A01|10|-2|-20|5|10|0|-1|"}},
          {ClientQ, {"C1|-1|-20|Y"}}}},
        {"on account: the open part stays in the receivable, no row of its own",
         [](SaleBill& in, SaleWriteSettings&, SaleSaveTest&) {
             // 15 in cash and 5 on account against 20: the receivable row keeps the full 20, the
             // cash row takes -15, and the 5 gets no row of its own.
             in.Payments[GatherRowCash] = M("15");
             in.Payments[GatherRowAccount] = M("5");
         },
         {{GatherQ,
           {"应收|1|20|C1|||(销：可乐)  |0|销|XS-01-202603140001",
            "现金|1|-15|C1|||(销-现金收款：可乐)  |0|销|XS-01-202603140001"}}}},
        {"免单: the approver in the row and in its note; a service line touches no stock",
         [](SaleBill& in, SaleWriteSettings&, SaleSaveTest&) {
             // Cash cleared and 50 under the free-of-charge kind: the lines add to 20 + 30 = 50,
             // which is why the amount and receivable are raised to 50.
             in.Payments[GatherRowCash] = {};
             in.Payments[GatherRowFree] = M("50");
             in.FreeApprover = QStringLiteral("李四");
             in.Amount = in.Receivable = M("50");
             // A second line, so the notes read "可乐等..." and the S01 line appears in the lines
             // with cost 0.
             in.Lines.push_back(goodsLine("S01", "洗车", "30", "1", "0"));
             // Not stocked: the expected StockQ rows keep S01 at 0 and only A01 drops to 8.
             in.Lines.back().Stocked = false;
             in.Lines.back().UsedMark = QStringLiteral("Y");
             // The bill's note is appended after each receipt note.
             in.Note = QStringLiteral("朋友");
         },
         {{GatherQ,
           {"应收|1|50|C1|||(销：可乐等...)  朋友|0|销|XS-01-202603140001",
            "免单|1|-50|C1||李四|(销-(李四)免单：可乐等...)  朋友|0|销|XS-01-202603140001"}},
          {StockQ, {"A01|8|40|5|Y", "S01|0|0|0|Y"}},
          {LinesQ, {"1|A01|10|2|20|5|10|0|-1|", "2|S01|30|1|30|0|30|0|-1|"}}}},
        {"paid by stored value: a 减 row at the balance read, the card lowered",
         [](SaleBill& in, SaleWriteSettings&, SaleSaveTest&) {
             in = cardSale();
             // Paid wholly from stored value: the card goes from the 50 read to 30, and the
             // deduction row records the 50 it was taken from.
             in.Payments[GatherRowCash] = {};
             in.Payments[GatherRowCard] = M("20");
         },
         {{GatherQ,
           {"应收|1|20|C1|0001||(销：可乐)  |0|销|XS-01-202603140001",
            "储值卡|1|-20|C1|0001||(销-卡收款：可乐)  |0|销|XS-01-202603140001"}},
          {AddQ, {"减|1|0001|1000|50|-20|(销：可乐)  "}},
          {CardQ,
           {"0001|30|800|1|20|20|0|5|1|使用|C1", "0002|0|0|Null|Null|Null|0|0|1|挂失|C1"}}}},
        {"a card return puts the payment back under 充",
         [](SaleBill& in, SaleWriteSettings&, SaleSaveTest&) {
             in = cardSale();
             // A card return adds the 20 back: 50 becomes 70, and the row is written under 充
             // instead of 减.
             asReturn(in);
             in.Payments[GatherRowCash] = {};
             in.Payments[GatherRowCard] = M("20");
         },
         {{AddQ, {"充|1|0001|1000|50|20|(退销：可乐)  "}},
          {CardQ,
           {"0001|70|800|-1|-20|-20|0|5|1|使用|C1", "0002|0|0|Null|Null|Null|0|0|1|挂失|C1"}}}},
        {"credits: consumption on the member's card, introducer at the introducer card's own balances",
         [](SaleBill& in, SaleWriteSettings& s, SaleSaveTest& t) {
             in = cardSale();
             // Both credits on: 5% of 20 gives 1 onto card 0001 (50 to 51), 10% of 20 gives 2 onto
             // introducer 0009 (7 to 9).
             in.Card.ConsumeAddFlag = QStringLiteral("True");
             in.IntroducerNo = QStringLiteral("0009");
             s.ConsumeAddRule = s.IntroducerAddRule = QStringLiteral("启用");
             s.ConsumeAddRate = 0.05;
             s.IntroducerAddRate = 0.1;
             // The introducer card has its own limit 300 and balance 7, which its row shows in
             // place of 0001's 1000 and 50.
             t.run(("INSERT INTO MMCard (FCardNo, FCardTypeNo, FCardState, FMoney, FMaxMoney) "
                                   "VALUES ('0009', '1', '使用', 7, 300)"));
         },
         {{AddQ,
           {"充|1|0001|1000|50|1|[消费储值](销：可乐)  ", "充|2|0009|300|7|2|[介绍储值](销：可乐)  "}},
          {CardQ,
           {"0001|51|800|1|20|20|1|5|1|使用|C1", "0002|0|0|Null|Null|Null|0|0|1|挂失|C1",
            "0009|9|0|Null|Null|Null|2|0|1|使用|Null"}}}},
        {"a return takes the credits back even below zero",
         [](SaleBill& in, SaleWriteSettings& s, SaleSaveTest& t) {
             in = cardSale();
             asReturn(in);
             in.Card.ConsumeAddFlag = QStringLiteral("True");
             in.IntroducerNo = QStringLiteral("0009");
             s.ConsumeAddRule = s.IntroducerAddRule = QStringLiteral("启用");
             s.ConsumeAddRate = 0.05;
             s.IntroducerAddRate = 0.1;
             // Card 0001 holds only 0.5 in the table while the bill still read 50: taking back the
             // 1 credit leaves -0.5, and its row still shows the 50 read.
             t.run(("UPDATE MMCard SET FMoney = 0.5 WHERE FCardNo = '0001'"));
             // The introducer has 1 and no limit: taking back 2 leaves -1, and its row shows Null
             // for the limit and its own balance 1.
             t.run(("INSERT INTO MMCard (FCardNo, FCardTypeNo, FCardState, FMoney) VALUES ('0009', '1', '使用', 1)"));
         },
         {{AddQ, {"减|1|0001|1000|50|-1|[消费储值](退销：可乐)  ", "减|2|0009|Null|1|-2|[介绍储值](退销：可乐)  "}},
          {CardQ,
           {"0001|-0.5|800|-1|-20|-20|-1|5|1|使用|C1", "0002|0|0|Null|Null|Null|0|0|1|挂失|C1",
            "0009|-1|0|Null|Null|Null|-2|0|1|使用|Null"}}}},
        {"points earned: an 增 row on the receivable, the card's points raised",
         [](SaleBill& in, SaleWriteSettings& s, SaleSaveTest&) {
             in = cardSale();
             // 20 points on the bill and on its line; the header's points column and the line's
             // mark both show 20, and the points row records the sale amount 20 beside them.
             in.Points = D("20");
             in.Lines[0].Points = D("20");
             // Set for this case only; start() resets it for the next.
             s.CardMarkLevel = 1.0;
         },
         {{MarkQ, {"增|0001|20|20|(销：可乐)  "}},
          {HeadQ, {"1|销|XS-01-202603140001|2026-03-14 10:20:30|C1|20|20|0|0|0|0|20|50|800|-1|0|0001"}},
          {LinesQ, {"1|A01|10|2|20|5|10|20|-1|"}}}},
        {"exchange (兑): the points go out under 减",
         [](SaleBill& in, SaleWriteSettings&, SaleSaveTest&) {
             in = cardSale();
             // An exchange under the word 兑 with MarkDirection -1: 500 points leave the card, 800
             // becoming 300, and the header records -500.
             in.Word = QStringLiteral("兑");
             in.Number = QStringLiteral("DH-01-202603140001");
             in.MarkDirection = -1;
             in.Points = D("500");
         },
         {{MarkQ, {"减|0001|-500|20|(兑：可乐)  "}},
          {HeadQ, {"1|兑|DH-01-202603140001|2026-03-14 10:20:30|C1|20|20|0|0|0|0|-500|50|800|-1|0|0001"}},
          {CardQ,
           {"0001|50|300|1|20|20|0|5|1|使用|C1", "0002|0|0|Null|Null|Null|0|0|1|挂失|C1"}}}},
        {"count lines: one count bill row each, the item's and the card's counts lowered",
         [](SaleBill& in, SaleWriteSettings&, SaleSaveTest&) {
             in = cardSale();
             // Three uses of S01 at 30 make 90 on the count amount, with nothing receivable and no
             // cash.
             in.Amount = in.CountAmount = M("90");
             in.Receivable = M("0");
             in.Payments[GatherRowCash] = {};
             // Two count lines of 2 and 1 uses are added, then the original A01 line is erased, so
             // the bill holds count lines only.
             for (const char* qty : {"2", "1"}) {
                 in.Lines.push_back(goodsLine("S01", "洗车", "30", qty, "0"));
                 in.Lines.back().Mark = QStringLiteral("计次");
                 in.Lines.back().Stocked = false;
             }
             // The card's total uses fall from 5 to 2 and S01's from 5 to 2, one count row per
             // line; the card's consumption records 90.
             in.Lines.erase(in.Lines.begin());
         },
         {{CountQ,
           {"减|1|0001|S01|30|-2|(销：洗车)  ", "减|2|0001|S01|30|-1|(销：洗车)  "}},
          {CountItemQ, {"0001|S01|2"}},
          {LinesQ, {"1|S01|30|2|60|0|30|0|-1|计次", "2|S01|30|1|30|0|30|0|-1|计次"}},
          {GatherQ, {"应收|1|0|C1|0001||(销：洗车等...)  |0|销|XS-01-202603140001"}},
          {CardQ,
           {"0001|50|800|1|90|0|0|2|1|使用|C1", "0002|0|0|Null|Null|Null|0|0|1|挂失|C1"}}}},
        {"a receivable rounded to fewer decimals: the 应收 row takes the rounded box",
         [](SaleBill& in, SaleWriteSettings& s, SaleSaveTest&) {
             // One decimal for the receivable: the lines add to 20.37, the receivable 20.4, and
             // both receipt rows take 20.4 while the line keeps 20.37.
             s.ReceivableDecimals = 1;
             in.Amount = M("20.37");
             in.Receivable = in.Payments[GatherRowCash] = M("20.4");
             // 10.185 × 2 = 20.37 on the line, kept to the net price's own places.
             in.Lines[0].NetPrice = D("10.185");
         },
         {{GatherQ,
           {"应收|1|20.4|C1|||(销：可乐)  |0|销|XS-01-202603140001",
            "现金|1|-20.4|C1|||(销-现金收款：可乐)  |0|销|XS-01-202603140001"}},
          {LinesQ, {"1|A01|10.185|2|20.37|5|10|0|-1|"}}}},
        {"the last units: the value's remainder stays, the average is the line's cost",
         [](SaleBill& in, SaleWriteSettings&, SaleSaveTest& t) {
             // Three units worth 15.3: selling all three at cost 5 takes 15, leaving goods at 0
             // units worth 0.3 with average 5, while the warehouse row goes to 0 and 0.
             t.run(("UPDATE ICGoods_Stock SET FQty = 3, FIamt = 15.3 WHERE FIncode = 'A01'"));
             t.run(("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt) VALUES ('A01', '001', 3, 15.3)"));
             in.Lines[0].Qty = D("3");
             // Rebate 85 is stored on the line; the line amount stays 30 because NetPrice is still
             // 10.
             in.Lines[0].RebateRate = D("85");
         },
         {{StockQ, {"A01|0|0.3|5|Y", "S01|0|0|0|Y"}},
          {StorageQ, {"A01|001|0|0|0|0|N"}},
          {LinesQ, {"1|A01|10|3|30|5|10|0|85|"}}}},
        {"the average cost is rounded once, to its own decimals, and the warehouse follows it",
         [](SaleBill& in, SaleWriteSettings&, SaleSaveTest& t) {
             // 403.00 / 201 = 2.004975…: 2.00, not 2.01 by way of four decimals.
             t.run(("UPDATE ICGoods_Stock SET FQty = 202, FIamt = 408 WHERE FIncode = 'A01'"));
             // One unit at 10 out of 202 worth 408: 408 - 5 = 403 over 201 units gives the average
             // 2.00, and the warehouse row takes -1 at that average, -2.
             in.Amount = in.AmountBefore = in.Receivable = in.Payments[GatherRowCash] = M("10");
             in.Lines[0].Qty = D("1");
         },
         {{StockQ, {"A01|201|403|2|Y", "S01|0|0|0|Y"}},
          {StorageQ, {"A01|001|-1|-2|0|0|N"}}}},
        {"a line's amount is its net price × quantity rounded once",
         [](SaleBill& in, SaleWriteSettings&, SaleSaveTest&) {
             // 2.0099 × 0.5 = 1.00495: 1.00, not 1.01 by way of four decimals.
             in.Lines[0].Price = M("2.0099");
             // 2.0099 × 0.5 = 1.00495, stored as 1; the line keeps 2.0099 as both price columns.
             in.Lines[0].NetPrice = D("2.0099");
             in.Lines[0].Qty = D("0.5");
             in.Amount = in.AmountBefore = in.Receivable = in.Payments[GatherRowCash] = M("1");
         },
         {{LinesQ, {"1|A01|2.0099|0.5|1|5|2.0099|0|-1|"}}}},
    };
}

// The save's checks on the bill, in their order: the first that fails gives its message and the
// box that takes the focus.
TEST(SaleChecks, FirstFailedCheckOfTheBill)
{
    const struct {
        const char* name;
        std::function<void(SaleBill&, SaleCheckSettings&)> arrange;
        // An empty message means the bill passes every check.
        const char* message;   // "" passes
        // Box index expected to take the focus on refusal; -1 for none. It is compared only when
        // the check refuses.
        int focus;
    } cases[] = {
        {"a whole sale passes", [](SaleBill&, SaleCheckSettings&) {}, "", -1},
        {"period 0 of a new account set is a period", [](SaleBill& b, SaleCheckSettings&) { b.Period = 0; }, "", -1},
        {"an exchange without a card", [](SaleBill& b, SaleCheckSettings&) { b.Word = QStringLiteral("兑"); },
         "没有指定会员卡号！", 14},
        {"an exchange without lines",
         [](SaleBill& b, SaleCheckSettings&) {
             // An exchange with a card but no lines: the exchange message replaces the plain
             // no-lines one and focus goes to 100.
             b.Word = QStringLiteral("兑");
             b.CardNo = QStringLiteral("0001");
             b.Lines.clear();
         },
         "没有兑换明细！", 100},
        {"no lines before anything else",
         [](SaleBill& b, SaleCheckSettings&) {
             // Lines and serial both missing: the lines message wins, so the lines check runs
             // before the serial check.
             b.Lines.clear();
             b.Serial = 0;
         },
         "没有销售明细！", 100},
        {"no serial", [](SaleBill& b, SaleCheckSettings&) { b.Serial = 0; }, "单据流水号未指定！", -1},
        {"no period", [](SaleBill& b, SaleCheckSettings&) { b.Period = -1; }, "单据期间未指定！", -1},
        {"no word", [](SaleBill& b, SaleCheckSettings&) { b.Word.clear(); }, "单据字未指定！", -1},
        {"a blank number", [](SaleBill& b, SaleCheckSettings&) { b.Number = QStringLiteral("  "); }, "单据号未指定！", 3},
        {"no date", [](SaleBill& b, SaleCheckSettings&) { b.Date.clear(); }, "单据日期未指定！", -1},
        {"a client required",
         [](SaleBill& b, SaleCheckSettings& s) {
             // The client is checked only when the settings require one.
             s.ClientRequired = true;
             b.Counterpart.clear();
         },
         "单据客户未指定！", -1},
        {"a salesperson required", [](SaleBill&, SaleCheckSettings& s) { s.EmployeeRequired = true; }, "业务员未指定！",
         -1},
        {"stock lines need a warehouse", [](SaleBill& b, SaleCheckSettings&) { b.StorageNo.clear(); }, "仓库未指定！", -1},
        {"a service line needs none",
         [](SaleBill& b, SaleCheckSettings&) {
             // No warehouse and no stocked line: the warehouse check passes.
             b.StorageNo.clear();
             b.Lines[0].Stocked = false;
         },
         "", -1},
        {"stored value beyond the card",
         [](SaleBill& b, SaleCheckSettings&) {
             // Stored value 20 against 19.99 read on the card: refused by one cent.
             b = cardSale();
             b.Payments[GatherRowCash] = M("0");
             b.Payments[GatherRowCard] = M("20");
             b.Card.Money = M("19.99");
         },
         "超出会员卡金额！", -1},
        {"a sale takes no stored value below nothing",
         [](SaleBill& b, SaleCheckSettings&) {
             // Cash 40 and card -20 still total 20, so only the negative card payment refuses,
             // with focus on box 16.
             b = cardSale();
             b.Payments[GatherRowCash] = M("40");
             b.Payments[GatherRowCard] = M("-20");
         },
         "金额不能小于零！", 16},
        {"an exchange redeems no points below nothing",
         [](SaleBill& b, SaleCheckSettings&) {
             // An exchange redeeming -5 points is refused at box 21, whatever the card holds.
             b = cardSale();
             b.Word = QStringLiteral("兑");
             b.MarkDirection = -1;
             b.Points = bills::Decimal::fromInt(-5);
         },
         "积分不能小于零！", 21},
        {"a return puts stored value back whatever the balance",
         [](SaleBill& b, SaleCheckSettings&) {
             // A return puts 20 back onto a card holding 0, and passes.
             b = cardSale();
             asReturn(b);
             b.Payments[GatherRowCash] = M("0");
             b.Payments[GatherRowCard] = M("20");
             b.Card.Money = M("0");
         },
         "", -1},
        {"paid short by a cent",
         [](SaleBill& b, SaleCheckSettings&) { b.Payments[GatherRowCash] = M("19.99"); },
         "收款金额［19.99］不能小于应收金额［20］", -1},
        {"change makes up the payment",
         [](SaleBill& b, SaleCheckSettings&) {
             // Cash 50 with 30 change meets the 20 owed exactly.
             b.Payments[GatherRowCash] = M("50");
             b.Change = M("30");
         },
         "", -1},
        {"paid over with every kind",
         [](SaleBill& b, SaleCheckSettings&) {
             // Every payment entry set to 2.6; the expected 20.8 is their sum over all entries,
             // above the 20 owed.
             for (vb::Currency& p : b.Payments)
                 p = M("2.6");
         },
         "收款金额［20.8］不能大于应收金额［20］", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaleBill bill = plainSale();
        SaleCheckSettings settings;
        c.arrange(bill, settings);
        // The checks run on the bill alone, without a file.
        const SaleRefusal r = CheckSale(bill, settings);
        EXPECT_EQ(r.Message, QString::fromUtf8(c.message));
        // Focus is compared only when the check refused.
        if (!r.passed()) {
            EXPECT_EQ(r.Focus, c.focus);
        }
    }
}

TEST_F(SaleSaveTest, WritesTheRowsOfEachKindOfSale)
{
    for (const RowsCase& c : rowCases()) {
        SCOPED_TRACE(c.name);
        // Each case starts from the pristine file, so the serial is 1 and no previous case's rows
        // remain.
        fresh();
        SaleBill in = plainSale();
        c.arrange(in, settings, *this);
        const SaleWriteResult r = WriteSale(in, settings);
        ASSERT_TRUE(r.ok()) << r.StepMessage.toStdString() << " / " << r.Detail.toStdString();
        EXPECT_EQ(r.Serial, 1);
        // The save's transaction ended in commit.
        EXPECT_EQ(TransState, QStringLiteral("COMMIT"));
        for (const auto& [query, expected] : c.expected)
            EXPECT_EQ(rows(QString::fromUtf8(query)), expected) << query;
    }
}

TEST_F(SaleSaveTest, NumbersFollowTheCountersAndTakeTheTableMaximaAfterAClash)
{
    // Cash 10 and card 10: one receivable and two payment rows, receipt serials 1 to 3.
    SaleBill first = cardSale();
    first.Payments[GatherRowCash] = M("10");
    first.Payments[GatherRowCard] = M("10");
    ASSERT_TRUE(save(first).ok());
    // Another workstation's rows took the next numbers without raising the counters.
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 7 WHERE FBillType = '销货单'"));
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 2, FNumNext = 2 WHERE FBillType = '收款单'"));
    exec(QStringLiteral("INSERT INTO ICSales (FSerialNum, FGroup, FNum) VALUES (7, '销', 'X')"));
    exec(QStringLiteral("INSERT INTO CAGathering (FSerialNum, FGroup, FNum) VALUES (9, '现金', '2')"));
    SaleBill second = first;
    second.Number = QStringLiteral("XS-01-202603140002");
    // The clash moves the save to one past each table's highest: sale serial 8, receipt serials 10
    // to 12; each receipt kind keeps its own number, so 现金 takes 3 after the inserted 2.
    const SaleWriteResult r = WriteSale(second, settings);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.Serial, 8);
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FGroup, FNum FROM CAGathering ORDER BY FSerialNum")),
              QStringList({"1|应收|1", "2|现金|1", "3|储值卡|1", "9|现金|2", "10|应收|2", "11|现金|3", "12|储值卡|2"}));
    // The counter row of the group 兑 also reads 9, one past the serial used, though the sale was
    // 销.
    EXPECT_EQ(value(QStringLiteral("SELECT FSerialNumNext FROM MMBillGroup WHERE FBillType = '销货单' AND FGroup = '兑'")),
              QStringLiteral("9"));
}

TEST_F(SaleSaveTest, ADuplicateBillNumberLeavesNothingAndSaysWhichNumber)
{
    // The first save takes XS-01-202603140001; saving the same number again must fail at the
    // header.
    ASSERT_TRUE(save(plainSale()).ok());
    const auto before = snapshot();
    const SaleWriteResult r = save(plainSale());
    EXPECT_EQ(r.outcome, SaleWriteResult::Outcome::Failed);
    EXPECT_EQ(r.StepMessage, QStringLiteral("存入主销货单表失败！"));
    EXPECT_EQ(r.Detail, QStringLiteral("［销 - XS-01-202603140001］号单据已经存在！"));
    // The failed save ended in rollback and the snapshot is unchanged.
    EXPECT_EQ(TransState, QStringLiteral("ROLL"));
    EXPECT_EQ(snapshot(), before);
}

// Another workstation holds the file past the wait: the save gives up at its first write, rolls
// back and says so in the program's words.
TEST_F(SaleSaveTest, AFileHeldPastTheWaitFailsTheHeaderStepInChinese)
{
    const auto before = snapshot();
    // A second connection on the same file, outside the fixture's connection.
    db::Connection other;
    ASSERT_TRUE(other.Open(aisFile));
    // The other connection's transaction is open while the save runs.
    ASSERT_TRUE(other.BeginTrans());
    // A wait of 200 ms keeps the save's wait short before it gives up.
    AisConnection().SetBusyTimeout(200);
    const SaleWriteResult r = save(plainSale());
    // The other transaction is rolled back only after the save returned.
    ASSERT_TRUE(other.RollbackTrans());
    EXPECT_EQ(r.outcome, SaleWriteResult::Outcome::Failed);
    EXPECT_EQ(r.StepMessage, QStringLiteral("存入主销货单表失败！"));
    EXPECT_EQ(r.Detail, QStringLiteral("数据库正被其他工作站使用，请稍后再试。"));
    EXPECT_EQ(snapshot(), before);
    // Free again, the same sale goes through.
    EXPECT_TRUE(save(plainSale()).ok());
}

// Deductions beyond what the card holds (another workstation spent it since the card was
// read) are refused whole; a missing row keeps its step's own message.
TEST_F(SaleSaveTest, RefusesDeductionsBeyondTheCard)
{
    struct Case {
        const char* name;
        const char* arrangeSql;
        std::function<void(SaleBill&)> arrange;
        SaleWriteResult::Outcome outcome;
        QString message;
    };
    // A count line of two uses of the given code, not stocked.
    const auto countLine = [](SaleBill& in, const char* code) {
        in.Lines.push_back(goodsLine(code, "洗车", "30", "2", "0"));
        in.Lines.back().Mark = QStringLiteral("计次");
        in.Lines.back().Stocked = false;
    };
    // Each case lowers what the table holds below what the bill read: 10 stored against 20 paid,
    // 100 points against 500, one use against two.
    const Case cases[] = {
        {"stored value", "UPDATE MMCard SET FMoney = 10 WHERE FCardNo = '0001'",
         [](SaleBill& in) { in.Payments[GatherRowCash] = {}; in.Payments[GatherRowCard] = M("20"); },
         SaleWriteResult::Outcome::Refused, QStringLiteral("超出会员卡金额！")},
        {"points", "UPDATE MMCard SET FSumMark = 100 WHERE FCardNo = '0001'",
         [](SaleBill& in) { in.Word = QStringLiteral("兑"); in.MarkDirection = -1; in.Points = D("500"); },
         SaleWriteResult::Outcome::Refused, QStringLiteral("超出会员卡累计积分！")},
        {"item counts", "UPDATE ICCardCnt SET FQty = 1",
         [&](SaleBill& in) { countLine(in, "S01"); },
         SaleWriteResult::Outcome::Refused, QStringLiteral("计次品项［S01］消费次数超出范围［1］。")},
        {"card counts", "UPDATE MMCard SET FCntRemain = 1 WHERE FCardNo = '0001'",
         [&](SaleBill& in) { countLine(in, "S01"); },
         SaleWriteResult::Outcome::Refused, QStringLiteral("计次品项［S01］消费次数超出范围［1］。")},
        {"no count row", "DELETE FROM ICCardCnt",
         [&](SaleBill& in) { countLine(in, "S01"); },
         SaleWriteResult::Outcome::Failed, QStringLiteral("更新计次品项明细表失败！")},
        {"no count row without a card", "UPDATE ICCardCnt SET FQty = 5",
         [&](SaleBill& in) { countLine(in, "S01"); in.CardNo.clear(); },
         SaleWriteResult::Outcome::Failed, QStringLiteral("更新计次品项明细表失败！")},
        {"card gone", "DELETE FROM MMCard WHERE FCardNo = '0001'",
         [](SaleBill&) {},
         SaleWriteResult::Outcome::Failed, QStringLiteral("更新会员卡表（MMCard）失败！")},
        {"goods gone", "DELETE FROM ICGoods_Stock WHERE FIncode = 'A01'",
         [](SaleBill&) {},
         SaleWriteResult::Outcome::Failed, QStringLiteral("编码不存在！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // The arrangement runs before the snapshot, so the comparison shows the save added nothing
        // beyond it.
        exec(QString::fromUtf8(c.arrangeSql));
        const auto before = snapshot();
        SaleBill in = cardSale();
        c.arrange(in);
        const SaleWriteResult r = save(in);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.StepMessage, c.message);
        EXPECT_EQ(snapshot(), before);
    }
}

// A failure forced at every step (a trigger refusing the step's statement) leaves nothing.
TEST_F(SaleSaveTest, AFailureAtAnyStepLeavesNothing)
{
    // The trigger text is appended after CREATE TRIGGER; its WHEN clause picks one statement when
    // a table is written more than once.
    struct Case {
        const char* trigger;   // "<BEFORE INSERT|UPDATE> ON <table> [WHEN …]"
        const char* message;
    };
    // One case per step; the WHEN clauses aim at a single write: the stored-value receipt, the
    // introducer card, the second line, or the one MMCard update that changes a given column.
    const Case cases[] = {
        {"BEFORE INSERT ON ICSales", "存入主销货单表失败！"},
        {"BEFORE UPDATE ON MMBillGroup", "更新单据号失败！"},
        {"BEFORE UPDATE ON MMPos", "更新POS设置表失败！"},
        {"BEFORE INSERT ON CAGathering WHEN NEW.FGroup = '储值卡'", "保存［收款单］表失败！"},
        {"BEFORE UPDATE ON MMClient", "更新客户信息表失败！"},
        {"BEFORE UPDATE ON MMStorage", "更新仓库信息表失败！"},
        {"BEFORE INSERT ON ICCardAdd WHEN NEW.FCardNo = '0009'", "保存［卡充减单］表失败！"},
        {"BEFORE INSERT ON ICCardMark", "保存［卡积分单］表失败！"},
        {"BEFORE UPDATE ON MMCard WHEN NEW.FCount IS NOT OLD.FCount", "更新会员卡表（MMCard）失败！"},
        {"BEFORE UPDATE ON MMCard WHEN OLD.FCardNo = '0009'", "存入介绍人会员卡表失败！"},
        {"BEFORE UPDATE ON MMCard WHEN NEW.FCardState = '收回'", "进行换卡操作败！"},
        {"BEFORE UPDATE ON ICCardMark", "进行有关帐单进行修改败！"},
        {"BEFORE UPDATE ON ICGoods_Stock", "更新库存商品表失败！"},
        {"BEFORE INSERT ON ICStorage", "发生错误，存储仓库库存失败！"},
        {"BEFORE INSERT ON ICSalesDetail WHEN NEW.FSerialNum = 2", "更新销售明细表失败！"},
        {"BEFORE INSERT ON ICCardCntAdd", "保存［计次充减单］表失败！"},
        {"BEFORE UPDATE ON ICCardCnt WHEN NEW.FQty IS NOT OLD.FQty", "更新计次品项明细表失败！"},
        {"BEFORE UPDATE ON MMCard WHEN NEW.FCntRemain IS NOT OLD.FCntRemain", "更新计次卡总次数失败！"},
    };
    // Introducer 0009, blank card 0005 of type 2 and both credits at 10%: run after every restore,
    // so each save reaches every step the cases break.
    const auto arrange = [this]() {
        exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardTypeNo, FCardState, FMoney) VALUES "
                            "('0009', '1', '使用', 1), ('0005', '2', '待售', 0)"));
        exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType, FValveMark) VALUES ('2', '白金卡', 810)"));
        settings.ConsumeAddRule = settings.IntroducerAddRule = QStringLiteral("启用");
        settings.ConsumeAddRate = settings.IntroducerAddRate = 0.1;
    };
    // Cash and card, points, a credit, an introducer, a card exchange and a count line, so one
    // save touches every table the cases name.
    SaleBill in = cardSale();
    in.Payments[GatherRowCash] = M("10");
    in.Payments[GatherRowCard] = M("10");
    in.Points = D("20");
    in.Card.ConsumeAddFlag = QStringLiteral("True");
    in.IntroducerNo = QStringLiteral("0009");
    in.NewCardNo = QStringLiteral("0005");
    in.NewCardTypeNo = QStringLiteral("2");
    SaleLine count = goodsLine("S01", "洗车", "30", "1", "0");
    count.Mark = QStringLiteral("计次");
    count.Stocked = false;
    in.Lines.push_back(count);
    // Without a forced failure the sale goes through every step.
    arrange();
    // Without a trigger the full bill goes through, so each failure below comes from its trigger
    // and not from the bill.
    ASSERT_TRUE(save(in).ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        fresh();
        arrange();
        // RAISE(ABORT) fails the statement with the message 'forced', which the result's detail
        // must carry.
        exec(QStringLiteral("CREATE TRIGGER forced_failure ") + QString::fromUtf8(c.trigger)
             + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'forced'); END"));
        const auto before = snapshot();
        const SaleWriteResult r = save(in);
        EXPECT_EQ(r.outcome, SaleWriteResult::Outcome::Failed);
        EXPECT_EQ(r.StepMessage, QString::fromUtf8(c.message));
        EXPECT_TRUE(r.Detail.contains(QStringLiteral("forced"))) << r.Detail.toStdString();
        EXPECT_EQ(TransState, QStringLiteral("ROLL"));
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(SaleSaveTest, AnExchangeMovesTheMemberAndEveryBillToTheNewCard)
{
    // Card type 2 with threshold 810 for the new card.
    exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType, FValveMark) VALUES ('2', '白金卡', 810)"));
    // The blank new card holds 3; after the exchange the old card is left holding these 3.
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardTypeNo, FCardState, FMoney) VALUES ('0005', '2', '待售', 3)"));
    // A card issue row for 0001, which must also move to the new card.
    exec(QStringLiteral("INSERT INTO ICCardSend (FSerialNum, FGroup, FNum, FCardNo) VALUES (1, '销', '1', '0001')"));
    SaleBill in = cardSale();
    in.Payments[GatherRowCash] = M("10");
    in.Payments[GatherRowCard] = M("10");
    in.Points = D("20");
    SaleLine count = goodsLine("S01", "洗车", "30", "1", "0");
    count.Mark = QStringLiteral("计次");
    count.Stocked = false;
    in.Lines.push_back(count);
    in.NewCardNo = QStringLiteral("0005");
    in.NewCardTypeNo = QStringLiteral("2");
    ASSERT_TRUE(save(in).ok());
    // 0005 takes the member: 50 - 10 paid = 40, 800 + 20 = 820 points, 5 - 1 = 4 uses, type 2 and
    // client C1; 0001 is 收回 with no client.
    EXPECT_EQ(rows(QString::fromUtf8(CardQ)),
              QStringList({"0001|3|0|Null|Null|Null|0|0|1|收回|Null", "0002|0|0|Null|Null|Null|0|0|1|挂失|C1",
                           "0005|40|820|1|20|20|0|4|2|使用|C1"}));
    // No table keeps a row for card 0001 after the exchange.
    for (const char* table : {"ICSales", "CAGathering", "ICCardAdd", "ICCardMark", "ICCardCntAdd", "ICCardCnt", "ICCardSend"})
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FCardNo = '0001'").arg(QLatin1String(table))),
                  QStringLiteral("0"))
            << table;
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICCardCntAdd WHERE FCardNo = '0005'")), QStringLiteral("1"));

    // A card taken meanwhile by another workstation is checked again inside the save.
    fresh();
    exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType, FValveMark) VALUES ('2', '白金卡', 810)"));
    // The new card is already in use in the table, though the bill chose it as blank.
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardTypeNo, FCardState) VALUES ('0005', '2', '使用')"));
    const auto before = snapshot();
    SaleBill again = cardSale();
    again.Points = D("20");
    again.NewCardNo = QStringLiteral("0005");
    again.NewCardTypeNo = QStringLiteral("2");
    const SaleWriteResult r = save(again);
    EXPECT_EQ(r.StepMessage, QStringLiteral("检测指定卡片失败！"));
    EXPECT_EQ(r.Detail, QStringLiteral("此卡现在的状态为“使用”，不能使用！"));
    EXPECT_EQ(snapshot(), before);
}

TEST(SaleSaveNote, PostingNoteIsCutToSixtyBytesWithoutSplittingACharacter)
{
    // Three items make "可乐等..." in place of the single name.
    EXPECT_EQ(PostingNote(QString(), QStringLiteral("销"), QStringLiteral("-现金收款："), QStringLiteral("可乐"), 3, QString()),
              QStringLiteral("(销-现金收款：可乐等...)  "));
    // Forty two-byte characters of note; 22 bytes already used leave room for 19 (38 bytes) within
    // 60, since a twentieth would make 62.
    const QString note = PostingNote(QStringLiteral("[消费储值]"), QStringLiteral("销"), QStringLiteral("："),
                                     QStringLiteral("可乐"), 1, QString(40, QChar(0x4E2D)));
    // "[消费储值](销：可乐)  " takes 22 bytes; 19 whole characters of 2 bytes follow.
    EXPECT_EQ(note, QStringLiteral("[消费储值](销：可乐)  ") + QString(19, QChar(0x4E2D)));
}

// ---- the window ---------------------------------------------------------------------------

class SaleSaveWindowTest : public SaleSaveTest {
protected:
    // A bill of 2 可乐 for 20 on card 0001, paid in cash, with `points` earned.
    static void fill(FrmSales& w, const char* points = "0")
    {
        // The card must load, as fill asserts, before the boxes are set.
        ASSERT_TRUE(w.LoadCard(QStringLiteral("0001")));
        // Warehouse 001 in box 20.
        w.txtField[20]->setText(QStringLiteral("001"));
        // The amount boxes and the cash box 7 all at 20, so the bill balances in cash.
        for (int i : {6, 18, 24, 7})
            w.txtField[std::size_t(i)]->setText(QStringLiteral("20"));
        // Box 17 cleared.
        w.txtField[17]->clear();
        // Points earned go into box 21.
        w.txtField[21]->setText(QString::fromUtf8(points));
        w.Lines.Clear();
        const int l = w.Lines.AddLine();
        // Column index and text pairs for the one line: code, name, price, quantity 2, amount 20
        // and the other columns the save reads.
        const char* cells[][2] = {{"1", "A01"}, {"2", "可乐"}, {"4", "10"}, {"5", "2"}, {"6", "20"},
                                  {"9", "5"},   {"13", "True"}, {"15", "10"}};
        for (const auto& c : cells)
            w.Lines.SetText(l, QString::fromUtf8(c[0]).toInt(), QString::fromUtf8(c[1]));
        // The window keeps its own line count, set to match the grid.
        w.st.LineCount = w.Lines.Count();
    }
};

TEST_F(SaleSaveWindowTest, ChecksComeFirstAndWriteNothing)
{
    struct Case {
        std::function<void(FrmSales&)> spoil;
        const char* message;
    };
    // Each case spoils one box of a filled bill; the card case asks 60 from box 16 against the 50
    // on card 0001.
    const Case cases[] = {
        {[](FrmSales& w) { w.txtField[2]->setText(QStringLiteral("兑")); w.txtField[14]->clear(); w.Lines.Clear(); },
         "没有指定会员卡号！"},
        {[](FrmSales& w) { w.txtField[2]->setText(QStringLiteral("兑")); w.Lines.Clear(); }, "没有兑换明细！"},
        {[](FrmSales& w) { w.Lines.Clear(); }, "没有销售明细！"},
        {[](FrmSales& w) { w.txtField[3]->setText(QStringLiteral("  ")); }, "单据号未指定！"},
        {[](FrmSales& w) { w.txtField[20]->clear(); }, "仓库未指定！"},
        {[](FrmSales& w) { w.txtField[7]->setText(QStringLiteral("10")); w.txtField[16]->setText(QStringLiteral("60")); w.txtField[24]->setText(QStringLiteral("70")); },
         "超出会员卡金额！"},
        {[](FrmSales& w) { w.txtField[7]->setText(QStringLiteral("19.9999")); }, "收款金额［19.9999］不能小于应收金额［20］"},
        {[](FrmSales& w) { w.txtField[7]->setText(QStringLiteral("20.5")); }, "收款金额［20.5］不能大于应收金额［20］"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        open("销售单", [&](FrmSales& w) {
            fill(w);
            c.spoil(w);
            // Taken after the spoiling and before the save, so any row the save writes shows up.
            const auto before = snapshot();
            Boxes().expect(QString::fromUtf8(c.message));
            // A refused save returns false after showing its box.
            EXPECT_FALSE(w.SaveBill());
            EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
            EXPECT_EQ(snapshot(), before);
            // Closing the window asks about the unsaved bill; the answer lets it close.
            Boxes().answer(vbYes);   // leaving the bill unsaved
        });
    }
}

// On a sale what the member spends is never below nothing: a negative stored-value payment or
// negative points to redeem are refused at their box and again at the save, and nothing is
// written.
TEST_F(SaleSaveWindowTest, NegativeStoredValueAndRedeemedPointsAreRefused)
{
    const struct {
        const char* bill;
        int box;
        const char* message;
    } cases[] = {
        {"销售单", 16, "金额不能小于零！"},
        {"积分兑换单", 21, "积分不能小于零！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bill);
        open(c.bill, [&](FrmSales& w) {
            fill(w);
            // Negative quantity and amount make the sale pay out 20, which with the card ticked
            // would go onto the card as a negative payment.
            if (c.box == 16) {
                // Two 可乐 taken back on the sale: 20 to pay out, which would go onto the card.
                for (int i : {6, 18, 24})
                    w.txtField[std::size_t(i)]->setText(QStringLiteral("-20"));
                w.txtField[7]->clear();
                w.Lines.SetText(0, 5, QStringLiteral("-2"));
                w.Lines.SetText(0, 6, QStringLiteral("-20"));
            }
            const auto before = snapshot();
            QLineEdit* box = w.txtField[std::size_t(c.box)];
            // Ticking the stored-value kind opens box 16.
            if (c.box == 16)
                click(kind(w, GatherRowCard));   // 储值卡 ticked: its box opens
            w.form.SetFocusByCode(c.box);
            ASSERT_EQ(focused(&w), box);
            box->selectAll();
            // Typing -5 and Enter is refused at the box: it is emptied and keeps the focus.
            typeText(&w, QStringLiteral("-5"));
            Boxes().expect(QString::fromUtf8(c.message));
            pressEnter(&w);
            EXPECT_EQ(box->text(), QString());
            EXPECT_EQ(focused(&w), box);

            // The same payment set aside the box is refused by the save.
            box->setText(c.box == 16 ? QStringLiteral("-20") : QStringLiteral("-5"));
            Boxes().expect(QString::fromUtf8(c.message));
            EXPECT_FALSE(w.SaveBill());
            EXPECT_EQ(snapshot(), before);
            Boxes().answer(vbYes);   // leaving the bill unsaved
        });
    }
}

TEST_F(SaleSaveWindowTest, SavesAndSaysSo)
{
    open("销售单", [&](FrmSales& w) {
        fill(w);
        Boxes().expect(QStringLiteral("［销售单］保存成功！"));
        EXPECT_TRUE(w.SaveBill());
        // The serial box shows the serial the save used.
        EXPECT_EQ(w.txtField[0]->text(), value(QStringLiteral("SELECT FSerialNum FROM ICSales")));
        EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FAmount, FCardNo FROM CAGathering ORDER BY FSerialNum")),
                  QStringList({"应收|20|0001", "现金|-20|0001"}));
        // A refused deduction is an information box, and the bill stays.
        exec(QStringLiteral("UPDATE MMCard SET FMoney = 5 WHERE FCardNo = '0001'"));
        // A new number keeps the second save from failing on a duplicate.
        w.txtField[3]->setText(w.txtField[3]->text() + QStringLiteral("X"));
        w.txtField[7]->clear();
        // Paying 20 from a card holding 5 is refused by the save's deduction check; the bill stays
        // and no second sale is written.
        w.txtField[16]->setText(QStringLiteral("20"));
        Boxes().expect(QStringLiteral("超出会员卡金额！"));
        EXPECT_FALSE(w.SaveBill());
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICSales")), QStringLiteral("1"));
        Boxes().answer(vbYes);
    });
}

TEST_F(SaleSaveWindowTest, OffersTheCardLevelBeforeTheTransaction)
{
    // Thresholds: type 1 at 500, 白金卡 at 1000, 钻石卡 at 2000, and -1 for type 4.
    exec(QStringLiteral("UPDATE MMCardType SET FValveMark = 500 WHERE FCardTypeNo = '1'"));
    exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType, FValveMark) VALUES "
                        "('2', '白金卡', 1000), ('3', '钻石卡', 2000), ('4', '储值卡', -1)"));
    // At 900 points, 100 more bring the card to 1000, the 白金卡 level, so the save offers the
    // exchange.
    exec(QStringLiteral("UPDATE MMCard SET FSumMark = 900 WHERE FCardNo = '0001'"));
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardTypeNo, FCardState) VALUES ('0005', '3', '待售')"));
    const QString offer = QStringLiteral("本会员卡积分值已经达到［白金卡］级别，\r\n是否进行更换卡片操作？");
    open("销售单", [&](FrmSales& w) {
        // Declined: saved on the old card; the next sale asks again.
        fill(w, "100");
        // Declining saves on the old card with its type unchanged.
        Boxes().expect(offer, vbNo);
        Boxes().expect(QStringLiteral("［销售单］保存成功！"));
        ASSERT_TRUE(w.SaveBill());
        EXPECT_EQ(value(QStringLiteral("SELECT FCardTypeNo || FCardState FROM MMCard WHERE FCardNo = '0001'")),
                  QStringLiteral("1使用"));

        // Taken: numbers not in the file and cards not blank are asked again.
        fill(w, "100");
        // A new number so the second bill is not a duplicate.
        w.txtField[3]->setText(w.txtField[3]->text() + QStringLiteral("2"));
        Boxes().expect(offer, vbYes);
        // 0003 is not in the card table.
        Boxes().answerInput(QStringLiteral("0003"));
        Boxes().expect(QStringLiteral("此卡没有初始化。"));
        // 0002 is lost.
        Boxes().answerInput(QStringLiteral("0002"));
        Boxes().expect(QStringLiteral("此卡现在的状态为“挂失”，不能使用！"));
        // Surrounding spaces are trimmed, and 0005 is blank.
        Boxes().answerInput(QStringLiteral(" 0005 "));
        Boxes().expect(QStringLiteral("［销售单］保存成功！"));
        ASSERT_TRUE(w.SaveBill());
        const auto input = *std::find_if(Boxes().boxes().begin(), Boxes().boxes().end(),
                                         [](const RecordedBox& b) { return b.input; });
        EXPECT_EQ(input.title, QStringLiteral("输入新卡号码"));
        EXPECT_EQ(input.text, QStringLiteral("\r\n 请在下面的输入框中输入新卡号码。\r\n\r\n（注意：号码为数字格式）"));
        EXPECT_EQ(rows(QStringLiteral("SELECT FCardNo, FCardTypeNo, FCardState, FClientNo, FSumMark FROM MMCard "
                                      "WHERE FCardNo IN ('0001', '0005') ORDER BY FCardNo")),
                  QStringList({"0001|1|收回|Null|0", "0005|2|使用|C1|1100"}));
        // Both sales now name 0005, the first one moved by the exchange.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICSales WHERE FCardNo = '0005'")), QStringLiteral("2"));
        Boxes().answer(vbYes);
    });
}

TEST_F(SaleSaveWindowTest, ASaveDoesNotStartTwice)
{
    open("销售单", [&](FrmSales& w) {
        fill(w);
        // While the flag is set, a second save returns false at once with no box and no row.
        w.SaveRunning = true;
        EXPECT_FALSE(w.SaveBill());   // no box, no row
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICSales")), QStringLiteral("0"));
        w.SaveRunning = false;
        Boxes().expect(QStringLiteral("［销售单］保存成功！"));
        EXPECT_TRUE(w.SaveBill());
        // A finished save clears the flag again.
        EXPECT_FALSE(w.SaveRunning);
        Boxes().answer(vbYes);
    });
}

// A sale begun before another workstation closed its period is refused when it is saved and
// writes nothing, not even a number; a sale begun afterwards goes into the new period.
TEST_F(SaleSaveWindowTest, ASaleBegunBeforeThePeriodWasClosedElsewhereIsRefused)
{
    // The account set starts at 202603.
    StartAccountSetAt(conn(), 202603);
    open("销售单", [&](FrmSales& w) {
        fill(w);
        const QString number = w.txtField[3]->text();
        // Another connection closes 202603, moving the set to 202604.
        EXPECT_EQ(ClosePeriodElsewhere(conn(), 202603), 202604);
        // F2 saves; the closed-period refusal is expected, with nothing written.
        ExpectClosedPeriodRefusal(conn(), QStringLiteral("提示"), 202604, [&] { pressF(&w, 2); });
        // the bill stays as it was typed
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("202603"));
        EXPECT_EQ(w.txtField[3]->text(), number);
        EXPECT_EQ(w.Lines.Count(), 1);
        Boxes().answer(vbYes);   // leaving the bill unsaved
    });

    open("销售单", [&](FrmSales& w) {
        // A window opened after the close starts in 202604.
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("202604"));
        fill(w);
        Boxes().expect(QStringLiteral("［销售单］保存成功！"));
        pressF(&w, 2);
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT FPeriod FROM ICSales")), QStringList({"202604"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT FPeriod FROM CAGathering")), QStringList({"202604"}));
}

// ---- several workstations at once ---------------------------------------------------------

constexpr int ChildSales = 25;

// How long a slow sale keeps the file after its header row: longer than SQLite's longest pause
// between two looks at a busy file (a tenth of a second).
constexpr int SlowSaleMs = 150;

// Makes every sale on `conn` keep the file `ms` longer after its header row, as a slow save would:
// a trigger of this connection alone (the file is not changed) calls a function that sleeps.
bool slowDownSales(db::Connection& conn, int ms)
{
    // Static because SQLite keeps only a pointer to it as the function's user data, so it must
    // outlive this call; one value serves the whole process.
    static int pause = 0;
    pause = ms;
    // No captures, so the lambda converts to the plain function pointer SQLite takes.
    const auto sleep = [](sqlite3_context* context, int, sqlite3_value**) {
        QThread::msleep(*static_cast<int*>(sqlite3_user_data(context)));
    };
    sqlite3* h = conn.Handle();
    return sqlite3_create_function_v2(h, "slow_sale", 0, SQLITE_UTF8, &pause, sleep, nullptr, nullptr, nullptr)
               == SQLITE_OK
           && sqlite3_exec(h, "CREATE TEMP TRIGGER slow_sale AFTER INSERT ON main.ICSales BEGIN SELECT slow_sale(); END",
                           nullptr, nullptr, nullptr)
                  == SQLITE_OK;
}

// What a child process does: `count` sales at workstation `pos`, each of two lines, one of them
// paid 1.00 from the shared card 0001. A negative count runs until the process is killed. With
// `holdMs`, each sale keeps the file that long after its header row. A sale refused as busy after
// the whole wait is saved again; each attempt is told to the test, the first from before the
// child says it is ready.
int childSaves(const QString& file, const QString& pos, int count, int holdMs)
{
    QFileInfo info(file);
    // The child points the program's data path and file name at the test's file before opening it.
    G().DataPath = info.absolutePath();
    G().AisDbName = info.fileName();
    // Exit code 2 for a setup failure, 1 for a failed save, 0 when all sales are saved.
    if (!OpenAisDB().isEmpty() || !LoadAisSettings())
        return 2;
    if (holdMs > 0 && !slowDownSales(AisConnection(), holdMs))
        return 2;
    // The child reads its settings from the file, not from the fixture.
    const SaleWriteSettings s = SaleWriteSettings::Read();
    bool ready = false;
    for (int i = 1; count < 0 || i <= count; ++i) {
        SaleBill in = cardSale();
        in.PosNo = pos;
        // Numbers like XS-01-000001: padded to six digits and prefixed by the workstation, so
        // workstations never share a number.
        in.Number = QStringLiteral("XS-%1-%2").arg(pos).arg(i, 6, 10, QLatin1Char('0'));
        // Two lines: 10 × 2 = 20 and 5 × 2 = 10 make 30, paid 29 in cash and 1 from the shared
        // card.
        in.Amount = in.Receivable = M("30");
        in.Payments[GatherRowCash] = M("29");
        in.Payments[GatherRowCard] = M("1");
        in.Points = D("1");
        in.Lines.push_back(goodsLine("A01", "可乐", "5", "2", "5"));
        const SaleWriteResult r = SaveAgainAfterTheWholeWait(
            [&] {
                // std::exchange returns the previous false only on the first attempt, so ready is
                // told once, before the first write.
                if (!std::exchange(ready, true))
                    TellReady();
                return WriteSale(in, s);
            },
            [](const SaleWriteResult& r) { return r.ok() ? QString() : r.StepMessage + QStringLiteral("\r\n") + r.Detail; });
        if (!r.ok()) {
            std::fprintf(stderr, "%s %s\n", qPrintable(r.StepMessage), qPrintable(r.Detail));
            return 1;
        }
    }
    return 0;
}

// Run as a child process by the tests below (the executable re-run with this test alone).
TEST(SaleSaveChild, Saves)
{
    const QString file = qEnvironmentVariable("SALESAVE_CHILD_FILE");
    if (file.isEmpty())
        GTEST_SKIP() << "only as a child process";
    // std::_Exit does not flush stdio buffers, so output meant for the parent is flushed by hand
    // first.
    std::fflush(stdout);
    std::_Exit(childSaves(file, qEnvironmentVariable("SALESAVE_CHILD_POS"),
                          qEnvironmentVariableIntValue("SALESAVE_CHILD_COUNT"),
                          qEnvironmentVariableIntValue("SALESAVE_CHILD_HOLD_MS")));
}

class SaleSaveProcessTest : public SaleSaveTest {
protected:
    void SetUp() override
    {
        SaleSaveTest::SetUp();
        // Workstations 02 to 06 for the children.
        exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName) VALUES ('02', '二号'), ('03', '三号'), ('04', '四号'), "
                            "('05', '五号'), ('06', '六号')"));
        // The card holds 75 (3 × 25), exactly what three children of 25 sales each take at 1 per
        // sale.
        exec(QStringLiteral("UPDATE MMCard SET FMoney = ? WHERE FCardNo = '0001'"), {3 * ChildSales});
        // The test's own connection is closed so the children find the file free.
        closeOwn();
        ResetAisConnection();
    }

    std::unique_ptr<QProcess> child(const QString& pos, int count, int holdMs = 0)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SALESAVE_CHILD_FILE"), aisFile);
        env.insert(QStringLiteral("SALESAVE_CHILD_POS"), pos);
        env.insert(QStringLiteral("SALESAVE_CHILD_COUNT"), QString::number(count));
        env.insert(QStringLiteral("SALESAVE_CHILD_HOLD_MS"), QString::number(holdMs));
        p->setProcessEnvironment(env);
        // The child's errors go to the test's error stream; its standard output stays readable
        // through the process.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The test executable runs again filtered to the child test, which reads its job from the
        // environment set above.
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SaleSaveChild.Saves")});
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    // Every sale is whole: its two lines, its receipts, its card row; the stock and the card
    // agree with the bills; no serial or word + number twice.
    void expectConsistent(int startMoney)
    {
        // SQLite's own check of the file after the children ran or were killed.
        EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        // Lists any sale without exactly two lines or three receipts; the last condition lists
        // every sale if card rows and sales differ in number.
        EXPECT_EQ(rows(QStringLiteral("SELECT h.FNum FROM ICSales h WHERE (SELECT COUNT(*) FROM ICSalesDetail d "
                                      "WHERE d.FGroup = h.FGroup AND d.FNum = h.FNum) <> 2 OR (SELECT COUNT(*) FROM "
                                      "CAGathering g WHERE g.FNum0 = h.FNum) <> 3 OR (SELECT COUNT(*) FROM ICCardAdd) "
                                      "<> (SELECT COUNT(*) FROM ICSales)")),
                  QStringList());
        // No line may lack its header.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICSalesDetail d WHERE NOT EXISTS (SELECT 1 FROM ICSales h "
                                       "WHERE h.FGroup = d.FGroup AND h.FNum = d.FNum)")),
                  QStringLiteral("0"));
        // Within each table no serial and no word plus number appears twice.
        for (const char* table : {"ICSales", "CAGathering", "ICCardAdd", "ICCardMark"}) {
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT FSerialNum) FROM %1").arg(QLatin1String(table))),
                      QStringLiteral("0"));
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT FGroup || '|' || FNum) FROM %1")
                                .arg(QLatin1String(table))),
                      QStringLiteral("0"));
        }
        const QString sold = QStringLiteral("COALESCE((SELECT SUM(FQty) FROM ICSalesDetail), 0)");
        // Goods started at 10 units: 10 minus all sold minus what remains must be 0.
        EXPECT_EQ(value(QStringLiteral("SELECT 10 - %1 - FQty FROM ICGoods_Stock WHERE FIncode = 'A01'").arg(sold)),
                  QStringLiteral("0"));
        // Warehouse rows began empty, so their quantities must total the negative of what was
        // sold.
        EXPECT_EQ(value(QStringLiteral("SELECT COALESCE((SELECT SUM(FQty) FROM ICStorage), 0) + %1").arg(sold)),
                  QStringLiteral("0"));
        // Each sale takes 1 from card 0001, so its balance plus the number of sales returns the
        // starting money.
        EXPECT_EQ(value(QStringLiteral("SELECT FMoney + (SELECT COUNT(*) FROM ICSales) - ? FROM MMCard WHERE FCardNo = '0001'"),
                        {startMoney}),
                  QStringLiteral("0"));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM MMCard WHERE FMoney < 0")), QStringLiteral("0"));
    }
};

TEST_F(SaleSaveProcessTest, WorkstationsSavingAtOnceOnOneCard)
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (const char* pos : {"01", "02", "03"})
        children.push_back(child(QString::fromLatin1(pos), ChildSales));
    for (auto& p : children) {
        // ChildRoomMs sizes the wait for three children of 25 sales each.
        ASSERT_TRUE(p->waitForFinished(ChildRoomMs(3, ChildSales)));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICSales")), QString::number(3 * ChildSales));
    // All 75 sales went through: the card ends at exactly 0.
    EXPECT_EQ(value(QStringLiteral("SELECT FMoney FROM MMCard WHERE FCardNo = '0001'")), QStringLiteral("0"));
    expectConsistent(3 * ChildSales);
}

// Six workstations whose saves each keep the file longer than SQLite's longest pause between
// two looks at a busy file: every one waits its turn, and none gives up before its whole wait.
// The test holds the file itself until the first save of every workstation has been refused, which
// comes only once its whole wait is spent; then it lets go, and each saves again after the file
// came free. How long the six then keep each other waiting is the machine's business: a save may
// be refused again, but only as busy and only after the whole wait (and is then saved again).
TEST_F(SaleSaveProcessTest, SlowSavesAtSixWorkstationsAllWaitTheirTurn)
{
    constexpr int each = 3;
    // The only refusal a child may report: the header step's message with the busy text.
    const QString busyBox = QStringLiteral("存入主销货单表失败！\r\n") + BusyRefusal;
    // Eighteen on the card for six children of three sales each.
    exec(QStringLiteral("UPDATE MMCard SET FMoney = ? WHERE FCardNo = '0001'"), {6 * each});
    closeOwn();
    db::Connection holder;
    ASSERT_TRUE(holder.Open(aisFile));
    // The holder keeps the file until every child has reported a refusal.
    ASSERT_TRUE(holder.BeginTrans());
    std::vector<std::unique_ptr<QProcess>> children;
    for (const char* pos : {"01", "02", "03", "04", "05", "06"})
        children.push_back(child(QString::fromLatin1(pos), each, SlowSaleMs));
    // The file stays held until the first save of each workstation has been refused.
    std::vector<QByteArray> said(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        // Output is gathered until the child's refusal appears, each wait bounded by
        // ChildRoomMs(1, 1).
        while (!said[i].contains("workstation refused") && children[i]->waitForReadyRead(ChildRoomMs(1, 1)))
            said[i] += children[i]->readAllStandardOutput();
        ASSERT_TRUE(said[i].contains("workstation refused")) << i;
    }
    // Taken while the file is still held: a save that needs the file ends after this.
    const qint64 letGoAt = MonotonicMs();
    ASSERT_TRUE(holder.RollbackTrans());
    int saved = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(i);
        QProcess& p = *children[i];
        // The first save, refused while the test held the file, counts as one more.
        ASSERT_TRUE(p.waitForFinished(ChildRoomMs(6, each + 1)));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        const std::vector<SaveAttempt> attempts = AttemptsIn(said[i] + p.readAllStandardOutput());
        // Refused while the test held the file, then saved once it let go.
        ASSERT_FALSE(attempts.empty());
        EXPECT_FALSE(attempts.front().Saved);
        // The first attempt was refused before the file was let go.
        EXPECT_LE(attempts.front().EndedAtMs, letGoAt);
        const auto firstSaved = std::find_if(attempts.begin(), attempts.end(), [](const SaveAttempt& a) { return a.Saved; });
        if (firstSaved != attempts.end()) {
            // No save succeeded before the holder let go.
            EXPECT_GE(firstSaved->EndedAtMs, letGoAt);
        }
        int savedHere = 0;
        for (const SaveAttempt& a : attempts) {
            if (a.Saved) {
                ++savedHere;
                continue;
            }
            EXPECT_EQ(a.Refusal, busyBox);
            // A refused attempt lasted the whole wait, ConnectionWaitMs or more.
            EXPECT_GE(a.Ms, ConnectionWaitMs) << a.Refusal.toStdString();
        }
        // Each child saved exactly its three sales.
        EXPECT_EQ(savedHere, each);
        saved += savedHere;
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICSales")), QString::number(saved));
    expectConsistent(6 * each);
}

TEST_F(SaleSaveProcessTest, AChildKilledAtAnyMomentLeavesNoPartialSale)
{
    // Enough stored value that a child running without end never runs short.
    const int startMoney = 1000000;
    exec(QStringLiteral("UPDATE MMCard SET FMoney = ? WHERE FCardNo = '0001'"), {startMoney});
    closeOwn();
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // A child with a negative count saves until killed; workstations cycle 01, 02, 03, 01.
        auto p = child(QStringLiteral("0%1").arg(1 + round % 3), -1);
        // Killed at a random moment once it has begun saving.
        QByteArray said;
        // Waits up to 20 s for the child to say it is ready, which it does before its first write.
        while (!said.contains("workstation ready") && p->waitForReadyRead(20000))
            said += p->readAllStandardOutput();
        ASSERT_TRUE(said.contains("workstation ready"));
        const int before = value(QStringLiteral("SELECT COUNT(*) FROM ICSales")).toInt();
        // Polls every 10 ms, up to 20 s, until the child's first sale appears, so it is past its
        // first commit.
        for (int wait = 0; wait < 2000 && value(QStringLiteral("SELECT COUNT(*) FROM ICSales")).toInt() == before; ++wait)
            QThread::msleep(10);
        // Then a random 0 to 199 ms, landing the kill anywhere within later saves.
        QThread::msleep(QRandomGenerator::global()->bounded(200));
        ::kill(pid_t(p->processId()), SIGKILL);
        ASSERT_TRUE(p->waitForFinished(10000));
        // Whatever the moment, no half-written sale remains and the card still matches the sales.
        expectConsistent(startMoney);
        closeOwn();
        // The next round must not clash with the numbers this child used.
        exec(QStringLiteral("UPDATE ICSales SET FNum = FNum || '-%1'").arg(round));
        exec(QStringLiteral("UPDATE ICSalesDetail SET FNum = FNum || '-%1'").arg(round));
        exec(QStringLiteral("UPDATE CAGathering SET FNum0 = FNum0 || '-%1'").arg(round));
        closeOwn();
    }
    // The children were killed while they were saving, not before.
    EXPECT_GT(value(QStringLiteral("SELECT COUNT(*) FROM ICSales")).toInt(), 0);
}

} // namespace salesave_t
