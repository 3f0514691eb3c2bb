// The data initialisation run: the object catalogue, the rebuild rules, the clearing with its
// carried-forward balances, and a failure at any step leaving every table as it was.
#include "periods_fixture.h"

#include "common/moneysums.h"

#include "periods/aisinit.h"
#include "schema/objectcatalog.h"
#include "schema/workstation.h"

using namespace testing_support;

namespace {

// Each test gets a workstation file whose POS row names workstation "1", this test's account set
// and the temp folder, a filled object catalogue in that file, and a run context with a fixed
// operator and clock, so balance rows and settings rows can be compared as literal strings.
class AisInitTest : public PeriodsTest {
protected:
    void SetUp() override
    {
        PeriodsTest::SetUp();
        const QString file = path(PosConfigFileName);
        // CreateWorkstationFile answers an empty string on success and the message otherwise, so
        // the assertion prints any failure text.
        ASSERT_EQ(CreateWorkstationFile(file, WorkstationPosRow{"1", aisName, tmp.path()}), QString());
        ASSERT_TRUE(workstation.Open(file));
        // The catalogue has to be filled before any run, because the runs take their tables from
        // MMCreateObject: the failure test adds a row there and the clearing then works on MMDept.
        ASSERT_EQ(RefreshObjectCatalog(workstation), QString());
        context.OperatorName = "张三";
        context.SeriesCode = "POS";
        context.ProgramVersion = "4.0.0";
        context.AisDbName = aisName;
        context.SqlDatabase = aisName;
        // The clearing's balance rows take this moment as FDate ("2007-08-01 09:30:15"), and a
        // rebuild writes its date as FCtDate of MMAisSet ("2007-08-01 00:00:00").
        context.Now = QDateTime(QDate(2007, 8, 1), QTime(9, 30, 15));
    }

    // Only the choice changes from test to test. In these tests its fields are read as the
    // operation, the tables a rebuild keeps, the tables a clearing leaves whole, then the year and
    // the period.
    AisInitOutcome run(const AisInitChoice& choice) { return RunAisInitOn(workstation, conn(), choice, context); }

    // Every row of every table of the account set.
    QStringList everything()
    {
        QStringList all;
        // Tables are listed by name, without SQLite's own tables. Each name is followed by that
        // table's rows in rowid order, so a changed, added or lost row, or a table that appears or
        // goes, makes two snapshots differ.
        for (const QString& table : rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                         "ORDER BY name"))
            all << table << rows(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(table));
        return all;
    }

    // The workstation file has its own connection, apart from conn(), which reaches the account
    // set.
    db::Connection workstation;
    AisInitContext context;
};

// The catalogue must list every table and view of a new account set in creation order. The rows
// marked 帐务 are the business tables that a clearing works on, so each of them must carry FPeriod.
TEST_F(AisInitTest, CatalogueHoldsTheObjectsOfANewAccountSet)
{
    db::Recordset rs;
    ASSERT_TRUE(rs.Open("SELECT FObjectName, FObjectType, FProperty FROM MMCreateObject ORDER BY FSN", workstation));
    QStringList catalogue;
    QStringList business;
    for (; !rs.Eof(); rs.MoveNext()) {
        catalogue << rs.Fields(0).Value().toString() + "|" + rs.Fields(1).Value().toString();
        if (rs.Fields(2).Value().toString() == "帐务")
            business << rs.Fields(0).Value().toString();
    }
    // The expected list is read from sqlite_master in rowid order, and FSN order has to match it.
    // Tables map to 表 and views to 视图.
    EXPECT_EQ(catalogue, rows("SELECT name & '|' & IIf(type = 'table', '表', '视图') FROM sqlite_master "
                              "WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite%' ORDER BY rowid"));
    for (const char* table : {"ICSales", "ICSalesDetail", "CAGathering", "ICCardAdd", "ICCardCntAdd"})
        EXPECT_TRUE(business.contains(table)) << table;
    // The clearing picks rows by period, so a business table without FPeriod would fail at its
    // delete, as the MMDept case in the failure test shows.
    for (const QString& table : business)
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('%1') WHERE name = 'FPeriod'").arg(table)), "1")
            << table.toStdString();
    // MMGoodsProperty is master data, so it must not be marked as a business table.
    EXPECT_FALSE(business.contains("MMGoodsProperty"));

    // rows that are not this program's objects are written anew
    ASSERT_TRUE(workstation.Execute("DELETE FROM MMCreateObject WHERE FSN > 3"));
    ASSERT_EQ(RefreshObjectCatalog(workstation), QString());
    ASSERT_TRUE(rs.Open("SELECT COUNT(*) FROM MMCreateObject", workstation));
    EXPECT_EQ(rs.Fields(0).Value().toLong(), catalogue.size());
    rs.Close();

    // a workstation file of the first version, without the catalogue table, gains it and its rows
    ASSERT_TRUE(workstation.Execute("DROP TABLE MMCreateObject"));
    // A dropped table and structure version 1 make the file look like a first-version file. The
    // refresh must create the table, fill it and raise the version to WorkstationStructureVersion.
    ASSERT_TRUE(workstation.SetStructureVersion(1));
    ASSERT_EQ(RefreshObjectCatalog(workstation), QString());
    EXPECT_EQ(workstation.StructureVersion(), WorkstationStructureVersion);
    ASSERT_TRUE(rs.Open("SELECT COUNT(*) FROM MMCreateObject", workstation));
    EXPECT_EQ(rs.Fields(0).Value().toLong(), catalogue.size());
}

