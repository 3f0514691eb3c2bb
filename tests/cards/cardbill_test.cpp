// The card bills without their windows: the kinds each window opens, and reading a card for a
// bill on a small account set.
#include "bills/billkinds.h"
#include "cards/cardbill.h"
#include "common/testing.h"
#include "core/aissettings.h"
#include "core/password.h"
#include "schema/accountset_fixture.h"

using namespace testing_support;

// Window × bill name → what the kind fixes, or the refusal. The same name in two windows
// (充减单) is two kinds; a name of another window is refused.
TEST(CardBillKinds, EachWindowOpensItsOwnKinds)
{
    // Fields: the window, the bill name, the word passed in the record, the refusal, and then what
    // an accepted kind fixes.
    struct Case {
        const char* window;
        const char* name;
        const char* passedGroup;
        const char* refusal;   // "" when accepted
        const char* title;
        const char* group;     // Group as the window leaves it
        int direction;
        bool freeWord;
        const char* view;
    };
    const Case cases[] = {
        {"FrmCardAdd", "充值单", "减", "", "储值卡充值单", "充", 1, false, "CardAdd"},
        {"FrmCardAdd", "减值单", "", "", "储值卡减值单", "减", -1, false, "CardAdd"},
        {"FrmCardAdd", "充减单", "减", "", "储值卡充减单", "", 1, true, "CardAdd"},
        {"FrmCardMark", "增分单", "", "", "积分卡增分单", "增", 1, false, "CardMark"},
        {"FrmCardMark", "减分单", "", "", "积分卡减分单", "减", -1, false, "CardMark"},
        {"FrmCardMark", "增减单", "增", "", "积分卡增减单", "", 1, true, "CardMark"},
        {"FrmCardCntAdd", "充次单", "", "", "计次卡充次单", "充", 1, false, "CardCntAdd"},
        {"FrmCardCntAdd", "减次单", "", "", "计次卡减次单", "减", -1, false, "CardCntAdd"},
        // The count window's 充减单 keeps the word of a drill-down.
        {"FrmCardCntAdd", "充减单", "减", "", "计次卡充减单", "减", 1, true, "CardCntAdd"},
        {"FrmCardAdd", "充值", "", "制定单据名称错误！", "", "", 1, false, ""},
        {"FrmCardAdd", "增分单", "", "制定单据名称错误！", "", "", 1, false, ""},
        {"FrmCardMark", "充次单", "", "制定单据名称错误！", "", "", 1, false, ""},
        {"FrmCardCntAdd", "销售单", "", "制定单据名称错误！", "", "", 1, false, ""},
    };
    // Mode and bill name are passed padded with spaces. They come back trimmed even when the kind
    // is refused, which is why they are checked before the refusal skip. For fixed-word kinds the
    // passed word is replaced, for example 减 becoming 充 for 充值单. Free-word kinds clear it, except
    // the count window's 充减单, which keeps 减.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.name);
        BillParam record;
        record.Mode = QStringLiteral(" 开单 ");
        record.BillName = QStringLiteral(" %1 ").arg(QString::fromUtf8(c.name));
        record.Group = QString::fromUtf8(c.passedGroup);
        CardBillState state;
        // The result is the refusal text, or empty when the kind is accepted. On acceptance the
        // state receives the title, direction and view.
        const QString refusal = TakeCardBillKind(QString::fromUtf8(c.window), record, state);
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        EXPECT_EQ(record.Mode, QStringLiteral("开单"));
        EXPECT_EQ(record.BillName, QString::fromUtf8(c.name));
        // A refused kind leaves the state unspecified, so only the trimming is checked for it.
        if (!refusal.isEmpty())
            continue;
        EXPECT_EQ(state.Title, QString::fromUtf8(c.title));
        EXPECT_EQ(record.Group, QString::fromUtf8(c.group));
        EXPECT_EQ(state.Direction, c.direction);
        EXPECT_EQ(state.FreeWord(), c.freeWord);
        EXPECT_EQ(state.View, QString::fromUtf8(c.view));
    }
    // The sale keeps its own 销售单, whatever the card windows add.
    ASSERT_NE(BillKinds::Find(QStringLiteral("销售单")), nullptr);
    EXPECT_EQ(BillKinds::Find(QStringLiteral("销售单"))->Window, QStringLiteral("FrmSales"));
}

