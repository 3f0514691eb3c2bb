// The card sale and renewal bill without its window: the card, member, range and card-type
// look-ups and the box checks, on a CardSendState filled as the window fills it.
#include "cards/cardsend.h"
#include "common/testing.h"
#include "schema/accountset_fixture.h"

using namespace testing_support;
using namespace cardsend;

namespace {

// The fixed clock supplies today's date, so a refused bill date falls back to it. told gathers
// Inform and Error texts, answers feeds the Ask calls in order, and asked records each question.
class CardSendLookups : public AccountSetTest {
protected:
    vb::ScopedClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 0, 0))};
    CardNumberRules rules{6, false};
    QStringList told;
    std::vector<bool> answers;   // the answers to the questions, in order
    QStringList asked;

    void SetUp() override
    {
        AccountSetTest::SetUp();
        // Three card types with different card properties. Their flags use -1 for set and 0 for
        // clear, in the column order the flag boxes follow.
        exec(QStringLiteral(
            "INSERT INTO MMCardType (FCardTypeNo, FCardType, FCardProperty, FSnprc, FInitMoney, FAddFlag, "
            "FSumMarkFlag, FRebateFlag, FDecFlag, FCountFlag, FConsumeAddFlag) VALUES "
            "('A', '金卡', '会员卡', 50, 100, -1, -1, 0, -1, 0, 0), "
            "('B', '代币', '代币卡', 30, 0, -1, -1, -1, 0, -1, -1), "
            "('C', '次卡', '计次卡', 20, 0, 0, 0, 0, -1, -1, 0)"));
        // M01 owns several cards. The second member's number equals card 000300, which the sale
        // card box must notice.
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName, FTel, FSFZ, FBirthday, FJZFlag, FFax) VALUES "
                            "('M01', '王五', '555', '110', '1980-05-06 00:00:00', -1, 'F1'), "
                            "('000300', '卡号同名', '', '', Null, 0, '')"));
        // Cards in each state: 000100 and 000300 for sale, 000200 in use by M01, 000201 owned by a
        // missing member, 000202 unowned, 000400 lost, and 000500 stopped.
        exec(QStringLiteral(
            "INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FCardTypeNo, FSnprc, FInitMoney, FBeginDate, "
            "FEndDate, FNote) VALUES "
            "('000100', '', '待售', 'A', 45, 80, '2026-01-01 00:00:00', '2026-12-31 00:00:00', '新卡'), "
            "('000200', 'M01', '使用', 'A', 50, 100, '2025-01-01 00:00:00', '2025-12-31 00:00:00', '老卡'), "
            "('000201', 'GONE', '使用', 'A', 50, 100, Null, Null, ''), "
            "('000202', '', '使用', 'A', 50, 100, Null, Null, ''), "
            "('000300', '', '待售', 'A', 45, 80, Null, Null, ''), "
            "('000400', 'M01', '挂失', 'A', 50, 100, Null, Null, ''), "
            "('000500', 'M01', '停用', 'A', 50, 100, Null, Null, '')"));
    }

    // A fresh bill in add mode with the type list loaded. Every box from AddFlag to DecFlag is set
    // to "0", which relies on those box indexes being contiguous.
    CardSendState bill(const QString& name)
    {
        CardSendState s;
        s.BillName = name;
        s.BillMode = CardSendModeAdd;
        s.NewMember = false;
        s.CardTypes = QStringList{QStringLiteral("A  |金卡"), QStringLiteral("B  |代币"), QStringLiteral("C  |次卡")};
        for (int i = AddFlag; i <= DecFlag; ++i)
            s[i] = QStringLiteral("0");
        return s;
    }

    CardSendPrompts prompts()
    {
        CardSendPrompts p;
        p.Inform = [this](const QString& t) { told << t; };
        // Pops the next queued answer, and answers No once the queue is empty.
        p.Ask = [this](const QString& q) {
            asked << q;
            const bool a = answers.empty() ? false : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return a;
        };
        // Errors go into the same list as step|description, so a case's expected message covers
        // both kinds.
        p.Error = [this](const QString& step, const db::Error& e) { told << step + QStringLiteral("|") + e.Description; };
        return p;
    }

    // Writes the text into the box, then validates it as leaving the box would. Any rewrite, such
    // as padding or clearing, is left in the state.
    bool validate(CardSendState& s, int box, const QString& text, int decimals = 2)
    {
        s[box] = text;
        return ValidateCardSendBox(conn(), s, box, rules, decimals, prompts());
    }
};

