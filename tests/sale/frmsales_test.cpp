// The sale window as a cashier uses it: opening in its bill kinds, a new sale and its number,
// item and card entry, the payment panel and the customer display.
#include "cards/ui/frmcardpassword.h"
#include "common/layoutcheck.h"
#include "core/password.h"
#include "platform/device/serialport.h"
#include "platform/ui/windowregistry.h"
#include "sale/ui/frmsales.h"
#include "sale/salesparam.h"
#include "sale/salefixture.h"
#include "schema/accountset_fixture.h"
#include "users/ui/frmlogin.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

using namespace testing_support;

namespace {


TEST_F(SaleWindowTest, RefusesUnknownKindsAndMissingRights)
{
    struct Case {
        const char* bill;
        const char* rights;
        const char* text;
    } cases[] = {
        {"宾客消费退单", "ALL=T", "制定单据名称错误！\r\n"},
        {"销售退货单", "XSD=T", "您无“销售退货单”权限！\r\n"},
        {"-销售退货单", "XSD=T", "您无“商品退货”权限！\r\n"},
        {"积分兑换单", "XSD=T", "您无“积分兑换单”权限！\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bill);
        G().OperatorRights = QString::fromUtf8(c.rights);
        Boxes().expect(QString::fromUtf8(c.text));
        EXPECT_EQ(open(c.bill), OpenOutcome::Refused);
        EXPECT_EQ(Boxes().last().title, QString::fromUtf8(c.bill));
        EXPECT_EQ(SalesParam.Mode, QStringLiteral("ERROR"));
        EXPECT_EQ(AisOpenCount, 0);   // the refused window gave the connection back
    }
}

// The grid shows its header row with the bill kind's headings, and its columns span the grid,
// also with the points column shown.
TEST_F(SaleWindowTest, TheGridShowsItsHeadingsAndSpansItsWidth)
{
    const struct {
        const char* bill;
        QStringList headings;   // of the shown columns, left to right
    } cases[] = {
        {"销售单", {"标记", "编码", "名称", "计量单位", "单价", "数量", "金额", "备注"}},
        {"积分兑换单", {"标记", "编码", "名称", "计量单位", "数量", "备注"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bill);
        EXPECT_EQ(open(c.bill, [&](FrmSales& w) {
                      QHeaderView* header = w.FG->horizontalHeader();
                      const auto shown = [&] {
                          QStringList headings;
                          int width = 0;
                          for (int col = 0; col < w.FG->model()->columnCount(); ++col) {
                              if (w.FG->isColumnHidden(col) || w.FG->columnWidth(col) == 0)
                                  continue;
                              headings << w.FG->model()->headerData(col, Qt::Horizontal).toString();
                              width += w.FG->columnWidth(col);
                          }
                          EXPECT_EQ(width, w.FG->viewport()->width());
                          return headings;
                      };
                      EXPECT_EQ(shown(), c.headings);
                      // The header row stands inside the grid, where nothing covers it.
                      ASSERT_TRUE(header->isVisible());
                      EXPECT_GE(header->y(), 0);
                      const QPoint name(header->sectionViewportPosition(2) + 4, header->height() / 2);
                      QWidget* atName = QApplication::widgetAt(header->viewport()->mapToGlobal(name));
                      EXPECT_TRUE(atName == header->viewport() || atName == header)
                          << (atName ? atName->metaObject()->className() : "nothing");
                      if (QString::fromUtf8(c.bill) == u"销售单") {
                          click(w.ToolBar->widgetForAction(w.Buttons[QStringLiteral("积分显示")]));
                          EXPECT_EQ(shown(), c.headings + QStringList{"积分"});
                      }
                  }),
                  OpenOutcome::Shown);
    }
}

TEST_F(SaleWindowTest, NewSaleGetsItsNumberAndDefaults)
{
    exec(QStringLiteral("UPDATE MMPos SET FBillNo = ?"), {QStringLiteral("XS-01-") + today() + QStringLiteral("0009")});
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("销售单 - 开单"));
        EXPECT_EQ(w.LblBillName->text(), QStringLiteral("销售单"));
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("202603"));
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("销"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("XS-01-") + today() + QStringLiteral("0010"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("1"));
        EXPECT_EQ(w.txtField[12]->text(), QStringLiteral("张三"));
        EXPECT_EQ(w.txtField[19]->text(), QStringLiteral("01"));
        EXPECT_EQ(w.txtField[15]->text(), QStringLiteral("100"));   // price type 折扣
        EXPECT_EQ(w.txtField[4]->text().left(10), vb::Date().toString(QStringLiteral("yyyy-MM-dd")));
        // The default payment ticks cash, which takes the unpaid amount.
        EXPECT_TRUE(kind(w, GatherRowCash)->isChecked());
        EXPECT_EQ(amount(w, GatherRowCash)->text(), QStringLiteral("0.00"));
        // Offered kinds only, in the table's order from the cash box's place.
        EXPECT_TRUE(kind(w, GatherRowCard)->isVisibleTo(&w));
        EXPECT_FALSE(kind(w, GatherRowCredit)->isVisibleTo(&w));
        EXPECT_LT(kind(w, GatherRowCash)->x(), kind(w, GatherRowCard)->x());
        EXPECT_EQ(w.form.nextCode(w.txtField[24]), 7);
        EXPECT_EQ(w.form.nextCode(w.txtField[7]), 16);
        EXPECT_EQ(w.form.nextCode(w.txtField[22]), 500);
        EXPECT_EQ(w.form.control(14), focused(&w));
        EXPECT_EQ(SalesParam.Mode, QStringLiteral("开单"));
    }), OpenOutcome::Shown);
    // Closed without lines: no question, and the opener reads CANCEL.
    EXPECT_EQ(SalesParam.Mode, QStringLiteral("CANCEL"));
    EXPECT_EQ(SalesParam.Group, QStringLiteral("销"));
}

