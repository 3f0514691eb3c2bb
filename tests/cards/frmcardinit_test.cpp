// The card-creation bill window, used as an operator uses it: opened by the dispatcher's
// function, driven by keys, clicks and the toolbar; the saved bill and cards checked in rows.
#include "cards/ui/frmcardinit.h"
#include "cards/ui/frmcardpassword.h"
#include "common/periodclose.h"
#include "common/testing.h"
#include "core/ui/boundfields.h"
#include "platform/ui/vbform.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "schema/accountset_fixture.h"
#include "shell/ui/functable.h"
#include "users/ui/dlgoptions.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

using namespace testing_support;

namespace {

// Drives the card-creation bill window, opened through the function table's entry or through a
// direct OpenWindow request. It checks the window's fields, focus, captions and message boxes, and
// the ICCardInit, MMCard, MMCardType and MMBillGroup rows it writes. The fixture fixes the clock
// and sets a six-character card length, a rule that excludes cards containing the digit 4, the
// current and starting periods, two card types, and KCSH in the rights string. Tests queue the
// window's script with Modals().expect before opening it, and Boxes() answers boxes in the order
// they are raised. These three strings are the add caption, the browse caption and the question
// asked before unsaved card numbers are dropped.
const QString AddCaption = QStringLiteral("会员卡初始化单 — 增加");
const QString BrowseCaption = QStringLiteral("会员卡初始化单 — 浏览");
const QString AbandonQuestion = QStringLiteral("放弃本单据的保存吗？");

class CardInitWindow : public AccountSetTest {
protected:
    // The scoped clock fixes the new bill's date and the date an impossible entry falls back to,
    // so tests can compare them as text.
    vb::ScopedClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 0, 0))};

    void SetUp() override
    {
        AccountSetTest::SetUp();
        CardInitParam.Clear();
        registerCardWindows();
        // The 4-rule and the period columns decide which cards a range creates and which period a
        // new bill shows.
        exec(QStringLiteral("UPDATE MMAisSet SET FCardLen = 6, FCard4Flag = '不许有4', FCurrYear = 2026, "
                            "FCurrPeriod = 202603, FStartYear = 2026, FStartPeriod = 202601"));
        // Type A is a stored-value card with price 50, initial money 100 and flags -1,-1,0,-1,0,0.
        // Type B is a count card with no initial money. A stored -1 reads back as True.
        exec(QStringLiteral(
            "INSERT INTO MMCardType (FCardTypeNo, FCardType, FCardProperty, FSnprc, FInitMoney, FAddFlag, "
            "FSumMarkFlag, FRebateFlag, FDecFlag, FCountFlag, FConsumeAddFlag) VALUES "
            "('A', '金卡', '会员卡', 50, 100, -1, -1, 0, -1, 0, 0), "
            "('B', '次卡', '计次卡', 30, Null, 0, 0, 0, 0, -1, 0)"));
        ASSERT_TRUE(LoadAisSettings());
        G().OperatorName = QStringLiteral("张三");
        // KCSH is the right the window checks on opening.
        G().OperatorRights = QStringLiteral("SERVER=T,KCSH=T");
    }

    void TearDown() override
    {
        CardInitParam.Clear();
        AccountSetTest::TearDown();
    }

    // The dispatcher's 会员卡初始化: the function table's entry, its elements as it writes them.
    OpenOutcome openFromMenu()
    {
        // On a missing entry this records a failure and returns NotRegistered.
        const FuncTableEntry* entry = FindFunction(QStringLiteral("会员卡初始化"));
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return OpenOutcome::NotRegistered;
        OpenRequest request{entry->Window, {}, entry->StatusElement, entry->Test, ShowAs::Modal};
        // Elements sourced from the current period get 202603, the fixture's period. All others
        // get the entry's fixed text.
        for (const ElementWrite& write : entry->Writes)
            request.writes.emplace_back(write.Element, write.Source == ElementSource::CurrentPeriod
                                                           ? QStringLiteral("202603")
                                                           : write.Text);
        return OpenWindow(request, nullptr).outcome;
    }

    OpenOutcome open(const QString& mode, const QString& period, const QString& billName,
                     const QString& num = QString(), const QString& serial = QString())
    {
        // Every element is given directly. Mode is the status element, and an error status means
        // refused; on a refusal the window sets CardInitParam.Mode to ERROR.
        return OpenWindow(OpenRequest{QStringLiteral("FrmCardInit"),
                                      {{QStringLiteral("Mode"), mode},
                                       {QStringLiteral("Period"), period},
                                       {QStringLiteral("BillName"), billName},
                                       {QStringLiteral("Group"), QString()},
                                       {QStringLiteral("Num"), num},
                                       {QStringLiteral("SerialNum"), serial}},
                                      QStringLiteral("Mode"), StatusTest::IsError, ShowAs::Modal},
                          nullptr)
            .outcome;
    }

    // Three saved bills of the word 初始, serials 1 to 3, numbers 11 to 13.
    void threeBills()
    {
        // Bill i gets number 10+i and begin and end card 00010i, so bill 3 is number 13 with card
        // 000103. The group's next counters are then moved past these bills, so a new bill takes
        // serial 4 and number 14.
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("INSERT INTO ICCardInit (FSerialNum, FPeriod, FGroup, FNum, FDate, FBeginCardNo, "
                                "FEndCardNo, FCardTypeNo, FSnprc, FCount, F制单人, FAddFlag) "
                                "VALUES (?, 202603, '初始', ?, '2026-03-0' & ?, ?, ?, 'A', 50, 1, '李四', -1)"),
                 {i, QString::number(10 + i), i, QStringLiteral("00010%1").arg(i), QStringLiteral("00010%1").arg(i)});
        exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 4, FNumNext = 14 "
                             "WHERE FBillType = '卡初始单' AND FGroup = '初始'"));
    }

    // Enter commits the focused box and moves the focus on, as the window's key chain does.
    static void enterText(FrmCardInit& w, const QString& text)
    {
        typeText(&w, text);
        pressEnter(&w);
    }

    static void tool(FrmCardInit& w, const char* key)
    {
        // Fails the test when the window has no toolbar action with this key.
        QAction* a = w.ToolButton(QString::fromUtf8(key));
        ASSERT_NE(a, nullptr) << key;
        click(w.ToolBar->widgetForAction(a));
    }

    QStringList cards()
    {
        return rows(QStringLiteral("SELECT FCardNo FROM MMCard ORDER BY FCardNo"));
    }
};

