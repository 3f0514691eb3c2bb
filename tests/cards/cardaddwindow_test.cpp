// The stored-value window's save, browsing, toolbar and printing as an operator uses them: keys
// and clicks, the exact messages, the rows in the account set.
#include "cardbillwindow_fixture.h"

#include "printing/printrig.h"

#include "platform/print/pageprinter.h"
#include "platform/ui/twips.h"

#include <QFile>
#include <memory>

using namespace cardbillwindow_t;

namespace cardaddwindow_t {

// Fixture for the stored-value window tests, built on the card-bill window fixture. Before each
// test it sets 允许键盘输入 to 不启用. It adds a helper that types into a box the way an operator does, and
// another that seeds saved bills for the browsing and printing tests.
class CardAddWindowTest : public CardBillWindowTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the setting written next is applied on top of whatever the
        // base fixture has established.
        CardBillWindowTest::SetUp();
        settings(QStringLiteral("允许键盘输入"), QStringLiteral("不启用"));
    }

    // Types into a box the way an operator would: focus it, replace its whole text, then press
    // Enter so the window reacts as it does to a finished entry.
    static void enter(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        // With all the text selected, the typed text replaces what the box holds instead of being
        // inserted into it.
        box->selectAll();
        typeText(box, text);
        pressEnter(box);
    }

    // Saved bills to browse: serials 1 to 4 of 202603 and one of 202602.
    void savedBills()
    {
        // The actual layout is serials 1, 2, 3 and 5 in period 202603 and serial 4 in 202602.
        // Words are 充 on 1, 3 and 4 and 减 on 2 and 5. Deductions carry negative amounts, only
        // serial 1 has a highest amount, and serial 5 has no cash figure. The browsing cases below
        // depend on exactly this spread.
        exec(QStringLiteral(
            "INSERT INTO ICCardAdd (FSerialNum, FPeriod, FGroup, FNum, FCardNo, FMaxMoney, FMoney, FAddMoney, "
            "FGatheringMoney, FGathering, FAddDate, FUserName, FNote, FFlag) VALUES "
            "(1, 202603, '充', '12', '000001', 500, 20, 100, 100, '60', '2026-03-01 00:00:00', '李四', '一', ''), "
            "(2, 202603, '减', '3', '000001', NULL, 120, -50, -50, '-50', '2026-03-02 00:00:00', '李四', '二', ''), "
            "(3, 202603, '充', '13', '000001', NULL, 70, 10, 10, '10', '2026-03-03 00:00:00', '李四', '', ''), "
            "(4, 202602, '充', '11', '000001', NULL, 0, 20, 20, '20', '2026-02-03 00:00:00', '李四', '', ''), "
            "(5, 202603, '减', '4', '000001', NULL, 80, -5, -5, NULL, '2026-03-04 00:00:00', '李四', '', '')"));
    }
};

