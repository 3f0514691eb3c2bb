// The sale window's function keys, toolbar, drop-downs and command buttons, as a cashier uses
// them: keys with and without modifiers, the pickers and report windows they open (stand-ins
// that answer as those windows do), printing a saved sale again, and importing a sale into a
// return.
#include "sale/salefixture.h"

#include "printing/printrig.h"

#include "goods/goodsparam.h"
#include "masterdata/ui/dlgset.h"
#include "platform/device/registry.h"
#include "platform/print/pageprinter.h"
#include "platform/print/rawprinter.h"
#include "platform/ui/twips.h"
#include "printing/cashbox.h"
#include "printing/ui/printjobs.h"
#include "printing/prnsetup.h"
#include "users/options.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

using namespace testing_support;

namespace saletoolbar_t {

// The record of the modal report window, as the stand-in keeps it.
struct SaleReportRecord {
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
SaleReportRecord SaleReport;

class SaleToolbarTest : public SaleWindowTest {
protected:
    void SetUp() override
    {
        SaleWindowTest::SetUp();
        for (const char* name : {"FrmReportClone", "dlgGoods", "dlgSet", "dlgOptions", "dlgPrnSetup"}) {
            const QString cls = QString::fromUtf8(name);
            if (const WindowClass* existing = FindWindowClass(cls))
                saved_.push_back({cls, *existing});
            else
                saved_.push_back({cls, std::nullopt});
        }
        SaleReport = SaleReportRecord();
        standIn(QStringLiteral("FrmReportClone"), SaleReport, refuseReport_);
        standIn(QStringLiteral("dlgGoods"), GoodsParam, refuseGoods_);
        standIn(QStringLiteral("dlgSet"), SetParam, refuseSet_);
        standIn(QStringLiteral("dlgOptions"), OptionsParam, refuseOptions_);
        standIn(QStringLiteral("dlgPrnSetup"), PrnSetupParam, refusePrnSetup_);
        rig = std::make_unique<PrinterRig>(path(QStringLiteral("rig")));
        receiptFile = rig->addFilePrinter(QStringLiteral("小票"));
    }

    void TearDown() override
    {
        for (const auto& [cls, registration] : saved_) {
            if (registration)
                RegisterWindow(cls, *registration);
            else
                UnregisterWindow(cls);
        }
        device::Registry::SetFolder(QString());
        print::ResetPrinter();
        rig.reset();
        SaleWindowTest::TearDown();
    }

    // A stand-in dialog over the real record; `refuse` set makes its load write "ERROR".
    template <class R>
    void standIn(const QString& cls, R& record, bool& refuse)
    {
        RegisterWindow(cls, WindowClass{
                                .create = [](QWidget* owner) -> QWidget* { return new QDialog(owner); },
                                .load =
                                    [&record, &refuse, cls](QWidget&) {
                                        if (!refuse)
                                            return;
                                        const char* status = cls == u"FrmReportClone" || cls == u"dlgGoods" ? "Mode"
                                                             : cls == u"dlgOptions"                        ? "Status"
                                                                                                           : "Result";
                                        GadgetRecord(record).write(QString::fromUtf8(status), QStringLiteral("ERROR"));
                                    },
                                .record = GadgetRecord(record),
                            });
    }

    // The next stand-in shown runs `answer` (reading what it was opened with, writing its
    // answer) and closes.
    static void answerWith(std::function<void(QDialog&)> answer)
    {
        Modals().expect<QDialog>([answer](QDialog& d) {
            answer(d);
            d.close();
        });
    }

    // Receipts go to a file printer.
    static void printToFile(FrmSales& w) { w.st.SalesPrintSetup = QStringLiteral("PRN=小票\r\nDR=75mm"); }
    // The receipts printed so far: one heading of a bill number each.
    int receipts() const
    {
        return int(vb::StrConvToUnicode(PrinterRig::readFile(receiptFile)).count(QStringLiteral("单 据 号:")));
    }
    int savedSales() { return int(vb::Val(value(QStringLiteral("SELECT COUNT(*) FROM ICSales")))); }
    // One line of 可乐 rung up, from the warehouse 001.
    void ringUp(FrmSales& w)
    {
        w.txtField[20]->setText(QStringLiteral("001"));
        w.form.SetFocusByCode(100);
        typeText(&w, QStringLiteral("A01"));
        pressEnter(&w);
        typeText(&w, QStringLiteral("1"));
        pressKeypadPlus(&w);
        ASSERT_EQ(w.st.LineCount, 1);
    }
    // A saved sale of one line: serial, period, word and number.
    void savedSale(int serial, int period, const char* word, const char* number)
    {
        exec(QStringLiteral("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FPosNo, FClientNo, FSamt, "
                            "FIamt, FCashGathering) VALUES (?, ?, ?, ?, '2026-03-05 09:00:00', '01', 'C1', 10, 10, 10)"),
             {serial, period, QString::fromUtf8(word), QString::fromUtf8(number)});
        exec(QStringLiteral("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt, "
                            "FInprc, FNote, FFlag, FSnprcOriginal, FMark, FRebateRate, FBJ) "
                            "VALUES (1, ?, ?, ?, 'A01', 10, 1, 10, 5, '', 'N', 10, 0, -1, '')"),
             {period, QString::fromUtf8(word), QString::fromUtf8(number)});
    }

