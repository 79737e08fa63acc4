#include "DayInfo.h"

#include "HolidayCodes.h"
#include "TimeFunc.h"
#include "WZUtils.h"

#include <optional>
#include <span>

namespace {

std::string_view NameAt(std::span<const std::string_view> Names, int Index)
{
    return Index >= 0 && std::size_t(Index) < Names.size() ? Names[std::size_t(Index)] : std::string_view();
}

} // namespace

std::string_view SeasonName(int Index)
{
    return NameAt(SeasonNames, Index);
}

std::string_view MoonPhaseName(int Index)
{
    return NameAt(MoonPhaseNames, Index);
}

std::string_view ZodiacName(int Index)
{
    return NameAt(ZodiacNames, Index);
}

std::uint8_t GetSeasonIndex(TDateTime Date, const TSeasonDays& Days)
{
    const std::int64_t t = SplitDateTime(Date).Day;
    std::uint8_t index = 4;
    if (t >= Days.Winter || t < Days.Spring)
        index = 0;
    if (Days.Spring <= t && t < Days.Summer)
        index = 1;
    if (Days.Summer <= t && t < Days.Autumn)
        index = 2;
    if (Days.Autumn <= t && t < Days.Winter)
        index = 3;
    return index;
}

std::uint8_t GetZodiacIndex(TDateTime Date)
{
    struct Range {
        int First, Last;
        std::uint8_t Index;
    };
    // First and last day of the year of each sign, the same in leap years.
    // clang-format off
    static constexpr std::array<Range, 11> Ranges = { {
        { 21, 49, 0 }, { 50, 79, 1 }, { 80, 111, 2 }, { 112, 141, 3 }, { 142, 172, 4 }, { 173, 203, 5 },
        { 204, 235, 6 }, { 236, 266, 7 }, { 267, 296, 8 }, { 297, 326, 9 }, { 327, 354, 10 },
    } };
    // clang-format on
    const int n = DayOfTheYear(Date);
    for (const auto& r : Ranges)
        if (n >= r.First && n <= r.Last)
            return r.Index;
    return 11;
}

int GermanCivilOffsetHours(TDateTime Date)
{
    return IsSummerTime(Date) ? 2 : 1;
}

bool SeasonDaysOfYear(int Year, TSeasonDays& Days)
{
    if (Year < -1000 || Year > 3000)
        return false;
    auto civilDay = [Year](std::uint8_t season) {
        // Equinoxes and solstices never fall on a day of the summer-time change.
        return std::int32_t(SplitDateTime(UniversalToGermanCivil(SeasonBeginningUT(Year, season))).Day);
    };
    Days.Winter = civilDay(ssDecemberSolstice);
    Days.Spring = civilDay(ssMarchEquinox);
    Days.Summer = civilDay(ssJuneSolstice);
    Days.Autumn = civilDay(ssSeptemberEquinox);
    return true;
}

namespace {

// 00:00 German civil time of the day of Date, as an UT instant.
TDateTime CivilDayStartUT(TDateTime Date)
{
    return ComposeDateTime(Date, -GermanCivilOffsetHours(Date) / 24.0);
}

// The events of one body for the UT days around a civil date.
template <typename TResults> class TCivilEvents {
public:
    using TCompute = TResults (*)(TDateTime, Extended, Extended);

    TCivilEvents(TCompute Compute, TDateTime Date, double Latitude, double Longitude)
        : FCompute(Compute)
        , FDay(SplitDateTime(Date).Day)
        , FOffset(GermanCivilOffsetHours(Date) / 24.0)
        , FLatitude(Latitude)
        , FLongitude(Longitude)
    {
    }

    // The event that falls on the civil date, looked for among the results
    // of the UT day itself, then the days before and after; the UT day itself
    // raises E_NoRiseSet when the body neither rises nor sets.
    TCivilEvent Find(TDateTime TResults::*Event)
    {
        for (int k : { 0, -1, 1 }) {
            const std::optional<TResults>& r = Results(k);
            if (!r)
                continue;
            const TDateTime civil = IncDateTime((*r).*Event, FOffset);
            if (SplitDateTime(civil).Day == FDay)
                return { civil, true };
        }
        return {};
    }

private:
    const std::optional<TResults>& Results(int k)
    {
        const auto i = std::size_t(k + 1);
        if (!FDone[i]) {
            FDone[i] = true;
            if (k == 0) {
                FResults[i] = FCompute(static_cast<TDateTime>(FDay), FLatitude, FLongitude);
            } else {
                try {
                    FResults[i] = FCompute(static_cast<TDateTime>(FDay + k), FLatitude, FLongitude);
                } catch (const E_NoRiseSet&) { // the neighbouring day has no events to offer
                }
            }
        }
        return FResults[i];
    }

    TCompute FCompute;
    std::int64_t FDay;
    double FOffset;
    double FLatitude, FLongitude;
    std::array<std::optional<TResults>, 3> FResults {};
    std::array<bool, 3> FDone {};
};

} // namespace

