/*
 * Paints the model's month cell by cell and turns keys, mouse and wheel into calls of the model.
 * For each cell KindOfCell gathers the facts, LookOfCell turns them into colours and frames, and
 * DrawCell paints the result with the marker of the day's entries on top. The overrides
 * Recalculate and Changed add accessible texts and focus events to the model's own work, and the
 * model's callbacks leave as Qt signals. Tooltip and spoken text are built from the date, its
 * holiday code, its mark and its entries.
 */
#include "WZCal.h"

#include "CalendarAccessible.h"
#include "CalendarColours.h"
#include "DayTexts.h"
#include "DayTooltip.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <utility>

TWZCalendar::TWZCalendar(QWidget* Parent)
    : TCustomGrid(Parent)
{
    // Seven weekdays across; one header row and six weeks down, since 31 days that start in the
    // last column reach into a sixth row.
    SetColCount(7);
    SetRowCount(7);
    SetFixedRows(1);
    SetGridLineWidth(1);
    SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goDrawFocusSelected);
    SetDefaultDrawing(true);
    resize(192, 115);

    const QPalette& pal = palette();
    // Both lists are indexed alike: entry 0 pairs Button with ButtonText, entry 3 Highlight with
    // HighlightedText. They are copies of the palette at construction, while LookOfCell reads the
    // grid's own colours from the current palette each time.
    FBackgroundColors
        = { pal.color(QPalette::Button), pal.color(QPalette::Base), clAqua, pal.color(QPalette::Highlight),
              pal.color(QPalette::Base), pal.color(QPalette::Base), pal.color(QPalette::Base) };
    FTextColors = { pal.color(QPalette::ButtonText), clRed, pal.color(QPalette::Text),
        pal.color(QPalette::HighlightedText), pal.color(QPalette::Text), clBlue, clMaroon };

    // The callbacks capture this, which is why they belong to this one widget and must not be
    // handed to another object.
    Events.OnBeforeChange = [this] { emit OnBeforeChange(this); };
    Events.OnChange = [this] { emit OnChange(this); };
    Events.OnMonthChange = [this] { emit OnMonthChange(this); };
    Events.OnYearChange = [this] { emit OnYearChange(this); };
    // A static local is initialised once, so the factory is installed a single time however many
    // calendars are created.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&TCalendarAccessible::Factory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

void TWZCalendar::SetBackgroundColors(const TCalendarColors& Value)
{
    FBackgroundColors = Value;
    update();
}

void TWZCalendar::SetTextColors(const TCalendarColors& Value)
{
    FTextColors = Value;
    update();
}

void TWZCalendar::SetCalendarOptions(TCalendarOptions Value)
{
    const TCalendarOptions old = CalendarOptions();
    if (Value == old)
        return;
    // Grid lines follow coGridLines.
    if (Value.Contains(coGridLines) && !old.Contains(coGridLines))
        SetOptions(Options() | goVertLine | goHorzLine);
    if (!Value.Contains(coGridLines) && old.Contains(coGridLines))
        SetOptions(Options() & ~unsigned(goVertLine | goHorzLine));
    // The qualified name is needed: an unqualified call would enter this function again, with the
    // old options still in place, and never end.
    TCalendarModel::SetCalendarOptions(Value);
    repaint();
}

void TWZCalendar::SetDrawStyle(TCalendarDrawStyle Value)
{
    // Button style switches the grid's default drawing off; DrawCell then paints the faces itself.
    SetDefaultDrawing(Value != cdsButtons);
    TCalendarModel::SetDrawStyle(Value);
}

TCellKind TWZCalendar::KindOfCell(int ACol, int ARow)
{
    // Header, weekend column and current cell are settled before the date is looked up, so they
    // also hold for cells without a day. The remaining flags need a date.
    TCellKind kind;
    kind.Header = ARow == 0;
    const int weekday = WeekdayOfColumn(ACol); // 1 = Sunday
    kind.WeekendColumn = weekday == 1 || (weekday == 7 && SaturdayAsSunday());
    kind.Current = ARow > 0 && ACol == CurrentCol() && ARow == CurrentRow();
    const std::optional<TDateTime> cellDate = DateOfCell(ACol, ARow);
    if (!cellDate)
        return kind;
    kind.DayCell = true;
    kind.Today = Trunc(*cellDate) == Trunc(Now());
    const int code = CalendarOptions().Contains(coCalcHolidays) ? GetHolidayCode(GermanState(), *cellDate) : 0;
    const auto index = std::size_t(DecodeYearMonthDay(*cellDate).Day - 1); // [0, 30]
    // Looking at a cell also stores its code in the model's table by day number, the 24th at index
    // 23. With coCalcHolidays off the stored code is 0. Special days have negative codes and so do
    // not count as holidays.
    HolidayCodes[index] = code;
    kind.Holiday = code > 0;
    kind.Marked = MarkedDays[index];
    return kind;
}

