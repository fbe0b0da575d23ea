/*
 * Passes batches from the calling thread to one worker through a single slot, guarded by one mutex
 * and one condition variable. Two counters form the handshake: the caller raises handedOver_ and
 * sleeps until posted_ catches up.
 */
#include "platform/ads/SdkEventPump.h"

#include "platform/engine/Portable.h"

namespace hr {

SdkEventPump::SdkEventPump(MainThreadQueue& queue) : queue_(queue) {
    if (kThreads)
        worker_ = std::thread([this] { run(); });
}

SdkEventPump::~SdkEventPump() {
    if (!kThreads)
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void SdkEventPump::deliver(std::vector<Task> batch) {
    if (batch.empty())
        return;
    if (!kThreads) {
        // No other thread to hand over to: the same tasks, in the same order.
        for (Task& task : batch) queue_.post(std::move(task));
        return;
    }
    std::unique_lock lock(mutex_);
    batch_ = std::move(batch);
    const std::uint64_t ticket = ++handedOver_;
    // Both sides sleep on the same condition variable, so each wake-up notifies all and each side
    // rechecks its own predicate.
    wake_.notify_all();
    wake_.wait(lock, [&] { return posted_ >= ticket; });
}

void SdkEventPump::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || posted_ < handedOver_; });
        // Checked before stopping_, so a batch already handed over is still posted when the pump
        // shuts down.
        if (posted_ < handedOver_) {
            std::vector<Task> batch;
            batch.swap(batch_);
            lock.unlock();
            for (Task& task : batch) queue_.post(std::move(task));
            lock.lock();
            ++posted_;
            wake_.notify_all();
            continue;
        }
        if (stopping_)
            return;
    }
}

}  // namespace hr
