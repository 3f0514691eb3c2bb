// The card bill windows as an operator uses them: opened through the registry with their
// records, driven by keys and clicks, messages checked word for word, cards read from rows.
#include "cardbillwindow_fixture.h"

#include <QApplication>
#include <QFocusEvent>

using namespace cardbillwindow_t;

// Window × bill name × rights → the window as loaded, or the refusal in its box; a refused
// window is never seen and gives its use of the connection back.
TEST_F(CardBillWindowTest, OpeningByWindowKindAndRight)
{
    struct Case {
        const char* window;
        const char* name;
        const char* rights;
        const char* refusal;   // "" when the window opens
        const char* boxTitle;
        const char* caption;
        const char* group;     // Group read back
        bool wordList;
        const char* amountCaption;   // FrmCardAdd
        const char* serialAndNumber;
    } cases[] = {
        {"FrmCardAdd", "充值单", "KCZ=T", "", "", "储值卡充值单 — 增加", "充", false, "充值金额：", "7/21"},
        {"FrmCardAdd", "减值单", "KCZ=T", "", "", "储值卡减值单 — 增加", "减", false, "减值金额：", "7/35"},
        // The free-word kind starts under the default word 充.
        {"FrmCardAdd", "充减单", "ALL=T", "", "", "储值卡充减单 — 增加", "", true, "充值金额：", "7/21"},
        {"FrmCardMark", "增分单", "KJF=T", "", "", "积分卡增分单 — 增加", "增", false, "", "1/1"},
        {"FrmCardCntAdd", "充次单", "KCC=T", "", "", "计次卡充次单 — 增加", "充", false, "", "1/1"},
        {"FrmCardAdd", "充值", "KCZ=T", "制定单据名称错误！", "Korvex软件", "", "", false, "", ""},
        // The right is tested before the name.
        {"FrmCardAdd", "充值", "KJF=T", "您无“储值卡充值”权限！", "Korvex软件", "", "", false, "", ""},
        {"FrmCardMark", "增减单", "KCZ=T,KCC=T", "您无“积分单调整”权限！", "Korvex软件", "", "", false, "", ""},
        {"FrmCardCntAdd", "充次单", "KCZ=T", "您无“计次卡充次”权限！\r\n", "Korvex软件", "", "", false, "", ""},
        {"FrmCardCntAdd", "充值单", "KCC=T", "制定单据名称错误！\r\n", "Korvex软件", "", "", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.name + " " + c.rights);
        G().OperatorRights = QString::fromUtf8(c.rights);
        const qint32 users = AisOpenCount;
        if (*c.refusal) {
            Boxes().expect(QString::fromUtf8(c.refusal));
            EXPECT_EQ(open(QString::fromUtf8(c.window), QString::fromUtf8(c.name)), OpenOutcome::Refused);
            EXPECT_EQ(Boxes().last().title, QString::fromUtf8(c.boxTitle));
            EXPECT_EQ(Boxes().last().icon, vbCritical);
            EXPECT_TRUE(Modals().shown().isEmpty());
        } else {
            Modals().expect<CardBillWindow>([&](CardBillWindow& w) {
                EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
                EXPECT_EQ(w.Combo[1]->isVisible(), c.wordList);
                EXPECT_EQ(focused(&w), w.txtField[5]);
                EXPECT_EQ(w.txtField[0]->text() + QStringLiteral("/") + w.txtField[3]->text(),
                          QString::fromUtf8(c.serialAndNumber));
                EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("202603"));
                EXPECT_EQ(w.txtField[4]->text(), QStringLiteral("2026-03-14"));
                EXPECT_EQ(w.txtField[10]->text(), QStringLiteral("张三"));
                if (w.AmountCaption) {
                    EXPECT_EQ(w.AmountCaption->text(), QString::fromUtf8(c.amountCaption));
                }
                EXPECT_TRUE(VbForm::Locked(w.txtField[5]));   // the card reader's rule
                EXPECT_FALSE(VbForm::Locked(w.txtField[3]));
                EXPECT_TRUE(VbForm::Locked(w.txtField[0]));
                pressEsc(&w);   // nothing typed: no question
            });
            EXPECT_EQ(open(QString::fromUtf8(c.window), QString::fromUtf8(c.name)), OpenOutcome::Shown);
            EXPECT_EQ(CardAddParam.Mode == QStringLiteral("ERROR") || CardMarkParam.Mode == QStringLiteral("ERROR"),
                      false);
        }
        const QString group = QString::fromUtf8(c.window) == CardAddWindow    ? CardAddParam.Group
                              : QString::fromUtf8(c.window) == CardMarkWindow ? CardMarkParam.Group
                                                                              : CardCntAddParam.Group;
        if (!*c.refusal) {
            EXPECT_EQ(group, QString::fromUtf8(c.group));
        }
        EXPECT_EQ(AisOpenCount, users);
        Modals().reset();
        Boxes().reset();
    }
}

