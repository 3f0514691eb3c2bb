// The stock-receipt area: the keys of the purchase, receipt and supplier-account tables, the
// insertion order of the lines, and the views that add the names of the numbers.
#include "schema/accountset_fixture.h"

using testing_support::AccountSetTest;

namespace {

// Each test covers the purchase (ICJinhuo), receipt (ICRuku), requisition (ICLing), price-change
// (ICTiaojia) and borrow/lend (ICJrjc) bills and their line tables, through views that join in
// warehouse, supplier, department and goods names. Line views are read in FSerialNum2 order; the
// expected rows show this is the order the lines were inserted, across bills. Missing master rows
// leave their names Null while the line itself is kept. Fixed numbers in the inserts are chosen so
// that sums and netting can be traced by hand.
class StockBillTables : public AccountSetTest {};

TEST_F(StockBillTables, SerialAndWordWithNumberAreEachTakenOnce)
{
    // Each table must reject a second row with the same FSerialNum, and a second row with the same
    // word and number.
    for (const char* table : {"ICJinhuo", "ICRuku", "CAPayment", "ICTiaojia", "ICJrjc"}) {
        SCOPED_TRACE(table);
        const QString insert = QStringLiteral("INSERT INTO %1 (FSerialNum, FPeriod, FGroup, FNum) VALUES (%2)")
                                   .arg(QLatin1String(table));
        exec(insert.arg(QStringLiteral("1, 202603, 'A', '7'")));
        // The first value list reuses serial 1. The second reuses word A and number 7 in another
        // period, so the word and number are unique across periods.
        for (const char* values : {"1, 202603, 'A', '8'", "2, 202604, 'A', '7'"}) {
            EXPECT_FALSE(conn().Execute(insert.arg(QLatin1String(values)))) << values;
            EXPECT_TRUE(conn().LastError().IsDuplicateKey()) << conn().LastError().Description.toStdString();
        }
        // number 7 of another word is another bill
        exec(insert.arg(QStringLiteral("2, 202603, 'B', '7'")));
        // Two rows: the first bill and the word-B bill.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), "2");
    }
}

TEST_F(StockBillTables, LinesReadBackInTheOrderTheyWereSaved)
{
    exec("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('002', '二库')");
    exec("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1, FClass2) VALUES "
         "('G1', '可乐', '瓶', '饮料', '碳酸'), ('G2', '雪碧', '瓶', '饮料', '碳酸')");
    // Bill A7 is in warehouse 002. Bill B7 names 001, which is not in MMStorage, but its lines
    // still show 001.
    for (const char* table : {"ICJinhuo", "ICRuku"})
        exec(QStringLiteral("INSERT INTO %1 (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FIamt, FFlag) VALUES "
                            "(1, 200705, 'A', '7', '2007-05-03', '002', 11, ''), "
                            "(2, 200705, 'B', '7', '2007-05-04', '001', -11, '')")
                 .arg(QLatin1String(table)));
    // The B7 line is inserted before the A7 lines, so FSerialNum2 order puts it first even though
    // its FSerialNum is 1. 'it''s' is an escaped quote that reads back as it's.
    for (const char* lines : {"ICJinhuoDetail", "ICRukuDetail"}) {
        SCOPED_TRACE(lines);
        // every bill's lines start at 1; a line of a lost goods row keeps its place
        exec(QStringLiteral("INSERT INTO %1 (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt, FNote, FFlag) "
                            "VALUES (1, 200705, 'B', '7', 'G2', 5.5, -2, -11, 'it''s', '')").arg(QLatin1String(lines)));
        exec(QStringLiteral("INSERT INTO %1 (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt, FNote, FFlag) "
                            "VALUES (1, 200705, 'A', '7', 'G9', 5.5, 2, 11, '', ''), "
                            "(2, 200705, 'A', '7', 'G1', 1.25, 4, 5, '', '')").arg(QLatin1String(lines)));
    }
    for (const char* view : {"JinhuoDetail", "RukuDetail"}) {
        SCOPED_TRACE(view);
        // G9 has no goods row: its name, unit and classes read Null, but its warehouse comes from
        // its bill.
        EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FGroup, FIncode, FName, FUnit, FInprc, FQty, FIamt, FNote, "
                                      "FFlag, FStorageNo, FClass1, FClass2 FROM %1 WHERE FPeriod = 200705 "
                                      "ORDER BY FSerialNum2").arg(QLatin1String(view))),
                  QStringList({"1|B|G2|雪碧|瓶|5.5|-2|-11|it's||001|饮料|碳酸", "1|A|G9|Null|Null|5.5|2|11|||002|Null|Null",
                               "2|A|G1|可乐|瓶|1.25|4|5|||002|饮料|碳酸"}));
        // Only bill A7 is in warehouse 002, so the B7 line for G2 is left out: G1 gives 4|5 and G9
        // gives 2|11.
        EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, SUM(FQty), SUM(FIamt) FROM %1 WHERE FStorageNo = '002' "
                                      "GROUP BY FIncode").arg(QLatin1String(view))),
                  QStringList({"G1|4|5", "G9|2|11"}));
    }
}

