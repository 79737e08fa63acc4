#include "KalenderDatei.h"

#include "IcalRaii.h"
#include "TerminZeit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

using namespace std::chrono;

namespace {

constexpr const char* ProduktId = "-//Kalender//Termine//DE";
constexpr const char* BerlinTzid = "Europe/Berlin";

// The children of a component, collected first: libical keeps one iteration
// position per component, which a nested walk over the same one would move.
std::vector<icalcomponent*> Teile(icalcomponent* C, icalcomponent_kind Art)
{
    std::vector<icalcomponent*> out;
    for (icalcomponent* k = icalcomponent_get_first_component(C, Art); k; k = icalcomponent_get_next_component(C, Art))
        out.push_back(k);
    return out;
}

std::vector<icalproperty*> Eigenschaften(icalcomponent* C, icalproperty_kind Art)
{
    std::vector<icalproperty*> out;
    for (icalproperty* p = icalcomponent_get_first_property(C, Art); p; p = icalcomponent_get_next_property(C, Art))
        out.push_back(p);
    return out;
}

// ---------------------------------------------------------------------------
// Checks before libical sees a text: size, binary bytes, line length,
// nesting, BEGIN/END balance. Returns the first problem; records the line of
// each VEVENT directly under the VCALENDAR.
struct TZeilenbild {
    std::vector<int> EreignisZeilen; // line of each top-level BEGIN:VEVENT, in order
    std::size_t AbschneidenBei = std::string_view::npos; // import: cut here, the rest was a cut-off event
    int AbgeschnittenAb = 0; // line of that cut-off event
};

bool IstName(std::string_view Zeile, std::string_view Name)
{
    if (Zeile.size() < Name.size())
        return false;
    for (std::size_t i = 0; i < Name.size(); ++i) {
        char c = Zeile[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != Name[i])
            return false;
    }
    return true;
}

std::string Grossbuchstaben(std::string_view Text)
{
    std::string out(Text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
        out.pop_back();
    return out;
}

bool Vorpruefung(std::string_view Text, TZeilenbild& Bild, TLesefehler& Fehler, bool Tolerant)
{
    if (Text.size() > MaxDateiBytes) {
        Fehler = { 1,
            "Die Datei ist zu groß (" + std::to_string(Text.size() >> 20) + " MB, höchstens "
                + std::to_string(MaxDateiBytes >> 20) + " MB)." };
        return false;
    }
    std::vector<std::pair<std::string, int>> offen; // component name, line
    std::size_t pos = 0;
    int zeile = 0;
    std::size_t logisch = 0; // length of the unfolded line so far
    bool begonnen = false;
    std::size_t ereignisAnfang = 0;
    while (pos < Text.size()) {
        const std::size_t ende = Text.find('\n', pos);
        const std::size_t stop = ende == std::string_view::npos ? Text.size() : ende;
        std::string_view z = Text.substr(pos, stop - pos);
        const std::size_t zeilenAnfang = pos;
        pos = ende == std::string_view::npos ? Text.size() : ende + 1;
        ++zeile;
        if (!z.empty() && z.back() == '\r')
            z.remove_suffix(1);
        if (z.find('\0') != std::string_view::npos) {
            Fehler = { zeile, "Die Datei enthält Binärdaten und ist keine iCalendar-Datei." };
            return false;
        }
        const bool fortsetzung = !z.empty() && (z[0] == ' ' || z[0] == '\t');
        logisch = fortsetzung ? logisch + z.size() : z.size();
        if (logisch > MaxZeilenBytes) {
            Fehler = { zeile, "Die Zeile ist zu lang (mehr als " + std::to_string(MaxZeilenBytes >> 20) + " MB)." };
            return false;
        }
        if (fortsetzung || z.empty())
            continue;
        if (!begonnen) {
            if (!IstName(z, "BEGIN:VCALENDAR")) {
                Fehler = { zeile, "Die Datei beginnt nicht mit BEGIN:VCALENDAR und ist keine iCalendar-Datei." };
                return false;
            }
            begonnen = true;
        }
        if (IstName(z, "BEGIN:")) {
            const std::string name = Grossbuchstaben(z.substr(6));
            if (offen.size() >= static_cast<std::size_t>(MaxVerschachtelung)) {
                Fehler = { zeile, "Die Bestandteile sind zu tief ineinander verschachtelt." };
                return false;
            }
            if (offen.size() == 1 && name == "VEVENT") {
                Bild.EreignisZeilen.push_back(zeile);
                ereignisAnfang = zeilenAnfang;
            }
            offen.emplace_back(name, zeile);
        } else if (IstName(z, "END:")) {
            const std::string name = Grossbuchstaben(z.substr(4));
            if (offen.empty() || offen.back().first != name) {
                Fehler = { zeile,
                    offen.empty() ? "END:" + name + " ohne passendes BEGIN."
                                  : "END:" + name + " passt nicht zu BEGIN:" + offen.back().first + " in Zeile "
                            + std::to_string(offen.back().second) + "." };
                return false;
            }
            offen.pop_back();
            if (offen.empty())
                break; // the first VCALENDAR is read; what follows is ignored
        }
    }
    if (!begonnen) {
        Fehler = { 1, "Die Datei ist leer." };
        return false;
    }
    if (!offen.empty()) {
        if (Tolerant && offen.size() >= 2 && offen[1].first == "VEVENT") {
            Bild.AbschneidenBei = ereignisAnfang;
            Bild.AbgeschnittenAb = offen[1].second;
            Bild.EreignisZeilen.pop_back();
            return true;
        }
        Fehler = { offen.back().second,
            "Die Datei endet mitten in " + offen.back().first + " (begonnen in Zeile "
                + std::to_string(offen.back().second) + "); sie ist unvollständig." };
        return false;
    }
    return true;
}

// An empty value ("LOCATION:", "DESCRIPTION:", as many exporters write them)
// says nothing; libical puts an X-LIC-ERROR property in its place ("No value
// for LOCATION property"). Those are dropped, so the property is left out, as
// RFC 5545 allows for every optional one, and a file that holds such a line
// from an earlier program is mended with its next write.
bool LeererWert(icalproperty* P)
{
    // The error type as libical sets it, or as it reads back from a file (an X- parameter then).
    bool wertfehler = false;
    for (icalparameter* a = icalproperty_get_first_parameter(P, ICAL_ANY_PARAMETER); a;
         a = icalproperty_get_next_parameter(P, ICAL_ANY_PARAMETER)) {
        const char* text = icalparameter_as_ical_string(a);
        wertfehler = wertfehler || (text && std::strcmp(text, "X-LIC-ERRORTYPE=VALUE-PARSE-ERROR") == 0);
    }
    if (!wertfehler)
        return false;
    const char* text = icalproperty_get_xlicerror(P);
    return text && std::strncmp(text, "No value for ", 13) == 0;
}

void LeereWerteVergessen(icalcomponent* C)
{
    std::vector<icalproperty*> weg;
    for (icalproperty* p : Eigenschaften(C, ICAL_XLICERROR_PROPERTY))
        if (LeererWert(p))
            weg.push_back(p);
    for (icalproperty* p : weg) {
        icalcomponent_remove_property(C, p);
        icalproperty_free(p);
    }
    for (icalcomponent* k : Teile(C, ICAL_ANY_COMPONENT))
        LeereWerteVergessen(k);
}

// The first X-LIC-ERROR libical left, as a line of Text and a German
// reason. libical writes "Can't parse as DATE-TIME value in DTEND property.
// Removing entire property: morgen" for a value it cannot read, and "Got a
// data line, but could not find a property name or component begin tag: FOO"
// for a line without a name; the line is the first of Text that carries it.
icalproperty* ErsterFehlerIn(icalcomponent* C)
{
    if (icalproperty* p = icalcomponent_get_first_property(C, ICAL_XLICERROR_PROPERTY))
        return p;
    for (icalcomponent* k : Teile(C, ICAL_ANY_COMPONENT))
        if (icalproperty* p = ErsterFehlerIn(k))
            return p;
    return nullptr;
}

TLesefehler ErsterFehler(icalcomponent* Wurzel, std::string_view Text)
{
    icalproperty* fehler = ErsterFehlerIn(Wurzel);
    const std::string meldung = fehler && icalproperty_get_xlicerror(fehler) ? icalproperty_get_xlicerror(fehler) : "";
    std::string name, wert;
    if (const std::size_t e = meldung.find(" property. Removing entire property: "); e != std::string::npos) {
        const std::size_t n = meldung.rfind(' ', e - 1);
        name = meldung.substr(n == std::string::npos ? 0 : n + 1, e - (n == std::string::npos ? 0 : n + 1));
        wert = meldung.substr(e + std::string_view(" property. Removing entire property: ").size());
    } else if (const std::size_t t = meldung.rfind("component begin tag: "); t != std::string::npos)
        wert = meldung.substr(t + std::string_view("component begin tag: ").size());
    // The logical lines (folds joined) with the number of their first line.
    int zeile = 0, gefunden = 0;
    std::string logisch;
    int logischAb = 0;
    auto pruefe = [&] {
        if (gefunden || logisch.empty())
            return;
        const bool nameGleich = name.empty() || (IstName(logisch, Grossbuchstaben(name))
            && logisch.size() > name.size() && (logisch[name.size()] == ':' || logisch[name.size()] == ';'));
        if (nameGleich && (wert.empty() || logisch.ends_with(wert)))
            gefunden = logischAb;
    };
    for (std::size_t pos = 0; pos < Text.size() && !gefunden;) {
        std::size_t ende = Text.find('\n', pos);
        if (ende == std::string_view::npos)
            ende = Text.size();
        std::string_view z = Text.substr(pos, ende - pos);
        pos = ende + 1;
        ++zeile;
        if (!z.empty() && z.back() == '\r')
            z.remove_suffix(1);
        if (!z.empty() && (z[0] == ' ' || z[0] == '\t'))
            logisch.append(z.substr(1));
        else {
            pruefe();
            logisch = std::string(z);
            logischAb = zeile;
        }
    }
    pruefe();
    std::string grund = !name.empty() ? "„" + name + "“ hat keinen lesbaren Wert"
        : !wert.empty()              ? "die Zeile ist keine Eigenschaft"
                                     : "ein Teil ist nicht lesbar";
    if (!wert.empty())
        grund += ": „" + wert.substr(0, 80) + "“";
    return { gefunden ? gefunden : 1, grund };
}

// ---------------------------------------------------------------------------
// Zones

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

std::string TzidVon(icalproperty* P)
{
    icalparameter* par = icalproperty_get_first_parameter(P, ICAL_TZID_PARAMETER);
    const char* t = par ? icalparameter_get_tzid(par) : nullptr;
    return t ? std::string(t) : std::string();
}

// A property's time with its zone: UTC, a resolved TZID, or none (floating
// or a date). Unknown TZIDs read as floating.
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

std::int64_t WandSekunden(const icaltimetype& T);

// The instant of a time (a date: 00:00 German time; floating: German time).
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

std::string DatumText(sys_days Tag)
{
    const year_month_day d { Tag };
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
        static_cast<unsigned>(d.day()));
    return text;
}

// The key of an instance in its series (TInstanz::RecurrenceId).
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

std::string TextWert(icalcomponent* C, icalproperty_kind Art)
{
    icalproperty* p = icalcomponent_get_first_property(C, Art);
    if (!p)
        return {};
    const char* t = icalvalue_as_ical_string(icalproperty_get_value(p));
    if (Art == ICAL_SUMMARY_PROPERTY || Art == ICAL_LOCATION_PROPERTY || Art == ICAL_DESCRIPTION_PROPERTY
        || Art == ICAL_UID_PROPERTY) {
        const icalvalue* v = icalproperty_get_value(p);
        t = v && icalvalue_isa(v) == ICAL_TEXT_VALUE ? icalvalue_get_text(v) : icalproperty_get_value_as_string(p);
    }
    return t ? std::string(t) : std::string();
}

std::string UidVon(icalcomponent* C) { return TextWert(C, ICAL_UID_PROPERTY); }

std::string RegelText(icalproperty* P)
{
    icalrecurrencetype r = icalproperty_get_rrule(P);
    return IcalOwnedString(icalrecurrencetype_as_string_r(&r));
}

// Rules whose next instance can lie a year of steps away, or never come
// (FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30): libical's iterator would search
// for it inside one call, up to the year 2582. They are not expanded.
bool RegelAuswertbar(const icalrecurrencetype& R)
{
    const auto hat = [](const short* Liste) { return Liste[0] != ICAL_RECURRENCE_ARRAY_MAX; };
    const bool tagesteile = hat(R.by_month_day) || hat(R.by_year_day) || hat(R.by_week_no) || hat(R.by_month);
    switch (R.freq) {
    case ICAL_SECONDLY_RECURRENCE: // only a plain step: anything else is searched second by second
        return !tagesteile && !hat(R.by_day) && !hat(R.by_hour) && !hat(R.by_minute) && !hat(R.by_second)
            && !hat(R.by_set_pos);
    case ICAL_MINUTELY_RECURRENCE:
    case ICAL_HOURLY_RECURRENCE:
        return !tagesteile;
    case ICAL_NO_RECURRENCE:
        return false;
    default:
        return R.interval >= 1;
    }
}

// BYMONTHDAY values none of the BYMONTH months has (30 February): the rule
// never matches, and libical would search for a match up to the year 2582.
bool Unerfuellbar(const icalrecurrencetype& R)
{
    if (R.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX || R.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX)
        return false;
    constexpr int laengen[] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    for (int m = 0; m < ICAL_BY_MONTH_SIZE && R.by_month[m] != ICAL_RECURRENCE_ARRAY_MAX; ++m) {
        const int monat = icalrecurrencetype_month_month(R.by_month[m]);
        if (monat < 1 || monat > 12)
            continue;
        for (int d = 0; d < ICAL_BY_MONTHDAY_SIZE && R.by_month_day[d] != ICAL_RECURRENCE_ARRAY_MAX; ++d)
            if (R.by_month_day[d] != 0 && std::abs(R.by_month_day[d]) <= laengen[monat - 1])
                return false;
    }
    return true;
}

// A COUNT over a plain step (no BY parts, SECONDLY to WEEKLY) as the UNTIL
// it amounts to, so that the iterator can jump to the span instead of
// walking every instance from DTSTART (libical jumps only without COUNT).
std::int64_t SchrittSekunden(const icalrecurrencetype& R);
sys_days DatumVon(const icaltimetype& T);

void ZaehlungAlsEnde(icalrecurrencetype& R, const icaltimetype& Start)
{
    const std::int64_t schritt = SchrittSekunden(R);
    if (R.count <= 0 || schritt == 0)
        return;
    const std::int64_t spanne = static_cast<std::int64_t>(R.count - 1) * schritt;
    const std::int64_t tage = spanne / 86400;
    if (tage > 3'000'000) // beyond the year 9999: no end
        R.until = icaltime_null_time();
    else {
        icaltimetype ende = Start;
        icaltime_adjust(&ende, static_cast<int>(tage), 0, 0, static_cast<int>(spanne % 86400));
        R.until = ende;
    }
    R.count = 0;
}

// The seconds of one step of a rule without BY parts (SECONDLY to WEEKLY), else 0.
std::int64_t SchrittSekunden(const icalrecurrencetype& R)
{
    const auto leer = [](const short* Liste) { return Liste[0] == ICAL_RECURRENCE_ARRAY_MAX; };
    if (!(leer(R.by_second) && leer(R.by_minute) && leer(R.by_hour) && leer(R.by_day) && leer(R.by_month_day)
            && leer(R.by_year_day) && leer(R.by_week_no) && leer(R.by_month) && leer(R.by_set_pos)))
        return 0;
    const std::int64_t intervall = std::max<std::int64_t>(R.interval, 1);
    switch (R.freq) {
    case ICAL_SECONDLY_RECURRENCE: return intervall;
    case ICAL_MINUTELY_RECURRENCE: return 60 * intervall;
    case ICAL_HOURLY_RECURRENCE: return 3600 * intervall;
    case ICAL_DAILY_RECURRENCE: return 86400 * intervall;
    case ICAL_WEEKLY_RECURRENCE: return 7 * 86400 * intervall;
    default: return 0;
    }
}

// A time's wall clock as seconds, for steps on the wall clock as libical takes them.
std::int64_t WandSekunden(const icaltimetype& T)
{
    return static_cast<std::int64_t>(DatumVon(T).time_since_epoch().count()) * 86400 + T.hour * 3600 + T.minute * 60
        + T.second;
}

// ---------------------------------------------------------------------------
// One VEVENT's times.
struct TZeiten {
    icaltimetype Start {}; // with zone
    bool Ganztaegig = false;
    int Tage = 1; // whole-day: number of days covered
    seconds Dauer { 0 }; // timed: the exact part of the length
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
        return TInstant { seconds { UtcSekundenVonWandzeit(zone, wand) } } + Dauer;
    }
    // At least as long as any instance, for widening a span.
    [[nodiscard]] seconds Laengste() const { return Dauer + seconds { days { NominaleTage } } + hours { 3 }; }
};

