// The cash drawer, in each of its modes.
#include "printrig.h"

#include "schema/accountset_fixture.h"

#include "core/globals.h"
#include "printing/cashbox.h"
#include "printing/ui/printjobs.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

using namespace testing_support;

namespace {

// The two mode names OpenCashBox accepts in these tests. ByPrinter sends the pulse to a port or
// printer queue, and ByCard runs the drawer program named in the settings. Any other name is
// refused with a box that quotes it, as AnUnknownModeSaysWhichOne checks.
const QString ByPrinter = QStringLiteral("打印机驱动");
const QString ByCard = QStringLiteral("钱箱卡驱动");

// Every test starts from an account set plus a printer rig with two queues. The pulse can then be
// read back as a CUPS job, as a file written to a port, or through the message boxes.
class CashBoxTest : public AccountSetTest {
protected:
    // SetUp builds the rig after the base class, and TearDown releases it before the base class
    // tears down, the reverse of that order.
    std::unique_ptr<PrinterRig> rig;

    void SetUp() override
    {
        AccountSetTest::SetUp();
        // The rig lives under the fixture's own directory, so its port files and queues belong to
        // this test only.
        rig = std::make_unique<PrinterRig>(path(QStringLiteral("rig")));
        rig->addQueue(QStringLiteral("Front"));
        rig->addQueue(QStringLiteral("Kitchen"));
        // Front is the default, so a setup text without a PRN line sends to Front, as
        // ThePulseGoesToTheWindowsPrinter checks.
        rig->setDefault(QStringLiteral("Front"));
    }
    void TearDown() override
    {
        rig.reset();
        AccountSetTest::TearDown();
    }

    // Writes the value into every row of MMAisSet and reloads the settings, so the next
    // OpenCashBox reads the new drawer setup.
    void setDoorSet(const QString& value)
    {
        exec(QStringLiteral("UPDATE MMAisSet SET FDoorSet = ?"), {value});
        // An ASSERT inside a void helper returns only from the helper: the failure is recorded and
        // the calling test goes on.
        ASSERT_TRUE(LoadAisSettings());
    }

    // Polls every 20 ms for the file the drawer program writes, for up to 5 seconds. After the
    // timeout it reads anyway, so a program that never ran shows up as a failed comparison rather
    // than a hang.
    static QByteArray waitForFile(const QString& file)
    {
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(file) && t.elapsed() < 5000)
            QThread::msleep(20);
        QThread::msleep(50);
        return PrinterRig::readFile(file);
    }
};

// A setup text with no settings in it sends the pulse to the port named LPT1 and makes no CUPS
// job.
TEST_F(CashBoxTest, ThePulseGoesToLpt1WithoutPrintSettings)
{
    const QString port = rig->addFilePrinter(QStringLiteral("LPT1"));
    // Both an empty and an all-blank text count as no settings.
    for (const char* setup : {"", "   "}) {
        // Removing the port file between rounds keeps the second round's check from passing on the
        // first round's file.
        QFile::remove(port);
        QString text = QString::fromUtf8(setup);
        OpenCashBox(ByPrinter, text);
        // OpenCashBox takes the text by reference and trims it in place, so "   " comes back
        // empty.
        EXPECT_EQ(text, QString());   // trimmed in the caller's variable
        EXPECT_EQ(PrinterRig::readFile(port), QByteArray("\x1B\x70\x00\x3C\xFF", 5)) << setup;
    }
    EXPECT_EQ(rig->cupsJobCount(), 0);

    // A port that is not there.
    rig->addDirectPrinter(QStringLiteral("LPT1"), path(QStringLiteral("no-lp0")));
    // The same name now points at a device path that does not exist. The box shows the failure
    // heading, CR LF, then the path and the system's error text.
    QString text;
    Boxes().expect(QStringLiteral("驱动钱箱失败！\r\n") + path(QStringLiteral("no-lp0"))
                   + QStringLiteral(": No such file or directory"));
    OpenCashBox(ByPrinter, text);
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("行业管理软件"));
}

// A setup text with settings sends the pulse as a CUPS job to the queue it names. Without a PRN
// line, the job goes to the default queue.
TEST_F(CashBoxTest, ThePulseGoesToTheWindowsPrinter)
{
    QString text = QStringLiteral("  DR=58mm\r\nPL=L  ");
    OpenCashBox(ByPrinter, text);
    // Only the outer blanks are trimmed; the CR LF between the lines stays.
    EXPECT_EQ(text, QStringLiteral("DR=58mm\r\nPL=L"));
    EXPECT_EQ(rig->cupsJob(QStringLiteral("Front")), QByteArray("\x1B\x70\x00\x3C\xFF", 5));
    // The job title is the application title followed by the drawer wording.
    EXPECT_EQ(rig->cupsTitle(QStringLiteral("Front")), QStringLiteral("行业管理软件驱动钱箱"));

    text = QStringLiteral("PRN=Kitchen");
    OpenCashBox(ByPrinter, text);
    EXPECT_EQ(rig->cupsJob(QStringLiteral("Kitchen")), QByteArray("\x1B\x70\x00\x3C\xFF", 5));

    // A printer that is not there: the layer's box, then the drawer's.
    text = QStringLiteral("PRN=Garage");
    // Expected in order: the printing layer's box about the missing printer, then the drawer's box
    // with an empty detail.
    Boxes().expect(QStringLiteral("指定打印机未准备好！\n\r打印机“Garage”不存在"));
    Boxes().expect(QStringLiteral("驱动钱箱失败！\r\n"));
    OpenCashBox(ByPrinter, text);

    // A printer that takes nothing.
    rig->addDirectPrinter(QStringLiteral("满"), QStringLiteral("/dev/full"));
    text = QStringLiteral("PRN=满");
    Boxes().expect(QStringLiteral("驱动钱箱失败！\r\nNo space left on device"));
    OpenCashBox(ByPrinter, text);
    // Two jobs: Front and Kitchen. Neither failed printer adds one.
    EXPECT_EQ(rig->cupsJobCount(), 2);
}

