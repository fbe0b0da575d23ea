#include "platform/engine/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/engine/Portable.h"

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
    bytes_ += text.size();
    while (lines_.size() > maxLines_ || (bytes_ > maxBytes_ && lines_.size() > 1)) {
        bytes_ -= lines_.front().text.size();
        lines_.pop_front();
        ++dropped_;
    }
}

bool RecordingSink::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text == text; });
}

std::vector<LogLine> RecordingSink::lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

std::size_t RecordingSink::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void RecordingSink::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    bytes_ = 0;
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

namespace {

const char* levelTag(LogLevel level) {
    return level == LogLevel::Info ? "[info] " : "[error] ";
}

// write(2) until done; only async-signal-safe calls, for the crash path too.
void writeFully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // a full disk: the log is not worth more than the game
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

std::atomic<FileLogSink*> FileLogSink::crashSink_{nullptr};

std::unique_ptr<FileLogSink> FileLogSink::open(const std::filesystem::path& file, Options options,
                                               std::string& error) {
    std::filesystem::path previous = file;
    previous += ".1";
    std::error_code ec;
    std::filesystem::rename(file, previous, ec);  // no previous log is fine
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<FileLogSink>(new FileLogSink(fd, options));
}

FileLogSink::FileLogSink(int fd, Options options) : fd_(fd), options_(options) {
    // Without threads (the web build) every line is written out at once instead.
    if (kThreads)
        flusher_ = std::thread([this] { flusherLoop(); });
}

FileLogSink::~FileLogSink() {
    FileLogSink* self = this;
    crashSink_.compare_exchange_strong(self, nullptr);
    {
        std::lock_guard lock(bufferMutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (flusher_.joinable())
        flusher_.join();
    flush();
    ::close(fd_);
}

void FileLogSink::write(LogLevel level, std::string_view text) {
    {
        std::lock_guard lock(bufferMutex_);
        if (capped_)
            return;
        const std::size_t size = std::strlen(levelTag(level)) + text.size() + 1;
        if (accepted_ + size > options_.maxBytes) {
            capped_ = true;
            buffer_ += "[error] The log file reached its size limit of " +
                       std::to_string(options_.maxBytes) + " bytes; later lines are left out\n";
            level = LogLevel::Error;  // written out at once, below
        } else {
            accepted_ += size;
            buffer_ += levelTag(level);
            buffer_.append(text);
            buffer_ += '\n';
        }
    }
    if (level == LogLevel::Error || !kThreads)
        flush();
}

void FileLogSink::flush() {
    std::lock_guard fileLock(fileMutex_);
    std::string out;
    {
        std::lock_guard lock(bufferMutex_);
        out.swap(buffer_);
    }
    writeOut(out);
}

void FileLogSink::writeOut(const std::string& bytes) {
    writeFully(fd_, bytes.data(), bytes.size());
}

void FileLogSink::flusherLoop() {
    std::unique_lock lock(bufferMutex_);
    while (!stopping_) {
        wake_.wait_for(lock, options_.flushInterval, [&] { return stopping_; });
        if (buffer_.empty())
            continue;
        lock.unlock();
        flush();
        lock.lock();
    }
}

void FileLogSink::flushOnCrash() {
    crashSink_.store(this);
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = &FileLogSink::onCrashSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
            ::sigaction(sig, &action, nullptr);
        return true;
    }();
    (void)installed;
}

// Best effort. Another thread (the flusher, a writer) holds the buffer's lock
// only for a moment, so the handler waits a little for it; if the crash came
// while this very thread was changing the buffer, the lock never frees and
// the buffer may be mid-change, so nothing is written then.
void FileLogSink::onCrashSignal(int signal) {
    if (FileLogSink* sink = crashSink_.load()) {
        bool locked = sink->bufferMutex_.try_lock();
        for (int tries = 0; !locked && tries < 100; ++tries) {
            const timespec pause{0, 1'000'000};  // 1 ms; nanosleep is async-signal-safe
            ::nanosleep(&pause, nullptr);
            locked = sink->bufferMutex_.try_lock();
        }
        if (locked) {
            writeFully(sink->fd_, sink->buffer_.data(), sink->buffer_.size());
            sink->buffer_.clear();
            sink->bufferMutex_.unlock();
        }
    }
    // The handler was reset to the default: this ends the process as the signal would have.
    ::raise(signal);
}

}  // namespace hr