TEST(CardBillKinds, WordsGiveTheDirectionPerWindow)
{
    struct Case {
        const char* window;
        const char* word;
        int current;
        int direction;
    } cases[] = {
        {"FrmCardAdd", "充", -1, 1},   {"FrmCardAdd", "减", 1, -1},     {"FrmCardAdd", "增", -1, -1},
        {"FrmCardMark", "增", -1, 1},  {"FrmCardMark", "减", 1, -1},    {"FrmCardCntAdd", "", -1, -1},
        {"FrmCardCntAdd", "充", -1, 1},
    };
    // 充 and 增 give 1 and 减 gives −1 in the windows that use them. A word the window does not use
    // (增 in FrmCardAdd) or no word at all yields −1 here, which equals the current direction
    // passed in.
    for (const Case& c : cases)
        EXPECT_EQ(CardBillDirection(QString::fromUtf8(c.window), QString::fromUtf8(c.word), c.current), c.direction)
            << c.window << " " << c.word;
}

TEST(CardBillKinds, BrowseScopeTakesThePeriodsNumber)
{
    struct Case {
        const char* period;
        const char* group;
        const char* num;
        const char* periodAfter;
        const char* numAfter;
    } cases[] = {
        {"", "充", "7", "*", "7"},
        {"*", "充", "7", "*", "7"},
        {"202603期", "减", "12", "202603", "12"},
        {"202603", "", "12", "202603", ""},
    };
    // An empty period becomes "*". "202603期" keeps 202603. The number is cleared when there is no
    // word, as in the last case.
    for (const Case& c : cases) {
        BillParam r;
        r.Period = QString::fromUtf8(c.period);
        r.Group = QString::fromUtf8(c.group);
        r.Num = QString::fromUtf8(c.num);
        NormaliseBrowseScope(r);
        EXPECT_EQ(r.Period, QString::fromUtf8(c.periodAfter)) << c.period;
        EXPECT_EQ(r.Num, QString::fromUtf8(c.numAfter)) << c.period;
    }
}

namespace {

// Fixture of a small account set with two card types, client C1 and four cards. 000001 stores the
// password "abc", and the others carry the empty-password mark. The card password rule is on by
// default.
class CardBillRead : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('1', '金卡'), ('2', '次卡')"));
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName) VALUES ('C1', '王五')"));
        // 000001 takes everything; 000002 takes nothing and is stopped; 000003 is for sale;
        // 000004 has expired and carries Null amounts.
        exec(QStringLiteral(
                 "INSERT INTO MMCard (FCardNo, FCardTypeNo, FClientNo, FCardState, FPassWord, FMaxMoney, FMoney, "
                 "FSumMark, FBeginDate, FEndDate, FAddFlag, FSumMarkFlag, FCountFlag) VALUES "
                 "('000001', '1', 'C1', '使用', ?, 500, 120.5, 30, '2026-01-01', '2027-01-01', -1, -1, -1), "
                 "('000002', '2', NULL, '停用', ?, NULL, 0, 0, NULL, NULL, 0, 0, 0), "
                 "('000003', '1', NULL, '待售', ?, NULL, 0, 0, NULL, NULL, -1, -1, -1), "
                 "('000004', '1', 'C1', '使用', ?, NULL, NULL, 0, '2020-01-01', '2021-01-01', -1, -1, -1)"),
             {MakeStoredPassword(QStringLiteral("abc")), EmptyPasswordMark, EmptyPasswordMark, EmptyPasswordMark});
        setPasswordRule(QStringLiteral("启用"));
    }

    // Writes the rule and reloads the settings so ReadCardForBill sees it. A failed load ends the
    // helper and marks the test failed.
    void setPasswordRule(const QString& rule)
    {
        exec(QStringLiteral("UPDATE MMAisSet SET FCardPwdRule = ?"), {rule});
        ASSERT_TRUE(LoadAisSettings());
    }
};

} // namespace