    std::unique_ptr<PrinterRig> rig;
    QString receiptFile;
    bool refuseReport_ = false, refuseGoods_ = false, refuseSet_ = false, refuseOptions_ = false,
         refusePrnSetup_ = false;

private:
    std::vector<std::pair<QString, std::optional<WindowClass>>> saved_;
};

// ---- keys ------------------------------------------------------------------------------------

// F6, F7, F8 and the chain keys act only without Shift, Ctrl and Alt; F4 and the keypad plus act
// with any of them. Each case starts in the bill note box.
TEST_F(SaleToolbarTest, FunctionKeysWithAndWithoutModifiers)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        struct Case {
            int key;
            Qt::KeyboardModifiers mods;
            QWidget* focus;   // where the focus is afterwards
        } cases[] = {
            {Qt::Key_F6, Qt::NoModifier, w.txtField[15]},
            {Qt::Key_F6, Qt::ShiftModifier, w.txtField[8]},
            {Qt::Key_F7, Qt::NoModifier, w.txtField[5]},
            {Qt::Key_F7, Qt::ControlModifier, w.txtField[8]},
            {Qt::Key_F8, Qt::NoModifier, w.txtField[14]},
            {Qt::Key_F8, Qt::AltModifier, w.txtField[8]},
            {Qt::Key_F4, Qt::ShiftModifier, w.FG},
            {Qt::Key_Up, Qt::NoModifier, w.form.control(w.form.previousCode(w.txtField[8]))},
            {Qt::Key_Up, Qt::ControlModifier, w.txtField[8]},
            {Qt::Key_Return, Qt::AltModifier, w.txtField[8]},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "key " << std::hex << c.key << " modifiers " << int(c.mods));
            w.txtField[9]->show();
            w.form.SetFocusByCode(8);
            ASSERT_EQ(focused(&w), w.txtField[8]);
            pressKey(&w, c.key, c.mods);
            EXPECT_EQ(focused(&w), c.focus);
        }
        // F4 out of the grid selects its first row whole; in the grid it goes back to the item code.
        w.Lines.AddLine();
        w.Lines.SetText(0, 1, QStringLiteral("A01"));
        pressF(&w, 4);
        EXPECT_EQ(focused(&w), w.FG);
        EXPECT_TRUE(w.FG->selectionModel()->isRowSelected(0, QModelIndex()));
        EXPECT_EQ(w.FG->currentIndex().row(), 0);
        EXPECT_EQ(w.FG->currentIndex().column(), 0);
        pressF(&w, 4);
        EXPECT_EQ(focused(&w), w.txtDetail[0]);

        // F2 saves whatever modifier is held, also with the button disabled (here the save's
        // first check refuses the sale without lines); F12 with Ctrl opens nothing (no box from
        // an unknown drawer mode).
        w.Lines.Clear();
        w.st.LineCount = 0;
        w.Buttons[QStringLiteral("保存")]->setEnabled(false);
        Boxes().expect(QStringLiteral("没有销售明细！"));
        pressKey(&w, Qt::Key_F2, Qt::ControlModifier);
        EXPECT_EQ(w.st.LastKeyCode, 113);
        pressKey(&w, Qt::Key_F12, Qt::ControlModifier);
        EXPECT_EQ(w.st.LastKeyCode, 123);
        EXPECT_EQ(Boxes().boxes().size(), 1u);
    }), OpenOutcome::Shown);
}

// Esc presses the window's Esc button, which closes it (here the sale in progress is kept at
// the question); with Shift it does nothing.
TEST_F(SaleToolbarTest, EscClosesTheWindow)
{
    const QString question = QStringLiteral("放弃正在编辑销售单的保存吗？");
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        EXPECT_EQ(w.Cmd[0]->text(), QStringLiteral("Esc"));
        EXPECT_EQ(w.Cmd[1]->text(), QStringLiteral("＋"));
        w.st.LineCount = 1;
        pressKey(&w, Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_TRUE(Boxes().boxes().empty());
        Boxes().expect(question, vbNo);
        pressEsc(&w);
        EXPECT_TRUE(w.isVisible());
        Boxes().expect(question, vbYes);
    }), OpenOutcome::Shown);
    EXPECT_EQ(SalesParam.Mode, QStringLiteral("CANCEL"));
}

TEST_F(SaleToolbarTest, HelpListsTheKeysWithTheBillName)
{
    EXPECT_EQ(open("销售退货单", [&](FrmSales& w) {
        const QString help =
            QStringLiteral("[Ｆ１　　]　　帮助　　　　　　　　[Ｆ９　　]　　备用　　　　　　　　　　　\n\r"
                           "[Ｆ２　　]　　存盘／开单　　　　　[Ｆ１０　]　　查单\n\r"
                           "[Ｆ３　　]　　商品资料　　　　　　[Ｆ１１　]　　调阅［销售退货单］记录\n\r"
                           "[Ｆ４　　]　　编码／表格栏　　　　[Ｆ１２　]　　开钱箱\n\r"
                           "[Ｆ５　　]　　计次品项　　　　　　[ＥＳＣ　]　　退出\n\r"
                           "[Ｆ６　　]　　折扣　　　　　　　　\n\r"
                           "[Ｆ７　　]　　客户　　　　　　　　\n\r"
                           "[Ｆ８　　]　　会员卡　　　　　　　");
        Boxes().expect(help);
        pressKey(&w, Qt::Key_F1, Qt::ShiftModifier);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("帮助"));
        EXPECT_EQ(Boxes().last().icon, vbInformation);
    }), OpenOutcome::Shown);
}