TZeiten ZeitenVon(icalcomponent* C, icalcomponent* Wurzel)
{
    TZeiten z;
    icalproperty* ps = icalcomponent_get_first_property(C, ICAL_DTSTART_PROPERTY);
    z.Start = MitZone(icalproperty_get_dtstart(ps), ps, Wurzel);
    z.Ganztaegig = z.Start.is_date != 0;
    const TInstant beginn = InstantVon(z.Start);
    icalproperty* pe = icalcomponent_get_first_property(C, ICAL_DTEND_PROPERTY);
    icalproperty* pd = icalcomponent_get_first_property(C, ICAL_DURATION_PROPERTY);
    if (pe) {
        const icaltimetype e = MitZone(icalproperty_get_dtend(pe), pe, Wurzel);
        if (ZeitGueltig(e)) {
            if (z.Ganztaegig)
                z.Tage = static_cast<int>(std::clamp<long>((DatumVon(e) - DatumVon(z.Start)).count(), 1, 366 * 100));
            else
                z.Dauer = std::max(seconds { 0 }, InstantVon(e) - beginn);
        }
    } else if (pd) {
        const icaldurationtype d = icalproperty_get_duration(pd);
        if (!icaldurationtype_is_bad_duration(d) && !d.is_neg) {
            const long tage = std::min<long>(static_cast<long>(d.weeks) * 7L + static_cast<long>(d.days), 366L * 100);
            const long s = static_cast<long>(d.hours) * 3600L + static_cast<long>(d.minutes) * 60L
                + static_cast<long>(d.seconds);
            if (z.Ganztaegig)
                z.Tage = static_cast<int>(std::clamp<long>(tage + s / 86400, 1, 366 * 100));
            else {
                z.NominaleTage = static_cast<int>(tage);
                z.Dauer = seconds { std::min<long>(s, 366L * 100 * 86400) };
            }
        }
    }
    return z;
}

