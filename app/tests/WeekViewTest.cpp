// The week with its hours and the agenda, driven as a user drives them: the
// menu's keys, the blocks of another program's appointments (live), blocks
// side by side, bars of whole days and the holidays, a drag of a block to
// another day and its undo, the keys between weeks, the selected day in both
// windows, and the coming appointments by day.
#include "AppointmentStore.h"
#include "KalMain.h"
#include "TemporaryPlaces.h"
#include "TerminSpeicher.h"
#include "TerminZeit.h"
#include "WZCal.h"
#include "WeekView.h"
#include "WindowLook.h"
#include "WindowTest.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <memory>

namespace {

using namespace std::chrono;

constexpr sys_days Dec22 = sys_days { year { 2026 } / December / 22 }; // a Tuesday

// Written as another program writes: a store of its own on the user's
// folder. The UID, or empty when it was not written.
std::string Write(const char* Title, sys_days Day, int Hour, int Minutes, const char* Place = "", int Minute = 0)
{
    TTerminSpeicher store(StandardOrte());
    store.Aktualisieren();
    TTerminDaten d;
    d.Titel = Title;
    d.Ort = Place;
    d.Beginn = AusBerlinZeit(Day, Hour, Minute);
    d.Ende = d.Beginn + minutes { Minutes };
    const TSchreibergebnis r = store.Neu(d);
    return r.Ok ? r.Uid : std::string();
}

std::string WriteWholeDays(const char* Title, sys_days First, sys_days Last)
{
    TTerminSpeicher store(StandardOrte());
    store.Aktualisieren();
    TTerminDaten d;
    d.Titel = Title;
    d.Ganztaegig = true;
    d.ErsterTag = First;
    d.LetzterTag = Last;
    const TSchreibergebnis r = store.Neu(d);
    return r.Ok ? r.Uid : std::string();
}

QAction* Command(const QWidget& Window, const QString& Text)
{
    for (QAction* a : Window.findChildren<QAction*>())
        if (a->text() == Text)
            return a;
    return nullptr;
}

const TWeekWindow::TBlock* BlockNamed(const TWeekWindow& Week, const std::string& Title)
{
    for (const TWeekWindow::TBlock& b : Week.Blocks())
        if (b.Instanz.Titel == Title)
            return &b;
    return nullptr;
}

QWidget* BlockWidget(const TWeekWindow& Week, const QString& Spoken)
{
    for (QWidget* w : Week.findChildren<QWidget*>(QStringLiteral("WochenTermin")))
        if (w->accessibleName() == Spoken && w->isVisible())
            return w;
    return nullptr;
}

// The window shown, then its week of Day; null when either did not appear.
TWeekWindow* WeekOf(TMainForm& Window, sys_days Day)
{
    Window.Kalender()->SetSelectedDate(TagNummer(Day));
    Window.WeekPanel().ShowWeek();
    TWeekWindow* week = Window.WeekPanel().Week();
    return week != nullptr && QTest::qWaitForWindowExposed(week) ? week : nullptr;
}

bool Shown(TMainForm& Window)
{
    Window.show();
    return QTest::qWaitForWindowExposed(&Window);
}

sys_days Selected(const TMainForm& Window)
{
    return DatumAusTagNummer(int(Window.Kalender()->SelectedDate()));
}

} // namespace

class WeekViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetUpKalenderApplication(); }
    void init() { FPlaces = std::make_unique<TTemporaryPlaces>(); }
    void cleanup() { FPlaces.reset(); }
    void weekOfTheSelectedDayWithItsAppointments();
    void dragMovesToAnotherDayAndUndoTakesItBack();
    void keysAndTheSelectedDayInBothWindows();
    void agendaByDay();
    void sideBySide();
    void firstDayHolidaysOfTwoStatesAndSummerTime();
    void dragInFreeTimeMakesOneAndASeriesAsks();
    void placesAndScrollKeptToTheNextStart();

private:
    std::unique_ptr<TTemporaryPlaces> FPlaces;
};

