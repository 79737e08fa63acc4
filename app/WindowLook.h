// The window's look: the application's fonts, locale, style and explicit
// palette, the named colours of the layout, and the fonts and colours of each
// of the form's controls.
#pragma once

#include "CalendarColours.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

namespace Ui {
class TMainForm;
}

// The layout's named colours beside the calendar's four (CalendarColours.h).
inline constexpr QColor clTeal { 0x00, 0x80, 0x80 };
inline constexpr QColor clGreen { 0x00, 0x80, 0x00 };
inline constexpr QColor clNavy { 0x00, 0x00, 0x80 };
inline constexpr QColor clWindowText { 0x00, 0x00, 0x00 };

// The application's title, the desktop's name for it (DesktopIdentity.h),
// and the fonts, locale, style and palette the window is laid out for; call
// once after creating the application object.
void SetUpKalenderApplication();
// The window's colours, fixed whatever the desktop's theme.
[[nodiscard]] QPalette KalenderPalette();

// A font of the layout: Family at a height of Pixels (logical pixels).
[[nodiscard]] QFont PixelFont(const char* Family, int Pixels, bool Bold);
// A control's text in Colour, whatever role its kind paints its text with
// (in its strong tone while "Kräftige Farben" is on).
void SetTextColour(QWidget* Widget, const QColor& Colour);

// "Kräftige Farben": the described red, teal and green in darker tones of
// the same hue, so that their texts reach a contrast of 4.5:1 on the
// window's grey and the panel's pale yellow (the described ones reach 2.3 to
// 3.6:1). StrongColour maps a described colour to its tone, DescribedColour
// back; other colours stay as they are.
[[nodiscard]] QColor StrongColour(const QColor& Described);
[[nodiscard]] QColor DescribedColour(const QColor& Colour);
[[nodiscard]] bool StrongColours();
// Turns the strong tones on or off for every text of Form set through
// SetTextColour and for the calendar's day texts.
void SetStrongColours(QWidget& Form, bool On);

// The form's own look: the window's background and font, each control's
// font and text colour, the pale green boxes and their lists, the pale
// yellow astronomical panel, the calendar's stored colours and the date
// pickers' pop-up months.
void ApplyWindowLook(QWidget& Form, Ui::TMainForm& Ui);
