#include "Befehle.h"

#include <algorithm>
#include <array>

// Each is defined in its own file in befehle/.
extern const TBefehl BefehlJahr;
extern const TBefehl BefehlFeiertage;
extern const TBefehl BefehlArbeitstage;
extern const TBefehl BefehlBrueckentage;
extern const TBefehl BefehlTag;
extern const TBefehl BefehlTermine;
extern const TBefehl BefehlTermin;
extern const TBefehl BefehlErinnerungen;
extern const TBefehl BefehlKonto;
extern const TBefehl BefehlAbo;
extern const TBefehl BefehlSync;

namespace {

// A new subcommand is its file in befehle/, its declaration above and its row here.
// clang-format off
constexpr std::array Tabelle {
    &BefehlJahr,
    &BefehlFeiertage,
    &BefehlArbeitstage,
    &BefehlBrueckentage,
    &BefehlTag,
    &BefehlTermine,
    &BefehlTermin,
    &BefehlErinnerungen,
    &BefehlKonto,
    &BefehlAbo,
    &BefehlSync,
};
// clang-format on

} // namespace

std::span<const TBefehl* const> Befehle()
{
    return Tabelle;
}

const TBefehl* FindeBefehl(std::string_view Name)
{
    const auto* const b
        = std::find_if(Tabelle.begin(), Tabelle.end(), [&](const TBefehl* x) { return x->Name == Name; });
    return b == Tabelle.end() ? nullptr : *b;
}