TEST_F(CardInitWindow, RefusesToOpenWithItsMessage)
{
    threeBills();
    struct Case {
        const char* name;
        const char* rights;
        const char* mode;
        const char* period;
        const char* billName;
        const char* num;
        const char* message;
        QString title;
    };
    // Each case is refused before the window shows: a missing right, a bill name other than 初始化单,
    // a browse period with no bills, and a number that no period holds ('*'). The first two are
    // titled with the application title, the last two with the bill's own name.
    const Case cases[] = {
        {"no right", "SERVER=T", "开单", "202603", "初始化单", "", "您无“会员卡初始化”权限！", G().AppTitle},
        {"another bill name", "KCSH=T", "开单", "202603", "销售单", "", "制定单据名称错误！", G().AppTitle},
        {"a period without bills", "KCSH=T", "浏览", "202602", "初始化单", "11", "初始化单单据没有记录。",
         QStringLiteral("会员卡初始化单")},
        {"a number that does not exist", "KCSH=T", "浏览", "*", "初始化单", "19", "'初始-19'号单不存在！",
         QStringLiteral("会员卡初始化单")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G().OperatorRights = QString::fromUtf8(c.rights);
        Boxes().expect(QString::fromUtf8(c.message));
        EXPECT_EQ(open(QString::fromUtf8(c.mode), QString::fromUtf8(c.period), QString::fromUtf8(c.billName),
                       QString::fromUtf8(c.num)),
                  OpenOutcome::Refused);
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(Boxes().last().title, c.title);
        EXPECT_EQ(CardInitParam.Mode, QStringLiteral("ERROR"));
        // No refusal leaves AisOpenCount above zero.
        EXPECT_EQ(AisOpenCount, 0);
    }
}

// The whole road of a bill by keys: the chain from the first card number to the buttons, the
// padding and count of the range, the card type's defaults, 保存并新增 and the next bill.
TEST_F(CardInitWindow, ABillEnteredByKeysCreatesItsCardsAndStartsTheNext)
{
    // 000003 already exists, in use with 80, so the range 1 to 12 must leave it as it was.
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardState, FMoney) VALUES ('000003', '使用', 80)"));
    Modals().expect<FrmCardInit>([&](FrmCardInit& w) {
        EXPECT_EQ(w.windowTitle(), AddCaption);
        // A new bill opens in add mode with the focus on the first card number. txtField 0, 1, 2,
        // 3, 4, 12 and 13 hold the serial, period, group, number, date, maker and card count.
        EXPECT_EQ(focused(&w), w.txtField[5]);
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("1"));
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("202603"));
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("初始"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("1"));
        EXPECT_EQ(w.txtField[4]->text(), QStringLiteral("2026-03-14"));
        EXPECT_EQ(w.txtField[12]->text(), QStringLiteral("张三"));
        EXPECT_EQ(w.txtField[13]->text(), QStringLiteral("0"));

        // Letters do not reach a card box; the first number is padded and copied to the last.
        typeText(&w, QStringLiteral("1x"));
        EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("1"));
        pressEnter(&w);
        EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("000001"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("000001"));
        // txtField[13] holds the card count, one for a single-card range.
        EXPECT_EQ(w.txtField[13]->text(), QStringLiteral("1"));
        EXPECT_EQ(focused(&w), w.txtField[6]);

        // Enter from the last number passes the hidden validity dates to the card-type list.
        enterText(w, QStringLiteral("12"));
        // 12 is padded to 000012. The count is 11, not 12, because 000004 contains a 4 and is
        // skipped under the fixture's rule.
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("000012"));
        EXPECT_EQ(w.txtField[13]->text(), QStringLiteral("11"));
        EXPECT_EQ(focused(&w), w.Combo[2]);

        // Picking the type fills the price, the stored value and the flags; both stay editable.
        EXPECT_EQ(w.Combo[2]->itemText(0), QStringLiteral("A  |金卡"));
        // Typing the type's key selects it. txtField[7] gets the key, txtField[8] the price 50,
        // and txtField[14] the stored value 100. Fields 15 to 20 get the six flags as 1 or 0, so
        // -1,-1,0,-1,0,0 reads 110100.
        typeText(&w, QStringLiteral("A"));
        EXPECT_EQ(w.txtField[7]->text(), QStringLiteral("A"));
        EXPECT_EQ(w.txtField[8]->text(), QStringLiteral("50"));
        EXPECT_EQ(w.txtField[14]->text(), QStringLiteral("100"));
        EXPECT_EQ(w.txtField[15]->text() + w.txtField[16]->text() + w.txtField[17]->text() + w.txtField[18]->text()
                      + w.txtField[19]->text() + w.txtField[20]->text(),
                  QStringLiteral("110100"));
        // Enter steps from price to stored value to 保存并新增 (Cmd[1]). Up from the button returns to
        // the price, and two Downs come back to the button.
        pressEnter(&w);
        EXPECT_EQ(focused(&w), w.txtField[8]);
        EXPECT_FALSE(VbForm::Locked(w.txtField[8]));
        pressEnter(&w);
        EXPECT_EQ(focused(&w), w.txtField[14]);
        // 120 replaces the type's 100, as the saved FInitMoney shows.
        enterText(w, QStringLiteral("120"));
        EXPECT_EQ(focused(&w), w.Cmd[1]);
        pressUp(&w);
        EXPECT_EQ(focused(&w), w.txtField[8]);
        pressDown(&w);
        pressDown(&w);

        // Enter on 保存并新增 saves; the next bill keeps the date and starts empty.
        pressEnter(&w);
        EXPECT_EQ(w.windowTitle(), AddCaption);
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("2"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("2"));
        EXPECT_EQ(w.txtField[4]->text(), QStringLiteral("2026-03-14"));
        EXPECT_EQ(w.txtField[5]->text() + w.txtField[6]->text() + w.txtField[7]->text(), QString());
        EXPECT_EQ(w.Combo[2]->currentIndex(), -1);
        EXPECT_EQ(w.txtField[13]->text(), QStringLiteral("0"));
        EXPECT_EQ(focused(&w), w.txtField[5]);
        pressEsc(&w);
    });
    EXPECT_EQ(openFromMenu(), OpenOutcome::Shown);
    // The bill row keeps the edited 120, the flags as True/False, a begin date equal to the bill
    // date, a Null end date, a count of 11 and the operator as maker.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT FSerialNum, FPeriod, FGroup, FNum, FDate, FBeginCardNo, FEndCardNo, FCardTypeNo, FSnprc, "
                  "FInitMoney, FCntRemain, FAddFlag, FSumMarkFlag, FRebateFlag, FDecFlag, FCountFlag, "
                  "FConsumeAddFlag, FBeginDate, FEndDate, FCount, FNote, F制单人 FROM ICCardInit")),
              QStringList({"1|202603|初始|1|2026-03-14 00:00:00|000001|000012|A|50|120|0|True|True|False|True|"
                           "False|False|2026-03-14 00:00:00|Null|11||张三"}));
    // 000004 is skipped by the 4-rule. 000003 was already there and is part of the counted range.
    EXPECT_EQ(cards(), QStringList({"000001", "000002", "000003", "000005", "000006", "000007", "000008", "000009",
                                    "000010", "000011", "000012"}));
    // The existing card keeps its Null type, price and dates. The new 000012 is for sale with the
    // bill's type, price and stored value.
    EXPECT_EQ(rows(QStringLiteral("SELECT FCardState, FMoney, FCardTypeNo, FSnprc, FInitMoney, FAddFlag, FDecFlag, "
                                  "FBeginDate FROM MMCard WHERE FCardNo IN ('000003', '000012') ORDER BY FCardNo")),
              // the card already there keeps what it had (deduction allowed, the default)
              QStringList({"使用|80|Null|Null|Null|False|True|Null",
                           "待售|0|A|50|120|True|True|2026-03-14 00:00:00"}));
    // Using type A sets its FFlag to Y.
    EXPECT_EQ(value(QStringLiteral("SELECT FFlag FROM MMCardType WHERE FCardTypeNo = 'A'")), QStringLiteral("Y"));
    EXPECT_EQ(AisOpenCount, 0);
}

