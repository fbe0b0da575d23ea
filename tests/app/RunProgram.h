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

// Starts horse-ride with `args` and returns its pid (-1 if it could not be
// started); stdout and stderr go to "<tag>stdout.txt" and "<tag>stderr.txt" in `scratch`.
inline pid_t spawnProgram(const std::vector<std::string>& args,
                          const std::filesystem::path& scratch, const std::string& tag = "") {
    const std::string outFile = (scratch / (tag + "stdout.txt")).string();
    const std::string errFile = (scratch / (tag + "stderr.txt")).string();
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
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, HORSE_RIDE, &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Runs horse-ride with `args` to its end; stdout and stderr go through files in `scratch`.
inline RunResult runProgram(const std::vector<std::string>& args,
                            const std::filesystem::path& scratch) {
    RunResult r;
    const pid_t pid = spawnProgram(args, scratch);
    if (pid < 0)
        return r;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    r.out = readText(scratch / "stdout.txt");
    r.err = readText(scratch / "stderr.txt");
    return r;
}

}  // namespace hr::test
