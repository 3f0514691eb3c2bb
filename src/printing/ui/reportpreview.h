#pragma once
// The preview window of a banded page report (printing/pagereport.h): one page at a time at
// screen size, drawn as the printer would draw it, with 上一页, 下一页 and 关闭.
// It is shown modally through ShowModal, so the printout waits until the operator closes it.
#include "printing/pagereport.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // The report laid out on a page of the page printer's size.
    ReportPreview(const PageReport& report, QWidget* parent = nullptr);

    int PageCount() const { return pages_.Count(); }
    int CurrentPage() const { return current_; }
    void ShowPage(int page);
    // The page's marks, as drawn.
    std::vector<PageMark> Marks(int page) const;
    // Writes every page into a PDF file, as the window shows them. False when it cannot.
    bool SaveAsPdf(const QString& path) const;

    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* lblPage = nullptr;

private:
    const PageReport& report_;
    ReportPages pages_;
    double pageWidth_ = 0;
    double pageHeight_ = 0;
    int current_ = 1;
    QWidget* paper_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

// Shows the report in its preview window, modally. Runs the report through the page printer
// instead when `mode` is "打印": pages `fromPage` to `toPage`. Any other mode does nothing.
// False with the reason in `error` when the output failed.
bool ShowPageReport(const QString& mode, const PageReport& report, int fromPage, int toPage, QWidget* parent,
                    QString* error);
