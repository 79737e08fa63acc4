// The window's speed on the offscreen platform: a full repaint of the grid, a
// month step with its repaint, a click on a day up to the repainted labels,
// and the program's start up to its first painted window (a whole process).
#include "KalMain.h"
#include "TemporaryPlaces.h"
#include "WZCal.h"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ; // NOLINT(readability-redundant-declaration): for posix_spawn

namespace {

void BM_GridFullRepaint(benchmark::State& state)
{
    TWZCalendar calendar;
    calendar.resize(495, 375);
    calendar.SetStartOfWeek(dowMonday);
    calendar.show();
    (void)QTest::qWaitForWindowExposed(&calendar);
    for (auto _ : state)
        calendar.repaint(); // all 49 cells, synchronously
}
BENCHMARK(BM_GridFullRepaint)->Unit(benchmark::kMicrosecond);

void BM_NextMonthWithRepaint(benchmark::State& state)
{
    TWZCalendar calendar;
    calendar.resize(495, 375);
    calendar.show();
    (void)QTest::qWaitForWindowExposed(&calendar);
    calendar.SetSelectedDate(EncodeDate(2025, 1, 15));
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 120 == 0)
            calendar.SetSelectedDate(EncodeDate(2025, 1, 15));
        calendar.NextMonth();
        calendar.repaint();
    }
}
BENCHMARK(BM_NextMonthWithRepaint)->Unit(benchmark::kMicrosecond);

void BM_ClickToRepaintedLabels(benchmark::State& state)
{
    TMainForm::FitToScreen = false;
    TMainForm window;
    window.ShowMessage = [](const QString&) {};
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    TWZCalendar* calendar = window.Kalender();
    calendar->SetSelectedDate(EncodeDate(2025, 12, 10));
    int i = 0;
    for (auto _ : state) {
        // Alternate between two days of the month, so every click changes the day.
        const QPoint cell = calendar->CellRect(1 + (i++ % 2), 3).center();
        QTest::mouseClick(calendar, Qt::LeftButton, {}, cell);
        window.repaint();
    }
}
BENCHMARK(BM_ClickToRepaintedLabels)->Unit(benchmark::kMillisecond);

void BM_StartToFirstPaintedWindow(benchmark::State& state)
{
    for (auto _ : state) {
        char probe[] = KAL_STARTUP_PROBE;
        char* args[] = { probe, nullptr };
        pid_t pid = 0;
        if (posix_spawn(&pid, probe, nullptr, nullptr, args, environ) != 0) {
            state.SkipWithError("cannot start the startup probe");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the startup probe failed");
            return;
        }
    }
}
BENCHMARK(BM_StartToFirstPaintedWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    SetUpKalenderApplication();
    const TTemporaryPlaces places; // the user's settings and marks stay untouched
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
