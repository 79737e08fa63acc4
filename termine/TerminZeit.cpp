#include "TerminZeit.h"

#include "IcalRaii.h"

#include <cstdio>

icaltimezone* BerlinZone()
{
    static icaltimezone* const zone = [] {
        // libical reports errors through a global; they must never abort.
        icalerror_set_errors_are_fatal(0);
        return icaltimezone_get_builtin_timezone("Europe/Berlin");
    }();
    return zone;
}

icaltimezone* UtcZone() { return icaltimezone_get_utc_timezone(); }

namespace {

icaltimetype IcalAusInstant(TInstant Zeitpunkt, icaltimezone* Zone)
{
    return icaltime_from_timet_with_zone(static_cast<time_t>(Zeitpunkt.time_since_epoch().count()), 0, Zone);
}

std::chrono::sys_days Datum(const icaltimetype& T)
{
    using namespace std::chrono;
    return sys_days { year { T.year } / month { static_cast<unsigned>(T.month) } / day { static_cast<unsigned>(T.day) } };
}

} // namespace

TBerlinZeit BerlinZeit(TInstant Zeitpunkt)
{
    icaltimezone* zone = BerlinZone();
    icaltimetype t = IcalAusInstant(Zeitpunkt, zone);
    int sommer = 0;
    const int offset = icaltimezone_get_utc_offset(zone, &t, &sommer); // seconds
    return { Datum(t), t.hour, t.minute, t.second, offset / 60 };
}

TInstant AusBerlinZeit(std::chrono::sys_days Tag, int Stunde, int Minute, int Sekunde)
{
    using namespace std::chrono;
    // The wall clock read as UTC, moved back by each offset Germany has had
    // (180: 1945 and 1947; 0: before 1893); the earliest instant that reads
    // back as this wall clock wins, which is summer time in the autumn hour.
    const sys_seconds wand = Tag + hours { Stunde } + minutes { Minute } + seconds { Sekunde };
    for (const int versatz : { 180, 120, 60, 0 }) {
        const sys_seconds kandidat = wand - minutes { versatz };
        const TBerlinZeit z = BerlinZeit(kandidat);
        if (z.Datum == Tag && z.Stunde == Stunde && z.Minute == Minute && z.Sekunde == Sekunde)
            return kandidat;
    }
    // Skipped in spring: the offset before the change.
    return wand - minutes { BerlinZeit(wand - hours { 3 }).VersatzMinuten };
}

TInstant BerlinTagesbeginn(std::chrono::sys_days Tag) { return AusBerlinZeit(Tag, 0, 0); }

TSpanne BerlinTag(std::chrono::sys_days Tag)
{
    return { BerlinTagesbeginn(Tag), BerlinTagesbeginn(Tag + std::chrono::days { 1 }) };
}

std::chrono::sys_days BerlinDatum(TInstant Zeitpunkt) { return BerlinZeit(Zeitpunkt).Datum; }

std::string Iso8601Datum(std::chrono::sys_days Tag)
{
    const std::chrono::year_month_day d { Tag };
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
        static_cast<unsigned>(d.day()));
    return text;
}

std::string Iso8601Berlin(TInstant Zeitpunkt)
{
    const TBerlinZeit z = BerlinZeit(Zeitpunkt);
    const int v = z.VersatzMinuten < 0 ? -z.VersatzMinuten : z.VersatzMinuten;
    char text[48];
    std::snprintf(text, sizeof text, "T%02d:%02d:%02d%c%02d:%02d", z.Stunde, z.Minute, z.Sekunde,
        z.VersatzMinuten < 0 ? '-' : '+', v / 60, v % 60);
    return Iso8601Datum(z.Datum) + text;
}