// The on-account figure stands inside its brackets, "（记帐：" before it and "元）" after it on
// its row, and shows whole.
TEST_F(CardAddWindowTest, TheOnAccountFigureStandsInsideItsBrackets)
{
    // Worked figure: card 1, amount 12345.5, cash 0.5. The on-account figure is 12345.5 − 0.5 =
    // 12345.00, which is wide enough to test that the box shows its text whole.
    run(CardAddWindow, QStringLiteral("充值单"), [&](CardBillWindow& w) {
        enter(w.txtField[5], QStringLiteral("1"));
        enter(w.txtField[6], QStringLiteral("12345.5"));
        pressEnter(w.txtField[11]);
        enter(w.txtField[8], QStringLiteral("0.5"));
        EXPECT_EQ(w.Text1->text(), QStringLiteral("12345.00"));
        // Finds the first visible label whose text matches exactly, or returns null. The ASSERT
        // below then stops the test if either bracket is missing.
        const auto label = [&](const QString& text) -> QLabel* {
            for (QLabel* l : w.findChildren<QLabel*>())
                if (l->text() == text && l->isVisible())
                    return l;
            return nullptr;
        };
        QLabel* open = label(QStringLiteral("（记帐："));
        QLabel* close = label(QStringLiteral("元）"));
        ASSERT_TRUE(open && close);
        ASSERT_TRUE(w.Text1->isVisible());
        const QRect box = w.Text1->geometry();
        // This is the largest gap allowed between the box and each bracket label, on either side.
        const int room = Twips(60);
        EXPECT_GT(box.left(), open->geometry().right());
        EXPECT_LE(box.left() - open->geometry().right(), room);
        EXPECT_GT(close->geometry().left(), box.right());
        EXPECT_LE(close->geometry().left() - box.right(), room);
        // Vertical centres within 2 pixels of the box's centre keep both labels on the box's row.
        for (const QLabel* l : {open, close})
            EXPECT_LE(std::abs(l->geometry().center().y() - box.center().y()), 2) << l->text().toStdString();
        // The box must be at least as wide as its figure plus 6 pixels, so the figure is not
        // clipped.
        EXPECT_GE(box.width(), w.Text1->fontMetrics().horizontalAdvance(w.Text1->text()) + 6);
        EXPECT_LE(close->geometry().right(), w.width());
        // The bill is still unsaved when the run ends, so the abandon question is expected and
        // answered Yes, letting the window close.
        Boxes().expect(QStringLiteral("放弃本单据的保存吗？"), vbYes);
    });
}

// A top-up entered by keys: the amount carries to the money received and the cash part, the
// cash part gives the on-account figure; F3 saves and starts the next bill.
TEST_F(CardAddWindowTest, ATopUpEnteredAndSavedByKeys)
{
    // Trace of the entry. Card 1 fills the client name and moves focus to the amount. The amount
    // 100 is written as 100.00 and copied into box 11 and box 8, and focus moves to box 11. A cash
    // figure of 60 then gives an on-account figure of 100 − 60 = 40.00.
    run(CardAddWindow, QStringLiteral("充值单"), [&](CardBillWindow& w) {
        enter(w.txtField[5], QStringLiteral("1"));
        EXPECT_EQ(w.txtCard[1]->text(), QStringLiteral("王五"));
        EXPECT_EQ(focused(&w), w.txtField[6]);
        enter(w.txtField[6], QStringLiteral("100"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("100.00"));
        EXPECT_EQ(w.txtField[11]->text(), QStringLiteral("100.00"));
        EXPECT_EQ(w.txtField[8]->text(), QStringLiteral("100.00"));
        EXPECT_EQ(focused(&w), w.txtField[11]);
        pressEnter(w.txtField[11]);
        enter(w.txtField[8], QStringLiteral("60"));
        EXPECT_EQ(w.txtField[8]->text(), QStringLiteral("60.00"));
        EXPECT_EQ(w.Text1->text(), QStringLiteral("40.00"));
        enter(w.txtField[9], QStringLiteral("首充"));
        // F3 saves the bill as serial 7, number 21. The window then shows serial 8, number 22 with
        // the card and on-account boxes emptied.
        pressF(w.txtField[9], 3);
        // The next bill under the next numbers.
        EXPECT_EQ(w.State().ModeWord, CardBillModeAdd);
        EXPECT_EQ(w.txtField[0]->text() + QStringLiteral("/") + w.txtField[3]->text(), QStringLiteral("8/22"));
        EXPECT_EQ(w.txtField[5]->text(), QString());
        EXPECT_EQ(w.Text1->text(), QString());
    });
    // FMoney 120.5 is the card's balance before the top-up, taken from the fixture's card.
    // FGathering holds the cash part 60, while FGatheringMoney holds the whole 100 received.
    EXPECT_EQ(rows(QStringLiteral("SELECT FSerialNum, FGroup, FNum, FCardNo, FMaxMoney, FMoney, FAddMoney, "
                                  "FGatheringMoney, FGathering, FAddDate, FUserName, FNote FROM ICCardAdd")),
              QStringList{"7|充|21|000001|500|120.5|100|100|60|2026-03-14 00:00:00|张三|首充"});
    // The save writes two gathering rows tied to the bill by serial 7 and number 21 and to client
    // C1: a receivable of 100 and a cash entry of −60.
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FAmount, FNote, FClientNo, FSerialNum0, FNum0 FROM CAGathering "
                                  "ORDER BY FSerialNum")),
              QStringList({"应收|100|卡充值额：100.00,实收金额：100|C1|7|21", "现金|-60|卡充值额：100.00,现金结算：60|C1|7|21"}));
    // The card's balance rises by the amount: 120.5 + 100 = 220.5.
    EXPECT_EQ(value(QStringLiteral("SELECT FMoney FROM MMCard WHERE FCardNo = '000001'")), QStringLiteral("220.5"));
}

