// The changes of a file in place: a new file, the series' data changed, one
// instance changed (an override) or taken out (EXDATE); what Kalender does not
// set stays as it was read.
#include "KalenderDateiIntern.h"
#include "Serie.h"

#include <cstring>

using namespace std::chrono;
using namespace detail;

namespace {

// Whether the German wall clock shows the time of Zeitpunkt twice (an hour
// apart, when summer time ends).
bool ZweimalAufDerUhr(TInstant Zeitpunkt)
{
    // Compares the clock fields alone and leaves out the zone data, as the two rounds of the hour
    // differ only there.
    const auto wand = [](TInstant Z) {
        const icaltimetype t = WandzeitIn(Z, BerlinZone());
        return std::tuple(t.year, t.month, t.day, t.hour, t.minute, t.second);
    };
    // Zeitpunkt may lie in either round, so both neighbours are tried. On 25 October 2026 both
    // 00:30 and 01:30 UTC read 02:30 on the German clock: the first matches an hour later, the
    // second an hour earlier.
    return wand(Zeitpunkt) == wand(Zeitpunkt + hours { 1 }) || wand(Zeitpunkt) == wand(Zeitpunkt - hours { 1 });
}

icalproperty* NeuerZeitwert(icalproperty_kind Art, const TTerminDaten& D, bool Ende)
{
    icaltimetype t;
    bool utc = false;
    // DTEND of an all-day appointment is the first day after it: a LetzterTag of 24 December is
    // written as 25 December. DatenVon takes that day off again.
    if (D.Ganztaegig)
        t = IcalDatum(Ende ? D.LetzterTag + days { 1 } : D.ErsterTag);
    else {
        const TInstant gemeint = Ende ? D.Ende : D.Beginn;
        t = WandzeitIn(gemeint, BerlinZone());
        // A time in the hour that comes twice when summer time ends: its
        // wall clock with a TZID means the first round (RFC 5545), and some
        // readers take the second, so it is written in UTC, which every
        // reader takes as it is meant. A series' start stays in German
        // time, so that it keeps its hour in summer and winter.
        utc = ZweimalAufDerUhr(gemeint) && (Ende || D.Wiederholung.empty());
        if (utc)
            t = icaltime_from_timet_with_zone(static_cast<time_t>(gemeint.time_since_epoch().count()), 0, UtcZone());
        else
            t.zone = nullptr;
    }
    // The new property belongs to the caller until it is added to a component. A date needs
    // VALUE=DATE because DATE-TIME is the default type here, and a German wall clock needs its
    // TZID; a UTC value carries its Z and needs neither.
    icalproperty* p = icalproperty_new(Art);
    icalproperty_set_value(p, t.is_date ? icalvalue_new_date(t) : icalvalue_new_datetime(t));
    if (t.is_date)
        icalproperty_set_parameter(p, icalparameter_new_value(ICAL_VALUE_DATE));
    else if (!utc)
        icalproperty_set_parameter(p, icalparameter_new_tzid(BerlinTzid));
    return p;
}

// Starts from the first property again in each round, since the one before has been freed, and
// ends when none of this kind is left.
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
        // The comparison uses libical's unescaped text, so an unchanged value leaves the property
        // exactly as it was. A value that is not of type TEXT counts as different.
        const char* alt = v && icalvalue_isa(v) == ICAL_TEXT_VALUE ? icalvalue_get_text(v) : nullptr;
        if (alt && Wert == alt)
            return;
    }
    // An empty text takes the property out, because a line such as "LOCATION:" would come back
    // with an error marker at the next reading.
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

// Cut to whole seconds, as iCalendar times have no fractions.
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
    // The old number has to be read before the property is removed. With SequenzErhoehen a 3
    // becomes 4 and a missing SEQUENCE becomes 1; without it a missing one becomes 0.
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
        // Any RELATED parameter, even START, sets a reminder apart. ErinnerungenSetzen applies the
        // same test, so such a reminder stays when the others are replaced.
        if (!tp || icalproperty_get_first_parameter(tp, ICAL_RELATED_PARAMETER))
            continue;
        const icaltriggertype t = icalproperty_get_trigger(tp);
        // A trigger holds either a fixed time or a duration; a time that is not null means the
        // fixed kind.
        if (!icaltime_is_null_time(t.time) || icaldurationtype_is_bad_duration(t.duration))
            continue;
        if (!t.duration.is_neg && icaldurationtype_as_int(t.duration) != 0)
            continue;
        // The duration is in seconds and negative before the start: -PT15M gives -900 and so 15
        // minutes. Seconds short of a full minute are cut off.
        out.push_back(minutes { -icaldurationtype_as_int(t.duration) / 60 });
    }
    return out;
}

