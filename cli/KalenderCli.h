// kalender-cli: the calendar's answers in a terminal and to scripts. The
// entry point: the general help, the version, and the subcommand of the
// first argument from the table of subcommands (Befehle.h); each subcommand,
// its help, reading and answers, is a file of its own in befehle/. Plain
// C++, no Qt.
//
// Every text is German. Bad input raises EEingabe (input/Eingabe.h), which
// the entry point turns into one line on the error stream and exit status 2.
#pragma once

#include "Befehl.h"

#include <ostream>
#include <string>
#include <vector>

// Runs one command line (Args without the program name). Writes the answer
// to Out, a one-line message to Err; returns the exit status.
int KalenderCli(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err, const TCliKontext& Kontext);
