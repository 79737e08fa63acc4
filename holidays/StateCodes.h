// The two-letter codes of the sixteen states, as the command line and the
// file names use them.
#pragma once

#include "States.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The codes, indexed by TDEBundesland.
inline constexpr std::array<std::string_view, BundeslandAnzahl> BundeslandKuerzel = StateColumn(&TStateRow::Code);

[[nodiscard]] constexpr std::string_view KuerzelVon(TDEBundesland State)
{
    return StateRow(State).Code;
}

// The state of a code, in any letter case ("sn", "SN"); nothing for anything else.
[[nodiscard]] constexpr std::optional<TDEBundesland> BundeslandAusKuerzel(std::string_view Code)
{
    if (Code.size() != 2)
        return std::nullopt;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (const TStateRow& Row : StateTable)
        if (upper(Code[0]) == Row.Code[0] && upper(Code[1]) == Row.Code[1])
            return Row.Land;
    return std::nullopt;
}

static_assert(BundeslandAusKuerzel("sh") == TDEBundesland::SH);
static_assert(!BundeslandAusKuerzel("DE"));
