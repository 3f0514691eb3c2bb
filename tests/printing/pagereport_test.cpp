// The banded page report: pagination, the page header on every page, the rows read per page,
// the report footer after the last row, page numbers, cutting and wrapping, page ranges on
// the recording printer, and the template's slots.
#include "platform/print/pageprinter.h"
#include "platform/vbrt/vberror.h"
#include "printing/pagereport.h"
#include "printing/ui/reportpreview.h"
#include "common/testing.h"

#include <QFile>
#include <QPushButton>

using namespace testing_support;

namespace {

// A report of `rows` rows, one field "R<n>" per row, a 1000-twip page header with the title
// and the page-number line, 500-twip rows and a 300-twip report footer.
PageReport smallReport(int rows, std::vector<int>* reads = nullptr)
{
    PageReport r = DataReport1();
    r.TopMargin = 100;
    r.BottomMargin = 100;
    r.LeftMargin = 57;
    r.RightMargin = 57;
    r.Rows.Count = [rows] { return rows; };
    r.Rows.Text = [reads](int row, int field) {
        if (reads)
            reads->push_back(row);
        return QStringLiteral("R%1.%2").arg(row + 1).arg(field);
    };
    ReportSection& header = r.Section(PageHeader);
    ReportControl& title = header.Control(61);
    title.Visible = true;
    title.Caption = QStringLiteral("标题");
    title.Width = 3000;
    title.Height = 1000;
    title.Alignment = 0;
    const char* pieces[] = {"lblPage", "Label33", "Label36", "Label35", "Label37"};
    double x = 4000;
    for (const char* name : pieces) {
        ReportControl& c = header.Control(QString::fromLatin1(name));
        c.Visible = true;
        c.Left = x;
        c.Width = 600;
        c.Height = 300;
        x += 600;
    }
    ReportControl& field = r.Section(Detail).Control(2);
    field.Visible = true;
    field.DataField = 0;
    field.Width = 2000;
    field.Height = 500;
    ReportControl& frame = r.Section(Detail).Control(32);
    frame.Visible = true;
    frame.Width = 2000;
    frame.Height = 500;
    ReportControl& op = r.Section(ReportFooter).Control(QStringLiteral("Label32"));
    op.Visible = true;
    op.Caption = QStringLiteral("操作员：张三");
    op.Width = 3000;
    op.Height = 300;
    r.FitSections();
    return r;
}

QStringList texts(const std::vector<PageMark>& marks)
{
    QStringList out;
    for (const PageMark& m : marks)
        if (m.Type == PageMark::TextMark)
            out << m.Text;
    return out;
}

TEST(PageReportTest, PaginationPutsTheHeaderOnEveryPageAndTheFooterAfterTheLastRow)
{
    // body per page: 3000 − 200 (margins) = 2800; header 1000; rows 500: three rows a page
    struct Case {
        int rows;
        double pageHeight;
        std::vector<int> rowsPerPage;
        int footerPage;
    };
    const Case cases[] = {
        {0, 3000, {0}, 1},            // no rows: header and footer on the one page
        {3, 3000, {3}, 1},            // 1000 + 3 × 500 + 300 = 2800 fits exactly
        {3, 2950, {3, 0}, 2},         // the footer does not fit under the rows: a page of its own
        {7, 3000, {3, 3, 1}, 3},
        {2, 1200, {1, 1, 0}, 3},      // a page too low for a row still takes one
    };
    for (const Case& c : cases) {
        const PageReport r = smallReport(c.rows);
        const ReportPages pages = r.Paginate(c.pageHeight);
        EXPECT_EQ(pages.RowCount, c.rowsPerPage) << c.rows << " rows on " << c.pageHeight;
        EXPECT_EQ(pages.FooterPage, c.footerPage) << c.rows << " rows on " << c.pageHeight;
        int first = 0;
        for (int p = 0; p < pages.Count(); ++p) {
            EXPECT_EQ(pages.FirstRow[size_t(p)], first);
            first += pages.RowCount[size_t(p)];
        }
    }
}

TEST(PageReportTest, PagesShowTheirOwnRowsAndNumbersAndReadOnlyThoseRows)
{
    std::vector<int> reads;
    const PageReport r = smallReport(7, &reads);
    const ReportPages pages = r.Paginate(3000);
    const auto second = r.RenderPage(2, pages, 12000);
    EXPECT_EQ(texts(second), QStringList({"标题", "第", "2", "页 共", "3", "页", "R4.0", "R5.0", "R6.0"}));
    EXPECT_EQ(reads, std::vector<int>({3, 4, 5}));
    // the page header at the top margin, the rows below it, each at its own place
    EXPECT_EQ(second[0].Top, 100);
    EXPECT_EQ(second[0].Left, 57);
    int frames = 0;
    double lastTop = 0;
    for (const PageMark& m : second)
        if (m.Type == PageMark::FrameMark) {
            ++frames;
            EXPECT_EQ(m.Top, frames == 1 ? 1100 : lastTop + 500);
            lastTop = m.Top;
        }
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(texts(r.RenderPage(3, pages, 12000)).last(), QStringLiteral("操作员：张三"));
    EXPECT_FALSE(texts(r.RenderPage(1, pages, 12000)).contains(QStringLiteral("操作员：张三")));
}

TEST(PageReportTest, TextsKeepToTheirBoxesAndThePage)
{
    PageReport r = smallReport(1);
    const double w = print::TwipsTextWidth(QStringLiteral("宋体"), 9, QStringLiteral("进销存"));
    // a field wider than its box is cut; a label wraps inside its box
    r.Rows.Text = [](int, int) { return QStringLiteral("进销存汇总"); };
    r.Section(Detail).Control(2).Width = w + 1;
    ReportControl& heading = r.Section(PageHeader).Control(1);
    heading.Visible = true;
    heading.Caption = QStringLiteral("进销存进销存");
    heading.Top = 1000;
    heading.Width = w + 1;
    heading.Height = 2000;
    // the right margin cuts what lies past it
    ReportControl& far = r.Section(PageHeader).Control(2);
    far.Visible = true;
    far.Caption = QStringLiteral("不见");
    far.Left = 20000;
    far.Width = 500;
    far.Height = 300;
    r.FitSections();
    const auto marks = r.RenderPage(1, r.Paginate(30000), 12000);
    const QStringList shown = texts(marks);
    EXPECT_TRUE(shown.contains(QStringLiteral("进销存")));
    EXPECT_EQ(shown.count(QStringLiteral("进销存")), 3) << shown.join(u'|').toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("不见")));
    // the page-number line passes the right edge of a page 5000 wide: cut to what fits
    for (const PageMark& m : r.RenderPage(1, r.Paginate(30000), 5000))
        EXPECT_LE(m.Left + m.Width, 5000 - 57 + 0.5) << m.Text.toStdString();
}

