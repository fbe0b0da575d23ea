// The platform log: plain text lines at two levels, fanned out to sinks.
// Thread-safe: background workers (the preference writer, SDK stand-ins) may
// log directly. Sinks are borrowed, never owned; remove a sink before it dies.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace hr {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view text) = 0;
};

class Log {
public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    void addSink(LogSink* sink);
    void removeSink(LogSink* sink);

private:
    std::mutex mutex_;
    std::vector<LogSink*> sinks_;
};

// Keeps the most recent lines, for tests, --dump-state and scenario `expect
// log`: at most `maxLines` lines and about `maxBytes` of text, the oldest
// going first, so a run of any length holds a bounded amount.
class RecordingSink : public LogSink {
public:
    static constexpr std::size_t kDefaultMaxLines = 10000;
    static constexpr std::size_t kDefaultMaxBytes = 2u << 20;

    RecordingSink() = default;
    RecordingSink(std::size_t maxLines, std::size_t maxBytes)
        : maxLines_(maxLines), maxBytes_(maxBytes) {}

    void write(LogLevel level, std::string_view text) override;
    bool contains(std::string_view text) const;
    std::vector<LogLine> lines() const;
    // Lines that were let go to keep within the bounds.
    std::size_t dropped() const;
    void clear();

private:
    const std::size_t maxLines_ = kDefaultMaxLines;
    const std::size_t maxBytes_ = kDefaultMaxBytes;
    mutable std::mutex mutex_;
    std::deque<LogLine> lines_;
    std::size_t bytes_ = 0;
    std::size_t dropped_ = 0;
};

// Writes "[info] text" / "[error] text" lines to a C stream, each at once.
class StreamSink : public LogSink {
public:
    explicit StreamSink(std::FILE* stream, bool owned = false) : stream_(stream), owned_(owned) {}
    ~StreamSink() override;
    StreamSink(const StreamSink&) = delete;
    StreamSink& operator=(const StreamSink&) = delete;
    void write(LogLevel level, std::string_view text) override;

private:
    std::FILE* stream_;
    bool owned_;
};

// The log file: the same lines as StreamSink, but buffered, so a line costs the
// frame thread no system call. The buffer reaches the file from a thread of
// its own every `flushInterval`, at once after an error line, on flush()
// (the orderly quit) and, once flushOnCrash() is on, when the process dies of
// a crash signal. The file stops growing at `maxBytes`, with one line saying
// so.
class FileLogSink final : public LogSink {
public:
    struct Options {
        std::size_t maxBytes = 8u << 20;
        std::chrono::milliseconds flushInterval{250};
    };

    // Opens `file` afresh, keeping the previous run's log as "<file>.1" (one
    // generation, so a player can still send the log of the run that went
    // wrong). Null with `error` set when the file cannot be opened.
    static std::unique_ptr<FileLogSink> open(const std::filesystem::path& file, Options options,
                                             std::string& error);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;

    void write(LogLevel level, std::string_view text) override;
    // Writes out what is buffered, on the calling thread.
    void flush();
    // Makes this sink the one written out when a crash signal (SIGSEGV,
    // SIGABRT, SIGBUS, SIGFPE, SIGILL) ends the process; the signal then takes
    // its default course. Installs the handlers once per process.
    void flushOnCrash();

private:
    FileLogSink(int fd, Options options);
    void flusherLoop();
    void writeOut(const std::string& bytes);
    static void onCrashSignal(int signal);

    const int fd_;
    const Options options_;
    std::mutex bufferMutex_;
    std::string buffer_;
    std::size_t accepted_ = 0;  // bytes taken for the file so far, buffered or written
    bool capped_ = false;
    std::mutex fileMutex_;  // keeps whole buffers in order on their way to the file
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread flusher_;

    // The one process-wide hook a signal handler can reach; set by flushOnCrash().
    static std::atomic<FileLogSink*> crashSink_;
};

}  // namespace hr
