// The two-way sync of one store collection with one calendar collection on
// a CalDAV server (RFC 4791, RFC 6578). Runs in the calling thread and waits
// for the network there: the window calls it from a worker thread, the
// command line directly; either needs a QCoreApplication. It changes and
// reads appointments only through the store's file calls, each conditioned
// on the version it read, so a file changed meanwhile by the window, the
// command line or another program is never overwritten: that item waits for
// the next run.
//
// A run: list the server's items (sync-collection with the status' token;
// the first time with an empty token; PROPFIND and ETags where the server
// has no sync-collection), list the local files with their versions, decide
// every item with the table of SyncEntscheidung.h, fetch what is needed by
// calendar-multiget in batches (each batch written with one flush of the
// file system, TTerminSpeicher::DateienSchreiben), then upload (If-None-Match: * for new items,
// If-Match for changed ones), delete (If-Match), write locally. A 412 means
// the server's item changed: it is fetched and decided again. A refusal of
// the item (403 read-only, 507 full, another 4xx but 401, 404, 407, 408, 412,
// 429) on an upload leaves it local and marked (not sent again until it
// changes), with one line in the report. A local file the store cannot read
// is neither sent, replaced nor removed. The status is
// written every 50 actions (at most once a second) and at the end; the new sync token only when
// every change the server listed was handled.
//
// Before any decision is carried out, the guards: a side where none of the
// items the status knew is left (a folder emptied by a wrong rm or a disk
// not mounted, a server restored from an empty backup) would empty the
// other side too; a run that would delete more than half of a side holding
// MassenAb or more items deletes a mass the user may not have meant. Either
// way the run changes nothing in the collection (but for the few changes
// sent ahead, which delete nothing) and says so (TSyncBericht::Frage); only
// a run with LoeschenErlaubt goes through.
#pragma once

#include "DavKlient.h"

#include <QUrl>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

class TTerminSpeicher;

struct TSyncAuftrag {
    QUrl Kalender; // the calendar collection on the server
    std::string Sammlung; // the store's folder that mirrors it
    std::filesystem::path StatusDatei; // empty: StatusPfad(Sammlung)
    int Stapel = 100; // hrefs per calendar-multiget
    // The user confirmed the deletions the guards hold back (kalender-cli sync
    // --loeschen-erlauben, or the window's question answered yes).
    bool LoeschenErlaubt = false;
};

// A side of at least this many items is guarded against losing more than half of them in one run.
inline constexpr int MassenAb = 20;

struct TSyncBericht {
    std::string Sammlung;
    int Geholt = 0; // written here from the server (new or changed)
    int Gesendet = 0; // sent to the server (new or changed)
    int HierGeloescht = 0;
    int DortGeloescht = 0;
    std::vector<std::string> Konflikte; // German, one line per conflict (both kept)
    std::vector<std::string> Abgelehnt; // German, one line per item the server refused in this run
    int WeiterAbgelehnt = 0; // items refused earlier and unchanged since (still marked, no new line)
    int Unlesbar = 0; // local files the store cannot read, left alone (the store names them)
    std::vector<std::string> Meldungen; // German: why the run stopped early or skipped an item
    bool Abgewiesen = false; // the server refused the user name or password (401)
    bool Uebersprungen = false; // another run of the account held its lock: nothing done here (KontoSynchronisieren)
    bool KalenderWeg = false; // the server has the calendar no more (404, 410): nothing here changed
    // KalenderWeg told by an earlier run of the account already (KontoSynchronisieren): Meldungen empty.
    bool SchonGemeldet = false;
    // The guards held the collection's run back: so many items would have been
    // deleted here and on the server, and the question (German, "Alle 20 Termine
    // auf dem Server löschen?") whose yes lets them go (LoeschenErlaubt).
    // Frage empty: no guard held it.
    int ZurueckHier = 0;
    int ZurueckDort = 0;
    std::string Frage;
    bool Ok = false; // the run went through; false: Meldungen say why, the next run goes on from here
};

TSyncBericht SammlungSynchronisieren(TDavKlient& Klient, TTerminSpeicher& Speicher, const TSyncAuftrag& Auftrag,
    const std::atomic<bool>* Abbrechen = nullptr);
