// Keeps one small file up to date from a thread of its own, so that no frame
// ever waits for the disk: the preference store, the leaderboard stand-in and
// anything else that saves whole files while the game runs.
//
// Design: the owner says `changed()` after each change of what it keeps; the
// writer waits `saveDelay` after the first unsaved change, asks the owner for
// the bytes (`produce`, on the writer thread), replaces the file atomically
// (AtomicFile.h), and records which change reached the disk. A burst of
// changes so becomes one write, a steady stream still reaches the disk every
// `saveDelay`, and a flush or close cuts the wait short. A failed save is
// logged once per run of failures and retried every `retryDelay`; the
// recovery is logged too.
//
// `produce` must be safe to call on the writer thread while the owner keeps
// changing things: typically it copies under the owner's own lock. It is
// called after the writer has noted which changes it covers, so a change the
// copy misses is always saved by a later round.
//
// In a build without threads (the web) there is no writer thread: the same
// saves happen on the owner's thread, at once for a flush and the close, and
// from pump() once `saveDelay` has passed since the first unsaved change.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/engine/Log.h"

namespace hr {

class BackgroundWriter {
public:
    struct Options {
        // Real time that changes must rest before the writer saves them.
        std::chrono::milliseconds saveDelay{1000};
        // Real time between attempts after a failed save.
        std::chrono::milliseconds retryDelay{5000};
    };
    // Returns the whole file's new contents.
    using Produce = std::function<std::string()>;
    // Runs on the writer thread before the first save is attempted; returns an
    // empty string, or why the save must not happen (then the save counts as
    // failed and the step is tried again at the next attempt).
    using BeforeFirstSave = std::function<std::string()>;

    // Starts the writer thread. `log` is borrowed, may be null and must outlive
    // the writer; its lines start with `logPrefix` ("Preferences").
    BackgroundWriter(std::filesystem::path file, Produce produce, Options options, Log* log,
                     std::string logPrefix);
    ~BackgroundWriter();  // close()
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Only before the first changed() or flush().
    void setBeforeFirstSave(BeforeFirstSave step) { beforeFirstSave_ = std::move(step); }
    // Runs after each save that reached the file, on the thread that saved
    // (the web build copies its files to the browser's storage then). Only
    // before the first changed() or flush().
    void setAfterSave(std::function<void()> hook) { afterSave_ = std::move(hook); }

    // Without threads: saves what is due; the owner calls it every frame.
    // With the writer thread it does nothing.
    void pump();

    // Main thread, after each change; cheap (a lock, a counter, maybe a wake-up).
    void changed();
    // Asks for a save now, without waiting for `saveDelay`. Returns at once.
    void flush();
    // Saves what is not saved yet (one attempt), blocking the caller, and stops
    // the thread. True when everything changed before it is on disk.
    // Idempotent; later changes are not saved.
    bool close();
    // Blocks until every change made before the call is on disk (true), or
    // `timeout` of real time has passed (false). For tests and tools.
    bool waitUntilSaved(std::chrono::milliseconds timeout) const;

    // Any thread. Whether the last attempt failed, and how many runs of
    // failures and recoveries there have been, for a notice to the player.
    bool failing() const { return failing_.load(); }
    std::uint64_t failureRuns() const { return failureRuns_.load(); }
    std::uint64_t recoveries() const { return recoveries_.load(); }

    const std::filesystem::path& file() const { return file_; }

private:
    void loop();
    bool dirtyLocked() const { return savedGeneration_ != generation_; }
    bool save();
    void saveInline();
    void log(bool error, const std::string& text) const;

    const std::filesystem::path file_;
    const Produce produce_;
    const Options options_;
    Log* const log_;
    const std::string logPrefix_;
    BeforeFirstSave beforeFirstSave_;  // writer thread only, once started
    std::function<void()> afterSave_;
    std::chrono::steady_clock::time_point firstUnsaved_{};  // without threads only

    mutable std::mutex mutex_;
    std::condition_variable wake_;           // the writer waits on it
    mutable std::condition_variable saved_;  // waitUntilSaved() waits on it
    std::uint64_t generation_ = 0;           // bumped by every change and every flush
    std::uint64_t savedGeneration_ = 0;      // the newest generation on disk
    bool flushRequested_ = false;
    bool stopping_ = false;
    bool done_ = false;
    bool closedClean_ = true;

    std::atomic<bool> failing_{false};
    std::atomic<std::uint64_t> failureRuns_{0};
    std::atomic<std::uint64_t> recoveries_{0};

    std::thread thread_;  // last: starts once everything above is set
};

}  // namespace hr
