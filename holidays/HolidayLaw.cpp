#include "HolidayLaw.h"

#include <algorithm>

namespace {

static_assert(law_table::Rows.back().Holiday == shWeihnachtstag2);

[[nodiscard]] constexpr std::size_t Index(TStatutoryHoliday Holiday)
{
    return static_cast<std::size_t>(Holiday);
}

[[nodiscard]] bool RowHolds(const TLawRow& Row, TDEBundesland State, int Year)
{
    return (Row.States & StateBit(State)) != 0 && Year >= Row.FirstYear && Year <= Row.LastYear;
}

} // namespace

TCivilDate GregorianEaster(int Year)
{
    // Gauss's Easter rule for the Gregorian calendar with the secular
    // corrections in Lichtenberg's form (Schriftenreihe der PTB, 1997).
    const int K = Year / 100; // century
    const int M = 15 + (3 * K + 3) / 4 - (8 * K + 13) / 25; // secular moon shift; 24 for 1900..2099
    const int S = 2 - (3 * K + 3) / 4; // secular sun shift
    const int A = Year % 19; // [0, 18] golden number - 1
    const int D = (19 * A + M) % 30; // [0, 29] seed of the first full moon
    const int R = (D + A / 11) / 29; // [0, 1] calendrical correction
    const int OG = 21 + D - R; // [21, 50] Easter full moon, day of March
    const int SZ = 7 - (Year + Year / 4 + S) % 7; // [1, 7] first Sunday of March
    const int OE = 7 - (OG - SZ) % 7; // [1, 7] distance to the next Sunday
    const int OS = OG + OE; // [22, 56] Easter Sunday, day of March
    return OS <= 31 ? TCivilDate { Year, 3, OS } : TCivilDate { Year, 4, OS - 31 };
}

int EasterSundayDay(int Year)
{
    const TCivilDate Easter = GregorianEaster(Year);
    return DayNumber(Easter.Year, Easter.Month, Easter.Day);
}

int HolidayDay(TStatutoryHoliday Holiday, int Year)
{
    const TDateRule& Rule = HolidayRow(Holiday).Date;
    switch (Rule.Kind) {
    case TDateRuleKind::Fixed:
        return DayNumber(Year, Rule.Month, Rule.DayOrOffset);
    case TDateRuleKind::Easter:
        return EasterSundayDay(Year) + Rule.DayOrOffset;
    case TDateRuleKind::WednesdayBefore23November: {
        const int November23 = DayNumber(Year, 11, 23);
        // Go back 1 to 7 days to the Wednesday (ISO 3) before.
        const int Back = IsoWeekday(November23) - 3; // [-2, 4]
        return November23 - (Back <= 0 ? Back + 7 : Back);
    }
    }
    return 0;
}

bool HoldsIn(TStatutoryHoliday Holiday, TDEBundesland State, int Year)
{
    return std::ranges::any_of(
        StatutoryLaw, [&](const TLawRow& Row) { return Row.Holiday == Holiday && RowHolds(Row, State, Year); });
}

bool HoldsInEveryState(TStatutoryHoliday Holiday, int Year)
{
    return std::ranges::all_of(
        StateTable, [&](const TStateRow& Row) { return HoldsIn(Holiday, Row.Land, Year); });
}

bool IsRegional(TStatutoryHoliday Holiday, TDEBundesland State)
{
    return std::ranges::any_of(StatutoryLaw, [&](const TLawRow& Row) {
        return Row.Holiday == Holiday && Row.Regional && (Row.States & StateBit(State)) != 0;
    });
}

TYearHolidays HolidaysOfYear(TDEBundesland State, int Year)
{
    std::array<bool, StatutoryHolidayCount> Holds {};
    for (const TLawRow& Row : StatutoryLaw)
        if (RowHolds(Row, State, Year))
            Holds.at(Index(Row.Holiday)) = true;

    const int Easter = EasterSundayDay(Year);
    TYearHolidays Result;
    for (std::size_t H = 0; H < StatutoryHolidayCount; ++H) {
        if (!Holds.at(H))
            continue;
        const auto Holiday = static_cast<TStatutoryHoliday>(H);
        const TDateRule& Rule = HolidayTable.at(H).Date;
        const int Day = Rule.Kind == TDateRuleKind::Easter ? Easter + Rule.DayOrOffset : HolidayDay(Holiday, Year);
        // Insertion by date; equal dates keep the order of the enumeration.
        std::size_t At = Result.Count;
        while (At > 0 && Result.Entries.at(At - 1).Day > Day) {
            Result.Entries.at(At) = Result.Entries.at(At - 1);
            --At;
        }
        Result.Entries.at(At) = { Day, Holiday };
        ++Result.Count;
    }
    return Result;
}

bool IsStatutoryHoliday(TDEBundesland State, int Day)
{
    return std::ranges::any_of(
        HolidaysOfYear(State, CivilDate(Day).Year), [Day](const TDatedHoliday& Entry) { return Entry.Day == Day; });
}
