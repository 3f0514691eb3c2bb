// Printing, preview and export of a report as the operator gives the commands, in both report
// windows: the status line and wait panel while they work, the recorded pages as the settings
// and the grid shape them, the failures each command reports, and the export's file dialog,
// its cancel and a write that fails.
#include "core/chinesemoney.h"
#include "core/globals.h"
#include "reports/reportprint_fixture.h"
#include "reports/realreportwindows.h"
#include "reports/ui/frmreport.h"
#include "reports/ui/frmreportclone.h"
#include "reports/ui/reportpanel.h"
#include "platform/ui/windowregistry.h"
#include "printing/ui/reportpreview.h"
#include "../platform/device/xlsx_reader.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QHeaderView>
#include <QTableView>

#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

using namespace report_testing;
using namespace testing_support;

// The two report windows; each test runs a command in both where it concerns both.
enum class Window { Mdi, Modal };

const char* windowName(Window w) { return w == Window::Mdi ? "FrmReport" : "FrmReportClone"; }

// The main window's status line, keeping every text written to it in order.
class StatusLine {
public:
    StatusLine()
    {
        auto* bar = new QStatusBar(&main_);
        bar->setObjectName(QStringLiteral("sbStatusBar"));
        main_.setStatusBar(bar);
        QObject::connect(bar, &QStatusBar::messageChanged, [this](const QString& t) {
            if (!t.isEmpty())
                texts << t;
        });
        G().MainForm = &main_;
    }
    ~StatusLine() { G().MainForm = nullptr; }
    QStringList texts;

private:
    QMainWindow main_;
};

// Notes what the wait panel showed each time it came up, and the window's pointer then.
class WaitPanelWatch : public QObject {
public:
    WaitPanelWatch(QWidget* panel, QWidget* window) : panel_(panel), window_(window) { panel->installEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == panel_ && e->type() == QEvent::Show) {
            QStringList labels;
            for (const QLabel* l : panel_->findChildren<QLabel*>())
                labels << l->text();
            shown << labels.join(u'|') + (window_->cursor().shape() == Qt::WaitCursor ? " (hourglass)" : "");
        }
        return false;
    }

private:
    QWidget* panel_;
    QWidget* window_;
};

class ReportWindowsTest : public ReportQueryTest {
protected:
    void SetUp() override
    {
        ReportQueryTest::SetUp();
        ResetReportRun();
        windows.emplace();
        status.emplace();
    }
    void TearDown() override
    {
        status.reset();
        windows.reset();
        ReportParam = ReportParamRecord();
        ReportQueryTest::TearDown();
    }

    // Opens report `id` in the window as its openers do, runs `use` on it and closes it.
    void inWindow(Window kind, const QString& id, const std::function<void(ReportWindowParts&, QWidget&)>& use)
    {
        SCOPED_TRACE(windowName(kind));
        if (kind == Window::Mdi) {
            ReportParam.Mode = QStringLiteral("BROWSER");
            ReportParam.ReportId = id;
            QPointer<FrmReport> w = new FrmReport;
            w->load();
            ASSERT_NE(ReportParam.Mode, QStringLiteral("ERROR"));
            showActive(w);
            use(*w, *w);
            delete w.data();
            return;
        }
        EXPECT_EQ(OpenReportClone(id,
                                  [&](FrmReportClone& w) {
                                      use(w, w);
                                      w.close();
                                  }),
                  OpenOutcome::Shown);
    }

    std::optional<RealReportWindows> windows;
    std::optional<StatusLine> status;
};

using ReportOutputTest = PrintedReportTest<ReportWindowsTest>;

