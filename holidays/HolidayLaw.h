// The statutory public holidays of the sixteen German states, year by year,
// and Easter Sunday of the Gregorian calendar. One table serves both the
// holiday and date-span component (TFeiertag) and the calendar's holiday
// codes, so the two never disagree. Plain C++, no Qt, no locale, no clock.
//
// Day numbers here are whole days since 1899-12-30 (day 0), the whole part of
// a TDateTime; convert with static_cast at the edges.
//
// The table is written for the years 1900 to 2399, the range the program
// accepts. Rows without a first or last year hold for every year of the
// proleptic Gregorian calendar; Easter is valid from 1583 on.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// The sixteen states, ordinals 0 to 15 in this order (the order of the
// component's state list and of the calendar's states without its "none").
enum class TDEBundesland : std::uint8_t { BW, BY, BE, BB, HB, HH, HE, MV, NI, NW, RP, SL, SN, ST, SH, TH };
inline constexpr int BundeslandAnzahl = 16;

// The statutory holidays, in the order of their dates within a year (the
// moving ones at their earliest place). Easter Sunday and Whit Sunday are no
// entries: they are Sundays, free anyway, and the holiday test answers no for them.
enum TStatutoryHoliday : std::uint8_t {
    shNeujahr, // 1 January
    shHeiligeDreiKoenige, // 6 January
    shFrauentag, // Internationaler Frauentag, 8 March
    shKarfreitag, // Easter - 2
    shOstermontag, // Easter + 1
    shTagDerArbeit, // 1 May ("Maifeiertag")
    shTagDerBefreiung, // 8 May
    shChristiHimmelfahrt, // Easter + 39
    shPfingstmontag, // Easter + 50
    shFronleichnam, // Easter + 60
    shEinheit17Juni, // Tag der deutschen Einheit, 17 June (1954 to 1990)
    shMariaeHimmelfahrt, // 15 August ("Mariä Aufnahme" in the holiday list)
    shWeltkindertag, // 20 September
    shTagDerDeutschenEinheit, // 3 October (from 1990)
    shReformationstag, // 31 October
    shAllerheiligen, // 1 November
    shBussUndBettag, // the Wednesday before 23 November (16 to 22 November)
    shWeihnachtstag1, // 25 December
    shWeihnachtstag2, // 26 December
};
inline constexpr std::size_t StatutoryHolidayCount = 19;

// Short display name of a holiday (at most 25 characters, UTF-8), in the
// calendar's wording: "Neujahr", "Heilige 3 Könige", "Maifeiertag",
// "Christi Himmelfahrt", "Mariä Himmelfahrt", "1. Weihnachtstag" ...
std::string_view StatutoryHolidayName(TStatutoryHoliday Holiday);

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

// Calendar dates ------------------------------------------------------------

struct TCivilDate {
    int Year;
    int Month; // [1, 12]
    int Day; // [1, 31]
};

// Day 0 of the day numbers, 1899-12-30, counted from 1970-01-01.
inline constexpr int DayNumberOfUnixEpoch = 25569;

// Day number of a date of the proleptic Gregorian calendar; the date must be
// valid. Exact for every year that an int day number can hold.
[[nodiscard]] constexpr int DayNumber(int Year, int Month, int Day)
{
    using namespace std::chrono;
    const sys_days Days { year { Year } / month { static_cast<unsigned>(Month) } / day { static_cast<unsigned>(Day) } };
    return static_cast<int>(Days.time_since_epoch().count()) + DayNumberOfUnixEpoch;
}

// Year, month and day of a day number (inverse of DayNumber).
[[nodiscard]] constexpr TCivilDate CivilDate(int Day)
{
    using namespace std::chrono;
    const year_month_day Date { sys_days { days { Day - DayNumberOfUnixEpoch } } };
    return { static_cast<int>(Date.year()), static_cast<int>(static_cast<unsigned>(Date.month())),
        static_cast<int>(static_cast<unsigned>(Date.day())) };
}

static_assert(DayNumber(1899, 12, 30) == 0);
static_assert(DayNumber(1900, 1, 1) == 2);
static_assert(CivilDate(45658).Year == 2025 && CivilDate(45658).Month == 1 && CivilDate(45658).Day == 1);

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
