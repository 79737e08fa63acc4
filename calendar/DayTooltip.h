// The text shown when the pointer rests on a day: the long date, the holiday
// or special day, and what the day means for the chosen state by law.
#pragma once

#include "CalendarTypes.h"
#include "DateServices.h"

#include <string>

// Lines separated by '\n': "Mittwoch, 24. Dezember 2025", then the name of
// the holiday or special day (Code as the calendar's holiday code), then
// "gesetzlicher Feiertag in <Land>", "gesetzlicher Feiertag in Teilen von
// <Land>" or "kein gesetzlicher Feiertag", then "markiert" for a marked day.
std::string DayTooltip(TGermanState State, TDateTime Date, int Code, bool Marked);

// The same facts on one line, as a screen reader speaks a day:
// "Mittwoch, 24. Dezember 2025, Heiligabend, kein gesetzlicher Feiertag".
std::string DaySpokenText(TGermanState State, TDateTime Date, int Code, bool Marked);

// Display name of a state ("Nordrhein-Westfalen"); "allen Ländern" for gsNone.
std::string StateDisplayName(TGermanState State);
