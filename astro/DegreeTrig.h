// Inline kernels of the degree functions of TimeFunc, for the series of the
// astronomy sources (one reduction and one sincos per term). Internal to
// astro/; the public names are Reduce360, SinDeg and CosDeg in TimeFunc.h.
#pragma once

#include "MyMath.h"

#include <cmath>

namespace astro_detail {

inline constexpr Extended DegToRad = Pi / 180;

// See Reduce360.
inline Extended Reduce360(Extended A)
{
    // Nearest whole turn, ties to even; the product 360 k is exact for every
    // angle below 2^53 / 360.
    const Extended k = std::nearbyint(A / 360);
    Extended r = A - 360 * k; // -180 .. 180
    while (r < 0)
        r += 360;
    if (r >= 360) // -1e-20 + 360 rounds to 360
        r = 0;
    return r;
}

struct TSinCos {
    Extended Sin;
    Extended Cos;
};

// SinDeg(A) and CosDeg(A) at once.
inline TSinCos SinCosDeg(Extended A)
{
    const Extended x = Reduce360(A) * DegToRad;
    return { std::sin(x), std::cos(x) };
}

inline Extended SinDeg(Extended A)
{
    return std::sin(Reduce360(A) * DegToRad);
}

inline Extended CosDeg(Extended A)
{
    return std::cos(Reduce360(A) * DegToRad);
}

} // namespace astro_detail