// 打印, 预览 and 导出 work alike in both windows: the status line says what is being done and
// goes back to 就绪, the preview pages the report without printing, the export shows its
// wait panel and writes the rows; with no report open 导出 refuses.
TEST_F(ReportOutputTest, BothWindowsPrintPreviewAndExport)
{
    for (Window kind : {Window::Mdi, Window::Modal}) {
        rec.clear();
        print::Printer().SetRecorder(&rec);
        const QString file = path(QString::fromLatin1(windowName(kind)) + ".xlsx");
        inWindow(kind, QStringLiteral("700"), [&](ReportWindowParts& w, QWidget& window) {
            status->texts.clear();
            confirmSettings();
            w.Button(QStringLiteral("打印"))->trigger();
            EXPECT_EQ(status->texts, QStringList({"正在生成打印数据.....", "就绪"}));
            ASSERT_EQ(rec.documents, 1);
            const QStringList pages = rec.pageTexts();
            ASSERT_EQ(pages.size(), 3);
            EXPECT_TRUE(pages[0].startsWith(QStringLiteral("测试报表 编制单位：星光超市 第 1 页 共 3 页 品名 数量 金额 ")))
                << pages[0].toStdString();
            EXPECT_TRUE(pages[2].contains(QStringLiteral("合计 112 ￥215.25 操作员：张三 打印日期：")));

            // the preview takes the settings just confirmed and prints nothing
            status->texts.clear();
            const QString pdf = path(QString::fromLatin1(windowName(kind)) + ".pdf");
            Modals().expect<ReportPreview>([&](ReportPreview& p) {
                EXPECT_EQ(p.PageCount(), 3);
                EXPECT_TRUE(p.SaveAsPdf(pdf));
                click(p.cmdClose);
            });
            w.Button(QStringLiteral("预览"))->trigger();
            EXPECT_EQ(status->texts.value(0), QStringLiteral("正在生成打印数据....."));
            EXPECT_EQ(status->texts.last(), QStringLiteral("就绪"));
            EXPECT_EQ(rec.documents, 1);
            EXPECT_TRUE(PrinterRig::readFile(pdf).startsWith("%PDF"));

            status->texts.clear();
            WaitPanelWatch watch(w.WaitPanel(), &window);
            expectFileDialog(file);
            Boxes().expect(QStringLiteral("报表导出完成。"));
            w.Button(QStringLiteral("导出"))->trigger();
            EXPECT_EQ(watch.shown, QStringList({"正在进行数据导出，请稍等...... (hourglass)"}));
            EXPECT_TRUE(w.WaitPanel()->isHidden());
            EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
            EXPECT_EQ(status->texts, QStringList({"正在报表导出数据.....", "就绪"}));
            const auto sheet = xlsx_reader::read(file);
            ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
            EXPECT_TRUE(sheet.at("A1").bold);
            EXPECT_EQ(sheet.lastRow(), 103);

            // a report whose query is gone: refused before any dialog
            w.Engine().State().ReportSql.clear();
            Boxes().expect(QStringLiteral("报表没有打开！\r\n"));
            w.Button(QStringLiteral("导出"))->trigger();
            EXPECT_EQ(Boxes().last().title, QStringLiteral("报表导出"));
            EXPECT_EQ(Boxes().last().icon, vbCritical);
            EXPECT_EQ(watch.shown.size(), 1);
        });
    }
}

// The pages as the grid and the settings shape them, on the recording printer.
class RecordedPagesTest : public ReportOutputTest {
protected:
    // Prints report `id` from the MDI window with `settings` confirmed in the dialog after
    // `prepare` has worked the window.
    void printReport(const QString& id, const QString& settings,
                     const std::function<void(ReportWindowParts&)>& prepare = {})
    {
        rec.clear();
        print::Printer().SetRecorder(&rec);
        inWindow(Window::Mdi, id, [&](ReportWindowParts& parts, QWidget&) {
            if (prepare)
                prepare(parts);
            parts.Engine().State().ReportPrintSetup = settings;
            confirmSettings();
            parts.Button(QStringLiteral("打印"))->trigger();
        });
        ASSERT_EQ(rec.documents, 1);
    }
    const print::PageItem& item(const QString& text) const
    {
        static const print::PageItem none;
        const print::PageItem* i = rec.find(text);
        EXPECT_TRUE(i) << text.toStdString();
        return i ? *i : none;
    }
};

TEST_F(RecordedPagesTest, ANarrowedColumnIsLeftOutAndTheNextTakesItsPlace)
{
    printReport(QStringLiteral("700"), QString());
    const double amountAt = item(QStringLiteral("金额")).x;

    // a grid column narrower than 20 twips per point of grid font prints nothing; the column
    // after it starts where the narrowed one would have, and still shows its own field
    printReport(QStringLiteral("700"), QString(), [](ReportWindowParts& w) {
        // narrowed as the operator drags the heading's edge: the header lets it go to nothing
        w.Grid()->horizontalHeader()->resizeSection(1, 2);
        EXPECT_EQ(w.Grid()->columnWidth(1), 2);
    });
    const QStringList pages = rec.pageTexts();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].startsWith(QStringLiteral("测试报表 编制单位：星光超市 第 1 页 共 3 页 品名 金额 ")))
        << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral(" 货品100 1.00 货品101 1.00 "))) << pages[0].toStdString();
    EXPECT_TRUE(pages[2].contains(QStringLiteral("合计 ￥215.25 操作员：")));
    EXPECT_EQ(rec.find(QStringLiteral("数量")), nullptr);
    EXPECT_LT(item(QStringLiteral("金额")).x, amountAt);
    EXPECT_GT(item(QStringLiteral("金额")).x, item(QStringLiteral("品名")).x);
}

