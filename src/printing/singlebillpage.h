#pragma once
// Page prints of the single-row bills on the page printer: a stored-value bill (CardAdd), a
// points bill (CardMark), a card sale or renewal bill (CardSend), a receipt (Gathering), a
// payment (Payment) and a ticket bill (FilmSales), one copy each.
//
// The page: the company text and the title word centred over a rule of 44 "─", then the
// bill's lines at columns (a column is the average character width of the font in force;
// an item whose column the line has already passed goes to that column of the next line),
// the closing lines with the maker, the time and the signature, and the footnote (not on
// payments). Fonts: title BT2/BT3 (宋体 20), header and amount lines YBT2/YBT3 (宋体 12),
// closing lines XJ2/XJ3 (宋体 12). Unless MRPRN is other than "F", the printer and paper
// come from PRN, O, P, W and H first (PrnSetPaper).
//
// The bill is read from the shared account-set connection. Failures are added to `notices` as the box of
// the print routines: "该单不存在！", "存在多个相同的单据", the routine's open-failure or
// print-failure text; "系统未安装打印机！" (title "设置打印机") when the machine has no printer.
#include "core/workresult.h"
#include <QString>

void PrintCardAddPage(qint32 serialNum, const QString& setupText, WorkResult& notices);
// A points bill (CardMark): the points before and after it, the consumption and the points.
void PrintCardMarkPage(qint32 serialNum, const QString& setupText, WorkResult& notices);
void PrintCardSendPage(qint32 serialNum, const QString& setupText, WorkResult& notices);
void PrintGatherPage(qint32 serialNum, const QString& setupText, WorkResult& notices);
void PrintPaymentPage(qint32 serialNum, const QString& setupText, WorkResult& notices);
// An other-income (billType 收入单) or expense (支出单) bill: counterpart, date and number, the
// amount in figures and capitals, the cash part and the part left on account, type,
// department, note, maker, handling employee and the signature.
void PrintGLBillPage(const QString& billType, qint32 serialNum, const QString& setupText, WorkResult& notices);
// A ticket bill (FilmSales): the owner, card and bill line, then what its slip prints, two
// items a line.
void PrintFilmPage(qint32 serialNum, const QString& setupText, WorkResult& notices);
