// The Moon: position, distance, parallax, topocentric place and phase
// (Meeus ch. 47, 40, 48).
#include "DegreeTrig.h"
#include "TimeFunc.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// The epoch from which MoonPosition counts T: the arguments and E are polynomials in centuries
// from this instant, so it belongs with their constant terms.
constexpr Extended J2000 = 2451545.0; // 2000-01-01 12h UT
constexpr Extended DaysPerCentury = 36525;
constexpr Extended EarthEquatorialRadiusM = 6378140; // m
// Used twice in ToTopocentric, to reduce the latitude to u and again as the factor of sin u in
// rhoSin. Both places need the same ratio.
constexpr Extended EarthAxisRatio = 0.99664719; // polar / equatorial radius
constexpr Extended SolarParallaxArcsec = 8.794; // " at 1 AU
constexpr Extended MeanDistanceKm = 385000.56; // km (Meeus 47)

// Multipliers of D, M, M', F and the coefficients of a longitude/distance
// term: Sl in 0.000001 deg (sine), Sr in 0.001 km (cosine).
struct TMoonLRTerm {
    std::int8_t D, M, Mm, F;
    // The coefficients need 32 bits: the largest, -20905355, stands for -20905.355 km.
    std::int32_t Sl, Sr;
};

// Multipliers of D, M, M', F and the latitude coefficient Sb in 0.000001 deg
// (sine).
struct TMoonBTerm {
    std::int8_t D, M, Mm, F;
    std::int32_t Sb;
};

// Meeus, Astronomical Algorithms, table 47.A (longitude and distance).
// clang-format off
constexpr std::array<TMoonLRTerm, 60> MoonLRTerms{{
    {  0,  0,  1,  0,   6288774, -20905355 },
    {  2,  0, -1,  0,   1274027,  -3699111 },
    {  2,  0,  0,  0,    658314,  -2955968 },
    {  0,  0,  2,  0,    213618,   -569925 },
    {  0,  1,  0,  0,   -185116,     48888 },
    {  0,  0,  0,  2,   -114332,     -3149 },
    {  2,  0, -2,  0,     58793,    246158 },
    {  2, -1, -1,  0,     57066,   -152138 },
    {  2,  0,  1,  0,     53322,   -170733 },
    {  2, -1,  0,  0,     45758,   -204586 },
    {  0,  1, -1,  0,    -40923,   -129620 },
    {  1,  0,  0,  0,    -34720,    108743 },
    {  0,  1,  1,  0,    -30383,    104755 },
    {  2,  0,  0, -2,     15327,     10321 },
    {  0,  0,  1,  2,    -12528,         0 },
    {  0,  0,  1, -2,     10980,     79661 },
    {  4,  0, -1,  0,     10675,    -34782 },
    {  0,  0,  3,  0,     10034,    -23210 },
    {  4,  0, -2,  0,      8548,    -21636 },
    {  2,  1, -1,  0,     -7888,     24208 },
    {  2,  1,  0,  0,     -6766,     30824 },
    {  1,  0, -1,  0,     -5163,     -8379 },
    {  1,  1,  0,  0,      4987,    -16675 },
    {  2, -1,  1,  0,      4036,    -12831 },
    {  2,  0,  2,  0,      3994,    -10445 },
    {  4,  0,  0,  0,      3861,    -11650 },
    {  2,  0, -3,  0,      3665,     14403 },
    {  0,  1, -2,  0,     -2689,     -7003 },
    {  2,  0, -1,  2,     -2602,         0 },
    {  2, -1, -2,  0,      2390,     10056 },
    {  1,  0,  1,  0,     -2348,      6322 },
    {  2, -2,  0,  0,      2236,     -9884 },
    {  0,  1,  2,  0,     -2120,      5751 },
    {  0,  2,  0,  0,     -2069,         0 },
    {  2, -2, -1,  0,      2048,     -4950 },
    {  2,  0,  1, -2,     -1773,      4130 },
    {  2,  0,  0,  2,     -1595,         0 },
    {  4, -1, -1,  0,      1215,     -3958 },
    {  0,  0,  2,  2,     -1110,         0 },
    {  3,  0, -1,  0,      -892,      3258 },
    {  2,  1,  1,  0,      -810,      2616 },
    {  4, -1, -2,  0,       759,     -1897 },
    {  0,  2, -1,  0,      -713,     -2117 },
    {  2,  2, -1,  0,      -700,      2354 },
    {  2,  1, -2,  0,       691,         0 },
    {  2, -1,  0, -2,       596,         0 },
    {  4,  0,  1,  0,       549,     -1423 },
    {  0,  0,  4,  0,       537,     -1117 },
    {  4, -1,  0,  0,       520,     -1571 },
    {  1,  0, -2,  0,      -487,     -1739 },
    {  2,  1,  0, -2,      -399,         0 },
    {  0,  0,  2, -2,      -381,     -4421 },
    {  1,  1,  1,  0,       351,         0 },
    {  3,  0, -2,  0,      -340,         0 },
    {  4,  0, -3,  0,       330,         0 },
    {  2, -1,  2,  0,       327,         0 },
    {  0,  2,  1,  0,      -323,      1165 },
    {  1,  1, -1,  0,       299,         0 },
    {  2,  0,  3,  0,       294,         0 },
    {  2,  0, -1, -2,         0,      8752 },
}};
// clang-format on

