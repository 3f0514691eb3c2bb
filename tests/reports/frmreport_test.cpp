// The report window as an operator uses it, offscreen: loading and its refusals, the designer
// after a failing build, the grid with its totals row, Esc, the bill pick and the drill-down.
#include "common/testing.h"
#include "core/globals.h"
#include "reports/report_fixture.h"
#include "reports/ui/frmreport.h"
#include "platform/db/recordset.h"
#include "platform/ui/windowregistry.h"
#include "core/dbconn.h"
#include "platform/print/pageprinter.h"
#include "printing/ui/dlgprnsetup.h"
#include "printing/ui/reportpreview.h"
#include "../printing/printrig.h"
#include "../platform/device/xlsx_reader.h"

#include <QFile>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QTableView>
#include <QTest>

// The designer's record as the report window fills it (the designer itself comes later).
struct DesignerStandInRecord {
    Q_GADGET
    Q_PROPERTY(QString SourceId MEMBER SourceId)
    Q_PROPERTY(QString WorkId MEMBER WorkId)
    Q_PROPERTY(QString OpenedId MEMBER OpenedId)
    Q_PROPERTY(QString Table1 MEMBER Table1)
    Q_PROPERTY(QString Table2 MEMBER Table2)
    Q_PROPERTY(QString OpenMode MEMBER OpenMode)
    Q_PROPERTY(QString Result MEMBER Result)
public:
    QString SourceId, WorkId, OpenedId, Table1, Table2, OpenMode, Result;
};
DesignerStandInRecord DesignerStandIn;

// A bill window's record as the drill-down fills it.
struct BillStandInRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString Group MEMBER Group)
    Q_PROPERTY(QString Num MEMBER Num)
    Q_PROPERTY(QString Period MEMBER Period)
    Q_PROPERTY(QString SerialNum MEMBER SerialNum)
    Q_PROPERTY(QString BillName MEMBER BillName)
public:
    QString Mode, Group, Num, Period, SerialNum, BillName;
};
BillStandInRecord BillStandIn;

namespace {

using namespace report_testing;
using namespace testing_support;

class ReportWindowTest : public ReportQueryTest {
protected:
    void SetUp() override
    {
        ReportQueryTest::SetUp();
        ReportSlots().fill(QString());
        G().PosNo = QStringLiteral("01");
        G().OperatorName = QStringLiteral("张三");
        G().OperatorRights = QStringLiteral("ALL=T");
        ReportParam = ReportParamRecord();
        DesignerStandIn = DesignerStandInRecord();
        designerAnswer = QStringLiteral("CANCEL");
        designerCopy = {};
        RegisterWindow(QStringLiteral("dlgCtSQL"), WindowClass{
            .create = [](QWidget* owner) -> QWidget* { return new QDialog(owner); },
            .load = [this](QWidget&) { designerLoad(); },
            .record = GadgetRecord(DesignerStandIn),
        });
    }
    void TearDown() override
    {
        window.reset();
        UnregisterWindow(QStringLiteral("dlgCtSQL"));
        UnregisterWindow(QStringLiteral("FrmSales"));
        ReportSlots().fill(QString());
        ReportParam = ReportParamRecord();
        ReportQueryTest::TearDown();
    }

    // The designer stand-in: notes how it was opened; on "OK" saves `designerCopy` under the
    // working ID and is closed by the test's modal driver, otherwise refuses to show.
    void designerLoad()
    {
        designerOpened << DesignerStandIn.SourceId + u'/' + DesignerStandIn.WorkId + u'/' + DesignerStandIn.OpenedId
                              + u'/' + DesignerStandIn.OpenMode;
        if (designerAnswer == QStringLiteral("OK")) {
            ReportDefinitionStore store(AisConnection());
            EXPECT_TRUE(store.WriteDefinition(DesignerStandIn.WorkId.toInt(), designerCopy));
            DesignerStandIn.Result = QStringLiteral("OK");
            Modals().expect([](QWidget& w) { w.close(); });
        } else {
            DesignerStandIn.Result = QStringLiteral("ERROR");
        }
    }

