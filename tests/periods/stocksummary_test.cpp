// The summary views: the stock source by period and warehouse, each kind of movement summed for
// the scope, the transfer netting, and the joined result by position.
#include "periods_fixture.h"

#include "common/moneysums.h"

#include "core/dbconn.h"
#include "periods/periodwrites.h"
#include "periods/stocksummary.h"
#include "stock/stocksave.h"

#include <map>

using namespace testing_support;

namespace {

// Builds the summary with the settings of the cache.
class SummaryBuildingTest : public PeriodsTest {
protected:
    // The summary for the inputs, built on `c`, as its recordset reads it, or the build's
    // message.
    QStringList summary(SummaryInputs in, db::Connection& c)
    {
        // Without settings, one sentinel line is returned, so the comparison fails visibly instead
        // of crashing.
        const auto settings = ReadSummarySettings();
        if (!settings)
            return {QStringLiteral("NO SETTINGS")};
        db::Recordset rs;
        // On success the build leaves its joined result open in rs.
        const SummaryBuild built = BuildSummaryViews(c, in, *settings, rs);
        if (!built.Ok)
            return {built.Message};
        QStringList out;
        // Each row's fields go through show and are joined with |, so a NULL cell reads as Null
        // and the expected strings can be written as text.
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs.FieldCount(); ++i)
                values << show(rs.Fields(i).Value());
            out << values.join(u'|');
        }
        return out;
    }
    // This overload builds on the fixture's own connection; the overload above lets one test build
    // on a second connection.
    QStringList summary(SummaryInputs in) { return summary(std::move(in), conn()); }
};

class StockSummaryTest : public SummaryBuildingTest {
protected:
    QString arrangement() const override { return QStringLiteral("stock summary"); }
    void arrangeRows() override
    {
        // The base rows come first; this arrangement then adds classes for both drinks, a second
        // warehouse, a closed period 200701 and three sales.
        PeriodsTest::arrangeRows();
        exec("UPDATE ICGoods_Stock SET FClass1 = '饮料', FClass2 = '碳酸' WHERE FIncode = 'A01'");
        exec("UPDATE ICGoods_Stock SET FClass1 = '饮料', FClass2 = '果汁' WHERE FIncode = 'A02'");
        exec("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('02', '分仓')");
        // period 200701 closed
        exec("INSERT INTO ICStock_Period (FPeriod, FIncode, FQty, FIamt, FQty0, FIamt0) VALUES "
             "(200701, 'A01', 8, 80, 5, 50), (200701, 'A02', 4, 20, 0, 0)");
        // Warehouse rows for 200701 exist only for A01, so the closed-period case for warehouse 02
        // returns A01 alone.
        exec("INSERT INTO ICStorage_Period (FPeriod, FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0) VALUES "
             "(200701, 'A01', '01', 5, 50, 3, 30), (200701, 'A01', '02', 3, 30, 2, 20)");
        // two sales of A01 in the current period, one from each warehouse, and one of 200701
        exec("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FStorageNo) VALUES "
             "(1, 200702, '销', '1', '01'), (2, 200702, '销', '2', '02'), (3, 200701, '销', '3', '01')");
        // FInprc is the cost per unit; sale 3 (A02, 9 at 1) falls in the closed period and shows
        // as 9 and 9.00 there.
        exec("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FInprc) VALUES "
             "(1, 200702, '销', '1', 'A01', 1, 3.4), (2, 200702, '销', '2', 'A01', 1, 3.4), "
             "(3, 200701, '销', '3', 'A02', 9, 1)");
    }

