// The look of one calendar cell, decided without painting: colours, bold,
// button face. The precedence of a day's colours is written once here:
// standard, weekend, today, public holiday, mark; a filled selection wins
// over all of them.
#pragma once

#include "CalendarTypes.h"

#include <QColor>
#include <QPalette>

// Seven colours of one kind (background or text) of the calendar's cells.
struct TCalendarColors {
    QColor Headers;
    QColor Holiday;
    QColor Marked;
    QColor Selected;
    QColor Standard;
    QColor Today;
    QColor Weekend;
    friend bool operator==(const TCalendarColors&, const TCalendarColors&) = default;
};

// What a cell is.
struct TCellKind {
    bool Header = false; // row 0
    bool DayCell = false; // a day row with a day number
    bool WeekendColumn = false; // Sunday, or Saturday with SaturdayAsSunday
    bool Today = false;
    bool Holiday = false; // a public holiday (holiday code > 0)
    bool Marked = false;
    bool Current = false; // the grid's current cell, i.e. the selected day
};

struct TCellLook {
    QColor Background; // brush
    QColor Text;
    bool Bold = false;
    bool Fill = false; // fill the cell with Background (day rows of the grid styles)
    bool ButtonFace = false; // draw a push-button face first
    bool Pushed = false; // the face is pushed in
    bool InsetRectangle = false; // buttons: a one-pixel inset rectangle outlined in Selected
    bool Frame = false; // colour grid: a two-pixel frame in Selected around the day's own colours
    QColor FrameColor;
};

// The grid's own colours of a plain cell (used by the mono grid).
struct TGridColors {
    QColor Base, Text, Highlight, HighlightedText, Button, ButtonText;
    static TGridColors FromPalette(const QPalette& Palette);
};

[[nodiscard]] TCellLook CellLook(TCalendarDrawStyle Style, TCalendarOptions Options, const TCellKind& Kind,
    const TCalendarColors& Background, const TCalendarColors& Text, const TGridColors& Grid);
