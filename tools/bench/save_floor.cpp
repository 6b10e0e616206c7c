// The durable-save floor for bench/draft_rewrite: what any tool that saves a file safely must do at least.
//   save-floor SOURCE TARGET   reads SOURCE, writes it to TARGET.tmp beside TARGET, flushes that to the disk and
//                              renames it over TARGET
// Through one small buffer: memory that a whole file would take costs a fault per page to touch, and the floor
// is the least that a save costs.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

char buffer[256 * 1024];

bool WriteAll(int fd, const char* from, size_t size) {
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, from + done, size - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: save-floor SOURCE TARGET\n");
        return 2;
    }
    const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    const std::string temp = std::string(argv[2]) + ".tmp";
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0) return 1;
    ssize_t n = 0;
    while ((n = ::read(in, buffer, sizeof buffer)) > 0) {
        if (!WriteAll(out, buffer, static_cast<size_t>(n))) return 1;
    }
    if (n < 0 || ::fsync(out) != 0 || ::close(out) != 0) return 1;
    ::close(in);
    return std::rename(temp.c_str(), argv[2]) == 0 ? 0 : 1;
}
