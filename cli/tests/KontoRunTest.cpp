// konto, abo and sync as a script runs them: the built kalender-cli against
// a real Radicale (user and password), a real GNOME Keyring on a private
// D-Bus session, and a feed server of the test's own (AboServer.py), each
// started on a free port in a temporary folder and stopped by process id.
// The user's own folders stay untouched: every run has its own XDG folders.
#include "CalDavServer.h"
#include "CliLauf.h"
#include "Sitzungsbus.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <csignal>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void Schreib(const fs::path& P, const std::string& T)
{
    fs::create_directories(P.parent_path());
    std::ofstream(P, std::ios::binary | std::ios::trunc) << T;
}

// Every file under a folder whose bytes contain Text (only those ending in Endung).
std::vector<fs::path> DateienMit(const fs::path& Ordner, const std::string& Text, const std::string& Endung = "")
{
    std::vector<fs::path> treffer;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(Ordner, ec); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file() && it->path().string().ends_with(Endung)
            && it->path().string().find("/.Radicale") == std::string::npos // its cache holds copies of items
            && ReadFile(it->path()).find(Text) != std::string::npos)
            treffer.push_back(it->path());
    return treffer;
}

class Konto : public ::testing::Test {
protected:
    fs::path Ordner;
    std::unique_ptr<TSitzungsbus> Bus;

