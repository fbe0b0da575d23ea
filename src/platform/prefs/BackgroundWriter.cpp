#include "platform/prefs/BackgroundWriter.h"

#include <utility>

#include "platform/engine/Portable.h"
#include "platform/prefs/AtomicFile.h"

namespace hr {

BackgroundWriter::BackgroundWriter(std::filesystem::path file, Produce produce, Options options,
                                   Log* log, std::string logPrefix)
    : file_(std::move(file)),
      produce_(std::move(produce)),
      options_(options),
      log_(log),
      logPrefix_(std::move(logPrefix)) {
    if (!kThreads)
        return;
    thread_ = std::thread([this] {
        loop();
        std::lock_guard lock(mutex_);
        done_ = true;
        saved_.notify_all();
    });
}

BackgroundWriter::~BackgroundWriter() {
    close();
}

void BackgroundWriter::changed() {
    std::lock_guard lock(mutex_);
    const bool wasClean = !dirtyLocked();
    ++generation_;
    if (!kThreads && wasClean)
        firstUnsaved_ = std::chrono::steady_clock::now();
    // The writer already knows about unsaved changes unless this is the first.
    if (wasClean || flushRequested_)
        wake_.notify_one();
}

void BackgroundWriter::flush() {
    {
        std::lock_guard lock(mutex_);
        flushRequested_ = true;
        ++generation_;
        wake_.notify_one();
    }
    if (!kThreads)
        saveInline();
}

void BackgroundWriter::pump() {
    if (kThreads || stopping_ || !dirtyLocked())
        return;
    const auto delay = failing_ ? options_.retryDelay : options_.saveDelay;
    if (flushRequested_ || std::chrono::steady_clock::now() - firstUnsaved_ >= delay)
        saveInline();
}

// The writer thread's round, on the owner's thread.
void BackgroundWriter::saveInline() {
    if (!dirtyLocked())
        return;
    flushRequested_ = false;
    const std::uint64_t generation = generation_;
    if (save())
        savedGeneration_ = generation;
    else
        firstUnsaved_ = std::chrono::steady_clock::now();  // the retry waits retryDelay
}

bool BackgroundWriter::close() {
    {
        std::unique_lock lock(mutex_);
        if (!stopping_ && !kThreads) {
            // One attempt, as the writer thread makes when closing.
            lock.unlock();
            saveInline();
            lock.lock();
            stopping_ = true;
            closedClean_ = !dirtyLocked();
        }
        if (!stopping_) {
            stopping_ = true;
            wake_.notify_one();
            lock.unlock();
            thread_.join();
            lock.lock();
            closedClean_ = !dirtyLocked();
        }
        return closedClean_;
    }
}

bool BackgroundWriter::waitUntilSaved(std::chrono::milliseconds timeout) const {
    if (!kThreads)
        return savedGeneration_ >= generation_;  // nothing saves while we would wait
    std::unique_lock lock(mutex_);
    const std::uint64_t target = generation_;
    return saved_.wait_for(lock, timeout, [&] { return savedGeneration_ >= target || done_; }) &&
           savedGeneration_ >= target;
}

void BackgroundWriter::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || dirtyLocked(); });
        if (!stopping_ && !flushRequested_) {
            // Let a burst of changes settle; a flush or close cuts the wait short.
            const auto delay = failing_ ? options_.retryDelay : options_.saveDelay;
            wake_.wait_for(lock, delay, [&] { return stopping_ || flushRequested_; });
        }
        if (!dirtyLocked())
            return;  // only reachable when stopping with nothing to save
        flushRequested_ = false;
        // Noted before the owner's copy is taken: whatever the copy misses is
        // newer than this and keeps the writer dirty.
        const std::uint64_t generation = generation_;

        lock.unlock();
        const bool ok = save();
        lock.lock();

        if (ok)
            savedGeneration_ = generation;
        saved_.notify_all();
        // Closing makes one attempt for what was unsaved when it began; a disk that
        // keeps failing must not hang the quit.
        if (stopping_ && (!ok || !dirtyLocked()))
            return;
    }
}

bool BackgroundWriter::save() {
    std::string error;
    if (beforeFirstSave_) {
        error = beforeFirstSave_();
        if (error.empty())
            beforeFirstSave_ = nullptr;
    }
    if (error.empty())
        error = replaceFileAtomically(file_, produce_());
    // The counts change before the log says so: whoever has read the line
    // must find the failure or the recovery counted.
    if (!error.empty()) {
        const bool firstOfRun = !failing_;
        failing_ = true;
        if (firstOfRun) {
            ++failureRuns_;
            log(true, logPrefix_ + ": could not save: " + error);
        }
        return false;
    }
    if (failing_) {
        failing_ = false;
        ++recoveries_;
        log(false, logPrefix_ + ": saved to " + file_.string() + " again");
    }
    if (afterSave_)
        afterSave_();
    return true;
}

void BackgroundWriter::log(bool error, const std::string& text) const {
    if (!log_)
        return;
    if (error)
        log_->error(text);
    else
        log_->info(text);
}

}  // namespace hr
