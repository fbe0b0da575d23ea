/*
 * Passes jobs and results between two threads through queued_ and finished_, both guarded by
 * mutex_. submit() appends a job and wakes run(), which pops the oldest, decodes it and stores the
 * result until takeFinished() collects it. The destructor stops and joins the thread.
 */
#include "platform/net/DecodeWorker.h"

#include <algorithm>

#include "platform/engine/Portable.h"

namespace hr {

DecodeWorker::~DecodeWorker() {
    {
        // The flag changes under the lock, so run() cannot miss the wake-up between testing it and
        // falling asleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queued_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void DecodeWorker::submit(std::uint64_t id, std::string bytes) {
    {
        std::lock_guard lock(mutex_);
        queued_.emplace_back(id, std::move(bytes));
        if (kThreads && !thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

bool DecodeWorker::drop(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(queued_.begin(), queued_.end(),
                                 [id](const auto& job) { return job.first == id; });
    // Also the answer for a job run() has already popped; its result still reaches finished_.
    if (it == queued_.end())
        return false;
    queued_.erase(it);
    return true;
}

std::vector<DecodeWorker::Finished> DecodeWorker::takeFinished() {
    std::lock_guard lock(mutex_);
    // Without threads the owner's poll is the worker: a picture costs the frame it arrives in.
    if (!kThreads)
        for (; !queued_.empty(); queued_.pop_front())
            finished_.push_back({queued_.front().first, decodeImage(queued_.front().second)});
    return std::exchange(finished_, {});
}

void DecodeWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (stopping_)
            return;
        // Moved out before pop_front() destroys the element, so decodeImage() can read the bytes
        // without the lock.
        auto [id, bytes] = std::move(queued_.front());
        queued_.pop_front();
        lock.unlock();
        ImageDecodeResult result = decodeImage(bytes);
        lock.lock();
        finished_.push_back({id, std::move(result)});
    }
}

}  // namespace hr
