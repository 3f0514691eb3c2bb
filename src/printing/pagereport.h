#pragma once
// The banded page report: the one page layout that the report printouts (the stock summary,
// the report windows, the lists) place their controls on, paginate and print or preview.
//
// A report has five sections, numbered in their order: 1 the report header (once, before the
// first row), 2 the page header (at the top of every page), 3 the detail (once per row of the
// data source), 4 the page footer (at the foot of every page) and 5 the report footer (once,
// after the last row). Every control of a section sits at a place of its own, in twips from
// the left margin and from the top of its section; a control is a label (a caption), a text
// field (a field of the current row) or a rectangle (a frame). The template DataReport1()
// holds every control the printouts use, all hidden; a printout shows and places those it
// needs. A control asked for by a number or name the template lacks throws vb::VbError, so a
// layout that needs more than the template's 30 column slots fails as a whole.
//
// Captions "%p" and "%P" print the page number and the page count. The rows are read from
// the data source as the pages that show them are drawn.
//
//   PageReport r = DataReport1();
//   r.Rows = ...;                                    // the data source
//   r.Section(PageHeader).Control(61) = ...;         // place the controls
//   r.FitSections();
//   const ReportPages pages = r.Paginate(pageHeightTwips);
//   for (const PageMark& m : r.RenderPage(1, pages, pageWidthTwips)) ...
#include <QDate>
#include <QString>
#include <functional>
#include <vector>

struct ReportControl {
    enum Kind { Label, TextField, Shape };
    Kind Type = Label;
    QString Name;
    bool Visible = false;
    QString Caption;
    QString FontName = QStringLiteral("宋体");
    double FontSize = 9;
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    int Alignment = 0;   // 0 left, 1 right, 2 centred
    int DataField = 0;   // text field: the 0-based field of the data source it prints

    // Puts the control at that place and size and shows or hides it.
    void Place(double left, double top, double width, double height, bool visible)
    {
        Left = left;
        Top = top;
        Width = width;
        Height = height;
        Visible = visible;
    }
};

class ReportSection {
public:
    double Height = 0;
    std::vector<ReportControl> Controls;

    // The control at `number` (1-based). Throws vb::VbError when there is none.
    ReportControl& Control(int number);
    const ReportControl& Control(int number) const;
    // The control of that name. Throws vb::VbError when there is none.
    ReportControl& Control(const QString& name);
    const ReportControl& Control(const QString& name) const;
    // The lowest bottom edge (top + height) of the shown controls, 0 when none is shown.
    double ShownBottom() const;
};

enum ReportSectionNumber { ReportHeader = 1, PageHeader, Detail, PageFooter, ReportFooter };

// The rows a report prints: their number and the text of a field (Null as "").
struct ReportRows {
    std::function<int()> Count;
    std::function<QString(int row, int field)> Text;
};

// Where each page begins, as the pagination found it.
struct ReportPages {
    std::vector<int> FirstRow;   // per page, the first data row on it
    std::vector<int> RowCount;   // per page, the rows on it
    int FooterPage = 1;          // the page that carries the report footer
    int Count() const { return int(FirstRow.size()); }
};

// One thing a page shows, in twips from the page's top-left corner (margins included).
struct PageMark {
    enum Kind { TextMark, FrameMark };
    Kind Type = TextMark;
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    QString Text;          // Text: one line, already cut to the box and the page
    QString FontName;
    double FontSize = 0;
};

class PageReport {
public:
    QString Caption = QStringLiteral("报表打印");
    double LeftMargin = 0;
    double RightMargin = 0;
    double TopMargin = 0;
    double BottomMargin = 0;
    ReportRows Rows;

    ReportSection& Section(int number);   // 1 to 5; throws vb::VbError otherwise
    const ReportSection& Section(int number) const;

    // Makes every section as tall as its shown controls need (the lowest bottom edge).
    void FitSections();

    // Splits the rows over pages of `pageHeight` twips (the paper's height): the report
    // header and the page header at the top of the first page, the page header at the top
    // of every following one, the page footer at the foot of each, the report footer after
    // the last row, on a page of its own when the last page has no room left for it. A page
    // takes at least one row, however tall the detail.
    ReportPages Paginate(double pageHeight) const;

    // What page `page` (1-based) shows on a page `pageWidth` twips wide: the shown controls
    // of its sections with the rows of the page read from the data source. A label wider than
    // its box wraps inside the box; a field's text is cut at its box; anything beyond the
    // right margin is cut there.
    std::vector<PageMark> RenderPage(int page, const ReportPages& pages, double pageWidth) const;

private:
    std::vector<ReportSection> sections_ = std::vector<ReportSection>(5);
};

// The shared template: every section empty and 0 high, every control hidden.
//   page header: 1–30 labels Label1–Label30 (centred), 31–60 rectangles Shape31–Shape60,
//     61 the title txtBT (centred), 62 Label31 (the company line), 63–67 the page-number
//     pieces lblPage "第", Label36 "页 共", Label37 "页", Label33 "%p" (centred),
//     Label35 "%P" (centred)
//   detail: 1–30 text fields Text1–Text30, 31–60 rectangles Shape1–Shape30
//   report footer: Label32 (operator), Label34 (print date), the totals labels Label38–
//     Label67 and the rectangles Shape61–Shape120 (the first row's frames, then the second's)
PageReport DataReport1();

// The positions of the page-number pieces "第", "%p", "页 共", "%P", "页", chained leftwards
// so that the last ends at `right`: each piece's left edge, in that order.
std::vector<double> ChainLeftwards(double right, const std::vector<double>& widths);

// Prints pages `fromPage` to `toPage` of the report on the page printer (print::Printer()),
// paginated on its paper, as one document; a range past the last page prints up to the last.
// False with the reason in `error` when the printer did not take the document or the range
// holds no page.
bool PrintPageReport(const PageReport& report, int fromPage, int toPage, QString* error);
// Draws the marks of one page on the page printer at its current page.
void DrawPageMarks(const std::vector<PageMark>& marks);

// ---- pieces the printouts share ------------------------------------------------------------

// Sets the label's font and caption and sizes it to the caption's extent (its width plus
// `extraWidth`, one line high).
void SetExtentCaption(ReportControl& label, const QString& caption, const QString& fontName, double fontSize,
                      double extraWidth = 0);
// The alignment of a field of an ADO type: right for the numbers (2, 3, 4, 5, 6, 17, 20, 131),
// centred for a date (7), left for anything else.
int FieldTypeAlignment(int fieldType);
// "打印日期：" and the date as 2008年3月5日 (no leading zeros).
QString PrintDateCaption(const QDate& date);
