#pragma once
// The page printer: the program's one drawing printer, with VB's Printer object behaviour.
// Positions are twips (1/1440 inch) from the top-left corner of the printable area; the
// document begins with the first thing drawn and goes to the printer at EndDoc.
//
//   PagePrinter& p = Printer();
//   p.FontName = "宋体"; p.FontSize = 12; p.FontBold = true;
//   p.CurrentX = MmToTwips(10); p.CurrentY = 0;
//   p.Print("进货单");                 // the text, then the next line at the left edge
//   p.Print("数量：", false);          // the position stays after the text
//   p.EndDoc();
//
// Where the document goes is decided when it begins, by the kind of target DeviceName names
// (see rawprinter.h): a CUPS queue prints through the printing system with the paper and
// orientation set here (a queue that the printing system does not know is not ready); every
// other target, a direct printer or a queue reached through lp alone, receives the document as
// PDF through its raw job. A printing text
// that leaves no room on the page below starts a new page first, as the printer driver does.
//
// Fonts are named as the print settings name them ("宋体", "黑体"); the faces of this machine
// with their proportions stand in for them (WenQuanYi Zen Hei Mono for 宋体 and its kin,
// WenQuanYi Zen Hei for 黑体).
//
// Seams: SetRecorder makes the printer record every text and line it draws (page, position,
// font); with a recorder and no PDF file set, nothing is printed at all (the recording
// printer of the tests). SetPdfFile sends the documents to a PDF file in place of the device.
#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace print {

// One thing drawn, as the recorder keeps it.
struct PageItem {
    enum Kind { Text, Line };
    Kind kind = Text;
    int document = 1;   // 1 for the first document since the recorder was set
    int page = 1;       // 1-based, within the document
    double x = 0;       // twips: the text's top-left corner, or the line's start
    double y = 0;
    double x2 = 0;      // Line: the end
    double y2 = 0;
    QString text;
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
};

class PageRecording {
public:
    std::vector<PageItem> items;
    int documents = 0;              // documents ended with EndDoc
    std::vector<int> pagesPerDocument;

    // The texts of a page of a document, in drawing order.
    QStringList texts(int page = 1, int document = 1) const;
    // The texts of every page, each page's texts joined by " " and pages in order.
    QStringList pageTexts(int document = 1) const;
    const PageItem* find(const QString& text, int document = 1) const;
    void clear() { *this = PageRecording(); }
};

class PagePrinter {
public:
    PagePrinter();
    ~PagePrinter();
    PagePrinter(const PagePrinter&) = delete;
    PagePrinter& operator=(const PagePrinter&) = delete;

    // The printer the next document goes to.
    QString DeviceName() const { return deviceName_; }
    void SetDeviceName(const QString& name) { deviceName_ = name; }

    // Paper: the printer paper code (9 A4, ..., 256 a size of its own) with its size in
    // millimetres, and the orientation code (1 portrait, 2 landscape).
    int PaperSize() const { return paperCode_; }
    double PaperWidthMm() const { return paperWidthMm_; }
    double PaperHeightMm() const { return paperHeightMm_; }
    void SetPaper(int code, double widthMm, double heightMm);
    int Orientation() const { return orientation_; }
    void SetOrientation(int code);

    // The page's width and height in twips, as oriented.
    int Width() const;
    int Height() const;

    double CurrentX = 0;
    double CurrentY = 0;
    QString FontName = QStringLiteral("宋体");
    double FontSize = 9;
    bool FontBold = false;
    bool FontItalic = false;

    // Widths and heights in twips in the current font.
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text = QStringLiteral("A")) const;
    // The average character width of the current font: the width of a column.
    double AverageCharWidth() const;

    // Prints the text at the current position; with endLine the position then moves to the
    // left edge of the next line, else it stays just after the text.
    void Print(const QString& text, bool endLine = true);
    // A line from (x1, y1) to (x2, y2) in the current pen (one pixel).
    void Line(double x1, double y1, double x2, double y2);
    // Ends the page; the next output goes to a new page at the top-left corner.
    void NewPage();
    // The current page of the open document (1-based), 0 when none is open.
    int Page() const;
    bool DocumentOpen() const;

    // Ends the document and sends it. False when there was nothing to send it to or the
    // printer refused it; `error` then says why. Nothing drawn: nothing is sent, true.
    bool EndDoc(QString* error = nullptr);
    // Drops the open document; nothing is sent.
    void KillDoc();

    // Seams (see above). nullptr / "" switch them off.
    void SetRecorder(PageRecording* recorder)
    {
        recorder_ = recorder;
        recordedDocuments_ = 0;
    }
    void SetPdfFile(const QString& path) { pdfFile_ = path; }

private:
    struct Document;
    void begin();
    void newPageInDocument();

    QString deviceName_;
    int paperCode_ = 9;
    double paperWidthMm_ = 210;
    double paperHeightMm_ = 297;
    int orientation_ = 1;
    PageRecording* recorder_ = nullptr;
    QString pdfFile_;
    int recordedDocuments_ = 0;
    std::unique_ptr<Document> doc_;
};

// The font that draws a print font on any device whose unit is the twip (the face of this
// machine that stands in for `name`, the size in points times 20 as its pixel size).
QFont TwipsFont(const QString& name, double size, bool bold = false, bool italic = false);
// The width of a text in twips in that font.
double TwipsTextWidth(const QString& name, double size, const QString& text);
// The height of one line of the print font in twips, as the layouts of pages reckon it:
// measured on a sample text of Chinese and Latin glyphs with the font at the printer's
// resolution (600 dpi), so that a line fits its tallest glyphs in either script.
double TwipsTextHeight(const QString& name, double size);

// The program's page printer. It starts on the default printer of the machine (the CUPS
// default, else the first installed printer) with A4 paper, portrait.
PagePrinter& Printer();
// Puts the page printer back to its start: no document, default printer, A4, no seams.
void ResetPrinter();

} // namespace print
