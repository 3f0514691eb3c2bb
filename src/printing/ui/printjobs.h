#pragma once
// The print routines as a window calls them: each runs the routine of the same name and shows
// its messages at once, in order, with their texts, titles and icons. The routines themselves
// (printing/*.h) hand the messages back in a WorkResult and show nothing.
#include "printing/billpage.h"
#include "printing/billslip.h"
#include "printing/cashbox.h"
#include "printing/prnjob.h"
#include "printing/prnsetpaper.h"
#include "printing/salesslip.h"
#include "printing/singlebillpage.h"

bool PrnBegin(const QString& mode, PrnJob& job, const QString& setupText, const QString& title);
bool PrnEnd(const QString& mode, PrnJob& job);
void PrnMove(const QString& mode, PrnJob& job, const QString& direction, double distanceMm);
bool PrnSetPaper(qint16 orientation, qint16 paperCode, qint32 widthTenths, qint32 heightTenths,
                 QString& printerName);
bool PrnSetPaperFromSetup(const QString& setupText);
// The failure box of the print routines (see PrintFailure).
void ShowPrintFailure(const QString& stepText, const QString& description);

void OpenCashBox(const QString& doorMode, QString& setupText);

void PrintBillPage(const QString& billName, qint32 serialNum, const QString& setupText);
void PrintCardAddPage(qint32 serialNum, const QString& setupText);
void PrintCardMarkPage(qint32 serialNum, const QString& setupText);
void PrintCardSendPage(qint32 serialNum, const QString& setupText);
void PrintGatherPage(qint32 serialNum, const QString& setupText);
void PrintPaymentPage(qint32 serialNum, const QString& setupText);
void PrintGLBillPage(const QString& billType, qint32 serialNum, const QString& setupText);
void PrintFilmPage(qint32 serialNum, const QString& setupText);

void PrintCardAddSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode,
                      const QString& style);
void PrintCardMarkSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode,
                       const QString& style);
void PrintCardSendSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode,
                       const QString& style);
void PrintGatherSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode,
                     const QString& style);
void PrintPaymentSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode,
                      const QString& style);
void PrintCardCntAddSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode,
                         const QString& style);
void PrintGLBillSlip(const QString& billType, qint32 serialNum, const QString& setupText, const QString& deviceMode,
                     const QString& style);
void PrintFilmSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode, const QString& style);

void PrintSalesSlip(const QString& billName, const QString& serialNum, const QString& setupText,
                    const vb::Variant& extra, const QString& deviceMode, const QString& style);
