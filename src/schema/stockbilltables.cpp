#include "schema/stockbilltables.h"

namespace {

// A bill header: serial and word + number each name one bill.
void headerKeys(SchemaSteps& steps, const QString& table)
{
    steps.push_back(SqlStep(QStringLiteral("CREATE UNIQUE INDEX %1_FGroup_FNum ON %1 (FGroup, FNum)").arg(table)));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX %1_FPeriod ON %1 (FPeriod, FGroup)").arg(table)));
}

// The lines of a bill: the header's key repeated, the line number, the goods and the figures
// (the amount in `amount`).
void lineTable(SchemaSteps& steps, const QString& table, const QString& amount = QStringLiteral("FIamt"))
{
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE %1 (FSerialNum2 COUNTER PRIMARY KEY, FSerialNum LONG, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(20), FIncode TEXT(20) NOT NULL, FInprc CURRENCY DEFAULT 0, FQty DOUBLE DEFAULT 0, "
        "%2 CURRENCY DEFAULT 0, FNote TEXT(50), FFlag TEXT(1))").arg(table, amount)));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX %1_Bill ON %1 (FPeriod, FGroup, FNum)").arg(table)));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX %1_FIncode ON %1 (FIncode)").arg(table)));
}

// The line view: every line column, the goods' name, unit and classes, and the warehouse of
// its bill. A line whose goods or header row is gone is still listed.
QString lineView(const QString& view, const QString& lines, const QString& headers,
                 const QString& amount = QStringLiteral("FIamt"), const QString& headerColumns = QString())
{
    return QStringLiteral(
               "CREATE VIEW %1 AS SELECT d.FSerialNum2 AS FSerialNum2, d.FSerialNum AS FSerialNum, "
               "d.FPeriod AS FPeriod, d.FGroup AS FGroup, d.FNum AS FNum, d.FIncode AS FIncode, g.FName AS FName, "
               "g.FUnit AS FUnit, d.FInprc AS FInprc, d.FQty AS FQty, d.%4 AS %4, d.FNote AS FNote, "
               "d.FFlag AS FFlag, h.FStorageNo AS FStorageNo%5, g.FClass1 AS FClass1, g.FClass2 AS FClass2 "
               "FROM (%2 d LEFT JOIN ICGoods_Stock g ON g.FIncode = d.FIncode) "
               "LEFT JOIN %3 h ON h.FPeriod = d.FPeriod AND h.FGroup = d.FGroup AND h.FNum = d.FNum")
        .arg(view, lines, headers, amount, headerColumns);
}

// What is still owed per counterparty and goods item: borrowed in less returned out (JrGroup),
// lent out less returned in (JcGroup). The stored signs make the first a plain sum and the
// second its negation. The amount is summed `how`: to the four decimals the amounts are kept to,
// lines that cancel leave no binary residue on screen.
void lendBalanceViews(SchemaSteps& steps, MoneySum how)
{
    const struct {
        const char* view;
        const char* words;
        const char* sign;
    } balances[] = {{"JrGroup", "'借入', '还出'", ""}, {"JcGroup", "'借出', '还入'", "-"}};
    for (const auto& b : balances) {
        const QString amount = QStringLiteral("%1Sum(d.FIamt)").arg(QLatin1String(b.sign));
        steps.push_back(MoneySumStep(how, QStringLiteral("DROP VIEW ") + QLatin1String(b.view)));
        steps.push_back(MoneySumStep(how, QStringLiteral(
            "CREATE VIEW %1 AS SELECT h.FCACorp AS FCACorp, d.FIncode AS FIncode, g.FName AS FName, g.FUnit AS FUnit, "
            "%3Sum(d.FQty) AS FQty, %4 AS FIamt "
            "FROM (ICJrjcDetail d INNER JOIN ICJrjc h ON h.FPeriod = d.FPeriod AND h.FGroup = d.FGroup "
            "AND h.FNum = d.FNum) LEFT JOIN ICGoods_Stock g ON g.FIncode = d.FIncode "
            "WHERE d.FGroup IN (%2) GROUP BY h.FCACorp, d.FIncode, g.FName, g.FUnit")
                                    .arg(QLatin1String(b.view), QString::fromUtf8(b.words), QLatin1String(b.sign),
                                         MoneySumSql(how, amount))));
    }
}

} // namespace

