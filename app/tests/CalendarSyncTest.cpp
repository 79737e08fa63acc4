// The window's sync with a real CalDAV server (Radicale, started on a free
// port in a temporary folder and stopped by its process id), driven as a user
// drives it: "Konto hinzufügen …" with the server's address, a change typed
// into the window going up a moment later, a password asked once, a server
// gone (one notice, tries further apart), a conflict told once, an account
// removed. A second store with its own sync status plays the user's phone.
// No Secret Service (the session bus is off): the password stays in memory.
#include "AccountDialog.h"
#include "CalDavServer.h"
#include "CalendarSync.h"
#include "DayAppointments.h"
#include "KalMain.h"
#include "Konten.h"
#include "KontoPflege.h"
#include "SammlungsSync.h"
#include "SyncSperre.h"
#include "TemporaryPlaces.h"
#include "TerminSpeicher.h"
#include "TerminZeit.h"
#include "WZCal.h"
#include "WindowLook.h"
#include "WindowTest.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <memory>

namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

constexpr sys_days Dec16 = sys_days { year { 2026 } / December / 16 };
constexpr int NetworkMs = 60'000;

// The user's phone: a store of its own that syncs the same calendar.
struct TPhone {
    fs::path Folder;
    TTerminSpeicher Store;
    TCalDavServer& Server;
    TPhone(const fs::path& At, TCalDavServer& S)
        : Folder(At)
        , Store({ At / "termine", At / "index" })
        , Server(S)
    {
        std::string m;
        Store.SammlungAnlegen({ "termine", "Termine", "#00aa00" }, m);
    }
    TSyncBericht Sync()
    {
        TDavKlient k({ Server.Adresse, Server.Benutzer, Server.Passwort, false, {}, 30'000 });
        return SammlungSynchronisieren(k, Store, { Server.Kalender, "termine", Folder / "status.json", 100 });
    }
    std::string Add(const char* Title, int Hour)
    {
        TTerminDaten d;
        d.Titel = Title;
        d.Beginn = AusBerlinZeit(Dec16, Hour, 0);
        d.Ende = d.Beginn + hours(1);
        return Store.Neu(d, "termine").Uid;
    }
    std::vector<std::string> Titles()
    {
        Store.Aktualisieren();
        std::vector<std::string> t;
        for (const TInstanz& i : Store.Tag(Dec16).Instanzen)
            t.push_back(i.Titel);
        std::sort(t.begin(), t.end());
        return t;
    }
};

std::vector<std::string> WindowTitles(TMainForm& Window)
{
    TTerminSpeicher store(StandardOrte());
    store.Aktualisieren();
    std::vector<std::string> t;
    for (const TInstanz& i : store.Tag(Dec16).Instanzen)
        t.push_back(i.Titel);
    std::sort(t.begin(), t.end());
    (void)Window;
    return t;
}

// With KAL_SCREENSHOTS=<folder>: the widget as a picture there, to be looked at.
void Shot(QWidget& Widget, const char* Name)
{
    const QString folder = qEnvironmentVariable("KAL_SCREENSHOTS");
    if (!folder.isEmpty())
        Widget.grab().save(folder + u'/' + QLatin1String(Name) + QStringLiteral(".png"));
}

// An account in konten.ini for the server's calendar, synced into the collection "termine".
void WriteAccount(const TCalDavServer& Server)
{
    std::string m;
    TTerminSpeicher store(StandardOrte());
    QVERIFY(store.SammlungAnlegen({ "termine", "Termine", "#3a7bd5" }, m));
    TKonten konten;
    TKonto konto;
    konto.Name = QStringLiteral("Radicale");
    konto.Adresse = Server.Adresse;
    konto.Benutzer = Server.Benutzer;
    konto.Kalender.push_back({ "termine", Server.Kalender });
    konten.Konten.push_back(konto);
    QString meldung, hinweis;
    QVERIFY2(KontenSchreiben(KontenPfad(), konten, meldung, hinweis), qPrintable(meldung));
}

// A window as a user starts it, messages and password questions recorded.
struct TWindow {
    TMainForm Window;
    QStringList Messages;
    QStringList Asked; // "Konto|wofür|kept"
    QString Password;
    TWindow()
    {
        Window.ShowMessage = [this](const QString& Text) { Messages << Text; };
        Window.AskPassword = [this](const QString& Konto, const QString& Wofuer, bool Kept) -> std::optional<QString> {
            Asked << Konto + u'|' + Wofuer + u'|' + (Kept ? u'1' : u'0');
            if (Password.isEmpty())
                return std::nullopt;
            return Password;
        };
        Window.show();
        (void)QTest::qWaitForWindowExposed(&Window);
        Window.Kalender()->SetSelectedDate(TagNummer(Dec16));
    }
    TCalendarSync& Sync() { return Window.Sync(); }
    // Starts a run by "Jetzt synchronisieren" and waits for its end.
    bool SyncNow()
    {
        QSignalSpy done(&Sync(), &TCalendarSync::Finished);
        Sync().SyncNow();
        if (!done.wait(NetworkMs))
            return false;
        return done.first().first().toBool();
    }
    void Type(const QString& Text)
    {
        auto* entry = Child<QLineEdit>(Window, "TerminEingabe");
        entry->setFocus();
        QTest::keyClicks(entry, Text);
        QTest::keyClick(entry, Qt::Key_Return);
    }
};

} // namespace

class CalendarSyncTest : public QObject {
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
        TCalendarSync::StartDelayMs = 3'600'000; // the tests start each run themselves
        TCalendarSync::DebounceMs = 3000;
        std::string m;
        FServer = TCalDavServer::Starten("radicale", m);
        QVERIFY2(FServer, m.c_str());
    }
    void cleanup()
    {
        FServer.reset();
        FPlaces.reset();
    }
    void addAccountFindsTheCalendarsAndSyncs();
    void localChangeGoesUpAfterTheDebounce();
    void passwordAskedOncePerSessionWithoutKeyring();
    void serverGoneGivesOneNoticeAndTriesLater();
    void runHeldByAnotherProgramIsNoFailure();
    void calendarDeletedOnTheServerIsToldOnce();
    void conflictIsToldAndBothVersionsKept();
    void emptiedFolderAsksBeforeDeletingOnTheServer();
    void removeAccountKeepsOrDeletesTheLocalCopies();
    void untrustedCertificateIsPinnedOnlyWhenChosen();
    void subscriptionFromTheMenuIsReadOnlyAndRefreshed();

private:
    std::unique_ptr<TTemporaryPlaces> FPlaces;
    std::unique_ptr<TCalDavServer> FServer;
};

