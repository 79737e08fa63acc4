// Speed of the gazetteer: reading the built-in file at start, and one
// completer query as the window asks it on every key.
#include "Koordinaten.h"
#include "Ortsverzeichnis.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::size_t CompleterZeilen = 10; // the rows a completer shows

// Reading and indexing the whole built-in gazetteer; goal: under 10 ms.
void BM_LoadGazetteer(benchmark::State& State)
{
    for (auto _ : State) {
        const TOrtsverzeichnis verzeichnis(TOrtsverzeichnis::EingebauterText());
        benchmark::DoNotOptimize(verzeichnis.Orte().data());
    }
    State.counters["places"] = static_cast<double>(TOrtsverzeichnis::Eingebaut().Orte().size());
}
BENCHMARK(BM_LoadGazetteer)->Unit(benchmark::kMillisecond);

// One completer query, from one letter (about 700 matches to rank) to a
// nearly whole name; goal: under 1 ms.
void BM_CompleterQuery(benchmark::State& State)
{
    static constexpr const char* Prefixes[] = { "b", "Neu", "St.", "muench", "Frankfurt (O" };
    const TOrtsverzeichnis& verzeichnis = TOrtsverzeichnis::Eingebaut();
    const char* prefix = Prefixes[State.range(0)];
    for (auto _ : State)
        benchmark::DoNotOptimize(verzeichnis.Suche(prefix, CompleterZeilen));
    State.SetLabel(prefix);
}
BENCHMARK(BM_CompleterQuery)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// Exact lookup and the suggestions for an unknown name, as the command line
// does them once.
void BM_FindeUndAehnliche(benchmark::State& State)
{
    const TOrtsverzeichnis& verzeichnis = TOrtsverzeichnis::Eingebaut();
    for (auto _ : State) {
        benchmark::DoNotOptimize(verzeichnis.Finde("Neukirchen"));
        benchmark::DoNotOptimize(verzeichnis.Aehnliche("Oberstorf", 5));
    }
}
BENCHMARK(BM_FindeUndAehnliche)->Unit(benchmark::kMicrosecond);

void BM_KoordinatenAusText(benchmark::State& State)
{
    for (auto _ : State)
        benchmark::DoNotOptimize(KoordinatenAusText("47,41° N 10,28° O"));
}
BENCHMARK(BM_KoordinatenAusText);

} // namespace
