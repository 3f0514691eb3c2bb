// The save of the card sale and renewal bill: the checks, and the one transaction that writes
// the bill, the member, the cards, the stored-value rows and the receipts, checked in rows.
#include "cards/cardsendsave.h"
#include "common/testing.h"
#include "schema/accountset_fixture.h"

using namespace testing_support;
using namespace cardsend;

namespace {

// Bill columns in a fixed order, read back as one '|'-joined row per bill so a whole bill can be
// compared as text; also part of the before-and-after snapshot.
const char* const BillQ = "SELECT FSerialNum, FPeriod, FGroup, FNum, FAddDate, FCardNo, FEndCardNo, FClientNo, FMoney, "
                          "FSnprc, FGathering, FUserName, FIntroducerNo, FCount, FFlag, FSumAddMoney, FBeginDate, "
                          "FEndDate, FCardTypeNo FROM ICCardSend ORDER BY FSerialNum";
// Card columns, including the stored-value totals, dates, flag columns and password, so any change
// to a card shows in the snapshot.
const char* const CardQ = "SELECT FCardNo, FClientNo, FCardState, FMoney, FSumAddMoney, FBeginDate, FEndDate, "
                          "FCardTypeNo, FNote, FAddFlag, FSumMarkFlag, FRebateFlag, FDecFlag, FCountFlag, "
                          "FConsumeAddFlag, FPassWord FROM MMCard ORDER BY FCardNo";
// Receipt columns: the bill's own numbers plus the FSerialNum0..FNum0 keys of the card bill it
// belongs to, the amount, and the shift in 班次ID.
const char* const GatherQ = "SELECT FSerialNum, FPeriod, FGroup, FNum, FSerialNum0, FPeriod0, FGroup0, FNum0, FDate, "
                            "FClientNo, FCardNo, FAmount, FNote, F制单人, FFlag, FEmployee, 班次ID FROM CAGathering "
                            "ORDER BY FSerialNum";
// Stored-value rows, which a save writes only when the bill carries money to load onto the card.
const char* const AddQ = "SELECT FSerialNum, FPeriod, FGroup, FNum, FCardNo, FMaxMoney, FMoney, FAddMoney, "
                         "FGatheringMoney, FGathering, FAddDate, FUserName, FNote, FFlag FROM ICCardAdd "
                         "ORDER BY FSerialNum";

// Each test starts from card type A, member M01 and cards: 000038–000042 blank (待售), 000050 in use
// by M01 with 30 stored, and 000051 stopped (停用) but still owned by M01.
class CardSendSave : public AccountSetTest {
protected:
    // sale() and save() both read this, so a test that changes it must do so before building its
    // state; the tests with true as the second value are the ones whose ranges skip numbers
    // holding a 4.
    CardNumberRules rules{6, false};

