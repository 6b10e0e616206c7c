#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/file_facts.h"

namespace plemora {

std::optional<std::chrono::system_clock::time_point> FileCreationTime(std::string_view path) {
    using namespace std::chrono;
    const std::string name(path);
    // The birth time where the C library and the file system keep one; else the last write, which a file
    // written once and then left alone has from its making on.
#ifdef STATX_BTIME
    struct statx times {};
    if (statx(AT_FDCWD, name.c_str(), 0, STATX_BTIME | STATX_MTIME, &times) == 0) {
        const statx_timestamp& at = (times.stx_mask & STATX_BTIME) ? times.stx_btime : times.stx_mtime;
        return system_clock::time_point(
            duration_cast<system_clock::duration>(seconds(at.tv_sec) + nanoseconds(at.tv_nsec)));
    }
#endif
    struct stat facts {};
    if (::stat(name.c_str(), &facts) != 0) return std::nullopt;
    return system_clock::time_point(
        duration_cast<system_clock::duration>(seconds(facts.st_mtim.tv_sec) + nanoseconds(facts.st_mtim.tv_nsec)));
}

std::optional<uint64_t> FileSizeOf(std::string_view path) {
    struct stat facts {};
    if (::stat(std::string(path).c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(facts.st_size);
}

bool OpensWithoutWriters(std::string_view path) {
    const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace plemora
