/*
 * Serialises the runs of one account through an flock on a file whose name is derived from the
 * server address and the user name. KontoSperrPfad brings equivalent spellings of an address to
 * one name, and Nehmen tries that file without blocking until it gets it, is cancelled or runs out
 * of time. The open descriptor is the whole state: it is stored only once the lock is taken, and
 * the destructor closes it.
 */
#include "SyncSperre.h"

#include "AtomareDatei.h"
#include "FileErrors.h"
#include "SyncStatus.h"

#include <QCryptographicHash>
#include <QString>
#include <QUrl>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
constexpr auto Nachsehen = std::chrono::milliseconds(100); // between two tries while waiting
}

fs::path KontoSperrPfad(const QUrl& Adresse, const QString& Benutzer)
{
    QUrl adresse = Adresse.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
    if (adresse.path().isEmpty())
        adresse.setPath(QStringLiteral("/"));
    const QByteArray schluessel = Benutzer.toUtf8() + '\n' + adresse.toEncoded();
    const QByteArray hash = QCryptographicHash::hash(schluessel, QCryptographicHash::Sha256).toHex().left(16);
    // StatusPfad("") gives ".../sync/.json", of which only the folder is used.
    return StatusPfad("").parent_path() / ("konto-" + hash.toStdString() + ".lock");
}

TSyncSperre::TSyncSperre(fs::path Pfad)
    : FPfad(std::move(Pfad))
{
}

TSyncSperre::~TSyncSperre()
{
    if (FFd >= 0)
        ::close(FFd); // closing the only descriptor lets go of the flock
}

bool TSyncSperre::Nehmen(
    int WartenMs, std::string& Meldung, const std::function<void()>& Wartet, const std::atomic<bool>* Abbrechen)
{
    // A second open of the same file would get its own lock and collide with the one this object
    // holds.
    if (FFd >= 0)
        return true;
    FBesetzt = false;
    std::error_code ec;
    PrivaterOrdner(FPfad.parent_path(), ec);
    // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and holding the
    // lock on after this object is gone.
    const int fd = ::open(FPfad.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        Meldung = "Die Sperrdatei „" + FPfad.string() + "“ lässt sich nicht öffnen: " + WriteErrorReason(errno)
            + "; der Abgleich unterbleibt, damit nicht zwei zugleich laufen.";
        return false;
    }
    const auto bis = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, WartenMs));
    bool gemeldet = false;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            FFd = fd;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            Meldung = "Die Sperrdatei „" + FPfad.string() + "“ lässt sich nicht sperren: " + WriteErrorReason(errno)
                + "; der Abgleich unterbleibt, damit nicht zwei zugleich laufen.";
            ::close(fd);
            return false;
        }
        if (Abbrechen && Abbrechen->load()) {
            Meldung = "Der Abgleich wurde abgebrochen.";
            ::close(fd);
            return false;
        }
        // With WartenMs 0 the deadline has passed already, so there is exactly one try. The
        // message rounds up: 1500 ms reads as 2 s.
        if (std::chrono::steady_clock::now() >= bis) {
            Meldung = WartenMs > 0
                ? "Ein anderer Abgleich dieses Kontos (im Fenster oder auf der Kommandozeile) läuft noch nach "
                    + std::to_string((WartenMs + 999) / 1000) + " s Warten; dieser gibt auf."
                : std::string("Ein anderer Abgleich dieses Kontos (im Fenster oder auf der Kommandozeile) läuft "
                              "gerade; dieser wird übersprungen und folgt später.");
            FBesetzt = true;
            ::close(fd);
            return false;
        }
        if (!gemeldet && Wartet) {
            Wartet();
            gemeldet = true;
        }
        std::this_thread::sleep_for(Nachsehen);
    }
}
