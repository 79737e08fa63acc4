// The window for people who do not use a mouse or do not see it: what
// assistive technology is told (names, labels, the selected day on every
// change), the keyboard paths through the real event path, the order of
// keyboard focus, and the contrast of every text on its background.
#include "AccessibilityRecorder.h"
#include "KalMain.h"
#include "WZCal.h"
#include "WindowLook.h"
#include "WindowTest.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <memory>
#include <qpa/qplatformtheme.h>

namespace {

QAccessibleInterface* Accessible(const TMainForm& w, const char* name)
{
    return QAccessible::queryAccessibleInterface(Child<QWidget>(w, name));
}

// The texts of the labels that name a control (its buddies).
QStringList LabelsOf(QAccessibleInterface* control)
{
    QStringList labels;
    for (const auto& [other, relation] : control->relations(QAccessible::Label))
        labels << other->text(QAccessible::Name);
    return labels;
}

// Relative luminance and contrast ratio after WCAG 2.1.
double Luminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// WCAG's large text: 18 pt (24 px), or 14 pt (18.66 px) bold.
bool LargeText(const QFont& font)
{
    return font.pixelSize() >= 24 || (font.bold() && font.pixelSize() >= 19);
}

// The background a widget's text is drawn on: its own when it fills it,
// else that of the nearest ancestor that does.
QColor BackgroundBehind(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    return {};
}

struct TTextOnBackground {
    QString Where;
    QColor Text, Background;
    bool Large;
};

// Every text the window shows with the colours it is drawn in.
QList<TTextOnBackground> TextsOf(TMainForm& w)
{
    QList<TTextOnBackground> texts;
    for (QWidget* child : w.findChildren<QWidget*>()) {
        if (!child->isVisibleTo(&w) || child->objectName().isEmpty()
            || child->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QPalette& p = child->palette();
        const QPalette::ColorGroup group = child->isEnabled() ? QPalette::Active : QPalette::Disabled;
        const bool large = LargeText(child->font());
        if (qobject_cast<QLabel*>(child) || qobject_cast<QCheckBox*>(child)) {
            if (qobject_cast<QLabel*>(child) && static_cast<QLabel*>(child)->text().isEmpty())
                continue;
            texts.append({ child->objectName(), p.color(group, QPalette::WindowText), BackgroundBehind(child), large });
        } else if (qobject_cast<QPushButton*>(child)) {
            texts.append(
                { child->objectName(), p.color(group, QPalette::ButtonText), p.color(group, QPalette::Button), large });
        } else if (auto* combo = qobject_cast<QComboBox*>(child); combo && !combo->isEditable()) {
            texts.append(
                { child->objectName(), p.color(group, QPalette::ButtonText), p.color(group, QPalette::Button), large });
            const QPalette& list = combo->view()->palette();
            texts.append({ child->objectName() + QStringLiteral(" list"), list.color(QPalette::Text),
                list.color(QPalette::Base), large });
            texts.append({ child->objectName() + QStringLiteral(" list selection"),
                list.color(QPalette::HighlightedText), list.color(QPalette::Highlight), large });
        } else if (qobject_cast<QComboBox*>(child) || qobject_cast<QAbstractSpinBox*>(child)
            || qobject_cast<QLineEdit*>(child) || qobject_cast<QListWidget*>(child)) {
            texts.append(
                { child->objectName(), p.color(group, QPalette::Text), p.color(group, QPalette::Base), large });
            if (auto* picker = qobject_cast<QDateEdit*>(child)) {
                const QPalette& pop = picker->calendarWidget()->palette();
                texts.append({ child->objectName() + QStringLiteral(" calendar"), pop.color(QPalette::Text),
                    pop.color(QPalette::Base), false });
                texts.append({ child->objectName() + QStringLiteral(" calendar weekend"),
                    picker->calendarWidget()->weekdayTextFormat(Qt::Sunday).foreground().color(),
                    pop.color(QPalette::Base), false });
                texts.append({ child->objectName() + QStringLiteral(" calendar selection"),
                    pop.color(QPalette::HighlightedText), pop.color(QPalette::Highlight), false });
            }
        }
    }
    // Every cell of the calendar in the look it is painted in.
    TWZCalendar* k = w.Kalender();
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 7; ++col) {
            const TCellLook look = k->LookOfCell(col, row);
            texts.append({ QStringLiteral("Kalender cell %1,%2").arg(col).arg(row), look.Text, look.Background, true });
        }
    return texts;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetUpKalenderApplication();
        TMainForm::FitToScreen = false;
    }
    // Each test starts without kept settings and marks, in places of its own.
    void init()
    {
        FPlaces = std::make_unique<QTemporaryDir>();
        QVERIFY(FPlaces->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FPlaces->filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(FPlaces->filePath(QStringLiteral("data"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(FPlaces->filePath(QStringLiteral("cache"))));
    }
    void captionAndNames_data();
    void captionAndNames();
    void listLinesAndAstronomicalPanel();
    void screenReaderHearsTheDayFromEveryPath();
    void keyboard();
    void contextMenusByShiftF10();
    void datePickerCalendarByKeyboard();
    void orderOfKeyboardFocus();
    void keyboardReadyAtStartAndPanesByF6();
    void everyLabelWholeAndEveryControlNamed();
    void contrastOfEveryText();
    void strongColoursReachFourAndAHalf();

private:
    std::unique_ptr<QTemporaryDir> FPlaces;
};

void AccessibilityTest::captionAndNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("label");
    // The accessible name set in code is what assistive technology gets; the
    // label beside a control is its label; the state list speaks names.
    QTest::newRow("state") << "ComboGermanState"
                           << "Bundesland des Kalenders"
                           << "Nordrhein-Westfalen"
                           << "Bundesland:";
    QTest::newRow("style") << "ComboDrawStyle"
                           << "Zeichenstil"
                           << "ColorGrid"
                           << "Stil:";
    QTest::newRow("first weekday") << "ComboStartTag"
                                   << "Erster Wochentag"
                                   << "Montag"
                                   << "Erster Wochentag:";
    QTest::newRow("year") << "SpinEdit1"
                          << "Jahr der Feiertagsliste" << QString() << "FeierTage im Jahr :";
    QTest::newRow("start") << "DateTimePicker1"
                           << "Startdatum" << QString() << "Startdatum";
    QTest::newRow("end") << "DateTimePicker2"
                         << "Enddatum" << QString() << "Enddatum:";
    QTest::newRow("days") << "Edit2"
                          << "Anzahl Gesamt-Tage" << QString() << "Anzahl Gesamt-Tage :";
    QTest::newRow("panel state") << "ComboBox1"
                                 << "Bundesland der Feiertagsliste"
                                 << "Schleswig Holstein" << QString();
    QTest::newRow("holidays") << "ListBox1"
                              << "Feiertage des Jahres" << QString() << QString();
}

void AccessibilityTest::captionAndNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, label);
    TMainForm w;
    w.ShowMessage = [](const QString&) {};
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Kalender"));