// A closed earlier year, or a count item that names no goods, starts no bill.
TEST_F(CardBillWindowTest, NewBillRefusals)
{
    exec(QStringLiteral("UPDATE MMAisSet SET FClosingFlag = -1"));
    ASSERT_TRUE(LoadAisSettings());
    run(CardAddWindow, QStringLiteral("充值单"), [](CardBillWindow& w) {
        EXPECT_EQ(w.State().ModeWord, CardBillModeBrowse);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("储值卡充值单"));
        EXPECT_TRUE(VbForm::Locked(w.txtField[3]));
    });
    exec(QStringLiteral("UPDATE MMAisSet SET FClosingFlag = 0, FCntIncode = ' X9 '"));
    ASSERT_TRUE(LoadAisSettings());
    Boxes().expect(QStringLiteral("此商品不存在！"));
    Boxes().expect(QStringLiteral("您在[系统设置]中设置的“计次商品编码”无效，不能开单！"));
    run(CardCntAddWindow, QStringLiteral("充次单"), [](CardBillWindow& w) {
        EXPECT_EQ(w.State().CountItem, QStringLiteral("X9"));
        EXPECT_EQ(w.State().ModeWord, CardBillModeBrowse);
        EXPECT_EQ(w.txtField[6]->text(), QString());
    });
    // An account set not yet started has no current period: the window opens with no bill
    // instead of failing over the missing setting.
    exec(QStringLiteral("UPDATE MMAisSet SET FCntIncode = '', FCurrPeriod = NULL"));
    ASSERT_TRUE(LoadAisSettings());
    run(CardCntAddWindow, QStringLiteral("充次单"), [](CardBillWindow& w) {
        EXPECT_EQ(w.State().ModeWord, CardBillModeBrowse);
        click(w.Cmd[1]);
        EXPECT_EQ(w.State().ModeWord, CardBillModeBrowse);
    });
}

