// Rise, transit and set of the Sun and the Moon (Meeus ch. 15): positions at
// 0h UT of the day before, the day and the day after, approximate times from
// the middle one, each time corrected by three-point interpolation until the
// correction falls below a second. Civil twilight is the Sun's rise and set
// with the standard altitude -6 deg.
#include "TimeFunc.h"

#include <array>
#include <cmath>

namespace {

constexpr Extended SunStandardAltitude = -0.8333; // deg, centre: refraction 34' and semidiameter 16'
constexpr Extended MoonRefraction = 34.0 / 60; // deg, at the horizon
constexpr Extended MoonParallaxFactor = 0.7275; // parallax minus the mean semidiameter (0.2725 p)
constexpr Extended SiderealDegreesPerDay = 360.985647; // deg per solar day
constexpr Extended OneSecond = 1.0 / 86400; // day
constexpr int MaxCorrections = 10;

// The state of one rise/transit/set computation: the three positions at 0h UT
// of D0 - 1, D0, D0 + 1, the sidereal time at 0h of D0, the observer and the
// standard altitude (for the Sun SunAltitude, deg; for the Moon from its
// parallax).
class TRiseTransitSetWork {
public:
    TRiseTransitSetWork(
        bool IsSun, TDateTime Date, Extended Latitude, Extended Longitude, Extended SunAltitude = SunStandardAltitude);

    TDateTime Rise() const { return ComposeDateTime(D0, Refine(false, m1)); }
    TDateTime Set() const { return ComposeDateTime(D0, Refine(false, m2)); }
    TDateTime Transit() const { return ComposeDateTime(D0, Refine(true, m0)); }

private:
    Extended EventTimeCorrection(bool Transit, Extended m) const;
    Extended Refine(bool Transit, Extended m) const;

    TDateTime D0 = 0;
    Extended Phi = 0;
    Extended L = 0;
    Extended H0 = 0; // standard altitude h0, deg
    Extended Theta0 = 0;
    std::array<TBodyPosition, 3> P {};
    Extended m0 = 0;
    Extended m1 = 0;
    Extended m2 = 0;
};

// Fraction of a day brought into 0 <= m < 1.
Extended DayFraction(Extended m)
{
    Extended f = m - std::trunc(m);
    if (f < 0)
        f += 1;
    return f;
}

TRiseTransitSetWork::TRiseTransitSetWork(
    bool IsSun, TDateTime Date, Extended Latitude, Extended Longitude, Extended SunAltitude)
    : D0(static_cast<TDateTime>(SplitDateTime(Date).Day))
    , Phi(Latitude)
    , L(Longitude)
{
    Theta0 = GreenwichSiderealTime(D0);
    for (std::size_t k = 0; k < P.size(); ++k) {
        const TDateTime instant = D0 - 1 + static_cast<TDateTime>(k);
        if (IsSun)
            SunPosition(P[k], instant);
        else
            MoonPosition(P[k], instant);
    }
    if (IsSun) {
        H0 = SunAltitude;
    } else {
        // The geocentric positions above take the parallax through h0 alone
        // (Meeus 15.1); it is the parallax at Date, time of day included.
        const Extended distance = Date == D0 ? P[1].Distance : EarthMoonDistanceKm(Date);
        H0 = MoonParallaxFactor * MoonParallaxDeg(distance) - MoonRefraction;
    }

    const Extended alpha2 = P[1].RightAscension;
    const Extended delta2 = P[1].Declination;
    const Extended cosH0 = (SinDeg(H0) - SinDeg(Phi) * SinDeg(delta2)) / (CosDeg(Phi) * CosDeg(delta2)); // Meeus 15.1
    if (!(cosH0 >= -1 && cosH0 <= 1))
        throw E_NoRiseSet();
    const Extended hourAngle = ArcCosDeg(cosH0); // 0 .. 180
    // Meeus 15.2
    const Extended transit = (alpha2 + L - Theta0) / 360;
    m0 = DayFraction(transit);
    m1 = DayFraction(transit - hourAngle / 360);
    m2 = DayFraction(transit + hourAngle / 360);
}

Extended TRiseTransitSetWork::EventTimeCorrection(bool Transit, Extended m) const
{
    const Extended alpha = ThreePointInterpolation(P[0].RightAscension, P[1].RightAscension, P[2].RightAscension, m);
    const Extended delta = ThreePointInterpolation(P[0].Declination, P[1].Declination, P[2].Declination, m);
    Extended H = Reduce360(SiderealDegreesPerDay * m + Theta0 - L - alpha); // local hour angle
    if (H > 180)
        H -= 360;
    if (Transit)
        return -H / 360;
    const Extended h = ArcSinDeg(SinDeg(Phi) * SinDeg(delta) + CosDeg(Phi) * CosDeg(delta) * CosDeg(H)); // Meeus 13.6
    return (h - H0) / (360 * CosDeg(delta) * CosDeg(Phi) * SinDeg(H));
}

Extended TRiseTransitSetWork::Refine(bool Transit, Extended m) const
{
    for (int i = 0; i < MaxCorrections; ++i) {
        const Extended dm = EventTimeCorrection(Transit, m);
        m += dm;
        if (!(std::fabs(dm) >= OneSecond))
            break;
    }
    return m;
}

} // namespace

