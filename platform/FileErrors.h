// The German reason of a failed file operation, for every message of the
// program and the command line that names a file it could not read, write or
// remove, and the one way a damaged file of the program's own is kept
// beside it. Plain C++, no Qt.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Not an errno value: the path names something other than a regular file.
inline constexpr int NotRegularFileError = -1;
// The German reason for a failed write, from its errno value ("Kein Platz
// mehr auf dem Datenträger") or NotRegularFileError.
std::string WriteErrorReason(int Error);

// How a damaged file is kept (KeepDamagedAside).
struct TDamagedAside {
    bool Copy = false; // the file stays where it is (its writer replaces it next); else it is moved
    bool KeepOlder = false; // an older damaged copy stays: the new one takes the first free "<name>.defekt.N"
};

// Keeps a damaged file of the program's own (a status, the accounts, the
// settings) beside it as "<name>.defekt" before it is read as empty or
// written anew, so that nothing of it is lost unseen. The name it was kept
// under; nullopt with Error (an errno value, see WriteErrorReason) when it
// could not be kept.
std::optional<std::filesystem::path> KeepDamagedAside(
    const std::filesystem::path& File, TDamagedAside How, int& Error);
