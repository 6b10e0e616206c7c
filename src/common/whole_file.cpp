#include "common/whole_file.h"

#include <fstream>

#include "common/paths.h"

namespace plemora {

bool ReadWholeFileInto(std::string_view path, const std::function<char*(size_t size)>& room) {
    // Where a folder opens as a file (POSIX), its size is no size.
    if (IsDirectory(path)) return false;
    std::ifstream in(ToFsPath(path), std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff end = in.tellg();
    if (end < 0) return false;
    const auto size = static_cast<size_t>(end);
    char* into = room(size);
    in.seekg(0);
    return static_cast<bool>(in.read(into, static_cast<std::streamsize>(size)));
}

std::optional<std::string> ReadWholeFile(std::string_view path) {
    std::string bytes;
    if (!ReadWholeFileInto(path, [&bytes](size_t size) {
            bytes.resize(size);
            return bytes.data();
        })) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace plemora
