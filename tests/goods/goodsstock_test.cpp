// Stock movements into ICStorage and the uniqueness of codes, mnemonics and bar codes.
#include "goods/goodsstock.h"
#include "schema/accountset_fixture.h"

using testing_support::AccountSetTest;

namespace {

class GoodsStock : public AccountSetTest {};

TEST_F(GoodsStock, AMovementCreatesTheWarehouseRowAndLaterOnesAddToIt)
{
    const struct {
        const char* code;
        const char* storage;
        double qty;
        const char* amount;
    } moves[] = {
        {"G1", "01", 10, "100.10"},
        {"G1", "01", -3, "-30.03"},
        {"G1", "02", 2, "0.1"},
        {"G1", "02", 1, "0.2"},    // exact amounts: 0.1 + 0.2 is 0.3
        {"G2", "01", -1, "-5"},    // stock may go below zero
    };
    // Every movement is posted inside one transaction; PostStorageMovement returns an empty text
    // on success.
    ASSERT_TRUE(conn().BeginTrans());
    for (const auto& m : moves)
        EXPECT_EQ(PostStorageMovement(conn(), m.code, m.storage, m.qty, vb::Variant(QString::fromUtf8(m.amount)).toCurrency()),
                  QString());
    ASSERT_TRUE(conn().CommitTrans());
    // The first movement of a code and warehouse creates the row with opening columns 0 and flag
    // N, and later movements add to it. G1/01 ends at 10−3 = 7 units and 100.10−30.03 = 70.07;
    // G1/02 at 2+1 = 3 and 0.1+0.2 = 0.3. G2/01 shows that stock may go negative.
    EXPECT_EQ(rows("SELECT FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage ORDER BY FIncode, FStorageNo"),
              QStringList({"G1|01|7|70.07|0|0|N", "G1|02|3|0.3|0|0|N", "G2|01|-1|-5|0|0|N"}));
    // The comparison runs in SQL, so "1" shows that the stored amount equals 0.3 exactly.
    EXPECT_EQ(value("SELECT FIamt = 0.3 FROM ICStorage WHERE FIncode = 'G1' AND FStorageNo = '02'"), QStringLiteral("1"));
}

TEST_F(GoodsStock, AMovementKeepsTheOpeningStockOfAnExistingRow)
{
    // An existing row with opening stock 4 and 40. The movement adds only to FQty and FIamt: 5+1 =
    // 6 and 50+10 = 60.
    exec("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) VALUES ('G1', '01', 5, 50, 4, 40, 'N')");
    EXPECT_EQ(PostStorageMovement(conn(), "G1", "01", 1, vb::Currency::fromDouble(10)), QString());
    EXPECT_EQ(rows("SELECT FQty, FIamt, FQty0, FIamt0 FROM ICStorage"), QStringList({"6|60|4|40"}));
}

TEST_F(GoodsStock, AFailedMovementReportsTheDatabaseError)
{
    // Without the table the statement fails, and the database error comes back as non-empty text.
    exec("DROP TABLE ICStorage");
    EXPECT_FALSE(PostStorageMovement(conn(), "G1", "01", 1, vb::Currency::fromDouble(1)).isEmpty());
}

TEST(OneCodeManyGoodsOption, OnForEveryValueButF)
{
    // The option is on whenever a 一码多品 line is present with any value but F, even an empty one. It
    // is off when the line is absent, and it is found among CRLF-separated lines.
    const struct {
        const char* paras;
        bool on;
    } cases[] = {
        {"", false},
        {"其它=T", false},
        {"一码多品=F", false},
        {"一码多品=T", true},
        {"一码多品=", true},
        {"其它=1\r\n一码多品=T\r\n", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OneCodeManyGoods(QString::fromUtf8(c.paras)), c.on) << c.paras;
}

TEST_F(GoodsStock, ClashesAreFoundInOrderCodeThenMnemonicThenBarCode)
{
    // A001 holds the mnemonic KL and the bar code 690001; A002 and A003 have blank ones.
    exec("INSERT INTO ICGoods_Stock (FIncode, FName, FZjCode, FBarCode) VALUES "
         "('A001', '可乐', 'KL', '690001'), ('A002', '雪碧', '', ''), ('A003', '芬达', '', '')");
    const GoodsKeys a001{"A001", "KL", "690001"};
    const struct {
        GoodsKeys keys;
        bool oneCodeManyGoods;
        const GoodsKeys* before;
        // The code is checked first and without regard to case ("a001"). The mnemonic is trimmed
        // and also matched without regard to case (" kl "), and the bar code is trimmed ("
        // 690001"). Blank keys never clash, and oneCodeManyGoods lifts the mnemonic and bar code
        // checks but not the code check. In an edit, a key equal to the one in before is not
        // checked against its own row, so "KL " and "K" pass for A001, while renaming A001 to A002
        // clashes on the code.
        GoodsClash expected;
    } cases[] = {
        // add
        {{"A001", "XX", "1"}, false, nullptr, GoodsClash::Code},
        {{"a001", "", ""}, true, nullptr, GoodsClash::Code},
        {{"B001", "KL", "690001"}, false, nullptr, GoodsClash::Mnemonic},
        {{"B001", " kl ", ""}, false, nullptr, GoodsClash::Mnemonic},
        {{"B001", "XY", " 690001"}, false, nullptr, GoodsClash::BarCode},
        {{"B001", "", ""}, false, nullptr, GoodsClash::None},        // empties never clash
        {{"B001", "  ", "  "}, false, nullptr, GoodsClash::None},
        {{"B001", "KL", "690001"}, true, nullptr, GoodsClash::None},
        // edit of A001
        {{"A001", "KL", "690001"}, false, &a001, GoodsClash::None},
        {{"A002", "KL", "690001"}, false, &a001, GoodsClash::Code},
        {{"A001", "KL ", "690001"}, false, &a001, GoodsClash::None},
        {{"A001", "K", "690001"}, false, &a001, GoodsClash::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.keys.Code + u'/' + c.keys.Mnemonic + u'/' + c.keys.BarCode).toStdString());
        const GoodsClashResult r = FindGoodsClash(conn(), c.keys, c.oneCodeManyGoods, c.before);
        EXPECT_EQ(r.Clash, c.expected);
        EXPECT_EQ(r.Error, QString());
    }
    // An edit of A002 that takes A001's mnemonic clashes.
    const GoodsKeys a002{"A002", "", ""};
    // A002's earlier mnemonic was blank, so KL is a new key for it and matches A001.
    EXPECT_EQ(FindGoodsClash(conn(), GoodsKeys{"A002", "KL", ""}, false, &a002).Clash, GoodsClash::Mnemonic);
}

} // namespace
