#include "HolidayCodes.h"

#include "HolidayLaw.h"
#include "WZUtils.h"

#include <optional>

namespace {

std::optional<TDEBundesland> Bundesland(TGermanState State)
{
    if (State >= gsNone)
        return std::nullopt;
    return static_cast<TDEBundesland>(State);
}

// Whether the holiday holds in the state (in every state for gsNone).
bool Holds(TStatutoryHoliday Holiday, TGermanState State, int Year)
{
    if (const auto land = Bundesland(State))
        return HoldsIn(Holiday, *land, Year);
    for (int s = 0; s < BundeslandAnzahl; ++s)
        if (!HoldsIn(Holiday, static_cast<TDEBundesland>(s), Year))
            return false;
    return true;
}

// Day number of the Sunday on or before the day.
int SundayOnOrBefore(int Day)
{
    // Day 0 (1899-12-30) was a Saturday: (Day + 6) mod 7 is 0 on Sundays.
    return Day - ((Day % 7 + 7 + 6) % 7);
}

// The statutory holiday behind a public holiday code on a date of Year, or
// nothing for the Sundays and special days.
struct TCodeHoliday {
    int Code;
    TStatutoryHoliday Holiday;
};

// clang-format off
constexpr std::array<TCodeHoliday, 21> CodeHolidays = { {
    { 1, shNeujahr }, { 2, shTagDerArbeit }, { 3, shTagDerDeutschenEinheit }, { 3, shEinheit17Juni },
    { 4, shAllerheiligen }, { 7, shWeihnachtstag1 }, { 8, shWeihnachtstag2 }, { 9, shKarfreitag },
    { 11, shOstermontag }, { 12, shChristiHimmelfahrt }, { 14, shPfingstmontag }, { 15, shFronleichnam },
    { 16, shHeiligeDreiKoenige }, { 17, shMariaeHimmelfahrt }, { 18, shReformationstag },
    { 19, shBussUndBettag }, { 20, shFrauentag }, { 21, shWeltkindertag }, { 22, shTagDerBefreiung },
} };
// clang-format on

std::optional<TStatutoryHoliday> StatutoryHolidayOn(int Code, int Day, int Year)
{
    for (const auto& row : CodeHolidays)
        if (row.Code == Code && HolidayDay(row.Holiday, Year) == Day)
            return row.Holiday;
    return std::nullopt;
}

} // namespace

std::string_view HolidayCodeName(int Code)
{
    if (Code > 0 && Code < int(HolidayNames.size()))
        return HolidayNames[std::size_t(Code)];
    if (Code < 0 && -Code < int(SpecialDayNames.size()))
        return SpecialDayNames[std::size_t(-Code)];
    return {};
}

TDateTime EasterSunday(int Year)
{
    if (Year < 1583 || Year > MaxYear)
        return 0;
    return double(EasterSundayDay(Year));
}

int GetHolidayCode(TGermanState State, TDateTime Date, const TSeasonDays* SeasonDays)
{
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(Date, y, m, d);
    if (d < 1 || m < 1 || m > 12 || y < 1900)
        return 0;
    const int year = y;
    const int n = int(Trunc(Date)); // every rule compares day numbers
    auto on = [year](int month, int day) { return DayNumber(year, month, day); };

    const int easter = EasterSundayDay(year);
    const int rosenmontag = easter - 48;
    const int advent4 = SundayOnOrBefore(on(12, 24));
    int muttertag = SundayOnOrBefore(on(4, 30)) + 14;
    if (muttertag == easter + 49)
        muttertag -= 7;
    const int erntedank = SundayOnOrBefore(on(10, 5));

    int code = 0;
    auto rule = [&code, n](int candidate, int result) {
        if (candidate == n)
            code = result;
    };
    // Special days; later rules win over earlier ones on the same day.
    rule(on(2, 2), -1);
    rule(on(2, 14), -2);
    rule(rosenmontag - 4, -3);
    rule(rosenmontag, -4);
    rule(rosenmontag + 1, -5);
    rule(rosenmontag + 2, -6);
    rule(on(3, 25), -7);
    rule(easter - 7, -8);
    rule(easter - 3, -9);
    rule(muttertag, -10);
    rule(on(6, 29), -11);
    rule(on(9, 8), -12);
    rule(erntedank, -13);
    rule(on(12, 8), -14);
    rule(on(12, 31), -15);
    rule(advent4 - 21, -16);
    rule(advent4 - 14, -17);
    rule(advent4 - 7, -18);
    rule(advent4, -19);
    rule(on(12, 24), -20);
    TSeasonDays seasons {};
    bool haveSeasons = SeasonDays != nullptr;
    if (haveSeasons)
        seasons = *SeasonDays;
    else
        haveSeasons = SeasonDaysOfYear(year, seasons);
    if (haveSeasons) {
        rule(seasons.Spring, -21);
        rule(seasons.Summer, -22);
        rule(seasons.Autumn, -23);
        rule(seasons.Winter, -24);
    }
    // Public holidays win over every special day; the law is asked only on
    // the day that matches.
    auto statutory = [&](int candidate, TStatutoryHoliday holiday, int result) {
        if (candidate == n && Holds(holiday, State, year))
            code = result;
    };
    statutory(on(1, 1), shNeujahr, 1);
    statutory(on(5, 1), shTagDerArbeit, 2);
    statutory(on(6, 17), shEinheit17Juni, 3);
    statutory(on(10, 3), shTagDerDeutschenEinheit, 3);
    statutory(on(11, 1), shAllerheiligen, 4);
    rule(advent4 - 28, hcTotensonntag);
    rule(advent4 - 35, hcVolkstrauertag);
    statutory(on(12, 25), shWeihnachtstag1, 7);
    statutory(on(12, 26), shWeihnachtstag2, 8);
    statutory(easter - 2, shKarfreitag, 9);
    rule(easter, hcOstersonntag);
    statutory(easter + 1, shOstermontag, 11);
    statutory(easter + 39, shChristiHimmelfahrt, 12);
    rule(easter + 49, hcPfingstsonntag);
    statutory(easter + 50, shPfingstmontag, 14);
    statutory(easter + 60, shFronleichnam, 15);
    statutory(on(1, 6), shHeiligeDreiKoenige, 16);
    statutory(on(8, 15), shMariaeHimmelfahrt, 17);
    statutory(on(10, 31), shReformationstag, 18);
    statutory(advent4 - 32, shBussUndBettag, 19); // the Wednesday before 23 November
    statutory(on(3, 8), shFrauentag, 20);
    statutory(on(9, 20), shWeltkindertag, 21);
    statutory(on(5, 8), shTagDerBefreiung, 22);
    return code;
}

bool IsStatutoryHolidayCode(int Code, TGermanState State, TDateTime Date)
{
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(Date, y, m, d);
    if (y == 0)
        return false;
    const auto holiday = StatutoryHolidayOn(Code, int(Trunc(Date)), y);
    return holiday && Holds(*holiday, State, y);
}

bool IsRegionalHolidayCode(int Code, TGermanState State, TDateTime Date)
{
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(Date, y, m, d);
    const auto land = Bundesland(State);
    if (y == 0 || !land)
        return false;
    const auto holiday = StatutoryHolidayOn(Code, int(Trunc(Date)), y);
    return holiday && HoldsIn(*holiday, *land, y) && IsRegional(*holiday, *land);
}
