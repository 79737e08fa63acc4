// kalender-cli jahr: the year overview with week numbers and holidays, or
// one JSON record per day.
#pragma once

#include "DateServices.h"
#include "HolidayLaw.h"

#include <string>

// Twelve months in four rows of three, Monday first, with ISO week numbers;
// public holidays (IstFeiertag) marked with '*' after the day, or in bold red
// with Farbe, where Heute is also shown inverted; then the year's holidays.
std::string JahresUebersicht(TDEBundesland Land, int Jahr, TDateTime Heute, bool Farbe);
// One JSON record per day of the year (see the help text of jahr).
std::string JahrJson(TDEBundesland Land, int Jahr);
