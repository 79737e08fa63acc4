// The main window driven offscreen as a user drives it: start-up, the day
// labels, the option controls, the double click and the year panel.
#include "KalMain.h"

#include "Feiertag.h"
#include "TemporaryPlaces.h"
#include "WindowTest.h"
#include "OrtDialog.h"
#include "WZCal.h"
#include "WeekNumbers.h"

#include <QAbstractItemView>
#include <QAction>
#include <QAccessible>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QCompleter>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <clocale>
#include <memory>

namespace {

// Finds a child by its object name and returns its text. A missing label gives the text "<no label
// ...>" with its name instead of a null pointer, so the comparison in the test fails and its
// report says which label was not found.
QString Label(const TMainForm& w, const char* name)
{
    auto* label = w.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

// Reads the text colour from the label's own palette, so it sees a colour set there and not the
// pixels drawn. Unlike Label() it dereferences the result of findChild() at once, so the name must
// be that of an existing label.
QColor LabelColour(const TMainForm& w, const char* name)
{
    return w.findChild<QLabel*>(QString::fromLatin1(name))->palette().color(QPalette::WindowText);
}

// Copies the rows in list order, so that tests can address a row by its index and compare whole
// lists in one QCOMPARE.
QStringList Lines(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// QString::fromStdString() reads the bytes as UTF-8, so umlauts from the std::string functions
// compare equal to the QStringLiteral texts in the tests.
QString ToQ(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// Each test builds its own TMainForm, so no widget state passes from one test to the next.
// ShowMessage is replaced in nearly all of them: a lambda collects the messages, drops them or
// fails the test, and no message box can block the offscreen run. Window and calendar are then
// driven through object names, so renaming a widget breaks the tests that look it up.
class KalMainTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this once before the first test. The settings made here hold for the whole
    // process and so for every window built later.
    void initTestCase()
    {
        SetUpKalenderApplication();
        // FitToScreen is static and has to be off before the first window is built: startUp() and
        // scaleForSmallScreens() compare sizes and positions in pixels that hold only for an
        // unscaled layout.
        TMainForm::FitToScreen = false; // the offscreen screen is smaller than the window
    }
    // Each test starts as on a first start, in folders of its own.
    void init() { FPlaces = std::make_unique<TTemporaryPlaces>(); }
    // QTest calls init() and cleanup() around every test function and around every data row of
    // weekNumbersAroundNewYear(). Windows are locals of the tests, so they are gone before the
    // folders are released here.
    void cleanup() { FPlaces.reset(); }
    void startUp();
    void labelsOfAFixedDay();
    void labelsAlikeUnderEveryCLocale();
    void longDatesAreNeverCut();
    void navigationButtonsAndYearSpin();
    void optionBoxes();
    void stateStyleAndStartOfWeek();
    void doubleClickTogglesTheMarkAndKeepsThePanel();
    void yearPanel();
    void eventsWithoutATimeShowADash();
    void heuteButtonAndAccessibleNames();
    void holidayListCopiedAndExported();
    void exportFailureLeavesNothingBehind();
    void scaleForSmallScreens();
    void astronomicalExtras();
    void qtDialogsSpeakGerman();
    void exportSuggestsANameInTheDocumentsFolder();
    void popUpsLookLikeTheirBoxes();
    void placeOfOnesOwn();
    void placeDialog();
    void weekNumbersAroundNewYear_data();
    void weekNumbersAroundNewYear();

private:
    // Held from init() to cleanup(). Two windows opened within one test share these folders, which
    // weekNumbersAroundNewYear() needs to find a choice kept.
    std::unique_ptr<TTemporaryPlaces> FPlaces;
};

// Checks the state after a first start. Everything that depends on the day is worked out from
// Date() or from the calendar itself, so the test holds in any year, leap years included.
void KalMainTest::startUp()
{
    TMainForm w;
    QStringList messages;
    w.ShowMessage = [&messages](const QString& text) { messages << text; };
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Kalender"));
    QCOMPARE(QApplication::applicationName(), QStringLiteral("TWZCalendar - Demo"));
    QCOMPARE(w.size(), QSize(1412, 779));
    // The same format string gives the expected text for both date labels, with German day and
    // month names and a two-digit day.
    const QString today = ToQ(FormatDateTime("dddd, dd. mmmm yyyy", Date()));
    QCOMPARE(Label(w, "LblDatum"), today);
    QCOMPARE(Label(w, "Label2Datum"), today);
    QCOMPARE(Label(w, "LblJahr"), QString::number(w.Kalender()->Year()));
    QCOMPARE(Label(w, "LblMonat"), ToQ(std::string(LongMonthName(w.Kalender()->Month()))));
    QVERIFY(Label(w, "LblTagImJahr").endsWith(QStringLiteral(". Tag im Jahr")));
    QCOMPARE(Child<QComboBox>(w, "ComboGermanState")->currentText(), QStringLiteral("Nordrhein_Westfalen"));
    auto* startTag = Child<QComboBox>(w, "ComboStartTag");
    QCOMPARE(startTag->count(), 7);
    QCOMPARE(startTag->itemText(0), QStringLiteral("Sonntag"));
    QCOMPARE(startTag->currentText(), QStringLiteral("Montag"));
    QCOMPARE(Child<QComboBox>(w, "ComboDrawStyle")->currentText(), QStringLiteral("ColorGrid"));

    // The year panel: Schleswig-Holstein, the current year's span and its counts.
    QCOMPARE(Child<QComboBox>(w, "ComboBox1")->currentText(), QStringLiteral("Schleswig Holstein"));
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(Date(), y, m, d);
    const QStringList lines = Lines(Child<QListWidget>(w, "lb1"));
    // The rows of lb1 are addressed by position here and in yearPanel(): row 0 holds the year,
    // rows 3 and 4 the number and name of the state, row 9 the remark on the start date. A row
    // inserted in between shifts all these checks.
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines[0], QStringLiteral("Jahr: %1").arg(y));
    // The states are numbered from zero in the order of the combo box: index 1 is Bayern and gives
    // "Bundesland: 1" in yearPanel(), so 14 is the fifteenth entry.
    QCOMPARE(lines[3], QStringLiteral("Bundesland: 14"));
    QCOMPARE(lines[4], QStringLiteral("Name des Bundeslandes: Schleswig Holstein"));
    QCOMPARE(Label(w, "Label8"), QStringLiteral("01.01.%1").arg(y));
    QCOMPARE(Label(w, "Label7"), QStringLiteral("31.12.%1").arg(y));
    // The span counts both its first and its last day, so 1 January to 31 December gives 365 or
    // 366, not one less.
    QCOMPARE(Child<QLineEdit>(w, "Edit2")->text(), QString::number(IsLeapYear(y) ? 366 : 365));
    const TFeiertag& f = w.Feiertag();
    QCOMPARE(Label(w, "Label3"), QStringLiteral("%1 Arbeitstage").arg(f.Arbeitstage()));
    QCOMPARE(Label(w, "Label4"), QStringLiteral("%1 Freie Tage").arg(f.FreieTage()));
    // Work days and free days split the year without overlap or gap, so their sum must be its
    // length whatever state is chosen.
    QCOMPARE(f.Arbeitstage() + f.FreieTage(), IsLeapYear(y) ? 366 : 365);
    QCOMPARE(Child<QSpinBox>(w, "SpinEdit1")->value(), int(y));
}

// Pins the labels for dates whose values are known. Values that rest on astronomical computation
// are matched by patterns that leave the last digits open, so a small change in the computation
// does not fail the test.
void KalMainTest::labelsOfAFixedDay()
{
    TMainForm w;
    QStringList messages;
    w.ShowMessage = [&messages](const QString& text) { messages << text; };
    w.show();
    w.Kalender()->SetSelectedDate(EncodeDate(2025, 12, 24));
    QCOMPARE(Label(w, "LblDatum"), QStringLiteral("Mittwoch, 24. Dezember 2025"));
    // 2025 has 365 days and 24 December is seven days before its last, so 365 - 7 = 358.
    QCOMPARE(Label(w, "LblTagImJahr"), QStringLiteral("358. Tag im Jahr"));
    QCOMPARE(Label(w, "LblWocheImJahr"), QStringLiteral("52. Woche im Jahr"));
    QCOMPARE(Label(w, "LblFeiertag"), QStringLiteral("Heiligabend"));
    // Heiligabend is named but is no public holiday, so the label is dark blue. The 25th, a public
    // holiday, is checked further down in red, which shows that the colour is set anew for each
    // day and does not stick.
    QCOMPARE(LabelColour(w, "LblFeiertag"), QColor(0, 0, 128));
    QCOMPARE(Label(w, "LblSeason"), QStringLiteral("Winter"));
    QCOMPARE(Label(w, "LblSternzeichen"), QStringLiteral("Sternzeichen: Steinbock"));
    const QRegularExpression time(QStringLiteral("^Sonnenaufgang: 08:3\\d:\\d\\d h$"));
    QVERIFY2(time.match(Label(w, "LblSunRise")).hasMatch(), qPrintable(Label(w, "LblSunRise")));
    QVERIFY(QRegularExpression(QStringLiteral("^Entfernung zum Mond: \\d{3}\\.\\d{3} km$"))
                .match(Label(w, "LblMoonDist"))
                .hasMatch());
    QVERIFY(QRegularExpression(QStringLiteral("^Entfernung zur Sonne: 147,\\d\\d mio km$"))
                .match(Label(w, "LblSunDist"))
                .hasMatch());
    // The right edge of a right-aligned label stays where the layout put it.
    const auto* week = Child<QLabel>(w, "LblWocheImJahr");
    // QRect::right() is left + width - 1, so 521 means that the label ends before x = 522. A
    // longer or shorter week text must grow or shrink to the left only.
    QCOMPARE(week->geometry().right(), 521);

    // A public holiday turns the label red again.
    w.Kalender()->SetDay(25);
    // SetDay() changes the day alone and keeps December 2025, and the labels must follow this call
    // just as they follow SetSelectedDate().
    QCOMPARE(Label(w, "LblFeiertag"), QStringLiteral("1. Weihnachtstag"));
    QCOMPARE(LabelColour(w, "LblFeiertag"), QColor(255, 0, 0));
    // A full moon day: 24 April 2024 in Germany.
    w.Kalender()->SetSelectedDate(EncodeDate(2024, 4, 24));
    QCOMPARE(Label(w, "LblMoonPhase"), QStringLiteral("Vollmond"));
    QCOMPARE(LabelColour(w, "LblMoonPhase"), QColor(255, 0, 0));
}

// Qt sets the C library's locale from the environment: on a German desktop
// printf and strtod write and read a decimal comma in the window's process.
// Every text of the window reads the same under the German locale as under C.
void KalMainTest::labelsAlikeUnderEveryCLocale()
{
    // With a null pointer setlocale() only asks for the current locale. The answer is copied into
    // a std::string because later calls may overwrite the buffer that it points to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // Switches the locale first and builds the window afterwards, so that every text is formatted
    // under it. Each text becomes "objectName=text", and the sorted list does not depend on the
    // order in which findChildren() returns the widgets.
    auto texts = [](const char* locale) {
        QStringList out;
        // A system without the locale yields a single line that names it. For the German one the
        // first QCOMPARE below then fails and shows that line; for C.UTF-8 the check on the size
        // fails.
        if (!std::setlocale(LC_ALL, locale))
            return QStringList { QStringLiteral("locale %1 missing").arg(QLatin1String(locale)) };
        TMainForm w;
        w.ShowMessage = [](const QString&) {};
        w.show();
        w.Kalender()->SetSelectedDate(EncodeDate(2025, 12, 24));
        for (const QLabel* label : w.findChildren<QLabel*>())
            out << label->objectName() + QLatin1Char('=') + label->text();
        for (const QLineEdit* edit : w.findChildren<QLineEdit*>())
            out << edit->objectName() + QLatin1Char('=') + edit->text();
        for (const QListWidget* list : w.findChildren<QListWidget*>())
            out << list->objectName() + QLatin1Char('=') + Lines(list).join(QLatin1Char('|'));
        out.sort();
        return out;
    };
    const QStringList plain = texts("C.UTF-8");
    const QStringList german = texts("de_DE.UTF-8");
    // The locale belongs to the whole process. It is restored before the checks because a failing
    // QVERIFY or QCOMPARE returns from the function at once and would leave the later tests
    // running under the German locale.
    std::setlocale(LC_ALL, before.c_str());
    // Guards against a comparison of two nearly empty lists, which would pass without having
    // looked at the window.
    QVERIFY(plain.size() > 20);
    QVERIFY2(plain.filter(QStringLiteral("LblSunDist=Entfernung zur Sonne: 147,")).size() == 1, qPrintable(plain.join(u'\n')));
    // Compares only as far as both lists reach and leaves the sizes to the end, so a failure shows
    // the first text that differs and not merely two different counts.
    for (qsizetype i = 0; i < std::min(plain.size(), german.size()); ++i)
        QCOMPARE(german[i], plain[i]);
    QCOMPARE(german.size(), plain.size());
}

// Two years are at work here: the calendar's own, set to 2025, and the year of the panel, which
// starts at the current year. Month buttons move the calendar alone, while the year buttons move
// both by one, each from its own value.
void KalMainTest::navigationButtonsAndYearSpin()
{
    TMainForm w;
    QStringList messages;
    w.ShowMessage = [&messages](const QString& text) { messages << text; };
    w.show();
    TWZCalendar* k = w.Kalender();
    k->SetSelectedDate(EncodeDate(2025, 12, 15));
    auto* spin = Child<QSpinBox>(w, "SpinEdit1");
    const int spinYear = spin->value();
    // From 15 December one month forward lands in January of the next year, so this click checks
    // the carry into the year. Button2 then takes the same step back into December.
    QTest::mouseClick(Child<QPushButton>(w, "Button1"), Qt::LeftButton);
    QCOMPARE(k->Month(), 1);
    QCOMPARE(k->Year(), 2026);
    QCOMPARE(Label(w, "LblMonat"), QStringLiteral("Januar"));
    QCOMPARE(Label(w, "LblJahr"), QStringLiteral("2026"));
    QCOMPARE(spin->value(), spinYear); // month navigation leaves the panel's year
    QTest::mouseClick(Child<QPushButton>(w, "Button2"), Qt::LeftButton);
    QCOMPARE(Label(w, "LblMonat"), QStringLiteral("Dezember"));

    // The calendar goes from 2025 to 2026 and the panel from its start year to the next one.
    // Button4 undoes both steps, so the calendar is back in 2025 before the bounds are tried.
    QTest::mouseClick(Child<QPushButton>(w, "Button3"), Qt::LeftButton);
    QCOMPARE(k->Year(), 2026);
    QCOMPARE(spin->value(), spinYear + 1);
    QCOMPARE(w.Feiertag().Jahr(), spinYear + 1);
    QTest::mouseClick(Child<QPushButton>(w, "Button4"), Qt::LeftButton);
    QCOMPARE(spin->value(), spinYear);

    // At the spin's bounds the calendar moves on and the panel stays.
    spin->setValue(2399);
    // The next work day after 31 December 2399 lies beyond the years the panel handles.
    QCOMPARE(messages, QStringList { QStringLiteral("Wert muss zwischen 1900 und 2399 liegen") });
    // The spin box is at its upper bound, so the panel stays at 2399 while the calendar still
    // moves from 2025 to 2026. At the lower bound below, Button4 takes the calendar back to 2025
    // and leaves the panel at 1900.
    QTest::mouseClick(Child<QPushButton>(w, "Button3"), Qt::LeftButton);
    QCOMPARE(spin->value(), 2399);
    QCOMPARE(w.Feiertag().Jahr(), 2399);
    QCOMPARE(k->Year(), 2026);
    spin->setValue(1900);
    QTest::mouseClick(Child<QPushButton>(w, "Button4"), Qt::LeftButton);
    QCOMPARE(spin->value(), 1900);
    QCOMPARE(k->Year(), 2025);
}

// Each box is toggled as a user does it, and both the option in the calendar and its effect on the
// window are checked. The boxes clicked twice are back in their first state before the next is
// tried, so the effects do not mix.
void KalMainTest::optionBoxes()
{
    TMainForm w;
    QStringList messages;
    w.ShowMessage = [&messages](const QString& text) { messages << text; };
    w.show();
    TWZCalendar* k = w.Kalender();
    k->SetSelectedDate(EncodeDate(2025, 12, 24));
    auto* holidays = Child<QCheckBox>(w, "CBShowHolidays");
    Click(holidays);
    QVERIFY(!holidays->isChecked());
    QVERIFY(!k->CalendarOptions().Contains(coCalcHolidays));
    // Without the holiday calculation the label is emptied rather than left with the last name.
    // Switching it on again brings name and colour back without a new date being chosen.
    QCOMPARE(Label(w, "LblFeiertag"), QString());
    Click(holidays);
    QCOMPARE(Label(w, "LblFeiertag"), QStringLiteral("Heiligabend"));
    QCOMPARE(LabelColour(w, "LblFeiertag"), QColor(0, 0, 128));

    auto* astro = Child<QCheckBox>(w, "CBAstroDaten");
    auto* panel = Child<QWidget>(w, "PanelAstroDaten");
    Click(astro);
    QVERIFY(!panel->isVisible());
    // Kept while the astronomical data are off, to show that choosing another date does not touch
    // the label. Switching them on must then compute at once for the date chosen meanwhile, 21
    // June, whose sunrise after five differs from that of 24 December.
    const QString sunRise = Label(w, "LblSunRise");
    k->SetSelectedDate(EncodeDate(2025, 6, 21));
    QCOMPARE(Label(w, "LblSunRise"), sunRise); // the last computed values
    Click(astro);
    QVERIFY(panel->isVisible());
    QVERIFY2(
        Label(w, "LblSunRise").startsWith(QStringLiteral("Sonnenaufgang: 05:")), qPrintable(Label(w, "LblSunRise")));

    // Pairs the object name of a check box with the calendar option it controls, so that one loop
    // covers all the pairs.
    struct Box {
        const char* name;
        TCalendarOption option;
    };
    for (const Box& box : { Box { "CBGridLines", coGridLines }, Box { "CBFrameSelection", coFrameSelection },
             Box { "CBShowMarks", coShowMarks }, Box { "CBDeleteMarks", coAutoDeleteMarks } }) {
        auto* check = Child<QCheckBox>(w, box.name);
        Click(check);
        QCOMPARE(k->CalendarOptions().Contains(box.option), check->isChecked());
        // Together with the line before, this shows that the box was checked at the start and that
        // the click removed the option. A box that started unchecked would fail here.
        QVERIFY(!check->isChecked());
        Click(check);
        QVERIFY(k->CalendarOptions().Contains(box.option));
    }
    Click(Child<QCheckBox>(w, "CBSatAsSun"));
    QVERIFY(k->SaturdayAsSunday());
}

// The window has two state boxes that do not follow each other: ComboGermanState sets the
// calendar, ComboBox1 the year panel. The panel must still show its first state after the
// calendar's has been changed twice.
void KalMainTest::stateStyleAndStartOfWeek()
{
    TMainForm w;
    QStringList messages;
    w.ShowMessage = [&messages](const QString& text) { messages << text; };
    w.show();
    TWZCalendar* k = w.Kalender();
    auto* states = Child<QComboBox>(w, "ComboGermanState");
    Choose(states, states->findText(QStringLiteral("Schleswig_Holstein")));
    QCOMPARE(k->GermanState(), gsSchleswig_Holstein);
    // The state also sets the point for which sun and moon are computed. QCOMPARE allows floats a
    // small relative difference.
    QCOMPARE(k->Latitude(), 54.3F);
    Choose(states, states->findText(QStringLiteral("Nordrhein_Westfalen")));
    QCOMPARE(k->GermanState(), gsNordrhein_Westfalen);
    QCOMPARE(Child<QComboBox>(w, "ComboBox1")->currentText(), QStringLiteral("Schleswig Holstein"));

    Choose(Child<QComboBox>(w, "ComboDrawStyle"), 2);
    QCOMPARE(k->DrawStyle(), cdsButtons);
    Choose(Child<QComboBox>(w, "ComboStartTag"), 0);
    QCOMPARE(k->StartOfWeek(), dowSunday);
    // Row 0 of the grid holds the weekday names, and the weeks follow in rows 1 to 6. With Sunday
    // as the first day its short name moves to column 0.
    QCOMPARE(k->CellCaption(0, 0), "So");
}

void KalMainTest::doubleClickTogglesTheMarkAndKeepsThePanel()
{
    TMainForm w;
    QStringList messages;
    w.ShowMessage = [&messages](const QString& text) { messages << text; };
    w.show();
    // hasFocus() is true only in the active window, so the focus checks below need the window
    // active and not merely exposed.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // A state other than the first one chosen, so that the checks at the end can tell a panel left
    // alone from one set back to its start.
    Choose(Child<QComboBox>(w, "ComboBox1"), 1); // Bayern
    TWZCalendar* k = w.Kalender();
    k->SetSelectedDate(EncodeDate(2025, 12, 10));
    // The position comes from the calendar's current column and row, so the click hits the
    // selected day whatever the cell size or the first day of the week.
    const QPoint cell = k->CellRect(k->CurrentCol(), k->CurrentRow()).center();
    // The double click marks the day and, where it once said "kommt noch
    // ein FeldEintrag für Termine etc", puts the keyboard into that field.
    QTest::mouseDClick(k, Qt::LeftButton, {}, cell);
    QVERIFY(k->IsMarked(10));
    auto* entry = Child<QLineEdit>(w, "TerminEingabe");
    QVERIFY(entry->hasFocus());
    QCOMPARE(entry->accessibleName(), QStringLiteral("Neuer Termin am Mittwoch, 10. Dezember 2025"));
    // Takes the focus away from the entry field again. Otherwise the second check of the focus
    // would pass even if the double click that removes the mark did not move it.
    k->setFocus();
    QTest::mouseDClick(k, Qt::LeftButton, {}, cell);
    QVERIFY(!k->IsMarked(10));
    QVERIFY(entry->hasFocus());
    QCOMPARE(messages, QStringList());
    // The year panel keeps the user's state.
    QCOMPARE(w.Feiertag().Bundesland(), TDEBundesland::BY);
    QCOMPARE(Child<QComboBox>(w, "ComboBox1")->currentText(), QStringLiteral("Bayern"));
}

// f is a reference to the window's own object, so it shows each change made through the controls
// without being fetched again.
void KalMainTest::yearPanel()
{
    TMainForm w;
    QStringList messages;
    w.ShowMessage = [&messages](const QString& text) { messages << text; };
    w.show();
    const TFeiertag& f = w.Feiertag();
    auto* states = Child<QComboBox>(w, "ComboBox1");
    Choose(states, 1);
    QCOMPARE(Lines(Child<QListWidget>(w, "lb1"))[3], QStringLiteral("Bundesland: 1"));
    QCOMPARE(Lines(Child<QListWidget>(w, "lb1"))[4], QStringLiteral("Name des Bundeslandes: Bayern"));
    QStringList expected;
    for (const std::string& line : f.FeiertagsListe())
        expected << ToQ(line);
    QCOMPARE(Lines(Child<QListWidget>(w, "ListBox1")), expected);

    // Typed text that names a state selects it; other text changes nothing.
    states->lineEdit()->selectAll();
    // The selected text is replaced by the typed one. The state changes while typing, before any
    // Return, as soon as the text names a state.
    QTest::keyClicks(states->lineEdit(), QStringLiteral("Sachsen-Anhalt"));
    QCOMPARE(f.Bundesland(), TDEBundesland::ST);
    states->lineEdit()->selectAll();
    QTest::keyClicks(states->lineEdit(), QStringLiteral("Xyz"));
    // Return in an editable combo box can add the text as a new entry. The unchanged count of 16
    // shows that "Xyz" was neither added nor taken for a state.
    QTest::keyClick(states->lineEdit(), Qt::Key_Return);
    QCOMPARE(f.Bundesland(), TDEBundesland::ST);
    QCOMPARE(states->count(), 16);

    // Picking dates: Easter Monday 2026 as the start.
    auto* start = Child<QDateEdit>(w, "DateTimePicker1");
    auto* end = Child<QDateEdit>(w, "DateTimePicker2");
    w.findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(2026);
    // Easter Sunday 2026 is 5 April, so the 6th is a public holiday in every state, and the state
    // left over from the typing above does not matter.
    start->setDate(QDate(2026, 4, 6));
    QCOMPARE(Lines(Child<QListWidget>(w, "lb1"))[9], QStringLiteral("Ist ein Feiertag"));
    QCOMPARE(Label(w, "Label8"), QStringLiteral("06.04.2026"));
    end->setDate(QDate(2026, 4, 1)); // before the start: the end moves to the start
    QCOMPARE(end->date(), QDate(2026, 4, 6));
    // Start and end are now both 6 April, and the span counts both ends, so it is one day and not
    // zero.
    QCOMPARE(Child<QLineEdit>(w, "Edit2")->text(), QStringLiteral("1"));
    // The pickers hold only the years the panel handles.
    QCOMPARE(start->minimumDate(), QDate(1900, 1, 1));
    QCOMPARE(start->maximumDate(), QDate(2399, 12, 31));
    QVERIFY(messages.isEmpty());
}

// The moon rises roughly 50 minutes later each day, so about once a month a calendar day passes
// without a moonrise. The loop looks for that day instead of fixing it, and ends the test with the
// first one found.
void KalMainTest::eventsWithoutATimeShowADash()
{
    TMainForm w;
    QStringList messages;
    w.ShowMessage = [&messages](const QString& text) { messages << text; };
    w.show();
    // Find a day of January 2024 without moonrise in Germany.
    TWZCalendar* k = w.Kalender();
    for (int day = 1; day <= 31; ++day) {
        k->SetSelectedDate(EncodeDate(2024, 1, day));
        if (!k->Moon.Rise.Valid) {
            QCOMPARE(Label(w, "LblMoonRise"), QStringLiteral("Mondaufgang: —"));
            return;
        }
    }
    QFAIL("every day of January 2024 had a moonrise");
}

void KalMainTest::heuteButtonAndAccessibleNames()
{
    TMainForm w;
    w.ShowMessage = [](const QString&) {};
    w.show();
    // Moves the calendar away from today first, since otherwise the button could do nothing and
    // the test would still pass.
    w.Kalender()->SetSelectedDate(EncodeDate(2020, 2, 2));
    QTest::mouseClick(Child<QPushButton>(w, "ButtonHeute"), Qt::LeftButton);
    // Trunc() drops the time of day, so only the days are compared.
    QCOMPARE(Trunc(w.Kalender()->SelectedDate()), Trunc(Now()));
    QCOMPARE(Label(w, "LblDatum"), ToQ(FormatDateTime("dddd, dd. mmmm yyyy", Date())));
    // Every control that takes focus has a name for assistive technology.
    for (QWidget* child : w.findChildren<QWidget*>()) {
        // Leaves out widgets that cannot take the focus, those without an object name and those
        // that Qt creates inside its own controls, whose names begin with "qt_".
        if (child->focusPolicy() == Qt::NoFocus || !child->objectName().size()
            || child->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // A line edit counts as a control of its own only as a direct child of GroupBox1. Line
        // edits with another parent are passed over, so a new one placed elsewhere would not be
        // checked here.
        if (qobject_cast<QLineEdit*>(child)
            && child->parentWidget() != w.findChild<QWidget*>(QStringLiteral("GroupBox1")))
            continue; // the editors inside combo and spin boxes
        // Buttons may go without an accessible name of their own, because Qt offers their caption
        // to assistive technology instead.
        QVERIFY2(!child->accessibleName().isEmpty() || qobject_cast<QAbstractButton*>(child),
            qPrintable(child->objectName()));
    }
    // The calendar's selected cell names the day clicked.
    TWZCalendar* k = w.Kalender();
    k->SetSelectedDate(EncodeDate(2025, 12, 1));
    // December 2025 begins on a Monday, and so do the weeks. Row 1 holds 1 to 7 and row 4 holds 22
    // to 28, so column 2, counted from zero, is Wednesday the 24th.
    QTest::mouseClick(k, Qt::LeftButton, {}, k->CellRect(2, 4).center());
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(k);
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->tableInterface()->selectedCells().value(0)->text(QAccessible::Name),
        QStringLiteral("Mittwoch, 24. Dezember 2025, Heiligabend, kein gesetzlicher Feiertag"));
}

namespace {

// The events of an iCalendar text as "yyyyMMdd SUMMARY" lines.
QStringList EventsOf(QString ics)
{
    // iCalendar breaks long lines by CRLF and a space. These breaks have to go before the text is
    // split at CRLF, or a long name would be cut at its first piece.
    ics.replace(QStringLiteral("\r\n "), QString()); // unfold
    QStringList events;
    QString start;
    for (const QString& line : ics.split(QStringLiteral("\r\n"))) {
        // Only whole-day events are recognised. The prefix has 19 characters, so mid(19) leaves
        // the bare date such as 20251225; "SUMMARY:" has eight.
        if (line.startsWith(QLatin1String("DTSTART;VALUE=DATE:")))
            start = line.mid(19);
        if (line.startsWith(QLatin1String("SUMMARY:")))
            events << start + QLatin1Char(' ') + line.mid(8);
    }
    return events;
}

} // namespace

// Compares three views of the same year: the holiday list on the clipboard, the events in the
// exported file and the answers of IstFeiertag() for each day. Every case has a window and a file
// of its own.
void KalMainTest::holidayListCopiedAndExported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    struct Case {
        int state;
        int year;
    };
    for (const Case c : { Case { 12, 2025 }, Case { 2, 2020 }, Case { 1, 2017 } }) {
        TMainForm w;
        // QFAIL returns only from the lambda, so the function runs on, but the test is recorded as
        // failed. Any message counts as an error here.
        w.ShowMessage = [](const QString& text) { QFAIL(qPrintable(text)); };
        const QString path = dir.filePath(QStringLiteral("feiertage-%1-%2.ics").arg(c.state).arg(c.year));
        // Takes the place of the file dialog: the suggested name is ignored and the path in the
        // temporary folder returned. It is set before the export, which asks for it.
        w.AskExportFile = [&path](const QString&) { return path; };
        w.show();
        Choose(Child<QComboBox>(w, "ComboBox1"), c.state);
        Child<QSpinBox>(w, "SpinEdit1")->setValue(c.year);

        w.CopyHolidayList();
        QStringList expected;
        for (const std::string& line : w.Feiertag().FeiertagsListe())
            expected << ToQ(line);
        QCOMPARE(QApplication::clipboard()->text(), expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));

        w.ExportHolidayList();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList events = EventsOf(QString::fromUtf8(file.readAll()));
        // Exactly the days that the year panel holds for holidays.
        QStringList days;
        // A TDateTime counts days, so adding 1 moves to the next date, and the last day of the
        // year is included.
        for (TDateTime d = EncodeDate(c.year, 1, 1); d <= EncodeDate(c.year, 12, 31); d += 1)
            if (w.Feiertag().IstFeiertag(d))
                days << ToQ(FormatDateTime("yyyymmdd", d));
        QStringList eventDays;
        for (const QString& e : events)
            eventDays << e.left(8);
        // Both lists are in date order and compared whole, so a missing event, a second one on the
        // same day or a wrong order fails as much as a wrong date.
        QCOMPARE(eventDays, days);
        // Each name appears in the holiday list of the panel.
        for (const QString& e : events) {
            // Turns "20251225 ..." into "25.12.2025" by cutting out day, month and year, and
            // passes it through StrToDate() and back, which also shows that it is a valid date.
            // Lines of the holiday list begin with the date in this form.
            const QString date = ToQ(FormatDateTime("dd.mm.yyyy",
                StrToDate(QStringLiteral("%1.%2.%3").arg(e.mid(6, 2), e.mid(4, 2), e.left(4)).toStdString())));
            QVERIFY2(
                std::any_of(expected.begin(), expected.end(), [&date](const QString& l) { return l.startsWith(date); }),
                qPrintable(e));
        }
    }
}

