#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/error_text.h"
#include "common/file_tail.h"

namespace plemora {

bool WriteFileFrom(std::string_view path, uint64_t offset, std::string_view bytes, std::string* error) {
    const int fd = ::open(std::string(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(offset)) == 0;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok && error) *error = ErrnoFileReason(errno);
    if (fd >= 0) ::close(fd);
    return ok;
}

}  // namespace plemora
