#include "common/paths.h"

namespace plemora {

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    // An empty folder gets no separator, otherwise the name would become a path from the root.
    if (!out.empty() && out.back() != kPathSeparator && out.back() != '/') out += kPathSeparator;
    out += name;
    return out;
}

std::filesystem::path ToFsPath(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string FromFsPath(const std::filesystem::path& path) {
    const std::u8string u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

bool IsDirectory(std::string_view path) {
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_directory(ToFsPath(path), ec);
}

bool FileExists(std::string_view path) {
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(ToFsPath(path), ec);
}

std::string FreeFileName(std::string_view stem, std::string_view extension, bool plainFirst) {
    const auto numbered = [&](int k) {
        return std::string(stem) + " (" + std::to_string(k) + ")" + std::string(extension);
    };
    std::string path = plainFirst ? std::string(stem) + std::string(extension) : numbered(2);
    for (int k = plainFirst ? 2 : 3; FileExists(path); ++k) path = numbered(k);
    return path;
}

bool CreateDirectoryTree(std::string_view path) {
    // Fewer than three characters is at most a drive ("C:") or a bare name; nothing to build.
    if (path.size() < 3) return IsDirectory(path);
    std::error_code ec;
    std::filesystem::create_directories(ToFsPath(path), ec);
    // create_directories returns false for a folder that already exists, so this check decides the
    // result.
    return IsDirectory(path);
}

}  // namespace plemora