TEST_F(SaleWindowTest, ReturnAndExchangeKinds)
{
    EXPECT_EQ(open("销售退货单", [&](FrmSales& w) {
        EXPECT_EQ(w.st.BillDirection, -1);
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("退销"));
        EXPECT_EQ(w.Buttons.count(QStringLiteral("引入单据")), 1u);
        EXPECT_TRUE(w.txtField[3]->text().startsWith(QStringLiteral("TX-01-") + today()));
    }), OpenOutcome::Shown);
    EXPECT_EQ(open("积分兑换单", [&](FrmSales& w) {
        EXPECT_EQ(w.st.MarkSign, -1);
        EXPECT_FALSE(w.PicYS->isVisibleTo(&w));
        EXPECT_FALSE(kind(w, GatherRowCash)->isVisibleTo(&w));
        EXPECT_EQ(w.LabCurrMark->text(), QStringLiteral("兑换积分(F6)："));
        EXPECT_TRUE(VbForm::Locked(w.txtField[5]));
        EXPECT_TRUE(w.txtField[3]->text().startsWith(QStringLiteral("DH-01-")));
    }), OpenOutcome::Shown);
}

TEST_F(SaleWindowTest, ClosedYearRefusesANewSale)
{
    settings(QStringLiteral("FClosingFlag = -1"));
    Boxes().expect(QStringLiteral("本帐套为往年数据，不能进行销货退货操作。"));
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        EXPECT_TRUE(w.txtField[3]->text().isEmpty());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Korvex软件"));
    }), OpenOutcome::Shown);
    EXPECT_EQ(Boxes().last().icon, vbInformation);
}

TEST_F(SaleWindowTest, ItemCodeIsLookedUpWhenLeft)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        w.form.SetFocusByCode(100);
        typeText(&w, QStringLiteral("NOPE"));
        Boxes().expect(QStringLiteral("此商品编码不存在！\r\n"));
        pressEnter(&w);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("查找商品"));
        EXPECT_EQ(focused(&w), w.txtDetail[0]);
        EXPECT_TRUE(w.txtDetail[0]->text().isEmpty());
        EXPECT_EQ(w.txtDetail[2]->text(), QStringLiteral("1"));

        typeText(&w, QStringLiteral("a01"));
        pressEnter(&w);
        EXPECT_EQ(w.txtDetail[0]->text(), QStringLiteral("A01"));
        EXPECT_EQ(w.txtGoods[0]->text(), QStringLiteral("可乐"));
        EXPECT_EQ(w.txtDetail[1]->text(), QStringLiteral("10.00"));
        // The price box is locked with the price type 折扣: Enter goes to the quantity.
        EXPECT_EQ(focused(&w), w.txtDetail[2]);
    }), OpenOutcome::Shown);
}

