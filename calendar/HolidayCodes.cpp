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
    return Day - (SundayFirstWeekday(Day) - 1);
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

// The Sundays the calendar names among the holidays (codes > 0), then the
// church, folk and astronomical special days (codes < 0).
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

// A set of months, bit m for month m.
using TMonths = std::uint16_t;

// The months of the days First to Last (day numbers).
[[nodiscard]] constexpr TMonths MonthsOf(int First, int Last)
{
    TMonths months = 0;
    for (int day = First; day <= Last; ++day)
        months = TMonths(months | 1U << unsigned(CivilDate(day).Month));
    return months;
}

// The months the day of a rule can fall in, over a common and a leap year:
// Easter Sunday lies from 22 March to 25 April, an anchor's Sunday up to six
// days before it. Day has the rule's month and day, Offset its distance.
enum class TSpan : std::uint8_t { Day, Easter, WeekBefore };
[[nodiscard]] constexpr TMonths PossibleMonths(TSpan Span, int Month, int Day, int Offset)
{
    TMonths months = 0;
    for (const int year : { 2023, 2024 }) {
        const int last = Span == TSpan::Easter ? DayNumber(year, 4, 25) : DayNumber(year, Month, Day);
        const int first = Span == TSpan::Easter ? DayNumber(year, 3, 22) : Span == TSpan::WeekBefore ? last - 6 : last;
        months = TMonths(months | MonthsOf(first + Offset, last + Offset));
    }
    return months;
}

[[nodiscard]] constexpr TMonths PossibleMonths(const TDateRule& Rule)
{
    switch (Rule.Kind) {
    case TDateRuleKind::Fixed:
        return PossibleMonths(TSpan::Day, Rule.Month, Rule.DayOrOffset, 0);
    case TDateRuleKind::Easter:
        return PossibleMonths(TSpan::Easter, 0, 0, Rule.DayOrOffset);
    case TDateRuleKind::WednesdayBefore23November:
        return PossibleMonths(TSpan::WeekBefore, 11, 22, 0);
    }
    return 0;
}

[[nodiscard]] constexpr TMonths PossibleMonths(const TSpecialDay& Rule)
{
    switch (Rule.Anchor) {
    case TAnchor::Fixed:
        return PossibleMonths(TSpan::Day, Rule.Month, Rule.Day, 0);
    case TAnchor::Easter:
        return PossibleMonths(TSpan::Easter, 0, 0, Rule.Offset);
    case TAnchor::Sunday:
        return PossibleMonths(TSpan::WeekBefore, Rule.Month, Rule.Day, Rule.Offset);
    case TAnchor::Muttertag:
        return PossibleMonths(TSpan::WeekBefore, 4, 30, 7) | PossibleMonths(TSpan::WeekBefore, 4, 30, 14);
    case TAnchor::Season:
        break;
    }
    return 0x1FFE; // any month
}

[[nodiscard]] constexpr TMonths PossibleMonths(const THolidayRow& Row)
{
    return PossibleMonths(Row.Date);
}

// The rows of a table whose day can fall in each month, in table order, so
// that a day visits only the rules of its month.
template <std::size_t N> struct TRowsByMonth {
    std::array<std::array<std::uint8_t, N>, 13> Rows {}; // [month][k], k < Count[month]
    std::array<std::uint8_t, 13> Count {};
};

template <typename TRow, std::size_t N>
[[nodiscard]] constexpr TRowsByMonth<N> RowsByMonth(const std::array<TRow, N>& Table)
{
    TRowsByMonth<N> result;
    for (std::size_t i = 0; i < N; ++i) {
        const TMonths months = PossibleMonths(Table.at(i));
        for (std::size_t m = 1; m <= 12; ++m)
            if ((months & 1U << m) != 0)
                result.Rows.at(m).at(result.Count.at(m)++) = std::uint8_t(i);
    }
    return result;
}

constexpr auto HolidaysByMonth = RowsByMonth(HolidayTable);
constexpr auto SpecialDaysByMonth = RowsByMonth(SpecialDays);
static_assert(HolidaysByMonth.Count[11] == 2 && HolidaysByMonth.Rows[11][1] == shBussUndBettag);
static_assert(SpecialDaysByMonth.Count[12] == 11); // four Sundays of Advent, three fixed days, four seasons

// A day and the dates of its year that the rules count from, each computed
// at its first use.
class TDay {
public:
    TDay(int Year, int Month, int Day, int Number, const TSeasonDays* Seasons)
        : FYear(Year)
        , FMonth(Month)
        , FDay(Day)
        , FNumber(Number)
        , FSeasons(Seasons)
    {
    }

