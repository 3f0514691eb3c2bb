#pragma once
// The accounting periods of an account set. A period is known by its code, year × 100 + the
// period's number within its year (1 to FPeriodsPerYear, at most 99, so always the code's last
// two digits). MMAisSet names the first period (FStartYear, FStartPeriod) and the current one
// (FCurrYear, FCurrPeriod), the number of periods per year (FPeriodsPerYear: 12 for natural
// months, 1 to 99 for a fixed count, −1 for 任意), and whether the account set has been
// started (FInitFlag); until then the main window offers no business function.
#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

// The account set in use has been started: FInitFlag of the settings cache reads True.
bool AccountSetStarted();

// The period number of a period code: the numeric value of the last two characters of its
// decimal text (200705 → 5).
int PeriodNumberOf(qint64 code);
// The code of a year's period.
inline qint64 PeriodCode(int year, int period) { return qint64(year) * 100 + period; }

struct YearPeriod {
    int Year = 0;
    int Period = 0;
};

// The period after the current one: the next number in the same year, or period 1 of the
// next year when the current number has reached the count. Nothing for a count that is not
// positive (任意, or no value).
std::optional<YearPeriod> NextPeriodProposal(int periodsPerYear, int currYear, qint64 currPeriodCode);

// The first day of calendar month `period` of `year` in the form of the start-date box
// (yyyy-MM-dd); empty when that is no date (a period above 12).
QString PeriodStartDateText(int year, int period);

// The start date as typed into the wizard's date box: nothing for a text that is no date.
// Takes yyyy-M-d, optionally with a time.
std::optional<QDateTime> ParseStartDate(const QString& text);

// The ranges of the period picker: years from the start year to the current year; in the
// start year periods from the start period's number, otherwise from 1; in the current year
// up to the current period's number, otherwise up to the count.
struct PeriodRange {
    int Min = 0;
    int Max = 0;
    bool contains(int n) const { return n >= Min && n <= Max; }
};
struct PeriodSpan {
    int StartYear = 0;
    qint64 StartPeriod = 0;
    int CurrYear = 0;
    qint64 CurrPeriod = 0;
    int PeriodsPerYear = 0;

    PeriodRange years() const { return {StartYear, CurrYear}; }
    PeriodRange periodsOf(int year) const;
};
