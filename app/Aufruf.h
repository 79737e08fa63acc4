// The command line of the window program: `kalender [OPTIONEN]`. It is read
// before the application object exists, so --help and --version answer
// without a display. Arguments that are not its own (Qt's -platform, -style,
// ...) go on to QApplication unchanged.
#pragma once

#include <string_view>
#include <vector>

enum class TAufrufAktion {
    Fenster, // open the window
    Hilfe, // print KalenderHilfe
    Version, // print "kalender <version>"
    Pdf // write a sheet as PDF without a window (PdfProgramm)
};

// What the arguments after the program name ask for; the first of
// -h/--help, --version and --pdf (or --pdf=DATEI) wins.
[[nodiscard]] TAufrufAktion LiesKalenderAufruf(const std::vector<std::string_view>& Args);

// The text of `kalender --help`; the manual page kalender(1) names every option in it.
extern const std::string_view KalenderHilfe;
