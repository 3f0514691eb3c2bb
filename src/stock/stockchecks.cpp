/*
 * Implements the header-box and line-commit checks on the texts the boxes hold. Each returns the
 * text the box shows afterwards, or a LineRefusal with its message and focus code. Amounts are
 * read with ReadNumber, computed in Decimal and written back with NumberText, so nothing passes
 * through the boxes' own formatting.
 */
#include "stock/stockchecks.h"

#include "platform/vbrt/vbrt.h"

namespace stock {

std::optional<QString> DateText(const QString& text)
{
    const QString t = text.trimmed();
    // An empty text is refused before vb::IsDate is asked; a text IsDate accepts can still yield
    // an invalid QDate, which is refused below.
    if (t.isEmpty() || !vb::IsDate(vb::Variant(t)))
        return std::nullopt;
    const QDate d = vb::CDate(vb::Variant(t)).date();
    if (!d.isValid())
        return std::nullopt;
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

bool CashSignAllowed(const Decimal& cash, const Decimal& total)
{
    // A zero on either side has sign 0 and passes: cash 0 against total −3 passes, cash 5 against
    // total −3 is refused.
    return !((cash.sign() > 0 && total.sign() < 0) || (cash.sign() < 0 && total.sign() > 0));
}

QString CashText(const QString& text, int places)
{
    const QString written = NumberText(text, places);
    // The zero test reads the written text, so rounding counts: "0.004" with 2 places writes
    // "0.00" and the box is left empty.
    return ReadNumber(written).isZero() ? QString() : written;
}

QString CleanCode(const QString& code)
{
    QString c = code;
    c.remove(u'\r');
    c.remove(u'\n');
    return c;
}

std::optional<LineRefusal> CheckLine(const LineEntry& line, const QString& amountMessage, const QString& codeMessage,
                                     bool zeroQtyAllowed)
{
    if (CleanCode(line.Code).trimmed().isEmpty())
        return LineRefusal{codeMessage, 100};
    const Decimal q = ReadNumber(line.Qty);
    if (q.isZero() && !zeroQtyAllowed)
        return LineRefusal{QStringLiteral("数量不能为零。"), 102};
    // The amount uses the unrounded price and quantity texts; this refusal leaves the focus where
    // it is (−1).
    if (!amountMessage.isEmpty() && !WithinLimit(ReadNumber(line.Price) * q))
        return LineRefusal{amountMessage, -1};
    return std::nullopt;
}

QStringList LineCells(int number, const LineEntry& line, const LinePlaces& places)
{
    const Decimal p = ReadNumber(line.Price);
    const Decimal q = ReadNumber(line.Qty);
    return {QString::number(number),
            CleanCode(line.Code),
            line.Name,
            line.Unit,
            NumberText(p, places.Price),
            NumberText(q, places.Qty),
            NumberText(p * q, places.Amount),
            line.Note,
            line.Mark};
}

std::optional<LineRefusal> CheckPriceChangeLine(const QString& code, const std::vector<QString>& codes, int ownLine)
{
    const QString c = CleanCode(code);
    if (c.trimmed().isEmpty())
        return LineRefusal{QStringLiteral("没有指定商品！"), 100};
    for (std::size_t j = 0; j < codes.size(); ++j)
        if (codes[j] == c && int(j) + 1 != ownLine)
            return LineRefusal{QStringLiteral("商品编码已经存在！"), 100};
    return std::nullopt;
}

QStringList PriceChangeCells(int number, const PriceChangeEntry& line, int amountPlaces)
{
    const Decimal change = ReadNumber(line.NewPrice) - ReadNumber(line.OldPrice);
    return {QString::number(number),
            CleanCode(line.Code),
            line.Name,
            line.Unit,
            line.Qty,
            line.OldPrice,
            line.NewPrice,
            NumberText(change * ReadNumber(line.Qty), amountPlaces),
            line.Note,
            line.Mark};
}

QString TotalText(const std::vector<QString>& amounts, int places)
{
    Decimal sum;
    for (const QString& a : amounts)
        sum = Decimal::fromText((sum + ReadNumber(a)).plainText());
    return NumberText(sum, places);
}

QString OnAccountText(const QString& word, const QString& total, const QString& cash, const QString& kept)
{
    const Decimal d = ReadNumber(cash) - ReadNumber(total);
    Decimal amount;
    // Example: word "进", total 100, cash 30: d = −70, so the amount is 70 and the text "70.00".
    if (word == u"进")
        amount = -d;
    else if (word == u"退进")
        amount = d;
    else
        amount = ReadNumber(kept);
    if (amount.isZero())
        return QString();
    return vb::Format(vb::Variant(amount.roundedTo(4).toDouble()), QStringLiteral("0.00##"));
}

QStringList PeriodListItems(qint32 startYear, qint32 startPeriod, qint32 currYear, qint32 currPeriod)
{
    // Example: start 202303 with current year 2023 starts at 202303; current year 2024 starts at
    // 202401. The list stops at 100 items.
    const qint32 first = currYear > startYear ? currYear * 100 + 1 : startPeriod;
    QStringList items;
    for (qint32 p = first; p <= currPeriod && items.size() < 100; ++p)
        items << QString::number(p);
    return items;
}

bool WithinPeriod(const QDate& date, const QDate& begin, const QDate& end)
{
    // An invalid date is never within the period, whatever the bounds.
    return date.isValid() && !(begin.isValid() && date < begin) && !(end.isValid() && date > end);
}

QDate MovedIntoPeriod(const QDate& date, const QDate& begin, const QDate& end)
{
    if (begin.isValid() && date < begin)
        return begin;
    if (end.isValid() && date > end)
        return end;
    return date;
}

} // namespace stock
