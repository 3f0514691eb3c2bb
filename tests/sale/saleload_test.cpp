// Saved sales read back as values, without a window: a written sale loads as the bill that was
// written (in the window's direction), paging runs in saved order within the period and the
// word, the lines stay with their own sale, and a failed read says which step failed.
#include "core/dbconn.h"
#include "sale/saleload.h"
#include "sale/salemoney.h"
#include "sale/salewrite.h"
#include "salefixture.h"

namespace saleload_t {

using namespace testing_support;

// M reads a money text through AmountOf and D parses a decimal text, so every case below can be
// written as short literals.
vb::Currency M(const char* text) { return AmountOf(QString::fromUtf8(text)); }
bills::Decimal D(const char* text) { return bills::Decimal::fromText(QString::fromUtf8(text)); }

// The fixture extends SaleWindowTest with a storage, stock figures for the existing goods, a
// counted goods S01, and counts and limits on card 0001. It then opens the connection that
// LoadSale reads through, so each test only has to add sales.
class SaleLoadTest : public SaleWindowTest {
protected:
    void SetUp() override
    {
        SaleWindowTest::SetUp();
        // '001' is the storage number that written() puts on its bill.
        exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('001', '总仓', 'N')"));
        // Every goods row present at this point gets stock 10, amount 50, average price 5 and
        // stock flag -1, and the loaded A01 lines are then expected to be Stocked; the cost of 5
        // set by line() matches this average price.
        exec(QStringLiteral("UPDATE ICGoods_Stock SET FQty = 10, FIamt = 50, FAvgInprc = 5, FStockFlag = -1"));
        // S01 is inserted after the update, so it keeps stock flag 0 and property 2; the lines
        // test expects its line to be Counted() and not Stocked.
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FGoodsPropertyNo, FStockFlag) "
                            "VALUES ('S01', '洗车', '次', 30, 2, 0)"));
        // Card 0001 holds five counts of S01.
        exec(QStringLiteral("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty) VALUES ('0001', 'S01', 5)"));
        // The limits match the card fields that the discounted card case writes: MaxMoney 1000 and
        // SumMark 800.
        exec(QStringLiteral("UPDATE MMCard SET FMaxMoney = 1000, FSumMark = 800 WHERE FCardNo = '0001'"));
        // OpenAisDB answers an empty text on success; the ASSERT stops the test before any load
        // touches AisConnection.
        ASSERT_EQ(OpenAisDB(), QString());
    }
    void TearDown() override
    {
        // The connection opened last in SetUp is closed first, before the base fixture tears down.
        ResetAisConnection();
        SaleWindowTest::TearDown();
    }

    // A header row as a save leaves it, with only the key, and one line.
    void saved(int serial, int period, const char* word, const char* number, const char* code = "A01")
    {
        // Only the key fields and a fixed date are stored, so paging results depend only on
        // serial, period, word and number.
        exec(QStringLiteral("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate) VALUES (?, ?, ?, ?, "
                            "'2026-03-05 10:20:30')"),
             {vb::Variant(serial), vb::Variant(period), vb::Variant(QString::fromUtf8(word)),
              vb::Variant(QString::fromUtf8(number))});
        // FSerialNum here is the line's own position, always 1, not the header's serial; the line
        // is 1 × 10 with cost 5, and FRebateRate -1 stands for "no discount", as the lines test
        // shows.
        exec(QStringLiteral("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt, "
                            "FInprc, FSnprcOriginal, FMark, FRebateRate, FBJ) VALUES (1, ?, ?, ?, ?, 10, 1, 10, 5, 10, "
                            "0, -1, '')"),
             {vb::Variant(period), vb::Variant(QString::fromUtf8(word)), vb::Variant(QString::fromUtf8(number)),
              vb::Variant(QString::fromUtf8(code))});
    }

    // An empty op with a word and number looks up that exact sale; with no number it gives the
    // first. Serial is the starting point for NEXT and PREV, and the target for GOTO.
    static SaleLoadResult load(const char* op, const char* period, const char* word, const char* number,
                               qint32 serial = 0, SaleLoadSettings settings = {})
    {
        SavedSaleQuery q;
        q.Operation = QString::fromUtf8(op);
        q.Period = QString::fromUtf8(period);
        q.Word = QString::fromUtf8(word);
        q.Number = QString::fromUtf8(number);
        q.Serial = serial;
        return LoadSale(AisConnection(), q, settings);
    }
};

