// Fuzz target of the merge of two changed versions of an appointment against
// their base: the input is three files, base, here and there, each ended by
// a NUL byte (the last by the end of the input).
// Checks: nothing crashes or runs away; a merge result is an iCalendar
// object, and one the store reads when it read both sides; every instance
// (UID and RECURRENCE-ID) that both sides still have is in the result (so
// is its UID); each conflict copy is an iCalendar object; a side merged
// with itself or with an unchanged base gives no conflict, and that side's
// instances when the store reads it. The instances are compared only for
// files libical writes back as it read them (not every garbage line is).
#include "FuzzInput.h"
#include "KalenderDatei.h"
#include "Zusammenfuehren.h"

#include <libical/ical.h>

#include <memory>
#include <set>
#include <string>

namespace {

struct TFrei {
    void operator()(icalcomponent* C) const noexcept { icalcomponent_free(C); }
};

// "VEVENT\nUID\nRECURRENCE-ID" of each event, to-do and journal entry of Text; empty when unreadable.
std::set<std::string> Instanzen(const std::string& Text)
{
    std::set<std::string> aus;
    const std::unique_ptr<icalcomponent, TFrei> w(icalparser_parse_string(Text.c_str()));
    if (!w || icalcomponent_isa(w.get()) != ICAL_VCALENDAR_COMPONENT)
        return aus;
    for (icalcomponent* k = icalcomponent_get_first_component(w.get(), ICAL_ANY_COMPONENT); k;
         k = icalcomponent_get_next_component(w.get(), ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind art = icalcomponent_isa(k);
        if (art != ICAL_VEVENT_COMPONENT && art != ICAL_VTODO_COMPONENT && art != ICAL_VJOURNAL_COMPONENT)
            continue; // components libical has no name for may not read back as the same
        const char* uid = icalcomponent_get_uid(k);
        std::string s = std::string(icalcomponent_kind_to_string(art)) + "\n" + (uid ? uid : "");
        if (icalproperty* rid = icalcomponent_get_first_property(k, ICAL_RECURRENCEID_PROPERTY)) {
            char* wert = icalproperty_get_value_as_string_r(rid);
            s += std::string("\n") + (wert ? wert : "");
            std::free(wert);
        }
        aus.insert(s);
    }
    return aus;
}

// Whether libical writes Text's events back as it read them: a line such as
// "BEGIN2026…" is a property when read, a component's start when read again.
bool Rund(const std::string& Text)
{
    const std::unique_ptr<icalcomponent, TFrei> w(icalparser_parse_string(Text.c_str()));
    if (!w)
        return false;
    char* text = icalcomponent_as_ical_string_r(w.get());
    const bool rund = text && Instanzen(text) == Instanzen(Text);
    std::free(text);
    return rund;
}

bool Liest(const std::string& Text)
{
    TLesefehler f;
    return TKalenderDatei::Lesen(Text, f).has_value();
}

std::string Teil(std::string_view& Rest)
{
    const std::size_t ende = Rest.find('\0');
    const std::string teil(Rest.substr(0, ende));
    Rest = ende == std::string_view::npos ? std::string_view() : Rest.substr(ende + 1);
    return teil;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size > 64 * 1024)
        return 0;
    std::string_view rest(reinterpret_cast<const char*>(Data), Size);
    const std::string basis = Teil(rest), hier = Teil(rest), dort = Teil(rest);
    const auto z = Zusammenfuehren(basis, hier, dort);
    if (!z)
        return 0;
    if (!NormalerInhalt(z->Text))
        FuzzFail("Das Ergebnis ist kein iCalendar-Objekt:\n" + z->Text);
    if (Liest(hier) && Liest(dort) && !Liest(z->Text))
        FuzzFail("Beide Seiten lesbar, das Ergebnis nicht:\n" + z->Text);
    const std::set<std::string> h = Instanzen(hier), d = Instanzen(dort), e = Instanzen(z->Text);
    for (const std::string& i : h)
        if (d.count(i) && !e.count(i) && Rund(hier) && Rund(dort))
            FuzzFail("Eine Instanz, die beide Seiten haben, fehlt: " + i);
    if (z->Kopien.size() != z->KopieTitel.size() || z->Kopien.size() != z->DortTitel.size())
        FuzzFail("Kopien und Titel passen nicht zusammen");
    for (const std::string& k : z->Kopien)
        if (!NormalerInhalt(k))
            FuzzFail("Eine Konfliktkopie ist kein iCalendar-Objekt:\n" + k);
    for (const auto& [h2, d2] : { std::pair(hier, hier), std::pair(basis, dort) }) {
        const auto gleich = Zusammenfuehren(basis, h2, d2); // nullopt when the base has other UIDs
        if (gleich && !gleich->Kopien.empty())
            FuzzFail("Eine Seite mit sich selbst oder der Basis gibt einen Konflikt");
        if (gleich && Liest(d2) && Rund(d2) && Instanzen(gleich->Text) != Instanzen(d2))
            FuzzFail("Eine Seite mit sich selbst oder der Basis gibt andere Instanzen:\n" + gleich->Text);
    }
    return 0;
}
