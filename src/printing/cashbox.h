#pragma once
// Opening the cash drawer, from a bill window's "钱箱" button.
//
// The drawer mode is the account-set setting FDoorIO:
//   "打印机驱动"  the drawer hangs on the receipt printer: the pulse (ESC p 0 60 255) goes to
//                the printer named by PRN of the window's print settings text, in a raw job
//                named after "驱动钱箱"; to LPT1 when the text is empty
//   "钱箱卡驱动"  a drawer card driven by a program: the command line under "驱动程序" of the
//                setting FDoorSet is started on its own (program and arguments, no shell) and
//                not waited for
// The print settings text is trimmed of blanks, also in the caller's variable.
//
// Every failure is added to `notices` for the window to show: "驱动钱箱失败！" with the reason
// when the printer, the port or the program cannot be reached or does not take the pulse.
#include "core/workresult.h"

#include <QByteArray>
#include <QString>

// The drawer pulse: ESC "p" 0, 60, 255.
inline const QByteArray CashDrawerPulse = QByteArray("\x1B\x70\x00\x3C\xFF", 5);

void OpenCashBox(const QString& doorMode, QString& setupText, WorkResult& notices);