SchemaSteps StockBillTablesSteps(const AccountSetContext&)
{
    SchemaSteps steps;

    // Purchases (进) and purchase returns (退进); amounts and quantities carry the bill's sign.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICJinhuo (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(20), FDate DATETIME, FStorageNo TEXT(10), FCustNo TEXT(10), FIamt CURRENCY DEFAULT 0, "
        "FPayment CURRENCY DEFAULT 0, FNote TEXT(50), F业务员 TEXT(20), F发货人 TEXT(20), F收货人 TEXT(20), "
        "F制单人 TEXT(20), FFlag TEXT(1))")));
    headerKeys(steps, QStringLiteral("ICJinhuo"));
    lineTable(steps, QStringLiteral("ICJinhuoDetail"));

    // Production receipts (入) and their reversals (退入), at the goods' average cost.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICRuku (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(20), FDate DATETIME, FStorageNo TEXT(10), FDeptNo TEXT(10), FIamt CURRENCY DEFAULT 0, "
        "FNote TEXT(50), FEmployee TEXT(20), F发货人 TEXT(20), F收货人 TEXT(20), F制单人 TEXT(20), "
        "FFlag TEXT(1))")));
    headerKeys(steps, QStringLiteral("ICRuku"));
    lineTable(steps, QStringLiteral("ICRukuDetail"));

    // The supplier account: one payable (应付, negative) or payment (付, positive) per row, a
    // supplier's balance the sum of its amounts; a row written by a bill's save points back to
    // that bill.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE CAPayment (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(20), FSerialNum0 LONG DEFAULT 0, FPeriod0 LONG, FGroup0 TEXT(20), FNum0 TEXT(40), "
        "FDate DATETIME, FCustNo TEXT(10), FAmount CURRENCY DEFAULT 0, FNote TEXT(60), F制单人 TEXT(20), "
        "FFlag TEXT(1), 班次ID TEXT(20))")));
    steps.push_back(SqlStep(QStringLiteral("CREATE UNIQUE INDEX CAPayment_FGroup_FNum ON CAPayment (FGroup, FNum)")));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX CAPayment_FCustNo ON CAPayment (FCustNo)")));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX CAPayment_Source ON CAPayment (FPeriod0, FGroup0, FNum0)")));

    // The headers with the names of their warehouse and supplier or department (a bill whose
    // warehouse, supplier or department row is gone is still listed).
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Jinhuo AS SELECT h.*, s.FName AS FStorageName, c.FName AS FCustName "
        "FROM (ICJinhuo h LEFT JOIN MMStorage s ON s.FStorageNo = h.FStorageNo) "
        "LEFT JOIN MMCust c ON c.FNo = h.FCustNo")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Ruku AS SELECT h.*, s.FName AS FStorageName, d.FName AS FDeptName "
        "FROM (ICRuku h LEFT JOIN MMStorage s ON s.FStorageNo = h.FStorageNo) "
        "LEFT JOIN MMDept d ON d.FNo = h.FDeptNo")));
    steps.push_back(SqlStep(lineView(QStringLiteral("JinhuoDetail"), QStringLiteral("ICJinhuoDetail"),
                                     QStringLiteral("ICJinhuo"))));
    steps.push_back(SqlStep(lineView(QStringLiteral("RukuDetail"), QStringLiteral("ICRukuDetail"),
                                     QStringLiteral("ICRuku"))));
    return steps;
}

