// A small program for the kill -9 test: imports an iCalendar file into a
// store folder and prints the report. Arguments: store folder, index file, .ics file.
#include "TerminSpeicher.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "Aufruf: %s ORDNER INDEX DATEI\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[3], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    TTerminSpeicher s({ argv[1], argv[2] });
    s.Aktualisieren();
    const TImportBericht b = s.Importieren(text.str());
    std::printf("%d neu, %d geändert, %d unverändert, %d nicht lesbar\n", b.Neu, b.Geaendert, b.Unveraendert, b.Unlesbar);
    for (const std::string& m : b.Meldungen)
        std::fprintf(stderr, "%s\n", m.c_str());
    return b.Ok ? 0 : 1;
}
