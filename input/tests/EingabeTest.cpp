// The readers of what a user types: dates in both spellings, years and state
// codes, each with the inputs they refuse.
#include "Eingabe.h"

#include "StateCodes.h"

#include <gtest/gtest.h>

namespace {

TEST(Eingabe, DatesInBothSpellings)
{
    struct Case {
        const char* Text;
        int Year, Month, Day;
    };
    // clang-format off
    const Case cases[] = {
        { "2025-12-24", 2025, 12, 24 }, { "24.12.2025", 2025, 12, 24 }, { "1.5.2025", 2025, 5, 1 },
        { "29.02.2024", 2024, 2, 29 },  { "1900-01-01", 1900, 1, 1 },   { "31.12.2399", 2399, 12, 31 },
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(DatumAusText(c.Text), EncodeDate(c.Year, c.Month, c.Day)) << c.Text;

    // Impossible, malformed or outside the years 1900..2399.
    for (const char* bad : { "2025-02-29", "29.02.2025", "2025-1-01", "2025-12-24x", "24.12.25", "24.12.02025", "",
             "24..2025", "-1.12.2025", "1899-12-31", "2400-01-01", "0.1.2025", "2025-00-10" })
        EXPECT_THROW((void)DatumAusText(bad), EEingabe) << bad;
}

TEST(Eingabe, YearsAndStates)
{
    EXPECT_EQ(JahrAusText("1900"), 1900);
    EXPECT_EQ(JahrAusText("2399"), 2399);
    for (const char* bad : { "1899", "2400", "", "20 25", "+2025", "2025.0", "99999999999" })
        EXPECT_THROW((void)JahrAusText(bad), EEingabe) << bad;

    for (std::size_t i = 0; i < BundeslandKuerzel.size(); ++i)
        EXPECT_EQ(LandAusText(BundeslandKuerzel[i]), static_cast<TDEBundesland>(i));
    EXPECT_EQ(LandAusText("nw"), TDEBundesland::NW);
    for (const char* bad : { "", "N", "NRW", "DE", "Bayern" })
        EXPECT_THROW((void)LandAusText(bad), EEingabe) << bad;
}

} // namespace
