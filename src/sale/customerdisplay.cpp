/*
 * Maps a caption to a lamp number and sends the display's three commands over a serial port. The
 * send returns "" on success, or an error text built from the stage it reached.
 */
#include "sale/customerdisplay.h"

#include "platform/device/serialport.h"
#include "sale/salemoney.h"

int DisplayLamp(const QString& caption)
{
    if (caption == u"单价")
        return 1;
    if (caption == u"合计")
        return 2;
    if (caption == u"实收金额")
        return 3;
    if (caption == u"找零")
        return 4;
    return 0;
}

QList<QByteArray> DisplayCommands(vb::Currency amount, int lamp)
{
    // A lamp outside 0..4 is sent as '0'; otherwise the byte is '0' plus the lamp, so lamp 3 sends
    // '3'. The amount goes out as PlainText in Latin-1.
    return {QByteArray(1, '\x18'),
            QByteArray("\x1b" "QA") + PlainText(amount).toLatin1() + QByteArray(1, '\r'),
            QByteArray("\x1b" "s") + QByteArray(1, char('0' + (lamp >= 0 && lamp <= 4 ? lamp : 0)))};
}

QString CommSend_Out(int port, const QString& settings, int /*digits*/, vb::Currency amount, int lamp)
{
    return SendDisplayCommands(port, settings, DisplayCommands(amount, lamp));
}

QString SendDisplayCommands(int port, const QString& settings, const QList<QByteArray>& commands)
{
    device::SerialPort serial;
    // The step moves forward after the open, so the error names the stage that failed.
    QString step = QStringLiteral("初始化串行口失败！");
    bool ok = serial.Open(port, settings);
    if (ok) {
        step = QStringLiteral("发送数据到客显失败！");
        // Pending port data is discarded before the commands are written.
        serial.Discard();
        for (const QByteArray& bytes : commands)
            ok = ok && serial.Write(bytes);
        ok = ok && serial.WaitDrained(DisplayDrainMsecs);
    }
    // The reason is read before Close, which could otherwise replace it.
    const QString reason = serial.LastError();
    serial.Close();
    return ok ? QString() : step + QStringLiteral("\r\n\r\n") + reason;
}
