// The stock summary window and its scope dialog worked by keys and clicks: the settings a
// refresh reads, the period menu, one goods item typed or picked, the buttons 刷新, 过滤 and
// 页面, wheel paging, find in a long list, the printout's failures and the export's dialog.
#include "periods_fixture.h"

#include "goods/ui/dlggoods.h"
#include "periods/ui/dlgselect.h"
#include "periods/ui/frmjxc.h"
#include "periods/ui/periodwindows.h"
#include "platform/print/pageprinter.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/windowregistry.h"
#include "printing/ui/dlgprnsetup.h"
#include "../printing/printrig.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

using namespace testing_support;

namespace {

// Forty goods A01 … in warehouse 01 besides the two of every periods test, sales in the
// current period 200702; the account set started in 200701.
class FrmJxcKeysTest : public PeriodsTest {
protected:
    QString arrangement() const override { return QStringLiteral("stock summary by keys"); }
    // On top of the shared rows come warehouse 02 and forty goods, B01 to B40, with quantity i and
    // amount 2i. There is also one sale in warehouse 01, in 200702, of 2 × A02 at 5.
    void arrangeRows() override
    {
        PeriodsTest::arrangeRows();
        exec("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('02', '分仓')");
        // The code is padded to two digits, so i = 3 gives "B03" and the name "货品3".
        for (int i = 1; i <= 40; ++i)
            exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo, FQty, FIamt, FFlag) "
                                "VALUES (?, ?, '个', 1, ?, ?, 'N')"),
                 {QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("货品%1").arg(i), i, i * 2});
        exec("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FStorageNo) VALUES (1, 200702, '销', '1', '01')");
        exec("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FInprc) VALUES "
             "(1, 200702, '销', '1', 'A02', 2, 5)");
    }

    void SetUp() override
    {
        PeriodsTest::SetUp();
        started(2007, 200702);
        // Two decimals with the format 0.00 make the sale's cost of 2 × 5 show as "10.00".
        exec("UPDATE MMAisSet SET FStartPeriod = 200701, FCurrencyFormat = '0.00', FDecimalJE = 2");
        ASSERT_TRUE(LoadAisSettings());
        registerPeriodWindows();
        registerGoodsWindows();
        registerPrintingWindows();
        // The scope and summary parameters are shared records, so they are reset here to keep one
        // test's choices out of the next.
        SelectParam = SelectParamRecord();
        StockSummaryParam = StockSummaryParamRecord();
    }

    // Opens the summary as the dispatcher does; `scope` answers the scope dialog of its load.
    OpenOutcome openJxc(std::function<void(dlgSelect&)> scope, std::function<void(frmJXC&)> drive)
    {
        // Loading the summary opens the scope dialog first, so its driver is queued ahead of the
        // window's. Without a drive, only the scope dialog is queued.
        Modals().expect<dlgSelect>(std::move(scope));
        if (drive)
            Modals().expect<frmJXC>(std::move(drive));
        return OpenWindow(OpenRequest{"frmJXC", {{"Status", ""}}, "Status", StatusTest::IsError, ShowAs::Modal}, nullptr)
            .outcome;
    }
    static void confirm(dlgSelect& w) { click(w.CmdOK); }
    // Opens the scope dialog alone; the queued driver works it.
    static OpenOutcome openSelect()
    {
        return OpenWindow(OpenRequest{"dlgSelect", {{"Result", ""}}, "Result", StatusTest::IsError, ShowAs::Modal}, nullptr)
            .outcome;
    }

    // The cache is dropped before LoadAisSettings, which would otherwise keep the values it read
    // earlier rather than the row just written.
    void setting(const char* assignment)
    {
        exec(QStringLiteral("UPDATE MMAisSet SET ") + QString::fromUtf8(assignment));
        ResetAisSettingsCache();
        ASSERT_TRUE(LoadAisSettings());
    }

    // The goods codes of the grid's data rows.
    static QStringList codes(const frmJXC& w)
    {
        QStringList out;
        // Data rows follow the HeadingRows heading rows, and there are LoadedRows of them. Column
        // 1 holds the goods code.
        for (int row = frmJXC::HeadingRows; row < frmJXC::HeadingRows + w.LoadedRows; ++row)
            out << w.FG->TextMatrix(row, 1);
        return out;
    }
};

