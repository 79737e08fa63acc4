// The window's speed on the offscreen platform: a full repaint of the grid, a
// month step with its repaint, a click on a day up to the repainted labels,
// and the program's start up to its first painted window (a whole process);
// with the 10,000 appointments of the store's benchmark (index present): the
// window's first paint with the month's markers against none, a click on a
// day up to its listed appointments, a month step with its markers, and each
// key typed into the search.
#include "AppointmentSearch.h"
#include "KalMain.h"
#include "TerminZeit.h"
#include "WeekView.h"
#include "TemporaryPlaces.h"
#include "TerminSpeicher.h"
#include "TermineVdir.h"
#include "WZCal.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QListWidget>
#include <QPixmap>
#include <QTest>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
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

// A data folder with Count appointments in one collection and the store's
// index built, made once per count; XDG_DATA_HOME and XDG_CACHE_HOME point
// at it while the returned guard lives.
struct TAppointmentsFolder {
    // WieGeschrieben: the files as phones, servers and Outlook write them
    // (a VTIMEZONE in each), and no index, as at a first start after a sync.
    explicit TAppointmentsFolder(int Count, bool WieGeschrieben = false)
    {
        static std::map<std::pair<int, bool>, std::unique_ptr<QTemporaryDir>> made;
        auto& dir = made[{ Count, WieGeschrieben }];
        if (!dir) {
            dir = std::make_unique<QTemporaryDir>();
            const QString collection = dir->filePath(QStringLiteral("data/kalender/termine/persoenlich"));
            QDir().mkpath(collection);
            QFile name(collection + QStringLiteral("/displayname"));
            (void)name.open(QIODevice::WriteOnly);
            name.write("Persönlich");
            for (const auto& [uid, text] : WieGeschrieben ? BenchTermineWieGeschrieben(Count) : BenchTermine(Count)) {
                QFile file(collection + QLatin1Char('/') + QString::fromStdString(uid) + QStringLiteral(".ics"));
                (void)file.open(QIODevice::WriteOnly);
                file.write(text.data(), qint64(text.size()));
            }
        }
        FOldData = qgetenv("XDG_DATA_HOME");
        FOldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir->filePath(QStringLiteral("data"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir->filePath(QStringLiteral("cache"))));
        FIndex = QString::fromStdString(StandardOrte().Index.string());
        if (!WieGeschrieben) {
            TTerminSpeicher store(StandardOrte());
            store.Aktualisieren(); // the index, as a second start finds it
        }
    }
    // Without an index: removes what the last window wrote.
    void OhneIndex() const { QFile::remove(FIndex); }
    ~TAppointmentsFolder()
    {
        qputenv("XDG_DATA_HOME", FOldData);
        qputenv("XDG_CACHE_HOME", FOldCache);
    }
    TAppointmentsFolder(const TAppointmentsFolder&) = delete;
    TAppointmentsFolder& operator=(const TAppointmentsFolder&) = delete;

private:
    QByteArray FOldData, FOldCache;
    QString FIndex;
};

// The window built, shown and painted once with its month's markers. The
// paint goes into a picture at once: repaint() before the platform has
// exposed the window paints nothing, and waiting for the exposure runs the
// window's queued work (the thorough look at the files) first.
void BM_FirstPaintWithAppointments(benchmark::State& state)
{
    TMainForm::FitToScreen = false;
    const bool wieGeschrieben = state.range(1) == 1;
    const TAppointmentsFolder folder(int(state.range(0)), wieGeschrieben);
    for (auto _ : state) {
        if (wieGeschrieben) {
            state.PauseTiming();
            folder.OhneIndex();
            state.ResumeTiming();
        }
        TMainForm window;
        window.ShowMessage = [](const QString&) {};
        window.show();
        const QPixmap painted = window.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
}
// Arguments: the number of appointments; 1: as other programs write them, without an index.
BENCHMARK(BM_FirstPaintWithAppointments)->Args({ 0, 0 })->Args({ 10'000, 0 })->Args({ 10'000, 1 })->Unit(benchmark::kMillisecond);

struct TWindowWithAppointments {
    TAppointmentsFolder Folder { 10'000 };
    TMainForm Window;
    TWindowWithAppointments()
    {
        TMainForm::FitToScreen = false;
        Window.ShowMessage = [](const QString&) {};
        Window.show();
        (void)QTest::qWaitForWindowExposed(&Window);
        Window.Kalender()->SetSelectedDate(EncodeDate(2026, 12, 10));
    }
};

// A click on a day up to its list of appointments, repainted.
void BM_ClickShowsTheDaysAppointments(benchmark::State& state)
{
    TWindowWithAppointments shown;
    TWZCalendar* calendar = shown.Window.Kalender();
    auto* list = shown.Window.findChild<QListWidget*>(QStringLiteral("TerminListe"));
    int i = 0;
    for (auto _ : state) {
        QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->CellRect(1 + (i++ % 5), 3).center());
        list->repaint();
    }
}
BENCHMARK(BM_ClickShowsTheDaysAppointments)->Unit(benchmark::kMillisecond);

// A month step of the window with the new month's markers painted.
void BM_MonthStepWithMarkers(benchmark::State& state)
{
    TWindowWithAppointments shown;
    TWZCalendar* calendar = shown.Window.Kalender();
    calendar->SetSelectedDate(EncodeDate(2020, 1, 15));
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 120 == 0)
            calendar->SetSelectedDate(EncodeDate(2020, 1, 15));
        calendar->NextMonth();
        shown.Window.repaint();
    }
}
BENCHMARK(BM_MonthStepWithMarkers)->Unit(benchmark::kMillisecond);

