// What the window and the command line call: make the local collection of a
// server calendar, sync an account's calendars in the calling thread (the
// command line), or in a thread of its own with the answer in the caller's
// thread (the window: its thread never waits on the network).
//
// Passwords come from the caller (the Secret Service, a password file, the
// terminal); nothing here stores one.
#pragma once

#include "Abo.h"
#include "CalDavKonto.h"
#include "DavKlient.h"
#include "SammlungsSync.h"
#include "TerminSpeicher.h"

#include <QList>
#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// Makes a store collection for a calendar of the server or a feed: its
// folder named after the display name (lower case, letters, digits and "-",
// at most MaxOrdnerBasis characters; "-2", "-3" when taken), with the display
// name kept whole and the colour. OhneStandard: never the default
// collection's folder (a feed: read-only, it would take the place where new
// appointments go). Ordner: the folder made.
inline constexpr std::size_t MaxOrdnerBasis = 48;
bool SammlungFuerKalender(TTerminSpeicher& Speicher, const TKalenderInfo& Kalender, std::string& Ordner,
    std::string& Meldung, bool OhneStandard = false);

// Syncs each pair of one account, one after the other, with a store of its
// own (a store belongs to one thread). Needs a QCoreApplication. Abbrechen:
// checked between items; a stopped run goes on from there next time.
// Holds the account's lock (SyncSperre.h) for the whole run: while another
// process or thread syncs the account, it waits up to WartenMs (the window:
// 0, it skips the run; the command line waits), calling Wartet once when the
// wait begins. Not taken: one report, not Ok, with the German message, for
// all the account's collections; Uebersprungen when another run held it.
// A calendar the server has no more (KalenderWeg) is told once: later runs
// give its report SchonGemeldet and no Meldungen, until a run of it goes
// through again (remembered beside the lock, konto-<hash>.weg).
// LaufMs: the whole run's deadline; a run that needs longer stops (the next goes on from there).
inline constexpr int LaufFristMs = 60 * 60 * 1000;
std::vector<TSyncBericht> KontoSynchronisieren(const TZugang& Zugang, const TSpeicherOrte& Orte,
    const std::vector<TSyncAuftrag>& Auftraege, const std::atomic<bool>* Abbrechen = nullptr, int WartenMs = 0,
    const std::function<void()>& Wartet = {}, int LaufMs = LaufFristMs);

// The subscriptions refreshed one after the other (AboAbrufen) with a
// store of its own. Abbrechen: checked between them, and drops the request
// under way.
std::vector<TAboBericht> AbosAktualisieren(
    const std::vector<TAbo>& Abos, const TSpeicherOrte& Orte, const std::atomic<bool>* Abbrechen = nullptr);

// KontoSynchronisieren or AbosAktualisieren on a worker thread. Fertig and
// AbosFertig come in the thread that made the object. One run at a time;
// the destructor stops a run and waits.
class TSyncDienst : public QObject {
    Q_OBJECT
public:
    explicit TSyncDienst(QObject* Eltern = nullptr);
    ~TSyncDienst() override;
    Q_DISABLE_COPY(TSyncDienst)

    // False while a run is going on.
    bool Starten(const TZugang& Zugang, const TSpeicherOrte& Orte, const std::vector<TSyncAuftrag>& Auftraege);
    bool AbosStarten(const std::vector<TAbo>& Abos, const TSpeicherOrte& Orte);
    void Abbrechen();
    [[nodiscard]] bool Laeuft() const;

signals:
    void Fertig(const std::vector<TSyncBericht>& Berichte);
    void AbosFertig(const std::vector<TAboBericht>& Berichte);

private:
    bool Laufen(std::function<void()> Arbeit, std::function<void()> Danach);
    std::unique_ptr<QThread> FFaden;
    std::atomic<bool> FAbbrechen { false };
    std::vector<TSyncBericht> FBerichte;
    std::vector<TAboBericht> FAboBerichte;
};
