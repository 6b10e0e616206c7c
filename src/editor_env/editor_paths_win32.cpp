#include <windows.h>
#include <shlobj.h>

#include "common/text.h"
#include "editor_env/editor_paths.h"

namespace plemora {
namespace {

std::string gOverride;

std::string RoamingFolder() {
    if (!gOverride.empty()) return gOverride;
    wchar_t buffer[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer)) || !buffer[0]) return {};
    return Utf16ToUtf8(reinterpret_cast<const char16_t*>(buffer)) + "\\";
}

}  // namespace

EditorPaths CurrentEditorPaths() { return DeriveEditorPaths(RoamingFolder()); }

void OverrideRoamingFolder(std::string folder) { gOverride = std::move(folder); }

}  // namespace plemora
