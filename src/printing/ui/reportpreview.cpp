/*
 * Shows a PageReport on screen one page at a time and can write it to PDF, using the current
 * printer's page size in twips. ReportPreview splits the report into pages once, when it is built.
 * PaperWidget asks it for the current page's marks on every repaint, and paintMarks draws them:
 * scaled down to pixels for the screen, or unscaled on a 1440-dpi PDF device. ShowPageReport picks
 * preview or printing by mode.
 */
#include "printing/ui/reportpreview.h"

#include "platform/print/pageprinter.h"
#include "platform/ui/modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Screen pixels per twip at the preview's scale.
constexpr double PreviewScale = 96.0 / 1440.0;

// A pen width of 0 is cosmetic, so frames stay one device pixel wide at any scale. Every mark type
// other than FrameMark is drawn as text.
void paintMarks(QPainter& painter, const std::vector<PageMark>& marks)
{
    painter.setPen(QPen(Qt::black, 0));
    for (const PageMark& m : marks) {
        if (m.Type == PageMark::FrameMark) {
            painter.drawRect(QRectF(m.Left, m.Top, m.Width, m.Height));
            continue;
        }
        const QFont font = print::TwipsFont(m.FontName, m.FontSize);
        painter.setFont(font);
        // Top is the top of the text, so the baseline is placed one font ascent lower.
        painter.drawText(QPointF(m.Left, m.Top + QFontMetricsF(font).ascent()), m.Text);
    }
}

// A white sheet of fixed size. marks_ is called again on every paint, so after the page changes a
// plain update() is enough to show the new page.
class PaperWidget : public QWidget {
public:
    PaperWidget(std::function<std::vector<PageMark>()> marks, QSize size, QWidget* parent)
        : QWidget(parent), marks_(std::move(marks))
    {
        setFixedSize(size);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Example: a 12240-twip width becomes 12240 × 96 / 1440 = 816 pixels.
        painter.scale(PreviewScale, PreviewScale);
        paintMarks(painter, marks_());
    }

private:
    std::function<std::vector<PageMark>()> marks_;
};

} // namespace

ReportPreview::ReportPreview(const PageReport& report, QWidget* parent) : QDialog(parent), report_(report)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(report.Caption);
    const print::PagePrinter& printer = print::Printer();
    pageWidth_ = printer.Width();
    pageHeight_ = printer.Height();
    // Pages are cut only here, from the printer's height at the time of construction.
    pages_ = report_.Paginate(pageHeight_);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    cmdPrevious = new QPushButton(QStringLiteral("上一页"), this);
    cmdNext = new QPushButton(QStringLiteral("下一页"), this);
    lblPage = new QLabel(this);
    cmdClose = new QPushButton(QStringLiteral("关闭"), this);
    bar->addWidget(cmdPrevious);
    bar->addWidget(cmdNext);
    bar->addWidget(lblPage);
    bar->addStretch();
    bar->addWidget(cmdClose);
    layout->addLayout(bar);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(scroll_);
    paper_ = new PaperWidget([this] { return Marks(current_); },
                             QSize(int(pageWidth_ * PreviewScale), int(pageHeight_ * PreviewScale)), scroll_);
    scroll_->setWidget(paper_);
    connect(cmdPrevious, &QPushButton::clicked, this, [this] { ShowPage(current_ - 1); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { ShowPage(current_ + 1); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(int(pageWidth_ * PreviewScale) + 60, 700);
    // This runs last because ShowPage uses lblPage, the buttons and paper_.
    ShowPage(1);
}

void ReportPreview::ShowPage(int page)
{
    // With no pages, current_ stays 1 and both buttons are disabled; the label then reads 第 1 页 共
    // 0 页.
    current_ = std::clamp(page, 1, std::max(1, pages_.Count()));
    lblPage->setText(QStringLiteral("第 %1 页 共 %2 页").arg(current_).arg(pages_.Count()));
    cmdPrevious->setEnabled(current_ > 1);
    cmdNext->setEnabled(current_ < pages_.Count());
    paper_->update();
}

std::vector<PageMark> ReportPreview::Marks(int page) const { return report_.RenderPage(page, pages_, pageWidth_); }

bool ReportPreview::SaveAsPdf(const QString& path) const
{
    QPdfWriter pdf(path);
    // At 1440 dpi one device unit is one twip, so marks are drawn without scaling. The page size
    // in millimetres is twips / 1440 × 25.4; for example, 12240 twips gives 215.9 mm.
    pdf.setResolution(1440);
    pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(pageWidth_ / 1440.0 * 25.4, pageHeight_ / 1440.0 * 25.4),
                                            QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    for (int page = 1; page <= pages_.Count(); ++page) {
        // The writer already has its first page open, so only later pages need newPage.
        if (page > 1)
            pdf.newPage();
        paintMarks(painter, Marks(page));
    }
    return painter.end();
}

bool ShowPageReport(const QString& mode, const PageReport& report, int fromPage, int toPage, QWidget* parent,
                    QString* error)
{
    if (mode == QStringLiteral("预览")) {
        // the window draws from the caller's report: it goes before the report does
        QPointer<ReportPreview> preview = new ReportPreview(report, parent);
        // The QPointer becomes null if the dialog is destroyed while it is modal, and deleting
        // null does nothing.
        ShowModal(preview);
        delete preview.data();
        return true;
    }
    if (mode == QStringLiteral("打印"))
        return PrintPageReport(report, fromPage, toPage, error);
    // Any other mode does nothing and still returns true. error is passed on only in the print
    // path.
    return true;
}
