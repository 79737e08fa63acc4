// Holiday codes of the calendar: the church and folk days by their rules and
// the public holidays by the holiday law of each state and year.
#include "HolidayCodes.h"

#include "HolidayLaw.h"

#include <gtest/gtest.h>

namespace {

struct CodeCase {
    TGermanState state;
    int y, m, d;
    int code;
};

// Rules of the special days and their coincidences (the later rule wins), and
// the public holidays with the years of their laws.
const CodeCase CodeCases[] = {
    // 2024 in NRW: carnival, Easter, Fronleichnam, Muttertag, the November Sundays, Advent.
    { gsNordrhein_Westfalen, 2024, 2, 12, -4 },
    { gsNordrhein_Westfalen, 2024, 2, 14, -6 },
    { gsNordrhein_Westfalen, 2024, 3, 31, 10 },
    { gsNordrhein_Westfalen, 2024, 5, 30, 15 },
    { gsNordrhein_Westfalen, 2024, 5, 12, -10 },
    { gsNordrhein_Westfalen, 2024, 11, 1, 4 },
    { gsNordrhein_Westfalen, 2024, 11, 20, 0 },
    { gsNordrhein_Westfalen, 2024, 11, 24, 5 },
    { gsNordrhein_Westfalen, 2024, 11, 17, 6 },
    { gsNordrhein_Westfalen, 2024, 12, 1, -16 },
    { gsNordrhein_Westfalen, 2024, 12, 22, -19 },
    { gsNordrhein_Westfalen, 2024, 12, 24, -20 },
    { gsNordrhein_Westfalen, 2024, 2, 8, -3 },
    { gsNordrhein_Westfalen, 2024, 3, 24, -8 },
    { gsNordrhein_Westfalen, 2024, 3, 28, -9 },
    { gsNordrhein_Westfalen, 2024, 3, 29, 9 },
    { gsNordrhein_Westfalen, 2024, 9, 29, -13 },
    { gsNordrhein_Westfalen, 2024, 12, 31, -15 },
    // Season beginnings win over an Advent Sunday or Holy Week; 2024: 20 March, 20 June, 22 September, 21 December.
    { gsNordrhein_Westfalen, 2024, 3, 20, -21 },
    { gsNordrhein_Westfalen, 2024, 6, 20, -22 },
    { gsNordrhein_Westfalen, 2024, 9, 22, -23 },
    { gsNordrhein_Westfalen, 2024, 12, 21, -24 },
    // Sachsen: Buß- und Bettag (the Wednesday before 23 November), Reformationstag.
    { gsSachsen, 2024, 11, 20, 19 },
    { gsSachsen, 2024, 10, 31, 18 },
    { gsSachsen, 2022, 11, 16, 19 },
    { gsSachsen, 2022, 11, 23, 0 },
    // Berlin: no Allerheiligen, Fronleichnam, Heilige 3 Könige; Frauentag from 2019; Tag der Befreiung 2020, 2025.
    { gsBerlin, 2024, 11, 1, 0 },
    { gsBerlin, 2024, 5, 30, 0 },
    { gsBerlin, 2024, 1, 6, 0 },
    { gsBerlin, 2018, 3, 8, 0 },
    { gsBerlin, 2019, 3, 8, 20 },
    { gsBerlin, 2020, 5, 8, 22 },
    { gsBerlin, 2021, 5, 8, 0 },
    { gsBerlin, 2025, 5, 8, 22 },
    { gsMecklenburg_Vorpommern, 2022, 3, 8, 0 },
    { gsMecklenburg_Vorpommern, 2023, 3, 8, 20 },
    // Schleswig-Holstein: no Allerheiligen; Reformationstag from 2017.
    { gsSchleswig_Holstein, 2024, 11, 1, 0 },
    { gsNiedersachsen, 2016, 10, 31, 0 },
    { gsNiedersachsen, 2017, 10, 31, 18 },
    { gsNiedersachsen, 2018, 10, 31, 18 },
    { gsBayern, 2017, 10, 31, 18 },
    { gsBayern, 2018, 10, 31, 0 },
    // Buß- und Bettag everywhere up to 1994.
    { gsBayern, 1994, 11, 16, 19 },
    { gsBayern, 1995, 11, 22, 0 },
    // Mariä Himmelfahrt in BY and SL only; Weltkindertag in TH from 2019.
    { gsBayern, 2024, 8, 15, 17 },
    { gsSaarland, 2024, 8, 15, 17 },
    { gsBaden_Wuerttemberg, 2024, 8, 15, 0 },
    { gsThueringen, 2019, 9, 20, 21 },
    { gsThueringen, 2018, 9, 20, 0 },
    // Tag der deutschen Einheit: 17 June 1954..1990, 3 October from 1990.
    { gsHessen, 1989, 10, 3, 0 },
    { gsHessen, 1989, 6, 17, 3 },
    { gsHessen, 1990, 10, 3, 3 },
    { gsHessen, 1991, 6, 17, 0 },
    { gsHessen, 1953, 6, 17, 0 },
    // Allerheiligen in BW, BY, NW, RP, SL only; gsNone has the holidays of every state.
    { gsBrandenburg, 2024, 11, 1, 0 },
    { gsNone, 2024, 11, 1, 0 },
    { gsNone, 2024, 12, 25, 7 },
    { gsNone, 2017, 10, 31, 18 },
    { gsNone, 2024, 10, 31, 0 },
    { gsNone, 2024, 3, 31, 10 },
    // 2008: Pfingstsonntag on 11 May moves Muttertag to 4 May; Christi Himmelfahrt on 1 May.
    { gsNordrhein_Westfalen, 2008, 5, 4, -10 },
    { gsNordrhein_Westfalen, 2008, 5, 11, 13 },
    { gsNordrhein_Westfalen, 2008, 5, 1, 12 },
    // 25 December 2022 is a Sunday: the fourth Advent is 18 December, the first 27 November.
    { gsNordrhein_Westfalen, 2022, 12, 18, -19 },
    { gsNordrhein_Westfalen, 2022, 11, 27, -16 },
    // Before 1900 nothing.
    { gsNordrhein_Westfalen, 1899, 12, 25, 0 },
    { gsNordrhein_Westfalen, 1899, 1, 1, 0 },
};

TEST(HolidayCodes, RulesAndLawAsATable)
{
    for (const auto& c : CodeCases)
        EXPECT_EQ(GetHolidayCode(c.state, EncodeDate(c.y, c.m, c.d) + 0.7), c.code)
            << "state " << int(c.state) << ", " << c.y << '-' << c.m << '-' << c.d;
}

// The moving days at the ends of their spans, in the months next to their
// usual ones. Easter 2285 is the earliest possible (22 March), Easter 2038
// the latest (25 April); 24 December 2023 is a Sunday, 24 December 2022 a
// Saturday; 5 October 2025 is a Sunday. Dates by a second computus and
// weekday count (Python's datetime).
const CodeCase EdgeCases[] = {
    { gsNone, 2285, 1, 29, -3 }, // Weiberfastnacht in January
    { gsNone, 2285, 2, 2, -4 }, // Rosenmontag over Mariä Lichtmeß
    { gsNone, 2285, 2, 4, -6 },
    { gsNone, 2285, 3, 20, 9 },
    { gsNone, 2285, 5, 10, 13 }, // Pfingstsonntag on the second Sunday of May
    { gsNone, 2285, 5, 3, -10 }, // moves Muttertag a week earlier
    { gsNone, 2038, 3, 4, -3 }, // Weiberfastnacht in March
    { gsNone, 2038, 3, 10, -6 },
    { gsNone, 2038, 5, 9, -10 },
    { gsNone, 2038, 6, 13, 13 },
    { gsNordrhein_Westfalen, 2038, 6, 24, 15 }, // Fronleichnam at its latest
    { gsNone, 2038, 6, 24, 0 },
    { gsNone, 2023, 12, 3, -16 }, // the first Advent in December
    { gsNone, 2023, 12, 24, -20 }, // Heiligabend over the fourth Advent
    { gsNone, 2023, 11, 26, 5 },
    { gsNone, 2023, 11, 19, 6 },
    { gsNone, 2022, 11, 20, 5 }, // Totensonntag at its earliest
    { gsNone, 2022, 11, 13, 6 },
    { gsNone, 2025, 10, 5, -13 }, // Erntedankfest at its latest
};

TEST(HolidayCodes, MovingDaysAtTheEndsOfTheirSpans)
{
    for (const auto& c : EdgeCases)
        EXPECT_EQ(GetHolidayCode(c.state, EncodeDate(c.y, c.m, c.d)), c.code)
            << "state " << int(c.state) << ", " << c.y << '-' << c.m << '-' << c.d;
}

TEST(HolidayCodes, EasterAsTheFixedRuleFor1900To2099AndASundayLater)
{
    // Gauss's rule with the constants of 1900-2099 and its two exceptions.
    auto fixedRule = [](int y) {
        const int a = y % 19, b = y % 4, c = y % 7;
        const int d = (19 * a + 24) % 30, e = (2 * b + 4 * c + 6 * d + 5) % 7;
        int month = 3, day = 22 + d + e;
        if (day > 31) {
            month = 4;
            day = d + e - 9;
        }
        if (month == 4 && day == 26)
            day = 19;
        if (month == 4 && day == 25 && d == 28 && e == 6 && a > 10)
            day = 18;
        return EncodeDate(y, month, day);
    };
    for (int y = 1900; y <= 2099; ++y)
        ASSERT_EQ(EasterSunday(y), fixedRule(y)) << y;
    EXPECT_EQ(EasterSunday(2024), EncodeDate(2024, 3, 31));
    EXPECT_EQ(EasterSunday(1981), EncodeDate(1981, 4, 19));
    EXPECT_EQ(EasterSunday(1954), EncodeDate(1954, 4, 18));
    for (int y = 2100; y <= 2399; ++y) {
        const TDateTime e = EasterSunday(y);
        ASSERT_EQ(DayOfWeek(e), 1) << y;
        ASSERT_EQ(GetHolidayCode(gsBayern, e), 10) << y;
        ASSERT_EQ(GetHolidayCode(gsBayern, e + 1), 11) << y;
    }
}

TEST(HolidayCodes, AgreeWithTheStatutoryTableOnEveryDay)
{
    // The grid and the year panel use one law: a weekday holiday code is a
    // statutory holiday exactly when the table says so.
    for (int state = 0; state < StateCount; ++state) {
        for (int y : { 1950, 1990, 1994, 1995, 2017, 2018, 2019, 2020, 2023, 2025, 2100 }) {
            for (TDateTime day = EncodeDate(y, 1, 1); day <= EncodeDate(y, 12, 31); day += 1) {
                const int code = GetHolidayCode(TGermanState(state), day);
                const bool law = IsStatutoryHoliday(TDEBundesland(state), int(day));
                if (code == hcOstersonntag || code == hcPfingstsonntag || code == hcTotensonntag
                    || code == hcVolkstrauertag)
                    ASSERT_FALSE(law);
                else
                    ASSERT_EQ(code > 0, law) << state << ' ' << FormatDateTime("dd.MM.yyyy", day);
                ASSERT_EQ(IsStatutoryHolidayCode(code, TGermanState(state), day), law);
            }
        }
    }
}

TEST(HolidayCodes, RegionalHolidays)
{
    const TDateTime fronleichnam = EncodeDate(2024, 5, 30);
    EXPECT_TRUE(IsRegionalHolidayCode(15, gsSachsen, fronleichnam));
    EXPECT_TRUE(IsRegionalHolidayCode(15, gsThueringen, fronleichnam));
    EXPECT_FALSE(IsRegionalHolidayCode(15, gsBayern, fronleichnam));
    EXPECT_TRUE(IsRegionalHolidayCode(17, gsBayern, EncodeDate(2024, 8, 15)));
    EXPECT_FALSE(IsRegionalHolidayCode(17, gsSaarland, EncodeDate(2024, 8, 15)));
}

TEST(HolidayCodes, Names)
{
    EXPECT_EQ(HolidayCodeName(3), "Tag der deutschen Einheit");
    EXPECT_EQ(HolidayCodeName(22), "Tag der Befreiung");
    EXPECT_EQ(HolidayCodeName(-20), "Heiligabend");
    EXPECT_EQ(HolidayCodeName(-24), "Winteranfang");
    EXPECT_EQ(HolidayCodeName(0), "");
    EXPECT_EQ(HolidayCodeName(23), "");
    EXPECT_EQ(HolidayCodeName(-25), "");
}

} // namespace
