/*
 * Routines that lay out one printout either on the shared page printer (mode "P") or as bytes sent
 * to a raw job on a named printer (mode "L"), whose handle lives in PrnJob::raw. PrnBegin prepares
 * the device: the paper step for "P", or opening the raw job for "L". The text, move and font
 * routines then move the page printer's current position and font, or turn millimetres into spaces
 * and CR LF pairs sent through send. PrnEnd ends the page document or the raw job. A failed raw
 * write resets raw before throwing, so every later write on that job throws too, and PrnEnd finds
 * nothing left to end.
 */
#include "printing/prnjob.h"

#include "core/chinesemoney.h"
#include "core/optiontext.h"
#include "platform/print/pageprinter.h"
#include "platform/vbrt/vbrt.h"
#include "printing/printsetup.h"
#include "printing/prnsetpaper.h"

#include <cmath>

namespace {

// Both PrnBegin and PrnEnd test this before anything else, so on a machine without printers
// neither of them touches the page printer or the raw job.
bool noPrinterInstalled() { return print::PrinterCatalog::InstalledPrinters().isEmpty(); }

// The box of PrnBegin and PrnEnd: the message, LF CR, the description.
void layerBox(WorkResult& notices, const QString& message, const QString& description, const QString& caption)
{
    notices.Fail(message + QStringLiteral("\n\r") + description, caption);
}

// The print queue's name of a raw job starts with the program's default title.
const QString RawJobNamePrefix = QStringLiteral("行业管理软件");

// Millimetres as the layer holds them: fixed point with four decimals.
qint64 tenThousandths(double mm) { return std::llround(mm * 10000.0); }

// Whole spaces for a horizontal distance on a raw job: one per 1.5 mm.
int rawSpaces(double mm)
{
    // Rounding to four decimals before the floor keeps a distance that floating-point arithmetic
    // left a hair below a multiple of 1.5 mm at its full count: 4 mm → 40000 / 15000 = 2.67 → 2
    // spaces, 4.5 mm → 3.
    const double n = std::floor(double(tenThousandths(mm)) / 15000.0);
    // -1 mm gives floor(-0.67) = -1 and throws; a distance that rounds to 0 ten-thousandths gives
    // 0 spaces and no error.
    if (n < 0)
        throw vb::VbError(vb::vbErrInvalidCall);   // no negative number of spaces
    return int(n);
}

// Resetting raw first means the caller's PrnEnd and the job's destruction find no open job, and
// each later send fails at the open check.
[[noreturn]] void writeFailed(PrnJob& job, const QString& why)
{
    job.raw.reset();   // the job is cancelled
    throw vb::VbError(PrnDeviceError, why);
}

// Every raw write goes through here: a job that is missing or closed and a write the printer
// refuses both end in writeFailed; 1 is the nonzero result PrnWrite promises.
qint32 send(PrnJob& job, const QByteArray& bytes)
{
    if (!job.raw || !job.raw->IsOpen())
        writeFailed(job, QStringLiteral("打印作业没有打开"));
    if (!job.raw->Write(bytes))
        writeFailed(job, job.raw->Error());
    return 1;
}

// The pad of the alignment routines, in spaces (before their own rounding).
double alignPad(const QString& mode, const QString& text, qint32 width)
{
    // The mode is compared in any letter case. A mode other than "P" or "L" leaves pad at 0, so
    // the alignment routines return the text unchanged.
    const QString m = mode.toUpper();
    double pad = 0;
    // In twips, the pad is counted in widths of "A" and rounded to four decimals: width 1440, text
    // 900 twips wide, "A" 120 → (1440 − 900) / 120 = 4.5.
    if (m == QStringLiteral("P")) {
        const print::PagePrinter& p = print::Printer();
        const double a = p.TextWidth(QStringLiteral("A"));
        // A zero width for "A" would divide by zero; the pad then stays 0.
        if (a > 0)
            pad = std::round((width - std::round(p.TextWidth(text))) / a * 10000.0) / 10000.0;
    } else if (m == QStringLiteral("L")) {
        // In bytes of code page 936: width 10, "合计" (4 bytes) → 6. A text already as wide as the
        // width, or wider, gets pad 0 and is not cut.
        pad = width - AnsiByteLen(text);
    }
    return pad > 0 ? pad : 0;
}

} // namespace

