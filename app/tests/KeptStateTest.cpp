// What the window keeps between runs: every setting and the marks through a
// restart, the first start and `--standard`, writes within a second and
// coalesced, bad files kept as .defekt, folders that cannot be written, and a
// writer killed at random points. Every test works in temporary XDG folders.
#include "KeptState.h"

#include "Feiertag.h"
#include "KalMain.h"
#include "TemporaryPlaces.h"
#include "WZCal.h"
#include "WindowTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

namespace {

void DoubleClickSelectedDay(TWZCalendar* k)
{
    QTest::mouseDClick(k, Qt::LeftButton, {}, k->CellRect(k->CurrentCol(), k->CurrentRow()).center());
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<keine Datei>");
}

void Put(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray IsoToday()
{
    return QDate::currentDate().toString(Qt::ISODate).toLatin1();
}

// A window as the program opens it; messages go to Messages.
struct TWindow {
    explicit TWindow(QStringList& Messages)
    {
        Form.ShowMessage = [&Messages](const QString& text) { Messages << text; };
        Form.show();
        (void)QTest::qWaitForWindowExposed(&Form);
        QCoreApplication::processEvents(); // a message about bad files comes once the window is up
    }
    TMainForm Form;
};

// The values every kept setting shows in the window.
QStringList Shown(const TMainForm& w)
{
    QStringList shown;
    for (const char* name : { "ComboGermanState", "ComboStartTag", "ComboDrawStyle" })
        shown << Child<QComboBox>(w, name)->currentText();
    for (const char* name : { "CBSatAsSun", "CBShowMarks", "CBShowHolidays", "CBDeleteMarks", "CBGridLines",
             "CBAstroDaten", "CBFrameSelection" })
        shown << (Child<QCheckBox>(w, name)->isChecked() ? QStringLiteral("an") : QStringLiteral("aus"));
    shown << QString::number(int(w.Feiertag().Bundesland()));
    return shown;
}

const QStringList Defaults = { QStringLiteral("Nordrhein_Westfalen"), QStringLiteral("Montag"),
    QStringLiteral("ColorGrid"), QStringLiteral("aus"), QStringLiteral("an"), QStringLiteral("an"),
    QStringLiteral("an"), QStringLiteral("an"), QStringLiteral("an"), QStringLiteral("an"), QStringLiteral("14") };

// Two contents for the killed writer: many dates, and settings that differ.
QByteArray KillMarks(int Which)
{
    std::vector<TYearMonthDay> dates;
    for (int i = 1; i <= 6000; ++i)
        dates.push_back({ 1000 + Which * 4000 + i / 12, 1 + i % 12, 1 + i % 28 });
    return QByteArray::fromStdString(MarksFileText(dates));
}

QMap<QString, QString> KillSettings(int Which)
{
    QMap<QString, QString> settings;
    for (int i = 0; i < 400; ++i)
        settings.insert(QStringLiteral("Gruppe%1/Schluessel%2").arg(i % 7).arg(i),
            QStringLiteral("Wert-%1-%2").arg(Which ? QStringLiteral("neuer") : QStringLiteral("alt")).arg(i));
    return settings;
}

// The child of the kill test: writes both files, old and new by turns, until killed.
[[noreturn]] void WriteForever(const QString& Folder)
{
    const QByteArray marks[2] = { KillMarks(0), KillMarks(1) };
    const QMap<QString, QString> settings[2] = { KillSettings(0), KillSettings(1) };
    auto say = [](const char* What) {
        std::fputs(What, stdout);
        std::fflush(stdout);
    };
    say("A\n"); // begun
    for (int i = 1;; ++i) {
        QString reason;
        (void)TKeptState::WriteAtomically(Folder + QStringLiteral("/markierte-tage.txt"), marks[i % 2], reason);
        say("M\n");
        (void)TKeptState::WriteSettings(Folder + QStringLiteral("/kalender.ini"), settings[i % 2], reason);
        say("S\n");
    }
}

} // namespace

class KeptStateTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetUpKalenderApplication();
        TMainForm::FitToScreen = false;
    }
    void init()
    {
        FPlaces = std::make_unique<TTemporaryPlaces>();
        TMainForm::StartWithDefaults = false;
    }
    void cleanup() { FPlaces.reset(); }

    void placesAreTheTemporaryOnes();
    void firstStartShowsTheDefaultsAndWritesNothing();
    void everySettingSurvivesARestart();
    void marksSurviveNavigationAndRestart();
    void autoDeletedMarksGoAsDescribed();
    void changesReachTheDiskWithinASecondCoalesced();
    void badFilesAreKeptBesideAndReportedOnce_data();
    void badFilesAreKeptBesideAndReportedOnce();
    void unwritableFolderGivesOneMessageAndKeepsEverything_data();
    void unwritableFolderGivesOneMessageAndKeepsEverything();
    void standardStartsWithDefaultsAndWritesNothing();
    void killedWriterLeavesTheOldOrTheNewFile();
    void settingsTextReadsBackThroughQSettings();
    void writesThroughALinkAndKeepsPermissions();