bool Ueberlappt(const TInstanz& I, const TSpanne& S)
{
    if (I.Beginn >= S.Bis)
        return false;
    return I.Ende > S.Von || (I.Ende == I.Beginn && I.Beginn >= S.Von);
}

} // namespace

// ---------------------------------------------------------------------------
struct TKalenderDatei::TImpl {
    ~TImpl() { ZonenVergessen(); }
    TIcalComponent Wurzel;
    bool Verlustfrei = true;
    std::optional<TLesefehler> Unlesbar;
    // Per UID its master VEVENTs and its RECURRENCE-ID overrides.
    struct TGruppe {
        std::vector<icalcomponent*> Serien;
        std::map<std::string, icalcomponent*> Abweichungen; // by key (Schluessel)
    };
    std::vector<std::pair<std::string, TGruppe>> Gruppen;

    TGruppe* Gruppe(const std::string& Uid)
    {
        const auto it = GruppeNr.find(Uid);
        return it == GruppeNr.end() ? nullptr : &Gruppen[it->second].second;
    }
    std::unordered_map<std::string, std::size_t> GruppeNr; // uid -> index in Gruppen
    std::vector<icalcomponent*> Zonenteile; // the VTIMEZONEs

    void Ordnen()
    {
        ZonenVergessen();
        Gruppen.clear();
        GruppeNr.clear();
        Zonenteile = Teile(Wurzel.get(), ICAL_VTIMEZONE_COMPONENT);
        for (icalcomponent* c : Teile(Wurzel.get(), ICAL_VEVENT_COMPONENT)) {
            const std::string uid = UidVon(c);
            TGruppe* g = Gruppe(uid);
            if (!g) {
                GruppeNr.emplace(uid, Gruppen.size());
                g = &Gruppen.emplace_back(uid, TGruppe {}).second;
            }
            if (icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
                g->Abweichungen.emplace(
                    Schluessel(MitZone(icalproperty_get_recurrenceid(rid), rid, Wurzel.get())), c);
            else
                g->Serien.push_back(c);
        }
    }
    void Instanz(icalcomponent* C, const TZeiten& Z, const icaltimetype& Start, TInstanz& I) const;
    void Serie(const std::string& Uid, const TGruppe& G, icalcomponent* Master, const TSpanne& Spanne,
        TAbfrage& Abfrage, std::size_t& Uebrig) const;
};

TKalenderDatei::TKalenderDatei(std::unique_ptr<TImpl> Impl)
    : FImpl(std::move(Impl))
{
}
TKalenderDatei::TKalenderDatei(TKalenderDatei&&) noexcept = default;
TKalenderDatei& TKalenderDatei::operator=(TKalenderDatei&&) noexcept = default;
TKalenderDatei::~TKalenderDatei() = default;

std::optional<TKalenderDatei> TKalenderDatei::Lesen(std::string_view Text, TLesefehler& Fehler)
{
    return LesenTolerant(Text, Fehler, nullptr);
}

std::optional<TKalenderDatei> TKalenderDatei::LesenTolerant(
    std::string_view Text, TLesefehler& Fehler, std::vector<TLesefehler>* Ereignisfehler)
{
    (void)BerlinZone(); // sets libical's errors to be non-fatal
    TZeilenbild bild;
    if (!Vorpruefung(Text, bild, Fehler, Ereignisfehler != nullptr))
        return std::nullopt;
    std::string text(Text.substr(0, bild.AbschneidenBei));
    if (bild.AbschneidenBei != std::string_view::npos) {
        text += "END:VCALENDAR\r\n";
        Ereignisfehler->push_back({ bild.AbgeschnittenAb, "Die Datei endet mitten in diesem Termin." });
    }
    TIcalComponent wurzel(icalparser_parse_string(text.c_str()));
    if (wurzel && icalcomponent_isa(wurzel.get()) == ICAL_XROOT_COMPONENT) {
        // Several top-level components: the first VCALENDAR.
        icalcomponent* erste = icalcomponent_get_first_component(wurzel.get(), ICAL_VCALENDAR_COMPONENT);
        if (erste) {
            icalcomponent_remove_component(wurzel.get(), erste);
            wurzel.reset(erste);
        } else
            wurzel.reset();
    }
    if (!wurzel || icalcomponent_isa(wurzel.get()) != ICAL_VCALENDAR_COMPONENT) {
        Fehler = { 1, "Die Datei ist keine lesbare iCalendar-Datei." };
        return std::nullopt;
    }
    auto impl = std::make_unique<TImpl>();
    impl->Wurzel = std::move(wurzel);
    LeereWerteVergessen(impl->Wurzel.get());
    impl->Verlustfrei = icalcomponent_count_errors(impl->Wurzel.get()) == 0;
    if (!impl->Verlustfrei)
        impl->Unlesbar = ErsterFehler(impl->Wurzel.get(), text);

    // Each top-level VEVENT: UID, a valid DTSTART, a readable RRULE.
    std::vector<icalcomponent*> schlecht;
    int nummer = 0;
    for (icalcomponent* c : Teile(impl->Wurzel.get(), ICAL_VEVENT_COMPONENT)) {
        const std::size_t n = static_cast<std::size_t>(nummer++);
        const int zeile = n < bild.EreignisZeilen.size() ? bild.EreignisZeilen[n] : 1;
        std::string grund;
        icalproperty* start = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
        if (UidVon(c).empty())
            grund = "Der Termin hat keine UID.";
        else if (!start || !ZeitGueltig(icalproperty_get_dtstart(start)))
            grund = "Der Termin hat keinen gültigen Beginn (DTSTART).";
        else {
            for (icalproperty* r : Eigenschaften(c, ICAL_RRULE_PROPERTY))
                if (icalproperty_get_rrule(r).freq == ICAL_NO_RECURRENCE)
                    grund = "Die Wiederholungsregel (RRULE) ist ungültig.";
            if (icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
                if (!ZeitGueltig(icalproperty_get_recurrenceid(rid)))
                    grund = "Die RECURRENCE-ID ist ungültig.";
        }
        if (grund.empty())
            continue;
        if (!Ereignisfehler) {
            Fehler = { zeile, grund };
            return std::nullopt;
        }
        Ereignisfehler->push_back({ zeile, grund });
        schlecht.push_back(c);
    }
    for (icalcomponent* c : schlecht) {
        icalcomponent_remove_component(impl->Wurzel.get(), c);
        icalcomponent_free(c);
    }
    if (nummer == 0) {
        Fehler = { 1, "Die Datei enthält keinen Termin (VEVENT)." };
        return std::nullopt;
    }
    impl->Ordnen();
    return TKalenderDatei(std::move(impl));
}

std::string TKalenderDatei::Text() const { return IcalOwnedString(icalcomponent_as_ical_string_r(FImpl->Wurzel.get())); }

bool TKalenderDatei::Verlustfrei() const { return FImpl->Verlustfrei; }

std::optional<TLesefehler> TKalenderDatei::Unlesbar() const { return FImpl->Unlesbar; }

std::vector<std::string> TKalenderDatei::Uids() const
{
    std::vector<std::string> out;
    for (const auto& [uid, g] : FImpl->Gruppen)
        out.push_back(uid);
    return out;
}

bool TKalenderDatei::Wiederholt(const std::string& Uid) const
{
    const TImpl::TGruppe* g = FImpl->Gruppe(Uid);
    if (!g)
        return false;
    for (icalcomponent* c : g->Serien)
        if (icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY)
            || icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY))
            return true;
    return !g->Abweichungen.empty();
}

