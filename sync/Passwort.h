// The passwords of the accounts (Konten.h) in the desktop's Secret Service
// (GNOME Keyring, KWallet) through QtKeychain, under the service "Kalender"
// and the account's name; never in a file (QtKeychain's plain-text fallback
// stays off). Needs a QCoreApplication. The first three wait in the calling
// thread (a local event loop that holds back user input): the command line.
// The Secret Service answers within a second unless it asks the user to
// unlock the keyring; the window uses the ones that do not wait (…Dann).
#pragma once

#include <QObject>
#include <QString>
#include <functional>

inline constexpr char PasswortDienst[] = "Kalender";

struct TPasswortAntwort {
    bool Ok = false;
    bool Fehlt = false; // the Secret Service answered: there is no password for this account
    QString Passwort; // when reading went well
    QString Meldung; // German, when not Ok: no Secret Service, access denied, …
};

[[nodiscard]] TPasswortAntwort PasswortLesen(const QString& Konto);
TPasswortAntwort PasswortSpeichern(const QString& Konto, const QString& Passwort);
// Ok also when there was none to remove.
TPasswortAntwort PasswortLoeschen(const QString& Konto);

// The same without waiting, for the window (its thread must not wait while
// the Secret Service asks the user to unlock the keyring): Dann is called
// in Kontext's thread once the answer is there, never when Kontext is gone.
void PasswortLesenDann(const QString& Konto, QObject* Kontext, std::function<void(const TPasswortAntwort&)> Dann);
void PasswortSpeichernDann(
    const QString& Konto, const QString& Passwort, QObject* Kontext, std::function<void(const TPasswortAntwort&)> Dann);
