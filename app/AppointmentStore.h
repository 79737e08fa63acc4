// The window's appointments: the one store (termine/TerminSpeicher.h) under
// the user's folder that the day's list, the grid's markers, the search, the
// editor, the reminders and the sync take, and the one loop that looks at
// the disk for what other programs changed. None of them reaches through
// another; each follows Changed.
//
// Live: changes other programs make on disk (the command line, khal, a sync)
// show within a second or so: a timer looks at the folders' times every
// RefreshMs (files added, replaced or removed: what khal, vdirsyncer and the
// store itself do), a watcher on the folders answers sooner, and a watcher on
// the files of the day shown (WatchFiles) sees them rewritten in place (an
// editor). A file of another day rewritten in place shows at the next change
// of its folder, or at a thorough look (Look(true)): looking at every file's
// version takes a quarter of a second for 10,000 files, too long for a timer.
//
// Years of files without an index are read in bites (ReadBite) with the
// window's events between them: the first look before the first paint
// reads FirstBite files, the rest follows after it.
#pragma once

#include "TerminSpeicher.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <memory>

class QFileSystemWatcher;
class QTimer;
class QWidget;

class TAppointmentStore : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAppointmentStore)

public:
    // Who changed what the store shows.
    enum class TSource {
        Window, // this window wrote it (the entry field, the editor, a deletion, an import)
        Disk, // seen on disk: another program, or the window's own sync before it said so
        Sync, // what a sync run of this window wrote, read after the run
    };
    Q_ENUM(TSource)

    // How often the folders' times are looked at, in milliseconds.
    static constexpr int RefreshMs = 1000;
    // How many new or changed files one look reads (TTerminSpeicher::LeseHappen):
    // about 10 ms, so the window answers while a sync writes thousands.
    static constexpr std::size_t ReadBite = 150;
    // Files the first look reads before the first paint where there is no
    // index: a small folder whole, of years of files the rest after the paint.
    static constexpr std::size_t FirstBite = 20;

    // The store at Orte, read once from its index (or a first bite of files).
    explicit TAppointmentStore(const TSpeicherOrte& Orte, QObject* Parent = nullptr);
    ~TAppointmentStore() override;

    [[nodiscard]] TTerminSpeicher& Speicher() const { return *FSpeicher; }
    [[nodiscard]] const TSpeicherOrte& Orte() const { return FOrte; }
    // The store's folder, as the watcher and the list name files.
    [[nodiscard]] const QString& Root() const { return FRoot; }

    // Starts the looks: one thorough look right after Window's first paint,
    // then every RefreshMs and whenever the watcher sees a change.
    void StartLooking(QWidget& Window);
    // Looks at the folders again (Gruendlich: every file's version, else only
    // folders whose time changed); what changed is told with Source.
    void Look(bool Gruendlich, TSource Source = TSource::Disk);
    // The window wrote through Speicher(): tells everyone at once.
    void Wrote();
    // Reads every file not read yet: for a printed sheet, which must hold
    // every appointment.
    void ReadEverything();
    // Watches these files for changes in place (the files of the day shown),
    // and no others.
    void WatchFiles(const QStringList& Files);

signals:
    // The store shows a new generation.
    void Changed(TAppointmentStore::TSource Source);

private:
    // Watches the store's folder and each collection's.
    void WatchFolders();
    void Tell(TSource Source);

    TSpeicherOrte FOrte;
    std::unique_ptr<TTerminSpeicher> FSpeicher;
    QString FRoot;
    std::uint64_t FToldGeneration = 0; // the generation the others were told of
    bool FReadOn = false; // a look to read on is due (the store reads in bites)
    QFileSystemWatcher* FWatcher = nullptr; // owned by this
    QTimer* FTimer = nullptr; // the look at the folders' times
    QTimer* FSettle = nullptr; // a thorough look shortly after the watcher's signal
};
