/*
 * Places the payment kinds shown in the panel and rewires the Enter chain between their amount
 * boxes. It also decides whether a ticked kind or rounding-off may stay ticked, asking for a
 * supervisor's approval through the ask callback where needed.
 */
#include "sale/paymentpanel.h"

#include "core/optiontext.h"

GatherLayout LayoutGathering(const GatherKindTable& kinds, bool browse, int checkTop, int checkLeft, int boxTop,
                             const std::array<int, 8>& checkWidths, const std::array<int, 8>& boxWidths, int gap)
{
    GatherLayout layout;
    // x starts one gap to the left, so the first check box lands exactly at checkLeft. For
    // example, with checkLeft 1000 and gap 120, x is 880, the first check sits at 1000, its box at
    // 1000 + checkWidth, and the next check 120 after that box ends.
    int x = checkLeft - gap;
    int previous = ReceivableCode;
    for (std::size_t row = 0; row < kinds.size(); ++row) {
        const GatherKind& k = kinds[row];
        if (!(browse ? k.Used : k.Offered))
            continue;
        GatherPlacement& p = layout.Rows[row];
        p.Visible = true;
        p.CheckTop = checkTop;
        p.CheckLeft = x + gap;
        p.BoxTop = boxTop;
        p.BoxLeft = p.CheckLeft + checkWidths[row];
        // Each shown kind is linked from the previous box and provisionally on to the salesperson
        // list. The next shown kind overwrites that forward link, so only the last keeps it.
        // Hidden rows get no links.
        layout.Next[previous] = k.BoxIndex;
        layout.Previous[k.BoxIndex] = previous;
        layout.Next[k.BoxIndex] = SalespersonListCode;
        x = p.BoxLeft + boxWidths[row];
        previous = k.BoxIndex;
    }
    return layout;
}

TickCheck CheckGatherTick(int row, const TickContext& c, const ApprovalAsk& ask)
{
    TickCheck t;
    auto refuse = [&t](const QString& message) {
        t.Keep = false;
        t.Message = message;
        return t;
    };
    switch (row) {
    case GatherRowCard:
        // Stored value needs both a card number and a deduction flag of TRUE in any case.
        if (c.CardNo.trimmed().isEmpty() || c.DeductionFlag.toUpper() != u"TRUE")
            return refuse(QStringLiteral("没有指定会员卡或者不是储值卡！"));
        break;
    case GatherRowAccount:
        if (c.ClientNo.trimmed().isEmpty())
            return refuse(QStringLiteral("没有指定客户，所以不能挂帐！"));
        if (c.CreditFlag.toUpper() != u"TRUE")
            return refuse(QStringLiteral("指定客户没有挂帐权限！"));
        break;
    case GatherRowFree: {
        // Without an ask function the approval counts as not given, and the tick is dropped with
        // no message.
        const Approval a = ask ? ask() : Approval{};
        if (!a.Given)
            return refuse(QString());
        if (!HasRight(QStringLiteral("QDQX"), a.Rights))
            return refuse(QStringLiteral("操作员“") + a.Name + QStringLiteral("”没有免单权限！"));
        t.Approver = a.Name;
        break;
    }
    default:
        break;
    }
    return t;
}

TickCheck CheckRoundOffTick(const QString& operatorRights, const ApprovalAsk& ask)
{
    TickCheck t;
    // The operator's own RYML right skips asking. In that case, and after an approval, no Approver
    // is recorded for rounding-off.
    if (HasRight(QStringLiteral("RYML"), operatorRights))
        return t;
    const Approval a = ask ? ask() : Approval{};
    t.Keep = false;
    // A cancelled approval unticks the box without a message.
    if (!a.Given)
        return t;
    if (!HasRight(QStringLiteral("RYML"), a.Rights)) {
        t.Message = QStringLiteral("操作员“") + a.Name + QStringLiteral("”没有抹零权限！");
        return t;
    }
    t.Keep = true;
    return t;
}