// F2 in a new sale saves it, prints when the setting says so, and starts the next sale; a
// failed save leaves the sale as it is. F2 while browsing starts a new sale.
TEST_F(SaleToolbarTest, SaveKeyByModeAndPrintSetting)
{
    struct Case {
        const char* printFlag;
        bool saved;
        int prints;
        bool nextSale;
    } cases[] = {
        {"保存后打印", true, 1, true},
        {"保存后不打印", true, 0, true},
        {"保存后打印", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printFlag) + (c.saved ? " saved" : " refused"));
        settings(QStringLiteral("FSalesPrintFlag = '") + QString::fromUtf8(c.printFlag) + QStringLiteral("'"));
        const int salesBefore = savedSales(), receiptsBefore = receipts();
        EXPECT_EQ(open("销售单", [&](FrmSales& w) {
            printToFile(w);
            if (c.saved)
                ringUp(w);
            w.txtField[8]->setText(QStringLiteral("备注"));
            Boxes().expect(c.saved ? QStringLiteral("［销售单］保存成功！") : QStringLiteral("没有销售明细！"));
            pressF(&w, 2);
            EXPECT_EQ(savedSales(), salesBefore + (c.saved ? 1 : 0));
            EXPECT_EQ(receipts(), receiptsBefore + c.prints);
            // A new sale clears the boxes of the one before.
            EXPECT_EQ(w.txtField[8]->text().isEmpty(), c.nextSale);
        }), OpenOutcome::Shown);
    }
    const int salesBefore = savedSales();
    const std::size_t boxesBefore = Boxes().boxes().size();
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        EXPECT_EQ(SalesParam.Mode, SaleModeBrowse);
        pressF(&w, 2);
        EXPECT_EQ(savedSales(), salesBefore);
        EXPECT_EQ(Boxes().boxes().size(), boxesBefore);
        EXPECT_EQ(SalesParam.Mode, SaleModeNew);
        EXPECT_FALSE(w.txtField[3]->text().isEmpty());
    }, "浏览"), OpenOutcome::Shown);
}

// F2 with the window's own save: the sale is stored and the next one starts.
TEST_F(SaleToolbarTest, SaveKeyStoresTheSaleAndStartsTheNext)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        w.txtField[20]->setText(QStringLiteral("001"));
        w.form.SetFocusByCode(100);
        typeText(&w, QStringLiteral("A01"));
        pressEnter(&w);
        ASSERT_EQ(focused(&w), w.txtDetail[2]);
        typeText(&w, QStringLiteral("1"));
        pressKeypadPlus(&w);
        ASSERT_EQ(w.st.LineCount, 1);
        const QString number = w.txtField[3]->text();
        Boxes().expect(QStringLiteral("［销售单］保存成功！"));
        pressF(&w, 2);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
        EXPECT_EQ(w.st.LineCount, 0);
        EXPECT_NE(w.txtField[3]->text(), number);
        EXPECT_EQ(SalesParam.Mode, SaleModeNew);
    }), OpenOutcome::Shown);
    EXPECT_EQ(rows(QStringLiteral("SELECT FGroup, FIamt FROM ICSales")), QStringList{QStringLiteral("销|10")});
    EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, FQty FROM ICSalesDetail")), QStringList{QStringLiteral("A01|1")});
}

// The keypad plus checks the box it is pressed in and commits the line only when the box passes.
TEST_F(SaleToolbarTest, KeypadPlusCommitsOnlyAfterTheBoxPasses)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        w.form.SetFocusByCode(100);
        typeText(&w, QStringLiteral("NOPE"));
        Boxes().expect(QStringLiteral("此商品编码不存在！\r\n"));
        pressKeypadPlus(&w);
        EXPECT_EQ(w.st.LastKeyCode, 107);
        EXPECT_EQ(w.st.LineCount, 0);
        EXPECT_EQ(w.Lines.Count(), 0);
        EXPECT_EQ(focused(&w), w.txtDetail[0]);

        // A code that passes: the line is committed into the grid, the plus was not typed, and
        // the editor is ready for the next line.
        for (int lines = 1; lines <= 2; ++lines) {
            typeText(&w, QStringLiteral("A01"));
            pressKeypadPlus(&w);
            ASSERT_EQ(w.st.LineCount, lines);
            EXPECT_EQ(w.Lines.Text(lines - 1, 1), QStringLiteral("A01"));
            EXPECT_EQ(w.Lines.Text(lines - 1, 5), QStringLiteral("1"));
            EXPECT_EQ(w.st.RowMode, QStringLiteral("增加"));
            EXPECT_EQ(focused(&w), w.txtDetail[0]);
            EXPECT_TRUE(w.txtDetail[0]->text().isEmpty());
        }
        Boxes().expect(QStringLiteral("放弃正在编辑销售单的保存吗？"), vbYes);
    }), OpenOutcome::Shown);
}

// ---- the drawer and the display ------------------------------------------------------------------

