// Format: number patterns, date patterns, named formats and how values are taken.
#include "vbrt_test_support.h"

using namespace vb;
using vbtest::DT;

TEST(FormatNumber, Patterns)
{
    struct Case { double value; const char* format; const char* expected; };
    // "0" rounds halves away from zero (2.5 to 3, -2.5 to -3), unlike Round. 2.675 and 1.005 are
    // stored just below their halves, yet they give 2.68 and 1.01, so rounding works on a decimal
    // form, not the raw binary. A trailing comma divides by 1000. "E+" always shows the exponent
    // sign and "E-" only a minus. Past 15 significant digits the output pads with zeros. -0.001
    // prints without a minus.
    const Case cases[] = {
        {2.5, "0", "3"},                  {-2.5, "0", "-3"},                {0.4, "0", "0"},
        {1234.567, "0", "1235"},          {5, "00", "05"},                  {123, "00", "123"},
        {2.675, "0.00", "2.68"},          {1.005, "0.00", "1.01"},          {0.125, "0.00", "0.13"},
        {-0.125, "0.00", "-0.13"},        {0.1 + 0.2, "0.00", "0.30"},      {0, "0.00", "0.00"},
        {-0.001, "0.00", "0.00"},         {1, "0.##", "1."},                {1.5, "0.##", "1.5"},
        {1.256, "0.##", "1.26"},          {1.2, "0.0#", "1.2"},             {1, "0.0#", "1.0"},
        {3.7, "0.", "4."},                {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234.5, "#,##0.00", "-1,234.50"}, {0.5, "#,##0.00", "0.50"},      {999.999, "#,##0.00", "1,000.00"},
        {12, "#,##0", "12"},              {0.5, "#.##", ".5"},              {0, "#", ""},
        {1234567, "000-0000", "123-4567"}, {0.256, "0%", "26%"},            {0.25, "0.0%", "25.0%"},
        {1234567, "#,##0,", "1,235"},     {12345, "0.00E+00", "1.23E+04"},  {0.00012, "0.0E-00", "1.2E-04"},
        {12345, "0.00E-00", "1.23E04"},   {99999, "0.0E+0", "1.0E+5"},      {12.5, "0.00元", "12.50元"},
        {12.5, "¥#,##0.00", "¥12.50"},    {-12.5, "¥#,##0.00", "-¥12.50"},  {5, "\\#0", "#5"},
        {5, "\"No.\"0", "No.5"},          {1e20, "0", "100000000000000000000"},
        {123456789012345678.0, "0", "123456789012346000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
            << c.value << " " << c.format;
}

TEST(FormatNumber, Sections)
{
    // The second section formats negatives without their own sign, so the parentheses are the only
    // mark.
    EXPECT_EQ(Format(-5, "0.00;(0.00)"), "(5.00)");
    EXPECT_EQ(Format(5, "0.00;(0.00)"), "5.00");
    EXPECT_EQ(Format(0, "0;-0;零"), QStringLiteral("零"));
    // An empty negative section falls back to the first one and keeps the minus sign.
    EXPECT_EQ(Format(-3, "0;;零"), "-3");
    EXPECT_EQ(Format(Variant::null(), "0;-0;零;空"), QStringLiteral("空"));
    // A one-section pattern has nothing for Null and returns an empty string.
    EXPECT_EQ(Format(Variant::null(), "0.00"), "");
}

TEST(FormatNumber, ValuesOfOtherTypes)
{
    // Numeric strings, with spaces and thousands separators allowed, are formatted as numbers.
    // Text that does not parse comes back unchanged.
    EXPECT_EQ(Format("12.5", "0.00"), "12.50");
    EXPECT_EQ(Format(" 1,234 ", "#,##0.0"), "1,234.0");
    EXPECT_EQ(Format("abc", "0.00"), "abc");
    // True formats as -1.
    EXPECT_EQ(Format(true, "0"), "-1");
    // A raw value of 26750 is 2.675 (four implied decimals), which rounds half away to 2.68.
    EXPECT_EQ(Format(Currency::fromRaw(26750), "0.00"), "2.68");
    EXPECT_EQ(Format(Variant(), "0.00"), "");
    // A date is formatted through its serial: noon on 2024-01-01 is 45292.5.
    EXPECT_EQ(Format(DT(2024, 1, 1, 12), "0.0"), "45292.5");
}

TEST(FormatNumber, NamedFormats)
{
    EXPECT_EQ(Format(1234.5, "General Number"), "1234.5");
    EXPECT_EQ(Format(1234.5, "Fixed"), "1234.50");
    EXPECT_EQ(Format(1234.5, "Standard"), "1,234.50");
    EXPECT_EQ(Format(0.125, "Percent"), "12.50%");
    EXPECT_EQ(Format(1234.5, "Currency"), QStringLiteral("¥1,234.50"));
    EXPECT_EQ(Format(0, "Yes/No"), "No");
    EXPECT_EQ(Format(-1, "True/False"), "True");
    // With no pattern, the 15-significant-digit form shows 0.1 + 0.2 as 0.3.
    EXPECT_EQ(Format(0.1 + 0.2), "0.3");
}

TEST(FormatDate, Patterns)
{
    const QDateTime d = DT(2024, 3, 5, 9, 7, 3);
    const QDateTime pm = DT(2024, 12, 25, 15, 4, 0);
    struct Case { QDateTime value; const char* format; const char* expected; };
    // "mm" is a month unless it follows an hour, as in "hh:mm" and "hh mm", where it means
    // minutes; "n" is always minutes. Codes ignore case. "q", "y" and "w" give the quarter (1),
    // the day of the year (31 + 29 + 5 = 65) and the weekday with Sunday as 1 (Tuesday is 3). "c"
    // leaves out the time at midnight.
    const Case cases[] = {
        {d, "yyyy-mm-dd", "2024-03-05"},              {d, "yyyy-mm-dd hh:mm:ss", "2024-03-05 09:07:03"},
        {d, "hh:mm", "09:07"},                        {d, "hh:mm:ss", "09:07:03"},
        {d, "yyyy年mm月dd日", "2024年03月05日"},     {d, "yyyymmdd", "20240305"},
        {d, "yyyy-mm", "2024-03"},                    {d, "mm-dd", "03-05"},
        {d, "yyyy/mm/dd", "2024/03/05"},              {d, "YYYY-MM-DD", "2024-03-05"},
        {d, "yy-m-d", "24-3-5"},                      {d, "h:n:s", "9:7:3"},
        {d, "hh:nn", "09:07"},                        {d, "h:m", "9:7"},
        {d, "mm", "03"},                              {d, "hh mm", "09 07"},
        {pm, "hh:mm AM/PM", "03:04 PM"},              {d, "h:mm am/pm", "9:07 am"},
        {pm, "hh:mm AMPM", "03:04 下午"},             {d, "q", "1"},
        {d, "y", "65"},                               {d, "w", "3"},
        {d, "dddd", "星期二"},                         {d, "mmmm", "三月"},
        {d, "ddddd", "2024-03-05"},                   {d, "dddddd", "2024年3月5日"},
        {d, "ttttt", "09:07:03"},                     {d, "c", "2024-03-05 09:07:03"},
        {DT(2024, 3, 5), "c", "2024-03-05"},          {d, "\"date:\" yyyy", "date: 2024"},
        {d, "\\d yyyy", "d 2024"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected)) << c.format;
}

TEST(FormatDate, ValuesOfOtherTypesAndNamedFormats)
{
    EXPECT_EQ(Format("2024-3-5", "yyyy-mm-dd"), "2024-03-05");
    EXPECT_EQ(Format("2024/3/5 8:05", "yyyy-mm-dd hh:mm:ss"), "2024-03-05 08:05:00");
    // A number is taken as a date serial, and so is a string holding one: 45292 is 2024-01-01.
    EXPECT_EQ(Format(45292, "yyyy-mm-dd"), "2024-01-01");
    EXPECT_EQ(Format("45292", "yyyy-mm-dd"), "2024-01-01");
    EXPECT_EQ(Format("abc", "yyyy-mm-dd"), "abc");
    const QDateTime d = DT(2024, 3, 5, 9, 7, 3);
    EXPECT_EQ(Format(d, "Short Date"), "2024-03-05");
    EXPECT_EQ(Format(d, "Long Date"), QStringLiteral("2024年3月5日"));
    EXPECT_EQ(Format(d, "Long Time"), "09:07:03");
    EXPECT_EQ(Format(d, "Short Time"), "09:07");
    EXPECT_EQ(Format(d, "General Date"), "2024-03-05 09:07:03");
    // With no pattern, a date uses the General Date form.
    EXPECT_EQ(Format(d), "2024-03-05 09:07:03");
}
