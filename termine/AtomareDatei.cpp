/*
 * Writes files so that a reader finds the old content or the new, not half of it, and can refuse
 * to replace a file that changed since it was read. Size, modification time and inode form the
 * TVersion that DateiLesen hands out and that Einsetzen and Entfernen compare with the disk.
 * Vorbereiten fills a temporary file beside the target and Einsetzen moves it into place;
 * AtomarSchreiben does both, AtomarErsetzen skips the version check. For many files a caller can
 * leave out the single flushes, calling DateisystemSichern between the two steps and
 * OrdnerEintraegeSichern at the end.
 */
#include "AtomareDatei.h"

#include "FileErrors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005. The inode tells a file
// replaced by rename from the old one even if size and time are equal.
TVersion VersionAus(const struct stat& St)
{
    return { static_cast<std::uint64_t>(St.st_size),
        static_cast<std::int64_t>(St.st_mtim.tv_sec) * 1'000'000'000 + St.st_mtim.tv_nsec,
        static_cast<std::uint64_t>(St.st_ino) };
}

std::string Meldung(const std::filesystem::path& Pfad, int Fehler)
{
    return "Die Datei „" + Pfad.string() + "“ konnte nicht geschrieben werden: " + WriteErrorReason(Fehler) + ".";
}

// A rename, link or unlink is sure to last through a power cut once the folder itself is flushed.
// A bare file name has an empty parent path, hence the "."; a failure is not reported.
void OrdnerSichern(const std::filesystem::path& Ordner)
{
    const int fd = open(Ordner.empty() ? "." : Ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

bool VerwaisteTempDatei(const std::filesystem::path& Pfad)
{
    // ".<name>.<pid>.XXXXXX" of a process that is gone.
    const std::string name = Pfad.filename().string();
    if (name.size() < 10 || name[0] != '.')
        return false;
    // For .a.ics.4711.Ab3xYz, 18 characters, the last dot is at 11, and 18 - 11 = 7 is that dot
    // plus mkstemp's six characters; the dot before is at 6, and the digits between give 4711.
    const std::size_t letzter = name.rfind('.');
    if (letzter == std::string::npos || name.size() - letzter != 7)
        return false;
    const std::size_t davor = name.rfind('.', letzter - 1);
    if (davor == std::string::npos || davor + 1 >= letzter || davor == 0)
        return false;
    long pid = 0;
    for (std::size_t i = davor + 1; i < letzter; ++i) {
        // Checked before the multiplication, so pid stays at 1000000009 or less and fits a 32-bit
        // pid_t below.
        if (name[i] < '0' || name[i] > '9' || pid > 100'000'000)
            return false;
        pid = pid * 10 + (name[i] - '0');
    }
    if (pid <= 0 || pid == getpid())
        return false;
    // Signal 0 sends nothing and just tests for the process. EPERM means it lives under another
    // user, so ESRCH alone counts as gone; a reused id leaves the file in place.
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::optional<TVersion> VersionVon(const std::filesystem::path& Pfad)
{
    // Follows links; missing files, folders and failed calls give nullopt, which matches no
    // expected version in Einsetzen and Entfernen.
    struct stat st { };
    if (stat(Pfad.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return VersionAus(st);
}

std::optional<TVersion> VersionVon(int Ordner, const char* Name)
{
    struct stat st { };
    if (fstatat(Ordner, Name, &st, 0) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return VersionAus(st);
}

bool DateiLesen(const std::filesystem::path& Pfad, std::size_t Grenze, std::string& Inhalt, TVersion& Version,
    std::string& Meldung)
{
    const int fd = open(Pfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Meldung = "Die Datei „" + Pfad.string() + "“ kann nicht gelesen werden: " + WriteErrorReason(errno) + ".";
        return false;
    }
    struct stat st { };
    // Asked of the open descriptor and not of the path, so type, version and content come from the
    // same file even if the name is replaced meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        Meldung = "„" + Pfad.string() + "“ ist keine gewöhnliche Datei.";
        return false;
    }
    // Taken before the reading: a write that comes later changes the file's time, so this version
    // no longer matches and Einsetzen refuses.
    Version = VersionAus(st);
    if (static_cast<std::size_t>(st.st_size) > Grenze) {
        close(fd);
        Meldung = "Die Datei ist zu groß (" + std::to_string(st.st_size >> 20) + " MB, höchstens "
            + std::to_string(Grenze >> 20) + " MB).";
        return false;
    }
    Inhalt.assign(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t gelesen = 0;
    while (gelesen < Inhalt.size()) {
        const ssize_t n = read(fd, Inhalt.data() + gelesen, Inhalt.size() - gelesen);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        gelesen += static_cast<std::size_t>(n);
    }
    Inhalt.resize(gelesen);
    close(fd);
    return true;
}

bool PrivaterOrdner(const std::filesystem::path& Pfad, std::error_code& Fehler)
{
    Fehler.clear();
    if (Pfad.empty() || std::filesystem::is_directory(Pfad, Fehler))
        return true;
    // Parents first: with a there and a/b/c wanted, b and then c are made, and a keeps its mode.
    // The comparison with Pfad ends the recursion at the root, which is its own parent.
    if (Pfad.has_parent_path() && Pfad.parent_path() != Pfad && !PrivaterOrdner(Pfad.parent_path(), Fehler))
        return false;
    if (mkdir(Pfad.c_str(), 0700) != 0) {
        if (errno == EEXIST && std::filesystem::is_directory(Pfad, Fehler))
            return true; // made by another process meanwhile
        Fehler = std::error_code(errno, std::generic_category());
        return false;
    }
    if (chmod(Pfad.c_str(), 0700) != 0) { // mkdir's mode passed through the umask
        Fehler = std::error_code(errno, std::generic_category());
        return false;
    }
    return true;
}

namespace {

// Ordner (opened as Fd, which this closes) and what is in it, as PrivatMachen; at most Tiefe levels below.
int PrivatMachenIn(int Fd, const std::filesystem::path& Ordner, int Tiefe, std::string& Fehler)
{
    int geaendert = 0;
    // The stream takes over Fd, so closedir below closes it; when this fails, Fd is still ours to
    // close.
    DIR* d = fdopendir(Fd);
    if (d == nullptr) {
        close(Fd);
        return 0;
    }
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st { };
        if (fstatat(dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != geteuid())
            continue;
        // The contents come before the folder's own mode. With Tiefe 0 a folder falls into the
        // branch below and is skipped whole, its mode included, as links are at any depth.
        if (S_ISDIR(st.st_mode) && Tiefe > 0) {
            // O_NOFOLLOW: a folder swapped for a link meanwhile is not entered.
            const int fd = openat(dirfd(d), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0)
                geaendert += PrivatMachenIn(fd, Ordner / name, Tiefe - 1, Fehler);
        } else if (!S_ISREG(st.st_mode)) {
            continue;
        }
        if ((st.st_mode & 077) == 0)
            continue;
        // 07700 keeps the owner's and the special bits: 0644 becomes 0600, 2755 becomes 2700. A
        // failure doesn't stop the walk; Fehler keeps the first one.
        if (fchmodat(dirfd(d), name.c_str(), st.st_mode & 07700, 0) == 0)
            ++geaendert;
        else if (Fehler.empty())
            Fehler = "„" + (Ordner / name).string() + "“: " + WriteErrorReason(errno);
    }
    closedir(d);
    return geaendert;
}

constexpr int PrivatTiefe = 8; // kalender/termine/<collection>/<file> is 3 deep; far more than the program makes

} // namespace

int PrivatMachen(const std::filesystem::path& Ordner, std::string& Fehler)
{
    Fehler.clear();
    struct stat st { };
    if (lstat(Ordner.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return 0; // missing, a link the user set, or not the user's
    const int fd = open(Ordner.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int geaendert = 0;
    if ((st.st_mode & 077) != 0) {
        if (fchmod(fd, st.st_mode & 07700) == 0)
            ++geaendert;
        else
            Fehler = "„" + Ordner.string() + "“: " + WriteErrorReason(errno);
    }
    return geaendert + PrivatMachenIn(fd, Ordner, PrivatTiefe, Fehler);
}

bool Vorbereiten(const std::filesystem::path& Ziel, std::string_view Inhalt, bool Flush, TVorbereitet& Datei,
    std::string& Meldung)
{
    std::filesystem::path ordner = Ziel.parent_path();
    // In the target's own folder, because rename and link can't cross file systems. The name
    // follows the pattern VerwaisteTempDatei takes apart.
    std::string muster = (ordner / ("." + Ziel.filename().string() + "." + std::to_string(getpid()) + ".XXXXXX")).string();
    const int fd = mkstemp(muster.data());
    if (fd < 0) {
        Meldung = ::Meldung(Ziel, errno);
        return false;
    }
    // Takes the error number as a parameter, since close and unlink may change errno before the
    // message is made.
    auto abbrechen = [&](int Fehler) {
        close(fd);
        unlink(muster.c_str());
        Meldung = ::Meldung(Ziel, Fehler);
        return false;
    };
    if (fchmod(fd, 0600) != 0) // the user's appointments: private whatever the umask
        return abbrechen(errno);
    const char* p = Inhalt.data();
    std::size_t rest = Inhalt.size();
    while (rest > 0) {
        const ssize_t n = write(fd, p, rest);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abbrechen(errno);
        }
        p += n;
        rest -= static_cast<std::size_t>(n);
    }
    // Before the rename, or a crash could leave the target's name on content that did not reach
    // the disk.
    if (Flush && fsync(fd) != 0)
        return abbrechen(errno);
    // Some file systems report a failed write at close. abbrechen would close fd a second time, so
    // the cleanup stands here by itself.
    if (close(fd) != 0) {
        const int fehler = errno;
        unlink(muster.c_str());
        Meldung = ::Meldung(Ziel, fehler);
        return false;
    }
    // From here the temporary file is the caller's until Einsetzen, which moves it or tries to
    // delete it.
    Datei = { muster, Ziel };
    return true;
}

void OrdnerEintraegeSichern(const std::filesystem::path& Ordner) { OrdnerSichern(Ordner); }

void DateisystemSichern(const std::filesystem::path& Ordner)
{
    const int fd = open(Ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        syncfs(fd);
        close(fd);
    }
}

bool Einsetzen(const TVorbereitet& Datei, const std::optional<TVersion>& Erwartet, TVersion& Neu, std::string& Meldung,
    bool OrdnerGleichSichern)
{
    auto verwerfen = [&](std::string Text) {
        unlink(Datei.Temp.c_str());
        Meldung = std::move(Text);
        return false;
    };
    if (Erwartet) {
        // A file deleted meanwhile gives nullopt and so differs from the expected version too.
        if (VersionVon(Datei.Ziel) != Erwartet)
            return verwerfen(GeaendertMeldung(Datei.Ziel));
        if (std::rename(Datei.Temp.c_str(), Datei.Ziel.c_str()) != 0)
            return verwerfen(::Meldung(Datei.Ziel, errno));
    } else {
        // link() fails when the name exists: a file made meanwhile is never replaced.
        if (link(Datei.Temp.c_str(), Datei.Ziel.c_str()) != 0) {
            const int fehler = errno;
            return verwerfen(fehler == EEXIST ? GeaendertMeldung(Datei.Ziel) : ::Meldung(Datei.Ziel, fehler));
        }
        unlink(Datei.Temp.c_str());
    }
    if (OrdnerGleichSichern)
        OrdnerSichern(Datei.Ziel.parent_path());
    // Read from the target, for the caller to pass as Erwartet next time; an empty TVersion if it
    // is already gone again.
    const auto v = VersionVon(Datei.Ziel);
    Neu = v ? *v : TVersion {};
    return true;
}

bool AtomarSchreiben(const std::filesystem::path& Ziel, std::string_view Inhalt, const std::optional<TVersion>& Erwartet,
    TVersion& Neu, std::string& Meldung)
{
    TVorbereitet d;
    return Vorbereiten(Ziel, Inhalt, true, d, Meldung) && Einsetzen(d, Erwartet, Neu, Meldung);
}

bool AtomarErsetzen(const std::filesystem::path& Ziel, std::string_view Inhalt, std::string& Meldung)
{
    TVorbereitet d;
    if (!Vorbereiten(Ziel, Inhalt, true, d, Meldung))
        return false;
    // No look at what is there: the last writer wins, and a missing target is fine as well.
    if (std::rename(d.Temp.c_str(), Ziel.c_str()) != 0) {
        Meldung = ::Meldung(Ziel, errno);
        unlink(d.Temp.c_str());
        return false;
    }
    OrdnerSichern(Ziel.parent_path());
    return true;
}

bool Entfernen(const std::filesystem::path& Pfad, const TVersion& Erwartet, std::string& Meldung)
{
    if (VersionVon(Pfad) != Erwartet) {
        Meldung = GeaendertMeldung(Pfad);
        return false;
    }
    if (unlink(Pfad.c_str()) != 0) {
        Meldung = "Die Datei „" + Pfad.string() + "“ konnte nicht gelöscht werden: " + WriteErrorReason(errno) + ".";
        return false;
    }
    OrdnerSichern(Pfad.parent_path());
    return true;
}

std::string GeaendertMeldung(const std::filesystem::path& Pfad)
{
    return "Die Datei „" + Pfad.filename().string()
        + "“ wurde inzwischen von einem anderen Programm geändert; sie wird nicht überschrieben. Bitte neu laden.";
}

