// Pricing the sale: the repricing of every line and total from the grid, and the variables the
// discount and points formulas read from the window.
#include "sale/frmsales.h"

#include "core/aissettings.h"
#include "platform/vbrt/vbrt.h"
#include "sale/salemoney.h"
#include "sale/salepricing.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sale_pricing {

QString pricingSetting(const char* name)
{
    return vb::CStr(GetAisSet(QString::fromUtf8(name), QStringLiteral("处理NULL=T")));
}

// The plain text of a number: up to 15 significant digits, no leading blank.
QString plain(double value)
{
    return vb::CStr(value);
}

// A number as VB writes it, ±mantissa × 10^exponent with at most 15 digits in the mantissa.
struct ScaledNumber {
    __int128 mantissa = 0;
    int exponent = 0;
    bool negative = false;
};

ScaledNumber scaledOf(const QString& text)
{
    const QString s = vb::CStr(vb::Val(text));   // "12.5", "-0.003", "1E-05", "1.5E+16"
    ScaledNumber out;
    bool afterPoint = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'-') {
            out.negative = true;
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u'E') {
            out.exponent += s.mid(i + 1).toInt();
            break;
        } else if (c.isDigit()) {
            out.mantissa = out.mantissa * 10 + c.digitValue();
            if (afterPoint)
                --out.exponent;
        }
    }
    return out;
}

} // namespace sale_pricing

using namespace sale_pricing;

vb::Currency RoundedProduct(const QString& a, const QString& b, int decimals)
{
    decimals = std::clamp(decimals, 0, 4);
    ScaledNumber x, y;
    try {
        x = scaledOf(a);
        y = scaledOf(b);
    } catch (const vb::VbError&) {
        return {};
    }
    // The product in units of 10^-decimals: mantissa × 10^shift, below 10^30 before scaling.
    __int128 units = x.mantissa * y.mantissa;
    int shift = x.exponent + y.exponent + decimals;
    if (shift < 0) {
        if (shift < -36) {
            units = 0;
        } else {
            __int128 divisor = 1;
            for (; shift < 0; ++shift)
                divisor *= 10;
            const __int128 rest = units % divisor;
            units /= divisor;
            if (2 * rest >= divisor)
                ++units;
        }
    }
    constexpr __int128 limit = std::numeric_limits<qint64>::max();
    for (int k = shift + 4 - decimals; k > 0; --k) {
        units *= 10;
        if (units > limit)
            return {};
    }
    if (units > limit)
        return {};
    const qint64 raw = qint64(units);
    return vb::Currency::fromRaw(x.negative != y.negative ? -raw : raw);
}

QString FrmSales::evaluate(const QString& formula)
{
    QString copy = formula;
    try {
        return SysComp1.GetExp(copy);
    } catch (const CompStrError&) {
        return QString();
    }
}

