// The calendar model: navigation, the order of its events, marks, the month
// layout and the arrow keys, driven without a window.
#include "CalendarModel.h"

#include "Feiertag.h"
#include "HolidayCodes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// A cell in failure messages as "(column, row)".
void PrintTo(const TCalendarModel::TCell& Cell, std::ostream* Out)
{
    *Out << '(' << Cell.Col << ", " << Cell.Row << ')';
}

namespace {

// A calendar that writes one letter per event: B before change, C change,
// M month change, Y year change.
class RecordingCalendar : public TCalendarModel {
public:
    // Each handler captures this and so writes to the Log of the object it was built in. The tests
    // therefore construct each calendar in place and hand it on by reference.
    RecordingCalendar()
    {
        Events.OnBeforeChange = [this] { Log += 'B'; };
        Events.OnChange = [this] { Log += 'C'; };
        Events.OnMonthChange = [this] { Log += 'M'; };
        Events.OnYearChange = [this] { Log += 'Y'; };
    }
    // Selects noon of the day through the same write the tests examine, so the handlers run here
    // too. The log must be cleared after that write, or its letters would precede those of the
    // operation under test.
    void Start(int y, int m, int d)
    {
        SetSelectedDate(ComposeDateTime(EncodeDate(y, m, d), 0.5));
        Log.clear();
    }
    // Numbers carry no leading zeros, so the first day of the calendar reads "1-1-1" and expected
    // strings have to be written the same way.
    [[nodiscard]] std::string Ymd() const
    {
        return std::to_string(Year()) + '-' + std::to_string(Month()) + '-' + std::to_string(Day());
    }
    // Letters pile up until a test or Start clears them; a check after two operations sees the
    // events of both.
    std::string Log;
};

// One row: the date to start from, the operation, and what must be seen afterwards. The date and
// the log are compared separately because either can change without the other.
struct EventCase {
    const char* what;
    int y, m, d;
    // A plain function pointer, so the lambda of a row cannot capture anything and has to work
    // through the calendar it is given.
    void (*operation)(RecordingCalendar&);
    // The exact log, repeats included. "B" alone is a write that was announced and then changed
    // nothing, as with day 31 in April; an empty string means that not even the announcement came.
    const char* events;
    // The date as Ymd gives it. It is needed beside the log: month 2 written on 31 January logs
    // "BCM" although the date stays at 2024-1-31.
    const char* after;
};

// The documented order of events per operation.
const EventCase EventCases[] = {
    { "Day write", 2024, 5, 15, [](RecordingCalendar& c) { c.SetDay(16); }, "BC", "2024-5-16" },
    { "Day := same day", 2024, 5, 15, [](RecordingCalendar& c) { c.SetDay(15); }, "B", "2024-5-15" },
    { "Day := 0", 2024, 5, 15, [](RecordingCalendar& c) { c.SetDay(0); }, "", "2024-5-15" },
    { "Day := 31 in a 30-day month", 2024, 4, 15, [](RecordingCalendar& c) { c.SetDay(31); }, "B", "2024-4-15" },
    { "Month := 13", 2024, 5, 15, [](RecordingCalendar& c) { c.SetMonth(13); }, "B", "2024-5-15" },
    { "Month := 2 on 31 January", 2024, 1, 31, [](RecordingCalendar& c) { c.SetMonth(2); }, "BCM", "2024-1-31" },
    { "Month write", 2024, 5, 15, [](RecordingCalendar& c) { c.SetMonth(7); }, "BCM", "2024-7-15" },
    { "Year write", 2024, 5, 10, [](RecordingCalendar& c) { c.SetYear(2025); }, "BCMY", "2025-5-10" },
    { "SelectedDate, same month", 2024, 5, 10, [](RecordingCalendar& c) { c.SetSelectedDate(EncodeDate(2024, 5, 20)); },
        "BC", "2024-5-20" },
    { "SelectedDate, other month", 2024, 5, 10,
        [](RecordingCalendar& c) { c.SetSelectedDate(EncodeDate(2024, 6, 20)); }, "BCM", "2024-6-20" },
    { "SelectedDate, other year, same month", 2024, 5, 10,
        [](RecordingCalendar& c) { c.SetSelectedDate(EncodeDate(2025, 5, 10)); }, "BCY", "2025-5-10" },
    { "SelectedDate, same day, other time", 2024, 5, 10,
        [](RecordingCalendar& c) { c.SetSelectedDate(EncodeDate(2024, 5, 10) + 0.9); }, "", "2024-5-10" },
    { "NextMonth from 31 January 2023", 2023, 1, 31, [](RecordingCalendar& c) { c.NextMonth(); }, "BBCMM",
        "2023-2-28" },
    { "NextMonth from 31 January 2024", 2024, 1, 31, [](RecordingCalendar& c) { c.NextMonth(); }, "BBCMM",
        "2024-2-29" },
    { "PrevMonth from 31 March 2023", 2023, 3, 31, [](RecordingCalendar& c) { c.PrevMonth(); }, "BBCMM", "2023-2-28" },
    { "NextMonth across the year end", 2024, 12, 15, [](RecordingCalendar& c) { c.NextMonth(); }, "BBCMYM",
        "2025-1-15" },
    { "PrevMonth across the year start", 2025, 1, 15, [](RecordingCalendar& c) { c.PrevMonth(); }, "BBCMYM",
        "2024-12-15" },
    { "NextYear from 29 February", 2024, 2, 29, [](RecordingCalendar& c) { c.NextYear(); }, "BCBCMY", "2025-2-28" },
    { "PrevYear", 2024, 6, 25, [](RecordingCalendar& c) { c.PrevYear(); }, "BCMY", "2023-6-25" },
    { "GermanState write", 2024, 5, 10, [](RecordingCalendar& c) { c.SetGermanState(gsBayern); }, "BC", "2024-5-10" },
    { "GermanState, same state", 2024, 5, 10, [](RecordingCalendar& c) { c.SetGermanState(gsNordrhein_Westfalen); }, "",
        "2024-5-10" },
    { "Year := 10000 cannot be encoded", 9999, 5, 10, [](RecordingCalendar& c) { c.SetYear(10000); }, "BCMY",
        "9999-5-10" },
    { "NextMonth from December 9999", 9999, 12, 31, [](RecordingCalendar& c) { c.NextMonth(); }, "B", "9999-12-31" },
    { "PrevMonth from January 1", 1, 1, 1, [](RecordingCalendar& c) { c.PrevMonth(); }, "B", "1-1-1" },
};

TEST(CalendarModel, EventsInTheirDocumentedOrder)
{
    for (const auto& c : EventCases) {
        // A fresh calendar per row keeps options and state at their defaults. The row that writes
        // the same German state relies on this, as it expects Nordrhein-Westfalen to be set
        // already.
        RecordingCalendar calendar;
        calendar.Start(c.y, c.m, c.d);
        c.operation(calendar);
        EXPECT_EQ(calendar.Log, c.events) << c.what;
        EXPECT_EQ(calendar.Ymd(), c.after) << c.what;
    }
}

TEST(CalendarModel, DefaultsAndStatePositions)
{
    TCalendarModel calendar;
    EXPECT_EQ(calendar.GermanState(), gsNordrhein_Westfalen);
    EXPECT_FLOAT_EQ(calendar.Latitude(), 51.6F);
    // Longitudes count negative towards the east: -7.5 is 7.5 degrees east.
    EXPECT_FLOAT_EQ(calendar.Longitude(), -7.5F);
    EXPECT_EQ(calendar.DrawStyle(), cdsColorGrid);
    EXPECT_EQ(calendar.StartOfWeek(), dowSunday);
    EXPECT_FALSE(calendar.CalendarOptions().Contains(coReadOnly));
    EXPECT_TRUE(calendar.CalendarOptions().Contains(coUseCurrentDate));
    // Compared by whole days, because the clock moves on between the construction and this check.
    EXPECT_EQ(Trunc(calendar.SelectedDate()), Trunc(Now()));
    // Writing a state also replaces the position. Without a state both coordinates become -1,
    // which here stands for no position rather than a place.
    calendar.SetGermanState(gsNone);
    EXPECT_EQ(calendar.Latitude(), -1.0F);
    EXPECT_EQ(calendar.Longitude(), -1.0F);
    calendar.SetGermanState(gsSachsen);
    EXPECT_EQ(calendar.Latitude(), float(51.0));
    EXPECT_EQ(calendar.Longitude(), float(-14.0));
}

TEST(CalendarModel, DateWritesSwitchOffUseCurrentDateAndSwitchingItOnSelectsNow)
{
    RecordingCalendar calendar;
    calendar.Start(2020, 3, 3);
    calendar.SetDay(4);
    EXPECT_FALSE(calendar.CalendarOptions().Contains(coUseCurrentDate));
    calendar.Log.clear();
    calendar.SetCalendarOptions(calendar.CalendarOptions() | coUseCurrentDate);
    // The selection jumps from 4 March 2020 to today without a single event, not even the one
    // before a change. Code that relies on the handlers does not hear of this switch.
    EXPECT_EQ(calendar.Log, "");
    EXPECT_EQ(Trunc(calendar.SelectedDate()), Trunc(Now()));
}

TEST(CalendarModel, MarksFollowDayNumbersAndAutoDelete)
{
    RecordingCalendar calendar;
    calendar.Start(2024, 5, 10);
    // The mark belongs to the day number 10, not to a date, so the same mark shows in May 2025
    // after the year is changed below.
    calendar.SetMarked(10, true);
    calendar.SetSelectedDate(EncodeDate(2025, 5, 10)); // year only: no month change step
    EXPECT_TRUE(calendar.IsMarked(10));
    // From May to June the month step runs and, with coAutoDeleteMarks set, drops the marks.
    calendar.NextMonth();
    EXPECT_FALSE(calendar.IsMarked(10));

    calendar.SetCalendarOptions(calendar.CalendarOptions() - coAutoDeleteMarks);
    calendar.SetMarked(3, true);
    calendar.NextMonth();
    EXPECT_TRUE(calendar.IsMarked(3));
    // Marks exist for days 1 to 31. The test tries one bound with the writer and the other with
    // the reader, and both raise instead of ignoring the day.
    EXPECT_THROW(calendar.SetMarked(0, true), std::out_of_range);
    EXPECT_THROW((void)calendar.IsMarked(32), std::out_of_range);
}

TEST(CalendarModel, MonthLayoutAndCaptions)
{
    RecordingCalendar calendar;
    calendar.SetStartOfWeek(dowMonday);
    calendar.Start(2024, 5, 1); // a Wednesday
    // The offset is the day number the top left day cell would have, 1 minus the column of day 1.
    // Wednesday is column 2 with Monday first, so 1 - 2 = -1; a cell's day is offset + column + 7
    // * (row - 1), and results below 1 stay blank.
    EXPECT_EQ(calendar.FirstCellOffset, -1);
    EXPECT_EQ(calendar.CellCaption(2, 1), "1");
    EXPECT_EQ(calendar.CellCaption(1, 1), "");
    EXPECT_EQ(calendar.CurrentCol(), 2);
    EXPECT_EQ(calendar.CurrentRow(), 1);
    std::string header;
    // Row 0 holds the weekday names, beginning with the first day of the week that was set.
    for (int col = 0; col < 7; ++col)
        header += calendar.CellCaption(col, 0) + ' ';
    EXPECT_EQ(header, "Mo Di Mi Do Fr Sa So ");

    calendar.SetSelectedDate(EncodeDate(2024, 9, 1)); // a Sunday
    // Sunday is column 6 here, so the offset is 1 - 6 = -5. Row 6 then starts at -5 + 7 * 5 = 30,
    // which is why the grid needs six rows of days.
    EXPECT_EQ(calendar.FirstCellOffset, -5);
    EXPECT_EQ(calendar.CellCaption(6, 1), "1");
    EXPECT_EQ(calendar.CellCaption(0, 6), "30"); // the 30th in row 6
    EXPECT_EQ(calendar.CellCaption(1, 6), "");
    // The layout follows at once, without a date write: Sunday moves to column 0 and the offset
    // becomes 1 - 0 = 1.
    calendar.SetStartOfWeek(dowSunday);
    EXPECT_EQ(calendar.FirstCellOffset, 1);
    EXPECT_EQ(calendar.CellCaption(0, 1), "1");
    EXPECT_EQ(calendar.CellCaption(0, 0), "So");
}

// DateOfCell and CellOfDate are inverse on every day of the shown month,
// agree with the captions and put each day under its weekday's column, for
// every first day of the week, the months of three years (common and leap,
// 31st in row 6) and the ends of the calendar.
TEST(CalendarModel, DateOfCellAndCellOfDate)
{
    RecordingCalendar calendar;
    calendar.SetStartOfWeek(dowMonday);
    calendar.Start(2024, 9, 15); // 1 September 2024 is a Sunday: day 1 in column 6
    EXPECT_EQ(calendar.DateOfCell(6, 1), EncodeDate(2024, 9, 1));
    // The time of day, here 18:00, must not matter to the cell found.
    EXPECT_EQ(calendar.CellOfDate(ComposeDateTime(EncodeDate(2024, 9, 30), 0.75)), (TCalendarModel::TCell { 0, 6 }));
    EXPECT_FALSE(calendar.DateOfCell(5, 1)) << "before day 1";
    EXPECT_FALSE(calendar.DateOfCell(6, 0)) << "header";
    EXPECT_FALSE(calendar.CellOfDate(EncodeDate(2024, 10, 1))) << "next month";
    EXPECT_FALSE(calendar.CellOfDate(EncodeDate(2025, 9, 1))) << "same month of another year";

    struct Month {
        int y, m;
    };
    // The first and the last month of the calendar join the 36 months of the three years, so the
    // neighbouring days checked at the end of the loop also fall outside the years 1 to 9999.
    std::vector<Month> months = { { 1, 1 }, { 9999, 12 } };
    for (int y = 2023; y <= 2025; ++y)
        for (int m = 1; m <= 12; ++m)
            months.push_back({ y, m });
    for (int start = dowSunday; start <= dowSaturday; ++start) {
        calendar.SetStartOfWeek(TDayOfWeek(start));
        for (const Month& month : months) {
            calendar.Start(month.y, month.m, 1);
            const std::string what
                = std::to_string(month.y) + '-' + std::to_string(month.m) + " from weekday " + std::to_string(start);
            int days = 0;
            // Rows and columns run past the grid, to row 7 and to columns -1 and 7. Such cells
            // must have neither a date nor a caption.
            for (int row = 0; row <= 7; ++row) {
                for (int col = -1; col <= 7; ++col) {
                    const std::optional<TDateTime> date = calendar.DateOfCell(col, row);
                    // The header has captions but no dates, so its text is left out to let the
                    // comparison below hold for row 0 too.
                    const std::string caption = row > 0 ? calendar.CellCaption(col, row) : std::string();
                    ASSERT_EQ(date.has_value(), !caption.empty()) << what << " cell " << col << ',' << row;
                    if (!date)
                        continue;
                    ++days;
                    const TYearMonthDay ymd = DecodeYearMonthDay(*date);
                    // Year and month are joined into one number, 202409 for September 2024, so
                    // that one comparison covers both.
                    EXPECT_EQ(ymd.Year * 100 + ymd.Month, month.y * 100 + month.m) << what;
                    EXPECT_EQ(std::to_string(ymd.Day), caption) << what;
                    EXPECT_EQ(Trunc(*date), *date) << what << ": a whole day";
                    EXPECT_EQ(DayOfWeek(*date), calendar.WeekdayOfColumn(col)) << what << ": under its weekday";
                    EXPECT_EQ(calendar.ColumnOfWeekday(DayOfWeek(*date)), col) << what;
                    EXPECT_EQ(calendar.CellOfDate(ComposeDateTime(*date, 0.5)), (TCalendarModel::TCell { col, row }))
                        << what;
                }
            }
            // Each date found leads back to its own cell, so no day can appear twice; with the
            // count equal to the month's length, none is missing either.
            EXPECT_EQ(days, calendar.DaysInShownMonth()) << what;
            EXPECT_EQ(calendar.CellOfDate(calendar.SelectedDate()),
                (TCalendarModel::TCell { calendar.CurrentCol(), calendar.CurrentRow() }))
                << what << ": the current cell";
            const TDateTime first = EncodeDate(month.y, month.m, 1);
            // The days just before and just after the month must give an empty result, not an
            // exception, even at the ends of the calendar.
            EXPECT_FALSE(calendar.CellOfDate(first - 1)) << what;
            EXPECT_FALSE(calendar.CellOfDate(first + calendar.DaysInShownMonth())) << what;
        }
    }
}

TEST(CalendarModel, ArrowKeysAcrossMonthAndYearEnds)
{
    RecordingCalendar calendar;
    calendar.SetStartOfWeek(dowMonday);
    using Key = TCalendarModel::TArrowKey;

    calendar.Start(2024, 3, 1);
    // True means that the model has dealt with the key and moved the selection itself; false
    // leaves the move to the grid.
    EXPECT_TRUE(calendar.ArrowKeyDown(Key::Left));
    EXPECT_EQ(calendar.Ymd(), "2024-2-29");

    calendar.Start(2024, 12, 31);
    EXPECT_TRUE(calendar.ArrowKeyDown(Key::Right));
    EXPECT_EQ(calendar.Ymd(), "2025-1-1");

    calendar.Start(2024, 9, 30); // Monday, row 6 with Monday first
    ASSERT_EQ(calendar.CurrentRow(), 6);
    // Down out of the last row selects the first day of the next month, Tuesday 1 October, and not
    // the Monday a week later.
    EXPECT_TRUE(calendar.ArrowKeyDown(Key::Down));
    EXPECT_EQ(calendar.Ymd(), "2024-10-1");

    calendar.Start(2024, 5, 8); // row 2: Up is the grid's own move
    EXPECT_FALSE(calendar.ArrowKeyDown(Key::Up));
    // Plays the grid's part after the refused key: one row up in the same column, from the 8th to
    // the 1st.
    EXPECT_TRUE(calendar.UserMoveTo(calendar.CurrentCol(), calendar.CurrentRow() - 1));
    EXPECT_EQ(calendar.Ymd(), "2024-5-1");
    EXPECT_TRUE(calendar.ArrowKeyDown(Key::Up)); // row 1: the previous month's last day
    EXPECT_EQ(calendar.Ymd(), "2024-4-30");
}

TEST(CalendarModel, EmptyCellsAndReadOnlyRefuseTheUser)
{
    RecordingCalendar calendar;
    calendar.SetStartOfWeek(dowMonday);
    calendar.Start(2024, 5, 15);
    // With Monday first the offset for May 2024 is -1, so this cell would be day -1. It is refused
    // before any event fires.
    EXPECT_FALSE(calendar.UserMoveTo(0, 1)); // before day 1
    EXPECT_EQ(calendar.Log, "");
    EXPECT_TRUE(calendar.UserMoveTo(3, 1)); // Thursday 2 May
    EXPECT_EQ(calendar.Ymd(), "2024-5-2");

    calendar.SetCalendarOptions(calendar.CalendarOptions() | coReadOnly);
    // The cell holds 3 May and would be accepted otherwise; the refusal comes from coReadOnly.
    EXPECT_FALSE(calendar.UserMoveTo(4, 1));
    EXPECT_EQ(calendar.Ymd(), "2024-5-2");
    // Read-only stops UserMoveTo, but neither this write from code nor the arrow key's step into
    // the neighbouring month below.
    calendar.Start(2024, 5, 1);
    EXPECT_TRUE(calendar.ArrowKeyDown(TCalendarModel::TArrowKey::Left));
    EXPECT_EQ(calendar.Ymd(), "2024-4-30");
    EXPECT_EQ(calendar.Day(), 30); // Recalculate still places the current cell
    EXPECT_EQ(calendar.CellCaption(calendar.CurrentCol(), calendar.CurrentRow()), "30");
}

TEST(CalendarModel, SeasonDaysFollowTheYear)
{
    RecordingCalendar calendar;
    calendar.Start(2024, 6, 25);
    EXPECT_EQ(SeasonNames[calendar.SeasonIndex], "Sommer");
    calendar.NextYear();
    EXPECT_EQ(SeasonNames[calendar.SeasonIndex], "Sommer");
    // The season days must be computed anew for the new year: summer begins on 20 June in 2024 but
    // on 21 June in 2025.
    EXPECT_EQ(calendar.SummerStart, int(EncodeDate(2025, 6, 21)));
}

TEST(CalendarModel, YearsBeyondTheSeasonSeriesStillComplete)
{
    RecordingCalendar calendar;
    // 3000 is the last year with season days, so the step to 3001 crosses the limit. It must still
    // run through with its usual events.
    calendar.Start(3000, 6, 25);
    calendar.NextYear();
    EXPECT_EQ(calendar.Log, "BCMY");
    EXPECT_EQ(calendar.Ymd(), "3001-6-25");
    // Index 4 lies beyond the four seasons 0 to 3 and means that the season is unknown.
    EXPECT_EQ(calendar.SeasonIndex, 4);
    EXPECT_FALSE(calendar.SeasonDaysKnown);
    // 151 days from January to May of a common year plus 25 give 176; the date's own facts do not
    // depend on the season days.
    EXPECT_EQ(calendar.DayOfYear, 176);
    calendar.SetSelectedDate(EncodeDate(3001, 3, 21));
    // Special days have negative codes, the beginning of spring for example -21. Without season
    // days 21 March must not receive one.
    EXPECT_GE(calendar.HolidayCode, 0) << "no season special days without season days";
    EXPECT_FALSE(std::isnan(double(calendar.Moon.DistanceKm)));
}

TEST(CalendarModel, HolidayNameOnlyWithCalcHolidays)
{
    RecordingCalendar calendar;
    calendar.Start(2023, 2, 14);
    EXPECT_EQ(calendar.HolidayCode, -2);
    EXPECT_EQ(calendar.HolidayName, "Valentinstag");
    // Switching the option off empties the name at once, while the code stays at -2. A code other
    // than 0 is therefore no sign that a name is there.
    calendar.SetCalendarOptions(calendar.CalendarOptions() - coCalcHolidays);
    EXPECT_EQ(calendar.HolidayName, "");
    EXPECT_EQ(calendar.HolidayCode, -2);
}

TEST(CalendarModel, AstroDataKeptWithoutCalcAstroData)
{
    RecordingCalendar calendar;
    calendar.Start(2024, 7, 15);
    // A copy, so that it keeps the values of 15 July whatever the calendar does next.
    const TSunData sun = calendar.Sun;
    calendar.SetCalendarOptions(calendar.CalendarOptions() - coCalcAstroData);
    // The day moves on but the Sun data does not: with the option off it still describes 15 July,
    // and exact equality shows that nothing was recomputed.
    calendar.SetDay(20);
    EXPECT_EQ(calendar.Sun.Rise.Time, sun.Rise.Time);
    EXPECT_EQ(calendar.Sun.DistanceKm, sun.DistanceKm);
}

TEST(CalendarModel, PolarLatitudeRaisesFromTheWrite)
{
    RecordingCalendar calendar;
    calendar.Start(2000, 6, 21);
    // At 80 degrees north the Sun does not set on 21 June, so there is no sunset to compute. The
    // exception reaches the caller of the setter, and Updating must be false again afterwards.
    EXPECT_THROW(calendar.SetLatitude(80.0F), Exception);
    EXPECT_FALSE(calendar.Updating);
}

// A recomputation that fails in the astronomy leaves the day's information
// as a whole, the facts of the date and the Sun and Moon of the same day.
TEST(CalendarModel, FailedRecalculationKeepsTheDayWhole)
{
    RecordingCalendar calendar;
    calendar.Start(2000, 6, 20);
    const std::uint16_t dayOfYear = calendar.DayOfYear;
    const TDateTime sunRise = calendar.Sun.Rise.Time;
    EXPECT_THROW(calendar.SetLatitude(80.0F), Exception);
    // This fails as well because the latitude of 80 degrees was kept by the failed write before
    // it. The new day is kept too, while the derived facts remain those of 20 June.
    EXPECT_THROW(calendar.SetDay(21), Exception);
    EXPECT_EQ(calendar.Day(), 21);
    EXPECT_EQ(calendar.DayOfYear, dayOfYear);
    EXPECT_EQ(calendar.Sun.Rise.Time, sunRise);
    // A latitude that can be computed brings the facts up to date with the day already written:
    // from 172 for 20 June 2000 to 173.
    calendar.SetLatitude(51.6F);
    EXPECT_EQ(calendar.DayOfYear, dayOfYear + 1);
}

} // namespace

