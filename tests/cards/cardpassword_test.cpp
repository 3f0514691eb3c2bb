// The card password dialog in both modes, driven by keys, and VerifyCardPassword's rounds.
#include "cards/cardpassword.h"
#include "cards/ui/cardswipebox.h"
#include "cards/ui/frmcardpassword.h"
#include "common/testing.h"
#include "core/password.h"
#include "platform/ui/vbform.h"
#include "platform/ui/windowregistry.h"
#include "schema/accountset_fixture.h"
#include "shell/ui/functable.h"

#include <QLineEdit>
#include <QPushButton>

using namespace testing_support;

namespace {

// Captions of the dialog's two modes, and the message shown when a card number is typed instead of
// swiped.
const QString ChangeCaption = QStringLiteral("修改会员密码");
const QString CheckCaption = QStringLiteral("核对密码");
const QString Swipe = QStringLiteral("请使用读卡器读取会员卡号！");

// Seeds three cards: 000123 with a stored password of abc, 000200 with the empty-password mark,
// and 000300 with a Null password. The read rule is set to swipe only, and the operator holds the
// KXGMM right that change mode needs.
class CardPasswordTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // CardPassWordParam is global state shared by the dialog and its callers. It is cleared on
        // both sides of each test so a Mode left by one test is not read by the next.
        CardPassWordParam.Clear();
        registerCardWindows();
        exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('1', '普通卡')"));
        exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardTypeNo, FCardState, FPassWord) VALUES "
                            "('000123', '1', '使用', ?), ('000200', '1', '待售', ?), ('000300', '1', '使用', Null)"),
             {MakeStoredPassword(QStringLiteral("abc")), EmptyPasswordMark});
        setReadRule(QStringLiteral("只允许刷卡"));
        G().OperatorName = QStringLiteral("张三");
        G().OperatorRights = QStringLiteral("SERVER=T,KXGMM=T");
    }

    void TearDown() override
    {
        CardPassWordParam.Clear();
        AccountSetTest::TearDown();
    }

    void setReadRule(const QString& rule)
    {
        // Sets the card width to 6 along with the read rule, and reloads the settings. That is why
        // swiped numbers such as 123 come back as 000123.
        exec(QStringLiteral("UPDATE MMAisSet SET FCardLen = 6, 读卡规则 = ?"), {rule});
        ASSERT_TRUE(LoadAisSettings());
    }

    QString stored(const QString& cardNo)
    {
        // Returns the stored password text as is, so tests can check it is not the plain password.
        return value(QStringLiteral("SELECT FPassWord FROM MMCard WHERE FCardNo = ?"), {cardNo});
    }

    // The dispatcher's way of opening the change mode: the function table's entry.
    OpenOutcome openChange()
    {
        const FuncTableEntry* entry = FindFunction(QStringLiteral("会员修改密码"));
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return OpenOutcome::NotRegistered;
        // Builds the request as the dispatcher would, shown modally, with the entry's element
        // writes copied across. Its outcome tells whether the dialog was shown or refused.
        OpenRequest request{entry->Window, {}, entry->StatusElement, entry->Test, ShowAs::Modal};
        for (const ElementWrite& write : entry->Writes)
            request.writes.emplace_back(write.Element, write.Text);
        return OpenWindow(request, nullptr).outcome;
    }

    // A swipe: the whole burst within one second of the clock.
    static void swipe(frmCardPassWord& w, const QString& number)
    {
        // Fixing the clock gives every key of the burst the same time, so the swipe passes the
        // one-second limit. The ";" and "?" mark its start and end.
        vb::ScopedClock clock(QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0)));
        typeText(&w, QStringLiteral(";") + number + QStringLiteral("?"));
    }

    // Types a box's text and Enter.
    static void enterText(frmCardPassWord& w, const QString& text)
    {
        typeText(&w, text);
        pressEnter(&w);
    }
};

