// New and full moon (Meeus, Astronomical Algorithms, 2nd ed., ch. 49): the
// mean phase of lunation k, the periodic corrections of the phase and the 14
// additional corrections, giving the true phase in dynamical time; delta T
// takes it to UT.
#include "DegreeTrig.h"
#include "TimeFunc.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr Extended MeanNewMoon2000 = 2451550.09766; // JDE of the mean new moon k = 0 (Meeus 49.1)
constexpr Extended SynodicMonth = 29.530588861; // days (Meeus 49.1)
constexpr Extended LunationsPerCentury = 1236.85; // T = k / 1236.85 (Meeus 49.3)
constexpr Extended SecondsPerDay = 86400;
constexpr TDateTime FirstDay = -693593; // 0001-01-01
constexpr TDateTime EndDay = 2958466; // 10000-01-01

// One periodic term of table "New Moon" / "Full Moon" of Meeus ch. 49:
// coefficient (days) times E^EPower times sin(M m + M' mp + F f + Omega o).
struct TPhaseTerm {
    Extended NewMoon;
    Extended FullMoon;
    std::int8_t EPower;
    std::int8_t M, Mp, F, Omega;
};

// Meeus, Astronomical Algorithms, ch. 49, the corrections for the new moon
// and for the full moon, in the book's order.
// clang-format off
constexpr std::array<TPhaseTerm, 25> PhaseTerms{{
    { -0.40720, -0.40614, 0,  0, 1,  0, 0 },
    {  0.17241,  0.17302, 1,  1, 0,  0, 0 },
    {  0.01608,  0.01614, 0,  0, 2,  0, 0 },
    {  0.01039,  0.01043, 0,  0, 0,  2, 0 },
    {  0.00739,  0.00734, 1, -1, 1,  0, 0 },
    { -0.00514, -0.00515, 1,  1, 1,  0, 0 },
    {  0.00208,  0.00209, 2,  2, 0,  0, 0 },
    { -0.00111, -0.00111, 0,  0, 1, -2, 0 },
    { -0.00057, -0.00057, 0,  0, 1,  2, 0 },
    {  0.00056,  0.00056, 1,  1, 2,  0, 0 },
    { -0.00042, -0.00042, 0,  0, 3,  0, 0 },
    {  0.00042,  0.00042, 1,  1, 0,  2, 0 },
    {  0.00038,  0.00038, 1,  1, 0, -2, 0 },
    { -0.00024, -0.00024, 1, -1, 2,  0, 0 },
    { -0.00017, -0.00017, 0,  0, 0,  0, 1 },
    { -0.00007, -0.00007, 0,  2, 1,  0, 0 },
    {  0.00004,  0.00004, 0,  0, 2, -2, 0 },
    {  0.00004,  0.00004, 0,  3, 0,  0, 0 },
    {  0.00003,  0.00003, 0,  1, 1, -2, 0 },
    {  0.00003,  0.00003, 0,  0, 2,  2, 0 },
    { -0.00003, -0.00003, 0,  1, 1,  2, 0 },
    {  0.00003,  0.00003, 0, -1, 1,  2, 0 },
    { -0.00002, -0.00002, 0, -1, 1, -2, 0 },
    { -0.00002, -0.00002, 0,  1, 3,  0, 0 },
    {  0.00002,  0.00002, 0,  0, 4,  0, 0 },
}};
// clang-format on

// One additional correction: Coefficient (days) times sin A, with the
// planetary argument A = A0 + Ak k + AT2 T^2 (deg).
struct TPlanetaryTerm {
    Extended A0, Ak, AT2;
    Extended Coefficient;
};

// Meeus, Astronomical Algorithms, ch. 49, the planetary arguments A1 .. A14
// and their coefficients (the same for every phase).
// clang-format off
constexpr std::array<TPlanetaryTerm, 14> PlanetaryTerms{{
    { 299.77,  0.107408, -0.009173, 0.000325 },
    { 251.88,  0.016321,  0,        0.000165 },
    { 251.83, 26.651886,  0,        0.000164 },
    { 349.42, 36.412478,  0,        0.000126 },
    {  84.66, 18.206239,  0,        0.000110 },
    { 141.74, 53.303771,  0,        0.000062 },
    { 207.14,  2.453732,  0,        0.000060 },
    { 154.84,  7.306860,  0,        0.000056 },
    {  34.52, 27.261239,  0,        0.000047 },
    { 207.19,  0.121824,  0,        0.000042 },
    { 291.34,  1.844379,  0,        0.000040 },
    { 161.72, 24.198154,  0,        0.000037 },
    { 239.56, 25.513099,  0,        0.000035 },
    { 331.55,  3.592518,  0,        0.000023 },
}};
// clang-format on

// Mean phase of lunation k, JDE (Meeus 49.1).
Extended MeanPhaseJDE(Extended k, Extended T)
{
    return MeanNewMoon2000 + SynodicMonth * k + T * T * (0.00015437 + T * (-0.000000150 + T * 0.00000000073));
}