TEST(PageReportTest, TheTemplateHasThirtySlotsAndNamedControls)
{
    PageReport r = DataReport1();
    EXPECT_EQ(r.Section(PageHeader).Control(61).Name, QStringLiteral("txtBT"));
    EXPECT_EQ(r.Section(PageHeader).Control(62).Name, QStringLiteral("Label31"));
    EXPECT_EQ(r.Section(PageHeader).Control(67).Caption, QStringLiteral("%P"));
    EXPECT_EQ(r.Section(Detail).Control(60).Name, QStringLiteral("Shape30"));
    EXPECT_EQ(r.Section(ReportFooter).Control(QStringLiteral("Shape120")).Type, ReportControl::Shape);
    EXPECT_THROW(r.Section(Detail).Control(61), vb::VbError);
    EXPECT_THROW(r.Section(PageHeader).Control(QStringLiteral("Label68")), vb::VbError);
    EXPECT_THROW(r.Section(6), vb::VbError);
    for (int s = 1; s <= 5; ++s)
        for (const ReportControl& c : r.Section(s).Controls)
            EXPECT_FALSE(c.Visible) << c.Name.toStdString();
}

class PageReportOutputTest : public TempDirTest {
protected:
    print::PageRecording rec;
    void SetUp() override
    {
        print::ResetPrinter();
        print::Printer().SetPaper(9, 210, 297);
        print::Printer().SetRecorder(&rec);
    }
    void TearDown() override { print::ResetPrinter(); }
};

TEST_F(PageReportOutputTest, APageRangePrintsThosePagesAsOneDocument)
{
    // an A4 page holds 31 rows under the header: 80 rows make three pages
    const PageReport r = smallReport(80);
    const int count = r.Paginate(print::Printer().Height()).Count();
    ASSERT_EQ(count, 3);
    QString error;
    ASSERT_TRUE(PrintPageReport(r, 2, 999, &error)) << error.toStdString();
    EXPECT_EQ(rec.documents, 1);
    ASSERT_EQ(rec.pagesPerDocument, std::vector<int>({2}));
    const QStringList pages = rec.pageTexts();
    EXPECT_TRUE(pages[0].startsWith(QStringLiteral("标题 第 2 页 共 3 页 R")));
    EXPECT_TRUE(pages[1].startsWith(QStringLiteral("标题 第 3 页 共 3 页 R")));
    EXPECT_TRUE(pages[1].endsWith(QStringLiteral("R80.0 操作员：张三")));

    EXPECT_FALSE(PrintPageReport(r, 4, 999, &error));
    EXPECT_EQ(rec.documents, 1);
}

TEST_F(PageReportOutputTest, ThePreviewIsModalPagesThroughAndRendersToPdf)
{
    const PageReport r = smallReport(80);
    const QString pdf = path(QStringLiteral("preview.pdf"));
    Modals().expect<ReportPreview>([&](ReportPreview& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("报表打印"));
        EXPECT_EQ(w.PageCount(), 3);
        EXPECT_FALSE(w.cmdPrevious->isEnabled());
        w.cmdNext->click();
        w.cmdNext->click();
        EXPECT_EQ(w.CurrentPage(), 3);
        EXPECT_FALSE(w.cmdNext->isEnabled());
        EXPECT_TRUE(texts(w.Marks(3)).contains(QStringLiteral("操作员：张三")));
        EXPECT_TRUE(w.SaveAsPdf(pdf));
        w.cmdClose->click();
    });
    QString error;
    EXPECT_TRUE(ShowPageReport(QStringLiteral("预览"), r, 1, 999, nullptr, &error));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    EXPECT_EQ(rec.documents, 0);   // nothing went to the printer
}

} // namespace
