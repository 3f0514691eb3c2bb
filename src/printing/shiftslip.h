#pragma once
// The hand-over slip (交班单) of one cashier shift, on a receipt printer as raw lines (device mode
// "L") or on the page printer ("P"), in one of four paper styles:
//   58mm, 75mm    one figure a line (rule of 30 or 40 hyphens);
//   120mm, 158mm  two figures a line in two columns (rule of 54 or 68 hyphens);
// any other style prints as 158mm. Per copy: the top feed, the heading (FSalesPrintCorp and
// 交班单, centred in pieces), the operator and the shift's start and end, the takings of each
// payment kind, the goods and services totals, the float and the cash to settle, and two
// signature lines. Widths are bytes of code page 936.
//
// The row is read, never moved. Failures are added to `notices` as the box of the print
// routines (title "打印单据"): "无交班记录！" for no row (no job is begun), "打印交班单失败！" when
// a copy fails (the remaining copies are dropped; a raw job is ended with what it holds, an
// unfinished page document is discarded) or the slip does not reach the printer.
#include "core/workresult.h"

#include <QString>

namespace db { class Recordset; }

// `goodsLabel` and `servicesLabel`: the captions of the hand-over window's goods and services
// totals ("商品汇总额：", "项目汇总额："); the slip prints them without their last character and
// with ":".
void PrintJB(const QString& setupText, const QString& mode, const QString& style, db::Recordset& row,
             const QString& goodsLabel, const QString& servicesLabel, WorkResult& notices);