// The target lies below a plain file, where no file can be created. The export has to report this
// with exactly one message and leave the folder as it was.
void KalMainTest::exportFailureLeavesNothingBehind()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("keinOrdner")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TMainForm w;
    QStringList messages;
    w.ShowMessage = [&messages](const QString& text) { messages << text; };
    const QString path = dir.filePath(QStringLiteral("keinOrdner/feiertage.ics")); // below a plain file
    w.AskExportFile = [&path](const QString&) { return path; };
    w.show();
    w.ExportHolidayList();
    QCOMPARE(messages.size(), 1);
    QVERIFY(!QFile::exists(path));
    // Lists every plain file in the folder, so a temporary or half-written file under another name
    // would be noticed too.
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList { QStringLiteral("keinOrdner") });
}

// The long date label keeps its place, centre and font; a date wider than
// it ("Donnerstag, 30. September 2027", every Thursday in September and
// November) widens it around its centre just enough.
void KalMainTest::longDatesAreNeverCut()
{
    TMainForm w;
    w.ShowMessage = [](const QString&) {};
    w.show();
    auto* label = Child<QLabel>(w, "LblDatum");
    // The place of the label in the layout. It is written out rather than read from the label, so
    // a change of the layout shows here as well.
    const QRect place(8, 6, 361, 35);
    const QFont font = label->font();
    w.Kalender()->SetSelectedDate(EncodeDate(2025, 5, 1));
    QCOMPARE(label->geometry(), place);
    for (const TDateTime day : { EncodeDate(2027, 9, 30), EncodeDate(2027, 11, 25), EncodeDate(2026, 9, 24),
             EncodeDate(2025, 1, 1), EncodeDate(2029, 9, 27) }) {
        w.Kalender()->SetSelectedDate(day);
        const QString text = label->text();
        const int needed = label->fontMetrics().horizontalAdvance(text);
        QVERIFY2(label->contentsRect().width() >= needed,
            qPrintable(text + QStringLiteral(": %1 px in %2").arg(needed).arg(label->contentsRect().width())));
        // An odd number of added pixels cannot be shared equally between both sides, so the centre
        // may be off by one.
        QVERIFY2(std::abs(label->geometry().center().x() - place.center().x()) <= 1, qPrintable(text));
        QCOMPARE(label->y(), place.y());
        QCOMPARE(label->height(), place.height());
        QVERIFY(label->width() >= place.width());
        // A date that fits must keep exactly 361 pixels, since the line before demands at least
        // that. A date that needs 370 may take 374 at most, so the label does not grow far over
        // its neighbours.
        QVERIFY(label->width() <= std::max(place.width(), needed + 4));
        QCOMPARE(label->font(), font);
    }
    w.Kalender()->SetSelectedDate(EncodeDate(2027, 9, 30));
    // Makes sure that a date wider than the place really occurs with the font in use. Without it
    // the loop could pass although no label had to be widened.
    QVERIFY2(label->width() > place.width(), "the longest dates are wider than the label's place");
    // A short date after a long one must bring back the first geometry exactly, so widths do not
    // add up from one date to the next.
    w.Kalender()->SetSelectedDate(EncodeDate(2025, 5, 1));
    QCOMPARE(label->geometry(), place);
}