// A refused check keeps the bill and takes the focus to its box; a deduction beyond the balance
// is refused whole; a failed save shows its step titled with the program's name.
TEST_F(CardAddWindowTest, RefusalsAndFailuresKeepTheBill)
{
    // On the deduction kind, saving with card 1 but no amount yet is refused. The window then puts
    // the focus back on the amount box.
    run(CardAddWindow, QStringLiteral("减值单"), [&](CardBillWindow& w) {
        enter(w.txtField[5], QStringLiteral("1"));
        Boxes().expect(QStringLiteral("充值金额不能为零！"));
        click(w.Cmd[1]);
        EXPECT_EQ(Boxes().last().icon, vbInformation);
        EXPECT_EQ(focused(&w), w.txtField[6]);

        // An amount of 200 exceeds the card's balance of 120.5. After the refusal the window stays
        // open, in add mode, with 200.00 still entered.
        enter(w.txtField[6], QStringLiteral("200"));
        Boxes().expect(QStringLiteral("超出会员卡金额！"));
        click(w.Cmd[3]);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.State().ModeWord, CardBillModeAdd);
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("200.00"));

        // The trigger aborts every insert into CAGathering. The save therefore fails at the
        // gathering step, and the message joins that step's title and the database error with
        // CRLF.
        exec(QStringLiteral("CREATE TRIGGER f BEFORE INSERT ON CAGathering BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        enter(w.txtField[6], QStringLiteral("20"));
        Boxes().expect(QStringLiteral("保存［收款单］表失败！\r\ndisk full"));
        pressF(w.txtField[9], 3);
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(Boxes().last().title, G().AppTitle);
        exec(QStringLiteral("DROP TRIGGER f"));
        // Once the trigger is dropped, the abandon question is answered Yes so the window can
        // close without saving.
        Boxes().expect(Question, vbYes);
    });
    // Neither the bill row nor any gathering row remains, and the balance is unchanged at 120.5.
    // So the failed save left nothing behind.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICCardAdd")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CAGathering")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT FMoney FROM MMCard WHERE FCardNo = '000001'")), QStringLiteral("120.5"));
}

