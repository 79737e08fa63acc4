// Speed of the appointment store with the folder of 10,000 appointments
// (TermineVdir.h): one month's instances with the store loaded (goal: under
// 1 ms), loading the folder with and without the index, and importing the
// 10,000 events as one file (goal: under 2 s); ten years of a rule that
// would give absurd numbers of instances (goal: under 50 ms, cut at the limit);
// reading one German phrase and its preview, as the entry field does at
// every key (goal: under 50 µs).
#include "KalenderDatei.h"
#include "TerminSatz.h"
#include "TermineVdir.h"
#include "TerminSpeicher.h"
#include "TerminZeit.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

struct TOrdner {
    fs::path Pfad;
    TSpeicherOrte Orte;
    TOrdner()
    {
        Pfad = fs::temp_directory_path() / ("termine-bench-" + std::to_string(getpid()));
        fs::remove_all(Pfad);
        Orte = { Pfad / "termine", Pfad / "termine.index" };
        const fs::path s = Orte.Wurzel / "bench";
        fs::create_directories(s);
        std::ofstream(s / "displayname") << "Bench\n";
        for (const auto& [uid, text] : BenchTermine())
            std::ofstream(s / (uid + ".ics"), std::ios::binary) << text;
    }
    ~TOrdner() { fs::remove_all(Pfad); }
};

TOrdner& Ordner()
{
    static TOrdner ordner;
    return ordner;
}

const TSpanne Dezember2026 { BerlinTagesbeginn(sys_days { year { 2026 } / 12 / 1 }),
    BerlinTagesbeginn(sys_days { year { 2027 } / 1 / 1 }) };

void BM_MonatMitGeladenemSpeicher(benchmark::State& State)
{
    TTerminSpeicher s(Ordner().Orte);
    s.Aktualisieren();
    std::size_t n = 0;
    for (auto _ : State) {
        const TAbfrage a = s.Instanzen(Dezember2026);
        n = a.Instanzen.size();
        benchmark::DoNotOptimize(a.Instanzen.data());
    }
    State.counters["Instanzen"] = static_cast<double>(n);
}
BENCHMARK(BM_MonatMitGeladenemSpeicher)->Unit(benchmark::kMicrosecond);

// Loading the folder: state 0 without an index (every file parsed), 1 with it.
void BM_Laden(benchmark::State& State)
{
    const bool mitIndex = State.range(0) == 1;
    for (auto _ : State) {
        State.PauseTiming();
        if (!mitIndex)
            fs::remove(Ordner().Orte.Index);
        else if (!fs::exists(Ordner().Orte.Index))
            TTerminSpeicher(Ordner().Orte).Aktualisieren();
        State.ResumeTiming();
        TTerminSpeicher s(Ordner().Orte);
        s.Aktualisieren();
        benchmark::DoNotOptimize(s.Generation());
    }
    State.SetLabel(mitIndex ? "mit Index" : "ohne Index");
}
BENCHMARK(BM_Laden)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Import10000(benchmark::State& State)
{
    const std::string datei = BenchImportdatei(BenchTermine());
    const fs::path ziel = fs::temp_directory_path() / ("termine-import-" + std::to_string(getpid()));
    int neu = 0;
    for (auto _ : State) {
        State.PauseTiming();
        fs::remove_all(ziel);
        fs::create_directories(ziel / "termine");
        State.ResumeTiming();
        TTerminSpeicher s({ ziel / "termine", ziel / "index" });
        s.Aktualisieren();
        neu = s.Importieren(datei).Neu;
    }
    fs::remove_all(ziel);
    State.counters["neu"] = neu;
}
BENCHMARK(BM_Import10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// clang-format off
constexpr const char* AbsurdeRegeln[] = {
    "FREQ=SECONDLY",
    "FREQ=SECONDLY;COUNT=2147483647",
    "FREQ=MINUTELY;COUNT=2147483647",
    "FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30",
    "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=31;BYDAY=MO",
    "FREQ=WEEKLY;BYSETPOS=-1,1,2,3,4,5,6,7,8,9,10;BYDAY=MO,TU,WE,TH,FR,SA,SU",
};
// clang-format on

void BM_AbsurdeRegelZehnJahre(benchmark::State& State)
{
    const std::string regel = AbsurdeRegeln[State.range(0)];
    const std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kalender//Bench//DE\r\nBEGIN:VEVENT\r\n"
                             "UID:absurd@kalender\r\nDTSTAMP:20200101T000000Z\r\nDTSTART:20200101T090000Z\r\n"
                             "SUMMARY:Absurd\r\nRRULE:" + regel + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    TLesefehler fehler;
    const auto datei = TKalenderDatei::Lesen(text, fehler);
    if (!datei) {
        State.SkipWithError(fehler.Grund.c_str());
        return;
    }
    const TSpanne zehnJahre { BerlinTagesbeginn(sys_days { year { 2026 } / 1 / 1 }),
        BerlinTagesbeginn(sys_days { year { 2036 } / 1 / 1 }) };
    for (auto _ : State) {
        TAbfrage a;
        std::size_t uebrig = MaxInstanzenJeAbfrage;
        datei->Instanzen(zehnJahre, a, uebrig);
        benchmark::DoNotOptimize(a);
    }
    State.SetLabel(regel);
}
BENCHMARK(BM_AbsurdeRegelZehnJahre)->DenseRange(0, std::size(AbsurdeRegeln) - 1)->Unit(benchmark::kMillisecond);

// The phrases of the entry field, short and long; one reading and its
// preview as at each key.
constexpr const char* Saetze[] = {
    "14:30 Zahnarzt",
    "morgen 9 Uhr Friseur",
    "jeden Dienstag 18-19 Uhr Chor @ Gemeindehaus Erinnerung 15 min vorher",
    "vom 3. bis 6. Januar Skiurlaub in Oberstdorf mit der ganzen Familie",
    "Buß- und Bettag Gottesdienst",
    "Besprechung mit dem Team über die Planung des nächsten Quartals und die Verteilung der Aufgaben",
};

void BM_TerminSatzLesen(benchmark::State& State)
{
    const sys_days heute { year { 2026 } / 12 / 18 };
    const char* satz = Saetze[State.range(0)];
    for (auto _ : State) {
        const TTerminSatz s = TerminSatzLesen(satz, heute, heute);
        std::string vorschau = TerminSatzVorschau(s, heute);
        benchmark::DoNotOptimize(vorschau);
    }
    State.SetLabel(satz);
}
BENCHMARK(BM_TerminSatzLesen)->DenseRange(0, std::size(Saetze) - 1)->Unit(benchmark::kMicrosecond);

} // namespace
