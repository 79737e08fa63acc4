/*
 * Turns iCalendar text into a libical component tree and answers queries on it: instances in a
 * span, version stamps, reminder distances and the text itself. Reading runs a pre-check, the
 * libical parse, the choice of the first VCALENDAR, the removal of harmless error markers, the
 * count of the remaining ones and a check of the events, in that order. Ordnen comes last, when
 * the tree has its final shape. The queries work on groups per UID, a series with its changed
 * instances, which hold raw pointers into the tree under Wurzel. Free functions make UIDs, read a
 * calendar's name, order instances and check entered data.
 */
#include "KalenderDatei.h"

#include "KalenderDateiIntern.h"
#include "Serie.h"
#include "TerminZeit.h"
#include "Vorpruefung.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <tuple>

using namespace std::chrono;
using namespace detail;

namespace {

constexpr const char* ProduktId = "-//Kalender//Termine//DE";

// An empty value ("LOCATION:", "DESCRIPTION:", as many exporters write them)
// says nothing; libical puts an X-LIC-ERROR property in its place ("No value
// for LOCATION property"). Those are dropped, so the property is left out, as
// RFC 5545 allows for every optional one, and a file that holds such a line
// from an earlier program is mended with its next write.
bool LeererWert(icalproperty* P)
{
    // The error type as libical sets it, or as it reads back from a file (an X- parameter then).
    bool wertfehler = false;
    // libical keeps the position of this walk inside P, so nothing in the loop may start a second
    // parameter walk on P.
    for (icalparameter* a = icalproperty_get_first_parameter(P, ICAL_ANY_PARAMETER); a;
         a = icalproperty_get_next_parameter(P, ICAL_ANY_PARAMETER)) {
        // The text lies in libical's ring of temporary buffers: it is compared at once and not
        // freed.
        const char* text = icalparameter_as_ical_string(a);
        wertfehler = wertfehler || (text && std::strcmp(text, "X-LIC-ERRORTYPE=VALUE-PARSE-ERROR") == 0);
    }
    // A marker of another error type stays in the tree and so still counts against Verlustfrei.
    if (!wertfehler)
        return false;
    // A prefix test: "No value for " has 13 characters with its last blank. A "Can't parse as ..."
    // message fails it, so a value that was really lost stays marked.
    const char* text = icalproperty_get_xlicerror(P);
    return text && std::strncmp(text, "No value for ", 13) == 0;
}

void LeereWerteVergessen(icalcomponent* C)
{
    // Collected first and removed afterwards, so that the walk over the properties is not
    // disturbed by its own removals.
    std::vector<icalproperty*> weg;
    for (icalproperty* p : Eigenschaften(C, ICAL_XLICERROR_PROPERTY))
        if (LeererWert(p))
            weg.push_back(p);
    // Removing a property only detaches it from C; it then belongs to the caller and has to be
    // freed here.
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
    // A component's own marker comes before those of its children, so "first" means first in this
    // depth-first order of the tree.
    if (icalproperty* p = icalcomponent_get_first_property(C, ICAL_XLICERROR_PROPERTY))
        return p;
    for (icalcomponent* k : Teile(C, ICAL_ANY_COMPONENT))
        if (icalproperty* p = ErsterFehlerIn(k))
            return p;
    return nullptr;
}

// Takes the property name and the value out of libical's message, then searches Text for the first
// unfolded line that fits both. Text must be the string libical parsed, or the line number would
// not fit.
TLesefehler ErsterFehler(icalcomponent* Wurzel, std::string_view Text)
{
    icalproperty* fehler = ErsterFehlerIn(Wurzel);
    const std::string meldung = fehler && icalproperty_get_xlicerror(fehler) ? icalproperty_get_xlicerror(fehler) : "";
    std::string name, wert;
    // With the DTEND message above, e is the blank behind "DTEND" and n the blank before it, so
    // name becomes "DTEND" and wert "morgen". In the other message only wert is filled, here with
    // "FOO".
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
    // Tests the unfolded line gathered so far. It can run only once the next line shows that no
    // fold follows, and so once more after the loop for the last line.
    auto pruefe = [&] {
        if (gefunden || logisch.empty())
            return;
        // The character behind the name must end it, so a search for DTEND passes over "DTENDX:1".
        // An empty name accepts any line and leaves the decision to the value.
        const bool nameGleich = name.empty() || (IstName(logisch, Grossbuchstaben(name))
            && logisch.size() > name.size() && (logisch[name.size()] == ':' || logisch[name.size()] == ';'));
        // The value is compared with the end of the line because parameters may stand before it:
        // "DTEND;TZID=Europe/Berlin:morgen" ends with "morgen". With neither name nor value the
        // first non-empty line is taken.
        if (nameGleich && (wert.empty() || logisch.ends_with(wert)))
            gefunden = logischAb;
    };
    for (std::size_t pos = 0; pos < Text.size() && !gefunden;) {
        // A last line without a line break ends with the text; pos then lies behind Text.size()
        // and the loop stops.
        std::size_t ende = Text.find('\n', pos);
        if (ende == std::string_view::npos)
            ende = Text.size();
        std::string_view z = Text.substr(pos, ende - pos);
        pos = ende + 1;
        ++zeile;
        if (!z.empty() && z.back() == '\r')
            z.remove_suffix(1);
        // A leading blank or tab marks a fold. Just that one character is dropped, as further
        // blanks belong to the value; zeile counts on while logischAb keeps the line where the
        // property began.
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

// RFC 5545 requires VERSION and PRODID in a VCALENDAR. Those already there are kept.
void Pflichtangaben(icalcomponent* Wurzel)
{
    if (!icalcomponent_get_first_property(Wurzel, ICAL_VERSION_PROPERTY))
        icalcomponent_add_property(Wurzel, icalproperty_new_version("2.0"));
    if (!icalcomponent_get_first_property(Wurzel, ICAL_PRODID_PROPERTY))
        icalcomponent_add_property(Wurzel, icalproperty_new_prodid(ProduktId));
}

} // namespace

TKalenderDatei::TKalenderDatei(std::unique_ptr<TImpl> Impl)
    : FImpl(std::move(Impl))
{
}
// Defaulted here and not in the header, because TImpl is incomplete there and unique_ptr needs the
// whole type to delete it. A moved-from object has a null FImpl and must not be queried.
TKalenderDatei::TKalenderDatei(TKalenderDatei&&) noexcept = default;
TKalenderDatei& TKalenderDatei::operator=(TKalenderDatei&&) noexcept = default;
TKalenderDatei::~TKalenderDatei() = default;

std::optional<TKalenderDatei> TKalenderDatei::Lesen(std::string_view Text, TLesefehler& Fehler)
{
    // Without a list for faulty events the first one makes the whole reading fail.
    return LesenTolerant(Text, Fehler, nullptr);
}

std::optional<TKalenderDatei> TKalenderDatei::LesenTolerant(
    std::string_view Text, TLesefehler& Fehler, std::vector<TLesefehler>* Ereignisfehler)
{
    (void)BerlinZone(); // sets libical's errors to be non-fatal
    TZeilenbild bild;
    if (!Vorpruefung(Text, bild, Fehler, Ereignisfehler != nullptr))
        return std::nullopt;
    // AbschneidenBei is npos when nothing is to be cut, and substr then takes the whole text.
    std::string text(Text.substr(0, bild.AbschneidenBei));
    if (bild.AbschneidenBei != std::string_view::npos) {
        // The cut leaves the calendar open, so its END line is supplied before libical parses the
        // text.
        text += "END:VCALENDAR\r\n";
        Ereignisfehler->push_back({ bild.AbgeschnittenAb, "Die Datei endet mitten in diesem Termin." });
    }
    TIcalComponent wurzel(icalparser_parse_string(text.c_str()));
    if (wurzel && icalcomponent_isa(wurzel.get()) == ICAL_XROOT_COMPONENT) {
        // Several top-level components: the first VCALENDAR.
        icalcomponent* erste = icalcomponent_get_first_component(wurzel.get(), ICAL_VCALENDAR_COMPONENT);
        if (erste) {
            // Detached first, because reset frees the old root with everything still in it, and
            // erste would go with it.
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
    // Must come before the count: an empty "LOCATION:" would otherwise make the file count as
    // lossy.
    LeereWerteVergessen(impl->Wurzel.get());
    impl->Verlustfrei = icalcomponent_count_errors(impl->Wurzel.get()) == 0;
    // The search uses text, which is what libical read. A cut removes only the tail, so the line
    // numbers still hold for the caller's Text.
    if (!impl->Verlustfrei)
        impl->Unlesbar = ErsterFehler(impl->Wurzel.get(), text);

    // Each top-level VEVENT: UID, a valid DTSTART, a readable RRULE.
    std::vector<icalcomponent*> schlecht;
    // Counts faulty events too. That keeps it in step with EreignisZeilen, and a file whose parsed
    // events were all left out is not reported as one without a VEVENT.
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
            // libical gives a rule it cannot read the frequency ICAL_NO_RECURRENCE. If the
            // RECURRENCE-ID below is bad as well, its reason replaces this one.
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
    // Done before Ordnen, so that no group receives a pointer to a freed event.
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

// The _r variant returns memory of its own that the caller owns, not a slot in libical's temporary
// ring.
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
    // Changed instances without their series still belong to a repeating appointment, so they
    // count even where no RRULE or RDATE is present.
    return !g->Abweichungen.empty();
}

// Takes the highest SEQUENCE and the latest stamp over the series and its changed instances, so a
// change to a single instance also makes this copy the newer one. An unknown UID gives the default
// values.
TTerminStand TKalenderDatei::Stand(const std::string& Uid) const
{
    TTerminStand stand;
    const TImpl::TGruppe* g = FImpl->Gruppe(Uid);
    if (!g)
        return stand;
    auto sieh = [&](icalcomponent* c) {
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_SEQUENCE_PROPERTY))
            stand.Sequence = std::max(stand.Sequence, icalproperty_get_sequence(p));
        // DTSTAMP steps in for each component on its own, where that component has no
        // LAST-MODIFIED.
        icalproperty* p = icalcomponent_get_first_property(c, ICAL_LASTMODIFIED_PROPERTY);
        if (!p)
            p = icalcomponent_get_first_property(c, ICAL_DTSTAMP_PROPERTY);
        if (p) {
            const icaltimetype t = icalvalue_get_datetime(icalproperty_get_value(p));
            if (ZeitGueltig(t)) {
                // UTC texts of this fixed form sort like the times they name: "20261218T133000Z"
                // is less than "20261219T080000Z". So std::max on strings finds the later one, and
                // the empty start value loses to any stamp.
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

void TKalenderDatei::Instanzen(const TSpanne& Spanne, TAbfrage& Abfrage, std::size_t& Uebrig) const
{
    icalcomponent* wurzel = FImpl->Wurzel.get();
    for (const auto& [uid, g] : FImpl->Gruppen) {
        for (icalcomponent* master : g.Serien)
            SerieEntfalten(uid, g.Abweichungen, master, wurzel, Spanne, Abfrage, Uebrig);
        // Changed instances, wherever they were moved.
        std::string regelText;
        // A changed instance shows the rule of the group's first series component; without a
        // series the rule stays empty.
        if (!g.Serien.empty())
            if (icalproperty* r = icalcomponent_get_first_property(g.Serien.front(), ICAL_RRULE_PROPERTY))
                regelText = RegelText(r);
        for (const auto& [schluessel, c] : g.Abweichungen) {
            // This ends the walk over the current group only; the outer loop goes on to the next
            // UID.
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
            // A date and a UTC time name no zone, so Zeitzone is filled for the remaining timed
            // starts only.
            if (!z.Start.is_date && !icaltime_is_utc(z.Start))
                i.Zeitzone = TzidVon(icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY));
            InstanzFuellen(c, FImpl->Wurzel.get(), z, z.Start, i);
            // Tested with the instance's own times, not its RecurrenceId: one moved out of the
            // span drops out, one moved into it appears. Only an instance that is appended uses up
            // Uebrig.
            if (Ueberlappt(i, Spanne)) {
                Abfrage.Instanzen.push_back(std::move(i));
                --Uebrig;
            }
        }
    }
    // Abfrage is shared across files, so testing Gekuerzt keeps this note from being added a
    // second time.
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
        // Looks at each series and changed instance once, at its own start, without expanding the
        // rule.
        std::vector<icalcomponent*> alle = g.Serien;
        for (const auto& [k, c] : g.Abweichungen)
            alle.push_back(c);
        for (icalcomponent* c : alle) {
            TInstanz i;
            const TZeiten z = ZeitenVon(c, FImpl->Wurzel.get());
            InstanzFuellen(c, FImpl->Wurzel.get(), z, z.Start, i);
            // Both differences are entered, so the greater one is the distance whatever its sign:
            // a reminder 15 minutes before or after the start gives 900 seconds.
            for (const TErinnerung& e : i.Erinnerungen)
                weiteste = std::max({ weiteste, i.Beginn - e.Zeitpunkt, e.Zeitpunkt - i.Beginn });
        }
    }
    return weiteste;
}

// Ordnen is not needed here, as there is no event to group; code that adds events calls it
// afterwards, as Neu does.
TKalenderDatei TKalenderDatei::Leer()
{
    auto impl = std::make_unique<TImpl>();
    impl->Wurzel.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    Pflichtangaben(impl->Wurzel.get());
    return TKalenderDatei(std::move(impl));
}

std::string NeueUid()
{
    std::random_device zufall;
    char text[64];
    // %08x keeps leading zeros, so the length is fixed: 32 digits, 9 characters of "@kalender" and
    // the final zero make 42 of the 64 bytes.
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x@kalender", zufall(), zufall(), zufall(), zufall());
    return text;
}

std::optional<std::string> KalenderName(std::string_view Text)
{
    // The std::string supplies the terminating zero a string_view may lack, and lives until the
    // parse has returned.
    const TIcalComponent wurzel(icalparser_parse_string(std::string(Text).c_str()));
    if (!wurzel)
        return std::nullopt;
    // Walks the root's own X- properties and not those of nested components. The length test with
    // 12, the length of "X-WR-CALNAME", keeps out longer names that begin with it.
    for (icalproperty* p = icalcomponent_get_first_property(wurzel.get(), ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(wurzel.get(), ICAL_X_PROPERTY))
        if (const char* n = icalproperty_get_x_name(p); n && std::string_view(n).size() == 12 && IstName(n, "X-WR-CALNAME"))
            if (const char* w = icalproperty_get_x(p))
                return std::string(w);
    return std::nullopt;
}

// UID and RecurrenceId break ties between equal starts and titles, so that the order does not
// depend on the order in which the files were read.
bool InstanzVor(const TInstanz& A, const TInstanz& B)
{
    return std::tie(A.Beginn, A.Titel, A.Uid, A.RecurrenceId) < std::tie(B.Beginn, B.Titel, B.Uid, B.RecurrenceId);
}

// Returns the first problem as a German sentence, or an empty string when there is none.
std::string PruefeTerminDaten(const TTerminDaten& D)
{
    if (D.Titel.empty())
        return "Der Titel fehlt.";
    // LetzterTag is part of the appointment, so a single day has LetzterTag equal to ErsterTag. A
    // timed one may end at the moment it begins.
    if (D.Ganztaegig ? D.LetzterTag < D.ErsterTag : D.Ende < D.Beginn)
        return "Das Ende liegt vor dem Beginn.";
    if (!D.Wiederholung.empty()) {
        // DatenSetzen relies on this check: it parses the same text again and writes the result
        // into the file.
        const icalrecurrencetype r = icalrecurrencetype_from_string(D.Wiederholung.c_str());
        if (r.freq == ICAL_NO_RECURRENCE || !RegelAuswertbar(r))
            return "Die Wiederholungsregel „" + D.Wiederholung + "“ ist ungültig.";
    }
    // Counted in minutes before the start, 0 being the start itself. The upper limit is 527040
    // minutes, or 366 days, so a leap year fits too.
    for (const minutes m : D.Erinnerungen)
        if (m < minutes { 0 } || m > minutes { 60 * 24 * 366 })
            return "Eine Erinnerung muss zwischen dem Beginn und einem Jahr davor liegen.";
    return {};
}
