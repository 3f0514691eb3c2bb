// The card sale and renewal window, used as an operator uses it: opened through the registry
// as the menu opens it, driven by keys and clicks; messages through the recorder.
#include "cards/ui/frmcardsend.h"
#include "cards/ui/frmcardpassword.h"
#include "common/periodclose.h"
#include "common/testing.h"
#include "core/ui/boundfields.h"
#include "masterdata/ui/dlgset.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "platform/ui/vbform.h"
#include "platform/ui/windowregistry.h"
#include "schema/accountset_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QAction>
#include <QToolBar>

using namespace testing_support;
using namespace cardsend;

namespace {

// Each test gets an account set with card length 6, current period 202603 and two decimals for
// amounts, one card type A, one member M01, three cards for sale (000100 to 000102) and card
// 000200 already sold to M01. The cards for sale carry their own price 45 and opening money 80,
// unlike the type's 50 and 100, so the sale test can show which values the window takes.
class CardSendWindow : public AccountSetTest {
protected:
    // As a member, the fixed clock is set before SetUp runs and lasts until the fixture is
    // destroyed, so the new bill's dates are the same in every run.
    vb::ScopedClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 0, 0))};

    void SetUp() override
    {
        AccountSetTest::SetUp();
        CardSendParam.Clear();
        registerCardWindows();
        registerMasterDataWindows();
        registerRecordEditorWindow();
        // FCurrPeriod 202603 is the period a new bill takes; FStartPeriod 202601 lets the browse
        // test choose a period that has no bills.
        exec(QStringLiteral("UPDATE MMAisSet SET FCardLen = 6, FCard4Flag = '', FCurrYear = 2026, "
                            "FCurrPeriod = 202603, FStartYear = 2026, FStartPeriod = 202601, FDecimalJE = 2"));
        exec(QStringLiteral(
            "INSERT INTO MMCardType (FCardTypeNo, FCardType, FCardProperty, FSnprc, FInitMoney, FAddFlag, "
            "FSumMarkFlag, FRebateFlag, FDecFlag, FCountFlag, FConsumeAddFlag) VALUES "
            "('A', '金卡', '会员卡', 50, 100, -1, -1, 0, -1, 0, 0)"));
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName, FTel) VALUES ('M01', '王五', '555')"));
        exec(QStringLiteral(
            "INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FCardTypeNo, FSnprc, FInitMoney, FMoney, "
            "FSumAddMoney, FBeginDate, FEndDate) VALUES "
            "('000100', '', '待售', 'A', 45, 80, 0, 0, Null, Null), "
            "('000101', '', '待售', 'A', 45, 80, 0, 0, Null, Null), "
            "('000102', '', '待售', 'A', 45, 80, 0, 0, Null, Null), "
            "('000200', 'M01', '使用', 'A', 50, 100, 30, 30, '2025-01-01 00:00:00', '2025-12-31 00:00:00')"));
        ASSERT_TRUE(LoadAisSettings());
        G().OperatorName = QStringLiteral("张三");
        // The refusal cases show KXS opens the sale window and KXF the renewal window; this
        // operator has both.
        G().OperatorRights = QStringLiteral("SERVER=T,KXS=T,KXF=T");
    }

    void TearDown() override
    {
        CardSendParam.Clear();
        AccountSetTest::TearDown();
    }

    OpenOutcome open(const QString& billName, const QString& mode = QStringLiteral("开单"),
                     const QString& period = QStringLiteral("202603"), const QString& num = QString())
    {
        // Mode is both an element written into the window and the element the status test reads
        // back: a refused window leaves ERROR there. The defaults open a new bill in period 202603
        // with no bill number.
        return OpenWindow(OpenRequest{QStringLiteral("FrmCardSend"),
                                      {{QStringLiteral("Mode"), mode},
                                       {QStringLiteral("Group"), QString()},
                                       {QStringLiteral("Num"), num},
                                       {QStringLiteral("Period"), period},
                                       {QStringLiteral("SerialNum"), QString()},
                                       {QStringLiteral("BillName"), billName}},
                                      QStringLiteral("Mode"), StatusTest::IsError, ShowAs::Modal},
                          nullptr)
            .outcome;
    }

    static void enterText(FrmCardSend& w, const QString& text)
    {
        typeText(&w, text);
        pressEnter(&w);
    }

    static void tool(FrmCardSend& w, const char* key)
    {
        // The action is found by its caption and the widget the toolbar made for it is clicked, so
        // the press goes through the button itself; a missing caption fails with the caption
        // named.
        QAction* a = w.ToolButton(QString::fromUtf8(key));
        ASSERT_NE(a, nullptr) << key;
        click(w.ToolBar->widgetForAction(a));
    }

    // Saved bills: sales 1 (202602, number 12) and 3 (202603, number 1), renewal 2 (202603).
    void savedBills()
    {
        // Bill 1 sells card 000200 for 100 with 70 received; bill 3 sells 000100 for 100 with 120
        // received, while MMCard still has that card for sale; bill 2 is a renewal in the same
        // period as bill 3, so browsing sales must pass it over.
        exec(QStringLiteral(
            "INSERT INTO ICCardSend (FSerialNum, FPeriod, FGroup, FNum, FAddDate, FCardNo, FEndCardNo, FClientNo, "
            "FMoney, FSnprc, FGathering, FUserName, FCount, FCardTypeNo, FBeginDate) VALUES "
            "(1, 202602, '销', '12', '2026-02-01 00:00:00', '000200', '000200', 'M01', 0, 100, 70, '李四', 1, 'A', Null), "
            "(2, 202603, '续费', '1', '2026-03-02 00:00:00', '000200', '000200', 'M01', 0, 20, 20, '李四', 1, 'A', Null), "
            "(3, 202603, '销', '1', '2026-03-03 00:00:00', '000100', '000100', 'M01', 0, 100, 120, '李四', 1, 'A', "
            "'2026-03-03 00:00:00')"));
        // The sale bill group's counters go on from the saved bills, so a new bill after them
        // takes serial 4 and number 2.
        exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 4, FNumNext = 2 WHERE FBillType = '卡销售单'"));
    }
};

