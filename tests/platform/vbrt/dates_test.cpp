// Dates: serials, DateSerial, DateAdd, DateDiff, DatePart, Weekday, DateValue, the clock.
#include "vbrt_test_support.h"

using namespace vb;
using vbtest::DT;
using vbtest::ErrorOf;

TEST(DateSerialNumbers, DaysSince1899_12_30)
{
    EXPECT_EQ(DateToSerial(DT(1899, 12, 30)), 0);
    EXPECT_EQ(DateToSerial(DT(2024, 1, 1)), 45292);
    EXPECT_EQ(DateToSerial(DT(2024, 1, 1, 18)), 45292.75);
    // Before day zero, the whole part picks the day and the fraction's size gives the time. So
    // -1.25 is day -1 (12-29) at 06:00, not 12-28 at 18:00 as a straight linear count would give.
    EXPECT_EQ(DateToSerial(DT(1899, 12, 29, 6)), -1.25);
    EXPECT_EQ(SerialToDate(45292.75), DT(2024, 1, 1, 18));
    EXPECT_EQ(SerialToDate(-1.25), DT(1899, 12, 29, 6));
    // This value is a fraction of a second short of midnight, and it comes back as the next day.
    // So conversion rounds to the nearest second rather than truncating.
    EXPECT_EQ(SerialToDate(45292.999999999), DT(2024, 1, 2));
    // 2/86400 is two seconds as a fraction of a day; the floating error in the sum must still
    // round to exactly 00:00:02.
    EXPECT_EQ(SerialToDate(2.0 / 86400 + 1), DT(1899, 12, 31, 0, 0, 2));
    // Three million days is past the last date the conversion accepts, and it reports overflow
    // rather than wrapping.
    EXPECT_EQ(ErrorOf([] { SerialToDate(3e6); }), vbErrOverflow);
}

