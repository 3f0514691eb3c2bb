// The stock summary windows as an operator uses them: the scope dialog, the summary window's
// grid, find, and the export read back.
#include "periods_fixture.h"

#include "periods/ui/dlgselect.h"
#include "periods/ui/frmjxc.h"
#include "periods/ui/periodwindows.h"
#include "platform/print/pageprinter.h"
#include "printing/ui/dlgprnsetup.h"
#include "printing/ui/reportpreview.h"
#include "../printing/printrig.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/windowregistry.h"
#include "../platform/device/xlsx_reader.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace testing_support;

namespace {

class StockSummaryWindowTest : public PeriodsTest {
protected:
    QString arrangement() const override { return QStringLiteral("stock summary windows"); }
    void arrangeRows() override
    {
        // The base rows come first: the updates below only take effect if the base arrangement
        // already inserted goods A01 and A02.
        PeriodsTest::arrangeRows();
        exec("UPDATE ICGoods_Stock SET FClass1 = '饮料', FClass2 = '碳酸' WHERE FIncode = 'A01'");
        exec("UPDATE ICGoods_Stock SET FClass1 = '饮料', FClass2 = '果汁' WHERE FIncode = 'A02'");
        // A second warehouse gives the scope dialog a third entry and makes a one-warehouse
        // summary differ from the whole.
        exec("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('02', '分仓')");
        exec("INSERT INTO MMClass1 (FClass1) VALUES ('饮料'), ('零食')");
        // Each small class names its big class, so choosing 饮料 offers exactly 碳酸 and 果汁, while 饼干
        // stays under 零食.
        exec("INSERT INTO MMClass2 (FClass1, FClass2) VALUES ('饮料', '碳酸'), ('饮料', '果汁'), ('零食', '饼干')");
        // Two sales headers in period 200702, one per warehouse, each with one A01 line of
        // quantity 1 at 3.4. Over all warehouses the sales pair reads 2 and 6.80, as the export
        // checks; for warehouse 02 alone it reads 1 and 3.40.
        exec("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FStorageNo) VALUES "
             "(1, 200702, '销', '1', '01'), (2, 200702, '销', '2', '02')");
        exec("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FInprc) VALUES "
             "(1, 200702, '销', '1', 'A01', 1, 3.4), (2, 200702, '销', '2', 'A01', 1, 3.4)");
    }

    void SetUp() override
    {
        PeriodsTest::SetUp();
        started(2007, 200702);
        // Two decimals make amounts read "3.40" rather than "3.4"; LoadAisSettings rereads the
        // table, so it must follow the update.
        exec("UPDATE MMAisSet SET FCurrencyFormat = '0.00', FDecimalJE = 2");
        ASSERT_TRUE(LoadAisSettings());
        registerPeriodWindows();
        // Both param records are reset so that the dialog's remembered last confirmation cannot
        // leak from one test into the next.
        SelectParam = SelectParamRecord();
        StockSummaryParam = StockSummaryParamRecord();
    }

    OpenOutcome openSelect(std::function<void(dlgSelect&)> drive)
    {
        // The driver is queued before opening because the modal dialog runs inside OpenWindow and
        // must find its answer waiting; what the operator confirms lands in SelectParam.
        Modals().expect<dlgSelect>(std::move(drive));
        return OpenWindow(OpenRequest{"dlgSelect", {{"Result", ""}}, "Result", StatusTest::IsError, ShowAs::Modal},
                          nullptr)
            .outcome;
    }

