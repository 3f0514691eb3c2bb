// The current-account window as an operator uses it: opening by kind and right, the drawer
// rule, the input chain, the payment method with its card and approval, the card box, the
// counterpart, the amount and date checks, and closing.
#include "cashfixture.h"

#include "masterdata/ui/dlgset.h"
#include "platform/vbrt/vbrt.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>

using namespace testing_support;

namespace {


// Bill name × rights → the window as loaded, or the refusal; a refused window is never seen and
// gives its use of the connection back.
TEST_F(CashWindowTest, TheKindAndTheRightDecideWhatOpens)
{
    // Each row pairs a bill name and a rights string with either the refusal the window must give
    // or what the opened window must show; an empty refusal selects the second branch, and the
    // remaining fields are read only there.
    struct Case {
        const char* billName;
        const char* rights;
        const char* refusal;   // "": the window opens
        const char* title;
        const char* nameLabel;
        const char* amountLabel;
        bool cardBox;          // else the supplier code box
        bool methods;          // the payment-method list
        const char* word;
        // The BillDirection the window sets for the kind, 1 or -1 in the rows that open; refused
        // rows carry 0, which is never compared.
        int direction;
        const char* tip;
    };
    // Under the XJSK right, the two settlement names open titled 收款单 with the method list. 储值卡收款单
    // opens titled 会员挂帐结算单 with the member labels. 挂帐结算单 under YSZK alone is refused in the name
    // of 收款单. 储值卡收款单 needs CZKSK even with two other rights present. 付款单 and 进货单 are unknown names
    // even under ALL=T.
    const Case cases[] = {
        {"应收帐款单", "YSZK=T", "", "应收帐款单", "客户名称：", "应收金额：", true, false, "应收", 1, "客户资料"},
        {"现金收款单", "XJSK=T", "", "现金收款单", "客户名称：", "收款金额：", true, false, "现金", -1, "客户资料"},
        {"挂帐结算单", "XJSK=T", "", "收款单", "客户名称：", "收款金额：", true, true, "现金", -1, "客户资料"},
        {"会员挂帐结算单", "XJSK=T", "", "收款单", "客户名称：", "收款金额：", true, true, "现金", -1, "客户资料"},
        {"储值卡收款单", "CZKSK=T", "", "会员挂帐结算单", "会员名称：", "收款金额：", true, false, "储值卡", -1, "会员资料"},
        {"应付帐款单", "YFZK=T", "", "应付帐款单", "供应商名：", "应付金额：", false, false, "应付", -1, "供应商资料"},
        {"现金付款单", "XJFK=T", "", "现金付款单", "供应商名：", "付款金额：", false, false, "付", 1, "供应商资料"},
        {"挂帐结算单", "YSZK=T", "您无“收款单”权限！", "", "", "", false, false, "", 0, ""},
        {"储值卡收款单", "XJSK=T,YSZK=T", "您无“储值卡收款单”权限！", "", "", "", false, false, "", 0, ""},
        {"现金付款单", "YFZK=T", "您无“现金付款单”权限！", "", "", "", false, false, "", 0, ""},
        {"付款单", "ALL=T", "制定单据名称错误！", "", "", "", false, false, "", 0, ""},
        {"进货单", "ALL=T", "制定单据名称错误！", "", "", "", false, false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.billName) + " " + c.rights);
        G().OperatorRights = u8(c.rights);
        // Taken before each opening, so that the check after the case proves the window's use of
        // the connection is given back, whether it was shown or refused.
        const qint32 users = AisOpenCount;
        if (*c.refusal) {
            // The refusal box is queued before opening, because the refusal is raised while the
            // window loads.
            Boxes().expect(u8(c.refusal));
            EXPECT_EQ(open(u8(c.billName)), OpenOutcome::Refused);
            EXPECT_EQ(Boxes().last().icon, vbCritical);
            EXPECT_EQ(Boxes().last().title, u8("Korvex软件"));
            // A refusal leaves the window's parameter record in mode ERROR.
            EXPECT_EQ(GatherBillParam.Mode, u8("ERROR"));
        } else {
            EXPECT_EQ(open(u8(c.billName), [&](CashBillWindow& w) {
                EXPECT_EQ(w.LblBillName->text(), u8(c.title));
                EXPECT_EQ(w.windowTitle(), u8(c.title) + u8(" - 开单"));
                EXPECT_EQ(w.lblName->text(), u8(c.nameLabel));
                EXPECT_EQ(w.lblAmount->text(), u8(c.amountLabel));
                // The card box and the supplier code box are never both visible: each kind shows
                // exactly one of them.
                EXPECT_EQ(w.txtField[9]->isVisible(), c.cardBox);
                EXPECT_EQ(w.txtField[5]->isVisible(), !c.cardBox);
                EXPECT_EQ(w.PayFrame->isVisible(), c.methods);
                EXPECT_EQ(w.txtField[2]->text(), u8(c.word));
                EXPECT_EQ(w.st.BillDirection, c.direction);
                EXPECT_EQ(w.Cmd[2]->toolTip(), u8(c.tip));
                EXPECT_EQ(w.txtField[8]->text(), u8("张三"));
                EXPECT_EQ(w.txtField[1]->text(), u8("202603"));
                EXPECT_EQ(w.txtField[4]->text(), today());
                // The number box stays editable after loading, which the spinner and chain tests
                // rely on.
                EXPECT_FALSE(VbForm::Locked(w.txtField[3]));
                EXPECT_EQ(w.Buttons[u8("保存")]->toolTip(), u8("保存") + u8(c.billName));
                // While the window is shown it holds exactly one more use of the connection than
                // before.
                EXPECT_EQ(AisOpenCount, users + 1);
            }),
                      OpenOutcome::Shown);
        }
        // After the close or the refusal the count is back where it started.
        EXPECT_EQ(AisOpenCount, users);
        // Clears queued and recorded boxes so that a leftover expectation cannot match in the next
        // case.
        Boxes().reset();
    }
}