// Each refusal in its order, in each window's words; the password only for a deduction of
// stored value or points; validity not checked.
TEST_F(CardBillRead, RefusalsInOrderAndThePasswordOnDeductionOnly)
{
    struct Case {
        const char* window;
        const char* card;
        const char* word;
        const char* refusal;
        bool password;
    } cases[] = {
        {"FrmCardAdd", "999999", "充", "此卡没有初始化！", false},
        // The type is refused before the state.
        {"FrmCardAdd", "000002", "充", "此卡类型为：‘次卡’被设置为不能储值！", false},
        {"FrmCardAdd", "000002", "减", "此卡类型为：‘次卡’被设置为不能储值！", false},
        {"FrmCardMark", "000002", "增", "此卡类型为：‘次卡’被设置为不能积分！", false},
        {"FrmCardCntAdd", "000002", "充", "此卡类型为：‘次卡’被设置为不能计次！", false},
        {"FrmCardAdd", "000003", "充", "此卡现在的状态为“待售”，不能进行储值！", false},
        {"FrmCardMark", "000003", "减", "此卡现在的状态为“待售”，不能进行积分！", false},
        {"FrmCardCntAdd", "000003", "减", "此卡现在的状态为“待售”，不能进行计次！", false},
        {"FrmCardAdd", "000001", "充", "", false},
        {"FrmCardAdd", " 000001 ", "减", "", true},
        {"FrmCardMark", "000001", "增", "", false},
        {"FrmCardMark", "000001", "减", "", true},
        {"FrmCardCntAdd", "000001", "减", "", false},
        {"FrmCardAdd", "000004", "充", "", false},
    };
    // No case raises a database error, and the card number " 000001 " is trimmed before lookup.
    // Whenever a card is refused, every display box comes back empty. The expired 000004 is
    // accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.card + " " + c.word);
        const CardBillCard card = ReadCardForBill(conn(), QString::fromUtf8(c.window), QString::fromUtf8(c.card),
                                                  QString::fromUtf8(c.word));
        EXPECT_EQ(card.Error.Description, QString());
        EXPECT_EQ(card.Refusal, QString::fromUtf8(c.refusal));
        EXPECT_EQ(card.AskPassword, c.password);
        if (!card.Refusal.isEmpty()) {
            for (const CardBillBox& b : card.Display) {
                EXPECT_EQ(b.Text, QString());
            }
        }
    }
    // With the rule off, even a deduction of stored value asks no password.
    setPasswordRule(QStringLiteral("不启用"));
    EXPECT_FALSE(ReadCardForBill(conn(), CardAddWindow, QStringLiteral("000001"), QStringLiteral("减")).AskPassword);
}

TEST_F(CardBillRead, TheDisplayShowsTheCardAndNullsAsTheWindowsShowThem)
{
    // Each box is written as "c" for a card box or "f" for a field box, then its index and its
    // text. For example, f12=120.5 is the card's balance in field box 12.
    auto texts = [](const CardBillCard& c) {
        QStringList t;
        for (const CardBillBox& b : c.Display)
            t << QStringLiteral("%1%2=%3").arg(b.Card ? QStringLiteral("c") : QStringLiteral("f")).arg(b.Index).arg(b.Text);
        return t;
    };
    EXPECT_EQ(texts(ReadCardForBill(conn(), CardAddWindow, QStringLiteral("000001"), QStringLiteral("充"))),
              QStringList({"f7=500", "f12=120.5", "c0=2026-01-01", "c1=王五", "c2=2027-01-01", "c3=C1", "c4=金卡"}));
    // Null highest amount: empty; Null balance: 0; an expired card passes.
    EXPECT_EQ(texts(ReadCardForBill(conn(), CardAddWindow, QStringLiteral("000004"), QStringLiteral("充"))),
              QStringList({"f7=", "f12=0", "c0=2020-01-01", "c1=王五", "c2=2021-01-01", "c3=C1", "c4=金卡"}));
    // In the mark window, field box 12 shows the card's points, 30. Flag columns show as True or
    // False text.
    const QStringList mark = texts(ReadCardForBill(conn(), CardMarkWindow, QStringLiteral("000001"), QStringLiteral("增")));
    EXPECT_TRUE(mark.contains(QStringLiteral("f12=30")));
    EXPECT_TRUE(mark.contains(QStringLiteral("c10=True")));
    EXPECT_TRUE(mark.contains(QStringLiteral("c8=False")));
    // An empty number reads nothing and empties the display.
    const CardBillCard empty = ReadCardForBill(conn(), CardCntAddWindow, QStringLiteral("  "), QStringLiteral("充"));
    EXPECT_TRUE(empty.Usable());
    EXPECT_EQ(texts(empty), QStringList({"c0=", "c1=", "c2=", "c3=", "c4=", "c5="}));
    // The number is a value, never SQL text.
    EXPECT_EQ(ReadCardForBill(conn(), CardAddWindow, QStringLiteral("' OR '1'='1"), QStringLiteral("充")).Refusal,
              QStringLiteral("此卡没有初始化！"));
}
