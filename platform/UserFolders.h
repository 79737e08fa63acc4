// Where the program keeps its files: the user's XDG base folders
// ($XDG_DATA_HOME and its kin), read the one way every part of the program
// uses. Plain C++, no Qt.
#pragma once

#include <filesystem>

enum class TXdgBase {
    Data, // $XDG_DATA_HOME, else ~/.local/share: the appointments, the marked days
    Cache, // $XDG_CACHE_HOME, else ~/.cache: the store's index
    State, // $XDG_STATE_HOME, else ~/.local/state: the sync's status, the reminders' record
    Config, // $XDG_CONFIG_HOME, else ~/.config: the accounts
};

// The base folder: the variable's value when it is an absolute path (the
// XDG rules have a relative one ignored), else the default under $HOME.
[[nodiscard]] std::filesystem::path XdgBaseFolder(TXdgBase Base);

// The program's own folder in it: XdgBaseFolder(Base) / "kalender".
[[nodiscard]] std::filesystem::path ProgramFolder(TXdgBase Base);
