// The day's appointments beside the year panel, driven as a user drives it:
// the list of the selected day, the entry field with the quick entry, and
// the store in a temporary folder read back by a store of its own.
#include "AppointmentEditor.h"
#include "AppointmentSearch.h"
#include "AppointmentStore.h"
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
#include <QMap>
#include <QPushButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <memory>
#include <sys/stat.h>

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

// The cell of a day of the month shown, as column and row.
QPoint CellOfDay(const TWZCalendar& Calendar, sys_days Day)
{
    for (int row = 1; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            if (const auto date = Calendar.DateOfCell(col, row); date && int(Trunc(*date)) == TagNummer(Day))
                return { col, row };
    return { -1, -1 };
}

int PixelsOf(const QImage& Image, const QRect& Rect, const QColor& Colour)
{
    int count = 0;
    for (int y = Rect.top(); y <= Rect.bottom(); ++y)
        for (int x = Rect.left(); x <= Rect.right(); ++x)
            count += QColor(Image.pixel(x, y)) == Colour;
    return count;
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
    void longTitlesWrap();
    void firstStartWithoutIndexReadsInBites();
    void quickEntryCreates_data();
    void quickEntryCreates();
    void badEntryIsKeptAndNothingWritten();
    void gridShowsTheDaysWithAppointments();
    void changesOnDiskShowWhileTheUserTypes();
    void unreadableFilesAreNamedAndKept();
    void editorChangesAndRefusesAnEndBeforeTheStart();
    void editorRefusesToOverwriteAChangeByAnother();
    void editorFieldsTakeTypingAndTheEndFollowsTheStart();
    void deleteAsksNothingAndIsUndone();
    void seriesOneDayOrAll();
    void newAppointmentRepeatsAndReminds();
    void searchFindsAndShowsTheDay();
    void importExportAndHelpFromTheMenu();
    void subscribedAppointmentsStayAsTheyAre();
    void sameUidInTwoCollectionsEditsTheOneClicked();
    void foldersAnOlderVersionLeftOpenBecomePrivate();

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

// A first start with many files and no index (after a sync, a cleared
// cache): the window appears after one bite of files and reads the rest
// after its first paint; in the end every appointment is there.
void DayAppointmentsTest::firstStartWithoutIndexReadsInBites()
{
    constexpr int count = 400; // more than two bites
    {
        TTerminSpeicher store(StandardOrte());
        for (int i = 0; i < count; ++i)
            QVERIFY(store.Neu(Timed(("Termin " + std::to_string(i)).c_str(), "", 8 + i % 12, 0, 30), "").Ok);
    }
    QVERIFY(QFile::remove(QString::fromStdString(StandardOrte().Index.string())));
    TMainForm window;
    window.ShowMessage = [](const QString&) {};
    const auto* list = Child<QListWidget>(window, "TerminListe");
    window.Kalender()->SetSelectedDate(TagNummer(Dec16));
    QVERIFY2(list->count() < count, "the first look reads one bite, not every file");
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), count, 20000);
    QVERIFY(QFile::exists(QString::fromStdString(StandardOrte().Index.string()))); // written once all is read
}

// A title longer than the narrow column wraps onto further lines, the place
// under it; the whole text stays in the tooltip and the spoken name.
void DayAppointmentsTest::longTitlesWrap()
{
    const std::string title = "Elternabend der Klasse 4b mit Wahl der Elternvertretung";
    {
        TTerminSpeicher store(StandardOrte());
        QVERIFY(store.Neu(Timed("Chor", "", 18, 0, 120), "").Ok);
        QVERIFY(store.Neu(Timed(title.c_str(), "Grundschule am Park", 19, 30, 90), "").Ok);
    }
    TWindowOnDec16 shown;
    QListWidget* list = shown.List();
    QCOMPARE(list->count(), 2);
    const QRect shortOne = list->visualItemRect(list->item(0)); // one line
    const QRect longOne = list->visualItemRect(list->item(1));
    // The title on two lines or more, the place on one more.
    QVERIFY2(longOne.height() >= 3 * shortOne.height() - 3,
        qPrintable(QStringLiteral("%1 against %2").arg(longOne.height()).arg(shortOne.height())));
    QVERIFY(longOne.right() <= list->viewport()->width());
    QVERIFY(list->item(1)->toolTip().contains(QString::fromStdString(title)));
    QVERIFY(list->item(1)->data(Qt::AccessibleTextRole).toString().contains(QString::fromStdString(title)));
    if (qEnvironmentVariableIsSet("KAL_SCREENSHOTS"))
        shown.Window.grab().save(qEnvironmentVariable("KAL_SCREENSHOTS") + QStringLiteral("/lange-titel.png"));
}

void DayAppointmentsTest::quickEntryCreates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("wholeDay");
    QTest::addColumn<int>("startMinute"); // German time on 16 December
    QTest::addColumn<int>("endMinute");
    QTest::addColumn<QString>("spoken"); // the item's accessible name
    // The quick entry's forms (termine/Schnelleingabe.h).
    QTest::newRow("time and title") << "14:30 Zahnarzt" << "14:30–15:30 Zahnarzt" << false << 870 << 930 << "14:30 bis 15:30, Zahnarzt";
    QTest::newRow("hours with Uhr") << "9-11 Uhr Elternabend" << "09:00–11:00 Elternabend" << false << 540 << 660 << "09:00 bis 11:00, Elternabend";
    QTest::newRow("span with dash") << "14:30–15:00 Anruf Bank" << "14:30–15:00 Anruf Bank" << false << 870 << 900 << "14:30 bis 15:00, Anruf Bank";
    QTest::newRow("title alone") << "Oma Geburtstag" << "ganztägig Oma Geburtstag" << true << 0 << 0 << "ganztägig, Oma Geburtstag";
}

