// What the program keeps between runs, and where:
// - the settings, an INI file read through QSettings:
//   $XDG_CONFIG_HOME/kalender/kalender.ini (~/.config/kalender/kalender.ini);
// - the marked days, one ISO date per line (MarksFile.h):
//   $XDG_DATA_HOME/kalender/markierte-tage.txt (~/.local/share/kalender/…).
// Both are written atomically (a temporary file, flushed, then renamed over
// the old one), WriteDelayMs after the first of a burst of changes and at
// exit, and only when their content changed. A file that cannot be read
// completely is kept beside it as <name>.defekt, its good entries are used,
// and one message says so; a folder that cannot be written gives one message
// per session, and the window keeps everything until a later write succeeds.
#pragma once

#include "MarksFile.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TKeptState : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TKeptState)

public:
    // What is kept: the settings by key ("Gruppe/Name"), and the text of the
    // marks file.
    struct TContent {
        QMap<QString, QString> Settings;
        std::string Marks;
    };
    // What a start finds on disk: the settings that passed the check, and
    // the marked dates.
    struct TLoaded {
        QMap<QString, QString> Settings;
        std::vector<TYearMonthDay> MarkedDates;
    };
    using TValidator = std::function<bool(const QString& Key, const QString& Value)>;

    static constexpr int WriteDelayMs = 500; // a change reaches the disk within this, plus the write

    TKeptState(QString SettingsFile, QString MarksFile, QObject* Parent = nullptr);
    ~TKeptState() override;

    // The desktop's places (XDG), read when called.
    [[nodiscard]] static QString StandardSettingsFile();
    [[nodiscard]] static QString StandardMarksFile();
    [[nodiscard]] const QString& SettingsFile() const { return FSettingsFile; }
    [[nodiscard]] const QString& MarksFile() const { return FMarksFile; }

    // The current content, from the window.
    std::function<TContent()> Snapshot;
    // Shows a German message to the user.
    std::function<void(const QString&)> ShowMessage;

    // Reads both files. A setting with an unknown key or a value Valid
    // refuses, a file QSettings cannot parse, or a bad line of the marks file
    // makes the file bad: its good entries are returned, its bytes are kept
    // as <name>.defekt, and it is rewritten at the first write. Start then
    // shows one message that names every bad file.
    TLoaded Load(const TValidator& Valid);
    // From now on changes are written; what the window shows now counts as
    // being on disk (unless a file was bad).
    void Start();
    // Something may have changed: writes within WriteDelayMs.
    void Touch();
    // Writes what changed now. Quiet: no message (at exit). True when
    // everything is on disk.
    bool Flush(bool Quiet = false);

    // Content to Path: a temporary file in the same folder, flushed, renamed
    // over Path. False, with the folder named in Reason, when it fails; the
    // old file is then untouched.
    static bool WriteAtomically(const QString& Path, const QByteArray& Content, QString& Reason);
    // The settings as an INI file, written as WriteAtomically does. Not
    // through QSettings' own writer: it guards the file with a lock file that
    // a killed process leaves behind, and later writes then wait up to 30 s.
    static bool WriteSettings(const QString& Path, const QMap<QString, QString>& Settings, QString& Reason);
    // The INI text of the settings ("Gruppe/Name" keys of letters and digits)
    // as QSettings reads it: one [Gruppe] section each, in key order, values
    // quoted where QSettings would take them otherwise.
    [[nodiscard]] static QByteArray IniText(const QMap<QString, QString>& Settings);

private:
    QString FSettingsFile;
    QString FMarksFile;
    QTimer FTimer;
    bool FStarted = false;
    bool FReported = false;
    // What is on disk, as far as known; nothing before Start or after a bad read.
    std::optional<QMap<QString, QString>> FSettingsOnDisk;
    std::optional<std::string> FMarksOnDisk;
    bool FSettingsBad = false;
    bool FMarksBad = false;
    QString FDamaged; // the message about bad files, if any
};
