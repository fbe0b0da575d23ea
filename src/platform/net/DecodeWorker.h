// One background thread that decodes downloaded pictures in arrival order, so
// a large picture never costs the frame its decode time. Jobs and results are
// plain data keyed by an id; no caller code ever runs on the worker thread.
// submit(), drop() and takeFinished() are for the owning (main) thread. A
// build without threads decodes the queued jobs in takeFinished() instead.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/ImageDecoder.h"

namespace hr {

class DecodeWorker {
public:
    struct Finished {
        std::uint64_t id;
        ImageDecodeResult result;
    };

    DecodeWorker() = default;
    // Queued jobs are dropped; a decode under way is finished and discarded.
    ~DecodeWorker();
    DecodeWorker(const DecodeWorker&) = delete;
    DecodeWorker& operator=(const DecodeWorker&) = delete;

    // The thread starts with the first job.
    void submit(std::uint64_t id, std::string bytes);
    // Forgets a queued job; true if it had not started (no result will come).
    bool drop(std::uint64_t id);
    std::vector<Finished> takeFinished();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::uint64_t, std::string>> queued_;
    std::vector<Finished> finished_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace hr
