// The balance query driven by keys: the card reader, each card state, the password rule and
// the count-card controls.
#include "cards/cardbalance.h"
#include "cards/cardpassword.h"
#include "cards/ui/frmcardmoneysql.h"
#include "cards/ui/frmcardpassword.h"
#include "common/testing.h"
#include "core/password.h"
#include "masterdata/ui/dlgset.h"
#include "platform/ui/windowregistry.h"
#include "schema/accountset_fixture.h"
#include "shell/ui/functable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace testing_support;

namespace {

const QString BalanceTitle = QStringLiteral("会员储值余额查询");

class CardBalanceTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // CardMoneySQLParam and CardPassWordParam are globals that outlive a test, so they are
        // cleared here and in TearDown; otherwise a Status left by one test could satisfy another
        // test's final check.
        CardMoneySQLParam.Clear();
        CardPassWordParam.Clear();
        registerCardWindows();
        registerMasterDataWindows();
        // Type 1 is the ordinary card and type 2 the count card; the type names the display shows
        // come from this table.
        exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('1', '普通卡'), ('2', '计次卡')"));
        // One card per state. Only 000123 carries a real stored password ("abc"); the rest hold
        // EmptyPasswordMark, which the password test uses to show that a card without a password
        // is still asked for one. 000124 is the only count card, with FCountFlag 1 and 7 uses
        // left.
        exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardTypeNo, FCardState, FPassWord, FMoney, FSumMark, "
                            "FCntRemain, FCountFlag) VALUES "
                            "('000123', '1', '使用', ?, 1234.5, 88, 0, 0), "
                            "('000124', '2', '使用', ?, 10, 0, 7, 1), "
                            "('000200', '1', '待售', ?, 0, 0, 0, 0), "
                            "('000300', '1', '停用', ?, 5.25, 1, 0, 0), "
                            "('000400', '1', '挂失', ?, 6, 2, 0, 0), "
                            "('000500', '1', '收回', ?, 0, 0, 0, 0)"),
             {MakeStoredPassword(QStringLiteral("abc")), EmptyPasswordMark, EmptyPasswordMark, EmptyPasswordMark,
              EmptyPasswordMark, EmptyPasswordMark});
        // Swipe-only reading and no password rule are the defaults every test starts from; tests
        // that need other rules call setRules again before opening the window.
        setRules(QStringLiteral("只允许刷卡"), QStringLiteral("不启用"));
        G().OperatorName = QStringLiteral("张三");
        // The HYCZYECX right is what lets the balance window open; the refusal test drops it and
        // keeps only SERVER.
        G().OperatorRights = QStringLiteral("SERVER=T,HYCZYECX=T");
    }

    void TearDown() override
    {
        CardMoneySQLParam.Clear();
        CardPassWordParam.Clear();
        AccountSetTest::TearDown();
    }

    void setRules(const QString& readRule, const QString& passwordRule)
    {
        // FCardLen 6 makes the window pad a short number with leading zeros, so a swiped "123" is
        // read as card 000123 and shown that way in the card box.
        exec(QStringLiteral("UPDATE MMAisSet SET FCardLen = 6, 读卡规则 = ?, FCardPwdRule = ?"),
             {readRule, passwordRule});
        // The window reads the rules from the loaded settings, not from the table, so a failed
        // reload is recorded as a fatal failure rather than leaving a window with the old rules.
        ASSERT_TRUE(LoadAisSettings());
    }

    // The dispatcher's way of opening the window: the function table's entry.
    OpenOutcome openBalance()
    {
        // The lookup is by the function's name in the table; EXPECT_NE records the miss and the
        // early return avoids using a null entry.
        const FuncTableEntry* entry = FindFunction(QStringLiteral("会员余额查询"));
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return OpenOutcome::NotRegistered;
        // The request carries no element values of its own; only the entry's writes are copied in,
        // in their order, and the window is shown modally with no parent.
        OpenRequest request{entry->Window, {}, entry->StatusElement, entry->Test, ShowAs::Modal};
        for (const ElementWrite& write : entry->Writes)
            request.writes.emplace_back(write.Element, write.Text);
        // OpenWindow returns only after the modal window closes, so every handler queued with
        // Modals().expect has already run when the outcome comes back.
        return OpenWindow(request, nullptr).outcome;
    }

    static void swipeCard(frmCardMoneySQL& w, const QString& number)
    {
        // The fixed clock lives only for this one swipe and its Enter.
        vb::ScopedClock clock(QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0)));
        // The reader's framing is ';' before the digits and '?' after them; the Enter that follows
        // completes the read.
        typeText(&w, QStringLiteral(";") + number + QStringLiteral("?"));
        pressEnter(&w);
    }

    static QStringList shown(const frmCardMoneySQL& w)
    {
        // The order is card type, balance, points, remaining uses. txtField[0] is the card box,
        // checked on its own, and txtField[4] is not part of the display checked here.
        return {w.txtField[1]->text(), w.txtField[2]->text(), w.txtField[3]->text(), w.txtField[5]->text()};
    }
};

