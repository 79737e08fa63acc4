/*
 * Calendar arithmetic on TDateTime values, in which whole days are whole numbers, so that day
 * counts, week numbers and summer time come from subtracting dates.
 */
#include "WZUtils.h"

#include <stdexcept>

namespace {

bool DecodeYear(TDateTime Date, int& Year)
{
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(Date, y, m, d);
    Year = y;
    // Year 0 stands for a date that could not be decoded.
    return y != 0;
}

// The last Sunday on or before the given day of the year.
TDateTime LastSundayOnOrBefore(int Year, int Month, int Day)
{
    TDateTime t = EncodeDate(Year, Month, Day);
    // 31 March 2025 is a Monday, weekday 2, so one day is taken off.
    return t - double(DayOfWeek(t) - 1);
}

} // namespace

int DayOfTheYear(TDateTime Date)
{
    int year = 0;
    if (!DecodeYear(Date, year))
        return 0;
    return int(SplitDateTime(Date).Day - Trunc(EncodeDate(year, 1, 1)) + 1);
}

int DaysOfMonth(int Year, int Month)
{
    if (Month < 1 || Month > 12)
        throw std::out_of_range("DaysOfMonth: month outside 1..12");
    return MonthDays[std::size_t(Month - 1)] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
}

int WeekOfTheYear(TDateTime Date)
{
    const std::int64_t day = SplitDateTime(Date).Day;
    const int shift = IsoWeekday(day) - 1; // [0, 6], 0 = Monday
    // A week belongs to the year of its Thursday: Monday 29 December 2025 is in week 1 of 2026.
    const std::int64_t thursday = day - shift + 7 - FirstWeekMinDays;
    int year = 0;
    if (!DecodeYear(static_cast<TDateTime>(thursday), year))
        throw EConvertError(std::string(EncodeDateMessage));
    return int((thursday - Trunc(EncodeDate(year, 1, 1))) / 7 + 1);
}

bool IsSummerTime(TDateTime Date)
{
    int year = 0;
    if (!DecodeYear(Date, year) || year < 1980)
        return false;
    const TDateTime start = LastSundayOnOrBefore(year, 3, 31);
    const TDateTime end = year <= 1995 ? LastSundayOnOrBefore(year, 9, 30) : LastSundayOnOrBefore(year, 10, 31);
    // Both limits are midnights: the first Sunday counts entirely, the last not at all.
    return Date >= start && Date < end;
}