    QAccessibleInterface* iface = Accessible(w, qPrintable(control));
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    if (!value.isEmpty()) {
        QCOMPARE(iface->text(QAccessible::Value), value);
        // A screen reader reads a combo box's shown value through its text.
        QVERIFY(iface->textInterface());
        QCOMPARE(iface->textInterface()->text(0, -1), value);
    }
    QCOMPARE(LabelsOf(iface), label.isEmpty() ? QStringList() : QStringList { label });
}

void AccessibilityTest::listLinesAndAstronomicalPanel()
{
    TMainForm w;
    w.ShowMessage = [](const QString&) {};
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The holiday list's rules and empty lines say what they are.
    auto* list = Child<QListWidget>(w, "ListBox1");
    QAccessibleTableInterface* table = Accessible(w, "ListBox1")->tableInterface();
    QVERIFY(table);
    int rules = 0, empty = 0;
    for (int row = 0; row < list->count(); ++row) {
        const QString shown = list->item(row)->text();
        const QString spoken = table->cellAt(row, 0)->text(QAccessible::Name);
        if (shown.isEmpty()) {
            QCOMPARE(spoken, QStringLiteral("Leerzeile"));
            ++empty;
        } else if (shown.count(QLatin1Char('=')) == shown.size()) {
            QCOMPARE(spoken, QStringLiteral("Trennlinie"));
            ++rules;
        } else {
            QCOMPARE(spoken, shown);
        }
    }
    QVERIFY(rules > 0);
    QVERIFY(empty > 0);

    // The astronomical panel reads as one text, in the order of its columns.
    w.Kalender()->SetSelectedDate(EncodeDate(2000, 6, 21));
    QTRY_VERIFY(Accessible(w, "PanelAstroDaten")->text(QAccessible::Description).contains(QStringLiteral("2000")));
    const QString panel = Accessible(w, "PanelAstroDaten")->text(QAccessible::Description);
    QStringList order;
    for (const char* name : { "LblMoonRise", "LblMoonTransit", "LblMoonSet", "LblMoonDist", "LblMoonPhase",
             "LblSunRise", "LblSunTransit", "LblSunSet", "LblSunDist" })
        order << Child<QLabel>(w, name)->text();
    qsizetype at = 0;
    for (const QString& text : order) {
        const qsizetype found = panel.indexOf(text, at);
        QVERIFY2(found >= at, qPrintable(text + QStringLiteral(" in ") + panel));
        at = found + text.size();
    }
    QVERIFY(panel.startsWith(QStringLiteral("Mondaufgang: ")));
}

