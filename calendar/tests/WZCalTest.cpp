// The calendar widget: the look of each kind of cell, the painted pixels of
// the three styles, keys and clicks through the real event path, and the
// cell size from the widget's size.
#include "WZCal.h"

#include "AccessibilityRecorder.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <utility>

namespace {

// Checks the calendar on three levels: the pure colour decision of CellLook, the pixels of a
// grabbed widget, and the state, signals and accessibility events after simulated input. The
// widget tests build a calendar of their own and mostly follow one order: set size, week start and
// date, show it, wait for the window, then act and compare. Expected cells are given as column and
// row, with row 0 for the weekday names, so they hold just for the month and week start set
// before. TEntriesOfDays stands in for the window that supplies appointments, and the helpers
// below turn a day number into a cell and a cell into a pixel count.
const QColor paleGreen(198, 244, 200);

TCalendarColors Backgrounds()
{
    // Four of the seven backgrounds are the same pale green, so a background alone cannot tell
    // these kinds of day apart; the text colours have to do that.
    return { QColor(240, 240, 240), paleGreen, QColor(0, 255, 255), QColor(0, 120, 215), paleGreen, paleGreen,
        paleGreen };
}

TCalendarColors Texts()
{
    // All seven differ, if only by a step: (0, 0, 0), (1, 1, 1) and (2, 2, 2) look black but
    // compare as unequal, so a text colour taken from the wrong kind of day is noticed.
    return { QColor(0, 0, 0), QColor(255, 0, 0), QColor(1, 1, 1), QColor(255, 255, 255), QColor(2, 2, 2),
        QColor(0, 0, 255), QColor(128, 0, 0) };
}

QString Ymd(const TWZCalendar& c)
{
    return QStringLiteral("%1-%2-%3").arg(c.Year()).arg(c.Month()).arg(c.Day());
}

// The day cell that assistive technology reports as focused, by its name.
QString FocusedCellName(TWZCalendar& calendar)
{
    // The failures come back as texts in angle brackets, not as an empty string, so a failed
    // comparison prints which step went wrong. The cell must be both focused and selected before
    // its name counts.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&calendar);
    QAccessibleInterface* cell = table ? table->focusChild() : nullptr;
    if (!cell)
        return QStringLiteral("<no focused cell>");
    if (!cell->state().focused || !cell->state().selected)
        return QStringLiteral("<cell not focused and selected>");
    return cell->text(QAccessible::Name);
}

// The window's entries of some days, as a window hands them to the grid.
class TEntriesOfDays : public TDayEntries {
public:
    // The key is the whole part of a TDateTime, not the day of the month. Tests change the map
    // while the calendar holds a pointer to this object, and then call DayEntriesChanged so that
    // the new entries are painted.
    std::map<int, TDayMarker> Markers; // by day number
    [[nodiscard]] TDayMarker MarkerOn(int DayNumber) const override
    {
        const auto found = Markers.find(DayNumber);
        return found == Markers.end() ? TDayMarker {} : found->second;
    }
    [[nodiscard]] QString ToolTipOn(int DayNumber) const override
    {
        // The text is fixed and does not follow the number of entries in the marker; a day merely
        // has to be in the map to get it.
        return Markers.count(DayNumber) ? QStringLiteral("14:30 Zahnarzt\n18:00 Chor") : QString();
    }
    [[nodiscard]] QString SpokenOn(int DayNumber) const override
    {
        return Markers.count(DayNumber) ? QStringLiteral("2 Termine: 14:30 Zahnarzt, 18:00 Chor") : QString();
    }
    [[nodiscard]] QStringList LinesOn(int DayNumber) const override
    {
        // SkipEmptyParts matters for a day without entries: splitting its empty text would
        // otherwise give a list with one empty line instead of an empty list.
        return ToolTipOn(DayNumber).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

// The cell of a day of the month shown.
QRect CellOfDay(const TWZCalendar& Calendar, int Day)
{
    // Starts at row 1 because row 0 holds the weekday names. Cells before the 1st and after the
    // last day have no date and are passed over. A day the month lacks gives an empty rectangle,
    // in which PixelsOf counts 0.
    for (int row = 1; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            if (const auto date = Calendar.DateOfCell(col, row); date && DecodeYearMonthDay(*date).Day == Day)
                return Calendar.CellRect(col, row);
    return {};
}

int PixelsOf(const QImage& Image, const QRect& Rect, const QColor& Colour)
{
    // Right and bottom of a QRect are the last pixels inside it, hence <=. The match is exact, so
    // blended pixels at the edge of a dot or a letter do not count. The rectangle is in widget
    // coordinates and is used directly on the image, which needs a device pixel ratio of 1.
    int count = 0;
    for (int y = Rect.top(); y <= Rect.bottom(); ++y)
        for (int x = Rect.left(); x <= Rect.right(); ++x)
            count += QColor(Image.pixel(x, y)) == Colour;
    return count;
}

} // namespace

// Qt Test finds the tests through the meta-object and runs the private slots in the order
// declared. A slot whose name ends in _data is not run as a test; it supplies the rows for the
// slot of the same name without the ending.
class WZCalTest : public QObject {
    Q_OBJECT

private slots:
    void lookOfACell_data();
    void lookOfACell();
    void paintedPixelsFollowTheLook();
    void buttonFacesPushedAndRaisedDiffer();
    void focusFrameOnTheSelectedDayOnlyWithFocus();
    void keysAndClicksThroughTheEventPath();
    void readOnlyRefusesClicksButNotTheArrowRules();
    void sizeMessageSetsTheCellSize();
    void quickerNavigationKeysAndWheel();
    void toolTipsAndAccessibleName();
    void accessibleTable();
    void focusEventOnEveryChangeOfTheDay_data();
    void focusEventOnEveryChangeOfTheDay();
    void spaceAndReturnActLikeTheDoubleClick();
    void dayEntriesMarker_data();
    void dayEntriesMarker();
    void dayEntriesInTooltipAndSpokenText();
};

void WZCalTest::lookOfACell_data()
{
    // The values of a row are streamed in the order of these columns, and QFETCH finds them again
    // by name and type. The style travels as an int and is cast back in the test.
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("frameSelection");
    QTest::addColumn<QString>("kind"); // letters: H header, D day, W weekend, T today, F holiday, M marked, S selected
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("buttonFace");

    // Read together, the colour grid rows fix the order in which one kind covers another: weekend,
    // today, holiday, mark, filled selection. Bold is decided apart from the colours: "DFMS" takes
    // the selection's colours but stays bold because of the holiday.
    const TCalendarColors bg = Backgrounds(), tx = Texts();
    QTest::newRow("standard day") << int(cdsColorGrid) << true << "D" << bg.Standard << tx.Standard << false << false;
    QTest::newRow("weekend") << int(cdsColorGrid) << true << "DW" << bg.Weekend << tx.Weekend << false << false;
    QTest::newRow("today") << int(cdsColorGrid) << true << "DWT" << bg.Today << tx.Today << true << false;
    QTest::newRow("holiday over today") << int(cdsColorGrid) << true << "DTF" << bg.Holiday << tx.Holiday << true
                                        << false;
    QTest::newRow("mark over holiday, bold stays")
        << int(cdsColorGrid) << true << "DFM" << bg.Marked << tx.Marked << true << false;
    QTest::newRow("framed selection keeps the day's colours")
        << int(cdsColorGrid) << true << "DFS" << bg.Holiday << tx.Holiday << true << false;
    QTest::newRow("filled selection wins")
        << int(cdsColorGrid) << false << "DFMS" << bg.Selected << tx.Selected << true << false;
    QTest::newRow("header") << int(cdsColorGrid) << true << "H" << bg.Headers << tx.Headers << true << true;
    QTest::newRow("weekend header") << int(cdsColorGrid) << true << "HW" << bg.Headers << tx.Weekend << true << true;
    QTest::newRow("buttons: holiday bold, not coloured")
        << int(cdsButtons) << true << "DF" << bg.Headers << tx.Headers << true << true;
    QTest::newRow("buttons: marks not shown")
        << int(cdsButtons) << true << "DM" << bg.Headers << tx.Headers << false << true;
    QTest::newRow("buttons: today bold") << int(cdsButtons) << true << "DT" << bg.Headers << tx.Headers << true << true;
    QTest::newRow("mono: grid colours, regular")
        << int(cdsMonoGrid) << true << "DFT" << QColor(Qt::white) << QColor(Qt::black) << false << false;
    QTest::newRow("mono: selected") << int(cdsMonoGrid) << true << "DS" << QColor(Qt::blue) << QColor(Qt::yellow)
                                    << false << false;
}

void WZCalTest::lookOfACell()
{
    QFETCH(int, style);
    QFETCH(bool, frameSelection);
    QFETCH(QString, kind);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QFETCH(bool, bold);
    QFETCH(bool, buttonFace);

    TCellKind k;
    // Letters are independent flags, so "DWT" is a day cell in a weekend column that is also
    // today; a letter left out leaves its flag at the value set here, false.
    k.Header = kind.contains('H');
    k.DayCell = kind.contains('D');
    k.WeekendColumn = kind.contains('W');
    k.Today = kind.contains('T');
    k.Holiday = kind.contains('F');
    k.Marked = kind.contains('M');
    k.Current = kind.contains('S');
    // The defaults must contain coFrameSelection: rows with frameSelection true add nothing and
    // still expect a frame.
    TCalendarOptions options = DefaultCalendarOptions;
    if (!frameSelection)
        options -= coFrameSelection;
    // Mono rows expect the first four colours: white and black for an ordinary day, blue and
    // yellow for the selected one. They differ from the calendar's own colours, which shows where
    // a look took its colours from.
    const TGridColors grid { Qt::white, Qt::black, Qt::blue, Qt::yellow, Qt::gray, Qt::black };
    const TCellLook look = CellLook(TCalendarDrawStyle(style), options, k, Backgrounds(), Texts(), grid);
    QCOMPARE(look.Background, background);
    QCOMPARE(look.Text, text);
    QCOMPARE(look.Bold, bold);
    QCOMPARE(look.ButtonFace, buttonFace);
    // The frame has no column because it follows from the others. It needs the colour grid, the
    // option and the selected day at once; the row "mono: selected" has the last two and must
    // still have no frame.
    QCOMPARE(look.Frame, style == cdsColorGrid && frameSelection && k.Current);
}

void WZCalTest::paintedPixelsFollowTheLook()
{
    TWZCalendar calendar;
    calendar.resize(495, 375);
    calendar.SetBackgroundColors(Backgrounds());
    calendar.SetTextColors(Texts());
    calendar.SetStartOfWeek(dowMonday);
    // December 2025 begins on a Monday, so with Monday first day d lies in column (d - 1) % 7 and
    // row (d - 1) / 7 + 1. The 10th gives column 2, row 2; the 25th gives column 3, row 4.
    calendar.SetSelectedDate(EncodeDate(2025, 12, 10)); // Wednesday, column 2
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));

