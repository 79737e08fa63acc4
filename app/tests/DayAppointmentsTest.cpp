// The day's appointments beside the year panel, driven as a user drives it:
// the list of the selected day, the entry field with the quick entry, and
// the store in a temporary folder read back by a store of its own.
#include "DayAppointments.h"
#include "KalMain.h"
#include "TemporaryPlaces.h"
#include "TerminSpeicher.h"
#include "TerminZeit.h"
#include "WZCal.h"
#include "WindowLook.h"
#include "WindowTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <memory>

namespace {

using namespace std::chrono;

constexpr sys_days Dec16 = sys_days { year { 2026 } / December / 16 };

QStringList Lines(const QListWidget* List)
{
    QStringList lines;
    for (int i = 0; i < List->count(); ++i)
        lines << List->item(i)->text();
    return lines;
}

// What another program (the command line, khal) finds in the folder now.
TAbfrage StoredOn(sys_days Day)
{
    TTerminSpeicher store(StandardOrte());
    store.Aktualisieren();
    return store.Tag(Day);
}

TTerminDaten Timed(const char* Title, const char* Place, int Hour, int Minute, int Minutes)
{
    TTerminDaten daten;
    daten.Titel = Title;
    daten.Ort = Place;
    daten.Beginn = AusBerlinZeit(Dec16, Hour, Minute);
    daten.Ende = daten.Beginn + minutes { Minutes };
    return daten;
}

// A window as a user starts it, on 16 December 2026, messages recorded.
struct TWindowOnDec16 {
    TMainForm Window;
    QStringList Messages;
    bool Active = false;
    TWindowOnDec16()
    {
        Window.ShowMessage = [this](const QString& Text) { Messages << Text; };
        Window.show();
        Active = QTest::qWaitForWindowActive(&Window);
        Window.Kalender()->SetSelectedDate(TagNummer(Dec16));
    }
    [[nodiscard]] QListWidget* List() const { return Child<QListWidget>(Window, "TerminListe"); }
    [[nodiscard]] QLineEdit* Entry() const { return Child<QLineEdit>(Window, "TerminEingabe"); }
    void Type(const QString& Text) const
    {
        Entry()->setFocus();
        // QTest types ASCII only; other characters come as typed text.
        for (const QChar c : Text) {
            if (c.unicode() < 128)
                QTest::keyClick(Entry(), c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, Entry(), Qt::Key_unknown, QString(c), {});
        }
        QTest::keyClick(Entry(), Qt::Key_Return);
    }
};

} // namespace

class DayAppointmentsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetUpKalenderApplication(); }
    void init() { FPlaces = std::make_unique<TTemporaryPlaces>(); }
    void cleanup() { FPlaces.reset(); }
    void emptyDaySaysSo();
    void listShowsTheStoredDay();
    void quickEntryCreates_data();
    void quickEntryCreates();
    void badEntryIsKeptAndNothingWritten();

private:
    std::unique_ptr<TTemporaryPlaces> FPlaces;
};

void DayAppointmentsTest::emptyDaySaysSo()
{
    TWindowOnDec16 shown;
    QCOMPARE(Lines(shown.List()), QStringList { QStringLiteral("Keine Termine am\nMittwoch, 16. Dezember") });
    QCOMPARE(shown.List()->item(0)->data(Qt::AccessibleTextRole).toString(),
        QStringLiteral("Keine Termine am Mittwoch, 16. Dezember"));
    QCOMPARE(Child<QLabel>(shown.Window, "LblTermine")->text(), QStringLiteral("Termine am 16.12.2026"));
    // The store is where the desktop keeps data, here the test's folder; nothing is written by looking.
    QVERIFY(!QFileInfo::exists(FPlaces->AppointmentsFolder()));
}

