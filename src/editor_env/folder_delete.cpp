#include "editor_env/folder_delete.h"

#include <filesystem>

#include "common/paths.h"

namespace plemora {
namespace {

namespace fs = std::filesystem;

void DeleteTree(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = FromFsPath(it->path());
        std::error_code kind;
        if (IsLink(entry)) {
            RemoveLink(entry);
        } else if (it->is_directory(kind)) {
            DeleteTree(it->path());
        } else {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
    std::error_code ignored;
    fs::remove(folder, ignored);  // fails harmlessly while something in it stayed
}

}  // namespace

bool IsProtectedFolderPath(std::string_view path) {
    while (!path.empty() && path.front() == ' ') path.remove_prefix(1);
    if (path.empty()) return true;
    const fs::path p = ToFsPath(path);
    if (!p.has_relative_path()) return true;  // "/", "D:", "D:\"
    // "D:\.." and the like still name a root.
    std::error_code ec;
    const fs::path absolute = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return !ec && !absolute.has_relative_path();
}

void DeleteFolderTree(std::string_view path) {
    if (IsProtectedFolderPath(path)) return;
    while (!path.empty() && path.front() == ' ') path.remove_prefix(1);
    if (IsLink(path)) {
        RemoveLink(path);
        return;
    }
    std::error_code ec;
    const fs::path folder = ToFsPath(path);
    if (fs::is_directory(folder, ec)) DeleteTree(folder);
}

}  // namespace plemora
