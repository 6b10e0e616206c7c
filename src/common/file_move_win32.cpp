#include <windows.h>

#include "common/error_text.h"
#include "common/file_search.h"
#include "common/win32/wide.h"

namespace plemora {

bool MoveFileTo(std::string_view from, std::string_view to, std::string* error) {
    if (from.empty() || to.empty()) {
        if (error) *error = std::string(kPathMissing);
        return false;
    }
    // Without MOVEFILE_REPLACE_EXISTING an existing target makes it fail; other drives are copied to.
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_COPY_ALLOWED)) return true;
    if (error) *error = LastFileReason();
    return false;
}

}  // namespace plemora