void CalendarSyncTest::addAccountFindsTheCalendarsAndSyncs()
{
    TPhone phone(FServer->Ordner / "telefon", *FServer);
    phone.Add("Zahnarzt", 14);
    QVERIFY(phone.Sync().Ok);

    TWindow w;
    // From the menu, as a user finds it.
    auto* menu = Child<QMenu>(w.Window, "Menue");
    QAction* add = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Konto hinzufügen …"))
            add = a;
    QVERIFY(add);
    if (!qEnvironmentVariableIsEmpty("KAL_SCREENSHOTS")) {
        menu->popup(w.Window.mapToGlobal(QPoint(900, 100)));
        QTest::qWait(100);
        Shot(*menu, "menue");
        menu->hide();
    }
    add->trigger();
    auto* dialog = w.Window.findChild<TAccountDialog*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!Child<QPushButton>(*dialog, "KontoAnlegen")->isEnabled());

    // A screen reader hears each field by its label, and never the password.
    Child<QLineEdit>(*dialog, "Passwort")->setText(QStringLiteral("geheim-xyz"));
    for (const auto& [field, label] : { std::pair { "Serveradresse", "Serveradresse:" }, { "Benutzername", "Benutzername:" },
             { "Passwort", "Passwort oder App-Passwort:" }, { "Kontoname", "Name des Kontos:" } }) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(Child<QLineEdit>(*dialog, field));
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8(label));
        QVERIFY(!iface->text(QAccessible::Value).contains(QStringLiteral("geheim")));
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(Child<QListWidget>(*dialog, "GefundeneKalender"))->text(QAccessible::Name),
        QStringLiteral("Gefundene Kalender"));

    // A wrong password first: the server's answer, nothing made.
    Child<QLineEdit>(*dialog, "Serveradresse")->setText(FServer->Adresse.toString());
    Child<QLineEdit>(*dialog, "Benutzername")->setText(FServer->Benutzer);
    Child<QLineEdit>(*dialog, "Passwort")->setText(QStringLiteral("falsch"));
    QTest::mouseClick(Child<QPushButton>(*dialog, "KalenderSuchen"), Qt::LeftButton);
    QVERIFY(dialog->Searching());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->Searching(), NetworkMs);
    QVERIFY2(Child<QLabel>(*dialog, "KontoStatus")->text().contains(QStringLiteral("Passwort ist falsch")),
        qPrintable(Child<QLabel>(*dialog, "KontoStatus")->text()));
    QCOMPARE(Child<QListWidget>(*dialog, "GefundeneKalender")->count(), 0);

    Child<QLineEdit>(*dialog, "Passwort")->setText(FServer->Passwort);
    QTest::mouseClick(Child<QPushButton>(*dialog, "KalenderSuchen"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->Searching(), NetworkMs);
    auto* found = Child<QListWidget>(*dialog, "GefundeneKalender");
    QCOMPARE(found->count(), 1);
    QCOMPARE(found->item(0)->checkState(), Qt::Checked);
    const QString name = Child<QLineEdit>(*dialog, "Kontoname")->text();
    Shot(*dialog, "konto-hinzufuegen");
    QCOMPARE(name, QStringLiteral("anna@127.0.0.1:%1").arg(FServer->Port));

    QSignalSpy done(&w.Sync(), &TCalendarSync::Finished);
    QTest::mouseClick(Child<QPushButton>(*dialog, "KontoAnlegen"), Qt::LeftButton);
    TKonten konten;
    QString m;
    QVERIFY(KontenLesen(KontenPfad(), konten, m));
    QCOMPARE(int(konten.Konten.size()), 1);
    QCOMPARE(konten.Konten[0].Name, name);
    QCOMPARE(int(konten.Konten[0].Kalender.size()), 1);
    // Never a password in the file.
    QFile ini(QString::fromStdString(KontenPfad().string()));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(!ini.readAll().contains(FServer->Passwort.toUtf8()));

    // The first sync follows at once, on its own thread.
    QVERIFY(done.wait(NetworkMs));
    QVERIFY(done.first().first().toBool());
    QCOMPARE(WindowTitles(w.Window), std::vector<std::string> { "Zahnarzt" });
    auto* list = Child<QListWidget>(w.Window, "TerminListe");
    QTRY_COMPARE(list->count(), 1);
    QVERIFY(list->item(0)->text().contains(QStringLiteral("Zahnarzt")));
    QVERIFY(w.Sync().StateText().startsWith(QStringLiteral("Zuletzt abgeglichen um")));
    // Without a keyring the user is told where the password is.
    QVERIFY(w.Messages.join(u'\n').contains(QStringLiteral("nur bis zum Ende dieser Sitzung")));
    QVERIFY(w.Asked.isEmpty());
}

