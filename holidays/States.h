// The sixteen German states, once: the calendar's and the holiday
// component's enumerations, the two-letter code, the names the program shows
// and a place in each state for the Sun and Moon data. Every list of states
// in the program is a column of the table here. Plain C++, no Qt.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The states of the holiday component, ordinals 0 to 15 in the order of the table.
enum class TDEBundesland : std::uint8_t { BW, BY, BE, BB, HB, HH, HE, MV, NI, NW, RP, SL, SN, ST, SH, TH };
inline constexpr int BundeslandAnzahl = 16;

// The states of the calendar in the order of the table; gsNone has no row,
// no position and no state's holidays.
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

struct TStateRow {
    TGermanState Calendar;
    TDEBundesland Land;
    std::string_view Code; // as the command line and the file names use it
    std::string_view Name; // as the window, the holiday list and the messages show it (UTF-8)
    std::string_view ListItem; // the item of the calendar's state list, the enumerator's name
    double Latitude; // degrees, north positive
    double Longitude; // degrees, east negative (the astronomy's sign)
};

// The place of a state is a point inside it, given to a tenth of a degree.
// clang-format off
inline constexpr std::array<TStateRow, StateCount> StateTable { {
    { gsBaden_Wuerttemberg,     TDEBundesland::BW, "BW", "Baden Württemberg",      "Baden_Wuerttemberg",     48.6,  -9.0 },
    { gsBayern,                 TDEBundesland::BY, "BY", "Bayern",                 "Bayern",                 48.8, -11.5 },
    { gsBerlin,                 TDEBundesland::BE, "BE", "Berlin",                 "Berlin",                 52.5, -13.4 },
    { gsBrandenburg,            TDEBundesland::BB, "BB", "Brandenburg",            "Brandenburg",            52.5, -13.4 },
    { gsBremen,                 TDEBundesland::HB, "HB", "Bremen",                 "Bremen",                 53.1,  -8.8 },
    { gsHamburg,                TDEBundesland::HH, "HH", "Hamburg",                "Hamburg",                53.5, -10.0 },
    { gsHessen,                 TDEBundesland::HE, "HE", "Hessen",                 "Hessen",                 50.5,  -8.7 },
    { gsMecklenburg_Vorpommern, TDEBundesland::MV, "MV", "Mecklenburg-Vorpommern", "Mecklenburg_Vorpommern", 53.7, -12.2 },
    { gsNiedersachsen,          TDEBundesland::NI, "NI", "Niedersachsen",          "Niedersachsen",          53.1,  -8.8 },
    { gsNordrhein_Westfalen,    TDEBundesland::NW, "NW", "Nordrhein-Westfalen",    "Nordrhein_Westfalen",    51.6,  -7.5 },
    { gsRheinland_Pfalz,        TDEBundesland::RP, "RP", "Rheinland-Pfalz",        "Rheinland_Pfalz",        50.2,  -7.3 },
    { gsSaarland,               TDEBundesland::SL, "SL", "Saarland",               "Saarland",               49.2,  -7.0 },
    { gsSachsen,                TDEBundesland::SN, "SN", "Sachsen",                "Sachsen",                51.0, -14.0 },
    { gsSachsen_Anhalt,         TDEBundesland::ST, "ST", "Sachsen-Anhalt",         "Sachsen_Anhalt",         52.0, -11.7 },
    { gsSchleswig_Holstein,     TDEBundesland::SH, "SH", "Schleswig Holstein",     "Schleswig_Holstein",     54.3, -10.2 },
    { gsThueringen,             TDEBundesland::TH, "TH", "Thüringen",              "Thueringen",             51.0, -11.0 },
} };
// clang-format on

// Row n holds the state of ordinal n in both enumerations, so either one indexes the table.
static_assert(std::ranges::all_of(StateTable, [](const TStateRow& Row) {
    const auto At = static_cast<std::size_t>(&Row - StateTable.data());
    return static_cast<std::size_t>(Row.Calendar) == At && static_cast<std::size_t>(Row.Land) == At;
}));

[[nodiscard]] constexpr const TStateRow& StateRow(TDEBundesland Land)
{
    return StateTable[static_cast<std::size_t>(Land)];
}

// The calendar's state of a state of the holiday component.
[[nodiscard]] constexpr TGermanState GermanStateOf(TDEBundesland Land)
{
    return StateRow(Land).Calendar;
}
static_assert(
    GermanStateOf(TDEBundesland::BW) == gsBaden_Wuerttemberg && GermanStateOf(TDEBundesland::TH) == gsThueringen);

// The holiday component's state of a calendar state; nothing for gsNone.
[[nodiscard]] constexpr std::optional<TDEBundesland> BundeslandOf(TGermanState State)
{
    if (State >= gsNone)
        return std::nullopt;
    return StateTable[static_cast<std::size_t>(State)].Land;
}
static_assert(
    BundeslandOf(gsBaden_Wuerttemberg) == TDEBundesland::BW && BundeslandOf(gsThueringen) == TDEBundesland::TH);
static_assert(!BundeslandOf(gsNone) && StateCount == BundeslandAnzahl);

// One column of the table, indexed by either enumeration.
template <typename T> [[nodiscard]] constexpr std::array<T, StateCount> StateColumn(T TStateRow::*Field)
{
    std::array<T, StateCount> Column {};
    for (std::size_t i = 0; i < Column.size(); ++i)
        Column[i] = StateTable[i].*Field;
    return Column;
}

// The display names, indexed by TDEBundesland or TGermanState.
inline constexpr std::array<std::string_view, StateCount> BundeslandNamen = StateColumn(&TStateRow::Name);
// Position of the place in each state, degrees, indexed by TGermanState;
// latitude north positive, longitude east negative.
inline constexpr std::array<double, StateCount> StateLatitudes = StateColumn(&TStateRow::Latitude);
inline constexpr std::array<double, StateCount> StateLongitudes = StateColumn(&TStateRow::Longitude);
