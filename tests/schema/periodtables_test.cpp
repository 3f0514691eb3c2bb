// The period area: the writable company-wide stock view and the settings column it adds.
#include "schema/accountset_fixture.h"

using testing_support::AccountSetTest;

namespace {

// Each test uses the account set from AccountSetTest. Stock is a view over ICGoods_Stock that
// lists stocked goods and passes updates through to them. The two upgrade tests find the version
// of a named area in AccountSetAreas(), create a file at the version just before it, and check
// that the new objects are missing. They then run UpgradeAccountSet and point the fixture at the
// file through aisFile, so later rows and exec calls read it. That order matters: the inner
// connection is closed at the end of its block before the fixture reopens the file.
class PeriodTables : public AccountSetTest {};

TEST_F(PeriodTables, StockShowsStockedGoodsAndCarriesItsWritesToTheGoodsRow)
{
    // S01 has property 2 and must not appear in Stock.
    exec("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1, FGoodsPropertyNo, FQty, FIamt) "
         "VALUES ('A01', '可乐', '瓶', '饮料', 1, 10, 100), ('S01', '洗车', '次', '', 2, 0, 0)");
    EXPECT_EQ(rows("SELECT FIncode, FName, FUnit, FClass1, FQty, FIamt, FQty0, FIamt0 FROM Stock"),
              QStringList({"A01|可乐|瓶|饮料|10|100|0|0"}));

    qint64 changed = 0;
    // FIamt 123.45678 is written through the view and reads back as 123.4568, four decimals, in
    // the last check.
    ASSERT_TRUE(conn().Execute("UPDATE Stock SET FQty = 12, FIamt = 123.45678, FAvgInprc = 10.2881, FInprc = 11, "
                               "FFlag = 'Y' WHERE FIncode = 'A01'",
                               &changed));
    EXPECT_EQ(changed, 1);
    // With no WHERE clause, one changed row shows that Stock reaches only A01. S01 keeps 0 in
    // FQty0 and FIamt0.
    ASSERT_TRUE(conn().Execute("UPDATE Stock SET FQty0 = FQty, FIamt0 = FIamt", &changed));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(rows("SELECT FIncode, FQty, FIamt, FAvgInprc, FInprc, FFlag, FQty0, FIamt0 FROM ICGoods_Stock ORDER BY FIncode"),
              QStringList({"A01|12|123.4568|10.2881|11|Y|12|123.4568", "S01|0|0|0|0||0|0"}));
}

TEST_F(PeriodTables, YearBeginDateIsStoredInTheOneDateForm)
{
    exec("UPDATE MMAisSet SET FAcctYearBeginDate = ?", {QDateTime(QDate(2007, 5, 1), QTime(0, 0))});
    // Concatenating with '' returns the stored date as text, here yyyy-MM-dd HH:mm:ss.
    EXPECT_EQ(value("SELECT FAcctYearBeginDate & '' FROM MMAisSet"), "2007-05-01 00:00:00");
}

// A file made before the stock summary's step: its sale lines show their bill's warehouse and
// their goods item's classes once it is opened by this program.
TEST_F(PeriodTables, SaleLinesOfAnOlderFileShowWarehouseAndClassesAfterTheUpgrade)
{
    int version = 0;
    for (const AccountSetArea& area : AccountSetAreas())
        if (area.Name == QStringLiteral("进销存汇总"))
            version = area.Version;
    // The file is built at version minus 1, so the area must have come in after the first version.
    ASSERT_GT(version, 1);
    const QString old = path(QStringLiteral("old.ais"));
    ASSERT_EQ(CreateAccountSetAtVersion(old, AccountSetInfo{QStringLiteral("POS"), {}, {}}, version - 1), QString());
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        for (const char* sql : {"INSERT INTO ICGoods_Stock (FIncode, FName, FClass1, FClass2, FGoodsPropertyNo) "
                                "VALUES ('A01', '可乐', '饮料', '碳酸', 1)",
                                "INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FStorageNo) VALUES (1, 200702, '销', '1', '02')",
                                "INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty) "
                                "VALUES (1, 200702, '销', '1', 'A01', 2)"})
            ASSERT_TRUE(c.Execute(QString::fromUtf8(sql))) << c.LastError().Description.toStdString();
        // Before the upgrade, SalesDetail has no FClass1 column, so this select must fail.
        EXPECT_FALSE(c.Execute(QStringLiteral("SELECT FClass1 FROM SalesDetail")));
        EXPECT_EQ(UpgradeAccountSet(c), QString());
    }
    aisFile = old;
    // The line takes warehouse 02 from its ICSales bill and classes 饮料/碳酸 from goods row A01.
    EXPECT_EQ(rows("SELECT FIncode, FQty, FStorageNo, FClass1, FClass2 FROM SalesDetail"), QStringList({"A01|2|02|饮料|碳酸"}));
}

// A file made before the shifts: the shift table and the bill type of the hand-over slip arrive
// with the upgrade.
TEST_F(PeriodTables, ShiftsArriveWithTheUpgrade)
{
    int version = 0;
    for (const AccountSetArea& area : AccountSetAreas())
        if (area.Name == QStringLiteral("交班"))
            version = area.Version;
    // As above, the file is built one version before the shift area.
    ASSERT_GT(version, 1);
    const QString old = path(QStringLiteral("old.ais"));
    ASSERT_EQ(CreateAccountSetAtVersion(old, AccountSetInfo{QStringLiteral("POS"), {}, {}}, version - 1), QString());
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        // IC班次 does not exist before the upgrade.
        EXPECT_FALSE(c.Execute(QStringLiteral("SELECT COUNT(*) FROM IC班次")));
        EXPECT_EQ(UpgradeAccountSet(c), QString());
    }
    aisFile = old;
    // The float 备用金 200.123456 reads back as 200.1235, four decimals. FCashJS_JE was not given and
    // reads 0; FEndDate reads Null.
    exec("INSERT INTO IC班次 (班次ID, FEmpName, FBeginDate, 备用金) VALUES ('S1', '张三', '2024-3-5 8:00', 200.123456)");
    EXPECT_EQ(rows("SELECT 班次ID, FEmpName, FBeginDate & '', 备用金, FCashJS_JE, FEndDate FROM IC班次"),
              QStringList({"S1|张三|2024-03-05 08:00:00|200.1235|0|Null"}));
    // The upgrade also adds the 交班单 bill group, with next number 1.
    EXPECT_EQ(rows("SELECT FBillType, FGroup, FNumNext FROM MMBillGroup WHERE FBillType = '交班单'"), QStringList({"交班单|交班|1"}));
}

} // namespace
