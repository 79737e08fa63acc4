/*
 * Keeps one selected date and derives from it the facts about the day, the season days of its year
 * and the layout of its month in a grid of seven columns and six day rows. A date setter announces
 * the change, stores the date, refreshes the season days if the year differs, recalculates, and
 * then reports the change, the month and the year in that order. Recalculate rebuilds the day's
 * facts and the current cell and asks for a repaint. Mouse and arrow key input ends in the same
 * date setters.
 */
#include "CalendarModel.h"

#include "HolidayCodes.h"
#include "WZUtils.h"

#include <stdexcept>

namespace {

// Resets a flag when the scope ends, however it ends.
class TFlagScope {
public:
    explicit TFlagScope(bool& Flag)
        : FFlag(Flag)
    {
        FFlag = true;
    }
    // The flag becomes false rather than its former value, so two scopes on the same flag must not
    // be nested.
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
};

bool IsCalendarDay(TDateTime Date)
{
    // Year 0 is how the decoder reports a value that is no calendar date.
    return DecodeYearMonthDay(Date).Year != 0;
}

} // namespace

TCalendarModel::TCalendarModel()
{
    // The date has to be set first: the season days depend on its year, and the recalculation on
    // both.
    FSelectedDate = Now();
    // This class's own steps: a derived calendar is not yet built here.
    TCalendarModel::YearChanged();
    TCalendarModel::Recalculate();
}

void TCalendarModel::BeforeChange()
{
    if (Events.OnBeforeChange)
        Events.OnBeforeChange();
}

void TCalendarModel::Changed()
{
    if (Events.OnChange)
        Events.OnChange();
}

void TCalendarModel::MonthChanged()
{
    // Codes and marks are stored by day number and would otherwise reappear on the same numbers of
    // the new month. They are cleared before the event, so that a handler can fill them for the
    // new month.
    if (FCalendarOptions.Contains(coCalcHolidays))
        HolidayCodes.fill(0);
    if (FCalendarOptions.Contains(coAutoDeleteMarks))
        MarkedDays.fill(false);
    if (Events.OnMonthChange)
        Events.OnMonthChange();
}

void TCalendarModel::YearChanged()
{
    UpdateSeasonDays();
    if (Events.OnYearChange)
        Events.OnYearChange();
}

void TCalendarModel::SetSelectedDate(TDateTime Value)
{
    // Tested before any event or assignment, so a rejected value leaves the calendar untouched.
    if (!IsCalendarDay(Value))
        throw EConvertError("Ungültiges Argument zum Codieren des Datums");
    // Only the whole day counts: another time on the selected day changes nothing and raises no
    // event.
    if (Trunc(Value) == Trunc(FSelectedDate))
        return;
    BeforeChange();
    const TYearMonthDay now = DecodeYearMonthDay(FSelectedDate);
    const TYearMonthDay next = DecodeYearMonthDay(Value);
    const bool monthFlag = next.Month != now.Month;
    const bool yearFlag = next.Year != now.Year;
    FSelectedDate = Value;
    // Recalculate hands the season days to the day's computation, so they must already belong to
    // the new year. YearChanged comes too late for that, after the events for the change and the
    // month.
    if (yearFlag)
        UpdateSeasonDays();
    Recalculate();
    Changed();
    if (monthFlag)
        MonthChanged();
    if (yearFlag)
        YearChanged();
}

void TCalendarModel::SetGermanState(TGermanState Value)
{
    if (Value == FGermanState || Value > gsNone)
        return;
    BeforeChange();
    FGermanState = Value;
    // Without a state both coordinates become -1 instead of coming from the tables. Either way,
    // coordinates set earlier by hand are overwritten.
    if (Value == gsNone) {
        FLatitude = -1;
        FLongitude = -1;
    } else {
        FLatitude = float(StateLatitudes[Value]);
        FLongitude = float(StateLongitudes[Value]);
    }
    Recalculate();
    Changed();
}

void TCalendarModel::SetCalendarOptions(TCalendarOptions Value)
{
    if (Value == FCalendarOptions)
        return;
    // Only switching the option on moves the date to now; passing it again while it is set keeps
    // the selected date.
    if (Value.Contains(coUseCurrentDate) && !FCalendarOptions.Contains(coUseCurrentDate)) {
        const TDateTime now = Now();
        if (DecodeYearMonthDay(now).Year != DecodeYearMonthDay(FSelectedDate).Year) {
            FSelectedDate = now;
            UpdateSeasonDays();
        } else {
            FSelectedDate = now;
        }
    }
    FCalendarOptions = Value;
    Recalculate();
}