    void SetUp() override
    {
        PeriodsTest::SetUp();
        // The current period is 200702, so 200701 reads from the period tables and 200702 from the
        // live ones.
        started(2007, 200702);
        exec("UPDATE MMAisSet SET FCurrencyFormat = '0.00', FDecimalJE = 2");
        // Two decimals and the 0.00 format apply to every amount cell in the cases below.
        ASSERT_TRUE(LoadAisSettings());
        // The stock bills' line views, as rows of this connection: purchases, transfers,
        // borrowing and stock counts of both periods.
        native("CREATE TEMP TABLE JinhuoDetail (FIncode, FQty, FIamt, FPeriod, FStorageNo, FClass1, FClass2);"
               "CREATE TEMP TABLE DiaoboDetail (FIncode, FQty, FInIamt, FPeriod, FStorageNo, FStorageNo2, FClass1, FClass2);"
               "CREATE TEMP TABLE JrjcDetail (FIncode, FQty, FIamt, FPeriod, FStorageNo, FClass1, FClass2);"
               "CREATE TEMP TABLE PandianDetail (FIncode, FQty, FInIamt, FPeriod, FStorageNo, FClass1, FClass2);"
               "INSERT INTO JinhuoDetail VALUES ('A02', 5, 25.25, 200702, '01', '饮料', '果汁'), "
               "('A01', 2, 20, 200701, '02', '饮料', '碳酸');"
               "INSERT INTO DiaoboDetail VALUES ('A01', 3, 30, 200702, '01', '02', '饮料', '碳酸');"
               "INSERT INTO JrjcDetail VALUES ('A01', -1, -10, 200702, '02', '饮料', '碳酸');"
               "INSERT INTO PandianDetail VALUES ('A02', -1, -5.05, 200702, '01', '饮料', '果汁');");
    }

};

TEST_F(StockSummaryTest, ResultByPeriodWarehouseAndScope)
{
    struct Case {
        const char* what;
        SummaryInputs in;
        QStringList expected;
    };
    // Each row is code, name and unit, followed by quantity and amount pairs for opening stock,
    // purchases, production receipts, transfers, borrowing, requisitions, sales, stock counts and
    // closing stock (cells 3 to 20). The inputs give the period, the scope (0 for all goods, 1 for
    // one goods code, 2 for a big and a small class), the code or big class, the small class and
    // the warehouse. For all warehouses, A01's transfer of 3 from 01 to 02 counts +3 for 02 and −3
    // for 01, so it nets to 0 and 0.00.
    const Case cases[] = {
        {"current period, all warehouses: transfers net to 0",
         {200702, 0, "", "", ""},
         {"A01|可乐|瓶|1|2.00|Null|Null|Null|Null|0|0.00|-1|-10.00|Null|Null|2|6.80|Null|Null|10|100.50",
          "A02|雪碧|瓶|0|0.00|5|25.25|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|-1|-5.05|5|25.25"}},
        {"current period, the receiving warehouse",
         {200702, 0, "", "", "02"},
         {"A01|可乐|瓶|1|2.00|Null|Null|Null|Null|3|30.00|-1|-10.00|Null|Null|1|3.40|Null|Null|4|40.20"}},
        {"current period, the sending warehouse",
         {200702, 0, "", "", "01"},
         {"A01|可乐|瓶|0|0.00|Null|Null|Null|Null|-3|-30.00|Null|Null|Null|Null|1|3.40|Null|Null|6|60.30",
          "A02|雪碧|瓶|0|0.00|5|25.25|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|-1|-5.05|5|25.25"}},
        {"a closed period, all warehouses",
         {200701, 0, "", "", ""},
         {"A01|可乐|瓶|5|50.00|2|20.00|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|8|80.00",
          "A02|雪碧|瓶|0|0.00|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|9|9.00|Null|Null|4|20.00"}},
        {"a closed period, one warehouse",
         {200701, 0, "", "", "02"},
         {"A01|可乐|瓶|2|20.00|2|20.00|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|3|30.00"}},
        {"a period never closed", {200612, 0, "", "", ""}, {}},
        {"one goods item, its code trimmed",
         {200702, 1, " A02 ", "", ""},
         {"A02|雪碧|瓶|0|0.00|5|25.25|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|-1|-5.05|5|25.25"}},
        {"one goods item with an empty code", {200702, 1, "", "", ""}, {}},
        {"a big and a small class",
         {200702, 2, "饮料", "碳酸", ""},
         {"A01|可乐|瓶|1|2.00|Null|Null|Null|Null|0|0.00|-1|-10.00|Null|Null|2|6.80|Null|Null|10|100.50"}},
        {"an empty class takes all goods, its small class ignored",
         {200702, 2, "", "碳酸", ""},
         {"A01|可乐|瓶|1|2.00|Null|Null|Null|Null|0|0.00|-1|-10.00|Null|Null|2|6.80|Null|Null|10|100.50",
          "A02|雪碧|瓶|0|0.00|5|25.25|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|-1|-5.05|5|25.25"}},
        {"a class with a quote", {200702, 2, "O'Brien", "it's", ""}, {}},
        {"a warehouse with a quote", {200702, 0, "", "", "0'1"}, {}},
    };
    // SCOPED_TRACE names the case in any failure, because every case runs in one loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(summary(c.in), c.expected);
    }
}