TCellLook TWZCalendar::LookOfCell(int ACol, int ARow)
{
    return CellLook(DrawStyle(), CalendarOptions(), KindOfCell(ACol, ARow), FBackgroundColors, FTextColors,
        TGridColors::FromPalette(palette()));
}

void TWZCalendar::DrawButtonFace(QPainter& Painter, const QRect& Rect, bool Pushed) const
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = Rect;
    // One face per cell: no hover or focus of the whole widget on each.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option.state |= Pushed ? (QStyle::State_Sunken | QStyle::State_On) : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &Painter, this);
}

void TWZCalendar::DrawCell(QPainter& Painter, int ACol, int ARow, const QRect& CellRect)
{
    const QString text = QString::fromStdString(CellCaption(ACol, ARow));
    const TCellLook look = LookOfCell(ACol, ARow);
    // rect shrinks with each frame drawn, and the caption and the marker are placed in what is
    // left of it.
    QRect rect = CellRect;
    if (look.ButtonFace) {
        rect.setBottom(rect.bottom() + 1);
        DrawButtonFace(Painter, rect, look.Pushed);
        if (look.InsetRectangle) {
            rect.adjust(1, 1, -1, -1);
            Painter.setPen(QPen(look.FrameColor, 1));
            Painter.setBrush(look.Background);
            // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so
            // these are reduced by one.
            Painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
    }
    if (look.Frame) {
        rect.adjust(1, 1, -1, -1);
        // The whole area gets the frame colour first; when Fill is set, the background then covers
        // all but a ring two pixels wide.
        Painter.fillRect(rect, look.FrameColor);
        rect.adjust(2, 2, -2, -2);
    }
    if (look.Fill)
        Painter.fillRect(rect, look.Background);
    QFont f = font();
    f.setBold(look.Bold);
    Painter.setFont(f);
    Painter.setPen(look.Text);
    Painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    // Where the keys go: the style's focus frame on the selected day while
    // the calendar has the keyboard focus.
    if (hasFocus() && ACol == GridCol() && ARow == GridRow()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Shown after a click too, not only after Tab.
        focus.state |= QStyle::State_KeyboardFocusChange;
        // Measured from CellRect and not from rect, so the focus frame sits at the same place
        // whatever frames the look has.
        focus.rect = CellRect.adjusted(7, 7, -7, -7);
        focus.backgroundColor = look.Background;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &Painter, this);
    }
    // Over the focus frame, which some styles fill.
    if (FDayEntries && ARow > 0)
        if (const std::optional<TDateTime> date = DateOfCell(ACol, ARow))
            DrawDayMarker(Painter, rect, FDayEntries->MarkerOn(int(Trunc(*date))), look.Text);
}

