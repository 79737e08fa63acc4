// The table of kalender-cli's subcommands.
#pragma once

#include "Befehl.h"

#include <span>
#include <string_view>

// Every subcommand, in the order "kalender-cli --help" lists them.
std::span<const TBefehl* const> Befehle();
// The subcommand of that name; nullptr for none.
const TBefehl* FindeBefehl(std::string_view Name);
