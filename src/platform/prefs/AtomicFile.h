// Whole-file reads and crash-safe whole-file replacement, for small files that
// must never be seen half-written (the preference file, the leaderboard), and
// the housekeeping around them: leftovers of killed saves, copies kept aside.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hr {

struct FileReadResult {
    // Failed: the file is there but cannot be read (no permission, a folder, a
    // FIFO or a device in its place, an I/O error). TooLarge: a regular file
    // longer than the cap, left unread.
    enum class Status { Ok, Missing, Failed, TooLarge };
    Status status = Status::Failed;
    std::string contents;  // only for Ok
    std::string error;     // for Failed and TooLarge: what went wrong, for the log
};

// Far above any file this game writes (the preference file is under 2 KB),
// far below what would hurt to hold in memory.
inline constexpr std::size_t kMaxReadBytes = 16u << 20;

// Reads a regular file (symbolic links followed) of at most `maxBytes`. Never
// blocks on a FIFO and never reads a device, so a strange file in the data
// folder cannot hang the start or fill the memory.
FileReadResult readWholeFile(const std::filesystem::path& path,
                             std::size_t maxBytes = kMaxReadBytes);

// Writes `bytes` to a fresh temporary file next to `path`, syncs it, renames it
// over `path` and syncs the directory: after a crash or power cut the file holds
// either the old contents or the new, never a mix. Creates missing parent
// folders. Blocks on disk I/O; call it from a background thread. Returns an
// empty string on success, else the failure for the log; on failure `path` is
// untouched and no temporary file is left behind.
std::string replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Removes what killed saves of `path` left behind ("<name>.tmp-*", and the
// fixed "<name>.tmp" older versions used). Only while no writer of `path` runs.
void removeStaleTemporaries(const std::filesystem::path& path);

// A name next to `path` for a copy kept aside: "<name><suffix>", else
// "<name><suffix>.N" for the first N free, so that no earlier copy is replaced.
struct AsideResult {
    std::filesystem::path where;  // where the file went (on success)
    std::string error;            // empty on success
};
// Moves `path` itself aside (the original, whatever kind of file it is).
AsideResult moveAside(const std::filesystem::path& path, std::string_view suffix);
// Writes `bytes` to a fresh file aside, synced; `path` stays as it is.
AsideResult keepCopyAside(const std::filesystem::path& path, std::string_view suffix,
                          std::string_view bytes);

}  // namespace hr