void DayAppointmentsTest::quickEntryCreates()
{
    QFETCH(QString, typed);
    QFETCH(QString, line);
    QFETCH(bool, wholeDay);
    QFETCH(int, startMinute);
    QFETCH(int, endMinute);
    QFETCH(QString, spoken);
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
    // Said to a screen reader where the keyboard is.
    QAccessibleInterface* announcement
        = QAccessible::queryAccessibleInterface(Child<QWidget>(shown.Window, "TerminMeldung"));
    QCOMPARE(announcement->role(), QAccessible::Notification);
    QVERIFY(!announcement->state().invisible);
    QCOMPARE(announcement->text(QAccessible::Name), QStringLiteral("Termin angelegt: Mittwoch, 16. Dezember, ") + spoken);
    QCOMPARE(shown.List()->item(0)->data(Qt::AccessibleTextRole).toString(), spoken);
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

void DayAppointmentsTest::gridShowsTheDaysWithAppointments()
{
    const QColor green(QStringLiteral("#00a000"));
    const sys_days dec18 = Dec16 + days { 2 };
    {
        TTerminSpeicher store(StandardOrte());
        std::string message;
        QVERIFY(store.SammlungAnlegen({ "chor", "Chor", "#00a000" }, message));
        QVERIFY(store.Neu(Timed("Zahnarzt", "Praxis Berger", 14, 30, 60), "chor").Ok);
        QVERIFY(store.Neu(Timed("Chor", "", 18, 0, 120), "chor").Ok);
        for (int i = 1; i <= 7; ++i) {
            TTerminDaten daten = Timed("", "", 8 + i, 0, 30);
            daten.Titel = "Termin " + std::to_string(i);
            daten.Beginn += days { 2 };
            daten.Ende += days { 2 };
            QVERIFY(store.Neu(daten, "chor").Ok);
        }
    }
    TWindowOnDec16 shown;
    TWZCalendar* grid = shown.Window.Kalender();
    const QPoint dec16 = CellOfDay(*grid, Dec16);
    const QPoint dec17 = CellOfDay(*grid, Dec16 + days { 1 });
    const QPoint dec18Cell = CellOfDay(*grid, dec18);
    // The screen reader's text of the cell ends with the day's appointments.
    QVERIFY2(grid->AccessibleTextOfCell(dec16.x(), dec16.y()).endsWith(QStringLiteral(", 2 Termine: 14:30 Zahnarzt, 18:00 Chor")),
        qPrintable(grid->AccessibleTextOfCell(dec16.x(), dec16.y())));
    QVERIFY(grid->accessibleDescription().endsWith(QStringLiteral("2 Termine: 14:30 Zahnarzt, 18:00 Chor")));
    // The tooltip names five, then the rest by number.
    QVERIFY2(grid->ToolTipOfCell(dec18Cell.x(), dec18Cell.y())
                 .endsWith(QStringLiteral("\n09:00 Termin 1\n10:00 Termin 2\n11:00 Termin 3\n12:00 Termin 4\n"
                                          "13:00 Termin 5\nund 2 weitere")),
        qPrintable(grid->ToolTipOfCell(dec18Cell.x(), dec18Cell.y())));
    QVERIFY(grid->AccessibleTextOfCell(dec18Cell.x(), dec18Cell.y())
                .endsWith(QStringLiteral("7 Termine: 09:00 Termin 1, 10:00 Termin 2, 11:00 Termin 3, 12:00 Termin 4, "
                                         "13:00 Termin 5 und 2 weitere")));
    QVERIFY(!grid->ToolTipOfCell(dec17.x(), dec17.y()).contains(QStringLiteral("Termin")));

    // The marker in the collection's colour, on the days with appointments only.
    QImage image = grid->grab().toImage();
    // (the window fits the test's small screen: cells of about 28 pixels, dots of 5)
    QVERIFY(PixelsOf(image, grid->CellRect(dec16.x(), dec16.y()), green) >= 4);
    QVERIFY(PixelsOf(image, grid->CellRect(dec18Cell.x(), dec18Cell.y()), green) >= 4);
    QCOMPARE(PixelsOf(image, grid->CellRect(dec17.x(), dec17.y()), green), 0);
    // A quick entry on the 17th gives it its marker at once.
    grid->SetSelectedDate(TagNummer(Dec16 + days { 1 }));
    shown.Type(QStringLiteral("10 Uhr Friseur"));
    image = grid->grab().toImage();
    QVERIFY(PixelsOf(image, grid->CellRect(dec17.x(), dec17.y()), green) >= 4);
    QVERIFY(grid->accessibleDescription().endsWith(QStringLiteral(", 1 Termin: 10:00 Friseur")));
}

void DayAppointmentsTest::changesOnDiskShowWhileTheUserTypes()
{
    TWindowOnDec16 shown;
    QVERIFY(shown.Active);
    QListWidget* list = shown.List();
    const TWZCalendar* grid = shown.Window.Kalender();
    QLineEdit* entry = shown.Entry();
    entry->setFocus();
    QTest::keyClicks(entry, QStringLiteral("14:3"));
    constexpr int Within = 2000; // milliseconds

    // Another program (the command line, khal) adds one: the first write makes the folders too.
    {
        TTerminSpeicher other(StandardOrte());
        other.Aktualisieren();
        QVERIFY(other.Neu(Timed("Chor", "", 18, 0, 120)).Ok);
    }
    QTRY_COMPARE_WITH_TIMEOUT(Lines(list), QStringList { QStringLiteral("18:00–20:00 Chor") }, Within);
    QVERIFY(grid->accessibleDescription().endsWith(QStringLiteral(", 1 Termin: 18:00 Chor")));
    // What the user is typing stays, and so does the keyboard.
    QCOMPARE(entry->text(), QStringLiteral("14:3"));
    QCOMPARE(entry->cursorPosition(), 4);
    QVERIFY(entry->hasFocus());

    // A file rewritten in place (an editor, not a rename).
    const QDir folder(FPlaces->AppointmentsFolder() + QStringLiteral("/persoenlich"));
    const QStringList files = folder.entryList({ QStringLiteral("*.ics") }, QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile file(folder.filePath(files.front()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    text.replace("SUMMARY:Chor", "SUMMARY:Chorprobe");
    QVERIFY(file.open(QIODevice::ReadWrite));
    QCOMPARE(file.write(text), qint64(text.size()));
    file.close();
    QTRY_COMPARE_WITH_TIMEOUT(Lines(list), QStringList { QStringLiteral("18:00–20:00 Chorprobe") }, Within);

    // Removed by another program.
    QVERIFY(QFile::remove(folder.filePath(files.front())));
    QTRY_COMPARE_WITH_TIMEOUT(
        Lines(list), QStringList { QStringLiteral("Keine Termine am\nMittwoch, 16. Dezember") }, Within);
    QVERIFY(!grid->accessibleDescription().contains(QStringLiteral("Termin")));

    // The typing goes on and makes its appointment.
    QTest::keyClicks(entry, QStringLiteral("0 Zahnarzt"));
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(Lines(list), QStringList { QStringLiteral("14:30–15:30 Zahnarzt") });
    QCOMPARE(shown.Messages, QStringList());
}

void DayAppointmentsTest::unreadableFilesAreNamedAndKept()
{
    {
        TTerminSpeicher store(StandardOrte());
        QVERIFY(store.Neu(Timed("Zahnarzt", "", 14, 30, 60)).Ok);
    }
    const QString junk = FPlaces->AppointmentsFolder() + QStringLiteral("/persoenlich/kaputt.ics");
    const QByteArray bytes("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\n\x01\x02 kein iCalendar\r\n");
    {
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    TWindowOnDec16 shown;
    const QStringList lines = Lines(shown.List());
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.front(), QStringLiteral("14:30–15:30 Zahnarzt"));
    QCOMPARE(lines.back(), QStringLiteral("1 Termindatei nicht lesbar"));
    const QString why = shown.List()->item(1)->toolTip();
    QVERIFY2(why.startsWith(QStringLiteral("persoenlich/kaputt.ics")), qPrintable(why));
    QVERIFY(shown.List()->item(1)->data(Qt::AccessibleTextRole).toString().startsWith(
        QStringLiteral("1 Termindatei nicht lesbar: persoenlich/kaputt.ics")));
    // Still there, byte for byte, after a write beside it.
    shown.Type(QStringLiteral("18 Uhr Chor"));
    QFile file(junk);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

// The editor the Return key on the list's first item opens.
TAppointmentEditor* OpenEditor(TWindowOnDec16& Shown)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // an editor closed before
    QListWidget* list = Shown.List();
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Return);
    return Shown.Window.findChild<TAppointmentEditor*>(QStringLiteral("TerminEditor"));
}

void DayAppointmentsTest::editorChangesAndRefusesAnEndBeforeTheStart()
{
    {
        TTerminSpeicher store(StandardOrte());
        QVERIFY(store.Neu(Timed("Zahnarzt", "Praxis Berger", 14, 30, 60)).Ok);
    }
    TWindowOnDec16 shown;
    QVERIFY(shown.Active);
    TAppointmentEditor* editor = OpenEditor(shown);
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    auto* title = Child<QLineEdit>(*editor, "TerminTitel");
    QCOMPARE(title->text(), QStringLiteral("Zahnarzt"));
    auto* begin = Child<QDateTimeEdit>(*editor, "TerminBeginn");
    auto* end = Child<QDateTimeEdit>(*editor, "TerminEnde");
    QCOMPARE(begin->dateTime(), QDateTime(QDate(2026, 12, 16), QTime(14, 30)));
    QCOMPARE(end->dateTime(), QDateTime(QDate(2026, 12, 16), QTime(15, 30)));

    // An end before the start: refused at the field, nothing written.
    title->setText(QStringLiteral("Zahnarzt Kontrolle"));
    end->setDateTime(QDateTime(QDate(2026, 12, 16), QTime(13, 0)));
    editor->accept();
    QVERIFY(editor->isVisible());
    auto* message = Child<QLabel>(*editor, "TerminEndeMeldung");
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(), QStringLiteral("Das Ende liegt vor dem Beginn."));
    QCOMPARE(QString::fromStdString(StoredOn(Dec16).Instanzen.front().Titel), QStringLiteral("Zahnarzt"));

    // Mended and saved: the same appointment (UID, one file) with its new values.
    end->setDateTime(QDateTime(QDate(2026, 12, 16), QTime(15, 45)));
    const std::string uid = StoredOn(Dec16).Instanzen.front().Uid;
    editor->accept();
    QCOMPARE(Lines(shown.List()), QStringList { QStringLiteral("14:30–15:45 Zahnarzt Kontrolle\nPraxis Berger") });
    const TAbfrage stored = StoredOn(Dec16);
    QCOMPARE(stored.Instanzen.size(), std::size_t(1));
    QCOMPARE(stored.Instanzen.front().Uid, uid);
    QVERIFY(stored.Instanzen.front().Ende == AusBerlinZeit(Dec16, 15, 45));
    QCOMPARE(QDir(FPlaces->AppointmentsFolder() + QStringLiteral("/persoenlich"))
                 .entryList({ QStringLiteral("*.ics") }, QDir::Files)
                 .size(),
        1);
    QCOMPARE(shown.Messages, QStringList());
}

// The date fields take a day and a time typed as one says them; a start
// moved takes the end along, and a weekly rule on the start's weekday
// follows it; ticked other weekdays stay.
void DayAppointmentsTest::editorFieldsTakeTypingAndTheEndFollowsTheStart()
{
    {
        TTerminSpeicher store(StandardOrte());
        QVERIFY(store.Neu(Timed("Zahnarzt", "", 14, 30, 90)).Ok);
    }
    TWindowOnDec16 shown;
    QVERIFY(shown.Active);
    TAppointmentEditor* editor = OpenEditor(shown);
    QVERIFY(editor);
    auto* begin = Child<QDateTimeEdit>(*editor, "TerminBeginn");
    auto* end = Child<QDateTimeEdit>(*editor, "TerminEnde");
    const auto type = [](QDateTimeEdit* Field, const QString& Text) {
        Field->setFocus();
        Field->selectAll();
        QTest::keyClicks(Field, Text);
        QTest::keyClick(Field, Qt::Key_Tab);
    };
    type(begin, QStringLiteral("18 Uhr"));
    QCOMPARE(begin->dateTime(), QDateTime(QDate(2026, 12, 16), QTime(18, 0)));
    QCOMPARE(end->dateTime(), QDateTime(QDate(2026, 12, 16), QTime(19, 30))); // the same length
    type(begin, QStringLiteral("22.12.2026 09:15"));
    QCOMPARE(begin->dateTime(), QDateTime(QDate(2026, 12, 22), QTime(9, 15)));
    QCOMPARE(end->dateTime(), QDateTime(QDate(2026, 12, 22), QTime(10, 45)));
    type(end, QStringLiteral("11 Uhr"));
    QCOMPARE(end->dateTime(), QDateTime(QDate(2026, 12, 22), QTime(11, 0)));
    // Text that is no day or time leaves the field as it was.
    type(begin, QStringLiteral("Zahnarzt"));
    QCOMPARE(begin->dateTime(), QDateTime(QDate(2026, 12, 22), QTime(9, 15)));

    // Weekly on the start's weekday: the box follows a new start.
    auto* repeat = Child<QComboBox>(*editor, "TerminWiederholung");
    repeat->setCurrentIndex(2); // wöchentlich
    auto* tuesday = Child<QCheckBox>(*editor, "TerminWochentag1");
    auto* wednesday = Child<QCheckBox>(*editor, "TerminWochentag2");
    auto* friday = Child<QCheckBox>(*editor, "TerminWochentag4");
    for (QCheckBox* box : editor->findChildren<QCheckBox*>())
        if (box->objectName().startsWith(QStringLiteral("TerminWochentag")))
            box->setChecked(box == tuesday);
    begin->setDateTime(QDateTime(QDate(2026, 12, 23), QTime(9, 15)));
    QVERIFY(wednesday->isChecked());
    QVERIFY(!tuesday->isChecked());
    // Another weekday ticked by the user: the boxes stay as they are.
    friday->setChecked(true);
    begin->setDateTime(QDateTime(QDate(2026, 12, 24), QTime(9, 15)));
    QVERIFY(wednesday->isChecked());
    QVERIFY(friday->isChecked());
    editor->reject();
}

void DayAppointmentsTest::editorRefusesToOverwriteAChangeByAnother()
{
    {
        TTerminSpeicher store(StandardOrte());
        QVERIFY(store.Neu(Timed("Zahnarzt", "", 14, 30, 60)).Ok);
    }
    TWindowOnDec16 shown;
    QVERIFY(shown.Active);
    TAppointmentEditor* editor = OpenEditor(shown);
    QVERIFY(editor);
    // Meanwhile another program changes it.
    {
        TTerminSpeicher other(StandardOrte());
        other.Aktualisieren();
        std::string message;
        const auto eintrag = other.Finden(other.Tag(Dec16).Instanzen.front().Uid, message);
        QVERIFY(eintrag);
        TTerminDaten daten = eintrag->Daten;
        daten.Ort = "Praxis Berger";
        QVERIFY(other.Aendern(eintrag->Uid, eintrag->Version, daten).Ok);
    }
    Child<QLineEdit>(*editor, "TerminTitel")->setText(QStringLiteral("Zahnarzt Kontrolle"));
    editor->accept();
    QCOMPARE(shown.Messages.size(), 1);
    QVERIFY2(shown.Messages.front().startsWith(QStringLiteral("Der Termin wurde nicht geändert: ")),
        qPrintable(shown.Messages.front()));
    // The other program's change stands and shows.
    const TInstanz stored = StoredOn(Dec16).Instanzen.front();
    QCOMPARE(QString::fromStdString(stored.Titel), QStringLiteral("Zahnarzt"));
    QCOMPARE(QString::fromStdString(stored.Ort), QStringLiteral("Praxis Berger"));
    QCOMPARE(Lines(shown.List()), QStringList { QStringLiteral("14:30–15:30 Zahnarzt\nPraxis Berger") });
}

void DayAppointmentsTest::deleteAsksNothingAndIsUndone()
{
    {
        TTerminSpeicher store(StandardOrte());
        QVERIFY(store.Neu(Timed("Zahnarzt", "Praxis Berger", 14, 30, 60)).Ok);
        QVERIFY(store.Neu(Timed("Chor", "", 18, 0, 120)).Ok);
    }
    const QDir folder(FPlaces->AppointmentsFolder() + QStringLiteral("/persoenlich"));
    auto files = [&folder] {
        QMap<QString, QByteArray> contents;
        for (const QString& name : folder.entryList({ QStringLiteral("*.ics") }, QDir::Files)) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                contents[name] = file.readAll();
        }
        return contents;
    };
    const QMap<QString, QByteArray> before = files();
    QCOMPARE(before.size(), 2);
    TWindowOnDec16 shown;
    QVERIFY(shown.Active);
    QListWidget* list = shown.List();
    auto* undo = Child<QPushButton>(shown.Window, "ButtonTerminZurueck");
    QVERIFY(!undo->isVisible());

    // Delete asks nothing.
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(shown.Messages, QStringList());
    QCOMPARE(Lines(list), QStringList { QStringLiteral("18:00–20:00 Chor") });
    QCOMPARE(StoredOn(Dec16).Instanzen.size(), std::size_t(1));
    QCOMPARE(files().size(), 1);
    QVERIFY(undo->isVisible());
    QCOMPARE(QAccessible::queryAccessibleInterface(Child<QWidget>(shown.Window, "TerminMeldung"))->text(QAccessible::Name),
        QStringLiteral("Termin gelöscht: 14:30 bis 15:30, Zahnarzt, Praxis Berger. Rückgängig mit Strg+Z"));

    // Ctrl+Z brings the very file back.
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(files(), before);
    QCOMPARE(Lines(list),
        (QStringList { QStringLiteral("14:30–15:30 Zahnarzt\nPraxis Berger"), QStringLiteral("18:00–20:00 Chor") }));
    QVERIFY(!undo->isVisible());
    // Once only.
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(files(), before);

    // The button does the same; the next change ends the offer.
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(files().size(), 1);
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(files(), before);
    list->setFocus();
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(files().size(), 1);
    shown.Type(QStringLiteral("9 Uhr Friseur"));
    QVERIFY(!undo->isVisible());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(files().size(), 2);
    QCOMPARE(Lines(list),
        (QStringList { QStringLiteral("09:00–10:00 Friseur"), QStringLiteral("14:30–15:30 Zahnarzt\nPraxis Berger") }));
    QCOMPARE(shown.Messages, QStringList());
}

namespace {

// The window's menu command called Text.
QAction* Command(const QWidget& Window, const QString& Text)
{
    for (QAction* action : Window.findChildren<QAction*>())
        if (action->text() == Text)
            return action;
    return nullptr;
}

// The files of the collection, by name.
QMap<QString, QByteArray> FilesOf(const QString& Folder)
{
    QMap<QString, QByteArray> contents;
    const QDir folder(Folder);
    for (const QString& name : folder.entryList({ QStringLiteral("*.ics") }, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            contents[name] = file.readAll();
    }
    return contents;
}

} // namespace

// A weekly choir: "Nur diesen Termin" changes that day alone (the others and
// the series stay), "Alle Termine der Serie" the series; Delete on one day
// takes out that day alone and Ctrl+Z brings the file back as it was;
// "Abbrechen" does nothing.
void DayAppointmentsTest::seriesOneDayOrAll()
{
    {
        TTerminSpeicher store(StandardOrte());
        TTerminDaten chor = Timed("Chor", "Aula", 19, 0, 90);
        chor.Wiederholung = "FREQ=WEEKLY";
        QVERIFY(store.Neu(chor).Ok);
    }
    const QString folder = FPlaces->AppointmentsFolder() + QStringLiteral("/persoenlich");
    const QMap<QString, QByteArray> before = FilesOf(folder);
    TWindowOnDec16 shown;
    QVERIFY(shown.Active);
    QStringList asked;
    TUserDialogs::TSeriesScope answer = TUserDialogs::TSeriesScope::Cancel;
    shown.Window.AskSeriesScope = [&](const QString& Action) {
        asked << Action;
        return answer;
    };
    const sys_days dec23 = Dec16 + days { 7 }, dec30 = Dec16 + days { 14 };

    // Cancelled: no editor, nothing written.
    QVERIFY(OpenEditor(shown) == nullptr);
    QCOMPARE(asked, QStringList { QStringLiteral("ändern") });
    QCOMPARE(FilesOf(folder), before);

    // Only this day: 16 December at 20:00 in another room, the rest as it was.
    answer = TUserDialogs::TSeriesScope::OnlyThis;
    TAppointmentEditor* editor = OpenEditor(shown);
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Nur diesen Termin bearbeiten"));
    QVERIFY(!Child<QComboBox>(*editor, "TerminWiederholung")->isVisible());
    Child<QLineEdit>(*editor, "TerminOrt")->setText(QStringLiteral("Kirche"));
    Child<QDateTimeEdit>(*editor, "TerminBeginn")->setDateTime(QDateTime(QDate(2026, 12, 16), QTime(20, 0)));
    Child<QDateTimeEdit>(*editor, "TerminEnde")->setDateTime(QDateTime(QDate(2026, 12, 16), QTime(21, 30)));
    editor->accept();
    QCOMPARE(shown.Messages, QStringList());
    QCOMPARE(Lines(shown.List()), QStringList { QStringLiteral("20:00–21:30 Chor\nKirche") });
    QCOMPARE(QString::fromStdString(StoredOn(dec23).Instanzen.at(0).Ort), QStringLiteral("Aula"));
    QCOMPARE(StoredOn(dec23).Instanzen.at(0).Beginn, AusBerlinZeit(dec23, 19, 0));

    // All of the series: a new title on every day; the changed day keeps its own time.
    answer = TUserDialogs::TSeriesScope::AllOfSeries;
    shown.Window.Kalender()->SetSelectedDate(TagNummer(dec23));
    editor = OpenEditor(shown);
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Alle Termine der Serie bearbeiten"));
    QCOMPARE(Child<QComboBox>(*editor, "TerminWiederholung")->currentText(), QStringLiteral("wöchentlich"));
    Child<QLineEdit>(*editor, "TerminTitel")->setText(QStringLiteral("Chorprobe"));
    editor->accept();
    QCOMPARE(QString::fromStdString(StoredOn(dec30).Instanzen.at(0).Titel), QStringLiteral("Chorprobe"));
    QCOMPARE(StoredOn(Dec16).Instanzen.at(0).Beginn, AusBerlinZeit(Dec16, 20, 0));
    QCOMPARE(StoredOn(Dec16).Instanzen.size(), std::size_t(1));

    // Delete one day: that day is gone, the week after stays; Ctrl+Z restores the file.
    const QMap<QString, QByteArray> series = FilesOf(folder);
    QCOMPARE(series.size(), 1);
    answer = TUserDialogs::TSeriesScope::OnlyThis;
    QListWidget* list = shown.List();
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(asked.last(), QStringLiteral("löschen"));
    QVERIFY(StoredOn(dec23).Instanzen.empty());
    QCOMPARE(StoredOn(dec30).Instanzen.size(), std::size_t(1));
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(FilesOf(folder), series);
    QCOMPARE(StoredOn(dec23).Instanzen.size(), std::size_t(1));

    // Another collection: the series' file moves there whole.
    {
        TTerminSpeicher store(StandardOrte());
        std::string message;
        QVERIFY(store.SammlungAnlegen({ "chor", "Chor", "#aa3355" }, message));
    }
    QTest::qWait(2 * TAppointmentStore::RefreshMs); // the window's look at the folders finds it
    answer = TUserDialogs::TSeriesScope::AllOfSeries;
    editor = OpenEditor(shown);
    QVERIFY(editor);
    auto* collection = Child<QComboBox>(*editor, "TerminSammlung");
    QVERIFY(collection->isEnabled());
    collection->setCurrentIndex(collection->findText(QStringLiteral("Chor")));
    editor->accept();
    QCOMPARE(shown.Messages, QStringList());
    QVERIFY(FilesOf(folder).isEmpty());
    QCOMPARE(FilesOf(FPlaces->AppointmentsFolder() + QStringLiteral("/chor")).size(), 1);
    QCOMPARE(StoredOn(dec30).Instanzen.at(0).Sammlung, std::string("chor"));

    // Delete the whole series (the window active again after the editor).
    answer = TUserDialogs::TSeriesScope::AllOfSeries;
    shown.Window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&shown.Window));
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Delete);
    QVERIFY(FilesOf(FPlaces->AppointmentsFolder() + QStringLiteral("/chor")).isEmpty());
    QCOMPARE(shown.Messages, QStringList());
}

