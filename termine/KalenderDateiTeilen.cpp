// A file of one UID's components cut out of a file (import), and a file's
// events appended to another (export), each with the VTIMEZONEs they name.
#include "KalenderDateiIntern.h"

#include <set>

using namespace detail;

namespace {

// Walks C and its nested components to any depth, so a zone named only inside a VEVENT's
// subcomponent is collected too. Adds to Tzids without clearing it, which lets NurUid gather over
// several components.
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

// Clones into Nach the zones of Von that Tzids names and Nach lacks. The TZID alone decides: a
// zone already in Nach stays, even if its definition differs.
void ZonenKopieren(const std::vector<icalcomponent*>& Von, icalcomponent* Nach, const std::set<std::string>& Tzids)
{
    ZonenVergessen();
    std::set<std::string> da = VorhandeneZonen(Nach);
    for (icalcomponent* z : Von) {
        icalproperty* id = icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY);
        if (!id)
            continue;
        const std::string t = icalproperty_get_tzid(id);
        // The order of the two tests matters: only wanted names enter da, and a second VTIMEZONE
        // with the same TZID in Von then fails the insert.
        if (Tzids.count(t) && da.insert(t).second)
            icalcomponent_add_component(Nach, icalcomponent_new_clone(z));
    }
}

} // namespace

// Returns nullopt when no event has this UID; a group with overrides but no master still gives a
// file. Masters come first, then the overrides in key order.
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
    // Gruppen and Zonenteile are built from the tree, so without this call the new file would find
    // none of its events.
    neu.FImpl->Ordnen();
    return neu;
}

// Copies only the VEVENTs and the zones. Events whose UID is already here are added as well and
// join that UID's group in Ordnen.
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