void FrmSales::RecalcBill()
{
    // Start.
    const QString snprcType = pricingSetting("FSnprcType");
    const int d = int(vb::Val(pricingSetting("FDecimalJE")));
    st.HasStockLines = false;
    txtField[18]->setText(QStringLiteral("0"));
    txtField[13]->setText(QStringLiteral("0"));
    txtField[33]->setText(QStringLiteral("0"));
    const int lines = Lines.Count();

    // Totals pass.
    vb::Currency before, cost, quantity, counted;
    for (int i = 0; i < lines; ++i) {
        const bool countLine = Lines.Text(i, 0) == u"计次";
        if (countLine)
            Lines.SetText(i, 4, Lines.Text(i, 10));
        const vb::Currency amount = RoundedProduct(Lines.Text(i, 4), Lines.Text(i, 5), d);
        Lines.SetText(i, 6, RoundedText(amount, d));
        before = before + amount;
        cost = cost + RoundedProduct(Lines.Text(i, 9), Lines.Text(i, 5), d);
        quantity = quantity + AmountOf(Lines.Text(i, 5));
        if (countLine)
            counted = counted + amount;
        if (Lines.Text(i, 13).toUpper() == u"TRUE")
            st.HasStockLines = true;
    }

    // Totals.
    txtField[18]->setText(RoundedText(before, d));
    txtField[13]->setText(RoundedText(cost, d));
    txtField[33]->setText(RoundedText(quantity, d));
    txtField[25]->setText(RoundedText(counted, d));

    // Whole-bill rate from the formula.
    const QString rule = st.RebateRuleInForce;
    const QString scope = st.RebateMode;
    const QString billWord = txtField[2]->text();
    const QString rebateExp = pricingSetting("FRebateExp");
    if (scope == u"整单折扣" && rule == u"自动计算" && !rebateExp.isEmpty()) {
        txtField[15]->setText(plain(vb::Val(evaluate(rebateExp))));
        const QString lowest = pricingSetting("FRebateLowSet");
        if (vb::Val(txtField[15]->text()) <= vb::Val(lowest))
            txtField[15]->setText(lowest);
        else if (vb::Val(txtField[15]->text()) > 100)
            txtField[15]->setText(QStringLiteral("100"));
    }

    // After-discount pass.
    const auto setCurrentLine = [&](int i) {
        st.ItemCode = Lines.Text(i, 1);
        st.ItemName = Lines.Text(i, 2);
        st.ItemQty = AmountOf(Lines.Text(i, 5));
        st.ItemAmount = AmountOf(Lines.Text(i, 6));
        st.ItemMark = AmountOf(Lines.Text(i, 17));
    };
    const bool lineDiscounts = snprcType.contains(u"折扣") && rule != u"不折扣";
    txtField[6]->setText(QStringLiteral("0"));
    vb::Currency after, eligible;
    for (int i = 0; i < lines; ++i) {
        setCurrentLine(i);
        if (lineDiscounts) {
            QString r;
            const QString flag = Lines.Text(i, 22);
            const QString lowest = Lines.Text(i, 19);
            if (Lines.Text(i, 0) == u"计次") {
                r = QStringLiteral("100");
            } else if (scope == u"整单折扣") {
                if (flag != u"启用")
                    r = QStringLiteral("100");
                else if (vb::Val(lowest) > vb::Val(txtField[15]->text()))
                    r = plain(vb::Val(lowest));
                else
                    r = txtField[15]->text();
            } else if (rule == u"自动计算") {
                const QString formula = Lines.Text(i, 18);
                if (flag == u"禁用" || formula.isEmpty()) {
                    r = QStringLiteral("100");
                } else {
                    const double v = vb::Val(evaluate(formula));
                    r = vb::Val(lowest) > v ? lowest : plain(v);
                }
            } else {
                r = Lines.Text(i, 14);
                if (r.isEmpty())
                    r = QStringLiteral("100");
                if (vb::Val(lowest) > vb::Val(QString(r).remove(u'%')) && billWord == u"销")
                    r = plain(vb::Val(lowest));
            }
            const QString rate = r.remove(u'%');
            Lines.SetText(i, 14, rate + u'%');
            Lines.SetText(i, 15, plain(vb::Val(Lines.Text(i, 4)) * vb::Val(rate) / 100));
        } else {
            Lines.SetText(i, 14, QString());
            Lines.SetText(i, 15, Lines.Text(i, 4));
        }
        const vb::Currency a = RoundedProduct(Lines.Text(i, 15), Lines.Text(i, 5), d);
        after = after + a;
        txtField[6]->setText(PlainText(after));
        if (Lines.Text(i, 16) != u"禁用")
            eligible = eligible + a;
    }
    txtField[6]->setText(RoundedText(after, d));

    // Effective rate of a per-line discount.
    if (rule != u"不折扣" && scope == u"单品折扣" && snprcType.contains(u"折扣")) {
        const double afterValue = vb::Val(txtField[6]->text()), beforeValue = vb::Val(txtField[18]->text());
        if (afterValue == 0 || beforeValue == 0) {
            txtField[15]->setText(QStringLiteral("100"));
        } else {
            const double rate = afterValue / beforeValue * 100;
            QString text = plain(rate);
            if (text.contains(u'.'))
                text = vb::Format(vb::Variant(rate), QStringLiteral("0.##"));
            txtField[15]->setText(text);
        }
    }

    // Rounding-off and receivable.
    CalcRoundOff();

    // Points.
    if (billWord != u"兑") {
        const QString markRule = pricingSetting("FMarkRule");
        if (!txtField[14]->text().trimmed().isEmpty() && txtCard[6]->text().toUpper() == u"TRUE"
            && (markRule == u"自动计算" || markRule == u"手工输入")) {
            txtField[21]->setText(QStringLiteral("0"));
            if (pricingSetting("FMarkOption") == u"单品积分") {
                for (int i = 0; i < lines; ++i) {
                    if (Lines.Text(i, 0) == u"计次")
                        continue;
                    setCurrentLine(i);
                    if (billWord == u"销") {
                        SysComp1.ErrorStr.clear();
                        const QString formula = Lines.Text(i, 16);
                        const double v = vb::Val(evaluate(formula));
                        Lines.SetText(i, 17, formula.contains(QStringLiteral("[单品金额]"))
                                                 ? plain(v)
                                                 : plain(vb::Val(Lines.Text(i, 6)) * v));
                    }
                    txtField[21]->setText(plain(vb::Val(txtField[21]->text()) + vb::Val(Lines.Text(i, 17))));
                }
            } else {
                const QString formula = pricingSetting("FMarkExp").trimmed();
                if (!formula.isEmpty()) {
                    const double v = vb::Val(evaluate(formula));
                    if (formula.contains(QStringLiteral("[应收金额]"))) {
                        txtField[21]->setText(plain(v));
                    } else {
                        const vb::Currency base = eligible - AmountOf(txtField[25]->text())
                                                  - AmountOf(txtField[26]->text());
                        const double p = vb::Val(RoundedText(base, st.ReceivableDecimals));
                        txtField[21]->setText(plain(p * v));
                    }
                }
            }
            const double points = vb::Val(txtField[21]->text());
            txtField[21]->setText(plain(pricingSetting("FAddMarkExp") == u"取整" ? std::floor(points) : points));
            if (!txtField[21]->text().isEmpty())
                txtField[21]->setText(vb::Format(vb::Variant(vb::Val(txtField[21]->text())), QStringLiteral("0.00")));
        } else {
            txtField[21]->setText(QStringLiteral("0"));
        }
    }

    // Cash and change.
    CalcCashGathering();
}

