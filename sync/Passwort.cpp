#include "Passwort.h"

#include <QEventLoop>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {

// Runs a job to its end and gives its answer.
TPasswortAntwort Warten(QKeychain::Job& Job, const QString& Konto)
{
    Job.setAutoDelete(false);
    Job.setInsecureFallback(false);
    Job.setKey(Konto);
    QEventLoop schleife;
    QObject::connect(&Job, &QKeychain::Job::finished, &schleife, &QEventLoop::quit);
    Job.start();
    schleife.exec(QEventLoop::ExcludeUserInputEvents);
    TPasswortAntwort a;
    switch (Job.error()) {
    case QKeychain::NoError:
        a.Ok = true;
        break;
    case QKeychain::EntryNotFound:
        a.Fehlt = true;
        a.Meldung = QStringLiteral("Im Schlüsselbund steht kein Passwort für das Konto „%1“.").arg(Konto);
        break;
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        a.Meldung = QStringLiteral("Der Schlüsselbund verweigert den Zugriff auf das Passwort für „%1“.").arg(Konto);
        break;
    default:
        a.Meldung = QStringLiteral("Kein Schlüsselbund (Secret Service) erreichbar: %1").arg(Job.errorString());
        break;
    }
    return a;
}

} // namespace

TPasswortAntwort PasswortLesen(const QString& Konto)
{
    QKeychain::ReadPasswordJob job(QString::fromLatin1(PasswortDienst));
    TPasswortAntwort a = Warten(job, Konto);
    if (a.Ok)
        a.Passwort = job.textData();
    return a;
}

TPasswortAntwort PasswortSpeichern(const QString& Konto, const QString& Passwort)
{
    QKeychain::WritePasswordJob job(QString::fromLatin1(PasswortDienst));
    job.setTextData(Passwort);
    return Warten(job, Konto);
}

TPasswortAntwort PasswortLoeschen(const QString& Konto)
{
    QKeychain::DeletePasswordJob job(QString::fromLatin1(PasswortDienst));
    TPasswortAntwort a = Warten(job, Konto);
    if (a.Fehlt) {
        a.Ok = true;
        a.Meldung.clear();
    }
    return a;
}
