/*
 * Checks LunarYearTable, one 18-character row per lunar year from 1900 to 2100, against its own
 * format and against ICU's Chinese calendar. It also tests SolarToLunarCode and ConvertLunarDate
 * against fixed cases, against ICU and against each other. Digit, NewYear and MonthsOf read a row:
 * twelve month-length flags, a leap-month length flag, a leap-month number and the solar date of
 * the lunar new year. IcuChinese gives the lunar date of a solar day, and the three rows in
 * kGivenRows are exempt from every ICU comparison.
 */
#include "core/lunar.h"

#include "common/testing.h"

#include <QDate>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace {

// Rows written by hand and kept as they are; every other row comes from ICU.
struct GivenRow {
    int year;
    const char* row;
};
const GivenRow kGivenRows[] = {
    {1901, "010010101110000219"}, {2006, "101010111011070129"}, {2010, "101010010101000214"},
};

// Linear search over the three given rows.
bool IsGivenYear(int year)
{
    for (const GivenRow& g : kGivenRows)
        if (g.year == year)
            return true;
    return false;
}

// ICU's Chinese calendar, asked for the lunar date of a solar day.
class IcuChinese {
public:
    struct LunarDay {
        int year;  // the lunar year by the solar year in which it begins
        int month;
        bool leap;
        int day;
    };

    // createInstance takes ownership of the zone it is passed, so the shared GMT zone is cloned.
    // On failure the calendar is dropped and ok() becomes false, which each test asserts before
    // use.
    IcuChinese()
    {
        UErrorCode status = U_ZERO_ERROR;
        cal_.reset(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(),
                                                 icu::Locale("zh@calendar=chinese"), status));
        if (U_FAILURE(status))
            cal_.reset();
    }
    bool ok() const { return cal_ != nullptr; }

    LunarDay at(const QDate& date)
    {
        UErrorCode status = U_ZERO_ERROR;
        // Days since 1970-01-01 times 86400000 ms is that day's midnight in GMT, the calendar's
        // own zone, so no local offset shifts the day.
        const qint64 days = QDate(1970, 1, 1).daysTo(date);
        cal_->setTime(double(days) * 86400000.0, status);
        // UCAL_MONTH counts from zero, hence the +1; the leap flag tells a leap month from the
        // regular month with the same number.
        LunarDay d{cal_->get(UCAL_EXTENDED_YEAR, status) - 2637, cal_->get(UCAL_MONTH, status) + 1,
                   cal_->get(UCAL_IS_LEAP_MONTH, status) != 0, cal_->get(UCAL_DATE, status)};
        // Any ICU failure during the get() calls is reported, but the day is still returned.
        EXPECT_TRUE(U_SUCCESS(status));
        return d;
    }

private:
    std::unique_ptr<icu::Calendar> cal_;
};

