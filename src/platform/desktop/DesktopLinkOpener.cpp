/*
 * Runs the opener command as one child process per link and keeps the process id until the child's
 * end has been collected. launch first clears out finished children and then spawns; reapFinished
 * polls the list, waitForAll blocks on it, and both hand the exit status to reportExit, which logs
 * failures only. children_ has no lock, so these calls belong on one thread.
 */
#include "platform/desktop/DesktopLinkOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace hr {

DesktopLinkOpener::DesktopLinkOpener(Log& log, std::string command)
    : CheckedLinkOpener(log), command_(std::move(command)) {}

DesktopLinkOpener::~DesktopLinkOpener() {
    // Openers still running are left to finish on their own.
    reapFinished();
}

bool DesktopLinkOpener::launch(const std::string& url) {
    reapFinished();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawn takes char* const[]; it does not write through them.
    std::string program = command_;
    std::string argument = url;
    // argv points into the two local strings, which therefore have to live until the spawn call
    // returns; the null ends the list.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, command_.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself rather than setting errno.
    if (error != 0) {
        log().error("Link opener: could not start " + command_ + ": " + std::strerror(error));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void DesktopLinkOpener::reapFinished() {
    std::vector<pid_t> stillRunning;
    for (pid_t pid : children_) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // With WNOHANG, 0 means the child is still running, so its id is kept for the next call.
        if (done == 0) {
            stillRunning.push_back(pid);
        } else if (done == pid) {
            reportExit(status);
        }
        // -1: not our child any more (SIGCHLD ignored elsewhere); forget it.
    }
    children_.swap(stillRunning);
}

void DesktopLinkOpener::waitForAll() {
    for (pid_t pid : children_) {
        int status = 0;
        pid_t done;
        do {
            // A signal can interrupt the blocking wait before the child has ended, so EINTR means
            // wait again.
            done = waitpid(pid, &status, 0);
        } while (done < 0 && errno == EINTR);
        if (done == pid)
            reportExit(status);
    }
    children_.clear();
}

void DesktopLinkOpener::reportExit(int status) {
    // WEXITSTATUS has a meaning only when WIFEXITED holds, so that is tested first.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return;
    const std::string how = WIFEXITED(status)
                                ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                : "was stopped by a signal";
    log().error("Link opener: " + command_ + " " + how);
}

}  // namespace hr