SchemaSteps RequisitionTablesSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    // Requisitions (领) and material returns (退领) at average cost; the amounts carry the sign.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICLing (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(20), FDate DATETIME, FStorageNo TEXT(10), FDeptNo TEXT(10), FInIamt CURRENCY DEFAULT 0, "
        "FNote TEXT(50), FEmployee TEXT(20), F发货人 TEXT(20), F审核人 TEXT(20), F制单人 TEXT(20), "
        "FFlag TEXT(1))")));
    headerKeys(steps, QStringLiteral("ICLing"));
    lineTable(steps, QStringLiteral("ICLingDetail"), QStringLiteral("FInIamt"));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Ling AS SELECT h.*, s.FName AS FStorageName, d.FName AS FDeptName "
        "FROM (ICLing h LEFT JOIN MMStorage s ON s.FStorageNo = h.FStorageNo) "
        "LEFT JOIN MMDept d ON d.FNo = h.FDeptNo")));
    steps.push_back(SqlStep(lineView(QStringLiteral("LingDetail"), QStringLiteral("ICLingDetail"), QStringLiteral("ICLing"),
                                     QStringLiteral("FInIamt"))));
    return steps;
}

SchemaSteps PriceChangeTablesSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    // Price-change bills (word 调价): per line the quantity and the average cost before the
    // change, the new average and the revaluation amount (new − old) × quantity.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICTiaojia (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(20), FDate DATETIME, FIamt CURRENCY DEFAULT 0, FNote TEXT(50), F审核人 TEXT(20), "
        "F制单人 TEXT(20), FFlag TEXT(1))")));
    headerKeys(steps, QStringLiteral("ICTiaojia"));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICTiaojiaDetail (FSerialNum2 COUNTER PRIMARY KEY, FSerialNum LONG, FPeriod LONG, "
        "FGroup TEXT(20), FNum TEXT(20), FIncode TEXT(20) NOT NULL, FQty DOUBLE DEFAULT 0, "
        "FAvgInprc0 CURRENCY DEFAULT 0, FAvgInprc CURRENCY DEFAULT 0, FIamt CURRENCY DEFAULT 0, "
        "FNote TEXT(50), FFlag TEXT(1))")));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX ICTiaojiaDetail_Bill ON ICTiaojiaDetail (FPeriod, FGroup, FNum)")));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX ICTiaojiaDetail_FIncode ON ICTiaojiaDetail (FIncode)")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Tiaojia AS SELECT FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt, FNote, F审核人, "
        "F制单人, FFlag FROM ICTiaojia")));
    // A line whose goods item is gone is still listed.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW TiaojiaDetail AS SELECT d.FSerialNum2 AS FSerialNum2, d.FSerialNum AS FSerialNum, "
        "d.FPeriod AS FPeriod, d.FGroup AS FGroup, d.FNum AS FNum, d.FIncode AS FIncode, g.FName AS FName, "
        "g.FUnit AS FUnit, d.FQty AS FQty, d.FAvgInprc0 AS FAvgInprc0, d.FAvgInprc AS FAvgInprc, "
        "d.FIamt AS FIamt, d.FNote AS FNote, d.FFlag AS FFlag, g.FClass1 AS FClass1, g.FClass2 AS FClass2 "
        "FROM ICTiaojiaDetail d LEFT JOIN ICGoods_Stock g ON g.FIncode = d.FIncode")));
    return steps;
}

SchemaSteps BorrowLendTablesSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    // Borrow/lend bills: goods borrowed in (借入) or lent goods returned in (还入), lent out (借出)
    // or borrowed goods returned out (还出), for a counterparty named in free text; quantities and
    // amounts carry the word's sign.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICJrjc (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(20), FDate DATETIME, FStorageNo TEXT(10), FCACorp TEXT(50), FIamt CURRENCY DEFAULT 0, "
        "FNote TEXT(50), FEmployee TEXT(20), F发货人 TEXT(20), F收货人 TEXT(20), F制单人 TEXT(20), "
        "FFlag TEXT(1))")));
    headerKeys(steps, QStringLiteral("ICJrjc"));
    lineTable(steps, QStringLiteral("ICJrjcDetail"));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Jrjc AS SELECT h.*, s.FName AS FStorageName "
        "FROM ICJrjc h LEFT JOIN MMStorage s ON s.FStorageNo = h.FStorageNo")));
    steps.push_back(SqlStep(lineView(QStringLiteral("JrjcDetail"), QStringLiteral("ICJrjcDetail"), QStringLiteral("ICJrjc"))));

    lendBalanceViews(steps, MoneySum::AsStored);
    return steps;
}