// Browsing: the scope's period and word × the direction, by word and number, nothing found.
TEST_F(CardAddWindowTest, BrowsingWithinTheScope)
{
    savedBills();
    // Each case calls OpenBill with a move (the case is ignored, as "top" shows), a period ("*"
    // means any), a word scope, a number and the serial to move from. When nothing is found, the
    // window stays in browse mode and keeps the bill it showed before. Example: NEXT in 202603
    // under 充 from serial 3 fails, because serial 4 is in 202602 and serial 5 is 减.
    struct Case {
        const char* move;
        const char* period;
        const char* word;
        const char* number;
        qint32 serial;
        bool found;
        const char* shown;   // serial/word/number of the bill shown afterwards
    } cases[] = {
        {"TOP", "202603", "", "", 0, true, "1/充/12"},
        {"top", "*", "", "", 0, true, "1/充/12"},
        {"END", "*", "", "", 0, true, "5/减/4"},
        {"END", "202603", "充", "", 0, true, "3/充/13"},
        {"NEXT", "202603", "", "", 1, true, "2/减/3"},
        // The word scope skips the other word.
        {"NEXT", "202603", "充", "", 1, true, "3/充/13"},
        {"PREV", "202603", "", "", 3, true, "2/减/3"},
        // Another period is out of scope.
        {"NEXT", "202603", "充", "", 3, false, "2/减/3"},
        {"PREV", "202603", "", "", 1, false, "2/减/3"},
        {"NEXT", "*", "充", "", 3, true, "4/充/11"},
        {"", "202603", "充", "0013", 0, true, "3/充/13"},
        {"", "202603", "减", "99", 0, false, "3/充/13"},
        // An empty word cannot open by number: the first bill.
        {"", "202603", "", "4", 0, true, "1/充/12"},
    };
    run(CardAddWindow, QStringLiteral("充值单"), [&](CardBillWindow& w) {
        // The display starts at 2/减/3, so the bill shown before the first move is known.
        w.txtField[0]->setText(QStringLiteral("2"));
        w.txtField[2]->setText(QStringLiteral("减"));
        w.txtField[3]->setText(QStringLiteral("3"));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.move) + " " + c.period + " " + c.word + " " + c.number);
            QString word = QString::fromUtf8(c.word);
            QString number = QString::fromUtf8(c.number);
            EXPECT_EQ(w.OpenBill(QString::fromUtf8(c.move), QString::fromUtf8(c.period), word, number, c.serial), c.found);
            EXPECT_EQ(w.State().ModeWord, CardBillModeBrowse);
            EXPECT_EQ(w.txtField[0]->text() + u'/' + w.txtField[2]->text() + u'/' + w.txtField[3]->text(),
                      QString::fromUtf8(c.shown));
        }
        // A deduction shows its amounts without sign, and what is received beyond the cash.
        QString word = QStringLiteral("减");
        QString number = QStringLiteral("3");
        // The deduction 2/减/3 has FAddMoney −50 and FGatheringMoney −50. Both show as 50, and so
        // does its cash 50. The highest amount is NULL, so box 7 is empty. Box 12 shows the
        // recorded balance of 120, and no on-account figure is shown.
        ASSERT_TRUE(w.OpenBill(QString(), QStringLiteral("*"), word, number, 0));
        EXPECT_EQ(w.State().Direction, -1);
        EXPECT_EQ(w.txtField[4]->text(), QStringLiteral("2026-03-02"));
        EXPECT_EQ(w.txtField[6]->text(), QStringLiteral("50"));
        EXPECT_EQ(w.txtField[11]->text(), QStringLiteral("50"));
        EXPECT_EQ(w.txtField[8]->text(), QStringLiteral("50"));
        EXPECT_EQ(w.txtField[7]->text(), QString());
        EXPECT_EQ(w.txtField[12]->text(), QStringLiteral("120"));
        EXPECT_EQ(w.txtCard[1]->text(), QStringLiteral("王五"));
        EXPECT_EQ(w.Text1->text(), QString());
        word = QStringLiteral("充");
        number = QStringLiteral("12");
        // Bill 1/充/12 shows its highest amount of 500. Its on-account figure is 100 − 60 = 40.00.
        // Loading it leaves the amount box unmarked as changed.
        ASSERT_TRUE(w.OpenBill(QString(), QStringLiteral("*"), word, number, 0));
        EXPECT_EQ(w.State().Direction, 1);
        EXPECT_EQ(w.txtField[7]->text(), QStringLiteral("500"));
        EXPECT_EQ(w.Text1->text(), QStringLiteral("40.00"));
        EXPECT_FALSE(VbForm::DataChanged(w.txtField[6]));
        // A bill that recorded no balance before it shows none: 0.
        exec(QStringLiteral("UPDATE ICCardAdd SET FMoney = NULL WHERE FSerialNum = 3"));
        number = QStringLiteral("13");
        ASSERT_TRUE(w.OpenBill(QString(), QStringLiteral("*"), word, number, 0));
        EXPECT_EQ(w.txtField[12]->text(), QStringLiteral("0"));
    });
}

