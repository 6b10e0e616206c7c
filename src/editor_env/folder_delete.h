// Deleting a folder with everything in it, as far as the file system allows.
#pragma once
#include <string_view>

namespace plemora {

// Refuses an empty path, a bare drive ("D:") and a drive or file-system root. Entries that cannot be
// deleted stay, and so do the folders above them; links are removed, never followed.
void DeleteFolderTree(std::string_view path);

// True for the paths DeleteFolderTree refuses.
bool IsProtectedFolderPath(std::string_view path);

// True when the path lies below the editor's own "JianyingPro\User Data" folder (letters without regard to
// case, "\" or "/"), with no "." or ".." step that could lead out of it.
bool IsInsideEditorData(std::string_view path);

// Housekeeping's deletion: DeleteFolderTree, but only inside the editor's own data folder, whatever path
// it is handed. False when it refused.
bool DeleteEditorFolder(std::string_view path);

}  // namespace plemora
