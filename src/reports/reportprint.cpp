/*
 * Lays out the printed report page on the banded template, using the saved print settings text and
 * the grid's column widths. The column widths are first turned from grid ratios into twips and
 * summed into the table width. That width centres the title, places the page-number pieces and
 * right-aligns the print date. Each shown column at index i uses header label i + 1, frame i + 31,
 * detail cell i + 1 bound to field i and, when the first column's total cell reads 合计, two footer
 * frames and a totals label. A hidden column (width 0) takes no controls but still uses up its
 * slot number. The bands are fitted last, and then the header and detail heights are pinned.
 */
#include "reports/reportprint.h"

#include "core/chinesemoney.h"
#include "core/optiontext.h"
#include "platform/print/pageprinter.h"
#include "platform/vbrt/vberror.h"
#include "printing/pagecolumns.h"
#include "printing/printsetup.h"

#include <cmath>

namespace {

// The template's column slots; a shown column beyond them fails the layout ("下标越界").
constexpr int ColumnSlots = 30;
// The error number thrown with 下标越界 when a shown column's slot lies beyond ColumnSlots.
constexpr int ReportSlotMissing = 9;

const QString PrintedWord = QStringLiteral("打印");
const QString Song = QStringLiteral("宋体");

// True when the settings line `key` reads 打印; a missing line also defaults to 打印, so an element
// prints unless its line says otherwise.
bool shown(const QString& settings, const char* key)
{
    return GetLineValue(settings, QString::fromLatin1(key), PrintedWord) == PrintedWord;
}

// Reads a millimetre setting (defaultMm when the line is absent) and converts it to twips, the
// unit every position below is in.
double mmSetting(const QString& settings, const char* key, double defaultMm)
{
    return MmToTwips(SetupNumber(settings, QString::fromLatin1(key), defaultMm));
}

// Rounded to a whole twip, halves to the even one.
double evenRound(double v) { return std::nearbyint(v); }

} // namespace

// A settings text without any DR line counts as the known style, because the default read is 普通报表
// itself.
bool ReportPrintStyleKnown(const QString& settings)
{
    return GetLineValue(settings, QStringLiteral("DR"), QStringLiteral("普通报表")) == QStringLiteral("普通报表");
}