void TWZCalendar::DrawDayMarker(QPainter& Painter, const QRect& Rect, const TDayMarker& Marker, const QColor& Ring)
{
    if (Marker.Count <= 0)
        return;
    const int dots = std::min(Marker.Count, 3);
    // In the room between the baseline of the centred number and the
    // cell's bottom; whole pixels, so that each dot has a core of its own colour.
    const QFontMetrics metrics = Painter.fontMetrics();
    // Centred text has its baseline half of ascent minus descent below the middle: with 12 and 4
    // that is 4 pixels.
    const int baseline = Rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    const int room = Rect.bottom() - baseline;
    // A fifth of the height, if the room allows, but at least 5 pixels. Height 40 with room 14
    // gives min(8, 12) = 8; height 15 with room 4 gives 2, raised to 5.
    const int diameter = std::max(5, std::min(Rect.height() / 5, room - 2));
    const int gap = std::max(2, diameter / 2);
    // More than three: "+9" in small type after the dots, in the ring's colour.
    const QString more = Marker.Count > dots ? QStringLiteral("+%1").arg(Marker.Count - dots) : QString();
    QFont small = Painter.font();
    // pixelSize() is -1 for a font set in points, which is then scaled by its point size instead.
    if (small.pixelSize() > 0)
        small.setPixelSize(std::max(8, std::max(diameter + 3, small.pixelSize() * 3 / 5)));
    else
        small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.6));
    const QFontMetrics smallMetrics(small);
    const int moreWidth = more.isEmpty() ? 0 : gap + smallMetrics.horizontalAdvance(more);
    // Five entries at diameter 8 and gap 4 give three dots, 3 * 8 + 2 * 4 = 32 pixels, plus the
    // gap and width of "+2".
    const int width = dots * diameter + (dots - 1) * gap + moreWidth;
    // The limits keep the dots above the bottom edge and start a row that is too wide at the left
    // edge.
    const int top = std::min(baseline + 1 + (room - diameter) / 2, Rect.bottom() - diameter);
    int left = std::max(Rect.left(), Rect.center().x() - width / 2);
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(QPen(Ring, 1));
    Painter.setBrush(Marker.Colour);
    // The ellipse is given one pixel less than the diameter because the ring's pen adds it again.
    for (int i = 0; i < dots; ++i, left += diameter + gap)
        Painter.drawEllipse(QRect(left, top, diameter - 1, diameter - 1));
    if (!more.isEmpty()) {
        Painter.setFont(small);
        // left: after the last dot and its gap
        const QRect text(left, top + diameter / 2 - smallMetrics.height() / 2, moreWidth - gap, smallMetrics.height());
        Painter.drawText(text.intersected(Rect), Qt::AlignLeft | Qt::AlignVCenter, more);
    }
    Painter.restore();
}

void TWZCalendar::SetDayEntries(const TDayEntries* Entries)
{
    // The pointer itself is kept, so the entries must outlive the calendar or be replaced by
    // nullptr first.
    FDayEntries = Entries;
    DayEntriesChanged();
}

void TWZCalendar::DayEntriesChanged()
{
    // The description contains the entries' spoken text, so it goes stale when they change, even
    // if the selection stays.
    setAccessibleDescription(AccessibleTextOfCell(CurrentCol(), CurrentRow()));
    update();
}

void TWZCalendar::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Quicker moves: Home today, Page Up/Down a month, with Ctrl a year.
    const bool ctrl = (Shift & Qt::ControlModifier) != 0;
    // The keypad modifier is not tested, so Enter on the numeric keypad counts as plain too.
    const bool plain = (Shift & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier)) == 0;
    switch (Key) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The keyboard's double click: marks or unmarks the selected day.
        if (plain) {
            // Called directly and not through the mouse handler, so DblClickByMouse() stays false.
            DblClick();
            Key = 0;
        }
        return;
    case Qt::Key_Home:
        SetSelectedDate(Now());
        Key = 0;
        return;
    case Qt::Key_PageUp:
        ctrl ? PrevYear() : PrevMonth();
        Key = 0;
        return;
    case Qt::Key_PageDown:
        ctrl ? NextYear() : NextMonth();
        Key = 0;
        return;
    default:
        break;
    }
    // The arrows the calendar handles itself before the grid's own moves.
    static constexpr std::array<std::pair<int, TArrowKey>, 4> Arrows = { {
        { Qt::Key_Left, TArrowKey::Left },
        { Qt::Key_Right, TArrowKey::Right },
        { Qt::Key_Up, TArrowKey::Up },
        { Qt::Key_Down, TArrowKey::Down },
    } };
    // An arrow that ArrowKeyDown declines keeps its key code and is left to the grid. Once Key is
    // 0 no later entry can match.
    for (const auto& [qtKey, arrow] : Arrows)
        if (Key == qtKey && ArrowKeyDown(arrow))
            Key = 0;
}

void TWZCalendar::SizeChanged(int Width, int Height)
{
    // Seven cells have six lines between them. Width 192 with one-pixel lines gives 186 / 7 = 26,
    // and the 4 pixels left over stay unused by the columns.
    SetDefaultColWidth((Width - 6 * GridLineWidth()) / 7);
    SetDefaultRowHeight((Height - 6 * GridLineWidth()) / 7);
}

void TWZCalendar::DblClick()
{
    emit OnDblClick(this);
    // The handler may have marked or unmarked the day.
    NotifySelectedCell(QAccessible::NameChanged);
}

void TWZCalendar::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // The flag is set only while the base handler runs. A slot connected through the event queue
    // would run later and read false.
    FDblClickByMouse = true;
    TCustomGrid::mouseDoubleClickEvent(Event);
    FDblClickByMouse = false;
}

void TWZCalendar::Click()
{
    emit OnClick(this);
    TCalendarModel::Click();
}

