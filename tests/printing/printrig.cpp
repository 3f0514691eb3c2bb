#include "printrig.h"

#include "platform/device/registry.h"
#include "platform/print/pageprinter.h"
#include "platform/print/rawprinter.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

// The execute bit is set after the file is closed, because the scripts are run by name from PATH.
void writeScript(const QString& path, const QString& text)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text.toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Append is used for .queues, which gains one line per queue; truncate is used for .default, which
// holds one name.
void writeText(const QString& path, const QString& text, bool append)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Stdin goes to a partial file named with the shell's pid and becomes <queue>.job only after cat
// ends, so an interrupted job leaves no .job. Each queue keeps only its last job. Each -o option
// is followed by a space, which cupsOptions trims. Each success adds a line to .count.
const char* lpScript = R"sh(#!/bin/sh
queue=""; title=""; opts=""
while [ $# -gt 0 ]; do
  case "$1" in
    -d) queue=$2; shift 2 ;;
    -t) title=$2; shift 2 ;;
    -o) opts="$opts$2 "; shift 2 ;;
    *) shift ;;
  esac
done
tmp="$SPOOL/.partial.$$"
cat > "$tmp" || exit 1
if [ "$queue" = "refuse" ]; then
  rm -f "$tmp"; echo "lp: Destination \"refuse\" is not accepting jobs." >&2; exit 1
fi
mv "$tmp" "$SPOOL/$queue.job"
printf '%s' "$title" > "$SPOOL/$queue.title"
printf '%s' "$opts" > "$SPOOL/$queue.opts"
echo x >> "$SPOOL/.count"
echo "request id is $queue-1 (0 file(s))"
)sh";

// With -d, a missing or empty .default (the -s test) reports no default destination.
const char* lpstatScript = R"sh(#!/bin/sh
case "$1" in
  -e) cat "$SPOOL/.queues" 2>/dev/null ;;
  -d) if [ -s "$SPOOL/.default" ]; then echo "system default destination: $(cat "$SPOOL/.default")";
      else echo "no system default destination"; fi ;;
esac
)sh";

} // namespace

PrinterRig::PrinterRig(const QString& dir) : dir_(dir)
{
    QDir().mkpath(dir_ + QStringLiteral("/bin"));
    QDir().mkpath(dir_ + QStringLiteral("/spool"));
    QDir().mkpath(dir_ + QStringLiteral("/registry"));
    writeScript(dir_ + QStringLiteral("/bin/lp"), QString::fromUtf8(lpScript));
    writeScript(dir_ + QStringLiteral("/bin/lpstat"), QString::fromUtf8(lpstatScript));
    oldPath_ = qgetenv("PATH");
    oldSpool_ = qgetenv("SPOOL");
    // The rig's bin comes before the old PATH, so its lp and lpstat are found first.
    qputenv("PATH", QFile::encodeName(dir_ + QStringLiteral("/bin")) + ':' + oldPath_);
    qputenv("SPOOL", QFile::encodeName(dir_ + QStringLiteral("/spool")));
    device::Registry::SetFolder(dir_ + QStringLiteral("/registry"));
    // An empty optional means the catalogue was reading lpstat, and the destructor puts back
    // exactly that state.
    oldQueues_ = print::PrinterCatalog::QueueListSet();
    // queues_ starts empty, so the catalogue sees no queues until addQueue.
    print::PrinterCatalog::SetQueueList(queues_);
    print::ResetPrinter();
}

PrinterRig::~PrinterRig()
{
    print::ResetPrinter();
    print::PrinterCatalog::SetQueueList(oldQueues_);
    device::Registry::SetFolder(QString());
    qputenv("PATH", oldPath_);
    qputenv("SPOOL", oldSpool_);
}

// The .queues line serves lpstat -e. The catalogue gets the new list only while it holds a set
// list, so after useLpstat it goes on reading lpstat.
void PrinterRig::addQueue(const QString& name)
{
    writeText(dir_ + QStringLiteral("/spool/.queues"), name + QLatin1Char('\n'), true);
    queues_.Queues << name;
    if (print::PrinterCatalog::QueueListSet())
        print::PrinterCatalog::SetQueueList(queues_);
}

void PrinterRig::setDefault(const QString& name)
{
    writeText(dir_ + QStringLiteral("/spool/.default"), name, false);
    queues_.DefaultQueue = name;
    if (print::PrinterCatalog::QueueListSet())
        print::PrinterCatalog::SetQueueList(queues_);
}

