// TWZCalendar: the month calendar as a widget. The grid shows the short day
// names and the days of the month of SelectedDate, marks public holidays,
// weekends, today, the selected day and marked days in one of three drawing
// styles, and reports every change through its events. The logic lives in
// TCalendarModel; this class paints it and feeds it the user's input.
#pragma once

#include "CalendarModel.h"
#include "CellLook.h"
#include "CustomGrid.h"
#include "DayEntries.h"

#include <QAccessible>

class TWZCalendar : public TCustomGrid, public TCalendarModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TWZCalendar)
    Q_PROPERTY(TGermanState GermanState READ GermanState WRITE setGermanState)
    Q_PROPERTY(int CalendarOptions READ calendarOptionBits WRITE setCalendarOptionBits)
    Q_PROPERTY(int Day READ Day WRITE SetDay STORED false)
    Q_PROPERTY(TCalendarDrawStyle DrawStyle READ DrawStyle WRITE setDrawStyle)
    Q_PROPERTY(double Latitude READ latitudeValue WRITE setLatitude)
    Q_PROPERTY(double Longitude READ longitudeValue WRITE setLongitude)
    Q_PROPERTY(int Month READ Month WRITE SetMonth STORED false)
    Q_PROPERTY(bool SaturdayAsSunday READ SaturdayAsSunday WRITE setSaturdayAsSunday)
    Q_PROPERTY(TDayOfWeek StartOfWeek READ StartOfWeek WRITE setStartOfWeek)
    Q_PROPERTY(int Year READ Year WRITE SetYear STORED false)

public:
    // The published values, reachable as TWZCalendar::gsBayern and so on.
    using enum TGermanState;
    using enum TCalendarDrawStyle;
    using enum TDayOfWeek;
    using enum TCalendarOption;

    explicit TWZCalendar(QWidget* Parent = nullptr);

    [[nodiscard]] const TCalendarColors& BackgroundColors() const { return FBackgroundColors; }
    [[nodiscard]] const TCalendarColors& TextColors() const { return FTextColors; }
    // The seven colours are copied; always repaints.
    void SetBackgroundColors(const TCalendarColors& Value);
    void SetTextColors(const TCalendarColors& Value);

    // Setters under the names the form loader uses.
    void setGermanState(TGermanState Value) { SetGermanState(Value); }
    void setDrawStyle(TCalendarDrawStyle Value) { SetDrawStyle(Value); }
    // Stored with single precision: 51.6 becomes 51.5999984741211.
    void setLatitude(double Value) { SetLatitude(float(Value)); }
    void setLongitude(double Value) { SetLongitude(float(Value)); }
    [[nodiscard]] double latitudeValue() const { return double(Latitude()); }
    [[nodiscard]] double longitudeValue() const { return double(Longitude()); }
    void setSaturdayAsSunday(bool Value) { SetSaturdayAsSunday(Value); }
    void setStartOfWeek(TDayOfWeek Value) { SetStartOfWeek(Value); }
    void setCalendarOptions(TCalendarOptions Value) { SetCalendarOptions(Value); }
    [[nodiscard]] int calendarOptionBits() const { return CalendarOptions().ToBits(); }
    void setCalendarOptionBits(int Bits) { SetCalendarOptions(TCalendarOptions::FromBits(std::uint8_t(Bits))); }

    void SetCalendarOptions(TCalendarOptions Value);
    void SetDrawStyle(TCalendarDrawStyle Value);

    // The look of a cell as it would be drawn now.
    [[nodiscard]] TCellLook LookOfCell(int ACol, int ARow);
    // The tooltip text of a day cell; empty for the header and empty cells.
    [[nodiscard]] QString ToolTipOfCell(int ACol, int ARow);
    // The selected day as assistive technology reads it:
    // "Mittwoch, 24. Dezember 2025, Heiligabend".
    [[nodiscard]] QString SelectedDayText() const;
    // A cell as a screen reader speaks it: the weekday's full name for a
    // header, everything known about the day for a day cell
    // ("Mittwoch, 24. Dezember 2025, Heiligabend, kein gesetzlicher
    // Feiertag, markiert"), empty for a cell without a day.
    [[nodiscard]] QString AccessibleTextOfCell(int ACol, int ARow) const;
    void Recalculate() override;

    // The window's entries of each day (not owned; nullptr for none): a
    // marker in the cell in every drawing style, lines in the tooltip and
    // in the spoken text. DayEntriesChanged after they changed.
    void SetDayEntries(const TDayEntries* Entries);
    [[nodiscard]] const TDayEntries* DayEntries() const { return FDayEntries; }
    void DayEntriesChanged();
    // The marker of a day cell's entries, drawn in Rect (the cell inside its
    // frame) below the day's number in the painter's font: up to three dots
    // in the entries' colour ("+9" in small type after them for more),
    // ringed in the cell's text colour so that they stand out on every
    // background, the selection's too.
    static void DrawDayMarker(QPainter& Painter, const QRect& Rect, const TDayMarker& Marker, const QColor& Ring);

    // True while OnDblClick runs for a double click of the mouse, false for
    // the keyboard's double click (Space, Return).
    [[nodiscard]] bool DblClickByMouse() const { return FDblClickByMouse; }

    // Draws a push-button face with the application's style.
    void DrawButtonFace(QPainter& Painter, const QRect& Rect, bool Pushed) const;

signals:
    void OnBeforeChange(TWZCalendar* Sender);
    void OnChange(TWZCalendar* Sender);
    void OnMonthChange(TWZCalendar* Sender);
    void OnYearChange(TWZCalendar* Sender);
    void OnClick(TWZCalendar* Sender);
    void OnDblClick(TWZCalendar* Sender);

protected:
    [[nodiscard]] int GridCol() const override { return CurrentCol(); }
    [[nodiscard]] int GridRow() const override { return CurrentRow(); }
    bool GridMoveTo(int ACol, int ARow) override { return UserMoveTo(ACol, ARow); }
    void DrawCell(QPainter& Painter, int ACol, int ARow, const QRect& Rect) override;
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void SizeChanged(int Width, int Height) override;
    void DblClick() override;
    void Click() override;
    void Changed() override;
    void Invalidate() override { update(); }
    bool event(QEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;

private:
    [[nodiscard]] TCellKind KindOfCell(int ACol, int ARow);
    // Tells assistive technology about the selected day's cell: Focus while
    // the calendar has the keyboard, so a screen reader speaks the new day.
    void NotifySelectedCell(QAccessible::Event Type);

    bool FDblClickByMouse = false;
    const TDayEntries* FDayEntries = nullptr;
    int FWheelDelta = 0; // eighths of a degree not yet turned into a month step
    TCalendarColors FBackgroundColors;
    TCalendarColors FTextColors;
};
