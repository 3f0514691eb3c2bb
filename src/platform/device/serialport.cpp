/*
 * Drives a serial device, opened for writing only, through QSerialPort. Port numbers map to device
 * files through a process-wide map that SetSerialDevice fills. Open checks the "speed,parity,data
 * bits,stop bits" text before touching the device, then opens the device and applies those
 * settings. Every failure goes through fail, which records LastError and returns false. Write
 * queues bytes and WaitDrained blocks until they have left, so callers use Open, Write,
 * WaitDrained and Close in that order.
 */
#include "platform/device/serialport.h"

#include <QMap>
#include <QSerialPort>
#include <QStringList>

namespace device {

namespace {

QMap<int, QString>& devices()
{
    static QMap<int, QString> map;
    return map;
}

} // namespace

QString SerialDevice(int port)
{
    const QString named = devices().value(port);
    if (!named.isEmpty())
        return named;
    // Without a named device, port n maps to ttyS numbered n-1, so port 1 is /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

void SetSerialDevice(int port, const QString& deviceFile)
{
    if (deviceFile.isEmpty())
        devices().remove(port);
    else
        devices().insert(port, deviceFile);
}

SerialPort::SerialPort() = default;

SerialPort::~SerialPort()
{
    Close();
}

bool SerialPort::fail(const QString& text)
{
    error_ = text;
    return false;
}

bool SerialPort::Open(int port, const QString& settings)
{
    // Open always starts from a closed port and a cleared error, so a second Open releases the
    // first device.
    Close();
    error_.clear();
    const QStringList parts = settings.split(u',');
    bool speedOk = false;
    const int speed = parts.value(0).trimmed().toInt(&speedOk);
    if (parts.size() != 4 || !speedOk || speed <= 0)
        return fail(QStringLiteral("无效的串行口设置：") + settings);
    QSerialPort::Parity parity = QSerialPort::NoParity;
    const QString p = parts[1].trimmed().toUpper();
    if (p == u"E")
        parity = QSerialPort::EvenParity;
    else if (p == u"O")
        parity = QSerialPort::OddParity;
    else if (p != u"N")
        return fail(QStringLiteral("无效的串行口设置：") + settings);
    // toInt gives 0 on bad text, which the range check then rejects.
    const int bits = parts[2].trimmed().toInt();
    if (bits < 5 || bits > 8)
        return fail(QStringLiteral("无效的串行口设置：") + settings);
    const QString stop = parts[3].trimmed();
    if (stop != u"1" && stop != u"2")
        return fail(QStringLiteral("无效的串行口设置：") + settings);

    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(SerialDevice(port));
    // The device object is dropped on failure, so IsOpen stays false.
    if (!port_->open(QIODevice::WriteOnly)) {
        const QString why = port_->errorString();
        port_.reset();
        return fail(why);
    }
    if (!port_->setBaudRate(speed) || !port_->setParity(parity)
        || !port_->setDataBits(static_cast<QSerialPort::DataBits>(bits))
        || !port_->setStopBits(stop == u"2" ? QSerialPort::TwoStop : QSerialPort::OneStop)) {
        const QString why = port_->errorString();
        Close();
        return fail(why);
    }
    return true;
}

bool SerialPort::IsOpen() const
{
    return port_ && port_->isOpen();
}

void SerialPort::Close()
{
    if (port_) {
        if (port_->isOpen())
            port_->close();
        port_.reset();
    }
}

void SerialPort::Discard()
{
    if (IsOpen())
        port_->clear(QSerialPort::Output);
}

bool SerialPort::Write(const QByteArray& bytes)
{
    if (!IsOpen())
        return fail(QStringLiteral("串行口没有打开。"));
    // A write that queues fewer bytes than it was given counts as a failure.
    if (port_->write(bytes) != bytes.size())
        return fail(port_->errorString());
    return true;
}

bool SerialPort::WaitDrained(int msecs)
{
    if (!IsOpen())
        return fail(QStringLiteral("串行口没有打开。"));
    // Each wait may take up to `msecs`, so the whole loop can run longer when the bytes leave in
    // several chunks; a timeout gets its own message.
    while (port_->bytesToWrite() > 0) {
        if (!port_->waitForBytesWritten(msecs))
            return fail(port_->error() == QSerialPort::TimeoutError ? QStringLiteral("发送数据超时。")
                                                                    : port_->errorString());
    }
    return true;
}

} // namespace device