void WeekViewTest::weekOfTheSelectedDayWithItsAppointments()
{
    TMainForm window;
    QVERIFY(Shown(window));
    window.Kalender()->SetSelectedDate(TagNummer(Dec22));
    QAction* week = Command(window, QStringLiteral("Woche"));
    QVERIFY(week != nullptr);
    QCOMPARE(week->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));
    week->trigger();
    TWeekWindow* w = window.WeekPanel().Week();
    QVERIFY(w != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->FirstDay(), sys_days { year { 2026 } / December / 21 }); // the calendar's weeks start on Monday
    QCOMPARE(w->windowTitle(), QStringLiteral("Woche – KW 52 2026"));
    // Its first size fits the screen (the offscreen one here is 800×600).
    QVERIFY2(w->screen()->availableGeometry().height() >= w->height() + 48, qPrintable(QString::number(w->height())));
    // The holidays of the state in the row above the hours.
    QStringList holidays;
    for (const QLabel* l : w->findChildren<QLabel*>(QStringLiteral("WochenFeiertag")))
        holidays << l->text();
    holidays.sort();
    QCOMPARE(holidays, QStringList({ QStringLiteral("1. Weihnachtstag"), QStringLiteral("2. Weihnachtstag") }));

    // Written by another program while the window is open: shown within two seconds.
    QVERIFY(!Write("Chor", Dec22, 18, 60, "Gemeindehaus").empty());
    QVERIFY(!Write("Zahnarzt", Dec22 + days { 1 }, 10, 120).empty());
    QVERIFY(!Write("Friseur", Dec22 + days { 1 }, 11, 120).empty());
    QVERIFY(!Write("Mittag", Dec22 + days { 1 }, 14, 60).empty());
    QVERIFY(!WriteWholeDays("Messe", Dec22, Dec22 + days { 1 }).empty());
    QTRY_VERIFY_WITH_TIMEOUT(BlockNamed(*w, "Messe") != nullptr, 2500);
    const TWeekWindow::TBlock* chor = BlockNamed(*w, "Chor");
    QVERIFY(chor != nullptr);
    QCOMPARE(chor->Day, 1);
    QCOMPARE(chor->VonMinute, 18 * 60);
    QCOMPARE(TWeekWindow::SpokenName(*chor, Dec22),
        QStringLiteral("Dienstag, 22. Dezember, 18:00 bis 19:00, Chor, Gemeindehaus"));
    QVERIFY(BlockWidget(*w, TWeekWindow::SpokenName(*chor, Dec22)) != nullptr);
    // Overlapping ones side by side, a later one as wide as the day.
    const TWeekWindow::TBlock* zahnarzt = BlockNamed(*w, "Zahnarzt");
    const TWeekWindow::TBlock* friseur = BlockNamed(*w, "Friseur");
    const TWeekWindow::TBlock* mittag = BlockNamed(*w, "Mittag");
    QVERIFY(zahnarzt && friseur && mittag);
    QCOMPARE(zahnarzt->Columns, 2);
    QCOMPARE(zahnarzt->Column, 0);
    QCOMPARE(friseur->Column, 1);
    QCOMPARE(mittag->Columns, 1);
    // Whole days as a bar across them.
    const TWeekWindow::TBlock* messe = BlockNamed(*w, "Messe");
    QVERIFY(messe->Bar);
    QCOMPARE(messe->Day, 1);
    QCOMPARE(messe->LastDay, 2);
}

