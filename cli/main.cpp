// kalender-cli: see KalenderCli.h.
#include "Ausgabe.h"
#include "CliText.h"
#include "KalenderCli.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    TCliKontext kontext;
    kontext.Heute = Date();
    kontext.Jetzt = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    kontext.Farbe = isatty(STDOUT_FILENO) == 1 && std::getenv("NO_COLOR") == nullptr;
    TDateiAusgabe ausgabe(STDOUT_FILENO);
    std::ostream out(&ausgabe);
    // Messages quote what servers, feeds and files sent: never a raw control character on the terminal.
    TSichtbarPuffer sichtbar(std::cerr.rdbuf());
    std::ostream err(&sichtbar);
    const int status = KalenderCli(args, out, err, kontext);
    const int ende = AusgabeAbschliessen(status, ausgabe, err);
    err.flush();
    return ende;
}
