// Stock posting with the moving average, and the one stock-bill save on the purchase bill:
// every row of the bill, the supplier account, Stock, ICStorage and the bill words checked.
#include "goods/stockposting.h"
#include "schema/accountset_fixture.h"
#include "stock/stocksave.h"

using namespace stock;
using testing_support::AccountSetTest;

namespace stocksave_t {

QString u8(const char* s) { return QString::fromUtf8(s); }
// Turns decimal text into a currency at four places, the form prices and amounts take in the stock
// lines.
vb::Currency money(const char* s) { return bills::Decimal::fromText(QString::fromUtf8(s)).money(4); }
// A quantity keeps every digit of its text; any rounding happens in the code under test.
bills::Decimal qty(const char* s) { return bills::Decimal::fromText(QString::fromUtf8(s)); }

// Calls the posting functions directly on the connection, one item per case, so each case starts
// from its own stock row.
class StockPosting : public AccountSetTest {
protected:
    // An item with `onHand` at `value` (average `average`), and optionally its row in warehouse 001.
    void item(const char* code, const char* onHand, const char* value, const char* average, const char* held = nullptr)
    {
        // The item starts unused ('N'). The warehouse row's amount is 1, so the results show it
        // restated as quantity × new average rather than added to.
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FQty, FIamt, FAvgInprc, FFlag) VALUES (?, ?, ?, ?, ?, 'N')"),
             {u8(code), u8(code), qty(onHand).toDouble(), money(value), money(average)});
        if (held)
            exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) "
                                "VALUES (?, '001', ?, 1, 0, 0, 'N')"),
                 {u8(code), qty(held).toDouble()});
    }
};

TEST_F(StockPosting, ReceiptsMoveTheAverageAndRestateTheWarehouse)
{
    struct Case {
        const char* name;
        const char* onHand;
        const char* value;
        const char* average;
        const char* held;   // the warehouse row before; nullptr: none
        int direction;
        const char* q;
        const char* price;
        const char* amount;
        const char* stock;  // FQty|FIamt|FAvgInprc|FInprc|FFlag after
        const char* store;  // FQty|FIamt|FQty0|FIamt0|FFlag of the warehouse row after
    };
    // Take "receipt onto stock": 10 at 100 plus 5 at 60 gives 15 at 160, average 160 / 15 =
    // 10.6667, last price 12. The warehouse goes to 6 + 5 = 11 at 11 × 10.6667 = 117.33. In the
    // last case Stock is rounded, 3.005 to 3.01 and 10.005 to 10.01. The average 10.01 / 3.01 =
    // 3.3256 comes from those rounded values, while the warehouse keeps 1.005 unrounded, at 1.005
    // × 3.3256 = 3.34.
    const Case cases[] = {
        {"first receipt", "0", "0", "0", nullptr, 1, "3", "2.5", "7.5", "3|7.5|2.5|2.5|Y", "3|7.5|0|0|N"},
        {"receipt onto stock", "10", "100", "10", "6", 1, "5", "12", "60", "15|160|10.6667|12|Y", "11|117.33|0|0|N"},
        {"return below the average", "10", "100", "10", "6", -1, "5", "12", "60", "5|40|8|12|Y", "1|8|0|0|N"},
        {"return that empties the stock", "10", "100", "10", "10", -1, "10", "12", "120", "0|-20|10|12|Y", "0|0|0|0|N"},
        {"return of more than is on hand", "2", "20", "10", nullptr, -1, "5", "10", "50", "-3|-30|10|10|Y",
         "-5|-50|0|0|N"},
        {"fractions rounded half away from zero", "3", "10", "3.3333", "1", 1, "0.005", "1", "0.005",
         "3.01|10.01|3.3256|1|Y", "1.005|3.34|0|0|N"},
    };
    // Two places for quantity and amount and four for the average, as the results show.
    const goods::StockPlaces places{2, 2, 4};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh code per case keeps the cases apart in the same tables.
        const QString code = QStringLiteral("G%1").arg(++n);
        item(code.toUtf8().constData(), c.onHand, c.value, c.average, c.held);
        const goods::StockMovement line{code, QStringLiteral("001"), c.direction, qty(c.q), money(c.amount),
                                        money(c.price), QStringLiteral("N")};
        const auto failure = goods::PostStockLine(conn(), line, places);
        // On failure the failed step and its description are printed.
        ASSERT_FALSE(failure) << failure->Step.toStdString() << failure->Description.toStdString();
        EXPECT_EQ(value("SELECT FQty, FIamt, FAvgInprc, FInprc, FFlag FROM Stock WHERE FIncode = ?", {code}), u8(c.stock));
        EXPECT_EQ(value("SELECT FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage WHERE FIncode = ?", {code}),
                  u8(c.store));
    }
}

TEST_F(StockPosting, LinesOfOneItemFollowEachOtherAndAUsedItemKeepsItsMark)
{
    item("A", "10", "100", "10");
    const goods::StockPlaces places{2, 2, 4};
    // The code " A " with blanks matches item A. The line's mark "Y" leaves the item's 'N' as it
    // is, whereas lines marked "N" set it to Y.
    goods::StockMovement line{QStringLiteral(" A "), QStringLiteral("002"), 1, qty("5"), money("60"), money("12"),
                              QStringLiteral("Y")};
    ASSERT_FALSE(goods::PostStockLine(conn(), line, places));
    line.Qty = qty("5");
    line.Amount = money("40");
    line.Price = money("8");
    // 15 at 160 plus 5 at 40 gives 20 at 200, average 10, last price 8.
    ASSERT_FALSE(goods::PostStockLine(conn(), line, places));
    // the second line starts from the first one's result; the mark stays as it was
    EXPECT_EQ(value("SELECT FQty, FIamt, FAvgInprc, FInprc, FFlag FROM Stock WHERE FIncode = 'A'"), "20|200|10|8|N");
    // Warehouse 002 had no row: the first line makes it at 5 × 10.6667 = 53.33, and the second
    // restates it to 10 × 10 = 100.
    EXPECT_EQ(value("SELECT FQty, FIamt FROM ICStorage WHERE FIncode = 'A' AND FStorageNo = '002'"), "10|100");
}