void WeekViewTest::dragMovesToAnotherDayAndUndoTakesItBack()
{
    TMainForm window;
    QVERIFY(Shown(window));
    const std::string uid = Write("Chor", Dec22, 18, 60);
    QVERIFY(!uid.empty());
    TWeekWindow* w = WeekOf(window, Dec22);
    QVERIFY(w != nullptr);
    QTRY_VERIFY(BlockNamed(*w, "Chor") != nullptr);
    QWidget* block = BlockWidget(*w, QStringLiteral("Dienstag, 22. Dezember, 18:00 bis 19:00, Chor"));
    QVERIFY(block != nullptr);
    // A day to the right and a quarter of an hour down.
    const int dayWidth = (block->parentWidget()->width() - TWeekWindow::TimeWidth) / 7;
    // The pointer's way on the screen: the block moves under it as it goes.
    const QPoint from = block->mapToGlobal(block->rect().center());
    const auto at = [block](const QPoint& Global) { return block->mapFromGlobal(Global); };
    QTest::mousePress(block, Qt::LeftButton, {}, at(from));
    QTest::mouseMove(block, at(from + QPoint(10, 10)));
    const QPoint to = from + QPoint(dayWidth, TWeekWindow::HourHeight / 4);
    QTest::mouseMove(block, at(to));
    QTest::mouseRelease(block, Qt::LeftButton, {}, at(to));
    const auto storedChor = [] {
        TTerminSpeicher store(StandardOrte());
        store.Aktualisieren();
        const TAbfrage a = store.Instanzen(TSpanne { BerlinTagesbeginn(Dec22), BerlinTagesbeginn(Dec22 + days { 7 }) });
        return a.Instanzen.size() == 1 ? std::optional<TInstanz>(a.Instanzen[0]) : std::nullopt;
    };
    QTRY_VERIFY(storedChor() && storedChor()->Beginn == AusBerlinZeit(Dec22 + days { 1 }, 18, 15));
    QCOMPARE(storedChor()->Ende, AusBerlinZeit(Dec22 + days { 1 }, 19, 15));
    QCOMPARE(storedChor()->Uid, uid); // moved, not copied
    QTRY_VERIFY(BlockNamed(*w, "Chor") && BlockNamed(*w, "Chor")->Day == 2);
    // Ctrl+Z in the week takes it back.
    QVERIFY(w->UndoMove());
    QTRY_VERIFY(storedChor() && storedChor()->Beginn == AusBerlinZeit(Dec22, 18, 0));
    QVERIFY(!w->UndoMove()); // once
    // Its end alone, by the keys: Ctrl+Alt+Shift+Down, a quarter of an hour longer.
    QTRY_VERIFY((block = BlockWidget(*w, QStringLiteral("Dienstag, 22. Dezember, 18:00 bis 19:00, Chor"))) != nullptr);
    block->setFocus();
    QTest::keyClick(block, Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QTRY_VERIFY(storedChor() && storedChor()->Ende == AusBerlinZeit(Dec22, 19, 15));
    QCOMPARE(storedChor()->Beginn, AusBerlinZeit(Dec22, 18, 0));
}

void WeekViewTest::keysAndTheSelectedDayInBothWindows()
{
    TMainForm window;
    QVERIFY(Shown(window));
    TWeekWindow* w = WeekOf(window, Dec22);
    QVERIFY(w != nullptr);
    QTest::keyClick(w, Qt::Key_PageDown);
    QCOMPARE(w->FirstDay(), sys_days { year { 2026 } / December / 28 });
    QCOMPARE(w->windowTitle(), QStringLiteral("Woche – KW 53 2026"));
    QCOMPARE(Selected(window), Dec22 + weeks { 1 }); // the month window follows
    QTest::keyClick(w, Qt::Key_PageUp);
    QTest::keyClick(w, Qt::Key_PageUp);
    QCOMPARE(w->FirstDay(), sys_days { year { 2026 } / December / 14 });
    // The month window's day: the week follows.
    window.Kalender()->SetSelectedDate(TagNummer(sys_days { year { 2027 } / January / 13 }));
    QTRY_COMPARE(w->FirstDay(), sys_days { year { 2027 } / January / 11 });
    QCOMPARE(w->windowTitle(), QStringLiteral("Woche – KW 2 2027"));
    // Ctrl+Home: today's week.
    QTest::keyClick(w, Qt::Key_Home, Qt::ControlModifier);
    const sys_days today = BerlinDatum(floor<seconds>(system_clock::now()));
    QCOMPARE(w->FirstDay(), today - (weekday { today } - Monday));
    // Ctrl+3 and Ctrl+2 between the week and the agenda, as in the month window.
    QVERIFY(window.WeekPanel().Agenda() == nullptr);
    QTest::keyClick(w, Qt::Key_3, Qt::ControlModifier);
    QVERIFY(window.WeekPanel().Agenda() != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window.WeekPanel().Agenda()));
    w->close();
    QTest::keyClick(window.WeekPanel().Agenda(), Qt::Key_2, Qt::ControlModifier);
    QVERIFY(w->isVisible());
    QCOMPARE(window.WeekPanel().Week(), w);
}