TEST_F(CardSendLookups, KindsByBillName)
{
    EXPECT_EQ(CardSendKindOf(QStringLiteral("销售单"))->Title, QStringLiteral("会员卡销售单"));
    EXPECT_EQ(CardSendKindOf(QStringLiteral("销售单"))->Word, QStringLiteral("销"));
    EXPECT_EQ(CardSendKindOf(QStringLiteral("续费单"))->Right, QStringLiteral("KXF"));
    EXPECT_EQ(CardSendKindOf(QStringLiteral("续费单"))->Word, QStringLiteral("续费"));
    // A bill name that is neither a sale nor a renewal yields no kind.
    EXPECT_FALSE(CardSendKindOf(QStringLiteral("充减单")));
}

// The result code per bill × card state, and what an entry-mode "UPDATE" leaves in the bill.
TEST_F(CardSendLookups, LoadCardCodesAndFilledBoxes)
{
    struct Case {
        const char* billName;
        const char* mode;
        const char* card;
        const char* code;
        const char* price;     // box 7 afterwards
        const char* state;     // txtCard(2)
        const char* owner;
    };
    // A sale of a card in use or stopped returns %SEND% with the owner's name. In entry modes it
    // empties the price, while browse mode still fills the state. A renewal of a stopped card
    // returns %NOUSED% but still reports the owner, and an empty card number returns an empty
    // code.
    const Case cases[] = {
        {"销售单", "增加", "000100", "%INIT%", "45", "待售", ""},
        {"销售单", "增加", "000200", "%SEND%王五", "", "", ""},
        {"销售单", "浏览", "000200", "%SEND%王五", "", "使用", ""},
        {"销售单", "增加", "000500", "%SEND%王五", "", "", ""},
        {"销售单", "增加", "999999", "%NOINIT%", "", "", ""},
        {"续费单", "增加", "000200", "%SEND%王五", "50", "使用", "M01"},
        {"续费单", "增加", "000100", "%INIT%", "", "", ""},
        {"续费单", "增加", "000500", "%NOUSED%", "", "", "M01"},
        {"续费单", "增加", "", "", "", "", ""},
        {"续费单", "增加", "999999", "%NOINIT%", "", "", ""},
    };
    for (const Case& c : cases) {
        CardSendState s = bill(QString::fromUtf8(c.billName));
        s.BillMode = QString::fromUtf8(c.mode);
        // Price 7 is planted so that an entry-mode refusal can be seen to empty it. Browse mode
        // starts with the box empty instead.
        s[Snprc] = QStringLiteral("7");   // emptied when the card is refused in an entry mode
        if (s.BillMode == CardSendModeBrowse)
            s[Snprc].clear();
        QString owner;
        const CardSendLookup r = LoadCard(conn(), s, QString::fromUtf8(c.card), s.BillMode, owner, true);
        SCOPED_TRACE(std::string(c.billName) + " " + c.mode + " " + c.card);
        EXPECT_FALSE(r.Error.IsError());
        EXPECT_EQ(r.Code, QString::fromUtf8(c.code));
        EXPECT_EQ(s[Snprc], QString::fromUtf8(c.price));
        EXPECT_EQ(s.Card[2], QString::fromUtf8(c.state));
        EXPECT_EQ(owner, QString::fromUtf8(c.owner));
        EXPECT_TRUE(s[Password].isEmpty());   // the card password never comes into the bill
    }
}