TEST_F(StockSummaryTest, SaleCostIsRoundedPerLineAndAmountsFollowTheCurrencyFormat)
{
    // With FDecimalJE = 0, each sale line's 3.4 is rounded to 3 before summing, which gives 6.
    // Other amounts are not rounded this way (100.5 stays ￥100.5), and a negative amount prints as
    // -￥10.0.
    exec("UPDATE MMAisSet SET FDecimalJE = 0, FCurrencyFormat = '￥0.0'");
    ASSERT_TRUE(LoadAisSettings());
    // each line's 3.4 becomes 3 before the sum
    EXPECT_EQ(summary({200702, 1, "A01", "", ""}),
              QStringList({"A01|可乐|瓶|1|￥2.0|Null|Null|Null|Null|0|￥0.0|-1|-￥10.0|Null|Null|2|￥6.0|Null|Null|10|￥100.5"}));
    // A Null currency format shows every amount in the general number format: 6 and 100.5, with no
    // padding.
    exec("UPDATE MMAisSet SET FCurrencyFormat = Null");
    ASSERT_TRUE(LoadAisSettings());
    EXPECT_EQ(summary({200702, 1, "A01", "", ""}),
              QStringList({"A01|可乐|瓶|1|2|Null|Null|Null|Null|0|0|-1|-10|Null|Null|2|6|Null|Null|10|100.5"}));
}

