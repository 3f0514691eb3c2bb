#pragma once
// Making a printer the program's current page printer with a paper and an orientation, and the
// papers the program knows.
//
// The choice is the program's own: the page printer of this program (print::Printer()) takes
// the printer, paper and orientation for its next document. The default printer of the machine
// and the settings stored with its queues belong to every user and are never changed here.
#include "core/workresult.h"

#include <QString>
#include <vector>

// One paper of the paper list: its caption, code and size in millimetres. Codes below 200 are
// the printer paper codes of those sizes; 200 to 205 are the program's own sizes; 256 is a
// size of the user's own.
struct PaperEntry {
    QString Caption;
    int Code = 0;
    double WidthMm = 0;
    double HeightMm = 0;
};
// The fifteen papers in list order; the last is the user's own size (its size left 0).
const std::vector<PaperEntry>& PaperList();
// The paper of that code in the list, or nullptr.
const PaperEntry* FindPaper(int code);

// The printer paper code of a size (tenths of a millimetre): the code of the first paper of
// the list below 200 whose size is exactly that; 0 when none is.
int FindPaperForm(qint32 widthTenths, qint32 heightTenths);

// Makes `printerName` the current page printer ("<系统默认打印机>" or "" keep the current one;
// a name that is no installed printer, in any letter case, falls back to the current one
// without a message) and writes the name used back. The paper is the size given in tenths of
// a millimetre: a printer paper of exactly that size when there is one, else a size of its
// own (code 256); without a size the paper of `paperCode` is taken. The orientation is 1
// (portrait) or 2 (landscape); another code leaves it as it is.
//
// Failures add a message captioned "设置打印机" to `notices` and return false: "系统未安装打印机！" when the
// machine has no printer, "设置打印纸张失败！" when no size can be found.
bool PrnSetPaper(qint16 orientation, qint16 paperCode, qint32 widthTenths, qint32 heightTenths,
                 QString& printerName, WorkResult& notices);

// The paper step of a page print: unless MRPRN is other than exactly "F", PrnSetPaper with
// O, P, W, H and PRN of the print settings text, each defaulting to the page printer's current
// value (W and H to its paper's width and height, whatever the orientation). Throws vb::VbError when a value is out of range (a paper code of 99999).
bool PrnSetPaperFromSetup(const QString& setupText, WorkResult& notices);