TEST_F(StockPosting, AnUnknownOrUnstockedCodeIsItsOwnFailure)
{
    // Goods property 2 makes S1 unstocked, so it fails with the same step as a code that does not
    // exist.
    exec("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo) VALUES ('S1', '洗车', 2)");
    // The quoted code is matched as plain text and finds nothing.
    for (const char* code : {"NONE", "S1", "x' OR '1'='1"}) {
        const goods::StockMovement line{u8(code), QStringLiteral("001"), 1, qty("1"), money("1"), money("1"), {}};
        const auto failure = goods::PostStockLine(conn(), line, {2, 2, 4});
        ASSERT_TRUE(failure) << code;
        EXPECT_EQ(failure->Step, u8("库存商品编码不存在！"));
        EXPECT_EQ(failure->Description, QString());
    }
    // No failing code leaves a warehouse row behind.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICStorage"), "0");
}

TEST_F(StockPosting, IssuesLeaveAtTheLineCostAndKeepTheLastPurchasePrice)
{
    struct Case {
        const char* name;
        int direction;
        const char* q;
        const char* cost;
        const char* stock;   // FQty|FIamt|FAvgInprc|FInprc|FFlag after
        const char* store;   // FQty|FIamt of warehouse 001 after
    };
    // Every item starts at 10 for 100, with last price 7. Direction 1 issues: 4 at cost 10 takes
    // off 40, leaving 6 at 60. Issuing all 10 at cost 12 leaves 100 − 120 = -20, and the average
    // becomes 12. Direction -1 returns 2 × 10 = 20. The last purchase price stays 7 throughout.
    const Case cases[] = {
        {"issue at the average", 1, "4", "10", "6|60|10|7|Y", "6|60"},
        {"issue of all that is held", 1, "10", "12", "0|-20|12|7|Y", "0|0"},
        {"return", -1, "2", "10", "12|120|10|7|Y", "12|120"},
    };
    const goods::StockPlaces places{2, 2, 4};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QStringLiteral("I%1").arg(++n);
        item(code.toUtf8().constData(), "10", "100", "10", "10");
        exec(QStringLiteral("UPDATE ICGoods_Stock SET FInprc = 7 WHERE FIncode = ?"), {code});
        // The issue quantity is a double, unlike a receipt's decimal.
        const goods::IssueMovement line{code, QStringLiteral("001"), c.direction, qty(c.q).toDouble(), money(c.cost),
                                        QStringLiteral("N")};
        const auto failure = goods::PostIssueLine(conn(), line, places);
        ASSERT_FALSE(failure) << failure->Step.toStdString() << failure->Description.toStdString();
        EXPECT_EQ(value("SELECT FQty, FIamt, FAvgInprc, FInprc, FFlag FROM Stock WHERE FIncode = ?", {code}), u8(c.stock));
        EXPECT_EQ(value("SELECT FQty, FIamt FROM ICStorage WHERE FIncode = ? AND FStorageNo = '001'", {code}), u8(c.store));
    }
    // a service is only marked used; an unknown code is its own failure
    exec("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo, FFlag) VALUES ('S1', '洗车', 2, 'N')");
    // A service line only marks the item used: its quantity stays 0 and no warehouse row appears.
    ASSERT_FALSE(goods::PostIssueLine(conn(), {QStringLiteral("S1"), QStringLiteral("001"), 1, 1, money("5"), {}}, places));
    EXPECT_EQ(value("SELECT FQty, FFlag FROM ICGoods_Stock WHERE FIncode = 'S1'"), "0|Y");
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICStorage WHERE FIncode = 'S1'"), "0");
    const auto missing = goods::PostIssueLine(conn(), {QStringLiteral("NONE"), QStringLiteral("001"), 1, 1, money("5"), {}}, places);
    ASSERT_TRUE(missing);
    // The issue path words its unknown-code step differently from the receipt path.
    EXPECT_EQ(missing->Step, u8("编码不存在！"));
}

// ---- the purchase save ----------------------------------------------------------------------