TEST_F(CardSendWindow, RefusesToOpenWithItsMessage)
{
    struct Case {
        const char* rights;
        const char* billName;
        const char* message;
    };
    const Case cases[] = {
        {"KXS=T", "续费单", "您无“会员卡续费”权限！"},
        {"KXF=T", "销售单", "您无“会员卡销售”权限！"},
        {"ALL=T", "充减单", "制定单据名称错误！"},
    };
    // Each case gives the operator a single right, or all rights with a bill name the window does
    // not know; the name check refuses even with all rights.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.billName);
        G().OperatorRights = QString::fromUtf8(c.rights);
        Boxes().expect(QString::fromUtf8(c.message));
        EXPECT_EQ(open(QString::fromUtf8(c.billName)), OpenOutcome::Refused);
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        // A refusal writes ERROR into the Mode element, the status element open() names.
        EXPECT_EQ(CardSendParam.Mode, QStringLiteral("ERROR"));
        // AisOpenCount stays zero after every refusal.
        EXPECT_EQ(AisOpenCount, 0);
    }
}

// A sale entered by keys: the chain from the card number to the buttons, the card's data and
// the new member, and the boxes the operator cannot reach.
TEST_F(CardSendWindow, SaleChainByEnterAndTheCardsData)
{
    Modals().expect<FrmCardSend>([&](FrmCardSend& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("会员卡销售单 — 增加"));
        // The new bill takes serial 1, word 销 and number 1 from the bill group, both dates from
        // the fixed clock, and the operator as its maker.
        EXPECT_EQ(w.txtField[SerialNum]->text(), QStringLiteral("1"));
        EXPECT_EQ(w.txtField[Group]->text(), QStringLiteral("销"));
        EXPECT_EQ(w.txtField[Num]->text(), QStringLiteral("1"));
        EXPECT_EQ(w.txtField[AddDate]->text(), QStringLiteral("2026-03-14"));
        EXPECT_EQ(w.txtField[BeginDate]->text(), QStringLiteral("2026-03-14"));
        EXPECT_EQ(w.txtField[UserName]->text(), QStringLiteral("张三"));
        // The focus starts in the card box, ready for the reader.
        EXPECT_EQ(focused(&w), w.txtField[CardNo]);

        typeText(&w, QStringLiteral(";100x?"));   // a swipe: only the digits reach the box
        EXPECT_EQ(w.txtField[CardNo]->text(), QStringLiteral("100"));
        // Enter pads "100" to "000100", copies it to the last card number, sets the count to 1 and
        // proposes the card number as a new member's number, which is why the add-member label
        // appears.
        pressEnter(&w);
        EXPECT_EQ(w.txtField[CardNo]->text(), QStringLiteral("000100"));
        EXPECT_EQ(w.txtField[EndCardNo]->text(), QStringLiteral("000100"));
        EXPECT_EQ(w.txtField[Count]->text(), QStringLiteral("1"));
        EXPECT_EQ(w.txtField[ClientNo]->text(), QStringLiteral("000100"));
        EXPECT_TRUE(w.LabClientAdd->isVisible());
        // List items are written as the type code, two spaces, a bar and the type name.
        EXPECT_EQ(w.Combo[3]->currentText(), QStringLiteral("A  |金卡"));
        // The money and the price come from the card's row (80 and 45), not from its type (100 and
        // 50).
        EXPECT_EQ(w.txtField[Money]->text(), QStringLiteral("80"));
        EXPECT_EQ(w.txtField[Snprc]->text(), QStringLiteral("45"));
        EXPECT_EQ(w.txtCard[2]->text(), QStringLiteral("待售"));
        // The first check box and AddFlag follow the type's FAddFlag: -1 in the table is shown as
        // checked and as "1"; type B, with 0, leaves it unchecked in the check-box test.
        EXPECT_TRUE(w.chkField[0]->isChecked());
        EXPECT_EQ(w.txtField[AddFlag]->text(), QStringLiteral("1"));
        EXPECT_EQ(focused(&w), w.Combo[3]);   // the last card number is passed over

        // Typing into a list does nothing.
        typeText(&w, QStringLiteral("x"));
        // A letter typed into the list leaves its first item chosen.
        EXPECT_EQ(w.Combo[3]->currentIndex(), 0);

        // The Enter chain from the type list: it passes over the last card number and the count,
        // and ends on the save button Cmd[1].
        const std::vector<QWidget*> chain = {
            w.txtField[BeginDate], w.txtField[EndDate], w.txtField[Note], w.txtField[Introducer],
            w.txtField[ClientNo], w.txtField[MemberName], w.txtField[Birthday], w.Combo[2], w.txtField[Tel],
            w.txtField[Mt], w.txtField[SFZ], w.txtField[Member], w.txtField[Money], w.txtField[Snprc],
            w.txtField[Gathering], w.Cmd[1]};
        for (QWidget* next : chain) {
            pressEnter(&w);
            EXPECT_EQ(focused(&w), next) << next->objectName().toStdString();
        }
        // Up walks the same chain backwards: one press from the button reaches Gathering, two more
        // pass Snprc to reach Money.
        pressUp(&w);
        EXPECT_EQ(focused(&w), w.txtField[Gathering]);
        pressUp(&w);
        pressUp(&w);
        EXPECT_EQ(focused(&w), w.txtField[Money]);

        // Up from the bill number stays there (the word list and display boxes lie before it).
        w.SetFocusByCode(Num);
        pressUp(&w);
        EXPECT_EQ(focused(&w), w.txtField[Num]);

        // The last card number is reached by Tab; one below the first is refused and kept.
        w.SetFocusByCode(CardNo);
        // Tab reaches the last card number, which the Enter chain passes over.
        pressTab(&w);
        EXPECT_EQ(focused(&w), w.txtField[EndCardNo]);
        w.txtField[EndCardNo]->selectAll();
        // "99" is padded to 000099, below the first card 000100; the information box appears when
        // Tab leaves the box, the padded value is kept and the focus stays.
        typeText(&w, QStringLiteral("99"));
        Boxes().expect(QStringLiteral("结束卡号不能小于开始卡号！"));
        pressTab(&w);
        EXPECT_EQ(Boxes().last().icon, vbInformation);
        EXPECT_EQ(w.txtField[EndCardNo]->text(), QStringLiteral("000099"));
        EXPECT_EQ(focused(&w), w.txtField[EndCardNo]);
        w.txtField[EndCardNo]->selectAll();
        // A last number of 102 gives a count of 3, that is 102 − 100 + 1.
        typeText(&w, QStringLiteral("102"));
        pressTab(&w);
        EXPECT_EQ(w.txtField[Count]->text(), QStringLiteral("3"));

        // The password boxes and the deduction flag are out of reach.
        EXPECT_FALSE(w.txtField[Password]->isVisible());
        EXPECT_FALSE(w.chkField[3]->isVisible());

        // Esc on an unsaved new bill asks whether to give it up; the queued vbYes answers that
        // question and the window closes.
        Boxes().expect(QStringLiteral("放弃本单据的保存吗？"), vbYes);
        pressEsc(&w);
    });
    EXPECT_EQ(open(QStringLiteral("销售单")), OpenOutcome::Shown);
}

