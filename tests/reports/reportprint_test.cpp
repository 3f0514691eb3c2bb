// The printed page of a report as plain arithmetic, without a printer: the defaults, header
// cells in both branches, columns left out, the hidden lines, the totals row and the slots.
#include "common/testing.h"
#include "platform/print/pageprinter.h"
#include "platform/vbrt/vberror.h"
#include "reports/reportprint.h"
#include "reports/ui/reportprinting.h"

using namespace testing_support;

namespace {

double textWidth(const QString& text, double size) { return print::TwipsTextWidth(QStringLiteral("宋体"), size, text); }
double lineHeight(double size) { return print::TwipsTextHeight(QStringLiteral("宋体"), size); }

const ReportPrintFacts Facts{QStringLiteral("销售汇总"), QStringLiteral("星光"), QStringLiteral("张三"),
                             QDate(2008, 3, 5), 0};

// 品名 (text), 数量 and 金额 (numbers) at 100 twips per grid point; the totals row's cells.
std::vector<ReportPrintColumn> threeColumns(bool totals)
{
    return {{QStringLiteral("品名"), 202, 100, totals ? QStringLiteral("合计") : QString()},
            {QStringLiteral("数量"), 5, 100, totals ? QStringLiteral("12") : QString()},
            {QStringLiteral("金额"), 6, 100, totals ? QStringLiteral("￥115.25") : QString()}};
}

TEST(ReportPrintTest, AnEmptySettingsTextPrintsWithEveryDefault)
{
    PageReport r = DataReport1();
    auto columns = threeColumns(true);
    const double width = LayoutReportPage(r, columns, QString(), Facts);
    EXPECT_EQ(width, 3600);
    EXPECT_EQ(columns[1].Width, 1200);
    EXPECT_EQ(r.LeftMargin, 57);
    EXPECT_EQ(r.TopMargin, 850);
    EXPECT_EQ(r.BottomMargin, 567);

    const ReportSection& header = r.Section(PageHeader);
    const ReportControl& title = header.Control(61);
    EXPECT_EQ(title.Left, std::nearbyint((3600 - textWidth(Facts.Title, 20)) / 2));
    const ReportControl& company = header.Control(62);
    EXPECT_TRUE(company.Visible);
    EXPECT_EQ(company.Caption, QStringLiteral("编制单位：星光"));
    EXPECT_DOUBLE_EQ(company.Top, lineHeight(20) + 113);
    EXPECT_DOUBLE_EQ(company.Width, textWidth(company.Caption, 12) + 5);
    // 第 %p 页 共 %P 页, right-aligned to the table at the company line's height
    const ReportControl& last = header.Control(QStringLiteral("Label37"));
    EXPECT_TRUE(last.Visible);
    EXPECT_DOUBLE_EQ(last.Left + last.Width, 3600);
    EXPECT_DOUBLE_EQ(header.Control(QStringLiteral("Label36")).Width, textWidth(QStringLiteral("页 共"), 11) + 15);
    EXPECT_DOUBLE_EQ(header.Control(QStringLiteral("lblPage")).Left + header.Control(QStringLiteral("lblPage")).Width,
                     header.Control(QStringLiteral("Label33")).Left);
    EXPECT_EQ(header.Control(QStringLiteral("Label33")).Top, company.Top);

    // the header row: 7 mm, the caption centred in its frame
    const double headerTop = company.Top + company.Height + 113;
    const ReportControl& frame = header.Control(32);
    EXPECT_EQ(frame.Top, headerTop);
    EXPECT_EQ(frame.Height, 397);
    EXPECT_EQ(frame.Left, 1200);
    EXPECT_TRUE(frame.Visible);
    const ReportControl& label = header.Control(2);
    EXPECT_DOUBLE_EQ(label.Left, 1200 + (1200 - textWidth(QStringLiteral("数量"), 12)) / 2);
    EXPECT_DOUBLE_EQ(label.Top, headerTop + (397 - lineHeight(12)) / 2);

    // detail cells: 10 mm rows, aligned by type
    const ReportSection& detail = r.Section(Detail);
    EXPECT_EQ(detail.Height, 567);
    EXPECT_EQ(detail.Control(1).Alignment, 0);
    EXPECT_EQ(detail.Control(3).Alignment, 1);
    EXPECT_EQ(detail.Control(3).DataField, 2);
    EXPECT_EQ(detail.Control(3).Left, 2400 + 28);
    EXPECT_EQ(detail.Control(3).Width, 1200 - 57);
    EXPECT_DOUBLE_EQ(detail.Control(3).Height, lineHeight(12) + (567 - lineHeight(12)) / 2 + 10);

    // the totals in the second row of the footer: 合计 centred, the sums right-aligned
    const ReportSection& footer = r.Section(ReportFooter);
    const ReportControl& sumLabel = footer.Control(QStringLiteral("Label38"));
    EXPECT_EQ(sumLabel.Caption, QStringLiteral("合计"));
    EXPECT_EQ(sumLabel.Alignment, 2);
    EXPECT_EQ(sumLabel.Left, 57);
    EXPECT_EQ(sumLabel.Width, 1200 - 113);
    EXPECT_EQ(footer.Control(QStringLiteral("Label40")).Alignment, 1);
    EXPECT_EQ(footer.Control(QStringLiteral("Shape63")).Top, 0);
    EXPECT_EQ(footer.Control(QStringLiteral("Shape93")).Top, 567);
    const ReportControl& op = footer.Control(QStringLiteral("Label32"));
    EXPECT_EQ(op.Top, 170 + 2 * 567);
    EXPECT_EQ(op.FontSize, 11);
    const ReportControl& date = footer.Control(QStringLiteral("Label34"));
    EXPECT_EQ(date.Caption, QStringLiteral("打印日期：2008年3月5日"));
    EXPECT_DOUBLE_EQ(date.Left, 3600 - date.Width);
}

TEST(ReportPrintTest, SettingsAndNarrowColumnsChangeThePage)
{
    struct Case {
        const char* settings;
        bool totals;
        bool company, pages, frames;
        double opTop;
    };
    const Case cases[] = {
        {"BZDW=不打印\r\nYM=不打印", true, false, false, true, 170 + 2 * 567},
        {"BGX=不打印\r\nXJ1=2", false, true, true, false, 170},
    };
    PageReport shownReport = DataReport1();
    auto shownColumns = threeColumns(true);
    LayoutReportPage(shownReport, shownColumns, QString(), Facts);
    for (const Case& c : cases) {
        PageReport r = DataReport1();
        auto columns = threeColumns(c.totals);
        LayoutReportPage(r, columns, QString::fromUtf8(c.settings), Facts);
        const ReportSection& header = r.Section(PageHeader);
        EXPECT_EQ(header.Control(62).Visible, c.company) << c.settings;
        EXPECT_EQ(header.Control(63).Visible, c.pages) << c.settings;
        EXPECT_EQ(header.Control(31).Visible, c.frames) << c.settings;
        EXPECT_EQ(r.Section(Detail).Control(31).Visible, c.frames) << c.settings;
        // the header row stands where it would with the company line shown
        EXPECT_EQ(header.Control(31).Top, shownReport.Section(PageHeader).Control(31).Top) << c.settings;
        EXPECT_EQ(r.Section(ReportFooter).Control(QStringLiteral("Label38")).Visible, c.totals) << c.settings;
        EXPECT_EQ(r.Section(ReportFooter).Control(QStringLiteral("Label32")).Top, c.opTop) << c.settings;
    }

    // a 2 mm row lower than a line of 12 points: the cell fills the row
    PageReport low = DataReport1();
    auto columns = threeColumns(false);
    LayoutReportPage(low, columns, QStringLiteral("XJ1=2"), Facts);
    EXPECT_EQ(low.Section(Detail).Control(1).Top, 0);
    EXPECT_EQ(low.Section(Detail).Control(1).Height, 113);

    // a column narrowed below 20 keeps its slot; the next starts where it would have
    columns = threeColumns(false);
    columns[1].Width = 19;
    columns[0].Title = QStringLiteral("很长很长的商品名称标题");
    columns[0].Width = 30;
    PageReport narrow = DataReport1();
    EXPECT_EQ(LayoutReportPage(narrow, columns, QString(), Facts), 360 + 1200);
    const ReportSection& header = narrow.Section(PageHeader);
    EXPECT_FALSE(header.Control(2).Visible);
    EXPECT_EQ(header.Control(3).Left, 360 + (1200 - textWidth(QStringLiteral("金额"), 12)) / 2);
    EXPECT_EQ(narrow.Section(Detail).Control(3).DataField, 2);
    // a title wider than its column: the column's width from 1 mm in, 3 mm below the line
    const ReportControl& wide = header.Control(1);
    const ReportControl& company = header.Control(62);
    EXPECT_EQ(wide.Width, 360);
    EXPECT_EQ(wide.Left, 57);
    EXPECT_EQ(wide.Top, company.Top + company.Height + 170);
    EXPECT_EQ(wide.Height, 397 - 170);
    // the report title and the date line wider than the table
    EXPECT_EQ(header.Control(61).Left, std::max(283.0, std::nearbyint((1560 - textWidth(Facts.Title, 20)) / 2)));
    columns = threeColumns(false);
    for (auto& c : columns)
        c.Width = 0;
    PageReport none = DataReport1();
    LayoutReportPage(none, columns, QString(), Facts);
    EXPECT_EQ(none.Section(ReportFooter).Control(QStringLiteral("Label34")).Left, 0);
    EXPECT_EQ(none.Section(PageHeader).Control(61).Left, 283);
}

TEST(ReportPrintTest, AThirtyFirstShownColumnFailsTheLayout)
{
    std::vector<ReportPrintColumn> columns(31, ReportPrintColumn{QStringLiteral("列"), 5, 30, QString()});
    PageReport r = DataReport1();
    EXPECT_THROW(LayoutReportPage(r, columns, QString(), Facts), vb::VbError);
    columns = std::vector<ReportPrintColumn>(31, ReportPrintColumn{QStringLiteral("列"), 5, 30, QString()});
    columns[30].Width = 0;   // hidden: thirty shown columns fit
    PageReport fits = DataReport1();
    EXPECT_NO_THROW(LayoutReportPage(fits, columns, QString(), Facts));
    EXPECT_TRUE(ReportPrintStyleKnown(QString()));
    EXPECT_FALSE(ReportPrintStyleKnown(QStringLiteral("DR=58mm")));
}

TEST(ReportPrintTest, ExportFileNames)
{
    const struct {
        const char* title;
        const char* proposed;
    } names[] = {
        {"A/B:C*D?E<F>G|H\\I", "A_BCDEFG_H-I"},
        {"销售汇总(2026年2月)", "销售汇总(2026年2月)"},
    };
    for (const auto& n : names)
        EXPECT_EQ(reports::ExportFileName(QString::fromUtf8(n.title)), QString::fromUtf8(n.proposed));
    EXPECT_EQ(reports::ExportFilePath(QStringLiteral("/tmp/报表")), QStringLiteral("/tmp/报表.xlsx"));
    EXPECT_EQ(reports::ExportFilePath(QStringLiteral("/tmp/报表.XLSX")), QStringLiteral("/tmp/报表.XLSX"));
}

} // namespace