TEST_F(StockBillTables, HeaderViewsAddTheNamesOfTheirNumbers)
{
    exec("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('002', '二库')");
    exec("INSERT INTO MMCust (FNo, FName) VALUES ('S1', '供货商甲')");
    exec("INSERT INTO MMDept (FNo, FName) VALUES ('D1', '车间')");
    // Bill 2 names warehouse 009, which does not exist, and an empty supplier, so both of its
    // joined names must read Null.
    exec("INSERT INTO ICJinhuo (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FCustNo, FIamt, FPayment, FNote, "
         "F业务员, F发货人, F收货人, F制单人, FFlag) VALUES "
         "(1, 200705, '进', '7', '2007-05-03', '002', 'S1', 100, 30, '月底结', '李四', '甲', '乙', '张三', ''), "
         "(2, 200705, '退进', '7', '2007-05-04', '009', '', -10, 0, '', '', '', '', '张三', '')");
    exec("INSERT INTO ICRuku (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FDeptNo, FIamt, FNote, FEmployee, "
         "F发货人, F收货人, F制单人, FFlag) VALUES (1, 200705, '入', '1', '2007-05-03', '002', 'D1', 12.5, '', '王五', "
         "'', '', '张三', '')");
    // FDate & '' returns the date as text with a time of 00:00:00.
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum, FDate & '', FStorageName, FCustName, FIamt, FPayment, F业务员, F制单人 "
                   "FROM Jinhuo ORDER BY FSerialNum"),
              QStringList({"1|进|7|2007-05-03 00:00:00|二库|供货商甲|100|30|李四|张三",
                           "2|退进|7|2007-05-04 00:00:00|Null|Null|-10|0||张三"}));
    EXPECT_EQ(rows("SELECT FGroup, FStorageName, FDeptName, FIamt, FEmployee FROM Ruku"),
              QStringList({"入|二库|车间|12.5|王五"}));
}

TEST_F(StockBillTables, RequisitionsKeyTheirBillsAndShowTheirLinesAtCost)
{
    exec("INSERT INTO MMDept (FNo, FName) VALUES ('D1', '车间')");
    exec("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1) VALUES ('G1', '可乐', '瓶', '饮料')");
    // Bill 2 has an empty department, so its FDeptName reads Null in Ling.
    exec("INSERT INTO ICLing (FSerialNum, FPeriod, FGroup, FNum, FStorageNo, FDeptNo, FInIamt, F审核人) VALUES "
         "(1, 200705, '领', '7', '01', 'D1', 10, '王五'), (2, 200705, '退领', '7', '01', '', -5, '')");
    // The first list reuses serial 1. The second reuses word 退领 with number 7 under a new serial,
    // so both keys hold here as well.
    for (const char* values : {"1, 200705, '领', '8'", "3, 200705, '退领', '7'"}) {
        EXPECT_FALSE(conn().Execute(QStringLiteral("INSERT INTO ICLing (FSerialNum, FPeriod, FGroup, FNum) VALUES (%1)")
                                        .arg(QString::fromUtf8(values))));
        EXPECT_TRUE(conn().LastError().IsDuplicateKey()) << values;
    }
    // The 退领 line is inserted first, so it comes first in FSerialNum2 order.
    exec("INSERT INTO ICLingDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FInIamt, FFlag) VALUES "
         "(1, 200705, '退领', '7', 'G1', 5, -1, -5, ''), (1, 200705, '领', '7', 'G1', 5, 2, 10, '')");
    EXPECT_EQ(rows("SELECT FGroup, FStorageName, FDeptName, FInIamt, F审核人 FROM Ling ORDER BY FSerialNum"),
              QStringList({"领|总仓|车间|10|王五", "退领|总仓|Null|-5|"}));
    EXPECT_EQ(rows("SELECT FGroup, FIncode, FName, FQty, FInIamt, FStorageNo, FClass1 FROM LingDetail ORDER BY FSerialNum2"),
              QStringList({"退领|G1|可乐|-1|-5|01|饮料", "领|G1|可乐|2|10|01|饮料"}));
    // The return nets against the issue: quantity -1 + 2 = 1 and cost -5 + 10 = 5.
    EXPECT_EQ(rows("SELECT FIncode, SUM(FQty), SUM(FInIamt) FROM LingDetail WHERE FPeriod = 200705 GROUP BY FIncode"),
              QStringList({"G1|1|5"}));
}