    // Christmas 2025 is a Thursday (column 3, row 4): holiday background.
    QImage image = calendar.grab().toImage();
    const QRect christmas = calendar.CellRect(3, 4);
    // Four pixels in from the corner is past the cell's border and clear of the number, so the
    // pixel shows the plain background.
    QCOMPARE(QColor(image.pixel(christmas.left() + 4, christmas.top() + 4)), paleGreen);
    // The array counts days from 0, so index 24 is the 25th; code 7 is the first day of Christmas.
    QCOMPARE(calendar.HolidayCodes[24], 7);
    // Red text somewhere in the cell.
    bool red = false;
    // Looks for one pixel of the pure text colour instead of a fixed place, because where the
    // strokes of the number fall depends on the font. Both loops stop at the first hit.
    for (int y = christmas.top(); y <= christmas.bottom() && !red; ++y)
        for (int x = christmas.left(); x <= christmas.right() && !red; ++x)
            red = QColor(image.pixel(x, y)) == QColor(255, 0, 0);
    QVERIFY(red);

    // The framed selection: the frame in the selection colour, the day's colours inside.
    const QRect selected = calendar.CellRect(calendar.CurrentCol(), calendar.CurrentRow());
    // One pixel in from the left edge hits the frame, six pixels in lies inside it. After the
    // option is removed the same inner point must turn into the selection colour; the rectangle
    // can be reused because the selection has not moved.
    QCOMPARE(QColor(image.pixel(selected.left() + 1, selected.center().y())), Backgrounds().Selected);
    QCOMPARE(QColor(image.pixel(selected.left() + 6, selected.top() + 6)), paleGreen);

