#include "FileErrors.h"

#include <cerrno>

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
