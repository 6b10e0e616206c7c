#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "common/atomic_file.h"
#include "common/error_text.h"

namespace plemora {
namespace {

// Every save of a target shares one temporary file, so a save killed half-way leaves that one file behind
// and the next save takes it over: killed saves never pile up. The file is ours only while we hold its lock
// and it is still the file of that name (a finished save renames it away while holding the lock).
int TakeSharedTemp(const std::string& temp) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat opened {
    }, named{};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && ::stat(temp.c_str(), &named) == 0 &&
        opened.st_ino == named.st_ino && opened.st_dev == named.st_dev && ::ftruncate(fd, 0) == 0) {
        return fd;
    }
    ::close(fd);
    return -1;
}

// A temporary file whose save was killed: nobody holds its lock. Removed under the lock, and only while the
// name still is that file.
void RemoveIfAbandoned(const std::string& temp) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened {
    }, named{};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && ::stat(temp.c_str(), &named) == 0 &&
        opened.st_ino == named.st_ino && opened.st_dev == named.st_dev) {
        ::unlink(temp.c_str());
    }
    ::close(fd);
}

}  // namespace

void RemoveAbandonedTemporaries(std::string_view target) {
    namespace fs = std::filesystem;
    const fs::path path(target);
    const std::string shared = path.filename().string() + ".plemora.tmp", own = path.filename().string() + ".plemora-";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path.parent_path().empty() ? "." : path.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name == shared || (name.starts_with(own) && name.ends_with(".tmp")))
            RemoveIfAbandoned(entry.path().string());
    }
}

struct AtomicFileWriter::Platform {
    std::string target, temp;
    int fd = -1;
};

AtomicFileWriter::AtomicFileWriter(std::string_view target) : platform_(std::make_unique<Platform>()) {
    Platform& p = *platform_;
    p.target = std::string(target);
    p.temp = p.target + ".plemora.tmp";
    p.fd = TakeSharedTemp(p.temp);
    if (p.fd < 0) {
        // Another save of the same file is under way: this one gets a file of its own.
        p.temp = p.target + ".plemora-" + std::to_string(std::random_device{}()) + ".tmp";
        p.fd = ::open(p.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (p.fd >= 0) ::flock(p.fd, LOCK_EX);
    }
    if (p.fd >= 0) {
        buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    } else {
        error_ = ErrnoFileReason(errno);
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (platform_->fd < 0) return;
    ::unlink(platform_->temp.c_str());  // still under the lock
    ::close(platform_->fd);
}

bool AtomicFileWriter::IsOpen() const { return platform_->fd >= 0; }

bool AtomicFileWriter::WriteRaw(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(platform_->fd, data, size);
        if (n <= 0) {
            error_ = n < 0 ? ErrnoFileReason(errno) : std::string(kDiskFull);
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (!IsOpen()) return false;
    Flush();
    Platform& p = *platform_;
    // Renamed while still locked: no other save can take the file over between its last byte and the rename.
    const bool ok = !failed_ && ::fsync(p.fd) == 0 && std::rename(p.temp.c_str(), p.target.c_str()) == 0;
    if (!ok) {
        if (error_.empty()) error_ = ErrnoFileReason(errno);
        ::unlink(p.temp.c_str());
    }
    const bool closed = ::close(p.fd) == 0;
    p.fd = -1;
    return ok && closed;
}

}  // namespace plemora