    void SetUp() override
    {
        AccountSetTest::SetUp();
        exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType, FCardProperty) VALUES ('A', '金卡', '会员卡')"));
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName, FTel, FJZFlag) VALUES ('M01', '王五', '555', 0)"));
        exec(QStringLiteral(
            "INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FCardTypeNo, FMoney, FSumAddMoney, FPassWord, "
            "FBeginDate, FEndDate) VALUES "
            "('000038', '', '待售', 'A', 0, 0, 'h1', Null, Null), ('000039', '', '待售', 'A', 0, 0, 'h1', Null, Null), "
            "('000040', '', '待售', 'A', 0, 0, 'h1', Null, Null), ('000041', '', '待售', 'A', 0, 0, 'h1', Null, Null), "
            "('000042', '', '待售', 'A', 0, 0, 'h1', Null, Null), "
            "('000050', 'M01', '使用', 'A', 30, 30, 'h2', '2025-01-01 00:00:00', '2025-12-31 00:00:00'), "
            "('000051', 'M01', '停用', 'A', 0, 0, 'h2', Null, Null)"));
        // save() passes this shift id, and it comes back as S9 in every receipt row's 班次ID column.
        G().ShiftId = QStringLiteral("S9");
        // An empty string means the database opened; a failed ASSERT here stops the test before
        // any save runs.
        ASSERT_EQ(OpenAisDB(), QString());
    }

    // A sale of `begin`..`end` to a new member N01, as the window leaves it after the entries.
    CardSendState sale(const QString& begin, const QString& end)
    {
        CardSendState s;
        s.BillName = CardSendSaleName;
        s.BillMode = CardSendModeAdd;
        s[SerialNum] = QStringLiteral("1");
        s[Period] = QStringLiteral("202603");
        s[Group] = QStringLiteral("销");
        s[Num] = QStringLiteral("1");
        s[AddDate] = QStringLiteral("2026-03-14");
        s[CardNo] = begin;
        s[EndCardNo] = end;
        // The count is derived from the range under the current rules, for example 1 for
        // 000038..000038; the save may rewrite it with the number of cards actually written.
        s[Count] = QString::number(CardRangeCount(begin, end, rules));
        s[CardTypeNo] = QStringLiteral("A");
        s[BeginDate] = QStringLiteral("2026-03-14");
        s[EndDate] = QStringLiteral("2027-03-13");
        s[Note] = QStringLiteral("前台");
        s[UserName] = QStringLiteral("张三");
        s[ClientNo] = QStringLiteral("N01");
        s[MemberName] = QStringLiteral("李四");
        s[Sex] = QStringLiteral("女");
        s[Tel] = QStringLiteral("123");
        s[Birthday] = QStringLiteral("1990-01-30");
        s[SFZ] = QStringLiteral("ID9");
        s[Introducer] = QStringLiteral("000050");
        s[Snprc] = QStringLiteral("100.00");
        s[Gathering] = QStringLiteral("80.00");
        s[Money] = QStringLiteral("50.00");
        s[SumAddMoney] = QStringLiteral("5");
        // Zeroes every box from AddFlag to DecFlag by index, so it relies on those boxes being
        // numbered consecutively. The two set after it come back as True in FAddFlag and FDecFlag,
        // and FSumMarkFlag stays False.
        for (int i = AddFlag; i <= DecFlag; ++i)
            s[i] = QStringLiteral("0");
        s[AddFlag] = QStringLiteral("1");
        s[DecFlag] = QStringLiteral("1");
        // With NewMember set, the save inserts N01 into MMClient. These detail slots come back as
        // FFax, FAddress, FJZFlag (yes → True) and FNote.
        s.NewMember = true;
        s.MemberDetails[10] = QStringLiteral("传真");
        s.MemberDetails[17] = QStringLiteral("长街1号");
        s.MemberDetails[21] = QStringLiteral("yes");
        s.MemberDetails[22] = QStringLiteral("备注");
        return s;
    }

    // The state is passed by reference because the save writes back into it: the trimmed card
    // number, the count of written cards, and any renumbered serial and number.
    CardSendSaveResult save(CardSendState& s) { return SaveCardSendBill(AisConnection(), s, rules, G().ShiftId); }

    // Every table a save can write, plus the bill-group counters. Comparing this before and after
    // a refused or failed save proves nothing was left behind.
    QStringList snapshot()
    {
        QStringList all;
        for (const char* q : {BillQ, CardQ, GatherQ, AddQ, "SELECT * FROM MMClient ORDER BY FNO",
                              "SELECT FBillType, FGroup, FSerialNumNext, FNumNext FROM MMBillGroup ORDER BY FBillType, FGroup"})
            all << rows(QString::fromUtf8(q));
        return all;
    }
};

