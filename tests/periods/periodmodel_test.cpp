// The period arithmetic: the next-period proposal, the picker's ranges, the start date.
#include "common/testing.h"

#include "periods/periodmodel.h"

namespace {

// Each row's code is year times 100 plus the period number. A code whose period equals or exceeds
// the count rolls over to period 1 of the next year. For example, 200712 with 12 periods gives
// 2008/1, and 200706 with 4 periods also gives 2008/1. A count of 0 or below gives no proposal at
// all.
TEST(PeriodModel, NextPeriodProposal)
{
    const struct {
        int count, year;
        qint64 code;
        std::optional<YearPeriod> next;
    } cases[] = {
        {12, 2007, 200712, YearPeriod{2008, 1}},   // the last period of a year
        {12, 2007, 200705, YearPeriod{2007, 6}},
        {4, 2007, 200704, YearPeriod{2008, 1}},
        {4, 2007, 200706, YearPeriod{2008, 1}},    // a number above the count
        {99, 2007, 200798, YearPeriod{2007, 99}},  // 99 periods: two digits to the last
        {99, 2007, 200799, YearPeriod{2008, 1}},
        {1, 2007, 200701, YearPeriod{2008, 1}},
        {0, 2007, 200705, std::nullopt},           // no count, or 任意: no proposal
        {-1, 2007, 200705, std::nullopt},
    };
    for (const auto& c : cases) {
        // Tags each failure with the count and code, so a failing row can be picked out of the
        // table.
        SCOPED_TRACE(testing::Message() << c.count << " " << c.code);
        const std::optional<YearPeriod> next = NextPeriodProposal(c.count, c.year, c.code);
        // Presence is asserted first, so the fields are read only when both sides hold a value.
        ASSERT_EQ(next.has_value(), c.next.has_value());
        if (next) {
            EXPECT_EQ(next->Year, c.next->Year);
            EXPECT_EQ(next->Period, c.next->Period);
        }
    }
}

TEST(PeriodModel, PickerRangesFollowTheStartAndTheCurrentPeriod)
{
    // Starts at 2006 period 9, is current at 2008 period 4, with 12 periods a year. The start year
    // runs from the start period to the count (9..12). A middle year is full (1..12). The current
    // year ends at the current period (1..4).
    const PeriodSpan span{2006, 200609, 2008, 200804, 12};
    const struct {
        int year, min, max;
    } cases[] = {{2006, 9, 12}, {2007, 1, 12}, {2008, 1, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(span.periodsOf(c.year).Min, c.min) << c.year;
        EXPECT_EQ(span.periodsOf(c.year).Max, c.max) << c.year;
    }
    // When start and current fall in one year, both bounds apply together: 3..7.
    const PeriodSpan oneYear{2007, 200703, 2007, 200707, 12};
    EXPECT_EQ(oneYear.periodsOf(2007).Min, 3);
    EXPECT_EQ(oneYear.periodsOf(2007).Max, 7);
}

TEST(PeriodModel, StartDates)
{
    // A period maps to the first of its calendar month; period 13 has no month, so the text is
    // empty.
    EXPECT_EQ(PeriodStartDateText(2007, 5), QStringLiteral("2007-05-01"));
    EXPECT_EQ(PeriodStartDateText(2007, 13), QString());   // a fixed count above 12
    const struct {
        const char* text;
        const char* date;   // nullptr: no date
    } cases[] = {
        {"2007-05-01", "2007-05-01 00:00:00"}, {"2007-5-1", "2007-05-01 00:00:00"},
        {" 2008-02-29 ", "2008-02-29 00:00:00"}, {"2007-02-30", nullptr}, {"2007-13-01", nullptr},
        {"", nullptr}, {"2007", nullptr}, {"07-05-01", nullptr}, {"2007-05-01 8:30", "2007-05-01 08:30:00"},
    };
    for (const auto& c : cases) {
        const std::optional<QDateTime> d = ParseStartDate(QString::fromUtf8(c.text));
        // Missing dates become "none", so one comparison covers both presence and value.
        const QString got = d ? d->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("none");
        EXPECT_EQ(got, c.date ? QString::fromUtf8(c.date) : QStringLiteral("none")) << c.text;
    }
}

} // namespace
