// The report window as an operator uses it, offscreen: loading and its refusals, the designer
// after a failing build, the grid with its totals row, Esc, the bill pick and the drill-down.
#include "common/testing.h"
#include "core/globals.h"
#include "reports/report_fixture.h"
#include "reports/reportprint_fixture.h"
#include "reports/ui/frmreport.h"
#include "reports/ui/frmreportclone.h"
#include "platform/db/recordset.h"
#include "platform/ui/windowregistry.h"
#include "core/dbconn.h"
#include "platform/print/pageprinter.h"
#include "printing/ui/dlgprnsetup.h"
#include "printing/ui/reportpreview.h"
#include "../printing/printrig.h"
#include "../platform/device/xlsx_reader.h"

#include <QFile>
#include "core/optiontext.h"
#include "periods/ui/dlgperiodselect.h"
#include "periods/ui/periodwindows.h"
#include "printing/ui/dlgprnsetup.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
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
        ResetReportRun();
        DesignerStandIn = DesignerStandInRecord();
        designerAnswer = QStringLiteral("CANCEL");
        designerCopy = {};
        registerPeriodWindows();
        registerPrintingWindows();
        registerReportWindows();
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

    QStringList gridRows(FrmReport* w) { return GridRows(w->Grid()); }

    // Whether the window's rows table exists on the shared connection it works on.
    static bool rowsTableExists(const QString& name)
    {
        if (AisConnection().State() != db::adStateOpen)
            return false;
        db::Recordset rs;
        return rs.Open(QStringLiteral("SELECT COUNT(*) FROM temp.%1").arg(name), AisConnection());
    }

    // Opens the modal report window as its openers do; `drive` works it while it is shown
    // (none for a window that must refuse to load).
    OpenOutcome openModal(const QString& id, std::function<void(FrmReportClone&)> drive, const QString& special = {},
                          const QString& specialArg = {})
    {
        return OpenReportClone(id, std::move(drive), special, specialArg);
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

// Each report window holds the shared connection while it is open and gives back exactly its
// own hold when it closes, however it was shown.
TEST_F(ReportWindowTest, EachWindowGivesBackItsHoldOnTheConnection)
{
    define(700, QStringLiteral("SALESDETAIL"), QString(), QStringLiteral("品名|GROUP|升序;数量|求和||合计;金额|求和||合计"));
    const qint32 before = AisOpenCount;
    FrmReport* w = open(QStringLiteral("700"));
    ASSERT_TRUE(w);
    EXPECT_EQ(AisOpenCount, before + 1);
    pressEsc(w->Grid());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AisOpenCount, before);

    qint32 whileShown = -1;
    EXPECT_EQ(openModal(QStringLiteral("700"), [&](FrmReportClone& clone) {
                  whileShown = AisOpenCount;
                  clone.close();
              }),
              OpenOutcome::Shown);
    EXPECT_EQ(whileShown, before + 1);
    EXPECT_EQ(AisOpenCount, before);
    EXPECT_TRUE(Boxes().boxes().empty());
}

// A report longer than a page: the totals cover every row while the grid reads only the pages
// it shows, on opening and after a jump to the end.
TEST_F(ReportWindowTest, ALongReportReadsOnlyThePagesItShows)
{
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
         "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo, FSnprc) "
         "SELECT printf('L%03d', i), printf('长单%03d', i), '个', 1, 1 FROM n");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
         "INSERT INTO ICSalesDetail (FSerialNum2, FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt) "
         "SELECT 1000 + i, 4, 202602, '销', 'XS-4', printf('L%03d', i), 1, 1, 1 FROM n");
    define(700, QStringLiteral("SALESDETAIL"), QString(), QStringLiteral("品名|GROUP|升序;数量|求和||合计;金额|求和||合计"));
    FrmReport* w = open(QStringLiteral("700"));
    ASSERT_TRUE(w);
    QAbstractItemModel* m = w->Grid()->model();
    ASSERT_EQ(m->rowCount(), 302 + 2);
    const auto row = [m](int r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        return cells.join(u'|');
    };
    EXPECT_EQ(row(303), QStringLiteral("合计|312|￥415.25"));
    w->Grid()->grab();
    const int firstPage = w->Model()->RowsRead();
    EXPECT_GT(firstPage, 0);
    EXPECT_LT(firstPage, 302);
    w->Grid()->scrollToBottom();
    w->Grid()->grab();
    EXPECT_LT(w->Model()->RowsRead(), 302);
    EXPECT_EQ(row(300), QStringLiteral("长单300|1|1.00"));
    EXPECT_EQ(row(301), QStringLiteral("香蕉|1|10.00"));
    EXPECT_EQ(row(1), QStringLiteral("长单001|1|1.00"));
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