TEST(DateSerial, RollsOver)
{
    struct Case { int y, m, d; QDateTime expected; };
    // Months and days carry into the year. Month 14 of 2023 is February 2024, and day 35 of that
    // 29-day month is March 6. Day 0 is the last day of the previous month. Day 365 from December
    // 2023 is Nov 29 2024 because 2024 is a leap year. The two-digit rows fix the window: 24
    // becomes 2024, while 30 and 99 become 1930 and 1999.
    const Case cases[] = {
        {2023, 2, 29, DT(2023, 3, 1)},  {2024, 2, 29, DT(2024, 2, 29)}, {2023, 13, 1, DT(2024, 1, 1)},
        {2023, 3, 0, DT(2023, 2, 28)},  {2024, 1, 0, DT(2023, 12, 31)}, {2023, 0, 1, DT(2022, 12, 1)},
        {2023, -1, 1, DT(2022, 11, 1)}, {2023, 1, 32, DT(2023, 2, 1)},  {2023, 1, -1, DT(2022, 12, 30)},
        {2023, 14, 35, DT(2024, 3, 6)}, {24, 1, 1, DT(2024, 1, 1)},     {99, 12, 31, DT(1999, 12, 31)},
        {30, 1, 1, DT(1930, 1, 1)},     {2023, 12, 365, DT(2024, 11, 29)},
    };
    for (const Case& c : cases) EXPECT_EQ(DateSerial(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
    // A year past 9999 is an invalid call here, while an out-of-range serial is an overflow.
    EXPECT_EQ(ErrorOf([] { DateSerial(10000, 1, 1); }), vbErrInvalidCall);
    // TimeSerial gives a time on day zero, and extra hours carry into the date: 25 hours is
    // 1899-12-31 01:00, and 90 minutes is 9:30.
    EXPECT_EQ(TimeSerial(25, 0, 0), DT(1899, 12, 31, 1));
    EXPECT_EQ(TimeSerial(8, 90, 0), DT(1899, 12, 30, 9, 30));
}

TEST(DateAdd, Intervals)
{
    // January 31 makes month steps land on shorter months, which clamp to their last day: +1 gives
    // Feb 29 (2024 is a leap year), +13 gives Feb 28 2025 and -2 gives Nov 30.
    const QDateTime base = DT(2024, 1, 31, 10, 30, 15);
    struct Case { const char* interval; double n; QDateTime expected; };
    // "y" and "w" add days like "d", and "ww" adds 7-day weeks. The interval letter's case does
    // not matter ("D"). A fractional n is rounded to the nearest whole unit: 1.4 adds 1, -1.6
    // subtracts 2, and 0.5 adds nothing, which fits rounding half to even.
    const Case cases[] = {
        {"m", 1, DT(2024, 2, 29, 10, 30, 15)},   {"m", 13, DT(2025, 2, 28, 10, 30, 15)},
        {"m", -2, DT(2023, 11, 30, 10, 30, 15)}, {"yyyy", 1, DT(2025, 1, 31, 10, 30, 15)},
        {"q", 1, DT(2024, 4, 30, 10, 30, 15)},   {"d", 1, DT(2024, 2, 1, 10, 30, 15)},
        {"y", -31, DT(2023, 12, 31, 10, 30, 15)}, {"w", 2, DT(2024, 2, 2, 10, 30, 15)},
        {"ww", 1, DT(2024, 2, 7, 10, 30, 15)},   {"h", 14, DT(2024, 2, 1, 0, 30, 15)},
        {"n", -31, DT(2024, 1, 31, 9, 59, 15)},  {"s", 45, DT(2024, 1, 31, 10, 31, 0)},
        {"D", 1.4, DT(2024, 2, 1, 10, 30, 15)},  {"d", -1.6, DT(2024, 1, 29, 10, 30, 15)},
        {"h", 0.5, DT(2024, 1, 31, 10, 30, 15)},
    };
    for (const Case& c : cases) EXPECT_EQ(DateAdd(QString::fromLatin1(c.interval), c.n, base), c.expected) << c.interval << c.n;
    EXPECT_EQ(DateAdd("yyyy", 1, DT(2024, 2, 29)), DT(2025, 2, 28));
    EXPECT_EQ(DateAdd("h", -1, DT(2024, 1, 1)), DT(2023, 12, 31, 23));
    EXPECT_EQ(ErrorOf([] { DateAdd("x", 1, DT(2024, 1, 1)); }), vbErrInvalidCall);
    EXPECT_EQ(ErrorOf([] { DateAdd("d", 1, QDateTime()); }), vbErrTypeMismatch);
    // 2024 plus 8000 years passes 9999, which raises invalid call rather than clamping.
    EXPECT_EQ(ErrorOf([] { DateAdd("yyyy", 8000, DT(2024, 1, 1)); }), vbErrInvalidCall);
}

TEST(DateDiff, CountsBoundariesCrossed)
{
    struct Case { const char* interval; QDateTime a, b; qint64 expected; };
    // Results count boundaries crossed, not whole units elapsed: Dec 31 to Jan 1 is one year, and
    // reversed order gives a negative count. "d" counts midnights, so 23:00 to 01:00 is 1. "y"
    // counts days: 31 + 29 = 60 from Jan 1 to Mar 1. "w" counts whole 7-day spans, so 13 days is 1
    // and 14 is 2. "ww" counts Sundays crossed, and January 2024 has four after Jan 1. The last
    // row crosses serial zero and still gives 2 hours.
    const Case cases[] = {
        {"yyyy", DT(2023, 12, 31), DT(2024, 1, 1), 1},
        {"yyyy", DT(2023, 1, 1), DT(2023, 12, 31), 0},
        {"yyyy", DT(2024, 1, 1), DT(2023, 12, 31), -1},
        {"q", DT(2024, 3, 31), DT(2024, 4, 1), 1},
        {"q", DT(2023, 11, 1), DT(2024, 2, 1), 1},
        {"m", DT(2024, 1, 31), DT(2024, 2, 1), 1},
        {"m", DT(2023, 3, 15), DT(2024, 2, 1), 11},
        {"d", DT(2024, 1, 1, 23), DT(2024, 1, 2, 1), 1},
        {"d", DT(2024, 1, 2), DT(2024, 1, 1, 23), -1},
        {"y", DT(2024, 1, 1), DT(2024, 3, 1), 60},
        {"w", DT(2024, 1, 1), DT(2024, 1, 14), 1},      // Monday to the second Sunday
        {"w", DT(2024, 1, 1), DT(2024, 1, 15), 2},
        {"w", DT(2024, 1, 15), DT(2024, 1, 2), -1},
        {"ww", DT(2024, 1, 6), DT(2024, 1, 7), 1},      // Saturday to Sunday
        {"ww", DT(2024, 1, 7), DT(2024, 1, 13), 0},     // Sunday to Saturday
        {"ww", DT(2024, 1, 1), DT(2024, 1, 31), 4},
        {"h", DT(2024, 1, 1, 10, 59), DT(2024, 1, 1, 11, 1), 1},
        {"h", DT(2024, 1, 1, 10, 0), DT(2024, 1, 1, 10, 59), 0},
        {"n", DT(2024, 1, 1, 10, 0, 59), DT(2024, 1, 1, 10, 1, 0), 1},
        {"s", DT(2024, 1, 1), DT(2024, 1, 2), 86400},
        {"h", DT(1899, 12, 29, 23), DT(1899, 12, 30, 1), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateDiff(QString::fromLatin1(c.interval), c.a, c.b), c.expected)
            << c.interval << " " << c.a.toString().toStdString() << " " << c.b.toString().toStdString();
    // With Monday as the first day, Sunday to Monday crosses one week start, where the default
    // Sunday start gives 0.
    EXPECT_EQ(DateDiff("ww", DT(2024, 1, 7), DT(2024, 1, 8), vbMonday), 1);
    // The span is about 3.1e11 seconds. That fits a qint64 but still raises overflow, so the count
    // is held to a narrower range than its return type.
    EXPECT_EQ(ErrorOf([] { DateDiff("s", DT(100, 1, 1), DT(9999, 1, 1)); }), vbErrOverflow);
}

TEST(Weekday, SundayIsOneByDefault)
{
    EXPECT_EQ(Weekday(DT(2024, 1, 7)), 1);    // Sunday
    EXPECT_EQ(Weekday(DT(2024, 1, 8)), 2);    // Monday
    EXPECT_EQ(Weekday(DT(2024, 1, 13)), 7);   // Saturday
    // Weekday numbers 1 to 7 from the given first day: with vbMonday, Monday is 1 and Sunday is 7.
    EXPECT_EQ(Weekday(DT(2024, 1, 8), vbMonday), 1);
    EXPECT_EQ(Weekday(DT(2024, 1, 7), vbMonday), 7);
    EXPECT_EQ(Weekday(DT(2024, 1, 10), vbWednesday), 1);
}

TEST(DateParts, FieldsAndDatePart)
{
    const QDateTime d = DT(2024, 5, 17, 13, 45, 30);
    EXPECT_EQ(Year(d), 2024);
    EXPECT_EQ(Month(d), 5);
    EXPECT_EQ(Day(d), 17);
    EXPECT_EQ(Hour(d), 13);
    EXPECT_EQ(Minute(d), 45);
    EXPECT_EQ(Second(d), 30);
    EXPECT_EQ(DatePart("q", d), 2);
    // The day of the year is 31 + 29 + 31 + 30 + 17 = 138 in leap year 2024.
    EXPECT_EQ(DatePart("y", d), 138);
    EXPECT_EQ(DatePart("w", d), 6);            // Friday
    // Week numbers start on Jan 1 with Sunday as the week start: Saturday Jan 6 is week 1, Sunday
    // Jan 7 opens week 2, and Tuesday Dec 31 falls in week 53.
    EXPECT_EQ(DatePart("ww", DT(2024, 1, 6)), 1);
    EXPECT_EQ(DatePart("ww", DT(2024, 1, 7)), 2);
    EXPECT_EQ(DatePart("ww", DT(2024, 12, 31)), 53);
}

TEST(DateValueTimeValue, SplitDateAndTime)
{
    EXPECT_EQ(DateValue(Variant("2024-3-5 10:20:30")), DT(2024, 3, 5));
    EXPECT_EQ(DateValue(Variant(DT(2024, 3, 5, 10))), DT(2024, 3, 5));
    // TimeValue keeps only the time, placed on day zero.
    EXPECT_EQ(TimeValue(Variant("2024-3-5 10:20:30")), DT(1899, 12, 30, 10, 20, 30));
    EXPECT_EQ(TimeValue(Variant("8:05")), DT(1899, 12, 30, 8, 5));
    // February 30 is rejected as a type mismatch here; DateSerial would roll it over instead.
    EXPECT_EQ(ErrorOf([] { DateValue(Variant("2024-02-30")); }), vbErrTypeMismatch);
    EXPECT_EQ(DateToStorageText(DT(2024, 3, 5, 8, 5, 9)), "2024-03-05 08:05:09");
}

TEST(Clock, NowDateTimeTimerReadTheSeam)
{
    {
        // The clock holds 750 ms. Now, Date and Time drop it, but Timer keeps it: 8*3600 + 30*60 +
        // 15.75 = 30615.75 seconds since midnight.
        ScopedClock clock(vb::MakeDateTime(QDate(2024, 6, 1), QTime(8, 30, 15, 750)));
        EXPECT_EQ(Now(), DT(2024, 6, 1, 8, 30, 15));
        EXPECT_EQ(Date(), DT(2024, 6, 1));
        EXPECT_EQ(Time(), DT(1899, 12, 30, 8, 30, 15));
        EXPECT_DOUBLE_EQ(Timer(), 8 * 3600 + 30 * 60 + 15.75);
    }
    // Back on the system clock.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_GE(Now(), before);
}