TEST_F(CardInitWindow, EachBoxCheckKeepsTheFocusWithItsMessage)
{
    // 000007 already exists, for the existing-number checks.
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardState) VALUES ('000007', '待售')"));
    Modals().expect<FrmCardInit>([&](FrmCardInit& w) {
        // A first number that exists is emptied; the focus stays.
        Boxes().expect(QStringLiteral("此卡已经初始化！"));
        enterText(w, QStringLiteral("7"));
        EXPECT_EQ(Boxes().last().icon, vbInformation);
        EXPECT_EQ(w.txtField[5]->text(), QString());
        EXPECT_EQ(w.txtField[6]->text(), QString());
        EXPECT_EQ(w.txtField[13]->text(), QStringLiteral("0"));
        EXPECT_EQ(focused(&w), w.txtField[5]);

        // A last number below the first takes the first; the focus stays.
        enterText(w, QStringLiteral("123"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("000123"));
        // Entering the first number moved the focus to the last box, so 99 is typed there. The
        // refusal restores 000123, and the count stays one.
        typeText(&w, QStringLiteral("99"));
        Boxes().expect(QStringLiteral("结束卡号不能小于开始卡号！"));
        pressEnter(&w);
        EXPECT_EQ(Boxes().last().icon, vbInformation);
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("000123"));
        EXPECT_EQ(w.txtField[13]->text(), QStringLiteral("1"));
        EXPECT_EQ(focused(&w), w.txtField[6]);

        // An existing last number is emptied, and the focus moves on.
        w.txtField[6]->selectAll();
        typeText(&w, QStringLiteral("000007"));
        Boxes().expect(QStringLiteral("此卡已经初始化！"));
        pressEnter(&w);
        EXPECT_EQ(w.txtField[6]->text(), QString());
        EXPECT_EQ(w.txtField[13]->text(), QStringLiteral("0"));
        EXPECT_EQ(focused(&w), w.Combo[2]);

        // Up twice reaches the date; an impossible date gives today's and keeps the focus.
        pressUp(&w);
        EXPECT_EQ(focused(&w), w.txtField[6]);
        // F6 moves up one box, like the Up key.
        pressKey(&w, Qt::Key_F6);
        EXPECT_EQ(focused(&w), w.txtField[5]);
        pressUp(&w);
        EXPECT_EQ(focused(&w), w.txtField[4]);
        // The impossible day is refused and the clock's date is put back.
        typeText(&w, QStringLiteral("2007-2-30"));
        Boxes().expect(QStringLiteral("输入单据日期无效。"));
        pressEnter(&w);
        EXPECT_EQ(w.txtField[4]->text(), QStringLiteral("2026-03-14"));
        EXPECT_EQ(focused(&w), w.txtField[4]);
        w.txtField[4]->selectAll();
        typeText(&w, QStringLiteral("2026-3-2"));
        // F5 commits the date, written with two-digit month and day, and moves down to the first
        // card number.
        pressKey(&w, Qt::Key_F5);
        EXPECT_EQ(w.txtField[4]->text(), QStringLiteral("2026-03-02"));
        EXPECT_EQ(focused(&w), w.txtField[5]);

        // F1 shows the keys.
        Boxes().expect(QStringLiteral("F1       帮助   \n\rF3       存盘\n\rF4       选择窗口\n\rF5       向下\n\r"
                                      "F6       向上"));
        pressF(&w, 1);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("帮助"));

        // The last number emptied: F3 stops at it. Then a range over the limit is refused at once.
        Boxes().expect(QStringLiteral("结束卡号不能为空！"));
        pressF(&w, 3);
        EXPECT_EQ(focused(&w), w.txtField[6]);
        // From 000123 to 200123, the numbers that contain no 4 count 118099, which is above the
        // 100000 limit F3 checks.
        typeText(&w, QStringLiteral("200123"));
        pressEnter(&w);
        EXPECT_EQ(w.txtField[13]->text(), QStringLiteral("118099"));
        Boxes().expect(QStringLiteral("一张初始化单最多初始化100000张卡！"));
        pressF(&w, 3);
        EXPECT_EQ(focused(&w), w.txtField[6]);

        // Leaving with card numbers asks first; No keeps the window.
        Boxes().expect(AbandonQuestion, vbNo);
        // Cmd[0] closes the window. With card numbers present, it asks first under the title 提示.
        click(w.Cmd[0]);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
        Boxes().expect(AbandonQuestion, vbYes);
        pressEsc(&w);
    });
    EXPECT_EQ(openFromMenu(), OpenOutcome::Shown);
    // Nothing was saved, and 000007 is unchanged.
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum FROM ICCardInit")), QStringList());
    EXPECT_EQ(cards(), QStringList({"000007"}));
}

