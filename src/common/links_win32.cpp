#include <windows.h>

#include "common/paths.h"
#include "common/win32/wide.h"

namespace plemora {

// The attributes of a link or junction are its own, never its target's.
bool IsLink(std::string_view path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool RemoveLink(std::string_view path) {
    const std::wstring wide = Wide(path);
    // A directory link or junction goes with RemoveDirectory, which never touches its target.
    if (RemoveDirectoryW(wide.c_str())) return true;
    return DeleteFileW(wide.c_str()) != FALSE;
}

}  // namespace plemora
