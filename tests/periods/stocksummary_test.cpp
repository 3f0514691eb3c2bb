// The summary views: the stock source by period and warehouse, each kind of movement summed for
// the scope, the transfer netting, and the joined result by position.
#include "periods_fixture.h"

#include "periods/stocksummary.h"

using namespace testing_support;

namespace {

class StockSummaryTest : public PeriodsTest {
protected:
    QString arrangement() const override { return QStringLiteral("stock summary"); }
    void arrangeRows() override
    {
        PeriodsTest::arrangeRows();
        exec("UPDATE ICGoods_Stock SET FClass1 = '饮料', FClass2 = '碳酸' WHERE FIncode = 'A01'");
        exec("UPDATE ICGoods_Stock SET FClass1 = '饮料', FClass2 = '果汁' WHERE FIncode = 'A02'");
        exec("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('02', '分仓')");
        // period 200701 closed
        exec("INSERT INTO ICStock_Period (FPeriod, FIncode, FQty, FIamt, FQty0, FIamt0) VALUES "
             "(200701, 'A01', 8, 80, 5, 50), (200701, 'A02', 4, 20, 0, 0)");
        exec("INSERT INTO ICStorage_Period (FPeriod, FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0) VALUES "
             "(200701, 'A01', '01', 5, 50, 3, 30), (200701, 'A01', '02', 3, 30, 2, 20)");
        // two sales of A01 in the current period, one from each warehouse, and one of 200701
        exec("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FStorageNo) VALUES "
             "(1, 200702, '销', '1', '01'), (2, 200702, '销', '2', '02'), (3, 200701, '销', '3', '01')");
        exec("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FInprc) VALUES "
             "(1, 200702, '销', '1', 'A01', 1, 3.4), (2, 200702, '销', '2', 'A01', 1, 3.4), "
             "(3, 200701, '销', '3', 'A02', 9, 1)");
    }

    void SetUp() override
    {
        PeriodsTest::SetUp();
        started(2007, 200702);
        exec("UPDATE MMAisSet SET FCurrencyFormat = '0.00', FDecimalJE = 2");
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

    // The summary for the inputs, built on `c`, as its recordset reads it.
    QStringList summary(SummaryInputs in, db::Connection& c)
    {
        const auto settings = ReadSummarySettings();
        if (!settings)
            return {QStringLiteral("NO SETTINGS")};
        db::Recordset rs;
        const SummaryBuild built = BuildSummaryViews(c, in, *settings, rs);
        if (!built.Ok)
            return {built.Message};
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs.FieldCount(); ++i)
                values << show(rs.Fields(i).Value());
            out << values.join(u'|');
        }
        return out;
    }
    QStringList summary(SummaryInputs in) { return summary(std::move(in), conn()); }
};

TEST_F(StockSummaryTest, ResultByPeriodWarehouseAndScope)
{
    struct Case {
        const char* what;
        SummaryInputs in;
        QStringList expected;
    };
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(summary(c.in), c.expected);
    }
}

TEST_F(StockSummaryTest, SaleCostIsRoundedPerLineAndAmountsFollowTheCurrencyFormat)
{
    exec("UPDATE MMAisSet SET FDecimalJE = 0, FCurrencyFormat = '￥0.0'");
    ASSERT_TRUE(LoadAisSettings());
    // each line's 3.4 becomes 3 before the sum
    EXPECT_EQ(summary({200702, 1, "A01", "", ""}),
              QStringList({"A01|可乐|瓶|1|￥2.0|Null|Null|Null|Null|0|￥0.0|-1|-￥10.0|Null|Null|2|￥6.0|Null|Null|10|￥100.5"}));
    exec("UPDATE MMAisSet SET FCurrencyFormat = Null");
    ASSERT_TRUE(LoadAisSettings());
    EXPECT_EQ(summary({200702, 1, "A01", "", ""}),
              QStringList({"A01|可乐|瓶|1|2|Null|Null|Null|Null|0|0|-1|-10|Null|Null|2|6|Null|Null|10|100.5"}));
}

TEST_F(StockSummaryTest, MovementsWithoutALineViewCountAsNone)
{
    // an account set without requisition lines sums them over no rows
    const SummarySettings s{200702, "", 2};
    const QString ling = SummaryViewStatement(10, {200702, 0, "", "", "01"}, s, {"LingDetail"});
    EXPECT_FALSE(ling.contains("FROM LingDetail")) << ling.toStdString();
    EXPECT_TRUE(ling.contains("WHERE 1 = 0)")) << ling.toStdString();
    EXPECT_TRUE(ling.endsWith(" GROUP BY FIncode")) << ling.toStdString();
    native("DROP TABLE DiaoboDetail");
    const QStringList result = summary({200702, 0, "", "", ""});
    ASSERT_EQ(result.size(), 2);
    // production receipts, transfers and requisitions: none
    EXPECT_EQ(result[0].split(u'|').mid(7, 4), QStringList({"Null", "Null", "Null", "Null"}));
    EXPECT_EQ(result[0].split(u'|').mid(13, 2), QStringList({"Null", "Null"}));
}

TEST_F(StockSummaryTest, TwoConnectionsKeepTheirOwnSummaries)
{
    db::Connection other;
    ASSERT_TRUE(other.Open(aisFile));
    ASSERT_EQ(summary({200702, 0, "", "", "02"}).size(), 1);
    // the other workstation has no stock bills' line rows of this connection, and sums all
    EXPECT_EQ(summary({200701, 0, "", "", ""}, other).size(), 2);
    EXPECT_EQ(rows("SELECT FIncode, Qty_D, Qty2 FROM _StockJXC"), QStringList({"A01|3|4"}));
    // dropping this connection's chain leaves the other one's
    DropSummaryViews(conn());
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
    EXPECT_TRUE(result[0].startsWith(QStringLiteral("建立视图(_RukuSum)错误！\r\n错误号："))) << result[0].toStdString();
    EXPECT_TRUE(result[0].contains(QStringLiteral("  信息："))) << result[0].toStdString();
    EXPECT_TRUE(rows("SELECT COUNT(*) FROM _StockJXC").first().startsWith("ERROR"));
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
    EXPECT_EQ(SummaryStockSource({200702, 0, "", "", ""}, s), "STOCK");
    EXPECT_EQ(SummaryStockSource({200702, 0, "", "", " 01"}, s), "STORAGE");
    EXPECT_EQ(SummaryStockSource({200701, 0, "", "", "  "}, s), "STOCK_PERIOD");
    EXPECT_EQ(SummaryStockSource({200703, 0, "", "", "01"}, s), "STORAGE_PERIOD");
}

} // namespace
