// Date and number services: the calendar for years 1..9999, German formats
// and names, and the conversion errors with their German messages.
#include "DateServices.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// Walks all 3,652,059 days one by one, so a skipped or repeated date, a failed round trip or a
// weekday out of step stops at the first bad day number.
TEST(DateServices, EveryDayOfYears1To9999RoundTripsAndStepsTheWeekday)
{
    const TDateTime first = EncodeDate(1, 1, 1);
    const TDateTime last = EncodeDate(9999, 12, 31);
    EXPECT_EQ(first, -693593.0);
    EXPECT_EQ(last, 2958465.0);

    // The weekday before the first day, so that the first pass through the loop needs no special
    // case; even 0 would do, as 0 % 7 + 1 is 1.
    int previousDow = DayOfWeek(first) - 1;
    // Stands for "day 0" of January of year 1, which makes 0001-01-01 count as the next day in the
    // month.
    std::uint16_t py = 1, pm = 1, pd = 0;
    for (TDateTime day = first; day <= last; day += 1) {
        std::uint16_t y = 0, m = 0, d = 0;
        DecodeDate(day, y, m, d);
        // The next day of the calendar: d + 1, or day 1 of the next month or year.
        const bool nextInMonth = y == py && m == pm && d == pd + 1;
        const bool nextMonth = y == py && m == pm + 1 && d == 1;
        const bool nextYear = y == py + 1 && m == 1 && d == 1 && pm == 12;
        ASSERT_TRUE(nextInMonth || nextMonth || nextYear || day == first) << day;
        ASSERT_EQ(EncodeDate(y, m, d), day) << y << '-' << m << '-' << d;
        const int dow = DayOfWeek(day);
        // Saturday wraps to Sunday: 7 % 7 + 1 = 1.
        ASSERT_EQ(dow, previousDow % 7 + 1) << day;
        previousDow = dow;
        py = y, pm = m, pd = d;
    }
}

TEST(DateServices, KnownDayNumbersAndWeekdays)
{
    struct Case {
        int y, m, d;
        double number;
        int dow; // 1 = Sunday
    };
    // Day 0 is 1899-12-30; 2000-01-01 is 36526 (a Saturday).
    const Case cases[] = {
        { 1899, 12, 30, 0, 7 },
        { 1900, 1, 1, 2, 2 },
        { 2000, 1, 1, 36526, 7 },
        { 2026, 12, 14, 46370, 2 },
        { 1582, 10, 15, -115858, 6 },
        { 2024, 2, 29, 45351, 5 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.number) << c.y << '-' << c.m << '-' << c.d;
        EXPECT_EQ(DayOfWeek(c.number), c.dow) << c.number;
        // Before day 0 adding a fraction moves toward zero and into the next day: -115858 + 0.99
        // is -115857.01, which truncates to -115857. Such days are therefore left out here.
        if (c.number >= 0) {
            EXPECT_EQ(DayOfWeek(c.number + 0.99), c.dow) << "time of day must not change the weekday";
        }
    }
}

TEST(DateServices, TimeOfDayKeepsTheDayBefore1899)
{
    const TDateTime noon = EncodeTime(12, 0, 0, 0);
    for (const TDateTime day : { EncodeDate(1800, 5, 10), EncodeDate(1899, 12, 29), EncodeDate(2024, 5, 10) }) {
        // Plain addition would land on the wrong day before day 0: for 1899-12-29 (-1) it gives
        // -0.5, noon of day 0, while the composed value is -1.5.
        const TDateTime t = ComposeDateTime(day, noon);
        EXPECT_EQ(Trunc(t), Trunc(day));
        EXPECT_EQ(FormatDateTime("dd.MM.yyyy hh:nn", t), FormatDateTime("dd.MM.yyyy", day) + " 12:00");
    }
}

