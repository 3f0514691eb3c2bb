#include "platform/print/rawprinter.h"

#include "platform/device/registry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace print {

namespace {

constexpr int QueryTimeoutMs = 5000;
constexpr int ConnectTimeoutMs = 5000;
constexpr int SendTimeoutMs = 30000;
constexpr int LpFinishTimeoutMs = 60000;
constexpr int PeerCloseTimeoutMs = 5000;

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Runs lpstat with the arguments; its standard output, or "" when it cannot run or fails.
QString lpstat(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("lpstat"), args);
    if (!p.waitForStarted(QueryTimeoutMs))
        return QString();
    p.closeWriteChannel();
    if (!p.waitForFinished(QueryTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

std::optional<QueueList>& queueList()
{
    static std::optional<QueueList> list;
    return list;
}

QStringList cupsQueues()
{
    if (queueList())
        return queueList()->Queues;
    QStringList queues;
    for (const QString& line : lpstat({QStringLiteral("-e")}).split(QLatin1Char('\n'))) {
        const QString name = line.trimmed();
        if (!name.isEmpty() && !queues.contains(name))
            queues << name;
    }
    return queues;
}

QString cupsDefault()
{
    if (queueList())
        return queueList()->DefaultQueue;
    const QString out = lpstat({QStringLiteral("-d")}).trimmed();
    const QString mark = QStringLiteral("system default destination:");
    if (!out.startsWith(mark))
        return QString();
    return out.mid(mark.size()).trimmed();
}

// The direct printers: name and registry text, in the registry's order.
QList<std::pair<QString, QString>> directPrinters()
{
    QList<std::pair<QString, QString>> list;
    const QString key = PrinterCatalog::DirectPrintersKey();
    for (const QString& name : device::Registry::ValueNames(device::RegRoot::LocalMachine, key)) {
        const auto text = device::Registry::ReadText(device::RegRoot::LocalMachine, key, name);
        if (text)
            list.append({name, *text});
    }
    return list;
}

// ---- jobs -----------------------------------------------------------------------------------

// Writes all of `bytes` to the descriptor; the errno of the failure, or 0.
int writeAll(int fd, const QByteArray& bytes, bool socket)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = socket ? ::send(fd, data, size_t(left), MSG_NOSIGNAL)
                                 : ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data += n;
        left -= n;
    }
    return 0;
}

// After the last byte of a job went out over TCP: waits for the printer to close its side, as
// a raw printer does once it has taken the job. A peer that resets the connection has not taken
// it. A printer that keeps the connection open past the wait has the job when its TCP stack
// acknowledged every byte. The errno of the failure, or 0.
int awaitPeerClose(int fd)
{
    QElapsedTimer clock;
    clock.start();
    char buf[512];
    for (;;) {
        const qint64 left = PeerCloseTimeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (ready == 0)
            break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0)
            return 0;   // closed in order: the job was taken
        if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            return errno;
        // Status bytes the printer sends back are not looked at.
    }
    int unsent = 0;
    if (::ioctl(fd, SIOCOUTQ, &unsent) == 0 && unsent == 0)
        return 0;
    return ETIMEDOUT;
}

// A device file, a plain file or a TCP connection: bytes go out as they are written.
class DescriptorJob : public RawJob {
public:
    DescriptorJob(int fd, bool socket) : fd_(fd), socket_(socket) {}
    ~DescriptorJob() override { Cancel(); }

    bool Write(const QByteArray& bytes) override
    {
        if (fd_ < 0) {
            error_ = QStringLiteral("打印作业已经结束");
            return false;
        }
        if (const int err = writeAll(fd_, bytes, socket_)) {
            error_ = systemError(err);
            Cancel();
            return false;
        }
        return true;
    }

    bool End() override
    {
        if (fd_ < 0) {
            if (error_.isEmpty())
                error_ = QStringLiteral("打印作业已经结束");
            return false;
        }
        bool ok = true;
        if (socket_) {
            ::shutdown(fd_, SHUT_WR);
            if (const int err = awaitPeerClose(fd_)) {
                error_ = systemError(err);
                ok = false;
            }
        }
        if (::close(fd_) != 0 && errno != EINTR && ok) {
            error_ = systemError(errno);
            ok = false;
        }
        fd_ = -1;
        return ok;
    }

    void Cancel() override
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    bool IsOpen() const override { return fd_ >= 0; }

private:
    int fd_;
    bool socket_;
};

// A CUPS job: lp reads the bytes on its standard input and submits them when the input ends.
class CupsJob : public RawJob {
public:
    explicit CupsJob(std::unique_ptr<QProcess> lp) : lp_(std::move(lp)) {}
    ~CupsJob() override { Cancel(); }

