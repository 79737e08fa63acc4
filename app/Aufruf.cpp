#include "Aufruf.h"

const std::string_view KalenderHilfe = R"(Aufruf: kalender [OPTIONEN]

Der Kalender für Deutschland: ein Monatsblatt mit den Feiertagen eines
Bundeslandes, den Angaben zum gewählten Tag mit Sonne und Mond und eine
Jahresübersicht, die Arbeitstage und freie Tage zählt.

Optionen:
  -h, --help   diese Hilfe
  --version    die Version
  --standard   mit den Grundeinstellungen beginnen und nichts Gespeichertes
               lesen; gespeichert wird erst, was man ändert

Dazu die Optionen von Qt, etwa -platform offscreen oder -style Fusion.
Exit-Status: 0 gut, 1 Ausgabe nicht geschrieben.
)";

TAufrufAktion LiesKalenderAufruf(const std::vector<std::string_view>& Args)
{
    for (const std::string_view arg : Args) {
        if (arg == "-h" || arg == "--help")
            return TAufrufAktion::Hilfe;
        if (arg == "--version")
            return TAufrufAktion::Version;
    }
    return TAufrufAktion::Fenster;
}
