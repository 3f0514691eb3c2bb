// The points window as an operator uses it: the points computed when the consumption is left,
// the save, browsing without signs, and the printed page and slip of a saved bill.
#include "cardbillwindow_fixture.h"

#include "printing/printrig.h"

#include "platform/print/pageprinter.h"

#include <QFile>
#include <QLabel>
#include <memory>

using namespace cardbillwindow_t;

namespace cardmarkwindow_t {

// Adds to the bill-window fixture a points expression of the receivable amount over ten, marked to
// be taken whole. It also adds a printer rig with a file printer for slips and a recorder for page
// printing.
class CardMarkWindowTest : public CardBillWindowTest {
protected:
    std::unique_ptr<PrinterRig> rig;
    QString receiptFile;
    print::PageRecording rec;

    void SetUp() override
    {
        CardBillWindowTest::SetUp();
        // With this expression, 95 of consumption gives 9.5, taken whole as 9, which the saved
        // bill and the printouts below expect.
        settings(QStringLiteral("允许键盘输入"), QStringLiteral("不启用"),
                 QStringLiteral(", FMarkExp = '[应收金额]/10', FAddMarkExp = '取整'"));
        rig = std::make_unique<PrinterRig>(path(QStringLiteral("rig")));
        receiptFile = rig->addFilePrinter(QStringLiteral("小票"));
        // The recorder lets PrintBill's page output be counted and read from rec.documents and
        // rec.pageTexts.
        print::Printer().SetRecorder(&rec);
    }

    // The shared printer is reset before the rig goes, so no printer is left pointing at the rig's
    // files or at rec once the test ends.
    void TearDown() override
    {
        print::ResetPrinter();
        rig.reset();
        CardBillWindowTest::TearDown();
    }

    // Focuses the box and selects all, so the typed text replaces the old one, then presses Enter
    // to commit the box as an operator would.
    static void enter(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        typeText(box, text);
        pressEnter(box);
    }
};

// The points bill takes no money: no on-account figure is in sight.
TEST_F(CardMarkWindowTest, NoOnAccountFigure)
{
    run(CardMarkWindow, QStringLiteral("增分单"), [&](CardBillWindow& w) {
        // Text1 and any label carrying the on-account word must be hidden, because a points bill
        // moves no money.
        EXPECT_FALSE(w.Text1->isVisible());
        for (const QLabel* l : w.findChildren<QLabel*>())
            EXPECT_FALSE(l->isVisible() && l->text().contains(QStringLiteral("记帐"))) << l->text().toStdString();
    });
}

TEST_F(CardMarkWindowTest, PointsComputedSavedAndPrinted)
{
    run(CardMarkWindow, QStringLiteral("增分单"), [&](CardBillWindow& w) {
        // Entering 1 in the card box reads card 000001: box 12 shows its 30 points and the card
        // flag box shows True.
        enter(w.txtField[5], QStringLiteral("1"));
        EXPECT_EQ(w.txtField[12]->text(), QStringLiteral("30"));
        EXPECT_EQ(w.txtCard[10]->text(), QStringLiteral("True"));
        // A negative consumption is refused at its box.
        Boxes().expect(QStringLiteral("金额不能小于零！"));
        // The refusal keeps the focus in the consumption box, so the operator must correct it
        // before going on.
        enter(w.txtField[6], QStringLiteral("-5"));
        EXPECT_EQ(focused(&w), w.txtField[6]);
        // Leaving the box formats 95 to two decimals and computes the points: 95/10 = 9.5, floored
        // to 9.
        enter(w.txtField[6], QStringLiteral("95"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("95.00"));
        EXPECT_EQ(w.txtField[8]->text(), QStringLiteral("9"));
        w.txtField[9]->setText(QStringLiteral("消费送分"));
        // Cmd[1] saves the bill. The window then returns to add mode with the points box empty,
        // ready for the next bill.
        click(w.Cmd[1]);
        EXPECT_EQ(w.State().ModeWord, CardBillModeAdd);
        EXPECT_EQ(w.txtField[8]->text(), QString());

        // The saved bill, browsed and printed as a slip and as a page.
        QString word = QStringLiteral("增");
        QString number = QStringLiteral("1");
        // Reopening the saved bill shows its 9 points, and the card's points now stand at 30 + 9 =
        // 39.
        ASSERT_TRUE(w.OpenBill(QString(), QStringLiteral("*"), word, number, 0));
        EXPECT_EQ(w.txtField[8]->text(), QStringLiteral("9"));
        EXPECT_EQ(w.txtField[12]->text(), QStringLiteral("39"));
        w.State().PrintSetup = QStringLiteral("PRN=小票");
        w.ToolButton(QStringLiteral("打印"))->trigger();
        // The slip file is converted to Unicode and split on CRLF, so every line, including the
        // trailing blank ones, must match.
        EXPECT_EQ(vb::StrConvToUnicode(PrinterRig::readFile(receiptFile)).split(QStringLiteral("\r\n")),
                  QStringList({QStringLiteral("         会员卡增分单         "), QString(),
                               QStringLiteral("操作员:张三    日期:2026-03-14               "),
                               QStringLiteral("会员卡:000001      单字号:增-1"),
                               QStringLiteral("------------------------------"), QStringLiteral("卡类型：金卡"),
                               QStringLiteral("消费金额：￥95"), QStringLiteral("本次积分：9"),
                               QStringLiteral("当前积分：39"), QStringLiteral("------------------------------"),
                               QStringLiteral("打印时间:2026-03-14 10:00:00"), QString(), QString(), QString(),
                               QString(), QString(), QString()}));
        // The extra DR line in the print setup makes PrintBill print a page rather than a slip.
        // One recorded document must then carry the title, points, consumption and card lines.
        w.State().PrintSetup = QStringLiteral("PRN=小票\r\nDR=普通");
        w.PrintBill();
        EXPECT_EQ(rec.documents, 1);
        const QStringList page = rec.pageTexts();
        for (const char* text : {"会员卡增分单", "本次积分：9", "当前积分：39", "消费金额：95", "卡号：000001"})
            EXPECT_FALSE(page.filter(QString::fromUtf8(text)).isEmpty()) << text;

        // A bill that is not there.
        w.txtField[0]->setText(QStringLiteral("99"));
        // With bill number 99 there is no such bill, so PrintBill shows this message instead of
        // printing.
        Boxes().expect(QStringLiteral("该单不存在！\n\r"));
        w.PrintBill();
    });
    // One ledger row is stored with consumption 95, 9 points, an empty card mark level, and the
    // note typed into box 9.
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FGroup, FNum, FCardNo, FConsume, FCardMarkLevel, FMark, F制单人, "
                                  "FNote FROM ICCardMark")),
              QStringList{"1|增|1|000001|95|Null|9|张三|消费送分"});
    EXPECT_EQ(value(QStringLiteral("SELECT FSumMark FROM MMCard WHERE FCardNo = '000001'")), QStringLiteral("39"));
}

