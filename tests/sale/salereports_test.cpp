// The sale window with the real modal report window, by keys: the return built from a sale
// picked in the report of sales to take back (348), the saved sale opened from the browsing
// report (347), the client's lines (313), and from a report's row to the sale and on to its own
// report window.
#include "sale/salefixture.h"

#include "platform/ui/twips.h"
#include "reports/realreportwindows.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QLabel>
#include <QTableView>
#include <QTest>

using namespace testing_support;

namespace salereports_t {

using reports::FrmReportClone;

class SaleReportTest : public SaleWindowTest {
protected:
    RealReportWindows reportWindows;

    // A saved sale of one line of 可乐: serial, period, word, number, client and quantity.
    void savedSale(int serial, int period, const char* word, const char* number, const char* client = "C1", int qty = 1)
    {
        exec(QStringLiteral("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FPosNo, FClientNo, FSamt, "
                            "FIamt, FCashGathering) VALUES (?, ?, ?, ?, '2026-03-05 09:00:00', '01', ?, ?, ?, ?)"),
             {serial, period, QString::fromUtf8(word), QString::fromUtf8(number), QString::fromUtf8(client), qty * 10,
              qty * 10, qty * 10});
        exec(QStringLiteral("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt, "
                            "FInprc, FNote, FFlag, FSnprcOriginal, FMark, FRebateRate, FBJ) "
                            "VALUES (?, ?, ?, ?, 'A01', 10, ?, ?, 5, '', 'N', 10, 0, -1, '')"),
             {serial, period, QString::fromUtf8(word), QString::fromUtf8(number), qty, qty * 10});
        exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = ? WHERE FBillType = '销货单'"), {serial + 1});
    }

    // The report's data rows as the grid shows them.
    static QStringList gridRows(FrmReportClone& r)
    {
        QStringList out;
        QAbstractItemModel* m = r.Grid()->model();
        for (int row = 0; row < r.Model()->DataRows(); ++row) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                if (!r.Grid()->isColumnHidden(c))
                    cells << m->index(row, c).data().toString();
            out << cells.join(u'|');
        }
        return out;
    }
};

// 引入 in a return: report 348 lists this period's sales (not returns, not another period's),
// the cashier moves down to the second and presses Enter; the return starts from that sale's
// lines and is saved as a return.
TEST_F(SaleReportTest, ReturnFromASalePickedInTheReport)
{
    savedSale(2, 202603, "销", "XS-8", "C1", 2);
    savedSale(3, 202603, "销", "XS-9");
    savedSale(4, 202603, "退销", "TX-1");
    savedSale(5, 202602, "销", "XS-7");
    EXPECT_EQ(open("销售退货单", [&](FrmSales& w) {
        Modals().expect<FrmReportClone>([](FrmReportClone& r) {
            EXPECT_EQ(r.size(), QSize(Twips(12000), Twips(8300)));
            EXPECT_EQ(r.windowTitle(), QStringLiteral("挂单（浏览结帐单记录）"));
            const QStringList shown = gridRows(r);
            ASSERT_EQ(shown.size(), 2);
            EXPECT_TRUE(shown[0].startsWith(QStringLiteral("202603|销|XS-9|"))) << shown[0].toStdString();
            EXPECT_TRUE(shown[1].startsWith(QStringLiteral("202603|销|XS-8|"))) << shown[1].toStdString();
            pressDown(r.Grid());
            pressEnter(r.Grid());
        });
        w.Buttons[QStringLiteral("引入单据")]->trigger();
        ASSERT_EQ(w.st.LineCount, 1);
        EXPECT_EQ(w.Lines.Text(0, 1), QStringLiteral("A01"));
        EXPECT_EQ(w.Lines.Text(0, 5), QStringLiteral("2"));
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("退销"));
        w.txtField[20]->setText(QStringLiteral("001"));
        Boxes().expect(QStringLiteral("［销售退货单］保存成功！"));
        pressF(&w, 2);
    }), OpenOutcome::Shown);
    EXPECT_EQ(rows(QStringLiteral("SELECT d.FQty, d.FIamt FROM ICSalesDetail d WHERE d.FGroup = '退销' AND d.FNum <> 'TX-1'")),
              QStringList({"-2|-20"}));
    EXPECT_EQ(reports::ReportSlots()[1], QStringLiteral("N"));
}

