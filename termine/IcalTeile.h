// The children and properties of a libical component, and the text of a
// property's value, as the sources of termine/ read them. For the sources of
// termine/ only (the public headers do not include libical).
#pragma once

#include <libical/ical.h>

#include <string>
#include <vector>

namespace detail {

// The children of a component, collected first: libical keeps one iteration
// position per component, which a nested walk over the same one would move.
inline std::vector<icalcomponent*> Teile(icalcomponent* C, icalcomponent_kind Art)
{
    std::vector<icalcomponent*> out;
    for (icalcomponent* k = icalcomponent_get_first_component(C, Art); k; k = icalcomponent_get_next_component(C, Art))
        out.push_back(k);
    return out;
}

inline std::vector<icalproperty*> Eigenschaften(icalcomponent* C, icalproperty_kind Art)
{
    std::vector<icalproperty*> out;
    for (icalproperty* p = icalcomponent_get_first_property(C, Art); p; p = icalcomponent_get_next_property(C, Art))
        out.push_back(p);
    return out;
}

// The text of a property's value (SUMMARY, LOCATION, DESCRIPTION and UID
// unescaped), empty when there is none.
inline std::string TextWert(icalcomponent* C, icalproperty_kind Art)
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

inline std::string UidVon(icalcomponent* C) { return TextWert(C, ICAL_UID_PROPERTY); }

} // namespace detail
