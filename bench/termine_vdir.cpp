// Makes the benchmarks' folder of 10,000 appointments (TermineVdir.h) as a
// vdir collection, for khal and the command line to be timed on:
//   termine_vdir ORDNER [DATEI.ics]
// ORDNER/bench/*.ics with displayname and color; DATEI.ics: all in one file.
#include "TermineVdir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: %s ORDNER [DATEI.ics]\n", argv[0]);
        return 2;
    }
    const auto termine = BenchTermine();
    const std::filesystem::path ordner = std::filesystem::path(argv[1]) / "bench";
    std::filesystem::create_directories(ordner);
    std::ofstream(ordner / "displayname") << "Bench\n";
    std::ofstream(ordner / "color") << "#4e9a06\n";
    for (const auto& [uid, text] : termine)
        std::ofstream(ordner / (uid + ".ics"), std::ios::binary) << text;
    if (argc > 2)
        std::ofstream(argv[2], std::ios::binary) << BenchImportdatei(termine);
    std::printf("%zu Termine in %s\n", termine.size(), ordner.c_str());
    return 0;
}
