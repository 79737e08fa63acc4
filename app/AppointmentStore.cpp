#include "AppointmentStore.h"

#include "AfterFirstPaint.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

TAppointmentStore::TAppointmentStore(const TSpeicherOrte& Orte, QObject* Parent)
    : QObject(Parent)
    , FOrte(Orte)
    , FSpeicher(std::make_unique<TTerminSpeicher>(Orte))
    , FRoot(QString::fromStdString(Orte.Wurzel.string()))
{
    // Quick from the index for the first paint; every file looked at right
    // after it. Without an index (a first start after a sync, a cleared
    // cache) the first look reads one bite of files and the rest follows
    // after the first paint, in bites, so years of files do not hold it up.
    FSpeicher->LeseHappen(FirstBite);
    FSpeicher->Aktualisieren(false);
    FSpeicher->LeseHappen(ReadBite);
    FToldGeneration = FSpeicher->Generation();

    FWatcher = new QFileSystemWatcher(this);
    FSettle = new QTimer(this);
    FSettle->setSingleShot(true);
    FSettle->setInterval(150); // a writer's temporary file and its rename come as one change
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, FSettle, qOverload<>(&QTimer::start));
    connect(FWatcher, &QFileSystemWatcher::fileChanged, FSettle, qOverload<>(&QTimer::start));
    connect(FSettle, &QTimer::timeout, this, [this] { Look(true); });
    FTimer = new QTimer(this);
    FTimer->setInterval(RefreshMs);
    connect(FTimer, &QTimer::timeout, this, [this] { Look(false); });
}

TAppointmentStore::~TAppointmentStore() = default;

void TAppointmentStore::StartLooking(QWidget& Window)
{
    FTimer->start();
    AfterFirstPaint(Window, *this, [this] { Look(true); });
    WatchFolders();
}

void TAppointmentStore::WatchFolders()
{
    QStringList folders;
    if (QFileInfo(FRoot).isDir())
        folders << FRoot;
    for (const TSammlung& sammlung : FSpeicher->Sammlungen())
        folders << FRoot + QLatin1Char('/') + QString::fromStdString(sammlung.Ordner);
    const QStringList watched = FWatcher->directories();
    for (const QString& folder : std::as_const(folders))
        if (!watched.contains(folder) && QFileInfo(folder).isDir())
            FWatcher->addPath(folder);
}

void TAppointmentStore::WatchFiles(const QStringList& Files)
{
    QStringList gone;
    for (const QString& file : FWatcher->files())
        if (!Files.contains(file))
            gone << file;
    if (!gone.isEmpty())
        FWatcher->removePaths(gone);
    const QStringList watched = FWatcher->files();
    for (const QString& file : Files)
        if (!watched.contains(file))
            FWatcher->addPath(file);
}

void TAppointmentStore::Tell(TSource Source)
{
    FToldGeneration = FSpeicher->Generation();
    emit Changed(Source);
}

void TAppointmentStore::Look(bool Gruendlich, TSource Source)
{
    FSpeicher->Aktualisieren(Gruendlich);
    if (FSpeicher->Generation() != FToldGeneration)
        Tell(Source);
    WatchFolders();
    // Thousands of files at once (a sync's first download): read in bites,
    // the window's events between them.
    if (!FSpeicher->AllesGelesen() && !FReadOn) {
        FReadOn = true;
        QTimer::singleShot(0, this, [this] {
            FReadOn = false;
            Look(false);
        });
    }
}

void TAppointmentStore::Wrote()
{
    Tell(TSource::Window);
}

void TAppointmentStore::ReadEverything()
{
    if (FSpeicher->AllesGelesen())
        return;
    FSpeicher->LeseHappen(0);
    Look(true);
    FSpeicher->LeseHappen(ReadBite);
}