void CalendarSyncTest::localChangeGoesUpAfterTheDebounce()
{
    WriteAccount(*FServer);
    TWindow w;
    w.Password = FServer->Passwort;
    QVERIFY(w.SyncNow());
    TCalendarSync::DebounceMs = 300;
    w.Sync().SetMinutes(15);

    QSignalSpy done(&w.Sync(), &TCalendarSync::Finished);
    w.Type(QStringLiteral("14:30 Zahnarzt"));
    w.Type(QStringLiteral("18:00 Chor"));
    // One run for both, a moment after the last.
    QVERIFY(done.wait(NetworkMs));
    QVERIFY(done.first().first().toBool());
    TPhone phone(FServer->Ordner / "telefon", *FServer);
    QVERIFY(phone.Sync().Ok);
    QCOMPARE(phone.Titles(), (std::vector<std::string> { "Chor", "Zahnarzt" }));
    // What the run itself wrote back is no change to send again.
    QTest::qWait(1500);
    QCOMPARE(done.count(), 1);

    // "Nur von Hand": a change stays here until "Jetzt synchronisieren".
    w.Sync().SetMinutes(0);
    w.Type(QStringLiteral("20:00 Kino"));
    QTest::qWait(1500);
    QCOMPARE(done.count(), 1);
    QVERIFY(phone.Sync().Ok);
    QCOMPARE(phone.Titles(), (std::vector<std::string> { "Chor", "Zahnarzt" }));
    QVERIFY(w.SyncNow());
    QVERIFY(phone.Sync().Ok);
    QCOMPARE(phone.Titles(), (std::vector<std::string> { "Chor", "Kino", "Zahnarzt" }));

    // What a run fetches is seen on disk while it runs: no run after it for that.
    w.Sync().SetMinutes(15);
    phone.Add("Elternabend", 19);
    QVERIFY(phone.Sync().Ok);
    QSignalSpy later(&w.Sync(), &TCalendarSync::Finished);
    QVERIFY(w.SyncNow());
    QCOMPARE(WindowTitles(w.Window), (std::vector<std::string> { "Chor", "Elternabend", "Kino", "Zahnarzt" }));
    QTest::qWait(1500);
    QCOMPARE(later.count(), 1);
}

