// Nutation, the equatorial coordinates and the Sun (Meeus ch. 22, 13, 25).
#include "DegreeTrig.h"
#include "TimeFunc.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr Extended J2000 = 2451545.0; // 2000-01-01 12h UT
constexpr Extended DaysPerCentury = 36525;
constexpr Extended ArcsecondsPerDegree = 3600;

Extended JulianCenturies(TDateTime Date)
{
    return (DateTimeToJulianDay(Date) - J2000) / DaysPerCentury;
}

// One periodic term of the nutation: multipliers of D, M, M', F, Omega
// (-2 .. 2); the sine coefficient S + S1 T / 10 (longitude) and the cosine
// coefficient C + C1 T / 10 (obliquity), in 0.0001".
struct TNutationTerm {
    std::int8_t D, M, Mm, F, Om;
    std::int32_t S, S1, C, C1;
};

// Meeus, Astronomical Algorithms, table 22.A, the first 31 rows.
// clang-format off
constexpr std::array<TNutationTerm, 31> NutationTerms{{
    {   0,   0,   0,   0,   1, -171996,   -1742,   92025,      89 },
    {  -2,   0,   0,   2,   2,  -13187,     -16,    5736,     -31 },
    {   0,   0,   0,   2,   2,   -2274,      -2,     977,      -5 },
    {   0,   0,   0,   0,   2,    2062,       2,    -895,       5 },
    {   0,   1,   0,   0,   0,    1426,     -34,      54,      -1 },
    {   0,   0,   1,   0,   0,     712,       1,      -7,       0 },
    {  -2,   1,   0,   2,   2,    -517,      12,     224,      -6 },
    {   0,   0,   0,   2,   1,    -386,      -4,     200,       0 },
    {   0,   0,   1,   2,   2,    -301,       0,     129,      -1 },
    {  -2,  -1,   0,   2,   2,     217,      -5,     -95,       3 },
    {  -2,   0,   1,   0,   0,    -158,       0,       0,       0 },
    {  -2,   0,   0,   2,   1,     129,       1,     -70,       0 },
    {   0,   0,  -1,   2,   2,     123,       0,     -53,       0 },
    {   2,   0,   0,   0,   0,      63,       0,       0,       0 },
    {   0,   0,   1,   0,   1,      63,       1,     -33,       0 },
    {   2,   0,  -1,   2,   2,     -59,       0,      26,       0 },
    {   0,   0,  -1,   0,   1,     -58,      -1,      32,       0 },
    {   0,   0,   1,   2,   1,     -51,       0,      27,       0 },
    {  -2,   0,   2,   0,   0,      48,       0,       0,       0 },
    {   0,   0,  -2,   2,   1,      46,       0,     -24,       0 },
    {   2,   0,   0,   2,   2,     -38,       0,      16,       0 },
    {   0,   0,   2,   2,   2,     -31,       0,      13,       0 },
    {   0,   0,   2,   0,   0,      29,       0,       0,       0 },
    {  -2,   0,   1,   2,   2,      29,       0,     -12,       0 },
    {   0,   0,   0,   2,   0,      26,       0,       0,       0 },
    {  -2,   0,   0,   2,   0,     -22,       0,       0,       0 },
    {   0,   0,  -1,   2,   1,      21,       0,     -10,       0 },
    {   0,   2,   0,   0,   0,      17,      -1,       0,       0 },
    {   2,   0,  -1,   0,   1,      16,       0,      -8,       0 },
    {  -2,   2,   0,   2,   2,     -16,       1,       7,       0 },
    {   0,   1,   0,   0,   1,     -15,       0,       9,       0 },
}};
// clang-format on

constexpr bool MultipliersWithinTwo()
{
    for (const TNutationTerm& r : NutationTerms)
        for (const int k : { r.D, r.M, r.Mm, r.F, r.Om })
            if (k < -2 || k > 2)
                return false;
    return true;
}
static_assert(MultipliersWithinTwo(), "Multiples() covers the multipliers -2 .. 2");

// Longitude of the Moon's ascending node, degrees, not reduced (Meeus 22).
Extended MoonNodeLongitude(Extended T)
{
    return 125.04452 - 1934.136261 * T + 0.0020708 * T * T + T * T * T / 450000;
}

struct TNutation {
    Extended Longitude; // delta psi, degrees
    Extended Obliquity; // delta epsilon, degrees
};

// cos and sin of k times an angle, k = -2 .. 2 (index k + 2): the terms of
// the nutation are built by angle addition from the five arguments instead of
// one sine and cosine per term.
struct TRotation {
    Extended Cos;
    Extended Sin;
};

TRotation operator*(const TRotation& a, const TRotation& b)
{
    return { a.Cos * b.Cos - a.Sin * b.Sin, a.Sin * b.Cos + a.Cos * b.Sin };
}

using TMultiples = std::array<TRotation, 5>;