// The day-plus-time convention on both sides of day 0: the whole part is the
// day, the fraction the time of day (-36350.13 is 22.06.1800 03:07:12).
TEST(DateServices, SplitAndComposeOneInstantConvention)
{
    struct Case {
        TDateTime Value;
        std::int64_t Day;
        double Time;
        const char* Text; // "dd.MM.yyyy hh:nn:ss"
    };
    // clang-format off
    const Case cases[] = {
        { 45000.75,    45000,  0.75, "15.03.2023 18:00:00" },
        { 0.25,        0,      0.25, "30.12.1899 06:00:00" },
        { -1.25,       -1,     0.25, "29.12.1899 06:00:00" },
        { -36350.13,   -36350, 0.13, "22.06.1800 03:07:12" },
        { -693593.5,   -693593, 0.5, "01.01.0001 12:00:00" },
    };
    // clang-format on
    for (const Case& c : cases) {
        // The fraction left over from -36350.13 carries rounding error, so the time is compared
        // with a tolerance. Putting the two parts together again must still give the identical
        // double.
        const TDayTime t = SplitDateTime(c.Value);
        EXPECT_EQ(t.Day, c.Day) << c.Value;
        EXPECT_NEAR(t.Time, c.Time, 1e-9) << c.Value;
        EXPECT_EQ(FormatDateTime("dd.MM.yyyy hh:nn:ss", c.Value), c.Text) << c.Value;
        EXPECT_EQ(ComposeDateTime(double(t.Day), t.Time), c.Value) << c.Value;
    }
    // NaN and the infinities have no whole part that fits an integer, so they need their own fixed
    // result.
    EXPECT_EQ(SplitDateTime(std::nan("")).Day, 0);
    EXPECT_EQ(SplitDateTime(INFINITY).Time, 0.0);

    // A time of day outside 0..1 reaches into the days around, in order along
    // the time line, also across day 0.
    struct Shift {
        double Day, Time;
        // Six hours before 00:00 of day 0 is 18:00 of day -1, written -1.75 and not -0.25; the
        // latter would read as 06:00 of day 0.
        TDateTime Expected;
    };
    // clang-format off
    const Shift shifts[] = {
        { 10, 1.25, 11.25 },   { 10, -0.25, 9.75 },    { 0, -0.25, -1.75 },
        { -1, 1.5, 0.5 },      { -1, -0.25, -2.75 },   { -36524, -1.0 / 24, -36525 - 23.0 / 24 },
        { -36524, 1.0 + 2.0 / 24, -36523 - 2.0 / 24 },
    };
    // clang-format on
    for (const Shift& s : shifts)
        EXPECT_NEAR(ComposeDateTime(s.Day, s.Time), s.Expected, 1e-9) << s.Day << " + " << s.Time;

    // Moving an instant along the time line and measuring between two.
    EXPECT_NEAR(IncDateTime(-36524.25, 1.0), -36523.25, 1e-9);
    // -36524.25 is 06:00 of its day; twelve hours earlier is 18:00 of day -36525, so the fraction
    // grows to .75.
    EXPECT_NEAR(IncDateTime(-36524.25, -0.5), -36525.75, 1e-9);
    EXPECT_NEAR(IncDateTime(-0.75, 1.0), 1.75, 1e-9); // day 0 at 18:00, like 0.75
    EXPECT_NEAR(IncDateTime(-1.75, 1.0), 0.75, 1e-9);
    EXPECT_NEAR(DaysBetween(-36524.25, -36524.75), 0.5, 1e-9);
    // From 18:00 of day -1 to 06:00 of day 0 are twelve hours; subtracting the raw values would
    // give 2.
    EXPECT_NEAR(DaysBetween(-1.75, 0.25), 0.5, 1e-9);
    // The result is negative when To lies before From.
    EXPECT_NEAR(DaysBetween(45000.5, 44999.75), -0.75, 1e-9);
}

// 1900 and 2100 divide by 100 but not by 400 and so are common years; 2000 divides by 400 and is a
// leap year.
TEST(DateServices, LeapYears)
{
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_FALSE(IsLeapYear(2025));
}

TEST(DateServices, ImpossibleDatesRaiseTheGermanMessage)
{
    // Besides impossible days and months, the list holds the years 0, 10000 and -5. DayNumber
    // could count those, so only the narrower range of EncodeDate turns them away.
    const int bad[][3] = { { 2023, 2, 29 }, { 2024, 4, 31 }, { 2024, 13, 1 }, { 2024, 0, 1 }, { 2024, 1, 0 },
        { 0, 1, 1 }, { 10000, 1, 1 }, { -5, 3, 1 } };
    for (const auto& b : bad) {
        try {
            (void)EncodeDate(b[0], b[1], b[2]);
            ADD_FAILURE() << b[0] << '-' << b[1] << '-' << b[2] << " was accepted";
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), "Ungültiges Argument zum Codieren des Datums");
        }
    }
}

