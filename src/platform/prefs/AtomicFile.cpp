#include "platform/prefs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace hr {
namespace {

std::string describe(const char* what, const std::filesystem::path& path, int err) {
    return std::string(what) + " " + path.string() + ": " + std::generic_category().message(err);
}

// Owns a descriptor so that every early return closes it.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closing can report a delayed write error, so it is checked, not left to ~Fd.
    int release() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string writeTemp(int fd, const std::filesystem::path& tmp, std::string_view bytes) {
    Fd file(fd);
    if (!writeAll(file.get(), bytes))
        return describe("cannot write", tmp, errno);
    if (::fsync(file.get()) != 0)
        return describe("cannot sync", tmp, errno);
    if (file.release() != 0)
        return describe("cannot close", tmp, errno);
    return {};
}

}  // namespace

FileReadResult readWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
    FileReadResult result;
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR: a component of the path is a plain file, so the file is not there either.
        if (errno == ENOENT || errno == ENOTDIR) {
            result.status = FileReadResult::Status::Missing;
        } else {
            result.error = describe("cannot open", path, errno);
        }
        return result;
    }
    Fd file(fd);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) {
        result.error = describe("cannot read", path, errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = "cannot read " + path.string() + ": not a regular file";
        return result;
    }
    const auto tooLarge = [&] {
        result.status = FileReadResult::Status::TooLarge;
        result.error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
        result.contents.clear();
        return result;
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return tooLarge();
    result.contents.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.error = describe("cannot read", path, errno);
            result.contents.clear();
            return result;
        }
        // The file may grow while it is read.
        if (result.contents.size() + static_cast<std::size_t>(n) > maxBytes)
            return tooLarge();
        result.contents.append(chunk, static_cast<std::size_t>(n));
    }
    result.status = FileReadResult::Status::Ok;
    return result;
}

std::string replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return "cannot create folder " + dir.string() + ": " + ec.message();

    // A unique name, so that two writers never share a half-written temp file.
    std::string tmpName = path.string() + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmpName.data());
    if (fd < 0)
        return describe("cannot create a temporary file for", path, errno);
    const std::filesystem::path tmp = tmpName;

    std::string error = writeTemp(fd, tmp, bytes);
    if (error.empty() && ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = describe("cannot replace", path, errno);
    }
    if (!error.empty()) {
        ::unlink(tmp.c_str());
        return error;
    }
    // The rename itself lives in the folder; sync it too, or a power cut may undo it.
    // Failing here is not worth an error: the new contents are already in place.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

void removeStaleTemporaries(const std::filesystem::path& path) {
    std::error_code ec;
    const std::string name = path.filename().string();
    const std::string prefix = name + ".tmp-";
    const std::string legacy = name + ".tmp";
    const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string entryName = entry.path().filename().string();
        if ((entryName.starts_with(prefix) || entryName == legacy) && entry.is_regular_file(ec))
            std::filesystem::remove(entry.path(), ec);
    }
}

namespace {

// Tries "<name><suffix>", "<name><suffix>.1", ... until `claim` does not
// report the name taken (EEXIST).
template <typename Claim>
AsideResult claimFreeName(const std::filesystem::path& path, std::string_view suffix, Claim claim) {
    AsideResult result;
    for (int n = 0; n < 10000; ++n) {
        std::filesystem::path aside = path;
        aside += std::string(suffix) + (n == 0 ? "" : "." + std::to_string(n));
        const int err = claim(aside);
        if (err == EEXIST)
            continue;
        if (err != 0) {
            result.error = std::generic_category().message(err);
        } else {
            result.where = aside;
        }
        return result;
    }
    result.error = "too many copies kept aside already";
    return result;
}

}  // namespace

AsideResult moveAside(const std::filesystem::path& path, std::string_view suffix) {
    return claimFreeName(path, suffix, [&](const std::filesystem::path& aside) {
#if defined(RENAME_NOREPLACE)
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
#endif
        // A file system (or a C library: the web build's) without no-replace
        // renames: check, then rename.
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec)))
            return EEXIST;
        return ::rename(path.c_str(), aside.c_str()) == 0 ? 0 : errno;
    });
}

AsideResult keepCopyAside(const std::filesystem::path& path, std::string_view suffix,
                          std::string_view bytes) {
    return claimFreeName(path, suffix, [&](const std::filesystem::path& aside) {
        const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return errno;
        Fd file(fd);
        if (!writeAll(file.get(), bytes) || ::fsync(file.get()) != 0) {
            const int err = errno;
            ::unlink(aside.c_str());
            return err;
        }
        return 0;
    });
}

}  // namespace hr