// When whole is set, the box text is expected exactly. Otherwise the box is just answered and only
// its start is compared, because the text goes on with an error number. Native SQL puts a
// temporary table where the summary's build needs a view, or a view's name on a table without the
// columns it needs.
TEST_F(FrmJxcKeysTest, SettingsThatCannotBeReadOrAFailedBuildShowTheirMessage)
{
    struct Case {
        const char* what;
        const char* settings;   // assignments to MMAisSet
        const char* native;     // SQL on the shared connection before the window opens
        const char* message;    // the box's text, or its start
        bool whole;
    };
    const Case cases[] = {
        {"decimals of a sale's cost Null", "FDecimalJE = Null", "", "程序在执行刷新过程中发生错误！", true},
        {"current period Null", "FCurrPeriod = Null", "", "程序在执行刷新过程中发生错误！", true},
        {"a table in the way of a view", "FDecimalJE = 2", "CREATE TEMP TABLE _LingSum (FIncode)",
         "建立视图(_LingSum)错误！\r\n错误号：", false},
        {"a line view without its columns", "FDecimalJE = 2",
         "CREATE TEMP TABLE RukuDetail (FIncode, FPeriod)", "程序在汇总数据时发生错误！\r\n错误号：", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setting(c.settings);
        // the scope dialog keeps its period, so that it needs no setting itself
        SelectParam.Period = QStringLiteral("200702");
        // The account set's connection is opened before the native SQL, so the blocking table
        // exists on the same connection that the window's build uses.
        ASSERT_EQ(OpenAisDB(), QString());
        if (*c.native) {
            ASSERT_TRUE(AisConnection().Execute(QString::fromUtf8(c.native)));
        }
        if (c.whole)
            Boxes().expect(QString::fromUtf8(c.message));
        else
            Boxes().answer(vbOK);
        EXPECT_EQ(openJxc(confirm,
                          [&](frmJXC& w) {
                              // After a failed build the window still shows, with no data rows,
                              // and Cmd[6] closes it.
                              EXPECT_EQ(w.LoadedRows, 0);
                              EXPECT_EQ(w.FG->TextMatrix(frmJXC::HeadingRows, 1), "");
                              click(w.Cmd[6]);
                          }),
                  OpenOutcome::Shown);
        ASSERT_FALSE(Boxes().boxes().empty());
        EXPECT_TRUE(Boxes().last().text.startsWith(QString::fromUtf8(c.message))) << Boxes().last().text.toStdString();
        EXPECT_EQ(Boxes().last().title, "查询导向");
        // section(' ', 3, 3) takes the fourth word of the statement. For "CREATE TEMP TABLE
        // _LingSum (FIncode)" that is "_LingSum", so the next case starts without the blocking
        // table.
        if (*c.native)
            AisConnection().Execute(QStringLiteral("DROP TABLE temp.") + QString::fromUtf8(c.native).section(u' ', 3, 3));
        CloseAisDB();
        Boxes().reset();
        // Restores the current period and the decimals that the Null cases removed.
        setting("FCurrPeriod = 200702, FDecimalJE = 2");
    }
}

TEST_F(FrmJxcKeysTest, PeriodMenuOfTheScopeDialog)
{
    struct Case {
        const char* what;
        std::vector<Qt::Key> keys;
        const char* period;
    };
    const Case cases[] = {
        {"into the year, the first period", {Qt::Key_Down, Qt::Key_Right, Qt::Key_Return}, "200701"},
        {"the second period", {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}, "200702"},
        {"dismissed: the period stays", {Qt::Key_Escape}, "200702"},
    };
    // The keys are queued before CmdPeriod is clicked, because the period menu runs its own loop.
    // Down and Right open the year, and each further Down moves one period. Escape closes the menu
    // without changing the box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Modals().expect<dlgSelect>([&](dlgSelect& w) {
            w.txtPeriod->setText("200702");
            pressInPopups(c.keys);
            click(w.CmdPeriod);
            EXPECT_EQ(w.txtPeriod->text(), QString::fromUtf8(c.period));
            // Enter in the period box accepts the dialog, so the chosen period is stored with the
            // result OK.
            pressEnter(w.txtPeriod);
        });
        EXPECT_EQ(openSelect(), OpenOutcome::Shown);
        EXPECT_EQ(SelectParam.Result, "OK");
        EXPECT_EQ(SelectParam.Period, QString::fromUtf8(c.period));
    }
}

