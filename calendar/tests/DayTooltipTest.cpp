// Tooltip texts of a day for a state: holiday, special day, regional holiday,
// Sundays that no law makes holidays, marks.
#include "DayTooltip.h"

#include "HolidayCodes.h"

#include <gtest/gtest.h>

namespace {

// Runs tables of state, date and mark through the tooltip and the spoken text and compares whole
// strings. The holiday code is not written in the tables but comes from GetHolidayCode for the
// same state and date, so a row also fails when the holiday rules change. The tooltip gives date,
// day name, legal status and mark a line each, the spoken text joins them with commas; a part that
// does not apply is left out together with its separator.
TEST(DayTooltip, TextsForDaysAndStates)
{
    struct Case {
        TGermanState state;
        int y, m, d;
        bool marked;
        const char* text;
    };
    // The third line depends on the state as well as the day: 15 August holds in parts of Bayern
    // but in the whole of Saarland, and gsNone speaks of all states instead of naming one.
    const Case cases[] = {
        { gsNordrhein_Westfalen, 2025, 12, 24, false,
            "Mittwoch, 24. Dezember 2025\nHeiligabend\nkein gesetzlicher Feiertag" },
        { gsNordrhein_Westfalen, 2025, 12, 25, false,
            "Donnerstag, 25. Dezember 2025\n1. Weihnachtstag\ngesetzlicher Feiertag in Nordrhein-Westfalen" },
        { gsSachsen, 2025, 6, 19, false,
            "Donnerstag, 19. Juni 2025\nFronleichnam\ngesetzlicher Feiertag in Teilen von Sachsen" },
        { gsBayern, 2025, 8, 15, true,
            "Freitag, 15. August 2025\nMariä Himmelfahrt\ngesetzlicher Feiertag in Teilen von Bayern\nmarkiert" },
        { gsSaarland, 2025, 8, 15, false,
            "Freitag, 15. August 2025\nMariä Himmelfahrt\ngesetzlicher Feiertag in Saarland" },
        { gsBerlin, 2025, 4, 20, false, "Sonntag, 20. April 2025\nOstersonntag\nkein gesetzlicher Feiertag" },
        { gsBerlin, 2025, 11, 23, false, "Sonntag, 23. November 2025\nTotensonntag\nkein gesetzlicher Feiertag" },
        { gsBerlin, 2025, 5, 8, false, "Donnerstag, 08. Mai 2025\nTag der Befreiung\ngesetzlicher Feiertag in Berlin" },
        { gsNone, 2025, 12, 26, false,
            "Freitag, 26. Dezember 2025\n2. Weihnachtstag\ngesetzlicher Feiertag in allen Ländern" },
        { gsHessen, 2025, 7, 2, true, "Mittwoch, 02. Juli 2025\nmarkiert" },
    };
    for (const auto& c : cases) {
        const TDateTime date = EncodeDate(c.y, c.m, c.d);
        EXPECT_EQ(DayTooltip(c.state, date, GetHolidayCode(c.state, date), c.marked), c.text);
    }
}

// What a screen reader speaks for a day cell: the tooltip's facts on one line.
TEST(DayTooltip, SpokenTextIsOneLine)
{
    struct Case {
        TGermanState state;
        int y, m, d;
        bool marked;
        const char* text;
    };
    // The four rows are the four combinations of holiday and mark; 3 July in Hessen has neither,
    // so the text ends after the date without a comma.
    const Case cases[] = {
        { gsBayern, 2026, 12, 24, false, "Donnerstag, 24. Dezember 2026, Heiligabend, kein gesetzlicher Feiertag" },
        { gsBayern, 2026, 12, 25, true,
            "Freitag, 25. Dezember 2026, 1. Weihnachtstag, gesetzlicher Feiertag in Bayern, markiert" },
        { gsHessen, 2025, 7, 2, true, "Mittwoch, 02. Juli 2025, markiert" },
        { gsHessen, 2025, 7, 3, false, "Donnerstag, 03. Juli 2025" },
    };
    for (const auto& c : cases) {
        const TDateTime date = EncodeDate(c.y, c.m, c.d);
        EXPECT_EQ(DaySpokenText(c.state, date, GetHolidayCode(c.state, date), c.marked), c.text);
    }
}

} // namespace