    // Without the frame the whole cell is filled with the selection colour.
    calendar.SetCalendarOptions(calendar.CalendarOptions() - coFrameSelection);
    image = calendar.grab().toImage();
    QCOMPARE(QColor(image.pixel(selected.left() + 6, selected.top() + 6)), Backgrounds().Selected);

    // A marked day.
    calendar.SetMarked(2, true);
    // An image is a snapshot, so it has to be grabbed anew after each change of the calendar. The
    // 2nd is a Tuesday in column 1, row 1, and is not the selected day, so the mark's colour is
    // not covered.
    image = calendar.grab().toImage();
    const QRect second = calendar.CellRect(1, 1);
    QCOMPARE(QColor(image.pixel(second.left() + 4, second.top() + 4)), QColor(0, 255, 255));

    // Mono grid: the grid's own base colour, whatever the day.
    calendar.SetDrawStyle(cdsMonoGrid);
    image = calendar.grab().toImage();
    QCOMPARE(QColor(image.pixel(christmas.left() + 4, christmas.top() + 4)), calendar.palette().color(QPalette::Base));
}

void WZCalTest::buttonFacesPushedAndRaisedDiffer()
{
    TWZCalendar calendar;
    calendar.resize(495, 375);
    calendar.SetStartOfWeek(dowMonday);
    calendar.SetSelectedDate(EncodeDate(2025, 12, 10));
    calendar.SetDrawStyle(cdsButtons);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    const QImage image = calendar.grab().toImage();
    const QRect pushed = calendar.CellRect(calendar.CurrentCol(), calendar.CurrentRow());
    // The cell below is the 17th, an ordinary day in the same column, so it has the raised face of
    // a day that is not selected.
    const QRect raised = calendar.CellRect(calendar.CurrentCol(), calendar.CurrentRow() + 1);
    int differing = 0;
    // Samples every second pixel and leaves out a rim of 3. The numbers 10 and 17 differ by
    // themselves, so a few unequal samples prove nothing; more than 100 of several hundred asks
    // for a difference across the face.
    for (int dy = 3; dy < pushed.height() - 3; dy += 2)
        for (int dx = 3; dx < pushed.width() - 3; dx += 2)
            differing += image.pixel(pushed.left() + dx, pushed.top() + dy)
                != image.pixel(raised.left() + dx, raised.top() + dy);
    QVERIFY2(differing > 100, qPrintable(QString::number(differing)));
    // The inset rectangle of the pushed face in the selection colour.
    QCOMPARE(QColor(image.pixel(pushed.left() + 1, pushed.center().y())), calendar.BackgroundColors().Selected);
}

void WZCalTest::focusFrameOnTheSelectedDayOnlyWithFocus()
{
    for (const TCalendarDrawStyle style : { cdsColorGrid, cdsMonoGrid, cdsButtons }) {
        QWidget window;
        // The button exists to take the focus away from the calendar. Both widgets are children of
        // the window and are deleted with it at the end of each round.
        auto* before = new QPushButton(QStringLiteral("davor"), &window);
        auto* calendar = new TWZCalendar(&window);
        calendar->setGeometry(0, 40, 495, 375);
        calendar->SetStartOfWeek(dowMonday);
        calendar->SetSelectedDate(EncodeDate(2025, 12, 10));
        calendar->SetDrawStyle(style);
        window.resize(495, 415);
        window.show();
        // A widget gets the keyboard focus only in an active window, so being exposed is not
        // enough here. The focus may also arrive later than the call, which is why QTRY_VERIFY
        // waits for it before an image is taken.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QTRY_VERIFY(!calendar->hasFocus());
        const QImage without = calendar->grab().toImage();
        calendar->setFocus();
        QTRY_VERIFY(calendar->hasFocus());
        const QImage with = calendar->grab().toImage();
        const QRect selected = calendar->CellRect(calendar->CurrentCol(), calendar->CurrentRow());
        int inside = 0, outside = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y))
                    ++(selected.contains(x, y) ? inside : outside);
        QVERIFY2(inside > 20, qPrintable(QStringLiteral("style %1: %2").arg(int(style)).arg(inside)));
        QCOMPARE(outside, 0);
    }
}