void FrmSales::SysComp1_GetGrid(QString& No, QString& Ret)
{
    Ret.clear();
    // A box's number as VB's Str writes it: a blank before a number that is not negative.
    const auto boxNumber = [&](double value) {
        No = QStringLiteral("number");
        Ret = (value < 0 ? QString() : QStringLiteral(" ")) + vb::CStr(value);
    };
    const auto box = [](QLineEdit* b) { return vb::Val(b->text()); };
    const auto lineNumber = [&](vb::Currency value) {
        No = QStringLiteral("number");
        Ret = PlainText(value);
    };
    const auto boxText = [&](QLineEdit* b) {
        No = QStringLiteral("string");
        Ret = b->text().toUpper();
    };
    const QString name = No;
    if (name == u"本次积分") {
        No = QStringLiteral("number");
        Ret = txtField[21]->text();   // as shown
    } else if (name == u"当前积分")
        boxNumber(box(txtCard[2]));
    else if (name == u"累计积分")
        boxNumber(box(txtField[21]) + box(txtCard[2]));
    else if (name == u"消费次数")
        boxNumber(box(txtCard[13]));
    else if (name == u"消费金额")
        boxNumber(box(txtCard[14]));
    else if (name == u"未折扣金额")
        boxNumber(box(txtField[18]));
    else if (name == u"应收金额")
        boxNumber(box(txtField[24]));
    else if (name == u"成本金额")
        boxNumber(box(txtField[13]));
    else if (name == u"会员卡号")
        boxText(txtField[14]);
    else if (name == u"卡类型")
        boxText(txtCard[0]);
    else if (name == u"卡储值标志")
        boxText(txtCard[5]);
    else if (name == u"卡积分标志")
        boxText(txtCard[6]);
    else if (name == u"卡折扣标志")
        boxText(txtCard[7]);
    else if (name == u"卡计次标志")
        boxText(txtCard[10]);
    else if (name == u"卡消费储值标志")
        boxText(txtCard[11]);
    else if (name == u"单品数量")
        lineNumber(st.ItemQty);
    else if (name == u"单品金额")
        lineNumber(st.ItemAmount);
    else if (name == u"单品编码" || name == u"单品名称") {
        No = QStringLiteral("string");
        Ret = name == u"单品编码" ? st.ItemCode : st.ItemName;
    } else if (name == u"单品积分")
        lineNumber(st.ItemMark);
}
