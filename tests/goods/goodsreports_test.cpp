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

TEST_F(GoodsReports, EachListPrintsItsReport)
{
    const struct {
        const char* kind;
        const char* title;
        const char* firstCode;
    } cases[] = {
        {"MMGOODS", "商品资料", "A001"},
        {"MMSERVICES", "服务项目", "S001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QString title, first;
        EXPECT_EQ(openGoods(QString::fromUtf8(c.kind), QString(), QString(),
                            [&](dlgGoods& w) {
                                Modals().expect<reports::FrmReportClone>([&](reports::FrmReportClone& r) {
                                    title = r.windowTitle();
                                    first = r.Grid()->model()->index(0, 0).data().toString();
                                    pressEsc(r.Grid());
                                });
                                click(w.cmdPrint);
                                EXPECT_TRUE(w.isVisible());
                                w.close();
                            }),
                  OpenOutcome::Shown);
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_EQ(first, QString::fromUtf8(c.firstCode));
        EXPECT_NE(reports::ReportSlots()[1], QStringLiteral("Y"));
    }
}

} // namespace
