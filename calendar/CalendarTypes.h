// The calendar's published types; TGermanState and the states' positions
// (StateLatitudes, StateLongitudes) come from the table of the states.
// Plain C++; the widget republishes them as Qt properties.
#pragma once

#include "States.h"

#include <cstdint>

enum TCalendarDrawStyle : std::uint8_t { cdsColorGrid, cdsMonoGrid, cdsButtons };

enum TCalendarOption : std::uint8_t {
    coAutoDeleteMarks, // every month change clears the marks
    coCalcAstroData, // Recalculate computes the Sun and Moon data
    coCalcHolidays, // Recalculate computes the holiday; cells show holidays
    coGridLines, // inner grid lines
    coReadOnly, // the user cannot select a cell
    coFrameSelection, // the selected cell is framed instead of filled (colour grid)
    coShowMarks, // marked days in the Marked colours
    coUseCurrentDate, // switching it on selects the current date and time
};

// Set of TCalendarOption, one bit each.
class TCalendarOptions {
public:
    constexpr TCalendarOptions() = default;
    constexpr TCalendarOptions(TCalendarOption Option) // NOLINT(google-explicit-constructor): a set of one
        : Bits(Bit(Option))
    {
    }
    static constexpr TCalendarOptions FromBits(std::uint8_t Bits)
    {
        TCalendarOptions result;
        result.Bits = Bits;
        return result;
    }
    [[nodiscard]] constexpr std::uint8_t ToBits() const { return Bits; }
    [[nodiscard]] constexpr bool Contains(TCalendarOption Option) const { return (Bits & Bit(Option)) != 0; }
    constexpr TCalendarOptions& operator+=(TCalendarOptions Other)
    {
        Bits = std::uint8_t(Bits | Other.Bits);
        return *this;
    }
    constexpr TCalendarOptions& operator-=(TCalendarOptions Other)
    {
        Bits = std::uint8_t(Bits & ~Other.Bits);
        return *this;
    }
    friend constexpr TCalendarOptions operator|(TCalendarOptions a, TCalendarOptions b) { return a += b; }
    friend constexpr TCalendarOptions operator-(TCalendarOptions a, TCalendarOptions b) { return a -= b; }
    friend constexpr bool operator==(TCalendarOptions, TCalendarOptions) = default;

private:
    static constexpr std::uint8_t Bit(TCalendarOption Option) { return std::uint8_t(1U << unsigned(Option)); }
    std::uint8_t Bits = 0;
};

constexpr TCalendarOptions operator|(TCalendarOption a, TCalendarOption b)
{
    return TCalendarOptions(a) | TCalendarOptions(b);
}

// Every option but coReadOnly.
inline constexpr TCalendarOptions DefaultCalendarOptions = coAutoDeleteMarks | coCalcAstroData | coCalcHolidays
    | coGridLines | coFrameSelection | coShowMarks | coUseCurrentDate;

enum TDayOfWeek : std::uint8_t { dowSunday, dowMonday, dowTuesday, dowWednesday, dowThursday, dowFriday, dowSaturday };
