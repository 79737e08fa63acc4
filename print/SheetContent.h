// What the printed sheets show, decided without Qt: the year sheet (twelve
// months with ISO weeks, the state's public holidays marked, the list of the
// year's holidays) and the month sheet (one month, large, with the names of
// the holidays, special days and marks in its cells). The painting in
// PrintSheets draws exactly this, on paper, in a PDF or on the screen.
//
// The public holidays are those of the statutory table (HolidayLaw), the
// same days the year panel and the holiday test count; the special days and
// the named Sundays come from the calendar's holiday codes.
#pragma once

#include "CalendarTypes.h"
#include "DayNumber.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// How a day is marked on the sheets.
enum class TDayMark : std::uint8_t {
    None,
    Holiday, // a public holiday of the whole state
    Regional, // a public holiday only in part of the state
};

// One cell of a week row, Monday first.
struct TSheetCell {
    int DayOfMonth = 0; // [1, 31]; 0: the cell belongs to another month
    bool Weekend = false; // Saturday or Sunday
    TDayMark Mark = TDayMark::None;
    bool Marked = false; // a day the user marked in the calendar
    std::vector<std::string> Holidays; // names of its public holidays; regional ones end in " *"
    std::string SpecialDay; // a special day or named Sunday ("Ostersonntag", "1. Advent"); may be empty
    std::vector<std::string> Appointments; // the user's, as short lines ("14:30 Zahnarzt"); filled by the caller
};

struct TSheetWeek {
    int Week = 0; // ISO 8601 week number [1, 53]
    std::array<TSheetCell, 7> Days;
};

struct TSheetMonth {
    int Year = 0;
    int Month = 0; // [1, 12]
    std::string Name; // "Juni"
    std::vector<TSheetWeek> Weeks; // [4, 6] rows, Monday to Sunday
};

// One line of a holiday list: "04.06.2026", "Do", "Fronleichnam".
struct TListedHoliday {
    int Day = 0; // day number
    std::string Date; // dd.MM.yyyy
    std::string Weekday; // two letters
    std::string Name; // regional ones end in " *"
    bool Regional = false;
};

struct TYearSheet {
    int Year = 0;
    TGermanState State = gsNone;
    std::string Title; // "Kalender 2026"
    std::string StateName; // "Bayern"
    std::array<TSheetMonth, 12> Months;
    std::string ListTitle; // "Gesetzliche Feiertage 2026 in Bayern"
    std::vector<TListedHoliday> Holidays; // in calendar order
    std::string RegionalNote; // empty when no holiday is regional
    std::string Footer;
};

struct TMonthSheet {
    TGermanState State = gsNone;
    std::string Title; // "Juni 2026"
    std::string StateName;
    TSheetMonth Month;
    std::string ListTitle; // "Gesetzliche Feiertage im Juni 2026"
    std::vector<TListedHoliday> Holidays; // those of the month
    std::string RegionalNote;
    std::string Footer;
};

// The program's name and version, as the sheets' footer and the PDF's creator give it.
std::string ProgramNameAndVersion();

// Years the sheets cover: the holiday component's range.
inline constexpr int SheetFirstYear = HolidayFirstYear;
inline constexpr int SheetLastYear = HolidayLastYear;

// The year sheet of a state (gsNone: the holidays that hold in every state).
// Year must lie in SheetFirstYear..SheetLastYear, else std::out_of_range.
TYearSheet YearSheet(TGermanState State, int Year);
// The month sheet; Marks, when given, are the marked days 1..31 of the month
// (index 0 is day 1). Month outside 1..12 or a year outside the range:
// std::out_of_range.
TMonthSheet MonthSheet(TGermanState State, int Year, int Month, const std::array<bool, 31>* Marks = nullptr);

// The file name the window suggests: "kalender-2026-BY.pdf" for a year,
// "kalender-2026-06-BY.pdf" for a month (Month 0: the year); "alle" for gsNone.
std::string SheetFileName(TGermanState State, int Year, int Month = 0);
