/*
 * Holds the help text and picks what the program is to do from its arguments, without needing Qt.
 */
#include "Aufruf.h"

// A raw string, printed as it stands: line breaks and indentation here are those the user sees.
const std::string_view KalenderHilfe = R"(Aufruf: kalender [OPTIONEN]
       kalender --pdf DATEI [--land LAND] [--jahr JAHR] [--monat MONAT]

Der Kalender für Deutschland: ein Monatsblatt mit den Feiertagen eines
Bundeslandes, den Angaben zum gewählten Tag mit Sonne und Mond und eine
Jahresübersicht, die Arbeitstage und freie Tage zählt.

Optionen:
  -h, --help      diese Hilfe
  --version       die Version
  --standard      mit den Grundeinstellungen beginnen und nichts Gespeichertes
                  lesen; gespeichert wird erst, was man ändert
  --hintergrund   ohne Fenster starten, nur für die Erinnerungen an Termine
                  (mit einem Symbol im Infobereich); ein weiterer Aufruf von
                  kalender zeigt das Fenster
  --pdf DATEI     schreibt das Jahresblatt (A4 quer) als PDF, ohne Fenster
  --land LAND     Bundesland dazu: BW, BY, BE, BB, HB, HH, HE, MV, NI, NW,
                  RP, SL, SN, ST, SH, TH (Standard NW)
  --jahr JAHR     Jahr dazu, 1900 bis 2399 (Standard das laufende)
  --monat MONAT   statt des Jahres das Monatsblatt (A4 hoch), 1 bis 12

Dazu die Optionen von Qt, etwa -platform offscreen oder -style Fusion.
Exit-Status: 0 gut, 1 Ausgabe oder PDF nicht geschrieben, 2 falsche Angaben
zu --pdf.
)";

TAufrufAktion LiesKalenderAufruf(const std::vector<std::string_view>& Args)
{
    // The order on the command line decides, not the order of these tests: `--version --help`
    // gives Version, and `--jahr 2024 --pdf x` gives Pdf, since words that are not recognised are
    // passed over.
    for (const std::string_view arg : Args) {
        if (arg == "-h" || arg == "--help")
            return TAufrufAktion::Hilfe;
        if (arg == "--version")
            return TAufrufAktion::Version;
        if (arg == "--pdf" || arg.starts_with("--pdf="))
            return TAufrufAktion::Pdf;
    }
    // --standard, --hintergrund and Qt's own options also end here: they alter how the window
    // program starts, not which action is taken.
    return TAufrufAktion::Fenster;
}