// Ctrl+N: a new appointment on the selected day, repeating on two weekdays
// until a date, with a reminder; what is refused at its field first.
void DayAppointmentsTest::newAppointmentRepeatsAndReminds()
{
    TWindowOnDec16 shown;
    QVERIFY(shown.Active);
    QTest::keyClick(&shown.Window, Qt::Key_N, Qt::ControlModifier);
    auto* editor = shown.Window.findChild<TAppointmentEditor*>(QStringLiteral("TerminEditor"));
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Neuer Termin"));
    QCOMPARE(Child<QDateTimeEdit>(*editor, "TerminBeginn")->date(), QDate(2026, 12, 16));
    Child<QLineEdit>(*editor, "TerminTitel")->setText(QStringLiteral("Sport"));
    Child<QDateTimeEdit>(*editor, "TerminBeginn")->setDateTime(QDateTime(QDate(2026, 12, 16), QTime(18, 0)));
    Child<QDateTimeEdit>(*editor, "TerminEnde")->setDateTime(QDateTime(QDate(2026, 12, 16), QTime(19, 0)));
    Child<QComboBox>(*editor, "TerminWiederholung")->setCurrentIndex(2); // wöchentlich
    QVERIFY(Child<QCheckBox>(*editor, "TerminWochentag2")->isChecked()); // Wednesday, the start's day
    Child<QCheckBox>(*editor, "TerminWochentag2")->setChecked(false);
    editor->accept(); // no weekday left
    QVERIFY(editor->isVisible());
    QCOMPARE(Child<QLabel>(*editor, "TerminEndeMeldung")->text(), QStringLiteral("Bitte mindestens einen Wochentag wählen."));
    Child<QCheckBox>(*editor, "TerminWochentag0")->setChecked(true); // Monday
    Child<QCheckBox>(*editor, "TerminWochentag2")->setChecked(true);
    Child<QComboBox>(*editor, "TerminWiederholungEnde")->setCurrentIndex(1); // am
    Child<QDateEdit>(*editor, "TerminWiederholungBis")->setDate(QDate(2026, 12, 1));
    editor->accept(); // the repetition ends before it starts
    QVERIFY(editor->isVisible());
    QCOMPARE(Child<QLabel>(*editor, "TerminEndeMeldung")->text(), QStringLiteral("Die Wiederholung endet vor dem Beginn."));
    Child<QDateEdit>(*editor, "TerminWiederholungBis")->setDate(QDate(2026, 12, 23));
    auto* reminder = Child<QComboBox>(*editor, "TerminErinnerung");
    reminder->setCurrentIndex(reminder->findText(QStringLiteral("15 Minuten vorher")));
    editor->accept();
    QVERIFY(!editor->isVisible() || editor->result() == QDialog::Accepted);

    TTerminSpeicher store(StandardOrte());
    store.Aktualisieren();
    const TAbfrage all = store.Instanzen({ BerlinTagesbeginn(Dec16), BerlinTagesbeginn(Dec16 + days { 14 }) });
    QStringList days;
    for (const TInstanz& i : all.Instanzen)
        days << QString::fromStdString(Iso8601Datum(i.ErsterTag));
    QCOMPARE(days, (QStringList { "2026-12-16", "2026-12-21", "2026-12-23" }));
    const QString rule = QString::fromStdString(all.Instanzen.front().Wiederholung);
    for (const char* part : { "FREQ=WEEKLY", "BYDAY=MO,WE", "UNTIL=20261223T225959Z" })
        QVERIFY2(rule.split(QLatin1Char(';')).contains(QLatin1String(part)), qPrintable(rule));
    QCOMPARE(all.Instanzen.front().Erinnerungen.size(), std::size_t(1));
    QVERIFY(all.Instanzen.front().Erinnerungen.front().Zeitpunkt == AusBerlinZeit(Dec16, 17, 45));
    QCOMPARE(Lines(shown.List()), QStringList { QStringLiteral("18:00–19:00 Sport") });
}

