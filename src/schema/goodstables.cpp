#include "schema/goodstables.h"

#include <QStringList>

const QStringList& GoodsPropertyNames()
{
    static const QStringList names = {QStringLiteral("商品"), QStringLiteral("服务项目"),
                                      QStringLiteral("计时服务项目")};
    return names;
}

namespace {

void goodsTable(SchemaSteps& steps)
{
    // Only the code is unique in the database: the mnemonic and the main bar code may repeat
    // (the goods commands test them unless 一码多品 is on), so they get plain indexes.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICGoods_Stock ("
        "FIncode TEXT(8) NOT NULL PRIMARY KEY, FName TEXT(30), FUnit TEXT(10), "
        "FClass1 TEXT(12) DEFAULT '', FClass2 TEXT(12) DEFAULT '', FZjCode TEXT(20) DEFAULT '', "
        "FBarCode TEXT(20) DEFAULT '', FCustNo TEXT(6) DEFAULT '', FFactory TEXT(20) DEFAULT '', "
        "FAddress TEXT(50) DEFAULT '', FGoodsNote TEXT(30) DEFAULT '', FGoodsPropertyNo LONG DEFAULT 1, "
        "FFlag TEXT(1) DEFAULT '', "
        "FInprc CURRENCY DEFAULT 0, FSnprc CURRENCY DEFAULT 0, FSnprcCard CURRENCY DEFAULT 0, "
        "FSnprcLow CURRENCY DEFAULT 0, FEditSnprcFlag YESNO DEFAULT 0, FCostOpt TEXT(20) DEFAULT '移动加权法', "
        "FCostRebate TEXT(10) DEFAULT '', FInprcTax CURRENCY DEFAULT 0, FTaxRate DOUBLE DEFAULT 0, "
        "FTCMoney CURRENCY DEFAULT 0, FUseDate LONG DEFAULT 0, FBellMinutes DOUBLE DEFAULT 0, "
        "FQty DOUBLE DEFAULT 0, FIamt CURRENCY DEFAULT 0, FAvgInprc CURRENCY DEFAULT 0, "
        "FQty0 DOUBLE DEFAULT 0, FIamt0 CURRENCY DEFAULT 0, FQtyLow DOUBLE DEFAULT 0, "
        "FMarkFlag TEXT(10) DEFAULT '启用', FMarkLevel TEXT(20) DEFAULT '', FMarkExp TEXT(255) DEFAULT '', "
        "FRebateFlag TEXT(10) DEFAULT '启用', FRebateLevel TEXT(20) DEFAULT '', "
        "FRebateExp TEXT(255) DEFAULT '', FRebateLowSet DOUBLE DEFAULT 0)")));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX ICGoods_Stock_FBarCode ON ICGoods_Stock (FBarCode)")));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX ICGoods_Stock_FZjCode ON ICGoods_Stock (FZjCode)")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE INDEX ICGoods_Stock_Class ON ICGoods_Stock (FGoodsPropertyNo, FClass1, FClass2)")));

    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMGoodsProperty (FGoodsPropertyNo LONG NOT NULL PRIMARY KEY, FGoodsProperty TEXT(20), "
        "FMarkExp TEXT(255) DEFAULT '', FRebateExp TEXT(255) DEFAULT '', FRebateLowSet DOUBLE DEFAULT 0, "
        "FFlag TEXT(1) DEFAULT '')")));
    for (int i = 0; i < GoodsPropertyNames().size(); ++i)
        steps.push_back(SqlStep(QStringLiteral("INSERT INTO MMGoodsProperty (FGoodsPropertyNo, FGoodsProperty) VALUES (?, ?)"),
                                db::Params{qint32(i + 1), GoodsPropertyNames()[i]}));

    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICGoods_BarCode (FIncode TEXT(8) NOT NULL, FBarCode TEXT(20) NOT NULL)")));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX ICGoods_BarCode_FIncode ON ICGoods_BarCode (FIncode)")));

    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICStorage (FIncode TEXT(8) NOT NULL, FStorageNo TEXT(10) NOT NULL, "
        "FQty DOUBLE DEFAULT 0, FIamt CURRENCY DEFAULT 0, FQty0 DOUBLE DEFAULT 0, FIamt0 CURRENCY DEFAULT 0, "
        "FFlag TEXT(1) DEFAULT 'N', PRIMARY KEY (FIncode, FStorageNo))")));

    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICGOODS_MARK (FIncode TEXT(8) NOT NULL PRIMARY KEY, FMarkFlag TEXT(10), "
        "FMarkLevel TEXT(20), FMarkExp TEXT(255), FRebateFlag TEXT(10), FRebateLevel TEXT(20), "
        "FRebateExp TEXT(255), FRebateLowSet DOUBLE, FFlag TEXT(1))")));
}

