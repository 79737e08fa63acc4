// kalender-cli tag: what the window shows for a day, as text or JSON, for a
// state's described point or a place of the user's.
#pragma once

#include "Befehl.h"
#include "CliJson.h"
#include "DateServices.h"
#include "DayInfo.h"
#include "HolidayLaw.h"
#include "Standort.h"

#include <optional>
#include <string>

// What the window shows for a day, for the described point of the state (or
// the place given) and the day at 00:00: the day's facts (DayOfYear,
// WeekOfYear, HolidayCode, HolidayName, SeasonIndex, ZodiacIndex) and the
// Moon and the Sun, as DayInformation gives them.
struct TTagesDaten : TDayFacts {
    TDEBundesland Land = StandardLand;
    std::optional<TStandort> Ort; // none: the state's described point
    TDateTime Datum = 0;
    double BreiteNord = 0; // deg
    double LaengeOst = 0; // deg, east positive
    int UtcOffsetStunden = 1; // German civil time - UT on that day
    bool IstFeiertag = false; // the holiday component's test
    TMoonData Mond;
    TSunData Sonne;
};
TTagesDaten TagesDaten(TDEBundesland Land, TDateTime Datum, const std::optional<TStandort>& Ort = std::nullopt);
std::string TagText(const TTagesDaten& Tag);
TJson TagJsonWert(const TTagesDaten& Tag);
std::string TagJson(const TTagesDaten& Tag);