void TWZCalendar::wheelEvent(QWheelEvent* Event)
{
    // Fine wheels send small steps that add up here: three of 50 make 150, which is one month back
    // with 30 kept for the next turn.
    FWheelDelta += Event->angleDelta().y();
    // One month per notch (120 eighths of a degree); turning the wheel away
    // from the user goes back in time.
    while (FWheelDelta >= 120) {
        FWheelDelta -= 120;
        PrevMonth();
    }
    while (FWheelDelta <= -120) {
        FWheelDelta += 120;
        NextMonth();
    }
    // Accepted even when no month step is due yet, so that a parent widget does not scroll
    // meanwhile.
    Event->accept();
}

QString TWZCalendar::ToolTipOfCell(int ACol, int ARow)
{
    const std::optional<TDateTime> date = DateOfCell(ACol, ARow);
    if (!date)
        return {};
    // The code is worked out afresh, whatever coCalcHolidays says, so the tooltip gets the holiday
    // even when the cell is not coloured as one.
    QString text = QString::fromStdString(DayTooltip(
        GermanState(), *date, GetHolidayCode(GermanState(), *date), IsMarked(DecodeYearMonthDay(*date).Day)));
    if (const QString entries = FDayEntries ? FDayEntries->ToolTipOn(int(Trunc(*date))) : QString();
        !entries.isEmpty())
        text += QLatin1Char('\n') + entries;
    return text;
}

QString TWZCalendar::SelectedDayText() const
{
    QString text = QString::fromStdString(LongDateText(SelectedDate()));
    if (!HolidayName.empty())
        text += QStringLiteral(", ") + QString::fromStdString(HolidayName);
    return text;
}

QString TWZCalendar::AccessibleTextOfCell(int ACol, int ARow) const
{
    if (ARow == 0)
        return QString::fromUtf8(LongDayName(WeekdayOfColumn(ACol)));
    const std::optional<TDateTime> date = DateOfCell(ACol, ARow);
    if (!date)
        return {};
    // Uses the same inputs as the tooltip, likewise independent of coCalcHolidays.
    QString text = QString::fromStdString(DaySpokenText(
        GermanState(), *date, GetHolidayCode(GermanState(), *date), IsMarked(DecodeYearMonthDay(*date).Day)));
    if (const QString entries = FDayEntries ? FDayEntries->SpokenOn(int(Trunc(*date))) : QString();
        !entries.isEmpty())
        text += QStringLiteral(", ") + entries;
    return text;
}

void TWZCalendar::Recalculate()
{
    // The model goes first, because the name and description below read its new month and current
    // cell.
    TCalendarModel::Recalculate();
    setAccessibleName(QStringLiteral("Kalender ") + QString::fromUtf8(LongMonthName(Month())) + QLatin1Char(' ')
        + QString::number(Year()));
    setAccessibleDescription(AccessibleTextOfCell(CurrentCol(), CurrentRow()));
}

void TWZCalendar::Changed()
{
    // The new day first, before the handlers rewrite the window's labels.
    NotifySelectedCell(QAccessible::Focus);
    TCalendarModel::Changed();
}

void TWZCalendar::NotifySelectedCell(QAccessible::Event Type)
{
    // Without the keyboard focus a change stays silent, so a screen reader is not drawn away from
    // another control.
    if (!hasFocus())
        return;
    QAccessibleEvent event(this, Type);
    // Names the cell as the child concerned; otherwise the event would be about the calendar as a
    // whole.
    event.setChild(TCalendarAccessible::ChildIndex(CurrentCol(), CurrentRow()));
    QAccessible::updateAccessibility(&event);
}

void TWZCalendar::focusInEvent(QFocusEvent* Event)
{
    // The queued call is dropped if the calendar is destroyed first, and does nothing if the focus
    // has moved on by then.
    TCustomGrid::focusInEvent(Event);
    // After the focus event of the whole table, which the widget sends once
    // this handler has returned.
    QMetaObject::invokeMethod(
        this, [this] { NotifySelectedCell(QAccessible::Focus); }, Qt::QueuedConnection);
}

bool TWZCalendar::event(QEvent* Event)
{
    if (Event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(Event);
        int col = 0, row = 0;
        // col and row count only when CellAt succeeds; otherwise the text is empty and CellRect is
        // not asked. The cell's rectangle makes the tip vanish once the mouse leaves that cell.
        const QString text = CellAt(help->pos(), col, row) ? ToolTipOfCell(col, row) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this, CellRect(col, row));
        return true;
    }
    return TCustomGrid::event(Event);
}