// Enter, Down and Up walk each window's chain, passing over hidden controls.
TEST_F(CardBillWindowTest, ChainWalksPerWindowAndKind)
{
    struct Case {
        const char* window;
        const char* name;
        int start;          // the box the walk starts in
        Qt::Key key;
        QStringList path;   // the focused controls after each key
    } cases[] = {
        // A fixed word: Enter in the period box passes over the hidden word list.
        {"FrmCardAdd", "充值单", 1, Qt::Key_Return,
         {"txtField3", "txtField4", "txtField5", "txtField6", "txtField11", "txtField8", "txtField9"}},
        {"FrmCardAdd", "充减单", 1, Qt::Key_Down, {"Combo1", "txtField3", "txtField4"}},
        {"FrmCardAdd", "充值单", 9, Qt::Key_Up,
         {"txtField8", "txtField11", "txtField6", "txtField5", "txtField4", "txtField3", "txtField2", "txtField1",
          "txtField1"}},
        {"FrmCardMark", "增分单", 4, Qt::Key_Return, {"txtField5", "txtField6", "txtField8", "txtField9"}},
        {"FrmCardMark", "增分单", 9, Qt::Key_Up, {"txtField8", "txtField6", "txtField5"}},
        {"FrmCardCntAdd", "充次单", 4, Qt::Key_Return,
         {"txtField5", "txtField6", "txtField7", "txtField11", "txtField8", "txtField9"}},
        // Up from the number passes over the hidden word list to the word box.
        {"FrmCardCntAdd", "充次单", 3, Qt::Key_Up, {"txtField2", "txtField0", "txtField0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.name + " from " + std::to_string(c.start));
        run(QString::fromUtf8(c.window), QString::fromUtf8(c.name), [&](CardBillWindow& w) {
            w.txtField[static_cast<std::size_t>(c.start)]->setFocus();
            QStringList path;
            for (int i = 0; i < c.path.size(); ++i) {
                pressKey(focused(&w), c.key);
                path << focusedName(w);
            }
            EXPECT_EQ(path, c.path);
        });
    }
}

TEST_F(CardBillWindowTest, CodesThatNameNoControl)
{
    run(CardMarkWindow, QStringLiteral("增分单"), [](CardBillWindow& w) {
        Boxes().expect(QStringLiteral("不存在该控件种类!"));
        EXPECT_EQ(w.SetFocusByCode(812), nullptr);
        EXPECT_EQ(Boxes().last().title, MsgBoxDefaultTitle());   // the program's own title
        EXPECT_EQ(focused(&w), w.txtField[5]);
        // Codes of no array in this window, and indexes beyond an array, end a move silently.
        for (int code : {150, 650, 450, 313}) {
            EXPECT_EQ(w.SetFocusByCode(code), nullptr) << code;
        }
        // 确定 though the buttons have no element 2.
        w.SetFocusByCode(703);
        EXPECT_EQ(focused(&w), w.Cmd[3]);
        // A chain that keeps naming hidden controls stops after 100 steps.
        w.Form().setChain({{9, 307, 8}, {307, 308, 0}, {308, 307, 0}});
        w.txtField[9]->setFocus();
        pressEnter(w.txtField[9]);
        EXPECT_EQ(focused(&w), w.txtField[9]);
    });
}

// The card reader's bursts, timed by the injected clock; leaving the box reads the card.
TEST_F(CardBillWindowTest, CardReaderBursts)
{
    run(CardAddWindow, QStringLiteral("充值单"), [this](CardBillWindow& w) {
        QLineEdit* card = w.txtField[5];
        tick = 5;
        typeText(card, QStringLiteral(";000001?"));
        EXPECT_EQ(card->text(), QStringLiteral("000001"));
        EXPECT_TRUE(VbForm::DataChanged(card));
        // Leaving the box reads the card into the display.
        pressEnter(card);
        EXPECT_EQ(focused(&w), w.txtField[6]);
        EXPECT_EQ(w.txtCard[1]->text(), QStringLiteral("王五"));
        EXPECT_EQ(w.txtCard[4]->text(), QStringLiteral("金卡"));
        EXPECT_EQ(w.txtField[12]->text(), QStringLiteral("120.5"));

        w.txtField[5]->setFocus();
        // ";" at :05 and "?" at :06: refused, the box keeps its number.
        typeText(card, QStringLiteral(";00000"));
        tick = 6;
        Boxes().expect(SwipeRefused);
        typeText(card, QStringLiteral("3?"));
        EXPECT_EQ(card->text(), QStringLiteral("000001"));
        EXPECT_EQ(Boxes().last().icon, vbInformation);
        // A digit typed into an empty buffer.
        Boxes().expect(SwipeRefused);
        typeText(card, QStringLiteral("1"));
        // ";?" empties the box and marks it changed.
        typeText(card, QStringLiteral(";?"));
        EXPECT_EQ(card->text(), QString());
        EXPECT_TRUE(VbForm::DataChanged(card));
        // A burst of 20 keys fills the buffer: no message, no number; later swipes are lost
        // until the focus leaves the box and comes back.
        typeText(card, QStringLiteral(";") + QString(18, QLatin1Char('1')) + QStringLiteral("?"));
        typeText(card, QStringLiteral(";000001?"));
        EXPECT_EQ(card->text(), QString());
        w.txtField[6]->setFocus();
        card->setFocus();
        typeText(card, QStringLiteral(";000001?"));
        EXPECT_EQ(card->text(), QStringLiteral("000001"));
        Boxes().expect(Question, vbYes);   // a card is entered: closing asks
    });
}

// The reader's Enter after a refused card stays in the buffer while the focus stays in the card
// box: the next swipe in the same second gives no number, one a second or more after the
// refused swipe's start mark is refused with the message, and the swipe after either is taken.
TEST_F(CardBillWindowTest, TheEnterAfterARefusedCardStaysInTheBuffer)
{
    struct Case {
        int later;               // seconds from the refused swipe to the next one
        const char* message;     // what the next swipe says
    };
    const Case cases[] = {{0, ""}, {1, "请使用读卡器读取会员卡号！"}, {3, "请使用读卡器读取会员卡号！"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.later);
        run(CardAddWindow, QStringLiteral("充值单"), [&](CardBillWindow& w) {
            QLineEdit* card = w.txtField[5];
            tick = 10;
            // the blank card 000003 is refused for its state; the focus stays in the box
            typeText(card, QStringLiteral(";000003?"));
            Boxes().answer(vbOK);
            pressEnter(card);
            EXPECT_EQ(focused(&w), card);
            EXPECT_EQ(card->text(), QString());
            // the refusal's box over the window takes the focus away and gives it back
            for (QEvent::Type type : {QEvent::FocusOut, QEvent::FocusIn}) {
                QFocusEvent focus(type, Qt::ActiveWindowFocusReason);
                QApplication::sendEvent(card, &focus);
            }
            tick = 10 + c.later;
            if (*c.message)
                Boxes().expect(QString::fromUtf8(c.message));
            typeText(card, QStringLiteral(";000001?"));
            EXPECT_EQ(card->text(), QString());
            EXPECT_EQ(Boxes().pending(), 0u);
            typeText(card, QStringLiteral(";000001?"));
            EXPECT_EQ(card->text(), QStringLiteral("000001"));
            pressEnter(card);
            EXPECT_EQ(w.txtCard[1]->text(), QStringLiteral("王五"));
            Boxes().expect(Question, vbYes);
        });
        Boxes().reset();
    }
}

TEST_F(CardBillWindowTest, TypedCardNumbersWhereTheAccountSetAllowsThem)
{
    settings(QStringLiteral("允许键盘输入"), QStringLiteral("启用"));
    run(CardAddWindow, QStringLiteral("充值单"), [](CardBillWindow& w) {
        QLineEdit* card = w.txtField[5];
        EXPECT_FALSE(VbForm::Locked(card));
        typeText(card, QStringLiteral("1a2345678"));
        EXPECT_EQ(card->text(), QStringLiteral("123456"));
        // A short number is padded to the card length when the box is left.
        card->clear();
        typeText(card, QStringLiteral("1"));
        pressEnter(card);
        EXPECT_EQ(card->text(), QStringLiteral("000001"));
        EXPECT_EQ(w.txtCard[1]->text(), QStringLiteral("王五"));
        Boxes().expect(Question, vbYes);
    });
}

// The card read for a bill: refusals empty the box and keep the focus; the password is asked
// on deductions only, by the card number.
TEST_F(CardBillWindowTest, CardRefusalsAndThePassword)
{
    settings(QStringLiteral("允许键盘输入"), QStringLiteral("启用"));
    auto enterCard = [](CardBillWindow& w, const QString& number) {
        w.txtField[5]->setFocus();
        w.txtField[5]->clear();
        typeText(w.txtField[5], number);
        pressEnter(w.txtField[5]);
    };
    run(CardAddWindow, QStringLiteral("减值单"), [&](CardBillWindow& w) {
        Boxes().expect(QStringLiteral("此卡现在的状态为“待售”，不能进行储值！"));
        enterCard(w, QStringLiteral("000003"));
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(w.txtField[5]->text(), QString());
        EXPECT_EQ(focused(&w), w.txtField[5]);

        // Wrong three times.
        for (int round = 0; round < 3; ++round) {
            Modals().expect<frmCardPassWord>([&](frmCardPassWord& p) {
                Boxes().expect(QStringLiteral("输入密码错误！"));
                typeText(&p, QStringLiteral("x"));
                pressEnter(&p);
            });
        }
        enterCard(w, QStringLiteral("000001"));
        EXPECT_EQ(w.txtField[5]->text(), QString());
        EXPECT_EQ(w.txtCard[1]->text(), QString());
        EXPECT_EQ(w.txtField[12]->text(), QString());
        EXPECT_EQ(focused(&w), w.txtField[5]);
        // Cancelled.
        Modals().expect<frmCardPassWord>([&](frmCardPassWord& p) { pressEsc(&p); });
        enterCard(w, QStringLiteral("000001"));
        EXPECT_EQ(w.txtCard[1]->text(), QString());
        // Right.
        Modals().expect<frmCardPassWord>([&](frmCardPassWord& p) {
            typeText(&p, QStringLiteral("abc"));
            pressEnter(&p);
        });
        enterCard(w, QStringLiteral("000001"));
        EXPECT_EQ(w.txtCard[1]->text(), QStringLiteral("王五"));
        EXPECT_EQ(w.txtField[7]->text(), QStringLiteral("500"));
        EXPECT_EQ(focused(&w), w.txtField[6]);
        // No box ever holds the password.
        EXPECT_EQ(w.txtPassword[0]->text(), QString());
        // The entry is abandoned on closing.
        Boxes().expect(Question, vbYes);
    });
    // A top-up reads the same card without the password.
    run(CardAddWindow, QStringLiteral("充值单"), [&](CardBillWindow& w) {
        enterCard(w, QStringLiteral("000001"));
        EXPECT_EQ(w.txtCard[1]->text(), QStringLiteral("王五"));
        Boxes().expect(Question, vbYes);
    });
}

TEST_F(CardBillWindowTest, ADatabaseErrorInTheLookUpEmptiesThePanel)
{
    settings(QStringLiteral("允许键盘输入"), QStringLiteral("不启用"));
    run(CardAddWindow, QStringLiteral("充值单"), [&](CardBillWindow& w) {
        typeText(w.txtField[5], QStringLiteral("000001"));
        pressEnter(w.txtField[5]);
        EXPECT_EQ(w.txtCard[1]->text(), QStringLiteral("王五"));
        exec(QStringLiteral("DROP VIEW Card"));
        w.txtField[5]->setFocus();
        w.txtField[5]->clear();
        typeText(w.txtField[5], QStringLiteral("000001"));
        Boxes().answer(vbOK);
        pressEnter(w.txtField[5]);
        // the step, CR LF and the database's description
        const QStringList lines = Boxes().last().text.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 2) << Boxes().last().text.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("读取会员卡资料失败！"));
        EXPECT_TRUE(lines[1].contains(QStringLiteral("Card"))) << lines[1].toStdString();
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(w.txtCard[1]->text(), QString());
        EXPECT_EQ(w.txtField[12]->text(), QString());
        EXPECT_EQ(focused(&w), w.txtField[5]);
    });
}

