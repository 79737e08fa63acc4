// Delta T = TT - UT from the polynomial expressions of Espenak and Meeus,
// Five Millennium Canon of Solar Eclipses: -1999 to +3000 (NASA/TP-2006-214141),
// section 2.6, for the years -500 .. 2150, and their long-term parabola
// outside.
#include "TimeFunc.h"

#include <array>

namespace {

constexpr Extended JulianDayOfYear2000 = 2451544.5; // 2000-01-01 0h: decimal year 2000.0
constexpr Extended DaysPerYear = 365.2425; // mean Gregorian year

// One polynomial: Delta T = C[0] + C[1] t + ... + C[7] t^7 seconds, with
// t = (y - Origin) / Scale, for FromYear <= y < the next row's FromYear.
struct TDeltaTPolynomial {
    Extended FromYear;
    Extended Origin;
    Extended Scale;
    std::array<Extended, 8> C;
};

// Espenak and Meeus, Five Millennium Canon, section 2.6 (also NASA's eclipse
// web site, "Polynomial expressions for Delta T"); proof-read against
// DeltaT_EspenakMeeus of astronomy-engine 2.1.19. The divisions are printed
// so (t^3 / 7129).
// clang-format off
constexpr std::array<TDeltaTPolynomial, 12> DeltaTPolynomials{{
    { -500,    0, 100, { 10583.6, -1014.41, 33.78311, -5.952053, -0.1798452, 0.022174192, 0.0090316521, 0 } },
    {  500, 1000, 100, { 1574.2, -556.01, 71.23472, 0.319781, -0.8503463, -0.005050998, 0.0083572073, 0 } },
    { 1600, 1600,   1, { 120, -0.9808, -0.01532, 1 / 7129.0, 0, 0, 0, 0 } },
    { 1700, 1700,   1, { 8.83, 0.1603, -0.0059285, 0.00013336, -1 / 1174000.0, 0, 0, 0 } },
    { 1800, 1800,   1, { 13.72, -0.332447, 0.0068612, 0.0041116, -0.00037436, 0.0000121272, -0.0000001699, 0.000000000875 } },
    { 1860, 1860,   1, { 7.62, 0.5737, -0.251754, 0.01680668, -0.0004473624, 1 / 233174.0, 0, 0 } },
    { 1900, 1900,   1, { -2.79, 1.494119, -0.0598939, 0.0061966, -0.000197, 0, 0, 0 } },
    { 1920, 1920,   1, { 21.20, 0.84493, -0.076100, 0.0020936, 0, 0, 0, 0 } },
    { 1941, 1950,   1, { 29.07, 0.407, -1 / 233.0, 1 / 2547.0, 0, 0, 0, 0 } },
    { 1961, 1975,   1, { 45.45, 1.067, -1 / 260.0, -1 / 718.0, 0, 0, 0, 0 } },
    { 1986, 2000,   1, { 63.86, 0.3345, -0.060374, 0.0017275, 0.000651814, 0.00002373599, 0, 0 } },
    { 2005, 2000,   1, { 62.92, 0.32217, 0.005589, 0, 0, 0, 0, 0 } },
}};
// clang-format on
constexpr Extended FirstYear = -500; // of the polynomials
constexpr Extended LastPolynomialYear = 2050; // end of the last row
constexpr Extended LastYear = 2150; // end of the blend into the parabola

Extended Horner(const std::array<Extended, 8>& C, Extended t)
{
    Extended s = 0;
    for (auto it = C.rbegin(); it != C.rend(); ++it)
        s = s * t + *it;
    return s;
}

// The long-term parabola -20 + 32 u^2, u = (y - 1820) / 100.
Extended LongTermDeltaT(Extended y)
{
    const Extended u = (y - 1820) / 100;
    return -20 + 32 * u * u;
}

} // namespace

Extended DeltaTSeconds(TDateTime D)
{
    const Extended y = 2000 + (DateTimeToJulianDay(D) - JulianDayOfYear2000) / DaysPerYear;
    if (y < FirstYear || y >= LastYear)
        return LongTermDeltaT(y);
    if (y >= LastPolynomialYear)
        return LongTermDeltaT(y) - 0.5628 * (LastYear - y);
    const TDeltaTPolynomial* row = &DeltaTPolynomials.front();
    for (const TDeltaTPolynomial& r : DeltaTPolynomials)
        if (y >= r.FromYear)
            row = &r;
    return Horner(row->C, (y - row->Origin) / row->Scale);
}
