// Speed of TFeiertag's recomputation, of the statutory holiday table and of
// the work-day planner.
#include "Arbeitsplan.h"
#include "Feiertag.h"
#include "HolidayLaw.h"

#include <benchmark/benchmark.h>

namespace {

// One recomputation over the whole range 1900-01-01 to 2399-12-31 (182,621
// days, list rebuilt too); goal: under 5 ms.
void BM_RecomputeWholeRange(benchmark::State& State)
{
    TFeiertag F;
    F.SetJahr(2025);
    F.SetStartdatum(EncodeDate(1900, 1, 1));
    F.SetEnddatum(EncodeDate(2399, 12, 31));
    int Land = 0;
    for (auto _ : State) {
        F.SetBundesland(static_cast<TDEBundesland>(Land)); // recomputes also when unchanged
        Land = (Land + 1) % BundeslandAnzahl;
        benchmark::DoNotOptimize(F.Arbeitstage());
    }
    State.counters["days"] = F.Arbeitstage() + F.FreieTage();
}
BENCHMARK(BM_RecomputeWholeRange)->Unit(benchmark::kMillisecond);

// One recomputation of a single year, as the year panel does on every change.
void BM_RecomputeOneYear(benchmark::State& State)
{
    TFeiertag F;
    F.SetJahr(2025);
    F.SetStartdatum(EncodeDate(2025, 1, 1));
    F.SetEnddatum(EncodeDate(2025, 12, 31));
    for (auto _ : State) {
        F.SetBundesland(TDEBundesland::SN);
        benchmark::DoNotOptimize(F.Arbeitstage());
    }
}
BENCHMARK(BM_RecomputeOneYear)->Unit(benchmark::kMicrosecond);

// The table lookup the calendar makes per day cell.
void BM_HolidaysOfYear(benchmark::State& State)
{
    int Jahr = 1900;
    for (auto _ : State) {
        benchmark::DoNotOptimize(HolidaysOfYear(TDEBundesland::BY, Jahr).size());
        Jahr = Jahr == 2399 ? 1900 : Jahr + 1;
    }
}
BENCHMARK(BM_HolidaysOfYear);

// The planner's month table of one year with its bridge days; goal: under 50 µs.
void BM_ArbeitsplanOneYear(benchmark::State& State)
{
    int Land = 0;
    for (auto _ : State) {
        const TArbeitsplan Plan
            = ErstelleArbeitsplan(static_cast<TDEBundesland>(Land), DayNumber(2026, 1, 1), DayNumber(2026, 12, 31));
        benchmark::DoNotOptimize(Plan.Summe.Arbeitstage);
        Land = (Land + 1) % BundeslandAnzahl;
    }
}
BENCHMARK(BM_ArbeitsplanOneYear)->Unit(benchmark::kMicrosecond);

// The month table of the whole range 1900-01-01 to 2399-12-31 (6,000 months,
// with half days); goal: under 10 ms.
void BM_ArbeitsplanWholeRange(benchmark::State& State)
{
    int Land = 0;
    std::size_t Bruecken = 0;
    for (auto _ : State) {
        const TArbeitsplan Plan
            = ErstelleArbeitsplan(static_cast<TDEBundesland>(Land), PlanErsterTag, PlanLetzterTag, hsHalberTag);
        benchmark::DoNotOptimize(Plan.Summe.Arbeitstage);
        Bruecken = Plan.Brueckentage.size();
        Land = (Land + 1) % BundeslandAnzahl;
    }
    State.counters["bridge_days"] = static_cast<double>(Bruecken);
}
BENCHMARK(BM_ArbeitsplanWholeRange)->Unit(benchmark::kMillisecond);

} // namespace