// F12 shows the receivable on the display (lamp 实收金额) and sends the pulse only while the
// drawer button is shown.
TEST_F(SaleToolbarTest, DrawerKeyShowsTheReceivableAndOpensAShownDrawer)
{
    DisplayPort port;
    ASSERT_FALSE(port.device().isEmpty());
    device::SetSerialDevice(2, port.device());
    device::Registry::SetFolder(path(QStringLiteral("registry")));
    const QString drawer = path(QStringLiteral("lpt1.prn"));
    ASSERT_TRUE(print::PrinterCatalog::SetDirectPrinter(QStringLiteral("LPT1"), QStringLiteral("file:") + drawer));
    for (const char* rule : {"启用", "不启用"}) {
        SCOPED_TRACE(rule);
        QFile::remove(drawer);
        settings(QStringLiteral("FClientLED_Rule = '启用', FClientLED_Port = 'COM2', FClientLED_Baud = '9600', "
                                "FDoorIO = '打印机驱动', FDoorRule = '") + QString::fromUtf8(rule) + QStringLiteral("'"));
        EXPECT_EQ(open("销售单", [&](FrmSales& w) {
            port.read();
            w.st.SalesPrintSetup.clear();
            w.txtField[24]->setText(QStringLiteral("23.50"));
            pressF(&w, 12);
            EXPECT_EQ(port.read(), QByteArray("\x18\x1bQA23.5\r\x1bs3"));
        }), OpenOutcome::Shown);
        EXPECT_EQ(QFile::exists(drawer) ? QFile(drawer).size() : 0, rule == std::string("启用") ? 5 : 0);
    }
}

// ---- pickers ---------------------------------------------------------------------------------------

TEST_F(SaleToolbarTest, GoodsPickerFillsTheLineEditor)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        w.txtField[20]->setText(QStringLiteral(" 001 "));
        w.form.SetFocusByCode(100);
        typeText(&w, QStringLiteral("a0"));
        answerWith([](QDialog&) {
            EXPECT_EQ(GoodsParam.Mode, QStringLiteral("获取编码"));
            EXPECT_EQ(GoodsParam.Kind, QStringLiteral("GOODS"));
            EXPECT_EQ(GoodsParam.Code, QStringLiteral("a0"));
            EXPECT_EQ(GoodsParam.StorageNo, QStringLiteral("001"));
            GoodsParam.Code = QStringLiteral("A01");
        });
        pressKey(&w, Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(w.txtDetail[0]->text(), QStringLiteral("A01"));
        EXPECT_EQ(w.txtGoods[0]->text(), QStringLiteral("可乐"));
        // The price is locked with the price type 折扣: the quantity is next.
        EXPECT_EQ(focused(&w), w.txtDetail[2]);

        // A picker that refuses to open is not shown; the look-up runs with what was typed.
        refuseGoods_ = true;
        w.txtDetail[0]->setText(QStringLiteral("A01\r\n"));
        w.Cmd_Click(2);
        EXPECT_EQ(w.txtGoods[0]->text(), QStringLiteral("可乐"));
    }), OpenOutcome::Shown);
}

// While browsing the pickers' buttons are off, so F3 and F5 open nothing.
TEST_F(SaleToolbarTest, PickerKeysDoNothingWhileBrowsing)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        w.UpdateToolbar();
        EXPECT_FALSE(w.Cmd[2]->isEnabled());
        EXPECT_FALSE(w.Buttons[QStringLiteral("增加")]->isEnabled());
        EXPECT_TRUE(w.Buttons[QStringLiteral("保存")]->isEnabled());
        pressF(&w, 3);
        pressF(&w, 5);
        EXPECT_TRUE(Modals().shown().filter(QStringLiteral("QDialog")).isEmpty());
    }, "浏览"), OpenOutcome::Shown);
}

TEST_F(SaleToolbarTest, CountItemsNeedACountCard)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        Boxes().expect(QStringLiteral("没有指定会员卡或者不允许“计次”！"));
        pressF(&w, 5);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
        EXPECT_EQ(Boxes().last().icon, vbInformation);

        w.txtField[14]->setText(QStringLiteral(" 0001 "));
        w.txtCard[10]->setText(QStringLiteral("FALSE"));
        Boxes().expect(QStringLiteral("没有指定会员卡或者不允许“计次”！"));
        pressF(&w, 5);

        // A count card: the card's items are offered and the picked one is looked up on the card.
        w.txtCard[10]->setText(QStringLiteral("true"));
        w.txtDetail[0]->setText(QStringLiteral(" A0\r\n"));
        answerWith([](QDialog&) {
            EXPECT_EQ(SetParam.Kind, QStringLiteral("CardCnt"));
            EXPECT_EQ(SetParam.Mode, QStringLiteral("获取编码"));
            EXPECT_EQ(SetParam.Col1, QStringLiteral("0001"));
            EXPECT_EQ(SetParam.Col2, QStringLiteral("A0"));
            SetParam.Result = QStringLiteral("OK");
            SetParam.Col2 = QStringLiteral("A01");
        });
        Boxes().expect(QStringLiteral("此商品编码不存在！\r\n"));   // no uses of A01 left on the card
        pressF(&w, 5);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("查找计次商品"));
        EXPECT_EQ(focused(&w), w.txtDetail[2]);
    }), OpenOutcome::Shown);
}