    // Opens a report window as the report centre does; null when it refused to load.
    FrmReport* open(const QString& id, const QString& mode = QStringLiteral("BROWSER"))
    {
        ReportParam.Mode = mode;
        ReportParam.ReportId = id;
        window = std::make_unique<QPointer<FrmReport>>(new FrmReport);
        FrmReport* w = *window;
        w->load();
        if (ReportParam.Mode == QStringLiteral("ERROR")) {
            w->close();
            delete w;
            return nullptr;
        }
        showActive(w);
        return w;
    }

    QStringList gridRows(FrmReport* w)
    {
        QStringList out;
        QAbstractItemModel* m = w->Grid()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            out << cells.join(u'|');
        }
        return out;
    }

    // Whether the window's rows table exists on the shared connection it works on.
    static bool rowsTableExists(const QString& name)
    {
        if (AisConnection().State() != db::adStateOpen)
            return false;
        db::Recordset rs;
        return rs.Open(QStringLiteral("SELECT COUNT(*) FROM temp.%1").arg(name), AisConnection());
    }

    std::unique_ptr<QPointer<FrmReport>> window;
    QString designerAnswer;
    std::vector<OutiniRow> designerCopy;
    QStringList designerOpened;
};

TEST_F(ReportWindowTest, OpensWithGridAndTotalsAndEscFreesTheSlot)
{
    define(700, QStringLiteral("SALESDETAIL"), QString(), QStringLiteral("品名|GROUP|升序;数量|求和||合计;金额|求和||合计"));
    FrmReport* w = open(QStringLiteral("700"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->TitleLabel()->text(), QStringLiteral("测试报表"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("测试报表"));
    EXPECT_EQ(gridRows(w), QStringList({"苹果|11|105.25", "香蕉|1|10.00", "||", "合计|12|￥115.25"}));
    EXPECT_EQ(w->Grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Sum1"));
    const QString rowsTable = w->Engine().State().ReportViewName;
    EXPECT_TRUE(rowsTableExists(rowsTable));
    EXPECT_EQ(ReportSlots()[1], QStringLiteral("Y"));
    // 刷新 after a new bill keeps the current row
    w->Grid()->selectRow(1);
    exec("INSERT INTO ICSalesDetail (FSerialNum2, FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt) "
         "VALUES (7, 2, 202602, '销', 'XS-2', 'B02', 7.5, 2, 15)");
    w->ToolbarCommand(QStringLiteral("刷新"));
    EXPECT_EQ(gridRows(w), QStringList({"苹果|11|105.25", "香蕉|3|25.00", "||", "合计|14|￥130.25"}));
    EXPECT_EQ(w->Grid()->currentIndex().row(), 1);
    // 剪切, 复制 and 粘贴 do nothing
    for (const char* key : {"剪切", "复制", "粘贴"})
        w->Button(QString::fromUtf8(key))->trigger();
    pressEsc(w->Grid());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->isNull());
    EXPECT_EQ(ReportSlots()[1], QStringLiteral("N"));
    EXPECT_FALSE(rowsTableExists(rowsTable));
}

TEST_F(ReportWindowTest, RefusedLoads)
{
    define(701, QStringLiteral("SALES"), QString(), QStringLiteral("单号"));
    G().OperatorRights = QStringLiteral("RP702=T");
    Boxes().expect(QStringLiteral("您无“使用本报表”权限！\r\n"));
    EXPECT_EQ(open(QStringLiteral("701")), nullptr);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("数据报表"));
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_EQ(ReportSlots()[1], QString());

    G().OperatorRights = QStringLiteral("ALL=T");
    ReportSlots().fill(QStringLiteral("Y"));
    Boxes().expect(QStringLiteral("没有足够的资源再运行报表程序。\r\n"));
    EXPECT_EQ(open(QStringLiteral("701")), nullptr);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(ReportSlots()[size_t(i)], QStringLiteral("Y"));

    // design first, designer cancelled
    ReportSlots().fill(QString());
    EXPECT_EQ(open(QStringLiteral("701"), QStringLiteral(" setup ")), nullptr);
    EXPECT_EQ(designerOpened, QStringList({"701/1001/701/"}));
    EXPECT_EQ(ReportSlots()[1], QStringLiteral("N"));
}

// A report whose build fails shows the builder's box, then the designer; its working copy then
// runs, with the print settings of the report's own ID.
TEST_F(ReportWindowTest, FailingBuildOpensTheDesignerAndRunsTheWorkingCopy)
{
    define(702, QStringLiteral("SALES"), QString(), QStringLiteral("没有的字段"));
    exec("INSERT INTO OUTINI (ID, Node, Example) VALUES (702, '打印', 'YBT1=16')");
    OutiniRow head, table, output;
    head.Node = QStringLiteral("方案");
    head.Example = QStringLiteral("改过的报表");
    table.Node = QStringLiteral("表");
    table.Example = QStringLiteral("SALES");
    output.Node = QStringLiteral("输出");
    output.HZField_Name = QStringLiteral("单号");
    output.Logic = QStringLiteral("Yes");
    output.Order_No = QStringLiteral("升序");
    output.FSerialNum = 1;
    designerCopy = {head, table, output};
    designerAnswer = QStringLiteral("OK");
    Boxes().expect(QStringLiteral("查询方案未指定输出字段。"));
    FrmReport* w = open(QStringLiteral("702"));
    ASSERT_TRUE(w);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("查询导向"));
    EXPECT_EQ(designerOpened, QStringList({"702/1001/702/"}));
    EXPECT_EQ(w->Engine().State().CurrentReportId, 1001);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("改过的报表"));
    EXPECT_EQ(w->Engine().State().ReportPrintSetup, QStringLiteral("YBT1=16"));
    EXPECT_EQ(gridRows(w), QStringList({"XS-2", "XS-3", "XS-4"}));
    // 条件 opens the designer on the working copy in condition mode
    designerAnswer = QStringLiteral("CANCEL");
    w->Button(QStringLiteral("条件"))->trigger();
    EXPECT_EQ(designerOpened.last(), QStringLiteral("1001/1001/702/Condition"));
    std::vector<OutiniRow> copy;
    ASSERT_TRUE(ReportDefinitionStore(AisConnection()).ReadDefinition(1001, copy));
    EXPECT_EQ(copy.size(), 3u);
    w->close();
    EXPECT_EQ(ReportSlots()[1], QStringLiteral("N"));
}

