// The window as the reminders need it: running on hidden with an icon in the
// tray area after "Im Hintergrund weiterlaufen", the autostart entry of
// "Beim Anmelden starten", and a reminder in the window's own box where no
// notification service answers. Run on a virtual X screen with a tray
// (run_background_test.sh starts Debian's trayer), without a session bus.
#include "AppointmentReminders.h"
#include "BackgroundMode.h"
#include "ErinnerungsPlan.h"
#include "KalMain.h"
#include "TemporaryPlaces.h"
#include "TerminSpeicher.h"
#include "TerminZeit.h"
#include "WZCal.h"
#include "WindowLook.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <memory>

namespace {

using namespace std::chrono;

QAction* ActionNamed(const QWidget& Window, const QString& Text)
{
    for (QAction* action : Window.findChildren<QAction*>())
        if (action->text() == Text)
            return action;
    return nullptr;
}

QString FileText(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class BackgroundTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetUpKalenderApplication();
        // The program sets its icon at start (main.cpp); the tray shows it.
        QPixmap icon(32, 32);
        icon.fill(Qt::darkBlue);
        QApplication::setWindowIcon(QIcon(icon));
    }
    void init() { FPlaces = std::make_unique<TTemporaryPlaces>(); }
    void cleanup() { FPlaces.reset(); }
    void closingHidesWhileRunningOn();
    void autostartEntry_data();
    void autostartEntry();
    void autostartFolderNotWritable();
    void reminderInTheWindowsBox();
    void reminderOfAnotherProgramsAppointment();

private:
    std::unique_ptr<TTemporaryPlaces> FPlaces;
};

// Off (the default): closing closes and the last window ends the program. On:
// closing hides, the program stays, the tray shows its icon; the choice is kept.
void BackgroundTest::closingHidesWhileRunningOn()
{
    QVERIFY2(QSystemTrayIcon::isSystemTrayAvailable(), "no tray area on this screen (trayer not running?)");
    {
        TMainForm window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAction* keepRunning = ActionNamed(window, QStringLiteral("Im Hintergrund weiterlaufen"));
        QVERIFY(keepRunning != nullptr);
        QVERIFY(!keepRunning->isChecked());
        QVERIFY(QApplication::quitOnLastWindowClosed());
        QVERIFY(window.close());

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        keepRunning->setChecked(true);
        QVERIFY(!QApplication::quitOnLastWindowClosed());
        QVERIFY(!window.close()); // refused: only hidden
        QVERIFY(!window.isVisible());
        auto* tray = window.findChild<QSystemTrayIcon*>();
        QVERIFY(tray != nullptr);
        QVERIFY(tray->isVisible());
        QCOMPARE(tray->toolTip(), QStringLiteral("Kalender"));
        // The tray's menu brings it back.
        QVERIFY(tray->contextMenu() != nullptr);
        QCOMPARE(tray->contextMenu()->actions().first()->text(), QStringLiteral("Kalender anzeigen"));
        tray->contextMenu()->actions().first()->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.isVisible());
        // Ctrl+Q ends the program also while it runs on.
        QAction* quit = ActionNamed(window, QStringLiteral("Beenden"));
        QVERIFY(quit != nullptr);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy quitting(quit, &QAction::triggered);
        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quitting.size(), 1);
    }
    // Kept: the next start runs on as well.
    QVERIFY2(FileText(FPlaces->SettingsFile()).contains(QStringLiteral("ImHintergrundWeiterlaufen=true")),
        qPrintable(FileText(FPlaces->SettingsFile())));
    TMainForm again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QVERIFY(ActionNamed(again, QStringLiteral("Im Hintergrund weiterlaufen"))->isChecked());
    QVERIFY(!QApplication::quitOnLastWindowClosed());
    ActionNamed(again, QStringLiteral("Im Hintergrund weiterlaufen"))->setChecked(false);
    QVERIFY(QApplication::quitOnLastWindowClosed());
}

void BackgroundTest::autostartEntry_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("installed") << "/usr/bin/kalender"
                               << "Exec=/usr/bin/kalender --hintergrund";
    // A blank and a dollar: quoted, the dollar escaped, the escape doubled in the file.
    QTest::newRow("blank and dollar") << "/opt/mein $kalender/kalender"
                                      << "Exec=\"/opt/mein \\\\$kalender/kalender\" --hintergrund";
}

// The entry is written whole, reads as a valid desktop entry that starts the
// program without a window, and is the setting: the menu shows it, and
// turning it off removes it.
void BackgroundTest::autostartEntry()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    const QString path = TBackgroundMode::AutostartFile();
    QCOMPARE(path, FPlaces->Config() + QStringLiteral("/autostart/de.kalender.Kalender.desktop"));
    QCOMPARE(TBackgroundMode::SetAutostart(true, program), QString());
    const QString entry = FileText(path);
    QVERIFY2(entry.split(QLatin1Char('\n')).contains(exec), qPrintable(entry));
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), { path });
    QVERIFY(validate.waitForFinished(10000));
    QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());
    {
        TMainForm window;
        QAction* autostart = ActionNamed(window, QStringLiteral("Beim Anmelden starten"));
        QVERIFY(autostart->isChecked());
        autostart->setChecked(false);
        QVERIFY(!QFile::exists(path));
        autostart->setChecked(true);
        QVERIFY(FileText(path).contains(QStringLiteral(" --hintergrund\n")));
    }
}