TEST_F(SaleToolbarTest, ClientPickerReadsThePickedClientAndRefreshesTheNames)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        // Clients changed in the picker without a pick: the names are read again, the client stays.
        w.txtField[5]->setText(QStringLiteral("X9"));
        answerWith([&](QDialog&) {
            EXPECT_EQ(SetParam.Kind, QStringLiteral("MMClient"));
            EXPECT_EQ(SetParam.Mode, QStringLiteral("获取编码"));
            EXPECT_EQ(SetParam.Col1, QStringLiteral("X9"));
            exec(QStringLiteral("INSERT INTO MMClient (FNO, FName) VALUES ('C2', '李四')"));
            SetParam.Result = QStringLiteral("UPDATE");
        });
        click(w.Cmd[4]);
        EXPECT_EQ(w.Combo[5]->count(), 2);
        EXPECT_EQ(w.Combo[5]->itemText(1), QStringLiteral("李四"));
        EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("X9"));
        EXPECT_FALSE(VbForm::Locked(w.Combo[5]));

        // A pick: the client is read into the client boxes.
        answerWith([](QDialog&) {
            SetParam.Result = QStringLiteral("OK");
            SetParam.Col1 = QStringLiteral("C1");
        });
        click(w.Cmd[4]);
        EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("C1"));
        EXPECT_EQ(w.Combo[5]->currentText(), QStringLiteral("张三"));
        EXPECT_EQ(w.txtClient[0]->text(), QStringLiteral("张三"));
    }), OpenOutcome::Shown);
}

// 设置 opens the options on the sale page; settings changed there apply to the sale at once.
TEST_F(SaleToolbarTest, OptionsOpenOnTheSalePageAndApply)
{
    G().OperatorLevel = QStringLiteral("A");
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        EXPECT_TRUE(VbForm::Locked(w.txtDetail[1]));
        answerWith([&](QDialog&) {
            EXPECT_EQ(OptionsParam.StartTab, QStringLiteral("2"));
            settings(QStringLiteral("FSnprcType = '变价'"));
        });
        w.Buttons[QStringLiteral("设置")]->trigger();
        EXPECT_FALSE(VbForm::Locked(w.txtDetail[1]));
        EXPECT_TRUE(w.st.PriceEditable);

        refuseOptions_ = true;   // not shown: no window is expected
        w.Buttons[QStringLiteral("设置")]->trigger();
    }), OpenOutcome::Shown);
}

TEST_F(SaleToolbarTest, PageSetupEditsTheSalePrintSettings)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        w.st.SalesPrintSetup = QStringLiteral("DR=普通");
        PrnSetupParam.Result = QStringLiteral("OK");
        answerWith([](QDialog&) {
            EXPECT_EQ(PrnSetupParam.Result, QString());
            EXPECT_EQ(PrnSetupParam.SetupText, QStringLiteral("DR=普通"));
            EXPECT_EQ(PrnSetupParam.Target, QStringLiteral("销货单"));
            PrnSetupParam.SetupText = QStringLiteral("DR=58mm");
        });
        w.MenuItems[QStringLiteral("页面")]->trigger();
        EXPECT_EQ(w.st.SalesPrintSetup, QStringLiteral("DR=58mm"));

        refusePrnSetup_ = true;
        w.MenuItems[QStringLiteral("页面")]->trigger();
        EXPECT_EQ(w.st.SalesPrintSetup, QStringLiteral("DR=58mm"));
    }), OpenOutcome::Shown);
}

// ---- printing a saved sale again ------------------------------------------------------------------

TEST_F(SaleToolbarTest, ReprintNeedsTheRightOrAnApprover)
{
    struct Case {
        const char* name;
        const char* rights;
        std::optional<Approval> approval;   // nullopt: no approval may be asked
        int prints;
        const char* message;
    } cases[] = {
        {"own right", "XSD=T,重复打印结帐单=T", std::nullopt, 1, nullptr},
        {"approver with the right", "XSD=T", Approval{true, QStringLiteral("李四"), QStringLiteral("重复打印结帐单=T")}, 1,
         nullptr},
        {"approver without it", "XSD=T", Approval{true, QStringLiteral("王五"), QStringLiteral("XSD=T")}, 0,
         "您无［重复打印结帐单］权限！"},
        {"approval cancelled", "XSD=T", Approval{false, QString(), QString()}, 0, nullptr},
    };
    // The sale browsed.
    savedSale(7, 202603, "销", "0107");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G().OperatorRights = QString::fromUtf8(c.rights);
        const int receiptsBefore = receipts();
        EXPECT_EQ(open("销售单", [&](FrmSales& w) {
            ASSERT_EQ(w.txtField[3]->text(), QStringLiteral("0107"));
            printToFile(w);
            int asked = 0;
            w.AskApproval = [&]() {
                ++asked;
                EXPECT_TRUE(c.approval.has_value());
                return c.approval.value_or(Approval{});
            };
            w.UpdateToolbar();
            if (c.message)
                Boxes().expect(QString::fromUtf8(c.message));
            w.MenuItems[QStringLiteral("打印")]->trigger();
            EXPECT_EQ(receipts(), receiptsBefore + c.prints);
            EXPECT_EQ(asked, c.approval ? 1 : 0);
            if (c.message) {
                EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
                EXPECT_EQ(Boxes().last().icon, vbInformation);
            }
            EXPECT_EQ(savedSales(), 1);
        }, "浏览"), OpenOutcome::Shown);
    }
}

