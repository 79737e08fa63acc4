// The file of marked days and its link to the calendar's marks.
//
// The file is plain UTF-8 text, one date per line in ISO form (2026-12-24,
// years 0001 to 9999). Empty lines and lines that start with '#' are
// comments; spaces and a carriage return around a date are allowed. Any other
// line is bad: the reader skips it, counts it and reads on.
//
// The calendar keeps its marks by day number (1..31) of whatever month it
// shows. The file lists them as dates of the month shown when it was
// written; a day number that month lacks (the 31st in April) is written in
// the month before, which always has it.
#pragma once

#include "DateServices.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Marks by day number: element n - 1 is the mark of day n.
using TDayMarks = std::array<bool, 31>;

struct TMarksFile {
    std::vector<TYearMonthDay> Dates; // valid dates, in order, each once
    std::size_t BadLines = 0; // lines that are neither a date nor a comment
};

// Reads the file's text; never throws for any input.
[[nodiscard]] TMarksFile ReadMarksFile(std::string_view Text);

// The file's text for the dates (in order, each once), with a comment line
// first that says what the file is. Each line ends with '\n'.
[[nodiscard]] std::string MarksFileText(const std::vector<TYearMonthDay>& Dates);

// The marks as dates of the month Year-Month (years 1..9999); a day the
// month lacks goes to the month before. In order.
[[nodiscard]] std::vector<TYearMonthDay> MarksAsDates(const TDayMarks& Marks, int Year, int Month);

// The marks to restore when the calendar starts in Year-Month. Without
// automatic deletion every date marks its day number, whatever its month;
// with it, only the dates MarksAsDates gives for this month count (a mark of
// another month went with the month change).
[[nodiscard]] TDayMarks MarksOfDates(const std::vector<TYearMonthDay>& Dates, int Year, int Month, bool AutoDelete);