TEST_F(CardSendSave, ChecksRefuseInOrder)
{
    struct Case {
        int box;
        const char* message;
        int focus;
    };
    // Each case blanks one box in an otherwise valid sale, so only that check can fire. Focus is
    // the box to return to: -1 for the period, and 503 for the card type.
    const Case cases[] = {
        {SerialNum, "单据流水号未指定！", SerialNum}, {Period, "单据期间未指定！", -1},
        {Group, "单据字未指定！", Group},             {Num, "单据号未指定！", Num},
        {AddDate, "单据日期未指定！", AddDate},       {CardNo, "会员卡号不能为空！", CardNo},
        {CardTypeNo, "卡类型没有设置！", 503},
    };
    for (const Case& c : cases) {
        CardSendState s = sale(QStringLiteral("000038"), QStringLiteral("000038"));
        // The serial is emptied and the other boxes get spaces, so the checks treat
        // whitespace-only text as missing.
        s[c.box] = c.box == SerialNum ? QString() : QStringLiteral("   ");
        const CardSendCheck r = CheckCardSendBill(s);
        EXPECT_EQ(r.Message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.Focus, c.focus);
    }
    // A padded card number passes, and the check stores it back trimmed.
    CardSendState s = sale(QStringLiteral(" 000038 "), QStringLiteral("000038"));
    EXPECT_TRUE(CheckCardSendBill(s).Ok());
    EXPECT_EQ(s[CardNo], QStringLiteral("000038"));
}

// A sale of one card to a new member with stored value, a price and less cash: every row, column
// by column.
TEST_F(CardSendSave, ASaleToANewMemberWritesEveryRow)
{
    CardSendState s = sale(QStringLiteral("000038"), QStringLiteral("000038"));
    const CardSendSaveResult r = save(s);
    ASSERT_TRUE(r.Ok) << r.Failure.toStdString();
    EXPECT_EQ(r.Written, 1);
    EXPECT_TRUE(r.Refused.isEmpty());
    EXPECT_EQ(TransState, QStringLiteral("COMMIT"));
    // FMoney 50 is the stored value, FSnprc 100 the price and FGathering 80 the cash. FCount is 1
    // and FFlag is left empty.
    EXPECT_EQ(rows(QString::fromUtf8(BillQ)),
              QStringList({"1|202603|销|1|2026-03-14 00:00:00|000038|000038|N01|50|100|80|张三|000050|1||5|"
                           "2026-03-14 00:00:00|2027-03-13 00:00:00|A"}));
    // 1990-01-30 is the 4th day of the first lunar month: 104.
    EXPECT_EQ(rows(QStringLiteral("SELECT FNO, FName, FIntroducerNo, FSex, FTel, FMt, FMember, FSFZ, FFlag, FBirthday, "
                                  "FBirth_YLDate, FFax, FAddress, FJZFlag, FNote FROM MMClient WHERE FNO = 'N01'")),
              QStringList({"N01|李四|000050|女|123|||ID9|Y|1990-01-30 00:00:00|104|传真|长街1号|True|备注"}));
    // FSumAddMoney 55 is the 50 stored plus the 5 given. The card keeps the h1 password it was
    // seeded with and turns from 待售 to 使用.
    EXPECT_EQ(rows(QStringLiteral("SELECT FCardNo, FClientNo, FCardState, FMoney, FSumAddMoney, FBeginDate, FEndDate, "
                                  "FCardTypeNo, FNote, FAddFlag, FSumMarkFlag, FDecFlag, FPassWord FROM MMCard "
                                  "WHERE FCardNo = '000038'")),
              QStringList({"000038|N01|使用|50|55|2026-03-14 00:00:00|2027-03-13 00:00:00|A|前台|True|False|True|h1"}));
    // One 充 row loads 50 onto a card that held 0, noted as a card-sale top-up.
    EXPECT_EQ(rows(QString::fromUtf8(AddQ)),
              QStringList({"1|202603|充|1|000038|Null|0|50|Null|Null|2026-03-14 00:00:00|张三|卡销售 - 充值|"}));
    // Two receipts point back at bill 1/202603/销/1: a receivable of the full price 100, and a cash
    // row of -80 for the cash taken.
    EXPECT_EQ(rows(QString::fromUtf8(GatherQ)),
              QStringList({"1|202603|应收|1|1|202603|销|1|2026-03-14 00:00:00|N01|000038|100|"
                           "销售会员卡［000038］，实收金额：100|张三||Null|S9",
                           "2|202603|现金|1|1|202603|销|1|2026-03-14 00:00:00|N01|000038|-80|"
                           "销售会员卡［000038］，现金结算：80|张三||Null|S9"}));
    // The save advances the counters of group 销 for the bill type to the next serial and number, 2
    // and 2.
    EXPECT_EQ(value(QStringLiteral("SELECT FSerialNumNext & '|' & FNumNext FROM MMBillGroup "
                                   "WHERE FBillType = '卡销售单' AND FGroup = '销'")),
              QStringLiteral("2|2"));
}