TEST_F(CashWindowTest, TheDrawerButtonFollowsItsSettingForCashReceiptsAndSettlementsOnly)
{
    // shown is whether the 钱箱 toolbar button is visible after loading.
    struct Case {
        const char* billName;
        const char* rule;
        bool shown;
    };
    // Only 现金收款单 and 挂帐结算单 show the button, and only when the rule reads exactly 启用. Any other
    // text, such as 不启用 or 其它, hides it, and every other kind hides it even under 启用.
    const Case cases[] = {
        {"现金收款单", "启用", true},   {"现金收款单", "不启用", false}, {"挂帐结算单", "启用", true},
        {"挂帐结算单", "其它", false},  {"应收帐款单", "启用", false},   {"储值卡收款单", "启用", false},
        {"现金付款单", "启用", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.billName) + " " + c.rule);
        // The rule is written before opening because the window reads it while it loads.
        settings(QStringLiteral("FDoorRule = '") + u8(c.rule) + u'\'');
        open(u8(c.billName), [&](CashBillWindow& w) {
            EXPECT_EQ(w.Buttons[u8("钱箱")]->isVisible(), c.shown);
            // F12 opens the drawer only while the button is shown; a hidden one does nothing.
            if (!c.shown)
                pressF(&w, 12);
        });
    }
}

