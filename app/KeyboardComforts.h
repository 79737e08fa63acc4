// Keys the window answers beyond those its controls handle: Return presses a
// focused button; Shift+F10 opens the focused control's context menu, as the
// Menu key does; F4 and Alt+Down open a date picker's calendar.
#pragma once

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
