// The print job layer: the bytes of a raw job, the page printer's positions, the opening and
// ending of jobs with their messages, and a real PDF against the recording.
#include "printrig.h"

#include "common/testing.h"
#include "core/chinesemoney.h"
#include "platform/print/pageprinter.h"
#include "platform/vbrt/vbrt.h"
#include "printing/prnjob.h"
#include "printing/ui/printjobs.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

using namespace testing_support;

namespace {

// Mode "L" writes raw bytes to a printer and "P" draws on the page printer; lower-case "l" and "p"
// are accepted too.
const QString JobL = QStringLiteral("L");
const QString JobP = QStringLiteral("P");

// Text for a raw job is written after vb::StrConvFromUnicode, so expected bytes are built the same
// way.
QByteArray gbk(const char* utf8) { return vb::StrConvFromUnicode(QString::fromUtf8(utf8)); }

class PrnJobTest : public TempDirTest {
protected:
    // Each test gets its own rig, so PATH, the spool and the queues never carry over between
    // tests.
    PrinterRig rig{path(QStringLiteral("rig"))};

    // What one raw job on a file printer receives from `body`.
    QByteArray rawBytes(const std::function<void(PrnJob&)>& body)
    {
        // The file is removed after the printer is added, so the bytes read back are only this
        // job's.
        const QString file = rig.addFilePrinter(QStringLiteral("小票"));
        QFile::remove(file);
        PrnJob job;
        EXPECT_TRUE(PrnBegin(JobL, job, QStringLiteral("PRN=小票"), QStringLiteral("测试")));
        body(job);
        EXPECT_TRUE(PrnEnd(JobL, job));
        return PrinterRig::readFile(file);
    }
};

// As the cases show, FORWARD gives one CRLF per whole 3 (2.9 → none, 6.5 → two) and RIGHT gives
// one space per whole 1.5 (4.4 → two, 4.5 → three). A text offset of 3 gives two spaces. Only
// upper-case "LF" ends the line, characters outside the code page become '?', and a negative
// FORWARD writes nothing.
TEST_F(PrnJobTest, RawMovesAndTextsBecomeSpacesAndLineEnds)
{
    const struct {
        const char* what;
        std::function<void(PrnJob&)> body;
        QByteArray bytes;
    } cases[] = {
        {"forward 2.9", [](PrnJob& j) { PrnMove(JobL, j, "FORWARD", 2.9); }, ""},
        {"forward 3", [](PrnJob& j) { PrnMove(JobL, j, "FORWARD", 3); }, "\r\n"},
        {"forward 6.5", [](PrnJob& j) { PrnMove(JobL, j, "forward", 6.5); }, "\r\n\r\n"},
        {"forward -3", [](PrnJob& j) { PrnMove(JobL, j, "FORWARD", -3); }, ""},
        {"right 1.4", [](PrnJob& j) { PrnMove(JobL, j, "RIGHT", 1.4); }, ""},
        {"right 1.5", [](PrnJob& j) { PrnMove(JobL, j, "right", 1.5); }, " "},
        {"right 4.4", [](PrnJob& j) { PrnMove("l", j, "RIGHT", 4.4); }, "  "},
        {"right 4.5", [](PrnJob& j) { PrnMove(JobL, j, "RIGHT", 4.5); }, "   "},
        {"text LF", [](PrnJob& j) { PrnText(JobL, j, "合计", 3, "LF"); }, "  " + gbk("合计") + "\r\n"},
        {"text lf", [](PrnJob& j) { PrnText(JobL, j, "合计", 3, "lf"); }, "  " + gbk("合计")},
        {"text no flag", [](PrnJob& j) { PrnText(JobL, j, "合计", 0, ""); }, gbk("合计")},
        {"not in the code page", [](PrnJob& j) { PrnText(JobL, j, "Aก", 0, ""); }, "A?"},
        {"font ignored", [](PrnJob& j) { PrnFont(JobL, j, "黑体", 20, true, false); }, ""},
        {"write", [](PrnJob& j) { EXPECT_NE(PrnWrite(j, "单号:0001"), 0); }, gbk("单号:0001")},
        {"bytes", [](PrnJob& j) { PrnWriteBytes(j, QByteArray("\x1B\x40\x00\xFF", 4)); },
         QByteArray("\x1B\x40\x00\xFF", 4)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rawBytes(c.body), c.bytes) << c.what;
}

// In both modes the box is shown and nothing moves; in P mode CurrentX and CurrentY keep their
// values.
TEST_F(PrnJobTest, AnUnknownDirectionMovesNothing)
{
    for (const QString& mode : {JobL, JobP}) {
        Boxes().expect(QStringLiteral("移动方式不存在！"));
        if (mode == JobL) {
            EXPECT_EQ(rawBytes([](PrnJob& j) { PrnMove(JobL, j, "UP", 9); }), QByteArray());
        } else {
            PrnJob job;
            print::Printer().CurrentX = 100;
            PrnMove(JobP, job, QStringLiteral("UP"), 9);
            EXPECT_EQ(print::Printer().CurrentX, 100);
            EXPECT_EQ(print::Printer().CurrentY, 0);
        }
        EXPECT_EQ(Boxes().last().title, QStringLiteral("行业管理软件"));
        EXPECT_EQ(Boxes().last().icon, 0);
    }
}

// The width counts bytes after conversion, so "合计" takes 4. A width of 10 pads 6, and an odd
// remainder puts the extra space on the right in centring (9 → 2 left, 3 right). A width of 4 or
// less, zero or negative, returns the text unchanged.
TEST(PrnAlign, RawWidthsCountBytes)
{
    const struct {
        const char* text;
        int width;
        const char* left;
        const char* right;
        const char* center;
    } cases[] = {
        {"合计", 10, "合计      ", "      合计", "   合计   "},
        {"合计", 9, "合计     ", "     合计", "  合计   "},
        {"合计", 4, "合计", "合计", "合计"},
        {"合计", 3, "合计", "合计", "合计"},
        {"合计", 0, "合计", "合计", "合计"},
        {"合计", -5, "合计", "合计", "合计"},
        {"ab", 5, "ab   ", "   ab", " ab  "},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(PrnAlignLeft(JobL, t, c.width), QString::fromUtf8(c.left)) << c.text << c.width;
        EXPECT_EQ(PrnAlignRight("l", t, c.width), QString::fromUtf8(c.right)) << c.text << c.width;
        EXPECT_EQ(PrnAlignCenter(JobL, t, c.width), QString::fromUtf8(c.center)) << c.text << c.width;
    }
    // Another mode pads nothing.
    EXPECT_EQ(PrnAlignLeft("X", "合计", 10), QStringLiteral("合计"));
}

// In P mode the width is in the page printer's text units, and padding adds about one character
// per width of "A". Centring puts about half on the left and no less on the right.
TEST_F(PrnJobTest, PagePrinterWidthsAreCountedInLettersA)
{
    print::PageRecording rec;
    print::Printer().SetRecorder(&rec);
    PrnJob job;
    PrnFont(JobP, job, QStringLiteral("宋体"), 12, false, false);
    const double a = print::Printer().TextWidth(QStringLiteral("A"));
    const QString wide = QStringLiteral("合计金额");
    const double w = print::Printer().TextWidth(wide);
    EXPECT_EQ(PrnAlignLeft(JobP, wide, int(w) - 1), wide);   // too wide: unchanged
    EXPECT_EQ(PrnAlignRight(JobP, wide, 0), wide);
    // Room for about ten more letters A.
    const QString right = PrnAlignRight(JobP, wide, int(std::lround(w + 10 * a)));
    EXPECT_TRUE(right.endsWith(wide));
    EXPECT_NEAR(right.size() - wide.size(), 10, 1);
    const QString centred = PrnAlignCenter(JobP, wide, int(std::lround(w + 10 * a)));
    const qsizetype before = centred.indexOf(wide);
    EXPECT_NEAR(before, 5, 1);
    EXPECT_GE(centred.size() - before - wide.size(), before);
}

// Offsets in millimetres go through MmToTwips. An LF moves down by TextHeight, FORWARD adds its
// millimetres, and text without LF leaves the next offset counted from CurrentX.
TEST_F(PrnJobTest, PageTextsGoWhereTheMillimetresSay)
{
    rig.addFilePrinter(QStringLiteral("小票"));
    print::PageRecording rec;
    print::Printer().SetRecorder(&rec);
    PrnJob job;
    ASSERT_TRUE(PrnBegin(JobP, job, QStringLiteral("MRPRN=T"), QStringLiteral("小票")));
    PrnFont("p", job, QStringLiteral("黑体"), 10.5, true, false);
    PrnText(JobP, job, QStringLiteral("标题"), 10, QStringLiteral("LF"));
    const double line = print::Printer().TextHeight();
    PrnMove(JobP, job, QStringLiteral("FORWARD"), 3);
    PrnText(JobP, job, QStringLiteral("单号:"), 5, QString());
    const double after = print::Printer().CurrentX;
    PrnText(JobP, job, QStringLiteral("0001"), 2, QStringLiteral("LF"));
    ASSERT_TRUE(PrnEnd(JobP, job));

    ASSERT_EQ(rec.items.size(), 3u);
    const print::PageItem& title = rec.items[0];
    EXPECT_EQ(title.x, MmToTwips(10));
    EXPECT_EQ(title.y, 0);
    EXPECT_EQ(title.fontName, QStringLiteral("黑体"));
    EXPECT_EQ(title.fontSize, 10.5);
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(rec.items[1].x, MmToTwips(5));
    EXPECT_DOUBLE_EQ(rec.items[1].y, line + MmToTwips(3));
    EXPECT_DOUBLE_EQ(rec.items[2].x, after + MmToTwips(2));   // the offset counts from the position
    EXPECT_DOUBLE_EQ(rec.items[2].y, rec.items[1].y);
    EXPECT_EQ(rec.documents, 1);
}

// A fresh rig has no queues and no default, so Begin and End both fail in every mode, even the
// unknown "X", and each shows its own title.
TEST_F(PrnJobTest, BeginNeedsAnInstalledPrinterInEveryMode)
{
    for (const QString& mode : {JobP, JobL, QStringLiteral("X")}) {
        PrnJob job;
        Boxes().expect(QStringLiteral("系统未安装打印机！\n\r"));
        EXPECT_FALSE(PrnBegin(mode, job, QString(), QStringLiteral("小票")));
        EXPECT_EQ(Boxes().last().title, QStringLiteral("初始化打印"));
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        Boxes().expect(QStringLiteral("系统未安装打印机！\n\r"));
        EXPECT_FALSE(PrnEnd(mode, job));
        EXPECT_EQ(Boxes().last().title, QStringLiteral("结束打印"));
    }
}

// Blank PRN and the "<系统默认打印机>" value both pick the default queue, and the name matches without
// case ("kitchen" → Kitchen). The document name is "行业管理软件" plus the title, or plus "单据打印" when
// the title is blank or spaces only. Each job's bytes are the setup text written by PrnWrite.
TEST_F(PrnJobTest, RawJobsGoToTheNamedOrTheDefaultPrinter)
{
    rig.addQueue(QStringLiteral("Front"));
    rig.addQueue(QStringLiteral("Kitchen"));
    rig.setDefault(QStringLiteral("Front"));
    const struct {
        const char* setup;
        const char* title;
        const char* queue;
        const char* docName;
    } cases[] = {
        {"", "销售小票", "Front", "行业管理软件销售小票"},
        {"PRN=   ", "  ", "Front", "行业管理软件单据打印"},
        {"PRN=<系统默认打印机>", "", "Front", "行业管理软件单据打印"},
        {"DR=58mm\r\nprn=kitchen", "小票", "Kitchen", "行业管理软件小票"},
    };
    for (const auto& c : cases) {
        PrnJob job;
        ASSERT_TRUE(PrnBegin(JobL, job, QString::fromUtf8(c.setup), QString::fromUtf8(c.title))) << c.setup;
        PrnWrite(job, QString::fromUtf8(c.setup));
        ASSERT_TRUE(PrnEnd(JobL, job));
        EXPECT_EQ(rig.cupsJob(QString::fromUtf8(c.queue)), gbk(c.setup)) << c.setup;
        EXPECT_EQ(rig.cupsTitle(QString::fromUtf8(c.queue)), QString::fromUtf8(c.docName)) << c.setup;
    }

    PrnJob job;
    // An unknown printer fails at Begin, so no job reaches lp.
    Boxes().expect(QStringLiteral("指定打印机未准备好！\n\r打印机“Garage”不存在"));
    EXPECT_FALSE(PrnBegin(JobL, job, QStringLiteral("PRN=Garage"), QString()));
    EXPECT_EQ(Boxes().last().title, QStringLiteral("初始化打印"));

    // Another mode opens nothing and ends as well.
    EXPECT_TRUE(PrnBegin(QStringLiteral("X"), job, QString(), QString()));
    EXPECT_FALSE(job.raw);
    EXPECT_TRUE(PrnEnd(QStringLiteral("X"), job));
    // Four jobs are the four cases: neither the failed "Garage" Begin nor mode "X" submitted
    // anything.
    EXPECT_EQ(rig.cupsJobCount(), 4);
}

TEST_F(PrnJobTest, PageBeginAppliesThePrinterAndPaperUnlessToldNotTo)
{
    rig.addQueue(QStringLiteral("Front"));
    rig.addQueue(QStringLiteral("Kitchen"));
    rig.setDefault(QStringLiteral("Front"));
    print::PagePrinter& printer = print::Printer();
    PrnJob job;
    // PRN names the device, O the orientation, P the paper code, and W and H the paper size in
    // millimetres.
    const QString settings = QStringLiteral("PRN=KITCHEN\r\nO=2\r\nP=256\r\nW=76\r\nH=140");
    // With MRPRN set to "T" and to "f" alike, none of the other keys is applied: the printer stays
    // on Front with paper 9.
    for (const char* mrprn : {"T", "f"}) {
        ASSERT_TRUE(PrnBegin(JobP, job, settings + QStringLiteral("\r\nMRPRN=") + QLatin1String(mrprn), QString()));
        EXPECT_EQ(printer.DeviceName(), QStringLiteral("Front")) << mrprn;
        EXPECT_EQ(printer.PaperSize(), 9) << mrprn;
    }
    ASSERT_TRUE(PrnBegin(JobP, job, settings, QString()));
    EXPECT_EQ(printer.DeviceName(), QStringLiteral("KITCHEN"));
    EXPECT_EQ(printer.Orientation(), 2);
    EXPECT_EQ(printer.PaperSize(), 256);
    EXPECT_EQ(printer.PaperWidthMm(), 76);
    EXPECT_EQ(printer.PaperHeightMm(), 140);

    // Without keys of its own the text keeps the printer's current settings.
    ASSERT_TRUE(PrnBegin(JobP, job, QStringLiteral("MRPRN=F"), QString()));
    EXPECT_EQ(printer.DeviceName(), QStringLiteral("KITCHEN"));
    EXPECT_EQ(printer.PaperWidthMm(), 76);

    // A paper the layer cannot find: the paper box, then the layer's own.
    Boxes().expect(QStringLiteral("设置打印纸张失败！\r\n"));
    Boxes().expect(QStringLiteral("初始化打印机失败！\n\r"));
    // An all-zero paper shows the paper box first and then Begin's own box, and Begin fails.
    EXPECT_FALSE(PrnBegin(JobP, job, QStringLiteral("P=0\r\nW=0\r\nH=0"), QString()));
    // A number too large for a paper code is an error of its own.
    Boxes().expect(QStringLiteral("\n\r溢出"));
    EXPECT_FALSE(PrnBegin(JobP, job, QStringLiteral("P=99999"), QString()));
}

// A page document takes the route of its printer's kind of target: as PDF through the raw job
// to a direct printer and to a queue reached through lp alone (those of the test's own list),
// through the printing system to a CUPS queue. The printing system does not know the queue
// that lpstat lists here (no machine has a queue of that name), so the document is refused as
// not ready; it never goes through lp, nor to another printer.
TEST_F(PrnJobTest, APageDocumentTakesTheRouteOfItsTargetsKind)
{
    const QString file = rig.addFilePrinter(QStringLiteral("小票"));
    rig.addQueue(QStringLiteral("测试柜台"));
    const struct {
        const char* printer;
        bool lpstat;   // the queues as lpstat lists them, not the test's list
        print::TargetKind kind;
        const char* box;   // the box at the end; "" for none
        std::function<void()> check;
    } cases[] = {
        {"小票", false, print::TargetKind::File, "",
         [&] { EXPECT_TRUE(PrinterRig::readFile(file).startsWith("%PDF")); }},
        {"测试柜台", false, print::TargetKind::Lp, "",
         [&] {
             EXPECT_TRUE(rig.cupsJob(QStringLiteral("测试柜台")).startsWith("%PDF"));
             EXPECT_EQ(rig.cupsOptions(QStringLiteral("测试柜台")), QStringLiteral("raw"));
         }},
        {"测试柜台", true, print::TargetKind::Cups, "\n\r打印机“测试柜台”未准备好",
         [&] { EXPECT_EQ(rig.cupsJobCount(), 1); }},   // the one above, nothing more
    };
    // The cases share one rig and run in order. The lpstat case comes last, and its job count
    // still includes the job from the Lp case.
    for (const auto& c : cases) {
        const QString printer = QString::fromUtf8(c.printer);
        SCOPED_TRACE(printer.toStdString() + (c.lpstat ? " (lpstat)" : ""));
        if (c.lpstat)
            rig.useLpstat();
        // The kind is checked before printing, so a wrong resolution is not mistaken for a failed
        // route.
        ASSERT_EQ(print::PrinterCatalog::Resolve(printer)->Kind, c.kind);
        PrnJob job;
        ASSERT_TRUE(PrnBegin(JobP, job, QStringLiteral("PRN=") + printer, QString()));
        PrnText(JobP, job, QStringLiteral("合计"), 0, QStringLiteral("LF"));
        if (*c.box)
            Boxes().expect(QString::fromUtf8(c.box));
        // End succeeds only when no box is expected, and in both outcomes the page document is
        // closed afterwards.
        EXPECT_EQ(PrnEnd(JobP, job), !*c.box);
        EXPECT_FALSE(print::Printer().DocumentOpen());
        c.check();
    }
}

TEST_F(PrnJobTest, AFailedRawWriteEndsTheJobAndReachesTheCaller)
{
    // Writes to /dev/full fail with "No space left on device", which comes back as the error's
    // description.
    rig.addDirectPrinter(QStringLiteral("满"), QStringLiteral("/dev/full"));
    PrnJob job;
    ASSERT_TRUE(PrnBegin(JobL, job, QStringLiteral("PRN=满"), QString()));
    try {
        PrnText(JobL, job, QStringLiteral("合计"), 0, QStringLiteral("LF"));
        ADD_FAILURE() << "the failed write passed";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), PrnDeviceError);
        EXPECT_EQ(e.description(), QStringLiteral("No space left on device"));
    }
    // After the failure the raw job is gone, so any further write throws.
    EXPECT_FALSE(job.raw);
    EXPECT_THROW(PrnWrite(job, QStringLiteral("more")), vb::VbError);

