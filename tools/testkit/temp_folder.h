// A fresh folder under the system's temporary folder, removed with everything in it.
#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/paths.h"

namespace plemora::testing {

class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / ("plemora-test-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string Path() const { return FromFsPath(path_); }
    // A file with the given bytes; folders along the way are made.
    std::string Write(std::string_view relative, std::string_view bytes = "") const {
        const std::string full = JoinPath(Path(), relative);
        std::filesystem::create_directories(ToFsPath(full).parent_path());
        std::ofstream(ToFsPath(full), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return full;
    }
    std::string Folder(std::string_view relative) const {
        const std::string full = JoinPath(Path(), relative);
        std::filesystem::create_directories(ToFsPath(full));
        return full;
    }

private:
    std::filesystem::path path_;
};

// A path of the build host as the test sees it: under Wine the host's Linux paths are on drive Z:.
inline std::string HostPathForWine(std::string path) {
#ifdef _WIN32
    if (path.empty() || path[0] != '/') return path;
    for (char& c : path) c = c == '/' ? '\\' : c;
    return "Z:" + path;
#else
    return path;
#endif
}

// A file of tests/fixtures, however the test runs.
inline std::string FixturePath(std::string_view relative) {
    return JoinPath(HostPathForWine(PLEMORA_FIXTURES), relative);
}

// A copy of a fixture draft folder, to rewrite freely.
inline std::string CopyFixtureDraft(const TempFolder& into, std::string_view name) {
    const std::string target = JoinPath(into.Path(), name);
    std::filesystem::copy(ToFsPath(FixturePath(JoinPath("drafts", name))), ToFsPath(target),
                          std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ToFsPath(target))) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
    }
    return target;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(ToFsPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace plemora::testing
