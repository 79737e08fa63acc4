// Time zones and times of the files: the zone a TZID names (the file's own
// VTIMEZONE, libical's built-in zones by IANA name, Windows names, names with
// a vendor prefix), and the conversions between libical's times, instants,
// dates and the keys of instances. For the sources of termine/ only.
#pragma once

#include "Termin.h"

#include <libical/ical.h>

#include <cstdint>
#include <string>

namespace detail {

inline constexpr const char* BerlinTzid = "Europe/Berlin";

// Forgets the zones found for the TZIDs of a VCALENDAR (ZoneNachName): to be
// called whenever a VCALENDAR is changed or freed.
void ZonenVergessen();
// The zone Tzid names in the VCALENDAR Wurzel (may be nullptr): its own
// VTIMEZONE first, as RFC 5545 says, then libical's zones by IANA name,
// Windows names as Outlook and Exchange write them, and IANA names after a
// vendor's prefix ("/mozilla.org/20050126_1/Europe/Berlin"); nullptr for an
// unknown one.
[[nodiscard]] icaltimezone* ZoneNachName(icalcomponent* Wurzel, const std::string& Tzid);
// The TZID parameter of a property, empty when it has none.
[[nodiscard]] std::string TzidVon(icalproperty* P);
// A property's time with its zone: UTC, a resolved TZID, or none (floating
// or a date). Unknown TZIDs read as floating.
[[nodiscard]] icaltimetype MitZone(icaltimetype T, icalproperty* P, icalcomponent* Wurzel);

[[nodiscard]] std::chrono::sys_days DatumVon(const icaltimetype& T);
[[nodiscard]] icaltimetype IcalDatum(std::chrono::sys_days Tag);
// The instant of a time (a date: 00:00 German time; floating: German time).
[[nodiscard]] TInstant InstantVon(const icaltimetype& T);
// The wall clock of an instant in a zone (none: German time, for floating series).
[[nodiscard]] icaltimetype WandzeitIn(TInstant Zeitpunkt, const icaltimezone* Zone);
// The same wall clock without its zone.
[[nodiscard]] icaltimetype Schwebend(icaltimetype T);
// A time's wall clock as seconds, for steps on the wall clock as libical takes them.
[[nodiscard]] std::int64_t WandSekunden(const icaltimetype& T);
// "20261218T133000Z"
[[nodiscard]] std::string UtcText(TInstant Zeitpunkt);
// The key of an instance in its series (TInstanz::RecurrenceId).
[[nodiscard]] std::string Schluessel(const icaltimetype& T);
// The same as a number: days of a date, UTC seconds of a time.
[[nodiscard]] std::int64_t SchluesselZahl(const icaltimetype& T);
// A time of the years 1 to 9999 that libical holds valid.
[[nodiscard]] bool ZeitGueltig(const icaltimetype& T);

} // namespace detail