private:
    std::unique_ptr<TTemporaryPlaces> FPlaces;
};

void KeptStateTest::placesAreTheTemporaryOnes()
{
    QCOMPARE(TKeptState::StandardSettingsFile(), FPlaces->SettingsFile());
    QCOMPARE(TKeptState::StandardMarksFile(), FPlaces->MarksFile());
}

void KeptStateTest::firstStartShowsTheDefaultsAndWritesNothing()
{
    QStringList messages;
    {
        TWindow w(messages);
        QCOMPARE(Shown(w.Form), Defaults);
        QTest::mouseClick(Child<QPushButton>(w.Form, "Button1"), Qt::LeftButton); // navigation is not kept
        QTest::qWait(TKeptState::WriteDelayMs + 200);
    }
    QVERIFY(messages.isEmpty());
    QVERIFY(!QFileInfo::exists(FPlaces->SettingsFile()));
    QVERIFY(!QFileInfo::exists(FPlaces->MarksFile()));
}

void KeptStateTest::everySettingSurvivesARestart()
{
    QStringList messages;
    QStringList changed;
    {
        TWindow w(messages);
        Choose(Child<QComboBox>(w.Form, "ComboGermanState"), 1); // Bayern
        Choose(Child<QComboBox>(w.Form, "ComboStartTag"), 0); // Sonntag
        Choose(Child<QComboBox>(w.Form, "ComboDrawStyle"), 2); // Buttons
        for (const char* name : { "CBSatAsSun", "CBShowMarks", "CBShowHolidays", "CBDeleteMarks", "CBGridLines",
                 "CBAstroDaten", "CBFrameSelection" })
            Click(Child<QCheckBox>(w.Form, name));
        Choose(Child<QComboBox>(w.Form, "ComboBox1"), 15); // Thüringen
        w.Form.ZoomIn();
        QCOMPARE(w.Form.ZoomPercent(), 110);
        w.Form.SetStandort(StandortVonOrt(*TOrtsverzeichnis::Eingebaut().Finde("Neukirchen (Bayern, Landkreis Cham)").at(0)));
        changed = Shown(w.Form);
        for (int i = 0; i < changed.size(); ++i)
            QVERIFY2(changed[i] != Defaults[i], qPrintable(QStringLiteral("value %1 unchanged").arg(i)));
    }
    QVERIFY(QFileInfo::exists(FPlaces->SettingsFile()));
    const QSettings ini(FPlaces->SettingsFile(), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("Kalender/Bundesland")).toString(), QStringLiteral("Bayern"));
    QCOMPARE(ini.value(QStringLiteral("Jahresliste/Bundesland")).toString(), QStringLiteral("Thüringen"));
    QCOMPARE(ini.value(QStringLiteral("Fenster/Zoom")).toInt(), 110);
    QCOMPARE(ini.value(QStringLiteral("Ort/Standort")).toString(), QStringLiteral("Neukirchen (Bayern, Landkreis Cham)"));

    TWindow again(messages);
    QCOMPARE(Shown(again.Form), changed);
    QCOMPARE(again.Form.ZoomPercent(), 110);
    // The calendar and the year panel follow the restored controls.
    const TWZCalendar* k = again.Form.Kalender();
    QCOMPARE(k->GermanState(), gsBayern);
    QCOMPARE(k->StartOfWeek(), dowSunday);
    QCOMPARE(k->DrawStyle(), cdsButtons);
    QVERIFY(k->SaturdayAsSunday());
    for (const TCalendarOption option :
        { coAutoDeleteMarks, coCalcAstroData, coCalcHolidays, coGridLines, coFrameSelection, coShowMarks })
        QVERIFY(!k->CalendarOptions().Contains(option));
    QVERIFY(!Child<QWidget>(again.Form, "PanelAstroDaten")->isVisible());
    QVERIFY(again.Form.Standort().has_value());
    QCOMPARE(again.Form.Standort()->Name, "Neukirchen (Bayern, Landkreis Cham)");
    QCOMPARE(k->Latitude(), float(again.Form.Standort()->BreiteNord));
    QCOMPARE(
        Child<QListWidget>(again.Form, "lb1")->item(4)->text(), QStringLiteral("Name des Bundeslandes: Thüringen"));
    QVERIFY(messages.isEmpty());
}