TEST_F(ReportWindowTest, PickingABillWritesItsKeyAndCloses)
{
    define(703, QStringLiteral("SALES"), QString(), QStringLiteral("期间;单字号;单号||升序"));
    ReportParam.Special = PickBillWord;
    ReportParam.SpecialArg = QStringLiteral("浏览结帐单记录");
    FrmReport* w = open(QStringLiteral("703"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("测试报表（浏览结帐单记录）"));
    // the empty row and the totals row are inert; a data row is picked by any key
    w->Grid()->selectRow(1);
    QTest::keyClick(w->Grid(), Qt::Key_A);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->isNull());
    EXPECT_EQ(ReportParam.SpecialArg, QStringLiteral("FPeriod=202602\r\nFGroup=退销\r\nFNum=XS-3"));
    EXPECT_EQ(ReportParam.Special, QString());

    define(704, QStringLiteral("SALES"), QString(), QStringLiteral("单字;单号"));
    ReportParam.Special = PickBillWord;
    w = open(QStringLiteral("704"));
    ASSERT_TRUE(w);
    w->Grid()->selectRow(0);
    Boxes().expect(QStringLiteral("选择单据报表中无期间、单字、单号列，无法进行操作！\r\n"));
    doubleClick(w->Grid()->viewport(), w->Grid()->visualRect(w->Grid()->model()->index(0, 0)).center());
    EXPECT_FALSE(window->isNull());
}