// A box reached by Enter or Up has its text selected, so that what is typed replaces it, a
// minus sign included.
TEST_F(SaleWindowTest, TypingIntoABoxReachedByTheKeysReplacesItsText)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        w.form.SetFocusByCode(100);
        typeText(&w, QStringLiteral("A01"));
        pressEnter(&w);
        ASSERT_EQ(focused(&w), w.txtDetail[2]);
        pressEnter(&w);
        pressUp(&w);
        ASSERT_EQ(focused(&w), w.txtDetail[2]);
        typeText(&w, QStringLiteral("-3"));
        EXPECT_EQ(w.txtDetail[2]->text(), QStringLiteral("-3"));
        pressKeypadPlus(&w);
        ASSERT_EQ(w.Lines.Count(), 1);
        EXPECT_EQ(w.Lines.Text(0, QStringLiteral("FQty")), QStringLiteral("-3.00"));
        Boxes().expect(QStringLiteral("放弃正在编辑销售单的保存吗？"), vbYes);
    }), OpenOutcome::Shown);
}

// Reading another card while 储值卡 is ticked from the card before fills the payment again,
// with what is unpaid for the card just read.
TEST_F(SaleWindowTest, ReadingAnotherCardFillsTheTickedStoredValuePayment)
{
    settings(QStringLiteral("FDefauleSK_Opt = '自动'"));
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FCardState, FMoney, FDecFlag, FPassWord) "
                        "VALUES ('0003', 'C1', '1', '使用', 30, -1, ?)"),
         {EmptyPasswordMark});
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        w.form.SetFocusByCode(100);
        typeText(&w, QStringLiteral("A01"));
        pressEnter(&w);
        pressKeypadPlus(&w);
        ASSERT_EQ(w.Lines.Count(), 1);
        w.form.SetFocusByCode(14);
        typeText(&w, QStringLiteral("0001"));
        pressEnter(&w);
        ASSERT_TRUE(kind(w, GatherRowCard)->isChecked());
        const QString unpaid = amount(w, GatherRowCard)->text();
        EXPECT_NE(vb::Val(unpaid), 0);
        // The cashier takes the payment down to nothing, then reads the other card.
        amount(w, GatherRowCard)->setText(QStringLiteral("0"));
        w.form.SetFocusByCode(14);
        w.txtField[14]->selectAll();
        typeText(&w, QStringLiteral("0003"));
        pressEnter(&w);
        EXPECT_EQ(w.txtField[14]->text(), QStringLiteral("0003"));
        EXPECT_TRUE(kind(w, GatherRowCard)->isChecked());
        EXPECT_EQ(amount(w, GatherRowCard)->text(), unpaid);
        Boxes().expect(QStringLiteral("放弃正在编辑销售单的保存吗？"), vbYes);
    }), OpenOutcome::Shown);
}

TEST_F(SaleWindowTest, CardReadingWithPasswordAndDefaultPayment)
{
    settings(QStringLiteral("FCardPwdRule = '启用', FDefauleSK_Opt = '自动'"));
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        // A lost card is refused with its state.
        typeText(&w, QStringLiteral("0002"));
        Boxes().expect(QStringLiteral("此卡现在的状态为“挂失”，不能进行消费！"));
        pressEnter(&w);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("提醒"));
        EXPECT_TRUE(w.txtField[14]->text().isEmpty());

        // Cancelling the password ends the reading at once.
        typeText(&w, QStringLiteral("0001"));
        Modals().expect<frmCardPassWord>([](frmCardPassWord& d) { pressEsc(&d); });
        pressEnter(&w);
        EXPECT_TRUE(w.txtField[14]->text().isEmpty());
        EXPECT_TRUE(w.txtCard[0]->text().isEmpty());

        // Three wrong passwords end it too.
        typeText(&w, QStringLiteral("0001"));
        for (int i = 0; i < 3; ++i)
            Modals().expect<frmCardPassWord>([](frmCardPassWord& d) {
                Boxes().expect(QStringLiteral("输入密码错误！"));
                typeText(&d, QStringLiteral("xyz"));
                pressEnter(&d);
            });
        pressEnter(&w);
        EXPECT_TRUE(w.txtField[14]->text().isEmpty());

        // The right one reads the card and its owner, and pre-selects stored value once.
        typeText(&w, QStringLiteral("0001"));
        Modals().expect<frmCardPassWord>([](frmCardPassWord& d) {
            typeText(&d, QStringLiteral("abc"));
            pressEnter(&d);
        });
        pressEnter(&w);
        EXPECT_EQ(w.txtField[14]->text(), QStringLiteral("0001"));
        EXPECT_EQ(w.txtCard[0]->text(), QStringLiteral("金卡"));
        EXPECT_EQ(w.txtCard[1]->text(), QStringLiteral("50"));
        EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("C1"));
        EXPECT_EQ(w.Combo[5]->currentText(), QStringLiteral("张三"));
        EXPECT_TRUE(kind(w, GatherRowCard)->isChecked());
        EXPECT_FALSE(VbForm::Locked(amount(w, GatherRowCard)));
    }), OpenOutcome::Shown);
}