TEST_F(CardSendLookups, LoadCardFillsASaleFromTheCardOverItsType)
{
    CardSendState s = bill(CardSendSaleName);
    QString owner;
    EXPECT_EQ(LoadCard(conn(), s, QStringLiteral("000100"), CardSendModeAdd, owner, true).Code, CardCodeInit);
    EXPECT_EQ(s[CardTypeNo], QStringLiteral("A"));
    EXPECT_EQ(s.CardTypeIndex, 0);
    // The card's own values win over its type's: 80 stored and 45 price, with the cash set to the
    // price. The flags come from type A (-1, -1, 0, -1), so boxes 0, 1 and 3 are checked.
    EXPECT_EQ(s[Money], QStringLiteral("80"));        // the card's, not the type's 100
    EXPECT_EQ(s[Snprc], QStringLiteral("45"));
    EXPECT_EQ(s[Gathering], QStringLiteral("45"));
    EXPECT_EQ(s.Card[0], QStringLiteral("2026-01-01"));
    EXPECT_EQ(s.Card[3], QStringLiteral("金卡"));
    EXPECT_TRUE(s.Checked(0) && s.Checked(1) && !s.Checked(2) && s.Checked(3));
    EXPECT_EQ(s[AddFlag], QStringLiteral("1"));
    EXPECT_EQ(s[RebateFlag], QStringLiteral("0"));

    // "NOUPDATE" writes nothing.
    CardSendState untouched = bill(CardSendSaleName);
    // With the update switch off, the card is checked but no box of the bill is written.
    LoadCard(conn(), untouched, QStringLiteral("000100"), CardSendModeAdd, owner, false);
    EXPECT_TRUE(untouched[CardTypeNo].isEmpty());
    EXPECT_TRUE(untouched.Card[2].isEmpty());
}

TEST_F(CardSendLookups, LoadCardInARenewalShowsTheFormerDatesAndFixesTheOwner)
{
    CardSendState s = bill(CardSendRenewName);
    QString owner;
    LoadCard(conn(), s, QStringLiteral("000200"), CardSendModeAdd, owner, true);
    // A renewal shows the card's former begin and end dates and its note. MemberBoxFixed is true
    // because the card has an owner.
    EXPECT_EQ(s.BeginDate0, QStringLiteral("2025-01-01"));
    EXPECT_EQ(s[EndDate], QStringLiteral("2025-12-31"));
    EXPECT_EQ(s[Note], QStringLiteral("老卡"));
    EXPECT_TRUE(s[Money].isEmpty());   // a renewal loads no stored value
    EXPECT_EQ(s.MemberBoxFixed, std::optional<bool>(true));

    LoadCard(conn(), s, QStringLiteral("000202"), CardSendModeAdd, owner, true);
    EXPECT_EQ(s.MemberBoxFixed, std::optional<bool>(false));

    // A lost card fills nothing, and the dates and note from the previous load are emptied.
    LoadCard(conn(), s, QStringLiteral("000400"), CardSendModeAdd, owner, true);
    EXPECT_TRUE(s[EndDate].isEmpty());
    EXPECT_TRUE(s.BeginDate0.isEmpty());
    EXPECT_TRUE(s[Note].isEmpty());
}

TEST_F(CardSendLookups, LookupMemberFillsChecksAndEmpties)
{
    CardSendState s = bill(CardSendSaleName);
    // The member number is trimmed. Detail 10 takes FFax, and detail 21 reads Yes from the -1 of
    // FJZFlag.
    EXPECT_TRUE(LookupMember(conn(), s, QString(), QStringLiteral("FClientNo"), QStringLiteral(" M01 ")).Found);
    EXPECT_EQ(s[MemberName], QStringLiteral("王五"));
    EXPECT_EQ(s[Birthday], QStringLiteral("1980-05-06"));
    EXPECT_EQ(s.MemberDetails[10], QStringLiteral("F1"));
    EXPECT_EQ(s.MemberDetails[21], QStringLiteral("Yes"));

    CardSendState checked = s;
    // In CHECK mode an unknown member is reported not found and leaves the boxes as they were.
    EXPECT_FALSE(LookupMember(conn(), checked, QStringLiteral("CHECK"), QStringLiteral("FClientNo"), QStringLiteral("X")).Found);
    EXPECT_EQ(checked[MemberName], QStringLiteral("王五"));

    // An empty member number counts as found and empties the member boxes.
    EXPECT_TRUE(LookupMember(conn(), s, QString(), QStringLiteral("FClientNo"), QString()).Found);
    EXPECT_TRUE(s[MemberName].isEmpty());
    EXPECT_TRUE(s.MemberDetails[10].isEmpty());
}

TEST_F(CardSendLookups, CountCardRangeCountsWithAndWithoutTheFourRule)
{
    struct Case {
        const char* begin;
        const char* end;
        bool no4;
        const char* count;
    };
    // 39 to 41 is 3 numbers, but with no 4 only 000039 counts. An empty end, or an end below the
    // begin, gives 0. From 1 to 100000 with no 4: 9^5 - 1 = 59048 below 100000, plus 100000
    // itself, gives 59049.
    const Case cases[] = {
        {"000039", "000041", false, "3"}, {"000039", "000041", true, "1"}, {"", "000041", false, "0"},
        {"000039", "", false, "0"},       {"000041", "000039", false, "0"}, {"000001", "100000", true, "59049"},
    };
    for (const Case& c : cases) {
        CardSendState s = bill(CardSendSaleName);
        s[CardNo] = QString::fromUtf8(c.begin);
        s[EndCardNo] = QString::fromUtf8(c.end);
        CountCardRange(s, CardNumberRules{6, c.no4});
        EXPECT_EQ(s[Count], QString::fromUtf8(c.count)) << c.begin << "-" << c.end << " " << c.no4;
    }
}

