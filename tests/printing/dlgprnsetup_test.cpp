// The print settings dialog, driven as an operator uses it: opening by target and start tab,
// the values it shows and writes, paper by row and by size, refusals that keep the focus,
// the flags, the save and the right.
#include "billfixture.h"

#include "core/optiontext.h"
#include "platform/ui/windowregistry.h"
#include "printing/ui/dlgprnsetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

using namespace testing_support;

namespace {

// The written setup text separates its lines with CR LF.
const QString SetupCRLF = QStringLiteral("\r\n");

// Each test opens the dialog through the window registry, as the application does. The dialog's
// input and result travel through the shared PrnSetupParam record.
class PrnSetupDialogTest : public BillPrintTest {
protected:
    void SetUp() override
    {
        BillPrintTest::SetUp();
        registerPrintingWindows();
        G().OperatorRights = QStringLiteral("ALL=T");
        // PrnSetupParam holds the Result and SetupText the dialog writes. Resetting it keeps one
        // test's result out of the next.
        PrnSetupParam = PrnSetupParamRecord();
    }

    // Opens the dialog on the text and target; `drive` works it; returns the outcome.
    OpenOutcome open(const QString& text, const QString& target, const std::function<void(dlgPrnSetup&)>& drive,
                     const QString& startTab = QString())
    {
        // The handler is registered before OpenWindow so it runs while the modal dialog is shown.
        // With nullptr no dialog is expected, as when the right is refused.
        if (drive)
            Modals().expect<dlgPrnSetup>(drive);
        OpenRequest request;
        request.className = QStringLiteral("dlgPrnSetup");
        // Tag and Result start empty; the outcome is read back from the Result element.
        request.writes = {{"Tag", ""}, {"Result", ""}, {"StartTab", startTab}, {"SetupText", text},
                          {"Target", target}};
        request.statusElement = QStringLiteral("Result");
        return OpenWindow(request, nullptr).outcome;
    }