// The ticket pickers a new account set brings: 381 and 382 open on the ticket window's filter
// and give back the key of the bill picked by double click or by a key.
TEST_F(ReportWindowTest, TheTicketPickersGiveTheBillPickedByDoubleClickOrAKey)
{
    exec("INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FCardNo, FIamt, FFilmName, FFilmQty) VALUES "
         "(1, 202602, '销', '1', '2026-02-03 19:00:00', '0001', 60, '长津湖', 2), "
         "(2, 202602, '退销', '1', '2026-02-03 19:10:00', '0001', -30, '长津湖', -1), "
         "(3, 202602, '销', '2', '2026-02-03 20:00:00', '0002', 30, '狙击手', 1)");
    struct Case {
        const char* Id;
        const char* Filter;
        bool ByKey;
        const char* Picked;   // the key of the grid's first row: the highest number
    };
    const Case cases[] = {
        {"381", "FGroup='销'", false, "FPeriod=202602\r\nFGroup=销\r\nFNum=2"},
        {"381", "FGroup='销'", true, "FPeriod=202602\r\nFGroup=销\r\nFNum=2"},
        {"382", "FGroup='退销'", false, "FPeriod=202602\r\nFGroup=退销\r\nFNum=1"},
        {"382", "FGroup='退销'", true, "FPeriod=202602\r\nFGroup=退销\r\nFNum=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Id) + (c.ByKey ? " key" : " double click"));
        ReportParam.Special = PickBillWord;
        ReportParam.SpecialArg = QStringLiteral("浏览售票单记录");
        ReportParam.ExtraWhere = QString::fromUtf8(c.Filter);
        FrmReport* w = open(QString::fromUtf8(c.Id));
        ASSERT_TRUE(w);
        ASSERT_EQ(w->Model()->DataRows(), QString::fromUtf8(c.Id) == u"381" ? 2 : 1);
        w->Grid()->selectRow(0);
        if (c.ByKey)
            QTest::keyClick(w->Grid(), Qt::Key_Space);
        else
            doubleClick(w->Grid()->viewport(), w->Grid()->visualRect(w->Grid()->model()->index(0, 0)).center());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window->isNull());
        EXPECT_EQ(ReportParam.SpecialArg, QString::fromUtf8(c.Picked));
    }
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
using ReportPrintWindowTest = PrintedReportTest<ReportWindowTest>;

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
    printer->removePrinters();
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
    // the amount the statement formats with two decimals is a number with two decimals
    EXPECT_EQ(w->Model()->index(0, 2).data().toString(), QStringLiteral("105.25"));
    EXPECT_EQ(sheet.at("C2").type, QStringLiteral("n"));
    EXPECT_EQ(sheet.at("C2").value, QStringLiteral("105.25"));
    EXPECT_EQ(sheet.at("C2").numFormat, QStringLiteral("0.00"));
    EXPECT_EQ(sheet.lastRow(), 103);   // 102 rows, no totals row
    pressEsc(w->Grid());
}