TTerminStand TKalenderDatei::Stand(const std::string& Uid) const
{
    TTerminStand stand;
    const TImpl::TGruppe* g = FImpl->Gruppe(Uid);
    if (!g)
        return stand;
    auto sieh = [&](icalcomponent* c) {
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_SEQUENCE_PROPERTY))
            stand.Sequence = std::max(stand.Sequence, icalproperty_get_sequence(p));
        icalproperty* p = icalcomponent_get_first_property(c, ICAL_LASTMODIFIED_PROPERTY);
        if (!p)
            p = icalcomponent_get_first_property(c, ICAL_DTSTAMP_PROPERTY);
        if (p) {
            const icaltimetype t = icalvalue_get_datetime(icalproperty_get_value(p));
            if (ZeitGueltig(t)) {
                const std::string s = UtcText(InstantVon(MitZone(t, p, FImpl->Wurzel.get())));
                stand.LastModified = std::max(stand.LastModified, s);
            }
        }
    };
    for (icalcomponent* c : g->Serien)
        sieh(c);
    for (const auto& [k, c] : g->Abweichungen)
        sieh(c);
    return stand;
}

void TKalenderDatei::TImpl::Instanz(icalcomponent* C, const TZeiten& Z, const icaltimetype& Start, TInstanz& I) const
{
    I.Titel = TextWert(C, ICAL_SUMMARY_PROPERTY);
    I.Ort = TextWert(C, ICAL_LOCATION_PROPERTY);
    I.Notiz = TextWert(C, ICAL_DESCRIPTION_PROPERTY);
    I.Ganztaegig = Z.Ganztaegig;
    I.Schwebend = !Start.is_date && !Start.zone;
    if (Z.Ganztaegig) {
        I.ErsterTag = DatumVon(Start);
        I.LetzterTag = I.ErsterTag + days { Z.Tage - 1 };
        I.Beginn = BerlinTagesbeginn(I.ErsterTag);
        I.Ende = BerlinTagesbeginn(I.LetzterTag + days { 1 });
    } else {
        I.Beginn = InstantVon(Start);
        I.Ende = Z.EndeAb(I.Beginn);
        I.ErsterTag = BerlinDatum(I.Beginn);
        I.LetzterTag = BerlinDatum(I.Ende > I.Beginn ? I.Ende - seconds { 1 } : I.Beginn);
    }
    I.Erinnerungen.clear();
    for (icalcomponent* a : Teile(C, ICAL_VALARM_COMPONENT)) {
        icalproperty* tp = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
        if (!tp)
            continue;
        const icaltriggertype t = icalproperty_get_trigger(tp);
        TErinnerung e;
        if (!icaltime_is_null_time(t.time)) {
            if (!ZeitGueltig(t.time))
                continue;
            e.Zeitpunkt = InstantVon(MitZone(t.time, tp, Wurzel.get()));
            e.Absolut = true;
        } else {
            if (icaldurationtype_is_bad_duration(t.duration))
                continue;
            icalparameter* rel = icalproperty_get_first_parameter(tp, ICAL_RELATED_PARAMETER);
            const bool amEnde = rel && icalparameter_get_related(rel) == ICAL_RELATED_END;
            const long s = (static_cast<long>(t.duration.weeks) * 604800L + static_cast<long>(t.duration.days) * 86400L
                               + static_cast<long>(t.duration.hours) * 3600L + static_cast<long>(t.duration.minutes) * 60L
                               + static_cast<long>(t.duration.seconds))
                * (t.duration.is_neg ? -1 : 1);
            e.Zeitpunkt = (amEnde ? I.Ende : I.Beginn) + seconds { s };
        }
        icalproperty* ap = icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY);
        if (ap) {
            const char* at = icalproperty_get_value_as_string(ap);
            e.Aktion = at ? at : "";
        }
        e.Text = TextWert(a, ICAL_DESCRIPTION_PROPERTY);
        I.Erinnerungen.push_back(std::move(e));
    }
}

