// Cost per call of the astronomy entry points the calendar uses; every call
// computes from scratch.
#include "TimeFunc.h"

#include <benchmark/benchmark.h>

namespace {

constexpr Extended Latitude = 51.6;
constexpr Extended Longitude = -7.5; // 7.5 deg east
// A TDateTime counts days, so adding 1 gives the same time on the next day.
constexpr TDateTime FirstDay = 36526; // 2000-01-01

// The entry is a template argument, so each function timed gets a benchmark of its own; Name()
// replaces the template's name in the report.
template <TDateTime (*Entry)(TDateTime, Extended, Extended)> void RiseTransitSetEntry(benchmark::State& state)
{
    // Set on each run, so repeated runs walk through the same days from the start.
    TDateTime day = FirstDay;
    for (auto _ : state) {
        // Keeps the compiler from dropping a call whose result nobody reads.
        benchmark::DoNotOptimize(Entry(day, Latitude, Longitude));
        day += 1; // a new day each call, as the calendar does
    }
}
BENCHMARK(RiseTransitSetEntry<SunRiseUT>)->Name("SunRiseUT");
BENCHMARK(RiseTransitSetEntry<MoonRiseUT>)->Name("MoonRiseUT");

void SunRiseTransitSet(benchmark::State& state)
{
    TDateTime day = FirstDay;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SunRiseTransitSetUT(day, Latitude, Longitude));
        day += 1;
    }
}
BENCHMARK(SunRiseTransitSet)->Name("SunRiseTransitSetUT");

void MoonRiseTransitSet(benchmark::State& state)
{
    TDateTime day = FirstDay;
    for (auto _ : state) {
        // Caught inside the loop, so a day without a rise or set counts as an iteration, its throw
        // included in the time, and the next day still follows.
        try {
            benchmark::DoNotOptimize(MoonRiseTransitSetUT(day, Latitude, Longitude));
        } catch (const E_NoRiseSet&) {
        }
        day += 1;
    }
}
BENCHMARK(MoonRiseTransitSet)->Name("MoonRiseTransitSetUT");
BENCHMARK(RiseTransitSetEntry<CivilDawnUT>)->Name("CivilDawnUT");

void CivilTwilight(benchmark::State& state)
{
    TDateTime day = FirstDay;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CivilTwilightUT(day, Latitude, Longitude));
        day += 1;
    }
}
BENCHMARK(CivilTwilight)->Name("CivilTwilightUT");

template <TDateTime (*Entry)(TDateTime)> void NextPhaseEntry(benchmark::State& state)
{
    // The phases recur about every 29.5 days, so daily steps mix starts shortly before the wanted
    // phase with starts long before it.
    TDateTime instant = FirstDay;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Entry(instant));
        instant += 1; // a new day each call, as the calendar does
    }
}
BENCHMARK(NextPhaseEntry<NextNewMoonUT>)->Name("NextNewMoonUT");
BENCHMARK(NextPhaseEntry<NextFullMoonUT>)->Name("NextFullMoonUT");

template <Extended (*Entry)(TDateTime)> void InstantEntry(benchmark::State& state)
{
    TDateTime instant = FirstDay;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Entry(instant));
        // The 1.0 matters: 1 / 24 in integers is 0, and every call would get the same instant.
        instant += 1.0 / 24; // hourly, as the calendar's phase search
    }
}
BENCHMARK(InstantEntry<LunarPhaseAngle>)->Name("LunarPhaseAngle");
BENCHMARK(InstantEntry<LunarIllumination>)->Name("LunarIllumination");
BENCHMARK(InstantEntry<EarthMoonDistanceKm>)->Name("EarthMoonDistanceKm");
BENCHMARK(InstantEntry<EarthSunDistanceAU>)->Name("EarthSunDistanceAU");
BENCHMARK(InstantEntry<DeltaTSeconds>)->Name("DeltaTSeconds");

void Seasons(benchmark::State& state)
{
    int year = 1900;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SeasonBeginningUT(year, ssMarchEquinox));
        // Goes through 1900 to 2100, both included, and starts over, so the year stays in this
        // range however many iterations run.
        year = year == 2100 ? 1900 : year + 1;
    }
}
BENCHMARK(Seasons)->Name("SeasonBeginningUT");

} // namespace
