// kalender-cli termine as a process beside khal (Debian's khal 0.10.5) in the
// same run, on the same folder of 10,000 appointments (TermineVdir.h): one
// month listed the first time (khal builds its SQLite cache, kalender-cli its
// index) and again with the cache or index in place. Goals: kalender-cli at
// least 10x faster than khal's first run and 5x faster than khal's warm run;
// the counters faktor_kalt and faktor_warm are those ratios. Argument 0: the
// folder as this program writes it; 1: as phones, servers and Outlook write
// it (a VTIMEZONE in every file, BenchTermineWieGeschrieben).
#include "TermineVdir.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TOrdner {
    fs::path Wurzel, Daten, Cache, KhalConfig, KhalDb;
    explicit TOrdner(bool WieGeschrieben)
    {
        std::string muster = (fs::temp_directory_path() / "termine-cli-bench-XXXXXX").string();
        if (mkdtemp(muster.data()) == nullptr)
            std::abort();
        Wurzel = muster;
        Daten = Wurzel / "data";
        Cache = Wurzel / "cache";
        const fs::path sammlung = Daten / "kalender" / "termine" / "bench";
        fs::create_directories(sammlung);
        std::ofstream(sammlung / "displayname") << "Bench\n";
        std::ofstream(sammlung / "color") << "#4e9a06\n";
        for (const auto& [uid, text] : WieGeschrieben ? BenchTermineWieGeschrieben() : BenchTermine())
            std::ofstream(sammlung / (uid + ".ics"), std::ios::binary) << text;
        KhalConfig = Wurzel / "khal.conf";
        KhalDb = Wurzel / "khal.db";
        std::ofstream(KhalConfig) << "[calendars]\n[[bench]]\npath = " << sammlung.string()
                                  << "\ntype = calendar\n[locale]\nlocal_timezone = Europe/Berlin\n"
                                     "default_timezone = Europe/Berlin\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                                     "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
                                     "longdatetimeformat = %Y-%m-%d %H:%M\n[sqlite]\npath = "
                                  << KhalDb.string() << "\n[default]\ndefault_calendar = bench\n";
    }
    ~TOrdner() { fs::remove_all(Wurzel); }
};

bool WieGeschrieben = false;

// The folder of the running benchmark.
TOrdner& Ordner()
{
    static TOrdner eigene(false);
    if (!WieGeschrieben)
        return eigene;
    static TOrdner fremde(true);
    return fremde;
}

// Seconds a program took, its output thrown away; aborts when it fails.
double Laufzeit(const std::vector<std::string>& Args)
{
    const auto beginn = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        setenv("XDG_DATA_HOME", Ordner().Daten.c_str(), 1);
        setenv("XDG_CACHE_HOME", Ordner().Cache.c_str(), 1);
        setenv("TZ", "Europe/Berlin", 1);
        std::vector<char*> argv;
        for (const std::string& a : Args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - beginn).count();
}

const std::vector<std::string> Kalender { KAL_CLI_EXE, "termine", "2026-12-01", "2026-12-31" };
std::vector<std::string> Khal()
{
    return { "khal", "-c", Ordner().KhalConfig.string(), "list", "2026-12-01", "2026-12-31" };
}

// One round: each program without and then with its cache or index.
void BM_TermineMonatGegenKhal(benchmark::State& State)
{
    WieGeschrieben = State.range(0) == 1;
    double khalKalt = 0, khalWarm = 0, kalenderKalt = 0, kalenderWarm = 0;
    for (auto _ : State) {
        fs::remove(Ordner().KhalDb);
        fs::remove_all(Ordner().Cache);
        khalKalt += Laufzeit(Khal());
        khalWarm += Laufzeit(Khal());
        kalenderKalt += Laufzeit(Kalender);
        kalenderWarm += Laufzeit(Kalender);
    }
    const double n = static_cast<double>(State.iterations());
    State.counters["khal_kalt_s"] = khalKalt / n;
    State.counters["khal_warm_s"] = khalWarm / n;
    State.counters["kalender_kalt_s"] = kalenderKalt / n;
    State.counters["kalender_warm_s"] = kalenderWarm / n;
    State.counters["faktor_kalt"] = khalKalt / kalenderKalt;
    State.counters["faktor_warm"] = khalWarm / kalenderWarm;
}
BENCHMARK(BM_TermineMonatGegenKhal)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
