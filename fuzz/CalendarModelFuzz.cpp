// Fuzz target of the calendar model: an arbitrary sequence of navigation and
// property writes. A small reference of the selected day (year, month, day)
// predicts each operation's day and its events in the documented orders
// (B before the change, C change, M month change, Y year change):
//   Day write           B, then C if the day changed
//   Month write         B, then C M if the month changed
//   Year write          B, then C M Y if the year changed
//   SelectedDate write  of another day B C (+M if the month number differs) (+Y if the year differs)
//   Next/PrevMonth      B B C M (Y) M
//   GermanState write   B C
// After each operation: SelectedDate is a day of 1..9999 equal to the
// reference, the current cell shows its day number, and for a German state
// with astronomical data no NaN in the day information. The observer is
// moved by GermanState alone, never by a raw Latitude.
//
// Input: a sequence of operations, one selector byte each followed by its value's bytes.
#include "CalendarModel.h"
#include "FuzzInput.h"
#include "WZUtils.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int FirstDay = -693593; // 0001-01-01
constexpr int LastDay = 2958465; // 9999-12-31
constexpr int MaxOperations = 40;

// The selected day as the operations should leave it.
struct TReference {
    int Year = 0, Month = 0, Day = 0;
};

TReference Decoded(TDateTime Date)
{
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(Date, y, m, d);
    return { y, m, d };
}

bool IsDate(int Year, int Month, int Day)
{
    TDateTime unused = 0;
    return TryEncodeDate(Year, Month, Day, unused);
}

// The documented orders, applied to the reference; each returns the events.
std::string DayWrite(TReference& R, int Value)
{
    if (Value < 1)
        return ""; // refused before anything happens
    if (Value > DaysOfMonth(R.Year, R.Month) || Value == R.Day)
        return "B";
    R.Day = Value;
    return "BC";
}

std::string MonthWrite(TReference& R, int Value)
{
    if (Value < 1)
        return "";
    if (Value > 12 || Value == R.Month)
        return "B";
    if (IsDate(R.Year, Value, R.Day))
        R.Month = Value; // an impossible date keeps the day, the events come all the same
    return "BCM";
}

std::string YearWrite(TReference& R, int Value)
{
    if (Value < 1)
        return "";
    if (Value == R.Year)
        return "B";
    if (IsDate(Value, R.Month, R.Day))
        R.Year = Value;
    return "BCMY";
}

std::string SelectedDateWrite(TReference& R, const TReference& Next)
{
    if (Next.Year == R.Year && Next.Month == R.Month && Next.Day == R.Day)
        return "";
    std::string events = "BC";
    if (Next.Month != R.Month)
        events += 'M';
    if (Next.Year != R.Year)
        events += 'Y';
    R = Next;
    return events;
}

std::string StepMonth(TReference& R, int Delta)
{
    if ((Delta > 0 && R.Year == MaxYear && R.Month == 12) || (Delta < 0 && R.Year == MinYear && R.Month == 1))
        return "B"; // no month beyond the calendar: the step stops after its first event
    TReference next = R;
    next.Month += Delta;
    if (next.Month == 13) {
        next.Month = 1;
        ++next.Year;
    } else if (next.Month == 0) {
        next.Month = 12;
        --next.Year;
    }
    next.Day = std::min(R.Day, DaysOfMonth(next.Year, next.Month));
    return "B" + SelectedDateWrite(R, next) + "M";
}

std::string YearStep(TReference& R, int Delta)
{
    std::string events;
    if (R.Month == 2 && R.Day == 29)
        events = DayWrite(R, 28);
    return events + YearWrite(R, R.Year + Delta);
}

TDateTime AnyDay(TFuzzInput& In)
{
    switch (In.Byte() % 8) {
    case 0:
        return In.AnyDouble();
    case 1:
        return static_cast<double>(In.Int(FirstDay - 3, LastDay + 3)) + In.Fraction();
    case 2:
        return static_cast<double>(In.Int(-800, 800)) - In.Fraction(); // around day 0, with its odd fractions
    case 3:
        return static_cast<double>(In.Int(FirstDay, FirstDay + 800)) + In.Fraction();
    case 4:
        return static_cast<double>(In.Int(LastDay - 800, LastDay)) + In.Fraction();
    default:
        return static_cast<double>(In.Int(FirstDay, LastDay)) + In.Fraction();
    }
}

