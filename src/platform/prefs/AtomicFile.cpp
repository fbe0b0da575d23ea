#include "platform/prefs/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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

FileReadResult readWholeFile(const std::filesystem::path& path) {
    FileReadResult result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

}  // namespace hr