// Eccentricity factor of the Earth's orbit (Meeus 47.6).
Extended Eccentricity(Extended T)
{
    return 1 + T * (-0.002516 - 0.0000074 * T);
}

// The Sun's mean anomaly at lunation k, deg (Meeus 49.4).
Extended SunMeanAnomaly(Extended k, Extended T)
{
    return 2.5534 + 29.10535670 * k + T * T * (-0.0000014 - 0.00000011 * T);
}

// The Moon's mean anomaly, deg (Meeus 49.5).
Extended MoonMeanAnomaly(Extended k, Extended T)
{
    return 201.5643 + 385.81693528 * k + T * T * (0.0107582 + T * (0.00001238 - 0.000000058 * T));
}

// The Moon's argument of latitude, deg (Meeus 49.6).
Extended MoonArgumentOfLatitude(Extended k, Extended T)
{
    return 160.7108 + 390.67050284 * k + T * T * (-0.0016118 + T * (-0.00000227 + 0.000000011 * T));
}

// Longitude of the ascending node of the lunar orbit, deg (Meeus 49.7).
Extended MoonAscendingNode(Extended k, Extended T)
{
    return 124.7746 - 1.56375588 * k + T * T * (0.0020672 + 0.00000215 * T);
}

// The periodic corrections of the new moon or the full moon, days.
Extended PhaseCorrection(bool Full, Extended k, Extended T)
{
    const Extended E = Eccentricity(T);
    const Extended M = Reduce360(SunMeanAnomaly(k, T));
    const Extended Mp = Reduce360(MoonMeanAnomaly(k, T));
    const Extended F = Reduce360(MoonArgumentOfLatitude(k, T));
    const Extended Omega = Reduce360(MoonAscendingNode(k, T));
    Extended sum = 0;
    for (const TPhaseTerm& r : PhaseTerms) {
        Extended term
            = (Full ? r.FullMoon : r.NewMoon) * astro_detail::SinDeg(r.M * M + r.Mp * Mp + r.F * F + r.Omega * Omega);
        for (int i = 0; i < r.EPower; ++i)
            term *= E;
        sum += term;
    }
    return sum;
}

// The additional corrections of every phase, days.
Extended PlanetaryCorrection(Extended k, Extended T)
{
    Extended sum = 0;
    for (const TPlanetaryTerm& r : PlanetaryTerms)
        sum += r.Coefficient * astro_detail::SinDeg(r.A0 + r.Ak * k + r.AT2 * T * T);
    return sum;
}

// True new (k whole) or full (k + 0.5) moon, JDE.
Extended PhaseJDE(bool Full, Extended k)
{
    const Extended T = k / LunationsPerCentury; // Meeus 49.3
    return MeanPhaseJDE(k, T) + PhaseCorrection(Full, k, T) + PlanetaryCorrection(k, T);
}

// The first new or full moon strictly after AfterUT, UT.
TDateTime NextPhaseUT(bool Full, TDateTime AfterUT)
{
    const auto day = static_cast<TDateTime>(SplitDateTime(AfterUT).Day);
    if (!std::isfinite(AfterUT) || !(day >= FirstDay && day < EndDay))
        throw E_OutOfAlgorithRange();
    const Extended offset = Full ? 0.5 : 0;
    // On the time line of Julian days: the instants are compared there.
    const Extended afterJD = DateTimeToJulianDay(AfterUT);
    // Lunation number of the last mean phase at or before AfterUT, in
    // dynamical time (Meeus 49.1 solved for k).
    const Extended afterJDE = afterJD + DeltaTSeconds(AfterUT) / SecondsPerDay;
    const int K = static_cast<int>(std::floor((afterJDE - MeanNewMoon2000) / SynodicMonth - offset));
    // The true phase lies within 0.63 day of the mean one, and delta T changes
    // by less than a minute in a month: the phase sought is one of K .. K + 2
    // (K + 1 unless AfterUT is within 0.63 day of a mean phase).
    Extended ut = 0;
    for (int k = K; k <= K + 2; ++k) {
        const Extended jde = PhaseJDE(Full, k + offset);
        ut = jde - DeltaTSeconds(JulianDayToDateTime(jde)) / SecondsPerDay;
        if (ut > afterJD)
            break;
    }
    return JulianDayToDateTime(ut);
}

} // namespace

Extended NewMoonJDE(int K)
{
    return PhaseJDE(false, K);
}

Extended FullMoonJDE(int K)
{
    return PhaseJDE(true, K + 0.5);
}

TDateTime NextNewMoonUT(TDateTime AfterUT)
{
    return NextPhaseUT(false, AfterUT);
}

TDateTime NextFullMoonUT(TDateTime AfterUT)
{
    return NextPhaseUT(true, AfterUT);
}