bool IsGerman(TGermanState State)
{
    return State < gsNone;
}

void CheckEvent(const TCivilEvent& Event, std::string_view What)
{
    if (Event.Valid)
        FuzzRequire(std::isfinite(Event.Time), What);
}

void CheckModel(const TCalendarModel& M, const TReference& R)
{
    const TReference shown = Decoded(M.SelectedDate());
    FuzzRequire(shown.Year != 0 && IsDate(shown.Year, shown.Month, shown.Day), "SelectedDate is a day of 1..9999");
    FuzzRequire(
        shown.Year == R.Year && shown.Month == R.Month && shown.Day == R.Day, "SelectedDate is the predicted day");
    FuzzRequire(
        M.Year() == R.Year && M.Month() == R.Month && M.Day() == R.Day, "Year, Month and Day are the selected day's");
    FuzzRequire(M.CellCaption(M.CurrentCol(), M.CurrentRow()) == std::to_string(M.Day()), "the current cell shows Day");
    FuzzRequire(M.DayOfYear == DayOfTheYear(M.SelectedDate()), "DayOfYear of the selected day");
    FuzzRequire(M.SeasonIndex <= 4 && (M.SeasonIndex == 4) == !M.SeasonDaysKnown,
        "a season exactly where the seasons are known");
    FuzzRequire(M.ZodiacIndex < 12 && M.Moon.PhaseIndex < 4, "zodiac and phase indices in range");
    if (IsGerman(M.GermanState()) && M.CalendarOptions().Contains(coCalcAstroData)) {
        FuzzRequire(std::isfinite(double(M.Moon.DistanceKm)) && std::isfinite(double(M.Sun.DistanceKm)),
            "distances are numbers");
        CheckEvent(M.Sun.Rise, "Sun rise is a number");
        CheckEvent(M.Sun.Transit, "Sun transit is a number");
        CheckEvent(M.Sun.Set, "Sun set is a number");
        CheckEvent(M.Moon.Rise, "Moon rise is a number");
        CheckEvent(M.Moon.Transit, "Moon transit is a number");
        CheckEvent(M.Moon.Set, "Moon set is a number");
        FuzzRequire(M.Sun.Rise.Valid && M.Sun.Set.Valid, "the Sun rises and sets every day in Germany");
    }
}

