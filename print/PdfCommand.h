// `kalender --pdf DATEI [--land LAND] [--jahr JAHR] [--monat MONAT]`: the
// year sheet (or with --monat the month sheet) as a PDF file, written without
// a window, for scripts. Bad arguments give one German line and status 2, a
// failed write one line and status 1, and the file is then left as it was.
#pragma once

#include "HolidayLaw.h"

#include <ostream>
#include <string>
#include <vector>

struct TPdfAuftrag {
    std::string Datei;
    TDEBundesland Land = TDEBundesland::NW; // the calendar's state at start
    int Jahr = 0;
    int Monat = 0; // [1, 12]; 0: the year sheet
};

// Reads the arguments of a PDF call; LaufendesJahr is the year without
// --jahr. Options take their value as the next argument or after '='; each
// may be given once. Raises EEingabe with a one-line German message.
TPdfAuftrag LiesPdfAuftrag(const std::vector<std::string>& Args, int LaufendesJahr);

// Paints the sheet and writes it; a failed write gives one line on Err and
// status 1. Needs a QGuiApplication.
int SchreibePdf(const TPdfAuftrag& Auftrag, std::ostream& Err);

// Runs a PDF call: parses, paints and writes the sheet; messages go to Err,
// prefixed "kalender: ". Returns 0, 1 (the file could not be written) or 2
// (bad arguments). Needs a QGuiApplication.
int FuehrePdfAufrufAus(const std::vector<std::string>& Args, int LaufendesJahr, std::ostream& Err);

// The whole program for a PDF call: the arguments of Argv, then a
// QGuiApplication on the offscreen platform (no window, no display needed)
// and SchreibePdf.
int PdfProgramm(int Argc, char* Argv[]);