void AccessibilityTest::screenReaderHearsTheDayFromEveryPath()
{
    TMainForm w;
    w.ShowMessage = [](const QString&) {};
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    TWZCalendar* k = w.Kalender();
    k->SetSelectedDate(EncodeDate(2026, 12, 24));
    auto selectedDay = [k] { return k->AccessibleTextOfCell(k->CurrentCol(), k->CurrentRow()); };

    // On a button the new day arrives as the button's description, which a
    // screen reader speaks for the focused control.
    struct Path {
        const char* button;
        const char* spoken;
    };
    const Path paths[] = {
        { "Button1", "Sonntag, 24. Januar 2027" },
        { "Button2", "Donnerstag, 24. Dezember 2026, Heiligabend, kein gesetzlicher Feiertag" },
        { "Button3", "Freitag, 24. Dezember 2027, Heiligabend, kein gesetzlicher Feiertag" },
        { "Button4", "Donnerstag, 24. Dezember 2026, Heiligabend, kein gesetzlicher Feiertag" },
    };
    // The mark of the 24th goes with the month step (marks deleted
    // automatically), so the next month's 24th is not heard as marked.
    k->SetMarked(24, true);
    QAccessibleInterface* announcement = Accessible(w, "Announcement");
    QCOMPARE(announcement->role(), QAccessible::Notification);
    for (const Path& path : paths) {
        auto* button = Child<QPushButton>(w, path.button);
        button->setFocus();
        const TAccessibilityRecorder recorder;
        QTest::keyClick(button, Qt::Key_Space);
        QTRY_COMPARE(button->accessibleDescription(), QString::fromUtf8(path.spoken));
        QCOMPARE(announcement->text(QAccessible::Name), QString::fromUtf8(path.spoken));
        QVERIFY(!(announcement->state().invisible));
        QVERIFY(TAccessibilityRecorder::Of(QStringLiteral("DescriptionChanged"))
                    .contains(QStringLiteral("DescriptionChanged ") + QString::fromUtf8(path.spoken)));
    }
    auto* heute = Child<QPushButton>(w, "ButtonHeute");
    heute->setFocus();
    {
        const TAccessibilityRecorder recorder;
        QTest::keyClick(heute, Qt::Key_Space);
        QTRY_COMPARE(heute->accessibleDescription(), selectedDay());
        QVERIFY(TAccessibilityRecorder::Of(QStringLiteral("DescriptionChanged"))
                    .contains(QStringLiteral("DescriptionChanged ") + selectedDay()));
    }

    // Tabbing into the calendar: the table, then its selected day.
    k->SetSelectedDate(EncodeDate(2026, 12, 24));
    Child<QCheckBox>(w, "CBSatAsSun")->setFocus();
    {
        const TAccessibilityRecorder recorder;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(k->hasFocus());
        QTRY_COMPARE(TAccessibilityRecorder::Of(QStringLiteral("Focus")),
            (QStringList { QStringLiteral("Focus Kalender Dezember 2026"),
                QStringLiteral("Focus Donnerstag, 24. Dezember 2026, Heiligabend, kein gesetzlicher Feiertag") }));
    }
}

