// The platform log: plain text lines at two levels, fanned out to sinks.
// Thread-safe: background workers (the preference writer, SDK stand-ins) may
// log directly. Sinks are borrowed, never owned; remove a sink before it dies.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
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

// Keeps every line, for tests, --dump-state and scenario `expect log`.
class RecordingSink : public LogSink {
public:
    void write(LogLevel level, std::string_view text) override;
    bool contains(std::string_view text) const;
    std::vector<LogLine> lines() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

// Writes "[info] text" / "[error] text" lines to a C stream or a file.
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

}  // namespace hr
