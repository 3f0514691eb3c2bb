// The ticket window by keys, as the dispatcher opens it: opening and refusals, the help box,
// the input chain, a sale from the card swipe to the saved row, the payment options, paging,
// and a return started from a sale picked in a report stand-in.
#include "cards/ui/frmcardpassword.h"
#include "common/displayport.h"
#include "common/periodclose.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/ui/boundfields.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "platform/device/serialport.h"
#include "platform/print/pageprinter.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "printing/printrig.h"
#include "sale/salesparam.h"
#include "schema/accountset_fixture.h"
#include "tickets/filmtext.h"
#include "tickets/ui/dlgfilmlist.h"
#include "tickets/ui/frmsalesfilm.h"
#include "users/ui/frmlogin.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>

namespace ticket_window {

using namespace testing_support;

struct ReportStandInRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString ReportId MEMBER ReportId)
    Q_PROPERTY(QString Table1 MEMBER Table1)
    Q_PROPERTY(QString Table2 MEMBER Table2)
    Q_PROPERTY(QString ExtraWhere MEMBER ExtraWhere)
    Q_PROPERTY(QString Special MEMBER Special)
    Q_PROPERTY(QString SpecialArg MEMBER SpecialArg)
public:
    QString Mode, ReportId, Table1, Table2, ExtraWhere, Special, SpecialArg;
};
ReportStandInRecord TicketReport;

class TicketWindowTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        registerTicketWindows();
        registerCardWindows();
        registerLoginWindows();
        if (const WindowClass* report = FindWindowClass(QStringLiteral("FrmReportClone")))
            savedReport_ = *report;
        TicketReport = ReportStandInRecord();
        RegisterWindow(QStringLiteral("FrmReportClone"),
                       WindowClass{.create = [](QWidget* owner) -> QWidget* { return new QDialog(owner); },
                                   .load = [](QWidget&) {},
                                   .record = GadgetRecord(TicketReport)});
        SalesParam.Clear();
        G().OperatorName = QStringLiteral("张三");
        G().OperatorRights = QStringLiteral("售票单=T,退票单=T");
        G().OperatorLevel = QStringLiteral("A");
        G().PosNo = QStringLiteral("01");
        G().StorageNo = QStringLiteral("001");
        ResetAisSettingsCache();
        ASSERT_TRUE(LoadAisSettings());
    }
    void TearDown() override
    {
        if (savedReport_)
            RegisterWindow(QStringLiteral("FrmReportClone"), *savedReport_);
        else
            UnregisterWindow(QStringLiteral("FrmReportClone"));
        SalesParam.Clear();
        AccountSetTest::TearDown();
    }

    QString arrangement() const override { return QStringLiteral("ticket window"); }
    void arrangeRows() override
    {
        exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, FBillNo) VALUES ('01', '前台', '')"));
        exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('001', '总仓', 'N')"));
        exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName) VALUES ('E1', '李四')"));
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FGoodsPropertyNo, FAvgInprc) "
                            "VALUES ('T01', '电影票', '张', 30, 2, 10)"));
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName, FFlag) VALUES ('C1', '张三', 'N')"));
        exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FMoney, FMaxMoney, FSumMark, "
                            "FCntRemain, FAddFlag, FCountFlag, FCount, FConsume, FTotalCount, FTotalConsume) VALUES "
                            "('0001', 'C1', '使用', 100, 1000, 0, 0, -1, 0, 0, 0, 0, 0), "
                            "('0002', 'C1', '使用', 50, 1000, 0, 3, -1, -1, 0, 0, 0, 0), "
                            "('0003', 'C1', '使用', 0, 1000, 0, 0, -1, -1, 0, 0, 0, 0), "
                            "('0004', 'C1', '停用', 9, 1000, 0, 0, -1, 0, 0, 0, 0, 0)"));
        exec(QStringLiteral("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty, FSnprc) VALUES ('0002', 'T01', 3, 30)"));
        exec(QStringLiteral("INSERT INTO ICFILMLIST (FClsKey, FClsName, FParentClsKey, FOrder, FFlag) VALUES "
                            "(10, ?, 0, 1, ''), (11, ?, 10, 1, '')"),
             {FilmNodeText(QStringLiteral("长津湖"), QStringLiteral("35.2"), QStringLiteral("45")),
              ShowingNodeText(QStringLiteral("19:30"), QStringLiteral("2号厅"))});
        exec(QStringLiteral("UPDATE MMAisSet SET FCurrPeriod = 202603, 读卡规则 = '允许键盘输入', FCntIncode = 'T01', "
                            "FSnprcType = '变价+折扣', FRebateRule = '手工输入', FRebateOption = '整单折扣', "
                            "FDecimalJE = 2, FRebateLowSet = 80, FCardPwdRule = '不启用', 抹零规则 = '不抹零', FCardLen = 4"));
    }

    void settings(const QString& assignments)
    {
        exec(QStringLiteral("UPDATE MMAisSet SET ") + assignments);
        ResetAisSettingsCache();
        ASSERT_TRUE(LoadAisSettings());
    }

    // Opens the window as the dispatcher does and runs `drive` while it is shown.
    OpenOutcome open(const char* billName, std::function<void(FrmSalesFilm&)> drive = {})
    {
        if (drive)
            Modals().expect<FrmSalesFilm>([drive](FrmSalesFilm& w) {
                drive(w);
                if (w.isVisible())
                    w.close();
            });
        OpenRequest request{QStringLiteral("FrmSalesFilm"),
                            {{QStringLiteral("Mode"), QStringLiteral("开单")},
                             {QStringLiteral("Period"), QStringLiteral("202603")},
                             {QStringLiteral("BillName"), QString::fromUtf8(billName)}},
                            QStringLiteral("Mode"),
                            StatusTest::IsError,
                            ShowAs::Modal};
        return OpenWindow(request, nullptr).outcome;
    }

    // Types a card number into the card box and leaves it with Enter (to the film tree).
    static void swipe(FrmSalesFilm& w, const char* number)
    {
        w.txtField[14]->setFocus();
        typeText(w.txtField[14], QString::fromUtf8(number));
        pressEnter(w.txtField[14]);
    }
    // Takes the showing with Enter in the tree (the focus then goes to the ticket count).
    static void takeShowing(FrmSalesFilm& w)
    {
        w.tvwCls->setFocus();
        w.tvwCls->setCurrentItem(w.tvwCls->topLevelItem(0)->child(0));
        pressEnter(w.tvwCls);
    }

    // The report stand-in: the operator picks the bill that `pick` names (its FPeriod, FGroup and
    // FNum lines) and the report closes. What the window asked of it stays in TicketReport.
    static void pickInReport(const char* pick)
    {
        Modals().expect<QDialog>([text = QString::fromUtf8(pick)](QDialog& report) {
            TicketReport.SpecialArg = text;
            report.close();
        });
    }

    std::optional<WindowClass> savedReport_;
};

