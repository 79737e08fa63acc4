/*
 * Settles a cell's colours by overwriting: each step replaces what earlier ones left in the
 * result. The mono style takes the palette colours and returns early. In the other styles a local
 * flag, free, says whether the day's own colours may still replace text and background; headers,
 * buttons and a filled selection clear it, while bold is decided apart from it.
 */
#include "CellLook.h"

TGridColors TGridColors::FromPalette(const QPalette& Palette)
{
    // Positional initialisation: the order must follow the member declarations, and since all are
    // QColor a swap would still compile.
    return { Palette.color(QPalette::Base), Palette.color(QPalette::Text), Palette.color(QPalette::Highlight),
        Palette.color(QPalette::HighlightedText), Palette.color(QPalette::Button),
        Palette.color(QPalette::ButtonText) };
}

TCellLook CellLook(TCalendarDrawStyle Style, TCalendarOptions Options, const TCellKind& Kind,
    const TCalendarColors& Background, const TCalendarColors& Text, const TGridColors& Grid)
{
    TCellLook look;
    if (Style == cdsMonoGrid) {
        // The grid's own colours, regular text.
        const bool fixed = Kind.Header;
        // Header is tested before Current, so a header cell never takes the highlight.
        look.Background = fixed ? Grid.Button : Kind.Current ? Grid.Highlight : Grid.Base;
        look.Text = fixed ? Grid.ButtonText : Kind.Current ? Grid.HighlightedText : Grid.Text;
        return look;
    }

    look.Background = Background.Standard;
    look.Text = Text.Standard;
    bool free = true;
    if (Kind.Header || Style == cdsButtons) {
        look.Text = Kind.WeekendColumn ? Text.Weekend : Text.Headers;
        look.Background = Background.Headers;
        look.Bold = Kind.Header || (Kind.DayCell && Kind.Today);
        look.ButtonFace = true;
        look.Pushed = !Kind.Header && Kind.Current;
        look.InsetRectangle = !Kind.Header && Kind.Current;
        look.FrameColor = Background.Selected;
        free = false;
    }
    // A framed selection leaves free set. A selected holiday then shows Holiday colours inside the
    // frame, whereas a filled one keeps the Selected colours and gains only bold.
    if (free && Kind.Current && Style == cdsColorGrid) {
        if (Options.Contains(coFrameSelection)) {
            look.Frame = true;
            look.FrameColor = Background.Selected;
        } else {
            look.Text = Text.Selected;
            look.Background = Background.Selected;
            free = false;
        }
    }
    // The day's own colours, each later one replacing the earlier.
    if (free && Kind.DayCell && Kind.WeekendColumn) {
        look.Text = Text.Weekend;
        look.Background = Background.Weekend;
    }
    if (Kind.DayCell && Kind.Today) {
        look.Bold = true;
        if (free) {
            look.Text = Text.Today;
            look.Background = Background.Today;
        }
    }
    if (Kind.DayCell && Kind.Holiday) {
        look.Bold = true;
        if (free) {
            look.Text = Text.Holiday;
            look.Background = Background.Holiday;
        }
    }
    // Marks change colours only; a marked holiday stays bold from the step above.
    if (Kind.DayCell && free && Options.Contains(coShowMarks) && Kind.Marked) {
        look.Text = Text.Marked;
        look.Background = Background.Marked;
    }
    look.Fill = !Kind.Header && Style != cdsButtons;
    return look;
}
