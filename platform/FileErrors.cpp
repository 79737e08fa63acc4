/*
 * Words a failed file operation in German and puts a damaged file aside under a second name in the
 * same folder. KeepDamagedAside picks the name first and then copies or moves. Its failures come
 * back as a number in Error, which WriteErrorReason can turn into text.
 */
#include "FileErrors.h"

#include <cerrno>
#include <cstdio>
#include <string>

std::string WriteErrorReason(int Error)
{
    switch (Error) {
    case ENOENT:
    case ENOTDIR:
        return "Der Ordner existiert nicht";
    case EACCES:
    case EPERM:
        return "Keine Berechtigung";
    case ENOSPC:
    case EDQUOT:
        return "Kein Platz mehr auf dem Datenträger";
    case EROFS:
        return "Der Datenträger ist schreibgeschützt";
    case EISDIR:
        return "Der Name ist ein Ordner";
    case ENAMETOOLONG:
        return "Der Name ist zu lang";
    case EIO:
        return "Ein-/Ausgabefehler";
    case EBADF:
        return "Die Ausgabe ist nicht geöffnet";
    case ELOOP:
        return "Zu viele symbolische Verknüpfungen";
    case NotRegularFileError:
        return "Der Name ist keine gewöhnliche Datei (ein Gerät, eine FIFO oder ein Socket)";
    default:
        return "Fehler " + std::to_string(Error);
    }
}

std::optional<std::filesystem::path> KeepDamagedAside(
    const std::filesystem::path& File, TDamagedAside How, int& Error)
{
    namespace fs = std::filesystem;
    fs::path aside = fs::path(File) += ".defekt";
    std::error_code ec;
    // Tries ".defekt", ".defekt.2", ".defekt.3" until a name is free; without KeepOlder it stays
    // at ".defekt". A failed lookup enters the loop too, so it is reported instead of passing for
    // a free name.
    for (int n = 2; How.KeepOlder && (fs::exists(aside, ec) || ec); ++n) {
        if (ec) {
            Error = ec.value();
            return std::nullopt;
        }
        aside = fs::path(File) += ".defekt." + std::to_string(n);
    }
    // Both ways replace a file already at the target; errno is read before another call can change
    // it.
    if (How.Copy)
        fs::copy_file(File, aside, fs::copy_options::overwrite_existing, ec);
    else if (std::rename(File.c_str(), aside.c_str()) != 0)
        ec.assign(errno, std::generic_category());
    if (ec) {
        Error = ec.value();
        return std::nullopt;
    }
    return aside;
}
