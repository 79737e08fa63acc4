/*
 * Reads the settings and marks files and writes each back only when its content differs from what
 * was last known to be on disk. Load collects the usable entries and notes damage, and Start
 * records a first snapshot as the content on disk. From then on Touch starts a timer whose end
 * calls Flush, which compares a new snapshot and writes. The order is Load, then Start; before
 * Start, Touch and Flush write nothing.
 */
#include "KeptState.h"

#include "FileErrors.h"
#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>

namespace {

const QString SettingsName = QStringLiteral("kalender.ini");
const QString MarksName = QStringLiteral("markierte-tage.txt");

QString FolderText(const QString& Path)
{
    return QDir::toNativeSeparators(QFileInfo(Path).absolutePath());
}

// The folder of Path exists or is made; false with the reason when not.
bool MakeFolder(const QString& Path, QString& Reason)
{
    const QString folder = QFileInfo(Path).absolutePath();
    if (QDir().mkpath(folder))
        return true;
    Reason = QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(FolderText(Path));
    return false;
}

// The bytes of the file, or nothing when there is none or it cannot be read.
std::optional<QByteArray> ReadWhole(const QString& Path)
{
    // A missing file and an unreadable one give the same answer, and Load treats neither as
    // damage. An empty file gives an empty array, which still counts as present.
    QFile file(Path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

TKeptState::TKeptState(QString SettingsFile, QString MarksFile, QObject* Parent)
    : QObject(Parent)
    , FSettingsFile(std::move(SettingsFile))
    , FMarksFile(std::move(MarksFile))
{
    // One touch leads to one write; the next touch has to start the timer again.
    FTimer.setSingleShot(true);
    FTimer.setInterval(WriteDelayMs);
    connect(&FTimer, &QTimer::timeout, this, [this] { Flush(); });
}

TKeptState::~TKeptState() = default;

QString TKeptState::StandardSettingsFile()
{
    return QString::fromStdString(ProgramFolder(TXdgBase::Config).string()) + QLatin1Char('/') + SettingsName;
}

QString TKeptState::StandardMarksFile()
{
    return QString::fromStdString(ProgramFolder(TXdgBase::Data).string()) + QLatin1Char('/') + MarksName;
}

bool TKeptState::WriteAtomically(const QString& Path, const QByteArray& Content, QString& Reason)
{
    // QSaveFile does not make folders, so this has to come first.
    if (!MakeFolder(Path, Reason))
        return false;
    QSaveFile file(Path);
    // The bytes go to a temporary file that replaces the target only at commit, so a failure
    // leaves the old file whole. Comparing the size catches a short write.
    if (file.open(QIODevice::WriteOnly) && file.write(Content) == Content.size() && file.commit())
        return true;
    file.cancelWriting();
    Reason = QStringLiteral("Der Ordner „%1“ ist nicht beschreibbar.").arg(FolderText(Path));
    return false;
}

QByteArray TKeptState::IniText(const QMap<QString, QString>& Settings)
{
    // A value of letters, digits, '_', '-', '.' and inner blanks stands as it
    // is; any other is quoted, with '\\', '"' and line ends escaped, and a
    // leading '@' doubled (QSettings reads "@…" as a typed value).
    auto value = [](const QString& Value) {
        // The test for empty comes first because front and back need a character. Blanks at the
        // ends force quotes, as they would be lost in reading.
        bool plain = !Value.isEmpty() && !Value.front().isSpace() && !Value.back().isSpace();
        for (const QChar c : Value)
            plain = plain
                && (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('_') || c == QLatin1Char('-')
                    || c == QLatin1Char('.'));
        if (plain)
            return Value.toUtf8();
        QString quoted = Value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + Value : Value;
        // The backslash goes first; later it would double those the other steps add, turning a
        // line end's \n into \\n.
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""))
            .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
            .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
            .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
        return QByteArray("\"") + quoted.toUtf8() + QByteArray("\"");
    };
    QByteArray text;
    QString group;
    for (auto it = Settings.cbegin(); it != Settings.cend(); ++it) {
        // Only the first slash divides: "Kalender/Zeichenstil" becomes Zeichenstil under
        // [Kalender]. Without a slash the index is -1, the group is General, and mid(-1 + 1) below
        // keeps the whole key.
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        const QString itsGroup = slash < 0 ? QStringLiteral("General") : it.key().left(slash);
        // The map is sorted, so keys sharing a group before the slash stand together and get one
        // heading.
        if (text.isEmpty() || itsGroup != group) {
            if (!text.isEmpty())
                text += '\n';
            text += '[' + itsGroup.toUtf8() + "]\n";
            group = itsGroup;
        }
        text += it.key().mid(slash + 1).toUtf8() + '=' + value(it.value()) + '\n';
    }
    return text;
}

bool TKeptState::WriteSettings(const QString& Path, const QMap<QString, QString>& Settings, QString& Reason)
{
    return WriteAtomically(Path, IniText(Settings), Reason);
}

TKeptState::TLoaded TKeptState::Load(const TValidator& Valid)
{
    TLoaded loaded;
    QStringList damaged;
    auto keepDamaged = [&damaged](const QString& Path) {
        int error = 0;
        const auto kept = KeepDamagedAside(Path.toStdString(), { .Copy = true }, error);
        damaged << (kept
                ? QStringLiteral("Die Datei „%1“ war beschädigt. Gelesen wurde, was lesbar war; die Datei liegt "
                                 "unverändert daneben als „%2“.")
                      .arg(QDir::toNativeSeparators(Path), QDir::toNativeSeparators(QString::fromStdString(kept->string())))
                : QStringLiteral("Die Datei „%1“ war beschädigt. Gelesen wurde, was lesbar war.")
                      .arg(QDir::toNativeSeparators(Path)));
    };

    // The bytes serve only to show that the file is there and readable; QSettings parses it by
    // itself.
    if (const auto bytes = ReadWhole(FSettingsFile)) {
        const QSettings settings(FSettingsFile, QSettings::IniFormat);
        bool bad = settings.status() != QSettings::NoError;
        for (const QString& key : settings.allKeys()) {
            if (key.isEmpty()) {
                bad = true;
                continue;
            }
            const QVariant value = settings.value(key);
            // QSettings reads an unquoted comma as a list, so such a value is not a string and is
            // rejected. One bad entry does not stop the others from loading.
            if (value.typeId() == QMetaType::QString && Valid(key, value.toString()))
                loaded.Settings.insert(key, value.toString());
            else
                bad = true;
        }
        if (bad) {
            FSettingsBad = true;
            keepDamaged(FSettingsFile);
        }
    }
    if (const auto bytes = ReadWhole(FMarksFile)) {
        // The view points into bytes, which lives until the end of this block.
        TMarksFile file = ReadMarksFile(std::string_view(bytes->constData(), std::size_t(bytes->size())));
        loaded.MarkedDates = std::move(file.Dates);
        if (file.BadLines > 0) {
            FMarksBad = true;
            keepDamaged(FMarksFile);
        }
    }
    FDamaged = damaged.join(QStringLiteral("\n\n"));
    return loaded;
}

void TKeptState::Start()
{
    FStarted = true;
    if (!Snapshot)
        return;
    const TContent now = Snapshot();
    // A damaged file's content is not recorded as on disk, so the Flush that follows the Touch
    // below finds a difference and rewrites the file. For a missing file the present state is
    // recorded, so none is made until something changes.
    if (!FSettingsBad)
        FSettingsOnDisk = now.Settings;
    if (!FMarksBad)
        FMarksOnDisk = now.Marks;
    // Works only because FStarted was set above.
    if (FSettingsBad || FMarksBad)
        Touch();
    // Said once the window is up, without holding up the rewrite.
    if (!FDamaged.isEmpty())
        QTimer::singleShot(0, this, [this] {
            // Checked when the timer fires, as ShowMessage may be set or cleared in between.
            if (ShowMessage)
                ShowMessage(FDamaged);
        });
}

void TKeptState::Touch()
{
    // A running timer is not restarted, so steady changes cannot put off the write; it takes in
    // all that changed until then.
    if (FStarted && !FTimer.isActive())
        FTimer.start();
}

bool TKeptState::Flush(bool Quiet)
{
    // A direct call covers the pending touch as well, so the timer need not fire again.
    FTimer.stop();
    if (!FStarted || !Snapshot)
        return true;
    const TContent now = Snapshot();
    QString reason;
    bool ok = true;
    // A setting changed and changed back before the write compares equal, and nothing is written.
    // After a failure the old content stays recorded, so the next Flush tries again.
    if (FSettingsOnDisk != now.Settings) {
        if (WriteSettings(FSettingsFile, now.Settings, reason))
            FSettingsOnDisk = now.Settings;
        else
            ok = false;
    }
    if (FMarksOnDisk != now.Marks) {
        if (WriteAtomically(FMarksFile, QByteArray::fromStdString(now.Marks), reason))
            FMarksOnDisk = now.Marks;
        else
            ok = false;
    }
    if (!ok && Quiet)
        qWarning("%s", qPrintable(reason));
    // A quiet failure leaves FReported unset, so a later one that is not quiet is still shown to
    // the user.
    if (!ok && !FReported && !Quiet) {
        FReported = true; // before showing: a message box runs the event loop, and this timer with it
        if (ShowMessage)
            ShowMessage(reason
                + QStringLiteral(" Einstellungen und Markierungen können nicht gespeichert werden. Kalender "
                                 "arbeitet weiter, behält alles und versucht es bei jeder Änderung und beim Beenden "
                                 "erneut."));
    }
    return ok;
}
