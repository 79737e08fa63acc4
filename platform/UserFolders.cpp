/*
 * Finds the user's base folders from the environment on every call, so a changed variable takes
 * effect at once; neither function creates a folder.
 */
#include "UserFolders.h"

#include <cstdlib>
#include <string>

std::filesystem::path XdgBaseFolder(TXdgBase Base)
{
    const char* variable = "XDG_DATA_HOME";
    const char* fallback = ".local/share";
    switch (Base) {
    case TXdgBase::Data:
        break;
    case TXdgBase::Cache:
        variable = "XDG_CACHE_HOME";
        fallback = ".cache";
        break;
    case TXdgBase::State:
        variable = "XDG_STATE_HOME";
        fallback = ".local/state";
        break;
    case TXdgBase::Config:
        variable = "XDG_CONFIG_HOME";
        fallback = ".config";
        break;
    }
    const char* value = std::getenv(variable);
    // Unset, empty and "~/x" all fail this test, since no shell expands the tilde here. Without
    // HOME the default starts at the root: "/.config".
    if (value && *value == '/')
        return value;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/" + fallback;
}

std::filesystem::path ProgramFolder(TXdgBase Base)
{
    return XdgBaseFolder(Base) / "kalender";
}