int Digit(const char* row, int position)
{
    // Positions count from 1. Digits above 9 are letters from A, so 'C' gives 12.
    const char c = row[position - 1];
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

QDate NewYear(int year)
{
    // Year y's row is at index y - LunarFirstYear; positions 15-16 give the solar month and 17-18
    // the solar day of the lunar new year.
    const char* row = LunarYearTable[size_t(year - LunarFirstYear)];
    return QDate(year, Digit(row, 15) * 10 + Digit(row, 16), Digit(row, 17) * 10 + Digit(row, 18));
}

// The months of a row in the order they pass: {number, leap, length}.
struct Month {
    int number;
    bool leap;
    int length;
};
std::vector<Month> MonthsOf(int year)
{
    const char* row = LunarYearTable[size_t(year - LunarFirstYear)];
    // Flag 0 or 1 gives 29 or 30 days. The leap month named at position 14 follows the regular
    // month of that number, with the length flag at 13; for example, a 4 there gives months 1, 2,
    // 3, 4, leap 4, 5 … 12, thirteen in all.
    std::vector<Month> months;
    for (int m = 1; m <= 12; ++m) {
        months.push_back({m, false, 29 + Digit(row, m)});
        if (Digit(row, 14) == m)
            months.push_back({m, true, 29 + Digit(row, 13)});
    }
    return months;
}

TEST(Lunar, TableCoversTheYearsAndKeepsTheGivenRows)
{
    ASSERT_EQ(LunarYearTable.size(), size_t(LunarLastYear - LunarFirstYear + 1));
    EXPECT_EQ(LunarFirstYear, 1900);
    EXPECT_EQ(LunarLastYear, 2100);
    for (const GivenRow& g : kGivenRows)
        EXPECT_STREQ(LunarYearTable[size_t(g.year - LunarFirstYear)], g.row) << g.year;
    for (int y = LunarFirstYear; y <= LunarLastYear; ++y) {
        const char* row = LunarYearTable[size_t(y - LunarFirstYear)];
        // Flags 1-13 must be binary and the leap number at most 12. Zero means no leap month, and
        // then the leap length flag must also be 0.
        ASSERT_EQ(strlen(row), 18u) << y;
        for (int p = 1; p <= 13; ++p)
            EXPECT_TRUE(row[p - 1] == '0' || row[p - 1] == '1') << y;
        EXPECT_LE(Digit(row, 14), 12) << y;
        if (Digit(row, 14) == 0) {
            EXPECT_EQ(row[12], '0') << y;
        }
        // Positions 15-18 must form a real date in the row's own year.
        EXPECT_TRUE(NewYear(y).isValid()) << y;
    }
}

TEST(Lunar, EachRowRunsToTheNextNewYear)
{
    IcuChinese icu;
    ASSERT_TRUE(icu.ok());
    for (int y = LunarFirstYear; y <= LunarLastYear; ++y) {
        qint64 days = 0;
        for (const Month& m : MonthsOf(y))
            days += m.length;
        // The new year plus every month length must land on the next row's new year.
        const QDate next = NewYear(y).addDays(days);
        if (y < LunarLastYear) {
            EXPECT_EQ(next, NewYear(y + 1)) << y;
        } else {
            // No row follows 2100, so ICU must call that day the first of month 1 of 2101.
            const IcuChinese::LunarDay d = icu.at(next);
            EXPECT_TRUE(d.month == 1 && !d.leap && d.day == 1 && d.year == y + 1) << y;
        }
    }
}

TEST(Lunar, RowsAgreeWithIcuExceptTheGivenOnes)
{
    IcuChinese icu;
    ASSERT_TRUE(icu.ok());
    for (int y = LunarFirstYear; y <= LunarLastYear; ++y) {
        // Given rows are kept as written even where they differ from ICU.
        if (IsGivenYear(y))
            continue;
        QDate start = NewYear(y);
        for (const Month& m : MonthsOf(y)) {
            // ICU must call the month's first day day 1 of that number and leap state. Its last
            // day must carry the row's length as the day number, which checks both the start and
            // the length.
            const IcuChinese::LunarDay first = icu.at(start);
            const IcuChinese::LunarDay last = icu.at(start.addDays(m.length - 1));
            EXPECT_TRUE(first.year == y && first.month == m.number && first.leap == m.leap
                        && first.day == 1)
                << "year " << y << " month " << m.number << (m.leap ? " (leap)" : "")
                << " should start on " << start.toString(Qt::ISODate).toStdString();
            EXPECT_TRUE(last.month == m.number && last.leap == m.leap && last.day == m.length)
                << "year " << y << " month " << m.number << (m.leap ? " (leap)" : "")
                << " should have " << m.length << " days";
            start = start.addDays(m.length);
        }
        // After the last month ICU must again be on a first day, so no month is missing at the
        // end.
        EXPECT_EQ(icu.at(start).day, 1) << y;
    }
}

TEST(Lunar, SolarToLunarCodeAgreesWithIcuOutsideTheGivenRows)
{
    IcuChinese icu;
    ASSERT_TRUE(icu.ok());
    // Every fifth day from 1901 to 2100.
    for (QDate d(1901, 1, 1); d.year() <= 2100; d = d.addDays(5)) {
        const QString code = SolarToLunarCode(d.toString(QStringLiteral("yyyy-MM-dd")));
        const IcuChinese::LunarDay expected = icu.at(d);
        // Skips days whose ICU lunar year is a given year, including such days that fall in the
        // next solar year.
        if (IsGivenYear(expected.year))
            continue;
        // The code is the month (two digits), the leap flag, the day (two digits) and the year:
        // 2006-10-06 is month 8, not leap, day 15 of 2006, so 080152006.
        const QString want = QStringLiteral("%1%2%3%4")
                                 .arg(expected.month, 2, 10, QLatin1Char('0'))
                                 .arg(expected.leap ? 1 : 0)
                                 .arg(expected.day, 2, 10, QLatin1Char('0'))
                                 .arg(expected.year);
        ASSERT_EQ(code, want) << d.toString(Qt::ISODate).toStdString();
    }
}

TEST(Lunar, SolarToLunarCode)
{
    struct Case {
        const char* date;
        const char* code;
    };
    // Dates outside the table, texts that are no date, empty text and impossible dates give four
    // spaces. A time after the date, slashes and single-digit parts are accepted.
    const Case cases[] = {
        {"1901-02-19", "010011901"},
        {"1901-02-18", "120301900"},   // the 12th month of 1900 has 30 days
        {"1901-01-01", "110111900"},
        {"1903-06-25", "051011903"},
        {"1903-07-23", "051291903"},   // the leap 5th month of 1903 has 29 days
        {"1903-07-24", "060011903"},
        {"1984-11-23", "101011984"},
        {"1984-12-21", "101291984"},   // the leap 10th month of 1984 has 29 days
        {"1984-12-22", "110011984"},
        {"2006-08-24", "071012006"},
        {"2006-09-22", "080012006"},
        {"2006-10-06", "080152006"},
        {"2010-02-14", "010012010"},
        {"2010-12-31", "110262010"},
        {"1900-12-31", "    "},
        {"2101-01-01", "    "},
        {"not a date", "    "},
        {"", "    "},
        {"2006-13-01", "    "},
        // Beyond the given years.
        {"2011-01-01", "110272010"},
        {"2011-02-03", "010012011"},
        {"2020-05-23", "041012020"},   // first day of the leap 4th month
        {"2020-06-21", "050012020"},
        {"2023-03-22", "021012023"},   // leap 2nd month
        {"2024-02-10", "010012024"},
        {"2033-12-22", "111012033"},   // leap 11th month ("B")
        {"2100-12-31", "120012100"},
        {"1950-06-15", "050011950"},
        // The text forms callers pass.
        {"2006-10-06 13:45:00", "080152006"},
        {"2006/10/6", "080152006"},
        {"2006-10-6", "080152006"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SolarToLunarCode(QString::fromUtf8(c.date)), QString::fromUtf8(c.code)) << c.date;
}

TEST(Lunar, ConvertLunarDate)
{
    struct Case {
        int year, month, day;
        int solarYear, solarMonth, solarDay;
    };
    const Case cases[] = {
        {2006, 8, 15, 2006, 10, 6},
        {1984, 10, 1, 1984, 10, 24},     // the regular 10th month
        {1984, 11, 1, 1984, 12, 22},     // after the leap 10th month
        {2010, 1, 1, 2010, 2, 14},
        {1901, 12, 30, 1902, 2, 8},      // a 29-day month: the day runs on
        {2011, 1, 1, 2011, 2, 3},
        {2020, 4, 1, 2020, 4, 23},       // the regular 4th month, not the leap one
        {2020, 5, 1, 2020, 6, 21},
        {2024, 8, 15, 2024, 9, 17},
        {2100, 12, 29, 2101, 1, 28},
        // Outside the table: unchanged.
        {1900, 1, 1, 1900, 1, 1},
        {2101, 1, 1, 2101, 1, 1},
    };
    for (const Case& c : cases) {
        int y = c.year, m = c.month, d = c.day;
        // Converts in place from lunar to solar and always takes the regular month, never the leap
        // one. A day past a 29-day month runs into the next month, so 1901's 12/30 gives
        // 1902-02-08, and years outside the table stay unchanged.
        ConvertLunarDate(y, m, d);
        EXPECT_EQ(QDate(y, m, d), QDate(c.solarYear, c.solarMonth, c.solarDay))
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(Lunar, ConvertLunarDateReversesSolarToLunarCode)
{
    // For days outside leap months the two routines are inverse to each other.
    for (QDate d(2011, 1, 1); d.year() <= 2100; d = d.addDays(11)) {
        const QString code = SolarToLunarCode(d.toString(QStringLiteral("yyyy-MM-dd")));
        // ConvertLunarDate takes no leap flag, so days in leap months (third character 1) cannot
        // round-trip and are skipped.
        if (code.at(2) == QLatin1Char('1'))
            continue;
        // The year is read from character 5 on, the month from characters 0-1 and the day from
        // 3-4.
        int year = code.mid(5).toInt(), month = code.left(2).toInt(), day = code.mid(3, 2).toInt();
        ConvertLunarDate(year, month, day);
        ASSERT_EQ(QDate(year, month, day), d) << code.toStdString();
    }
}

} // namespace