TEST_F(CardPasswordTest, ChangeModeReadsASwipedCardAndStoresTheNewPasswordHashed)
{
    Modals().expect<frmCardPassWord>([&](frmCardPassWord& w) {
        EXPECT_EQ(w.windowTitle(), ChangeCaption);
        // Pic[0] is shown in change mode only. Check mode shows Pic[1] instead.
        EXPECT_TRUE(w.Pic[0]->isVisible());
        EXPECT_FALSE(w.Pic[1]->isVisible());
        EXPECT_EQ(focused(&w), w.txtField[0]);
        // With swipe-only reading, the card box is locked and takes no input method, so only a
        // swipe burst can fill it.
        EXPECT_TRUE(VbForm::Locked(w.txtField[0]));
        EXPECT_FALSE(w.txtField[0]->testAttribute(Qt::WA_InputMethodEnabled));

        // Typing into the card box is refused; the box keeps its text.
        Boxes().expect(Swipe);
        // A lone typed digit is refused with an information box under the default title, and the
        // box stays empty.
        typeText(&w, QStringLiteral("1"));
        EXPECT_EQ(Boxes().last().icon, vbInformation);
        EXPECT_EQ(Boxes().last().title, MsgBoxDefaultTitle());
        EXPECT_EQ(w.txtField[0]->text(), QString());

        swipe(w, QStringLiteral("123"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("123"));
        // The swipe fills the box and marks it changed. Enter then reads the card, pads it to
        // 000123, clears the mark and moves to the old-password box.
        EXPECT_TRUE(VbForm::DataChanged(w.txtField[0]));
        pressEnter(&w);
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("000123"));
        EXPECT_FALSE(VbForm::DataChanged(w.txtField[0]));
        EXPECT_EQ(focused(&w), w.txtField[1]);

        // The old password is taken with the surrounding spaces trimmed.
        enterText(w, QStringLiteral(" abc "));
        EXPECT_EQ(focused(&w), w.txtField[2]);
        enterText(w, QStringLiteral("New9"));
        enterText(w, QStringLiteral("New9"));
        EXPECT_EQ(focused(&w), w.cmdOK);
        Boxes().expect(QStringLiteral("密码更新成功！"));
        // Enter on the focused OK button saves. The success box carries the change caption.
        pressEnter(&w);
        EXPECT_EQ(Boxes().last().title, ChangeCaption);
    });
    // The queued dialog script runs when openChange shows the dialog. Success leaves Mode at "OK".
    EXPECT_EQ(openChange(), OpenOutcome::Shown);
    EXPECT_EQ(CardPassWordParam.Mode, QStringLiteral("OK"));
    const QString row = stored(QStringLiteral("000123"));
    // The stored text must not contain the new password, yet PasswordMatches must accept it. The
    // change also opens no account set.
    EXPECT_FALSE(row.contains(QStringLiteral("New9")));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("New9"), row));
    EXPECT_EQ(AisOpenCount, 0);

    // The check mode takes the changed password, and no longer the old one.
    Modals().expect<frmCardPassWord>([&](frmCardPassWord& w) { enterText(w, QStringLiteral("New9")); });
    EXPECT_TRUE(VerifyCardPassword(QStringLiteral("000123")));
    for (int i = 0; i < 3; ++i)
        Modals().expect<frmCardPassWord>([&](frmCardPassWord& w) {
            Boxes().expect(QStringLiteral("输入密码错误！"));
            enterText(w, QStringLiteral("abc"));
        });
    EXPECT_FALSE(VerifyCardPassword(QStringLiteral("000123")));
}

TEST_F(CardPasswordTest, ChangeModeRefusesEachMismatchWithItsMessage)
{
    Modals().expect<frmCardPassWord>([&](frmCardPassWord& w) {
        // 确定 before any card.
        Boxes().expect(QStringLiteral("会员卡号为空！"));
        click(w.cmdOK);

        // A card that is not in the card file empties the card box and the password boxes.
        w.txtField[1]->setText(QStringLiteral("x"));
        w.txtField[0]->setFocus();
        swipe(w, QStringLiteral("999"));
        Boxes().expect(QStringLiteral("此卡没有初始化！"));
        pressEnter(&w);
        EXPECT_EQ(Boxes().last().title, MsgBoxDefaultTitle());
        EXPECT_EQ(w.txtField[0]->text(), QString());
        EXPECT_EQ(w.txtField[1]->text(), QString());
        EXPECT_EQ(focused(&w), w.txtField[0]);

        swipe(w, QStringLiteral("000123"));
        pressEnter(&w);
        Boxes().expect(QStringLiteral("原密码核对错误！"));
        // The check is case-sensitive, so ABC fails. The old-password box is cleared and keeps the
        // focus.
        enterText(w, QStringLiteral("ABC"));   // case counts
        EXPECT_EQ(Boxes().last().title, ChangeCaption);
        EXPECT_EQ(w.txtField[1]->text(), QString());
        EXPECT_EQ(focused(&w), w.txtField[1]);

        enterText(w, QStringLiteral("abc"));
        enterText(w, QStringLiteral("n1"));
        Boxes().expect(QStringLiteral("确认核对错误！"));
        // A confirmation that differs from the new password empties only the confirmation box, and
        // the new password stays.
        enterText(w, QStringLiteral("n2"));
        EXPECT_EQ(w.txtField[3]->text(), QString());
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("n1"));

        // 确定 checks again, whatever the boxes went through.
        w.txtField[3]->setText(QStringLiteral("n3"));
        // Setting text with the changed mark cleared skips each box's own check, so the checks
        // that follow come from OK alone. They test confirm against new first, then the old
        // password.
        VbForm::SetDataChanged(w.txtField[3], false);
        Boxes().expect(QStringLiteral("新密码核对错误！"));
        click(w.cmdOK);
        w.txtField[1]->setText(QStringLiteral("abd"));
        VbForm::SetDataChanged(w.txtField[1], false);
        Boxes().expect(QStringLiteral("原密码核对错误！"));
        click(w.cmdOK);
        // Esc closes the dialog with Mode "CANCEL", and the stored password is still abc.
        pressEsc(&w);
    });
    EXPECT_EQ(openChange(), OpenOutcome::Shown);
    EXPECT_EQ(CardPassWordParam.Mode, QStringLiteral("CANCEL"));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("abc"), stored(QStringLiteral("000123"))));
}

