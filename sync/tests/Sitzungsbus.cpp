/*
 * Starts a real dbus-daemon, and on request gnome-keyring-daemon, as child processes for a test
 * and tears both down again. Starten fills the TSitzungsbus step by step: folder, bus process, the
 * address read from a pipe, then the keyring. An early return drops the half-built object, whose
 * destructor ends what was started and deletes the folder. Geheimnis can be asked once Starten has
 * returned an object, and goes through the address stored there.
 */
#include "Sitzungsbus.h"

#include <array>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The daemon chooses the socket name under /tmp itself, which is why Starten has to read the
// address back.
constexpr char BusKonfiguration[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Inside single quotes the shell interprets nothing; a quote in T closes, escapes and reopens
// them: a'b becomes 'a'\''b'.
std::string Quote(const std::string& T)
{
    std::string q = "'";
    for (const char c : T)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The standard output of a shell command.
std::string Ausgabe(const std::string& Befehl, int* Status = nullptr)
{
    std::string out;
    if (FILE* p = ::popen(Befehl.c_str(), "r")) {
        std::array<char, 4096> puffer {};
        for (std::size_t n; (n = std::fread(puffer.data(), 1, puffer.size(), p)) > 0;)
            out.append(puffer.data(), n);
        const int s = ::pclose(p);
        if (Status)
            *Status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    }
    return out;
}

void Beenden(pid_t& Pid)
{
    if (Pid <= 0)
        return;
    ::kill(Pid, SIGTERM);
    // Up to 100 polls, 50 ms apart, give about 5 s to exit on SIGTERM. A poll that returns Pid has
    // reaped the child, so the waitpid below then gives -1 instead of 0 and no SIGKILL follows.
    for (int i = 0; i < 100 && ::waitpid(Pid, nullptr, WNOHANG) != Pid; ++i)
        std::this_thread::sleep_for(50ms);
    if (::waitpid(Pid, nullptr, WNOHANG) == 0) {
        ::kill(Pid, SIGKILL);
        ::waitpid(Pid, nullptr, 0);
    }
    Pid = -1;
}

} // namespace

std::unique_ptr<TSitzungsbus> TSitzungsbus::Starten(bool MitSchluesselbund, std::string& Meldung)
{
    auto b = std::make_unique<TSitzungsbus>();
    char vorlage[] = "/tmp/kal-bus-XXXXXX";
    if (!::mkdtemp(vorlage)) {
        Meldung = "mkdtemp";
        return nullptr;
    }
    b->Ordner = vorlage;
    std::ofstream(b->Ordner / "bus.conf") << BusKonfiguration;
    int rohr[2];
    if (::pipe(rohr) != 0) {
        Meldung = "pipe";
        return nullptr;
    }
    b->BusPid = ::fork();
    if (b->BusPid == 0) {
        ::close(rohr[0]);
        const int log = ::open((b->Ordner / "bus.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(log, STDERR_FILENO);
        const std::string konf = "--config-file=" + (b->Ordner / "bus.conf").string();
        const std::string fd = "--print-address=" + std::to_string(rohr[1]);
        ::execlp("dbus-daemon", "dbus-daemon", konf.c_str(), "--nofork", fd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(rohr[1]);
    std::string adresse;
    char c = 0;
    // Stops at the newline, since the daemon runs on. If exec fails, the child's exit closes the
    // last write end (the parent's copy is closed above), read returns 0 and adresse stays empty.
    while (::read(rohr[0], &c, 1) == 1 && c != '\n')
        adresse += c;
    ::close(rohr[0]);
    if (adresse.empty()) {
        Meldung = "dbus-daemon gab keine Adresse";
        return nullptr;
    }
    b->Adresse = adresse;
    if (!MitSchluesselbund)
        return b;

    const fs::path heim = b->Ordner / "heim";
    fs::create_directories(heim / "laufzeit");
    fs::permissions(heim / "laufzeit", fs::perms::owner_all);
    if (::pipe(rohr) != 0) {
        Meldung = "pipe";
        return nullptr;
    }
    b->SchluesselbundPid = ::fork();
    if (b->SchluesselbundPid == 0) {
        ::close(rohr[1]);
        ::dup2(rohr[0], STDIN_FILENO);
        const int log = ::open((b->Ordner / "schluesselbund.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", b->Adresse.c_str(), 1);
        ::setenv("HOME", heim.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (heim / "daten").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (heim / "laufzeit").c_str(), 1);
        ::execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--unlock", "--components=secrets", "--foreground",
            static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(rohr[0]);
    const char kennwort[] = "schluesselbund";
    // Without the terminating zero: 14 bytes. Closing the pipe afterwards ends the daemon's input
    // and so the password.
    if (::write(rohr[1], kennwort, sizeof kennwort - 1) < 0) {
        Meldung = "write";
        return nullptr;
    }
    ::close(rohr[1]);
    const std::string frage = "DBUS_SESSION_BUS_ADDRESS=" + Quote(b->Adresse)
        + " dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner "
          "string:org.freedesktop.secrets 2>/dev/null";
    // The name gets an owner once the keyring has registered on the bus; 200 tries 50 ms apart
    // make 10 s, plus the time of the queries.
    for (int i = 0; i < 200; ++i) {
        if (Ausgabe(frage).find("boolean true") != std::string::npos)
            return b;
        std::this_thread::sleep_for(50ms);
    }
    Meldung = "gnome-keyring-daemon kam nicht hoch";
    return nullptr;
}

std::optional<std::string> TSitzungsbus::Geheimnis(const std::string& Dienst, const std::string& Schluessel) const
{
    int status = 0;
    const std::string text = Ausgabe("DBUS_SESSION_BUS_ADDRESS=" + Quote(Adresse) + " secret-tool lookup server "
            + Quote(Dienst) + " user " + Quote(Schluessel) + " 2>/dev/null",
        &status);
    if (status != 0)
        return std::nullopt;
    return text;
}

TSitzungsbus::~TSitzungsbus()
{
    // The keyring goes before the bus it is connected to, and the folder last, as both write their
    // logs there. The error_code overload keeps a failed removal from throwing out of the
    // destructor.
    Beenden(SchluesselbundPid);
    Beenden(BusPid);
    std::error_code ec;
    fs::remove_all(Ordner, ec);
}