// Each kind of movement over amounts that do not add up in binary, in the general number format:
// lines that cancel show 0 and not a residue, the others what they add up to. The transfer nets
// what the second warehouse received (the positive amounts) less what it sent (the others).
TEST_F(StockSummaryTest, AmountsSummedShowWhatTheyAddUpTo)
{
    // The general format lets each sum be compared with vb::Format of the exact sum under an empty
    // format.
    exec("UPDATE MMAisSet SET FCurrencyFormat = Null");
    ASSERT_TRUE(LoadAisSettings());
    // The two line tables that SetUp leaves out are created here, so all six kinds of movement
    // have rows.
    native("CREATE TEMP TABLE RukuDetail (FIncode, FQty, FIamt, FPeriod, FStorageNo, FClass1, FClass2);"
           "CREATE TEMP TABLE LingDetail (FIncode, FQty, FInIamt, FPeriod, FStorageNo, FClass1, FClass2);");
    for (const MoneySumCase& c : MoneySumCases()) {
        SCOPED_TRACE(c.Name);
        // Every line table and every sale is emptied for each case, so only that case's amounts
        // are summed.
        native("DELETE FROM JinhuoDetail; DELETE FROM RukuDetail; DELETE FROM DiaoboDetail; DELETE FROM JrjcDetail; "
               "DELETE FROM LingDetail; DELETE FROM PandianDetail;");
        exec("DELETE FROM ICSalesDetail");
        exec("DELETE FROM ICSales");
        int serial = 0;
        for (double a : c.Amounts) {
            ++serial;
            // Each amount becomes one line of quantity 1 for A01 in warehouse 02; the inserts are
            // positional, so it does not matter that the amount column is named FIamt in these
            // tables and FInIamt in the next two.
            for (const char* line : {"JinhuoDetail", "RukuDetail", "JrjcDetail"})
                exec(QStringLiteral("INSERT INTO %1 VALUES ('A01', 1, ?, 200702, '02', '饮料', '碳酸')").arg(QString::fromUtf8(line)),
                     {a});
            for (const char* line : {"LingDetail", "PandianDetail"})
                exec(QStringLiteral("INSERT INTO %1 VALUES ('A01', 1, ?, 200702, '02', '饮料', '碳酸')").arg(QString::fromUtf8(line)),
                     {a});
            // A positive amount moves from 01 to 02, which 02 receives as +a. A negative amount
            // moves its magnitude from 02 to 01, which 02 sends and counts as −|a|, which equals
            // a. So for a = −0.1, 0.1 goes from 02 to 01, and the transfer sum for 02 equals the
            // case's sum.
            exec("INSERT INTO DiaoboDetail VALUES ('A01', 1, ?, 200702, ?, ?, '饮料', '碳酸')",
                 {a > 0 ? a : -a, a > 0 ? QStringLiteral("01") : QStringLiteral("02"),
                  a > 0 ? QStringLiteral("02") : QStringLiteral("01")});
            // Each amount is also one sale of quantity 1 at that cost, with its own serial and
            // number.
            exec("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FStorageNo) VALUES (?, 200702, '销', ?, '02')",
                 {serial, QString::number(serial)});
            exec("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FInprc) "
                 "VALUES (?, 200702, '销', ?, 'A01', 1, ?)",
                 {serial, QString::number(serial), a});
        }
        // The scope is A01 in warehouse 02, which is where every line above was written.
        const QStringList result = summary({200702, 1, "A01", "", "02"});
        ASSERT_EQ(result.size(), 1);
        const QStringList cells = result[0].split(u'|');
        QStringList amounts;
        // Cells 6, 8, …, 18 are the amounts for purchases through stock counts.
        for (int column : {6, 8, 10, 12, 14, 16, 18})
            amounts << cells.value(column);
        EXPECT_EQ(amounts, QStringList(7, vb::Format(vb::Variant(c.Sum), QString())));
    }
}

TEST_F(StockSummaryTest, MovementsWithoutALineViewCountAsNone)
{
    // an account set without requisition lines sums them over no rows
    const SummarySettings s{200702, "", 2};
    // With LingDetail absent from this connection, the requisition statement reads no rows (WHERE
    // 1 = 0) and still groups by FIncode, so the join keeps its shape.
    const QString ling = SummaryViewStatement(10, {200702, 0, "", "", "01"}, s, {"LingDetail"});
    EXPECT_FALSE(ling.contains("FROM LingDetail")) << ling.toStdString();
    EXPECT_TRUE(ling.contains("WHERE 1 = 0)")) << ling.toStdString();
    EXPECT_TRUE(ling.endsWith(" GROUP BY FIncode")) << ling.toStdString();
    // The transfer lines go too, and RukuDetail is never created in this fixture, so production
    // receipts, transfers and requisitions all have no line view.
    native("DROP TABLE DiaoboDetail");
    const QStringList result = summary({200702, 0, "", "", ""});
    ASSERT_EQ(result.size(), 2);
    // production receipts, transfers and requisitions: none
    EXPECT_EQ(result[0].split(u'|').mid(7, 4), QStringList({"Null", "Null", "Null", "Null"}));
    // Cells 13 and 14 are the requisition pair.
    EXPECT_EQ(result[0].split(u'|').mid(13, 2), QStringList({"Null", "Null"}));
}

TEST_F(StockSummaryTest, TwoConnectionsKeepTheirOwnSummaries)
{
    db::Connection other;
    ASSERT_TRUE(other.Open(aisFile));
    // This connection builds the warehouse-02 result from its own TEMP line tables.
    ASSERT_EQ(summary({200702, 0, "", "", "02"}).size(), 1);
    // the other workstation has no stock bills' line rows of this connection, and sums all
    EXPECT_EQ(summary({200701, 0, "", "", ""}, other).size(), 2);
    // This connection's result still holds its own warehouse-02 build: A01 with a transfer of 3
    // and a closing stock of 4.
    EXPECT_EQ(rows("SELECT FIncode, Qty_D, Qty2 FROM _StockJXC"), QStringList({"A01|3|4"}));
    // dropping this connection's chain leaves the other one's
    DropSummaryViews(conn());
    // The fixture's rows helper returns a line starting with ERROR when the query fails, because
    // the view is gone.
    EXPECT_TRUE(rows("SELECT COUNT(*) FROM _StockJXC").first().startsWith("ERROR"));
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT COUNT(*) FROM _StockJXC"), other));
    EXPECT_EQ(rs.Fields(0).Value().toLong(), 2);
    // nothing of the chain was written into the file
    EXPECT_EQ(value("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '\\_%' ESCAPE '\\'"), "0");
}

