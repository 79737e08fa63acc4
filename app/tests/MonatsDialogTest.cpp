// The month table of the year panel: opened from the panel with its state
// and span, the rule for 24 and 31 December, copying, and the CSV file read
// back as a German spreadsheet reads it.
#include "MonatsDialog.h"

#include "ArbeitsplanText.h"
#include "Feiertag.h"
#include "KalMain.h"
#include "TemporaryPlaces.h"
#include "WindowTest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The panel on Bayern, 1 January to 31 December 2026, and its "Monate …" clicked.
TMonatsDialog* OpenForBayern2026(TMainForm& w)
{
    // The window is shown first and the click comes last, because the tests compare the dialog's
    // label and tables with exactly this state and span.
    w.show();
    Choose(Child<QComboBox>(w, "ComboBox1"), 1);
    Child<QSpinBox>(w, "SpinEdit1")->setValue(2026);
    Child<QDateEdit>(w, "DateTimePicker1")->setDate(QDate(2026, 1, 1));
    Child<QDateEdit>(w, "DateTimePicker2")->setDate(QDate(2026, 12, 31));
    QTest::mouseClick(Child<QPushButton>(w, "ButtonMonate"), Qt::LeftButton);
    // Null if the click opened no dialog. QVERIFY cannot be used in a function that returns a
    // value, so each caller checks the pointer itself.
    return w.findChild<TMonatsDialog*>();
}

QString Cell(const QTableWidget* t, int row, int column)
{
    // A cell that was never filled has no item. The placeholder text then makes the comparison
    // fail readably instead of dereferencing null.
    const QTableWidgetItem* item = t->item(row, column);
    return item ? item->text() : QStringLiteral("<leer>");
}

} // namespace

// Qt Test runs the private slots in the order declared here, each test between init() and
// cleanup(). As the class has Q_OBJECT and lives in a .cpp file, the .moc include at the end is
// required.
class MonatsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetUpKalenderApplication();
        TMainForm::FitToScreen = false; // the offscreen screen is smaller than the window
    }
    // Each test starts as on a first start, in folders of its own.
    void init() { FPlaces = std::make_unique<TTemporaryPlaces>(); }
    // Runs after the test function has returned, also when it failed, so windows local to the test
    // are already destroyed when the folders go.
    void cleanup() { FPlaces.reset(); }
    void buttonSitsInAFreePlaceOfTheYearPanel();
    void opensWithThePanelsStateAndSpan();
    void ruleForTheHalfDays();
    void copiedAndSavedAsGermanCsv();
    void saveFailureLeavesNothingBehind();
    void spansBeyondTheRangeAndEmptySpans();

private:
    std::unique_ptr<TTemporaryPlaces> FPlaces;
};