TEST_F(TicketWindowTest, BothKindsOpenFromTheDispatcherAndEscCancels)
{
    for (const char* name : {"售票单", "退票单"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(open(name, [name](FrmSalesFilm& w) {
                      EXPECT_EQ(w.windowTitle(), QString::fromUtf8(name) + QStringLiteral(" - 开单"));
                      EXPECT_EQ(w.txtField[2]->text(), QString::fromUtf8(name) == u"售票单" ? u"销" : u"退销");
                      EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("1"));
                      EXPECT_EQ(w.txtField[36]->text(), QStringLiteral("1"));
                      EXPECT_EQ(focused(&w), w.txtField[14]);
                      EXPECT_EQ(w.buttons.count(QStringLiteral("引入单据")), QString::fromUtf8(name) == u"退票单" ? 1u : 0u);
                      pressEsc(focused(&w));
                      EXPECT_FALSE(w.isVisible());
                  }),
                  OpenOutcome::Shown);
        EXPECT_EQ(SalesParam.Mode, QStringLiteral("CANCEL"));
    }
}

TEST_F(TicketWindowTest, RefusalsAreShownAndTheWindowStaysUnseen)
{
    G().OperatorRights = QStringLiteral("退票单=T");
    Boxes().expect(QStringLiteral("您无“售票单”权限！\r\n"));
    EXPECT_EQ(open("售票单"), OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("售票单"));
    Boxes().expect(QStringLiteral("制定单据名称错误！\r\n"));
    EXPECT_EQ(open("票单"), OpenOutcome::Refused);
}

TEST_F(TicketWindowTest, F1ShowsTheKeys)
{
    open("售票单", [](FrmSalesFilm& w) {
        Boxes().expect(QStringLiteral(
            "[Ｆ１]　　帮助　　　　　　　　[Ｆ６　]　　存盘／开单　　　　　　　　　\n\r"
            "[Ｆ２]　　储值卡　　　　　　　[Ｆ７　]　　存盘／开单\n\r"
            "[Ｆ３]　　计次卡　　　　　　　[Ｆ１１]　　调阅[售票单]记录\n\r"
            "[Ｆ４]　　折扣　　　　　　　　[Ｆ１２]　　开钱箱\n\r"
            "[Ｆ５]　　抹零　　　　　　　　[ＥＳＣ]　　退出\n\r"
            "[＋　]　　会员卡　　　　　　　"));
        pressF(focused(&w), 1);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("帮助"));
    });
}

TEST_F(TicketWindowTest, TheChainByEnterDownAndUp)
{
    open("售票单", [](FrmSalesFilm& w) {
        // An empty card box: Enter goes to the tree, Down to the film name.
        pressEnter(w.txtField[14]);
        EXPECT_EQ(focused(&w), w.tvwCls);
        w.txtField[14]->setFocus();
        pressDown(w.txtField[14]);
        EXPECT_EQ(focused(&w), w.txtField[32]);
        pressUp(w.txtField[32]);
        EXPECT_EQ(focused(&w), w.txtField[14]);
        // The keypad + goes to the tree from the card box, and back from anywhere else.
        pressKeypadPlus(w.txtField[14]);
        EXPECT_EQ(focused(&w), w.tvwCls);
        pressKeypadPlus(w.tvwCls);
        EXPECT_EQ(focused(&w), w.txtField[14]);
        // From the ticket count the disabled payment options are passed over (to the list).
        w.txtField[36]->setFocus();
        pressEnter(w.txtField[36]);
        EXPECT_NE(focused(&w), w.txtField[36]);
        EXPECT_EQ(w.SetTicketFocusByCode(-1), nullptr);
        Boxes().expect(QStringLiteral("不存在该控件种类!"));
        w.SetTicketFocusByCode(700);
    });
}

