// The statutory public holidays of the sixteen German states, year by year,
// and Easter Sunday of the Gregorian calendar. One table serves both the
// holiday and date-span component (TFeiertag) and the calendar's holiday
// codes, so the two never disagree. Plain C++, no Qt, no locale, no clock.
//
// Day numbers here are whole days since 1899-12-30 (day 0), the whole part of
// a TDateTime (DayNumber.h); convert with static_cast at the edges.
//
// The table is written for the years 1900 to 2399, the range the program
// accepts. Rows without a first or last year hold for every year of the
// proleptic Gregorian calendar; Easter is valid from 1583 on.
#pragma once

#include "DayNumber.h"
#include "States.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// The statutory holidays, in the order of their dates within a year (the
// moving ones at their earliest place); their dates and names are in
// HolidayTable. Easter Sunday and Whit Sunday are no entries: they are
// Sundays, free anyway, and the holiday test answers no for them.
enum TStatutoryHoliday : std::uint8_t {
    shNeujahr,
    shHeiligeDreiKoenige,
    shFrauentag,
    shKarfreitag,
    shOstermontag,
    shTagDerArbeit,
    shTagDerBefreiung,
    shChristiHimmelfahrt,
    shPfingstmontag,
    shFronleichnam,
    shEinheit17Juni, // Tag der deutschen Einheit before 1990
    shMariaeHimmelfahrt,
    shWeltkindertag,
    shTagDerDeutschenEinheit,
    shReformationstag,
    shAllerheiligen,
    shBussUndBettag,
    shWeihnachtstag1,
    shWeihnachtstag2,
};
inline constexpr std::size_t StatutoryHolidayCount = 19;

// How a holiday's date is found in a year.
enum class TDateRuleKind : std::uint8_t {
    Fixed, // Month and DayOrOffset as the day of the month
    Easter, // DayOrOffset days after Easter Sunday
    WednesdayBefore23November, // 16 to 22 November
};
struct TDateRule {
    TDateRuleKind Kind;
    int Month; // Fixed: [1, 12]
    int DayOrOffset;
};

// The section of the year's holiday list that prints a holiday.
enum class TListSection : std::uint8_t {
    FixedEverywhere, // "Feste Feiertage aller Länder"
    MovingEverywhere, // "Bewegliche Feiertage aller Länder"
    State, // "Zusätzliche Feiertage in " and the state
};

// One statutory holiday with its date rule and its wordings.
struct THolidayRow {
    TStatutoryHoliday Holiday;
    TDateRule Date;
    int Code; // the calendar's holiday code (HolidayCodes.h), [1, 22]
    std::string_view Name; // the calendar's wording, also of the printed sheets and the iCalendar file (UTF-8)
    std::string_view ListName; // the wording of the holiday list (FeiertagsListe)
    TListSection Section;
};

namespace holiday_table {
using enum TDateRuleKind;
using enum TListSection;
// Row n is the holiday of ordinal n. Two rows share the code 3 and the name
// "Tag der deutschen Einheit": 17 June until 1990 and 3 October from then.
// clang-format off
inline constexpr std::array<THolidayRow, StatutoryHolidayCount> Rows { {
    { shNeujahr,                { Fixed,   1,  1 },                       1, "Neujahr",                   "Neujahr",                   FixedEverywhere  },
    { shHeiligeDreiKoenige,     { Fixed,   1,  6 },                      16, "Heilige 3 Könige",          "Heilige 3 Könige",          State            },
    { shFrauentag,              { Fixed,   3,  8 },                      20, "Internationaler Frauentag", "Internationaler Frauentag", State            },
    { shKarfreitag,             { Easter,  0, -2 },                       9, "Karfreitag",                "Karfreitag",                MovingEverywhere },
    { shOstermontag,            { Easter,  0,  1 },                      11, "Ostermontag",               "Ostermontag",               MovingEverywhere },
    { shTagDerArbeit,           { Fixed,   5,  1 },                       2, "Maifeiertag",               "Maifeiertag",               FixedEverywhere  },
    { shTagDerBefreiung,        { Fixed,   5,  8 },                      22, "Tag der Befreiung",         "Tag der Befreiung",         State            },
    { shChristiHimmelfahrt,     { Easter,  0, 39 },                      12, "Christi Himmelfahrt",       "Himmelfahrt",               MovingEverywhere },
    { shPfingstmontag,          { Easter,  0, 50 },                      14, "Pfingstmontag",             "Pfingstmonntag",            MovingEverywhere },
    { shFronleichnam,           { Easter,  0, 60 },                      15, "Fronleichnam",              "Fronleichnam",              State            },
    { shEinheit17Juni,          { Fixed,   6, 17 },                       3, "Tag der deutschen Einheit", "Tag der deutschen Einheit", FixedEverywhere  },
    { shMariaeHimmelfahrt,      { Fixed,   8, 15 },                      17, "Mariä Himmelfahrt",         "Mariä Aufnahme",            State            },
    { shWeltkindertag,          { Fixed,   9, 20 },                      21, "Weltkindertag",             "Weltkindertag",             State            },
    { shTagDerDeutschenEinheit, { Fixed,  10,  3 },                       3, "Tag der deutschen Einheit", "Tag der deutschen Einheit", FixedEverywhere  },
    { shReformationstag,        { Fixed,  10, 31 },                      18, "Reformationstag",           "Reformationstag",           State            },
    { shAllerheiligen,          { Fixed,  11,  1 },                       4, "Allerheiligen",             "Allerheiligen",             State            },
    { shBussUndBettag,          { WednesdayBefore23November, 0, 0 },     19, "Buß- und Bettag",           "Buß- und Bettag",           State            },
    { shWeihnachtstag1,         { Fixed,  12, 25 },                       7, "1. Weihnachtstag",          "1.Weihnachtsfeiertag",      FixedEverywhere  },
    { shWeihnachtstag2,         { Fixed,  12, 26 },                       8, "2. Weihnachtstag",          "2.Weihnachtsfeiertag",      FixedEverywhere  },
} };
// clang-format on
} // namespace holiday_table