void WZCalTest::keysAndClicksThroughTheEventPath()
{
    TWZCalendar calendar;
    calendar.resize(495, 375);
    calendar.SetStartOfWeek(dowMonday);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    calendar.setFocus();

    // 1 March 2024 is a Friday, so the cell to the left belongs to no day. The key must go to the
    // last day of the month before, the 29th in a leap year.
    calendar.SetSelectedDate(EncodeDate(2024, 3, 1));
    QTest::keyClick(&calendar, Qt::Key_Left);
    QCOMPARE(Ymd(calendar), QStringLiteral("2024-2-29"));

    calendar.SetSelectedDate(EncodeDate(2024, 12, 31));
    // Created after the date is set, so the count holds just what the key causes.
    QSignalSpy years(&calendar, &TWZCalendar::OnYearChange);
    QTest::keyClick(&calendar, Qt::Key_Right);
    QCOMPARE(Ymd(calendar), QStringLiteral("2025-1-1"));
    QCOMPARE(years.count(), 1);

    // Row 6 is the last one, so Down has no cell to go to. The expected day is the 1st of the next
    // month, not the day one week later, which would be 7 October.
    calendar.SetSelectedDate(EncodeDate(2024, 9, 30)); // row 6 with Monday first
    QTest::keyClick(&calendar, Qt::Key_Down);
    QCOMPARE(Ymd(calendar), QStringLiteral("2024-10-1"));

    // The grid's own move: Right within a row selects the next day.
    calendar.SetSelectedDate(EncodeDate(2024, 10, 8));
    QTest::keyClick(&calendar, Qt::Key_Right);
    QCOMPARE(Ymd(calendar), QStringLiteral("2024-10-9"));

    // A click on a day; a click on an empty cell changes nothing.
    QSignalSpy clicks(&calendar, &TWZCalendar::OnClick);
    QSignalSpy changes(&calendar, &TWZCalendar::OnChange);
    // October 2024 begins on a Tuesday, so row 3 starts with Monday the 14th and column 4 is
    // Friday the 18th.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.CellRect(4, 3).center()); // Friday 18 October
    QCOMPARE(Ymd(calendar), QStringLiteral("2024-10-18"));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(changes.count(), 1);
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.CellRect(0, 1).center()); // before 1 October
    QCOMPARE(Ymd(calendar), QStringLiteral("2024-10-18"));
    QCOMPARE(changes.count(), 1);
    QVERIFY(calendar.hasFocus());
}

void WZCalTest::readOnlyRefusesClicksButNotTheArrowRules()
{
    TWZCalendar calendar;
    calendar.resize(495, 375);
    calendar.SetStartOfWeek(dowMonday);
    calendar.SetCalendarOptions(calendar.CalendarOptions() | coReadOnly);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    // The date can still be set from code while coReadOnly is on; the option concerns the moves of
    // the user.
    calendar.SetSelectedDate(EncodeDate(2024, 10, 8));
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.CellRect(4, 3).center());
    QCOMPARE(Ymd(calendar), QStringLiteral("2024-10-8"));
    QTest::keyClick(&calendar, Qt::Key_Right); // a grid move: refused
    QCOMPARE(Ymd(calendar), QStringLiteral("2024-10-8"));
    // From the 1st, Left leaves the month and is handled by the calendar, not as a move between
    // cells, so it works in spite of coReadOnly.
    calendar.SetSelectedDate(EncodeDate(2024, 10, 1));
    QTest::keyClick(&calendar, Qt::Key_Left); // the calendar's own rule
    QCOMPARE(Ymd(calendar), QStringLiteral("2024-9-30"));
}

void WZCalTest::sizeMessageSetsTheCellSize()
{
    TWZCalendar calendar;
    calendar.resize(495, 375);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    // Seven columns and seven rows, the weekday names included, share the area: 495 / 7 is 70 and
    // 375 / 7 is 53 in whole numbers, and the cells are one pixel smaller than that.
    QCOMPARE(calendar.DefaultColWidth(), 69);
    QCOMPARE(calendar.DefaultRowHeight(), 52);
}

