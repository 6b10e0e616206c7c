/*
 * Deletes folder trees behind two guards. DeleteEditorFolder first demands a path below the
 * editor's data folder, judged by its text alone, then hands it to DeleteFolderTree, which turns
 * away empty paths and roots before DeleteTree walks down. File-system errors are swallowed on the
 * way, so the result of DeleteEditorFolder tells only of a refusal, not of entries that stayed
 * behind.
 */
#include "editor_env/folder_delete.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/ascii.h"
#include "common/paths.h"

namespace plemora {
namespace {

namespace fs = std::filesystem;

void DeleteTree(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = FromFsPath(it->path());
        std::error_code kind;
        // Links are tested first because is_directory follows them: a link to a folder would
        // otherwise be walked into and its target emptied.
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

bool IsInsideEditorData(std::string_view path) {
    std::vector<std::string_view> steps;
    for (size_t pos = 0; pos <= path.size();) {
        const size_t end = std::min(path.find_first_of("\\/", pos), path.size());
        const std::string_view step = path.substr(pos, end - pos);
        if (step == "." || step == "..") return false;
        if (!step.empty()) steps.push_back(step);
        pos = end + 1;
    }
    // At least one step must follow the pair. "C:\JianyingPro\User Data" has three steps, so i
    // stops at 0 and nothing matches; with "\Cache" added, i reaches 1 and the pair is found.
    for (size_t i = 0; i + 2 < steps.size(); ++i) {
        if (EqualsIgnoringAsciiCase(steps[i], "JianyingPro") && EqualsIgnoringAsciiCase(steps[i + 1], "User Data")) {
            return true;
        }
    }
    return false;
}

bool DeleteEditorFolder(std::string_view path) {
    if (!IsInsideEditorData(path)) return false;
    DeleteFolderTree(path);
    return true;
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