// Card mode runs the program named by the 驱动程序 entry and ignores the PRN line, so no CUPS job is
// made.
TEST_F(CashBoxTest, TheDrawerProgramIsStartedWithItsArguments)
{
    const QString out = path(QStringLiteral("drawer.out"));
    const QString script = path(QStringLiteral("drawer prog.sh"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script prints each argument in brackets into a temporary file and then renames it,
        // so waitForFile sees the output only once it is complete.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$DRAWER_OUT.tmp\"\n"
                "mv \"$DRAWER_OUT.tmp\" \"$DRAWER_OUT\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The script finds its output path through the environment.
    qputenv("DRAWER_OUT", QFile::encodeName(out));
    // Entries are separated by G().DefaultListSep. The quotes keep the path with its space as one
    // program name and "two words;x" as one argument. The expected output [open][two words;x]
    // shows that the semicolon inside quotes does not split it.
    setDoorSet(QStringLiteral("端口=COM1") + G().DefaultListSep + QStringLiteral("驱动程序=\"") + script
               + QStringLiteral("\" open \"two words;x\""));
    QString text = QStringLiteral("PRN=Front");
    OpenCashBox(ByCard, text);
    EXPECT_EQ(QString::fromUtf8(waitForFile(out)), QStringLiteral("[open][two words;x]"));
    EXPECT_EQ(rig->cupsJobCount(), 0);

    setDoorSet(QStringLiteral("驱动程序=") + path(QStringLiteral("no-such-program")));
    // The box text is checked afterwards instead of expected beforehand, because it ends in the
    // system's own error text.
    Boxes().answer(vbOK);
    OpenCashBox(ByCard, text);
    EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("驱动钱箱失败！\r\n")));
    EXPECT_TRUE(Boxes().last().text.contains(QStringLiteral("No such file or directory")))
        << Boxes().last().text.toStdString();
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    // Unsets the variable so later tests in the process do not inherit it.
    qunsetenv("DRAWER_OUT");
}

// An empty setup, a port alone, and an empty 驱动程序 value all give the same refusal.
TEST_F(CashBoxTest, NoDrawerProgramNamed)
{
    // Changing AppTitle shows that the box title follows the current application title.
    G().AppTitle = QStringLiteral("会员管理");
    for (const QString& doorSet : {QString(), QStringLiteral("端口=COM1"), QStringLiteral("驱动程序=")}) {
        setDoorSet(doorSet);
        QString text;
        Boxes().expect(QStringLiteral("没有指定钱箱驱动程序名字！"));
        OpenCashBox(ByCard, text);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("会员管理"));
        EXPECT_EQ(Boxes().last().icon, vbCritical);
    }
}

// An empty name and the near match 打印机 are refused like any unknown mode: a box with no icon and
// OK only, and nothing is sent.
TEST_F(CashBoxTest, AnUnknownModeSaysWhichOne)
{
    for (const char* mode : {"X", "", "打印机"}) {
        QString text = QStringLiteral("PRN=Front");
        Boxes().expect(QStringLiteral("开钱箱方式'") + QString::fromUtf8(mode) + QStringLiteral("'未知！"));
        OpenCashBox(QString::fromUtf8(mode), text);
        EXPECT_EQ(Boxes().last().icon, 0);
        EXPECT_EQ(Boxes().last().buttons, vbOKOnly);
    }
    EXPECT_EQ(rig->cupsJobCount(), 0);
}

// The drawer itself shows nothing: its failures come back in order, with their titles and
// icons, for the window to show.
TEST_F(CashBoxTest, TheDrawerHandsItsFailuresBack)
{
    QString text = QStringLiteral("PRN=Garage");
    WorkResult notices;
    // Given a WorkResult, OpenCashBox collects its failures there and shows no box.
    OpenCashBox(ByPrinter, text, notices);
    EXPECT_TRUE(Boxes().boxes().empty());
    EXPECT_FALSE(notices.Ok);
    // The printing layer's failure comes first, with its own title and a critical icon; the
    // drawer's follows with an empty title.
    ASSERT_EQ(notices.Failures.size(), 2u);
    EXPECT_EQ(notices.Failures[0].Text, QStringLiteral("指定打印机未准备好！\n\r打印机“Garage”不存在"));
    EXPECT_EQ(notices.Failures[0].Title, QStringLiteral("初始化打印"));
    EXPECT_EQ(notices.Failures[0].Icon, NoticeIcon::Critical);
    EXPECT_EQ(notices.Failures[1].Text, QStringLiteral("驱动钱箱失败！\r\n"));
    EXPECT_EQ(notices.Failures[1].Title, QString());

    WorkResult unknown;
    // An unknown mode still reports exactly one failure, without an icon.
    OpenCashBox(QStringLiteral("X"), text, unknown);
    ASSERT_EQ(unknown.Failures.size(), 1u);
    EXPECT_EQ(unknown.Failures[0].Icon, NoticeIcon::None);
    EXPECT_TRUE(Boxes().boxes().empty());
    EXPECT_EQ(rig->cupsJobCount(), 0);
}

} // namespace