TEST_F(TicketWindowTest, AStoredValueSaleFromSwipeToRow)
{
    open("售票单", [](FrmSalesFilm& w) {
        swipe(w, "0001");
        EXPECT_EQ(focused(&w), w.tvwCls);
        EXPECT_EQ(w.txtLook[4]->text(), QStringLiteral("100"));
        EXPECT_TRUE(w.ChkGatherOpt[0]->isChecked());
        takeShowing(w);
        EXPECT_EQ(focused(&w), w.txtField[36]);
        EXPECT_EQ(w.txtField[32]->text(), QStringLiteral("长津湖"));
        EXPECT_EQ(w.txtField[33]->text(), QStringLiteral("35.20"));
        EXPECT_EQ(w.txtField[18]->text(), QStringLiteral("35.20"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("35.00"));
        EXPECT_EQ(w.txtField[16]->text(), QStringLiteral("35.00"));
        typeText(w.txtField[36], QStringLiteral("2"));
        w.txtField[36]->selectAll();
        typeText(w.txtField[36], QStringLiteral("2"));
        pressEnter(w.txtField[36]);
        EXPECT_EQ(w.txtField[18]->text(), QStringLiteral("70.40"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("70.50"));
        Boxes().answer(vbYes);
        pressF(focused(&w), 6);
        EXPECT_TRUE(Boxes().last().text.contains(QStringLiteral("购票数量：2")));
        EXPECT_TRUE(Boxes().last().text.endsWith(QStringLiteral("确认要保存吗？\r\n")));
        // The next bill has started.
        EXPECT_EQ(w.windowTitle(), QStringLiteral("售票单 - 开单"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("2"));
        EXPECT_EQ(w.txtField[14]->text(), QString());
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FNum, FCardNo, FIamt, FCardGathering, FFilmName, FFilmQty, "
                                  "FFilmRoom FROM ICFilmSales")),
              QStringList({QStringLiteral("销|1|0001|70.5|70.5|长津湖|2|2号厅")}));
    EXPECT_EQ(value(QStringLiteral("SELECT FMoney FROM MMCard WHERE FCardNo = '0001'")), QStringLiteral("29.5"));
}

TEST_F(TicketWindowTest, CardsThatCannotSettleAndTheOptions)
{
    open("售票单", [](FrmSalesFilm& w) {
        // Counts settle before value.
        swipe(w, "0002");
        EXPECT_TRUE(w.ChkGatherOpt[8]->isChecked());
        EXPECT_FALSE(w.ChkGatherOpt[0]->isChecked());
        // 储值卡 then 计次卡: never both.
        click(w.ChkGatherOpt[0]);
        EXPECT_TRUE(w.ChkGatherOpt[0]->isChecked());
        EXPECT_FALSE(w.ChkGatherOpt[8]->isChecked());
        EXPECT_TRUE(w.FmSK->isEnabled());
        click(w.ChkGatherOpt[8]);
        EXPECT_FALSE(w.ChkGatherOpt[0]->isChecked());
        EXPECT_FALSE(w.FmSK->isEnabled());
        // Both zero: the message with the summary and a new bill.
        w.txtField[14]->setFocus();
        w.txtField[14]->selectAll();
        Boxes().expect(QStringLiteral("此卡不能用于结算，请充值/充次。\r\n计次卡=0, 储值卡=0"));
        typeText(w.txtField[14], QStringLiteral("0003"));
        pressEnter(w.txtField[14]);
        EXPECT_EQ(w.txtField[14]->text(), QString());
        // A card not in use.
        w.txtField[14]->setFocus();
        Boxes().expect(QStringLiteral("此卡现在的状态为“停用”，不能进行消费！"));
        typeText(w.txtField[14], QStringLiteral("0004"));
        pressEnter(w.txtField[14]);
        EXPECT_EQ(w.txtField[14]->text(), QString());
        EXPECT_EQ(focused(&w), w.txtField[14]);
        // 储值卡 without a card: the box is disabled; enabled by hand, a click is refused.
        pressKeypadPlus(w.txtField[14]);
        w.ChkGatherOpt[0]->setEnabled(true);
        Boxes().expect(QStringLiteral("没有指定会员卡或者不是储值卡！"));
        click(w.ChkGatherOpt[0]);
        EXPECT_FALSE(w.ChkGatherOpt[0]->isChecked());
    });
}

TEST_F(TicketWindowTest, RoundOffNeedsTheRightOrASupervisor)
{
    open("售票单", [](FrmSalesFilm& w) {
        swipe(w, "0001");
        // Without RYML: the supervisor cancels.
        Modals().expect<QWidget>([](QWidget& login) { login.close(); });
        click(w.ChkYSOpt[0]);
        EXPECT_FALSE(w.ChkYSOpt[0]->isChecked());
        // With the right the tick holds and the box opens.
        G().OperatorRights += QStringLiteral(",RYML=T");
        click(w.ChkYSOpt[0]);
        EXPECT_TRUE(w.ChkYSOpt[0]->isChecked());
        EXPECT_FALSE(VbForm::Locked(w.txtField[26]));
    });
}

// Ticking 抹零, by a click or by Space in its box, leaves the rounding-off box with the focus
// and its amount selected: what the cashier types replaces it, and the card pays the rest.
TEST_F(TicketWindowTest, TheRoundingOffTickedIsTypedOver)
{
    G().OperatorRights += QStringLiteral(",RYML=T");
    settings(QStringLiteral("抹零规则 = '自动抹零', 抹零 = 10"));
    for (const bool byMouse : {true, false}) {
        SCOPED_TRACE(byMouse ? "a click" : "Space in the box");
        exec(QStringLiteral("DELETE FROM ICFilmSales"));
        open("售票单", [&](FrmSalesFilm& w) {
            swipe(w, "0001");
            takeShowing(w);
            QLineEdit* box = w.txtField[26];
            ASSERT_EQ(box->text(), QStringLiteral("5.00"));   // of 35.00, down to the ten
            if (byMouse) {
                click(w.ChkYSOpt[0], QPoint(4, w.ChkYSOpt[0]->height() / 2));
            } else {
                pressF(focused(&w), 5);
                ASSERT_EQ(focused(&w), box);
                pressKey(box, Qt::Key_Space);
            }
            ASSERT_TRUE(w.ChkYSOpt[0]->isChecked());
            EXPECT_EQ(focused(&w), box);
            EXPECT_EQ(box->selectedText(), QStringLiteral("5.00"));
            typeText(box, QStringLiteral("3"));
            EXPECT_EQ(box->text(), QStringLiteral("3"));
            pressEnter(box);
            EXPECT_EQ(w.txtField[16]->text(), QStringLiteral("32.00"));
            Boxes().answer(vbYes);
            pressF(focused(&w), 6);
        });
        EXPECT_EQ(rows(QStringLiteral("SELECT FIamt, 抹零, FCardGathering FROM ICFilmSales")),
                  QStringList({QStringLiteral("35|3|32")}));
    }
}

TEST_F(TicketWindowTest, TheRateFloorHoldsOnASaleOnly)
{
    G().OperatorRights += QStringLiteral(",ZKQX=T");
    for (const char* name : {"售票单", "退票单"}) {
        SCOPED_TRACE(name);
        open(name, [name](FrmSalesFilm& w) {
            swipe(w, "0001");
            w.txtField[15]->setFocus();
            w.txtField[15]->selectAll();
            const bool sale = QString::fromUtf8(name) == u"售票单";
            if (sale)
                Boxes().expect(QStringLiteral("指定折扣率超过最低折扣！"));
            typeText(w.txtField[15], QStringLiteral("50"));
            pressEnter(w.txtField[15]);
            EXPECT_EQ(w.txtField[15]->text(), sale ? QStringLiteral("80") : QStringLiteral("50"));
        });
    }
}

TEST_F(TicketWindowTest, PagingOverWordsAndPeriods)
{
    exec(QStringLiteral("INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum, FIamt, FCardGathering, FCardNo, "
                        "FCardMoney, FFilmName, FFilmQty) VALUES "
                        "(1, 202603, '销', '1', 30, 30, '0001', 70, '甲', 1), (2, 202603, '退销', '1', -30, -30, "
                        "'0001', 100, '甲', -1), (3, 202604, '销', '2', 40, 40, '0001', 30, '乙', 1)"));
    // A later top-up: a browsed bill keeps the balance it saved.
    exec(QStringLiteral("UPDATE MMCard SET FMoney = 500 WHERE FCardNo = '0001'"));
    open("售票单", [](FrmSalesFilm& w) {
        w.ToolBar_ButtonMenuClick(QStringLiteral("首张单"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("售票单 - 浏览"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("1"));
        EXPECT_EQ(w.txtLook[4]->text(), QStringLiteral("70"));
        EXPECT_TRUE(w.buttons[QStringLiteral("保存")]->isEnabled());
        EXPECT_EQ(w.buttons[QStringLiteral("保存")]->text(), QStringLiteral("开单"));
        // NEXT in the period and the word: none after 1 in 202603 under 销.
        w.ToolBar_ButtonClick(QStringLiteral("下一张"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("1"));
        // All periods: NEXT finds 3.
        SalesParam.Period = QStringLiteral("*");
        w.ToolBar_ButtonClick(QStringLiteral("下一张"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("3"));
        // By number: not there.
        Boxes().answerInput(QStringLiteral("9"));
        Boxes().expect(QStringLiteral("指定的售票单不存在。"));
        w.ToolBar_ButtonMenuClick(QStringLiteral("指定单号"));
        // F7 while browsing starts a new bill.
        pressF(focused(&w), 7);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("售票单 - 开单"));
    });
    open("退票单", [](FrmSalesFilm& w) {
        w.ToolBar_ButtonMenuClick(QStringLiteral("首张单"));
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("退销"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("￥30.00"));
    });
}

TEST_F(TicketWindowTest, AReturnStartsFromTheSalePickedInTheReport)
{
    exec(QStringLiteral("INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum, FIamt, FSamt, FCardGathering, "
                        "FCardNo, FCardMoney, FFilmName, FFilmSnprc, FFilmTime, FFilmRoom, FFilmQty, FRebateRate) VALUES "
                        "(1, 202603, '销', '1', 30, 30, 30, '0001', 100, '甲', 30, '19:30', '2号厅', 1, 100)"));
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 2 WHERE FBillType = '售票单'"));
    open("退票单", [](FrmSalesFilm& w) {
        pickInReport("FPeriod=202603\r\nFGroup=销\r\nFNum=1");
        pressF(focused(&w), 11);
        EXPECT_EQ(TicketReport.ReportId, QStringLiteral("381"));
        EXPECT_EQ(TicketReport.ExtraWhere, QStringLiteral("FGroup='销'"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("退票单 - 开单"));
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("退销"));
        EXPECT_EQ(w.txtField[32]->text(), QStringLiteral("甲"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("￥30.00"));
        EXPECT_EQ(w.txtField[14]->text(), QStringLiteral("0001"));
        EXPECT_TRUE(w.ChkGatherOpt[0]->isChecked());
        EXPECT_EQ(w.AmountSign(), -1);
        EXPECT_TRUE(w.buttons[QStringLiteral("保存")]->isEnabled());
        Boxes().answer(vbYes);
        pressF(focused(&w), 6);
        EXPECT_TRUE(Boxes().last().text.contains(QStringLiteral("退票数量：1")));
        // The card's history opened after the pick is a list again, not a picker left over.
        Modals().expect<QDialog>([](QDialog& report) {
            EXPECT_EQ(TicketReport.ReportId, QStringLiteral("380"));
            EXPECT_EQ(TicketReport.Special, QString());
            EXPECT_EQ(TicketReport.SpecialArg, QString());
            report.close();
        });
        w.ToolBar_ButtonClick(QStringLiteral("调阅"));
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FIamt, FCardGathering, FFilmName FROM ICFilmSales WHERE FGroup = "
                                  "'退销'")),
              QStringList({QStringLiteral("退销|-30|-30|甲")}));
    EXPECT_EQ(value(QStringLiteral("SELECT FMoney FROM MMCard WHERE FCardNo = '0001'")), QStringLiteral("130"));
}

TEST_F(TicketWindowTest, TheSaveRefusesWithoutACardAndWritesNothingOnNo)
{
    open("售票单", [](FrmSalesFilm& w) {
        Boxes().expect(QStringLiteral("请刷卡！"));
        pressF(focused(&w), 6);
        EXPECT_EQ(focused(&w), w.txtField[14]);
        swipe(w, "0001");
        takeShowing(w);
        Boxes().answer(vbNo);
        pressF(focused(&w), 6);
        EXPECT_EQ(w.txtField[14]->text(), QStringLiteral("0001"));
    });
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICFilmSales")), QStringLiteral("0"));
}

TEST_F(TicketWindowTest, SettingThePriceFormulaStoresItForEveryWordAndPricesByIt)
{
    const std::optional<WindowClass> editor = [] {
        const WindowClass* c = FindWindowClass(QStringLiteral("dlgSet_Dlg"));
        return c ? std::optional<WindowClass>(*c) : std::nullopt;
    }();
    RegisterWindow(QStringLiteral("dlgSet_Dlg"),
                   WindowClass{.create = [](QWidget* owner) -> QWidget* { return new QDialog(owner); },
                               .load = [](QWidget&) {},
                               .record = GadgetRecord(SetDlgParam)});
    open("售票单", [](FrmSalesFilm& w) {
        Modals().expect<QDialog>([](QDialog& d) {
            EXPECT_EQ(SetDlgParam[1], QStringLiteral("修改"));
            EXPECT_EQ(SetDlgParam[2], QStringLiteral("售票单-单价公式"));
            SetDlgParam[6] = QStringLiteral("[单价2]");
            d.close();
        });
        w.ToolBar_ButtonClick(QStringLiteral("设置"));
        swipe(w, "0001");
        takeShowing(w);
        EXPECT_EQ(w.txtField[33]->text(), QStringLiteral("45"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("45.00"));
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT FPrnSetup FROM MMBillGroup WHERE FBillType = '售票单'")),
              QStringList({QStringLiteral("售票单-单价公式=[单价2]")}));
    if (editor)
        RegisterWindow(QStringLiteral("dlgSet_Dlg"), *editor);
    else
        UnregisterWindow(QStringLiteral("dlgSet_Dlg"));
}

// The window keeps its width; a taller window gives the height to the film panel, its tree and
// the payment frame, and the bottom strip stays at the bottom.
TEST_F(TicketWindowTest, ResizingStretchesTheFilmPanelAndKeepsTheWidth)
{
    open("售票单", [](FrmSalesFilm& w) {
        const QSize first = w.size();
        const int tree = w.tvwCls->height();
        const int frame = w.FmSK->y();
        w.resize(first.width() + 200, first.height() + 150);
        EXPECT_EQ(w.width(), first.width());
        EXPECT_EQ(w.height(), first.height() + 150);
        EXPECT_EQ(w.Pic2->geometry().bottom() + 1, w.height() - Twips(100));
        EXPECT_EQ(w.PicFilm->geometry().bottom() + 1, w.Pic2->y());
        EXPECT_GE(w.tvwCls->height(), tree + 140);
        EXPECT_GE(w.FmSK->y(), frame + 140);
        EXPECT_EQ(w.FmSK->geometry().bottom() + 1, w.PicFilm->height() - Twips(200));
        EXPECT_EQ(w.ChkGatherOpt[0]->y(), w.FmSK->y() - Twips(250));
        EXPECT_EQ(w.ChkGatherOpt[8]->y(), w.ChkGatherOpt[0]->y());
        EXPECT_GT(w.CmdFilmList->y(), w.tvwCls->geometry().bottom());
        EXPECT_LT(w.CmdFilmList->geometry().bottom(), w.PicFilm->height());
        // Not lower than the first height.
        w.resize(first.width(), first.height() - 100);
        EXPECT_EQ(w.size(), first);
        EXPECT_EQ(w.Pic2->geometry().bottom() + 1, w.height() - Twips(100));
    });
}

// The customer display on a pseudo-terminal: the amount due after each recalculation with
// lamp 3, the change with lamp 4 on F12; a port that cannot be opened shows "发送失败！".
TEST_F(TicketWindowTest, TheCustomerDisplayReceivesTheAmountDueAndTheChange)
{
    DisplayPort port;
    ASSERT_FALSE(port.device().isEmpty());
    device::SetSerialDevice(2, port.device());
    exec(QStringLiteral("UPDATE ICFILMLIST SET FClsName = ? WHERE FClsKey = 10"),
         {FilmNodeText(QStringLiteral("长津湖"), QStringLiteral("35.5"), QStringLiteral("45"))});
    settings(QStringLiteral("FClientLED_Rule = '启用', FClientLED_Port = 'COM2', FClientLED_Baud = '9600', "
                            "FClientLED_Bit = '8', FDoorRule = '不启用'"));
    open("售票单", [&port](FrmSalesFilm& w) {
        port.read();
        swipe(w, "0001");
        port.read();
        takeShowing(w);
        EXPECT_EQ(w.txtField[24]->text(), QStringLiteral("35.50"));
        // cancel, the position for 4 characters on 8 digits, the amount, lamp 3
        EXPECT_EQ(port.read().right(16), QByteArray("\x18\x1b" "l5\x1bQA35.5\r\x1bs3"));
        // F12 with the drawer hidden still shows the change.
        pressF(focused(&w), 12);
        EXPECT_EQ(port.read(), QByteArray("\x18\x1b" "l8\x1bQA0\r\x1bs4"));
    });
    device::SetSerialDevice(2, QStringLiteral("/nonexistent/tty-of-the-display"));
    open("售票单", [](FrmSalesFilm& w) {
        Boxes().expect(QStringLiteral("发送失败！\r\n初始化串行口失败！\r\n\r\nNo such file or directory"));
        pressF(focused(&w), 12);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("检测"));
        EXPECT_EQ(Boxes().last().icon, vbCritical);
    });
    device::SetSerialDevice(2, QString());
}

// Where card numbers come from the reader only, the card box takes a swipe (a burst within one
// second of the clock) and refuses keys typed by hand; Enter then reads the card.
TEST_F(TicketWindowTest, TheCardBoxTakesSwipesOnly)
{
    settings(QStringLiteral("读卡规则 = '只允许刷卡'"));
    int tick = 0;
    vb::ScopedClock clock{vb::ClockFunction(
        [&tick] { return QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0)).addSecs(tick); })};
    open("售票单", [&tick](FrmSalesFilm& w) {
        QLineEdit* card = w.txtField[14];
        card->setFocus();
        // typed by hand: a digit into an empty reader buffer
        Boxes().expect(QStringLiteral("请使用读卡器读取会员卡号！"));
        typeText(card, QStringLiteral("0"));
        EXPECT_EQ(card->text(), QString());
        // a burst that spans two seconds
        typeText(card, QStringLiteral(";000"));
        tick = 1;
        Boxes().expect(QStringLiteral("请使用读卡器读取会员卡号！"));
        typeText(card, QStringLiteral("1?"));
        EXPECT_EQ(card->text(), QString());
        // a swipe
        typeText(card, QStringLiteral(";0001?"));
        EXPECT_EQ(card->text(), QStringLiteral("0001"));
        pressEnter(card);
        EXPECT_EQ(focused(&w), w.tvwCls);
        EXPECT_EQ(w.txtLook[0]->text(), QStringLiteral("张三"));
        EXPECT_EQ(w.txtLook[4]->text(), QStringLiteral("100"));
    });
}

// 打印 in 开单 saves, prints the saved bill by the style of the print settings and starts a new
// bill; a style the window does not know shows its box and prints nothing, the bill saved; F6
// prints after the save where the account set says "保存后打印".
TEST_F(TicketWindowTest, PrintingSavesThenPrintsByTheStyle)
{
    exec(QStringLiteral("UPDATE MMCard SET FMoney = 500 WHERE FCardNo = '0001'"));
    PrinterRig rig(path(QStringLiteral("rig")));
    const QString slip = rig.addFilePrinter(QStringLiteral("小票"));
    const auto printWith = [this](const char* style) {
        exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = ? WHERE FBillType = '售票单'"),
             {QStringLiteral("PRN=小票\r\nPL=L\r\nDR=") + QString::fromUtf8(style)});
    };
    const auto sell = [](FrmSalesFilm& w) {
        swipe(w, "0001");
        takeShowing(w);
        Boxes().answer(vbYes);
    };
    printWith("58mm");
    open("售票单", [&](FrmSalesFilm& w) {
        sell(w);
        w.ToolBar_ButtonClick(QStringLiteral("打印"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("2"));
        EXPECT_EQ(w.txtField[14]->text(), QString());
        // while browsing nothing prints
        w.ToolBar_ButtonMenuClick(QStringLiteral("首张单"));
        EXPECT_FALSE(w.buttons[QStringLiteral("打印")]->isEnabled());
    });
    const QString text = vb::StrConvToUnicode(PrinterRig::readFile(slip));
    EXPECT_TRUE(text.contains(QStringLiteral("售票：《长津湖》\r\n场次：19:30  2号厅\r\n票价：￥35.2 × 1张\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("单字号:销-1"))) << text.toStdString();
    QFile::remove(slip);

    for (const char* style : {"158mm", "58mm(单品多行打印)"}) {
        SCOPED_TRACE(style);
        printWith(style);
        open("售票单", [&](FrmSalesFilm& w) {
            sell(w);
            Boxes().expect(QStringLiteral("指定打印模式不存在！"));
            w.ToolBar_ButtonClick(QStringLiteral("打印"));
            EXPECT_EQ(Boxes().last().title, QStringLiteral("单据打印"));
            EXPECT_EQ(w.windowTitle(), QStringLiteral("售票单 - 开单"));
        });
        EXPECT_FALSE(QFile::exists(slip));
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICFilmSales")), QStringLiteral("3"));

    printWith("普通");
    settings(QStringLiteral("FSalesPrintFlag = '保存后打印'"));
    print::PageRecording rec;
    print::Printer().SetRecorder(&rec);
    open("售票单", [&](FrmSalesFilm& w) {
        sell(w);
        pressF(focused(&w), 6);
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("5"));
    });
    EXPECT_EQ(rec.documents, 1);
    EXPECT_TRUE(rec.texts().contains(QStringLiteral("售票：《长津湖》"))) << rec.texts().join(u'/').toStdString();
    print::ResetPrinter();
}

// Each box takes what its column holds: the input type and length come from ICFilmSales (the
// bill number, date and card boxes with their own types), the keypad's "*" and "/" type
// nothing, and Space in the rounding-off amount switches 抹零.
TEST_F(TicketWindowTest, EveryBoxTakesTheKeysOfItsColumn)
{
    enum class Then { Nothing, KeypadStar, KeypadSlash, Paste };
    struct Case {
        int box;
        const char* typed;
        Then then;
        const char* clipboard;
        const char* result;
    };
    const Case cases[] = {
        {3, "12a.-", Then::Nothing, "", "-12"},                             // bill number: whole, "-" to the start
        {3, "-5-", Then::Nothing, "", "-5"},                                // a second "-"
        {4, "2026-3-14 9:05x", Then::Nothing, "", "2026-3-14 9:05"},        // date: no letters
        {4, "2026-03-14 09:05:001", Then::Nothing, "", "2026-03-14 09:05:00"},   // a date and time, no more
        {14, "12a.-3", Then::Nothing, "", "123"},                           // card: digits only
        {36, "1.5.2", Then::Nothing, "", "1.52"},                           // quantity: a second "."
        {36, "2-a-", Then::Nothing, "", "-2"},                              // a second "-"
        {36, "3", Then::KeypadStar, "", "3"},
        {33, "35x.5", Then::Nothing, "", "35.5"},                           // price
        {32, "Ab1*", Then::KeypadStar, "", "Ab1*"},                         // text: "*" but not the keypad's
        {8, "a/", Then::KeypadSlash, "", "a/"},                             // note: "/" but not the keypad's
        {34, "19:30x", Then::Nothing, "", "19:30"},                         // showing time: 5 bytes
        {34, "十九点", Then::Nothing, "", "十九"},                          // a Chinese character is two
        {35, "", Then::Paste, "一二三四五六七八九十甲", ""},                // room: 22 bytes do not fit in 20
        {35, "", Then::Paste, "2号厅", "2号厅"},
    };
    open("售票单", [&cases](FrmSalesFilm& w) {
        click(w.ChkDate);   // the time typed by hand stays
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.box) + " " + c.typed);
            QLineEdit* box = w.txtField[std::size_t(c.box)];
            box->clear();
            box->setFocus();
            typeText(box, QString::fromUtf8(c.typed));
            if (c.then == Then::KeypadStar)
                pressKey(box, Qt::Key_Asterisk, Qt::KeypadModifier);
            else if (c.then == Then::KeypadSlash)
                pressKey(box, Qt::Key_Slash, Qt::KeypadModifier);
            else if (c.then == Then::Paste) {
                QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
                pressKey(box, Qt::Key_V, Qt::ControlModifier);
            }
            EXPECT_EQ(box->text(), QString::fromUtf8(c.result));
        }

        // The box with the focus shows the focus colour and gives it back when left.
        const QColor own = w.txtField[10]->palette().color(QPalette::Base);
        w.txtField[10]->setFocus();
        EXPECT_EQ(w.txtField[10]->palette().color(QPalette::Base), FocusColor());
        w.txtField[11]->setFocus();
        EXPECT_EQ(w.txtField[10]->palette().color(QPalette::Base), own);
        EXPECT_EQ(w.txtField[11]->palette().color(QPalette::Base), FocusColor());

        // Space in the rounding-off amount (open while 储值卡 is ticked) switches 抹零.
        G().OperatorRights += QStringLiteral(",RYML=T");
        swipe(w, "0001");
        pressF(focused(&w), 5);
        ASSERT_EQ(focused(&w), w.txtField[26]);
        pressKey(w.txtField[26], Qt::Key_Space);
        EXPECT_TRUE(w.ChkYSOpt[0]->isChecked());
        EXPECT_EQ(focused(&w), w.txtField[26]);
        typeText(w.txtField[26], QStringLiteral("1.5.a"));
        EXPECT_EQ(w.txtField[26]->text(), QStringLiteral("1.5"));
        pressKey(w.txtField[26], Qt::Key_Space);
        EXPECT_FALSE(w.ChkYSOpt[0]->isChecked());
        EXPECT_EQ(w.txtField[26]->text(), QString());
        EXPECT_TRUE(VbForm::Locked(w.txtField[26]));
    });
}

// A bill table the window cannot bind its boxes to refuses the opening with the binding's text.
TEST_F(TicketWindowTest, TheOpeningFailsWhenTheBoxesCannotBeBound)
{
    exec(QStringLiteral("DROP VIEW FilmSales"));
    exec(QStringLiteral("DROP TABLE ICFilmSales"));
    Boxes().answer(vbOK);
    EXPECT_EQ(open("售票单"), OpenOutcome::Refused);
    EXPECT_EQ(SalesParam.Mode, QStringLiteral("ERROR"));
    EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("获取（绑定字段）文本框字段类型->Tag,MaxLength\r\n")))
        << Boxes().last().text.toStdString();
    EXPECT_TRUE(Boxes().last().text.contains(QStringLiteral("ICFilmSales"))) << Boxes().last().text.toStdString();
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("售票单"));
}

// The warehouse list fills the bill's warehouse, which the save stores.
TEST_F(TicketWindowTest, TheWarehouseChosenInTheListIsTheBills)
{
    exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('002', '分仓', 'N')"));
    open("售票单", [](FrmSalesFilm& w) {
        EXPECT_EQ(w.txtField[20]->text(), QStringLiteral("001"));
        w.Combo[4]->setCurrentIndex(1);
        EXPECT_EQ(w.txtField[20]->text(), QStringLiteral("002"));
        swipe(w, "0001");
        takeShowing(w);
        Boxes().answer(vbYes);
        pressF(focused(&w), 6);
    });
    EXPECT_EQ(value(QStringLiteral("SELECT FStorageNo FROM ICFilmSales")), QStringLiteral("002"));
}

// A workstation whose warehouse has no entry of its own in the list (its number is cut to
// three characters there) keeps its warehouse on every new bill, also after a browsed bill
// selected another entry; a bill of that warehouse shows it when browsed.
TEST_F(TicketWindowTest, AWarehouseMissingFromTheListStaysTheBills)
{
    exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('0010', '门店', 'N')"));
    exec(QStringLiteral("INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum, FIamt, FStorageNo, FFilmName, "
                        "FFilmQty) VALUES (1, 202603, '销', '1', 30, '001', '甲', 1)"));
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 2 WHERE FBillType = '售票单'"));
    G().StorageNo = QStringLiteral("0010");
    open("售票单", [](FrmSalesFilm& w) {
        EXPECT_EQ(w.txtField[20]->text(), QStringLiteral("0010"));
        w.ToolBar_ButtonMenuClick(QStringLiteral("首张单"));
        EXPECT_EQ(w.txtField[20]->text(), QStringLiteral("001"));
        pressF(focused(&w), 6);   // 开单
        EXPECT_EQ(w.txtField[20]->text(), QStringLiteral("0010"));
        swipe(w, "0001");
        takeShowing(w);
        Boxes().answer(vbYes);
        pressF(focused(&w), 6);
        w.ToolBar_ButtonMenuClick(QStringLiteral("首张单"));
        w.ToolBar_ButtonClick(QStringLiteral("下一张"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("2"));
        EXPECT_EQ(w.txtField[20]->text(), QStringLiteral("0010"));
    });
    EXPECT_EQ(value(QStringLiteral("SELECT FStorageNo FROM ICFilmSales WHERE FSerialNum = 2")), QStringLiteral("0010"));
}

// 帐单浏览 hands the report the word the window stays in as a quoted text.
TEST_F(TicketWindowTest, BillBrowsingQuotesTheWordItStaysIn)
{
    exec(QStringLiteral("INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum, FIamt, FFilmName, FFilmQty) "
                        "VALUES (1, 202603, '销''甲', '7', 30, '甲', 1)"));
    open("售票单", [](FrmSalesFilm& w) {
        pickInReport("FPeriod=202603\r\nFGroup=销'甲\r\nFNum=7");
        w.ToolBar_ButtonMenuClick(QStringLiteral("帐单浏览"));
        EXPECT_EQ(TicketReport.ReportId, QStringLiteral("382"));
        EXPECT_EQ(TicketReport.ExtraWhere, QStringLiteral("FGroup='销'"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("售票单 - 浏览"));
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("销'甲"));
        Modals().expect<QDialog>([](QDialog& report) {
            EXPECT_EQ(TicketReport.ExtraWhere, QStringLiteral("FGroup='销''甲'"));
            report.close();
        });
        w.ToolBar_ButtonMenuClick(QStringLiteral("帐单浏览"));
    });
}

// A return turned out of a sale by 引入 is a new bill of today, also with the time fixed by
// hand: it is not saved under the sale's day.
TEST_F(TicketWindowTest, AReturnImportedFromASaleIsDatedToday)
{
    exec(QStringLiteral("INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt, FSamt, FCardGathering, "
                        "FCardNo, FCardMoney, FFilmName, FFilmSnprc, FFilmQty, FRebateRate) VALUES "
                        "(1, 202603, '销', '1', '2026-03-02 19:00:00', 30, 30, 30, '0001', 100, '甲', 30, 1, 100)"));
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 2 WHERE FBillType = '售票单'"));
    vb::ScopedClock clock(QDateTime(QDate(2026, 3, 20), QTime(10, 0, 0)));
    open("退票单", [](FrmSalesFilm& w) {
        click(w.ChkDate);
        pickInReport("FPeriod=202603\r\nFGroup=销\r\nFNum=1");
        pressF(focused(&w), 11);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("退票单 - 开单"));
        EXPECT_EQ(w.txtField[4]->text(), QStringLiteral("2026-03-20"));
        Boxes().answer(vbYes);
        pressF(focused(&w), 6);
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FDate FROM ICFilmSales ORDER BY FSerialNum")),
              QStringList({QStringLiteral("销|2026-03-02 19:00:00"), QStringLiteral("退销|2026-03-20 00:00:00")}));
}

// A browsed bill shows its amounts in the currency format, zero amounts too, the cost as a
// plain number, and ticks every payment kind it was paid in, the hidden ones included.
TEST_F(TicketWindowTest, ABrowsedBillShowsItsAmountsAndPaymentKinds)
{
    exec(QStringLiteral("INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum, FIamt, FSamt, FInIamt, "
                        "FCashGathering, FJZGathering, FQDGathering, FJQGathering, FXYGathering, FZPGathering, "
                        "FQTGathering, FAddMark, FFilmName, FFilmSnprc, FFilmQty) VALUES "
                        "(1, 202603, '销', '1', 0, 0, 10.5, 0, 0, 4, 0, 30, 0, 5, 2.5, '甲', 35, 2)"));
    open("售票单", [](FrmSalesFilm& w) {
        w.ToolBar_ButtonMenuClick(QStringLiteral("首张单"));
        const std::pair<int, const char*> shown[] = {
            {6, "￥0.00"}, {18, "￥0.00"}, {13, "10.5"}, {36, "￥2.00"}, {33, "￥35.00"}, {24, "￥0.00"},
            {21, "2.50"},  {7, ""},        {22, ""},     {23, "￥4.00"}, {27, ""},       {29, "￥30.00"},
            {30, ""},      {31, "￥5.00"}};
        for (const auto& [box, text] : shown)
            EXPECT_EQ(w.txtField[std::size_t(box)]->text(), QString::fromUtf8(text)) << box;
        const bool ticked[] = {false, false, false, true, false, true, false, true, false};
        for (int i = 0; i <= 8; ++i)
            EXPECT_EQ(w.ChkGatherOpt[std::size_t(i)]->isChecked(), ticked[i]) << i;
    });
}

// The refusals of the entry checks are information boxes under the program's title.
TEST_F(TicketWindowTest, EntryRefusalsAreInformationBoxesUnderTheProgramTitle)
{
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FMoney, FMaxMoney, FSumMark, FCntRemain, "
                        "FAddFlag, FCountFlag, FCount, FConsume, FTotalCount, FTotalConsume) VALUES "
                        "('0005', 'C1', '使用', 10, 1000, 0, 0, 0, 0, 0, 0, 0, 0)"));
    settings(QStringLiteral("FSalesEmployeeOption = '输入编号'"));
    G().OperatorRights += QStringLiteral(",ZKQX=T");
    const auto typeInto = [](FrmSalesFilm& w, int index, const char* text) {
        QLineEdit* box = w.txtField[std::size_t(index)];
        box->setFocus();
        box->selectAll();
        typeText(box, QString::fromUtf8(text));
        pressEnter(box);
    };
    struct Case {
        const char* message;
        std::function<void(FrmSalesFilm&)> act;
    };
    const Case cases[] = {
        {"此员工不存在！", [&](FrmSalesFilm& w) { typeInto(w, 9, "X9"); }},
        {"此收款机不存在！", [](FrmSalesFilm& w) { w.LoadTicketPos(QStringLiteral("FPosNo"), QStringLiteral("99")); }},
        {"输入单据日期时间无效。",
         [&](FrmSalesFilm& w) {
             click(w.ChkDate);
             typeInto(w, 4, "2026-13-45");
         }},
        {"指定折扣率超过最低折扣！",
         [&](FrmSalesFilm& w) {
             swipe(w, "0001");
             typeInto(w, 15, "50");
         }},
        {"此卡不是计次卡/储值卡，不能用于结算。", [](FrmSalesFilm& w) { swipe(w, "0005"); }},
        {"此卡不能用于结算，请充值/充次。\r\n计次卡=0, 储值卡=0", [](FrmSalesFilm& w) { swipe(w, "0003"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        open("售票单", [&c](FrmSalesFilm& w) {
            Boxes().expect(QString::fromUtf8(c.message));
            c.act(w);
            EXPECT_EQ(Boxes().last().icon, vbInformation);
            EXPECT_EQ(Boxes().last().title, G().AppTitle);
        });
    }
}

// The return window draws its amount captions red like its boxes; the period menu opens 75
// pixels left of its button and 17 below the button's top, wherever the pointer is.
TEST_F(TicketWindowTest, TheReturnsCaptionsAreRedAndThePeriodMenuOpensBesideItsButton)
{
    const QStringList captions = {QStringLiteral("购票数量："), QStringLiteral("金额："), QStringLiteral("折扣(F4)"),
                                  QStringLiteral("％"), QStringLiteral("折后金额"), QStringLiteral("刷卡金额")};
    for (const char* name : {"售票单", "退票单"}) {
        SCOPED_TRACE(name);
        const bool red = QString::fromUtf8(name) == u"退票单";
        open(name, [&](FrmSalesFilm& w) {
            int found = 0;
            for (QLabel* label : w.findChildren<QLabel*>()) {
                if (!captions.contains(label->text()))
                    continue;
                ++found;
                EXPECT_EQ(label->palette().color(QPalette::WindowText) == QColor(255, 0, 0), red)
                    << label->text().toStdString();
            }
            EXPECT_EQ(found, captions.size());
        });
    }
    open("售票单", [](FrmSalesFilm& w) {
        w.ToolBar_ButtonMenuClick(QStringLiteral("首张单"));   // the period button serves the browsing
        ASSERT_TRUE(w.CmdPeriod->isEnabled());
        QCursor::setPos(w.CmdPeriod->mapToGlobal(QPoint(5, 5)));
        PopupShown menu;
        choosePopupItem(QString(), &menu);
        click(w.CmdPeriod);
        EXPECT_EQ(menu.At, w.CmdPeriod->mapToGlobal(QPoint(-75, 17)));
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("全部"));
    });
}

// A ticket sale begun before another workstation closed its period is refused when it is saved
// and writes nothing, not even a number; a sale begun afterwards goes into the new period.
TEST_F(TicketWindowTest, ASaleBegunBeforeThePeriodWasClosedElsewhereIsRefused)
{
    StartAccountSetAt(conn(), 202603);
    open("售票单", [&](FrmSalesFilm& w) {
        swipe(w, "0001");
        takeShowing(w);
        EXPECT_EQ(ClosePeriodElsewhere(conn(), 202603), 202604);
        Boxes().answer(vbYes);   // 确认要保存吗？
        ExpectClosedPeriodRefusal(conn(), G().AppTitle, 202604, [&] { pressF(focused(&w), 6); });
        // the bill stays as it was entered
        EXPECT_EQ(w.windowTitle(), QStringLiteral("售票单 - 开单"));
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("202603"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("1"));
        EXPECT_EQ(w.txtField[14]->text(), QStringLiteral("0001"));
        EXPECT_EQ(w.txtField[32]->text(), QStringLiteral("长津湖"));
    });

    open("售票单", [&](FrmSalesFilm& w) {
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("202604"));
        swipe(w, "0001");
        takeShowing(w);
        Boxes().answer(vbYes);
        pressF(focused(&w), 6);
        EXPECT_EQ(w.txtField[14]->text(), QString());   // saved: the next bill has started
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT FPeriod, FSerialNum, FCardNo FROM ICFilmSales")),
              QStringList({QStringLiteral("202604|1|0001")}));
}

} // namespace ticket_window

#include "frmsalesfilm_test.moc"
