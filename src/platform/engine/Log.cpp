#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace hr {

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    for (LogSink* sink : sinks_) sink->write(level, text);
}

void Log::addSink(LogSink* sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(sink);
}

void Log::removeSink(LogSink* sink) {
    std::lock_guard lock(mutex_);
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

void RecordingSink::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

bool RecordingSink::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text == text; });
}

std::vector<LogLine> RecordingSink::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void RecordingSink::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

StreamSink::~StreamSink() {
    if (owned_ && stream_)
        std::fclose(stream_);
}

void StreamSink::write(LogLevel level, std::string_view text) {
    if (!stream_)
        return;
    std::fprintf(stream_, "[%s] %.*s\n", level == LogLevel::Info ? "info" : "error",
                 static_cast<int>(text.size()), text.data());
    std::fflush(stream_);
}

}  // namespace hr