TEST_F(FrmJxcKeysTest, OneGoodsItemTypedOrPicked)
{
    // typed, with blanks, then Enter: the summary of that item alone
    EXPECT_EQ(openJxc(
                  [](dlgSelect& w) {
                      // Choosing one goods item enables the code box and the goods button and
                      // disables Combo[0].
                      click(w.Option1[1]);
                      EXPECT_TRUE(w.txtIncode->isEnabled());
                      EXPECT_TRUE(w.CmdGoods->isEnabled());
                      EXPECT_FALSE(w.Combo[0]->isEnabled());
                      click(w.txtIncode);
                      // The blanks around " A02 " are trimmed, so the stored code is "A02". Its
                      // row shows the sale: a quantity of 2 in column 16 and an amount of 10.00 in
                      // column 17.
                      typeText(w.txtIncode, " A02 ");
                      pressEnter(w.txtIncode);
                  },
                  [](frmJXC& w) {
                      EXPECT_EQ(codes(w), QStringList({"A02"}));
                      EXPECT_EQ(w.FG->TextMatrix(2, 16), "2");
                      EXPECT_EQ(w.FG->TextMatrix(2, 17), "10.00");
                      click(w.Cmd[6]);
                  }),
              OpenOutcome::Shown);
    EXPECT_EQ(SelectParam.Scope, "1");
    EXPECT_EQ(SelectParam.Code, "A02");

    // picked in the goods window: its code and name fill the boxes
    Modals().expect<dlgSelect>([](dlgSelect& w) {
        EXPECT_TRUE(w.Option1[1]->isChecked());
        EXPECT_EQ(w.txtIncode->text(), "A02");
        Modals().expect<dlgGoods>([](dlgGoods& g) {
            g.HFG->setFocus();
            // Down is pressed until the current row's code is B03, at most ten times, so a wrong
            // order in the list cannot make the loop run on without end.
            for (int i = 0; i < 10 && g.TextMatrix(g.Row(), 1) != "B03"; ++i)
                pressDown(g.HFG);
            pressEnter(g.HFG);
        });
        click(w.CmdGoods);
        EXPECT_EQ(w.txtIncode->text(), "B03");
        EXPECT_EQ(w.txtGoods->text(), "货品3");
        click(w.CmdOK);
    });
    EXPECT_EQ(openSelect(), OpenOutcome::Shown);
    EXPECT_EQ(SelectParam.Code, "B03");
    EXPECT_EQ(SelectParam.Name, "货品3");
}

TEST_F(FrmJxcKeysTest, RefreshRereadsAndFilterChoosesAgain)
{
    EXPECT_EQ(openJxc(confirm,
                      [&](frmJXC& w) {
                          // The 42 rows are the two shared goods plus the forty added here. Row 2
                          // is A01, which has no sale yet.
                          EXPECT_EQ(w.LoadedRows, 42);
                          EXPECT_EQ(w.FG->TextMatrix(2, 16), "");
                          // a sale saved elsewhere shows after 刷新
                          exec("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FInprc) "
                               "VALUES (1, 200702, '销', '1', 'A01', 3, 1.5)");
                          // Refresh reads the tables again: the new sale of 3 × 1.5 shows as 3 and
                          // 4.50.
                          click(w.Cmd[1]);
                          EXPECT_EQ(w.FG->TextMatrix(2, 1), "A01");
                          EXPECT_EQ(w.FG->TextMatrix(2, 16), "3");
                          EXPECT_EQ(w.FG->TextMatrix(2, 17), "4.50");

                          // 过滤: the other warehouse, its title and the transfer columns
                          Modals().expect<dlgSelect>([](dlgSelect& d) {
                              // Index 2 of Combo[2] chooses warehouse 02, and the title then names
                              // 分仓. Column 10 has a width, so the transfer columns are shown.
                              d.Combo[2]->setCurrentIndex(2);
                              click(d.CmdOK);
                          });
                          click(w.Cmd[2]);
                          EXPECT_EQ(w.lblBT->text(), "分仓(第200702期)进销存汇总表");
                          EXPECT_EQ(codes(w), QStringList({"A01"}));
                          EXPECT_GT(w.FG->ColWidth(10), 0);
                          // cancelled: the summary stays as it was
                          Modals().expect<dlgSelect>([](dlgSelect& d) { pressEsc(d.CmdOK); });
                          click(w.Cmd[2]);
                          EXPECT_EQ(w.lblBT->text(), "分仓(第200702期)进销存汇总表");
                          EXPECT_EQ(codes(w), QStringList({"A01"}));
                          click(w.Cmd[6]);
                      }),
              OpenOutcome::Shown);
}

