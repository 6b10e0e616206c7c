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

EditorPaths DeriveEditorPaths(std::string_view roaming) {
    if (roaming.empty()) return {};
    return {
        Derive(roaming, "Local\\JianyingPro\\User Data\\Projects\\com.lveditor.draft"),
        Derive(roaming, "Local\\JianyingPro\\User Data"),
        Derive(roaming, "Local\\JianyingPro\\User Data\\Cache\\matting"),
    };
}

}  // namespace plemora
