// Work posted from other threads (SDK callbacks, background workers) to run on
// the main thread. The engine drains it once per frame, before the first-frame
// callbacks, so posted work sees a consistent scene. post() may be called from
// any thread; drain() only from the main thread.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace hr {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    void post(Task task);
    // Runs everything posted before the call, in posting order. Work that the
    // tasks post while running waits for the next drain. Returns the count run.
    std::size_t drain();
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

}  // namespace hr
