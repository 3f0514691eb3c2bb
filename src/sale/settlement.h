#pragma once
// The settlement of a sale: rounding-off (抹零), receivable, cash, change and the amount still
// unpaid, as functions of the bill. The window's boxes reach them through SettlementState: its
// texts are read into the bill, settled, and what changed is written back as the boxes show it.
#include "sale/salebill.h"
#include "sale/salekinds.h"

#include <QString>
#include <array>
#include <optional>

struct SettleSettings {
    int AmountDecimals = 2;
    int ReceivableDecimals = 2;
    QString RoundOffRule;                        // 抹零规则: 自动抹零 or 不抹零
    std::optional<vb::Currency> RoundOffUnit;    // 抹零; nothing when the setting is missing

    // Whether the rounding-off is worked out by the rule (else it is 0 unless typed).
    bool AutoRoundOff() const { return RoundOffRule == u"自动抹零" && RoundOffUnit.has_value(); }
};

// The rounding-off by the rule (unless typed by hand), then the receivable.
void CalcRoundOff(SaleBill& b, const SettleSettings& s);
// The receivable, then the change.
void CalcReceivable(SaleBill& b, const SettleSettings& s);
// Cash takes what the other kinds leave of the receivable (when cash is ticked), then the change.
void CalcCashGathering(SaleBill& b, const SettleSettings& s);
// Change from cash and cheque only; none when negative.
void CalcGiveChange(SaleBill& b, const SettleSettings& s);
// The receivable anew, then what the payments leave unpaid (never below 0).
vb::Currency GetUnpaidAmount(SaleBill& b, const SettleSettings& s);

// The rounding-off as its box shows it: with the amount decimals when the rule worked it out,
// "0" otherwise.
QString RoundOffText(vb::Currency roundOff, const SettleSettings& s);
// The change as its box shows it: empty when there is none.
QString ChangeText(const std::optional<vb::Currency>& change, const SettleSettings& s);

// The settlement boxes as texts, for the window's handlers of single boxes.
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
    QString RoundOffRule;
    std::optional<vb::Currency> RoundOffUnit;
};

void CalcRoundOff(SettlementState& s);
void CalcReceivable(SettlementState& s);
void CalcCashGathering(SettlementState& s);
void CalcGiveChange(SettlementState& s);
vb::Currency GetUnpaidAmount(SettlementState& s);
