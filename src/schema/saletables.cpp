#include "schema/saletables.h"

#include "platform/db/recordset.h"

namespace {

void saleTables(SchemaSteps& steps)
{
    // One row per sale, return or points redemption of the sale window. The serial is the key
    // the numbering's second pass relies on; word and number name one sale.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICSales (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(40), FDate DATETIME, FStorageNo TEXT(10), FClientNo TEXT(10), FIamt CURRENCY DEFAULT 0, "
        "FInIamt CURRENCY DEFAULT 0, FCashGathering CURRENCY DEFAULT 0, FNote TEXT(50), FEmployeeNo TEXT(10), "
        "F业务员 TEXT(20), F发货人 TEXT(20), F收货人 TEXT(20), F制单人 TEXT(20), FFlag TEXT(1), "
        "FPosNo TEXT(10), FCardNo TEXT(20), FCardMoney CURRENCY DEFAULT 0, FSamt CURRENCY DEFAULT 0, "
        "FRebateRate DOUBLE DEFAULT -1, FCardGathering CURRENCY DEFAULT 0, FGiveChange CURRENCY DEFAULT 0, "
        "FAddMark DOUBLE DEFAULT 0, FSumMark DOUBLE DEFAULT 0, FRebateOption SHORT DEFAULT 0, "
        "FCntJE CURRENCY DEFAULT 0, 抹零 CURRENCY DEFAULT 0, 班次ID TEXT(20), FQDGathering CURRENCY DEFAULT 0, "
        "FJZGathering CURRENCY DEFAULT 0, FJQGathering CURRENCY DEFAULT 0, FXYGathering CURRENCY DEFAULT 0, "
        "FZPGathering CURRENCY DEFAULT 0, FQTGathering CURRENCY DEFAULT 0)")));
    steps.push_back(SqlStep(QStringLiteral("CREATE UNIQUE INDEX ICSales_FGroup_FNum ON ICSales (FGroup, FNum)")));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX ICSales_FPeriod ON ICSales (FPeriod, FGroup)")));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX ICSales_FCardNo ON ICSales (FCardNo)")));

    // The lines of a sale. FSerialNum is the line's number within its sale; FSerialNum2 is the
    // row's own running number, given by the database, in the order the lines were saved.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICSalesDetail (FSerialNum2 COUNTER PRIMARY KEY, FSerialNum LONG, FPeriod LONG, "
        "FGroup TEXT(20), FNum TEXT(40), FIncode TEXT(20) NOT NULL, FSnprc CURRENCY DEFAULT 0, "
        "FQty DOUBLE DEFAULT 0, FIamt CURRENCY DEFAULT 0, FInprc CURRENCY DEFAULT 0, FNote TEXT(50), "
        "FFlag TEXT(1), FSnprcOriginal CURRENCY DEFAULT 0, FMark DOUBLE DEFAULT 0, "
        "FRebateRate DOUBLE DEFAULT -1, FBJ TEXT(10))")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE INDEX ICSalesDetail_Bill ON ICSalesDetail (FPeriod, FGroup, FNum)")));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX ICSalesDetail_FIncode ON ICSalesDetail (FIncode)")));

    // The count-card bill rows (bill type 计次充减单): counts added to a card (充) or used (减).
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICCardCntAdd (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(20), FDate DATETIME, FCardNo TEXT(20), FIncode TEXT(20), FSnprc CURRENCY DEFAULT 0, "
        "FQty DOUBLE DEFAULT 0, FUserName TEXT(20), FNote TEXT(50), FFlag TEXT(1), "
        "FGatheringMoney CURRENCY DEFAULT 0, FGathering TEXT(20))")));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX ICCardCntAdd_FCardNo ON ICCardCntAdd (FCardNo)")));
    // The average unit price of the counts on a card, kept by the count-card top-up bill.
    steps.push_back(SqlStep(QStringLiteral("ALTER TABLE ICCardCnt ADD COLUMN FSnprc CURRENCY DEFAULT 0")));
}

// Replaces the goods views with the same views that also give the stock flag: `after` is the
// last goods column of each view's list.
SchemaStep goodsViewsWithStockFlag()
{
    return CodeStep(QStringLiteral("Goods_Stock, Goods_Mark: FStockFlag"), [](db::Connection& conn) {
        for (const QString& view : {QStringLiteral("Goods_Stock"), QStringLiteral("Goods_Mark")}) {
            db::Recordset rs;
            if (!rs.Open(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?"), conn,
                         {vb::Variant(view)}))
                return rs.LastError().Description;
            if (rs.Eof())
                return view + QStringLiteral(" 不存在");
            QString sql = rs.Fields(0).Value().toString();
            rs.Close();
            const QString after = QStringLiteral("g.FQtyLow");
            const qsizetype at = sql.indexOf(after);
            if (at < 0)
                return view + QStringLiteral(" 的列表不是预期的样子");
            sql.insert(at + after.size(), QStringLiteral(", g.FStockFlag"));
            if (!conn.Execute(QStringLiteral("DROP VIEW ") + view) || !conn.Execute(sql))
                return conn.LastError().Description;
        }
        return QString();
    });
}