// A member or card type that cannot be read is told with the database's description, in a
// critical box titled 提示; the card's read keeps its step text above the description.
TEST_F(CardSendWindow, LookUpsThatCannotReadShowTheDatabasesDescription)
{
    // The box shown last, the `count`th: critical, titled 提示, naming `missing`.
    const auto toldOf = [](std::size_t count, const QString& missing) {
        // ASSERT inside the lambda only leaves the lambda, so each call is wrapped in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_EQ(Boxes().boxes().size(), count);
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
        EXPECT_TRUE(Boxes().last().text.contains(missing)) << Boxes().last().text.toStdString();
    };
    Modals().expect<FrmCardSend>([&](FrmCardSend& w) {
        // The view is dropped while the window is open, so the member lookup fails when Enter
        // leaves the member box.
        exec(QStringLiteral("DROP VIEW Client"));
        w.SetFocusByCode(ClientNo);
        typeText(&w, QStringLiteral("M01"));
        // answer(vbOK) answers the next box without fixing its text; the text is checked
        // afterwards through toldOf.
        Boxes().answer(vbOK);
        pressEnter(&w);
        ASSERT_NO_FATAL_FAILURE(toldOf(1, QStringLiteral("Client")));

        exec(QStringLiteral("DROP TABLE MMCardType"));
        Boxes().answer(vbOK);
        // setCurrentIndex alone does not emit activated; emitting it by hand stands for the
        // operator's choice, which is what reads the card type again.
        w.Combo[3]->setCurrentIndex(0);
        emit w.Combo[3]->activated(0);
        ASSERT_NO_FATAL_FAILURE(toldOf(2, QStringLiteral("MMCardType")));

        exec(QStringLiteral("DROP VIEW Card"));
        w.SetFocusByCode(CardNo);
        typeText(&w, QStringLiteral("100"));
        Boxes().answer(vbOK);
        pressEnter(&w);
        ASSERT_EQ(Boxes().boxes().size(), 3u);
        // The card read's box has two lines joined by CRLF: the step text first, then the
        // database's description.
        const QStringList lines = Boxes().last().text.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 2) << Boxes().last().text.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("读取会员卡资料失败！"));
        EXPECT_TRUE(lines[1].contains(QStringLiteral("Card"))) << lines[1].toStdString();

        // vbYes answers the give-up question that Esc raises on the unsaved bill.
        Boxes().answer(vbYes);
        pressEsc(&w);
    });
    EXPECT_EQ(open(QStringLiteral("销售单")), OpenOutcome::Shown);
}