TEST_F(CardBalanceTest, ReadCardBalanceGivesTheViewsColumns)
{
    // The spaces around the number are dropped before the lookup, and the counts come back as text
    // ("7"), not as numbers.
    const CardBalance count = ReadCardBalance(conn(), QStringLiteral(" 000124 "));
    EXPECT_TRUE(count.Found);
    EXPECT_EQ(count.State, QStringLiteral("使用"));
    EXPECT_EQ(count.CardType, QStringLiteral("计次卡"));
    EXPECT_EQ(count.CntRemain, QStringLiteral("7"));
    EXPECT_TRUE(count.CountFlag);
    const CardBalance none = ReadCardBalance(conn(), QStringLiteral("999999"));
    EXPECT_FALSE(none.Found);
    // A number with no row is not an error: Found is false and Error stays empty, which lets a
    // caller tell an unknown card from a failed read.
    EXPECT_TRUE(none.Error.isEmpty());
    // A number is a value, never SQL text.
    EXPECT_FALSE(ReadCardBalance(conn(), QStringLiteral("' OR '1'='1")).Found);
}

TEST_F(CardBalanceTest, EachStateIsShownButForSaleAndUnknownCardsAreRefused)
{
    struct Case {
        const char* name;
        const char* card;
        const char* message;   // "" for none
        QStringList display;   // type, balance, points, remaining uses
        const char* box;       // the card box afterwards
    };
    // Stopped, lost and taken-back cards still show their data and keep the padded number in the
    // box; only a card for sale and an unknown number give a critical box, empty the display and
    // empty the box.
    const Case cases[] = {
        {"in use", "123", "", {"普通卡", "1234.5", "88", "0"}, "000123"},
        {"stopped", "300", "", {"普通卡", "5.25", "1", "0"}, "000300"},
        {"lost", "400", "", {"普通卡", "6", "2", "0"}, "000400"},
        {"taken back", "500", "", {"普通卡", "0", "0", "0"}, "000500"},
        {"for sale", "200", "此卡现在的状态为“待售”，无资料！\r\n", {"", "", "", ""}, ""},
        {"not in the file", "999", "此卡没有初始化！\r\n", {"", "", "", ""}, ""},
    };
    // The handler is queued before the window opens and runs while the window is shown modally.
    Modals().expect<frmCardMoneySQL>([&](frmCardMoneySQL& w) {
        EXPECT_EQ(w.windowTitle(), BalanceTitle);
        // The window opens with the focus in the card box, ready for the reader.
        EXPECT_EQ(focused(&w), w.txtField[0]);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Each case follows a count card, so that a refusal visibly clears the display.
            swipeCard(w, QStringLiteral("124"));
            // This precondition shows the count controls are on before each case, so the later
            // checks prove the new card turned them off again.
            ASSERT_TRUE(w.CmdCnt->isEnabled());
            const QString message = QString::fromUtf8(c.message);
            // The expected text is queued before the swipe so the recorder can answer the box when
            // it appears; cases without a message queue nothing, so any box they raise is
            // unexpected.
            if (!message.isEmpty())
                Boxes().expect(message);
            swipeCard(w, QString::fromUtf8(c.card));
            if (!message.isEmpty()) {
                EXPECT_EQ(Boxes().last().icon, vbCritical);
                EXPECT_EQ(Boxes().last().title, BalanceTitle);
            }
            EXPECT_EQ(shown(w), c.display);
            EXPECT_EQ(w.txtField[0]->text(), QString::fromUtf8(c.box));
            EXPECT_FALSE(w.CmdCnt->isEnabled());
            EXPECT_FALSE(w.txtField[5]->isEnabled());
            EXPECT_FALSE(w.lblCntRemain->isEnabled());
        }
        // Enter in an empty box clears the display without a message.
        swipeCard(w, QStringLiteral("123"));
        // The box is emptied by hand and Enter is pressed without the reader's framing.
        w.txtField[0]->clear();
        pressEnter(&w);
        EXPECT_EQ(shown(w), QStringList({"", "", "", ""}));
        // Esc closes the window with Status CANCEL, checked once openBalance returns.
        pressEsc(&w);
    });
    EXPECT_EQ(openBalance(), OpenOutcome::Shown);
    EXPECT_EQ(CardMoneySQLParam.Status, QStringLiteral("CANCEL"));
}