TEST_F(CardPasswordTest, ChangeModeNeedsTheRight)
{
    // Without KXGMM the dialog is refused before it opens: a critical box titled with the function
    // name, and Mode "ERROR".
    G().OperatorRights = QStringLiteral("SERVER=T");
    Boxes().expect(QStringLiteral("您无“会员修改密码”权限！"));
    EXPECT_EQ(openChange(), OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("会员修改密码"));
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_EQ(CardPassWordParam.Mode, QStringLiteral("ERROR"));
}

// A card that is gone by the time 确定 is pressed changes no row: reported, not taken for success.
TEST_F(CardPasswordTest, AnUpdateThatChangesNoRowIsAFailure)
{
    Modals().expect<frmCardPassWord>([&](frmCardPassWord& w) {
        // Card 300 has a Null password. The first Enter reads the card, and the second accepts the
        // empty old password.
        swipe(w, QStringLiteral("300"));   // no password: the empty present password
        pressEnter(&w);
        pressEnter(&w);
        enterText(w, QStringLiteral("p"));
        enterText(w, QStringLiteral("p"));
        // Deleting the row before OK makes the update change nothing. This is reported as a
        // failure, and the dialog stays open in change mode.
        exec(QStringLiteral("DELETE FROM MMCard WHERE FCardNo = '000300'"));
        Boxes().expect(QStringLiteral("更新会员卡资料失败！\r\n"));
        pressEnter(&w);
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(CardPassWordParam.Mode, CardPassWordModeChange);
        pressEsc(&w);
    });
    EXPECT_EQ(openChange(), OpenOutcome::Shown);
    EXPECT_EQ(CardPassWordParam.Mode, QStringLiteral("CANCEL"));
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(CardPasswordTest, TypingAllowedTakesDigitsOnlyAndLeavingTheBoxReadsTheCard)
{
    setReadRule(QStringLiteral("允许键盘输入"));
    Modals().expect<frmCardPassWord>([&](frmCardPassWord& w) {
        EXPECT_FALSE(VbForm::Locked(w.txtField[0]));
        // With typing allowed, only digits are kept: letters and the swipe marks are dropped, and
        // the box stops at ten digits.
        typeText(&w, QStringLiteral("12ab;?34567890123"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("1234567890"));
        w.txtField[0]->clear();
        typeText(&w, QStringLiteral("0123"));
        w.txtField[2]->setText(QStringLiteral("old"));
        // Clicking away reads the card as Enter would. It pads the number and empties the
        // new-password box that was filled by hand.
        click(w.txtField[1]);   // leaving the changed box reads the card, as Enter does
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("000123"));
        EXPECT_EQ(w.txtField[2]->text(), QString());
        EXPECT_EQ(focused(&w), w.txtField[1]);
        pressEsc(&w);
    });
    EXPECT_EQ(openChange(), OpenOutcome::Shown);
}

// The swipe buffer starts afresh when the box gets the focus back.
TEST_F(CardPasswordTest, LeavingTheCardBoxDropsAHalfSwipe)
{
    Modals().expect<frmCardPassWord>([&](frmCardPassWord& w) {
        {
            vb::ScopedClock clock(QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0)));
            typeText(&w, QStringLiteral(";12"));
        }
        // The half swipe leaves three keys in the buffer. Taking the focus away and back empties
        // it, so a full swipe afterwards reads cleanly.
        EXPECT_EQ(w.cardBox->State().SwipeKeyCount, 3);
        click(w.txtField[1]);
        click(w.txtField[0]);
        EXPECT_EQ(w.cardBox->State().SwipeKeyCount, 0);
        swipe(w, QStringLiteral("123"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("123"));
        pressEsc(&w);
    });
    EXPECT_EQ(openChange(), OpenOutcome::Shown);
}

