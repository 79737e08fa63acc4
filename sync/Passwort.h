// The passwords of the accounts (Konten.h) in the desktop's Secret Service
// (GNOME Keyring, KWallet) through QtKeychain, under the service "Kalender"
// and the account's name; never in a file (QtKeychain's plain-text fallback
// stays off). Each call waits in the calling thread (a local event loop) and
// needs a QCoreApplication; the Secret Service answers within a second unless
// it asks the user to unlock the keyring.
#pragma once

#include <QString>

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
