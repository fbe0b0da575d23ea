// Carries SDK events from a stand-in's worker thread into the main-thread
// queue, the way a real SDK's callbacks arrive from its own threads.
//
// Replays must be frame-exact, so the handover is a rendezvous: deliver()
// (main thread, from a stand-in's tick) hands one batch to the worker and
// waits until the worker has posted every task of it, in order. The events of
// a tick are therefore all in the queue when tick() returns, and the engine's
// drain right after runs them in the same frame, in the order they were made.
// The wait lasts as long as a thread wake-up, not a frame. A build without
// threads posts the batch itself, in the same order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/MainThreadQueue.h"

namespace hr {

class SdkEventPump {
public:
    using Task = MainThreadQueue::Task;

    // The queue is borrowed and must outlive the pump.
    explicit SdkEventPump(MainThreadQueue& queue);
    ~SdkEventPump();
    SdkEventPump(const SdkEventPump&) = delete;
    SdkEventPump& operator=(const SdkEventPump&) = delete;

    // Main thread only. Returns once every task of the batch is in the queue.
    void deliver(std::vector<Task> batch);

    std::thread::id workerId() const { return worker_.get_id(); }

private:
    void run();

    MainThreadQueue& queue_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Task> batch_;
    std::uint64_t handedOver_ = 0;  // batches given to the worker
    std::uint64_t posted_ = 0;      // batches the worker has finished posting
    bool stopping_ = false;
    std::thread worker_;  // last: started after the members it uses exist
};

}  // namespace hr
