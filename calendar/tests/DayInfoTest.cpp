// Information on a day: season, zodiac sign, moon phase and the rise,
// transit and set times in German civil time, independent of the computer's
// time zone.
#include "DayInfo.h"

#include "TimeFunc.h"
#include "fixtures/EarlyEphemeris.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// Minutes between a civil time and the expected hh:mm of a date.
[[nodiscard]] double MinutesOff(TDateTime actual, int y, int m, int d, int hh, int mm)
{
    return (actual - (EncodeDate(y, m, d) + (hh * 60 + mm) / 1440.0)) * 1440.0;
}

TEST(DayInfo, SeasonIndexAroundTheSeasonDays)
{
    TSeasonDays days;
    ASSERT_TRUE(SeasonDaysOfYear(2024, days));
    // 2024: equinox 20 March 03:06 UT, solstice 20 June 20:51 UT, equinox
    // 22 September 12:44 UT, solstice 21 December 09:20 UT (almanac).
    EXPECT_EQ(days.Spring, int(EncodeDate(2024, 3, 20)));
    EXPECT_EQ(days.Summer, int(EncodeDate(2024, 6, 20)));
    EXPECT_EQ(days.Autumn, int(EncodeDate(2024, 9, 22)));
    EXPECT_EQ(days.Winter, int(EncodeDate(2024, 12, 21)));
    EXPECT_EQ(GetSeasonIndex(EncodeDate(2024, 3, 19), days), 0);
    EXPECT_EQ(GetSeasonIndex(EncodeDate(2024, 3, 20), days), 1);
    EXPECT_EQ(GetSeasonIndex(EncodeDate(2024, 6, 20) + 0.1, days), 2);
    EXPECT_EQ(GetSeasonIndex(EncodeDate(2024, 9, 22), days), 3);
    EXPECT_EQ(GetSeasonIndex(EncodeDate(2024, 12, 31), days), 0);
    EXPECT_FALSE(SeasonDaysOfYear(3001, days));
    EXPECT_FALSE(SeasonDaysOfYear(-1001, days));
}

TEST(DayInfo, SeasonDaysInGermanTimeWhateverTheZone)
{
    // The June solstice of 2023 was 21 June 14:58 UT, of 2020 20 June 21:44
    // UT (23:44 in Germany): in Tokyo it was already the 21st.
    const char* old = std::getenv("TZ");
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    TSeasonDays days;
    ASSERT_TRUE(SeasonDaysOfYear(2020, days));
    EXPECT_EQ(days.Summer, int(EncodeDate(2020, 6, 20)));
    setenv("TZ", old ? old : "Europe/Berlin", 1);
    tzset();
}

TEST(DayInfo, ZodiacBounds)
{
    struct Case {
        int y, m, d;
        int index;
    };
    const Case cases[] = { { 2023, 1, 20, 11 }, { 2023, 1, 21, 0 }, { 2023, 2, 19, 1 }, { 2023, 12, 20, 10 },
        { 2024, 12, 20, 11 }, { 2023, 3, 21, 2 }, { 2023, 7, 23, 6 }, { 2023, 12, 31, 11 } };
    for (const auto& c : cases)
        EXPECT_EQ(GetZodiacIndex(EncodeDate(c.y, c.m, c.d)), c.index) << c.y << '-' << c.m << '-' << c.d;
}

