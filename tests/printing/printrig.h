#pragma once
// The printers of a test: a registry of its own for the direct printers, a list of queues in
// place of the machine's, and stand-ins for CUPS's lp and lpstat first on PATH, so that queues,
// the default queue and submitted jobs are the test's own. The stand-in lpstat lists the same
// queues, for a test of the catalogue's reading of lpstat (useLpstat).
//
//   PrinterRig rig(path("rig"));
//   rig.addQueue("收银");  rig.setDefault("收银");
//   QString file = rig.addFilePrinter("小票");      // a direct printer appending to a file
//   ... print ...
//   EXPECT_EQ(rig.cupsJob("收银"), bytes);           // what lp submitted to the queue
//
// The stand-in lp submits a job only when its input ends, as lp does: a job stopped before
// then leaves nothing. A queue named "refuse" makes lp fail with a message after reading.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/print/rawprinter.h"

namespace print { class PageRecording; }

class PrinterRig {
public:
    explicit PrinterRig(const QString& dir);
    ~PrinterRig();
    PrinterRig(const PrinterRig&) = delete;
    PrinterRig& operator=(const PrinterRig&) = delete;

    void addQueue(const QString& name);
    void setDefault(const QString& name);
    // The catalogue asks lpstat (the stand-in) for the queues, as the program does.
    void useLpstat();
    // A direct printer writing to dir/<file>; returns the file's path.
    QString addFilePrinter(const QString& name, const QString& file = QString());
    void addDirectPrinter(const QString& name, const QString& target);

    // What lp submitted to the queue ("" when nothing), its title (-t) and options (-o).
    QByteArray cupsJob(const QString& queue) const;
    QString cupsTitle(const QString& queue) const;
    QString cupsOptions(const QString& queue) const;
    // How many jobs lp submitted, to any queue.
    int cupsJobCount() const;

    static QByteArray readFile(const QString& path);
    QString dir() const { return dir_; }

private:
    QString dir_;
    QByteArray oldPath_;
    QByteArray oldSpool_;
    std::optional<print::QueueList> oldQueues_;
    print::QueueList queues_;
};

// The page printer of a window test that prints pages: a rig in `dir` whose one queue "报表" is
// the default, and the page printer recording into `rec` and printing nothing. The page printer
// is put back to its start when it goes.
class RecordingPrinter {
public:
    RecordingPrinter(const QString& dir, print::PageRecording& rec);
    ~RecordingPrinter();
    RecordingPrinter(const RecordingPrinter&) = delete;
    RecordingPrinter& operator=(const RecordingPrinter&) = delete;

    // Takes every printer away: the page printer, put back to its start, finds none.
    void removePrinters();

private:
    QString dir_;
    std::unique_ptr<PrinterRig> rig_;
};

// A TCP listener on 127.0.0.1 that takes one connection and keeps what it receives.
class RawListener {
public:
    // Reads: takes everything until the printer side closes. Resets: accepts and resets the
    // connection without reading a byte.
    enum class Peer { Reads, Resets };
    explicit RawListener(Peer peer = Peer::Reads);
    ~RawListener();
    quint16 port() const { return port_; }
    // Waits (at most a few seconds) for the peer to close, then gives what it sent.
    QByteArray received();

private:
    struct State;
    State* s_;
    quint16 port_ = 0;
};

// A port on 127.0.0.1 on which nothing listens.
quint16 ClosedPort();