TEST_F(StockSummaryTest, FailedViewNamesItselfAndLeavesNoResult)
{
    // a table of this connection stands where the sum of production receipts goes
    native("CREATE TEMP TABLE _RukuSum (FIncode)");
    const QStringList result = summary({200702, 0, "", "", ""});
    ASSERT_EQ(result.size(), 1);
    // The failure message names the view that failed, followed by the error number and the
    // database's message.
    EXPECT_TRUE(result[0].startsWith(QStringLiteral("建立视图(_RukuSum)错误！\r\n错误号："))) << result[0].toStdString();
    EXPECT_TRUE(result[0].contains(QStringLiteral("  信息："))) << result[0].toStdString();
    // No joined result is left behind after the failure.
    EXPECT_TRUE(rows("SELECT COUNT(*) FROM _StockJXC").first().startsWith("ERROR"));
    // The purchase sum view, built before the failing one, stays in place after the failure.
    EXPECT_EQ(value("SELECT COUNT(*) FROM _JinhuoSum"), "1");

    // a line view without the columns the sum reads fails when the result is read
    native("DROP TABLE _RukuSum; CREATE TEMP TABLE RukuDetail (FIncode, FPeriod)");
    const QStringList reading = summary({200702, 0, "", "", ""});
    ASSERT_EQ(reading.size(), 1);
    EXPECT_TRUE(reading[0].startsWith(QStringLiteral("程序在汇总数据时发生错误！\r\n错误号："))) << reading[0].toStdString();
}

TEST_F(StockSummaryTest, StockSourceByPeriodAndWarehouse)
{
    const SummarySettings s{200702, "", 2};
    // Current period with a blank warehouse: the live goods stock.
    EXPECT_EQ(SummaryStockSource({200702, 0, "", "", ""}, s), "STOCK");
    // A warehouse with surrounding spaces still counts as a warehouse, so its live stock is used.
    EXPECT_EQ(SummaryStockSource({200702, 0, "", "", " 01"}, s), "STORAGE");
    // A warehouse made only of spaces counts as blank; any period other than the current one,
    // whether before or after it, reads the period tables.
    EXPECT_EQ(SummaryStockSource({200701, 0, "", "", "  "}, s), "STOCK_PERIOD");
    EXPECT_EQ(SummaryStockSource({200703, 0, "", "", "01"}, s), "STORAGE_PERIOD");
}

// ---- the summary over the saved bills ----------------------------------------------------------

QString text(const char* s) { return QString::fromUtf8(s); }