    // Opens the summary as the dispatcher does; `scope` answers the scope dialog of its load.
    OpenOutcome openSummary(std::function<void(dlgSelect&)> scope, std::function<void(frmJXC&)> drive)
    {
        // The scope dialog is queued first because the summary's load shows it before frmJXC
        // itself; with no `drive`, only the dialog is expected, as when it is cancelled.
        Modals().expect<dlgSelect>(std::move(scope));
        if (drive)
            Modals().expect<frmJXC>(std::move(drive));
        return OpenWindow(OpenRequest{"frmJXC", {{"Status", ""}}, "Status", StatusTest::IsError, ShowAs::Modal}, nullptr)
            .outcome;
    }
};

// The texts are listed in index order, so comparisons also check the order the box shows, such as
// the all-warehouses entry first.
QStringList items(const QComboBox* box)
{
    QStringList all;
    for (int i = 0; i < box->count(); ++i)
        all << box->itemText(i);
    return all;
}
// The small classes of a big class, in whatever order the table gives them.
QStringList sortedItems(const QComboBox* box)
{
    QStringList all = items(box);
    all.sort();
    return all;
}

TEST_F(StockSummaryWindowTest, ScopeDialogStartsFromTheLastConfirmation)
{
    EXPECT_EQ(openSelect([](dlgSelect& w) {
                  EXPECT_EQ(w.windowTitle(), "汇总表");
                  EXPECT_EQ(w.txtPeriod->text(), "200702");
                  // The first entry carries a blank code, which stands for every warehouse.
                  EXPECT_EQ(items(w.Combo[2]), QStringList({"   |全部仓库", "01 |总仓", "02 |分仓"}));
                  EXPECT_EQ(w.Combo[2]->currentIndex(), 0);
                  EXPECT_TRUE(w.Option1[0]->isChecked());
                  // With scope option 0, all goods, neither the goods code nor the class boxes can
                  // be used.
                  for (QWidget* off : std::initializer_list<QWidget*>{w.txtIncode, w.CmdGoods, w.Combo[0], w.Combo[1]})
                      EXPECT_FALSE(off->isEnabled());
                  // letters do not go into the period box
                  w.txtPeriod->clear();
                  // typeText feeds the characters one by one, so the filter drops the letter:
                  // "2007a01" becomes "200701".
                  typeText(w.txtPeriod, "2007a01");
                  EXPECT_EQ(w.txtPeriod->text(), "200701");
                  w.Combo[2]->setCurrentIndex(2);
                  // Scope option 2 works by class: it enables the big-class box but leaves the
                  // goods code box off.
                  click(w.Option1[2]);
                  EXPECT_TRUE(w.Combo[0]->isEnabled());
                  EXPECT_FALSE(w.txtIncode->isEnabled());
                  w.Combo[0]->setCurrentIndex(0);
                  // setCurrentIndex does not emit activated in Qt, and the small-class box is
                  // filled on activated, so the signal is sent by hand.
                  emit w.Combo[0]->activated(0);
                  EXPECT_EQ(sortedItems(w.Combo[1]), QStringList({"果汁", "碳酸"}));
                  w.Combo[1]->setCurrentText("果汁");
                  click(w.CmdOK);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(SelectParam.Result, "OK");
    EXPECT_EQ(SelectParam.Period, "200701");
    // Scope holds the chosen option's index, Code the big class and Name the small class;
    // Warehouse keeps the whole combo text, code prefix included.
    EXPECT_EQ(SelectParam.Scope, "2");
    EXPECT_EQ(SelectParam.Code, "饮料");
    EXPECT_EQ(SelectParam.Name, "果汁");
    EXPECT_EQ(SelectParam.Warehouse, "02 |分仓");

    // reopened: the class and its small classes; all goods keeps the class fields
    EXPECT_EQ(openSelect([](dlgSelect& w) {
                  EXPECT_EQ(w.txtPeriod->text(), "200701");
                  EXPECT_EQ(w.Combo[2]->currentText(), "02 |分仓");
                  EXPECT_TRUE(w.Option1[2]->isChecked());
                  EXPECT_EQ(w.Combo[0]->currentText(), "饮料");
                  EXPECT_EQ(sortedItems(w.Combo[1]), QStringList({"果汁", "碳酸"}));
                  EXPECT_EQ(w.Combo[1]->currentText(), "果汁");
                  click(w.Option1[0]);
                  click(w.CmdOK);
              }),
              OpenOutcome::Shown);
    // Switching to all goods changes Scope but leaves the class fields as they were.
    EXPECT_EQ(SelectParam.Scope, "0");
    EXPECT_EQ(SelectParam.Code, "饮料");

    // a warehouse deleted since, then cancelled
    exec("DELETE FROM MMStorage WHERE FStorageNo = '02'");
    EXPECT_EQ(openSelect([](dlgSelect& w) {
                  // The remembered "02 |分仓" no longer matches any entry, so the box falls back to
                  // index 0.
                  EXPECT_EQ(w.Combo[2]->currentIndex(), 0);
                  pressEsc(w.CmdOK);
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(SelectParam.Result, "CANCEL");
    // A cancelled dialog writes CANCEL but leaves the remembered warehouse untouched.
    EXPECT_EQ(SelectParam.Warehouse, "02 |分仓");
}

TEST_F(StockSummaryWindowTest, SummaryOfOneWarehouseFoundByCode)
{
    // The dialog starts from the last confirmation, so presetting the warehouse lets a bare OK
    // pick warehouse 02.
    SelectParam.Warehouse = "02 |分仓";
    const auto outcome = openSummary([](dlgSelect& w) { click(w.CmdOK); }, [](frmJXC& w) {
        EXPECT_EQ(w.windowTitle(), "商品进销存汇总表");
        EXPECT_EQ(w.lblBT->text(), "分仓(第200702期)进销存汇总表");
        EXPECT_EQ(w.PrintSetup, "YBT1=12");
        FlexGrid* g = w.FG;
        // Two heading rows: fixed columns repeat their caption in both rows, paired groups put 数量
        // and 金额 under the group caption.
        EXPECT_EQ(g->TextMatrix(0, 0), "标志");
        EXPECT_EQ(g->TextMatrix(0, 1), "编号");
        EXPECT_EQ(g->TextMatrix(1, 1), "编号");
        EXPECT_EQ(g->TextMatrix(0, 4), "期初余额");
        EXPECT_EQ(g->TextMatrix(1, 5), "金额");
        EXPECT_EQ(g->TextMatrix(0, 21), "本期结存");
        // transfers show for one warehouse
        EXPECT_GT(g->ColWidth(10), 0);
        // For warehouse 02 one goods row is loaded, A01 with its single sale: quantity 1 and
        // amount 3.40 in columns 16 and 17.
        EXPECT_EQ(w.LoadedRows, 1);
        EXPECT_EQ(g->TextMatrix(2, 1), "A01");
        EXPECT_EQ(g->TextMatrix(2, 16), "1");
        EXPECT_EQ(g->TextMatrix(2, 17), "3.40");
        EXPECT_EQ(g->TextMatrix(2, 21), "40.20");
        EXPECT_EQ(g->TextMatrix(2, 6), "");
        // filler rows below the data
        EXPECT_EQ(g->Rows(), frmJXC::HeadingRows + std::max(1, w.VisibleRows));
        EXPECT_EQ(w.MarkedRow, 0);

        // " a01 " still finds row 2, so the find input is matched after trimming and regardless of
        // case; the found row gets the " >> " mark.
        Boxes().answerInput(" a01 ");
        click(w.Cmd[0]);
        EXPECT_EQ(g->Row(), 2);
        EXPECT_EQ(g->TextMatrix(2, 0), " >> ");
        // Neither a heading caption nor a code that is not loaded counts as found; each one gives
        // the message and leaves the cursor on row 2.
        for (const char* missing : {"编号", "A02"}) {
            Boxes().answerInput(missing);
            Boxes().expect("指定的商品编号不存在。");
            click(w.Cmd[0]);
            EXPECT_EQ(g->Row(), 2);
        }
        EXPECT_EQ(Boxes().boxes().back().title, "商品进销存汇总表");
        pressEsc(w.FG);
    });
    EXPECT_EQ(outcome, OpenOutcome::Shown);
}

// The heading cells of `row` as the grid's header shows them, left to right: the caption, "×n"
// for a cell over n shown columns, "↕" for one over both heading rows. The cells lie edge to
// edge.
QStringList shownHeadings(const FlexGrid& g, int row)
{
    QStringList shown;
    int right = -1;
    for (int c = 0; c < g.Cols(); ++c) {
        const FlexGrid::HeadingCell cell = g.HeadingCellAt(row, c);
        if (cell.Rect.isEmpty() || cell.Rect.left() <= right)
            continue;
        if (right >= 0) {
            EXPECT_EQ(cell.Rect.left(), right + 1) << g.TextMatrix(cell.Row, cell.Col).toStdString();
        }
        right = cell.Rect.right();
        int columns = 0;
        for (int k = cell.Col; k <= cell.LastCol; ++k)
            columns += g.ColWidth(k) > 0 ? 1 : 0;
        shown << g.TextMatrix(cell.Row, cell.Col) + (columns > 1 ? QStringLiteral("×%1").arg(columns) : QString())
                     + (cell.LastRow > cell.Row ? QStringLiteral("↕") : QString());
    }
    return shown;
}

TEST_F(StockSummaryWindowTest, HeadingCaptionsSpanTheirShownColumns)
{
    const QStringList fixed{"标志↕", "编号↕", "品名规格↕", "单位↕"};
    const QStringList before{"期初余额×2", "本期进货×2", "产品入库×2"};
    const QStringList after{"库存变动×2", "本期领料×2", "本期销售×2", "盘点盈亏×2", "本期结存×2"};
    struct Case {
        const char* warehouse;
        QStringList groups;
        int pairs;
    };
    // Over all warehouses there are eight groups and eight pairs below them; one warehouse adds
    // 本期调拨 between 产品入库 and 库存变动, giving nine.
    const Case cases[] = {
        // over all warehouses the transfer pair is hidden and its neighbours meet
        {"   |全部仓库", before + after, 8},
        {"02 |分仓", before + QStringList{"本期调拨×2"} + after, 9},
    };
    for (const Case& k : cases) {
        SelectParam.Warehouse = k.warehouse;
        const auto outcome = openSummary([](dlgSelect& w) { click(w.CmdOK); }, [&](frmJXC& w) {
            EXPECT_EQ(shownHeadings(*w.FG, 0), fixed + k.groups) << k.warehouse;
            QStringList second = fixed;
            for (int i = 0; i < k.pairs; ++i)
                second << "数量" << "金额";
            EXPECT_EQ(shownHeadings(*w.FG, 1), second) << k.warehouse;
            // both heading rows stay in sight over the scrolled rows
            w.FG->scrollToBottom();
            // After scrolling, the bottom of the second heading row still meets the header's
            // bottom edge, so the headings sit in the header and do not scroll away.
            EXPECT_EQ(w.FG->HeadingCellAt(1, 5).Rect.bottom(), w.FG->horizontalHeader()->height() - 1);
            click(w.Cmd[6]);
        });
        EXPECT_EQ(outcome, OpenOutcome::Shown);
    }
}

TEST_F(StockSummaryWindowTest, CancelledScopeLeavesTheWindowUnopened)
{
    // Cancelling the scope refuses the open, so no summary driver is queued.
    EXPECT_EQ(openSummary([](dlgSelect& w) { click(w.CmdCancel); }, {}), OpenOutcome::Refused);
    // With the JXCHZ right denied, the open is refused with the message before any scope dialog,
    // which is why none is queued.
    G().OperatorRights = "JXCHZ=F";
    Boxes().expect("您无“进销存汇总表查看”权限！");
    EXPECT_EQ(OpenWindow(OpenRequest{"frmJXC", {{"Status", ""}}, "Status", StatusTest::IsError, ShowAs::Modal}, nullptr)
                  .outcome,
              OpenOutcome::Refused);
}

TEST_F(StockSummaryWindowTest, ExportWritesMergedHeadingsAndTheRowsFromRowThree)
{
    const QString file = path("汇总.XLSX");
    FileDialogShown shown;
    const auto outcome = openSummary([](dlgSelect& w) { click(w.CmdOK); }, [&](frmJXC& w) {
        // over all warehouses the transfers are hidden in the grid, and exported all the same
        EXPECT_EQ(w.FG->ColWidth(10), 0);
        EXPECT_EQ(w.FG->ColWidth(11), 0);
        // The save dialog and the completion message are queued before the export button is
        // clicked, since both appear during that click.
        expectFileDialog(file, &shown);
        Boxes().expect("报表导出完成。");
        click(w.Cmd[7]);
        click(w.Cmd[6]);
    });
    EXPECT_EQ(outcome, OpenOutcome::Shown);
    EXPECT_EQ(shown.Title, "另存为");
    EXPECT_TRUE(shown.Saves);
    EXPECT_EQ(shown.Name, "全部仓库(第200702期)进销存汇总表");
    const auto sheet = xlsx_reader::read(file);
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    EXPECT_EQ(sheet.name, "全部仓库(第200702期)进销存汇总表");
    // Column 标志 is not exported, so grid column 1 becomes A: 期初余额 over grid columns 4 and 5 is
    // D1:E1, and the hidden transfer pair is J1:K1.
    EXPECT_TRUE(sheet.merged.contains("A1:A2"));
    EXPECT_TRUE(sheet.merged.contains("D1:E1"));
    EXPECT_TRUE(sheet.merged.contains("J1:K1"));
    EXPECT_EQ(sheet.at("D1").value, "期初余额");
    EXPECT_EQ(sheet.at("E2").value, "金额");
    EXPECT_EQ(sheet.at("A3").value, "A01");
    // P and Q are grid columns 16 and 17: both warehouses' sales of A01 add up to quantity 2 and
    // amount 6.80.
    EXPECT_EQ(sheet.at("P3").value, "2");
    EXPECT_EQ(sheet.at("Q3").value, "6.80");
    EXPECT_EQ(sheet.at("Q3").align, "right");
    EXPECT_EQ(sheet.at("A4").value, "A02");
    // Two goods rows follow the two heading rows, and the grid's empty filler rows are not
    // written.
    EXPECT_EQ(sheet.lastRow(), 4);
}

// The printout through the window's buttons: the settings dialog, then the preview or the
// recording printer.
class StockSummaryPrintTest : public StockSummaryWindowTest {
protected:
    // Each page the recording printer produces is collected here, and rec counts the documents.
    print::PageRecording rec;
    std::unique_ptr<RecordingPrinter> printer;

    void SetUp() override
    {
        StockSummaryWindowTest::SetUp();
        registerPrintingWindows();
        // The company name is reloaded into the settings so the printout can show the 编制单位 line.
        exec("UPDATE MMAisSet SET FPrjName = '星光超市'");
        ASSERT_TRUE(LoadAisSettings());
        G().OperatorName = "张三";
        printer = std::make_unique<RecordingPrinter>(path("rig"), rec);
    }
    void TearDown() override
    {
        // The printer goes first because it writes under the fixture's path and points at rec.
        printer.reset();
        StockSummaryWindowTest::TearDown();
    }
    // 确定 in the print settings dialog.
    static void confirmSettings() { Modals().expect<dlgPrnSetup>([](dlgPrnSetup& d) { click(d.Cmd[0]); }); }
};

TEST_F(StockSummaryPrintTest, PreviewAndPrintShowTheSummaryWithItsHeadings)
{
    const auto outcome = openSummary([](dlgSelect& w) { click(w.CmdOK); }, [&](frmJXC& w) {
        // the grid's widths at 6 points on a landscape page keep the table on the paper
        w.PrintSetup = "YBT1=12\r\nYBT3=6\r\nO=2";
        confirmSettings();
        Modals().expect<ReportPreview>([](ReportPreview& p) {
            EXPECT_EQ(p.windowTitle(), "报表打印");
            EXPECT_EQ(p.PageCount(), 1);
            QStringList texts;
            for (const PageMark& m : p.Marks(1))
                if (m.Type == PageMark::TextMark)
                    texts << m.Text;
            // over all warehouses the transfer pair is left out: eight group headings
            EXPECT_TRUE(texts.contains("全部仓库(第200702期)进销存汇总表"));
            EXPECT_TRUE(texts.contains("编制单位：星光超市"));
            EXPECT_TRUE(texts.contains("期初余额"));
            EXPECT_FALSE(texts.contains("本期调拨"));
            // Eight 数量 captions, one per shown group, confirm the transfer pair is left out of the
            // page.
            EXPECT_EQ(texts.count("数量"), 8);
            EXPECT_TRUE(texts.contains("A01"));
            EXPECT_TRUE(texts.contains("操作员：张三"));
            // A lone "第" would be a page-number piece; none is shown, though the title contains
            // the same character.
            EXPECT_FALSE(texts.contains("第"));
            click(p.cmdClose);
        });
        click(w.Cmd[3]);
        // The preview records no document; only printing does.
        EXPECT_EQ(rec.documents, 0);

        // printed: the rows in goods-code order on the recorded page
        confirmSettings();
        click(w.Cmd[4]);
        EXPECT_EQ(rec.documents, 1);
        const QStringList page = rec.texts();
        // A01 comes before A02 on the page because the rows go by goods code.
        EXPECT_LT(page.indexOf("A01"), page.indexOf("A02"));
        EXPECT_EQ(page.last().left(5), "打印日期：");

        // rows 150 mm high put each goods item on a page of its own; pages 2 to 2 print A02
        w.PrintSetup = "YBT1=12\r\nYBT3=6\r\nO=2\r\nXJ1=150\r\nSCOPE=PAGE\r\nFROM=2\r\nTO=2";
        confirmSettings();
        click(w.Cmd[4]);
        // Only page 2 of the range is printed, as one more document of one page that holds A02 and
        // not A01.
        EXPECT_EQ(rec.documents, 2);
        EXPECT_EQ(rec.pagesPerDocument.back(), 1);
        EXPECT_TRUE(rec.texts(1, 2).contains("A02"));
        EXPECT_FALSE(rec.texts(1, 2).contains("A01"));
        click(w.Cmd[6]);
    });
    EXPECT_EQ(outcome, OpenOutcome::Shown);
}

TEST_F(StockSummaryPrintTest, WithoutAPrinterOnlyTheMessageShows)
{
    const auto outcome = openSummary([](dlgSelect& w) { click(w.CmdOK); }, [&](frmJXC& w) {
        // Removing the printers before the click still shows the settings dialog, then the message
        // titled 设置打印机.
        printer->removePrinters();
        Modals().expect<dlgPrnSetup>([](dlgPrnSetup& d) { click(d.Cmd[0]); });
        Boxes().expect("系统未安装打印机！");
        click(w.Cmd[4]);
        EXPECT_EQ(Boxes().last().title, "设置打印机");
        click(w.Cmd[6]);
    });
    EXPECT_EQ(outcome, OpenOutcome::Shown);
}

} // namespace
