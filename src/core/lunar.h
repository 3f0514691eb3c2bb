#pragma once
// The Chinese lunar calendar for members' lunar birthdays.
//
// LunarYearTable holds one row per lunar year from 1900 to 2100 (row = year - 1900), each a
// text of 18 characters:
//   1-12   lengths of the regular months 1 to 12: "1" for 30 days, "0" for 29 days
//   13     length of the leap month ("0" in a year without one)
//   14     number of the leap month in hexadecimal, "1" to "C"; "0" when there is none
//          (the leap month follows the regular month of the same number)
//   15-16  solar month of the lunar new year
//   17-18  solar day of the lunar new year
// In every row the months add up to the days until the next row's new year.
#include <QString>
#include <array>

inline constexpr int LunarFirstYear = 1900;
inline constexpr int LunarLastYear = 2100;

extern const std::array<const char*, LunarLastYear - LunarFirstYear + 1> LunarYearTable;

// The lunar date code of a solar date given as text ("yyyy-mm-dd", or a date field's text):
// month as two digits, "1" in a leap month else "0", day as two digits, the lunar year as
// four digits, e.g. "101011984". Four spaces when the text is no date or its solar year lies
// outside 1901 to 2100.
QString SolarToLunarCode(const QString& dateText);

// Replaces a lunar year, month and day by the solar date on which that day falls. The month
// always means the regular month of that number; month and day are not checked, so a day
// beyond the month's length runs on into the following days. Lunar years outside 1901 to
// 2100 leave the arguments unchanged.
void ConvertLunarDate(int& year, int& month, int& day);
