// The desktop preference store: the map lives in memory, a background writer
// (BackgroundWriter.h) keeps a file in the data folder up to date.
//
// Design: only the main thread changes the map, always under `mutex_`; the
// writer thread only copies it, also under `mutex_`, and serialises the copy
// outside the lock. So main-thread reads need no lock (reads do not race with
// reads) and only changes lock, briefly. Rewriting an unchanged value is no
// change at all, so per-frame rewrites never wake the writer.
//
// Opening is where outside input enters, so it is strict about what it
// accepts and never loses what it cannot use: see the constructor.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <memory>

#include "platform/engine/Log.h"
#include "platform/prefs/BackgroundWriter.h"
#include "platform/prefs/PrefStore.h"

namespace hr {

class FilePrefStore final : public PrefStore {
public:
    using Options = BackgroundWriter::Options;

    // Reads `file` now, on the calling thread, clears the temporaries of saves
    // that were cut short, and starts the writer. `log` is borrowed, may be
    // null, and must outlive the store; the writer thread logs to it too.
    //
    // - A missing file is a fresh installation: the store starts empty.
    // - A file that was read but is not a store (bad JSON, a NUL byte, not an
    //   object), or is larger than kMaxReadBytes, is logged as an error and
    //   moved aside to "<file>.bad", or "<file>.bad.N" for the first N free
    //   (every copy is kept); the store starts empty.
    // - A store with entries it cannot use (a text where a number belongs) is
    //   loaded without them, the keys left out are logged, and before the first
    //   save the file as it was is copied aside the same way.
    // - A file that is there but cannot be read (no permission, a folder or a
    //   FIFO in its place) is no reason to start from zero: openError() says
    //   why, nothing is moved, and the store never writes. The caller should
    //   stop.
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
    // Idempotent. False when something changed was not saved.
    bool close();

    // Blocks until every change made before the call, and any flush, is on disk
    // (true), or `timeout` of real time has passed (false), e.g. while saving
    // keeps failing. For tests and tools; the game never waits for the disk.
    bool waitUntilSaved(std::chrono::milliseconds timeout) const;

    const std::filesystem::path& file() const { return file_; }
    // Empty unless the file is there and cannot be read (see the constructor).
    const std::string& openError() const { return openError_; }
    // The writer's health, for a notice to the player; null when the store
    // never writes (openError()).
    const BackgroundWriter* writer() const { return writer_.get(); }
    BackgroundWriter* writer() { return writer_.get(); }

private:
    void load();
    template <typename T>
    void set(std::string_view key, T value);
    void startFresh(const std::string& problem);
    void keepOriginalBeforeFirstSave(std::string original, const std::vector<std::string>& leftOut);

    const std::filesystem::path file_;
    Log* const log_;

    PrefMap map_;  // written by the main thread under mutex_, copied by the writer under mutex_
    mutable std::mutex mutex_;
    std::string openError_;
    BackgroundWriter::BeforeFirstSave beforeFirstSave_;

    std::unique_ptr<BackgroundWriter> writer_;  // last: its thread reads the rest
};

}  // namespace hr
