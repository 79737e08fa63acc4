// The store's memory of each file of a collection as last read (one TDatei
// per file): its version, UIDs and instances, with what is taken lazily from
// the index (rows unpacked when a query first needs them), a series' months
// around today (Vorrat) and the window of its expansion kept for repeated
// queries. Derived from the files and rebuilt from them at any time. For the
// sources of termine/ only.
#pragma once

#include "AtomareDatei.h"
#include "KalenderDatei.h"
#include "VdirOrdner.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace detail {

// The months around today whose instances of each series the index keeps
// (TDatei::Vorrat): the window's first look (the day, its month, the
// reminders due) is answered without parsing the series' files.
constexpr int VorratMonateVorher = 2; // months before the current one
constexpr int VorratMonateNachher = 3; // months after the current one

// One file of a collection as last read.
struct TDatei {
    TVersion Version;
    std::optional<TLesefehler> Fehler;
    // The UIDs in the file; from the index, its "U" rows (UidZeilen) until asked for (UidsVon).
    mutable std::vector<std::string> Uids;
    mutable std::string_view UidZeilen;
    // Instances of appointments that do not repeat (Sammlung, Datei set).
    // Taken from the index, they stay its rows (Zeilen, checked when read)
    // until a query's span meets Frueheste..Spaeteste.
    mutable std::vector<TInstanz> Einzeln;
    // "I" and "A" rows of the index text, not yet in Einzeln (or, for a series, in VorratInstanzen)
    mutable std::string_view Zeilen;
    TInstant Frueheste = TInstant::max(); // earliest Beginn of these instances
    TInstant Spaeteste = TInstant::min(); // latest Ende
    bool Wiederholt = false;
    // A series' file, parsed; one taken from the index is parsed when a query
    // needs more than its Vorrat (SerieVon).
    mutable std::shared_ptr<const TKalenderDatei> Geparst;
    mutable bool Unlesbar = false; // that parse failed (the file changed since): the next look reads it
    std::chrono::seconds Vorlauf { 0 }; // farthest reminder from its start
    // A series' instances over the months around today (VorratSpanne), kept in
    // the index: queries inside Vorrat take them without the file.
    std::optional<TSpanne> Vorrat;
    mutable std::vector<TInstanz> VorratInstanzen;
    std::optional<TSpanne> VorratVersucht; // the span expanded for Vorrat last (cut: no Vorrat)
    // Expansion of the series kept for queries inside Fenster.
    mutable std::optional<TSpanne> Fenster;
    mutable std::vector<TInstanz> FensterInstanzen;
    mutable int Abfragen = 0; // queries that expanded this series
};

// A folder's time that no folder has: files are left to read (TTerminSpeicher::LeseHappen).
constexpr std::int64_t NochZuLesen = -3;

// One collection as last read.
struct TOrdner {
    TSammlung Info;
    std::int64_t MtimeNs = -1; // -1: not looked at yet; NochZuLesen
    std::map<std::string, TDatei> Dateien;
};

// Which instances a query takes (empty: all).
using TPasst = std::function<bool(const TInstanz&)>;

// Reads one file into its entry.
[[nodiscard]] TDatei DateiEinlesen(const std::filesystem::path& Pfad, const std::string& Sammlung, const std::string& Name);

// The span of TDatei::Vorrat on Heute: from the first of the month
// VorratMonateVorher before to the first of the month after the last kept one.
[[nodiscard]] TSpanne VorratSpanne(std::chrono::sys_days Heute);
// A series' Vorrat over Spanne, expanded from its file unless it holds it
// already (or was tried on this span); true when anything was expanded.
bool VorratFuellen(TDatei& D, const TSpanne& Spanne, const std::filesystem::path& Wurzel, const std::string& Sammlung,
    const std::string& Datei);

// Appends the instances of one file that overlap Spanne and Passt accepts,
// while Uebrig (counting down across files) lasts.
void DateiSammeln(const TDatei& D, const std::filesystem::path& Wurzel, const std::string& Sammlung,
    const std::string& Datei, const TSpanne& Spanne, const TPasst& Passt, TAbfrage& A, std::size_t& Uebrig);

} // namespace detail
