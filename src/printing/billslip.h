#pragma once
// Roll slips of the single-row bills: stored-value, points and card sale bills, receipts,
// payments and count-card bills. All six print through one frame on the print job layer (prnjob.h), on the
// page printer (device mode "P") or as raw lines ("L"):
//
//   top feed (T mm), the company text and title word centred in pieces, an empty line,
//   "操作员:" name (15 wide) and "日期:" date, party text and "单字号:" word-number at the
//   right end of the rule, the rule of 30 hyphens, the bill's own body lines, the rule,
//   "打印时间:", an empty line, the footnote in pieces of 30 bytes, an empty line, and the end
//   of the copy (page: the document; raw: KHS + 1 line ends). COPIES copies; below 1 none.
//
// The bill is read from the shared account-set connection, which the calling window holds
// open. Every failure is added to `notices` as the box of the print routines (title "打印单据"): the
// routine's open-failure text when the bill cannot be read or the job cannot begin,
// "该单不存在！" when there is no such bill, the print-failure text when a copy fails or the
// slip does not reach the printer. A device mode other than "P" and "L" prints nothing.
//
// The style ("58mm", "75mm", "120mm") does not change the slip.
#include "core/workresult.h"
#include <QString>

void PrintCardAddSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode,
                      const QString& style, WorkResult& notices);
void PrintCardSendSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode,
                       const QString& style, WorkResult& notices);
void PrintGatherSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode,
                     const QString& style, WorkResult& notices);
void PrintPaymentSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode,
                      const QString& style, WorkResult& notices);
// A points bill (CardMark): card type, consumption, the points and the card's points now.
void PrintCardMarkSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode,
                       const QString& style, WorkResult& notices);
void PrintCardCntAddSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode,
                         const QString& style, WorkResult& notices);
// An other-income (billType 收入单) or expense (支出单) bill: type and department, the amount in
// figures and capitals, the cash part, the part left on account, the handling employee and the
// note.
void PrintGLBillSlip(const QString& billType, qint32 serialNum, const QString& setupText, const QString& deviceMode,
                     const QString& style, WorkResult& notices);
// A ticket bill (FilmSales): the film, its showing, price × tickets, the amount, discount,
// rounding-off, the card payment and the card's balance before and after the bill; a return
// reads 退票 with the amounts as entered.
void PrintFilmSlip(qint32 serialNum, const QString& setupText, const QString& deviceMode,
                   const QString& style, WorkResult& notices);