// 帐单浏览: report 347 lists the window's word, beside the sale window and 1000 twips larger
// than its own size; a double click on a sale opens it in the window.
TEST_F(SaleReportTest, BrowsingOpensThePickedSale)
{
    savedSale(2, 202603, "销", "XS-8");
    savedSale(3, 202603, "销", "XS-9");
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        const QRect sale = w.geometry();
        Modals().expect<FrmReportClone>([sale](FrmReportClone& r) {
            EXPECT_EQ(r.geometry(), QRect(sale.x() + Twips(2000), sale.y() + Twips(400), Twips(9600 + 1000), Twips(7200 + 1000)));
            EXPECT_EQ(r.windowTitle(), QStringLiteral("销售单（浏览销售单记录）"));
            ASSERT_EQ(r.Model()->DataRows(), 2);
            r.Grid()->selectRow(1);
            // straight to the grid: the window may still be settling where the modal driver shows it
            QTest::mouseDClick(r.Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                               r.Grid()->visualRect(r.Grid()->model()->index(1, 0)).center());
        });
        w.MenuItems[QStringLiteral("帐单浏览")]->trigger();
        EXPECT_EQ(w.txtField[3]->text(), QStringLiteral("XS-8"));
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("2"));
        EXPECT_EQ(SalesParam.Mode, SaleModeBrowse);
    }), OpenOutcome::Shown);
}

// 调阅 (F11) with a client: report 313 lists that client's sale lines only; Esc leaves it.
TEST_F(SaleReportTest, ClientLinesReport)
{
    savedSale(2, 202603, "销", "XS-8", "C1", 2);
    savedSale(3, 202603, "销", "XS-9", "C2", 5);
    EXPECT_EQ(open("销售单", [&](FrmSales& w) {
        w.txtField[5]->setText(QStringLiteral("C1"));
        w.Combo[5]->setEditText(QStringLiteral("张三"));
        Modals().expect<FrmReportClone>([](FrmReportClone& r) {
            EXPECT_EQ(r.windowTitle(), QStringLiteral("销售明细（张三）"));
            const QStringList shown = gridRows(r);
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].startsWith(QStringLiteral("202603|销|XS-8|A01|可乐|2|"))) << shown[0].toStdString();
            pressEsc(r.Grid());
        });
        pressF(&w, 11);
    }), OpenOutcome::Shown);
    EXPECT_EQ(reports::ReportSlots()[1], QStringLiteral("N"));
}

// Report windows nest: a report opened to pick a sale drills down to the sale, whose own
// browsing report picks another; back in the first report, Enter still picks, though the
// nested window cleared the shared special function when it closed.
TEST_F(SaleReportTest, NestedReportsKeepTheirOwnPick)
{
    savedSale(2, 202603, "销", "XS-8");
    savedSale(3, 202603, "销", "XS-9");
    G().OperatorRights += QStringLiteral(",RP348=T");
    ReportParam = ReportParamRecord();
    ReportParam.Mode = QStringLiteral("BROWSER");
    ReportParam.ReportId = QStringLiteral("348");
    ReportParam.ExtraWhere = QStringLiteral("FGroup='销'");
    ReportParam.Special = reports::PickBillWord;
    ReportParam.SpecialArg = QStringLiteral("浏览结帐单记录");
    QPointer<reports::FrmReport> report = new reports::FrmReport;
    report->load();
    ASSERT_NE(ReportParam.Mode, QStringLiteral("ERROR"));
    showActive(report);
    report->Grid()->selectRow(1);
    Modals().expect<FrmSales>([](FrmSales& sale) {
        EXPECT_EQ(sale.txtField[3]->text(), QStringLiteral("XS-8"));
        Modals().expect<FrmReportClone>([](FrmReportClone& browse) {
            EXPECT_EQ(browse.WorkingId(), 1002);
            EXPECT_EQ(browse.Model()->DataRows(), 2);
            pressEnter(browse.Grid());
        });
        sale.MenuItems[QStringLiteral("帐单浏览")]->trigger();
        EXPECT_EQ(sale.txtField[3]->text(), QStringLiteral("XS-9"));
        sale.close();
    });
    report->Button(QStringLiteral("调阅"))->trigger();
    ASSERT_TRUE(report);
    EXPECT_EQ(ReportParam.Special, QString());
    EXPECT_EQ(reports::ReportSlots()[2], QStringLiteral("N"));
    pressEnter(report->Grid());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(report.isNull());
    EXPECT_EQ(ReportParam.SpecialArg, QStringLiteral("FPeriod=202603\r\nFGroup=销\r\nFNum=XS-8"));
    EXPECT_EQ(reports::ReportSlots()[1], QStringLiteral("N"));
}

} // namespace salereports_t