TEST_F(RecordedPagesTest, TwoMillimetreRowsFitTheReportOnOnePage)
{
    printReport(QStringLiteral("700"), QStringLiteral("XJ1=2"));
    EXPECT_EQ(rec.pagesPerDocument, std::vector<int>{1});
    EXPECT_TRUE(rec.pageTexts()[0].startsWith(QStringLiteral("测试报表 编制单位：星光超市 第 1 页 共 1 页 品名 数量 金额 ")));
    // the rows follow each other at 2 mm
    EXPECT_EQ(item(QStringLiteral("货品101")).y - item(QStringLiteral("货品100")).y, MmToTwips(2));
    EXPECT_EQ(item(QStringLiteral("货品102")).y - item(QStringLiteral("货品101")).y, MmToTwips(2));
}

TEST_F(RecordedPagesTest, AReportSummedInItsFirstColumnPrintsNoTotalsRows)
{
    define(701, QStringLiteral("SALESDETAIL"), QString(),
           QStringLiteral("数量|求和||合计|||数量;品名|GROUP|升序||||品名;金额|求和||合计|||金额"));
    printReport(QStringLiteral("701"), QString());
    const QStringList pages = rec.pageTexts();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].startsWith(QStringLiteral("测试报表 编制单位：星光超市 第 1 页 共 3 页 数量 品名 金额 ")));
    // the last row, then at once the operator and the date: neither the blank nor the sums row
    const QString& last = pages[2];
    EXPECT_FALSE(last.contains(QStringLiteral("￥215.25"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral(" 1 香蕉 10.00 操作员：张三 打印日期："))) << last.toStdString();
}

// Each failure of a print says so, with the title its step gives.
TEST_F(ReportOutputTest, FailedPrintsSaySo)
{
    // thirty-one shown columns: the page has thirty
    QStringList outputs{QStringLiteral("品名|GROUP|升序||||品名")};
    for (int i = 1; i <= 30; ++i)
        outputs << QStringLiteral("数量|求和|||||数量%1").arg(i);
    define(702, QStringLiteral("SALESDETAIL"), QString(), outputs.join(u';'));

    const struct {
        const char* id;
        const char* settings;
        const char* box;
        const char* title;
    } cases[] = {
        {"702", "", "报表打印失败！\r\n下标越界", "报表"},
        {"700", "SCOPE=PAGE\r\nFROM=5\r\nTO=6", "报表打印失败！\r\n指定的打印页不存在", "报表打印"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        inWindow(Window::Mdi, QString::fromLatin1(c.id), [&](ReportWindowParts& w, QWidget&) {
            w.Engine().State().ReportPrintSetup = QString::fromUtf8(c.settings);
            status->texts.clear();
            confirmSettings();
            Boxes().expect(QString::fromUtf8(c.box));
            w.Button(QStringLiteral("打印"))->trigger();
            EXPECT_EQ(Boxes().last().title, QString::fromUtf8(c.title));
            EXPECT_EQ(status->texts.last(), QStringLiteral("就绪"));
        });
    }
    EXPECT_EQ(rec.documents, 0);
}

// Files of at most `bytes` bytes can be written while it lives: a full disk.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// 导出's dialog is a save dialog that starts in the home folder with the spreadsheet filter and
// the report's title; cancelling it writes nothing; a write that fails keeps the file it was to
// replace.
TEST_F(ReportOutputTest, ExportAsksForTheFileAndKeepsTheOldOneWhenTheWriteFails)
{
    const QByteArray oldHome = qgetenv("HOME");
    const QString home = path("home");
    ASSERT_TRUE(QDir().mkpath(home));
    qputenv("HOME", QFile::encodeName(home));
    const QString old = path("old.xlsx");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an earlier export");
    }
    inWindow(Window::Mdi, QStringLiteral("700"), [&](ReportWindowParts& w, QWidget&) {
        FileDialogShown shown;
        expectFileDialog(QString(), &shown);
        w.Button(QStringLiteral("导出"))->trigger();
        EXPECT_EQ(shown.Title, QStringLiteral("另存为"));
        EXPECT_EQ(shown.Filters, QStringList{QStringLiteral("EXCEL文件 (*.XLSX)")});
        EXPECT_EQ(shown.Folder, QDir(home).absolutePath());
        EXPECT_EQ(shown.Name, QStringLiteral("测试报表"));
        EXPECT_TRUE(shown.Saves);
        EXPECT_FALSE(shown.ExistingOnly);
        EXPECT_EQ(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        EXPECT_TRUE(w.WaitPanel()->isHidden());

        // the disk fills up while the new file is written: the writer's error, no 完成
        expectFileDialog(old);
        Boxes().expect(QStringLiteral("写入电子表格文件失败5"));
        {
            FullDisk full(64);
            w.Button(QStringLiteral("导出"))->trigger();
        }
        EXPECT_EQ(Boxes().last().title, G().AppTitle);
        EXPECT_TRUE(w.WaitPanel()->isHidden());
    });
    qputenv("HOME", oldHome);
    EXPECT_EQ(PrinterRig::readFile(old), QByteArray("an earlier export"));
    EXPECT_EQ(QDir(path(QString())).entryList({QStringLiteral(".old.xlsx*")}, QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
