// Day of the year, days of a month, ISO weeks and the German summer-time rule.
#include "WZUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(WZUtils, DayOfTheYear)
{
    EXPECT_EQ(DayOfTheYear(EncodeDate(2025, 1, 1) + EncodeTime(23, 59, 0, 0)), 1);
    EXPECT_EQ(DayOfTheYear(EncodeDate(2024, 12, 31)), 366);
    EXPECT_EQ(DayOfTheYear(EncodeDate(2023, 12, 31)), 365);
    EXPECT_EQ(DayOfTheYear(EncodeDate(2025, 12, 24)), 358);
    EXPECT_EQ(DayOfTheYear(-1e9), 0);
}

TEST(WZUtils, DaysOfMonth)
{
    EXPECT_EQ(DaysOfMonth(2000, 2), 29);
    EXPECT_EQ(DaysOfMonth(1900, 2), 28);
    EXPECT_EQ(DaysOfMonth(2024, 4), 30);
    EXPECT_EQ(DaysOfMonth(2024, 12), 31);
    EXPECT_THROW((void)DaysOfMonth(2024, 0), std::out_of_range);
    EXPECT_THROW((void)DaysOfMonth(2024, 13), std::out_of_range);
}

TEST(WZUtils, IsoWeeksAroundNewYear)
{
    struct Case {
        int y, m, d, week;
    };
    // ISO 8601 weeks, checked against a printed calendar.
    const Case cases[] = {
        { 2021, 1, 1, 53 },
        { 2020, 12, 31, 53 },
        { 2024, 12, 31, 1 },
        { 2027, 1, 1, 53 },
        { 2025, 12, 24, 52 },
        { 2026, 12, 28, 53 },
        { 2027, 1, 4, 1 },
        { 2008, 12, 29, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WeekOfTheYear(EncodeDate(c.y, c.m, c.d)), c.week) << c.y << '-' << c.m << '-' << c.d;
    for (int y = 1900; y <= 2400; ++y)
        ASSERT_EQ(WeekOfTheYear(EncodeDate(y, 1, 4)), 1) << y;
}

// Days before 1899-12-30, whose time of day counts the other way in the day
// number: day and ISO week of the year at 00:00, 12:00 and 23:59. Expected
// values from Python's datetime (timetuple().tm_yday, isocalendar()),
// proleptic Gregorian.
TEST(WZUtils, DayAndWeekOfDaysBefore1900AtAnyTime)
{
    struct Case {
        int y, m, d;
        int dayOfYear, week;
    };
    // clang-format off
    const Case cases[] = {
        { 1800, 1, 1, 1, 1 },      { 1800, 12, 31, 365, 1 },  { 1891, 1, 7, 7, 2 },     { 1891, 1, 4, 4, 1 },
        { 1891, 1, 5, 5, 2 },      { 1899, 12, 29, 363, 52 }, { 1896, 12, 31, 366, 53 }, { 1582, 10, 15, 288, 41 },
        { 1, 1, 1, 1, 1 },         { 1, 12, 31, 365, 1 },     { 1899, 12, 30, 364, 52 }, { 1899, 12, 31, 365, 52 },
    };
    // clang-format on
    for (const Case& c : cases)
        for (const TDateTime time : { 0.0, EncodeTime(12, 0, 0, 0), EncodeTime(23, 59, 0, 0) }) {
            const TDateTime t = ComposeDateTime(EncodeDate(c.y, c.m, c.d), time);
            const std::string input = FormatDateTime("dd.mm.yyyy hh:nn", t);
            EXPECT_EQ(DayOfTheYear(t), c.dayOfYear) << input;
            EXPECT_EQ(WeekOfTheYear(t), c.week) << input;
        }
}

TEST(WZUtils, SummerTimeBounds)
{
    const TDateTime minute = 1.0 / 1440;
    EXPECT_FALSE(IsSummerTime(EncodeDate(1979, 7, 1)));
    // 1995: last Sunday of March to last Sunday of September.
    EXPECT_FALSE(IsSummerTime(EncodeDate(1995, 3, 26) - minute));
    EXPECT_TRUE(IsSummerTime(EncodeDate(1995, 3, 26)));
    EXPECT_TRUE(IsSummerTime(EncodeDate(1995, 9, 24) - minute));
    EXPECT_FALSE(IsSummerTime(EncodeDate(1995, 9, 24)));
    // 1996: to the last Sunday of October.
    EXPECT_TRUE(IsSummerTime(EncodeDate(1996, 3, 31)));
    EXPECT_TRUE(IsSummerTime(EncodeDate(1996, 10, 27) - minute));
    EXPECT_FALSE(IsSummerTime(EncodeDate(1996, 10, 27)));
    // 2024.
    EXPECT_TRUE(IsSummerTime(EncodeDate(2024, 3, 31)));
    EXPECT_FALSE(IsSummerTime(EncodeDate(2024, 3, 30) + EncodeTime(23, 59, 0, 0)));
    EXPECT_FALSE(IsSummerTime(EncodeDate(2024, 10, 27)));
    EXPECT_FALSE(IsSummerTime(1e9));
}

} // namespace