TEST_F(CardSendWindow, RenewalChainPassesTheStoredValueAndF3DoesNothing)
{
    Modals().expect<FrmCardSend>([&](FrmCardSend& w) {
        // A renewal bill has word 续费 and no begin date yet; Cmd[2] is hidden and the money box is
        // disabled, because the stored value is not changed by a renewal.
        EXPECT_EQ(w.windowTitle(), QStringLiteral("会员卡续费单 — 增加"));
        EXPECT_EQ(w.txtField[Group]->text(), QStringLiteral("续费"));
        EXPECT_TRUE(w.txtField[BeginDate]->text().isEmpty());
        EXPECT_FALSE(w.Cmd[2]->isVisible());
        EXPECT_FALSE(w.txtField[Money]->isEnabled());
        // No modal is queued, so this press proves the renewal window opens no member picker.
        pressKey(&w, Qt::Key_F3);   // no member picker

        // Reading the sold card 000200 fills its member's name, the previous begin date in the
        // label and the card's end date, and locks the member number; no add-member label appears.
        enterText(w, QStringLiteral("200"));
        EXPECT_EQ(w.txtField[MemberName]->text(), QStringLiteral("王五"));
        EXPECT_EQ(w.LabBeginDate0->text(), QStringLiteral("2025-01-01"));
        EXPECT_EQ(w.txtField[EndDate]->text(), QStringLiteral("2025-12-31"));
        EXPECT_TRUE(VbForm::Locked(w.txtField[ClientNo]));
        EXPECT_FALSE(w.LabClientAdd->isVisible());
        w.SetFocusByCode(Member);
        // Enter from Member goes straight to the price, passing over the disabled money box.
        pressEnter(&w);
        EXPECT_EQ(focused(&w), w.txtField[Snprc]);

        // A card never sold is refused and emptied; the focus stays.
        w.SetFocusByCode(CardNo);
        w.txtField[CardNo]->selectAll();
        typeText(&w, QStringLiteral("101"));
        Boxes().expect(QStringLiteral("此卡没有销售！"));
        // A renewal needs a card already sold: card 000101 is still for sale, so the box names the
        // refusal, the card box is emptied and the focus stays there.
        pressEnter(&w);
        EXPECT_TRUE(w.txtField[CardNo]->text().isEmpty());
        EXPECT_EQ(focused(&w), w.txtField[CardNo]);
        pressEsc(&w);
    });
    EXPECT_EQ(open(QStringLiteral("续费单")), OpenOutcome::Shown);
}

TEST_F(CardSendWindow, MemberPickerAndMoreDetailsThroughTheModalSeam)
{
    // With all rights the window allows the member picker and the detail editor used below.
    G().OperatorRights = QStringLiteral("ALL=T");
    Modals().expect<FrmCardSend>([&](FrmCardSend& w) {
        enterText(w, QStringLiteral("100"));
        EXPECT_TRUE(w.LabClientAdd->isVisible());

        // F3 opens the member list through the global SetParam: kind MMVIP, code-fetch mode, and
        // the member number the card's read proposed as Col1.
        Modals().expect<dlgSet>([&](dlgSet& picker) {
            EXPECT_EQ(SetParam.Kind, QStringLiteral("MMVIP"));
            EXPECT_EQ(SetParam.Mode, QStringLiteral("获取编码"));
            EXPECT_EQ(SetParam.Col1, QStringLiteral("000100"));
            // FixedRows() is the number of header rows, so this chooses the first data row;
            // closing the picker hands that member back.
            picker.SetRow(picker.FixedRows());   // the one member, M01
            picker.close();
        });
        pressKey(&w, Qt::Key_F3);
        EXPECT_EQ(w.txtField[ClientNo]->text(), QStringLiteral("M01"));
        EXPECT_EQ(w.txtField[MemberName]->text(), QStringLiteral("王五"));
        EXPECT_FALSE(w.LabClientAdd->isVisible());

        // 更多...: the editor gets the boxes and gives its values back.
        Modals().expect([&](QWidget& editor) {
            EXPECT_EQ(SetDlgParam[2], QStringLiteral("MMCLIENT"));
            EXPECT_EQ(SetDlgParam[7], QStringLiteral("王五"));
            EXPECT_EQ(SetDlgParam[8], QStringLiteral("555"));
            SetDlgParam[9] = QStringLiteral("13900000000");
            SetDlgParam[17] = QStringLiteral("长街1号");
            SetDlgParam[2] = QStringLiteral("OK");
            editor.close();
        });
        // Cmd[4] is the more-details button. Slot 9 comes back into the Mt box, while slot 17,
        // which has no box on the bill, is kept in State().MemberDetails.
        click(w.Cmd[4]);
        EXPECT_EQ(w.txtField[Mt]->text(), QStringLiteral("13900000000"));
        EXPECT_EQ(w.State().MemberDetails[17], QStringLiteral("长街1号"));

        Boxes().expect(QStringLiteral("放弃本单据的保存吗？"), vbYes);
        pressEsc(&w);
    });
    EXPECT_EQ(open(QStringLiteral("销售单")), OpenOutcome::Shown);
}