void TCalendarModel::SetDrawStyle(TCalendarDrawStyle Value)
{
    if (Value == FDrawStyle || Value > cdsButtons)
        return;
    FDrawStyle = Value;
    // The style affects no computed value, so a repaint is enough.
    Invalidate();
}

void TCalendarModel::SetLatitude(float Value)
{
    if (Value == FLatitude)
        return;
    FLatitude = Value;
    Recalculate();
}

void TCalendarModel::SetLongitude(float Value)
{
    if (Value == FLongitude)
        return;
    FLongitude = Value;
    Recalculate();
}

void TCalendarModel::SetSaturdayAsSunday(bool Value)
{
    if (Value == FSaturdayAsSunday)
        return;
    FSaturdayAsSunday = Value;
    Invalidate();
}

void TCalendarModel::SetStartOfWeek(TDayOfWeek Value)
{
    if (Value == FStartOfWeek || Value > dowSaturday)
        return;
    // Another first weekday shifts the column of day 1, so the month must be laid out again and
    // not just repainted.
    FStartOfWeek = Value;
    Recalculate();
}

int TCalendarModel::GetDatePart(int Index) const
{
    const TYearMonthDay ymd = DecodeYearMonthDay(FSelectedDate);
    switch (Index) {
    case 1:
        return ymd.Year;
    case 2:
        return ymd.Month;
    case 3:
        return ymd.Day;
    default:
        return -1;
    }
}

void TCalendarModel::SetDatePart(int Index, int Value)
{
    if (Value < 1)
        return;
    BeforeChange();
    TYearMonthDay ymd = DecodeYearMonthDay(FSelectedDate);
    bool monthFlag = false;
    bool yearFlag = false;
    switch (Index) {
    case 1:
        if (Value == ymd.Year)
            return;
        ymd.Year = Value;
        // The same month of another year is a different month, so marks and holiday codes have to
        // go as well.
        monthFlag = yearFlag = true;
        break;
    case 2:
        if (Value > 12 || Value == ymd.Month)
            return;
        ymd.Month = Value;
        monthFlag = true;
        break;
    case 3:
        if (Value > DaysInShownMonth() || Value == ymd.Day)
            return;
        ymd.Day = Value;
        break;
    default:
        return;
    }
    // An impossible date (the 31st of a 30-day month, 29 February of a
    // common year, a year beyond 9999) leaves the date as it was.
    TDateTime date = 0;
    if (TryEncodeDate(ymd.Year, ymd.Month, ymd.Day, date))
        FSelectedDate = ComposeDateTime(date, Time());
    // Choosing a part by hand ends following the current date. With the option removed, setting it
    // again later counts as switching it on and jumps to now.
    FCalendarOptions -= coUseCurrentDate;
    if (yearFlag)
        UpdateSeasonDays();
    Recalculate();
    Changed();
    if (monthFlag)
        MonthChanged();
    if (yearFlag)
        YearChanged();
}

void TCalendarModel::StepMonth(int Delta)
{
    BeforeChange();
    try {
        const TYearMonthDay ymd = DecodeYearMonthDay(FSelectedDate);
        const int saved = ymd.Day;
        // Delta is added as days to the edge of the month, so +1 and -1 reach the neighbouring
        // month whatever its length. From 31 January 2026, +1 gives 1 February; that month has 28
        // days, so day 31 is cut to 28 and 28 February is selected.
        const int reference = Delta > 0 ? DaysOfMonth(ymd.Year, ymd.Month) : 1;
        const TYearMonthDay target = DecodeYearMonthDay(EncodeDate(ymd.Year, ymd.Month, reference) + Delta);
        const int days = DaysOfMonth(target.Year, target.Month);
        const int day = saved < days ? saved : days;
        SetSelectedDate(ComposeDateTime(EncodeDate(target.Year, target.Month, day), Time()));
        MonthChanged();
    } catch (...) { // NOLINT(bugprone-empty-catch): a step that fails leaves the date as far as it got
    }
}

void TCalendarModel::NextYear()
{
    const TYearMonthDay ymd = DecodeYearMonthDay(FSelectedDate);
    // SetDatePart refuses a date that does not exist, and 29 February would block the step. Going
    // to the 28th first leads from 29 February 2028 by way of 28 February 2028 to 28 February
    // 2029.
    if (IsLeapYear(ymd.Year) && ymd.Month == 2 && ymd.Day == 29)
        SetDatePart(3, 28);
    SetDatePart(1, ymd.Year + 1);
}

void TCalendarModel::PrevYear()
{
    const TYearMonthDay ymd = DecodeYearMonthDay(FSelectedDate);
    if (IsLeapYear(ymd.Year) && ymd.Month == 2 && ymd.Day == 29)
        SetDatePart(3, 28);
    // In year 1 this passes 0, which SetDatePart ignores, so the date stays.
    SetDatePart(1, ymd.Year - 1);
}

