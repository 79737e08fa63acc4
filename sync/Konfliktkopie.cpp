/*
 * Parses the text with libical, rewrites each VEVENT in place and turns the whole tree back into
 * text. Other components, such as time zones, stay as they were.
 */
#include "Konfliktkopie.h"

#include <cstdlib>
#include <libical/ical.h>
#include <memory>

namespace {

struct TKomponenteFrei {
    void operator()(icalcomponent* C) const noexcept { icalcomponent_free(C); }
};
// The _r call that makes the text hands over memory from malloc, so free releases it, not delete.
struct TTextFrei {
    void operator()(char* P) const noexcept { std::free(P); }
};

} // namespace

std::optional<std::string> Konfliktkopie(std::string_view Text, const std::string& NeueUid)
{
    const std::string text(Text);
    const std::unique_ptr<icalcomponent, TKomponenteFrei> wurzel(icalparser_parse_string(text.c_str()));
    if (!wurzel || icalcomponent_isa(wurzel.get()) != ICAL_VCALENDAR_COMPONENT)
        return std::nullopt;
    int ereignisse = 0;
    for (icalcomponent* e = icalcomponent_get_first_component(wurzel.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(wurzel.get(), ICAL_VEVENT_COMPONENT)) {
        ++ereignisse;
        const char* alt = icalcomponent_get_uid(e);
        // Copied before the new UID is set, as that may release the text alt points to.
        const std::string altUid = alt ? alt : "";
        // All VEVENTs get the same UID, so a series and its changed occurrences stay together.
        icalcomponent_set_uid(e, NeueUid.c_str());
        const char* titel = icalcomponent_get_summary(e);
        std::string t = titel ? titel : "";
        // A copy of a copy keeps a single prefix.
        if (!t.starts_with(KonfliktVorsilbe))
            t = std::string(KonfliktVorsilbe) + t;
        icalcomponent_set_summary(e, t.c_str());
        icalproperty* x = icalproperty_new_x(altUid.c_str());
        icalproperty_set_x_name(x, "X-KALENDER-KONFLIKT");
        // From here the component owns x and frees it.
        icalcomponent_add_property(e, x);
    }
    if (ereignisse == 0)
        return std::nullopt;
    const std::unique_ptr<char, TTextFrei> aus(icalcomponent_as_ical_string_r(wurzel.get()));
    return aus ? std::optional<std::string>(aus.get()) : std::nullopt;
}
