#include "Zeitzonen.h"

#include "IcalRaii.h"
#include "IcalTeile.h"
#include "TerminZeit.h"

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string_view>

using namespace std::chrono;

namespace detail {

namespace {

// Windows zone names as Outlook and Exchange write them, to IANA names
// (Unicode CLDR, common/supplemental/windowsZones.xml, territory "001").
struct TWindowsZone {
    std::string_view Windows;
    std::string_view Iana;
};
// clang-format off
constexpr std::array WindowsZonen {
    TWindowsZone { "W. Europe Standard Time", "Europe/Berlin" },
    TWindowsZone { "Romance Standard Time", "Europe/Paris" },
    TWindowsZone { "Central Europe Standard Time", "Europe/Budapest" },
    TWindowsZone { "Central European Standard Time", "Europe/Warsaw" },
    TWindowsZone { "GMT Standard Time", "Europe/London" },
    TWindowsZone { "Greenwich Standard Time", "Atlantic/Reykjavik" },
    TWindowsZone { "E. Europe Standard Time", "Europe/Chisinau" },
    TWindowsZone { "FLE Standard Time", "Europe/Kiev" },
    TWindowsZone { "GTB Standard Time", "Europe/Bucharest" },
    TWindowsZone { "Russian Standard Time", "Europe/Moscow" },
    TWindowsZone { "Turkey Standard Time", "Europe/Istanbul" },
    TWindowsZone { "Eastern Standard Time", "America/New_York" },
    TWindowsZone { "Central Standard Time", "America/Chicago" },
    TWindowsZone { "Mountain Standard Time", "America/Denver" },
    TWindowsZone { "Pacific Standard Time", "America/Los_Angeles" },
    TWindowsZone { "China Standard Time", "Asia/Shanghai" },
    TWindowsZone { "Tokyo Standard Time", "Asia/Tokyo" },
    TWindowsZone { "India Standard Time", "Asia/Calcutta" },
    TWindowsZone { "AUS Eastern Standard Time", "Australia/Sydney" },
    TWindowsZone { "UTC", "UTC" },
};
// clang-format on

// A VTIMEZONE libical can expand without running away: its rules yearly,
// its start after 1600, not too many RDATEs.
bool ZoneBrauchbar(icalcomponent* Vtimezone)
{
    int rdates = 0;
    for (icalcomponent* teil : Teile(Vtimezone, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind art = icalcomponent_isa(teil);
        if (art != ICAL_XSTANDARD_COMPONENT && art != ICAL_XDAYLIGHT_COMPONENT)
            continue;
        icalproperty* start = icalcomponent_get_first_property(teil, ICAL_DTSTART_PROPERTY);
        if (!start)
            return false;
        const icaltimetype t = icalproperty_get_dtstart(start);
        if (icaltime_is_null_time(t) || t.year < 1600 || t.year > 9000)
            return false;
        for (icalproperty* p : Eigenschaften(teil, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype r = icalproperty_get_rrule(p);
            if (r.freq != ICAL_YEARLY_RECURRENCE || r.interval != 1)
                return false;
        }
        rdates += static_cast<int>(Eigenschaften(teil, ICAL_RDATE_PROPERTY).size());
        if (rdates > 2000)
            return false;
    }
    return true;
}

icaltimezone* ZoneSuchen(icalcomponent* Wurzel, const std::string& Tzid);

// A file's VTIMEZONE as a zone, built once per thread for each text: phones,
// servers and Outlook write the same definition into every file, and
// building one (its changes since its DTSTART, 1601 in Outlook's) costs about
// a millisecond, far more than reading the rest of the file. At most
// MaxGebauteZonen are kept; beyond that each is built for its file.
struct TZoneFrei {
    void operator()(icaltimezone* Z) const noexcept { icaltimezone_free(Z, 1); }
};
constexpr std::size_t MaxGebauteZonen = 256;
thread_local std::map<std::string, std::unique_ptr<icaltimezone, TZoneFrei>, std::less<>> GebauteZonen;

icaltimezone* GebauteZone(icalcomponent* Vtimezone)
{
    const std::string text = IcalOwnedString(icalcomponent_as_ical_string_r(Vtimezone));
    if (auto it = GebauteZonen.find(text); it != GebauteZonen.end())
        return it->second.get();
    if (GebauteZonen.size() >= MaxGebauteZonen) {
        icalproperty* id = icalcomponent_get_first_property(Vtimezone, ICAL_TZID_PROPERTY);
        icalcomponent* wurzel = icalcomponent_get_parent(Vtimezone);
        return id && wurzel ? icalcomponent_get_timezone(wurzel, icalproperty_get_tzid(id)) : nullptr;
    }
    std::unique_ptr<icaltimezone, TZoneFrei> zone(icaltimezone_new());
    TIcalComponent definition(icalcomponent_new_clone(Vtimezone));
    if (!zone || !definition || !icaltimezone_set_component(zone.get(), definition.get()))
        return nullptr;
    (void)definition.release(); // the zone's now
    return GebauteZonen.emplace(text, std::move(zone)).first->second.get();
}

// The zones found for the TZIDs of one VCALENDAR: finding a VTIMEZONE walks
// every component of the file, which an import of 10,000 events would do for
// every time value. Forgotten whenever a VCALENDAR is changed or freed.
struct TZonenMerk {
    const icalcomponent* Wurzel = nullptr;
    std::map<std::string, icaltimezone*> Zonen;
};
thread_local TZonenMerk ZonenMerk;

} // namespace

void ZonenVergessen()
{
    ZonenMerk.Wurzel = nullptr;
    ZonenMerk.Zonen.clear();
}

icaltimezone* ZoneNachName(icalcomponent* Wurzel, const std::string& Tzid)
{
    if (ZonenMerk.Wurzel != Wurzel) {
        ZonenVergessen();
        ZonenMerk.Wurzel = Wurzel;
    }
    auto it = ZonenMerk.Zonen.find(Tzid);
    if (it == ZonenMerk.Zonen.end())
        it = ZonenMerk.Zonen.emplace(Tzid, ZoneSuchen(Wurzel, Tzid)).first;
    return it->second;
}

namespace {

icaltimezone* ZoneSuchen(icalcomponent* Wurzel, const std::string& Tzid)
{
    if (Wurzel) {
        // The file's own VTIMEZONE first, as RFC 5545 says.
        for (icalcomponent* z : Teile(Wurzel, ICAL_VTIMEZONE_COMPONENT)) {
            icalproperty* id = icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY);
            const char* text = id ? icalproperty_get_tzid(id) : nullptr;
            if (text && Tzid == text) {
                if (!ZoneBrauchbar(z))
                    break;
                if (icaltimezone* zone = GebauteZone(z))
                    return zone;
            }
        }
    }
    if (Tzid == "UTC" || Tzid == "Etc/UTC" || Tzid == "GMT" || Tzid == "Z")
        return UtcZone();
    if (icaltimezone* zone = icaltimezone_get_builtin_timezone(Tzid.c_str()))
        return zone;
    for (const TWindowsZone& w : WindowsZonen)
        if (Tzid == w.Windows)
            return w.Iana == "UTC" ? UtcZone() : icaltimezone_get_builtin_timezone(std::string(w.Iana).c_str());
    // "/mozilla.org/20050126_1/Europe/Berlin", "/citadel.org/.../Europe/Berlin": the IANA name at the end.
    for (std::size_t s = Tzid.find('/'); s != std::string::npos; s = Tzid.find('/', s + 1))
        if (s + 1 < Tzid.size())
            if (icaltimezone* zone = icaltimezone_get_builtin_timezone(Tzid.c_str() + s + 1))
                return zone;
    return nullptr;
}

} // namespace

std::string TzidVon(icalproperty* P)
{
    icalparameter* par = icalproperty_get_first_parameter(P, ICAL_TZID_PARAMETER);
    const char* t = par ? icalparameter_get_tzid(par) : nullptr;
    return t ? std::string(t) : std::string();
}

icaltimetype MitZone(icaltimetype T, icalproperty* P, icalcomponent* Wurzel)
{
    if (T.is_date)
        T.zone = nullptr;
    else if (!icaltime_is_utc(T)) {
        const std::string tzid = TzidVon(P);
        T.zone = tzid.empty() ? nullptr : ZoneNachName(Wurzel, tzid);
    }
    return T;
}

sys_days DatumVon(const icaltimetype& T)
{
    return sys_days { year { T.year } / month { static_cast<unsigned>(T.month) } / day { static_cast<unsigned>(T.day) } };
}

icaltimetype IcalDatum(sys_days Tag)
{
    const year_month_day d { Tag };
    icaltimetype t = icaltime_null_date();
    t.year = static_cast<int>(d.year());
    t.month = static_cast<int>(static_cast<unsigned>(d.month()));
    t.day = static_cast<int>(static_cast<unsigned>(d.day()));
    return t;
}

TInstant InstantVon(const icaltimetype& T)
{
    if (T.is_date)
        return BerlinTagesbeginn(DatumVon(T));
    if (icaltime_is_utc(T))
        return TInstant { seconds { icaltime_as_timet_with_zone(T, UtcZone()) } };
    return TInstant { seconds { UtcSekundenVonWandzeit(T.zone, WandSekunden(T)) } };
}

// The wall clock of an instant in a zone (none: German time, for floating series).
icaltimetype WandzeitIn(TInstant Zeitpunkt, const icaltimezone* Zone)
{
    icaltimetype t = icaltime_from_timet_with_zone(static_cast<time_t>(Zeitpunkt.time_since_epoch().count()), 0,
        Zone ? Zone : BerlinZone());
    t.zone = Zone;
    return t;
}

// The same wall clock without its zone.
icaltimetype Schwebend(icaltimetype T)
{
    T.zone = nullptr;
    return T;
}

std::string UtcText(TInstant Zeitpunkt)
{
    const sys_days tag = floor<days>(Zeitpunkt);
    const year_month_day d { tag };
    const hh_mm_ss<seconds> z { Zeitpunkt - tag };
    char text[48]; // 16 characters and "Z" for the years 0..9999; room for what the compiler cannot rule out
    std::snprintf(text, sizeof text, "%04d%02u%02uT%02ld%02ld%02ldZ", static_cast<int>(d.year()),
        static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()), static_cast<long>(z.hours().count()),
        static_cast<long>(z.minutes().count()), static_cast<long>(z.seconds().count()));
    return text;
}

namespace {

std::string DatumText(sys_days Tag)
{
    const year_month_day d { Tag };
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
        static_cast<unsigned>(d.day()));
    return text;
}

} // namespace

std::string Schluessel(const icaltimetype& T) { return T.is_date ? DatumText(DatumVon(T)) : UtcText(InstantVon(T)); }
// The same as a number: days of a date, UTC seconds of a time.
std::int64_t SchluesselZahl(const icaltimetype& T)
{
    return T.is_date ? static_cast<std::int64_t>(DatumVon(T).time_since_epoch().count())
                     : static_cast<std::int64_t>(InstantVon(T).time_since_epoch().count());
}

bool ZeitGueltig(const icaltimetype& T)
{
    return !icaltime_is_null_time(T) && T.year >= 1 && T.year <= 9999 && T.month >= 1 && T.month <= 12 && T.day >= 1
        && T.day <= 31 && icaltime_is_valid_time(T);
}

std::int64_t WandSekunden(const icaltimetype& T)
{
    return static_cast<std::int64_t>(DatumVon(T).time_since_epoch().count()) * 86400 + T.hour * 3600 + T.minute * 60
        + T.second;
}

} // namespace detail
