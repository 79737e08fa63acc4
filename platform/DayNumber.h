// Day numbers: whole days since 1899-12-30 (day 0), the whole part of a
// TDateTime, and the civil date and the weekday of a day number. The one
// conversion between day numbers and dates of the proleptic Gregorian
// calendar; everything here is constexpr and built on std::chrono.
#pragma once

#include <chrono>
#include <cstdint>

// Year, month and day as numbers.
struct TYearMonthDay {
    int Year = 0;
    int Month = 0; // [1, 12]; 0 where no date is meant
    int Day = 0; // [1, 31]; 0 where no date is meant
    friend bool operator==(const TYearMonthDay&, const TYearMonthDay&) = default;
};
using TCivilDate = TYearMonthDay;

// Day 0 of the day numbers, 1899-12-30.
inline constexpr std::chrono::sys_days DayZero = std::chrono::sys_days { std::chrono::year { 1899 } / 12 / 30 };
// Day 0 counted from 1970-01-01: 1970-01-01 is day 25569.
inline constexpr int DayNumberOfUnixEpoch = 25569;
static_assert(DayZero.time_since_epoch().count() == -DayNumberOfUnixEpoch);

// Day number of a valid date of the proleptic Gregorian calendar, years
// -32767 to 32767 (std::chrono::year); exact for every one of them.
[[nodiscard]] constexpr int DayNumber(std::chrono::year_month_day Date)
{
    return static_cast<int>(std::chrono::sys_days { Date }.time_since_epoch().count()) + DayNumberOfUnixEpoch;
}
[[nodiscard]] constexpr int DayNumber(int Year, int Month, int Day)
{
    using namespace std::chrono;
    return DayNumber(year { Year } / month { static_cast<unsigned>(Month) } / day { static_cast<unsigned>(Day) });
}

// Year, month and day of a day number of the years -32767 to 32767 (inverse
// of DayNumber).
[[nodiscard]] constexpr TCivilDate CivilDate(std::int64_t Day)
{
    using namespace std::chrono;
    const year_month_day Date { sys_days { days { Day - DayNumberOfUnixEpoch } } };
    return { static_cast<int>(Date.year()), static_cast<int>(static_cast<unsigned>(Date.month())),
        static_cast<int>(static_cast<unsigned>(Date.day())) };
}

// The years the holiday law is written for, and with it the holiday
// component, the year panel, the printed sheets and the command line's year
// commands; their first and last day.
inline constexpr int HolidayFirstYear = 1900;
inline constexpr int HolidayLastYear = 2399;
inline constexpr int HolidayFirstDay = DayNumber(HolidayFirstYear, 1, 1); // 2
inline constexpr int HolidayLastDay = DayNumber(HolidayLastYear, 12, 31); // 182622

// The two numberings of the weekdays, for any day number; each equals the
// encoding of std::chrono::weekday (tested day by day). Day 0, 1899-12-30,
// was a Saturday; Day % 7 lies in [-6, 6].
// 1 = Sunday, 2 = Monday ... 7 = Saturday (DayOfWeek, the name tables):
// weekday::c_encoding() + 1.
[[nodiscard]] constexpr int SundayFirstWeekday(std::int64_t Day)
{
    const int n = static_cast<int>(Day % 7) + 7; // [1, 13]
    return n > 7 ? n - 7 : n; // [1, 7]
}
// ISO 8601, 1 = Monday ... 7 = Sunday: weekday::iso_encoding().
[[nodiscard]] constexpr int IsoWeekday(std::int64_t Day)
{
    const int n = static_cast<int>(Day % 7) + 6; // [0, 12]
    return n > 7 ? n - 7 : (n == 0 ? 7 : n); // [1, 7]
}
// The weekday itself, for date arithmetic (Wednesday - WeekdayOf(Day)).
[[nodiscard]] constexpr std::chrono::weekday WeekdayOf(std::int64_t Day)
{
    return std::chrono::weekday { static_cast<unsigned>(SundayFirstWeekday(Day) - 1) };
}

static_assert(DayNumber(1899, 12, 30) == 0);
static_assert(DayNumber(1900, 1, 1) == 2);
static_assert(DayNumber(1970, 1, 1) == DayNumberOfUnixEpoch);
static_assert(DayNumber(1, 1, 1) == -693593 && DayNumber(9999, 12, 31) == 2958465);
static_assert(CivilDate(45658) == TCivilDate { 2025, 1, 1 });
static_assert(CivilDate(-1) == TCivilDate { 1899, 12, 29 });
static_assert(WeekdayOf(0) == std::chrono::Saturday && WeekdayOf(-1) == std::chrono::Friday);
static_assert(IsoWeekday(DayNumber(2026, 12, 14)) == 1 && SundayFirstWeekday(DayNumber(2026, 12, 13)) == 1);
static_assert(WeekdayOf(DayNumber(1, 1, 1))
    == std::chrono::weekday { std::chrono::sys_days { std::chrono::year { 1 } / 1 / 1 } });