// Ctrl+F: hits as the user types, each appointment once with its date;
// Return shows the day in the calendar.
void DayAppointmentsTest::searchFindsAndShowsTheDay()
{
    {
        TTerminSpeicher store(StandardOrte());
        TTerminDaten zahnarzt = Timed("Zahnarzt", "Praxis Berger", 14, 30, 60);
        zahnarzt.Beginn += days { 30 };
        zahnarzt.Ende += days { 30 };
        QVERIFY(store.Neu(zahnarzt).Ok);
        TTerminDaten chor = Timed("Chor", "Aula", 19, 0, 90);
        chor.Notiz = "Noten für Berger mitbringen";
        chor.Wiederholung = "FREQ=WEEKLY";
        QVERIFY(store.Neu(chor).Ok);
    }
    TWindowOnDec16 shown;
    QVERIFY(shown.Active);
    QTest::keyClick(&shown.Window, Qt::Key_F, Qt::ControlModifier);
    auto* search = shown.Window.findChild<TAppointmentSearch*>(QStringLiteral("TerminSuche"));
    QVERIFY(search && search->isVisible());
    auto* field = Child<QLineEdit>(*search, "SuchFeld");
    QTest::keyClicks(field, QStringLiteral("berg")); // a place and a note, any case
    QCOMPARE(search->Hits()->count(), 2);
    QVERIFY2(search->Hits()->item(1)->text().contains(QStringLiteral("Zahnarzt, Praxis Berger")),
        qPrintable(search->Hits()->item(1)->text()));
    field->clear();
    QTest::keyClicks(field, QStringLiteral("praxis b"));
    QCOMPARE(search->Hits()->count(), 1);
    QCOMPARE(search->Hits()->item(0)->text(), QStringLiteral("Fr 15.01.2027 14:30 Zahnarzt, Praxis Berger"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(int(shown.Window.Kalender()->SelectedDate()), TagNummer(Dec16 + days { 30 }));
    field->setText(QStringLiteral("xyz"));
    QCOMPARE(search->Hits()->count(), 0);
    QCOMPARE(Child<QLabel>(*search, "SuchAnzahl")->text(), QStringLiteral("Keine Termine gefunden"));
}

// The menu's import reports what it read; its export writes a file another
// store reads back whole; F1 names the keys.
void DayAppointmentsTest::importExportAndHelpFromTheMenu()
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("ferien.ics"));
    {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n"
                   "BEGIN:VEVENT\r\nUID:ferien-1@test\r\nDTSTAMP:20261201T000000Z\r\nDTSTART;VALUE=DATE:20261221\r\n"
                   "DTEND;VALUE=DATE:20270102\r\nSUMMARY:Weihnachtsferien\r\nEND:VEVENT\r\n"
                   "BEGIN:VEVENT\r\nUID:kaputt@test\r\nDTSTART:kaputt\r\nSUMMARY:Kaputt\r\nEND:VEVENT\r\n"
                   "END:VCALENDAR\r\n");
    }
    TWindowOnDec16 shown;
    QVERIFY(shown.Active);
    shown.Window.AskIcsImportFile = [&input] { return input; };
    const QString output = dir.filePath(QStringLiteral("alle.ics"));
    shown.Window.AskIcsExportFile = [&output](const QString&) { return output; };
    QVERIFY(Command(shown.Window, QStringLiteral("Termine importieren …")));
    Command(shown.Window, QStringLiteral("Termine importieren …"))->trigger();
    QCOMPARE(shown.Messages.size(), 1);
    QVERIFY2(shown.Messages[0].startsWith(QStringLiteral("Termine importiert aus „ferien.ics“: 1 neu, 0 geändert, 0 "
                                                         "unverändert, 1 nicht lesbar: Zeile ")),
        qPrintable(shown.Messages[0]));
    QCOMPARE(StoredOn(Dec16 + days { 7 }).Instanzen.size(), std::size_t(1));

    Command(shown.Window, QStringLiteral("Termine exportieren …"))->trigger();
    QCOMPARE(shown.Messages.size(), 1);
    QFile exported(output);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    QTemporaryDir other;
    TTerminSpeicher reader({ other.filePath(QStringLiteral("t")).toStdString(), other.filePath(QStringLiteral("i")).toStdString() });
    const TImportBericht back = reader.Importieren(exported.readAll().toStdString());
    QCOMPARE(back.Neu, 1);
    QCOMPARE(back.Unlesbar, 0);

    QTest::keyClick(&shown.Window, Qt::Key_F1);
    auto* help = shown.Window.findChild<QTextBrowser*>(QStringLiteral("HilfeText"));
    QVERIFY(help && help->isVisible());
    for (const char* key : { "Strg+F", "Strg+N", "Strg+Z", "Umschalt+F10", "Strg+Q", "F1", "F5" })
        QVERIFY2(help->toPlainText().contains(QString::fromUtf8(key)), key);
}

