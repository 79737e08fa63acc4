// German civil time (Europe/Berlin) for appointments: the one conversion
// between instants and the wall clock the user reads, from libical's zone
// data (the system's tzdata), so that it is right across every change to and
// from summer time, in every year the zone data covers (1970 to 2037 with
// rules beyond, as libical extends them).
#pragma once

#include "Termin.h"

#include <string>
#include <string_view>

// A wall-clock time in Germany.
struct TBerlinZeit {
    std::chrono::sys_days Datum {};
    int Stunde = 0; // [0, 23]
    int Minute = 0; // [0, 59]
    int Sekunde = 0; // [0, 59]
    int VersatzMinuten = 60; // offset from UTC: 60 (MEZ) or 120 (MESZ)
    friend bool operator==(const TBerlinZeit&, const TBerlinZeit&) = default;
};

[[nodiscard]] TBerlinZeit BerlinZeit(TInstant Zeitpunkt);
// The instant of a German wall-clock time. In the hour skipped in spring the
// time is read with the winter offset (02:30 -> 03:30 MESZ); in the hour
// repeated in autumn the first one (summer time) is taken.
[[nodiscard]] TInstant AusBerlinZeit(std::chrono::sys_days Datum, int Stunde, int Minute, int Sekunde = 0);
// 00:00 German time of a day, and the span of that day (23, 24 or 25 hours).
[[nodiscard]] TInstant BerlinTagesbeginn(std::chrono::sys_days Datum);
[[nodiscard]] TSpanne BerlinTag(std::chrono::sys_days Datum);
// The German date of an instant.
[[nodiscard]] std::chrono::sys_days BerlinDatum(TInstant Zeitpunkt);

// ISO 8601 with the German offset: "2026-12-18T14:30:00+01:00".
[[nodiscard]] std::string Iso8601Berlin(TInstant Zeitpunkt);
// ISO 8601 date: "2026-12-18".
[[nodiscard]] std::string Iso8601Datum(std::chrono::sys_days Datum);

// The calendar's day numbers (platform/DayNumber.h, 1899-12-30 = 0) and dates.
[[nodiscard]] constexpr std::chrono::sys_days DatumAusTagNummer(int Tag)
{
    return std::chrono::sys_days { std::chrono::days { Tag - 25569 } };
}
[[nodiscard]] constexpr int TagNummer(std::chrono::sys_days Datum)
{
    return static_cast<int>(Datum.time_since_epoch().count()) + 25569;
}
