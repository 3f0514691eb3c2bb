#include "periods/summaryprint.h"

#include "core/chinesemoney.h"
#include "core/optiontext.h"
#include "platform/print/pageprinter.h"
#include "printing/printsetup.h"

#include <algorithm>
#include <cmath>

namespace {

// The setting value that shows a footer line. It is also the default, so a line with no setting
// prints.
const QString Printed = QStringLiteral("打印");

double settingTwips(const QString& settings, const char* key, double defaultMm)
{
    // Settings hold millimetres, and so does the default; the result is in twips.
    return MmToTwips(SetupNumber(settings, QString::fromLatin1(key), defaultMm));
}

} // namespace

void PlaceHeaderCell(PageReport& report, double left, double top, double height, double width,
                     const QString& caption, int label, int rectangle, const PageFont& font)
{
    ReportSection& header = report.Section(PageHeader);
    header.Control(rectangle).Place(left, top, width, height, true);

    ReportControl& text = header.Control(label);
    text.FontName = font.Name;
    text.FontSize = font.Size;
    text.Caption = caption;
    const double tw = print::TwipsTextWidth(font.Name, font.Size, caption);
    // Example: a 1600-twip cell and a 1000-twip caption give rw = 600, so the label starts 300 in
    // and is 1057 wide. A caption wider than the cell takes the cell's width, shifted 57 twips
    // right.
    const double rw = std::round(width - tw);
    if (rw < 0) {
        text.Width = width;
        text.Left = left + 57;
    } else {
        text.Width = tw + 57;
        text.Left = left + rw / 2;
    }
    const double th = print::TwipsTextHeight(font.Name, font.Size);
    // Vertically the same: the text height is centred in the cell, or the label takes the whole
    // cell when the text is taller.
    const double rh = std::round(height - th);
    if (rh < 0) {
        text.Top = top;
        text.Height = height;
    } else {
        text.Top = top + rh / 2;
        text.Height = th;
    }
    text.Alignment = 2;
    text.Visible = true;
}

