// The save of the card-creation bill: checks, numbering, the bill row and the cards, in one
// transaction.
#include "cards/cardinit.h"
#include "common/testing.h"
#include "core/password.h"
#include "schema/accountset_fixture.h"

using namespace testing_support;

namespace {

// Under these rules numbers are six digits wide ("1" is saved as 000001). The range 1 to 12 counts
// 11 numbers and leaves out 000004, as the first test shows.
const CardNumberRules InitLen6No4{6, true};

class CardInitSave : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType, FCardProperty) VALUES ('A', '金卡', '会员卡')"));
        // OpenAisDB returns an empty string on success, and AisConnection() is used only after it.
        ASSERT_EQ(OpenAisDB(), QString());
    }

    // Builds a bill that passes every check. Count comes from CardRangeCount on the trimmed
    // numbers, so " 1" to "12 " gives 11, the same count the save writes to FCount.
    static CardInitBill bill(const QString& begin, const QString& end)
    {
        CardInitBill b;
        b.SerialNum = QStringLiteral("1");
        b.Period = QStringLiteral("202603");
        b.Group = QStringLiteral("初始");
        b.Num = QStringLiteral("1");
        b.Date = QStringLiteral("2026-03-01");
        b.BeginCardNo = begin;
        b.EndCardNo = end;
        b.CardTypeNo = QStringLiteral("A");
        b.Snprc = QStringLiteral("50");
        // An empty opening amount is saved as Null in both the bill row and the cards.
        b.InitMoney = QStringLiteral("");
        b.BeginDate = QStringLiteral("2026-03-01");
        b.Maker = QStringLiteral("张三");
        b.Count = QString::number(CardRangeCount(begin.trimmed(), end.trimmed(), InitLen6No4));
        b.Flags = {QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"),
                   QStringLiteral("0"), QStringLiteral("-1")};
        return b;
    }

    QStringList cards()
    {
        return rows(QStringLiteral("SELECT FCardNo FROM MMCard ORDER BY FCardNo"));
    }
};

// Card 000003 already exists, so it is skipped with its 使用 state and money of 80 kept. Ten cards
// are created, the bill counts 11, the flags "-1" and "1" both read True, the card type's FFlag
// becomes Y, and the word's next serial and number both advance to 2.
TEST_F(CardInitSave, CreatesTheMissingCardsOfTheRangeAndKeepsTheCountedNumber)
{
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardState, FMoney) VALUES ('000003', '使用', 80)"));
    CardInitBill b = bill(QStringLiteral(" 1"), QStringLiteral("12 "));
    ASSERT_TRUE(CheckCardInitBill(b, InitLen6No4).Ok());
    const CardInitSaveResult r = SaveCardInitBill(AisConnection(), b, InitLen6No4);
    ASSERT_TRUE(r.Ok) << r.Failure.toStdString();
    EXPECT_EQ(r.Created, 10);
    EXPECT_EQ(r.Skipped, 1);
    EXPECT_EQ(TransState, QStringLiteral("COMMIT"));
    EXPECT_EQ(cards(), QStringList({"000001", "000002", "000003", "000005", "000006", "000007", "000008",
                                    "000009", "000010", "000011", "000012"}));
    EXPECT_EQ(value(QStringLiteral("SELECT FCardState & '|' & FMoney FROM MMCard WHERE FCardNo = '000003'")),
              QStringLiteral("使用|80"));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT FSerialNum, FPeriod, FGroup, FNum, FDate, FBeginCardNo, FEndCardNo, FCardTypeNo, FSnprc, "
                  "FInitMoney, FCntRemain, FAddFlag, FSumMarkFlag, FRebateFlag, FDecFlag, FCountFlag, "
                  "FConsumeAddFlag, FBeginDate, FEndDate, FCount, FNote, F制单人, FFlag FROM ICCardInit")),
              QStringList({"1|202603|初始|1|2026-03-01 00:00:00|1|12|A|50|Null|0|True|False|True|False|False|"
                           "True|2026-03-01 00:00:00|Null|11||张三|"}));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT FClientNo, FMaxMoney, FMoney, FSumMark, FBeginDate, FEndDate, FCardTypeNo, FSnprc, "
                  "FInitMoney, FCntRemain, FAddFlag, FSumMarkFlag, FRebateFlag, FDecFlag, FCountFlag, "
                  "FConsumeAddFlag, FNote, FFlag, FCardState FROM MMCard WHERE FCardNo = '000012'")),
              QStringList({"|Null|0|0|2026-03-01 00:00:00|Null|A|50|Null|0|True|False|True|False|False|True|||待售"}));
    // New cards carry EmptyPasswordMark, which PasswordMatches accepts for an empty password.
    EXPECT_EQ(value(QStringLiteral("SELECT FPassWord FROM MMCard WHERE FCardNo = '000012'")), EmptyPasswordMark);
    EXPECT_TRUE(PasswordMatches(QString(), value(QStringLiteral("SELECT FPassWord FROM MMCard WHERE FCardNo = '000001'"))));
    EXPECT_EQ(value(QStringLiteral("SELECT FFlag FROM MMCardType WHERE FCardTypeNo = 'A'")), QStringLiteral("Y"));
    EXPECT_EQ(value(QStringLiteral("SELECT FSerialNumNext & '|' & FNumNext FROM MMBillGroup "
                                   "WHERE FBillType = '卡初始单' AND FGroup = '初始'")),
              QStringLiteral("2|2"));
}