// One price text fills Price, ListPrice and NetPrice, so a plain line carries no discount.
SaleLine line(const char* code, const char* price, const char* qty)
{
    SaleLine l;
    l.Code = QString::fromUtf8(code);
    l.Price = l.ListPrice = M(price);
    l.NetPrice = D(price);
    l.Qty = D(qty);
    l.Cost = M("5");
    return l;
}

// The base bill is a cash sale of 2 × 10 = 20 in period 202603 with cost 10 (2 × 5); each case
// changes its own copy.
SaleBill written()
{
    SaleBill in;
    in.Period = 202603;
    in.Word = QStringLiteral("销");
    in.Number = QStringLiteral("XS-01-202603140001");
    in.Date = QStringLiteral("2026-03-14 10:20:30");
    in.Counterpart = QStringLiteral("C1");
    in.Operator = QStringLiteral("张三");
    in.PosNo = QStringLiteral("01");
    in.StorageNo = QStringLiteral("001");
    in.Note = QStringLiteral("午市");
    in.EmployeeNo = QStringLiteral("E1");
    in.Salesperson = QStringLiteral("李四");
    in.AmountBefore = M("20");
    in.Amount = in.Receivable = in.Payments[GatherRowCash] = M("20");
    in.Cost = M("10");
    in.Lines = {line("A01", "10", "2")};
    // Set because the loaded A01 line is expected to be Stocked.
    in.Lines[0].Stocked = true;
    return in;
}