TEST_F(CardInitWindow, TheToolbarPagesTheBillsAndPastTheLastStartsANewOne)
{
    threeBills();
    Modals().expect<FrmCardInit>([&](FrmCardInit& w) {
        // An untouched new bill is left without a question.
        tool(w, "末张单");
        // 末张单 loads bill 3 in browse mode. Its card box is locked, the number spinner is disabled,
        // and the type combo shows A.
        EXPECT_EQ(w.windowTitle(), BrowseCaption);
        EXPECT_EQ(w.txtField[0]->text() + "|" + w.txtField[3]->text() + "|" + w.txtField[4]->text() + "|"
                      + w.txtField[5]->text() + "|" + w.txtField[12]->text() + "|" + w.txtField[15]->text(),
                  QStringLiteral("3|13|2026-03-03|000103|李四|1"));
        EXPECT_EQ(w.Combo[2]->currentIndex(), 0);
        EXPECT_TRUE(VbForm::Locked(w.txtField[5]));
        EXPECT_FALSE(w.VScroll1->isEnabled());

        const auto serial = [&w] { return w.txtField[0]->text(); };
        tool(w, "上一张");
        EXPECT_EQ(serial(), QStringLiteral("2"));
        tool(w, "首张单");
        EXPECT_EQ(serial(), QStringLiteral("1"));
        // 上一张 on the first bill stays on it.
        tool(w, "上一张");
        EXPECT_EQ(serial(), QStringLiteral("1"));
        tool(w, "下一张");
        tool(w, "下一张");
        EXPECT_EQ(serial(), QStringLiteral("3"));
        // 下一张 past the last bill starts a new bill with serial 4 and number 14, taken from the
        // group's counters.
        tool(w, "下一张");
        EXPECT_EQ(w.windowTitle(), AddCaption);
        EXPECT_EQ(serial(), QStringLiteral("4"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("14"));
        EXPECT_EQ(focused(&w), w.txtField[5]);

        // The spinner: up lowers the number, never below 0; down raises it.
        w.txtField[3]->setText(QStringLiteral("1"));
        // Steps change txtField[3] while the slider's own value stays 0.
        w.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("0"));
        w.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("0"));
        w.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        w.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("2"));
        EXPECT_EQ(w.VScroll1->value(), 0);

        // With a card number typed, paging asks; No keeps the bill, also for 下一张.
        typeText(&w, QStringLiteral("5"));
        // No to either key keeps the new bill and its typed number.
        for (const char* key : {"首张单", "下一张"}) {
            Boxes().expect(AbandonQuestion, vbNo);
            tool(w, key);
            EXPECT_EQ(w.windowTitle(), AddCaption);
            EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("5"));
        }
        Boxes().expect(AbandonQuestion, vbYes);
        tool(w, "首张单");
        EXPECT_EQ(serial(), QStringLiteral("1"));
        EXPECT_EQ(w.windowTitle(), BrowseCaption);

        // F3 while browsing starts a new bill.
        pressF(&w, 3);
        EXPECT_EQ(w.windowTitle(), AddCaption);
        EXPECT_EQ(serial(), QStringLiteral("4"));
        // The new bill is untouched, so Cmd[0] closes without a question.
        click(w.Cmd[0]);
    });
    EXPECT_EQ(openFromMenu(), OpenOutcome::Shown);
}