TEST_F(CardBalanceTest, ACountCardEnablesItsControlsAndF4)
{
    Modals().expect<frmCardMoneySQL>([&](frmCardMoneySQL& w) {
        // F4 with the count controls off does nothing.
        pressF(&w, 4);
        swipeCard(w, QStringLiteral("124"));
        EXPECT_EQ(shown(w), QStringList({"计次卡", "10", "0", "7"}));
        EXPECT_TRUE(w.CmdCnt->isEnabled());
        EXPECT_TRUE(w.txtField[5]->isEnabled());
        EXPECT_TRUE(w.lblCntRemain->isEnabled());
        EXPECT_EQ(w.CmdCnt->text(), QStringLiteral("计次查询[F4]"));
        // F4 lists the card's count items.
        Modals().expect<dlgSet>([&](dlgSet& list) {
            EXPECT_EQ(list.windowTitle(), QStringLiteral("计次卡‘000124’计次品项明细表"));
            EXPECT_EQ(SetParam.Kind, QStringLiteral("CARDCNT"));
            EXPECT_EQ(SetParam.Mode, QStringLiteral("获取编码"));
            EXPECT_EQ(SetParam.Col1, QStringLiteral("000124"));
            pressEsc(&list);
        });
        pressF(&w, 4);
        // Nothing left pending means the F4 press consumed the one queued dialog.
        EXPECT_EQ(Modals().pending(), 0u);
        // Reading an ordinary card after the count card turns the count controls off again.
        swipeCard(w, QStringLiteral("123"));
        EXPECT_FALSE(w.CmdCnt->isEnabled());
        // The OK button closes the window with Status OK, unlike Esc's CANCEL.
        click(w.cmdOK);
    });
    EXPECT_EQ(openBalance(), OpenOutcome::Shown);
    EXPECT_EQ(CardMoneySQLParam.Status, QStringLiteral("OK"));
}

