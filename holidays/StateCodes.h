// The two-letter codes of the sixteen states, as the command line and the
// file names use them.
#pragma once

#include "HolidayLaw.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// Indexed by TDEBundesland (ordinals 0..15).
// clang-format off
inline constexpr std::array<std::string_view, BundeslandAnzahl> BundeslandKuerzel {
    "BW", "BY", "BE", "BB", "HB", "HH", "HE", "MV", "NI", "NW", "RP", "SL", "SN", "ST", "SH", "TH",
};
// clang-format on

[[nodiscard]] constexpr std::string_view KuerzelVon(TDEBundesland State)
{
    return BundeslandKuerzel[static_cast<std::size_t>(State)];
}

// The state of a code, in any letter case ("sn", "SN"); nothing for anything else.
[[nodiscard]] constexpr std::optional<TDEBundesland> BundeslandAusKuerzel(std::string_view Code)
{
    if (Code.size() != 2)
        return std::nullopt;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < BundeslandKuerzel.size(); ++i)
        if (upper(Code[0]) == BundeslandKuerzel[i][0] && upper(Code[1]) == BundeslandKuerzel[i][1])
            return static_cast<TDEBundesland>(i);
    return std::nullopt;
}

static_assert(BundeslandAusKuerzel("sh") == TDEBundesland::SH);
static_assert(!BundeslandAusKuerzel("DE"));