void CalendarSyncTest::passwordAskedOncePerSessionWithoutKeyring()
{
    WriteAccount(*FServer);
    TPhone phone(FServer->Ordner / "telefon", *FServer);
    phone.Add("Zahnarzt", 14);
    QVERIFY(phone.Sync().Ok);
    TCalendarSync::StartDelayMs = 0; // the run at start
    TWindow w;
    w.Password = FServer->Passwort;
    QSignalSpy done(&w.Sync(), &TCalendarSync::Finished);
    QVERIFY(done.wait(NetworkMs));
    QVERIFY(done.first().first().toBool());
    QCOMPARE(w.Asked,
        QStringList { QStringLiteral("Radicale|anna@127.0.0.1|0") }); // no keyring: said so in the question
    QCOMPARE(WindowTitles(w.Window), std::vector<std::string> { "Zahnarzt" });
    QVERIFY(w.SyncNow());
    QCOMPARE(w.Asked.size(), 1);

    // Declined in another session: not asked again by the automatic runs, but by "Jetzt synchronisieren".
    TCalendarSync::StartDelayMs = 0;
    TWindow other;
    QSignalSpy otherDone(&other.Sync(), &TCalendarSync::Finished);
    QVERIFY(otherDone.wait(NetworkMs));
    QCOMPARE(other.Asked.size(), 1);
    QCOMPARE(other.Sync().FailureNotice(), nullptr); // declining is no failure
    other.Password = QStringLiteral("falsch");
    QVERIFY(!other.SyncNow());
    QCOMPARE(other.Asked.size(), 2);
    QVERIFY(other.Sync().FailureNotice());
    QVERIFY2(other.Sync().FailureNotice()->text().contains(QStringLiteral("Passwort ist falsch")),
        qPrintable(other.Sync().FailureNotice()->text()));
    // A wrong password is asked for again at the next "Jetzt synchronisieren".
    other.Password = FServer->Passwort;
    QVERIFY(other.SyncNow());
    QCOMPARE(other.Asked.size(), 3);
}

void CalendarSyncTest::serverGoneGivesOneNoticeAndTriesLater()
{
    WriteAccount(*FServer);
    TWindow w;
    w.Password = FServer->Passwort;
    QVERIFY(w.SyncNow());
    w.Type(QStringLiteral("14:30 Zahnarzt"));
    FServer->Anhalten();

    const QDateTime before = QDateTime::currentDateTime();
    QVERIFY(!w.SyncNow());
    QMessageBox* notice = w.Sync().FailureNotice();
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->windowModality(), Qt::NonModal);
    QVERIFY2(notice->text().contains(QStringLiteral("127.0.0.1")), qPrintable(notice->text()));
    QVERIFY(notice->text().contains(QStringLiteral("Nächster Versuch um")));
    Shot(*notice, "abgleich-fehlgeschlagen");
    QVERIFY(std::abs(before.secsTo(w.Sync().RetryAt()) - 60) <= 5);
    // A second failure: the same notice, the next try further away.
    QVERIFY(!w.SyncNow());
    QCOMPARE(w.Sync().FailureNotice(), notice);
    QCOMPARE(w.Window.findChildren<QMessageBox*>(QStringLiteral("Abgleich")).size(), 1);
    QVERIFY(std::abs(before.secsTo(w.Sync().RetryAt()) - 120) <= 5);
    QVERIFY(w.Sync().StateText().startsWith(QStringLiteral("Abgleich fehlgeschlagen, nächster Versuch um")));

    // The server back: what was typed meanwhile goes up, the notice goes.
    std::string m;
    QVERIFY2(FServer->Neustarten(m), m.c_str());
    QVERIFY(w.SyncNow());
    QTRY_COMPARE(w.Sync().FailureNotice(), nullptr);
    QVERIFY(!w.Sync().RetryAt().isValid());
    TPhone phone(FServer->Ordner / "telefon", *FServer);
    QVERIFY(phone.Sync().Ok);
    QCOMPARE(phone.Titles(), std::vector<std::string> { "Zahnarzt" });
}

