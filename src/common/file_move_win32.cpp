#include <windows.h>

#include "common/file_search.h"
#include "common/win32/wide.h"

namespace plemora {

bool MoveFileTo(std::string_view from, std::string_view to) {
    if (from.empty() || to.empty()) return false;
    // Without MOVEFILE_REPLACE_EXISTING an existing target makes it fail; other drives are copied to.
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_COPY_ALLOWED) != FALSE;
}

}  // namespace plemora
