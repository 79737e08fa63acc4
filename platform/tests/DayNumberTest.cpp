// Day numbers, civil dates and the two weekday numberings, against
// std::chrono's own calendar (Hinnant's algorithms in the standard library).
#include "DayNumber.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace std::chrono;

TEST(DayNumber, EveryDayOfYearsMinus4713To9999RoundTripsAndStepsTheWeekday)
{
    const int first = DayNumber(-4713, 11, 24); // Julian day 0 at noon
    const int last = DayNumber(9999, 12, 31);
    int previousIso = IsoWeekday(first) - 1;
    for (int n = first; n <= last; ++n) {
        const TCivilDate date = CivilDate(n);
        ASSERT_EQ(DayNumber(date.Year, date.Month, date.Day), n) << date.Year << '-' << date.Month << '-' << date.Day;
        const weekday expected { DayZero + days { n } };
        ASSERT_EQ(IsoWeekday(n), int(expected.iso_encoding())) << n;
        ASSERT_EQ(SundayFirstWeekday(n), int(expected.c_encoding()) + 1) << n;
        ASSERT_EQ(IsoWeekday(n), previousIso % 7 + 1) << n;
        previousIso = IsoWeekday(n);
    }
}

TEST(DayNumber, WeekdaysOfKnownDays)
{
    struct Case {
        std::int64_t Day;
        int Iso; // 1 = Monday
        int SundayFirst; // 1 = Sunday
    };
    // Day 0, 1899-12-30, was a Saturday; 2026-12-14 a Monday; the ends of
    // the 64-bit day numbers (2^63 - 1 is divisible by 7, -2^63 one less).
    const Case cases[] = {
        { 0, 6, 7 },
        { 1, 7, 1 },
        { -1, 5, 6 },
        { DayNumber(2026, 12, 14), 1, 2 },
        { DayNumber(1, 1, 1), 1, 2 },
        { std::numeric_limits<std::int64_t>::max(), 6, 7 },
        { std::numeric_limits<std::int64_t>::min(), 5, 6 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsoWeekday(c.Day), c.Iso) << c.Day;
        EXPECT_EQ(SundayFirstWeekday(c.Day), c.SundayFirst) << c.Day;
    }
}

} // namespace
