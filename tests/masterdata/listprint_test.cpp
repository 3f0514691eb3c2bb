// The list window's 打印 with the real modal report window: the kind's stored report opens as a
// plain list (never a picker), its 预览 shows the list's rows; a kind without a report opens
// nothing.
#include "masterdata/listdefinition.h"
#include "masterdata/ui/dlgset.h"
#include "masterdata_fixture.h"

#include "core/globals.h"
#include "platform/db/recordset.h"
#include "platform/print/pageprinter.h"
#include "platform/ui/windowregistry.h"
#include "printing/printrig.h"
#include "printing/ui/reportpreview.h"
#include "reports/realreportwindows.h"

#include <QAction>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

using namespace testing_support;

namespace {

class ListPrint : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (HasFatalFailure())
            return;
        registerMasterDataWindows();
        reportWindows = std::make_unique<RealReportWindows>();
        G().OperatorRights = QStringLiteral("ALL=T");
        G().PosNo = QStringLiteral("01");
        SetParam = SetParamRecord{};
        ReportParam = ReportParamRecord{};
        printer = std::make_unique<RecordingPrinter>(path("rig"), rec);
    }
    void TearDown() override
    {
        printer.reset();
        reportWindows.reset();
        MasterDataTest::TearDown();
    }

    // Opens the list of `kind`, presses 打印 and closes the list again; `report`, when given,
    // works the report window that 打印 opens.
    static void printList(const QString& kind, std::function<void(reports::FrmReportClone&)> report = {})
    {
        openList(kind, [report](dlgSet& w) {
            EXPECT_TRUE(w.cmdPrint->isEnabled());
            if (report)
                Modals().expect<reports::FrmReportClone>(report);
            click(w.cmdPrint);
            EXPECT_TRUE(w.isVisible());
        });
    }

    // The texts of a grid column, top to bottom.
    static QStringList column(reports::FrmReportClone& r, int c)
    {
        QStringList out;
        const QAbstractItemModel* m = r.Grid()->model();
        for (int row = 0; row < m->rowCount(); ++row)
            out << m->index(row, c).data().toString();
        return out;
    }

    std::unique_ptr<RealReportWindows> reportWindows;
    print::PageRecording rec;
    std::unique_ptr<RecordingPrinter> printer;
};

TEST_F(ListPrint, TheMemberListPrintsTheClientReportAndPreviewsItsRows)
{
    // The last opener left a bill pick behind: a printed list is a plain report all the same.
    ReportParam.Special = QStringLiteral("选择单据");
    ReportParam.SpecialArg = QStringLiteral("销售单");
    ReportParam.ExtraWhere = QStringLiteral("FNO = 'C001'");
    QStringList marks;
    int pages = 0;
    printList(QStringLiteral("MMVIP"), [&](reports::FrmReportClone& r) {
        EXPECT_EQ(r.ReportId(), 302);
        EXPECT_EQ(r.SpecialLabel(), QString());
        EXPECT_EQ(r.Engine().State().Table1, QStringLiteral("MMVIP"));
        EXPECT_EQ(r.Engine().State().Table2, QStringLiteral("MMVIP"));
        EXPECT_EQ(column(r, 0).mid(0, 3), QStringList({"C001", "C002", "C003"}));
        EXPECT_EQ(column(r, 1).mid(0, 3), QStringList({"张三", "李四", "王五"}));
        Modals().expect<ReportPreview>([&](ReportPreview& p) {
            pages = p.PageCount();
            for (const PageMark& m : p.Marks(1))
                if (m.Type == PageMark::TextMark)
                    marks << m.Text;
            click(p.cmdClose);
        });
        r.Button(QStringLiteral("预览"))->trigger();
        // the grid's gestures browse: Enter picks nothing and leaves the window open
        pressEnter(r.Grid());
        EXPECT_TRUE(r.isVisible());
        EXPECT_EQ(ReportParam.SpecialArg, QString());
        pressEsc(r.Grid());
    });
    EXPECT_EQ(pages, 1);
    for (const char* text : {"客户资料", "客户编号", "C001", "张三", "C002", "李四", "C003", "王五"})
        EXPECT_TRUE(marks.contains(QString::fromUtf8(text))) << text << ": " << marks.join(u' ').toStdString();
    EXPECT_EQ(rec.documents, 0);   // a preview prints nothing
    EXPECT_EQ(reports::ReportSlots()[0], QString());
}

TEST_F(ListPrint, EachListOpensItsOwnReportAndAKindWithoutOneNothing)
{
    const struct {
        const char* kind;
        int report;      // 0: no report window opens
        const char* firstRow;
    } cases[] = {
        {"POS", 336, "01"},
        {"MMCLIENT", 302, "C001"},
        {"MMFACTORY", 0, ""},
        {"MMINGATHERTYPE", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ReportParam = ReportParamRecord{};
        qint32 report = 0;
        QString first;
        std::function<void(reports::FrmReportClone&)> work;
        if (c.report != 0)
            work = [&](reports::FrmReportClone& r) {
                report = r.ReportId();
                first = column(r, 0).value(0);
                pressEsc(r.Grid());
            };
        printList(QString::fromUtf8(c.kind), work);
        EXPECT_EQ(report, c.report);
        EXPECT_EQ(first, QString::fromUtf8(c.firstRow));
        // a kind without a report leaves the report window's record untouched
        EXPECT_EQ(ReportParam.Mode, c.report ? QStringLiteral("BROWSER") : QString());
    }
}

// The staff window prints the report of the tab on show: all staff, the operators, and nothing
// for the other staff.
TEST_F(ListPrint, TheStaffWindowPrintsTheReportOfItsTab)
{
    QList<qint32> reportsOpened;
    openList(QStringLiteral("EMPLOYEE"), [&](dlgSet& w) {
        for (int tab = 0; tab < 3; ++tab) {
            click(w.tbsOptions, w.tbsOptions->tabRect(tab).center());
            ASSERT_EQ(w.tbsOptions->currentIndex(), tab);
            if (tab < 2)
                Modals().expect<reports::FrmReportClone>([&](reports::FrmReportClone& r) {
                    reportsOpened << r.ReportId();
                    pressEsc(r.Grid());
                });
            click(w.cmdPrint);
        }
    });
    EXPECT_EQ(reportsOpened, QList<qint32>({307, 318}));
}

// Every list that prints finds its report in a new account set's catalogue.
TEST_F(ListPrint, EveryPrintedListsReportIsInTheCatalogue)
{
    for (const QString& kind : ListKinds()) {
        const int id = ListReportId(kind);
        if (id == 0)
            continue;
        SCOPED_TRACE(kind.toStdString());
        db::Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT Example FROM OUTINI WHERE ID = ? AND Node = '方案'"), conn(), {vb::Variant(id)}));
        EXPECT_FALSE(rs.Eof()) << id;
    }
    EXPECT_EQ(ListReportId(QStringLiteral("mmvip")), 302);
}

} // namespace