// A deduction: the password under 减 only, points beyond the card refused whole, and a saved
// deduction browsed without its sign.
TEST_F(CardMarkWindowTest, DeductionsAndBrowsing)
{
    // Seeds a saved deduction with serial 3 and number 5, no consumption and -12 points, for the
    // browsing below.
    exec(QStringLiteral("INSERT INTO ICCardMark (FSerialNum, FPeriod, FGroup, FNum, FCardNo, FConsume, FMark, FDate, "
                        "F制单人) VALUES (3, 202603, '减', '5', '000001', 0, -12, '2026-03-02 00:00:00', '李四')"));
    run(CardMarkWindow, QStringLiteral("减分单"), [&](CardBillWindow& w) {
        enter(w.txtField[5], QStringLiteral("1"));
        // A deduction takes no consumption, so its box is locked.
        EXPECT_TRUE(VbForm::Locked(w.txtField[6]));
        // Deducting 31 points from a card holding 30 is refused whole, and nothing is saved.
        enter(w.txtField[8], QStringLiteral("31"));
        Boxes().expect(QStringLiteral("超出会员卡累计积分！"));
        pressF(w.txtField[9], 3);
        EXPECT_EQ(w.State().ModeWord, CardBillModeAdd);
        // Queues a Yes for the question raised by moving to the first bill.
        Boxes().expect(Question, vbYes);
        w.ToolButton(QStringLiteral("首张单"))->trigger();
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("3"));
        // The browsed deduction shows its points as 12, without the minus. The sign is kept in the
        // state as Direction -1.
        EXPECT_EQ(w.txtField[8]->text(), QStringLiteral("12"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("0"));
        EXPECT_EQ(w.txtField[4]->text(), QStringLiteral("2026-03-02"));
        EXPECT_EQ(w.txtField[12]->text(), QStringLiteral("30"));
        EXPECT_EQ(w.txtField[10]->text(), QStringLiteral("李四"));
        EXPECT_EQ(w.State().Direction, -1);
        // A card whose points were never set shows none.
        exec(QStringLiteral("UPDATE MMCard SET FSumMark = Null WHERE FCardNo = '000001'"));
        w.ToolButton(QStringLiteral("首张单"))->trigger();
        EXPECT_EQ(w.txtField[12]->text(), QStringLiteral("0"));
        exec(QStringLiteral("UPDATE MMCard SET FSumMark = 30 WHERE FCardNo = '000001'"));
    });
    // the points bills' view names its maker as the ledger does
    EXPECT_EQ(rows(QStringLiteral("SELECT FNum, F制单人 FROM CardMark")), QStringList({"5|李四"}));
    // Only the seeded row remains, which shows the refused deduction wrote nothing.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICCardMark")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT FSumMark FROM MMCard WHERE FCardNo = '000001'")), QStringLiteral("30"));
}

} // namespace cardmarkwindow_t
