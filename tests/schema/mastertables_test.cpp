// The master-data tables and views of a new account set: seed rows, keys, used marks, the
// workstation view with its warehouse's name, and the card view's join.
#include "schema/accountset_fixture.h"

#include "schema/mastertables.h"
#include "schema/systemtables.h"

using testing_support::AccountSetTest;
using testing_support::TempDirTest;

namespace {

// Each test checks the master data of an account set from AccountSetTest. It looks at the seeded
// member levels and warehouse, at the workstation view POS and the warehouse name it joins in, at
// the job views, and at the default used mark 'N' on new rows. It also checks the keys, including
// case-blind and compound ones, numeric sorting of text order columns, and the Card view's joins
// and counters. One test opens every view listed in sqlite_master, showing that the file is
// SQLite, and then runs an ALTER TABLE that depends on all views resolving. Only the first test
// creates a second file, through CreateAccountSet, to see a named workstation appear.
class MasterTables : public AccountSetTest {};

TEST_F(MasterTables, NewAccountSetHasMemberLevelsAndOneWarehouseButNoWorkstationUnlessNamed)
{
    EXPECT_EQ(rows("SELECT FLevel, FLevelName FROM MMVipLevel ORDER BY FLevel"),
              QStringList({"1|普通会员", "2|银卡会员", "3|金卡会员"}));
    EXPECT_EQ(rows("SELECT FStorageNo, FName, FFlag FROM MMStorage"), QStringList({"01|总仓|N"}));
    EXPECT_EQ(rows("SELECT * FROM POS"), QStringList());

    // A second file is created with PosNo 07. Its single POS row must point at FirstStorageNo and
    // show that warehouse's seeded name 总仓.
    const QString file = path(QStringLiteral("named.ais"));
    AccountSetInfo info{QStringLiteral("HYK"), {}, {}};
    info.PosNo = QStringLiteral("07");
    ASSERT_EQ(CreateAccountSet(file, info), QString());
    // The fixture's connection serves the other file, so a separate Connection opens this one and
    // is closed at the end.
    db::Connection other;
    ASSERT_TRUE(other.Open(file));
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("Select * From POS WHERE FPosNo='07'"), other));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Value(QStringLiteral("FStorageNo")).toString(), FirstStorageNo);
    EXPECT_EQ(rs.Value(QStringLiteral("FStorageName")).toString(), QStringLiteral("总仓"));
    rs.Close();
    other.Close();
}

