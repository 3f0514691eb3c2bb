// The sale's work on an account set: its tables and views, the item, workstation and employee
// look-ups, card and client reading, and the proposal of a sale number.
#include "core/dbconn.h"
#include "sale/billnumber.h"
#include "sale/cardreading.h"
#include "sale/salelookup.h"
#include "schema/accountset_fixture.h"

using namespace testing_support;

namespace {

// Adds three goods rows on top of the account-set fixture; CardReadingTest derives from it, so the
// card tests see these goods too.
class SaleDataTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the account set the inserts below write into is in place.
        AccountSetTest::SetUp();
        // Goods: A01 priced 10 (member 8), mnemonic ZJ1, bar code 690001; B02 whose mnemonic
        // is A01X and whose bar code is A01 (another item's code); S01 a service with an
        // editable price.
        exec(QStringLiteral(
            "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FZjCode, FBarCode, FSnprc, FSnprcCard, FSnprcLow, "
            "FAvgInprc, FGoodsPropertyNo, FEditSnprcFlag, FMarkFlag, FMarkExp) VALUES "
            "('A01', '可乐', '瓶', 'ZJ1', '690001', 10, 8, 7, 6.5, 1, 0, '启用', '[金额]/10'), "
            "('B02', '雪碧', '瓶', 'A01X', 'A01', 9.995, 9, 7, 5, 1, 0, '禁用', ''), "
            "('S01', '洗车', '次', 'XC', '', 30, 25, 20, 0, 2, -1, '启用', '')"));
    }

    // Builds a look-up context from a price type and a rebate rule, with no points, the member
    // price enabled and two price decimals.
    GoodsLookupContext context(const char* type = "折扣", const char* rule = "不折扣")
    {
        GoodsLookupContext c;
        c.SnprcType = QString::fromUtf8(type);
        c.RebateRule = QString::fromUtf8(rule);
        c.MarkRule = QStringLiteral("不积分");
        c.SnprcCardFlag = QStringLiteral("启用");
        c.DecimalSnprc = 2;
        // PriceEditable is false only for the type 折扣, so 变价 and 变价+折扣 both give an editable
        // price.
        c.PriceEditable = QString::fromUtf8(type) != u"折扣";
        return c;
    }
};

// Checks the sale tables and the views built on them: the key of a sale, the precision of amounts,
// the line order, and the joined client, card-count and sale views.
TEST_F(SaleDataTest, SaleTablesKeepTheirRules)
{
    exec(QStringLiteral("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt) VALUES "
                        "(1, 202603, '销', 'XS-01-202603140001', '2026-03-14 10:00:00', 12.345678)"));
    // Word and number name one sale.
    EXPECT_FALSE(conn().Execute(QStringLiteral(
        "INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum) VALUES (2, 202603, '销', 'XS-01-202603140001')")));
    // Only a duplicate-key error passes here, not any other failure; the second row differs from
    // the first only in FSerialNum, so the key lies on the group and number.
    EXPECT_TRUE(conn().LastError().IsDuplicateKey());
    // 12.345678 comes back as 12.3457, so FIamt keeps four decimals and rounds at the fifth;
    // value() joins a row's columns with '|'.
    EXPECT_EQ(value(QStringLiteral("SELECT FIamt FROM ICSales")), QStringLiteral("12.3457"));
    // The lines in the order they were saved, with their goods' data.
    exec(QStringLiteral("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty) VALUES "
                        "(1, 202603, '销', 'XS-01-202603140001', 'S01', 1), (2, 202603, '销', 'XS-01-202603140001', 'A01', 2)"));
    // FStockFlag follows FGoodsPropertyNo: A01 with property 1 gives True, and the service S01
    // with property 2 gives False.
    EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, FName, FStockFlag, FGoodsPropertyNo FROM SalesDetail ORDER BY FSerialNum2")),
              QStringList({QStringLiteral("S01|洗车|False|2"), QStringLiteral("A01|可乐|True|1")}));
    // The client view with the level's name and the client's card.
    exec(QStringLiteral("INSERT INTO MMClient (FNO, FName, FLevel, FJZFlag) VALUES ('C1', '张三', '2', -1)"));
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardState) VALUES ('0009', 'C1', '使用')"));
    // The level code '2' comes back as 银卡会员, and FJZFlag -1 reads as True; FCardNo is taken from
    // the card whose FClientNo is C1.
    EXPECT_EQ(value(QStringLiteral("SELECT FClientName, FLevelName, FJZFlag, FCardNo FROM Client WHERE FClientNo = 'C1'")),
              QStringLiteral("张三|银卡会员|True|0009"));
    // A count item names its goods.
    exec(QStringLiteral("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty, FSnprc) VALUES ('0009', 'S01', 5, 28)"));
    // The count row was stored with FSnprc 28, yet the view shows 30, the goods' own price,
    // together with the goods' name, unit and stock flag.
    EXPECT_EQ(value(QStringLiteral("SELECT FName, FUnit, FQty, FSnprc, FStockFlag FROM CardCnt")),
              QStringLiteral("洗车|次|5|30|False"));
    // The sale view's amount received.
    exec(QStringLiteral("UPDATE ICSales SET FClientNo = 'C1', FCashGathering = 20, FCardGathering = 5, FGiveChange = 7.655"));
    // 实收金额 is cash plus card less change, unrounded: 20 + 5 - 7.655 = 17.345.
    EXPECT_EQ(value(QStringLiteral("SELECT FClientName, 实收金额 FROM Sales")), QStringLiteral("张三|17.345"));
}