// A sale that pays money back (returned goods on the bill) shows the amount whole in the
// cash box, as in the amount and receivable boxes.
TEST_F(SaleWindowTest, PaymentBoxesShowARefundWhole)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        w.txtField[6]->setText(QStringLiteral("-1132.50"));
        w.CalcRoundOff();
        w.CalcCashGathering();
        ASSERT_EQ(amount(w, GatherRowCash)->text(), QStringLiteral("-1132.50"));
        EXPECT_EQ(LayoutFaults(&w).filter(QStringLiteral("-1132.50")), QStringList());
    }), OpenOutcome::Shown);
}

TEST_F(SaleWindowTest, PaymentKindsGuardTheirTicks)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        w.txtField[6]->setText(QStringLiteral("123.00"));
        w.CalcRoundOff();
        kind(w, GatherRowCash)->setChecked(false);
        EXPECT_TRUE(amount(w, GatherRowCash)->text().isEmpty());

        // Stored value without a card.
        Boxes().expect(QStringLiteral("没有指定会员卡或者不是储值卡！"));
        click(kind(w, GatherRowCard));
        EXPECT_FALSE(kind(w, GatherRowCard)->isChecked());
        EXPECT_TRUE(VbForm::Locked(amount(w, GatherRowCard)));

        // On account without a client.
        Boxes().expect(QStringLiteral("没有指定客户，所以不能挂帐！"));
        click(kind(w, GatherRowAccount));
        EXPECT_FALSE(kind(w, GatherRowAccount)->isChecked());

        // A free bill approved by an operator without QDQX, then by one with it.
        int asked = 0;
        w.AskApproval = [&]() {
            ++asked;
            return asked == 1 ? Approval{true, QStringLiteral("王五"), QStringLiteral("XSD=T")}
                              : Approval{true, QStringLiteral("李四"), QStringLiteral("QDQX=T")};
        };
        Boxes().expect(QStringLiteral("操作员“王五”没有免单权限！"));
        click(kind(w, GatherRowFree));
        EXPECT_FALSE(kind(w, GatherRowFree)->isChecked());
        click(kind(w, GatherRowFree));
        EXPECT_TRUE(kind(w, GatherRowFree)->isChecked());
        EXPECT_EQ(VbForm::Tag(w.txtField[23]), QStringLiteral("李四"));
        EXPECT_EQ(amount(w, GatherRowFree)->text(), QStringLiteral("123.00"));
        EXPECT_EQ(asked, 2);

        // Cash ticked now that nothing is open: 0 in the amount format.
        click(kind(w, GatherRowCash));
        EXPECT_EQ(amount(w, GatherRowCash)->text(), QStringLiteral("0.00"));
        // Unticking the free bill forgets its approver.
        click(kind(w, GatherRowFree));
        EXPECT_TRUE(VbForm::Tag(w.txtField[23]).isEmpty());
        EXPECT_TRUE(amount(w, GatherRowFree)->text().isEmpty());
    }), OpenOutcome::Shown);
}

// One end of a pseudo-terminal pair stands for the display's serial port.
// The formulas of the sale read their variables from the window: numbers from the boxes and the
// current line, card words upper-cased, item texts as they are.
TEST_F(SaleWindowTest, FormulaVariablesComeFromTheWindow)
{
    EXPECT_EQ(open("销售单", [](FrmSales& w) {
                  w.txtField[21]->setText(QStringLiteral("12.50"));
                  w.txtCard[2]->setText(QStringLiteral("100"));
                  w.txtCard[0]->setText(QStringLiteral("gold卡"));
                  w.txtField[14]->setText(QStringLiteral("ab12"));
                  w.txtField[18]->setText(QStringLiteral("1234.50"));
                  w.txtField[24]->setText(QStringLiteral("-12.50"));
                  w.st.ItemAmount = vb::Currency::fromDouble(3.5);
                  w.st.ItemCode = QStringLiteral("a01");
                  w.st.ItemName = QStringLiteral("cola可乐");
                  struct Case {
                      const char* formula;
                      const char* value;
                      const char* type;
                  };
                  // Box numbers as VB's Str writes them (a blank unless negative); the points
                  // as the box shows them, unchanged; line values plain; box texts upper-cased,
                  // line texts as they are.
                  const Case cases[] = {
                      {"[未折扣金额]", " 1234.5", "number"},
                      {"[应收金额]", "-12.5", "number"},
                      {"[本次积分]", "12.50", "number"},
                      {"[累计积分]", " 112.5", "number"},
                      {"[本次积分] * 2", "25", "number"},
                      {"[会员卡号]", "AB12", "string"},
                      {"[卡类型]", "GOLD卡", "string"},
                      {"[卡积分标志]", "", "string"},
                      {"[单品金额]", "3.5", "number"},
                      {"[单品金额] * 2", "7", "number"},
                      {"[单品编码]", "a01", "string"},
                      {"[单品名称]", "cola可乐", "string"},
                      {"[会员等级]", "", "会员等级"},
                  };
                  for (const Case& c : cases) {
                      QString f = QString::fromUtf8(c.formula);
                      EXPECT_EQ(w.SysComp1.GetExp(f), QString::fromUtf8(c.value)) << c.formula;
                      EXPECT_EQ(w.SysComp1.CurType(), QString::fromUtf8(c.type)) << c.formula;
                  }
                  // Whatever the box shows: whole points with their two places, nothing, zero.
                  for (const char* shown : {"12.00", "", "0"}) {
                      w.txtField[21]->setText(QString::fromUtf8(shown));
                      QString f = QStringLiteral("[本次积分]");
                      EXPECT_EQ(w.SysComp1.GetExp(f), QString::fromUtf8(shown));
                  }
              }),
              OpenOutcome::Shown);
}