// Every key the word list takes starts the bill afresh under the word it then shows, whether or
// not the key changed the word.
TEST_F(CardBillWindowTest, EveryKeyInTheWordListRestartsTheBill)
{
    settings(QStringLiteral("允许键盘输入"), QStringLiteral("不启用"));
    struct Case {
        Qt::Key key;
        const char* word;
        const char* number;
    };
    const Case cases[] = {{Qt::Key_A, "充", "21"}, {Qt::Key_Home, "充", "21"}, {Qt::Key_End, "减", "35"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        run(CardAddWindow, QStringLiteral("充减单"), [&](CardBillWindow& w) {
            typeText(w.txtField[5], QStringLiteral("000001"));
            pressEnter(w.txtField[5]);
            typeText(w.txtField[6], QStringLiteral("50"));
            w.Combo[1]->setFocus();
            QTest::keyClick(w.Combo[1], c.key);
            EXPECT_EQ(w.txtField[2]->text(), QString::fromUtf8(c.word));
            EXPECT_EQ(w.txtField[3]->text(), QString::fromUtf8(c.number));
            EXPECT_EQ(w.txtField[5]->text(), QString());
            EXPECT_EQ(w.txtField[6]->text(), QString());
            EXPECT_EQ(w.txtCard[1]->text(), QString());
            EXPECT_EQ(focused(&w), w.txtField[5]);
        });
    }
}

// The word list restarts the bill under the chosen word; closing asks while something is typed.
TEST_F(CardBillWindowTest, WordListRestartsAndClosingAsks)
{
    settings(QStringLiteral("允许键盘输入"), QStringLiteral("不启用"));
    run(CardAddWindow, QStringLiteral("充减单"), [&](CardBillWindow& w) {
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("充"));
        EXPECT_EQ(w.State().Direction, 1);
        w.txtField[4]->setText(QStringLiteral("2026-03-02"));
        typeText(w.txtField[5], QStringLiteral("000001"));
        pressEnter(w.txtField[5]);
        typeText(w.txtField[6], QStringLiteral("50"));
        w.Combo[1]->setCurrentIndex(1);
        emit w.Combo[1]->activated(1);
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("减"));
        EXPECT_EQ(w.State().Direction, -1);
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("35"));
        EXPECT_EQ(w.txtField[5]->text(), QString());
        EXPECT_EQ(w.txtField[6]->text(), QString());
        EXPECT_EQ(w.txtCard[1]->text(), QString());
        EXPECT_EQ(w.txtField[4]->text(), QStringLiteral("2026-03-02"));
        EXPECT_EQ(w.AmountCaption->text(), QStringLiteral("减值金额："));
        EXPECT_EQ(w.ReceivedCaption->text(), QStringLiteral("实退金额"));
        EXPECT_EQ(focused(&w), w.txtField[5]);
        // Blanks only: nothing to lose.
        typeText(w.txtField[9], QStringLiteral("备注"));
        EXPECT_TRUE(w.ConfirmAbandon());
        EXPECT_TRUE(VbForm::Locked(w.txtField[3]));
        // 保存并新增 while browsing starts a new bill again.
        pressF(&w, 3);
        EXPECT_EQ(w.State().ModeWord, CardBillModeAdd);
        typeText(w.txtField[5], QStringLiteral("000001"));
        Boxes().expect(Question, vbNo);
        pressEsc(&w);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.State().ModeWord, CardBillModeAdd);
        EXPECT_FALSE(VbForm::Locked(w.txtField[3]));
        Boxes().expect(Question, vbYes);
        pressEsc(&w);
        EXPECT_FALSE(w.isVisible());
    });
}

