// Fuzz target of the marks file: the reader on arbitrary bytes, the written
// text, and the day-number marks as dates and back.
// Checks:
// - the reader's dates are real dates of 1..9999, in order, each once, and
//   they and its count of bad lines agree with a reference reader written
//   another way (std::chrono for the calendar);
// - the written text of those dates reads back as the same dates with no bad
//   line, and writing it again gives the same text;
// - the marks of a month (from the input's first bytes) written as dates lie
//   in that month or, for a day it lacks, in the month before, and come back
//   whole in that month with and without automatic deletion, also through
//   the file's text.
//
// Input: the whole of it is a file's text; read from the front, it is also
// a year and a month (four bytes each) and one byte per day's mark, and what
// follows is a second text.
#include "FuzzInput.h"
#include "MarksFile.h"
#include "WZUtils.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <tuple>

namespace {

using Key = std::tuple<int, int, int>;

Key KeyOf(const TYearMonthDay& D)
{
    return { D.Year, D.Month, D.Day };
}

// The reference reader: whole lines, blanks cut by find_first_not_of,
// '#' comments, and yyyy-mm-dd checked by std::chrono.
void ReferenceRead(std::string_view Text, std::set<Key>& Dates, std::size_t& Bad)
{
    if (Text.size() >= 3 && Text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        Text.remove_prefix(3);
    std::size_t start = 0;
    while (start < Text.size()) {
        std::size_t end = Text.find('\n', start);
        if (end == std::string_view::npos)
            end = Text.size();
        std::string_view line = Text.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos)
            continue;
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        if (line[0] == '#')
            continue;
        bool shape = line.size() == 10;
        for (std::size_t i = 0; shape && i < 10; ++i)
            shape = (i == 4 || i == 7) ? line[i] == '-' : (line[i] >= '0' && line[i] <= '9');
        if (!shape) {
            ++Bad;
            continue;
        }
        auto number
            = [&line](std::size_t From, std::size_t Count) { return std::stoi(std::string(line.substr(From, Count))); };
        const int y = number(0, 4);
        const auto ymd = std::chrono::year { y } / std::chrono::month { unsigned(number(5, 2)) }
            / std::chrono::day { unsigned(number(8, 2)) };
        if (y >= 1 && y <= 9999 && ymd.ok())
            Dates.insert({ y, number(5, 2), number(8, 2) });
        else
            ++Bad;
    }
}

void CheckReader(std::string_view Text)
{
    const TMarksFile file = ReadMarksFile(Text);
    for (std::size_t i = 0; i < file.Dates.size(); ++i) {
        const TYearMonthDay& d = file.Dates[i];
        TDateTime unused = 0;
        FuzzRequire(TryEncodeDate(d.Year, d.Month, d.Day, unused), "a date read is a real date of 1..9999");
        FuzzRequire(i == 0 || KeyOf(file.Dates[i - 1]) < KeyOf(d), "the dates read are in order, each once");
    }
    std::set<Key> dates;
    std::size_t bad = 0;
    ReferenceRead(Text, dates, bad);
    FuzzRequire(bad == file.BadLines, "bad lines as the reference counts them");
    FuzzRequire(dates.size() == file.Dates.size()
            && std::equal(dates.begin(), dates.end(), file.Dates.begin(),
                [](const Key& K, const TYearMonthDay& D) { return K == KeyOf(D); }),
        "the dates the reference reads");

    const std::string written = MarksFileText(file.Dates);
    const TMarksFile again = ReadMarksFile(written);
    FuzzRequire(again.BadLines == 0 && again.Dates == file.Dates, "the written text reads back");
    FuzzRequire(MarksFileText(again.Dates) == written, "writing again gives the same text");
}

void CheckMonth(TFuzzInput& In)
{
    const int year = static_cast<int>(In.Int(1, 9999));
    const int month = static_cast<int>(In.Int(1, 12));
    TDayMarks marks {};
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i] = In.Bool();
    const auto dates = MarksAsDates(marks, year, month);
    const int days = DaysOfMonth(year, month);
    for (const TYearMonthDay& d : dates) {
        const bool inMonth = d.Year == year && d.Month == month && d.Day <= days;
        const bool before = d.Day > days
            && (month > 1 ? d.Year == year && d.Month == month - 1 : d.Year == year - 1 && d.Month == 12);
        TDateTime unused = 0;
        FuzzRequire((inMonth || before) && TryEncodeDate(d.Year, d.Month, d.Day, unused),
            "a mark is a date of its month or, for a day the month lacks, of the month before");
    }
    const auto fromText = ReadMarksFile(MarksFileText(dates)).Dates;
    for (const bool autoDelete : { false, true }) {
        FuzzRequire(MarksOfDates(dates, year, month, autoDelete) == marks, "the marks of a month come back");
        FuzzRequire(MarksOfDates(fromText, year, month, autoDelete) == marks, "the marks come back through the file");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view whole(reinterpret_cast<const char*>(Data), Size);
    CheckReader(whole);
    TFuzzInput in(Data, Size);
    CheckMonth(in);
    CheckReader(in.Rest());
    return 0;
}