void AccessibilityTest::keyboard()
{
    TMainForm w;
    QStringList messages;
    w.ShowMessage = [&messages](const QString& text) { messages << text; };
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    TWZCalendar* k = w.Kalender();
    k->SetSelectedDate(EncodeDate(2026, 12, 10));

    // Return on a focused button presses it, as Space does.
    auto* next = Child<QPushButton>(w, "Button1");
    next->setFocus();
    QTest::keyClick(next, Qt::Key_Return);
    QCOMPARE(k->Month(), 1);
    QTest::keyClick(next, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(k->Month(), 2);
    QTest::keyClick(next, Qt::Key_Space);
    QCOMPARE(k->Month(), 3);
    auto* heute = Child<QPushButton>(w, "ButtonHeute");
    heute->setFocus();
    QTest::keyClick(heute, Qt::Key_Return);
    QCOMPARE(Trunc(k->SelectedDate()), Trunc(Now()));

    // Space and Return on the calendar mark the day as the double click
    // does and leave the keyboard on the grid; the double click then puts
    // it into the day's appointment field. No message on either path.
    k->SetSelectedDate(EncodeDate(2026, 12, 10));
    k->setFocus();
    QTest::keyClick(k, Qt::Key_Space);
    QVERIFY(k->IsMarked(10));
    QVERIFY(k->hasFocus());
    QTest::keyClick(k, Qt::Key_Return);
    QVERIFY(!k->IsMarked(10));
    QVERIFY(k->hasFocus());
    QTest::mouseDClick(k, Qt::LeftButton, {}, k->CellRect(k->CurrentCol(), k->CurrentRow()).center());
    QVERIFY(k->IsMarked(10));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("TerminEingabe"));
    QCOMPARE(messages, QStringList());
}

void AccessibilityTest::contextMenusByShiftF10()
{
    TMainForm w;
    w.ShowMessage = [](const QString&) {};
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* list = Child<QListWidget>(w, "ListBox1");
    list->setFocus();
    list->setCurrentRow(3);
    QString opened;
    QTimer::singleShot(0, [&opened] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = menu->objectName();
            menu->close();
        }
    });
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(opened, QStringLiteral("ListBox1Menu"));

    // On the calendar the menu is asked for at the selected day.
    TWZCalendar* k = w.Kalender();
    k->setContextMenuPolicy(Qt::CustomContextMenu);
    QPoint asked(-1, -1);
    connect(k, &QWidget::customContextMenuRequested, this, [&asked](const QPoint& at) { asked = at; });
    k->SetSelectedDate(EncodeDate(2026, 12, 24));
    k->setFocus();
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    QTest::keyClick(k, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(asked, k->CellRect(k->CurrentCol(), k->CurrentRow()).center());
}