// After the upgrade, goods already in the file get FStockFlag True only for property 1; G1, S1 and
// T1 have properties 1, 2 and 3.
TEST_F(SaleDataTest, UpgradeGivesExistingGoodsTheirStockFlag)
{
    const QString file = path(QStringLiteral("old.ais"));
    // An empty result means the account set was created at version 4, so the upgrade below has a
    // file of that version to work on.
    ASSERT_TRUE(CreateAccountSetAtVersion(file, AccountSetInfo{QStringLiteral("POS"), {}, {}}, 4).isEmpty());
    db::Connection old;
    ASSERT_TRUE(old.Open(file));
    ASSERT_TRUE(old.Execute(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo) VALUES "
                                           "('G1', '商品', 1), ('S1', '服务', 2), ('T1', '计时', 3)")));
    // UpgradeAccountSet reports success with an empty string and any failure as text, which the
    // assertion prints.
    ASSERT_EQ(UpgradeAccountSet(old), QString());
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FIncode, FStockFlag FROM Goods_Mark ORDER BY FIncode"), old));
    QStringList flags;
    for (; !rs.Eof(); rs.MoveNext())
        flags << rs.Fields(0).Value().toString() + u'|' + vb::CStr(rs.Fields(1).Value());
    // T1 with property 3 gets False like the service S1, so only property 1 counts as stock.
    EXPECT_EQ(flags, QStringList({QStringLiteral("G1|True"), QStringLiteral("S1|False"), QStringLiteral("T1|False")}));
    // The same Recordset is reopened below, so it is closed first.
    rs.Close();
    // The goods view stays writable.
    EXPECT_TRUE(old.Execute(QStringLiteral("UPDATE Goods_Stock SET FQty = 3, FFlag = 'Y' WHERE FIncode = 'G1'")));
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FQty, FFlag FROM ICGoods_Stock WHERE FIncode = 'G1'"), old));
    // vb::CStr turns the numeric 3 into "3", and FFlag adds "Y".
    EXPECT_EQ(vb::CStr(rs.Fields(0).Value()) + rs.Fields(1).Value().toString(), QStringLiteral("3Y"));
}

