// Points the desktop's config and data places (XDG) at a fresh temporary
// folder for as long as it lives, so that a window built in a test or a
// benchmark keeps its settings and marks there and never touches the user's.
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
    }
    [[nodiscard]] QString Config() const { return FDir.path() + QStringLiteral("/config"); }
    [[nodiscard]] QString Data() const { return FDir.path() + QStringLiteral("/data"); }
    [[nodiscard]] QString SettingsFile() const { return Config() + QStringLiteral("/kalender/kalender.ini"); }
    [[nodiscard]] QString MarksFile() const { return Data() + QStringLiteral("/kalender/markierte-tage.txt"); }

private:
    QTemporaryDir FDir;
};