// 单据打印 in a new sale saves, prints and starts the next sale; with 保存 off it does nothing.
TEST_F(SaleToolbarTest, PrintItemInANewSaleSavesFirst)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        printToFile(w);
        ringUp(w);
        w.Buttons[QStringLiteral("保存")]->setEnabled(false);
        w.MenuItems[QStringLiteral("打印")]->trigger();
        EXPECT_EQ(savedSales(), 0);
        EXPECT_EQ(receipts(), 0);
        w.Buttons[QStringLiteral("保存")]->setEnabled(true);
        w.txtField[8]->setText(QStringLiteral("备注"));
        Boxes().expect(QStringLiteral("［销售单］保存成功！"));
        w.Buttons[QStringLiteral("打印")]->trigger();   // the button runs its first item
        EXPECT_EQ(savedSales(), 1);
        EXPECT_EQ(receipts(), 1);
        EXPECT_TRUE(w.txtField[8]->text().isEmpty());
    }), OpenOutcome::Shown);
}

// ---- saved sales ------------------------------------------------------------------------------------

TEST_F(SaleToolbarTest, PagingAsksForTheRightSale)
{
    // Sales 3, 5 and 7 of the period and word; 6 of another word and 4 of another period are
    // passed over. A new sale proposes serial 9.
    savedSale(3, 202603, "销", "XS-3");
    savedSale(4, 202602, "销", "XS-4");
    savedSale(5, 202603, "销", "XS-5");
    savedSale(6, 202603, "退销", "TX-6");
    savedSale(7, 202603, "销", "XS-7");
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 9 WHERE FBillType = '销货单'"));
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        const auto shown = [&]() { return w.txtField[0]->text() + u'|' + w.txtField[3]->text(); };
        ASSERT_EQ(w.txtField[0]->text(), QStringLiteral("9"));
        // From the new sale: the sale before its proposed serial.
        w.Buttons[QStringLiteral("上一张")]->trigger();
        EXPECT_EQ(shown(), QStringLiteral("7|XS-7"));
        EXPECT_EQ(w.st.RowMode, QStringLiteral("浏览"));   // a loaded sale ends the line edit
        w.MenuItems[QStringLiteral("首张单")]->trigger();
        EXPECT_EQ(shown(), QStringLiteral("3|XS-3"));
        // In a new sale 下一张 goes to the last sale, not the next one (once the sale shown,
        // taken as one in progress, may be dropped).
        SalesParam.Mode = SaleModeNew;
        Boxes().expect(QStringLiteral("放弃正在编辑销售单的保存吗？"), vbYes);
        w.Buttons[QStringLiteral("下一张")]->trigger();
        EXPECT_EQ(shown(), QStringLiteral("7|XS-7"));

        SalesParam.Mode = SaleModeBrowse;
        w.txtField[0]->setText(QStringLiteral("5"));
        w.txtField[3]->setText(QStringLiteral("XS-5"));
        w.Buttons[QStringLiteral("下一张")]->trigger();
        EXPECT_EQ(shown(), QStringLiteral("7|XS-7"));
        w.Buttons[QStringLiteral("上一张")]->trigger();
        EXPECT_EQ(shown(), QStringLiteral("5|XS-5"));
        // Without a serial 上一张 goes to the last sale.
        w.MenuItems[QStringLiteral("首张单")]->trigger();
        w.txtField[0]->clear();
        w.Buttons[QStringLiteral("上一张")]->trigger();
        EXPECT_EQ(shown(), QStringLiteral("7|XS-7"));
        w.MenuItems[QStringLiteral("首张单")]->trigger();
        EXPECT_EQ(shown(), QStringLiteral("3|XS-3"));
        w.MenuItems[QStringLiteral("末张单")]->trigger();
        EXPECT_EQ(shown(), QStringLiteral("7|XS-7"));
        // Another mode pages nowhere with 下一张.
        SalesParam.Mode = QStringLiteral("其它");
        w.txtField[0]->setText(QStringLiteral("5"));
        w.Buttons[QStringLiteral("下一张")]->trigger();
        EXPECT_EQ(shown(), QStringLiteral("5|XS-7"));
        SalesParam.Mode = SaleModeBrowse;
    }), OpenOutcome::Shown);
}

TEST_F(SaleToolbarTest, SaleByNumber)
{
    savedSale(3, 202603, "销", "7");
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        const QString number = w.txtField[3]->text();
        // A blank answer (or Cancel) leaves the window as it was.
        Boxes().answerInput(QStringLiteral("   "));
        w.Buttons[QStringLiteral("定位")]->trigger();
        EXPECT_EQ(w.txtField[3]->text(), number);
        const RecordedBox& box = Boxes().last();
        EXPECT_TRUE(box.input);
        EXPECT_EQ(box.title, QStringLiteral("查找指定销售单"));
        EXPECT_EQ(box.text, QStringLiteral("\r\n 请在下面的输入框中输入销售单号码。\r\n\n（注意：销售单号码为数字格式）"));
        EXPECT_TRUE(box.defaultText.isEmpty());

        Boxes().answerInput(QStringLiteral(" 8 "));
        Boxes().expect(QStringLiteral("指定的销售单不存在。"));
        w.MenuItems[QStringLiteral("指定单号")]->trigger();
        EXPECT_EQ(Boxes().last().icon, vbInformation);

        Boxes().answerInput(QStringLiteral(" 7 "));
        w.MenuItems[QStringLiteral("指定单号")]->trigger();
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("3"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("7"));
    }), OpenOutcome::Shown);
}

