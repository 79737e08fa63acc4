// One sync of an account at a time, across processes: the window's run and
// any number of command lines. A lock file per account in the sync's state
// folder ($XDG_STATE_HOME/kalender/sync/konto-<hash>.lock, the hash of the
// server's address and the user name), held with flock(2) for the whole run.
// The kernel lets go of it when the process ends, however it ends, so a run
// that crashed never blocks the next one.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

class QUrl;
class QString;

// The lock file of the account with this server address and user name.
[[nodiscard]] std::filesystem::path KontoSperrPfad(const QUrl& Adresse, const QString& Benutzer);

class TSyncSperre {
public:
    explicit TSyncSperre(std::filesystem::path Pfad);
    ~TSyncSperre(); // lets go of the lock
    TSyncSperre(const TSyncSperre&) = delete;
    TSyncSperre& operator=(const TSyncSperre&) = delete;

    // Takes the lock. Another holder: waits up to WartenMs (0: not at all),
    // calling Wartet once when the wait begins, and gives up early when
    // Abbrechen is set. False with a German Meldung when it was not taken.
    bool Nehmen(int WartenMs, std::string& Meldung, const std::function<void()>& Wartet = {},
        const std::atomic<bool>* Abbrechen = nullptr);
    [[nodiscard]] bool Gehalten() const { return FFd >= 0; }
    // Nehmen gave up because another run held the lock (not for a fault of the file).
    [[nodiscard]] bool Besetzt() const { return FBesetzt; }

private:
    std::filesystem::path FPfad;
    int FFd = -1;
    bool FBesetzt = false;
};
