// The count-card window as an operator uses it: the item by code or by a further bar code, the
// count priced into the amount due, the amount received held to the card's balance when the card
// pays, the payment kinds with their checks, the save, browsing and the slip.
#include "cardbillwindow_fixture.h"

#include "core/password.h"
#include "users/ui/frmlogin.h"

using namespace cardbillwindow_t;

namespace cardcntaddwindow_t {

class CardCntAddWindowTest : public CardBillWindowTest {
protected:
    void SetUp() override
    {
        CardBillWindowTest::SetUp();
        LoginParam.Clear();
        settings(QStringLiteral("允许键盘输入"), QStringLiteral("不启用"),
                 QStringLiteral(", FDecimalQty = 0, FDecimalJE = 2, FDecimalAvgPrc = 2"));
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FSnprc, FBarCode, FGoodsPropertyNo) VALUES "
                            "('A01', '游泳', 12.5, '690001', 1)"));
        exec(QStringLiteral("INSERT INTO ICGoods_BarCode (FIncode, FBarCode) VALUES ('A01', '690099')"));
        exec(QStringLiteral("UPDATE MMCard SET FMoney = 20, FCntRemain = 0 WHERE FCardNo = '000001'"));
        exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作, 登录密码, 权限) VALUES "
                            "('02', '李四', '系统操作员', ?, 'RYML=T'), ('04', '钱七', '系统操作员', ?, 'QDQX=T')"),
             {MakeStoredPassword(QStringLiteral("lisi")), MakeStoredPassword(QStringLiteral("qd"))});
    }

    void TearDown() override
    {
        LoginParam.Clear();
        CardBillWindowTest::TearDown();
    }

    static void enter(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        typeText(box, text);
        pressEnter(box);
    }

    static void choose(CardBillWindow& w, const QString& kind)
    {
        w.Combo[2]->setCurrentIndex(w.Combo[2]->findText(kind));
        emit w.Combo[2]->activated(w.Combo[2]->currentIndex());
    }

    static void approve(const QString& number, const QString& password)
    {
        Modals().expect<frmLogin>([=](frmLogin& l) {
            typeText(&l, number);
            pressEnter(&l);
            typeText(&l, password);
            pressEnter(&l);
            pressEnter(&l);
        });
    }
};