// Enter, Down and Up along the chain: the hidden one of card box and code box is passed over.
TEST_F(CashWindowTest, TheChainPassesOverTheHiddenCounterpartBox)
{
    // start is the chain code handed to SetFocusByCode; path lists the objectName expected to hold
    // the focus after each key press.
    struct Case {
        const char* billName;
        int start;
        Qt::Key key;
        QStringList path;
    };
    // A cash receipt hides the code box, so Enter from the number box runs date 4, card 9, amount
    // 6, 7, then the buttons. 应付帐款单 hides the card box instead, so its chain goes 4, 5, 6. Up
    // walks the same chain backwards.
    const Case cases[] = {
        {"现金收款单", 3, Qt::Key_Return,
         {"txtField4", "txtField9", "txtField6", "txtField7", "Cmd1", "Cmd3", "Cmd0"}},
        {"应付帐款单", 4, Qt::Key_Return, {"txtField5", "txtField6", "txtField7"}},
        {"应付帐款单", 7, Qt::Key_Up, {"txtField6", "txtField5", "txtField4", "txtField3"}},
        {"现金收款单", 6, Qt::Key_Down, {"txtField7", "Cmd1"}},
        // The number box leads back to the hidden word list, which passes on to the word box.
        {"现金收款单", 3, Qt::Key_Up, {"txtField2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.billName) + " " + std::to_string(c.start));
        open(u8(c.billName), [&](CashBillWindow& w) {
            // Focus is placed by chain code, not by widget index, so the walk starts where the
            // window's own chain would.
            w.SetFocusByCode(c.start);
            for (const QString& expected : c.path) {
                // Once the walk reaches a button, Down stands in for Enter so the chain keeps
                // moving without the button being pressed.
                if (c.key == Qt::Key_Return && focusName(w).startsWith(u"Cmd"))
                    pressKey(&w, Qt::Key_Down);   // Enter on a button presses it
                else
                    pressKey(&w, c.key);
                EXPECT_EQ(focusName(w), expected);
            }
        });
    }
}

TEST_F(CashWindowTest, AnUnknownKindOfControlStopsTheChainWithItsMessage)
{
    open(u8("现金收款单"), [&](CashBillWindow& w) {
        Boxes().expect(u8("不存在该控件种类!"));
        // Code 800 is no kind of control the chain knows, so SetFocusByCode shows the queued
        // message and returns nullptr instead of a widget.
        EXPECT_EQ(w.SetFocusByCode(800), nullptr);
        // F5 with Shift held moves nothing.
        w.SetFocusByCode(6);
        // Shift with F5 must not act as the plain F5 move, so the focus stays on the amount box.
        pressKey(&w, Qt::Key_F5, Qt::ShiftModifier);
        EXPECT_EQ(focusName(w), u8("txtField6"));
    });
}

TEST_F(CashWindowTest, ASettlementStartsUnderCashAndEachMethodProposesItsNumber)
{
    // Distinct counters for the 现金 and 支票 groups, number 12 against 3, make it visible which group
    // a proposed number came from.
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 5, FNumNext = 12 WHERE FBillType = '收款单' AND FGroup = '现金'"));
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 5, FNumNext = 3 WHERE FBillType = '收款单' AND FGroup = '支票'"));
    open(u8("挂帐结算单"), [&](CashBillWindow& w) {
        // A settlement opens under 现金 and proposes that group's next serial 5 and next number 12.
        EXPECT_EQ(w.Combo[2]->currentText(), u8("现金"));
        EXPECT_EQ(w.txtField[0]->text(), u8("5"));
        EXPECT_EQ(w.txtField[3]->text(), u8("12"));
        w.Combo[2]->setCurrentText(u8("支票"));
        // PaymentMethodStep applies the combo choice as the window does. The word box takes the
        // method name, the number box takes 支票's next number 3, and the focus moves on to the
        // amount.
        w.PaymentMethodStep();
        EXPECT_EQ(w.txtField[2]->text(), u8("支票"));
        EXPECT_EQ(w.txtField[3]->text(), u8("3"));
        EXPECT_EQ(focusName(w), u8("txtField6"));
    });
}

// Method × card × approval → the word taken, or the refusal and the previous method again.
TEST_F(CashWindowTest, StoredValueAndFreeBillsAskForTheirCardOrApproval)
{
    // 07 has only SERVER=T, 08 has QDQX=T and 09 has ALL=T. The free-bill steps below show QDQX or
    // ALL grants 免单 and SERVER does not.
    addApprover(QStringLiteral("07"), u8("钱七"), QStringLiteral("SERVER=T"));
    addApprover(QStringLiteral("08"), u8("孙八"), QStringLiteral("QDQX=T"));
    addApprover(QStringLiteral("09"), u8("周九"), QStringLiteral("ALL=T"));
    open(u8("挂帐结算单"), [&](CashBillWindow& w) {
        // Sets the combo, then runs the step the window runs after a choice, so each choice is
        // judged against the current card and approval.
        auto choose = [&](const char* method) {
            w.Combo[2]->setCurrentText(u8(method));
            w.PaymentMethodStep();
        };
        // No card yet.
        Boxes().expect(u8("没有指定储值卡号！"));
        // Without a card, choosing 储值卡 is refused and both the combo and the word box roll back to
        // 现金.
        choose("储值卡");
        EXPECT_EQ(w.Combo[2]->currentText(), u8("现金"));
        EXPECT_EQ(w.txtField[2]->text(), u8("现金"));

        // A card that may not hold stored value.
        w.txtField[9]->setText(QStringLiteral("000003"));
        // Card 000003 is read as a valid card, but its kind may not settle, which is refused only
        // when 储值卡 is chosen.
        EXPECT_TRUE(w.ValidateControl(w.txtField[9]));
        Boxes().expect(u8("指定会员卡不能用于结算！"));
        choose("储值卡");
        EXPECT_EQ(w.txtField[2]->text(), u8("现金"));

        // A card that may: accepted.
        w.txtField[9]->setText(QStringLiteral("000001"));
        EXPECT_TRUE(w.ValidateControl(w.txtField[9]));
        // A card that is read shows its stored balance, 200 for 000001, in txtCard[0].
        EXPECT_EQ(w.txtCard[0]->text(), u8("200"));
        choose("储值卡");
        EXPECT_EQ(w.txtField[2]->text(), u8("储值卡"));
        // Reading a card again sets the method back to cash.
        VbForm::SetDataChanged(w.txtField[9], true);
        EXPECT_TRUE(w.ValidateControl(w.txtField[9]));
        EXPECT_EQ(w.txtField[2]->text(), u8("现金"));
        EXPECT_EQ(w.Combo[2]->currentText(), u8("现金"));

        // A free bill: cancelled, approved without the right, approved with it.
        auto approve = [&](const char* no) {
            Modals().expect<frmLogin>([no](frmLogin& l) {
                if (!*no) {
                    pressEsc(&l);
                    return;
                }
                typeText(&l, QString::fromUtf8(no));
                pressEnter(&l);
                pressEnter(&l);
                pressEnter(&l);
            });
        };
        // A cancelled approval keeps 现金.
        approve("");
        choose("免单");
        EXPECT_EQ(w.txtField[2]->text(), u8("现金"));
        approve("07");
        Boxes().expect(u8("操作员“钱七”没有免单权限！"));
        // 07 signs in but lacks the right: the refusal names the operator, is titled 提示, and puts
        // the combo back.
        choose("免单");
        EXPECT_EQ(Boxes().last().title, u8("提示"));
        EXPECT_EQ(w.Combo[2]->currentText(), u8("现金"));
        approve("08");
        choose("免单");
        // With 08 the method is taken and the approver's name is kept in st.Approver for the bill.
        EXPECT_EQ(w.txtField[2]->text(), u8("免单"));
        EXPECT_EQ(w.st.Approver, u8("孙八"));
        approve("09");
        // A later approval replaces the earlier approver.
        choose("免单");
        EXPECT_EQ(w.st.Approver, u8("周九"));
    });
}

TEST_F(CashWindowTest, TheCardPasswordGuardsTheStoredValueMethod)
{
    // With 启用, choosing 储值卡 for a read card first asks for the card's password.
    settings(QStringLiteral("FCardPwdRule = '启用'"));
    open(u8("挂帐结算单"), [&](CashBillWindow& w) {
        w.txtField[9]->setText(QStringLiteral("000001"));
        EXPECT_TRUE(w.ValidateControl(w.txtField[9]));
        // Esc on the password dialog refuses the method, so the word stays 现金.
        Modals().expect<frmCardPassWord>([](frmCardPassWord& d) { pressEsc(&d); });
        w.Combo[2]->setCurrentText(u8("储值卡"));
        w.PaymentMethodStep();
        EXPECT_EQ(w.txtField[2]->text(), u8("现金"));
        // Typing abc and pressing Enter is accepted for card 000001, and the method is taken.
        Modals().expect<frmCardPassWord>([](frmCardPassWord& d) {
            typeText(&d, QStringLiteral("abc"));
            pressEnter(&d);
        });
        w.Combo[2]->setCurrentText(u8("储值卡"));
        w.PaymentMethodStep();
        EXPECT_EQ(w.txtField[2]->text(), u8("储值卡"));
    });
}

// Card number × kind → taken over (client and balance shown) or refused with the boxes emptied.
TEST_F(CashWindowTest, TheCardBoxReadsAndChecksTheCard)
{
    struct Case {
        const char* billName;
        const char* card;
        const char* refusal;
        const char* client;
        const char* name;
    };
    // 000001 and 000003 are taken on a cash receipt, 000002 is refused as lost and 999999 as not
    // initialised. Under 储值卡收款单, 000003 is refused because its card type may not hold stored
    // value.
    const Case cases[] = {
        {"现金收款单", "000001", "", "C1", "王五"},
        {"现金收款单", "000002", "此卡现在的状态为“挂失”，不能进行消费！", "", ""},
        {"现金收款单", "999999", "此卡没有初始化！", "", ""},
        {"现金收款单", "000003", "", "C2", "赵六"},
        {"储值卡收款单", "000003", "此卡类型为：‘折扣卡’被设置为不能储值！", "", ""},
        {"储值卡收款单", "000001", "", "C1", "王五"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.billName) + " " + c.card);
        open(u8(c.billName), [&](CashBillWindow& w) {
            // A code preset in the box shows the effect of each read: a refusal empties it and an
            // accepted card replaces it with the card's client.
            w.txtField[5]->setText(QStringLiteral("C9"));
            w.SetFocusByCode(9);
            typeText(&w, u8(c.card));
            if (*c.refusal)
                Boxes().expect(u8(c.refusal));
            pressEnter(&w);
            // A refusal keeps the focus on the card box for another try; an accepted card moves on
            // to the amount box.
            EXPECT_EQ(focusName(w), *c.refusal ? u8("txtField9") : u8("txtField6"));
            EXPECT_EQ(w.txtField[9]->text(), *c.refusal ? QString() : u8(c.card));
            EXPECT_EQ(w.txtField[5]->text(), u8(c.client));
            EXPECT_EQ(w.DBCombo[0]->currentText(), u8(c.name));
        });
    }
}

TEST_F(CashWindowTest, ACardSwipeFillsTheCardBoxWhenTypingIsNotAllowed)
{
    // 只允许刷卡 locks the card box against typing, so only a reader's input fills it.
    settings(QStringLiteral("读卡规则 = '只允许刷卡'"));
    // tick is never changed, so every clock reading gives the same moment while the swipe is
    // typed.
    int tick = 0;
    vb::ScopedClock clock{vb::ClockFunction([&tick] {
        return QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0)).addSecs(tick);
    })};
    open(u8("现金收款单"), [&](CashBillWindow& w) {
        EXPECT_TRUE(VbForm::Locked(w.txtField[9]));
        w.SetFocusByCode(9);
        // The swipe arrives as keys framed by ; and ?, and the box keeps only the number between
        // them.
        typeText(&w, QStringLiteral(";000001?"));
        EXPECT_EQ(w.txtField[9]->text(), QStringLiteral("000001"));
        pressEnter(&w);
        EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("C1"));
        // A key typed by hand is refused.
        w.SetFocusByCode(9);
        Boxes().expect(u8("请使用读卡器读取会员卡号！"));
        // A single key typed by hand into the locked box is refused with the reader message.
        typeText(&w, QStringLiteral("5"));
    });
}