void WZCalTest::quickerNavigationKeysAndWheel()
{
    TWZCalendar calendar;
    calendar.resize(495, 375);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    calendar.SetSelectedDate(EncodeDate(2024, 1, 31));
    // Collects one letter per signal in a single string, which checks the order as well as the
    // number; separate spies would show the number alone.
    QString log;
    QObject::connect(&calendar, &TWZCalendar::OnBeforeChange, [&log] { log += 'B'; });
    QObject::connect(&calendar, &TWZCalendar::OnChange, [&log] { log += 'C'; });
    QObject::connect(&calendar, &TWZCalendar::OnMonthChange, [&log] { log += 'M'; });
    QObject::connect(&calendar, &TWZCalendar::OnYearChange, [&log] { log += 'Y'; });

    QTest::keyClick(&calendar, Qt::Key_PageDown);
    // February 2024 has no 31st, so the day is cut to the 29th. Going back gives 29 January, not
    // the 31st: the earlier day is not remembered.
    QCOMPARE(Ymd(calendar), QStringLiteral("2024-2-29"));
    QCOMPARE(log, QStringLiteral("BBCMM")); // the events of a month step
    QTest::keyClick(&calendar, Qt::Key_PageUp);
    QCOMPARE(Ymd(calendar), QStringLiteral("2024-1-29"));
    // The log still holds the letters of Page Down and Page Up and has to be emptied before the
    // year step is compared.
    log.clear();
    QTest::keyClick(&calendar, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(Ymd(calendar), QStringLiteral("2025-1-29"));
    QCOMPARE(log, QStringLiteral("BCMY"));
    QTest::keyClick(&calendar, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(Ymd(calendar), QStringLiteral("2024-1-29"));
    QTest::keyClick(&calendar, Qt::Key_Home);
    // Now() carries a time of day, so just the whole days are compared.
    QCOMPARE(Trunc(calendar.SelectedDate()), Trunc(Now()));

    calendar.SetSelectedDate(EncodeDate(2024, 5, 10));
    const QPoint centre = calendar.rect().center();
    // An angle of 120 is one notch of a wheel. Turning down goes forward, so -120 leads from May
    // to June, and 240 are two notches back, from June to April. sendEvent handles the event
    // before it returns, so the event can live on the stack.
    QWheelEvent down(
        centre, calendar.mapToGlobal(centre), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&calendar, &down);
    QCOMPARE(Ymd(calendar), QStringLiteral("2024-6-10"));
    QWheelEvent up(
        centre, calendar.mapToGlobal(centre), {}, QPoint(0, 240), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&calendar, &up);
    QCOMPARE(Ymd(calendar), QStringLiteral("2024-4-10"));
}

void WZCalTest::toolTipsAndAccessibleName()
{
    TWZCalendar calendar;
    calendar.resize(495, 375);
    calendar.SetStartOfWeek(dowMonday);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    calendar.SetSelectedDate(EncodeDate(2025, 12, 1));
    // No state is set in this test; the text shows that a new calendar starts with
    // Nordrhein-Westfalen.
    QCOMPARE(calendar.ToolTipOfCell(3, 4),
        QStringLiteral(
            "Donnerstag, 25. Dezember 2025\n1. Weihnachtstag\ngesetzlicher Feiertag in Nordrhein-Westfalen"));
    // Neither cell has a date: row 0 holds the weekday names, and December 2025 ends in row 5, so
    // row 6 is empty.
    QCOMPARE(calendar.ToolTipOfCell(3, 0), QString());
    QCOMPARE(calendar.ToolTipOfCell(6, 6), QString());

    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.CellRect(2, 4).center()); // Wednesday 24 December
    // The short text of the selected day ends with the holiday's name; the accessible description
    // adds whether the law makes it a holiday.
    QCOMPARE(calendar.SelectedDayText(), QStringLiteral("Mittwoch, 24. Dezember 2025, Heiligabend"));
    QCOMPARE(calendar.accessibleName(), QStringLiteral("Kalender Dezember 2025"));
    QCOMPARE(calendar.accessibleDescription(),
        QStringLiteral("Mittwoch, 24. Dezember 2025, Heiligabend, kein gesetzlicher Feiertag"));
}

void WZCalTest::accessibleTable()
{
    TWZCalendar calendar;
    calendar.resize(495, 375);
    calendar.SetStartOfWeek(dowMonday);
    calendar.SetGermanState(gsBayern);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    calendar.SetSelectedDate(EncodeDate(2026, 12, 24));

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&calendar);
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Kalender Dezember 2026"));
    QAccessibleTableInterface* grid = table->tableInterface();
    QVERIFY(grid);
    // The accessible table counts its rows without the weekday names, so its row 3 is row 4 of the
    // widget. The names are still children: 7 headers come first, then 6 * 7 cells, 49 together.
    QCOMPARE(grid->columnCount(), 7);
    QCOMPARE(grid->rowCount(), 6);
    QCOMPARE(table->childCount(), 49);

    // The header row: the weekdays' full names, Monday first.
    const QStringList weekdays = { QStringLiteral("Montag"), QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
        QStringLiteral("Donnerstag"), QStringLiteral("Freitag"), QStringLiteral("Samstag"), QStringLiteral("Sonntag") };
    for (int col = 0; col < 7; ++col) {
        QAccessibleInterface* header = table->child(col);
        QCOMPARE(header->role(), QAccessible::ColumnHeader);
        QCOMPARE(header->text(QAccessible::Name), weekdays[col]);
        QCOMPARE(table->indexOfChild(header), col);
        QCOMPARE(grid->columnDescription(col), weekdays[col]);
    }

    // December 2026 begins on a Tuesday: day d sits in table row (d + 0) / 7,
    // column d % 7 with Monday first.
    struct Cell {
        int row, col;
        const char* name;
    };
    // clang-format off
    const Cell cells[] = {
        { 0, 0, "" }, // before the 1st
        { 0, 1, "Dienstag, 01. Dezember 2026" },
        { 3, 3, "Donnerstag, 24. Dezember 2026, Heiligabend, kein gesetzlicher Feiertag" },
        { 3, 4, "Freitag, 25. Dezember 2026, 1. Weihnachtstag, gesetzlicher Feiertag in Bayern" },
        { 4, 3, "Donnerstag, 31. Dezember 2026, Silvester, kein gesetzlicher Feiertag" },
        { 4, 4, "" }, // after the 31st
    };
    // clang-format on
    for (const Cell& c : cells) {
        QAccessibleInterface* cell = grid->cellAt(c.row, c.col);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), QString::fromUtf8(c.name));
        QCOMPARE(cell->parent(), table);
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        QVERIFY(place);
        QCOMPARE(place->rowIndex(), c.row);
        QCOMPARE(place->columnIndex(), c.col);
        QCOMPARE(place->columnHeaderCells().value(0)->text(QAccessible::Name), weekdays[c.col]);
        // The cell lies where the grid paints it.
        QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
    }
    // Only the selected day is selected; a marked day says so.
    QCOMPARE(grid->selectedCells().size(), 1);
    QCOMPARE(grid->selectedCells().first(), grid->cellAt(3, 3));
    QVERIFY(grid->cellAt(3, 3)->state().selected);
    QVERIFY(!grid->cellAt(3, 4)->state().selected);
    // The mark is set after the cells were fetched, and the name must include it at once, so names
    // have to follow the calendar's present state.
    calendar.SetMarked(25, true);
    QCOMPARE(grid->cellAt(3, 4)->text(QAccessible::Name),
        QStringLiteral("Freitag, 25. Dezember 2026, 1. Weihnachtstag, gesetzlicher Feiertag in Bayern, markiert"));

    // Another month gives new cell objects, so a screen reader meets the
    // same place as a new day.
    QAccessibleInterface* before = grid->cellAt(3, 3);
    // The id is kept as a number before the month changes, because the old cell object may be gone
    // afterwards and a new one could even get its address.
    const QAccessible::Id beforeId = QAccessible::uniqueId(before);
    calendar.SetSelectedDate(EncodeDate(2027, 1, 28));
    QAccessibleInterface* after = grid->cellAt(3, 3);
    QVERIFY(QAccessible::uniqueId(after) != beforeId);
    // January 2027 begins on a Friday, so the Thursday in table row 3 is the 21st. The selected
    // 28th lies one row below.
    QCOMPARE(after->text(QAccessible::Name), QStringLiteral("Donnerstag, 21. Januar 2027"));
}

