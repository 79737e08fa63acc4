// The JSON of kalender-cli, written with nlohmann/json. Objects keep their
// members in the order they are written.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

using TJson = nlohmann::ordered_json;

// The document on one line, with a line end; bytes that are no UTF-8 become
// U+FFFD instead of raising.
std::string JsonZeile(const TJson& Wert);

// Wert rounded to Stellen decimals (0..9), the precision the output promises;
// the document shows the shortest digits that give back this number.
double JsonGerundet(double Wert, int Stellen);
