// Where the editor keeps its drafts and caches, derived from the user's roaming application-data folder.
#pragma once
#include <string>
#include <string_view>

namespace plemora {

struct EditorPaths {
    std::string draftRoot;
    std::string editorDataRoot;
    std::string mattingCacheRoot;
    // For the log box, when the roaming folder was found but the editor's folders cannot be derived from it.
    std::string problem;
};

// `roaming` is the folder with its trailing backslash. Every "Roaming\" (case-sensitive) is replaced.
// A folder text without one, or an empty one, gives empty paths, which callers treat as missing folders:
// nothing is listed and nothing deleted. `expectedDataRoot` is where the editor's data usually lies, named
// in the problem text.
EditorPaths DeriveEditorPaths(std::string_view roaming, std::string_view expectedDataRoot = {});

// The current user's paths (Windows: the shell's application-data folder; elsewhere empty).
EditorPaths CurrentEditorPaths();

#ifdef _WIN32
// Tests only: use this folder (with its trailing backslash) instead of the user's own. Set before any window.
void OverrideRoamingFolder(std::string folder);
#endif

}  // namespace plemora
