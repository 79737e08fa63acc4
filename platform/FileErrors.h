// The German reason of a failed file operation, for every message of the
// program and the command line that names a file it could not read, write or
// remove. Plain C++, no Qt.
#pragma once

#include <string>

// Not an errno value: the path names something other than a regular file.
inline constexpr int NotRegularFileError = -1;
// The German reason for a failed write, from its errno value ("Kein Platz
// mehr auf dem Datenträger") or NotRegularFileError.
std::string WriteErrorReason(int Error);
