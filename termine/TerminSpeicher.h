// The store of appointments: a vdir, the folder format khal and vdirsyncer
// use (VdirOrdner.h). Wurzel/<collection>/<name>.ics, one UID per file, with the
// collection's "displayname" and "color" files. The files are the truth; the
// index in the cache folder only spares parsing unchanged files (and, for a
// series, expanding the months around today) and is rebuilt when missing,
// stale, damaged or of another format.
//
// Every write states the version of the file it read and is refused when the
// file changed since (another program, a sync): the caller reads again and
// decides. A file that cannot be read is reported (TDateiFehler) and never
// rewritten or deleted by the operations on appointments.
//
// Not thread-safe: one store per thread (libical's zone cache is global too).
#pragma once

#include "AtomareDatei.h"
#include "KalenderDatei.h"
#include "Termin.h"
#include "VdirOrdner.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the store lives: $XDG_DATA_HOME/kalender/termine and
// $XDG_CACHE_HOME/kalender/termine.index (with the usual defaults under $HOME).
struct TSpeicherOrte {
    std::filesystem::path Wurzel;
    std::filesystem::path Index;
};
[[nodiscard]] TSpeicherOrte StandardOrte();

// The collection made by the first write into an empty store.
inline constexpr std::string_view StandardSammlungOrdner = "persoenlich";
inline constexpr std::string_view StandardSammlungName = "Persönlich";
inline constexpr std::string_view StandardSammlungFarbe = "#3465a4";

struct TDateiFehler {
    std::string Sammlung;
    std::string Datei;
    int Zeile = 0;
    std::string Grund; // German
};

// What the editor and `termin zeigen` get of one appointment.
struct TTerminEintrag {
    std::string Uid;
    std::string Sammlung;
    std::string Datei;
    TVersion Version; // of the file read; pass it to the write
    TTerminDaten Daten; // of the series (the master VEVENT)
    bool Wiederholt = false;
    bool Schreibbar = true; // false: libical dropped parts of it; Kalender does not rewrite it
    std::string Unlesbar; // then: "Zeile 7: „DTEND“ hat keinen lesbaren Wert: „morgen“"
};

// One day's count of instances, for the month grid.
struct TTagesZahl {
    std::chrono::sys_days Datum {};
    int Anzahl = 0;
    std::string Farbe; // of the collection of the day's first instance
};

// A reminder due, with its instance.
struct TFaelligeErinnerung {
    TErinnerung Erinnerung;
    TInstanz Instanz;
};

struct TImportBericht {
    int Neu = 0;
    int Geaendert = 0;
    int Unveraendert = 0;
    int Unlesbar = 0;
    std::vector<TLesefehler> Fehler; // the unreadable events (line of BEGIN:VEVENT) or the file's fault
    std::vector<std::string> Meldungen; // writes refused or failed
    bool Ok = false; // the file was read and every write done
};

class TTerminSpeicher {
public:
    explicit TTerminSpeicher(TSpeicherOrte Orte);
    ~TTerminSpeicher();
    TTerminSpeicher(const TTerminSpeicher&) = delete;
    TTerminSpeicher& operator=(const TTerminSpeicher&) = delete;

    // Looks at the folders again: new, changed and removed files (by
    // version) are read, the others kept or taken from the index. Gruendlich
    // = false only looks into folders whose modification time changed (a
    // file replaced by rename, added or removed; not one rewritten in place);
    // on the first look it takes a collection whose folder did not change
    // since the index was written from the index as it is, without a look at
    // each file (a quick start; a thorough look soon after checks them).
    // A series taken from the index answers the months around today from it
    // and is parsed when a query reaches beyond them; the thorough look
    // expands those months for the index where it does not hold them.
    // True when anything changed; then Generation() counts up.
    bool Aktualisieren(bool Gruendlich = true);
    [[nodiscard]] std::uint64_t Generation() const;
    // At most Dateien new or changed files read by one Aktualisieren (0, the
    // default: all), so that a window reading thousands of files a sync just
    // wrote does it in bites with its events between; AllesGelesen() is false
    // while files are left, and the next Aktualisieren, thorough or not,
    // reads on. The index is written only once everything is read.
    void LeseHappen(std::size_t Dateien);
    [[nodiscard]] bool AllesGelesen() const;

    [[nodiscard]] std::vector<TSammlung> Sammlungen() const;
    // The folder of a collection named by folder or display name; nullopt if none.
    [[nodiscard]] std::optional<std::string> SammlungFinden(std::string_view Name) const;
    [[nodiscard]] const std::vector<TDateiFehler>& Fehler() const;

    // Queries on what Aktualisieren read last. Sammlung: a folder name, or empty for all.
    [[nodiscard]] TAbfrage Instanzen(const TSpanne& Spanne, std::string_view Sammlung = {}) const;
    [[nodiscard]] TAbfrage Tag(std::chrono::sys_days Datum) const; // the German day
    [[nodiscard]] TAbfrage TagNr(int TagNummer) const; // a day number of platform/DayNumber.h
    // From Von, Tage days: how many instances touch each day (whole-day ones over several days on each).
    [[nodiscard]] std::vector<TTagesZahl> TageMitTerminen(std::chrono::sys_days Von, int Tage) const;
    // Instances in Spanne whose title, place or note contains Text (case-insensitive, also ÄÖÜ).
    [[nodiscard]] TAbfrage Suchen(std::string_view Text, const TSpanne& Spanne) const;
    // Reminders due inside Spanne, by due time.
    [[nodiscard]] std::vector<TFaelligeErinnerung> Erinnerungen(const TSpanne& Spanne) const;