// 期间 asks for the period and its comparison and builds the report with them; a cancelled
// choice changes nothing. 页面 edits the print settings of the report's own ID, and the window
// takes the text back however the dialog ends.
TEST_F(ReportWindowTest, PeriodAndPageSettingsByKeys)
{
    define(706, QStringLiteral("SALES"), QString(), QStringLiteral("单号||升序"));
    exec("INSERT INTO OUTINI (ID, Node, Example) VALUES (706, '打印', 'YBT1=16')");
    exec("UPDATE MMAisSet SET FInitFlag = -1, FStartYear = 2026, FStartPeriod = 202601, FPeriodsPerYear = 12");
    ASSERT_TRUE(LoadAisSettings());
    FrmReport* w = open(QStringLiteral("706"));
    ASSERT_TRUE(w);
    EXPECT_EQ(gridRows(w), QStringList({"XS-2", "XS-3", "XS-4"}));

    Modals().expect<dlgPeriodSelect>([](dlgPeriodSelect& d) {
        EXPECT_EQ(d.txtYear->text(), QStringLiteral("2026"));
        EXPECT_EQ(d.txtPeriod->text(), QStringLiteral("2"));
        d.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(d.txtPeriod->text(), QStringLiteral("1"));
        click(d.CmdOK);
    });
    w->Button(QStringLiteral("期间"))->trigger();
    EXPECT_EQ(gridRows(w), QStringList({"XS-1"}));
    EXPECT_EQ(w->Engine().State().CurrentPeriod, 202601);

    Modals().expect<dlgPeriodSelect>([](dlgPeriodSelect& d) {
        d.Cbo1->setCurrentIndex(d.Cbo1->findText(QStringLiteral("大于")));
        click(d.CmdOK);
    });
    w->Button(QStringLiteral("期间"))->trigger();
    EXPECT_EQ(gridRows(w), QStringList({"XS-2", "XS-3", "XS-4"}));
    EXPECT_EQ(w->Engine().State().PeriodCompare, QStringLiteral("大于"));

    Modals().expect<dlgPeriodSelect>([](dlgPeriodSelect& d) {
        d.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);
        pressEsc(d.CmdOK);
    });
    w->Button(QStringLiteral("期间"))->trigger();
    EXPECT_EQ(w->Engine().State().CurrentPeriod, 202601);
    EXPECT_EQ(gridRows(w), QStringList({"XS-2", "XS-3", "XS-4"}));

    // 保存 writes the report's print row, 取消 closes: the window holds the stored text
    Modals().expect<dlgPrnSetup>([](dlgPrnSetup& d) {
        EXPECT_EQ(PrnSetupParam.Target, QStringLiteral("706"));
        EXPECT_EQ(PrnSetupParam.SetupText, QStringLiteral("YBT1=16"));
        EXPECT_EQ(d.tbsSetup->currentIndex(), 1);
        click(d.optLandscape);
        click(d.Cmd[2]);
        click(d.Cmd[1]);
    });
    w->Button(QStringLiteral("打印设置"))->trigger();
    const QString stored = value("SELECT Example FROM OUTINI WHERE ID = 706 AND Node = '打印'");
    EXPECT_EQ(GetLineValue(stored, QStringLiteral("YBT1"), QString()), QStringLiteral("16"));
    EXPECT_NE(stored, QStringLiteral("YBT1=16"));
    EXPECT_EQ(w->Engine().State().ReportPrintSetup, stored);
    // 确定 alone: the window prints with the change, the stored row stays
    Modals().expect<dlgPrnSetup>([](dlgPrnSetup& d) {
        click(d.optPortrait);
        click(d.Cmd[0]);
    });
    w->Button(QStringLiteral("打印设置"))->trigger();
    EXPECT_NE(w->Engine().State().ReportPrintSetup, stored);
    EXPECT_EQ(value("SELECT Example FROM OUTINI WHERE ID = 706 AND Node = '打印'"), stored);
    w->close();
}

