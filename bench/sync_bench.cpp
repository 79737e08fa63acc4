// The sync against a peer in the same run, the same Radicale and the same
// 2,000 appointments (argument 0: simple ones; 1: as phones, servers and
// other programs write them, each with a VTIMEZONE, series with changed days): the first download of the calendar into an empty
// folder, and a sync in which nothing changed, by Kalender
// (SammlungSynchronisieren in this process) and by vdirsyncer 0.19 (Debian's,
// as a process, its `discover` done before the clock starts). Each
// repetition starts from an empty folder and status of its own. Radicale is
// started on a free port in a temporary folder (Debian radicale, as in the
// tests), its calendar filled through the folder, and warmed up by one full
// sync before anything is timed. Goals: the first download at least 3 times,
// a sync with nothing changed at least 10 times faster than vdirsyncer's.
#include "CalDavServer.h"
#include "SammlungsSync.h"
#include "ServerTermine.h"
#include "TerminSpeicher.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

namespace {

constexpr int Anzahl = 2000; // appointments in the calendar

struct TUmgebung {
    std::unique_ptr<QCoreApplication> App;
    std::unique_ptr<TCalDavServer> Server;
    QUrl Kalender[2]; // simple items, items as written
    fs::path Ordner;
    std::string Fehler;
    int Lauf = 0;
};

void Schreib(const fs::path& P, const std::string& T)
{
    fs::create_directories(P.parent_path());
    std::ofstream(P, std::ios::binary) << T;
}

// One sync of a store of its own (Ordner) with a calendar of the server.
TSyncBericht Kalender(const TCalDavServer& Server, const QUrl& Url, const fs::path& Ordner)
{
    TTerminSpeicher s({ Ordner / "termine", Ordner / "index" });
    std::string m;
    if (!fs::exists(Ordner / "termine" / "bench"))
        s.SammlungAnlegen({ "bench", "Bench", "" }, m);
    TZugang z;
    z.Adresse = Server.Adresse;
    z.Benutzer = Server.Benutzer;
    z.Passwort = Server.Passwort;
    TDavKlient k(z);
    return SammlungSynchronisieren(k, s, { Url, "bench", Ordner / "status.json", 100 });
}

TUmgebung& Umgebung()
{
    static TUmgebung u = [] {
        TUmgebung x;
        static int argc = 1;
        static char name[] = "sync_bench";
        static char* argv[] = { name, nullptr };
        x.App = std::make_unique<QCoreApplication>(argc, argv);
        x.Server = TCalDavServer::Starten("radicale", x.Fehler);
        if (!x.Server)
            return x;
        x.Ordner = x.Server->Ordner / "bench";
        ServerKalenderFuellen(*x.Server, Anzahl);
        x.Kalender[0] = x.Server->Kalender;
        x.Kalender[1] = ServerKalenderWieGeschrieben(*x.Server, Anzahl);
        for (int i = 0; i < 2; ++i) { // Radicale builds its cache of the items
            const TSyncBericht b = Kalender(*x.Server, x.Kalender[i], x.Ordner / ("aufwaermen-" + std::to_string(i)));
            if (b.Geholt != Anzahl)
                x.Fehler = "Aufwärmen holte " + std::to_string(b.Geholt) + " Termine";
        }
        return x;
    }();
    return u;
}

fs::path NeuerOrdner(const std::string& Art)
{
    TUmgebung& u = Umgebung();
    return u.Ordner / (Art + "-" + std::to_string(++u.Lauf));
}

// vdirsyncer's configuration for a pair of its own in Ordner; `discover` done.
bool VdirsyncerBereit(const fs::path& Ordner, const QUrl& Url)
{
    fs::create_directories(Ordner / "termine");
    Schreib(Ordner / "config",
        "[general]\nstatus_path = \"" + (Ordner / "status").string() + "\"\n\n[pair p]\na = \"lokal\"\nb = \"server\"\n"
            + "collections = null\n\n[storage lokal]\ntype = \"filesystem\"\npath = \"" + (Ordner / "termine").string()
            + "\"\nfileext = \".ics\"\n\n[storage server]\ntype = \"caldav\"\nurl = \""
            + Url.toString().toStdString() + "\"\nusername = \"anna\"\npassword = \"geheim\"\n");
    const std::string befehl = "yes | vdirsyncer -c '" + (Ordner / "config").string() + "' discover > /dev/null 2>&1";
    return std::system(befehl.c_str()) == 0;
}

bool Vdirsyncer(const fs::path& Ordner)
{
    const std::string befehl = "vdirsyncer -c '" + (Ordner / "config").string() + "' sync > /dev/null 2>&1";
    return std::system(befehl.c_str()) == 0;
}

std::size_t Dateien(const fs::path& Ordner)
{
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(Ordner))
        n += e.path().extension() == ".ics";
    return n;
}

