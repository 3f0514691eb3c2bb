// The goods window's 打印 with the real modal report window: each list prints its own report,
// titled as the list and holding its rows.
#include "goods_fixture.h"

#include "reports/realreportwindows.h"

#include <QPushButton>
#include <QTableView>

using namespace testing_support;

namespace {

class GoodsReports : public GoodsTest {
protected:
    RealReportWindows reportWindows;
};

// The texts of column 0 of the report window's grid, top to bottom.
QStringList firstColumn(reports::FrmReportClone& r)
{
    QStringList out;
    const QAbstractItemModel* m = r.Grid()->model();
    for (int row = 0; row < m->rowCount(); ++row)
        out << m->index(row, 0).data().toString();
    return out;
}

TEST_F(GoodsReports, EachListPrintsItsReport)
{
    // The stock query and the timed services show no button bar (the one is a browse list, the
    // other never has one): there the print command is run as the bar's button would run it.
    const struct {
        const char* kind;
        bool buttonBar;
        int report;
        const char* title;
        QStringList codes;   // the data rows' first column
    } cases[] = {
        {"MMGOODS", true, 300, "商品资料", {"A001", "A002", "B001"}},
        {"MMSERVICES", true, 309, "服务项目", {"S001"}},
        {"STOCK", false, 311, "库存查询", {"A001", "A002", "B001"}},
        {"MMTIMESERGOODS", false, 319, "计时服务项目", {"T001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QString title;
        qint32 report = 0;
        QStringList rows;
        EXPECT_EQ(openGoods(QString::fromUtf8(c.kind), QString(), QString(),
                            [&](dlgGoods& w) {
                                Modals().expect<reports::FrmReportClone>([&](reports::FrmReportClone& r) {
                                    title = r.windowTitle();
                                    report = r.ReportId();
                                    rows = firstColumn(r).mid(0, int(c.codes.size()));
                                    pressEsc(r.Grid());
                                });
                                EXPECT_EQ(w.cmdPrint->isVisibleTo(&w), c.buttonBar);
                                if (c.buttonBar)
                                    click(w.cmdPrint);
                                else
                                    w.cmdPrint_Click();
                                EXPECT_TRUE(w.isVisible());
                                w.close();
                            }),
                  OpenOutcome::Shown);
        EXPECT_EQ(report, c.report);
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_EQ(rows, c.codes);
        EXPECT_NE(reports::ReportSlots()[1], QStringLiteral("Y"));
    }
}

} // namespace