TEST_F(StockBillTables, PriceChangeLinesShowTheGoodsAndBothAverages)
{
    exec("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit) VALUES ('G1', '可乐', '瓶')");
    exec("INSERT INTO ICTiaojia (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt, F审核人, F制单人, FFlag) VALUES "
         "(1, 200705, '调价', '7', '2007-05-03', 12.3456, '王五', '张三', '')");
    exec("INSERT INTO ICTiaojiaDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FAvgInprc0, FAvgInprc, FIamt, FNote, FFlag) VALUES "
         "(1, 200705, '调价', '7', 'G1', 3, 2.5, 3.1234, 1.87, 'n', ''), (2, 200705, '调价', '7', 'GONE', 0, 1, 0, 0, '', '')");
    // FDate reads back as text with its time part, and FIamt keeps four decimals, 12.3456.
    EXPECT_EQ(rows("SELECT FNum, FDate, FIamt, F审核人, F制单人 FROM Tiaojia"), QStringList({"7|2007-05-03 00:00:00|12.3456|王五|张三"}));
    // GONE has no goods row, so its name and unit read Null while the line is kept.
    EXPECT_EQ(rows("SELECT FSerialNum, FIncode, FName, FUnit, FQty, FAvgInprc0, FAvgInprc, FIamt, FNote FROM TiaojiaDetail "
                   "WHERE FPeriod = 200705 AND FGroup = '调价' AND FNum = '7' ORDER BY FSerialNum2"),
              QStringList({"1|G1|可乐|瓶|3|2.5|3.1234|1.87|n", "2|GONE|Null|Null|0|1|0|0|"}));
}

// Borrow/lend bills of two counterparties: the line view carries the warehouse and classes the
// stock summary reads, and the balances net each word against its return.
TEST_F(StockBillTables, BorrowLendBalancesNetEachWordAgainstItsReturn)
{
    exec("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1) VALUES ('G1', '可乐', '瓶', '饮料')");
    // Bills 1 to 4 are one of each word for 邻店; bill 5 is a second 借入 for 对面.
    exec("INSERT INTO ICJrjc (FSerialNum, FPeriod, FGroup, FNum, FStorageNo, FCACorp, FIamt) VALUES "
         "(1, 200705, '借入', '1', '01', '邻店', 20), (2, 200705, '还出', '1', '01', '邻店', -6), "
         "(3, 200705, '借出', '1', '01', '邻店', -10), (4, 200705, '还入', '1', '01', '邻店', 4), "
         "(5, 200705, '借入', '2', '01', '对面', 2)");
    exec("INSERT INTO ICJrjcDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt) VALUES "
         "(1, 200705, '借入', '1', 'G1', 2, 10, 20), (1, 200705, '还出', '1', 'G1', 2, -3, -6), "
         "(1, 200705, '借出', '1', 'G1', 2, -5, -10), (1, 200705, '还入', '1', 'G1', 2, 2, 4), "
         "(1, 200705, '借入', '2', 'G1', 2, 1, 2)");
    EXPECT_EQ(rows("SELECT FGroup, FStorageName, FCACorp FROM Jrjc WHERE FSerialNum = 2"), QStringList({"还出|总仓|邻店"}));
    EXPECT_EQ(rows("SELECT FIncode, FName, FUnit, FQty, FIamt, FStorageNo, FClass1 FROM JrjcDetail "
                   "WHERE FGroup = '借出'"),
              QStringList({"G1|可乐|瓶|-5|-10|01|饮料"}));
    // For 邻店, borrowed in 10 less returned out 3 gives 7, and 20 - 6 gives 14; 对面 has only its one
    // borrow, 1|2.
    EXPECT_EQ(rows("SELECT FCACorp, FIncode, FName, FUnit, FQty, FIamt FROM JrGroup ORDER BY FCACorp"),
              QStringList({"对面|G1|可乐|瓶|1|2", "邻店|G1|可乐|瓶|7|14"}));
    // For 邻店, lent out -5 plus returned in 2 gives -3, shown as 3, and -10 + 4 gives -6, shown as
    // 6; the sign is flipped so the net amount lent reads positive.
    EXPECT_EQ(rows("SELECT FCACorp, FIncode, FQty, FIamt FROM JcGroup"), QStringList({"邻店|G1|3|6"}));
}

} // namespace