void KeptStateTest::marksSurviveNavigationAndRestart()
{
    QStringList messages;
    const int today = QDate::currentDate().day();
    {
        TWindow w(messages);
        Click(Child<QCheckBox>(w.Form, "CBDeleteMarks")); // off: marks are notes to keep
        TWZCalendar* k = w.Form.Kalender();
        DoubleClickSelectedDay(k);
        QVERIFY(k->IsMarked(today));
        for (const char* button : { "Button1", "Button3", "Button4", "Button2" })
            QTest::mouseClick(Child<QPushButton>(w.Form, button), Qt::LeftButton);
        QVERIFY(k->IsMarked(today));
        QTRY_COMPARE_WITH_TIMEOUT(Bytes(FPlaces->MarksFile()).contains(IsoToday()), true, 5000);
    }
    QCOMPARE(messages.size(), 0); // the double click puts the keyboard into the appointment field, no message
    TWindow again(messages);
    const TWZCalendar* k = again.Form.Kalender();
    QVERIFY(!k->CalendarOptions().Contains(coAutoDeleteMarks));
    for (int n = 1; n <= 31; ++n)
        QCOMPARE(k->IsMarked(n), n == today);
    QCOMPARE(messages.size(), 0);
}

void KeptStateTest::autoDeletedMarksGoAsDescribed()
{
    QStringList messages;
    const int today = QDate::currentDate().day();
    {
        TWindow w(messages);
        DoubleClickSelectedDay(w.Form.Kalender());
    }
    QVERIFY(Bytes(FPlaces->MarksFile()).contains(IsoToday()));
    {
        TWindow w(messages);
        TWZCalendar* k = w.Form.Kalender();
        QVERIFY(k->IsMarked(today)); // same month: back
        QTest::mouseClick(Child<QPushButton>(w.Form, "Button1"), Qt::LeftButton);
        QVERIFY(!k->IsMarked(today)); // a month change clears the marks
    }
    QVERIFY(!Bytes(FPlaces->MarksFile()).contains(IsoToday()));
    // A mark of another month does not come back with automatic deletion on.
    const QDate other = QDate::currentDate().addMonths(-2);
    Put(FPlaces->MarksFile(), other.toString(Qt::ISODate).toLatin1() + '\n');
    TWindow w(messages);
    for (int n = 1; n <= 31; ++n)
        QVERIFY(!w.Form.Kalender()->IsMarked(n));
}

void KeptStateTest::changesReachTheDiskWithinASecondCoalesced()
{
    QStringList messages;
    TWindow w(messages);
    auto* grid = Child<QCheckBox>(w.Form, "CBGridLines");
    for (int i = 0; i < 21; ++i) // a burst, ending with the lines off
        Click(grid);
    QVERIFY(!grid->isChecked());
    QVERIFY(!QFileInfo::exists(FPlaces->SettingsFile())); // nothing written per change
    // The timer writes without any further event; its delay is fixed below a
    // second (a wall-clock bound would fail on a loaded machine, not here).
    static_assert(TKeptState::WriteDelayMs < 1000);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(FPlaces->SettingsFile()), 5000);
    const QSettings ini(FPlaces->SettingsFile(), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("Optionen/Gitterlinien")).toString(), QStringLiteral("false"));
}

