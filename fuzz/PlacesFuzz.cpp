// Fuzz target of the place readers: the gazetteer text (TOrtsverzeichnis),
// the coordinates a user types (KoordinatenAusText, GradAusText), and the
// search of the built-in gazetteer with any text.
//
// Input: one selector byte, then the text of that case.
#include "FuzzInput.h"
#include "Koordinaten.h"
#include "Ortsverzeichnis.h"
#include "StateCodes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// Feeds one text to one of three checks and aborts through FuzzFail at the first broken rule, so
// code after a check may rely on it. Ortsdatei parses a gazetteer, searches it for each of its own
// places and parses it again from a rewritten copy; Koordinaten reads a position and compares it
// with its printed form; the remaining case searches the built-in gazetteer and tests Falte
// itself. PruefeSuche serves both gazetteer cases.
constexpr std::size_t MaxErgebnisse = 20;

// The lines a gazetteer text holds places on: neither empty nor '#'.
std::size_t Datenzeilen(std::string_view Text)
{
    std::size_t n = 0;
    while (!Text.empty()) {
        // Without a final newline, end is npos and substr takes the whole remainder. For
        // "a\n\n#b\r\nc" the lines are "a", "", "#b" and "c", so the count is 2.
        const std::size_t end = Text.find('\n');
        std::string_view line = Text.substr(0, end);
        Text.remove_prefix(end == std::string_view::npos ? Text.size() : end + 1);
        // Cut before the emptiness test, so that a line holding only "\r" counts as empty.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!line.empty() && !line.starts_with('#'))
            ++n;
    }
    return n;
}

std::string Zahl(double Value)
{
    char buffer[32];
    // With no precision given, to_chars picks the shortest digits that identify the double, 52.5
    // as "52.5"; the exact comparison at the end of Ortsdatei depends on this.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// Compares addresses, not contents: a namesake elsewhere in the gazetteer does not count as the
// place itself.
bool Enthaelt(const std::vector<const TOrt*>& Places, const TOrt* Ort)
{
    return std::find(Places.begin(), Places.end(), Ort) != Places.end();
}

// Search results: each starts with the folded prefix, the most populous first.
void PruefeSuche(const TOrtsverzeichnis& Verzeichnis, std::string_view Praefix)
{
    const auto found = Verzeichnis.Suche(Praefix, MaxErgebnisse);
    if (found.size() > MaxErgebnisse)
        FuzzFail("Suche: mehr Ergebnisse als verlangt");
    const std::string key = Falte(Praefix, true);
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (!Falte(found[i]->Name).starts_with(key))
            FuzzFail("Suche: " + found[i]->Name + " beginnt nicht mit " + key);
        // Equal populations pass in either order.
        if (i > 0 && found[i - 1]->Einwohner < found[i]->Einwohner)
            FuzzFail("Suche: nicht nach Einwohnern geordnet");
    }
    for (const TOrt* ort : Verzeichnis.Finde(Praefix)) {
        const std::string name = Falte(ort->Name);
        const std::string wanted = Falte(Praefix);
        // The text may go on after the name, but only past a blank: for "neustadt sachsen" the
        // name "neustadt" passes and "neu" does not.
        if (name != wanted && !wanted.starts_with(name + " "))
            FuzzFail("Finde: " + ort->VolleBezeichnung + " für " + std::string(Praefix));
    }
}

