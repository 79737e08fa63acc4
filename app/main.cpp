#include "KalMain.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SetUpKalenderApplication();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kalender.png")));
    QApplication::setDesktopFileName(QStringLiteral("de.kalender.Kalender"));
    TMainForm window;
    // Centred on the screen.
    if (const QScreen* screen = QApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return QApplication::exec();
}
