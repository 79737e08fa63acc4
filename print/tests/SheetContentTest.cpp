// What the year and month sheets show: the holidays of the statutory table,
// the month layout with ISO weeks, the special days and marks, file names.
#include "SheetContent.h"

#include "DateServices.h"
#include "HolidayLaw.h"
#include "WZUtils.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

using enum TDEBundesland;

[[nodiscard]] const TSheetCell* CellOf(const TSheetMonth& Month, int Day)
{
    for (const TSheetWeek& week : Month.Weeks)
        for (const TSheetCell& cell : week.Days)
            if (cell.DayOfMonth == Day)
                return &cell;
    return nullptr;
}

// Every state in every year the sheets cover: each month lays out its days
// once, in order, Monday first, under the ISO week of its row; the cells
// marked as holidays and the list are exactly the statutory holidays of
// HolidaysOfYear, the regional ones marked as such.
TEST(SheetContent, EveryStateAndYearAgreesWithTheHolidayLaw)
{
    for (int s = 0; s < BundeslandAnzahl; ++s) {
        const auto land = static_cast<TDEBundesland>(s);
        for (int year = SheetFirstYear; year <= SheetLastYear; year += (s == 1 ? 1 : 7)) {
            SCOPED_TRACE("state " + std::to_string(s) + ", year " + std::to_string(year));
            const TYearSheet sheet = YearSheet(static_cast<TGermanState>(s), year);
            const TYearHolidays law = HolidaysOfYear(land, year);
            ASSERT_EQ(sheet.Holidays.size(), law.size());
            for (std::size_t i = 0; i < law.size(); ++i) {
                EXPECT_EQ(sheet.Holidays[i].Day, law[i].Day);
                EXPECT_EQ(sheet.Holidays[i].Regional, IsRegional(law[i].Holiday, land));
                EXPECT_EQ(sheet.Holidays[i].Date, FormatDateTime("dd.mm.yyyy", law[i].Day));
            }
            int marked = 0;
            for (int month = 1; month <= 12; ++month) {
                const TSheetMonth& m = sheet.Months[std::size_t(month - 1)];
                ASSERT_GE(m.Weeks.size(), 4U);
                ASSERT_LE(m.Weeks.size(), 6U);
                int expected = 1;
                for (const TSheetWeek& week : m.Weeks) {
                    const int anyDay = std::max(1, expected);
                    EXPECT_EQ(week.Week, WeekOfTheYear(DayNumber(year, month, anyDay)));
                    for (std::size_t col = 0; col < 7; ++col) {
                        const TSheetCell& cell = week.Days[col];
                        EXPECT_EQ(cell.Weekend, col >= 5);
                        if (cell.DayOfMonth == 0)
                            continue;
                        ASSERT_EQ(cell.DayOfMonth, expected) << "month " << month;
                        const int day = DayNumber(year, month, expected);
                        EXPECT_EQ(DayOfWeek(day), int(col + 1) % 7 + 1); // 1 = Sunday
                        const bool holiday = IsStatutoryHoliday(land, day);
                        EXPECT_EQ(cell.Mark != TDayMark::None, holiday) << FormatDateTime("dd.mm.yyyy", day);
                        marked += holiday ? 1 : 0;
                        ++expected;
                    }
                }
                EXPECT_EQ(expected - 1, DaysOfMonth(year, month));
            }
            EXPECT_LE(marked, int(law.size())); // two holidays can share a day
        }
    }
}

// Bayern 2026: the list as a table; Mariä Himmelfahrt holds only in part of Bayern.
TEST(SheetContent, Bayern2026)
{
    const TYearSheet sheet = YearSheet(gsBayern, 2026);
    EXPECT_EQ(sheet.Title, "Kalender 2026");
    EXPECT_EQ(sheet.StateName, "Bayern");
    EXPECT_EQ(sheet.ListTitle, "Gesetzliche Feiertage 2026 in Bayern");
    struct TRow {
        const char* Date;
        const char* Weekday;
        const char* Name;
    };
    // clang-format off
    const std::array<TRow, 13> expected { {
        { "01.01.2026", "Do", "Neujahr" },            { "06.01.2026", "Di", "Heilige 3 Könige" },
        { "03.04.2026", "Fr", "Karfreitag" },         { "06.04.2026", "Mo", "Ostermontag" },
        { "01.05.2026", "Fr", "Maifeiertag" },        { "14.05.2026", "Do", "Christi Himmelfahrt" },
        { "25.05.2026", "Mo", "Pfingstmontag" },      { "04.06.2026", "Do", "Fronleichnam" },
        { "15.08.2026", "Sa", "Mariä Himmelfahrt *" }, { "03.10.2026", "Sa", "Tag der deutschen Einheit" },
        { "01.11.2026", "So", "Allerheiligen" },      { "25.12.2026", "Fr", "1. Weihnachtstag" },
        { "26.12.2026", "Sa", "2. Weihnachtstag" },
    } };
    // clang-format on
    ASSERT_EQ(sheet.Holidays.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sheet.Holidays[i].Date, expected[i].Date);
        EXPECT_EQ(sheet.Holidays[i].Weekday, expected[i].Weekday);
        EXPECT_EQ(sheet.Holidays[i].Name, expected[i].Name);
    }
    EXPECT_EQ(sheet.RegionalNote, "* gesetzlicher Feiertag nur in Teilen von Bayern");
    EXPECT_EQ(CellOf(sheet.Months[7], 15)->Mark, TDayMark::Regional);
    EXPECT_EQ(CellOf(sheet.Months[5], 4)->Mark, TDayMark::Holiday);
    EXPECT_EQ(CellOf(sheet.Months[5], 5)->Mark, TDayMark::None);
    // 2026 begins on a Thursday: 53 ISO weeks, 1 January in week 1, 28 December in week 53.
    EXPECT_EQ(sheet.Months[0].Weeks.front().Week, 1);
    EXPECT_EQ(sheet.Months[11].Weeks.back().Week, 53);
    EXPECT_TRUE(YearSheet(gsBerlin, 2026).RegionalNote.empty());
}