TEST_F(ReportWindowTest, DrillDownOpensTheBillWindow)
{
    QStringList opened;
    RegisterWindow(QStringLiteral("FrmSales"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new QDialog(owner); },
        .load =
            [&opened](QWidget&) {
                opened << BillStandIn.Mode + u'/' + BillStandIn.Group + u'/' + BillStandIn.Num + u'/' + BillStandIn.Period
                              + u'/' + BillStandIn.BillName;
                // the bill window refuses the bill: it is unloaded unseen
                BillStandIn.Mode = QStringLiteral("ERROR");
            },
        .record = GadgetRecord(BillStandIn),
    });
    define(705, QStringLiteral("SALESDETAIL"), QString(), QStringLiteral("单字号||升序;品名;数量|||合计"));
    FrmReport* w = open(QStringLiteral("705"));
    ASSERT_TRUE(w);
    ASSERT_EQ(w->Grid()->model()->rowCount(), 6);
    w->Grid()->selectRow(2);
    doubleClick(w->Grid()->viewport(), w->Grid()->visualRect(w->Grid()->model()->index(2, 0)).center());
    EXPECT_EQ(opened, QStringList({"浏览/销/XS-2/0/销售单"}));
    // the totals row opens nothing
    w->Grid()->selectRow(5);
    w->Button(QStringLiteral("调阅"))->trigger();
    EXPECT_EQ(opened.size(), 1);
}

// Printing, preview and export through the toolbar, on the recording printer.
class ReportPrintWindowTest : public ReportWindowTest {
protected:
    print::PageRecording rec;
    std::unique_ptr<PrinterRig> rig;

    void SetUp() override
    {
        ReportWindowTest::SetUp();
        registerPrintingWindows();
        exec("UPDATE MMAisSet SET FSalesPrintCorp = '星光超市'");
        ASSERT_TRUE(LoadAisSettings().Ok);
        rig = std::make_unique<PrinterRig>(path("rig"));
        rig->addQueue("报表");
        rig->setDefault("报表");
        print::ResetPrinter();
        print::Printer().SetRecorder(&rec);
        // a hundred more goods sold this period: in the account set's 6 mm rows the report
        // runs over three pages
        for (int i = 100; i < 200; ++i) {
            exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo, FSnprc) "
                                "VALUES ('G%1', '货品%1', '个', 1, 1)").arg(i));
            exec(QStringLiteral("INSERT INTO ICSalesDetail (FSerialNum2, FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt) "
                                "VALUES (%1, 4, 202602, '销', 'XS-4', 'G%1', 1, 1, 1)").arg(i));
        }
        define(700, QStringLiteral("SALESDETAIL"), QString(),
               QStringLiteral("品名|GROUP|升序||||品名;数量|求和||合计|||数量;金额|求和||合计|||金额"));
    }
    void TearDown() override
    {
        print::ResetPrinter();
        rig.reset();
        ReportWindowTest::TearDown();
    }
    // 确定 in the print settings dialog.
    static void confirmSettings() { Modals().expect<dlgPrnSetup>([](dlgPrnSetup& d) { click(d.Cmd[0]); }); }
};

TEST_F(ReportPrintWindowTest, PrintedPagesCarryTheHeaderOnEachPageAndTheTotalsOnTheLast)
{
    FrmReport* w = open(QStringLiteral("700"));
    ASSERT_TRUE(w);
    confirmSettings();
    w->Button(QStringLiteral("打印"))->trigger();
    ASSERT_EQ(rec.documents, 1);
    const QStringList pages = rec.pageTexts();
    ASSERT_EQ(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(pages[p].startsWith(QStringLiteral("测试报表 编制单位：星光超市 第 %1 页 共 3 页 品名 数量 金额 ").arg(p + 1)))
            << pages[p].toStdString();
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("货品100 1 1.00")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("合计 112 ￥215.25 操作员：张三 打印日期：")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("合计")));
    // frames: the header's and the rows' cells are drawn
    EXPECT_TRUE(std::any_of(rec.items.begin(), rec.items.end(), [](const print::PageItem& i) { return i.kind == print::PageItem::Line; }));

    // a page range prints that page alone; without BZDW and YM the line and numbers go
    w->Engine().State().ReportPrintSetup = "SCOPE=PAGE\r\nFROM=2\r\nTO=2\r\nBZDW=不打印\r\nYM=不打印";
    confirmSettings();
    w->Button(QStringLiteral("打印"))->trigger();
    ASSERT_EQ(rec.documents, 2);
    EXPECT_EQ(rec.pagesPerDocument.back(), 1);
    EXPECT_TRUE(rec.pageTexts(2)[0].startsWith(QStringLiteral("测试报表 品名 数量 金额 ")));

    // 取消 in the dialog prints nothing; 58mm is no page style
    Modals().expect<dlgPrnSetup>([](dlgPrnSetup& d) { click(d.Cmd[1]); });
    w->Button(QStringLiteral("打印"))->trigger();
    w->Engine().State().ReportPrintSetup = "DR=58mm";
    Boxes().expect("指定报表打印模式不存在！");
    w->Button(QStringLiteral("预览"))->trigger();
    EXPECT_EQ(Boxes().last().title, QStringLiteral("报表打印"));
    EXPECT_EQ(rec.documents, 2);

    // no printer: the print layer's box, then the report's own
    w->Engine().State().ReportPrintSetup.clear();
    rig.reset();
    PrinterRig none(path("none"));
    print::ResetPrinter();
    Boxes().expect("系统未安装打印机！\n\r");
    Boxes().expect("报表打印失败！\r\n");
    w->Button(QStringLiteral("预览"))->trigger();
    EXPECT_EQ(Boxes().last().title, QStringLiteral("报表"));
    pressEsc(w->Grid());
}

