/*
 * Turns the calendar's marks into text and back, with a sorted list of dates as the middle step
 * both ways. MarksAsDates supplies what MarksFileText writes, and ReadMarksFile supplies what
 * MarksOfDates turns back into marks. MonthBefore gives both directions the same rule for day
 * numbers the month lacks, so such a mark finds its way back. The functions share no state.
 */
#include "MarksFile.h"

#include "WZUtils.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <tuple>

namespace {

bool Before(const TYearMonthDay& A, const TYearMonthDay& B)
{
    return std::tie(A.Year, A.Month, A.Day) < std::tie(B.Year, B.Month, B.Day);
}

std::string_view Trimmed(std::string_view Line)
{
    // Lines are cut at '\n' alone, so text with Windows line ends leaves a '\r' here.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!Line.empty() && blank(Line.front()))
        Line.remove_prefix(1);
    while (!Line.empty() && blank(Line.back()))
        Line.remove_suffix(1);
    return Line;
}

// The number of Digits decimal digits at Text[From]; nothing if one is not a digit.
std::optional<int> Digits(std::string_view Text, std::size_t From, std::size_t Count)
{
    // Reads Text without a bounds check; IsoDate makes sure of the ten characters first.
    int value = 0;
    for (std::size_t i = From; i < From + Count; ++i) {
        if (Text[i] < '0' || Text[i] > '9')
            return std::nullopt;
        value = value * 10 + (Text[i] - '0');
    }
    return value;
}

// "yyyy-mm-dd" of a real date of the years 1..9999.
std::optional<TYearMonthDay> IsoDate(std::string_view Text)
{
    if (Text.size() != 10 || Text[4] != '-' || Text[7] != '-')
        return std::nullopt;
    const auto year = Digits(Text, 0, 4), month = Digits(Text, 5, 2), day = Digits(Text, 8, 2);
    TDateTime unused = 0;
    // Only the success of the encoding matters: 2025-02-29 has the right form but is refused here.
    if (!year || !month || !day || !TryEncodeDate(*year, *month, *day, unused))
        return std::nullopt;
    return TYearMonthDay { *year, *month, *day };
}

TYearMonthDay MonthBefore(int Year, int Month)
{
    // The day 1 is a filler; callers use only year and month.
    return Month > 1 ? TYearMonthDay { Year, Month - 1, 1 } : TYearMonthDay { Year - 1, 12, 1 };
}

} // namespace

TMarksFile ReadMarksFile(std::string_view Text)
{
    TMarksFile file;
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    // Left in place, the mark would make the first line bad, even a comment.
    if (Text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        Text.remove_prefix(ByteOrderMark.size());
    while (!Text.empty()) {
        const std::size_t end = std::min(Text.find('\n'), Text.size());
        const std::string_view line = Trimmed(Text.substr(0, end));
        // The last line may lack its '\n'; the limit keeps the cut inside the text.
        Text.remove_prefix(std::min(end + 1, Text.size()));
        if (line.empty() || line.front() == '#')
            continue;
        if (const auto date = IsoDate(line))
            file.Dates.push_back(*date);
        else
            ++file.BadLines;
    }
    std::sort(file.Dates.begin(), file.Dates.end(), Before);
    // std::unique drops only neighbours that are equal, so the sort must come first.
    file.Dates.erase(std::unique(file.Dates.begin(), file.Dates.end()), file.Dates.end());
    return file;
}

std::string MarksFileText(const std::vector<TYearMonthDay>& Dates)
{
    std::string text = "# Kalender: markierte Tage, ein Datum (JJJJ-MM-TT) je Zeile\n";
    for (const TYearMonthDay& d : Dates) {
        char line[16];
        const int n = std::snprintf(line, sizeof line, "%04d-%02d-%02d\n", d.Year, d.Month, d.Day);
        text.append(line, std::size_t(std::clamp(n, 0, int(sizeof line) - 1)));
    }
    return text;
}

std::vector<TYearMonthDay> MarksAsDates(const TDayMarks& Marks, int Year, int Month)
{
    const int days = DaysOfMonth(Year, Month);
    const TYearMonthDay before = MonthBefore(Year, Month);
    std::vector<TYearMonthDay> dates;
    // In February 2025 the marks 29 to 31 become January dates. They are appended last, hence the
    // sort below.
    for (int n = 1; n <= 31; ++n)
        if (Marks[std::size_t(n - 1)])
            dates.push_back(
                n <= days ? TYearMonthDay { Year, Month, n } : TYearMonthDay { before.Year, before.Month, n });
    std::sort(dates.begin(), dates.end(), Before);
    return dates;
}

TDayMarks MarksOfDates(const std::vector<TYearMonthDay>& Dates, int Year, int Month, bool AutoDelete)
{
    const int days = DaysOfMonth(Year, Month);
    const TYearMonthDay before = MonthBefore(Year, Month);
    TDayMarks marks {};
    for (const TYearMonthDay& d : Dates) {
        // Keeps the index d.Day - 1 inside the array.
        if (d.Day < 1 || d.Day > 31)
            continue;
        const bool thisMonth = d.Year == Year && d.Month == Month;
        // For April, 31 March counts but 30 March does not.
        const bool lackingDay = d.Year == before.Year && d.Month == before.Month && d.Day > days;
        if (!AutoDelete || thisMonth || lackingDay)
            marks[std::size_t(d.Day - 1)] = true;
    }
    return marks;
}
