// The window's sync with a real Radicale holding the benchmarks' 2,000
// appointments (Debian radicale, started on a free port in a temporary
// folder): how long after the debounce one appointment changed here is on
// the server, and the window thread's longest stall while a first sync of
// all 2,000 runs (a timer ticking every millisecond on the window's thread;
// the longest gap between two ticks). Goals: 300 ms and 50 ms.
#include "CalendarSync.h"
#include "CalDavServer.h"
#include "KalMain.h"
#include "KontoPflege.h"
#include "ServerTermine.h"
#include "TemporaryPlaces.h"
#include "TerminSpeicher.h"
#include "WindowLook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

constexpr int Anzahl = 2000;

struct TServer {
    std::unique_ptr<TCalDavServer> Server;
    std::string Fehler;
};

TServer& Radicale()
{
    static TServer s = [] {
        TServer x;
        x.Server = TCalDavServer::Starten("radicale", x.Fehler);
        if (x.Server)
            ServerKalenderFuellen(*x.Server, Anzahl);
        return x;
    }();
    return s;
}

// konten.ini with the server's calendar, its collection made, its password given to the window.
bool KontoAnlegen(TMainForm& Window, const TCalDavServer& Server)
{
    TKonten konten;
    TKonto konto;
    konto.Name = QStringLiteral("Radicale");
    konto.Adresse = Server.Adresse;
    konto.Benutzer = Server.Benutzer;
    TKalenderInfo info;
    info.Url = Server.Kalender;
    info.Anzeigename = QStringLiteral("Termine");
    TTerminSpeicher speicher(StandardOrte());
    QString m, h;
    if (!KontoAnlegen(konten, konto, { info }, speicher, m, h))
        return false;
    const QString passwort = Server.Passwort;
    Window.AskPassword = [passwort](const QString&, const QString&, bool) { return std::optional<QString>(passwort); };
    return true;
}

bool Abgleichen(TMainForm& Window)
{
    QSignalSpy fertig(&Window.Sync(), &TCalendarSync::Finished);
    Window.Sync().SyncNow();
    return fertig.wait(300'000) && fertig.first().first().toBool();
}

// From the debounce's end ("Jetzt synchronisieren" starts the same run) to
// the changed appointment stored by the server (its file in Radicale's
// folder holds the new title), the window's other 1,999 unchanged.
void BM_ChangeOnServerAfterDebounce(benchmark::State& State)
{
    TServer& s = Radicale();
    if (!s.Server)
        return State.SkipWithError(s.Fehler.c_str());
    TTemporaryPlaces places;
    TCalendarSync::StartDelayMs = 3'600'000;
    TCalendarSync::DebounceMs = 3'600'000; // the benchmark starts each run itself
    TMainForm window;
    window.ShowMessage = [](const QString&) {};
    window.show();
    if (!KontoAnlegen(window, *s.Server) || !Abgleichen(window))
        return State.SkipWithError("der erste Abgleich schlug fehl");
    const std::filesystem::path dort
        = s.Server->Ordner / "daten" / "collection-root" / "anna" / "termine" / "termin-7@bench.ics";
    const auto gespeichert = [&](const std::string& Titel) {
        std::ifstream in(dort, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("SUMMARY:" + Titel + "\r\n") != std::string::npos;
    };
    int n = 0;
    for (auto _ : State) {
        State.PauseTiming();
        TTerminSpeicher speicher(StandardOrte());
        speicher.Aktualisieren();
        std::string m;
        auto e = speicher.Finden("termin-7@bench", m);
        if (!e)
            return State.SkipWithError("termin-7 fehlt");
        const std::string titel = "Geaendert " + std::to_string(++n);
        e->Daten.Titel = titel;
        if (!speicher.Aendern("termin-7@bench", e->Version, e->Daten).Ok)
            return State.SkipWithError("Ändern schlug fehl");
        QSignalSpy fertig(&window.Sync(), &TCalendarSync::Finished);
        State.ResumeTiming();
        window.Sync().SyncNow();
        QElapsedTimer bis;
        bis.start();
        while (!gespeichert(titel) && bis.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        State.PauseTiming();
        if (!gespeichert(titel))
            return State.SkipWithError("nicht auf dem Server");
        if (fertig.isEmpty() && !fertig.wait(60'000))
            return State.SkipWithError("der Abgleich endete nicht");
        State.ResumeTiming();
    }
}
BENCHMARK(BM_ChangeOnServerAfterDebounce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The window thread's longest gap between two ticks of a 1 ms timer while
// the first sync of 2,000 appointments runs, reported as the iteration's time.
void BM_LongestStallDuringFirstSync(benchmark::State& State)
{
    TServer& s = Radicale();
    if (!s.Server)
        return State.SkipWithError(s.Fehler.c_str());
    TCalendarSync::StartDelayMs = 3'600'000;
    TCalendarSync::DebounceMs = 3'600'000;
    for (auto _ : State) {
        TTemporaryPlaces places;
        TMainForm window;
        window.ShowMessage = [](const QString&) {};
        window.show();
        if (!KontoAnlegen(window, *s.Server))
            return State.SkipWithError("Konto nicht angelegt");
        // The window painted and its first looks done: the sync's part alone is measured.
        (void)QTest::qWaitForWindowExposed(&window);
        QTest::qWait(500);
        QElapsedTimer seit;
        qint64 laengste = 0;
        QTimer ticken;
        ticken.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticken, &QTimer::timeout, [&] {
            laengste = std::max(laengste, seit.nsecsElapsed());
            seit.restart();
        });
        ticken.start(1);
        seit.start();
        if (!Abgleichen(window))
            return State.SkipWithError("der Abgleich schlug fehl");
        ticken.stop();
        laengste = std::max(laengste, seit.nsecsElapsed());
        State.SetIterationTime(double(laengste) / 1e9);
        TTerminSpeicher speicher(StandardOrte());
        speicher.Aktualisieren();
        using namespace std::chrono;
        const TSpanne jahr { sys_days(year(2026) / January / 1), sys_days(year(2027) / January / 1) };
        if (speicher.Instanzen(jahr).Instanzen.size() != std::size_t(Anzahl))
            return State.SkipWithError("nicht alle Termine hier");
    }
}
BENCHMARK(BM_LongestStallDuringFirstSync)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetUpKalenderApplication();
    TMainForm::FitToScreen = false;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