// Another program (a command line) syncs the account and holds its lock: the
// window's run is skipped without a failure notice and without claiming a
// sync, its status says why; once the lock is free, the next run goes.
void CalendarSyncTest::runHeldByAnotherProgramIsNoFailure()
{
    WriteAccount(*FServer);
    TWindow w;
    w.Password = FServer->Passwort;
    w.Type(QStringLiteral("14:30 Zahnarzt"));
    auto other = std::make_unique<TSyncSperre>(KontoSperrPfad(FServer->Adresse, FServer->Benutzer));
    std::string m;
    QVERIFY2(other->Nehmen(0, m), m.c_str());
    QVERIFY(w.SyncNow());
    QCOMPARE(w.Sync().FailureNotice(), nullptr);
    QVERIFY(!w.Sync().RetryAt().isValid());
    QCOMPARE(w.Sync().StateText(), QStringLiteral("Abgleich läuft schon in einem anderen Programm …"));
    QCOMPARE(w.Messages, QStringList());
    TPhone phone(FServer->Ordner / "telefon", *FServer);
    QVERIFY(phone.Sync().Ok);
    QCOMPARE(phone.Titles(), std::vector<std::string> {});

    other.reset();
    QVERIFY(w.SyncNow());
    QVERIFY2(w.Sync().StateText().startsWith(QStringLiteral("Zuletzt abgeglichen um")), qPrintable(w.Sync().StateText()));
    QVERIFY(phone.Sync().Ok);
    QCOMPARE(phone.Titles(), std::vector<std::string> { "Zahnarzt" });
}

// The calendar deleted on the server (its folder gone from Radicale's
// storage): the next run's notice says so with what to do; the runs after it
// tell it no more and fail no more; the appointment stays here.
void CalendarSyncTest::calendarDeletedOnTheServerIsToldOnce()
{
    WriteAccount(*FServer);
    TWindow w;
    w.Password = FServer->Passwort;
    w.Type(QStringLiteral("14:30 Zahnarzt"));
    QVERIFY(w.SyncNow());
    std::filesystem::remove_all(FServer->Ordner / "daten" / "collection-root" / "anna" / "termine");

    QVERIFY(!w.SyncNow());
    QMessageBox* notice = w.Sync().FailureNotice();
    QVERIFY(notice);
    QVERIFY2(notice->text().contains(QStringLiteral("gibt es auf dem Server nicht mehr")), qPrintable(notice->text()));
    QVERIFY2(notice->text().contains(QStringLiteral("das Konto entfernen")), qPrintable(notice->text()));
    notice->close();
    QTRY_COMPARE(w.Sync().FailureNotice(), nullptr);
    for (int run = 0; run < 2; ++run) {
        QVERIFY(w.SyncNow());
        QCOMPARE(w.Sync().FailureNotice(), nullptr);
        QVERIFY(!w.Sync().RetryAt().isValid());
    }
    TTerminSpeicher store(StandardOrte());
    store.Aktualisieren();
    const TAbfrage day = store.Tag(Dec16);
    QCOMPARE(day.Instanzen.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(day.Instanzen.front().Titel), QStringLiteral("Zahnarzt"));
}

