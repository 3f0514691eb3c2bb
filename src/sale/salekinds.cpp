/*
 * Resolves a bill name to a sale-window kind and checks the operator's right to it. It also
 * derives settings the window needs from the account set: the payment-kind table, the decimals of
 * the receivable and the customer display. Each function stands alone and keeps no state between
 * calls.
 */
#include "sale/salekinds.h"

#include "core/optiontext.h"
#include "platform/vbrt/vbrt.h"

// A kind whose Window is not FrmSales gives nothing, exactly like an unknown name.
std::optional<SaleBillKind> FindSaleBillKind(const QString& name)
{
    const BillKind* k = BillKinds::Find(name);
    if (!k || k->Window != u"FrmSales")
        return std::nullopt;
    return *k;
}

// The name is checked before the rights, so an unknown name never reaches HasRight. An empty
// result means the window may open.
QString SaleKindRefusal(const QString& billName, const QString& rights)
{
    const std::optional<SaleBillKind> kind = FindSaleBillKind(billName);
    if (!kind)
        return QStringLiteral("制定单据名称错误！");
    if (!HasRight(kind->Right, rights))
        return QStringLiteral("您无“") + kind->RefusalName + QStringLiteral("”权限！");
    return QString();
}

bool IsReturnWord(const QString& word)
{
    return word == u"退销" || word == u"退消" || word == u"退卖";
}

GatherKindTable MakeGatherKinds(const QString& gatheringOpt)
{
    // Row order follows GatherRow, so an index such as GatherRowCard (1) picks 储值卡.
    GatherKindTable t = {{
        {QStringLiteral("现金"), 1, 7, QStringLiteral("FCashGathering")},
        {QStringLiteral("储值卡"), 0, 16, QStringLiteral("FCardGathering")},
        {QStringLiteral("信用卡"), 5, 29, QStringLiteral("FXYGathering")},
        {QStringLiteral("支票"), 6, 30, QStringLiteral("FZPGathering")},
        {QStringLiteral("现金券"), 4, 27, QStringLiteral("FJQGathering")},
        {QStringLiteral("免单"), 3, 23, QStringLiteral("FQDGathering")},
        {QStringLiteral("其它"), 7, 31, QStringLiteral("FQTGathering")},
        {QStringLiteral("挂帐"), 2, 22, QStringLiteral("FJZGathering")},
    }};
    // A kind is offered only when GetParamValue reads exactly "T" for its name. Any other value
    // leaves it off.
    for (GatherKind& k : t)
        k.Offered = GetParamValue(gatheringOpt, k.Name, QStringLiteral("F"), QStringLiteral(",")) == u"T";
    return t;
}

int ReceivableDecimalsOf(const QString& paras)
{
    // The value is read as text and passed through Val. With no key present it falls back to "2",
    // so it gives 2.
    const double v = vb::Val(GetLineValue(paras, QStringLiteral("应收小数位"), QStringLiteral("2")));
    return int(vb::RoundStored(v, 0));
}

// Everything stays off unless the rule is 启用. The port is the last character of its text, so
// "COM3" gives 3. A Null digits value gives 0. A port outside 1 to 4 sets InvalidPort and leaves
// Settings empty. Otherwise baud "9600" gives "9600,N,8,1".
DisplaySetup MakeDisplaySetup(const QString& rule, const QString& port, const QString& baud, const vb::Variant& digits)
{
    DisplaySetup d;
    if (rule != u"启用")
        return d;
    d.On = true;
    d.Port = int(vb::Val(vb::Right(port, 1)));
    d.Digits = digits.isNull() ? 0 : int(vb::Val(digits));
    const int speed = int(vb::Val(baud));
    if (d.Port < 1 || d.Port > 4) {
        d.InvalidPort = true;
        return d;
    }
    d.Settings = QString::number(speed) + QStringLiteral(",N,8,1");
    return d;
}