TEST_F(CardBillWindowTest, SpinPeriodAndKeys)
{
    run(CardAddWindow, QStringLiteral("充值单"), [&](CardBillWindow& w) {
        w.txtField[3]->clear();
        w.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);   // the lower arrow
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("1"));
        w.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);
        w.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("0"));

        Boxes().expect(QStringLiteral("F1       帮助   \n\rF3       存盘\n\rF4       选择窗口\n\rF5       向下\n\r"
                                      "F6       向上\r\nF12      开钱箱"));
        pressF(&w, 1);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("帮助"));
        // F2 and F4 do nothing here.
        pressF(&w, 2);
        pressF(&w, 4);
        // F5 with Shift is left to the box.
        pressKey(w.txtField[5], Qt::Key_F5, Qt::ShiftModifier);
        EXPECT_EQ(focused(&w), w.txtField[5]);
        pressF(&w, 5);
        EXPECT_EQ(focused(&w), w.txtField[6]);
        pressF(&w, 6);
        EXPECT_EQ(focused(&w), w.txtField[5]);

        // 全部 browses every period: nothing to show, the period box says so; no new bill
        // starts until 保存并新增 puts the current period back.
        w.PeriodChosen(0);
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("全部"));
        EXPECT_EQ(CardAddParam.Period, QStringLiteral("*"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("储值卡充值单 — 浏览"));
        EXPECT_FALSE(w.StartNewBill());
        click(w.Cmd[1]);
        EXPECT_EQ(CardAddParam.Period, QStringLiteral("202603"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("储值卡充值单 — 增加"));
    });
    run(CardCntAddWindow, QStringLiteral("充次单"), [&](CardBillWindow& w) {
        Boxes().expect(QStringLiteral("F1       帮助   \n\rF2       存盘\n\rF3       选择商品\n\rF4       调阅\r\n"
                                      "F12     开钱箱"));
        pressF(&w, 1);
    });
}

