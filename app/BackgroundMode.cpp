/*
 * Keeps the program alive after its window is closed and manages the autostart entry. KeepsRunning
 * is the one answer the rest goes by: the event filter asks it whether a close becomes a hide, and
 * UpdateTray derives from it both Qt's quitting rule and the tray icon. It is true through the
 * kept setting or through a start in the background, so UpdateTray must run whenever either
 * changes.
 */
#include "BackgroundMode.h"

#include "KeptSettings.h"
#include "KeptState.h"
#include "UserDialogs.h"
#include "WindowMenu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSystemTrayIcon>

namespace {

constexpr const char* KeepRunningKey = "Fenster/ImHintergrundWeiterlaufen";

// A program path as an argument of Exec: as it is where it is plain, else
// quoted with the reserved characters escaped, and then escaped once more as
// a string value of a desktop entry.
QString ExecArgument(const QString& Program)
{
    // An empty path does not count as plain and comes out as a pair of quotes, so that Exec still
    // has an argument there.
    bool plain = !Program.isEmpty();
    for (const QChar c : Program)
        plain = plain
            && (c.isLetterOrNumber() || c == QLatin1Char('/') || c == QLatin1Char('_') || c == QLatin1Char('-')
                || c == QLatin1Char('.') || c == QLatin1Char('+'));
    if (plain)
        return Program;
    // Two rounds of escaping: in /a b$c the space forces quotes, the first round makes $ into \$,
    // the second doubles that backslash, and the result is "/a b\\$c". A backslash of the path
    // itself ends up as four.
    QString quoted;
    for (const QChar c : Program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // Must follow the loop, since it has to double the backslashes the loop put in as well.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

TBackgroundMode::TBackgroundMode(QWidget& Form, const TUserDialogs& Dialogs, bool Hintergrund)
    : FForm(Form)
    , FDialogs(Dialogs)
    , FHintergrund(Hintergrund)
{
    FKeepRunning = new QAction(QStringLiteral("Im Hintergrund weiterlaufen"), &Form);
    FKeepRunning->setCheckable(true);
    FKeepRunning->setToolTip(QStringLiteral(
        "Nach dem Schließen des Fensters weiter an Termine erinnern; der Kalender bleibt als Symbol im Infobereich"));
    // Switching off also ends the running on that came from the start in the background; otherwise
    // KeepsRunning would stay true and the action would seem to do nothing.
    connect(FKeepRunning, &QAction::toggled, this, [this](bool On) {
        if (!On)
            FHintergrund = false;
        UpdateTray();
    });

    FAutostart = new QAction(QStringLiteral("Beim Anmelden starten"), &Form);
    FAutostart->setCheckable(true);
    // Set before the signal is connected, so reading the present state does not write or delete
    // the file.
    FAutostart->setChecked(QFileInfo::exists(AutostartFile()));
    FAutostart->setToolTip(QStringLiteral("Startet den Kalender ohne Fenster bei der Anmeldung, für die Erinnerungen"));
    connect(FAutostart, &QAction::toggled, this, [this](bool On) {
        const QString problem = SetAutostart(On, QCoreApplication::applicationFilePath());
        if (!problem.isEmpty()) {
            // Puts the tick back to what is on disk. Without the blocker, setChecked would emit
            // toggled and call SetAutostart a second time in the other direction.
            const QSignalBlocker quiet(FAutostart);
            FAutostart->setChecked(!On);
            FDialogs.ShowMessage(problem);
        }
    });

    FQuit = new QAction(QStringLiteral("Beenden"), &Form);
    FQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    FQuit->setShortcutContext(Qt::WindowShortcut);
    connect(FQuit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // The shortcut needs the action on a widget of the window; with that, Ctrl+Q does not depend
    // on a menu being built.
    Form.addAction(FQuit);

    Form.installEventFilter(this);
    // Needed here too: with a start in the background the icon must appear although no action has
    // been toggled yet.
    UpdateTray();
}

TBackgroundMode::~TBackgroundMode() = default;

bool TBackgroundMode::KeepsRunning() const
{
    return FKeepRunning->isChecked() || FHintergrund;
}

void TBackgroundMode::ShowWindow()
{
    // showNormal also brings back a minimised window; raise and activateWindow then put one that
    // was already visible in front.
    FForm.showNormal();
    FForm.raise();
    FForm.activateWindow();
}

QString TBackgroundMode::AutostartFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/de.kalender.Kalender.desktop");
}

QString TBackgroundMode::SetAutostart(bool On, const QString& Program)
{
    const QString path = AutostartFile();
    const QString problem = QStringLiteral(
        "„Beim Anmelden starten“ ist nicht eingerichtet: die Datei „%1“ kann nicht geschrieben werden.");
    if (!On) {
        // A file that is not there counts as removed, so switching off twice is no error.
        if (!QFile::exists(path) || QFile::remove(path))
            return {};
        return QStringLiteral("„Beim Anmelden starten“ bleibt an: die Datei „%1“ kann nicht gelöscht werden.")
            .arg(QDir::toNativeSeparators(path));
    }
    // A new user may have no autostart folder yet, and QSaveFile does not create folders. mkpath
    // succeeds too where the folder exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return problem.arg(QDir::toNativeSeparators(path));
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Kalender\n"
                                         "Comment=Erinnert im Hintergrund an die eigenen Termine\n"
                                         "Exec=%1 --hintergrund\n"
                                         "Icon=de.kalender.Kalender\n"
                                         "Terminal=false\n"
                                         "NoDisplay=true\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(ExecArgument(Program));
    QSaveFile file(path);
    const QByteArray bytes = entry.toUtf8();
    // QSaveFile writes to a temporary file and puts it in place at commit, so an entry that was
    // there stays whole if anything fails before. A short write counts as a failure, and the chain
    // then never reaches commit.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return {};
    file.cancelWriting();
    return problem.arg(QDir::toNativeSeparators(path));
}

void TBackgroundMode::Keep(TKeptSettings& Kept)
{
    TKeptState* state = &Kept.State();
    // Only the action's tick is kept, not FHintergrund: a start with --hintergrund does not turn
    // the setting on for later starts. A value other than "true" and "false" is refused.
    Kept.AddValue({ KeepRunningKey,
        [this] { return FKeepRunning->isChecked() ? QStringLiteral("true") : QStringLiteral("false"); },
        [](const QString& Value) { return Value == QLatin1String("true") || Value == QLatin1String("false"); },
        [this](const QString& Value) { FKeepRunning->setChecked(Value == QLatin1String("true")); } });
    connect(FKeepRunning, &QAction::toggled, state, &TKeptState::Touch);
}

bool TBackgroundMode::eventFilter(QObject* Watched, QEvent* Event)
{
    // Looks at the form's own close only; when nothing keeps the program running, the event goes
    // its usual way.
    if (Watched == &FForm && Event->type() == QEvent::Close && KeepsRunning()) {
        // Only hidden: the reminders go on; the tray's menu brings it back.
        Event->ignore();
        // A close event arrives accepted, hence the ignore() before: without it Qt would treat the
        // window as closed. Returning true keeps the event from the form's own handler.
        FForm.hide();
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}

void TBackgroundMode::UpdateTray()
{
    // While it runs on, a closed window must not end the program; the boxes
    // of reminders closing must not either.
    const bool runsOn = KeepsRunning();
    // Set before the tray is looked for, so the program also runs on where the desktop has none.
    QApplication::setQuitOnLastWindowClosed(!runsOn);
    if (!runsOn || !QSystemTrayIcon::isSystemTrayAvailable()) {
        if (FTray != nullptr)
            FTray->hide();
        return;
    }
    // Made at the first need and then kept: switching off only hides the icon, and switching on
    // again shows the same one with its menu.
    if (FTray == nullptr) {
        FTray = new QSystemTrayIcon(QApplication::windowIcon(), &FForm);
        FTray->setToolTip(QStringLiteral("Kalender"));
        auto* menu = new QMenu(&FForm);
        menu->addAction(QStringLiteral("Kalender anzeigen"), this, &TBackgroundMode::ShowWindow);
        menu->addSeparator();
        menu->addAction(FQuit);
        FTray->setContextMenu(menu);
        connect(FTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason Reason) {
            if (Reason == QSystemTrayIcon::Trigger || Reason == QSystemTrayIcon::DoubleClick) {
                // A click hides the window only when it is in front; a covered or minimised one is
                // brought forward instead.
                if (FForm.isVisible() && FForm.isActiveWindow())
                    FForm.hide();
                else
                    ShowWindow();
            }
        });
    }
    FTray->show();
}

void TBackgroundMode::AddCommands(TWindowMenu& Menu)
{
    Menu.Add(TMenuPlace::RunningOn, FKeepRunning);
    Menu.Add(TMenuPlace::RunningOn, FAutostart);
    Menu.Add(TMenuPlace::Quit, FQuit);
}
