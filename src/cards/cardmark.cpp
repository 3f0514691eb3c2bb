/*
 * Answers the variables of the points expression from the window's texts and computes points with
 * CompStr. ComputeCardMarkPoints gives the evaluator CardMarkVariable as its lookup and evaluates
 * the trimmed expression. Unless the expression reads [应收金额], it multiplies the result by the
 * consumption.
 */
#include "cards/cardmark.h"

#include "bills/decimal.h"
#include "expr/compstr.h"

namespace {

QString MarkNumber(const QString& text)
{
    return bills::Decimal::fromText(text).plainText();
}

} // namespace

void CardMarkVariable(const CardMarkInputs& in, QString& No, QString& Ret)
{
    Ret.clear();
    // The name is copied first because the helpers overwrite No with the type word. An unknown
    // name leaves No as it was and Ret empty.
    const QString name = No;
    const auto number = [&](const QString& value) {
        Ret = value;
        No = QStringLiteral("number");
    };
    const auto text = [&](const QString& value) {
        Ret = value;
        No = QStringLiteral("string");
    };
    if (name == u"本次积分")
        number(in.Points);
    else if (name == u"当前积分")
        number(MarkNumber(in.Balance));
    else if (name == u"累计积分")
        number((bills::Decimal::fromText(in.Balance) + bills::Decimal::fromText(in.Points)).plainText());
    else if (name == u"消费次数")
        number(MarkNumber(in.TotalCount));
    else if (name == u"消费金额")
        number(MarkNumber(in.TotalConsume));
    else if (name == u"未折扣金额" || name == u"应收金额")
        number(MarkNumber(in.Consume));
    else if (name == u"成本金额" || name == u"单品数量" || name == u"单品金额" || name == u"单品积分")
        number(QStringLiteral("0"));
    else if (name == u"会员卡号")
        text(in.CardNo.toUpper());
    else if (name == u"卡类型")
        text(in.CardType.toUpper());
    else if (name == u"卡储值标志")
        text(in.AddFlag.toUpper());
    else if (name == u"卡积分标志")
        text(in.SumMarkFlag.toUpper());
    else if (name == u"卡折扣标志")
        text(in.RebateFlag.toUpper());
    else if (name == u"卡计次标志")
        text(in.CountFlag.toUpper());
    else if (name == u"卡消费储值标志")
        text(in.ConsumeAddFlag.toUpper());
    else if (name == u"单品编码" || name == u"单品名称")
        text(QString());
}

CardMarkPoints ComputeCardMarkPoints(const CardMarkInputs& in, const QString& markExp, bool wholePoints)
{
    CardMarkPoints result;
    CompStr evaluator;
    evaluator.SetGetGrid([&in](QString& No, QString& Ret) { CardMarkVariable(in, No, Ret); });
    QString expression = markExp.trimmed();
    evaluator.ErrorStr.clear();
    bills::Decimal points;
    try {
        // With a consumption of 250, the expression 0.1 gives 250 × 0.1 = 25 points. The
        // expression [应收金额]*0.1 gives 25 directly, because it already reads the amount.
        const bool whole = expression.contains(QStringLiteral("[应收金额]"));
        const bills::Decimal value = bills::Decimal::fromText(evaluator.GetExp(expression));
        points = whole ? value : bills::Decimal::fromText(in.Consume) * value;
    } catch (const CompStrError& e) {
        result.Error = e.Description;
        points = bills::Decimal();
    }
    if (wholePoints)
        points = points.floor();
    result.Points = points.plainText();
    return result;
}

QString TypedCardMarkPoints(const QString& text, bool wholePoints)
{
    return wholePoints ? bills::Decimal::fromText(text).floor().plainText() : text;
}
