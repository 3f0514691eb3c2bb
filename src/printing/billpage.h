#pragma once
// Page prints of the stock bills: purchase (and return), production receipt (and its
// reversal), requisition and material return, transfer (and its reversal), borrow and lend,
// stock count and price change; and of the sale bills (sale, member checkout, sale return,
// member return, points exchange), whose last page sums up the payment and whose footer holds
// the footnote and the maker. A sale with a discount rate per line has a discount column and a
// longer rule.
//
// Each page: the title centred over a rule of 95 columns, the bill number, the header items
// and the date, the rule, the column heading, the rule, the goods lines (FSalesPrintNum lines
// to a page, the last page filled with empty lines; 0 puts every line on one page), the rule,
// the page's subtotal ("小计") or, on the last page, the bill's total ("合计") in capitals and
// figures, the purchase payment line, the print time and "页码：p/n", the rule and the
// signatures. Every page goes to the printer as a job of its own. Quantities and amounts of a
// return print negative.
//
// The bill is read from the shared account-set connection; its goods lines are selected by
// the header's period, word and number as bound values. Failures are added to `notices` as the box of the
// print routines (title "打印单据"); "系统未安装打印机！" (title "设置打印机") when the machine
// has no printer.
#include "core/workresult.h"
#include <QString>

void PrintBillPage(const QString& billName, qint32 serialNum, const QString& setupText, WorkResult& notices);