void WeekViewTest::agendaByDay()
{
    const sys_days today = BerlinDatum(floor<seconds>(system_clock::now()));
    QVERIFY(!Write("Zahnarzt", today + days { 2 }, 14, 60, "Praxis Berger").empty());
    QVERIFY(!Write("Fern", today + days { 40 }, 9, 60).empty());
    TMainForm window;
    QVERIFY(Shown(window));
    QAction* agenda = Command(window, QStringLiteral("Demnächst"));
    QVERIFY(agenda != nullptr);
    QCOMPARE(agenda->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_3));
    agenda->trigger();
    TAgendaWindow* a = window.WeekPanel().Agenda();
    QVERIFY(a != nullptr);
    QListWidget* list = a->List();
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text().trimmed();
    QVERIFY2(lines.contains(QStringLiteral("14:00–15:00 Zahnarzt (Praxis Berger)")), qPrintable(lines.join('|')));
    QVERIFY2(!lines.contains(QStringLiteral("09:00–10:00 Fern")), qPrintable(lines.join('|'))); // after the 30 days
    // Written meanwhile: there within two seconds, the line kept.
    QVERIFY(!Write("Chor", today + days { 3 }, 18, 60).empty());
    QTRY_VERIFY_WITH_TIMEOUT(list->findItems(QStringLiteral("18:00–19:00 Chor"), Qt::MatchContains).size() == 1, 2500);
    // Further ahead when asked for.
    a->SetUntil(today + days { 60 });
    QCOMPARE(list->findItems(QStringLiteral("09:00–10:00 Fern"), Qt::MatchContains).size(), 1);
    // Return on a line shows its day in the month window.
    QListWidgetItem* zahnarzt = list->findItems(QStringLiteral("Zahnarzt"), Qt::MatchContains).value(0);
    QVERIFY(zahnarzt != nullptr);
    list->setCurrentItem(zahnarzt);
    emit list->itemActivated(zahnarzt);
    QCOMPARE(Selected(window), today + days { 2 });
}

// Spans of a day side by side: a table of sets and the columns expected.
void WeekViewTest::sideBySide()
{
    struct TFall {
        const char* Was;
        std::vector<std::pair<int, int>> Spans;
        std::vector<TSideBySide> Erwartet; // Column, Columns, Span
    };
    const TFall faelle[] = {
        { "one", { { 600, 660 } }, { { 0, 1, 1 } } },
        { "one after another", { { 600, 660 }, { 660, 720 } }, { { 0, 1, 1 }, { 0, 1, 1 } } },
        { "two overlapping", { { 600, 720 }, { 660, 780 } }, { { 0, 2, 1 }, { 1, 2, 1 } } },
        { "three at once", { { 600, 660 }, { 600, 660 }, { 600, 660 } }, { { 0, 3, 1 }, { 1, 3, 1 }, { 2, 3, 1 } } },
        // A long one beside two short ones after each other: two columns, not three.
        { "long beside two short", { { 600, 780 }, { 600, 660 }, { 660, 720 } },
            { { 0, 2, 1 }, { 1, 2, 1 }, { 1, 2, 1 } } },
        // The one in the middle column of three is overlapped on the right only at its start:
        // the later one takes the free columns to its right.
        { "takes the free column to the left", { { 600, 720 }, { 630, 690 }, { 660, 750 }, { 700, 760 } },
            { { 0, 3, 1 }, { 1, 3, 1 }, { 2, 3, 1 }, { 1, 3, 1 } } },
        // The last one, in the middle column, overlaps nothing to its right: it takes that column too.
        { "wide where free", { { 600, 720 }, { 600, 630 }, { 600, 630 }, { 640, 700 } },
            { { 0, 3, 1 }, { 1, 3, 1 }, { 2, 3, 1 }, { 1, 3, 2 } } },
        { "unsorted input", { { 660, 780 }, { 600, 720 } }, { { 1, 2, 1 }, { 0, 2, 1 } } },
        { "clusters apart", { { 600, 720 }, { 660, 700 }, { 800, 860 } }, { { 0, 2, 1 }, { 1, 2, 1 }, { 0, 1, 1 } } },
    };
    for (const TFall& f : faelle) {
        const std::vector<TSideBySide> got = SideBySide(f.Spans);
        QVERIFY2(got == f.Erwartet, f.Was);
    }
}