// The modal window as a bill picker: a double click, Enter or a letter on a bill row hands back
// exactly the three key lines and closes it; Esc and 关闭 leave the opener's text. However it
// closes, its slot is free again and its rows table gone.
TEST_F(ReportWindowTest, ModalPickerByGestures)
{
    define(710, QStringLiteral("SALES"), QString(), QStringLiteral("期间;单字;单号||升序"));
    using Gesture = std::function<void(FrmReportClone&)>;
    const struct {
        const char* how;
        Gesture gesture;
        const char* result;
    } cases[] = {
        {"double click", [](FrmReportClone& w) {
             // straight to the grid: the window may still be settling where the modal driver shows it
             QTest::mouseDClick(w.Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                                w.Grid()->visualRect(w.Grid()->model()->index(1, 0)).center());
         }, "FPeriod=202602\r\nFGroup=退销\r\nFNum=XS-3"},
        {"Enter", [](FrmReportClone& w) { pressEnter(w.Grid()); }, "FPeriod=202602\r\nFGroup=退销\r\nFNum=XS-3"},
        {"letter", [](FrmReportClone& w) { QTest::keyClick(w.Grid(), Qt::Key_K); }, "FPeriod=202602\r\nFGroup=退销\r\nFNum=XS-3"},
        {"Esc", [](FrmReportClone& w) { pressEsc(w.TitleLabel()); }, "浏览结帐单记录"},
        {"关闭", [](FrmReportClone& w) { w.Button(QStringLiteral("关闭"))->trigger(); }, "浏览结帐单记录"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QString rowsTable;
        EXPECT_EQ(openModal(QStringLiteral("710"),
                            [&](FrmReportClone& w) {
                                EXPECT_EQ(w.windowTitle(), QStringLiteral("测试报表（浏览结帐单记录）"));
                                EXPECT_EQ(w.WorkingId(), 1001);
                                EXPECT_EQ(ReportSlots()[1], QStringLiteral("Y"));
                                rowsTable = w.ViewName();
                                EXPECT_TRUE(rowsTableExists(rowsTable));
                                w.Grid()->selectRow(1);
                                c.gesture(w);
                                EXPECT_FALSE(w.isVisible());
                            },
                            PickBillWord, QStringLiteral("浏览结帐单记录")),
                  OpenOutcome::Shown);
        EXPECT_EQ(ReportParam.SpecialArg, QString::fromUtf8(c.result));
        EXPECT_EQ(ReportParam.Special, QString());
        EXPECT_EQ(ReportSlots()[1], QStringLiteral("N"));
        EXPECT_FALSE(rowsTableExists(rowsTable));
    }

    // without the period column the pick is refused and the window stays; the totals row is inert
    define(711, QStringLiteral("SALES"), QString(), QStringLiteral("单字;单号||升序;金额|||合计"));
    EXPECT_EQ(openModal(QStringLiteral("711"),
                        [](FrmReportClone& w) {
                            w.Grid()->selectRow(4);
                            pressEnter(w.Grid());
                            w.Grid()->selectRow(0);
                            Boxes().expect(QStringLiteral("选择单据报表中无期间、单字、单号列，无法进行操作！\r\n"));
                            pressEnter(w.Grid());
                            EXPECT_EQ(Boxes().last().title, QStringLiteral("测试报表（挂单）"));
                            EXPECT_EQ(Boxes().last().icon, vbCritical);
                            EXPECT_TRUE(w.isVisible());
                            pressEsc(w.Grid());
                        },
                        PickBillWord, QStringLiteral("挂单")),
              OpenOutcome::Shown);
    EXPECT_EQ(ReportParam.SpecialArg, QStringLiteral("挂单"));
}

// The modal window tests the right of 9999 and 8888 only; an eleventh report window, modal or
// not, is refused; a refused load touches no slot.
TEST_F(ReportWindowTest, ModalWindowRightsAndSlots)
{
    define(712, QStringLiteral("SALES"), QString(), QStringLiteral("单号"));
    define(9999, QStringLiteral("SALES"), QString(), QStringLiteral("单号"));
    G().OperatorRights = QStringLiteral("RP1=T");
    Boxes().expect(QStringLiteral("您无“使用本报表”权限！\r\n"));
    EXPECT_EQ(openModal(QStringLiteral(" 9999 "), nullptr), OpenOutcome::Refused);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("数据报表"));
    EXPECT_EQ(ReportParam.Mode, QStringLiteral("ERROR"));
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(ReportSlots()[size_t(i)], QString());
    EXPECT_EQ(openModal(QStringLiteral("712"),
                        [](FrmReportClone& w) {
                            EXPECT_EQ(w.ReportId(), 712);
                            EXPECT_EQ(w.windowTitle(), QStringLiteral("测试报表"));
                            EXPECT_EQ(w.Model()->DataRows(), 3);
                            w.close();
                        }),
              OpenOutcome::Shown);

    // nine slots taken elsewhere and one MDI report window: the modal one is the eleventh
    for (int i = 1; i <= 9; ++i)
        ReportSlots()[size_t(i)] = QStringLiteral("Y");
    Boxes().expect(QStringLiteral("您无“使用本报表”权限！\r\n"));
    FrmReport* mdi = open(QStringLiteral("712"));
    ASSERT_TRUE(mdi == nullptr);   // the MDI window tests every report's right
    G().OperatorRights = QStringLiteral("ALL=T");
    mdi = open(QStringLiteral("712"));
    ASSERT_TRUE(mdi);
    EXPECT_EQ(mdi->Engine().State().WorkReportId, 1010);
    Boxes().expect(QStringLiteral("没有足够的资源再运行报表程序。\r\n"));
    EXPECT_EQ(openModal(QStringLiteral("712"), nullptr), OpenOutcome::Refused);
    mdi->close();
    EXPECT_EQ(ReportSlots()[10], QStringLiteral("N"));
    EXPECT_EQ(ReportSlots()[9], QStringLiteral("Y"));
}

} // namespace

#include "frmreport_test.moc"