// The clearing runs to 2007 period 3. For C1, 100 (200701) − 40 (200702) gives one balance of 60,
// and row 13 of 200704 stays as it is. For C2, 50 − 50 = 0, so no balance row is written. For card
// 0001 and S01, 5 − 2 gives 3, and the group 充 is kept.
TEST_F(AisInitTest, ClearingCarriesReceivablesForwardAndKeepsLaterRows)
{
    exec("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FClientNo, FAmount, FDate) VALUES "
         "(11, 200701, '收', 'A1', 'C1', 100, '2007-01-05'), (12, 200702, '收', 'A2', 'C1', -40, '2007-02-05'), "
         "(13, 200704, '收', 'A3', 'C1', 10, '2007-04-05'), (14, 200701, '收', 'A4', 'C2', 50, '2007-01-06'), "
         "(15, 200703, '收', 'A5', 'C2', -50, '2007-03-06')");
    exec("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 200702, '销', '1'), (2, 200705, '销', '2')");
    exec("INSERT INTO ICCardCntAdd (FSerialNum, FPeriod, FGroup, FNum, FCardNo, FIncode, FQty) VALUES "
         "(1, 200701, '充', 'X1', '0001', 'S01', 5), (2, 200702, '充', 'X2', '0001', 'S01', -2)");
    // Row 15 of 200703 goes and row 13 of 200704 stays, so the cut takes FPeriod up to and
    // including 200703.
    const AisInitOutcome done = run({AisClearOperation, {}, {}, 2007, 3});
    ASSERT_TRUE(done.Ok) << done.boxText().toStdString();
    // A balance row gets FSerialNum 1, FPeriod 0, group 应收, FNum 1, the context's time, the note
    // 结转余额 and the operator as maker.
    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FAmount, FNote, F制单人 FROM CAGathering "
                   "ORDER BY FPeriod, FSerialNum"),
              QStringList({"1|0|应收|1|2007-08-01 09:30:15|C1|60|结转余额|张三", "13|200704|收|A3|2007-04-05 00:00:00|C1|10|Null|Null"}));
    // ICSales carries nothing forward: its row of 200702 is deleted and its row of 200705 stays.
    EXPECT_EQ(rows("SELECT FSerialNum FROM ICSales"), QStringList({"2"}));
    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FGroup, FNum, FCardNo, FIncode, FQty, FUserName FROM ICCardCntAdd"),
              QStringList({"1|0|充|1|0001|S01|3|张三"}));
    // nothing of the work tables stays behind
    EXPECT_EQ(rows("SELECT name FROM sqlite_temp_master WHERE name NOT LIKE 'sqlite%'"), QStringList());

    // a second clearing folds the first one's balances with what came since
    exec("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FClientNo, FAmount) VALUES "
         "(16, 200705, '收', 'A6', 'C2', 7)");
    // At period 5 the old balance joins the later rows: C1 gives 60 + 10 = 70, and C2 now has 7
    // from 200705. Both balances are numbered from 1 again, in client order.
    ASSERT_TRUE(run({AisClearOperation, {}, {}, 2007, 5}).Ok);
    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FNum, FClientNo, FAmount FROM CAGathering ORDER BY FSerialNum"),
              QStringList({"1|0|1|C1|70", "2|0|2|C2|7"}));
}