E_NoRiseSet::E_NoRiseSet()
    : Exception("No rises or sets calculable")
{
}

Extended ThreePointInterpolation(Extended Y1, Extended Y2, Extended Y3, Extended N)
{
    // Differences beyond 100 deg are the right ascension passing 270 -> -90.
    Extended a = Y2 - Y1;
    if (a > 100)
        a -= 360;
    if (a < -100)
        a += 360;
    Extended b = Y3 - Y2;
    if (b > 100)
        b -= 360;
    if (b < -100)
        b += 360;
    const Extended c = b - a;
    return Y2 + (N / 2) * (a + b + N * c); // Meeus 3.3
}

TDateTime ComputeRiseTransitSet(bool IsSun, std::uint8_t Event, TDateTime Date, Extended Latitude, Extended Longitude)
{
    const TRiseTransitSetWork work(IsSun, Date, Latitude, Longitude);
    switch (Event) {
    case evRise:
        return work.Rise();
    case evSet:
        return work.Set();
    case evTransit:
        return work.Transit();
    default:
        return 0;
    }
}

TDateTime SunRiseUT(TDateTime Date, Extended Latitude, Extended Longitude)
{
    return ComputeRiseTransitSet(true, evRise, Date, Latitude, Longitude);
}

TDateTime SunSetUT(TDateTime Date, Extended Latitude, Extended Longitude)
{
    return ComputeRiseTransitSet(true, evSet, Date, Latitude, Longitude);
}

TDateTime SunTransitUT(TDateTime Date, Extended Latitude, Extended Longitude)
{
    return ComputeRiseTransitSet(true, evTransit, Date, Latitude, Longitude);
}

TDateTime MoonRiseUT(TDateTime Date, Extended Latitude, Extended Longitude)
{
    return ComputeRiseTransitSet(false, evRise, Date, Latitude, Longitude);
}

TDateTime MoonSetUT(TDateTime Date, Extended Latitude, Extended Longitude)
{
    return ComputeRiseTransitSet(false, evSet, Date, Latitude, Longitude);
}

TDateTime MoonTransitUT(TDateTime Date, Extended Latitude, Extended Longitude)
{
    return ComputeRiseTransitSet(false, evTransit, Date, Latitude, Longitude);
}

TRiseTransitSet SunRiseTransitSetUT(TDateTime Date, Extended Latitude, Extended Longitude)
{
    const TRiseTransitSetWork work(true, Date, Latitude, Longitude);
    return { work.Rise(), work.Transit(), work.Set() };
}

TRiseTransitSet MoonRiseTransitSetUT(TDateTime Date, Extended Latitude, Extended Longitude)
{
    const TRiseTransitSetWork work(false, Date, Latitude, Longitude);
    return { work.Rise(), work.Transit(), work.Set() };
}

TDateTime CivilDawnUT(TDateTime Date, Extended Latitude, Extended Longitude)
{
    return TRiseTransitSetWork(true, Date, Latitude, Longitude, CivilTwilightAltitude).Rise();
}

TDateTime CivilDuskUT(TDateTime Date, Extended Latitude, Extended Longitude)
{
    return TRiseTransitSetWork(true, Date, Latitude, Longitude, CivilTwilightAltitude).Set();
}

TCivilTwilight CivilTwilightUT(TDateTime Date, Extended Latitude, Extended Longitude)
{
    const TRiseTransitSetWork work(true, Date, Latitude, Longitude, CivilTwilightAltitude);
    return { work.Rise(), work.Set() };
}