void AccessibilityTest::datePickerCalendarByKeyboard()
{
    TMainForm w;
    w.ShowMessage = [](const QString&) {};
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const char* name : { "DateTimePicker1", "DateTimePicker2" })
        for (const Key key : { Key { Qt::Key_F4, {} }, Key { Qt::Key_Down, Qt::AltModifier } }) {
            auto* picker = Child<QDateEdit>(w, name);
            picker->setFocus();
            const QDate before = picker->date();
            QTest::keyClick(picker, key.key, key.modifiers);
            QTRY_VERIFY2(picker->calendarWidget()->isVisible(), name);
            QCOMPARE(picker->date(), before); // Alt+Down opened, it did not step the date
            picker->calendarWidget()->window()->close();
            QTRY_VERIFY(!picker->calendarWidget()->isVisible());
        }
}

void AccessibilityTest::orderOfKeyboardFocus()
{
    TMainForm w;
    w.ShowMessage = [](const QString&) {};
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The described order, then "Heute" and "Ort …" at its end, the day's
    // appointments (entry field, list), then round again.
    const QStringList expected = { QStringLiteral("ComboGermanState"), QStringLiteral("ComboStartTag"),
        QStringLiteral("CBAstroDaten"), QStringLiteral("PanelAstroDaten"), QStringLiteral("CBDeleteMarks"),
        QStringLiteral("CBShowMarks"), QStringLiteral("CBShowHolidays"), QStringLiteral("ComboDrawStyle"),
        QStringLiteral("CBGridLines"), QStringLiteral("CBFrameSelection"), QStringLiteral("CBSatAsSun"),
        QStringLiteral("Kalender"), QStringLiteral("Button1"), QStringLiteral("Button2"), QStringLiteral("Button3"),
        QStringLiteral("Button4"), QStringLiteral("DateTimePicker1"), QStringLiteral("DateTimePicker2"),
        QStringLiteral("Edit2"), QStringLiteral("ComboBox1"), QStringLiteral("lb1"), QStringLiteral("ListBox1"),
        QStringLiteral("ButtonMonate"), QStringLiteral("ButtonHeute"), QStringLiteral("ButtonOrt"),
        QStringLiteral("TerminEingabe"), QStringLiteral("TerminListe"), QStringLiteral("ButtonMenue"),
        QStringLiteral("ComboGermanState") };
    Child<QWidget>(w, "ComboGermanState")->setFocus();
    QStringList visited { QApplication::focusWidget()->objectName() };
    for (int presses = 0; visited.size() < expected.size() && presses < 100; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // The editors inside combo and date boxes stand for their box; Tab
        // first walks through a date's day, month and year.
        while (focused && focused->objectName().isEmpty())
            focused = focused->parentWidget();
        const QString name = focused ? focused->objectName() : QStringLiteral("<none>");
        if (name != visited.last())
            visited << name;
    }
    QCOMPARE(visited.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
}

void AccessibilityTest::keyboardReadyAtStartAndPanesByF6()
{
    TMainForm w;
    w.ShowMessage = [](const QString&) {};
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The arrow keys move the day at once.
    QCOMPARE(QApplication::focusWidget(), Child<QWidget>(w, "Kalender"));
    const int before = int(std::floor(w.Kalender()->SelectedDate()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(int(std::floor(w.Kalender()->SelectedDate())), before + 1);
    // F6 walks the panes, Shift+F6 back; from any control of a pane to the next pane.
    const QStringList panes { QStringLiteral("TerminEingabe"), QStringLiteral("DateTimePicker1"),
        QStringLiteral("PanelAstroDaten"), QStringLiteral("Kalender") };
    auto focusedName = [] {
        QWidget* focused = QApplication::focusWidget();
        while (focused && focused->objectName().isEmpty())
            focused = focused->parentWidget();
        return focused ? focused->objectName() : QStringLiteral("<none>");
    };
    for (const QString& pane : panes) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QCOMPARE(focusedName(), pane);
    }
    for (auto pane = panes.rbegin() + 1; pane != panes.rend(); ++pane) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(focusedName(), *pane);
    }
    const QList<std::pair<const char*, QString>> fromControls { { "lb1", QStringLiteral("PanelAstroDaten") },
        { "CBGridLines", QStringLiteral("TerminEingabe") }, { "TerminListe", QStringLiteral("DateTimePicker1") },
        { "ButtonMonate", QStringLiteral("PanelAstroDaten") } };
    for (const auto& [from, to] : fromControls) {
        Child<QWidget>(w, from)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QCOMPARE(focusedName(), to);
    }
}

// A label's "&" marks its shortcut only with a buddy; without one it shows.
// Every control the keyboard reaches is named for a screen reader: by its
// accessible name, its text or its label.
void AccessibilityTest::everyLabelWholeAndEveryControlNamed()
{
    TMainForm w;
    w.ShowMessage = [](const QString&) {};
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier); // "Neuer Termin …": the editor
    QTRY_VERIFY(!w.findChildren<QDialog*>().isEmpty());
    // A date field's calendar, shown once.
    auto* picker = Child<QDateEdit>(w, "DateTimePicker1");
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_F4);
    QTRY_VERIFY(picker->calendarWidget()->isVisible());
    picker->calendarWidget()->window()->close();
    QList<QWidget*> windows { &w };
    for (QDialog* dialog : w.findChildren<QDialog*>())
        if (dialog->isVisible())
            windows << dialog;
    QCOMPARE(windows.size(), 2);
    QStringList faults;
    for (QWidget* window : windows) {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            const QString text = QString(label->text()).replace(QStringLiteral("&&"), QString());
            if (text.contains(QLatin1Char('&')) && !label->buddy() && !Qt::mightBeRichText(label->text()))
                faults << QStringLiteral("label %1 shows \"&\": %2").arg(label->objectName(), label->text());
        }
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (!control->isVisibleTo(window) || !control->isEnabled() || !(control->focusPolicy() & Qt::TabFocus))
                continue;
            if (control->parentWidget() && qobject_cast<QAbstractSpinBox*>(control->parentWidget()))
                continue; // the line edit inside a date or number box speaks for the box
            if (control->parentWidget() && qobject_cast<QComboBox*>(control->parentWidget()))
                continue;
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
            const QString name = iface ? iface->text(QAccessible::Name) : QString();
            bool labelled = false;
            if (iface)
                for (const auto& relation : iface->relations(QAccessible::Label))
                    labelled = labelled || !relation.first->text(QAccessible::Name).isEmpty();
            if (name.trimmed().isEmpty() && !labelled)
                faults << QStringLiteral("%1 %2 has no name").arg(QLatin1String(control->metaObject()->className()),
                    control->objectName());
        }
        // Buttons shown only at times are in a screen reader's tree all the
        // time; so are those of a date field's calendar, once it was shown.
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
            const bool own = button->window() == window || button->window()->testAttribute(Qt::WA_WState_Polished);
            if (own && iface && iface->text(QAccessible::Name).trimmed().isEmpty()
                && !button->inherits("QTableCornerButton"))
                faults << QStringLiteral("button %1 (%2, in %3) has no name").arg(button->objectName(), QLatin1String(button->metaObject()->className()), button->parentWidget()->objectName());
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void AccessibilityTest::contrastOfEveryText()
{
    // Run once more under a dark desktop theme (see CMakeLists.txt): make
    // sure the theme is there and dark, or the run proves nothing.
    if (qEnvironmentVariable("KAL_EXPECT_DARK_THEME") == QLatin1String("1")) {
        const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
        QVERIFY(theme && theme->palette());
        QVERIFY2(theme->palette()->color(QPalette::Window).lightness() < 100,
            qPrintable(theme->palette()->color(QPalette::Window).name()));
    }
    TMainForm w;
    w.ShowMessage = [](const QString&) {};
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A day of every kind in view: a holiday, today is wherever it is,
    // a marked day, a weekend, the selection filled instead of framed.
    w.Kalender()->SetSelectedDate(EncodeDate(2026, 12, 24));
    w.Kalender()->SetMarked(10, true);
    // The described label colours on the described grey of the window and
    // on the pale yellow of the astronomical panel stay as they are
    // described; they fall short of WCAG's 4.5:1 by design (red 2.3, teal
    // 2.8, green 3.0 on grey; red 3.6 on yellow) and do not depend on the
    // desktop's theme.
    const QColor grey(197, 197, 197), paleYellow(254, 243, 203);
    struct Described {
        const char* name;
        QColor text, background;
    };
    const Described described[] = {
        { "LblFeiertag", QColor(0xFF, 0, 0), grey },
        { "Label2Datum", QColor(0xFF, 0, 0), grey },
        { "LblTagImJahr", QColor(0, 0x80, 0x80), grey },
        { "LblWocheImJahr", QColor(0, 0x80, 0x80), grey },
        { "LblSternzeichen", QColor(0, 0x80, 0x80), grey },
        { "LblSeason", QColor(0, 0x80, 0), grey },
        { "LblMoonPhase", QColor(0xFF, 0, 0), paleYellow },
    };
    for (const bool frame : { true, false }) {
        QCheckBox* box = Child<QCheckBox>(w, "CBFrameSelection");
        if (box->isChecked() != frame)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        for (const TTextOnBackground& t : TextsOf(w)) {
            const auto own = std::find_if(std::begin(described), std::end(described),
                [&t](const Described& d) { return t.Where == QLatin1String(d.name); });
            if (own != std::end(described) && t.Text == own->text) {
                QCOMPARE(t.Background, own->background);
                continue;
            }
            const double ratio = Contrast(t.Text, t.Background);
            const double needed = t.Large ? 3.0 : 4.5;
            QVERIFY2(ratio >= needed,
                qPrintable(QStringLiteral("%1: %2 on %3, contrast %4 < %5")
                               .arg(t.Where, t.Text.name(), t.Background.name())
                               .arg(ratio, 0, 'f', 2)
                               .arg(needed)));
        }
    }
}

