// Shows one reminder through the desktop's notification service, as the
// program does, for a look at it under a real notification daemon
// (notification_screenshot.sh): "Zahnarzt" at Praxis Berger, due two seconds
// after the start, from a store in a temporary folder. Ends four seconds later.
#include "ErinnerungsPlan.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <iostream>

using namespace std::chrono;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir ordner;
    const std::string o = ordner.path().toStdString();
    TTerminSpeicher speicher(TSpeicherOrte { o + "/termine", o + "/termine.index" });
    TTerminDaten d;
    d.Titel = "Zahnarzt";
    d.Ort = "Praxis Berger";
    d.Beginn = floor<seconds>(system_clock::now()) + minutes { 15 } + seconds { 2 };
    d.Ende = d.Beginn + hours { 1 };
    d.Erinnerungen = { minutes { 15 } };
    if (const TSchreibergebnis r = speicher.Neu(d); !r.Ok) {
        std::cerr << r.Meldung << '\n';
        return 1;
    }
    TSystemUhr uhr;
    TErinnerungsPlan plan(speicher, uhr, ordner.path() + QStringLiteral("/erinnerungen.json"));
    plan.SetzeFensterAnzeige([](const TErinnerungsMeldung& M) { std::cout << "Fenster: " << M.Titel << '\n'; });
    plan.Starten();
    QTimer::singleShot(4000, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
