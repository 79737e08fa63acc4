// Tests of MyMath and TimeFunc. Each group names where its figures come from;
// each row carries its own tolerance, the precision of the figure.
#include "TimeFunc.h"

#include "MyMath.h"
#include "fixtures/EarlyEphemeris.h"
#include "fixtures/MoonPhaseEphemeris.h"
#include "fixtures/RiseSetEphemeris.h"
#include "fixtures/TwilightEphemeris.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr double Minute = 1.0 / 1440; // day
constexpr double Second = 1.0 / 86400; // day

// Day number of a UT instant.
TDateTime UT(int Year, int Month, int Day, int Hour = 0, int Min = 0, double Sec = 0)
{
    return ComposeDateTime(EncodeDate(Year, Month, Day), (Hour * 3600 + Min * 60 + Sec) / 86400);
}

// Day number of a date of any year (proleptic Gregorian), also outside 1..9999.
TDateTime AnyDate(int y, int m, int d)
{
    return static_cast<TDateTime>(DayNumber(y, m, d));
}

[[nodiscard]] testing::AssertionResult Near(const std::string& input, double expected, double actual, double tolerance)
{
    const double diff = actual - expected;
    if (std::fabs(diff) <= tolerance)
        return testing::AssertionSuccess();
    std::ostringstream s;
    s.precision(12);
    s << input << ": expected " << expected << ", actual " << actual << ", difference " << diff << " (tolerance "
      << tolerance << ")";
    return testing::AssertionFailure() << s.str();
}