// The columns of one goods row as the lists show them.
QString itemColumns(const QString& alias)
{
    QStringList cols = {"FFlag", "FIncode", "FName", "FUnit", "FZjCode", "FClass1", "FClass2",
                        "FGoodsPropertyNo", "FSnprc", "FSnprcCard", "FSnprcLow", "FAvgInprc",
                        "FTCMoney", "FEditSnprcFlag", "FGoodsNote", "FBarCode"};
    for (QString& c : cols)
        c = alias + u'.' + c;
    return cols.join(QStringLiteral(", "));
}

// Every column of the goods table except the seven points and discount columns, which the
// sale views give as the standards in force.
QString stockColumns(const QString& alias)
{
    QStringList cols = {"FFlag", "FIncode", "FName", "FUnit", "FClass1", "FClass2", "FZjCode", "FBarCode",
                        "FCustNo", "FFactory", "FAddress", "FGoodsNote", "FGoodsPropertyNo", "FInprc",
                        "FSnprc", "FSnprcCard", "FSnprcLow", "FEditSnprcFlag", "FCostOpt", "FCostRebate",
                        "FInprcTax", "FTaxRate", "FTCMoney", "FUseDate", "FBellMinutes", "FQty", "FIamt",
                        "FAvgInprc", "FQty0", "FIamt0", "FQtyLow"};
    for (QString& c : cols)
        c = alias + u'.' + c;
    return cols.join(QStringLiteral(", "));
}

// The standard in force for one item, as the sale reads it. The level is the account set's
// (FMarkLevel / FRebateLevel of MMAisSet); "按单品设置" hands it to the item, whose own level
// comes from its ICGOODS_MARK row, else from the goods row, else 单品级. 单品级 takes the
// item's formula (its ICGOODS_MARK row before the goods row), 小类级, 大类级 and 属性级 the
// formula of its small class, big class or property; 商品级, and any other word, the account
// set's goods-level formula.
QString standardInForce(const QString& kind, const QString& column)
{
    const QString level = QStringLiteral(
        "(CASE WHEN a.F%1Level = '按单品设置' THEN COALESCE(NULLIF(m.F%1Level, ''), NULLIF(g.F%1Level, ''), '单品级') "
        "ELSE a.F%1Level END)").arg(kind);
    QString item = QStringLiteral("COALESCE(m.%1, g.%1)").arg(column);
    if (column.endsWith(u"Exp"))
        item = QStringLiteral("COALESCE(NULLIF(m.%1, ''), g.%1)").arg(column);
    return QStringLiteral("(CASE %1 WHEN '单品级' THEN %2 WHEN '小类级' THEN c2.%3 WHEN '大类级' THEN c1.%3 "
                          "WHEN '属性级' THEN p.%3 ELSE a.%3 END)")
        .arg(level, item, column);
}