// Each carried table over amounts that do not add up in binary: a group whose rows cancel gets
// no balance row, and a balance row holds what its rows add up to, to the last bit.
TEST_F(AisInitTest, ClearingTakesEachBalanceToTheStoredDecimals)
{
    // Describes one table that carries balances forward: the columns to insert, the group column
    // to read back and the column that is summed.
    struct Carried {
        const char* table;
        const char* columns;   // after FSerialNum, FPeriod, FGroup, FNum: the group and the summed column
        const char* group;     // the group column the test reads back
        const char* sum;
    };
    const Carried tables[] = {
        {"CAGathering", "FClientNo, FAmount", "FClientNo", "FAmount"},
        {"CAPayment", "FCustNo, FAmount", "FCustNo", "FAmount"},
        {"ICCardAdd", "FCardNo, FAddMoney", "FCardNo", "FAddMoney"},
        {"ICCardMark", "FCardNo, FMark", "FCardNo", "FMark"},
    };
    // Each case holds amounts and their exact sum. Case i gets its own group K<i>, so every
    // group's balance can be checked on its own.
    const auto& cases = MoneySumCases();
    for (const Carried& t : tables) {
        // The serial runs across every case of one table, so FSerialNum and FNum stay unique
        // within it.
        int serial = 0;
        for (size_t i = 0; i < cases.size(); ++i)
            for (double amount : cases[i].Amounts) {
                ++serial;
                // Every row is in period 200701, so a clearing to 2007 period 3 turns all of them
                // into balance rows.
                exec(QStringLiteral("INSERT INTO %1 (FSerialNum, FPeriod, FGroup, FNum, %2) VALUES (?, 200701, 'X', ?, ?, ?)")
                         .arg(QString::fromUtf8(t.table), QString::fromUtf8(t.columns)),
                     {serial, QString::number(serial), QStringLiteral("K%1").arg(i), amount});
            }
    }
    const AisInitOutcome done = run({AisClearOperation, {}, {}, 2007, 3});
    ASSERT_TRUE(done.Ok) << done.boxText().toStdString();

    // Groups whose sum is zero are left out of the expected rows. ExactNumber writes the value in
    // full, so a sum that is off by one bit shows as a mismatch.
    QStringList expected;
    for (size_t i = 0; i < cases.size(); ++i)
        if (cases[i].Sum != 0)
            expected << QStringLiteral("K%1|").arg(i) + ExactNumber(cases[i].Sum);
    for (const Carried& t : tables) {
        SCOPED_TRACE(t.table);
        db::Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                                .arg(QString::fromUtf8(t.group), QString::fromUtf8(t.sum), QString::fromUtf8(t.table)),
                            conn()));
        QStringList carried;
        for (; !rs.Eof(); rs.MoveNext())
            carried << rs.Fields(0).Value().toString() + u'|' + ExactNumber(rs.Fields(1).Value());
        EXPECT_EQ(carried, expected);
    }
}

// The six names cover every carried table except ICCardCntAdd. The kept CAGathering row stays in
// period 200701, while the card-count row still becomes a period 0 balance row with the note 结转余额.
TEST_F(AisInitTest, ClearingWithEveryKeepBoxLeavesThoseTablesWhole)
{
    exec("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FClientNo, FAmount) VALUES (11, 200701, '收', 'A1', 'C1', 100)");
    exec("INSERT INTO ICCardCntAdd (FSerialNum, FPeriod, FGroup, FNum, FCardNo, FIncode, FQty) VALUES "
         "(1, 200701, '充', 'X1', '0001', 'S01', 5)");
    const QStringList kept = {"CAGathering", "CAPayment", "ICCardInit", "ICCardAdd", "ICCardMark", "ICCardSend"};
    ASSERT_TRUE(run({AisClearOperation, {}, kept, 2007, 3}).Ok);
    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod FROM CAGathering"), QStringList({"11|200701"}));
    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FNote FROM ICCardCntAdd"), QStringList({"1|0|结转余额"}));
}

