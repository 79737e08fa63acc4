// A real CalDAV server for the tests: Radicale (user and password from an
// htpasswd file) or Xandikos (no authentication), started on a free port in
// a temporary folder and stopped by its process id.
#pragma once

#include <QUrl>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

// Points XDG_STATE_HOME, XDG_CONFIG_HOME and XDG_DATA_HOME at a temporary
// folder of this process, removed at its end: what the sync keeps beside a
// run (the account's lock, what it remembers of a server) never lands in the
// user's folders. Call first in main().
void EigeneXdgOrdner();

struct TCalDavServer {
    // "radicale", "xandikos", "fehler" (FehlServer.py: one fault per path) or "abo"
    // (AboServer.py: the .ics files of Ordner as calendar feeds, with ETag and Last-Modified).
    std::string Art;
    std::filesystem::path Ordner;
    int Port = 0;
    pid_t Pid = -1;
    QUrl Adresse; // the server's root, as a user would type it
    QUrl Kalender; // the calendar the tests sync with
    QUrl NurLesen; // a calendar of another user that this one may read only (Radicale), else empty
    QString Benutzer = QStringLiteral("anna");
    QString Passwort = QStringLiteral("geheim");
    bool MitAnmeldung = false;

    ~TCalDavServer();
    // Nullptr with Meldung when it did not come up within 20 s.
    static std::unique_ptr<TCalDavServer> Starten(const std::string& Art, std::string& Meldung);
    // Stops the server (SIGTERM, then SIGKILL after 5 s) and waits for it.
    void Anhalten();
    // How many requests of this method the server has logged so far.
    [[nodiscard]] int Anfragen(const std::string& Methode) const;
    // Kills it at once (SIGKILL), as a crash or a pulled cable would.
    void Abschiessen();
    // Starts it again on the same port and folder.
    bool Neustarten(std::string& Meldung);

private:
    bool Ausfuehren(std::string& Meldung);
    std::vector<std::string> Befehl;
};
