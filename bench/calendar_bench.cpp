// The calendar's work per click: one recomputation of the selected day with
// the Sun and Moon data, and the holiday codes of one month's cells.
#include "CalendarModel.h"
#include "HolidayCodes.h"

#include <benchmark/benchmark.h>

namespace {

// One Recalculate with astronomical data, for the days of a year in turn
// (so the days whose Moon events need the neighbouring UT days count too).
void BM_RecalculateWithAstroData(benchmark::State& state)
{
    TCalendarModel calendar;
    calendar.SetSelectedDate(EncodeDate(2025, 1, 1));
    TDateTime day = EncodeDate(2025, 1, 1);
    for (auto _ : state) {
        calendar.SetSelectedDate(day);
        benchmark::DoNotOptimize(calendar.Moon.Rise.Time);
        day = day >= EncodeDate(2025, 12, 31) ? EncodeDate(2025, 1, 1) : day + 1;
    }
}
BENCHMARK(BM_RecalculateWithAstroData)->Unit(benchmark::kMicrosecond);

void BM_RecalculateWithoutAstroData(benchmark::State& state)
{
    TCalendarModel calendar;
    calendar.SetCalendarOptions(calendar.CalendarOptions() - coCalcAstroData);
    for (auto _ : state) {
        calendar.Recalculate();
        benchmark::DoNotOptimize(calendar.HolidayCode);
    }
}
BENCHMARK(BM_RecalculateWithoutAstroData)->Unit(benchmark::kMicrosecond);

// The codes of the 31 day cells of a month, as one repaint asks for them.
void BM_HolidayCodesOfAMonth(benchmark::State& state)
{
    TCalendarModel calendar;
    calendar.SetSelectedDate(EncodeDate(2025, 12, 1));
    const TDateTime first = EncodeDate(2025, 12, 1);
    for (auto _ : state) {
        int sum = 0;
        for (int d = 0; d < 31; ++d)
            sum += calendar.GetHolidayCode(gsNordrhein_Westfalen, first + d);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HolidayCodesOfAMonth)->Unit(benchmark::kMicrosecond);

} // namespace