class PurchaseSave : public AccountSetTest {
protected:
    QString arrangement() const override { return QStringLiteral("purchase save"); }
    // Rows the purchase cases share: S1 unused and S2 with no mark, warehouse 002 with no mark, G1
    // at 10 for 100 with average 10, and G2 empty but already used. FDecimalQty and FDecimalJE are
    // 2 and FDecimalAvgPrc is 4.
    void arrangeRows() override
    {
        exec("INSERT INTO MMCust (FNo, FName, FFlag) VALUES ('S1', '供货商甲', 'N'), ('S2', '供货商乙', NULL)");
        exec("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('002', '二库', NULL)");
        exec("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FQty, FIamt, FAvgInprc, FFlag) VALUES "
             "('G1', '可乐', '瓶', 10, 100, 10, 'N'), ('G2', '雪碧', '瓶', 0, 0, 0, 'Y')");
        exec("UPDATE MMAisSet SET FCurrPeriod = 202603, FDecimalQty = 2, FDecimalJE = 2, FDecimalAvgPrc = 4");
    }
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // The save works through the account-set connection, so it is opened here and closed in
        // TearDown before the base fixture's teardown.
        ASSERT_EQ(OpenAisDB(), QString());
        ASSERT_TRUE(LoadAisSettings());
        G().AppTitle = QStringLiteral("Korvex软件");
    }
    void TearDown() override
    {
        CloseAisDB();
        AccountSetTest::TearDown();
    }

    static StockLine line(const char* code, const char* name, const char* price, const char* q, const char* note = "")
    {
        StockLine l;
        l.Code = u8(code);
        l.Name = u8(name);
        l.Price = money(price);
        l.Qty = qty(q);
        // Price × quantity rounded to two places, e.g. 5.5 × 2 = 11.00.
        l.Amount = (bills::Decimal::fromMoney(l.Price) * l.Qty).money(2);
        l.Note = u8(note);
        l.UsedMark = QStringLiteral("N");
        return l;
    }

    // A purchase into warehouse 002 from S1 with the lines given.
    static StockBill purchase(std::vector<StockLine> lines, const char* cash = "0", bool isReturn = false)
    {
        StockBill b;
        b.BillName = isReturn ? u8("进货退货单") : u8("进货单");
        b.Word = isReturn ? u8("退进") : u8("进");
        b.Direction = isReturn ? -1 : 1;
        b.Serial = 1;
        b.Number = QStringLiteral("1");
        b.Period = 202603;
        b.Date = QStringLiteral("2026-03-05");
        b.Counterpart = QStringLiteral("S1");
        b.PartyUsedMark = QStringLiteral("N");
        b.StorageNo = QStringLiteral("002");
        b.Operator = u8("张三");
        b.Employee = u8("李四");
        b.Note = u8("月底结");
        b.Cash = money(cash);
        b.Amount = money("999");   // the total box: the save takes the lines' sum instead
        b.Lines = std::move(lines);
        return b;
    }

    // Settings are read again on every save, so a setting changed and reloaded within a case
    // applies to the next save.
    StockSaveResult save(const StockBill& b) { return SaveStockBill(b, JinHuoSpec(), StockSaveSettings::Read(JinHuoSpec())); }

    // Everything a save may have written.
    QStringList written()
    {
        QStringList out;
        out << rows("SELECT FSerialNum, FGroup, FNum, FDate, FStorageNo, FCustNo, FIamt, FPayment, FNote, F业务员, "
                    "F制单人, FFlag FROM ICJinhuo ORDER BY FSerialNum");
        out << rows("SELECT FSerialNum, FGroup, FNum, FIncode, FInprc, FQty, FIamt, FNote, FFlag FROM ICJinhuoDetail "
                    "ORDER BY FSerialNum2");
        out << rows("SELECT FSerialNum, FGroup, FNum, FSerialNum0, FGroup0, FNum0, FCustNo, FAmount, FNote FROM CAPayment "
                    "ORDER BY FSerialNum");
        out << rows("SELECT FIncode, FQty, FIamt, FAvgInprc, FFlag FROM Stock ORDER BY FIncode");
        out << rows("SELECT FIncode, FStorageNo, FQty, FIamt FROM ICStorage ORDER BY FIncode");
        out << rows("SELECT FBillType, FGroup, FSerialNumNext, FNumNext FROM MMBillGroup "
                    "WHERE FBillType IN ('进货单', '付款单') ORDER BY FBillType, FGroup");
        out << rows("SELECT FNo, FFlag FROM MMCust ORDER BY FNo");
        out << rows("SELECT FStorageNo, FFlag FROM MMStorage WHERE FStorageNo = '002'");
        return out;
    }
};

TEST_F(PurchaseSave, APurchaseWritesItsRowsTheAccountAndTheStock)
{
    const StockSaveResult r = save(purchase({line("G1", "可乐", "12", "5"), line("G2", "雪碧", "5.5", "2", "it's")}, "30"));
    ASSERT_EQ(r.outcome, StockSaveResult::Outcome::Saved) << r.Message.toStdString() << r.Detail.toStdString();
    EXPECT_EQ(r.Message, u8("［进货单］保存成功！"));
    EXPECT_EQ(r.Serial, 1);
    EXPECT_EQ(r.Number, "1");
    // The payable row holds -71 and the payment row 30. Both notes give the first goods name, with
    // 等... for more lines, then the bill note. G1 becomes 15 at 160 (average 10.6667) and G2 2 at
    // 11, and the warehouse holds G1 at 5 × 10.6667 = 53.33. Both payment words show next serial
    // 3, because the two rows took serials 1 and 2 from one sequence. 退进's next serial also moved
    // to 2. Only S1 and 002 were marked used.
    EXPECT_EQ(written(),
              QStringList({
                  "1|进|1|2026-03-05 00:00:00|002|S1|71|30|月底结|李四|张三|",
                  "1|进|1|G1|12|5|60||", "2|进|1|G2|5.5|2|11|it's|",
                  "1|应付|1|1|进|1|S1|-71|(进：可乐等...)  月底结", "2|付|1|1|进|1|S1|30|(进：可乐等...)  月底结",
                  "G1|15|160|10.6667|Y", "G2|2|11|5.5|Y",
                  "G1|002|5|53.33", "G2|002|2|11",
                  "付款单|付|3|2", "付款单|应付|3|2", "进货单|进|2|2", "进货单|退进|2|1",
                  "S1|Y", "S2|Null", "002|Y",
              }));
}

TEST_F(PurchaseSave, AReturnTurnsEverySignAndNamesItsOwnKind)
{
    const StockSaveResult r = save(purchase({line("G1", "可乐", "12", "5")}, "20", true));
    ASSERT_EQ(r.outcome, StockSaveResult::Outcome::Saved) << r.Message.toStdString() << r.Detail.toStdString();
    EXPECT_EQ(r.Message, u8("［进货退货单］保存成功！"));
    const QStringList w = written();
    // Every amount is negated: header -60 with cash -20, line quantity -5, payable +60, payment
    // -20. With a single line the note has no 等....
    EXPECT_EQ(w.mid(0, 4), QStringList({"1|退进|1|2026-03-05 00:00:00|002|S1|-60|-20|月底结|李四|张三|",
                                        "1|退进|1|G1|12|-5|-60||",
                                        "1|应付|1|1|退进|1|S1|60|(退进：可乐)  月底结",
                                        "2|付|1|1|退进|1|S1|-20|(退进：可乐)  月底结"}));
    // 10 − 5 = 5 and 100 − 60 = 40 give an average of 8.
    EXPECT_EQ(w[4], u8("G1|5|40|8|Y"));
}