void BM_ErsterAbruf_Kalender(benchmark::State& State)
{
    TUmgebung& u = Umgebung();
    if (!u.Fehler.empty())
        return State.SkipWithError(u.Fehler.c_str());
    for (auto _ : State) {
        const fs::path ordner = NeuerOrdner("kalender");
        const auto beginn = Uhr::now();
        const TSyncBericht b = Kalender(*u.Server, u.Kalender[State.range(0) != 0], ordner);
        State.SetIterationTime(std::chrono::duration<double>(Uhr::now() - beginn).count());
        if (b.Geholt != Anzahl || !b.Ok)
            return State.SkipWithError("nicht alle Termine geholt");
        fs::remove_all(ordner);
    }
}

void BM_ErsterAbruf_Vdirsyncer(benchmark::State& State)
{
    TUmgebung& u = Umgebung();
    if (!u.Fehler.empty())
        return State.SkipWithError(u.Fehler.c_str());
    for (auto _ : State) {
        const fs::path ordner = NeuerOrdner("vdirsyncer");
        if (!VdirsyncerBereit(ordner, u.Kalender[State.range(0) != 0]))
            return State.SkipWithError("vdirsyncer discover schlug fehl");
        const auto beginn = Uhr::now();
        const bool ok = Vdirsyncer(ordner);
        State.SetIterationTime(std::chrono::duration<double>(Uhr::now() - beginn).count());
        if (!ok || Dateien(ordner / "termine") != Anzahl)
            return State.SkipWithError("vdirsyncer holte nicht alle Termine");
        fs::remove_all(ordner);
    }
}

void BM_NichtsGeaendert_Kalender(benchmark::State& State)
{
    TUmgebung& u = Umgebung();
    if (!u.Fehler.empty())
        return State.SkipWithError(u.Fehler.c_str());
    const fs::path ordner = NeuerOrdner("kalender-gleich");
    Kalender(*u.Server, u.Kalender[State.range(0) != 0], ordner);
    for (auto _ : State) {
        const auto beginn = Uhr::now();
        const TSyncBericht b = Kalender(*u.Server, u.Kalender[State.range(0) != 0], ordner);
        State.SetIterationTime(std::chrono::duration<double>(Uhr::now() - beginn).count());
        if (!b.Ok || b.Geholt + b.Gesendet + b.HierGeloescht + b.DortGeloescht != 0)
            return State.SkipWithError("der Abgleich fand etwas zu tun");
    }
    fs::remove_all(ordner);
}

void BM_NichtsGeaendert_Vdirsyncer(benchmark::State& State)
{
    TUmgebung& u = Umgebung();
    if (!u.Fehler.empty())
        return State.SkipWithError(u.Fehler.c_str());
    const fs::path ordner = NeuerOrdner("vdirsyncer-gleich");
    if (!VdirsyncerBereit(ordner, u.Kalender[State.range(0) != 0]) || !Vdirsyncer(ordner))
        return State.SkipWithError("vdirsyncer schlug fehl");
    for (auto _ : State) {
        const auto beginn = Uhr::now();
        const bool ok = Vdirsyncer(ordner);
        State.SetIterationTime(std::chrono::duration<double>(Uhr::now() - beginn).count());
        if (!ok)
            return State.SkipWithError("vdirsyncer schlug fehl");
    }
    fs::remove_all(ordner);
}

} // namespace

BENCHMARK(BM_ErsterAbruf_Kalender)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ErsterAbruf_Vdirsyncer)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NichtsGeaendert_Kalender)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NichtsGeaendert_Vdirsyncer)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
