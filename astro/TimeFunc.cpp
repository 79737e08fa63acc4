// Angles in degrees, Julian days, sidereal time and the zone offset.
#include "TimeFunc.h"

#include "DegreeTrig.h"

#include <cmath>

namespace {

using astro_detail::DegToRad;
constexpr Extended RadToDeg = 180 / Pi;
constexpr Extended JulianDayOfDay0 = 2415018.5; // Julian day of 1899-12-30 0h UT
constexpr Extended J2000 = 2451545.0; // 2000-01-01 12h UT
constexpr Extended DaysPerCentury = 36525;

} // namespace

Extended Reduce360(Extended A)
{
    return astro_detail::Reduce360(A);
}

Extended SinDeg(Extended A)
{
    return astro_detail::SinDeg(A);
}

Extended CosDeg(Extended A)
{
    return astro_detail::CosDeg(A);
}

Extended TanDeg(Extended A)
{
    return Tangent(Reduce360(A) * DegToRad);
}

Extended ArcTan2Deg(Extended Y, Extended X)
{
    return ArcTangent2(Y, X) * RadToDeg;
}

Extended ArcSinDeg(Extended X)
{
    return ArcSine(X) * RadToDeg;
}

Extended ArcCosDeg(Extended X)
{
    return ArcCosine(X) * RadToDeg;
}

Extended ArcTanDeg(Extended X)
{
    return std::atan(X) * RadToDeg;
}

int TimeZoneBias()
{
    return -CurrentUtcOffsetMinutes();
}

TDateTime UniversalToLocal(TDateTime D)
{
    // The two negations cancel: an offset of +60 minutes gives bias -60 and moves D by +60 / 1440,
    // about 0.0417 day. Without the cast the integer division would drop that fraction.
    return IncDateTime(D, -static_cast<Extended>(TimeZoneBias()) / 1440);
}

Extended DateTimeToJulianDay(TDateTime D)
{
    const TDayTime t = SplitDateTime(D);
    // D cannot be added directly before day 0: 1800-06-21 06:00 is D = -36351.25, split into
    // -36351 and 0.25, which sums to 2378667.75.
    return static_cast<Extended>(t.Day) + t.Time + JulianDayOfDay0;
}

TDateTime JulianDayToDateTime(Extended JD)
{
    // The whole signed offset goes in as the time part, and ComposeDateTime carries its days:
    // -36350.75 comes back as -36351.25.
    return ComposeDateTime(0, JD - JulianDayOfDay0);
}

Extended GreenwichSiderealTime(TDateTime D)
{
    const Extended days = DateTimeToJulianDay(D) - J2000;
    const Extended T = days / DaysPerCentury;
    // Meeus 12.4
    const Extended theta = 280.46061837 + 360.98564736629 * days + T * T * (0.000387933 - T / 38710000);
    // theta gains slightly over one turn per day, so it needs reducing; at J2000 it is just
    // 280.46061837.
    return Reduce360(theta);
}