// The title only names the raw job; a blank one is replaced. A VbError from the paper step is
// caught below and turned into a notice with the error's description.
bool PrnBegin(const QString& mode, PrnJob& job, const QString& setupText, const QString& title,
              WorkResult& notices)
{
    const QString docTitle = vb::Trim(title).isEmpty() ? QStringLiteral("单据打印") : title;
    const QString caption = QStringLiteral("初始化打印");
    try {
        if (noPrinterInstalled()) {
            layerBox(notices, QStringLiteral("系统未安装打印机！"), QString(), caption);
            return false;
        }
        print::PagePrinter& printer = print::Printer();
        // An exact comparison: "p" or "l" fall through to the final return true and prepare no
        // device.
        if (mode == QStringLiteral("P")) {
            // This may leave the printer unchanged (MRPRN other than "F") and still succeed.
            if (!PrnSetPaperFromSetup(setupText, notices)) {
                layerBox(notices, QStringLiteral("初始化打印机失败！"), QString(), caption);
                return false;
            }
            return true;
        }
        if (mode == QStringLiteral("L")) {
            // A missing PRN key, the default-printer name or a blank name all mean the page
            // printer's current device.
            QString name = GetLineValue(setupText, QStringLiteral("PRN"), DefaultPrinterName);
            if (name == DefaultPrinterName || vb::Trim(name).isEmpty())
                name = printer.DeviceName();
            QString why;
            // The queue shows the job under the program's title followed by the document title.
            // why receives the reason that the notice shows when opening fails.
            job.raw = print::RawPrinter::Open(name, RawJobNamePrefix + docTitle, &why);
            if (!job.raw) {
                layerBox(notices, QStringLiteral("指定打印机未准备好！"), why, caption);
                return false;
            }
            return true;
        }
        return true;
    } catch (const vb::VbError& e) {
        // The job is dropped so that no half-opened raw job stays in the handle after a failure.
        job.raw.reset();
        layerBox(notices, QString(), e.description(), caption);
        return false;
    }
}

// Must be called with the same mode as PrnBegin. For "L", the job handle is empty afterwards
// whatever the outcome.
bool PrnEnd(const QString& mode, PrnJob& job, WorkResult& notices)
{
    const QString caption = QStringLiteral("结束打印");
    if (noPrinterInstalled()) {
        job.raw.reset();
        layerBox(notices, QStringLiteral("系统未安装打印机！"), QString(), caption);
        return false;
    }
    if (mode == QStringLiteral("P")) {
        QString why;
        // Ends the page printer's document and sends it; the reason for a refusal goes into the
        // notice.
        if (!print::Printer().EndDoc(&why)) {
            layerBox(notices, QString(), why, caption);
            return false;
        }
    } else if (mode == QStringLiteral("L")) {
        // A job that was never begun, or that a failed write has cancelled, has nothing left
        // to end.
        std::unique_ptr<print::RawJob> raw = std::move(job.raw);
        // raw has already left the handle, so the job is released on return whether End succeeds
        // or not.
        if (raw && raw->IsOpen() && !raw->End()) {
            layerBox(notices, QString(), raw->Error(), caption);
            return false;
        }
    }
    return true;
}

qint32 PrnWrite(PrnJob& job, const QString& text) { return send(job, vb::StrConvFromUnicode(text)); }

qint32 PrnWriteBytes(PrnJob& job, const QByteArray& bytes) { return send(job, bytes); }