// A sale saved by F2: the rows, and the next bill with the saved bill's date.
TEST_F(CardSendWindow, SaleSavedByF2StartsTheNextBill)
{
    Modals().expect<FrmCardSend>([&](FrmCardSend& w) {
        // The date's text is selected first so the typing replaces it rather than adding to it.
        w.txtField[AddDate]->selectAll();
        w.SetFocusByCode(AddDate);
        typeText(&w, QStringLiteral("2026-03-10"));
        pressEnter(&w);
        enterText(w, QStringLiteral("100"));
        w.SetFocusByCode(MemberName);
        typeText(&w, QStringLiteral("李四"));
        w.SetFocusByCode(Gathering);
        w.txtField[Gathering]->selectAll();
        typeText(&w, QStringLiteral("40"));
        pressEnter(&w);
        // Text1 is the price less the money received, 45 − 40, shown with two decimals: 5.00.
        EXPECT_EQ(w.Text1->text(), QStringLiteral("5.00"));
        // F2 saves and begins the next bill at once: serial 2, the saved bill's date instead of
        // the clock's, and an empty card box holding the focus.
        pressKey(&w, Qt::Key_F2);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("会员卡销售单 — 增加"));
        EXPECT_EQ(w.txtField[SerialNum]->text(), QStringLiteral("2"));
        EXPECT_EQ(w.txtField[AddDate]->text(), QStringLiteral("2026-03-10"));
        EXPECT_TRUE(w.txtField[CardNo]->text().isEmpty());
        EXPECT_EQ(focused(&w), w.txtField[CardNo]);
        pressEsc(&w);
    });
    EXPECT_EQ(open(QStringLiteral("销售单")), OpenOutcome::Shown);
    // The bill keeps the card's price 45 and opening money 80, the 40 received and a count of one
    // card.
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FGroup, FNum, FAddDate, FCardNo, FClientNo, FSnprc, FGathering, "
                                  "FMoney, FCount FROM ICCardSend")),
              QStringList({"1|销|1|2026-03-10 00:00:00|000100|000100|45|40|80|1"}));
    // The save also creates the member under the proposed number with the typed name.
    EXPECT_EQ(rows(QStringLiteral("SELECT FNO, FName FROM MMClient WHERE FNO = '000100'")), QStringList({"000100|李四"}));
    // The sold card is now in use, bound to the new member and holding the opening money.
    EXPECT_EQ(rows(QStringLiteral("SELECT FCardState, FClientNo, FMoney FROM MMCard WHERE FCardNo = '000100'")),
              QStringList({"使用|000100|80"}));
    // the receipts name their maker and no employee
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FAmount, F制单人, FEmployee FROM CAGathering ORDER BY FSerialNum")),
              QStringList({"应收|45|张三|Null", "现金|-40|张三|Null"}));
    EXPECT_EQ(AisOpenCount, 0);
}