void WZCalTest::focusEventOnEveryChangeOfTheDay_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("spoken");
    // From Thursday 24 December 2026 in Bayern, Monday first.
    QTest::newRow("right") << int(Qt::Key_Right) << 0
                           << "Freitag, 25. Dezember 2026, 1. Weihnachtstag, gesetzlicher Feiertag in Bayern";
    QTest::newRow("left") << int(Qt::Key_Left) << 0 << "Mittwoch, 23. Dezember 2026";
    QTest::newRow("up") << int(Qt::Key_Up) << 0 << "Donnerstag, 17. Dezember 2026";
    QTest::newRow("down") << int(Qt::Key_Down) << 0
                          << "Donnerstag, 31. Dezember 2026, Silvester, kein gesetzlicher Feiertag";
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << "Sonntag, 24. Januar 2027";
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 0 << "Dienstag, 24. November 2026";
    QTest::newRow("ctrl page down") << int(Qt::Key_PageDown) << int(Qt::ControlModifier)
                                    << "Freitag, 24. Dezember 2027, Heiligabend, kein gesetzlicher Feiertag";
    // The expected text cannot be written down because it changes daily; the empty string tells
    // the test to read it from the calendar after the key press.
    QTest::newRow("home") << int(Qt::Key_Home) << 0 << QString(); // today, whatever day that is
}

void WZCalTest::focusEventOnEveryChangeOfTheDay()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, spoken);
    TWZCalendar calendar;
    calendar.resize(495, 375);
    calendar.SetStartOfWeek(dowMonday);
    calendar.SetGermanState(gsBayern);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    calendar.activateWindow();
    calendar.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&calendar));
    QTRY_VERIFY(calendar.hasFocus());
    calendar.SetSelectedDate(EncodeDate(2026, 12, 24));

    // Starts after the first date is set, so the focus event of that change does not get among
    // those of the key.
    const TAccessibilityRecorder recorder;
    QTest::keyClick(&calendar, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    if (spoken.isEmpty())
        spoken = calendar.AccessibleTextOfCell(calendar.CurrentCol(), calendar.CurrentRow());
    // One focus event, for the cell of the new day, which is then the focused cell.
    QCOMPARE(TAccessibilityRecorder::Of(QStringLiteral("Focus")), QStringList { QStringLiteral("Focus ") + spoken });
    QCOMPARE(FocusedCellName(calendar), spoken);
}

