/*
 * Merges two changed versions of a calendar file against their common base and makes copies of
 * what cannot be merged. Lesen parses each text into a libical tree, Teile indexes its components
 * by key, and Normal reduces a component to sorted text, so that comparing strings tells which
 * side changed. An instance changed on both sides is split by Gliedern into groups per property
 * name and merged group by group. If that fails, the version from Dort stays and the own one
 * becomes a separate appointment through Einzelkopie and Konfliktkopie. The indexes hold plain
 * pointers, so the trees must outlive them.
 */
#include "Zusammenfuehren.h"

#include "IcalRaii.h"
#include "KalenderDatei.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace {

// Null for text that cannot be parsed and for a root other than a VCALENDAR. The text is copied
// because the parser needs a terminated string, which a string_view does not promise.
TIcalComponent Lesen(std::string_view Text)
{
    const std::string text(Text);
    TIcalComponent wurzel(icalparser_parse_string(text.c_str()));
    if (!wurzel || icalcomponent_isa(wurzel.get()) != ICAL_VCALENDAR_COMPONENT)
        return nullptr;
    return wurzel;
}

std::string Name(icalproperty* P)
{
    const char* n = icalproperty_get_property_name(P);
    return n ? n : "";
}

// Properties that record who wrote the file and when, not what it says.
bool Buchfuehrung(const std::string& Name)
{
    return Name == "DTSTAMP" || Name == "LAST-MODIFIED" || Name == "CREATED";
}

// What Normal leaves out of the comparison: a side that only raised SEQUENCE or renewed DTSTAMP
// counts as unchanged. PRODID, METHOD and the default CALSCALE are skipped on the VCALENDAR alone.
bool Unbeachtet(icalcomponent* Komponente, icalproperty* P)
{
    const std::string n = Name(P);
    if (Buchfuehrung(n) || n == "SEQUENCE" || n.starts_with("X-LIC-"))
        return true;
    if (icalcomponent_isa(Komponente) != ICAL_VCALENDAR_COMPONENT)
        return false;
    if (n == "PRODID" || n == "METHOD")
        return true;
    // GREGORIAN is what a file without CALSCALE means.
    const char* wert = n == "CALSCALE" ? icalproperty_get_value_as_string(P) : nullptr;
    return wert && std::strcmp(wert, "GREGORIAN") == 0;
}

// One property as one line: its parameters in order, unfolded.
std::string Zeile(icalproperty* P)
{
    std::vector<std::string> parameter;
    for (icalparameter* p = icalproperty_get_first_parameter(P, ICAL_ANY_PARAMETER); p;
         p = icalproperty_get_next_parameter(P, ICAL_ANY_PARAMETER))
        parameter.push_back(IcalOwnedString(icalparameter_as_ical_string_r(p)));
    // Parameters come in file order; sorted, ATTENDEE;ROLE=CHAIR;CN=A and ATTENDEE;CN=A;ROLE=CHAIR
    // give the same line, with CN first.
    std::sort(parameter.begin(), parameter.end());
    std::string z = Name(P);
    for (const std::string& p : parameter)
        z += ";" + p;
    return z + ":" + IcalOwnedString(icalproperty_get_value_as_string_r(P));
}

std::string Normal(icalcomponent* K);

// "VEVENT", …; "X" for a component libical has no name for.
std::string Art(icalcomponent* K)
{
    const char* art = icalcomponent_kind_to_string(icalcomponent_isa(K));
    return art ? art : "X";
}

std::string Block(icalcomponent* K)
{
    const std::string a = Art(K);
    return "BEGIN:" + a + "\n" + Normal(K) + "END:" + a + "\n";
}