TEST_F(CardInitWindow, BrowsingOpensTheGivenBillAndAllPeriodsReachEveryBill)
{
    threeBills();
    // Bill 1 moves to the period before. The window is opened with an empty period, number 12 and
    // serial 2.
    exec(QStringLiteral("UPDATE ICCardInit SET FPeriod = 202602 WHERE FSerialNum = 1"));
    Modals().expect<FrmCardInit>([&](FrmCardInit& w) {
        EXPECT_EQ(w.windowTitle(), BrowseCaption);
        // Browsing opens at the given serial.
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("2"));
        tool(w, "首张单");
        // 首张单 reaches bill 1 in the other period, so an empty period covers all of them.
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("1"));
        // Past the last bill of all periods no new bill starts: the window browses all periods.
        tool(w, "末张单");
        tool(w, "下一张");
        EXPECT_EQ(w.windowTitle(), BrowseCaption);
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("3"));
        // 确定 while browsing closes.
        click(w.Cmd[3]);
    });
    EXPECT_EQ(open(QStringLiteral("浏览"), QString(), QStringLiteral("初始化单"), QStringLiteral("12"),
                   QStringLiteral("2")),
              OpenOutcome::Shown);
}

TEST_F(CardInitWindow, ThePeriodMenuAsksFirstAndShowsTheFirstBillOfAllPeriods)
{
    threeBills();
    // Bill 1 moves two periods back, out of the current period.
    exec(QStringLiteral("UPDATE ICCardInit SET FPeriod = 202601 WHERE FSerialNum = 1"));
    Modals().expect<FrmCardInit>([&](FrmCardInit& w) {
        typeText(&w, QStringLiteral("5"));
        // No to the question keeps the new bill as it was.
        choosePopupItem(QStringLiteral("全部"));
        Boxes().expect(AbandonQuestion, vbNo);
        click(w.CmdPeriod);
        EXPECT_EQ(w.windowTitle(), AddCaption);
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("202603"));

        choosePopupItem(QStringLiteral("全部"));
        Boxes().expect(AbandonQuestion, vbYes);
        click(w.CmdPeriod);
        EXPECT_EQ(w.windowTitle(), BrowseCaption);
        // 全部 sets CardInitParam.Period to '*' and shows the first bill across all periods, bill 1
        // from the earlier period.
        EXPECT_EQ(CardInitParam.Period, QStringLiteral("*"));
        EXPECT_EQ(w.txtField[0]->text() + "|" + w.txtField[1]->text(), QStringLiteral("1|202601"));
        tool(w, "末张单");
        // 末张单 then reaches bill 3 across the same range.
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("3"));
        click(w.Cmd[0]);
    });
    EXPECT_EQ(openFromMenu(), OpenOutcome::Shown);
}

