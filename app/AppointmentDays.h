// The appointments of each day as the month grid shows them (its provider of
// calendar/DayEntries.h): a marker in the colour of the collection of the
// day's first appointment, the tooltip's lines (at most five, then "und 3
// weitere") and what a screen reader hears ("2 Termine: 14:30 Zahnarzt,
// 18:00 Chor"). The counts of the month asked last are kept until the
// store's generation changes, so that a paint asks the store once.
#pragma once

#include "DayEntries.h"

#include <chrono>
#include <cstdint>
#include <map>

class TTerminSpeicher;
struct TInstanz;

class TAppointmentDays : public TDayEntries {
public:
    explicit TAppointmentDays(const TTerminSpeicher& Speicher);

    [[nodiscard]] TDayMarker MarkerOn(int DayNumber) const override;
    [[nodiscard]] QString ToolTipOn(int DayNumber) const override;
    [[nodiscard]] QString SpokenOn(int DayNumber) const override;

    // How many lines the tooltip and the spoken text name before "und N weitere".
    static constexpr int NamedAtMost = 5;

    // An instance in a few words on Day: "14:30 Zahnarzt", "ganztägig
    // Urlaub", "bis 10:00 Nachtschicht" (began on an earlier day).
    [[nodiscard]] static QString ShortLine(const TInstanz& Instanz, std::chrono::sys_days Day);

private:
    // The day's short lines, at most NamedAtMost and "und N weitere"; Count: all of them.
    [[nodiscard]] QStringList Lines(int DayNumber, int& Count) const;
    [[nodiscard]] QStringList LinesOn(int DayNumber) const override;

    const TTerminSpeicher& FSpeicher;
    mutable std::uint64_t FGeneration = ~std::uint64_t(0);
    mutable std::chrono::sys_days FMonth {}; // first day of the month kept
    mutable std::map<int, TDayMarker> FMarkers; // by day number
};