TEST_F(CardBalanceTest, ThePasswordRuleAsksTheHolderFirst)
{
    // With the password rule on, each read asks the holder before the display is filled.
    setRules(QStringLiteral("只允许刷卡"), QStringLiteral("启用"));
    Modals().expect<frmCardMoneySQL>([&](frmCardMoneySQL& w) {
        // The right password shows the card.
        Modals().expect<frmCardPassWord>([&](frmCardPassWord& p) {
            typeText(&p, QStringLiteral("abc"));
            pressEnter(&p);
        });
        swipeCard(w, QStringLiteral("123"));
        EXPECT_EQ(shown(w), QStringList({"普通卡", "1234.5", "88", "0"}));
        // Three wrong ones clear the display and the box, with the dialog's messages only.
        for (int round = 0; round < 3; ++round) {
            // Three handlers are queued for one swipe: after a wrong entry the holder is asked
            // again, and each wrong entry brings the dialog's own error box. The balance window
            // adds no box, so no further message is expected.
            Modals().expect<frmCardPassWord>([&](frmCardPassWord& p) {
                Boxes().expect(QStringLiteral("输入密码错误！"));
                typeText(&p, QStringLiteral("x"));
                pressEnter(&p);
            });
        }
        swipeCard(w, QStringLiteral("123"));
        EXPECT_EQ(shown(w), QStringList({"", "", "", ""}));
        // After the third wrong entry both the display and the card box are emptied.
        EXPECT_EQ(w.txtField[0]->text(), QString());
        // A card without a password is asked for the empty one too; Esc refuses at once.
        Modals().expect<frmCardPassWord>([&](frmCardPassWord& p) { pressEnter(&p); });
        swipeCard(w, QStringLiteral("124"));
        EXPECT_EQ(shown(w), QStringList({"计次卡", "10", "0", "7"}));
        // Only one handler is queued: Esc refuses the card at once, without further tries.
        Modals().expect<frmCardPassWord>([&](frmCardPassWord& p) { pressEsc(&p); });
        swipeCard(w, QStringLiteral("123"));
        EXPECT_EQ(shown(w), QStringList({"", "", "", ""}));
        // A refused card also leaves the count controls off, even though the count card was read
        // just before.
        EXPECT_FALSE(w.CmdCnt->isEnabled());
        pressEsc(&w);
    });
    EXPECT_EQ(openBalance(), OpenOutcome::Shown);
}

TEST_F(CardBalanceTest, TypingIsRefusedUnlessAllowedAndLeavingTheBoxReadsTheCard)
{
    Modals().expect<frmCardMoneySQL>([&](frmCardMoneySQL& w) {
        // Under the swipe-only rule a digit typed without the reader's framing raises this box and
        // is not kept in the card box.
        Boxes().expect(QStringLiteral("请使用读卡器读取会员卡号！"));
        typeText(&w, QStringLiteral("1"));
        EXPECT_EQ(w.txtField[0]->text(), QString());
        pressEsc(&w);
    });
    EXPECT_EQ(openBalance(), OpenOutcome::Shown);

    // The second window opens under the keyboard rule; the rule is read when the window opens.
    setRules(QStringLiteral("允许键盘输入"), QStringLiteral("不启用"));
    Modals().expect<frmCardMoneySQL>([&](frmCardMoneySQL& w) {
        typeText(&w, QStringLiteral("300"));
        // Leaving the box with Tab reads the card just as Enter does, including the padding from
        // "300" to "000300".
        pressTab(&w);
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("000300"));
        EXPECT_EQ(shown(w), QStringList({"普通卡", "5.25", "1", "0"}));
        pressEsc(&w);
    });
    EXPECT_EQ(openBalance(), OpenOutcome::Shown);
}

TEST_F(CardBalanceTest, WithoutTheRightTheWindowRefusesToOpen)
{
    // These rights keep SERVER but lack HYCZYECX, the balance right.
    G().OperatorRights = QStringLiteral("SERVER=T");
    Boxes().expect(QStringLiteral("您无“会员储值余额查询”权限！"));
    EXPECT_EQ(openBalance(), OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    // The refusal at open has its own title, which differs from the open window's BalanceTitle.
    EXPECT_EQ(Boxes().last().title, QStringLiteral("会员卡储值余额查询"));
    // A refused open leaves Status ERROR for the caller.
    EXPECT_EQ(CardMoneySQLParam.Status, QStringLiteral("ERROR"));
}

} // namespace
