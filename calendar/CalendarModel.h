// The month calendar without its window: the selected date, the month laid
// out on a 7 x 7 grid (row 0 the day names), navigation by day, month and
// year with its events in a fixed order, the day marks, and the information
// on the selected day recomputed after every change. The widget TWZCalendar
// paints it and feeds it clicks and keys.
#pragma once

#include "CalendarTypes.h"
#include "DateServices.h"
#include "DayInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The information on the selected day (TDayInformation) is the result of
// Recalculate: DayOfYear, WeekOfYear, HolidayCode, HolidayName, SeasonIndex,
// ZodiacIndex, Moon and Sun.
class TCalendarModel : public TDayInformation {
public:
    // Notify events, raised synchronously inside the operation:
    // OnBeforeChange while SelectedDate still holds the old date; the others
    // after the day information has been recomputed.
    struct TEvents {
        std::function<void()> OnBeforeChange;
        std::function<void()> OnChange;
        std::function<void()> OnMonthChange;
        std::function<void()> OnYearChange;
    };

    TCalendarModel();
    virtual ~TCalendarModel() = default;
    TCalendarModel(const TCalendarModel&) = delete;
    TCalendarModel& operator=(const TCalendarModel&) = delete;

    TEvents Events;

    // The selected day with the time of day at which it was set.
    [[nodiscard]] TDateTime SelectedDate() const { return FSelectedDate; }
    void SetSelectedDate(TDateTime Value);

    [[nodiscard]] TGermanState GermanState() const { return FGermanState; }
    void SetGermanState(TGermanState Value);
    [[nodiscard]] TCalendarOptions CalendarOptions() const { return FCalendarOptions; }
    void SetCalendarOptions(TCalendarOptions Value);
    [[nodiscard]] TCalendarDrawStyle DrawStyle() const { return FDrawStyle; }
    void SetDrawStyle(TCalendarDrawStyle Value);
    // Observer position, degrees, single precision; longitude east negative.
    [[nodiscard]] float Latitude() const { return FLatitude; }
    void SetLatitude(float Value);
    [[nodiscard]] float Longitude() const { return FLongitude; }
    void SetLongitude(float Value);
    [[nodiscard]] bool SaturdayAsSunday() const { return FSaturdayAsSunday; }
    void SetSaturdayAsSunday(bool Value);
    [[nodiscard]] TDayOfWeek StartOfWeek() const { return FStartOfWeek; }
    void SetStartOfWeek(TDayOfWeek Value);
    // The weekday of grid column ACol (0..6) under StartOfWeek, 1 = Sunday ...
    // 7 = Saturday (DayOfWeek's numbering); the one mapping of columns to
    // weekdays, for the cells, the headers and their texts.
    [[nodiscard]] int WeekdayOfColumn(int ACol) const { return (ACol + int(FStartOfWeek)) % 7 + 1; } // [1, 7]
    // Its inverse: the column (0..6) of Weekday (1 = Sunday ... 7 = Saturday).
    [[nodiscard]] int ColumnOfWeekday(int Weekday) const { return (Weekday - 1 - int(FStartOfWeek) + 7) % 7; } // [0, 6]

    // Views of SelectedDate: index 1 year, 2 month, 3 day.
    [[nodiscard]] int GetDatePart(int Index) const;
    void SetDatePart(int Index, int Value);
    [[nodiscard]] int Day() const { return GetDatePart(3); }
    void SetDay(int Value) { SetDatePart(3, Value); }
    [[nodiscard]] int Month() const { return GetDatePart(2); }
    void SetMonth(int Value) { SetDatePart(2, Value); }
    [[nodiscard]] int Year() const { return GetDatePart(1); }
    void SetYear(int Value) { SetDatePart(1, Value); }

    void NextMonth() { StepMonth(+1); }
    void PrevMonth() { StepMonth(-1); }
    void NextYear();
    void PrevYear();
    // One month forward (+1) or back (-1), keeping the day where the month has it.
    void StepMonth(int Delta);

