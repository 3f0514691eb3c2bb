#include "schema/mastertables.h"

namespace {

void clients(SchemaSteps& steps)
{
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMClient (FNO TEXT(10) NOT NULL PRIMARY KEY, FName TEXT(20), FTel TEXT(20), FMt TEXT(20), "
        "FFax TEXT(20), FManager TEXT(15), FType TEXT(6), FSex TEXT(2), FBirthday DATETIME, "
        "FBirth_YLDate LONG DEFAULT 0, FBirth_CurrYearYLDate DATETIME, FLevel TEXT(1), FOpenDate DATETIME, "
        "FAddress TEXT(50), FMember TEXT(50), FTotalCount LONG, FTotalConsume CURRENCY, FJZFlag YESNO DEFAULT 0, "
        "FNote TEXT(50), FSFZ TEXT(20), FDATAS MEMO, FIntroducerNo TEXT(10), FFlag TEXT(1) DEFAULT 'N')")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMVipLevel (FLevel TEXT(1) NOT NULL PRIMARY KEY, FLevelName TEXT(20))")));
    const QString level = QStringLiteral("INSERT INTO MMVipLevel (FLevel, FLevelName) VALUES (?, ?)");
    steps.push_back(SqlStep(level, {vb::Variant(QStringLiteral("1")), vb::Variant(QStringLiteral("普通会员"))}));
    steps.push_back(SqlStep(level, {vb::Variant(QStringLiteral("2")), vb::Variant(QStringLiteral("银卡会员"))}));
    steps.push_back(SqlStep(level, {vb::Variant(QStringLiteral("3")), vb::Variant(QStringLiteral("金卡会员"))}));
}

void suppliersAndSmallTables(SchemaSteps& steps)
{
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMCust (FNo TEXT(6) NOT NULL PRIMARY KEY, FName TEXT(20), FTel TEXT(20), FMt TEXT(20), "
        "FFax TEXT(20), FManager TEXT(15), FAccounts TEXT(30), FTaxNo TEXT(30), FAddress TEXT(50), "
        "FNote TEXT(50), FFlag TEXT(1) DEFAULT 'N')")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMDept (FNo TEXT(3) NOT NULL PRIMARY KEY, FName TEXT(20), FFlag TEXT(1) DEFAULT 'N')")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMIngatherType (FName TEXT(12) NOT NULL PRIMARY KEY, FFlag TEXT(1) DEFAULT 'N')")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMPayoutType (FName TEXT(12) NOT NULL PRIMARY KEY, FFlag TEXT(1) DEFAULT 'N')")));
    // FOrder is a number, so that the lists, which write it as quoted digits, order 9 before 10.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMFactory (FFactory TEXT(50) NOT NULL PRIMARY KEY, FOrder LONG, FFlag TEXT(1) DEFAULT 'N')")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICFilmRoom (FRoom TEXT(20) NOT NULL PRIMARY KEY, FOrder LONG, FFlag TEXT(1) DEFAULT 'N')")));
}

void goodsClasses(SchemaSteps& steps)
{
    // Goods name their classes, so the names are the keys.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMClass1 (FClass1No TEXT(6), FClass1 TEXT(12) NOT NULL PRIMARY KEY, FFlag TEXT(1) DEFAULT 'N', "
        "FMarkExp TEXT(255), FRebateExp TEXT(255), FRebateLowSet DOUBLE DEFAULT 0)")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMClass2 (FClass2No TEXT(6), FClass2 TEXT(12) NOT NULL, FClass1 TEXT(12) NOT NULL, "
        "FFlag TEXT(1) DEFAULT 'N', FMarkExp TEXT(255), FRebateExp TEXT(255), FRebateLowSet DOUBLE DEFAULT 0, "
        "PRIMARY KEY (FClass1, FClass2))")));
}