// "Kräftige Farben": every text of the window, the described ones too,
// reaches 4.5:1 (large ones no exception); off again, the described colours
// return; the choice is kept.
void AccessibilityTest::strongColoursReachFourAndAHalf()
{
    {
        TMainForm w;
        w.ShowMessage = [](const QString&) {};
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Kalender()->SetSelectedDate(EncodeDate(2026, 12, 24));
        w.Kalender()->SetMarked(10, true);
        QAction* strong = nullptr;
        for (QAction* a : w.findChildren<QAction*>())
            if (a->text() == QStringLiteral("Kräftige Farben"))
                strong = a;
        QVERIFY(strong && !strong->isChecked());
        strong->setChecked(true);
        for (const TTextOnBackground& t : TextsOf(w)) {
            const double ratio = Contrast(t.Text, t.Background);
            QVERIFY2(ratio >= 4.5,
                qPrintable(QStringLiteral("%1: %2 on %3, contrast %4")
                               .arg(t.Where, t.Text.name(), t.Background.name())
                               .arg(ratio, 0, 'f', 2)));
        }
        // The same hue, darker.
        const QColor season = Child<QLabel>(w, "LblSeason")->palette().color(QPalette::WindowText);
        QCOMPARE(season.hue(), QColor(0, 0x80, 0).hue());
        QVERIFY(season.value() < 0x80);
        // A new day keeps the strong tones (the holiday's label is coloured anew).
        w.Kalender()->SetSelectedDate(EncodeDate(2026, 12, 25));
        QCOMPARE(Child<QLabel>(w, "LblFeiertag")->palette().color(QPalette::WindowText), StrongColour(QColor(0xFF, 0, 0)));
    }
    TMainForm again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(Child<QLabel>(again, "LblSeason")->palette().color(QPalette::WindowText), StrongColour(QColor(0, 0x80, 0)));
    for (QAction* a : again.findChildren<QAction*>())
        if (a->text() == QStringLiteral("Kräftige Farben"))
            a->setChecked(false);
    QCOMPARE(Child<QLabel>(again, "LblSeason")->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
}

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