TEST_F(CardCntAddWindowTest, ItemCountAmountsAndTheCardPaying)
{
    run(CardCntAddWindow, QStringLiteral("充次单"), [&](CardBillWindow& w) {
        enter(w.txtField[5], QStringLiteral("1"));
        EXPECT_EQ(w.GatherType, QStringLiteral("现金"));
        // A further bar code of the item is replaced by its code.
        enter(w.txtField[6], QStringLiteral("690099"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("A01"));
        EXPECT_EQ(w.txtGoods[0]->text(), QStringLiteral("游泳"));
        // With no decimals for counts 2.6 counts 3 uses.
        enter(w.txtField[7], QStringLiteral("2.6"));
        EXPECT_EQ(w.txtField[7]->text(), QStringLiteral("3"));
        EXPECT_EQ(w.txtField[11]->text(), QStringLiteral("37.50"));
        EXPECT_EQ(w.txtField[8]->text(), QStringLiteral("37.50"));
        EXPECT_EQ(w.Text1->text(), QString());
        struct Case {
            const char* received;
            const char* shown;
            const char* onAccount;
        } cases[] = {{"30", "30.00", "7.50"}, {"40", "37.50", ""}, {"0", "", "37.50"}};
        for (const Case& c : cases) {
            enter(w.txtField[8], QString::fromUtf8(c.received));
            EXPECT_EQ(w.txtField[8]->text(), QString::fromUtf8(c.shown)) << c.received;
            EXPECT_EQ(w.Text1->text(), QString::fromUtf8(c.onAccount)) << c.received;
        }
        // The card pays: what is received never exceeds its balance of 20, on any path.
        choose(w, QStringLiteral("储值卡"));
        EXPECT_EQ(w.GatherType, QStringLiteral("储值卡"));
        EXPECT_EQ(w.txtField[8]->text(), QString());
        EXPECT_EQ(w.Text1->text(), QStringLiteral("37.50"));
        Boxes().expect(QStringLiteral("储值卡不能透支！"));
        enter(w.txtField[8], QStringLiteral("37.5"));
        EXPECT_EQ(w.txtField[8]->text(), QStringLiteral("20.00"));
        EXPECT_EQ(w.Text1->text(), QStringLiteral("17.50"));
        enter(w.txtField[11], QStringLiteral("37.5"));
        EXPECT_EQ(w.txtField[8]->text(), QStringLiteral("20"));
        enter(w.txtField[7], QStringLiteral("4"));
        EXPECT_EQ(w.txtField[11]->text(), QStringLiteral("50.00"));
        EXPECT_EQ(w.txtField[8]->text(), QStringLiteral("20"));
        pressF(w.txtField[9], 2);
        EXPECT_EQ(w.State().ModeWord, CardBillModeAdd);
        EXPECT_EQ(w.txtField[7]->text(), QString());

        // Browsed and printed as its slip.
        QString word = QStringLiteral("充");
        QString number = QStringLiteral("1");
        ASSERT_TRUE(w.OpenBill(QString(), QStringLiteral("*"), word, number, 0));
        EXPECT_EQ(w.txtField[7]->text(), QStringLiteral("4"));
        EXPECT_EQ(w.txtField[11]->text(), QStringLiteral("50"));
        EXPECT_EQ(w.txtField[8]->text(), QStringLiteral("20"));
        EXPECT_EQ(w.Text1->text(), QStringLiteral("30.00"));
        EXPECT_EQ(w.txtGoods[0]->text(), QStringLiteral("游泳"));
        EXPECT_EQ(w.GatherType, QString());
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, FSnprc, FQty, FGatheringMoney, FGathering FROM ICCardCntAdd")),
              QStringList{"A01|12.5|4|50|20"});
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FAmount FROM CAGathering ORDER BY FSerialNum")),
              QStringList({"应收|50", "储值卡|-20"}));
    EXPECT_EQ(value(QStringLiteral("SELECT FMoney || '|' || FCntRemain FROM MMCard WHERE FCardNo = '000001'")),
              QStringLiteral("0|4"));
    EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, FQty, FSnprc FROM ICCardCnt")), QStringList{"A01|4|12.5"});
}

// An item that cannot be read is told with the database's description alone, titled 提示, and
// the item boxes keep what they showed.
TEST_F(CardCntAddWindowTest, AnItemThatCannotBeReadShowsTheDatabasesDescription)
{
    run(CardCntAddWindow, QStringLiteral("充次单"), [&](CardBillWindow& w) {
        enter(w.txtField[5], QStringLiteral("1"));
        enter(w.txtField[6], QStringLiteral("A01"));
        EXPECT_EQ(w.txtGoods[0]->text(), QStringLiteral("游泳"));
        exec(QStringLiteral("DROP VIEW Goods_Stock"));
        Boxes().answer(vbOK);
        enter(w.txtField[6], QStringLiteral("690001"));
        ASSERT_EQ(Boxes().boxes().size(), 1u);
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
        EXPECT_FALSE(Boxes().last().text.contains(QStringLiteral("此商品不存在！")));
        EXPECT_TRUE(Boxes().last().text.contains(QStringLiteral("Goods_Stock"))) << Boxes().last().text.toStdString();
        EXPECT_EQ(w.txtGoods[0]->text(), QStringLiteral("游泳"));
        EXPECT_EQ(focused(&w), w.txtField[6]);
        Boxes().expect(Question, vbYes);
    });
}

// Payment kind × card × password × approval → the kind in force and the message.
TEST_F(CardCntAddWindowTest, PaymentKindsAndTheirChecks)
{
    settings(QStringLiteral("允许键盘输入"), QStringLiteral("启用"));
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardTypeNo, FClientNo, FCardState, FPassWord, FMoney, FAddFlag, "
                        "FCountFlag) VALUES ('000005', '1', 'C1', '使用', ?, 50, 0, -1)"),
         {EmptyPasswordMark});
    run(CardCntAddWindow, QStringLiteral("充次单"), [&](CardBillWindow& w) {
        Boxes().expect(QStringLiteral("没有指定储值卡号！"));
        choose(w, QStringLiteral("储值卡"));
        EXPECT_EQ(w.GatherType, QStringLiteral("现金"));
        EXPECT_EQ(w.Combo[2]->currentText(), QStringLiteral("现金"));

        enter(w.txtField[5], QStringLiteral("5"));
        Boxes().expect(QStringLiteral("指定会员卡不能用于结算！"));
        choose(w, QStringLiteral("储值卡"));
        EXPECT_EQ(w.GatherType, QStringLiteral("现金"));

        // The password of the card by its number; a wrong one three times refuses the kind.
        enter(w.txtField[5], QStringLiteral("1"));
        for (int round = 0; round < 3; ++round)
            Modals().expect<frmCardPassWord>([&](frmCardPassWord& p) {
                Boxes().expect(QStringLiteral("输入密码错误！"));
                typeText(&p, QStringLiteral("x"));
                pressEnter(&p);
            });
        choose(w, QStringLiteral("储值卡"));
        EXPECT_EQ(w.GatherType, QStringLiteral("现金"));
        Modals().expect<frmCardPassWord>([&](frmCardPassWord& p) {
            typeText(&p, QStringLiteral("abc"));
            pressEnter(&p);
        });
        choose(w, QStringLiteral("储值卡"));
        EXPECT_EQ(w.GatherType, QStringLiteral("储值卡"));

        // 免单: cancelled, not holding the right, holding it; asked each time.
        Modals().expect<frmLogin>([](frmLogin& l) { pressEsc(&l); });
        choose(w, QStringLiteral("免单"));
        EXPECT_EQ(w.GatherType, QStringLiteral("储值卡"));
        approve(QStringLiteral("02"), QStringLiteral("lisi"));
        Boxes().expect(QStringLiteral("操作员“李四”没有免单结帐权限！"));
        choose(w, QStringLiteral("免单"));
        EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
        EXPECT_EQ(w.GatherType, QStringLiteral("储值卡"));
        approve(QStringLiteral("04"), QStringLiteral("qd"));
        choose(w, QStringLiteral("免单"));
        EXPECT_EQ(w.GatherType, QStringLiteral("免单"));
        EXPECT_EQ(focused(&w), w.txtField[8]);

        // Reading a card starts the payment over in cash.
        enter(w.txtField[5], QStringLiteral("1"));
        EXPECT_EQ(w.GatherType, QStringLiteral("现金"));
        Boxes().expect(Question, vbYes);
    });
}