void cards(SchemaSteps& steps)
{
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMCardType (FCardTypeNo TEXT(3) NOT NULL PRIMARY KEY, FCardType TEXT(20), FSnprc CURRENCY, "
        "FInitMoney CURRENCY, FAddFlag YESNO DEFAULT 0, FSumMarkFlag YESNO DEFAULT 0, FRebateFlag YESNO DEFAULT 0, "
        "FDecFlag YESNO DEFAULT 0, FCountFlag YESNO DEFAULT 0, FConsumeAddFlag YESNO DEFAULT 0, "
        "FValveMark DOUBLE DEFAULT -1, FCardProperty TEXT(20), FFlag TEXT(1) DEFAULT 'N')")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMCard (FCardNo TEXT(20) NOT NULL PRIMARY KEY, FClientNo TEXT(10), FPassWord TEXT(255), "
        "FMaxMoney CURRENCY, FMoney CURRENCY DEFAULT 0, FSumMark DOUBLE DEFAULT 0, FBeginDate DATETIME, "
        "FEndDate DATETIME, FCardTypeNo TEXT(3), FSnprc CURRENCY, FInitMoney CURRENCY, FCntRemain DOUBLE DEFAULT 0, "
        "FAddFlag YESNO DEFAULT 0, FSumMarkFlag YESNO DEFAULT 0, FRebateFlag YESNO DEFAULT 0, "
        "FDecFlag YESNO DEFAULT 0, FCountFlag YESNO DEFAULT 0, FConsumeAddFlag YESNO DEFAULT 0, "
        "FCount LONG, FConsume CURRENCY, FTotalCount LONG, FTotalConsume CURRENCY, FSumAddMoney CURRENCY DEFAULT 0, "
        "FNote TEXT(50), FFlag TEXT(1), FCardState TEXT(4))")));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX MMCard_FClientNo ON MMCard (FClientNo)")));
    // One row per card: the card, its type, its owner (empty for a card not yet sold) and the
    // owner's level.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Card AS SELECT MMCard.FCardNo AS FCardNo, MMCard.FCardTypeNo AS FCardTypeNo, "
        "MMCardType.FCardType AS FCardType, MMCard.FCardState AS FCardState, MMCard.FMoney AS FMoney, "
        "MMCard.FMaxMoney AS FmaxMoney, MMCard.FPassWord AS FPassWord, MMCard.FBeginDate AS FBeginDate, "
        "MMCard.FEndDate AS FEndDate, MMCard.FNote AS FCardNote, MMCard.FSnprc AS FSnprc, "
        "MMCard.FInitMoney AS FInitMoney, MMCard.FSumMark AS FSumMark, MMCard.FCntRemain AS FCntRemain, "
        "MMCard.FAddFlag AS FAddFlag, MMCard.FSumMarkFlag AS FSumMarkFlag, MMCard.FRebateFlag AS FRebateFlag, "
        "MMCard.FDecFlag AS FDecFlag, MMCard.FCountFlag AS FCountFlag, MMCard.FConsumeAddFlag AS FConsumeAddFlag, "
        "MMCardType.FValveMark AS FValveMark, MMCardType.FCardProperty AS FCardProperty, "
        "MMCard.FClientNo AS FClientNo, MMClient.FName AS FClientName, MMClient.FTel AS FTel, MMClient.FMt AS FMt, "
        "MMClient.FSex AS FSex, MMClient.FAddress AS FAddress, MMClient.FMember AS FMember, "
        "MMClient.FBirthday AS FBirthday, MMClient.FSFZ AS FSFZ, MMClient.FIntroducerNo AS FIntroducerNo, "
        "MMClient.FJZFlag AS FJZFlag, MMClient.FNote AS FNote, MMClient.FDATAS AS FDATAS, "
        "MMVipLevel.FLevelName AS FLevelName, "
        "IIF(MMClient.FBirthday Is Null, Null, Year(Date()) - Year(MMClient.FBirthday)) AS FOld, "
        "MMCard.FCount AS FCount, MMCard.FConsume AS FConsume, MMCard.FTotalCount AS FTotalCount, "
        "MMCard.FTotalConsume AS FTotalConsume, MMCard.FSumAddMoney AS FSumAddMoney, MMCard.FFlag AS FFlag "
        "FROM ((MMCard LEFT JOIN MMCardType ON MMCard.FCardTypeNo = MMCardType.FCardTypeNo) "
        "LEFT JOIN MMClient ON MMCard.FClientNo = MMClient.FNO) "
        "LEFT JOIN MMVipLevel ON MMClient.FLevel = MMVipLevel.FLevel")));
    // The card-creation bills: one row per bill, the range of numbers it issued and what each
    // card of it was given. FCount is the count of the range, taken while the bill was made.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICCardInit (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(20), FDate DATETIME, FBeginCardNo TEXT(20), FEndCardNo TEXT(20), FCardTypeNo TEXT(3), "
        "FSnprc CURRENCY, FInitMoney CURRENCY, FCntRemain DOUBLE DEFAULT 0, FAddFlag YESNO DEFAULT 0, "
        "FSumMarkFlag YESNO DEFAULT 0, FRebateFlag YESNO DEFAULT 0, FDecFlag YESNO DEFAULT 0, "
        "FCountFlag YESNO DEFAULT 0, FConsumeAddFlag YESNO DEFAULT 0, FBeginDate DATETIME, FEndDate DATETIME, "
        "FCount LONG, FNote TEXT(50), F制单人 TEXT(20), FFlag TEXT(1))")));
}