    // A negative offset is an error of the caller, not a negative count of spaces.
    const QString file = rig.addFilePrinter(QStringLiteral("小票"));
    PrnJob job2;
    ASSERT_TRUE(PrnBegin(JobL, job2, QStringLiteral("PRN=小票"), QString()));
    try {
        // A negative offset and a negative RIGHT move both raise vbErrInvalidCall and write
        // nothing, so the job ends with an empty file.
        PrnText(JobL, job2, QStringLiteral("合计"), -1.5, QString());
        ADD_FAILURE() << "a negative offset passed";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), vb::vbErrInvalidCall);
    }
    EXPECT_THROW(PrnMove(JobL, job2, QStringLiteral("RIGHT"), -3), vb::VbError);
    EXPECT_TRUE(PrnEnd(JobL, job2));
    EXPECT_EQ(PrinterRig::readFile(file), QByteArray());

    // A queue that refuses the job at its end.
    rig.addQueue(QStringLiteral("refuse"));
    PrnJob job3;
    ASSERT_TRUE(PrnBegin(JobL, job3, QStringLiteral("PRN=refuse"), QString()));
    PrnText(JobL, job3, QStringLiteral("合计"), 0, QStringLiteral("LF"));
    Boxes().expect(QStringLiteral("\n\rlp: Destination \"refuse\" is not accepting jobs."));
    EXPECT_FALSE(PrnEnd(JobL, job3));
    EXPECT_EQ(Boxes().last().title, QStringLiteral("结束打印"));
}