    // Types into a field as an operator does and presses Enter.
    static void enter(dlgPrnSetup& w, int key, const QString& text)
    {
        QLineEdit* box = w.txtField[std::size_t(key)];
        box->setFocus();
        // Clearing first makes the typed text replace the old value instead of adding to it.
        box->clear();
        typeText(box, text);
        // Enter commits the field; the refusals tested below happen at this point.
        pressEnter(box);
    }
};

// An empty text on a purchase bill writes every key with its initial value, in a fixed order. The
// printer is the system-default placeholder.
TEST_F(PrnSetupDialogTest, AnEmptyTextGetsEveryInitialValue)
{
    ASSERT_EQ(open(QString(), QStringLiteral("进货单"), [](dlgPrnSetup& w) {
                  EXPECT_EQ(w.windowTitle(), QStringLiteral("打印参数设置"));
                  EXPECT_EQ(w.Cmd[2]->text(), QStringLiteral("保存"));
                  EXPECT_EQ(w.tbsSetup->currentIndex(), 0);
                  // A purchase bill offers one style, and none is chosen.
                  EXPECT_EQ(w.CboField[KeyDR]->count(), 1);
                  EXPECT_EQ(w.CboField[KeyDR]->currentIndex(), -1);
                  EXPECT_FALSE(w.fraRange->isEnabled());
                  EXPECT_TRUE(w.fraCopies->isEnabled());
                  EXPECT_EQ(w.lblFontRow[0]->text(), QStringLiteral("单据标题"));
                  click(w.Cmd[0]);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(PrnSetupParam.Result, QStringLiteral("OK"));
    EXPECT_EQ(PrnSetupParam.SetupText,
              QStringList({"PRN=<系统默认打印机>", "FROM=123", "TO=999", "W=210", "H=297", "T=15", "B=10", "L=10",
                           "R=10", "O=1", "P=9", "SCOPE=ALL", "BT1=2", "BT2=宋体", "BT3=20", "YBT1=7", "YBT2=宋体",
                           "YBT3=12", "XJ1=6", "XJ2=宋体", "XJ3=12", "COPIES=1", "PL=P", "KHS=3", "MRPRN=F",
                           "SAVE&PRINT=F"})
                  .join(SetupCRLF));
}

// StartTab counts tabs from 1: "2" opens index 1 and "4" opens index 3. "0", the out-of-range "5",
// a non-number and an empty value all open the first tab.
TEST_F(PrnSetupDialogTest, StartTabsAndStylesByTarget)
{
    const struct {
        const char* startTab;
        int tab;
    } tabs[] = {{"2", 1}, {"4", 3}, {"0", 0}, {"5", 0}, {"abc", 0}, {"", 0}};
    for (const auto& t : tabs)
        open(QString(), QStringLiteral("进货单"), [&](dlgPrnSetup& w) {
            EXPECT_EQ(w.tbsSetup->currentIndex(), t.tab) << t.startTab;
            EXPECT_TRUE(w.Panels[std::size_t(t.tab)]->isVisible());
            pressEsc(&w);
        }, QString::fromUtf8(t.startTab));
    // Each open ended with Esc, which leaves Result as CANCEL.
    EXPECT_EQ(PrnSetupParam.Result, QStringLiteral("CANCEL"));

    // A sale bill: five styles and the language group while a roll style is chosen.
    open(QStringLiteral("DR=58mm"), QStringLiteral("销货单"), [](dlgPrnSetup& w) {
        EXPECT_EQ(w.CboField[KeyDR]->count(), 5);
        EXPECT_EQ(w.CboField[KeyDR]->currentText(), QStringLiteral("58mm"));
        w.tbsSetup->setCurrentIndex(2);
        EXPECT_TRUE(w.fraLanguage->isVisible());
        w.CboField[KeyDR]->setFocus();
        pressKey(w.CboField[KeyDR], Qt::Key_Left);
        pressEnter(w.CboField[KeyDR]);
        EXPECT_EQ(w.Value(KeyDR), QStringLiteral("普通"));
        EXPECT_FALSE(w.fraLanguage->isVisible());
        // Ctrl+Tab goes round the tabs.
        pressKey(&w, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(w.tbsSetup->currentIndex(), 3);
        pressKey(&w, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(w.tbsSetup->currentIndex(), 0);
        click(w.Cmd[0]);
    });
    EXPECT_EQ(GetLineValue(PrnSetupParam.SetupText, QStringLiteral("DR"), QString()), QStringLiteral("普通"));

    // The shift report: four roll styles, none chosen, no DR written.
    open(QString(), QStringLiteral("交班单"), [](dlgPrnSetup& w) {
        EXPECT_EQ(w.CboField[KeyDR]->count(), 4);
        click(w.Cmd[0]);
    });
    EXPECT_EQ(GetLineValue(PrnSetupParam.SetupText, QStringLiteral("DR"), QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST_F(PrnSetupDialogTest, PaperByRowAndBySize)
{
    // P=9 selects paper row 1. That paper's 210×297 mm replaces the W and H in the text, both on
    // screen and in the written text.
    open(QStringLiteral("P=9\r\nW=200\r\nH=280"), QStringLiteral("进货单"), [](dlgPrnSetup& w) {
        EXPECT_EQ(w.CboField[KeyP]->currentIndex(), 1);
        EXPECT_EQ(w.Value(KeyW), QStringLiteral("210"));
        EXPECT_EQ(w.Value(KeyH), QStringLiteral("297"));
        click(w.Cmd[0]);
    }, QStringLiteral("2"));
    EXPECT_TRUE(PrnSetupParam.SetupText.startsWith(QStringLiteral("P=9\r\nW=210\r\nH=297")));

    // P=256 is the last row (14), the user's own size, so W and H keep the text's 98.6 and 190.5.
    open(QStringLiteral("P=256\r\nW=98.6\r\nH=190.5"), QStringLiteral("进货单"), [](dlgPrnSetup& w) {
        EXPECT_EQ(w.CboField[KeyP]->currentIndex(), 14);
        EXPECT_EQ(w.Value(KeyW), QStringLiteral("98.6"));
        // A landscape size matches no paper: the user's own.
        enter(w, KeyW, QStringLiteral("297"));
        enter(w, KeyH, QStringLiteral("210"));
        EXPECT_EQ(w.Value(KeyP), QStringLiteral("256"));
        EXPECT_EQ(w.CboField[KeyP]->currentIndex(), 14);
        // A standard size finds its paper.
        enter(w, KeyW, QStringLiteral("148"));
        enter(w, KeyH, QStringLiteral("210"));
        EXPECT_EQ(w.Value(KeyP), QStringLiteral("11"));
        // A negative width becomes its size; one below 50 mm is refused and keeps the focus.
        enter(w, KeyW, QStringLiteral("-300"));
        EXPECT_EQ(w.Value(KeyW), QStringLiteral("300"));
        Boxes().expect(QStringLiteral("纸张尺寸不能小于50毫米！"));
        enter(w, KeyW, QStringLiteral("40"));
        EXPECT_EQ(focused(&w), w.txtField[KeyW]);
        EXPECT_EQ(Boxes().last().icon, vbInformation);
        enter(w, KeyW, QStringLiteral("98.6"));
        enter(w, KeyH, QStringLiteral("190.5"));
        // Once entered, sizes are kept in whole millimetres: 98.6 becomes 99 and 190.5 becomes
        // 190.
        EXPECT_EQ(w.Value(KeyW), QStringLiteral("99"));
        EXPECT_EQ(w.Value(KeyH), QStringLiteral("190"));
        click(w.Cmd[0]);
    }, QStringLiteral("2"));
}

TEST_F(PrnSetupDialogTest, RangeCopiesAndFlags)
{
    // Only T sets a flag, so "t" and "x" leave both boxes unchecked. The unknown printer Garage
    // shows as the default placeholder, and PL=L checks the line mode.
    open(QStringLiteral("SAVE&PRINT=t\r\nMRPRN=x\r\nPRN=Garage\r\nPL=L\r\n售票单-单价公式=a=b"),
         QStringLiteral("进货单"), [](dlgPrnSetup& w) {
             EXPECT_FALSE(w.chkSavePrint->isChecked());
             EXPECT_FALSE(w.chkMrPrn->isChecked());
             EXPECT_EQ(w.CboField[KeyPRN]->currentText(), QStringLiteral("<系统默认打印机>"));
             EXPECT_TRUE(w.chkLine->isChecked());
             EXPECT_FALSE(w.chkPage->isEnabled());
             Boxes().expect(QStringLiteral("打印份数不能小于1份！"));
             // Copies of 0 are refused, reset to 1, and the focus stays in the field.
             enter(w, KeyCOPIES, QStringLiteral("0"));
             EXPECT_EQ(w.Value(KeyCOPIES), QStringLiteral("1"));
             EXPECT_EQ(focused(&w), w.txtField[KeyCOPIES]);
             // Checking MRPRN disables the printer list.
             click(w.chkMrPrn);
             EXPECT_FALSE(w.CboField[KeyPRN]->isEnabled());
             click(w.Cmd[0]);
         });
    const QString text = PrnSetupParam.SetupText;
    EXPECT_EQ(GetLineValue(text, QStringLiteral("SAVE&PRINT"), QString()), QStringLiteral("F"));
    EXPECT_EQ(GetLineValue(text, QStringLiteral("MRPRN"), QString()), QStringLiteral("T"));
    // Garage is written back unchanged even though the list never showed it.
    EXPECT_EQ(GetLineValue(text, QStringLiteral("PRN"), QString()), QStringLiteral("Garage"));
    EXPECT_EQ(GetLineValue(text, QStringLiteral("PL"), QString()), QStringLiteral("L"));
    // A line the dialog does not know passes through whole, including a value that itself contains
    // '='.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n售票单-单价公式=a=b\r\n")));

    // Report mode: the page range, no copies.
    open(QStringLiteral("SCOPE=PAGE"), QStringLiteral("401"), [](dlgPrnSetup& w) {
        EXPECT_EQ(w.CboField[KeyDR]->itemText(0), QStringLiteral("普通报表"));
        EXPECT_FALSE(w.fraCopies->isEnabled());
        EXPECT_TRUE(w.optPages->isChecked());
        enter(w, KeyFROM, QStringLiteral("5"));
        // An end page below the start page is refused and keeps the focus. An equal end page (5 to
        // 5) is accepted.
        Boxes().expect(QStringLiteral("打印结束页码必须大于打印开始页码！"));
        enter(w, KeyTO, QStringLiteral("3"));
        EXPECT_EQ(focused(&w), w.txtField[KeyTO]);
        enter(w, KeyTO, QStringLiteral("5"));
        EXPECT_NE(focused(&w), w.txtField[KeyTO]);
        // Choosing all pages disables the range fields, and SCOPE=ALL is written.
        click(w.optAll);
        EXPECT_FALSE(w.txtField[KeyFROM]->isEnabled());
        click(w.Cmd[0]);
    });
    EXPECT_EQ(GetLineValue(PrnSetupParam.SetupText, QStringLiteral("SCOPE"), QString()), QStringLiteral("ALL"));
}

TEST_F(PrnSetupDialogTest, SaveWritesTheStoreAndCancelKeepsTheMergedText)
{
    // The save button (Cmd[2]) writes to the store and leaves the dialog open. Esc then returns
    // CANCEL, yet SetupText still holds the merged text with T=20, and every purchase-bill row of
    // MMBillGroup stores that same text.
    open(QStringLiteral("DR=普通"), QStringLiteral("进货单"), [](dlgPrnSetup& w) {
        w.tbsSetup->setCurrentIndex(2);
        enter(w, KeyT, QStringLiteral("20"));
        click(w.Cmd[2]);
        EXPECT_TRUE(w.isVisible());
        pressEsc(&w);
    });
    EXPECT_EQ(PrnSetupParam.Result, QStringLiteral("CANCEL"));
    EXPECT_EQ(GetLineValue(PrnSetupParam.SetupText, QStringLiteral("T"), QString()), QStringLiteral("20"));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT FPrnSetup FROM MMBillGroup WHERE FBillType='进货单'")),
              QStringList({PrnSetupParam.SetupText}));

    // For a report target, saving stores one OUTINI row under ID 401 and node 打印. Cmd[1] then
    // closes the dialog.
    open(QString(), QStringLiteral("401"), [](dlgPrnSetup& w) {
        click(w.Cmd[2]);
        click(w.Cmd[1]);
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM OUTINI WHERE ID = 401 AND Node = '打印'")),
              QStringList({"1"}));

    // A bill type without rows: nothing is written and the dialog closes with the message.
    open(QString(), QStringLiteral("无此单"), [](dlgPrnSetup& w) {
        // The handler ends after the click, so the test relies on the failed save closing the
        // dialog.
        Boxes().expect(QStringLiteral("更新单据字表失败！\r\n单据类型“无此单”不存在"));
        click(w.Cmd[2]);
    });
}

TEST_F(PrnSetupDialogTest, ReadOnlyAndTheRight)
{
    // A closing flag of -1 makes the dialog read-only. The title gets the read-only suffix and the
    // fields are locked.
    exec(QStringLiteral("UPDATE MMAisSet SET FClosingFlag = -1"));
    ASSERT_TRUE(LoadAisSettings());
    open(QStringLiteral("PL=P"), QStringLiteral("进货单"), [](dlgPrnSetup& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("打印参数设置（只读）"));
        EXPECT_TRUE(VbForm::Locked(w.txtField[KeyT]));
        EXPECT_TRUE(VbForm::Locked(w.CboField[KeyPRN]));
        w.tbsSetup->setCurrentIndex(1);
        click(w.chkPage);   // unchecking the page mode checks the line mode
        EXPECT_TRUE(w.chkLine->isChecked());
        // The page and line boxes still toggle here, and saving stores the change: the stored PL
        // reads L.
        click(w.Cmd[2]);
        click(w.Cmd[1]);
    });
    EXPECT_EQ(GetLineValue(value(QStringLiteral("SELECT FPrnSetup FROM MMBillGroup WHERE FBillType='进货单'")),
                           QStringLiteral("PL"), QString()),
              QStringLiteral("L"));

    // XTSZ alone does not include the page-setup right.
    G().OperatorRights = QStringLiteral("XTSZ=T");
    Boxes().expect(QStringLiteral("您无“页面设置”权限！\r\n"));
    // The refusal comes before any dialog is shown, so no handler is given. SetupText keeps the
    // text that was passed in.
    EXPECT_EQ(open(QStringLiteral("DR=普通"), QStringLiteral("进货单"), nullptr), OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("打印设置"));
    EXPECT_EQ(PrnSetupParam.SetupText, QStringLiteral("DR=普通"));
}

} // namespace
