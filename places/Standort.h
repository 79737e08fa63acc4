// The place the Sun and Moon are computed for when it is not the state's
// described point: a place of the gazetteer or coordinates a user typed.
// Plain C++, no Qt.
#pragma once

#include "HolidayLaw.h"
#include "Ortsverzeichnis.h"

#include <optional>
#include <string>
#include <string_view>

// A place text that names no place; what() is a German sentence for the user.
class EOrtEingabe : public Exception {
public:
    using Exception::Exception;
};

struct TStandort {
    std::string Name; // the gazetteer label ("Oberstdorf"); empty for typed coordinates
    double BreiteNord = 0; // deg, within ±GroessteBreite, north positive
    double LaengeOst = 0; // deg, -180 .. 180, east positive
    std::optional<TDEBundesland> Land; // the state a gazetteer place lies in
};

TStandort StandortVonOrt(const TOrt& Ort);

// "Oberstdorf (47,41° N, 10,28° O)", or "47,41° N, 10,28° O" without a name.
std::string StandortText(const TStandort& Standort);

// What a user typed in a place box: text starting with a digit or a sign is
// read as coordinates (KoordinatenAusText), any other as a name or label of
// the gazetteer (TOrtsverzeichnis::Finde). Raises EOrtEingabe for an unknown
// name (with the nearest names), an ambiguous one (with one of its labels)
// and for coordinates that cannot be read or lie out of range.
TStandort StandortAusEingabe(const TOrtsverzeichnis& Orte, std::string_view Text);