namespace {

// The edges of what the calendar and the holiday rules handle.
TEST(CalendarModelExtremes, NavigationAtTheEndsOfTheCalendar)
{
    RecordingCalendar calendar;
    using Key = TCalendarModel::TArrowKey;
    calendar.Start(9999, 12, 31);
    EXPECT_TRUE(calendar.ArrowKeyDown(Key::Right)); // consumed: there is no next month
    EXPECT_EQ(calendar.Log, "");
    // Results and events of these steps are not checked, just the date they leave behind.
    // NextMonth, for one, still announces itself with a "B" here.
    calendar.ArrowKeyDown(Key::Down);
    calendar.NextYear();
    calendar.NextMonth();
    EXPECT_EQ(calendar.Ymd(), "9999-12-31");
    EXPECT_FALSE(std::isnan(double(calendar.Moon.DistanceKm)));
    calendar.Start(1, 1, 1);
    calendar.ArrowKeyDown(Key::Left);
    calendar.ArrowKeyDown(Key::Up);
    calendar.PrevYear();
    calendar.PrevMonth();
    EXPECT_EQ(calendar.Ymd(), "1-1-1");
    EXPECT_LE(calendar.SeasonIndex, 4);
    EXPECT_FALSE(std::isnan(double(calendar.Sun.DistanceKm)));
}

TEST(CalendarModelExtremes, EveryStateAndYearOfBothHolidayRuleSets)
{
    // The grid's codes name every statutory holiday of every state and year
    // as a public holiday, and the year panel's component counts every year
    // completely, without a message.
    int messages = 0;
    // The callback counts through a reference, so the counter is declared before the component and
    // outlives it.
    TFeiertag feiertag([&messages](const std::string&) { ++messages; });
    for (int y = 1900; y <= 2399; ++y) {
        TSeasonDays seasons;
        ASSERT_TRUE(SeasonDaysOfYear(y, seasons));
        for (int state = 0; state < StateCount; ++state) {
            for (const TDatedHoliday& h : HolidaysOfYear(TDEBundesland(state), y)) {
                // The same number is cast to both enumerations, so they have to list the states in
                // the same order. The code must be above 0, since negative codes stand for special
                // days that are not public holidays.
                const int code = GetHolidayCode(TGermanState(state), h.Day, &seasons);
                ASSERT_GT(code, 0) << state << ' ' << FormatDateTime("dd.MM.yyyy", h.Day);
                ASSERT_TRUE(IsStatutoryHolidayCode(code, TGermanState(state), h.Day));
            }
            // The component is reused for all states and years, so state, year and both ends of
            // the period are set again before each count.
            feiertag.SetBundesland(TDEBundesland(state));
            feiertag.SetJahr(y);
            feiertag.SetStartdatum(EncodeDate(y, 1, 1));
            feiertag.SetEnddatum(EncodeDate(y, 12, 31));
            // Both end dates belong to the period. Working days and free days together must give
            // the full length of the year, so a day lost or counted in both shows up here.
            ASSERT_EQ(feiertag.Arbeitstage() + feiertag.FreieTage(), IsLeapYear(y) ? 366 : 365) << state << ' ' << y;
        }
    }
    // Only the searches after 31 December 2399 reach beyond the years handled.
    EXPECT_LE(messages, 2 * StateCount);
}

} // namespace
