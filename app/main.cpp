#include "Aufruf.h"
#include "KalMain.h"
#include "KalVersion.h"
#include "PdfCommand.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QIcon>
#include <iostream>

namespace {

// Writes Text to standard output; 0, or 1 with a message when it cannot be written.
int Antworte(std::string_view Text)
{
    std::cout << Text;
    if (std::cout.flush())
        return 0;
    std::cerr << "kalender: Ausgabe konnte nicht geschrieben werden\n";
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    switch (LiesKalenderAufruf(std::vector<std::string_view>(argv + 1, argv + argc))) {
    case TAufrufAktion::Hilfe:
        return Antworte(KalenderHilfe);
    case TAufrufAktion::Version:
        return Antworte("kalender " + std::string(KalVersion) + '\n');
    case TAufrufAktion::Pdf:
        return PdfProgramm(argc, argv); // writes a sheet, no window
    case TAufrufAktion::Fenster:
        break;
    }
    // A GTK platform theme (qt6-gtk-platformtheme, as under GNOME) loads GTK,
    // whose own accessibility bridge would put an empty second application of
    // this process on the accessibility bus beside Qt's. Programs started
    // from here get the variable as they would have had it.
    const bool atBridgeSet = qEnvironmentVariableIsSet("NO_AT_BRIDGE");
    if (!atBridgeSet)
        qputenv("NO_AT_BRIDGE", "1");
    QApplication app(argc, argv);
    if (!atBridgeSet)
        qunsetenv("NO_AT_BRIDGE");
    SetUpKalenderApplication();
    QApplication::setApplicationVersion(QString::fromUtf8(KalVersion.data(), qsizetype(KalVersion.size())));
    // Every size a desktop asks for, drawn for it rather than scaled on the fly.
    QIcon icon(QStringLiteral(":/kalender.png"));
    for (const int size : { 16, 22, 24, 32, 48, 64, 128 })
        icon.addFile(QStringLiteral(":/kalender-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    // kalender --standard: start with the defaults, write nothing until the user changes something.
    TMainForm::StartWithDefaults = QApplication::arguments().contains(QStringLiteral("--standard"));
    // kalender --hintergrund: no window, the reminders and the tray icon only.
    const bool hintergrund = QApplication::arguments().contains(QStringLiteral("--hintergrund"));
    // One per session: a second start shows the first one's window.
    TSingleInstance single;
    if (single.OtherTookOver(!hintergrund))
        return 0;
    TMainForm::StartInBackground = hintergrund;
    TMainForm window;
    single.SetShow([&window] { window.ShowWindow(); });
    // Fits itself into the screen and centres itself there when shown.
    if (!hintergrund)
        window.show();
    return QApplication::exec();
}
