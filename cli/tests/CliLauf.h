// The built kalender-cli run as a script runs it: its output, messages and
// exit status, with the surroundings a test gives it.
#pragma once

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

struct TLauf {
    int Status = -1;
    std::string Out, Err;
    int Signal = 0; // the signal that ended it, else 0
    long MaxRssKb = 0; // its peak resident memory
};

inline std::string ReadFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// A kalender-cli started and not yet waited for.
struct TImHintergrund {
    pid_t Pid = -1;
    std::string OutName, ErrName;
};

// Starts kalender-cli with Args; standard output and error go to files that
// are read back after the program ended, or standard output to Stdout.
// Umgebung sets variables for this run only (XDG_DATA_HOME of a test's own store).
inline TImHintergrund StarteImHintergrund(const std::vector<std::string>& Args, const char* Stdout = nullptr,
    const std::vector<std::pair<std::string, std::string>>& Umgebung = {})
{
    const auto dir = std::filesystem::temp_directory_path();
    TImHintergrund h { -1, (dir / "kalender-cli-out-XXXXXX").string(), (dir / "kalender-cli-err-XXXXXX").string() };
    const int out = mkstemp(h.OutName.data());
    const int err = mkstemp(h.ErrName.data());
    if (out < 0 || err < 0)
        return h;
    h.Pid = fork();
    if (h.Pid == 0) {
        dup2(Stdout != nullptr ? open(Stdout, O_WRONLY) : out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        dup2(open("/dev/null", O_RDONLY), STDIN_FILENO); // as a script runs it: no terminal to ask
        for (const auto& [name, wert] : Umgebung)
            setenv(name.c_str(), wert.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(KAL_CLI_EXE));
        for (const std::string& a : Args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(KAL_CLI_EXE, argv.data());
        _exit(127);
    }
    close(out);
    close(err);
    return h;
}

// Waits for a run started in the background: its output, messages, exit status and peak memory.
inline TLauf Abwarten(const TImHintergrund& H)
{
    TLauf lauf;
    if (H.Pid < 0)
        return lauf;
    int status = 0;
    struct rusage verbrauch {};
    wait4(H.Pid, &status, 0, &verbrauch);
    lauf.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    lauf.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    lauf.MaxRssKb = verbrauch.ru_maxrss;
    lauf.Out = ReadFile(H.OutName);
    lauf.Err = ReadFile(H.ErrName);
    std::filesystem::remove(H.OutName);
    std::filesystem::remove(H.ErrName);
    return lauf;
}

// Runs kalender-cli with Args and waits for it (StarteImHintergrund, Abwarten).
inline TLauf Starte(const std::vector<std::string>& Args, const char* Stdout = nullptr,
    const std::vector<std::pair<std::string, std::string>>& Umgebung = {})
{
    return Abwarten(StarteImHintergrund(Args, Stdout, Umgebung));
}