// The paging buttons: past the last bill 下一张 starts a new one; with a bill being entered the
// abandon question is asked, and No keeps the bill as it was.
TEST_F(CardAddWindowTest, PagingAndTheAbandonQuestion)
{
    // Entering card 1 starts a bill, which the window pads to 000001. Answering No to the abandon
    // question makes 首张单 do nothing: add mode, card and serial 7 all stay as they were.
    savedBills();
    run(CardAddWindow, QStringLiteral("充值单"), [&](CardBillWindow& w) {
        enter(w.txtField[5], QStringLiteral("1"));
        Boxes().expect(Question, vbNo);
        w.ToolButton(QStringLiteral("首张单"))->trigger();
        EXPECT_EQ(w.State().ModeWord, CardBillModeAdd);
        EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("000001"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("7"));

        // After a Yes, 末张单 goes to serial 3, the last bill in the record's scope of 202603 and 充.
        // 上一张 skips serial 2, which is 减, and stays on 1 at the start. 下一张 past serial 3 opens a
        // new bill, 7/21.
        Boxes().expect(Question, vbYes);
        w.ToolButton(QStringLiteral("末张单"))->trigger();
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("3"));   // the record's scope: 202603, 充
        EXPECT_EQ(w.windowTitle(), QStringLiteral("储值卡充值单 — 浏览"));
        w.ToolButton(QStringLiteral("上一张"))->trigger();
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("1"));
        w.ToolButton(QStringLiteral("上一张"))->trigger();
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("1"));
        w.ToolButton(QStringLiteral("下一张"))->trigger();
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("3"));
        w.ToolButton(QStringLiteral("下一张"))->trigger();
        EXPECT_EQ(w.State().ModeWord, CardBillModeAdd);
        EXPECT_EQ(w.txtField[0]->text() + QStringLiteral("/") + w.txtField[3]->text(), QStringLiteral("7/21"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("储值卡充值单 — 增加"));
    });
}

// Printing fixture. It adds a rig with a file printer named 小票 and a page recorder attached to the
// shared printer. It also seeds the saved bills and a count-card bill 充/12, so every window under
// test can open a bill with that word and number.
class CardAddPrintTest : public CardAddWindowTest {
protected:
    // Owns the rig's printers. It is destroyed in TearDown after the shared printer is reset and
    // before the base teardown.
    std::unique_ptr<PrinterRig> rig;
    QString receiptFile;
    // Collects what is printed as pages; its documents count tells a page print apart from a raw
    // receipt.
    print::PageRecording rec;

    void SetUp() override
    {
        CardAddWindowTest::SetUp();
        rig = std::make_unique<PrinterRig>(path(QStringLiteral("rig")));
        receiptFile = rig->addFilePrinter(QStringLiteral("小票"));
        print::Printer().SetRecorder(&rec);
        savedBills();
        // This count-card bill matches the 充/12 of the stored-value bills, so the FrmCardCntAdd
        // cases open it the same way.
        exec(QStringLiteral("INSERT INTO ICCardCntAdd (FSerialNum, FPeriod, FGroup, FNum, FDate, FCardNo, FIncode, "
                            "FSnprc, FQty, FGatheringMoney, FGathering, FUserName) VALUES (1, 202603, '充', '12', "
                            "'2026-03-01 00:00:00', '000001', 'A01', 10, 3, 30, 30, '李四')"));
    }

    // The shared printer is reset before the rig is destroyed and before the base fixture tears
    // down.
    void TearDown() override
    {
        print::ResetPrinter();
        rig.reset();
        CardAddWindowTest::TearDown();
    }
};