TEST_F(PurchaseSave, ChecksRefuseBeforeAnythingIsWritten)
{
    const QStringList before = written();
    struct Case {
        const char* name;
        std::function<void(StockBill&)> change;
        const char* setting;
        const char* message;
        int focus;
    };
    // Rule settings are switched on only for their own case's save. A date that cannot exist has a
    // message of its own, apart from an empty date. A cash of -1 is refused against the total of
    // 60 because the signs differ.
    const Case cases[] = {
        {"no lines", [](StockBill& b) { b.Lines.clear(); }, nullptr, "没有进货明细！", 0},
        {"no serial", [](StockBill& b) { b.Serial = 0; }, nullptr, "单据顺序号未指定！", 0},
        {"no period", [](StockBill& b) { b.Period = -1; }, nullptr, "单据期间未指定！", -1},
        {"no word", [](StockBill& b) { b.Word = QStringLiteral(" "); }, nullptr, "单据字未指定！", 2},
        {"no number", [](StockBill& b) { b.Number.clear(); }, nullptr, "单据号未指定！", 3},
        {"no date", [](StockBill& b) { b.Date.clear(); }, nullptr, "单据日期未指定！", 4},
        {"no date at all", [](StockBill& b) { b.Date = QStringLiteral("2026-02-30"); }, nullptr, "输入单据日期无效。", 4},
        {"supplier required", [](StockBill& b) { b.Counterpart.clear(); }, "FInputCustRule = '必须输入'",
         "单据供应商未指定！", 600},
        {"no warehouse", [](StockBill& b) { b.StorageNo.clear(); }, nullptr, "仓库未指定！", 503},
        {"employee required", [](StockBill& b) { b.Employee.clear(); }, "FInputEmployeeRule = '必须输入'",
         "业务员未指定！", 500},
        {"cash against the total", [](StockBill& b) { b.Cash = money("-1"); }, nullptr,
         "结算金额方向与合计金额不符，请重新输入。", 7},
        {"closed year", [](StockBill&) {}, "FClosingFlag = -1", "本帐套为往年数据，不能进行进退货操作。", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting) {
            AisConnection().Execute(u8("UPDATE MMAisSet SET ") + u8(c.setting));
            ResetAisSettingsCache();
            ASSERT_TRUE(LoadAisSettings());
        }
        // Every case starts from a valid one-line bill and changes one thing.
        StockBill b = purchase({line("G1", "可乐", "12", "5")});
        c.change(b);
        const StockSaveResult r = save(b);
        EXPECT_EQ(r.outcome, StockSaveResult::Outcome::Refused);
        EXPECT_EQ(r.Message, u8(c.message));
        EXPECT_EQ(r.Focus, c.focus);
        if (c.setting) {
            // All three settings go back to 允许为空 and a FClosingFlag of 0, whichever one the case
            // changed.
            AisConnection().Execute(QStringLiteral("UPDATE MMAisSet SET FInputCustRule = '允许为空', "
                                                   "FInputEmployeeRule = '允许为空', FClosingFlag = 0"));
            ResetAisSettingsCache();
            ASSERT_TRUE(LoadAisSettings());
        }
    }
    // No refusal wrote a row or moved a counter.
    EXPECT_EQ(written(), before);
}

TEST_F(PurchaseSave, WithoutSupplierOrCashOnlyThePayableIsWritten)
{
    StockBill b = purchase({line("G1", "可乐", "12", "1")});
    b.Counterpart.clear();
    // A note of 41 characters ending in a quote.
    b.Note = QString(40, QChar(u'长')) + u'\'';
    ASSERT_EQ(save(b).outcome, StockSaveResult::Outcome::Saved);
    // Without supplier or cash only the payable row exists, with an empty customer and -12. Its
    // note is cut to 30 characters: the 8 of "(进：可乐)  " plus 22 of the note, so the quote is cut
    // off.
    EXPECT_EQ(rows("SELECT FGroup, FCustNo, FAmount, LENGTH(FNote) FROM CAPayment"), QStringList({"应付||-12|30"}));
    EXPECT_EQ(value("SELECT FNote FROM CAPayment"), u8("(进：可乐)  ") + QString(22, QChar(u'长')));
    // With no supplier on the bill, neither supplier's mark changes.
    EXPECT_EQ(rows("SELECT FNo, FFlag FROM MMCust ORDER BY FNo"), QStringList({"S1|N", "S2|Null"}));
}

TEST_F(PurchaseSave, ADuplicateSerialIsRetriedWithTheTableMaxima)
{
    // another workstation took serial 1 and number 1 of 进 without raising the counters
    exec("INSERT INTO ICJinhuo (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 202603, '进', '1'), (4, 202603, '退进', '9')");
    const StockSaveResult r = save(purchase({line("G1", "可乐", "12", "1")}));
    ASSERT_EQ(r.outcome, StockSaveResult::Outcome::Saved) << r.Message.toStdString() << r.Detail.toStdString();
    // The serial is the table maximum plus one, 4 + 1 = 5. The number is the maximum for 进 alone
    // plus one, 1 + 1 = 2; 退进's 9 does not count.
    EXPECT_EQ(r.Serial, 5);
    EXPECT_EQ(r.Number, "2");
    // The detail row's serial is its place in the bill, 1, while its group and number follow the
    // retried header.
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum FROM ICJinhuoDetail"), QStringList({"1|进|2"}));
    EXPECT_EQ(rows("SELECT FSerialNum0, FNum0 FROM CAPayment"), QStringList({"5|2"}));
}