TEST_F(ReportPrintWindowTest, ThePreviewShowsThePagesAndRendersToPdf)
{
    FrmReport* w = open(QStringLiteral("700"));
    ASSERT_TRUE(w);
    // a wider first column previews wider
    w->Grid()->setColumnWidth(0, w->Grid()->columnWidth(0) * 2);
    const QString pdf = path("preview.pdf");
    Modals().expect<ReportPreview>([&](ReportPreview& p) {
        // the stored settings name no row height: 10 mm rows, five pages of them
        EXPECT_EQ(p.PageCount(), 5);
        const auto marks = p.Marks(1);
        const auto name = std::find_if(marks.begin(), marks.end(), [](const PageMark& m) { return m.Text == QStringLiteral("品名"); });
        const auto qty = std::find_if(marks.begin(), marks.end(), [](const PageMark& m) { return m.Text == QStringLiteral("数量"); });
        ASSERT_TRUE(name != marks.end() && qty != marks.end());
        EXPECT_GT(qty->Left - name->Left, 2 * 20 * 12);
        EXPECT_TRUE(p.SaveAsPdf(pdf));
        click(p.cmdClose);
    });
    w->Button(QStringLiteral("预览"))->trigger();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    EXPECT_EQ(rec.documents, 0);
    pressEsc(w->Grid());
}

TEST_F(ReportPrintWindowTest, ExportWritesTheRowsUnderBoldHeadings)
{
    FrmReport* w = open(QStringLiteral("700"));
    ASSERT_TRUE(w);
    w->Grid()->setColumnHidden(2, true);
    // cancelled: nothing written, no box
    FileDialogShown shown;
    expectFileDialog(QString(), &shown);
    w->Button(QStringLiteral("导出"))->trigger();
    EXPECT_EQ(shown.Title, QStringLiteral("另存为"));
    EXPECT_EQ(shown.Name, QStringLiteral("测试报表"));
    EXPECT_TRUE(w->WaitPanel()->isHidden());

    // a name without an extension gets .xlsx
    const QString chosen = path("销售");
    expectFileDialog(chosen);
    Boxes().expect("报表导出完成。");
    w->Button(QStringLiteral("导出"))->trigger();
    EXPECT_TRUE(w->WaitPanel()->isHidden());
    EXPECT_FALSE(QFile::exists(chosen));
    const auto sheet = xlsx_reader::read(chosen + ".xlsx");
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    EXPECT_EQ(sheet.at("A1").value, QStringLiteral("品名"));
    EXPECT_TRUE(sheet.at("A1").bold);
    EXPECT_EQ(sheet.at("C1").value, QStringLiteral("金额"));   // the hidden column too
    EXPECT_EQ(sheet.at("A2").value, QStringLiteral("苹果"));
    EXPECT_EQ(sheet.at("B2").value, QStringLiteral("11"));
    EXPECT_EQ(sheet.at("B2").type, QStringLiteral("n"));
    EXPECT_EQ(sheet.lastRow(), 103);   // 102 rows, no totals row
    pressEsc(w->Grid());
}

} // namespace

#include "frmreport_test.moc"
