/*
 * Draws a narrow column of week numbers beside the calendar grid and turns a click on a number
 * into the selection of that week's Monday. Nothing is cached: painting and clicking both ask the
 * calendar for a day in the row, step from it to the Monday and take the week from there. The
 * checkable action holds the on/off state, and its toggled signal drives both the visibility and
 * the saving.
 */
#include "WeekNumbers.h"

#include "CellLook.h"
#include "DateServices.h"
#include "DayNumber.h"
#include "KeptSettings.h"
#include "KeptState.h"
#include "WindowMenu.h"
#include "WZCal.h"
#include "WZUtils.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr const char* ShowKey = "Optionen/Kalenderwochen";

} // namespace

TWeekNumbers::TWeekNumbers(QWidget& Form, TWZCalendar& Calendar)
    : QWidget(&Form)
    , FCalendar(Calendar)
{
    setObjectName(QStringLiteral("Kalenderwochen"));
    setAccessibleName(QStringLiteral("Kalenderwochen"));
    setToolTip(QStringLiteral("Kalenderwoche (ISO 8601); ein Klick wählt ihren Montag"));
    // In the form's margin left of the grid, as high as the grid.
    const QRect grid = Calendar.geometry();
    // With the grid at x = 40 the column covers 8 to 37, which leaves two pixels free. The
    // geometry is read once, so the calendar needs its place before this constructor runs.
    setGeometry(grid.left() - 32, grid.top(), 30, grid.height());
    setFont(Calendar.font());
    // toggled is not emitted for the initial unchecked state, so the widget is hidden by hand to
    // match it.
    hide();
    FShow = new QAction(QStringLiteral("Kalenderwochen anzeigen"), &Form);
    FShow->setCheckable(true);
    connect(FShow, &QAction::toggled, this, &QWidget::setVisible);
    connect(&Calendar, &TWZCalendar::OnChange, this, qOverload<>(&QWidget::update));
    connect(&Calendar, &TWZCalendar::OnMonthChange, this, qOverload<>(&QWidget::update));
}

void TWeekNumbers::Keep(TKeptSettings& Kept)
{
    // The check admits just the two words the getter writes. Setting goes through the action, so
    // the visibility follows as after a click.
    Kept.AddValue({ ShowKey, [this] { return FShow->isChecked() ? QStringLiteral("true") : QStringLiteral("false"); },
        [](const QString& Value) { return Value == QLatin1String("true") || Value == QLatin1String("false"); },
        [this](const QString& Value) { FShow->setChecked(Value == QLatin1String("true")); } });
    connect(FShow, &QAction::toggled, &Kept.State(), &TKeptState::Touch);
}

// Returns the leftmost cell with a date. On false, Col is 7 and Day is unchanged.
bool TWeekNumbers::DayInRow(int Row, int& Col, int& Day) const
{
    for (Col = 0; Col < 7; ++Col)
        if (const std::optional<TDateTime> date = FCalendar.DateOfCell(Col, Row)) {
            Day = int(Trunc(*date));
            return true;
        }
    return false;
}

int TWeekNumbers::MondayOfRow(int Row) const
{
    // With Monday in column 0 and the 1st in column 3, the Monday is three days earlier; in a grid
    // that starts on Sunday, a 1st in column 0 gives the day after it.
    int col = 0, day = 0;
    if (!DayInRow(Row, col, day))
        return 0;
    // The day in the Monday column of that row (outside the month too; 2 is Monday).
    return day + (FCalendar.ColumnOfWeekday(2) - col);
}

int TWeekNumbers::WeekOfRow(int Row) const
{
    const int monday = MondayOfRow(Row);
    // 0 is passed on as the mark of an empty row.
    return monday == 0 ? 0 : WeekOfTheYear(monday);
}

int TWeekNumbers::RowAt(int Y) const
{
    // Y needs no conversion, because this widget and the grid share their top edge. Row 0 is the
    // header.
    for (int row = 0; row < 7; ++row) {
        const QRect cell = FCalendar.CellRect(0, row);
        if (Y >= cell.top() && Y <= cell.bottom())
            return row;
    }
    return -1;
}

void TWeekNumbers::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TCellKind header;
    header.Header = true;
    const TCellLook look = CellLook(FCalendar.DrawStyle(), FCalendar.CalendarOptions(), header,
        FCalendar.BackgroundColors(), FCalendar.TextColors(), TGridColors::FromPalette(FCalendar.palette()));
    QFont f = FCalendar.font();
    for (int row = 0; row < 7; ++row) {
        // -1 marks the header row, so that the test for 0 skips just rows without a day.
        const int week = row == 0 ? -1 : WeekOfRow(row);
        if (week == 0)
            continue;
        const QRect cell = FCalendar.CellRect(0, row);
        QRect rect(0, cell.top(), width(), cell.height());
        if (look.ButtonFace)
            FCalendar.DrawButtonFace(painter, rect.adjusted(0, 0, 0, 1), false);
        else
            painter.fillRect(rect, look.Background);
        // Smaller than the days, never bold: a label of the rows, not a day;
        // "KW" fits the narrow margin.
        f.setPixelSize(std::max(9, std::min(cell.height() * 2 / 5, width() * 9 / 20)));
        f.setBold(false);
        painter.setFont(f);
        painter.setPen(look.Text);
        painter.drawText(
            rect, Qt::AlignCenter | Qt::TextSingleLine, row == 0 ? QStringLiteral("KW") : QString::number(week));
    }
}

void TWeekNumbers::mousePressEvent(QMouseEvent* Event)
{
    const int row = RowAt(Event->position().toPoint().y());
    // Covers -1 (no row) and 0 (the header) as well as empty rows; the base class then lets the
    // click pass to the parent.
    if (row <= 0 || WeekOfRow(row) == 0)
        return QWidget::mousePressEvent(Event);
    FCalendar.SetSelectedDate(MondayOfRow(row));
    FCalendar.setFocus(Qt::MouseFocusReason);
}

void TWeekNumbers::AddCommands(TWindowMenu& Menu)
{
    Menu.Add(TMenuPlace::Show, FShow);
}