// A subscribed (read-only) collection's appointment: the list says so (its
// spoken name and tooltip), Return and Delete say why nothing changes, and
// the file stays byte for byte.
void DayAppointmentsTest::subscribedAppointmentsStayAsTheyAre()
{
    {
        TTerminSpeicher store(StandardOrte());
        std::string message;
        QVERIFY(store.SammlungAnlegen({ "ferien", "Ferien NRW", "#cc6633" }, message));
        QVERIFY(store.Neu(Timed("Ferienbeginn", "", 8, 0, 60), "ferien").Ok);
    }
    const QString folder = FPlaces->AppointmentsFolder() + QStringLiteral("/ferien");
    QFile marker(folder + QStringLiteral("/nur-lesen"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    const QMap<QString, QByteArray> before = FilesOf(folder);
    TWindowOnDec16 shown;
    QVERIFY(shown.Active);
    QCOMPARE(shown.List()->item(0)->data(Qt::AccessibleTextRole).toString(),
        QStringLiteral("08:00 bis 09:00, Ferienbeginn, Abonnement Ferien NRW, nur zum Lesen"));
    // Seen too, not only by its colour: a padlock, where a changeable one has a full square.
    const QImage mark = shown.List()->item(0)->icon().pixmap(12, 12).toImage();
    QCOMPARE(qAlpha(mark.pixel(0, 0)), 0);
    QCOMPARE(QColor::fromRgba(mark.pixel(6, 9)).name(), QStringLiteral("#cc6633"));
    QVERIFY(OpenEditor(shown) == nullptr);
    QListWidget* list = shown.List();
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(shown.Messages.size(), 2);
    QVERIFY2(shown.Messages[0].startsWith(QStringLiteral("Die Sammlung „Ferien NRW“ kann nur gelesen werden")),
        qPrintable(shown.Messages[0]));
    QCOMPARE(FilesOf(folder), before);
}

// The same UID in two collections (a calendar copied by hand): the list
// shows both; Return and Delete on the second act on its collection's file
// and leave the first byte for byte.
void DayAppointmentsTest::sameUidInTwoCollectionsEditsTheOneClicked()
{
    const QString root = FPlaces->AppointmentsFolder();
    // clang-format off
    const struct { const char* Folder; const char* Name; const char* Start; const char* Title; } copies[] {
        { "arbeit", "Arbeit", "20261216T080000Z", "Besprechung (Arbeit)" },
        { "privat", "Privat", "20261216T090000Z", "Besprechung (Privat)" },
    };
    // clang-format on
    {
        TTerminSpeicher store(StandardOrte());
        std::string message;
        for (const auto& c : copies) {
            QVERIFY(store.SammlungAnlegen({ c.Folder, c.Name, "#3465a4" }, message));
            QVERIFY(store.DateiSchreiben(c.Folder, "besprechung@kalender.ics",
                             std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\nBEGIN:VEVENT\r\n"
                                         "UID:besprechung@kalender\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:")
                                 + c.Start + "\r\nDURATION:PT1H\r\nSUMMARY:" + c.Title + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                             std::nullopt)
                        .Ok);
        }
    }
    const QString work = root + QStringLiteral("/arbeit");
    const QString home = root + QStringLiteral("/privat");
    const QMap<QString, QByteArray> workBefore = FilesOf(work);
    TWindowOnDec16 shown;
    QVERIFY(shown.Active);
    QListWidget* list = shown.List();
    QCOMPARE(Lines(list),
        (QStringList { QStringLiteral("09:00–10:00 Besprechung (Arbeit)"), QStringLiteral("10:00–11:00 Besprechung (Privat)") }));

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    list->setFocus();
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    auto* editor = shown.Window.findChild<TAppointmentEditor*>(QStringLiteral("TerminEditor"));
    QVERIFY(editor);
    auto* title = Child<QLineEdit>(*editor, "TerminTitel");
    QCOMPARE(title->text(), QStringLiteral("Besprechung (Privat)"));
    title->setText(QStringLiteral("Besprechung daheim"));
    editor->accept();
    QCOMPARE(shown.Messages, QStringList());
    QCOMPARE(FilesOf(work), workBefore);
    QVERIFY(FilesOf(home).value(QStringLiteral("besprechung@kalender.ics")).contains("SUMMARY:Besprechung daheim"));
    QCOMPARE(Lines(list),
        (QStringList { QStringLiteral("09:00–10:00 Besprechung (Arbeit)"), QStringLiteral("10:00–11:00 Besprechung daheim") }));

    list->setFocus();
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(shown.Messages, QStringList());
    QCOMPARE(FilesOf(work), workBefore);
    QVERIFY(FilesOf(home).isEmpty());
    QCOMPARE(Lines(list), QStringList { QStringLiteral("09:00–10:00 Besprechung (Arbeit)") });
}

QTEST_MAIN(DayAppointmentsTest)
// An older version made its folders under umask 022 (0755, files 0644): the
// window makes them the user's alone before it writes, as the command line does.
void DayAppointmentsTest::foldersAnOlderVersionLeftOpenBecomePrivate()
{
    const QString folder = FPlaces->AppointmentsFolder() + QStringLiteral("/persoenlich");
    const QString file = folder + QStringLiteral("/a.ics");
    QVERIFY(QDir().mkpath(folder));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\nBEGIN:VEVENT\r\nUID:a\r\n"
            "DTSTAMP:20261201T000000Z\r\nDTSTART;VALUE=DATE:20261216\r\nSUMMARY:Markt\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n");
    f.close();
    const auto mode = [](const QString& Path) {
        struct stat st {};
        return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    for (const QString& open : { FPlaces->AppointmentsFolder(), folder })
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
    TWindowOnDec16 shown;
    QTRY_COMPARE(mode(file), 0600);
    QCOMPARE(mode(folder), 0700);
    QCOMPARE(mode(FPlaces->AppointmentsFolder()), 0700);
    QCOMPARE(Lines(shown.List()), QStringList { QStringLiteral("ganztägig Markt") });
}

#include "DayAppointmentsTest.moc"
