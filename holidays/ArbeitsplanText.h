// Views of the work-day planner (Arbeitsplan.h): the month table as terminal
// text and as a German spreadsheet table (CSV for a file, tabs for the
// clipboard), and the bridge days of a year as text. Shared by kalender-cli
// (which writes the JSON itself) and the window. Plain C++, no Qt; UTF-8.
#pragma once

#include "Arbeitsplan.h"

#include <string>
#include <string_view>
#include <vector>

// A count in German notation: "251", "250,5" (Komma ','), or with Komma
// '.': "251", "250.5". Only halves occur.
std::string PlanZahl(double Wert, char Komma = ',');

// The rows of the spreadsheet table, cell by cell: the state, the span and
// the rule, an empty row, the month table with its sum row, an empty row and
// the bridge days (date, weekday, Urlaubstage, freie Tage, first and last
// free day). Numbers in German notation, dates as dd.mm.yyyy.
std::vector<std::vector<std::string>> ArbeitsplanZeilen(const TArbeitsplan& Plan);

// The table for a German spreadsheet: UTF-8 with byte order mark, cells
// separated by ';', lines ended by CR LF, a cell with ';', '"', CR or LF in
// double quotes (quotes doubled).
std::string ArbeitsplanCsv(const TArbeitsplan& Plan);
// The same cells separated by tabs and lines by LF, without byte order mark:
// what a spreadsheet takes from the clipboard.
std::string ArbeitsplanTabulatoren(const TArbeitsplan& Plan);

// The month table for the terminal: title, rule, one line per month, the sum.
std::string MonatsTabelleText(const TArbeitsplan& Plan);

// "Fr 02.01.2026  1 Urlaubstag  → 4 freie Tage (01.01.–04.01.2026)" per line,
// under a title naming the year and the state.
std::string BrueckentageText(TDEBundesland Land, int Jahr, const std::vector<TBrueckentag>& Tage);

// "1 Urlaubstag → 4 freie Tage", "2 Urlaubstage → 5 freie Tage".
std::string BrueckenGewinn(const TBrueckentag& Tag);
