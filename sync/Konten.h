// The user's CalDAV accounts and calendar subscriptions, kept in
// $XDG_CONFIG_HOME/kalender/konten.ini (default ~/.config): per account its
// name, the server's address, the user name, the chosen calendars with the
// store's folder of each, a pinned certificate fingerprint where the user
// trusted one; per subscription its name, address and folder. No password
// ever: those are in the Secret Service (Passwort.h).
//
// The file, as written (UTF-8; blank lines and lines starting with "#" are
// skipped; a key may repeat only where shown):
//
//   [konto Nextcloud]
//   adresse = https://cloud.example.org/
//   benutzer = anna
//   fingerabdruck = 3b0f…           (SHA-256, 64 hex digits; only when trusted)
//   http-bestaetigt = ja            (plain http:// to another host, confirmed)
//   kalender = termine https://cloud.example.org/remote.php/dav/calendars/anna/termine/
//   kalender = arbeit https://…     (one line per calendar: folder, address)
//
//   [abo Ferien NRW]
//   adresse = https://example.org/ferien-nrw.ics
//   ordner = ferien-nrw
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <string>
#include <vector>

struct TKontoKalender {
    std::string Ordner; // the store's collection folder
    QUrl Url; // the calendar collection on the server
    friend bool operator==(const TKontoKalender&, const TKontoKalender&) = default;
};

struct TKonto {
    QString Name; // unique among accounts; the key of its password
    QUrl Adresse; // as the user gave it; its host alone gets the password
    QString Benutzer;
    QByteArray Fingerabdruck; // pinned certificate (hex, lower case), or empty
    bool HttpErlaubt = false;
    std::vector<TKontoKalender> Kalender;
    friend bool operator==(const TKonto&, const TKonto&) = default;
};

struct TAbo {
    QString Name; // unique among subscriptions
    QUrl Adresse; // http(s); webcal:// is stored as https://
    std::string Ordner; // the read-only collection folder
    friend bool operator==(const TAbo&, const TAbo&) = default;
};

struct TKonten {
    std::vector<TKonto> Konten;
    std::vector<TAbo> Abos;
    friend bool operator==(const TKonten&, const TKonten&) = default;

    [[nodiscard]] const TKonto* Konto(const QString& Name) const;
    [[nodiscard]] const TAbo* Abo(const QString& Name) const;
    // Every folder an account or a subscription syncs into.
    [[nodiscard]] bool OrdnerVergeben(const std::string& Ordner) const;
};

// $XDG_CONFIG_HOME/kalender/konten.ini.
[[nodiscard]] std::filesystem::path KontenPfad();

// Reads the file. A missing file: nothing, true. A damaged one: what is
// good is read (a section with a bad line or without its address is left
// out as a whole), false, and one German Meldung naming the file and the
// first bad line.
bool KontenLesen(const std::filesystem::path& Pfad, TKonten& Konten, QString& Meldung);

// Writes the file atomically (QSaveFile; its folder made). When the file
// there is damaged, it is first kept beside as "konten.ini.defekt" (".2",
// ".3" … when taken) and Hinweis says so; it is never silently replaced.
// False with a German Meldung when nothing was written.
bool KontenSchreiben(const std::filesystem::path& Pfad, const TKonten& Konten, QString& Meldung, QString& Hinweis);

// A name the file can hold (not empty, no control character, no leading or
// trailing blank); else the German reason.
[[nodiscard]] QString NamensFehler(const QString& Name);