TEST_F(PurchaseSave, AFailureAtAnyStepLeavesNothing)
{
    const QStringList before = written();
    struct Case {
        const char* name;
        const char* sabotage;
        const char* step;
    };
    // Each step is made to fail by a trigger that refuses its write.
    const Case cases[] = {
        {"header", "CREATE TEMP TRIGGER t BEFORE INSERT ON ICJinhuo BEGIN SELECT RAISE(ABORT, 'no'); END",
         "存入主进货单表失败！"},
        {"payable", "CREATE TEMP TRIGGER t BEFORE INSERT ON CAPayment BEGIN SELECT RAISE(ABORT, 'no'); END",
         "保存［付款单］表失败！"},
        {"supplier mark", "CREATE TEMP TRIGGER t BEFORE UPDATE ON MMCust BEGIN SELECT RAISE(ABORT, 'no'); END",
         "更新供应商信息表失败！"},
        {"warehouse mark", "CREATE TEMP TRIGGER t BEFORE UPDATE ON MMStorage BEGIN SELECT RAISE(ABORT, 'no'); END",
         "更新仓库信息表失败！"},
        {"second line's stock",
         "CREATE TEMP TRIGGER t BEFORE UPDATE ON ICGoods_Stock WHEN OLD.FIncode = 'G2' BEGIN SELECT RAISE(ABORT, 'no'); END",
         "更新商品库存库失败！"},
        {"second line's warehouse",
         "CREATE TEMP TRIGGER t BEFORE INSERT ON ICStorage WHEN NEW.FIncode = 'G2' BEGIN SELECT RAISE(ABORT, 'no'); END",
         "发生错误，存储仓库库存失败！"},
        {"second line's row",
         "CREATE TEMP TRIGGER t BEFORE INSERT ON ICJinhuoDetail WHEN NEW.FIncode = 'G2' BEGIN SELECT RAISE(ABORT, 'no'); END",
         "存储进货单明细表失败！"},
        {"unknown goods", "UPDATE ICGoods_Stock SET FGoodsPropertyNo = 2 WHERE FIncode = 'G2'", "库存商品编码不存在！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trigger or update must itself run, or the case would test nothing.
        ASSERT_TRUE(AisConnection().Execute(u8(c.sabotage))) << AisConnection().LastError().Description.toStdString();
        // Two lines, a supplier and cash, so the steps from the header through the second line's
        // rows are all reached.
        const StockSaveResult r = save(purchase({line("G1", "可乐", "12", "5"), line("G2", "雪碧", "5", "1")}, "10"));
        EXPECT_EQ(r.outcome, StockSaveResult::Outcome::Failed);
        EXPECT_EQ(r.Message, u8(c.step));
        // A failure rolls the transaction back; the second-line cases show that the first line's
        // stock and rows are gone too.
        EXPECT_EQ(TransState, QStringLiteral("ROLL"));
        AisConnection().Execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.t"));
        // Setting every item's property back to 1 undoes the unknown-goods case, which dropping
        // the trigger would not.
        AisConnection().Execute(QStringLiteral("UPDATE ICGoods_Stock SET FGoodsPropertyNo = 1"));
        EXPECT_EQ(written(), before);
    }
}

TEST_F(PurchaseSave, AWordWithoutCountersNamesTheHeaderStep)
{
    const QStringList before = written();
    StockBill b = purchase({line("G1", "可乐", "12", "5")});
    // X has no counter rows, so its failure is reported as the header step.
    b.Word = QStringLiteral("X");
    const StockSaveResult r = save(b);
    EXPECT_EQ(r.outcome, StockSaveResult::Outcome::Failed);
    EXPECT_EQ(r.Message, u8("存入主进货单表失败！"));
    EXPECT_EQ(written(), before);
}

} // namespace stocksave_t

namespace stocksave_t {

// ---- the production receipt save --------------------------------------------------------------

class ReceiptSave : public PurchaseSave {
protected:
    // Adds department D1, unused, as the receipt's counterpart.
    void SetUp() override
    {
        PurchaseSave::SetUp();
        AisConnection().Execute(QStringLiteral("INSERT INTO MMDept (FNo, FName, FFlag) VALUES ('D1', '车间', 'N')"));
    }

