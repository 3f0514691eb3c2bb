#pragma once
// Pricing a sale: RecalcBill takes the bill and the settings and gives the bill back priced,
// every line and total in exact money, the discount and points formulas evaluated on the bill.
#include "platform/vbrt/variant.h"
#include "sale/salebill.h"
#include "sale/settlement.h"

#include <QString>

// The product of the numbers two texts begin with (each taken as VB writes a number, to 15
// significant digits), rounded half away from zero to `decimals` places (0 to 4). Exact: the
// product is rounded once and never passes through a double. 0 when it lies beyond the money
// range.
vb::Currency RoundedProduct(const QString& a, const QString& b, int decimals);

struct SalePricingSettings {
    QString SnprcType;            // FSnprcType: line discounts when it holds 折扣
    int AmountDecimals = 2;       // FDecimalJE
    QString RebateRule;           // the discount rule in force: 自动计算, 手工输入 or 不折扣
    QString RebateMode;           // its scope: 整单折扣 or 单品折扣
    QString RebateExp;            // FRebateExp: the whole-bill rate formula
    QString RebateLowSet;         // FRebateLowSet: the lowest whole-bill rate, as written
    QString MarkRule;             // FMarkRule
    QString MarkOption;           // FMarkOption: 单品积分 or 整单积分
    QString MarkExp;              // FMarkExp: the whole-bill points formula
    QString AddMarkExp;           // FAddMarkExp: 取整 cuts the points to whole numbers
    SettleSettings Settle;

    // From the account set's settings; the rule in force and its scope are the window's.
    static SalePricingSettings Read(const QString& ruleInForce, const QString& scope, const SettleSettings& settle);
};

// Reprices the bill from its lines: line amounts, totals, the whole-bill and per-line discount
// rates with their floors, the effective rate, rounding-off and receivable, points, then cash and
// change. The formulas see the bill as it stands at each step.
void RecalcBill(SaleBill& bill, const SalePricingSettings& settings);

// The value a formula's variable has on the bill, with `line` the line being priced (or none):
// `No` holds the name on entry and the type word on return; unknown names are left untouched.
void SaleFormulaVariable(const SaleBill& bill, const SaleLine* line, QString& No, QString& Ret);