    void SetUp() override
    {
        Ordner = fs::temp_directory_path()
            / ("kalender-konto-test-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Ordner);
        fs::create_directories(Ordner);
        Schreib(Ordner / "passwort", "geheim\n");
        Schreib(Ordner / "falsch", "falsch\n");
        fs::permissions(Ordner / "passwort", fs::perms::owner_read | fs::perms::owner_write);
        fs::permissions(Ordner / "falsch", fs::perms::owner_read | fs::perms::owner_write);
    }
    void TearDown() override { fs::remove_all(Ordner); }

    void BusStarten(bool MitSchluesselbund)
    {
        std::string m;
        Bus = TSitzungsbus::Starten(MitSchluesselbund, m);
        ASSERT_TRUE(Bus) << m;
    }

    [[nodiscard]] TLauf Cli(const std::vector<std::string>& Args) const
    {
        return Starte(Args, nullptr,
            { { "XDG_CONFIG_HOME", (Ordner / "config").string() }, { "XDG_DATA_HOME", (Ordner / "data").string() },
                { "XDG_STATE_HOME", (Ordner / "state").string() }, { "XDG_CACHE_HOME", (Ordner / "cache").string() },
                { "DBUS_SESSION_BUS_ADDRESS", Bus ? Bus->Adresse : "unix:path=/nonexistent" } });
    }
    [[nodiscard]] fs::path Sammlung(const std::string& Name) const { return Ordner / "data" / "kalender" / "termine" / Name; }
};

// With a keyring: the password goes there and into no file; sync takes it
// from there, fetches, sends and reports a conflict; konto entfernen takes it
// out again and keeps the local copies.
TEST_F(Konto, MitSchluesselbundHinzufuegenSyncEntfernen)
{
    BusStarten(true);
    std::string m;
    const auto server = TCalDavServer::Starten("radicale", m);
    ASSERT_TRUE(server) << m;
    const std::string adresse = server->Adresse.toString().toStdString();
    const std::string name = "anna@127.0.0.1:" + std::to_string(server->Port);

    TLauf l = Cli({ "konto", "hinzufuegen", adresse, "--benutzer", "anna", "--passwort-datei",
        (Ordner / "passwort").string() });
    ASSERT_EQ(l.Status, 0) << l.Err;
    EXPECT_NE(l.Out.find("Konto „" + name + "“ angelegt mit 1 Kalender:\n  Termine → Sammlung „termine“\n"),
        std::string::npos)
        << l.Out;
    EXPECT_NE(l.Out.find("Das Passwort liegt im Schlüsselbund."), std::string::npos) << l.Out;
    EXPECT_EQ(Bus->Geheimnis("Kalender", name), "geheim");
    const std::string ini = ReadFile(Ordner / "config" / "kalender" / "konten.ini");
    EXPECT_NE(ini.find("kalender = termine " + adresse + "anna/termine/"), std::string::npos) << ini;
    fs::remove(Ordner / "passwort");
    EXPECT_EQ(DateienMit(Ordner, "geheim"), std::vector<fs::path> {}) << "the password is in no file";

    // A second account of the same name is refused before anything is asked.
    l = Cli({ "konto", "hinzufuegen", adresse, "--benutzer", "anna" });
    EXPECT_EQ(l.Status, 2);
    EXPECT_NE(l.Err.find("gibt es schon"), std::string::npos) << l.Err;

    // First sync: an appointment made here goes up.
    l = Cli({ "termin", "neu", "14:30 Zahnarzt", "--datum", "18.12.2026", "--sammlung", "termine" });
    ASSERT_EQ(l.Status, 0) << l.Err;
    const std::string uid = l.Out.substr(0, l.Out.find('\n'));
    l = Cli({ "sync" });
    ASSERT_EQ(l.Status, 0) << l.Out << l.Err;
    EXPECT_NE(l.Out.find("termine (" + name + "): 0 geholt, 1 gesendet, 0 hier gelöscht, 0 auf dem Server gelöscht, 0 Konflikte"),
        std::string::npos)
        << l.Out;
    const fs::path aufServer = server->Ordner / "daten" / "collection-root" / "anna" / "termine";
    ASSERT_EQ(DateienMit(aufServer, "Zahnarzt", ".ics").size(), 1u);

    // Changed on both sides: the server's version holds, the own one stays as a marked copy, and one line says so.
    const fs::path serverDatei = DateienMit(aufServer, "Zahnarzt", ".ics").front();
    std::string text = ReadFile(serverDatei);
    text.replace(text.find("SUMMARY:Zahnarzt"), 16, "SUMMARY:Zahnarzt Dr. Berger");
    Schreib(serverDatei, text);
    l = Cli({ "termin", "aendern", uid, "--titel", "Zahnarzt verschoben" });
    ASSERT_EQ(l.Status, 0) << l.Err;
    l = Cli({ "sync", "--json" });
    ASSERT_EQ(l.Status, 0) << l.Out << l.Err;
    const nlohmann::json j = nlohmann::json::parse(l.Out);
    EXPECT_TRUE(j["ok"].get<bool>());
    const nlohmann::json& termine = j["konten"][0]["sammlungen"][0];
    EXPECT_EQ(termine["sammlung"], "termine");
    ASSERT_EQ(termine["konflikte"].size(), 1u) << l.Out;
    EXPECT_NE(termine["konflikte"][0].get<std::string>().find("„Zahnarzt Dr. Berger“ wurde hier und auf dem Server geändert"),
        std::string::npos)
        << l.Out;
    l = Cli({ "termine", "2026-12-18" });
    EXPECT_NE(l.Out.find("Zahnarzt Dr. Berger"), std::string::npos) << l.Out;
    EXPECT_NE(l.Out.find("Konflikt: Zahnarzt verschoben"), std::string::npos) << l.Out;

    l = Cli({ "konto", "liste" });
    EXPECT_EQ(l.Status, 0);
    EXPECT_NE(l.Out.find(name + ": " + adresse + ", Benutzer anna"), std::string::npos) << l.Out;

    l = Cli({ "konto", "entfernen", name });
    ASSERT_EQ(l.Status, 0) << l.Err;
    EXPECT_NE(l.Out.find("die Sammlung „termine“ bleibt als eigene"), std::string::npos) << l.Out;
    EXPECT_EQ(Bus->Geheimnis("Kalender", name), std::nullopt);
    EXPECT_TRUE(fs::exists(Sammlung("termine")));
    EXPECT_EQ(Cli({ "konto", "liste" }).Out.find(name), std::string::npos);
    EXPECT_FALSE(fs::exists(Ordner / "state" / "kalender" / "sync" / "termine.json"));
}

// Two syncs of one account at once (two command lines; the window takes the
// same lock): the second waits for the first and says so, and no item is
// doubled or taken for a conflict. Without the lock the slower run met 412s,
// read the items again in the server's order of lines and kept "Konflikt:"
// copies of most of them, on both sides.
TEST_F(Konto, ZweiSyncsZugleichWartenAufeinander)
{
    BusStarten(false);
    std::string m;
    const auto server = TCalDavServer::Starten("radicale", m);
    ASSERT_TRUE(server) << m;
    const std::string passwort = (Ordner / "passwort").string();
    TLauf l = Cli({ "konto", "hinzufuegen", server->Adresse.toString().toStdString(), "--benutzer", "anna", "--name",
        "Radicale", "--passwort-datei", passwort });
    ASSERT_EQ(l.Status, 0) << l.Err;
    constexpr int Anzahl = 60;
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Zugleich//DE\r\n";
    for (int i = 0; i < Anzahl; ++i)
        ics += "BEGIN:VEVENT\r\nUID:zugleich-" + std::to_string(i) + "\r\nDTSTAMP:20261201T000000Z\r\n"
            + "DTSTART:20261210T090000Z\r\nDTEND:20261210T100000Z\r\nSUMMARY:Termin " + std::to_string(i)
            + "\r\nEND:VEVENT\r\n";
    ics += "END:VCALENDAR\r\n";
    Schreib(Ordner / "viele.ics", ics);
    l = Cli({ "termine", "import", (Ordner / "viele.ics").string(), "--sammlung", "termine" });
    ASSERT_EQ(l.Status, 0) << l.Err;

    const auto umgebung = [&] {
        return std::vector<std::pair<std::string, std::string>> { { "XDG_CONFIG_HOME", (Ordner / "config").string() },
            { "XDG_DATA_HOME", (Ordner / "data").string() }, { "XDG_STATE_HOME", (Ordner / "state").string() },
            { "XDG_CACHE_HOME", (Ordner / "cache").string() }, { "DBUS_SESSION_BUS_ADDRESS", Bus->Adresse } };
    };
    const std::vector<std::string> sync { "sync", "--konto", "Radicale", "--passwort-datei", passwort };
    const TImHintergrund erster = StarteImHintergrund(sync, nullptr, umgebung());
    const TImHintergrund zweiter = StarteImHintergrund(sync, nullptr, umgebung());
    const TLauf a = Abwarten(erster);
    const TLauf b = Abwarten(zweiter);
    EXPECT_EQ(a.Status, 0) << a.Out << a.Err;
    EXPECT_EQ(b.Status, 0) << b.Out << b.Err;
    const std::string alles = a.Out + a.Err + b.Out + b.Err;
    EXPECT_NE(alles.find("wird gerade anderswo abgeglichen (im Fenster oder auf einer anderen Kommandozeile); sync "
                         "wartet darauf"),
        std::string::npos)
        << alles;
    EXPECT_NE(alles.find("0 Konflikte"), std::string::npos) << alles;
    EXPECT_EQ(alles.find("1 Konflikt"), std::string::npos) << alles;
    const fs::path aufServer = server->Ordner / "daten" / "collection-root" / "anna" / "termine";
    EXPECT_EQ(DateienMit(aufServer, "UID:zugleich-", ".ics").size(), static_cast<std::size_t>(Anzahl));
    EXPECT_EQ(DateienMit(Sammlung("termine"), "BEGIN:VEVENT", ".ics").size(), static_cast<std::size_t>(Anzahl));
    EXPECT_TRUE(DateienMit(Sammlung("termine"), "Konflikt").empty());

    // A run that may not wait so long gives up with the message and exit status 1.
    const std::vector<fs::path> sperren = DateienMit(Ordner / "state", "", ".lock");
    ASSERT_EQ(sperren.size(), 1u);
    int rohr[2];
    ASSERT_EQ(::pipe(rohr), 0);
    const pid_t halter = ::fork();
    if (halter == 0) { // another run that holds the account's lock
        const int fd = ::open(sperren[0].c_str(), O_RDWR);
        const char c = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
        (void)!::write(rohr[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char gesperrt = 0;
    ASSERT_EQ(::read(rohr[0], &gesperrt, 1), 1);
    ::close(rohr[0]);
    ::close(rohr[1]);
    ASSERT_EQ(gesperrt, '1');
    auto kurz = umgebung();
    kurz.emplace_back("KALENDER_SYNC_WARTEN", "1");
    l = Starte(sync, nullptr, kurz);
    ::kill(halter, SIGKILL);
    ::waitpid(halter, nullptr, 0);
    EXPECT_EQ(l.Status, 1) << l.Out << l.Err;
    EXPECT_NE(l.Err.find("läuft noch nach 1 s Warten; dieser gibt auf"), std::string::npos) << l.Err;
    EXPECT_EQ(l.Out.find("geholt"), std::string::npos) << "a run that did not go reads as none: " << l.Out;
}

// Without a Secret Service on the bus: the password is not kept, and says so;
// sync without it fails naming the server, with --passwort-datei it works.
// A wrong password and a stopped server each fail with exit status 1 and a
// message naming the server. konto entfernen --lokal-loeschen takes the
// collections with it.
TEST_F(Konto, OhneSchluesselbundUndFehler)
{
    BusStarten(false);
    std::string m;
    const auto server = TCalDavServer::Starten("radicale", m);
    ASSERT_TRUE(server) << m;
    const std::string adresse = server->Adresse.toString().toStdString();
    const std::string host = "127.0.0.1:" + std::to_string(server->Port);

    TLauf l = Cli({ "konto", "hinzufuegen", adresse, "--benutzer", "anna", "--kalender", "Termine", "--kalender",
        "Termine", "--name", "Radicale", "--passwort-datei", (Ordner / "passwort").string() });
    ASSERT_EQ(l.Status, 0) << l.Err;
    EXPECT_NE(l.Out.find("mit 1 Kalender:"), std::string::npos) << l.Out;
    EXPECT_NE(l.Out.find("Das Passwort wurde nicht aufbewahrt (Kein Schlüsselbund (Secret Service) erreichbar: der "
                         "Sitzungsbus des Desktops oder ein Schlüsselbund darauf (etwa GNOME Keyring oder KWallet) "
                         "antwortet nicht)"),
        std::string::npos)
        << l.Out;

    struct TFall {
        std::vector<std::string> Zusatz;
        int Status;
        std::string Meldung; // in standard error
    };
    const std::array<TFall, 3> faelle { {
        { {}, 1, "Konto „Radicale“, Sammlung „termine“: Anmeldung bei „" + host + "“ fehlgeschlagen" },
        { { "--passwort-datei", (Ordner / "falsch").string() }, 1, "Anmeldung bei „" + host + "“ fehlgeschlagen" },
        { { "--passwort-datei", (Ordner / "passwort").string() }, 0, "" },
    } };
    for (const TFall& f : faelle) {
        std::vector<std::string> args { "sync", "--konto", "Radicale" };
        args.insert(args.end(), f.Zusatz.begin(), f.Zusatz.end());
        l = Cli(args);
        EXPECT_EQ(l.Status, f.Status) << l.Out << l.Err;
        if (f.Meldung.empty())
            EXPECT_EQ(l.Err, "");
        else
            EXPECT_NE(l.Err.find(f.Meldung), std::string::npos) << l.Err;
        // A failed run reads as one: no line of counts as if it had gone through.
        if (f.Status != 0) {
            EXPECT_EQ(l.Out.find("geholt"), std::string::npos) << l.Out;
        }
    }
    server->Anhalten();
    l = Cli({ "sync", "--passwort-datei", (Ordner / "passwort").string() });
    EXPECT_EQ(l.Status, 1);
    EXPECT_NE(l.Err.find("Der Server „" + host + "“ ist nicht erreichbar"), std::string::npos) << l.Err;

    l = Cli({ "konto", "entfernen", "Radicale", "--lokal-loeschen" });
    EXPECT_EQ(l.Status, 0) << l.Err;
    EXPECT_FALSE(fs::exists(Sammlung("termine")));
}

// The guard against an emptied folder: after an rm of the collection's files,
// sync deletes nothing on the server, says why and how to go on, and exits
// with 1 without a line of counts; the same again on the next run; with
// --loeschen-erlauben the deletions go through. The help names the option.
TEST_F(Konto, GeleerteSammlungLoeschtNurMitErlaubnis)
{
    BusStarten(false);
    std::string m;
    const auto server = TCalDavServer::Starten("radicale", m);
    ASSERT_TRUE(server) << m;
    const std::string passwort = (Ordner / "passwort").string();
    TLauf l = Cli({ "konto", "hinzufuegen", server->Adresse.toString().toStdString(), "--benutzer", "anna", "--name",
        "Radicale", "--passwort-datei", passwort });
    ASSERT_EQ(l.Status, 0) << l.Err;
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Schutz//DE\r\n";
    for (int i = 0; i < 5; ++i)
        ics += "BEGIN:VEVENT\r\nUID:schutz-" + std::to_string(i) + "\r\nDTSTAMP:20261201T000000Z\r\n"
            + "DTSTART:20261210T090000Z\r\nDTEND:20261210T100000Z\r\nSUMMARY:Termin " + std::to_string(i)
            + "\r\nEND:VEVENT\r\n";
    ics += "END:VCALENDAR\r\n";
    Schreib(Ordner / "fuenf.ics", ics);
    l = Cli({ "termine", "import", (Ordner / "fuenf.ics").string(), "--sammlung", "termine" });
    ASSERT_EQ(l.Status, 0) << l.Err;
    const std::vector<std::string> sync { "sync", "--konto", "Radicale", "--passwort-datei", passwort };
    l = Cli(sync);
    ASSERT_EQ(l.Status, 0) << l.Out << l.Err;
    const fs::path aufServer = server->Ordner / "daten" / "collection-root" / "anna" / "termine";
    ASSERT_EQ(DateienMit(aufServer, "UID:schutz-", ".ics").size(), 5u);
    for (const fs::path& d : DateienMit(Sammlung("termine"), "UID:schutz-", ".ics"))
        fs::remove(d); // a wrong rm

    struct TFall {
        std::vector<std::string> Zusatz;
        int Status;
        std::string Err, Out; // parts of standard error and output; empty Out: no line of counts
        std::size_t AufServer; // items left on the server
    };
    const std::string warum = "kalender-cli: Konto „Radicale“, Sammlung „termine“: „Termine“: hier sind alle 5 Termine "
                              "verschwunden, die der letzte Abgleich kannte; nichts wird gelöscht, auch nicht auf dem "
                              "Server.\nkalender-cli: Wenn das gewollt ist: kalender-cli sync --loeschen-erlauben\n";
    const std::array<TFall, 4> faelle { {
        { {}, 1, warum, "", 5 },
        { { "--json" }, 1, warum, "\"zurueckgehalten_dort\":5", 5 },
        { { "--loeschen-erlauben" }, 0, "", "termine (Radicale): 0 geholt, 0 gesendet, 0 hier gelöscht, 5 auf dem Server gelöscht", 0 },
        { {}, 0, "", "termine (Radicale): 0 geholt, 0 gesendet, 0 hier gelöscht, 0 auf dem Server gelöscht", 0 },
    } };
    for (const TFall& f : faelle) {
        std::vector<std::string> args = sync;
        args.insert(args.end(), f.Zusatz.begin(), f.Zusatz.end());
        SCOPED_TRACE(args.back());
        l = Cli(args);
        EXPECT_EQ(l.Status, f.Status) << l.Out << l.Err;
        if (f.Err.empty())
            EXPECT_EQ(l.Err, "");
        else
            EXPECT_NE(l.Err.find(f.Err), std::string::npos) << l.Err;
        if (f.Out.empty())
            EXPECT_EQ(l.Out.find("geholt"), std::string::npos) << "a held-back run reads as none: " << l.Out;
        else
            EXPECT_NE(l.Out.find(f.Out), std::string::npos) << l.Out;
        EXPECT_EQ(DateienMit(aufServer, "UID:schutz-", ".ics").size(), f.AufServer);
    }
    l = Cli({ "sync", "--help" });
    EXPECT_NE(l.Out.find("  --loeschen-erlauben     auch eine geleerte Seite"), std::string::npos) << l.Out;
}

// A server whose certificate the system does not trust (self-signed, for
// another host name): refused with its fingerprint named; trusted only with
// that fingerprint, which konten.ini keeps for the sync.
TEST_F(Konto, EigenesZertifikatNurMitFingerabdruck)
{
    std::string m;
    const auto server = TCalDavServer::Starten("radicale-tls", m);
    ASSERT_TRUE(server) << m;
    std::string abdruck;
    if (FILE* p = ::popen(("openssl x509 -noout -fingerprint -sha256 -in '" + (server->Ordner / "zertifikat.pem").string()
                              + "'")
                              .c_str(),
            "r")) {
        for (int c; (c = std::fgetc(p)) != EOF;)
            if (std::isxdigit(c))
                abdruck += static_cast<char>(std::tolower(c));
        ::pclose(p);
    }
    abdruck = abdruck.substr(abdruck.size() - 64); // after "sha256 Fingerprint="
    const std::string adresse = server->Adresse.toString().toStdString();
    const std::string pw = (Ordner / "passwort").string();
    TLauf l = Cli({ "konto", "hinzufuegen", adresse, "--benutzer", "anna", "--passwort-datei", pw });
    EXPECT_EQ(l.Status, 1);
    EXPECT_NE(l.Err.find("Dem Zertifikat von „127.0.0.1:" + std::to_string(server->Port) + "“ wird nicht vertraut"),
        std::string::npos)
        << l.Err;
    EXPECT_NE(l.Err.find("der Fingerabdruck (SHA-256) dieses Zertifikats ist " + abdruck), std::string::npos) << l.Err;
    EXPECT_FALSE(fs::exists(Ordner / "config" / "kalender" / "konten.ini"));

    l = Cli({ "konto", "hinzufuegen", adresse, "--benutzer", "anna", "--passwort-datei", pw, "--fingerabdruck",
        std::string(64, '0') });
    EXPECT_EQ(l.Status, 1) << l.Out;
    l = Cli({ "konto", "hinzufuegen", adresse, "--benutzer", "anna", "--passwort-datei", pw, "--fingerabdruck", abdruck });
    ASSERT_EQ(l.Status, 0) << l.Err;
    EXPECT_NE(ReadFile(Ordner / "config" / "kalender" / "konten.ini").find("fingerabdruck = " + abdruck),
        std::string::npos);
    l = Cli({ "sync", "--passwort-datei", pw });
    EXPECT_EQ(l.Status, 0) << l.Err;
}

// A damaged konten.ini (edited by hand, cut off): what is good is used, the
// damage named with its line; the next change keeps the damaged file beside.
TEST_F(Konto, BeschaedigteKontendatei)
{
    const fs::path ini = Ordner / "config" / "kalender" / "konten.ini";
    const std::string kaputt = "[konto Gut]\nadresse = https://gut.example.org/\nbenutzer = anna\n"
                               "kalender = gut https://gut.example.org/anna/gut/\n\n[konto Halb]\nadresse = https://halb.ex";
    Schreib(ini, kaputt);
    TLauf l = Cli({ "konto", "liste" });
    EXPECT_EQ(l.Status, 0);
    EXPECT_NE(l.Out.find("Gut: https://gut.example.org/, Benutzer anna"), std::string::npos) << l.Out;
    EXPECT_EQ(l.Out.find("Halb"), std::string::npos) << l.Out;
    EXPECT_NE(l.Err.find("kalender-cli: Warnung: Die Kontendatei „" + ini.string() + "“ ist beschädigt (Zeile 6:"),
        std::string::npos)
        << l.Err;
    l = Cli({ "konto", "entfernen", "Gut" });
    EXPECT_EQ(l.Status, 0) << l.Err;
    EXPECT_NE(l.Err.find("liegt jetzt als „" + ini.string() + ".defekt“ daneben"), std::string::npos) << l.Err;
    EXPECT_EQ(ReadFile(fs::path(ini) += ".defekt"), kaputt);
    EXPECT_EQ(Cli({ "konto", "liste" }).Err, "");
}

// Bad input ends with status 2 and one German line, before anything is written.
TEST_F(Konto, FalscheEingabe)
{
    std::string m;
    const auto server = TCalDavServer::Starten("radicale", m);
    ASSERT_TRUE(server) << m;
    const std::string adresse = server->Adresse.toString().toStdString();
    const std::string pw = (Ordner / "passwort").string();
    struct TFall {
        std::vector<std::string> Args;
        const char* Meldung;
    };
    const std::array<TFall, 11> faelle { {
        { { "konto", "hinzufuegen", adresse }, "braucht --benutzer NAME" },
        { { "konto", "hinzufuegen", "ftp://example.org/", "--benutzer", "a" }, "keine Adresse eines Servers" },
        { { "konto", "hinzufuegen", "http://example.org/", "--benutzer", "a" }, "unverschlüsselt" },
        { { "konto", "hinzufuegen", "https://a:geheim@example.org/", "--benutzer", "a" }, "enthält ein Passwort" },
        { { "konto", "hinzufuegen", adresse, "--benutzer", "anna", "--passwort-datei", pw, "--kalender", "Urlaub" },
            "den Kalender „Urlaub“ hat das Konto nicht (da sind: „Termine“)" },
        { { "konto", "hinzufuegen", adresse, "--benutzer", "a", "--passwort-datei", (Ordner / "fehlt").string() },
            "kann nicht gelesen werden" },
        { { "konto", "hinzufuegen", adresse, "--benutzer", "a", "--fingerabdruck", "ab:cd" }, "kein SHA-256-Fingerabdruck" },
        { { "konto", "entfernen", "Niemand" }, "kein Konto „Niemand“" },
        { { "sync", "--konto", "Niemand" }, "kein Konto „Niemand“" },
        { { "abo", "hinzufuegen", "ftp://example.org/f.ics" }, "keine Adresse eines Kalenders" },
        { { "abo", "entfernen", "Niemand" }, "kein Abonnement „Niemand“" },
    } };
    for (const TFall& f : faelle) {
        const TLauf l = Cli(f.Args);
        EXPECT_EQ(l.Status, 2) << f.Args[1] << " " << f.Meldung << ": " << l.Err;
        EXPECT_NE(l.Err.find(f.Meldung), std::string::npos) << l.Err;
        EXPECT_EQ(std::count(l.Err.begin(), l.Err.end(), '\n'), 1) << l.Err;
    }
    EXPECT_FALSE(fs::exists(Ordner / "config" / "kalender" / "konten.ini"));
    EXPECT_FALSE(fs::exists(Ordner / "data" / "kalender" / "termine" / "termine"));
}

// A subscription: fetched into a read-only collection, then asked with
// If-None-Match (a 304 changes nothing), then a changed feed brings one new,
// one changed and one removed event; removed with its collection.
TEST_F(Konto, Abonnement)
{
    std::string m;
    const auto server = TCalDavServer::Starten("abo", m);
    ASSERT_TRUE(server) << m;
    const fs::path feed = server->Ordner / "ferien.ics";
    const auto kalender = [](const std::string& Ereignisse) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Schule//DE\r\nX-WR-CALNAME:Ferien NRW\r\n" + Ereignisse
            + "END:VCALENDAR\r\n";
    };
    const auto ereignis = [](const std::string& Uid, const std::string& Titel, const std::string& Tag) {
        return "BEGIN:VEVENT\r\nUID:" + Uid + "\r\nDTSTAMP:20261201T000000Z\r\nDTSTART;VALUE=DATE:" + Tag
            + "\r\nSUMMARY:" + Titel + "\r\nEND:VEVENT\r\n";
    };
    Schreib(feed,
        kalender(ereignis("herbst", "Herbstferien", "20261012") + ereignis("weihnacht", "Weihnachtsferien", "20261223")
            + ereignis("ostern", "Osterferien", "20270329")));
    const std::string url = server->Adresse.toString().toStdString() + "ferien.ics";

    TLauf l = Cli({ "abo", "hinzufuegen", url });
    ASSERT_EQ(l.Status, 0) << l.Err;
    EXPECT_EQ(l.Out, "Abonnement „Ferien NRW“ in der Sammlung „ferien-nrw“ (nur zu lesen): 3 Termine.\n");
    EXPECT_TRUE(fs::exists(Sammlung("ferien-nrw") / "nur-lesen"));
    l = Cli({ "termine", "2026-10-01", "2027-12-31", "--sammlung", "Ferien NRW" });
    EXPECT_EQ(std::count(l.Out.begin(), l.Out.end(), '\n'), 3) << l.Out;
    l = Cli({ "termin", "neu", "Eigene Ferien", "--sammlung", "ferien-nrw" });
    EXPECT_EQ(l.Status, 1);
    EXPECT_NE(l.Err.find("ist ein Abonnement und nur zu lesen"), std::string::npos) << l.Err;

    const fs::path log = server->Ordner / "anfragen.log";
    const std::string vorher = ReadFile(log);
    l = Cli({ "sync" });
    ASSERT_EQ(l.Status, 0) << l.Err;
    EXPECT_EQ(l.Out, "ferien-nrw (Abonnement „Ferien NRW“): unverändert\n");
    EXPECT_EQ(ReadFile(log).substr(vorher.size()), "GET /ferien.ics 304\n");

    Schreib(feed,
        kalender(ereignis("herbst", "Herbstferien (verlängert)", "20261012")
            + ereignis("weihnacht", "Weihnachtsferien", "20261223") + ereignis("sommer", "Sommerferien", "20270701")));
    l = Cli({ "sync" });
    ASSERT_EQ(l.Status, 0) << l.Err;
    EXPECT_EQ(l.Out, "ferien-nrw (Abonnement „Ferien NRW“): 1 neu, 1 geändert, 1 gelöscht\n");
    l = Cli({ "termine", "2026-10-01", "2027-12-31", "--sammlung", "ferien-nrw" });
    EXPECT_NE(l.Out.find("Herbstferien (verlängert)"), std::string::npos) << l.Out;
    EXPECT_NE(l.Out.find("Sommerferien"), std::string::npos) << l.Out;
    EXPECT_EQ(l.Out.find("Osterferien"), std::string::npos) << l.Out;

    l = Cli({ "abo", "liste" });
    EXPECT_EQ(l.Out, "Ferien NRW: " + url + " → Sammlung „ferien-nrw“\n");
    l = Cli({ "abo", "entfernen", "Ferien NRW" });
    EXPECT_EQ(l.Status, 0) << l.Err;
    EXPECT_FALSE(fs::exists(Sammlung("ferien-nrw")));
    EXPECT_EQ(Cli({ "abo", "liste" }).Out, "Keine Abonnements (kalender-cli abo hinzufuegen URL).\n");
}

// A hostile server and a hostile feed (FehlServer.py) that send without end:
// each run stops at the cap of its answer, with a German message and exit
// status 1, and its memory stays within a small multiple of that cap (peak
// resident memory of the process; without a read limit an endless answer
// was buffered at network speed: gigabytes, then std::bad_alloc).
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's shadow memory and quarantine triple a process's
// resident memory (the feed's run: 195 MB under it); an unbounded answer
// still ends in gigabytes.
constexpr long SpeicherFaktor = 3;
#else
constexpr long SpeicherFaktor = 1;
#endif

TEST_F(Konto, EndloseAntwortenBleibenBegrenzt)
{
    BusStarten(false);
    std::string m;
    const auto server = TCalDavServer::Starten("fehler", m);
    ASSERT_TRUE(server) << m;
    const std::string adresse = server->Adresse.toString().toStdString();
    Schreib(Ordner / "config" / "kalender" / "konten.ini",
        "[konto Feind]\nadresse = " + adresse + "\nbenutzer = anna\nkalender = termine " + adresse + "endlos/\n");
    TLauf l = Cli({ "termin", "neu", "14:30 Zahnarzt", "--datum", "18.12.2026", "--sammlung", "termine" });
    ASSERT_EQ(l.Status, 0) << l.Err;
    struct TFall {
        std::vector<std::string> Args;
        std::string Meldung;
        long MaxRssMb; // the cap (256 MB of a server's answer, 20 MB of a feed) twice over, and 100 MB for the program
    };
    const std::array<TFall, 2> faelle { {
        { { "sync", "--passwort-datei", (Ordner / "passwort").string() }, "ist größer als 256 MB; sie wird nicht weiter gelesen", 612 },
        { { "abo", "hinzufuegen", adresse + "endlos.ics", "--name", "Endlos" }, "ist größer als 20 MB; sie wird nicht weiter gelesen", 140 },
    } };
    for (const TFall& f : faelle) {
        l = Cli(f.Args);
        EXPECT_EQ(l.Status, 1) << f.Args[0] << ": " << l.Out << l.Err;
        EXPECT_EQ(l.Signal, 0) << f.Args[0];
        EXPECT_NE(l.Err.find(f.Meldung), std::string::npos) << l.Err;
        EXPECT_LT(l.MaxRssKb, f.MaxRssMb * 1024 * SpeicherFaktor) << f.Args[0];
        std::cout << "[ Speicher ] " << f.Args[0] << ": höchstens " << l.MaxRssKb / 1024 << " MB belegt\n";
    }
    EXPECT_EQ(Cli({ "abo", "liste" }).Out, "Keine Abonnements (kalender-cli abo hinzufuegen URL).\n");
    EXPECT_NE(Cli({ "termine", "18.12.2026" }).Out.find("Zahnarzt"), std::string::npos);
}

// A calendar deleted on the server: the first sync says so with what to do
// (status 1); the runs after it show one line on standard output and fail
// no more; the collection's appointments stay.
TEST_F(Konto, GeloeschterKalenderEinmalGemeldet)
{
    BusStarten(false);
    std::string m;
    const auto server = TCalDavServer::Starten("fehler", m);
    ASSERT_TRUE(server) << m;
    const std::string adresse = server->Adresse.toString().toStdString();
    Schreib(Ordner / "config" / "kalender" / "konten.ini",
        "[konto Weg]\nadresse = " + adresse + "\nbenutzer = anna\nkalender = termine " + adresse + "geloescht/\n");
    TLauf l = Cli({ "termin", "neu", "14:30 Zahnarzt", "--datum", "18.12.2026", "--sammlung", "termine" });
    ASSERT_EQ(l.Status, 0) << l.Err;
    const std::string spaeter
        = "termine (Weg): nicht abgeglichen, der Kalender ist auf dem Server gelöscht (schon gemeldet); die Termine bleiben hier\n";
    struct TLaufFall {
        int Status;
        const char* Err; // a part of standard error; empty: nothing there
        std::string Out;
    };
    const std::array<TLaufFall, 3> laeufe { {
        { 1, "gibt es auf dem Server nicht mehr (HTTP 404; dort gelöscht oder umbenannt). Die Termine der Sammlung „termine“ bleiben hier", "" },
        { 0, "", spaeter },
        { 0, "", spaeter },
    } };
    for (const TLaufFall& f : laeufe) {
        l = Cli({ "sync", "--passwort-datei", (Ordner / "passwort").string() });
        EXPECT_EQ(l.Status, f.Status) << l.Out << l.Err;
        EXPECT_EQ(l.Out, f.Out);
        if (*f.Err == '\0')
            EXPECT_EQ(l.Err, "");
        else
            EXPECT_NE(l.Err.find(f.Err), std::string::npos) << l.Err;
        EXPECT_NE(Cli({ "termine", "18.12.2026" }).Out.find("Zahnarzt"), std::string::npos);
    }
}

// A feed whose texts carry terminal control sequences (a window title
// ESC]0;…BEL, a screen wipe ESC[2J) and a line break in the place that would
// print a fake line: the text output shows them as visible escapes, never
// raw; --json keeps them exact; messages on standard error too.
TEST_F(Konto, SteuerzeichenSichtbarJsonGenau)
{
    BusStarten(false);
    std::string m;
    const auto server = TCalDavServer::Starten("fehler", m);
    ASSERT_TRUE(server) << m;
    TLauf l = Cli({ "abo", "hinzufuegen", server->Adresse.toString().toStdString() + "escape.ics", "--name", "Steuer" });
    ASSERT_EQ(l.Status, 0) << l.Err;
    l = Cli({ "termine", "10.12.2026" });
    EXPECT_EQ(l.Status, 0) << l.Err;
    EXPECT_EQ(l.Out, "Do 10.12.2026 10:00–11:00 Titel\\x1b]0;gekapert\\x07 und\\x1b[2J weg (Ort\\nFr 11.12.2026 "
                     "ganztägig Gefälscht)\n");
    l = Cli({ "termin", "zeigen", "esc-1" });
    EXPECT_EQ(l.Status, 0) << l.Err;
    EXPECT_EQ(l.Out.find('\x1b'), std::string::npos) << l.Out;
    EXPECT_NE(l.Out.find("Titel\\x1b]0;gekapert\\x07"), std::string::npos) << l.Out;
    l = Cli({ "termine", "10.12.2026", "--json" });
    const nlohmann::json j = nlohmann::json::parse(l.Out);
    ASSERT_EQ(j.size(), 1u) << l.Out;
    EXPECT_EQ(j[0]["titel"], "Titel\x1b]0;gekapert\x07 und\x1b[2J weg");
    EXPECT_EQ(j[0]["ort"], "Ort\nFr 11.12.2026 ganztägig Gefälscht");
    l = Cli({ "termin", "zeigen", "esc\x1b[2J\r-2" });
    EXPECT_EQ(l.Status, 2);
    EXPECT_EQ(l.Err, "kalender-cli: kein Termin mit der UID „esc\\x1b[2J\\r-2“\n");
}

// Private by default, under the common umask 022: every folder the programs
// make is 0700 and every file they write 0600 (appointments, index,
// accounts, sync state, lock), as the folders of the desktop's own
// conventions ask; a password file others may read is used with a warning.
TEST_F(Konto, PrivatWasAuchImmerDieUmask)
{
    BusStarten(false);
    std::string m;
    const auto server = TCalDavServer::Starten("radicale", m);
    ASSERT_TRUE(server) << m;
    const mode_t vorher = ::umask(022);
    fs::permissions(Ordner / "passwort", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
            | fs::perms::others_read);
    TLauf l = Cli({ "konto", "hinzufuegen", server->Adresse.toString().toStdString(), "--benutzer", "anna", "--name",
        "Radicale", "--passwort-datei", (Ordner / "passwort").string() });
    EXPECT_EQ(l.Status, 0) << l.Err;
    EXPECT_EQ(l.Err, "kalender-cli: Warnung: die Passwortdatei „" + (Ordner / "passwort").string()
            + "“ können auch andere lesen (Rechte 0644); besser chmod 600 " + (Ordner / "passwort").string() + "\n");
    l = Cli({ "termin", "neu", "14:30 Zahnarzt", "--datum", "18.12.2026", "--sammlung", "termine" });
    EXPECT_EQ(l.Status, 0) << l.Err;
    fs::permissions(Ordner / "passwort", fs::perms::owner_read | fs::perms::owner_write);
    l = Cli({ "sync", "--passwort-datei", (Ordner / "passwort").string() });
    EXPECT_EQ(l.Status, 0) << l.Out << l.Err;
    EXPECT_EQ(l.Err, "");
    ::umask(vorher);

    int ordner = 0, dateien = 0;
    for (const char* wurzel : { "config", "data", "state", "cache" }) {
        std::error_code ec;
        if (fs::exists(Ordner / wurzel)) {
            ++ordner;
            EXPECT_EQ(fs::status(Ordner / wurzel).permissions() & fs::perms::all, fs::perms::owner_all) << wurzel;
        }
        for (auto it = fs::recursive_directory_iterator(Ordner / wurzel, ec); it != fs::recursive_directory_iterator();
             ++it) {
            const fs::perms p = it->symlink_status().permissions() & fs::perms::all;
            if (it->is_directory()) {
                ++ordner;
                EXPECT_EQ(p, fs::perms::owner_all) << it->path();
            } else {
                ++dateien;
                EXPECT_EQ(p, fs::perms::owner_read | fs::perms::owner_write) << it->path();
            }
        }
    }
    EXPECT_GE(ordner, 10); // config/kalender, data/kalender/termine/termine, state/kalender/sync, …
    EXPECT_GE(dateien, 5); // konten.ini, the appointment, displayname, the status, the lock
}

// A calendar named with 300 letters: the account is added, its folder's
// name is bounded (the name kept whole as its display name), the status is
// written and a later edit goes up without a conflict copy. A feed called
// "Persönlich" in a fresh store leaves the default collection's folder free,
// so a new appointment without --sammlung still has its writable place.
TEST_F(Konto, LangeNamenUndDerPlatzDerStandardsammlung)
{
    BusStarten(false);
    std::string m;
    const auto server = TCalDavServer::Starten("radicale", m);
    ASSERT_TRUE(server) << m;
    const auto feeds = TCalDavServer::Starten("fehler", m);
    ASSERT_TRUE(feeds) << m;

    TLauf l = Cli({ "abo", "hinzufuegen", feeds->Adresse.toString().toStdString() + "escape.ics", "--name",
        "Persönlich" });
    ASSERT_EQ(l.Status, 0) << l.Err;
    EXPECT_NE(l.Out.find("in der Sammlung „persoenlich-2“ (nur zu lesen)"), std::string::npos) << l.Out;
    l = Cli({ "termin", "neu", "14:30 Zahnarzt", "--datum", "18.12.2026" });
    EXPECT_EQ(l.Status, 0) << l.Err;
    EXPECT_TRUE(fs::exists(Sammlung("persoenlich")));

    const std::string lang(300, 'x');
    Schreib(server->Ordner / "daten" / "collection-root" / "anna" / "termine" / ".Radicale.props",
        R"({"C:supported-calendar-component-set": "VEVENT", "D:displayname": ")" + lang + R"(", "tag": "VCALENDAR"})");
    const std::string passwort = (Ordner / "passwort").string();
    l = Cli({ "konto", "hinzufuegen", server->Adresse.toString().toStdString(), "--benutzer", "anna", "--name",
        "Radicale", "--passwort-datei", passwort });
    ASSERT_EQ(l.Status, 0) << l.Err;
    const std::string ordner(48, 'x');
    EXPECT_NE(l.Out.find(lang + " → Sammlung „" + ordner + "“"), std::string::npos) << l.Out;
    EXPECT_EQ(ReadFile(Sammlung(ordner) / "displayname"), lang + "\n");
    l = Cli({ "termin", "neu", "9 Uhr Elternabend", "--datum", "19.12.2026", "--sammlung", ordner });
    ASSERT_EQ(l.Status, 0) << l.Err;
    const std::string uid = l.Out.substr(0, l.Out.find('\n'));
    for (int lauf = 0; lauf < 2; ++lauf) {
        l = Cli({ "sync", "--konto", "Radicale", "--passwort-datei", passwort });
        EXPECT_EQ(l.Status, 0) << l.Out << l.Err;
        EXPECT_EQ(l.Err, "") << "no note: the status was written";
        EXPECT_NE(l.Out.find(", 0 Konflikte"), std::string::npos) << l.Out;
        ASSERT_EQ(Cli({ "termin", "aendern", uid, "--titel", "Elternabend " + std::to_string(lauf) }).Status, 0);
    }
    EXPECT_TRUE(DateienMit(Sammlung(ordner), "Konflikt").empty());
    EXPECT_EQ(DateienMit(server->Ordner / "daten" / "collection-root" / "anna" / "termine", "Elternabend", ".ics").size(),
        1u);
}

// A feed that reuses the UID of the user's own appointment, in a folder
// that sorts first: the look-up by UID, the edit and an import of a newer
// version act on the user's own appointment, never on the feed's copy.
TEST_F(Konto, AboUeberdecktKeinenEigenenTermin)
{
    BusStarten(false);
    std::string m;
    const auto feeds = TCalDavServer::Starten("fehler", m);
    ASSERT_TRUE(feeds) << m;
    const auto eigen = [](const std::string& Titel, int Sequence) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\nBEGIN:VEVENT\r\nUID:esc-1\r\n"
               "DTSTAMP:20261201T000000Z\r\nSEQUENCE:"
            + std::to_string(Sequence) + "\r\nDTSTART:20261210T090000Z\r\nDTEND:20261210T100000Z\r\nSUMMARY:" + Titel
            + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    Schreib(Ordner / "eigen.ics", eigen("Mein Termin", 0));
    TLauf l = Cli({ "termine", "import", (Ordner / "eigen.ics").string(), "--sammlung", "Persönlich" });
    ASSERT_EQ(l.Status, 0) << l.Err;
    l = Cli({ "abo", "hinzufuegen", feeds->Adresse.toString().toStdString() + "escape.ics", "--name", "Aaa" });
    ASSERT_EQ(l.Status, 0) << l.Err;
    ASSERT_EQ(DateienMit(Sammlung("aaa"), "UID:esc-1").size(), 1u);

    l = Cli({ "termin", "zeigen", "esc-1" });
    EXPECT_EQ(l.Status, 0) << l.Err;
    EXPECT_NE(l.Out.find("Mein Termin"), std::string::npos) << l.Out;
    EXPECT_NE(l.Out.find("Sammlung: persoenlich"), std::string::npos) << l.Out;
    l = Cli({ "termin", "aendern", "esc-1", "--titel", "Mein Termin, verlegt" });
    EXPECT_EQ(l.Status, 0) << l.Err;
    EXPECT_EQ(DateienMit(Sammlung("persoenlich"), "verlegt").size(), 1u);
    EXPECT_EQ(DateienMit(Sammlung("aaa"), "Mein Termin").size(), 0u) << "the feed's copy untouched";

    Schreib(Ordner / "eigen.ics", eigen("Mein Termin neu", 5)); // a newer version from elsewhere
    l = Cli({ "termine", "import", (Ordner / "eigen.ics").string(), "--sammlung", "Persönlich" });
    EXPECT_EQ(l.Status, 0) << l.Err;
    EXPECT_EQ(l.Out, "0 neu, 1 geändert, 0 unverändert, 0 nicht lesbar\n");
    EXPECT_EQ(DateienMit(Sammlung("persoenlich"), "Mein Termin neu").size(), 1u);
}

} // namespace