    [[nodiscard]] bool Is(int Month, int Day) const { return Month == FMonth && Day == FDay; }
    [[nodiscard]] bool Is(int Number) const { return Number == FNumber; }
    [[nodiscard]] int Year() const { return FYear; }
    [[nodiscard]] int Month() const { return FMonth; }
    // Days from Easter Sunday to the day.
    [[nodiscard]] int AfterEaster() { return FNumber - Easter(); }
    [[nodiscard]] int Easter()
    {
        if (FEaster == 0)
            FEaster = EasterSundayDay(FYear);
        return FEaster;
    }
    // The Sunday on or before Month and Day of the year.
    [[nodiscard]] int SundayOnOrBefore(int Month, int Day)
    {
        if (Month != FAnchorMonth || Day != FAnchorDay) {
            FAnchorMonth = Month;
            FAnchorDay = Day;
            FAnchorSunday = ::SundayOnOrBefore(DayNumber(FYear, Month, Day));
        }
        return FAnchorSunday;
    }
    [[nodiscard]] const TSeasonDays* Seasons() const { return FSeasons; }

private:
    int FYear;
    int FMonth;
    int FDay;
    int FNumber; // day number
    const TSeasonDays* FSeasons; // nullptr: no season days known
    int FEaster = 0; // day number of Easter Sunday; 0 until asked
    int FAnchorMonth = 0; // the last anchor asked for and its Sunday
    int FAnchorDay = 0;
    int FAnchorSunday = 0;
};

[[nodiscard]] bool FallsOn(const THolidayRow& Row, TDay& Day)
{
    switch (Row.Date.Kind) {
    case TDateRuleKind::Fixed:
        return Day.Is(Row.Date.Month, Row.Date.DayOrOffset);
    case TDateRuleKind::Easter:
        return Day.AfterEaster() == Row.Date.DayOrOffset;
    case TDateRuleKind::WednesdayBefore23November:
        return Day.Month() == 11 && Day.Is(HolidayDay(Row.Holiday, Day.Year()));
    }
    return false;
}

[[nodiscard]] bool FallsOn(const TSpecialDay& Rule, TDay& Day)
{
    switch (Rule.Anchor) {
    case TAnchor::Fixed:
        return Day.Is(Rule.Month, Rule.Day);
    case TAnchor::Easter:
        return Day.AfterEaster() == Rule.Offset;
    case TAnchor::Sunday:
        return Day.Is(Day.SundayOnOrBefore(Rule.Month, Rule.Day) + Rule.Offset);
    case TAnchor::Muttertag: {
        const int second = Day.SundayOnOrBefore(4, 30) + 14;
        return Day.Is(second == Day.Easter() + 49 ? second - 7 : second);
    }
    case TAnchor::Season: {
        const TSeasonDays* s = Day.Seasons();
        if (s == nullptr)
            return false;
        return Day.Is(Rule.Month == 3 ? s->Spring
                : Rule.Month == 6     ? s->Summer
                : Rule.Month == 9     ? s->Autumn
                                      : s->Winter);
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
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(Date, y, m, d);
    if (y < HolidayFirstYear)
        return 0;
    TSeasonDays seasons {};
    if (SeasonDays == nullptr && SeasonDaysOfYear(y, seasons))
        SeasonDays = &seasons;
    TDay day(y, m, d, int(Trunc(Date)), SeasonDays);
    // A public holiday or named Sunday wins, the higher code of two; the law
    // is asked only for a holiday on the day.
    int code = 0;
    for (std::size_t k = 0; k < HolidaysByMonth.Count[m]; ++k) {
        const THolidayRow& row = HolidayTable[HolidaysByMonth.Rows[m][k]];
        if (row.Code > code && FallsOn(row, day) && Holds(row.Holiday, State, y))
            code = row.Code;
    }
    const auto& special = SpecialDaysByMonth.Rows[m];
    const std::size_t count = SpecialDaysByMonth.Count[m];
    for (std::size_t k = 0; k < count && SpecialDays[special[k]].Code > 0; ++k) {
        const TSpecialDay& row = SpecialDays[special[k]];
        if (row.Code > code && FallsOn(row, day))
            code = row.Code;
    }
    if (code > 0)
        return code;
    // Of two special days the later row wins.
    for (std::size_t k = count; k-- > 0 && SpecialDays[special[k]].Code < 0;)
        if (FallsOn(SpecialDays[special[k]], day))
            return SpecialDays[special[k]].Code;
    return 0;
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
