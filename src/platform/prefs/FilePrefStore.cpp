#include "platform/prefs/FilePrefStore.h"

#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/prefs/AtomicFile.h"

namespace hr {
namespace {

void logError(Log* log, const std::string& text) {
    if (log)
        log->error(text);
}

void logInfo(Log* log, const std::string& text) {
    if (log)
        log->info(text);
}

}  // namespace

FilePrefStore::FilePrefStore(std::filesystem::path file, Log* log, Options options)
    : file_(std::move(file)), log_(log), options_(options) {
    removeStaleTemporaries();
    load();
    writer_ = std::thread([this] {
        writerLoop();
        std::lock_guard lock(mutex_);
        writerDone_ = true;
        saved_.notify_all();
    });
}

FilePrefStore::~FilePrefStore() {
    close();
}

// A save cut short (the process killed between writing the temporary file
// and renaming it) leaves its temporary behind; the real file is intact, so
// the leftovers only take space. Our writer is not running yet.
void FilePrefStore::removeStaleTemporaries() {
    std::error_code ec;
    const std::string prefix = file_.filename().string() + ".tmp-";
    for (const auto& entry : std::filesystem::directory_iterator(file_.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && entry.is_regular_file(ec))
            std::filesystem::remove(entry.path(), ec);
    }
}

void FilePrefStore::load() {
    FileReadResult read = readWholeFile(file_);
    if (read.status == FileReadResult::Status::Missing)
        return;
    std::string problem = read.error;
    PrefParseResult parsed;
    if (read.status == FileReadResult::Status::Ok) {
        parsed = PrefMap::fromJson(read.contents);
        if (!parsed.error.empty())
            problem = file_.string() + " is " + parsed.error;
    }
    if (!problem.empty()) {
        moveAside(problem);
        return;
    }
    if (parsed.skipped > 0) {
        logError(log_, "Preferences: " + file_.string() + ": left out " +
                           std::to_string(parsed.skipped) + " entries of the wrong kind");
    }
    map_ = std::move(parsed.map);
}

// Every bad file is kept: a second bad start must not replace the copy the
// first one set aside, which may be the only one holding the player's progress.
void FilePrefStore::moveAside(const std::string& problem) {
    std::filesystem::path aside = file_;
    aside += ".bad";
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
        aside = file_;
        aside += ".bad." + std::to_string(n);
    }
    std::filesystem::rename(file_, aside, ec);
    logError(log_, "Preferences: " + problem +
                       (ec ? "; could not move it aside: " + ec.message()
                           : "; moved it to " + aside.string()) +
                       "; starting with empty preferences");
}

std::int32_t FilePrefStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    return map_.findInt(key).value_or(defaultValue);
}

float FilePrefStore::getFloat(std::string_view key, float defaultValue) const {
    return map_.findFloat(key).value_or(defaultValue);
}

bool FilePrefStore::hasKey(std::string_view key) const {
    return map_.contains(key);
}

PrefMap FilePrefStore::snapshot() const {
    return map_;
}

// Checked before locking: the common per-frame rewrite of an unchanged value
// costs one lookup and never touches the lock or the writer.
template <typename T>
void FilePrefStore::set(std::string_view key, T value) {
    if (map_.holds(key, value))
        return;
    std::lock_guard lock(mutex_);
    if constexpr (std::is_same_v<T, float>) {
        map_.setFloat(key, value);
    } else {
        map_.setInt(key, value);
    }
    noteChange();
}

void FilePrefStore::setInt(std::string_view key, std::int32_t value) {
    set(key, value);
}

void FilePrefStore::setFloat(std::string_view key, float value) {
    set(key, value);
}

void FilePrefStore::flush() {
    std::lock_guard lock(mutex_);
    flushRequested_ = true;
    noteChange();
}

// Caller holds mutex_.
void FilePrefStore::noteChange() {
    const bool wasClean = !dirtyLocked();
    ++generation_;
    // The writer already knows about unsaved changes unless this is the first.
    if (wasClean || flushRequested_)
        wake_.notify_one();
}

void FilePrefStore::close() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

bool FilePrefStore::waitUntilSaved(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = generation_;
    return saved_.wait_for(lock, timeout, [&] {
        return savedGeneration_ >= target || writerDone_;
    }) && savedGeneration_ >= target;
}

void FilePrefStore::writerLoop() {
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
        const PrefMap copy = map_;
        const std::uint64_t generation = generation_;

        lock.unlock();
        const bool ok = save(copy);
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

bool FilePrefStore::save(const PrefMap& map) {
    const std::string error = replaceFileAtomically(file_, map.toJson());
    if (!error.empty()) {
        if (!failing_)
            logError(log_, "Preferences: could not save: " + error);
        failing_ = true;
        return false;
    }
    if (failing_)
        logInfo(log_, "Preferences: saved to " + file_.string() + " again");
    failing_ = false;
    return true;
}

}  // namespace hr