void goodsViews(SchemaSteps& steps)
{
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW MMGoods AS SELECT g.FFlag, g.FIncode, g.FName, g.FUnit, g.FClass1, g.FClass2, g.FInprc, "
        "g.FSnprc, g.FSnprcCard, g.FSnprcLow, g.FUseDate, g.FCustNo, g.FAddress, g.FInprcTax, g.FTaxRate, "
        "g.FQty, g.FIamt, g.FAvgInprc, g.FQty0, g.FIamt0, g.FGoodsPropertyNo, g.FTCMoney, g.FEditSnprcFlag, "
        "g.FBarCode, g.FGoodsNote, g.FZjCode, g.FCostOpt, g.FCostRebate, g.FFactory, g.FQtyLow, "
        "c.FName AS FCustName FROM ICGoods_Stock g LEFT JOIN MMCust c ON c.FNo = g.FCustNo "
        "WHERE g.FGoodsPropertyNo = 1")));
    // The goods-item list (商品项目) adds its rows with property 2, like the service list.
    for (const char* view : {"MMServices", "MMGoodsItem"})
        steps.push_back(SqlStep(QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM ICGoods_Stock g WHERE g.FGoodsPropertyNo = 2")
                                    .arg(QLatin1String(view), itemColumns(QStringLiteral("g")))));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW MMTimeSerGoods AS SELECT %1, g.FBellMinutes FROM ICGoods_Stock g WHERE g.FGoodsPropertyNo = 3")
                                .arg(itemColumns(QStringLiteral("g")))));

    // Every item with its property name and its own points and discount settings; the points
    // column FMarkFlag carries the item's points formula, or 禁用 when its points are off.
    // The sale posts its stock through this view.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Goods_Stock AS SELECT %1, p.FGoodsProperty, "
        "IIF(g.FMarkFlag = '禁用', '禁用', COALESCE(g.FMarkExp, '')) AS FMarkFlag, g.FMarkExp, "
        "g.FRebateFlag, g.FRebateExp, g.FRebateLowSet "
        "FROM ICGoods_Stock g LEFT JOIN MMGoodsProperty p ON p.FGoodsPropertyNo = g.FGoodsPropertyNo")
                                .arg(stockColumns(QStringLiteral("g")))));
    steps.push_back(WritableViewStep(QStringLiteral("Goods_Stock"), QStringLiteral("ICGoods_Stock")));

    // Every item with the standards in force (the sale's lookup while discounts or computed
    // points apply) and its own ICGOODS_MARK row (the standards window), one row per item
    // whether or not it has such a row.
    const QString status = QStringLiteral("COALESCE(NULLIF(m.F%1Flag, ''), g.F%1Flag)");
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Goods_Mark AS SELECT %1, p.FGoodsProperty, "
        "(CASE WHEN %2 = '禁用' THEN '禁用' ELSE COALESCE(%3, '') END) AS FMarkFlag, "
        "COALESCE(%3, '') AS FMarkExp, %4 AS FRebateFlag, COALESCE(%5, '') AS FRebateExp, "
        "COALESCE(%6, 0) AS FRebateLowSet, "
        "m.FMarkLevel, m.FRebateLevel, m.FMarkExp AS FGoodsMarkExp, m.FRebateExp AS FGoodsRebateExp, "
        "m.FRebateLowSet AS FGoodsRebateLow "
        "FROM ICGoods_Stock g LEFT JOIN ICGOODS_MARK m ON m.FIncode = g.FIncode "
        "LEFT JOIN MMGoodsProperty p ON p.FGoodsPropertyNo = g.FGoodsPropertyNo "
        "LEFT JOIN MMClass1 c1 ON c1.FClass1 = g.FClass1 "
        "LEFT JOIN MMClass2 c2 ON c2.FClass1 = g.FClass1 AND c2.FClass2 = g.FClass2 "
        "CROSS JOIN MMAisSet a")
                                .arg(stockColumns(QStringLiteral("g")), status.arg(QStringLiteral("Mark")),
                                     standardInForce(QStringLiteral("Mark"), QStringLiteral("FMarkExp")),
                                     status.arg(QStringLiteral("Rebate")),
                                     standardInForce(QStringLiteral("Rebate"), QStringLiteral("FRebateExp")),
                                     standardInForce(QStringLiteral("Rebate"), QStringLiteral("FRebateLowSet")))));

    // Stock per item and warehouse with the item's list columns.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Storage AS SELECT g.FFlag, s.FIncode, s.FStorageNo, g.FName, g.FUnit, g.FClass1, g.FClass2, "
        "s.FQty, s.FIamt, g.FAvgInprc, s.FQty0, s.FIamt0, g.FFactory, g.FBarCode, g.FZjCode "
        "FROM ICStorage s INNER JOIN ICGoods_Stock g ON g.FIncode = s.FIncode")));
}

} // namespace

SchemaSteps GoodsTablesSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    goodsTable(steps);
    goodsViews(steps);
    return steps;
}

SchemaSteps GoodsOrderIndexSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    // Each list shows one property's items by code (WHERE FGoodsPropertyNo = n ORDER BY
    // FIncode): read through this index they come in order, without sorting the whole table.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE INDEX ICGoods_Stock_PropertyCode ON ICGoods_Stock (FGoodsPropertyNo, FIncode)")));
    // Without statistics SQLite takes the property for a selective column and sorts what it
    // finds; counted, the few properties show that reading in code order costs less.
    steps.push_back(SqlStep(QStringLiteral("ANALYZE ICGoods_Stock")));
    return steps;
}