// geometry() is relative to the parent, so the button is compared only with direct children of the
// window. Controls nested deeper use other coordinates and are not looked at.
void MonatsDialogTest::buttonSitsInAFreePlaceOfTheYearPanel()
{
    TMainForm w;
    // QFAIL returns only from the lambda: an unexpected message marks the test as failed, but the
    // test function itself runs on.
    w.ShowMessage = [](const QString& text) { QFAIL(qPrintable(text)); };
    // isVisible() is false for children of a window that is not shown, so this must come before
    // the checks.
    w.show();
    const auto* button = Child<QPushButton>(w, "ButtonMonate");
    QCOMPARE(button->text(), QStringLiteral("Monate …"));
    QVERIFY(button->isVisible());
    QVERIFY(!button->accessibleName().isEmpty());
    // It covers no other control of the window, and its text fits.
    for (const QWidget* other : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (other != button && other->isVisible())
            QVERIFY2(!other->geometry().intersects(button->geometry()), qPrintable(other->objectName()));
    QVERIFY(button->sizeHint().width() <= button->width());
}

void MonatsDialogTest::opensWithThePanelsStateAndSpan()
{
    TMainForm w;
    w.ShowMessage = [](const QString& text) { QFAIL(qPrintable(text)); };
    TMonatsDialog* dialog = OpenForBayern2026(w);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(Child<QLabel>(*dialog, "LabelZeitraum")->text(), QStringLiteral("Bayern: 01.01.2026 bis 31.12.2026"));
    const auto* months = Child<QTableWidget>(*dialog, "TabelleMonate");
    // Twelve months in rows 0 to 11 and the sum in row 12.
    QCOMPARE(months->rowCount(), 13);
    QCOMPARE(Cell(months, 0, 0), QStringLiteral("Januar 2026"));
    QCOMPARE(Cell(months, 12, 0), QStringLiteral("Summe"));
    // The sums are the panel's counts.
    const TFeiertag& f = w.Feiertag();
    QCOMPARE(Cell(months, 12, 2), QString::number(f.Arbeitstage()));
    QCOMPARE(Cell(months, 12, 4), QString::number(f.FreieTage()));
    // Werktage under the default rule: 365 days less 52 Sundays and the 12 holidays that fall on
    // Monday to Saturday. The half-day rule lowers this to 300, as the CSV test expects.
    QCOMPARE(Cell(months, 12, 3), QStringLiteral("301"));
    // The four bridge days of Bayern 2026, the first the Friday after Neujahr.
    const auto* bridges = Child<QTableWidget>(*dialog, "TabelleBrueckentage");
    QCOMPARE(bridges->rowCount(), 4);
    QCOMPARE(Cell(bridges, 0, 0), QStringLiteral("Fr 02.01.2026"));
    // Thursday 1 January is a holiday, Friday the 2nd is taken as leave, and the weekend of the
    // 3rd and 4th follows: one day of leave, four days off.
    QCOMPARE(Cell(bridges, 0, 1), QStringLiteral("1 Urlaubstag → 4 freie Tage"));
    QCOMPARE(Cell(bridges, 0, 2), QStringLiteral("01.01.2026 – 04.01.2026"));
    QTest::mouseClick(Child<QPushButton>(*dialog, "ButtonSchliessen"), Qt::LeftButton);
    // The pointer may still be used here, because a closed dialog is deleted only when its
    // deferred delete event is delivered.
    QVERIFY(!dialog->isVisible());
}

void MonatsDialogTest::ruleForTheHalfDays()
{
    TMainForm w;
    w.ShowMessage = [](const QString& text) { QFAIL(qPrintable(text)); };
    TMonatsDialog* dialog = OpenForBayern2026(w);
    QVERIFY(dialog);
    auto* rule = Child<QComboBox>(*dialog, "ComboHalbtage");
    QCOMPARE(rule->currentText(), QStringLiteral("Arbeitstag"));
    const auto* months = Child<QTableWidget>(*dialog, "TabelleMonate");
    // 24 and 31 December 2026 are Thursdays.
    struct Case {
        // Position in ComboHalbtage; 0 is "Arbeitstag", the choice on opening.
        int index;
        // Expected texts of column 2, in the row of December and in the sum row.
        const char* december;
        const char* year;
    };
    // December has 22 working days when both dates count in full, 21 when each counts half, 20
    // when neither counts. Index 0 comes last because it is already selected at the start;
    // returning to it also shows that the table is recomputed and not reduced further with each
    // change.
    for (const Case c : { Case { 1, "21", "251" }, Case { 2, "20", "250" }, Case { 0, "22", "252" } }) {
        Choose(rule, c.index);
        QCOMPARE(Cell(months, 11, 2), QString::fromLatin1(c.december));
        QCOMPARE(Cell(months, 12, 2), QString::fromLatin1(c.year));
    }
    // A span that ends on 24 December gives half a day.
    dialog->close();
    // No event loop runs here, so the deferred delete has to be delivered by hand. Otherwise the
    // findChild below could return the old dialog. From here on dialog, rule and months dangle.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(w.findChildren<TMonatsDialog*>().size(), 0);
    w.findChild<QDateEdit*>(QStringLiteral("DateTimePicker2"))->setDate(QDate(2026, 12, 24));
    QTest::mouseClick(Child<QPushButton>(w, "ButtonMonate"), Qt::LeftButton);
    TMonatsDialog* second = w.findChild<TMonatsDialog*>();
    QVERIFY(second);
    Choose(Child<QComboBox>(*second, "ComboHalbtage"), 1);
    // The shorter span loses the four working days from 28 to 31 December, so 252 becomes 248, and
    // 24 December counting half makes it 247.5, shown with a decimal comma.
    QCOMPARE(Cell(Child<QTableWidget>(*second, "TabelleMonate"), 12, 2), QStringLiteral("247,5"));
    // The panel's own counts stay as the law has them.
    QCOMPARE(w.Feiertag().Arbeitstage(), 248);
}

void MonatsDialogTest::copiedAndSavedAsGermanCsv()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TMainForm w;
    w.ShowMessage = [](const QString& text) { QFAIL(qPrintable(text)); };
    const QString path = dir.filePath(QStringLiteral("monate.csv"));
    QString suggested;
    // Takes the place of the file selection: it records the suggested name for the check below and
    // answers at once with the test's path.
    w.AskCsvFile = [&](const QString& s) {
        suggested = s;
        return path;
    };
    TMonatsDialog* dialog = OpenForBayern2026(w);
    QVERIFY(dialog);
    // Chosen before copying and saving, so that both outputs must carry the rule: 251 and 300 in
    // the sum row, not 252 and 301.
    Choose(Child<QComboBox>(*dialog, "ComboHalbtage"), 1);

    QTest::mouseClick(Child<QPushButton>(*dialog, "ButtonKopieren"), Qt::LeftButton);
    const QString copied = QApplication::clipboard()->text();
    // The line breaks on both sides make sure that a whole row matches, not a part of one.
    QVERIFY2(copied.contains(QStringLiteral("\nSumme\t365\t251\t300\t114\t9\t4\n")), qPrintable(copied));

    QTest::mouseClick(Child<QPushButton>(*dialog, "ButtonCsv"), Qt::LeftButton);
    QCOMPARE(suggested, QStringLiteral("Arbeitstage-Bayern-2026-01-01-bis-2026-12-31.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The UTF-8 byte order mark, three bytes long, which is cut off before the text is split into
    // rows.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Read as a German spreadsheet reads it: UTF-8, rows by CR LF, cells by
    // ';', numbers with a decimal comma.
    const QStringList rows = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    // The last row also ends with CR LF, so the split leaves one empty string at the end.
    QCOMPARE(rows.last(), QString());
    QCOMPARE(rows[0], QStringLiteral("Bundesland;Bayern"));
    QCOMPARE(rows[2], QStringLiteral("24.12. und 31.12. zählen als;halber Tag"));
    const QLocale german(QLocale::German, QLocale::Germany);
    const TArbeitsplan& plan = dialog->Plan();
    for (int m = 0; m <= 12; ++m) {
        // Five rows come before the months, so month m is in row 5 + m and the sum, m = 12, in row
        // 17.
        const QStringList cells = rows[5 + m].split(QLatin1Char(';'));
        QCOMPARE(cells.size(), 7);
        const TPlanWerte& v = m < 12 ? plan.Monate[std::size_t(m)].Werte : plan.Summe;
        bool ok = false;
        QCOMPARE(german.toDouble(cells[2], &ok), v.Arbeitstage);
        QVERIFY(ok);
        QCOMPARE(german.toDouble(cells[3], &ok), v.Werktage);
        QCOMPARE(german.toDouble(cells[4], &ok), v.FreieTage);
        QCOMPARE(german.toInt(cells[5], &ok), v.FeiertageMoFr);
    }
    QCOMPARE(rows[5 + 11], QStringLiteral("Dezember 2026;31;21;24;10;1;0"));
    QCOMPARE(rows[5 + 12], QStringLiteral("Summe;365;251;300;114;9;4"));
    QCOMPARE(rows[5 + 14], QStringLiteral("Brückentag;Wochentag;Urlaubstage;Freie Tage;frei vom;frei bis"));
    QCOMPARE(rows[5 + 15], QStringLiteral("02.01.2026;Freitag;1;4;01.01.2026;04.01.2026"));
    // Five rows at the top, then 16 made up of 13 for months and sum, one between the tables, the
    // heading of the bridge days and the empty string at the end, plus four bridge days: 25.
    QCOMPARE(rows.size(), 5 + 16 + 4);
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList { QStringLiteral("monate.csv") });
}

void MonatsDialogTest::saveFailureLeavesNothingBehind()
{
    QTemporaryDir dir;
    // A plain file where the path needs a folder makes the save fail whatever the permissions are.
    QFile blocker(dir.filePath(QStringLiteral("keinOrdner")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TMonatsDialog dialog(TDEBundesland::SN, DayNumber(2024, 1, 1), DayNumber(2024, 12, 31));
    QStringList messages;
    dialog.ShowMessage = [&messages](const QString& text) { messages << text; };
    const QString path = dir.filePath(QStringLiteral("keinOrdner/monate.csv")); // below a plain file
    QVERIFY(!dialog.SaveCsv(path));
    QCOMPARE(messages.size(), 1);
    // Only the beginning is compared, since the reason after the colon depends on the system.
    QVERIFY2(messages.front().startsWith(QStringLiteral("Die Datei „%1“ konnte nicht gespeichert werden: ").arg(path)),
        qPrintable(messages.front()));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList { QStringLiteral("keinOrdner") });
}

void MonatsDialogTest::spansBeyondTheRangeAndEmptySpans()
{
    // A span of a duration mode may end after 2399: only its days up to then count.
    TMonatsDialog beyond(TDEBundesland::BY, DayNumber(2399, 12, 1), DayNumber(2400, 1, 31));
    // The plan itself is cut at the last countable day, so January 2400 gets no row: December 2399
    // and the sum make two.
    QCOMPARE(beyond.Plan().BisTag, PlanLetzterTag);
    QCOMPARE(Child<QTableWidget>(beyond, "TabelleMonate")->rowCount(), 2);
    QVERIFY(Child<QLabel>(beyond, "LabelZeitraum")
                ->text()
                .endsWith(QStringLiteral("(gezählt nur die Tage von 1900 bis 2399)")));
    // A duration of 0 ends the span the day before its start: a sum row of zeros.
    TMonatsDialog empty(TDEBundesland::BY, DayNumber(2026, 3, 2), DayNumber(2026, 3, 1));
    const auto* months = Child<QTableWidget>(empty, "TabelleMonate");
    // With no day in the span there is no month row, so the sum moves up to row 0.
    QCOMPARE(months->rowCount(), 1);
    QCOMPARE(Cell(months, 0, 0), QStringLiteral("Summe"));
    QCOMPARE(Cell(months, 0, 2), QStringLiteral("0"));
    QCOMPARE(Child<QTableWidget>(empty, "TabelleBrueckentage")->rowCount(), 0);
}

// Supplies a main() that creates the QApplication the widgets need and runs the tests.
QTEST_MAIN(MonatsDialogTest)
#include "MonatsDialogTest.moc"