// Every season day of 1500..1899 is the German civil date (UT + 1 h) of the
// equinox or solstice after astronomy-engine 2.1.19 (fixtures/EarlyEphemeris.h).
// The method is a minute or two off there and leaves out delta T (up to 3 min
// in 1500; largest difference measured 4.4 min): an instant within 6 minutes
// of midnight may fall on either day.
TEST(DayInfo, SeasonDaysOf1500To1899)
{
    constexpr double Window = 6.0 / 1440; // day
    int nearMidnight = 0;
    double worst = 0; // minutes between the instants
    for (const TEarlySeasons& r : EarlySeasons) {
        TSeasonDays days;
        ASSERT_TRUE(SeasonDaysOfYear(r.Year, days));
        const std::int32_t got[4] = { days.Winter, days.Spring, days.Summer, days.Autumn };
        for (std::size_t season = 0; season < 4; ++season) {
            const TDateTime instant = SeasonBeginningUT(r.Year, static_cast<std::uint8_t>(season));
            const double off = std::fabs(DaysBetween(ComposeDateTime(0, r.Instant[season]), instant)) * 1440;
            EXPECT_LT(off, Window * 1440) << r.Year << " season " << season;
            worst = std::max(worst, off);
            const double civil = r.Instant[season] + 1.0 / 24; // on the time line
            const double day = std::floor(civil);
            const double time = civil - day;
            if (time < Window || time > 1 - Window) {
                ++nearMidnight;
                EXPECT_TRUE(got[season] == day || got[season] == (time < 0.5 ? day - 1 : day + 1))
                    << r.Year << " season " << season;
                continue;
            }
            EXPECT_EQ(got[season], day) << r.Year << " season " << season << ": expected "
                                        << FormatDateTime("dd.mm.yyyy", day) << ", actual "
                                        << FormatDateTime("dd.mm.yyyy", got[season]);
        }
    }
    std::cout << "Season instants 1500-1899, largest difference to the ephemeris: " << worst
              << " min; within 6 min of midnight: " << nearMidnight << " of 1600\n";
    // The cases seen in the calendar: spring began on 21 March 1850 (20 March
    // 23:01 UT, 00:01 German time) and on 21 March 1582, not on the 22nd.
    TSeasonDays days;
    ASSERT_TRUE(SeasonDaysOfYear(1850, days));
    EXPECT_EQ(days.Spring, int(EncodeDate(1850, 3, 21)));
    ASSERT_TRUE(SeasonDaysOfYear(1582, days));
    EXPECT_EQ(days.Spring, int(EncodeDate(1582, 3, 21)));
    EXPECT_EQ(GetSeasonIndex(ComposeDateTime(EncodeDate(1582, 3, 21), 0.9), days), 1);
    EXPECT_EQ(GetSeasonIndex(ComposeDateTime(EncodeDate(1582, 3, 20), 0.9), days), 0);
}

// Before 1899-12-30 the events land on the civil date asked for, at UT + 1 h.
TEST(DayInfo, SunAndMoonInCivilTimeBefore1900)
{
    for (const TDateTime date : { EncodeDate(1800, 6, 21), EncodeDate(1800, 1, 1), EncodeDate(1582, 10, 20),
             EncodeDate(1000, 3, 15), EncodeDate(1899, 12, 29) }) {
        const std::string input = FormatDateTime("dd.mm.yyyy", date);
        const TSunData sun = CalcSunData(ComposeDateTime(date, 0.4), 51.6, -7.5);
        const TRiseTransitSet ut = SunRiseTransitSetUT(date, 51.6, -7.5);
        for (const auto& [event, utTime] :
            { std::pair { sun.Rise, ut.Rise }, std::pair { sun.Transit, ut.Transit }, std::pair { sun.Set, ut.Set } }) {
            ASSERT_TRUE(event.Valid) << input;
            EXPECT_EQ(SplitDateTime(event.Time).Day, Trunc(date)) << input;
            EXPECT_NEAR(DaysBetween(utTime, event.Time) * 24, 1.0, 1e-9) << input;
        }
        for (const TCivilEvent& e : { sun.CivilDawn, sun.CivilDusk }) {
            ASSERT_TRUE(e.Valid) << input;
            EXPECT_EQ(SplitDateTime(e.Time).Day, Trunc(date)) << input;
        }
        EXPECT_LT(DaysBetween(sun.CivilDawn.Time, sun.Rise.Time), 0.05) << input;
        EXPECT_GT(DaysBetween(sun.CivilDawn.Time, sun.Rise.Time), 0) << input;
        EXPECT_NEAR(sun.DayLength.Time, DaysBetween(ut.Rise, ut.Set), 1e-9) << input;
        const TMoonData moon = CalcMoonData(date, 51.6, -7.5);
        for (const TCivilEvent& e : { moon.Rise, moon.Transit, moon.Set }) {
            if (e.Valid) {
                EXPECT_EQ(SplitDateTime(e.Time).Day, Trunc(date)) << input;
            }
        }
        ASSERT_TRUE(moon.NextNewMoon.Valid && moon.NextFullMoon.Valid) << input;
        EXPECT_GE(DaysBetween(date, moon.NextNewMoon.Time), 0) << input;
        EXPECT_LT(DaysBetween(date, moon.NextNewMoon.Time), 29.6) << input;
        EXPECT_GE(DaysBetween(date, moon.NextFullMoon.Time), 0) << input;
        EXPECT_LT(DaysBetween(date, moon.NextFullMoon.Time), 29.6) << input;
    }
    // 21.06.1800 at 51.6 N 7.5 E: sunrise 04:11, sunset 20:51 German time (UT + 1 h).
    const TSunData june = CalcSunData(EncodeDate(1800, 6, 21), 51.6, -7.5);
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", june.Rise.Time), "21.06.1800 04:11");
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", june.Set.Time), "21.06.1800 20:51");
}