// An account set whose stock moved only through saved bills: goods in three warehouses, every
// kind of stock bill and a sale in period 200701, which is then closed, and more bills in the
// current period 200702.
class StockSummaryBillsTest : public SummaryBuildingTest {
protected:
    QString arrangement() const override { return QStringLiteral("stock summary over saved bills"); }
    void arrangeRows() override
    {
        exec("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo, FClass1, FClass2, FFlag) VALUES "
             "('A01', '可乐', '瓶', 1, '饮料', '碳酸', 'N'), ('A02', '雪碧', '瓶', 1, '饮料', '果汁', 'N'), "
             "('Q''1', '奥''尼尔', '个', 1, '杂''货', '其''他', 'N')");
        exec("DELETE FROM MMStorage");
        exec("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('01', '总库', 'N'), ('02', '分仓', 'N'), "
             "('03', '门店', 'N')");
        exec("INSERT INTO MMCust (FNo, FName, FFlag) VALUES ('S1', '供货商甲', 'N')");
        exec("INSERT INTO MMDept (FNo, FName, FFlag) VALUES ('D1', '车间', 'N')");
        exec("UPDATE MMAisSet SET FCurrencyFormat = '0.00', FDecimalQty = 2, FDecimalJE = 2, FDecimalAvgPrc = 4");
        started(2007, 200701);
        // OpenAisDB reports success with an empty message.
        ASSERT_EQ(OpenAisDB(), QString());
        ASSERT_TRUE(LoadAisSettings());

        // period 200701
        save(stock::JinHuoSpec(), bill(200701, "进", "S1", "01", {line("A01", "3", "10"), line("A02", "2", "6"), line("Q'1", "5", "2")}));
        save(stock::RukuSpec(), bill(200701, "入", "D1", "02", {line("A02", "2", "4")}));
        // For a transfer, the bill's warehouse (01) sends and the party (02) receives, which gives
        // 02 +4 and 12.00 and 01 −4 and −12.00.
        save(stock::DiaoBoSpec(), bill(200701, "调", "02", "01", {line("A01", "3", "4")}));
        // Direction −1 turns the lent-out 1 into −1, which gives −1 and −3.00.
        save(stock::JrJcSpec(), bill(200701, "借出", "邻店", "02", {line("A01", "3", "1")}, -1));
        save(stock::LingliaoSpec(), bill(200701, "领", "D1", "02", {line("A02", "2", "2")}));
        // A count line of quantity −1 at price 2 gives −1 and −2.00 in the count column.
        save(stock::PanDianSpec(), bill(200701, "盘点", "", "01", {line("A02", "2", "-1")}));
        // The sale's cost, 2 × 3.333 = 6.666, shows as 6.67 with two decimals.
        sale(1, 200701, "01", "A01", 2, 3.333);
        // Closing 200701 writes the period rows that the 200702 cases read as their opening stock.
        ASSERT_TRUE(ClosePeriod(AisConnection(), 200701, 2007, 200702).ok());

        // period 200702: a purchase into the third warehouse, moved on in part, and goods
        // borrowed in
        ASSERT_TRUE(LoadAisSettings());
        save(stock::JinHuoSpec(), bill(200702, "进", "S1", "03", {line("A02", "2.2", "5")}));
        save(stock::DiaoBoSpec(), bill(200702, "调", "01", "03", {line("A02", "2.2", "2")}));
        save(stock::JrJcSpec(), bill(200702, "借入", "邻店", "01", {line("A01", "3", "3")}));
        sale(2, 200702, "03", "A02", 1, 2.2);
        CloseAisDB();
    }

    void SetUp() override
    {
        PeriodsTest::SetUp();
        ASSERT_TRUE(LoadAisSettings());
    }