void TKalenderDatei::TImpl::Serie(const std::string& Uid, const TGruppe& G, icalcomponent* Master,
    const TSpanne& Spanne, TAbfrage& Abfrage, std::size_t& Uebrig) const
{
    icalcomponent* wurzel = Wurzel.get();
    const TZeiten z = ZeitenVon(Master, wurzel);
    std::string regelText;
    for (icalproperty* r : Eigenschaften(Master, ICAL_RRULE_PROPERTY))
        regelText = regelText.empty() ? RegelText(r) : regelText;
    const bool serie = !regelText.empty() || icalcomponent_get_first_property(Master, ICAL_RDATE_PROPERTY);

    std::size_t anzahl = 0;
    auto cut = [&](const std::string& Grund) {
        Abfrage.Gekuerzt = true;
        const std::string titel = TextWert(Master, ICAL_SUMMARY_PROPERTY);
        Abfrage.Hinweise.push_back("„" + titel + "“: " + Grund);
    };
    TInstanz vorlage;
    vorlage.Uid = Uid;
    vorlage.Wiederholung = regelText;
    {
        icalproperty* ps = icalcomponent_get_first_property(Master, ICAL_DTSTART_PROPERTY);
        vorlage.Zeitzone = z.Start.is_date || icaltime_is_utc(z.Start) ? std::string() : TzidVon(ps);
    }
    // Everything but the start is the same for every instance of the master,
    // or of a change made to an instance and all later ones.
    struct TVorlage {
        std::int64_t Ab = INT64_MIN; // the key of the first instance it shapes
        TZeiten Z;
        TInstanz Basis;
        seconds Verschub { 0 }; // its start after its RECURRENCE-ID's
        days TageVerschub { 0 };
    };
    std::vector<TVorlage> vorlagen;
    vorlagen.push_back({ INT64_MIN, z, vorlage, {}, {} });
    Instanz(Master, z, z.Start, vorlagen.back().Basis);
    // RANGE=THISANDFUTURE (RFC 5545, 3.8.4.4): "When the given recurrence
    // instance is rescheduled, all subsequent instances are also rescheduled
    // by the same time difference", and take its duration and its other
    // properties; later changes of single instances stay as they are.
    for (const auto& [k, c] : G.Abweichungen) {
        icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        icalparameter* range = rid ? icalproperty_get_first_parameter(rid, ICAL_RANGE_PARAMETER) : nullptr;
        if (!range || icalparameter_get_range(range) != ICAL_RANGE_THISANDFUTURE)
            continue;
        const icaltimetype ursprung = MitZone(icalproperty_get_recurrenceid(rid), rid, wurzel);
        TVorlage v { SchluesselZahl(ursprung), ZeitenVon(c, wurzel), vorlage, {}, {} };
        Instanz(c, v.Z, v.Z.Start, v.Basis);
        v.Verschub = v.Basis.Beginn - InstantVon(ursprung);
        v.TageVerschub = days { (v.Basis.ErsterTag - DatumVon(ursprung)).count() };
        vorlagen.push_back(std::move(v));
    }
    std::sort(vorlagen.begin(), vorlagen.end(), [](const TVorlage& A, const TVorlage& B) { return A.Ab < B.Ab; });
    // Instances moved earlier by such a change can reach into the span from after it.
    TInstant bis = Spanne.Bis;
    for (const TVorlage& v : vorlagen)
        bis = std::max(bis, Spanne.Bis - std::min(v.Verschub, seconds { 0 }) - std::min(v.TageVerschub, days { 0 }));
    // Ende: an instance's own end (RDATE;VALUE=PERIOD, RFC 5545, 3.8.5.2), else its template's length.
    auto aufnehmen = [&](const icaltimetype& Start, std::optional<TInstant> Ende = std::nullopt) {
        if (Uebrig == 0 || anzahl >= MaxInstanzenJeSerie)
            return false;
        const std::int64_t schluessel = SchluesselZahl(Start);
        const TVorlage& v = *std::prev(std::upper_bound(vorlagen.begin(), vorlagen.end(), schluessel,
            [](std::int64_t K, const TVorlage& V) { return K < V.Ab; }));
        TInstanz i = v.Basis;
        if (v.Z.Ganztaegig) {
            i.ErsterTag = DatumVon(Start) + v.TageVerschub;
            i.LetzterTag = i.ErsterTag + days { v.Z.Tage - 1 };
            i.Beginn = BerlinTagesbeginn(i.ErsterTag);
            i.Ende = BerlinTagesbeginn(i.LetzterTag + days { 1 });
        } else {
            i.Beginn = InstantVon(Start) + v.Verschub;
            i.Ende = Ende && *Ende >= i.Beginn ? *Ende : v.Z.EndeAb(i.Beginn);
            i.ErsterTag = BerlinDatum(i.Beginn);
            i.LetzterTag = BerlinDatum(i.Ende > i.Beginn ? i.Ende - seconds { 1 } : i.Beginn);
        }
        const seconds verschub = i.Beginn - v.Basis.Beginn;
        // A reminder relative to the start or the end moves with its instance; one
        // at a fixed moment belongs to the series once, with its first instance.
        std::erase_if(i.Erinnerungen, [&](const TErinnerung& e) { return e.Absolut && verschub != seconds { 0 }; });
        for (TErinnerung& e : i.Erinnerungen)
            if (!e.Absolut)
                e.Zeitpunkt += verschub;
        if (!Ueberlappt(i, Spanne))
            return true;
        if (serie)
            i.RecurrenceId = Schluessel(Start);
        Abfrage.Instanzen.push_back(std::move(i));
        ++anzahl;
        --Uebrig;
        return true;
    };
    if (!serie) {
        aufnehmen(z.Start);
        return;
    }

    // EXDATEs: keys, and whole dates that remove every instance of that day.
    // Keys as numbers here (UTC seconds or days), the text only for what is shown.
    std::set<std::int64_t> ausgenommen;
    std::set<sys_days> ausgenommeneTage;
    for (icalproperty* p : Eigenschaften(Master, ICAL_EXDATE_PROPERTY)) {
        const icaltimetype t = MitZone(icalproperty_get_exdate(p), p, wurzel);
        if (!ZeitGueltig(t))
            continue;
        if (t.is_date && !z.Ganztaegig)
            ausgenommeneTage.insert(DatumVon(t));
        else
            ausgenommen.insert(SchluesselZahl(t));
    }
    for (const auto& [k, c] : G.Abweichungen)
        ausgenommen.insert(SchluesselZahl(icaltime_from_string(k.c_str())));
    std::set<std::int64_t> gesehen;
    auto kandidat = [&](icaltimetype Start, std::optional<TInstant> Ende = std::nullopt) {
        const std::int64_t k = SchluesselZahl(Start);
        if (!gesehen.insert(k).second || ausgenommen.count(k))
            return true;
        if (!ausgenommeneTage.empty() && !Start.is_date) {
            const icaltimetype wand = WandzeitIn(InstantVon(Start), z.Start.zone);
            if (ausgenommeneTage.count(DatumVon(wand)))
                return true;
        }
        return aufnehmen(Start, Ende);
    };

    // The span widened by the duration: an instance that starts earlier can still reach into it.
    seconds dauer { 0 };
    for (const TVorlage& v : vorlagen)
        dauer = std::max(dauer,
            (v.Z.Ganztaegig ? seconds { days { v.Z.Tage + 1 } } : v.Z.Laengste() + seconds { days { 1 } })
                + (v.Verschub < seconds { 0 } ? -v.Verschub : seconds { 0 }) + days { std::abs(v.TageVerschub.count()) });
    const TInstant ab = Spanne.Von - dauer;
    bool voll = false;
    if (InstantVon(z.Start) < bis)
        voll = !kandidat(z.Start); // DTSTART is always the first instance (RFC 5545, 3.8.5.3)
    for (icalproperty* r : Eigenschaften(Master, ICAL_RRULE_PROPERTY)) {
        if (voll)
            break;
        icalrecurrencetype regel = icalproperty_get_rrule(r);
        if (!RegelAuswertbar(regel)) {
            cut("Die Wiederholungsregel " + RegelText(r) + " wird nicht ausgewertet (zu fein oder unerfüllbar).");
            continue;
        }
        if (Unerfuellbar(regel))
            continue;
        if (!icaltime_is_null_time(regel.until) && !regel.until.is_date && !icaltime_is_utc(regel.until))
            regel.until.zone = z.Start.zone; // a floating UNTIL is read in the series' zone
        ZaehlungAlsEnde(regel, z.Start);
        // libical's iterator steps a zoned start through the zone: a time in the
        // hour skipped in spring becomes an hour later, and so do all later
        // instances. The rule is stepped on the wall clock instead (RFC 5545,
        // 3.3.10: the rule counts in local time), each time read in the zone after.
        const bool wandzeit = z.Start.zone && !icaltime_is_utc(z.Start) && !z.Start.is_date;
        if (wandzeit && !icaltime_is_null_time(regel.until) && !regel.until.is_date)
            regel.until = Schwebend(WandzeitIn(InstantVon(regel.until), z.Start.zone));
        // Start the iterator near the span: a plain step is counted forward
        // here (one step early); other rules jump with libical, from a
        // period before, since it lands at the start of a period.
        icaltimetype anfang = z.Start;
        const std::int64_t schritt = SchrittSekunden(regel);
        const bool springen = ab > InstantVon(z.Start);
        const icaltimezone* zone = icaltime_is_utc(z.Start) ? UtcZone() : z.Start.zone;
        if (springen && schritt > 0) {
            // The earliest start that reaches into the span, without the margin for libical's jumps.
            const TInstant frueh = Spanne.Von - (z.Ganztaegig ? seconds { days { z.Tage } } : z.Laengste());
            const icaltimetype wandAb = z.Start.is_date ? IcalDatum(BerlinDatum(frueh)) : WandzeitIn(frueh, zone);
            const std::int64_t k = (WandSekunden(wandAb) - WandSekunden(z.Start)) / schritt - 1;
            if (k > 0) {
                const std::int64_t s = k * schritt;
                icaltime_adjust(&anfang, static_cast<int>(s / 86400), 0, 0, static_cast<int>(s % 86400));
            }
        }
        TIcalRecurIterator it(icalrecur_iterator_new(regel, wandzeit ? Schwebend(anfang) : anfang));
        if (!it) {
            cut("Die Wiederholungsregel " + RegelText(r) + " ist ungültig.");
            continue;
        }
        if (springen && schritt == 0 && regel.count == 0) {
            const days vorlauf { regel.freq == ICAL_YEARLY_RECURRENCE ? 370 : regel.freq == ICAL_MONTHLY_RECURRENCE ? 32 : 8 };
            const TInstant von = ab - vorlauf;
            if (von > InstantVon(z.Start))
                icalrecur_iterator_set_start(it.get(),
                    z.Start.is_date ? IcalDatum(BerlinDatum(von))
                                    : (wandzeit ? Schwebend(WandzeitIn(von, zone)) : WandzeitIn(von, zone)));
        }
        std::size_t schritte = 0;
        for (;;) {
            icaltimetype t = icalrecur_iterator_next(it.get());
            if (icaltime_is_null_time(t))
                break;
            if (++schritte > MaxSchritteJeSerie) {
                cut("nach " + std::to_string(MaxSchritteJeSerie) + " Schritten der Wiederholungsregel abgebrochen.");
                break;
            }
            t.zone = z.Start.zone;
            t.is_date = z.Start.is_date;
            if (!ZeitGueltig(t))
                break;
            if (InstantVon(t) >= bis)
                break;
            if (InstantVon(t) < ab)
                continue;
            if (!kandidat(t)) {
                voll = true;
                break;
            }
        }
    }
    for (icalproperty* p : Eigenschaften(Master, ICAL_RDATE_PROPERTY)) {
        if (voll)
            break;
        const icaldatetimeperiodtype dp = icalproperty_get_rdate(p);
        icaltimetype t = icaltime_is_null_time(dp.time) ? dp.period.start : dp.time;
        t = MitZone(t, p, wurzel);
        std::optional<TInstant> ende;
        if (icaltime_is_null_time(dp.time) && !t.is_date) {
            if (!icaltime_is_null_time(dp.period.end) && ZeitGueltig(dp.period.end))
                ende = InstantVon(MitZone(dp.period.end, p, wurzel));
            else if (!icaldurationtype_is_bad_duration(dp.period.duration) && !dp.period.duration.is_neg)
                ende = InstantVon(t) + seconds { icaldurationtype_as_int(dp.period.duration) };
        }
        if (ZeitGueltig(t) && InstantVon(t) < bis && (ende ? *ende >= Spanne.Von : InstantVon(t) >= ab))
            voll = !kandidat(t, ende);
    }
    if (voll)
        cut("mehr als " + std::to_string(std::min(MaxInstanzenJeSerie, anzahl)) + " Wiederholungen in der Spanne; nur "
            + std::to_string(anzahl) + " werden gezeigt.");
}

