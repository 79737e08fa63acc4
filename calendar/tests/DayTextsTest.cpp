// The day labels' texts: the examples of the window's description, the dash
// of an event a date lacks, and the bounds of the name tables.
#include "DayTexts.h"

#include <gtest/gtest.h>

namespace {

// Fills the day facts, moon data and sun data by hand, passes them to DayTexts and compares the
// returned strings literally, so no astronomy takes part. At builds an event from its parts and
// sets the second member to true; an event left at its default counts as absent and must come out
// as a dash. The first test sets most of the events, the second sets none and moves the indexes
// past the last names.
[[nodiscard]] TCivilEvent At(int y, int m, int d, int hh, int mm, int ss)
{
    return { ComposeDateTime(EncodeDate(y, m, d), EncodeTime(hh, mm, ss, 0)), true };
}

TEST(DayTexts, LabelsOfADay)
{
    // Monday 14 December 2026 as the description writes its labels.
    TDayFacts facts;
    facts.DayOfYear = 348;
    facts.WeekOfYear = 51;
    facts.SeasonIndex = 3;
    facts.ZodiacIndex = 10;
    TMoonData moon;
    moon.Rise = At(2026, 12, 14, 9, 41, 7);
    moon.Transit = At(2026, 12, 14, 13, 2, 59);
    moon.DistanceKm = 384400.4;
    moon.PhaseIndex = 1;
    // An eighth is 12.5 percent and the label reads 13 %: the half goes up, where rounding to the
    // even neighbour would give 12.
    moon.Illumination = 0.125;
    moon.NextFullMoon = At(2026, 12, 24, 2, 28, 0);
    moon.NextNewMoon = At(2027, 1, 8, 21, 24, 0);
    TSunData sun;
    sun.Rise = At(2026, 12, 14, 8, 21, 0);
    sun.Transit = At(2026, 12, 14, 12, 21, 30);
    sun.Set = At(2026, 12, 14, 16, 22, 1);
    sun.DistanceKm = 147.1e6;
    // Dawn alone is set, so the twilight label must show 07:41 and a dash for its other end.
    sun.CivilDawn = At(2026, 12, 14, 7, 41, 0);
    sun.DayLength = { EncodeTime(8, 1, 0, 0), true };

    // The added 0.4 is a time of day; the date label must ignore it and still name the 14th.
    const TDayTexts t = DayTexts(EncodeDate(2026, 12, 14) + 0.4, facts, moon, sun);
    EXPECT_EQ(t.Date, "Montag, 14. Dezember 2026");
    EXPECT_EQ(t.DayOfYear, "348. Tag im Jahr");
    EXPECT_EQ(t.WeekOfYear, "51. Woche im Jahr");
    EXPECT_EQ(t.Holiday, "");
    EXPECT_EQ(t.Season, "Herbst");
    EXPECT_EQ(t.Zodiac, "Sternzeichen: Schütze");
    EXPECT_EQ(t.MoonRise, "Mondaufgang: 09:41:07 h");
    EXPECT_EQ(t.MoonTransit, "Mondhöchststand: 13:02:59 h");
    EXPECT_EQ(t.MoonSet, "Monduntergang: —") << "the date has no moonset";
    EXPECT_EQ(t.MoonDistance, "Entfernung zum Mond: 384.400 km");
    EXPECT_EQ(t.MoonPhase, "Zunehmender Mond");
    EXPECT_EQ(t.SunRise, "Sonnenaufgang: 08:21:00 h");
    EXPECT_EQ(t.SunTransit, "Sonnenhöchststand: 12:21:30 h");
    EXPECT_EQ(t.SunSet, "Sonnenuntergang: 16:22:01 h");
    EXPECT_EQ(t.SunDistance, "Entfernung zur Sonne: 147,10 mio km");
    EXPECT_EQ(t.DayLength, "Tageslänge: 08:01 h");
    EXPECT_EQ(t.Twilight, "Dämmerung: 07:41 – — h");
    EXPECT_EQ(t.Illumination, "Beleuchtung: 13 %");
    EXPECT_EQ(t.FullMoon, "Vollmond: 24.12.2026 02:28 h");
    EXPECT_EQ(t.NewMoon, "Neumond: 08.01.2027 21:24 h");
    EXPECT_EQ(LongDateText(EncodeDate(2025, 12, 24)), "Mittwoch, 24. Dezember 2025");
}

TEST(DayTexts, WithoutEventsAndOutsideTheNameTables)
{
    TDayFacts facts;
    facts.HolidayCode = 1;
    facts.HolidayName = "Neujahr";
    facts.SeasonIndex = 4; // no season days (years after 3000)
    facts.ZodiacIndex = 12;
    TMoonData moon;
    moon.PhaseIndex = 4;
    // TSunData {} has no events and a distance of 0. A lone missing event drops the " h" from its
    // label, the twilight label keeps it after two dashes.
    const TDayTexts t = DayTexts(EncodeDate(3001, 1, 1), facts, moon, TSunData {});
    EXPECT_EQ(t.Holiday, "Neujahr");
    EXPECT_EQ(t.Season, "");
    EXPECT_EQ(t.Zodiac, "Sternzeichen: ");
    EXPECT_EQ(t.MoonPhase, "");
    EXPECT_EQ(t.SunRise, "Sonnenaufgang: —");
    EXPECT_EQ(t.DayLength, "Tageslänge: —");
    EXPECT_EQ(t.Twilight, "Dämmerung: — – — h");
    EXPECT_EQ(t.Illumination, "Beleuchtung: 0 %");
    EXPECT_EQ(t.FullMoon, "Vollmond: —");
    EXPECT_EQ(t.SunDistance, "Entfernung zur Sonne: 0,00 mio km");
}

} // namespace