void DayAppointmentsTest::listShowsTheStoredDay()
{
    {
        TTerminSpeicher store(StandardOrte());
        std::string message;
        QVERIFY(store.SammlungAnlegen({ "arbeit", "Arbeit", "#cc0000" }, message));
        QVERIFY(store.Neu(Timed("Chor", "", 18, 0, 120), "arbeit").Ok);
        QVERIFY(store.Neu(Timed("Zahnarzt", "Praxis Berger", 14, 30, 60), "arbeit").Ok);
        TTerminDaten urlaub;
        urlaub.Titel = "Urlaub";
        urlaub.Ganztaegig = true;
        urlaub.ErsterTag = Dec16 - days { 1 };
        urlaub.LetzterTag = Dec16 + days { 2 };
        QVERIFY(store.Neu(urlaub, "arbeit").Ok);
    }
    TWindowOnDec16 shown;
    const QListWidget* list = shown.List();
    // Whole days first (they start at midnight before), then by time.
    QCOMPARE(Lines(list),
        (QStringList { QStringLiteral("ganztägig Urlaub"), QStringLiteral("14:30–15:30 Zahnarzt\nPraxis Berger"),
            QStringLiteral("18:00–20:00 Chor") }));
    QCOMPARE(list->item(1)->data(Qt::AccessibleTextRole).toString(),
        QStringLiteral("14:30 bis 15:30, Zahnarzt, Praxis Berger"));
    // The collection's colour beside each.
    for (int i = 0; i < list->count(); ++i)
        QCOMPARE(list->item(i)->icon().pixmap(12, 12).toImage().pixelColor(6, 6), QColor(QStringLiteral("#cc0000")));
    // Another day has its own list.
    shown.Window.Kalender()->SetSelectedDate(TagNummer(Dec16 + days { 1 }));
    QCOMPARE(Lines(list), QStringList { QStringLiteral("ganztägig Urlaub") });
}

void DayAppointmentsTest::quickEntryCreates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("wholeDay");
    QTest::addColumn<int>("startMinute"); // German time on 16 December
    QTest::addColumn<int>("endMinute");
    // The quick entry's forms (termine/Schnelleingabe.h).
    QTest::newRow("time and title") << "14:30 Zahnarzt" << "14:30–15:30 Zahnarzt" << false << 870 << 930;
    QTest::newRow("hours with Uhr") << "9-11 Uhr Elternabend" << "09:00–11:00 Elternabend" << false << 540 << 660;
    QTest::newRow("span with dash") << "14:30–15:00 Anruf Bank" << "14:30–15:00 Anruf Bank" << false << 870 << 900;
    QTest::newRow("title alone") << "Oma Geburtstag" << "ganztägig Oma Geburtstag" << true << 0 << 0;
}

void DayAppointmentsTest::quickEntryCreates()
{
    QFETCH(QString, typed);
    QFETCH(QString, line);
    QFETCH(bool, wholeDay);
    QFETCH(int, startMinute);
    QFETCH(int, endMinute);
    TWindowOnDec16 shown;
    QVERIFY(shown.Active);
    shown.Type(typed);
    QCOMPARE(shown.Messages, QStringList());
    QCOMPARE(Lines(shown.List()), QStringList { line });
    QVERIFY(shown.Entry()->text().isEmpty());
    QVERIFY(shown.Entry()->hasFocus());

    const TAbfrage stored = StoredOn(Dec16);
    QCOMPARE(stored.Instanzen.size(), std::size_t(1));
    const TInstanz& instanz = stored.Instanzen.front();
    QCOMPARE(instanz.Ganztaegig, wholeDay);
    if (wholeDay) {
        QVERIFY(instanz.ErsterTag == Dec16 && instanz.LetzterTag == Dec16);
    } else {
        QVERIFY(instanz.Beginn == AusBerlinZeit(Dec16, startMinute / 60, startMinute % 60));
        QVERIFY(instanz.Ende == AusBerlinZeit(Dec16, endMinute / 60, endMinute % 60));
    }
    // The first write made the collection "Persönlich".
    QVERIFY(QFileInfo::exists(FPlaces->AppointmentsFolder() + QStringLiteral("/persoenlich/displayname")));
}

void DayAppointmentsTest::badEntryIsKeptAndNothingWritten()
{
    TWindowOnDec16 shown;
    shown.Type(QStringLiteral("25:00 Zahnarzt"));
    QCOMPARE(shown.Messages.size(), 1);
    QVERIFY2(!shown.Messages.front().isEmpty(), qPrintable(shown.Messages.front()));
    QCOMPARE(shown.Entry()->text(), QStringLiteral("25:00 Zahnarzt"));
    QVERIFY(StoredOn(Dec16).Instanzen.empty());
    // Return on an empty field makes nothing and says nothing.
    shown.Entry()->clear();
    QTest::keyClick(shown.Entry(), Qt::Key_Return);
    QCOMPARE(shown.Messages.size(), 1);
    QVERIFY(StoredOn(Dec16).Instanzen.empty());
}

QTEST_MAIN(DayAppointmentsTest)
#include "DayAppointmentsTest.moc"