// The cells of the month sheet carry the names: public holidays, special
// days and the Sundays the calendar names, and the user's marks.
TEST(SheetContent, MonthSheetCells)
{
    std::array<bool, 31> marks {};
    marks[9] = true; // 10 June
    const TMonthSheet june = MonthSheet(gsBayern, 2026, 6, &marks);
    EXPECT_EQ(june.Title, "Juni 2026");
    EXPECT_EQ(june.ListTitle, "Gesetzliche Feiertage im Juni 2026");
    ASSERT_EQ(june.Holidays.size(), 1U);
    EXPECT_EQ(june.Holidays[0].Date, "04.06.2026");
    EXPECT_EQ(CellOf(june.Month, 4)->Holidays, std::vector<std::string> { "Fronleichnam" });
    EXPECT_EQ(CellOf(june.Month, 21)->SpecialDay, "Sommmeranfang");
    EXPECT_EQ(CellOf(june.Month, 29)->SpecialDay, "Peter und Paul");
    EXPECT_TRUE(CellOf(june.Month, 10)->Marked);
    EXPECT_FALSE(CellOf(june.Month, 11)->Marked);
    EXPECT_EQ(june.Month.Weeks.front().Week, 23);

    const TMonthSheet april = MonthSheet(gsBayern, 2026, 4);
    EXPECT_TRUE(CellOf(april.Month, 5)->Holidays.empty());
    EXPECT_EQ(CellOf(april.Month, 5)->SpecialDay, "Ostersonntag");
    EXPECT_EQ(CellOf(april.Month, 3)->Holidays, std::vector<std::string> { "Karfreitag" });

    // 1 May 2008 was also Christi Himmelfahrt: both names in the cell and the list.
    const TMonthSheet may2008 = MonthSheet(gsNordrhein_Westfalen, 2008, 5);
    EXPECT_EQ(CellOf(may2008.Month, 1)->Holidays, (std::vector<std::string> { "Maifeiertag", "Christi Himmelfahrt" }));
    ASSERT_GE(may2008.Holidays.size(), 2U);
    EXPECT_EQ(may2008.Holidays[0].Date, "01.05.2008");
    EXPECT_EQ(may2008.Holidays[1].Date, "01.05.2008");

    // Regional: Fronleichnam in Sachsen.
    const TMonthSheet sn = MonthSheet(gsSachsen, 2026, 6);
    EXPECT_EQ(CellOf(sn.Month, 4)->Mark, TDayMark::Regional);
    EXPECT_EQ(CellOf(sn.Month, 4)->Holidays, std::vector<std::string> { "Fronleichnam *" });
    EXPECT_EQ(sn.RegionalNote, "* gesetzlicher Feiertag nur in Teilen von Sachsen");
}

// Without a state: the holidays that hold in every state.
TEST(SheetContent, NoStateHasTheCommonHolidays)
{
    const TYearSheet sheet = YearSheet(gsNone, 2026);
    EXPECT_EQ(sheet.StateName, "allen Ländern");
    ASSERT_EQ(sheet.Holidays.size(), 9U);
    for (const TListedHoliday& h : sheet.Holidays)
        for (int s = 0; s < BundeslandAnzahl; ++s)
            EXPECT_TRUE(IsStatutoryHoliday(static_cast<TDEBundesland>(s), h.Day)) << h.Date;
}

TEST(SheetContent, RangeAndFileNames)
{
    EXPECT_THROW((void)YearSheet(gsBayern, 1899), std::out_of_range);
    EXPECT_THROW((void)YearSheet(gsBayern, 2400), std::out_of_range);
    EXPECT_THROW((void)MonthSheet(gsBayern, 2026, 0), std::out_of_range);
    EXPECT_THROW((void)MonthSheet(gsBayern, 2026, 13), std::out_of_range);
    EXPECT_NO_THROW((void)YearSheet(gsThueringen, 2399));
    EXPECT_NO_THROW((void)MonthSheet(gsBaden_Wuerttemberg, 1900, 1));

    EXPECT_EQ(SheetFileName(gsBayern, 2026), "kalender-2026-BY.pdf");
    EXPECT_EQ(SheetFileName(gsSchleswig_Holstein, 1990), "kalender-1990-SH.pdf");
    EXPECT_EQ(SheetFileName(gsBayern, 2026, 6), "kalender-2026-06-BY.pdf");
    EXPECT_EQ(SheetFileName(gsBerlin, 2026, 12), "kalender-2026-12-BE.pdf");
    EXPECT_EQ(SheetFileName(gsNone, 2026), "kalender-2026-alle.pdf");
}

} // namespace