    static stock::StockLine line(const char* code, const char* price, const char* q)
    {
        stock::StockLine l;
        l.Code = text(code);
        // The price is held with 4 decimals and the amount is price × quantity rounded to 2
        // decimals.
        l.Price = bills::Decimal::fromText(text(price)).money(4);
        l.Qty = bills::Decimal::fromText(text(q));
        l.Amount = (bills::Decimal::fromMoney(l.Price) * l.Qty).money(2);
        l.UsedMark = QStringLiteral("N");
        return l;
    }
    // A bill of `word` in `period` for `party` (supplier, department, in-warehouse or the
    // borrowing shop) and warehouse `storage`; the quantities as entered, turned by `direction`.
    static stock::StockBill bill(qint32 period, const char* word, const char* party, const char* storage,
                                 std::vector<stock::StockLine> lines, int direction = 1)
    {
        static const std::map<QString, QString> names = {
            {text("进"), text("进货单")},   {text("入"), text("入库单")},     {text("调"), text("调拨单")},
            {text("借出"), text("库存变动单")}, {text("借入"), text("库存变动单")}, {text("领"), text("领料单")},
            {text("盘点"), text("盘点单")}};
        stock::StockBill b;
        b.Word = text(word);
        // map::at throws for a word that is not in the table, so only these seven words can build
        // a bill.
        b.BillName = names.at(b.Word);
        b.Direction = direction;
        b.Serial = 1;
        b.Number = QStringLiteral("1");
        b.Period = period;
        // Any period other than 200701 is dated in February.
        b.Date = period == 200701 ? QStringLiteral("2007-01-15") : QStringLiteral("2007-02-15");
        b.Counterpart = text(party);
        b.PartyUsedMark = QStringLiteral("N");
        b.StorageNo = text(storage);
        b.Employee = text("李四");
        b.Receiver = text("赵六");
        b.Operator = text("张三");
        b.Lines = std::move(lines);
        return b;
    }
    void save(const stock::StockBillSpec& spec, const stock::StockBill& b)
    {
        // The save settings are read from the spec for each bill before it is saved.
        const stock::StockSaveResult r = stock::SaveStockBill(b, spec, stock::StockSaveSettings::Read(spec));
        ASSERT_EQ(r.outcome, stock::StockSaveResult::Outcome::Saved)
            << b.Word.toStdString() << ": " << r.Message.toStdString() << " " << r.Detail.toStdString();
    }
    // A sale's rows as the sale writes them (its stock posting is the sale's own concern).
    void sale(int serial, qint64 period, const char* storage, const char* code, int qty, double cost)
    {
        // Only the sale's document rows are written here, so the sale's cost shows in the sale
        // column but does not change the stock.
        ASSERT_TRUE(AisConnection().Execute(
            QStringLiteral("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FStorageNo) VALUES (?, ?, '销', ?, ?)"),
            nullptr, {serial, period, QString::number(serial), text(storage)}));
        ASSERT_TRUE(AisConnection().Execute(
            QStringLiteral("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FInprc) "
                           "VALUES (?, ?, '销', ?, ?, ?, ?)"),
            nullptr, {serial, period, QString::number(serial), text(code), qty, cost}));
    }
};