// Meeus, Astronomical Algorithms, table 47.B (latitude).
// clang-format off
constexpr std::array<TMoonBTerm, 60> MoonBTerms{{
    {  0,  0,  0,  1,  5128122 },
    {  0,  0,  1,  1,   280602 },
    {  0,  0,  1, -1,   277693 },
    {  2,  0,  0, -1,   173237 },
    {  2,  0, -1,  1,    55413 },
    {  2,  0, -1, -1,    46271 },
    {  2,  0,  0,  1,    32573 },
    {  0,  0,  2,  1,    17198 },
    {  2,  0,  1, -1,     9266 },
    {  0,  0,  2, -1,     8822 },
    {  2, -1,  0, -1,     8216 },
    {  2,  0, -2, -1,     4324 },
    {  2,  0,  1,  1,     4200 },
    {  2,  1,  0, -1,    -3359 },
    {  2, -1, -1,  1,     2463 },
    {  2, -1,  0,  1,     2211 },
    {  2, -1, -1, -1,     2065 },
    {  0,  1, -1, -1,    -1870 },
    {  4,  0, -1, -1,     1828 },
    {  0,  1,  0,  1,    -1794 },
    {  0,  0,  0,  3,    -1749 },
    {  0,  1, -1,  1,    -1565 },
    {  1,  0,  0,  1,    -1491 },
    {  0,  1,  1,  1,    -1475 },
    {  0,  1,  1, -1,    -1410 },
    {  0,  1,  0, -1,    -1344 },
    {  1,  0,  0, -1,    -1335 },
    {  0,  0,  3,  1,     1107 },
    {  4,  0,  0, -1,     1021 },
    {  4,  0, -1,  1,      833 },
    {  0,  0,  1, -3,      777 },
    {  4,  0, -2,  1,      671 },
    {  2,  0,  0, -3,      607 },
    {  2,  0,  2, -1,      596 },
    {  2, -1,  1, -1,      491 },
    {  2,  0, -2,  1,     -451 },
    {  0,  0,  3, -1,      439 },
    {  2,  0,  2,  1,      422 },
    {  2,  0, -3, -1,      421 },
    {  2,  1, -1,  1,     -366 },
    {  2,  1,  0,  1,     -351 },
    {  4,  0,  0,  1,      331 },
    {  2, -1,  1,  1,      315 },
    {  2, -2,  0, -1,      302 },
    {  0,  0,  1,  3,     -283 },
    {  2,  1,  1, -1,     -229 },
    {  1,  1,  0, -1,      223 },
    {  1,  1,  0,  1,      223 },
    {  0,  1, -2, -1,     -220 },
    {  2,  1, -1, -1,     -220 },
    {  1,  0,  1,  1,     -185 },
    {  2, -1, -2, -1,      181 },
    {  0,  1,  2,  1,     -177 },
    {  4,  0, -2, -1,      176 },
    {  4, -1, -1, -1,      166 },
    {  1,  0,  1, -1,     -164 },
    {  4,  0,  1, -1,      132 },
    {  1,  0, -1, -1,     -119 },
    {  4, -1,  0, -1,      115 },
    {  2, -2,  0,  1,      107 },
}};
// clang-format on

// Factor E (|M| = 1) or E^2 (|M| = 2) of a term with the Sun's mean anomaly.
Extended EccentricityFactor(int MMultiplier, Extended E)
{
    // The sign of the multiplier changes only the angle of a term, not its size, so 1 and -1 share
    // a case. The tables hold -2 .. 2; the default serves 0 and would leave a larger multiplier
    // unscaled.
    switch (MMultiplier) {
    case 1:
    case -1:
        return E;
    case 2:
    case -2:
        return E * E;
    default:
        return 1;
    }
}

} // namespace

