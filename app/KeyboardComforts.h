// Keys the window answers beyond those its controls handle: Return presses a
// focused button; Shift+F10 opens the focused control's context menu, as the
// Menu key does; F4 and Alt+Down open a date picker's calendar.
#pragma once

#include <QRect>
#include <vector>

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

// Handles Event, a key press that reached Window: true when it was one of
// Return on a button or Shift+F10 (the event is then accepted).
bool HandleWindowKey(QWidget& Window, QKeyEvent* Event);

// For an event filter on a date picker: true when Event, a key press on
// Watched, opened its calendar.
bool OpenDatePickerByKey(QObject* Watched, QEvent* Event);

// A pane of the window for F6 and Shift+F6, as in other desktop programs:
// the control that takes the keyboard, and the area of the window (in its
// coordinates) whose controls belong to the pane.
struct TPane {
    QWidget* Target = nullptr;
    QRect Area;
};

// The index of the pane after (Back: before) the one whose area holds the
// centre of Focused; 0 when none holds it (or Focused is none).
[[nodiscard]] int NextPane(const std::vector<TPane>& Panes, const QWidget* Focused, const QWidget& Window, bool Back);
