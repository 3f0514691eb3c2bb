// Printer and paper selection: the program's page printer takes the printer, paper and
// orientation; the machine's default printer stays as it was.
#include "printrig.h"

#include "common/testing.h"
#include "platform/print/pageprinter.h"
#include "printing/prnsetpaper.h"
#include "printing/ui/printjobs.h"

using namespace testing_support;

namespace {

class PrnSetPaperTest : public TempDirTest {
protected:
    PrinterRig rig{path(QStringLiteral("rig"))};

    void SetUp() override
    {
        rig.addQueue(QStringLiteral("Front"));
        rig.addQueue(QStringLiteral("Kitchen"));
        rig.setDefault(QStringLiteral("Front"));
    }
};

TEST_F(PrnSetPaperTest, ThePageStartsOnTheDefaultPrinter)
{
    EXPECT_EQ(print::Printer().DeviceName(), QStringLiteral("Front"));
    EXPECT_EQ(print::Printer().PaperSize(), 9);
}

TEST_F(PrnSetPaperTest, PrinterNamesResolveOrFallBack)
{
    const struct {
        const char* given;
        const char* used;
    } cases[] = {
        {"<系统默认打印机>", "Front"},
        {"", "Front"},
        {"KITCHEN", "KITCHEN"},   // found in another letter case, kept as written
        {"Garage", "Front"},      // not installed: the current printer, without a message
    };
    for (const auto& c : cases) {
        print::Printer().SetDeviceName(QStringLiteral("Front"));
        QString name = QString::fromUtf8(c.given);
        ASSERT_TRUE(PrnSetPaper(1, 9, 2100, 2970, name)) << c.given;
        EXPECT_EQ(name, QString::fromUtf8(c.used)) << c.given;
        EXPECT_EQ(print::Printer().DeviceName(), QString::fromUtf8(c.used)) << c.given;
    }
    EXPECT_EQ(rig.cupsJobCount(), 0);
}

TEST_F(PrnSetPaperTest, ThePaperIsAPrinterPaperOfThatSizeOrASizeOfItsOwn)
{
    const struct {
        int code, width, height;
        int usedCode;
        double usedWidth, usedHeight;
    } cases[] = {
        {256, 2100, 2970, 9, 210, 297},     // the A4 form
        {201, 2100, 2970, 9, 210, 297},     // the size decides, not the code
        {9, 760, 1400, 256, 76, 140},       // no paper of that size
        {37, 986, 1905, 37, 98.6, 190.5},
        {11, 0, 0, 11, 148, 210},           // no size: the code's paper
        {200, 0, 0, 256, 184, 260},
    };
    for (const auto& c : cases) {
        QString name;
        ASSERT_TRUE(PrnSetPaper(2, qint16(c.code), c.width, c.height, name)) << c.code;
        const print::PagePrinter& p = print::Printer();
        EXPECT_EQ(p.PaperSize(), c.usedCode) << c.code << " " << c.width;
        EXPECT_DOUBLE_EQ(p.PaperWidthMm(), c.usedWidth) << c.code << " " << c.width;
        EXPECT_DOUBLE_EQ(p.PaperHeightMm(), c.usedHeight) << c.code << " " << c.width;
        EXPECT_EQ(p.Orientation(), 2);
        EXPECT_GT(p.Width(), p.Height());   // landscape
    }

    QString name;
    Boxes().expect(QStringLiteral("设置打印纸张失败！\r\n"));
    EXPECT_FALSE(PrnSetPaper(1, 0, 0, 0, name));
    EXPECT_EQ(Boxes().last().title, QStringLiteral("设置打印机"));
    EXPECT_EQ(Boxes().last().icon, vbCritical);
}

TEST(PrnSetPaperAlone, NoPrinterInstalled)
{
    QTemporaryDir dir;
    PrinterRig rig(dir.path());
    QString name = QStringLiteral("Front");
    Boxes().expect(QStringLiteral("系统未安装打印机！\r\n"));
    EXPECT_FALSE(PrnSetPaper(1, 9, 2100, 2970, name));
    EXPECT_EQ(Boxes().last().title, QStringLiteral("设置打印机"));
}

TEST(PaperList, CodesAndSizes)
{
    ASSERT_EQ(PaperList().size(), 15u);
    EXPECT_EQ(PaperList().front().Caption, QStringLiteral("A5 148 x 210 毫米"));
    EXPECT_EQ(PaperList().back().Code, 256);
    EXPECT_EQ(FindPaper(205)->Caption, QStringLiteral("单据 241 x 93 毫米"));
    EXPECT_EQ(FindPaper(1), nullptr);
    EXPECT_EQ(FindPaperForm(1049, 2413), 20);
    EXPECT_EQ(FindPaperForm(1840, 2600), 0);   // 16K is the program's own size, no printer paper
}

} // namespace
