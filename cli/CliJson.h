// The JSON of kalender-cli, written with nlohmann/json, and the dates and
// instants in it. Objects keep their members in the order they are written.
#pragma once

#include "DateServices.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

using TJson = nlohmann::ordered_json;

// The document on one line, with a line end; bytes that are no UTF-8 become
// U+FFFD instead of raising.
std::string JsonZeile(const TJson& Wert);

// Wert rounded to Stellen decimals (0..9), the precision the output promises;
// the document shows the shortest digits that give back this number.
double JsonGerundet(double Wert, int Stellen);

// JSON string literal of UTF-8 text.
std::string JsonText(std::string_view Text);

// "yyyy-mm-dd".
std::string IsoDatum(TDateTime Datum);
// "yyyy-mm-dd" of a day number.
std::string IsoTag(int Tag);
// A German civil time as UT instant "yyyy-mm-ddThh:mm:ssZ"; the seconds
// are those the window's time text shows.
std::string IsoUtc(TDateTime Zivilzeit, int UtcOffsetStunden);
