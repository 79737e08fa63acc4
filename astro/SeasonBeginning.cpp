// Equinoxes and solstices (Meeus ch. 27): a mean instant from a polynomial in
// the year, corrected by 24 periodic terms.
#include "TimeFunc.h"

#include <array>
#include <cstdint>

namespace {

constexpr Extended J2000 = 2451545.0; // 2000-01-01 12h TT
constexpr Extended DaysPerCentury = 36525;

// Coefficients c0 .. c4 of the mean instant JDE0 = c0 + c1 Y + ... + c4 Y^4.
using TSeasonPolynomial = std::array<Extended, 5>;

// Meeus, Astronomical Algorithms, table 27.A: years -1000 .. 999, Y = year / 1000.
// Rows: December solstice, March equinox, June solstice, September equinox.
// clang-format off
constexpr std::array<TSeasonPolynomial, 4> SeasonsBefore1000{{
    { 1721414.39987, 365242.88257, -0.00769, -0.00933, -0.00006 },
    { 1721139.29189, 365242.1374,   0.06134,  0.00111, -0.00071 },
    { 1721233.25401, 365241.72562, -0.05323,  0.00907,  0.00025 },
    { 1721325.70455, 365242.49558, -0.11677, -0.00297,  0.00074 },
}};
// clang-format on

// Meeus, Astronomical Algorithms, table 27.B: years 1000 .. 3000,
// Y = (year - 2000) / 1000. Rows as above.
// clang-format off
constexpr std::array<TSeasonPolynomial, 4> SeasonsFrom1000{{
    { 2451900.05952, 365242.74049, -0.06223, -0.00823,  0.00032 },
    { 2451623.80984, 365242.37404,  0.05169, -0.00411, -0.00057 },
    { 2451716.56767, 365241.62603,  0.00325,  0.00888, -0.0003  },
    { 2451810.21715, 365242.01767, -0.11575,  0.00337,  0.00078 },
}};
// clang-format on

// One periodic term A cos(B + C T): A in 0.00001 day, B deg, C deg per century.
struct TSeasonTerm {
    std::int32_t A;
    Extended B, C;
};

// Meeus, Astronomical Algorithms, table 27.C.
// clang-format off
constexpr std::array<TSeasonTerm, 24> SeasonTerms{{
    { 485, 324.96,   1934.136 },
    { 203, 337.23,  32964.467 },
    { 199, 342.08,     20.186 },
    { 182,  27.85, 445267.112 },
    { 156,  73.14,  45036.886 },
    { 136, 171.52,  22518.443 },
    {  77, 222.54,  65928.934 },
    {  74, 296.72,   3034.906 },
    {  70, 243.58,   9037.513 },
    {  58, 119.81,  33718.147 },
    {  52, 297.17,    150.678 },
    {  50,  21.02,   2281.226 },
    {  45, 247.54,  29929.562 },
    {  44, 325.15,  31555.956 },
    {  29,  60.93,   4443.417 },
    {  18, 155.12,  67555.328 },
    {  17, 288.79,   4562.452 },
    {  16, 198.04,  62894.029 },
    {  14, 199.76,  31436.921 },
    {  12,  95.39,  14577.848 },
    {  12, 287.11,  31931.756 },
    {  12, 320.81,  34777.259 },
    {   9, 227.73,   1222.114 },
    {   8,  15.45,  16859.074 },
}};
// clang-format on

Extended Polynomial(const TSeasonPolynomial& c, Extended Y)
{
    return c[0] + c[1] * Y + c[2] * Y * Y + c[3] * Y * Y * Y + c[4] * Y * Y * Y * Y;
}

// Mean instant JDE0; 0 for a season code beyond 3.
Extended MeanSeasonInstant(int Year, std::uint8_t Season)
{
    const bool before1000 = Year >= -1000 && Year <= 999;
    if (!before1000 && !(Year >= 1000 && Year <= 3000))
        throw E_OutOfAlgorithRange();
    if (Season >= SeasonsFrom1000.size())
        return 0;
    if (before1000)
        return Polynomial(SeasonsBefore1000[Season], Year / 1000.0);
    return Polynomial(SeasonsFrom1000[Season], (Year - 2000) / 1000.0);
}

} // namespace

E_OutOfAlgorithRange::E_OutOfAlgorithRange()
    : Exception("Out of range of the algorithm")
{
}

TDateTime SeasonBeginningUT(int Year, std::uint8_t Season)
{
    const Extended JDE0 = MeanSeasonInstant(Year, Season);
    const Extended T = (JDE0 - J2000) / DaysPerCentury;
    const Extended W = 35999.373 * T - 2.47;
    const Extended dLambda = 1 + 0.0334 * CosDeg(W) + 0.0007 * CosDeg(2 * W);
    Extended S = 0;
    for (const TSeasonTerm& r : SeasonTerms)
        S += r.A * CosDeg(r.B + r.C * T);
    return JulianDayToDateTime(JDE0 + 0.00001 * S / dLambda);
}

TDateTime SeasonBeginning(int Year, std::uint8_t Season)
{
    return UniversalToLocal(SeasonBeginningUT(Year, Season));
}
