// The state of a TTerminSpeicher, shared by the sources of the store
// (TerminSpeicher.cpp, ImportExport.cpp). For the sources of termine/ only.
#pragma once

#include "DateiCache.h"
#include "TerminSpeicher.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct TTerminSpeicher::TImpl {
    explicit TImpl(TSpeicherOrte O)
        : Orte(std::move(O))
        , Vdir(Orte.Wurzel)
    {
    }

    TSpeicherOrte Orte;
    TVdirOrdner Vdir;
    std::map<std::string, detail::TOrdner> Ordner; // by folder name
    std::vector<TDateiFehler> Fehler;
    // Every file as the queries visit them (by collection, then name), with
    // the bounds of its single instances (a series: all time): one array to
    // read instead of the maps. Made by Verzeichnen after every change.
    struct TSammelEintrag {
        TInstant Frueheste;
        TInstant Spaeteste;
        const std::string* Sammlung;
        const std::string* Name;
        const detail::TDatei* Datei;
    };
    std::vector<TSammelEintrag> Sammelliste;
    // uid -> collection, file; made when first asked after a change (Verzeichnen)
    mutable std::unordered_map<std::string, std::pair<std::string, std::string>> UidOrt;
    mutable bool UidOrtAktuell = false;
    std::uint64_t Generation = 0;
    bool IndexGelesen = false;
    bool IndexVeraltet = false; // the index file does not describe the files: write it at the next Aktualisieren
    // What the index file held: collection -> file -> entry.
    std::map<std::string, std::map<std::string, detail::TDatei>> AusIndex;
    std::map<std::string, std::int64_t> IndexOrdnerZeit; // collection -> its folder's time when the index was written
    std::string IndexText; // as read; the rows of TDatei::Zeilen point into it
    // At most this many new or changed files are read by one look (0: all);
    // a folder with more is read on at the next look (Rest).
    std::size_t Happen = 0;
    std::size_t HappenGelesen = 0; // by the look under way
    bool Rest = false; // the last look left files to read
    [[nodiscard]] bool HappenVoll() const { return Happen > 0 && HappenGelesen >= Happen; }

    void IndexLesen();
    void IndexSchreiben() const;
    void Verzeichnen();
    // The collection and file of an appointment: in the collection Sammlung
    // (a folder name), or, when empty, the writable one where a read-only
    // one holds the same UID too.
    std::optional<std::pair<std::string, std::string>> OrtVon(std::string_view Uid, std::string_view Sammlung = {}) const;
    // The file of the collection Sammlung that holds Uid, or nullptr.
    const std::string* DateiIn(const detail::TOrdner& O, std::string_view Uid) const;
    bool OrdnerLesen(const std::string& Name, detail::TOrdner& O);
    void DateiNeuLesen(const std::string& Sammlung, const std::string& Datei);
    // After files of the collection O were written or removed: its folder's
    // time, the index to write, the queries' list, the generation.
    void Nachgeschrieben(detail::TOrdner& O, const std::string& Sammlung);
    std::optional<std::string> ZielSammlung(std::string_view Name, std::string& Meldung);
    // A refusal when Sammlung is read-only (Meldung empty when it is not).
    [[nodiscard]] TSchreibergebnis NurLesenFehler(const std::string& Sammlung) const;
    TSchreibergebnis Umschreiben(std::string_view Uid, std::string_view Sammlung, const TVersion& Gelesen,
        const std::function<bool(TKalenderDatei&, std::string&)>& Aenderung);
    // Each series' Vorrat over the months around today, expanded where it
    // does not hold them; the index is written anew when one was.
    void VorratAnlegen();
    // The instances of Spanne (of one collection, or all), sorted; with
    // Passt, only those it accepts, tested before they are copied.
    void Sammeln(const TSpanne& Spanne, std::string_view Sammlung, TAbfrage& A, const detail::TPasst& Passt = {}) const;
};
