#include "sale/settlement.h"

#include "sale/salemoney.h"

#include <cmath>

namespace {

vb::Currency receivableValue(const SettlementState& s)
{
    return AmountOf(s.Iamt) - AmountOf(s.CntJE) - AmountOf(s.RoundOff);
}

} // namespace

void CalcRoundOff(SettlementState& s)
{
    if (!s.RoundOffByHand) {
        if (s.RoundOffRule == u"自动抹零" && s.RoundOffUnit) {
            const vb::Currency x = AmountOf(s.Iamt) - AmountOf(s.CntJE);
            const vb::Currency u = *s.RoundOffUnit;
            vb::Currency r;
            if (u.raw == 0) {
                r = vb::Currency{};
            } else {
                // The largest multiple of the unit not above x, worked out exactly.
                qint64 q = x.raw / u.raw;
                if ((x.raw % u.raw != 0) && ((x.raw < 0) != (u.raw < 0)))
                    --q;
                r = x - vb::Currency::fromRaw(q * u.raw);
            }
            s.RoundOff = RoundedText(r, s.AmountDecimals);
        } else {
            s.RoundOff = QStringLiteral("0");
        }
    }
    s.Receivable = RoundedText(receivableValue(s), s.ReceivableDecimals);
}

void CalcReceivable(SettlementState& s)
{
    s.Receivable = RoundedText(receivableValue(s), s.ReceivableDecimals);
    CalcGiveChange(s);
}

void CalcCashGathering(SettlementState& s)
{
    if (s.CashTicked) {
        vb::Currency others;
        for (int row = GatherRowCard; row <= GatherRowAccount; ++row)
            others = others + AmountOf(s.Payments[row]);
        s.Payments[GatherRowCash] = RoundedText(AmountOf(s.Receivable) - others, s.AmountDecimals);
    }
    CalcGiveChange(s);
}

void CalcGiveChange(SettlementState& s)
{
    const vb::Currency change =
        AmountOf(s.Payments[GatherRowCash]) + AmountOf(s.Payments[GatherRowCheque]) - AmountOf(s.Receivable);
    const vb::Currency rounded = change.roundedTo(s.AmountDecimals);
    s.Change = rounded.raw < 0 ? QString() : RoundedText(rounded, s.AmountDecimals);
}

vb::Currency GetUnpaidAmount(SettlementState& s)
{
    s.Receivable = RoundedText(receivableValue(s), s.ReceivableDecimals);
    vb::Currency paid;
    for (const QString& p : s.Payments)
        paid = paid + AmountOf(p);
    const vb::Currency v = (AmountOf(s.Receivable) - paid).roundedTo(s.AmountDecimals);
    return v.raw < 0 ? vb::Currency{} : v;
}
