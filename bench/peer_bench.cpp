// Our rise times against a peer, in one process and one run: SunRiseUT and
// MoonRiseUT against libnova's ln_get_solar_rst and ln_get_lunar_rst (libnova
// 0.16, Debian's libnova-dev, also after Meeus), for the same places and days
// in the same order. Prints each side's median time per call over the
// repetitions, the ratio peer / ours, and how far the two rise times lie apart.
// Targets: the Sun at least 10 times, the Moon at least 50 times faster per call.
#include "TimeFunc.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <libnova/lunar.h>
#include <libnova/solar.h>
#include <map>
#include <string>
#include <vector>

namespace {

struct TPlace {
    const char* Name;
    double LatitudeDeg; // north +
    double EastLongitudeDeg; // east +, as libnova counts; ours is west +
};

// A few state capitals, rounded to 0.1 deg.
// clang-format off
constexpr std::array<TPlace, 6> Places { {
    { "Kiel",      54.3, 10.1 },
    { "Berlin",    52.5, 13.4 },
    { "Düsseldorf", 51.2,  6.8 },
    { "Dresden",   51.1, 13.7 },
    { "Mainz",     50.0,  8.3 },
    { "München",   48.1, 11.6 },
} };
// clang-format on

constexpr TDateTime FirstDay = 43831; // 2020-01-01
constexpr int DayCount = 200; // every 11th day: 2020-01-01 .. 2025-06-16
constexpr int DayStep = 11;
constexpr double JulianDayOfDayZero = 2415018.5; // 1899-12-30 0h UT
constexpr double MinutesPerDay = 1440;

struct TCase {
    TDateTime Day; // 0h UT
    double LatitudeDeg;
    double WestLongitudeDeg;
    ln_lnlat_posn Observer;
};

// Every place on every day, places varying fastest.
std::vector<TCase> MakeCases()
{
    std::vector<TCase> cases;
    cases.reserve(Places.size() * DayCount);
    for (int d = 0; d < DayCount; ++d)
        for (const TPlace& p : Places)
            cases.push_back(
                { FirstDay + d * DayStep, p.LatitudeDeg, -p.EastLongitudeDeg, { p.EastLongitudeDeg, p.LatitudeDeg } });
    return cases;
}

const std::vector<TCase>& Cases()
{
    static const std::vector<TCase> cases = MakeCases();
    return cases;
}

// Our entry point; a day without the event (the Moon, about once a month) counts as 0.
template <TDateTime (*Entry)(TDateTime, Extended, Extended)> double OursRise(const TCase& c)
{
    try {
        return Entry(c.Day, c.LatitudeDeg, c.WestLongitudeDeg);
    } catch (const E_NoRiseSet&) {
        return 0;
    }
}

// libnova's entry point, as a day number like ours; 0 when circumpolar.
template <int (*Entry)(double, ln_lnlat_posn*, ln_rst_time*)> double PeerRise(const TCase& c)
{
    ln_lnlat_posn observer = c.Observer;
    ln_rst_time rst {};
    if (Entry(c.Day + JulianDayOfDayZero, &observer, &rst) != 0)
        return 0;
    return rst.rise - JulianDayOfDayZero;
}

template <double (*Rise)(const TCase&)> void PerCall(benchmark::State& state)
{
    const std::vector<TCase>& cases = Cases();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Rise(cases[i]));
        i = i + 1 == cases.size() ? 0 : i + 1;
    }
}

constexpr const char* OursSun = "Ours/SunRiseUT";
constexpr const char* PeerSun = "libnova/ln_get_solar_rst";
constexpr const char* OursMoon = "Ours/MoonRiseUT";
constexpr const char* PeerMoon = "libnova/ln_get_lunar_rst";

// Prints as the console reporter does and keeps the median CPU time per call
// of each benchmark (or its only run, without repetitions).
class TMedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : run.repetitions <= 1)
                Medians[name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(reports);
    }
    std::map<std::string, double> Medians; // µs per call
};

// Largest difference of the two rise times over the days where both have one, minutes.
template <double (*Ours)(const TCase&), double (*Peer)(const TCase&)> double LargestDifferenceMinutes(int& Compared)
{
    double largest = 0;
    Compared = 0;
    for (const TCase& c : Cases()) {
        const double ours = Ours(c);
        const double peer = Peer(c);
        if (ours == 0 || peer == 0 || std::fabs(ours - peer) > 0.5)
            continue; // no event, or the peer's event of a neighbouring day
        largest = std::max(largest, std::fabs(ours - peer) * MinutesPerDay);
        ++Compared;
    }
    return largest;
}

bool PrintRatio(const char* Body, const TMedianReporter& Reporter, const char* Ours, const char* Peer, double Target)
{
    const auto ours = Reporter.Medians.find(Ours);
    const auto peer = Reporter.Medians.find(Peer);
    if (ours == Reporter.Medians.end() || peer == Reporter.Medians.end())
        return true; // filtered out
    const double ratio = peer->second / ours->second;
    std::printf("%-5s ours %9.3f us  libnova %9.3f us  per call (median)  ratio %7.1f x  (target >= %.0f x) %s\n", Body,
        ours->second, peer->second, ratio, Target, ratio >= Target ? "ok" : "MISSED");
    return ratio >= Target;
}

} // namespace

BENCHMARK(PerCall<OursRise<SunRiseUT>>)->Name(OursSun)->Unit(benchmark::kMicrosecond);
BENCHMARK(PerCall<PeerRise<ln_get_solar_rst>>)->Name(PeerSun)->Unit(benchmark::kMicrosecond);
BENCHMARK(PerCall<OursRise<MoonRiseUT>>)->Name(OursMoon)->Unit(benchmark::kMicrosecond);
BENCHMARK(PerCall<PeerRise<ln_get_lunar_rst>>)->Name(PeerMoon)->Unit(benchmark::kMicrosecond);

// Runs the four with 5 repetitions unless the command line says otherwise,
// then prints the ratios; exits with 1 when a target is missed.
int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    if (std::none_of(args.begin(), args.end(),
            [](const char* a) { return std::strncmp(a, "--benchmark_repetitions", 23) == 0; }))
        args.push_back(repetitions.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;

    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int sunCompared = 0;
    int moonCompared = 0;
    const double sunMinutes = LargestDifferenceMinutes<OursRise<SunRiseUT>, PeerRise<ln_get_solar_rst>>(sunCompared);
    const double moonMinutes = LargestDifferenceMinutes<OursRise<MoonRiseUT>, PeerRise<ln_get_lunar_rst>>(moonCompared);
    std::printf("\n%zu places x %d days (2020-01-01, every %d days), the same for both sides\n", Places.size(),
        DayCount, DayStep);
    std::printf("rise times apart at most: Sun %.2f min (%d days), Moon %.2f min (%d days)\n", sunMinutes, sunCompared,
        moonMinutes, moonCompared);
    const bool sun = PrintRatio("Sun", reporter, OursSun, PeerSun, 10);
    const bool moon = PrintRatio("Moon", reporter, OursMoon, PeerMoon, 50);
    return sun && moon ? 0 : 1;
}
