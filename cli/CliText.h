// Small pieces of text and date that the answers of several subcommands share.
#pragma once

#include "DateServices.h"
#include "HolidayLaw.h"

#include <string>
#include <string_view>

inline constexpr std::string_view LangesDatum = "dddd dd.MM.yyyy"; // the year panel's long date

// The civil year of a day.
int JahrVon(TDateTime Datum);
// ISO weekday 1 = Monday .. 7 = Sunday.
int IsoWochentag(TDateTime Datum);
// The state's name as the window shows it: "Nordrhein-Westfalen".
std::string_view LandName(TDEBundesland Land);
// printf into the end of Text (at most 63 characters).
[[gnu::format(printf, 2, 3)]] void Anhaengen(std::string& Text, const char* Format, ...);