// The files of the synced collection gone here (a wrong rm): the window's run
// deletes nothing on the server and asks; "Nichts löschen" keeps the server's
// items and reports the run as failed, with the way on; the question again
// with "Jetzt synchronisieren", answered "Löschen", lets the deletions go.
void CalendarSyncTest::emptiedFolderAsksBeforeDeletingOnTheServer()
{
    WriteAccount(*FServer);
    TPhone phone(FServer->Ordner / "telefon", *FServer);
    for (const char* title : { "Zahnarzt", "Elternabend", "Yoga" })
        phone.Add(title, 14);
    QVERIFY(phone.Sync().Ok);
    TWindow w;
    w.Password = FServer->Passwort;
    QVERIFY(w.SyncNow());
    QCOMPARE(int(WindowTitles(w.Window).size()), 3);
    for (const auto& e : fs::directory_iterator(StandardOrte().Wurzel / "termine"))
        if (e.path().extension() == ".ics")
            fs::remove(e.path());

    struct TAnswer {
        bool Erase;
        bool Ok; // of the run
        int OnServer; // items a new device finds on the server after the run
    };
    const TAnswer answers[] = { { false, false, 3 }, { true, true, 0 } };
    int device = 0;
    for (const TAnswer& a : answers) {
        QStringList asked;
        w.Window.AskSyncDeletion = [&](const QString& Question, const QString& Why) {
            asked << Question << Why;
            return a.Erase;
        };
        QCOMPARE(w.SyncNow(), a.Ok);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0], QStringLiteral("Alle 3 Termine auf dem Server löschen?"));
        QCOMPARE(asked[1],
            QStringLiteral("Konto „Radicale“, Sammlung „termine“: „Termine“: hier sind alle 3 Termine verschwunden, "
                           "die der letzte Abgleich kannte; nichts wird gelöscht, auch nicht auf dem Server."));
        if (!a.Ok) {
            QMessageBox* notice = w.Sync().FailureNotice();
            QVERIFY(notice);
            QVERIFY2(notice->text().contains(QStringLiteral("hier sind alle 3 Termine verschwunden")),
                qPrintable(notice->text()));
            QVERIFY2(notice->text().contains(QStringLiteral("Wenn das gewollt ist: „Jetzt synchronisieren“ und die "
                                                            "Frage „Alle 3 Termine auf dem Server löschen?“ mit "
                                                            "„Löschen“ beantworten.")),
                qPrintable(notice->text()));
        }
        TPhone fresh(FServer->Ordner / ("neu-" + std::to_string(++device)), *FServer);
        QVERIFY(fresh.Sync().Ok);
        QCOMPARE(int(fresh.Titles().size()), a.OnServer);
    }
    QVERIFY(WindowTitles(w.Window).empty());
}

void CalendarSyncTest::conflictIsToldAndBothVersionsKept()
{
    WriteAccount(*FServer);
    TPhone phone(FServer->Ordner / "telefon", *FServer);
    const std::string uid = phone.Add("Zahnarzt", 14);
    QVERIFY(phone.Sync().Ok);
    TWindow w;
    w.Password = FServer->Passwort;
    QVERIFY(w.SyncNow());

    // Changed on the phone and here before either synced.
    std::string m;
    auto there = phone.Store.Finden(uid, m);
    QVERIFY(there);
    there->Daten.Titel = "Zahnarzt (Telefon)";
    QVERIFY(phone.Store.Aendern(uid, there->Version, there->Daten).Ok);
    QVERIFY(phone.Sync().Ok);
    {
        TTerminSpeicher store(StandardOrte());
        store.Aktualisieren();
        auto here = store.Finden(uid, m);
        QVERIFY(here);
        here->Daten.Titel = "Zahnarzt (Laptop)";
        QVERIFY(store.Aendern(uid, here->Version, here->Daten).Ok);
    }
    QVERIFY(w.SyncNow());
    QMessageBox* notice = w.Sync().ConflictNotice();
    QVERIFY(notice);
    QCOMPARE(notice->windowModality(), Qt::NonModal);
    QVERIFY2(notice->text().contains(QStringLiteral("Konflikt")), qPrintable(notice->text()));
    Shot(*notice, "abgleich-konflikt");
    const std::vector<std::string> titles = WindowTitles(w.Window);
    QCOMPARE(int(titles.size()), 2);
    QCOMPARE(titles[1], std::string("Zahnarzt (Telefon)"));
    QVERIFY2(titles[0].find("Zahnarzt (Laptop)") != std::string::npos, titles[0].c_str());
    // Told once: the next run has nothing to tell.
    notice->close();
    QTRY_COMPARE(w.Sync().ConflictNotice(), nullptr);
    QVERIFY(w.SyncNow());
    QCOMPARE(w.Sync().ConflictNotice(), nullptr);
}

