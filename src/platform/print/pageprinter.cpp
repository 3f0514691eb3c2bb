#include "platform/print/pageprinter.h"

#include "platform/print/rawprinter.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace print {

namespace {

constexpr double TwipsPerMm = 1440.0 / 25.4;

// The font of the page printer in twips: the size in points times 20 as the pixel size, so
// that text measures and draws alike on every device and in the tests.
// The Windows faces the print settings name, by the face of this machine that has their
// proportions: 宋体 and its kin give a Latin letter half the width of a Chinese character,
// which the receipt layouts count on; 黑体 and 雅黑 are proportional.
QString machineFace(const QString& name)
{
    static const QStringList halfWidth{QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("仿宋"),
                                       QStringLiteral("仿宋_GB2312"), QStringLiteral("楷体"),
                                       QStringLiteral("楷体_GB2312"), QStringLiteral("SimSun"),
                                       QStringLiteral("NSimSun"), QStringLiteral("FangSong"), QStringLiteral("KaiTi")};
    static const QStringList proportional{QStringLiteral("黑体"), QStringLiteral("微软雅黑"),
                                          QStringLiteral("SimHei"), QStringLiteral("Microsoft YaHei")};
    const QString face = name.trimmed();
    if (halfWidth.contains(face, Qt::CaseInsensitive))
        return QStringLiteral("WenQuanYi Zen Hei Mono");
    if (proportional.contains(face, Qt::CaseInsensitive))
        return QStringLiteral("WenQuanYi Zen Hei");
    return face;
}

// The resolution the layouts measure lines at: that of the office printers pages go to.
constexpr int PrinterDpi = 600;

// The text a line's height is measured on: Chinese characters beside Latin capitals and
// descenders, so that the tallest glyphs of both scripts count, from whichever face draws them.
const QString LineSample = QStringLiteral("报表汉字Ag|Wy国");

// A paint device at the printer's resolution, for measuring only.
const QPaintDevice& printerResolutionDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMetre = int(std::lround(PrinterDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

} // namespace

QFont TwipsFont(const QString& name, double size, bool bold, bool italic)
{
    QFont f(machineFace(name));
    f.setPixelSize(std::max(1, int(std::lround(size * 20))));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

double TwipsTextWidth(const QString& name, double size, const QString& text)
{
    return QFontMetricsF(TwipsFont(name, size)).horizontalAdvance(text);
}

double TwipsTextHeight(const QString& name, double size)
{
    QFont font(machineFace(name));
    font.setPointSizeF(size > 0 ? size : 1);
    const QPaintDevice& device = printerResolutionDevice();
    const QFontMetricsF metrics(font, &device);
    return metrics.boundingRect(LineSample).height() * 1440.0 / device.logicalDpiY();
}

// ---- the recording --------------------------------------------------------------------------

QStringList PageRecording::texts(int page, int document) const
{
    QStringList out;
    for (const PageItem& i : items)
        if (i.kind == PageItem::Text && i.page == page && i.document == document)
            out << i.text;
    return out;
}

QStringList PageRecording::pageTexts(int document) const
{
    int last = 0;
    for (const PageItem& i : items)
        if (i.document == document)
            last = std::max(last, i.page);
    QStringList out;
    for (int p = 1; p <= last; ++p)
        out << texts(p, document).join(QLatin1Char(' '));
    return out;
}

const PageItem* PageRecording::find(const QString& text, int document) const
{
    for (const PageItem& i : items)
        if (i.kind == PageItem::Text && i.text == text && i.document == document)
            return &i;
    return nullptr;
}

// ---- the open document ----------------------------------------------------------------------

struct PagePrinter::Document {
    int page = 1;
    bool pageUsed = false;
    double printableHeight = 0;   // twips
    QString error;                // why the document cannot be printed ("" when it can)
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QPdfWriter> pdf;
    std::unique_ptr<QPrinter> printer;
    std::optional<PrinterTarget> rawTarget;   // a direct printer: the PDF goes there at the end
    QPainter painter;

    QPagedPaintDevice* device() const
    {
        if (pdf)
            return pdf.get();
        return printer.get();
    }
};

PagePrinter::PagePrinter() = default;
PagePrinter::~PagePrinter() { KillDoc(); }

void PagePrinter::SetPaper(int code, double widthMm, double heightMm)
{
    paperCode_ = code;
    if (widthMm > 0 && heightMm > 0) {
        paperWidthMm_ = widthMm;
        paperHeightMm_ = heightMm;
    }
}

void PagePrinter::SetOrientation(int code)
{
    if (code == 1 || code == 2)
        orientation_ = code;
}

int PagePrinter::Width() const
{
    const double mm = orientation_ == 2 ? paperHeightMm_ : paperWidthMm_;
    return int(std::lround(mm * TwipsPerMm));
}

int PagePrinter::Height() const
{
    const double mm = orientation_ == 2 ? paperWidthMm_ : paperHeightMm_;
    return int(std::lround(mm * TwipsPerMm));
}

double PagePrinter::TextWidth(const QString& text) const
{
    return QFontMetricsF(TwipsFont(FontName, FontSize, FontBold, FontItalic)).horizontalAdvance(text);
}

double PagePrinter::TextHeight(const QString&) const
{
    return QFontMetricsF(TwipsFont(FontName, FontSize, FontBold, FontItalic)).height();
}

double PagePrinter::AverageCharWidth() const
{
    return QFontMetricsF(TwipsFont(FontName, FontSize, FontBold, FontItalic)).averageCharWidth();
}

int PagePrinter::Page() const { return doc_ ? doc_->page : 0; }

bool PagePrinter::DocumentOpen() const { return doc_ != nullptr; }

void PagePrinter::begin()
{
    if (doc_)
        return;
    doc_ = std::make_unique<Document>();
    Document& d = *doc_;
    d.printableHeight = Height();

    const QPageSize size(QSizeF(paperWidthMm_, paperHeightMm_), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    const QPageLayout::Orientation orient =
        orientation_ == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;

    auto startPdf = [&](QPdfWriter* w) {
        w->setResolution(1440);
        w->setPageLayout(QPageLayout(size, orient, QMarginsF(0, 0, 0, 0)));
        w->setCreator(QStringLiteral("shopdesk"));
        if (!d.painter.begin(w))
            d.error = QStringLiteral("无法生成打印文档");
    };

    if (!pdfFile_.isEmpty()) {
        d.pdf = std::make_unique<QPdfWriter>(pdfFile_);
        startPdf(d.pdf.get());
        return;
    }
    if (recorder_)
        return;   // the recording printer: nothing goes out

    const auto target = PrinterCatalog::Resolve(deviceName_);
    if (!target) {
        d.error = deviceName_.trimmed().isEmpty() ? QStringLiteral("系统未安装打印机")
                                                  : QStringLiteral("打印机“%1”不存在").arg(deviceName_);
        return;
    }
    // Every target but a queue of the printing system takes the document as PDF through its raw
    // job: a direct printer, and a queue reached through lp alone.
    if (target->Kind != TargetKind::Cups) {
        d.rawTarget = target;
        d.buffer = std::make_unique<QBuffer>();
        d.buffer->open(QIODevice::WriteOnly);
        d.pdf = std::make_unique<QPdfWriter>(d.buffer.get());
        startPdf(d.pdf.get());
        return;
    }
    // A queue of the printing system prints through it, with the paper and orientation set here.
    // Qt puts the default printer (or a PDF without a file) in place of a queue it does not
    // know, so such a queue is not ready: the document never goes to another printer.
    const QString notReady = QStringLiteral("打印机“%1”未准备好").arg(target->Address);
    const QPrinterInfo queue = QPrinterInfo::printerInfo(target->Address);
    if (queue.isNull()) {
        d.error = notReady;
        return;
    }
    d.printer = std::make_unique<QPrinter>(queue, QPrinter::HighResolution);
    d.printer->setPageLayout(QPageLayout(size, orient, QMarginsF(0, 0, 0, 0)));
    if (!d.printer->isValid() || d.printer->outputFormat() != QPrinter::NativeFormat
        || d.printer->printerName() != target->Address || !d.painter.begin(d.printer.get())) {
        d.error = notReady;
        return;
    }
    const double scale = d.printer->resolution() / 1440.0;
    d.painter.scale(scale, scale);
    d.printableHeight = d.printer->pageRect(QPrinter::DevicePixel).height() / scale;
}

void PagePrinter::newPageInDocument()
{
    Document& d = *doc_;
    if (d.painter.isActive())
        d.device()->newPage();
    ++d.page;
    d.pageUsed = false;
    CurrentX = 0;
    CurrentY = 0;
}

void PagePrinter::Print(const QString& text, bool endLine)
{
    begin();
    const QFont font = TwipsFont(FontName, FontSize, FontBold, FontItalic);
    const QFontMetricsF fm(font);
    // No room left on the page for this line: the driver starts a new page.
    if (doc_->pageUsed && CurrentY + fm.height() > doc_->printableHeight) {
        const double x = CurrentX;
        newPageInDocument();
        CurrentX = x;
    }
    if (!text.isEmpty()) {
        if (doc_->painter.isActive()) {
            doc_->painter.setFont(font);
            doc_->painter.setPen(Qt::black);
            doc_->painter.drawText(QPointF(CurrentX, CurrentY + fm.ascent()), text);
        }
        if (recorder_) {
            PageItem item;
            item.kind = PageItem::Text;
            item.document = recordedDocuments_ + 1;
            item.page = doc_->page;
            item.x = CurrentX;
            item.y = CurrentY;
            item.text = text;
            item.fontName = FontName;
            item.fontSize = FontSize;
            item.bold = FontBold;
            item.italic = FontItalic;
            recorder_->items.push_back(item);
        }
    }
    doc_->pageUsed = true;
    if (endLine) {
        CurrentX = 0;
        CurrentY += fm.height();
    } else {
        CurrentX += fm.horizontalAdvance(text);
    }
}

void PagePrinter::Line(double x1, double y1, double x2, double y2)
{
    begin();
    if (doc_->painter.isActive()) {
        doc_->painter.setPen(QPen(Qt::black, 0));
        doc_->painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    if (recorder_) {
        PageItem item;
        item.kind = PageItem::Line;
        item.document = recordedDocuments_ + 1;
        item.page = doc_->page;
        item.x = x1;
        item.y = y1;
        item.x2 = x2;
        item.y2 = y2;
        recorder_->items.push_back(item);
    }
    doc_->pageUsed = true;
    CurrentX = x2;
    CurrentY = y2;
}

void PagePrinter::NewPage()
{
    begin();
    newPageInDocument();
}

bool PagePrinter::EndDoc(QString* error)
{
    if (!doc_)
        return true;
    std::unique_ptr<Document> d = std::move(doc_);
    CurrentX = 0;
    CurrentY = 0;
    if (recorder_) {
        ++recordedDocuments_;
        recorder_->documents = recordedDocuments_;
        recorder_->pagesPerDocument.push_back(d->page);
    }
    if (!d->error.isEmpty()) {
        if (error)
            *error = d->error;
        return false;
    }
    if (d->painter.isActive() && !d->painter.end()) {
        if (error)
            *error = QStringLiteral("打印文档没有送出");
        return false;
    }
    if (d->rawTarget) {
        d->pdf.reset();   // flushes the document into the buffer
        QString why;
        auto job = RawPrinter::Open(*d->rawTarget, QString(), &why);
        if (!job || !job->Write(d->buffer->data()) || !job->End()) {
            if (job)
                why = job->Error();
            if (error)
                *error = why;
            return false;
        }
    }
    return true;
}

void PagePrinter::KillDoc()
{
    if (!doc_)
        return;
    if (doc_->printer && doc_->painter.isActive())
        doc_->printer->abort();
    if (doc_->painter.isActive())
        doc_->painter.end();
    doc_.reset();
    CurrentX = 0;
    CurrentY = 0;
}

// ---- the program's page printer -------------------------------------------------------------

namespace {

std::unique_ptr<PagePrinter>& instance()
{
    static std::unique_ptr<PagePrinter> p;
    return p;
}

} // namespace

PagePrinter& Printer()
{
    std::unique_ptr<PagePrinter>& p = instance();
    if (!p) {
        p = std::make_unique<PagePrinter>();
        p->SetDeviceName(PrinterCatalog::DefaultPrinter());
    }
    return *p;
}

void ResetPrinter() { instance().reset(); }

} // namespace print