void WZCalTest::spaceAndReturnActLikeTheDoubleClick()
{
    TWZCalendar calendar;
    calendar.resize(495, 375);
    calendar.SetStartOfWeek(dowMonday);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    calendar.activateWindow();
    calendar.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&calendar));
    calendar.SetSelectedDate(EncodeDate(2026, 7, 2));
    // The window's handler of the double click toggles the mark.
    QObject::connect(&calendar, &TWZCalendar::OnDblClick,
        [](TWZCalendar* Sender) { Sender->SetMarked(Sender->Day(), !Sender->IsMarked(Sender->Day())); });
    QSignalSpy doubleClicks(&calendar, &TWZCalendar::OnDblClick);

    const TAccessibilityRecorder recorder;
    QTest::keyClick(&calendar, Qt::Key_Space);
    QCOMPARE(doubleClicks.size(), 1);
    QVERIFY(calendar.IsMarked(2));
    // Read before the next key, so the list holds the change made by Space and nothing else. A
    // toggled mark changes the spoken name of the cell, which a screen reader learns through this
    // event.
    QCOMPARE(TAccessibilityRecorder::Of(QStringLiteral("NameChanged")),
        QStringList { QStringLiteral("NameChanged Donnerstag, 02. Juli 2026, markiert") });
    QTest::keyClick(&calendar, Qt::Key_Return);
    QVERIFY(!calendar.IsMarked(2));
    QTest::keyClick(&calendar, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(calendar.IsMarked(2));
    // July 2026 begins on a Wednesday, so column 3, row 1 is the 2nd, the day already selected;
    // the double click acts on the same mark as the keys.
    QTest::mouseDClick(&calendar, Qt::LeftButton, {}, calendar.CellRect(3, 1).center());
    QVERIFY(!calendar.IsMarked(2));
    QCOMPARE(doubleClicks.size(), 4);
    // With Ctrl, Space is no double click.
    QTest::keyClick(&calendar, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(doubleClicks.size(), 4);
}

void WZCalTest::dayEntriesMarker_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("gridLines");
    QTest::addColumn<bool>("frameSelection");
    // Three styles, with and without lines, framed and filled, make 12 rows. The names must
    // differ, as the test also builds picture file names from them.
    for (const auto& [style, name] : { std::pair { cdsColorGrid, "ColorGrid" }, std::pair { cdsMonoGrid, "MonoGrid" },
             std::pair { cdsButtons, "Buttons" } })
        for (const bool lines : { true, false })
            for (const bool frame : { true, false })
                QTest::addRow("%s, %s grid lines, selection %s", name, lines ? "with" : "without",
                    frame ? "framed" : "filled")
                    << int(style) << lines << frame;
}