// The member number the card's read proposes, clicked into, is typed over: the sale goes to
// the member typed.
TEST_F(CardSendWindow, TheMemberNumberClickedIntoIsTypedOver)
{
    Modals().expect<FrmCardSend>([&](FrmCardSend& w) {
        enterText(w, QStringLiteral("100"));
        QLineEdit* member = w.txtField[ClientNo];
        ASSERT_EQ(member->text(), QStringLiteral("000100"));
        ASSERT_NE(focused(&w), member);
        // A click into the box selects the whole proposed number, so the typing replaces it rather
        // than adding to it.
        click(member);
        ASSERT_EQ(focused(&w), member);
        EXPECT_EQ(member->selectedText(), QStringLiteral("000100"));
        typeText(&w, QStringLiteral("0001"));
        EXPECT_EQ(member->text(), QStringLiteral("0001"));
        pressEnter(&w);
        typeText(&w, QStringLiteral("李四"));
        pressKey(&w, Qt::Key_F2);
        // Serial 2 shows the F2 save went through and the next bill began.
        EXPECT_EQ(w.txtField[SerialNum]->text(), QStringLiteral("2"));
        pressEsc(&w);
    });
    EXPECT_EQ(open(QStringLiteral("销售单")), OpenOutcome::Shown);
    // Both the bill and the new member use the number typed, not the one proposed.
    EXPECT_EQ(rows(QStringLiteral("SELECT FCardNo, FClientNo FROM ICCardSend")), QStringList({"000100|0001"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FNO, FName FROM MMClient WHERE FNO LIKE '0%'")),
              QStringList({"0001|李四"}));
}

TEST_F(CardSendWindow, BrowsingKeepsToTheKindsWordAndPeriod)
{
    savedBills();
    // A drill-down by word and number: "0012" finds number 12 under 销.
    Modals().expect<FrmCardSend>([&](FrmCardSend& w) {
        // The window was opened in browse mode with number "0012" over all periods; the leading
        // zeros do not stop it finding number 12 in period 202602.
        EXPECT_EQ(w.windowTitle(), QStringLiteral("会员卡销售单 — 浏览"));
        EXPECT_EQ(w.txtField[SerialNum]->text(), QStringLiteral("1"));
        EXPECT_EQ(w.txtField[Num]->text(), QStringLiteral("12"));
        // 100 less 70 received: 30.00.
        EXPECT_EQ(w.Text1->text(), QStringLiteral("30.00"));
        EXPECT_EQ(w.txtField[MemberName]->text(), QStringLiteral("王五"));
        // Cmd[2] is disabled while browsing.
        EXPECT_FALSE(w.Cmd[2]->isEnabled());
        pressKey(&w, Qt::Key_F3);   // browse mode: nothing
        tool(w, "下一张");
        EXPECT_EQ(w.txtField[SerialNum]->text(), QStringLiteral("3"));   // the renewal is passed over
        // 100 less 120 received gives a negative figure: −20.00.
        EXPECT_EQ(w.Text1->text(), QStringLiteral("-20.00"));
        EXPECT_TRUE(w.txtField[MemberName]->text().isEmpty());   // its card is still for sale
        tool(w, "下一张");   // past the last, in all periods: no new bill
        EXPECT_EQ(w.txtField[SerialNum]->text(), QStringLiteral("3"));
        // Past the last bill over all periods, the window stays in browse mode.
        EXPECT_EQ(w.BillMode(), CardSendModeBrowse);
        tool(w, "首张单");
        EXPECT_EQ(w.txtField[SerialNum]->text(), QStringLiteral("1"));
        // At the first bill, the previous-bill button stays where it is.
        tool(w, "上一张");
        EXPECT_EQ(w.txtField[SerialNum]->text(), QStringLiteral("1"));
        // Choosing a period shows its first sale, here serial 3.
        w.PeriodChosen(202603);
        EXPECT_EQ(w.txtField[SerialNum]->text(), QStringLiteral("3"));
        // Within one period, going past its last bill starts a new bill, which takes serial 4 from
        // the bill group's counter.
        tool(w, "下一张");   // past the last of the current period: a new bill
        EXPECT_EQ(w.BillMode(), CardSendModeAdd);
        EXPECT_EQ(w.txtField[SerialNum]->text(), QStringLiteral("4"));
        // 全部: the first bill of all periods, then across the periods.
        w.PeriodChosen(0);
        // Period 0 stands for all periods and is written as "*" into CardSendParam.
        EXPECT_EQ(CardSendParam.Period, QStringLiteral("*"));
        EXPECT_EQ(w.txtField[SerialNum]->text(), QStringLiteral("1"));
        EXPECT_EQ(w.txtField[Period]->text(), QStringLiteral("202602"));
        tool(w, "下一张");
        EXPECT_EQ(w.txtField[SerialNum]->text(), QStringLiteral("3"));
        // A period with no bills shows the period and an empty serial box.
        w.PeriodChosen(202601);
        EXPECT_EQ(w.txtField[Period]->text(), QStringLiteral("202601"));
        EXPECT_TRUE(w.txtField[SerialNum]->text().isEmpty());
        pressEsc(&w);
    });
    EXPECT_EQ(open(QStringLiteral("销售单"), QStringLiteral("浏览"), QStringLiteral("*"), QStringLiteral("0012")),
              OpenOutcome::Shown);

    // The renewal window sees only renewals, even over all periods.
    Modals().expect<FrmCardSend>([&](FrmCardSend& w) {
        // Number 1 under the renewal word finds serial 2, and the last bill is also 2, because the
        // sale bills are left out.
        EXPECT_EQ(w.txtField[SerialNum]->text(), QStringLiteral("2"));
        tool(w, "末张单");
        EXPECT_EQ(w.txtField[SerialNum]->text(), QStringLiteral("2"));
        pressEsc(&w);
    });
    EXPECT_EQ(open(QStringLiteral("续费单"), QStringLiteral("浏览"), QStringLiteral("*"), QStringLiteral("1")),
              OpenOutcome::Shown);

    // A number that matches no bill refuses the open with a box naming word and number.
    Boxes().expect(QStringLiteral("'销-19'号单不存在！"));
    EXPECT_EQ(open(QStringLiteral("销售单"), QStringLiteral("浏览"), QStringLiteral("*"), QStringLiteral("19")),
              OpenOutcome::Refused);
    // A period with no sale bills at all refuses with the empty-record message.
    Boxes().expect(QStringLiteral("销售单单据没有记录。"));
    EXPECT_EQ(open(QStringLiteral("销售单"), QStringLiteral("浏览"), QStringLiteral("202601"), QStringLiteral("1")),
              OpenOutcome::Refused);
}

TEST_F(CardSendWindow, PrintStylesAndTheDrawer)
{
    savedBills();
    struct Case {
        const char* setup;
        const char* message;
    };
    // Both print setups given here are answered with the same message, in a box titled with the
    // print step.
    const Case cases[] = {
        {"DR=58mm(单品多行打印)", "指定打印模式不存在！"},
        {"DR=A4", "指定打印模式不存在！"},
    };
    for (const Case& c : cases) {
        // The print setup is stored on the sale bill type's group row and read when the window
        // opens.
        exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = ? WHERE FBillType = '卡销售单'"), {QString::fromUtf8(c.setup)});
        Modals().expect<FrmCardSend>([&](FrmCardSend& w) {
            Boxes().expect(QString::fromUtf8(c.message));
            tool(w, "打印");
            EXPECT_EQ(Boxes().last().title, QStringLiteral("单据打印"));
            pressEsc(&w);
        });
        EXPECT_EQ(open(QStringLiteral("销售单"), QStringLiteral("浏览"), QStringLiteral("*"), QStringLiteral("1")),
                  OpenOutcome::Shown);
    }

    // With the drawer switched off its button is hidden and F12 does nothing.
    exec(QStringLiteral("UPDATE MMAisSet SET FDoorRule = '不启用'"));
    ASSERT_TRUE(LoadAisSettings());
    Modals().expect<FrmCardSend>([&](FrmCardSend& w) {
        EXPECT_FALSE(w.ToolButton(QStringLiteral("钱箱"))->isVisible());
        pressKey(&w, Qt::Key_F12);
        pressEsc(&w);
    });
    EXPECT_EQ(open(QStringLiteral("销售单"), QStringLiteral("浏览"), QStringLiteral("*"), QStringLiteral("1")),
              OpenOutcome::Shown);
}

// A range with sold cards: saved, and the refused numbers listed after the commit.
TEST_F(CardSendWindow, ARangeListsItsRefusedCardsAfterTheSave)
{
    // Card 000101 is put in use before the window opens, so the range 000100 to 000102 holds one
    // sold card.
    exec(QStringLiteral("UPDATE MMCard SET FCardState = '使用' WHERE FCardNo = '000101'"));
    Modals().expect<FrmCardSend>([&](FrmCardSend& w) {
        enterText(w, QStringLiteral("100"));
        w.SetFocusByCode(EndCardNo);
        w.txtField[EndCardNo]->selectAll();
        typeText(&w, QStringLiteral("102"));
        pressTab(&w);
        Boxes().expect(QStringLiteral("卡片［000101］已经销售。"));
        // Cmd[3] saves the bill; the box listing the refused card is checked after the click
        // returns.
        click(w.Cmd[3]);
        EXPECT_EQ(Boxes().last().icon, vbInformation);
    });
    EXPECT_EQ(open(QStringLiteral("销售单")), OpenOutcome::Shown);
    // The saved count is 2: three numbers in the range less the one refused.
    EXPECT_EQ(rows(QStringLiteral("SELECT FCardNo, FEndCardNo, FCount FROM ICCardSend")),
              QStringList({"000100|000102|2"}));
    // Only the two cards that were for sale are bound to the new member; 000101 keeps its own.
    EXPECT_EQ(rows(QStringLiteral("SELECT FCardNo FROM MMCard WHERE FClientNo = '000100' ORDER BY FCardNo")),
              QStringList({"000100", "000102"}));
}

// The check boxes show the focus colour while they hold the focus and the pale colour after it
// has left; the sex and card-type lists, chosen by keys, copy their choice into the boxes behind
// them, and the saved bill and member keep what the lists show.
TEST_F(CardSendWindow, CheckBoxFocusColoursAndTheListsCopies)
{
    // Type B differs from A in its price (20), its opening money (30) and its flags, so every copy
    // from the list shows as a change.
    exec(QStringLiteral(
        "INSERT INTO MMCardType (FCardTypeNo, FCardType, FCardProperty, FSnprc, FInitMoney, FAddFlag, "
        "FSumMarkFlag, FRebateFlag, FDecFlag, FCountFlag, FConsumeAddFlag) VALUES "
        "('B', '银卡', '会员卡', 20, 30, 0, -1, -1, 0, 0, 0)"));
    // The pale background a check box keeps once the focus has left it.
    const QColor left(253, 255, 238);
    // Reads the colour the box's palette gives for its background role.
    const auto back = [](QCheckBox* c) { return c->palette().color(c->backgroundRole()); };
    Modals().expect<FrmCardSend>([&](FrmCardSend& w) {
        enterText(w, QStringLiteral("100"));
        ASSERT_EQ(focused(&w), w.Combo[3]);
        EXPECT_EQ(w.txtField[CardTypeNo]->text(), QStringLiteral("A"));

        // The card-type list: each key's choice reaches the type box and the type's values.
        struct Step {
            Qt::Key key;
            const char* item;
            const char* typeNo;
            const char* price;
        };
        // Right moves to the next item, Backspace empties the list together with the type box and
        // the price, and Right from an empty list goes back to the first item, A.
        const Step steps[] = {
            {Qt::Key_Right, "B  |银卡", "B", "20"},
            {Qt::Key_Backspace, "", "", ""},
            {Qt::Key_Right, "A  |金卡", "A", "50"},
            {Qt::Key_Right, "B  |银卡", "B", "20"},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.item);
            pressKey(&w, s.key);
            EXPECT_EQ(w.Combo[3]->currentText(), QString::fromUtf8(s.item));
            EXPECT_EQ(w.txtField[CardTypeNo]->text(), QString::fromUtf8(s.typeNo));
            EXPECT_EQ(w.txtField[Snprc]->text(), QString::fromUtf8(s.price));
        }
        // After the steps, type B's flags are shown: its add flag 0 leaves the first box
        // unchecked, while the third box is checked.
        EXPECT_FALSE(w.chkField[0]->isChecked());
        EXPECT_TRUE(w.chkField[2]->isChecked());

        // The sex list: the sex box follows every choice, an emptied list empties it.
        w.SetFocusByCode(502);
        ASSERT_EQ(focused(&w), w.Combo[2]);
        // Delete empties the list like Backspace, and Right from empty starts again at the first
        // sex.
        const std::pair<Qt::Key, const char*> sexes[] = {
            {Qt::Key_Right, "男"}, {Qt::Key_Right, "女"}, {Qt::Key_Delete, ""}, {Qt::Key_Right, "男"}, {Qt::Key_Right, "女"}};
        for (const auto& [key, sex] : sexes) {
            pressKey(&w, key);
            EXPECT_EQ(w.txtField[Sex]->text(), QString::fromUtf8(sex));
        }

        // Tab walks the check boxes: the one holding the focus is coloured, the one left is pale.
        w.SetFocusByCode(Member);
        // Tab from Member reaches the first check box, which takes the focus colour.
        pressTab(&w);
        ASSERT_EQ(focused(&w), w.chkField[0]);
        EXPECT_EQ(back(w.chkField[0]), FocusColor());
        pressTab(&w);
        ASSERT_EQ(focused(&w), w.chkField[1]);
        EXPECT_EQ(back(w.chkField[0]), left);
        EXPECT_EQ(back(w.chkField[1]), FocusColor());
        // Moving the focus by code away from a check box leaves it pale too, not only a Tab.
        w.SetFocusByCode(MemberName);
        EXPECT_EQ(back(w.chkField[1]), left);

        typeText(&w, QStringLiteral("李四"));
        pressKey(&w, Qt::Key_F2);
        EXPECT_EQ(w.txtField[SerialNum]->text(), QStringLiteral("2"));
        pressEsc(&w);
    });
    EXPECT_EQ(open(QStringLiteral("销售单")), OpenOutcome::Shown);
    // The bill keeps type B with its price 20 and opening money 30, the values the list copied in.
    EXPECT_EQ(rows(QStringLiteral("SELECT FCardTypeNo, FSnprc, FMoney FROM ICCardSend")), QStringList({"B|20|30"}));
    // The member keeps the last sex chosen.
    EXPECT_EQ(rows(QStringLiteral("SELECT FName, FSex FROM MMClient WHERE FNO = '000100'")), QStringList({"李四|女"}));
}

TEST_F(CardSendWindow, ASaleBegunBeforeThePeriodWasClosedElsewhereIsRefused)
{
    // The account set starts at 202603, so this period can be closed from outside while the window
    // is open.
    StartAccountSetAt(conn(), 202603);
    // Fills a sale of card 000100 for a new member with a typed name, the least a save needs here.
    const auto fill = [](FrmCardSend& w) {
        w.SetFocusByCode(CardNo);
        enterText(w, QStringLiteral("100"));
        w.SetFocusByCode(MemberName);
        typeText(&w, QStringLiteral("李四"));
    };
    Modals().expect<FrmCardSend>([&](FrmCardSend& w) {
        fill(w);
        // Closing 202603 on another connection moves the current period to 202604 while the first
        // window still holds 202603.
        EXPECT_EQ(ClosePeriodElsewhere(conn(), 202603), 202604);
        // refused; the card is still for sale
        ExpectClosedPeriodRefusal(conn(), G().AppTitle, 202604, [&] { pressKey(&w, Qt::Key_F2); });
        // the bill stays as it was typed
        EXPECT_EQ(w.windowTitle(), QStringLiteral("会员卡销售单 — 增加"));
        // The refused bill keeps its period, card and serial as they were typed.
        EXPECT_EQ(w.txtField[Period]->text(), QStringLiteral("202603"));
        EXPECT_EQ(w.txtField[CardNo]->text(), QStringLiteral("000100"));
        EXPECT_EQ(w.txtField[SerialNum]->text(), QStringLiteral("1"));
        Boxes().expect(QStringLiteral("放弃本单据的保存吗？"), vbYes);
        pressEsc(&w);
    });
    EXPECT_EQ(open(QStringLiteral("销售单")), OpenOutcome::Shown);

    // A bill begun now takes the new period and is saved.
    Modals().expect<FrmCardSend>([&](FrmCardSend& w) {
        // A window opened after the close takes the new current period.
        EXPECT_EQ(w.txtField[Period]->text(), QStringLiteral("202604"));
        fill(w);
        pressKey(&w, Qt::Key_F2);
        // An emptied card box means the save went through and the next bill began.
        EXPECT_TRUE(w.txtField[CardNo]->text().isEmpty());
        pressEsc(&w);
    });
    EXPECT_EQ(open(QStringLiteral("销售单")), OpenOutcome::Shown);
    // Only the second bill is saved: it has serial 1 in period 202604, so the refused save took no
    // serial.
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FPeriod, FCardNo FROM ICCardSend")),
              QStringList({"1|202604|000100"}));
    // Card 000100 is in use only after the second save.
    EXPECT_EQ(rows(QStringLiteral("SELECT FCardState FROM MMCard WHERE FCardNo = '000100'")), QStringList({"使用"}));
}

} // namespace
