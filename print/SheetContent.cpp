/*
 * Builds the contents of the year and month sheets as plain data, without painting. YearSheet and
 * MonthSheet check their range, fetch the state's statutory holidays once for the whole year, and
 * use that list twice: LayOutMonth puts the holidays into the day cells, Listed turns them into
 * the printed list. The regional note is derived from the finished list, so it has to come after
 * it.
 */
#include "SheetContent.h"

#include "DayInfo.h"
#include "DayTooltip.h"
#include "HolidayCodes.h"
#include "HolidayLaw.h"
#include "StateCodes.h"
#include "WZUtils.h"

#include <algorithm>
#include <stdexcept>

namespace {

// A statutory holiday on its day, and whether it holds only in part of the state.
struct THolidayOfSheet {
    TDatedHoliday Dated;
    bool Regional;
};

// The statutory holidays of the state in Year in calendar order; for gsNone
// those that hold in every state.
std::vector<THolidayOfSheet> HolidaysOfSheet(TGermanState State, int Year)
{
    std::vector<THolidayOfSheet> result;
    if (const auto land = BundeslandOf(State)) {
        for (const TDatedHoliday& h : HolidaysOfYear(*land, Year))
            result.push_back({ h, IsRegional(h.Holiday, *land) });
        return result;
    }
    // A holiday that holds in every state is also in the list of any single one, so one state's
    // list, filtered, is enough. None of them can be regional.
    for (const TDatedHoliday& h : HolidaysOfYear(TDEBundesland::BW, Year))
        if (HoldsInEveryState(h.Holiday, Year))
            result.push_back({ h, false });
    return result;
}

std::string HolidayText(const THolidayOfSheet& H)
{
    // The star is the one that RegionalNote explains, and it appears in the cells as well as in
    // the list.
    std::string name(StatutoryHolidayName(H.Dated.Holiday));
    if (H.Regional)
        name += " *";
    return name;
}

// Column of a day in a Monday-first week, 0 = Monday ... 6 = Sunday.
int MondayColumn(int Day)
{
    return IsoWeekday(Day) - 1;
}

// Run by both sheet functions before any date is computed; throws std::out_of_range.
void CheckYear(int Year)
{
    if (Year < SheetFirstYear || Year > SheetLastYear)
        throw std::out_of_range("sheet year outside 1900..2399");
}

TSheetMonth LayOutMonth(TGermanState State, int Year, int Month, const std::vector<THolidayOfSheet>& Holidays,
    const TSeasonDays* Seasons, const std::array<bool, 31>* Marks)
{
    TSheetMonth m;
    m.Year = Year;
    m.Month = Month;
    m.Name = std::string(LongMonthName(Month));
    const int first = DayNumber(Year, Month, 1);
    const int days = DaysOfMonth(Year, Month);
    // Day of the month in the Monday cell of the first row: [-5, 1].
    for (int day = 1 - MondayColumn(first); day <= days; day += 7) {
        // If the month starts on a Wednesday, MondayColumn is 2 and day starts at -1: the columns
        // count -1, 0, 1, and the first two stay padding cells.
        TSheetWeek& week = m.Weeks.emplace_back();
        // Taken from the row's first day inside the month: the Monday, or the 1st when the Monday
        // belongs to the month before.
        week.Week = WeekOfTheYear(first + std::max(day, 1) - 1);
        for (int col = 0; col < 7; ++col) {
            const int d = day + col;
            TSheetCell& cell = week.Days[std::size_t(col)];
            // Set before the skip below, so padding cells carry it too; readers have to test
            // DayOfMonth for 0 first.
            cell.Weekend = col >= 5;
            if (d < 1 || d > days)
                continue;
            const int dayNumber = first + d - 1;
            cell.DayOfMonth = d;
            cell.Marked = Marks != nullptr && (*Marks)[std::size_t(d - 1)];
            // Several holidays can share a day. All are named in the cell, and one that holds
            // statewide is enough to make the mark Holiday instead of Regional.
            bool whole = false;
            for (const THolidayOfSheet& h : Holidays) {
                if (h.Dated.Day != dayNumber)
                    continue;
                cell.Holidays.push_back(HolidayText(h));
                whole = whole || !h.Regional;
            }
            if (!cell.Holidays.empty())
                cell.Mark = whole ? TDayMark::Holiday : TDayMark::Regional;
            // The calendar's code names a special day, or a Sunday it counts
            // among the holidays although no law does (Ostersonntag).
            const int code = GetHolidayCode(State, dayNumber, Seasons);
            // A negative code adds its name even beside a statutory holiday; a positive one only
            // when the cell has none, so that a holiday is not named twice.
            if (code < 0 || (code > 0 && cell.Holidays.empty()))
                cell.SpecialDay = std::string(HolidayCodeName(code));
        }
    }
    return m;
}

// Month 0 lets the whole year through. The order of Holidays is kept.
std::vector<TListedHoliday> Listed(const std::vector<THolidayOfSheet>& Holidays, int Month)
{
    std::vector<TListedHoliday> list;
    for (const THolidayOfSheet& h : Holidays) {
        const int day = h.Dated.Day;
        if (Month != 0 && CivilDate(day).Month != Month)
            continue;
        list.push_back({ day, FormatDateTime("dd.mm.yyyy", day), std::string(ShortDayName(DayOfWeek(day))),
            HolidayText(h), h.Regional });
    }
    return list;
}

std::string RegionalNote(const std::vector<TListedHoliday>& List, const std::string& StateName)
{
    const bool any = std::ranges::any_of(List, [](const TListedHoliday& h) { return h.Regional; });
    return any ? "* gesetzlicher Feiertag nur in Teilen von " + StateName : std::string();
}

std::string Footer(const std::string& StateName)
{
    return "Gesetzliche Feiertage in " + StateName + " · erstellt mit " + ProgramNameAndVersion();
}

} // namespace

