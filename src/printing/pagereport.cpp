/*
 * Builds banded page reports from a five-section layout, splits their rows over pages, and turns
 * each page into text and frame marks for the page printer. Paginate only counts rows and heights:
 * it records each page's first row and row count, and the page that carries the report footer.
 * RenderPage then lays that one page's sections top to bottom, reading field text from the rows
 * callback, and cuts or wraps each text to its box and the right margin. PrintPageReport runs both
 * steps against the current printer's paper size and draws page after page as one document.
 * Controls are reached by 1-based number or by name, and a miss throws.
 */
#include "printing/pagereport.h"

#include "platform/print/pageprinter.h"
#include "platform/vbrt/vberror.h"

#include <algorithm>
#include <cmath>

namespace {

// VB's "Subscript out of range" and "Invalid procedure call or argument".
constexpr int ReportSubscriptError = 9;
constexpr int ReportArgumentError = 5;

[[noreturn]] void reportControlMissing(const QString& what)
{
    throw vb::VbError(ReportSubscriptError, QStringLiteral("报表中没有控件“%1”").arg(what));
}

// The longest start of `text` that fits `width` twips in the font.
QString cutToWidth(const QString& text, double width, const QString& font, double size)
{
    // The 0.5-twip slack stops rounding in the measured width from cutting off a text that fits
    // exactly.
    if (print::TwipsTextWidth(font, size, text) <= width + 0.5)
        return text;
    // The binary search keeps lo fitting and hi as the longest length not yet ruled out. For
    // "ABCDE" with three letters fitting: mid=3 fits so lo=3, then mid=4 does not so hi=3, and
    // "ABC" is returned.
    int lo = 0;
    int hi = int(text.size());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (print::TwipsTextWidth(font, size, text.left(mid)) <= width + 0.5)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(lo);
}

// The lines a label's caption takes in its box: broken where a line would pass the box,
// each line at least one character long.
QStringList wrapToWidth(const QString& text, double width, const QString& font, double size)
{
    QStringList lines;
    QString rest = text;
    while (!rest.isEmpty()) {
        QString line = cutToWidth(rest, width, font, size);
        // A first character wider than the box is still taken whole, so rest always shrinks and
        // the loop ends.
        if (line.isEmpty())
            line = rest.left(1);
        lines << line;
        rest = rest.mid(line.size());
    }
    // An empty caption still gives one empty line, so callers always get at least one line.
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

} // namespace

// ---- sections ------------------------------------------------------------------------------

ReportControl& ReportSection::Control(int number)
{
    // A number outside 1..size throws the same subscript error as a missing name, so a layout that
    // needs more slots than the template holds fails rather than printing part of itself.
    if (number < 1 || number > int(Controls.size()))
        reportControlMissing(QString::number(number));
    return Controls[size_t(number - 1)];
}

const ReportControl& ReportSection::Control(int number) const
{
    // The non-const lookup changes nothing, so the const overloads reuse it through const_cast.
    return const_cast<ReportSection*>(this)->Control(number);
}

ReportControl& ReportSection::Control(const QString& name)
{
    // Names match without regard to case, and the first control with that name wins.
    for (ReportControl& c : Controls)
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    reportControlMissing(name);
}

const ReportControl& ReportSection::Control(const QString& name) const
{
    return const_cast<ReportSection*>(this)->Control(name);
}

double ReportSection::ShownBottom() const
{
    // Hidden controls are skipped, so FitSections shrinks a section to 0 when none of its controls
    // is shown.
    double bottom = 0;
    for (const ReportControl& c : Controls)
        if (c.Visible)
            bottom = std::max(bottom, c.Top + c.Height);
    return bottom;
}

// ---- the report ----------------------------------------------------------------------------

ReportSection& PageReport::Section(int number)
{
    if (number < 1 || number > int(sections_.size()))
        throw vb::VbError(ReportArgumentError, QStringLiteral("报表中没有第%1节").arg(number));
    return sections_[size_t(number - 1)];
}

const ReportSection& PageReport::Section(int number) const
{
    return const_cast<PageReport*>(this)->Section(number);
}

void PageReport::FitSections()
{
    for (ReportSection& s : sections_)
        s.Height = s.ShownBottom();
}

ReportPages PageReport::Paginate(double pageHeight) const
{
    // body is the height left for sections between the margins and the page footer. For example, a
    // 16000-twip page with margins of 1000 each and no page footer gives 14000.
    const double body = pageHeight - TopMargin - BottomMargin - Section(PageFooter).Height;
    const double header = Section(PageHeader).Height;
    const double detail = Section(Detail).Height;
    const double footer = Section(ReportFooter).Height;
    // A data source without a Count callback, or one that reports a negative count, is treated as
    // having no rows.
    const int rows = Rows.Count ? std::max(0, Rows.Count()) : 0;

    ReportPages pages;
    int row = 0;
    // The first page also carries the report header. With a report header of 1000 and a page
    // header of 2000, used starts at 3000; with details 3000 high, rows 1–3 bring it to 12000, and
    // row 4 (15000 > 14000) opens page 2 with used reset to 2000.
    double used = Section(ReportHeader).Height + header;
    pages.FirstRow.push_back(0);
    pages.RowCount.push_back(0);
    while (row < rows) {
        // The RowCount check places a row on an empty page even when the detail alone is taller
        // than the body, so the loop always advances.
        if (pages.RowCount.back() > 0 && used + detail > body) {
            pages.FirstRow.push_back(row);
            pages.RowCount.push_back(0);
            used = header;
        }
        used += detail;
        ++pages.RowCount.back();
        ++row;
    }
    // The report footer gets an empty page of its own, starting at row count, only when it
    // overflows a page that has rows or is not the first; a report with no rows keeps its footer
    // on page 1 even when it does not fit.
    if (footer > 0 && used + footer > body && (pages.RowCount.back() > 0 || pages.Count() > 1)) {
        pages.FirstRow.push_back(rows);
        pages.RowCount.push_back(0);
    }
    // The report footer always goes on the last page, whether that page was added for it or not.
    pages.FooterPage = pages.Count();
    return pages;
}

std::vector<PageMark> PageReport::RenderPage(int page, const ReportPages& pages, double pageWidth) const
{
    std::vector<PageMark> marks;
    if (page < 1 || page > pages.Count())
        return marks;
    const double right = pageWidth - RightMargin;
    const QString pageNo = QString::number(page);
    const QString pageCount = QString::number(pages.Count());

    // The report header, the page header and the report footer are placed with row 0, so a text
    // field in them reads the first data row.
    auto place = [&](const ReportSection& section, double top, int row) {
        const size_t from = marks.size();
        for (const ReportControl& c : section.Controls) {
            if (!c.Visible)
                continue;
            const double left = LeftMargin + c.Left;
            // Positions are offsets from the left margin. A control whose left edge is already
            // past the right margin is dropped, and one that starts inside is narrowed to end at
            // the margin.
            if (left >= right)
                continue;   // past the right margin: cut
            if (c.Type == ReportControl::Shape) {
                PageMark m;
                m.Type = PageMark::FrameMark;
                m.Left = left;
                m.Top = top + c.Top;
                m.Width = std::min(c.Width, right - left);
                m.Height = c.Height;
                marks.push_back(m);
                continue;
            }
            QString text = c.Caption;
            if (c.Type == ReportControl::TextField)
                text = Rows.Text ? Rows.Text(row, c.DataField) : QString();
            else if (text == QStringLiteral("%p"))
                text = pageNo;
            else if (text == QStringLiteral("%P"))
                text = pageCount;
            if (text.isEmpty())
                continue;
            // The box is narrowed to the right margin and never goes below 0, so a box that
            // shrinks to nothing cuts every text to nothing.
            const double boxWidth = std::max(0.0, std::min(c.Width, right - left));
            const double lineHeight = print::TwipsTextHeight(c.FontName, c.FontSize);
            const QStringList lines = c.Type == ReportControl::Label
                                          ? wrapToWidth(text, boxWidth, c.FontName, c.FontSize)
                                          : QStringList{cutToWidth(text, boxWidth, c.FontName, c.FontSize)};
            double y = top + c.Top;
            for (int i = 0; i < lines.size(); ++i) {
                // a wrapped caption keeps to its box; its first line always shows
                if (i > 0 && y + lineHeight > top + c.Top + c.Height + 0.5)
                    break;
                const double w = print::TwipsTextWidth(c.FontName, c.FontSize, lines[i]);
                double x = left;
                // Right and centred alignment place the text within the box. The next clamp keeps
                // a text wider than the box from starting left of the box's edge.
                if (c.Alignment == 1)
                    x = left + boxWidth - w;
                else if (c.Alignment == 2)
                    x = left + (boxWidth - w) / 2;
                PageMark m;
                m.Type = PageMark::TextMark;
                m.Left = std::max(left, x);
                m.Top = y;
                m.Width = w;
                m.Height = lineHeight;
                m.Text = lines[i];
                m.FontName = c.FontName;
                m.FontSize = c.FontSize;
                // Lines that were cut to nothing are not drawn, but they still take up their line
                // height.
                if (!m.Text.isEmpty())
                    marks.push_back(m);
                y += lineHeight;
            }
        }
        // a section's marks in reading order: by line, then from the left
        std::stable_sort(marks.begin() + qsizetype(from), marks.end(), [](const PageMark& a, const PageMark& b) {
            return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
        });
    };

    double top = TopMargin;
    // The report header shows only on page 1, above the page header, which matches the first-page
    // offset Paginate counted.
    if (page == 1) {
        place(Section(ReportHeader), top, 0);
        top += Section(ReportHeader).Height;
    }
    place(Section(PageHeader), top, 0);
    top += Section(PageHeader).Height;
    // The row range comes from Paginate's vectors. The page number was checked against
    // pages.Count() above, so the indexing stays in bounds.
    const int first = pages.FirstRow[size_t(page - 1)];
    const int count = pages.RowCount[size_t(page - 1)];
    for (int r = first; r < first + count; ++r) {
        place(Section(Detail), top, r);
        top += Section(Detail).Height;
    }
    if (page == pages.FooterPage)
        place(Section(ReportFooter), top, 0);
    return marks;
}

// ---- the template --------------------------------------------------------------------------

PageReport DataReport1()
{
    auto control = [](ReportControl::Kind kind, const QString& name, int alignment = 0,
                      const QString& caption = QString()) {
        ReportControl c;
        c.Type = kind;
        c.Name = name;
        c.Alignment = alignment;
        c.Caption = caption;
        return c;
    };
    PageReport r;
    // The template's controls are pushed in a fixed order. That order gives the 1-based numbers
    // printouts use with Control(int), so inserting or moving one here shifts every later number.
    ReportSection& header = r.Section(PageHeader);
    for (int i = 1; i <= 30; ++i)
        header.Controls.push_back(control(ReportControl::Label, QStringLiteral("Label%1").arg(i), 2));
    for (int i = 31; i <= 60; ++i)
        header.Controls.push_back(control(ReportControl::Shape, QStringLiteral("Shape%1").arg(i)));
    header.Controls.push_back(control(ReportControl::Label, QStringLiteral("txtBT"), 2));
    header.Controls.push_back(control(ReportControl::Label, QStringLiteral("Label31")));
    header.Controls.push_back(control(ReportControl::Label, QStringLiteral("lblPage"), 0, QStringLiteral("第")));
    header.Controls.push_back(control(ReportControl::Label, QStringLiteral("Label36"), 0, QStringLiteral("页 共")));
    header.Controls.push_back(control(ReportControl::Label, QStringLiteral("Label37"), 0, QStringLiteral("页")));
    header.Controls.push_back(control(ReportControl::Label, QStringLiteral("Label33"), 2, QStringLiteral("%p")));
    header.Controls.push_back(control(ReportControl::Label, QStringLiteral("Label35"), 2, QStringLiteral("%P")));

    ReportSection& detail = r.Section(Detail);
    for (int i = 1; i <= 30; ++i)
        detail.Controls.push_back(control(ReportControl::TextField, QStringLiteral("Text%1").arg(i)));
    for (int i = 1; i <= 30; ++i)
        detail.Controls.push_back(control(ReportControl::Shape, QStringLiteral("Shape%1").arg(i)));

    ReportSection& footer = r.Section(ReportFooter);
    footer.Controls.push_back(control(ReportControl::Label, QStringLiteral("Label32")));
    footer.Controls.push_back(control(ReportControl::Label, QStringLiteral("Label34")));
    for (int i = 38; i <= 67; ++i)
        footer.Controls.push_back(control(ReportControl::Label, QStringLiteral("Label%1").arg(i)));
    for (int i = 61; i <= 120; ++i)
        footer.Controls.push_back(control(ReportControl::Shape, QStringLiteral("Shape%1").arg(i)));
    return r;
}

std::vector<double> ChainLeftwards(double right, const std::vector<double>& widths)
{
    std::vector<double> lefts(widths.size());
    double edge = right;
    // The loop walks from the last width to the first, each piece ending where the next begins.
    // For widths {200, 300, 400} and right 5000, the left edges are {4100, 4300, 4600}.
    for (size_t i = widths.size(); i-- > 0;) {
        edge -= widths[i];
        lefts[i] = edge;
    }
    return lefts;
}

// ---- output --------------------------------------------------------------------------------

void DrawPageMarks(const std::vector<PageMark>& marks)
{
    print::PagePrinter& p = print::Printer();
    for (const PageMark& m : marks) {
        if (m.Type == PageMark::FrameMark) {
            // A frame is drawn as its four edges, clockwise from the top-left corner.
            p.Line(m.Left, m.Top, m.Left + m.Width, m.Top);
            p.Line(m.Left + m.Width, m.Top, m.Left + m.Width, m.Top + m.Height);
            p.Line(m.Left + m.Width, m.Top + m.Height, m.Left, m.Top + m.Height);
            p.Line(m.Left, m.Top + m.Height, m.Left, m.Top);
            continue;
        }
        p.FontName = m.FontName;
        p.FontSize = m.FontSize;
        // Bold and italic are reset for each text mark, because marks carry no style and the
        // printer keeps whatever the previous drawing left set.
        p.FontBold = false;
        p.FontItalic = false;
        p.CurrentX = m.Left;
        p.CurrentY = m.Top;
        p.Print(m.Text, false);
    }
}

bool PrintPageReport(const PageReport& report, int fromPage, int toPage, QString* error)
{
    print::PagePrinter& p = print::Printer();
    const ReportPages pages = report.Paginate(p.Height());
    // The requested range is clamped to the real pages: with 3 pages, 2 to 9 prints pages 2–3,
    // while 5 to 9 leaves first (5) past last (3) and fails.
    const int first = std::max(1, fromPage);
    const int last = std::min(pages.Count(), toPage);
    if (first > last) {
        if (error)
            *error = QStringLiteral("指定的打印页不存在");
        return false;
    }
    for (int page = first; page <= last; ++page) {
        // A new page starts before every page but the first, so the range prints as one document
        // with no blank leading page.
        if (page > first)
            p.NewPage();
        DrawPageMarks(report.RenderPage(page, pages, p.Width()));
    }
    return p.EndDoc(error);
}

// ---- shared pieces -------------------------------------------------------------------------

void SetExtentCaption(ReportControl& label, const QString& caption, const QString& fontName, double fontSize,
                      double extraWidth)
{
    label.Caption = caption;
    label.FontName = fontName;
    label.FontSize = fontSize;
    label.Width = print::TwipsTextWidth(fontName, fontSize, caption) + extraWidth;
    label.Height = print::TwipsTextHeight(fontName, fontSize);
}

int FieldTypeAlignment(int fieldType)
{
    switch (fieldType) {
    // These ADO type codes decide alignment for every column built from a field; a number type
    // left out of this list prints left-aligned.
    case 2: case 3: case 4: case 5: case 6: case 17: case 20: case 131: return 1;
    case 7: return 2;
    default: return 0;
    }
}

QString PrintDateCaption(const QDate& date)
{
    return QStringLiteral("打印日期：%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}