// The print style × window: a page, a receipt or the refusal; the count bill has no page.
TEST_F(CardAddPrintTest, TheStyleChoosesThePrintPerWindow)
{
    // Each case's setup is appended after PRN=小票 and MRPRN=T. "raw" means the receipt file holds
    // the bill number 12 and no page was recorded. "page" means the file is empty and at least one
    // page was recorded. An empty outcome means a 单据打印 information box, with nothing printed at
    // all.
    struct Case {
        const char* window;
        const char* billName;
        const char* setup;
        const char* prints;   // "raw" receipt, "page", or "" for the refusal
    } cases[] = {
        {"FrmCardAdd", "充值单", "", "raw"},
        {"FrmCardAdd", "充值单", "DR=75mm", "raw"},
        {"FrmCardAdd", "充值单", "DR=120mm", "raw"},
        {"FrmCardAdd", "充值单", "DR=普通", "page"},
        {"FrmCardAdd", "充值单", "DR=58mm\r\nPL=P", "page"},
        {"FrmCardAdd", "充值单", "DR=58mm(单品多行打印)", ""},
        {"FrmCardAdd", "充值单", "DR=158mm", ""},
        {"FrmCardCntAdd", "充次单", "DR=普通", "raw"},
        {"FrmCardCntAdd", "充次单", "DR=普通报表", ""},
    };
    // The count bill's item A01 is placed in the goods table before any case runs.
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FSnprc, FGoodsPropertyNo) VALUES ('A01', '游泳', 10, 1)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.setup);
        run(QString::fromUtf8(c.window), QString::fromUtf8(c.billName), [&](CardBillWindow& w) {
            // The receipt file and the recorder are cleared inside each run, and the recorder
            // attached again, so each outcome reflects only this case's print.
            QFile::remove(receiptFile);
            rec.clear();
            print::Printer().SetRecorder(&rec);
            QString word = QStringLiteral("充");
            QString number = QStringLiteral("12");
            ASSERT_TRUE(w.OpenBill(QString(), QStringLiteral("*"), word, number, 0));
            w.State().PrintSetup = QStringLiteral("PRN=小票\r\nMRPRN=T\r\n") + QString::fromUtf8(c.setup);
            const QString prints = QString::fromUtf8(c.prints);
            if (prints.isEmpty())
                Boxes().expect(QStringLiteral("指定打印模式不存在！"));
            w.ToolButton(QStringLiteral("打印"))->trigger();
            // The file's bytes are converted to Unicode text with vb::StrConvToUnicode before they
            // are searched.
            const QString receipt = vb::StrConvToUnicode(PrinterRig::readFile(receiptFile));
            if (prints == QStringLiteral("raw")) {
                EXPECT_TRUE(receipt.contains(QStringLiteral("12"))) << receipt.toStdString();
                EXPECT_EQ(rec.documents, 0);
            } else if (prints == QStringLiteral("page")) {
                EXPECT_TRUE(receipt.isEmpty());
                EXPECT_GE(rec.documents, 1);
            } else {
                EXPECT_EQ(Boxes().last().title, QStringLiteral("单据打印"));
                EXPECT_EQ(Boxes().last().icon, vbInformation);
                EXPECT_TRUE(receipt.isEmpty());
                EXPECT_EQ(rec.documents, 0);
            }
        });
    }
}

// 钱箱 and F12 open the drawer only while the button is shown (FDoorRule).
TEST_F(CardAddPrintTest, TheDrawerOpensOnlyWhileItsButtonIsShown)
{
    // For each drawer rule, the settings are reloaded before the window opens. With FDoorIO set to
    // 打印机驱动, a drawer opening writes to the rig's receipt file. F12 and 钱箱 therefore write to it
    // only under 启用.
    for (const char* rule : {"不启用", "启用"}) {
        SCOPED_TRACE(rule);
        exec(QStringLiteral("UPDATE MMAisSet SET FDoorRule = ?, FDoorIO = '打印机驱动'"), {QString::fromUtf8(rule)});
        ASSERT_TRUE(LoadAisSettings());
        const bool shown = QString::fromUtf8(rule) == QStringLiteral("启用");
        run(CardAddWindow, QStringLiteral("充值单"), [&](CardBillWindow& w) {
            w.State().PrintSetup = QStringLiteral("PRN=小票");
            // The file is removed before each action, so each check sees only that action's
            // output.
            QFile::remove(receiptFile);
            pressF(w.txtField[5], 12);
            EXPECT_EQ(PrinterRig::readFile(receiptFile).isEmpty(), !shown);
            QFile::remove(receiptFile);
            w.ToolButton(QStringLiteral("钱箱"))->trigger();
            EXPECT_EQ(PrinterRig::readFile(receiptFile).isEmpty(), !shown);
        });
    }
}

} // namespace cardaddwindow_t