void goodsStockFlag(SchemaSteps& steps)
{
    // Whether a sale of the item takes it out of stock: goods do, services and timed services
    // do not. A new service item starts without it.
    steps.push_back(SqlStep(QStringLiteral("ALTER TABLE ICGoods_Stock ADD COLUMN FStockFlag YESNO DEFAULT -1")));
    steps.push_back(SqlStep(QStringLiteral("UPDATE ICGoods_Stock SET FStockFlag = 0 WHERE FGoodsPropertyNo <> 1")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TRIGGER ICGoods_Stock_service_unstocked AFTER INSERT ON ICGoods_Stock "
        "WHEN NEW.FGoodsPropertyNo <> 1 BEGIN UPDATE ICGoods_Stock SET FStockFlag = 0 WHERE rowid = NEW.rowid; END")));
    steps.push_back(goodsViewsWithStockFlag());
    steps.push_back(WritableViewStep(QStringLiteral("Goods_Stock"), QStringLiteral("ICGoods_Stock")));

    // The count items of the count cards with the data of their goods, as the sale reads them
    // (an item whose goods row is missing keeps its row, with no goods data).
    steps.push_back(SqlStep(QStringLiteral("DROP VIEW CardCnt")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW CardCnt AS SELECT c.FCardNo AS FCardNo, c.FIncode AS FIncode, g.FName AS FName, "
        "g.FUnit AS FUnit, c.FQty AS FQty, g.FFlag AS FFlag, g.FCostOpt AS FCostOpt, g.FCostRebate AS FCostRebate, "
        "g.FAvgInprc AS FAvgInprc, g.FSnprc AS FSnprc, g.FSnprcCard AS FSnprcCard, g.FSnprcLow AS FSnprcLow, "
        "g.FStockFlag AS FStockFlag, c.FSnprc AS FCntSnprc "
        "FROM ICCardCnt c LEFT JOIN ICGoods_Stock g ON g.FIncode = c.FIncode")));
}

void saleViews(SchemaSteps& steps)
{
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Sales AS SELECT s.*, c.FName AS FClientName, st.FName AS FStorageName, "
        "(s.FCashGathering + s.FCardGathering + s.FXYGathering + s.FZPGathering + s.FJQGathering + "
        "s.FQDGathering + s.FQTGathering + s.FJZGathering - s.FGiveChange) AS 实收金额 "
        "FROM (ICSales s LEFT JOIN MMClient c ON c.FNO = s.FClientNo) "
        "LEFT JOIN MMStorage st ON st.FStorageNo = s.FStorageNo")));
    steps.push_back(SqlStep(SalesDetailViewSql(QString())));
    // The clients as the card and client reading see them, with their level's name and the
    // first card each owns.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Client AS SELECT c.FNO AS FClientNo, c.FName AS FClientName, c.FIntroducerNo AS FIntroducerNo, "
        "c.FJZFlag AS FJZFlag, l.FLevelName AS FLevelName, c.FFlag AS FFlag, c.FTotalCount AS FTotalCount, "
        "c.FTotalConsume AS FTotalConsume, "
        "(SELECT MIN(k.FCardNo) FROM MMCard k WHERE k.FClientNo = c.FNO) AS FCardNo, "
        "c.FBirthday AS FBirthday, c.FSex AS FSex, c.FTel AS FTel, c.FMt AS FMt, c.FFax AS FFax, "
        "c.FManager AS FManager, c.FType AS FType, c.FOpenDate AS FOpenDate, c.FAddress AS FAddress, "
        "c.FMember AS FMember, c.FSFZ AS FSFZ, c.FNote AS FNote, c.FDATAS AS FDATAS, c.FLevel AS FLevel "
        "FROM MMClient c LEFT JOIN MMVipLevel l ON l.FLevel = c.FLevel")));
}

} // namespace

SchemaSteps SaleTablesSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    saleTables(steps);
    goodsStockFlag(steps);
    saleViews(steps);
    return steps;
}

QString SalesDetailViewSql(const QString& moreColumns)
{
    return QStringLiteral(
               "CREATE VIEW SalesDetail AS SELECT d.FSerialNum2 AS FSerialNum2, d.FSerialNum AS FSerialNum, "
               "d.FPeriod AS FPeriod, d.FGroup AS FGroup, d.FNum AS FNum, d.FBJ AS FBJ, d.FIncode AS FIncode, "
               "g.FName AS FName, g.FUnit AS FUnit, d.FSnprcOriginal AS FSnprcOriginal, d.FSnprc AS FSnprc, "
               "d.FQty AS FQty, d.FIamt AS FIamt, d.FInprc AS FInprc, d.FNote AS FNote, d.FFlag AS FFlag, "
               "d.FMark AS FMark, d.FRebateRate AS FRebateRate, g.FStockFlag AS FStockFlag, "
               "g.FGoodsPropertyNo AS FGoodsPropertyNo, h.班次ID AS 班次ID")
        + moreColumns
        + QStringLiteral(" FROM (ICSalesDetail d LEFT JOIN ICGoods_Stock g ON g.FIncode = d.FIncode) "
                         "LEFT JOIN ICSales h ON h.FPeriod = d.FPeriod AND h.FGroup = d.FGroup AND h.FNum = d.FNum");
}