// 设置 opens the options at the card page; the range is counted again by the rules it leaves.
TEST_F(CardInitWindow, TheSettingsButtonCountsTheRangeAgainByTheNewRules)
{
    // The options window is registered and XTSZ is granted so 设置 can open it.
    registerOptionsWindow();
    G().OperatorRights = QStringLiteral("SERVER=T,KCSH=T,XTSZ=T");
    Modals().expect<FrmCardInit>([&](FrmCardInit& w) {
        enterText(w, QStringLiteral("1"));
        enterText(w, QStringLiteral("12"));
        EXPECT_EQ(w.txtField[13]->text(), QStringLiteral("11"));
        // The options script writes two settings straight through SetAisSet: digit 4 allowed and a
        // card length of 8.
        Modals().expect([](QWidget& options) {
            EXPECT_EQ(OptionsParam.StartTab, QStringLiteral("3"));
            EXPECT_TRUE(SetAisSet(QStringLiteral("FCard4Flag"), vb::Variant(QStringLiteral("允许有4"))));
            EXPECT_TRUE(SetAisSet(QStringLiteral("FCardLen"), vb::Variant(8)));
            options.close();
        });
        tool(w, "设置");
        // Under the new rules the range 1 to 12 counts 12, the first card box takes 8 characters,
        // and the bill stays in add mode.
        EXPECT_EQ(w.txtField[13]->text(), QStringLiteral("12"));
        EXPECT_EQ(MaxLength(w.txtField[5]), 8);
        EXPECT_EQ(w.windowTitle(), AddCaption);
        Boxes().expect(AbandonQuestion, vbYes);
        pressEsc(&w);
    });
    EXPECT_EQ(openFromMenu(), OpenOutcome::Shown);
}