std::string ProgramNameAndVersion()
{
    // The two literals are joined at compile time, so KAL_VERSION has to be a macro that expands
    // to a string literal.
    return "Kalender " KAL_VERSION;
}

TYearSheet YearSheet(TGermanState State, int Year)
{
    CheckYear(Year);
    TYearSheet sheet;
    sheet.Year = Year;
    sheet.State = State;
    sheet.Title = "Kalender " + std::to_string(Year);
    sheet.StateName = StateDisplayName(State);
    const std::vector<THolidayOfSheet> holidays = HolidaysOfSheet(State, Year);
    TSeasonDays seasons;
    // Computed once and shared by all twelve months; if it fails, the months are laid out with a
    // null pointer instead.
    const bool haveSeasons = SeasonDaysOfYear(Year, seasons);
    for (int month = 1; month <= 12; ++month)
        sheet.Months[std::size_t(month - 1)]
            = LayOutMonth(State, Year, month, holidays, haveSeasons ? &seasons : nullptr, nullptr);
    sheet.ListTitle = "Gesetzliche Feiertage " + std::to_string(Year) + " in " + sheet.StateName;
    sheet.Holidays = Listed(holidays, 0);
    sheet.RegionalNote = RegionalNote(sheet.Holidays, sheet.StateName);
    sheet.Footer = Footer(sheet.StateName);
    return sheet;
}

// Marks may be null, which leaves every day unmarked; otherwise index 0 stands for the 1st.
TMonthSheet MonthSheet(TGermanState State, int Year, int Month, const std::array<bool, 31>* Marks)
{
    CheckYear(Year);
    if (Month < 1 || Month > 12)
        throw std::out_of_range("sheet month outside 1..12");
    TMonthSheet sheet;
    sheet.State = State;
    sheet.StateName = StateDisplayName(State);
    const std::vector<THolidayOfSheet> holidays = HolidaysOfSheet(State, Year);
    TSeasonDays seasons;
    const bool haveSeasons = SeasonDaysOfYear(Year, seasons);
    sheet.Month = LayOutMonth(State, Year, Month, holidays, haveSeasons ? &seasons : nullptr, Marks);
    // Uses the name that LayOutMonth has filled in, and the list title below is built on this one
    // in turn, so the order matters.
    sheet.Title = sheet.Month.Name + ' ' + std::to_string(Year);
    sheet.ListTitle = "Gesetzliche Feiertage im " + sheet.Title;
    sheet.Holidays = Listed(holidays, Month);
    sheet.RegionalNote = RegionalNote(sheet.Holidays, sheet.StateName);
    sheet.Footer = Footer(sheet.StateName);
    return sheet;
}

std::string SheetFileName(TGermanState State, int Year, int Month)
{
    std::string name = "kalender-" + std::to_string(Year) + '-';
    // The month is padded to two digits, so that names sort in calendar order. June 2026 without a
    // state gives "kalender-2026-06-alle.pdf"; a month outside 1 to 12 is left out, as in
    // "kalender-2026-alle.pdf".
    if (Month >= 1 && Month <= 12) {
        name += Month < 10 ? "0" : "";
        name += std::to_string(Month) + '-';
    }
    const auto land = BundeslandOf(State);
    name += land ? std::string(KuerzelVon(*land)) : std::string("alle");
    return name + ".pdf";
}