// Sums the two tables at Date into longitude, distance and latitude, then has the equatorial place
// derived from them. ToTopocentric, LunarPhaseAngle and the rise and set computation all start
// from this result, which is geocentric.
void MoonPosition(TBodyPosition& Position, TDateTime Date)
{
    const Extended T = (DateTimeToJulianDay(Date) - J2000) / DaysPerCentury;
    const Extended T2 = T * T;
    const Extended T3 = T2 * T;
    const Extended T4 = T3 * T;
    // Meeus 47.1 to 47.6, degrees
    const Extended D = 297.8502042 + 445267.1115168 * T - 0.00163 * T2 + T3 / 545868 - T4 / 113065000;
    // The arguments grow by many turns per century and stay unreduced: the degree functions reduce
    // each combined angle. Reducing an argument here would change nothing but rounding, as the
    // multipliers are whole numbers.
    const Extended M = 357.5291092 + 35999.0502909 * T - 0.0001536 * T2 + T3 / 24490000;
    const Extended Mm = 134.9634114 + 477198.8676313 * T + 0.008997 * T2 + T3 / 69699 - T4 / 14712000;
    const Extended F = 93.2720993 + 483202.0175273 * T - 0.0034029 * T2 - T3 / 3526000 + T4 / 863310000;
    const Extended L1 = 218.3164591 + 481267.88134236 * T - 0.0013268 * T2 + T3 / 538841 - T4 / 65194000;
    // Falls slowly from 1 at T = 0; at T = 1 it is 0.9974766.
    const Extended E = 1 - 0.002516 * T - 0.0000074 * T2;
    const Extended A1 = 119.75 + 131.849 * T;
    const Extended A2 = 53.09 + 479264.29 * T;
    const Extended A3 = 313.45 + 481266.484 * T;

    Extended sumL = 0;
    Extended sumR = 0;
    for (const TMoonLRTerm& r : MoonLRTerms) {
        const Extended A = D * r.D + M * r.M + Mm * r.Mm + F * r.F;
        const Extended e = EccentricityFactor(r.M, E);
        // Sine and cosine of the same angle are both needed here, so one reduction serves the two.
        // The latitude loop needs the sine alone.
        const auto [sinA, cosA] = astro_detail::SinCosDeg(A);
        sumR += r.Sr * e * cosA;
        sumL += r.Sl * e * sinA;
    }
    // These terms lie outside the table and take no factor E. They are in 0.000001 deg like the
    // table's Sl, so they must be added before the sum is scaled.
    sumL += 3958 * SinDeg(A1) + 1962 * SinDeg(L1 - F) + 318 * SinDeg(A2);

    Extended sumB = 0;
    for (const TMoonBTerm& r : MoonBTerms) {
        const Extended A = D * r.D + M * r.M + Mm * r.Mm + F * r.F;
        sumB += r.Sb * EccentricityFactor(r.M, E) * SinDeg(A);
    }
    sumB += -2235 * SinDeg(L1) + 382 * SinDeg(A3) + 175 * SinDeg(A1 - F) + 175 * SinDeg(A1 + F) + 127 * SinDeg(L1 - Mm)
        - 115 * SinDeg(L1 + Mm);

    // Each sum goes back from its table unit: sumR from 0.001 km, sumL and sumB from 0.000001 deg.
    // With Mm = 0 the first distance term alone gives 385000.56 - 20905.355 = 364095.205 km.
    Position.Distance = MeanDistanceKm + sumR / 1000;
    // Not reduced to one turn here, so code that compares longitudes has to reduce the difference,
    // as LunarPhaseAngle does.
    Position.EclipticLongitude = L1 + sumL / 1000000;
    Position.EclipticLatitude = sumB / 1000000;
    // Must come last, since it works from the ecliptic longitude and latitude just stored.
    EclipticToEquatorial(Position, Date);
}

// Runs the whole of MoonPosition and keeps only the distance, so a caller that already has a
// position for the same instant can read its Distance instead.
Extended EarthMoonDistanceKm(TDateTime Date)
{
    TBodyPosition p;
    MoonPosition(p, Date);
    return p.Distance;
}

Extended MoonParallaxDeg(Extended DistanceKm)
{
    // The Sun's parallax at 1 AU scaled to the given distance: sin p = sin 8.794" / (distance in
    // AU). At the mean distance p is about 0.95 deg. DistanceKm must be above zero.
    return ArcSinDeg(SinDeg(SolarParallaxArcsec / 3600) / (DistanceKm / AstronomicalUnitKm));
}