    bool Write(const QByteArray& bytes) override
    {
        if (!lp_) {
            error_ = QStringLiteral("打印作业已经结束");
            return false;
        }
        if (bytes.isEmpty())
            return true;
        if (lp_->state() != QProcess::Running || lp_->write(bytes) != bytes.size()) {
            fail();
            return false;
        }
        while (lp_->bytesToWrite() > 0) {
            if (!lp_->waitForBytesWritten(SendTimeoutMs)) {
                fail();
                return false;
            }
        }
        return true;
    }

    bool End() override
    {
        if (!lp_) {
            if (error_.isEmpty())
                error_ = QStringLiteral("打印作业已经结束");
            return false;
        }
        lp_->closeWriteChannel();
        if (!lp_->waitForFinished(LpFinishTimeoutMs)) {
            fail();
            return false;
        }
        if (lp_->exitStatus() != QProcess::NormalExit || lp_->exitCode() != 0) {
            fail();
            return false;
        }
        lp_.reset();
        return true;
    }

    void Cancel() override
    {
        if (!lp_)
            return;
        // lp submits nothing when it is stopped before its input has ended.
        lp_->kill();
        lp_->waitForFinished(QueryTimeoutMs);
        lp_.reset();
    }

    bool IsOpen() const override { return lp_ != nullptr; }

private:
    void fail()
    {
        if (lp_->state() != QProcess::NotRunning)
            lp_->waitForFinished(QueryTimeoutMs);
        QString why = QString::fromLocal8Bit(lp_->readAllStandardError()).trimmed();
        if (why.isEmpty())
            why = lp_->state() == QProcess::Running
                      ? QStringLiteral("打印服务没有接收数据")
                      : QStringLiteral("lp 退出，返回值 %1").arg(lp_->exitCode());
        error_ = why;
        Cancel();
    }

    std::unique_ptr<QProcess> lp_;
};

std::unique_ptr<RawJob> openDescriptor(const PrinterTarget& target, QString* error)
{
    int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
    if (target.Kind == TargetKind::File)
        flags |= O_CREAT | O_APPEND;
    const QByteArray path = QFile::encodeName(target.Address);
    const int fd = ::open(path.constData(), flags, 0644);
    if (fd < 0) {
        if (error)
            *error = target.Address + QStringLiteral(": ") + systemError(errno);
        return nullptr;
    }
    return std::make_unique<DescriptorJob>(fd, false);
}

// Connects within the timeout; the descriptor, or -1 with errno set.
int connectWithTimeout(const addrinfo* ai)
{
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                            ai->ai_protocol);
    if (fd < 0)
        return -1;
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return -1;
        }
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, ConnectTimeoutMs);
        int err = 0;
        socklen_t len = sizeof err;
        if (ready == 0)
            err = ETIMEDOUT;
        else if (ready < 0)
            err = errno;
        else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            err = errno;
        if (err) {
            ::close(fd);
            errno = err;
            return -1;
        }
    }
    // Blocking from here on, with a limit on how long a send may wait.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    timeval tv{SendTimeoutMs / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    return fd;
}

std::unique_ptr<RawJob> openTcp(const PrinterTarget& target, QString* error)
{
    const QString where = target.Address + QLatin1Char(':') + QString::number(target.Port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(target.Address.toUtf8().constData(),
                                 QByteArray::number(target.Port).constData(), &hints, &found);
    if (rc != 0) {
        if (error)
            *error = where + QStringLiteral(": ") + QString::fromLocal8Bit(::gai_strerror(rc));
        return nullptr;
    }
    int fd = -1;
    int err = 0;
    for (const addrinfo* ai = found; ai && fd < 0; ai = ai->ai_next) {
        fd = connectWithTimeout(ai);
        if (fd < 0)
            err = errno;
    }
    ::freeaddrinfo(found);
    if (fd < 0) {
        if (error)
            *error = where + QStringLiteral(": ") + systemError(err);
        return nullptr;
    }
    return std::make_unique<DescriptorJob>(fd, true);
}

std::unique_ptr<RawJob> openCups(const PrinterTarget& target, const QString& documentName,
                                 QString* error)
{
    auto lp = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    lp->setProcessEnvironment(env);
    QStringList args{QStringLiteral("-d"), target.Address, QStringLiteral("-o"), QStringLiteral("raw")};
    if (!documentName.isEmpty())
        args << QStringLiteral("-t") << documentName;
    lp->start(QStringLiteral("lp"), args);
    if (!lp->waitForStarted(QueryTimeoutMs)) {
        if (error)
            *error = QStringLiteral("lp") + QStringLiteral(": ") + lp->errorString();
        return nullptr;
    }
    return std::make_unique<CupsJob>(std::move(lp));
}

} // namespace

