// The calendar's classification of a day: a public holiday (code > 0), a
// church, folk or astronomical special day (code < 0) or an ordinary day (0).
// The public holidays and their codes and names are the rows of the
// statutory table (HolidayLaw.h); the Sundays the calendar names among them
// (codes 5, 6, 10, 13) and the special days are one table of rules here.
#pragma once

#include "CalendarTypes.h"
#include "DateServices.h"
#include "DayInfo.h"

#include <string_view>

// Codes of the Sundays that the calendar names among the holidays although
// no law makes them public holidays.
inline constexpr int hcTotensonntag = 5;
inline constexpr int hcVolkstrauertag = 6;
inline constexpr int hcOstersonntag = 10;
inline constexpr int hcPfingstsonntag = 13;

// Name of a code ("Neujahr", "Totensonntag", "Heiligabend"); empty for 0 or
// an unknown code.
std::string_view HolidayCodeName(int Code);

// Easter Sunday of the Gregorian calendar (a Sunday from 22 March to
// 25 April); 0 for a year outside 1583..9999.
TDateTime EasterSunday(int Year);

// Code of the date (its whole day) for the state; 0 before 1900. Public
// holidays follow the statutory table; gsNone has those that hold in every
// state. Of two on one day a public holiday or named Sunday wins over a
// special day; of two positive codes the higher wins, of two negative ones
// the lower. SeasonDays, when given, are the season days of the date's year
// and make the season beginnings special days; without them the season days
// of that year are computed here.
int GetHolidayCode(TGermanState State, TDateTime Date, const TSeasonDays* SeasonDays = nullptr);

// The public holiday of the code is a statutory holiday of the state on that
// date; false for the Sundays above and for special days. For gsNone, true
// when it holds in every state.
bool IsStatutoryHolidayCode(int Code, TGermanState State, TDateTime Date);
// The statutory holiday of the code on that date holds only in part of the
// state (Fronleichnam in Sachsen and Thüringen, Mariä Himmelfahrt in Bayern).
bool IsRegionalHolidayCode(int Code, TGermanState State, TDateTime Date);