// Two instants compared along the time line (before 1899-12-30 a day
// number's fraction counts the other way, so plain subtraction misleads).
[[nodiscard]] testing::AssertionResult NearInstant(
    const std::string& input, TDateTime expected, TDateTime actual, double tolerance)
{
    const double diff = DaysBetween(expected, actual);
    if (std::fabs(diff) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << input << ": expected " << FormatDateTime("dd.mm.yyyy hh:nn:ss", expected)
                                       << ", actual " << FormatDateTime("dd.mm.yyyy hh:nn:ss", actual)
                                       << ", difference " << diff * 86400 << " s (tolerance " << tolerance * 86400
                                       << " s)";
}

// An instant given on the straight time line (days since 1899-12-30 0h as a
// plain number, as the reference tables write it).
TDateTime FromLine(double Days)
{
    return ComposeDateTime(0, Days);
}

// Angles compared modulo 360.
[[nodiscard]] testing::AssertionResult NearAngle(
    const std::string& input, double expected, double actual, double tolerance)
{
    const double diff = std::remainder(actual - expected, 360.0);
    return Near(input, expected, expected + diff, tolerance);
}

// --- MyMath: limits at the divisions by zero --------------------------------

TEST(MyMath, ArcTangent2QuadrantsAndZeroX)
{
    struct Row {
        double Y, X, Expected;
    };
    // Definition: arctan(Y/X) + pi for X < 0; the limits at X = 0.
    const Row rows[] = {
        { 1, 1, Pi / 4 },
        { 1, -1, 3 * Pi / 4 },
        { -1, -1, 5 * Pi / 4 },
        { -1, 1, -Pi / 4 },
        { 2, 0, Pi / 2 },
        { -2, 0, -Pi / 2 },
        { 0, 0, 0 },
    };
    for (const Row& r : rows)
        EXPECT_TRUE(Near("ArcTangent2(" + std::to_string(r.Y) + ", " + std::to_string(r.X) + ")", r.Expected,
            ArcTangent2(r.Y, r.X), 1e-15));
}

TEST(MyMath, ArcSineArcCosineAndTangent)
{
    struct Row {
        double X, ArcSin, ArcCos;
    };
    // Exact values; +-1 are the limits at the division by zero.
    const Row rows[] = { { 1, Pi / 2, 0 }, { -1, -Pi / 2, Pi }, { 0.5, Pi / 6, Pi / 3 }, { 0, 0, Pi / 2 } };
    for (const Row& r : rows) {
        EXPECT_TRUE(Near("ArcSine(" + std::to_string(r.X) + ")", r.ArcSin, ArcSine(r.X), 1e-15));
        EXPECT_TRUE(Near("ArcCosine(" + std::to_string(r.X) + ")", r.ArcCos, ArcCosine(r.X), 1e-15));
    }
    EXPECT_TRUE(Near("Tangent(pi/3)", std::sqrt(3.0), Tangent(Pi / 3), 1e-14));
}

// --- Angles in degrees --------------------------------------------------------

TEST(TimeFunc, Reduce360)
{
    struct Row {
        double A, Expected;
    };
    // The reduction to one turn; 180, -180 and 540 are the halfway cases of
    // the rounding to whole turns.
    const Row rows[] = {
        { -30, 330 },
        { 725, 5 },
        { 720, 0 },
        { -180, 180 },
        { 540, 180 },
        { 180, 180 },
        { -540, 180 },
        { 900, 180 },
        { 359.5, 359.5 },
        { 0, 0 },
        { -360, 0 },
        { -1e-20, 0 },
        { 1e10 + 0.25, 280.25 },
    };
    for (const Row& r : rows) {
        const double got = Reduce360(r.A);
        EXPECT_TRUE(Near("Reduce360(" + std::to_string(r.A) + ")", r.Expected, got, 1e-6));
        EXPECT_TRUE(got >= 0 && got < 360) << r.A << " -> " << got;
    }
}

TEST(TimeFunc, DegreeFunctions)
{
    struct Row {
        double Y, X, Expected;
    };
    // Range -90 .. 270, third quadrant not reduced.
    const Row rows[] = { { 1, 1, 45 }, { 1, -1, 135 }, { -1, -1, 225 }, { -1, 1, -45 }, { 1, 0, 90 }, { -1, 0, -90 } };
    for (const Row& r : rows)
        EXPECT_TRUE(Near("ArcTan2Deg(" + std::to_string(r.Y) + ", " + std::to_string(r.X) + ")", r.Expected,
            ArcTan2Deg(r.Y, r.X), 1e-12));
    EXPECT_TRUE(Near("SinDeg(390)", 0.5, SinDeg(390), 1e-15));
    EXPECT_TRUE(Near("CosDeg(-300)", 0.5, CosDeg(-300), 1e-15));
    EXPECT_TRUE(Near("TanDeg(225)", 1, TanDeg(225), 1e-15));
    EXPECT_TRUE(Near("ArcSinDeg(-1)", -90, ArcSinDeg(-1), 1e-12));
    EXPECT_TRUE(Near("ArcCosDeg(-1)", 180, ArcCosDeg(-1), 1e-12));
    EXPECT_TRUE(Near("ArcCosDeg(0.5)", 60, ArcCosDeg(0.5), 1e-12));
    EXPECT_TRUE(Near("ArcTanDeg(-1)", -45, ArcTanDeg(-1), 1e-12));
}

// --- Julian days, sidereal time, zone -----------------------------------------

TEST(TimeFunc, JulianDays)
{
    struct Row {
        TDateTime D;
        double JD;
    };
    // Meeus, Astronomical Algorithms, ch. 7 and its examples (proleptic
    // Gregorian also before 1582-10-15).
    const Row rows[] = {
        { UT(2000, 1, 1), 2451544.5 }, { UT(2000, 1, 1, 12), 2451545.0 }, { UT(1582, 10, 15), 2299160.5 },
        { UT(1582, 10, 14), 2299159.5 }, { UT(1957, 10, 4, 19, 26, 24), 2436116.31 }, // Meeus example 7.a
        { UT(1987, 6, 19, 12), 2446966.0 }, { UT(1, 1, 1), 1721425.5 },
        { ComposeDateTime(AnyDate(-4713, 11, 24), 0.5),
            0.0 }, // Julian day 0: -4712 January 1.5 Julian = -4713-11-24 12h Gregorian
    };
    for (const Row& r : rows) {
        EXPECT_TRUE(Near("DateTimeToJulianDay(" + std::to_string(r.D) + ")", r.JD, DateTimeToJulianDay(r.D), 1e-6));
        EXPECT_TRUE(
            NearInstant("JulianDayToDateTime(" + std::to_string(r.JD) + ")", r.D, JulianDayToDateTime(r.JD), 1e-6));
    }
    EXPECT_TRUE(
        NearInstant("JulianDayToDateTime(2299160.4)", UT(1582, 10, 14, 21, 36), JulianDayToDateTime(2299160.4), 1e-9));
    // Before 1899-12-30 the day stays the whole part: 1800-06-21 06:00 UT.
    EXPECT_EQ(JulianDayToDateTime(2378667.75), EncodeDate(1800, 6, 21) - 0.25);
    EXPECT_DOUBLE_EQ(DateTimeToJulianDay(EncodeDate(1800, 6, 21) - 0.25), 2378667.75);
}

// Meeus 7.1 for a Gregorian date, written independently of the conversion.
double MeeusJulianDay(int Y, int M, int D)
{
    if (M <= 2) {
        Y -= 1;
        M += 12;
    }
    const double A = std::floor(Y / 100.0);
    const double B = 2 - A + std::floor(A / 4);
    return std::floor(365.25 * (Y + 4716)) + std::floor(30.6001 * (M + 1)) + D + B - 1524.5;
}

TEST(TimeFunc, JulianDayOfEveryDayOfYears1To9999)
{
    int failures = 0;
    for (int y = 1; y <= 9999; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) {
                TDateTime date = 0;
                if (!TryEncodeDate(y, m, d, date))
                    continue;
                const double expected = MeeusJulianDay(y, m, d);
                if (DateTimeToJulianDay(date) != expected || JulianDayToDateTime(expected) != date) {
                    if (++failures <= 5)
                        ADD_FAILURE() << y << "-" << m << "-" << d << ": expected JD " << expected << ", actual "
                                      << DateTimeToJulianDay(date);
                }
            }
    EXPECT_EQ(failures, 0);
}

TEST(TimeFunc, GreenwichSiderealTime)
{
    struct Row {
        TDateTime D;
        double Expected;
        double Tolerance;
    };
    const Row rows[] = {
        { UT(2000, 1, 1, 12), 280.46061837, 1e-8 }, // the constant of Meeus 12.4
        { UT(1987, 4, 10), 197.693195, 1e-6 }, // Meeus example 12.a: 13h10m46.3668s
        { UT(1987, 4, 10, 19, 21), 128.7378734, 1e-6 }, // Meeus example 12.b: 8h34m57.0896s
    };
    for (const Row& r : rows)
        EXPECT_TRUE(Near(
            "GreenwichSiderealTime(" + std::to_string(r.D) + ")", r.Expected, GreenwichSiderealTime(r.D), r.Tolerance));
}

TEST(TimeFunc, TimeZoneBiasHasTheOperatingSystemSign)
{
    // The tests run with TZ=Europe/Berlin: UT = local + bias.
    const int bias = TimeZoneBias();
    EXPECT_TRUE(bias == -60 || bias == -120) << bias;
    EXPECT_EQ(bias, -CurrentUtcOffsetMinutes());
    const TDateTime d = UT(2024, 1, 15, 12);
    EXPECT_TRUE(Near("UniversalToLocal - D, days", -bias / 1440.0, UniversalToLocal(d) - d, 1e-9));
}

// --- Nutation and the Sun -------------------------------------------------------

TEST(Nutation, MeeusExample22a)
{
    // Meeus example 22.a, 1987-04-10 0h TD: delta psi -3.788", delta epsilon
    // +9.443", true obliquity 23 deg 26' 36.850" = 23.443569 deg. The first 31
    // terms give the figures to 0.01".
    const TDateTime d = UT(1987, 4, 10);
    TBodyPosition p;
    p.EclipticLongitude = 100;
    EclipticToEquatorial(p, d);
    EXPECT_TRUE(Near("delta psi, arcsec", -3.788, (p.EclipticLongitude - 100) * 3600, 0.01));
    // On the ecliptic at 90 deg the declination is the true obliquity.
    TBodyPosition q;
    q.EclipticLongitude = 90 + 3.788 / 3600;
    EclipticToEquatorial(q, d);
    EXPECT_TRUE(Near("true obliquity", 23.443569, q.Declination, 1e-6));
    EXPECT_TRUE(Near("right ascension at 90 deg", 90, q.RightAscension, 1e-6));
}

TEST(Sun, MeeusExample25a)
{
    // Meeus example 25.a, 1992-10-13 0h, with the apparent-longitude terms of
    // this implementation (aberration counted twice, nutation in full): the
    // worked figures of the calendar's astronomy, to four decimals and to 1 km.
    const TDateTime d = UT(1992, 10, 13);
    TBodyPosition p;
    SunPosition(p, d);
    EXPECT_TRUE(Near("EclipticLongitude", 199.9076, p.EclipticLongitude, 1e-4));
    EXPECT_TRUE(Near("EclipticLatitude", 0, p.EclipticLatitude, 0));
    EXPECT_TRUE(Near("Distance km", 149248102, p.Distance, 1));
    EXPECT_TRUE(Near("RightAscension", 198.3796, p.RightAscension, 1e-4));
    EXPECT_TRUE(Near("Declination", -7.7846, p.Declination, 1e-4));
    EXPECT_TRUE(Near("EarthSunDistanceAU", 0.99766, EarthSunDistanceAU(d), 1e-5));
}

TEST(Sun, RightAscensionIsNotReduced)
{
    // Meeus ch. 25: at J2000 the Sun is near 281.3 deg of right ascension,
    // returned as -78.73.
    TBodyPosition p;
    SunPosition(p, UT(2000, 1, 1, 12));
    EXPECT_TRUE(Near("RightAscension 2000-01-01 12h", -78.73, p.RightAscension, 0.01));
}

TEST(Sun, DistanceOverAYear)
{
    // The Earth's distance ranges from about 0.983 AU (perihelion, early
    // January) to 1.017 AU (aphelion, early July); figures to three decimals.
    double least = 2, greatest = 0;
    int leastDay = 0, greatestDay = 0;
    for (int day = 0; day < 366; ++day) {
        const double r = EarthSunDistanceAU(UT(2024, 1, 1) + day);
        if (r < least) {
            least = r;
            leastDay = day;
        }
        if (r > greatest) {
            greatest = r;
            greatestDay = day;
        }
    }
    EXPECT_TRUE(Near("least distance 2024, AU", 0.983, least, 0.0005));
    EXPECT_TRUE(Near("greatest distance 2024, AU", 1.017, greatest, 0.0005));
    EXPECT_TRUE(leastDay >= 0 && leastDay <= 5) << "perihelion on day " << leastDay;
    EXPECT_TRUE(greatestDay >= 182 && greatestDay <= 190) << "aphelion on day " << greatestDay;
}

// --- The Moon -------------------------------------------------------------------

TEST(Moon, MeeusExample47a)
{
    // Meeus example 47.a, 1992-04-12 0h TD: lambda 133.167265 (apparent),
    // beta -3.229126, Delta 368409.7 km, alpha 134.688470, delta 13.768368,
    // parallax 0.991990; example 48.a: phase angle 69.0756, illuminated 0.6786
    // (with the truncated series of ch. 47 the phase angle comes to 69.074).
    const TDateTime d = UT(1992, 4, 12);
    TBodyPosition p;
    MoonPosition(p, d);
    EXPECT_TRUE(Near("EclipticLongitude", 133.16727, p.EclipticLongitude, 1e-5));
    EXPECT_TRUE(Near("EclipticLatitude", -3.229127, p.EclipticLatitude, 1e-6));
    EXPECT_TRUE(Near("Distance km", 368409.7, p.Distance, 0.1));
    EXPECT_TRUE(Near("RightAscension", 134.68847, p.RightAscension, 1e-5));
    EXPECT_TRUE(Near("Declination", 13.76836, p.Declination, 1e-5));
    EXPECT_TRUE(Near("EarthMoonDistanceKm", 368409.7, EarthMoonDistanceKm(d), 0.1));
    // 8.794" at 1 AU puts the Earth's radius at 6378.0 km instead of the
    // book's 6378.14 km: 0.991973 instead of 0.991990.
    EXPECT_TRUE(Near("MoonParallaxDeg", 0.991990, MoonParallaxDeg(p.Distance), 2e-5));
    EXPECT_TRUE(Near("LunarPhaseAngle", 69.074, LunarPhaseAngle(d), 1e-3));
    EXPECT_TRUE(Near("LunarIllumination", 0.6786, LunarIllumination(d), 1e-4));
}

TEST(Moon, PhaseAroundNewAndFullMoon)
{
    struct Row {
        TDateTime D;
        double Angle, AngleTolerance, Illumination, IlluminationTolerance;
    };
    // New moon 2000-01-06 18:14 UT, full moon 2000-01-21 04:40 UT (USNO); the
    // phase figures of the calendar's astronomy.
    const Row rows[] = {
        { UT(2000, 1, 6), -171, 1, 0.005, 0.005 },
        { UT(2000, 1, 7), 177, 1, 0.005, 0.005 },
        { UT(2000, 1, 21), 2.77, 0.01, 0.9994, 1e-4 },
    };
    for (const Row& r : rows) {
        EXPECT_TRUE(
            Near("LunarPhaseAngle(" + std::to_string(r.D) + ")", r.Angle, LunarPhaseAngle(r.D), r.AngleTolerance));
        EXPECT_TRUE(Near("LunarIllumination(" + std::to_string(r.D) + ")", r.Illumination, LunarIllumination(r.D),
            r.IlluminationTolerance));
    }
}

TEST(Moon, PhaseAngleIsContinuousThroughTheQuarters)
{
    // Near first and last quarter the denominator of Meeus 48.3 changes sign;
    // the phase angle must still move smoothly (less than 1 deg per hour).
    // First quarter 2000-01-14 13:34 UT, last quarter 2000-01-28 07:57 UT.
    for (const TDateTime start : { UT(2000, 1, 14, 6), UT(2000, 1, 28) }) {
        double previous = LunarPhaseAngle(start);
        for (int hour = 1; hour <= 16; ++hour) {
            const TDateTime d = start + hour / 24.0;
            const double angle = LunarPhaseAngle(d);
            EXPECT_TRUE(Near("phase angle step at " + std::to_string(d), 0, angle - previous, 0.7));
            previous = angle;
        }
    }
}

TEST(Moon, ParallaxRange)
{
    // Perigee 1992-04-15 and apogee 1992-04-29: parallax within 0.90 .. 1.03 deg
    // (Meeus ch. 47: distance 356400 .. 406700 km).
    for (int day = 0; day < 60; ++day) {
        const TDateTime d = UT(1992, 4, 1) + day;
        TBodyPosition p;
        MoonPosition(p, d);
        ToTopocentric(p, d, 0, 0, 0);
        EXPECT_TRUE(p.Parallax > 0.895 && p.Parallax < 1.03) << d << ": " << p.Parallax;
    }
}

TEST(Moon, TopocentricPlaceAgreesWithVectorSubtraction)
{
    struct Row {
        TDateTime D;
        double Latitude, Longitude;
    };
    // Independent method: topocentric direction = geocentric vector of the Moon
    // (Earth radii, distance 1 / sin p) minus the observer's vector
    // (rho cos phi', rho sin phi' from the Earth's flattening 1/298.257).
    const Row rows[] = {
        { UT(1992, 4, 12), 0, 0 },
        { UT(1992, 4, 12), 51.6, -7.5 },
        { UT(2003, 8, 28, 3, 17), 33.356111, 116.8625 }, // Meeus example 40.a place, Palomar
        { UT(2024, 2, 1, 20), -33.9, -18.4 },
    };
    for (const Row& r : rows) {
        TBodyPosition p;
        MoonPosition(p, r.D);
        const double alpha = p.RightAscension * Pi / 180;
        const double delta = p.Declination * Pi / 180;
        ToTopocentric(p, r.D, r.Latitude, r.Longitude, 0);
        const double dist = 1 / std::sin(p.Parallax * Pi / 180);
        const double f = 1 / 298.257;
        const double phi = r.Latitude * Pi / 180;
        const double u = std::atan((1 - f) * std::tan(phi));
        const double rhoCos = std::cos(u);
        const double rhoSin = (1 - f) * std::sin(u);
        const double theta = (GreenwichSiderealTime(r.D) - r.Longitude) * Pi / 180;
        const double x = dist * std::cos(delta) * std::cos(alpha) - rhoCos * std::cos(theta);
        const double y = dist * std::cos(delta) * std::sin(alpha) - rhoCos * std::sin(theta);
        const double z = dist * std::sin(delta) - rhoSin;
        const double alphaTopo = std::atan2(y, x) * 180 / Pi;
        const double deltaTopo = std::atan2(z, std::hypot(x, y)) * 180 / Pi;
        const std::string input
            = std::to_string(r.D) + " at " + std::to_string(r.Latitude) + ", " + std::to_string(r.Longitude);
        EXPECT_TRUE(NearAngle("topocentric RightAscension " + input, alphaTopo, p.RightAscension, 2e-6));
        EXPECT_TRUE(Near("topocentric Declination " + input, deltaTopo, p.Declination, 2e-6));
    }
}

// --- Rise, transit and set ----------------------------------------------------------

TEST(RiseTransitSet, ThreePointInterpolation)
{
    struct Row {
        double Y1, Y2, Y3, N, Expected;
    };
    // Meeus 3.3; the right ascension passing 270 -> -90 and back; a daily
    // change between 100 and 260 deg stays as it is.
    const Row rows[] = {
        { 10, 20, 30, 0.5, 25 },
        { 0, 1, 4, 0.5, 2.25 }, // y = (x + 1)^2 about the middle point
        { 0, 1, 4, -1.5, 0.25 },
        { 260, 268, -84, 0.5, 272 }, // 276 written as -84
        { 256, -94, -82, -0.5, -99.25 }, // 266 written as -94: 260.75 in the middle value's turn
        { -80, 268, 258, 0.5, 262.75 }, // -80 for 280, falling
        { 0, 150, 300, 1, 300 },
    };
    for (const Row& r : rows)
        EXPECT_TRUE(Near("ThreePointInterpolation(" + std::to_string(r.Y1) + ", " + std::to_string(r.Y2) + ", "
                + std::to_string(r.Y3) + ", " + std::to_string(r.N) + ")",
            r.Expected, ThreePointInterpolation(r.Y1, r.Y2, r.Y3, r.N), 1e-12));
}

TEST(RiseTransitSet, SunAtTheExamplePlace)
{
    struct Row {
        TDateTime Day;
        TDateTime Rise, Transit, Set;
    };
    // The calendar's figures for 51.6 N 7.5 E, to the minute (UT); the same
    // days from astronomy-engine 2.1.19: 03:12:04, 11:31:49, 19:51:33 and
    // 07:33:54, 11:28:15, 15:22:35.
    const Row rows[] = {
        { UT(2000, 6, 21), UT(2000, 6, 21, 3, 12), UT(2000, 6, 21, 11, 32), UT(2000, 6, 21, 19, 52) },
        { UT(2000, 12, 21), UT(2000, 12, 21, 7, 34), UT(2000, 12, 21, 11, 28), UT(2000, 12, 21, 15, 23) },
    };
    for (const Row& r : rows) {
        const std::string input = std::to_string(r.Day) + " at 51.6, -7.5";
        EXPECT_TRUE(Near("SunRiseUT " + input, r.Rise, SunRiseUT(r.Day, 51.6, -7.5), Minute));
        EXPECT_TRUE(Near("SunTransitUT " + input, r.Transit, SunTransitUT(r.Day, 51.6, -7.5), Minute));
        EXPECT_TRUE(Near("SunSetUT " + input, r.Set, SunSetUT(r.Day, 51.6, -7.5), Minute));
    }
}

// The reference events of one place, day, body and kind.
using TEventKey = std::tuple<double, double, double, bool, char>;

std::map<TEventKey, std::vector<double>> EphemerisByKey()
{
    std::map<TEventKey, std::vector<double>> m;
    for (const TEphemerisEvent& e : EphemerisEvents)
        m[{ e.Latitude, e.LongitudeEast, e.Day, e.IsSun, e.Kind }].push_back(e.Instant);
    return m;
}

// Rise, transit and set of one body on one day: the UT day, latitude and
// longitude (west positive).
using TEvents = TRiseTransitSet (*)(TDateTime, Extended, Extended);

// Compares every day of the ephemeris table with the entry points of Events
// (by default the combined one) and returns the largest difference in minutes.
double CheckAgainstEphemeris(bool IsSun, double ToleranceDays, TEvents Events = nullptr)
{
    if (Events == nullptr)
        Events = IsSun ? SunRiseTransitSetUT : MoonRiseTransitSetUT;
    const auto reference = EphemerisByKey();
    std::vector<std::tuple<double, double, double>> days;
    for (const TEphemerisEvent& e : EphemerisEvents)
        if (e.IsSun == IsSun)
            days.emplace_back(e.Latitude, e.LongitudeEast, e.Day);
    days.erase(std::unique(days.begin(), days.end()), days.end());

    double worst = 0;
    for (const auto& [lat, lonEast, day] : days) {
        const TRiseTransitSet got = Events(day, lat, -lonEast);
        for (const auto& [kind, instant] :
            { std::pair { 'R', got.Rise }, std::pair { 'T', got.Transit }, std::pair { 'S', got.Set } }) {
            const auto it = reference.find({ lat, lonEast, day, IsSun, kind });
            if (it == reference.end()) {
                ADD_FAILURE() << "no reference event " << kind << " for " << day;
                continue;
            }
            const double nearest = *std::min_element(it->second.begin(), it->second.end(),
                [t = instant](double a, double b) { return std::fabs(a - t) < std::fabs(b - t); });
            const std::string input = std::string(IsSun ? "Sun " : "Moon ") + kind + " day " + std::to_string(day)
                + " at " + std::to_string(lat) + " N " + std::to_string(lonEast) + " E";
            EXPECT_TRUE(Near(input, nearest, instant, ToleranceDays));
            worst = std::max(worst, std::fabs(instant - nearest) / Minute);
        }
    }
    return worst;
}

TEST(RiseTransitSet, MoonAgainstEphemeris)
{
    // astronomy-engine 2.1.19 (fixtures/RiseSetEphemeris.h): within a minute.
    const double worst = CheckAgainstEphemeris(false, 1 * Minute);
    std::cout << "Moon rise/transit/set, largest difference to the ephemeris: " << worst << " min\n";
}

TEST(RiseTransitSet, SunAgainstEphemeris)
{
    // astronomy-engine 2.1.19 (fixtures/RiseSetEphemeris.h): within 15 s.
    const double worst = CheckAgainstEphemeris(true, 15 * Second);
    std::cout << "Sun rise/transit/set, largest difference to the ephemeris: " << worst * 60 << " s\n";
}

// Days before 1899-12-30, where a result's time of day counts the other way
// in its day number: every event of the day against astronomy-engine 2.1.19
// (fixtures/EarlyEphemeris.h), compared along the time line, and the day the
// result decodes to is the UT day asked for or its neighbour the reference
// has. The reference applies delta T (27 min in 1000, 2 min in 1582, under
// 20 s from 1700), this method does not: the Moon, moving 0.5 deg an hour,
// rises up to about a minute off in 1000. Tolerance 2 min; the largest
// difference per year is printed.
TEST(RiseTransitSet, DaysBefore1900AgainstEphemeris)
{
    std::map<std::tuple<double, double, double, bool, char>, std::vector<double>> reference;
    std::vector<std::tuple<double, double, double>> days;
    for (const TEarlyEvent& e : EarlyEvents) {
        reference[{ e.Latitude, e.LongitudeEast, e.Day, e.IsSun, e.Kind }].push_back(e.Instant);
        if (days.empty() || days.back() != std::tuple { e.Latitude, e.LongitudeEast, e.Day })
            days.emplace_back(e.Latitude, e.LongitudeEast, e.Day);
    }
    std::map<int, double> worstByYear; // seconds
    for (const auto& [lat, lonEast, day] : days) {
        const int year = DecodeYearMonthDay(day).Year;
        for (const bool isSun : { true, false }) {
            const TRiseTransitSet got
                = isSun ? SunRiseTransitSetUT(day, lat, -lonEast) : MoonRiseTransitSetUT(day, lat, -lonEast);
            for (const auto& [kind, instant] :
                { std::pair { 'R', got.Rise }, std::pair { 'T', got.Transit }, std::pair { 'S', got.Set } }) {
                const auto it = reference.find({ lat, lonEast, day, isSun, kind });
                if (it == reference.end())
                    continue; // the Moon without this event near the day
                const TDateTime nearest = FromLine(
                    *std::min_element(it->second.begin(), it->second.end(), [t = instant](double a, double b) {
                        return std::fabs(DaysBetween(FromLine(a), t)) < std::fabs(DaysBetween(FromLine(b), t));
                    }));
                const std::string input = std::string(isSun ? "Sun " : "Moon ") + kind + " of "
                    + FormatDateTime("dd.mm.yyyy", day) + " at " + std::to_string(lat) + " N";
                EXPECT_TRUE(NearInstant(input, nearest, instant, 2 * Minute));
                EXPECT_EQ(SplitDateTime(instant).Day, SplitDateTime(nearest).Day) << input;
                double& worst = worstByYear[year];
                worst = std::max(worst, std::fabs(DaysBetween(nearest, instant)) * 86400);
            }
        }
    }
    EXPECT_EQ(worstByYear.size(), 5U);
    for (const auto& [year, worst] : worstByYear)
        std::cout << "Rise/transit/set " << year << ", largest difference to the ephemeris: " << worst << " s\n";

    // The case seen in the calendar: on 21.06.1800 at 51.6 N 7.5 E the Sun
    // rises at 03:11 UT, not on the next day in the evening.
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", SunRiseUT(EncodeDate(1800, 6, 21), 51.6, -7.5)), "21.06.1800 03:11");
}

// Each single entry point, and the one that takes the event as a number, on
// its own against the ephemeris (fixtures/RiseSetEphemeris.h), with the
// tolerances of the combined one: the Sun within 15 s, the Moon within a minute.
TEST(RiseTransitSet, SingleEntryPointsAgainstEphemeris)
{
    const TEvents sunSingles = [](TDateTime Date, Extended Latitude, Extended Longitude) {
        return TRiseTransitSet { SunRiseUT(Date, Latitude, Longitude), SunTransitUT(Date, Latitude, Longitude),
            SunSetUT(Date, Latitude, Longitude) };
    };
    const TEvents moonSingles = [](TDateTime Date, Extended Latitude, Extended Longitude) {
        return TRiseTransitSet { MoonRiseUT(Date, Latitude, Longitude), MoonTransitUT(Date, Latitude, Longitude),
            MoonSetUT(Date, Latitude, Longitude) };
    };
    const TEvents sunByNumber = [](TDateTime Date, Extended Latitude, Extended Longitude) {
        return TRiseTransitSet { ComputeRiseTransitSet(true, evRise, Date, Latitude, Longitude),
            ComputeRiseTransitSet(true, evTransit, Date, Latitude, Longitude),
            ComputeRiseTransitSet(true, evSet, Date, Latitude, Longitude) };
    };
    const TEvents moonByNumber = [](TDateTime Date, Extended Latitude, Extended Longitude) {
        return TRiseTransitSet { ComputeRiseTransitSet(false, evRise, Date, Latitude, Longitude),
            ComputeRiseTransitSet(false, evTransit, Date, Latitude, Longitude),
            ComputeRiseTransitSet(false, evSet, Date, Latitude, Longitude) };
    };
    std::cout << "Single entry points, largest difference to the ephemeris: Sun "
              << CheckAgainstEphemeris(true, 15 * Second, sunSingles) * 60 << " s, Moon "
              << CheckAgainstEphemeris(false, 1 * Minute, moonSingles) << " min; by event number: Sun "
              << CheckAgainstEphemeris(true, 15 * Second, sunByNumber) * 60 << " s, Moon "
              << CheckAgainstEphemeris(false, 1 * Minute, moonByNumber) << " min\n";
    // An event number that names no event gives 0.
    EXPECT_EQ(ComputeRiseTransitSet(true, 3, UT(2000, 6, 21), 51.6, -7.5), 0);
    EXPECT_EQ(ComputeRiseTransitSet(false, 255, UT(2000, 6, 21), 51.6, -7.5), 0);
}

TEST(RiseTransitSet, TimeOfDay)
{
    // The Sun's events depend on the UT day alone; the Moon's only through the
    // parallax in h0, a few seconds at most.
    const TDateTime day = UT(2000, 12, 21);
    const TRiseTransitSet whole = SunRiseTransitSetUT(day, 51.6, -7.5);
    const TRiseTransitSet evening = SunRiseTransitSetUT(day + 0.9, 51.6, -7.5);
    EXPECT_EQ(whole.Rise, evening.Rise);
    EXPECT_EQ(whole.Transit, evening.Transit);
    EXPECT_EQ(whole.Set, evening.Set);
    const TRiseTransitSet moon = MoonRiseTransitSetUT(day, 51.6, -7.5);
    const TRiseTransitSet moonEvening = MoonRiseTransitSetUT(day + 0.9, 51.6, -7.5);
    EXPECT_EQ(moon.Transit, moonEvening.Transit);
    EXPECT_TRUE(Near("Moon rise, 0h and 21:36 of the day", moon.Rise, moonEvening.Rise, 5 * Second));
    EXPECT_TRUE(Near("Moon set, 0h and 21:36 of the day", moon.Set, moonEvening.Set, 5 * Second));
}

TEST(RiseTransitSet, MoonSetAfterTheDayAskedFor)
{
    // 2000-01-14 at 51.6 N 7.5 E: the Moon sets at 00:25 UT on the 15th
    // (astronomy-engine 2.1.19: 2000-01-15 00:25:36); no set falls on the 14th.
    const TDateTime set = MoonSetUT(UT(2000, 1, 14), 51.6, -7.5);
    EXPECT_TRUE(Near("MoonSetUT 2000-01-14", UT(2000, 1, 15, 0, 25, 36), set, 1 * Minute));
}

TEST(RiseTransitSet, PolarDayAndNightRaiseNoRiseSet)
{
    // 80 N: midnight sun on 2000-06-21, polar night on 2000-12-21.
    using TEntry = TDateTime (*)(TDateTime, Extended, Extended);
    const TEntry entries[] = { SunRiseUT, SunTransitUT, SunSetUT };
    for (const TDateTime day : { UT(2000, 6, 21), UT(2000, 12, 21) }) {
        for (const TEntry entry : entries) {
            try {
                (void)entry(day, 80, -7.5);
                ADD_FAILURE() << "no E_NoRiseSet on " << day;
            } catch (const E_NoRiseSet& e) {
                EXPECT_STREQ(e.what(), "No rises or sets calculable");
            }
        }
        EXPECT_THROW((void)SunRiseTransitSetUT(day, 80, -7.5), E_NoRiseSet);
        EXPECT_THROW((void)ComputeRiseTransitSet(true, 3, day, 80, -7.5), E_NoRiseSet);
    }
    // The Moon at 80 N: always up near its greatest northern declination
    // (+21.5 deg on 2000-06-04), always down near the southern one (-21.7 deg
    // on 2000-06-18); rising and setting near the node (2000-06-11, -0.5 deg).
    EXPECT_THROW((void)MoonRiseTransitSetUT(UT(2000, 6, 4), 80, -7.5), E_NoRiseSet);
    EXPECT_THROW((void)MoonTransitUT(UT(2000, 6, 18), 80, -7.5), E_NoRiseSet);
    EXPECT_NO_THROW((void)MoonRiseTransitSetUT(UT(2000, 6, 11), 80, -7.5));
    static_assert(std::is_base_of_v<Exception, E_NoRiseSet>);
}

// --- Equinoxes and solstices ---------------------------------------------------------

TEST(Seasons, Figures)
{
    struct Row {
        int Year;
        std::uint8_t Season;
        TDateTime Expected;
        double Tolerance;
        const char* Source;
    };
    // Figures rounded to the minute (UT).
    const Row rows[] = {
        { 2000, 0, UT(2000, 12, 21, 13, 39), 0.5 * Minute, "calendar figure" },
        { 2000, 1, UT(2000, 3, 20, 7, 36), 0.5 * Minute, "calendar figure" },
        { 2000, 2, UT(2000, 6, 21, 1, 49), 0.5 * Minute, "calendar figure" },
        { 2000, 3, UT(2000, 9, 22, 17, 29), 0.5 * Minute, "calendar figure" },
        { 2024, 1, UT(2024, 3, 20, 3, 8), 0.5 * Minute, "calendar figure" },
        { 2024, 2, UT(2024, 6, 20, 20, 52), 0.5 * Minute, "calendar figure" },
        { 2024, 0, UT(2024, 12, 21, 9, 22), 0.5 * Minute, "calendar figure" },
        { 1582, 0, UT(1582, 12, 22, 1, 56), 0.5 * Minute, "calendar figure" },
        { 1582, 1, UT(1582, 3, 20, 23, 58), 0.5 * Minute, "calendar figure, proleptic Gregorian" },
        { 1500, 1, UT(1500, 3, 21, 3, 20), 0.5 * Minute, "calendar figure, proleptic Gregorian" },
        { 3000, 1, UT(3000, 3, 20, 17, 28), 0.5 * Minute, "calendar figure" },
        { 1962, 2, UT(1962, 6, 21, 21, 25, 8), 1.0 / 86400, "Meeus example 27.a, JDE 2437837.39245 = 21:25:08 TD" },
    };
    for (const Row& r : rows) {
        const std::string input
            = "SeasonBeginningUT(" + std::to_string(r.Year) + ", " + std::to_string(r.Season) + ") " + r.Source;
        EXPECT_TRUE(NearInstant(input, r.Expected, SeasonBeginningUT(r.Year, r.Season), r.Tolerance));
    }
}

TEST(Seasons, EdgesOfTheCoefficientSetsAgainstEphemeris)
{
    struct Row {
        int Year;
        std::uint8_t Season;
        TDateTime ExpectedTT;
        double Tolerance;
    };
    // astronomy-engine 2.1.19, Seasons(year), as dynamical time (the method
    // gives JDE and applies no delta T); tools/make_season_reference.mjs.
    // -1000 .. 999 first coefficient set, 1000 .. 3000 second. Tolerances: the
    // accuracy of the method, which falls away from 2000 (15 min at -1000,
    // 2.5 min at 1000).
    const Row rows[] = {
        { -1000, 0, -1058846.991675, 20 * Minute },
        { -1000, 1, -1059121.288081, 20 * Minute },
        { -1000, 2, -1059027.034793, 20 * Minute },
        { -1000, 3, -1058935.409896, 20 * Minute },
        { 999, 0, -328726.479893, 3 * Minute },
        { 999, 1, -329002.254159, 3 * Minute },
        { 999, 2, -328908.809480, 3 * Minute },
        { 999, 3, -328815.661204, 3 * Minute },
        { 1000, 0, -328361.236950, 3 * Minute },
        { 1000, 1, -328637.016499, 3 * Minute },
        { 1000, 2, -328543.567421, 3 * Minute },
        { 1000, 3, -328450.419188, 3 * Minute },
        { 3000, 0, 402124.221636, 2 * Minute },
        { 3000, 1, 401847.728453, 2 * Minute },
        { 3000, 2, 401939.704648, 2 * Minute },
        { 3000, 3, 402033.617834, 2 * Minute },
    };
    for (const Row& r : rows)
        EXPECT_TRUE(NearInstant("SeasonBeginningUT(" + std::to_string(r.Year) + ", " + std::to_string(r.Season) + ")",
            FromLine(r.ExpectedTT), SeasonBeginningUT(r.Year, r.Season), r.Tolerance));
}

TEST(Seasons, OutOfRangeAndUnknownCode)
{
    for (const int year : { 3001, -1001, 100000 }) {
        try {
            (void)SeasonBeginning(year, 1);
            ADD_FAILURE() << "no E_OutOfAlgorithRange for " << year;
        } catch (const E_OutOfAlgorithRange& e) {
            EXPECT_STREQ(e.what(), "Out of range of the algorithm");
        }
    }
    // The range is tested before the code.
    EXPECT_THROW((void)SeasonBeginningUT(3001, 4), E_OutOfAlgorithRange);
    static_assert(std::is_base_of_v<Exception, E_OutOfAlgorithRange>);
    // Code 4 takes Julian day 0 as the mean instant; the periodic terms move it
    // by less than 0.02 day.
    EXPECT_TRUE(NearInstant("SeasonBeginningUT(2000, 4)", JulianDayToDateTime(0), SeasonBeginningUT(2000, 4), 0.02));
    // Local time: the zone offset in force now, also before 1899-12-30.
    for (const int year : { 2000, 1582 })
        EXPECT_TRUE(Near("SeasonBeginning - SeasonBeginningUT", -TimeZoneBias() / 1440.0,
            DaysBetween(SeasonBeginningUT(year, 1), SeasonBeginning(year, 1)), 1e-9));
}

// --- Civil twilight ---------------------------------------------------------------------

TEST(CivilTwilight, AgainstEphemeris)
{
    // astronomy-engine 2.1.19 (fixtures/TwilightEphemeris.h, the Sun's centre
    // at -6 deg geometric altitude): within 15 s, as the Sun's rise and set.
    std::map<std::tuple<double, double, double, char>, std::vector<double>> reference;
    std::vector<std::tuple<double, double, double>> days;
    for (const TEphemerisTwilight& e : EphemerisTwilights) {
        reference[{ e.Latitude, e.LongitudeEast, e.Day, e.Kind }].push_back(e.Instant);
        days.emplace_back(e.Latitude, e.LongitudeEast, e.Day);
    }
    days.erase(std::unique(days.begin(), days.end()), days.end());
    double worst = 0;
    for (const auto& [lat, lonEast, day] : days) {
        const TCivilTwilight got = CivilTwilightUT(day, lat, -lonEast);
        for (const auto& [kind, instant] : { std::pair { 'D', got.Dawn }, std::pair { 'K', got.Dusk } }) {
            const auto it = reference.find({ lat, lonEast, day, kind });
            if (it == reference.end()) {
                ADD_FAILURE() << "no reference event " << kind << " for " << day;
                continue;
            }
            const double nearest = *std::min_element(it->second.begin(), it->second.end(),
                [t = instant](double a, double b) { return std::fabs(a - t) < std::fabs(b - t); });
            const std::string input = std::string(kind == 'D' ? "CivilDawnUT" : "CivilDuskUT") + " day "
                + std::to_string(day) + " at " + std::to_string(lat) + " N " + std::to_string(lonEast) + " E";
            EXPECT_TRUE(Near(input, nearest, instant, 15 * Second));
            worst = std::max(worst, std::fabs(instant - nearest));
        }
    }
    std::cout << "Civil twilight, largest difference to the ephemeris: " << worst / Second << " s\n";
}

TEST(CivilTwilight, AtTheExamplePlace)
{
    struct Row {
        TDateTime Day;
        TDateTime Dawn, Dusk;
    };
    // 51.6 N 7.5 E; astronomy-engine 2.1.19 (fixtures/TwilightEphemeris.h),
    // rounded to the second; within 15 s.
    const Row rows[] = {
        { UT(2000, 6, 21), UT(2000, 6, 21, 2, 24, 5), UT(2000, 6, 21, 20, 39, 29) },
        { UT(2000, 12, 21), UT(2000, 12, 21, 6, 53, 27), UT(2000, 12, 21, 16, 3, 1) },
    };
    for (const Row& r : rows) {
        const std::string input = std::to_string(r.Day) + " at 51.6, -7.5";
        EXPECT_TRUE(Near("CivilDawnUT " + input, r.Dawn, CivilDawnUT(r.Day, 51.6, -7.5), 15 * Second));
        EXPECT_TRUE(Near("CivilDuskUT " + input, r.Dusk, CivilDuskUT(r.Day, 51.6, -7.5), 15 * Second));
        // Twilight brackets the Sun's rise and set.
        const TRiseTransitSet sun = SunRiseTransitSetUT(r.Day, 51.6, -7.5);
        EXPECT_LT(CivilDawnUT(r.Day, 51.6, -7.5), sun.Rise) << input;
        EXPECT_GT(CivilDuskUT(r.Day, 51.6, -7.5), sun.Set) << input;
    }
}

TEST(CivilTwilight, SingleEntryPointsEqualTheCombinedOne)
{
    for (const TDateTime day : { UT(2000, 6, 21), UT(2031, 3, 9, 17, 45), UT(1961, 11, 2) }) {
        const TCivilTwilight both = CivilTwilightUT(day, 54.3, -10.1);
        EXPECT_EQ(both.Dawn, CivilDawnUT(day, 54.3, -10.1)) << day;
        EXPECT_EQ(both.Dusk, CivilDuskUT(day, 54.3, -10.1)) << day;
    }
}

TEST(CivilTwilight, WhiteNightsAndPolarNightRaiseNoRiseSet)
{
    struct Row {
        TDateTime Day;
        double Latitude;
        bool Raises;
    };
    // The Sun's lowest altitude at the June solstice is -(90 - phi - 23.44):
    // -11.7 deg at 54.9 N (Germany's northern tip), -5.6 deg at 61 N. At 80 N
    // in December its highest altitude is -13.4 deg.
    const Row rows[] = {
        { UT(2000, 6, 21), 54.9, false },
        { UT(2000, 6, 21), 61, true },
        { UT(2000, 6, 21), 65, true },
        { UT(2000, 12, 21), 80, true },
        { UT(2000, 12, 21), 65, false },
    };
    for (const Row& r : rows) {
        const std::string input = std::to_string(r.Day) + " at " + std::to_string(r.Latitude) + " N";
        if (r.Raises) {
            EXPECT_THROW((void)CivilTwilightUT(r.Day, r.Latitude, -7.5), E_NoRiseSet) << input;
            EXPECT_THROW((void)CivilDawnUT(r.Day, r.Latitude, -7.5), E_NoRiseSet) << input;
            EXPECT_THROW((void)CivilDuskUT(r.Day, r.Latitude, -7.5), E_NoRiseSet) << input;
        } else {
            EXPECT_NO_THROW((void)CivilTwilightUT(r.Day, r.Latitude, -7.5)) << input;
        }
    }
}

// --- Delta T -------------------------------------------------------------------------------

TEST(DeltaT, EveryPolynomialAgainstEphemerisPackage)
{
    // DeltaT_EspenakMeeus of astronomy-engine 2.1.19 for the same decimal
    // year (fixtures/MoonPhaseEphemeris.h): half a year inside both ends of
    // each polynomial of Espenak and Meeus, and the parabola before -500 and
    // after 2150. Within 1 ms (the table's figures are to 0.1 ms).
    for (const TEphemerisDeltaT& r : EphemerisDeltaT)
        EXPECT_TRUE(Near(
            "DeltaTSeconds(" + std::to_string(r.Instant) + ")", r.Seconds, DeltaTSeconds(FromLine(r.Instant)), 1e-3));
}

TEST(DeltaT, PublishedFigures)
{
    struct Row {
        TDateTime D;
        double Seconds, Tolerance;
    };
    // The constants of the polynomials at their origins (Espenak and Meeus,
    // Five Millennium Canon, section 2.6): 1900.0, 1950.0, 1975.0 and 2000.0
    // (the 1986-2005 polynomial). January 1 0h is the decimal year to within
    // 0.001 year: within 2 ms at their rates of at most 1.5 s per year.
    const Row rows[] = {
        { UT(1900, 1, 1), -2.79, 2e-3 },
        { UT(1950, 1, 1), 29.07, 2e-3 },
        { UT(1975, 1, 1), 45.45, 2e-3 },
        { UT(2000, 1, 1), 63.86, 2e-3 },
    };
    for (const Row& r : rows)
        EXPECT_TRUE(Near("DeltaTSeconds(" + std::to_string(r.D) + ")", r.Seconds, DeltaTSeconds(r.D), r.Tolerance));
}

// --- New and full moon -----------------------------------------------------------------------

TEST(MoonPhases, MeeusExample49a)
{
    // Meeus example 49.a: the new moon of 1977 February, k = -283,
    // JDE 2443192.65118 (1977-02-18 3h37m42s TD), to the book's five decimals.
    EXPECT_TRUE(Near("NewMoonJDE(-283)", 2443192.65118, NewMoonJDE(-283), 0.000005));
    // k = 0 is the first new moon of 2000: 2000-01-06 18:14 UT (USNO), within a minute.
    EXPECT_TRUE(Near("NewMoonJDE(0) as UT", UT(2000, 1, 6, 18, 14),
        JulianDayToDateTime(NewMoonJDE(0)) - DeltaTSeconds(UT(2000, 1, 6)) / 86400, Minute));
    // Full moon 2000-01-21 04:40 UT (USNO), within a minute.
    EXPECT_TRUE(Near("FullMoonJDE(0) as UT", UT(2000, 1, 21, 4, 40),
        JulianDayToDateTime(FullMoonJDE(0)) - DeltaTSeconds(UT(2000, 1, 21)) / 86400, Minute));
}

// Compares NextNewMoonUT / NextFullMoonUT with every phase of the ephemeris
// table (its Instant, or with Astrometric its SearchMoonPhase figure), asked
// for from Offset days before the reference instant (an Offset below one
// lunation); returns the largest and the RMS difference in seconds.
std::pair<double, double> CheckPhasesAgainstEphemeris(
    bool IsFull, bool Astrometric, double OffsetDays, double ToleranceDays)
{
    double worst = 0;
    double sumSquares = 0;
    int count = 0;
    for (const TEphemerisPhase& r : EphemerisPhases) {
        if (r.IsFull != IsFull)
            continue;
        const double expected = Astrometric ? r.Astrometric : r.Instant;
        const TDateTime after = expected - OffsetDays;
        const TDateTime got = IsFull ? NextFullMoonUT(after) : NextNewMoonUT(after);
        const std::string input
            = std::string(IsFull ? "NextFullMoonUT(" : "NextNewMoonUT(") + std::to_string(after) + ")";
        EXPECT_TRUE(Near(input, expected, got, ToleranceDays));
        const double diff = (got - expected) / Second;
        worst = std::max(worst, std::fabs(diff));
        sumSquares += diff * diff;
        ++count;
    }
    return { worst, std::sqrt(sumSquares / std::max(count, 1)) };
}

TEST(MoonPhases, AgainstEphemeris)
{
    // astronomy-engine 2.1.19 (fixtures/MoonPhaseEphemeris.h): every new and
    // full moon 1900-2100, asked for from half a lunation and from three
    // minutes before. The apparent phases, the method's definition, within
    // 30 s; the package's own SearchMoonPhase, without aberration and some
    // 40 s later, within the 2 minutes asked of the calendar.
    for (const bool isFull : { false, true }) {
        const char* name = isFull ? "Full moon" : "New moon";
        const auto [worst, rms] = CheckPhasesAgainstEphemeris(isFull, false, 14.8, 30 * Second);
        (void)CheckPhasesAgainstEphemeris(isFull, false, 3 * Minute, 30 * Second);
        const auto [worstAstrometric, rmsAstrometric] = CheckPhasesAgainstEphemeris(isFull, true, 14.8, 2 * Minute);
        std::cout << name << " 1900-2100, difference to the apparent phases: largest " << worst << " s, RMS " << rms
                  << " s; to SearchMoonPhase: largest " << worstAstrometric << " s, RMS " << rmsAstrometric << " s\n";
    }
}

TEST(MoonPhases, StrictlyAfterTheInstant)
{
    // At the instant of a phase the next one is a lunation later (29.27 ..
    // 29.84 days); a millisecond before, the phase itself.
    for (const TDateTime start : { UT(1977, 2, 1), UT(2000, 1, 1), UT(2024, 6, 15, 12), UT(2099, 12, 1) }) {
        const TDateTime newMoon = NextNewMoonUT(start);
        const TDateTime fullMoon = NextFullMoonUT(start);
        const std::string input = std::to_string(start);
        EXPECT_EQ(NextNewMoonUT(newMoon - 0.001 * Second), newMoon) << input;
        EXPECT_EQ(NextFullMoonUT(fullMoon - 0.001 * Second), fullMoon) << input;
        EXPECT_TRUE(Near("next new moon after " + input, 29.53, NextNewMoonUT(newMoon) - newMoon, 0.32));
        EXPECT_TRUE(Near("next full moon after " + input, 29.53, NextFullMoonUT(fullMoon) - fullMoon, 0.32));
        EXPECT_GT(newMoon, start) << input;
        EXPECT_TRUE(Near("first new moon after " + input, start, newMoon, 29.9)) << input;
    }
}

TEST(MoonPhases, RangeOfTheCalendar)
{
    struct Row {
        TDateTime AfterUT;
        bool Raises;
    };
    // Years 1 .. 9999: day numbers -693593 (0001-01-01) .. 2958466 (10000-01-01).
    const Row rows[] = {
        { UT(1, 1, 1), false },
        { IncDateTime(UT(1, 1, 1), -0.001), true },
        { UT(9999, 12, 31, 23, 59), false },
        { UT(9999, 12, 31) + 1, true },
        { std::numeric_limits<double>::quiet_NaN(), true },
        { std::numeric_limits<double>::infinity(), true },
    };
    for (const Row& r : rows) {
        const std::string input = std::to_string(r.AfterUT);
        if (r.Raises) {
            EXPECT_THROW((void)NextNewMoonUT(r.AfterUT), E_OutOfAlgorithRange) << input;
            EXPECT_THROW((void)NextFullMoonUT(r.AfterUT), E_OutOfAlgorithRange) << input;
        } else {
            const TDateTime n = NextNewMoonUT(r.AfterUT);
            const TDateTime f = NextFullMoonUT(r.AfterUT);
            EXPECT_TRUE(DaysBetween(r.AfterUT, n) > 0 && DaysBetween(r.AfterUT, n) < 29.9) << input << " -> " << n;
            EXPECT_TRUE(DaysBetween(r.AfterUT, f) > 0 && DaysBetween(r.AfterUT, f) < 29.9) << input << " -> " << f;
        }
    }
}

} // namespace