// The statutory holidays, one row each, indexed by TStatutoryHoliday.
inline constexpr const auto& HolidayTable = holiday_table::Rows;
static_assert(std::ranges::all_of(HolidayTable,
    [](const THolidayRow& Row) { return static_cast<std::ptrdiff_t>(Row.Holiday) == &Row - HolidayTable.data(); }));

[[nodiscard]] constexpr const THolidayRow& HolidayRow(TStatutoryHoliday Holiday)
{
    return HolidayTable.at(static_cast<std::size_t>(Holiday));
}

// Short display name of a holiday (at most 25 characters, UTF-8), in the
// calendar's wording: "Neujahr", "Heilige 3 Könige", "Maifeiertag",
// "Christi Himmelfahrt", "Mariä Himmelfahrt", "1. Weihnachtstag" ...
[[nodiscard]] constexpr std::string_view StatutoryHolidayName(TStatutoryHoliday Holiday)
{
    return HolidayRow(Holiday).Name;
}

// A set of states as a bit mask, bit n for the state of ordinal n.
using TStateSet = std::uint16_t;
[[nodiscard]] constexpr TStateSet StateBit(TDEBundesland State)
{
    return static_cast<TStateSet>(1U << static_cast<unsigned>(State));
}
inline constexpr TStateSet AllStates = 0xFFFF;

inline constexpr int OpenStart = 1; // first year of a row that has none
inline constexpr int OpenEnd = 9999; // last year of a row that has none

// One row of the holiday law: the holiday holds in the states of the set in
// the years FirstYear to LastYear (both included). Regional rows hold only in
// part of their states (Fronleichnam in SN and TH, Mariä Himmelfahrt in BY);
// they count as holidays of the whole state all the same.
struct TLawRow {
    TStatutoryHoliday Holiday;
    TStateSet States;
    int FirstYear;
    int LastYear;
    bool Regional;
};