// A pause inside a burst, driven through the box with a clock that moves on.
TEST_F(CardPasswordTest, ASlowBurstIsRefusedAndTheBoxKeepsItsText)
{
    Modals().expect<frmCardPassWord>([&](frmCardPassWord& w) {
        QTime now(10, 0, 0);
        // The clock reads now on each call, so moving now between bursts makes the keys arrive a
        // second apart.
        vb::ScopedClock clock([&now] { return QDateTime(QDate(2026, 3, 1), now); });
        typeText(&w, QStringLiteral(";77?"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("77"));
        typeText(&w, QStringLiteral(";123"));
        now = now.addSecs(1);
        Boxes().expect(Swipe);
        // The burst started before the second passed and ends after it, so it is refused. The box
        // keeps 77 and the buffer is emptied.
        typeText(&w, QStringLiteral("4?"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("77"));
        EXPECT_EQ(w.cardBox->State().SwipeKeyCount, 0);
        pressEsc(&w);
    });
    EXPECT_EQ(openChange(), OpenOutcome::Shown);
}

TEST_F(CardPasswordTest, VerifyCardPasswordAsksAtMostThreeTimes)
{
    struct Case {
        const char* name;
        const char* card;
        QStringList typed;   // per round: the text typed, or "<Esc>"
        bool result;
    };
    // Each entry in typed is one dialog round, queued ahead. A card with no password, or a Null
    // one, takes the trimmed empty entry. For 000200, "0" fails and the following empty entry
    // passes.
    const Case cases[] = {
        {"right at once", "000123", {"abc"}, true},
        {"spaces around it are trimmed", "000123", {" abc "}, true},
        {"two wrong, then right", "000123", {"x", "Abc", "abc"}, true},
        {"three wrong", "000123", {"x", "y", "z"}, false},
        {"cancelled in the second round", "000123", {"x", "<Esc>"}, false},
        {"no password: the empty entry", "000200", {""}, true},
        {"no password: anything else is wrong", "000200", {"0", ""}, true},
        {"a Null password is no password", "000300", {""}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& typed : c.typed) {
            Modals().expect<frmCardPassWord>([&](frmCardPassWord& w) {
                EXPECT_EQ(w.windowTitle(), CheckCaption);
                EXPECT_TRUE(w.Pic[1]->isVisible());
                EXPECT_EQ(focused(&w), w.txtField[4]);
                if (typed == QStringLiteral("<Esc>")) {
                    pressEsc(&w);
                    return;
                }
                // Only 000123 has a password (abc). Every other card here accepts only an empty
                // trimmed entry.
                const bool right = typed.trimmed() == (QString::fromUtf8(c.card) == QStringLiteral("000123")
                                                           ? QStringLiteral("abc") : QString());
                if (!right)
                    Boxes().expect(QStringLiteral("输入密码错误！"));
                enterText(w, typed);
                if (!right) {
                    EXPECT_EQ(Boxes().last().title, CheckCaption);
                }
            });
        }
        EXPECT_EQ(VerifyCardPassword(QString::fromUtf8(c.card)), c.result);
        // No queued dialog may be left over: VerifyCardPassword opened exactly one dialog per
        // typed entry, and stopped at success, Esc, or the third wrong entry.
        EXPECT_EQ(Modals().pending(), 0u);
    }
}

TEST_F(CardPasswordTest, CheckModeForACardNotInTheFileEndsTheRounds)
{
    // A card missing from the card file ends the check with its message before any round, leaving
    // Mode "ERROR".
    Boxes().expect(QStringLiteral("此卡没有初始化！"));
    EXPECT_FALSE(VerifyCardPassword(QStringLiteral("999999")));
    EXPECT_EQ(CardPassWordParam.Mode, QStringLiteral("ERROR"));
}

} // namespace
