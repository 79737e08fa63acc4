// Astronomy of the calendar: angles in degrees, Julian days and sidereal
// time, nutation, the positions of the Sun and the Moon, the moon phase, the
// rise, transit and set of both bodies, civil twilight, the equinoxes and
// solstices, and the instants of new and full moon.
// The low-precision methods of Meeus, Astronomical Algorithms (2nd ed., 1998).
//
// Conventions: angles in degrees; latitude north positive, longitude WEST
// positive (7.5 deg east is -7.5); distances in km; every TDateTime argument
// is universal time (UT), and no difference between dynamical time and UT is
// applied, except by the last section (delta T, new and full moon). Every
// function computes from scratch; nothing is cached.
#pragma once

#include "DateServices.h"
#include "MyMath.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// Angles in degrees

// The same direction in 0 <= result < 360 (-30 -> 330, 540 -> 180).
Extended Reduce360(Extended A);
// Sine, cosine and tangent of an angle in degrees, reduced by Reduce360 first.
Extended SinDeg(Extended A);
Extended CosDeg(Extended A);
Extended TanDeg(Extended A);
// ArcTangent2 in degrees: range -90 .. 270, not reduced ((-1, 1) gives -45).
Extended ArcTan2Deg(Extended Y, Extended X);
// Inverse functions in degrees, not reduced: -90 .. 90, 0 .. 180, -90 .. 90.
Extended ArcSinDeg(Extended X);
Extended ArcCosDeg(Extended X);
Extended ArcTanDeg(Extended X);

// ---------------------------------------------------------------------------
// Time

// Minutes, universal time = local time + bias, for the zone offset in force
// at the moment of the call (Central European Time -60, summer time -120).
int TimeZoneBias();
// The UT instant D in local time: D moved by -TimeZoneBias minutes, with the
// offset in force now, not at D.
TDateTime UniversalToLocal(TDateTime D);

// Julian day of an instant, its day plus its time of day plus 2415018.5
// (SplitDateTime; before 1899-12-30 the time of day counts the other way in
// D), proleptic Gregorian for every day (2000-01-01 0h UT -> 2451544.5).
Extended DateTimeToJulianDay(TDateTime D);
// Inverse of DateTimeToJulianDay (ComposeDateTime).
TDateTime JulianDayToDateTime(Extended JD);
// Mean sidereal time at Greenwich at the UT instant D, degrees 0 .. 360
// (Meeus 12.4); for a whole day number, the sidereal time at 0h UT.
Extended GreenwichSiderealTime(TDateTime D);

// ---------------------------------------------------------------------------
// Positions

// Position of the Sun or the Moon at one instant.
struct TBodyPosition {
    Extended EclipticLongitude = 0; // deg 0 .. 360, apparent (with nutation)
    Extended EclipticLatitude = 0; // deg, geocentric (0 for the Sun)
    Extended Distance = 0; // km between the centres
    Extended RightAscension = 0; // deg -90 .. 270, not reduced
    Extended Declination = 0; // deg
    Extended Parallax = 0; // deg, equatorial horizontal; set only by ToTopocentric
};

inline constexpr Extended AstronomicalUnitKm = 149597869; // km

// Adds the nutation in longitude (Meeus ch. 22, first 31 terms of table 22.A)
// to EclipticLongitude, reduces it to 0 .. 360 and sets RightAscension and
// Declination with the true obliquity (Meeus 13.3, 13.4).
void EclipticToEquatorial(TBodyPosition& Position, TDateTime Date);

// Apparent position of the Sun (Meeus ch. 25, low accuracy, about 0.01 deg)
// and its distance; sets every field but Parallax.
void SunPosition(TBodyPosition& Position, TDateTime Date);
// Distance Earth-Sun in astronomical units (0.983 .. 1.017).
Extended EarthSunDistanceAU(TDateTime Date);

