/*
 * Prints the holidays of one state and year, either as readable lines or as an iCalendar text that
 * can also go to a file. Ausfuehren refuses options that do not fit together before it produces
 * anything; the lines come from FeiertagsListe, which asks a TKomponente, and the calendar from
 * HolidaysToICalendar.
 */
#include "befehle/Feiertage.h"

#include "Befehl.h"
#include "HolidayIcs.h"
#include "Komponente.h"

#include <optional>

namespace {

constexpr std::string_view HilfeFeiertage
    = R"(Aufruf: kalender-cli feiertage [--land LAND] [--ics [--datei DATEI]] [JAHR]

Die Liste der Feiertage und Gedenktage eines Jahres, wie das Fenster sie zeigt.

  --land LAND    Bundesland (Vorgabe NW)
  --ics          die gesetzlichen Feiertage als iCalendar-Datei (RFC 5545)
  --datei DATEI  mit --ics: in DATEI schreiben statt auf die Standardausgabe
  -h, --help     diese Hilfe
)";

int Ausfuehren(TBefehlszeile& Zeile)
{
    bool ics = false;
    // Empty optional and empty string differ: the first means standard output, the second is an
    // error.
    std::optional<std::string> datei;
    const auto option = [&](TOption& Option) {
        if (Option.Text == "--ics")
            ics = true;
        else if (Option.Name == "--datei")
            datei = std::string(Option.Wert());
        else
            return false;
        return true;
    };
    if (!Zeile.Lies(option))
        return ExitOk;
    // Without --ics the list would go to standard output and the file name would have no effect,
    // so the combination is refused.
    if (datei && !ics)
        throw EEingabe("--datei gilt nur zusammen mit --ics");
    if (datei && datei->empty())
        throw EEingabe("der Option --datei fehlt der Dateiname");
    const int jahr = Zeile.JahrOderLaufendes();
    if (!ics) {
        for (const std::string& zeile : FeiertagsListe(Zeile.Land, jahr))
            Zeile.Out << zeile << '\n';
    } else if (!datei) {
        Zeile.Out << HolidaysToICalendar(Zeile.Land, jahr);
    } else {
        std::string meldung;
        // Success prints nothing. A failure puts the reason on the error stream and returns
        // ExitFehler, since the input itself was right.
        if (!WriteFileAtomically(*datei, HolidaysToICalendar(Zeile.Land, jahr), meldung)) {
            Zeile.Err << CliProgramm << ": " << meldung << '\n';
            return ExitFehler;
        }
    }
    return ExitOk;
}

} // namespace

// What the table of subcommands (Befehle.cpp) lists.
extern const TBefehl BefehlFeiertage { "feiertage", "Feiertage und Gedenktage eines Jahres (auch als iCalendar-Datei)",
    HilfeFeiertage, 1, Ausfuehren };

std::vector<std::string> FeiertagsListe(TDEBundesland Land, int Jahr)
{
    // The component exists for this call only; the lines are returned by value and outlive it.
    const TKomponente k(Land, Jahr);
    k.PruefeMeldungen("");
    return k.F.FeiertagsListe();
}