// Each case pairs the typed text with the item found and the price shown; code, mnemonic and bar
// code are all tried, and the code wins a tie.
TEST_F(SaleDataTest, ItemLookupByCodeMnemonicAndBarCode)
{
    struct Case {
        const char* typed;
        const char* found;   // nullptr: not found
        const char* price;
    } cases[] = {
        {"A01", "A01", "10.00"},       // the code wins over another item's bar code
        {"ZJ1", "A01", "10.00"},       // a mnemonic
        {"a01x", "B02", "10.00"},      // case does not matter; 9.995 shown with two decimals
        {"690001", "A01", "10.00"},    // a bar code
        {" A01 ", "A01", "10.00"},
        {"X'9", nullptr, ""},          // a quote is a character like any other
        {"NONE", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The two empty strings leave out the count-card mode and the card number; the last test
        // passes 计次 and a card there.
        const GoodsLookupResult r = LookupGoods(conn(), QString::fromUtf8(c.typed), QString(), QString(), context());
        if (!c.found) {
            EXPECT_EQ(r.status, GoodsLookupResult::Status::NotFound);
            // A miss still leaves "1" in Detail[2] and an empty Detail[0].
            EXPECT_EQ(r.Detail[2], QStringLiteral("1"));
            EXPECT_TRUE(r.Detail[0].isEmpty());
            continue;
        }
        // Prints the look-up's Error text when the status is not Found.
        ASSERT_EQ(r.status, GoodsLookupResult::Status::Found) << r.Error.toStdString();
        EXPECT_EQ(r.Detail[0], QString::fromUtf8(c.found));
        // Detail[1] is formatted with DecimalSnprc 2, so B02's 9.995 appears as "10.00".
        EXPECT_EQ(r.Detail[1], QString::fromUtf8(c.price));
    }
    const GoodsLookupResult a = LookupGoods(conn(), QStringLiteral("A01"), QString(), QString(), context());
    EXPECT_EQ(a.Goods[0], QStringLiteral("可乐"));
    // Detail[4] carries FAvgInprc unformatted (6.5), and Detail[8] A01's stock flag.
    EXPECT_EQ(a.Detail[4], QStringLiteral("6.5"));
    EXPECT_EQ(a.Detail[8], QStringLiteral("True"));
    // A01's FMarkFlag is 启用, so Detail[10] carries its FMarkExp; B02 below, with 禁用 and no
    // expression, gives 禁用.
    EXPECT_EQ(a.Detail[10], QStringLiteral("[金额]/10"));
    EXPECT_TRUE(a.Detail[9].isEmpty());
    EXPECT_EQ(LookupGoods(conn(), QStringLiteral("B02"), QString(), QString(), context()).Detail[10], QStringLiteral("禁用"));
    // Input of spaces only gives Empty, not NotFound.
    EXPECT_EQ(LookupGoods(conn(), QStringLiteral("  "), QString(), QString(), context()).status,
              GoodsLookupResult::Status::Empty);
}

// Member price and price lock by price type, card and item. Only the first case gets 8: type 折扣,
// FSnprcCardFlag 启用, a card entered and the card's rebate flag True. Take away any one of these
// and the list price 10 is shown.
TEST_F(SaleDataTest, ItemLookupPriceAndLock)
{
    struct Case {
        const char* type;
        const char* code;
        const char* cardFlag;     // FSnprcCardFlag
        bool card;
        const char* rebateFlag;   // the card's discount flag
        bool locked;
        const char* price;
    } cases[] = {
        {"折扣", "A01", "启用", true, "True", true, "8.00"},      // member price to a discount card
        {"折扣", "A01", "禁用", true, "True", true, "10.00"},
        {"折扣", "A01", "启用", false, "True", true, "10.00"},    // no card number entered
        {"折扣", "A01", "启用", true, "False", true, "10.00"},
        {"折扣", "S01", "启用", false, "", false, "30.00"},       // an editable item
        {"变价", "A01", "启用", false, "", false, "10.00"},
        {"变价+折扣", "A01", "启用", false, "", false, "10.00"},
    };
    // The price is locked only under 折扣, and not for S01, whose FEditSnprcFlag is -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.code + " " + c.cardFlag + (c.card ? " card " : " ") + c.rebateFlag);
        // context(c.type) leaves the rule at 不折扣 and sets PriceEditable from the type.
        GoodsLookupContext ctx = context(c.type);
        ctx.SnprcCardFlag = QString::fromUtf8(c.cardFlag);
        ctx.CardEntered = c.card;
        ctx.CardRebateFlag = QString::fromUtf8(c.rebateFlag);
        const GoodsLookupResult r = LookupGoods(conn(), QString::fromUtf8(c.code), QString(), QString(), ctx);
        ASSERT_EQ(r.status, GoodsLookupResult::Status::Found);
        EXPECT_EQ(r.PriceLocked, c.locked);
        EXPECT_EQ(r.Detail[1], QString::fromUtf8(c.price));
    }
}

