// The file of marked days: what the reader takes and what it counts as bad,
// the written text, and how day-number marks become dates and back.
#include "MarksFile.h"

#include <gtest/gtest.h>

namespace {

std::vector<TYearMonthDay> Dates(std::initializer_list<TYearMonthDay> List)
{
    return List;
}

TDayMarks Days(std::initializer_list<int> Numbers)
{
    TDayMarks marks {};
    for (int n : Numbers)
        marks[std::size_t(n - 1)] = true;
    return marks;
}

} // namespace

TEST(MarksFile, ReadsDatesAndCountsBadLines)
{
    struct Case {
        const char* Name;
        std::string_view Text;
        std::vector<TYearMonthDay> Dates;
        std::size_t BadLines;
    };
    // clang-format off
    const Case cases[] = {
        { "empty", "", {}, 0 },
        { "written by us", "# Kalender\n2026-12-24\n2027-01-05\n", Dates({ { 2026, 12, 24 }, { 2027, 1, 5 } }), 0 },
        { "no final newline", "2026-12-24", Dates({ { 2026, 12, 24 } }), 0 },
        { "CRLF, blanks, blank lines, BOM", "\xEF\xBB\xBF 2026-12-24\r\n\r\n\t2026-12-25 \r\n", Dates({ { 2026, 12, 24 }, { 2026, 12, 25 } }), 0 },
        { "sorted, each once", "2026-12-25\n2026-12-24\n2026-12-25\n", Dates({ { 2026, 12, 24 }, { 2026, 12, 25 } }), 0 },
        { "ends of the years 1..9999", "0001-01-01\n9999-12-31\n", Dates({ { 1, 1, 1 }, { 9999, 12, 31 } }), 0 },
        { "truncated last line", "2026-12-24\n2026-12-2", Dates({ { 2026, 12, 24 } }), 1 },
        { "year 0", "0000-12-31\n2026-01-01\n", Dates({ { 2026, 1, 1 } }), 1 },
        { "year 10000", "10000-01-01\n", {}, 1 },
        { "impossible days", "2025-02-29\n2026-04-31\n2026-13-01\n2026-00-10\n2026-01-00\n2024-02-29\n", Dates({ { 2024, 2, 29 } }), 5 },
        { "other forms", "24.12.2026\n2026-1-5\n+026-01-05\n2026/01/05\n2026-01-05x\n 2026 - 01 - 05\n", {}, 6 },
        { "garbage", std::string_view("\x00\xff\xfe\n\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 14), {}, 2 },
    };
    // clang-format on
    for (const Case& c : cases) {
        const TMarksFile file = ReadMarksFile(c.Text);
        EXPECT_EQ(file.Dates, c.Dates) << c.Name;
        EXPECT_EQ(file.BadLines, c.BadLines) << c.Name;
    }
}

TEST(MarksFile, WrittenTextReadsBack)
{
    const auto dates = Dates({ { 1, 1, 1 }, { 2026, 2, 3 }, { 9999, 12, 31 } });
    const std::string text = MarksFileText(dates);
    EXPECT_EQ(
        text, "# Kalender: markierte Tage, ein Datum (JJJJ-MM-TT) je Zeile\n0001-01-01\n2026-02-03\n9999-12-31\n");
    const TMarksFile file = ReadMarksFile(text);
    EXPECT_EQ(file.Dates, dates);
    EXPECT_EQ(file.BadLines, 0U);
}

// Day numbers that the shown month lacks are written in the month before;
// read back in the same month, every mark returns, with or without automatic
// deletion.
TEST(MarksFile, DayMarksBecomeDatesAndReturn)
{
    struct Case {
        int Year, Month;
        TDayMarks Marks;
        std::vector<TYearMonthDay> Dates;
    };
    // clang-format off
    const Case cases[] = {
        { 2026, 12, Days({ 1, 24, 31 }), Dates({ { 2026, 12, 1 }, { 2026, 12, 24 }, { 2026, 12, 31 } }) },
        { 2026, 4, Days({ 5, 31 }), Dates({ { 2026, 3, 31 }, { 2026, 4, 5 } }) },
        { 2026, 2, Days({ 28, 29, 30, 31 }), Dates({ { 2026, 1, 29 }, { 2026, 1, 30 }, { 2026, 1, 31 }, { 2026, 2, 28 } }) },
        { 2024, 2, Days({ 29, 30 }), Dates({ { 2024, 1, 30 }, { 2024, 2, 29 } }) },
        { 1, 1, Days({ 31 }), Dates({ { 1, 1, 31 } }) },
        { 2027, 1, Days({}), {} },
    };
    // clang-format on
    for (const Case& c : cases) {
        const auto dates = MarksAsDates(c.Marks, c.Year, c.Month);
        EXPECT_EQ(dates, c.Dates) << c.Year << "-" << c.Month;
        for (const bool autoDelete : { false, true })
            EXPECT_EQ(MarksOfDates(dates, c.Year, c.Month, autoDelete), c.Marks) << c.Year << "-" << c.Month;
    }
}

// A start in another month: without automatic deletion the day numbers
// stay, with it the marks of another month are gone.
TEST(MarksFile, StartInAnotherMonth)
{
    const auto file = Dates({ { 2026, 3, 31 }, { 2026, 4, 5 }, { 2025, 12, 24 } });
    EXPECT_EQ(MarksOfDates(file, 2026, 5, false), Days({ 5, 24, 31 }));
    EXPECT_EQ(MarksOfDates(file, 2026, 5, true), Days({}));
    EXPECT_EQ(MarksOfDates(file, 2026, 4, true), Days({ 5, 31 }));
    // The 31st of March counts for April (which lacks it), not for March's successor May.
    EXPECT_EQ(MarksOfDates(Dates({ { 2026, 3, 31 } }), 2026, 3, true), Days({ 31 }));
    EXPECT_EQ(MarksOfDates(Dates({ { 2026, 3, 30 } }), 2026, 4, true), Days({}));
}