TEST_F(CashWindowTest, TheCounterpartIsFoundByCodeOrName)
{
    open(u8("应付帐款单"), [&](CashBillWindow& w) {
        w.SetFocusByCode(5);
        typeText(&w, QStringLiteral("S9"));
        Boxes().expect(u8("没有此供应商！"));
        // The unknown code S9 is refused under the title 提示; the box is emptied and the focus
        // stays for a new code.
        pressEnter(&w);
        EXPECT_EQ(Boxes().last().title, u8("提示"));
        EXPECT_EQ(w.txtField[5]->text(), QString());
        EXPECT_EQ(focusName(w), u8("txtField5"));
        typeText(&w, QStringLiteral("S1"));
        pressEnter(&w);
        // A known supplier code fills the name combo and moves the focus on to the amount.
        EXPECT_EQ(w.DBCombo[0]->currentText(), u8("供货商甲"));
        EXPECT_EQ(focusName(w), u8("txtField6"));
    });
    open(u8("现金收款单"), [&](CashBillWindow& w) {
        w.DBCombo[0]->setEditText(u8("赵六"));
        // The search also runs backwards: a known customer name typed into the name combo finds
        // the code C2.
        EXPECT_TRUE(w.ValidateControl(w.DBCombo[0]));
        EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("C2"));
        w.DBCombo[0]->setEditText(u8("无名"));
        Boxes().expect(u8("没有此客户！"));
        // An unknown name fails validation and empties the code box.
        EXPECT_FALSE(w.ValidateControl(w.DBCombo[0]));
        EXPECT_EQ(w.txtField[5]->text(), QString());
    });
    // A database error says so and leaves the code and the name as they are.
    open(u8("应付帐款单"), [&](CashBillWindow& w) {
        w.txtField[5]->setText(QStringLiteral("S1"));
        ASSERT_TRUE(w.ValidateControl(w.txtField[5]));
        // Dropping the customer table makes the next lookup fail in the database rather than find
        // no row.
        exec(QStringLiteral("DROP TABLE MMCust"));
        w.txtField[5]->setText(QStringLiteral("S9"));
        // The error text is not fixed, so any box is answered with vbOK.
        Boxes().answer(vbOK);
        EXPECT_FALSE(w.ValidateControl(w.txtField[5]));
        EXPECT_EQ(Boxes().last().title, u8("提示"));
        // After the failed lookup the typed code S9 and the name from S1 are both kept, unlike the
        // not-found case, which empties the box.
        EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("S9"));
        EXPECT_EQ(w.DBCombo[0]->currentText(), u8("供货商甲"));
    });
}

