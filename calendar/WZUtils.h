// Small date helpers of the calendar: day of the year, days of a month, ISO
// week number and the German summer-time rule. Stateless; work on day numbers.
#pragma once

#include "DateServices.h"

#include <array>

// Least number of days of the new year that its week 1 holds (ISO 8601).
inline constexpr int FirstWeekMinDays = 4;
// Days per month in a common year, January first.
inline constexpr std::array<int, 12> MonthDays = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

// 1 for 1 January up to 365 or 366; any time of day on 1 January gives 1.
// 0 for a day number outside the years 1..9999.
int DayOfTheYear(TDateTime Date);
// 28..31. A month outside 1..12 raises std::out_of_range.
int DaysOfMonth(int Year, int Month);
// ISO 8601 week number 1..53 (weeks Monday to Sunday, week 1 holds the
// year's first Thursday). Raises EConvertError outside the years 1..9999.
int WeekOfTheYear(TDateTime Date);
// German summer time by whole days: from 00:00 of the last Sunday of March
// up to, not including, 00:00 of the last Sunday of September (to 1995) or
// October (from 1996). False before 1980 and outside the years 1..9999.
bool IsSummerTime(TDateTime Date);