// Properties and sub-components are each sorted, so their order in the file does not count. Zones
// are left out, so a rewritten VTIMEZONE alone is no change. Block calls back into this for each
// nested component.
std::string Normal(icalcomponent* K)
{
    std::vector<std::string> zeilen;
    for (icalproperty* p = icalcomponent_get_first_property(K, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(K, ICAL_ANY_PROPERTY))
        if (!Unbeachtet(K, p))
            zeilen.push_back(Zeile(p));
    std::sort(zeilen.begin(), zeilen.end());
    std::vector<std::string> bloecke;
    for (icalcomponent* k = icalcomponent_get_first_component(K, ICAL_ANY_COMPONENT); k;
         k = icalcomponent_get_next_component(K, ICAL_ANY_COMPONENT))
        if (icalcomponent_isa(k) != ICAL_VTIMEZONE_COMPONENT)
            bloecke.push_back(Block(k));
    std::sort(bloecke.begin(), bloecke.end());
    std::string aus;
    for (const std::string& z : zeilen)
        aus += z + "\n";
    for (const std::string& b : bloecke)
        aus += b;
    return aus;
}

// Without what libical noted while reading (X-LIC-ERROR in place of an empty value).
void OhneLeseNotizen(icalcomponent* K)
{
    // Collected first and removed afterwards, because removing during the walk would disturb the
    // position libical keeps in the component. A removed property belongs to the caller, who has
    // to free it.
    std::vector<icalproperty*> weg;
    for (icalproperty* p = icalcomponent_get_first_property(K, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(K, ICAL_ANY_PROPERTY))
        if (Name(p).starts_with("X-LIC-"))
            weg.push_back(p);
    for (icalproperty* p : weg) {
        icalcomponent_remove_property(K, p);
        icalproperty_free(p);
    }
    for (icalcomponent* k = icalcomponent_get_first_component(K, ICAL_ANY_COMPONENT); k;
         k = icalcomponent_get_next_component(K, ICAL_ANY_COMPONENT))
        OhneLeseNotizen(k);
}

std::string AlsText(icalcomponent* K)
{
    OhneLeseNotizen(K);
    return IcalOwnedString(icalcomponent_as_ical_string_r(K));
}

// The appointment parts of a file (VEVENT, VTODO, …; not the zones), by UID
// and RECURRENCE-ID, in the file's order.
struct TTeile {
    std::map<std::string, icalcomponent*> NachSchluessel;
    std::vector<std::string> Reihe;
};

TTeile Teile(icalcomponent* Wurzel)
{
    TTeile t;
    for (icalcomponent* k = icalcomponent_get_first_component(Wurzel, ICAL_ANY_COMPONENT); k;
         k = icalcomponent_get_next_component(Wurzel, ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(k) == ICAL_VTIMEZONE_COMPONENT)
            continue;
        // The key joins kind, UID and RECURRENCE-ID line with newlines. A series itself has
        // nothing after the second newline, a changed instance has a line such as
        // RECURRENCE-ID:20261218T133000Z, so the two are merged independently.
        std::string schluessel = Art(k);
        const char* uid = icalcomponent_get_uid(k);
        schluessel += std::string("\n") + (uid ? uid : "") + "\n";
        if (icalproperty* rid = icalcomponent_get_first_property(k, ICAL_RECURRENCEID_PROPERTY))
            schluessel += Zeile(rid);
        // Only the first component of a key is indexed; a later one enters neither the map nor the
        // order.
        if (t.NachSchluessel.emplace(schluessel, k).second)
            t.Reihe.push_back(schluessel);
    }
    return t;
}

std::set<std::string> Uids(const TTeile& T)
{
    std::set<std::string> u;
    for (const auto& [s, k] : T.NachSchluessel)
        if (const char* uid = icalcomponent_get_uid(k))
            u.insert(uid);
    return u;
}

// Properties whose values are a set: each value is added or removed on its own.
bool Mengenwertig(const std::string& Name)
{
    // BEGIN:VALARM is the group name Gliedern gives to alarms, so they merge one by one like
    // property values.
    static const std::set<std::string> namen { "EXDATE", "RDATE", "ATTENDEE", "CATEGORIES", "COMMENT", "ATTACH",
        "CONTACT", "RELATED-TO", "RESOURCES", "REQUEST-STATUS", "BEGIN:VALARM" };
    return namen.count(Name) > 0;
}

// One property name's values (or one kind of sub-component) in a component.
struct TGruppe {
    // Normal line, icalproperty* or icalcomponent*; in the file's order, which
    // the merged file keeps (the first of two UIDs stays the first).
    std::vector<std::pair<std::string, void*>> Werte;
    [[nodiscard]] std::vector<std::string> Zeilen() const // sorted, for comparing
    {
        std::vector<std::string> z;
        for (const auto& [n, p] : Werte)
            z.push_back(n);
        std::sort(z.begin(), z.end());
        return z;
    }
};

struct TGliederung {
    std::map<std::string, TGruppe> Gruppen;
    std::vector<std::string> Reihe; // names in the order of first appearance
};

// SEQUENCE and the time stamps stay in, unlike in Normal, since the merged component has to carry
// them. A null K gives no groups, as for an instance the base does not have.
TGliederung Gliedern(icalcomponent* K)
{
    TGliederung g;
    // The name tells the type behind the void pointer: BEGIN: means a component, anything else a
    // property. Hinzu relies on this when it casts back.
    const auto dazu = [&g](const std::string& Name, std::string Normal, void* Teil) {
        auto [it, neu] = g.Gruppen.try_emplace(Name);
        if (neu)
            g.Reihe.push_back(Name);
        it->second.Werte.emplace_back(std::move(Normal), Teil);
    };
    if (K) {
        for (icalproperty* p = icalcomponent_get_first_property(K, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(K, ICAL_ANY_PROPERTY))
            if (!Name(p).starts_with("X-LIC-"))
                dazu(Name(p), Zeile(p), p);
        for (icalcomponent* k = icalcomponent_get_first_component(K, ICAL_ANY_COMPONENT); k;
             k = icalcomponent_get_next_component(K, ICAL_ANY_COMPONENT)) {
            dazu("BEGIN:" + Art(k), Block(k), k);
        }
    }
    return g;
}

int Sequenz(const TGruppe* G)
{
    int s = 0;
    if (G)
        for (const auto& [n, p] : G->Werte)
            s = std::max(s, icalproperty_get_sequence(static_cast<icalproperty*>(p)));
    return s;
}

// Points into G, null for a name the component lacks. ZeilenVon turns that null into an empty
// list, so a missing property can be compared like any other value.
const TGruppe* In(const TGliederung& G, const std::string& Name)
{
    const auto it = G.Gruppen.find(Name);
    return it != G.Gruppen.end() ? &it->second : nullptr;
}

std::vector<std::string> ZeilenVon(const TGruppe* G)
{
    return G ? G->Zeilen() : std::vector<std::string> {};
}

// Teil stays with the tree it came from; Ziel gets a clone and owns it from then on.
void Hinzu(icalcomponent* Ziel, const std::string& Name, void* Teil)
{
    if (Name.starts_with("BEGIN:"))
        icalcomponent_add_component(Ziel, icalcomponent_new_clone(static_cast<icalcomponent*>(Teil)));
    else
        icalcomponent_add_property(Ziel, icalproperty_new_clone(static_cast<icalproperty*>(Teil)));
}

// Merges one instance changed on both sides. Nullptr: a property changed
// differently on both (the instance is a conflict).
TIcalComponent KomponenteZusammenfuehren(icalcomponent* B, icalcomponent* H, icalcomponent* D)
{
    // B may be null, and then each value counts as added. D must exist, because the result takes
    // its kind.
    const TGliederung gb = Gliedern(B), gh = Gliedern(H), gd = Gliedern(D);
    std::vector<std::string> namen = gd.Reihe;
    for (const std::string& n : gh.Reihe)
        if (!gd.Gruppen.count(n))
            namen.push_back(n);
    for (const std::string& n : gb.Reihe)
        if (!gd.Gruppen.count(n) && !gh.Gruppen.count(n))
            namen.push_back(n);

    TIcalComponent aus(icalcomponent_new(icalcomponent_isa(D)));
    for (const std::string& name : namen) {
        const TGruppe *b = In(gb, name), *h = In(gh, name), *d = In(gd, name);
        if (name == "SEQUENCE") {
            // The higher number wins: 3 here and 5 there give 5, so the result is numbered below
            // neither side.
            const int s = std::max(Sequenz(h), Sequenz(d));
            if (h || d)
                icalcomponent_add_property(aus.get(), icalproperty_new_sequence(s));
            continue;
        }
        const TGruppe* quelle = nullptr;
        // Differing time stamps are no conflict; D supplies them, or H where D has none.
        if (Buchfuehrung(name))
            quelle = d ? d : h;
        else {
            const auto zb = ZeilenVon(b), zh = ZeilenVon(h), zd = ZeilenVon(d);
            // Three-way choice: equal on both sides or unchanged in H takes D, unchanged in D
            // takes H. With base title A, H still A and D now B, the result is B. The chosen side
            // may lack the name, and then the deletion is carried over.
            if (zh == zd || zh == zb)
                quelle = d;
            else if (zd == zb)
                quelle = h;
            else if (Mengenwertig(name)) {
                // Kept: what both have, and what one side added (not in the base).
                const std::set<std::string> basis(zb.begin(), zb.end()), hier(zh.begin(), zh.end()),
                    dort(zd.begin(), zd.end());
                // With base {1, 2}, H {1, 2, 3} and D {2}, 1 is dropped because D removed it, 2 is
                // in both and 3 is new, leaving {2, 3}. This set keeps the 2 from H from being
                // added after the one from D.
                std::set<std::string> genommen;
                for (const TGruppe* g : { d, h })
                    if (g)
                        for (const auto& [n, teil] : g->Werte) {
                            const bool bleibt = (hier.count(n) && dort.count(n)) || !basis.count(n);
                            if (bleibt && genommen.insert(n).second)
                                Hinzu(aus.get(), name, teil);
                        }
                continue;
            } else
                return nullptr;
        }
        if (quelle)
            for (const auto& [n, teil] : quelle->Werte)
                Hinzu(aus.get(), name, teil);
    }
    return aus;
}

// The own version of a conflicting instance as an appointment of its own:
// an instance of a series without RECURRENCE-ID and without the series' rules.
std::optional<std::string> Einzelkopie(icalcomponent* HierWurzel, icalcomponent* Instanz)
{
    TIcalComponent kal(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    for (icalproperty* p = icalcomponent_get_first_property(HierWurzel, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(HierWurzel, ICAL_ANY_PROPERTY))
        icalcomponent_add_property(kal.get(), icalproperty_new_clone(p));
    for (icalcomponent* z = icalcomponent_get_first_component(HierWurzel, ICAL_VTIMEZONE_COMPONENT); z;
         z = icalcomponent_get_next_component(HierWurzel, ICAL_VTIMEZONE_COMPONENT))
        icalcomponent_add_component(kal.get(), icalcomponent_new_clone(z));
    icalcomponent* k = icalcomponent_new_clone(Instanz);
    // Left in, these properties would tie the copy to a series it no longer belongs to. An Instanz
    // without RECURRENCE-ID may be the series itself and keeps its rules.
    if (icalcomponent_get_first_property(k, ICAL_RECURRENCEID_PROPERTY))
        for (const icalproperty_kind art :
            { ICAL_RECURRENCEID_PROPERTY, ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY })
            while (icalproperty* p = icalcomponent_get_first_property(k, art)) {
                // p is gone after this, so the loop asks for the first one again until none of the
                // kind is left.
                icalcomponent_remove_property(k, p);
                icalproperty_free(p);
            }
    icalcomponent_add_component(kal.get(), k);
    return Konfliktkopie(AlsText(kal.get()), NeueUid());
}

} // namespace

// Equal results mean equal content apart from order, zones and the properties Unbeachtet names.
// Nullopt stands for unreadable text, not for an empty calendar.
std::optional<std::string> NormalerInhalt(std::string_view Text)
{
    const TIcalComponent wurzel = Lesen(Text);
    if (!wurzel)
        return std::nullopt;
    return Normal(wurzel.get());
}

// Each VEVENT of the text gets the same new UID, so a series and its changed instances stay
// together in the copy.
std::optional<std::string> Konfliktkopie(std::string_view Text, const std::string& NeueUid)
{
    const TIcalComponent wurzel = Lesen(Text);
    if (!wurzel)
        return std::nullopt;
    int ereignisse = 0;
    for (icalcomponent* e = icalcomponent_get_first_component(wurzel.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(wurzel.get(), ICAL_VEVENT_COMPONENT)) {
        ++ereignisse;
        const char* alt = icalcomponent_get_uid(e);
        // Copied before the UID is set, because alt points into the component that
        // icalcomponent_set_uid changes.
        const std::string altUid = alt ? alt : "";
        icalcomponent_set_uid(e, NeueUid.c_str());
        const char* titel = icalcomponent_get_summary(e);
        std::string t = titel ? titel : "";
        if (!t.starts_with(KonfliktVorsilbe))
            t = std::string(KonfliktVorsilbe) + t;
        icalcomponent_set_summary(e, t.c_str());
        icalproperty* x = icalproperty_new_x(altUid.c_str());
        icalproperty_set_x_name(x, "X-KALENDER-KONFLIKT");
        icalcomponent_add_property(e, x);
    }
    // Only VEVENTs get the new UID; without one the text would keep its old identity.
    if (ereignisse == 0)
        return std::nullopt;
    return AlsText(wurzel.get());
}

std::optional<TZusammenfuehrung> Zusammenfuehren(std::string_view Basis, std::string_view Hier, std::string_view Dort)
{
    const TIcalComponent b = Lesen(Basis), h = Lesen(Hier), d = Lesen(Dort);
    if (!b || !h || !d)
        return std::nullopt;
    const TTeile tb = Teile(b.get()), th = Teile(h.get()), td = Teile(d.get());
    // Both sides must hold the same set of UIDs, otherwise there is no merge. An additional
    // changed instance of a UID that both have does not matter here, since it adds no new UID.
    if (Uids(th) != Uids(td))
        return std::nullopt;

    TZusammenfuehrung z;
    TIcalComponent aus(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    for (icalproperty* p = icalcomponent_get_first_property(d.get(), ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(d.get(), ICAL_ANY_PROPERTY))
        if (!Name(p).starts_with("X-LIC-"))
            icalcomponent_add_property(aus.get(), icalproperty_new_clone(p));
    // The zones of both: a merged instance may name a zone only the own file had.
    std::set<std::string> zonen;
    for (icalcomponent* w : { d.get(), h.get() })
        for (icalcomponent* zone = icalcomponent_get_first_component(w, ICAL_VTIMEZONE_COMPONENT); zone;
             zone = icalcomponent_get_next_component(w, ICAL_VTIMEZONE_COMPONENT)) {
            icalproperty* tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
            const char* id = tzid ? icalproperty_get_tzid(tzid) : nullptr;
            // Dort is walked first, so its definition stands when both files have a zone of the
            // same TZID.
            if (zonen.insert(id ? id : "").second)
                icalcomponent_add_component(aus.get(), icalcomponent_new_clone(zone));
        }

    std::vector<std::string> reihe = td.Reihe;
    for (const std::string& s : th.Reihe)
        if (!td.NachSchluessel.count(s))
            reihe.push_back(s);
    const auto von = [](const TTeile& T, const std::string& S) -> icalcomponent* {
        const auto it = T.NachSchluessel.find(S);
        return it != T.NachSchluessel.end() ? it->second : nullptr;
    };
    for (const std::string& s : reihe) {
        icalcomponent *kb = von(tb, s), *kh = von(th, s), *kd = von(td, s);
        // Nullopt means absent, and two absent versions compare equal. For an instance added only
        // here, nb and nd are both nullopt, so the second branch takes kh. Deleted here and
        // unchanged there, the same branch takes a null kh and the instance is gone.
        const std::optional<std::string> nb = kb ? std::optional(Normal(kb)) : std::nullopt;
        const std::optional<std::string> nh = kh ? std::optional(Normal(kh)) : std::nullopt;
        const std::optional<std::string> nd = kd ? std::optional(Normal(kd)) : std::nullopt;
        icalcomponent* genommen = nullptr;
        TIcalComponent gemischt;
        if (nh == nd || nh == nb)
            genommen = kd; // the same on both, or changed (or deleted) only there
        else if (nd == nb)
            genommen = kh;
        else if (!kh || !kd)
            genommen = kh ? kh : kd; // changed on one side, deleted on the other: the change stays
        else if ((gemischt = KomponenteZusammenfuehren(kb, kh, kd)))
            genommen = gemischt.get();
        else {
            // A conflict: the version from Dort keeps its place and UID, the own one goes into a
            // copy.
            genommen = kd;
            if (auto kopie = Einzelkopie(h.get(), kh)) {
                const char* titel = icalcomponent_get_summary(kh);
                const char* dort = icalcomponent_get_summary(kd);
                // The three lists grow together, so one index means the same conflict in each.
                // Both titles are read from the instances, without the prefix Konfliktkopie adds.
                z.Kopien.push_back(std::move(*kopie));
                z.KopieTitel.emplace_back(titel ? titel : "");
                z.DortTitel.emplace_back(dort ? dort : "");
            }
        }
        // Null is a deletion, carried out by adding nothing.
        if (genommen)
            icalcomponent_add_component(aus.get(), icalcomponent_new_clone(genommen));
    }
    z.Text = AlsText(aus.get());
    return z;
}