TEST_F(MasterTables, WorkstationViewShowsItsWarehouseNameAndWritesOnlyTheWorkstation)
{
    exec("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('02', '分仓')");
    qint64 n = 0;
    // Inserting through POS adds exactly one workstation row, and the view then joins in the name
    // of warehouse 02.
    ASSERT_TRUE(conn().Execute("INSERT INTO POS (FPosNo, FName, FStorageNo) VALUES ('01', '前台', '02')", &n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(rows("SELECT FPosNo, FName, FStorageNo, FStorageName, FFlag FROM POS"),
              QStringList({"01|前台|02|分仓|N"}));
    // Moving the workstation to warehouse 01 changes the joined FStorageName to 总仓 at once.
    ASSERT_TRUE(conn().Execute("UPDATE POS SET FName='收银台', FStorageNo='01' WHERE FPosNo='01'", &n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(rows("SELECT FName, FStorageName FROM POS"), QStringList({"收银台|总仓"}));
    // The warehouse keeps its own name: the view's warehouse name is not the workstation's.
    EXPECT_EQ(rows("SELECT FStorageNo, FName FROM MMStorage ORDER BY FStorageNo"),
              QStringList({"01|总仓", "02|分仓"}));
}

TEST_F(MasterTables, TechnicianAndWaiterViewsListTheirJobs)
{
    // The 工作 column decides the list: 技师 goes to GY_JS, 服务生 to GY_FWS, and 系统操作员 to neither.
    exec("INSERT INTO MMEmployee (FNo, FName, 工作) VALUES ('01', '甲', '技师')");
    exec("INSERT INTO MMEmployee (FNo, FName, 工作) VALUES ('02', '乙', '服务生')");
    exec("INSERT INTO MMEmployee (FNo, FName, 工作) VALUES ('03', '丙', '系统操作员')");
    EXPECT_EQ(rows("SELECT FName FROM GY_JS"), QStringList({"甲"}));
    EXPECT_EQ(rows("SELECT FName FROM GY_FWS"), QStringList({"乙"}));
}

TEST_F(MasterTables, RowsAddedWithoutAUsedMarkAreUnused)
{
    const char* inserts[] = {
        "INSERT INTO MMClient (FNO, FName) VALUES ('1', 'x')",
        "INSERT INTO MMCust (FNo, FName) VALUES ('1', 'x')",
        "INSERT INTO MMDept (FNo, FName) VALUES ('1', 'x')",
        "INSERT INTO MMIngatherType (FName) VALUES ('x')",
        "INSERT INTO MMPayoutType (FName) VALUES ('x')",
        "INSERT INTO MMFactory (FFactory, FOrder) VALUES ('x', '1')",
        "INSERT INTO ICFilmRoom (FRoom, FOrder) VALUES ('x', '1')",
        "INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('1', 'x')",
        "INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('1', 'y', 'x')",
        "INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('1', 'x')",
    };
    // Every insert leaves FFlag unset so that the table default can be checked.
    for (const char* sql : inserts)
        exec(QString::fromUtf8(sql));
    for (const char* table : {"MMClient", "MMCust", "MMDept", "MMIngatherType", "MMPayoutType", "MMFactory",
                              "ICFilmRoom", "MMClass1", "MMClass2", "MMCardType"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(value(QStringLiteral("SELECT FFlag FROM ") + QLatin1String(table)), QStringLiteral("N"));
    }
    // A client that never bought has no totals; a new card type is no upgrade level.
    EXPECT_EQ(value("SELECT FTotalCount, FTotalConsume, FJZFlag, FBirth_YLDate FROM MMClient"),
              QStringLiteral("Null|Null|False|0"));
    // A new card type reads -1 in FValveMark.
    EXPECT_EQ(value("SELECT FValveMark FROM MMCardType"), QStringLiteral("-1"));
}

TEST_F(MasterTables, KeysRefuseDuplicatesAsDuplicateKeys)
{
    // The MMClass2 key covers the small class together with its big class; FClass2No is not part
    // of it, as the refused '03' row shows.
    exec("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('01', '饼干', '食品')");
    // The same small class under another big class is another class.
    exec("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('02', '饼干', '零食')");
    exec("INSERT INTO MMClient (FNO, FName) VALUES ('C1', 'x')");
    exec("INSERT INTO MMFactory (FFactory) VALUES ('甲厂')");
    // ICCardInit is keyed on FSerialNum: the duplicate below reuses serial 1 with another number.
    exec("INSERT INTO ICCardInit (FSerialNum, FGroup, FNum) VALUES (1, '初始', '1')");
    const char* duplicates[] = {
        "INSERT INTO ICCardInit (FSerialNum, FGroup, FNum) VALUES (1, '初始', '2')",
        "INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('03', '饼干', '食品')",
        "INSERT INTO MMClient (FNO, FName) VALUES ('c1', 'y')",   // keys compare without case
        "INSERT INTO MMFactory (FFactory) VALUES ('甲厂')",
        "INSERT INTO MMStorage (FStorageNo, FName) VALUES ('01', '又一个')",
    };
    // Each statement must fail and report a duplicate key. The last one collides with the seeded
    // warehouse 01.
    for (const char* sql : duplicates) {
        SCOPED_TRACE(sql);
        EXPECT_FALSE(conn().Execute(QString::fromUtf8(sql)));
        EXPECT_TRUE(conn().LastError().IsDuplicateKey()) << conn().LastError().Description.toStdString();
    }
}

TEST_F(MasterTables, OrderColumnsSortAsNumbersAlthoughWrittenAsText)
{
    exec("INSERT INTO MMFactory (FFactory, FOrder) VALUES ('十', '10')");
    exec("INSERT INTO MMFactory (FFactory, FOrder) VALUES ('九', '9')");
    // Compared as text, '10' would sort before '9'; the expected order 九, 十 needs a numeric sort.
    EXPECT_EQ(rows("SELECT FFactory FROM MMFactory ORDER BY FOrder"), QStringList({"九", "十"}));
}

TEST_F(MasterTables, CardViewJoinsTypeOwnerAndLevelAndKeepsUnsoldCards)
{
    exec("INSERT INTO MMCardType (FCardTypeNo, FCardType, FValveMark, FCardProperty) VALUES ('A', '金卡', 500, '会员卡')");
    exec("INSERT INTO MMClient (FNO, FName, FLevel, FBirthday, FNote) VALUES ('C1', '张三', '2', #1980-05-06#, '老客户')");
    exec("INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FCardState, FMoney, FNote, FAddFlag, FFlag) "
         "VALUES ('0001', 'C1', 'A', '使用', 12.5, '卡备注', -1, 'Y')");
    // Card 0002 has an empty client number, and the Card view must still list it, with Null owner
    // columns and FMoney 0.
    exec("INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FCardState) VALUES ('0002', '', 'A', '待售')");
    // Card 0001 joins its type (金卡, 500, 会员卡), its owner C1, and level 2's name 银卡会员. FAddFlag -1
    // reads True.
    EXPECT_EQ(rows("SELECT FCardNo, FCardType, FCardState, FMoney, FCardNote, FAddFlag, FValveMark, FCardProperty, "
                   "FClientNo, FClientName, FNote, FLevelName, FFlag FROM Card ORDER BY FCardNo"),
              QStringList({"0001|金卡|使用|12.5|卡备注|True|500|会员卡|C1|张三|老客户|银卡会员|Y",
                           "0002|金卡|待售|0|Null|False|500|会员卡||Null|Null|Null|Null"}));
    // FOld is the current year minus the birth year 1980, so the expected age is worked out from
    // today's date.
    const int age = QDate::currentDate().year() - 1980;
    EXPECT_EQ(value("SELECT FOld FROM Card WHERE FCardNo='0001'"), QString::number(age));
}

// The sale and the card bills write a card's counters; the card windows read them through the view.
TEST_F(MasterTables, CardViewShowsTheCountersTheBillsWrite)
{
    // 0001 has every counter set. 0002 sets none: four counters read Null, but FSumAddMoney reads
    // 0.
    exec("INSERT INTO MMCard (FCardNo, FCardState, FCount, FConsume, FTotalCount, FTotalConsume, FSumAddMoney) "
         "VALUES ('0001', '使用', 3, 120.5, 7, 880.25, 300)");
    exec("INSERT INTO MMCard (FCardNo, FCardState) VALUES ('0002', '待售')");
    EXPECT_EQ(rows("SELECT FCardNo, FCount, FConsume, FTotalCount, FTotalConsume, FSumAddMoney FROM Card "
                   "ORDER BY FCardNo"),
              QStringList({"0001|3|120.5|7|880.25|300", "0002|Null|Null|Null|Null|0"}));
}

TEST_F(MasterTables, EveryViewReadsSoThatTheStructureCanChange)
{
    // A view over a table that does not exist would make every later ALTER TABLE fail.
    const QStringList views = rows("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name");
    // An empty list would let the loop pass without opening anything.
    ASSERT_FALSE(views.isEmpty());
    for (const QString& view : views) {
        SCOPED_TRACE(view.toStdString());
        db::Recordset rs;
        EXPECT_TRUE(rs.Open(QStringLiteral("SELECT * FROM ") + view, conn())) << rs.LastError().Description.toStdString();
    }
    // This ALTER TABLE is the step that needs every view to resolve.
    exec("ALTER TABLE MMDept ADD COLUMN FNote TEXT(50)");
    exec("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty) VALUES ('0001', 'G1', 3)");
    // G1 has no goods row, so CardCnt keeps the line and shows its name and unit as Null.
    EXPECT_EQ(rows("SELECT FCardNo, FIncode, FName, FUnit, FQty FROM CardCnt"), QStringList({"0001|G1|Null|Null|3"}));
}

TEST_F(MasterTables, SummaryViewsHaveTheirColumnsAndNoRowsYet)
{
    EXPECT_EQ(rows("SELECT FClientNo, FClientName, FAmount FROM GatheringGroup"), QStringList());
    EXPECT_EQ(rows("SELECT FCustNo, FCustName, FAmount FROM PaymentGroup"), QStringList());
    EXPECT_EQ(rows("SELECT FCACorp, FIncode, FName, FUnit, FQty, FIamt FROM JrGroup"), QStringList());
    EXPECT_EQ(rows("SELECT FCACorp, FIncode, FName, FUnit, FQty, FIamt FROM JcGroup"), QStringList());
}

} // namespace
