// The calendar's published types and the capital positions of the states.
// Plain C++; the widget republishes them as Qt properties.
#pragma once

#include <array>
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

// In the order of the state codes BW, BY, BE, BB, HB, HH, HE, MV, NI, NW, RP,
// SL, SN, ST, SH, TH; gsNone has no position and no state's holidays.
enum TGermanState : std::uint8_t {
    gsBaden_Wuerttemberg,
    gsBayern,
    gsBerlin,
    gsBrandenburg,
    gsBremen,
    gsHamburg,
    gsHessen,
    gsMecklenburg_Vorpommern,
    gsNiedersachsen,
    gsNordrhein_Westfalen,
    gsRheinland_Pfalz,
    gsSaarland,
    gsSachsen,
    gsSachsen_Anhalt,
    gsSchleswig_Holstein,
    gsThueringen,
    gsNone
};
inline constexpr int StateCount = 16;

// Position of a place in each state, degrees; latitude north positive,
// longitude east negative (the astronomy's sign).
// clang-format off
inline constexpr std::array<double, StateCount> StateLatitudes = {
    48.6, 48.8, 52.5, 52.5, 53.1, 53.5, 50.5, 53.7, 53.1, 51.6, 50.2, 49.2, 51.0, 52.0, 54.3, 51.0
};
inline constexpr std::array<double, StateCount> StateLongitudes = {
    -9.0, -11.5, -13.4, -13.4, -8.8, -10.0, -8.7, -12.2, -8.8, -7.5, -7.3, -7.0, -14.0, -11.7, -10.2, -11.0
};
// clang-format on
