#include "DesktopIdentity.h"

#include <QGuiApplication>
#include <QWindow>

void SetDesktopIdentity()
{
    // Wayland: the xdg-shell application id of every window.
    QGuiApplication::setDesktopFileName(DesktopAppId);
    // X11: Qt's xcb platform takes the windows' class from the application's
    // name when it makes its first native window, and keeps it for all later
    // ones. So the first one is made under the desktop file's name, which
    // gives way to the described application title again at once.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const QString title = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(DesktopAppId);
    {
        QWindow first;
        first.create();
    }
    QCoreApplication::setApplicationName(title);
}
