// Files of the store: their version (size, modification time, inode) and a
// write that leaves the old or the new content, never half of it: a
// temporary file in the same folder (a hidden name not ending in ".ics", so
// no reader takes it for an appointment), flushed to disk, renamed over.
//
// The project's WriteFileAtomically (holidays/HolidayIcs.h) does the same for
// one file; this folder depends on platform/ only, and the store needs the
// version of what it wrote, a write that must not replace an existing file,
// and a batch that flushes many files at once (import).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What tells one state of a file from another: a write by another program
// changes at least one of them.
struct TVersion {
    std::uint64_t Groesse = 0;
    std::int64_t MtimeNs = 0; // modification time, nanoseconds since 1970
    std::uint64_t Inode = 0;
    friend bool operator==(const TVersion&, const TVersion&) = default;
};

// The version of a regular file; nullopt when there is none (or it is no regular file).
[[nodiscard]] std::optional<TVersion> VersionVon(const std::filesystem::path& Pfad);
// The same for the entry Name of an open folder (a descriptor of opendir/open).
[[nodiscard]] std::optional<TVersion> VersionVon(int Ordner, const char* Name);

// Reads a whole regular file (at most Grenze bytes, else false and Meldung)
// with the version of what was read.
bool DateiLesen(const std::filesystem::path& Pfad, std::size_t Grenze, std::string& Inhalt, TVersion& Version,
    std::string& Meldung);

// Makes the folder Pfad and each missing folder above it, each 0700 (only
// the user), whatever the umask; folders already there stay as they are.
// The files of the store and of the sync are written 0600 (Vorbereiten).
bool PrivaterOrdner(const std::filesystem::path& Pfad, std::error_code& Fehler);

// Makes a folder of the program's own (…/kalender under an XDG folder) and
// what is in it private where an older version left it open (made under
// umask 022: folders 0755, files 0644): takes the rights of group and others
// away, never adds one. Only folders and regular files of this user; a
// symbolic link is neither followed nor changed, so a folder the user put
// elsewhere by a link (Ordner itself one, or one inside) stays as it is.
// The number of folders and files changed (0: all private already, or Ordner
// missing); Fehler: the first one that could not be changed, if any.
int PrivatMachen(const std::filesystem::path& Ordner, std::string& Fehler);

// A written temporary file, not yet in place.
struct TVorbereitet {
    std::filesystem::path Temp;
    std::filesystem::path Ziel;
};

// Writes Inhalt to a temporary file beside Ziel (".<name>.<pid>.XXXXXX"); Flush: fsync it (else the
// caller syncs the file system once for a batch, see DateisystemSichern).
bool Vorbereiten(const std::filesystem::path& Ziel, std::string_view Inhalt, bool Flush, TVorbereitet& Datei,
    std::string& Meldung);
// Flushes every file of the file system that holds Ordner (syncfs).
void DateisystemSichern(const std::filesystem::path& Ordner);
// Puts the temporary file in place. Erwartet: the version Ziel must still
// have (nullopt: Ziel must not exist). A mismatch removes the temporary
// file, leaves Ziel as it is and gives false with a German Meldung. Neu is
// the version of the file written.
// OrdnerGleichSichern = false for a batch: the caller flushes the folder once after it (OrdnerEintraegeSichern).
bool Einsetzen(const TVorbereitet& Datei, const std::optional<TVersion>& Erwartet, TVersion& Neu, std::string& Meldung,
    bool OrdnerGleichSichern = true);
// Flushes a folder's entries (the renames into it) to disk.
void OrdnerEintraegeSichern(const std::filesystem::path& Ordner);
// Vorbereiten with Flush, then Einsetzen.
bool AtomarSchreiben(const std::filesystem::path& Ziel, std::string_view Inhalt, const std::optional<TVersion>& Erwartet,
    TVersion& Neu, std::string& Meldung);
// The same for a file whose earlier content does not matter (an export, the index).
bool AtomarErsetzen(const std::filesystem::path& Ziel, std::string_view Inhalt, std::string& Meldung);
// Removes Pfad if it still has version Erwartet.
bool Entfernen(const std::filesystem::path& Pfad, const TVersion& Erwartet, std::string& Meldung);

// A temporary file of this writer (".<name>.<pid>.XXXXXX") whose process is
// gone: killed between writing and renaming. Safe to remove.
[[nodiscard]] bool VerwaisteTempDatei(const std::filesystem::path& Pfad);

// The message for a file changed by someone else since it was read.
[[nodiscard]] std::string GeaendertMeldung(const std::filesystem::path& Pfad);
