#pragma once
// The settlement boxes of the sale and the arithmetic that keeps them in line with the priced
// bill: rounding-off (抹零), receivable, cash, change and the amount still unpaid. The state
// holds the boxes' texts; the window copies its boxes in and the results back.
#include "sale/salekinds.h"

#include <QString>
#include <array>
#include <optional>

struct SettlementState {
    QString Iamt;          // txtField(6): amount after discount
    QString CntJE;         // txtField(25): amount settled by count card
    QString RoundOff;      // txtField(26): rounding-off
    QString Receivable;    // txtField(24)
    QString Change;        // txtField(17)
    // The amount boxes of the eight payment kinds, by row of the kind table (现金 first).
    std::array<QString, 8> Payments;
    bool RoundOffByHand = false;   // ChkYSOpt(0) ticked
    bool CashTicked = false;       // ChkGatherOpt(1) ticked

    // Settings.
    int AmountDecimals = 2;
    int ReceivableDecimals = 2;
    QString RoundOffRule;                        // 抹零规则: 自动抹零 or 不抹零
    std::optional<vb::Currency> RoundOffUnit;    // 抹零; nothing when the setting is missing
};

// The rounding-off by the rule (unless typed by hand), then the receivable.
void CalcRoundOff(SettlementState& s);
// The receivable, then the change.
void CalcReceivable(SettlementState& s);
// Cash takes what the other kinds leave of the receivable (when cash is ticked), then the change.
void CalcCashGathering(SettlementState& s);
// Change from cash and cheque only; empty when negative.
void CalcGiveChange(SettlementState& s);
// The receivable anew, then what the payments leave unpaid (never below 0).
vb::Currency GetUnpaidAmount(SettlementState& s);
