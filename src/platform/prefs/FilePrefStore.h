// The desktop preference store: the map lives in memory, a background writer
// keeps a file in the data folder up to date.
//
// Design: only the main thread changes the map, always under `mutex_`; the
// writer thread only copies it, also under `mutex_`. So main-thread reads need
// no lock (reads do not race with reads) and only changes lock, briefly. A
// change bumps `generation_`; the writer waits `saveDelay` after the first
// unsaved change, copies the map, serialises and replaces the file outside the
// lock, then records which generation reached the disk. Bursts of changes (a
// purchase writes two keys) so become one write, a steady stream of changes
// still reaches the disk every `saveDelay`, rewriting an unchanged value is no
// change at all, and disk latency never reaches a frame. A failed save is
// logged once and retried every `retryDelay` until it works.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/prefs/PrefStore.h"

namespace hr {

class FilePrefStore final : public PrefStore {
public:
    struct Options {
        // Real time that changes must rest before the writer saves them.
        std::chrono::milliseconds saveDelay{1000};
        // Real time between attempts after a failed save.
        std::chrono::milliseconds retryDelay{5000};
    };

    // Reads `file` now, on the calling thread, and starts the writer. A missing
    // file is a fresh installation: the store starts empty. A file that cannot
    // be read, or not read as a store, is logged as an error and moved aside to
    // "<file>.bad", or "<file>.bad.N" for the first N free when older copies
    // are there (every copy is kept), so that the next save does not destroy
    // what it held; the store then starts empty. `log` is borrowed, may be null, and must
    // outlive the store; the writer thread logs to it too.
    FilePrefStore(std::filesystem::path file, Log* log, Options options);
    FilePrefStore(std::filesystem::path file, Log* log) : FilePrefStore(std::move(file), log, {}) {}
    // Closes: see close().
    ~FilePrefStore() override;
    FilePrefStore(const FilePrefStore&) = delete;
    FilePrefStore& operator=(const FilePrefStore&) = delete;

    // The one-argument reads of PrefStore stay visible beside the overrides.
    using PrefStore::getFloat;
    using PrefStore::getInt;
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    float getFloat(std::string_view key, float defaultValue) const override;
    void setFloat(std::string_view key, float value) override;
    bool hasKey(std::string_view key) const override;
    // Returns at once; the writer saves without waiting for `saveDelay`.
    void flush() override;
    PrefMap snapshot() const override;

    // For the orderly quit: saves what is not saved yet (one attempt), blocking
    // the caller, and stops the writer. Later changes stay in memory only.
    // Idempotent.
    void close();

    // Blocks until every change made before the call, and any flush, is on disk
    // (true), or `timeout` of real time has passed (false), e.g. while saving
    // keeps failing. For tests and tools; the game never waits for the disk.
    bool waitUntilSaved(std::chrono::milliseconds timeout) const;

    const std::filesystem::path& file() const { return file_; }

private:
    void removeStaleTemporaries();
    void load();
    void noteChange();
    void writerLoop();
    template <typename T>
    void set(std::string_view key, T value);
    bool dirtyLocked() const { return savedGeneration_ != generation_; }
    // One save of `map`; logs the first failure of a run of failures and the recovery.
    bool save(const PrefMap& map);
    void moveAside(const std::string& problem);

    const std::filesystem::path file_;
    Log* const log_;
    const Options options_;

    PrefMap map_;  // written by the main thread under mutex_, copied by the writer under mutex_

    mutable std::mutex mutex_;
    std::condition_variable wake_;           // the writer waits on it
    mutable std::condition_variable saved_;  // waitUntilSaved() waits on it
    std::uint64_t generation_ = 0;           // bumped by every change and every flush
    std::uint64_t savedGeneration_ = 0;      // the newest generation on disk
    bool flushRequested_ = false;
    bool stopping_ = false;
    bool writerDone_ = false;
    bool failing_ = false;  // only touched by the writer thread

    std::thread writer_;
};

}  // namespace hr