// The row (1, 200705) is later than period 3, so it stays. It takes the number 1 that C1's balance
// row would get, and the clearing fails when it copies the balances back.
TEST_F(AisInitTest, AFailureAtAnyStepLeavesEveryTableAsItWas)
{
    exec("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FClientNo, FAmount) VALUES "
         "(11, 200701, '收', 'A1', 'C1', 100), (1, 200705, '收', 'A9', 'C1', 1)");
    exec("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 200702, '销', '1')");
    const QStringList before = everything();
    // the balance row numbered 1 meets a later row of that number: between delete and copy-back
    const AisInitOutcome clash = run({AisClearOperation, {}, {}, 2007, 3});
    EXPECT_FALSE(clash.Ok);
    EXPECT_EQ(clash.StepMessage, "清除数据［CAGathering］失败！");
    // Description holds the database's own error text, beside the step message.
    EXPECT_FALSE(clash.Description.isEmpty());
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(rows("SELECT name FROM sqlite_temp_master WHERE name NOT LIKE 'sqlite%'"), QStringList());

    // a business table of the catalogue without a period column fails at its delete
    ASSERT_TRUE(workstation.Execute("INSERT INTO MMCreateObject (FObjectName, FObjectType, FProperty, FSN) "
                                    "VALUES ('MMDept', '表', '帐务', 100000)"));
    exec("DELETE FROM CAGathering WHERE FSerialNum = 1");
    const QStringList before2 = everything();
    const AisInitOutcome missing = run({AisClearOperation, {}, {}, 2007, 3});
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.StepMessage, "清除数据［MMDept］失败！");
    EXPECT_EQ(everything(), before2);

    // a rebuild stopped at its last table
    ASSERT_TRUE(workstation.Execute("UPDATE MMCreateObject SET FProperty = '', FObjectName = 'NoSuchTable' WHERE FSN = 100000"));
    const AisInitOutcome rebuild = run({AisRebuildOperation, {"MMStorage", "MMPos"}, {}, 0, 0});
    EXPECT_FALSE(rebuild.Ok);
    EXPECT_EQ(rebuild.StepMessage, "初始化表对象［NoSuchTable］失败！");
    EXPECT_EQ(everything(), before2);
}

