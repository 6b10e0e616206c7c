#include "batch/clip_disposal.h"

#include <filesystem>

#include "common/file_search.h"
#include "common/random_names.h"
#include "common/path_names.h"
#include "common/paths.h"

namespace plemora {

void DisposeUsedClip(MainView& view, std::string_view clipPath) {
    if (view.IsChecked(Control::单选框_删除)) {
        std::error_code ignored;
        std::filesystem::remove(ToFsPath(clipPath), ignored);
    } else if (view.IsChecked(Control::单选框_移动目标)) {
        const std::string folder = view.Text(Control::编辑框_移动目标);
        // No folder named: moving would drop the clip in the root of the current drive.
        if (folder.empty()) return;
        const std::string name = FileNameOf(clipPath, true);
        std::string target = JoinPath(folder, name);
        if (FileExists(target)) target = JoinPath(folder, "素材" + RandomLetters(8, 0) + "_" + name);
        MoveFileTo(clipPath, target);
    }
}

}  // namespace plemora
