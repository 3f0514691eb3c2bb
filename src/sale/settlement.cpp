/*
 * Works out the money of a sale with exact currency arithmetic: the rounding-off, the receivable,
 * cash, change and the amount still unpaid. The SettlementState overloads turn the box texts into
 * a scratch bill with billOf, call the SaleBill overload with settings taken from the same state,
 * and write back only the texts that step changes, using the amount or receivable decimals. Each
 * step that compares payments with the receivable either works the receivable out again itself or
 * follows one that has.
 */
#include "sale/settlement.h"

#include "sale/salemoney.h"

namespace {

// The receivable before rounding to its decimals, e.g. amount 123.45, count amount 0, rounding-off
// 0.45 gives 123.00.
vb::Currency receivableValue(const SaleBill& b)
{
    return b.Amount - b.CountAmount - b.RoundOff;
}

SettleSettings settingsOf(const SettlementState& s)
{
    return SettleSettings{s.AmountDecimals, s.ReceivableDecimals, s.RoundOffRule, s.RoundOffUnit};
}

// Only the settlement fields are filled; every other field of the scratch bill keeps its default.
SaleBill billOf(const SettlementState& s)
{
    SaleBill b;
    b.Amount = AmountOf(s.Iamt);
    b.CountAmount = AmountOf(s.CntJE);
    b.RoundOff = AmountOf(s.RoundOff);
    b.Receivable = AmountOf(s.Receivable);
    for (std::size_t row = 0; row < s.Payments.size(); ++row)
        b.Payments[row] = AmountOf(s.Payments[row]);
    b.RoundOffByHand = s.RoundOffByHand;
    b.CashTicked = s.CashTicked;
    return b;
}

} // namespace

// The rounding-off is recomputed only when it was not typed by hand; a typed value is kept and
// still feeds the receivable.
void CalcRoundOff(SaleBill& b, const SettleSettings& s)
{
    if (!b.RoundOffByHand) {
        if (s.AutoRoundOff()) {
            const vb::Currency x = b.Amount - b.CountAmount;
            const vb::Currency u = *s.RoundOffUnit;
            vb::Currency r;
            // A zero unit leaves r default-constructed, the same value that the else branch sets
            // as no rounding-off.
            if (u.raw != 0) {
                // The largest multiple of the unit not above x, worked out exactly.
                qint64 q = x.raw / u.raw;
                // Integer division truncates toward zero, so when signs differ and there is a
                // remainder q is lowered by one to floor: x -1.20 with unit 0.5 gives q -2, then
                // -3, and r -1.20 - (-1.50) = 0.30.
                if ((x.raw % u.raw != 0) && ((x.raw < 0) != (u.raw < 0)))
                    --q;
                r = x - vb::Currency::fromRaw(q * u.raw);
            }
            // The decimals are clamped to 0..4 here and in every rounding below.
            b.RoundOff = r.roundedTo(std::clamp(s.AmountDecimals, 0, 4));
        } else {
            b.RoundOff = vb::Currency{};
        }
    }
    b.Receivable = receivableValue(b).roundedTo(std::clamp(s.ReceivableDecimals, 0, 4));
}

void CalcReceivable(SaleBill& b, const SettleSettings& s)
{
    b.Receivable = receivableValue(b).roundedTo(std::clamp(s.ReceivableDecimals, 0, 4));
    CalcGiveChange(b, s);
}

// Cash becomes the receivable less the rows from GatherRowCard through GatherRowAccount: e.g.
// receivable 100 and card 30 leave cash 70. Unticked cash keeps its amount.
void CalcCashGathering(SaleBill& b, const SettleSettings& s)
{
    if (b.CashTicked) {
        vb::Currency others;
        for (int row = GatherRowCard; row <= GatherRowAccount; ++row)
            others = others + b.Payments[std::size_t(row)];
        b.Payments[GatherRowCash] = (b.Receivable - others).roundedTo(std::clamp(s.AmountDecimals, 0, 4));
    }
    CalcGiveChange(b, s);
}

// Example: cash 100 and cheque 0 against receivable 99.5 give change 0.50; cash 50 gives -49.50,
// which becomes no change and an empty box.
void CalcGiveChange(SaleBill& b, const SettleSettings& s)
{
    const vb::Currency change = b.Payments[GatherRowCash] + b.Payments[GatherRowCheque] - b.Receivable;
    const vb::Currency rounded = change.roundedTo(std::clamp(s.AmountDecimals, 0, 4));
    b.Change = rounded.raw < 0 ? std::nullopt : std::optional<vb::Currency>(rounded);
}

// All eight payment rows count as paid, not only cash and cheque.
vb::Currency GetUnpaidAmount(SaleBill& b, const SettleSettings& s)
{
    b.Receivable = receivableValue(b).roundedTo(std::clamp(s.ReceivableDecimals, 0, 4));
    vb::Currency paid;
    for (const vb::Currency& p : b.Payments)
        paid = paid + p;
    const vb::Currency v = (b.Receivable - paid).roundedTo(std::clamp(s.AmountDecimals, 0, 4));
    // An overpaid bill reports 0 unpaid, never a negative amount.
    return v.raw < 0 ? vb::Currency{} : v;
}

QString RoundOffText(vb::Currency roundOff, const SettleSettings& s)
{
    return s.AutoRoundOff() ? RoundedText(roundOff, s.AmountDecimals) : QStringLiteral("0");
}

QString ChangeText(const std::optional<vb::Currency>& change, const SettleSettings& s)
{
    return change ? RoundedText(*change, s.AmountDecimals) : QString();
}

// Typing the rounding-off by hand leaves its box text untouched; only the receivable box is
// rewritten.
void CalcRoundOff(SettlementState& s)
{
    SaleBill b = billOf(s);
    const SettleSettings set = settingsOf(s);
    CalcRoundOff(b, set);
    if (!s.RoundOffByHand)
        s.RoundOff = RoundOffText(b.RoundOff, set);
    s.Receivable = RoundedText(b.Receivable, s.ReceivableDecimals);
}

void CalcReceivable(SettlementState& s)
{
    SaleBill b = billOf(s);
    const SettleSettings set = settingsOf(s);
    CalcReceivable(b, set);
    s.Receivable = RoundedText(b.Receivable, s.ReceivableDecimals);
    s.Change = ChangeText(b.Change, set);
}

void CalcCashGathering(SettlementState& s)
{
    SaleBill b = billOf(s);
    const SettleSettings set = settingsOf(s);
    CalcCashGathering(b, set);
    if (s.CashTicked)
        s.Payments[GatherRowCash] = RoundedText(b.Payments[GatherRowCash], s.AmountDecimals);
    s.Change = ChangeText(b.Change, set);
}

void CalcGiveChange(SettlementState& s)
{
    SaleBill b = billOf(s);
    const SettleSettings set = settingsOf(s);
    CalcGiveChange(b, set);
    s.Change = ChangeText(b.Change, set);
}

vb::Currency GetUnpaidAmount(SettlementState& s)
{
    SaleBill b = billOf(s);
    const vb::Currency v = GetUnpaidAmount(b, settingsOf(s));
    s.Receivable = RoundedText(b.Receivable, s.ReceivableDecimals);
    return v;
}