TEST(DateServices, DecodeOutsideTheCalendarGivesZeros)
{
    // Starting at 1 shows that the zeros are written by DecodeDate and are not just left over.
    std::uint16_t y = 1, m = 1, d = 1;
    DecodeDate(-693594.0, y, m, d);
    EXPECT_EQ(y + m + d, 0);
    DecodeDate(2958466.0, y, m, d);
    EXPECT_EQ(y + m + d, 0);
    // Noon of the last day is still inside the calendar, because the time of day is cut off before
    // the range counts.
    DecodeDate(2958465.5, y, m, d);
    EXPECT_EQ(y, 9999);
}

TEST(DateServices, FormatsWithGermanNames)
{
    const TDateTime day = EncodeDate(2026, 12, 14);
    EXPECT_EQ(FormatDateTime("dddd, dd. mmmm yyyy", day), "Montag, 14. Dezember 2026");
    EXPECT_EQ(FormatDateTime("dd.MM.yyyy", EncodeDate(2025, 3, 7)), "07.03.2025");
    EXPECT_EQ(FormatDateTime("dddd dd.MM.yyyy", EncodeDate(2025, 3, 29)), "Samstag 29.03.2025");
    EXPECT_EQ(FormatDateTime("dddd, dd. mmmm yyyy", EncodeDate(2025, 3, 1)), "Samstag, 01. März 2025");
    // "yyyy" pads to four digits, so the year 33 becomes "0033".
    EXPECT_EQ(FormatDateTime("dd.MM.yyyy", EncodeDate(33, 5, 6)), "06.05.0033");
    // After "hh" the "mm" means minutes: the result has 05, not 12 for December.
    EXPECT_EQ(FormatDateTime("hh:mm", day + EncodeTime(7, 5, 0, 0)), "07:05");
    EXPECT_EQ(FormatDateTime("\"KW\" dd", day), "KW 14");

    // The format is shared by the whole process, so it is set here to make the next expectation
    // independent of earlier changes.
    ShortDateFormat = "dd.MM.yyyy";
    EXPECT_EQ(DateToStr(EncodeDate(2025, 12, 24) + 0.75), "24.12.2025");
    EXPECT_EQ(TimeToStr(EncodeTime(18, 30, 5, 0)), "18:30:05");
    // Milliseconds are cut, not rounded; rounding up would carry 23:59:59.999 past the end of the
    // day.
    EXPECT_EQ(TimeToStr(EncodeTime(23, 59, 59, 999)), "23:59:59");
}

TEST(DateServices, NameTablesAreGermanSundayFirst)
{
    EXPECT_EQ(LongDayName(1), "Sonntag");
    EXPECT_EQ(LongDayName(2), "Montag");
    EXPECT_EQ(ShortDayName(2), "Mo");
    EXPECT_EQ(ShortDayName(7), "Sa");
    EXPECT_EQ(LongMonthName(3), "März");
    EXPECT_EQ(LongMonthName(12), "Dezember");
    // A month number outside the table gives an empty name rather than an exception.
    EXPECT_EQ(LongMonthName(0), "");
}

TEST(DateServices, ParsesDatesAndRejectsNonDates)
{
    EXPECT_EQ(StrToDate("17.11.2025"), EncodeDate(2025, 11, 17));
    EXPECT_EQ(StrToDate(" 1.1.1900 "), EncodeDate(1900, 1, 1));
    EXPECT_EQ(StrToDate("31.12.2399"), EncodeDate(2399, 12, 31));

    // Among these are a five-digit year, a three-digit day, a missing part, a sign and trailing
    // text. "31.02.2025" has the right form and fails only as a date.
    const char* bad[] = { "", "17.11.", "31.02.2025", "17/11/2025", "1.1.19000", "a.b.c", "17.11.2025x", "-1.1.2000",
        "17..2025", "001.1.2000" };
    for (const char* text : bad) {
        try {
            (void)StrToDate(text);
            ADD_FAILURE() << '"' << text << "\" was accepted";
        } catch (const EConvertError& e) {
            // The message quotes the text as it was passed in, so the empty text gives two quotes
            // side by side.
            EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' ist kein gültiges Datum");
        }
    }
}

