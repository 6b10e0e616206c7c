#include "editor_env/editor_paths.h"

#include "common/text.h"

namespace plemora {
namespace {

std::string Derive(std::string_view roaming, std::string_view replacement) {
    std::string path = ReplaceAll(roaming, "Roaming\\", replacement);
    if (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

}  // namespace

EditorPaths DeriveEditorPaths(std::string_view roaming, std::string_view expectedDataRoot) {
    if (roaming.empty()) return {};
    // Without "Roaming\" every replacement would leave the roaming folder itself, and emptying "the draft
    // box" would then delete every program's settings in it.
    if (roaming.find("Roaming\\") == std::string_view::npos) {
        EditorPaths none;
        none.problem =
            "未能确定剪映的数据文件夹：应用数据文件夹“" + std::string(roaming) + "”的路径里没有“Roaming\\”。";
        if (!expectedDataRoot.empty()) none.problem += "剪映的数据通常在“" + std::string(expectedDataRoot) + "”。";
        none.problem += "为了不误删文件，草稿列表保持为空，清理功能不会删除任何文件夹。";
        return none;
    }
    return {
        Derive(roaming, "Local\\JianyingPro\\User Data\\Projects\\com.lveditor.draft"),
        Derive(roaming, "Local\\JianyingPro\\User Data"),
        Derive(roaming, "Local\\JianyingPro\\User Data\\Cache\\matting"),
    };
}

}  // namespace plemora