namespace law_table {
using enum TDEBundesland;
[[nodiscard]] constexpr TStateSet States(std::initializer_list<TDEBundesland> List)
{
    TStateSet Set = 0;
    for (const TDEBundesland State : List)
        Set = static_cast<TStateSet>(Set | StateBit(State));
    return Set;
}

// The holiday laws (Feiertagsgesetze) of the states; 3 October by the
// Einigungsvertrag; 17 June by the federal law of 4 August 1953, repealed
// with effect from 1991. Reformationstag: HB, HH, NI and SH keep it from 2018
// on, after the 500th anniversary of 2017 that was a holiday in all states.
// Buß- und Bettag was abolished from 1995 in every state but SN, to fund the
// Pflegeversicherung. Frauentag: BE from 2019, MV from 2023. Weltkindertag:
// TH from 2019. Tag der Befreiung: BE in 2020 and 2025 only (75th and 80th
// anniversary of the end of the war).
// clang-format off
inline constexpr std::array<TLawRow, 26> Rows { {
    { shNeujahr,                AllStates,                               OpenStart, OpenEnd, false },
    { shHeiligeDreiKoenige,     States({ BW, BY, ST }),                  OpenStart, OpenEnd, false },
    { shFrauentag,              States({ BE }),                          2019,      OpenEnd, false },
    { shFrauentag,              States({ MV }),                          2023,      OpenEnd, false },
    { shKarfreitag,             AllStates,                               OpenStart, OpenEnd, false },
    { shOstermontag,            AllStates,                               OpenStart, OpenEnd, false },
    { shTagDerArbeit,           AllStates,                               OpenStart, OpenEnd, false },
    { shTagDerBefreiung,        States({ BE }),                          2020,      2020,    false },
    { shTagDerBefreiung,        States({ BE }),                          2025,      2025,    false },
    { shChristiHimmelfahrt,     AllStates,                               OpenStart, OpenEnd, false },
    { shPfingstmontag,          AllStates,                               OpenStart, OpenEnd, false },
    { shFronleichnam,           States({ BW, BY, HE, NW, RP, SL }),      OpenStart, OpenEnd, false },
    { shFronleichnam,           States({ SN, TH }),                      OpenStart, OpenEnd, true  },
    { shEinheit17Juni,          AllStates,                               1954,      1990,    false },
    { shMariaeHimmelfahrt,      States({ SL }),                          OpenStart, OpenEnd, false },
    { shMariaeHimmelfahrt,      States({ BY }),                          OpenStart, OpenEnd, true  },
    { shWeltkindertag,          States({ TH }),                          2019,      OpenEnd, false },
    { shTagDerDeutschenEinheit, AllStates,                               1990,      OpenEnd, false },
    { shReformationstag,        States({ BB, MV, SN, ST, TH }),          OpenStart, OpenEnd, false },
    { shReformationstag,        States({ HB, HH, NI, SH }),              2017,      OpenEnd, false },
    { shReformationstag,        AllStates,                               2017,      2017,    false },
    { shAllerheiligen,          States({ BW, BY, NW, RP, SL }),          OpenStart, OpenEnd, false },
    { shBussUndBettag,          AllStates,                               OpenStart, 1994,    false },
    { shBussUndBettag,          States({ SN }),                          1995,      OpenEnd, false },
    { shWeihnachtstag1,         AllStates,                               OpenStart, OpenEnd, false },
    { shWeihnachtstag2,         AllStates,                               OpenStart, OpenEnd, false },
} };
// clang-format on
} // namespace law_table

// The statutory holiday law, one row per holiday, state set and span of years.
inline constexpr const auto& StatutoryLaw = law_table::Rows;

// Easter Sunday of the Gregorian calendar by Gauss's rule with its secular
// corrections (the lunar and solar equations of the century), exact for
// every year from 1583 on: always a Sunday from 22 March to 25 April. For
// 1900 to 2099 it equals the rule with the fixed constants M = 24, N = 5.
TCivilDate GregorianEaster(int Year);
// Day number of Easter Sunday of Year (from 1583 on).
int EasterSundayDay(int Year);

// Day number of the holiday's date in Year, whether or not it holds anywhere
// that year. Buß- und Bettag is the Wednesday before 23 November.
int HolidayDay(TStatutoryHoliday Holiday, int Year);

// The holiday is a statutory holiday of the state in that year.
bool HoldsIn(TStatutoryHoliday Holiday, TDEBundesland State, int Year);
// The holiday is a statutory holiday of every state in that year.
bool HoldsInEveryState(TStatutoryHoliday Holiday, int Year);
// The holiday holds in only part of the state (Fronleichnam in SN and TH,
// Mariä Himmelfahrt in BY); it is counted as a holiday of the state.
bool IsRegional(TStatutoryHoliday Holiday, TDEBundesland State);

// One holiday on its day.
struct TDatedHoliday {
    int Day; // day number
    TStatutoryHoliday Holiday;
};

// The statutory holidays of one state in one year in calendar order; two
// holidays on one day (Christi Himmelfahrt on 1 May, as in 2008) follow the
// order of TStatutoryHoliday. At most StatutoryHolidayCount entries, no heap.
class TYearHolidays {
public:
    [[nodiscard]] const TDatedHoliday* begin() const { return Entries.data(); }
    [[nodiscard]] const TDatedHoliday* end() const { return Entries.data() + Count; }
    [[nodiscard]] std::size_t size() const { return Count; }
    [[nodiscard]] bool empty() const { return Count == 0; }
    [[nodiscard]] const TDatedHoliday& operator[](std::size_t Index) const { return Entries[Index]; }

private:
    friend TYearHolidays HolidaysOfYear(TDEBundesland State, int Year);
    std::array<TDatedHoliday, StatutoryHolidayCount> Entries {};
    std::size_t Count = 0; // [0, StatutoryHolidayCount]
};

// The statutory holidays of the state in Year, in calendar order.
TYearHolidays HolidaysOfYear(TDEBundesland State, int Year);

// The day (a day number of any year) is a statutory holiday of the state.
// For many days of one year, build HolidaysOfYear once instead.
bool IsStatutoryHoliday(TDEBundesland State, int Day);