void ErinnerungenSetzen(icalcomponent* C, const TTerminDaten& D)
{
    // Equal lists leave the alarms alone, with whatever action or text another program gave them.
    // The order counts: 15 and 60 against 60 and 15 leads to a rewrite.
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
    // Removing detaches the alarm without freeing it, so both calls are needed.
    for (icalcomponent* a : weg) {
        icalcomponent_remove_component(C, a);
        icalcomponent_free(a);
    }
    for (const minutes m : D.Erinnerungen) {
        icalcomponent* a = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(a, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        // libical takes seconds, negative before the start, so 15 minutes become -900. The
        // greatest value PruefeTerminDaten allows, 527040 minutes, gives 31622400 seconds and fits
        // an int.
        icaltriggertype t = icaltriggertype_from_int(-static_cast<int>(m.count()) * 60);
        icalcomponent_add_property(a, icalproperty_new_trigger(t));
        // RFC 5545 requires a DESCRIPTION in a DISPLAY alarm, hence a fixed word when the title is
        // empty.
        icalcomponent_add_property(a, icalproperty_new_description(D.Titel.empty() ? "Erinnerung" : D.Titel.c_str()));
        icalcomponent_add_component(C, a);
    }
}

// The reading side of DatenSetzen, which compares this result with the new data to find out what
// changed. A field read here in another form than it is written there would look changed at each
// save.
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
        // Tage counts the first day too: 3 days from 24 December end on 26 December.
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

// Compares only the pair of fields that Ganztaegig selects; the other pair has no meaning and may
// differ.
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
    // DURATION has to go because RFC 5545 allows it or DTEND in a VEVENT, not both.
    Entfernen(C, ICAL_DURATION_PROPERTY);
    icalcomponent_add_property(C, NeuerZeitwert(ICAL_DTSTART_PROPERTY, D, false));
    icalcomponent_add_property(C, NeuerZeitwert(ICAL_DTEND_PROPERTY, D, true));
}

