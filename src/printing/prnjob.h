#pragma once
// The print job layer of receipts and slips: one sequence of calls lays a printout out either
// on the page printer (device mode "P") or as raw text lines on a receipt printer ("L").
//
//   PrnJob job;
//   if (!PrnBegin(mode, job, setupText, "销售小票")) return;   // it has shown why
//   PrnFont(mode, job, "宋体", 9, false, false);
//   PrnText(mode, job, PrnAlignLeft(mode, "合计", width), 3, "LF");
//   PrnMove(mode, job, "FORWARD", 6);
//   PrnEnd(mode, job);
//
// Distances are millimetres. On the page printer they are twips (MmToTwips); on a raw job a
// horizontal distance is one space per 1.5 mm and a vertical one a line end (CR LF) per 3 mm,
// remainders dropped. Alignment widths are twips in "P" and bytes of code page 936 in "L"
// (a Chinese character fills two columns). Raw text goes out in code page 936; a character
// the code page does not have goes out as "?".
//
// PrnBegin and PrnEnd compare the mode exactly ("P", "L"); the other routines take it in any
// letter case. Any other mode does nothing: PrnBegin and PrnEnd succeed, the alignment routines
// return the text as it is.
//
// Failures. PrnBegin, PrnEnd and the paper selection add their messages to `notices` and
// return false; the window that printed shows them (printing/ui/printjobs.h keeps the forms
// that show them at once). A raw write that the printer does not take (and a negative
// horizontal distance in "L") throws vb::VbError; the job is then cancelled and the calling
// print routine reports the failure (PrintFailure). A job that is never ended is cancelled
// when its PrnJob goes away.
#include "core/workresult.h"
#include "platform/print/rawprinter.h"

#include <QByteArray>
#include <QString>
#include <memory>

// The job handle: the open raw job of mode "L" (mode "P" uses the page printer).
struct PrnJob {
    std::unique_ptr<print::RawJob> raw;
};

// VB's error number of a device that failed to take output ("设备 I/O 错误").
inline constexpr int PrnDeviceError = 57;

bool PrnBegin(const QString& mode, PrnJob& job, const QString& setupText, const QString& title,
              WorkResult& notices);
bool PrnEnd(const QString& mode, PrnJob& job, WorkResult& notices);

// Sends the text (code page 936) to the raw job in one write; nonzero when it was taken.
// Throws as described above when it was not.
qint32 PrnWrite(PrnJob& job, const QString& text);
// The same for bytes sent as they are (printer commands, the drawer pulse).
qint32 PrnWriteBytes(PrnJob& job, const QByteArray& bytes);

void PrnFont(const QString& mode, PrnJob& job, const QString& fontName, double fontSize, bool bold,
             bool italic);
// direction "RIGHT" or "FORWARD" (any case); any other adds the message "移动方式不存在！".
void PrnMove(const QString& mode, PrnJob& job, const QString& direction, double distanceMm,
             WorkResult& notices);
// Prints the text `offsetMm` to the right of the current position; lineFlag "LF" ends the line.
void PrnText(const QString& mode, PrnJob& job, const QString& text, double offsetMm,
             const QString& lineFlag);

QString PrnAlignLeft(const QString& mode, const QString& text, qint32 width);
QString PrnAlignRight(const QString& mode, const QString& text, qint32 width);
QString PrnAlignCenter(const QString& mode, const QString& text, qint32 width);

// The failure of the print routines, added to `notices`: critical icon, title "打印单据", the
// step's text, a line feed, a carriage return and the description. An open page-printer
// document is ended (sent with what it holds) first.
void PrintFailure(const QString& stepText, const QString& description, WorkResult& notices);
