#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "common/atomic_file.h"

namespace plemora {

struct AtomicFileWriter::Platform {
    std::string target, temp;
    int fd = -1;
};

AtomicFileWriter::AtomicFileWriter(std::string_view target) : platform_(std::make_unique<Platform>()) {
    platform_->target = std::string(target);
    platform_->temp = platform_->target + ".plemora-" + std::to_string(std::random_device{}()) + ".tmp";
    platform_->fd = ::open(platform_->temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (platform_->fd >= 0) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (platform_->fd < 0) return;
    ::close(platform_->fd);
    ::unlink(platform_->temp.c_str());
}

bool AtomicFileWriter::IsOpen() const { return platform_->fd >= 0; }

bool AtomicFileWriter::WriteRaw(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(platform_->fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (!IsOpen()) return false;
    Flush();
    bool ok = !failed_ && ::fsync(platform_->fd) == 0;
    ok = ::close(platform_->fd) == 0 && ok;
    platform_->fd = -1;
    ok = ok && std::rename(platform_->temp.c_str(), platform_->target.c_str()) == 0;
    if (!ok) ::unlink(platform_->temp.c_str());
    return ok;
}

}  // namespace plemora