// Every key in the payment-kind list applies the kind it then shows, once, as a click does.
TEST_F(CardCntAddWindowTest, AKeyInThePaymentKindListAppliesTheKind)
{
    run(CardCntAddWindow, QStringLiteral("充次单"), [&](CardBillWindow& w) {
        enter(w.txtField[5], QStringLiteral("1"));
        enter(w.txtField[6], QStringLiteral("A01"));
        enter(w.txtField[7], QStringLiteral("2"));
        enter(w.txtField[8], QStringLiteral("10"));
        EXPECT_EQ(w.Text1->text(), QStringLiteral("15.00"));
        const auto key = [&](int k) {
            w.Combo[2]->setFocus();
            pressKey(w.Combo[2], k);
            EXPECT_EQ(w.Combo[2]->currentText(), w.GatherType);
            EXPECT_EQ(focused(&w), w.txtField[8]);
        };
        // A key that leaves the list where it is still starts the payment over.
        key(Qt::Key_Left);
        EXPECT_EQ(w.GatherType, QStringLiteral("现金"));
        EXPECT_EQ(w.txtField[8]->text(), QString());
        EXPECT_EQ(w.Text1->text(), QStringLiteral("25.00"));
        enter(w.txtField[8], QStringLiteral("10"));
        key(Qt::Key_End);
        EXPECT_EQ(w.GatherType, QStringLiteral("其它"));
        EXPECT_EQ(w.Text1->text(), QStringLiteral("25.00"));
        // One approval for one key: the kind is not applied twice.
        approve(QStringLiteral("04"), QStringLiteral("qd"));
        key(Qt::Key_PageUp);
        EXPECT_EQ(w.GatherType, QStringLiteral("免单"));
        key(Qt::Key_Home);
        EXPECT_EQ(w.GatherType, QStringLiteral("现金"));
        Boxes().expect(Question, vbYes);
    });
}

// A take-back beyond the uses left is refused whole with the sale's words.
TEST_F(CardCntAddWindowTest, ATakeBackBeyondTheUsesLeftIsRefused)
{
    exec(QStringLiteral("UPDATE MMCard SET FCntRemain = 5 WHERE FCardNo = '000001'"));
    exec(QStringLiteral("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty, FSnprc) VALUES ('000001', 'A01', 2, 12.5)"));
    run(CardCntAddWindow, QStringLiteral("减次单"), [&](CardBillWindow& w) {
        enter(w.txtField[5], QStringLiteral("1"));
        enter(w.txtField[6], QStringLiteral("A01"));
        enter(w.txtField[7], QStringLiteral("3"));
        Boxes().expect(QStringLiteral("计次品项［A01］消费次数超出范围［2］。"));
        click(w.Cmd[3]);
        EXPECT_TRUE(w.isVisible());
        Boxes().expect(Question, vbYes);
    });
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICCardCntAdd")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT FCntRemain FROM MMCard WHERE FCardNo = '000001'")), QStringLiteral("5"));
}

} // namespace cardcntaddwindow_t
