#include "TerminZeit.h"

#include "IcalRaii.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

// German offsets change only at whole hours of UTC since 1900 (and at most a
// few times a year): the offset of each UTC hour is remembered, direct-mapped.
int VersatzSekunden(TInstant Zeitpunkt)
{
    const std::int64_t t = Zeitpunkt.time_since_epoch().count();
    const std::int64_t stunde = t >= 0 ? t / 3600 : (t - 3599) / 3600;
    struct TEintrag {
        std::int64_t Stunde = INT64_MIN;
        int Versatz = 0;
    };
    thread_local std::array<TEintrag, 4096> merk {};
    TEintrag& e = merk[static_cast<std::size_t>(stunde) & 4095];
    constexpr std::int64_t ab1900 = -2208988800; // 1900-01-01T00:00:00Z
    if (e.Stunde == stunde && t >= ab1900)
        return e.Versatz;
    icaltimezone* zone = BerlinZone();
    icaltimetype u = icaltime_from_timet_with_zone(static_cast<time_t>(t), 0, UtcZone());
    int sommer = 0;
    const int versatz = icaltimezone_get_utc_offset_of_utc_time(zone, &u, &sommer);
    if (t >= ab1900)
        e = { stunde, versatz };
    return versatz;
}

} // namespace

TBerlinZeit BerlinZeit(TInstant Zeitpunkt)
{
    using namespace std::chrono;
    const int versatz = VersatzSekunden(Zeitpunkt);
    const sys_seconds wand = Zeitpunkt + seconds { versatz };
    const sys_days tag = floor<days>(wand);
    const hh_mm_ss<seconds> z { wand - tag };
    return { tag, static_cast<int>(z.hours().count()), static_cast<int>(z.minutes().count()),
        static_cast<int>(z.seconds().count()), versatz / 60 };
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
    // An offset of no whole hour (local mean time, +0:53:28, before 1893):
    // moved back by the offset in seconds that the zone has there.
    for (const sys_seconds probe : { wand - hours { 3 }, wand }) {
        const TBerlinZeit p = BerlinZeit(probe);
        const sys_seconds probeWand = p.Datum + hours { p.Stunde } + minutes { p.Minute } + seconds { p.Sekunde };
        const sys_seconds kandidat = wand - (probeWand - probe);
        const TBerlinZeit z = BerlinZeit(kandidat);
        if (z.Datum == Tag && z.Stunde == Stunde && z.Minute == Minute && z.Sekunde == Sekunde)
            return kandidat;
    }
    // Skipped in spring: the offset before the change.
    return wand - minutes { BerlinZeit(wand - hours { 3 }).VersatzMinuten };
}

std::int64_t UtcSekundenVonWandzeit(const icaltimezone* Zone, std::int64_t WandSekunden)
{
    using namespace std::chrono;
    const sys_seconds wand { seconds { WandSekunden } };
    if (!Zone || Zone == BerlinZone()) {
        const sys_days tag = floor<days>(wand);
        const hh_mm_ss<seconds> z { wand - tag };
        return AusBerlinZeit(tag, static_cast<int>(z.hours().count()), static_cast<int>(z.minutes().count()),
            static_cast<int>(z.seconds().count()))
            .time_since_epoch()
            .count();
    }
    auto* zone = const_cast<icaltimezone*>(Zone); // libical's API takes no const zone
    const auto versatz = [zone](std::int64_t Utc) {
        icaltimetype u = icaltime_from_timet_with_zone(static_cast<time_t>(Utc), 0, UtcZone());
        int sommer = 0;
        return static_cast<std::int64_t>(icaltimezone_get_utc_offset_of_utc_time(zone, &u, &sommer));
    };
    // The offsets a day before and a day after: a change lies between them, or none.
    const std::int64_t vorher = versatz(WandSekunden - 86400);
    const std::int64_t nachher = versatz(WandSekunden + 86400);
    std::int64_t best = INT64_MAX;
    for (const std::int64_t v : { vorher, nachher }) {
        const std::int64_t kandidat = WandSekunden - v;
        if (versatz(kandidat) == v)
            best = std::min(best, kandidat); // the earlier of two: the first occurrence
    }
    return best != INT64_MAX ? best : WandSekunden - vorher; // skipped: the offset before the change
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