// Apparent geocentric position of the Moon (Meeus ch. 47, the truncated
// series of tables 47.A and 47.B: about 10" in longitude, 4" in latitude,
// some km in distance); sets every field but Parallax.
void MoonPosition(TBodyPosition& Position, TDateTime Date);
// Distance between the centres of the Earth and the Moon, km.
Extended EarthMoonDistanceKm(TDateTime Date);
// The Moon's equatorial horizontal parallax for the distance, degrees
// (about 0.90 .. 1.03): arcsin(sin 8.794" / (DistanceKm / AU)).
Extended MoonParallaxDeg(Extended DistanceKm);
// Makes a Moon position filled by MoonPosition for the same Date topocentric
// for an observer at Latitude (deg, north +), Longitude (deg, west +) and
// Height (m): sets Parallax (from the distance computed anew for Date) and
// replaces RightAscension and Declination (Meeus ch. 11 and 40).
void ToTopocentric(TBodyPosition& Position, TDateTime Date, Extended Latitude, Extended Longitude, Extended Height);

// Phase angle of the Moon (Meeus ch. 48), degrees -180 .. 180: 0 at full
// moon, +-180 at new moon, negative while the Moon wanes.
Extended LunarPhaseAngle(TDateTime Date);
// Illuminated fraction of the Moon's disk, 0 (new) .. 1 (full).
Extended LunarIllumination(TDateTime Date);

// ---------------------------------------------------------------------------
// Rise, transit and set (Meeus ch. 15)
//
// For the UT day of Date (its whole part, truncated toward zero) and an
// observer at Latitude (deg, north +) and Longitude (deg, west +), height 0.
// The Sun's centre at -0.8333 deg, the Moon's upper limb at -34' (standard
// altitude 0.7275 p - 34' of the geocentric centre, p the parallax at Date).
// Results are UT instants: the day composed with the event's time of day
// (ComposeDateTime), which may fall just before or after the day. Each correction is
// repeated until it moves the time by less than a second. Accuracy against a
// full ephemeris: Sun about 10 s, Moon within 1 min (1950-2100, 47-55 N).
// Raise E_NoRiseSet when the body neither rises nor sets on that day (also
// for the transit).

class E_NoRiseSet : public Exception {
public:
    E_NoRiseSet();
};

TDateTime SunRiseUT(TDateTime Date, Extended Latitude, Extended Longitude);
TDateTime SunSetUT(TDateTime Date, Extended Latitude, Extended Longitude);
TDateTime SunTransitUT(TDateTime Date, Extended Latitude, Extended Longitude);
TDateTime MoonRiseUT(TDateTime Date, Extended Latitude, Extended Longitude);
TDateTime MoonSetUT(TDateTime Date, Extended Latitude, Extended Longitude);
TDateTime MoonTransitUT(TDateTime Date, Extended Latitude, Extended Longitude);

// The three events of one body and day from one set of positions; each field
// equals the single entry point's result.
struct TRiseTransitSet {
    TDateTime Rise = 0;
    TDateTime Transit = 0;
    TDateTime Set = 0;
};
TRiseTransitSet SunRiseTransitSetUT(TDateTime Date, Extended Latitude, Extended Longitude);
TRiseTransitSet MoonRiseTransitSetUT(TDateTime Date, Extended Latitude, Extended Longitude);

// Building blocks of the entry points.
inline constexpr std::uint8_t evRise = 0;
inline constexpr std::uint8_t evSet = 1;
inline constexpr std::uint8_t evTransit = 2;
// One event (evRise, evSet, evTransit) of the Sun (IsSun) or the Moon; any
// other Event code returns 0.
TDateTime ComputeRiseTransitSet(bool IsSun, std::uint8_t Event, TDateTime Date, Extended Latitude, Extended Longitude);
// Interpolates angles Y1, Y2, Y3 given one day apart to N days after Y2
// (Meeus 3.3); a daily difference beyond +-100 deg is taken as a 360 deg jump
// of the right ascension.
Extended ThreePointInterpolation(Extended Y1, Extended Y2, Extended Y3, Extended N);

// ---------------------------------------------------------------------------
// Civil twilight (Meeus ch. 15, the Sun's rise and set with h0 = -6 deg)
//
// The instants when the Sun's centre is at -6 deg (geometric, no refraction)
// rising in the morning (dawn) and setting in the evening (dusk) of the UT
// day of Date, for an observer at Latitude (deg, north +) and Longitude
// (deg, west +), height 0: the rise/transit/set method above with its
// corrections, the same conventions for the day and for results just outside
// it. Accuracy against a full ephemeris: about 10 s (1950-2100, 47-55 N;
// largest difference measured 6 s). Raise E_NoRiseSet when the Sun's centre
// does not pass -6 deg on that day (white nights from about 60.5 N near the
// June solstice; the polar night; never at 47-55 N, where the Sun falls to
// at least -11.6 deg).