// FitScale() takes the smaller of the two ratios between screen and window and never enlarges. For
// 1366 by 736 the width would allow about 1.10 but the height only 736 / 779, about 0.94, so the
// height decides. For 1000 by 900 the width does.
void KalMainTest::scaleForSmallScreens()
{
    const QSize window(1242, 779);
    QCOMPARE(TMainForm::FitScale(QSize(1920, 1040), window), 1.0);
    QCOMPARE(TMainForm::FitScale(QSize(1366, 736), window), 736.0 / 779.0);
    QCOMPARE(TMainForm::FitScale(QSize(1280, 688), window), 688.0 / 779.0);
    QCOMPARE(TMainForm::FitScale(QSize(1000, 900), window), 1000.0 / 1242.0);

    TMainForm w;
    w.ShowMessage = [](const QString&) {};
    auto* calendar = w.Kalender();
    const QRect before = calendar->geometry();
    const int fontBefore = calendar->font().pixelSize();
    w.ScaleContent(0.5);
    // Half of 1412 is 706, and half of 779 is 389.5, which is rounded up to 390.
    QCOMPARE(w.size(), QSize(706, 390));
    QCOMPARE(calendar->geometry(), QRect(17, 81, 248, 188));
    QCOMPARE(calendar->font().pixelSize(), fontBefore / 2);
    QVERIFY(before != calendar->geometry());
    // A child inside a group box keeps its place relative to the box.
    QCOMPARE(Child<QLineEdit>(w, "Edit2")->geometry(), QRect(83, 24, 22, 12));
}