// Owed 110.40 + 28.80 and paid 139.20: the open payables that 往来帐 lists leave the settled
// supplier out, and picking the open one (10.10 + 20.20 owed) fills the bill with its amount.
TEST_F(CashWindowTest, TheBalancesPickerListsNoSupplierWhoseAmountsCancel)
{
    // Registers the master-data windows so that 往来帐 can open the dlgSet list.
    registerMasterDataWindows();
    exec(QStringLiteral("INSERT INTO MMCust (FNO, FName) VALUES ('S2', '供货商乙')"));
    // S1's rows sum to zero (-110.40 - 28.80 + 139.20) and drop out of the list; S2 is owed -10.10
    // - 20.20 = -30.30 with no payment, so only S2 remains.
    exec(QStringLiteral("INSERT INTO CAPayment (FSerialNum, FPeriod, FGroup, FNum, FCustNo, FAmount) VALUES "
                        "(1, 202603, '应付', '1', 'S1', -110.40), (2, 202603, '应付', '2', 'S1', -28.80), "
                        "(3, 202603, '付', '1', 'S1', 139.20), (4, 202603, '应付', '3', 'S2', -10.10), "
                        "(5, 202603, '应付', '4', 'S2', -20.20)"));
    bool listed = false;
    open(u8("现金付款单"), [&](CashBillWindow& w) {
        Modals().expect<dlgSet>([&](dlgSet& list) {
            listed = true;
            // TextMatrix counts the fixed header rows, which is why the model index below
            // subtracts FixedRows() to reach the same cell.
            ASSERT_EQ(list.RowCount(), 1);
            EXPECT_EQ(QStringList({list.TextMatrix(2, 1), list.TextMatrix(2, 2), list.TextMatrix(2, 3)}),
                      QStringList({QStringLiteral("S2"), u8("供货商乙"), QStringLiteral("-30.3")}));
            const QAbstractItemModel* m = list.HFG->model();
            // A double-click on the row picks it and closes the list.
            doubleClick(list.HFG->viewport(), list.HFG->visualRect(m->index(2 - list.FixedRows(), 2)).center());
        });
        // The toolbar action is clicked through its widget so the click takes the same path an
        // operator's would.
        click(w.ToolBar->widgetForAction(w.Buttons[u8("往来帐")]));
        EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("S2"));
        EXPECT_EQ(w.DBCombo[0]->currentText(), u8("供货商乙"));
        // The bill takes the listed balance with its sign turned, 30.3 for -30.3, and the focus is
        // left on the amount.
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("30.3"));
        EXPECT_EQ(focusName(w), u8("txtField6"));
    });
    EXPECT_TRUE(listed);
}