inline constexpr Extended CivilTwilightAltitude = -6; // deg, the Sun's centre

struct TCivilTwilight {
    TDateTime Dawn = 0;
    TDateTime Dusk = 0;
};
TDateTime CivilDawnUT(TDateTime Date, Extended Latitude, Extended Longitude);
TDateTime CivilDuskUT(TDateTime Date, Extended Latitude, Extended Longitude);
// Both from one set of positions; each field equals the single entry point's
// result.
TCivilTwilight CivilTwilightUT(TDateTime Date, Extended Latitude, Extended Longitude);

// ---------------------------------------------------------------------------
// Equinoxes and solstices (Meeus ch. 27), years -1000 .. 3000, about one
// minute in the years 1951-2050.

class E_OutOfAlgorithRange : public Exception {
public:
    E_OutOfAlgorithRange();
};

inline constexpr std::uint8_t ssDecemberSolstice = 0;
inline constexpr std::uint8_t ssMarchEquinox = 1;
inline constexpr std::uint8_t ssJuneSolstice = 2;
inline constexpr std::uint8_t ssSeptemberEquinox = 3;

// The instant (UT) of a season beginning of Year; Season 0 December solstice,
// 1 March equinox, 2 June solstice, 3 September equinox (any other code takes
// Julian day 0 as the mean instant). Raises E_OutOfAlgorithRange for years
// outside -1000 .. 3000.
TDateTime SeasonBeginningUT(int Year, std::uint8_t Season);
// The same in local time, with the zone offset in force now.
TDateTime SeasonBeginning(int Year, std::uint8_t Season);

// ---------------------------------------------------------------------------
// Dynamical time and the phases of the Moon
//
// Unlike the rest of this unit, these functions tell dynamical time (TT) from
// universal time: the phases come as Julian Ephemeris Days (TT) and are
// turned into UT with delta T.

// Delta T = TT - UT, seconds, at the instant D (UT): the polynomials of
// Espenak and Meeus (Five Millennium Canon of Solar Eclipses, NASA/TP-2006-
// 214141, section 2.6) for the years -500 .. 2150 in the decimal year
// y = 2000.0 at 2000-01-01 0h (mean Gregorian years of 365.2425 days), and
// their parabola -20 + 32 ((y - 1820) / 100)^2 outside. Equals the published
// polynomials to 1 ms. As the Earth's real rotation: about 1 s off in
// 1900-2005, 5 s too large in 2024 (the 2005-2050 polynomial is a forecast),
// tens of seconds before 1600, minutes before 1000 and after 2150.
Extended DeltaTSeconds(TDateTime D);

// The true new moon of lunation K (K = 0: 2000-01-06, negative before), as
// a Julian Ephemeris Day (TT): the mean phase (Meeus 49.1), the periodic
// corrections for the new moon and the 14 additional corrections
// (Meeus ch. 49); NextNewMoonUT gives the measured accuracy.
Extended NewMoonJDE(int K);
// The true full moon that follows new moon K (the book's k = K + 0.5), JDE,
// with the periodic corrections for the full moon.
Extended FullMoonJDE(int K);

// The first new moon, or full moon, strictly after the UT instant AfterUT,
// as a UT instant: NewMoonJDE / FullMoonJDE minus delta T (delta T the same
// as the reference's). Against astronomy-engine 2.1.19, geocentric apparent
// longitudes of Moon and Sun equal (or 180 deg apart), every phase of
// 1900-2100 within 30 s (measured: largest 20 s, RMS 5 s); against the
// package's SearchMoonPhase, which leaves out aberration and comes about
// 38 s later, within 1 minute. Outside 1900-2100 the error of delta T adds
// to this (see DeltaTSeconds). AfterUT on a day of the years
// 1 .. 9999 (day numbers -693593 .. 2958465); raises
// E_OutOfAlgorithRange outside and for NaN.
TDateTime NextNewMoonUT(TDateTime AfterUT);
TDateTime NextFullMoonUT(TDateTime AfterUT);
