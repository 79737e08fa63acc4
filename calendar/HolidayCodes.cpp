#include "HolidayCodes.h"

#include "HolidayLaw.h"

#include <array>
#include <cstdint>
#include <optional>

namespace {

// Whether the holiday holds in the state (in every state for gsNone).
bool Holds(TStatutoryHoliday Holiday, TGermanState State, int Year)
{
    if (const auto land = BundeslandOf(State))
        return HoldsIn(Holiday, *land, Year);
    return HoldsInEveryState(Holiday, Year);
}

// Day number of the Sunday on or before the day.
int SundayOnOrBefore(int Day)
{
    // Day 0 (1899-12-30) was a Saturday: (Day + 6) mod 7 is 0 on Sundays.
    return Day - ((Day % 7 + 7 + 6) % 7);
}

// Where the date of a named Sunday or special day comes from.
enum class TAnchor : std::uint8_t {
    Fixed, // Month and Day
    Easter, // Offset days after Easter Sunday
    Sunday, // Offset days after the Sunday on or before Month and Day
    Muttertag, // the second Sunday of May, a week earlier when it is Whit Sunday
    Season, // the day the Sun begins the season of Month (3 spring, 6 summer, 9 autumn, 12 winter)
};

struct TSpecialDay {
    int Code;
    TAnchor Anchor;
    int Month;
    int Day;
    int Offset;
    std::string_view Name;
};

// The Sundays the calendar names among the holidays, then the church, folk
// and astronomical special days.
// clang-format off
constexpr std::array<TSpecialDay, 28> SpecialDays { {
    { hcTotensonntag,   TAnchor::Sunday,    12, 24, -28, "Totensonntag" },
    { hcVolkstrauertag, TAnchor::Sunday,    12, 24, -35, "Volkstrauertag" },
    { hcOstersonntag,   TAnchor::Easter,     0,  0,   0, "Ostersonntag" },
    { hcPfingstsonntag, TAnchor::Easter,     0,  0,  49, "Pfingstsonntag" },
    {  -1,              TAnchor::Fixed,      2,  2,   0, "Mariä Lichtmeß" },
    {  -2,              TAnchor::Fixed,      2, 14,   0, "Valentinstag" },
    {  -3,              TAnchor::Easter,     0,  0, -52, "Weiberfastnacht" },
    {  -4,              TAnchor::Easter,     0,  0, -48, "Rosenmontag" },
    {  -5,              TAnchor::Easter,     0,  0, -47, "Fastnacht" },
    {  -6,              TAnchor::Easter,     0,  0, -46, "Aschermittwoch" },
    {  -7,              TAnchor::Fixed,      3, 25,   0, "Mariä Verkündigung" },
    {  -8,              TAnchor::Easter,     0,  0,  -7, "Palmsonntag" },
    {  -9,              TAnchor::Easter,     0,  0,  -3, "Gründonnerstag" },
    { -10,              TAnchor::Muttertag,  0,  0,   0, "Muttertag" },
    { -11,              TAnchor::Fixed,      6, 29,   0, "Peter und Paul" },
    { -12,              TAnchor::Fixed,      9,  8,   0, "Mariä Geburt" },
    { -13,              TAnchor::Sunday,    10,  5,   0, "Erntedankfest" },
    { -14,              TAnchor::Fixed,     12,  8,   0, "Mariä Empfängnis" },
    { -15,              TAnchor::Fixed,     12, 31,   0, "Silvester" },
    { -16,              TAnchor::Sunday,    12, 24, -21, "1. Advent" },
    { -17,              TAnchor::Sunday,    12, 24, -14, "2. Advent" },
    { -18,              TAnchor::Sunday,    12, 24,  -7, "3. Advent" },
    { -19,              TAnchor::Sunday,    12, 24,   0, "4. Advent" },
    { -20,              TAnchor::Fixed,     12, 24,   0, "Heiligabend" },
    { -21,              TAnchor::Season,     3,  0,   0, "Frühlingsanfang" },
    { -22,              TAnchor::Season,     6,  0,   0, "Sommmeranfang" },
    { -23,              TAnchor::Season,     9,  0,   0, "Herbstanfang" },
    { -24,              TAnchor::Season,    12,  0,   0, "Winteranfang" },
} };
// clang-format on

// Of two codes on one day the one that the day shows.
[[nodiscard]] constexpr bool Outranks(int Code, int Than)
{
    const auto rank = [](int c) { return c > 0 ? 100 + c : -c; };
    return rank(Code) > rank(Than);
}

// A day and the dates of its year that the rules count from.
struct TDay {
    TYearMonthDay Date;
    int Number; // day number
    int Easter; // day number of Easter Sunday
    const TSeasonDays* Seasons; // nullptr: no season days known
};

[[nodiscard]] bool FallsOn(const THolidayRow& Row, const TDay& Day)
{
    switch (Row.Date.Kind) {
    case TDateRuleKind::Fixed:
        return Day.Date.Month == Row.Date.Month && Day.Date.Day == Row.Date.DayOrOffset;
    case TDateRuleKind::Easter:
        return Day.Number - Day.Easter == Row.Date.DayOrOffset;
    case TDateRuleKind::WednesdayBefore23November:
        return Day.Date.Month == 11 && HolidayDay(Row.Holiday, Day.Date.Year) == Day.Number;
    }
    return false;
}

[[nodiscard]] bool FallsOn(const TSpecialDay& Rule, const TDay& Day)
{
    switch (Rule.Anchor) {
    case TAnchor::Fixed:
        return Day.Date.Month == Rule.Month && Day.Date.Day == Rule.Day;
    case TAnchor::Easter:
        return Day.Number - Day.Easter == Rule.Offset;
    case TAnchor::Sunday:
        return Day.Number - SundayOnOrBefore(DayNumber(Day.Date.Year, Rule.Month, Rule.Day)) == Rule.Offset;
    case TAnchor::Muttertag: {
        const int second = SundayOnOrBefore(DayNumber(Day.Date.Year, 4, 30)) + 14;
        return Day.Number == (second == Day.Easter + 49 ? second - 7 : second);
    }
    case TAnchor::Season: {
        if (Day.Seasons == nullptr)
            return false;
        const TSeasonDays& s = *Day.Seasons;
        const int begins = Rule.Month == 3 ? s.Spring : Rule.Month == 6 ? s.Summer : Rule.Month == 9 ? s.Autumn : s.Winter;
        return Day.Number == begins;
    }
    }
    return false;
}

std::optional<TStatutoryHoliday> StatutoryHolidayOn(int Code, int Day, int Year)
{
    for (const THolidayRow& row : HolidayTable)
        if (row.Code == Code && HolidayDay(row.Holiday, Year) == Day)
            return row.Holiday;
    return std::nullopt;
}

} // namespace

