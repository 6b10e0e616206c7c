// Finding material files and disposing of used clips.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_view.h"

namespace plemora {

struct FindOptions {
    bool fullPaths = false;
    bool sort = false;
    bool subfolders = false;
    // Run after every entry found, to keep the calling thread's windows answering; may be empty.
    std::function<void()> pump;
};

// Files (not folders; hidden and system ones too) of `folder` matching any of the "|"-separated
// wildcard patterns ("*", "?", letters without regard to case), pattern by pattern in the file system's
// order; a file matching two patterns is listed twice. Without the subfolder option the list is emptied
// first. Returns the list's length.
size_t FindFiles(std::string_view folder, std::string_view patterns, std::vector<std::string>& list,
                 const FindOptions& options = {});

// Windows wildcard matching of one file name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// A drive-letter path with a file name free of ? / \ < > * | : and ". Without `extensionOptional` the
// name must also have an extension after a non-empty base.
bool IsValidFilePath(std::string_view path, bool extensionOptional = true);

// Moves a file; never replaces an existing one. Across drives it copies and deletes.
bool MoveFileTo(std::string_view from, std::string_view to);
bool RenameIfValid(std::string_view from, std::string_view to);

// `count` random letters: case 0 lower, 1 upper, anything else mixed.
std::string RandomLetters(int count, int letterCase);
unsigned RandomBetween(unsigned low, unsigned high);

// After a clip was made (or skipped as done): delete it, move it to 编辑框_移动目标, or leave it,
// as the radio buttons say. A name clash in the move folder gets "素材" + 8 letters + "_" in front.
void DisposeUsedClip(MainView& view, std::string_view clipPath);

}  // namespace plemora
