// How the desktop knows the program's windows: by the name of its installed
// desktop file, de.kalender.Kalender (packaging/), so that a dock shows the
// launcher's icon for them. Under Wayland that is the application id, under
// X11 the class of every window (WM_CLASS); the titles stay as described:
// the window "Kalender", the application "TWZCalendar - Demo" (what a screen
// reader names the program).
#pragma once

#include <QString>

// The desktop file's name without ".desktop".
inline const QString DesktopAppId = QStringLiteral("de.kalender.Kalender");

// Call once after naming the application and before the first window is made.
void SetDesktopIdentity();