TEST_F(CardSendSave, ASaleToAnExistingMemberUpdatesIt)
{
    CardSendState s = sale(QStringLiteral("000039"), QStringLiteral("000039"));
    s.NewMember = false;
    s[ClientNo] = QStringLiteral("M01");
    s[MemberName] = QStringLiteral("王五改");
    s[Birthday].clear();
    s.MemberDetails[21].clear();
    s[Money] = QStringLiteral("0");
    s[Gathering].clear();
    ASSERT_TRUE(save(s).Ok);
    // Only M01 exists, so no member was inserted; the name was updated. A cleared birthday stores
    // Null with a lunar value of 0, and a cleared detail slot 21 stores False.
    EXPECT_EQ(rows(QStringLiteral("SELECT FNO, FName, FBirthday, FBirth_YLDate, FJZFlag FROM MMClient ORDER BY FNO")),
              QStringList({"M01|王五改|Null|0|False"}));
    // No stored value: no 充 row; no cash: the receivable alone.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICCardAdd")), QStringLiteral("0"));
    // The single receivable is still the full price of 100.
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FAmount FROM CAGathering")), QStringList({"应收|100"}));
}

// A range: numbers holding a 4 are skipped silently, sold cards are refused and listed after the
// commit, and FCount keeps the cards written.
TEST_F(CardSendSave, ARangeSkipsFoursAndListsTheRefusedCards)
{
    // 000039 is made sold, and 000053/000055 are added blank. With fours skipped, 000038..000055
    // covers 38, 39, 50, 51, 52, 53 and 55.
    exec(QStringLiteral("UPDATE MMCard SET FCardState = '使用' WHERE FCardNo = '000039'"));
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardState) VALUES ('000053', '待售'), ('000055', '待售')"));
    rules = CardNumberRules{6, true};
    CardSendState s = sale(QStringLiteral("000038"), QStringLiteral("000055"));
    const CardSendSaveResult r = save(s);
    ASSERT_TRUE(r.Ok) << r.Failure.toStdString();
    // 39 and 50 are in use and 51 still has an owner, so all three count as sold; 52 has no row.
    // That leaves 38, 53 and 55 to be written.
    EXPECT_EQ(r.Refused, QStringList({"卡片［000039］已经销售。", "卡片［000050］已经销售。", "卡片［000051］已经销售。",
                                      "卡片［000052］没有初始化。"}));
    EXPECT_EQ(r.Written, 3);
    EXPECT_EQ(s[Count], QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("SELECT FCount FROM ICCardSend")), QStringLiteral("3"));
    EXPECT_EQ(rows(QStringLiteral("SELECT FCardNo FROM MMCard WHERE FClientNo = 'N01' ORDER BY FCardNo")),
              QStringList({"000038", "000053", "000055"}));
    // Each written card gets its own receivable and cash pair, numbered 1, 2 and 3 in card order.
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FCardNo, FAmount, FNum FROM CAGathering ORDER BY FSerialNum")),
              QStringList({"应收|000038|100|1", "现金|000038|-80|1", "应收|000053|100|2", "现金|000053|-80|2",
                           "应收|000055|100|3", "现金|000055|-80|3"}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICCardAdd")), QStringLiteral("3"));
}

