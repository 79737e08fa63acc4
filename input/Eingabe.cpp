/*
 * Checks typed text and converts it to a state, year, date or place, raising EEingabe with a
 * German message when that fails. Years and dates share two helpers: NurZiffern must accept a
 * piece of text before Zahl converts it. State codes, place names and coordinates go to a lookup
 * or to the coordinate parser, whose misses and errors become EEingabe here. The functions keep no
 * state of their own and can be called in any order.
 */
#include "Eingabe.h"

#include "Koordinaten.h"
#include "Ortsverzeichnis.h"
#include "StateCodes.h"

#include <algorithm>
#include <optional>

namespace {

bool NurZiffern(std::string_view Text)
{
    return !Text.empty() && std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Checks nothing itself: callers pass only digits, at most six of them, so the running value
// cannot overflow an int.
int Zahl(std::string_view Ziffern)
{
    int n = 0;
    for (const char c : Ziffern)
        n = n * 10 + (c - '0');
    return n;
}

} // namespace

std::string Zitat(std::string_view Text)
{
    return "„" + std::string(Text) + "“";
}

TDEBundesland LandAusText(std::string_view Text)
{
    if (const auto land = BundeslandAusKuerzel(Text))
        return *land;
    std::string erlaubt;
    for (const TStateRow& row : StateTable)
        erlaubt += (erlaubt.empty() ? "" : ", ") + std::string(row.Code);
    throw EEingabe("unbekanntes Bundesland " + Zitat(Text) + " (erlaubt: " + erlaubt + ")");
}

int JahrAusText(std::string_view Text)
{
    // The length cap protects Zahl from overflow. "99999999999" stops here as an invalid year,
    // while "2400" is converted and then refused by the range test.
    if (!NurZiffern(Text) || Text.size() > 6)
        throw EEingabe("ungültiges Jahr " + Zitat(Text) + " (erwartet z. B. 2025)");
    const int jahr = Zahl(Text);
    if (jahr < HolidayFirstYear || jahr > HolidayLastYear)
        throw EEingabe("das Jahr " + std::string(Text) + " liegt außerhalb von 1900 bis 2399");
    return jahr;
}

TDateTime DatumAusText(std::string_view Text, int VonJahr, int BisJahr)
{
    std::optional<TYearMonthDay> teile;
    // 2025-12-24
    if (Text.size() == 10 && Text[4] == '-' && Text[7] == '-' && NurZiffern(Text.substr(0, 4))
        && NurZiffern(Text.substr(5, 2)) && NurZiffern(Text.substr(8, 2)))
        teile = TYearMonthDay { Zahl(Text.substr(0, 4)), Zahl(Text.substr(5, 2)), Zahl(Text.substr(8, 2)) };
    // 24.12.2025, 1.5.2025
    const auto p1 = Text.find('.');
    const auto p2 = p1 == std::string_view::npos ? p1 : Text.find('.', p1 + 1);
    // Everything after the second dot counts as the year, so a third dot or trailing text fails
    // the digit test.
    if (!teile && p2 != std::string_view::npos) {
        const std::string_view d = Text.substr(0, p1), m = Text.substr(p1 + 1, p2 - p1 - 1), y = Text.substr(p2 + 1);
        if (NurZiffern(d) && d.size() <= 2 && NurZiffern(m) && m.size() <= 2 && NurZiffern(y) && y.size() == 4)
            teile = TYearMonthDay { Zahl(y), Zahl(m), Zahl(d) };
    }
    TDateTime datum = 0;
    // Wrong shape and impossible dates such as 2025-02-29 share this message; the year range is
    // tested only for real dates.
    if (!teile || !TryEncodeDate(teile->Year, teile->Month, teile->Day, datum))
        throw EEingabe("ungültiges Datum " + Zitat(Text) + " (erwartet z. B. 2025-12-24 oder 24.12.2025)");
    if (teile->Year < VonJahr || teile->Year > BisJahr)
        throw EEingabe("das Datum " + Zitat(Text) + " liegt außerhalb der Jahre " + std::to_string(VonJahr) + " bis "
            + std::to_string(BisJahr));
    return datum;
}

TStandort OrtAusName(std::string_view Name)
{
    const TOrtsverzeichnis& orte = TOrtsverzeichnis::Eingebaut();
    const auto found = orte.Finde(Name);
    if (found.empty()) {
        std::string liste;
        for (const std::string& name : orte.Aehnliche(Name, 5))
            liste += (liste.empty() ? "" : ", ") + name;
        throw EEingabe("unbekannter Ort " + Zitat(Name) + "; ähnliche Namen: " + liste);
    }
    if (found.size() > 1) {
        std::string liste;
        for (const TOrt* ort : found)
            liste += "\n  " + ort->VolleBezeichnung;
        throw EEingabe("den Ort " + Zitat(Name) + " gibt es " + std::to_string(found.size())
            + "-mal; bitte einen davon als --ort angeben:" + liste);
    }
    return StandortVonOrt(*found[0]);
}

TStandort OrtAusKoordinaten(std::string_view Breite, std::string_view Laenge)
{
    // Callers then need to catch only EEingabe. Braced initialisers run left to right, so if both
    // texts are bad, the latitude is the one reported.
    try {
        return { "", GradAusText(Breite, TAchse::Breite), GradAusText(Laenge, TAchse::Laenge), std::nullopt };
    } catch (const EKoordinaten& e) {
        throw EEingabe(e.what());
    }
}