// The points window locks the box its word does not take.
TEST_F(CardBillWindowTest, PointsWordLocksItsBox)
{
    exec(QStringLiteral("UPDATE MMAisSet SET FMarkRule = '自动计算'"));
    ASSERT_TRUE(LoadAisSettings());
    run(CardMarkWindow, QStringLiteral("增减单"), [&](CardBillWindow& w) {
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("增"));
        EXPECT_TRUE(VbForm::Locked(w.txtField[8]));
        EXPECT_FALSE(VbForm::Locked(w.txtField[6]));
        w.Combo[1]->setCurrentIndex(1);
        emit w.Combo[1]->activated(1);
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("减"));
        EXPECT_TRUE(VbForm::Locked(w.txtField[6]));
        EXPECT_FALSE(VbForm::Locked(w.txtField[8]));
    });
}

namespace {

// The goods picker as the count window sees it: a window of the registry whose record
// carries the picked code back.
struct PickerRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString Kind MEMBER Kind)
    Q_PROPERTY(QString Code MEMBER Code)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString StorageNo MEMBER StorageNo)
public:
    QString Mode, Kind, Code, Name, StorageNo;
};
PickerRecord Picker;

} // namespace

// The count item: a fixed item hides its row and the chain passes over it; F3 picks an item
// through the goods picker and goes on to the count.
TEST_F(CardBillWindowTest, CountItemFixedOrPicked)
{
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FSnprc, FBarCode, FGoodsPropertyNo) VALUES "
                        "('S01', '洗车', 20, '690001', 1), ('S02', '打蜡', 35, '690002', 1)"));
    int countRowTop = 0, countCaptionTop = 0;
    settings(QStringLiteral("允许键盘输入"), QStringLiteral("不启用"), QStringLiteral(", FCntIncode = 'S01'"));
    run(CardCntAddWindow, QStringLiteral("充次单"), [&](CardBillWindow& w) {
        EXPECT_EQ(w.txtGoods[0]->text(), QStringLiteral("洗车"));
        EXPECT_EQ(w.txtGoods[1]->text(), QStringLiteral("20"));
        // The whole item row is hidden and the count row takes its place.
        for (QWidget* hidden : {static_cast<QWidget*>(w.txtField[6]), static_cast<QWidget*>(w.txtGoods[0]),
                                static_cast<QWidget*>(w.txtGoods[1])})
            EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
        for (QLabel* hidden : {w.LabGoods[0], w.LabGoods[1], w.LabGoods[3]})
            EXPECT_FALSE(hidden->isVisible()) << hidden->text().toStdString();
        EXPECT_LT(w.txtField[11]->y(), w.txtField[8]->y() - w.txtField[8]->height());
        EXPECT_GT(w.txtField[11]->y(), w.txtField[7]->y() + w.txtField[7]->height());
        EXPECT_GT(w.txtField[7]->y(), w.txtField[5]->y() + w.txtField[5]->height());
        countRowTop = w.txtField[7]->y();
        countCaptionTop = w.LabGoods[2]->y();
        typeText(w.txtField[5], QStringLiteral("000001"));
        pressEnter(w.txtField[5]);
        EXPECT_EQ(w.txtCard[1]->text(), QStringLiteral("王五"));
        EXPECT_EQ(focused(&w), w.txtField[7]);
        Boxes().expect(Question, vbYes);
    });

    settings(QStringLiteral("允许键盘输入"), QStringLiteral("不启用"), QStringLiteral(", FCntIncode = ''"));
    UnregisterWindow(QStringLiteral("dlgGoods"));
    RegisterWindow(QStringLiteral("dlgGoods"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new QDialog(owner); },
        .load = {},
        .record = GadgetRecord(Picker),
    });
    run(CardCntAddWindow, QStringLiteral("充次单"), [&](CardBillWindow& w) {
        EXPECT_TRUE(w.txtField[6]->isVisible());
        for (QLabel* shown : w.LabGoods)
            EXPECT_TRUE(shown->isVisible()) << shown->text().toStdString();
        // With the item row shown, the count stands below it; fixed, it stood in its place.
        EXPECT_EQ(w.txtField[6]->y(), countRowTop);
        EXPECT_EQ(w.LabGoods[0]->y(), countCaptionTop);
        EXPECT_GT(w.txtField[7]->y(), w.txtField[6]->y() + w.txtField[6]->height());
        EXPECT_GT(w.txtField[11]->y(), w.txtField[7]->y() + w.txtField[7]->height());
        w.txtField[6]->setFocus();
        typeText(w.txtField[6], QStringLiteral("69"));
        Modals().expect([&](QWidget& picker) {
            EXPECT_EQ(Picker.Mode, QStringLiteral("获取编码"));
            EXPECT_EQ(Picker.Kind, QStringLiteral("GOODS"));
            EXPECT_EQ(Picker.Code, QStringLiteral("69"));
            Picker.Code = QStringLiteral("690002");   // the operator picks by bar code
            picker.close();
        });
        pressF(&w, 3);
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("S02"));
        EXPECT_EQ(w.txtGoods[0]->text(), QStringLiteral("打蜡"));
        EXPECT_EQ(w.txtGoods[1]->text(), QStringLiteral("35"));
        EXPECT_EQ(focused(&w), w.txtField[7]);
    });
    UnregisterWindow(QStringLiteral("dlgGoods"));
}

#include "cardbillwindow_test.moc"