TEST_F(CardSendSave, ARenewalGivesTheCardItsNewDates)
{
    // 000050 is M01's card in use. Cleared money boxes mean no stored-value change, so 30|30 stays
    // and only the dates move.
    CardSendState s = sale(QStringLiteral("000050"), QStringLiteral("000050"));
    s.BillName = CardSendRenewName;
    s[Group] = QStringLiteral("续费");
    s.NewMember = false;
    s[ClientNo] = QStringLiteral("M01");
    s[MemberName] = QStringLiteral("王五");
    s[Money].clear();
    s[SumAddMoney].clear();
    s[Snprc] = QStringLiteral("20");
    s[Gathering] = QStringLiteral("20");
    ASSERT_TRUE(save(s).Ok);
    EXPECT_EQ(rows(QStringLiteral("SELECT FCardNo, FCardState, FMoney, FSumAddMoney, FBeginDate, FEndDate FROM MMCard "
                                  "WHERE FCardNo = '000050'")),
              QStringList({"000050|使用|30|30|2026-03-14 00:00:00|2027-03-13 00:00:00"}));
    // Group 续费 is numbered from its own counter, so its first bill is 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FNum FROM ICCardSend")), QStringList({"续费|1"}));
    // FGroup0 ties both receipts to the renewal bill's group.
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FAmount, FGroup0 FROM CAGathering ORDER BY FSerialNum")),
              QStringList({"应收|20|续费", "现金|-20|续费"}));
}

// A bill that brings no card into use is refused whole with its first refusal line.
TEST_F(CardSendSave, ABillWithoutACardIsRefusedAndLeavesNothing)
{
    struct Case {
        const char* bill;
        const char* begin;
        const char* end;
        bool no4;
        const char* failure;
    };
    // A sale needs a card row in 待售; a renewal needs a card in 使用, so blank, missing and stopped
    // cards are all 没有销售. A range gives only its first refusal, 000040 with fours skipped is an
    // empty range, and a reversed range is also empty; both empty ranges read as a missing card
    // number. Each failure ends in \r\n.
    const Case cases[] = {
        {"销售单", "000050", "000050", false, "卡片［000050］已经销售。\r\n"},
        {"销售单", "000099", "000099", false, "卡片［000099］没有初始化。\r\n"},
        {"续费单", "000038", "000038", false, "卡片［000038］没有销售。\r\n"},
        {"续费单", "000099", "000099", false, "卡片［000099］没有销售。\r\n"},
        {"续费单", "000051", "000051", false, "卡片［000051］没有销售。\r\n"},
        {"销售单", "000050", "000051", false, "卡片［000050］已经销售。\r\n"},
        {"销售单", "000040", "000040", true, "会员卡号不能为空！\r\n"},
        {"销售单", "000042", "000038", false, "会员卡号不能为空！\r\n"},
    };
    const QStringList before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bill) + " " + c.begin + "-" + c.end);
        // Set before sale(), because the count is computed from these rules.
        rules = CardNumberRules{6, c.no4};
        CardSendState s = sale(QString::fromUtf8(c.begin), QString::fromUtf8(c.end));
        s.BillName = QString::fromUtf8(c.bill);
        const CardSendSaveResult r = save(s);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Failure, QString::fromUtf8(c.failure));
        // ROLL means the transaction was rolled back; the snapshot then shows no row or counter
        // changed.
        EXPECT_EQ(TransState, QStringLiteral("ROLL"));
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(CardSendSave, ADuplicateSerialIsNumberedAgainFromTheTable)
{
    // Takes serial 1 and number 7 in group 销, so the sale's serial 1 collides.
    exec(QStringLiteral("INSERT INTO ICCardSend (FSerialNum, FGroup, FNum) VALUES (1, '销', '7')"));
    CardSendState s = sale(QStringLiteral("000038"), QStringLiteral("000038"));
    ASSERT_TRUE(save(s).Ok);
    // After the collision the bill is numbered 2 and 8, one past the stored row's 1 and 7, and
    // both values are written back into the state.
    EXPECT_EQ(s[SerialNum], QStringLiteral("2"));
    EXPECT_EQ(s[Num], QStringLiteral("8"));
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FNum, FCardNo FROM ICCardSend ORDER BY FSerialNum")),
              QStringList({"1|7|Null", "2|8|000038"}));
    // Both receipts carry the renumbered serial and number, so they are assigned before the
    // receipts are written.
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum0, FNum0 FROM CAGathering")), QStringList({"2|8", "2|8"}));
}