void TKalenderDatei::Instanzen(const TSpanne& Spanne, TAbfrage& Abfrage, std::size_t& Uebrig) const
{
    icalcomponent* wurzel = FImpl->Wurzel.get();
    for (const auto& [uid, g] : FImpl->Gruppen) {
        for (icalcomponent* master : g.Serien)
            FImpl->Serie(uid, g, master, Spanne, Abfrage, Uebrig);
        // Changed instances, wherever they were moved.
        std::string regelText;
        if (!g.Serien.empty())
            if (icalproperty* r = icalcomponent_get_first_property(g.Serien.front(), ICAL_RRULE_PROPERTY))
                regelText = RegelText(r);
        for (const auto& [schluessel, c] : g.Abweichungen) {
            if (Uebrig == 0) {
                Abfrage.Gekuerzt = true;
                break;
            }
            const TZeiten z = ZeitenVon(c, wurzel);
            TInstanz i;
            i.Uid = uid;
            i.Wiederholung = regelText;
            i.RecurrenceId = schluessel;
            i.Abweichend = true;
            if (!z.Start.is_date && !icaltime_is_utc(z.Start))
                i.Zeitzone = TzidVon(icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY));
            FImpl->Instanz(c, z, z.Start, i);
            if (Ueberlappt(i, Spanne)) {
                Abfrage.Instanzen.push_back(std::move(i));
                --Uebrig;
            }
        }
    }
    if (Uebrig == 0 && !Abfrage.Gekuerzt) {
        Abfrage.Gekuerzt = true;
        Abfrage.Hinweise.push_back(
            "Mehr als " + std::to_string(MaxInstanzenJeAbfrage) + " Termine in der Spanne; nicht alle werden gezeigt.");
    }
}

std::chrono::seconds TKalenderDatei::ErinnerungsVorlauf() const
{
    seconds weiteste { 0 };
    TAbfrage a;
    for (const auto& [uid, g] : FImpl->Gruppen) {
        std::vector<icalcomponent*> alle = g.Serien;
        for (const auto& [k, c] : g.Abweichungen)
            alle.push_back(c);
        for (icalcomponent* c : alle) {
            TInstanz i;
            const TZeiten z = ZeitenVon(c, FImpl->Wurzel.get());
            FImpl->Instanz(c, z, z.Start, i);
            for (const TErinnerung& e : i.Erinnerungen)
                weiteste = std::max({ weiteste, i.Beginn - e.Zeitpunkt, e.Zeitpunkt - i.Beginn });
        }
    }
    return weiteste;
}

// ---------------------------------------------------------------------------
// Writing