TEST(DateServices, IntegerConversions)
{
    EXPECT_EQ(IntToStr(-42), "-42");
    EXPECT_EQ(StrToInt(" 2025 "), 2025);
    EXPECT_EQ(StrToInt("-7"), -7);
    EXPECT_EQ(StrToInt("+7"), 7);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    // Written as a difference because 2147483648 does not fit an int, and the minus sign is
    // applied only after the literal has its type.
    EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
    // "2147483648" is one above the largest int; the twenty-digit number exceeds 64 bits as well,
    // so overflow must be noticed while reading the digits.
    for (const char* text : { "", "-", "12a", "1.5", "2147483648", "99999999999999999999" }) {
        try {
            (void)StrToInt(text);
            ADD_FAILURE() << '"' << text << "\" was accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' ist kein gültiger Integerwert");
        }
    }
}

TEST(DateServices, NumberFormatWithGermanSeparators)
{
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    // Rounding comes before grouping: 999.999 with two digits becomes 1000.00 and only then gets
    // its separator. With eight significant digits 149597870.7 ends in 870, its last digit a
    // filler zero.
    const Case cases[] = {
        { 147.1, 2, "147,10" }, { 384400.0, 0, "384.400" }, { 149597870.7, 0, "149.597.870" },
        { 147098290.0, 0, "147.098.290" }, { 0.0, 2, "0,00" }, { -1234.5, 1, "-1.234,5" }, { 999.999, 2, "1.000,00" },
        { 123456789.0, 0, "123.456.790" }, // precision 8 rounds the ninth digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, TFloatFormat::ffNumber, 8, c.digits), c.text) << c.value;
    EXPECT_EQ(FloatToStrF(1234.5, TFloatFormat::ffFixed, 8, 2), "1234,50");
}

TEST(DateServices, ClockAndZoneOffsetFollowTZ)
{
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);
    // The C library takes up a changed TZ reliably only after tzset, so each switch is followed by
    // one.
    tzset();
    const int berlin = CurrentUtcOffsetMinutes();
    // Either offset is right, depending on whether summer time is in force when the test runs.
    EXPECT_TRUE(berlin == 60 || berlin == 120) << berlin;
    setenv("TZ", "America/New_York", 1);
    tzset();
    const int newYork = CurrentUtcOffsetMinutes();
    EXPECT_TRUE(newYork == -300 || newYork == -240) << newYork;
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(CurrentUtcOffsetMinutes(), 0);
    // Seconds since 1970 become days, shifted by the day number of 1970-01-01. This equals local
    // time only because TZ is UTC at this point.
    const double utcNow = double(std::time(nullptr)) / 86400.0 + 25569.0;
    // Two seconds of tolerance cover the whole-second clock of std::time and the time between the
    // two readings.
    EXPECT_NEAR(Now(), utcNow, 2.0 / 86400.0);
    EXPECT_EQ(Date(), double(Trunc(Now())));
    // An empty saved text could mean an empty or an unset TZ; the pointer tells them apart, so an
    // unset variable is removed again.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace

namespace {

// 9.3e18 lies just beyond 2^63, about 9.22e18. Above 2^52 doubles are 1 apart, so the last value
// has no fraction left once it is stored.
TEST(DateServices, TimeOfDayOfHugeValuesStaysWithinTheDay)
{
    // Found by fuzzing: beyond the range of Trunc the fraction came out of bounds.
    for (const double value : { 9.3e18, -9.3e18, 1e300, 4503599627370497.5 }) {
        std::uint16_t h = 0, m = 0, s = 0, ms = 0;
        DecodeTime(value, h, m, s, ms);
        EXPECT_LT(h, 24) << value;
        EXPECT_LT(m, 60) << value;
        EXPECT_LT(s, 60) << value;
    }
}

} // namespace
