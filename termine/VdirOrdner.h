// The folder of the store in the vdir format that khal and vdirsyncer read
// and write: Wurzel/<collection>/<name>.ics, one UID per file, with the
// collection's "displayname" and "color" files and, for a subscription, its
// read-only mark. Here the folders and files as they are: the collections,
// the list of a collection's files with their versions, and the writes and
// deletes conditioned on a version that the store and the sync make. What the
// files mean is the store's (TerminSpeicher.h); nothing here parses one.
#pragma once

#include "AtomareDatei.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The file in a collection folder that makes it read-only (a calendar
// subscription: the sync writes it, nothing else): its presence counts.
inline constexpr std::string_view NurLesenMarke = "nur-lesen";

struct TSammlung {
    std::string Ordner; // folder name
    std::string Anzeigename; // "displayname" file, else the folder name
    std::string Farbe; // "color" file ("#rrggbb"), may be empty
    // The folder holds NurLesenMarke: new, change, delete and import refuse
    // to write there; the file calls of the sync (Datei…) do not ask.
    bool NurLesen = false;
};

// The answer of a write.
struct TSchreibergebnis {
    bool Ok = false;
    bool Konflikt = false; // the file changed since it was read: read again
    std::string Meldung; // German, when not Ok
    std::string Uid;
    std::string Sammlung;
    std::string Datei;
    TVersion Version; // of the file written
};

// A file of a collection with its version, for the sync.
struct TDateiStand {
    std::string Datei;
    TVersion Version;
};

// One file to write in a batch (TTerminSpeicher::DateienSchreiben).
struct TDateiAuftrag {
    std::string Datei;
    std::string Text;
    std::optional<TVersion> Erwartet; // nullopt: must not exist yet
};

class TVdirOrdner {
public:
    explicit TVdirOrdner(std::filesystem::path Wurzel);

    [[nodiscard]] const std::filesystem::path& Wurzel() const { return FWurzel; }

    // The collection folders (not hidden), in the order the file system lists them.
    [[nodiscard]] std::vector<std::string> SammlungsOrdner() const;
    // A collection's display name, colour and read-only mark, from its folder.
    [[nodiscard]] TSammlung SammlungLesen(const std::string& Ordner) const;
    // The modification time of a collection's folder in nanoseconds since
    // 1970; -1 when there is none.
    [[nodiscard]] std::int64_t OrdnerZeit(std::string_view Sammlung) const;
    // The appointment files of a collection by name, each with its version
    // (one stat each); temporary files of a writer killed meanwhile are removed.
    [[nodiscard]] std::vector<std::pair<std::string, TVersion>> DateienAuflisten(const std::string& Sammlung) const;

    // One file as it is (at most MaxDateiBytes).
    bool Lesen(std::string_view Sammlung, std::string_view Datei, std::string& Text, TVersion& Version,
        std::string& Meldung) const;
    // Writes a file whole, when it still has the version Erwartet (nullopt:
    // when there is none); Konflikt when it has another. Uid stays empty.
    [[nodiscard]] TSchreibergebnis Schreiben(std::string_view Sammlung, std::string_view Datei, std::string_view Text,
        const std::optional<TVersion>& Erwartet) const;
    // Removes a file when it still has the version Erwartet.
    [[nodiscard]] TSchreibergebnis Loeschen(std::string_view Sammlung, std::string_view Datei, const TVersion& Erwartet) const;
    // Many files of one collection, each as Schreiben, with one flush of the
    // file system for all and one of the folder's entries. One result per
    // order, in order.
    [[nodiscard]] std::vector<TSchreibergebnis> VieleSchreiben(
        std::string_view Sammlung, const std::vector<TDateiAuftrag>& Auftraege) const;

    // Makes a collection folder with its display name, colour and, when
    // NurLesen, its NurLesenMarke.
    bool SammlungAnlegen(const TSammlung& Sammlung, std::string& Meldung) const;
    // Removes the files Dateien (each only in its version), displayname,
    // color, NurLesenMarke, then the folder when nothing else is in it.
    // False and Meldung (the first problem) when anything stays.
    bool SammlungEntfernen(const std::string& Sammlung, const std::vector<TDateiStand>& Dateien, std::string& Meldung) const;

    // The file name for a UID: the UID itself when it is a safe name, else a hash of it.
    [[nodiscard]] static std::string DateinameFuer(std::string_view Uid);
    // An appointment's file: "<name>.ics", not hidden.
    [[nodiscard]] static bool IstTermindatei(std::string_view Name);

private:
    std::filesystem::path FWurzel;
};
