/*
 * Reads, stores and deletes account passwords through QtKeychain, under one service name with the
 * account's name as key. Each request exists as a job that is prepared the same way and whose
 * result Antwort turns into a TPasswortAntwort with a German message. The job either runs inside a
 * local event loop until it is done, for callers that want the result at once, or it reports later
 * to a callback and deletes itself.
 */
#include "Passwort.h"

#include <QEventLoop>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {

// The answer of a finished job.
TPasswortAntwort Antwort(const QKeychain::Job& Job, const QString& Konto)
{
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
    case QKeychain::NoBackendAvailable:
    case QKeychain::OtherError: // also a session bus that cannot be reached
        a.Meldung = QStringLiteral("Kein Schlüsselbund (Secret Service) erreichbar: der Sitzungsbus des Desktops oder "
                                   "ein Schlüsselbund darauf (etwa GNOME Keyring oder KWallet) antwortet nicht");
        break;
    default: // German, never QtKeychain's English text
        a.Meldung = QStringLiteral("Kein Schlüsselbund (Secret Service) erreichbar: er meldet Fehler %1")
                        .arg(static_cast<int>(Job.error()));
        break;
    }
    // Only a read job carries a password back; for storing and deleting the cast gives null and
    // Passwort stays empty.
    if (a.Ok)
        if (const auto* lesen = qobject_cast<const QKeychain::ReadPasswordJob*>(&Job))
            a.Passwort = lesen->textData();
    return a;
}

void Vorbereiten(QKeychain::Job& Job, const QString& Konto)
{
    Job.setInsecureFallback(false); // never QtKeychain's plain-text file
    Job.setKey(Konto);
}

// Runs a job to its end and gives its answer.
TPasswortAntwort Warten(QKeychain::Job& Job, const QString& Konto)
{
    // The job lives on the caller's stack, so it must not delete itself, and Antwort still reads
    // it after the loop.
    Job.setAutoDelete(false);
    Vorbereiten(Job, Konto);
    QEventLoop schleife;
    QObject::connect(&Job, &QKeychain::Job::finished, &schleife, &QEventLoop::quit);
    Job.start();
    // Holds back keys and clicks, but timers and other events still run, so code of the caller can
    // be entered again during the wait.
    schleife.exec(QEventLoop::ExcludeUserInputEvents);
    return Antwort(Job, Konto);
}

// Starts a job that deletes itself after Dann.
void Starten(QKeychain::Job* Job, const QString& Konto, QObject* Kontext, std::function<void(const TPasswortAntwort&)> Dann)
{
    Job->setAutoDelete(true);
    Vorbereiten(*Job, Konto);
    // Kontext bounds the callback: if it is destroyed first, Dann is not called. Konto is copied,
    // since the caller's string may be gone by then. The job belongs to itself from start() on and
    // must not be used afterwards.
    QObject::connect(Job, &QKeychain::Job::finished, Kontext,
        [Konto, Dann = std::move(Dann)](QKeychain::Job* J) { Dann(Antwort(*J, Konto)); });
    Job->start();
}

} // namespace

void PasswortLesenDann(const QString& Konto, QObject* Kontext, std::function<void(const TPasswortAntwort&)> Dann)
{
    Starten(new QKeychain::ReadPasswordJob(QString::fromLatin1(PasswortDienst)), Konto, Kontext, std::move(Dann));
}

void PasswortSpeichernDann(
    const QString& Konto, const QString& Passwort, QObject* Kontext, std::function<void(const TPasswortAntwort&)> Dann)
{
    auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(PasswortDienst));
    job->setTextData(Passwort);
    Starten(job, Konto, Kontext, std::move(Dann));
}

TPasswortAntwort PasswortLesen(const QString& Konto)
{
    QKeychain::ReadPasswordJob job(QString::fromLatin1(PasswortDienst));
    return Warten(job, Konto);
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
    // Nothing to delete is the state the caller wanted, so it counts as success; Fehlt stays set
    // for those who want to know.
    if (a.Fehlt) {
        a.Ok = true;
        a.Meldung.clear();
    }
    return a;
}