// No Begin comes first: PrnText opens the page document on the recorder, and the failure box ends
// it as one document.
TEST_F(PrnJobTest, PrintFailureBoxEndsThePageDocument)
{
    rig.addFilePrinter(QStringLiteral("小票"));
    print::PageRecording rec;
    print::Printer().SetRecorder(&rec);
    PrnJob job;
    PrnText(JobP, job, QStringLiteral("一半"), 0, QStringLiteral("LF"));
    Boxes().expect(QStringLiteral("打印单据表体失败！\n\r溢出"));
    ShowPrintFailure(QStringLiteral("打印单据表体失败！"), QStringLiteral("溢出"));
    EXPECT_EQ(Boxes().last().title, QStringLiteral("打印单据"));
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_FALSE(print::Printer().DocumentOpen());
    EXPECT_EQ(rec.documents, 1);
}

// ---- a real PDF -----------------------------------------------------------------------------

struct PdfWord {
    // Pages count from 1, because the counter goes up at each page tag before that page's words. x
    // and y are in points.
    int page;
    double x, y;
    QString text;
};

// The words of a PDF with their places (points), by pdftotext.
std::vector<PdfWord> pdfWords(const QString& pdf, const QString& html)
{
    // If pdftotext fails or takes over 30 seconds, the result is empty, and the size check in the
    // test then fails.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, html});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QFile f(html);
    f.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(f.readAll());
    std::vector<PdfWord> words;
    // The pattern matches either a page start or a word, and the order of matches in the text
    // assigns each word to its page.
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"(-?[0-9.]+)\" yMin=\"(-?[0-9.]+)\"[^>]*>([^<]*)</word>"));
    int page = 0;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page")))
            ++page;
        else
            words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    // pdftotext lists a page's words by blocks; put them in reading order.
    std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        return a.page != b.page ? a.page < b.page : a.y < b.y;
    });
    return words;
}

