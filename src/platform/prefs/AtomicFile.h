// Whole-file reads and crash-safe whole-file replacement, for small files that
// must never be seen half-written (the preference file).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hr {

struct FileReadResult {
    enum class Status { Ok, Missing, Failed };
    Status status = Status::Failed;
    std::string contents;  // only for Ok
    std::string error;     // only for Failed: what went wrong, for the log
};

FileReadResult readWholeFile(const std::filesystem::path& path);

// Writes `bytes` to a fresh temporary file next to `path`, syncs it, renames it
// over `path` and syncs the directory: after a crash or power cut the file holds
// either the old contents or the new, never a mix. Creates missing parent
// folders. Blocks on disk I/O; call it from a background thread. Returns an
// empty string on success, else the failure for the log; on failure `path` is
// untouched and no temporary file is left behind.
std::string replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace hr
