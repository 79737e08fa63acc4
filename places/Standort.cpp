/*
 * Turns typed text or a gazetteer place into a TStandort, and a TStandort into display text. The
 * first character other than a blank or tab decides whether the text is read as coordinates or
 * looked up as a name; neither way falls back to the other. Unreadable coordinates are raised
 * again as EOrtEingabe, so a caller handles one type for both.
 */
#include "Standort.h"

#include "Koordinaten.h"

namespace {

std::string Zitat(std::string_view Text)
{
    return "\xE2\x80\x9E" + std::string(Text) + "\xE2\x80\x9C"; // „…“
}

} // namespace

TStandort StandortVonOrt(const TOrt& Ort)
{
    return { Ort.Bezeichnung, Ort.BreiteNord, Ort.LaengeOst, Ort.Land };
}

std::string StandortText(const TStandort& Standort)
{
    const std::string koordinaten = KoordinatenText(Standort.BreiteNord, Standort.LaengeOst);
    return Standort.Name.empty() ? koordinaten : Standort.Name + " (" + koordinaten + ")";
}

TStandort StandortAusEingabe(const TOrtsverzeichnis& Orte, std::string_view Text)
{
    const std::size_t first = Text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        throw EOrtEingabe("Bitte einen Ort oder Koordinaten eingeben, etwa „Oberstdorf“ oder „47,41° N 10,28° O“.");
    const char c = Text[first];
    if ((c >= '0' && c <= '9') || c == '-' || c == '+') {
        try {
            const TKoordinaten k = KoordinatenAusText(Text);
            // The empty name makes StandortText show the coordinates alone.
            return { "", k.BreiteNord, k.LaengeOst, std::nullopt };
        } catch (const EKoordinaten& e) {
            throw EOrtEingabe(e.what());
        }
    }
    const auto found = Orte.Finde(Text);
    if (found.size() == 1)
        return StandortVonOrt(*found[0]);
    // Finde puts the most populous place first, so the example label names that one.
    if (found.size() > 1)
        throw EOrtEingabe(Zitat(Text) + " gibt es " + std::to_string(found.size())
            + "-mal; bitte einen aus der Liste wählen, etwa " + Zitat(found[0]->VolleBezeichnung) + ".");
    std::string names;
    for (const std::string& name : Orte.Aehnliche(Text, 3))
        names += (names.empty() ? "" : ", ") + name;
    throw EOrtEingabe("Den Ort " + Zitat(Text) + " kenne ich nicht; ähnliche Namen: " + names + ".");
}