namespace {

icalproperty* NeuerZeitwert(icalproperty_kind Art, const TTerminDaten& D, bool Ende)
{
    icaltimetype t;
    if (D.Ganztaegig)
        t = IcalDatum(Ende ? D.LetzterTag + days { 1 } : D.ErsterTag);
    else {
        t = WandzeitIn(Ende ? D.Ende : D.Beginn, BerlinZone());
        t.zone = nullptr;
    }
    icalproperty* p = icalproperty_new(Art);
    icalproperty_set_value(p, t.is_date ? icalvalue_new_date(t) : icalvalue_new_datetime(t));
    if (t.is_date)
        icalproperty_set_parameter(p, icalparameter_new_value(ICAL_VALUE_DATE));
    else
        icalproperty_set_parameter(p, icalparameter_new_tzid(BerlinTzid));
    return p;
}

void Entfernen(icalcomponent* C, icalproperty_kind Art)
{
    while (icalproperty* p = icalcomponent_get_first_property(C, Art)) {
        icalcomponent_remove_property(C, p);
        icalproperty_free(p);
    }
}

void TextSetzen(icalcomponent* C, icalproperty_kind Art, const std::string& Wert)
{
    if (icalproperty* p = icalcomponent_get_first_property(C, Art)) {
        const icalvalue* v = icalproperty_get_value(p);
        const char* alt = v && icalvalue_isa(v) == ICAL_TEXT_VALUE ? icalvalue_get_text(v) : nullptr;
        if (alt && Wert == alt)
            return;
    }
    if (Wert.empty()) {
        Entfernen(C, Art);
        return;
    }
    // The property's parameters (LANGUAGE=de-de and the like) stay with it.
    if (icalproperty* p = icalcomponent_get_first_property(C, Art)) {
        icalproperty_set_value(p, icalvalue_new_text(Wert.c_str()));
        return;
    }
    icalproperty* p = icalproperty_new(Art);
    icalproperty_set_value(p, icalvalue_new_text(Wert.c_str()));
    icalcomponent_add_property(C, p);
}

icaltimetype JetztUtc()
{
    return icaltime_from_timet_with_zone(static_cast<time_t>(
                                              floor<seconds>(system_clock::now()).time_since_epoch().count()),
        0, UtcZone());
}

void Stempeln(icalcomponent* C, bool SequenzErhoehen)
{
    Entfernen(C, ICAL_DTSTAMP_PROPERTY);
    Entfernen(C, ICAL_LASTMODIFIED_PROPERTY);
    icalcomponent_add_property(C, icalproperty_new_dtstamp(JetztUtc()));
    icalcomponent_add_property(C, icalproperty_new_lastmodified(JetztUtc()));
    int seq = SequenzErhoehen ? 1 : 0;
    if (icalproperty* p = icalcomponent_get_first_property(C, ICAL_SEQUENCE_PROPERTY))
        seq += icalproperty_get_sequence(p);
    Entfernen(C, ICAL_SEQUENCE_PROPERTY);
    icalcomponent_add_property(C, icalproperty_new_sequence(seq));
}

// Reminders Kalender shows: relative to the start, not after it.
std::vector<minutes> ErinnerungenVon(icalcomponent* C)
{
    std::vector<minutes> out;
    for (icalcomponent* a : Teile(C, ICAL_VALARM_COMPONENT)) {
        icalproperty* tp = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
        if (!tp || icalproperty_get_first_parameter(tp, ICAL_RELATED_PARAMETER))
            continue;
        const icaltriggertype t = icalproperty_get_trigger(tp);
        if (!icaltime_is_null_time(t.time) || icaldurationtype_is_bad_duration(t.duration))
            continue;
        if (!t.duration.is_neg && icaldurationtype_as_int(t.duration) != 0)
            continue;
        out.push_back(minutes { -icaldurationtype_as_int(t.duration) / 60 });
    }
    return out;
}

void ErinnerungenSetzen(icalcomponent* C, const TTerminDaten& D)
{
    if (ErinnerungenVon(C) == D.Erinnerungen)
        return;
    // Replace only the reminders Kalender shows; others (at the end, at a fixed time) stay.
    std::vector<icalcomponent*> weg;
    for (icalcomponent* a : Teile(C, ICAL_VALARM_COMPONENT)) {
        icalproperty* tp = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
        if (!tp || icalproperty_get_first_parameter(tp, ICAL_RELATED_PARAMETER))
            continue;
        const icaltriggertype t = icalproperty_get_trigger(tp);
        if (icaltime_is_null_time(t.time) && (t.duration.is_neg || icaldurationtype_as_int(t.duration) == 0))
            weg.push_back(a);
    }
    for (icalcomponent* a : weg) {
        icalcomponent_remove_component(C, a);
        icalcomponent_free(a);
    }
    for (const minutes m : D.Erinnerungen) {
        icalcomponent* a = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(a, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype t = icaltriggertype_from_int(-static_cast<int>(m.count()) * 60);
        icalcomponent_add_property(a, icalproperty_new_trigger(t));
        icalcomponent_add_property(a, icalproperty_new_description(D.Titel.empty() ? "Erinnerung" : D.Titel.c_str()));
        icalcomponent_add_component(C, a);
    }
}

TTerminDaten DatenVon(icalcomponent* C, icalcomponent* Wurzel)
{
    TTerminDaten d;
    d.Titel = TextWert(C, ICAL_SUMMARY_PROPERTY);
    d.Ort = TextWert(C, ICAL_LOCATION_PROPERTY);
    d.Notiz = TextWert(C, ICAL_DESCRIPTION_PROPERTY);
    const TZeiten z = ZeitenVon(C, Wurzel);
    d.Ganztaegig = z.Ganztaegig;
    if (z.Ganztaegig) {
        d.ErsterTag = DatumVon(z.Start);
        d.LetzterTag = d.ErsterTag + days { z.Tage - 1 };
    } else {
        d.Beginn = InstantVon(z.Start);
        d.Ende = z.EndeAb(d.Beginn);
    }
    if (icalproperty* r = icalcomponent_get_first_property(C, ICAL_RRULE_PROPERTY))
        d.Wiederholung = RegelText(r);
    d.Erinnerungen = ErinnerungenVon(C);
    return d;
}

bool ZeitenGleich(const TTerminDaten& A, const TTerminDaten& B)
{
    if (A.Ganztaegig != B.Ganztaegig)
        return false;
    return A.Ganztaegig ? A.ErsterTag == B.ErsterTag && A.LetzterTag == B.LetzterTag
                        : A.Beginn == B.Beginn && A.Ende == B.Ende;
}

void ZeitenSetzen(icalcomponent* C, const TTerminDaten& D)
{
    Entfernen(C, ICAL_DTSTART_PROPERTY);
    Entfernen(C, ICAL_DTEND_PROPERTY);
    Entfernen(C, ICAL_DURATION_PROPERTY);
    icalcomponent_add_property(C, NeuerZeitwert(ICAL_DTSTART_PROPERTY, D, false));
    icalcomponent_add_property(C, NeuerZeitwert(ICAL_DTEND_PROPERTY, D, true));
}

bool HatBerlinZone(icalcomponent* Wurzel)
{
    for (icalcomponent* z : Teile(Wurzel, ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty* id = icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY);
        if (id && std::strcmp(icalproperty_get_tzid(id), BerlinTzid) == 0)
            return true;
    }
    return false;
}

// The VTIMEZONE of Europe/Berlin, named "Europe/Berlin", ahead of the events.
void BerlinZoneEinfuegen(icalcomponent* Wurzel)
{
    ZonenVergessen();
    if (HatBerlinZone(Wurzel))
        return;
    icalcomponent* z = icalcomponent_new_clone(icaltimezone_get_component(BerlinZone()));
    Entfernen(z, ICAL_TZID_PROPERTY);
    icalcomponent_add_property(z, icalproperty_new_tzid(BerlinTzid));
    icalcomponent* erstes = icalcomponent_get_first_component(Wurzel, ICAL_ANY_COMPONENT);
    if (erstes) {
        // libical appends; move the events behind the zone.
        const std::vector<icalcomponent*> alle = Teile(Wurzel, ICAL_ANY_COMPONENT);
        for (icalcomponent* c : alle)
            icalcomponent_remove_component(Wurzel, c);
        icalcomponent_add_component(Wurzel, z);
        for (icalcomponent* c : alle)
            icalcomponent_add_component(Wurzel, c);
    } else
        icalcomponent_add_component(Wurzel, z);
}

void DatenSetzen(icalcomponent* C, icalcomponent* Wurzel, const TTerminDaten& D, bool MitRegel)
{
    const TTerminDaten alt = DatenVon(C, Wurzel);
    TextSetzen(C, ICAL_SUMMARY_PROPERTY, D.Titel);
    TextSetzen(C, ICAL_LOCATION_PROPERTY, D.Ort);
    TextSetzen(C, ICAL_DESCRIPTION_PROPERTY, D.Notiz);
    if (!ZeitenGleich(alt, D)) {
        ZeitenSetzen(C, D);
        if (!D.Ganztaegig)
            BerlinZoneEinfuegen(Wurzel);
    }
    if (MitRegel && alt.Wiederholung != D.Wiederholung) {
        Entfernen(C, ICAL_RRULE_PROPERTY);
        if (!D.Wiederholung.empty())
            icalcomponent_add_property(C, icalproperty_new_rrule(icalrecurrencetype_from_string(D.Wiederholung.c_str())));
    }
    ErinnerungenSetzen(C, D);
}

// A RECURRENCE-ID or EXDATE value for the instance Schluessel, written like the series' DTSTART.
icalproperty* InstanzWert(icalproperty_kind Art, icalcomponent* Master, icalcomponent* Wurzel, const std::string& Schl)
{
    icalproperty* ps = icalcomponent_get_first_property(Master, ICAL_DTSTART_PROPERTY);
    const icaltimetype start = MitZone(icalproperty_get_dtstart(ps), ps, Wurzel);
    icaltimetype t = icaltime_from_string(Schl.c_str());
    icalproperty* p = icalproperty_new(Art);
    if (start.is_date) {
        icalproperty_set_value(p, icalvalue_new_date(t));
        icalproperty_set_parameter(p, icalparameter_new_value(ICAL_VALUE_DATE));
        return p;
    }
    const TInstant i = InstantVon(t);
    if (icaltime_is_utc(start)) {
        icalproperty_set_value(p, icalvalue_new_datetime(WandzeitIn(i, UtcZone())));
        return p;
    }
    icaltimetype w = WandzeitIn(i, start.zone);
    w.zone = nullptr;
    icalproperty_set_value(p, icalvalue_new_datetime(w));
    const std::string tzid = TzidVon(ps);
    if (!tzid.empty())
        icalproperty_set_parameter(p, icalparameter_new_tzid(tzid.c_str()));
    return p;
}

void Pflichtangaben(icalcomponent* Wurzel)
{
    if (!icalcomponent_get_first_property(Wurzel, ICAL_VERSION_PROPERTY))
        icalcomponent_add_property(Wurzel, icalproperty_new_version("2.0"));
    if (!icalcomponent_get_first_property(Wurzel, ICAL_PRODID_PROPERTY))
        icalcomponent_add_property(Wurzel, icalproperty_new_prodid(ProduktId));
}

} // namespace

TKalenderDatei TKalenderDatei::Leer()
{
    auto impl = std::make_unique<TImpl>();
    impl->Wurzel.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    Pflichtangaben(impl->Wurzel.get());
    return TKalenderDatei(std::move(impl));
}

TKalenderDatei TKalenderDatei::Neu(const TTerminDaten& Daten, const std::string& Uid)
{
    TKalenderDatei datei = Leer();
    icalcomponent* wurzel = datei.FImpl->Wurzel.get();
    if (!Daten.Ganztaegig)
        BerlinZoneEinfuegen(wurzel);
    icalcomponent* e = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(e, icalproperty_new_uid(Uid.c_str()));
    icalcomponent_add_property(e, icalproperty_new_created(JetztUtc()));
    Stempeln(e, false);
    ZeitenSetzen(e, Daten);
    icalcomponent_add_component(wurzel, e);
    DatenSetzen(e, wurzel, Daten, true);
    datei.FImpl->Ordnen();
    return datei;
}

std::optional<TTerminDaten> TKalenderDatei::Daten(const std::string& Uid) const
{
    const TImpl::TGruppe* g = FImpl->Gruppe(Uid);
    if (!g)
        return std::nullopt;
    icalcomponent* c = !g->Serien.empty() ? g->Serien.front() : g->Abweichungen.begin()->second;
    return DatenVon(c, FImpl->Wurzel.get());
}

bool TKalenderDatei::Aendern(const std::string& Uid, const TTerminDaten& Daten, std::string& Meldung)
{
    TImpl::TGruppe* g = FImpl->Gruppe(Uid);
    if (!g || g->Serien.empty()) {
        Meldung = "Kein Termin mit der UID „" + Uid + "“.";
        return false;
    }
    icalcomponent* c = g->Serien.front();
    DatenSetzen(c, FImpl->Wurzel.get(), Daten, true);
    Stempeln(c, true);
    FImpl->Ordnen();
    return true;
}

bool TKalenderDatei::AendernInstanz(
    const std::string& Uid, const std::string& RecurrenceId, const TTerminDaten& Daten, std::string& Meldung)
{
    TImpl::TGruppe* g = FImpl->Gruppe(Uid);
    if (!g || g->Serien.empty()) {
        Meldung = "Kein Termin mit der UID „" + Uid + "“.";
        return false;
    }
    icalcomponent* wurzel = FImpl->Wurzel.get();
    icalcomponent* c = nullptr;
    if (auto it = g->Abweichungen.find(RecurrenceId); it != g->Abweichungen.end())
        c = it->second;
    else {
        icalcomponent* master = g->Serien.front();
        c = icalcomponent_new_clone(master);
        for (const icalproperty_kind art : { ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY })
            Entfernen(c, art);
        icalcomponent_add_property(c, InstanzWert(ICAL_RECURRENCEID_PROPERTY, master, wurzel, RecurrenceId));
        icalcomponent_add_component(wurzel, c);
    }
    DatenSetzen(c, wurzel, Daten, false);
    Stempeln(c, true);
    FImpl->Ordnen();
    return true;
}

bool TKalenderDatei::InstanzAusnehmen(const std::string& Uid, const std::string& RecurrenceId, std::string& Meldung)
{
    TImpl::TGruppe* g = FImpl->Gruppe(Uid);
    if (!g || g->Serien.empty()) {
        Meldung = "Kein Termin mit der UID „" + Uid + "“.";
        return false;
    }
    icalcomponent* wurzel = FImpl->Wurzel.get();
    icalcomponent* master = g->Serien.front();
    if (auto it = g->Abweichungen.find(RecurrenceId); it != g->Abweichungen.end()) {
        icalcomponent_remove_component(wurzel, it->second);
        icalcomponent_free(it->second);
    }
    icalcomponent_add_property(master, InstanzWert(ICAL_EXDATE_PROPERTY, master, wurzel, RecurrenceId));
    Stempeln(master, true);
    FImpl->Ordnen();
    return true;
}

namespace {

void TzidsSammeln(icalcomponent* C, std::set<std::string>& Tzids)
{
    for (icalproperty* p : Eigenschaften(C, ICAL_ANY_PROPERTY)) {
        const std::string t = TzidVon(p);
        if (!t.empty())
            Tzids.insert(t);
    }
    for (icalcomponent* k : Teile(C, ICAL_ANY_COMPONENT))
        TzidsSammeln(k, Tzids);
}

std::set<std::string> VorhandeneZonen(icalcomponent* Wurzel)
{
    std::set<std::string> out;
    for (icalcomponent* z : Teile(Wurzel, ICAL_VTIMEZONE_COMPONENT))
        if (icalproperty* id = icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY))
            out.insert(icalproperty_get_tzid(id));
    return out;
}

void ZonenKopieren(const std::vector<icalcomponent*>& Von, icalcomponent* Nach, const std::set<std::string>& Tzids)
{
    ZonenVergessen();
    std::set<std::string> da = VorhandeneZonen(Nach);
    for (icalcomponent* z : Von) {
        icalproperty* id = icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY);
        if (!id)
            continue;
        const std::string t = icalproperty_get_tzid(id);
        if (Tzids.count(t) && da.insert(t).second)
            icalcomponent_add_component(Nach, icalcomponent_new_clone(z));
    }
}

} // namespace