void KeptStateTest::badFilesAreKeptBesideAndReportedOnce_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("marks");
    QTest::addColumn<QString>("state"); // what the calendar's state list shows afterwards
    QTest::addColumn<bool>("todayMarked");
    const QByteArray good = "[Kalender]\nBundesland=Bayern\n";
    const QByteArray today = IsoToday() + '\n';
    const QByteArray nw = "Nordrhein_Westfalen";
    QTest::newRow("marks truncated") << good << (today + "2026-12-2") << "Bayern" << true;
    QTest::newRow("marks garbage") << good << (QByteArray("\x00\xff\x13garbage\n", 11) + today) << "Bayern" << true;
    QTest::newRow("marks year 0") << good << ("0000-12-31\n" + today) << "Bayern" << true;
    QTest::newRow("marks year 10000") << good << ("10000-01-01\n" + today) << "Bayern" << true;
    QTest::newRow("settings truncated") << (good + "Zeichenstil=Butt") << today << "Bayern" << true;
    QTest::newRow("settings garbage") << QByteArray("\x01\x02\xff[[[\n=\n\x00\x00", 12) << today
                                      << QString::fromLatin1(nw) << true;
    QTest::newRow("settings wrong value")
        << (good + "Zeichenstil=Pastell\nSamstageWieSonntage=vielleicht\n") << today << "Bayern" << true;
    QTest::newRow("settings unknown key") << (good + "Farbe=rot\n") << today << "Bayern" << true;
    QTest::newRow("both bad") << (good + "Zeichenstil=Pastell\n") << ("garbage\n" + today) << "Bayern" << true;
}

void KeptStateTest::badFilesAreKeptBesideAndReportedOnce()
{
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, marks);
    QFETCH(QString, state);
    QFETCH(bool, todayMarked);
    Put(FPlaces->SettingsFile(), ini);
    Put(FPlaces->MarksFile(), marks);
    const bool iniBad = !QByteArray(QTest::currentDataTag()).startsWith("marks");
    const bool marksBad = !QByteArray(QTest::currentDataTag()).startsWith("settings");
    QStringList messages;
    {
        TWindow w(messages);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral(".defekt")), qPrintable(messages[0]));
        QCOMPARE(messages[0].contains(QStringLiteral("kalender.ini")), iniBad);
        QCOMPARE(messages[0].contains(QStringLiteral("markierte-tage.txt")), marksBad);
        // The good entries are read.
        QCOMPARE(Child<QComboBox>(w.Form, "ComboGermanState")->currentText(), state);
        QCOMPARE(w.Form.Kalender()->IsMarked(QDate::currentDate().day()), todayMarked);
        QCOMPARE(Child<QComboBox>(w.Form, "ComboDrawStyle")->currentText(), QStringLiteral("ColorGrid"));
        // The bad file is kept as it was, and rewritten clean within a second.
        if (iniBad)
            QCOMPARE(Bytes(FPlaces->SettingsFile() + QStringLiteral(".defekt")), ini);
        if (marksBad)
            QCOMPARE(Bytes(FPlaces->MarksFile() + QStringLiteral(".defekt")), marks);
        if (iniBad)
            QTRY_VERIFY_WITH_TIMEOUT(Bytes(FPlaces->SettingsFile()) != ini, 5000);
        if (marksBad)
            QTRY_VERIFY_WITH_TIMEOUT(Bytes(FPlaces->MarksFile()) != marks, 5000);
    }
    QCOMPARE(ReadMarksFile(Bytes(FPlaces->MarksFile()).toStdString()).BadLines, 0U);
    // The next start finds clean files: no message, the same state.
    TWindow again(messages);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(Child<QComboBox>(again.Form, "ComboGermanState")->currentText(), state);
    QCOMPARE(again.Form.Kalender()->IsMarked(QDate::currentDate().day()), todayMarked);
}

// Permissions do not stop root, who runs the tests: the folders are made
// unwritable by a plain file where a folder should be, or by a folder where
// the file should be.
void KeptStateTest::unwritableFolderGivesOneMessageAndKeepsEverything_data()
{
    QTest::addColumn<bool>("fileInsteadOfFolder");
    QTest::newRow("a plain file where the folders should be") << true;
    QTest::newRow("a folder where the files should be") << false;
}