std::string_view HolidayCodeName(int Code)
{
    if (Code > 0)
        for (const THolidayRow& row : HolidayTable)
            if (row.Code == Code)
                return row.Name;
    if (Code != 0)
        for (const TSpecialDay& row : SpecialDays)
            if (row.Code == Code)
                return row.Name;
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
    const TYearMonthDay date = DecodeYearMonthDay(Date);
    if (date.Year < 1900)
        return 0;
    TSeasonDays seasons {};
    if (SeasonDays == nullptr && SeasonDaysOfYear(date.Year, seasons))
        SeasonDays = &seasons;
    const TDay day { date, int(Trunc(Date)), EasterSundayDay(date.Year), SeasonDays };
    int code = 0;
    // The law is asked only for a holiday on the day.
    for (const THolidayRow& row : HolidayTable)
        if (Outranks(row.Code, code) && FallsOn(row, day) && Holds(row.Holiday, State, date.Year))
            code = row.Code;
    for (const TSpecialDay& row : SpecialDays)
        if (Outranks(row.Code, code) && FallsOn(row, day))
            code = row.Code;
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
    const auto land = BundeslandOf(State);
    if (y == 0 || !land)
        return false;
    const auto holiday = StatutoryHolidayOn(Code, int(Trunc(Date)), y);
    return holiday && HoldsIn(*holiday, *land, y) && IsRegional(*holiday, *land);
}
