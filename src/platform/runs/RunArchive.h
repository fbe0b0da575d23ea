// The recorded runs in the data folder's runs/: the last runs, and the best
// run of each level, which the level shows as a ghost.
//
// Design: the main thread hands over finished runs and asks for the best ones;
// a writer thread does all the disk work (encoding, the crash-safe write, the
// removal of old files, and reading the best runs when the archive opens). The
// best runs live in memory under a mutex, so a new best is the ghost of the
// very next run even before it reaches the disk. Files that cannot be read,
// or come from another game version, are logged and left alone. A build
// without threads (the web) does the writer's work inline instead.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/runfile/RunFile.h"

namespace hr::runs {

class RunArchive {
public:
    static constexpr std::size_t kKeptRuns = 20;
    static constexpr const char* kFolder = "runs";

    // `folder` is the runs folder itself; `log` is borrowed, may be null, and
    // must outlive the archive (the writer logs to it). Starts reading the best
    // runs at once, on the writer thread.
    RunArchive(std::filesystem::path folder, std::string gameVersion, Log* log,
               std::size_t keep = kKeptRuns);
    ~RunArchive();
    RunArchive(const RunArchive&) = delete;
    RunArchive& operator=(const RunArchive&) = delete;

    // Queues a finished run for the disk and returns at once; it becomes the
    // level's best when its score beats the best so far. Returns whether it did.
    bool store(Recording run);
    // The best run of a level read or stored so far, or null.
    std::shared_ptr<const Recording> best(int level) const;
    // Whether the best runs on disk have been read (until then best() knows
    // only runs stored in this session).
    bool loaded() const;

    // Blocks until every queued run is written and the best runs are read
    // (true), or `timeout` has passed. For tests and tools; the game never waits.
    bool waitIdle(std::chrono::milliseconds timeout) const;

    static std::string bestFileName(int level);
    // Reads and checks one recording file: the run, or why it was refused.
    static DecodeResult readFile(const std::filesystem::path& file, const std::string& gameVersion);

private:
    struct Job {
        std::shared_ptr<const Recording> run;
        bool best = false;
        std::string name;
    };
    void writerLoop();
    void loadBest();
    void write(const Job& job);
    void prune();
    void logError(const std::string& text) const;

    const std::filesystem::path folder_;
    const std::string gameVersion_;
    Log* const log_;
    const std::size_t keep_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    mutable std::condition_variable idle_;
    std::deque<Job> queue_;
    std::map<int, std::shared_ptr<const Recording>> best_;
    bool loaded_ = false;
    bool busy_ = false;
    bool stopping_ = false;
    unsigned sequence_ = 0;
    std::thread writer_;
};

}  // namespace hr::runs