void KeptStateTest::unwritableFolderGivesOneMessageAndKeepsEverything()
{
    QFETCH(bool, fileInsteadOfFolder);
    const QString blocker = QFileInfo(FPlaces->Config()).absolutePath() + QStringLiteral("/blockiert");
    auto block = [&] {
        if (fileInsteadOfFolder) {
            Put(blocker, "eine Datei");
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker + QStringLiteral("/config")));
            qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + QStringLiteral("/data")));
        } else {
            QVERIFY(QDir().mkpath(FPlaces->SettingsFile()));
            QVERIFY(QDir().mkpath(FPlaces->MarksFile()));
        }
    };
    auto unblock = [&] {
        if (fileInsteadOfFolder) {
            QVERIFY(QFile::remove(blocker));
        } else {
            QVERIFY(QDir(FPlaces->SettingsFile()).removeRecursively());
            QVERIFY(QDir(FPlaces->MarksFile()).removeRecursively());
        }
    };
    block();
    const QString settingsFile = TKeptState::StandardSettingsFile();
    const QString marksFile = TKeptState::StandardMarksFile();
    QStringList messages;
    {
        TWindow w(messages);
        TWZCalendar* k = w.Form.Kalender();
        Choose(Child<QComboBox>(w.Form, "ComboGermanState"), 2); // Berlin
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 5000);
        QVERIFY2(messages[0].contains(QStringLiteral("nicht")), qPrintable(messages[0]));
        // More changes: no further message, the window goes on working.
        Click(Child<QCheckBox>(w.Form, "CBDeleteMarks"));
        QTest::qWait(TKeptState::WriteDelayMs + 200);
        QVERIFY(!w.Form.Kept().Flush());
        DoubleClickSelectedDay(k);
        QVERIFY(!w.Form.Kept().Flush());
        QCOMPARE(messages.size(), 1); // no second about the folder (the double click says nothing)
        QCOMPARE(k->GermanState(), gsBerlin);
        // Once the folder can be written, everything held reaches the disk.
        unblock();
        QVERIFY(w.Form.Kept().Flush());
    }
    QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value(QStringLiteral("Kalender/Bundesland")).toString(),
        QStringLiteral("Berlin"));
    QVERIFY(Bytes(marksFile).contains(IsoToday()));
    TWindow again(messages);
    QCOMPARE(again.Form.Kalender()->GermanState(), gsBerlin);
    QVERIFY(!again.Form.Kalender()->CalendarOptions().Contains(coAutoDeleteMarks));
    QVERIFY(again.Form.Kalender()->IsMarked(QDate::currentDate().day()));
}

void KeptStateTest::standardStartsWithDefaultsAndWritesNothing()
{
    const QByteArray ini = "[Kalender]\nBundesland=Bayern\nZeichenstil=Buttons\n";
    const QByteArray marks = IsoToday() + '\n';
    Put(FPlaces->SettingsFile(), ini);
    Put(FPlaces->MarksFile(), marks);
    TMainForm::StartWithDefaults = true;
    QStringList messages;
    {
        TWindow w(messages);
        QCOMPARE(Shown(w.Form), Defaults);
        QVERIFY(!w.Form.Kalender()->IsMarked(QDate::currentDate().day()));
        QTest::mouseClick(Child<QPushButton>(w.Form, "Button1"), Qt::LeftButton);
        QTest::qWait(TKeptState::WriteDelayMs + 200);
    }
    QCOMPARE(Bytes(FPlaces->SettingsFile()), ini);
    QCOMPARE(Bytes(FPlaces->MarksFile()), marks);
    {
        // A change by the user is written; the untouched marks stay on disk.
        TWindow w(messages);
        Choose(Child<QComboBox>(w.Form, "ComboGermanState"), 5); // Hamburg
    }
    QCOMPARE(QSettings(FPlaces->SettingsFile(), QSettings::IniFormat)
                 .value(QStringLiteral("Kalender/Zeichenstil"))
                 .toString(),
        QStringLiteral("ColorGrid"));
    QCOMPARE(Bytes(FPlaces->MarksFile()), marks);
    QVERIFY(messages.isEmpty());
    QVERIFY(!QFileInfo::exists(FPlaces->SettingsFile() + QStringLiteral(".defekt")));
}