// 调阅 shows the client's earlier sales; without a client it says so.
TEST_F(SaleToolbarTest, ClientSalesReport)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        Boxes().expect(QStringLiteral("没有指定客户！"));
        pressF(&w, 11);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("提示"));
        EXPECT_EQ(focused(&w), w.txtField[5]);

        w.txtField[5]->setText(QStringLiteral(" C'1 "));
        w.Combo[5]->setEditText(QStringLiteral("张三"));
        answerWith([](QDialog& report) {
            EXPECT_EQ(SaleReport.Mode, QStringLiteral("BROWSER"));
            EXPECT_EQ(SaleReport.ReportId, QStringLiteral("313"));
            EXPECT_EQ(SaleReport.Table1, QStringLiteral("SALESDETAIL"));
            EXPECT_EQ(SaleReport.Table2, QStringLiteral("SALESDETAIL"));
            EXPECT_EQ(SaleReport.ExtraWhere, QStringLiteral("FClientNo='C''1'"));
            EXPECT_EQ(SaleReport.Special, QStringLiteral("选择单据"));
            EXPECT_EQ(SaleReport.SpecialArg, QStringLiteral("张三"));
            EXPECT_EQ(report.size(), QSize(Twips(12000), Twips(8300)));
        });
        w.Buttons[QStringLiteral("调阅")]->trigger();
    }), OpenOutcome::Shown);
}

// 引入 in a return bill: the picked sale loads with its own signs and a return starts from it;
// the direction and the follow-up mode are restored whether it loaded or not.
TEST_F(SaleToolbarTest, ImportingASaleIntoAReturn)
{
    savedSale(2, 202603, "销", "XS-9");
    EXPECT_EQ(open("销售退货单", [&](FrmSales& w) {
        ASSERT_EQ(w.Buttons.count(QStringLiteral("调阅")), 0u);
        EXPECT_EQ(w.Buttons[QStringLiteral("引入单据")]->text(), QStringLiteral("引入"));
        answerWith([](QDialog&) {
            EXPECT_EQ(SaleReport.ReportId, QStringLiteral("348"));
            EXPECT_EQ(SaleReport.Table1, QStringLiteral("SALES"));
            EXPECT_EQ(SaleReport.ExtraWhere, QStringLiteral("FGroup='销'"));
            EXPECT_EQ(SaleReport.Special, QStringLiteral("选择单据"));
            EXPECT_EQ(SaleReport.SpecialArg, QStringLiteral("浏览结帐单记录"));
            SaleReport.SpecialArg = QStringLiteral("FPeriod=202603\r\nFGroup=销\r\nFNum=XS-9");
        });
        w.Buttons[QStringLiteral("引入单据")]->trigger();
        // The sale loaded with its own signs (a quantity of 1, not −1) and became the return.
        ASSERT_EQ(w.st.LineCount, 1);
        EXPECT_EQ(w.Lines.Text(0, 1), QStringLiteral("A01"));
        EXPECT_EQ(w.Lines.Text(0, 5), QStringLiteral("1"));
        EXPECT_EQ(w.st.BillDirection, -1);
        EXPECT_TRUE(w.st.FollowUpMode.isEmpty());
        EXPECT_EQ(SalesParam.Group, QStringLiteral("退销"));
        EXPECT_EQ(SalesParam.Mode, SaleModeNew);
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("退销"));
        const QString number = w.txtField[3]->text();
        EXPECT_TRUE(number.startsWith(QStringLiteral("TX-01-")));

        // Closed without a pick (F11 in a return bill imports): the return in progress is kept
        // when the operator says so, and the state comes back all the same.
        answerWith([](QDialog&) {});
        Boxes().expect(QStringLiteral("放弃正在编辑销售退货单的保存吗？"), vbNo);
        pressF(&w, 11);
        EXPECT_EQ(w.st.BillDirection, -1);
        EXPECT_TRUE(w.st.FollowUpMode.isEmpty());
        EXPECT_EQ(SalesParam.Mode, SaleModeNew);
        EXPECT_EQ(w.txtField[3]->text(), number);
        EXPECT_EQ(w.st.LineCount, 1);

        // A report window that cannot open: no load at all, no question.
        refuseReport_ = true;
        w.Buttons[QStringLiteral("引入单据")]->trigger();
        EXPECT_EQ(w.st.BillDirection, -1);
        EXPECT_EQ(w.txtField[3]->text(), number);
        Boxes().expect(QStringLiteral("放弃正在编辑销售退货单的保存吗？"), vbYes);
    }), OpenOutcome::Shown);
}