// The first weekday from the month window (Sunday), the holiday row for two
// states, and blocks on the days summer time begins and ends.
void WeekViewTest::firstDayHolidaysOfTwoStatesAndSummerTime()
{
    TMainForm window;
    QVERIFY(Shown(window));
    window.Kalender()->SetStartOfWeek(TWZCalendar::dowSunday);
    TWeekWindow* w = WeekOf(window, Dec22);
    QVERIFY(w != nullptr);
    QCOMPARE(w->FirstDay(), sys_days { year { 2026 } / December / 20 });
    window.Kalender()->SetStartOfWeek(TWZCalendar::dowMonday);

    const auto holidays = [w] {
        QStringList names;
        for (const QLabel* l : w->findChildren<QLabel*>(QStringLiteral("WochenFeiertag")))
            if (l->isVisible())
                names << l->text();
        return names;
    };
    // Heilige 3 Könige: in Bayern, not in Nordrhein-Westfalen.
    window.Kalender()->SetGermanState(TWZCalendar::gsNordrhein_Westfalen);
    window.Kalender()->SetSelectedDate(TagNummer(sys_days { year { 2027 } / January / 6 }));
    QTRY_COMPARE(w->FirstDay(), sys_days { year { 2027 } / January / 4 });
    QCOMPARE(holidays(), QStringList());
    window.Kalender()->SetGermanState(TWZCalendar::gsBayern);
    window.Kalender()->SetSelectedDate(TagNummer(sys_days { year { 2027 } / January / 7 }));
    QTRY_COMPARE(holidays(), QStringList { QStringLiteral("Heilige 3 Könige") });

    // Summer time begins on 28 March 2027 (02:00 does not exist) and ends on 31 October (02:00 to 03:00 twice).
    const sys_days spring { year { 2027 } / March / 28 };
    const sys_days autumn { year { 2027 } / October / 31 };
    QVERIFY(!Write("Nachtzug", spring, 1, 120).empty()); // 01:00 to 04:00 on the clock, two hours
    QVERIFY(!Write("Wache", autumn, 1, 180, "", 30).empty()); // 01:30 to 03:30 on the clock, three hours
    w->ShowWeekOf(spring);
    QTRY_VERIFY(BlockNamed(*w, "Nachtzug") != nullptr);
    QCOMPARE(BlockNamed(*w, "Nachtzug")->VonMinute, 60);
    QCOMPARE(BlockNamed(*w, "Nachtzug")->BisMinute, 4 * 60);
    w->ShowWeekOf(autumn);
    QTRY_VERIFY(BlockNamed(*w, "Wache") != nullptr);
    QCOMPARE(BlockNamed(*w, "Wache")->VonMinute, 90);
    QCOMPARE(BlockNamed(*w, "Wache")->BisMinute, 3 * 60 + 30); // by the clock beside it: 03:30
}

