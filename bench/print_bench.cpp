// The printed sheets on the offscreen platform: what a sheet shows, the
// year sheet painted into a PDF and saved, the month sheet likewise, and
// `kalender --pdf` as a whole process, from its start to the written file.
#include "PrintSheets.h"

#include <QDir>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ; // NOLINT(readability-redundant-declaration): for posix_spawn

namespace {

const QString Target = QDir::temp().filePath(QStringLiteral("kalender-bench.pdf"));

void BM_YearSheetContent(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(YearSheet(gsBayern, 2026));
}
BENCHMARK(BM_YearSheetContent)->Unit(benchmark::kMicrosecond);

// What a "Als PDF speichern" of the year panel does after the file dialog.
void BM_YearSheetPdfSaved(benchmark::State& state)
{
    QString meldung;
    for (auto _ : state)
        if (!SavePdf(Target, YearSheetPdf(YearSheet(gsBayern, 2026)), meldung))
            state.SkipWithError(qPrintable(meldung));
}
BENCHMARK(BM_YearSheetPdfSaved)->Unit(benchmark::kMillisecond);

void BM_MonthSheetPdfSaved(benchmark::State& state)
{
    QString meldung;
    for (auto _ : state)
        if (!SavePdf(Target, MonthSheetPdf(MonthSheet(gsBayern, 2026, 6)), meldung))
            state.SkipWithError(qPrintable(meldung));
}
BENCHMARK(BM_MonthSheetPdfSaved)->Unit(benchmark::kMillisecond);

void BM_PdfCommandProcess(benchmark::State& state)
{
    std::string exe = KAL_KALENDER_EXE, pdf = "--pdf", file = Target.toStdString(), land = "--land", by = "BY";
    for (auto _ : state) {
        char* args[] = { exe.data(), pdf.data(), file.data(), land.data(), by.data(), nullptr };
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, args, environ) != 0) {
            state.SkipWithError("cannot start kalender");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("kalender --pdf failed");
            return;
        }
    }
}
BENCHMARK(BM_PdfCommandProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir().remove(Target);
    return 0;
}
