#pragma once
// The serial port of a customer display (VB's MSComm control), over QSerialPort.
//
// A port is named by its number, as the program's settings name it ("COM1" is port 1). The
// device behind each number belongs to the workstation: SetSerialDevice names it (a test names
// one end of a pseudo-terminal pair); by default port n is /dev/ttyS<n-1>.
//
//   device::SerialPort port;
//   if (!port.Open(1, "9600,N,8,1")) ... port.LastError() ...
//   port.Write(bytes); port.WaitDrained(2000); port.Close();
//
// Nothing here processes window events: a write waits for its bytes to leave, up to a time
// limit, on the calling thread.
#include <QByteArray>
#include <QString>
#include <memory>

class QSerialPort;

namespace device {

// The device file of port `port` (1-based).
QString SerialDevice(int port);
// Names the device of port `port`; an empty name restores the default.
void SetSerialDevice(int port, const QString& deviceFile);

class SerialPort {
public:
    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens port `port` for writing with `settings`: "<speed>,<parity N|E|O>,<data bits>,<stop
    // bits>" as MSComm writes them. False with LastError() set when the settings are not valid
    // or the device cannot be opened.
    bool Open(int port, const QString& settings);
    bool IsOpen() const;
    void Close();
    // Discards bytes not yet sent.
    void Discard();
    // Queues `bytes` and hands them to the device.
    bool Write(const QByteArray& bytes);
    // Waits until every queued byte has left, at most `msecs` milliseconds.
    bool WaitDrained(int msecs);
    QString LastError() const { return error_; }

private:
    bool fail(const QString& text);
    std::unique_ptr<QSerialPort> port_;
    QString error_;
};

} // namespace device
