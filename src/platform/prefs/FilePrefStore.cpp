#include "platform/prefs/FilePrefStore.h"

#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/prefs/AtomicFile.h"

namespace hr {
namespace {

constexpr const char* kLogPrefix = "Preferences";
constexpr const char* kAsideSuffix = ".bad";

void logError(Log* log, const std::string& text) {
    if (log)
        log->error(text);
}

// Key names come from the file: quoted and escaped, and only a few of them,
// so that a hostile file cannot flood the log or write control bytes to it.
std::string describeLeftOut(const std::vector<std::string>& names) {
    constexpr std::size_t kShown = 10;
    constexpr std::size_t kNameBytes = 60;
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) {
        if (i > 0)
            out += ", ";
        out += nlohmann::json(names[i].substr(0, kNameBytes))
                   .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    }
    if (names.size() > kShown)
        out += " and " + std::to_string(names.size() - kShown) + " more";
    return out;
}

}  // namespace

FilePrefStore::FilePrefStore(std::filesystem::path file, Log* log, Options options)
    : file_(std::move(file)), log_(log) {
    load();
    if (!openError_.empty())
        return;
    // A save cut short (the process killed between writing the temporary file
    // and renaming it) leaves its temporary behind; the real file is intact, so
    // the leftovers only take space. Our writer is not running yet.
    removeStaleTemporaries(file_);
    writer_ = std::make_unique<BackgroundWriter>(
        file_,
        [this] {
            PrefMap copy;
            {
                std::lock_guard lock(mutex_);
                copy = map_;
            }
            return copy.toJson();
        },
        options, log_, kLogPrefix);
    if (beforeFirstSave_)
        writer_->setBeforeFirstSave(std::move(beforeFirstSave_));
}

FilePrefStore::~FilePrefStore() {
    close();
}

void FilePrefStore::load() {
    FileReadResult read = readWholeFile(file_);
    switch (read.status) {
        case FileReadResult::Status::Missing:
            return;
        case FileReadResult::Status::Failed:
            openError_ = read.error;
            logError(log_, std::string(kLogPrefix) + ": " + read.error +
                               "; the saved progress is left as it is");
            return;
        case FileReadResult::Status::TooLarge:
            startFresh(read.error);
            return;
        case FileReadResult::Status::Ok:
            break;
    }
    PrefParseResult parsed = PrefMap::fromJson(read.contents);
    if (!parsed.error.empty()) {
        startFresh(file_.string() + " is " + parsed.error);
        return;
    }
    if (!parsed.leftOut.empty())
        keepOriginalBeforeFirstSave(std::move(read.contents), parsed.leftOut);
    map_ = std::move(parsed.map);
}

// Every bad file is kept: a second bad start must not replace the copy the
// first one set aside, which may be the only one holding the player's progress.
void FilePrefStore::startFresh(const std::string& problem) {
    const AsideResult aside = moveAside(file_, kAsideSuffix);
    logError(log_, std::string(kLogPrefix) + ": " + problem +
                       (aside.error.empty() ? "; moved it to " + aside.where.string()
                                            : "; could not move it aside: " + aside.error) +
                       "; starting with empty preferences");
}

// The first save rewrites the file without what was left out; until the
// original is safe beside it, no save may happen.
void FilePrefStore::keepOriginalBeforeFirstSave(std::string original,
                                                const std::vector<std::string>& leftOut) {
    logError(log_, std::string(kLogPrefix) + ": " + file_.string() + ": left out " +
                       std::to_string(leftOut.size()) +
                       " entries of the wrong kind: " + describeLeftOut(leftOut) +
                       "; the file as it was is kept aside before the next save");
    beforeFirstSave_ = [this, original = std::move(original)] {
        const AsideResult aside = keepCopyAside(file_, kAsideSuffix, original);
        if (!aside.error.empty())
            return "cannot keep the file as it was aside: " + aside.error;
        if (log_)
            log_->info(std::string(kLogPrefix) + ": kept the file as it was in " +
                       aside.where.string());
        return std::string();
    };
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
    {
        std::lock_guard lock(mutex_);
        if constexpr (std::is_same_v<T, float>) {
            map_.setFloat(key, value);
        } else {
            map_.setInt(key, value);
        }
    }
    if (writer_)
        writer_->changed();
}

void FilePrefStore::setInt(std::string_view key, std::int32_t value) {
    set(key, value);
}

void FilePrefStore::setFloat(std::string_view key, float value) {
    set(key, value);
}

void FilePrefStore::flush() {
    if (writer_)
        writer_->flush();
}

bool FilePrefStore::close() {
    return writer_ ? writer_->close() : true;
}

bool FilePrefStore::waitUntilSaved(std::chrono::milliseconds timeout) const {
    return writer_ && writer_->waitUntilSaved(timeout);
}

}  // namespace hr