// The amount box: written with the amount places, emptied for 0; under 储值卡 a negative amount
// and one above the card's balance are refused.
TEST_F(CashWindowTest, TheAmountIsCheckedAgainstTheCardUnderStoredValue)
{
    struct Case {
        const char* billName;
        const char* typed;
        const char* message;
        const char* shown;
    };
    // Cash amounts are written with two places (1234.5 becomes 1234.50, -5 becomes -5.00), and 0
    // empties the box. Under 储值卡收款单 card 000001 holds 200, so 200 passes, while 200.01 overdraws
    // and -5 is below zero; both are refused, the box is emptied and the focus stays.
    const Case cases[] = {
        {"现金收款单", "1234.5", "", "1234.50"},
        {"现金收款单", "0", "", ""},
        {"现金收款单", "-5", "", "-5.00"},
        {"储值卡收款单", "200", "", "200.00"},
        {"储值卡收款单", "200.01", "会员卡储值金额为：200, 不能透支！", ""},
        {"储值卡收款单", "-5", "金额不能小于零！", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.billName) + " " + c.typed);
        open(u8(c.billName), [&](CashBillWindow& w) {
            // The card is read in every row so that the stored-value rows have a balance to check
            // the amount against.
            w.txtField[9]->setText(QStringLiteral("000001"));
            ASSERT_TRUE(w.ValidateControl(w.txtField[9]));
            w.SetFocusByCode(6);
            typeText(&w, u8(c.typed));
            if (*c.message)
                Boxes().expect(u8(c.message));
            pressEnter(&w);
            EXPECT_EQ(w.txtField[6]->text(), u8(c.shown));
            EXPECT_EQ(focusName(w), *c.message ? u8("txtField6") : u8("txtField7"));
        });
    }
}