std::size_t TCalendarModel::MarkIndex(int DayNumber)
{
    // Days 1 to 31 map to indexes 0 to 30; anything else throws before the array is touched.
    if (DayNumber < 1 || DayNumber > 31)
        throw std::out_of_range("day number outside 1..31");
    return std::size_t(DayNumber - 1);
}

bool TCalendarModel::IsMarked(int DayNumber) const
{
    return MarkedDays[MarkIndex(DayNumber)];
}

void TCalendarModel::SetMarked(int DayNumber, bool Value)
{
    MarkedDays[MarkIndex(DayNumber)] = Value;
    Invalidate();
}

int TCalendarModel::CellDayNumber(int ACol, int ARow) const
{
    if (ACol < 0 || ACol > 6 || ARow < 1 || ARow > 6)
        return 0;
    // FirstCellOffset is the number that column 0 of row 1 would carry, zero or negative when the
    // month starts later in the week. December 2026 starts on a Tuesday; with weeks from Monday
    // the offset is 0, and column 3, row 4 gives 3 + 0 + 21 = 24. Results outside the month mark
    // blank cells and become 0.
    const int n = ACol + FirstCellOffset + (ARow - 1) * 7;
    return n >= 1 && n <= DaysInShownMonth() ? n : 0;
}

std::optional<TDateTime> TCalendarModel::DateOfCell(int ACol, int ARow) const
{
    const int n = CellDayNumber(ACol, ARow);
    if (n == 0)
        return std::nullopt;
    const TYearMonthDay ymd = DecodeYearMonthDay(FSelectedDate);
    return EncodeDate(ymd.Year, ymd.Month, n);
}

std::optional<TCalendarModel::TCell> TCalendarModel::CellOfDate(TDateTime Date) const
{
    const TYearMonthDay shown = DecodeYearMonthDay(FSelectedDate);
    const TYearMonthDay ymd = DecodeYearMonthDay(Date);
    if (ymd.Year == 0 || ymd.Year != shown.Year || ymd.Month != shown.Month)
        return std::nullopt;
    // The inverse of CellDayNumber: 24 December 2026 with offset 0 gives 24, hence column 24 % 7 =
    // 3 and row 24 / 7 + 1 = 4. The offset is at most 1, so the difference is not negative.
    const int diff = ymd.Day - FirstCellOffset; // [0, 41]
    return TCell { diff % 7, diff / 7 + 1 };
}

std::string TCalendarModel::CellCaption(int ACol, int ARow) const
{
    if (ARow == 0) {
        if (ACol < 0 || ACol > 6)
            return {};
        return std::string(ShortDayName(WeekdayOfColumn(ACol)));
    }
    const int n = CellDayNumber(ACol, ARow);
    return n > 0 ? std::to_string(n) : std::string {};
}

int TCalendarModel::DaysInShownMonth() const
{
    const TYearMonthDay ymd = DecodeYearMonthDay(FSelectedDate);
    return DaysOfMonth(ymd.Year, ymd.Month);
}

int TCalendarModel::GetHolidayCode(TGermanState State, TDateTime Date) const
{
    const TSeasonDays days { WinterStart, SpringStart, SummerStart, AutumnStart };
    // A null pointer stands for unknown season days, so the four stored dates are not used while
    // SeasonDaysKnown is false.
    return ::GetHolidayCode(State, Date, SeasonDaysKnown ? &days : nullptr);
}

void TCalendarModel::UpdateSeasonDays()
{
    TSeasonDays days;
    SeasonDaysKnown = SeasonDaysOfYear(DecodeYearMonthDay(FSelectedDate).Year, days);
    WinterStart = days.Winter;
    SpringStart = days.Spring;
    SummerStart = days.Summer;
    AutumnStart = days.Autumn;
}

void TCalendarModel::ComputeDayInformation()
{
    const bool holidays = FCalendarOptions.Contains(coCalcHolidays);
    const bool astro = FCalendarOptions.Contains(coCalcAstroData);
    const TSeasonDays days { WinterStart, SpringStart, SummerStart, AutumnStart };
    TDayInformation day = DayInformation(FSelectedDate,
        { FGermanState, double(FLatitude), double(FLongitude), holidays, astro }, SeasonDaysKnown ? &days : nullptr);
    // What is not computed keeps its last value; the holiday name is emptied.
    if (!holidays)
        day.HolidayCode = HolidayCode;
    if (astro) {
        Moon = day.Moon;
        Sun = day.Sun;
    }
    // This replaces the stored facts in one step, which is why the old holiday code had to be
    // copied into the new ones beforehand.
    TDayFacts::operator=(std::move(day));
}

