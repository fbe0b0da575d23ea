/*
 * Collects tasks under a mutex and runs them in swapped-out batches.
 */
#include "platform/engine/MainThreadQueue.h"

namespace hr {

void MainThreadQueue::post(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t MainThreadQueue::drain() {
    std::vector<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    // The mutex is released by now, so a task can call post() without deadlocking.
    for (Task& task : batch) task();
    return batch.size();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace hr
