// Printers of the workstation and raw jobs: where a printer name leads, and what reaches a
// file, a TCP port, a device and a CUPS queue.
#include "printrig.h"

#include "common/testing.h"
#include "platform/print/rawprinter.h"

#include <algorithm>

using namespace print;
using namespace testing_support;

namespace {

// Every byte value once, 0x00 and 0xFF included.
QByteArray allBytes()
{
    // Appends 0 to 255 in order, so the result holds 256 bytes; values above 127 become negative
    // chars but keep their byte.
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

// Each case gives a text, whether ParseTarget accepts it and, for accepted texts, the kind,
// address and port. The cases show that surrounding spaces are trimmed, the tcp scheme is matched
// in any case, a missing port becomes 9100, IPv6 brackets are dropped, ports 0 and 70000 are
// refused, and a relative file path or a bare name is refused.
TEST(PrinterTargets, TextsNameTheirTargets)
{
    const struct {
        const char* text;
        bool valid;
        TargetKind kind;
        const char* address;
        int port;
    } cases[] = {
        {"/dev/usb/lp0", true, TargetKind::Device, "/dev/usb/lp0", 0},
        {"  /dev/lp0 ", true, TargetKind::Device, "/dev/lp0", 0},
        {"tcp://192.0.2.10:9100", true, TargetKind::Tcp, "192.0.2.10", 9100},
        {"TCP://printer.local", true, TargetKind::Tcp, "printer.local", 9100},
        {"tcp://[::1]:9101", true, TargetKind::Tcp, "::1", 9101},
        {"tcp://host:0", false, TargetKind::Tcp, "", 0},
        {"tcp://host:70000", false, TargetKind::Tcp, "", 0},
        {"tcp://:9100", false, TargetKind::Tcp, "", 0},
        {"file:/tmp/out.prn", true, TargetKind::File, "/tmp/out.prn", 0},
        {"file:///tmp/out.prn", true, TargetKind::File, "/tmp/out.prn", 0},
        {"file:out.prn", false, TargetKind::File, "", 0},
        {"lp0", false, TargetKind::Device, "", 0},
        {"", false, TargetKind::Device, "", 0},
    };
    // ASSERT stops at the first accept/refuse mismatch. Refused texts skip the field checks, so
    // their kind, address and port in the table are never compared.
    for (const auto& c : cases) {
        const auto t = ParseTarget(QString::fromUtf8(c.text));
        ASSERT_EQ(t.has_value(), c.valid) << c.text;
        if (!t)
            continue;
        EXPECT_EQ(t->Kind, c.kind) << c.text;
        EXPECT_EQ(t->Address, QString::fromUtf8(c.address)) << c.text;
        EXPECT_EQ(t->Port, c.port) << c.text;
    }
}

// Each test gets its own rig inside its own temporary folder, so queues and printers added by one
// test are not seen by the next.
class RawPrinterTest : public TempDirTest {
protected:
    PrinterRig rig{path(QStringLiteral("rig"))};
};

// Lists CUPS queues in the order they were added, then direct printers. Without a set default, the
// first listed printer serves as default: first the file printer alone, then Office once queues
// exist, until setDefault names Kitchen.
TEST_F(RawPrinterTest, InstalledPrintersAreQueuesThenDirectPrinters)
{
    EXPECT_TRUE(PrinterCatalog::InstalledPrinters().isEmpty());
    EXPECT_EQ(PrinterCatalog::DefaultPrinter(), QString());

    rig.addFilePrinter(QStringLiteral("小票"));
    EXPECT_EQ(PrinterCatalog::DefaultPrinter(), QStringLiteral("小票"));   // no CUPS default
    rig.addDirectPrinter(QStringLiteral("坏的"), QStringLiteral("nowhere"));   // names no target
    rig.addQueue(QStringLiteral("Office"));
    rig.addQueue(QStringLiteral("Kitchen"));
    EXPECT_EQ(PrinterCatalog::InstalledPrinters(), QStringList({"Office", "Kitchen", "小票"}));
    EXPECT_EQ(PrinterCatalog::DefaultPrinter(), QStringLiteral("Office"));
    rig.setDefault(QStringLiteral("Kitchen"));
    EXPECT_EQ(PrinterCatalog::DefaultPrinter(), QStringLiteral("Kitchen"));

    // Names resolve in any letter case; LPT1 is always there.
    EXPECT_EQ(PrinterCatalog::Resolve(QStringLiteral("kitchen"))->Address, QStringLiteral("Kitchen"));
    // LPT1 resolves to /dev/lp0 even though no printer of that name was added. The direct printer
    // added below under the same name then takes its place.
    EXPECT_EQ(PrinterCatalog::Resolve(QStringLiteral("lpt1"))->Address, QStringLiteral("/dev/lp0"));
    // 坏的 is installed, but its target text does not parse, so it resolves to nothing, exactly like
    // a printer that does not exist.
    EXPECT_FALSE(PrinterCatalog::Resolve(QStringLiteral("坏的")));
    EXPECT_FALSE(PrinterCatalog::Resolve(QStringLiteral("Garage")));
    rig.addDirectPrinter(QStringLiteral("LPT1"), QStringLiteral("/dev/usb/lp1"));
    EXPECT_EQ(PrinterCatalog::Resolve(QStringLiteral("LPT1"))->Address, QStringLiteral("/dev/usb/lp1"));

    // The test's queues are reached through lp alone.
    EXPECT_EQ(PrinterCatalog::Resolve(QStringLiteral("office"))->Kind, TargetKind::Lp);

    // The program's own list: the queues and the default as lpstat gives them.
    rig.useLpstat();
    // Only the first two entries are compared; entries after the queues are not checked here.
    EXPECT_EQ(PrinterCatalog::InstalledPrinters().mid(0, 2), QStringList({"Office", "Kitchen"}));
    EXPECT_EQ(PrinterCatalog::DefaultPrinter(), QStringLiteral("Kitchen"));
    // The same queue that resolved as Lp above becomes a Cups target once the list comes from
    // lpstat.
    EXPECT_EQ(PrinterCatalog::Resolve(QStringLiteral("office"))->Kind, TargetKind::Cups);
}

// Sends all 256 byte values through a file printer, a TCP port, an lp queue and an lpstat queue,
// so that no target may alter, drop or translate any byte.
TEST_F(RawPrinterTest, EveryTargetReceivesTheBytesExactly)
{
    const QByteArray bytes = allBytes();

    const QString file = rig.addFilePrinter(QStringLiteral("小票"));
    for (int i = 0; i < 2; ++i) {   // each job is appended
        auto job = RawPrinter::Open(QStringLiteral("小票"), QStringLiteral("doc"));
        ASSERT_TRUE(job);
        // Writing the data in two pieces checks that successive writes arrive in order and are
        // joined without anything between them.
        ASSERT_TRUE(job->Write(bytes.left(100)));
        ASSERT_TRUE(job->Write(bytes.mid(100)));
        ASSERT_TRUE(job->End());
        EXPECT_FALSE(job->IsOpen());
    }
    EXPECT_EQ(PrinterRig::readFile(file), bytes + bytes);

    // The listener takes a free local port; its number is put into the tcp text of the direct
    // printer.
    RawListener listener;
    rig.addDirectPrinter(QStringLiteral("网口"), QStringLiteral("tcp://127.0.0.1:%1").arg(listener.port()));
    {
        auto job = RawPrinter::Open(QStringLiteral("网口"), QStringLiteral("doc"));
        ASSERT_TRUE(job);
        ASSERT_TRUE(job->Write(bytes));
        ASSERT_TRUE(job->End());
    }
    EXPECT_EQ(listener.received(), bytes);

    rig.addQueue(QStringLiteral("Front"));
    {
        // The lowercase name still finds the queue Front. The title given here must come back as
        // the queue's job title.
        auto job = RawPrinter::Open(QStringLiteral("front"), QStringLiteral("行业管理软件单据打印"));
        ASSERT_TRUE(job);
        ASSERT_TRUE(job->Write(bytes));
        // An empty write succeeds and adds nothing to the job.
        ASSERT_TRUE(job->Write(QByteArray()));
        EXPECT_TRUE(rig.cupsJob(QStringLiteral("Front")).isEmpty());   // submitted at the end only
        ASSERT_TRUE(job->End()) << job->Error().toStdString();
    }
    EXPECT_EQ(rig.cupsJob(QStringLiteral("Front")), bytes);
    EXPECT_EQ(rig.cupsTitle(QStringLiteral("Front")), QStringLiteral("行业管理软件单据打印"));
    EXPECT_EQ(rig.cupsOptions(QStringLiteral("Front")), QStringLiteral("raw"));

    // A queue of the printing system, as lpstat lists it, takes raw bytes through lp as well.
    rig.addQueue(QStringLiteral("Back"));
    rig.useLpstat();
    ASSERT_EQ(PrinterCatalog::Resolve(QStringLiteral("back"))->Kind, TargetKind::Cups);
    // The reversed data makes the Back job's bytes differ from the Front job's.
    QByteArray reversed = bytes;
    std::reverse(reversed.begin(), reversed.end());
    {
        auto job = RawPrinter::Open(QStringLiteral("back"), QStringLiteral("小票"));
        ASSERT_TRUE(job);
        ASSERT_TRUE(job->Write(reversed));
        ASSERT_TRUE(job->End()) << job->Error().toStdString();
    }
    EXPECT_EQ(rig.cupsJob(QStringLiteral("Back")), reversed);
    EXPECT_EQ(rig.cupsTitle(QStringLiteral("Back")), QStringLiteral("小票"));
    EXPECT_EQ(rig.cupsOptions(QStringLiteral("Back")), QStringLiteral("raw"));
}

// Destroying a job without End submits nothing: the queue gets no job and no bytes. After Cancel,
// Write and End both fail and still nothing is submitted.
TEST_F(RawPrinterTest, AJobNotEndedIsCancelled)
{
    rig.addQueue(QStringLiteral("Front"));
    {
        auto job = RawPrinter::Open(QStringLiteral("Front"), QStringLiteral("doc"));
        ASSERT_TRUE(job);
        ASSERT_TRUE(job->Write("half a receipt"));
    }
    EXPECT_EQ(rig.cupsJobCount(), 0);
    EXPECT_TRUE(rig.cupsJob(QStringLiteral("Front")).isEmpty());

    auto job = RawPrinter::Open(QStringLiteral("Front"), QStringLiteral("doc"));
    job->Cancel();
    EXPECT_FALSE(job->Write("more"));
    EXPECT_FALSE(job->End());
    EXPECT_EQ(rig.cupsJobCount(), 0);
}

// Each failure sets the text passed by pointer, or the text returned by Error(), to a reason a
// user can read.
TEST_F(RawPrinterTest, UnreachablePrintersAndFailedWritesSayWhy)
{
    QString why;
    EXPECT_FALSE(RawPrinter::Open(QStringLiteral("Garage"), QString(), &why));
    EXPECT_EQ(why, QStringLiteral("打印机“Garage”不存在"));

    rig.addDirectPrinter(QStringLiteral("USB"), path(QStringLiteral("no-such-device")));
    EXPECT_FALSE(RawPrinter::Open(QStringLiteral("USB"), QString(), &why));
    // Only the end of the text is compared, because its start holds the test's temporary folder.
    EXPECT_TRUE(why.endsWith(QStringLiteral("no-such-device: No such file or directory"))) << why.toStdString();

    // ClosedPort gives a local port with no listener, so the connection is refused at Open.
    const quint16 closed = ClosedPort();
    rig.addDirectPrinter(QStringLiteral("网口"), QStringLiteral("tcp://127.0.0.1:%1").arg(closed));
    EXPECT_FALSE(RawPrinter::Open(QStringLiteral("网口"), QString(), &why));
    EXPECT_EQ(why, QStringLiteral("127.0.0.1:%1: Connection refused").arg(closed));

    // A printer that resets the connection without taking the job: the job fails, however
    // the reset and the bytes cross.
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE(run);
        RawListener resets(RawListener::Peer::Resets);
        const QString name = QStringLiteral("重置%1").arg(run);
        rig.addDirectPrinter(name, QStringLiteral("tcp://127.0.0.1:%1").arg(resets.port()));
        why.clear();
        auto job = RawPrinter::Open(name, QString(), &why);
        if (!job) {   // the reset came before the connection was up: reported there
            EXPECT_FALSE(why.isEmpty());
            continue;
        }
        const bool written = job->Write("receipt");
        // Two outcomes pass: Write fails, or Write succeeds and End fails. A job that ends
        // successfully counts as a failure of the test.
        EXPECT_FALSE(written && job->End());
        EXPECT_FALSE(job->Error().isEmpty());
        EXPECT_FALSE(job->IsOpen());
    }

    // A device that takes nothing: the write fails and the job is over.
    rig.addDirectPrinter(QStringLiteral("满"), QStringLiteral("/dev/full"));
    auto job = RawPrinter::Open(QStringLiteral("满"), QString(), &why);
    ASSERT_TRUE(job);
    EXPECT_FALSE(job->Write("receipt"));
    EXPECT_EQ(job->Error(), QStringLiteral("No space left on device"));
    EXPECT_FALSE(job->IsOpen());

    // lp refuses the job when its input ends.
    rig.addQueue(QStringLiteral("refuse"));
    // Open succeeds because lp sees the data only when End closes its input.
    auto refused = RawPrinter::Open(QStringLiteral("refuse"), QString(), &why);
    ASSERT_TRUE(refused);
    refused->Write("receipt");
    EXPECT_FALSE(refused->End());
    // End passes lp's own message on as the job's error.
    EXPECT_EQ(refused->Error(), QStringLiteral("lp: Destination \"refuse\" is not accepting jobs."));
}

} // namespace