TEST(DayInfo, SunInCivilTime)
{
    // 51.6 N 7.5 E: UT 03:12 / 11:32 / 19:52 on 21 June 2000 (summer time, +2 h)
    // and 07:34 / 11:28 / 15:23 on 21 December 2000 (+1 h), to the minute.
    const TSunData june = CalcSunData(EncodeDate(2000, 6, 21) + 0.4, 51.6, -7.5);
    EXPECT_NEAR(MinutesOff(june.Rise.Time, 2000, 6, 21, 5, 12), 0, 1.0);
    EXPECT_NEAR(MinutesOff(june.Transit.Time, 2000, 6, 21, 13, 32), 0, 1.0);
    EXPECT_NEAR(MinutesOff(june.Set.Time, 2000, 6, 21, 21, 52), 0, 1.0);
    EXPECT_TRUE(june.Rise.Valid && june.Transit.Valid && june.Set.Valid);
    const TSunData december = CalcSunData(EncodeDate(2000, 12, 21), 51.6, -7.5);
    EXPECT_NEAR(MinutesOff(december.Rise.Time, 2000, 12, 21, 8, 34), 0, 1.0);
    EXPECT_NEAR(MinutesOff(december.Transit.Time, 2000, 12, 21, 12, 28), 0, 1.0);
    EXPECT_NEAR(MinutesOff(december.Set.Time, 2000, 12, 21, 16, 23), 0, 1.0);
    EXPECT_NEAR(double(june.DistanceKm), 152.0e6, 0.1e6);
}

TEST(DayInfo, OffsetFollowsTheGermanSummerTimeDays)
{
    // Whole days: 30 March 2024 +1 h, 31 March 2024 (the change) +2 h all day.
    EXPECT_EQ(GermanCivilOffsetHours(EncodeDate(2024, 3, 30) + 0.99), 1);
    EXPECT_EQ(GermanCivilOffsetHours(EncodeDate(2024, 3, 31)), 2);
    EXPECT_EQ(GermanCivilOffsetHours(EncodeDate(2024, 7, 15)), 2);
    EXPECT_EQ(GermanCivilOffsetHours(EncodeDate(2024, 10, 27)), 1);
    const TDateTime day = EncodeDate(2024, 7, 15);
    const TSunData sun = CalcSunData(day, 51.6, -7.5);
    EXPECT_DOUBLE_EQ(sun.Rise.Time, SunRiseUT(day, 51.6, -7.5) + 2.0 / 24);
}

TEST(DayInfo, MoonEventsBelongToTheSelectedCivilDate)
{
    // 21 June 2000 at 51.6 N 7.5 E, astronomy-engine 2.1.19
    // (fixtures/RiseSetEphemeris.h): the Moon rose at 22:45:52 UT, 00:45 of
    // 22 June in Germany; the 21st's own moonrise was at 22:17:23.7 UT on the
    // 20th, 00:17:23.7 German time. Within a minute, the tolerance measured
    // against that fixture.
    const TMoonData moon = CalcMoonData(EncodeDate(2000, 6, 21), 51.6, -7.5);
    ASSERT_TRUE(moon.Rise.Valid);
    const TDateTime reference = UniversalToGermanCivil(36697.9287465);
    EXPECT_NEAR(DaysBetween(reference, moon.Rise.Time) * 1440, 0, 1.0)
        << FormatDateTime("dd.mm.yyyy hh:nn:ss", moon.Rise.Time);
    for (int d = 1; d <= 60; ++d) {
        const TDateTime day = EncodeDate(2024, 1, 1) + d;
        const TMoonData m = CalcMoonData(day, 51.6, -7.5);
        for (const TCivilEvent* e : { &m.Rise, &m.Transit, &m.Set }) {
            if (e->Valid) {
                ASSERT_EQ(Trunc(e->Time), Trunc(day)) << FormatDateTime("dd.MM.yyyy", day);
            }
        }
    }
}