    // An appointment is a collection and a UID: the same UID may be in
    // several collections (a calendar copied, a feed of one's own events).
    // The calls below take the collection as a folder name; empty, they take
    // the one holding the UID, a writable one before a read-only one (a feed
    // never shadows the user's own appointment), else the first by folder
    // name. Who must not guess asks SammlungenMit first.

    // The collections holding an appointment of this UID, the writable ones first.
    [[nodiscard]] std::vector<TSammlung> SammlungenMit(std::string_view Uid) const;

    // One appointment, read from its file now.
    [[nodiscard]] std::optional<TTerminEintrag> Finden(
        std::string_view Uid, std::string& Meldung, std::string_view Sammlung = {}) const;

    // Creates an appointment (the collection by folder or display name;
    // empty: the first one, made as "Persönlich" when there is none).
    TSchreibergebnis Neu(const TTerminDaten& Daten, std::string_view Sammlung = {});
    // Changes the series / one instance (TInstanz::RecurrenceId); Gelesen is TTerminEintrag::Version.
    TSchreibergebnis Aendern(
        std::string_view Uid, const TVersion& Gelesen, const TTerminDaten& Daten, std::string_view Sammlung = {});
    TSchreibergebnis AendernInstanz(std::string_view Uid, const TVersion& Gelesen, std::string_view RecurrenceId,
        const TTerminDaten& Daten, std::string_view Sammlung = {});
    // Moves the appointment's file (of the collection Von, see above), as it
    // is, into the collection Sammlung (folder or display name): written
    // there first, then removed here, so that a crash between leaves a copy,
    // never nothing. Refused when the file changed since Gelesen, the
    // collection is read-only or holds a file of that name; a failed removal
    // takes the copy back.
    TSchreibergebnis Verschieben(
        std::string_view Uid, const TVersion& Gelesen, std::string_view Sammlung, std::string_view Von = {});
    // Deletes the appointment's file / one instance (EXDATE).
    TSchreibergebnis Loeschen(std::string_view Uid, const TVersion& Gelesen, std::string_view Sammlung = {});
    TSchreibergebnis LoeschenInstanz(std::string_view Uid, const TVersion& Gelesen, std::string_view RecurrenceId,
        std::string_view Sammlung = {});

    // Files as they are, for the sync: the list with versions, one file's
    // text, and writes conditioned on the version (nullopt: must not exist yet).
    [[nodiscard]] std::vector<TDateiStand> Dateien(std::string_view Sammlung) const;
    bool DateiLesen(std::string_view Sammlung, std::string_view Datei, std::string& Text, TVersion& Version,
        std::string& Meldung) const;
    TSchreibergebnis DateiSchreiben(std::string_view Sammlung, std::string_view Datei, std::string_view Text,
        const std::optional<TVersion>& Erwartet);
    TSchreibergebnis DateiLoeschen(std::string_view Sammlung, std::string_view Datei, const TVersion& Erwartet);
    // Many files of one collection at once, each as DateiSchreiben (left
    // whole or new, never half, refused when its version changed), with one
    // flush of the file system for all instead of one per file: the first
    // download of a calendar. One result per order, in order.
    std::vector<TSchreibergebnis> DateienSchreiben(std::string_view Sammlung, const std::vector<TDateiAuftrag>& Auftraege);
    // Makes a collection folder with its display name, colour and, when
    // NurLesen, its NurLesenMarke.
    bool SammlungAnlegen(const TSammlung& Sammlung, std::string& Meldung);
    // Removes a collection: its appointment files (each only in the version
    // Aktualisieren last saw), displayname, color, NurLesenMarke, then the
    // folder. Anything else in it (a file changed meanwhile, another
    // program's file) stays, and so does the folder; false and Meldung then.
    bool SammlungEntfernen(std::string_view Sammlung, std::string& Meldung);

    // Imports an iCalendar text into a collection (as Neu): one file per UID;
    // an event already there is replaced only by a newer one (SEQUENCE, then
    // LAST-MODIFIED); unreadable events are counted with their lines.
    TImportBericht Importieren(std::string_view Text, std::string_view Sammlung = {});
    // The collection's appointments (empty: all), or those with an instance
    // in Spanne, as one iCalendar text; files that cannot be read are left out.
    [[nodiscard]] std::string Exportieren(std::string_view Sammlung, const std::optional<TSpanne>& Spanne) const;
    bool ExportierenNach(const std::filesystem::path& Ziel, std::string_view Sammlung,
        const std::optional<TSpanne>& Spanne, std::string& Meldung) const;

    // The file name for a UID: the UID itself when it is a safe name, else a hash of it.
    [[nodiscard]] static std::string DateinameFuer(std::string_view Uid);

private:
    struct TImpl;
    // The collection to write into, by folder or display name; when Sammlung
    // is empty, the first writable one, made as "Persönlich" when there is none.
    std::optional<std::string> ZielOderStandard(std::string_view Sammlung, std::string& Meldung);

    std::unique_ptr<TImpl> FImpl;
};