    static StockBill receipt(std::vector<StockLine> lines, bool isReturn = false)
    {
        // A receipt is the purchase bill with its own name and words and a department in place of
        // the supplier; the cash stays 0.
        StockBill b = purchase(std::move(lines), "0", isReturn);
        b.BillName = isReturn ? u8("入库退入单") : u8("入库单");
        b.Word = isReturn ? u8("退入") : u8("入");
        b.Counterpart = QStringLiteral("D1");
        return b;
    }
    StockSaveResult saveReceipt(const StockBill& b)
    {
        return SaveStockBill(b, RukuSpec(), StockSaveSettings::Read(RukuSpec()));
    }
};

TEST_F(ReceiptSave, AReceiptAndItsReturnPostAtTheirCostWithoutAccountRows)
{
    // G2 4 × 5 = 20 and G1 12 × 5 = 60 make 80; the return of one G2 at 4 makes -4.
    StockSaveResult r = saveReceipt(receipt({line("G2", "雪碧", "4", "5"), line("G1", "可乐", "12", "5")}));
    ASSERT_EQ(r.outcome, StockSaveResult::Outcome::Saved) << r.Message.toStdString() << r.Detail.toStdString();
    EXPECT_EQ(r.Message, u8("［入库单］保存成功！"));
    r = saveReceipt(receipt({line("G2", "雪碧", "4", "1")}, true));
    ASSERT_EQ(r.outcome, StockSaveResult::Outcome::Saved) << r.Message.toStdString() << r.Detail.toStdString();
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum, FStorageNo, FDeptNo, FIamt, FEmployee, FFlag FROM ICRuku"),
              QStringList({u8("1|入|1|002|D1|80|李四|"), u8("2|退入|1|002|D1|-4|李四|")}));
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FIncode, FInprc, FQty, FIamt FROM RukuDetail ORDER BY FSerialNum2"),
              QStringList({u8("1|入|G2|4|5|20"), u8("2|入|G1|12|5|60"), u8("1|退入|G2|4|-1|-4")}));
    // G2 goes from empty to 5 at 20 (average 4), then to 4 at 16 after the return. The warehouse
    // holds G2 at 4 × 4 = 16 and G1 at 5 × 10.6667 = 53.33.
    EXPECT_EQ(rows("SELECT FIncode, FQty, FIamt, FAvgInprc FROM Stock ORDER BY FIncode"),
              QStringList({"G1|15|160|10.6667", "G2|4|16|4"}));
    EXPECT_EQ(rows("SELECT FIncode, FQty, FIamt FROM ICStorage ORDER BY FIncode"), QStringList({"G1|5|53.33", "G2|4|16"}));
    EXPECT_EQ(rows("SELECT FNo, FFlag FROM MMDept"), QStringList({"D1|Y"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM CAPayment"), "0");
    // 入 and 退入 share one serial, so both show next serial 3, while each numbers its own bills.
    EXPECT_EQ(rows("SELECT FGroup, FSerialNumNext, FNumNext FROM MMBillGroup WHERE FBillType = '入库单' ORDER BY FGroup"),
              QStringList({u8("入|3|2"), u8("退入|3|2")}));
}

TEST_F(ReceiptSave, ItsOwnChecksAndAFailedDepartmentMarkLeaveNothing)
{
    StockBill b = receipt({});
    // The receipt has its own wording for a bill without lines.
    EXPECT_EQ(saveReceipt(b).Message, u8("没有入库明细！"));
    AisConnection().Execute(QStringLiteral("UPDATE MMAisSet SET FInputEmployeeRule = '必须输入', FInputCustRule = '必须输入'"));
    ResetAisSettingsCache();
    ASSERT_TRUE(LoadAisSettings());
    b = receipt({line("G1", "可乐", "12", "5")});
    b.Counterpart.clear();   // no department needed
    b.Employee.clear();
    // The employee rule still applies, with its own wording and focus 500, while the customer rule
    // does not.
    const StockSaveResult refused = saveReceipt(b);
    EXPECT_EQ(refused.Message, u8("经办人未指定！"));
    EXPECT_EQ(refused.Focus, 500);

    const QStringList before = written();
    b = receipt({line("G1", "可乐", "12", "5")});
    // The trigger refuses the department mark, and the rollback leaves no header either.
    AisConnection().Execute(
        QStringLiteral("CREATE TEMP TRIGGER t BEFORE UPDATE ON MMDept BEGIN SELECT RAISE(ABORT, 'no'); END"));
    const StockSaveResult failed = saveReceipt(b);
    EXPECT_EQ(failed.outcome, StockSaveResult::Outcome::Failed);
    EXPECT_EQ(failed.Message, u8("更新部门信息表失败！"));
    EXPECT_EQ(written(), before);
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICRuku"), "0");
}

} // namespace stocksave_t

namespace stocksave_t {

// ---- the price change ---------------------------------------------------------------------------

TEST_F(StockPosting, ARevaluationKeepsTheQuantityAndRestatesEveryWarehouse)
{
    struct Case {
        const char* name;
        const char* onHand;
        const char* price;
        const char* mark;   // the used mark the line carries
        const char* stock;  // FQty|FIamt|FAvgInprc|FInprc|FFlag after
    };
    // Each item starts with value 1 and average 9. The new value is quantity × new price at the
    // amount places, so 3 × 1.3333 = 3.9999 gives 4. The average and last price both take the new
    // price, even 0 or below. A line marked Y leaves the item's 'N' alone.
    const Case cases[] = {
        {"no stock", "0", "3.5", "N", "0|0|3.5|3.5|Y"},
        {"value rounded to the amount places", "3", "1.3333", "N", "3|4|1.3333|1.3333|Y"},
        {"a price of 0", "4", "0", "N", "4|0|0|0|Y"},
        {"a price below 0", "2", "-5", "Y", "2|-10|-5|-5|N"},
    };
    const goods::StockPlaces places{2, 2, 4};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QStringLiteral("R%1").arg(++n);
        item(code.toUtf8().constData(), c.onHand, "1", "9");
        const auto failure = goods::RevalueStockLine(conn(), code, money(c.price), u8(c.mark), places);
        ASSERT_FALSE(failure) << failure->Step.toStdString() << failure->Description.toStdString();
        EXPECT_EQ(value("SELECT FQty, FIamt, FAvgInprc, FInprc, FFlag FROM Stock WHERE FIncode = ?", {code}), u8(c.stock));
        // No warehouse row is made for an item that had none.
        EXPECT_EQ(value("SELECT COUNT(*) FROM ICStorage WHERE FIncode = ?", {code}), "0");
    }
    // Several warehouses: each row's own quantity at the new price, not rounded to the places.
    item("W", "3", "30", "10");
    exec("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) VALUES "
         "('W', '001', 1, 10, 0, 0, 'N'), ('W', '002', 2, 20, 0, 0, 'N'), ('X', '001', 1, 10, 0, 0, 'N')");
    // The company-wide value is rounded: 3 × 1.2345 = 3.7035 gives 3.7. Item X's row in 001 is
    // left alone.
    ASSERT_FALSE(goods::RevalueStockLine(conn(), QStringLiteral(" W "), money("1.2345"), QStringLiteral("N"), places));
    EXPECT_EQ(value("SELECT FQty, FIamt, FAvgInprc FROM Stock WHERE FIncode = 'W'"), "3|3.7|1.2345");
    EXPECT_EQ(rows("SELECT FIncode, FStorageNo, FQty, FIamt FROM ICStorage ORDER BY FIncode, FStorageNo"),
              QStringList({"W|001|1|1.2345", "W|002|2|2.469", "X|001|1|10"}));
    const auto unknown = goods::RevalueStockLine(conn(), QStringLiteral("NONE"), money("1"), QStringLiteral("N"), places);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->Step, u8("库存商品编码不存在！"));
}

