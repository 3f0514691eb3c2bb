// The report windows as an operator works them, offscreen on the fixture account set: what the
// status line and the wait window say while a report builds, the grid's layout (widths, hidden
// columns, alignment, the totals colour), the commands ignored while a build runs, a failed
// refresh, the toolbars in their order with their tips, 设置, the drill-down's bill windows and
// its failure, the tables handed to the designer, the modal window's size and state, and the
// window's own failures (no account set, no right).
#include "bills/billparam.h"
#include "common/testing.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/ui/frmwait.h"
#include "periods/ui/periodwindows.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "printing/ui/dlgprnsetup.h"
#include "reports/report_fixture.h"
#include "reports/ui/dlgctsql.h"
#include "reports/ui/frmreport.h"
#include "reports/ui/frmreportclone.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include <sqlite3.h>

namespace reportwindowuse_t {

// The bill windows' record as the drill-down fills it.
BillParam Bill;

// A bill window whose record knows no bill name.
struct NamelessBillRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString Group MEMBER Group)
    Q_PROPERTY(QString Num MEMBER Num)
    Q_PROPERTY(QString Period MEMBER Period)
public:
    QString Mode, Group, Num, Period;
};
NamelessBillRecord NamelessBill;

// The shift window's record.
struct ShiftRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString ShiftId MEMBER ShiftId)
public:
    QString Mode, ShiftId;
};
ShiftRecord Shift;

using namespace report_testing;
using namespace testing_support;

// Runs `onStatement` with the text of every statement the shared connection starts, while it
// lives.
class StatementWatch {
public:
    explicit StatementWatch(std::function<void(const QString&)> onStatement) : onStatement_(std::move(onStatement))
    {
        sqlite3_trace_v2(AisConnection().Handle(), SQLITE_TRACE_STMT, &StatementWatch::trace, this);
    }
    ~StatementWatch() { sqlite3_trace_v2(AisConnection().Handle(), 0, nullptr, nullptr); }
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

private:
    static int trace(unsigned, void* self, void*, void* sql)
    {
        static_cast<StatementWatch*>(self)->onStatement_(QString::fromUtf8(static_cast<const char*>(sql)));
        return 0;
    }
    std::function<void(const QString&)> onStatement_;
};