bool HatBerlinZone(icalcomponent* Wurzel)
{
    for (icalcomponent* z : Teile(Wurzel, ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty* id = icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY);
        // The name must match exactly, since NeuerZeitwert refers to the zone by BerlinTzid. A
        // zone with the same rules under another name does not help those values.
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
    // Cloned because the original belongs to libical's zone data and must not be changed or given
    // away. The clone's TZID is replaced so that it matches the parameter NeuerZeitwert writes.
    icalcomponent* z = icalcomponent_new_clone(icaltimezone_get_component(BerlinZone()));
    Entfernen(z, ICAL_TZID_PROPERTY);
    icalcomponent_add_property(z, icalproperty_new_tzid(BerlinTzid));
    icalcomponent* erstes = icalcomponent_get_first_component(Wurzel, ICAL_ANY_COMPONENT);
    if (erstes) {
        // libical appends; move the events behind the zone.
        const std::vector<icalcomponent*> alle = Teile(Wurzel, ICAL_ANY_COMPONENT);
        // The components are detached and added again in their old order, not copied. Pointers to
        // them stay valid, which DatenSetzen needs for its C and the groups need for theirs.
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
    // Read before anything is written, as the comparisons below need the old state.
    const TTerminDaten alt = DatenVon(C, Wurzel);
    TextSetzen(C, ICAL_SUMMARY_PROPERTY, D.Titel);
    TextSetzen(C, ICAL_LOCATION_PROPERTY, D.Ort);
    TextSetzen(C, ICAL_DESCRIPTION_PROPERTY, D.Notiz);
    // Times are rewritten only when they differ, so a start written in a foreign zone keeps its
    // form when just the title changes. Once it is moved, it is written in German time or UTC, or
    // as a date.
    if (!ZeitenGleich(alt, D)) {
        ZeitenSetzen(C, D);
        if (!D.Ganztaegig)
            BerlinZoneEinfuegen(Wurzel);
    }
    // MitRegel is false for a single changed instance, which must not get a rule of its own.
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
    // The series needs a DTSTART here; LesenTolerant refuses or leaves out an event without a
    // valid one.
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
    // The key's moment is turned into the wall clock of the series' zone. For a series in German
    // time, a key of 20261218T133000Z is written as 20261218T143000 with its TZID.
    icaltimetype w = WandzeitIn(i, start.zone);
    w.zone = nullptr;
    icalproperty_set_value(p, icalvalue_new_datetime(w));
    const std::string tzid = TzidVon(ps);
    // A start without a TZID gets none here either, so that both values are read in the same way.
    if (!tzid.empty())
        icalproperty_set_parameter(p, icalparameter_new_tzid(tzid.c_str()));
    return p;
}

} // namespace

TKalenderDatei TKalenderDatei::Neu(const TTerminDaten& Daten, const std::string& Uid)
{
    TKalenderDatei datei = Leer();
    icalcomponent* wurzel = datei.FImpl->Wurzel.get();
    // Inserted while the calendar is still empty, so the zone stands ahead of the event without
    // anything being moved.
    if (!Daten.Ganztaegig)
        BerlinZoneEinfuegen(wurzel);
    icalcomponent* e = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(e, icalproperty_new_uid(Uid.c_str()));
    icalcomponent_add_property(e, icalproperty_new_created(JetztUtc()));
    // A new appointment begins with SEQUENCE 0.
    Stempeln(e, false);
    // Must come before DatenSetzen, which first reads the event's present times and so needs a
    // DTSTART.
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
    // Without a series the first changed instance stands in. A group must therefore hold at least
    // one of the two, or begin() would have nothing to point at.
    icalcomponent* c = !g->Serien.empty() ? g->Serien.front() : g->Abweichungen.begin()->second;
    return DatenVon(c, FImpl->Wurzel.get());
}

bool TKalenderDatei::Aendern(const std::string& Uid, const TTerminDaten& Daten, std::string& Meldung)
{
    // The use of front() below relies on MitSerie returning only a group that has a series.
    TImpl::TGruppe* g = FImpl->MitSerie(Uid, Meldung);
    if (!g)
        return false;
    icalcomponent* c = g->Serien.front();
    // Changes the group's first series component; changed instances of the same UID keep their own
    // data and stamps.
    DatenSetzen(c, FImpl->Wurzel.get(), Daten, true);
    Stempeln(c, true);
    FImpl->Ordnen();
    return true;
}

bool TKalenderDatei::AendernInstanz(
    const std::string& Uid, const std::string& RecurrenceId, const TTerminDaten& Daten, std::string& Meldung)
{
    TImpl::TGruppe* g = FImpl->MitSerie(Uid, Meldung);
    if (!g)
        return false;
    icalcomponent* wurzel = FImpl->Wurzel.get();
    icalcomponent* c = nullptr;
    if (auto it = g->Abweichungen.find(RecurrenceId); it != g->Abweichungen.end())
        c = it->second;
    else {
        icalcomponent* master = g->Serien.front();
        // The clone brings along the UID, attendees, unknown properties and reminders of the
        // series, so the new override differs from it only where something is set below.
        c = icalcomponent_new_clone(master);
        // An override stands for one instance; with the rule or the date lists of the series it
        // would repeat itself.
        for (const icalproperty_kind art : { ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY })
            Entfernen(c, art);
        // Names the instance by its original start, taken from the key, and not by the time it may
        // be moved to.
        icalcomponent_add_property(c, InstanzWert(ICAL_RECURRENCEID_PROPERTY, master, wurzel, RecurrenceId));
        icalcomponent_add_component(wurzel, c);
    }
    // A new clone still has the start of the series itself; DatenSetzen replaces it when Daten
    // holds other times.
    DatenSetzen(c, wurzel, Daten, false);
    // A new override counts on from the SEQUENCE copied from the series: 3 becomes 4. The series
    // keeps its own number.
    Stempeln(c, true);
    FImpl->Ordnen();
    return true;
}

bool TKalenderDatei::InstanzAusnehmen(const std::string& Uid, const std::string& RecurrenceId, std::string& Meldung)
{
    TImpl::TGruppe* g = FImpl->MitSerie(Uid, Meldung);
    if (!g)
        return false;
    icalcomponent* wurzel = FImpl->Wurzel.get();
    icalcomponent* master = g->Serien.front();
    // Instanzen lists changed instances without looking at EXDATE, so the override has to go, or
    // the instance would still appear.
    if (auto it = g->Abweichungen.find(RecurrenceId); it != g->Abweichungen.end()) {
        icalcomponent_remove_component(wurzel, it->second);
        // From here the group holds a pointer to a freed component, so nothing may use its
        // Abweichungen before Ordnen has run.
        icalcomponent_free(it->second);
    }
    // Added beside any EXDATE already there, as RFC 5545 allows several. The series is stamped
    // because the exception is a change to it.
    icalcomponent_add_property(master, InstanzWert(ICAL_EXDATE_PROPERTY, master, wurzel, RecurrenceId));
    Stempeln(master, true);
    FImpl->Ordnen();
    return true;
}