// A range whose cards all exist, or whose end is below its begin, creates no card but still saves
// the bill. Here 1 to 2 counts 2 and 9 to 8 counts 0, and the second bill takes serial 2 and
// number 2.
TEST_F(CardInitSave, ARangeThatExistsWhollyOrRunsBackwardsWritesTheBillAlone)
{
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardState) VALUES ('000001', '使用'), ('000002', '待售')"));
    for (const auto& [begin, end] : {std::pair{"1", "2"}, std::pair{"9", "8"}}) {
        CardInitBill b = bill(QString::fromUtf8(begin), QString::fromUtf8(end));
        ASSERT_TRUE(CheckCardInitBill(b, InitLen6No4).Ok());
        const CardInitSaveResult r = SaveCardInitBill(AisConnection(), b, InitLen6No4);
        ASSERT_TRUE(r.Ok) << r.Failure.toStdString();
        EXPECT_EQ(r.Created, 0);
    }
    EXPECT_EQ(cards(), QStringList({"000001", "000002"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FNum, FCount FROM ICCardInit ORDER BY FSerialNum")),
              QStringList({"1|1|2", "2|2|0"}));
}

// Another workstation took the word's next serial: the second pass numbers from the table.
TEST_F(CardInitSave, ADuplicateSerialIsNumberedAgainFromTheTable)
{
    // Serial 1 is already taken with number 7. The save renumbers from the table and writes the
    // new values back into b, giving serial 2 and number 8.
    exec(QStringLiteral("INSERT INTO ICCardInit (FSerialNum, FGroup, FNum) VALUES (1, '初始', '7')"));
    CardInitBill b = bill(QStringLiteral("20"), QStringLiteral("21"));
    const CardInitSaveResult r = SaveCardInitBill(AisConnection(), b, InitLen6No4);
    ASSERT_TRUE(r.Ok) << r.Failure.toStdString();
    EXPECT_EQ(b.SerialNum, QStringLiteral("2"));
    EXPECT_EQ(b.Num, QStringLiteral("8"));
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FNum, FBeginCardNo FROM ICCardInit ORDER BY FSerialNum")),
              QStringList({"1|7|Null", "2|8|20"}));
    EXPECT_EQ(cards(), QStringList({"000020", "000021"}));
}

// A card insert that fails for any reason other than an existing number takes the whole bill back.
TEST_F(CardInitSave, AFailedCardInsertLeavesNothing)
{
    // The trigger refuses only card 000005, after cards 000001 to 000003 would already be
    // inserted. The rollback still leaves no card, no bill row, FFlag at N and the word's next
    // numbers at 1|1.
    exec(QStringLiteral("CREATE TRIGGER refuse_card BEFORE INSERT ON MMCard WHEN NEW.FCardNo = '000005' "
                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    CardInitBill b = bill(QStringLiteral("1"), QStringLiteral("9"));
    const CardInitSaveResult r = SaveCardInitBill(AisConnection(), b, InitLen6No4);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Failure.startsWith(QStringLiteral("存入会员卡表失败！\r\n"))) << r.Failure.toStdString();
    EXPECT_TRUE(r.Failure.contains(QStringLiteral("disk full")));
    EXPECT_EQ(TransState, QStringLiteral("ROLL"));
    EXPECT_EQ(cards(), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum FROM ICCardInit")), QStringList());
    EXPECT_EQ(value(QStringLiteral("SELECT FFlag FROM MMCardType")), QStringLiteral("N"));
    EXPECT_EQ(value(QStringLiteral("SELECT FSerialNumNext & '|' & FNumNext FROM MMBillGroup "
                                   "WHERE FBillType = '卡初始单' AND FGroup = '初始'")),
              QStringLiteral("1|1"));
}

// Each case breaks one field of a valid bill and expects the first refusing check's message and
// the index of the box to focus. An index of -1 means no box: the period has none, and the last
// case passes.
TEST_F(CardInitSave, ChecksRefuseInTheWindowsOrder)
{
    struct Case {
        const char* name;
        std::function<void(CardInitBill&)> change;
        const char* message;
        int focus;
    };
    const Case cases[] = {
        {"no serial", [](CardInitBill& b) { b.SerialNum.clear(); }, "单据流水号未指定！", 0},
        {"no period", [](CardInitBill& b) { b.Period = QStringLiteral("  "); }, "单据期间未指定！", -1},
        {"no word", [](CardInitBill& b) { b.Group.clear(); b.Num.clear(); }, "单据字未指定！", 2},
        {"no number", [](CardInitBill& b) { b.Num.clear(); }, "单据号未指定！", 3},
        {"no date", [](CardInitBill& b) { b.Date.clear(); }, "单据日期未指定！", 4},
        {"no begin", [](CardInitBill& b) { b.BeginCardNo.clear(); }, "开始卡号不能为空！", 5},
        {"no end", [](CardInitBill& b) { b.EndCardNo = QStringLiteral(" "); }, "结束卡号不能为空！", 6},
        {"over the limit", [](CardInitBill& b) { b.EndCardNo = QStringLiteral("100001"); },
         "一张初始化单最多初始化100000张卡！", 6},
        {"a ten-digit end", [](CardInitBill& b) { b.EndCardNo = QStringLiteral("9999999999"); },
         "一张初始化单最多初始化100000张卡！", 6},
        {"exactly the limit", [](CardInitBill& b) { b.EndCardNo = QStringLiteral("100000"); }, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardInitBill b = bill(QStringLiteral("1"), QStringLiteral("2"));
        c.change(b);
        // These rules, {6, false}, make 1 to 100000 pass and 1 to 100001 fail, so the limit is
        // 100000 inclusive. A ten-digit end gets the same limit message, focused on the end box.
        const CardInitCheck check = CheckCardInitBill(b, CardNumberRules{6, false});
        EXPECT_EQ(check.Message, QString::fromUtf8(c.message));
        EXPECT_EQ(check.FocusBox, c.focus);
    }
}

} // namespace
