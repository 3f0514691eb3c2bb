// The goods tables and their views: which rows each view lists, the one uniqueness rule the
// database keeps, writing stock through Goods_Stock, and the standards Goods_Mark gives the sale.
#include "schema/accountset_fixture.h"
#include "schema/goodstables.h"

using testing_support::AccountSetTest;

namespace {

// Each test runs on the account set that AccountSetTest provides. It writes goods rows straight
// into ICGoods_Stock and reads them back through the views built over that table. addGoods is the
// only shared helper, and every row it adds has unit 个, classes 饮料/果汁, sale price 12.5 and flag
// 'N', so the expected strings can name those values directly. The tests check which property
// number each list view filters on, the case-blind key on the item code, writes passed through
// Goods_Stock to the table, per-warehouse storage rows, and how Goods_Mark picks the points and
// discount standard for the level set in MMAisSet.
class GoodsTables : public AccountSetTest {
protected:
    // Inserts one item keyed by code and named 品 plus the code, so G1 is named 品G1. The property
    // is passed as qint32 for the FGoodsPropertyNo parameter; mnemonic, bar code and supplier are
    // optional.
    void addGoods(const QString& code, int property, const QString& mnemonic = QString(),
                  const QString& barCode = QString(), const QString& supplier = QString())
    {
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo, FZjCode, FBarCode, FCustNo, "
                            "FClass1, FClass2, FSnprc, FFlag) VALUES (?, ?, '个', ?, ?, ?, ?, '饮料', '果汁', 12.5, 'N')"),
             db::Params{code, QStringLiteral("品") + code, qint32(property), mnemonic, barCode, supplier});
    }
};

// The three property numbers 1 to 3 are the values the list views below filter on.
TEST_F(GoodsTables, PropertyTableHasItsThreeRows)
{
    EXPECT_EQ(rows("SELECT FGoodsPropertyNo, FGoodsProperty FROM MMGoodsProperty ORDER BY FGoodsPropertyNo"),
              QStringList({"1|商品", "2|服务项目", "3|计时服务项目"}));
}

TEST_F(GoodsTables, EachListViewShowsTheItemsOfItsPropertyWithItsColumns)
{
    // The supplier row lets MMGoods show a supplier name for G1. G2 has no supplier and comes back
    // with FCustName Null, so the view keeps items that have no supplier match.
    exec("INSERT INTO MMCust (FNo, FName) VALUES ('S01', '华联供应')");
    addGoods("G1", 1, "", "", "S01");
    addGoods("G2", 1);   // no supplier: still a stocked goods item
    addGoods("F1", 2);
    addGoods("T1", 3);
    // Only the timed-service item gets bell minutes, and MMTimeSerGoods must carry that column.
    exec("UPDATE ICGoods_Stock SET FBellMinutes = 45 WHERE FIncode = 'T1'");

    // MMGoods lists only property 1, so F1 and T1 are left out.
    EXPECT_EQ(rows("SELECT FIncode, FCustName, FGoodsPropertyNo, FSnprc FROM MMGoods ORDER BY FIncode"),
              QStringList({"G1|华联供应|1|12.5", "G2|Null|1|12.5"}));
    // MMServices and MMGoodsItem both list property 2, so F1 is the only row in either.
    EXPECT_EQ(rows("SELECT FIncode FROM MMServices"), QStringList({"F1"}));
    EXPECT_EQ(rows("SELECT FIncode FROM MMGoodsItem"), QStringList({"F1"}));
    EXPECT_EQ(rows("SELECT FIncode, FBellMinutes FROM MMTimeSerGoods"), QStringList({"T1|45"}));
    // Goods_Stock lists all four items whatever their property and adds the property's text from
    // MMGoodsProperty.
    EXPECT_EQ(rows("SELECT FIncode, FGoodsProperty FROM Goods_Stock ORDER BY FIncode"),
              QStringList({"F1|服务项目", "G1|商品", "G2|商品", "T1|计时服务项目"}));

    // The columns the lists read are all there.
    for (const char* view : {"MMGoods", "MMServices", "MMGoodsItem", "MMTimeSerGoods"}) {
        // WHERE 1 = 0 returns no rows, so the statement can only fail through a column missing
        // from the view; the empty list is the pass.
        SCOPED_TRACE(view);
        EXPECT_EQ(rows(QStringLiteral("SELECT FFlag, FIncode, FName, FUnit, FZjCode, FClass1, FClass2, FGoodsPropertyNo, "
                                      "FSnprc, FSnprcCard, FSnprcLow, FAvgInprc, FTCMoney, FEditSnprcFlag, FGoodsNote, "
                                      "FBarCode FROM %1 WHERE 1 = 0").arg(QLatin1String(view))),
                  QStringList());
    }
    // An item added by a list gets the defaults for what its list does not show.
    EXPECT_EQ(value("SELECT FQty, FIamt, FInprc, FAvgInprc, FEditSnprcFlag, FCostOpt, FMarkFlag FROM Goods_Stock "
                    "WHERE FIncode = 'F1'"),
              QStringLiteral("0|0|0|0|False|移动加权法|"));
}