void TCalendarModel::LayOutMonth()
{
    const TYearMonthDay ymd = DecodeYearMonthDay(FSelectedDate);
    // Day 1 lies in row 1, in the column of its weekday.
    FirstCellOffset = 1 - ColumnOfWeekday(DayOfWeek(EncodeDate(ymd.Year, ymd.Month, 1))); // [-5, 1]
    // Recalculate places the cell itself; SelectCell accepts while Updating.
    const std::optional<TCell> cell = CellOfDate(FSelectedDate);
    // CellOfDate reads FirstCellOffset, so the offset must be set before this. If the cell is
    // refused, the current cell stays where it was.
    if (cell && SelectCell(cell->Col, cell->Row)) {
        FCurrentCol = cell->Col;
        FCurrentRow = cell->Row;
    }
}

void TCalendarModel::Recalculate()
{
    {
        // While the flag is set, SelectCell also accepts cells of a read-only calendar, so a date
        // set by the program still moves the current cell. The inner block ends the exemption
        // before the repaint is requested.
        const TFlagScope updating(Updating);
        ComputeDayInformation();
        LayOutMonth();
    }
    Invalidate();
}

bool TCalendarModel::SelectCell(int ACol, int ARow) const
{
    if (FCalendarOptions.Contains(coReadOnly) && !Updating)
        return false;
    // Blank cells have an empty caption and are refused. Weekday headers have a caption and pass,
    // so UserMoveTo checks the row itself.
    return !CellCaption(ACol, ARow).empty();
}

bool TCalendarModel::UserMoveTo(int ACol, int ARow)
{
    if (ARow < 1 || ARow > 6 || ACol < 0 || ACol > 6 || !SelectCell(ACol, ARow))
        return false;
    // Click reads the current cell to find the day, so the cell must be moved first.
    FCurrentCol = ACol;
    FCurrentRow = ARow;
    Invalidate();
    Click();
    return true;
}

void TCalendarModel::Click()
{
    try {
        const int n = CellDayNumber(FCurrentCol, FCurrentRow);
        if (n > 0)
            SetDatePart(3, n);
    } catch (...) { // NOLINT(bugprone-empty-catch): a failed click leaves the calendar as it is
    }
}

// Returns true when the key is dealt with here, either by a new date or by being swallowed at the
// ends of the calendar. False means that nothing was changed: the move needs no other month and no
// wrap to another row.
bool TCalendarModel::ArrowKeyDown(TArrowKey Key)
{
    // At the ends of the calendar there is no month to step into; the key
    // rules would otherwise move the day within the month and stop there.
    const TYearMonthDay ymd = DecodeYearMonthDay(FSelectedDate);
    const bool firstMonth = ymd.Year == MinYear && ymd.Month == 1;
    const bool lastMonth = ymd.Year == MaxYear && ymd.Month == 12;
    if ((firstMonth && ((Key == TArrowKey::Left && ymd.Day == 1) || (Key == TArrowKey::Up && FCurrentRow == 1)))
        || (lastMonth
            && ((Key == TArrowKey::Right && ymd.Day == DaysInShownMonth())
                || (Key == TArrowKey::Down && FCurrentRow == 6))))
        return true;
    switch (Key) {
    case TArrowKey::Left:
        if (Day() == 1) {
            // The last day is taken after the step, so it is that of the new month: 1 December
            // 2026 goes to 1 November and then to 30 November.
            StepMonth(-1);
            SetDay(DaysInShownMonth());
            return true;
        }
        // From the first column the day before lies at the end of the row above.
        if (FCurrentCol == 0 && FCurrentRow > 1) {
            SetDay(Day() - 1);
            return true;
        }
        return false;
    case TArrowKey::Right:
        if (Day() == DaysInShownMonth()) {
            // Going to day 1 first means StepMonth has nothing to shorten: 31 January becomes 1
            // January, then 1 February.
            SetDay(1);
            StepMonth(+1);
            return true;
        }
        if (FCurrentCol == 6 && FCurrentRow < 6) {
            SetDay(Day() + 1);
            return true;
        }
        return false;
    case TArrowKey::Up:
        // From the top row the key goes to the last day of the previous month, not to the same
        // weekday: 3 December 2026 leads to 30 November.
        if (FCurrentRow == 1) {
            StepMonth(-1);
            SetDay(DaysInShownMonth());
            return true;
        }
        return false;
    case TArrowKey::Down:
        // Only months that reach the sixth row get here. August 2026 with weeks from Monday has
        // its 31st there, and the key leads to 1 September.
        if (FCurrentRow == 6) {
            StepMonth(+1);
            SetDay(1);
            return true;
        }
        return false;
    }
    return false;
}