TEST_F(CashWindowTest, AnImpossibleDateGivesTodayAndKeepsTheFocus)
{
    open(u8("现金收款单"), [&](CashBillWindow& w) {
        w.SetFocusByCode(4);
        // The text is set directly to a day that does not exist in its month, so only the date
        // check can catch it.
        w.txtField[4]->setText(QStringLiteral("2006-02-30"));
        Boxes().expect(u8("输入单据日期无效。"));
        pressEnter(&w);
        // The impossible date is replaced with today, and the focus stays on the date box.
        EXPECT_EQ(w.txtField[4]->text(), today());
        EXPECT_EQ(focusName(w), u8("txtField4"));
        // Slashes and unpadded month and day are accepted and rewritten in the yyyy-MM-dd form.
        w.txtField[4]->setText(QStringLiteral("2026/3/5"));
        pressEnter(&w);
        EXPECT_EQ(w.txtField[4]->text(), QStringLiteral("2026-03-05"));
    });
}

TEST_F(CashWindowTest, TheSpinnerStepsTheNumberNeverBelowZero)
{
    open(u8("现金收款单"), [&](CashBillWindow& w) {
        w.txtField[3]->setText(QStringLiteral("1"));
        // Each change of the bar's value steps the number by one; 1 goes to 2.
        w.VScroll1->setValue(1);
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("2"));
        // The bar is set back to 0 after every step, so each repeated -1 is a fresh change. Three
        // steps down from 2 would reach -1, but the number stops at 0.
        w.VScroll1->setValue(-1);
        w.VScroll1->setValue(-1);
        w.VScroll1->setValue(-1);
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("0"));
        EXPECT_EQ(w.VScroll1->value(), 0);
    });
}