TEST_F(CardSendLookups, LookupCardTypeOpensTheFlagsByCardProperty)
{
    struct Case {
        const char* type;
        std::array<bool, 6> enabled;
        std::array<bool, 6> checked;
    };
    // Enabling follows the card property: all six flags for type A, only index 3 for B, and only
    // index 4 for C. Checking follows the type's six flag columns in order, whatever the enabling.
    const Case cases[] = {
        {"A", {true, true, true, true, true, true}, {true, true, false, true, false, false}},
        {"B", {false, false, false, true, false, false}, {true, true, true, false, true, true}},
        {"C", {false, false, false, false, true, false}, {false, false, false, true, true, false}},
    };
    for (const Case& c : cases) {
        CardSendState s = bill(CardSendSaleName);
        const CardSendLookup r = LookupCardType(conn(), s, QString::fromUtf8(c.type));
        EXPECT_TRUE(r.Found) << c.type;
        EXPECT_EQ(s.FlagEnabled, c.enabled) << c.type;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(s.Checked(i), c.checked[static_cast<std::size_t>(i)]) << c.type << " " << i;
    }

    // A renewal keeps its stored value; a type that does not exist empties the amounts and
    // flags and keeps the flags' enabling.
    CardSendState renewal = bill(CardSendRenewName);
    renewal[Money] = QStringLiteral("9");
    // A renewal keeps the stored value it has (9) and still takes the type's price of 50.
    LookupCardType(conn(), renewal, QStringLiteral("A"));
    EXPECT_EQ(renewal[Money], QStringLiteral("9"));
    EXPECT_EQ(renewal[Snprc], QStringLiteral("50"));
    renewal.FlagEnabled = {false, false, false, true, false, false};
    // A missing type reports a message, empties the price, stored value, cash and flags, and keeps
    // the enabling set by hand.
    const CardSendLookup missing = LookupCardType(conn(), renewal, QStringLiteral("Z"));
    EXPECT_FALSE(missing.Found);
    EXPECT_EQ(missing.Message, QStringLiteral("没有此类型！"));
    EXPECT_TRUE(renewal[Snprc].isEmpty() && renewal[Money].isEmpty() && renewal[Gathering].isEmpty());
    EXPECT_FALSE(renewal.Checked(0));
    EXPECT_TRUE(renewal.FlagEnabled[3] && !renewal.FlagEnabled[0]);
}

// The card box of a sale: refusals, the end number following it, and the new-member mark.
TEST_F(CardSendLookups, SaleCardBoxChecksAndNewMember)
{
    struct Case {
        const char* typed;
        bool ok;
        const char* message;
        const char* cardBox;
        const char* memberNo;
        bool newMember;
        const char* count;
    };
    // Card 100 is padded, and its number becomes the new member's number. For card 300, a member
    // already has that number, so the member box stays empty and no new member is marked. Cards in
    // use or stopped are refused as sold, and every refusal empties the box and zeroes the count.
    const Case cases[] = {
        {"100", true, "", "000100", "000100", true, "1"},
        {"300", true, "", "000300", "", false, "1"},   // a member holds the card number as member number
        {"200", false, "此卡已经销售！", "", "", false, "0"},
        {"500", false, "此卡已经销售！", "", "", false, "0"},   // 停用 counts as sold
        {"777", false, "此卡没有初始化！", "", "", false, "0"},
    };
    for (const Case& c : cases) {
        CardSendState s = bill(CardSendSaleName);
        s.NewMember = true;
        told.clear();
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(validate(s, CardNo, QString::fromUtf8(c.typed)), c.ok);
        EXPECT_EQ(told.join(QStringLiteral(";")), QString::fromUtf8(c.message));
        EXPECT_EQ(s[CardNo], QString::fromUtf8(c.cardBox));
        // The end card number follows the first one in every case, even when it is emptied.
        EXPECT_EQ(s[EndCardNo], s[CardNo]);
        EXPECT_EQ(s[ClientNo], QString::fromUtf8(c.memberNo));
        EXPECT_EQ(s.NewMember, c.newMember);
        EXPECT_EQ(s.NewMemberShown, c.newMember);
        EXPECT_EQ(s[Count], QString::fromUtf8(c.count));
    }
}

