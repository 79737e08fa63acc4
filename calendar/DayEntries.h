// What the window has to say about a day beyond the calendar's own facts
// (the user's appointments, say): the calendar draws a marker for it and
// adds its lines to the day's tooltip and spoken text, knowing nothing of
// what the entries are. The window hands the calendar one provider
// (TWZCalendar::SetDayEntries) and tells it when they changed.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

struct TDayMarker {
    int Count = 0; // entries on the day; no marker for 0
    QColor Colour; // of the marker
};

class TDayEntries {
public:
    TDayEntries() = default;
    virtual ~TDayEntries() = default;
    TDayEntries(const TDayEntries&) = delete;
    TDayEntries& operator=(const TDayEntries&) = delete;

    // Day numbers as in platform/DayNumber.h. Asked at every paint of a day
    // cell: a quick answer.
    [[nodiscard]] virtual TDayMarker MarkerOn(int DayNumber) const = 0;
    // Lines added to the day's tooltip ("14:30 Zahnarzt\n18:00 Chor"); empty for none.
    [[nodiscard]] virtual QString ToolTipOn(int DayNumber) const = 0;
    // Every entry of the day as a short line ("14:30 Zahnarzt"), for a
    // printed sheet; empty for none.
    [[nodiscard]] virtual QStringList LinesOn(int DayNumber) const = 0;
    // What a screen reader hears after the day's own facts
    // ("2 Termine: 14:30 Zahnarzt, 18:00 Chor"); empty for none.
    [[nodiscard]] virtual QString SpokenOn(int DayNumber) const = 0;
};