std::optional<PrinterTarget> ParseTarget(const QString& text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QStringLiteral("tcp://"), Qt::CaseInsensitive)) {
        QString rest = t.mid(6);
        if (rest.endsWith(QLatin1Char('/')))
            rest.chop(1);
        QString host = rest;
        quint16 port = 9100;
        // "[::1]:9100" or "host:9100"
        qsizetype colon = -1;
        if (rest.startsWith(QLatin1Char('['))) {
            const qsizetype close = rest.indexOf(QLatin1Char(']'));
            if (close < 0)
                return std::nullopt;
            host = rest.mid(1, close - 1);
            if (close + 1 < rest.size()) {
                if (rest.at(close + 1) != QLatin1Char(':'))
                    return std::nullopt;
                colon = close + 1;
            }
        } else {
            colon = rest.lastIndexOf(QLatin1Char(':'));
            if (colon >= 0)
                host = rest.left(colon);
        }
        if (colon >= 0) {
            bool ok = false;
            const uint p = rest.mid(colon + 1).toUInt(&ok);
            if (!ok || p == 0 || p > 65535)
                return std::nullopt;
            port = quint16(p);
        }
        if (host.isEmpty())
            return std::nullopt;
        return PrinterTarget{TargetKind::Tcp, host, port};
    }
    if (t.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
        QString path = t.mid(5);
        if (path.startsWith(QStringLiteral("//")))
            path = QUrl(t).toLocalFile();
        if (!path.startsWith(QLatin1Char('/')))
            return std::nullopt;
        return PrinterTarget{TargetKind::File, path, 0};
    }
    if (t.startsWith(QLatin1Char('/')))
        return PrinterTarget{TargetKind::Device, t, 0};
    return std::nullopt;
}

QString PrinterCatalog::DirectPrintersKey() { return QStringLiteral("Software\\Shopdesk\\Printers"); }

QStringList PrinterCatalog::InstalledPrinters()
{
    QStringList names = cupsQueues();
    for (const auto& [name, text] : directPrinters())
        if (ParseTarget(text))
            names << name;
    return names;
}

QString PrinterCatalog::DefaultPrinter()
{
    const QString cups = cupsDefault();
    if (!cups.isEmpty())
        return cups;
    const QStringList all = InstalledPrinters();
    return all.isEmpty() ? QString() : all.first();
}

std::optional<PrinterTarget> PrinterCatalog::Resolve(const QString& printerName)
{
    const QString name = printerName.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    const TargetKind queueKind = queueList() ? TargetKind::Lp : TargetKind::Cups;
    for (const QString& q : cupsQueues())
        if (q.compare(name, Qt::CaseInsensitive) == 0)
            return PrinterTarget{queueKind, q, 0};
    for (const auto& [direct, text] : directPrinters())
        if (direct.compare(name, Qt::CaseInsensitive) == 0)
            if (auto target = ParseTarget(text))
                return target;
    if (name.compare(QStringLiteral("LPT1"), Qt::CaseInsensitive) == 0)
        return PrinterTarget{TargetKind::Device, QStringLiteral("/dev/lp0"), 0};
    return std::nullopt;
}

bool PrinterCatalog::SetDirectPrinter(const QString& name, const QString& targetText)
{
    if (name.trimmed().isEmpty() || !ParseTarget(targetText))
        return false;
    return device::Registry::WriteText(device::RegRoot::LocalMachine, DirectPrintersKey(), name,
                                       targetText.trimmed());
}

std::unique_ptr<RawJob> RawPrinter::Open(const QString& printerName, const QString& documentName,
                                         QString* error)
{
    const auto target = PrinterCatalog::Resolve(printerName);
    if (!target) {
        if (error)
            *error = QStringLiteral("打印机“%1”不存在").arg(printerName);
        return nullptr;
    }
    return Open(*target, documentName, error);
}

std::unique_ptr<RawJob> RawPrinter::Open(const PrinterTarget& target, const QString& documentName,
                                         QString* error)
{
    switch (target.Kind) {
    case TargetKind::Cups:
    case TargetKind::Lp: return openCups(target, documentName, error);
    case TargetKind::Tcp: return openTcp(target, error);
    case TargetKind::Device:
    case TargetKind::File: return openDescriptor(target, error);
    }
    return nullptr;
}

void PrinterCatalog::SetQueueList(std::optional<QueueList> list) { queueList() = std::move(list); }

std::optional<QueueList> PrinterCatalog::QueueListSet() { return queueList(); }

} // namespace print