// Which goods view the look-up reads. The cases give Goods_Mark for 变价+折扣, for the rebate rule
// 自动计算, or for an entered card whose points flag is TRUE. The flag compares without regard to
// case.
TEST_F(SaleDataTest, ViewChoiceAndCountItems)
{
    struct Case {
        const char* type;
        const char* rule;
        const char* markRule;
        bool card;
        const char* pointsFlag;
        const char* view;
    } cases[] = {
        {"折扣", "不折扣", "自动计算", false, "True", "Goods_Stock"},
        {"变价", "手工输入", "不积分", false, "", "Goods_Stock"},
        {"变价+折扣", "手工输入", "不积分", false, "", "Goods_Mark"},
        {"折扣", "自动计算", "不积分", false, "", "Goods_Mark"},
        {"变价", "不折扣", "自动计算", true, "TRUE", "Goods_Mark"},
        {"变价", "不折扣", "自动计算", true, "False", "Goods_Stock"},
    };
    for (const Case& c : cases) {
        // Every other case reads Goods_Stock; 自动计算 as the points rule with no card still gives
        // Goods_Stock.
        GoodsLookupContext ctx = context(c.type, c.rule);
        ctx.MarkRule = QString::fromUtf8(c.markRule);
        ctx.CardEntered = c.card;
        ctx.CardPointsFlag = QString::fromUtf8(c.pointsFlag);
        EXPECT_EQ(GoodsLookupView(ctx), QString::fromUtf8(c.view)) << c.type << " " << c.rule;
        // Both views serve the look-up with the same columns.
        EXPECT_EQ(LookupGoods(conn(), QStringLiteral("A01"), QString(), QString(), ctx).status,
                  GoodsLookupResult::Status::Found);
    }

    // Card 0009 holds four of S01, and card 0010 holds two of A01.
    exec(QStringLiteral("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty) VALUES ('0009', 'S01', 4), ('0010', 'A01', 2)"));
    // 计次 with card 0009 limits the look-up to that card's count items.
    const GoodsLookupResult r = LookupGoods(conn(), QStringLiteral("S01"), QStringLiteral("计次"), QStringLiteral("0009"), context());
    ASSERT_EQ(r.status, GoodsLookupResult::Status::Found) << r.Error.toStdString();
    EXPECT_EQ(r.Detail[1], QStringLiteral("30"));   // the stored price, unrounded
    // Detail[9] holds the kind 计次, and Detail[10] and Detail[16] are both 禁用 for a count line.
    EXPECT_EQ(r.Detail[9], QStringLiteral("计次"));
    EXPECT_EQ(r.Detail[10], QStringLiteral("禁用"));
    // Detail[15] is the count left on the card, 4 from the row above.
    EXPECT_EQ(r.Detail[15], QStringLiteral("4"));
    EXPECT_EQ(r.Detail[16], QStringLiteral("禁用"));
    // The count line is locked even though S01 is editable (FEditSnprcFlag -1), and the context's
    // type is 折扣.
    EXPECT_TRUE(r.PriceLocked);
    // Not on the card, or on another card; and only by code.
    for (const auto& [code, card] : {std::pair{"A01", "0009"}, std::pair{"S01", "0010"}, std::pair{"XC", "0009"}})
        EXPECT_EQ(LookupGoods(conn(), QString::fromUtf8(code), QStringLiteral("计次"), QString::fromUtf8(card), context()).status,
                  GoodsLookupResult::Status::NotFound)
            << code << " " << card;
}

// Workstation and employee look-ups take the column to search and the value.
TEST_F(SaleDataTest, WorkstationAndEmployeeLookups)
{
    exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName) VALUES ('01', '前台')"));
    exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName) VALUES ('E1', '小王')"));
    // " 01 " finds workstation 01, so the value is trimmed.
    EXPECT_EQ(LookupPos(conn(), QStringLiteral("FPosNo"), QStringLiteral(" 01 ")).Name, QStringLiteral("前台"));
    EXPECT_FALSE(LookupPos(conn(), QStringLiteral("FPosNo"), QStringLiteral("02")).Found);
    // The column name is given in upper case here (FNAME) and still finds the employee.
    const MasterLookup e = LookupEmployeeRow(conn(), QStringLiteral("FNAME"), QStringLiteral("小王"));
    EXPECT_TRUE(e.Found);
    EXPECT_EQ(e.No, QStringLiteral("E1"));
    // The whole text, quotes included, is matched as one value, so no row is found.
    EXPECT_FALSE(LookupEmployeeRow(conn(), QStringLiteral("FNO"), QStringLiteral("E1' OR '1'='1")).Found);
}