// A VB colour number (blue × 65536 + green × 256 + red) as a colour.
QColor vbColour(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

class ReportWindowUseTest : public ReportQueryTest {
protected:
    void SetUp() override
    {
        ReportQueryTest::SetUp();
        ResetReportRun();
        CtSQLParam = CtSQLParamRecord();
        Bill = BillParam();
        NamelessBill = NamelessBillRecord();
        Shift = ShiftRecord();
        registerPeriodWindows();
        registerPrintingWindows();
        registerReportWindows();
        RegisterWindow(QStringLiteral("dlgCtSQL"), WindowClass{
            .create = [](QWidget* owner) -> QWidget* { return new QDialog(owner); },
            .load = [this](QWidget&) { designerLoad(); },
            .record = GadgetRecord(CtSQLParam),
        });
        // the main window's toolbar and status line
        main = std::make_unique<QMainWindow>();
        mainToolBar = main->addToolBar(QStringLiteral("tbToolBar"));
        mainToolBar->setObjectName(QStringLiteral("tbToolBar"));
        mainToolBar->addAction(QStringLiteral("销售开单"));
        auto* status = new QStatusBar(main.get());
        status->setObjectName(QStringLiteral("sbStatusBar"));
        statusPanel = new QLabel(status);
        statusPanel->setObjectName(QStringLiteral("Panel1"));
        status->addWidget(statusPanel);
        main->setStatusBar(status);
        area = new QMdiArea(main.get());
        main->setCentralWidget(area);
        main->resize(1000, 700);
        G().MainForm = main.get();
    }
    void TearDown() override
    {
        if (window)
            delete window.data();
        G().MainForm = nullptr;
        main.reset();
        for (const char* name : {"dlgCtSQL", "FrmJinHuo", "FrmSales", "frmJB"})
            UnregisterWindow(QString::fromUtf8(name));
        ReportSlots().fill(QString());
        ReportParam = ReportParamRecord();
        ReportQueryTest::TearDown();
    }

    // The designer: notes what it was handed and forgets its OpenMode as it goes; on "OK" it
    // saves `designerCopy` under the working ID and is closed by the modal driver, otherwise it
    // refuses to show.
    void designerLoad()
    {
        designerOpened << CtSQLParam.SourceId + u'/' + CtSQLParam.WorkId + u'/' + CtSQLParam.OpenedId + u'/' + CtSQLParam.OpenMode
                              + u'/' + CtSQLParam.Table1 + u'/' + CtSQLParam.Table2;
        CtSQLParam.OpenMode.clear();
        if (designerAnswer == QStringLiteral("OK")) {
            EXPECT_TRUE(ReportDefinitionStore(AisConnection()).WriteDefinition(CtSQLParam.WorkId.toInt(), designerCopy));
            CtSQLParam.Result = QStringLiteral("OK");
            Modals().expect([](QWidget& w) { w.close(); });
        } else {
            CtSQLParam.Result = QStringLiteral("ERROR");
        }
    }

    // Opens the report window as the report centre does, as a child of the main window; null
    // when it refused to load.
    FrmReport* open(const QString& id)
    {
        ReportParam.Mode = QStringLiteral("BROWSER");
        ReportParam.ReportId = id;
        auto* w = new FrmReport;
        w->load();
        if (ReportParam.Mode == QStringLiteral("ERROR")) {
            delete w;
            return nullptr;
        }
        window = w;
        QMdiSubWindow* frame = area->addSubWindow(w);
        showActive(main.get());
        frame->show();
        area->setActiveSubWindow(frame);
        QCoreApplication::processEvents();
        return w;
    }

    // The toolbar's entries from the left: "|" for a separator, else the caption, the key and
    // the tool tip joined by "/".
    static QStringList toolbarEntries(QToolBar* bar)
    {
        QStringList out;
        for (QAction* a : bar->actions())
            out << (a->isSeparator() ? QStringLiteral("|") : a->text() + u'/' + a->data().toString() + u'/' + a->toolTip());
        return out;
    }

    // Opens the modal report window as its openers do, with tables of its own.
    static OpenOutcome openModal(const QString& id, std::function<void(FrmReportClone&)> drive,
                                 const QString& special = {}, const QString& specialArg = {})
    {
        return OpenReportClone(id, std::move(drive), special, specialArg, QStringLiteral("门店"), QStringLiteral("班组"));
    }

    std::unique_ptr<QMainWindow> main;
    QToolBar* mainToolBar = nullptr;
    QLabel* statusPanel = nullptr;
    QMdiArea* area = nullptr;
    QPointer<FrmReport> window;
    QString designerAnswer = QStringLiteral("CANCEL");
    std::vector<OutiniRow> designerCopy;
    QStringList designerOpened;
};

// A build under way says so on the status line and in the wait window, and ignores the commands
// that would start another; afterwards the status line reads 就绪 and the wait window is gone.
// The grid takes its widths, hidden columns, header height and alignments from the definition,
// and the totals row its colour.
TEST_F(ReportWindowUseTest, ABuildShowsItsProgressIgnoresRebuildsAndLaysTheGridOut)
{
    exec("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, Field_showLen, FSerial) "
         "VALUES ('SALES', '日子', 'FCardNo', 7, 10, 93)");
    define(720, QStringLiteral("SALES"), QString(), QStringLiteral("单号||升序;期间;金额|||合计;日子;日期;备注|||||No"));
    exec("UPDATE OUTINI SET FWidth = 1800 WHERE ID = 720 AND Node = '输出' AND HZField_Name = '单号'");
    exec("UPDATE OUTINI SET FWidth = 450 WHERE ID = 720 AND Node = '方案'");
    define(721, QStringLiteral("SALES"), QString(), QStringLiteral("单号||降序"));
    FrmReport* w = open(QStringLiteral("721"));
    ASSERT_TRUE(w);
    EXPECT_EQ(statusPanel->text(), QStringLiteral("就绪"));

    // 设置 opens the full designer; its 确定 builds the working copy of the new design
    designerAnswer = QStringLiteral("OK");
    std::vector<OutiniRow> design;
    ASSERT_TRUE(ReportDefinitionStore(conn()).ReadDefinition(720, design));
    designerCopy = design;
    const QString rowsTable = w->Engine().State().ReportViewName;
    QStringList during;
    int builds = 0;
    {
        StatementWatch watch([&](const QString& sql) {
            if (!sql.startsWith(QStringLiteral("CREATE TEMP TABLE")) || !sql.contains(rowsTable))
                return;
            ++builds;
            during << statusPanel->text() << (OpenFrmWait() ? OpenFrmWait()->lblBT->text() : QStringLiteral("no wait window"));
            // none of these starts a second build, opens a window or touches the status line
            for (const char* key : {"刷新", "期间", "条件", "设置"})
                w->Button(QString::fromUtf8(key))->trigger();
            during << statusPanel->text();
        });
        w->Button(QStringLiteral("设置"))->trigger();
    }
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(during, QStringList({"正在生成报表数据.....", "正在生成报表数据，请稍等...", "正在生成报表数据....."}));
    EXPECT_EQ(designerOpened, QStringList({"721/1001/721///"}));
    EXPECT_EQ(statusPanel->text(), QStringLiteral("就绪"));
    EXPECT_EQ(OpenFrmWait(), nullptr);
    EXPECT_EQ(w->Engine().State().CurrentReportId, 1001);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("测试报表"));

    QTableView* grid = w->Grid();
    QAbstractItemModel* m = grid->model();
    ASSERT_EQ(m->rowCount(), 5);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("XS-2"));
    EXPECT_EQ(m->index(4, 2).data().toString(), QStringLiteral("￥115.25"));
    EXPECT_EQ(grid->columnWidth(0), Twips(1800));
    EXPECT_EQ(grid->horizontalHeader()->height(), Twips(450));
    for (int c = 0; c < 5; ++c)
        EXPECT_FALSE(grid->isColumnHidden(c)) << c;
    EXPECT_TRUE(grid->isColumnHidden(5));
    const auto alignment = [m](int row, int column) { return m->index(row, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>(); };
    const struct {
        int column;
        Qt::Alignment data;
    } columns[] = {
        {0, Qt::AlignLeft | Qt::AlignVCenter},    // text
        {1, Qt::AlignRight | Qt::AlignVCenter},   // a whole number
        {2, Qt::AlignRight | Qt::AlignVCenter},   // money
        {3, Qt::AlignCenter},                     // a date
        {4, Qt::AlignLeft | Qt::AlignVCenter},    // a date and time: the grid's own
    };
    for (const auto& c : columns) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(alignment(0, c.column), c.data);
        EXPECT_EQ(m->headerData(c.column, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
        EXPECT_EQ(m->index(4, c.column).data(Qt::BackgroundRole).value<QBrush>().color(), vbColour(16637915));
        EXPECT_FALSE(m->index(0, c.column).data(Qt::BackgroundRole).isValid());
    }
    EXPECT_EQ(alignment(4, 0), Qt::AlignCenter);   // 合计
    EXPECT_EQ(m->index(4, 0).data().toString(), QStringLiteral("合计"));
    EXPECT_EQ(alignment(4, 2), Qt::AlignRight | Qt::AlignVCenter);
}

// A refresh whose totals cannot be read says so and leaves the grid as it was.
TEST_F(ReportWindowUseTest, AFailedRefreshShowsItsBoxAndKeepsTheGrid)
{
    define(722, QStringLiteral("SALES"), QString(), QStringLiteral("单号||升序;金额|||合计"));
    FrmReport* w = open(QStringLiteral("722"));
    ASSERT_TRUE(w);
    const QStringList before = GridRows(w->Grid());
    ASSERT_EQ(before.size(), 5);
    exec("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt) VALUES (9, 202602, '销', 'XS-9', '2026-02-05 00:00:00', 1)");
    {
        StatementWatch watch([](const QString& sql) {
            // the totals' statement
            if (sql.startsWith(QStringLiteral("SELECT "), Qt::CaseInsensitive) && sql.contains(QStringLiteral("SUM("), Qt::CaseInsensitive))
                sqlite3_interrupt(AisConnection().Handle());
        });
        Boxes().expect(QStringLiteral("程序在执行刷新过程中发生错误！"));
        w->Button(QStringLiteral("刷新"))->trigger();
    }
    EXPECT_EQ(Boxes().last().title, QStringLiteral("查询导向"));
    EXPECT_EQ(Boxes().last().icon, vbInformation);
    EXPECT_EQ(statusPanel->text(), QStringLiteral("就绪"));
    EXPECT_EQ(GridRows(w->Grid()), before);
    // the next 刷新 shows the new bill
    w->Button(QStringLiteral("刷新"))->trigger();
    EXPECT_EQ(w->Model()->DataRows(), 4);
}

// The report window hides the main toolbar whenever it becomes the active child, also after
// another child showed it again; the mouse wheel pages its grid.
TEST_F(ReportWindowUseTest, ActivationHidesTheMainToolbarAndTheWheelPages)
{
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120) "
         "INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt) "
         "SELECT 100 + i, 202602, '销', printf('P%03d', i), '2026-02-06 00:00:00', 1 FROM n");
    define(723, QStringLiteral("SALES"), QString(), QStringLiteral("单号||升序"));
    mainToolBar->show();
    FrmReport* w = open(QStringLiteral("723"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(mainToolBar->isHidden());

    // another child shows the toolbar when it is active, as the navigation page does
    auto* other = new QWidget;
    QMdiSubWindow* otherFrame = area->addSubWindow(other);
    otherFrame->show();
    area->setActiveSubWindow(otherFrame);
    mainToolBar->show();
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(mainToolBar->isHidden());

    QTableView* grid = w->Grid();
    QScrollBar* bar = grid->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2 * bar->pageStep());
    const auto wheel = [grid](int delta) {
        const QPointF at = grid->viewport()->rect().center();
        QWheelEvent event(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
    };
    wheel(-120);
    EXPECT_EQ(bar->value(), bar->pageStep());
    wheel(-120);
    EXPECT_EQ(bar->value(), 2 * bar->pageStep());
    wheel(120);
    EXPECT_EQ(bar->value(), bar->pageStep());
}

// Both toolbars from the left: the report window's begins with its blank button; the modal
// window's export tip is its own. A button without a tip of its own shows its caption.
TEST_F(ReportWindowUseTest, ToolbarsInTheirOrderWithTheirTips)
{
    const QStringList common = {
        "  期间 /期间/报表设置", " 条件/条件/条件", " 打印 /打印/打印报表", "预览/预览/打印预览报表", "页面/打印设置/打印页面设置",
        "|", "导出/导出/%1", "剪切/剪切/剪切", "复制/复制/复制", "粘贴/粘贴/粘贴", "|", "调阅/调阅/查看原始单据",
        "选择单据/选择单据/选择单据", "设置/设置/设置", "刷新/刷新/刷新报表", "|", "关闭/关闭/关闭",
    };
    const QStringList modal = common.join(u'\n').arg(QStringLiteral("报表导出到EXCEL")).split(u'\n');
    const QStringList mdi = QStringList({"|"}) + common.join(u'\n').arg(QStringLiteral("导出到EXCEL")).split(u'\n');
    FrmReportClone clone;
    EXPECT_EQ(toolbarEntries(clone.Panel()->ToolBar()), modal);
    EXPECT_EQ(modal.size(), 17);
    FrmReport report;
    EXPECT_EQ(toolbarEntries(report.Panel()->ToolBar()), mdi);
}

// 调阅 by table code: the bill window and what it is handed, the shift window by the row's
// 班次ID; nothing without a 班次ID column; a bill window whose record lacks an element the
// drill-down writes fails with "调入单据失败！". The header opens nothing.
TEST_F(ReportWindowUseTest, DrillDownToTheBillWindows)
{
    exec("INSERT INTO ICJinhuo (FSerialNum, FPeriod, FGroup, FNum, FDate) VALUES (1, 202602, '进', '0012', '2026-02-03 00:00:00')");
    exec("INSERT INTO IC班次 (班次ID, FPosNo, FEmpName) VALUES ('B2', '01', '张三')");
    QStringList opened;
    const auto billWindow = [&](const char* name) {
        RegisterWindow(QString::fromUtf8(name), WindowClass{
            .create = [](QWidget* owner) -> QWidget* { return new QDialog(owner); },
            .load =
                [&opened, name](QWidget&) {
                    opened << QString::fromUtf8(name) + u' ' + Bill.Mode + u'/' + Bill.Group + u'/' + Bill.Num + u'/'
                                  + Bill.Period + u'/' + Bill.BillName;
                    Bill.Mode = QStringLiteral("ERROR");   // unloaded unseen
                },
            .record = GadgetRecord(Bill),
        });
    };
    billWindow("FrmJinHuo");
    RegisterWindow(QStringLiteral("frmJB"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new QDialog(owner); },
        .load =
            [&opened](QWidget&) {
                opened << QStringLiteral("frmJB ") + Shift.Mode + u'/' + Shift.ShiftId;
                Shift.ShiftId = QStringLiteral("ERROR");
            },
        .record = GadgetRecord(Shift),
    });
    RegisterWindow(QStringLiteral("FrmSales"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new QDialog(owner); },
        .load = [&opened](QWidget&) { opened << QStringLiteral("FrmSales"); },
        .record = GadgetRecord(NamelessBill),
    });
    const struct {
        const char* id;
        const char* table;
        const char* outputs;
        const char* opened;   // "" nothing
        const char* box;      // "" none
    } cases[] = {
        // without a period column the purchase window looks in period 0
        {"730", "JINHUO", "单字号;日期", "FrmJinHuo 浏览/进/0012/0/进货单", ""},
        {"731", "IC班次", "收银员;班次ID", "frmJB 浏览/B2", ""},
        {"732", "IC班次", "收银员;收银机", "", ""},
        {"733", "SALES", "期间;单字;单号||升序", "", "调入单据失败！\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        opened.clear();
        define(QString::fromUtf8(c.id).toInt(), QString::fromUtf8(c.table), QString(), QString::fromUtf8(c.outputs));
        FrmReport* w = open(QString::fromUtf8(c.id));
        ASSERT_TRUE(w);
        ASSERT_GT(w->Model()->DataRows(), 0);
        doubleClick(w->Grid()->horizontalHeader(), QPoint(w->Grid()->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
        EXPECT_TRUE(opened.isEmpty());
        w->Grid()->selectRow(0);
        if (*c.box)
            Boxes().expect(QString::fromUtf8(c.box));
        doubleClick(w->Grid()->viewport(), w->Grid()->visualRect(w->Grid()->model()->index(0, 0)).center());
        EXPECT_EQ(opened, *c.opened ? QStringList({QString::fromUtf8(c.opened)}) : QStringList());
        if (*c.box) {
            EXPECT_EQ(Boxes().last().title, w->windowTitle());
            EXPECT_EQ(Boxes().last().icon, vbCritical);
        }
        w->close();
    }
}

// The designer is handed the tables the window was opened with, also after another report
// window was opened with others and closed.
TEST_F(ReportWindowUseTest, TheDesignerGetsTheTablesOfTheWindowsOwnOpening)
{
    define(740, QStringLiteral("SALES"), QString(), QStringLiteral("单号||升序"));
    ReportParam.Table1 = QStringLiteral("总店");
    ReportParam.Table2 = QStringLiteral("早班");
    FrmReport* w = open(QStringLiteral("740"));
    ASSERT_TRUE(w);
    EXPECT_EQ(openModal(QStringLiteral("740"),
                        [](FrmReportClone& nested) {
                            nested.Button(QStringLiteral("条件"))->trigger();
                            pressEsc(nested.Grid());
                        }),
              OpenOutcome::Shown);
    w->Button(QStringLiteral("条件"))->trigger();
    EXPECT_EQ(designerOpened, QStringList({"740/1002/740/Condition/门店/班组", "740/1001/740/Condition/总店/早班"}));
}

// The report window without its account set: the critical box "数据报表" and no slot taken.
TEST_F(ReportWindowUseTest, NoAccountSetFailsTheLoad)
{
    define(750, QStringLiteral("SALES"), QString(), QStringLiteral("单号"));
    G().AisDbName = QStringLiteral("missing.ais");
    Boxes().allowUnexpected();
    EXPECT_EQ(open(QStringLiteral("750")), nullptr);
    ASSERT_EQ(Boxes().boxes().size(), 1u);
    const RecordedBox& box = Boxes().last();
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("打开帐套数据库失败！\r\n"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("\r\n")));
    EXPECT_GT(box.text.size(), QStringLiteral("打开帐套数据库失败！\r\n\r\n").size());
    EXPECT_EQ(box.title, QStringLiteral("数据报表"));
    EXPECT_EQ(box.icon, vbCritical);
    EXPECT_EQ(ReportParam.Mode, QStringLiteral("ERROR"));
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(ReportSlots()[size_t(i)], QString());
}

// The modal window opens 9600 × 7200 twips in the middle of the screen; its state reads by its
// names after a load, and after a failed one ErrorText holds the box's text.
TEST_F(ReportWindowUseTest, TheModalWindowsSizeAndState)
{
    define(760, QStringLiteral("SALES"), QString(), QStringLiteral("期间;单字;单号||升序"));
    exec("UPDATE OUTINI SET FWidth = 400 WHERE ID = 760 AND Node = '方案'");
    EXPECT_EQ(openModal(QStringLiteral(" 760 "),
                        [](FrmReportClone& w) {
                            EXPECT_EQ(w.geometry(), QRect(Twips((ScreenWidth() - 9600) / 2), Twips((ScreenHeight() - 7200) / 2),
                                                          Twips(9600), Twips(7200)));
                            EXPECT_EQ(w.DefinitionId(), 760);
                            EXPECT_EQ(w.ReportId(), 760);
                            EXPECT_EQ(w.WorkingId(), 1001);
                            EXPECT_EQ(w.SpecialLabel(), QStringLiteral("挂单"));
                            EXPECT_EQ(w.HeaderRowHeight(), 400);
                            EXPECT_TRUE(w.QuerySql().contains(QStringLiteral("FROM"), Qt::CaseInsensitive));
                            EXPECT_EQ(w.QuerySql(), w.Engine().State().ReportSql);
                            EXPECT_EQ(w.ErrorText(), QStringLiteral("程序在执行刷新过程中发生错误！"));
                            EXPECT_TRUE(w.ViewName().startsWith(QStringLiteral("RP_01")));
                            EXPECT_EQ(w.ViewName().size(), 11);
                            pressEsc(w.Grid());
                        },
                        PickBillWord, QStringLiteral("挂单")),
              OpenOutcome::Shown);

    const struct {
        const char* id;
        const char* rights;
        const char* error;
    } failures[] = {
        {"9999", "RP1=T", "您无“使用本报表”权限！"},
        {"760", "ALL=T", "没有足够的资源再运行报表程序。"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.id);
        G().OperatorRights = QString::fromUtf8(f.rights);
        if (QString::fromUtf8(f.id) == u"760")
            ReportSlots().fill(QStringLiteral("Y"));
        ReportParam = ReportParamRecord();
        ReportParam.Mode = QStringLiteral("BROWSER");
        ReportParam.ReportId = QString::fromUtf8(f.id);
        FrmReportClone w;
        Boxes().expect(QString::fromUtf8(f.error) + QStringLiteral("\r\n"));
        w.load();
        EXPECT_EQ(ReportParam.Mode, QStringLiteral("ERROR"));
        EXPECT_EQ(w.ErrorText(), QString::fromUtf8(f.error));
        EXPECT_EQ(w.QuerySql(), QString());
    }
}

} // namespace reportwindowuse_t

#include "reportwindowuse_test.moc"
