// The built kalender-cli run as a script runs it: its output, messages and
// exit status, with the surroundings a test gives it.
#pragma once

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

struct TLauf {
    int Status = -1;
    std::string Out, Err;
};

inline std::string ReadFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// Runs kalender-cli with Args; standard output and error go to files that are
// read back after the program ended, or standard output to Stdout. Umgebung
// sets variables for this run only (XDG_DATA_HOME of a test's own store).
inline TLauf Starte(const std::vector<std::string>& Args, const char* Stdout = nullptr,
    const std::vector<std::pair<std::string, std::string>>& Umgebung = {})
{
    const auto dir = std::filesystem::temp_directory_path();
    std::string outName = (dir / "kalender-cli-out-XXXXXX").string();
    std::string errName = (dir / "kalender-cli-err-XXXXXX").string();
    const int out = mkstemp(outName.data());
    const int err = mkstemp(errName.data());
    TLauf lauf;
    if (out < 0 || err < 0)
        return lauf;
    const pid_t pid = fork();
    if (pid == 0) {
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
    int status = 0;
    waitpid(pid, &status, 0);
    close(out);
    close(err);
    lauf.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    lauf.Out = ReadFile(outName);
    lauf.Err = ReadFile(errName);
    std::filesystem::remove(outName);
    std::filesystem::remove(errName);
    return lauf;
}