// A bill number taken by another workstation in both passes: the failure box, and nothing kept.
TEST_F(CardInitWindow, ASaveThatFailsShowsItsStepAndLeavesNothing)
{
    // The existing row holds serial 1, so the first save pass clashes on it. The unique index on
    // FBeginCardNo makes the retry at serial 2 fail as well, which is the number the message
    // names.
    exec(QStringLiteral("INSERT INTO ICCardInit (FSerialNum, FPeriod, FGroup, FNum, FBeginCardNo) "
                        "VALUES (1, 202603, '初始', '1', '000050')"));
    exec(QStringLiteral("CREATE UNIQUE INDEX one_bill_per_begin ON ICCardInit (FBeginCardNo)"));
    Modals().expect<FrmCardInit>([&](FrmCardInit& w) {
        enterText(w, QStringLiteral("50"));
        enterText(w, QStringLiteral("51"));
        Boxes().expect(QStringLiteral("存入卡初始单表失败！\r\n［初始 - 2］号单据已经存在！"));
        click(w.Cmd[3]);
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(Boxes().last().title, G().AppTitle);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.windowTitle(), AddCaption);
        // The window stays in add mode and shows 2, the last serial and number tried.
        EXPECT_EQ(w.txtField[0]->text() + "|" + w.txtField[3]->text(), QStringLiteral("2|2"));
        Boxes().expect(AbandonQuestion, vbYes);
        click(w.Cmd[0]);
    });
    EXPECT_EQ(openFromMenu(), OpenOutcome::Shown);
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum FROM ICCardInit")), QStringList({"1"}));
    EXPECT_EQ(cards(), QStringList());
    // The group counters stay at 1, and no cards were created.
    EXPECT_EQ(value(QStringLiteral("SELECT FSerialNumNext & '|' & FNumNext FROM MMBillGroup "
                                   "WHERE FBillType = '卡初始单' AND FGroup = '初始'")),
              QStringLiteral("1|1"));
}