TEST_F(StockSummaryBillsTest, ResultOverTheLineViewsOfSavedBills)
{
    struct Case {
        const char* what;
        SummaryInputs in;
        QStringList expected;
    };
    // For all warehouses in 200701, the transfer nets to 0. For warehouse 03 in 200701 there are
    // no rows, because nothing was held there until 200702.
    const Case cases[] = {
        {"the closed period, all warehouses: the transfer nets to 0, the sale's cost rounded per line",
         {200701, 0, "", "", ""},
         {"A01|可乐|瓶|0|0.00|10|30.00|Null|Null|0|0.00|-1|-3.00|Null|Null|2|6.67|Null|Null|9|27.00",
          "A02|雪碧|瓶|0|0.00|6|12.00|4|8.00|Null|Null|Null|Null|2|4.00|Null|Null|-1|-2.00|7|14.00",
          "Q'1|奥'尼尔|个|0|0.00|2|10.00|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|2|10.00"}},
        {"the closed period, the receiving warehouse",
         {200701, 0, "", "", "02"},
         {"A01|可乐|瓶|0|0.00|Null|Null|Null|Null|4|12.00|-1|-3.00|Null|Null|Null|Null|Null|Null|3|9.00",
          "A02|雪碧|瓶|0|0.00|Null|Null|4|8.00|Null|Null|Null|Null|2|4.00|Null|Null|Null|Null|2|4.00"}},
        {"the closed period, the sending warehouse",
         {200701, 0, "", "", "01"},
         {"A01|可乐|瓶|0|0.00|10|30.00|Null|Null|-4|-12.00|Null|Null|Null|Null|2|6.67|Null|Null|6|18.00",
          "A02|雪碧|瓶|0|0.00|6|12.00|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|-1|-2.00|5|10.00",
          "Q'1|奥'尼尔|个|0|0.00|2|10.00|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|2|10.00"}},
        {"the closed period, a warehouse without stock then", {200701, 0, "", "", "03"}, {}},
        {"the current period, all warehouses: opening stock from the close",
         {200702, 0, "", "", ""},
         {"A01|可乐|瓶|9|27.00|Null|Null|Null|Null|Null|Null|3|9.00|Null|Null|Null|Null|Null|Null|12|36.00",
          "A02|雪碧|瓶|7|14.00|5|11.00|Null|Null|0|0.00|Null|Null|Null|Null|1|2.20|Null|Null|12|25.00",
          "Q'1|奥'尼尔|个|2|10.00|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|2|10.00"}},
        {"the current period, the third warehouse sends on part of its purchase",
         {200702, 0, "", "", "03"},
         {"A02|雪碧|瓶|0|0.00|5|11.00|Null|Null|-2|-4.40|Null|Null|Null|Null|1|2.20|Null|Null|3|6.25"}},
        {"the current period, the first warehouse receives it",
         {200702, 0, "", "", "01"},
         {"A01|可乐|瓶|6|18.00|Null|Null|Null|Null|Null|Null|3|9.00|Null|Null|Null|Null|Null|Null|9|27.00",
          "A02|雪碧|瓶|5|10.00|Null|Null|Null|Null|2|4.40|Null|Null|Null|Null|Null|Null|Null|Null|7|14.58",
          "Q'1|奥'尼尔|个|2|10.00|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|2|10.00"}},
        {"a period never closed", {200612, 0, "", "", ""}, {}},
        {"a period never closed, one warehouse", {200703, 0, "", "", "01"}, {}},
        {"one goods item whose code has a quote",
         {200701, 1, "Q'1", "", ""},
         {"Q'1|奥'尼尔|个|0|0.00|2|10.00|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|2|10.00"}},
        {"one goods item in one warehouse",
         {200702, 1, "A02", "", "03"},
         {"A02|雪碧|瓶|0|0.00|5|11.00|Null|Null|-2|-4.40|Null|Null|Null|Null|1|2.20|Null|Null|3|6.25"}},
        {"one goods item that the warehouse does not hold", {200701, 1, "A01", "", "03"}, {}},
        {"a big and a small class with quotes",
         {200701, 2, "杂'货", "其'他", ""},
         {"Q'1|奥'尼尔|个|0|0.00|2|10.00|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|Null|2|10.00"}},
        {"a big class over both periods' lines: only its goods",
         {200701, 2, "饮料", "果汁", "02"},
         {"A02|雪碧|瓶|0|0.00|Null|Null|4|8.00|Null|Null|Null|Null|2|4.00|Null|Null|Null|Null|2|4.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case's inputs and expected rows are compared in full, row by row.
        EXPECT_EQ(summary(c.in), c.expected);
    }
}

TEST_F(StockSummaryBillsTest, SaleCostWithoutDecimalsAndAQuotedCurrencyFormat)
{
    struct Case {
        const char* settings;
        const char* expected;   // A01 of the closed period
    };
    // 3.333 × 2 = 6.666, which rounds to 7 with no decimals. In the second case, the doubled quote
    // in the SQL literal stores the format 0.0'元, and the apostrophe appears in every amount.
    const Case cases[] = {
        // 3.333 × 2 is 7 when a line's cost has no decimals
        {"FDecimalJE = 0, FCurrencyFormat = '0.00'",
         "A01|可乐|瓶|0|0.00|10|30.00|Null|Null|0|0.00|-1|-3.00|Null|Null|2|7.00|Null|Null|9|27.00"},
        // a quote in the format text is text of the format, not of the statement
        {"FDecimalJE = 2, FCurrencyFormat = '0.0''元'",
         "A01|可乐|瓶|0|0.0'元|10|30.0'元|Null|Null|0|0.0'元|-1|-3.0'元|Null|Null|2|6.7'元|Null|Null|9|27.0'元"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        exec(QStringLiteral("UPDATE MMAisSet SET ") + text(c.settings));
        // The cached settings are reset so that LoadAisSettings reads the values just written.
        ResetAisSettingsCache();
        ASSERT_TRUE(LoadAisSettings());
        const QStringList result = summary({200701, 1, "A01", "", ""});
        EXPECT_EQ(result, QStringList({text(c.expected)}));
    }
}

} // namespace