TEST(DayInfo, AMonthHasOneCivilDateWithoutMoonrise)
{
    int withoutRise = 0;
    for (TDateTime day = EncodeDate(2024, 1, 1); day < EncodeDate(2024, 2, 1); day += 1)
        withoutRise += CalcMoonData(day, 51.6, -7.5).Rise.Valid ? 0 : 1;
    EXPECT_EQ(withoutRise, 1);
}

TEST(DayInfo, MoonPhaseOnTheCivilDate)
{
    struct Case {
        int y, m, d;
        std::uint8_t phase;
    };
    // Full moon 23 April 2024 23:49 UT = 24 April 01:49 in Germany; new moon
    // 8 April 2024 18:21 UT; full moon 16 June 2000 22:27 UT = 17 June 00:27.
    const Case cases[] = { { 2024, 4, 23, 1 }, { 2024, 4, 24, 2 }, { 2024, 4, 25, 3 }, { 2024, 4, 8, 0 },
        { 2024, 4, 7, 3 }, { 2024, 4, 9, 1 }, { 2000, 6, 16, 1 }, { 2000, 6, 17, 2 } };
    for (const auto& c : cases)
        EXPECT_EQ(MoonPhaseOfCivilDate(EncodeDate(c.y, c.m, c.d) + 0.5), c.phase) << c.y << '-' << c.m << '-' << c.d;

    // Every lunation has exactly one day of the new moon and one of the full moon.
    int news = 0, fulls = 0;
    for (TDateTime day = EncodeDate(2024, 1, 1); day < EncodeDate(2025, 1, 1); day += 1) {
        const auto phase = MoonPhaseOfCivilDate(day);
        news += phase == 0;
        fulls += phase == 2;
    }
    EXPECT_EQ(news, 13); // 2024 had new moons on 1 and 30 December
    EXPECT_EQ(fulls, 12);
}

TEST(DayInfo, DayLengthTwilightIlluminationAndTheNextPhases)
{
    // 51.6 N 7.5 E on 21 June 2000: sunrise 05:12, sunset 21:52 (German summer time).
    const TSunData sun = CalcSunData(EncodeDate(2000, 6, 21), 51.6, -7.5);
    ASSERT_TRUE(sun.DayLength.Valid);
    EXPECT_NEAR(sun.DayLength.Time * 1440, 16 * 60 + 40, 2.0);
    ASSERT_TRUE(sun.CivilDawn.Valid && sun.CivilDusk.Valid);
    EXPECT_LT(sun.CivilDawn.Time, sun.Rise.Time);
    EXPECT_GT(sun.CivilDusk.Time, sun.Set.Time);
    EXPECT_NEAR((sun.Rise.Time - sun.CivilDawn.Time) * 1440, 47, 6); // about 45 minutes in June at 51.6 N

    // Full moon 24 April 2024 01:49 German time, new moon 8 April 2024 20:21.
    const TMoonData before = CalcMoonData(EncodeDate(2024, 4, 20), 51.6, -7.5);
    ASSERT_TRUE(before.NextFullMoon.Valid && before.NextNewMoon.Valid);
    EXPECT_NEAR(MinutesOff(before.NextFullMoon.Time, 2024, 4, 24, 1, 49), 0, 2.0);
    EXPECT_NEAR(MinutesOff(before.NextNewMoon.Time, 2024, 5, 8, 5, 22), 0, 2.0);
    const TMoonData sameDay = CalcMoonData(EncodeDate(2024, 4, 24), 51.6, -7.5);
    EXPECT_NEAR(MinutesOff(sameDay.NextFullMoon.Time, 2024, 4, 24, 1, 49), 0, 2.0);
    EXPECT_GT(sameDay.Illumination, 0.97);
    EXPECT_LT(CalcMoonData(EncodeDate(2024, 4, 8), 51.6, -7.5).Illumination, 0.03);

    const TMoonData last = CalcMoonData(EncodeDate(9999, 12, 31), 51.6, -7.5);
    EXPECT_FALSE(last.NextNewMoon.Valid && last.NextFullMoon.Valid);
}