// The rebuild keeps ICGoods_Stock, MMClass2, MMStorage and MMPos. Goods stay with their stock and
// amounts set to zero. MMClass2 is still emptied because MMClass1 was not kept. Workstations lose
// FBillNo, 班次ID and FFlag. Clients, ICStorage and sales go, and the bill counters go back to 1.
TEST_F(AisInitTest, RebuildKeepsTheChosenMasterDataAndStartsAnew)
{
    started(2007, 200702);
    exec("UPDATE MMStorage SET FFlag = 'Y'");
    exec("INSERT INTO MMPos (FPosNo, FName, FStorageNo, FBillNo, 班次ID, FFlag) VALUES ('2', '二号机', '01', 'B9', 'S1', 'Y')");
    exec("INSERT INTO MMClient (FNO, FName, FFlag) VALUES ('C1', '王五', 'Y')");
    exec("INSERT INTO MMCust (FNO, FName, FFlag) VALUES ('G1', '供应商', 'Y')");
    exec("INSERT INTO MMClass1 (FClass1) VALUES ('饮料')");
    exec("INSERT INTO MMClass2 (FClass1, FClass2) VALUES ('饮料', '碳酸')");
    exec("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 200702, '销', '1')");
    exec("UPDATE MMBillGroup SET FNumNext = 7, FSerialNumNext = 9, FFlag = 'Y'");
    // These counts are taken before the run, so the test can show that users and VIP levels come
    // through a rebuild untouched.
    const QString users = value("SELECT COUNT(*) FROM DBUser");
    const QString levels = value("SELECT COUNT(*) FROM MMVipLevel");

    // goods and sub-classes without their classes, warehouses and workstations
    const AisInitOutcome done = run({AisRebuildOperation, {"ICGoods_Stock", "MMClass2", "MMStorage", "MMPos"}, {}, 0, 0});
    ASSERT_TRUE(done.Ok) << done.boxText().toStdString();
    EXPECT_EQ(rows("SELECT FIncode, FQty, FIamt, FQty0, FIamt0, FAvgInprc, FFlag FROM ICGoods_Stock ORDER BY FIncode"),
              QStringList({"A01|0|0|0|0|0|", "A02|0|0|0|0|0|", "S01|0|0|0|0|0|"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICStorage"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM MMClass2"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM MMClass1"), "0");
    EXPECT_EQ(rows("SELECT FPosNo, FBillNo, 班次ID, FFlag FROM MMPos WHERE FPosNo = '2'"), QStringList({"2|||"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM MMStorage WHERE FFlag <> ''"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM MMClient"), "0");
    // POS with goods kept: the suppliers stay as they were, marks included
    EXPECT_EQ(rows("SELECT FNO, FFlag FROM MMCust"), QStringList({"G1|Y"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICSales"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM MMBillGroup WHERE FNumNext <> 1 OR FSerialNumNext <> 1 OR FFlag <> ''"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM DBUser"), users);
    EXPECT_EQ(value("SELECT COUNT(*) FROM MMVipLevel"), levels);
    // The settings row is rewritten from the context: program version 4.0.0, the operator as
    // designer, the clock's date at midnight, both flags False, and no start year, current period
    // or periods per year.
    EXPECT_EQ(rows("SELECT FPrjName, FFileName, FAisNo, FProgramVersion, FType, FDesigner, FCtDate, FClosingFlag, FInitFlag, "
                   "FStartYear, FCurrPeriod, FPeriodsPerYear FROM MMAisSet"),
              QStringList({"商业POS帐套|test.ais|1|4.0.0|商业POS帐套|张三|2007-08-01 00:00:00|False|False|Null|Null|Null"}));

    // workstations without warehouses; cards with and without their clients
    exec("INSERT INTO MMClient (FNO, FName) VALUES ('C1', '王五')");
    exec("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('01', '金卡')");
    exec("INSERT INTO MMCard (FCardNo, FCardTypeNo, FClientNo, FMoney, FSumAddMoney, FSumMark, FCntRemain) "
         "VALUES ('0001', '01', 'C1', 50, 80, 12, 3)");
    ASSERT_TRUE(run({AisRebuildOperation, {"MMPos", "MMCard", "MMClient"}, {}, 0, 0}).Ok);
    EXPECT_EQ(value("SELECT COUNT(*) FROM MMPos"), "0");
    EXPECT_EQ(rows("SELECT FCardNo, FMoney, FSumAddMoney, FSumMark, FCntRemain FROM MMCard"), QStringList({"0001|0|0|0|0"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM MMCardType"), "1");
    // When the clients are not kept, the cards go as well.
    ASSERT_TRUE(run({AisRebuildOperation, {"MMCard"}, {}, 0, 0}).Ok);
    EXPECT_EQ(value("SELECT COUNT(*) FROM MMCard"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM MMCardType"), "1");

    // a settings row that is gone is inserted anew
    exec("DELETE FROM MMAisSet");
    // With no MMAisSet row, the rebuild inserts one. Its designer is ADMIN rather than the
    // context's operator, and its FDBVersion is 2.203.
    ASSERT_TRUE(run({AisRebuildOperation, {}, {}, 0, 0}).Ok);
    EXPECT_EQ(rows("SELECT FPrjName, FFileName, FDBVersion, FDesigner, FInitFlag FROM MMAisSet"),
              QStringList({"商业POS帐套|test.ais|2.203|ADMIN|False"}));
}

TEST_F(AisInitTest, RebuildKeepsTheBarCodesAndItemMarksOfKeptGoodsOnly)
{
    exec("INSERT INTO ICGoods_BarCode (FIncode, FBarCode) VALUES ('A01', '6901234567892'), ('A01', '6901234567908'), "
         "('A02', '6909876543210')");
    exec("INSERT INTO ICGOODS_MARK (FIncode, FMarkFlag, FMarkLevel, FMarkExp, FRebateFlag, FFlag) VALUES "
         "('A01', '启用', '单品级', '[金额]/10', '禁用', 'Y'), ('A02', '禁用', '小类级', '', '启用', '')");

    // kept with the goods, the marks' used marks cleared as the goods' are
    const AisInitOutcome kept = run({AisRebuildOperation, {"ICGoods_Stock"}, {}, 0, 0});
    ASSERT_TRUE(kept.Ok) << kept.boxText().toStdString();
    EXPECT_EQ(rows("SELECT FIncode, FBarCode FROM ICGoods_BarCode ORDER BY FIncode, FBarCode"),
              QStringList({"A01|6901234567892", "A01|6901234567908", "A02|6909876543210"}));
    EXPECT_EQ(rows("SELECT FIncode, FMarkFlag, FMarkLevel, FMarkExp, FRebateFlag, FFlag FROM ICGOODS_MARK ORDER BY FIncode"),
              QStringList({"A01|启用|单品级|[金额]/10|禁用|", "A02|禁用|小类级||启用|"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICGoods_Stock WHERE FFlag <> ''"), "0");

    // a rebuild that lets the goods go takes them along
    const AisInitOutcome gone = run({AisRebuildOperation, {"MMStorage", "MMPos"}, {}, 0, 0});
    ASSERT_TRUE(gone.Ok) << gone.boxText().toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICGoods_Stock"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICGoods_BarCode"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICGOODS_MARK"), "0");
}

} // namespace
