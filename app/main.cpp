#include "KalMain.h"

#include <QApplication>
#include <QFont>
#include <QLocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TWZCalendar - Demo"));
    QApplication::setApplicationDisplayName(QStringLiteral("TWZCalendar - Demo"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The layout names the fonts of its origin; these are metric-compatible.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    if (qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
        QApplication::setStyle(QStringLiteral("Fusion"));

    TMainForm window;
    window.show();
    return QApplication::exec();
}
