// What the sync knew of a collection at the end of its last run: for every
// item the local file name, the server's href and ETag, the local file's
// version and a key of its content; and the server's sync token. One JSON file per synced collection
// under $XDG_STATE_HOME/kalender/sync/ (default ~/.local/state), written
// atomically. It is derived state: a missing or damaged file means "nothing
// known", and the next run compares both sides in full (nothing is lost, an
// item equal on both sides is simply recorded again).
//
// Beside it, in "<name>.basis/", the content of each item as both sides had
// it after the last run: the common base a merge needs when both sides
// changed the item. Each file is written atomically (not flushed on its own:
// a base whose key is not the status' key is not used, the item is then
// handled as without a base).
#pragma once

#include "AtomareDatei.h"

#include <filesystem>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct TStatusEintrag {
    std::string Datei; // file name in the collection folder ("x.ics")
    std::string Href; // path on the server ("/anna/termine/x.ics"), as the server wrote it
    std::string Etag; // as the server sent it, quotes included; empty when it sent none
    TVersion Version; // of the local file after the last sync
    std::string Inhalt; // InhaltsSchluessel of the item after the last sync; empty: not known
    friend bool operator==(const TStatusEintrag&, const TStatusEintrag&) = default;
};

struct TSyncStatus {
    std::string Url; // the collection's address on the server; another address: nothing known
    std::string Token; // the server's sync token (RFC 6578), empty when none
    std::map<std::string, TStatusEintrag> Eintraege; // by Datei
    // Local versions the server refused (403 read-only, 507 full): kept here,
    // marked, and not sent again until the file changes.
    std::map<std::string, TVersion> Abgelehnt; // by Datei
    // The server refused sync-collection (RFC 6578): until then (seconds since 1970) it is not asked
    // again, the listing goes by PROPFIND at once; 0 when it never refused.
    std::int64_t OhneSyncCollectionBis = 0;
    friend bool operator==(const TSyncStatus&, const TSyncStatus&) = default;
};

// What an item means, as a short key: equal for two texts with the same
// content in other bytes (NormalerInhalt), a SHA-256 in hex. Empty when Text
// is no iCalendar object.
[[nodiscard]] std::string InhaltsSchluessel(std::string_view Text);

// The common base of an item (see above): written, read (nullopt when there
// is none or it is not the one with the key Inhalt), removed.
bool BasisSchreiben(const std::filesystem::path& StatusDatei, const std::string& Datei, std::string_view Text);
[[nodiscard]] std::optional<std::string> BasisLesen(
    const std::filesystem::path& StatusDatei, const std::string& Datei, const std::string& Inhalt);
void BasisEntfernen(const std::filesystem::path& StatusDatei, const std::string& Datei);
// Removes a status with the bases beside it (an account or collection no longer synced).
void StatusEntfernen(const std::filesystem::path& StatusDatei);

// $XDG_STATE_HOME/kalender/sync/<Sammlung>.json; Sammlung is the store's folder name.
// A name longer than the file system takes beside a ".json" and a temporary
// ending (a folder made before names were bounded): its first 64 bytes and a
// hash of the whole.
[[nodiscard]] std::filesystem::path StatusPfad(std::string_view Sammlung);
// The file name (without ".json") StatusPfad uses for Sammlung.
[[nodiscard]] std::string StatusName(std::string_view Sammlung);

// Reads a status. A missing file gives an empty status and true. A damaged
// one (not JSON, another format, an entry without href or with an unsafe
// file name) gives an empty status, false and a German Meldung; the damaged
// file is moved aside to "<name>.defekt" so the next write does not hide it.
bool StatusLesen(const std::filesystem::path& Pfad, TSyncStatus& Status, std::string& Meldung);
// Whether a status can be written there (its folder made, a file beside it
// created and removed again): a run checks this before it changes anything,
// for without its status the next run would take its work for conflicts.
// False with a German Meldung.
bool StatusSchreibbar(const std::filesystem::path& Pfad, std::string& Meldung);
// Writes the status atomically (beside, flushed, renamed), making its folder.
bool StatusSchreiben(const std::filesystem::path& Pfad, const TSyncStatus& Status, std::string& Meldung);
