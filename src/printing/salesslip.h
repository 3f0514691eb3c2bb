#pragma once
// The sale receipt: a saved sale (checkout, consumption return, plain sale, sales return or
// points exchange) printed on a roll, read back from the views Sales and SalesDetail by its
// serial number.
//
// Styles "58mm", "58mm(单品多行打印)" (the name, the code and the numbers of a line each on
// lines of their own), "75mm" and "120mm"; in Chinese or, when the settings' 语言 reads
// "English" in any case, in English. Device mode "P" lays the receipt out on the page printer,
// FSalesPrintNum lines to a page (0: one page), every page a document of its own; "L" sends
// it as text lines in code page 936 with the ESC/POS bytes of the printer in one raw job,
// every copy and page included. "58mm(单品多行打印)" always prints in mode "L"; any other mode
// prints nothing.
//
// A page: the company text and title in double height, the cashier, card, time and number,
// the column heading between rules, the lines (a long name goes on over further lines), on the
// last page of a copy the totals and payments, the print time (with the page number when a
// copy has more than one page), the footnote and KHS extra line ends.
//
// Quantities and amounts of a return print as entered (the bill sign of the bill name turns
// the stored sign round); the card balance and the points print as stored.
//
// Every failure is added to `notices` as the box of the print routines (title "打印单据"): "该单不存在！",
// "打开销货单表失败！" or "打开销货单明细表失败！" with the database's reason, the unknown style
// "指定的单据打印样式‘<style>’不存在！", and "打印<title>明细数据失败！" with the reason when a copy
// fails or the receipt does not reach the printer. The caller gets nothing back.
#include "core/workresult.h"
#include "platform/vbrt/variant.h"

#include <QString>

// `extra` is not used by the receipt (the sale window passes Null).
void PrintSalesSlip(const QString& billName, const QString& serialNum, const QString& setupText,
                    const vb::Variant& extra, const QString& deviceMode, const QString& style,
                    WorkResult& notices);

// Pages for `rowCount` lines at `rowsPerPage` lines a page: 1 when the lines are not paged
// (rowsPerPage 0 or less), else rowCount ÷ rowsPerPage rounded up (no lines: 0 pages).
int PageCount(int rowCount, int rowsPerPage);