// The date lies in summer time, so the displayed times are two hours ahead of UT: the full moon at
// 13:55 UT appears as 15:55 and the new moon at 19:20 UT as 21:20. The checks leave the last
// digits open.
void KalMainTest::astronomicalExtras()
{
    TMainForm w;
    w.ShowMessage = [](const QString&) {};
    w.show();
    // 21 June 2000 in NRW: sunrise 05:12, sunset 21:52; full moon 16 July 2000
    // 13:55 UT (the total lunar eclipse), new moon 1 July 2000 19:20 UT.
    w.Kalender()->SetSelectedDate(EncodeDate(2000, 6, 21));
    // From 05:12 to 21:52 are 16 hours and 40 minutes. The seconds left out of these times can
    // make it one minute less.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^Tageslänge: 16:(39|40) h$")).match(Label(w, "LblDayLength")).hasMatch(),
        qPrintable(Label(w, "LblDayLength")));
    QVERIFY2(QRegularExpression(QStringLiteral("^Dämmerung: 04:2\\d – 22:[34]\\d h$"))
                 .match(Label(w, "LblTwilight"))
                 .hasMatch(),
        qPrintable(Label(w, "LblTwilight")));
    QCOMPARE(Label(w, "LblIllumination"), QStringLiteral("Beleuchtung: 83 %"));
    QVERIFY2(Label(w, "LblFullMoon").startsWith(QStringLiteral("Vollmond: 16.07.2000 15:5")),
        qPrintable(Label(w, "LblFullMoon")));
    QVERIFY2(Label(w, "LblNewMoon").startsWith(QStringLiteral("Neumond: 01.07.2000 21:")),
        qPrintable(Label(w, "LblNewMoon")));
    // The extras stay inside the panel.
    const QRect panel = Child<QWidget>(w, "PanelAstroDaten")->contentsRect();
    for (const char* name : { "LblDayLength", "LblTwilight", "LblIllumination", "LblFullMoon", "LblNewMoon" })
        QVERIFY2(panel.contains(Child<QLabel>(w, name)->geometry()), name);
}