// Sends one wheel event to the centre of the grid's viewport and answers the scroll bar's value
// afterwards.
int wheelGrid(FlexGrid* grid, int delta)
{
    const QPointF at = grid->viewport()->rect().center();
    QWheelEvent e(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &e);
    return grid->verticalScrollBar()->value();
}

TEST_F(FrmJxcKeysTest, WheelPagesAndAFoundRowIsScrolledIntoView)
{
    EXPECT_EQ(openJxc(confirm,
                      [&](frmJXC& w) {
                          QScrollBar* bar = w.FG->verticalScrollBar();
                          ASSERT_GT(bar->maximum(), 0);
                          const int page = bar->pageStep();
                          // One notch down (−120) moves a whole page, and one notch up brings the
                          // grid back to the top.
                          EXPECT_EQ(wheelGrid(w.FG, -120), page);
                          EXPECT_EQ(wheelGrid(w.FG, 120), 0);

                          // The search text is typed in lower case and still finds B40. The found
                          // row becomes current, gets the " >> " marker in column 0, and its cell
                          // lies inside the viewport.
                          Boxes().answerInput("b40");
                          click(w.Cmd[0]);
                          const int row = w.FindGoodsRow("B40");
                          ASSERT_GT(row, 0);
                          EXPECT_EQ(w.FG->Row(), row);
                          EXPECT_EQ(w.FG->TextMatrix(row, 0), " >> ");
                          const QRect cell = w.FG->visualItemRect(w.FG->item(row - 1, 1));
                          EXPECT_TRUE(w.FG->viewport()->rect().contains(cell)) << cell.top() << " " << cell.bottom();
                          click(w.Cmd[6]);
                      }),
              OpenOutcome::Shown);
}

// The print settings through 页面 and the printout through 打印, on a recording printer.
class FrmJxcPrintKeysTest : public FrmJxcKeysTest {
protected:
    print::PageRecording rec;
    std::unique_ptr<RecordingPrinter> printer;

    void SetUp() override
    {
        FrmJxcKeysTest::SetUp();
        printer = std::make_unique<RecordingPrinter>(path("rig"), rec);
    }
    void TearDown() override
    {
        printer.reset();
        FrmJxcKeysTest::TearDown();
    }
    // Printing first opens the settings dialog, so each print queues this answer, which confirms
    // with Cmd[0].
    static void confirmSettings() { Modals().expect<dlgPrnSetup>([](dlgPrnSetup& d) { click(d.Cmd[0]); }); }
};

// With no stored row, the window starts with "YBT1=12". Landscape, chosen in 页面, is saved as O=2
// in OUTINI under node 打印 and ID 80001, in a single row.
TEST_F(FrmJxcPrintKeysTest, PageSettingsAreStoredAndUsedByTheNextWindow)
{
    const QString stored = QStringLiteral("YBT1=12\r\nYBT3=6\r\nO=2");
    EXPECT_EQ(openJxc(confirm,
                      [&](frmJXC& w) {
                          EXPECT_EQ(w.PrintSetup, "YBT1=12");
                          Modals().expect<dlgPrnSetup>([](dlgPrnSetup& d) {
                              EXPECT_EQ(d.tbsSetup->currentIndex(), 1);
                              click(d.optLandscape);
                              click(d.Cmd[2]);
                              click(d.Cmd[0]);
                          });
                          click(w.Cmd[5]);
                          EXPECT_TRUE(w.PrintSetup.contains("O=2")) << w.PrintSetup.toStdString();
                          click(w.Cmd[6]);
                      }),
              OpenOutcome::Shown);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM OUTINI WHERE Node = '打印' AND ID = 80001"), QStringList({"1"}));
    EXPECT_TRUE(value("SELECT Example FROM OUTINI WHERE Node = '打印' AND ID = 80001").contains("O=2"));

    // a row stored before: the next window prints with it
    exec("UPDATE OUTINI SET Example = ? WHERE Node = '打印' AND ID = 80001", {stored});
    EXPECT_EQ(openJxc(confirm,
                      [&](frmJXC& w) {
                          EXPECT_EQ(w.PrintSetup, stored);
                          confirmSettings();
                          click(w.Cmd[4]);
                          EXPECT_EQ(rec.documents, 1);
                          click(w.Cmd[6]);
                      }),
              OpenOutcome::Shown);
}

