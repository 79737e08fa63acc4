/*
 * Runs a calendar or feed server as a child process for the tests. Starten makes a temporary
 * folder, picks a loopback port, writes the files the chosen kind needs and keeps the command line
 * in Befehl; Ausfuehren forks, executes it and waits until the port accepts connections. Pid is
 * the state the methods share: positive while there is a child to stop, -1 once it has been
 * reaped, so stopping twice does nothing. Neustarten reuses Befehl, Port and Ordner, so the server
 * comes back with its data under the same address.
 */
#include "CalDavServer.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Binding to port 0 lets the kernel choose an unused port, which getsockname then reports in
// network byte order. Gives 0 when either call fails.
int FreierPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t l = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// An accepted connection is the sign that the server is up; no request is sent, so the probe needs
// no knowledge of the protocol or of TLS.
bool Erreichbar(int Port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(Port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// Makes the parent folders first, because an ofstream does not create them and the collections lie
// several levels deep.
void Schreiben(const fs::path& P, const std::string& T)
{
    fs::create_directories(P.parent_path());
    std::ofstream(P, std::ios::binary) << T;
}

} // namespace

// A kind other than those tested for by name starts Xandikos. On failure s is dropped, and its
// destructor stops a child still running and removes the folder.
std::unique_ptr<TCalDavServer> TCalDavServer::Starten(const std::string& Art, std::string& Meldung)
{
    auto s = std::make_unique<TCalDavServer>();
    s->Art = Art;
    char vorlage[] = "/tmp/kal-caldav-XXXXXX";
    if (!::mkdtemp(vorlage)) {
        Meldung = "mkdtemp";
        return nullptr;
    }
    s->Ordner = vorlage;
    s->Port = FreierPort();
    const std::string port = std::to_string(s->Port);
    s->Adresse = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(s->Port));
    // A reference into the object, not a local list: Neustarten executes the same command line
    // again.
    std::vector<std::string>& argv = s->Befehl;
    if (Art == "fehler") {
        argv = { "/usr/bin/python3", KAL_FEHLSERVER, port };
        s->Kalender = s->Adresse;
    } else if (Art == "abo") {
        argv = { "/usr/bin/python3", KAL_ABOSERVER, port, s->Ordner.string() };
        s->Kalender = s->Adresse;
    } else if (Art == "radicale" || Art == "radicale-tls") {
        s->MitAnmeldung = true;
        const fs::path daten = s->Ordner / "daten";
        // Name and password are the defaults of Benutzer and Passwort in the header; a change
        // there must be made here as well.
        Schreiben(s->Ordner / "benutzer", "anna:geheim\n");
        Schreiben(daten / "collection-root" / "anna" / "termine" / ".Radicale.props",
            R"({"C:supported-calendar-component-set": "VEVENT", "D:displayname": "Termine", )"
            R"("ICAL:calendar-color": "#FF0000FF", "tag": "VCALENDAR"})");
        // A club's calendar that anna may read but not write, with one appointment in it.
        Schreiben(daten / "collection-root" / "verein" / "spiele" / ".Radicale.props",
            R"({"C:supported-calendar-component-set": "VEVENT", "D:displayname": "Spiele", "tag": "VCALENDAR"})");
        Schreiben(daten / "collection-root" / "verein" / "spiele" / "derby.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Verein//DE\r\nBEGIN:VEVENT\r\nUID:derby@verein\r\n"
            "DTSTAMP:20261201T000000Z\r\nDTSTART:20261212T140000Z\r\nDTEND:20261212T160000Z\r\nSUMMARY:Derby\r\n"
            "END:VEVENT\r\nEND:VCALENDAR\r\n");
        // Radicale's rights file: the first section whose user and collection match decides.
        Schreiben(s->Ordner / "rechte",
            "[verein-lesen]\nuser: anna\ncollection: verein/spiele(/.*)?\npermissions: r\n\n"
            "[verein-sehen]\nuser: anna\ncollection: verein\npermissions: R\n\n"
            "[eigene]\nuser: .+\ncollection: {user}(/.*)?\npermissions: RrWw\n\n"
            "[wurzel]\nuser: .+\ncollection:\npermissions: R\n");
        s->NurLesen = s->Adresse.resolved(QUrl(QStringLiteral("/verein/spiele/")));
        // Stays empty without TLS, so the [server] section written below then holds only the hosts
        // line.
        std::string tls;
        if (Art == "radicale-tls") {
            // A self-signed certificate for "localhost", while the tests ask for 127.0.0.1: untrusted and the wrong
            // host.
            const std::string befehl = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost "
                                       "-addext subjectAltName=DNS:localhost -keyout '"
                + (s->Ordner / "schluessel.pem").string() + "' -out '" + (s->Ordner / "zertifikat.pem").string()
                + "' > /dev/null 2>&1";
            if (std::system(befehl.c_str()) != 0) {
                Meldung = "openssl req schlug fehl";
                return nullptr;
            }
            tls = "ssl = True\ncertificate = " + (s->Ordner / "zertifikat.pem").string()
                + "\nkey = " + (s->Ordner / "schluessel.pem").string() + "\n";
            // Must come before Kalender is resolved from Adresse below, so that the calendar's
            // address takes over https.
            s->Adresse.setScheme(QStringLiteral("https"));
        }
        // The text in tls has to follow the hosts line directly: its keys belong to [server], and
        // that section ends where [auth] begins.
        Schreiben(s->Ordner / "config",
            "[server]\nhosts = 127.0.0.1:" + port + "\n" + tls + "[auth]\ntype = htpasswd\nhtpasswd_filename = "
                + (s->Ordner / "benutzer").string() + "\nhtpasswd_encryption = plain\n[storage]\nfilesystem_folder = "
                + daten.string() + "\n[rights]\ntype = from_file\nfile = " + (s->Ordner / "rechte").string()
                + "\n[logging]\nlevel = info\n");
        argv = { "radicale", "--config", (s->Ordner / "config").string() };
        s->Kalender = s->Adresse.resolved(QUrl(QStringLiteral("/anna/termine/")));
    } else {
        argv = { "xandikos", "-d", (s->Ordner / "daten").string(), "-l", "127.0.0.1", "-p", port, "--defaults" };
        s->Kalender = s->Adresse.resolved(QUrl(QStringLiteral("/user/calendars/calendar/")));
    }
    if (!s->Ausfuehren(Meldung))
        return nullptr;
    return s;
}

// Also works after Abschiessen: Pid is then -1 and Anhalten returns at once.
bool TCalDavServer::Neustarten(std::string& Meldung)
{
    Anhalten();
    // Xandikos keeps each calendar in a git repository; killed while writing, it leaves
    // the repository's index.lock behind and answers 500 until an administrator removes it.
    if (Art == "xandikos") {
        std::error_code ec;
        // With the error_code overloads a missing or unreadable folder ends the loop instead of
        // throwing. The locks may only be removed here, between the stop and the new start, when
        // no server process is using the repository.
        for (auto it = fs::recursive_directory_iterator(Ordner / "daten", ec); it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->path().filename() == "index.lock")
                fs::remove(it->path(), ec);
    }
    return Ausfuehren(Meldung);
}

// Used for the first start and for every restart. False leaves the reason in Meldung.
bool TCalDavServer::Ausfuehren(std::string& Meldung)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Opened for appending, so the log survives a restart and Anfragen goes on counting from
        // the earlier runs.
        const int log = ::open((Ordner / "server.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(log, 1);
        ::dup2(log, 2);
        // The pointers lead into the strings of Befehl, which outlive the call; execvp wants a
        // writable array that ends with a null pointer. It returns only on failure, and _exit then
        // skips the atexit handlers inherited from the parent, one of which would delete the
        // test's XDG folder.
        std::vector<char*> a;
        for (std::string& x : Befehl)
            a.push_back(x.data());
        a.push_back(nullptr);
        ::execvp(a[0], a.data());
        ::_exit(127);
    }
    Pid = pid;
    // 400 rounds of 50 ms give the 20 s promised in the header.
    for (int i = 0; i < 400; ++i) {
        if (Erreichbar(Port))
            return true;
        int status = 0;
        // With WNOHANG the call gives 0 while the child runs and its pid once it has ended, for
        // instance after a failed execvp. The child is then reaped, so Pid must be reset: the
        // number may soon belong to another process.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            Pid = -1;
            // The log goes into the message because Starten's failure path deletes the folder that
            // holds it.
            std::ifstream log(Ordner / "server.log");
            std::ostringstream text;
            text << log.rdbuf();
            Meldung = Art + " endete beim Start: " + text.str();
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    // Pid stays set here, as the child is still running and Anhalten has to stop it.
    Meldung = Art + " kam nicht hoch";
    return false;
}

// Counts log lines, each at most once, in the two formats named below. For "PUT" these are lines
// with "PUT request for" or with "PUT / preceded by a quotation mark. A log that cannot be opened
// counts as 0.
int TCalDavServer::Anfragen(const std::string& Methode) const
{
    std::ifstream log(Ordner / "server.log");
    int n = 0;
    for (std::string z; std::getline(log, z);)
        if (z.find(Methode + " request for") != std::string::npos // Radicale
            || z.find("\"" + Methode + " /") != std::string::npos) // Xandikos (aiohttp's access log)
            ++n;
    return n;
}

void TCalDavServer::Abschiessen()
{
    // The guard matters: kill with 0 or -1 would signal the process group or every process the
    // user may signal.
    if (Pid <= 0)
        return;
    ::kill(Pid, SIGKILL);
    ::waitpid(Pid, nullptr, 0);
    Pid = -1;
}

void TCalDavServer::Anhalten()
{
    if (Pid <= 0)
        return;
    ::kill(Pid, SIGTERM);
    // Polls for up to 100 times 50 ms so that a server that ends sooner does not cost the whole 5
    // s.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(Pid, nullptr, WNOHANG) == Pid) {
            Pid = -1;
            return;
        }
        std::this_thread::sleep_for(50ms);
    }
    ::kill(Pid, SIGKILL);
    ::waitpid(Pid, nullptr, 0);
    Pid = -1;
}

// The server is stopped first, so that it writes nothing into the folder while it is removed. With
// KAL_SERVER_BEHALTEN set, to whatever value, the folder stays for inspection; the server is
// stopped all the same.
TCalDavServer::~TCalDavServer()
{
    Anhalten();
    if (std::getenv("KAL_SERVER_BEHALTEN"))
        return;
    std::error_code ec;
    fs::remove_all(Ordner, ec);
}

void EigeneXdgOrdner()
{
    // Static so that the lambda below can use it without a capture, which atexit does not allow.
    // It is built before the handler is registered and is therefore destroyed only after the
    // handler has run.
    static const fs::path ordner = fs::temp_directory_path() / ("kalender-sync-xdg-" + std::to_string(::getpid()));
    for (const auto& [name, unter] : { std::pair { "XDG_STATE_HOME", "state" }, std::pair { "XDG_CONFIG_HOME", "config" },
             std::pair { "XDG_DATA_HOME", "data" } })
        ::setenv(name, (ordner / unter).c_str(), 1);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(ordner, ec);
    });
}
