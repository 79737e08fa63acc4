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
// A control's text in Colour, whatever role its kind paints its text with.
void SetTextColour(QWidget* Widget, const QColor& Colour);

// The form's own look: the window's background and font, each control's
// font and text colour, the pale green boxes and their lists, the pale
// yellow astronomical panel, the calendar's stored colours and the date
// pickers' pop-up months.
void ApplyWindowLook(QWidget& Form, Ui::TMainForm& Ui);