class PriceChangeSave : public PurchaseSave {
protected:
    // A line as the window commits it: the quantity and old average looked up, the amount
    // (new − old) × quantity.
    static StockLine change(const char* code, const char* q, const char* oldPrice, const char* newPrice,
                            const char* mark = "N")
    {
        StockLine l;
        l.Code = u8(code);
        l.Qty = qty(q);
        l.OldPrice = money(oldPrice);
        l.Price = money(newPrice);
        // Rounded to two places, e.g. (12.5 − 10) × 10 = 25.00.
        l.Amount = ((bills::Decimal::fromMoney(l.Price) - bills::Decimal::fromMoney(l.OldPrice)) * l.Qty).money(2);
        l.UsedMark = u8(mark);
        return l;
    }
    static StockBill bill(std::vector<StockLine> lines)
    {
        // A price change has no warehouse, counterpart, employee or cash, but it has an approver.
        StockBill b;
        b.BillName = u8("调价单");
        b.Word = u8("调价");
        b.Serial = 1;
        b.Number = QStringLiteral("1");
        b.Period = 202603;
        b.Date = QStringLiteral("2026-03-05");
        b.Operator = u8("张三");
        b.Approver = u8("王五");
        b.Note = u8("换季");
        b.Lines = std::move(lines);
        return b;
    }
    StockSaveResult saveChange(const StockBill& b)
    {
        return SaveStockBill(b, TiaoJiaSpec(), StockSaveSettings::Read(TiaoJiaSpec()));
    }
    QStringList changes()
    {
        QStringList out;
        out << rows("SELECT FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt, FNote, F审核人, F制单人, FFlag FROM ICTiaojia");
        out << rows("SELECT FSerialNum, FGroup, FNum, FIncode, FQty, FAvgInprc0, FAvgInprc, FIamt, FNote, FFlag "
                    "FROM ICTiaojiaDetail ORDER BY FSerialNum2");
        out << rows("SELECT FIncode, FQty, FIamt, FAvgInprc, FInprc, FFlag FROM Stock ORDER BY FIncode");
        out << rows("SELECT FIncode, FStorageNo, FQty, FIamt FROM ICStorage ORDER BY FIncode, FStorageNo");
        out << rows("SELECT FGroup, FSerialNumNext, FNumNext FROM MMBillGroup WHERE FBillType = '调价单'");
        out << rows("SELECT FStorageNo, FFlag FROM MMStorage ORDER BY FStorageNo");
        return out;
    }
};

TEST_F(PriceChangeSave, ABillRevaluesItsGoodsAndKeepsTheLinesAsEntered)
{
    exec("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) VALUES "
         "('G1', '001', 4, 40, 0, 0, 'N'), ('G1', '002', 6, 60, 0, 0, 'N')");
    // Two more G1 came in since the line was entered: the stock takes the present quantity.
    exec("UPDATE ICGoods_Stock SET FQty = 12, FIamt = 120 WHERE FIncode = 'G1'");
    // The header total is the sum of the line amounts, 25 + 0 = 25, and the detail keeps the
    // entered quantity 10 and old price 10. The stock restates the present 12 at 12 × 12.5 = 150,
    // with last price 12.5. Each warehouse gets its own quantity at the new price: 4 × 12.5 = 50
    // and 6 × 12.5 = 75. No warehouse mark changes, and 调价 moves to 2 on both counters.
    const StockSaveResult r = saveChange(bill({change("G1", "10", "10", "12.5"), change("G2", "0", "0", "0", "Y")}));
    ASSERT_EQ(r.outcome, StockSaveResult::Outcome::Saved) << r.Message.toStdString() << r.Detail.toStdString();
    EXPECT_EQ(r.Message, u8("［调价单］保存成功！"));
    EXPECT_EQ(changes(), QStringList({u8("1|202603|调价|1|2026-03-05 00:00:00|25|换季|王五|张三|"),
                                      u8("1|调价|1|G1|10|10|12.5|25||"), u8("2|调价|1|G2|0|0|0|0||"),
                                      "G1|12|150|12.5|12.5|Y", "G2|0|0|0|0|Y",
                                      "G1|001|4|50", "G1|002|6|75",
                                      u8("调价|2|2"), "002|Null", "01|N"}));
}

TEST_F(PriceChangeSave, ChecksNeedNoWarehouseOrEmployee)
{
    AisConnection().Execute(QStringLiteral("UPDATE MMAisSet SET FInputEmployeeRule = '必须输入'"));
    ResetAisSettingsCache();
    ASSERT_TRUE(LoadAisSettings());
    const StockSaveResult none = saveChange(bill({}));
    EXPECT_EQ(none.Message, u8("没有调价明细！"));
    // With no lines the focus goes to the code control, 100, not to 0 as for a purchase.
    EXPECT_EQ(none.Focus, 100);
    StockBill b = bill({change("G1", "10", "10", "11")});
    b.Date.clear();
    EXPECT_EQ(saveChange(b).Message, u8("单据日期未指定！"));
    b.Date = QStringLiteral("2026-03-05");
    // The employee rule is set, yet the bill saves without an employee or a warehouse.
    EXPECT_EQ(saveChange(b).outcome, StockSaveResult::Outcome::Saved);
}