void Ortsdatei(std::string_view Text)
{
    // An optional lets the construction sit inside the try while the gazetteer outlives it.
    std::optional<TOrtsverzeichnis> read;
    try {
        read.emplace(Text);
    } catch (const EOrtsdaten& e) {
        // A refusal must name the line it stopped at. Exceptions of other types are not caught
        // here and end the run as a finding.
        if (std::string_view(e.what()).find("Zeile ") == std::string_view::npos)
            FuzzFail(std::string("Meldung ohne Zeile: ") + e.what());
        return;
    }
    const TOrtsverzeichnis& verzeichnis = *read;
    // Acceptance is all or nothing: a data line skipped or read twice shows up as a different
    // count.
    if (verzeichnis.Orte().size() != Datenzeilen(Text))
        FuzzFail("nicht jede Zeile gelesen");
    std::string again;
    for (const TOrt& ort : verzeichnis.Orte()) {
        if (ort.Id <= 0 || ort.Name.empty() || Falte(ort.Name).empty() || ort.Einwohner < 0)
            FuzzFail("Ort ohne Nummer, Name oder mit negativer Einwohnerzahl");
        // Written as a negated <= because a NaN fails every comparison and would slip through a
        // plain > test.
        if (!(std::fabs(ort.BreiteNord) <= 90) || !(std::fabs(ort.LaengeOst) <= 180))
            FuzzFail("Koordinaten außerhalb: " + ort.Name);
        if (!ort.Bezeichnung.starts_with(ort.Name) || !ort.VolleBezeichnung.starts_with(ort.Name + " ("))
            FuzzFail("Bezeichnung ohne Namen: " + ort.Bezeichnung);
        // Each place must be found by its full label, its short label and its bare name, even when
        // others share that name.
        if (!Enthaelt(verzeichnis.Finde(ort.VolleBezeichnung), &ort) || !Enthaelt(verzeichnis.Finde(ort.Bezeichnung), &ort)
            || !Enthaelt(verzeichnis.Finde(ort.Name), &ort))
            FuzzFail("Finde findet " + ort.VolleBezeichnung + " nicht");
        PruefeSuche(verzeichnis, ort.Name);
        // Tab-separated columns in the order the reader expects; the second parse is outside any
        // try, so refusing this text is a finding too.
        again += std::to_string(ort.Id) + '\t' + ort.Name + '\t' + std::string(KuerzelVon(ort.Land)) + '\t' + ort.Kreis + '\t'
            + Zahl(ort.BreiteNord) + '\t' + Zahl(ort.LaengeOst) + '\t' + std::to_string(ort.Einwohner) + '\n';
    }
    // What was read, written again, reads the same.
    const TOrtsverzeichnis second(again);
    if (second.Orte().size() != verzeichnis.Orte().size())
        FuzzFail("wieder gelesen: andere Zahl von Orten");
    for (std::size_t i = 0; i < second.Orte().size(); ++i) {
        const TOrt& a = verzeichnis.Orte()[i];
        const TOrt& b = second.Orte()[i];
        if (a.Id != b.Id || a.Name != b.Name || a.Land != b.Land || a.Kreis != b.Kreis || a.BreiteNord != b.BreiteNord
            || a.LaengeOst != b.LaengeOst || a.Einwohner != b.Einwohner || a.Bezeichnung != b.Bezeichnung)
            FuzzFail("wieder gelesen anders: " + a.VolleBezeichnung);
    }
}

void PruefeBereich(double Breite, double Laenge, const std::string& Was)
{
    // Negated for NaN, as in Ortsdatei, but latitude is bounded by GroessteBreite here instead of
    // 90.
    if (!(std::fabs(Breite) <= GroessteBreite) || !(std::fabs(Laenge) <= 180))
        FuzzFail(Was + ": außerhalb des Bereichs angenommen");
}

void Koordinaten(std::string_view Text)
{
    try {
        const TKoordinaten k = KoordinatenAusText(Text);
        PruefeBereich(k.BreiteNord, k.LaengeOst, "KoordinatenAusText");
        // Written with six decimals, it reads back within their rounding.
        const TKoordinaten back = KoordinatenAusText(KoordinatenText(k.BreiteNord, k.LaengeOst, 6));
        // Rounding to six decimals moves a value by at most 5e-7, as 52.1234567 becomes 52.123457;
        // the extra 0.1e-7 absorbs floating-point error.
        if (std::fabs(back.BreiteNord - k.BreiteNord) > 5.1e-7 || std::fabs(back.LaengeOst - k.LaengeOst) > 5.1e-7)
            FuzzFail("KoordinatenText liest sich anders zurück: " + KoordinatenText(k.BreiteNord, k.LaengeOst, 6));
    } catch (const EKoordinaten& e) {
        if (std::string_view(e.what()).empty())
            FuzzFail("leere Meldung");
    }
    // Runs whether or not the text was taken as a pair, since it may still be a single angle.
    for (const TAchse achse : { TAchse::Breite, TAchse::Laenge }) {
        try {
            const double grad = GradAusText(Text, achse);
            // The axis not being read is passed as 0, which is always in range.
            PruefeBereich(achse == TAchse::Breite ? grad : 0, achse == TAchse::Laenge ? grad : 0, "GradAusText");
        } catch (const EKoordinaten&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput in(Data, Size);
    // An empty input reads as selector 0 and so tests the gazetteer reader on an empty text.
    switch (in.Byte() % 3) {
    case 0:
        Ortsdatei(in.Rest());
        break;
    case 1:
        Koordinaten(in.Rest());
        break;
    default: {
        const std::string_view text = in.Rest();
        PruefeSuche(TOrtsverzeichnis::Eingebaut(), text);
        const std::string key = Falte(text);
        // Folding a folded key must change nothing, otherwise stored and typed names could differ
        // by how often they were folded.
        if (Falte(key) != key)
            FuzzFail("Falte nicht idempotent: " + key);
        if (key.starts_with(' ') || key.ends_with(' ') || key.find("  ") != std::string::npos)
            FuzzFail("Falte lässt Leerzeichen stehen: " + key);
        break;
    }
    }
    return 0;
}
