// Desktop: a vetted link goes to the system's opener (xdg-open by default),
// started without a shell: posix_spawnp with the link as the one argument, so
// nothing in it (";", "$(...)", quotes) is ever interpreted here. The child's
// stdin and stdout are /dev/null; it is reaped without blocking the frame.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/android/LinkOpener.h"

namespace hr {

class DesktopLinkOpener final : public android::CheckedLinkOpener {
public:
    // command: looked up on PATH unless it holds a "/". The log is borrowed.
    explicit DesktopLinkOpener(Log& log, std::string command = "xdg-open");
    ~DesktopLinkOpener() override;

    // Main thread, once per frame: collects openers that have ended and logs
    // the ones that failed. Never blocks.
    void reapFinished();
    // Blocks until every opener started so far has ended. For tests and for
    // quitting, never within a frame.
    void waitForAll();
    std::size_t running() const { return children_.size(); }

protected:
    bool launch(const std::string& url) override;

private:
    void reportExit(int status);

    std::string command_;
    std::vector<pid_t> children_;
};

}  // namespace hr
