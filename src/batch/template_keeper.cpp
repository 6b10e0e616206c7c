#include "batch/template_keeper.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>

#include "common/file_search.h"
#include "common/atomic_file.h"
#include "common/error_text.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "common/whole_file.h"
#include "editor_env/draft_files.h"
#include "common/folders.h"

namespace plemora {
namespace {

// Both batches may run at once, on the same draft even: it is kept once and put back by the last to end.
std::mutex gMutex;
std::map<std::string, int> gUsers;  // draft folder → keepers using it

constexpr std::string_view kKeptFiles[] = {kDraftContentFile, kDraftMetaFile};

std::string Kept(const std::string& file) { return file + std::string(kKeptTemplateSuffix); }

// Copies `from` over `to` atomically; a missing `from` is fine when `optional`.
bool CopyFile(const std::string& from, const std::string& to, bool optional, std::string* problem) {
    const std::optional<std::string> bytes = ReadWholeFile(from);
    if (!bytes) {
        if (optional && !FileExists(from)) return true;
        if (problem) *problem = "无法读取 " + from;
        return false;
    }
    std::string why;
    if (WriteFileAtomically(to, *bytes, &why)) return true;
    if (problem) *problem = "无法写入 " + FileFailure(to, why);
    return false;
}

// Makes the copies of a draft folder's files unless they exist. The content file must be there. A copy made
// here goes again when another fails: half a copy would later pass for the template.
bool KeepFolder(const std::string& folder, std::string* problem) {
    std::vector<std::string> made;
    for (const std::string_view name : kKeptFiles) {
        const std::string file = JoinPath(folder, name);
        if (FileExists(Kept(file))) continue;
        if (!CopyFile(file, Kept(file), name != kDraftContentFile, problem)) {
            std::error_code ignored;
            for (const std::string& copy : made) std::filesystem::remove(ToFsPath(copy), ignored);
            return false;
        }
        if (FileExists(Kept(file))) made.push_back(Kept(file));
    }
    return true;
}

// What a keep, rewrite or restore killed half-way leaves: a temporary file with a copy of the draft in it.
bool HasTemporaries(const std::string& folder) {
    std::vector<std::string> found;
    return FindFiles(folder, "*.plemora*.tmp", found) > 0;
}

void RemoveTemporaries(const std::string& folder) {
    for (const std::string_view name : kKeptFiles) {
        RemoveAbandonedTemporaries(JoinPath(folder, name));
        RemoveAbandonedTemporaries(Kept(JoinPath(folder, name)));
    }
}

// Puts the copies back and removes them; a copy that could not be put back stays.
bool RestoreFolder(const std::string& folder, std::string* problem) {
    bool whole = true;
    for (const std::string_view name : kKeptFiles) {
        const std::string file = JoinPath(folder, name);
        if (!FileExists(Kept(file))) continue;
        if (CopyFile(Kept(file), file, false, problem)) {
            std::error_code ignored;
            std::filesystem::remove(ToFsPath(Kept(file)), ignored);
        } else {
            whole = false;
        }
    }
    if (HasTemporaries(folder)) RemoveTemporaries(folder);
    return whole;
}

std::string FolderOf(std::string_view file) { return FromFsPath(ToFsPath(file).parent_path()); }

}  // namespace

TemplateKeeper::~TemplateKeeper() { Restore(); }

std::string TemplateKeeper::Source(std::string_view contentFile, std::string* problem) {
    const std::string folder = FolderOf(contentFile);
    const std::string kept = Kept(JoinPath(folder, kDraftContentFile));
    std::lock_guard lock(gMutex);
    if (std::find(folders_.begin(), folders_.end(), folder) != folders_.end()) return kept;
    if (!KeepFolder(folder, problem)) return {};
    folders_.push_back(folder);
    ++gUsers[folder];
    return kept;
}

bool TemplateKeeper::Restore(std::string* problem) {
    std::lock_guard lock(gMutex);
    bool whole = true;
    for (const std::string& folder : folders_) {
        if (--gUsers[folder] > 0) continue;
        gUsers.erase(folder);
        whole = RestoreFolder(folder, problem) && whole;
    }
    folders_.clear();
    return whole;
}

void TemplateKeeper::Release() {
    std::lock_guard lock(gMutex);
    for (const std::string& folder : folders_) {
        if (--gUsers[folder] <= 0) gUsers.erase(folder);
    }
    folders_.clear();
}

bool TemplateKeeper::ReleaseOnly(std::string_view contentFile, std::string* problem) {
    const std::string held = FolderOf(contentFile);
    std::lock_guard lock(gMutex);
    bool whole = true;
    for (const std::string& folder : folders_) {
        const bool last = --gUsers[folder] <= 0;
        if (last) gUsers.erase(folder);
        if (last && folder != held) whole = RestoreFolder(folder, problem) && whole;
    }
    folders_.clear();
    return whole;
}

std::vector<std::string> RestoreAbandonedTemplates(std::string_view draftRoot) {
    std::vector<std::string> restored;
    std::lock_guard lock(gMutex);
    for (const std::string& folder : ListSubfolders(draftRoot, true, true)) {
        if (gUsers.count(folder)) continue;  // a batch of this run uses it
        const bool abandoned =
            FileExists(Kept(JoinPath(folder, kDraftContentFile))) || FileExists(Kept(JoinPath(folder, kDraftMetaFile)));
        if (abandoned && RestoreFolder(folder, nullptr)) restored.push_back(FileNameOf(folder, true));
        // Killed while the first copy was being made: the template was not touched yet, but the half copy stays.
        if (!abandoned && HasTemporaries(folder)) RemoveTemporaries(folder);
    }
    return restored;
}

}  // namespace plemora