double LayoutStockSummary(PageReport& report, const std::vector<SummaryColumn>& columns, const QString& settings,
                          const SummaryPrintFacts& facts)
{
    // widths: the grid's width per point of grid font times the header size
    const PageFont headerFont = ReadPageFont(settings, "YBT2", "YBT3", 12);
    std::vector<double> widths;
    double tableWidth = 0;
    for (const SummaryColumn& c : columns) {
        // Example: PrintWidth 80 under a 12-point header gives 960 twips. A width of 0 drops the
        // column from the header, the detail and tableWidth.
        const double w = c.PrintWidth < 20 ? 0.0 : c.PrintWidth * headerFont.Size;
        widths.push_back(w);
        tableWidth += w;
    }

    report.LeftMargin = settingTwips(settings, "L", 1);
    report.RightMargin = settingTwips(settings, "R", 1);
    report.TopMargin = settingTwips(settings, "T", 15);
    report.BottomMargin = settingTwips(settings, "B", 10);

    ReportSection& header = report.Section(PageHeader);
    const PageFont titleFont = ReadPageFont(settings, "BT2", "BT3", 20);
    ReportControl& title = header.Control(61);
    SetExtentCaption(title, facts.Title, titleFont.Name, titleFont.Size);
    title.Top = 0;
    // Centred over the table, not the page; a title wider than the table starts at 283 twips
    // instead.
    title.Left = (tableWidth - title.Width) / 2;
    if (title.Left < 0)
        title.Left = 283;
    title.Visible = true;

    ReportControl& company = header.Control(62);
    SetExtentCaption(company, QStringLiteral("编制单位：") + facts.Company, QStringLiteral("宋体"), 12);
    company.Left = 0;
    // The gap under the title comes from setting BT1, 5 mm by default.
    company.Top = title.Top + title.Height + settingTwips(settings, "BT1", 5);
    company.Visible = true;

    // the page-number pieces are placed at the company line's height, right-aligned to the
    // table, and stay hidden: the summary prints no page numbers
    std::vector<double> pieceWidths;
    for (int k = 63; k <= 67; ++k) {
        ReportControl& piece = header.Control(k);
        SetExtentCaption(piece, piece.Caption, QStringLiteral("宋体"), 11);
        piece.Top = company.Top;
    }
    // `lefts` comes back in the order of `order`, so lefts[i] belongs to slot order[i].
    const int order[] = {63, 66, 64, 67, 65};   // 第, %p, 页 共, %P, 页
    for (int k : order)
        pieceWidths.push_back(header.Control(k).Width);
    const std::vector<double> lefts = ChainLeftwards(tableWidth, pieceWidths);
    for (size_t i = 0; i < 5; ++i)
        header.Control(order[i]).Left = lefts[i];

    // the two-row column header, a group caption over its columns
    const double h = settingTwips(settings, "YBT1", 12);
    // h is the full two-row height: the group row starts at t1 and the column-caption row at t2,
    // each h / 2 tall, while an ONLY column's cell takes all of h.
    const double t1 = company.Top + company.Height + 113;
    const double t2 = t1 + h / 2;
    double x = 0;
    QString group;
    double gx = 0;
    double gw = 0;
    // Group labels follow the column labels: with the 21 columns of SummaryColumns, the nine
    // groups take labels 22 to 30 and rectangles 52 to 60.
    int nextLabel = 22;
    // A group's cell is placed only when the group ends: at an ONLY column, at a different group,
    // or after the loop. A gw of 0 means no group is open.
    auto closeGroup = [&] {
        if (gw == 0)
            return;
        PlaceHeaderCell(report, gx, t1, h / 2, gw, group, nextLabel, nextLabel + 30, headerFont);
        ++nextLabel;
        group.clear();
        gw = 0;
    };
    for (size_t i = 0; i < columns.size(); ++i) {
        const double w = widths[i];
        // A left-out column neither advances x nor ends its group, so a group with one visible
        // column gets a caption only that wide.
        if (w == 0)
            continue;
        const int k = int(i) + 1;
        const SummaryColumn& c = columns[i];
        if (c.GroupCaption == QStringLiteral("ONLY")) {
            closeGroup();
            PlaceHeaderCell(report, x, t1, h, w, c.ColumnCaption, k, k + 30, headerFont);
        } else {
            if (gw != 0 && group == c.GroupCaption) {
                gw += w;
            } else {
                closeGroup();
                group = c.GroupCaption;
                gx = x;
                gw = w;
            }
            PlaceHeaderCell(report, x, t2, h / 2, w, c.ColumnCaption, k, k + 30, headerFont);
        }
        x += w;
    }
    closeGroup();

    // the detail: one framed field per column
    ReportSection& detail = report.Section(Detail);
    const PageFont detailFont = ReadPageFont(settings, "XJ2", "XJ3", 12);
    const double rowHeight = settingTwips(settings, "XJ1", 7);
    const double lineHeight = print::TwipsTextHeight(detailFont.Name, detailFont.Size);
    // Every field is unbound first; then only the shown columns are bound to their field index in
    // _StockJXC.
    for (int k = 1; k <= 30; ++k)
        detail.Control(k).DataField = 0;
    x = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const double w = widths[i];
        if (w == 0)
            continue;
        const int k = int(i) + 1;
        detail.Control(k + 30).Place(x, 0, w, rowHeight, true);
        ReportControl& field = detail.Control(k);
        field.DataField = int(i);
        field.Alignment = FieldTypeAlignment(columns[i].FieldType);
        field.FontName = detailFont.Name;
        field.FontSize = detailFont.Size;
        // The text sits 28 twips inside the frame on each side, so it is 57 twips narrower than
        // the frame.
        field.Left = x + 28;
        field.Width = std::max(0.0, w - 57);
        // Example: a 397-twip row and a 240-twip line give d = 157, top 78.5 and height 323.5, so
        // the field ends 5 twips below its frame.
        const double d = rowHeight - lineHeight;
        if (d >= 0) {
            field.Top = d / 2;
            field.Height = lineHeight + d / 2 + 5;
        } else {
            field.Top = 0;
            field.Height = rowHeight;
        }
        field.Visible = true;
        x += w;
    }

    // the footer: operator and print date, the date ending at the table's right edge
    ReportSection& footer = report.Section(ReportFooter);
    ReportControl& op = footer.Control(QStringLiteral("Label32"));
    SetExtentCaption(op, QStringLiteral("操作员：") + facts.Operator, QStringLiteral("宋体"), 11);
    op.Left = 0;
    op.Top = 170;
    // Shown unless setting CZY holds a value other than 打印; DYSJ controls the date the same way.
    op.Visible = GetLineValue(settings, QStringLiteral("CZY"), Printed) == Printed;
    ReportControl& date = footer.Control(QStringLiteral("Label34"));
    SetExtentCaption(date, PrintDateCaption(facts.Today), QStringLiteral("宋体"), 11);
    date.Left = tableWidth - date.Width;
    date.Top = 170;
    date.Visible = GetLineValue(settings, QStringLiteral("DYSJ"), Printed) == Printed;

    // Fitting comes first, so the detail height set next is not replaced by the height of its
    // fields.
    report.FitSections();
    // the rows follow each other at the row height, so that their frames join; a field's few
    // twips below the frame fall into the next row's top margin
    report.Section(Detail).Height = rowHeight;
    return tableWidth;
}

bool SummaryFitsPage(const PageReport& report, double pageWidth)
{
    double right = 0;
    // Every section from ReportHeader to ReportFooter counts; hidden controls are left out.
    for (int section = ReportHeader; section <= ReportFooter; ++section)
        for (const ReportControl& c : report.Section(section).Controls)
            if (c.Visible)
                right = std::max(right, c.Left + c.Width);
    // The half twip absorbs rounding in the widths, so a printout ending exactly at the paper's
    // edge still fits.
    return report.LeftMargin + right + report.RightMargin <= pageWidth + 0.5;
}
