// Subscriptions to calendar feeds (Konten.h): one iCalendar file at an
// http(s) address (webcal:// is https://), such as a state's school holidays
// or a club's fixtures, mirrored into a read-only collection of the store,
// one file per UID. Fetched with If-None-Match / If-Modified-Since: a 304
// changes nothing. Nothing inside an event (ATTACH, URL) is fetched.
//
// What the refresh knows (the feed's ETag and Last-Modified, the files it
// wrote with their versions) is in $XDG_STATE_HOME/kalender/sync/abo/
// <folder>.json; damaged or missing, the feed is fetched in full and
// compared file by file. A file of the collection that the refresh did not
// write, or that changed since it wrote it, is left alone and reported.
#pragma once

#include "DavKlient.h"
#include "Konten.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

class TTerminSpeicher;

// A feed is one iCalendar file: no larger than the store reads one
// (MaxDateiBytes, 20 MB); the download stops the moment it passes this.
inline constexpr qint64 AboMaxBytes = 20LL * 1024 * 1024;
// One fetch of a feed in all, however steadily it trickles: 20 MB at 1 Mbit/s takes under 3 minutes.
inline constexpr int AboFristMs = 5 * 60 * 1000;

struct TAboBericht {
    std::string Sammlung;
    bool Ok = false; // fetched (or 304) and every file written
    bool Unveraendert = false; // the server said 304, or the feed's events were all as here
    int Neu = 0;
    int Geaendert = 0;
    int Geloescht = 0;
    int Unlesbar = 0; // events of the feed that could not be read (left out)
    std::vector<std::string> Meldungen; // German
};

// The address of a feed as typed: "webcal://" and "webcals://" become
// "https://"; "https://" as is, and assumed in front of a bare host
// ("example.org/ferien.ics", as for accounts: MitSchema); "http://" only for
// this computer (as for accounts). Empty with a German Meldung otherwise.
[[nodiscard]] QUrl AboAdresse(const QString& Eingabe, QString& Meldung);

// $XDG_STATE_HOME/kalender/sync/abo/<Ordner>.json.
[[nodiscard]] std::filesystem::path AboStatusPfad(const std::string& Ordner);

// The feed's own name (X-WR-CALNAME), fetched once: for `abo hinzufuegen`
// without a name. Also checks that the address gives an iCalendar file:
// false with a German Meldung when not.
// ZeitlimitMs: without a byte; FristMs: in all.
bool AboPruefen(
    const QUrl& Adresse, QString& Name, QString& Meldung, int ZeitlimitMs = 120'000, int FristMs = AboFristMs);

// Fetches the feed (conditionally, from what the status file knows) and
// brings the collection Abo.Ordner to its content. Needs a QCoreApplication;
// waits in the calling thread (the window: TSyncDienst::AbosStarten).
// Abbrechen: another thread's flag that drops the request under way.
TAboBericht AboAbrufen(const TAbo& Abo, TTerminSpeicher& Speicher, std::filesystem::path StatusDatei = {},
    int ZeitlimitMs = 120'000, const std::atomic<bool>* Abbrechen = nullptr, int FristMs = AboFristMs);