// The same with the sale really loaded: the return starts from the picked sale's lines and
// payments, and the window keeps the return's own sign.
TEST_F(SaleToolbarTest, ImportedSaleBecomesTheReturn)
{
    exec(QStringLiteral("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FPosNo, FClientNo, FSamt, FIamt, "
                        "FCashGathering) VALUES (4, 202602, '销', 'S-4', '2026-02-05 10:20:30', '01', 'C1', 30, 30, 30)"));
    exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 5 WHERE FBillType = '销货单'"));
    exec(QStringLiteral("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt, "
                        "FInprc, FNote, FFlag, FSnprcOriginal, FMark, FRebateRate, FBJ) "
                        "VALUES (4, 202602, '销', 'S-4', 'A01', 10, 3, 30, 6, '', 'N', 10, 0, -1, '')"));
    EXPECT_EQ(open("销售退货单", [&](FrmSales& w) {
        answerWith([](QDialog&) { SaleReport.SpecialArg = QStringLiteral("FPeriod=202602\r\nFGroup=销\r\nFNum=S-4"); });
        click(w.ToolBar->widgetForAction(w.Buttons[QStringLiteral("引入单据")]));
        EXPECT_EQ(w.st.BillDirection, -1);
        EXPECT_TRUE(w.st.FollowUpMode.isEmpty());
        EXPECT_EQ(SalesParam.Mode, SaleModeNew);
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("退销"));
        EXPECT_TRUE(w.txtField[3]->text().startsWith(QStringLiteral("TX-01-")));
        ASSERT_EQ(w.st.LineCount, 1);
        EXPECT_EQ(w.Lines.Text(0, 1), QStringLiteral("A01"));
        EXPECT_EQ(w.Lines.Text(0, 5), QStringLiteral("3"));
        EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("C1"));
        EXPECT_EQ(w.txtField[24]->text(), QStringLiteral("30.00"));
        Boxes().expect(QStringLiteral("放弃正在编辑销售退货单的保存吗？"), vbYes);
    }), OpenOutcome::Shown);
}

// 帐单浏览 ends a follow-up mode and loads the picked sale of the window's bill word.
TEST_F(SaleToolbarTest, BrowsingSavedSalesLoadsThePick)
{
    savedSale(3, 202602, "销", "XS-3");
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        w.st.FollowUpMode = QStringLiteral("销售退单");
        answerWith([&](QDialog& report) {
            EXPECT_EQ(SaleReport.ReportId, QStringLiteral("347"));
            EXPECT_EQ(SaleReport.Table2, QStringLiteral("SALES"));
            EXPECT_EQ(SaleReport.ExtraWhere, QStringLiteral("FGroup='销'"));
            EXPECT_EQ(SaleReport.SpecialArg, QStringLiteral("浏览销售单记录"));
            EXPECT_EQ(report.geometry().x(), w.geometry().x() + Twips(2000));
            SaleReport.SpecialArg = QStringLiteral("FPeriod=202602\r\nFNum=XS-3");
        });
        w.MenuItems[QStringLiteral("帐单浏览")]->trigger();
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("3"));
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("XS-3"));
        EXPECT_EQ(w.txtField[1]->text(), QStringLiteral("202602"));
        EXPECT_EQ(SalesParam.Mode, SaleModeBrowse);
        EXPECT_TRUE(w.st.FollowUpMode.isEmpty());
        EXPECT_EQ(w.st.RowMode, QStringLiteral("浏览"));
    }), OpenOutcome::Shown);
}

// The check button 积分显示 shows and hides the points column and the bill's points box.
TEST_F(SaleToolbarTest, PointsButtonShowsThePointsColumn)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        QAction* points = w.Buttons[QStringLiteral("积分显示")];
        EXPECT_EQ(points->text(), QStringLiteral("积分显"));
        points->trigger();
        EXPECT_TRUE(points->isChecked());
        EXPECT_FALSE(w.FG->isColumnHidden(17));
        EXPECT_TRUE(w.txtField[21]->isVisibleTo(&w));
        points->trigger();
        EXPECT_TRUE(w.FG->isColumnHidden(17));
        EXPECT_FALSE(w.txtField[21]->isVisibleTo(&w));
    }), OpenOutcome::Shown);
}

// ---- the buttons by bill mode ---------------------------------------------------------------------

TEST_F(SaleToolbarTest, ButtonsFollowTheBillModeAndLineMode)
{
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        struct Case {
            const char* mode;
            const char* rowMode;
            bool pickers, save, edit;
        } cases[] = {
            {"开单", "增加", true, false, true},
            {"开单", "浏览", false, false, true},
            {"浏览", "增加", false, true, false},
            {"其它", "浏览", false, true, false},   // unchanged from the case before
        };
        w.Buttons[QStringLiteral("保存")]->setEnabled(false);
        w.Buttons[QStringLiteral("打印")]->setEnabled(false);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.mode) + "/" + c.rowMode);
            SalesParam.Mode = QString::fromUtf8(c.mode);
            w.st.RowMode = QString::fromUtf8(c.rowMode);
            w.UpdateToolbar();
            EXPECT_EQ(w.Cmd[2]->isEnabled(), c.pickers);
            EXPECT_EQ(w.Cmd[3]->isEnabled(), c.pickers);
            EXPECT_EQ(w.Buttons[QStringLiteral("保存")]->isEnabled(), c.save);
            EXPECT_TRUE(w.Buttons[QStringLiteral("打印")]->isEnabled());
            for (const char* key : {"增加", "修改", "删除"})
                EXPECT_EQ(w.Buttons[QString::fromUtf8(key)]->isEnabled(), c.edit) << key;
        }
        SalesParam.Mode = SaleModeBrowse;
    }), OpenOutcome::Shown);
}

} // namespace saletoolbar_t

#include "saletoolbar_test.moc"