// The counts left on the count cards, per goods item. The view CardCnt names the item only by
// its code until the goods area, which brings the goods table, gives it the item's name and
// unit (a view may name only tables that exist, or every later change of the structure fails).
void countCards(SchemaSteps& steps)
{
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICCardCnt (FCardNo TEXT(20) NOT NULL, FIncode TEXT(20) NOT NULL, FQty DOUBLE DEFAULT 0, "
        "FFlag TEXT(1), PRIMARY KEY (FCardNo, FIncode))")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW CardCnt AS SELECT FCardNo, FIncode, CStr(Null) AS FName, CStr(Null) AS FUnit, FQty, FFlag "
        "FROM ICCardCnt")));
}

// The summaries have no rows until the bills they add up exist.
void summaries(SchemaSteps& steps)
{
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW GatheringGroup AS SELECT '' AS FClientNo, '' AS FClientName, 0 AS FAmount WHERE 1 = 0")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW PaymentGroup AS SELECT '' AS FCustNo, '' AS FCustName, 0 AS FAmount WHERE 1 = 0")));
    for (const char* view : {"JrGroup", "JcGroup"})
        steps.push_back(SqlStep(QStringLiteral("CREATE VIEW ") + QLatin1String(view)
                                + QStringLiteral(" AS SELECT '' AS FCACorp, '' AS FIncode, '' AS FName, '' AS FUnit, "
                                                 "0 AS FQty, 0 AS FIamt WHERE 1 = 0")));
}

// Warehouses, the workstations' view with the warehouse name, and the staff views added to
// the system tables.
void warehousesAndStaff(const AccountSetContext& context, SchemaSteps& steps)
{
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMStorage (FStorageNo TEXT(3) NOT NULL PRIMARY KEY, FName TEXT(20), FFlag TEXT(1) DEFAULT 'N')")));
    steps.push_back(SqlStep(QStringLiteral("DROP VIEW POS")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW POS AS SELECT MMPos.FPosNo AS FPosNo, MMPos.FName AS FName, MMPos.FStorageNo AS FStorageNo, "
        "MMStorage.FName AS FStorageName, MMPos.FFlag AS FFlag "
        "FROM MMPos LEFT JOIN MMStorage ON MMPos.FStorageNo = MMStorage.FStorageNo")));
    steps.push_back(WritableViewStep(QStringLiteral("POS"), QStringLiteral("MMPos")));
    // A workstation starts unused, as every master row does (the first structure gave MMPos.FFlag
    // no default, and a column default cannot be added to an existing table).
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TRIGGER MMPos_FFlag_unused AFTER INSERT ON MMPos WHEN NEW.FFlag IS NULL "
        "BEGIN UPDATE MMPos SET FFlag = 'N' WHERE rowid = NEW.rowid; END")));
    // Technicians and waiters, whose names the report designer offers as condition values.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW GY_JS AS SELECT FNo, FName, 别名, 分机号码, 联系电话, 工作, 状态, 备注, FFlag "
        "FROM MMEmployee WHERE 工作 = '技师'")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW GY_FWS AS SELECT FNo, FName, 别名, 分机号码, 联系电话, 工作, 状态, 备注, FFlag "
        "FROM MMEmployee WHERE 工作 = '服务生'")));

    steps.push_back(SqlStep(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES (?, ?, 'N')"),
                            {vb::Variant(FirstStorageNo), vb::Variant(QStringLiteral("总仓"))}));
    if (!context.Info.PosNo.isEmpty())
        steps.push_back(SqlStep(
            QStringLiteral("INSERT INTO MMPos (FPosNo, FName, FStorageNo, FFlag) VALUES (?, ?, ?, 'N')"),
            {vb::Variant(context.Info.PosNo), vb::Variant(QStringLiteral("本机")), vb::Variant(FirstStorageNo)}));
}

} // namespace

SchemaSteps MasterTablesSteps(const AccountSetContext& context)
{
    SchemaSteps steps;
    warehousesAndStaff(context, steps);
    clients(steps);
    suppliersAndSmallTables(steps);
    goodsClasses(steps);
    cards(steps);
    countCards(steps);
    summaries(steps);
    return steps;
}
