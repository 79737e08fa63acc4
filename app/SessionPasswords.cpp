/*
 * Answers requests for account passwords from memory first, then from the keyring, and finally by
 * asking the user. Passwords and refusals are remembered per account name, so a repeated request
 * need not ask again. The answer goes to a callback, which can run before the call returns or
 * later.
 */
#include "SessionPasswords.h"

#include "Konten.h"
#include "Passwort.h"
#include "UserDialogs.h"

TSessionPasswords::TSessionPasswords(const TUserDialogs& Dialogs, QObject* Parent)
    : QObject(Parent)
    , FDialogs(Dialogs)
{
}

void TSessionPasswords::Password(const TKonto& Konto, std::function<void(const std::optional<QString>&)> Then)
{
    if (const auto p = FPasswords.find(Konto.Name); p != FPasswords.end()) {
        Then(p->second);
        return;
    }
    // Without a user name nothing is looked up: the answer is an empty password, which differs
    // from nullopt, the sign that none is available.
    if (Konto.Benutzer.isEmpty()) {
        Then(QString());
        return;
    }
    if (FDeclined.count(Konto.Name) > 0) { // not asked again until "Jetzt synchronisieren"
        Then(std::nullopt);
        return;
    }
    // Konto is captured by copy, because the caller's object may be gone when the answer arrives.
    PasswortLesenDann(Konto.Name, this, [this, Konto, Then = std::move(Then)](const TPasswortAntwort& Antwort) {
        if (Antwort.Ok) {
            FPasswords[Konto.Name] = Antwort.Passwort;
            Then(Antwort.Passwort);
            return;
        }
        // Fehlt: the keyring answered and has none; else there is no keyring.
        const bool kept = Antwort.Fehlt;
        const std::optional<QString> p = FDialogs.AskPassword
            ? FDialogs.AskPassword(Konto.Name, Konto.Benutzer + u'@' + Konto.Adresse.host(), kept)
            : std::nullopt;
        if (!p) {
            FDeclined.insert(Konto.Name);
            Then(std::nullopt);
            return;
        }
        FPasswords[Konto.Name] = *p;
        // Stored only if the keyring answered; the outcome is ignored, as FPasswords holds the
        // password for the session anyway.
        if (kept)
            PasswortSpeichernDann(Konto.Name, *p, this, [](const TPasswortAntwort&) {});
        Then(*p);
    });
}

void TSessionPasswords::Given(const QString& Konto, const QString& Passwort)
{
    FPasswords[Konto] = Passwort;
    FDeclined.erase(Konto);
}

// For an account with a user name, Password then answers nullopt until Given or AskAgain lifts the
// mark.
void TSessionPasswords::Refused(const QString& Konto)
{
    FPasswords.erase(Konto);
    FDeclined.insert(Konto);
}

void TSessionPasswords::Forget(const QString& Konto)
{
    FPasswords.erase(Konto);
    (void)PasswortLoeschen(Konto);
}

void TSessionPasswords::AskAgain()
{
    FDeclined.clear();
}
