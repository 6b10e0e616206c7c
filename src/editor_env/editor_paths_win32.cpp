/*
 * Takes the roaming folder from the override when one is set, else from the shell, and derives the
 * editor's paths from it.
 */
#include <windows.h>

#include <shlobj.h>

#include "common/text.h"
#include "editor_env/editor_paths.h"

namespace plemora {
namespace {

std::string gOverride;

// The shell's folder, with a trailing backslash; empty when the shell knows none.
std::string ShellFolder(int csidl) {
    wchar_t buffer[MAX_PATH] = {};
    // A failed call and an empty answer both give empty text, without the backslash, so a caller
    // can tell that the folder is missing.
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer)) || !buffer[0]) return {};
    return Utf16ToUtf8(reinterpret_cast<const char16_t*>(buffer)) + "\\";
}

}  // namespace

EditorPaths CurrentEditorPaths() {
    const std::string local = ShellFolder(CSIDL_LOCAL_APPDATA);
    const std::string expected = local.empty() ? std::string() : local + "JianyingPro\\User Data";
    return DeriveEditorPaths(gOverride.empty() ? ShellFolder(CSIDL_APPDATA) : gOverride, expected);
}

void OverrideRoamingFolder(std::string folder) { gOverride = std::move(folder); }

}  // namespace plemora
