/*
 * Implements the period helpers: the started flag read from the settings cache, the number of a
 * period code, the proposal of the next period, and the conversion between the start-date text and
 * dates.
 */
#include "periods/periodmodel.h"

#include "core/aissettings.h"

#include <QDateTime>
#include <QRegularExpression>

bool AccountSetStarted()
{
    return GetAisSet(QStringLiteral("FInitFlag")).toBool();
}

int PeriodNumberOf(qint64 code)
{
    // For example, 200712 gives "12", which is 12; a code below 10 yields itself.
    return QString::number(code).right(2).toInt();
}

std::optional<YearPeriod> NextPeriodProposal(int periodsPerYear, int currYear, qint64 currPeriodCode)
{
    if (periodsPerYear <= 0)
        return std::nullopt;
    const int n = PeriodNumberOf(currPeriodCode);
    // With 12 periods per year and code 200712, the result is {2008, 1}.
    if (n >= periodsPerYear)
        return YearPeriod{currYear + 1, 1};
    return YearPeriod{currYear, n + 1};
}

QString PeriodStartDateText(int year, int period)
{
    // QDate is invalid for a month above 12, so such periods give an empty text.
    const QDate d(year, period, 1);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

std::optional<QDateTime> ParseStartDate(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (m.capturedLength(4) > 0) {
        // Missing seconds leave captured(6) empty, which converts to 0.
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

PeriodRange PeriodSpan::periodsOf(int year) const
{
    PeriodRange r{1, PeriodsPerYear};
    // When the start year is also the current year, both bounds are narrowed.
    if (year == StartYear)
        r.Min = PeriodNumberOf(StartPeriod);
    if (year == CurrYear)
        r.Max = PeriodNumberOf(CurrPeriod);
    return r;
}
