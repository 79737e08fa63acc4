/*
 * Walks the raw text of a calendar once, line by line, and stops at the first thing that rules it
 * out, giving its line and a German message. A stack of the open components, each with the line of
 * its BEGIN, carries the check of nesting and balance. IstName recognises the BEGIN and END lines,
 * and Grossbuchstaben brings the component names to one form, so that both ignore case. Found
 * events are appended to Bild, which should therefore be fresh for each call.
 */
#include "Vorpruefung.h"

#include <utility>

namespace detail {

bool IstName(std::string_view Zeile, std::string_view Name)
{
    // Guards the loop below, which reads Zeile at every index of Name. Only Zeile is folded, so a
    // Name with small letters would never match.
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
        // Continuation lines add up, so many short ones cannot slip past the limit: 75 bytes and a
        // continuation of 60 count as 135, leading blank included.
        logisch = fortsetzung ? logisch + z.size() : z.size();
        if (logisch > MaxZeilenBytes) {
            Fehler = { zeile, "Die Zeile ist zu lang (mehr als " + std::to_string(MaxZeilenBytes >> 20) + " MB)." };
            return false;
        }
        // Folded text such as " BEGIN:VEVENT" within a description must not open a component.
        // Empty lines before the calendar are passed over too.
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
            // With one component open, that is the VCALENDAR, as the loop ends once it is closed.
            // A VEVENT nested deeper is not recorded.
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
        // The second entry on the stack is tested, not the last, so a cut inside an alarm of the
        // event counts as well. A cut in another component, or between two events, still fails.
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

} // namespace detail