SchemaSteps TransferTablesSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    // Transfers (调) from the out-warehouse FStorageNo to the in-warehouse FStorageNo2 at the
    // goods' average cost, and their reversals (退调) with the signs turned.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICDiaobo (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(20), FDate DATETIME, FStorageNo TEXT(10), FStorageNo2 TEXT(10), FInIamt CURRENCY DEFAULT 0, "
        "FNote TEXT(50), FEmployee TEXT(20), F发货人 TEXT(20), F收货人 TEXT(20), F制单人 TEXT(20), "
        "FFlag TEXT(1))")));
    headerKeys(steps, QStringLiteral("ICDiaobo"));
    lineTable(steps, QStringLiteral("ICDiaoboDetail"), QStringLiteral("FInIamt"));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Diaobo AS SELECT h.*, s.FName AS FStorageName, s2.FName AS FStorageName2 "
        "FROM (ICDiaobo h LEFT JOIN MMStorage s ON s.FStorageNo = h.FStorageNo) "
        "LEFT JOIN MMStorage s2 ON s2.FStorageNo = h.FStorageNo2")));
    steps.push_back(SqlStep(lineView(QStringLiteral("DiaoboDetail"), QStringLiteral("ICDiaoboDetail"),
                                     QStringLiteral("ICDiaobo"), QStringLiteral("FInIamt"),
                                     QStringLiteral(", h.FStorageNo2 AS FStorageNo2"))));
    // Account sets made before reversals were numbered lack their word; a new one has it.
    steps.push_back(SqlStep(QStringLiteral(
        "INSERT INTO MMBillGroup (FBillType, FGroup, FCode, FStartup, FOrder, FSerialNumNext, FNumNext, FFlag, "
        "FPrnSetup, FAttrib) SELECT ?, ?, ?, 0, 2, 1, 1, '', '', '' "
        "WHERE NOT EXISTS (SELECT 1 FROM MMBillGroup WHERE FBillType = ? AND FGroup = ?)"),
                            db::Params{QStringLiteral("调拨单"), QStringLiteral("退调"), QStringLiteral("TD"),
                                       QStringLiteral("调拨单"), QStringLiteral("退调")}));
    return steps;
}

SchemaSteps CountTablesSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    // Stock counts (盘点) of one warehouse: per line the signed surplus or shortage and its
    // value at the cost entered.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICPandian (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(20), FDate DATETIME, FStorageNo TEXT(10), FInIamt CURRENCY DEFAULT 0, FNote TEXT(50), "
        "FEmployee TEXT(20), F审核人 TEXT(20), F制单人 TEXT(20), FFlag TEXT(1))")));
    headerKeys(steps, QStringLiteral("ICPandian"));
    lineTable(steps, QStringLiteral("ICPandianDetail"), QStringLiteral("FInIamt"));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Pandian AS SELECT h.*, s.FName AS FStorageName "
        "FROM ICPandian h LEFT JOIN MMStorage s ON s.FStorageNo = h.FStorageNo")));
    steps.push_back(SqlStep(lineView(QStringLiteral("PandianDetail"), QStringLiteral("ICPandianDetail"),
                                     QStringLiteral("ICPandian"), QStringLiteral("FInIamt"))));
    return steps;
}

SchemaSteps ExactLendBalanceViewsSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    lendBalanceViews(steps, MoneySum::Currency);
    return steps;
}

SchemaSteps RoundedLendBalanceViewsSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    lendBalanceViews(steps, MoneySum::Rounded);
    return steps;
}
