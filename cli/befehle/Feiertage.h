// kalender-cli feiertage: the year's list of holidays and memorial days as
// the window shows it, or the statutory holidays as an iCalendar file.
#pragma once

#include "HolidayLaw.h"

#include <string>
#include <vector>

// The lines of TFeiertag::FeiertagsListe for the state and year.
std::vector<std::string> FeiertagsListe(TDEBundesland Land, int Jahr);
