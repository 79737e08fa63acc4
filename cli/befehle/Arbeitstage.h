// kalender-cli arbeitstage: the work days and free days of a span of days,
// counted as the year panel counts them, or with --monate month by month.
#pragma once

#include "Arbeitsplan.h"
#include "Befehl.h"
#include "DateServices.h"
#include "HolidayLaw.h"

#include <string>
#include <string_view>

// The span Von..Bis (whole days) counted as the year panel counts it
// (start and end given).
struct TSpannenZahlen {
    TDEBundesland Land = StandardLand;
    TDateTime Von = 0, Bis = 0;
    int Arbeitstage = 0;
    int FreieTage = 0;
    int Tage = 0;
    // After 2399, where no holidays are known, the text says "nach 2399"
    // and JSON null.
    TDateTime NaechsterArbeitstag = 0;
    TDateTime NaechsterFreierTag = 0;
};
TSpannenZahlen ZaehleSpanne(TDEBundesland Land, TDateTime Von, TDateTime Bis);
std::string SpanneText(const TSpannenZahlen& Spanne);
std::string SpanneJson(const TSpannenZahlen& Spanne);

// --monate

// "1" (a whole work day), "0.5" or "0,5" (half a day), "0" (free).
THeiligabendSilvester HalbtageAusText(std::string_view Text);
// The month table of the days Von..Bis (whole days; EEingabe when Bis
// lies before Von).
TArbeitsplan MonatsPlan(TDEBundesland Land, TDateTime Von, TDateTime Bis, THeiligabendSilvester Halbtage);
// {"land","bundesland","von","bis","halbtage","monate":[{"monat":"2026-01",
// "arbeitstage","werktage","freie_tage","feiertage_mo_fr","brueckentage",
// "kalendertage"}...],"summe":{the same without "monat"}}; counts are whole
// numbers, with a decimal only where half days give one.
std::string MonatsTabelleJson(const TArbeitsplan& Plan);
