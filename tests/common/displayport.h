#pragma once
// One end of a pseudo-terminal pair stands for a customer display's serial port: a test names
// device() as the port's device (device::SetSerialDevice) and reads what the window sent.
#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace testing_support {

class DisplayPort {
public:
    DisplayPort()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            slave_ = QString::fromLocal8Bit(ptsname(master_));
    }
    ~DisplayPort()
    {
        if (master_ >= 0)
            ::close(master_);
    }
    DisplayPort(const DisplayPort&) = delete;
    DisplayPort& operator=(const DisplayPort&) = delete;
    QString device() const { return slave_; }
    // What arrived within a short while.
    QByteArray read()
    {
        QByteArray out;
        pollfd p{master_, POLLIN, 0};
        while (::poll(&p, 1, 200) > 0) {
            char buf[256];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, n);
        }
        return out;
    }

private:
    int master_ = -1;
    QString slave_;
};

} // namespace testing_support