TEST_F(FrmJxcPrintKeysTest, APageWithTheDefaultSettingsAndThePrintoutsFailures)
{
    EXPECT_EQ(openJxc(confirm,
                      [&](frmJXC& w) {
                          // the default settings on A3 upright: the table with its margins is
                          // wider than the paper, so nothing is printed rather than columns cut
                          print::Printer().SetPaper(8, 297, 420);
                          confirmSettings();
                          Boxes().expect("指定纸张小于实际打印尺寸！");
                          click(w.Cmd[4]);
                          EXPECT_EQ(Boxes().last().title, "报表打印");
                          EXPECT_EQ(rec.documents, 0);

                          // turned to landscape with margins of 5 mm it fits (10 mm would not, by
                          // three twips): the title, the account-set line, every heading but the
                          // hidden transfer pair, and every row on the page
                          w.PrintSetup = "YBT1=12\r\nL=5\r\nR=5";
                          Modals().expect<dlgPrnSetup>([](dlgPrnSetup& d) {
                              d.tbsSetup->setCurrentIndex(1);   // the page tab
                              click(d.optLandscape);
                              click(d.Cmd[0]);
                          });
                          click(w.Cmd[4]);
                          ASSERT_EQ(rec.documents, 1);
                          const QStringList page = rec.texts();
                          EXPECT_TRUE(page.contains("全部仓库(第200702期)进销存汇总表"));
                          for (const char* group : {"期初余额", "本期进货", "产品入库", "库存变动", "本期领料", "本期销售",
                                                    "盘点盈亏", "本期结存"})
                              EXPECT_TRUE(page.contains(QString::fromUtf8(group))) << group;
                          EXPECT_FALSE(page.contains("本期调拨"));
                          EXPECT_TRUE(page.contains("A01"));
                          EXPECT_TRUE(page.contains("B38")) << page.join(u'|').toStdString();
                          EXPECT_TRUE(page.contains("编制单位：商业POS帐套"));
                          // 库存变动 must follow 产品入库 directly, because the hidden transfer pair
                          // between them is not printed.
                          EXPECT_EQ(page.indexOf("产品入库") + 1, page.indexOf("库存变动"));

                          // pages that the printout does not have
                          w.PrintSetup = "YBT1=12\r\nSCOPE=PAGE\r\nFROM=90\r\nTO=99";
                          confirmSettings();
                          Boxes().expect("指定纸张小于实际打印尺寸！");
                          click(w.Cmd[4]);
                          EXPECT_EQ(Boxes().last().title, "报表打印");
                          EXPECT_EQ(rec.documents, 1);

                          // the summary gone from the connection
                          DropSummaryViews(AisConnection());
                          w.PrintSetup = "YBT1=12";
                          confirmSettings();
                          Boxes().answer(vbOK);
                          click(w.Cmd[4]);
                          EXPECT_TRUE(Boxes().last().text.startsWith("报表打印失败！\r\n")) << Boxes().last().text.toStdString();
                          EXPECT_TRUE(Boxes().last().text.contains("_StockJXC")) << Boxes().last().text.toStdString();
                          EXPECT_EQ(Boxes().last().title, "报表打印");
                          EXPECT_EQ(rec.documents, 1);
                          click(w.Cmd[6]);
                      }),
              OpenOutcome::Shown);
}

// Cmd[7] opens the file dialog in the home folder with one XLSX filter, and the suggested name is
// the summary's title.
TEST_F(FrmJxcKeysTest, ExportOffersSpreadsheetFilesInTheHomeFolder)
{
    FileDialogShown shown;
    EXPECT_EQ(openJxc(confirm,
                      [&](frmJXC& w) {
                          expectFileDialog(QString(), &shown);
                          click(w.Cmd[7]);
                          click(w.Cmd[6]);
                      }),
              OpenOutcome::Shown);
    EXPECT_EQ(shown.Filters, QStringList({"EXCEL文件 (*.XLSX)"}));
    EXPECT_EQ(QDir(shown.Folder), QDir::home());
    EXPECT_EQ(shown.Name, "全部仓库(第200702期)进销存汇总表");
}

} // namespace