// Per-line discount shows the discount column under its heading; the points button shows the
// points column beside it.
TEST_F(SaleWindowTest, DiscountAndPointsColumnsShowUnderTheirHeadings)
{
    EXPECT_EQ(open("销售单", [](FrmSales& w) {
                  const auto heading = [&](int column) {
                      return w.FG->model()->headerData(column, Qt::Horizontal).toString();
                  };
                  w.Buttons[QStringLiteral("积分显示")]->setChecked(true);
                  w.LayoutDiscountColumns(true, QStringLiteral("单品折扣"));
                  EXPECT_FALSE(w.FG->isColumnHidden(14));
                  EXPECT_EQ(heading(14), QStringLiteral("折扣(%)"));
                  EXPECT_FALSE(w.FG->isColumnHidden(17));
                  EXPECT_EQ(heading(17), QStringLiteral("积分"));
                  w.Buttons[QStringLiteral("积分显示")]->setChecked(false);
                  w.LayoutDiscountColumns(false, QString());
                  EXPECT_TRUE(w.FG->isColumnHidden(14) || w.FG->columnWidth(14) == 0);
                  EXPECT_TRUE(w.FG->isColumnHidden(17) || w.FG->columnWidth(17) == 0);
              }),
              OpenOutcome::Shown);
}



TEST_F(SaleWindowTest, CustomerDisplayShowsZeroWhenASaleStarts)
{
    DisplayPort port;
    ASSERT_FALSE(port.device().isEmpty());
    device::SetSerialDevice(2, port.device());
    settings(QStringLiteral("FClientLED_Rule = '启用', FClientLED_Port = 'COM2', FClientLED_Baud = '9600'"));
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        EXPECT_EQ(w.st.LedSettings, QStringLiteral("9600,N,8,1"));
        EXPECT_EQ(port.read(), QByteArray("\x18\x1bQA0\r\x1bs0"));
        w.ClientLED_Show(QStringLiteral("单价"), vb::Currency::fromDouble(8));
        EXPECT_EQ(port.read(), QByteArray("\x18\x1bQA8\r\x1bs1"));
    }), OpenOutcome::Shown);

    // A port the workstation cannot open: the box, and the sale goes on.
    device::SetSerialDevice(2, path(QStringLiteral("no-such-port")));
    Boxes().allowUnexpected();
    EXPECT_EQ(open("销售单", [&](FrmSales& w) { EXPECT_FALSE(w.txtField[3]->text().isEmpty()); }), OpenOutcome::Shown);
    ASSERT_FALSE(Boxes().boxes().empty());
    EXPECT_TRUE(Boxes().boxes().front().text.startsWith(QStringLiteral("初始化串行口失败！\r\n\r\n")));
    EXPECT_EQ(Boxes().boxes().front().title, QStringLiteral("提示"));
}

TEST_F(SaleWindowTest, InvalidDisplayPortIsReportedOnceAndNothingIsSent)
{
    settings(QStringLiteral("FClientLED_Rule = '启用', FClientLED_Port = 'COM5'"));
    Boxes().expect(QStringLiteral("顾客显示屏连接串型端口无效！"));
    EXPECT_EQ(open("销售单", [&](FrmSales& w) { EXPECT_TRUE(w.st.LedSettings.isEmpty()); }), OpenOutcome::Shown);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("Korvex软件"));
}

} // namespace
