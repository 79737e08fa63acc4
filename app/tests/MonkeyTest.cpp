// Ten thousand random clicks, double clicks, key presses and wheel steps on
// the whole window; afterwards the window must still tell the truth: the day
// labels show the calendar's selected day and the year panel shows what its
// holiday component holds. Runs under the sanitizers with `make test-asan`.
#include "Feiertag.h"
#include "KalMain.h"
#include "TemporaryPlaces.h"
#include "WZCal.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QWheelEvent>
#include <random>

// Drives one main window with a seeded stream of input events and then compares its visible texts
// with the state behind them. initTestCase runs first and prepares the application for the test
// slot. That slot answers the window's questions through callbacks, sends each event straight to a
// widget, and ends by recomputing the expected texts from the calendar and the holiday component,
// so a label that missed an update fails the comparison.
class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetUpKalenderApplication();
        // Set before the window is built: its size bounds the random points, so a size fitted to
        // the screen would change where the same seed clicks.
        TMainForm::FitToScreen = false;
    }
    void tenThousandRandomInputs();
};

namespace {

constexpr int Inputs = 10000;

const Qt::Key Keys[] = { Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
    Qt::Key_Home, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Backspace,
    Qt::Key_Delete, Qt::Key_End, Qt::Key_A, Qt::Key_B, Qt::Key_1, Qt::Key_9, Qt::Key_Minus };

QStringList Lines(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

} // namespace

void MonkeyTest::tenThousandRandomInputs()
{
    // Declared before the window, so it is destroyed after it.
    const TTemporaryPlaces places;
    TMainForm w;
    int messages = 0;
    w.ShowMessage = [&messages](const QString&) { ++messages; };
    w.AskExportFile = [](const QString&) { return QString(); };
    w.AskCsvFile = [](const QString&) { return QString(); };
    // "Ort …" alternates between a place in Bayern and the state's point.
    const TStandort oberstdorf { "Oberstdorf", 47.40724, 10.27939, TDEBundesland::BY };
    // The counter n lives in the lambda, hence mutable: calls 0, 2, 4 give the place, calls 1, 3,
    // 5 give none, and each one counts as accepted.
    w.AskStandort = [&oberstdorf, n = 0](std::optional<TStandort>& Standort) mutable {
        Standort = n++ % 2 == 0 ? std::optional(oberstdorf) : std::nullopt;
        return true;
    };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    std::mt19937 random(20261216); // fixed seed: a failure can be replayed
    // Both bounds are inclusive, hence the - 1 here and for the key index.
    std::uniform_int_distribution<int> kind(0, 99), x(0, w.width() - 1), y(0, w.height() - 1);
    std::uniform_int_distribution<int> key(0, int(std::size(Keys)) - 1), notch(-2, 2);
    int clicks = 0, keys = 0, wheels = 0;
    for (int i = 0; i < Inputs; ++i) {
        // Close any popup a click opened (combo lists, date pickers).
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        const QPoint at(x(random), y(random));
        // childAt returns null where no child lies; the window itself then takes the event.
        QWidget* target = w.childAt(at);
        if (!target)
            target = &w;
        const QPoint local = target->mapFrom(&w, at);
        // One draw from 0 to 99 picks the kind: 45 % clicks, 5 % double clicks, 40 % keys, 10 %
        // wheel steps.
        const int k = kind(random);
        if (k < 45) {
            QTest::mouseClick(target, Qt::LeftButton, {}, local);
            ++clicks;
        } else if (k < 50) {
            QTest::mouseDClick(target, Qt::LeftButton, {}, local);
            ++clicks;
        } else if (k < 90) {
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
            // Only k from 50 to 54 adds Ctrl, one key press in eight. Together with Key_Minus this
            // reaches the window's zoom.
            QTest::keyClick(focus, Keys[key(random)], k < 55 ? Qt::ControlModifier : Qt::NoModifier);
            ++keys;
        } else {
            // One notch is 120 units, so the delta runs from -240 to 240; a draw of 0 sends a
            // wheel event without movement.
            QWheelEvent wheel(local, target->mapToGlobal(local), {}, QPoint(0, 120 * notch(random)), Qt::NoButton, {},
                Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
            ++wheels;
        }
    }
    // The loop closes popups only at the start of a round, so one opened by the last input is
    // still there.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    qInfo("%d clicks, %d keys, %d wheel steps, %d messages", clicks, keys, wheels, messages);

    // The day labels show the selected day.
    const TWZCalendar* k = w.Kalender();
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("LblDatum"))->text(),
        QString::fromStdString(FormatDateTime("dddd, dd. mmmm yyyy", k->SelectedDate())));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("LblJahr"))->text(), QString::number(k->Year()));
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("LblMonat"))->text(),
        QString::fromUtf8(LongMonthName(k->Month()).data(), qsizetype(LongMonthName(k->Month()).size())));
    QCOMPARE(k->CellCaption(k->CurrentCol(), k->CurrentRow()), std::to_string(k->Day()));

    // The year panel shows what its component holds.
    const TFeiertag& f = w.Feiertag();
    const QStringList lines = Lines(w.findChild<QListWidget*>(QStringLiteral("lb1")));
    // A failed QCOMPARE leaves the function, so this check also guards the indexing below.
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines[0], QStringLiteral("Jahr: %1").arg(f.Jahr()));
    QCOMPARE(lines[3], QStringLiteral("Bundesland: %1").arg(int(f.Bundesland())));
    QCOMPARE(lines[5],
        QStringLiteral("Startdatum: ") + QString::fromStdString(FormatDateTime("dddd dd.MM.yyyy", f.Startdatum())));
    QCOMPARE(lines[6],
        QStringLiteral("Enddatum: ") + QString::fromStdString(FormatDateTime("dddd dd.MM.yyyy", f.Enddatum())));
    // Compared as whole lists, so a missing, doubled or reordered holiday fails too.
    QStringList expected;
    for (const std::string& line : f.FeiertagsListe())
        expected << QString::fromStdString(line);
    QCOMPARE(Lines(w.findChild<QListWidget*>(QStringLiteral("ListBox1"))), expected);
    QCOMPARE(
        w.findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("%1 Arbeitstage").arg(f.Arbeitstage()));
}

QTEST_MAIN(MonkeyTest)
#include "MonkeyTest.moc"