TEST_F(CashWindowTest, ClosingAsksOnlyForABillWithAmountAndCounterpart)
{
    open(u8("现金收款单"), [&](CashBillWindow& w) {
        w.txtField[6]->setText(QStringLiteral("10"));
        w.close();   // an amount alone: no question
        EXPECT_FALSE(w.isVisible());
    });
    open(u8("现金收款单"), [&](CashBillWindow& w) {
        w.txtField[6]->setText(QStringLiteral("10"));
        w.txtField[5]->setText(QStringLiteral("C1"));
        // With both an amount and a counterpart the window asks first; answering vbNo keeps it
        // open and leaves the bill as it was.
        Boxes().expect(u8("放弃本单据的保存吗？"), vbNo);
        w.close();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(Boxes().last().title, u8("提示"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("10"));
        Boxes().expect(u8("放弃本单据的保存吗？"), vbYes);
        // Esc closes through the same question, and vbYes lets the window go.
        pressEsc(&w);
        EXPECT_FALSE(w.isVisible());
    });
}

TEST_F(CashWindowTest, AClosedEarlierYearStartsNoBill)
{
    // -1 marks the account set as an earlier year's. The window still opens after the message, but
    // the amount box is locked and no operator is filled in.
    settings(QStringLiteral("FClosingFlag = -1"));
    Boxes().expect(u8("本帐套为往年数据，不能进行收款操作。"));
    open(u8("应收帐款单"), [&](CashBillWindow& w) {
        EXPECT_TRUE(VbForm::Locked(w.txtField[6]));
        EXPECT_EQ(w.txtField[8]->text(), QString());
        // No bill was started, so the save button keeps its caption as built.
        EXPECT_EQ(w.Buttons[u8("保存")]->text(), u8(" 保存 "));
    });
}

TEST_F(CashWindowTest, F1ShowsTheKeys)
{
    open(u8("现金收款单"), [&](CashBillWindow& w) {
        // F1 lists the keys in one box, each name padded to the same column and the lines joined
        // with CRLF.
        Boxes().expect(u8("F1       帮助   \r\nF3       存盘\r\nF4       选择窗口\r\nF5       向下\r\nF6       向上\r\n"
                          "F12      开钱箱"));
        pressF(&w, 1);
        EXPECT_EQ(Boxes().last().title, u8("帮助"));
    });
}

} // namespace
