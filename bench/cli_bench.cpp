// Speed of kalender-cli's JSON answers, in one process: the year with one
// record per day and one day with its sun and moon data.
#include "KalenderCli.h"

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

} // namespace
