// kill -9 at twenty random moments of an import of 1,000 events (the
// driver program ImportTreiber): every file left in the folder reads, none
// counts twice, and importing again completes the folder without duplicates.
#include "TerminSpeicher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono;

// posix_spawn does not take over the environment by itself; it is passed in explicitly, and POSIX
// leaves the declaration of environ to the program.
extern char** environ;

namespace {

// Returns as soon as the child is started. argv[0] has to be a path, because posix_spawn does not
// search PATH, and each pid has to go to Warten once, or the child stays behind as a zombie.
pid_t Starten(const std::vector<std::string>& Argumente)
{
    std::vector<char*> argv;
    for (const std::string& a : Argumente)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    // Drops the child's report on standard output; its standard error still reaches the test's
    // output.
    posix_spawn_file_actions_addopen(&aktionen, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawn(&pid, argv[0], &aktionen, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&aktionen);
    return pid;
}

// Days stop at 28, so each month has them, and hours run from 8 to 17 UTC. I = 13 gives
// 20260214T110000Z. The pattern repeats after 420 events, so events 0 and 420 start together and
// differ in UID and title.
std::string Start(int I)
{
    char t[32];
    std::snprintf(t, sizeof t, "2026%02d%02dT%02d0000Z", I % 12 + 1, I % 28 + 1, 8 + I % 10);
    return t;
}

// Gives the raw wait status, not the exit code: 0 means a normal exit with code 0, while a child
// ended by SIGKILL gives a value other than 0.
int Warten(pid_t Pid)
{
    int status = 0;
    waitpid(Pid, &status, 0);
    return status;
}

} // namespace

TEST(Abbruch, KillNeunWaehrendDesImports)
{
    const fs::path ordner = fs::temp_directory_path() / ("termine-abbruch-" + std::to_string(::getpid()));
    fs::remove_all(ordner);
    fs::create_directories(ordner / "termine");
    const fs::path quelle = ordner / "1000.ics";
    {
        // The block closes the stream, so the file is completely written before the first child
        // reads it.
        std::ofstream out(quelle, std::ios::binary);
        out << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n";
        for (int i = 0; i < 1000; ++i)
            out << "BEGIN:VEVENT\r\nUID:ereignis-" << i << "@test\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Termin " << i
                << "\r\nDTSTART:" << Start(i) << "\r\nDURATION:PT1H\r\nEND:VEVENT\r\n";
        out << "END:VCALENDAR\r\n";
    }
    const std::string treiber = KAL_IMPORT_TREIBER;
    const std::string wurzel = (ordner / "termine").string(), index = (ordner / "index").string();
    // How long a whole import takes here, in a folder of its own.
    fs::create_directories(ordner / "probe");
    const auto t0 = steady_clock::now();
    ASSERT_EQ(Warten(Starten({ treiber, (ordner / "probe").string(), (ordner / "probe.index").string(), quelle.string() })), 0);
    const auto dauer = duration_cast<microseconds>(steady_clock::now() - t0);
    // The seed is fixed, but the moments are not the same on each machine, since their range is
    // the import time just measured.
    std::mt19937 zufall(20261216);
    std::uniform_int_distribution<long> moment(0, dauer.count());
    int mittendrin = 0; // kills that left the import unfinished
    for (int versuch = 0; versuch < 20; ++versuch) {
        // Every other try from an empty folder, so that the moments fall into a whole import.
        if (versuch % 2 == 0) {
            fs::remove_all(ordner / "termine");
            fs::remove(ordner / "index");
            fs::create_directories(ordner / "termine");
        }
        const pid_t pid = Starten({ treiber, wurzel, index, quelle.string() });
        // Must come before kill: a pid of 0 or -1 would send the signal to a whole group of
        // processes.
        ASSERT_GT(pid, 0);
        const microseconds wann { moment(zufall) };
        std::this_thread::sleep_for(wann);
        // The child may have finished already. Its pid still belongs to it until Warten collects
        // it, so the signal cannot hit another process.
        kill(pid, SIGKILL);
        Warten(pid);
        // Every file that counts reads.
        int dateien = 0, reste = 0;
        for (const auto& e : fs::recursive_directory_iterator(ordner / "termine")) {
            const std::string name = e.path().filename().string();
            reste += name[0] == '.';
            // The length is tested first, because size() - 4 would wrap around for a shorter name
            // and substr would throw.
            if (name.size() < 4 || name[0] == '.' || name.substr(name.size() - 4) != ".ics")
                continue;
            ++dateien;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            TLesefehler f;
            EXPECT_TRUE(TKalenderDatei::Lesen(text, f)) << "Versuch " << versuch << ": " << e.path() << ": " << f.Grund;
        }
        mittendrin += dateien < 1000 || reste > 0;
        std::printf("kill -9 nach %ld µs: %d Termindateien, %d Reste\n", static_cast<long>(wann.count()), dateien, reste);
    }
    // Guards the test itself: if nearly all kills came after the last file was written, the checks
    // above would show nothing about interrupted imports.
    EXPECT_GE(mittendrin, 5);
    ASSERT_EQ(Warten(Starten({ treiber, wurzel, index, quelle.string() })), 0);
    TTerminSpeicher s({ ordner / "termine", ordner / "index" });
    s.Aktualisieren();
    EXPECT_TRUE(s.Fehler().empty());
    // The temporary files of the killed imports are gone.
    for (const auto& e : fs::recursive_directory_iterator(ordner / "termine"))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    const TAbfrage a = s.Instanzen({ sys_days { year { 2026 } / 1 / 1 }, sys_days { year { 2027 } / 1 / 1 } });
    std::set<std::string> uids;
    for (const TInstanz& i : a.Instanzen)
        uids.insert(i.Uid);
    // Both counts are needed: one duplicate together with one lost event would still give 1000
    // instances, but 999 UIDs.
    EXPECT_EQ(a.Instanzen.size(), 1000u);
    EXPECT_EQ(uids.size(), 1000u);
    EXPECT_EQ(s.Importieren(std::string((std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(quelle))),
                  std::istreambuf_iterator<char>()))
                  .Neu,
        0);
    fs::remove_all(ordner);
}