TEST_F(GoodsTables, OnlyTheCodeIsUniqueMnemonicsAndBarCodesMayRepeat)
{
    // A1 and A2 share both mnemonic and bar code, and A3 and A4 leave both unset; all four inserts
    // must succeed.
    addGoods("A1", 1, "KL", "690001");
    addGoods("A2", 1, "KL", "690001");
    addGoods("A3", 1);
    addGoods("A4", 1);
    // Lower-case 'a1' clashes with A1, so the code key compares without case, and the refusal must
    // be reported as a duplicate key.
    EXPECT_FALSE(conn().Execute("INSERT INTO ICGoods_Stock (FIncode, FName) VALUES ('a1', 'x')"));
    EXPECT_TRUE(conn().LastError().IsDuplicateKey());
    // Four rows, not five: the refused insert left nothing behind.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICGoods_Stock"), QStringLiteral("4"));
}

TEST_F(GoodsTables, TheSaleWritesStockThroughGoodsStock)
{
    addGoods("G1", 1);
    qint64 n = 0;
    // The write goes through the view, and n receives the affected row count.
    ASSERT_TRUE(conn().Execute("UPDATE Goods_Stock SET FQty = 7, FIamt = 70.25, FAvgInprc = 10.0357, FFlag = 'Y' "
                               "WHERE FIncode = 'G1'",
                               &n));
    EXPECT_EQ(n, 1);
    // The table row takes every written column while FName, which was not written, stays 品G1.
    EXPECT_EQ(value("SELECT FQty, FIamt, FAvgInprc, FFlag, FName FROM ICGoods_Stock WHERE FIncode = 'G1'"),
              QStringLiteral("7|70.25|10.0357|Y|品G1"));
    // An update that matches no item still succeeds and reports 0 rows.
    ASSERT_TRUE(conn().Execute("UPDATE Goods_Stock SET FQty = 1 WHERE FIncode = 'none'", &n));
    EXPECT_EQ(n, 0);
}

TEST_F(GoodsTables, StorageListsEachItemPerWarehouseWithItsListColumns)
{
    addGoods("G1", 1, "KL", "690001");
    addGoods("G2", 1);
    // G1 is stocked in two warehouses; G2 has no ICStorage row and so must not appear in Storage.
    exec("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt) VALUES ('G1', '01', 3, 30), ('G1', '02', 1, 10)");
    // Each storage row has its own quantity and amount, opening FQty0/FIamt0 of 0, and the bar
    // code, mnemonic, class and flag of its item.
    EXPECT_EQ(rows("SELECT FIncode, FStorageNo, FName, FQty, FIamt, FQty0, FIamt0, FBarCode, FZjCode, FClass1, FFlag "
                   "FROM Storage ORDER BY FStorageNo"),
              QStringList({"G1|01|品G1|3|30|0|0|690001|KL|饮料|N", "G1|02|品G1|1|10|0|0|690001|KL|饮料|N"}));
    // The pair (FIncode, FStorageNo) is keyed, so a second G1/01 row is refused.
    EXPECT_FALSE(conn().Execute("INSERT INTO ICStorage (FIncode, FStorageNo) VALUES ('G1', '01')"));
    EXPECT_TRUE(conn().LastError().IsDuplicateKey());
}

