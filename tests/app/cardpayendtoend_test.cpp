// A member card from its type to paying at the front desk, with the real windows driven by
// keys: ADMIN makes a card type in its list, creates a card with the card-creation bill, sells
// it, tops it up and pays a sale with its stored value. And an account set made by the program
// before cards could pay: its card pays once the account set is opened.
#include "app/endtoend_fixture.h"
#include "cards/ui/cardbillwindow.h"
#include "cards/ui/frmcardinit.h"
#include "cards/ui/frmcardsend.h"
#include "masterdata/ui/dlgset.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "sale/ui/frmsales.h"
#include "schema/accountset.h"
#include "schema/cardbilltables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>

using namespace testing_support;

namespace cardpayendtoend_t {

class CardPayEndToEndTest : public EndToEndTest {
protected:
    // A started account set with a warehouse, one item in stock, and cash and stored value as
    // payment kinds; card numbers of 4 digits, typed.
    void arrangeShop()
    {
        exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = -1, FCardLen = 4, FCurrYear = 2026, FCurrPeriod = 202603, "
                            "FGatheringOpt = '现金=T,储值卡=T', FPARAS = '仓库自动选择=T', 读卡规则 = '允许键盘输入', "
                            "FCardPwdRule = '不启用'"));
        exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('001', '前台库')"));
        exec(QStringLiteral("UPDATE MMPos SET FStorageNo = '001'"));
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FSnprcCard, FGoodsPropertyNo, "
                            "FQty, FIamt, FAvgInprc) VALUES ('A01', '可乐', '瓶', 3, 3, 1, 50, 100, 2)"));
        exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt) VALUES ('A01', '001', 50, 100)"));
    }

    // Rings up two of A01 on card 0001 and pays the 6.00 with its stored value; the sale's
    // messages are returned.
    QStringList payBySale()
    {
        Boxes().reset();
        ringUpSale([](FrmSales& w) {
            typeText(&w, QStringLiteral("0001"));
            pressEnter(&w);
            typeText(&w, QStringLiteral("A01"));
            pressEnter(&w);
            pressKeypadPlus(&w);
            typeText(&w, QStringLiteral("A01"));
            pressEnter(&w);
            pressKeypadPlus(&w);
            pay(w, "现金", "0");
            pay(w, "储值卡", "6");
            pressF(&w, 2);
        });
        return Boxes().texts();
    }
};

