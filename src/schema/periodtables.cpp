#include "schema/periodtables.h"

#include "schema/saletables.h"

SchemaSteps PeriodTablesSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    steps.push_back(SqlStep(QStringLiteral("ALTER TABLE MMAisSet ADD COLUMN FAcctYearBeginDate DATETIME")));

    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMPeriodInfo (FPeriod LONG NOT NULL PRIMARY KEY, FBeginDate DATETIME, FEndDate DATETIME)")));

    // The company-wide stock of every stocked goods item (property 1), one row per goods code.
    // The stock bills post through it, the start and the close roll its opening columns.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Stock AS SELECT g.FIncode, g.FName, g.FUnit, g.FClass1, g.FClass2, g.FQty, g.FIamt, "
        "g.FAvgInprc, g.FInprc, g.FQty0, g.FIamt0, g.FFlag FROM ICGoods_Stock g WHERE g.FGoodsPropertyNo = 1")));
    steps.push_back(WritableViewStep(QStringLiteral("Stock"), QStringLiteral("ICGoods_Stock")));

    // A period is closed once: its rows are keyed by the period and the goods item (and the
    // warehouse), so a second close of the same period fails on the key.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICStock_Period (FPeriod LONG NOT NULL, FIncode TEXT(8) NOT NULL, "
        "FQty DOUBLE DEFAULT 0, FIamt CURRENCY DEFAULT 0, FQty0 DOUBLE DEFAULT 0, FIamt0 CURRENCY DEFAULT 0, "
        "FFlag TEXT(1) DEFAULT '', PRIMARY KEY (FPeriod, FIncode))")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICStorage_Period (FPeriod LONG NOT NULL, FIncode TEXT(8) NOT NULL, FStorageNo TEXT(10) NOT NULL, "
        "FQty DOUBLE DEFAULT 0, FIamt CURRENCY DEFAULT 0, FQty0 DOUBLE DEFAULT 0, FIamt0 CURRENCY DEFAULT 0, "
        "FFlag TEXT(1) DEFAULT '', PRIMARY KEY (FPeriod, FIncode, FStorageNo))")));

    // The twins of Stock and Storage for the closed periods: the stock columns from the period
    // table, the rest from the goods row. A period row whose goods row is gone still shows.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Stock_Period AS SELECT p.FPeriod, p.FIncode, g.FName, g.FUnit, g.FClass1, g.FClass2, "
        "p.FQty, p.FIamt, g.FAvgInprc, g.FInprc, p.FQty0, p.FIamt0, p.FFlag "
        "FROM ICStock_Period p LEFT JOIN ICGoods_Stock g ON g.FIncode = p.FIncode")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Storage_Period AS SELECT p.FPeriod, g.FFlag, p.FIncode, p.FStorageNo, g.FName, g.FUnit, "
        "g.FClass1, g.FClass2, p.FQty, p.FIamt, g.FAvgInprc, p.FQty0, p.FIamt0, g.FFactory, g.FBarCode, g.FZjCode "
        "FROM ICStorage_Period p LEFT JOIN ICGoods_Stock g ON g.FIncode = p.FIncode")));
    return steps;
}

SchemaSteps StockSummarySteps(const AccountSetContext&)
{
    SchemaSteps steps;
    // The summary sums the sale lines by warehouse and goods class: the sale lines show the
    // bill's warehouse and the goods item's classes beside the columns they had.
    steps.push_back(SqlStep(QStringLiteral("DROP VIEW SalesDetail")));
    steps.push_back(SqlStep(SalesDetailViewSql(
        QStringLiteral(", h.FStorageNo AS FStorageNo, g.FClass1 AS FClass1, g.FClass2 AS FClass2"))));
    return steps;
}

SchemaSteps ShiftTablesSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    // One row per cashier shift: who worked it at which workstation, from when to when, the
    // takings of each payment kind and the totals the hand-over slip prints.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE IC班次 (班次ID TEXT(20) NOT NULL PRIMARY KEY, FEmpNo TEXT(10), FPosNo TEXT(10), "
        "FEmpName TEXT(20), FBeginDate DATETIME, FEndDate DATETIME, 备用金 CURRENCY DEFAULT 0, "
        "FYS_JE CURRENCY DEFAULT 0, FCashGathering CURRENCY DEFAULT 0, FCardGathering CURRENCY DEFAULT 0, "
        "FXYGathering CURRENCY DEFAULT 0, FZPGathering CURRENCY DEFAULT 0, FQDGathering CURRENCY DEFAULT 0, "
        "FJQGathering CURRENCY DEFAULT 0, FQTGathering CURRENCY DEFAULT 0, FJZGathering CURRENCY DEFAULT 0, "
        "FCntJE CURRENCY DEFAULT 0, 抹零 CURRENCY DEFAULT 0, 折扣金额 CURRENCY DEFAULT 0, "
        "库存商品汇总金额 CURRENCY DEFAULT 0, 服务项目汇总金额 CURRENCY DEFAULT 0, FCashJS_JE CURRENCY DEFAULT 0)")));
    // The hand-over slip keeps its print settings as a bill type of its own.
    steps.push_back(SqlStep(QStringLiteral(
        "INSERT INTO MMBillGroup (FBillType, FGroup, FCode, FStartup, FOrder, FSerialNumNext, FNumNext, FFlag, "
        "FPrnSetup, FAttrib) VALUES ('交班单', '交班', 'JB', -1, 1, 1, 1, '', '', '')")));
    return steps;
}