// A drag in free time opens the editor for that span; moving one day of a
// series asks first, and "Nur diesen Termin" changes that day only.
void WeekViewTest::dragInFreeTimeMakesOneAndASeriesAsks()
{
    TMainForm window;
    QStringList asked;
    window.AskSeriesScope = [&asked](const QString& Action) {
        asked << Action;
        return TUserDialogs::TSeriesScope::OnlyThis;
    };
    QVERIFY(Shown(window));
    TWeekWindow* w = WeekOf(window, Dec22);
    QVERIFY(w != nullptr);
    auto* grid = w->findChild<QWidget*>(QStringLiteral("WochenStunden"));
    QVERIFY(grid != nullptr);
    const int dayWidth = (grid->width() - TWeekWindow::TimeWidth) / 7;
    const int x = TWeekWindow::TimeWidth + 2 * dayWidth + dayWidth / 2; // Wednesday
    const QPoint from(x, 14 * TWeekWindow::HourHeight + 2);
    const QPoint to(x, 15 * TWeekWindow::HourHeight + TWeekWindow::HourHeight / 2 + 2);
    QTest::mousePress(grid, Qt::LeftButton, {}, from);
    QTest::mouseMove(grid, to);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, to);
    auto* editor = window.findChild<QDialog*>(QStringLiteral("TerminEditor"));
    QTRY_VERIFY((editor = window.findChild<QDialog*>(QStringLiteral("TerminEditor"))) != nullptr);
    QCOMPARE(Child<QDateTimeEdit>(*editor, "TerminBeginn")->dateTime(), QDateTime(QDate(2026, 12, 23), QTime(14, 0)));
    QCOMPARE(Child<QDateTimeEdit>(*editor, "TerminEnde")->dateTime(), QDateTime(QDate(2026, 12, 23), QTime(15, 30)));
    editor->reject();

    // A weekly series from Tuesday: one day of it moved an hour later.
    {
        TTerminSpeicher store(StandardOrte());
        store.Aktualisieren();
        TTerminDaten d;
        d.Titel = "Chor";
        d.Beginn = AusBerlinZeit(Dec22 - weeks { 1 }, 18, 0);
        d.Ende = d.Beginn + hours { 1 };
        d.Wiederholung = "FREQ=WEEKLY;BYDAY=TU";
        QVERIFY(store.Neu(d).Ok);
    }
    QTRY_VERIFY(BlockNamed(*w, "Chor") != nullptr);
    QVERIFY(w->MoveBlock(*BlockNamed(*w, "Chor"), 60, 0, false));
    QCOMPARE(asked, QStringList { QStringLiteral("verschieben") });
    TTerminSpeicher store(StandardOrte());
    store.Aktualisieren();
    const auto chorOn = [&store](sys_days Day) {
        for (const TInstanz& i : store.Tag(Day).Instanzen)
            if (i.Titel == "Chor")
                return std::optional<TInstant>(i.Beginn);
        return std::optional<TInstant>();
    };
    QCOMPARE(chorOn(Dec22), std::optional<TInstant>(AusBerlinZeit(Dec22, 19, 0)));
    QCOMPARE(chorOn(Dec22 + weeks { 1 }), std::optional<TInstant>(AusBerlinZeit(Dec22 + weeks { 1 }, 18, 0)));
    QCOMPARE(chorOn(Dec22 - weeks { 1 }), std::optional<TInstant>(AusBerlinZeit(Dec22 - weeks { 1 }, 18, 0)));
}

QTEST_MAIN(WeekViewTest)
// The week's and the agenda's size and place and the week's scroll come back
// at the next start, and the settings they are kept in read as sound.
void WeekViewTest::placesAndScrollKeptToTheNextStart()
{
    const QRect weekPlace(40, 60, 900, 520);
    const QRect agendaPlace(120, 90, 420, 480);
    int scroll = 0;
    {
        TMainForm window;
        QVERIFY(Shown(window));
        TWeekWindow* w = WeekOf(window, Dec22);
        QVERIFY(w != nullptr);
        w->setGeometry(weekPlace);
        QTRY_VERIFY(w->Scroll() > 0); // 07:00 in view at first
        scroll = w->Scroll() + 120;
        w->SetScroll(scroll);
        QTRY_COMPARE(w->Scroll(), scroll);
        window.WeekPanel().ShowAgenda();
        QVERIFY(QTest::qWaitForWindowExposed(window.WeekPanel().Agenda()));
        window.WeekPanel().Agenda()->setGeometry(agendaPlace);
    }
    TMainForm window;
    QStringList messages;
    window.ShowMessage = [&messages](const QString& Text) { messages << Text; };
    QVERIFY(Shown(window));
    TWeekWindow* w = WeekOf(window, Dec22);
    QVERIFY(w != nullptr);
    QCOMPARE(w->geometry().size(), weekPlace.size());
    QTRY_COMPARE(w->Scroll(), scroll);
    window.WeekPanel().ShowAgenda();
    QVERIFY(QTest::qWaitForWindowExposed(window.WeekPanel().Agenda()));
    QCOMPARE(window.WeekPanel().Agenda()->geometry().size(), agendaPlace.size());
    QCOMPARE(messages, QStringList {});
}

#include "WeekViewTest.moc"
