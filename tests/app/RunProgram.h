// Runs the built horse-ride as a process and keeps what it said, for the tests
// that only make sense across a real start and exit: exit codes, messages,
// files left in the data folder.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace hr::test {

struct RunResult {
    int exitCode = -1;  // -1: did not exit normally
    std::string out, err;
    std::vector<std::string> errLines() const { return lines(err); }
};

// Runs horse-ride with `args`; stdout and stderr go through files in `scratch`.
inline RunResult runProgram(const std::vector<std::string>& args,
                            const std::filesystem::path& scratch) {
    const std::string outFile = (scratch / "stdout.txt").string();
    const std::string errFile = (scratch / "stderr.txt").string();
    std::vector<std::string> argv{HORSE_RIDE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    RunResult r;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, HORSE_RIDE, &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return r;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    r.out = readText(outFile);
    r.err = readText(errFile);
    return r;
}

}  // namespace hr::test
