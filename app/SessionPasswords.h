// The accounts' passwords while the window runs: in memory for this session
// only, read from the desktop's keyring (sync/Passwort.h) when first needed,
// else asked for once (and kept in the keyring where there is one). An
// account whose password the user declined is not asked for again until
// AskAgain ("Jetzt synchronisieren").
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>

struct TKonto;
struct TUserDialogs;

class TSessionPasswords : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSessionPasswords)

public:
    TSessionPasswords(const TUserDialogs& Dialogs, QObject* Parent);

    // Calls Then with Konto's password (empty for an account without a user
    // name), at once when it is known, else once the keyring or the user
    // answered; with nothing when the user declined it.
    void Password(const TKonto& Konto, std::function<void(const std::optional<QString>&)> Then);
    // An account added with its password: known for this session.
    void Given(const QString& Konto, const QString& Passwort);
    // The server refused the password: forgotten, and not asked for again
    // until AskAgain.
    void Refused(const QString& Konto);
    // The account was removed: its password gone from here and the keyring.
    void Forget(const QString& Konto);
    // Asks again for the passwords declined or refused so far.
    void AskAgain();

private:
    const TUserDialogs& FDialogs;
    std::map<QString, QString> FPasswords; // this session's, in memory only
    std::set<QString> FDeclined; // accounts whose password the user did not give this session
};