// Shifts the right ascension and declination in place from the Earth's centre to the observer.
// Position must hold the Moon's geocentric place for the same Date; a second call would apply the
// shift again. Distance and the ecliptic fields keep their geocentric values. Latitude and
// Longitude are in degrees, Height in metres.
void ToTopocentric(TBodyPosition& Position, TDateTime Date, Extended Latitude, Extended Longitude, Extended Height)
{
    // Meeus 11.1 to 11.3: the observer's geocentric place from the reduced
    // latitude u, tan u = (b / a) tan phi.
    const Extended u = ArcTanDeg(EarthAxisRatio * TanDeg(Latitude));
    // rhoSin and rhoCos are the observer's distances from the equatorial plane and from the axis,
    // in equatorial radii. At latitude 0 and height 0 they are 0 and 1.
    const Extended rhoSin = EarthAxisRatio * SinDeg(u) + (Height / EarthEquatorialRadiusM) * SinDeg(Latitude);
    const Extended rhoCos = CosDeg(u) + (Height / EarthEquatorialRadiusM) * CosDeg(Latitude);

    // The parallax comes from a fresh distance for Date, not from Position.Distance.
    const Extended p = MoonParallaxDeg(EarthMoonDistanceKm(Date));
    Position.Parallax = p;

    // Meeus 40.2, 40.3
    const Extended alpha = Position.RightAscension;
    const Extended delta = Position.Declination;
    // Longitude is subtracted, so it counts positive to the west.
    const Extended H = GreenwichSiderealTime(Date) - Longitude - alpha;
    const Extended denominator = CosDeg(delta) - rhoCos * SinDeg(p) * CosDeg(H);
    const Extended dAlpha = ArcTanDeg((-rhoCos * SinDeg(p) * SinDeg(H)) / denominator);
    // Needs dAlpha from the step before, and the same denominator.
    const Extended deltaTopo = ArcTanDeg((SinDeg(delta) - rhoSin * SinDeg(p)) * CosDeg(dAlpha) / denominator);
    // The sum is not reduced, so it can pass the end of alpha's range by the small shift dAlpha.
    Position.RightAscension = alpha + dAlpha;
    Position.Declination = deltaTopo;
}

// Signed angle in degrees, positive while the Moon waxes and negative while it wanes. It comes
// from the triangle of Sun, Earth and Moon, with the elongation psi at the Earth.
Extended LunarPhaseAngle(TDateTime Date)
{
    TBodyPosition sun;
    TBodyPosition moon;
    SunPosition(sun, Date);
    MoonPosition(moon, Date);
    // Meeus 48.2, 48.3
    const Extended psi
        = ArcCosine(CosDeg(moon.EclipticLatitude) * CosDeg(moon.EclipticLongitude - sun.EclipticLongitude));
    // R and Delta must be in the same unit, since they are subtracted below; moon.Distance is in
    // km.
    const Extended R = sun.Distance;
    const Extended Delta = moon.Distance;
    // ArcCosine returns radians, hence std::sin and std::cos here rather than the degree
    // functions.
    const Extended numerator = R * std::sin(psi);
    const Extended denominator = Delta - R * std::cos(psi);
    Extended i = 0;
    // A zero denominator means a right angle at the Moon, where the quotient has no value and the
    // limit is taken.
    if (denominator != 0)
        i = std::atan(numerator / denominator) * 180 / Pi;
    else
        i = numerator > 0 ? 90 : (numerator < 0 ? -90 : 0);
    // The arc tangent gives a negative angle when the denominator is negative. With psi = 60 deg
    // and R about 389 Delta it gives about -60.1, and adding 180 makes 119.9.
    if (i < 0)
        i += 180; // 0 .. 180: 180 at new moon, 0 at full moon
    // psi is the same on both sides of the Sun, so the side is read from the longitudes: a lead of
    // more than 180 deg is past full moon. A lead of 270 gives about -89.9.
    if (Reduce360(moon.EclipticLongitude - sun.EclipticLongitude) > 180)
        i = -i;
    return i;
}

// Lit fraction of the disc, 0 .. 1. The cosine drops the sign of the phase angle, so waxing and
// waning give equal values: 0 deg gives 1, 90 gives 0.5, 180 gives 0.
Extended LunarIllumination(TDateTime Date)
{
    return (1 + CosDeg(LunarPhaseAngle(Date))) / 2;
}
