// The work-day planner: for one state and a span of days, the counts of each
// month and of the whole span (Arbeitstage, Werktage, freie Tage, holidays on
// Monday to Friday) and the bridge days with what taking each off gives.
// Plain C++, no Qt, no clock; day numbers as in HolidayLaw.h.
//
// The days are classified as TFeiertag classifies them: a work day is a
// Monday to Friday that is no statutory holiday of the state, a free day a
// Saturday, a Sunday or a holiday. With the rule hsArbeitstag the totals are
// TFeiertag's Arbeitstage and FreieTage of the same span.
#pragma once

#include "HolidayLaw.h"

#include <cstdint>
#include <string_view>
#include <vector>

// What 24 and 31 December count as where they fall on a work day (Werktag):
// by law a whole work day; some employers give half of it or all of it off.
enum THeiligabendSilvester : std::uint8_t {
    hsArbeitstag, // a whole work day (the law, TFeiertag's counts)
    hsHalberTag, // half a work day, half a free day
    hsFrei, // a free day
};

// The share of a work day that 24 and 31 December count as: 1, 0.5 or 0.
[[nodiscard]] constexpr double Arbeitsanteil(THeiligabendSilvester Regel)
{
    return Regel == hsArbeitstag ? 1.0 : Regel == hsHalberTag ? 0.5 : 0.0;
}

// "Arbeitstag", "halber Tag", "frei" (UTF-8).
[[nodiscard]] std::string_view RegelName(THeiligabendSilvester Regel);

// The first and the last day the planner counts: 1900-01-01 and 2399-12-31,
// the years of TFeiertag.
inline constexpr int PlanErsterTag = HolidayFirstDay;
inline constexpr int PlanLetzterTag = HolidayLastDay;

// Counts of a month (the part of it inside the span) or of the whole span.
// Arbeitstage, Werktage and FreieTage are whole numbers, or end in .5 with
// hsHalberTag; every value is exact in a double.
struct TPlanWerte {
    int Kalendertage = 0; // the days counted
    double Arbeitstage = 0; // Monday to Friday, no holiday; 24/31 Dec by the rule
    double Werktage = 0; // Monday to Saturday, no holiday; 24/31 Dec by the rule
    double FreieTage = 0; // Kalendertage - Arbeitstage: Saturdays, Sundays, holidays (and 24/31 Dec by the rule)
    int FeiertageMoFr = 0; // holidays on Monday to Friday: the work days they cost
    int Brueckentage = 0; // bridge days (see TBrueckentag)
    friend bool operator==(const TPlanWerte&, const TPlanWerte&) = default;
};

struct TPlanMonat {
    int Jahr;
    int Monat; // [1, 12]
    int ErsterTag; // day numbers of the month's first and last day inside the span
    int LetzterTag;
    TPlanWerte Werte;
};

// A bridge day (Brückentag): a work day of a run of one or two consecutive
// work days that has a free day on both sides, such as the Friday after
// Christi Himmelfahrt, the Monday before a holiday on Tuesday, or Thursday
// and Friday after Neujahr on a Wednesday. Taking the run off joins the free
// days on both sides into one stretch. Runs and stretches may reach into the
// neighbouring years; beyond 1900..2399 the statutory table still holds.
// 24 and 31 December are work days here whatever the rule: the rule shapes
// only the counts.
struct TBrueckentag {
    int Tag; // day number
    int Urlaubstage; // [1, 2]: the work days of its run, the leave it takes
    int FreieTage; // the consecutive free days that taking the run off gives, the run included
    int FreiVon; // day numbers of the first and the last day of that stretch
    int FreiBis;
    friend bool operator==(const TBrueckentag&, const TBrueckentag&) = default;
};

struct TArbeitsplan {
    TDEBundesland Land = TDEBundesland::BW;
    int VonTag = 0; // the span, both days included; empty when BisTag < VonTag
    int BisTag = -1;
    THeiligabendSilvester Regel = hsArbeitstag;
    std::vector<TPlanMonat> Monate; // every month the span touches, in order
    TPlanWerte Summe; // the sums of Monate
    std::vector<TBrueckentag> Brueckentage; // the bridge days inside the span, in order
};

// The plan of the days VonTag..BisTag (day numbers, both included) for the
// state. A span with BisTag < VonTag is empty (no months, all counts 0).
// Throws std::out_of_range when a day of a non-empty span lies outside
// PlanErsterTag..PlanLetzterTag. About 1 µs per month (make bench).
[[nodiscard]] TArbeitsplan ErstelleArbeitsplan(
    TDEBundesland Land, int VonTag, int BisTag, THeiligabendSilvester Regel = hsArbeitstag);

// The bridge days of one year (1900..2399) of the state, in order.
[[nodiscard]] std::vector<TBrueckentag> Brueckentage(TDEBundesland Land, int Jahr);
