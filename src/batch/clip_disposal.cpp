#include "batch/clip_disposal.h"

#include <filesystem>

#include "common/error_text.h"
#include "common/file_search.h"
#include "common/random_names.h"
#include "common/path_names.h"
#include "common/paths.h"

namespace plemora {

std::string DisposeUsedClip(const UsedClips& used, std::string_view clipPath) {
    if (used.action == UsedClipAction::Delete) {
        std::error_code ec;
        if (std::filesystem::remove(ToFsPath(clipPath), ec) || !ec) return {};
        return "素材未能删除：" + FileFailure(clipPath, FileReason(ec));
    }
    if (used.action != UsedClipAction::Move) return {};
    // Only into a folder the box names (the batch puts its default there as it starts): a box emptied since
    // leaves the clip where it is, and an empty folder would be a drive's root.
    if (!used.folderNamed || used.moveFolder.empty()) return {};
    const std::string& folder = used.moveFolder;
    const std::string name = FileNameOf(clipPath, true);
    std::string target = JoinPath(folder, name);
    if (FileExists(target)) target = JoinPath(folder, "素材" + RandomLetters(8, 0) + "_" + name);
    std::string why;
    if (MoveFileTo(clipPath, target, &why)) return {};
    return "素材未能移到：" + FileFailure(target, why);
}

}  // namespace plemora
