// Running on without the window, for the reminders: with "Im Hintergrund
// weiterlaufen" on, closing the window only hides it and leaves an icon in
// the desktop's tray area (StatusNotifierItem or the older tray, as
// QSystemTrayIcon finds one); its menu shows the window again or ends the
// program. Where the desktop has no tray area, the program runs on all the
// same: starting it again shows the window (SingleInstance.h), as does a
// reminder's "Anzeigen".
// "Beim Anmelden starten" writes an XDG autostart entry that starts
// `kalender --hintergrund` (no window, the icon in the tray); the entry itself
// is the setting: it is on while the file is there.
// "Beenden" (Ctrl+Q) ends the program also while it runs on.
#pragma once

#include "WindowPanel.h"

#include <QObject>
#include <QString>

class QAction;
class QSystemTrayIcon;
class QWidget;
struct TUserDialogs;

class TBackgroundMode : public QObject, public TWindowPanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TBackgroundMode)

public:
    // Watches Form's close. Hintergrund: started by `kalender --hintergrund`,
    // the window is not shown and the program runs on until "Beenden".
    TBackgroundMode(QWidget& Form, const TUserDialogs& Dialogs, bool Hintergrund);
    ~TBackgroundMode() override;

    [[nodiscard]] QAction* KeepRunningAction() const { return FKeepRunning; }
    [[nodiscard]] QAction* AutostartAction() const { return FAutostart; }
    [[nodiscard]] QAction* QuitAction() const { return FQuit; }
    [[nodiscard]] QSystemTrayIcon* TrayIcon() const { return FTray; }

    // Whether closing the window leaves the program running.
    [[nodiscard]] bool KeepsRunning() const;
    // Shows the window (again), raised and active: the tray's "Kalender
    // anzeigen", a second start of the program, a reminder's "Anzeigen".
    void ShowWindow();

    // $XDG_CONFIG_HOME/autostart/de.kalender.Kalender.desktop.
    [[nodiscard]] static QString AutostartFile();
    // Writes (atomically) or removes the entry; a German message when that
    // failed, else empty. Program: the absolute path written into Exec.
    [[nodiscard]] static QString SetAutostart(bool On, const QString& Program);

    void Keep(TKeptSettings& Kept) override;
    void AddCommands(TWindowMenu& Menu) override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void UpdateTray();

    QWidget& FForm;
    const TUserDialogs& FDialogs;
    bool FHintergrund;
    QAction* FKeepRunning = nullptr;
    QAction* FAutostart = nullptr;
    QAction* FQuit = nullptr;
    QSystemTrayIcon* FTray = nullptr;
};