TEST_F(CardPayEndToEndTest, ACardMadeInTheWindowsPaysASale)
{
    arrangeShop();
    ASSERT_NO_FATAL_FAILURE(startAsAdmin());

    // The card type, with stored value: no window shows the deduction flag.
    openFromMenu<dlgSet>("卡片类型设置", [&](dlgSet& w) {
        Modals().expect<dlgSet_Dlg>([](dlgSet_Dlg& d) {
            d.txtField[0]->setText(QStringLiteral("1"));
            d.txtField[1]->setText(QStringLiteral("金卡"));
            d.txtField[2]->setText(QStringLiteral("100"));
            d.txtField[3]->setText(QStringLiteral("0"));
            click(d.ChkField[0], QPoint(4, d.ChkField[0]->height() / 2));
            pressF(&d, 2);
        });
        Modals().expect<dlgSet_Dlg>([](dlgSet_Dlg& d) { pressEsc(&d); });
        click(w.CmdAdd);
    });
    ASSERT_EQ(rows(QStringLiteral("SELECT FCardTypeNo, FCardType, FAddFlag FROM MMCardType")),
              QStringList({"1|金卡|True"}));

    // One blank card of the type.
    openFromMenu<FrmCardInit>("会员卡初始化", [&](FrmCardInit& w) {
        typeText(&w, QStringLiteral("1"));
        pressEnter(&w);
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("0001"));
        pressEnter(&w);
        EXPECT_EQ(focused(&w), w.Combo[2]);
        typeText(&w, QStringLiteral("1"));
        EXPECT_EQ(w.txtField[7]->text(), QStringLiteral("1"));
        pressEnter(&w);   // the price
        pressEnter(&w);   // the stored value
        pressEnter(&w);
        EXPECT_EQ(focused(&w), w.Cmd[1]);
        pressEnter(&w);   // 保存并新增
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("2"));
    });
    ASSERT_EQ(rows(QStringLiteral("SELECT FCardNo, FCardState, FAddFlag, FDecFlag FROM MMCard")),
              QStringList({"0001|待售|True|True"}));

    // Sold to a new member, paid in cash.
    openFromMenu<FrmCardSend>("会员卡销售", [&](FrmCardSend& w) {
        typeText(&w, QStringLiteral("0001"));
        pressEnter(&w);
        EXPECT_EQ(w.txtField[cardsend::Snprc]->text(), QStringLiteral("100"));
        sellCardTo(w, QStringLiteral("赵六"), QStringLiteral("100"));
        EXPECT_EQ(focused(&w), w.Cmd[1]);
        pressEnter(&w);   // 保存并新增
        EXPECT_EQ(w.txtField[cardsend::SerialNum]->text(), QStringLiteral("2"));
    });
    ASSERT_EQ(rows(QStringLiteral("SELECT FCardState, FClientNo, FMoney, FDecFlag FROM MMCard")),
              QStringList({"使用|0001|0|True"}));

    // Topped up by 50.
    openFromMenu<CardBillWindow>("储值卡充值", [&](CardBillWindow& w) {
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("充"));
        EXPECT_EQ(focused(&w), w.txtField[5]);
        typeText(&w, QStringLiteral("0001"));
        pressEnter(&w);
        EXPECT_EQ(w.txtCard[1]->text(), QStringLiteral("赵六"));
        typeText(&w, QStringLiteral("50"));
        pressEnter(&w);
        pressF(&w, 3);   // 保存并新增
        EXPECT_EQ(w.txtField[5]->text(), QString());
    });
    ASSERT_EQ(rows(QStringLiteral("SELECT FMoney FROM MMCard")), QStringList({"50"}));

    // The sale is paid with the card.
    const QStringList told = payBySale();
    EXPECT_EQ(told, QStringList({QStringLiteral("［销售单］保存成功！")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FCardNo, FCardGathering, FCashGathering FROM ICSales")),
              QStringList({"0001|6|0"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FMoney FROM MMCard")), QStringList({"44"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FAmount FROM CAGathering WHERE FGroup = '储值卡'")),
              QStringList({"储值卡|-6"}));
}

// An account set of the version before cards could pay, whose card type and card were made with
// the old default of the deduction flag (off): opened by the program, its card pays.
TEST_F(CardPayEndToEndTest, ACardOfAnOlderAccountSetPaysOnceItIsOpened)
{
    int before = 0;
    for (const AccountSetArea& area : AccountSetAreas())
        if (area.Steps == &CardCorrectionsSteps)
            before = area.Version - 1;
    ASSERT_GT(before, 0);
    const QString file = home + u'/' + InitialAccountSetName;
    ASSERT_TRUE(QFile::remove(file));
    AccountSetInfo info{QStringLiteral("HYK"), {}, {}};
    info.PosNo = QStringLiteral("1");
    ASSERT_EQ(CreateAccountSetAtVersion(file, info, before), QString());
    arrangeShop();
    exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType, FAddFlag, FCardProperty) "
                        "VALUES ('1', '金卡', -1, '会员卡')"));
    exec(QStringLiteral("INSERT INTO MMClient (FNO, FName) VALUES ('C1', '李四')"));
    // the card-creation bill copied the type's flags
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FCardState, FMoney, FSumMark, FAddFlag, "
                        "FDecFlag) VALUES ('0001', 'C1', '1', '使用', 50, 0, -1, 0)"));
    ASSERT_NO_FATAL_FAILURE(startAsAdmin());

    const QStringList told = payBySale();
    EXPECT_EQ(told, QStringList({QStringLiteral("［销售单］保存成功！")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FCardNo, FCardGathering, FCashGathering FROM ICSales")),
              QStringList({"0001|6|0"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FMoney FROM MMCard")), QStringList({"44"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FDecFlag FROM MMCardType")), QStringList({"True"}));
}

} // namespace cardpayendtoend_t