void CalendarSyncTest::removeAccountKeepsOrDeletesTheLocalCopies()
{
    WriteAccount(*FServer);
    TPhone phone(FServer->Ordner / "telefon", *FServer);
    phone.Add("Zahnarzt", 14);
    QVERIFY(phone.Sync().Ok);
    TWindow w;
    w.Password = FServer->Passwort;
    QVERIFY(w.SyncNow());
    QStringList asked;
    auto answer = TUserDialogs::TLocalCopies::Cancel;
    w.Window.AskLocalCopies = [&](const QString& Konto) {
        asked << Konto;
        return answer;
    };
    const auto accounts = [] {
        TKonten k;
        QString m;
        KontenLesen(KontenPfad(), k, m);
        return int(k.Konten.size());
    };
    w.Sync().RemoveAccount(QStringLiteral("Radicale"));
    QCOMPARE(asked, QStringList { QStringLiteral("Radicale") });
    QCOMPARE(accounts(), 1);

    answer = TUserDialogs::TLocalCopies::KeepLocal;
    w.Sync().RemoveAccount(QStringLiteral("Radicale"));
    QCOMPARE(accounts(), 0);
    QCOMPARE(WindowTitles(w.Window), std::vector<std::string> { "Zahnarzt" });
    // The server keeps its copy.
    QVERIFY(phone.Sync().Ok);
    QCOMPARE(phone.Titles(), std::vector<std::string> { "Zahnarzt" });

    // Added again and removed with its collection.
    WriteAccount(*FServer); // the collection is there already: made anew only when missing
    QVERIFY(w.SyncNow());
    answer = TUserDialogs::TLocalCopies::DeleteLocal;
    w.Sync().RemoveAccount(QStringLiteral("Radicale"));
    QCOMPARE(accounts(), 0);
    QCOMPARE(WindowTitles(w.Window), std::vector<std::string> {});
    QVERIFY(phone.Sync().Ok);
    QCOMPARE(phone.Titles(), std::vector<std::string> { "Zahnarzt" });
}