// Where the entry cannot be written, the menu says so and shows it off.
void BackgroundTest::autostartFolderNotWritable()
{
    QVERIFY(QDir().mkpath(FPlaces->Config()));
    QFile blocker(FPlaces->Config() + QStringLiteral("/autostart"));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder belongs
    blocker.close();
    TMainForm window;
    QStringList messages;
    window.ShowMessage = [&messages](const QString& Text) { messages << Text; };
    QAction* autostart = ActionNamed(window, QStringLiteral("Beim Anmelden starten"));
    autostart->setChecked(true);
    QVERIFY(!autostart->isChecked());
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith(QStringLiteral("„Beim Anmelden starten“ ist nicht eingerichtet")),
        qPrintable(messages[0]));
}

// No notification service (no session bus here): a reminder whose time has
// come is shown in the window's own box, which does not block the window;
// "Anzeigen" selects its day and the reminder does not come again, also not
// after a restart; "In 10 Minuten erinnern" puts it off by ten minutes.
void BackgroundTest::reminderInTheWindowsBox()
{
    const auto jetzt = floor<seconds>(system_clock::now());
    const sys_days tag = BerlinDatum(jetzt + days { 3 });
    const auto neu = [&](const char* Titel, int Stunde) {
        TTerminSpeicher store(StandardOrte());
        TTerminDaten daten;
        daten.Titel = Titel;
        daten.Ort = "Praxis Berger";
        daten.Beginn = AusBerlinZeit(tag, Stunde, 30);
        daten.Ende = daten.Beginn + minutes { 30 };
        // Due as it is written: a minute ago.
        daten.Erinnerungen = { duration_cast<minutes>(daten.Beginn - jetzt) + minutes { 1 } };
        return store.Neu(daten).Ok;
    };
    const auto button = [](QMessageBox* Box, const QString& Text) -> QAbstractButton* {
        for (QAbstractButton* b : Box->buttons())
            if (b->text() == Text)
                return b;
        return nullptr;
    };
    QVERIFY(neu("Zahnarzt <Kontrolle>", 14));
    {
        TMainForm window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QMessageBox* box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (box = window.findChild<QMessageBox*>(QStringLiteral("Erinnerung"))) != nullptr, 10000);
        QVERIFY(box->isVisible());
        QVERIFY(!box->isModal());
        QVERIFY2(box->text().startsWith(QStringLiteral("Zahnarzt <Kontrolle>\n")), qPrintable(box->text()));
        QVERIFY2(box->text().contains(QStringLiteral("Praxis Berger")), qPrintable(box->text()));
        QVERIFY(button(box, QStringLiteral("In 10 Minuten erinnern")) != nullptr);
        QTest::mouseClick(button(box, QStringLiteral("Anzeigen")), Qt::LeftButton);
        QCOMPARE(int(window.Kalender()->SelectedDate()), TagNummer(tag));
        QTRY_VERIFY(window.findChild<QMessageBox*>(QStringLiteral("Erinnerung")) == nullptr);
    }
    QVERIFY(neu("Chor", 19));
    TMainForm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMessageBox* box = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((box = window.findChild<QMessageBox*>(QStringLiteral("Erinnerung"))) != nullptr, 10000);
    QVERIFY2(box->text().startsWith(QStringLiteral("Chor\n")), qPrintable(box->text())); // not the shown one again
    auto* plan = window.findChild<TErinnerungsPlan*>();
    QVERIFY(plan != nullptr);
    const auto vorher = system_clock::now();
    QTest::mouseClick(button(box, QStringLiteral("In 10 Minuten erinnern")), Qt::LeftButton);
    QVERIFY(plan->Naechste().has_value());
    QVERIFY(*plan->Naechste() >= floor<seconds>(vorher) + minutes { 10 });
    QVERIFY(*plan->Naechste() <= system_clock::now() + minutes { 10 });
    QTest::qWait(200);
    QCOMPARE(window.findChildren<QMessageBox*>(QStringLiteral("Erinnerung")).size(), 0);
}

QTEST_MAIN(BackgroundTest)
// An appointment written by another program (the command line: a store of
// its own on the same folder) is reminded at its time, also in a collection
// made after the start: the window's look at its folders tells the reminders.
void BackgroundTest::reminderOfAnotherProgramsAppointment()
{
    TMainForm window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TTerminSpeicher other(StandardOrte());
    other.Aktualisieren();
    const auto write = [&other](const char* Titel, const std::string& Sammlung) {
        TTerminDaten daten;
        daten.Titel = Titel;
        daten.Beginn = floor<seconds>(system_clock::now()) + seconds { 3 };
        daten.Ende = daten.Beginn + hours { 1 };
        daten.Erinnerungen = { minutes { 0 } };
        const TSchreibergebnis ergebnis = other.Neu(daten, Sammlung);
        return ergebnis.Ok ? std::optional<TInstant>(daten.Beginn) : std::nullopt;
    };
    const auto reminded = [&window](const QString& Titel) {
        for (const QMessageBox* box : window.findChildren<QMessageBox*>(QStringLiteral("Erinnerung")))
            if (box->text().startsWith(Titel + QLatin1Char('\n')))
                return true;
        return false;
    };
    const std::optional<TInstant> beginn = write("Zahnarzt", {});
    QVERIFY(beginn);
    QTRY_VERIFY_WITH_TIMEOUT(reminded(QStringLiteral("Zahnarzt")), 8000);
    QVERIFY(system_clock::now() < *beginn + seconds { 2 });
    TSammlung arbeit { "arbeit", "Arbeit", "#cc0000" };
    std::string meldung;
    QVERIFY2(other.SammlungAnlegen(arbeit, meldung), meldung.c_str());
    QTest::qWait(300);
    const std::optional<TInstant> besprechung = write("Besprechung", "arbeit");
    QVERIFY(besprechung);
    QTRY_VERIFY_WITH_TIMEOUT(reminded(QStringLiteral("Besprechung")), 8000);
    QVERIFY(system_clock::now() < *besprechung + seconds { 2 });
}

#include "BackgroundTest.moc"