double LayoutReportPage(PageReport& report, std::vector<ReportPrintColumn>& columns, const QString& settings,
                        const ReportPrintFacts& facts)
{
    const PageFont titleFont = ReadPageFont(settings, "BT2", "BT3", 20);
    const PageFont headerFont = ReadPageFont(settings, "YBT2", "YBT3", 12);
    const PageFont bodyFont = ReadPageFont(settings, "XJ2", "XJ3", 12);
    const double companySize = SetupNumber(settings, QStringLiteral("YBT3"), 12);
    const double smallSize = SetupNumber(settings, QStringLiteral("YBT3"), 11);
    // The grid's row height sets the header row's height; without one the header row is 7 mm tall.
    const double headerHeight = facts.GridRowHeight > 0 ? facts.GridRowHeight : MmToTwips(7);
    const double bodyHeight = mmSetting(settings, "XJ1", 10);
    const bool frames = shown(settings, "BGX");

    double tableWidth = 0;
    // Example: a ratio of 60 with a 12-point header font gives 720 twips, while a ratio of 15
    // gives 0 and the column is skipped below; tableWidth is the sum of the new widths.
    for (ReportPrintColumn& c : columns) {
        c.Width = c.Width < 20 ? 0.0 : c.Width * headerFont.Size;
        tableWidth += c.Width;
    }

    report.LeftMargin = mmSetting(settings, "L", 1);
    report.RightMargin = mmSetting(settings, "R", 1);
    report.TopMargin = mmSetting(settings, "T", 15);
    report.BottomMargin = mmSetting(settings, "B", 10);

    ReportSection& header = report.Section(PageHeader);
    ReportControl& title = header.Control(61);
    SetExtentCaption(title, facts.Title, titleFont.Name, titleFont.Size);
    title.Top = 0;
    // Centres the title over the table; a title wider than the table would get a negative left, so
    // it starts 5 mm in instead.
    title.Left = evenRound((tableWidth - title.Width) / 2);
    if (title.Left < 0)
        title.Left = MmToTwips(5);
    title.Visible = true;

    // the company line keeps its place when hidden: the header row stands below it always
    ReportControl& company = header.Control(62);
    SetExtentCaption(company, QStringLiteral("编制单位：") + facts.Company, Song, companySize, 5);
    company.Left = 0;
    // The company line sits below the title, separated by the BT1 gap (2 mm by default).
    company.Top = title.Top + title.Height + mmSetting(settings, "BT1", 2);
    company.Visible = shown(settings, "BZDW");

    if (shown(settings, "YM")) {
        const int order[] = {63, 66, 64, 67, 65};   // 第, %p, 页 共, %P, 页
        std::vector<double> widths;
        for (int k : order) {
            ReportControl& piece = header.Control(k);
            SetExtentCaption(piece, piece.Caption, Song, smallSize, k == 64 ? 15 : 5);
            piece.Top = company.Top;
            piece.Visible = true;
            widths.push_back(piece.Width);
        }
        // The five pieces get their left edges from the table width and their widths, in the order
        // listed above.
        const std::vector<double> lefts = ChainLeftwards(tableWidth, widths);
        for (size_t i = 0; i < 5; ++i)
            header.Control(order[i]).Left = lefts[i];
    }

    // The header row starts 2 mm below the company line, whether or not that line is visible.
    const double headerTop = company.Top + company.Height + MmToTwips(2);
    const bool totals = !columns.empty() && columns[0].Total == QStringLiteral("合计");
    ReportSection& detail = report.Section(Detail);
    ReportSection& footer = report.Section(ReportFooter);
    const double lineHeight = print::TwipsTextHeight(bodyFont.Name, bodyFont.Size);
    // Resets every detail slot's field to 0, so that only the shown columns below bind fields of
    // their own.
    for (int k = 1; k <= 30; ++k)
        detail.Control(k).DataField = 0;
    double x = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ReportPrintColumn& c = columns[i];
        const double w = c.Width;
        if (w == 0)
            continue;
        // The slot follows the column's index, not its shown position, so a 31st column throws
        // even when earlier columns are hidden.
        const int slot = int(i) + 1;
        if (slot > ColumnSlots)
            throw vb::VbError(ReportSlotMissing, QStringLiteral("下标越界"));

        // Frame control slot + 30 is the header cell's border; `frames` comes from the BGX line.
        header.Control(slot + 30).Place(x, headerTop, w, headerHeight, frames);

        ReportControl& label = header.Control(slot);
        label.FontName = headerFont.Name;
        label.FontSize = headerFont.Size;
        label.Caption = c.Title;
        const double tw = print::TwipsTextWidth(headerFont.Name, headerFont.Size, c.Title);
        const double th = print::TwipsTextHeight(headerFont.Name, headerFont.Size);
        // A caption that fits is centred in its column, and also vertically when the font is not
        // taller than the row; e.g. tw 400 in w 1000 starts 300 twips in.
        if (tw <= w) {
            label.Width = tw + MmToTwips(1);
            label.Left = x + (w - tw) / 2;
            if (th <= headerHeight) {
                label.Top = headerTop + (headerHeight - th) / 2;
                label.Height = th;
            } else {
                label.Top = headerTop;
                label.Height = headerHeight;
            }
        } else {
            // too wide for its column: the column's width from 1 mm in, wrapped inside
            label.Width = w;
            label.Left = x + MmToTwips(1);
            // The caption then starts 3 mm below the company line, 1 mm lower than the header
            // row's top, and is 3 mm shorter than the row.
            label.Top = company.Top + company.Height + MmToTwips(3);
            label.Height = headerHeight - MmToTwips(3);
        }
        label.Visible = true;

        detail.Control(slot + 30).Place(x, 0, w, bodyHeight, frames);

        ReportControl& cell = detail.Control(slot);
        // Detail cell i + 1 reads field i of each record, so the record's fields must come in the
        // columns' order.
        cell.DataField = int(i);
        cell.Alignment = FieldTypeAlignment(c.FieldType);
        cell.FontName = bodyFont.Name;
        cell.FontSize = bodyFont.Size;
        cell.Width = w - MmToTwips(1);
        cell.Left = x + 28;   // 0.5 mm
        // A line that fits is centred in the row; its height adds half the spare room plus 10
        // twips below it.
        if (lineHeight <= bodyHeight) {
            cell.Top = (bodyHeight - lineHeight) / 2;
            cell.Height = lineHeight + (bodyHeight - lineHeight) / 2 + 10;
        } else {
            cell.Top = 0;
            cell.Height = bodyHeight;
        }
        cell.Visible = true;

        if (totals) {
            // Two stacked frames per column: Shape(60 + slot) in the first footer row and Shape(90
            // + slot) in the second; e.g. slot 1 uses Shape61, Shape91 and Label38.
            for (int row = 0; row < 2; ++row)
                footer.Control(QStringLiteral("Shape%1").arg(60 + row * 30 + slot)).Place(x, row * bodyHeight, w, bodyHeight, frames);
            ReportControl& sum = footer.Control(QStringLiteral("Label%1").arg(37 + slot));
            sum.FontName = bodyFont.Name;
            sum.FontSize = bodyFont.Size;
            sum.Caption = c.Total;
            sum.Width = w - MmToTwips(2);
            sum.Left = x + MmToTwips(1);
            // The 合计 caption takes alignment 2, and every other total takes alignment 1.
            sum.Alignment = c.Total == QStringLiteral("合计") ? 2 : 1;
            const double sh = print::TwipsTextHeight(bodyFont.Name, bodyFont.Size);
            if (sh <= bodyHeight) {
                // The totals label sits in the second footer row, centred in it when the font
                // fits.
                sum.Top = bodyHeight + (bodyHeight - sh) / 2;
                sum.Height = sh;
            } else {
                sum.Top = bodyHeight;
                sum.Height = bodyHeight;
            }
            sum.Visible = true;
        }
        // The next column starts at this one's right edge rounded to a whole twip; e.g. 0 + 720.5
        // gives 720.
        x = evenRound(x + w);
    }

    // The operator and date lines sit 3 mm below the detail band, or 3 mm below the two footer
    // rows when totals print.
    const double footTop = MmToTwips(3) + (totals ? 2 * bodyHeight : 0);
    ReportControl& op = footer.Control(QStringLiteral("Label32"));
    SetExtentCaption(op, QStringLiteral("操作员：") + facts.Operator, Song, smallSize);
    op.Left = 0;
    op.Top = footTop;
    op.Visible = shown(settings, "CZY");
    ReportControl& date = footer.Control(QStringLiteral("Label34"));
    SetExtentCaption(date, PrintDateCaption(facts.Today), Song, smallSize);
    // The date line ends at the table's right edge; when the date is wider than the table, its
    // left is clamped to 0.
    date.Left = std::max(0.0, tableWidth - date.Width);
    date.Top = footTop;
    date.Visible = shown(settings, "DYSJ");

    report.FitSections();
    // the company line keeps its height when hidden
    header.Height = std::max(header.Height, company.Top + company.Height);
    // the rows follow each other at the row height, so that their frames join
    detail.Height = bodyHeight;
    return tableWidth;
}
