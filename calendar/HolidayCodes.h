// The calendar's classification of a day: a public holiday (code > 0), a
// church, folk or astronomical special day (code < 0) or an ordinary day (0).
// The public holidays follow the statutory table of each state and year.
#pragma once

#include "CalendarTypes.h"
#include "DateServices.h"
#include "DayInfo.h"

#include <array>
#include <string_view>

// Names by code; index 0 is empty. Codes 20 to 22 are the holidays of recent law.
// clang-format off
inline constexpr std::array<std::string_view, 23> HolidayNames = {
    "",
    "Neujahr", "Maifeiertag", "Tag der deutschen Einheit", "Allerheiligen", "Totensonntag",
    "Volkstrauertag", "1. Weihnachtstag", "2. Weihnachtstag", "Karfreitag", "Ostersonntag",
    "Ostermontag", "Christi Himmelfahrt", "Pfingstsonntag", "Pfingstmontag", "Fronleichnam",
    "Heilige 3 Könige", "Mariä Himmelfahrt", "Reformationstag", "Buß- und Bettag",
    "Internationaler Frauentag", "Weltkindertag", "Tag der Befreiung",
};
// Names by -code; index 0 is empty.
inline constexpr std::array<std::string_view, 25> SpecialDayNames = {
    "",
    "Mariä Lichtmeß", "Valentinstag", "Weiberfastnacht", "Rosenmontag", "Fastnacht", "Aschermittwoch",
    "Mariä Verkündigung", "Palmsonntag", "Gründonnerstag", "Muttertag", "Peter und Paul", "Mariä Geburt",
    "Erntedankfest", "Mariä Empfängnis", "Silvester", "1. Advent", "2. Advent", "3. Advent", "4. Advent",
    "Heiligabend", "Frühlingsanfang", "Sommmeranfang", "Herbstanfang", "Winteranfang",
};
// clang-format on

// Codes of the Sundays that the calendar names among the holidays although
// no law makes them public holidays.
inline constexpr int hcTotensonntag = 5;
inline constexpr int hcVolkstrauertag = 6;
inline constexpr int hcOstersonntag = 10;
inline constexpr int hcPfingstsonntag = 13;

// Name of a code: HolidayNames for > 0, SpecialDayNames for < 0, empty for 0
// or an unknown code.
std::string_view HolidayCodeName(int Code);

// Easter Sunday of the Gregorian calendar (a Sunday from 22 March to
// 25 April); 0 for a year outside 1583..9999.
TDateTime EasterSunday(int Year);

// Code of the date (its whole day) for the state; 0 before 1900. Public
// holidays follow the statutory table; gsNone has those that hold in every
// state. SeasonDays, when given, are the season days of the date's year and
// make the season beginnings special days; without them the season days of
// that year are computed here.
int GetHolidayCode(TGermanState State, TDateTime Date, const TSeasonDays* SeasonDays = nullptr);

// The public holiday of the code is a statutory holiday of the state on that
// date; false for the Sundays above and for special days. For gsNone, true
// when it holds in every state.
bool IsStatutoryHolidayCode(int Code, TGermanState State, TDateTime Date);
// The statutory holiday of the code on that date holds only in part of the
// state (Fronleichnam in Sachsen and Thüringen, Mariä Himmelfahrt in Bayern).
bool IsRegionalHolidayCode(int Code, TGermanState State, TDateTime Date);