TEST_F(PriceChangeSave, AFailureAtAnyStepLeavesNothing)
{
    // A G2 warehouse row, so the warehouse-update trigger has a row to refuse.
    exec("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) VALUES "
         "('G2', '001', 1, 0, 0, 0, 'N')");
    const QStringList before = changes();
    struct Case {
        const char* name;
        const char* sabotage;
        const char* step;
    };
    const Case cases[] = {
        {"header", "CREATE TEMP TRIGGER t BEFORE INSERT ON ICTiaojia BEGIN SELECT RAISE(ABORT, 'no'); END",
         "存入主调价单表失败！"},
        {"second line's stock",
         "CREATE TEMP TRIGGER t BEFORE UPDATE ON ICGoods_Stock WHEN OLD.FIncode = 'G2' BEGIN SELECT RAISE(ABORT, 'no'); END",
         "更新商品库存库失败！"},
        {"second line's warehouses",
         "CREATE TEMP TRIGGER t BEFORE UPDATE ON ICStorage WHEN OLD.FIncode = 'G2' BEGIN SELECT RAISE(ABORT, 'no'); END",
         "存储仓库库存失败！"},
        {"second line's row",
         "CREATE TEMP TRIGGER t BEFORE INSERT ON ICTiaojiaDetail WHEN NEW.FIncode = 'G2' BEGIN SELECT RAISE(ABORT, 'no'); END",
         "存储调价单明细表失败！"},
        {"goods not stocked", "UPDATE ICGoods_Stock SET FGoodsPropertyNo = 2 WHERE FIncode = 'G2'", "库存商品编码不存在！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(AisConnection().Execute(u8(c.sabotage))) << AisConnection().LastError().Description.toStdString();
        // G1's line comes before G2's, so every G2 failure must also undo G1's work.
        const StockSaveResult r = saveChange(bill({change("G1", "10", "10", "12"), change("G2", "0", "0", "3")}));
        EXPECT_EQ(r.outcome, StockSaveResult::Outcome::Failed);
        EXPECT_EQ(r.Message, u8(c.step));
        EXPECT_EQ(TransState, QStringLiteral("ROLL"));
        AisConnection().Execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.t"));
        AisConnection().Execute(QStringLiteral("UPDATE ICGoods_Stock SET FGoodsPropertyNo = 1"));
        EXPECT_EQ(changes(), before);
    }
}

// Borrow/lend bills: each word moves its goods in or out of warehouse 002 at the line's amount,
// the header and lines stored with the word's sign.
class BorrowLendSave : public PurchaseSave {
protected:
    static StockBill borrowLend(const char* word, int direction, std::vector<StockLine> lines)
    {
        StockBill b;
        b.BillName = u8("库存变动单");
        b.Word = u8(word);
        b.Direction = direction;
        b.Serial = 1;
        b.Number = QStringLiteral("1");
        b.Period = 202603;
        b.Date = QStringLiteral("2026-03-05");
        b.StorageNo = QStringLiteral("002");
        // A counterpart containing a quote is stored as text, as the header rows show.
        b.Counterpart = u8("邻店's");
        b.Employee = u8("李四");
        b.Operator = u8("张三");
        b.Lines = std::move(lines);
        return b;
    }
    // Hides the purchase save, so the helpers below save with the borrow-lend spec.
    StockSaveResult save(const StockBill& b) { return SaveStockBill(b, JrJcSpec(), StockSaveSettings::Read(JrJcSpec())); }
};

TEST_F(BorrowLendSave, EachWordMovesTheStockByItsDirection)
{
    struct Case {
        const char* word;
        int direction;
        const char* q;
        const char* header;   // FGroup|FStorageNo|FCACorp|FIamt|FEmployee
        const char* line;     // FInprc|FQty|FIamt
        const char* stock;    // G1: FQty|FIamt|FAvgInprc after
        const char* store;    // G1 in 002: FQty|FIamt after
    };
    // G1 starts at 10 for 100 with warehouse 002 empty. In-words add and out-words take away at
    // the line amount. Lending 5 leaves 5 at 50 and the warehouse at -5 and -50. Giving back 10
    // empties the stock to 0 at 0, and the average stays 10. The header and the line carry the
    // word's sign.
    const Case cases[] = {
        {"借入", 1, "3", "借入|002|邻店's|30|李四", "10|3|30", "13|130|10", "3|30"},
        {"还入", 1, "2", "还入|002|邻店's|20|李四", "10|2|20", "12|120|10", "2|20"},
        {"借出", -1, "5", "借出|002|邻店's|-50|李四", "10|-5|-50", "5|50|10", "-5|-50"},
        {"还出", -1, "10", "还出|002|邻店's|-100|李四", "10|-10|-100", "0|0|10", "-10|-100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // The bills, the warehouse rows and G1 are reset for each case, but the counters are not.
        exec("DELETE FROM ICJrjc");
        exec("DELETE FROM ICJrjcDetail");
        exec("DELETE FROM ICStorage");
        exec("UPDATE ICGoods_Stock SET FQty = 10, FIamt = 100, FAvgInprc = 10 WHERE FIncode = 'G1'");
        const StockSaveResult r = save(borrowLend(c.word, c.direction, {line("G1", "可乐", "10", c.q)}));
        ASSERT_EQ(r.outcome, StockSaveResult::Outcome::Saved) << r.Message.toStdString() << r.Detail.toStdString();
        EXPECT_EQ(r.Message, u8("［库存变动单］保存成功！"));
        EXPECT_EQ(rows("SELECT FGroup, FStorageNo, FCACorp, FIamt, FEmployee FROM ICJrjc"), QStringList({u8(c.header)}));
        EXPECT_EQ(rows("SELECT FInprc, FQty, FIamt FROM ICJrjcDetail"), QStringList({u8(c.line)}));
        EXPECT_EQ(value("SELECT FQty, FIamt, FAvgInprc FROM Stock WHERE FIncode = 'G1'"), u8(c.stock));
        EXPECT_EQ(value("SELECT FQty, FIamt FROM ICStorage WHERE FIncode = 'G1' AND FStorageNo = '002'"), u8(c.store));
        EXPECT_EQ(value("SELECT FFlag FROM MMStorage WHERE FStorageNo = '002'"), "Y");
    }
    // The words' counters: the serial runs across the bill type and never goes back.
    EXPECT_EQ(rows("SELECT FGroup, FNumNext FROM MMBillGroup WHERE FBillType = '库存变动单' ORDER BY FOrder"),
              QStringList({u8("借入|2"), u8("还入|2"), u8("借出|2"), u8("还出|2")}));
}

TEST_F(BorrowLendSave, ChecksTheWarehouseAndTheEmployeeButNotTheCounterpart)
{
    exec("UPDATE MMAisSet SET FInputEmployeeRule = '必须输入'");
    ResetAisSettingsCache();
    ASSERT_TRUE(LoadAisSettings());
    StockBill b = borrowLend("借出", -1, {});
    // The borrow-lend bill has its own no-lines message, with focus 0.
    EXPECT_EQ(save(b).Message, u8("没有库存变动明细！"));
    EXPECT_EQ(save(b).Focus, 0);
    b = borrowLend("借出", -1, {line("G1", "可乐", "10", "1")});
    b.StorageNo.clear();
    EXPECT_EQ(save(b).Message, u8("仓库未指定！"));
    b.StorageNo = QStringLiteral("002");
    b.Employee.clear();
    EXPECT_EQ(save(b).Message, u8("经办人未指定！"));
    EXPECT_EQ(save(b).Focus, 500);
    b.Employee = u8("李四");
    b.Counterpart.clear();
    EXPECT_EQ(save(b).outcome, StockSaveResult::Outcome::Saved);
}

} // namespace stocksave_t