// Adds a card type, the client C1 and five cards that cover each case of state, owner and expiry
// date. 0001 is in use, has an owner and is valid until today. 0002 expired the day before. 0003
// is 停用 with an empty owner, 0004 is 待售, and 0005 has no owner and no date.
class CardReadingTest : public SaleDataTest {
protected:
    void SetUp() override
    {
        SaleDataTest::SetUp();
        exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType, FValveMark, FCardProperty) VALUES "
                            "('1', '金卡', 500, '会员卡')"));
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName, FJZFlag, FTotalCount, FTotalConsume) VALUES "
                            "('C1', '张三', 0, 3, 120.5)"));
        exec(QStringLiteral(
            "INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FCardState, FMoney, FSumMark, FEndDate, FDecFlag, "
            "FRebateFlag) VALUES "
            "('0001', 'C1', '1', '使用', 50, 20, '2026-03-14', -1, -1), "
            "('0002', 'C1', '1', '使用', 0, 0, '2026-03-13', -1, 0), "
            "('0003', '', '1', '停用', 0, 0, Null, 0, 0), "
            "('0004', 'C1', '1', '待售', 0, 0, Null, 0, 0), "
            "('0005', Null, '1', '使用', 0, 0, Null, 0, 0)"));
    }
    // A fixed today, so the expiry cases of 0001 and 0002 do not depend on the clock.
    const QDate today{2026, 3, 14};

    // Calls ReadCard with the fixed date. The password callback records the card number in asked
    // and answers with the password argument.
    CardReading read(const char* number, bool newBill = true, bool passwordRule = false, bool password = true)
    {
        return ReadCard(conn(), QString::fromUtf8(number), newBill, today, passwordRule,
                        [&](const QString& cardNo) {
                            asked << cardNo;
                            return password;
                        });
    }
    // Collects every card number the password callback was asked for, in order.
    QStringList asked;
};

// Blank input of spaces is refused as uninitialised, while " 0001 " is trimmed and accepted. 0004
// (待售) is refused whether or not the bill is new. The 停用 state and the expiry of 0002 refuse a
// card only on a new bill. A card valid until today is still accepted.
TEST_F(CardReadingTest, CardStatesAndValidity)
{
    using S = CardReading::Status;
    struct Case {
        const char* number;
        bool newBill;
        S status;
        const char* message;
    } cases[] = {
        {"", true, S::Empty, ""},
        {"9999", true, S::Refused, "此卡没有初始化。"},
        {"   ", true, S::Refused, "此卡没有初始化。"},
        {"0004", false, S::Refused, "此卡没有销售。"},
        {"0004", true, S::Refused, "此卡没有销售。"},
        {"0003", true, S::Refused, "此卡现在的状态为“停用”，不能进行消费！"},
        {"0003", false, S::Accepted, ""},
        {"0001", true, S::Accepted, ""},          // valid until today
        {" 0001 ", true, S::Accepted, ""},
        {"0002", true, S::Refused, "会员卡［0002］使用期限截止为［2026-03-13］"},
        {"0002", false, S::Accepted, ""},
        {"0005", true, S::Accepted, ""},          // no validity date, no owner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.number + (c.newBill ? "' new" : "' browse"));
        // passwordRule is left false, so the callback is never asked, as the check on asked below
        // confirms.
        const CardReading r = read(c.number, c.newBill);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.Message, QString::fromUtf8(c.message));
    }
    const CardReading r = read("0001");
    EXPECT_EQ(r.CardNo, QStringLiteral("0001"));
    // Card[0] is the type name, Card[1] the balance 50 and Card[2] the points 20. Card[7] and
    // Card[9] are True for 0001, whose FDecFlag and FRebateFlag are -1. Card[16] is the state and
    // Card[17] the type's FValveMark.
    EXPECT_EQ(r.Card[0], QStringLiteral("金卡"));
    EXPECT_EQ(r.Card[1], QStringLiteral("50"));
    EXPECT_EQ(r.Card[2], QStringLiteral("20"));
    EXPECT_EQ(r.Card[7], QStringLiteral("True"));
    EXPECT_EQ(r.Card[9], QStringLiteral("True"));
    EXPECT_EQ(r.Card[16], QStringLiteral("使用"));
    EXPECT_EQ(r.Card[17], QStringLiteral("500"));
    EXPECT_EQ(r.ClientNo, QStringLiteral("C1"));
    // Browsing leaves the balances to the saved sale.
    EXPECT_TRUE(read("0001", false).Card[1].isEmpty());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(CardReadingTest, PasswordRuleAsksForTheCardNumberOnANewBillOnly)
{
    // Under the password rule a new bill asks, and a false answer gives Cancelled. Browsing does
    // not ask.
    EXPECT_EQ(read("0001", true, true, true).status, CardReading::Status::Accepted);
    EXPECT_EQ(read("0001", true, true, false).status, CardReading::Status::Cancelled);
    EXPECT_EQ(read("0001", false, true, false).status, CardReading::Status::Accepted);
    // 0003 is refused without being asked, so the state check comes before the password; asked
    // therefore holds only the two 0001 calls above.
    EXPECT_EQ(read("0003", true, true, true).status, CardReading::Status::Refused);
    EXPECT_EQ(asked, QStringList({QStringLiteral("0001"), QStringLiteral("0001")}));
}

