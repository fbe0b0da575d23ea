/*
 * Keeps recorded runs in memory and on disk, with one writer thread between the callers and the
 * files. store() decides under mutex_ whether a run is its level's best and queues a job;
 * writerLoop() first loads the best runs from the folder, then passes jobs one at a time to
 * write(), which saves and prunes. The queue, the best runs and the flags are shared under mutex_,
 * which is not held during file access.
 */
#include "platform/runs/RunArchive.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/engine/Portable.h"
#include "platform/prefs/AtomicFile.h"

namespace hr::runs {

namespace {

constexpr const char* kRunPrefix = "run-";
constexpr const char* kBestPrefix = "best-level";

// The prefix test keeps the best-level files out, so prune() neither counts nor removes them.
bool isRunFile(const std::filesystem::path& p) {
    const std::string name = p.filename().string();
    return name.rfind(kRunPrefix, 0) == 0 && p.extension() == kFileExtension;
}

// Sorts by name: the time stamp first, then the session's sequence.
std::string runFileName(unsigned sequence) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    char name[80];
    // Zero padding gives the numbers a fixed width, so text order is number order: 7 ms becomes
    // 007 and sorts before 042. The sequence separates runs stored within the same millisecond.
    std::snprintf(name, sizeof name, "%s%s%03d-%04u%s", kRunPrefix, stamp, static_cast<int>(millis),
                  sequence % 10000, kFileExtension);
    return name;
}

}  // namespace

RunArchive::RunArchive(std::filesystem::path folder, std::string gameVersion, Log* log,
                       std::size_t keep)
    : folder_(std::move(folder)), gameVersion_(std::move(gameVersion)), log_(log), keep_(keep) {
    // Without threads (the web build) the disk work is done on the caller's thread.
    if (!kThreads) {
        loadBest();
        return;
    }
    writer_ = std::thread([this] { writerLoop(); });
}

RunArchive::~RunArchive() {
    if (!kThreads)
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The writer leaves its loop only when the queue is empty, so this waits until the runs still
    // queued are dealt with.
    writer_.join();
}

std::string RunArchive::bestFileName(int level) {
    return kBestPrefix + std::to_string(level) + kFileExtension;
}

DecodeResult RunArchive::readFile(const std::filesystem::path& file,
                                  const std::string& gameVersion) {
    DecodeResult result;
    const FileReadResult read = readWholeFile(file);
    if (read.status == FileReadResult::Status::Missing) {
        result.error = "no such file";
        return result;
    }
    if (read.status != FileReadResult::Status::Ok) {
        result.error = "cannot be read: " + read.error;
        return result;
    }
    result = decode(read.contents);
    // A run from another version is dropped although it decoded, so callers need only test
    // result.run.
    if (result.run && result.run->gameVersion != gameVersion) {
        result.error = "recorded by game version " + result.run->gameVersion +
                       "; this is version " + gameVersion;
        result.run.reset();
    }
    return result;
}

bool RunArchive::store(Recording run) {
    Job job;
    const int level = run.level;
    auto shared = std::make_shared<const Recording>(std::move(run));
    job.run = shared;
    {
        std::lock_guard lock(mutex_);
        auto it = best_.find(level);
        // A tie keeps the earlier run: against a best of 500, a score of 500 is no new best and
        // 501 is. A level without an entry takes any score.
        job.best = it == best_.end() || shared->outcome.score > it->second->outcome.score;
        if (job.best)
            best_[level] = shared;
        job.name = runFileName(sequence_++);
    }
    const bool best = job.best;
    if (!kThreads) {
        write(job);
        return best;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_all();
    return best;
}

std::shared_ptr<const Recording> RunArchive::best(int level) const {
    std::lock_guard lock(mutex_);
    auto it = best_.find(level);
    return it == best_.end() ? nullptr : it->second;
}

bool RunArchive::loaded() const {
    std::lock_guard lock(mutex_);
    return loaded_;
}

bool RunArchive::waitIdle(std::chrono::milliseconds timeout) const {
    if (!kThreads)
        return true;  // everything was done as it was asked for
    std::unique_lock lock(mutex_);
    // busy_ covers the job that has left the queue but is still being written; an empty queue
    // alone would look idle too early.
    return idle_.wait_for(lock, timeout, [this] { return loaded_ && queue_.empty() && !busy_; });
}

void RunArchive::logError(const std::string& text) const {
    if (log_)
        log_->error(text);
}

void RunArchive::writerLoop() {
    loadBest();
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Queued jobs go before stopping_, so a shutdown drains the queue first.
        if (queue_.empty()) {
            if (stopping_)
                return;
            continue;
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        write(job);
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

// Reads the files without the lock and merges the results in one locked step, so best() sees no
// half-finished merge. A folder that cannot be opened gives an empty loop; loaded_ is still set,
// or waitIdle() would run into its timeout.
void RunArchive::loadBest() {
    std::map<int, std::shared_ptr<const Recording>> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kBestPrefix, 0) != 0 || entry.path().extension() != kFileExtension)
            continue;
        DecodeResult r = readFile(entry.path(), gameVersion_);
        if (!r.run) {
            logError("Recorded run " + entry.path().string() + " not used: " + r.error);
            continue;
        }
        // The level comes from the recording, not the file name. A new slot starts null; of two
        // files for one level the higher score wins.
        auto& slot = found[r.run->level];
        if (!slot || r.run->outcome.score > slot->outcome.score)
            slot = std::make_shared<const Recording>(std::move(*r.run));
    }
    std::lock_guard lock(mutex_);
    // A run stored meanwhile is newer; it stays unless the file's is better.
    for (auto& [level, run] : found) {
        auto it = best_.find(level);
        if (it == best_.end() || run->outcome.score > it->second->outcome.score)
            best_[level] = run;
    }
    loaded_ = true;
    idle_.notify_all();
}

// Encodes once and uses the same bytes for both files. A failed run file is logged and stops
// neither the best file nor the pruning.
void RunArchive::write(const Job& job) {
    const std::string bytes = encode(*job.run);
    std::string why = replaceFileAtomically(folder_ / job.name, bytes);
    if (!why.empty())
        logError("Recorded run not saved: " + why);
    if (job.best) {
        why = replaceFileAtomically(folder_ / bestFileName(job.run->level), bytes);
        if (!why.empty())
            logError("Best run not saved: " + why);
    }
    prune();
}

// Keeps the newest runs; the best runs have files of their own and stay.
void RunArchive::prune() {
    std::vector<std::filesystem::path> runs;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
        if (entry.is_regular_file(ec) && isRunFile(entry.path()))
            runs.push_back(entry.path());
    if (runs.size() <= keep_)
        return;
    std::sort(runs.begin(), runs.end());
    // The names sort oldest first. With 23 files and keep_ at 20, i takes 0, 1 and 2, so the three
    // oldest are removed.
    for (std::size_t i = 0; i + keep_ < runs.size(); ++i) {
        std::filesystem::remove(runs[i], ec);
        if (ec)
            logError("Old recorded run " + runs[i].string() + " not removed: " + ec.message());
    }
}

}  // namespace hr::runs
