// The German texts of a day's information, as the window's day labels show
// them and kalender-cli tag writes them. Plain C++, no Qt.
#pragma once

#include "DateServices.h"
#include "DayInfo.h"

#include <string>

// "Mittwoch, 24. Dezember 2025": the long date of the day labels, the
// tooltips and what a screen reader says of a day.
std::string LongDateText(TDateTime Date);

// One text per day label. A Sun or Moon event the date lacks shows a dash.
struct TDayTexts {
    std::string Date; // "Mittwoch, 21. Juni 2000"
    std::string DayOfYear; // "173. Tag im Jahr"
    std::string WeekOfYear; // "25. Woche im Jahr"
    std::string Holiday; // the name of the holiday or special day; empty for none
    std::string Season; // "Sommer"; empty where the season days are unknown
    std::string Zodiac; // "Sternzeichen: Krebs"
    // "Mondaufgang: 00:17:21 h", "Mondhöchststand: 04:45:31 h", "Monduntergang: —"
    std::string MoonRise, MoonTransit, MoonSet;
    std::string MoonDistance; // "Entfernung zum Mond: 403.720 km"
    std::string MoonPhase; // "Abnehmender Mond"
    // "Sonnenaufgang: 05:11:59 h", "Sonnenhöchststand: 13:31:45 h", "Sonnenuntergang: 21:51:31 h"
    std::string SunRise, SunTransit, SunSet;
    std::string SunDistance; // "Entfernung zur Sonne: 152,03 mio km"
    std::string DayLength; // "Tageslänge: 16:39 h", "Tageslänge: —"
    std::string Twilight; // "Dämmerung: 04:24 – 22:39 h"
    std::string Illumination; // "Beleuchtung: 83 %"
    std::string FullMoon; // "Vollmond: 16.07.2000 15:55 h"
    std::string NewMoon; // "Neumond: 01.07.2000 21:19 h"
    friend bool operator==(const TDayTexts&, const TDayTexts&) = default;
};

// The texts of the information on the day of Date (civil times as German
// civil time, distances in km).
TDayTexts DayTexts(TDateTime Date, const TDayFacts& Facts, const TMoonData& Moon, const TSunData& Sun);