void CalendarSyncTest::untrustedCertificateIsPinnedOnlyWhenChosen()
{
    std::string m;
    auto tls = TCalDavServer::Starten("radicale-tls", m);
    QVERIFY2(tls, m.c_str());
    TWindow w;
    TAccountDialog* dialog = w.Sync().AddAccount();
    Child<QLineEdit>(*dialog, "Serveradresse")->setText(tls->Adresse.toString());
    Child<QLineEdit>(*dialog, "Benutzername")->setText(tls->Benutzer);
    Child<QLineEdit>(*dialog, "Passwort")->setText(tls->Passwort);
    auto* trust = Child<QCheckBox>(*dialog, "ZertifikatVertrauen");
    QVERIFY(!trust->isVisible());
    QTest::mouseClick(Child<QPushButton>(*dialog, "KalenderSuchen"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->Searching(), NetworkMs);
    // Refused, naming the host, the fingerprint offered, not taken.
    const QString status = Child<QLabel>(*dialog, "KontoStatus")->text();
    QVERIFY2(status.contains(QStringLiteral("127.0.0.1")), qPrintable(status));
    QVERIFY(trust->isVisible());
    QVERIFY(!trust->isChecked());
    QVERIFY(trust->text().count(u':') >= 31);
    Shot(*dialog, "konto-zertifikat");
    QCOMPARE(Child<QListWidget>(*dialog, "GefundeneKalender")->count(), 0);

    trust->setChecked(true);
    QTest::mouseClick(Child<QPushButton>(*dialog, "KalenderSuchen"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->Searching(), NetworkMs);
    QCOMPARE(Child<QListWidget>(*dialog, "GefundeneKalender")->count(), 1);
    QSignalSpy done(&w.Sync(), &TCalendarSync::Finished);
    QTest::mouseClick(Child<QPushButton>(*dialog, "KontoAnlegen"), Qt::LeftButton);
    TKonten konten;
    QString meldung;
    QVERIFY(KontenLesen(KontenPfad(), konten, meldung));
    QCOMPARE(int(konten.Konten.size()), 1);
    QCOMPARE(konten.Konten[0].Fingerabdruck.size(), 64);
    QVERIFY(done.wait(NetworkMs));
    QVERIFY(done.first().first().toBool());
}

void CalendarSyncTest::subscriptionFromTheMenuIsReadOnlyAndRefreshed()
{
    std::string m;
    auto feeds = TCalDavServer::Starten("abo", m);
    QVERIFY2(feeds, m.c_str());
    const auto feed = [&](const std::vector<std::pair<const char*, const char*>>& Events) {
        std::string t = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Verein//DE\r\nX-WR-CALNAME:Spiele TSV\r\n";
        for (const auto& [uid, title] : Events)
            t += std::string("BEGIN:VEVENT\r\nUID:") + uid
                + "\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:20261216T140000Z\r\nDURATION:PT2H\r\nSUMMARY:" + title
                + "\r\nEND:VEVENT\r\n";
        std::ofstream(feeds->Ordner / "spiele.ics", std::ios::binary | std::ios::trunc) << t << "END:VCALENDAR\r\n";
    };
    feed({ { "a", "Derby" }, { "b", "Pokal" } });
    TWindow w;
    w.Sync().AddSubscription();
    auto* dialog = w.Window.findChild<QDialog*>(QStringLiteral("AbonnementHinzufuegen"));
    QVERIFY(dialog);
    Child<QLineEdit>(*dialog, "Aboadresse")->setText(feeds->Adresse.resolved(QUrl(QStringLiteral("/spiele.ics"))).toString());
    QTest::mouseClick(Child<QPushButton>(*dialog, "Abonnieren"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w.Window.findChild<QDialog*>(QStringLiteral("AbonnementHinzufuegen")) == nullptr, NetworkMs);
    QVERIFY2(w.Messages.join(u'\n').contains(QStringLiteral("Abonnement „Spiele TSV“: 2 Termine")),
        qPrintable(w.Messages.join(u'\n')));
    QCOMPARE(WindowTitles(w.Window), (std::vector<std::string> { "Derby", "Pokal" }));
    TKonten konten;
    QString meldung;
    QVERIFY(KontenLesen(KontenPfad(), konten, meldung));
    QCOMPARE(int(konten.Abos.size()), 1);
    {
        TTerminSpeicher store(StandardOrte());
        store.Aktualisieren();
        const std::vector<TSammlung> sammlungen = store.Sammlungen();
        const auto s = std::find_if(sammlungen.begin(), sammlungen.end(),
            [&](const TSammlung& S) { return S.Ordner == konten.Abos[0].Ordner; });
        QVERIFY(s != sammlungen.end());
        QVERIFY(s->NurLesen);
        QVERIFY(!s->Farbe.empty()); // its own colour
    }
    auto* list = Child<QListWidget>(w.Window, "TerminListe");
    QTRY_COMPARE(list->count(), 2);
    QVERIFY(list->item(0)->data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral("nur zum Lesen")));

    // The feed changes; "Jetzt synchronisieren" fetches it.
    feed({ { "a", "Derby (verlegt)" } });
    QVERIFY(w.SyncNow());
    QCOMPARE(WindowTitles(w.Window), std::vector<std::string> { "Derby (verlegt)" });
    QTRY_COMPARE(list->count(), 1);

    w.Sync().RemoveSubscription(QStringLiteral("Spiele TSV"));
    QVERIFY(KontenLesen(KontenPfad(), konten, meldung));
    QCOMPARE(int(konten.Abos.size()), 0);
    QCOMPARE(WindowTitles(w.Window), std::vector<std::string> {});
}

QTEST_MAIN(CalendarSyncTest)
#include "CalendarSyncTest.moc"