void PrinterRig::useLpstat() { print::PrinterCatalog::SetQueueList(std::nullopt); }

QString PrinterRig::addFilePrinter(const QString& name, const QString& file)
{
    // A relative file name is placed under the rig folder; with none given, it is "<name>.prn".
    const QString path = dir_ + QLatin1Char('/') + (file.isEmpty() ? name + QStringLiteral(".prn") : file);
    addDirectPrinter(name, QStringLiteral("file:") + path);
    return path;
}

// The target is stored as given, so a device path such as /dev/full works as well as a "file:"
// target.
void PrinterRig::addDirectPrinter(const QString& name, const QString& target)
{
    device::Registry::WriteText(device::RegRoot::LocalMachine, print::PrinterCatalog::DirectPrintersKey(),
                                name, target);
}

QByteArray PrinterRig::cupsJob(const QString& queue) const
{
    return readFile(dir_ + QStringLiteral("/spool/") + queue + QStringLiteral(".job"));
}

QString PrinterRig::cupsTitle(const QString& queue) const
{
    return QString::fromUtf8(readFile(dir_ + QStringLiteral("/spool/") + queue + QStringLiteral(".title")));
}

QString PrinterRig::cupsOptions(const QString& queue) const
{
    return QString::fromUtf8(readFile(dir_ + QStringLiteral("/spool/") + queue + QStringLiteral(".opts")))
        .trimmed();
}

int PrinterRig::cupsJobCount() const
{
    // lp appends one "x" line per submitted job, so the newline count is the job count.
    return int(readFile(dir_ + QStringLiteral("/spool/.count")).count('\n'));
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray PrinterRig::readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// ---- TCP ------------------------------------------------------------------------------------

struct RawListener::State {
    int listenFd = -1;
    std::future<QByteArray> data;
};

// Binding port 0 lets the system choose a free port, and getsockname reads it back into port_.
RawListener::RawListener(Peer peer) : s_(new State)
{
    s_->listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(s_->listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(s_->listenFd, 1);
    socklen_t len = sizeof a;
    ::getsockname(s_->listenFd, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    const int fd = s_->listenFd;
    // The task takes the descriptor and peer by value. The 5-second timeout is set on the
    // listening socket before accept and again on the accepted one, which bounds both the wait for
    // a connection and each recv. An empty result means no connection came.
    s_->data = std::async(std::launch::async, [fd, peer] {
        QByteArray got;
        timeval tv{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        const int c = ::accept(fd, nullptr, nullptr);
        if (c < 0)
            return got;
        if (peer == Peer::Resets) {
            // Linger on with a zero time makes close reset the connection instead of closing it in
            // order.
            linger l{1, 0};
            ::setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            ::close(c);
            return got;
        }
        ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[4096];
        for (;;) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            // Zero means the sender closed and a negative value means an error or the timeout;
            // either way the bytes so far are returned.
            if (n <= 0)
                break;
            got.append(buf, n);
        }
        ::close(c);
        return got;
    });
}

// The listening socket is shut down before waiting on a task that may still be in accept, and it
// is closed only after that wait, so the task never uses a closed descriptor.
RawListener::~RawListener()
{
    ::shutdown(s_->listenFd, SHUT_RDWR);
    if (s_->data.valid())
        s_->data.wait();
    ::close(s_->listenFd);
    delete s_;
}

// get blocks until the task ends and uses up the future, so a second call returns empty.
QByteArray RawListener::received() { return s_->data.valid() ? s_->data.get() : QByteArray(); }

// The port is taken from a bound socket that is then closed, so nothing listens on it when it is
// returned.
quint16 ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// The rig is made in the initializer list, before the queue, the default and the recorder are set.
RecordingPrinter::RecordingPrinter(const QString& dir, print::PageRecording& rec)
    : dir_(dir), rig_(std::make_unique<PrinterRig>(dir))
{
    rig_->addQueue(QStringLiteral("报表"));
    rig_->setDefault(QStringLiteral("报表"));
    print::Printer().SetRecorder(&rec);
}

// The rig puts the page printer back as it goes.
RecordingPrinter::~RecordingPrinter() = default;

// The old rig must go first, so its destructor puts PATH, SPOOL and the catalogue back before the
// new rig saves them. The new rig in "none" has no queues and no default.
void RecordingPrinter::removePrinters()
{
    rig_.reset();
    rig_ = std::make_unique<PrinterRig>(dir_ + QStringLiteral("/none"));
}