void PrnFont(const QString& mode, PrnJob&, const QString& fontName, double fontSize, bool bold, bool italic)
{
    // Raw jobs take no font here; on a receipt printer, type size and weight change only through
    // command bytes sent with PrnWriteBytes.
    if (mode.toUpper() != QStringLiteral("P"))
        return;
    print::PagePrinter& p = print::Printer();
    p.FontName = fontName;
    p.FontSize = float(fontSize);
    p.FontBold = bold;
    p.FontItalic = italic;
}

void PrnMove(const QString& mode, PrnJob& job, const QString& direction, double distanceMm,
             WorkResult& notices)
{
    const QString m = mode.toUpper();
    const QString d = direction.toUpper();
    // The direction is checked before the mode, so an unknown direction adds its notice even in a
    // mode that would move nothing.
    if (d != QStringLiteral("RIGHT") && d != QStringLiteral("FORWARD")) {
        notices.Add(QStringLiteral("移动方式不存在！"), QString(), NoticeIcon::None);
        return;
    }
    if (m == QStringLiteral("P")) {
        print::PagePrinter& p = print::Printer();
        if (d == QStringLiteral("RIGHT"))
            p.CurrentX = float(p.CurrentX + MmToTwips(distanceMm));
        else
            p.CurrentY = float(p.CurrentY + MmToTwips(distanceMm));
    } else if (m == QStringLiteral("L")) {
        if (d == QStringLiteral("RIGHT")) {
            PrnWrite(job, vb::Space(rawSpaces(distanceMm)));
        } else {
            // ×8 / 240000 equals ÷ 30000, that is one CR LF per 3 mm, remainder dropped: 7 mm →
            // 560000 / 240000 = 2.33 → 2 line ends.
            const double n = std::floor(double(tenThousandths(distanceMm) * 8) / 240000.0);
            for (int i = 0; i < n; ++i)
                PrnWrite(job, QStringLiteral("\r\n"));
        }
    }
}

void PrnText(const QString& mode, PrnJob& job, const QString& text, double offsetMm, const QString& lineFlag)
{
    const QString m = mode.toUpper();
    // Exact comparison: only "LF" ends the line, "lf" does not.
    const bool lineEnd = lineFlag == QStringLiteral("LF");
    if (m == QStringLiteral("P")) {
        print::PagePrinter& p = print::Printer();
        // The offset is added to the current X, so consecutive texts on one line are placed
        // relative to each other.
        p.CurrentX = float(p.CurrentX + MmToTwips(offsetMm));
        p.Print(text, lineEnd);
    } else if (m == QStringLiteral("L")) {
        // Spaces, text and line end go out in one write, so a refused write loses the whole piece.
        PrnWrite(job, vb::Space(rawSpaces(offsetMm)) + text + (lineEnd ? QStringLiteral("\r\n") : QString()));
    }
}

QString PrnAlignLeft(const QString& mode, const QString& text, qint32 width)
{
    if (width <= 0)
        return text;
    // The left form rounds the pad up and the right form rounds it down: a pad of 4.5 gives 5
    // trailing spaces here and 4 leading spaces in PrnAlignRight.
    return text + vb::Space(int(std::ceil(alignPad(mode, text, width))));
}

QString PrnAlignRight(const QString& mode, const QString& text, qint32 width)
{
    if (width <= 0)
        return text;
    return vb::Space(int(std::floor(alignPad(mode, text, width)))) + text;
}

QString PrnAlignCenter(const QString& mode, const QString& text, qint32 width)
{
    if (width <= 0)
        return text;
    // Odd pads put the extra space on the right: 5 → 2 before the text and 3 after it.
    const int pad = int(std::ceil(alignPad(mode, text, width)));
    const int left = pad / 2;
    return vb::Space(left) + text + vb::Space(pad - left);
}

void PrintFailure(const QString& stepText, const QString& description, WorkResult& notices)
{
    // Ending the document first sends what the failed printout had already laid out, before the
    // notice is added.
    if (print::Printer().DocumentOpen())
        print::Printer().EndDoc();
    notices.Fail(stepText + QStringLiteral("\n\r") + description, QStringLiteral("打印单据"));
}
