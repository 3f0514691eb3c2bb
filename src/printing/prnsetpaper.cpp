/*
 * Holds the program's paper table and makes a printer, paper and orientation current on the shared
 * page printer. FindPaper looks papers up by code and FindPaperForm by exact size. PrnSetPaper
 * checks that printers exist, resolves the requested name against the installed list and picks a
 * paper code and size, and only then sets the device, paper and orientation, in that order.
 * PrnSetPaperFromSetup reads O, P, W, H and PRN from a print settings text, taking the page
 * printer's current values as defaults, and passes them on.
 */
#include "printing/prnsetpaper.h"

#include "platform/print/pageprinter.h"
#include "platform/print/rawprinter.h"
#include "core/optiontext.h"
#include "platform/vbrt/vbrt.h"
#include "printing/printsetup.h"

#include <cmath>

const std::vector<PaperEntry>& PaperList()
{
    // Built once on first use. The order is the row order of the settings dialog (PaperRowForSize
    // returns indexes into it), and the custom entry must stay last.
    static const std::vector<PaperEntry> list{
        {QStringLiteral("A5 148 x 210 毫米"), 11, 148, 210},
        {QStringLiteral("A4 210 x 297 毫米"), 9, 210, 297},
        {QStringLiteral("A3 297 x 420 毫米"), 8, 297, 420},
        {QStringLiteral("B5 182 x 257 毫米"), 13, 182, 257},
        {QStringLiteral("B4 257 x 364 毫米"), 12, 257, 364},
        {QStringLiteral("16K 184 x 260 毫米"), 200, 184, 260},
        {QStringLiteral("8K 260 x 368 毫米"), 201, 260, 368},
        {QStringLiteral("241连续纸 241 x 280 毫米"), 202, 241, 280},
        {QStringLiteral("381连续纸 381 x 280 毫米"), 203, 381, 280},
        {QStringLiteral("75连续纸 75 x 120 毫米"), 204, 75, 120},
        {QStringLiteral("单据 98.6 x 190.5毫米"), 37, 98.6, 190.5},
        {QStringLiteral("单据 104.9 x 241.3 毫米"), 20, 104.9, 241.3},
        {QStringLiteral("单据 97 x 150.8 毫米"), 94, 97, 150.8},
        {QStringLiteral("单据 241 x 93 毫米"), 205, 241, 93},
        {QStringLiteral("自定义纸型"), 256, 0, 0},
    };
    return list;
}

const PaperEntry* FindPaper(int code)
{
    for (const PaperEntry& p : PaperList())
        if (p.Code == code)
            return &p;
    return nullptr;
}

int FindPaperForm(qint32 widthTenths, qint32 heightTenths)
{
    for (const PaperEntry& p : PaperList())
        if (p.Code < 200 && std::lround(p.WidthMm * 10) == widthTenths
            && std::lround(p.HeightMm * 10) == heightTenths)
            return p.Code;
    return 0;
}

namespace {

bool fail(WorkResult& notices, const QString& step)
{
    notices.Fail(step + QStringLiteral("\r\n"), QStringLiteral("设置打印机"));
    return false;
}

} // namespace

bool PrnSetPaper(qint16 orientation, qint16 paperCode, qint32 widthTenths, qint32 heightTenths,
                 QString& printerName, WorkResult& notices)
{
    // The installed list serves both the empty test and the case-insensitive name match below.
    const QStringList installed = print::PrinterCatalog::InstalledPrinters();
    if (installed.isEmpty())
        return fail(notices, QStringLiteral("系统未安装打印机！"));

    print::PagePrinter& printer = print::Printer();
    QString name = printer.DeviceName();
    // The default-printer name and "" skip the search; an unknown name keeps the current device
    // and adds no notice.
    if (printerName != DefaultPrinterName && !printerName.isEmpty()) {
        for (const QString& p : installed)
            if (p.toUpper() == printerName.toUpper()) {
                // The caller's spelling is kept, not the installed printer's letter case.
                name = printerName;
                break;
            }
    }
    // Written back so that the caller learns the printer actually used.
    printerName = name;

    // The paper: a printer paper of exactly that size, else a size of its own.
    int code = 0;
    double widthMm = widthTenths / 10.0;
    double heightMm = heightTenths / 10.0;
    // A given size wins over paperCode; only when either side is 0 or negative is the code looked
    // up.
    if (widthTenths > 0 && heightTenths > 0) {
        code = FindPaperForm(widthTenths, heightTenths);
        // No printer paper has the size, so it goes out as a size of its own with the given
        // millimetres.
        if (code == 0)
            code = 256;
    } else if (const PaperEntry* p = FindPaper(paperCode); p && p->WidthMm > 0) {
        // The program's own papers reach the printer as code 256 with their size: "16K" goes out
        // as 256, 184 × 260 mm.
        code = p->Code < 200 ? p->Code : 256;
        widthMm = p->WidthMm;
        heightMm = p->HeightMm;
    } else {
        return fail(notices, QStringLiteral("设置打印纸张失败！"));
    }

    // The paper and orientation are set only after every check has passed, so a failure leaves the
    // page printer as it was.
    printer.SetDeviceName(name);
    printer.SetPaper(code, widthMm, heightMm);
    printer.SetOrientation(orientation);
    return true;
}

bool PrnSetPaperFromSetup(const QString& setupText, WorkResult& notices)
{
    // A missing MRPRN reads as "F", so by default the paper is set; any other value returns true
    // without touching the printer.
    if (GetLineValue(setupText, QStringLiteral("MRPRN"), QStringLiteral("F")) != QStringLiteral("F"))
        return true;
    // Every default is taken before anything changes. The paper's own size serves as the
    // default width and height: the page's size would turn a landscape paper round, and whole
    // millimetres would change a paper of 98.6 mm.
    const print::PagePrinter& printer = print::Printer();
    const double o = SetupNumber(setupText, QStringLiteral("O"), printer.Orientation());
    const double p = SetupNumber(setupText, QStringLiteral("P"), printer.PaperSize());
    const double w = SetupNumber(setupText, QStringLiteral("W"), printer.PaperWidthMm());
    const double h = SetupNumber(setupText, QStringLiteral("H"), printer.PaperHeightMm());
    QString name = GetLineValue(setupText, QStringLiteral("PRN"), printer.DeviceName());
    // W and H go in as tenths: W=98.6 → 986. CInt and CLng round and throw VbError for values
    // beyond their range, which PrnBegin catches.
    return PrnSetPaper(vb::CInt(o), vb::CInt(p), vb::CLng(w * 10), vb::CLng(h * 10), name, notices);
}