// One operation; returns the predicted events and updates the reference.
std::string Operate(TCalendarModel& M, TReference& R, TFuzzInput& In)
{
    switch (In.Byte() % 15) {
    case 0: {
        const TDateTime value = AnyDay(In);
        const TReference next = Decoded(value);
        if (next.Year == 0) {
            try {
                M.SetSelectedDate(value);
            } catch (const EConvertError&) {
                return "";
            }
            FuzzFail("SetSelectedDate takes a value outside the years 1..9999");
        }
        M.SetSelectedDate(value);
        return SelectedDateWrite(R, next);
    }
    case 1: {
        const int value = static_cast<int>(In.Bool() ? In.Int(-2, 33) : In.Int(INT32_MIN, INT32_MAX));
        M.SetDay(value);
        return DayWrite(R, value);
    }
    case 2: {
        const int value = static_cast<int>(In.Int(-2, 14));
        M.SetMonth(value);
        return MonthWrite(R, value);
    }
    case 3: {
        const int value = static_cast<int>(In.Bool() ? R.Year + In.Int(-3, 3) : In.Int(-2, MaxYear + 2));
        M.SetYear(value);
        return YearWrite(R, value);
    }
    case 4:
        M.NextMonth();
        return StepMonth(R, +1);
    case 5:
        M.PrevMonth();
        return StepMonth(R, -1);
    case 6:
        M.NextYear();
        return YearStep(R, +1);
    case 7:
        M.PrevYear();
        return YearStep(R, -1);
    case 8: {
        const auto state = static_cast<TGermanState>(In.Int(0, gsNone + 2));
        const bool changes = state != M.GermanState() && state <= gsNone;
        M.SetGermanState(state);
        return changes ? "BC" : "";
    }
    case 9: {
        const TCalendarOptions before = M.CalendarOptions();
        M.SetCalendarOptions(TCalendarOptions::FromBits(In.Byte()));
        if (!before.Contains(coUseCurrentDate) && M.CalendarOptions().Contains(coUseCurrentDate))
            R = Decoded(M.SelectedDate()); // today, from the clock: follow it
        return "";
    }
    case 10:
        M.SetStartOfWeek(static_cast<TDayOfWeek>(In.Int(0, 8)));
        return "";
    case 11: {
        // The arrow rules, from the cell and the day before the key.
        const int col = M.CurrentCol();
        const int row = M.CurrentRow();
        const int days = DaysOfMonth(R.Year, R.Month);
        std::string events;
        bool consumed = true;
        const bool firstMonth = R.Year == MinYear && R.Month == 1;
        const bool lastMonth = R.Year == MaxYear && R.Month == 12;
        const int key = In.Byte() % 4;
        // At the ends of the calendar a key that would step the month is taken and does nothing.
        if ((firstMonth && ((key == 0 && R.Day == 1) || (key == 2 && row == 1)))
            || (lastMonth && ((key == 1 && R.Day == days) || (key == 3 && row == 6)))) {
            const TCalendarModel::TArrowKey keys[] = { TCalendarModel::TArrowKey::Left,
                TCalendarModel::TArrowKey::Right, TCalendarModel::TArrowKey::Up, TCalendarModel::TArrowKey::Down };
            FuzzRequire(M.ArrowKeyDown(keys[key]), "a key at the end of the calendar is taken");
            return "";
        }
        switch (key) {
        case 0:
            consumed = M.ArrowKeyDown(TCalendarModel::TArrowKey::Left);
            if (R.Day == 1) {
                events = StepMonth(R, -1);
                events += DayWrite(R, DaysOfMonth(R.Year, R.Month));
            } else if (col == 0 && row > 1) {
                events = DayWrite(R, R.Day - 1);
            } else {
                FuzzRequire(!consumed, "Left is left to the grid");
                return "";
            }
            break;
        case 1:
            consumed = M.ArrowKeyDown(TCalendarModel::TArrowKey::Right);
            if (R.Day == days) {
                events = DayWrite(R, 1);
                events += StepMonth(R, +1);
            } else if (col == 6 && row < 6) {
                events = DayWrite(R, R.Day + 1);
            } else {
                FuzzRequire(!consumed, "Right is left to the grid");
                return "";
            }
            break;
        case 2:
            consumed = M.ArrowKeyDown(TCalendarModel::TArrowKey::Up);
            if (row != 1) {
                FuzzRequire(!consumed, "Up is left to the grid");
                return "";
            }
            events = StepMonth(R, -1);
            events += DayWrite(R, DaysOfMonth(R.Year, R.Month));
            break;
        default:
            consumed = M.ArrowKeyDown(TCalendarModel::TArrowKey::Down);
            if (row != 6) {
                FuzzRequire(!consumed, "Down is left to the grid");
                return "";
            }
            events = StepMonth(R, +1);
            events += DayWrite(R, 1);
            break;
        }
        FuzzRequire(consumed, "the arrow rule consumes its key");
        return events;
    }
    case 12: {
        const int col = static_cast<int>(In.Int(-1, 7));
        const int row = static_cast<int>(In.Int(-1, 7));
        const std::string caption = row >= 1 ? M.CellCaption(col, row) : std::string {};
        const bool selectable = !caption.empty() && !M.CalendarOptions().Contains(coReadOnly);
        const bool moved = M.UserMoveTo(col, row);
        FuzzRequire(moved == selectable, "the user moves to exactly the selectable cells");
        return moved ? DayWrite(R, std::stoi(caption)) : "";
    }
    case 13:
        M.SetMarked(static_cast<int>(In.Int(1, 31)), In.Bool());
        return "";
    default:
        M.SetDrawStyle(static_cast<TCalendarDrawStyle>(In.Int(0, 3)));
        M.SetSaturdayAsSunday(In.Bool());
        return "";
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput in(Data, Size);
    TCalendarModel model;
    std::string events;
    model.Events.OnBeforeChange = [&events] { events += 'B'; };
    model.Events.OnChange = [&events] { events += 'C'; };
    model.Events.OnMonthChange = [&events] { events += 'M'; };
    model.Events.OnYearChange = [&events] { events += 'Y'; };
    TReference reference = Decoded(model.SelectedDate());
    CheckModel(model, reference);
    for (int i = 0; i < MaxOperations && !in.Empty(); ++i) {
        events.clear();
        const std::string expected = Operate(model, reference, in);
        if (events != expected)
            FuzzFail("events \"" + events + "\", documented \"" + expected + "\"");
        CheckModel(model, reference);
    }
    return 0;
}