TMultiples Multiples(Extended AngleDeg)
{
    const auto [s, c] = astro_detail::SinCosDeg(AngleDeg);
    const TRotation once { c, s };
    const TRotation twice = once * once;
    return { { { twice.Cos, -twice.Sin }, { c, -s }, { 1, 0 }, once, twice } };
}

const TRotation& Multiple(const TMultiples& m, std::int8_t k)
{
    return m[static_cast<std::size_t>(k + 2)]; // k in -2 .. 2
}

TNutation Nutation(Extended T)
{
    const Extended T2 = T * T;
    const Extended T3 = T2 * T;
    // Fundamental arguments, Meeus ch. 22
    const TMultiples Om = Multiples(Reduce360(MoonNodeLongitude(T)));
    const TMultiples D = Multiples(Reduce360(297.85036 + 445267.11148 * T - 0.0019142 * T2 + T3 / 189474));
    const TMultiples M = Multiples(Reduce360(357.52772 + 35999.05034 * T - 0.0001603 * T2 - T3 / 300000));
    const TMultiples Mm = Multiples(Reduce360(134.96298 + 477198.867398 * T + 0.0086972 * T2 + T3 / 56250));
    const TMultiples F = Multiples(Reduce360(93.27191 + 483202.017538 * T - 0.0036825 * T2 + T3 / 327270));

    Extended sumPsi = 0;
    Extended sumEps = 0;
    for (const TNutationTerm& r : NutationTerms) {
        const TRotation A
            = Multiple(D, r.D) * Multiple(M, r.M) * Multiple(Mm, r.Mm) * Multiple(F, r.F) * Multiple(Om, r.Om);
        sumPsi += A.Sin * (r.S + r.S1 * T * 0.1);
        sumEps += A.Cos * (r.C + r.C1 * T * 0.1);
    }
    return { sumPsi * 0.0001 / ArcsecondsPerDegree, sumEps * 0.0001 / ArcsecondsPerDegree };
}

// Mean obliquity of the ecliptic, arcseconds (Meeus 22.2).
Extended MeanObliquityArcsec(Extended T)
{
    return 84381.448 - 46.815 * T - 0.00059 * T * T + 0.001813 * T * T * T;
}

} // namespace

void EclipticToEquatorial(TBodyPosition& Position, TDateTime Date)
{
    const Extended T = JulianCenturies(Date);
    const TNutation n = Nutation(T);
    const Extended eps = MeanObliquityArcsec(T) / ArcsecondsPerDegree + n.Obliquity;
    const Extended lambda = Reduce360(Position.EclipticLongitude + n.Longitude);
    const Extended beta = Position.EclipticLatitude;
    Position.EclipticLongitude = lambda;
    // Meeus 13.3 and 13.4
    Position.RightAscension = ArcTan2Deg(SinDeg(lambda) * CosDeg(eps) - TanDeg(beta) * SinDeg(eps), CosDeg(lambda));
    Position.Declination = ArcSinDeg(SinDeg(beta) * CosDeg(eps) + CosDeg(beta) * SinDeg(eps) * SinDeg(lambda));
}

void SunPosition(TBodyPosition& Position, TDateTime Date)
{
    const Extended T = JulianCenturies(Date);
    const Extended T2 = T * T;
    // Meeus 25.2 to 25.5
    const Extended L0 = 280.46645 + 36000.76983 * T + 0.0003032 * T2;
    const Extended e = 0.016708617 - 0.000042037 * T - 0.0000001236 * T2;
    const Extended M = 357.5291 + 35999.0503 * T - 0.0001559 * T2 - 0.00000048 * T2 * T;
    const Extended C = (1.9146 - 0.004817 * T - 0.000014 * T2) * SinDeg(M) + (0.019993 - 0.000101 * T) * SinDeg(2 * M)
        + 0.00029 * SinDeg(3 * M);
    const Extended trueLongitude = Reduce360(L0 + C);
    const Extended trueAnomaly = M + C;
    const Extended R = 1.000001018 * (1 - e * e) / (1 + e * CosDeg(trueAnomaly)) * AstronomicalUnitKm;
    Position.Distance = R;
    // Apparent longitude: 0.00569 deg of aberration, the node term of the
    // nutation, and a second aberration of 20.4898" / R; the full nutation
    // follows in EclipticToEquatorial.
    const Extended Om = MoonNodeLongitude(T);
    Position.EclipticLongitude = Reduce360(
        trueLongitude - 0.00569 - 0.00478 * SinDeg(Om) - (20.4898 / ArcsecondsPerDegree) / (R / AstronomicalUnitKm));
    Position.EclipticLatitude = 0;
    EclipticToEquatorial(Position, Date);
}

Extended EarthSunDistanceAU(TDateTime Date)
{
    TBodyPosition p;
    SunPosition(p, Date);
    return p.Distance / AstronomicalUnitKm;
}
