// The stock summary's printout as laid out on the banded page report, without a printer: the
// defaults, the header cells and their groups, columns left out, the detail and the footer.
#include "common/testing.h"
#include "periods/summaryprint.h"
#include "platform/print/pageprinter.h"

using namespace testing_support;

namespace {

double textWidth(const QString& text, double size) { return print::TwipsTextWidth(QStringLiteral("宋体"), size, text); }
double lineHeight(double size) { return print::TwipsTextHeight(QStringLiteral("宋体"), size); }

// The model's columns as the window hands them over: the grid width per point of a 9-point
// grid font.
std::vector<SummaryColumn> printedColumns()
{
    std::vector<SummaryColumn> columns = SummaryColumns();
    for (SummaryColumn& c : columns)
        c.PrintWidth = c.ColumnWidth / 9;
    return columns;
}

const SummaryPrintFacts Facts{QStringLiteral("全部仓库(第200702期)进销存汇总表"), QStringLiteral("星光超市"),
                              QStringLiteral("张三"), QDate(2008, 3, 5)};

double tableWidth(const std::vector<SummaryColumn>& columns, double size)
{
    double w = 0;
    for (const SummaryColumn& c : columns)
        w += c.PrintWidth < 20 ? 0 : c.PrintWidth * size;
    return w;
}

TEST(SummaryPrintTest, AnEmptySettingsTextLaysOutWithEveryDefault)
{
    PageReport r = DataReport1();
    const auto columns = printedColumns();
    const double width = LayoutStockSummary(r, columns, QString(), Facts);
    EXPECT_EQ(width, tableWidth(columns, 12));
    EXPECT_EQ(r.LeftMargin, 57);
    EXPECT_EQ(r.RightMargin, 57);
    EXPECT_EQ(r.TopMargin, 850);
    EXPECT_EQ(r.BottomMargin, 567);

    const ReportSection& header = r.Section(PageHeader);
    const ReportControl& title = header.Control(61);
    EXPECT_EQ(title.FontSize, 20);
    EXPECT_EQ(title.Caption, Facts.Title);
    EXPECT_DOUBLE_EQ(title.Left, (width - textWidth(Facts.Title, 20)) / 2);
    const ReportControl& company = header.Control(62);
    EXPECT_EQ(company.Caption, QStringLiteral("编制单位：星光超市"));
    EXPECT_DOUBLE_EQ(company.Top, lineHeight(20) + 283);
    EXPECT_TRUE(company.Visible);
    // page numbers are placed but never shown
    for (int k = 63; k <= 67; ++k)
        EXPECT_FALSE(header.Control(k).Visible);
    EXPECT_DOUBLE_EQ(header.Control(65).Left + header.Control(65).Width, width);   // 页 ends at the table's edge

    // the header: 680 high; 编号 over both rows; 期初余额 over its pair in label 22
    const double t1 = company.Top + company.Height + 113;
    EXPECT_EQ(header.Control(31).Top, t1);
    EXPECT_EQ(header.Control(31).Height, 680);
    EXPECT_EQ(header.Control(4).Caption, QStringLiteral("数量"));
    EXPECT_EQ(header.Control(34).Top, t1 + 340);
    EXPECT_EQ(header.Control(22).Caption, QStringLiteral("期初余额"));
    EXPECT_EQ(header.Control(52).Left, header.Control(34).Left);
    EXPECT_EQ(header.Control(52).Width, header.Control(34).Width + header.Control(35).Width);
    EXPECT_EQ(header.Control(30).Caption, QStringLiteral("本期结存"));   // the ninth group fills the last label

    // the detail: 397 high, fields by model order, aligned by type
    const ReportSection& detail = r.Section(Detail);
    EXPECT_EQ(detail.Height, 397);
    EXPECT_EQ(detail.Control(2).DataField, 1);
    EXPECT_EQ(detail.Control(2).Alignment, 0);
    EXPECT_EQ(detail.Control(21).DataField, 20);
    EXPECT_EQ(detail.Control(21).Alignment, 1);
    EXPECT_EQ(detail.Control(1).Left, 28);
    EXPECT_EQ(detail.Control(1).Width, columns[0].PrintWidth * 12 - 57);
    EXPECT_DOUBLE_EQ(detail.Control(1).Top, (397 - lineHeight(12)) / 2);

    // the footer: operator at the left, the date ending at the table's right edge
    const ReportSection& footer = r.Section(ReportFooter);
    const ReportControl& date = footer.Control(QStringLiteral("Label34"));
    EXPECT_EQ(date.Caption, QStringLiteral("打印日期：2008年3月5日"));
    EXPECT_DOUBLE_EQ(date.Left + date.Width, width);
    EXPECT_EQ(date.Top, 170);
    EXPECT_EQ(footer.Control(QStringLiteral("Label32")).Caption, QStringLiteral("操作员：张三"));
    EXPECT_TRUE(footer.Control(QStringLiteral("Label32")).Visible);
    EXPECT_FALSE(footer.Control(QStringLiteral("Label38")).Visible);   // no totals row
}

TEST(SummaryPrintTest, ColumnsLeftOutMoveTheRestLeftAndTheirGroupLosesItsLabel)
{
    auto columns = printedColumns();
    // the transfer pair hidden (all warehouses) and the unit narrowed below 20
    columns[9].PrintWidth = 0;
    columns[10].PrintWidth = 0;
    columns[2].PrintWidth = 19;
    PageReport r = DataReport1();
    const double width = LayoutStockSummary(r, columns, QStringLiteral("YBT3=10\r\nCZY=不打印\r\nYBT1=20"), Facts);
    EXPECT_EQ(width, tableWidth(columns, 10));
    const ReportSection& header = r.Section(PageHeader);
    EXPECT_FALSE(header.Control(3).Visible);
    EXPECT_FALSE(header.Control(33).Visible);
    EXPECT_EQ(header.Control(34).Left, (columns[0].PrintWidth + columns[1].PrintWidth) * 10);
    QStringList groups;
    for (int k = 22; k <= 30; ++k)
        if (header.Control(k).Visible)
            groups << header.Control(k).Caption;
    EXPECT_EQ(groups, QStringList({"期初余额", "本期进货", "产品入库", "库存变动", "本期领料", "本期销售", "盘点盈亏", "本期结存"}));
    EXPECT_EQ(header.Control(31).Height, 1134);
    EXPECT_FALSE(r.Section(Detail).Control(10).Visible);
    EXPECT_EQ(r.Section(Detail).Control(12).DataField, 11);
    EXPECT_FALSE(r.Section(ReportFooter).Control(QStringLiteral("Label32")).Visible);
    EXPECT_TRUE(r.Section(ReportFooter).Control(QStringLiteral("Label34")).Visible);

    // a title wider than the table starts 283 in
    columns.assign(columns.size(), columns[0]);
    for (SummaryColumn& c : columns)
        c.PrintWidth = 0;
    columns[0].PrintWidth = 20;
    PageReport narrow = DataReport1();
    LayoutStockSummary(narrow, columns, QString(), Facts);
    EXPECT_EQ(narrow.Section(PageHeader).Control(61).Left, 283);
}

TEST(SummaryPrintTest, HeaderCellsCentreTheirCaptionOrTakeTheCell)
{
    const PageFont font{QStringLiteral("宋体"), 12};
    const QString caption = QStringLiteral("期初余额");
    const double tw = textWidth(caption, 12);
    const double th = lineHeight(12);
    struct Case {
        const char* what;
        double width, height;
        double left, top, labelWidth, labelHeight;
    };
    const Case cases[] = {
        {"fits", 2000, 680, 1000 + std::round(2000 - tw) / 2, 500 + std::round(680 - th) / 2, tw + 57, th},
        {"too wide", tw - 100, 680, 1000 + 57, 500 + std::round(680 - th) / 2, tw - 100, th},
        {"too tall", 2000, th - 50, 1000 + std::round(2000 - tw) / 2, 500, tw + 57, th - 50},
    };
    for (const Case& c : cases) {
        PageReport r = DataReport1();
        PlaceHeaderCell(r, 1000, 500, c.height, c.width, caption, 22, 52, font);
        const ReportControl& label = r.Section(PageHeader).Control(22);
        const ReportControl& frame = r.Section(PageHeader).Control(52);
        EXPECT_TRUE(label.Visible && frame.Visible) << c.what;
        EXPECT_EQ(frame.Left, 1000) << c.what;
        EXPECT_EQ(frame.Width, c.width) << c.what;
        EXPECT_DOUBLE_EQ(label.Left, c.left) << c.what;
        EXPECT_DOUBLE_EQ(label.Top, c.top) << c.what;
        EXPECT_DOUBLE_EQ(label.Width, c.labelWidth) << c.what;
        EXPECT_DOUBLE_EQ(label.Height, c.labelHeight) << c.what;
        EXPECT_EQ(label.Alignment, 2) << c.what;
    }
}

} // namespace