// The paper is 148 by 210 mm, and the lines take offsets of 10 and 30 mm in turn. Twips divided by
// 20 give points, compared within 2 points across and 1 point down, and the last word must fall on
// the last recorded page.
TEST_F(PrnJobTest, APdfMatchesTheRecording)
{
    rig.addFilePrinter(QStringLiteral("小票"));
    print::PageRecording rec;
    print::PagePrinter& printer = print::Printer();
    printer.SetRecorder(&rec);
    const QString pdf = path(QStringLiteral("out.pdf"));
    printer.SetPdfFile(pdf);

    PrnJob job;
    ASSERT_TRUE(PrnBegin(JobP, job, QStringLiteral("P=11\r\nW=148\r\nH=210\r\nO=1"), QStringLiteral("小票")));
    PrnFont(JobP, job, QStringLiteral("宋体"), 16, false, false);
    for (int i = 1; i <= 40; ++i)
        PrnText(JobP, job, QStringLiteral("第%1行").arg(i), i % 2 ? 10 : 30, QStringLiteral("LF"));
    ASSERT_TRUE(PrnEnd(JobP, job));

    ASSERT_EQ(rec.pagesPerDocument.size(), 1u);
    const int pages = rec.pagesPerDocument[0];
    EXPECT_GE(pages, 2);   // 40 lines of 16 points do not fit on A5

    const std::vector<PdfWord> words = pdfWords(pdf, path(QStringLiteral("out.html")));
    ASSERT_EQ(words.size(), rec.items.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const print::PageItem& item = rec.items[i];
        const PdfWord& w = words[i];
        EXPECT_EQ(w.text, item.text);
        EXPECT_EQ(w.page, item.page) << item.text.toStdString();
        EXPECT_NEAR(w.x, item.x / 20.0, 2.0) << item.text.toStdString();
        EXPECT_NEAR(w.y, item.y / 20.0, 1.0) << item.text.toStdString();
    }
    EXPECT_EQ(words.back().page, pages);
}

} // namespace