TEST_F(CardSendLookups, RenewalCardBoxChecksAndOwner)
{
    struct Case {
        const char* typed;
        bool ok;
        const char* message;
        const char* memberName;
        bool newMember;
    };
    // Card 201's owner row is gone. The message is shown, yet the card is accepted, and NewMember
    // keeps the true it was given.
    const Case cases[] = {
        {"200", true, "", "王五", false},
        {"202", true, "", "", false},
        {"100", false, "此卡没有销售！", "", false},
        {"400", false, "此卡不能［使用］。", "", false},
        {"777", false, "此卡没有初始化！", "", false},
        {"201", true, "会员不存在！", "", true},   // the owner's row is gone: the mark stays as it was
    };
    for (const Case& c : cases) {
        CardSendState s = bill(CardSendRenewName);
        s.NewMember = true;
        told.clear();
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(validate(s, CardNo, QString::fromUtf8(c.typed)), c.ok);
        EXPECT_EQ(told.join(QStringLiteral(";")), QString::fromUtf8(c.message));
        EXPECT_EQ(s[MemberName], QString::fromUtf8(c.memberName));
        EXPECT_EQ(s.NewMember, c.newMember);
    }
}

TEST_F(CardSendLookups, EndCardNumberIsPaddedRefusedBelowTheFirstAndRecounted)
{
    CardSendState s = bill(CardSendSaleName);
    s[CardNo] = QStringLiteral("000039");
    // 41 is padded to 000041, and 39 to 41 counts 3.
    EXPECT_TRUE(validate(s, EndCardNo, QStringLiteral("41")));
    EXPECT_EQ(s[EndCardNo], QStringLiteral("000041"));
    EXPECT_EQ(s[Count], QStringLiteral("3"));
    // An end below the begin is refused but left in the box for correction. The count is not
    // recomputed and stays 3.
    EXPECT_FALSE(validate(s, EndCardNo, QStringLiteral("38")));
    EXPECT_EQ(told, QStringList{QStringLiteral("结束卡号不能小于开始卡号！")});
    EXPECT_EQ(s[EndCardNo], QStringLiteral("000038"));   // kept for correction
    EXPECT_EQ(s[Count], QStringLiteral("3"));
}

