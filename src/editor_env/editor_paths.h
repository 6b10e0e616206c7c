// Where the editor keeps its drafts and caches, derived from the user's roaming application-data folder.
#pragma once
#include <string>
#include <string_view>

namespace plemora {

struct EditorPaths {
    std::string draftRoot;
    std::string editorDataRoot;
    std::string mattingCacheRoot;
};

// `roaming` is the folder with its trailing backslash. Every "Roaming\" (case-sensitive) is replaced.
// An empty folder text gives empty paths, which callers treat as missing folders.
EditorPaths DeriveEditorPaths(std::string_view roaming);

// The current user's paths (Windows: the shell's application-data folder; elsewhere empty).
EditorPaths CurrentEditorPaths();

#ifdef _WIN32
// Tests only: use this folder (with its trailing backslash) instead of the user's own. Set before any window.
void OverrideRoamingFolder(std::string folder);
#endif

}  // namespace plemora