    // Marks of day numbers 1..31 of whatever month is shown; other numbers
    // raise std::out_of_range.
    [[nodiscard]] bool IsMarked(int DayNumber) const;
    void SetMarked(int DayNumber, bool Value);

    // Text of a grid cell: row 0 the short day names, rows 1..6 the day numbers.
    [[nodiscard]] std::string CellCaption(int ACol, int ARow) const;
    // The day a cell of rows 1..6 shows, at 00:00; none for the header row,
    // the cells before day 1 and after the last day, and cells outside the grid.
    [[nodiscard]] std::optional<TDateTime> DateOfCell(int ACol, int ARow) const;
    struct TCell {
        int Col = 0; // 0..6
        int Row = 1; // 1..6
        friend bool operator==(const TCell&, const TCell&) = default;
    };
    // The cell that shows a day of the shown month (any time of day); none
    // for a day of another month.
    [[nodiscard]] std::optional<TCell> CellOfDate(TDateTime Date) const;
    [[nodiscard]] virtual int DaysInShownMonth() const;
    // Recomputes the information on the selected day and the month layout,
    // places the current cell on the selected day and asks for a repaint.
    virtual void Recalculate();
    // The holiday code of a date of the shown year for a state.
    [[nodiscard]] int GetHolidayCode(TGermanState State, TDateTime Date) const;
    // The four season days of the year of SelectedDate (German civil time).
    void UpdateSeasonDays();

    // The grid's current cell; moved by Recalculate and by the user.
    [[nodiscard]] int CurrentCol() const { return FCurrentCol; }
    [[nodiscard]] int CurrentRow() const { return FCurrentRow; }
    // Veto on moving the current cell: read-only calendars and empty cells refuse.
    [[nodiscard]] bool SelectCell(int ACol, int ARow) const;
    // The user moves the current cell (mouse or the grid's own keys): asks
    // SelectCell, moves, then Click. Returns whether the cell moved.
    bool UserMoveTo(int ACol, int ARow);
    // After the user moved the current cell: Day := its number.
    virtual void Click();
    enum class TArrowKey { Left, Right, Up, Down };
    // The four arrow rules handled by the calendar itself before the grid's
    // own moves; returns true when the key was consumed.
    bool ArrowKeyDown(TArrowKey Key);

    // Holiday code of each day of the shown month, written as cells are drawn.
    std::array<std::int32_t, 31> HolidayCodes {};
    std::array<bool, 31> MarkedDays {};
    // The day number that column 0 of grid row 1 would show (-5..1).
    std::int32_t FirstCellOffset = 1;
    // Day numbers of the December solstice, March equinox, June solstice and
    // September equinox of the selected year; SeasonDaysKnown is false for
    // years outside -1000..3000, where none are computed.
    std::int32_t WinterStart = 0, SpringStart = 0, SummerStart = 0, AutumnStart = 0;
    bool SeasonDaysKnown = false;
    bool Updating = false;

protected:
    // Event steps; each raises its event when assigned.
    virtual void BeforeChange();
    virtual void Changed();
    virtual void MonthChanged();
    virtual void YearChanged();
    // Called where the control repaints (invalidate); the widget overrides it.
    virtual void Invalidate() { }

private:
    void ComputeDayInformation();
    void LayOutMonth();
    [[nodiscard]] int CellDayNumber(int ACol, int ARow) const;
    static std::size_t MarkIndex(int DayNumber);

    TDateTime FSelectedDate = 0;
    TGermanState FGermanState = gsNordrhein_Westfalen;
    TCalendarOptions FCalendarOptions = DefaultCalendarOptions;
    TCalendarDrawStyle FDrawStyle = cdsColorGrid;
    float FLatitude = float(StateLatitudes[gsNordrhein_Westfalen]);
    float FLongitude = float(StateLongitudes[gsNordrhein_Westfalen]);
    bool FSaturdayAsSunday = false;
    TDayOfWeek FStartOfWeek = dowSunday;
    int FCurrentCol = 0;
    int FCurrentRow = 1;
};