std::uint8_t MoonPhaseOfCivilDate(TDateTime Date)
{
    const TDateTime start = CivilDayStartUT(Date);
    const Extended a0 = LunarPhaseAngle(start);
    const Extended a1 = LunarPhaseAngle(IncDateTime(start, 1));
    // The phase angle falls from +180 (new) through 0 (full) to -180 (new)
    // and jumps back to +180 at the new moon.
    if (a1 > a0)
        return 0;
    if (a0 > 0 && a1 <= 0)
        return 2;
    return a1 > 0 ? 1 : 3;
}

TDateTime UniversalToGermanCivil(TDateTime UT)
{
    // The summer-time rule goes by whole civil days; judge by the winter-time day.
    return IncDateTime(UT, GermanCivilOffsetHours(IncDateTime(UT, 1.0 / 24)) / 24.0);
}

TMoonData CalcMoonData(TDateTime Date, double Latitude, double Longitude)
{
    TMoonData data;
    data.DistanceKm = EarthMoonDistanceKm(Date);
    data.PhaseIndex = MoonPhaseOfCivilDate(Date);
    TCivilEvents<TRiseTransitSet> events(&MoonRiseTransitSetUT, Date, Latitude, Longitude);
    data.Rise = events.Find(&TRiseTransitSet::Rise);
    data.Set = events.Find(&TRiseTransitSet::Set);
    data.Transit = events.Find(&TRiseTransitSet::Transit);
    const TDateTime startUT = CivilDayStartUT(Date);
    data.Illumination = double(LunarIllumination(IncDateTime(startUT, 0.5)));
    // From the start of the date on, so a full moon of the date itself counts.
    // Valid within the calendar's years only (not after 9999-12-31).
    auto phase = [startUT](TDateTime (*next)(TDateTime)) -> TCivilEvent {
        try {
            const TDateTime civil = UniversalToGermanCivil(next(IncDateTime(startUT, -1e-9)));
            std::uint16_t y = 0, m = 0, d = 0;
            DecodeDate(civil, y, m, d);
            return { civil, y != 0 };
        } catch (const E_OutOfAlgorithRange&) {
            return {};
        }
    };
    data.NextNewMoon = phase(&NextNewMoonUT);
    data.NextFullMoon = phase(&NextFullMoonUT);
    return data;
}

TSunData CalcSunData(TDateTime Date, double Latitude, double Longitude)
{
    TSunData data;
    data.DistanceKm = EarthSunDistanceAU(Date) * AstronomicalUnitKm;
    TCivilEvents<TRiseTransitSet> events(&SunRiseTransitSetUT, Date, Latitude, Longitude);
    data.Rise = events.Find(&TRiseTransitSet::Rise);
    data.Set = events.Find(&TRiseTransitSet::Set);
    data.Transit = events.Find(&TRiseTransitSet::Transit);
    TCivilEvents<TCivilTwilight> twilight(&CivilTwilightUT, Date, Latitude, Longitude);
    data.CivilDawn = twilight.Find(&TCivilTwilight::Dawn);
    data.CivilDusk = twilight.Find(&TCivilTwilight::Dusk);
    if (data.Rise.Valid && data.Set.Valid)
        data.DayLength = { DaysBetween(data.Rise.Time, data.Set.Time), true };
    return data;
}

TDayInformation DayInformation(TDateTime Date, const TDayQuery& Query, const TSeasonDays* SeasonDays)
{
    TSeasonDays own;
    if (SeasonDays == nullptr && SeasonDaysOfYear(DecodeYearMonthDay(Date).Year, own))
        SeasonDays = &own;
    TDayInformation day;
    day.DayOfYear = std::uint16_t(DayOfTheYear(Date));
    day.WeekOfYear = std::uint16_t(WeekOfTheYear(Date));
    day.SeasonIndex = SeasonDays != nullptr ? GetSeasonIndex(Date, *SeasonDays) : 4;
    if (Query.Holidays) {
        day.HolidayCode = GetHolidayCode(Query.State, Date, SeasonDays);
        day.HolidayName = std::string(HolidayCodeName(day.HolidayCode));
    }
    day.ZodiacIndex = GetZodiacIndex(Date);
    if (Query.Astro) {
        day.Moon = CalcMoonData(Date, Query.Latitude, Query.Longitude);
        day.Sun = CalcSunData(Date, Query.Latitude, Query.Longitude);
    }
    return day;
}