void KalMainTest::qtDialogsSpeakGerman()
{
    QMessageBox box(QMessageBox::Question, QString(), QString(),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Save);
    // The ampersand marks the access key within a caption and may stand at any letter, so it is
    // removed before comparing.
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Ja"));
    QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Nein"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));
    QCOMPARE(box.button(QMessageBox::Save)->text().remove(QLatin1Char('&')), QStringLiteral("Speichern"));
    // The context menu of a line edit, as in the year spin and the date pickers.
    QLineEdit edit;
    // createStandardContextMenu() hands the menu over to the caller, so the unique_ptr has to
    // delete it.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    // A menu text may carry its shortcut after a tab, so only the part before the tab is kept.
    for (const QAction* action : menu->actions())
        actions << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    QVERIFY2(actions.contains(QStringLiteral("Alles auswählen")), qPrintable(actions.join(QLatin1Char('|'))));
}

void KalMainTest::exportSuggestsANameInTheDocumentsFolder()
{
    TMainForm w;
    w.ShowMessage = [](const QString& text) { QFAIL(qPrintable(text)); };
    QString suggested;
    // Notes the suggested name and returns an empty path, as if the user had cancelled. As
    // ShowMessage fails the test, this also shows that cancelling brings no message.
    w.AskExportFile = [&suggested](const QString& name) {
        suggested = name;
        return QString();
    };
    w.show();
    Choose(Child<QComboBox>(w, "ComboBox1"), 1);
    Child<QSpinBox>(w, "SpinEdit1")->setValue(2027);
    w.ExportHolidayList();
    const QFileInfo file(suggested);
    QCOMPARE(file.fileName(), QStringLiteral("feiertage-by-2027.ics"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The suggestion falls back to the home folder if the documents folder does not exist, which
    // is possible on a bare test system, so the expected value makes the same choice.
    QCOMPARE(file.absolutePath(), QDir(documents).exists() ? documents : QDir::homePath());
}

void KalMainTest::popUpsLookLikeTheirBoxes()
{
    TMainForm w;
    w.ShowMessage = [](const QString&) {};
    w.show();
    // The drop-down lists on the boxes' pale green.
    for (const char* name : { "ComboGermanState", "ComboDrawStyle", "ComboStartTag", "ComboBox1" }) {
        auto* combo = Child<QComboBox>(w, name);
        // The list is opened for real, since its colours are checked both in the palette and in
        // the pixels drawn. A style can paint another background in spite of the palette.
        combo->showPopup();
        QCOMPARE(combo->view()->palette().color(QPalette::Base), QColor(198, 244, 200));
        const QImage list = combo->view()->viewport()->grab().toImage();
        int green = 0;
        // Counts the pixels of exactly this green; each comparison adds 0 or 1. More than half is
        // enough, because text and a highlighted row take up the rest.
        for (int y = 0; y < list.height(); ++y)
            for (int x = 0; x < list.width(); ++x)
                green += QColor(list.pixel(x, y)) == QColor(198, 244, 200);
        QVERIFY2(green > list.width() * list.height() / 2, name);
        combo->hidePopup();
    }
    for (const char* name : { "DateTimePicker1", "DateTimePicker2" }) {
        QCalendarWidget* month = Child<QDateEdit>(w, name)->calendarWidget();
        // The neighbouring months' days in grey, the month's own in black.
        QCOMPARE(month->palette().color(QPalette::Disabled, QPalette::Text), QColor(128, 128, 128));
        QCOMPARE(month->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 0));
        // Room for each weekday's short name in its column.
        const QFontMetrics metrics(month->font());
        // Qt numbers the weekdays from 1 for Monday to 7 for Sunday. A seventh of the minimum
        // width is the narrowest a column can get, so a name that fits there fits at any size.
        for (int day = 1; day <= 7; ++day)
            QVERIFY(
                metrics.horizontalAdvance(QLocale().dayName(day, QLocale::ShortFormat)) < month->minimumWidth() / 7);
    }
}

namespace {

// Seconds of the day of "Sonnenaufgang: 08:03:27 h".
int SecondsOf(const QString& Text)
{
    const auto m = QRegularExpression(QStringLiteral("(\\d\\d):(\\d\\d):(\\d\\d) h$")).match(Text);
    return m.hasMatch() ? m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt() : -1;
}

} // namespace

// The place for sun and moon and the state for the holidays are separate settings. The test
// changes one at a time and checks that the other stays, and that the button offering the place's
// state shows only while the two differ.
void KalMainTest::placeOfOnesOwn()
{
    TMainForm w;
    w.ShowMessage = [](const QString&) {};
    w.show();
    w.Kalender()->SetSelectedDate(EncodeDate(2025, 12, 21));
    auto* offer = Child<QPushButton>(w, "ButtonOrtLand");
    QVERIFY(Label(w, "LblOrt").startsWith(QStringLiteral("für Nordrhein-Westfalen")));
    QCOMPARE(Child<QLabel>(w, "LblOrt")->toolTip(), QStringLiteral("Nordrhein-Westfalen (51,6° N, 7,5° O, Ort des Landes)"));
    QVERIFY(!offer->isVisible());
    const QString sunriseNrw = Label(w, "LblSunRise");

    // Oberstdorf, 21.12.2025; astronomy-engine 2.1.19: sunrise 08:03:28.9,
    // sunset 16:30:37.2, moonrise 09:35:51.8 (German civil time).
    w.SetStandort(StandortVonOrt(*TOrtsverzeichnis::Eingebaut().Finde("Oberstdorf").at(0)));
    // The label may leave out the coordinates, which depends on the room that the font leaves it.
    // The tool tip always has to give the full text.
    QVERIFY(Label(w, "LblOrt") == QStringLiteral("für Oberstdorf (47,41° N, 10,28° O)")
        || Label(w, "LblOrt") == QStringLiteral("für Oberstdorf"));
    QCOMPARE(Child<QLabel>(w, "LblOrt")->toolTip(), QStringLiteral("Oberstdorf (47,41° N, 10,28° O)"));
    // A minute of tolerance either way covers differences between two ways of computing the same
    // event.
    QVERIFY(std::abs(SecondsOf(Label(w, "LblSunRise")) - (8 * 3600 + 3 * 60 + 29)) <= 60);
    QVERIFY(std::abs(SecondsOf(Label(w, "LblSunSet")) - (16 * 3600 + 30 * 60 + 37)) <= 60);
    QVERIFY(std::abs(SecondsOf(Label(w, "LblMoonRise")) - (9 * 3600 + 35 * 60 + 52)) <= 60);
    const QString sunriseOberstdorf = Label(w, "LblSunRise");
    // Both times are for the same date, so a difference can only come from the new place.
    QVERIFY(sunriseOberstdorf != sunriseNrw);
    // The holidays stay with the chosen state; the window offers the place's.
    QCOMPARE(w.Kalender()->GermanState(), gsNordrhein_Westfalen);
    QVERIFY(offer->isVisible());
    QCOMPARE(offer->text(), QStringLiteral("Feiertage für Bayern"));

    // Another state keeps the place.
    Choose(Child<QComboBox>(w, "ComboGermanState"), gsHessen);
    QCOMPARE(w.Kalender()->GermanState(), gsHessen);
    QCOMPARE(Label(w, "LblSunRise"), sunriseOberstdorf);
    QVERIFY(offer->isVisible());

    // One click switches the holidays to the place's state.
    QTest::mouseClick(offer, Qt::LeftButton);
    QCOMPARE(w.Kalender()->GermanState(), gsBayern);
    QCOMPARE(Child<QComboBox>(w, "ComboGermanState")->currentIndex(), int(gsBayern));
    QCOMPARE(Label(w, "LblSunRise"), sunriseOberstdorf);
    QVERIFY(!offer->isVisible());

    // Back to the state's point, through "Ort …".
    w.AskStandort = [](std::optional<TStandort>& Standort) {
        Standort.reset();
        return true;
    };
    QTest::mouseClick(Child<QPushButton>(w, "ButtonOrt"), Qt::LeftButton);
    QVERIFY(!w.Standort());
    QVERIFY(Label(w, "LblOrt").startsWith(QStringLiteral("für Bayern")));
    QCOMPARE(w.Kalender()->Latitude(), float(StateLatitudes[gsBayern]));
    QCOMPARE(w.Kalender()->Longitude(), float(StateLongitudes[gsBayern]));

    // Coordinates without a name offer no state.
    w.SetStandort(TStandort { "", 54.5, 10.0, std::nullopt });
    QCOMPARE(Label(w, "LblOrt"), QStringLiteral("für 54,50° N, 10,00° O"));
    QVERIFY(!offer->isVisible());
    // The place line stays between the date and the button "Ort …", also
    // when the window is scaled to a screen.
    for (const double factor : { 1.0, 0.93, 0.8, 1.5 }) {
        w.ScaleContent(factor);
        const QRect ort = Child<QLabel>(w, "LblOrt")->geometry();
        QVERIFY2(ort.left() > Child<QLabel>(w, "Label2Datum")->geometry().right(), qPrintable(QString::number(factor)));
        QVERIFY2(ort.right() < Child<QPushButton>(w, "ButtonOrt")->geometry().left(), qPrintable(QString::number(factor)));
    }
}

// The dialogs are opened with show() and not exec(), so the test keeps control and can read
// isVisible() and result() after each click.
void KalMainTest::placeDialog()
{
    const TOrtsverzeichnis& orte = TOrtsverzeichnis::Eingebaut();
    TOrtDialog dialog(orte, std::nullopt);
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("EditOrt"));
    QVERIFY(edit);
    // The completer lists the gazetteer's matches, the most populous first.
    QTest::keyClicks(edit, QStringLiteral("muench"));
    const QStringList shown = qobject_cast<QStringListModel*>(edit->completer()->model())->stringList();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.first(), QStringLiteral("München"));
    QVERIFY(shown.size() <= TOrtDialog::CompleterZeilen);

    // An ambiguous name is refused with a message; the dialog stays open.
    edit->setText(QStringLiteral("Neukirchen"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ButtonOrtUebernehmen")), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QVERIFY2(dialog.findChild<QLabel*>(QStringLiteral("LblOrtFehler"))->text().contains(QStringLiteral("7-mal")),
        qPrintable(dialog.findChild<QLabel*>(QStringLiteral("LblOrtFehler"))->text()));

    // A label from the list is taken.
    edit->setText(QStringLiteral("Neukirchen (Bayern, Landkreis Cham)"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ButtonOrtUebernehmen")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.Standort().has_value());
    QCOMPARE(dialog.Standort()->Land, TDEBundesland::BY);

    // Coordinates in German format; beyond 60° they are refused.
    TOrtDialog coordinates(orte, std::nullopt);
    coordinates.show();
    auto* edit2 = coordinates.findChild<QLineEdit*>(QStringLiteral("EditOrt"));
    edit2->setText(QStringLiteral("70° N 10° O"));
    QTest::mouseClick(coordinates.findChild<QPushButton*>(QStringLiteral("ButtonOrtUebernehmen")), Qt::LeftButton);
    QVERIFY(coordinates.isVisible());
    QVERIFY(coordinates.findChild<QLabel*>(QStringLiteral("LblOrtFehler"))->text().contains(QStringLiteral("60°")));
    edit2->setText(QStringLiteral("47,41° N 10,28° O"));
    // Return confirms the input just as the button does. The decimal commas must arrive as 47.41
    // and 10.28, and the comma between latitude and longitude may be missing.
    QTest::keyClick(edit2, Qt::Key_Return);
    QCOMPARE(coordinates.result(), int(QDialog::Accepted));
    QCOMPARE(coordinates.Standort()->BreiteNord, 47.41);
    QCOMPARE(coordinates.Standort()->LaengeOst, 10.28);

    // "Ort des Landes" gives no place.
    TOrtDialog back(orte, coordinates.Standort());
    back.show();
    QCOMPARE(back.findChild<QLineEdit*>(QStringLiteral("EditOrt"))->text(), QStringLiteral("47,41° N, 10,28° O"));
    // Selected, so that a name typed replaces it.
    QCOMPARE(back.findChild<QLineEdit*>(QStringLiteral("EditOrt"))->selectedText(), QStringLiteral("47,41° N, 10,28° O"));
    QTest::mouseClick(back.findChild<QPushButton*>(QStringLiteral("ButtonOrtDesLandes")), Qt::LeftButton);
    QCOMPARE(back.result(), int(QDialog::Accepted));
    // Accepted together with an empty place is a decision for the state's point. Cancelling would
    // differ in the result and not in the place.
    QVERIFY(!back.Standort().has_value());
}

// The values of a row follow the order of the columns, and the test fetches them by these names.
// Column names, order and types must therefore match the QFETCH lines.
void KalMainTest::weekNumbersAroundNewYear_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<int>("startOfWeek"); // index of "Erster Wochentag": 0 Sonntag, 1 Montag
    QTest::addColumn<QList<int>>("weeks"); // rows 1 to 6, 0 for a row without a day of the month
    QTest::addColumn<QDate>("mondayOfRow1");
    // 2026 has 53 ISO weeks (it begins on a Thursday); 2020 too (a leap year beginning on a Wednesday).
    QTest::newRow("December 2026") << QDate(2026, 12, 1) << 1 << QList<int> { 49, 50, 51, 52, 53, 0 } << QDate(2026, 11, 30);
    QTest::newRow("January 2027") << QDate(2027, 1, 1) << 1 << QList<int> { 53, 1, 2, 3, 4, 0 } << QDate(2026, 12, 28);
    QTest::newRow("December 2020") << QDate(2020, 12, 1) << 1 << QList<int> { 49, 50, 51, 52, 53, 0 } << QDate(2020, 11, 30);
    QTest::newRow("January 2021") << QDate(2021, 1, 1) << 1 << QList<int> { 53, 1, 2, 3, 4, 0 } << QDate(2020, 12, 28);
    // Weeks from Sunday: a row's number is that of its Monday.
    QTest::newRow("January 2021 from Sunday") << QDate(2021, 1, 1) << 0 << QList<int> { 53, 1, 2, 3, 4, 5 } << QDate(2020, 12, 28);
}

// Off at first; on, the column shows the ISO weeks of the rows, in every
// drawing style; a click on a number selects its Monday; the choice is kept.
void KalMainTest::weekNumbersAroundNewYear()
{
    QFETCH(QDate, month);
    QFETCH(int, startOfWeek);
    QFETCH(QList<int>, weeks);
    QFETCH(QDate, mondayOfRow1);
    {
        TMainForm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* column = w.findChild<TWeekNumbers*>(QStringLiteral("Kalenderwochen"));
        QVERIFY(column);
        QVERIFY(!column->isVisible());
        column->ShowAction()->setChecked(true);
        QVERIFY(column->isVisible());
        auto* start = Child<QComboBox>(w, "ComboStartTag");
        Choose(start, startOfWeek);
        // The window is set to the first of the month after the start of the week, so the rows are
        // read only when both settings are in force.
        w.Kalender()->SetSelectedDate(EncodeDate(month.year(), month.month(), month.day()));
        QList<int> shown;
        for (int row = 1; row <= 6; ++row)
            shown << column->WeekOfRow(row);
        QCOMPARE(shown, weeks);
        // Drawn in each style: the column is not empty.
        for (int style = 0; style < 3; ++style) {
            Choose(Child<QComboBox>(w, "ComboDrawStyle"), style);
            const QImage image = column->grab().toImage();
            QVERIFY(image.pixelColor(image.width() / 2, 2) != QColor());
        }
        // The height of the click is taken from the calendar's first row of weeks and used in the
        // column's own coordinates, so both widgets must begin at the same height and share their
        // row heights.
        const QRect row1 = w.Kalender()->CellRect(0, 1);
        QTest::mouseClick(column, Qt::LeftButton, {}, QPoint(column->width() / 2, row1.center().y()));
        // The Monday clicked may lie in the month before, as 28 December does for January, so the
        // click has to change month and year too. The cast to int drops any time of day.
        QCOMPARE(int(w.Kalender()->SelectedDate()),
            int(EncodeDate(mondayOfRow1.year(), mondayOfRow1.month(), mondayOfRow1.day())));
    }
    TMainForm again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QVERIFY(again.findChild<TWeekNumbers*>(QStringLiteral("Kalenderwochen"))->isVisible());
}

// Makes a main() that sets up the QApplication and runs the private slots. The moc file is
// included below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(KalMainTest)
#include "KalMainTest.moc"
