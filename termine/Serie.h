// The expansion of one series: its instances inside a span from DTSTART,
// RRULE, RDATE and EXDATE, with its changed instances (RECURRENCE-ID, also
// RANGE=THISANDFUTURE), within the limits of Termin.h; and the guards that
// keep libical's iterator from rules it would search for years. For the
// sources of termine/ only.
#pragma once

#include "IcalRaii.h"
#include "Termin.h"
#include "Zeitzonen.h"

#include <libical/ical.h>

#include <map>
#include <string>

namespace detail {

// The RRULE as text ("FREQ=WEEKLY;BYDAY=MO").
[[nodiscard]] std::string RegelText(icalproperty* P);
// Rules whose next instance can lie a year of steps away, or never come
// (FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30): libical's iterator would search
// for it inside one call, up to the year 2582. They are not expanded.
[[nodiscard]] bool RegelAuswertbar(const icalrecurrencetype& R);

// One VEVENT's times.
struct TZeiten {
    icaltimetype Start {}; // with zone
    bool Ganztaegig = false;
    int Tage = 1; // whole-day: number of days covered
    std::chrono::seconds Dauer { 0 }; // timed: the exact part of the length
    int NominaleTage = 0; // timed, from DURATION: weeks and days, each a day on the wall clock (RFC 5545, 3.3.6)

    // The end of an instance that begins at Beginn: the nominal days added on
    // the wall clock of the start's zone (a day across a change to summer time
    // is 23 hours), then the exact part.
    [[nodiscard]] TInstant EndeAb(TInstant Beginn) const
    {
        if (NominaleTage == 0)
            return Beginn + Dauer;
        const icaltimezone* zone = icaltime_is_utc(Start) ? UtcZone() : Start.zone;
        const std::int64_t wand = WandSekunden(WandzeitIn(Beginn, zone)) + std::int64_t { NominaleTage } * 86400;
        return TInstant { std::chrono::seconds { UtcSekundenVonWandzeit(zone, wand) } } + Dauer;
    }
    // At least as long as any instance, for widening a span.
    [[nodiscard]] std::chrono::seconds Laengste() const
    {
        return Dauer + std::chrono::seconds { std::chrono::days { NominaleTage } } + std::chrono::hours { 3 };
    }
};

[[nodiscard]] TZeiten ZeitenVon(icalcomponent* C, icalcomponent* Wurzel);

// The instance touches S (one without length: starts inside it).
[[nodiscard]] bool Ueberlappt(const TInstanz& I, const TSpanne& S);

// Fills I (but Uid, Wiederholung, Zeitzone, RecurrenceId, Abweichend) from
// the VEVENT C of the VCALENDAR Wurzel, its times Z, starting at Start.
void InstanzFuellen(icalcomponent* C, icalcomponent* Wurzel, const TZeiten& Z, const icaltimetype& Start, TInstanz& I);
// Appends the instances of the series Master (with its changed instances
// Abweichungen, by key) that overlap Spanne, at most MaxInstanzenJeSerie and
// Uebrig (counted down); a rule not expanded or a limit reached is noted in
// Abfrage (Gekuerzt, Hinweise). The changed instances themselves are not appended.
void SerieEntfalten(const std::string& Uid, const std::map<std::string, icalcomponent*>& Abweichungen,
    icalcomponent* Master, icalcomponent* Wurzel, const TSpanne& Spanne, TAbfrage& Abfrage, std::size_t& Uebrig);

} // namespace detail
