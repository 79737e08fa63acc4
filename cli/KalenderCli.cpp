/*
 * Runs one command line from its first argument to the exit status. General help and version are
 * answered here; any other first argument is looked up in the table, and the row's function gets a
 * TBefehlszeile to read the rest. Help text and error message are built from the same table, so a
 * new row shows up in both. Errors travel as exceptions and become a message and a status in one
 * place.
 */
#include "KalenderCli.h"

#include "Befehle.h"
#include "KalVersion.h"

#include <algorithm>

namespace {

constexpr std::string_view HilfeAnfang = R"(Aufruf: kalender-cli BEFEHL [OPTIONEN] [ANGABEN]

Der Kalender für Deutschland auf der Kommandozeile.

Befehle:
)";

constexpr std::string_view HilfeEnde = R"(
Optionen:
  -h, --help   diese Hilfe; "kalender-cli BEFEHL --help" zeigt die des Befehls
  --version    die Version

LAND ist ein Kürzel: BW BY BE BB HB HH HE MV NI NW RP SL SN ST SH TH (Vorgabe NW).
Daten: 2025-12-24 oder 24.12.2025; Jahre 1900 bis 2399 (tag: 1 bis 9999),
Vorgabe das laufende.
Exit-Status: 0 gut, 1 Ausgabe oder Datei nicht geschrieben oder ein Server versagte,
2 falsche Eingabe.
)";

constexpr std::size_t ZweckSpalte = 13; // a name and the blanks before its purpose: "jahr         "

// The general help: a line for each subcommand of the table.
std::string AllgemeineHilfe()
{
    std::string text(HilfeAnfang);
    // "jahr" has 4 letters and gets 13 - 4 = 9 blanks. The inner minimum keeps one blank for names
    // of 12 letters or more, and the subtraction from going below zero.
    for (const TBefehl* b : Befehle())
        text += "  " + std::string(b->Name) + std::string(ZweckSpalte - std::min(b->Name.size(), ZweckSpalte - 1), ' ')
            + std::string(b->Zweck) + '\n';
    return text + std::string(HilfeEnde);
}

// "jahr, feiertage, … oder tag".
std::string BefehlsListe()
{
    const auto befehle = Befehle();
    std::string text;
    for (std::size_t i = 0; i < befehle.size(); ++i)
        text += (i == 0 ? "" : i + 1 < befehle.size() ? ", " : " oder ") + std::string(befehle[i]->Name);
    return text;
}

} // namespace

int KalenderCli(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err, const TCliKontext& Kontext)
{
    try {
        if (Args.empty())
            throw EEingabe("kein Befehl angegeben (kalender-cli --help zeigt die Befehle)");
        const std::string_view erstes = Args[0];
        // These count only as the first argument; after a subcommand's name they are left to
        // TBefehlszeile::Lies.
        if (erstes == "-h" || erstes == "--help") {
            Out << AllgemeineHilfe();
            return ExitOk;
        }
        if (erstes == "--version") {
            Out << CliProgramm << ' ' << KalVersion << '\n';
            return ExitOk;
        }
        const TBefehl* const b = FindeBefehl(erstes);
        if (b == nullptr) {
            // A lone "-" is reported as an unknown subcommand, "-x" as an unknown option.
            if (erstes.size() > 1 && erstes[0] == '-')
                throw EEingabe("unbekannte Option " + Zitat(erstes) + " (kalender-cli --help zeigt die Optionen)");
            throw EEingabe("unbekannter Befehl " + Zitat(erstes) + " (" + BefehlsListe() + ")");
        }
        // zeile keeps references to Out, Err and Kontext, so it must not outlive this call.
        TBefehlszeile zeile(*b, Args, Out, Err, Kontext);
        return b->Ausfuehren(zeile);
    } catch (const EEingabe& e) {
        Err << CliProgramm << ": " << e.what() << '\n';
        return ExitEingabe;
    } catch (const std::exception& e) { // a fault of the program, not of the input
        Err << CliProgramm << ": interner Fehler: " << e.what() << '\n';
        return ExitFehler;
    }
}
