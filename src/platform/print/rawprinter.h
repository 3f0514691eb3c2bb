#pragma once
// Printers of the workstation and raw print jobs (bytes sent to a printer as they are, the
// way receipt printers and cash drawers are driven).
//
// The installed printers are the CUPS queues of the machine (as `lpstat -e` lists them)
// followed by the workstation's direct printers. A direct printer is a registry value under
// HKEY_LOCAL_MACHINE\Software\Shopdesk\Printers: its name is the printer's name, its text the
// target the bytes go to:
//
//   /dev/usb/lp0            a device file (any absolute path that is not file:)
//   tcp://192.0.2.10:9100   a printer that takes raw data on a TCP port (9100 when no port)
//   file:/tmp/receipt.prn   a plain file; each job is appended to it
//
// "LPT1", the first parallel port, is a direct printer of every workstation: /dev/lp0 unless
// the registry names another target for it. It is listed among the installed printers only
// when the registry holds it.
//
// A raw job to a CUPS queue is `lp -d <queue> -o raw -t <document>` with the bytes on its
// standard input (the program is started directly, no shell); the queue receives the job only
// when it is ended. Bytes written to a device, a port or a file go out at once. lp and lpstat
// are found on PATH; a machine without them has no CUPS queues.
//
// Seam: SetQueueList puts a list of queues in place of the machine's, so that tests see the
// queues they set and never those of the machine they run on. lpstat is then not asked, and
// those queues are targets of the kind Lp: every job goes to them through lp, a page document
// as PDF (see pageprinter.h), never through the printing system behind Qt, which does not know
// them.
//
//   QString why;
//   auto job = RawPrinter::Open("收银小票", "行业管理软件单据打印", &why);
//   if (!job) ...                             // printer unknown, device missing, port refused
//   if (!job->Write(bytes)) ... job->Error()  // the job is cancelled by a failed write
//   if (!job->End()) ... job->Error()
//
// A job destroyed without End is cancelled: a CUPS job is never submitted; what a device
// already took stays taken. Everything runs on the calling thread and blocks until the
// device, the port or lp has taken the bytes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace print {

enum class TargetKind {
    Cups,     // a CUPS queue, by its name
    Lp,       // a queue that takes every job through lp alone, by its name
    Device,   // a device file
    Tcp,      // host and port
    File,     // a plain file, appended to
};

struct PrinterTarget {
    TargetKind Kind = TargetKind::Cups;
    QString Address;   // queue name, device or file path, host name
    quint16 Port = 0;  // Tcp only
};

// The target a direct printer's registry text names; nullopt for a text that names none
// (empty, a relative path, "tcp://" without a host or with a bad port).
std::optional<PrinterTarget> ParseTarget(const QString& text);

// The CUPS queues as a test sets them, in place of the machine's.
struct QueueList {
    QStringList Queues;
    QString DefaultQueue;   // "" when there is none
};

class PrinterCatalog {
public:
    // The registry key of the direct printers (under HKEY_LOCAL_MACHINE).
    static QString DirectPrintersKey();

    // The installed printers: the CUPS queues in lpstat's order, then the direct printers.
    static QStringList InstalledPrinters();
    // The CUPS default queue; else the first installed printer; else "".
    static QString DefaultPrinter();
    // Where a printer's jobs go: the installed printer of that name (the first one whose
    // name matches without regard to case) or "LPT1"; nullopt for any other name. A queue is of
    // the kind Cups, or Lp when it comes from a list set in place of the machine's.
    static std::optional<PrinterTarget> Resolve(const QString& printerName);

    // Adds or replaces a direct printer. False when the target text names no target or the
    // registry cannot be written.
    static bool SetDirectPrinter(const QString& name, const QString& targetText);

    // The seam: the queues listed in place of the machine's; nullopt (the start) asks lpstat.
    static void SetQueueList(std::optional<QueueList> list);
    static std::optional<QueueList> QueueListSet();
};

class RawJob {
public:
    virtual ~RawJob() = default;
    // Sends the bytes (an empty array sends nothing and succeeds). False when the target
    // did not take them all: the job is then cancelled and Error() says why.
    virtual bool Write(const QByteArray& bytes) = 0;
    // Ends the job: a CUPS job is submitted, a device, port or file is closed. False when
    // that failed (Error() says why) or the job was no longer open.
    virtual bool End() = 0;
    // Drops the job; nothing more is sent.
    virtual void Cancel() = 0;
    virtual bool IsOpen() const = 0;
    QString Error() const { return error_; }

protected:
    QString error_;
};

class RawPrinter {
public:
    // Opens a job on an installed printer (or "LPT1"). nullptr when the printer is unknown or
    // its target cannot be reached; `error` then says why.
    static std::unique_ptr<RawJob> Open(const QString& printerName, const QString& documentName,
                                        QString* error = nullptr);
    // The same on a target given directly.
    static std::unique_ptr<RawJob> Open(const PrinterTarget& target, const QString& documentName,
                                        QString* error = nullptr);
};

} // namespace print