void WZCalTest::dayEntriesMarker()
{
    QFETCH(int, style);
    QFETCH(bool, gridLines);
    QFETCH(bool, frameSelection);
    TWZCalendar calendar;
    calendar.resize(495, 375);
    calendar.SetBackgroundColors(Backgrounds());
    calendar.SetTextColors(Texts());
    calendar.SetStartOfWeek(dowMonday);
    calendar.SetDrawStyle(TCalendarDrawStyle(style));
    TCalendarOptions options = calendar.CalendarOptions();
    if (gridLines)
        options += coGridLines;
    else
        options -= coGridLines;
    if (frameSelection)
        options += coFrameSelection;
    else
        options -= coFrameSelection;
    options -= coAutoDeleteMarks;
    calendar.SetCalendarOptions(options);
    calendar.SetSelectedDate(EncodeDate(2025, 12, 10)); // selected
    calendar.SetMarked(2, true); // marked
    // A colour no other part of the calendar uses.
    const QColor green(0, 160, 0);
    TEntriesOfDays entries;
    // The selected day, a marked day, a holiday (Christmas), a weekend day, a plain day.
    for (const int day : { 10, 2, 25, 14, 17 })
        entries.Markers[int(Trunc(EncodeDate(2025, 12, day)))] = { day == 17 ? 5 : 1, green };
    calendar.SetDayEntries(&entries);
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    const QImage image = calendar.grab().toImage();
    // At least 9 pixels of the pure colour, as many as a block of 3 by 3, must remain whatever
    // background the day has. The message gives the day and its count.
    for (const int day : { 10, 2, 25, 14, 17 })
        QVERIFY2(PixelsOf(image, CellOfDay(calendar, day), green) >= 9, qPrintable(QStringLiteral("%1: %2").arg(day).arg(PixelsOf(image, CellOfDay(calendar, day), green))));
    // Five entries: three dots, wider than one.
    QVERIFY(PixelsOf(image, CellOfDay(calendar, 17), green) > 2 * PixelsOf(image, CellOfDay(calendar, 14), green));
    // Twelve entries show more than three do: "+9" in the lower part of the cell.
    entries.Markers[int(Trunc(EncodeDate(2025, 12, 16)))] = { 3, green };
    entries.Markers[int(Trunc(EncodeDate(2025, 12, 18)))] = { 12, green };
    calendar.DayEntriesChanged();
    const QImage more = calendar.grab().toImage();
    // Writes the picture for viewing by eye if the variable names a folder; no check depends on
    // it. Blanks become underscores and commas go, to give a simple file name.
    if (qEnvironmentVariableIsSet("KAL_SCREENSHOTS"))
        more.save(qEnvironmentVariable("KAL_SCREENSHOTS") + QStringLiteral("/marker-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char(','))));
    // Dark pixels (the dots' rings and the "+9", drawn in the cell's text
    // colour) in the lower third of a day's cell.
    auto ink = [&more, &calendar](int Day) {
        const QRect cell = CellOfDay(calendar, Day);
        // For a cell 52 pixels high this starts 34 pixels down and is 17 - 3 = 14 high. The 3
        // pixels left out at the sides and below keep borders and the selection's frame out of the
        // count.
        const QRect lower(cell.left() + 3, cell.top() + cell.height() * 2 / 3, cell.width() - 6, cell.height() / 3 - 3);
        int dark = 0;
        for (int y = lower.top(); y <= lower.bottom(); ++y)
            for (int x = lower.left(); x <= lower.right(); ++x)
                dark += qGray(more.pixel(x, y)) < 110 ? 1 : 0;
        return dark;
    };
    QVERIFY2(ink(18) >= ink(16) + 10, qPrintable(QStringLiteral("ink of 12 entries %1, of 3 %2").arg(ink(18)).arg(ink(16))));
    // Equal green means that twelve entries get three dots like three entries do; the other nine
    // appear as text alone.
    QCOMPARE(PixelsOf(more, CellOfDay(calendar, 18), green), PixelsOf(more, CellOfDay(calendar, 16), green));
    entries.Markers.erase(int(Trunc(EncodeDate(2025, 12, 16))));
    entries.Markers.erase(int(Trunc(EncodeDate(2025, 12, 18))));
    // Days without entries have none; the marker leaves the day's number and colours.
    for (const int day : { 3, 9, 11, 24 })
        QCOMPARE(PixelsOf(image, CellOfDay(calendar, day), green), 0);
    // Without a source the whole calendar must be free of the green, which also confirms that the
    // counts above came from markers alone.
    calendar.SetDayEntries(nullptr);
    const QImage without = calendar.grab().toImage();
    QCOMPARE(PixelsOf(without, calendar.rect(), green), 0);
    // Only the marker's place differs: the day's number stays where it was drawn.
    const QRect christmas = CellOfDay(calendar, 25);
    // Takes the top two thirds of the cell, down to where the ink rectangle begins, so the
    // comparison covers the number and leaves out the marker.
    const QRect upperHalf(christmas.left(), christmas.top(), christmas.width(), christmas.height() * 2 / 3);
    QCOMPARE(image.copy(upperHalf), without.copy(upperHalf));
}

void WZCalTest::dayEntriesInTooltipAndSpokenText()
{
    TWZCalendar calendar;
    calendar.SetStartOfWeek(dowMonday);
    calendar.SetSelectedDate(EncodeDate(2026, 12, 16));
    TEntriesOfDays entries;
    entries.Markers[int(Trunc(EncodeDate(2026, 12, 16)))] = { 2, QColor(0, 160, 0) };
    calendar.SetDayEntries(&entries);
    // The cell is looked up by its day and turned back into column and row through its centre, so
    // the test needs neither a fixed size nor a fixed place. The calendar is not shown; the texts
    // do not depend on painting.
    const QRect cell = CellOfDay(calendar, 16);
    int col = 0, row = 0;
    QVERIFY(calendar.CellAt(cell.center(), col, row));
    // Just the end is compared: the lines of the entries must follow whatever the tooltip says
    // about the date.
    QVERIFY2(calendar.ToolTipOfCell(col, row).endsWith(QStringLiteral("\n14:30 Zahnarzt\n18:00 Chor")),
        qPrintable(calendar.ToolTipOfCell(col, row)));
    QCOMPARE(calendar.AccessibleTextOfCell(col, row),
        QStringLiteral("Mittwoch, 16. Dezember 2026, 2 Termine: 14:30 Zahnarzt, 18:00 Chor"));
    // The 16th is the selected day, so the description of the whole widget must already contain
    // the entries.
    QCOMPARE(calendar.accessibleDescription(), calendar.AccessibleTextOfCell(col, row));
    // A day without entries is spoken as before.
    QVERIFY(calendar.CellAt(CellOfDay(calendar, 17).center(), col, row));
    QCOMPARE(calendar.AccessibleTextOfCell(col, row), QStringLiteral("Donnerstag, 17. Dezember 2026"));
    // The entries were declared after the calendar and are destroyed before it, so the calendar
    // has to let go of its pointer first.
    calendar.SetDayEntries(nullptr);
}

// Supplies main with a QApplication, which widgets need. The class with Q_OBJECT stands in this
// source, so its generated meta-object code has to be included here after it.
QTEST_MAIN(WZCalTest)
#include "WZCalTest.moc"