// Goods_Mark: one row per item, with or without its ICGOODS_MARK row, giving the sale the points
// formula in force (or 禁用) in FMarkFlag and the discount standard in force.
TEST_F(GoodsTables, GoodsMarkGivesTheStandardsInForceByLevel)
{
    addGoods("G1", 1);
    // Every source gets its own formula, rate and low limit, so each expected string shows which
    // source won: class 1 gives /20, 95, 80; class 2 gives /30, 90, 70; property gives /40, 85,
    // 60; account-wide gives /10, 98, 50; the item's own row gives /5, 88, 40.
    exec("INSERT INTO MMClass1 (FClass1, FMarkExp, FRebateExp, FRebateLowSet) VALUES ('饮料', '[金额]/20', '95', 80)");
    exec("INSERT INTO MMClass2 (FClass1, FClass2, FMarkExp, FRebateExp, FRebateLowSet) "
         "VALUES ('饮料', '果汁', '[金额]/30', '90', 70)");
    exec("UPDATE MMGoodsProperty SET FMarkExp = '[金额]/40', FRebateExp = '85', FRebateLowSet = 60 WHERE FGoodsPropertyNo = 1");
    exec("UPDATE MMAisSet SET FMarkExp = '[金额]/10', FRebateExp = '98', FRebateLowSet = 50");
    exec("UPDATE ICGoods_Stock SET FMarkExp = '[金额]/5', FRebateExp = '88', FRebateLowSet = 40 WHERE FIncode = 'G1'");

    const struct {
        const char* level;        // MMAisSet FMarkLevel and FRebateLevel
        const char* itemFlag;     // ICGoods_Stock FMarkFlag and FRebateFlag
        const char* markRow;      // ICGOODS_MARK row: "" none, else its level (with formula and rate)
        const char* expected;     // FMarkFlag|FRebateFlag|FRebateExp|FRebateLowSet
    } cases[] = {
        {"商品级", "启用", "", "[金额]/10|启用|98|50"},
        {"属性级", "启用", "", "[金额]/40|启用|85|60"},
        {"大类级", "启用", "", "[金额]/20|启用|95|80"},
        {"小类级", "启用", "", "[金额]/30|启用|90|70"},
        {"单品级", "启用", "", "[金额]/5|启用|88|40"},
        {"单品级", "启用", "单品级", "[积分]*2|启用|77|30"},
        {"会员等级", "启用", "", "[金额]/10|启用|98|50"},
        {"按单品设置", "启用", "", "[金额]/5|启用|88|40"},
        {"按单品设置", "启用", "大类级", "[金额]/20|启用|95|80"},
        {"商品级", "禁用", "", "禁用|禁用|98|50"},
    };
    // Each case clears ICGOODS_MARK and sets both levels and both flags together, so no case
    // inherits state from the one before. For example, 按单品设置 with a 大类级 mark row yields /20, 95,
    // 80 from MMClass1, because the mark row's level then decides. Under 会员等级 the account-wide
    // standard applies. With 禁用, both flags read 禁用 while the rebate rate and low limit still
    // follow the level.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.itemFlag + " " + c.markRow);
        exec("DELETE FROM ICGOODS_MARK");
        exec("UPDATE MMAisSet SET FMarkLevel = ?, FRebateLevel = ?", db::Params{QString(c.level), QString(c.level)});
        exec("UPDATE ICGoods_Stock SET FMarkFlag = ?, FRebateFlag = ?", db::Params{QString(c.itemFlag), QString(c.itemFlag)});
        // Only cases that name a level add a mark row for G1; that row carries its own standard,
        // [积分]*2, 77 and 30.
        if (*c.markRow)
            exec("INSERT INTO ICGOODS_MARK (FIncode, FMarkFlag, FMarkLevel, FMarkExp, FRebateFlag, FRebateLevel, "
                 "FRebateExp, FRebateLowSet, FFlag) VALUES ('G1', '启用', ?, '[积分]*2', '启用', ?, '77', 30, '')",
                 db::Params{QString(c.markRow), QString(c.markRow)});
        EXPECT_EQ(rows("SELECT FMarkFlag, FRebateFlag, FRebateExp, FRebateLowSet FROM Goods_Mark WHERE FIncode = 'G1'"),
                  QStringList({QString::fromUtf8(c.expected)}));
    }
}

TEST_F(GoodsTables, GoodsMarkListsItemsWithoutAStandardsRowAndCarriesTheRowOfThoseWithOne)
{
    addGoods("G1", 1, "KL", "690001");
    addGoods("G2", 2);
    exec("INSERT INTO ICGOODS_MARK (FIncode, FMarkFlag, FMarkLevel, FMarkExp, FFlag) VALUES ('G2', '禁用', '单品级', '[a]', '')");
    // G1 has no mark row, so its FMarkFlag is empty and the standards columns are Null, but the
    // row is still listed. G2's mark row supplies 禁用, 单品级 and [a]. Both rows carry their item's
    // classes and flag.
    EXPECT_EQ(rows("SELECT FIncode, FMarkFlag, FMarkLevel, FGoodsMarkExp, FGoodsRebateExp, FGoodsRebateLow, FClass1, "
                   "FClass2, FFlag FROM Goods_Mark ORDER BY FIncode"),
              QStringList({"G1||Null|Null|Null|Null|饮料|果汁|N", "G2|禁用|单品级|[a]|Null|Null|饮料|果汁|N"}));
    // The sale's three lookups, with every column it reads.
    const QString columns = QStringLiteral(
        "FIncode, FName, FUnit, FFlag, FCostOpt, FCostRebate, FAvgInprc, FSnprc, FSnprcCard, FSnprcLow, FEditSnprcFlag, "
        "FMarkFlag, FRebateExp, FRebateLowSet, FRebateFlag, FQty");
    for (const char* view : {"Goods_Stock", "Goods_Mark"}) {
        SCOPED_TRACE(view);
        // The mnemonic lookup uses lower-case 'kl' against the stored 'KL' and must still find G1,
        // so that comparison ignores case in both views.
        for (const char* where : {"FIncode='G1'", "FZjCode='kl'", "FBarCode='690001'"})
            EXPECT_EQ(rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns, QLatin1String(view), QLatin1String(where))),
                      QStringList({"G1|品G1|个|N|移动加权法||0|12.5|0|0|False|||0|启用|0"}));
    }
}

} // namespace
