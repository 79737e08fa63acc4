// What a user types on a command line, read into the calendar's values: a
// state code, a year, a date, a place by name or by coordinates. Both command
// lines use it: `kalender-cli` and `kalender --pdf`. Plain C++, no Qt.
//
// Every text is German. Bad input raises EEingabe, whose what() is one line
// without the program's name; the program writes it to its error stream and
// ends with ExitEingabe.
#pragma once

#include "DateServices.h"
#include "HolidayLaw.h"
#include "Standort.h"

#include <string>
#include <string_view>

// The exit statuses of both command lines.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFehler = 1; // a file could not be written, or an internal fault
inline constexpr int ExitEingabe = 2; // bad input: state, date, year, option

// Bad input; what() is the one-line German message without the program name.
class EEingabe : public Exception {
public:
    using Exception::Exception;
};

// "„Text“", as the messages quote what they refuse.
std::string Zitat(std::string_view Text);

// A state code as in TDEBundesland, any letter case.
TDEBundesland LandAusText(std::string_view Text);
// Four decimal digits in HolidayFirstYear..HolidayLastYear.
int JahrAusText(std::string_view Text);
// "2025-12-24" or "24.12.2025" (day and month with one or two digits, the
// year with four); the year must lie in VonJahr..BisJahr.
TDateTime DatumAusText(std::string_view Text, int VonJahr = HolidayFirstYear, int BisJahr = HolidayLastYear);

// The place of a name in the built-in gazetteer. An unknown name raises
// EEingabe with the nearest names, an ambiguous one with its candidates as
// "Name (Land, Kreis)", one a line, to be given again with --ort.
TStandort OrtAusName(std::string_view Name);
// A place of its own: decimal degrees, decimal comma or point, north and east
// positive, the latitude within what the calendar computes.
TStandort OrtAusKoordinaten(std::string_view Breite, std::string_view Laenge);