TEST_F(CardSendLookups, MemberNumberAndIdCardMarkTheNewMember)
{
    CardSendState s = bill(CardSendSaleName);
    // An unknown member number is trimmed and marks a new member. A known one clears the mark and
    // fills the member's telephone.
    EXPECT_TRUE(validate(s, ClientNo, QStringLiteral(" NEW ")));
    EXPECT_EQ(s[ClientNo], QStringLiteral("NEW"));
    EXPECT_TRUE(s.NewMember && s.NewMemberShown);
    EXPECT_TRUE(validate(s, ClientNo, QStringLiteral("M01")));
    EXPECT_FALSE(s.NewMember || s.NewMemberShown);
    EXPECT_EQ(s[Tel], QStringLiteral("555"));

    // An ID card held by a member: Yes takes that member over, No empties the member boxes.
    CardSendState yes = bill(CardSendSaleName);
    yes.NewMember = true;
    answers = {true};
    // The ID card 110 belongs to M01. The single question is answered Yes, which takes M01 over as
    // the bill's member.
    EXPECT_TRUE(validate(yes, SFZ, QStringLiteral("110")));
    EXPECT_EQ(asked, QStringList{QStringLiteral("指定的会员已经存在，是否继续？")});
    EXPECT_FALSE(yes.NewMember);
    EXPECT_EQ(yes[ClientNo], QStringLiteral("M01"));

    CardSendState no = bill(CardSendSaleName);
    no.NewMember = true;
    no[MemberName] = QStringLiteral("张三");
    answers = {false};
    // Answering No empties the member boxes, including the ID card, and keeps the new-member mark.
    EXPECT_TRUE(validate(no, SFZ, QStringLiteral("110")));
    EXPECT_TRUE(no.NewMember);
    EXPECT_TRUE(no[MemberName].isEmpty() && no[SFZ].isEmpty());

    // An empty ID card is no match for members without one; an existing member is not asked.
    asked.clear();
    CardSendState blank = bill(CardSendSaleName);
    blank.NewMember = true;
    // An ID card of spaces does not match a member whose ID card is empty. A bill without the
    // new-member mark is not asked at all.
    EXPECT_TRUE(validate(blank, SFZ, QStringLiteral("  ")));
    CardSendState existing = bill(CardSendSaleName);
    EXPECT_TRUE(validate(existing, SFZ, QStringLiteral("110")));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(CardSendLookups, AmountAndDateBoxes)
{
    struct Case {
        int box;
        const char* price;
        const char* typed;
        int decimals;
        bool ok;
        const char* after;
        const char* onAccount;
        const char* message;
    };
    // The on-account figure is the price less the cash: 100 - 80 gives 20.00, 120 gives -20.00, an
    // equal amount leaves it empty, and 0 cash empties the cash box and leaves 100.00. With 0
    // decimals, 12.6 rounds to 13, shown as 13.00, leaving 87.00. Bill dates outside 1753 to 9999
    // fall back to today with a message. An end date of spaces is refused, but an empty one is
    // accepted. The introducer must be a sold card.
    const Case cases[] = {
        {Gathering, "100.00", "80", 2, true, "80.00", "20.00", ""},
        {Gathering, "100.00", "120", 2, true, "120.00", "-20.00", ""},
        {Gathering, "100.00", "100", 2, true, "100.00", "", ""},
        {Gathering, "100.00", "0", 2, true, "", "100.00", ""},
        {Gathering, "100", "12.6", 0, true, "13.00", "87.00", ""},
        {Money, "", "12.345", 2, true, "12.35", "", ""},
        {AddDate, "", "1753-01-01", 2, true, "1753-01-01", "", ""},
        {AddDate, "", "9999-12-31", 2, true, "9999-12-31", "", ""},
        {AddDate, "", "1752-12-31", 2, false, "2026-03-14", "", "单据日期超出范围（1753-01-01 至 9999-12-31）。"},
        {AddDate, "", "abc", 2, false, "2026-03-14", "", "输入单据日期无效。"},
        {Birthday, "", "  ", 2, true, "", "", ""},
        {Birthday, "", "1990-2-3", 2, true, "1990-02-03", "", ""},
        {Birthday, "", "x", 2, false, "", "", "输入出生日期无效。"},
        {EndDate, "", "", 2, true, "", "", ""},
        {EndDate, "", "  ", 2, false, "", "", "输入单据日期无效。"},
        {BeginDate, "", "2026-4-1", 2, true, "2026-04-01", "", ""},
        {Introducer, "", "100", 2, false, "", "", "此卡没有销售！"},
        {Introducer, "", "888", 2, false, "", "", "此卡没有初始化！"},
        {Introducer, "", "500", 2, true, "000500", "", ""},
        {Introducer, "", "", 2, true, "", "", ""},
    };
    for (const Case& c : cases) {
        CardSendState s = bill(CardSendSaleName);
        s[Snprc] = QString::fromUtf8(c.price);
        // "?" is planted so that each non-cash box can be seen to leave the on-account figure
        // untouched.
        s.Text1 = QStringLiteral("?");
        told.clear();
        SCOPED_TRACE(std::to_string(c.box) + " " + c.typed);
        EXPECT_EQ(validate(s, c.box, QString::fromUtf8(c.typed), c.decimals), c.ok);
        EXPECT_EQ(s[c.box], QString::fromUtf8(c.after));
        if (c.box == Gathering) {
            EXPECT_EQ(s.Text1, QString::fromUtf8(c.onAccount));
        }
        EXPECT_EQ(told.join(QStringLiteral(";")), QString::fromUtf8(c.message));
    }

    // The price sets the cash to the same amount and clears the on-account figure.
    CardSendState s = bill(CardSendSaleName);
    s.Text1 = QStringLiteral("5.00");
    // A price of 88 also sets the cash to 88.00, which clears the 5.00 on-account figure.
    EXPECT_TRUE(validate(s, Snprc, QStringLiteral("88")));
    EXPECT_EQ(s[Snprc], QStringLiteral("88.00"));
    EXPECT_EQ(s[Gathering], QStringLiteral("88.00"));
    EXPECT_TRUE(s.Text1.isEmpty());
}

} // namespace