// A child process writes both files by turns, old and new, and is killed at
// a random point of its loop (after its first pair of writes, within about two
// more); each time both files read back whole, old or new, and no lock file
// is left behind.
void KeptStateTest::killedWriterLeavesTheOldOrTheNewFile()
{
    const QString folder = FPlaces->Data();
    const QString marksFile = folder + QStringLiteral("/markierte-tage.txt");
    const QString iniFile = folder + QStringLiteral("/kalender.ini");
    // The two settings files as written, for a byte comparison.
    QByteArray iniBytes[2];
    for (int which : { 1, 0 }) {
        QString reason;
        QVERIFY(TKeptState::WriteSettings(iniFile, KillSettings(which), reason));
        iniBytes[which] = Bytes(iniFile);
    }
    QVERIFY(iniBytes[0] != iniBytes[1]);
    QString reason;
    QVERIFY(TKeptState::WriteAtomically(marksFile, KillMarks(0), reason));
    std::mt19937 random(1812); // fixed seed: a failure can be replayed
    int seen[2][2] = {};
    for (int round = 0; round < 20; ++round) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--schreibe-bis-zum-ende"), folder });
        QVERIFY(child.waitForStarted());
        QByteArray said;
        QElapsedTimer pair;
        while (!said.contains('S') && child.waitForReadyRead(30000)) {
            if (said.isEmpty())
                pair.start();
            said += child.readAllStandardOutput();
        }
        QVERIFY2(said.contains('S'), "the writer wrote nothing");
        const auto pairMs = int(std::max<qint64>(1, pair.elapsed()));
        QTest::qSleep(std::uniform_int_distribution<int>(0, 2 * pairMs)(random));
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished());
        const QByteArray marks = Bytes(marksFile);
        const QByteArray ini = Bytes(iniFile);
        const bool newMarks = marks == KillMarks(1);
        const bool newIni = ini == iniBytes[1];
        QVERIFY2(newMarks || marks == KillMarks(0), qPrintable(QStringLiteral("round %1: marks broken").arg(round)));
        QVERIFY2(newIni || ini == iniBytes[0], qPrintable(QStringLiteral("round %1: settings broken").arg(round)));
        ++seen[0][newMarks ? 1 : 0];
        ++seen[1][newIni ? 1 : 0];
    }
    qInfo("marks old/new %d/%d, settings old/new %d/%d", seen[0][0], seen[0][1], seen[1][0], seen[1][1]);
    QCOMPARE(QDir(folder).entryList({ QStringLiteral("*.lock*") }, QDir::Files | QDir::Hidden), QStringList());
}

// The settings file is written by the program and read by QSettings: every
// kind of value comes back as it was.
void KeptStateTest::settingsTextReadsBackThroughQSettings()
{
    const QStringList values = { QStringLiteral("Bayern"), QStringLiteral("Baden Württemberg"),
        QStringLiteral("Thüringen"), QStringLiteral("true"), QStringLiteral("a, b"), QStringLiteral("x;y"),
        QStringLiteral("  Rand "), QStringLiteral("\"zitiert\""), QStringLiteral("back\\slash"),
        QStringLiteral("gleich=zeichen"), QStringLiteral("#raute"), QString(), QStringLiteral("zwei\nZeilen\r\t"),
        QStringLiteral("@Variant(0)"), QStringLiteral("[Gruppe]"), QStringLiteral("100 %") };
    QMap<QString, QString> settings;
    for (int i = 0; i < values.size(); ++i)
        settings.insert(QStringLiteral("Gruppe%1/Wert%2").arg(i % 3).arg(i), values[i]);
    QString reason;
    QVERIFY(TKeptState::WriteSettings(FPlaces->SettingsFile(), settings, reason));
    const QSettings ini(FPlaces->SettingsFile(), QSettings::IniFormat);
    QCOMPARE(ini.status(), QSettings::NoError);
    QCOMPARE(ini.allKeys().size(), values.size());
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const QVariant read = ini.value(it.key());
        QCOMPARE(read.typeId(), int(QMetaType::QString));
        QCOMPARE(read.toString(), it.value());
    }
}

// Kept files may be links into a folder of the user's own (dot files kept
// elsewhere): the write goes to the target, the link stays, and so do the
// target's permission bits.
void KeptStateTest::writesThroughALinkAndKeepsPermissions()
{
    const QString target = FPlaces->Data() + QStringLiteral("/woanders/meine-einstellungen.ini");
    Put(target, "[Kalender]\nBundesland=Bayern\n");
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner)); // 0600
    const auto permissions = QFile::permissions(target);
    QVERIFY(QDir().mkpath(QFileInfo(FPlaces->SettingsFile()).absolutePath()));
    QVERIFY(QFile::link(target, FPlaces->SettingsFile()));
    QString reason;
    QVERIFY(TKeptState::WriteSettings(
        FPlaces->SettingsFile(), { { QStringLiteral("Kalender/Bundesland"), QStringLiteral("Berlin") } }, reason));
    QVERIFY(QFileInfo(FPlaces->SettingsFile()).isSymLink());
    QCOMPARE(Bytes(target), QByteArray("[Kalender]\nBundesland=Berlin\n"));
    QCOMPARE(QFile::permissions(target), permissions);
}

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--schreibe-bis-zum-ende")
        WriteForever(QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    KeptStateTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "KeptStateTest.moc"
