// Geographic coordinates as a user types them: "47,41° N 10,28° O",
// "47,41 10,28", "47.41, 10.28", "-33,9; 18,4", decimal degrees with a
// decimal comma or point. Plain C++, no Qt.
#pragma once

#include "DateServices.h"

#include <string>
#include <string_view>

// Coordinates that cannot be read or lie outside the range computed; what()
// is a one-line German message.
class EKoordinaten : public Exception {
public:
    using Exception::Exception;
};

struct TKoordinaten {
    double BreiteNord = 0; // deg, -GroessteBreite .. GroessteBreite, north positive
    double LaengeOst = 0; // deg, -180 .. 180, east positive
};

// The rise and set computation has no polar detection: latitudes beyond this
// are refused. Up to 60° the Sun rises and sets and civil twilight begins and
// ends on every day (the Sun's declination reaches 23.44°, 90 - 23.44 - 6 =
// 60.56), and so does the Moon (its declination reaches 28.7°, 90 - 28.7 =
// 61.3).
inline constexpr double GroessteBreite = 60; // deg

enum class TAchse { Breite, Laenge };

// One angle in decimal degrees: an optional sign, digits, an optional
// decimal comma or point with digits, an optional '°' and an optional
// direction (N/S for a latitude, O/E/W for a longitude, either case); south
// and west count negative. Raises EKoordinaten for another text, for a sign
// with a direction, and for a value out of range (PruefeBreite, PruefeLaenge).
double GradAusText(std::string_view Text, TAchse Achse);

// Latitude and longitude, in this order unless directions say otherwise,
// separated by blanks, ',' (after a blank or a decimal part), ';' or '/'.
// Raises EKoordinaten as GradAusText.
TKoordinaten KoordinatenAusText(std::string_view Text);

// Raise EKoordinaten for |BreiteNord| > 90, beyond GroessteBreite, or
// |LaengeOst| > 180 (and for NaN).
void PruefeBreite(double BreiteNord);
void PruefeLaenge(double LaengeOst);

// "47,41° N, 10,28° O": German decimal comma, Stellen decimals (0 .. 6).
std::string KoordinatenText(double BreiteNord, double LaengeOst, int Stellen = 2);
