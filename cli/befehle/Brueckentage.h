// kalender-cli brueckentage: the bridge days of a year and the free days in
// a row they bring.
#pragma once

#include "Arbeitsplan.h"

#include <string>
#include <vector>

// [{"datum":"2026-01-02","urlaubstage":1,"freie_tage":4,"frei_von":..,"frei_bis":..}...]
std::string BrueckentageJson(const std::vector<TBrueckentag>& Tage);
