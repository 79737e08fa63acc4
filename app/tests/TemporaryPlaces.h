// Points the desktop's config, data, cache and state places (XDG) at a fresh
// temporary folder for as long as it lives, so that a window built in a test
// or a benchmark keeps its settings, marks, appointments, their index and
// the record of shown reminders there and never touches the user's.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

class TTemporaryPlaces {
public:
    TTemporaryPlaces()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Data()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(Cache()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(State()));
    }
    [[nodiscard]] QString Config() const { return FDir.path() + QStringLiteral("/config"); }
    [[nodiscard]] QString Data() const { return FDir.path() + QStringLiteral("/data"); }
    [[nodiscard]] QString Cache() const { return FDir.path() + QStringLiteral("/cache"); }
    [[nodiscard]] QString State() const { return FDir.path() + QStringLiteral("/state"); }
    [[nodiscard]] QString AppointmentsFolder() const { return Data() + QStringLiteral("/kalender/termine"); }
    [[nodiscard]] QString SettingsFile() const { return Config() + QStringLiteral("/kalender/kalender.ini"); }
    [[nodiscard]] QString MarksFile() const { return Data() + QStringLiteral("/kalender/markierte-tage.txt"); }

private:
    QTemporaryDir FDir;
};