TEST_F(CardInitWindow, ABillBegunBeforeThePeriodWasClosedElsewhereIsRefused)
{
    // The account set starts at the bill's period, so a second connection can close that period
    // while the bill is being typed.
    StartAccountSetAt(conn(), 202603);
    Modals().expect<FrmCardInit>([&](FrmCardInit& w) {
        enterText(w, QStringLiteral("50"));
        enterText(w, QStringLiteral("51"));
        // Closing elsewhere moves the current period on to 202604.
        EXPECT_EQ(ClosePeriodElsewhere(conn(), 202603), 202604);
        // The save click runs inside the helper, which expects the closed-period refusal for
        // 202604.
        ExpectClosedPeriodRefusal(conn(), G().AppTitle, 202604, [&] { click(w.Cmd[3]); });
        // the bill stays as it was typed
        EXPECT_EQ(w.windowTitle(), AddCaption);
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("202603"));
        EXPECT_EQ(w.txtField[5]->text() + "|" + w.txtField[6]->text(), QStringLiteral("000050|000051"));
        EXPECT_EQ(w.txtField[0]->text() + "|" + w.txtField[3]->text(), QStringLiteral("1|1"));
        Boxes().expect(AbandonQuestion, vbYes);
        click(w.Cmd[0]);
    });
    EXPECT_EQ(openFromMenu(), OpenOutcome::Shown);
    EXPECT_EQ(cards(), QStringList());

    // A bill begun now takes the new period and is saved.
    Modals().expect<FrmCardInit>([&](FrmCardInit& w) {
        // A window opened afterwards shows the new period, even though openFromMenu writes 202603.
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("202604"));
        enterText(w, QStringLiteral("50"));
        enterText(w, QStringLiteral("51"));
        click(w.Cmd[3]);
    });
    EXPECT_EQ(openFromMenu(), OpenOutcome::Shown);
    // Serial and number restart at 1 in the new period.
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FPeriod, FNum FROM ICCardInit")), QStringList({"1|202604|1"}));
    EXPECT_EQ(cards(), QStringList({"000050", "000051"}));
}

} // namespace