// The card is proposed as payment only on a new bill, with an owner, flag True and option 自动, and
// only then if the balance is not 0 or the direction is -1. The case of -1 with balance 0 is still
// due.
TEST_F(CardReadingTest, DefaultPaymentByCard)
{
    struct Case {
        bool newBill;
        bool owner;
        const char* flag;
        int direction;
        const char* balance;
        const char* option;
        bool due;
    } cases[] = {
        {true, true, "True", 1, "50", "自动", true},
        {true, true, "True", 1, "0", "自动", false},
        {true, true, "True", -1, "0", "自动", true},
        {true, true, "False", -1, "50", "自动", false},
        {true, true, "True", 1, "50", "现金", false},
        {false, true, "True", 1, "50", "自动", false},
        {true, false, "True", 1, "50", "自动", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultCardPaymentDue(c.newBill, c.owner, QString::fromUtf8(c.flag), c.direction,
                                        QString::fromUtf8(c.balance), QString::fromUtf8(c.option)),
                  c.due)
            << c.flag << " " << c.direction << " " << c.balance << " " << c.option;
}

// Reads a client by column and value. " C1 " is trimmed. Client[2] is "False" both for FJZFlag 0
// and for Null, and spaces alone give Empty.
TEST_F(CardReadingTest, ClientReading)
{
    // The doubled quote in the SQL literal stores the name O'Brien, which the look-up by
    // FClientName below has to find.
    exec(QStringLiteral("INSERT INTO MMClient (FNO, FName, FJZFlag) VALUES ('C2', 'O''Brien', Null)"));
    ClientReading r = ReadClient(conn(), QStringLiteral("FClientNo"), QStringLiteral(" C1 "));
    ASSERT_EQ(r.status, ClientReading::Status::Found);
    EXPECT_EQ(r.ClientName, QStringLiteral("张三"));
    EXPECT_EQ(r.Client[2], QStringLiteral("False"));
    EXPECT_EQ(r.TotalCount, QStringLiteral("3"));
    EXPECT_EQ(r.TotalConsume, QStringLiteral("120.5"));
    r = ReadClient(conn(), QStringLiteral("FClientName"), QStringLiteral("O'Brien"));
    ASSERT_EQ(r.status, ClientReading::Status::Found);
    EXPECT_EQ(r.ClientNo, QStringLiteral("C2"));
    EXPECT_EQ(r.Client[2], QStringLiteral("False"));   // a missing credit flag
    EXPECT_EQ(ReadClient(conn(), QStringLiteral("FClientNo"), QStringLiteral("C9")).status, ClientReading::Status::NotFound);
    EXPECT_EQ(ReadClient(conn(), QStringLiteral("FClientNo"), QStringLiteral("  ")).status, ClientReading::Status::Empty);
}

// The workstation's last bill number TX-01-202603140009 leads to XS-01-202603140010. The prefix
// comes from the argument, and the sequence after the date goes up by one. Serial is "1" since
// ICSales is empty.
TEST_F(SaleDataTest, ProposedNumberFollowsTheWorkstationsLastSale)
{
    // OpenAisDB returns an empty string on success; the proposal reads through AisConnection,
    // which CloseAisDB closes at the end.
    ASSERT_TRUE(OpenAisDB().isEmpty());
    exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, FBillNo) VALUES ('01', '前台', 'TX-01-202603140009')"));
    BillNumberProposal p = ProposeBillNumber(AisConnection(), QStringLiteral("销货单"), QStringLiteral("销"),
                                             QStringLiteral("XS"), QStringLiteral("01"), QStringLiteral("20260314"));
    EXPECT_TRUE(p.Made);
    EXPECT_EQ(p.Number, QStringLiteral("XS-01-202603140010"));
    EXPECT_EQ(p.Serial, QStringLiteral("1"));
    p = ProposeBillNumber(AisConnection(), QStringLiteral("销货单"), QStringLiteral("销"), QStringLiteral("XS"),
                          QStringLiteral("02"), QStringLiteral("20260314"));
    // Workstation 02 does not exist, so no number is made and the message names the wrong
    // workstation setting.
    EXPECT_FALSE(p.Made);
    EXPECT_EQ(p.Message, QStringLiteral("没有找到指定工作端，本机工作端编号设置错误！"));
    EXPECT_EQ(p.Number, QStringLiteral("1"));   // the word's next number stays
    CloseAisDB();
}

} // namespace
