#pragma once
// The customer pole display on a serial port: one amount and one of four lamps (单价, 合计,
// 实收金额, 找零).
#include "platform/vbrt/variant.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The lamp of a caption: 1 单价, 2 合计, 3 实收金额, 4 找零, 0 for anything else.
int DisplayLamp(const QString& caption);

// The three writes that show `amount` with `lamp`: CAN (clear); ESC "QA" amount CR; ESC "s" lamp.
QList<QByteArray> DisplayCommands(vb::Currency amount, int lamp);

// How long a send may wait for its bytes to leave the port.
inline constexpr int DisplayDrainMsecs = 2000;

// Opens the port, writes `commands` in order, waits (within DisplayDrainMsecs, processing no
// window events) until they have left and closes the port. "" when sent, else the step
// message, two line breaks and the reason.
QString SendDisplayCommands(int port, const QString& settings, const QList<QByteArray>& commands);

// Opens the port, writes the commands, waits (within DisplayDrainMsecs, processing no window
// events) until they have left and closes the port. Returns "" when sent, else the failure: the
// step message, two line breaks and the reason (the window shows it, error icon, title "提示").
QString CommSend_Out(int port, const QString& settings, int digits, vb::Currency amount, int lamp);
