// Speed of kalender-cli's answers, in one process: the year with one record
// per day, one day with its sun and moon data, and the day's answer as a whole.
#include "befehle/Jahr.h"
#include "befehle/Tag.h"

#include <benchmark/benchmark.h>

namespace {

// jahr --json for Bayern 2026: 365 records; the whole process has a goal of 50 ms.
void BM_JahrJson(benchmark::State& State)
{
    for (auto _ : State)
        benchmark::DoNotOptimize(JahrJson(TDEBundesland::BY, 2026));
}
BENCHMARK(BM_JahrJson)->Unit(benchmark::kMillisecond);

// tag --json: the document of one day whose data are computed once.
void BM_TagJson(benchmark::State& State)
{
    const TTagesDaten tag = TagesDaten(TDEBundesland::NW, EncodeDate(2000, 6, 21));
    for (auto _ : State)
        benchmark::DoNotOptimize(TagJson(tag));
}
BENCHMARK(BM_TagJson)->Unit(benchmark::kMicrosecond);

// tag: the day's data computed and written as text, for the days of a year in
// turn (so the days whose Moon events need the neighbouring UT days count too).
void BM_TagAntwort(benchmark::State& State)
{
    const TDateTime erster = EncodeDate(2025, 1, 1);
    TDateTime tag = erster;
    for (auto _ : State) {
        benchmark::DoNotOptimize(TagText(TagesDaten(TDEBundesland::NW, tag)));
        tag = tag >= EncodeDate(2025, 12, 31) ? erster : tag + 1;
    }
}
BENCHMARK(BM_TagAntwort)->Unit(benchmark::kMicrosecond);

} // namespace