// The week with its hours (Ctrl+2) of 22 December 2026 in its own window.
struct TWeekShown {
    TMainForm Window;
    TWeekWindow* Week = nullptr;
    TWeekShown()
    {
        TMainForm::FitToScreen = false;
        Window.ShowMessage = [](const QString&) {};
        Window.show();
        (void)QTest::qWaitForWindowExposed(&Window);
        Window.Kalender()->SetSelectedDate(EncodeDate(2026, 12, 22));
        Window.WeekPanel().ShowWeek();
        Week = Window.WeekPanel().Week();
        Week->resize(980, 720); // its first size on a screen of 1366×768, whatever the screen here
        (void)QTest::qWaitForWindowExposed(Week);
        QCoreApplication::processEvents();
    }
};

// A week of 200 appointments (7 to 20 o'clock, many side by side) painted
// whole: the hours, the blocks, the bars.
void BM_WeekPaint200(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray data = qgetenv("XDG_DATA_HOME"), cache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    {
        TTerminSpeicher store(StandardOrte());
        const std::chrono::sys_days monday { std::chrono::year { 2026 } / 12 / 21 };
        for (int i = 0; i < 200; ++i) {
            TTerminDaten d;
            d.Titel = "Termin " + std::to_string(i);
            d.Ort = i % 3 == 0 ? "Büro" : "";
            d.Beginn = AusBerlinZeit(monday + std::chrono::days { i % 7 }, 7 + (i * 5) % 13, (i % 4) * 15);
            d.Ende = d.Beginn + std::chrono::minutes { 30 * (1 + i % 4) };
            (void)store.Neu(d);
        }
    }
    {
        TWeekShown shown;
        // Painted into a picture: every child painted, whatever the platform exposed.
        for (auto _ : state)
            benchmark::DoNotOptimize(shown.Week->grab());
        state.SetLabel(std::to_string(shown.Week->Blocks().size()) + " blocks");
    }
    qputenv("XDG_DATA_HOME", data);
    qputenv("XDG_CACHE_HOME", cache);
}
BENCHMARK(BM_WeekPaint200)->Unit(benchmark::kMillisecond);

// Page Down in the week with 10,000 appointments in the store: the next
// week read, laid out and painted.
void BM_WeekNextWith10000(benchmark::State& state)
{
    const TAppointmentsFolder folder(10'000);
    TWeekShown shown;
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 100 == 0)
            shown.Week->ShowWeekOf(std::chrono::sys_days { std::chrono::year { 2026 } / 12 / 22 });
        QTest::keyClick(shown.Week, Qt::Key_PageDown);
        shown.Week->repaint();
    }
}
BENCHMARK(BM_WeekNextWith10000)->Unit(benchmark::kMillisecond);

// One step of a drag of a block, repainted.
void BM_WeekDragStep(benchmark::State& state)
{
    const TAppointmentsFolder folder(10'000);
    TWeekShown shown;
    QWidget* block = nullptr;
    for (QWidget* w : shown.Week->findChildren<QWidget*>(QStringLiteral("WochenTermin")))
        if (w->isVisible() && w->parentWidget()->objectName() == QStringLiteral("WochenStunden"))
            block = w;
    if (block == nullptr) {
        state.SkipWithError("no block in the week");
        return;
    }
    const QPoint from = block->rect().center();
    QTest::mousePress(block, Qt::LeftButton, {}, from);
    int i = 0;
    for (auto _ : state) {
        QTest::mouseMove(block, from + QPoint(i % 30, 10 + i % 40));
        ++i;
        block->parentWidget()->repaint();
    }
}
BENCHMARK(BM_WeekDragStep)->Unit(benchmark::kMillisecond);

// One key typed into the search: "Z", "Za", ... "Zahnarzt", each answered.
void BM_SearchAnswersAKey(benchmark::State& state)
{
    const TAppointmentsFolder folder(10'000);
    TTerminSpeicher store(StandardOrte()); // as the window holds it
    store.Aktualisieren();
    TAppointmentSearch search(store, [](std::chrono::sys_days) {}, nullptr);
    search.show();
    const QString word = QStringLiteral("Zahnarzt");
    int i = 0;
    for (auto _ : state) {
        search.Search(word.left(1 + i++ % int(word.size())));
        search.Hits()->repaint();
    }
}
BENCHMARK(BM_SearchAnswersAKey)->Unit(benchmark::kMillisecond);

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