TEST(DayInfo, ResultsDoNotDependOnTheComputersZone)
{
    const TDateTime day = EncodeDate(2000, 6, 21);
    const TMoonData berlin = CalcMoonData(day, 51.6, -7.5);
    const char* old = std::getenv("TZ");
    setenv("TZ", "Pacific/Auckland", 1);
    tzset();
    const TMoonData auckland = CalcMoonData(day, 51.6, -7.5);
    setenv("TZ", old ? old : "Europe/Berlin", 1);
    tzset();
    EXPECT_EQ(berlin.Rise.Time, auckland.Rise.Time);
    EXPECT_EQ(berlin.PhaseIndex, auckland.PhaseIndex);
}

// The facts of a day for a state, with the examples of the calendar's
// description; the Sun and Moon only when asked for.
TEST(DayInfo, DayInformationOfADate)
{
    struct Case {
        int y, m, d;
        TGermanState state;
        int dayOfYear, week, code;
        const char* name;
        int season, zodiac;
    };
    const Case cases[] = {
        { 2024, 12, 31, gsNordrhein_Westfalen, 366, 1, -15, "Silvester", 0, 11 },
        { 2021, 1, 1, gsBayern, 1, 53, 1, "Neujahr", 0, 11 },
        { 2023, 2, 14, gsBerlin, 45, 7, -2, "Valentinstag", 0, 0 },
        { 2024, 3, 20, gsSachsen, 80, 12, -21, "Frühlingsanfang", 1, 2 }, // the equinox opens spring
        { 2024, 3, 19, gsSachsen, 79, 12, 0, "", 0, 1 },
        { 2025, 8, 15, gsSaarland, 227, 33, 17, "Mariä Himmelfahrt", 2, 6 },
        { 2025, 8, 15, gsBerlin, 227, 33, 0, "", 2, 6 },
        { 3001, 3, 21, gsBayern, 80, 12, 0, "", 4, 2 }, // no season days after 3000
    };
    for (const Case& c : cases) {
        const TDateTime date = EncodeDate(c.y, c.m, c.d);
        const TDayInformation day = DayInformation(date, { c.state, 51.6, -7.5, true, false });
        const std::string what = std::to_string(c.y) + '-' + std::to_string(c.m) + '-' + std::to_string(c.d);
        EXPECT_EQ(day.DayOfYear, c.dayOfYear) << what;
        EXPECT_EQ(day.WeekOfYear, c.week) << what;
        EXPECT_EQ(day.HolidayCode, c.code) << what;
        EXPECT_EQ(day.HolidayName, c.name) << what;
        EXPECT_EQ(day.SeasonIndex, c.season) << what;
        EXPECT_EQ(day.ZodiacIndex, c.zodiac) << what;
        EXPECT_FALSE(day.Sun.Rise.Valid || day.Moon.Rise.Valid) << what << ": no astronomy asked for";
        TSeasonDays seasons;
        if (SeasonDaysOfYear(c.y, seasons)) {
            const TDayInformation given = DayInformation(date, { c.state, 51.6, -7.5, true, false }, &seasons);
            EXPECT_EQ(given.SeasonIndex, day.SeasonIndex) << what;
            EXPECT_EQ(given.HolidayCode, day.HolidayCode) << what;
        }
    }

    const TDayInformation noHolidays = DayInformation(EncodeDate(2023, 2, 14), { gsBerlin, 51.6, -7.5, false, false });
    EXPECT_EQ(noHolidays.HolidayCode, 0);
    EXPECT_EQ(noHolidays.HolidayName, "");

    // 51.6 N 7.5 E on 21 June 2000: sunrise 05:12, transit 13:32, sunset 21:52 German time.
    const TDayInformation day = DayInformation(EncodeDate(2000, 6, 21), { gsNordrhein_Westfalen, 51.6, -7.5 });
    ASSERT_TRUE(day.Sun.Rise.Valid && day.Sun.Transit.Valid && day.Sun.Set.Valid);
    EXPECT_NEAR(MinutesOff(day.Sun.Rise.Time, 2000, 6, 21, 5, 12), 0, 1.0);
    EXPECT_NEAR(MinutesOff(day.Sun.Transit.Time, 2000, 6, 21, 13, 32), 0, 1.0);
    EXPECT_NEAR(MinutesOff(day.Sun.Set.Time, 2000, 6, 21, 21, 52), 0, 1.0);
    EXPECT_EQ(day.HolidayName, "Sommmeranfang");
}

} // namespace