// What a save keeps of a bill comes back as it was written, read in the window that wrote it:
// the signs of a return and of a points exchange are undone, the payment split keeps its kinds,
// the line keeps its list price, rate and points beside the price charged.
TEST_F(SaleLoadTest, AWrittenSaleLoadsAsTheBillThatWasWritten)
{
    // A case is a trace name and a lambda that alters the base bill before it is written.
    struct Case {
        const char* name;
        std::function<void(SaleBill&)> arrange;
    };
    const Case cases[] = {
        {"cash with change", [](SaleBill& b) {
             // 50 in cash against a receivable of 20 leaves 30 in change.
             b.Payments[GatherRowCash] = M("50");
             b.Change = M("30");
         }},
        {"a discounted card sale paid in three kinds, rounded off, with points",
         [](SaleBill& b) {
             // Within each word every case's number is different, so the lookup by word and number
             // finds only the sale this case wrote.
             b.Number = QStringLiteral("XS-01-202603140002");
             b.CardNo = QStringLiteral("0001");
             b.Card.Money = M("50");
             b.Card.SumMark = D("800");
             b.Card.MaxMoney = M("1000");
             b.Card.TypeNo = QStringLiteral("1");
             b.Card.ValveMark = D("-1");
             b.RebateRate = QStringLiteral("92.5");
             b.Lines = {line("A01", "10", "2"), line("A01", "9.99", "1.5")};
             b.Lines[0].RebateRate = D("90");
             b.Lines[0].NetPrice = D("9");
             b.Lines[0].Points = D("1.25");
             b.Lines[1].Note = QStringLiteral("冰");
             b.AmountBefore = M("34.985");
             // 32.36 minus a round-off of 0.36 leaves a receivable of 32, paid as 10 + 20 + 2, so
             // there is no change.
             b.Amount = M("32.36");
             b.RoundOff = M("0.36");
             b.Receivable = M("32");
             b.Payments[GatherRowCash] = M("10");
             b.Payments[GatherRowCard] = M("20");
             b.Payments[GatherRowAccount] = M("2");
             b.Change = M("0");
             b.Points = D("3.25");
         }},
        {"a return, stored negative", [](SaleBill& b) {
             // Direction -1 makes the write store the sale negative; the load below reads it back
             // with the same direction and expects the written positive values.
             b.Word = QStringLiteral("退销");
             b.Number = QStringLiteral("TX-01-202603140001");
             b.Direction = -1;
             b.Lines[0].Points = D("2");
         }},
        {"a points exchange on the card", [](SaleBill& b) {
             b.Word = QStringLiteral("兑");
             b.Number = QStringLiteral("DH-01-202603140001");
             // MarkDirection -1 with line points of -30 and bill points of 30: an exchange with no
             // money in it.
             b.MarkDirection = -1;
             b.CardNo = QStringLiteral("0001");
             b.Card.SumMark = D("800");
             b.Card.Money = M("50");
             b.Card.ValveMark = D("-1");
             b.Points = D("30");
             b.Amount = b.AmountBefore = b.Receivable = b.Payments[GatherRowCash] = M("0");
             b.Lines[0].Points = D("-30");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaleBill in = written();
        c.arrange(in);
        const SaleWriteResult w = WriteSale(in, SaleWriteSettings());
        ASSERT_TRUE(w.ok()) << w.StepMessage.toStdString() << " / " << w.Detail.toStdString();

        // Reading with the case's own direction and mark direction is what undoes the stored
        // signs.
        SaleLoadSettings s;
        s.Direction = in.Direction;
        s.MarkDirection = in.MarkDirection;
        // Period 202603 matches in.Period, which bounds the lookup by word and number.
        const SaleLoadResult r = load("", "202603", in.Word.toUtf8().constData(), in.Number.toUtf8().constData(), 0, s);
        ASSERT_TRUE(r.ok()) << r.StepMessage.toStdString();
        const SaleBill& b = r.Bill;
        EXPECT_EQ(b.Serial, w.Serial);
        EXPECT_EQ(b.Period, 202603);
        EXPECT_EQ(b.Number, in.Number);
        EXPECT_EQ(b.Date, in.Date);
        EXPECT_EQ(b.Counterpart, QStringLiteral("C1"));
        EXPECT_EQ(b.Note, in.Note);
        EXPECT_EQ(b.EmployeeNo, QStringLiteral("E1"));
        EXPECT_EQ(b.Salesperson, QStringLiteral("李四"));
        EXPECT_EQ(b.Operator, QStringLiteral("张三"));
        EXPECT_EQ(b.CardNo, in.CardNo);
        EXPECT_EQ(b.RebateRate, in.RebateRate);
        EXPECT_EQ(b.Amount, in.Amount);
        EXPECT_EQ(b.AmountBefore, in.AmountBefore);
        EXPECT_EQ(b.Cost, in.Cost);
        EXPECT_EQ(b.RoundOff, in.RoundOff);
        EXPECT_EQ(b.Points, in.Points);
        // value_or treats an absent value on either side as a default Currency, so an unset and a
        // default card balance compare equal.
        EXPECT_EQ(b.Card.Money.value_or(vb::Currency{}), in.Card.Money.value_or(vb::Currency{}));
        EXPECT_EQ(b.Card.SumMark, in.Card.SumMark);
        // All eight payment rows are compared, including those a case never set.
        for (std::size_t row = 0; row < 8; ++row)
            EXPECT_EQ(b.Payments[row], in.Payments[row]) << "payment row " << row;
        EXPECT_EQ(b.Change.value_or(vb::Currency{}), in.Change.value_or(vb::Currency{}));
        EXPECT_EQ(b.Receivable, in.Receivable);
        // TotalQty is expected to be the sum of the written quantities, for example 2 + 1.5 = 3.5
        // in the card case.
        EXPECT_EQ(b.TotalQty, [&] {
            bills::Decimal sum;
            for (const SaleLine& l : in.Lines)
                sum = sum + l.Qty;
            return sum;
        }());
        ASSERT_EQ(b.Lines.size(), in.Lines.size());
        for (std::size_t i = 0; i < in.Lines.size(); ++i) {
            SCOPED_TRACE(i);
            const SaleLine& got = b.Lines[i];
            const SaleLine& put = in.Lines[i];
            EXPECT_EQ(got.Code, put.Code);
            // line() leaves Name and Unit empty, so these values come from the A01 goods row.
            EXPECT_EQ(got.Name, QStringLiteral("可乐"));
            EXPECT_EQ(got.Unit, QStringLiteral("瓶"));
            EXPECT_EQ(got.Price, put.Price);
            EXPECT_EQ(got.Qty, put.Qty);
            // The line amount is rebuilt as price × quantity at two places, so the second card
            // line gives 9.99 × 1.5 = 14.985 rounded; the return case also gets it back positive.
            EXPECT_EQ(got.Amount, (bills::Decimal::fromMoney(put.Price) * put.Qty).money(2));
            EXPECT_EQ(got.NetPrice, put.NetPrice);
            EXPECT_EQ(got.RebateRate, put.RebateRate);
            EXPECT_EQ(got.Points, put.Points);
            EXPECT_EQ(got.Cost, put.Cost);
            EXPECT_EQ(got.Note, put.Note);
            EXPECT_TRUE(got.Stocked);
        }
    }
}

// Paging runs in saved (serial) order, within the period asked for ("*": every period) and the
// word when one is given; a step beyond the ends finds nothing; by word and number the period
// bounds the search; the texts reach the queries bound.
TEST_F(SaleLoadTest, PagingKeepsSavedOrderWithinPeriodAndWord)
{
    // Serial 1 stands alone in 202602. Serial 3 is the only return in 202603. D (serial 5) is
    // inserted before E (serial 4), so serial order and insertion order differ, as do serial order
    // and number order.
    saved(1, 202602, "销", "A");
    saved(2, 202603, "销", "B");
    saved(3, 202603, "退销", "C");
    saved(5, 202603, "销", "D");
    saved(4, 202603, "销", "E");
    // A case names the query and the number expected. For example, NEXT in 202603 for word 销 from
    // serial 2 skips the return at 3 and stops at serial 4, number E.
    struct Case {
        const char* op;
        const char* period;
        const char* word;
        const char* number;
        qint32 serial;
        const char* found;   // "": nothing
    } cases[] = {
        {"TOP", "202603", "", "", 0, "B"},
        {"top", "*", "", "", 0, "A"},
        {"", "202603", "", "", 0, "B"},          // nothing asked: the first
        {"END", "202603", "", "", 0, "D"},
        {"END", "202602", "销", "", 0, "A"},
        {"END", "202603", "退销", "", 0, "C"},
        {"NEXT", "202603", "", "", 2, "C"},
        {"NEXT", "202603", "销", "", 2, "E"},     // the return in between is another word
        {"NEXT", "*", "销", "", 1, "B"},          // across periods
        {"NEXT", "202603", "销", "", 1, "B"},
        {"NEXT", "202603", "销", "", 5, ""},
        {"PREV", "202603", "销", "", 4, "B"},
        {"PREV", "202603", "销", "", 2, ""},
        {"PREV", "*", "销", "", 2, "A"},
        {"GOTO", "202603", "", "", 3, "C"},       // another word: by serial
        {"GOTO", "202602", "", "", 3, ""},
        {"", "202603", "销", "E", 0, "E"},
        {"", "202603", "销", "A", 0, ""},         // A is in another period
        {"", "*", "销", "A", 0, "A"},
        {"", "*", "退销", "B", 0, ""},
        {"", "*", "销' OR '1'='1", "A", 0, ""},
        {"TOP", "*", "销' OR '1'='1", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.period + " " + c.word + " " + c.number + " "
                     + std::to_string(c.serial));
        // The saved rows are never changed between cases, so each case stands alone.
        const SaleLoadResult r = load(c.op, c.period, c.word, c.number, c.serial);
        if (*c.found) {
            ASSERT_TRUE(r.ok()) << r.StepMessage.toStdString() << r.Detail.toStdString();
            EXPECT_EQ(r.Bill.Number, QString::fromUtf8(c.found));
        } else {
            // A miss has to come back as NotFound, not Failed. The last two cases show that a word
            // carrying a quote and an OR clause is matched as a plain value and finds nothing.
            EXPECT_EQ(r.outcome, SaleLoadResult::Outcome::NotFound);
        }
    }
}

// A sale's lines are its own (period, word and number), in the order saved, read in the
// window's direction; a line whose goods are gone keeps its code and moves no stock, a line
// saved without a discount (−1) has none, a count line keeps its mark.
TEST_F(SaleLoadTest, LinesAreTheSalesOwnInSavedOrder)
{
    // Both headers carry number R-1 in 202603 but differ in word, so the sale's line must not show
    // up among the return's lines.
    saved(7, 202603, "退销", "R-1", "A01");
    saved(9, 202603, "销", "R-1", "A01");
    // Drops the return's default line, so only the four lines written next remain.
    exec(QStringLiteral("DELETE FROM ICSalesDetail WHERE FGroup = '退销' AND FPeriod = 202603"));
    // The rows are stored negative as a return. They are: a counted S01 line marked used, a line
    // for goods code GONE that has no goods row, a fractional A01 line, and a 202602 line that
    // lies outside the period asked for.
    exec(QStringLiteral("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt, "
                        "FInprc, FNote, FFlag, FSnprcOriginal, FMark, FRebateRate, FBJ) VALUES "
                        "(1, 202603, '退销', 'R-1', 'S01', 30, -1.5, -45, 0, '', 'Y', 30, 0, -1, '计次'), "
                        "(2, 202603, '退销', 'R-1', 'GONE', 8.5, -2, -17, 3, '旧货', 'N', 10, -1.5, 85, ''), "
                        "(3, 202603, '退销', 'R-1', 'A01', 10, -0.333, -3.33, 5, '', 'N', 10, 0, -1, ''), "
                        "(4, 202602, '退销', 'R-1', 'A01', 10, -9, -90, 5, '', 'N', 10, 0, -1, '')"));
    SaleLoadSettings s;
    // Direction -1 flips the stored negatives; AmountDecimals 3 sets the places used for line
    // amounts.
    s.Direction = -1;
    s.AmountDecimals = 3;
    const SaleLoadResult r = load("", "202603", "退销", "R-1", 0, s);
    ASSERT_TRUE(r.ok());
    // Three lines, not four: the 202602 line is left out by the period.
    ASSERT_EQ(r.Bill.Lines.size(), 3u);
    const SaleLine& count = r.Bill.Lines[0];
    EXPECT_EQ(count.Code, QStringLiteral("S01"));
    // Stocked is false because S01 was inserted with stock flag 0.
    EXPECT_TRUE(count.Counted());
    EXPECT_FALSE(count.Stocked);
    EXPECT_EQ(count.UsedMark, QStringLiteral("Y"));
    EXPECT_EQ(count.Qty, D("1.5"));
    EXPECT_EQ(count.Amount, M("45"));
    // The stored rate of -1 loads as no discount at all, rather than as a value.
    EXPECT_FALSE(count.RebateRate.has_value());
    // No goods row means no name and no stock; Price comes from FSnprcOriginal 10, NetPrice from
    // FSnprc 8.5, Points from FMark -1.5 flipped to 1.5, and Cost from FInprc 3.
    const SaleLine& gone = r.Bill.Lines[1];
    EXPECT_EQ(gone.Code, QStringLiteral("GONE"));
    EXPECT_EQ(gone.Name, QString());
    EXPECT_FALSE(gone.Stocked);
    EXPECT_EQ(gone.Price, M("10"));
    EXPECT_EQ(gone.NetPrice, D("8.5"));
    EXPECT_EQ(gone.RebateRate, D("85"));
    EXPECT_EQ(gone.Points, D("1.5"));
    EXPECT_EQ(gone.Cost, M("3"));
    EXPECT_EQ(gone.Note, QStringLiteral("旧货"));
    const SaleLine& third = r.Bill.Lines[2];
    EXPECT_TRUE(third.Stocked);
    EXPECT_EQ(third.Qty, D("0.333"));
    EXPECT_EQ(third.Amount, M("3.33"));   // 10 × 0.333 to three places
    // 1.5 + 2 + 0.333 = 3.833.
    EXPECT_EQ(r.Bill.TotalQty, D("3.833"));
}

// A failed read names its step, carries the database's description, and after the header was
// read keeps it.
TEST_F(SaleLoadTest, AFailedReadNamesItsStep)
{
    saved(1, 202603, "销", "S-1");
    // With the view gone, the header read still succeeds and the line read after it fails.
    exec(QStringLiteral("DROP VIEW SalesDetail"));
    // TOP over every period reaches the only header, S-1.
    SaleLoadResult r = load("TOP", "*", "", "");
    EXPECT_EQ(r.outcome, SaleLoadResult::Outcome::Failed);
    EXPECT_EQ(r.StepMessage, QStringLiteral("程序在执行打开指定单号明细表操作时发生错误。"));
    EXPECT_FALSE(r.Detail.isEmpty());
    // The header already read is kept in the result, with its number and no lines.
    EXPECT_TRUE(r.HeaderRead);
    EXPECT_EQ(r.Bill.Number, QStringLiteral("S-1"));
    EXPECT_TRUE(r.Bill.Lines.empty());

    SaleLoadSettings s;
    // An unknown header table makes the first query fail, so no header is read.
    s.HeaderTable = QStringLiteral("NoSuchTable");
    r = load("TOP", "*", "", "", 0, s);
    EXPECT_EQ(r.StepMessage, QStringLiteral("程序在执行OPTION操作时发生错误。"));
    EXPECT_FALSE(r.HeaderRead);
    // The lookup by word and number fails at its own step, with a different message from the TOP
    // query above.
    r = load("", "*", "销", "S-1", 0, s);
    EXPECT_EQ(r.StepMessage, QStringLiteral("程序在执行打开指定单号操作时发生错误。"));
    EXPECT_EQ(r.outcome, SaleLoadResult::Outcome::Failed);
}

} // namespace saleload_t
