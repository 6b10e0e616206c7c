// Finding material files by wildcard patterns, the file-name rules, and moves that never replace a file.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// Moves a file; never replaces an existing one. Across drives it copies and deletes. `error` receives why it
// could not, in the words of error_text.h.
bool MoveFileTo(std::string_view from, std::string_view to, std::string* error = nullptr);
bool RenameIfValid(std::string_view from, std::string_view to, std::string* error = nullptr);

}  // namespace plemora