std::optional<TKalenderDatei> TKalenderDatei::NurUid(const std::string& Uid) const
{
    const TImpl::TGruppe* g = FImpl->Gruppe(Uid);
    if (!g)
        return std::nullopt;
    TKalenderDatei neu = Leer();
    icalcomponent* ziel = neu.FImpl->Wurzel.get();
    icalcomponent* quelle = FImpl->Wurzel.get();
    if (icalproperty* p = icalcomponent_get_first_property(quelle, ICAL_CALSCALE_PROPERTY))
        icalcomponent_add_property(ziel, icalproperty_new_clone(p));
    std::vector<icalcomponent*> teile = g->Serien;
    for (const auto& [k, c] : g->Abweichungen)
        teile.push_back(c);
    std::set<std::string> tzids;
    for (icalcomponent* c : teile)
        TzidsSammeln(c, tzids);
    ZonenKopieren(FImpl->Zonenteile, ziel, tzids);
    for (icalcomponent* c : teile)
        icalcomponent_add_component(ziel, icalcomponent_new_clone(c));
    neu.FImpl->Ordnen();
    return neu;
}

void TKalenderDatei::Anhaengen(const TKalenderDatei& Andere)
{
    icalcomponent* ziel = FImpl->Wurzel.get();
    icalcomponent* quelle = Andere.FImpl->Wurzel.get();
    std::set<std::string> tzids;
    TzidsSammeln(quelle, tzids);
    ZonenKopieren(Andere.FImpl->Zonenteile, ziel, tzids);
    for (icalcomponent* c : Teile(quelle, ICAL_VEVENT_COMPONENT))
        icalcomponent_add_component(ziel, icalcomponent_new_clone(c));
    FImpl->Ordnen();
}

std::string NeueUid()
{
    std::random_device zufall;
    char text[64];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x@kalender", zufall(), zufall(), zufall(), zufall());
    return text;
}

std::optional<std::string> KalenderName(std::string_view Text)
{
    const TIcalComponent wurzel(icalparser_parse_string(std::string(Text).c_str()));
    if (!wurzel)
        return std::nullopt;
    for (icalproperty* p = icalcomponent_get_first_property(wurzel.get(), ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(wurzel.get(), ICAL_X_PROPERTY))
        if (const char* n = icalproperty_get_x_name(p); n && std::string_view(n).size() == 12 && IstName(n, "X-WR-CALNAME"))
            if (const char* w = icalproperty_get_x(p))
                return std::string(w);
    return std::nullopt;
}

bool InstanzVor(const TInstanz& A, const TInstanz& B)
{
    return std::tie(A.Beginn, A.Titel, A.Uid, A.RecurrenceId) < std::tie(B.Beginn, B.Titel, B.Uid, B.RecurrenceId);
}

std::string PruefeTerminDaten(const TTerminDaten& D)
{
    if (D.Titel.empty())
        return "Der Titel fehlt.";
    if (D.Ganztaegig ? D.LetzterTag < D.ErsterTag : D.Ende < D.Beginn)
        return "Das Ende liegt vor dem Beginn.";
    if (!D.Wiederholung.empty()) {
        const icalrecurrencetype r = icalrecurrencetype_from_string(D.Wiederholung.c_str());
        if (r.freq == ICAL_NO_RECURRENCE || !RegelAuswertbar(r))
            return "Die Wiederholungsregel „" + D.Wiederholung + "“ ist ungültig.";
    }
    for (const minutes m : D.Erinnerungen)
        if (m < minutes { 0 } || m > minutes { 60 * 24 * 366 })
            return "Eine Erinnerung muss zwischen dem Beginn und einem Jahr davor liegen.";
    return {};
}