TEST_F(CardSendSave, AFailureAtAnyStepLeavesNothing)
{
    struct Case {
        const char* trigger;
        const char* step;
    };
    // One trigger per write, each aborting with 'forced'. The card step fails on UPDATE because
    // sold cards are existing rows. The two receipt cases fail the receivable and then the cash
    // insert. The last case shows the bill row is updated after its insert.
    const Case cases[] = {
        {"BEFORE INSERT ON ICCardSend", "存入卡销售单表失败！"},
        {"BEFORE INSERT ON MMClient", "存入会员资料表失败！"},
        {"BEFORE UPDATE ON MMCard", "存入会员卡表失败！"},
        {"BEFORE INSERT ON ICCardAdd", "保存［卡充减单］表失败！"},
        {"BEFORE INSERT ON CAGathering WHEN NEW.FGroup = '应收'", "保存［收款单］表失败！"},
        {"BEFORE INSERT ON CAGathering WHEN NEW.FGroup = '现金'", "保存［收款单］表失败！"},
        {"BEFORE UPDATE ON ICCardSend", "存入卡销售单表失败！"},
    };
    const QStringList before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        exec(QStringLiteral("CREATE TRIGGER forced_failure ") + QString::fromUtf8(c.trigger)
             + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'forced'); END"));
        CardSendState s = sale(QStringLiteral("000038"), QStringLiteral("000038"));
        const CardSendSaveResult r = save(s);
        EXPECT_FALSE(r.Ok);
        EXPECT_TRUE(r.Failure.startsWith(QString::fromUtf8(c.step) + QStringLiteral("\r\n"))) << r.Failure.toStdString();
        EXPECT_TRUE(r.Failure.contains(QStringLiteral("forced"))) << r.Failure.toStdString();
        EXPECT_EQ(TransState, QStringLiteral("ROLL"));
        // The trigger is dropped before the snapshot so the comparison and the next case run
        // without it.
        exec(QStringLiteral("DROP TRIGGER forced_failure"));
        EXPECT_EQ(snapshot(), before);
    }
    // An existing member whose row is gone is no update.
    CardSendState s = sale(QStringLiteral("000038"), QStringLiteral("000038"));
    s.NewMember = false;
    s[ClientNo] = QStringLiteral("GONE");
    EXPECT_EQ(save(s).Failure, QStringLiteral("存入会员资料表失败！\r\n"));
    EXPECT_EQ(snapshot(), before);
}

// Two workstations that both took the same blank card into a bill: the first sale is saved,
// the second is refused by the save's own re-check, and the card keeps one owner.
TEST_F(CardSendSave, TheSameBlankCardIsSoldOnce)
{
    // Both states are built before either save, as two windows would hold them; the second is a
    // new member N02.
    CardSendState first = sale(QStringLiteral("000038"), QStringLiteral("000038"));
    CardSendState second = sale(QStringLiteral("000038"), QStringLiteral("000038"));
    second[ClientNo] = QStringLiteral("N02");
    ASSERT_TRUE(save(first).Ok);
    // The save checks the card's state again inside its transaction, so the second sale finds
    // 000038 sold. Neither its bill nor its member N02 is written.
    const CardSendSaveResult r = save(second);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Failure, QStringLiteral("卡片［000038］已经销售。\r\n"));
    EXPECT_EQ(rows(QStringLiteral("SELECT FClientNo FROM MMCard WHERE FCardNo = '000038'")), QStringList({"N01"}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICCardSend")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM MMClient WHERE FNO = 'N02'")), QStringLiteral("0"));
}

} // namespace
